// The screenshot requests over the host channel: a host on the channel
// sends a script of mailbox values, one a frame, and answers each value
// the console writes back with the script's next one (as a capture tool
// asks for the next chunk), detaching when the script ends. Faults of the
// channel come from the input too. Whatever the values (chunks of either
// picture in any order, pings, the low-memory mode on and off, unknown
// values), the console reads and writes only inside the frame buffers,
// its held picture and the shared memory, never waits for ever, and holds
// no picture once reset.
//
// Input: one byte of faults (bits 0-1 failed shared-memory writes, 2-3
// failed mailbox writes, 4-5 failed mailbox reads), then the script, a
// byte a value (taken modulo 40). Seeds: fuzz/corpus/screenshot.

#include "GX.h"
#include "OSReportSink.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_hio.h"
#include "PlatformTest_os.h"
#include "iScreenshot.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

int sLive = 0;

void* Alloc(u32 size)
{
    sLive++;
    return std::malloc(size);
}

void Release(void* p)
{
    sLive--;
    std::free(p);
}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    static std::vector<u8> xfb(SCREENSHOT_XFB_SIZE, 0x5A);
    if (!ready || size < 1 || size > 256)
    {
        return 0;
    }
    PlatformTest_OSReset();
    PlatformTest_HIOReset();
    PlatformTest_GXReset();
    PlatformTest_GXFillEfb(0xFF112233, 0xFFFFFF);
    SCREENSHOTReset();
    sLive = 0;
    const u8 faults = data[0];
    size_t at = 1;
    {
        PlatformTest_HIOHost host;
        // The console's first frame finds the host and connects.
        SCREENSHOTService(xfb.data(), Alloc, Release);
        PlatformTest_HIOFailNext(0, faults & 3, (faults >> 2) & 3, (faults >> 4) & 3);
        bool attached = true;
        host.onConsoleMail([&](u32) {
            if (at < size)
            {
                host.writeMailbox(data[at++] % 40);
            }
            else if (attached)
            {
                attached = false;
                host.detach();
            }
        });
        for (int frame = 0; frame < 64 && at < size; frame++)
        {
            host.writeMailbox(data[at++] % 40);
            PlatformTest_OSStep();
            SCREENSHOTService(xfb.data(), Alloc, Release);
        }
        if (attached)
        {
            host.detach();
        }
        PlatformTest_OSStep();
        SCREENSHOTService(xfb.data(), Alloc, Release);
    }
    SCREENSHOTReset();
    PlatformTest_HIOReset();
    if (sLive != 0 || SCREENSHOTHoldsImage())
    {
        __builtin_trap(); // a picture kept after the reset
    }
    return 0;
}
