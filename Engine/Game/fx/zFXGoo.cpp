/*
 * Makes model surfaces wobble, and stills and revives them in groups through a four-state freeze
 * cycle. zFXGooEnable claims a slot in zFXGooInstances and saves the resting vertices; each
 * zFXGooUpdate then moves the slot's clock and state on and rewrites the live vertices from that
 * saved copy. The freeze and melt events touch no vertices: they set states, clocks and durations
 * across a freeze group, and the surface follows at the next update. Events find their slot by the
 * model's atomic, and scene entry and exit release the slots together.
 */
#include "zFXGoo.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xFX.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zGlobals.h"
#include "zGoo.h"
#include "zPlayer.h"

#include <cmath>
#include <cstring>

namespace
{
zFXGooInstance zFXGooInstances[k_ZFXGOO_INSTANCES];

// Same layout as warbc: with these numbers the two waves together move a vertex by at most 0.25 +
// 0.25 = 0.5 up or down.
const f32 kWarbDefault[4] = {0.25f, 2.0f, 0.25f, 1.2f};
// Seconds, indexed by zFXGooState: freezing takes 2, frozen 15 unless an event sets it, melting 2.
const f32 kStateTimeDefault[4] = {0.00001f, 2.0f, 15.0f, 2.0f};
constexpr f32 kTwoPi = 6.28318530718f;

void MakeInactive(zFXGooInstance& g)
{
    std::memset(static_cast<void*>(&g), 0, sizeof(g));
    // Must follow the memset: zero is zFXGooStateNormal, so a slot that was merely cleared would
    // count as taken. The saved arrays are forgotten here, not freed.
    g.state = zFXGooStateInactive;
}

// Slots are free before the first scene too.
struct StartInactive
{
    // Static storage starts as zeroes, which reads as the normal state, so the slots need marking
    // before anything searches them.
    StartInactive()
    {
        for (zFXGooInstance& g : zFXGooInstances)
        {
            MakeInactive(g);
        }
    }
} sStartInactive;

template <typename T>
T* Copy(const T* from, s32 n, const char* func, u32 line)
{
    // An array the model lacks gives null, as a failed allocation does, so users of the copies
    // have to test for it.
    if (from == nullptr || n <= 0)
    {
        return nullptr;
    }
    T* to = static_cast<T*>(xMemAlloc(gActiveHeap, u32(n) * u32(sizeof(T)), 0, 0, 0, "zFXGoo.cpp", func, line));
    if (to != nullptr)
    {
        std::memcpy(static_cast<void*>(to), from, size_t(n) * sizeof(T));
    }
    return to;
}

// The same model with white prelight, for a goo surface drawn from a
// model that had none.
RpGeometry* WhitePrelitCopy(RpGeometry* g)
{
    const s32 nv = RpGeometryGetNumVertices(g);
    const s32 nt = RpGeometryGetNumTriangles(g);
    RpGeometry* n = RpGeometryCreate(nv, nt, 0x7E);
    if (n == nullptr)
    {
        return nullptr;
    }
    RpGeometryLock(n, rpGEOMETRYLOCKALL);
    const RpMorphTarget* from = RpGeometryGetMorphTarget(g, 0);
    RpMorphTarget* to = RpGeometryGetMorphTarget(n, 0);
    if (from != nullptr && to != nullptr)
    {
        if (from->verts != nullptr && to->verts != nullptr)
        {
            std::memcpy(to->verts, from->verts, size_t(nv) * sizeof(RwV3d));
        }
        if (from->normals != nullptr && to->normals != nullptr)
        {
            std::memcpy(to->normals, from->normals, size_t(nv) * sizeof(RwV3d));
        }
    }
    const RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, 1);
    RwTexCoords* uvTo = RpGeometryGetVertexTexCoords(n, 1);
    if (uv != nullptr && uvTo != nullptr)
    {
        std::memcpy(uvTo, uv, size_t(nv) * sizeof(RwTexCoords));
    }
    if (RwRGBA* pre = RpGeometryGetPreLightColors(n))
    {
        for (s32 i = 0; i < nv; i++)
        {
            pre[i] = RwRGBA{255, 255, 255, 255};
        }
    }
    if (RpGeometryGetTriangles(g) != nullptr && RpGeometryGetTriangles(n) != nullptr)
    {
        std::memcpy(RpGeometryGetTriangles(n), RpGeometryGetTriangles(g), size_t(nt) * sizeof(RpTriangle));
    }
    // The copied triangles refer to materials by index, so the materials are added in the source's
    // order.
    for (s32 i = 0; i < RpGeometryGetNumMaterials(g); i++)
    {
        RpGeometryAddMaterial(n, RpGeometryGetMaterial(g, i));
    }
    if (to != nullptr)
    {
        RwSphere s{};
        RpMorphTargetCalcBoundingSphere(to, &s);
        to->boundingSphere = s;
    }
    RpGeometryUnlock(n);
    return n;
}

