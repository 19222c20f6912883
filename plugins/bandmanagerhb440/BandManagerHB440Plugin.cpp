/*
 * Hands out a new HB440 band-manager prototype on each call.
 */
#include "BandManagerHB440Plugin.h"

#include "CBandManagerHB440Prototype.h"

CBandManagerPrototype* BandManagerHB440Plugin::CreatePrototype()
{
    return new CBandManagerHB440Prototype;
}
