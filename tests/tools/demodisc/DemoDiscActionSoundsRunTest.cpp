// The player's actions are heard in every player scene of the demo disc:
// each configuration file that boots a scene played by the main character
// runs in a child process with its mix written to a WAV and the music off,
// and an input script jumps (A) seven seconds into the scene (later where
// the scene holds the figure at first) and, later, punches (B). The scene's ambience sounds before, quieter than the
// actions; the loudest
// 100 ms window of the half second after each press stands well above
// the ambience (the median window before the jump), and nothing in the
// mix clips. One test per file, so that CTest runs them side by side.

#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
const char* const kChildEnv = "DEMODISC_ACTION_SOUNDS_CHILD";

// Scene updates (a retrace each) of the run's first scene: the jump, the
// punch 100 later and the end 50 after that.
constexpr int kPadAt = 20;
constexpr int kJumpAt = 420;
constexpr size_t kWin = 3200; // 100 ms at 32 kHz

// The jump, later where the scene holds the figure at first.
int JumpAt(const std::string& ini)
{
    return kJumpAt + ProgramDiscFigureHeldFor(ini);
}

int sUpdates = 0;
int sSceneInits = 0;
int sJumpAt = kJumpAt;

void StepHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (sUpdates == 1)
    {
        DemoMarkMix("scene");
        DemoInputScript s;
        s.At(sJumpAt, "pad0 btn=A").At(sJumpAt, "pad0 btn=", 4);
        s.At(sJumpAt + 100, "pad0 btn=B").At(sJumpAt + 100, "pad0 btn=", 2);
        s.At(sJumpAt + 150, "quit");
        s.Set("action sounds");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == sJumpAt)
    {
        DemoMarkMix("jump");
    }
    if (sUpdates == sJumpAt + 100)
    {
        DemoMarkMix("punch");
    }
}

} // namespace

TEST(DemoDiscActionSoundsChild, Run)
{
    DEMO_SOUND_CHILD_CASE(c, kChildEnv);
    sJumpAt = JumpAt(c.name);
    // The music would cover what the run listens for.
    ProgramDiscPlayIni(c.folder, c.name.c_str(), 3000, StepHook, nullptr, "game.wav", "NoMusic=1\n");
    FAIL() << "the outer loop returned";
}

class DemoDiscActionSounds : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscActionSounds, AJumpAndAPunchAreHeardAboveTheAmbience)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const DemoSoundRun run =
        RunDemoSoundChild(kChildEnv, "demoactionsounds", GetParam(), "DemoDiscActionSoundsChild.Run");
    ASSERT_FALSE(run.disc.empty());
    const std::string& shown = run.shown;
    const long long scene = DemoMixOf(run.out, "scene"), jump = DemoMixOf(run.out, "jump"),
                    punch = DemoMixOf(run.out, "punch");
    ASSERT_GE(scene, 0) << shown;
    ASSERT_GT(jump, scene + 64000) << shown;
    ASSERT_GT(punch, jump) << shown;
    const std::vector<s16>& left = run.left;
    ASSERT_GT(left.size(), size_t(punch) + 16000) << shown;

    // The ambience: the median window of the two seconds before the jump
    // (a landing or an idle sound there is not the median). A scene may
    // hold its sounds back while it opens (CV01's talk box, PJ01's
    // cutscene).
    std::vector<double> before;
    for (size_t at = size_t(jump) - 64000; at + kWin <= size_t(jump); at += kWin)
    {
        before.push_back(DemoWavRms(left, at, kWin));
    }
    ASSERT_GE(before.size(), 10u);
    std::nth_element(before.begin(), before.begin() + before.size() / 2, before.end());
    const double ambience = before[before.size() / 2];
    EXPECT_GT(ambience, 30.0) << "the scene's ambience, from mix " << scene << " to the jump at mix " << jump;
    for (const auto& [what, at] : {std::pair{"jump", jump}, std::pair{"punch", punch}})
    {
        const double loudest = DemoWavLoudest(left, size_t(at), size_t(at) + 16000);
        EXPECT_GT(loudest, 2.0 * ambience + 300.0) << "the " << what << " over the ambience of " << ambience;
    }
    EXPECT_EQ(DemoWavClipped(left), 0u) << "samples at full scale";
    DemoSoundRunDone(run);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscActionSounds, ::testing::ValuesIn(ProgramDiscPlayerSceneInis()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param.substr(0, info.param.find('.'));
                             return n;
                         });
