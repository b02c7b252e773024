#ifndef XCAMSUPPORT_H
#define XCAMSUPPORT_H

// Support objects the follow cameras own to move without cutting through
// walls.
//
// xCamSupportPath records where the wanted camera position has been as a
// bounded ring of points laid along polar arcs round the target, thinned
// and smoothed; the visible camera walks along it and slows at bends, so a
// camera pushed round an obstacle travels round it.
//
// xCamSupportLOSBar is the line-of-sight bar: a capsule from a pivot on a
// vertical rail above the target to the camera position (the stern). When
// the bar meets the scene the pivot slides along the rail or the stern
// swings about the pivot or the target until it clears; a second test pulls
// the stern in towards the pivot when the camera itself sits in geometry.
//
// Each bar carries its own configuration, filled by the camera that owns
// it; the entity cache and the smoothing history are module-wide and shared
// by every path and bar: game thread only, one smoothing call and one bar's
// collision sequence at a time.

#include "xCam.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnt;

class xCamSupportPath
{
public:
    struct config
    {
        f32 min_segment_dist;
        f32 smooth_factor; // 0 to 1
        s32 smooth_passes; // 0 to 31
        f32 subdiv_thresh;
    };

    struct debug_context
    {
        char weight_text[256]; // the kernel as text for the tweak menu
        s32 max_nodes_used;    // the largest `used` seen
    };

    struct path_node
    {
        xVec3 loc;
    };
    static_assert(sizeof(path_node) == 12);

    enum : s32
    {
        DEBUG_FLAG_RENDER = 1
    };

    // Nodes behind the ring's end that take a subdivision running past it.
    static constexpr s32 OVERFLOW_NODES = 16;
    static constexpr s32 MAX_SUBDIVISION = 16;
    static constexpr s32 MAX_PASSES = 31;

    config cfg = {};
    s32 debug_flags = 0;
    debug_context* debug = nullptr;
    path_node* path = nullptr;
    s32 power = 0;
    s32 max_size = 0;
    s32 front = 0;
    s32 used = 0;
    f32 dist = 0.0f; // negative: stale
    f32 subdist = 0.0f;
    f32 weights[MAX_PASSES] = {};

    // Allocates the ring from the active heap: max_size rounded down to a
    // power of two, plus the overflow nodes. Development builds carry the
    // longer debug_max_size ring from the development pool when it is larger.
    void create(s32 max_size, s32 debug_max_size);
    // Recomputes the smoothing kernel from cfg.
    void refresh_config();
    // Collapses the path onto loc.
    void reset(const xVec3& loc);
    // Appends the nodes of the polar arc from `from` to `to` (2 to 16);
    // returns how many.
    s32 polar_subdivide(const xCamCoordPolar& from, const xCamCoordPolar& to);
    // Drops nodes that add less than min_segment_dist, from live node
    // `start` on; `start` itself is kept.
    void prune(s32 start, s32 size);
    // Smooths live nodes start .. start + size - 1 with the kernel.
    void smooth(s32 start, s32 size);
    // Walks `speed * dt` along the path; returns the speed left after bends.
    f32 traverse(xVec3& out, f32 speed, f32 dt);
    s32 size() const { return used; }
    f32 total_distance();
    void refresh_dist();

    void add_tweaks(const char* prefix, const char* debug_prefix);
    void debug_render();

    s32 mod_index(s32 i) const { return i & (max_size - 1); }
    // Live node k (0 oldest).
    xVec3& node(s32 k) { return path[mod_index(front + k)].loc; }
    const xVec3& node(s32 k) const { return path[mod_index(front + k)].loc; }

    // The filter equal to n passes of the three-tap filter (f/2, 1 - f, f/2),
    // centre tap first; taps above n are left alone.
    static void compute_weights(f32* w, s32 n, f32 f);
    // Clears the module's smoothing history (tests).
    static void reset_smooth_history();

    // Whether create() carries the longer development ring: on in
    // development builds, never in release builds. Tests pin it off to see
    // the release ring.
    static bool use_debug_ring;
};

class xCamSupportLOSBar
{
public:
    struct config
    {
        f32 rail_ymin; // rail limits, heights above origin
        f32 rail_ymax;
        f32 pivot_bar_radius;
        f32 compress_bar_radius;
        f32 compress_ball_radius;
        f32 compress_dist_min;
    };

    xVec3 origin; // foot of the rail: the owner's target
    xVec3 last_origin;
    xVec3 stern_loc; // the camera position under test
    xVec3 last_stern_loc;
    f32 rail_yoffset; // pivot height above origin
    f32 last_rail_yoffset;

    // This bar's configuration; its owner fills it.
    config cfg;

    static constexpr s32 ENT_CACHE_MAX = 256;

    void reset(const xVec3& origin, const xVec3& stern);
    void begin_update(const xVec3& origin);
    // Gathers this frame's entities near the bar into the shared cache.
    void precollide();
    // True when stern_loc was moved to clear the bar.
    bool collide_pivot();
    // True when stern_loc was pulled in towards the pivot.
    bool collide_compress();

    xVec3 pivot() const;

    void add_tweaks(const char* prefix, const char* debug_prefix);
    void debug_render();

    // Clears the shared entity cache (tests).
    static void reset_cache();
    static s32 cache_size();
    static xEnt* cache_entry(s32 i);
};

// Development switches shared by every bar.
struct xCamSupportLOSBarTweak
{
    u8 enable_coll_entity;    // gather entities into the cache
    u8 render_coll_cache_ent; // draw the cached entities' bounds
    u8 render_coll_pivot;     // draw the pivot test
    u8 render_coll_compress;  // draw the compression test
};
extern xCamSupportLOSBarTweak losbar_tweak;

// The turn in [0, pi] at which a ball of radius r, riding the circle of
// radius R about m's position in m's local x-y plane (from local x towards
// local y), stands r in front of the plane n.p = d.
f32 arc_sphere_to_plane(const xMat4x3& m, f32 R, f32 r, const xVec3& n, f32 d);

// The bar's turn about its pivot P until it is tangent to a ball of radius
// r round the contact H (tohit: from the bar to H), keeping its length L.
// False, and `stern` left alone, when P lies within r of H: there is no
// tangent then.
bool xCamSupportTangentStern(xVec3& stern, const xVec3& P, const xVec3& H, const xVec3& tohit, f32 L, f32 r);

#endif
