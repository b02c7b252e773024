// Development configurations only.
// Screen captures: BMP header and tile layout, capture names in the host
// folder, the capture tweaks, and tiled captures.

#include "DebugRenderFixture.h"
#include "RpWorld.h"
#include "xDebugMode.h"
#include "xScreenDump.h"
#include "zGame.h"
#include "zGlobals.h"

#include <cstring>
#include <string>

namespace
{
// Starts each test with cleared globals, no folder before the capture names and the capture state
// reset. The name counter and the playback settings outlive a single test, so without this the
// expected names would depend on the order of the tests.
class ScreenDumpTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        globals = zGlobals{};
        gScreenDumpPath[0] = '\0';
        xscreendump_internal::Reset();
    }
    bool HostHas(const char* name) { return std::filesystem::exists(host / name); }
};
} // namespace

TEST(ScreenDumpLayoutTest, HeaderOf640x480)
{
    unsigned char h[BMP_HEADER_SIZE];
    xDebugBuildBMPHeader(h, 640, 480);
    const std::vector<unsigned char> b(h, h + BMP_HEADER_SIZE);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // A BMP file starts with a 14-byte file header and a 40-byte info header, 54 in all. The
    // pixels take 640 x 480 x 3 = 921600 bytes, so the size field reads 921654. A row of 1920
    // bytes is already a multiple of 4 and needs no padding.
    EXPECT_EQ(DebugRenderTest::LE32(b, 2), 640u * 480u * 3u + 54u);
    EXPECT_EQ(DebugRenderTest::LE32(b, 6), 0u);
    EXPECT_EQ(DebugRenderTest::LE32(b, 10), 54u);
    EXPECT_EQ(DebugRenderTest::LE32(b, 14), 40u);
    EXPECT_EQ(DebugRenderTest::LE32(b, 18), 640u);
    // A positive height means that the rows are stored from the bottom up.
    EXPECT_EQ(DebugRenderTest::LE32(b, 22), 480u);
    EXPECT_EQ(DebugRenderTest::LE16(b, 26), 1u);
    EXPECT_EQ(DebugRenderTest::LE16(b, 28), 24u);
    EXPECT_EQ(DebugRenderTest::LE32(b, 30), 0u);
    EXPECT_EQ(DebugRenderTest::LE32(b, 34), 640u * 480u * 3u);
    // The last 16 bytes are the two resolution fields and the two palette counts, which are left
    // at 0.
    for (int i = 38; i < 54; i++)
    {
        EXPECT_EQ(b[i], 0) << i;
    }
}

