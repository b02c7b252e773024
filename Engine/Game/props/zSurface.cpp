/*
 * Builds the scene's surface table and finds the surface of a contact. zSurfaceInit pairs table
 * entry, properties and SURF asset by one shared index and has zSurfaceBuild fill them;
 * zSurfaceSetup then resolves the texture groups, so it has to wait until the scene's objects can
 * be found. Updates move the UVs and texture indices kept in the properties, while events change
 * switches, speeds and groups. Material maps have to be registered after zSurfaceInit, which
 * empties their list. A lookup that finds nothing ends at the default surface rather than at null.
 */
#include "zSurface.h"

#include "OSReport.h"
#include "xCollide.h"
#include "xDebug.h"
#include "xEntRender.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xRand.h"
#include "xSettings.h"
#include "xSweptSphere.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr u32 k_SURF = xFourCC("SURF");
constexpr u32 k_MAPR = xFourCC("MAPR");
constexpr u32 k_RWTX = xFourCC("RWTX");
constexpr u32 k_LINK_SIZE = 32;

// The built-in default surface: its object, properties and asset record.
xSurface sDefaultSurface{};
zSurfaceProps sDefaultProps{};
// Shared by the built-in surface and by every surface whose own asset is unusable, so a change to
// this record shows in all of them.
zSurfaceAsset sDefaultAsset{};
// Either a scene surface with the default id or &sDefaultSurface; null until one of them is
// chosen.
xSurface* pDefaultSurface = nullptr;

// One entry per table surface, at the same index; scene memory, null when the scene has no
// surfaces or the allocation failed.
zSurfaceProps* zsps = nullptr;

struct Mapper
{
    // Both pointers lead into the loaded asset; nothing is copied, so the asset has to stay in
    // memory while the map is registered.
    const zMaterialMapAsset* asset;
    const zMaterialMapEntry* entries;
};
Mapper sMapper[k_ZSURFACE_MAX_MAPPERS] = {};
u32 sMapperCount = 0;

// The layouts: the object head, seven flag bytes and the physics flags,
// the friction and the effect fields, then the rest; links after 440 bytes.
const xPKRSchemaStep s_texAnimSchema[] = {xPKRS_U16(2), xPKRS_U32(2), xPKRS_End()};
// 24 words for each UV slot: the mode, the rotation and its speed, and seven vectors of three.
const xPKRSchemaStep s_uvfxSchema[] = {xPKRS_U32(24), xPKRS_End()};
// The steps after the base head add up to 432 bytes (8 + 4 + 24 + 4 + 4 + 4 + 24 + 4 + 192 + 4 +
// 24 + 4 + 120 + 12). A field added to the asset needs its step here as well, or the links behind
// it are converted at the wrong place.
const xPKRSchemaStep s_surfSchema[] = {xPKRS_BaseHead(), xPKRS_U8(8),
                                       xPKRS_F32(1),
                                       xPKRS_U32(6), // matfx
                                       xPKRS_U16(2),
                                       xPKRS_F32(1), // colorfx
                                       xPKRS_U32(1),     xPKRS_Array(2, s_texAnimSchema),
                                       xPKRS_U32(1),     xPKRS_Array(2, s_uvfxSchema),
                                       xPKRS_U8(4),      xPKRS_U32(6),
                                       xPKRS_U8(4),      xPKRS_U32(30),
                                       xPKRS_U8(12),     xPKRS_Links(),
                                       xPKRS_End()};
const xPKRSchemaStep s_mapEntrySchema[] = {xPKRS_U32(2), xPKRS_End()};
const xPKRSchemaStep s_maprSchema[] = {xPKRS_U32(2), xPKRS_Tail(4, 4, s_mapEntrySchema), xPKRS_End()};

