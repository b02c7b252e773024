#ifndef ZFORCEFIELDEFFECT_H
#define ZFORCEFIELDEFFECT_H

// The energy shield: a capsule mesh round its owner whose surface ripples
// like water (a damped wave equation on a height map over the mesh), glows
// at its silhouette and where it is pushed in, scrolls an energy texture,
// changes colour and flickers as it weakens, and when destroyed throws
// sparks and glints off its surface and runs electric arcs over its owner.
// The scene owns a list of nine, built at scene setup; an owner claims
// one, moves, updates, ripples, destroys and frees it, and the scene's
// pre-effects render pass draws every used one.

#include "iLight.h"
#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"

struct RwRaster;
struct xModelInstance;

constexpr s32 FORCE_FIELD_COUNT = 9;
constexpr u32 FORCE_FIELD_TEXTURE_ID = 0xFBAE8B23;

class zForceFieldEffect
{
public:
    struct meshData
    {
        xVec3* verts;
        s32 verts_size;
        u16* strip_indices;
        s32 strip_indices_size;
        f32* full_heightmap[2]; // cells + 2: one guard value at each end
        f32* heightmap[2];      // one past the guard
        s32 active_heightmap;
        xVec2* energy_uv; // one per strip index
        xColor_tag refract_color;
        f32 cell_width_scale;
        u8 malloced;
    };

    static void SceneSetup();
    static void RenderAll();
    static s32 GetSparkSystemID() { return sparkSystemID; }
    static s32 GetGlintSystemID() { return glintSystemID; }
    // The first free field of the list, claimed for an owner: centred at
    // `offset` in the owner's space with radius `scale`, at full strength.
    static zForceFieldEffect* Claim(const xVec3& offset, f32 scale);
    static zForceFieldEffect* Entry(s32 i);

    void Setup();
    void Move(const xMat4x3& m);
    void Update(f32 dt);
    void EmitRandomRipple(f32 force);
    void DestroyShield(f32 dt, xModelInstance* model);
    void FadeOutShield();
    f32 GetShieldFadeOutTime() const;
    void FreeForceField();

    // The height cell of mesh vertex `v` (the poles have none: -1).
    s32 CellOf(s32 v) const;
    // The colours and bytes one vertex is drawn with, for camera position
    // `c` in the shield's own space.
    void ShadeVertex(s32 v, const xVec3& c, xVec3& drawn, xColor_tag& color) const;

    meshData mesh;
    xMat4x3 ball_mat;
    f32 energy_spin;
    f32 Aold, Avel;
    f32 midHeight;
    s32 sphereRows, midRows;
    xVec3 offset;
    f32 scale;
    u8 used;
    u8 skipFrame;
    u8 overrideColor;
    u8 distortShield;
    f32 lastUsedTime;
    f32 fadeTimer;
    _xFColor baseShieldColor, currentColor;
    f32 shieldColorCycle;
    f32 shieldStrength;
    f32 timeToNextRipple;
    u8 shieldDestroyed;
    f32 arcEmitRemaining;
    xModelInstance* electricModel;
    f32 clock; // seconds this field has been updated

    static RwRaster* energyRaster;
    static s32 arcSystemID;
    static s32 sparkSystemID;
    static s32 glintSystemID;

private:
    void BuildMesh();
    void UpdateColor(f32 dt);
    void UpdateHeightMap(f32 dt);
    void RenderFront();
};

// Tunables (development builds edit them under "FX|forcefield|").
namespace zForceFieldTunables
{
extern s32 mesh_rows, mesh_columns;
extern f32 wave_decay, wave_speed, wave_clamp, framerate_blend, initial_stablize_force;
extern f32 ripple_time, ripple_force, strength_to_ripple, fade_time;
extern _xFColor default_color, mid_color, weak_color;
extern f32 strength_to_flicker, min_flicker_time, max_flicker_time, transition_time;
extern f32 wrap_u, wrap_v, glow_clamp, height_glow, spin_speed, zbias;
extern f32 spark_lifetime, spark_life_rand, spark_size_min, spark_size_rand, spark_velocity, spark_velocity_rand;
extern f32 glint_length_min, glint_length_rand, glint_length_max, spark_gravity;
extern s32 spark_fraction;
} // namespace zForceFieldTunables

namespace zForceFieldInternal
{
// The camera position the drawing and the sort use (tests put their own
// in); null puts back the current camera.
void SetView(const xVec3* cameraPos);
// The list's draw order of the last RenderAll, and how many fields it drew.
const s32* LastOrder();
s32 LastDrawn();
} // namespace zForceFieldInternal

#endif
