/*
 * Stores the message given at construction; GetMessage returns a copy of it each time.
 */
#include "KelmoratException.h"

#include <utility>

namespace Kelmor
{
KelmoratException::KelmoratException(std::string message)
    : m_message(std::move(message))
{
}

KelmoratException::~KelmoratException() = default;

std::string KelmoratException::GetMessage() const
{
    return m_message;
}
}
