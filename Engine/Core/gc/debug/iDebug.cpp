/*
 * Connects the debug layer to the platform: graphics sync, the development console, the run
 * digests and the debugger trap. In the X_DEBUG build iDebugInit sets up the character set and the
 * draw-sync hook, which the idebug_internal accessors expose afterwards, while the other calls
 * hand straight over to the host or graphics library. iDebugBreak is the one with a choice to
 * make, and keeps a count of the breaks it could not deliver. The release build defines the same
 * functions with empty bodies or neutral results, so callers need no conditional code.
 */
#include "iDebug.h"

#include "xDebug.h"

#ifdef X_DEBUG

#include "FrameDigest.h"
#include "GX.h"
#include "HostMain.h"
#include "OSReport.h"
#include "RtCharset.h"
#include "VIVideo.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
unsigned s_breakRequests = 0;

RwRGBA mForegroundColor = {200, 200, 200, 255};
RwRGBA mBackgroundColor = {32, 32, 32, 0};
RtCharset* mCharset = nullptr;
// The callback installed before ours; kept, never called again.
GXDrawSyncCallback sPrevDrawSyncCallback = nullptr;

void DrawSyncCallback(u16)
{
}

// True when a debugger (any tracer) is attached to this process.
bool DebuggerAttached()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
    {
        return false;
    }
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof(line), f))
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return tracer != 0;
}
} // namespace

void iDebugInit()
{
    if (!RtCharsetOpen())
    {
        xFAIL("*always*");
    }
    mCharset = RtCharsetCreate(&mForegroundColor, &mBackgroundColor);
    // A missing character set is only warned about; start-up goes on and Charset() then returns
    // null.
    if (!mCharset)
    {
        DBprintf(DBML_WARN, "xDebugInit, Cannot create raster charset.");
    }
    // Must run once only: a second call would save our own empty callback as the previous one.
    sPrevDrawSyncCallback = GXSetDrawSyncCallback(DrawSyncCallback);
}

bool iDebugUnattended()
{
    return HostIsHeadless();
}

void iDebugCountAssertion()
{
    HostCountAssertion();
}

void iDebugUpdate()
{
}

void iDebugWriteProfile()
{
}

void iDebugVSync()
{
    VIWaitForRetrace();
}

void iDebugStackTrace()
{
}

void iDebugNoteScreenDrawing()
{
    DigestNoteDebugDrawing();
}

void iDebugRunDigest(const char* stream, const void* data, unsigned size)
{
    DigestFeed(stream, data, size);
}

void iDebugIDEOutput(const char* text)
{
    // Passed as an argument, not as the format, so a percent sign in the text prints as it is.
    OSReport("%s", text);
}

void iDebugBreak()
{
    if (DebuggerAttached())
    {
        // Raised only under a tracer, because SIGTRAP's default action would end the process.
        // Breaks delivered this way are not counted.
        std::raise(SIGTRAP);
        return;
    }
    s_breakRequests++;
    OSReport("iDebugBreak: break requested; no debugger attached, carrying on\n");
}

namespace idebug_internal
{
unsigned BreakRequests()
{
    return s_breakRequests;
}

RtCharset* Charset()
{
    return mCharset;
}

GXDrawSyncCallback PreviousDrawSyncCallback()
{
    return sPrevDrawSyncCallback;
}
} // namespace idebug_internal

#else // release

void iDebugInit()
{
}

bool iDebugUnattended()
{
    return false;
}

void iDebugCountAssertion()
{
}

void iDebugUpdate()
{
}

void iDebugWriteProfile()
{
}

void iDebugVSync()
{
}

void iDebugStackTrace()
{
}

void iDebugNoteScreenDrawing()
{
}

void iDebugRunDigest(const char*, const void*, unsigned)
{
}

void iDebugIDEOutput(const char*)
{
}

void iDebugBreak()
{
}

namespace idebug_internal
{
unsigned BreakRequests()
{
    return 0;
}

RtCharset* Charset()
{
    return nullptr;
}

GXDrawSyncCallback PreviousDrawSyncCallback()
{
    return nullptr;
}
} // namespace idebug_internal

#endif // X_DEBUG
