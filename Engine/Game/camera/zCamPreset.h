#ifndef ZCAMPRESET_H
#define ZCAMPRESET_H

// Camera presets ("camera:preset"): a camera placement, in world space or
// relative to a start location (a player asset or a pointer asset, the
// preset's checkpoint). When a scene is prepared and when it is reset the
// eligible preset nearest to the players' checkpoints is chosen and
// applied. Applying a preset changes no camera: the placement it stands
// for is its matrix (get_matrix).

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class zCamPreset : public xBase
{
public:
    enum : u32
    {
        FLAG_APPLY_ON_SCENE_PREPARE = 0x1,
        FLAG_APPLY_ON_RESET = 0x2,
        FLAG_RELATIVE = 0x4
    };

    struct asset_type
    {
        static constexpr u16 VERSION = 1;

        xDynAsset head;

        u32 flags;
        u32 checkpoint; // player or pointer asset the preset belongs to, 0 for none
        xVec3 loc;      // relative to the checkpoint with FLAG_RELATIVE
        struct
        {
            f32 yaw;
            f32 pitch;
            f32 roll;
        } dir; // radians

        static const char* type_name() { return "camera:preset"; }
    };

    // Development switches of one preset.
    struct debug_info
    {
        bool player_relative; // relative to the first player as he stands now
        bool snap_to;         // apply it at the next update
    };

    const asset_type* asset;
    s32 flags; // working copy of the asset's apply flags, changed by events
    debug_info* debug;

    // Scene loader of "camera:preset": the asset is checked first; one that
    // is too short for its record or its links makes a preset that is never
    // chosen.
    static void load(void* record, xDynAsset* asset, u32 asset_size);
    static void load(xBase& data, xDynAsset& asset, unsigned long asset_size);
    void load(const asset_type& a);

    static void apply_on_scene_prepare();
    static void apply_on_reset();
    // Development: applies the first preset whose snap_to is set and clears
    // it on every later one.
    static void update_all(f32 dt);

    void apply();

    // The eligible preset nearest to the players' checkpoint location, or null.
    static zCamPreset* find_preset(bool on_scene_prepare);
    void get_matrix(xMat4x3& mat) const;
    bool get_relative(xVec3& pos, f32& yaw) const;
    bool get_checkpoint(xVec3& pos, f32& yaw) const;
    bool at_checkpoint() const;
    f32 distance2(const xVec3& p) const;

    static s32 event_handler_callback(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget,
                                      u32 widgetID);
    void event_handler(xBase* from, u32 event, const f32* params, xBase* widget);

    static void RegisterSchemas();

private:
    void add_tweaks();
};

static_assert(std::is_standard_layout_v<zCamPreset::asset_type> && sizeof(zCamPreset::asset_type) == 48);
static_assert(offsetof(zCamPreset::asset_type, flags) == 16 && offsetof(zCamPreset::asset_type, checkpoint) == 20);
static_assert(offsetof(zCamPreset::asset_type, loc) == 24 && offsetof(zCamPreset::asset_type, dir) == 36);

#endif
