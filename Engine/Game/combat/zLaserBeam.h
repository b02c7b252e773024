#ifndef ZLASERBEAM_H
#define ZLASERBEAM_H

// Laser beams: a straight beam from a start point (a fixed point, a
// "location", an entity or one of its bones) to an end point that sweeps
// along move points, tracks an entity or lies along a bone's forward axis.
// Each frame the end point's travel is split into at most eight sub-steps;
// every sub-step's beam is cut at the first player, entity or piece of
// world it meets, and that thing takes a laser hit. The beams are drawn as
// camera-facing cards batched through the shared render buffer.

#include "RwIm3D.h"
#include "xBase.h"
#include "xBound.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xFXRibbon.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct xMovePoint;
struct xSpline3;
struct RwRaster;
struct zCombatDamageInfo;

// A laser beam as the package holds it, its links after it.
struct zLaserBeamAsset
{
    static constexpr u16 VERSION = 4;
    enum
    {
        FLAG_ON = 0x1,
        FLAG_ROTATE_ATTACH_TO = 0x2,
        FLAG_ONE_PER_FRAME = 0x4,
        FLAG_PASS_SPLINE = 0x8,
        FLAG_COLLIDE_PLAYER = 0x10,
        FLAG_COLLIDE_NPC = 0x20,
        FLAG_COLLIDE_ENV = 0x40,
        FLAG_COLLIDE_OTHER = 0x80,
        FLAG_RANDOM_COLOR_ANIM_TIME = 0x100,
        FLAG_PERP_DAMAGE = 0x200,
        FLAG_DAMAGE_DIR_LEFT = 0x400,
        FLAG_DAMAGE_DIR_RIGHT = 0x800,
        FLAG_ILLUMINATES_GROUND = 0x1000,
        FLAG_CONTINUOUS = 0x2000
    };
    enum
    {
        CA_NONE = 0,
        CA_PULSE = 1,
        CA_FLICKER = 2
    };
    enum
    {
        FI_IMMEDIATE = 0,
        FI_LINEAR = 1,
        FI_OVERSHOOT = 2
    };
    enum
    {
        MT_LOOP = 0,
        MT_REVERSE = 1,
        MT_STOP = 2
    };
    enum
    {
        FO_IMMEDIATE = 0,
        FO_LINEAR = 1,
        FO_BLINK = 2
    };
    enum
    {
        BV_CARD = 0,
        BV_CONE = 1
    };
    enum
    {
        RO_PLANAR = 0,
        RO_TANGENT = 1
    };
    enum
    {
        BM_AVERAGE = 0,
        BM_ADDITIVE = 1,
        BM_OPAQUE = 2,
        BM_ONEONE = 3
    };
    enum
    {
        RC_BURN = 0,
        RC_FADE = 1,
        RC_DEFAULT = RC_BURN
    };
    struct damage_type
    {
        f32 player;
        f32 other;
    };
    struct beam_type
    {
        u32 texture;
        f32 thickness;
        f32 fade_dist;
        f32 max_dist;
        f32 taper;
        u8 volume;
        u8 blend_mode;
        u8 pad1, pad2;
        xColor_tag color;
    };
    struct ribbon_type
    {
        u32 texture;
        f32 life_time;
        f32 scale;
        u8 orient;
        u8 response_curve;
        u8 blend_mode;
        u8 glow;
    };
    struct pulse_type
    {
        f32 frequency;
        f32 intensity_min, intensity_max;
        f32 glow_min, glow_max;
    };

    xDynAsset head;
    u32 flags;
    u32 attach_to;
    u32 target;
    u32 origin_emitter;
    u32 strike_emitter;
    xVec3 origin;
    xVec3 target_offset;
    f32 speed;
    f32 segment_dist;
    f32 knockback;
    u8 movement;
    u8 attach_bone;
    u8 target_bone;
    u8 color_anim_type;
    u8 fade_in_type;
    u8 fade_out_type;
    u8 pad1, pad2;
    f32 fade_in_time;
    f32 fade_out_time;
    damage_type damage;
    beam_type beam;
    ribbon_type ribbon;
    union
    {
        pulse_type pulse;
        f32 flicker;
        f32 raw[5];
    } color_anim;

    static const char* type_name() { return "game_object:laser_beam"; }
};

struct zLaserBeam : xBase
{
    using asset_type = zLaserBeamAsset;

    enum path_type_enum
    {
        PT_DIRECT = 0,
        PT_MOVEPOINT = 1,
        PT_ENTITY = 2
    };
    enum fade_state_enum
    {
        FADE_NONE = 0,
        FADE_IN = 1,
        FADE_OUT = 2
    };

    struct motion_data
    {
        s32 flags; // bit 0: partial (the end point moved less than one segment)
        xVec3 start;
        xVec3 end;
        xVec3 dir;
        xVec3 heading;
        f32 dist;     // up to where the beam is cut
        f32 end_dist; // full length, start to end
    };

    struct path_data
    {
        path_type_enum type;
        xVec3 loc;
        xVec3 heading;
        f32 segment_dist; // travel carried over, not yet a full sub-step
        f32 target_dist;
        // Move points.
        xMovePoint* initial_mp;
        xMovePoint* start_mp;
        xMovePoint* end_mp;
        xSpline3* spline;
        f32 dist;
        f32 max_dist;
        f32 imax_dist;
        bool stuck; // a zero-length leg ended the path
        // Tracking.
        xEnt* ent;
        xVec3 target_loc;
        xVec3 offset;
    };

