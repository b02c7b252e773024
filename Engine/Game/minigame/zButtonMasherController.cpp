#include "zButtonMasherController.h"

void zButtonMasherController::Init()
{
}

void zButtonMasherController::UpdateAll(f32)
{
}
