/*
 * Starts the host back end with a test's settings and reads back the picture it shows.
 */
#include "PlatformTest_host.h"
#include "HostMain.h"
#include "PlatformTest_os.h"

void PlatformTest_HostStart(const HostSettings& settings)
{
    // The OS is reset before the back end starts on it, with a flag that is true only for the
    // fixed clock.
    PlatformTest_OSReset(settings.clock == HostClock::Fixed);
    host_internal::StartWith(settings);
}

CaptureFrame PlatformTest_HostShownFrame()
{
    CaptureFrame f;
    CaptureShownFrame(&f);
    return f;
}

u32 PlatformTest_HostShownPixel(u32 x, u32 y)
{
    const CaptureFrame f = PlatformTest_HostShownFrame();
    if (x >= f.width || y >= f.height)
    {
        return 0;
    }
    // Three bytes a pixel, rows without padding: x = 2, y = 1 at width 640 starts at byte 1926.
    const u8* p = &f.rgb[(size_t(y) * f.width + x) * 3];
    return (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
}
