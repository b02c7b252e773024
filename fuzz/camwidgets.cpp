// Arbitrary level camera objects in a scene: the input is a list of
// records, each four bytes (kind, version, link count, data length) and its
// data, made into assets with proper heads (ids 0x100 on, in order) of the
// kind the first byte picks from kKinds. The scene creates the objects,
// then every object hears each camera event, and the camera manager runs a
// few frames. Nothing may read outside an asset, crash or hang.
//
// A new camera object kind is one more row of kKinds.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zBase.h"
#include "zCamMarker.h"
#include "zCameraTweak.h"
#include "zCamera.h"

#include <cstdint>
#include <vector>

namespace
{
struct CamKind
{
    u32 fourcc;          // package type: 'DYNA' for dynamic kinds
    const char* dynName; // dynamic type name, or null
    u8 baseType;         // base type of a static kind
};

const CamKind kKinds[] = {
    {xFourCC("DYNA"), "game_object:Camera_Tweak", 0},
    {xFourCC("DYNA"), "game_object:camera_param_asset", 0},
    {xFourCC("DYNA"), "camera:binary_poi", 0},
    {xFourCC("CAM "), nullptr, eBaseTypeCamera},
    {xFourCC("CCRV"), nullptr, eBaseTypeCameraCurve},
    // Curves the camera curves can name (ids run in record order).
    {xFourCC("SPLN"), nullptr, eBaseTypeSpline},
};
constexpr u32 kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

const u32 kEvents[] = {eEventEnable,
                       eEventRun,
                       eEventOn,
                       eEventSwitch,
                       eEventStaticCameraStart,
                       eEventStop,
                       eEventDisable,
                       eEventStaticCameraEnd,
                       eEventEndConversation,
                       eEventDebugReset};

std::vector<u8> Records(const uint8_t* data, size_t size, u32 max)
{
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < max)
    {
        const CamKind& k = kKinds[data[at] % kKindCount];
        const u8 version = data[at + 1];
        const u8 links = data[at + 2] % 4;
        size_t len = data[at + 3];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        if (k.dynName != nullptr)
        {
            logicpkg::DynHead(a, 0x100 + index, k.dynName, version, links);
        }
        else
        {
            logicpkg::BaseHead(a, 0x100 + index, k.baseType, links);
        }
        index++;
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, fuzzscene::TypeIndex(k.fourcc), a);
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
    const std::vector<u8> in = Records(data, size, 16);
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
        for (u32 event : kEvents)
        {
            for (u32 id : ids)
            {
                const f32 instant = 1.0f;
                zEntEvent(id, event, instant, 0.0f, 0.0f, 0.0f);
            }
            zCameraTweakGlobal_Update(0.1f);
        }
        zCamMarkerReset();
        zCameraTweakGlobal_Reset();
    }
    scene.Stop();
    return 0;
}
