// The demo's own run: the whole program on the demo disc as the demo plays
// it (its MIBS.INI, its boot) with the demo's input script data/demo.input,
// headless in a child process. The step hook follows the player through
// every scene visit and prints each visit and each action it enters; the
// test checks that the figure walks the first two DE01 visits through the
// chain's trigger and the door to DE02 and back, and that the third, the
// tour, stays in DE01 (its first door stops the level's script) and rides every carry and context object
// of the level: the action launch to its target, the trampoline, the
// chargeboard, the tightrope, the pole swing, the crate (carried and used)
// and the glider; that it never falls to death, that the script ends
// the run itself and that the run prints no INVALID:, WARNING:, ERROR,
// ASSERTION FAILED or "no default conditionals" line. The first visit's walk crosses DE01's one-way trigger
// both ways, and the event log holds its count once per crossing against
// its direction and never for one along it. After the tour the same
// visit punches DE01's generator (the event log holds the punches' hits
// and its light's lighting up), walks up to the alarmer until it raises
// its arms and away until it lowers them (it sleeps once the figure has
// gone on), and in the far room wall-runs, climbs and jumps off the rope
// and climbs the wall, standing on its top; last, a time transition shows
// camera A of the room's camera path volume, and a timer it runs puts the
// figure in DE01's talk trigger, where the script pages the conversation
// on and answers its question yes (the event log holds the talk box's
// start, signal, yes and stop in that order). Meanwhile, at the
// generator, the debug pad opens the tweak menu, which reads the host
// folder's autotweaks.ini: the trigger volumes are drawn from then on.
//
// DEMODISC_SCRIPT_TRACE=N (with the child's variable set) prints the
// figure's place, the camera and what it carries every N updates: the
// timings of the script's lines are read from it; DEMODISC_SCRIPT_INPUT
// names another script file for the child to play (a draft of the script).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "zCamera.h"
#include "VIInternal.h"
#include "xMath.h"
#include "xString.h"
#include "zCarryableObject.h"
#include "zNPCAlarmer.h"
#include "zNPCManager.h"
#include "zCommonPlayerActions.h"
#include "zNiloPlayerActions.h"
#include "zNiloPlayerCarry.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "xSettings.h"
#include "zEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SCRIPT_CHILD";

// Where the action launch puts the figure down (DE01 LAUNCH TARGET).
const xVec3 kLaunchTarget{-4.0f, -40.0f, 0.5f};

int sSceneInits = 0;
int sLastVisit = 0;
u32 sVisitStart = 0; // the retrace at which the current visit started
const zPlayer* sLastPlayer = nullptr;
s32 sLastAction = -2;
int sUpdates = 0;

// DE01 ONE WAY TRIGGER: a slab across the walk at x 0.25 to 0.35, heard
// only when crossed against its direction (+x).
constexpr float kOneWayX = 0.3f;
constexpr float kOneWayZ0 = -3.5f;
constexpr float kOneWayZ1 = -1.5f;
xVec3 sLastPos{};
int sCrossVisit = -1;

bool sOnCamA = false;

// DE01's alarmer: awake or not and its state, printed on each change.
int sAlarmer = -100;

void TraceAlarmer(int visit)
{
    const zNPCBase* npc = gNPCManager ? gNPCManager->GetNPC(eNPCType_Alarmer, 0) : nullptr;
    const zCompLogicAlarmer* logic =
        npc ? static_cast<const zCompLogicAlarmer*>(static_cast<const zICompLogic*>(npc->GetLogicComponent()))
            : nullptr;
    const int active = npc && npc->isActivated() ? 1 : 0;
    const int state = active && logic ? int(logic->GetState()) : -9;
    if (active * 16 + state != sAlarmer)
    {
        sAlarmer = active * 16 + state;
        std::printf("alarmer %d retrace %u active %d state %d\n", visit, unsigned(vi_internal::RetraceCount()), active,
                    state);
    }
}

// Pixels of the frame buffer in the enabled-trigger colour (255, 32, 0),
// counted after the frame's debug drawing.
unsigned TriggerPixels()
{
    unsigned n = 0;
    for (u16 y = 0; y < 480; y += 2)
    {
        for (u16 x = 0; x < 640; x += 2)
        {
            u32 argb = 0;
            GXPeekARGB(x, y, &argb);
            n += (argb & 0xFFFFFF) == 0xFF2000 ? 1 : 0;
        }
    }
    return n;
}

