// Arbitrary super lasers in a scene: the input is a list of records, each
// four bytes (version, link count, data length, unused) and its data, made
// into "effect:uber_laser" assets with proper heads (ids 0x100 on, in
// order). The scene also holds three markers: two of 12 bytes (ids
// 0x41200000 and 0x41A00000, their x coordinate's bits) and a short one of
// 8 bytes (0x41F00000), so a record's marker ids may name a good marker, a
// short one or none. Frames then run with On and Off sent to every laser,
// the pool's update and its render passes, and a scene reset between them.
// Nothing may read outside an asset, crash or hang.
// Seeds: fuzz/corpus/uberlaser.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zLightweight.h"
#include "zUberLaser.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
std::vector<u8> Marker(f32 x, u32 bytes)
{
    const f32 pos[3] = {x, 2.0f, 3.0f};
    std::vector<u8> out;
    for (f32 f : pos)
    {
        u32 v;
        std::memcpy(&v, &f, 4);
        pkgtool::PkgPutU32(out, v);
    }
    out.resize(bytes);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    std::vector<u8> in = fuzzscene::DynRecords(data, size, zUberLaserAsset::type_name(), 16);
    const u8 mrkr = fuzzscene::TypeIndex(xFourCC("MRKR"));
    fuzzscene::AppendAsset(in, mrkr, Marker(10.0f, 12));
    fuzzscene::AppendAsset(in, mrkr, Marker(20.0f, 12));
    fuzzscene::AppendAsset(in, mrkr, Marker(30.0f, 8));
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
        for (int frame = 0; frame < 12; frame++)
        {
            for (u32 id : ids)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    if (b->baseType == eBaseTypeUberLaser)
                    {
                        zEntEvent(b, (frame + id) % 3 == 0 ? eEventOff : eEventOn);
                    }
                }
            }
            zLightweightManager::Update(0.6f);
            zLightweightManager::Render();
            zLightweightManager::PostRender2d();
            zLightweightManager::PostRender3d();
            if (frame == 6)
            {
                zLightweightManager::Reset();
            }
        }
    }
    scene.Stop();
    return 0;
}
