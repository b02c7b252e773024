#include "xScreenFade.h"

void xScreenFade::update_all(f32)
{
}

void xScreenFade::render_all()
{
}
