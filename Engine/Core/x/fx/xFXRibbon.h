#ifndef XFXRIBBON_H
#define XFXRIBBON_H

// Ribbons: a trail drawn through the joints appended to it.
// Each entry does nothing until the visual effects exists: a ribbon keeps
// its configuration and nothing else.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwRaster;

class xFXRibbon
{
public:
    // One node of the colour curve: at `time` (0 to 1 over a joint's
    // life) the colour and the width scale.
    struct curve_node
    {
        f32 time;
        xColor_tag color;
        f32 scale;
    };

    static constexpr u32 MAX_CURVE_NODES = 4;

    struct config
    {
        f32 life_time; // seconds a joint lives
        u32 blend_src; // render-state blend factors
        u32 blend_dst;
        f32 pivot;
        u32 flags;
        curve_node curve[MAX_CURVE_NODES];
        u32 curve_size;
        RwRaster* raster;
    };

    static void scene_enter();
    static void render_all();

    // Life 1.0, blend factors 5 and 6, pivot 0.5, no flags, the default
    // two-node curve and the texture "fx_streak1".
    static void load_default_config(config& cfg);
    // The texture of that name, or null.
    static RwRaster* get_raster(const char* name);

    void set_config(const config& cfg);
    const config& get_config() const { return cfg_; }
    // Appends a joint at `loc` facing `dir`, with its two weights.
    void insert(const xVec3& loc, const xVec3& dir, f32 weight0, f32 weight1, u32 flags);
    // Removes every joint.
    void clear();

private:
    config cfg_{};
};

#endif
