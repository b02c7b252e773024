// The fire simulation: the flame pool, spawning and its refusals, heat and
// neighbour links, burning out, patches, queries and knockback.

#include "zFire.h"
#include "zFireLocal.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xScreenWarp.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "xSweptSphereScene.h"
#include "xTransient.h"
#include "zBase.h"
#include "zCheats.h"
#include "zExplosion.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>
#include <cstring>

// The name in each card info is also the name of its texture: scene_enter hashes it to find the
// asset. The short card supplies the floor texture, and without that asset fire stays disabled for
// the scene. The tall card supplies the face texture.
const zFire::card_info zFire::short_card_info = {1, "FireShort_4volume", 0, 8, 4, 0.0078125f, -0.001953125f};
const zFire::card_info zFire::tall_card_info = {1, "FireLong4Volume", 0, 8, 4, 0.0009765625f, 0.0f};
zFire::tweak_values zFire::tweaks;

namespace zFire_internal
{
state st;

namespace
{
// Must not be 0, since the shifts and xors of Rand32 would then give 0 for good. scene_enter goes
// back to this seed, so each scene starts with the same sequence.
constexpr u32 RAND_SEED = 0x2F6E2B1u;
u32 sRand = RAND_SEED;
} // namespace

u32 Rand32()
{
    // xorshift32: never 0 from a seed that is not 0.
    sRand ^= sRand << 13;
    sRand ^= sRand >> 17;
    sRand ^= sRand << 5;
    return sRand;
}

f32 RandUnit()
{
    // Dropping 8 bits leaves 24, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so 1.0 itself is not returned.
    return f32(Rand32() >> 8) * (1.0f / 16777216.0f);
}
} // namespace zFire_internal

