// Fuzz target for the input script: whatever the text, parsing reports bad
// lines and playing the accepted ones stays inside the controller, reset
// and disc state (quit and capture lines only record requests here), and
// the remote lines reach the remote handler with a port in range and only
// the fields the line gave marked.

#include "InputScript.h"
#include "OSReportSink.h"
#include "PAD.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void CheckRemoteLine(s32 remote, const InputScriptRemoteLine& line)
{
    if (remote < 0 || remote > 3 || (line.given & ~31u) != 0)
    {
        abort();
    }
    if ((line.given & 1) && (line.type < -128 || line.type > 127))
    {
        abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        PlatformTest_OSReset(true);
        os_internal::SetReportSink([](const char*) {});
        InputScriptSetRemoteHandler(CheckRemoteLine);
        return true;
    }();
    (void)ready;
    PlatformTest_PADReset();
    PADInit();
    std::string text(reinterpret_cast<const char*>(data), size);
    InputScriptSetText(text.c_str(), "fuzz");
    PADStatus s[4];
    for (u32 f = 1; f <= 64; f++)
    {
        PlatformTest_PADAdvanceTo(f);
        PADRead(s);
    }
    return 0;
}
