#ifndef XDECALEMITTER_H
#define XDECALEMITTER_H

// Decal emitters: short-lived flat textured quads (impact marks and
// flashes) placed by a caller's matrix, nothing clipped. A unit lives
// life_time seconds; its colour and size follow the caller's curve. Units
// reach the screen through the particle tank pool, handed over by update
// (so a frame without an update draws none). Emitters are owned by their
// callers and registered for one scene (xDecalInit empties the registry,
// xDecalUpdate ages them).

#include "containers.h"
#include "xColor.h"
#include "xDecal.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"

struct RwTexture;

struct xDecalEmitter
{
    enum
    {
        FLAG_NOZTEST = 1,       // drawn without the depth test
        FLAG_ORIENT_CAMERA = 2, // the quad faces the camera
        FLAG_BRIGHT = 4         // drawn into the glow with a minimum alpha
    };
    enum texture_mode
    {
        TM_DEFAULT = 0,
        TM_RANDOM = 1,
        TM_CYCLE = 2
    };
    enum
    {
        MAX_EMITTERS = 32
    };

    struct config
    {
        u32 flags;
        f32 life_time;
        u32 blend_src, blend_dst;
        struct
        {
            xVec2 uv[2]; // top-left, bottom-right of the used rectangle
            u8 rows, cols;
            texture_mode mode;
        } texture;
    };

    struct curve_node
    {
        f32 time; // 0 to 1 of the life
        xColor_tag color;
        f32 scale;
    };

    struct unit_data
    {
        u8 curve_index;
        u8 u, v;
        f32 frac;
        f32 age; // fraction of the life
        f32 cull_size;
        xMat4x3 mat;
    };

    config cfg;
    struct
    {
        RwTexture* asset;
        u32 units;
        xVec2 size;
        s32 prev;
    } texture;
    static_queue<unit_data> units;
    const curve_node* curve;
    u32 curve_size;
    u32 curve_index;
    f32 ilife;
    s32 rendered; // units drawn by the last update

    void init(s32 max_size, const char* name);
    void tweak_init(s32 max_size, const char* name);
    void set_default_config();
    void refresh_config();
    void set_texture(const char* name);
    void set_texture(u32 id);
    void set_texture(RwTexture* tex);
    void set_curve(const curve_node* nodes, unsigned long size);
    void emit(const xMat4x3& mat, s32 index);
    void emit(const xMat4x3& mat, const xVec3& scale, s32 index);
    void update(f32 dt);
    bool need_update() const;
    bool valid() const;
    u32 texture_units() const;
    // What update hands the tank for a unit: its colour (alpha at least
    // minAlpha) and its texture corners.
    xColor_tag unit_color(const unit_data& u, s32 minAlpha) const;
    void unit_uv(const unit_data& u, xVec2 out[2]) const;

private:
    u32 select_texture_unit();
};

s32 xDecalEmitterRegisteredCount();

#endif
