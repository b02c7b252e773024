/*
 * Turns scene props whose model matches a loaded table row into reactive ones that idle, respond
 * to a passing player or a hit, and burn. zReactiveSceneEnter builds the genres from the assets,
 * ties matching props to them and sizes a packed pool of activity records. A prop at rest keeps
 * its static model; coming into range or a reaction gives it a record and an animated instance,
 * which zReactiveUpdate advances and zReactiveRender draws. Most endings are deferred: kill flags
 * are set, and the update retires the record when its clip runs out.
 */
#include "zReactive.h"

#include "xAnim.h"
#include "xBound.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xModelRender.h"
#include "xOutput.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zEntSimpleObj.h"
#include "zEvent.h"
#include "zFire.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr u32 NO_SOUND = k_XSNDMGR_INVALID_HANDLE;
constexpr u8 LAYER_NORMAL = 21; // eLAYER_NORMAL

// Header in host order; the rows are left as they are; the links at the end.
const xPKRSchemaStep s_ranm[] = {xPKRS_BaseHead(), xPKRS_U32(2), xPKRS_LinksAtEnd(), xPKRS_End()};

// ---- hooks -------------------------------------------------------------------

u32 SoundGroupOf(u32 id)
{
    // Id 0 means the row names no sound, so it becomes NO_SOUND without asking the sound manager.
    return id != 0 ? xSndMgrGetSoundGroup(id) : NO_SOUND;
}
u32 PlaySound(u32 group, s32 flags, const xVec3* pos)
{
    return xSndMgrPlay(group, flags, pos);
}
void StopSound(u32& handle)
{
    xSndMgrStop(handle);
}
s32 AssetCount(u32 type)
{
    return xSTAssetCountByType(type);
}
void* AssetByType(u32 type, s32 index, u32* size)
{
    return xSTFindAssetByType(type, index, size);
}
void* FindAsset(u32 id, u32* size)
{
    return xSTFindAsset(id, size);
}

// The initialisers are positional, so their order has to follow the member order of Hooks.
const zReactive_internal::Hooks kEngineHooks = {AssetCount,   AssetByType, FindAsset, xModelFindAtomic,
                                                SoundGroupOf, PlaySound,   StopSound};
// Never null: SetHooks puts the engine table back when given null, so callers use it unchecked.
const zReactive_internal::Hooks* hooks = &kEngineHooks;

// ---- module state -------------------------------------------------------------

zReactiveGenre* genres = nullptr;
// Stays 0 when there are no rows or the array can't be allocated, which makes zReactiveSceneEnter
// skip the props.
s32 genres_size = 0;
zReactiveAnimationData* activities = nullptr;
// Capacity of the record pool, fixed once per scene by setup_entities.
u32 activities_size = 0;
// Records 0 to activities_used - 1 are the live ones, with no gaps; free_activity keeps them
// packed.
u32 activities_used = 0;
u32 total_reactives = 0;
// Spawned fires are given the address of this one object, so it has to outlive the call that
// spawns them.
zFire::property_set fire_props{};

// Tweaks (constants in the release build).
f32 anim_blend_time = 0.25f;
f32 fire_heat = 0.0f;
f32 fire_damage = 0.0f;
f32 fire_knockback = 0.0f;
f32 fire_burnt_color = 0.4f;

// Once-per-run reports of the update.
bool sReportedStatic = false;
bool sReportedBound = false;
bool sReportedLod = false;
bool sReportedDestruct = false;

void* Alloc(u32 size)
{
    return xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_ReactiveAnim, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
}

// Builds the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: 00 00 01 02 gives 258.
u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

// Reorders the bytes as an integer first and then copies the bits, which avoids an aliasing cast:
// 3F 80 00 00 gives 1.0.
f32 BEF32(const u8* p)
{
    const u32 v = BE32(p);
    f32 f;
    std::memcpy(&f, &v, 4);
    return f;
}

// The schema leaves rows in file order, so each of the 15 four-byte fields is converted here. The
// last one starts at offset 56, so the caller must supply at least 60 readable bytes.
asset_entry ReadRow(const u8* r)
{
    asset_entry e{};
    e.model_static = BE32(r + 0);
    e.model_bound = BE32(r + 4);
    e.lod_dist = BEF32(r + 8);
    e.anim_idle = BE32(r + 12);
    e.anim_move_through = BE32(r + 16);
    e.anim_hit = BE32(r + 20);
    e.sound_idle = BE32(r + 24);
    e.sound_move_through = BE32(r + 28);
    e.sound_hit = BE32(r + 32);
    e.model_burnt = BE32(r + 36);
    e.anim_burn = BE32(r + 40);
    e.burn_fuel = BEF32(r + 44);
    e.burn_flame_size = BEF32(r + 48);
    e.burn_emit_scale = BEF32(r + 52);
    e.move_through_radius = BEF32(r + 56);
    return e;
}

// Gives an empty string in place of null because the result goes straight to a %s.
const char* AssetLabel(const void* asset)
{
    const char* n = xSTAssetName(const_cast<void*>(asset));
    return n ? n : "";
}

// Rows the asset holds after its header and links.
u32 RowsHeld(const u8* data, u32 size)
{
    if (size < ZREACTIVE_HEADER_SIZE)
    {
        return 0;
    }
    // Byte 5 of the header is the link count; the links sit after the rows, so their space is not
    // available for rows.
    const u64 links = u64(data[5]) * ZREACTIVE_LINK_SIZE;
    // Compares before subtracting, because the values are unsigned and links larger than the
    // remaining size would wrap to a huge room. The division then drops a partial row: space for
    // two and a half rows counts as 2.
    const u64 room = size - ZREACTIVE_HEADER_SIZE > links ? size - ZREACTIVE_HEADER_SIZE - links : 0;
    return u32(room / ZREACTIVE_ROW_SIZE);
}

// Takes the smaller of the header's row count and what fits in the asset, so a wrong count can't
// lead to reads past the end: a count of 5 with room for 3 rows gives 3. The count is read
// directly since the schema has already put the header in host order.
u32 NumRows(const u8* data, u32 size)
{
    if (size < ZREACTIVE_HEADER_SIZE)
    {
        return 0;
    }
    u32 n;
    std::memcpy(&n, data + 12, 4);
    const u32 held = RowsHeld(data, size);
    return n < held ? n : held;
}