// The run looks at pixels only in the trigger drawing's window: every
// other frame goes undrawn. Drawing starts kDrawLead updates before each
// frame counted, so that whatever the picture takes from the frames before
// it is there, and stops after it.
constexpr u32 kTriggerFrom = 1530;
constexpr u32 kTriggerTo = 1730;
constexpr int kTriggerEvery = 16;
constexpr int kDrawLead = 4;

bool DrawsTriggerFrame(u32 at)
{
    const int toCount = (kTriggerEvery - sUpdates % kTriggerEvery) % kTriggerEvery;
    return sSceneInits == 5 && at + 2 * kDrawLead >= kTriggerFrom && at < kTriggerTo && toCount <= kDrawLead;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        sSceneInits++;
        return;
    }
    // The trigger drawing around the tweak menu's opening (the generator's
    // stretch of the tour's visit), every sixteenth update.
    if (std::strcmp(step, "zCamEndRender") == 0)
    {
        const u32 at = vi_internal::RetraceCount() - sVisitStart;
        if (sSceneInits == 5 && at >= kTriggerFrom && at < kTriggerTo && sUpdates % kTriggerEvery == 0)
        {
            std::printf("trigger pixels retrace %u %u\n", unsigned(vi_internal::RetraceCount()), TriggerPixels());
        }
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    ++sUpdates;
    const u32 id = globals.sceneCur->sceneID;
    const std::string sceneText = DemoSceneText(id);
    const char* scene = sceneText.c_str();
    if (sSceneInits != sLastVisit)
    {
        std::printf("visit %d %s retrace %u\n", sSceneInits, scene, unsigned(vi_internal::RetraceCount()));
        sLastVisit = sSceneInits;
        sVisitStart = vi_internal::RetraceCount();
    }
    DemoDraw(DrawsTriggerFrame(vi_internal::RetraceCount() - sVisitStart));
    zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (player == nullptr || player->frame == nullptr)
    {
        return;
    }
    if (std::strcmp(scene, "DE01") == 0)
    {
        TraceAlarmer(sSceneInits);
    }
    const s32 action = player->actionManager.GetCurrentActionID();
    const xVec3 pos = player->frame->mat.pos;
    // The figure's walks through DE01's one-way trigger (its mid-plane,
    // inside its extent; a door's jump is no walk), with the frame the
    // event log counts.
    if (std::strcmp(scene, "DE01") == 0 && player == sLastPlayer && sCrossVisit == sSceneInits &&
        std::abs(pos.x - sLastPos.x) < 1.0f && (sLastPos.x < kOneWayX) != (pos.x < kOneWayX) && pos.z > kOneWayZ0 &&
        pos.z < kOneWayZ1 && pos.y > -0.5f && pos.y < 2.0f)
    {
        std::printf("one-way crossing %c frame %u\n", pos.x > sLastPos.x ? '+' : '-', unsigned(gFrameCount));
    }
    sLastPos = pos;
    sCrossVisit = sSceneInits;
    if (player != sLastPlayer || action != sLastAction)
    {
        std::printf("enter %d %s retrace %u action %d at %.2f %.2f %.2f\n", sSceneInits, scene,
                    unsigned(vi_internal::RetraceCount()), int(action), double(pos.x), double(pos.y), double(pos.z));
        sLastPlayer = player;
        sLastAction = action;
    }
    // The view on camera A's rail (x 2.5, y 2.5, z -2 to 5.5; DE01 CAM A):
    // the first update of each stretch there.
    if (const xMat4x3* m = zCamGetMatrix())
    {
        const bool onA =
            std::abs(m->pos.x - 2.5f) < 0.3f && std::abs(m->pos.y - 2.5f) < 0.3f && m->pos.z > -2.1f && m->pos.z < 5.6f;
        if (onA && !sOnCamA)
        {
            std::printf("camera A %d retrace %u at %.2f %.2f %.2f\n", sSceneInits,
                        unsigned(vi_internal::RetraceCount()), double(m->pos.x), double(m->pos.y), double(m->pos.z));
        }
        sOnCamA = onA;
    }
    const char* every = std::getenv("DEMODISC_SCRIPT_TRACE");
    if (every != nullptr && sUpdates % std::max(1, std::atoi(every)) == 0)
    {
        RwV3d cam{}, at{};
        if (globalCamera != nullptr)
        {
            const RwMatrix* m = RwFrameGetLTM(RwCameraGetFrame(globalCamera));
            cam = m->pos;
            at = m->at;
        }
        // 2: the crate is carried, 1: the glider.
        int carried = 0;
        for (const char* name : {"DE01 CRATE", "DE01 GLIDER"})
        {
            xBase* b = zSceneFindObject(xStrHash(name));
            const zCarryableObject* c = b != nullptr ? zCarryableObject::From(b) : nullptr;
            carried = carried * 2 + (c != nullptr && c->CarriedBy() != nullptr ? 1 : 0);
        }
        std::printf("at %d retrace %u action %d %.2f %.2f %.2f cam %.2f %.2f %.2f looking %.2f %.2f %.2f carry %d\n",
                    sSceneInits, unsigned(vi_internal::RetraceCount()), int(action), double(pos.x), double(pos.y),
                    double(pos.z), double(cam.x), double(cam.y), double(cam.z), double(at.x), double(at.y),
                    double(at.z), carried);
    }
    std::fflush(stdout);
}

