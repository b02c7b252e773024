#ifndef VIINTERNAL_H
#define VIINTERNAL_H

// Video interface state for the back end and the test hooks.

#include "OSTime.h"
#include "VIRenderModes.h"

namespace vi_internal
{
void Reset(); // forgets all state; the next call initialises again
OSTime FieldTicks();
bool ShownBlack();
const _GXRenderModeObj* ConfiguredMode(); // null until VIConfigure
} // namespace vi_internal

#endif
