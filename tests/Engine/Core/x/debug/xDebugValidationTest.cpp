// Development configurations only.
// Misuse of the debug pages and graphs is reported and changes nothing
// else. (Kept apart: these checks raise assertions.)

#include "PrintCapture.h"
#include "xDebugGraph.h"
#include "xDebugMode.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
int sCalls = 0;
void CountCall()
{
    sCalls++;
}
} // namespace

TEST(DebugValidationTest, CallbackForAnUnknownModeIsReportedAndDropped)
{
    xDebugInit();
    sCalls = 0;
    const std::string out = CapturePrinted([] { xDebugModeRegisterCallback(999, CountCall); });
    EXPECT_NE(out.find("realID != -1"), std::string::npos);
    EXPECT_EQ(xDebugModeGet(), DM_NONE);
    EXPECT_EQ(sCalls, 0);
}

TEST(DebugValidationTest, InconsistentTicksAreReportedAndStored)
{
    FB_XRES = 640;
    FB_YRES = 480;
    XDG g{};
    const std::string out =
        CapturePrinted([&] { xDebugGraphSetup(&g, 1.0f, xColor_tag{}, 0.0f, 3.0f, -1.0f, xColor_tag{}); });
    EXPECT_NE(out.find("tickmax > tickmin && tickstep > 0"), std::string::npos);
    EXPECT_EQ(g.tickstep, -1.0f);
    EXPECT_EQ(g.tickmax, 3.0f);
}
