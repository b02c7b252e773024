#ifndef PLATFORMTEST_OS_H
#define PLATFORMTEST_OS_H

// Test hooks of the OS substitute. Linked by tests only.

#include <string>

// Capture everything OSReport prints until the capture is stopped.
void PlatformTest_OSReportCaptureBegin();
std::string PlatformTest_OSReportCaptureEnd();

#endif
