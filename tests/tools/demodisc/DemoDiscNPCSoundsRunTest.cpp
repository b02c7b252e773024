// The NPCs of the demo disc are heard: each case boots a scene with an NPC
// by its own configuration file in a child process, its mix written to a
// WAV and the music off; from the scene's start an input script walks the
// figure towards the NPC with the stick, steering as the camera turns
// (round HF01's thief to the crate it guards, which the figure picks up
// with X, or round NG01's gate into reach of the guard), and lets it stand
// there, a few units from the NPC's place. Each NPC's sound is a
// tone of its own pitch (the bug swarm's loop round its flock, the idle
// chef's and old thief's mutters, which their idle animation plays now
// and then, the thief's alert as it notices the crate taken, the guard's
// strike as it attacks), so the mix of the ten seconds from the end of
// the walk holds ten times more at that pitch than at pitches beside it,
// where only the scene's ambience sounds.

#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_NPC_SOUNDS_CHILD";

struct NpcSound
{
    const char* name;
    const char* ini;
    double hz;         // the NPC's pitch
    const char* walk;  // the walk towards the NPC: legs "X,Y UPDATES", the stick held so long, each
    const char* press; // a button pressed after the walk (or null)
    double x, z;       // the NPC's place (a swarm's home)
};

const NpcSound kCases[] = {
    {"BugSwarm", "SW01.INI", 620, "-90,40 70", nullptr, 9, -8},
    {"Chef", "NB01.INI", 740, "0,90 60", nullptr, 0, 3},
    {"OldThief", "NC01.INI", 1050, "0,90 60", nullptr, 1.2, 3},
    // Left of the thief on its beat (the camera turns behind the walk, so
    // the stick steers back) to the crate it guards, which the figure picks
    // up (X): the thief notices it.
    {"Thief", "HF01.INI", 830, "-127,60 12 0,90 70 60,60 10", "btn=X", 0, 2},
    // Round the gate, whose waiters would stop a walk through it: screen
    // left along the near side of the hall, on to its right side, then
    // forward and left into reach of the guard on its beat.
    {"Guard", "NG01.INI", 560, "-127,60 30 0,127 80 -127,60 30 60,127 40", nullptr, 13, 9},
};

// The legs of a walk, each the stick and its updates.
std::vector<std::pair<std::string, int>> Legs(const char* walk)
{
    std::vector<std::pair<std::string, int>> legs;
    std::istringstream in(walk);
    std::string stick;
    int updates = 0;
    while (in >> stick >> updates)
    {
        legs.emplace_back(stick, updates);
    }
    return legs;
}

int WalkUpdates(const NpcSound& c)
{
    int n = 0;
    for (const auto& leg : Legs(c.walk))
    {
        n += leg.second;
    }
    return n;
}

// Scene updates (a retrace each) of the run's first scene.
constexpr int kPadAt = 20;
constexpr int kWalkAt = 60;
constexpr int kListenFor = 600; // ten seconds near the NPC

int sCase = 0;
int sUpdates = 0;
int sSceneInits = 0;

void StepHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    const NpcSound& c = kCases[sCase];
    const int walkUpdates = WalkUpdates(c);
    const int listenAt = kWalkAt + walkUpdates + 10;
    if (sUpdates == 1)
    {
        DemoInputScript s;
        int at = kWalkAt;
        for (const auto& [stick, updates] : Legs(c.walk))
        {
            s.At(at, ("pad0 stick=" + stick).c_str());
            at += updates;
        }
        s.At(at, "pad0 stick=0,0");
        if (c.press != nullptr)
        {
            const std::string press = std::string("pad0 ") + c.press;
            s.At(kWalkAt + walkUpdates + 10, press.c_str()).At(kWalkAt + walkUpdates + 14, "pad0 btn=");
        }
        s.At(listenAt + kListenFor + 10, "quit");
        s.Set("npc sounds");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == listenAt)
    {
        if (const zPlayer* p = DemoPlayer(); p != nullptr && p->model != nullptr)
        {
            const xVec3& at = p->model->Mat->pos;
            std::printf("figure at %.1f %.1f %.1f\n", at.x, at.y, at.z);
        }
        DemoMarkMix("near");
    }
    if (sUpdates == listenAt + kListenFor)
    {
        DemoMarkMix("end");
    }
}
} // namespace

TEST(DemoDiscNPCSoundsChild, Run)
{
    DEMO_SOUND_CHILD_CASE(c, kChildEnv);
    sCase = std::atoi(c.name.c_str());
    ASSERT_LT(size_t(sCase), std::size(kCases));
    ProgramDiscPlayIni(c.folder, kCases[sCase].ini, 3000, StepHook, nullptr, "game.wav", "NoMusic=1\n");
    FAIL() << "the outer loop returned";
}

class DemoDiscNPCSounds : public ::testing::TestWithParam<int>
{
};

TEST_P(DemoDiscNPCSounds, TheNPCsPitchStandsOutOfTheMixNearIt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const NpcSound& c = kCases[GetParam()];
    const DemoSoundRun run =
        RunDemoSoundChild(kChildEnv, "demonpcsounds", std::to_string(GetParam()), "DemoDiscNPCSoundsChild.Run");
    ASSERT_FALSE(run.disc.empty());
    const std::string& out = run.out;
    const std::string& shown = run.shown;
    const long long near = DemoMixOf(out, "near"), end = DemoMixOf(out, "end");
    ASSERT_GE(near, 0) << shown;
    ASSERT_GT(end, near) << shown;
    const std::vector<s16>& left = run.left;
    ASSERT_GE(left.size(), size_t(end)) << shown;

    double fx = 0, fy = 0, fz = 0;
    const size_t f = out.find("figure at ");
    ASSERT_NE(f, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + f, "figure at %lf %lf %lf", &fx, &fy, &fz), 3) << shown;
    EXPECT_LT(std::hypot(fx - c.x, fz - c.z), 6.0) << c.name << ": the figure stands at " << fx << " " << fz;
    const double own = DemoWavPowerAt(left, size_t(near), size_t(end), c.hz);
    for (double beside : {c.hz * 0.8, c.hz * 1.25})
    {
        const double other = DemoWavPowerAt(left, size_t(near), size_t(end), beside);
        std::printf("%s: %.0f Hz %.3g, %.0f Hz %.3g\n", c.name, c.hz, own, beside, other);
        EXPECT_GT(own, 10.0 * other) << c.name << " at " << c.hz << " Hz against " << beside << " Hz";
    }
    EXPECT_EQ(DemoWavClipped(left), 0u) << "samples at full scale";
    DemoSoundRunDone(run);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscNPCSounds, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kCases[info.param].name);
                         });
