// Disc-error handling and its error screens: the drive states and their
// messages by region, the order of the suspend and resume hooks, a cover
// opened during a synchronous read (the error frame shows text inside the
// message box and the read completes after the cover closes), the sound
// thread's priority, the timing warning, and the ROM-font screens.

#include "DVD.h"
#include "FSOUND.h"
#include "HostSettings.h"
#include "OSFont.h"
#include "OSReport.h"
#include "OSSystem.h"
#include "OSThread.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PlatformTest_snd.h"
#include "PlatformTest_vi.h"
#include "ROMFont.h"
#include "ResetButton.h"
#include "RwEngine.h"
#include "RwResources.h"
#include "VIVideo.h"
#include "iFile.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xFile.h"
#include "xMemMgr.h"
#include "xstransvc.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Each hook appends its name and a blank, so comparing the whole string checks the order and also
// that no hook ran twice or was left out.
std::string g_hooks;
void SndSuspend()
{
    g_hooks += "snd-suspend ";
}
void SndResume()
{
    g_hooks += "snd-resume ";
}
void StopRumble()
{
    g_hooks += "rumble-stop ";
}
void MovieSuspend()
{
    g_hooks += "movie-suspend ";
}
void MovieResume()
{
    g_hooks += "movie-resume ";
}
void AsyncSuspend()
{
    g_hooks += "async-suspend ";
}
void AsyncResume()
{
    g_hooks += "async-resume ";
}

// Installed as the terminate hook by the fixture, so an unwanted reset fails the run with status
// 99 instead of ending it quietly.
[[noreturn]] void NoResetAllowed(int status)
{
    std::fprintf(stderr, "unexpected end of the program, status %d\n", status);
    std::fflush(nullptr);
    std::_Exit(99);
}

struct HostFolders
{
    fs::path disc;
    HostFolders()
    {
        char tmpl[] = "/tmp/itrctest.XXXXXX";
        disc = mkdtemp(tmpl);
        // The stream is local to the constructor and closes when it returns, so the file is
        // complete on disk before Start mounts the folder.
        std::ofstream f(disc / "LEVEL.BIN", std::ios::binary);
        for (u32 i = 0; i < 200000; i++)
        {
            // The value i * 5 + 1 must match the comparison at the end of the cover test.
            f.put(char(i * 5 + 1));
        }
    }
    ~HostFolders()
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
};

// Console with memory, files and the 3-D kit initialised; the display is
// opened by tests that want it.
// No localisation, whatever ran before (an empty code is reported and names
// no region): the messages then follow the console's settings.
void ForgetLocalisation()
{
    testing::internal::CaptureStdout();
    xSTSetLocalizationCode("");
    testing::internal::GetCapturedStdout();
}

// Start is kept apart from SetUp so that a test can tear down and start again with other host
// settings. It leaves the display closed, which is the case the fail-safe screen needs; the other
// display tests call iRenderWareInit2 themselves.
struct DiscErrorTest : ::testing::Test
{
    HostFolders folders;

    void Start(const HostSettings& base)
    {
        HostSettings s = base;
        s.discRoot = folders.disc.string();
        PlatformTest_SndReset();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(folders.disc.string());
        PlatformTest_DVDSetIdentified(true);
        PlatformTest_GXReset();
        ForgetLocalisation();
        PlatformTest_OSArenaCreate(std::size_t(32) << 20);
        // Hook functions and flags are global state that would otherwise carry over from one test
        // to the next, so they are set again on each start.
        PlatformTest_OSSetTerminateHook(NoResetAllowed);
        xMemInit();
        iFileInit();
        // The fail-safe screen uses a frame 512 wide, and its test expects these two values to be
        // back afterwards.
        FB_XRES = 640;
        FB_YRES = 480;
        gVidMode = 0;
        iRenderWareInit1();
        iTRCDisk::Init();
        iTRCDisk::SetSndSuspendFunction(SndSuspend);
        iTRCDisk::SetSndResumeFunction(SndResume);
        iTRCDisk::SetPadStopRumblingFunction(StopRumble);
        iTRCDisk::SetMovieSuspendFunction(MovieSuspend);
        iTRCDisk::SetMovieResumeFunction(MovieResume);
        iTRCDisk::SetAsyncLoadSuspendFunction(AsyncSuspend);
        iTRCDisk::SetAsyncLoadResumeFunction(AsyncResume);
        ResetButton::mWasResetButtonPressed = 0;
        ResetButton::EnableReset();
        // With this flag set, the first text box drawn leaves the video black, which would spoil
        // the probes of the error frame.
        ROMFont::mFirstFrame = false;
        g_hooks.clear();
    }

