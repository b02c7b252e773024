#ifndef ZSMASHRING_H
#define ZSMASHRING_H

// Smash rings: the expanding shock of a ground impact. An invisible front
// runs outward from a centre at a constant speed and, each time it has
// covered `emit_dist`, a textured ring is born at its radius: a flat band
// whose inner edge stays on the ground while its outer edge is thrown up
// and falls back. Later rings are thrown less high and fade as the front
// nears the outer radius. Rings are pooled per scene and drawn in one
// triangle-strip batch per run of rings sharing a texture.

#include "xColor.h"
#include "xTypes.h"
#include "xVec3.h"

struct tweak_callback;
struct RwRaster;

void zSmashRingSceneEnter();
void zSmashRingSceneExit();
void zSmashRingUpdate(f32 dt);
void zSmashRingRender();
void zSmashRingReset();

struct zSmashRingEmitter
{
    struct config_type
    {
        u32 texture; // texture asset id; 0 for none
        s32 texture_repeats;
        f32 radius_inner, radius_outer;
        f32 radial_vel;
        f32 emit_dist;
        f32 gravity_rise, gravity_fall;
        f32 max_height;
        f32 height_damp;
        s32 ring_segments;
        xColor_tag color_lower, color_upper;
    };
    struct activity_data;

    activity_data* act = nullptr;

    void create() { act = nullptr; }
    static void load_default_config(config_type& cfg);
    static void add_config_tweaks(const char* prefix, config_type& cfg, const tweak_callback* cb, void* context);
    // Starts (or restarts) the front at cfg's inner radius around center;
    // the emitter keeps a reference to cfg while active.
    void start(const config_type& cfg, const xVec3& center);
    void stop();
    void update(f32 dt);
    bool active() const { return act != nullptr; }

private:
    bool activate();
    void deactivate();
};

// Open to tests: the rings alive and one ring's state.
namespace zSmashRing_internal
{
constexpr s32 k_RINGS_MAX = 128;
constexpr s32 k_EMITTERS_MAX = 16;
constexpr s32 k_RASTERS_MAX = 32;
constexpr s32 k_SEGMENTS_MAX = 100;
// A ring whose texture found no raster slot draws untextured.
constexpr u32 k_NO_RASTER_SLOT = 0xFF;
struct ring_view
{
    u32 sort_key;
    f32 age, age_end, age_fall;
    f32 y, ypeak, yvel;
    f32 radius0, radius1;
    xColor_tag color0, color1;
};
s32 rings_used();
ring_view ring(s32 i);
s32 emitters_used();
s32 rasters_used();
// Vertices the last render wrote and the batches it drew.
s32 last_render_vertices();
s32 last_render_batches();
// Where the rasters of texture ids come from (null: the texture assets).
void use_raster_lookup(RwRaster* (*lookup)(u32));
} // namespace zSmashRing_internal

#endif
