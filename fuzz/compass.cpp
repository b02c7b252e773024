// Arbitrary compass assets in a scene: the input is a list of records, each
// four bytes (version, link count, data length, kind: bit 0 set for a
// compass object, clear for a compass system) and its data, made into
// "HUD_Compass_System" and "HUD_Compass_Object" assets with proper heads
// (ids 0x100 on, so that objects may name systems and each other). The
// scene creates them and files them at its start; a few frames of the
// compass's update and render run with the events the objects and systems
// hear (on, off, timer set, add, run, stop and reset, a texture swap).
// Nothing may read outside an asset, write outside a list, crash or hang.

#include "FuzzScene.h"
#include "xEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHUDCompassController.h"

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
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const bool object = (data[at + 3] & 1) != 0;
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        logicpkg::DynHead(a, 0x100 + index++,
                          object ? zHUDCompassObjectAsset::type_name() : zHUDCompassSystemAsset::type_name(), version,
                          links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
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
        static const u32 kEvents[] = {eEventOn,
                                      eEventTimerSet,
                                      eEventRun,
                                      eEventTimerAdd,
                                      eEventOff,
                                      eEventOn,
                                      eEventStop,
                                      eEventReset,
                                      eEventExpired,
                                      eEventSceneEnter,
                                      eEventHUDCompassSwapTexture};
        constexpr u32 kEventCount = sizeof(kEvents) / sizeof(kEvents[0]);
        for (u32 frame = 0; frame < 8; frame++)
        {
            for (u32 i = 0; i < 16; i++)
            {
                if (xBase* b = zSceneFindObject(0x100 + i))
                {
                    zEntEvent(b, kEvents[(i + frame) % kEventCount], 1.5f, 0.0f, 0.0f, 0.0f);
                }
            }
            zHUDCompassController::UpdateAll(0.75f);
            // Outside a camera update nothing reaches the screen, but every
            // filed entry is walked.
            zHUDCompassController::RenderAll();
        }
    }
    scene.Stop();
    return 0;
}