namespace
{
using namespace zFire_internal;
using zFire::tweaks;

constexpr u32 SPAWN_BLAST_ID = 0x9231F7EF;
// Size of the work arrays in RefreshNearby and the limit of its search. Where more flames are in
// reach, the nearest are chosen among the first 16 found, not among all of them.
constexpr u32 MAX_CANDIDATES = 16;

// ---- the engine's answers -------------------------------------------------------

// Textures only: an asset of another kind under a card's name is no card.
void* EngineFindAsset(u32 id)
{
    return xSTFindAssetOfType(id, xFourCC("RWTX"));
}

// Decides which entities a flame may settle on. Only visible statics and platforms qualify; unless
// allStatics is set, destructible ones and those with the 0x10 flag are passed over as well.
bool GroundCandidate(const xEnt& ent, bool allStatics)
{
    if (ent.baseType != eBaseTypeStatic && ent.baseType != eBaseTypePlatform)
    {
        return false;
    }
    if (!xEntIsVisible(&ent))
    {
        return false;
    }
    if (allStatics)
    {
        return true;
    }
    return zDestructibleGetFromEntity(&ent) == nullptr && (ent.moreFlags & 0x10) == 0;
}

// Sweeps a sphere straight down through the environment and then through both collision grids.
// `contact` and `normal` are written only on a hit, so the caller must look at the result first.
bool EngineGround(const xVec3& start, f32 radius, f32 dist, bool allStatics, xVec3& contact, xVec3& normal)
{
    zScene* sc = globals.sceneCur;
    if (sc == nullptr)
    {
        return false;
    }
    xSweptSphere sws;
    const xVec3 down{0.0f, -1.0f, 0.0f};
    xSweptSpherePrepare(sws, start, down, dist, radius, 0);
    if (sc->env != nullptr)
    {
        xSweptSphereToEnv(&sws, sc->env);
    }
    xRay3 ray{};
    ray.origin = start;
    ray.dir = down;
    ray.min_t = 0.0f;
    ray.max_t = dist;
    // The grids are searched with the box around the whole sweep, so that entities anywhere along
    // the path are offered to `visit`, not just those near the start.
    xBound area{};
    area.type = k_XBOUNDTYPE_BOX;
    area.box.box = sws.box;
    area.box.center.assign((sws.box.upper.x + sws.box.lower.x) * 0.5f, (sws.box.upper.y + sws.box.lower.y) * 0.5f,
                           (sws.box.upper.z + sws.box.lower.z) * 0.5f);
    xBoundUpdate(&area);
    auto visit = [&](xEnt& ent) {
        if (GroundCandidate(ent, allStatics))
        {
            xSweptSphereToEnt(&sws, &ent, &ray);
        }
        // Returning true keeps the search going; a hit must not end it, because a later entity may
        // lie closer.
        return true;
    };
    xGridCheckBound(colls_grid, area, area.qcd, visit);
    xGridCheckBound(colls_oso_grid, area, area.qcd, visit);
    // The current distance has not dropped below the full length, so nothing was hit.
    if (sws.curdist >= sws.dist)
    {
        return false;
    }
    xSweptSphereGetResults(sws);
    contact = sws.worldContact;
    normal = sws.worldNormal;
    return true;
}

void EngineBlast(const xVec3& at)
{
    // setup stores the result of find_type here, and a negative value means the explosion type
    // does not exist; the blast is then left out.
    if (st.spawn_explosion_type >= 0)
    {
        zExplosion::emit(st.spawn_explosion_type, at);
    }
}

xBase* EngineFindObject(u32 id)
{
    return id != 0 ? zSceneFindObject(id) : nullptr;
}

const Hooks kEngineHooks = {EngineFindAsset, EngineGround, EngineBlast, EngineFindObject};
// Asset lookup, ground search and blasts go through this pointer, so SetHooks can replace the
// engine's answers without a change to the simulation.
const Hooks* hooks = &kEngineHooks;

// ---- small helpers --------------------------------------------------------------

f32 Rand01()
{
    return RandUnit();
}

f32 RandRange(f32 lo, f32 hi)
{
    return lo + (hi - lo) * RandUnit();
}

// The tree is shared with other kinds of transient objects, which is why Find and destroy test the
// entry type before they cast its value.
xSpacePartitionTree2D& Tree()
{
    return xTransient::space_tree;
}

// The radius and flame_tall_height cancel out, so the height scale comes to 2 x height x
// effects_heat: height 3 at effects_heat 0.5 gives 3. The division needs a radius above zero,
// which emit ensures. heat_magnify is written into the caller's property set, so that set must be
// writable and outlive the flame.
void ApplyHeatScale(zFlame& f)
{
    zFire::property_set& p = *f.props;
    f.scale.x = f.radius * 2.0f * tweaks.flame_tall_width;
    p.heat_magnify = p.height / (f.radius * tweaks.flame_tall_height);
    f.scale.y = p.heat_magnify * 2.0f * tweaks.flame_tall_height * f.radius * f.effects_heat;
}

void Blast(const xVec3& at)
{
    hooks->blast(at);
}

// ---- neighbour links ------------------------------------------------------------

void UnlinkNearby(zFlame& f)
{
    // Links are kept in pairs: if f lists n, then n lists f. Each neighbour therefore has to drop
    // f before f's slot is reused, or its heat would go to whatever flame comes next. The
    // neighbour's last link fills the hole, so the order of links is not kept.
    for (u8 i = 0; i < f.nearby_size; i++)
    {
        zFlame* n = f.nearby[i];
        xASSERTMSG(n != nullptr, "*n != 0");
        if (n == nullptr)
        {
            continue;
        }
        zFlame& nf = *n;
        xASSERTMSG(nf.nearby_size > 0, "nf.nearby_size > 0");
        zFlame** m = nf.nearby;
        while (m - nf.nearby < nf.nearby_size && *m != &f)
        {
            m++;
        }
        xASSERTMSG((m - nf.nearby) < nf.nearby_size, "(m - nf.nearby) < nf.nearby_size");
        if (m - nf.nearby < nf.nearby_size)
        {
            *m = nf.nearby[nf.nearby_size - 1];
            nf.nearby_size--;
        }
    }
    f.nearby_size = 0;
}

// `f` now sits where `old` was: its neighbours' links follow it.
void RelinkNearby(zFlame& f, const zFlame* old)
{
    for (u8 i = 0; i < f.nearby_size; i++)
    {
        zFlame& bro = *f.nearby[i];
        xASSERTMSG(bro.nearby_size > 0, "bro.nearby_size > 0");
        zFlame** m = bro.nearby;
        while (m - bro.nearby < bro.nearby_size && *m != old)
        {
            m++;
        }
        xASSERTMSG((m - bro.nearby) < bro.nearby_size, "(m - bro.nearby) < bro.nearby_size");
        if (m - bro.nearby < bro.nearby_size)
        {
            *m = &f;
        }
    }
}

void Link(zFlame& a, zFlame& b)
{
    xASSERTMSG(a.nearby_size < zFlame::MAX_NEARBY, "nearby_size < MAX_NEARBY");
    xASSERTMSG(b.nearby_size < zFlame::MAX_NEARBY, "nearby_size < MAX_NEARBY");
    // Both lists need room before either is touched, since a link held on one side only would
    // break the asserts in UnlinkNearby and RelinkNearby.
    if (a.nearby_size >= zFlame::MAX_NEARBY || b.nearby_size >= zFlame::MAX_NEARBY)
    {
        return;
    }
    a.nearby[a.nearby_size++] = &b;
    b.nearby[b.nearby_size++] = &a;
}

// Builds the links anew from the flames within heat_spread_radius times f's radius. If all
// candidates fit they are taken as found; otherwise those with full lists are dropped and the
// nearest of the rest are kept.
void RefreshNearby(zFlame& f)
{
    UnlinkNearby(f);
    zFlame* found[MAX_CANDIDATES];
    u32 n = zFire::find_in_sphere(found, MAX_CANDIDATES, f.base(), f.radius * tweaks.heat_spread_radius);
    u32 kept = 0;
    for (u32 i = 0; i < n; i++)
    {
        // emit calls this before f is in the tree, so the search cannot return f then; the test
        // matters for a flame that has already been inserted.
        if (found[i] != &f)
        {
            found[kept++] = found[i];
        }
    }
    n = kept;
    if (n > zFlame::MAX_NEARBY)
    {
        f32 dist[MAX_CANDIDATES];
        kept = 0;
        for (u32 i = 0; i < n; i++)
        {
            if (found[i]->nearby_size < zFlame::MAX_NEARBY)
            {
                // Measured to the edge of the other flame, not to its centre: a flame 3.0 away
                // with radius 1.0 counts as 2.0 and comes before one 2.5 away with radius 0.2,
                // which counts as 2.3.
                dist[kept] = found[i]->base().Distance(f.base()) - found[i]->radius;
                found[kept++] = found[i];
            }
        }
        n = kept;
        if (n >= zFlame::MAX_NEARBY)
        {
            // Insertion sort, nearest first, moving both arrays in step so that dist[i] still
            // belongs to found[i]. Cutting n afterwards drops the farthest.
            for (u32 i = 1; i < n; i++)
            {
                const f32 d = dist[i];
                zFlame* c = found[i];
                u32 j = i;
                while (j > 0 && dist[j - 1] > d)
                {
                    dist[j] = dist[j - 1];
                    found[j] = found[j - 1];
                    j--;
                }
                dist[j] = d;
                found[j] = c;
            }
            n = zFlame::MAX_NEARBY;
        }
    }
    for (u32 i = 0; i < n && f.nearby_size < zFlame::MAX_NEARBY; i++)
    {
        // Still needed here, because full flames are filtered out above only when there were too
        // many candidates.
        if (found[i]->nearby_size < zFlame::MAX_NEARBY)
        {
            Link(f, *found[i]);
        }
    }
}

// ---- creation and removal -------------------------------------------------------

void CreateFlame(zFlame& f, const zFire::spawn_data& d)
{
    // Clears whatever the slot held before, including old links and handles. Fields that must not
    // be zero are set below.
    std::memset(static_cast<void*>(&f), 0, sizeof(f));
    f.mat.right = xVec3{1.0f, 0.0f, 0.0f};
    f.mat.at = xVec3{0.0f, 0.0f, 1.0f};
    f.mat.up = d.up;
    f.mat.pos = d.loc;
    f.flags = d.flags;
    f.radius = d.radius;
    f.fuel = d.fuel;
    f.heat = d.heat;
    f.heat_absorb = d.heat_absorb;
    f.effects_heat = d.heat;
    f.alpha = 1.0f;
    f.heat_nearby = 0.0f;
    f.props = d.props;
    xASSERTMSG(d.radius >= 0.0f, "radius >= 0.0f");
    // One random word serves several fields from separate bits: bits 1 and 2 choose the flips,
    // bits 4 to 15 the wisp fraction and bits 16 to 31 the smoke fraction. Flames lit together
    // thus start with different fractions.
    const u32 r = Rand32();
    f.face_flip = (r & 0x2) ? -1 : 1;
    f.floor_flip = (r & 0x4) ? -1 : 1;
    f.smoke_emitted = f32(r & 0xFFFF0000u) * (1.0f / 4294967296.0f);
    if (tweaks.wisp_texture != 0)
    {
        f.wisps_emitted = f32(r & 0xFFF0u) / 65520.0f;
    }
    f.warp = nullptr;
    // The warp is created without an end of its own, so the flame owns it: UpdateEffects moves it
    // along and DestroyFlame must remove it. It is centred one radius above the base.
    if (!(d.flags & FIRE_NO_WARP))
    {
        const xVec3 at{d.loc.x, d.loc.y + d.radius, d.loc.z};
        f.warp =
            xScreenWarp::emit(at, 2.0f * d.radius, 1.0f, xScreenWarp::TYPE_HEAT_SHIMMER,
                              f.effects_heat * tweaks.warp_intensity, tweaks.warp_freq, xScreenWarp::FLAG_INFINITE);
    }
    if (d.flags & FIRE_DRIVEN)
    {
        xASSERTMSG(d.props, "info.props");
        xASSERTMSG(d.props && d.props->driver, "info.props->driver");
        xASSERTMSG(d.props && d.props->driver && d.props->driver->frame, "info.props->driver->frame");
        if (d.props && d.props->driver && d.props->driver->frame)
        {
            // Stores the position in the driver's own space, from which UpdateFlame works out the
            // world position each frame. Without a usable driver the flag is cleared below and the
            // flame stays where it was lit.
            xMat4x3ToLocal(&f.driverOffset, &d.props->driver->frame->mat, &d.loc);
        }
        else
        {
            f.flags &= ~u32(FIRE_DRIVEN);
        }
    }
    f.nearby_size = 0;
    // Must come after radius, props and effects_heat have been set, since the scale is computed
    // from all three.
    ApplyHeatScale(f);
    f.face_frame = u8(Rand32() & 31);
    f.floor_frame = u8(Rand32() & 31);
    // Set explicitly because DestroyFlame stops any sound whose handle differs from this value.
    f.sound = XSNDMGR_INVALID_SND_HANDLE;
}

// Releases what the flame holds outside its slot: sound, warp and the links of its neighbours. The
// tree entry and the flame count are left to the caller, so emit can also use it to undo a flame
// that was not yet counted.
void DestroyFlame(zFlame& f)
{
    if (f.sound != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrStop(f.sound);
        f.sound = XSNDMGR_INVALID_SND_HANDLE;
    }
    if (f.warp != nullptr)
    {
        xScreenWarp::remove(f.warp);
        f.warp = nullptr;
    }
    UnlinkNearby(f);
}

// The last live flame fills the freed slot.
void FreeSlot(u32 index)
{
    // With 5 flames and index 1 freed, flame 4 is copied to slot 1 and 4 flames remain. Neighbours
    // and the tree entry must then point to the new address. A zFlame pointer may therefore refer
    // to another flame after a removal, while a handle goes through the tree entry and still finds
    // its own.
    const u32 last = st.flames_used - 1;
    if (index != last)
    {
        zFlame& to = st.flames[index];
        const zFlame& from = st.flames[last];
        to = from;
        RelinkNearby(to, &from);
        if (to.h.valid())
        {
            to.h.entry->value = &to;
        }
    }
    st.flames_used--;
}

// The order matters: the tree entry goes first so that no search returns the flame, then its links
// and effects are released, and only then may FreeSlot overwrite the slot.
void RemoveAt(u32 index)
{
    zFlame& f = st.flames[index];
    if (f.h.valid())
    {
        Tree().erase(f.h.entry);
        f.h.invalidate();
    }
    DestroyFlame(f);
    FreeSlot(index);
}

// ---- per-frame ------------------------------------------------------------------

void UpdateFlame(zFlame& f, f32 dt, f32 decay)
{
    // Heat collected from the neighbours by update before this call. It is taken and cleared here,
    // so each frame's share counts once.
    f32 incoming = f.heat_nearby;
    f.heat_nearby = 0.0f;
    if (!(f.flags & FIRE_ENDLESS_FUEL))
    {
        f.fuel -= dt;
        // Fuel is counted in seconds. Running out does not remove the flame but starts its
        // burn-out, during which heat falls until ready_to_die lets update remove it.
        if (f.fuel <= 0.0f)
        {
            f.fuel = 0.0f;
            f.flags |= FIRE_BURNING_OUT;
        }
    }
    if (f.flags & FIRE_BURNING_OUT)
    {
        f.heat -= dt * tweaks.heat_rate_death;
        f.heat = f.heat < 0.0f ? 0.0f : f.heat;
        // A flame that is burning out only cools: it no longer follows its driver, does not grow,
        // and the neighbours' heat taken above is lost.
        return;
    }
    if (f.flags & FIRE_DRIVEN)
    {
        xASSERTMSG(f.props, "props");
        xASSERTMSG(f.props && f.props->driver, "props->driver");
        xASSERTMSG(f.props && f.props->driver && f.props->driver->frame, "props->driver->frame");
        if (f.props && f.props->driver && f.props->driver->frame)
        {
            xMat4x3ToWorld(&f.mat.pos, &f.props->driver->frame->mat, &f.driverOffset);
            if (f.h.valid())
            {
                // Searches go by the position stored in the tree, so a driven flame has to be
                // moved there too.
                Tree().move(f.h.entry, f.mat.pos.x, f.mat.pos.z, f.radius);
            }
        }
    }
    if (f.heat < tweaks.heat_growth_max)
    {
        f32 g = dt * tweaks.heat_rate_growth;
        // Growth of its own stops at heat_growth_max: heat 0.45 with a limit of 0.5 and a step of
        // 0.1 grows by 0.05. Heat beyond that limit can only come from neighbours or from the
        // starting value.
        if (f.heat + g > tweaks.heat_growth_max)
        {
            g = tweaks.heat_growth_max - f.heat;
        }
        incoming += g;
    }
    // Incoming heat first has to use up heat_absorb. With 0.5 to absorb, 0.2 leaves 0.3; a further
    // 0.4 then uses up the rest and raises heat by 0.1.
    if (incoming >= f.heat_absorb)
    {
        f.heat += incoming - f.heat_absorb;
        f.heat_absorb = 0.0f;
    }
    else
    {
        f.heat_absorb -= incoming;
    }
    if (f.heat > tweaks.heat_growth_max)
    {
        // Equals heat x decay minus a linear part: heat 0.9 with decay 0.9 and a linear loss of
        // 0.05 falls to 0.76. The next line stops the fall at heat_growth_max, so a flame does not
        // cool below what it reaches alone.
        f.heat += (decay - 1.0f) * f.heat - dt * tweaks.heat_rate_decay;
        f.heat = f.heat < tweaks.heat_growth_max ? tweaks.heat_growth_max : f.heat;
    }
    f.heat = f.heat > 1.0f ? 1.0f : f.heat;
}

void UpdateEffects(zFlame& f, f32 dt)
{
    // effects_heat follows heat at limited rates, so that the visible flame does not jump. A step
    // past the target lands on it exactly: from 0.5 towards 0.6 with a step of 0.2 gives 0.6.
    // ready_to_die depends on this, since effects_heat has to arrive at 0.
    const f32 target = f.heat;
    const f32 before = f.effects_heat;
    if (target < f.effects_heat)
    {
        const f32 step = tweaks.blend_rate_down * dt;
        f.effects_heat = f.effects_heat - step < target ? target : f.effects_heat - step;
    }
    else if (target > f.effects_heat)
    {
        const f32 step = tweaks.blend_rate_up * dt;
        f.effects_heat = f.effects_heat + step > target ? target : f.effects_heat + step;
    }
    const f32 dheat = f.effects_heat - before;
    if (f.warp != nullptr)
    {
        const xVec3 at{f.mat.pos.x, f.mat.pos.y + f.radius, f.mat.pos.z};
        xScreenWarp::modify(f.warp, at, 2.0f * f.radius, 1.0f, xScreenWarp::TYPE_HEAT_SHIMMER,
                            f.effects_heat * tweaks.warp_intensity, tweaks.warp_freq, xScreenWarp::FLAG_INFINITE);
    }
    const f32 a = tweaks.alpha;
    // Below shrink_heat the flame turns transparent in proportion: with alpha 0.8 and shrink_heat
    // 0.4, a heat of 0.2 gives 0.4. From 0.4 upwards the full 0.8 holds. A shrink_heat of 0
    // switches this off instead of dividing by it.
    const f32 scaled = tweaks.shrink_heat > 0.0f ? target * a / tweaks.shrink_heat : a;
    f.alpha = scaled < a ? scaled : a;
    if (tweaks.wisp_texture != 0)
    {
        f.emit_wisps(dheat, dt);
    }
    f.emit_smoke(dheat, dt);
}

// Flaming feet: the development switch and the cheat.
zFire::property_set feet_props{0.0f, 0.0f, 1.0f, 10.0f, nullptr, {}};
// Kept at file scope because flames store the pointer and go on using it after FeetSpawn has
// returned.
zFire::property_set cheat_props{0.0f, 0.0f, 1.0f, 10.0f, nullptr, {}};

void FeetSpawn(u32 flags, zFire::property_set& props)
{
    const zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    zFire::spawn_data d{};
    d.flags = flags;
    d.loc = player->frame->mat.pos;
    // Holds only if the flame is not snapped to the ground; with FIRE_SNAP_GROUND, emit replaces
    // it with the ground normal.
    d.up = xVec3{0.0f, 1.0f, 0.0f};
    d.radius = tweaks.flaming_feet_radius;
    d.fuel = tweaks.flaming_feet_fuel;
    d.props = &props;
    zFire::emit(d);
}

void FlamingFeet()
{
    if (tweaks.flaming_feet_active)
    {
        FeetSpawn(0x160u | (tweaks.flaming_feet_grounded ? u32(FIRE_SNAP_GROUND) : 0u), feet_props);
    }
    if (gCheats.flamingFeet)
    {
        FeetSpawn(0x161u, cheat_props);
    }
}

#ifdef X_DEBUG
void OnWispDir(const tweak_info&)
{
    // wisp_vel_ymin is the cosine of the spread angle and has to be recomputed whenever the angle
    // is edited: 60 degrees gives 0.5.
    tweaks.wisp_vel_ymin = std::cos(tweaks.wisp_vel_dir_vary);
}

void OnWispTexture(const tweak_info&)
{
    // The menu can change the value while fire is disabled; the texture is then not loaded.
    if (st.enabled)
    {
        LoadWispTexture();
    }
}

const tweak_callback kWispDirCB = tweak_callback::create(OnWispDir, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, tweak_rtod, tweak_dtor);
const tweak_callback kWispTextureCB = tweak_callback::create_change(OnWispTexture);

void AddTweaks()
{
    struct float_tweak
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    };
    const float_tweak floats[] = {
        {"FX|Fire|alpha", &tweaks.alpha, 0, 1},
        {"FX|Fire|flame_tall_width", &tweaks.flame_tall_width, 0, 100},
        {"FX|Fire|flame_tall_height", &tweaks.flame_tall_height, 0, 100},
        {"FX|Fire|rand_offset", &tweaks.rand_offset, 0, 1},
        {"FX|Fire|overlap_max", &tweaks.overlap_max, 0.1f, 10},
        {"FX|Fire|overlap_normal", &tweaks.overlap_normal, 0.1f, 10},
        {"FX|Fire|heat_spread_radius", &tweaks.heat_spread_radius, 0, 10},
        {"FX|Fire|shrink_heat", &tweaks.shrink_heat, 0, 1},
        {"FX|Fire|hot", &tweaks.hot, 0, 1},
        {"FX|Fire|card_frame_rate", &tweaks.card_frame_rate, 0, 10000},
        {"FX|Fire|heat_decay", &tweaks.heat_decay, 0, 1e9f},
        {"FX|Fire|heat_rate_death", &tweaks.heat_rate_death, 0, 10000},
        {"FX|Fire|heat_rate_growth", &tweaks.heat_rate_growth, 0, 10000},
        {"FX|Fire|heat_rate_decay", &tweaks.heat_rate_decay, 0, 10000},
        {"FX|Fire|heat_rate_spread", &tweaks.heat_rate_spread, 0, 10000},
        {"FX|Fire|heat_growth_max", &tweaks.heat_growth_max, 0, 10000},
        {"FX|Fire|blend_rate_down", &tweaks.blend_rate_down, 0, 10000},
        {"FX|Fire|blend_rate_up", &tweaks.blend_rate_up, 0, 10000},
        {"FX|Fire|ground_dist_max", &tweaks.ground_dist_max, 0, 10000},
        {"FX|Fire|ground_dist_bias", &tweaks.ground_dist_bias, 0, 1},
        {"FX|Fire|reblast_delay", &tweaks.reblast_delay, 0, 1e9f},
        {"FX|Fire|flaming_feet|radius", &tweaks.flaming_feet_radius, 0, 10},
        {"FX|Fire|flaming_feet|fuel", &tweaks.flaming_feet_fuel, 0, 1e9f},
        {"FX|Fire|flame_short_width", &tweaks.flame_short_width, 0, 100},
        {"FX|Fire|flame_short_height", &tweaks.flame_short_height, 0, 100},
        {"FX|Fire|clip_scale_radius", &tweaks.clip_scale_radius, 0.1f, 10},
        {"FX|Fire|brightness", &tweaks.brightness, 0, 255},
        {"FX|Fire|smoke|rate_scale_heat", &tweaks.smoke_rate_scale_heat, 0, 100000},
        {"FX|Fire|smoke|rate_scale_dheat", &tweaks.smoke_rate_scale_dheat, 0, 100000},
        {"FX|Fire|smoke|rate_max", &tweaks.smoke_rate_max, 0, 100000},
        {"FX|Fire|smoke|emit_width", &tweaks.smoke_emit_width, 0, 100000},
        {"FX|Fire|smoke|y_min", &tweaks.smoke_y_min, -100000, 100000},
        {"FX|Fire|smoke|y_max", &tweaks.smoke_y_max, -100000, 100000},
        {"FX|Fire|smoke|vel_min", &tweaks.smoke_vel_min, -100000, 100000},
        {"FX|Fire|smoke|vel_max", &tweaks.smoke_vel_max, -100000, 100000},
        {"FX|Fire|smoke|life_min", &tweaks.smoke_life_min, 0, 100000},
        {"FX|Fire|smoke|life_max", &tweaks.smoke_life_max, 0, 100000},
        {"FX|Fire|smoke|size_min", &tweaks.smoke_size_min, 0, 100000},
        {"FX|Fire|smoke|size_max", &tweaks.smoke_size_max, 0, 100000},
        {"FX|Fire|wisp|emit_rate", &tweaks.wisp_emit_rate, 0, 100},
        {"FX|Fire|wisp|emit_radius", &tweaks.wisp_emit_radius, 0, 100},
        {"FX|Fire|wisp|size_min", &tweaks.wisp_size_min, 0.01f, 100},
        {"FX|Fire|wisp|size_max", &tweaks.wisp_size_max, 0.01f, 100},
        {"FX|Fire|wisp|vel_min", &tweaks.wisp_vel_min, 0, 100000},
        {"FX|Fire|wisp|vel_max", &tweaks.wisp_vel_max, 0, 100000},
        {"FX|Fire|wisp|life_min", &tweaks.wisp_life_min, 0.01f, 100},
        {"FX|Fire|wisp|life_max", &tweaks.wisp_life_max, 0.01f, 100},
        {"FX|Fire|wisp|growth", &tweaks.wisp_growth, 0, 100},
        {"FX|Fire|warp|intensity", &tweaks.warp_intensity, 0, 100000},
        {"FX|Fire|warp|freq", &tweaks.warp_freq, -100000, 100000},
    };
    for (const float_tweak& t : floats)
    {
        xDebugAddTweak(t.name, t.v, t.lo, t.hi, nullptr, nullptr, 0);
    }
    // Shown in degrees, kept in radians.
    xDebugAddTweak("FX|Fire|wisp|rot_vel_min", &tweaks.wisp_rot_vel_min, -1e9f, 1e9f, &cb_tweak_convert_degrees,
                   nullptr, 0);
    xDebugAddTweak("FX|Fire|wisp|rot_vel_max", &tweaks.wisp_rot_vel_max, -1e9f, 1e9f, &cb_tweak_convert_degrees,
                   nullptr, 0);
    xDebugAddTweak("FX|Fire|wisp|vel_dir_vary", &tweaks.wisp_vel_dir_vary, 0.0f, 180.0f, &kWispDirCB, nullptr, 0);
    // Shown in degrees, kept as the cosine.
    xDebugAddTweak("FX|Fire|ground_max_tilt", &tweaks.ground_max_tilt, 0.0f, 89.0f, &cb_tweak_convert_cos, nullptr, 0);
    xDebugAddTweak("FX|Fire|wisp|texture", &tweaks.wisp_texture, 0u, 0xFFFFFFFFu, &kWispTextureCB, nullptr, 0);
    xDebugAddTweak("FX|Fire|flaming_feet|active", &tweaks.flaming_feet_active, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Fire|flaming_feet|grounded", &tweaks.flaming_feet_grounded, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Fire|debug|render_fire", &tweaks.render_fire, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Fire|debug|Flames Max", &st.flames_size, 0u, 0xFFFFFFFFu, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Fire|debug|Flames Used", &st.flames_used, 0u, 0xFFFFFFFFu, nullptr, nullptr, 0);
}
#endif
} // namespace

