/*
 * Simulates and draws the laser beams of the current scene. Loading binds each record to its
 * asset; setup then resolves carrier, target, texture and ribbon by id, and events switch a beam
 * on or off with optional fades. Per update, an active beam moves its end point in up to eight
 * sub-steps stored in motion[], feeds the ribbon, collides those sub-steps, deals damage, then
 * advances colour and fade. Rendering is a separate pass that collects camera-facing cards in the
 * shared render buffer between BatchBegin and BatchEnd. A beam whose asset pointer is null is
 * skipped by the scene loops and ignores events.
 */
#include "zLaserBeam.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xBound.h"
#include "xCamScreen.h"
#include "xCollide.h"
#include "xCollideRay.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xIM.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xpkrschema.h"
#include "xQuickCull.h"
#include "xRand.h"
#include "xRenderBuffer.h"
#include "xSceneRay.h"
#include "xSpline.h"
#include "xstransvc.h"
#include "xString.h"
#include "zBase.h"
#include "zCombat.h"
#include "zEntSimpleObj.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
using asset_type = zLaserBeam::asset_type;
using motion_data = zLaserBeam::motion_data;

// Upper limit of beam positions computed in one update. The factor 0.125 in update_motion is its
// reciprocal, so the two have to change together.
constexpr u32 MAX_SUBDIV = 8;
constexpr u32 BATCH_VERTS = RENDERBUFFER_3D_VERTS; // 120 cards
// A card takes four vertices and six indices, so 120 full cards need 720 index entries. Flush
// asserts that this limit holds.
constexpr u32 BATCH_INDICES = RENDERBUFFER_INDICES;
// Floor for the segment length. update_motion divides by that length, so a zero or tiny asset
// value must not get through.
constexpr f32 MIN_SEGMENT = 0.01f;

