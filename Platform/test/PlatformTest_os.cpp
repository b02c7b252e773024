/*
 * Gives tests control of the console's clock, interrupts, threads and process end by passing calls
 * on to the internal scheduler, host, drive and video modules. The one state kept here is the
 * captured report text. A capture begins by installing a sink that appends to that string and ends
 * by removing the sink and handing the string over.
 */
#include "PlatformTest_os.h"
#include "DVDInternal.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "OSSched.h"
#include "VIInternal.h"

namespace
{
std::string s_captured;

void CaptureSink(const char* text)
{
    s_captured += text;
}
} // namespace

void PlatformTest_OSReportCaptureBegin()
{
    // Drops text left by a capture that was begun but never ended.
    s_captured.clear();
    os_internal::SetReportSink(CaptureSink);
}

std::string PlatformTest_OSReportCaptureEnd()
{
    // The sink comes off before the text moves out, so later reports no longer land in the string.
    os_internal::SetReportSink(nullptr);
    std::string out;
    // The swap also empties s_captured, so a second End without a new Begin returns an empty
    // string.
    out.swap(s_captured);
    return out;
}

void PlatformTest_OSReset(bool fixedClock)
{
    HostSettings defaults;
    // The same choice goes to ResetForTest below, so the host settings and the scheduler agree on
    // the clock.
    defaults.clock = fixedClock ? HostClock::Fixed : HostClock::Real;
    host_internal::StartWith(defaults);
    dvd_internal::DriveReset();
    vi_internal::Reset();
    os_sched::ResetAlarms();
    os_sched::ResetSystem();
    os_sched::ResetForTest(fixedClock ? os_sched::Clock::Fixed : os_sched::Clock::Real);
}

void PlatformTest_OSSetClock(bool fixedClock)
{
    os_sched::SetClock(fixedClock ? os_sched::Clock::Fixed : os_sched::Clock::Real);
}

bool PlatformTest_OSClockIsFixed()
{
    return os_sched::GetClock() == os_sched::Clock::Fixed;
}

OSTime PlatformTest_OSNow()
{
    return os_sched::Now();
}

u64 PlatformTest_OSInjectInterrupt(OSTime at, void (*fn)(void* arg), void* arg)
{
    return os_sched::Post(at, fn, arg);
}

void PlatformTest_OSPoll()
{
    os_sched::Poll();
}

void PlatformTest_OSStep()
{
    os_sched::Point();
}

u32 PlatformTest_OSThreadCount()
{
    return os_sched::ThreadCount();
}

void PlatformTest_OSSetResetButton(bool pressed)
{
    os_sched::SetResetButton(pressed);
}

void PlatformTest_OSSetTerminateHook(void (*hook)(int status))
{
    os_internal::SetTerminateHook(hook);
}
