// The game's own sounds in a whole-program run: DE01 (with the player
// package PLYR, its level logic held) with audio.wav; the figure is put
// into the hit trigger, whose hit plays the player's hit sound group from
// the resident sound-info table. In the WAV the windows after the hit
// carry the hit tone well above the silence before; with PlaySoundGroups
// naming only another group the run stays silent. Both runs are without
// the level's music and ambience.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscWav.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "VIInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_GAME_SOUND_CHILD";
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 30;
int sUpdates = 0;
int sSceneInits = 0;

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // the runs listen, they look at no pixels
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        // Inside DE01 HIT TRIGGER.
        player->LoadCheckPointB(xVec3{-5.0f, 0.3f, -6.0f}, 0.0f);
        std::printf("placed at retrace %u\n", unsigned(vi_internal::RetraceCount()));
        std::fflush(stdout);
    }
}

struct Windows
{
    std::vector<double> rms, hz;
};

Windows Measure(const std::vector<s16>& left)
{
    constexpr size_t kWin = 1600; // 50 ms
    Windows w;
    for (size_t at = 0; at + kWin <= left.size(); at += kWin)
    {
        double e = 0;
        int crossings = 0;
        for (size_t i = at; i < at + kWin; i++)
        {
            e += double(left[i]) * left[i];
            crossings += i > at && (left[i - 1] < 0) != (left[i] < 0);
        }
        w.rms.push_back(std::sqrt(e / kWin));
        w.hz.push_back(crossings / 2.0 / (double(kWin) / 32000.0));
    }
    return w;
}

// One run in a fresh disc folder; the WAV's left channel.
std::vector<s16> RunLevel(const char* extraIni, std::string& out)
{
    char tmpl[] = "/tmp/demogamesound.XXXXXX";
    if (!mkdtemp(tmpl))
    {
        return {};
    }
    const fs::path disc = tmpl;
    std::string error;
    if (!demodisc::WriteDemoDisc(disc.string(), error))
    {
        out = error;
        return {};
    }
    // DE01's music and ambience would sound from the start: the run is
    // without them.
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\n"
                                     << kProgramDiscQuiet << kDemoDiscPlayerIni << extraIni;
    out = RunTestChild(kEnv, disc.string(), "DemoDiscGameSoundChild.Run");
    std::vector<s16> left = ReadWavLeft(disc / "game.wav");
    std::error_code ec;
    fs::remove_all(disc, ec);
    return left;
}
} // namespace

TEST(DemoDiscGameSoundChild, Run)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 200;
    s.audioWav = "game.wav";
    StartProgramHost(s);
    RunProgramEntry(StepHook);
}

TEST(DemoDiscGameSound, TheHitTriggersHitIsHeardAndAFilterSilencesIt)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "the play filters are the development build's";
#endif
    std::string out;
    const std::vector<s16> heard = RunLevel("", out);
    ASSERT_NE(std::string::npos, out.find("placed at retrace"))
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_GT(heard.size(), 32000u);
    const Windows w = Measure(heard);
    EXPECT_LT(w.rms[0], 1.0) << "silence before the hit";
    int loud = 0;
    size_t first = w.rms.size();
    for (size_t i = 0; i < w.rms.size(); i++)
    {
        if (w.rms[i] > 1000.0 && std::fabs(w.hz[i] - 660.0) < 660.0 * 0.05)
        {
            loud++;
            first = std::min(first, i);
        }
    }
    // The hit tone lasts 0.3 s: about six windows.
    EXPECT_GE(loud, 4);
    ASSERT_LT(first, w.rms.size());
    for (size_t i = 0; i + 2 < first; i++)
    {
        EXPECT_LT(w.rms[i], 1.0) << "window " << i;
    }

    const std::vector<s16> filtered = RunLevel("PlaySoundGroups=DE01 BOULDER IMPACT\n", out);
    ASSERT_EQ(heard.size(), filtered.size());
    const Windows f = Measure(filtered);
    for (size_t i = 0; i < f.rms.size(); i++)
    {
        EXPECT_LT(f.rms[i], 1.0) << "window " << i;
    }
}
