// Arbitrary particle generator assets in a scene: the input is a list of
// records, each four bytes (version, link count, data length, unused) and
// the data after the dynamic head, made into "Effect:particle_generator"
// assets with proper heads (ids 0x100 on, in order). The package reader
// swaps them by their layout (the unions by their type bytes, the system
// block by the system type), the scene makes the generators, and a few
// frames run the systems, the events that switch them and the batches'
// particle pass, then the scene exit. Nothing may read outside an asset,
// crash or hang.

#include "FuzzScene.h"
#include "xEvent.h"
#include "xParticleBatch.h"
#include "zGameCalls.h"
#include "zParticle.h"
#include "zParticleGenerator.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 13))
    {
        return 0;
    }
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, zParticleAsset::type_name(), 12);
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
        static const u32 kEvents[] = {eEventOn, eEventOff, eEventReset, eEventDebugReset};
        sTimeElapsed = 0.1f;
        for (int frame = 0; frame < 8; frame++)
        {
            zParticleUpdate(0.1f);
            zParticlePreRender();
            xParticleBatchPreRender();
            for (u32 i = 0; i < 12; i++)
            {
                xBase* b = zSceneFindObject(0x100 + i);
                if (b != nullptr)
                {
                    const f32 params[4] = {f32(frame % 3) * 0.15f, 0.0f, 0.0f, 0.0f};
                    zEntEvent(b, kEvents[(i + u32(frame)) % 4], params);
                }
            }
        }
        sTimeElapsed = 0.0f;
    }
    scene.Stop();
    return 0;
}
