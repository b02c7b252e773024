// The figure's footsteps are heard over the room's air on every floor of
// the demo disc: each configuration file that boots a scene the main
// character plays runs in a child process, its mix written to a WAV and the
// music off. An input script lets the figure stand for three seconds, walks
// it round in a small circle for five (the stick turning, so that it stays
// in its room), lets it stand again and last makes it jump. The room's air
// is the median window of the run (steps are a small part of it: the
// scene's ambience and its own steady sounds); each time a foot is set
// down on the floor the mix rises 8 dB above that air within 150 ms, a
// step is quieter than the jump, and nothing clips.

#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "zCommonPlayer.h"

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

// Scene updates (a retrace each) of the run's first scene, but for the pad
// counted from when the scene gives the figure to the player (sHeld).
constexpr int kPadAt = 20;
constexpr int kStandAt = 60;
constexpr int kWalkAt = 240;
constexpr int kStopAt = kWalkAt + 300;
constexpr int kEndAt = kStopAt + 180;
constexpr int kJumpAt = kEndAt + 20;
constexpr size_t kWin = 1600; // 50 ms at 32 kHz
constexpr size_t kHop = 400;

int sUpdates = 0;
int sSceneInits = 0;
int sHeld = 0;
xVec3 sFeet[2]{};

int At(int update)
{
    return update + sHeld;
}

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
        s.At(At(kWalkAt), "pad0 stick=rot:90,3").At(At(kStopAt), "pad0 stick=0,0");
        s.At(At(kJumpAt), "pad0 btn=A").At(At(kJumpAt), "pad0 btn=", 4);
        s.At(At(kJumpAt + 60), "quit");
        s.Set("footsteps");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    // The feet set down: where the figure's step sounds start.
    if (const zCommonPlayer* player = DemoPlayer() != nullptr ? DemoPlayer()->AsCommonPlayer() : nullptr)
    {
        for (int foot = 0; foot < 2; foot++)
        {
            const xVec3 at = player->stepfx.footsteps[foot].last_emit_position;
            const bool moved = at.x != sFeet[foot].x || at.y != sFeet[foot].y || at.z != sFeet[foot].z;
            sFeet[foot] = at;
            if (moved && sUpdates > At(kWalkAt) && sUpdates <= At(kStopAt + 30) &&
                const_cast<zCommonPlayer*>(player)->IsFloorColliding())
            {
                DemoMarkMix("step");
            }
        }
    }
    const std::pair<int, const char*> marks[] = {
        {kStandAt, "stand"}, {kWalkAt, "walk"}, {kStopAt, "stop"}, {kEndAt, "end"}, {kJumpAt, "jump"}};
    for (const auto& [at, what] : marks)
    {
        if (sUpdates == At(at))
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

} // namespace

TEST(DemoDiscFootstepsChild, Run)
{
    DEMO_SOUND_CHILD_CASE(c, kChildEnv);
    sHeld = ProgramDiscFigureHeldFor(c.name);
    ProgramDiscPlayIni(c.folder, c.name.c_str(), 3000, StepHook, nullptr, "game.wav", "NoMusic=1\n");
    FAIL() << "the outer loop returned";
}

class DemoDiscFootsteps : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscFootsteps, StepsAreHeardOverTheRoomsAir)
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

    // The room's air: the median window from the first stand to the jump.
    std::vector<double> all = Windows(left, size_t(stand), size_t(jump));
    ASSERT_GE(all.size(), 400u);
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    const double air = all[all.size() / 2];
    EXPECT_GT(air, 30.0) << "the scene's ambience";
    // Heard over the air: 8 dB above it.
    const double level = 2.5 * air + 150.0;
    // Each step: the loudest window from just before the foot is set down
    // to 150 ms after.
    std::vector<double> steps;
    for (size_t from = out.find("step at mix "); from != std::string::npos; from = out.find("step at mix ", from + 1))
    {
        const size_t mix = size_t(std::atoll(out.c_str() + from + 12));
        const std::vector<double> w = Windows(left, mix > kWin ? mix - kWin : 0, mix + 3 * kWin);
        ASSERT_FALSE(w.empty()) << "a step at mix " << mix << " past the end of the mix";
        steps.push_back(*std::max_element(w.begin(), w.end()));
    }
    const std::vector<double> jumping = Windows(left, size_t(jump), size_t(jump) + 16000);
    const double jumped = *std::max_element(jumping.begin(), jumping.end());
    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s: air %.0f, level %.0f, %zu steps from %.0f to %.0f, jump %.0f\n", GetParam().c_str(), air, level,
                steps.size(), sorted.empty() ? 0.0 : sorted.front(), sorted.empty() ? 0.0 : sorted.back(), jumped);
    ASSERT_GE(steps.size(), 4u) << "the steps of five seconds' walk" << shown;
    for (size_t i = 0; i < steps.size(); i++)
    {
        EXPECT_GT(steps[i], level) << "step " << i << " over the air of " << air;
    }
    EXPECT_LT(sorted[sorted.size() / 2], jumped) << "a step against the jump";
    EXPECT_EQ(DemoWavClipped(left), 0u) << "samples at full scale";
    DemoSoundRunDone(run);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscFootsteps, ::testing::ValuesIn(ProgramDiscPlayerSceneInis()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });
