// The figure's footsteps are heard on the demo disc's common floors: each
// case boots a scene by its own configuration file in a child process, its
// mix written to a WAV and the music off. An input script lets the figure
// stand for three seconds, walks it round for five (forward, to the side,
// back), lets it stand again and last makes it jump. While it walks the mix
// rises in short steps well above the ambience, one for each foot set
// down; while it stands nothing rises so, and no step is as loud as the
// jump.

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
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_FOOTSTEPS_CHILD";

// Scene updates (a retrace each) of the run's first scene.
constexpr int kPadAt = 20;
constexpr int kStandAt = 60;
constexpr int kWalkAt = 240;
constexpr int kLeg = 100; // each of the walk's three legs
constexpr int kStopAt = kWalkAt + 3 * kLeg;
constexpr int kEndAt = kStopAt + 180;
constexpr int kJumpAt = kEndAt + 20;
constexpr size_t kWin = 1600; // 50 ms at 32 kHz
constexpr size_t kHop = 400;

int sUpdates = 0;
int sSceneInits = 0;

void StepHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kWalkAt, "pad0 stick=0,90").At(kWalkAt + kLeg, "pad0 stick=90,0");
        s.At(kWalkAt + 2 * kLeg, "pad0 stick=0,-90").At(kStopAt, "pad0 stick=0,0");
        s.At(kJumpAt, "pad0 btn=A").At(kJumpAt, "pad0 btn=", 4);
        s.At(kJumpAt + 60, "quit");
        s.Set("footsteps");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    const std::pair<int, const char*> marks[] = {
        {kStandAt, "stand"}, {kWalkAt, "walk"}, {kStopAt, "stop"}, {kEndAt, "end"}, {kJumpAt, "jump"}};
    for (const auto& [at, what] : marks)
    {
        if (sUpdates == at)
        {
            DemoMarkMix(what);
        }
    }
}

// The windows of [from, to), a hop apart.
std::vector<double> Windows(const std::vector<s16>& s, size_t from, size_t to)
{
    std::vector<double> out;
    for (size_t at = from; at + kWin <= to && at + kWin <= s.size(); at += kHop)
    {
        out.push_back(DemoWavRms(s, at, kWin));
    }
    return out;
}

// The runs of windows above `level`: one a step.
int Rises(const std::vector<double>& w, double level)
{
    int rises = 0;
    bool above = false;
    for (double v : w)
    {
        rises += v > level && !above;
        above = v > level;
    }
    return rises;
}
} // namespace

TEST(DemoDiscFootstepsChild, Run)
{
    DEMO_SOUND_CHILD_CASE(c, kChildEnv);
    ProgramDiscPlayIni(c.folder, c.name.c_str(), 3000, StepHook, nullptr, "game.wav", "NoMusic=1\n");
    FAIL() << "the outer loop returned";
}

class DemoDiscFootsteps : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DemoDiscFootsteps, WalkingRaisesTheMixInStepsAndStandingDoesNot)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const DemoSoundRun run = RunDemoSoundChild(kChildEnv, "demofootsteps", GetParam(), "DemoDiscFootstepsChild.Run");
    ASSERT_FALSE(run.disc.empty());
    const std::string& out = run.out;
    const std::string& shown = run.shown;
    const long long stand = DemoMixOf(out, "stand"), walk = DemoMixOf(out, "walk"), stop = DemoMixOf(out, "stop"),
                    end = DemoMixOf(out, "end"), jump = DemoMixOf(out, "jump");
    ASSERT_GE(stand, 0) << shown;
    ASSERT_GT(walk, stand) << shown;
    ASSERT_GT(stop, walk) << shown;
    ASSERT_GT(end, stop) << shown;
    ASSERT_GT(jump, end) << shown;
    const std::vector<s16>& left = run.left;
    ASSERT_GE(left.size(), size_t(jump) + 16000) << shown;

    // The ambience: the median window of the first stand.
    std::vector<double> first = Windows(left, size_t(stand), size_t(walk));
    ASSERT_GE(first.size(), 100u);
    std::vector<double> sorted = first;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double ambience = sorted[sorted.size() / 2];
    const double level = 1.8 * ambience + 150.0;
    // The second stand starts half a second after the stop, once the last
    // step has sounded.
    const std::vector<double> walking = Windows(left, size_t(walk), size_t(stop) + 16000);
    const std::vector<double> second = Windows(left, size_t(stop) + 16000, size_t(end));
    const std::vector<double> jumping = Windows(left, size_t(jump), size_t(jump) + 16000);
    const int steps = Rises(walking, level);
    const double loudestStep = *std::max_element(walking.begin(), walking.end());
    const double loudestJump = *std::max_element(jumping.begin(), jumping.end());
    std::printf("%s: ambience %.0f, level %.0f, steps %d, loudest step %.0f, jump %.0f, standing %.0f / %.0f\n",
                GetParam(), ambience, level, steps, loudestStep, loudestJump,
                *std::max_element(first.begin(), first.end()), *std::max_element(second.begin(), second.end()));
    EXPECT_GE(steps, 6) << "the steps of five seconds' walk";
    EXPECT_LT(loudestStep, loudestJump) << "a step against the jump";
    EXPECT_EQ(Rises(first, level), 0) << "standing before the walk";
    EXPECT_EQ(Rises(second, level), 0) << "standing after it";
    EXPECT_EQ(DemoWavClipped(left), 0u) << "samples at full scale";
    DemoSoundRunDone(run);
}

INSTANTIATE_TEST_SUITE_P(Floors, DemoDiscFootsteps, ::testing::Values("GS01.INI", "SN01.INI", "PG01.INI", "FI01.INI"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });
