#ifndef PLATFORMTEST_VI_H
#define PLATFORMTEST_VI_H

// Test hooks of the video interface substitute. Linked by tests only.

#include "OSTime.h"
#include "VIRenderModes.h"

OSTime PlatformTest_VIFieldTicks();
bool PlatformTest_VIShownBlack();
const _GXRenderModeObj* PlatformTest_VIConfiguredMode();

#endif