    void SetUp() override { Start(HostSettings{}); }

    void TearDown() override
    {
        PlatformTest_SndReset();
        // Each step down leaves the engine in the state the next condition asks for, so the chain
        // works from whichever state the test reached: started, opened or only initialised.
        if (RwEngineGetState() == rwENGINESTATESTARTED)
        {
            RwEngineStop();
        }
        if (RwEngineGetState() == rwENGINESTATEOPENED)
        {
            RwEngineClose();
        }
        if (RwEngineGetState() == rwENGINESTATEINITED)
        {
            RwEngineTerm();
        }
        iFileExit();
        xMemExit();
        PlatformTest_OSSetTerminateHook(nullptr);
    }

    // Gives the absolute time n video fields after the moment of the call, as the injected
    // interrupts expect it.
    static OSTime Fields(int n) { return PlatformTest_OSNow() + PlatformTest_VIFieldTicks() * n; }
};

// Pixels of the shown frame that are not black inside a rectangle.
struct FrameProbe
{
    u32 width = 640;
    s32 x = 0, y = 0, w = 0, h = 0;
    u32 ink = -1u;
    bool black = false;
};
FrameProbe g_probe;

// Runs as an injected interrupt, because the test's own thread is held inside the blocking read or
// check while the error screen is up.
void ProbeShownFrame(void*)
{
    const void* xfb = VIGetCurrentFrameBuffer();
    g_probe.black = PlatformTest_VIShownBlack();
    g_probe.ink = 0;
    // Without a frame buffer the count stays 0, so a test that expects text on the screen fails.
    if (!xfb)
    {
        return;
    }
    for (s32 y = g_probe.y; y < g_probe.y + g_probe.h; y++)
    {
        for (s32 x = g_probe.x; x < g_probe.x + g_probe.w; x++)
        {
            PlatformTest_RGB c = PlatformTest_GXReadXfbRGB(xfb, g_probe.width, (u32)x, (u32)y);
            // A pixel counts when all three channels are above 128, which takes in white text and
            // leaves out the dark or strongly coloured parts of the screen.
            g_probe.ink += (c.r > 128 && c.g > 128 && c.b > 128);
        }
    }
}

// This and the next three functions change the drive or the button from an interrupt, since the
// blocked thread cannot do it itself. The unused argument is there to fit the callback type.
void CloseCover(void*)
{
    PlatformTest_DVDCloseCover();
}

void SetDriveIdle(void*)
{
    PlatformTest_DVDSetDriveState(0);
}

void PressReset(void*)
{
    PlatformTest_OSSetResetButton(true);
}

void ReleaseReset(void*)
{
    PlatformTest_OSSetResetButton(false);
}
} // namespace

// Needs no engine or heap, so it does without the fixture and sets up only the host, the drive and
// the localisation.
TEST(DiscErrorRegionTest, JapaneseConsoleWithoutLocalisationUsesTheJapaneseTexts)
{
    HostSettings s;
    s.fontEncoding = OS_FONT_ENCODE_SJIS;
    PlatformTest_HostStart(s);
    PlatformTest_DVDMount("/tmp");
    ForgetLocalisation();
    ASSERT_EQ(xSTGetLocalizationEnum(), eRegionUnknown);
    PlatformTest_DVDSetDriveState(4);
    iTRCDisk::SetDVDState();
    EXPECT_STREQ(iTRCDisk::mMessage, diskNoDiskMessage[eRegionJP]);
    // The cast matters where char is signed: the byte 0x81 would then compare as -127.
    EXPECT_EQ((u8)iTRCDisk::mMessage[0], 0x81); // Shift-JIS
    // The message is static, so it is cleared for the tests that follow.
    iTRCDisk::ResetMessage();
}

