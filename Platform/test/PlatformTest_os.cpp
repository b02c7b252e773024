#include "PlatformTest_os.h"
#include "OSReportSink.h"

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
    s_captured.clear();
    os_internal::SetReportSink(CaptureSink);
}

std::string PlatformTest_OSReportCaptureEnd()
{
    os_internal::SetReportSink(nullptr);
    std::string out;
    out.swap(s_captured);
    return out;
}