// Rebuilds the default in place, so its address never changes and pointers to it from earlier
// scenes still lead to the current one. It also makes the built-in surface the chosen default,
// which zSurfaceInit undoes for the length of its search.
void FillDefaultSurface()
{
    sDefaultAsset = zSurfaceAsset{};
    sDefaultProps = zSurfaceProps{};
    sDefaultSurface.~xSurface();
    new (&sDefaultSurface) xSurface{};
    sDefaultAsset.friction = 1.0f;
    sDefaultAsset.sld_start = 20;
    sDefaultAsset.sld_stop = 10;
    sDefaultAsset.oob_delay = -1.0f;
    sDefaultSurface.baseType = eBaseTypeSurface;
    sDefaultSurface.friction = 1.0f;
    sDefaultSurface.state = 0;
    sDefaultProps.asset = &sDefaultAsset;
    sDefaultSurface.moprops = &sDefaultProps;
    pDefaultSurface = &sDefaultSurface;
}

xSurface* Default()
{
    // Covers a lookup made before zSurfaceInit has run.
    if (pDefaultSurface == nullptr)
    {
        FillDefaultSurface();
    }
    return pDefaultSurface;
}

// Brings v into [0, range) by remainder: the same value as stepping by
// range, also for a value far out or not finite (which becomes 0).
f32 Wrap(f32 v, f32 range)
{
    if (!std::isfinite(v))
    {
        return 0.0f;
    }
    if (v >= 0.0f && v < range)
    {
        return v;
    }
    // fmod keeps the sign of v, hence the correction below: -30 with range 360 gives -30 and then
    // 330.
    f32 r = std::fmod(v, range);
    if (r < 0.0f)
    {
        r += range;
    }
    // A tiny negative remainder plus range can round up to range itself, which lies outside the
    // half-open interval.
    return r >= range ? 0.0f : r;
}

bool IsGroup(const xBase* b)
{
    return b != nullptr && b->baseType == eBaseTypeGroup;
}

// The slot's frame list for its group: one texture per group item (null
// for an id of 0 or a missing texture). The list is kept when the new
// group fits in it.
void CacheTextureRefs(zSurfacePropTexAnim& anim)
{
    const u32 count = anim.group_ptr ? xGroupGetCount(anim.group_ptr) : 0;
    if (count == 0)
    {
        anim.txtr_animCount = 0;
        return;
    }
    // Capacity, not the current count, decides: a list made for 8 textures serves a later group of
    // 5 without a new allocation.
    if (anim.txtr_animList == nullptr || count > anim.txtr_animCapacity)
    {
        void* mem = xMemAlloc(gActiveHeap, count * (u32)sizeof(RwTexture*), 4, eMemMgrTag_Scene, xFourCC("SURF"),
                              __FILE_NAME__, __FUNCTION__, __LINE__);
        // List, count and capacity are cleared together, so that a later call sees no list and
        // tries again.
        if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
        {
            anim.txtr_animList = nullptr;
            anim.txtr_animCount = 0;
            anim.txtr_animCapacity = 0;
            return;
        }
        anim.txtr_animList = static_cast<RwTexture**>(mem);
        anim.txtr_animCapacity = count;
    }
    for (u32 k = 0; k < count; k++)
    {
        const u32 id = xGroupGetItem(anim.group_ptr, k);
        // A missing texture keeps its place as null, so that list index k stays equal to group
        // index k.
        anim.txtr_animList[k] = id != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(id, k_RWTX)) : nullptr;
    }
    anim.txtr_animCount = count;
}

