/*
 * Simulates and draws energy shields as capsule meshes whose surface ripples like water.
 * SceneSetup creates the particle systems, finds the texture and builds the mesh of every entry in
 * a fixed list, and has to run before Claim can hand one out. While a shield is in use, Move
 * places it, Update steps its colour and its waves, and RenderAll sorts the list and draws the
 * used ones through RenderFront. Two height maps hold the waves and swap roles at each step;
 * shading reads the active one. DestroyShield throws sparks from the mesh and enables the arcs,
 * and FreeForceField returns the entry to the list.
 */
#include "zForceFieldEffect.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iCamera.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xIM.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xRenderState.h"
#include "xString.h"
#include "xstransvc.h"
#include "zFXKitCommon.h"
#include "zNPCProjectileGrubParticles.h"
#include "zParticleCustom.h"
#include "zRenderState.h"

#include <algorithm>
#include <cmath>

namespace zForceFieldTunables
{
// BuildMesh sizes the height maps from these two, and the ripple and wave code reads them again on
// each call, so they must not change while a built mesh is in use.
s32 mesh_rows = 16, mesh_columns = 15;
f32 wave_decay = 5.0f, wave_speed = 15.0f, wave_clamp = 0.5f, framerate_blend = 10.0f, initial_stablize_force = 0.5f;
f32 ripple_time = 0.3f, ripple_force = 0.2f, strength_to_ripple = 0.5f, fade_time = 0.3f;
_xFColor default_color = {0.0f, 1.0f, 0.97f, 1.0f};
_xFColor mid_color = {1.0f, 0.92f, 0.21f, 1.0f};
_xFColor weak_color = {1.0f, 0.26f, 0.0f, 0.5f};
// transition_time has two uses: in UpdateColor it is a strength below which the base colour stays
// at mid_color, and also the seconds one flicker takes.
f32 strength_to_flicker = 0.35f, min_flicker_time = 0.0f, max_flicker_time = 2.0f, transition_time = 0.3f;
f32 wrap_u = 4.0f, wrap_v = 3.0f, glow_clamp = 30.0f, height_glow = -50.0f, spin_speed = 0.5f, zbias = 0.0f;
f32 spark_lifetime = 0.25f, spark_life_rand = 0.1f, spark_size_min = 0.02f, spark_size_rand = 0.1f;
f32 spark_velocity = 3.0f, spark_velocity_rand = 5.0f, glint_length_min = 0.0f, glint_length_rand = 0.5f;
f32 glint_length_max = 20.0f, spark_gravity = 10.0f;
s32 spark_fraction = 4;
} // namespace zForceFieldTunables

using namespace zForceFieldTunables;

RwRaster* zForceFieldEffect::energyRaster = nullptr;
s32 zForceFieldEffect::arcSystemID = -1;
s32 zForceFieldEffect::sparkSystemID = -1;
s32 zForceFieldEffect::glintSystemID = -1;

