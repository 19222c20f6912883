/*
 * Makes a new generic band manager prototype on each call.
 */
#include "BandManagerGenericPlugin.h"

#include "CBandManagerGenericPrototype.h"

CBandManagerPrototype* BandManagerGenericPlugin::CreatePrototype()
{
    return new CBandManagerGenericPrototype;
}
