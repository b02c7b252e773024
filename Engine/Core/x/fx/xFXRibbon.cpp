#include "xFXRibbon.h"

void xFXRibbon::scene_enter()
{
}

void xFXRibbon::render_all()
{
}

xFXRibbon::ribbon* xFXRibbon::pool_get()
{
    return nullptr;
}

void xFXRibbon::pool_return(ribbon*)
{
}

xFXRibbon::ribbon* xFXRibbon::create()
{
    return nullptr;
}

void xFXRibbon::set_default_config(ribbon*)
{
}

void xFXRibbon::set_config(ribbon*, const config&)
{
}

const xFXRibbon::config* xFXRibbon::get_config(const ribbon*)
{
    return nullptr;
}

void xFXRibbon::add_tweaks(ribbon*, const char*)
{
}

void xFXRibbon::insert(ribbon*, const joint&)
{
}

u32 xFXRibbon::joints(ribbon*, joint** first)
{
    if (first != nullptr)
    {
        *first = nullptr;
    }
    return 0;
}

void xFXRibbon::clear(ribbon*)
{
}

namespace
{
const xFXRibbon::curve_node sDefaultCurve[2] = {{0.0f, {255, 255, 255, 255}, 1.0f}, {1.0f, {255, 255, 255, 0}, 1.0f}};
}

void xFXRibbon::load_default_config(config& cfg)
{
    cfg = config{};
    cfg.life_time = 1.0f;
    cfg.blend_src = 5;
    cfg.blend_dst = 6;
    cfg.pivot = 0.5f;
    cfg.flags = 0;
    cfg.curve = sDefaultCurve;
    cfg.curve_size = 2;
    cfg.raster = get_raster("fx_streak1");
}

RwRaster* xFXRibbon::get_raster(const char*)
{
    return nullptr;
}

RwRaster* xFXRibbon::get_raster(u32)
{
    return nullptr;
}

void xFXRibbon::move_newest(ribbon*, const xVec3&)
{
}
