// Plug-in attach calls of the 3-D kit.

#include "RwPlugins.h"

#include "RwEngine.h"
#include "RwKit.h"

namespace
{
bool sAttached[rwPLUGINCOUNT] = {};
void* sRecord[rwPLUGINCOUNT] = {};
// Indexed by RwPluginId, so the names must stay in the order of that enum or a refusal is reported
// under the wrong call.
const char* const kNames[rwPLUGINCOUNT] = {"RpWorldPluginAttach", "RpCollisionPluginAttach", "RpMatFXPluginAttach",
                                           "RpSkinPluginAttach",  "RpHAnimPluginAttach",     "RpUserDataPluginAttach",
                                           "RpPTankPluginAttach"};

// Common path of the attach calls. A repeated attach skips the allocation and still returns
// success, but it too is refused once the engine is open.
RwBool Attach(RwPluginId id)
{
    if (RwEngineGetState() != rwENGINESTATEINITED)
    {
        RWMSG(kNames[id], "plug-ins attach between RwEngineInit and RwEngineOpen");
        return 0;
    }
    // Each plug-in keeps a registration record from the installed memory
    // functions until RwEngineTerm, so an exhausted allocator refuses it.
    if (!sAttached[id])
    {
        // The flag is set only after the record exists, so a failed attach leaves the slot empty
        // and can be tried again.
        sRecord[id] = rwKitMalloc(32);
        if (sRecord[id] == nullptr)
        {
            RWMSG(kNames[id], "out of memory");
            return 0;
        }
        sAttached[id] = true;
    }
    return 1;
}
} // namespace

RwBool RpWorldPluginAttach()
{
    return Attach(rwPLUGINWORLD);
}
RwBool RpCollisionPluginAttach()
{
    return Attach(rwPLUGINCOLLISION);
}
RwBool RpMatFXPluginAttach()
{
    return Attach(rwPLUGINMATFX);
}
RwBool RpSkinPluginAttach()
{
    return Attach(rwPLUGINSKIN);
}
RwBool RpHAnimPluginAttach()
{
    return Attach(rwPLUGINHANIM);
}
RwBool RpUserDataPluginAttach()
{
    return Attach(rwPLUGINUSERDATA);
}
RwBool RpPTankPluginAttach()
{
    return Attach(rwPLUGINPTANK);
}

RwBool rwPluginIsAttached(RwPluginId id)
{
    // The unsigned cast turns a negative id into a huge one, so -1 fails the range test before the
    // array is read.
    return u32(id) < rwPLUGINCOUNT && sAttached[id];
}

void rwPluginsReset()
{
    for (int i = 0; i < rwPLUGINCOUNT; i++)
    {
        // Needs the memory functions still installed. Slots that were not attached hold null,
        // which rwKitFree skips.
        rwKitFree(sRecord[i]);
        sRecord[i] = nullptr;
        sAttached[i] = false;
    }
}
