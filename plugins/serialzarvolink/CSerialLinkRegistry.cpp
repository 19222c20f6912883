/*
 * Keeps the one process-wide registry, made on first use.
 */
#include "CSerialLinkRegistry.h"

CSerialLinkRegistry& CSerialLinkRegistry::Instance()
{
    static CSerialLinkRegistry registry;
    return registry;
}
