// The sound groups the game looks up by name are heard where a player sets
// them off: each case boots a scene by its own configuration file in a
// child process, its mix written to a WAV with the music and the air's
// ambience off (the wind is noise that starts as the scene's load ends:
// its share at a pitch in a window would move with any package's size),
// and plays the pad lines that make the thing happen (the vehicle driven
// into the hall's far wall, the super laser's beam on its timer, the
// combo's uppercut slamming the floor, a run onto the breakaway platform,
// the grape stomper mashed to its result, the mission select's steps, its
// refusal and its warp). Each group's sound has a pitch of its own: in the
// window the thing happens in, the mix holds ten times more at that pitch
// than at the pitches beside it and than in as long a window of the scene
// before it, and nothing in the mix clips.
//
// The cave's echo is heard the same way: PQ01's dispatcher switches the
// echo on as the scene begins, and a jump there leaves a tail that a jump
// in a dry room does not; the case plays its script in both scenes, and
// once the jump's own sound is over the cave's mix stays well above the
// dry room's until the landing. The figure then walks out by the cave's door, and the scene
// it comes to is dry again.

#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xSndMgr.h"
#include "zCommonPlayerActions.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SCENE_SOUNDS_CHILD";

struct SceneSound
{
    const char* name;
    const char* ini;
    double hz;           // the group's pitch
    const char* script;  // pad lines, each "RETRACE LINE", from the scene's first update
    int quietAt;         // a window of the scene before the thing, from this retrace
    int listenAt;        // the window the group sounds in, from this retrace
    int listenFor;       // both this long
    bool menu = false;   // a menu scene: the script's Start takes the pad
    bool placed = false; // the figure is put at (px, 0.5, pz) facing +z first
    double px = 0, pz = 0;
    bool finishingMoves = false; // the combo's finishing punches forced (their tweak)
    // With a dry scene (an echo case): the script plays there too; the quiet
    // window holds the sound itself and the heard window its tail.
    const char* dry = nullptr;
    int quitAt = 0; // the run's end, when later than the heard window's
};

// The script "mash": A pressed and let go every 8 retraces through the
// stomper's game.
const char kMash[] = "mash";
const char kPunches[] = "80 pad0 btn=B\n82 pad0 btn=\n98 pad0 btn=B\n100 pad0 btn=\n116 pad0 btn=B\n118 pad0 btn=";
const char kStart[] = "250 pad0 btn=START\n252 pad0 btn=\n";

