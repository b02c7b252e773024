#ifndef ZSPOTLIGHT_H
#define ZSPOTLIGHT_H

// Spotlights: a cone of light from a mount (an entity or one of its
// bones), aimed at a target entity or along the mount's forward axis, that
// watches for the main hero. Stepping into the cone fires the light's
// player-entered events, leaving it the player-exited ones, always sent by
// the light to itself so that its links carry them on. A light switched on
// by an event first warns for three seconds, its cone opening from nothing,
// and sees nobody meanwhile. Each lit light draws a flare at its apex,
// larger and brighter the more it points at the camera; the flares of a
// frame are sorted by texture and drawn as strips. Each light's cone is a
// light volume (kept active while on screen) and an aura, a second copy of
// the cone drawn additively and fading along it, without touching the
// frame buffer's alpha. Cone geometry is shared by lights of nearly equal
// shape. A camera inside a cone widens the volume around itself so that
// the near plane never cuts it open.

#include "RwIm3D.h"
#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xLightVolume.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct RwRaster;
struct RpAtomic;

struct zSpotlight : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 2;
        enum
        {
            FLAG_ON = 0x1,
            FLAG_DETECT_PLAYER = 0x2,
            FLAG_ROTATE_ATTACH_TO = 0x4
        };
        struct flare_type
        {
            u32 texture;
            xColor_tag color;
            f32 size_min;
            f32 size_max;
            u8 glow_min;
            u8 glow_max;
            u8 pad1, pad2;
        };

        xDynAsset head;
        u32 flags;
        u32 attach_to;
        u32 target;
        u8 attach_bone;
        u8 target_bone;
        u8 pad1, pad2;
        f32 radius;
        f32 view_angle; // radians
        f32 max_dist;
        xColor_tag light_color;
        xColor_tag aura_color;
        flare_type flare;

        static const char* type_name() { return "Effect:spotlight"; }
    };

    enum
    {
        FL_ON = 0x1,
        FL_RESERVED = 0x2,
        FL_ROTATE = 0x4,
        FL_SEEN = 0x8,
        FL_CULLED = 0x100
    };

    static constexpr f32 WARN_TIME = 3.0f;

    // The light's cone as the light-volume service keeps it.
    struct light_volume_type : xLightVolume
    {
        RpAtomic* atomic = nullptr; // the light cone it draws
        xColor_tag color{0, 0, 0, 0};
        u8 inside = 0; // the camera is inside the cone
        u8 enableRender = 0;
        const xMat4x3* mat = nullptr; // the light's volumeMat

        light_volume_type() { create(); }
        ~light_volume_type() = default;
        void render() override;
    };

    const asset_type* asset; // in package memory
    s32 flags;
    xEnt* attach_ent;
    xEnt* target_ent;
    xVec3 target_loc;
    xMat4x3 mat; // apex at pos, at axis down the cone
    xMat4x3 volumeMat;
    f32 volumeScale;
    f32 slope; // tan of the cone's current spread
    xVec3 end_loc;
    f32 end_radius;
    RwRaster* raster_flare;
    u8 justActivated;
    f32 warnTimer;
    u8 enableRender;
    f32 view_angle_last;
    RpAtomic* aura_atomic;           // shared with lights of the same shape; null when none could be made
    light_volume_type* light_volume; // null when the light has no cone
    f32 view_angle_drawn;            // the spread the cone geometry was last refreshed for
    // The tweak menu's record (development builds), or null: the menu's
    // name, a request for private cone geometry, and that geometry.
    struct debug_type
    {
        char name[32];
        bool refresh;
        RpAtomic* cone;
        RpAtomic* aura;
    };
    debug_type* debug;

    static void load(void* record, xDynAsset* asset, u32 size);
    static void load(xBase& object, xDynAsset& asset, unsigned long size);
    static void RegisterSchemas();
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    static void scene_enter();
    static void scene_exit();
    static void setup_all();
    static void update_all(f32 dt);
    static void early_render();
    static void render_all();
    static void reset_all();

    void setup();
    void reset();
    void reload_asset();
    void load_attach_to(u32 id);
    void load_target(u32 id);
    void load_textures();
    void update(f32 dt);
    void update_position(f32 dt);
    void activate();
    void deactivate();
    void dispatch(u32 event);
    // The spread angle drawn now: opening over the warning, then the asset's.
    f32 current_angle() const;
    void refresh_cone(f32 angle);
    // Collects this frame's flare, facing a camera whose at axis is
    // `cam_at`.
    void add_flare(const xVec3& cam_at);
    // Places, culls, colours and widens the light volume for this frame.
    void refresh_light_volume();
    void render_setup(const xVec3& cam_at);
    void add_aura();
    void render_aura();
    // The light's tweak menu under "FX|Spotlight|<name>|" (development
    // builds; nothing in release). A change of its shape gives the light
    // cone geometry of its own on its next update, so the shared geometry
    // of the others is left alone.
    void add_tweaks();
    void use_private_cone();
    // Drops every light's menu, record and private geometry (scene exit).
    static void remove_tweaks();
};

