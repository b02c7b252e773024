// Full-screen movies: the movie table, movies switched off, the localised
// PAL file name, a missing file, the generated movie played headless and
// seen on the shown frame, the skip rules by port, the placement of a
// large movie, a disc error during playback and open retries.

#include "FmvFixture.h"

#include "PAD.h"
#include "PlatformTest_pad.h"
#include "PlatformTest_vi.h"
#include "xCamScreen.h"
#include "xPad.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xSubTitles.h"
#include "xTRC.h"
#include "zFMV.h"

using namespace fmvtest;

namespace
{
// The shown frame, sampled at every retrace while a movie plays.
struct Probe
{
    // Set by each test after StartPlayer, which resets the probe. The position is not found from
    // the picture, so it must match where the player centres the movie.
    s32 x = 0, y = 0;                     // top-left of the movie on screen
    u32 w = 160, h = 120;                 // movie size
    std::vector<u32> frames;              // frame numbers read from the number band, repeats dropped
    std::vector<PlatformTest_RGB> column; // one column of pixels of the last sample
    // A negative column turns column sampling off.
    s32 columnX = -1;
};
// Global because the retrace callback gets only a count and has no pointer through which to reach
// the test.
Probe g_probe;

// Reads a frame buffer 640 pixels wide. The coordinates are turned into unsigned values, so they
// must not be negative.
PlatformTest_RGB Shown(const void* xfb, s32 x, s32 y)
{
    return PlatformTest_GXReadXfbRGB(xfb, 640, u32(x), u32(y));
}

// Runs at each retrace while zFMVPlay blocks the test, so it sees what the screen shows rather
// than what was decoded. Eight squares near the bottom of the movie spell the frame number in
// binary.
void SampleShownFrame(u32)
{
    const void* xfb = VIGetCurrentFrameBuffer();
    if (!xfb || PlatformTest_VIShownBlack())
    {
        return;
    }
    // A row inside the bottom sixteenth. For a movie 120 high placed at y 180 this is 180 + (120 -
    // 7) = 293.
    const s32 bandY = g_probe.y + s32(g_probe.h - g_probe.h / 16);
    const s32 barW = s32(g_probe.w / 8);
    u32 n = 0;
    bool grey = false;
    for (s32 sq = 0; sq < 8; sq++)
    {
        // The middle of each square, away from its edges: with a width of 160 the squares are 20
        // wide and are read at 10, 30, 50 and so on.
        PlatformTest_RGB c = Shown(xfb, g_probe.x + sq * barW + barW / 2, bandY);
        // The leftmost square is the highest bit, so only the seventh one bright gives 2.
        n = (n << 1) | (c.r > 160 ? 1u : 0u);
        grey |= c.r > 40 && c.r < 90; // a zero square: the band is on screen
    }
    // A frame stays up for several retraces, so a number equal to the last one is dropped. Number
    // 0 is not recorded, nor is a picture without any grey square.
    if (grey && n && (g_probe.frames.empty() || g_probe.frames.back() != n))
    {
        g_probe.frames.push_back(n);
    }
    if (g_probe.columnX >= 0 && grey)
    {
        g_probe.column.clear();
        for (s32 y = 0; y < 480; y++)
        {
            g_probe.column.push_back(Shown(xfb, g_probe.columnX, y));
        }
    }
}

// An absolute time n display fields from now, as the interrupt injection expects.
OSTime Fields(int n)
{
    return PlatformTest_OSNow() + PlatformTest_VIFieldTicks() * n;
}

// Zeroing the status leaves sticks and triggers at rest, and the error code marks a pad that
// answers. The state holds until the next call, so a press has to be released explicitly.
void SendButtons(s32 port, u16 buttons)
{
    PADStatus s;
    std::memset(&s, 0, sizeof(s));
    s.button = buttons;
    s.err = PAD_ERR_NONE;
    PlatformTest_PADSetStatus(port, s);
}

struct FullScreenMovieTest : FmvTest
{
    xCamScreen screen{};