TEST(ScreenDumpLayoutTest, TileSizesForLargeCaptures)
{
    // Each side is split into the fewest equal tiles that are no larger than the 640 x 480 screen.
    // 800 does not fit in one tile of 640, so it becomes 2 of 400; 9600 / 640 gives 15 columns
    // exactly.
    const struct
    {
        int w, h, tw, th;
    } cases[] = {
        {2560, 1920, 640, 480}, // 4 x 4
        {1600, 1200, 400, 400}, // 3 columns do not divide 1600: 4 of 400
        {640, 480, 640, 480},   {800, 600, 400, 300}, {9600, 7200, 640, 480}, {3200, 2400, 640, 480},
    };
    for (const auto& c : cases)
    {
        int tw = 0, th = 0;
        xDebugMassiveDumpTileSize(c.w, c.h, 640, 480, &tw, &th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
        // The tiles have to cover the picture with nothing left over, or stitching would leave a
        // strip without pixels.
        EXPECT_EQ(c.w % tw, 0);
        EXPECT_EQ(c.h % th, 0);
    }
    // Width 0 in the first entry stands for the native size, which is labelled "Native" in the
    // capture tweak. Entry 14 is the last of the 15 sizes.
    EXPECT_EQ(sScreenCaptureModes[0][0], 0);
    EXPECT_EQ(sScreenCaptureModes[14][0], 9600);
}

TEST_F(ScreenDumpTest, NamesSkipCapturesAlreadyInTheHostFolder)
{
    EXPECT_STREQ(xDebugGetNextDumpFile(), "dump00000.bmp");
    EXPECT_STREQ(xDebugGetNextDumpFile(), "dump00000.bmp"); // the same until advanced
    xDebugAdvanceDumpFile();
    EXPECT_STREQ(xDebugGetNextDumpFile(), "dump00001.bmp");

    // Earlier captures in the host folder are never overwritten.
    xscreendump_internal::Reset();
    // The files are written after the reset and before the next name is asked for, so the search
    // for a free number sees them.
    WriteHost("dump00000.bmp", "old");
    WriteHost("dump00001.bmp", "old");
    EXPECT_STREQ(xDebugGetNextDumpFile(), "dump00002.bmp");

    std::filesystem::create_directory(host / "shots");
    std::snprintf(gScreenDumpPath, sizeof(gScreenDumpPath), "shots\\");
    xscreendump_internal::Reset();
    // The path is put before the name as it stands, with its own separator. Number 0 is free again
    // because the search looks in that folder, not in the one holding the two old captures.
    EXPECT_STREQ(xDebugGetNextDumpFile(), "shots\\dump00000.bmp");
}

TEST_F(ScreenDumpTest, CaptureTweaksRequestNativeAndTiledCaptures)
{
    xDebugInit();
    const tweak_info* size = xDebugGetTweak("Screen Capture|Size");
    const tweak_info* take = xDebugGetTweak("Screen Capture|Take Screenshot");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(size->select_context.labels_size, 15u);
    EXPECT_STREQ(size->select_context.labels[0], "Native");
    EXPECT_STREQ(size->select_context.labels[8], "2560x1920");
    // The label shows the next name without its folder.
    std::snprintf(gScreenDumpPath, sizeof(gScreenDumpPath), "a/b\\");
    const char* shown = nullptr;
    take->cb->convert_mem_to_tweak(*take, &shown);
    // The path mixes both kinds of separator, so the cut has to come after the last of either.
    EXPECT_STREQ(shown, "dump00000.bmp");

    // The size is still at entry 0, "Native", so taking a screenshot requests a plain capture.
    // Entry 8 below is 2560x1920 and requests a tiled one.
    take->cb->on_change(*take);
    EXPECT_EQ(gScreenDump, XSCREENDUMP_NATIVE);
    *static_cast<u32*>(size->value) = 8;
    take->cb->on_change(*take);
    EXPECT_EQ(gScreenDump, XSCREENDUMP_MASSIVE);
    EXPECT_EQ(gMassiveDump.width, 2560);
    EXPECT_EQ(gMassiveDump.height, 1920);
}

TEST_F(ScreenDumpTest, TiledCaptureStitchesTilesIntoOneBmp)
{
    gMassiveDump.width = 1280;
    gMassiveDump.height = 960;
    gScreenDump = XSCREENDUMP_MASSIVE;
    // Taken during the frame, while the camera is being updated.
    ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    const std::string out = CapturePrinted([] { xDebugMassiveDumpService(); });
    EXPECT_EQ(RwCameraGetCurrentCamera(), camera); // the frame's update goes on
    RwCameraEndUpdate(camera);
    EXPECT_NE(out.find("Taking a massive dump -- 1280 x 960 pixels (2 x 2 tiles)"), std::string::npos);
    EXPECT_NE(out.find("RenderTile 1,1 (640,480 - 1279,959)"), std::string::npos);
    // The request takes two service calls to finish: the first takes the capture and leaves it
    // marked done, the second returns it to idle.
    EXPECT_EQ(gScreenDump, XSCREENDUMP_MASSIVE_DONE);
    xDebugMassiveDumpService();
    EXPECT_EQ(gScreenDump, XSCREENDUMP_IDLE);

    const std::vector<unsigned char> b = ReadBytes("dump00000.bmp");
    ASSERT_EQ(b.size(), 1280u * 960u * 3u + 54u);
    EXPECT_EQ(LE32(b, 18), 1280u);
    // No scene: every tile is the magenta clear colour, stored B, G, R.
    size_t magenta = 0;
    // Steps through the pixels three bytes at a time from the end of the 54-byte header. This
    // works without skipping padding because a row of 1280 x 3 = 3840 bytes is a multiple of 4.
    for (size_t i = 54; i + 2 < b.size(); i += 3)
    {
        magenta += (b[i] == 255 && b[i + 1] == 0 && b[i + 2] == 255);
    }
    EXPECT_EQ(magenta, 1280u * 960u);
}

TEST_F(ScreenDumpTest, TiledCaptureLeavesTheCameraInTheWorldItWasIn)
{
    RwBBox box{{10.0f, 10.0f, 10.0f}, {-10.0f, -10.0f, -10.0f}};
    RpWorld* scene = RpWorldCreate(&box);
    RpWorld* other = RpWorldCreate(&box);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(other, nullptr);
    // The tiles are drawn in this world when the camera belongs to none. The second world shows
    // that a camera already placed elsewhere is not moved here.
    globals.currWorld = scene;
    gMassiveDump.width = 1280;
    gMassiveDump.height = 960;
    // A camera in no world draws the tiles in the scene's and leaves it
    // after them; one already in a world (the scene's or another) stays.
    for (RpWorld* before : {static_cast<RpWorld*>(nullptr), scene, other})
    {
        if (before != nullptr)
        {
            RpWorldAddCamera(before, camera);
        }
        gScreenDump = XSCREENDUMP_MASSIVE;
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        const std::string out = CapturePrinted([] { xDebugMassiveDumpService(); });
        RwCameraEndUpdate(camera);
        EXPECT_NE(out.find("RenderTile 1,1"), std::string::npos) << out;
        EXPECT_EQ(RwCameraGetWorld(camera), before);
        // Takes the request from done back to idle before the next round makes a new one.
        xDebugMassiveDumpService();
        if (before != nullptr)
        {
            // The camera is taken out again so that the next round can put it in a different
            // world, and so that no world is destroyed with the camera still in it.
            RpWorldRemoveCamera(before, camera);
        }
    }
    globals.currWorld = nullptr;
    RpWorldDestroy(other);
    RpWorldDestroy(scene);
}

TEST_F(ScreenDumpTest, AFailedCaptureIsDroppedNotRetried)
{
    // This folder is not created, so the capture file cannot be opened.
    std::snprintf(gScreenDumpPath, sizeof(gScreenDumpPath), "missing/");
    gMassiveDump.width = 1280;
    gMassiveDump.height = 960;
    gScreenDump = XSCREENDUMP_MASSIVE;
    const std::string out = CapturePrinted([&] { xDebugTakeMassiveDump(camera); });
    EXPECT_NE(out.find("missing/dump00000.bmp"), std::string::npos);
    // The request is cleared although no picture was written. Left pending, it would be tried
    // again at the next service call.
    EXPECT_EQ(gScreenDump, XSCREENDUMP_IDLE);
}

TEST_F(ScreenDumpTest, PlaybackFramesRequestNumberedCaptures)
{
    globals.PlaybackMode = 3;
    globals.PlaybackStartFrame = 10;
    globals.PlaybackEndFrame = 12;
    // Frame 9 is just before the range of 10 to 12, so nothing is requested; frame 11 lies inside
    // it.
    gSceneFrameCount = 9;
    xDebugFrameCaptureService();
    EXPECT_EQ(gScreenDump, XSCREENDUMP_IDLE);
    gSceneFrameCount = 11;
    xDebugFrameCaptureService();
    EXPECT_EQ(gScreenDump, XSCREENDUMP_NATIVE);
    // The number in the name is the scene frame, 11, and not a count of captures taken.
    EXPECT_STREQ(xDebugGetNextDumpFile(), "movie00011.bmp");
    // With the resolution at its reset value the request was native. A value of 2 makes it a tiled
    // capture 800 pixels wide.
    globals.PlaybackResolution = 2;
    xDebugFrameCaptureService();
    EXPECT_EQ(gScreenDump, XSCREENDUMP_MASSIVE);
    EXPECT_EQ(gMassiveDump.width, 800);
}
