/*
 * Turns box-shaped emitter assets into single rows of zFire flames and ties those flames to scene
 * events. Loading binds an emitter to its asset and derives its frame, damage bound and fire
 * properties; setup then shows or hides it by the asset's visible flag. Showing spawns the flames
 * and starts the sound, while hiding destroys the flames and stops it. FLAG_SHOWN is the state
 * these paths share: it makes repeated requests harmless and has to be set only after the flames
 * are created. The scene-wide functions walk the current scene's emitters, or an array a test has
 * supplied.
 */
#include "zFlameEmitter.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xpkrschema.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zFireLocal.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace zFlameEmitter_internal
{
// Shares its name with the game's own globals, so code below writes ::globals for the scene and
// zFlameEmitter_internal::globals for the tuning values.
globals_type globals;
}

namespace
{
using asset_type = zFlameEmitter::asset_type;

zFlameEmitter* sTestEmitters = nullptr;
u32 sTestCount = 0;
// While set, Emitters() answers from the test array and doesn't look at the current scene.
bool sTestArray = false;
xBase* (*sFindObject)(u32 id) = nullptr;
// The emitter whose tweak branch is selected. It points into scene memory, so it is cleared on
// both scene enter and scene exit.
zFlameEmitter* sHilighted = nullptr;

constexpr iSndGroupHandle NO_GROUP = 0xFFFFFFFFu;

xBase* FindObject(u32 id)
{
    // Id 0 means no object and is answered here, so neither the test hook nor the scene lookup is
    // asked for it.
    if (id == 0)
    {
        return nullptr;
    }
    return sFindObject != nullptr ? sFindObject(id) : zSceneFindObject(id);
}

// The scene's emitters.
zFlameEmitter* Emitters(u32& count)
{
    if (sTestArray)
    {
        count = sTestCount;
        return sTestEmitters;
    }
    const zScene* sc = ::globals.sceneCur;
    // Without a scene, or without emitters in it, the count is still written, so callers can loop
    // on it.
    if (sc == nullptr || sc->baseList[eBaseTypeFlameEmitter] == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = sc->baseCount[eBaseTypeFlameEmitter];
    return static_cast<zFlameEmitter*>(sc->baseList[eBaseTypeFlameEmitter]);
}

template <class F>
void ForAll(F f)
{
    u32 n = 0;
    zFlameEmitter* e = Emitters(n);
    for (u32 i = 0; e != nullptr && i < n; i++)
    {
        // An emitter whose record failed its size check in load() has no asset. Skipping it here
        // lets the callbacks read the asset without a test of their own.
        if (e[i].asset != nullptr)
        {
            f(e[i]);
        }
    }
}

void StopSound(zFlameEmitter& e)
{
    if (e.sound_playing != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrStop(e.sound_playing);
        // create_flames() starts a sound only when this handle is invalid, so it must be cleared
        // for the emitter to be heard again.
        e.sound_playing = XSNDMGR_INVALID_SND_HANDLE;
    }
}

// The asset's loc is the middle of the box's base, while mat.pos is the middle of the box. With
// scale.y = 4 the position moves 2 units along the turned up axis, so the rotation has to be built
// first.
void BuildFrame(zFlameEmitter& e)
{
    const asset_type& a = *e.asset;
    xMat3x3Euler(&e.mat, &a.dir);
    e.mat.pos = a.loc;
    e.mat.pos.AddScale(e.mat.up, 0.5f * a.scale.y);
}

// Recomputes the bound's world centre from the frame. It has to run again whenever mat.pos or the
// box's vertical limits change. The box is symmetric in x and z, so only y can be off the frame's
// origin.
void UpdateBound(zFlameEmitter& e)
{
    xBound& b = e.props.damageBound;
    const xVec3 local{0.0f, 0.5f * (b.box.box.upper.y + b.box.box.lower.y), 0.0f};
    xMat4x3ToWorld(&b.box.center, &e.mat, &local);
    xBoundUpdate(&b);
}

// Refills the properties in place, because create_flames() hands out their address. The driver is
// carried across the reset since it is found when flames are created, not read from the asset.
// Needs the frame from BuildFrame() for the bound.
void BuildProps(zFlameEmitter& e)
{
    const asset_type& a = *e.asset;
    xEnt* driver = e.props.driver;
    e.props = zFire::property_set{};
    e.props.damage = a.damage;
    e.props.knockback = a.knockback;
    e.props.heat_magnify = 1.0f;
    e.props.height = a.scale.y;
    e.props.driver = driver;
    xBound& b = e.props.damageBound;
    b.type = k_XBOUNDTYPE_OBB;
    b.mat = &e.mat;
    // The damage box keeps the full footprint but rises from the base by a share of the height.
    // With scale.y = 4 and a ratio of 0.5, y runs from -2 to 0, and UpdateBound() puts the centre
    // at local y = -1.
    b.box.box.upper = xVec3{0.5f * a.scale.x, -0.5f * a.scale.y + a.damageBoxHeightRatio * a.scale.y, 0.5f * a.scale.z};
    b.box.box.lower = xVec3{-0.5f * a.scale.x, -0.5f * a.scale.y, -0.5f * a.scale.z};
    UpdateBound(e);
}

// NaN goes to lo.
f32 Clamp(f32 v, f32 lo, f32 hi)
{
    return !(v >= lo) ? lo : (v > hi ? hi : v);
}

// Cells of `cell` along `span`: at least 1, and never more than the pool
// holds whatever the asset says.
s32 CellCount(f32 span, f32 cell)
{
    const f32 n = span / cell;
    // The limits are tested on the float, before the cast, because converting an out-of-range
    // float to an integer is undefined. NaN fails the first test and gives 1. A span of 7 with
    // cells of 2 gives 3.5, cut to 3.
    return !(n >= 1.0f) ? 1 : (n >= f32(zFire::MAX_FLAMES) ? s32(zFire::MAX_FLAMES) : s32(n));
}

#ifdef X_DEBUG
// ---- development tweaks of one emitter ---------------------------------------------

zFlameEmitter* Owner(const tweak_info& ti)
{
    zFlameEmitter* e = static_cast<zFlameEmitter*>(ti.context);
    return e != nullptr && e->asset != nullptr ? e : nullptr;
}

void OnSelect(const tweak_info& ti)
{
    sHilighted = Owner(ti);
}

void OnUnselect(const tweak_info& ti)
{
    // Compared with this tweak's own emitter, so that an unselect arriving after another branch
    // was selected doesn't drop the new highlight.
    if (sHilighted == ti.context)
    {
        sHilighted = nullptr;
    }
}

void OnVisible(const tweak_info& ti)
{
    if (zFlameEmitter* e = Owner(ti))
    {
        if (e->asset->flags & asset_type::FLAG_VISIBLE)
        {
            e->show();
        }
        else
        {
            e->hide();
        }
    }
}

// The box or the card switches changed: a new frame, and new flames where
// the emitter burns.
void OnShape(const tweak_info& ti)
{
    if (zFlameEmitter* e = Owner(ti))
    {
        // The frame comes first, because the damage bound is placed through it.
        BuildFrame(*e);
        BuildProps(*e);
        if (e->shown())
        {
            // show() does nothing while the emitter is shown, so it must be hidden first for the
            // flames to be laid out again.
            e->hide();
            e->show();
        }
    }
}

void OnProps(const tweak_info& ti)
{
    if (zFlameEmitter* e = Owner(ti))
    {
        BuildProps(*e);
    }
}

const tweak_callback kBranchCB = tweak_callback::create(nullptr, OnSelect, OnUnselect);
const tweak_callback kVisibleCB = tweak_callback::create_change(OnVisible);
const tweak_callback kShapeCB = tweak_callback::create_change(OnShape);
// The angle callbacks add a pair of conversions, so the tweak works in degrees while the asset
// keeps radians.
const tweak_callback kShapeDegreesCB = tweak_callback::create(OnShape, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, tweak_rtod, tweak_dtor);
const tweak_callback kPropsCB = tweak_callback::create_change(OnProps);

void AddEmitterTweaks(zFlameEmitter& e)
{
    // The tweaks edit the asset where it lies in the package.
    asset_type& a = const_cast<asset_type&>(*e.asset);
    char prefix[96];
    std::snprintf(prefix, sizeof(prefix), "Widgets|Flame Emitter|%s|", xSTAssetNameOrID(a.head.base.id));
    char name[160];
    // Each call overwrites the same buffer, so a returned path holds only until the next call.
    auto at = [&](const char* leaf) -> const char* {
        std::snprintf(name, sizeof(name), "%s%s", prefix, leaf);
        return name;
    };
    // The branch's own path is the prefix without its closing bar: "A|B|" becomes "A|B".
    std::snprintf(name, sizeof(name), "%.*s", int(std::strlen(prefix) - 1), prefix);
    xDebugAddBranchTweak(name, &kBranchCB, &e, DTF_BUFFER);
    // No callback: the flag is read when flames are created, so a change shows the next time the
    // emitter is lit.
    xDebugAddFlagTweak(at("grounded"), &a.flags, asset_type::FLAG_GROUND, nullptr, &e, DTF_BUFFER);
    xDebugAddFlagTweak(at("visible"), &a.flags, asset_type::FLAG_VISIBLE, &kVisibleCB, &e, DTF_BUFFER);
    xDebugAddFlagTweak(at("draw_ground"), &a.flags, asset_type::FLAG_DRAW_GROUND, &kShapeCB, &e, DTF_BUFFER);
    xDebugAddFlagTweak(at("draw_short"), &a.flags, asset_type::FLAG_DRAW_SHORT, &kShapeCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. dir.x"), &a.dir.x, -1000.0f, 1000.0f, &kShapeDegreesCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. dir.y"), &a.dir.y, -1000.0f, 1000.0f, &kShapeDegreesCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. dir.z"), &a.dir.z, -1000.0f, 1000.0f, &kShapeDegreesCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. loc|"), &a.loc, &kShapeCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. scale|"), &a.scale, &kShapeCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. heat_random"), &a.heat_random, 0.0f, 1000.0f, nullptr, &e, DTF_BUFFER);
    // Damage and knockback need only the properties refilled; the flames burning now are kept.
    xDebugAddTweak(at("a. damage"), &a.damage, 0.0f, 1e9f, &kPropsCB, &e, DTF_BUFFER);
    xDebugAddTweak(at("a. knockback"), &a.knockback, 0.0f, 1e9f, &kPropsCB, &e, DTF_BUFFER);
    if (e.debug != nullptr)
    {
        xDebugAddTweak(at("stats|flame_heat"), e.debug, nullptr, &e, DTF_BUFFER | DTF_READ_ONLY);
    }
}
#endif
} // namespace