    // Called from the test bodies because the video mode differs between them. It resets g_probe,
    // so probe settings made earlier are lost.
    void StartPlayer(s32 vidMode = 0)
    {
        Start(true);
        gVidMode = vidMode;
        globals.noMovies = 0;
        globals.fmvJustFinished = 0;
        screen = xCamScreen{};
        screen.create(640, 480);
        ASSERT_NE(nullptr, screen.icam);
        globals.screen = &screen;
        PlatformTest_PADReset();
        xPadInit();
        // No port counts as active at the start, the state in which any pad may skip a movie.
        for (s32 p = 0; p < 4; p++)
        {
            gTrcPad[p] = {0, p, TRC_Unknown, TRC_PadStateUnknown};
        }
        g_probe = Probe{};
        VISetPostRetraceCallback(SampleShownFrame);
    }

    void TearDown() override
    {
        // Taken out first, so that no retrace samples the picture while the screen is being
        // destroyed.
        VISetPostRetraceCallback(nullptr);
        // Null for a test that never called StartPlayer.
        if (globals.screen)
        {
            globals.screen->destroy();
            globals.screen = nullptr;
        }
        globals.noMovies = 0;
        gVidMode = 0;
        FmvTest::TearDown();
    }
};
} // namespace

TEST(MovieTableTest, RowsAndLookups)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    EXPECT_EQ(53, zFMVFileTableCount);
    for (s32 i = 1; i < zFMVFileTableCount; i++)
    {
        // Strictly rising codes also rule out duplicates, so a code identifies at most one row.
        EXPECT_LT(zFMVFileTable[i - 1].fmvCode, zFMVFileTable[i].fmvCode);
        // Only the title movie names subtitles, the scene CV01's.
        const u32 subtitles = zFMVFileTable[i].fmvCode == eFMVFile_Title ? xStrHash("CV01 MOVIE SUBT") : 0u;
        EXPECT_EQ(subtitles, zFMVFileTable[i].subtitleID) << zFMVFileTable[i].fileName;
    }
    EXPECT_EQ(0u, zFMVFileTable[0].subtitleID);
    // "No movie" is a real row with an empty name. A code without a row gives null instead, as
    // codes 4 and 150 do below, and callers have to tell the two apart.
    EXPECT_STREQ("", zFMVFileGetName(eFMVFile_NoMovie));
    EXPECT_STREQ("FMV\\V17", zFMVFileGetName(eFMVFile_IntroText));
    EXPECT_STREQ("FMV\\Attract2", zFMVFileGetName(eFMVFile_AttractMode2));
    EXPECT_STREQ("FMV\\Warker", zFMVFileGetName(eFMVFile_WarkerBot));
    EXPECT_STREQ("FMV\\Promo14", zFMVFileGetName(eFMVFile_Bonus12));
    EXPECT_EQ(eFMVFile_Bonus2, zFMVFileGetFile(eFMVFile_Bonus2)->fmvCode);

    PrintCapture capture;
    capture.Begin();
    EXPECT_EQ(nullptr, zFMVFileGetFile(eFMVFile(4)));
    EXPECT_EQ(nullptr, zFMVFileGetName(eFMVFile(4)));
    EXPECT_EQ(nullptr, zFMVFileGetName(eFMVFile(150)));
    const std::string out = capture.End();
    EXPECT_NE(std::string::npos, out.find("No FMV found, code 4")) << out;
}

TEST_F(FullScreenMovieTest, MoviesSwitchedOffReturnAtOnceTouchingNothing)
{
    // The plain Start, without screen or pads: a switched-off movie has to return before it needs
    // them.
    Start();
    globals.noMovies = 1;
    globals.fmvJustFinished = 0;
    // Size and effect are set to recognisable values, so that any change made on the way through
    // would show.
    xSubTitlesSetSize(0.5f);
    xSndMgrSetEffect(xSndEffect_CAVE);
    EXPECT_EQ(0u, zFMVPlay("FMV\\V1", 0, 1.0f, 0, true, false, false));
    EXPECT_EQ(0.5f, xSubTitlesGetSize());
    EXPECT_EQ(xSndEffect_CAVE, xSndMgrGetEffect());
    // The return value is 0 here as after a finished movie; this flag is what tells that nothing
    // was played.
    EXPECT_EQ(0, globals.fmvJustFinished);
    xSndMgrSetEffect(xSndEffect_NONE);
}

