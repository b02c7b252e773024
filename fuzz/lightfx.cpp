// Arbitrary light effects and level lights in a scene: the input is a list
// of records, each four bytes (kind: 0 flicker, 1 strobe, 2 level light;
// version; link count; data length) and its data, made into dynamic assets
// with proper heads (ids 0x100 on, in order). A level light names the
// effect of an earlier record chosen by its data's fifth byte and starts
// switched on. The scene creates the objects and resolves the lights'
// effects; frames run the effects, which are stopped and started again on
// the way. Nothing may read outside an asset, crash or hang.
// Seeds: fuzz/corpus/lightfx.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xLight.h"
#include "xLightEffect.h"

#include <cstdint>
#include <vector>

namespace
{
const char* TypeName(u8 kind)
{
    switch (kind % 3)
    {
    case 0:
        return xLightEffectFlickerAsset::type_name();
    case 1:
        return xLightEffectStrobeAsset::type_name();
    default:
        return xLightAsset::type_name();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in; // the scene harness's input form
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 24)
    {
        const u8 kind = data[at] % 3;
        const u8 version = data[at + 1];
        const u8 links = data[at + 2] % 4;
        size_t len = data[at + 3];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        logicpkg::DynHead(a, 0x100 + index, TypeName(kind), version, links);
        const size_t body = a.size();
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        if (kind == 2 && len >= 8)
        {
            // lightEffectID (big-endian, after lightType): an earlier record.
            const u32 effect = 0x100 + (index ? a[body + 4] % index : 0);
            a[body + 4] = u8(effect >> 24);
            a[body + 5] = u8(effect >> 16);
            a[body + 6] = u8(effect >> 8);
            a[body + 7] = u8(effect);
            if (len >= 16)
            {
                a[body + 15] |= u8(k_XLIGHT_START_ON);
            }
        }
        index++;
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
        xLightResolveLinks();
        for (int frame = 0; frame < 8; frame++)
        {
            xLightUpdateAll(0.1f);
            for (s32 i = 0; i < xLightCount(); i++)
            {
                xLight* l = xLightGet(i);
                if (l && l->lightEffect && frame == 3)
                {
                    l->lightEffect->StopEffect(*l, (i & 1) != 0);
                    l->lightEffect->StartEffect(*l, (i & 2) != 0);
                    volatile const char* name = l->lightEffect->GetEffectName();
                    (void)name;
                }
            }
        }
    }
    scene.Stop();
    return 0;
}