namespace zFlameEmitter_internal
{
// A null array hands the lookup back to the scene; a non-null one takes its place, even with a
// count of 0.
void SetEmitters(zFlameEmitter* emitters, u32 count)
{
    sTestArray = emitters != nullptr;
    sTestEmitters = emitters;
    sTestCount = count;
}

// Writes the heat of at most 24 flames as percentages of three digits. A handle that is no longer
// valid shows as 000, so the others keep their places.
void HeatText(const zFlameEmitter& e, char* out, u32 size)
{
    if (out == nullptr || size == 0)
    {
        return;
    }
    s32 used = std::snprintf(out, size, "{f=2}{w*.5}{h*.5}{wrap=word}");
    const s32 shown = e.flames != nullptr ? (e.flames_size < 24 ? e.flames_size : 24) : 0;
    // snprintf returns the length it wanted to write, which can exceed the room left. The test on
    // used stops the loop then, before size - used could wrap around.
    for (s32 i = 0; i < shown && used >= 0 && u32(used) < size; i++)
    {
        const zFire::handle& h = e.flames[i];
        const f32 heat = h.valid() ? h->heat * 100.0f : 0.0f;
        // Rounds to the nearest percent within 0 to 100, with NaN going to 0. A heat of 0.374
        // becomes 37.4, then 37.9 after the half is added, and prints as 037.
        const s32 v = !(heat > 0.0f) ? 0 : (heat >= 100.0f ? 100 : s32(heat + 0.5f));
        used += std::snprintf(out + used, size - u32(used), "%03d ", v);
    }
}

const zFlameEmitter* Hilighted()
{
    return sHilighted;
}

// Null brings back the scene's own lookup.
void SetFindObject(xBase* (*find)(u32 id))
{
    sFindObject = find;
}
} // namespace zFlameEmitter_internal

