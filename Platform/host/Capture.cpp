// Capture requests. The frame-buffer writer is not part of the back end
// yet: requests are kept for it, and the first one says so.

#include "Capture.h"
#include "OSReport.h"

namespace
{
bool s_reported = false;
}

void CaptureRequestFrame(const char* name)
{
    std::vector<std::string>& pending = capture_internal::PendingRequests();
    if (pending.size() < 256)
    {
        pending.push_back(name ? name : "");
    }
    if (!s_reported)
    {
        s_reported = true;
        OSReport("capture %s: frame captures are not written yet; request kept\n", name ? name : "");
    }
}

namespace capture_internal
{
std::vector<std::string>& PendingRequests()
{
    static std::vector<std::string>* pending = new std::vector<std::string>;
    return *pending;
}
} // namespace capture_internal