// Replaceable sources and sinks, set through zLaserBeam_internal. A null hook means the engine's
// own path is used; the beam array has its own flag, sTestArray, so that an array with a count of
// zero still counts as set.
zLaserBeam* sTestBeams = nullptr;
u32 sTestCount = 0;
bool sTestArray = false;
xBase* (*sFindObject)(u32 id) = nullptr;
void (*sDamage)(xEnt*, const zCombatDamageInfo&) = nullptr;
void (*sEntitySource)(const xBound&, void (*)(xEnt&, void*), void*) = nullptr;
void (*sDraw)(const RxObjSpace3DVertex*, u32, const u16*, s32) = nullptr;
const xVec3* sCameraPos = nullptr;
bool sOutlines = false;

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Mul(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length, or `fallback` when too short.
xVec3 Unit(const xVec3& v, const xVec3& fallback)
{
    // The test is written as a negated "greater than" so that a NaN length also ends in the
    // fallback, and the division below never sees a length of 0.00001 or less.
    const f32 l2 = Dot(v, v);
    if (!(l2 > 0.00001f * 0.00001f))
    {
        return fallback;
    }
    return Mul(v, 1.0f / std::sqrt(l2));
}

xBase* FindObject(u32 id)
{
    // Id 0 means "no object" and is answered here, so an installed lookup hook is not asked about
    // it.
    if (id == 0)
    {
        return nullptr;
    }
    return sFindObject != nullptr ? sFindObject(id) : zSceneFindObject(id);
}

// The asset's name, or its id where the package has no name for it.
const char* Name(u32 id)
{
    // Four buffers are used in turn, so up to four id texts can be alive together, for instance
    // two in one DBprintf call; a fifth overwrites the first. "0x" plus eight digits and the
    // terminator is 11 bytes, which fits in 12.
    static char buf[4][12];
    static u32 next = 0;
    const char* n = xSTAssetName(id);
    if (n != nullptr)
    {
        return n;
    }
    char* out = buf[next++ & 3];
    std::snprintf(out, sizeof buf[0], "0x%08X", id);
    return out;
}

const char* BeamName(const zLaserBeam& b)
{
    return Name(b.id);
}

zLaserBeam* Beams(u32& count)
{
    // An installed array replaces the scene's list completely, even when its count is zero.
    if (sTestArray)
    {
        count = sTestCount;
        return sTestBeams;
    }
    const zScene* sc = ::globals.sceneCur;
    if (sc == nullptr || sc->baseList[eBaseTypeLaserBeam] == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = sc->baseCount[eBaseTypeLaserBeam];
    return static_cast<zLaserBeam*>(sc->baseList[eBaseTypeLaserBeam]);
}

// Calls f on the beams that have an asset. Records that were too short at load keep a null asset
// and are passed over here, which is why setup, update, render and reset can read the asset
// without testing it.
template <class F>
void ForAll(F f)
{
    u32 n = 0;
    zLaserBeam* b = Beams(n);
    for (u32 i = 0; b != nullptr && i < n; i++)
    {
        if (b[i].asset != nullptr)
        {
            f(b[i]);
        }
    }
}

// ---- the look's constant tables ---------------------------------------------

struct fade_node
{
    f32 time, intensity, glow;
};
constexpr fade_node kFadeImmediate[] = {{0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
constexpr fade_node kFadeLinear[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
// The overshoot's values can be tweaked in development builds.
fade_node sFadeOvershoot[] = {{0.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 2.0f}, {1.0f, 1.0f, 1.0f}};
// A curve is a pointer to its nodes plus a count, so edits to the overshoot's nodes show at the
// next evaluation without rebuilding anything.
struct fade_curve
{
    const fade_node* nodes;
    u32 count;
};
const fade_curve kFadeCurves[3] = {{kFadeImmediate, 2}, {kFadeLinear, 2}, {sFadeOvershoot, 3}};

// Piecewise linear lookup at progress t. On the overshoot curve's initial values, t = 0.6 lies
// between the nodes at 0.2 and 1.0, so s = 0.5 and the intensity is 2 + (1 - 2) * 0.5 = 1.5.
// Values before the first or after the last node hold that node's levels, and an unknown type is
// treated as linear.
void EvalFade(u32 type, f32 t, f32& intensity, f32& glow)
{
    const fade_curve& c = kFadeCurves[type < 3 ? type : u32(asset_type::FI_LINEAR)];
    if (!(t > c.nodes[0].time))
    {
        intensity = c.nodes[0].intensity;
        glow = c.nodes[0].glow;
        return;
    }
    for (u32 i = 1; i < c.count; i++)
    {
        const fade_node& a = c.nodes[i - 1];
        const fade_node& b = c.nodes[i];
        if (t <= b.time)
        {
            const f32 s = (t - a.time) / (b.time - a.time);
            intensity = a.intensity + (b.intensity - a.intensity) * s;
            glow = a.glow + (b.glow - a.glow) * s;
            return;
        }
    }
    intensity = c.nodes[c.count - 1].intensity;
    glow = c.nodes[c.count - 1].glow;
}

// Seven nodes. reload_asset passes this count, and the 2 of the curve below, as plain numbers, so
// adding or removing a node means changing it there too.
const xFXRibbon::curve_node kBurnCurve[] = {{0.0f, {255, 255, 255, 255}, 0.4f}, {0.05f, {255, 255, 155, 255}, 0.2f},
                                            {0.15f, {205, 155, 55, 255}, 0.2f}, {0.3f, {155, 55, 0, 255}, 0.2f},
                                            {0.45f, {55, 0, 0, 255}, 0.2f},     {0.65f, {0, 0, 0, 255}, 0.4f},
                                            {1.0f, {0, 0, 0, 0}, 0.6f}};
const xFXRibbon::curve_node kFadeCurve[] = {{0.0f, {255, 255, 255, 255}, 1.0f}, {1.0f, {255, 255, 255, 0}, 1.0f}};

// Blend functions (source, destination) by blend mode.
constexpr u32 kBlend[4][2] = {{rwBLENDSRCALPHA, rwBLENDINVSRCALPHA},
                              {rwBLENDSRCALPHA, rwBLENDONE},
                              {rwBLENDONE, rwBLENDZERO},
                              {rwBLENDONE, rwBLENDONE}};

// ---- entity helpers ------------------------------------------------------------

bool EntMoves(const xEnt& e)
{
    // This test has to come first: the cast below is valid for eBaseTypeStatic entities, and
    // anything else has already returned true by then.
    if (e.baseType != eBaseTypeStatic || (e.pflags & 0x7) != 0 || e.driver != nullptr || e.anim_coll != nullptr)
    {
        return true;
    }
    const auto& s = static_cast<const zEntSimpleObj&>(static_cast<const zEnt&>(e));
    return (s.sflags & 0x1C) != 0 || s.destructible != nullptr;
}

// Prefers the position in the model's root matrix and falls back to the entity's own position when
// there is no model or no matrix.
xVec3 ModelPos(const xEnt& e)
{
    if (e.model != nullptr && e.model->Mat != nullptr)
    {
        return e.model->Mat[0].pos;
    }
    return *xEntGetPos(&e);
}

xVec3 RotateByFrame(const xEnt& e, const xVec3& v)
{
    if (e.frame == nullptr)
    {
        return v;
    }
    // The axes are brought to unit length first, so a scaled entity turns the offset without
    // stretching it. An axis of no length becomes zero and contributes nothing.
    xMat3x3 r = e.frame->mat;
    xVec3 axes[3] = {r.right, r.up, r.at};
    for (xVec3& a : axes)
    {
        a = Unit(a, xVec3{0.0f, 0.0f, 0.0f});
    }
    return Add(Add(Mul(axes[0], v.x), Mul(axes[1], v.y)), Mul(axes[2], v.z));
}

// The damage entry hands a behaviour NPC's hit to the NPC itself.
void DefaultDamage(xEnt* target, const zCombatDamageInfo& info)
{
    zCombatDamage(target, info);
}

// The NPC grid is searched whatever the mask says; the two collision grids are searched when bit
// 0x02 or 0x04 is set. The visitor cannot stop the walk, since the lambda returns true regardless,
// so it has to do its own filtering.
void GridSource(const xBound& box, void (*visit)(xEnt&, void*), void* ctx, u32 mask)
{
    auto each = [&](xEnt& ent) {
        visit(ent, ctx);
        return true;
    };
    if ((mask & 0x06) != 0)
    {
        xGridCheckBound(colls_grid, box, box.qcd, each);
        xGridCheckBound(colls_oso_grid, box, box.qcd, each);
    }
    xGridCheckBound(npcs_grid, box, box.qcd, each);
}

// ---- card batching ---------------------------------------------------------------

struct batch_type
{
    // State of the card batch, valid from BatchBegin to BatchEnd. raster and bright mirror the
    // render state last set, which lets render skip redundant changes.
    u32 verts;  // written since the last flush
    u32 filled; // index entries written this frame
    RwRaster* raster;
    bool bright;
    xVec3 cam;
} sBatch;

void DefaultDraw(const RxObjSpace3DVertex* v, u32 count, const u16* idx, s32 indexCount)
{
    xIMRenderIndexedLegacy(v, count, nullptr, rwPRIMTYPETRILIST, idx, indexCount);
}

// Draws the pending cards and empties the vertex part of the batch. It must run before a render
// state change, because pending cards belong to the state in force when they were added. With
// nothing pending it returns at once.
void Flush()
{
    const u32 n = sBatch.verts;
    if (n == 0)
    {
        return;
    }
    xASSERTMSG(n <= BATCH_VERTS, "vert_buffer <= end_vert_buffer");
    // Four vertices become six indices, so 8 vertices give 12.
    const u32 indices = n * 3 / 2;
    xASSERTMSG(indices <= BATCH_INDICES, "index_size <= 960");
    u16* idx = gRenderBuffer.m_index;
    // The index pattern depends on the card's number alone, so entries written by an earlier flush
    // of the same frame are reused and just the missing tail is added. The second card (i = 6) has
    // b = 4 and gets 4, 5, 6, 6, 5, 7.
    if (indices > sBatch.filled)
    {
        for (u32 i = sBatch.filled; i < indices; i += 6)
        {
            const u16 b = u16(i / 6 * 4);
            const u16 card[6] = {b, u16(b + 1), u16(b + 2), u16(b + 2), u16(b + 1), u16(b + 3)};
            std::memcpy(idx + i, card, sizeof card);
        }
        sBatch.filled = indices;
        zLaserBeam_internal::stats.index_fills++;
    }
    const RxObjSpace3DVertex* v = gRenderBuffer.m_vertex;
    if (sOutlines)
    {
        // The corners are taken in the order 0, 1, 3, 2 because the vertices are stored in zigzag
        // order; walking them as stored would draw the diagonals instead of the outline.
        for (u32 c = 0; c + 3 < n; c += 4)
        {
            const xVec3 p[4] = {{v[c].objVertex.x, v[c].objVertex.y, v[c].objVertex.z},
                                {v[c + 1].objVertex.x, v[c + 1].objVertex.y, v[c + 1].objVertex.z},
                                {v[c + 3].objVertex.x, v[c + 3].objVertex.y, v[c + 3].objVertex.z},
                                {v[c + 2].objVertex.x, v[c + 2].objVertex.y, v[c + 2].objVertex.z}};
            xDrawSetColor(xColor_tag{0, 255, 0, 255});
            for (u32 e = 0; e < 4; e++)
            {
                xDrawLine(&p[e], &p[(e + 1) % 4]);
            }
        }
    }
    (sDraw != nullptr ? sDraw : DefaultDraw)(v, n, idx, s32(indices));
    zLaserBeam_internal::stats.flushes++;
    sBatch.verts = 0;
}

void Vertex(RxObjSpace3DVertex& v, const xVec3& p, f32 u, f32 tv, xColor_tag c)
{
    // Clears the whole vertex first, so fields not set below do not keep values from earlier users
    // of the shared buffer.
    v = RxObjSpace3DVertex{};
    v.objVertex = RwV3d{p.x, p.y, p.z};
    v.color = RwRGBA{c.r, c.g, c.b, c.a};
    v.u = u;
    v.v = tv;
}

// Uses the hook's position if one is set, then the frame of the current camera, and the world
// origin when there is no screen, camera or frame.
xVec3 CameraPos()
{
    if (sCameraPos != nullptr)
    {
        return *sCameraPos;
    }
    const xGlobals& g = zGlobalsGet();
    if (g.screen != nullptr && g.screen->icam != nullptr)
    {
        if (RwFrame* f = RwCameraGetFrame(g.screen->icam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            return xVec3{m->pos.x, m->pos.y, m->pos.z};
        }
    }
    return xVec3{0.0f, 0.0f, 0.0f};
}
} // namespace

namespace zLaserBeam_internal
{
batch_stats stats;

void SetBeams(zLaserBeam* beams, u32 count)
{
    // A null pointer switches back to the scene's own beams.
    sTestArray = beams != nullptr;
    sTestBeams = beams;
    sTestCount = count;
}
void SetFindObject(xBase* (*find)(u32 id))
{
    sFindObject = find;
}
void SetDamage(void (*damage)(xEnt*, const zCombatDamageInfo&))
{
    sDamage = damage;
}
void SetEntitySource(void (*source)(const xBound&, void (*)(xEnt&, void*), void*))
{
    // The replacement source does not receive the collision mask. cb_beam_hits_ent reads it from
    // its context instead, so filtering by mask still happens.
    sEntitySource = source;
}
void SetDraw(void (*draw)(const RxObjSpace3DVertex*, u32, const u16*, s32))
{
    sDraw = draw;
}
void SetCameraPos(const xVec3* pos)
{
    // The pointer itself is kept, so the vector has to stay alive until another one, or null, is
    // set.
    sCameraPos = pos;
}

// Turns the push along the beam into a push across it. For a beam along +z with knock (0, 0, 5),
// side is (5, 0, 0). With neither direction flag set, the player's offset from the beam's line
// decides: at x = -1 the dot product is -5, so the push flips to (-5, 0, 0), away from the beam.
// If both flags are set, left wins.
xVec3 PerpPush(u32 flags, const xVec3& knock, const xVec3& beamStart, const xVec3& beamDir, const xVec3& playerPos,
               const xVec3& playerMotion, f32 knockback)
{
    if ((flags & asset_type::FLAG_PERP_DAMAGE) == 0)
    {
        return knock;
    }
    xVec3 side{knock.z, 0.0f, -knock.x};
    if ((flags & asset_type::FLAG_DAMAGE_DIR_LEFT) == 0)
    {
        bool flip = (flags & asset_type::FLAG_DAMAGE_DIR_RIGHT) != 0;
        if (!flip)
        {
            // Taking off the part along beamDir leaves the shortest vector from the beam's line to
            // the player, so distance along the beam does not affect the choice of side.
            xVec3 v = Sub(playerPos, beamStart);
            v = Sub(v, Mul(beamDir, Dot(v, beamDir)));
            flip = Dot(v, side) < 0.0f;
        }
        if (flip)
        {
            side = Mul(side, -1.0f);
        }
    }
    // A vertical beam has no horizontal knock to rotate. The push then goes against the player's
    // own horizontal movement at full knockback strength, and is zero for a player who did not
    // move horizontally.
    if (std::fabs(side.x) <= 0.00001f && std::fabs(side.z) <= 0.00001f)
    {
        const xVec3 flat{playerMotion.x, 0.0f, playerMotion.z};
        side = Mul(Unit(flat, xVec3{0.0f, 0.0f, 0.0f}), -knockback);
    }
    return side;
}

// Must run before the first BatchCard of a frame. Clearing filled forces the indices to be written
// again, as the render buffer is shared, and the null raster makes the first beam drawn set its
// texture.
void BatchBegin()
{
    sBatch.verts = 0;
    sBatch.filled = 0;
    sBatch.raster = nullptr;
    sBatch.bright = xFXHighDynamicRangeIsBright();
    sBatch.cam = CameraPos();
    stats = batch_stats{};
}

// Adds one quad from start to end that turns about the beam's axis to face the camera. The camera
// offset, less its part along the beam, crossed with the beam's direction gives the width axis.
// thickness is the full width, half to either side.
void BatchCard(const zLaserBeam::motion_data& m, f32 thickness, xColor_tag color)
{
    xVec3 v = Sub(sBatch.cam, m.start);
    v = Sub(v, Mul(m.dir, Dot(v, m.dir)));
    xVec3 side = Cross(v, m.dir);
    const f32 l2 = Dot(side, side);
    // With the camera on the beam's own line there is no width axis to derive, so world x is used
    // and the division by zero is avoided.
    side = std::fabs(l2) <= 0.00001f ? xVec3{1.0f, 0.0f, 0.0f} : Mul(side, 1.0f / std::sqrt(l2));
    const xVec3 half = Mul(side, thickness * 0.5f);
    // Makes room before writing, so a card is not split between two draws.
    if (sBatch.verts + 4 > BATCH_VERTS)
    {
        Flush();
    }
    RxObjSpace3DVertex* out = gRenderBuffer.m_vertex + sBatch.verts;
    Vertex(out[0], Sub(m.start, half), 0.0f, 0.0f, color);
    Vertex(out[1], Add(m.start, half), 0.0f, 1.0f, color);
    Vertex(out[2], Sub(m.end, half), 1.0f, 0.0f, color);
    Vertex(out[3], Add(m.end, half), 1.0f, 1.0f, color);
    sBatch.verts += 4;
    stats.cards++;
    stats.last_color = color;
}

void BatchEnd()
{
    // Cards still pending after the last beam are drawn here; without this call they would be lost
    // at the next BatchBegin.
    Flush();
}
} // namespace zLaserBeam_internal

using namespace zLaserBeam_internal;

// ---- loading ------------------------------------------------------------------------

void zLaserBeam::RegisterSchemas()
{
    // The layouts below describe the record's fields by width and in order, so they must follow
    // asset_type whenever it changes. The byte at color_anim_type selects which animation layout
    // applies, and the xPKRS_At step continues from the record's full size, so the links start at
    // the same place for a short variant.
    static const xPKRSchemaStep pulse[] = {xPKRS_U32(5), xPKRS_End()};
    static const xPKRSchemaStep flicker[] = {xPKRS_U32(1), xPKRS_End()};
    static const xPKRSchemaStep none[] = {xPKRS_End()};
    static const xPKRSchemaCase anim[] = {
        {asset_type::CA_NONE, none}, {asset_type::CA_PULSE, pulse}, {asset_type::CA_FLICKER, flicker}, {0, nullptr}};
    static const xPKRSchemaStep layout[] = {xPKRS_U32(14),
                                            xPKRS_U8(8),
                                            xPKRS_U32(9),
                                            xPKRS_U8(8),
                                            xPKRS_U32(3),
                                            xPKRS_U8(4),
                                            xPKRS_Select(offsetof(asset_type, color_anim_type), 1, anim),
                                            xPKRS_At(sizeof(asset_type)),
                                            xPKRS_Links(),
                                            xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void zLaserBeam::load(void* record, xDynAsset* asset, u32 size)
{
    // Constructs the beam in memory supplied by the caller; nothing is allocated for it here.
    zLaserBeam* obj = new (record) zLaserBeam();
    load(*obj, *asset, size);
}

void zLaserBeam::load(xBase& object, xDynAsset& asset, unsigned long size)
{
    zLaserBeam& b = static_cast<zLaserBeam&>(object);
    // Checked before anything is read from the record. A record that fails still gets a valid
    // base, type and event function when its header is present, so it can be listed and sent
    // events without effect.
    const bool whole = xDynAssetCheck<asset_type>(&asset, u32(size));
    *static_cast<xBase*>(&b) = xBase{};
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(&b, &asset.base);
    }
    // Set after xBaseInit, so that cb_dispatch finds the type it compares against.
    b.baseType = eBaseTypeLaserBeam;
    b.eventFunc = cb_dispatch;
    b.asset = nullptr;
    b.active = 0;
    b.ribbon = nullptr;
    b.beam_raster = nullptr;
    b.fade_state = FADE_NONE;
    b.subdiv = 1;
    b.debug = nullptr;
    if (!whole)
    {
        // Too short for its record or its links: a beam that never lights.
        b.linkCount = 0;
        b.link = nullptr;
        return;
    }
    b.asset = reinterpret_cast<const asset_type*>(&asset);
    // The links follow directly after the fixed-size record, and the pointer is left null when
    // there are none.
    b.link = b.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(b.asset + 1) : nullptr;
    b.reload_asset();
    b.debug_init();
    b.add_tweaks();
}

namespace
{
// Chooses how the end point is found: a move point gives a path, an entity with a model gives
// tracking, and anything else, including an unknown id or an entity without a model, gives a
// direct beam. Since activate calls this again, a path restarts at its first move point when the
// beam is switched on.
void LoadTarget(zLaserBeam& b, u32 id)
{
    zLaserBeam::path_data& p = b.path;
    xBase* o = FindObject(id);
    p.type = zLaserBeam::PT_DIRECT;
    p.ent = nullptr;
    p.stuck = false;
    if (o != nullptr && o->baseType == eBaseTypeMovePoint)
    {
        p.type = zLaserBeam::PT_MOVEPOINT;
        p.initial_mp = p.end_mp = static_cast<xMovePoint*>(o);
        p.start_mp = nullptr;
        p.spline = nullptr;
        p.dist = 0.0f;
        // A leg length of zero makes the next call of next_point enter its loop at once and fetch
        // the first leg, even for a distance of zero.
        p.max_dist = 0.0f;
        p.imax_dist = 1.0f;
        p.loc = *xMovePointGetPos(p.end_mp);
        p.heading = xVec3{0.0f, 0.0f, 1.0f};
    }
    else if (o != nullptr && (o->baseFlags & k_XBASE_IS_ENTITY) != 0 && static_cast<xEnt*>(o)->model != nullptr)
    {
        p.type = zLaserBeam::PT_ENTITY;
        p.ent = static_cast<xEnt*>(o);
    }
    p.segment_dist = 0.0f;
    b.target_offset = b.asset->target_offset;
}

// Moves the end point `d` on along the move points. A leg of no length
// ends the path: the end point holds at its start from then on.
void next_point(zLaserBeam& b, f32 d)
{
    zLaserBeam::path_data& p = b.path;
    if (p.stuck)
    {
        return;
    }
    p.dist += d;
    // Carries surplus distance over into the following legs. With 3 units on a leg of length 2, 1
    // unit is left for the next one, so a long step can pass several short legs.
    while (p.dist >= p.max_dist)
    {
        p.dist -= p.max_dist;
        xMovePoint* next = nullptr;
        xVec3 heading{0.0f, 0.0f, 0.0f};
        const f32 len = xMovePointGetNext(p.end_mp, p.start_mp, &next, &heading);
        // A leg of zero length would never use up any distance and the loop would not end, so the
        // path is marked as stuck instead.
        if (next == nullptr || !(len > 0.0f))
        {
            DBprintf(DBML_ERR, "Laser Beam %s - path.max_dist > 0.0f: the move-point path ends at %s\n", BeamName(b),
                     Name(p.end_mp->id));
            p.stuck = true;
            p.loc = *xMovePointGetPos(p.end_mp);
            p.dist = 0.0f;
            return;
        }
        p.max_dist = len;
        p.heading = heading;
        p.start_mp = p.end_mp;
        p.end_mp = next;
        p.spline = nullptr;
        // A curved leg is measured by the spline's arc length instead of the straight distance.
        // Its control points are then skipped, so that end_mp names the point where the curve
        // really ends.
        if (next->spl != nullptr)
        {
            p.spline = next->spl;
            p.max_dist = xSpline3_ArcTotal(p.spline);
            while (p.end_mp->asset != nullptr && p.end_mp->asset->bezIndex != 0)
            {
                xMovePoint* n2 = nullptr;
                xMovePointGetNext(p.end_mp, p.start_mp, &n2, nullptr);
                if (n2 == nullptr)
                {
                    break;
                }
                p.end_mp = n2;
            }
            // A spline without length falls back to the straight leg, which is already known to be
            // longer than zero. That keeps the loop finite and the reciprocal below defined.
            if (!(p.max_dist > 0.0f))
            {
                p.max_dist = len;
                p.spline = nullptr;
            }
        }
        p.imax_dist = 1.0f / p.max_dist;
    }
    if (p.spline == nullptr)
    {
        p.loc = Add(*xMovePointGetPos(p.start_mp != nullptr ? p.start_mp : p.end_mp), Mul(p.heading, p.dist));
    }
    else
    {
        const f32 t = p.dist * p.imax_dist;
        xSpline3_EvalSeg(p.spline, t, 0, &p.loc);
        // The tangent is sampled slightly inside the curve, between 0.001 and 0.999, while the
        // position uses the exact t. If the tangent still has no length, the previous heading is
        // kept.
        const f32 tc = t < 0.001f ? 0.001f : (t > 0.999f ? 0.999f : t);
        xVec3 d1;
        xSpline3_EvalSeg(p.spline, tc, 1, &d1);
        p.heading = Unit(d1, p.heading);
    }
}

// Records one beam position from the current start point and path.loc, so path.loc and
// path.heading must be up to date before the call. dist starts equal to end_dist; collide may
// shorten dist later, while end_dist keeps the full length.
void store_motion(zLaserBeam& b, motion_data& m, s32 flags)
{
    m.flags = flags;
    m.start = b.get_start_loc();
    m.end = b.path.loc;
    m.heading = b.path.heading;
    const xVec3 v = Sub(m.end, m.start);
    const f32 l2 = Dot(v, v);
    // Start and end practically coincide, so the direction cannot be derived; straight up serves
    // as a unit vector and the length is zero.
    if (std::fabs(l2) <= 0.00001f)
    {
        m.end_dist = 0.0f;
        m.dir = xVec3{0.0f, 1.0f, 0.0f};
    }
    else
    {
        m.end_dist = std::sqrt(l2);
        m.dir = Mul(v, 1.0f / m.end_dist);
    }
    m.dist = m.end_dist;
}

// The sub-steps towards a tracked or aimed target.
void apply_motion_direct(zLaserBeam& b, f32 first, f32 step, s32 partial)
{
    zLaserBeam::path_data& p = b.path;
    // Already on the target: the end snaps to it and the sub-steps become identical. This also
    // keeps the division by target_dist below away from zero.
    if (p.target_dist <= 0.001f)
    {
        p.loc = p.target_loc;
        p.heading = xVec3{0.0f, 1.0f, 0.0f};
        for (u32 i = 0; i < b.subdiv; i++)
        {
            store_motion(b, b.motion[i], partial);
        }
        return;
    }
    p.heading = Mul(p.offset, 1.0f / p.target_dist);
    for (u32 i = 0; i < b.subdiv; i++)
    {
        p.loc = Add(p.loc, Mul(p.heading, i == 0 ? first : step));
        store_motion(b, b.motion[i], partial);
    }
}

// The sub-steps along the move points.
void apply_motion_movepoint(zLaserBeam& b, f32 first, f32 step, s32 partial)
{
    for (u32 i = 0; i < b.subdiv; i++)
    {
        next_point(b, i == 0 ? first : step);
        store_motion(b, b.motion[i], partial);
    }
}

// Fills in target_dist, and for tracked and direct beams also target_loc and offset, measured from
// the current path.loc. apply_motion_direct depends on those values, so this has to run first.
void UpdateTarget(zLaserBeam& b, f32 dt)
{
    zLaserBeam::path_data& p = b.path;
    switch (p.type)
    {
    case zLaserBeam::PT_MOVEPOINT:
        // A path has no target position, just the distance to cover: speed 10 at dt 0.05 gives 0.5
        // units.
        p.target_dist = dt * b.asset->speed;
        return;
    case zLaserBeam::PT_ENTITY:
        p.target_loc = Add(ModelPos(*p.ent), RotateByFrame(*p.ent, b.target_offset));
        break;
    case zLaserBeam::PT_DIRECT:
    default:
    {
        xVec3 dir{0.0f, 0.0f, 1.0f};
        const xEnt* e = b.attach_ent;
        if (e != nullptr && e->model != nullptr && e->model->Mat != nullptr)
        {
            const xMat4x3& w = e->model->Mat[0];
            dir = w.at;
            // Mat[1] is treated as relative to the root, so its forward axis is turned by the
            // root's axes before it is used as the aim. Without bones the root's own forward axis
            // is the aim.
            if (e->model->BoneCount >= 1)
            {
                const xVec3& a = e->model->Mat[1].at;
                dir = Add(Add(Mul(w.right, a.x), Mul(w.up, a.y)), Mul(w.at, a.z));
            }
            dir = Unit(dir, xVec3{0.0f, 0.0f, 1.0f});
        }
        p.target_loc = Add(Add(b.get_start_loc(), Mul(dir, b.asset->beam.max_dist)), b.target_offset);
        break;
    }
    }
    p.offset = Sub(p.target_loc, p.loc);
    p.target_dist = p.offset.length();
}
} // namespace

void zLaserBeam::reload_asset()
{
    const asset_type& a = *asset;
    // The ribbon.
    const bool wantRibbon = a.ribbon.texture != 0 && xSTFindAsset(a.ribbon.texture) != nullptr &&
                            a.ribbon.life_time > 0.0f && a.ribbon.scale > 0.0f &&
                            a.ribbon.blend_mode <= asset_type::BM_ONEONE;
    // A ribbon that already exists is kept and just receives the new configuration below.
    if (wantRibbon && ribbon == nullptr)
    {
        ribbon = xFXRibbon::create();
    }
    else if (!wantRibbon)
    {
        ribbon = nullptr;
    }

    // What carries the start.
    attach_ent = nullptr;
    attach_loc = xVec3{0.0f, 0.0f, 0.0f};
    if (a.attach_to != 0)
    {
        // attach_to can name either a fixed location, whose position sits right behind the asset
        // header, or an entity. The size, version and type are checked before the position is
        // copied; an id that fails this is looked up as an object.
        u32 size = 0;
        const auto* d = static_cast<const xDynAsset*>(xSTFindAsset(a.attach_to, &size));
        if (d != nullptr && size >= sizeof(xDynAsset) + sizeof(xVec3) && d->base.baseType == 0 && d->version == 1 &&
            d->type == xStrHash("location"))
        {
            std::memcpy(&attach_loc, d + 1, sizeof(xVec3));
        }
        else
        {
            xBase* o = FindObject(a.attach_to);
            if (o == nullptr || !xEntValidType(o->baseType))
            {
                DBprintf(DBML_ERR, "Laser Beam %s - attach_to is not a valid entity type: %s\n", BeamName(*this),
                         Name(a.attach_to));
            }
            else
            {
                attach_ent = static_cast<xEnt*>(o);
            }
        }
    }

    LoadTarget(*this, a.target);

    beam_raster = nullptr;
    if (a.beam.texture != 0)
    {
        auto* t = static_cast<RwTexture*>(xSTFindAssetOfType(a.beam.texture, xFourCC("RWTX")));
        if (t != nullptr && t->raster != nullptr)
        {
            beam_raster = t->raster;
            xFXHighDynamicRangeTunePalette(beam_raster, 1.0f, true);
        }
    }

    active = (a.flags & asset_type::FLAG_ON) != 0;
    segment_len = a.segment_dist >= MIN_SEGMENT ? a.segment_dist : MIN_SEGMENT;
    // Includes the fixed location when there is one; otherwise attach_loc is zero and this is the
    // plain offset from the carrier.
    origin = Add(attach_loc, a.origin);

    // -1 means no model, 0 the model's root, and higher values a bone. A nonzero asset number is
    // shifted by one: 3 becomes 4, and on a model with a BoneCount of 3 that is out of range and
    // falls back to the root.
    attach_bone = -1;
    if (attach_ent != nullptr && attach_ent->model != nullptr)
    {
        attach_bone = a.attach_bone != 0 ? s32(a.attach_bone) + 1 : 0;
        if (attach_bone > s32(attach_ent->model->BoneCount))
        {
            attach_bone = 0;
        }
    }

    // A direct beam aims along its carrier's model: without one it cannot
    // aim and stays off.
    if (path.type == PT_DIRECT && attach_bone < 0)
    {
        DBprintf(DBML_ERR, "Laser Beam %s - aims along no model (attach_to %s): it stays off\n", BeamName(*this),
                 Name(a.attach_to));
        active = 0;
    }

    // The beam can skip motion updates if its start is fixed, its tracked entity does not move and
    // it has no path to follow. A carrier bone above the root counts as moving even on a static
    // entity, as animation can move it.
    const bool A = attach_ent != nullptr && (attach_bone > 0 || EntMoves(*attach_ent));
    const bool B = path.type == PT_ENTITY && EntMoves(*path.ent);
    const bool C = path.type == PT_MOVEPOINT && xMovePointGetNumPoints(path.initial_mp) > 0;
    motionless = !(A || B || C);

    // The ribbon's configuration.
    ribbon_curve = a.ribbon.response_curve < 2 ? a.ribbon.response_curve : u8(asset_type::RC_DEFAULT);
    ribbon_cfg = xFXRibbon::config{};
    ribbon_cfg.life_time = a.ribbon.life_time;
    // The clamp keeps the index inside kBlend. The configuration is filled in even for a beam
    // whose blend mode has already ruled out a ribbon.
    const u32 bm = a.ribbon.blend_mode <= asset_type::BM_ONEONE ? a.ribbon.blend_mode : u32(asset_type::BM_AVERAGE);
    ribbon_cfg.blend_src = kBlend[bm][0];
    ribbon_cfg.blend_dst = kBlend[bm][1];
    ribbon_cfg.pivot = 0.5f;
    ribbon_cfg.flags = a.ribbon.glow != 0 ? 0x4 : 0;
    ribbon_cfg.curve = ribbon_curve == asset_type::RC_FADE ? kFadeCurve : kBurnCurve;
    ribbon_cfg.curve_size = ribbon_curve == asset_type::RC_FADE ? 2 : 7;
    ribbon_cfg.raster = xFXRibbon::get_raster(a.ribbon.texture);
    if (ribbon != nullptr)
    {
        xFXRibbon::set_config(ribbon, ribbon_cfg);
    }

    // Motionless beams get their geometry here, once; later updates just restore it. origin,
    // attach_bone and the path must be set by this point.
    if (motionless)
    {
        update_motion(0.0f);
    }
}

xVec3 zLaserBeam::get_start_loc() const
{
    if (attach_ent == nullptr || attach_ent->model == nullptr)
    {
        return origin;
    }
    xVec3 p = *xEntGetPos(attach_ent);
    if (attach_bone > 0 && attach_ent->model->Mat != nullptr)
    {
        xModelGetBoneLocationScaled(p, *attach_ent->model, u32(attach_bone));
    }
    // The start offset turns with the carrier just for beams that track an entity. For the other
    // types it stays aligned with the world axes.
    const xVec3 o = path.type == PT_ENTITY ? RotateByFrame(*attach_ent, origin) : origin;
    return Add(p, o);
}

// ---- switching ---------------------------------------------------------------------

void zLaserBeam::setup()
{
    // Repeats the lookups done at load, so objects that could not be found then are picked up now.
    reload_asset();
    if (active)
    {
        // reload_asset may have set the flag already, and activate skips its start-up work for an
        // active beam. Clearing it first makes that work run.
        active = 0;
        activate(-1.0f);
    }
}

void zLaserBeam::reset()
{
    // A negative time means at once, without the asset's fade, so the beam restarts from a fully
    // switched-off state.
    deactivate(-1.0f);
    if ((asset->flags & asset_type::FLAG_ON) != 0)
    {
        activate(-1.0f);
    }
}

// A time of 0 selects the asset's fade-in time, a negative one means no fade, and a positive one
// is used in seconds. A fully lit beam ignores the call. A beam that is fading out keeps its
// motion and starts fading in from zero, while a fade-in under way goes on unless the resulting
// time is not positive, which completes it at once.
void zLaserBeam::activate(f32 time)
{
    if (path.type == PT_DIRECT && attach_bone < 0)
    {
        return; // nothing to aim along
    }
    if (!active)
    {
        reset_color_anim();
        LoadTarget(*this, asset->target);
        // Confirms the carrier and its model here, since update_motion reads attach_ent->model
        // without testing those pointers again.
        rotate_attach_to = (asset->flags & asset_type::FLAG_ROTATE_ATTACH_TO) != 0 && attach_ent != nullptr &&
                           attach_ent->model != nullptr;
        subdiv = 1;
        motion_data& m = motion[0];
        if (path.type == PT_MOVEPOINT)
        {
            next_point(*this, 0.0f);
            store_motion(*this, m, 0);
        }
        else
        {
            // The offset computed here is measured from an old end point. Putting the end directly
            // on the target afterwards makes the beam light up there instead of sweeping over from
            // where it last was.
            UpdateTarget(*this, 0.0f);
            path.loc = path.target_loc;
            store_motion(*this, m, 0);
            m.heading = m.end_dist > 0.0f ? m.dir : xVec3{0.0f, 0.0f, 1.0f};
            path.heading = m.heading;
        }
        all_motion = m;
        // Flags the first ribbon joint after switching on with 1; update_ribbon clears the flag
        // once that joint is in.
        ribbon_flags = 1;
        prev_ribbon_flags = 0;
        active = 1;
    }
    else if (fade_state == FADE_NONE)
    {
        return;
    }
    if (time == 0.0f)
    {
        time = asset->fade_in_time;
    }
    if (!(time > 0.0f))
    {
        fade_state = FADE_NONE;
    }
    else if (fade_state != FADE_IN)
    {
        fade_state = FADE_IN;
        // During a fade-in, fade[0] is the progress from 0 to 1 and fade[1] its rate per second. A
        // fade-out uses the same array differently, so fade_state has to be checked before reading
        // it.
        fade[0] = 0.0f;
        fade[1] = 1.0f / time;
    }
    refresh_color();
}

// Time has the same meaning as in activate, with the asset's fade-out time as the default. A
// fade-out under way is not restarted by a second call, but a time that comes out as zero or less
// ends it immediately.
void zLaserBeam::deactivate(f32 time)
{
    if (!active)
    {
        return;
    }
    if (time == 0.0f)
    {
        time = asset->fade_out_time;
    }
    if (!(time > 0.0f))
    {
        active = 0;
        fade_state = FADE_NONE;
        return;
    }
    if (fade_state == FADE_OUT)
    {
        return;
    }
    f32 intensity = 1.0f, glow = 1.0f;
    // Starts from the levels reached so far, so interrupting a fade-in causes no jump. get_fade
    // has to be read before fade_state changes.
    if (fade_state == FADE_IN)
    {
        get_fade(intensity, glow);
    }
    fade_state = FADE_OUT;
    fade[0] = intensity;
    fade[1] = glow;
    // The rate is fixed, so the duration scales with the starting level: at time 2 the rate is
    // -0.5 per second, and a beam caught at 0.4 is dark after 0.8 seconds.
    fade[2] = fade[3] = -1.0f / time;
}

s32 zLaserBeam::cb_dispatch(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeLaserBeam, "e.baseType == eBaseTypeLaserBeam");
    if (to->baseType != eBaseTypeLaserBeam)
    {
        return 1;
    }
    static_cast<zLaserBeam*>(to)->dispatch(event, params);
    return 1;
}

void zLaserBeam::dispatch(u32 event, const f32* params)
{
    if (asset == nullptr)
    {
        return;
    }
    // The first event parameter is the fade time; without parameters it is 0, which selects the
    // asset's own time.
    const f32 t = params != nullptr ? params[0] : 0.0f;
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        reset();
        break;
    case eEventOn:
        activate(t);
        break;
    case eEventOff:
        deactivate(t);
        break;
    default:
        break;
    }
}

// ---- motion -------------------------------------------------------------------------

void zLaserBeam::update_motion(f32 dt)
{
    UpdateTarget(*this, dt);
    // Saves the last sub-step of the previous update before subdiv and motion[] are overwritten.
    // update_ribbon reads its flags to learn whether that step was a partial one.
    all_motion = motion[subdiv - 1];
    const f32 R = path.segment_dist, T = path.target_dist, S = segment_len;
    path.segment_dist = R + T;
    f32 first = T, step = 0.0f;
    s32 partial = 0;
    if ((asset->flags & asset_type::FLAG_ONE_PER_FRAME) != 0)
    {
        subdiv = 1;
        path.segment_dist = 0.0f;
    }
    else if (R + T < S)
    {
        // Less than one segment has been covered since the last full step, so the end moves the
        // whole way in one sub-step marked partial, and the distance goes on adding up in
        // segment_dist.
        subdiv = 1;
        partial = 1;
    }
    else
    {
        // With S = 1, R = 0.25 and T = 2, n is 2, so step is 1, first is 0.75 and 0.25 is stored
        // as the remainder. Above eight steps the distance is split evenly: R + T = 12 gives steps
        // of 1.5 and no remainder. R stays below S between updates, which keeps first positive.
        const f32 n = std::floor((R + T) / S);
        if (n > f32(MAX_SUBDIV))
        {
            subdiv = MAX_SUBDIV;
            step = (R + T) * 0.125f;
        }
        else
        {
            subdiv = u32(n);
            step = S;
        }
        first = step - R;
        path.segment_dist = (R + T) - f32(subdiv) * step;
    }

    if (path.type == PT_MOVEPOINT)
    {
        apply_motion_movepoint(*this, first, step, partial);
    }
    else
    {
        apply_motion_direct(*this, first, step, partial);
    }

    if (rotate_attach_to && attach_ent->model->Mat != nullptr)
    {
        xMat4x3& m = attach_ent->model->Mat[0];
        const xVec3 d = motion[subdiv - 1].dir;
        // Points the carrier's model along the newest beam direction, using its present right axis
        // as the reference for the roll.
        xMat3x3LookVec4(&m, d.x, d.y, d.z, &m.right);
    }
}

void zLaserBeam::update_motionless()
{
    all_motion = motion[subdiv - 1];
    // collide shortens dist and moves end to the hit point. Both are restored here, so a beam that
    // was blocked last frame reaches its full length again once the obstacle is gone.
    motion[0].start = get_start_loc();
    motion[0].end = path.type == PT_MOVEPOINT ? path.loc : path.target_loc;
    for (u32 i = 0; i < subdiv; i++)
    {
        motion[i].dist = motion[i].end_dist;
    }
}

void zLaserBeam::update_ribbon()
{
    if (ribbon == nullptr)
    {
        return;
    }
    const xVec3 up{0.0f, 1.0f, 0.0f};
    for (u32 i = 0; i < subdiv; i++)
    {
        motion_data& m = motion[i];
        const bool both = (ribbon_flags & 1) != 0 && (prev_ribbon_flags & 1) != 0;
        if (i == 0)
        {
            if (m.dist < m.end_dist)
            {
                ribbon_flags = 1;
                continue;
            }
            if (both)
            {
                prev_ribbon_flags = ribbon_flags;
                ribbon_flags = 0;
                continue;
            }
            // A vertical heading makes the cross product vanish; the world's up axis is then used
            // as the ribbon's side.
            const xVec3 side = Unit(Cross(up, m.heading), up);
            // The joint before this one carries flag 1. Adding another joint for a partial step
            // gives the move below something to drag, so the flagged joint stays where it is.
            if ((m.flags & 1) != 0 && (prev_ribbon_flags & 1) != 0)
            {
                xFXRibbon::insert(ribbon,
                                  xFXRibbon::joint_data{m.end, side, asset->ribbon.scale, 1.0f, u32(ribbon_flags)});
            }
            // If the previous update ended in a partial step, its joint is provisional and is
            // moved along instead of adding a new one. Many small steps therefore do not fill the
            // ribbon with joints closer together than a segment.
            if ((ribbon_flags & 1) == 0 && (all_motion.flags & 1) != 0 && xFXRibbon::joints(ribbon, nullptr) != 0)
            {
                xFXRibbon::move_newest(ribbon, m.end);
            }
            else
            {
                xFXRibbon::insert(ribbon,
                                  xFXRibbon::joint_data{m.end, side, asset->ribbon.scale, 1.0f, u32(ribbon_flags)});
            }
            prev_ribbon_flags = ribbon_flags;
            ribbon_flags = 0;
            continue;
        }
        if (both)
        {
            prev_ribbon_flags = ribbon_flags;
            ribbon_flags = 0;
        }
        else if (m.dist < m.end_dist)
        {
            ribbon_flags = 1;
        }
        else
        {
            xFXRibbon::insert(ribbon, xFXRibbon::joint_data{m.end, Unit(Cross(up, m.heading), up), asset->ribbon.scale,
                                                            1.0f, u32(ribbon_flags)});
            prev_ribbon_flags = ribbon_flags;
            ribbon_flags = 0;
        }
    }
}

// ---- hits ---------------------------------------------------------------------------------

namespace
{
struct collide_ctx
{
    zLaserBeam* beam;
    xRay3* ray;
    xQCData rayqcd;
    xCollis* best;
    xEnt* best_ent;
    u32 mask;
};

// Tests one candidate against the beam and keeps it if it is not farther than the best hit so far.
// The cheap filters and the bound test run before the per-model test, which is limited to entities
// with collLev 5. The beam's own carrier is left out.
void cb_beam_hits_ent(xEnt& ent, void* p)
{
    collide_ctx& c = *static_cast<collide_ctx*>(p);
    if (ent.id == c.beam->asset->attach_to || (ent.chkby & c.mask) == 0 || (ent.collType & 0x0E) == 0)
    {
        return;
    }
    // Hidden entities do not block the beam, except those that have a destructible.
    if (!xEntIsVisible(&ent) && zDestructibleGetFromEntity(&ent) == nullptr)
    {
        return;
    }
    xCollis coll{};
    coll.flags = k_HIT_CALC_DIST;
    coll.dist = XCOLLIS_DIST_FAR;
    xRayHitsBound(c.ray, &ent.bound, &coll);
    if ((coll.flags & k_HIT_IT) == 0)
    {
        return;
    }
    if (ent.collLev == 5)
    {
        xModelInstance* m = ent.collModel != nullptr ? ent.collModel : ent.model;
        xCollis mc{};
        mc.flags = k_HIT_CALC_DIST;
        mc.dist = XCOLLIS_DIST_FAR;
        if (m == nullptr || !xRayHitsModel(c.ray, m, &mc))
        {
            return;
        }
        coll = mc;
    }
    if (coll.dist > c.best->dist)
    {
        return;
    }
    *c.best = coll;
    c.best->flags |= k_HIT_IT;
    c.best_ent = &ent;
    // Shortens the ray so that candidates clearly behind this hit drop out. A sphere bound leaves
    // half its radius as slack: a hit at 10 on a sphere of radius 2 sets the limit to 11.
    c.ray->max_t = coll.dist + (ent.bound.type == k_XBOUNDTYPE_SPHERE ? 0.5f * ent.bound.sph.r : 0.0f);
}
} // namespace

// Looks for the nearest hit along one sub-step in the order players, entities, world, with ray and
// best shared between the stages so that each hit narrows the search after it. At most one thing
// is damaged per call.
void zLaserBeam::collide(motion_data& m)
{
    const asset_type& a = *asset;
    xRay3 ray{};
    ray.origin = m.start;
    ray.dir = m.dir;
    ray.min_t = 0.0f;
    ray.max_t = m.dist;
    ray.flags = XRAY3_USE_MIN | XRAY3_USE_MAX;
    xCollis best{};
    best.flags = k_HIT_CALC_DIST;
    best.dist = XCOLLIS_DIST_FAR;
    bool hit = false;
    xEnt* hitEnt = nullptr;

    // The grids are searched by volume, so the ray is wrapped in a box. The cull data comes from
    // the ray itself, which is tighter than the box's would be.
    xBound box{};
    box.type = k_XBOUNDTYPE_BOX;
    xBoxFromRay(box.box.box, ray);
    box.box.center = Mul(Add(box.box.box.lower, box.box.box.upper), 0.5f);
    xQCData rayqcd;
    xQuickCullForRay(&rayqcd, &ray);
    box.qcd = rayqcd;

    // Players.
    if (((a.flags & asset_type::FLAG_COLLIDE_PLAYER) != 0 || a.damage.player > 0.0f) && xglobals != nullptr)
    {
        const zPlayerContainer& players = xglobals->players;
        for (s32 i = 0; i < players.size(); i++)
        {
            zPlayer* pl = players[i];
            if (pl == nullptr)
            {
                continue;
            }
            xEnt& pe = *pl;
            if (!xQuickCullIsects(&rayqcd, &pe.bound.qcd))
            {
                continue;
            }
            xCollis c{};
            c.flags = k_HIT_CALC_DIST;
            xRayHitsBound(&ray, &pe.bound, &c);
            if ((c.flags & k_HIT_IT) != 0 && c.dist < best.dist)
            {
                best = c;
                hit = true;
                hitEnt = &pe;
                ray.max_t = c.dist + 0.5f * (pe.bound.type == k_XBOUNDTYPE_SPHERE ? pe.bound.sph.r : 0.0f);
            }
            const xSphere* spheres = nullptr;
            if (pl->GetCollisionSpheres(&spheres) > 0 && spheres != nullptr)
            {
                xBound sb{};
                xBoundFromSphere(sb, spheres[0]);
                xCollis sc{};
                sc.flags = k_HIT_CALC_DIST;
                xRayHitsBound(&ray, &sb, &sc);
                if ((sc.flags & k_HIT_IT) != 0 && (!hit || sc.dist < best.dist))
                {
                    best = sc;
                    best.dist = sc.dist + 0.5f * spheres[0].r;
                    hit = true;
                    hitEnt = &pe;
                    ray.max_t = best.dist;
                }
            }
        }
    }

    // Entities.
    u32 mask = 0x08;
    if ((a.flags & asset_type::FLAG_COLLIDE_OTHER) != 0)
    {
        mask |= 0x06;
    }
    if (a.damage.other > 0.0f)
    {
        mask |= 0x04;
    }
    // Starts with the player hit, if there is one, as the current best. A different best_ent after
    // the search therefore means that an entity took its place.
    collide_ctx ctx{this, &ray, rayqcd, &best, hitEnt, mask};
    if (sEntitySource != nullptr)
    {
        sEntitySource(box, cb_beam_hits_ent, &ctx);
    }
    else
    {
        GridSource(box, cb_beam_hits_ent, &ctx, mask);
    }
    if (ctx.best_ent != hitEnt)
    {
        hit = true;
        hitEnt = ctx.best_ent;
    }

    // The world.
    if ((a.flags & asset_type::FLAG_COLLIDE_ENV) != 0 && ::globals.sceneCur != nullptr &&
        ::globals.sceneCur->env != nullptr)
    {
        xCollis w{};
        w.flags = best.flags | k_HIT_OBJECT_TRIS;
        w.dist = XCOLLIS_DIST_FAR;
        if (xRayHitsEnv(&ray, ::globals.sceneCur->env, &w) && w.dist < best.dist)
        {
            best = w;
            hit = true;
            // The world can stop the beam but takes no damage; a null entity makes apply_damage
            // return without effect.
            hitEnt = nullptr;
        }
    }

    if (!hit)
    {
        return;
    }
    // A continuous beam passes through what it hits and keeps its length, but the nearest hit is
    // still damaged. Other beams are cut at the hit, and the comparison makes sure a hit past the
    // end cannot lengthen them.
    if ((a.flags & asset_type::FLAG_CONTINUOUS) == 0)
    {
        m.dist = best.dist < m.dist ? best.dist : m.dist;
        m.end = Add(m.start, Mul(m.dir, m.dist));
    }
    apply_damage(m, hitEnt);
}

void zLaserBeam::apply_damage(const motion_data& m, xEnt* ent)
{
    const asset_type& a = *asset;
    // Only the horizontal part of the direction pushes, scaled back up to full knockback strength,
    // so a steep beam pushes as hard as a level one. An exactly vertical beam gives no push here.
    xVec3 knock = Mul(Unit(xVec3{m.dir.x, 0.0f, m.dir.z}, xVec3{0.0f, 0.0f, 0.0f}), a.knockback);
    if (ent == nullptr)
    {
        return;
    }
    s32 damage = 0;
    if (ent->baseType == eBaseTypePlayer)
    {
        if (!(a.damage.player > 0.0f))
        {
            return;
        }
        damage = s32(a.damage.player);
        // The distance moved since the previous frame, used by PerpPush when the beam gives no
        // horizontal direction.
        const xVec3 motion =
            ent->frame != nullptr ? Sub(ent->frame->mat.pos, ent->frame->oldmat.pos) : xVec3{0.0f, 0.0f, 0.0f};
        knock = PerpPush(a.flags, knock, m.start, m.dir, ModelPos(*ent), motion, a.knockback);
    }
    else if (ent->baseType == eBaseTypeNPC)
    {
        // Lethal whatever the asset says.
        const zCombat* c = zCombatGetFrom(ent);
        // Takes exactly the hit points the NPC has left; without combat data the damage is 0.
        damage = c != nullptr ? c->currentHitPoints : 0;
    }
    else
    {
        if (!(a.damage.other > 0.0f))
        {
            return;
        }
        damage = s32(a.damage.other);
    }
    const zCombatDamageInfo info(this, damage, zHS_LASERBEAM, zHT_GENERAL, knock, xVec3{0.0f, 0.0f, 0.0f},
                                 xVec3{0.0f, 0.0f, 0.0f}, 0);
    (sDamage != nullptr ? sDamage : DefaultDamage)(ent, info);
}

// ---- the look -------------------------------------------------------------------------------

void zLaserBeam::get_fade(f32& intensity, f32& glow) const
{
    if (fade_state == FADE_IN)
    {
        EvalFade(asset->fade_in_type, fade[0], intensity, glow);
    }
    else if (fade_state == FADE_OUT)
    {
        // In a fade-out the first two entries are the levels themselves, not a progress value, so
        // no curve is evaluated.
        intensity = fade[0];
        glow = fade[1];
    }
    else
    {
        intensity = glow = 1.0f;
    }
}

void zLaserBeam::get_color_anim(f32& intensity, f32& glow) const
{
    if (asset->color_anim_type == asset_type::CA_PULSE)
    {
        const asset_type::pulse_type& p = asset->color_anim.pulse;
        // Maps the sine from -1..1 to 0..1. With a minimum of 0.5 and a maximum of 1, phase 0
        // gives 0.75 and a quarter turn later gives 1.
        const f32 s = 0.5f * std::sin(color_anim_phase) + 0.5f;
        intensity = p.intensity_min + (p.intensity_max - p.intensity_min) * s;
        glow = p.glow_min + (p.glow_max - p.glow_min) * s;
        return;
    }
    // CA_NONE, and CA_FLICKER, whose single value holds the beam steady.
    intensity = glow = 1.0f;
}

void zLaserBeam::reset_color_anim()
{
    if (asset->color_anim_type == asset_type::CA_PULSE)
    {
        // The random start phase lets beams with the same asset pulse out of step. A product that
        // rounds up to a full turn is put back to 0.
        color_anim_phase = (asset->flags & asset_type::FLAG_RANDOM_COLOR_ANIM_TIME) != 0 ? x2PI * xurand() : 0.0f;
        if (color_anim_phase >= x2PI)
        {
            color_anim_phase = 0.0f;
        }
    }
}

void zLaserBeam::update_color_anim(f32 dt)
{
    if (asset->color_anim_type == asset_type::CA_PULSE)
    {
        // Wraps the phase so that it stays small however long the beam is lit. Adding half a turn
        // before the wrap and taking it off afterwards centres the range on zero.
        color_anim_phase = xrmod(color_anim_phase + x2PI * asset->color_anim.pulse.frequency * dt + xPI) - xPI;
    }
}

void zLaserBeam::update_fade(f32 dt)
{
    if (fade_state == FADE_IN)
    {
        fade[0] += fade[1] * dt;
        if (fade[0] >= 1.0f)
        {
            fade_state = FADE_NONE;
        }
    }
    else if (fade_state == FADE_OUT)
    {
        fade[0] += fade[2] * dt;
        fade[1] += fade[3] * dt;
        fade[0] = fade[0] <= 0.0f ? 0.0f : fade[0];
        fade[1] = fade[1] <= 0.0f ? 0.0f : fade[1];
        // The beam goes off when both levels have reached zero, so the higher one sets the
        // duration. The clamps above make the exact comparison with 0 reliable.
        if (fade[0] == 0.0f && fade[1] == 0.0f)
        {
            active = 0;
            fade_state = FADE_NONE;
        }
    }
}

namespace
{
u8 Channel(u8 c, f32 s)
{
    // Rounds to nearest and limits to 0..255: 100 at 0.5 gives 50, and 200 at an overshoot of 2
    // gives 255 instead of wrapping round.
    const f32 v = f32(c) * s + 0.5f;
    return !(v > 0.0f) ? 0 : (v >= 255.0f ? 255 : u8(v));
}
} // namespace

void zLaserBeam::refresh_color()
{
    f32 ci, cg, fi, fg;
    get_color_anim(ci, cg);
    get_fade(fi, fg);
    // Animation and fade multiply. Intensity scales red, green and blue, while glow scales alpha
    // alone, so the two can fade separately.
    const f32 I = ci * fi, G = cg * fg;
    const xColor_tag c = asset->beam.color;
    beam_color = xColor_tag{Channel(c.r, I), Channel(c.g, I), Channel(c.b, I), Channel(c.a, G)};
}

void zLaserBeam::update_effects(f32 dt)
{
    update_color_anim(dt);
    update_fade(dt);
    // update_fade may just have switched the beam off; its colour is then left alone, as get_fade
    // would report full levels again.
    if (active)
    {
        refresh_color();
    }
}

void zLaserBeam::update(f32 dt)
{
    if (motionless)
    {
        update_motionless();
    }
    else
    {
        update_motion(dt);
        update_ribbon();
    }
    // Every sub-step is collided, not just the last, so a fast sweep also hits what lies between
    // its first and last position. Damage is applied per sub-step.
    for (u32 i = 0; i < subdiv; i++)
    {
        collide(motion[i]);
    }
    update_effects(dt);
}

void zLaserBeam::render()
{
    if (beam_raster == nullptr)
    {
        return;
    }
    const bool bright = asset->beam.color.a != 0;
    // Cards already queued were meant for the old brightness or texture, so they are flushed
    // before either state is changed. Neighbouring beams that share both end up in one draw.
    if (bright != sBatch.bright)
    {
        Flush();
        xFXHighDynamicRangeBrighten(bright, false);
        sBatch.bright = bright;
    }
    if (beam_raster != sBatch.raster)
    {
        Flush();
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, beam_raster);
        sBatch.raster = beam_raster;
    }
    // Colour is split between the sub-steps so that their overlapping cards add up to about one
    // beam: red 200 over 4 cards is 50 each. Alpha is not split. subdiv is at least 1, so the
    // division is defined.
    const f32 n = f32(subdiv);
    const xColor_tag c{u8(f32(beam_color.r) / n + 0.5f), u8(f32(beam_color.g) / n + 0.5f),
                       u8(f32(beam_color.b) / n + 0.5f), beam_color.a};
    const motion_data* all = &all_motion;
    for (u32 i = 0; i < subdiv; i++)
    {
        BatchCard(all[i], asset->beam.thickness, c);
    }
}

// ---- the scene's hooks ----------------------------------------------------------------------

void zLaserBeam::scene_enter()
{
    // The outline switch belongs to the program, not to a scene, so it is registered on the first
    // entry alone.
    static bool added = false;
    if (!added)
    {
        xDebugAddTweak("Temp|render_laser_outlines", &sOutlines, nullptr, nullptr, 0);
        added = true;
    }
#ifdef X_DEBUG
    // The overshoot fade-in curve's own entries, once per scene (the byte
    // 0x01 sorts the globals ahead of the beams).
    for (u32 i = 0; i < 3; i++)
    {
        char name[96];
        std::snprintf(name, sizeof(name), "FX|Laser Beam|\x01Globals|Fade-In|Overshoot|%u|intensity", i);
        xDebugAddTweak(name, &sFadeOvershoot[i].intensity, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
        std::snprintf(name, sizeof(name), "FX|Laser Beam|\x01Globals|Fade-In|Overshoot|%u|glow", i);
        xDebugAddTweak(name, &sFadeOvershoot[i].glow, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    }
#endif
}

void zLaserBeam::scene_exit()
{
    remove_tweaks();
}

void zLaserBeam::setup_all()
{
    ForAll([](zLaserBeam& b) { b.setup(); });
}

void zLaserBeam::update_all(f32 dt)
{
    ForAll([dt](zLaserBeam& b) {
        if (b.active)
        {
            b.update(dt);
        }
    });
}

void zLaserBeam::render_all()
{
    BatchBegin();
    xFXHighDynamicRangeSetGlowClamp(xFXHighDynamicRangeGetBackgroundGlow(), false);
    ForAll([](zLaserBeam& b) {
        if (b.active)
        {
            b.render();
        }
    });
    // The last cards must be drawn while the glow clamp and brightness are still in force, so both
    // are restored after this call.
    BatchEnd();
    xFXHighDynamicRangeResetGlowClamp();
    xFXHighDynamicRangeBrighten(false, false);
}

void zLaserBeam::reset_all()
{
    ForAll([](zLaserBeam& b) { b.reset(); });
}