// Advances one UV slot by its mode: 0 scrolls at constant speeds, 1 wobbles on a shared sine, 2
// swings between min and max. Only modes 0 and 2 use dt.
void UpdateUV(zSurfacePropUVFX& uv, f32 dt)
{
    switch (uv.mode)
    {
    case 0:
        uv.rot = Wrap(uv.rot + uv.rot_spd * dt, 360.0f);
        for (s32 a = 0; a < 2; a++)
        {
            uv.trans[a] = Wrap(uv.trans[a] + uv.trans_spd[a] * dt, 1.0f);
            // Scale runs in [0, 8): 7.9 plus a step of 0.2 comes round to about 0.1.
            uv.scale[a] = Wrap(uv.scale[a] + uv.scale_spd[a] * dt, 8.0f);
        }
        // The third components are not wrapped and go on growing with their speeds.
        uv.trans[2] += uv.trans_spd[2] * dt;
        uv.scale[2] += uv.scale_spd[2] * dt;
        break;
    case 1:
    {
        // The phase comes from the global frame count, so all slots in this mode move in step,
        // whenever they were switched on. The value runs from -1 to 1.
        const f32 s = std::sin(2.0f * (f32)gFrameCount * SECS_PER_VBLANK);
        uv.trans[0] = uv.trans[1] = s;
        uv.scale[0] = uv.scale[1] = s;
        break;
    }
    case 2:
        for (s32 a = 0; a < 2; a++)
        {
            const f32 spd = uv.minmax_spd[a];
            if (spd == 0.0f)
            {
                // A zero speed would also make the period 2 / spd below a division by zero; the
                // axis rests at min instead.
                uv.trans[a] = uv.min[a];
                continue;
            }
            // The timer holds seconds and v holds half swings: an axis goes from min to max while
            // v goes from 0 to 1, and back while it goes from 1 to 2.
            uv.minmax_timer[a] += dt;
            f32 v = uv.minmax_timer[a] * spd;
            if (!std::isfinite(v))
            {
                uv.minmax_timer[a] = 0.0f;
                v = 0.0f;
            }
            else if (v >= 2.0f || v <= -2.0f)
            {
                // Whole periods of 2 / speed seconds go by remainder.
                uv.minmax_timer[a] = std::fmod(uv.minmax_timer[a], 2.0f / spd);
                // Taken again from the shortened timer. With speed 0.5 the period is 4 seconds: a
                // timer of 4.5 gives v = 2.25, becomes 0.5 and gives v = 0.25, the same point of
                // the swing. The small v also keeps the cast below within s32.
                v = uv.minmax_timer[a] * spd;
            }
            const s32 n = (s32)v;
            const f32 phase = v - (f32)(n & ~1);
            // The factor is pi / 2, so phase 0 gives min, 1 gives max and 1.5 gives about 0.71 of
            // the way on the return. With min 0 and max 2, phase 0.5 gives about 1.41.
            uv.trans[a] = uv.min[a] + (uv.max[a] - uv.min[a]) * std::sin(1.5707964f * phase);
        }
        uv.scale[0] = uv.scale[1] = 1.0f;
        break;
    default:
        // The mode is copied unchecked from the asset; an unknown one leaves the slot's values as
        // they are.
        xASSERTMSG(false, "*always*");
        break;
    }
}

// Adds elapsed frames to the fraction in anim.frame and moves group_idx by the whole ones. The
// caller has to make sure that group_ptr is set.
void UpdateTexAnim(zSurfacePropTexAnim& anim, f32 dt)
{
    const u32 count = xGroupGetCount(anim.group_ptr);
    // The group is asked for its count at each update, so the index follows the group even when
    // the cached texture list is shorter or empty.
    xASSERT(count > 0 && count < 0xFFFFFF);
    if (count == 0)
    {
        return;
    }
    // Speed is in textures per second: 10 at a dt of 0.05 adds 0.5, so the index moves at every
    // second update.
    anim.frame += anim.speed * dt;
    if (!std::isfinite(anim.frame))
    {
        anim.frame = 0.0f;
    }
    else if (anim.frame >= 16777216.0f)
    {
        // From 2^24 on, an f32 holds no fraction and skips whole numbers, so small steps would be
        // lost. The remainder also keeps the cast to u32 in range.
        anim.frame = std::fmod(anim.frame, (f32)count);
    }
    // Only a positive sum gets here: the mode sets the direction, and a negative speed does not
    // play the group backwards.
    if (anim.frame >= 1.0f)
    {
        const u32 k = (u32)anim.frame;
        switch (anim.mode)
        {
        case 0:
            // Running past the end restarts at 0 through the check below, not by remainder: index
            // 3 of 4 plus 2 gives 5 and then 0.
            anim.group_idx += k;
            break;
        case 1:
            // Stepping below 0 lands on the last texture, however large k is: index 0 of 4 minus 1
            // gives 3.
            anim.group_idx = k > anim.group_idx ? count - 1 : anim.group_idx - k;
            break;
        case 2:
            anim.group_idx = xrand_RandomChoice(count < 0xFFFF ? count : 0xFFFF);
            break;
        default:
            break;
        }
        // The fraction is carried over, 2.25 leaving 0.25, so the average speed does not depend on
        // the frame rate.
        anim.frame -= (f32)k;
    }
    // Tested at each update, not just after a step, because the group may have shrunk since the
    // last one.
    if (anim.group_idx >= count)
    {
        anim.group_idx = 0;
    }
}

