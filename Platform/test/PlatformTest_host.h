#ifndef PLATFORMTEST_HOST_H
#define PLATFORMTEST_HOST_H

// Test hooks of the host back end. Linked by tests only.

#include "Capture.h"
#include "HostSettings.h"

// Starts the platform as if platform.ini had held these settings (the OS
// state is reset as by PlatformTest_OSReset).
void PlatformTest_HostStart(const HostSettings& settings);

// The picture the back end presents now (what a capture would write).
CaptureFrame PlatformTest_HostShownFrame();
// One pixel of it as 0xRRGGBB; 0 outside the picture.
u32 PlatformTest_HostShownPixel(u32 x, u32 y);

#endif
