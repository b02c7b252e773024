// Arbitrary camera transition and camera preset assets: the input is a list
// of records, each four bytes (version, link count, data length, kind) and
// its data, made into assets with proper heads (ids 0x100 on, in order) of
// the kind the fourth byte picks: a time transition, an asset of the path
// transition kind, a preset or a "pointer" a preset may name as its
// checkpoint. The scene loads them; every transition is then started, and
// with a player standing at a place the input gives, the presets are
// chosen, placed and sent their reset events. Nothing may read outside an
// asset or crash.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xCamTransition.h"
#include "xEvent.h"
#include "zBase.h"
#include "zCamPreset.h"
#include "zCamera.h"
#include "zDispatcher.h"
#include "zPlayer.h"
#include "zSceneReset.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const char* const kKinds[] = {k_XCAMTRANSITION_TIME_TYPE, k_XCAMTRANSITION_PATH_TYPE, "camera:preset", "pointer"};

std::vector<u8> Records(const uint8_t* data, size_t size)
{
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const char* kind = kKinds[data[at + 3] % 4];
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
    if (size < 12 || size > (1u << 14))
    {
        return 0;
    }
    // Where the player's checkpoint is: three floats ahead of the records.
    f32 where[3];
    std::memcpy(where, data, sizeof(where));
    const std::vector<u8> in = Records(data + 12, size - 12);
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
        zCamSceneEnter(*globals.sceneCur);
        zCamReset(true);
        zPlayer player;
        xEntFrame frame{};
        frame.mat.right.x = frame.mat.up.y = frame.mat.at.z = 1.0f;
        frame.mat.pos = xVec3{where[0], where[1], where[2]};
        player.frame = &frame;
        player.StoreCheckPoint(zPlayerCheckPoint{xVec3{where[0], where[1], where[2]}, 0.0f});
        globals.players = {};
        globals.players.PushBack(&player);
        for (u32 id : ids)
        {
            xBase* b = zSceneFindObject(id);
            if (b == nullptr)
            {
                continue;
            }
            if (b->baseType == eBaseTypeCamTransitionTime || b->baseType == eBaseTypeCamTransitionPath)
            {
                zEntEvent(b, eEventCameraTransitionBegin);
            }
            else if (b->baseType == eBaseTypeCamPreset)
            {
                zCamPreset& p = *static_cast<zCamPreset*>(b);
                xMat4x3 m;
                p.get_matrix(m);
                (void)p.distance2(xVec3{where[0], where[1], where[2]});
                zEntEvent(b, eEventApplyOnResetOff);
                (void)zCamPreset::find_preset(false);
                zEntEvent(b, eEventApplyOnResetOn);
                zEntEvent(b, eEventSnapTo);
            }
        }
        zCamPreset::apply_on_scene_prepare();
        zCamPreset::apply_on_reset();
        zCamUpdate(1.0f / 30.0f);
        zCamUpdate(1.0f / 30.0f);
        globals.players = {};
        player.frame = nullptr;
        zCamSceneExit();
    }
    scene.Stop();
    return 0;
}
