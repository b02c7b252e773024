#ifndef XSCREENWARP_H
#define XSCREENWARP_H

// Screen warps: local distortions of the finished frame (heat haze, a
// shockwave ring, a pulsing lens, a random warble). A fixed pool of live
// warpers pushes the texture coordinates of a 17 x 17 grid over the screen
// about; when any warper touched the grid, the frame buffer is copied into
// a texture and the whole screen redrawn as that grid.

#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

struct RwCamera;

namespace xScreenWarp
{
enum type_enum
{
    TYPE_INVALID = -1,
    TYPE_WARBLE = 0,
    TYPE_LENS = 1,
    TYPE_RIPPLE = 2,
    TYPE_SHOCKWAVE = 3,
    TYPE_HEAT_SHIMMER = 4,
    TYPE_STATIC_LENS = 5,
    MAX_TYPE = 6
};

enum
{
    FLAG_LOC_POINTER = 1, // the location is the caller's vector, read every frame
    FLAG_LOC_SCREEN = 2,  // the location is a screen position in [0,1] x [0,1]
    FLAG_INFINITE = 4,    // loops forever; the caller owns it until remove
    FLAG_FIXED_PHASE = 8  // the animators see a remaining-life fraction of 0.5
};

struct warper
{
    warper* next;
    warper* prev;
    s32 flags;
    f32 life;      // seconds remaining
    f32 iduration; // 1 / duration
    f32 radius;    // world units, or a screen fraction for screen warpers
    f32 intensity;
    f32 freq;
    type_enum type;
    union
    {
        xVec3 loc3;
        xVec2 loc2;
        const xVec3* ploc3;
        const xVec2* ploc2;
    };
};

constexpr s32 MAX_WARPERS = 128;
constexpr s32 UVMAP_SIZE = 17;                   // grid points per side
constexpr u32 UVMAP_BYTES = 290 * sizeof(xVec2); // the grid's temporary block

// The tuning values, in force in every configuration.
struct tweak_values
{
    f32 radius_cull = 0.1f;
    f32 radius_fade = 0.2f;
    f32 warble_mag = 0.1f;
    f32 ripple_mag = 0.1f;
    f32 ripple_freq = 1.0f;
    f32 shockwave_mag = 0.02f;
    f32 shockwave_freq = 1.5f;
    f32 shockwave_freq2 = 2.5f;
    f32 heat_mag = 0.015f;
    f32 heat_freq = 4.0f;
    f32 heat_dthetax = 25.132742f;
    f32 heat_dthetay = 13.962634f;
};
extern tweak_values tweaks;

extern const char* const common_warp_names[MAX_TYPE + 1];

void scene_enter();
void scene_exit();
void reset();
void pre_render();
void update(f32 dt);
void render(RwCamera* camera);

// A new warper; returned only when FLAG_INFINITE is set (the caller then
// owns it until remove), null otherwise and when the pool is empty. With
// FLAG_LOC_POINTER `loc` is read every frame and must outlive the warper.
warper* emit(const xVec3& loc, f32 radius, f32 duration, type_enum type, f32 intensity, f32 freq, s32 flags);
void modify(warper* warp, const xVec3& loc, f32 radius, f32 duration, type_enum type, f32 intensity, f32 freq,
            s32 flags);
void remove(warper* warp);
s32 find_type(u32 name_hash);
// Every live warper that reads `loc` (FLAG_LOC_POINTER) keeps its current
// value instead: the vector is about to go.
void detach(const xVec3* loc);
// Live warpers that read `loc`.
s32 readers_of(const xVec3* loc);

// Whether `w` is live in the list of its type.
bool warp_exists(const warper* w);
// Live warpers over all types.
s32 live_count();

// Fills `grid` (17 x 17 points, point (i, j) at i * 17 + j) from the live
// warpers as seen by `camera` (world warpers are skipped without one);
// returns whether any warper touched it (the grid is left alone if not).
bool animate_uvmap(xVec2* grid, RwCamera* camera);
// Whether the last render found a warper on the screen.
bool rendered_this_frame();
// Recomputes the heat shimmer's step rotations from the two phase tweaks.
void on_change_heat_dtheta();
} // namespace xScreenWarp

#endif
