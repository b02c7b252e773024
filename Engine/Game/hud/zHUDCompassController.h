#ifndef ZHUDCOMPASSCONTROLLER_H
#define ZHUDCOMPASSCONTROLLER_H

// The HUD compass.
// Each entry does nothing until the HUD exists.

#include "xTypes.h"

namespace zHUDCompassController
{
void Init();
void UpdateAll(f32 dt);
void RenderAll();
} // namespace zHUDCompassController

#endif