// The texture slot an event's fourth parameter selects.
u32 Slot(const f32* params)
{
    // Without parameters the first slot is meant; otherwise the array has to hold at least four
    // values.
    return params != nullptr && params[3] != 0.0f ? 1u : 0u;
}

u32 SlotFlag(u32 slot)
{
    return slot == 0 ? SURF_TEXANIM_ON : SURF_TEXANIM_ON2;
}
} // namespace

void zSurfaceRegisterSchemas()
{
    xPKRSchemaRegister(k_SURF, s_surfSchema);
    xPKRSchemaRegister(k_MAPR, s_maprSchema);
}

bool zSurfaceBuild(xSurface* surf, zSurfaceProps* propsMem, zSurfaceAsset* asset, u32 size)
{
    // propsMem needs to be no more than raw memory; the object is constructed here, so whatever it
    // held before is lost.
    zSurfaceProps* props = new (propsMem) zSurfaceProps{};
    // The order matters: linkCount is read only once the size is known to cover the fixed part.
    // With 440 fixed bytes and 32 for each link, an asset with two links needs 504.
    const bool fits = asset != nullptr && size >= k_ZSURFACE_ASSET_SIZE &&
                      size >= k_ZSURFACE_ASSET_SIZE + k_LINK_SIZE * (u32)asset->base.linkCount;
    surf->moprops = props;
    if (!fits)
    {
        // A damaged asset gives a surface with the default's
        // properties, no links and no animation.
        if (asset != nullptr)
        {
            OSReport("Surface 0x%08X: asset of %u bytes, %u needed; it takes the default's properties\n",
                     asset->base.id, size, k_ZSURFACE_ASSET_SIZE + k_LINK_SIZE * (u32)asset->base.linkCount);
            surf->id = asset->base.id;
        }
        // Relies on FillDefaultSurface having run, which zSurfaceInit sees to before its loop.
        props->asset = &sDefaultAsset;
        surf->baseType = eBaseTypeSurface;
        // The head is filled by hand here, since xBaseInit would take it from the damaged asset.
        surf->baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        surf->eventFunc = zSurfaceEventCB;
        surf->friction = 1.0f;
        return false;
    }
    props->asset = asset;
    xBaseInit(surf, &asset->base);
    surf->link = surf->linkCount != 0 ? xBaseAssetLinks(asset, k_ZSURFACE_ASSET_SIZE) : nullptr;
    surf->eventFunc = zSurfaceEventCB;
    surf->friction = asset->friction;
    // State 0 means on, so the asset's flag is turned round.
    surf->state = asset->on != 0 ? 0 : 1;
    props->texanim_flags = asset->texture_anim_flags;
    props->uvfx_flags = asset->uvfx_flags;
    for (s32 j = 0; j < 2; j++)
    {
        zSurfacePropTexAnim& t = props->texanim[j];
        t.mode = asset->texture_anim[j].mode;
        t.group = asset->texture_anim[j].group;
        t.speed = asset->texture_anim[j].speed;
        // group_ptr stays null until zSurfaceSetup, and a slot without it is skipped by the
        // update.
        t.group_idx = 0;
    }
    for (s32 j = 0; j < 2; j++)
    {
        const zSurfUVFX& src = asset->uvfx[j];
        zSurfacePropUVFX& uv = props->uvfx[j];
        uv.mode = src.mode;
        uv.rot = src.rot;
        uv.rot_spd = src.rot_spd;
        auto copy = [](f32* dst, const xVec3& v) {
            dst[0] = v.x;
            dst[1] = v.y;
            dst[2] = v.z;
        };
        copy(uv.trans, src.trans);
        copy(uv.trans_spd, src.trans_spd);
        copy(uv.scale, src.scale);
        copy(uv.scale_spd, src.scale_spd);
        copy(uv.min, src.min);
        copy(uv.max, src.max);
        copy(uv.minmax_spd, src.minmax_spd);
        // Written as a negated comparison so that NaN enters too: NaN becomes 0, and anything
        // above 360 becomes 360.
        if (!(uv.rot <= 360.0f))
        {
#ifdef X_DEBUG
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                DBprintf(DBML_VALID, "%s(%d) : (moprops->uvfx[j].rot <= 360) in '%s'\n", __FILE_NAME__, __LINE__,
                         __FUNCTION__);
            }
#endif
            uv.rot = std::isnan(uv.rot) ? 0.0f : 360.0f;
        }
        // NaN is already gone here, so this catches negative angles only.
        if (!(uv.rot >= 0.0f))
        {
#ifdef X_DEBUG
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                DBprintf(DBML_VALID, "%s(%d) : (moprops->uvfx[j].rot >= 0) in '%s'\n", __FILE_NAME__, __LINE__,
                         __FUNCTION__);
            }
#endif
            uv.rot = 0.0f;
        }
        uv.minmax_timer[0] = uv.minmax_timer[1] = 0.0f;
    }
    return true;
}

