// The whole program draws text: on the demo disc as it stands, the
// watermark's band at the top right holds its text in every captured frame
// and the work-in-progress notice at the bottom right blinks (white in a
// frame of its on time, none in its off time); with two languages
// configured the language screen shows both flags at their places, the
// selected one in its "_active" colours, and a third language without
// textures is reported and leaves its place empty.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xFont.h"
#include "xScreenDump.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kOverlayEnv = "DEMODISC_TEXT_OVERLAY_CHILD";
const char* const kLanguageEnv = "DEMODISC_TEXT_LANGUAGE_CHILD";
int sUpdates = 0;
int sShots = 0;

// Shoots a frame in the notice's on time, then one in its off time, as the
// frame about to be drawn will have them (its timer advances in the draw).
void OverlayHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    DemoSceneHoldLevelLogic(); // no fade over the captures
    DemoSceneHoldLights();
    if (++sUpdates < 60 || !DemoSceneStill())
    {
        return;
    }
    if (sShots >= 2)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (gScreenDump != 0)
    {
        return; // the last request is not taken yet
    }
    f32 next = xFontWIPTimerForTests() + gRealTimeElapsed;
    if (next > 1.55f)
    {
        next -= 1.55f;
    }
    const bool on = next > 0.6f && next < 0.9f;
    const bool off = next > 1.505f && next < 1.545f;
    if ((sShots == 0 && on) || (sShots == 1 && off))
    {
        std::printf("shot %d at %.3f\n", sShots, double(next));
        std::fflush(stdout);
        gScreenDump = XSCREENDUMP_NATIVE;
        sShots++;
    }
}

struct Counts
{
    int white = 0, bright = 0;
};