TEST_F(DiscErrorTest, DriveStatesSetTheMessageTheDiscFlagAndTheResult)
{
    // In the last two rows the disc is not identified: states 1 and 3 then both give result 5 and
    // the not-identified text, whereas state 1 with an identified disc gives result 1 and blanks.
    // The fatal state, -1, is the one error here that leaves the disc flag set.
    struct Case
    {
        s32 state;
        bool identified;
        const char* const* table; // null: no change; "blank": ten blanks
        bool blank;
        bool discIded;
        s32 result;
    } cases[] = {
        {5, true, diskCoverOpenMessage, false, false, 5},      {4, true, diskNoDiskMessage, false, false, 4},
        {6, true, diskWrongDiskMessage, false, false, 6},      {11, true, diskRetryMessage, false, false, 11},
        {-1, true, diskFatalMessage, false, true, -1},         {1, true, nullptr, true, true, 1},
        {1, false, diskNotIdentifiedMessage, false, false, 5}, {3, false, diskNotIdentifiedMessage, false, false, 5},
    };
    for (const Case& c : cases)
    {
        PlatformTest_DVDSetDriveState(c.state);
        PlatformTest_DVDSetIdentified(c.identified);
        // Set before each case, so that a false value afterwards can only come from SetDVDState.
        ResetButton::SetDiscIded(true);
        iTRCDisk::ResetMessage();
        EXPECT_EQ(iTRCDisk::SetDVDState(), c.result) << c.state;
        if (c.table)
        {
            // The localisation has been forgotten and the host settings are the defaults, so the
            // US column applies.
            EXPECT_STREQ(iTRCDisk::mMessage, c.table[eRegionUS]) << c.state;
        }
        if (c.blank)
        {
            EXPECT_STREQ(iTRCDisk::mMessage, "          ");
        }
        EXPECT_EQ(ResetButton::mDiscIded, c.discIded) << c.state;
    }
    // Idle leaves the message alone.
    iTRCDisk::SetErrorMessage("kept");
    PlatformTest_DVDSetDriveState(0);
    EXPECT_EQ(iTRCDisk::SetDVDState(), 0);
    EXPECT_STREQ(iTRCDisk::mMessage, "kept");
    iTRCDisk::ResetMessage();
}

TEST_F(DiscErrorTest, MessagesFollowTheRegionAndFallBackToTheUsTexts)
{
    PlatformTest_DVDSetDriveState(5);
    xSTSetLocalizationCode("DE");
    iTRCDisk::SetDVDState();
    EXPECT_STREQ(iTRCDisk::mMessage, diskCoverOpenMessage[eRegionDE]);
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the two letters f of "ffnet" would become part of the number.
    EXPECT_NE(std::string(iTRCDisk::mMessage)
                  .find("ge\xF6"
                        "ffnet"),
              std::string::npos);

    // A region without texts of its own shows the US texts rather than no
    // screen at all; so does a region's empty entry.
    xSTSetLocalizationCode("SE");
    iTRCDisk::SetDVDState();
    EXPECT_STREQ(iTRCDisk::mMessage, diskCoverOpenMessage[eRegionUS]);
    xSTSetLocalizationCode("ES");
    PlatformTest_DVDSetDriveState(3);
    PlatformTest_DVDSetIdentified(false);
    iTRCDisk::SetDVDState();
    EXPECT_STREQ(iTRCDisk::mMessage, diskNotIdentifiedMessage[eRegionUS]);
    iTRCDisk::ResetMessage();
}