// ---- loading --------------------------------------------------------------------

void zFlameEmitter::RegisterSchemas()
{
    // load() expects the links straight after the fixed fields of asset_type, so a change to those
    // fields has to be carried into this layout.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(16), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void zFlameEmitter::load(void* record, xDynAsset* asset, u32 size)
{
    // The object is constructed in the memory the caller provides; nothing is allocated for it
    // here.
    zFlameEmitter* obj = new (record) zFlameEmitter();
    load(*obj, *asset, size);
}

void zFlameEmitter::load(xBase& object, xDynAsset& asset, unsigned long size)
{
    zFlameEmitter& e = static_cast<zFlameEmitter&>(object);
    const bool whole = xDynAssetCheck<asset_type>(&asset, u32(size));
    *static_cast<xBase*>(&e) = xBase{};
    // The header is read only if the record is long enough to hold one. Otherwise the base keeps
    // the cleared values from the line above.
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(&e, &asset.base);
    }
    e.baseType = eBaseTypeFlameEmitter;
    e.eventFunc = cb_dispatch;
    e.flames = nullptr;
    e.flames_size = 0;
    e.flames_allocated = -1;
    e.flags = 0;
    e.props = zFire::property_set{};
    e.sound_group = NO_GROUP;
    e.sound_playing = XSNDMGR_INVALID_SND_HANDLE;
    e.oscil = 0.0f;
    e.driverOffset = xVec3{0.0f, 0.0f, 0.0f};
    e.debug = nullptr;
    if (!whole)
    {
        // Too short for its record or its links: an emitter that burns
        // nothing and passes no events on.
        e.asset = nullptr;
        e.linkCount = 0;
        e.link = nullptr;
        return;
    }
    // The asset is used where it lies rather than copied, so its memory must outlive the emitter.
    // The links follow it directly, hence asset + 1.
    e.asset = reinterpret_cast<const asset_type*>(&asset);
    e.link = e.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(e.asset + 1) : nullptr;
    BuildFrame(e);
    BuildProps(e);
    e.sound_group = e.asset->soundID != 0 ? xSndMgrGetSoundGroup(e.asset->soundID) : NO_GROUP;
#ifdef X_DEBUG
    e.debug = static_cast<char*>(xDebugTweak_StaticAlloc(zFlameEmitter_internal::DEBUG_TEXT_SIZE));
    if (e.debug != nullptr)
    {
        e.debug[0] = '\0';
    }
    AddEmitterTweaks(e);
#endif
}