    const asset_type* asset; // in package memory, never written
    u8 active;
    u8 rotate_attach_to;
    u8 motionless;
    path_data path;
    xEnt* attach_ent;
    xVec3 attach_loc;
    s32 attach_bone;
    xVec3 origin;
    xVec3 target_offset;
    f32 segment_len; // the asset's segment_dist, at least 0.01 (the asset keeps its own)
    u8 ribbon_curve; // the asset's response_curve, RC_DEFAULT when unknown

    // The look.
    fade_state_enum fade_state;
    f32 fade[4]; // fade-in {age, rate} or fade-out {intensity, glow, intensity_vel, glow_vel}
    f32 color_anim_phase;
    xColor_tag beam_color;
    RwRaster* beam_raster;
    xFXRibbon::ribbon* ribbon;
    xFXRibbon::config ribbon_cfg;
    s32 ribbon_flags;
    s32 prev_ribbon_flags;

    motion_data all_motion; // the previous frame's last sub-step, then
    motion_data motion[8];  // this frame's sub-steps, walked as one array
    u32 subdiv;
    struct debug_info;
    debug_info* debug; // the tweak menu's record (development builds), or null

    static void load(void* record, xDynAsset* asset, u32 size);
    static void load(xBase& object, xDynAsset& asset, unsigned long size);

    // The beam's tweak menu under "FX|Laser Beam|<name>|" (development
    // builds; nothing in release): its entries edit the asset in place.
    void debug_init();
    void add_tweaks();
    // The colour animation's entries for the asset's type now; the old
    // type's values are kept in the debug record.
    void refresh_color_anim_tweaks();
    // Drops every beam's menu and record (scene exit).
    static void remove_tweaks();
    static void RegisterSchemas();
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    static void scene_enter();
    static void scene_exit();
    static void setup_all();
    static void update_all(f32 dt);
    static void render_all();
    static void reset_all();

    void setup();
    void reset();
    void activate(f32 time);
    void deactivate(f32 time);
    void reload_asset();
    void load_ribbon();
    void load_beam_raster();
    void refresh_ribbon();
    void update(f32 dt);
    void render();
    void dispatch(u32 event, const f32* params);

    // Intensity and glow of the fade now.
    void get_fade(f32& intensity, f32& glow) const;
    void get_color_anim(f32& intensity, f32& glow) const;
    void update_effects(f32 dt);
    void refresh_color();
    void reset_color_anim();
    void update_color_anim(f32 dt);
    void update_fade(f32 dt);
    void update_motion(f32 dt);
    void update_motionless();
    void update_ribbon();
    void collide(motion_data& m);
    void apply_damage(const motion_data& m, xEnt* ent);
    xVec3 get_start_loc() const;
};

static_assert(std::is_standard_layout_v<zLaserBeam::asset_type> && sizeof(zLaserBeam::asset_type) == 160);
static_assert(offsetof(zLaserBeam::asset_type, flags) == 16 && offsetof(zLaserBeam::asset_type, origin) == 36);
static_assert(offsetof(zLaserBeam::asset_type, target_offset) == 48 && offsetof(zLaserBeam::asset_type, speed) == 60);
static_assert(offsetof(zLaserBeam::asset_type, movement) == 72 && offsetof(zLaserBeam::asset_type, fade_in_time) == 80);
static_assert(offsetof(zLaserBeam::asset_type, damage) == 88 && offsetof(zLaserBeam::asset_type, beam) == 96);
static_assert(offsetof(zLaserBeam::asset_type, beam.color) == 120 && offsetof(zLaserBeam::asset_type, ribbon) == 124);
static_assert(offsetof(zLaserBeam::asset_type, color_anim) == 140);

namespace zLaserBeam_internal
{
// The beams the class operations run over; the scene's by default. Tests
// hand their own array (null restores the scene's).
void SetBeams(zLaserBeam* beams, u32 count);
// Object look-up (the scene's by default).
void SetFindObject(xBase* (*find)(u32 id));
// Where hits go (zCombatDamage, and the NPC's own damage for behaviour
// NPCs, by default).
void SetDamage(void (*damage)(xEnt* target, const zCombatDamageInfo& info));
// Entities a beam is tested against besides the players (the scene's
// collision grids by default): calls `visit` for each candidate.
void SetEntitySource(void (*source)(const xBound& rayBox, void (*visit)(xEnt& ent, void* ctx), void* ctx));

// The sideways push of a player hit by a beam with FLAG_PERP_DAMAGE.
xVec3 PerpPush(u32 flags, const xVec3& knock, const xVec3& beamStart, const xVec3& beamDir, const xVec3& playerPos,
               const xVec3& playerMotion, f32 knockback);

// Card batching, shared by every beam of a frame.
struct batch_stats
{
    u32 flushes;
    u32 cards;
    u32 index_fills; // times index entries were written
    xColor_tag last_color;
};
extern batch_stats stats;
// The draw the batch ends in (xIMRenderIndexedLegacy by default).
void SetDraw(void (*draw)(const RxObjSpace3DVertex* v, u32 count, const u16* idx, s32 indexCount));
// The camera position the cards face (the scene camera's by default).
void SetCameraPos(const xVec3* pos);
// Draws the cards of motion records as the batch does (used by tests and
// the benchmark).
void BatchBegin();
void render_beam_card(const zLaserBeam::motion_data& m, f32 thickness, xColor_tag color);
void BatchEnd();
} // namespace zLaserBeam_internal

#endif
