#include "xFXRibbon.h"

void xFXRibbon::scene_enter()
{
}

void xFXRibbon::render_all()
{
}

void xFXRibbon::load_default_config(config& cfg)
{
    cfg = config{};
    cfg.life_time = 1.0f;
    cfg.blend_src = 5;
    cfg.blend_dst = 6;
    cfg.pivot = 0.5f;
    cfg.flags = 0;
    cfg.curve[0] = {0.0f, {255, 255, 255, 255}, 1.0f};
    cfg.curve[1] = {1.0f, {255, 255, 255, 0}, 1.0f};
    cfg.curve_size = 2;
    cfg.raster = get_raster("fx_streak1");
}

RwRaster* xFXRibbon::get_raster(const char*)
{
    return nullptr;
}

void xFXRibbon::set_config(const config& cfg)
{
    cfg_ = cfg;
}

void xFXRibbon::insert(const xVec3&, const xVec3&, f32, f32, u32)
{
}

void xFXRibbon::clear()
{
}
