#ifndef CAPTURE_H
#define CAPTURE_H

// Frame captures of the headless back end. The input script asks for a
// capture of the shown frame under a name; the writer of BMP files takes
// the requests from here.

#include <string>
#include <vector>

// Asks for the frame shown now to be written under `name`.
void CaptureRequestFrame(const char* name);

namespace capture_internal
{
// Requests not yet taken by the writer, oldest first (at most 256).
std::vector<std::string>& PendingRequests();
} // namespace capture_internal

#endif
