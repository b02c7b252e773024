// Fuzz target for the input script: whatever the text, parsing reports bad
// lines and playing the accepted ones stays inside the controller, reset
// and disc state (quit and capture lines only record requests here).

#include "InputScript.h"
#include "OSReportSink.h"
#include "PAD.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        PlatformTest_OSReset(true);
        os_internal::SetReportSink([](const char*) {});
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
