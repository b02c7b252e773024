#ifndef XDECAL_H
#define XDECAL_H

// Decals: marks (scorches, cracks, splats, goo) projected along a box onto
// the world and onto models. An emit cuts the geometry the box encloses
// (xDecalClip.cpp) and keeps the piece as one of at most 128 live decals:
// a small immediate-mode vertex list or an atomic of its own. Owners cap
// how many decals they leave through owner groups; decals age, fade along
// a response curve, ride conveyor belts and are drawn sorted and batched
// in the frame's decal pass.
//
// The decal emitter (unclipped flat quads through the particle tanks) is
// xDecalEmitter.h; xDecalInit and xDecalUpdate below drive it.

#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"

struct RwTexture;
struct RpAtomic;
struct xResponseCurve;
struct xModelInstance;
struct xEnt;

// Decal emitters: empties the registry (scene initialisation) and ages
// every registered emitter (scene update).
void xDecalInit();
void xDecalUpdate(f32 dt);

namespace xDecal
{
enum
{
    MAX_DECALS = 128,
    MAX_IMMEDIATE = 64,
    MAX_OWNER_GROUPS = 64,
    MAX_IMMEDIATE_VERTS = 16,
    MAX_IMMEDIATE_INDICES = 36,
    MAX_BATCH_VERTS = 480,
    MAX_BATCH_INDICES = 960,
    MAX_EMIT_VERTS = 5120,
    MAX_ENV_VERTS = 1200
};

// Decal flags (emit_context::flags); the last three are the system's own.
enum
{
    FLAG_WORLD_SPACE = 0x1,  // a decal cut from a model stays where it was cut
    FLAG_HOLD = 0x2,         // no ageing until pushed out of the owner group
    FLAG_LOOP = 0x4,         // the age wraps at the end of the life
    FLAG_CURVE_COLOR = 0x8,  // colour from the curve
    FLAG_CURVE_SCALE = 0x10, // texture scale from the curve
    FLAG_LIT = 0x20,         // atomic decals are lit instead of prelit
    FLAG_PAUSE = 0x40,       // ageing stops at pause_time until pushed out
    FLAG_SKIP_DESTRUCTIBLES = 0x80,
    FLAG_LEAVING_BELT = 0x100,
    FLAG_HAS_CURVE = 0x20000,
    FLAG_HIDDEN = 0x40000
};

// Emit targets (the flags of emit and sphere_emit).
enum
{
    TARGET_STATIC = 0x2,
    TARGET_DYNAMIC = 0x4,
    TARGET_NPCS = 0x8,
    TARGET_PLAYERS = 0x10,
    TARGET_WORLD = 0x40
};

enum
{
    BLEND_MODE_AVERAGE = 0,
    BLEND_MODE_ADDITIVE = 1,
    BLEND_MODE_BRIGHT = 2
};

enum decal_type
{
    DECAL_TYPE_ATOMIC = 0,
    DECAL_TYPE_IMMEDIATE = 1,
    DECAL_TYPE_CARD = 2
};

// What one projected decal looks like and how long it lives; copied into
// every decal an emit makes.
struct emit_context
{
    u32 owner; // owner id, 0: no owner group
    u32 flags;
    s32 priority;       // carried only
    s32 max_owned;      // soft cap of the owner group (0: none)
    s32 hard_max_owned; // no new decal while the group holds this many (0: none)
    f32 life;
    f32 pause_time;
    f32 accel_aging; // ageing rate once pushed out of the group (used when > 1)
    f32 max_dist;    // depth of the projection box
    f32 lod_dist;    // carried only
    xVec2 size;      // width and height of the projection box
    u32 blend_mode;
    RwTexture* texture;
    xVec2 uv[2];                 // texture coordinates at the box's +x/+y and -x/-y corners
    const xResponseCurve* curve; // six values: red, green, blue, alpha, scale x, scale y
    void* context;
    void (*emitAtomicCB)(RpAtomic* atomic, const xMat4x3* driver, xEnt* driver_ent, void* context);
    void (*destAtomicCB)(RpAtomic* atomic, void* context);
    void (*emitVertListCB)(const xVec3* verts, const u16* indices, s32 index_count, const xMat4x3* driver,
                           xEnt* driver_ent, void* context);
};

// A 2-D texture transform: u' = u right.x + v up.x + pos.x, likewise v'.
struct _xMat3x2
{
    xVec2 right;
    xVec2 up;
    xVec2 pos;
};

struct immediate_mode_data
{
    xVec3 vert[MAX_IMMEDIATE_VERTS];
    xVec2 uv[MAX_IMMEDIATE_VERTS];
    u16 index[MAX_IMMEDIATE_INDICES];
    s32 vert_size;
    s32 index_size;
    f32 x_min, x_max; // extent along a belt's x axis
    immediate_mode_data* next;
};

struct owner_group_type;

struct decal_instance
{
    owner_group_type* owner_group;
    decal_instance* group_prev;
    decal_instance* group_next;
    emit_context ec;
    decal_type type;
    f32 age;
    f32 age_rate;
    xEnt* driver_ent;
    RpAtomic* driver_atomic;
    const xMat4x3* driver; // matrix the decal follows (bones follow it), null for world decals
    u32 order;
    RwTexture* texture;
    f32 time_start;
    f32 time_scale;
    f32 ani[6];
    u8 color[4];
    _xMat3x2 uvmat;
    f32 conv_translation;
    u16 blend_src, blend_dst;
    void* data; // RpAtomic*, immediate_mode_data*, or null for a card
};

struct owner_group_type
{
    u32 owner;
    s32 size;
    s32 max_size;
    decal_instance* head; // oldest
    decal_instance* tail; // newest
};

// Frame hooks.
void scene_enter();
void scene_exit();
void reset();
void update(f32 dt);
void render_all();

// Destroys every decal of the owner.
void remove(u32 owner);

// Projects one decal along M (its at axis the projection direction, the
// box from (-size/2, 0) to (size/2, max_dist) in M's space) onto what the
// target flags select.
void emit(const emit_context& ec, const xMat4x3& M, s32 flags);
// Projects from the centre onto the nearest surface of each target the
// sphere reaches.
void sphere_emit(const emit_context& ec, const xVec3& centre, f32 radius, s32 flags);
// The world geometry only.
void emit_env(const emit_context& ec, const xMat4x3& M);
// Every visible instance of a model chain.
void emit(const emit_context& ec, const xMat4x3& M, const xModelInstance& model, bool moves, xEnt* ent);
// One model atomic placed by modelMatrix (its bone matrices follow it).
void emit(const emit_context& ec, const xMat4x3& M, RpAtomic* atomic, const xMat4x3* modelMatrix, bool moves,
          xEnt* ent);

// Inspection (tests and debug displays).
s32 decals_used();
decal_instance* get_decal(s32 index);
owner_group_type* find_owner_group(u32 owner);
s32 owner_groups_used();
s32 immediate_free_count();
// The order of the last sort (render_list), filled by render_all.
s32 render_list_size();
const decal_instance* render_list_at(s32 index);
// Immediate batches drawn by the last render_all.
s32 last_batch_count();

// Internal operations shared with the clipping code.
bool check_skip_emit(const emit_context& ec, owner_group_type* group);
decal_instance* create_decal(const emit_context& ec, const xMat4x3* driver, owner_group_type* group);
immediate_mode_data* alloc_immediate_data();
void free_immediate_data(immediate_mode_data* block);
void free_decal(decal_instance& decal);
void destroy_decal(decal_instance& decal);
void refresh_decal(decal_instance& decal);
bool table_full();

// Development tweaks of the triangle filter and the pass.
struct globals_type
{
    bool skip_backface;
    f32 zbias;
    f32 conv_fade_time;
    bool skip_facing_away;
    f32 skip_facing_cos;
    bool invert_normals;
    // Development drawing and filtering of the cut (debug lines).
    s32 filter_tri; // only this triangle of each cut passes, -1 every one
    bool render_hit_tests;
    bool render_volume;
    bool render_normals;
    bool render_tri_face;
    bool render_tri_intersect;
    bool render_tri_clipped;
    bool render_tri_unclipped;
};
globals_type& globals();

// Development decal tests. The cast test re-emits every frame, from the
// camera swept left and right by the arc, one decal of its own owner; the
// emit test emits from the camera on request (or every `life` seconds when
// cycling) decals of a second owner that "Clear" removes.
enum : u32
{
    CAST_TEST_OWNER = 0xdeca1ca5u,
    EMIT_TEST_OWNER = 0xdeca1e17u,
};
struct debug_tests_type
{
    bool cast_enable;
    bool cast_track_camera;
    f32 cast_size;
    f32 cast_dist_min;
    f32 cast_dist_max;
    f32 cast_sweep_arc; // radians either side
    f32 cast_sweep_speed;
    u32 cast_blend_mode;
    u32 cast_texture; // texture asset id, 0 none
    f32 cast_phase;
    xMat4x3 cast_camera; // the camera last tracked
    bool emit_cycle;
    f32 emit_life;
    f32 emit_size;
    f32 emit_dist_min;
    f32 emit_dist_max;
    u32 emit_blend_mode;
    u32 emit_texture;
    f32 emit_curve[14]; // two nodes: time, red, green, blue, alpha, scale x, scale y
    f32 emit_wait;
};
debug_tests_type& debug_tests();
// The emit test's "Go!" and "Clear" (development builds; else nothing).
void emit_test_go();
void emit_test_clear();
} // namespace xDecal

struct RwRaster;

// The settings of a simple decal user: how many it has laid, whether it
// draws them (and on which surfaces), the texture, and how many frames it
// waits between two decals.
struct xDecalSimple
{
    s32 count = 0;
    u8 renderDecal = 0;
    u8 renderOnJSP = 0;
    u8 forceRenderOnBoth = 0;
    RwRaster* raster = nullptr;
    s32 numFrameSkipCount = 0;

    // Takes the texture's raster (null when the texture is missing, which
    // is reported), starts the count and the frame wait.
    void Setup(u32 textureId);
};

// The development tweaks of the simple decals: the lift off the surface,
// the depth of the projection, the lowest surface normal y taken, and
// whether the projection box is drawn.
struct xDecalSimpleTweaks
{
    f32 sDirDecalMoveUp;
    f32 sDirDecalDepth;
    f32 sDirDecalMinNormY;
    bool DRAW_BOX;
};
xDecalSimpleTweaks& xDecalSimpleGetTweaks();

#endif
