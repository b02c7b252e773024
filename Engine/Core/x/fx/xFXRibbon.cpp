#include "xFXRibbon.h"

#include "RwTexture.h"
#include "xstransvc.h"
#include "xString.h"

void xFXRibbon::scene_enter()
{
}

void xFXRibbon::render_all()
{
}

RwRaster* xFXRibbon::get_raster(u32 texture)
{
    if (texture == 0)
    {
        return nullptr;
    }
    auto* t = static_cast<RwTexture*>(xSTFindAssetOfType(texture, xFourCC("RWTX")));
    return t != nullptr ? t->raster : nullptr;
}

void xFXRibbon::create()
{
    cfg = config_type{};
    clear();
}

void xFXRibbon::set_config(const config_type& c)
{
    cfg = c;
}

void xFXRibbon::insert(const xVec3& loc, const xVec3&, f32, f32, u32 flags)
{
    joints++;
    newest = loc;
    newest_flags = flags;
}

void xFXRibbon::move_newest(const xVec3& loc)
{
    if (joints != 0)
    {
        newest = loc;
    }
}

void xFXRibbon::clear()
{
    joints = 0;
    newest = xVec3{0.0f, 0.0f, 0.0f};
    newest_flags = 0;
}
