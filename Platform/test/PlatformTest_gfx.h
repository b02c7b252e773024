#ifndef PLATFORMTEST_GFX_H
#define PLATFORMTEST_GFX_H

// Test hooks of the 3-D kit. Linked by tests only.

#include "RwKit.h"
#include "RwRaster.h"
#include "RwResources.h"

// Ends whatever the engine was doing (stops, closes and terminates it,
// whatever state it is in), and clears the kit's counters, caches, read
// callback, current dictionary, context stack and injected failures.
// Objects a test left alive are forgotten, not freed.
void PlatformTest_RwReset();

// Live objects of one kind.
RwUInt32 PlatformTest_RwObjectCount(RwKitObjectKind kind);
// Kit allocations made and freed through the installed functions.
RwUInt32 PlatformTest_RwAllocations();
RwUInt32 PlatformTest_RwFrees();

// The resource arena: its block and its statistics.
const void* PlatformTest_RwResourceArena();
RwResHeapStats PlatformTest_RwArenaStats();

// The Nth kit allocation from now fails (1 = the next one); 0 turns the
// injection off.
void PlatformTest_RwFailAllocation(RwUInt32 n);

// One pixel of any raster as RGBA (a camera raster reads the frame
// buffer); false outside it or when it holds no readable pixels.
bool PlatformTest_RwReadRaster(RwRaster* raster, RwInt32 x, RwInt32 y, RwRGBA& out);

#endif