// An action the child printed entering.
struct Entry
{
    int visit = 0;
    std::string scene;
    int action = 0;
    xVec3 pos{};
};

std::vector<Entry> Entries(const std::string& out)
{
    std::vector<Entry> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        Entry e;
        unsigned retrace = 0;
        char scene[8] = {};
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), "enter %d %4s retrace %u action %d at %lf %lf %lf", &e.visit, scene, &retrace,
                        &e.action, &x, &y, &z) == 7)
        {
            e.scene = scene;
            e.pos = xVec3{f32(x), f32(y), f32(z)};
            v.push_back(e);
        }
    }
    return v;
}

// The lines of `out` a clean run never prints: the reports of broken
// data (INVALID:), the warnings, the errors, a failed assertion (the
// glider put down fell on the figure) and an animation state that ended
// with none of its ways out open (the glide's take-off did).
std::string ReportedLines(const std::string& out)
{
    std::string bad;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        for (const char* b : {"INVALID:", "WARNING:", "ERROR", "ASSERTION FAILED", "no default conditionals"})
        {
            if (line.find(b) != std::string::npos)
            {
                bad += line + "\n";
                break;
            }
        }
    }
    return bad;
}

// The scenes of the visits, in order ("DE01 DE02 ...").
std::string Visits(const std::string& out)
{
    std::string s;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int visit = 0;
        char scene[8] = {};
        if (std::sscanf(line.c_str(), "visit %d %4s", &visit, scene) == 2)
        {
            s += (s.empty() ? "" : " ") + std::string(scene);
        }
    }
    return s;
}
} // namespace