xAnimPlay* PlayerOf(const zEntSimpleObj* ent)
{
    return ent && ent->model ? ent->model->Anim : nullptr;
}

// Null at any missing link of the chain, including a player without singles, so callers need only
// one test.
xAnimSingle* Layer0(const zEntSimpleObj* ent)
{
    xAnimPlay* p = PlayerOf(ent);
    return p && p->Single && p->NumSingle > 0 ? &p->Single[0] : nullptr;
}

xAnimState* CurrentState(const zEntSimpleObj* ent)
{
    xAnimSingle* s = Layer0(ent);
    return s ? s->State : nullptr;
}

// The burnt model alone decides this; a burn animation without one does not make a genre
// flammable.
bool IsFlammable(const zReactiveGenre& g)
{
    return g.model_burnt != nullptr;
}

zReactiveGenre* get_genre(const zEntSimpleObj* ent)
{
    return ent ? ent->anim.reactGenre : nullptr;
}

// ---- loading -------------------------------------------------------------------

u32 AlwaysConditional(xAnimTransition*, xAnimSingle*, void*)
{
    return 1;
}

// Adds one clip to the table as a named state, or returns null when the id is 0, the table is
// missing or the asset can't be found. Callers treat a null state as "this genre lacks that
// reaction", so a missing clip disables one reaction and not the whole genre.
xAnimState* add_anim_state(xAnimTable* table, u32 id, const char* name, xAnimState* returnState, bool loop)
{
    if (id == 0 || !table)
    {
        return nullptr;
    }
    // Rows hold the hash of the name without its extension; continuing the hash with ".anm" gives
    // the id of the animation asset.
    const u32 aid = xStrHashCat(id, ".anm");
    u32 size = 0;
    void* raw = hooks->findAsset(aid, &size);
    if (!raw)
    {
        xOutWarn("ANIM", "Missing animation 0x%08x\n", aid);
        return nullptr;
    }
    xAnimFile* afile = xAnimFileNew(raw, "", 0, nullptr);
    xASSERTMSG(afile != 0, "afile != 0");
    if (!afile)
    {
        return nullptr;
    }
    // Looping wins over a return state. A clip that does not loop either leaves through its
    // transition at the end or, with nothing to return to, stops there.
    const u32 flags = loop ? AnimState_EndLoop : (returnState ? AnimState_EndTransition : AnimState_EndStop);
    xAnimState* state = xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                                           xAnimDefaultBeforeEnter, nullptr, nullptr);
    if (!state)
    {
        return nullptr;
    }
    xAnimTableAddFile(table, afile, name);
    if (returnState)
    {
        // The condition always holds, so reaching the end of the clip is enough to go back to the
        // return state.
        xAnimTableNewTransition(table, name, returnState->Name, AlwaysConditional, nullptr, AnimTransition_Default, 0,
                                0.0f, 0.0f, 0, 0, 0.0f, nullptr);
    }
    return state;
}

// Only warns, and only when the game was started from the launcher; the genre is used either way.
void check_flammable(const zReactiveGenre& g)
{
    if (!globals.fromLauncher)
    {
        return;
    }
    if (g.model_burnt && !g.anim_burn)
    {
        xOutWarn("ANIM", "Reactive Animation %s: Has burnt model but no burn animation.\n", g.name);
    }
    if (g.anim_burn && !g.model_burnt)
    {
        xOutWarn("ANIM", "Reactive Animation %s: Has burn animation but no burnt model.\n", g.name);
    }
}

// Stretches or squeezes the burn clip so that it lasts as long as the fuel: a clip of 2 seconds
// with fuel 4 gets speed 0.5 and so takes 4 seconds. Zero or negative fuel leaves the speed alone,
// which also avoids dividing by zero.
void SetBurnSpeed(zReactiveGenre& g)
{
    if (g.anim_burn && g.anim_burn->Data && g.burn_fuel > 0.0f)
    {
        g.anim_burn->Speed = g.anim_burn->Data->Duration / g.burn_fuel;
    }
}

#ifdef X_DEBUG
constexpr u32 k_TWEAK_FLAGS = 2;

// The context is the genre that add_tweaks registered; changing its fuel means the burn speed has
// to be worked out again.
void on_change_burn_fuel(const tweak_info& ti)
{
    if (ti.context)
    {
        SetBurnSpeed(*static_cast<zReactiveGenre*>(ti.context));
    }
}

void on_respawn_all(const tweak_info&)
{
    zReactiveReset();
}

