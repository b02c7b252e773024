// Arbitrary bytes as the host settings file (platform.ini): parsing stays
// inside the text, ends, and leaves every setting one the program accepts.

#include "HostSettings.h"
#include "OSReportSink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void Quiet(const char*)
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (os_internal::SetReportSink(Quiet), true);
    (void)quiet;
    if (size > (1u << 16))
    {
        return 0;
    }
    // The file's bytes as the reader gets them: a NUL-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    HostSettings s;
    HostParseSettings(text.c_str(), "platform.ini", &s);
    if (s.language > 5 || s.arenaMB < 24 || s.arenaMB > 2048 || s.fontEncoding > 1 || s.soundMode > 1 ||
        s.hostlinkPort > 65535)
    {
        std::abort();
    }
    // The window settings: a scale the window can use, a port or none,
    // named keys only, a bounded list of events.
    if (s.windowScale < 1 || s.windowScale > 16 || s.windowKeyboardPort < -1 || s.windowKeyboardPort > 3 ||
        s.windowInject.size() > kWindowInjectMax || (s.backend != "headless" && s.backend != "window"))
    {
        std::abort();
    }
    for (WindowKey k : s.windowKeys.keys)
    {
        if (std::strcmp(WindowKeyName(k), "?") == 0)
        {
            std::abort();
        }
    }
    for (const WindowInjected& e : s.windowInject)
    {
        if (e.kind != WindowInjected::Close && std::strcmp(WindowKeyName(e.key), "?") == 0)
        {
            std::abort();
        }
    }
    switch (s.video)
    {
    case HostVideo::Ntsc:
    case HostVideo::Pal:
    case HostVideo::Eurgb60:
    case HostVideo::Mpal:
        break;
    default:
        std::abort();
    }
    return 0;
}
