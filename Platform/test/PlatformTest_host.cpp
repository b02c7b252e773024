#include "PlatformTest_host.h"
#include "HostMain.h"
#include "PlatformTest_os.h"

void PlatformTest_HostStart(const HostSettings& settings)
{
    PlatformTest_OSReset(settings.clock == HostClock::Fixed);
    host_internal::StartWith(settings);
}
