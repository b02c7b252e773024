#include "zHUDCompassController.h"

void zHUDCompassController::Init()
{
}

void zHUDCompassController::UpdateAll(f32)
{
}

void zHUDCompassController::RenderAll()
{
}
