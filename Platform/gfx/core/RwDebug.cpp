// Debug messages of the 3-D kit.

#include "RwDebug.h"

#include "OSReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
RwDebugHandler sHandler = nullptr;

// Keeps what follows the last '/', so "core/RwDebug.cpp" gives "RwDebug.cpp"; a path without a
// slash comes back whole. The result points into the argument, not into a copy.
const char* BaseName(const char* path)
{
    if (path == nullptr)
    {
        return "";
    }
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
} // namespace

RwDebugHandler RwDebugSetHandler(RwDebugHandler handler)
{
    RwDebugHandler old = sHandler;
    sHandler = handler;
    return old;
}

void RwDebugSendMessage(RwDebugType type, const RwChar* file, const RwChar* function, const RwChar* text)
{
    // A longer message is cut to 511 characters and its terminator. The handler receives this
    // stack buffer, so it must copy the text if it wants it after returning.
    char line[512];
    std::snprintf(line, sizeof(line), "%s(%s): %s", BaseName(file), function ? function : "", text ? text : "");
    if (sHandler != nullptr)
    {
        sHandler(type, line);
    }
    else
    {
        OSReport("%s\n", line);
    }
}

void rwDebugSendf(RwDebugType type, const RwChar* file, const RwChar* function, const RwChar* fmt, ...)
{
    char text[384];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    RwDebugSendMessage(type, file, function, text);
}