zFXGooInstance* SlotOf(const RpAtomic* atomic)
{
    for (zFXGooInstance& g : zFXGooInstances)
    {
        // The null test keeps an entity whose model has no atomic from matching a slot.
        if (g.state != zFXGooStateInactive && g.atomic == atomic && atomic != nullptr)
        {
            return &g;
        }
    }
    return nullptr;
}

zFXGooInstance* SlotOf(const xEnt* ent)
{
    if (ent == nullptr || ent->model == nullptr)
    {
        xFAIL("goo event for an object without a model");
        return nullptr;
    }
    return SlotOf(ent->model->Data);
}

// Rewrites the height of each vertex from its saved resting height, never from the current one, so
// errors don't build up over the frames. The first wave runs along x and the second along z. fmod
// brings the angle back within one turn, which leaves the sine as it was but keeps its argument
// small as warb_time grows.
void Wobble(zFXGooInstance& g)
{
    RpGeometry* geom = RpAtomicGetGeometry(g.atomic);
    if (geom == nullptr || g.orig_verts == nullptr)
    {
        return;
    }
    RpGeometryLock(geom, rpGEOMETRYLOCKVERTICES);
    RpMorphTarget* mt = RpGeometryGetMorphTarget(geom, 0);
    const s32 nv = RpGeometryGetNumVertices(geom);
    for (s32 i = 0; mt != nullptr && mt->verts != nullptr && i < nv; i++)
    {
        const xVec3& o = g.orig_verts[i];
        mt->verts[i].y = o.y + g.warbc[0] * std::sin(std::fmod(g.warbc[1] * (o.x + g.warb_time), kTwoPi)) +
                         g.warbc[2] * std::sin(std::fmod(g.warbc[3] * (o.z + g.warb_time), kTwoPi));
    }
    RpGeometryUnlock(geom);
}

// The floor keeps the division in UpdateInstance away from zero when an event sets a duration of
// 0. `state` indexes state_time, so it must not be the inactive value.
f32 Duration(const zFXGooInstance& g, zFXGooState state)
{
    return std::max(g.state_time[state], 0.00001f);
}

// The centre of the atomic's bounding sphere in the world.
xVec3 WorldCentre(RpAtomic* atomic)
{
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    const RpMorphTarget* mt = geom != nullptr ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    const RwSphere* s = mt != nullptr ? RpMorphTargetGetBoundingSphere(mt) : nullptr;
    RwV3d c = s != nullptr ? s->center : RwV3d{0.0f, 0.0f, 0.0f};
    if (RwFrame* f = RpAtomicGetFrame(atomic))
    {
        if (const RwMatrix* m = RwFrameGetLTM(f))
        {
            RwV3dTransformPoints(&c, &c, 1, m);
        }
    }
    return xVec3{c.x, c.y, c.z};
}

// Moves one active slot on by dt: first the state, then alpha (0 liquid, 1 frozen), then the
// wobble that alpha damps. The order matters, since alpha has to be measured against the state
// just entered.
void UpdateInstance(zFXGooInstance& g, f32 dt)
{
    bool melted = false;
    if (g.state != zFXGooStateNormal)
    {
        // One state a frame, however long the frame; a melt ends in the
        // normal state, where the clock stops until the next freeze.
        g.time += dt;
        if (g.time >= g.timer)
        {
            melted = g.state == zFXGooStateMelting;
            g.state = zFXGooState((s32(g.state) + 1) % 4);
            // Adding to the old deadline carries the overshoot over: if freezing was due at 2.0
            // and time is 2.1, frozen ends at 17.0, not 17.1.
            g.timer += Duration(g, g.state);
        }
    }
    const f32 dur = Duration(g, g.state);
    // The part of the state that has passed: with a 2 s freeze and time at 0.5, 1 - (2 - 0.5) / 2
    // = 0.25. The clamp also keeps the base of the pow below from going negative.
    g.alpha = std::max(0.0f, std::min(1.0f, 1.0f - (g.timer - g.time) / dur));
    switch (g.state)
    {
    case zFXGooStateNormal:
        g.alpha = 0.0f;
        if (melted)
        {
            // `melted` is true just in the update that steps from melting to normal, so the goo
            // objects hear of each melt once.
            zGooMeltFinished(g.atomic);
        }
        break;
    case zFXGooStateFreezing:
        // A factor of 1.1 per sixtieth of a second, whatever the frame rate: two steps of 1/120 s
        // grow the range as much as one of 1/60 s. Melting shrinks it by about the inverse.
        g.min *= std::pow(1.1f, 60.0f * dt);
        g.max *= std::pow(1.1f, 60.0f * dt);
        break;
    case zFXGooStateFrozen:
        g.alpha = 1.0f;
        break;
    case zFXGooStateMelting:
        g.alpha = 1.0f - g.alpha;
        g.min *= std::pow(0.90909f, 60.0f * dt);
        g.max *= std::pow(0.90909f, 60.0f * dt);
        break;
    default:
        break;
    }
    // The amplitudes are derived anew each update from the undamped w0 and w2; scaling warbc in
    // place would lose the original strength and the wobble could not come back after a melt.
    g.warbc[0] = g.w0 * (1.0f - g.alpha);
    g.warbc[2] = g.w2 * (1.0f - g.alpha);
    // The waves slow down as well as flatten: at alpha 0.75 their clock runs at 0.25^1.5 = 0.125
    // of normal speed.
    g.warb_time += std::pow(1.0f - g.alpha, 1.5f) * dt;
    // At alpha 1 the vertices stay as the last Wobble left them, which spares a geometry lock each
    // frame while frozen.
    if (g.alpha < 1.0f)
    {
        Wobble(g);
    }
}
} // namespace

