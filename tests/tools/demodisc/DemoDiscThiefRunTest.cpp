// The whole program plays DE01's thief (a green figure on its own floor
// north-west of the level, with its red crate, three patrol points and two
// hide circles) to a still view from the floor's south edge. The player
// is placed facing the crate and picks it up (X); the thief notices,
// chases the crate in his hands, tags him with its knockback attack and
// takes the crate, and runs off with it over its head: the crate's pixels
// travel with the thief's, away from the player's. The player is then put
// in the thief's way and punches (B): the thief drops the crate, which
// stays where it fell while the thief's pixels leave it; stunned a few
// seconds, the thief comes back to the crate and picks it up again. The
// level's green distance fog stays off in this run.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xMath.h"
#include "xEvent.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zCarryableObject.h"
#include "zCommonPlayer.h"
#include "zCompStateMachine.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCManager.h"
#include "zNPCThief.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_THIEF_CHILD";

// Scene updates (a retrace each).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 28;
constexpr int kPickAt = 80;
// The punches: B every 24 updates from here, the player put in the
// thief's way just before each while it runs with the crate.
constexpr int kPunchFrom = 600;
constexpr int kPunchEvery = 24;
constexpr int kPunches = 12;
constexpr int kEnd = 1800;

// Over the thief's floor from its south edge, looking north.
const xVec3 kViewFrom{-40.0f, 8.0f, 50.0f};

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sLastState = -9;
int sRunSince = -1;  // the update it first ran with the crate
int sDropSince = -1; // the update it first dropped it
int sBackShot = -1;

zNPCBase* Thief()
{
    return gNPCManager ? gNPCManager->GetNPC(eNPCType_Thief, 0) : nullptr;
}

int ThiefState(zNPCBase* npc)
{
    const auto* logic =
        npc ? static_cast<const zCompStateMachine*>(static_cast<const zICompLogic*>(npc->GetLogicComponent()))
            : nullptr;
    return logic ? logic->GetCurrentStateEnum() : -9;
}

void Shot(const char* what, zNPCBase* npc, zCarryableObject* crate, zPlayer* player)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    const xVec3 t = ent ? ent->GetPosition() : xVec3{};
    const xVec3 c = crate && crate->model && crate->model->Mat ? crate->model->Mat->pos : xVec3{};
    const xVec3 p = player && player->frame ? player->frame->mat.pos : xVec3{};
    std::printf("shot %d %s update %d state %d thief %.2f %.2f crate %.2f %.2f %.2f player %.2f %.2f\n", sShots++, what,
                sUpdates, ThiefState(npc), double(t.x), double(t.z), double(c.x), double(c.y), double(c.z), double(p.x),
                double(p.z));
    gScreenDump = XSCREENDUMP_NATIVE;
}

// Updates drawn before a shot; nothing else is drawn.
constexpr int kDrawLead = 8;

