#ifndef PLATFORMTEST_HOST_H
#define PLATFORMTEST_HOST_H

// Test hooks of the host back end. Linked by tests only.

#include "HostSettings.h"

// Starts the platform as if platform.ini had held these settings (the OS
// state is reset as by PlatformTest_OSReset).
void PlatformTest_HostStart(const HostSettings& settings);

#endif
