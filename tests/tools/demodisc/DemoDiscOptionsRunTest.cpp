// The options scene (-ini=OPTIONS.INI, scene MNOP): the title music (a
// tune in G that repeats every three seconds) plays; Start takes the
// controller, then Left three times on the focused music row takes three
// of the eleven bars off the music volume. The strength of the tune's G
// (392 Hz) in the WAV, over the same stretch of the tune before and
// after, falls by the fader's ratio and three green bars go dark, while
// the effects row's bars stay.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "DemoDiscWav.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xSndMixer.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_OPTIONS_RUN_CHILD";
constexpr int kRate = 32000;

int sUpdates = 0;

// The run draws only the frames it captures, each from this many retraces
// (an update each) before; the sound plays the same without the others.
constexpr u32 kDrawLead = 6;

// The music volume before and after the presses, for the parent to compare
// with the WAV.
void Hook(const char* step)
{
    DemoDrawNearCaptures(step);
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr ||
        globals.sceneCur->sceneID != xFourCC("MNOP"))
    {
        return;
    }
    sUpdates++;
    // (An update a retrace: the presses come between these two updates.)
    if (sUpdates == 100 || sUpdates == 300)
    {
        std::printf("music volume at update %d: %.4f\n", sUpdates,
                    double(xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP)));
        std::fflush(stdout);
    }
}

// The strength of `hz` over the samples [from, to) (a Goertzel filter).
double Tone(const std::vector<s16>& s, size_t from, size_t to, double hz)
{
    const double w = 2.0 * M_PI * hz / kRate;
    const double c = 2.0 * std::cos(w);
    double q1 = 0, q2 = 0;
    for (size_t i = from; i < to && i < s.size(); i++)
    {
        const double q0 = c * q1 - q2 + s[i];
        q2 = q1;
        q1 = q0;
    }
    return std::sqrt(q1 * q1 + q2 * q2 - c * q1 * q2) / double(to - from);
}

// Lit bars (pixels of the bar's colour) in a row at `y` (640 x 480 units).
u32 Bars(const DemoCapture& c, int y, bool green)
{
    u32 n = 0;
    for (int yy = y; yy < y + 30; yy++)
    {
        for (int x = 300; x < 300 + 11 * 22; x++)
        {
            const unsigned p = c.Pixel(u32(x), u32(yy));
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            n += green ? (g > 150 && r < 80 && b < 80) : (b > 180 && g > 100 && g < 200 && r < 80);
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscOptionsRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 760;
    s.inputScript = (fs::path(disc) / "input.txt").string();
    s.audioWav = "audio.wav";
    StartProgramHost(s);
    DemoDrawCapturesOf(s.inputScript, kDrawLead);
    zmain_internal::SetStepHook(Hook);
    char arg0[] = "game";
    char arg1[] = "-ini=OPTIONS.INI";
    char* argv[] = {arg0, arg1, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
}

TEST(DemoDiscOptionsRun, ThreeBarsOffTheMusicLowerTheTitleMusicByTheFadersRatio)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demooptions",
                                           "0 pad0 err=0 btn= stick=0,0\n"
                                           "300 capture name=op_a\n"
                                           "310 pad0 btn=START\n312 pad0 btn=\n"
                                           "400 pad0 btn=LEFT\n402 pad0 btn=\n"
                                           "420 pad0 btn=LEFT\n422 pad0 btn=\n"
                                           "440 pad0 btn=LEFT\n442 pad0 btn=\n"
                                           "600 capture name=op_b\n"
                                           "740 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscOptionsRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    double before = -1, after = -1;
    for (size_t at = out.find("music volume at update"); at != std::string::npos;
         at = out.find("music volume at update", at + 1))
    {
        int update = 0;
        double v = 0;
        if (std::sscanf(out.c_str() + at, "music volume at update %d: %lf", &update, &v) == 2)
        {
            (update == 100 ? before : after) = v;
        }
    }
    std::printf("music volume %.4f -> %.4f\n", before, after);
    ASSERT_GT(before, 0.5);
    EXPECT_NEAR(after, before - 3.0 / 11.0, 1e-3);

    // The WAV: a stretch before the presses against the same stretch of
    // the tune, one repeat of it later, after them.
    const DemoWav wav = ReadDemoWav(disc / "audio.wav");
    ASSERT_GT(wav.left.size(), size_t(kRate * 11)) << shown;
    auto at = [](double seconds) { return size_t(seconds * kRate); };
    const double loud = Tone(wav.left, at(5.0), at(6.3), 392.0);
    const double soft = Tone(wav.left, at(8.0), at(9.3), 392.0);
    std::printf("392 Hz before %.2f, after %.2f, ratio %.3f (fader %.3f)\n", loud, soft, soft / loud, after / before);
    ASSERT_GT(loud, 20.0);
    EXPECT_NEAR(soft / loud, after / before, 0.08);

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "op_a.bmp"));
    ASSERT_TRUE(b.Load(disc / "op_b.bmp"));
    const u32 musicA = Bars(a, 120, true), musicB = Bars(b, 120, true);
    const u32 sfxA = Bars(a, 180, false), sfxB = Bars(b, 180, false);
    std::printf("music bars %u -> %u, effects bars %u -> %u\n", musicA, musicB, sfxA, sfxB);
    EXPECT_GT(musicA, 0u);
    EXPECT_LT(musicB, musicA);
    EXPECT_NEAR(double(sfxB), double(sfxA), double(sfxA) / 20 + 4);

    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}
