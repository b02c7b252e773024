// Arbitrary effect level objects in a scene: the input is a list of
// records, each four bytes (version, link count, data length, kind: 0
// lightning widget, 1 smoke emitter, 2 spark emitter, by its value mod the
// kinds there are) and its data, made into "Effect:Lightning",
// "Effect:smoke_emitter" and "Effect:spark_emitter" assets with proper heads (ids 0x100 on, in order); their texture, sound
// and followed-entity ids may name another record. Frames then run with
// every event a widget or emitter takes, the lightning, smoke and spark
// updates (a spark emitter also bursts once from itself and at a point),
// the lightning render pass and the particle batches' pass, and a scene
// reset between them.
// Nothing may read outside an asset, crash or hang.
// Seeds: the writers' in fuzz-seeds (effectassets).

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zGameCalls.h"
#include "zLightning.h"
#include "zSmoke.h"
#include "zSpark.h"
#include "xParticleBatch.h"

#include <cstdint>
#include <vector>

namespace
{
std::vector<u8> Records(const uint8_t* data, size_t size, u32 max)
{
    const char* const kinds[] = {zLightningAsset::type_name(), zSmokeEmitter::asset_type::type_name(),
                                 zSparkEmitterAsset::type_name()};
    constexpr u32 kKinds = sizeof(kinds) / sizeof(kinds[0]);
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < max)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const char* kind = kinds[data[at + 3] % kKinds];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        logicpkg::DynHead(a, 0x100 + index++, kind, version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
    }
    return in;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const std::vector<u8> in = Records(data, size, 32);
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
        const u32 events[] = {eEventOn, eEventLightningStart, eEventOff,           eEventLightningStop,
                              eEventOn, eEventReset,          eEventLightningStart};
        for (int frame = 0; frame < 10; frame++)
        {
            for (u32 id : ids)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    if (b->baseType == eBaseTypeLightning)
                    {
                        zEntEvent(b, events[(frame + id) % 7]);
                    }
                    else if (b->baseType == eBaseTypeSmokeEmitter)
                    {
                        const u32 smoke[] = {eEventOn, eEventOff, eEventDebugReset, eEventOn};
                        zEntEvent(b, smoke[(frame + id) % 4]);
                    }
                    else if (b->baseType == eBaseTypeSparkEmitter)
                    {
                        const u32 spark[] = {eEventOn, eEventEmit, eEventOff, eEventReset, eEventOn};
                        zEntEvent(b, spark[(frame + id) % 5]);
                        zSparkEmitter* e = static_cast<zSparkEmitter*>(b);
                        e->Update(frame == 3 ? 1000.0f : 1.0f / 30.0f);
                        if (frame == 5)
                        {
                            e->EmitOnce(xVec3{0.0f, 1.0f, 0.0f}, xVec3{0.0f, 0.0f, 0.0f});
                        }
                    }
                }
            }
            const f32 dt = frame == 3 ? 1000.0f : 1.0f / 30.0f;
            zLightningUpdate(dt);
            zSmokeUpdate(dt);
            zLightningRender();
            xParticleBatchPreRender();
            if (frame == 6)
            {
                zLightningReset();
            }
        }
    }
    scene.Stop();
    return 0;
}