// Pixels of a band: near-white ones (the notice at half alpha over the
// scene is still well above it), and bright neutral ones (text).
Counts Count(const DemoCapture& c, u32 x0, u32 y0, u32 x1, u32 y1, int whiteFloor, int brightFloor)
{
    Counts n;
    for (u32 y = y0; y < y1 && y < c.height; y++)
    {
        for (u32 x = x0; x < x1 && x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            const int lo = std::min(r, std::min(g, b)), hi = std::max(r, std::max(g, b));
            if (hi - lo < 40 && lo >= whiteFloor)
            {
                n.white++;
            }
            if (hi - lo < 40 && lo >= brightFloor)
            {
                n.bright++;
            }
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscTextOverlayChild, Run)
{
    CHILD_RUN_FOLDER(folder, kOverlayEnv);
    // The overlay settings of the disc's configuration file (data/disc), on top of
    // the usual lines of a run that boots into DE01.
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(folder, error)) << error;
    std::ifstream mibs(std::filesystem::path(demodisc::DataFolder()) / "disc" / "MIBS.INI");
    std::string ini = kDemoDiscPlayerIni, line;
    while (std::getline(mibs, line))
    {
        if (line.rfind("FlashWIP=", 0) == 0 || line.rfind("Watermark", 0) == 0)
        {
            ini += line + "\n";
        }
    }
    std::printf("overlay settings:\n%s", ini.c_str());
    RunDemoDiscChildIn(folder, ini.c_str(), 1800, OverlayHook, error);
    FAIL() << error;
}

TEST(DemoDiscText, WatermarkShowsAndTheNoticeBlinks)
{
    SKIP_UNLESS_PARENT_RUN(kOverlayEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisctext");
    const std::string out = RunTestChild(kOverlayEnv, disc.string(), "DemoDiscTextOverlayChild.*");
    const std::string shown = out.size() > 3000 ? out.substr(out.size() - 3000) : out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << shown;
    DemoCapture on, off;
    ASSERT_TRUE(on.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(off.Load(disc / "dump00001.bmp")) << shown;
    // The watermark: right-justified at 0.95 of the width, from 0.05 of the
    // height, glyphs 40 of 480 lines high.
    const u32 W = on.width;
    for (const DemoCapture* c : {&on, &off})
    {
        const Counts w = Count(*c, W / 2, 24, W * 96 / 100, 84, 250, 150);
        EXPECT_GT(w.bright, 200) << "watermark band of capture " << (c == &on ? 0 : 1) << "\n" << shown;
    }
    // The notice: its band 30 pixels above the bottom edge, right-justified
    // 30 pixels from the right. White at half alpha lifts the scene's light
    // floor squares (below 200 in every channel) to near-white in the
    // on-time frame; nothing does in the off-time frame.
    const Counts a = Count(on, W * 6 / 10, 418, W * 96 / 100, 452, 200, 200);
    const Counts b = Count(off, W * 6 / 10, 418, W * 96 / 100, 452, 200, 200);
    EXPECT_GT(a.white, 50) << shown;
    EXPECT_LT(b.white * 10, a.white) << "on " << a.white << " off " << b.white << "\n" << shown;
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}

TEST(DemoDiscTextLanguageChild, Run)
{
    CHILD_RUN_FOLDER(folder, kLanguageEnv);
    // The front-end configuration with two languages and a third that has
    // no flag textures: the language screen comes first. The first capture
    // is taken on it, then A confirms.
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(folder, error)) << error;
    const std::filesystem::path disc = folder;
    {
        std::ifstream frontEnd(std::filesystem::path(demodisc::DataFolder()) / "disc" / "FRONTEND.INI");
        std::ofstream mibs(disc / "MIBS.INI");
        mibs << frontEnd.rdbuf() << "\nLanguageSetting=US\nLanguageSetting=FR\nLanguageSetting=DE\n";
    }
    std::ofstream(disc / "input.txt") << "0 pad0 err=0\n60 capture name=language\n70 pad0 btn=A\n74 pad0 btn=\n"
                                         "120 quit\n";
    RunProgramIn(folder, 0, nullptr, (disc / "input.txt").string());
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscText, LanguageScreenShowsBothFlagsTheSelectedOneActive)
{
    SKIP_UNLESS_PARENT_RUN(kLanguageEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisclang");
    const std::string out = RunTestChild(kLanguageEnv, disc.string(), "DemoDiscTextLanguageChild.*");
    const std::string shown = out.size() > 3000 ? out.substr(out.size() - 3000) : out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << shown;
    DemoCapture c;
    ASSERT_TRUE(c.Load(disc / "language.bmp")) << shown;
    // Two flags to a row: w = 0.226 W, h = 0.6 w, gaps 0.05 W and 0.05 H,
    // the left one moved left by 0.3 w and the right one right by 0.5 w.
    auto near = [](unsigned p, int r, int g, int b) {
        return std::abs(int((p >> 16) & 0xFF) - r) < 12 && std::abs(int((p >> 8) & 0xFF) - g) < 12 &&
               std::abs(int(p & 0xFF) - b) < 12;
    };
    const f32 W = (f32)c.width, H = 480.0f;
    for (int i = 0; i < 2; i++)
    {
        f32 x, y, w, h;
        const f32 fw = 0.226f * W, fh = 0.6f * fw;
        x = (W - 2.0f * (fw + 0.05f * W)) / 2.0f + (f32)i * (fw + 0.05f * W);
        x += x >= W / 2.0f ? 0.5f * fw : -0.3f * fw;
        y = H / 2.0f - (fh + 0.05f * H);
        w = fw;
        h = fh;
        const unsigned centre = c.Pixel(u32(x + w / 2), u32(y + h / 2));
        if (i == 0)
        {
            EXPECT_TRUE(near(centre, 255, 220, 40)) << std::hex << centre << "\n" << shown; // US_active
        }
        else
        {
            EXPECT_TRUE(near(centre, 40, 200, 60)) << std::hex << centre << "\n" << shown; // FR
        }
        // Just outside the flag: the background.
        const unsigned outside = c.Pixel(u32(x + w / 2), u32(y + h + 4));
        EXPECT_TRUE(near(outside, 20, 40, 90)) << std::hex << outside;
        // The third language's place, under the first: reported, and
        // nothing drawn there.
        if (i == 0)
        {
            const unsigned third = c.Pixel(u32(x + w / 2), u32(y + h + 0.05f * H + h / 2));
            EXPECT_TRUE(near(third, 20, 40, 90)) << std::hex << third;
        }
    }
    EXPECT_NE(out.find("Texture asset DE missing"), std::string::npos) << shown;
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}