namespace zFire_internal
{
void SetHooks(const Hooks* h)
{
    // Null brings the engine's own answers back. Only the pointer is kept, so the table passed in
    // must live as long as it is in use.
    hooks = h != nullptr ? h : &kEngineHooks;
}

const Hooks& GetHooks()
{
    return *hooks;
}
} // namespace zFire_internal

// ---- scene hooks ----------------------------------------------------------------

void zFire::scene_enter()
{
    // Comes before the enabled test, so the sequence restarts even in a scene without fire.
    zFire_internal::sRand = zFire_internal::RAND_SEED;
    st.enabled = hooks->findAsset(xStrHash(short_card_info.format)) != nullptr;
    st.im_flames_size = 0;
    st.flames = nullptr;
    st.flames_used = 0;
    if (!st.enabled)
    {
        return;
    }
#ifdef X_DEBUG
    // Registered only in scenes with fire, which scene_exit mirrors by removing the entries only
    // if `enabled` is still set.
    AddTweaks();
#endif
    st.flames_size = MAX_FLAMES;
    st.flames_used = 0;
    // The pool is allocated once at full size, and emit refuses flames beyond flames_size. The
    // array itself does not grow or move, so pointers in links and tree entries stay usable until
    // a flame changes its slot.
    st.flames = static_cast<zFlame*>(xMemAlloc(gActiveHeap, MAX_FLAMES * u32(sizeof(zFlame)), 0, eMemMgrTag_Flame, 0,
                                               "zFire.cpp", "scene_enter", __LINE__));
    if (st.flames == nullptr)
    {
        st.enabled = false;
        return;
    }
    std::memset(static_cast<void*>(st.flames), 0, MAX_FLAMES * sizeof(zFlame));
    st.anim_frame_time = 0.0f;
    st.anim_frame = 0;
    st.face_texture = static_cast<RwTexture*>(hooks->findAsset(xStrHash(tall_card_info.format)));
    st.floor_texture = static_cast<RwTexture*>(hooks->findAsset(xStrHash(short_card_info.format)));
    xASSERTMSG((st.face_texture != 0) && (st.floor_texture != 0), "(face_texture != 0) && (floor_texture != 0)");
    st.last_brightness = -1.0f;
    st.last_background_glow = -1.0f;
    DrawSceneEnter();
}