// ---- scene-wide -----------------------------------------------------------------

void zFlameEmitter::scene_enter()
{
    sHilighted = nullptr;
#ifdef X_DEBUG
    // The range of 0 to 1 keeps the jitter in create_flames() within half a cell.
    xDebugAddTweak("Widgets|Flame Emitter|\x01Globals|rand_offset", &zFlameEmitter_internal::globals.rand_offset, 0.0f,
                   1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Widgets|Flame Emitter|\x01Globals|oscil_rate", &zFlameEmitter_internal::globals.oscil_rate, 0.01f,
                   1000.0f, nullptr, nullptr, 0);
#endif
}

void zFlameEmitter::scene_exit()
{
    // Needs the scene's emitter list to be still in place, since ForAll() reaches the emitters
    // through it.
    ForAll([](zFlameEmitter& e) { e.destroy(); });
#ifdef X_DEBUG
    xDebugRemoveTweak("Widgets|Flame Emitter");
#endif
    sHilighted = nullptr;
}

void zFlameEmitter::setup_all()
{
    ForAll([](zFlameEmitter& e) { e.setup(); });
}

void zFlameEmitter::update_all(f32 dt)
{
    ForAll([dt](zFlameEmitter& e) { e.update(dt); });
}

void zFlameEmitter::render_all()
{
    ForAll([](zFlameEmitter& e) { e.render(); });
}

// Makes the emitters forget their flames without destroying them one by one, and leaves them unlit
// until something shows them again.
void zFlameEmitter::fire_reset()
{
    ForAll([](zFlameEmitter& e) { e.dump_flames(); });
}