TEST_F(FullScreenMovieTest, LocalisedMovieOnAPalConsoleOpensItsOwnFile)
{
    // Only files with the language code and the PAL extension exist, so a play that returns 0 must
    // have built exactly this name.
    PutFile("FMV/V17_UK.BIP", MakeColourBarsMovie(64, 48, 2));
    PutFile("FMV/V16_UK.BIP", MakeColourBarsMovie(64, 48, 2));
    StartPlayer(1);
    xSTSetLocalizationCode("UK");
    xSubTitlesSetSize(0.5f);
    xSndMgrSetEffect(xSndEffect_CAVE);
    gGameOstrich = eGameOstrich_InScene;
    BeginCapture();
    EXPECT_EQ(0u, zFMVPlay("FMV\\V17", 0, 1.0f, 0, false, false, false));
    EndCapture();
    EXPECT_EQ(1, globals.fmvJustFinished);
    // Playback may change the subtitle size, the sound effect and the load phase on its way, but
    // has to put all three back.
    EXPECT_EQ(0.5f, xSubTitlesGetSize());
    EXPECT_EQ(xSndEffect_CAVE, xSndMgrGetEffect());
    EXPECT_EQ(eGameOstrich_InScene, zGameGetOstrich());
    // One of two frames: the loop ends on reaching the last frame, without decoding it.
    EXPECT_EQ(1u, PlatformTest_MovieGetStats().framesDecoded);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);

    // Only the two movies with text in the picture are localised, and an
    // NTSC console looks for the other extension.
    EXPECT_EQ(1u, zFMVPlay("FMV\\V16", 0, 1.0f, 0, false, false, false));
    gVidMode = 0;
    // Mode 0 looks for a .BIK, and there is none on the disc, so the open fails with 1.
    EXPECT_EQ(1u, zFMVPlay("FMV\\V17", 0, 1.0f, 0, false, false, false));
    // A missing movie leaves sound and the load phase as they were.
    EXPECT_EQ(eGameOstrich_InScene, zGameGetOstrich());
    EXPECT_EQ(xSndEffect_CAVE, xSndMgrGetEffect());
    xSndMgrSetEffect(xSndEffect_NONE);
}

TEST_F(FullScreenMovieTest, GeneratedMoviePlaysOnTheShownFrame)
{
    PutFile("FMV/V1.BIK", MakeColourBarsMovie(160, 120, 16));
    StartPlayer();
    g_probe.x = (640 - 160) / 2;
    g_probe.y = (480 - 120) / 2;
    BeginCapture();
    EXPECT_EQ(0u, zFMVPlay(zFMVFileGetName(eFMVFile_QuillmarkLOGO), 0, 1.0f, 0, false, false, false));
    const std::string out = EndCapture();
    // Asserted, since front() and back() below need a list that is not empty.
    ASSERT_GE(g_probe.frames.size(), 12u) << out;
    // The loop ends on reaching the last frame. The movie's clock starts as
    // it opens and clearing the screen takes three fields, so frame 1 is
    // late and frame 2 follows it within its field: frames 2 to 15 are
    // shown, each in order.
    EXPECT_EQ(2u, g_probe.frames.front()) << out;
    EXPECT_EQ(15u, g_probe.frames.back());
    for (size_t i = 1; i < g_probe.frames.size(); i++)
    {
        EXPECT_GT(g_probe.frames[i], g_probe.frames[i - 1]);
    }
    // One fewer than the 16 frames in the file, for the last one only ends the loop.
    EXPECT_EQ(15u, PlatformTest_MovieGetStats().framesDecoded);
    EXPECT_EQ(1, globals.fmvJustFinished);
    EXPECT_EQ(nullptr, hBinkCurrMovie);
}

TEST_F(FullScreenMovieTest, MovieWithSubtitlesIsDrawnThroughTheScreenCamera)
{
    PutFile("FMV/V1.BIK", MakeColourBarsMovie(160, 120, 8));
    StartPlayer();
    g_probe.x = (640 - 160) / 2;
    g_probe.y = (480 - 120) / 2;
    BeginCapture();
    // A non-zero subtitle id with the last argument set takes the other drawing path. The picture
    // has to land in the same place, so the probe settings match the previous test.
    EXPECT_EQ(0u, zFMVPlay("FMV\\V1", 0, 1.0f, 0x1234, false, false, true));
    EndCapture();
    ASSERT_GE(g_probe.frames.size(), 6u);
    // Frame 8 of 8 ends the loop, so 7 is the last one shown.
    EXPECT_EQ(7u, g_probe.frames.back());
}

TEST_F(FullScreenMovieTest, OnlyActivePortsSkip)
{
    PutFile("FMV/V1.BIK", MakeColourBarsMovie(64, 48, 60));
    StartPlayer();
    struct Case
    {
        const char* what;
        std::vector<s32> active;
        s32 port;
        u16 button;
        bool skippable;
        u32 result;
    };
    // The results used here are 2 for a skipped movie and 0 for one that ran to its end. With no
    // active port any pad may skip; once some are active, only those may.
    const Case cases[] = {
        {"no player yet: any port", {}, 2, PAD_BTN_X, true, 2},
        {"the active port", {1}, 1, PAD_BTN_X, true, 2},
        {"two players: a port never active", {0, 1}, 2, PAD_BTN_X, true, 0},
        {"not skippable", {}, 0, PAD_BTN_X, false, 0},
        {"another button", {}, 0, PAD_BTN_A, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (s32 p = 0; p < 4; p++)
        {
            gTrcPad[p] = {0, p, TRC_Unknown, TRC_PadStateUnknown};
            SendButtons(p, 0);
        }
        for (size_t i = 0; i < c.active.size(); i++)
        {
            // The entry index is not the port: each entry stores its port. In the second case port
            // 1 sits in entry 0, so a check that took the index for the port would fail.
            gTrcPad[i] = {0, c.active[i], TRC_PadActive, TRC_PadStatePresent};
        }
        // The pads are read once with everything released, so the button sent next is a fresh
        // press and not one held over from the previous case.
        xPadUpdateAllPads(0.0f);
        SendButtons(c.port, c.button);
        // Starts the decoded count from zero for each case.
        PlatformTest_MovieReset();
        BeginCapture();
        EXPECT_EQ(c.result, zFMVPlay("FMV\\V1", 0, 1.0f, 0, c.skippable, false, false));
        EndCapture();
        const u32 decoded = PlatformTest_MovieGetStats().framesDecoded;
        if (c.result == 2)
        {
            // A skip shows up within the first few frames, far from the 59 that a full run of 60
            // frames decodes.
            EXPECT_LT(decoded, 10u);
        }
        else
        {
            EXPECT_EQ(59u, decoded);
        }
        SendButtons(c.port, 0);
    }
}

TEST_F(FullScreenMovieTest, LargeMovieIsCentredInTheCameraRaster)
{
    PutFile("FMV/BIG.BIK", MakeColourBarsMovie(720, 480, 3));
    // The width sets the scale: 480 * 640 / 720 is 426 after rounding down, and (480 - 426) / 2
    // leaves 27 black rows above.
    StartPlayer();
    // 720 x 480 on 640 x 480: shown as 640 x 426 at (0, 27).
    g_probe.x = 0;
    g_probe.y = 27;
    g_probe.w = 720;
    g_probe.h = 480 - 27 + 64; // the band is below the screen: read the bars instead
    g_probe.columnX = 10;
    std::vector<PlatformTest_RGB> column;
    // Takes the place of the sampler that StartPlayer installed. It captures nothing, as a plain
    // function pointer requires, and reaches the probe as a global.
    VISetPostRetraceCallback([](u32) {
        const void* xfb = VIGetCurrentFrameBuffer();
        if (!xfb || PlatformTest_VIShownBlack())
        {
            return;
        }
        // A point inside the leftmost, white bar. The column is stored only while that bar is on
        // screen, so a blank picture before or after the movie does not replace it.
        PlatformTest_RGB c = Shown(xfb, 10, 100);
        if (c.r > 200 && c.g > 200 && c.b > 200)
        {
            g_probe.column.clear();
            for (s32 y = 0; y < 480; y++)
            {
                g_probe.column.push_back(Shown(xfb, 10, y));
            }
        }
    });
    BeginCapture();
    // Calls the lower layer directly with the complete file name, so neither the extension nor a
    // language code is added.
    EXPECT_EQ(0u, iFMVPlay("FMV\\BIG.BIK", 0, 1.0f, 0, false, false, false, eRegionUS));
    EndCapture();
    ASSERT_EQ(480u, g_probe.column.size());
    // Row 26 is the last one above the picture and row 27 its first, so an error of a single row
    // in the placement fails one of the two checks.
    const PlatformTest_RGB above = g_probe.column[26];
    const PlatformTest_RGB top = g_probe.column[27];
    EXPECT_LT(above.r + above.g + above.b, 30);
    EXPECT_GT(top.r + top.g + top.b, 600);
}

TEST_F(FullScreenMovieTest, DiscErrorDuringPlaybackEndsTheMovie)
{
    PutFile("FMV/V1.BIK", MakeColourBarsMovie(64, 48, 60));
    StartPlayer();
    // Both drive changes are scheduled before the call, because zFMVPlay does not return until the
    // movie is over. The error comes 12 fields from now and clears at 30.
    PlatformTest_OSInjectInterrupt(
        Fields(12), [](void*) { PlatformTest_DVDSetDriveState(6); }, nullptr);
    PlatformTest_OSInjectInterrupt(
        Fields(30), [](void*) { PlatformTest_DVDSetDriveState(0); }, nullptr);
    BeginCapture();
    // The movie is skippable, yet the result is 0 and not 2: an end by disc error is not reported
    // as a skip.
    EXPECT_EQ(0u, zFMVPlay("FMV\\V1", 0, 1.0f, 0, true, false, false));
    EndCapture();
    const u32 decoded = PlatformTest_MovieGetStats().framesDecoded;
    // Between these bounds the movie did start but stopped well short of its 59 decoded frames.
    EXPECT_GT(decoded, 2u);
    EXPECT_LT(decoded, 30u);
    EXPECT_EQ(nullptr, hBinkCurrMovie);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
}

TEST_F(FullScreenMovieTest, OpenFailuresAreRetried)
{
    PutFile("FMV/V1.BIK", MakeColourBarsMovie(64, 48, 2));
    StartPlayer();
    PlatformTest_MovieFailOpens(3);
    BeginCapture();
    EXPECT_EQ(0u, zFMVPlay("FMV\\V1", 0, 1.0f, 0, false, false, false));
    std::string out = EndCapture();
    // The message carries the name as it is opened, with a forward slash and the extension added.
    EXPECT_NE(std::string::npos, out.find("iFMVOpen: BinkOpen failed while opening FMV/V1.BIK! Retrying (3)..."))
        << out;
    EXPECT_NE(std::string::npos, out.find("numRetries = 3")) << out;

    // A movie that never opens: 1, after 100 tries.
    PlatformTest_MovieFailOpens(1000);
    BeginCapture();
    EXPECT_EQ(1u, zFMVPlay("FMV\\V1", 0, 1.0f, 0, false, false, false));
    out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("Retrying (100)")) << out;
    EXPECT_NE(std::string::npos, out.find("Unable to open bink file FMV/V1.BIK")) << out;
    // About 900 of the failures are still pending and would hit the next movie opened.
    PlatformTest_MovieFailOpens(0);
}
