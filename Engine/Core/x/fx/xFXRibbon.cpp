#include "xFXRibbon.h"

void xFXRibbon::scene_enter()
{
}

void xFXRibbon::render_all()
{
}
