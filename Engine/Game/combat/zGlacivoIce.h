#ifndef ZGLACIVOICE_H
#define ZGLACIVOICE_H

// The ice bridge: as a lead point moves, a trail of ice columns grows along
// its path, their tops forming a walkway whose undersides follow a chain of
// parabolic arcs; behind the walker the columns melt away. One record per
// scene, made at scene entry; the scene calls the four hooks, a cinematic
// effect starts, moves and stops the bridge along a recorded path.

#include "xColor.h"
#include "xIM.h"
#include "xMath3.h"
#include "xResponseCurve.h"
#include "xTypes.h"

struct RwRaster;

enum MeltType
{
    MeltType_INSTANT = 0,
    MeltType_DISTANCE = 1,
    MeltType_NONE = 2,
    MeltType_COUNT = 3
};

struct zGlacivoIceConfig
{
    f32 spike_emit;
    f32 spike_width;
    f32 path_width;
    f32 parabola_dist_min, parabola_dist_max;
    f32 parabola_height_min, parabola_height_max;
    f32 min_height;
    f32 rand_height;
    MeltType melt_type;
};

constexpr s32 MAX_SPIKES = 128;

struct uzobridge_spike
{
    xMat4x3 mat;
    f32 lower_scale;
    xColor_tag upper_color, lower_color;
    f32 path_dist;
    s32 animating; // 0 appearing, 1 melting, -1 grown
    f32 age;
    f32 age_rate;
    f32 scale_down;
    f32 scale_out;
    f32 emit_rate;
    f32 emit_volume_scale;
    f32 emitted;
};

struct uzobridge_spike_ref
{
    s32 sort_value;
    const uzobridge_spike* spike;
};

struct glacivo_data
{
    const zGlacivoIceConfig* config;
    bool was_active;
    bool active;
    bool gap;
    bool force_gap;
    xVec3 lead_loc, foot_loc;
    xVec3 last_lead_loc, last_foot_loc;
    uzobridge_spike spikes[MAX_SPIKES];
    s32 spikes_size;
    f32 spikes_emitted;
    xResponseCurve spike_curve[2];
    struct
    {
        f32 y0, y1, v, a, t, tend, trestart;
    } parabola;
    RwRaster* spike_raster;
    RwRaster* spike_raster_cap;
    s32 spawn_system_id;
    s32 decay_system_id;
    xIMLockContext lock;
};

// The tunables of the bridge ("FX|Glacivo Ice|").
struct zGlacivoIceTweaks
{
    f32 lead_time;
    bool anim_linear, anim_scurve;
    u32 texture, cap_texture, decay_texture;
    s32 alpha_discard;
    f32 test_lower_scale;
    f32 rand_tilt, rand_width, rand_offset_x, rand_offset_y, rand_offset_z;
    s32 rand_blue;
    xColor_tag lower_color;
    f32 pillar_width;
    f32 spawn_time, decay_time, decay_dist, max_dist;
    f32 cap_offset_y;
    f32 decal_emit_distance;
};

zGlacivoIceTweaks& zGlacivoIceGetTweaks();
// The bridge's tuning (the tweakable default).
zGlacivoIceConfig& zGlacivoIceDefaultConfig();
// The scene's record, null outside a scene.
glacivo_data* zGlacivoIceData();

void zGlacivoIceSceneEnter();
void zGlacivoIceSceneExit();
void zGlacivoIceUpdate(f32 dt);
void zGlacivoIceRender();

void zGlacivoIceBridgeStart(bool force_gap);
void zGlacivoIceBridgeMove(const xVec3& lead, const xVec3& foot, bool gap);
void zGlacivoIceBridgeStop();

// The height profile's value at distance `advance` further along.
f32 zGlacivoIceProfileAdvance(f32 advance);

// Fills the draw of the live spikes into `verts` (bodies: 12 vertices a
// spike; caps: 6 a spike), far spikes first, skipping those more than 10
// behind the plane of the view at `cam` facing `forward`. Returns the
// number of spikes drawn; `verts` holds 18 x MAX_SPIKES vertices.
s32 zGlacivoIceFill(const xVec3& cam, const xVec3& forward, RxObjSpace3DVertex* bodies, RxObjSpace3DVertex* caps,
                    uzobridge_spike_ref* refs);

#endif