TEST(DemoDiscScriptChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::filesystem::path disc = folder;
    std::error_code ec;
    std::filesystem::copy(demodisc::DataFolder() + "/disc", disc,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    ASSERT_FALSE(ec) << ec.message();
    // The host folder's tweak file, as the build lays it beside the disc.
    std::filesystem::copy_file(demodisc::DataFolder() + "/host/autotweaks.ini", disc / "autotweaks.ini",
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // The script's quit ends the run well before this.
    const char* trial = std::getenv("DEMODISC_SCRIPT_INPUT");
    RunProgramIn(disc.string(), 4200, StepHook,
                 trial != nullptr ? std::string(trial) : demodisc::DataFolder() + "/demo.input");
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscScript, TheDemoRunToursTheLevelsObjects)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscscript");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscScriptChild.*");
    std::vector<u32> oneWayHeard;
    // The masher's rate events, in order.
    std::string masher;
#ifdef X_DEBUG
    // The combo's hits on the generator and its light's lighting up.
    bool generatorHit = false, generatorLight = false;
    // The talk box's events, in order.
    std::string talk;
    {
        std::ifstream log(disc / k_ZEVENT_LOG_FILE);
        std::string line;
        while (std::getline(log, line))
        {
            if (line.find("\tDE01 ONE WAY TRIGGER\tIncrement\tDE01 ONE WAY COUNTER") != std::string::npos)
            {
                oneWayHeard.push_back(u32(std::strtoul(line.c_str(), nullptr, 10)));
            }
            generatorHit |= line.find("\tDE01 PLAYER\tHit\tDE01 GENERATOR") != std::string::npos;
            generatorLight |=
                line.find("\tDE01 GENERATOR\tSetColorIntensity\tDE01 GENERATOR LIGHT") != std::string::npos;
            for (const char* e : {"OnStart", "OnSignal1", "OnYes", "OnNo", "OnStop"})
            {
                if (line.find(std::string("\tDE01 TALK BOX\tTalkBox_") + e + "\tDE01 TALK BOX") != std::string::npos)
                {
                    talk += talk.empty() ? e : std::string(" ") + e;
                }
            }
            for (const char* rate : {"NoRate", "LowRate", "MedRate", "HighRate"})
            {
                if (line.find(std::string("\tDE01 MASHER\t") + rate + "Threshold\tDE01 MASHER") != std::string::npos)
                {
                    masher += masher.empty() ? rate : std::string(" ") + rate;
                }
            }
        }
    }
#endif
    std::filesystem::remove_all(disc);
    const std::vector<Entry> entries = Entries(out);
    const size_t first = out.find("visit ");
    const std::string trace = first != std::string::npos ? out.substr(first, 16000) : out.substr(0, 4000);
    // The script ends the run itself.
    EXPECT_NE(out.find("exit 0"), std::string::npos) << trace;
    // The run is quiet: no missing texture, no light switched on twice, no
    // warning, no error, no assertion.
    EXPECT_EQ(ReportedLines(out), "");
    // The doors take the figure on to DE02 and back twice; the tour stays
    // in DE01 to the end.
    EXPECT_EQ(Visits(out), "DE01 DE02 DE01 DE02 DE01") << trace;
#ifdef X_DEBUG
    // The mashing at the end: 2.5 presses a second reach the low rate, 5
    // the medium one (the high one wants 6), and the decay after the last
    // press ends at no rate.
    const size_t mash = masher.rfind("NoRate LowRate");
    ASSERT_NE(mash, std::string::npos) << masher;
    EXPECT_EQ(masher.substr(mash), "NoRate LowRate MedRate NoRate") << masher;
    // The combo reaches the generator, and its hit link lights its light
    // (sets its colour: the light is on from the start, so no hit switches
    // it on a second time).
    EXPECT_TRUE(generatorHit);
    EXPECT_TRUE(generatorLight);
    // The talk at the end: A pages on to the question, A answers yes.
    EXPECT_EQ(talk, "OnStart OnSignal1 OnYes OnStop");
#endif
    // The alarmer wakes as the figure comes within its distance, alarms
    // (the raised arms) when it is near, lowers its arms as the figure
    // walks away and sleeps once the figure has gone on to the far room.
    {
        std::string states;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            int visit = 0, active = 0, state = 0;
            unsigned retrace = 0;
            if (std::sscanf(line.c_str(), "alarmer %d retrace %u active %d state %d", &visit, &retrace, &active,
                            &state) == 4)
            {
                states += (states.empty() ? "" : " ") + std::to_string(active ? state : -9);
            }
        }
        EXPECT_NE(states.find("0 1 2 3 -9"), std::string::npos) << states;
    }

    std::set<int> entered;
    for (const Entry& e : entries)
    {
        if (e.scene == "DE01")
        {
            entered.insert(e.action);
        }
    }
    struct Ride
    {
        u32 action;
        const char* what;
    };
    const Ride rides[] = {
        {ePlayerAction_ActionLaunch, "the action launch"},
        {ePlayerAction_Trampoline, "the trampoline"},
        {ePlayerAction_BoardLaunch, "a board's throw (the timed press, the chargeboard)"},
        {ePlayerAction_Chargeboard, "the chargeboard"},
        {ePlayerAction_Tightrope, "the tightrope"},
        {ePlayerAction_PoleSwing, "the pole swing"},
        {ePlayerAction_Carry, "carrying"},
        {ePlayerAction_UseGeneric, "the crate's generic use"},
        {ePlayerAction_UseGlide, "the glider's glide"},
        {ePlayerAction_WallRun, "the wall run"},
        {ePlayerAction_RopeClimb, "the climbable rope"},
        {ePlayerAction_RopeJump, "the jump off the rope"},
        {ePlayerAction_WallClimb, "the wall climb"},
        {ePlayerAction_WallClimbJump, "the jump off the wall's top"},
    };
    for (const Ride& r : rides)
    {
        EXPECT_EQ(entered.count(int(r.action)), 1u) << r.what << " (" << r.action << ")\n" << trace;
    }
    // No ride drops the figure out of the level.
    EXPECT_EQ(entered.count(int(ePlayerAction_FallToDeath)), 0u) << trace;

    // The launch flew: where it ends the figure stands at its target.
    bool landed = false;
    for (size_t i = 1; i < entries.size() && !landed; i++)
    {
        if (entries[i - 1].action == s32(ePlayerAction_ActionLaunch) && entries[i].action != entries[i - 1].action)
        {
            landed = true;
            const xVec3& p = entries[i].pos;
            EXPECT_NEAR(p.x, kLaunchTarget.x, 0.2f) << trace;
            EXPECT_NEAR(p.y, kLaunchTarget.y, 0.05f) << trace;
            EXPECT_NEAR(p.z, kLaunchTarget.z, 0.2f) << trace;
        }
    }
    EXPECT_TRUE(landed) << trace;

    // The wall run over the gap holds the figure level with the floor, and
    // the jump off the climbing wall's top (x -34.5 to -33.5, 4 high) lands
    // it up there.
    bool levelRun = false, onTop = false;
    for (size_t i = 1; i < entries.size(); i++)
    {
        const xVec3& p = entries[i].pos;
        levelRun |=
            entries[i].action == s32(ePlayerAction_WallRun) && p.x > -46.0f && p.x < -44.0f && std::abs(p.y) < 0.1f;
        onTop |=
            entries[i - 1].action == s32(ePlayerAction_WallClimbJump) && p.y > 3.5f && p.x > -34.9f && p.x < -33.1f;
    }
    EXPECT_TRUE(levelRun) << trace;
    EXPECT_TRUE(onTop) << trace;
    // The time transition at the camera path volume shows its camera A
    // (the view on camera A's rail).
    EXPECT_NE(out.find("camera A 5 "), std::string::npos) << trace;