// Has to run after scene_enter and once the explosion types exist, because the blast type is
// looked up by id here. If it is not found, EngineBlast skips the blasts.
void zFire::setup()
{
    if (!st.enabled)
    {
        return;
    }
    ResolveSmoke();
    st.spawn_explosion_type = zExplosion::find_type(SPAWN_BLAST_ID);
    xASSERTMSG(st.spawn_explosion_type != -1, "spawn_explosion_type != -1");
}

void zFire::reset()
{
    st.flames_used = 0;
    st.im_flames_size = 0;
}

void zFire::scene_exit()
{
#ifdef X_DEBUG
    // Must be tested before `enabled` is cleared below.
    if (st.enabled)
    {
        xDebugRemoveTweak("FX|Fire");
    }
#endif
    st.enabled = false;
    st.flames = nullptr;
    st.flames_used = 0;
    st.flames_size = 0;
    st.im_flames_size = 0;
    st.smoke_emitter = nullptr;
    st.face_texture = st.floor_texture = st.wisp_texture = nullptr;
}

// Runs one frame in a fixed order: new flames at the feet, the card animation, the heat passed
// between neighbours, then each flame's own update and removal.
void zFire::update(f32 dt)
{
    if (!st.enabled)
    {
        return;
    }
    FlamingFeet();
    st.anim_frame_time += tweaks.card_frame_rate * dt;
    st.frame_changed = false;
    // At most one card frame is advanced per call, and the excess is kept: 0.9 + 0.3 gives one
    // step and leaves 0.2. The mask wraps frame 31 round to 0.
    if (st.anim_frame_time >= 1.0f)
    {
        st.anim_frame = (st.anim_frame + 1) & 31;
        st.anim_frame_time -= 1.0f;
        st.frame_changed = true;
    }
    const f32 s = dt * tweaks.heat_rate_spread;
    // A separate pass, because UpdateFlame takes and clears heat_nearby; in a single loop, flames
    // early in the array would get part of their heat one frame late.
    for (u32 i = 0; i < st.flames_used; i++)
    {
        const zFlame& f = st.flames[i];
        if (f.nearby_size >= 1)
        {
            // Each flame gives out the same total however many neighbours it has: dt 0.1 at a rate
            // of 0.6 makes 0.06, or 0.02 for each of three. The giver loses nothing.
            const f32 share = s / f32(f.nearby_size);
            for (u8 k = 0; k < f.nearby_size; k++)
            {
                f.nearby[k]->heat_nearby += share;
            }
        }
    }
    // The exponential makes the cooling factor independent of frame length: two steps of 0.05 s
    // multiply to the same factor as one of 0.1 s.
    const f32 decay = std::exp(-tweaks.heat_decay * dt);
    for (u32 i = 0; i < st.flames_used;)
    {
        zFlame& f = st.flames[i];
        UpdateFlame(f, dt, decay);
        UpdateEffects(f, dt);
        if (st.frame_changed)
        {
            // The scale is renewed only together with the card frame, so the flame's height
            // changes in step with the animation.
            ApplyHeatScale(f);
        }
        if (f.ready_to_die())
        {
            RemoveAt(i); // the flame moved in is processed next
            continue;
        }
        i++;
    }
}