static_assert(std::is_standard_layout_v<zSpotlight::asset_type> && sizeof(zSpotlight::asset_type) == 72);
static_assert(offsetof(zSpotlight::asset_type, flags) == 16 && offsetof(zSpotlight::asset_type, attach_bone) == 28);
static_assert(offsetof(zSpotlight::asset_type, radius) == 32 && offsetof(zSpotlight::asset_type, light_color) == 44);
static_assert(offsetof(zSpotlight::asset_type, flare) == 52 && offsetof(zSpotlight::asset_type, flare.glow_min) == 68);

namespace zSpotlight_internal
{
// The lights the class operations run over; the scene's by default.
void SetLights(zSpotlight* lights, u32 count);
void SetFindObject(xBase* (*find)(u32 id));
// One player as detection sees it.
struct player_view
{
    xBase* player; // the one-liner goes to it when it is a zPlayer
    bool hero;     // of the main hero's kind
    bool defeated;
    xVec3 center; // of its bound
};
// Fills up to `max` players and returns their count (the scene's player
// container by default).
void SetPlayers(u32 (*players)(player_view* out, u32 max));
// Where the light's own events go (zEntEvent by default).
void SetSend(void (*send)(zSpotlight& light, u32 event));
struct tweaks_type
{
    f32 camera_clip_radius = 0.055f;
    f32 camera_clip_expand = 0.11f;
    f32 player_detect_radius = 0.2f;
    bool render_flares = true;
    bool render_auras = true;
    bool disable_glow = false;
    bool render_bounds = false;
};
extern tweaks_type tweaks;

// One flare of the frame.
struct flare_element
{
    RwRaster* raster; // also the sort key
    const xMat4x3* mat;
    xColor_tag color; // alpha: the glow
    f32 size;
};
// The flares collected by the last render_all, in drawing order.
const flare_element* Flares(u32& count);
// The camera's at axis the flares face (the scene camera's by default).
void SetCameraAt(const xVec3* at);
// Where flare strips go (xIMRenderLegacy by default); counts the draws.
void SetFlareDraw(void (*draw)(const RxObjSpace3DVertex* v, u32 count, RwRaster* raster));

// The distinct cone geometry of the scene: light cones and their auras.
const RpAtomic* const* LightCones(u32& count);
const RpAtomic* const* AuraCones(u32& count);
// The camera's frame the cones are widened around (zCamGetMatrix's by
// default).
void SetCamera(const xMat4x3* camera);
// Where auras go (RpAtomicRender by default): the atomic as it is placed
// and coloured, and the cull mode it is drawn with.
void SetAuraDraw(void (*draw)(RpAtomic* atomic, s32 cull));
// One spotlight whose aura is drawn this frame.
struct cone_element
{
    zSpotlight* spotlight;
};
// The auras drawn by the last render_all, in order.
const cone_element* Auras(u32& count);
// The colour an aura of `c` is drawn with: brightened by its alpha.
xColor_tag AuraColor(xColor_tag c);

constexpr xColor_tag warnLightColor{100, 100, 100, 128};
constexpr xColor_tag warnAuraColor{50, 50, 50, 50};
} // namespace zSpotlight_internal

#endif
