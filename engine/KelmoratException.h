#pragma once

#include <string>

namespace Kelmor
{
// Every engine failure. The message names the class and the operation that
// failed; the driver prints it and ends the run with exit code 1.
class KelmoratException
{
public:
    explicit KelmoratException(std::string message);
    virtual ~KelmoratException();
    virtual std::string GetMessage() const;

private:
    std::string m_message;
};
}
