/*
 * Turns each preset asset into a scene object and picks one of them by the players' checkpoint
 * positions. Loading ties the object to its asset and takes a working copy of the flags, which
 * events then change. find_preset walks the scene's presets with SelectCB, which filters on that
 * copy and on the checkpoint, then compares distance2 values. Those distances come from
 * get_matrix, so a relative preset is measured where its start location puts it. A null asset
 * pointer marks a rejected record, and the code that reads the asset tests for it first.
 */
#include "zCamPreset.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zDispatcher.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace
{
// A checkpoint-bound preset counts as standing at its checkpoint when the
// players' checkpoint location is this close on every axis.
constexpr f32 k_AT_CHECKPOINT_TOLERANCE = 0.1f;

const char* PresetName(const zCamPreset& p)
{
    return xSTAssetNameOrID(p.id);
}

// The mean of the players' stored checkpoint positions; false without players.
bool CheckpointLocation(xVec3& out)
{
    const s32 n = globals.players.size();
    xASSERTMSG(n != 0, "There should be players in the scene!");
    if (n <= 0)
    {
        return false;
    }
    xVec3 sum{0.0f, 0.0f, 0.0f};
    s32 used = 0;
    for (s32 i = 0; i < n; i++)
    {
        const zPlayer* p = globals.players[i];
        if (p == nullptr)
        {
            continue;
        }
        const xVec3& c = p->GetCheckPoint().position;
        sum = xVec3{sum.x + c.x, sum.y + c.y, sum.z + c.z};
        used++;
    }
    if (used == 0)
    {
        return false;
    }
    const f32 k = 1.0f / (f32)used;
    out = xVec3{sum.x * k, sum.y * k, sum.z * k};
    return true;
}

#ifdef X_DEBUG
struct Walk
{
    zCamPreset* found = nullptr;
    bool snapped = false;
};

// Relies on the Walk outliving the whole traversal, since `snapped` carries over from one preset
// to the next. A preset whose asset was rejected has no debug block and is passed over.
xBase* SnapCB(xBase* b, zScene*, void* data)
{
    Walk& w = *static_cast<Walk*>(data);
    zCamPreset& p = *static_cast<zCamPreset*>(b);
    if (p.debug == nullptr)
    {
        return b;
    }
    if (w.snapped)
    {
        p.debug->snap_to = false;
    }
    else if (p.debug->snap_to)
    {
        w.snapped = true;
        w.found = &p;
    }
    return b;
}
#endif

// State carried from one SelectCB call to the next. on_scene_prepare and location have no defaults
// and must be filled in before the walk.
struct Selection
{
    bool on_scene_prepare;
    xVec3 location;
    zCamPreset* best = nullptr;
    f32 best_dist2 = 1e38f;
    bool best_bound = false;
};

xBase* SelectCB(xBase* b, zScene*, void* data)
{
    Selection& s = *static_cast<Selection*>(data);
    zCamPreset& p = *static_cast<zCamPreset*>(b);
    if (p.asset == nullptr)
    {
        return b;
    }
    // The working copy is tested, not the asset, so that the apply-on-reset events have an effect
    // here.
    const u32 wanted = s.on_scene_prepare ? zCamPreset::FLAG_APPLY_ON_SCENE_PREPARE : zCamPreset::FLAG_APPLY_ON_RESET;
    if (((u32)p.flags & wanted) == 0)
    {
        return b;
    }
    const bool bound = p.asset->checkpoint != 0;
    // Once a preset bound to a checkpoint leads, unbound ones are passed over however near they
    // are.
    if (s.best_bound && !bound)
    {
        return b;
    }
    // The test for a bound preset comes first, because at_checkpoint looks the asset up and a
    // checkpoint of 0 names none.
    if (bound && !p.at_checkpoint())
    {
        return b;
    }
    const f32 d = p.distance2(s.location);
    // The comparison is strict, so of two equally near presets the one visited first stays.
    if (d < s.best_dist2)
    {
        s.best = &p;
        s.best_dist2 = d;
        s.best_bound = bound;
    }
    return b;
}
} // namespace

