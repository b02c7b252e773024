// Arbitrary world-icon assets in a scene: the input is a list of records,
// each four bytes (version, link count, data length, unused) and its data,
// made into "Quorvalians:Icon" assets with proper heads (ids 0x100 on). The
// scene creates the icons, a few frames of their update run with the
// events they hear, their drawing is asked for, and a reset. Nothing may
// read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "xEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zIcon.h"
#include "zReticle.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, zIconAsset::type_name(), 16);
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
        static const u32 kEvents[] = {eEventOn, eEventOff, eEventToggle, eEventReset};
        for (u32 frame = 0; frame < 6; frame++)
        {
            zIcon_Update(0.25f);
            for (u32 i = 0; i < 16; i++)
            {
                if (xBase* b = zSceneFindObject(0x100 + i))
                {
                    zEntEvent(b, kEvents[(i + frame) % 4]);
                }
            }
            // Outside a camera update nothing reaches the screen, but every
            // icon is walked.
            zIcon_RenderAll();
        }
        zIcon_Reset();
        zIcon_Update(0.25f);
    }
    scene.Stop();
    return 0;
}
