// The window's count of what it showed, on SDL's dummy video driver with
// the 3-D kit showing frames in fixed step: the fields passed, the
// retraces seen, the new pictures presented (a field the program lets
// pass presents none) and the distinct ones among them, and the line that
// reports them when the window closes.

#include "../ShownFrameFixture.h"
#include "HostWindow.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class WindowCountTest : public ShownFrameTest
{
protected:
    void SetUp() override
    {
        if (!HostWindowBuilt())
        {
            GTEST_SKIP() << "this build has no window back end (SDL2 not found: apt-get install libsdl2-dev)";
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ShownFrameTest::SetUp();
        settings.backend = "window";
        settings.windowFixedStep = true;
    }
    void TearDown() override
    {
        HostWindowClose();
        if (camera != nullptr)
        {
            Finish();
        }
        ShownFrameTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }
};

long WindowCentre()
{
    const window_internal::Geometry g = window_internal::GetGeometry();
    return window_internal::WindowPixel(g.width / 2, g.height / 2);
}
} // namespace

TEST_F(WindowCountTest, CountsFieldsNewPicturesAndDistinctOnesAndReportsThemAtClose)
{
    Start(GXNtsc480IntDf);
    ASSERT_TRUE(HostWindowIsOpen());
    VIWaitForRetrace(); // the start-up's black picture
    const window_internal::Counts start = window_internal::GetCounts();
    EXPECT_EQ(start.fields, start.retraces);
    EXPECT_LE(start.presented, start.retraces);

    const RwRGBA red{200, 30, 30, 255}, blue{30, 30, 200, 255};
    Show(red);
    const long shownRed = WindowCentre();
    EXPECT_EQ(shownRed, long(PlatformTest_HostShownPixel(320, 240)));
    Show(red);          // the same picture again: new, not distinct
    VIWaitForRetrace(); // a field with no new picture
    Show(blue);
    VIWaitForRetrace();
    VIWaitForRetrace();
    const window_internal::Counts c = window_internal::GetCounts();
    EXPECT_EQ(c.retraces - start.retraces, 6u);
    EXPECT_EQ(c.fields - start.fields, 6u); // fixed step: one field a retrace
    EXPECT_EQ(c.presented - start.presented, 3u);
    EXPECT_EQ(c.distinct - start.distinct, 2u);
    // Fields with no new picture leave the last one in the window.
    EXPECT_EQ(WindowCentre(), long(PlatformTest_HostShownPixel(320, 240)));
    EXPECT_NE(WindowCentre(), shownRed);

    // A resized window has lost its pixels: the next field draws the
    // picture again, without counting it as new.
    window_internal::Resize(800, 600);
    VIWaitForRetrace();
    const window_internal::Counts resized = window_internal::GetCounts();
    EXPECT_EQ(resized.presented, c.presented);
    const window_internal::Geometry g = window_internal::GetGeometry();
    EXPECT_EQ(window_internal::WindowPixel(g.width / 2, g.height / 2), long(PlatformTest_HostShownPixel(320, 240)));

    PlatformTest_OSReportCaptureBegin();
    HostWindowClose();
    const std::string log = PlatformTest_OSReportCaptureEnd();
    const std::string expected = "window: " + std::to_string(resized.fields) + " fields, " +
                                 std::to_string(resized.retraces) + " retraces, " + std::to_string(resized.presented) +
                                 " presented, " + std::to_string(resized.distinct) + " distinct pictures, over ";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find("% of the fields presented)\n"), std::string::npos) << log;
    EXPECT_EQ(window_internal::GetCounts().retraces, 0u); // nothing open
}