// The steps cover 2 * 4 + 6 * 4 = 32 bytes, which with the 16-byte head make the 48 bytes of
// asset_type. Change the layout together with that struct.
void zCamPreset::RegisterSchemas()
{
    // flags, checkpoint, loc, dir; then the links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(2), xPKRS_F32(6), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void zCamPreset::load(void* record, xDynAsset* asset, u32 asset_size)
{
    // The object is built in memory the caller supplies, so `record` must be large enough and
    // aligned for a zCamPreset.
    zCamPreset* obj = new (record) zCamPreset();
    load(*obj, *asset, asset_size);
}

void zCamPreset::load(xBase& data, xDynAsset& asset, unsigned long asset_size)
{
    zCamPreset& obj = static_cast<zCamPreset&>(data);
    if (!xDynAssetCheck<asset_type>(&asset, (u32)asset_size))
    {
        // Too short for its record or its links: a preset that is never chosen.
        xBaseInit(&obj, &asset.base);
        obj.baseType = eBaseTypeCamPreset;
        // The link count is zeroed with the pointer, so that the two agree and nothing walks links
        // the asset is too short to hold.
        obj.linkCount = 0;
        obj.link = nullptr;
        obj.eventFunc = event_handler_callback;
        obj.asset = nullptr;
        obj.flags = 0;
        obj.debug = nullptr;
        return;
    }
    obj.load(reinterpret_cast<const asset_type&>(asset));
}

// Expects an asset that has already passed the size check. The pointer is kept, not a copy, so the
// asset must stay in memory as long as the preset does.
void zCamPreset::load(const asset_type& a)
{
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeCamPreset;
    eventFunc = event_handler_callback;
    // The links start directly behind the fixed record. linkCount is read here, so this has to
    // follow xBaseInit.
    link = linkCount != 0 ? xBaseAssetLinks(&a, sizeof(asset_type)) : nullptr;
    asset = &a;
    flags = (s32)a.flags;
    debug = nullptr;
#ifdef X_DEBUG
    debug = new (xMemStaticType{}, 0, 0) debug_info{};
    add_tweaks();
#endif
}

void zCamPreset::add_tweaks()
{
#ifdef X_DEBUG
    char prefix[96];
    const char* name = xSTAssetName(id);
    if (name != nullptr)
    {
        std::snprintf(prefix, sizeof(prefix), "Camera|Preset|%s|", name);
    }
    else
    {
        std::snprintf(prefix, sizeof(prefix), "Camera|Preset|%08x|", id);
    }
    char n[160];
    // Each call overwrites the same buffer, so a returned name holds only until the next call.
    auto at = [&](const char* leaf) {
        std::snprintf(n, sizeof(n), "%s%s", prefix, leaf);
        return n;
    };
    // The tweaks edit the asset itself: a change of relative shows at once,
    // the two apply flags when the working copy is next taken at load.
    asset_type& a = const_cast<asset_type&>(*asset);
    xDebugAddFlagTweak(at("apply_on_scene_prepare"), &a.flags, FLAG_APPLY_ON_SCENE_PREPARE, nullptr, nullptr,
                       DTF_BUFFER);
    xDebugAddFlagTweak(at("apply_on_reset"), &a.flags, FLAG_APPLY_ON_RESET, nullptr, nullptr, DTF_BUFFER);
    xDebugAddFlagTweak(at("relative"), &a.flags, FLAG_RELATIVE, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("location X"), &a.loc.x, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("location Y"), &a.loc.y, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("location Z"), &a.loc.z, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("direction yaw"), &a.dir.yaw, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("direction pitch"), &a.dir.pitch, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("debug->player_relative"), &debug->player_relative, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(at("debug->snap_to"), &debug->snap_to, nullptr, nullptr, DTF_BUFFER);

    // The checkpoint: none, or one of the scene's player and pointer assets.
    constexpr unsigned k_MAX_CHOICES = 32;
    // Allocated rather than placed on the stack, so the lists remain valid after this function
    // returns.
    const char** labels = new (xMemStaticType{}, 0, 0) const char*[k_MAX_CHOICES];
    unsigned int* values = new (xMemStaticType{}, 0, 0) unsigned int[k_MAX_CHOICES];
    unsigned count = 0;
    labels[count] = "none";
    values[count++] = 0;
    const u32 kinds[] = {xFourCC("PLYR"), xFourCC("DYNA")};
    for (u32 kind : kinds)
    {
        PKRAssetTOCInfo info{};
        // The count is tested before each lookup, which keeps both arrays in bounds: "none" takes
        // one entry, leaving 31 for assets, and players are entered before pointers.
        for (s32 i = 0; count < k_MAX_CHOICES && xSTGetAssetInfoByType(kind, i, &info); i++)
        {
            // DYNA is shared by other dynamic assets, so the type hash has to pick out the
            // pointers.
            if (kind == xFourCC("DYNA"))
            {
                const pointer_asset* pa = FindPointerAsset(info.aid);
                if (pa == nullptr || pa->head.type != xStrHash(pointer_asset::type_name()))
                {
                    continue;
                }
            }
            labels[count] = info.assetname != nullptr ? info.assetname : "?";
            values[count++] = info.aid;
        }
    }
    xDebugAddSelectTweak(at("asset-> checkpoint"), &a.checkpoint, labels, values, count, nullptr, nullptr, DTF_BUFFER);
#endif
}

void zCamPreset::apply_on_scene_prepare()
{
    if (zCamPreset* p = find_preset(true))
    {
        p->apply();
    }
}

void zCamPreset::apply_on_reset()
{
    if (zCamPreset* p = find_preset(false))
    {
        p->apply();
    }
}

void zCamPreset::update_all(f32)
{
#ifdef X_DEBUG
    if (globals.sceneCur == nullptr)
    {
        return;
    }
    Walk w;
    zSceneForAllBase(SnapCB, eBaseTypeCamPreset, &w);
    if (w.found != nullptr)
    {
        w.found->apply();
    }
#endif
}

void zCamPreset::apply()
{
    // Choosing a preset moves no camera: the placement it stands for is
    // get_matrix, for whoever wants it.
}

zCamPreset* zCamPreset::find_preset(bool on_scene_prepare)
{
    // A scene without presets has nothing to choose, and needs no players.
    if (globals.sceneCur == nullptr || globals.sceneCur->baseCount[eBaseTypeCamPreset] == 0)
    {
        return nullptr;
    }
    // The flag and the location must both be set before the walk, as SelectCB reads them for each
    // candidate.
    Selection s;
    s.on_scene_prepare = on_scene_prepare;
    if (!CheckpointLocation(s.location))
    {
        return nullptr;
    }
    zSceneForAllBase(SelectCB, eBaseTypeCamPreset, &s);
    return s.best;
}

// Gives the start position and a yaw in radians. On false neither output is written. The callers'
// paths rule out a checkpoint of 0 beforehand, as a failed lookup is reported through xFAIL.
bool zCamPreset::get_checkpoint(xVec3& pos, f32& yaw) const
{
    if (asset == nullptr)
    {
        return false;
    }
    u32 size = 0;
    const void* data = xSTFindAsset(asset->checkpoint, &size);
    if (data == nullptr)
    {
        xFAIL("Camera Preset %s - Could not find checkpoint: 0x%08x.", PresetName(*this), asset->checkpoint);
        return false;
    }
    PKRAssetTOCInfo info{};
    // Without asset info the kind becomes 0, which matches neither branch below and ends in the
    // failure at the bottom.
    const u32 kind = xSTGetAssetInfo(asset->checkpoint, &info) && info.typeref != nullptr ? info.typeref->typetag : 0;
    if (kind == xFourCC("PLYR") && size >= sizeof(xEntAsset))
    {
        const xEntAsset& e = *static_cast<const xEntAsset*>(data);
        pos = e.pos;
        yaw = e.ang.x;
        return true;
    }
    // The size is tested before the type is read, so a short asset is never read as a pointer
    // record.
    if (kind == xFourCC("DYNA") && size >= sizeof(pointer_asset) &&
        static_cast<const xDynAsset*>(data)->type == xStrHash(pointer_asset::type_name()))
    {
        const pointer_asset& p = *static_cast<const pointer_asset*>(data);
        pos = p.loc;
        // Pointer assets store degrees: 90 becomes about 1.571. The player's angle above is taken
        // over unconverted.
        yaw = p.yaw * (xPI / 180.0f);
        return true;
    }
    xFAIL("Unexpected checkpoint type.");
    return false;
}

// Compares axis by axis, not by distance: an offset of 0.09 on all three axes passes although it
// is about 0.156 away. The players' mean is what counts, so two players stored at x = 0 and x = 1
// give 0.5 and match a checkpoint at neither.
bool zCamPreset::at_checkpoint() const
{
    xVec3 cp;
    f32 yaw;
    if (!get_checkpoint(cp, yaw))
    {
        return false;
    }
    xVec3 c;
    if (!CheckpointLocation(c))
    {
        return false;
    }
    return std::fabs(c.x - cp.x) <= k_AT_CHECKPOINT_TOLERANCE && std::fabs(c.y - cp.y) <= k_AT_CHECKPOINT_TOLERANCE &&
           std::fabs(c.z - cp.z) <= k_AT_CHECKPOINT_TOLERANCE;
}

// False means the placement is to be read as world space; that includes a checkpoint that can't be
// resolved. The debug switch comes first and works even without FLAG_RELATIVE.
bool zCamPreset::get_relative(xVec3& pos, f32& yaw) const
{
#ifdef X_DEBUG
    if (debug != nullptr && debug->player_relative && globals.players.size() > 0)
    {
        const zPlayer* p = globals.players[0];
        if (p != nullptr && p->frame != nullptr)
        {
            pos = p->frame->mat.pos;
            const xVec3& at = p->frame->mat.at;
            // Yaw is measured from +z towards +x: facing (0, 0, 1) gives 0 and facing (1, 0, 0)
            // gives pi / 2.
            yaw = std::atan2(at.x, at.z);
            return true;
        }
    }
#endif
    if (asset == nullptr || (asset->flags & FLAG_RELATIVE) == 0 || asset->checkpoint == 0)
    {
        return false;
    }
    return get_checkpoint(pos, yaw);
}

// Without an asset the result is the identity at the world origin. Otherwise the asset's own
// placement is built first and, for a relative preset, carried into the start location's frame.
// With the start at (10, 0, 0), yaw 0 and loc (0, 2, -5), the camera stands at (10, 2, -5).
void zCamPreset::get_matrix(xMat4x3& mat) const
{
    mat = xMat4x3{};
    if (asset == nullptr)
    {
        xMat3x3Identity(&mat);
        mat.pos = xVec3{0.0f, 0.0f, 0.0f};
        return;
    }
    xMat3x3Euler(&mat, asset->dir.yaw, asset->dir.pitch, asset->dir.roll);
    mat.pos = asset->loc;
    xVec3 origin;
    f32 yaw = 0.0f;
    if (get_relative(origin, yaw))
    {
        xMat4x3 frame{};
        xMat4x3RotY(&frame, yaw);
        frame.pos = origin;
        // `mat` is both an operand and the output, so the product works from a copy.
        const xMat4x3 local = mat;
        xMat4x3Mul(&mat, &local, &frame);
    }
}

// Squared, which is enough for comparing and saves the root: an offset of (3, 0, 4) gives 25.
f32 zCamPreset::distance2(const xVec3& p) const
{
    xMat4x3 m;
    get_matrix(m);
    const f32 dx = m.pos.x - p.x;
    const f32 dy = m.pos.y - p.y;
    const f32 dz = m.pos.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// Installed as eventFunc by both load paths, so `to` must be a zCamPreset or null. It returns 1
// even for a null target or an event the handler ignores.
s32 zCamPreset::event_handler_callback(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32)
{
    if (to != nullptr)
    {
        static_cast<zCamPreset*>(to)->event_handler(from, event, params, widget);
    }
    return 1;
}

void zCamPreset::event_handler(xBase*, u32 event, const f32*, xBase*)
{
    switch (event)
    {
    case eEventApplyOnResetOn:
        // Only the working copy changes. The asset keeps its flag, and the new value counts from
        // the next find_preset(false).
        flags |= (s32)FLAG_APPLY_ON_RESET;
        break;
    case eEventApplyOnResetOff:
        flags &= ~(s32)FLAG_APPLY_ON_RESET;
        break;
    case eEventSnapTo:
        apply();
        break;
    default:
        break;
    }
}
