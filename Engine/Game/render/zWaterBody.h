#ifndef ZWATERBODY_H
#define ZWATERBODY_H

// Water bodies ("Effect:water_body"): level objects that name the entity
// whose model is a water surface (the water module, iWater.h, turns those
// models into water at scene entry). A body's visible flag follows its
// visibility events; the water itself is drawn by its entity's visibility.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;

struct zWaterBody : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 1;
        static const char* type_name() { return "Effect:water_body"; }

        enum
        {
            FLAG_VISIBLE = 0x1,
            FLAG_NO_OVERFILL = 0x2
        };

        xDynAsset head;
        u32 flags;
        u32 unused0;
        u32 body_id; // asset id of the entity whose model is the water
        u32 unused1[3];
    };

    s32 motion_type;
    const asset_type* asset; // null when the asset failed its checks
    xEnt* body_ent;
    xEnt** refract_ents;
    s32 refract_ents_size;
    xEnt** reflect_ents;
    s32 reflect_ents_size;
    s32 body_id;
    u8 visible;
    s32 motion_cfg_id;
    void* debug;

    // The dynamic-asset constructor of the scene's table.
    static void load(void* record, xDynAsset* asset, u32 asset_size);
    static void load(xBase& data, xDynAsset& asset, unsigned long asset_size);
    void load(const asset_type& asset);
    void show() { visible = 1; }
    void hide() { visible = 0; }
    // The asset's body id (0 without a whole asset).
    u32 get_bodyID() const;
    static void RegisterSchemas();
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};
static_assert(sizeof(zWaterBody::asset_type) == 40);
static_assert(offsetof(zWaterBody::asset_type, flags) == 16 && offsetof(zWaterBody::asset_type, body_id) == 24);

#endif