TEST_F(DiscErrorTest, CoverOpenedDuringAReadShowsTheMessageAndTheReadCompletes)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Opens the display first, so that the error screen draws with the running kit and has no need
    // of the fail-safe one.
    ASSERT_EQ(iRenderWareInit2(), 0);
    tag_xFile f{};
    ASSERT_EQ(iFileOpen("LEVEL.BIN", IFILE_READ, &f), 0u);
    alignas(32) static u8 buf[200000];
    std::memset(buf, 0, sizeof(buf));

    // The cover opens once the read is under way, so the layer has to hold a partly finished read
    // through the error and carry on afterwards.
    PlatformTest_DVDCoverOpenAtTransfer(2);
    g_probe = FrameProbe{};
    g_probe.x = 25;
    g_probe.y = 170;
    g_probe.w = 452;
    g_probe.h = 100;
    // The probe has to come before the cover closes, ten fields later, because closing it ends the
    // error and the screen. The rectangle set above is the message box.
    PlatformTest_OSInjectInterrupt(Fields(30), ProbeShownFrame, nullptr);
    PlatformTest_OSInjectInterrupt(Fields(40), CloseCover, nullptr);

    PlatformTest_OSReportCaptureBegin();
    EXPECT_EQ(iFileRead(&f, buf, sizeof(buf)), (u32)sizeof(buf));
    std::string out = PlatformTest_OSReportCaptureEnd();

    // The error frame: white text inside the message box, video on.
    EXPECT_FALSE(g_probe.black);
    EXPECT_GT(g_probe.ink, 200u);
    EXPECT_NE(out.find("Entering critical section"), std::string::npos);
    EXPECT_NE(out.find("Exiting critical section"), std::string::npos);
    EXPECT_TRUE(gWasDiskError);
    // Sound is suspended first and resumed last, so it stays off while the others change. Rumble
    // is only stopped and has no resume.
    EXPECT_EQ(g_hooks, "snd-suspend rumble-stop movie-suspend async-suspend movie-resume async-resume snd-resume ");
    // Compares the whole buffer, so a transfer lost or misplaced when the cover opened would show.
    for (u32 i = 0; i < sizeof(buf); i++)
    {
        ASSERT_EQ(buf[i], u8(i * 5 + 1)) << i;
    }
    EXPECT_EQ(DVDGetDriveStatus(), 0);
    // The font went back to the resource arena.
    EXPECT_EQ(ROMFont::mFontData, nullptr);
    EXPECT_EQ(RwResourcesGetArenaUsage(), 0u);
    iFileClose(&f);
}

TEST_F(DiscErrorTest, ErrorWithTheDisplayClosedUsesTheFailSafeKitAndClosesItAgain)
{
    // The display was never opened in this test, so the check has to start a kit of its own to
    // show anything.
    PlatformTest_DVDSetDriveState(6);
    g_probe = FrameProbe{};
    // The probe has to use the width of the fail-safe frame; reading with 640 would take pixels
    // from the wrong rows.
    g_probe.width = 512;
    g_probe.x = 25;
    g_probe.y = 170;
    g_probe.w = 452;
    g_probe.h = 100;
    PlatformTest_OSInjectInterrupt(Fields(5), ProbeShownFrame, nullptr);
    // The check blocks until the drive recovers; this change is what lets it return.
    PlatformTest_OSInjectInterrupt(Fields(10), SetDriveIdle, nullptr);
    PlatformTest_OSReportCaptureBegin();
    EXPECT_TRUE(iTRCDisk::TRCCheck("test", 1));
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_GT(g_probe.ink, 200u);
    EXPECT_NE(out.find("========= Starting up Fail Safe RenderWare ========="), std::string::npos);
    EXPECT_NE(out.find("========= Shutting down Fail Safe RenderWare ========="), std::string::npos);
    // A null mode shows that the display is closed again, as it was before the error.
    EXPECT_EQ(RwGameCubeCurrentRenderMode, nullptr);
    EXPECT_EQ(FB_XRES, 640u);
    EXPECT_EQ(FB_YRES, 480u);
    EXPECT_EQ(g_hooks, "snd-suspend rumble-stop movie-suspend async-suspend movie-resume async-resume snd-resume ");

    // No error: nothing is suspended and no screen is shown.
    g_hooks.clear();
    EXPECT_FALSE(iTRCDisk::TRCCheck("test", 2));
    EXPECT_EQ(g_hooks, "");
}

TEST_F(DiscErrorTest, FatalErrorIgnoresTheResetButton)
{
    PlatformTest_DVDSetDriveState(-1);
    // Pressed at field 4 and released at field 8, both while the error screen is up: the sequence
    // that would otherwise cause a reset. If it did here, NoResetAllowed would end the program.
    PlatformTest_OSInjectInterrupt(Fields(4), PressReset, nullptr);
    PlatformTest_OSInjectInterrupt(Fields(8), ReleaseReset, nullptr);
    // Only a power cycle ends a fatal error; the test stands in for it.
    PlatformTest_OSInjectInterrupt(Fields(20), SetDriveIdle, nullptr);
    PlatformTest_OSReportCaptureBegin();
    EXPECT_TRUE(iTRCDisk::TRCCheck("test", 1));
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(out.find("ResetButton"), std::string::npos);
    // The press is not even remembered, so no reset follows once the drive is idle again.
    EXPECT_EQ(ResetButton::mWasResetButtonPressed, 0);
}

TEST_F(DiscErrorTest, SoundThreadErrorLowersItsPriorityUntilTheNextCheck)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
    OSThread* stream = PlatformTest_SndStreamThread();
    ASSERT_NE(stream, nullptr);
    // The priority is read before the error, so the test can tell a true restore from a change to
    // some other value.
    s32 before = OSGetThreadPriority(stream);
    PlatformTest_OSReportCaptureBegin();
    PlatformTest_SndRaiseStreamDiscError(5);
    // Waiting for the retrace puts this thread to sleep, which gives the stream thread the chance
    // to run into the error.
    VIWaitForRetrace();
    EXPECT_TRUE(iTRCDisk::mFModError);
    // 31 is the lowest thread priority, so the stream thread gives way to the others until the
    // main thread has handled the error.
    EXPECT_EQ(OSGetThreadPriority(stream), 31);
    iTRCDisk::TRCCheck("test", 1);
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(OSGetThreadPriority(stream), before);
    EXPECT_FALSE(iTRCDisk::mFModError);
    EXPECT_NE(out.find("Reducing priority of FMod to 31."), std::string::npos);
    EXPECT_NE(out.find("Restoring priority of FMod to 16."), std::string::npos);
}

TEST_F(DiscErrorTest, UpdateTimeErrorInsideTheLockedSectionChecksAtOnce)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    ASSERT_TRUE(FSOUND_Init(32000, 0, 0x100));
    // With this flag set, the error raised in FSOUND_Update is handled on the spot instead of
    // being left for the next check, which is why mFModError is false at the end.
    iTRCDisk::SetInFModLockingCode(true);
    PlatformTest_SndRaiseUpdateDiscError(5);
    PlatformTest_OSReportCaptureBegin();
    FSOUND_Update();
    std::string out = PlatformTest_OSReportCaptureEnd();
    // The flag is static and would change how later tests handle sound errors.
    iTRCDisk::SetInFModLockingCode(false);
    EXPECT_NE(out.find("is in FMod locking code"), std::string::npos);
    EXPECT_NE(out.find("Entering critical section"), std::string::npos);
    EXPECT_FALSE(iTRCDisk::mFModError);
}

TEST_F(DiscErrorTest, ChecksFarApartPrintTheTimingWarning)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    iTRCDisk::TRCCheck("first", 10);
    // Twelve fields are about 0.2 seconds at 60 fields a second, long enough for the warning. The
    // third check follows the second at once and must print none.
    for (int i = 0; i < 12; i++)
    {
        VIWaitForRetrace();
    }
    PlatformTest_OSReportCaptureBegin();
    iTRCDisk::TRCCheck("second", 20);
    std::string out = PlatformTest_OSReportCaptureEnd();
    // The warning names the previous check and the current one, so the slow stretch of code lies
    // between the two places.
    EXPECT_NE(out.find("seconds between TRCChecks in first:10 and second:20\n"), std::string::npos) << out;
    PlatformTest_OSReportCaptureBegin();
    iTRCDisk::TRCCheck("third", 30);
    out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(out.find("Warning"), std::string::npos);
}

TEST_F(DiscErrorTest, ErrorScreenFontsAndTheFirstFrameOfThePowerOn)
{
    ASSERT_EQ(iRenderWareInit2(), 0);
    // Start clears this flag; it is set again here to get the behaviour of the first frame after
    // power-on.
    ROMFont::mFirstFrame = true;
    ROMFont::InitDisplay(RwGameCubeCurrentRenderMode);
    ASSERT_NE(ROMFont::mFontData, nullptr);
    EXPECT_EQ(ROMFont::mFontData->fontType, OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ROMFont::mFontData) % 32, 0u);
    // The font was borrowed from the resource arena and not allocated, which is why the arena
    // usage has to be back at 0 after DestroyDisplay.
    EXPECT_FALSE(ROMFont::mFontMalloced);

    ROMFont::DrawTextBox(25, 170, 452, 100, "Hello");
    EXPECT_TRUE(PlatformTest_VIShownBlack()); // the first frame of the power-on
    // The same call as before now shows the picture, because the first one used up the flag.
    ROMFont::DrawTextBox(25, 170, 452, 100, "Hello");
    EXPECT_FALSE(PlatformTest_VIShownBlack());
    ROMFont::DrawBlackScreen();
    EXPECT_TRUE(PlatformTest_VIShownBlack());
    ROMFont::DestroyDisplay();
    EXPECT_EQ(ROMFont::mFontData, nullptr);
    EXPECT_EQ(RwResourcesGetArenaUsage(), 0u);
}