// ---- spawning -------------------------------------------------------------------

zFire::handle zFire::emit(const spawn_data& in, bool* created)
{
    // Set to false first, so that each refusal below leaves it right without further work.
    if (created != nullptr)
    {
        *created = false;
    }
    if (!st.enabled)
    {
        return handle{};
    }
    spawn_data d = in;
    xASSERTMSG(d.radius >= 0.0f, "radius >= 0.0f");
    xASSERTMSG(d.props, "info.props");
    // The heat scale divides by the radius: a spot without size cannot burn.
    if (!(d.radius > 0.0f) || d.props == nullptr)
    {
        return handle{};
    }
    const bool allow = (d.flags & FIRE_ALLOW_OVERLAP) != 0;
    // Find adds the other flame's radius to this, so with radius 1 and overlap_max 1.5 a flame of
    // radius 1 is in the way up to a distance of 2.5.
    const f32 reach = d.radius * tweaks.overlap_max;
    // The flat test ignores height, so it can run before the ground is searched and save that
    // sweep. The test in three dimensions further down needs the final position and has to wait.
    if ((d.flags & FIRE_OVERLAP_2D) && !allow)
    {
        zFlame* found[6];
        // One hit is enough to refuse the flame. When overlapping flames are to be refuelled
        // instead, up to six are collected.
        const u32 want = (d.flags & FIRE_REFUEL_OVERLAP) ? 6 : 1;
        const u32 n = find_in_circle(found, want, d.loc.x, d.loc.z, reach);
        if (n > 0)
        {
            if (d.flags & FIRE_REFUEL_OVERLAP)
            {
                for (u32 i = 0; i < n; i++)
                {
                    found[i]->refuel(d.fuel, s32(d.flags));
                }
            }
            return handle{};
        }
    }
    if (d.flags & FIRE_SNAP_GROUND)
    {
        // Starts one radius up, so that the underside of the sphere begins at the given point.
        const xVec3 start{d.loc.x, d.loc.y + d.radius, d.loc.z};
        xVec3 contact{}, normal{};
        if (!hooks->ground(start, d.radius, tweaks.ground_dist_max, (d.flags & FIRE_GROUND_ALL_STATICS) != 0, contact,
                           normal))
        {
            return handle{};
        }
        d.loc = contact;
        d.loc.y += tweaks.ground_dist_bias;
        d.up = normal;
        // ground_max_tilt is kept as a cosine, so a smaller y means steeper ground. The normal is
        // then tipped back to the limit with its heading and unit length kept: (0.96, 0.28, 0)
        // with a limit of 0.6 gives k = 0.8333 and (0.8, 0.6, 0).
        if (d.up.y < tweaks.ground_max_tilt)
        {
            const f32 y = tweaks.ground_max_tilt;
            const f32 h2 = d.up.x * d.up.x + d.up.z * d.up.z;
            if (h2 > 0.0f)
            {
                const f32 k = std::sqrt((1.0f - y * y) / h2);
                d.up = xVec3{d.up.x * k, y, d.up.z * k};
            }
            else
            {
                d.up = xVec3{0.0f, 1.0f, 0.0f};
            }
        }
        xASSERTMSG(std::fabs(d.up.length2() - 1.0f) <= 0.001f, "xeq(d.up.length2(), 1.0f, 0.001f)");
    }
    if (!(d.flags & FIRE_OVERLAP_2D) && !allow)
    {
        zFlame* found[6];
        const u32 want = (d.flags & FIRE_REFUEL_OVERLAP) ? 6 : 1;
        const u32 n = find_in_sphere(found, want, d.loc, reach);
        if (n > 0)
        {
            if (d.flags & FIRE_REFUEL_OVERLAP)
            {
                for (u32 i = 0; i < n; i++)
                {
                    found[i]->refuel(d.fuel, s32(d.flags));
                }
            }
            return handle{};
        }
    }
    if (Tree().grid == nullptr || Tree().full())
    {
        xprintf("Space partition tree is full - cannot add more flames.  Current flames: (%d/%d).\n",
                s32(st.flames_used), s32(st.flames_size));
        return handle{};
    }
    if (st.flames_used >= st.flames_size)
    {
        return handle{};
    }
    // The first unused slot is filled but not yet counted; flames_used rises only after the tree
    // has accepted the flame.
    zFlame& f = st.flames[st.flames_used];
    CreateFlame(f, d);
    RefreshNearby(f);
    f.h.entry = Tree().insert(&f, TRANSIENT_KIND_FLAME, f.mat.pos.x, f.mat.pos.z, f.radius);
    if (!f.h.valid())
    {
        // RefreshNearby has already linked neighbours to this slot, so they have to be released
        // before giving up.
        DestroyFlame(f);
        return handle{};
    }
    st.flames_used++;
    if (d.flags & FIRE_SPAWN_BLAST)
    {
        Blast(f.mat.pos);
    }
    if (created != nullptr)
    {
        *created = true;
    }
    // The handle is handed out only for flames that are kept alive or have endless fuel. For
    // others an empty handle does not mean failure; `created` tells whether a flame was made.
    return (d.flags & (FIRE_KEEP_ALIVE | FIRE_ENDLESS_FUEL)) ? f.h : handle{};
}

