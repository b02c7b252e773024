// Camera assets of a level from arbitrary bytes: fly-through key data
// ('FLY ', little-endian keys of any length and value), fly-through widgets
// and rubber-band widgets of any version, size and link count. The input is
// a list of records, each five bytes (kind, version, link count, data length
// as a big-endian u16) and its data; the kinds are listed in kKinds, so a
// camera asset kind is added by a row there (and, if it needs one, a case
// in Exercise). Key data gets the ids 0x300 on, in order; a fly-through
// widget's first data byte picks which of them it names. The scene loads
// them; every fly-through is run and flown for a while, every rubber band
// started and ended. Nothing may read outside an asset or crash.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zCameraFly.h"
#include "zCameraRBand.h"
#include "zCamera.h"
#include "zEvent.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
enum class Kind
{
    Keys,
    Widget
};

struct KindRow
{
    Kind kind;
    const char* typeName; // the dynamic type of a widget, or null for key data
};

const KindRow kKinds[] = {
    {Kind::Keys, nullptr},
    {Kind::Widget, "game_object:Flythrough"},
    {Kind::Widget, "game_object:rband_camera_asset"},
};
constexpr u32 kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
constexpr u32 kKeysID = 0x300;
constexpr u32 kWidgetID = 0x100;
constexpr u32 kMaxRecords = 16;

struct Built
{
    std::vector<u8> in; // the scene harness's input
    std::vector<u32> widgets;
    u32 keyAssets = 0;
};

Built Build(const uint8_t* data, size_t size)
{
    Built b;
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    const u8 fly = fuzzscene::TypeIndex(xFourCC("FLY "));
    size_t at = 0;
    u32 records = 0;
    while (at + 5 <= size && records < kMaxRecords)
    {
        const KindRow& row = kKinds[data[at] % kKindCount];
        const u8 version = data[at + 1];
        const u8 links = data[at + 2] % 4;
        size_t len = size_t(data[at + 3]) << 8 | data[at + 4];
        at += 5;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        if (row.kind == Kind::Keys)
        {
            // The id word (taken by the harness) overlays key 0's frame.
            logicpkg::U32(a, kKeysID + b.keyAssets++);
            a.insert(a.end(), data + at, data + at + len);
            fuzzscene::AppendAsset(b.in, fly, a);
        }
        else
        {
            const u32 id = kWidgetID + records;
            logicpkg::DynHead(a, id, row.typeName, version, links);
            if (len > 0 && std::strcmp(row.typeName, CameraFly_asset::type_name()) == 0)
            {
                logicpkg::U32(a, kKeysID + data[at] % 4);
                a.insert(a.end(), data + at + 1, data + at + len);
            }
            else
            {
                a.insert(a.end(), data + at, data + at + len);
            }
            fuzzscene::AppendAsset(b.in, dyna, a);
            b.widgets.push_back(id);
        }
        at += len;
        records++;
    }
    return b;
}

void Frames(s32 n)
{
    for (s32 i = 0; i < n; i++)
    {
        zCamUpdate(1.0f / 30.0f);
    }
}

// Drives one widget the scene made from the input.
void Exercise(xBase* b)
{
    switch (b->baseType)
    {
    case eBaseTypeCameraFly:
        zEntEvent(b, eEventRun);
        Frames(40);
        break;
    case eBaseTypeCameraRBandAsset:
        zEntEvent(b, eEventRBandCameraStart);
        Frames(5);
        zEntEvent(b, eEventRBandCameraEnd);
        Frames(1);
        break;
    default:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 15))
    {
        return 0;
    }
    const Built built = Build(data, size);
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(built.in.data(), built.in.size(), pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        zCamSceneEnter(*globals.sceneCur);
        zCamReset(true);
        for (u32 id : built.widgets)
        {
            if (xBase* b = zSceneFindObject(id))
            {
                Exercise(b);
            }
        }
        Frames(2);
        zCamSceneExit();
    }
    scene.Stop();
    return 0;
}
