#ifndef ZBUTTONMASHERCONTROLLER_H
#define ZBUTTONMASHERCONTROLLER_H

// Button-masher widgets.
// Each entry does nothing until mini-games exists.

#include "xTypes.h"

namespace zButtonMasherController
{
void Init();
void UpdateAll(f32 dt);
} // namespace zButtonMasherController

#endif
