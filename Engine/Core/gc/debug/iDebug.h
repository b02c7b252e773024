#ifndef IDEBUG_H
#define IDEBUG_H

// Console side of the diagnostics: debug text start-up, waiting for the
// vertical retrace, the development console and the debugger trap. Every
// operation is an empty function in the release build.

#include "GX.h"
#include "RtCharset.h"

// Graphics start-up, once: opens the raster character-set toolkit, creates
// the debug character set (grey on a clear dark background) and installs an
// empty draw-synchronisation callback, keeping the previous one.
void iDebugInit();
// True when nobody is there to answer the assertion prompt (a headless
// run): the prompt then carries on at once.
bool iDebugUnattended();
// Counts an assertion that reached the prompt, for the run's exit status
// (run.fail_on_assert).
void iDebugCountAssertion();
// Every frame from the debug service; nothing to do on this console.
void iDebugUpdate();
// From the function profiler; nothing to do on this console.
void iDebugWriteProfile();
// Waits for the next vertical retrace.
void iDebugVSync();
// No stack trace on this console.
void iDebugStackTrace();
// Debug drawing (text, lines, graphs) went into the frame being rendered;
// the host marks the frames that show it, which alone may differ from the
// release build's.
void iDebugNoteScreenDrawing();
// Adds bytes to a stream of the run digests ("events": the event log's
// lines), which the host writes at the end of the run when asked to.
void iDebugRunDigest(const char* stream, const void* data, unsigned size);
// Writes a finished debug line, as plain text, to the development console.
void iDebugIDEOutput(const char* text);
// Traps into the attached debugger. On the host, without a debugger
// attached, the break is reported on the development console and the
// program carries on.
void iDebugBreak();

namespace idebug_internal
{
// Breaks requested while no debugger was attached (for the test hooks).
unsigned BreakRequests();
// The debug character set made by iDebugInit (null when none), and the
// draw-synchronisation callback it replaced.
RtCharset* Charset();
GXDrawSyncCallback PreviousDrawSyncCallback();
} // namespace idebug_internal

#endif