const SceneSound kCases[] = {
    // Forward from the start, the vehicle hits the hall's far wall head on.
    {.name = "VehicleCollide",
     .ini = "VH01.INI",
     .hz = 160,
     .script = "60 pad0 stick=0,127\n260 pad0 stick=0,0",
     .quietAt = 30,
     .listenAt = 110,
     .listenFor = 80},
    // The laser's timer fires it; its beam hums while it targets.
    {.name = "SuperLaserBeam",
     .ini = "SL01.INI",
     .hz = 700,
     .script = "",
     .quietAt = 180,
     .listenAt = 262,
     .listenFor = 60},
    // Three punches: the third, the uppercut, slams the floor (a finishing
    // move, which nothing in the room earns: the tweak forces it). The
    // window opens as the third punch's own sound ends.
    {.name = "GroundSlam",
     .ini = "SL02.INI",
     .hz = 120,
     .script = kPunches,
     .quietAt = 50,
     .listenAt = 124,
     .listenFor = 50,
     .finishingMoves = true},
    // Put south of DE01's breakaway, the figure runs onto it: it gives way.
    {.name = "BreakawayCollapse",
     .ini = "MIBS.INI",
     .hz = 240,
     .script = "50 pad0 stick=0,127\n90 pad0 stick=0,0",
     .quietAt = 50,
     .listenAt = 90,
     .listenFor = 40,
     .placed = true,
     .px = 46,
     .pz = -43},
    // A mashed through the stomper's four seconds; the result screen
    // squishes as it counts the score up, and sounds the win at its end.
    {.name = "StomperSquish",
     .ini = "MG62.INI",
     .hz = 390,
     .script = kMash,
     .quietAt = 780,
     .listenAt = 1150,
     .listenFor = 100},
    {.name = "StomperSuccess",
     .ini = "MG62.INI",
     .hz = 840,
     .script = kMash,
     .quietAt = 1580,
     .listenAt = 1680,
     .listenFor = 60},
    // Start takes the pad; Right steps to stage 1; Left at the first stage
    // is refused; A on stage 1 warps (the question first).
    {.name = "MissionStep",
     .ini = "MISSION.INI",
     .hz = 1200,
     .script = "290 pad0 btn=RIGHT\n292 pad0 btn=",
     .quietAt = 260,
     .listenAt = 290,
     .listenFor = 30,
     .menu = true},
    {.name = "MissionDeny",
     .ini = "MISSION.INI",
     .hz = 200,
     .script = "290 pad0 btn=LEFT\n292 pad0 btn=",
     .quietAt = 260,
     .listenAt = 290,
     .listenFor = 30,
     .menu = true},
    // A jump in the cave; its tail from the end of the jump's own sound to
    // just before the landing. Then the figure steers left and a little
    // forward, round to the door on the cave's right wall, and walks out.
    {.name = "CaveJumpEcho",
     .ini = "PQ01.INI",
     .hz = 0,
     .script = "60 pad0 btn=A\n64 pad0 btn=\n110 pad0 stick=-127,50\n300 pad0 stick=0,0",
     .quietAt = 60,
     .listenAt = 73,
     .listenFor = 18,
     .dry = "KT01.INI",
     .quitAt = 640},
    {.name = "MissionConfirm",
     .ini = "MISSION.INI",
     .hz = 950,
     .script = "290 pad0 btn=RIGHT\n292 pad0 btn=\n330 pad0 btn=A\n332 pad0 btn=",
     .quietAt = 300,
     .listenAt = 330,
     .listenFor = 30,
     .menu = true},
};

// Scene updates (a retrace each) of the run's first scene.
constexpr int kPadAt = 20;

int sCase = 0;
int sUpdates = 0;
int sSceneInits = 0;
u32 sFirstRetrace = 0;
int sMarked = 0;
int sEffectShownFor = 0;

void SetScript(const SceneSound& c)
{
    DemoInputScript s;
    if (c.script == kMash)
    {
        for (int at = 40; at < 800; at += 8)
        {
            s.At(at, "pad0 btn=A").At(at + 4, "pad0 btn=");
        }
    }
    else
    {
        std::istringstream in(std::string(c.menu ? kStart : "") + c.script);
        std::string line;
        while (std::getline(in, line))
        {
            const size_t space = line.find(' ');
            s.At(std::atoi(line.substr(0, space).c_str()), line.substr(space + 1).c_str());
        }
    }
    s.At(std::max(c.quitAt, c.listenAt + c.listenFor + 10), "quit");
    s.Set("scene sounds");
}

// The loudest 100 ms window that lies wholly in [from, to).
double LoudestWithin(const std::vector<s16>& s, size_t from, size_t to)
{
    return to < from + kDemoWavBlock ? 0.0 : DemoWavLoudest(s, from, to + 1 - kDemoWavBlock);
}

