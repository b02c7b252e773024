#ifndef ZFLAMEEMITTER_H
#define ZFLAMEEMITTER_H

// Flame emitters: level objects that keep a row of flames burning in a box
// (a burning doorway, a fire trap, a log riding a platform). Their flames
// never run out of fuel and never burn out; the emitter holds their handles
// and removes them itself. All flames of one emitter share its property set:
// one damage, one knockback and one damage volume, the lower part of the box.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xSnd.h"
#include "xSndGroup.h"
#include "xTypes.h"
#include "zFire.h"

#include <cstddef>
#include <type_traits>

struct zFlameEmitter : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 5;
        enum
        {
            FLAG_GROUND = 1,
            FLAG_VISIBLE = 2,
            FLAG_DRAW_GROUND = 4,
            FLAG_DRAW_SHORT = 8
        };

        xDynAsset head;
        u32 flags;
        xVec3 loc;   // centre of the bottom of the box
        xVec3 dir;   // Euler angles, radians
        xVec3 scale; // x and z span the burning area, y is the flame height
        f32 heat_random;
        f32 damage;
        f32 damageBoxHeightRatio;
        f32 knockback;
        u32 soundID;
        u32 driverID;

        static const char* type_name() { return "game_object:flame_emitter"; }
    };

    enum
    {
        FLAG_SHOWN = 2
    };

    const asset_type* asset;
    xMat4x3 mat; // the box frame: position at the box centre
    s32 flags;
    zFire::handle* flames;
    zFire::property_set props;
    s32 flames_size;
    s32 flames_allocated;
    iSndGroupHandle sound_group;
    xSndHandle sound_playing;
    f32 oscil;
    xVec3 driverOffset;
    char* debug; // development builds: the heat text of the tweak menu (128 characters)

    // The dynamic-type loader.
    static void load(void* record, xDynAsset* asset, u32 size);
    static void load(xBase& object, xDynAsset& asset, unsigned long size);
    static void RegisterSchemas();
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    // Every emitter of the scene.
    static void scene_enter();
    static void scene_exit();
    static void setup_all();
    static void update_all(f32 dt);
    static void render_all();
    static void fire_reset();
    // Grows `box` (taken as empty while `any` is false) by every emitter's box.
    static void grow_world_box(xBox& box, bool& any);

    void setup();
    void reset();
    void show();
    void hide();
    void spawn();
    void kill(f32 = 0.0f);
    void update(f32 dt);
    void render();
    void destroy();
    void get_bounding_box(xBox& out) const;
    void create_flames(s32 extra_flags);
    void destroy_flames();
    void dump_flames();
    void rebuild();
    bool shown() const { return (flags & FLAG_SHOWN) != 0; }
};

static_assert(std::is_standard_layout_v<zFlameEmitter::asset_type> && sizeof(zFlameEmitter::asset_type) == 80);
static_assert(offsetof(zFlameEmitter::asset_type, flags) == 16 && offsetof(zFlameEmitter::asset_type, loc) == 20);
static_assert(offsetof(zFlameEmitter::asset_type, dir) == 32 && offsetof(zFlameEmitter::asset_type, scale) == 44);
static_assert(offsetof(zFlameEmitter::asset_type, heat_random) == 56 &&
              offsetof(zFlameEmitter::asset_type, damage) == 60);
static_assert(offsetof(zFlameEmitter::asset_type, damageBoxHeightRatio) == 64 &&
              offsetof(zFlameEmitter::asset_type, knockback) == 68);
static_assert(offsetof(zFlameEmitter::asset_type, soundID) == 72 &&
              offsetof(zFlameEmitter::asset_type, driverID) == 76);

namespace zFlameEmitter_internal
{
// The emitters the static operations run over; the scene's by default.
// Tests hand their own array (null restores the scene's).
void SetEmitters(zFlameEmitter* emitters, u32 count);
// Looks up the driver of an emitter (the scene's objects by default).
void SetFindObject(xBase* (*find)(u32 id));
struct globals_type
{
    f32 rand_offset = 0.0f;
    f32 oscil_rate = 0.5f;
};
extern globals_type globals;
constexpr u32 DEBUG_TEXT_SIZE = 128;
// The heat text: a layout head, then each of the first 24 flames' heat in
// hundredths (0 to 100) as "%03d ".
void HeatText(const zFlameEmitter& e, char* out, u32 size);
// Development builds: the emitter highlighted from the tweak menu.
const zFlameEmitter* Hilighted();
} // namespace zFlameEmitter_internal

#endif
