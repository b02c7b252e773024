#ifndef XFXRIBBON_H
#define XFXRIBBON_H

// Ribbons: trails drawn through the joints appended to them.
// The class entries and a ribbon's own entries keep what they are given
// (configuration, joint count, newest joint) and draw nothing until the
// visual effects exist.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwRaster;

struct xFXRibbon
{
    // One node of a ribbon's colour curve.
    struct curve_node
    {
        f32 time;
        xColor_tag color;
        f32 scale;
    };
    struct config_type
    {
        f32 life_time;
        u32 blend_src;
        u32 blend_dst;
        f32 pivot;
        u32 flags;
        const curve_node* curve;
        u32 curve_size;
        RwRaster* raster;
    };

    config_type cfg;
    u32 joints;        // joints inserted (none are drawn yet)
    xVec3 newest;      // position of the newest joint
    u32 newest_flags;

    static void scene_enter();
    static void render_all();
    // The texture's raster, or null.
    static RwRaster* get_raster(u32 texture);

    void create();
    void set_config(const config_type& c);
    void insert(const xVec3& loc, const xVec3& dir, f32 scale, f32 alpha, u32 flags);
    // Moves the newest joint to `loc` (nothing without joints).
    void move_newest(const xVec3& loc);
    void clear();
};

#endif
