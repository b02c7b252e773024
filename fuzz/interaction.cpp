// Arbitrary switch-lever and launch assets in a scene: the input is a list
// of records, each four bytes (version, link count, data length, kind: even
// a switch lever, odd a launch) and its data, made into assets with proper
// heads (ids 0x100 on, in order), so that the ids they name may find one
// another, the wrong kind or nothing. The scene creates the objects, runs
// the interactions' scene set-up, a few frames of their update with every
// event they hear, and a reset. Nothing may read outside an asset, crash or
// hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zGameCalls.h"
#include "zInteraction.h"
#include "zLaunch.h"
#include "zSwitchLever.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    std::vector<u32> made;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const bool lever = (data[at + 3] & 1) == 0;
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        logicpkg::DynHead(a, id, lever ? zSwitchLeverAsset::type_name() : zLaunchAsset::type_name(), version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
        made.push_back(id);
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        static const u32 kEvents[] = {
            eEventActivate, eEventDeactivate,  eEventAvailable,  eEventUnavailable,           eEventOn,     eEventOff,
            eEventStop,     eEventCollisionOn, eEventDebugReset, eEventCollision_Visible_Off, eEventVisible};
        for (int frame = 0; frame < 6; frame++)
        {
            zInteraction_Update(0.25f);
            for (u32 id : made)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    zEntEvent(b, kEvents[(id + u32(frame)) % (sizeof(kEvents) / sizeof(kEvents[0]))]);
                }
            }
        }
        zInteraction_SceneReset(globals.sceneCur);
        zInteraction_Update(0.25f);
    }
    scene.Stop();
    return 0;
}
