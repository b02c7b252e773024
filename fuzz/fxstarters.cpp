// Arbitrary effect starters in a scene: the input is a list of records,
// each four bytes (version, link count, data length, kind: even a
// shockwave starter, odd a screen decal starter) and its data, made into
// "Effect:Shockwave" and "Effect:Screen Decal" assets with proper heads
// (ids 0x100 on, in order); a shockwave's model id may name another
// record. Frames then send every starter Run (a shockwave with another
// record as its widget, then none), age and draw the shockwaves and the
// screen decals, with a scene reset between them.
// Nothing may read outside an asset, crash or hang.
// Seeds: the writers' in fuzz-seeds (fxstarters).

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zFX.h"
#include "zFXScreenDecal.h"
#include "zFXShockwave.h"
#include "zFXStarter.h"
#include "zGameCalls.h"

#include <cstdint>
#include <vector>

namespace
{
std::vector<u8> Records(const uint8_t* data, size_t size, u32 max)
{
    const char* const kinds[] = {zFXShockwaveAsset::type_name(), zFXScreenDecalAsset::type_name()};
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < max)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const char* kind = kinds[data[at + 3] % 2];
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
        zFXShockwaveSceneEnter(6);
        zFXScreenDecalSceneEnter();
        for (int frame = 0; frame < 8; frame++)
        {
            for (size_t i = 0; i < ids.size(); i++)
            {
                xBase* b = zSceneFindObject(ids[i]);
                xBase* widget = frame % 2 == 0 && !ids.empty() ? zSceneFindObject(ids[(i + 1) % ids.size()]) : nullptr;
                if (b != nullptr && b->eventFunc != nullptr)
                {
                    b->eventFunc(nullptr, b, eEventRun, nullptr, widget, widget != nullptr ? widget->id : 0);
                }
            }
            const f32 dt = frame == 3 ? 1000.0f : 1.0f / 30.0f;
            zFXShockwaveUpdate(dt);
            zFXScreenDecalUpdate(dt);
            zFXShockwaveRender();
            zFXScreenDecalRender();
            if (frame == 5)
            {
                zFXShockwaveSceneReset();
                zFXScreenDecalSceneReset();
            }
        }
        zFXShockwaveSceneExit();
    }
    scene.Stop();
    return 0;
}
