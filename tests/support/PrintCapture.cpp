/*
 * Runs three captures side by side and joins their text by stream, so the result does not show the
 * order in time between streams.
 */
#include "PrintCapture.h"

#include "PlatformTest_os.h"

#include <gtest/gtest.h>

void PrintCapture::Begin()
{
    // GoogleTest allows one capture per stream at a time, so a running one is ended first and its
    // text dropped.
    End();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    PlatformTest_OSReportCaptureBegin();
    mActive = true;
}

std::string PrintCapture::End()
{
    if (!mActive)
    {
        return {};
    }
    mActive = false;
    std::string console = PlatformTest_OSReportCaptureEnd();
    std::string out = ::testing::internal::GetCapturedStdout();
    return out + ::testing::internal::GetCapturedStderr() + console;
}

std::string CapturePrinted(const std::function<void()>& fn)
{
    PrintCapture capture;
    capture.Begin();
    fn();
    return capture.End();
}