void zFire::emit_sphere(const spawn_data& d, const xVec3& center, f32 R)
{
    if (!st.enabled || !(d.radius > 0.0f))
    {
        return;
    }
    const f32 r = d.radius;
    // Two flames of radius r at twice this distance, r + r x overlap_max, are just at the limit
    // where emit sees an overlap. `tight` is thus the smallest half spacing that can work.
    const f32 tight = r * (0.5f + 0.5f * tweaks.overlap_max);
    f32 s = r * tweaks.overlap_normal > tight ? r * tweaks.overlap_normal : tight;
    const s32 n_t = s32(R / tight);
    if (n_t <= 0)
    {
        return;
    }
    s32 count = s32(R / s);
    // If a closer packing allows more flames, one is added and the spacing is shrunk to fill R.
    // With r 1, overlap_max 1, overlap_normal 1.5 and R 5, `tight` is 1 and s 1.5; count goes from
    // 3 to 4 and s becomes 1.25. Since n_t is larger than count, s does not fall below `tight`.
    if (n_t > count && f32(count) * s < R)
    {
        count += 1;
        s = R / f32(count);
    }
    const f32 a0 = Rand01() * 2.0f * 3.14159265f;
    xVec3 origin = center;
    // An odd count has a flame in the centre. For an even one the pattern is shifted by half a
    // spacing, so the centre falls between two flames.
    if ((count & 1) == 0)
    {
        origin.x += s * std::sin(a0);
        origin.z += s * std::cos(a0);
    }
    // Keeps the flames half a spacing inside R. The extra 0.01 absorbs rounding, as the outermost
    // ones can lie exactly on the limit.
    const f32 limit = R - s + 0.01f;
    auto place = [&](f32 x, f32 z) {
        const f32 dx = x - center.x, dz = z - center.z;
        if (std::sqrt(dx * dx + dz * dz) > limit)
        {
            return;
        }
        spawn_data p = d;
        // The random offset is added after the limit test, so a flame may end up slightly outside
        // it. It shifts x and z only; the height is that of the centre unless emit snaps it to the
        // ground.
        p.loc = xVec3{x + RandRange(-1.0f, 1.0f) * s * tweaks.rand_offset, origin.y,
                      z + RandRange(-1.0f, 1.0f) * s * tweaks.rand_offset};
        emit(p);
    };
    for (s32 i = 0; i <= count / 2; i++)
    {
        if (i == 0)
        {
            place(origin.x, origin.z);
            continue;
        }
        const f32 ring = 2.0f * s * f32(i);
        // Ring i is a hexagon with i flames per side, 6 x i in all, so ring 2 has 12. Each side
        // starts at its own corner and stops short of the next, so no corner is placed twice.
        // Neighbours on a side are 2 x s apart, the same as the rings.
        for (s32 k = 0; k < 6; k++)
        {
            const f32 ak = a0 + f32(k) * (3.14159265f / 3.0f);
            const f32 an = a0 + f32(k + 1) * (3.14159265f / 3.0f);
            const f32 cx = origin.x + ring * std::sin(ak), cz = origin.z + ring * std::cos(ak);
            const f32 nx = origin.x + ring * std::sin(an), nz = origin.z + ring * std::cos(an);
            for (s32 j = 0; j < i; j++)
            {
                const f32 t = f32(j) / f32(i);
                place(cx + (nx - cx) * t, cz + (nz - cz) * t);
            }
        }
    }
}