void zSurfaceInit()
{
    sMapperCount = 0;
    const s32 found = xSTAssetCountByType(k_SURF);
    // The table is indexed by u16: a negative count becomes 0, and 70000 would become 65535.
    const u16 count = (u16)(found < 0 ? 0 : (found > 0xFFFF ? 0xFFFF : found));
    xSurfaceInit(count);
    // The built-in record also serves the surfaces of damaged assets.
    FillDefaultSurface();
    // Cleared again so that the test after the loop can tell whether a scene surface took the
    // role.
    pDefaultSurface = nullptr;
    zsps = nullptr;
    if (count > 0)
    {
        void* mem = xMemAlloc(gActiveHeap, (u32)count * (u32)sizeof(zSurfaceProps), 16, eMemMgrTag_Scene, 0,
                              __FILE_NAME__, __FUNCTION__, __LINE__);
        xASSERTMSG(mem != nullptr && mem != XMEM_ZERO_SIZE_PTR, "zsps");
        if (mem != nullptr && mem != XMEM_ZERO_SIZE_PTR)
        {
            std::memset(mem, 0, (size_t)count * sizeof(zSurfaceProps));
            zsps = static_cast<zSurfaceProps*>(mem);
        }
    }
    if (zsps == nullptr)
    {
        // Without properties no surface can be built, so the table is emptied and the loop below
        // has nothing to visit.
        xSurfaceInit(0);
    }
    const u16 n = xSurfaceGetNumSurfaces();
    for (u16 i = 0; i < n; i++)
    {
        xSurface* surf = xSurfaceGetByIdx(i);
        u32 size = 0;
        // A null asset goes on to zSurfaceBuild, which gives the entry the default's properties,
        // so index i stays the same for table, properties and assets.
        zSurfaceAsset* asset = static_cast<zSurfaceAsset*>(xSTFindAssetByType(k_SURF, i, &size));
        xASSERTMSG(asset != nullptr, "asset");
        zSurfaceBuild(surf, &zsps[i], asset, size);
        if (surf->id == k_ZSURFACE_DEFAULT_ID)
        {
            // If several surfaces carry this id, the last one wins.
            pDefaultSurface = surf;
        }
    }
    if (pDefaultSurface == nullptr)
    {
        FillDefaultSurface();
    }
}

void zSurfaceExit()
{
    xSurfaceExit();
    sMapperCount = 0;
}