void StepHook(const char* step)
{
    DemoDrawNothingAtFirst();
    const bool first = DemoFirstSceneUpdate(step, sSceneInits, sUpdates);
    // The echo switch as each scene plays its first update.
    if (std::strcmp(step, "zSceneUpdate") == 0 && sEffectShownFor != sSceneInits && globals.sceneCur != nullptr)
    {
        sEffectShownFor = sSceneInits;
        const u32 id = globals.sceneCur->sceneID;
        std::printf("scene %d %c%c%c%c: effect %d\n", sSceneInits, char(id >> 24), char(id >> 16), char(id >> 8),
                    char(id), int(xSndMgrGetEffect()));
    }
    if (!first)
    {
        return;
    }
    const SceneSound& c = kCases[sCase];
    if (sUpdates == 1)
    {
        sFirstRetrace = vi_internal::RetraceCount();
        SetScript(c);
        zPlayerPunchForceFinishingMoves = c.finishingMoves;
    }
    if (sUpdates == kPadAt && !c.menu)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == kPadAt + 8 && c.placed && DemoPlayer() != nullptr)
    {
        DemoPlayer()->LoadCheckPointB(xVec3{f32(c.px), 0.5f, f32(c.pz)}, 0.0f);
    }
    if (sUpdates % (c.dry != nullptr ? 10 : 30) == 0)
    {
        std::printf("update %d retrace %u at mix %llu", sUpdates, vi_internal::RetraceCount(),
                    (unsigned long long)ax_internal::FramesMixed());
        if (const zPlayer* p = DemoPlayer(); p != nullptr && p->model != nullptr && !c.menu)
        {
            const xVec3& at = p->model->Mat->pos;
            std::printf(", figure at %.1f %.1f %.1f", at.x, at.y, at.z);
        }
        std::printf("\n");
    }
    // The script's lines and the windows are timed in retraces from the
    // first update (a menu scene updates less often while it opens).
    const int t = int(vi_internal::RetraceCount() - sFirstRetrace);
    const int marks[] = {c.quietAt, c.quietAt + c.listenFor, c.listenAt, c.listenAt + c.listenFor};
    const char* const names[] = {"quiet from", "quiet to", "heard from", "heard to"};
    while (sMarked < 4 && t >= marks[sMarked])
    {
        DemoMarkMix(names[sMarked++]);
    }
}
} // namespace

TEST(DemoDiscSceneSoundsChild, Run)
{
    DEMO_SOUND_CHILD_CASE(c, kChildEnv);
    sCase = std::atoi(c.name.c_str());
    ASSERT_LT(size_t(sCase), std::size(kCases));
    // "Ndry": case N's script in its dry scene.
    const bool dry = c.name.find("dry") != std::string::npos;
    ASSERT_TRUE(!dry || kCases[sCase].dry != nullptr);
    ProgramDiscPlayIni(c.folder, dry ? kCases[sCase].dry : kCases[sCase].ini, 4000, StepHook, nullptr, "game.wav",
                       kProgramDiscQuiet);
    FAIL() << "the outer loop returned";
}

class DemoDiscSceneSounds : public ::testing::TestWithParam<int>
{
};

// The four marks of a run: the quiet window's ends, the heard window's.
struct Windows
{
    long long quiet, quietEnd, listen, end;
};

void ReadWindows(const DemoSoundRun& run, Windows& w)
{
    w = {DemoMixOf(run.out, "quiet from"), DemoMixOf(run.out, "quiet to"), DemoMixOf(run.out, "heard from"),
         DemoMixOf(run.out, "heard to")};
    ASSERT_GE(w.quiet, 0) << run.shown;
    ASSERT_GT(w.quietEnd, w.quiet) << run.shown;
    ASSERT_GE(w.listen, w.quietEnd) << run.shown;
    ASSERT_GT(w.end, w.listen) << run.shown;
    ASSERT_GE(run.left.size(), size_t(w.end)) << run.shown;
}

// The RMS of each 100 ms block from `from` to `to`, for the messages.
std::string Blocks(const std::vector<s16>& s, size_t from, size_t to)
{
    std::string out;
    for (size_t at = from; at + kDemoWavBlock <= to; at += kDemoWavBlock)
    {
        out += " " + std::to_string(int(DemoWavRms(s, at, kDemoWavBlock)));
    }
    return out;
}