void zFire::destroy(handle h)
{
    if (!st.enabled)
    {
        return;
    }
    xASSERTMSG(h.valid(), "h.valid()");
    if (!h.valid() || h.entry->type != TRANSIENT_KIND_FLAME)
    {
        return;
    }
    zFlame* f = static_cast<zFlame*>(h.entry->value);
    // Accepts only an address among the living flames, since the index computed from it is used to
    // remove the slot.
    if (f < st.flames || f >= st.flames + st.flames_used)
    {
        return;
    }
    RemoveAt(u32(f - st.flames));
}

bool zFire::enabled()
{
    return st.enabled;
}

// ---- queries --------------------------------------------------------------------

namespace
{
template <bool Flat>
u32 Find(zFlame** found, u32 max, const xVec3& loc, f32 r)
{
    // max must be above 0 here, because the search below stores a flame before it compares n with
    // max.
    if (max == 0 || !st.enabled || Tree().grid == nullptr)
    {
        return 0;
    }
    u32 n = 0;
    // The tree narrows the search to a rectangle; the exact distance test follows in the callback.
    // Flames that just touch the circle count as found. Returning false ends the search once the
    // array is full.
    Tree().intersect_rect(loc.x - r, loc.z - r, loc.x + r, loc.z + r, [&](xSpacePartitionTree2D::entry_data* e) {
        if (e->type != zFire::TRANSIENT_KIND_FLAME)
        {
            return true;
        }
        zFlame* f = static_cast<zFlame*>(e->value);
        const f32 dx = f->mat.pos.x - loc.x, dz = f->mat.pos.z - loc.z;
        const f32 dy = Flat ? 0.0f : f->mat.pos.y - loc.y;
        const f32 reach = r + f->radius;
        if (dx * dx + dy * dy + dz * dz <= reach * reach)
        {
            found[n++] = f;
        }
        return n < max;
    });
    return n;
}
} // namespace