// Enabling the same atomic twice changes nothing, and the first call's freeze group stays. A null
// model is ignored; a full table or a model without geometry is reported and left as it was.
void zFXGooEnable(xModelInstance* model, s32 freezeGroup)
{
    if (model == nullptr)
    {
        return;
    }
    RpAtomic* atomic = model->Data;
    zFXGooInstance* slot = nullptr;
    for (zFXGooInstance& g : zFXGooInstances)
    {
        if (g.state != zFXGooStateInactive && g.atomic == atomic)
        {
            return;
        }
        // The search goes on after the first free slot, so that an atomic already enabled further
        // along is still found.
        if (slot == nullptr && g.state == zFXGooStateInactive)
        {
            slot = &g;
        }
    }
    if (slot == nullptr)
    {
        xFAIL("Too many goo instances.  Consult your local programmer.");
        return;
    }
    RpGeometry* geom = atomic != nullptr ? RpAtomicGetGeometry(atomic) : nullptr;
    if (geom == nullptr)
    {
        xFAIL("goo model without an atomic or geometry");
        return;
    }
    MakeInactive(*slot);
    slot->freezeGroup = freezeGroup;
    if (RpGeometryGetPreLightColors(geom) == nullptr)
    {
        RpGeometry* white = WhitePrelitCopy(geom);
        if (white != nullptr)
        {
            RpAtomicSetGeometry(atomic, white, 0);
            RpGeometryDestroy(white); // the atomic holds it now
            slot->geom2 = white;
            geom = white;
        }
    }
    // Read after the possible swap, so the saved vertices come from the geometry that Wobble will
    // write to.
    const s32 nv = RpGeometryGetNumVertices(geom);
    const RpMorphTarget* mt = RpGeometryGetMorphTarget(geom, 0);
    // The cast below reads RenderWare vectors as xVec3, which needs both to be the same size.
    static_assert(sizeof(xVec3) == sizeof(RwV3d));
    slot->orig_verts =
        Copy(reinterpret_cast<const xVec3*>(mt != nullptr ? mt->verts : nullptr), nv, __FUNCTION__, __LINE__);
    slot->orig_colors = Copy(RpGeometryGetPreLightColors(geom), nv, __FUNCTION__, __LINE__);
    slot->orig_uvs = Copy(RpGeometryGetVertexTexCoords(geom, 1), nv, __FUNCTION__, __LINE__);
    RpAtomicSetRenderCallBack(atomic, zFXGooRenderAtomic);
    slot->atomic = atomic;
    slot->pipeFlags = model->Pipe.Flags;
    for (s32 i = 0; i < 4; i++)
    {
        slot->warbc[i] = kWarbDefault[i];
        slot->state_time[i] = kStateTimeDefault[i];
    }
    slot->w0 = slot->warbc[0];
    slot->w2 = slot->warbc[2];
    slot->state = zFXGooStateNormal;
    slot->time = 0.0f;
    slot->min = 3.0f;
    slot->max = 4.0f;
    slot->ref_parentPos = nullptr;
}

void zFXGoo_SceneEnter()
{
    for (zFXGooInstance& g : zFXGooInstances)
    {
        MakeInactive(g);
    }
}

