// The whole program's sound: the front end (-ini=FRONTEND.INI) on the demo
// disc with audio.wav writes a WAV file in which each boot movie is heard
// while it plays: energy far above the silence before the first one, at
// the movie's own tone as found by counting zero crossings.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscWav.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_SOUND_RUN_CHILD";

} // namespace

TEST(DemoDiscSoundRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 250;
    s.audioWav = "sound.wav";
    StartProgramHost(s);
    char arg0[] = "game";
    char arg1[] = "-ini=FRONTEND.INI";
    char* argv[] = {arg0, arg1, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
}

TEST(DemoDiscSoundRun, EachBootMovieIsHeardAtItsOwnTone)
{
    char tmpl[] = "/tmp/demosound.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const fs::path disc = tmpl;
    fs::copy(fs::path(demodisc::DataFolder()) / "disc", disc, fs::copy_options::recursive);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscSoundRunChild.FrontEnd");
    ASSERT_NE(std::string::npos, out.find("exit 0")) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const std::vector<s16> left = ReadWavLeft(disc / "sound.wav");
    std::error_code ec;
    fs::remove_all(disc, ec);
    // 250 retraces of sound, less the part before the mixer started.
    ASSERT_GT(left.size(), 32000u * 3);

    // 50 ms windows: their loudness and their tone.
    constexpr size_t kWin = 1600;
    std::vector<double> rms, hz;
    for (size_t at = 0; at + kWin <= left.size(); at += kWin)
    {
        double e = 0;
        int crossings = 0;
        for (size_t i = at; i < at + kWin; i++)
        {
            e += double(left[i]) * left[i];
            crossings += i > at && (left[i - 1] < 0) != (left[i] < 0);
        }
        rms.push_back(std::sqrt(e / kWin));
        hz.push_back(crossings / 2.0 / (double(kWin) / 32000.0));
    }
    // Before the first logo: silence.
    EXPECT_LT(rms[0], 1.0);
    for (const char* movie : {"V1", "V2", "V3", "V5", "Title"})
    {
        SCOPED_TRACE(movie);
        const double tone = demodisc::DemoDiscMovieToneHz(movie);
        int loud = 0;
        for (size_t w = 0; w < rms.size(); w++)
        {
            loud += rms[w] > 2000.0 && std::fabs(hz[w] - tone) <= tone * 0.03;
        }
        // A logo is 16 frames at 30 a second: about ten windows.
        EXPECT_GE(loud, 6);
    }
}