const tweak_callback s_burnFuelCB = {
    on_change_burn_fuel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const tweak_callback s_respawnCB = {on_respawn_all, nullptr, nullptr, nullptr, nullptr,
                                    nullptr,        nullptr, nullptr, nullptr, nullptr};

const char* GlobalPath(const char* leaf)
{
    // One shared buffer: the next call overwrites the path returned by the last, so use it before
    // asking for another.
    static char name[192];
    std::snprintf(name, sizeof(name), "FX|Reactive|\x01Globals|%s", leaf);
    return name;
}

void add_tweaks(zReactiveGenre& g, const char* label)
{
    char name[256];
    auto at = [&](const char* leaf) -> const char* {
        std::snprintf(name, sizeof(name), "FX|Reactive|%s|%s", label, leaf);
        return name;
    };
    xDebugAddTweak(at("genre. lod_dist2"), &g.lod_dist2, 0.0f, 1e9f, nullptr, &g, k_TWEAK_FLAGS);
    xDebugAddTweak(at("genre. burn_fuel"), &g.burn_fuel, 0.001f, 1e9f, &s_burnFuelCB, &g, k_TWEAK_FLAGS);
    xDebugAddTweak(at("genre. burn_flame_size"), &g.burn_flame_size, 0.0f, 100.0f, nullptr, &g, k_TWEAK_FLAGS);
    xDebugAddTweak(at("genre. burn_emit_scale"), &g.burn_emit_scale, 0.0f, 100.0f, nullptr, &g, k_TWEAK_FLAGS);
}

void add_global_tweaks()
{
    xDebugAddTweak(GlobalPath("anim_blend_time"), &anim_blend_time, 0.0f, 100.0f, nullptr, nullptr, k_TWEAK_FLAGS);
    xDebugAddTweak(GlobalPath("fire::heat"), &fire_heat, 0.0f, 100.0f, nullptr, nullptr, k_TWEAK_FLAGS);
    xDebugAddTweak(GlobalPath("fire::damage"), &fire_damage, 0.0f, 100.0f, nullptr, nullptr, k_TWEAK_FLAGS);
    xDebugAddTweak(GlobalPath("fire::knockback"), &fire_knockback, 0.0f, 100.0f, nullptr, nullptr, k_TWEAK_FLAGS);
    xDebugAddTweak(GlobalPath("fire::burnt_color"), &fire_burnt_color, 0.0f, 1.0f, nullptr, nullptr, k_TWEAK_FLAGS);
    xDebugAddTweak(GlobalPath("Respawn All"), "Go!", &s_respawnCB, nullptr, k_TWEAK_FLAGS);
}
#else
void add_tweaks(zReactiveGenre&, const char*)
{
}
void add_global_tweaks()
{
}
#endif

// Fills one genre from one row. A model that can't be found is reported but the genre keeps its
// slot, so indexes stay in step with the rows; without a static model it matches no prop, and
// without a bound model it can't be activated.
void load_genre(zReactiveGenre& genre, s32 index, const asset_entry& row)
{
    std::memset(&genre, 0, sizeof(genre));
    u32 resolved = 0;
    genre.model_static = hooks->findAtomic(row.model_static, &resolved);
    const char* staticName = xSTAssetNameOrID(resolved ? resolved : row.model_static);
    if (!genre.model_static)
    {
        xOutWarn("ANIM", "Reactive Animation %d: Could not find static model %s\n", index,
                 xSTAssetNameOrID(row.model_static));
    }
    u32 resolvedBound = 0;
    genre.model_bound = hooks->findAtomic(row.model_bound, &resolvedBound);
    if (!genre.model_bound)
    {
        xOutWarn("ANIM", "Reactive Animation %d: Could not find bound model %s\n", index,
                 xSTAssetNameOrID(row.model_bound));
    }
    u32 resolvedBurnt = 0;
    // A burnt model is optional, so id 0 skips the lookup.
    genre.model_burnt = row.model_burnt ? hooks->findAtomic(row.model_burnt, &resolvedBurnt) : nullptr;

    genre.sound_idle = hooks->soundGroup(row.sound_idle);
    genre.sound_move_through = hooks->soundGroup(row.sound_move_through);
    genre.sound_hit = hooks->soundGroup(row.sound_hit);

    char name[160];
    std::snprintf(name, sizeof(name), "%s(%d)", staticName ? staticName : "", index);
    // If this allocation fails the name stays null from the memset above, and loading goes on.
    genre.name = static_cast<char*>(Alloc(u32(std::strlen(name) + 1)));
    if (genre.name)
    {
        std::memcpy(genre.name, name, std::strlen(name) + 1);
    }

    genre.table = xAnimTableNew("", 0);
    // Idle has to be created first, because the move-through and hit states take it as the state
    // to return to. Burn gets no return state, since a burning prop must not go back to idle.
    genre.anim_idle = add_anim_state(genre.table, row.anim_idle, "ReactiveIdle", nullptr, true);
    genre.anim_move_through = add_anim_state(genre.table, row.anim_move_through, "MoveThrough", genre.anim_idle, false);
    genre.anim_hit = add_anim_state(genre.table, row.anim_hit, "Hit", genre.anim_idle, false);
    genre.anim_burn = add_anim_state(genre.table, row.anim_burn, "Burn", nullptr, false);
    check_flammable(genre);

    // Distances are kept squared so that later tests need no square root: a distance of 20 is
    // stored as 400.
    genre.lod_dist2 = row.lod_dist * row.lod_dist;
    genre.move_through_radius2 = row.move_through_radius * row.move_through_radius;
    genre.burn_fuel = row.burn_fuel;
    genre.burn_flame_size = row.burn_flame_size;
    genre.burn_emit_scale = row.burn_emit_scale;
    // Needs both the burn state and burn_fuel, so it has to follow their assignment.
    SetBurnSpeed(genre);

    add_tweaks(genre, xSTAssetNameOrID(row.model_static));
}

// Works in two passes, first counting the usable rows of the scene's assets and then filling a
// single array of that size. The array must not move or grow afterwards, because props and
// activity records hold pointers into it.
void load_genres()
{
    genres = nullptr;
    genres_size = 0;
    const s32 count = hooks->assetCount(ZREACTIVE_TYPE);
    u64 total = 0;
    for (s32 i = 0; i < count; i++)
    {
        u32 size = 0;
        const u8* data = static_cast<const u8*>(hooks->assetByType(ZREACTIVE_TYPE, i, &size));
        if (!data || size < ZREACTIVE_HEADER_SIZE)
        {
            continue;
        }
        u32 version, numRows;
        std::memcpy(&version, data + 8, 4);
        std::memcpy(&numRows, data + 12, 4);
        // A wrong version or size is only reported; the rows that fit are still loaded.
        if (version != ZREACTIVE_VERSION)
        {
            xOutWarn("ANIM", "%s %s - Wrong version: %d (expected %d).  Get latest and repack.\n", "Reactive Animation",
                     AssetLabel(data), int(version), int(ZREACTIVE_VERSION));
        }
        // Worked out in 64 bits so that a huge row count can't wrap round and happen to match the
        // real size.
        const u64 expected =
            ZREACTIVE_HEADER_SIZE + u64(ZREACTIVE_ROW_SIZE) * numRows + u64(ZREACTIVE_LINK_SIZE) * data[5];
        if (expected != size)
        {
            xOutWarn("ANIM", "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.\n",
                     "Reactive Animation", AssetLabel(data), int(size), int(expected));
        }
        // Only the rows the asset holds are read.
        total += NumRows(data, size);
    }
    if (total == 0)
    {
        return;
    }
    genres = static_cast<zReactiveGenre*>(Alloc(u32(total * sizeof(zReactiveGenre))));
    if (!genres)
    {
        return;
    }
    genres_size = s32(total);
    s32 index = 0;
    // The index runs on across assets, so a genre's number is its place among all rows and not
    // within its own asset. Both loops also stop at genres_size, the size allocated from the first
    // pass.
    for (s32 i = 0; i < count && index < genres_size; i++)
    {
        u32 size = 0;
        const u8* data = static_cast<const u8*>(hooks->assetByType(ZREACTIVE_TYPE, i, &size));
        if (!data)
        {
            continue;
        }
        const u32 rows = NumRows(data, size);
        for (u32 r = 0; r < rows && index < genres_size; r++, index++)
        {
            load_genre(genres[index], index, ReadRow(data + ZREACTIVE_HEADER_SIZE + ZREACTIVE_ROW_SIZE * r));
        }
    }
}

// Matches by the model pointer, so the prop must still show its static model. When several rows
// name the same model, the first one wins. Genres without a static model never match, because a
// prop without model data has been turned away before the loop.
zReactiveGenre* find_genre(const zEntSimpleObj& ent)
{
    if (!ent.model || !ent.model->Data)
    {
        return nullptr;
    }
    for (s32 i = 0; i < genres_size; i++)
    {
        if (genres[i].model_static == ent.model->Data)
        {
            return &genres[i];
        }
    }
    return nullptr;
}

// Gives the prop its animation table, genre, flags and collision settings. It drops the record
// pointer without freeing the record, so an active prop must go through deactivate_entity first,
// as zReactiveReset does.
void setup_entity(zEntSimpleObj& ent, zReactiveGenre* genre)
{
    ent.atbl = genre->table;
    ent.sflags |= ZREACTIVE_SFLAG;
    ent.moreFlags |= 0x10;
    ent.collType = 0x80;
    ent.collLev = 4;
    ent.chkby = 8;
    ent.penby = 0;
    ent.anim.reactiveAnimationData = nullptr;
    ent.anim.reactGenre = genre;
    ent.baseFlags &= ~0x10;
    if (ent.asset)
    {
        ent.asset->base.baseFlags &= ~0x10;
    }
}

// The scene's simple objects.
zEntSimpleObj* SceneObjects(u32& count)
{
    // Cleared first, so both outcomes without a list leave the caller's loop with nothing to do.
    count = 0;
    zScene* s = globals.sceneCur;
    if (!s || !s->baseList[eBaseTypeStatic])
    {
        return nullptr;
    }
    count = s->baseCount[eBaseTypeStatic];
    return static_cast<zEntSimpleObj*>(s->baseList[eBaseTypeStatic]);
}

void setup_entities()
{
    u32 count = 0;
    zEntSimpleObj* objs = SceneObjects(count);
    total_reactives = 0;
    for (u32 i = 0; i < count; i++)
    {
        zEntSimpleObj& ent = objs[i];
        zReactiveGenre* genre = find_genre(ent);
        if (!genre)
        {
            continue;
        }
        // Reported for the first such prop only; the prop is set up as reactive all the same.
        if (ent.destructible && !sReportedDestruct)
        {
            sReportedDestruct = true;
            xOutWarn("ANIM", "Critical Error - Object is reactive and has destructspec (%s)\n",
                     xSTAssetNameOrID(ent.id));
        }
        setup_entity(ent, genre);
        total_reactives++;
    }
    // One record per reactive prop is the most that can be needed, so a scene with fewer props
    // than ZREACTIVE_MAX_ACTIVE gets a smaller pool. Above that limit, props compete for records
    // and activation fails while all are taken.
    activities_size = total_reactives < ZREACTIVE_MAX_ACTIVE ? total_reactives : ZREACTIVE_MAX_ACTIVE;
    if (activities_size > 0)
    {
        activities = static_cast<zReactiveAnimationData*>(Alloc(activities_size * sizeof(zReactiveAnimationData)));
        if (!activities)
        {
            activities_size = 0;
        }
    }
}

// ---- activity records -------------------------------------------------------------

zReactiveAnimationData* alloc_activity()
{
    // The record is handed out as it is, not cleared; activate_entity fills it in.
    xASSERTMSG(activities_used < activities_size, "activities_used < activities_size");
    if (activities_used >= activities_size)
    {
        return nullptr;
    }
    return &activities[activities_used++];
}

// Fills the hole with the last record to keep the live ones packed: with 4 in use, freeing record
// 1 copies record 3 into slot 1 and leaves 3 in use. Any pointer or index to a record may
// therefore mean another prop afterwards.
void free_activity(zReactiveAnimationData* act)
{
    const bool inside = act >= activities && act < activities + activities_used;
    xASSERTMSG(inside, "act >= activities && act < activities + activities_used");
    if (!inside)
    {
        return;
    }
    zReactiveAnimationData* last = &activities[activities_used - 1];
    if (act != last)
    {
        *act = *last;
        // The moved record's owner still points to the old slot and has to follow it.
        if (act->owner)
        {
            act->owner->anim.reactiveAnimationData = act;
        }
    }
    activities_used--;
}

// ---- models -------------------------------------------------------------------------

void SetColor(xModelInstance* m, f32 c)
{
    m->RedMultiplier = c;
    m->GreenMultiplier = c;
    m->BlueMultiplier = c;
}

// Bucket and pipe belong to the atomic, so they are looked up again together with it; changing
// Data alone would leave the instance drawing with the old model's settings.
void swap_model(zEntSimpleObj& ent, RpAtomic* atomic)
{
    xModelInstance* m = ent.model;
    if (!m || m->Data == atomic)
    {
        return;
    }
    m->Data = atomic;
    m->Bucket = xModelBucket_GetBuckets(atomic);
    m->Pipe = (m->Bucket && m->Bucket[0]) ? m->Bucket[0]->Pipe : xModelGetPipe(atomic);
    // A pipe with layer 0 is given the normal layer.
    if (m->Pipe.Layer == 0)
    {
        m->Pipe.Layer = LAYER_NORMAL;
    }
}

// Exchanges the prop's two managers; the new one takes the enable bit.
void SwapManagers(zEntSimpleObj& ent)
{
    zSimpleMgr* old = ent.smgr;
    zSimpleMgr* extra = ent.anim.smgrExtra;
    if (!old || !extra)
    {
        return;
    }
    // Only bit 0 moves across, the other flags stay with their manager: old 5 and extra 2 become
    // old 4 and extra 3. Just one of the two is thus enabled, and only if the prop was enabled
    // before.
    extra->flags = (extra->flags & ~1u) | (old->flags & 1u);
    old->flags &= ~1u;
    ent.smgr = extra;
    ent.anim.smgrExtra = old;
}

// Expects the prop's static instance to be in ent.model already, which is why deactivate_entity
// puts it back before calling this. Model, tint and manager change together, so that the manager
// in use lists the model being shown.
void set_burnt_model(zEntSimpleObj& ent)
{
    zReactiveGenre* genre = get_genre(&ent);
    if (!genre || !IsFlammable(*genre) || !ent.model)
    {
        return;
    }
    swap_model(ent, genre->model_burnt);
    SetColor(ent.model, fire_burnt_color);
    ent.model->Flags |= ZREACTIVE_COLOR_FLAG;
    SwapManagers(ent);
    xASSERTMSG(ent.smgr && ent.smgr->lodAtomic[0] == genre->model_burnt, "ent.smgr->lodAtomic[0] == genre.model_burnt");
}

void set_static_model(zEntSimpleObj& ent, zReactiveGenre& genre)
{
    // A prop that already shows its static model is left alone, which lets zReactiveReset call
    // this for unburnt props as well.
    if (!ent.model || ent.model->Data == genre.model_static)
    {
        return;
    }
    const bool both = ent.smgr && ent.anim.smgrExtra;
    xASSERTMSG(both, "Reactive Anim Failure - Object is reactive and lod-ing? (%s)", genre.name);
    // Only a prop showing its burnt model, with both managers present, can be turned back.
    if (!both || ent.model->Data != genre.model_burnt)
    {
        return;
    }
    swap_model(ent, genre.model_static);
    SetColor(ent.model, 1.0f);
    ent.model->Flags &= ~ZREACTIVE_COLOR_FLAG;
    SwapManagers(ent);
    xASSERTMSG(ent.smgr && ent.smgr->lodAtomic[0] == genre.model_static,
               "ent.smgr->lodAtomic[0] == genre.model_static");
}

// ---- activation ------------------------------------------------------------------------

bool activate_entity(zEntSimpleObj& ent, zReactiveGenre& genre)
{
    // Tested before anything is allocated, so that alloc_activity below can't come back empty.
    if (activities_used >= activities_size)
    {
        return false;
    }
    xModelInstance* stat = ent.smgr ? ent.smgr->model : nullptr;
    xASSERTMSG(ent.model == stat, "ent.model == ent.smgr->model");
    // The prop must be showing its manager's own instance; deactivate_entity relies on finding the
    // static instance there later.
    if (!ent.model || ent.model != stat || !genre.model_bound || !globals.sceneCur)
    {
        return false;
    }
    xModelInstance* inst = xModelInstanceAlloc(genre.model_bound, &ent, 0, 0, nullptr);
    if (!inst)
    {
        xOutWarn("ANIM", "Ran out of model instances.\n");
        return false;
    }
    inst->modelID = 0;
    xAnimPlay* play = xAnimPoolAlloc(&globals.sceneCur->mempool, &ent, ent.atbl, inst);
    if (!play)
    {
        xOutWarn("ANIM", "Ran out of anim instances.\n");
        // Nothing refers to the new instance yet, so it has to be given back here.
        xModelInstanceFreeDebug(inst, false, __FILE_NAME__, __LINE__, __FUNCTION__);
        return false;
    }
    inst->Anim = play;
    inst->LightKit = stat->LightKit;
    if (inst->Mat && stat->Mat)
    {
        // Puts the animated model where the static one stands; only the root matrix is taken over.
        inst->Mat[0] = stat->Mat[0];
    }
    ent.model = inst;
    // A step of zero time poses the model at once, so it can be drawn before its first real
    // update.
    xModelUpdate(inst, 0.0f);
    xModelEval(inst);
    zReactiveAnimationData* act = alloc_activity();
    // Without an idle state there is nothing to rest in, so the record is marked from the start to
    // end with its current clip.
    act->kill_flags = genre.anim_idle ? 0 : kill_no_idle;
    act->owner = &ent;
    act->genre = &genre;
    act->sound_idle_handle = NO_SOUND;
    ent.anim.reactiveAnimationData = act;
    return true;
}

// True when the prop is, or has just become, free to play a reaction. An active prop qualifies
// unless it is burning, so nothing can interrupt the burn clip or start a second fire. A prop
// already showing its burnt model is refused until zReactiveReset restores it.
bool activate_if_possible(zEntSimpleObj& ent, zReactiveGenre& genre)
{
    if (ent.anim.reactiveAnimationData)
    {
        xAnimState* cur = CurrentState(&ent);
        return !(genre.anim_burn && cur == genre.anim_burn);
    }
    if (ent.model && ent.model->Data == genre.model_burnt && genre.model_burnt)
    {
        return false;
    }
    return activate_entity(ent, genre);
}

void StopIdleSound(zReactiveAnimationData* act)
{
    if (act && act->sound_idle_handle != NO_SOUND)
    {
        hooks->stopSound(act->sound_idle_handle);
        // Resetting the handle lets update_activity start the sound again once the prop is back in
        // idle.
        act->sound_idle_handle = NO_SOUND;
    }
}

// Ends an activity: frees the animated instance, shows the static one again and gives back the
// record. A prop stopped in its burn clip ends up with the burnt model, whatever caused the stop.
void deactivate_entity(zEntSimpleObj& ent)
{
    zReactiveAnimationData* act = ent.anim.reactiveAnimationData;
    if (!act)
    {
        return;
    }
    xModelInstance* stat = ent.smgr ? ent.smgr->model : nullptr;
    const bool ok = ent.model != stat;
    xASSERTMSG(ok, "Attempting to free the static model - shouldn't be doing this.");
    // Has to be read before the animated instance is freed, because the current state is reached
    // through it.
    const bool burning = act->genre->anim_burn && CurrentState(&ent) == act->genre->anim_burn;
    if (ok && ent.model)
    {
        xModelInstanceFreeDebug(ent.model, true, __FILE_NAME__, __LINE__, __FUNCTION__);
    }
    ent.model = stat;
    StopIdleSound(act);
    // From here on act may hold another prop's record, so the sound had to be stopped before and
    // act must not be used after.
    free_activity(act);
    ent.anim.reactiveAnimationData = nullptr;
    if (burning)
    {
        set_burnt_model(ent);
    }
}

// Blends to the given state. A state that is already current is not restarted, so repeated calls
// do no harm to a running clip.
void play_anim(zEntSimpleObj& ent, xAnimState* state, f32 speed, bool)
{
    xAnimPlay* play = PlayerOf(&ent);
    if (!play || !state || CurrentState(&ent) == state)
    {
        return;
    }
    xAnimTransition* tran = xAnimTempTransitionAlloc(nullptr);
    xASSERTMSG(tran != 0, "tran != 0");
    if (!tran)
    {
        return;
    }
    tran->Dest = state;
    tran->Callback = nullptr;
    tran->SrcTime = 0.0f;
    tran->DestTime = 0.0f;
    // The transition wants the reciprocal of the blend time: 0.25 gives 4. A time of zero gives 0
    // and avoids the division.
    tran->BlendRecip = anim_blend_time > 0.0f ? 1.0f / anim_blend_time : 0.0f;
    tran->BlendOffset = nullptr;
    xAnimPlayStartTransition(play, tran);
    if (xAnimSingle* s = Layer0(&ent))
    {
        // Multiplies the speed the layer has once the transition is started, so it must stay after
        // that call; 1 changes nothing.
        s->CurrentSpeed *= speed;
    }
    zEntEvent(&ent, eEventAnimPlay, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Activation comes first because a prop at rest has no animated instance to play the clip on. The
// sound is played even when the hit clip is already the current one.
void animate_hit(zEntSimpleObj& ent, zReactiveGenre& genre)
{
    if (!genre.anim_hit || !activate_if_possible(ent, genre))
    {
        return;
    }
    play_anim(ent, genre.anim_hit, 1.0f, true);
    hooks->playSound(genre.sound_hit, 0, nullptr);
}

// Sets a flammable prop alight. A burning or burnt prop fails activate_if_possible, so further
// fire damage spawns no second fire.
void apply_fire_damage(zEntSimpleObj& ent, zReactiveGenre& genre)
{
    if (!IsFlammable(genre) || !activate_if_possible(ent, genre))
    {
        return;
    }
    // Makes the update end the activity when the clip runs out; deactivate_entity then sees the
    // burn state and leaves the burnt model behind.
    ent.anim.reactiveAnimationData->kill_flags |= kill_burning;
    ent.model->Flags |= ZREACTIVE_COLOR_FLAG;
    SetColor(ent.model, 1.0f);
    play_anim(ent, genre.anim_burn, 1.0f, false);
    // Copied again for each fire, because the tweaks may have changed since the scene was entered.
    fire_props.damage = fire_damage;
    fire_props.knockback = fire_knockback;
    zFire::spawn_data spawn{};
    spawn.flags = 0x221;
    spawn.up = {0.0f, 1.0f, 0.0f};
    spawn.radius = genre.burn_flame_size;
    spawn.fuel = genre.burn_fuel;
    spawn.heat = fire_heat;
    spawn.heat_absorb = 0.0f;
    spawn.props = &fire_props;
    const f32 scale = ent.model->Scale[0];
    const xVec3* centre = xEntGetCenter(&ent);
    // The emitter grows with the prop: an emit scale of 0.5 on a prop scaled by 2 gives 1. A scale
    // of 0 is ignored and the genre's value is used as it is.
    zFire::emit_sphere(spawn, centre ? *centre : xVec3{0.0f, 0.0f, 0.0f},
                       scale != 0.0f ? genre.burn_emit_scale * scale : genre.burn_emit_scale);
}

// ---- update ----------------------------------------------------------------------------

bool update_activity(zReactiveAnimationData& act, f32 dt)
{
    zEntSimpleObj& ent = *act.owner;
    zReactiveGenre& genre = *act.genre;
    if (ent.smgr && ent.model == ent.smgr->model && !sReportedStatic)
    {
        sReportedStatic = true;
        xOutWarn("ANIM", "Attempting to update static model\n");
    }
    if (ent.model && ent.model->Data != genre.model_bound && !sReportedBound)
    {
        sReportedBound = true;
        xOutWarn("ANIM", "Not updating bound model?\n");
    }
    if (ent.smgr && (!ent.smgr->lodAtomic[0] || ent.smgr->lodAtomic[1]) && !sReportedLod)
    {
        sReportedLod = true;
        xOutWarn("ANIM", "Critical Error - Object is reactive and has lod (%s)\n", genre.name);
    }
    xAnimSingle* layer = Layer0(&ent);
    xAnimState* state = layer ? layer->State : nullptr;
    const f32 t = layer ? layer->Time : 0.0f;
    const f32 d = state && state->Data ? state->Data->Duration : 0.0f;
    // A marked activity ends when this step would reach the end of the clip: at 1.98 of 2.0
    // seconds, a step of 0.033 covers the 0.02 left. This lets a clip play out instead of cutting
    // it off. Without a state or clip data the duration counts as 0, so the activity ends at once.
    if (act.kill_flags != 0 && dt >= d - t)
    {
        deactivate_entity(ent);
        return false;
    }
    if (state && state == genre.anim_burn)
    {
        // Darkens the prop as it burns, from 1 down to fire_burnt_color: half way, with 0.4, the
        // colour is 0.7. It ends on the tint that set_burnt_model applies, so the change of model
        // shows no jump in colour. A clip of no length counts as finished.
        const f32 f = d > 0.0f ? t / d : 1.0f;
        SetColor(ent.model, 1.0f - f * (1.0f - fire_burnt_color));
    }
    else if (state && state == genre.anim_idle && genre.sound_idle != NO_SOUND && act.sound_idle_handle == NO_SOUND)
    {
        // The stored handle keeps the sound from being started again on each update while the prop
        // idles.
        act.sound_idle_handle = hooks->playSound(genre.sound_idle, 0, &ent.model->Mat[0].pos);
    }
    xModelUpdate(ent.model, dt);
    xModelEval(ent.model);
    return true;
}
} // namespace

// ---- scene hooks ------------------------------------------------------------------------

void zReactiveRegisterSchemas()
{
    xPKRSchemaRegister(ZREACTIVE_TYPE, s_ranm);
}

// The order matters: props are matched against the genres, and the pool is sized from the number
// of matches. With no genres the props are left untouched, and with no pool the global tweaks are
// not added.
void zReactiveSceneEnter()
{
    activities = nullptr;
    activities_used = 0;
    activities_size = 0;
    total_reactives = 0;
    fire_props = {};
    fire_props.damage = fire_damage;
    fire_props.knockback = fire_knockback;
    load_genres();
    if (genres_size > 0)
    {
        setup_entities();
    }
    if (activities_size > 0)
    {
        add_global_tweaks();
    }
}

// Returns reactive props to their untouched state. Burning props pass through their burnt model on
// the way, since deactivate_entity sets it and set_static_model then takes it back.
void zReactiveReset()
{
    // Each owner once, in record order (freeing moves records about).
    zEntSimpleObj* owners[ZREACTIVE_MAX_ACTIVE];
    u32 n = 0;
    for (u32 i = 0; i < activities_used && n < ZREACTIVE_MAX_ACTIVE; i++)
    {
        xASSERTMSG(activities[i].owner != 0, "act->owner != 0");
        if (activities[i].owner)
        {
            owners[n++] = activities[i].owner;
        }
    }
    for (u32 i = 0; i < n; i++)
    {
        deactivate_entity(*owners[i]);
    }
    activities_used = 0;
    u32 count = 0;
    zEntSimpleObj* objs = SceneObjects(count);
    for (u32 i = 0; i < count; i++)
    {
        zEntSimpleObj& ent = objs[i];
        // Uses the genre stored at scene start, because find_genre compares with the static model
        // and would miss a burnt prop.
        if (zReactiveGenre* genre = ent.anim.reactGenre)
        {
            setup_entity(ent, genre);
            set_static_model(ent, *genre);
        }
    }
}

void zReactiveUpdate(f32 dt)
{
    // The index moves on only if the record survived. Otherwise the last record now sits in this
    // slot and needs its own update: with 3 in use, ending record 0 brings record 2 there.
    for (u32 i = 0; i < activities_used;)
    {
        if (update_activity(activities[i], dt))
        {
            i++;
        }
    }
}

void zReactiveRender()
{
    for (u32 i = 0; i < activities_used; i++)
    {
        if (activities[i].owner && activities[i].owner->model)
        {
            xModelRender(activities[i].owner->model);
        }
    }
}

bool zReactiveIsReactive(const zEntSimpleObj& ent)
{
    return (ent.sflags & ZREACTIVE_SFLAG) != 0;
}

// Checks more than the base type before casting down: the address has to lie inside the scene's
// object array and at the start of an element. The addresses are compared as integers because ent
// may not belong to that array at all.
bool zReactiveIsReactive(const xEnt* ent)
{
    if (!ent || ent->baseType != eBaseTypeStatic)
    {
        return false;
    }
    // Only the scene's simple objects carry the simple-object fields; any
    // other entity of that base type is not reactive.
    u32 count = 0;
    const zEntSimpleObj* objs = SceneObjects(count);
    const uintptr_t at = reinterpret_cast<uintptr_t>(ent);
    const uintptr_t first = reinterpret_cast<uintptr_t>(objs);
    if (!objs || at < first || at >= first + count * sizeof(zEntSimpleObj) || (at - first) % sizeof(zEntSimpleObj) != 0)
    {
        return false;
    }
    return zReactiveIsReactive(*static_cast<const zEntSimpleObj*>(ent));
}

// ---- simple-object manager hooks -----------------------------------------------------------

s32 zReactiveCountExtraModels(zEntSimpleObj** objects, s32 count)
{
    s32 n = 0;
    for (s32 i = 0; objects && i < count; i++)
    {
        if (objects[i] && zReactiveIsReactive(*objects[i]) && zReactiveNeedExtraModel(objects[i]))
        {
            n++;
        }
    }
    return n;
}

bool zReactiveNeedExtraModel(zEntSimpleObj* ent)
{
    zReactiveGenre* g = get_genre(ent);
    return g && IsFlammable(*g);
}

// Toggles between the static and the burnt model, so a second call undoes the first. Bucket and
// pipe change along with the model through swap_model.
void zReactivePreBucket(zEntSimpleObj* ent)
{
    zReactiveGenre* g = get_genre(ent);
    if (!g || !IsFlammable(*g) || !ent->model)
    {
        return;
    }
    swap_model(*ent, ent->model->Data == g->model_static ? g->model_burnt : g->model_static);
}

// Sorts the prop's two managers so that the one listing the static model is in use and the other
// waits in smgrExtra. Either may hold the static model, since zReactivePreBucket can have changed
// it in between.
void zReactiveAddExtraSimpleMgr(zEntSimpleObj* ent, zSimpleMgr* smgr)
{
    zReactiveGenre* g = get_genre(ent);
    if (!g || !smgr || !ent->smgr)
    {
        return;
    }
    zSimpleMgr* prev = ent->smgr;
    zSimpleMgr* first = prev->lodAtomic[0] == g->model_static ? prev : smgr;
    zSimpleMgr* other = first == prev ? smgr : prev;
    xASSERTMSG(other->lodAtomic[0] == g->model_burnt, "smgrExtra->lodAtomic[0] == genre.model_burnt");
    // Read before either manager is written, because prev may turn out to be first or other.
    const u32 enabled = prev->flags & 1u;
    first->flags = (first->flags & ~1u) | enabled;
    other->flags &= ~1u;
    ent->smgr = first;
    ent->anim.smgrExtra = other;
    for (zSimpleMgr* m : {first, other})
    {
        // Both managers share the prop's one instance, so activate_entity's test against
        // ent.smgr->model still holds after SwapManagers.
        m->model = ent->model;
        m->mat = ent->model ? ent->model->Mat : nullptr;
    }
}

// Starts or retires activity by squared distance and returns true while the prop has a record.
// With lod_dist2 at 400, a squared distance of 625 is out of range: an active prop is marked and
// still counts as active until its clip ends.
bool zReactiveSelectLOD(zEntSimpleObj* ent, f32 distance2)
{
    zReactiveGenre* g = get_genre(ent);
    if (!g)
    {
        return false;
    }
    zReactiveAnimationData* act = ent->anim.reactiveAnimationData;
    if (distance2 > g->lod_dist2)
    {
        if (!act)
        {
            return false;
        }
        act->kill_flags |= kill_lod;
        return true;
    }
    if (!act && !activate_if_possible(*ent, *g))
    {
        return false;
    }
    act = ent->anim.reactiveAnimationData;
    if (!act)
    {
        return false;
    }
    // Being in range again cancels an ending that was asked for by distance or by
    // zReactiveDeactivate. The marks for burning and for a missing idle stay, so those activities
    // still end with their clip.
    act->kill_flags &= ~(kill_lod | kill_requested);
    return true;
}

void zReactiveDeactivate(zEntSimpleObj* ent, bool immediate)
{
    zReactiveAnimationData* act = ent ? ent->anim.reactiveAnimationData : nullptr;
    if (!act)
    {
        return;
    }
    // A burning prop is never cut short, even when immediate is asked for; it is marked and
    // finishes its clip first.
    if (immediate && CurrentState(ent) != act->genre->anim_burn)
    {
        deactivate_entity(*ent);
        return;
    }
    act->kill_flags |= kill_requested;
}

// ---- reactions ------------------------------------------------------------------------------

namespace
{
// Visitor that collects reactive entities touching a bound. It writes through its own cursor, so
// the caller finds the number of hits from how far that has moved, and it returns false when asked
// again with the output full.
struct check_bound
{
    xEnt** hit;
    xEnt** end_hit;
    const xBound* bound;

    bool operator()(xEnt& ent)
    {
        if (hit == end_hit)
        {
            return false;
        }
        if (zReactiveIsReactive(&ent) && xBoundHitsBound(ent.bound, *bound))
        {
            *hit++ = &ent;
        }
        return true;
    }
};

void grid_check_bound(xGrid& grid, check_bound& cb)
{
    // The walk uses the bound's qcd as well as its shape, so callers must pass a bound with that
    // filled in.
    xGridCheckBound(grid, *cb.bound, cb.bound->qcd, cb);
}
} // namespace

s32 zReactiveHitTestBound(xEnt** out, s32 max, const xBound& bound)
{
    if (!out || max <= 0)
    {
        return 0;
    }
    // The same visitor goes through both grids, so hits from the second follow those of the first
    // and max limits the two together.
    check_bound cb{out, out + max, &bound};
    grid_check_bound(colls_grid, cb);
    grid_check_bound(colls_oso_grid, cb);
    return s32(cb.hit - out);
}

s32 zReactiveHitTestSphere(xEnt** out, s32 max, const xSphere& sphere)
{
    xBound b{};
    xBoundFromSphere(b, sphere);
    return zReactiveHitTestBound(out, max, b);
}

// Plays the move-through clip when the first player is close enough. True means the prop is
// reacting, including when an earlier reaction is still running.
bool zReactiveMoveThrough(zEntSimpleObj* ent, f32 speed)
{
    zReactiveGenre* g = get_genre(ent);
    if (!g || !g->anim_move_through || !ent->model || !ent->model->Mat)
    {
        return false;
    }
    zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (!player || !player->model || !player->model->Mat)
    {
        return false;
    }
    xVec3 d = ent->model->Mat[0].pos;
    const xVec3& p = player->model->Mat[0].pos;
    d.x -= p.x;
    // Measures from a point 0.5 above the player's origin. The squared distance is compared with
    // the squared radius, so a radius of 1.5 means at most 2.25.
    d.y -= p.y + 0.5f;
    d.z -= p.z;
    if (d.x * d.x + d.y * d.y + d.z * d.z > g->move_through_radius2)
    {
        return false;
    }
    // Comes after the distance test, so props out of reach don't use up records.
    if (!activate_if_possible(*ent, *g))
    {
        return false;
    }
    xAnimSingle* layer = Layer0(ent);
    // An unfinished move-through or hit clip is left to run, with no new sound; otherwise a player
    // standing in the prop would keep setting it off.
    if (layer && (layer->State == g->anim_move_through || layer->State == g->anim_hit) && layer->State->Data &&
        layer->Time < layer->State->Data->Duration)
    {
        return true;
    }
    play_anim(*ent, g->anim_move_through, speed, false);
    // The idle sound would otherwise go on under the reaction; the update starts it again when
    // idle returns.
    StopIdleSound(ent->anim.reactiveAnimationData);
    hooks->playSound(g->sound_move_through, 0x800000, nullptr);
    return true;
}

// Sources listed in the switch set the prop alight if the amount is above zero and play no hit
// clip. The rest play the hit clip whatever the amount.
void zReactiveDamage(xEnt* e, zHitSource source, f32 amount)
{
    const bool reactive = zReactiveIsReactive(e);
    xASSERTMSG(reactive, "zReactiveIsReactive(ent)");
    if (!reactive)
    {
        return;
    }
    // The cast is valid only because the test above has shown that e is one of the scene's simple
    // objects.
    zEntSimpleObj* ent = static_cast<zEntSimpleObj*>(e);
    zReactiveGenre* g = get_genre(ent);
    if (!g)
    {
        return;
    }
    switch (source)
    {
    case zHS_EXPLOSION:
    case zHS_PROJECTILE:
    case zHS_FIRE:
    case zHS_LASERBEAM:
    case zHS_LASER:
    case zHS_ENERGY:
        if (amount > 0.0f)
        {
            apply_fire_damage(*ent, *g);
        }
        break;
    default:
        animate_hit(*ent, *g);
        break;
    }
}

namespace zReactive_internal
{
void SetHooks(const Hooks* h)
{
    // Only the pointer is kept, so the caller's table must stay alive until it is replaced; null
    // brings the engine's own back.
    hooks = h ? h : &kEngineHooks;
}
s32 GenreCount()
{
    return genres_size;
}
zReactiveGenre* Genre(s32 index)
{
    return index >= 0 && index < genres_size ? &genres[index] : nullptr;
}
u32 ActiveCount()
{
    return activities_used;
}
u32 ActiveCapacity()
{
    return activities_size;
}
u32 TotalReactives()
{
    return total_reactives;
}
u32 RowsRead(const void* asset, u32 size)
{
    return NumRows(static_cast<const u8*>(asset), size);
}
} // namespace zReactive_internal