void zSurfaceSetup(xSurface* surf)
{
    if (surf == nullptr || surf->moprops == nullptr)
    {
        return;
    }
    zSurfaceProps* props = surf->moprops;
    for (s32 j = 0; j < 2; j++)
    {
        zSurfacePropTexAnim& t = props->texanim[j];
        // Cleared before the lookup, so that calling this again after a group has gone leaves the
        // slot still instead of keeping an old pointer.
        t.group_ptr = nullptr;
        t.txtr_animCount = 0;
        if (t.group == 0)
        {
            continue;
        }
        xBase* b = zSceneFindObject(t.group);
        if (!IsGroup(b))
        {
            OSReport("Surface 0x%08X: texture group 0x%08X is %s; slot %d does not animate\n", surf->id, t.group,
                     b ? "no group" : "missing", j);
            continue;
        }
        t.group_ptr = static_cast<xGroup*>(b);
        CacheTextureRefs(t);
    }
    props->txtr_matFXDualMap = nullptr;
    if (props->asset && props->asset->matfx.dualmapID != 0)
    {
        props->txtr_matFXDualMap = static_cast<RwTexture*>(xSTFindAssetOfType(props->asset->matfx.dualmapID, k_RWTX));
    }
}

void zSurfaceUpdate(xBase* obj, xScene* sc, f32 dt)
{
    xASSERTMSG(obj, "obj");
    xASSERTMSG(sc, "sc");
    xSurface* surf = static_cast<xSurface*>(obj);
    xASSERTMSG(surf == nullptr || surf->moprops, "moprops");
    if (surf == nullptr || surf->moprops == nullptr)
    {
        return;
    }
    zSurfaceUpdateTextureAnim(dt, surf, surf->moprops);
}

// Works on the properties alone and does not look at the surface's state: a surface switched off
// by an event goes on animating.
void zSurfaceUpdateTextureAnim(f32 dt, xSurface*, zSurfaceProps* props)
{
    if (props == nullptr)
    {
        return;
    }
    if (props->uvfx_flags & UVANIM_FLAG_ON)
    {
        UpdateUV(props->uvfx[0], dt);
    }
    if (props->uvfx_flags & UVANIM_FLAG_ON2)
    {
        UpdateUV(props->uvfx[1], dt);
    }
    for (u32 i = 0; i < 2; i++)
    {
        // Both are needed: the flag may be on while the group was missing at setup, and
        // UpdateTexAnim uses the pointer without a test.
        if ((props->texanim_flags & SlotFlag(i)) && props->texanim[i].group_ptr != nullptr)
        {
            UpdateTexAnim(props->texanim[i], dt);
        }
    }
}

void zSurfaceResetSurface(xSurface* surf)
{
    if (surf == nullptr)
    {
        return;
    }
    xSurfaceReset(surf);
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    // Comes after xSurfaceReset so that the asset's friction is what remains.
    surf->friction = a ? a->friction : 1.0f;
}