TEST_F(DiscErrorTest, JapaneseConsoleLoadsTheShiftJisFont)
{
    // Closes what SetUp started, so that Start can run again with the other font encoding. The
    // framework's own TearDown later closes this second start; the folder with the disc file stays
    // in place throughout.
    TearDown();
    HostSettings s;
    s.fontEncoding = OS_FONT_ENCODE_SJIS;
    Start(s);
    ASSERT_EQ(iRenderWareInit2(), 0);
    ROMFont::InitDisplay(RwGameCubeCurrentRenderMode);
    ASSERT_NE(ROMFont::mFontData, nullptr);
    EXPECT_EQ(ROMFont::mFontData->fontType, OS_FONT_ENCODE_SJIS);
    // The large font does not fit the 1 MB arena's... it does: 593,700
    // bytes plus the work block are borrowed and given back.
    ROMFont::DestroyDisplay();
    EXPECT_EQ(RwResourcesGetArenaUsage(), 0u);
}

namespace
{
// Lines of the shown frame (in cells of the font) that hold ink in the box
// column range.
std::vector<bool> InkByLine(u32 width, s32 x0, s32 x1, s32 y0, s32 lines)
{
    std::vector<bool> ink;
    // Reads the buffer handed over for the next retrace, so the text just drawn is seen whether or
    // not it is on the screen yet.
    const void* xfb = VIGetNextFrameBuffer();
    for (s32 line = 0; line < lines; line++)
    {
        bool any = false;
        for (s32 y = y0 + line * 24; y < y0 + line * 24 + 24 && !any; y++)
        {
            for (s32 x = x0; x < x1 && !any; x++)
            {
                PlatformTest_RGB c = PlatformTest_GXReadXfbRGB(xfb, width, (u32)x, (u32)y);
                any = c.r > 128;
            }
        }
        ink.push_back(any);
    }
    return ink;
}
} // namespace

TEST_F(DiscErrorTest, TextBoxWrapsAtBlanksAndStopsAfterTheLineBelowTheBox)
{
    ASSERT_EQ(iRenderWareInit2(), 0);
    ROMFont::InitDisplay(RwGameCubeCurrentRenderMode);
    const s32 x = 40, y = 100;
    // A box two lines high: the word that wraps onto the third line is
    // still drawn, the rest is not.
    const s32 word = ROMFont::GetWidth("WWWW");
    const s32 blank = ROMFont::GetWidth(" ");
    // Room for two words and the blank between them, with 4 pixels to spare but too little for a
    // third. The eight words would need four lines; 48 rows hold two, the third is drawn below the
    // box, and the fourth is dropped.
    const s32 w = word * 2 + blank + 4;
    ROMFont::DrawTextBox(x, y, w, 48, "WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW");
    std::vector<bool> lines = InkByLine(640, x, x + w, y, 5);
    EXPECT_EQ(lines, (std::vector<bool>{true, true, true, false, false}));

    // A word wider than the box goes on a line of its own and passes the
    // right edge.
    ROMFont::DrawTextBox(x, y, word, 200, "II WWWWWWWWWWWW II");
    lines = InkByLine(640, x, x + word, y, 4);
    EXPECT_EQ(lines, (std::vector<bool>{true, true, true, false}));
    // Looks to the right of the box, starting 2 pixels past its edge. Twelve letters are about
    // three box widths, so only the middle line may leave ink there.
    std::vector<bool> beyond = InkByLine(640, x + word + 2, x + word * 3, y, 3);
    EXPECT_EQ(beyond, (std::vector<bool>{false, true, false}));
    ROMFont::DestroyDisplay();
}
