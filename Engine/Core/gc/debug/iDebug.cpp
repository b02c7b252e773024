#include "iDebug.h"

#include "xDebug.h"

#ifdef X_DEBUG

#include "FrameDigest.h"
#include "OSReport.h"
#include "VIVideo.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
unsigned s_breakRequests = 0;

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
    // Debug text colours: foreground (200, 200, 200, 255), background
    // (32, 32, 32, 0). Opening the raster character-set toolkit, creating
    // mCharset with these colours (warning "xDebugInit, Cannot create raster
    // charset." when that fails) and installing an empty draw-sync callback
    // (keeping the previous one) join here with the 3-D kit and the GX
    // substitute. The debug text paths do not depend on the character set.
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
    OSReport("%s", text);
}

void iDebugBreak()
{
    if (DebuggerAttached())
    {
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
} // namespace idebug_internal

#else // release

void iDebugInit()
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
} // namespace idebug_internal

#endif // X_DEBUG
