/*
 * Supplies the KT7 band manager prototype, created with new, when the plug-in is asked for one.
 */
#include "BandManagerCalvexPlugin.h"

#include "CBandManagerCalvexPrototype.h"

CBandManagerPrototype* BandManagerCalvexPlugin::CreatePrototype()
{
    return new CBandManagerCalvexPrototype;
}