namespace
{
zForceFieldEffect FFEList[FORCE_FIELD_COUNT];
// A full ordering of the list from the latest RenderAll, free entries included.
s32 sOrder[FORCE_FIELD_COUNT];
s32 sDrawn = 0;
bool sViewSet = false;
xVec3 sView{0.0f, 0.0f, 0.0f};

// The shield-break arcs.
ArcConfig sBreakArcs = {0.75f, 1.25f, 0.4f, 0.75f, 20.0f, 0.24f, 0, 0};

constexpr f32 kPi = 3.14159265f;

// t is not clamped, so a value outside 0 to 1 runs past the end colours.
_xFColor Lerp(const _xFColor& a, const _xFColor& b, f32 t)
{
    return _xFColor{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Tries the set view, then the current camera, then the global one. On failure it returns false
// and leaves the output alone, which is why callers start from the origin.
bool CameraPos(xVec3& out)
{
    if (sViewSet)
    {
        out = sView;
        return true;
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (cam == nullptr)
    {
        cam = globalCamera;
    }
    RwFrame* f = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = f != nullptr ? RwFrameGetMatrix(f) : nullptr;
    if (m == nullptr)
    {
        return false;
    }
    out = xVec3{m->pos.x, m->pos.y, m->pos.z};
    return true;
}

template <class T>
T* Alloc(s32 n)
{
    void* p = xMemAlloc(gActiveHeap, u32(sizeof(T) * size_t(n)), s32(alignof(T)), eMemMgrTag_NPCFX, 0, __FILE_NAME__,
                        __func__, __LINE__);
    // The marker for an empty allocation is turned into null too, so callers have one failure
    // value to test.
    return p != nullptr && p != XMEM_ZERO_SIZE_PTR ? static_cast<T*>(p) : nullptr;
}

// The unit-sphere point behind a capsule vertex: y brought back by half
// the cylinder's height towards 0.
xVec3 Unstretched(const xVec3& p, f32 midHeight)
{
    // With a midHeight of 1.5 the half height is 0.75: y 1.75 becomes 1, y 0.3 on the straight
    // side becomes 0, and y -1 becomes -0.25.
    const f32 h = 0.5f * midHeight;
    const f32 y = p.y > h ? p.y - h : (p.y < -h ? p.y + h : 0.0f);
    return xVec3{p.x, y, p.z};
}
} // namespace

const s32* zForceFieldInternal::LastOrder()
{
    return sOrder;
}

s32 zForceFieldInternal::LastDrawn()
{
    return sDrawn;
}

void zForceFieldInternal::SetView(const xVec3* cameraPos)
{
    // Null hands the view back to the camera.
    sViewSet = cameraPos != nullptr;
    if (cameraPos != nullptr)
    {
        sView = *cameraPos;
    }
}

zForceFieldEffect* zForceFieldEffect::Entry(s32 i)
{
    return i >= 0 && i < FORCE_FIELD_COUNT ? &FFEList[i] : nullptr;
}

void zForceFieldEffect::SceneSetup()
{
    // The arcs run the grub arcs' update on a system of the shield's own
    // texture; without it they stay off.
    arcSystemID = -1;
    xParticleBatchSystem arcs{};
    arcs.pool_type = PGT_POS_COLOR_SIZE_ROT_UV2;
    arcs.rs.texture = zFXKit::TextureByName("fx_shield_arc");
    arcs.rs.src_blend = rwBLENDONE;
    arcs.rs.dst_blend = rwBLENDONE;
    arcs.rs.flags = 0;
    arcs.order_group = k_XPARBATCH_ORDER_GROUP;
    arcs.order_index = 0;
    // The stride must match the particle type that the update function below steps through.
    arcs.stride = int(sizeof(zNPCProjectileGrubArc::Particle));
    arcs.update = zNPCProjectileGrubArc::Update;
    arcs.context = nullptr;
    if (arcs.rs.texture != nullptr)
    {
        arcSystemID = xParticleBatchAddSystem(arcs, "Shield Arc", 0);
    }
    else
    {
        DBprintf(DBML_VALID, "Shield Arc: no texture \"fx_shield_arc\"; the arcs are off\n");
    }
    // Cleared first, so that no id from an earlier scene remains if a system is not created.
    sparkSystemID = -1;
    glintSystemID = -1;
    zParticleCustomCreateSparkSystem(sparkSystemID, xStrHash("spark_single_blue"), "Shield Sparks");
    zParticleCustomCreateGlintSystem(glintSystemID, xStrHash("spark_single_blue_tail"), "Shield Sparks Glint");
    RwTexture* tex = static_cast<RwTexture*>(xSTFindAssetOfType(FORCE_FIELD_TEXTURE_ID, xFourCC("RWTX"), nullptr));
    // Without the texture the raster is null; the shields are still drawn, with no raster set.
    energyRaster = tex != nullptr ? RwTextureGetRaster(tex) : nullptr;
    for (zForceFieldEffect& f : FFEList)
    {
        f.Setup();
    }
}

zForceFieldEffect* zForceFieldEffect::Claim(const xVec3& at, f32 radius)
{
    for (zForceFieldEffect& f : FFEList)
    {
        // An entry whose mesh could not be built is passed over, so null means that no free entry
        // with a mesh is left.
        if (!f.used && f.mesh.verts != nullptr)
        {
            f.used = 1;
            // Given in the owner's space; Move turns it with the owner's axes.
            f.offset = at;
            f.scale = radius;
            f.shieldStrength = 1.0f;
            f.overrideColor = 0;
            f.baseShieldColor = default_color;
            f.currentColor = default_color;
            f.shieldColorCycle = transition_time;
            f.timeToNextRipple = ripple_time;
            f.shieldDestroyed = 0;
            // A positive timer counts down to 0 while alpha rises. The wave heights, spin and
            // clock are not reset and carry on from the last use.
            f.fadeTimer = fade_time; // fades in
            f.electricModel = nullptr;
            f.arcEmitRemaining = 0.0f;
            f.skipFrame = 0;
            return &f;
        }
    }
    return nullptr;
}

void zForceFieldEffect::Setup()
{
    midHeight = 1.5f;
    sphereRows = midRows = 0;
    // Cleared before BuildMesh so that a failed build leaves verts null, the sign by which the
    // other methods know there is no mesh. The old blocks are not freed here; they belong to the
    // heap they came from.
    mesh = meshData{};
    Aold = Avel = 0.0f;
    energy_spin = 0.0f;
    offset = xVec3{0.0f, 0.0f, 0.0f};
    scale = 1.0f;
    skipFrame = overrideColor = distortShield = shieldDestroyed = 0;
    fadeTimer = 0.0f;
    shieldStrength = 1.0f;
    shieldColorCycle = transition_time;
    timeToNextRipple = ripple_time;
    arcEmitRemaining = 0.0f;
    electricModel = nullptr;
    baseShieldColor = currentColor = default_color;
    clock = 0.0f;
    BuildMesh();
    ball_mat = xMat4x3{};
    ball_mat.right = {1.0f, 0.0f, 0.0f};
    ball_mat.up = {0.0f, 1.0f, 0.0f};
    ball_mat.at = {0.0f, 0.0f, 1.0f};
    used = 0;
    lastUsedTime = 0.0f;
}

void zForceFieldEffect::BuildMesh()
{
    const s32 R = mesh_rows;
    const s32 N = mesh_columns;
    xASSERTMSG((R >= 2) && (N >= 3), "(rows >= 2) && (cols >= 3)");
    xASSERTMSG(midHeight >= 0.0f, "midHeight >= 0.0f");
    // Tested again after the asserts so that bad values build nothing. A midHeight of 4 or more
    // would make the divisor below zero or negative.
    if (R < 2 || N < 3 || midHeight < 0.0f || midHeight >= 4.0f)
    {
        return;
    }
    // With 16 rows and a midHeight of 1.5 this is floor(24 / 2.5) = 9 straight rows.
    midRows = s32(std::floor(midHeight * f32(R) / (4.0f - midHeight)));
    // What remains is shared by two equal caps, so it has to be even: 16 - 9 is odd, midRows
    // becomes 10 and each cap gets 3 rows.
    if (midHeight != 0.0f && ((R - midRows) & 1) != 0)
    {
        midRows++;
    }
    // Leaves at least one row for each cap.
    if (midRows > R - 2)
    {
        midRows = (R - 2) & ~1;
    }
    sphereRows = (R - midRows) / 2;
    // For 16 rows and 15 columns: 15 rings, 15 * 15 + 2 = 227 vertices with the poles, and 16 * 16
    // * 2 - 1 = 511 strip indices.
    const s32 rings = R - 1;
    const s32 nv = rings * N + 2;
    const s32 ni = (N + 1) * R * 2 - 1;
    mesh.verts = Alloc<xVec3>(nv);
    mesh.strip_indices = Alloc<u16>(ni);
    mesh.energy_uv = Alloc<xVec2>(ni);
    const s32 cells = rings * N;
    mesh.full_heightmap[0] = Alloc<f32>(cells + 2);
    mesh.full_heightmap[1] = Alloc<f32>(cells + 2);
    // All or nothing: if one block is missing the whole mesh is dropped, so a non-null verts
    // implies that the other arrays exist.
    if (!mesh.verts || !mesh.strip_indices || !mesh.energy_uv || !mesh.full_heightmap[0] || !mesh.full_heightmap[1])
    {
        mesh = meshData{};
        return;
    }
    // Shifted by one so that the indices -1 and cells still fall inside the block.
    mesh.heightmap[0] = mesh.full_heightmap[0] + 1;
    mesh.heightmap[1] = mesh.full_heightmap[1] + 1;
    std::fill(mesh.full_heightmap[0], mesh.full_heightmap[0] + cells + 2, 0.0f);
    std::fill(mesh.full_heightmap[1], mesh.full_heightmap[1] + cells + 2, 0.0f);
    mesh.active_heightmap = 0;
    mesh.refract_color = xColor_tag{255, 255, 255, 255};
    mesh.cell_width_scale = 1.0f;

    // Vertices: the top pole, the rings from the top down, the bottom pole.
    const f32 h = 0.5f * midHeight;
    s32 v = 0;
    mesh.verts[v++] = xVec3{0.0f, 1.0f + h, 0.0f};
    // Appends one ring of N vertices. Both the strip's index formula and CellOf rely on this
    // order: vertex 1 + ring * N + column.
    auto ring = [&](f32 y, f32 r) {
        for (s32 c = 0; c < N; c++)
        {
            const f32 a = 2.0f * kPi * f32(c) / f32(N);
            mesh.verts[v++] = xVec3{r * std::sin(a), y, r * std::cos(a)};
        }
    };
    // With 3 rows the rings lie at 30, 60 and 90 degrees from the pole. The first has y 1.62 and
    // radius 0.5; the last is the cap's rim at y 0.75 and radius 1.
    for (s32 k = 1; k <= sphereRows; k++)
    {
        const f32 t = f32(k) * kPi / (2.0f * f32(sphereRows));
        ring(std::cos(t) + h, std::sin(t));
    }
    // The two rims belong to the caps, so only the rings between them are added: 9 of them, 0.15
    // apart, from y 0.6 downwards.
    for (s32 j = 1; j < midRows; j++)
    {
        ring(h - midHeight * f32(j) / f32(midRows), 1.0f);
    }
    // Counts backwards to keep the rings in order from top to bottom, starting with the lower rim.
    for (s32 k = sphereRows; k >= 1; k--)
    {
        const f32 t = f32(k) * kPi / (2.0f * f32(sphereRows));
        ring(-(std::cos(t) + h), std::sin(t));
    }
    mesh.verts[v++] = xVec3{0.0f, -(1.0f + h), 0.0f};
    mesh.verts_size = v;
    xASSERTMSG(nv == mesh.verts_size, "expected_verts_size == verts_size");

    // The strip: the top cap, each pair of neighbouring rings, the bottom
    // cap ending on the last ring's first vertex.
    s32 i = 0;
    // The column wraps, so c == N names the first vertex again and closes the ring.
    auto at = [N](s32 r, s32 c) { return u16(1 + r * N + (c % N)); };
    // The pole is repeated between rim vertices. Every second triangle is then flat and draws
    // nothing, which lets one strip form a fan.
    for (s32 c = 0; c <= N; c++)
    {
        mesh.strip_indices[i++] = 0;
        mesh.strip_indices[i++] = at(0, c);
    }
    // Each pair of rings ends on the first vertex of its lower ring, where the next pair begins.
    // The triangles in between have no area, so one strip runs on without a restart.
    for (s32 r = 0; r + 1 < rings; r++)
    {
        for (s32 c = 0; c <= N; c++)
        {
            mesh.strip_indices[i++] = at(r, c);
            mesh.strip_indices[i++] = at(r + 1, c);
        }
    }
    const u16 bottom = u16(nv - 1);
    for (s32 c = 0; c < N; c++)
    {
        mesh.strip_indices[i++] = at(rings - 1, c);
        mesh.strip_indices[i++] = bottom;
    }
    mesh.strip_indices[i++] = at(rings - 1, 0);
    mesh.strip_indices_size = i;
    xASSERTMSG(ni == mesh.strip_indices_size, "expected_indices_size == indices_size");

    // Energy coordinates: a sphere map from the unstretched sphere.
    const bool wrap = !(wrap_u == 1.0f && wrap_v == 1.0f);
    // Stored per strip entry, not per vertex, so RenderFront can read it with the same index as
    // the strip.
    for (s32 k = 0; k < mesh.strip_indices_size; k++)
    {
        xVec3 n = Unstretched(mesh.verts[mesh.strip_indices[k]], midHeight);
        const f32 l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (l > 0.0f)
        {
            n = xVec3{n.x / l, n.y / l, n.z / l};
        }
        // The top pole maps to (0.5, 0), and to (2, 0) after wrapping by 4 and 3.
        xVec2 uv{0.5f + 0.5f * n.x, 0.5f - 0.5f * n.y};
        if (wrap)
        {
            uv.x *= wrap_u;
            uv.y *= wrap_v;
        }
        mesh.energy_uv[k] = uv;
    }
}

s32 zForceFieldEffect::CellOf(s32 v) const
{
    // The poles have no cell. With 227 vertices, 1 to 225 map to cells 0 to 224, while 0 and 226
    // give -1.
    return v <= 0 || v >= mesh.verts_size - 1 ? -1 : v - 1;
}

void zForceFieldEffect::Move(const xMat4x3& m)
{
    xVec3 p;
    // Turned by the unscaled matrix, so the offset stays in the owner's units however large the
    // shield is.
    xMat3x3RMulVec(&p, &m, &offset);
    ball_mat = m;
    // The radius goes into the axes. Drawing and the sparks of DestroyShield rely on it, so Move
    // has to run before either of them.
    ball_mat.right = xVec3{m.right.x * scale, m.right.y * scale, m.right.z * scale};
    ball_mat.up = xVec3{m.up.x * scale, m.up.y * scale, m.up.z * scale};
    ball_mat.at = xVec3{m.at.x * scale, m.at.y * scale, m.at.z * scale};
    ball_mat.pos = xVec3{m.pos.x + p.x, m.pos.y + p.y, m.pos.z + p.z};
}

void zForceFieldEffect::EmitRandomRipple(f32 force)
{
    const s32 cells = (mesh_rows - 1) * mesh_columns;
    if (mesh.verts == nullptr || cells <= 0)
    {
        return;
    }
    // Added to the height already there, so ripples on one cell pile up; the next wave step
    // spreads them.
    mesh.heightmap[mesh.active_heightmap][xrand_RandomChoice(u32(cells))] += force;
}

void zForceFieldEffect::Update(f32 dt)
{
    // Runs even without a mesh, since FreeForceField takes its time stamp from it.
    clock += dt;
    if (mesh.verts == nullptr)
    {
        return;
    }
    const f32 S = shieldStrength;
    if (S > 0.0f && S <= strength_to_ripple)
    {
        // The weaker the shield, the faster the countdown: a strength of 0.5 gives a ripple every
        // 0.3 seconds, 0.25 one every 0.15. The test above keeps 0 out of the division.
        timeToNextRipple -= dt * strength_to_ripple / S;
        if (timeToNextRipple <= 0.0f)
        {
            timeToNextRipple = ripple_time;
            EmitRandomRipple(ripple_force);
        }
    }
    // A small ripple on every call, whatever dt is, keeps the surface moving at full strength too.
    EmitRandomRipple(0.05f);
    UpdateColor(dt);
    if (shieldDestroyed && electricModel != nullptr && !xModelIsPreinstanced(electricModel))
    {
        zNPCProjectileGrubArc::Emit(arcEmitRemaining, &sBreakArcs, electricModel, nullptr, dt, arcSystemID);
    }
    UpdateHeightMap(dt);
    // Half a turn a second, kept between 0 and 1. The texture repeats, so the step back to 0 does
    // not show, and the test below covers a negative spin_speed.
    energy_spin = std::fmod(energy_spin + spin_speed * dt, 1.0f);
    if (energy_spin < 0.0f)
    {
        energy_spin += 1.0f;
    }
}

void zForceFieldEffect::UpdateColor(f32 dt)
{
    if (overrideColor)
    {
        currentColor = baseShieldColor;
    }
    else
    {
        const f32 S = shieldStrength;
        // A strength of 0.65 lies halfway between the two colours; from 0.3 down the base stays at
        // mid_color.
        baseShieldColor = S <= transition_time
                              ? mid_color
                              : Lerp(mid_color, default_color, (S - transition_time) / (1.0f - transition_time));
        if (S < strength_to_flicker)
        {
            shieldColorCycle -= dt;
        }
        else
        {
            shieldColorCycle = transition_time;
        }
        // The new cycle is a random time scaled by the strength: at 0.2 it lasts up to 0.4
        // seconds. Down to 0.3 seconds left the base colour holds, then it slides to weak_color.
        // At strength 0 the cycle restarts at 0 and the colour stays weak.
        if (shieldColorCycle < 0.0f)
        {
            shieldColorCycle = S * (min_flicker_time + (max_flicker_time - min_flicker_time) * xurand());
        }
        currentColor = shieldColorCycle >= transition_time
                           ? baseShieldColor
                           : Lerp(weak_color, baseShieldColor, shieldColorCycle / transition_time);
    }
    // Both paths above have just written currentColor anew, so the factor is applied once per
    // update and does not build up. For a new shield, 0.15 seconds left means half the alpha.
    if (fadeTimer > 0.0f)
    {
        fadeTimer = std::max(0.0f, fadeTimer - dt);
        currentColor.a *= 1.0f - fadeTimer / fade_time;
    }
    else if (fadeTimer < 0.0f)
    {
        fadeTimer = std::min(0.0f, fadeTimer + dt);
        currentColor.a *= 1.0f + fadeTimer / fade_time;
    }
}

void zForceFieldEffect::UpdateHeightMap(f32 dt)
{
    // At 60 updates a second this keeps 92 percent of the height per step; the exponent makes the
    // loss per second independent of the frame rate.
    const f32 D = std::exp(-wave_decay * dt);
    // The squared distance in cells that a wave covers in this step: 15 / 60 squared is 0.0625.
    const f32 target = (wave_speed * dt) * (wave_speed * dt);
    // A critically damped spring takes the coefficient towards its target.
    f32 x = Aold - target;
    const f32 k = framerate_blend;
    Avel += (-k * x - 2.0f * std::sqrt(k) * Avel) * dt;
    x += Avel * dt;
    // This kind of wave step on a square grid blows up above 0.5. A dt of 0.1 would aim for 2.25,
    // so the cap is what keeps a slow frame stable.
    const f32 A = std::min(x + target, 0.5f);
    Aold = A;
    const s32 rows = mesh_rows - 1;
    const s32 cols = mesh_columns;
    const f32* h = mesh.heightmap[mesh.active_heightmap];
    // Still holds the heights of the step before. The loop reads each one just before overwriting
    // it, so two maps are enough.
    f32* out = mesh.heightmap[mesh.active_heightmap ^ 1];
    for (s32 r = 0; r < rows; r++)
    {
        for (s32 c = 0; c < cols; c++)
        {
            const s32 i = r * cols + c;
            // Columns wrap around the shield. In the first and last row the missing neighbour
            // counts as 0, so the poles act as fixed points.
            f32 sum = h[r * cols + (c + 1) % cols] + h[r * cols + (c + cols - 1) % cols];
            if (r > 0)
            {
                sum += h[i - cols];
            }
            if (r + 1 < rows)
            {
                sum += h[i + cols];
            }
            out[i] = D * ((2.0f - 4.0f * A) * h[i] + A * sum - out[i]);
        }
    }
    // Swapped only after the whole grid is done; from here on shading and ripples use the new
    // heights.
    mesh.active_heightmap ^= 1;
}

void zForceFieldEffect::DestroyShield(f32 dt, xModelInstance* model)
{
    FadeOutShield();
    // Set before the mesh is tested, so the state and the model are recorded even when no sparks
    // can be thrown.
    shieldDestroyed = 1;
    electricModel = model;
    if (mesh.verts == nullptr || spark_fraction <= 0)
    {
        return;
    }
    // Every fraction-th vertex of the mesh throws a spark and a glint
    // outwards from the shield's surface.
    const s32 n = (mesh.verts_size + spark_fraction - 1) / spark_fraction;
    xVec3* loc = static_cast<xVec3*>(
        xMemPushTemp(u32(sizeof(xVec3) * size_t(n)), eMemMgrTag_NPCFX, __FILE_NAME__, __func__, __LINE__));
    xVec3* vel = static_cast<xVec3*>(
        xMemPushTemp(u32(sizeof(xVec3) * size_t(n)), eMemMgrTag_NPCFX, __FILE_NAME__, __func__, __LINE__));
    f32* len = static_cast<f32*>(
        xMemPushTemp(u32(sizeof(f32) * size_t(n)), eMemMgrTag_NPCFX, __FILE_NAME__, __func__, __LINE__));
    if (loc != nullptr && vel != nullptr && len != nullptr)
    {
        s32 k = 0;
        for (s32 v = 0; v < mesh.verts_size && k < n; v += spark_fraction, k++)
        {
            xVec3 d;
            xMat3x3RMulVec(&d, &ball_mat, &mesh.verts[v]);
            loc[k] = xVec3{ball_mat.pos.x + d.x, ball_mat.pos.y + d.y, ball_mat.pos.z + d.z};
            const f32 l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Dividing by the length takes the shield's radius out again, so sparks leave at 3 to
            // 8 units a second from a shield of any size.
            const f32 speed = (spark_velocity + spark_velocity_rand * xurand()) / (l > 0.0f ? l : 1.0f);
            vel[k] = xVec3{d.x * speed, d.y * speed, d.z * speed};
            len[k] = 1.0f;
        }
        zParticleCustomEmitSpark(loc, vel, k, spark_lifetime, spark_life_rand, spark_size_min, spark_size_rand, dt,
                                 spark_gravity, sparkSystemID);
        zParticleCustomEmitGlint(loc, vel, len, k, spark_lifetime, spark_life_rand, spark_size_min, spark_size_rand,
                                 glint_length_min, glint_length_rand, glint_length_max, 0.0f, dt, spark_gravity,
                                 glintSystemID);
    }
    // Released in the reverse order of the pushes, each on its own test because any of the three
    // may have failed.
    if (len != nullptr)
    {
        iMemPopTemp(len);
    }
    if (vel != nullptr)
    {
        iMemPopTemp(vel);
    }
    if (loc != nullptr)
    {
        iMemPopTemp(loc);
    }
}

void zForceFieldEffect::FadeOutShield()
{
    fadeTimer = -fade_time;
}

f32 zForceFieldEffect::GetShieldFadeOutTime() const
{
    return fade_time;
}

void zForceFieldEffect::FreeForceField()
{
    // The mesh stays built for the next Claim, and RenderAll passes the entry over from now on.
    used = 0;
    lastUsedTime = clock;
}

void zForceFieldEffect::ShadeVertex(s32 v, const xVec3& c, xVec3& drawn, xColor_tag& color) const
{
    const xVec3& p = mesh.verts[v];
    const s32 cell = CellOf(v);
    const f32 h = cell >= 0 ? mesh.heightmap[mesh.active_heightmap][cell] : 0.0f;
    const xVec3 u = Unstretched(p, midHeight);
    // The height moves the vertex along the line from the centre, by the same share in all three
    // axes.
    drawn = xVec3{(1.0f + h) * p.x, (1.0f + h) * p.y, (1.0f + h) * p.z};
    const f32 cl = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    // A camera exactly at the centre gives 0 here, and the facing value below becomes 0 instead of
    // a division by zero.
    const f32 L = cl > 0.0f ? 1.0f / cl : 0.0f;
    const xVec3 d3{(c.x - (1.0f + h) * u.x) * L, (c.y - (1.0f + h) * u.y) * L, (c.z - (1.0f + h) * u.z) * L};
    // From afar this is close to the cosine between the surface direction and the camera: near 1
    // or -1 in the middle of the disc, near 0 at the rim.
    const f32 d = d3.x * u.x + d3.y * u.y + d3.z * u.z;
    // The rim glows and the middle stays clear. Height shifts this, and the clamp keeps the sum in
    // range for the byte conversions below.
    const f32 glow = std::clamp((1.0f - std::fabs(d)) + height_glow * h, 0.0f, 1.0f);
    const f32 g2 = glow * glow;
    const f32 g3 = g2 * glow;
    // The blend adds colour without using alpha, so alpha has to be multiplied into the colour for
    // fading and flicker to show. The factor 255.9 keeps the result below 256, and a glow of 0.5
    // gives an alpha byte of 63.
    const f32 k = 255.9f * g3 * currentColor.a;
    color.a = u8(255.9f * g2);
    color.r = u8(k * currentColor.r);
    color.g = u8(k * currentColor.g);
    color.b = u8(k * currentColor.b);
}

void zForceFieldEffect::RenderFront()
{
    // Asks for one skipped draw only; the flag clears itself.
    if (skipFrame)
    {
        skipFrame = 0;
        return;
    }
    if (mesh.verts == nullptr)
    {
        return;
    }
    xVec3 cam{0.0f, 0.0f, 0.0f};
    CameraPos(cam);
    // The camera in the shield's own space.
    const xVec3 rel{cam.x - ball_mat.pos.x, cam.y - ball_mat.pos.y, cam.z - ball_mat.pos.z};
    xVec3 c;
    xMat3x3Tolocal(&c, &ball_mat, &rel);
    // Each vertex is shaded once, then spread over the strip.
    xVec3* pos = static_cast<xVec3*>(xMemPushTemp(u32(sizeof(xVec3) * size_t(mesh.verts_size)), eMemMgrTag_NPCFX,
                                                  __FILE_NAME__, __func__, __LINE__));
    xColor_tag* col = static_cast<xColor_tag*>(xMemPushTemp(u32(sizeof(xColor_tag) * size_t(mesh.verts_size)),
                                                            eMemMgrTag_NPCFX, __FILE_NAME__, __func__, __LINE__));
    if (pos == nullptr || col == nullptr)
    {
        if (col != nullptr)
        {
            iMemPopTemp(col);
        }
        if (pos != nullptr)
        {
            iMemPopTemp(pos);
        }
        return;
    }
    // Shading 227 vertices once is cheaper than shading all 511 strip entries, which repeat them.
    for (s32 v = 0; v < mesh.verts_size; v++)
    {
        ShadeVertex(v, c, pos[v], col[v]);
    }
    xIMLockContext ctx{};
    // If the lock fails nothing is drawn or counted, but the temporary blocks are still released
    // below.
    if (xIMLock(ctx, XIM_TRISTRIP, mesh.strip_indices_size))
    {
        for (s32 k = 0; k < mesh.strip_indices_size; k++)
        {
            const u16 v = mesh.strip_indices[k];
            ctx.pos[k] = pos[v];
            ctx.color[k] = col[v];
            ctx.uv[k] = xVec2{mesh.energy_uv[k].x, mesh.energy_uv[k].y + energy_spin};
        }
        // Comes first, so that the raster, addressing and blend chosen below are set on top of it.
        zRenderState(eRenderStateForceField);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, energyRaster);
        // Needed because the coordinates run up to 4 and 3 and the spin is added to them; clamping
        // is put back after the draw.
        RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, reinterpret_cast<void*>(uintptr_t(rwTEXTUREADDRESSWRAP)));
        xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDONE, 1, 0);
        xIMRender(ctx, &ball_mat, 0);
        xIMUnlock(ctx);
        RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, reinterpret_cast<void*>(uintptr_t(rwTEXTUREADDRESSCLAMP)));
        sDrawn++;
    }
    iMemPopTemp(col);
    iMemPopTemp(pos);
}

void zForceFieldEffect::RenderAll()
{
    xVec3 cam{0.0f, 0.0f, 0.0f};
    CameraPos(cam);
    f32 d2[FORCE_FIELD_COUNT];
    for (s32 i = 0; i < FORCE_FIELD_COUNT; i++)
    {
        sOrder[i] = i;
        const xVec3& p = FFEList[i].ball_mat.pos;
        // Squared distances are enough for sorting and save the roots.
        d2[i] = (p.x - cam.x) * (p.x - cam.x) + (p.y - cam.y) * (p.y - cam.y) + (p.z - cam.z) * (p.z - cam.z);
    }
    // Free fields first, used ones farthest first.
    std::stable_sort(sOrder, sOrder + FORCE_FIELD_COUNT, [&](s32 a, s32 b) {
        const bool ua = FFEList[a].used != 0, ub = FFEList[b].used != 0;
        if (ua != ub)
        {
            return !ua;
        }
        // Two free entries compare as equal, so the stable sort leaves them in list order.
        return ua && d2[a] > d2[b];
    });
    sDrawn = 0;
    for (s32 i : sOrder)
    {
        if (FFEList[i].used)
        {
            FFEList[i].RenderFront();
        }
    }
}
