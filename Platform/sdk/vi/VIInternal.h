#ifndef VIINTERNAL_H
#define VIINTERNAL_H

// Video interface state for the back end and the test hooks.

#include "OSTime.h"
#include "VIRenderModes.h"

namespace vi_internal
{
void Reset(); // forgets all state; the next call initialises again
OSTime FieldTicks();
// The same without starting the video interface (NTSC's field until it
// starts): for the back end's accounting at any time.
OSTime FieldTicksAsSet();
bool ShownBlack();
const _GXRenderModeObj* ConfiguredMode(); // null until VIConfigure
// For the back end's presentation (no scheduling point): the TV format
// (VI_NTSC...) and the frame buffer shown now.
u32 TvFormat();
void* ShownFrameBuffer();
// The retrace count, without a scheduling point (kits that account per
// frame).
u32 RetraceCount();
// Flushed frame buffers shown so far: each retrace that shows a picture
// the program has just finished counts once.
u32 FlipCount();
} // namespace vi_internal

#endif