// True for the kDrawLead updates before `since` + `after` (nothing while
// `since` is unknown, below 0).
bool DrawDue(int since, int after)
{
    return since >= 0 && sUpdates >= since + after - kDrawLead && sUpdates < since + after;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    // No green fog over the floor, far from the room.
    if (xBase* fog = zSceneFindObject(xStrHash("DE01 FOG")))
    {
        zEntEvent(fog, eEventOff);
    }
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    if (sUpdates == 1)
    {
        DemoInputScript script;
        script.At(kPickAt, "pad0 btn=X").At(kPickAt + 4, "pad0 btn=");
        for (int i = 0; i < kPunches; i++)
        {
            const int u = kPunchFrom + i * kPunchEvery;
            script.At(u, "pad0 btn=B").At(u, "pad0 btn=", 2);
        }
        script.Set("thief run");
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
    if (sUpdates == kPlaceAt)
    {
        // Facing the crate, an arm's length south of it.
        player->LoadCheckPointB(xVec3{-40.0f, 0.0f, 82.7f}, 0.0f);
    }
    zNPCBase* npc = Thief();
    const int state = ThiefState(npc);
    xBase* b = zSceneFindObject(xStrHash("DE01 THIEF CRATE"));
    zCarryableObject* crate = b ? zCarryableObject::From(b) : nullptr;
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (state != sLastState)
    {
        std::printf("state %d %d\n", sUpdates, state);
        sLastState = state;
        if (state == eThiefState_RunAway && sRunSince < 0)
        {
            sRunSince = sUpdates;
        }
        if (state == eThiefState_Drop && sDropSince < 0)
        {
            sDropSince = sUpdates;
        }
        if (sDropSince >= 0 && state == eThiefState_PickUp && sBackShot < 0)
        {
            sBackShot = sUpdates;
            Shot("back", npc, crate, player);
        }
    }
    if (sRunSince >= 0 && sUpdates == sRunSince + 12)
    {
        Shot("run-a", npc, crate, player);
    }
    if (sRunSince >= 0 && sUpdates == sRunSince + 44)
    {
        Shot("run-b", npc, crate, player);
    }
    if (sDropSince >= 0 && sUpdates == sDropSince + 36)
    {
        Shot("drop-a", npc, crate, player);
    }
    if (sDropSince >= 0 && sUpdates == sDropSince + 56)
    {
        Shot("drop-b", npc, crate, player);
    }
    // In the running thief's way, facing it, just before each punch.
    const int since = sUpdates - kPunchFrom;
    if (ent && state == eThiefState_RunAway && since >= -1 && since % kPunchEvery == kPunchEvery - 1 &&
        since < kPunches * kPunchEvery)
    {
        const xVec3 at = ent->GetPosition();
        const xVec3 h = ent->GetHeading();
        player->LoadCheckPointB(xVec3{at.x + 2.0f * h.x, 0.0f, at.z + 2.0f * h.z}, xatan2(-h.x, -h.z));
    }
    // Out of the way once it has dropped the crate.
    if (sDropSince >= 0 && sUpdates == sDropSince + 1)
    {
        player->LoadCheckPointB(xVec3{-30.0f, 0.0f, 70.0f}, 0.0f);
    }
    if (sUpdates % 20 == 0)
    {
        const zCommonPlayer* cp = player->AsCommonPlayer();
        const xVec3 t = ent ? ent->GetPosition() : xVec3{};
        const xVec3 c = crate && crate->model && crate->model->Mat ? crate->model->Mat->pos : xVec3{};
        const xVec3 p = player->frame ? player->frame->mat.pos : xVec3{};
        std::printf("update %d state %d thief %.2f %.2f crate %.2f %.2f %.2f player %.2f %.2f carries %d\n", sUpdates,
                    state, double(t.x), double(t.z), double(c.x), double(c.y), double(c.z), double(p.x), double(p.z),
                    cp && crate && cp->carry.grabbed == crate ? 1 : 0);
    }
    // Drawn only for the shots: a few updates before each of the runner's
    // and the dropped crate's, and for the thief's way back to the crate
    // (it chases it again once it is over its confusion).
    const bool backDue = sDropSince >= 0 && sBackShot < 0 && state == eThiefState_Chase;
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE || backDue || DrawDue(sRunSince, 12) || DrawDue(sRunSince, 44) ||
             DrawDue(sDropSince, 28) || DrawDue(sDropSince, 56));
    std::fflush(stdout);
}
} // namespace

TEST(DemoDiscThiefChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kEnd + 200, StepHook, error);
    FAIL() << error;
}

