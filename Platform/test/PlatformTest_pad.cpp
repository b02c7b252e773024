/*
 * Lets tests play the part of controllers, either by setting a port's status directly or by
 * feeding an input script and stepping it through retraces. Results come back as copies of the
 * motor log and of the pending capture requests.
 */
#include "PlatformTest_pad.h"
#include "Capture.h"
#include "InputScript.h"
#include "PADInternal.h"

#include <cstring>

void PlatformTest_PADReset()
{
    InputScriptReset();
    pad_internal::Reset();
    capture_internal::PendingRequests().clear();
}

void PlatformTest_PADSetStatus(s32 port, const PADStatus& status)
{
    pad_internal::SetStatus(port, status);
}

void PlatformTest_PADSetButtons(s32 port, u16 buttons)
{
    PADStatus s;
    // Fields not set below stay 0, which is what centres the sticks.
    std::memset(&s, 0, sizeof(s));
    s.button = buttons;
    s.err = PAD_ERR_NONE;
    pad_internal::SetStatus(port, s);
}

std::vector<PlatformTest_PADMotor> PlatformTest_PADMotorLog()
{
    std::vector<PlatformTest_PADMotor> out;
    for (const pad_internal::MotorCommand& c : pad_internal::MotorLog())
    {
        out.push_back({c.frame, c.port, c.command});
    }
    return out;
}

void PlatformTest_PADClearMotorLog()
{
    pad_internal::ClearMotorLog();
}

bool PlatformTest_PADMotorOn(s32 port)
{
    return pad_internal::MotorOn(port);
}

u32 PlatformTest_PADResetCount(s32 port)
{
    return pad_internal::ResetCount(port);
}

int PlatformTest_PADSetScript(const std::string& text)
{
    return InputScriptSetText(text.c_str(), "test");
}

void PlatformTest_PADAdvanceTo(u32 retraceCount)
{
    // Begins one past the frame the script has reached and hands over each retrace in turn, so
    // none is jumped. From frame 3, a count of 5 plays 4 and 5; a count of 3 or less plays
    // nothing.
    for (u32 f = InputScriptFrame() + 1; f <= retraceCount; f++)
    {
        InputScriptOnRetrace(f);
    }
}

std::vector<std::string> PlatformTest_PADCaptureRequests()
{
    return capture_internal::PendingRequests();
}