s32 zSurfaceEventCB(xBase*, xBase* to, u32 event, const f32* params, xBase* widget, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeSurface, "to->baseType == eBaseTypeSurface");
    if (to == nullptr || to->baseType != eBaseTypeSurface)
    {
        return 1;
    }
    xSurface* surf = static_cast<xSurface*>(to);
    zSurfaceProps* props = surf->moprops;
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        zSurfaceResetSurface(surf);
        surf->state = 0;
        break;
    case eEventToggle:
        surf->state = surf->state == 0 ? 1 : 0;
        break;
    case eEventOn:
        surf->state = 0;
        break;
    case eEventOff:
        surf->state = 1;
        break;
    case eEventTextureAnimateOn:
    case eEventTextureAnimateOff:
    case eEventSetTextureAnimSpeed:
    case eEventTextureAnimateStep:
        // These four events need params; the two cases below also accept null and then mean the
        // first slot.
        xASSERTMSG(params, "params");
        if (props == nullptr || params == nullptr)
        {
            break;
        }
        [[fallthrough]];
    case eEventTextureAnimateToggle:
    case eEventSetTextureAnimGroup:
    {
        if (props == nullptr)
        {
            break;
        }
        const u32 slot = Slot(params);
        const u32 flag = SlotFlag(slot);
        zSurfacePropTexAnim& t = props->texanim[slot];
        if (event == eEventTextureAnimateOn)
        {
            props->texanim_flags |= flag;
        }
        else if (event == eEventTextureAnimateOff)
        {
            props->texanim_flags &= ~flag;
        }
        else if (event == eEventTextureAnimateToggle)
        {
            props->texanim_flags ^= flag;
        }
        else if (event == eEventSetTextureAnimSpeed)
        {
            t.speed = params[0];
        }
        else if (event == eEventTextureAnimateStep)
        {
            if (props->texanim_flags & flag)
            {
                // Only adds to the fraction; the next update turns it into a step. A value of 1
                // moves the index by at least one texture then, and while the slot is off the
                // event has no effect.
                t.frame += params[0];
            }
        }
        else if (widget != nullptr)
        {
            xASSERTMSG(IsGroup(widget), "widget->baseType == eBaseTypeGroup");
            if (!IsGroup(widget))
            {
                OSReport("Surface 0x%08X: texture group 0x%08X is no group; slot %u keeps its group\n", surf->id,
                         widget->id, slot);
                break;
            }
            t.group = widget->id;
            t.group_ptr = static_cast<xGroup*>(widget);
            CacheTextureRefs(t);
            // The position is kept when the new group is long enough; an empty list, also after a
            // failed allocation, puts it back to 0.
            if (t.group_idx >= t.txtr_animCount)
            {
                t.group_idx = 0;
            }
        }
        else
        {
            // An event without a widget takes the group away. The slot's flag stays, so a group
            // set later animates at once if the flag was on.
            t.group = 0;
            t.group_ptr = nullptr;
            t.txtr_animCount = 0;
            t.group_idx = 0;
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

void zSurfaceSave(xSurface* surf, xSerial* s)
{
    // The animation state in the properties is not added here; only what xSurfaceSave writes is
    // stored.
    xSurfaceSave(surf, s);
}

void zSurfaceLoad(xSurface* surf, xSerial* s)
{
    xSurfaceLoad(surf, s);
}

bool zSurfaceRegisterMapper(u32 assetId)
{
    xVALIDATE(assetId, false);
    u32 size = 0;
    const void* asset = xSTFindAssetOfType(assetId, k_MAPR, &size);
    xVALIDATE(asset, false);
    return zSurfaceRegisterMapperData(asset, size);
}

bool zSurfaceRegisterMapperData(const void* asset, u32 size)
{
    xASSERTMSG(sMapperCount < k_ZSURFACE_MAX_MAPPERS, "sMapperCount < 20");
    const zMaterialMapAsset* map = static_cast<const zMaterialMapAsset*>(asset);
    if (map == nullptr)
    {
        return false;
    }
    // Tests the head first, since count may be read only when the head is there, and divides
    // instead of multiplying so that a huge count cannot overflow. Head and entry are two words
    // each: 40 bytes leave room for 4 entries, and a count of 5 is refused.
    if (size < sizeof(zMaterialMapAsset) || (size - sizeof(zMaterialMapAsset)) / sizeof(zMaterialMapEntry) < map->count)
    {
        OSReport("Material map 0x%08X: %u entries do not fit in %u bytes; it is skipped\n",
                 size >= sizeof(u32) ? map->id : 0u, size >= sizeof(zMaterialMapAsset) ? map->count : 0u, size);
        return false;
    }
    if (sMapperCount >= k_ZSURFACE_MAX_MAPPERS)
    {
        OSReport("Material map 0x%08X: more than %u maps; it is skipped\n", map->id, k_ZSURFACE_MAX_MAPPERS);
        return false;
    }
    sMapper[sMapperCount].asset = map;
    sMapper[sMapperCount].entries = reinterpret_cast<const zMaterialMapEntry*>(map + 1);
    sMapperCount++;
    return true;
}

u32 zSurfaceGetMapperCount()
{
    return sMapperCount;
}

xSurface* zSurfaceGetDefault()
{
    return Default();
}

// Searches maps in the order of registration and entries in the order of the asset. The first
// entry whose surface is in the table wins; one that names an absent surface is logged and the
// search goes on, so a later map can still supply it.
xSurface* zSurfaceGetSurface(u32 materialIndex)
{
    const u16 n = xSurfaceGetNumSurfaces();
    for (u32 m = 0; m < sMapperCount; m++)
    {
        const Mapper& map = sMapper[m];
        for (u32 e = 0; e < map.asset->count; e++)
        {
            if (map.entries[e].materialIndex != materialIndex)
            {
                continue;
            }
            for (u16 i = 0; i < n; i++)
            {
                xSurface* surf = xSurfaceGetByIdx(i);
                if (surf != nullptr && surf->id == map.entries[e].surfaceAssetID)
                {
                    return surf;
                }
            }
            DBprintf(DBML_DBG, "zSurfaceGetSurface: no mapping found for material %d.\n", (s32)materialIndex);
        }
    }
    return Default();
}

xSurface* zSurfaceGetSurface(u32 oid, const void* optr, const xModelInstance* mptr)
{
    xSurface* surf = nullptr;
    if (optr != nullptr)
    {
        // An object without a model, or whose model has no surface, gets the default; oid is not
        // tried as a material index for it.
        surf = mptr != nullptr ? mptr->Surf : nullptr;
    }
    else
    {
        surf = zSurfaceGetSurface(oid);
    }
    return surf != nullptr ? surf : Default();
}

xSurface* zSurfaceGetSurface(const xSweptSphere* sws)
{
    // Either flag will do: a hit during the sweep or a contact already there at its start.
    if (sws == nullptr || (sws->hitIt == 0 && sws->init_collide == 0))
    {
        return Default();
    }
    if (sws->optr != nullptr)
    {
        xASSERTMSG(sws->mptr != nullptr || static_cast<const xBase*>(sws->optr)->baseType == eBaseTypeCollidable,
                   "sws->mptr");
        xSurface* surf = sws->mptr ? sws->mptr->Surf : nullptr;
        return surf != nullptr ? surf : Default();
    }
    return zSurfaceGetSurface(sws->oid);
}

xSurface* zSurfaceGetSurface(const xCollis* coll)
{
    // Without the hit flag the other fields are not read, as they need not belong to a contact.
    if (coll == nullptr || (coll->flags & k_HIT_IT) == 0)
    {
        return Default();
    }
    return zSurfaceGetSurface(coll->oid, coll->optr, coll->mptr);
}

bool zSurfaceGetStandOn(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    // With no asset the answer is yes, the opposite of the other flag queries here, so that
    // unknown ground still carries the player.
    return a == nullptr || (a->phys_flags & k_ZSURFACE_NO_STAND) == 0;
}

// The getters go through this function, which takes over their null tests for the surface and its
// properties.
const zSurfaceAsset* zSurfaceGetAsset(const xSurface* surf)
{
    if (surf == nullptr || surf->moprops == nullptr)
    {
        return nullptr;
    }
    return surf->moprops->asset;
}

s32 zSurfaceGetDamageAmount(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr ? a->damage_amount : 0;
}

s32 zSurfaceGetDamageType(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr ? a->game_damage_type : 0;
}

bool zSurfaceOutOfBounds(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    // An unknown surface counts as in bounds.
    return a != nullptr && (a->phys_flags & k_ZSURFACE_OUT_OF_BOUNDS) != 0;
}

bool zSurfaceLedgeGrabbable(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr && (a->phys_flags & k_ZSURFACE_GRABBABLE) != 0;
}

bool zSurfaceClimbable(const xSurface* surf)
{
    const zSurfaceAsset* a = zSurfaceGetAsset(surf);
    return a != nullptr && (a->phys_flags & k_ZSURFACE_CLIMBABLE) != 0;
}