#ifdef X_DEBUG
    // Opening the tweak menu reads the host folder's autotweaks.ini, which
    // switches "Triggers|Draw all" on: no pixel of the enabled-trigger
    // colour before, the generator area's doors drawn after.
    {
        std::vector<unsigned> pixels;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            unsigned retrace = 0, n = 0;
            if (std::sscanf(line.c_str(), "trigger pixels retrace %u %u", &retrace, &n) == 2)
            {
                pixels.push_back(n);
            }
        }
        ASSERT_GE(pixels.size(), 6u) << trace;
        EXPECT_EQ(pixels.front(), 0u);
        EXPECT_GT(pixels.back(), 50u);
    }
#endif

    // The walk crosses the one-way trigger both ways; the trigger counts
    // the crossings against its direction only, each in its own frame.
    std::vector<u32> along, against;
    {
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
        {
            char dir = 0;
            unsigned frame = 0;
            if (std::sscanf(line.c_str(), "one-way crossing %c frame %u", &dir, &frame) == 2)
            {
                (dir == '+' ? along : against).push_back(frame);
            }
        }
    }
    const auto heardAt = [&](u32 frame) {
        return std::any_of(oneWayHeard.begin(), oneWayHeard.end(),
                           [&](u32 f) { return f + 1 >= frame && f <= frame + 1; });
    };
    EXPECT_FALSE(along.empty()) << trace;
    EXPECT_FALSE(against.empty()) << trace;
    EXPECT_EQ(oneWayHeard.size(), against.size()) << trace;
    for (u32 f : against)
    {
        EXPECT_TRUE(heardAt(f)) << "crossed against the trigger's direction at frame " << f;
    }
    for (u32 f : along)
    {
        EXPECT_FALSE(heardAt(f)) << "crossed along the trigger's direction at frame " << f;
    }
}
