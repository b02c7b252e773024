#ifndef XDEBUGREPORT_H
#define XDEBUGREPORT_H

// Development reports: the loaded textures of the scene, the load
// statistics, and the build banner that start-up shows for a few frames.
// Empty functions in the release build.

#include "xTypes.h"

// One texture report row.
struct xDebugTextureReportEntry
{
    const char* name;
    u32 size;
    u32 id;
    u32 whd; // width << 20 | height << 8 | depth
};

// Prints the scene's textures, largest first, to the debugger console (in
// the play state, when the packages hold textures).
void xDebugTextureReport();
// Flags of the load statistics: 1 resets the counters, 2 prints the
// message with the time since start.
void xDebugReportLoadStats(const char* msg, unsigned flags);
void xDebugTimestampScreen();

// Load counters: the load report prints and clears them; no reader adds
// to them, so they report what a caller put there.
extern int xDebugLoadBytesRead;
extern float xDebugLoadReadTime;

namespace xdebugreport_internal
{
// Orders report rows: size, largest first, then name in byte order.
bool Before(const xDebugTextureReportEntry& a, const xDebugTextureReportEntry& b);
// Fills the rows of the loaded textures; their number, -1 without memory.
int Collect(xDebugTextureReportEntry* out, int max);
} // namespace xdebugreport_internal

#endif
