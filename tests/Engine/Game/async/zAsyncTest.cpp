// Loading-screen thread: frames every 50 ms under the 3-D kit lock, the
// back-off while the main thread renders, suspension on a disc error, and
// ending while asleep.

#include "HostSettings.h"
#include "OSReport.h"
#include "OSThread.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PlatformTest_vi.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "VIVideo.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "zAsync.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stands in for a real loading screen and only counts its callbacks. Each Update adds one entry to
// dts, so the size of dts is the number of frames the loading thread has begun to draw.
class RecordingScreen : public zAsync::Screen
{
public:
    std::vector<float> dts;
    int inits = 0, renders = 0, exits = 0;
    void Init() override { inits++; }
    void Update(float dt) override { dts.push_back(dt); }
    void Render() override { renders++; }
    void Exit() override { exits++; }
};

void Nothing()
{
}

struct LoadingThreadTest : ::testing::Test
{
    xGlobals globals{};

    // The order matters: the arena must exist before xMemInit takes memory from it, and both
    // RenderWare steps come after that. Of the disc callbacks only the async suspend and resume
    // are the real ones, so a disc error acts on the loading thread and on nothing else here.
    void SetUp() override
    {
        HostSettings s;
        s.discRoot = "/tmp";
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount("/tmp");
        PlatformTest_GXReset();
        PlatformTest_OSArenaCreate(std::size_t(32) << 20);
        xMemInit();
        FB_XRES = 640;
        FB_YRES = 480;
        gVidMode = 0;
        iRenderWareInit1();
        ASSERT_EQ(iRenderWareInit2(), 0);
        iTRCDisk::Init();
        iTRCDisk::SetSndSuspendFunction(Nothing);
        iTRCDisk::SetSndResumeFunction(Nothing);
        iTRCDisk::SetPadStopRumblingFunction(Nothing);
        iTRCDisk::SetAsyncLoadSuspendFunction(iAsyncSuspend);
        iTRCDisk::SetAsyncLoadResumeFunction(iAsyncResume);
        gFrameCount = 0;
        xglobals = &globals;
    }

    void TearDown() override
    {
        xglobals = nullptr;
        iSystemRWExit();
        xMemExit();
    }

    // Lets the main thread sleep for n retraces, which is when the other thread gets its time. At
    // 60 fields a second, 3 fields are one 50 ms frame step and 12 are about 200 ms.
    static void Fields(int n)
    {
        for (int i = 0; i < n; i++)
        {
            VIWaitForRetrace();
        }
    }
};
} // namespace

TEST_F(LoadingThreadTest, DrawsAFrameEveryFiftyMillisecondsUntilFreed)
{
    RecordingScreen screen;
    zAsync::Init(&screen);
    zAsync::Allocate();
    EXPECT_EQ(screen.inits, 1);
    ASSERT_NE(zAsync::cam, nullptr);
    iAsyncStart(zAsync::RenderThread);
    // It runs at once, having the higher priority: the first frame has a
    // zero step, drawn as 0.0001 s.
    ASSERT_EQ(screen.dts.size(), 1u);
    EXPECT_FLOAT_EQ(screen.dts[0], 0.0001f);
    EXPECT_EQ(globals.inLoadingScreen, 1);

    Fields(60); // one second
    // A 50 ms step gives at most 1 + 1000 / 50 = 21 frames in the second. The lower bound of 14
    // leaves slack for steps that stretch to roughly 75 ms.
    EXPECT_GE(screen.dts.size(), 14u);
    EXPECT_LE(screen.dts.size(), 21u);
    // A frame counts once it is shown.
    EXPECT_GE(gFrameCount + 1, screen.dts.size());
    EXPECT_LE(gFrameCount, screen.dts.size());
    EXPECT_EQ(screen.renders, (int)screen.dts.size());
    // Starts at 1 because the first frame has the 0.0001 s step and would fail the 50 ms minimum.
    for (size_t i = 1; i < screen.dts.size(); i++)
    {
        EXPECT_GE(screen.dts[i], 0.05f);
    }

    // Terminating while it sleeps (right after it counted a frame) leaves
    // it suspended; Free lets it end before the render objects go.
    u32 counted = gFrameCount;
    // Polls one field at a time so that the terminate request lands just after a frame, at the
    // start of the thread's sleep.
    while (gFrameCount == counted)
    {
        Fields(1);
    }
    iAsyncTerminate();
    Fields(12);
    EXPECT_TRUE(OSIsThreadSuspended(&asyncThread));
    // Taken after the wait, so that a frame drawn by Free while it lets the thread end would show
    // up as a difference.
    size_t frames = screen.dts.size();
    zAsync::Free();
    EXPECT_EQ(screen.exits, 1);
    EXPECT_EQ(screen.dts.size(), frames);
    EXPECT_EQ(globals.inLoadingScreen, 0);
    EXPECT_EQ(zAsync::cam, nullptr);
    EXPECT_EQ(zAsync::world, nullptr);
    // The one thread left is the main thread, so the loading thread has really ended and is not
    // just suspended.
    EXPECT_EQ(PlatformTest_OSThreadCount(), 1u);
}

TEST_F(LoadingThreadTest, BacksOffWhileTheMainThreadIsInsideACameraUpdate)
{
    RecordingScreen screen;
    zAsync::Init(&screen);
    zAsync::Allocate();
    iAsyncStart(zAsync::RenderThread);
    Fields(1);
    ASSERT_EQ(gFrameCount, 1u);

    RwCamera* mainCam = iCameraCreate(640, 480, 0);
    ASSERT_NE(mainCam, nullptr);
    // The lock covers only the begin call and is released while the camera update is still open.
    // What keeps the thread from drawing below is therefore the open update, not the lock.
    iAsyncLockRW();
    RwCameraBeginUpdate(mainCam);
    iAsyncUnlockRW();
    PlatformTest_OSReportCaptureBegin();
    Fields(6); // past the thread's next wake-up
    std::string out = PlatformTest_OSReportCaptureEnd();
    // The report proves that the thread did wake. Without it, the unchanged counts below could
    // also mean that it slept all along.
    EXPECT_NE(out.find("Async rendering thread interrupting render/scratch pad operation!\n"), std::string::npos);
    EXPECT_EQ(gFrameCount, 1u);
    EXPECT_EQ(screen.dts.size(), 1u);

    iAsyncLockRW();
    RwCameraEndUpdate(mainCam);
    iAsyncUnlockRW();
    Fields(6);
    EXPECT_GT(gFrameCount, 1u);

    iAsyncTerminate();
    zAsync::Free();
    iCameraDestroy(mainCam);
}

TEST_F(LoadingThreadTest, WithoutAScreenFramesAreStillShown)
{
    zAsync::Init(nullptr);
    zAsync::Allocate();
    iAsyncStart(zAsync::RenderThread);
    Fields(12);
    // With no screen to record anything, gFrameCount is the only evidence. 200 ms has room for the
    // first frame and about four more, so 3 leaves slack.
    EXPECT_GE(gFrameCount, 3u);
    iAsyncTerminate();
    zAsync::Free();
}

namespace
{
struct ScreenProbe
{
    // Starts false, so a probe that never ran fails the test instead of passing it.
    bool suspended = false;
    u32 frames = 0;
};
ScreenProbe g_during[2];
void ProbeDuring(void* arg)
{
    ScreenProbe* p = static_cast<ScreenProbe*>(arg);
    p->suspended = OSIsThreadSuspended(&asyncThread);
    p->frames = gFrameCount;
}
void CloseCover(void*)
{
    PlatformTest_DVDCloseCover();
}
} // namespace

TEST_F(LoadingThreadTest, DiscErrorIsRecordedForTheMainThreadWhichSuspendsTheThreadDuringTheScreen)
{
    RecordingScreen screen;
    zAsync::Init(&screen);
    zAsync::Allocate();
    iAsyncStart(zAsync::RenderThread);

    PlatformTest_DVDSetDriveState(5);
    Fields(6);
    // The loading thread meets the error first and only sets this flag. The suspension waits until
    // the main thread calls TRCCheck.
    EXPECT_TRUE(iTRCDisk::mDiskErrorInHigherPriorityThread);

    // The interrupts are queued beforehand because TRCCheck keeps the main thread busy until the
    // cover closes. The two probes lie 12 fields apart, time for about four loading frames, so
    // equal counts mean that none was drawn. The cover closes only after both have run.
    const OSTime field = PlatformTest_VIFieldTicks();
    PlatformTest_OSInjectInterrupt(PlatformTest_OSNow() + field * 6, ProbeDuring, &g_during[0]);
    PlatformTest_OSInjectInterrupt(PlatformTest_OSNow() + field * 18, ProbeDuring, &g_during[1]);
    PlatformTest_OSInjectInterrupt(PlatformTest_OSNow() + field * 20, CloseCover, nullptr);
    EXPECT_TRUE(iTRCDisk::TRCCheck("load", 1));
    // No loading frame while the error screen is up.
    EXPECT_TRUE(g_during[0].suspended);
    EXPECT_TRUE(g_during[1].suspended);
    EXPECT_EQ(g_during[0].frames, g_during[1].frames);
    EXPECT_FALSE(iTRCDisk::mDiskErrorInHigherPriorityThread);
    u32 framesAfter = gFrameCount;
    Fields(12);
    EXPECT_GT(gFrameCount, framesAfter);

    iAsyncTerminate();
    zAsync::Free();
}

TEST_F(LoadingThreadTest, LockIsInForceOnlyWhileTheThreadRuns)
{
    EXPECT_FALSE(needToLock);
    iAsyncLockRW(); // no effect
    iAsyncLockRW();
    iAsyncUnlockRW();
    iAsyncUnlockRW();

    RecordingScreen screen;
    zAsync::Init(&screen);
    zAsync::Allocate();
    iAsyncStart(zAsync::RenderThread);
    EXPECT_TRUE(needToLock);
    Fields(1);
    size_t before = screen.dts.size();
    // While the main thread holds the lock the thread cannot draw.
    iAsyncLockRW();
    Fields(12);
    EXPECT_EQ(screen.dts.size(), before);
    iAsyncUnlockRW(); // hands over at once to the waiting thread
    // Exactly one more frame: the thread was already due and blocked on the lock, so it draws as
    // soon as the lock is free and then goes back to sleep.
    EXPECT_EQ(screen.dts.size(), before + 1);
    iAsyncTerminate();
    EXPECT_FALSE(needToLock);
    zAsync::Free();
}