// An echo case: the sound in the cave and in the dry scene, as loud in
// both; its tail in the cave well above the dry scene's. The cave's echo
// is on from its first update, and off in the scene its door leads to.
void ExpectEcho(const SceneSound& c, int index)
{
    const DemoSoundRun cave =
        RunDemoSoundChild(kChildEnv, "demoscenesounds", std::to_string(index), "DemoDiscSceneSoundsChild.Run");
    const DemoSoundRun dry =
        RunDemoSoundChild(kChildEnv, "demoscenesounds", std::to_string(index) + "dry", "DemoDiscSceneSoundsChild.Run");
    ASSERT_FALSE(cave.disc.empty());
    ASSERT_FALSE(dry.disc.empty());
    Windows wc, wd;
    ASSERT_NO_FATAL_FAILURE(ReadWindows(cave, wc));
    ASSERT_NO_FATAL_FAILURE(ReadWindows(dry, wd));
    const double soundCave = LoudestWithin(cave.left, size_t(wc.quiet), size_t(wc.quietEnd));
    const double soundDry = LoudestWithin(dry.left, size_t(wd.quiet), size_t(wd.quietEnd));
    const double tailCave = DemoWavRms(cave.left, size_t(wc.listen), size_t(wc.end - wc.listen));
    const double tailDry = DemoWavRms(dry.left, size_t(wd.listen), size_t(wd.end - wd.listen));
    std::printf("%s: sound %.0f (dry %.0f), tail %.0f (dry %.0f)\ncave:%s\ndry: %s\n", c.name, soundCave, soundDry,
                tailCave, tailDry, Blocks(cave.left, size_t(wc.quiet), size_t(wc.end)).c_str(),
                Blocks(dry.left, size_t(wd.quiet), size_t(wd.end)).c_str());
    EXPECT_GT(soundDry, 1000.0) << "the sound in the dry scene\n" << dry.shown;
    EXPECT_GT(soundCave, 0.8 * soundDry) << "the sound in the cave";
    EXPECT_LT(soundCave, 1.5 * soundDry) << "the sound in the cave";
    EXPECT_GT(tailCave, 4.0 * tailDry + 0.01 * soundDry) << "the cave's tail against the dry scene's";
    EXPECT_NE(cave.out.find("scene 1 " + std::string(c.ini, 4) + ": effect 1"), std::string::npos) << cave.shown;
    EXPECT_NE(cave.out.find("scene 2 DE01: effect 0"), std::string::npos) << "the scene after the cave\n" << cave.shown;
    EXPECT_NE(dry.out.find(": effect 0"), std::string::npos) << dry.shown;
    EXPECT_EQ(dry.out.find(": effect 1"), std::string::npos) << dry.shown;
    EXPECT_EQ(DemoWavClipped(cave.left), 0u) << "samples at full scale in the cave";
    EXPECT_EQ(DemoWavClipped(dry.left), 0u) << "samples at full scale in the dry scene";
    DemoSoundRunDone(cave);
    DemoSoundRunDone(dry);
}

TEST_P(DemoDiscSceneSounds, TheGroupsPitchStandsOutOfTheMixAsItHappens)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const SceneSound& c = kCases[GetParam()];
    if (c.dry != nullptr)
    {
        ExpectEcho(c, GetParam());
        return;
    }
    const DemoSoundRun run =
        RunDemoSoundChild(kChildEnv, "demoscenesounds", std::to_string(GetParam()), "DemoDiscSceneSoundsChild.Run");
    ASSERT_FALSE(run.disc.empty());
    Windows w;
    ASSERT_NO_FATAL_FAILURE(ReadWindows(run, w));
    const std::vector<s16>& left = run.left;
    const long long quiet = w.quiet, quietEnd = w.quietEnd, listen = w.listen, end = w.end;

    const double own = DemoWavPowerAt(left, size_t(listen), size_t(end), c.hz);
    const double earlier = DemoWavPowerAt(left, size_t(quiet), size_t(quietEnd), c.hz);
    std::printf("%s: %.0f Hz %.3g, quiet %.3g, loudest %.0f (quiet %.0f)\n", c.name, c.hz, own, earlier,
                LoudestWithin(left, size_t(listen), size_t(end)), LoudestWithin(left, size_t(quiet), size_t(quietEnd)));
    EXPECT_GT(own, 10.0 * earlier) << c.name << " at " << c.hz << " Hz against the quiet window";
    for (double beside : {c.hz * 0.8, c.hz * 1.25})
    {
        const double other = DemoWavPowerAt(left, size_t(listen), size_t(end), beside);
        std::printf("%s: %.0f Hz %.3g\n", c.name, beside, other);
        EXPECT_GT(own, 10.0 * other) << c.name << " at " << c.hz << " Hz against " << beside << " Hz";
    }
    EXPECT_EQ(DemoWavClipped(left), 0u) << "samples at full scale";
    DemoSoundRunDone(run);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscSceneSounds, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kCases[info.param].name);
                         });
