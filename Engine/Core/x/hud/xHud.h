#ifndef XHUD_H
#define XHUD_H

// HUD widgets.
// Each entry does nothing until the HUD exists.

#include "xTypes.h"

namespace xhud
{
namespace widget
{
void scene_enter();
} // namespace widget
} // namespace xhud

#endif