u32 zFire::find_in_sphere(zFlame** found, u32 max, const xVec3& loc, f32 r)
{
    return Find<false>(found, max, loc, r);
}

u32 zFire::find_in_circle(zFlame** found, u32 max, f32 x, f32 z, f32 r)
{
    return Find<true>(found, max, xVec3{x, 0.0f, z}, r);
}

zFlame* zFire::flames()
{
    return st.flames;
}

u32 zFire::flames_used()
{
    return st.flames_used;
}

u32 zFire::flames_size()
{
    return st.flames_size;
}

s32 zFire::anim_frame()
{
    return st.anim_frame;
}

u32 zFire::im_flames_size()
{
    return st.im_flames_size;
}

// ---- one flame ------------------------------------------------------------------

f32 zFlame::get_damage() const
{
    // A flame that is going out still hurts while its heat is at or above `hot`.
    if ((flags & FIRE_BURNING_OUT) && heat < zFire::tweaks.hot)
    {
        return 0.0f;
    }
    return props != nullptr ? props->damage : 0.0f;
}

bool zFlame::hits_bound(const xBound& b) const
{
    return props != nullptr && props->damageBound.type != k_XBOUNDTYPE_NONE && xBoundHitsBound(props->damageBound, b);
}

// Leaves `out` untouched when the flame has no properties, so the caller should fill it
// beforehand.
void zFlame::get_bound(xBound& out) const
{
    if (props != nullptr)
    {
        out = props->damageBound;
    }
}

// Finds the side of the damage box through which the target lies, as seen from the box centre, and
// pushes that way. Straight up is the answer set in advance for the cases that return early.
void zFlame::get_knockback(xVec3& dir, f32& amount, const xVec3& target) const
{
    amount = props != nullptr ? props->knockback : 0.0f;
    dir = xVec3{0.0f, 1.0f, 0.0f};
    if (props == nullptr)
    {
        return;
    }
    const xBound& b = props->damageBound;
    const xBox& box = b.box.box;
    // Only an oriented box has a matrix. Its corners are in its own space, so the target is taken
    // there and the result is turned back at the end.
    const xMat4x3* mat = b.type == k_XBOUNDTYPE_OBB ? b.mat : nullptr;
    xVec3 local = target;
    if (mat != nullptr)
    {
        xMat4x3ToLocal(&local, mat, &target);
    }
    const xVec3 c{(box.upper.x + box.lower.x) * 0.5f, (box.upper.y + box.lower.y) * 0.5f,
                  (box.upper.z + box.lower.z) * 0.5f};
    const xVec3 e{box.upper.x - c.x, box.upper.y - c.y, box.upper.z - c.z};
    const xVec3 p{local.x - c.x, local.y - c.y, local.z - c.z};
    // A box without extent has no faces to push through: straight up.
    if (!(e.x > 0.0f) || !(e.y > 0.0f) || !(e.z > 0.0f))
    {
        return;
    }
    xVec3 d = p;
    const f32 len = d.length();
    d = len > 0.0f ? xVec3{d.x / len, d.y / len, d.z / len} : xVec3{1.0f, 0.0f, 0.0f};
    auto sign = [](f32 v) { return v < 0.0f ? -1.0f : 1.0f; };
    xVec3 n{};
    // Extends the ray to the x face and checks whether it is still within the face's y and z. For
    // half sizes (2, 1, 1) and a target at (2, 0.5, 0) it meets the face at y 0.5, so the push
    // goes along x.
    if (d.x != 0.0f && std::fabs(d.y * e.x / d.x) <= e.y && std::fabs(d.z * e.x / d.x) <= e.z)
    {
        n = xVec3{sign(d.x), 0.0f, 0.0f};
    }
    else if (d.y != 0.0f && std::fabs(d.x * e.y / d.y) <= e.x && std::fabs(d.z * e.y / d.y) <= e.z)
    {
        // Above or below the box the push is tilted 45 degrees towards the nearer side. With half
        // sizes (3, 1, 1) and a target at (1, 2, 0.5) the gaps are 2 in x and 0.5 in z, so the
        // result is (0, 0.7071, 0.7071).
        if (std::fabs(p.z) >= std::fabs(p.x) + e.z - e.x)
        {
            n = xVec3{0.0f, sign(d.y) * 0.7071f, sign(d.z) * 0.7071f};
        }
        else
        {
            n = xVec3{sign(d.x) * 0.7071f, sign(d.y) * 0.7071f, 0.0f};
        }
    }
    else if (d.z != 0.0f && std::fabs(d.x * e.z / d.z) <= e.x && std::fabs(d.y * e.z / d.z) <= e.y)
    {
        n = xVec3{0.0f, 0.0f, sign(d.z)};
    }
    else
    {
        xprintf("Couldn't find the ray-box intersection!\n");
        return;
    }
    if (mat != nullptr)
    {
        xMat3x3RMulVec(&dir, mat, &n);
    }
    else
    {
        dir = n;
    }
    const f32 dl = dir.length();
    dir = dl > 0.0f ? xVec3{dir.x / dl, dir.y / dl, dir.z / dl} : xVec3{1.0f, 0.0f, 0.0f};
    // A level or downward push gets some lift. The vector is not normalised again, so (1, 0, 0)
    // becomes (1, 0.3, 0) and is slightly longer than 1.
    if (dir.y <= 0.0f)
    {
        dir.y = 0.3f;
    }
}

void zFlame::refuel(f32 new_fuel, s32 in_flags)
{
    // Refuelling does not shorten a flame's life: less fuel than it still has is ignored.
    if ((flags & FIRE_ENDLESS_FUEL) || fuel > new_fuel)
    {
        return;
    }
    // Lets a flame that was dying grow again from the heat it has left.
    flags &= ~u32(FIRE_BURNING_OUT);
    // Compared before fuel is overwritten. With reblast_delay 5, going from 1 to 10 gains 9 and
    // blasts again, while a flame topped up each frame gains too little.
    if ((in_flags & FIRE_SPAWN_BLAST) && new_fuel - fuel >= zFire::tweaks.reblast_delay)
    {
        Blast(mat.pos);
    }
    fuel = new_fuel;
}

bool zFlame::ready_to_die() const
{
    // Waits for effects_heat rather than heat, so that the flame fades out visibly first. A
    // kept-alive flame holds its slot even when cold, until destroy removes it or refuel revives
    // it.
    return (flags & FIRE_BURNING_OUT) && !(flags & FIRE_KEEP_ALIVE) && effects_heat <= 0.0f;
}