// Puts the slots in use back at rest without the melt notice. The clock can stay at zero because
// the normal state doesn't run it, and the next update brings the full wobble back from w0 and w2.
void zFXGoo_SceneReset()
{
    for (zFXGooInstance& g : zFXGooInstances)
    {
        if (g.state != zFXGooStateInactive)
        {
            g.state = zFXGooStateNormal;
            g.time = 0.0f;
            g.timer = 0.0f;
            g.alpha = 0.0f;
        }
    }
}

void zFXGoo_SceneExit()
{
    for (zFXGooInstance& g : zFXGooInstances)
    {
        // A geometry made here belongs to the atomic, which goes with the
        // scene's models.
        MakeInactive(g);
    }
}

void zFXGooUpdate(f32 dt)
{
    for (zFXGooInstance& g : zFXGooInstances)
    {
        if (g.state != zFXGooStateInactive && g.atomic != nullptr)
        {
            UpdateInstance(g, dt);
        }
    }
}

RpAtomic* zFXGooRenderAtomic(RpAtomic* atomic)
{
    // The frost overlay of the other states has no starter; the surface
    // draws as any model, through the default callback the effect core
    // captured (the kit's own until then).
    return (gAtomicRenderCallBack != nullptr ? gAtomicRenderCallBack : AtomicDefaultRenderCallBack)(atomic);
}

// Returns true when the goo lets things through: an object that is no goo instance, a surface at
// rest, or a main player out of reach. `depth` is written, as 0, just when the result is false.
bool zFXGooIs(xEnt* ent, f32& depth, u32)
{
    const zFXGooInstance* g = ent != nullptr && ent->model != nullptr ? SlotOf(ent->model->Data) : nullptr;
    if (g == nullptr || g->state == zFXGooStateNormal)
    {
        return true;
    }
    // The frost holds the main player up within its patch.
    const zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (p != nullptr && p->model != nullptr && p->model->Mat != nullptr)
    {
        const xVec3& at = p->model->Mat->pos;
        const xVec3 d{at.x - g->center.x, at.y - g->center.y, at.z - g->center.z};
        if (d.x * d.x + d.y * d.y + d.z * d.z < g->max)
        {
            depth = 0.0f;
            return false;
        }
    }
    return true;
}

void zFXGooEventSetWarb(xEnt* ent, const f32* params)
{
    zFXGooInstance* g = SlotOf(ent);
    if (g != nullptr && params != nullptr)
    {
        for (s32 i = 0; i < 4; i++)
        {
            g->warbc[i] = params[i];
        }
        // w0 and w2 have to follow, or the next update would overwrite the new amplitudes with
        // ones derived from the old.
        g->w0 = g->warbc[0];
        g->w2 = g->warbc[2];
    }
}

// The duration goes to the whole group, but a member already frozen has its deadline set, so for
// that one it counts from the next freeze.
void zFXGooEventSetFreezeDuration(xEnt* ent, f32 seconds)
{
    const zFXGooInstance* g = SlotOf(ent);
    if (g == nullptr)
    {
        return;
    }
    // A goo surface at rest also starts to freeze, and with it the rest of
    // its group that is at rest.
    const bool start = g->state == zFXGooStateNormal;
    const s32 group = g->freezeGroup;
    for (zFXGooInstance& o : zFXGooInstances)
    {
        if (o.state == zFXGooStateInactive || o.freezeGroup != group)
        {
            continue;
        }
        o.state_time[zFXGooStateFrozen] = seconds;
        if (start && o.state == zFXGooStateNormal)
        {
            o.state = zFXGooStateFreezing;
            o.time = 0.0f;
            o.timer = Duration(o, zFXGooStateFreezing);
            o.alpha = 0.0f;
            o.min = 3.0f;
            o.max = 4.0f;
            // The centre is fixed as the freeze starts, and zFXGooIs measures the player's
            // distance from it until the next freeze.
            o.center = WorldCentre(o.atomic);
        }
    }
}

// Does nothing unless the surface addressed is frozen; the states of the other members are not
// looked at.
void zFXGooEventMelt(xEnt* ent)
{
    const zFXGooInstance* g = SlotOf(ent);
    if (g == nullptr || g->state != zFXGooStateFrozen)
    {
        return;
    }
    const s32 group = g->freezeGroup;
    for (zFXGooInstance& o : zFXGooInstances)
    {
        if (o.state != zFXGooStateInactive && o.freezeGroup == group)
        {
            // A deadline of zero has already passed, so the next update moves the member on to its
            // following state. A member at rest isn't affected, as its clock doesn't run.
            o.timer = 0.0f;
        }
    }
}

zFXGooInstance* zFXGoo_internal::instance(s32 i)
{
    return i >= 0 && i < k_ZFXGOO_INSTANCES ? &zFXGooInstances[i] : nullptr;
}
