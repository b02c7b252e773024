#ifndef PLATFORMTEST_DEBUG_H
#define PLATFORMTEST_DEBUG_H

// Test hooks of the console debug layer. Linked by tests only.

// Number of debugger breaks requested so far while no debugger was
// attached (each one was reported and passed over).
unsigned PlatformTest_DebugBreakRequests();

#endif
