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