namespace
{
// The thief's green, allowing for light.
bool ThiefPixel(const DemoCapture& c, u32 x, u32 y)
{
    const unsigned p = c.Pixel(x, y);
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return g > 80 && g > r + 50 && g > b + 30;
}

// The crate's red.
bool CratePixel(const DemoCapture& c, u32 x, u32 y)
{
    const unsigned p = c.Pixel(x, y);
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 120 && g < 60 && b < 70 && r > g + 80;
}

struct Centroid
{
    double x = 0.0, y = 0.0;
    u32 count = 0;
};

template <class F>
Centroid CentroidOf(const DemoCapture& c, F&& is)
{
    Centroid m;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            if (!DemoHudCorner(c, x, y) && is(c, x, y))
            {
                m.x += x;
                m.y += y;
                m.count++;
            }
        }
    }
    if (m.count != 0)
    {
        m.x /= m.count;
        m.y /= m.count;
    }
    return m;
}

double Apart(const Centroid& a, const Centroid& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

TEST(DemoDiscThief, TheThiefTakesTheCrateRunsWithItDropsItWhenPunchedAndComesBack)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscthief");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscThiefChild.*");
    const size_t first = out.find("state ");
    const std::string where = first != std::string::npos ? out.substr(first, 12000) : out.substr(0, 6000);
    // The shots by name, in the order taken.
    std::vector<std::string> names;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int index = 0;
        char name[16] = {};
        if (std::sscanf(line.c_str(), "shot %d %15s", &index, name) == 2)
        {
            names.push_back(name);
            std::printf("%s\n", line.c_str());
        }
    }
    // The thief's states in turn: patrol, alert, chase, tag, pick-up, run
    // away, drop, confused, and the chase and pick-up again.
    std::string states;
    {
        std::istringstream st(out);
        while (std::getline(st, line))
        {
            int update = 0, state = 0;
            if (std::sscanf(line.c_str(), "state %d %d", &update, &state) == 2)
            {
                states += (states.empty() ? "" : " ") + std::to_string(state);
            }
        }
    }
    EXPECT_EQ(states.substr(0, 19), "0 1 2 3 4 5 6 7 2 4") << where;
    const std::vector<std::string> want = {"run-a", "run-b", "drop-a", "drop-b", "back"};
    ASSERT_EQ(names, want) << where;
    DemoCapture c[5];
    Centroid thief[5], crate[5], figure[5];
    for (int i = 0; i < 5; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << where;
        thief[i] = CentroidOf(c[i], ThiefPixel);
        crate[i] = CentroidOf(c[i], CratePixel);
        figure[i] = CentroidOf(c[i], DemoFigurePixel);
        std::printf("capture %d %s: thief %u px at %.1f %.1f, crate %u px at %.1f %.1f, figure %u px at %.1f %.1f\n", i,
                    names[size_t(i)].c_str(), thief[i].count, thief[i].x, thief[i].y, crate[i].count, crate[i].x,
                    crate[i].y, figure[i].count, figure[i].x, figure[i].y);
        EXPECT_GT(thief[i].count, 40u) << i;
        EXPECT_GT(crate[i].count, 10u) << i;
    }
    // Running: the crate over the thief's head moves with it, away from
    // the player.
    const double thiefMove = Apart(thief[1], thief[0]);
    EXPECT_GT(thiefMove, 10.0);
    EXPECT_LT(std::abs((crate[1].x - crate[0].x) - (thief[1].x - thief[0].x)), 0.25 * thiefMove + 3.0);
    EXPECT_LT(std::abs((crate[1].y - crate[0].y) - (thief[1].y - thief[0].y)), 0.25 * thiefMove + 3.0);
    EXPECT_LT(crate[0].y, thief[0].y); // over its head
    if (figure[0].count > 20 && figure[1].count > 20)
    {
        EXPECT_GT(Apart(crate[1], figure[1]), Apart(crate[0], figure[0]));
    }
    // Dropped: the crate stays, the thief leaves it.
    EXPECT_LT(Apart(crate[3], crate[2]), 4.0);
    EXPECT_GT(Apart(thief[3], crate[3]), Apart(thief[2], crate[2]) + 5.0);
    // Back at the crate a few seconds later.
    EXPECT_LT(Apart(thief[4], crate[4]), Apart(thief[3], crate[3]));
    EXPECT_LT(Apart(crate[4], crate[3]), 4.0);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
