#include "zHeistLookoutPoint.h"

void zHeistLookoutPoint::HandleInput(zPad*, f32)
{
}

void zHeistLookoutPoint::RenderOverlays()
{
}
