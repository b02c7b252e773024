// DE04's ball rolls with sound: DE04 booted by its own configuration file
// (the ball-riding player of PLYB) in a child process, its mix written to
// a WAV with the music off. The rider is handed its pad and left to roll
// down the track (and back: the ball rebounds from the hall's ends); the
// child prints the ball's speed at every update. For the two seconds from
// when the ball is first up to speed the mix holds the roll's low tone
// (70 Hz), which follows the ball, far above the pitches beside it, and
// nothing clips.

#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "zMibBallPlayerDrive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_BALL_ROLL_CHILD";
constexpr int kPadAt = 20;
constexpr int kQuitAt = 240;
constexpr double kRollHz = 70.0;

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
        s.At(kQuitAt, "quit");
        s.Set("ball roll");
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    const auto* d = static_cast<const zMibBallPlayerDrive*>(player->actionManager.GetAction(0));
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    std::printf("ball %d z %.2f speed %.2f at mix %llu\n", sUpdates, double(pos.z),
                double(d != nullptr ? d->currSpeed : 0.0f), (unsigned long long)ax_internal::FramesMixed());
}

struct Sample
{
    int update = 0;
    double z = 0.0, speed = 0.0;
    size_t mix = 0;
};

std::vector<Sample> Trace(const std::string& out)
{
    std::vector<Sample> t;
    for (size_t at = out.find("ball "); at != std::string::npos; at = out.find("ball ", at + 1))
    {
        Sample s;
        unsigned long long mix = 0;
        if (std::sscanf(out.c_str() + at, "ball %d z %lf speed %lf at mix %llu", &s.update, &s.z, &s.speed, &mix) == 4)
        {
            s.mix = size_t(mix);
            t.push_back(s);
        }
    }
    return t;
}
} // namespace

TEST(DemoDiscBallRollChild, Run)
{
    DEMO_SOUND_CHILD_CASE(c, kChildEnv);
    ProgramDiscPlayIni(c.folder, c.name.c_str(), 3000, StepHook, nullptr, "game.wav", "NoMusic=1\n");
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscBallRoll, TheBallIsHeardAsItRolls)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const DemoSoundRun run = RunDemoSoundChild(kChildEnv, "demoballroll", "DE04.INI", "DemoDiscBallRollChild.Run");
    ASSERT_FALSE(run.disc.empty());
    const std::vector<Sample> trace = Trace(run.out);
    ASSERT_GT(trace.size(), 100u) << run.shown;
    size_t rollFrom = 0;
    for (const Sample& s : trace)
    {
        if (s.update > kPadAt && s.speed > 5.0)
        {
            rollFrom = s.mix;
            break;
        }
    }
    ASSERT_GT(rollFrom, 0u) << "the ball never rolled\n" << run.shown;
    const std::vector<s16>& left = run.left;
    ASSERT_GE(left.size(), rollFrom + 64000) << run.shown;
    const double rolling = DemoWavPowerAt(left, rollFrom, rollFrom + 64000, kRollHz);
    std::printf("roll from mix %zu: %.3g at %.0f Hz\n", rollFrom, rolling, kRollHz);
    for (double beside : {kRollHz * 0.7, kRollHz * 1.4})
    {
        const double other = DemoWavPowerAt(left, rollFrom, rollFrom + 64000, beside);
        std::printf("%.0f Hz: %.3g\n", beside, other);
        EXPECT_GT(rolling, 10.0 * other) << "the roll against " << beside << " Hz";
    }
    EXPECT_EQ(DemoWavClipped(left), 0u) << "samples at full scale";
    DemoSoundRunDone(run);
}