void zFlameEmitter::grow_world_box(xBox& box, bool& any)
{
    ForAll([&](zFlameEmitter& e) {
        xBox b{};
        e.get_bounding_box(b);
        // The first box replaces whatever the caller passed in; after that the box only grows. A
        // caller that already has a box passes any = true to have it included.
        if (!any)
        {
            box = b;
            any = true;
            return;
        }
        box.lower.x = b.lower.x < box.lower.x ? b.lower.x : box.lower.x;
        box.lower.y = b.lower.y < box.lower.y ? b.lower.y : box.lower.y;
        box.lower.z = b.lower.z < box.lower.z ? b.lower.z : box.lower.z;
        box.upper.x = b.upper.x > box.upper.x ? b.upper.x : box.upper.x;
        box.upper.y = b.upper.y > box.upper.y ? b.upper.y : box.upper.y;
        box.upper.z = b.upper.z > box.upper.z ? b.upper.z : box.upper.z;
    });
}

// ---- one emitter ----------------------------------------------------------------

void zFlameEmitter::setup()
{
    // Drops the array without destroying flames, so it must not be called on a lit emitter.
    flames = nullptr;
    flames_size = 0;
    flames_allocated = -1;
    reset();
}

void zFlameEmitter::reset()
{
    if (asset == nullptr)
    {
        return;
    }
    if (asset->flags & asset_type::FLAG_VISIBLE)
    {
        show();
    }
    else
    {
        hide();
    }
}

void zFlameEmitter::show()
{
    if (!shown())
    {
        create_flames(0);
        // Set after create_flames(), which starts the sound only while the emitter doesn't yet
        // count as shown.
        flags |= FLAG_SHOWN;
    }
}

// Same as show(), except that the flames are created with the blast flag. On an emitter already
// shown it does nothing, so there is no second blast.
void zFlameEmitter::spawn()
{
    if (!shown())
    {
        create_flames(FIRE_SPAWN_BLAST);
        flags |= FLAG_SHOWN;
    }
}

void zFlameEmitter::hide()
{
    if (shown())
    {
        destroy_flames();
        flags &= ~FLAG_SHOWN;
    }
}

// The argument is ignored; the emitter is hidden at once.
void zFlameEmitter::kill(f32)
{
    hide();
}

void zFlameEmitter::destroy()
{
    // Has to come before the array is dropped, because destroying the flames reads their handles
    // from it.
    hide();
    flames = nullptr; // scene memory: goes with the scene
    flames_allocated = -1;
    flames_size = 0;
}

void zFlameEmitter::rebuild()
{
    if (asset == nullptr)
    {
        return;
    }
    BuildFrame(*this);
    BuildProps(*this);
}

// Lays one row of square cells along the longer horizontal side of the box, with the shorter side,
// held to 1 to 5 units, as the cell size. For scale.x = 2 and scale.z = 7 the cell is 2, giving
// one column and three rows at -2, 0 and 2 along the at axis, each flame with radius 1. The caller
// passes extra spawn flags: 0 from show(), FIRE_SPAWN_BLAST from spawn().
void zFlameEmitter::create_flames(s32 extra)
{
    if (!zFire::enabled() || asset == nullptr)
    {
        return;
    }
    xASSERTMSG(flames_size == 0, "flames_size == 0");
    const asset_type& a = *asset;
    f32 cell;
    s32 columns, rows;
    if (a.scale.x < a.scale.z)
    {
        cell = Clamp(a.scale.x, 1.0f, 5.0f);
        columns = 1;
        rows = CellCount(a.scale.z, cell);
    }
    else
    {
        cell = Clamp(a.scale.z, 1.0f, 5.0f);
        rows = 1;
        columns = CellCount(a.scale.x, cell);
    }
    s32 wanted = columns * rows;
    wanted = wanted > s32(zFire::MAX_FLAMES) ? s32(zFire::MAX_FLAMES) : wanted;
    // The array outlives hiding and is used again while it is large enough. An allocated count of
    // -1 marks that there is none.
    if (flames == nullptr || flames_allocated < wanted)
    {
        // Scene memory: a larger array only after a tweak grew the box.
        flames =
            static_cast<zFire::handle*>(xMemAlloc(gActiveHeap, u32(wanted) * u32(sizeof(zFire::handle)), 0,
                                                  eMemMgrTag_Flame, 0, "zFlameEmitter.cpp", "create_flames", __LINE__));
        flames_allocated = flames != nullptr ? wanted : -1;
        if (flames == nullptr)
        {
            return;
        }
    }
    zFire::spawn_data d{};
    d.flags = u32(extra) | FIRE_KEEP_ALIVE | FIRE_ENDLESS_FUEL | FIRE_NO_WARP | FIRE_GROUND_ALL_STATICS;
    d.flags |= (a.flags & asset_type::FLAG_GROUND) ? u32(FIRE_SNAP_GROUND) : 0u;
    // The sense is turned round here: the asset says which cards to draw, the spawn flags which to
    // leave out.
    d.flags |= (a.flags & asset_type::FLAG_DRAW_GROUND) ? 0u : u32(FIRE_NO_GROUND_CARD);
    d.flags |= (a.flags & asset_type::FLAG_DRAW_SHORT) ? 0u : u32(FIRE_NO_SHORT_CARD);
    d.up = mat.up;
    d.radius = cell * 0.5f;
    d.props = &props;
    // Cleared first, so that an emitter whose driver can't be found now doesn't go on following an
    // earlier one.
    props.driver = nullptr;
    if (a.driverID != 0)
    {
        xBase* b = FindObject(a.driverID);
        // The cast to xEnt isn't checked at run time, so the entity flag has to be tested before
        // it.
        xEnt* ent = (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY)) ? static_cast<xEnt*>(b) : nullptr;
        if (ent != nullptr && ent->frame != nullptr)
        {
            props.driver = ent;
            d.flags |= FIRE_DRIVEN;
            // Keeps the box's centre in the driver's space. update() turns it back into a world
            // position as the driver moves.
            xMat4x3ToLocal(&driverOffset, &ent->frame->mat, &mat.pos);
        }
        else
        {
            xprintf("Could not find drivenBy object for flame emitter.\n");
        }
    }
    // The largest shift either way: a cell of 2 with rand_offset 0.5 moves a flame by up to 0.5
    // along each axis.
    const f32 jitter = cell * zFlameEmitter_internal::globals.rand_offset * 0.5f;
    // Starts from the asset's loc, at the base of the box, rather than from mat.pos, which is half
    // the height further up.
    xVec3 start = a.loc;
    start.AddScale(mat.right, -cell * f32(columns - 1) * 0.5f);
    start.AddScale(mat.at, -cell * f32(rows - 1) * 0.5f);
    s32 stored = 0;
    for (s32 c = 0; c < columns && stored < flames_allocated; c++)
    {
        for (s32 r = 0; r < rows && stored < flames_allocated; r++)
        {
            d.loc = start;
            d.loc.AddScale(mat.right, cell * f32(c) + (zFire_internal::RandUnit() * 2.0f - 1.0f) * jitter);
            d.loc.AddScale(mat.at, cell * f32(r) + (zFire_internal::RandUnit() * 2.0f - 1.0f) * jitter);
            const zFire::handle h = zFire::emit(d);
            if (h.valid())
            {
                // Only valid handles are stored, without gaps, so flames_size can be less than the
                // number of cells.
                flames[stored++] = h;
            }
        }
    }
    flames_size = stored;
    if (!shown() && sound_group != NO_GROUP && sound_playing == XSNDMGR_INVALID_SND_HANDLE)
    {
        sound_playing = xSndMgrPlay(sound_group, 0, &mat.pos);
    }
}

void zFlameEmitter::destroy_flames()
{
    if (!zFire::enabled())
    {
        return;
    }
    for (s32 i = 0; i < flames_size; i++)
    {
        zFire::destroy(flames[i]);
    }
    flames_size = 0;
    StopSound(*this);
}

// Unlike hide(), leaves the flames themselves alone and only forgets the handles. The array stays
// for the next show.
void zFlameEmitter::dump_flames()
{
    if (shown())
    {
        flames_size = 0;
        StopSound(*this);
        flags &= ~FLAG_SHOWN;
    }
}

void zFlameEmitter::update(f32 dt)
{
    constexpr f32 two_pi = 6.2831853f;
    // The rate is in turns per second: at 2 and a dt of 0.25 the phase advances by half a turn.
    // fmod keeps the sign of its input, so a negative result is brought back into the range.
    oscil += two_pi * zFlameEmitter_internal::globals.oscil_rate * dt;
    oscil = std::fmod(oscil, two_pi);
    oscil = oscil < 0.0f ? oscil + two_pi : oscil;
    if (props.driver != nullptr && props.driver->frame != nullptr)
    {
        // Only the position follows the driver; the box keeps the orientation its asset gave it.
        // The bound's centre is derived from the position, so it must be refreshed after it.
        xMat4x3ToWorld(&mat.pos, &props.driver->frame->mat, &driverOffset);
        UpdateBound(*this);
    }
#ifdef X_DEBUG
    if (debug != nullptr)
    {
        zFlameEmitter_internal::HeatText(*this, debug, zFlameEmitter_internal::DEBUG_TEXT_SIZE);
    }
#endif
}

void zFlameEmitter::render()
{
#ifdef X_DEBUG
    if (this != sHilighted || asset == nullptr)
    {
        return;
    }
    xBound box{};
    box.type = k_XBOUNDTYPE_OBB;
    box.mat = &mat;
    box.box.box.upper = xVec3{0.5f * asset->scale.x, 0.5f * asset->scale.y, 0.5f * asset->scale.z};
    box.box.box.lower = xVec3{-0.5f * asset->scale.x, -0.5f * asset->scale.y, -0.5f * asset->scale.z};
    box.box.center = mat.pos;
    // Orange is the emitter's full box, blue the part that does damage.
    xDrawSetColor(xColor_tag{255, 150, 0, 100});
    xBoundDraw(&box);
    xDrawSetColor(xColor_tag{0, 150, 255, 100});
    xBoundDraw(&props.damageBound);
#endif
}

// Gives the world-aligned box around the whole emitter box, not just its damage part. A box of 2
// by 1 by 6 turned a quarter about the vertical has half extents of 3, 0.5 and 1. Without an asset
// the result is a single point at mat.pos.
void zFlameEmitter::get_bounding_box(xBox& out) const
{
    if (asset == nullptr)
    {
        out = xBox{mat.pos, mat.pos};
        return;
    }
    const xVec3 h{0.5f * asset->scale.x, 0.5f * asset->scale.y, 0.5f * asset->scale.z};
    // Half extent along each world axis of the turned box.
    const xVec3 e{std::fabs(mat.right.x) * h.x + std::fabs(mat.up.x) * h.y + std::fabs(mat.at.x) * h.z,
                  std::fabs(mat.right.y) * h.x + std::fabs(mat.up.y) * h.y + std::fabs(mat.at.y) * h.z,
                  std::fabs(mat.right.z) * h.x + std::fabs(mat.up.z) * h.y + std::fabs(mat.at.z) * h.z};
    out.upper = xVec3{mat.pos.x + e.x, mat.pos.y + e.y, mat.pos.z + e.z};
    out.lower = xVec3{mat.pos.x - e.x, mat.pos.y - e.y, mat.pos.z - e.z};
}

s32 zFlameEmitter::cb_dispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != 0, "to != 0");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeFlameEmitter, "e.baseType == eBaseTypeFlameEmitter");
    // Repeats the assertion's test, so a wrong target is still turned away in builds where
    // assertions do nothing.
    if (to->baseType != eBaseTypeFlameEmitter)
    {
        return 1;
    }
    zFlameEmitter& e = *static_cast<zFlameEmitter*>(to);
    switch (event)
    {
    case eEventEnable:
        xBaseEnable(&e);
        break;
    case eEventDisable:
        xBaseDisable(&e);
        break;
    case eEventVisible:
    case eEventFastVisible:
        e.show();
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        e.hide();
        break;
    case eEventDebugReset:
        // The frame and properties are rebuilt before relighting, because the new flames are
        // placed from them. Clearing the flag lets show(), called through reset(), create flames
        // again.
        e.rebuild();
        e.destroy_flames();
        e.flags &= ~FLAG_SHOWN;
        e.reset();
        break;
    case eEventReset:
        // An emitter that is lit and should be visible keeps its present flames, since show() then
        // does nothing.
        e.reset();
        break;
    case eEventOn:
        e.spawn();
        break;
    case eEventOff:
        e.kill();
        break;
    default:
        break;
    }
    return 1;
}
