// The whole program boots NG01 (-ini=NG01.INI) in a child process on a
// fresh disc: a corridor whose box trigger and NPC gate two waiters close
// towards its upper z as they walk up and down it. A still view looks across the corridor from its side.
// The player walks towards the corridor's open mouth at its lower end and
// on: the gate holds him at the mouth's face, so his figure never enters
// the closed part up to the front of the furthest NPC. Once the gate is
// disabled by an event he walks in past that face.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xEvent.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCGate.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_NPCGATE_CHILD";

constexpr int kPadAt = 20;
constexpr int kWalkAt = 40;
constexpr int kHeldShot = 260; // held at the mouth
constexpr int kOpenAt = 280;   // the gate is disabled
constexpr int kOpenShot = 304; // walked in
constexpr int kEnd = 312;
// The mouth's face (the trigger's box from z 0 to 12) and the front of the
// waiters walking inside it.
constexpr f32 kMouthZ = 0.0f;

// Beside the corridor, looking across it towards -x.
const xVec3 kViewFrom{9.0f, 2.0f, 1.0f};
constexpr f32 kViewYaw = -1.5707963f;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the captured frames are drawn, each from a few updates before it.
bool DrawnUpdate(int update)
{
    for (int at : {kHeldShot, kOpenShot})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return false;
}

void GateHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NG01"))
    {
        return;
    }
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.At(kWalkAt, "pad0 stick=-70,0");
        s.At(kEnd, "pad0 stick=0,0");
        s.Set("gate run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == kOpenAt)
    {
        if (xBase* gate = zSceneFindObject(xStrHash("NG01 GATE")))
        {
            zEntEvent(gate, eEventDisable);
            std::printf("gate disabled\n");
        }
    }
    if (sUpdates % 20 == 0 && sUpdates <= kHeldShot)
    {
        xBase* b = zSceneFindObject(xStrHash("NG01 WAITER A"));
        const zNPCBase* w = b && b->baseType == eBaseTypeNPC ? static_cast<const zNPCBase*>(b) : nullptr;
        if (w && w->GetEntityComponent() && w->GetEntityComponent()->GetFrame())
        {
            std::printf("waiter at %.3f\n", w->GetEntityComponent()->GetPosition().z);
        }
    }
    zPlayer* p = DemoPlayer();
    if (p && p->frame && sUpdates % 10 == 0)
    {
        const xVec3& at = p->frame->mat.pos;
        std::printf("player at update %d: %.3f %.3f %.3f\n", sUpdates, at.x, at.y, at.z);
    }
    if (sUpdates == kHeldShot || sUpdates == kOpenShot)
    {
        // Where the mouth's face and a point one unit inside it show.
        const xVec3 face{-1.0f, 1.0f, kMouthZ};
        const xVec3 inside{-1.0f, 1.0f, kMouthZ + 1.0f};
        std::printf("columns: face %.4f inside %.4f\n", DemoScreenCoord(face, true), DemoScreenCoord(inside, true));
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

bool Orange(int r, int g, int b)
{
    return r > 150 && g > 60 && g < 170 && b < 60;
}
bool Keeper(int r, int g, int b)
{
    return r < 60 && g > 100 && b > 120;
}

// The columns holding pixels of one colour: the least and greatest.
template <class F>
std::pair<int, int> Columns(const DemoCapture& c, F is, u32& count)
{
    int lo = int(c.width), hi = -1;
    count = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                count++;
                lo = std::min(lo, int(x));
                hi = std::max(hi, int(x));
            }
        }
    }
    return {lo, hi};
}

double Scan(const std::string& out, const char* key, size_t from = 0)
{
    const size_t at = out.find(key, from);
    return at == std::string::npos ? -2.0 : std::atof(out.c_str() + at + std::strlen(key));
}
} // namespace

TEST(DemoDiscNPCGateChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NG01.INI", kEnd + 200, GateHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscNPCGate, TheGateHoldsThePlayerAtTheCorridorsMouthUntilItIsDisabled)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is driven from the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscnpcgate");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscNPCGateChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    ASSERT_NE(out.find("gate disabled"), std::string::npos) << shown;

    // The figure's positions: it reaches the mouth and stays at its face
    // while the gate is on, then walks in.
    f32 heldMax = -100.0f;
    f32 openMax = -100.0f;
    for (size_t at = out.find("player at update "); at != std::string::npos; at = out.find("player at update ", at + 1))
    {
        int update = 0;
        float x = 0, y = 0, z = 0;
        if (std::sscanf(out.c_str() + at, "player at update %d: %f %f %f", &update, &x, &y, &z) != 4)
        {
            continue;
        }
        (update <= kOpenAt ? heldMax : openMax) = std::max(update <= kOpenAt ? heldMax : openMax, z);
    }
    std::printf("furthest z held %.3f, open %.3f\n", heldMax, openMax);
    EXPECT_GT(heldMax, kMouthZ - 0.5f) << shown; // it got to the mouth
    EXPECT_LE(heldMax, kMouthZ + 0.01f) << shown;
    EXPECT_GT(openMax, kMouthZ + 3.0f) << shown;
    // The waiters walk meanwhile.
    double lo = 1e9, hi = -1e9;
    for (size_t w = out.find("waiter at "); w != std::string::npos; w = out.find("waiter at ", w + 1))
    {
        const double z = Scan(out, "waiter at ", w);
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    std::printf("waiter between z %.2f and %.2f\n", lo, hi);
    EXPECT_GT(hi - lo, 2.0);

    DemoCapture shot[2];
    for (size_t i = 0; i < 2; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    const double face = Scan(out, "columns: face ") * shot[0].width;
    const double inside = Scan(out, "inside ") * shot[0].width;
    u32 orange = 0, keeper = 0;
    const auto held = Columns(shot[0], Orange, orange);
    Columns(shot[0], Keeper, keeper);
    std::printf("face column %.1f, inside %.1f; figure %u pixels in columns %d..%d; keepers %u\n", face, inside, orange,
                held.first, held.second, keeper);
    EXPECT_GT(orange, 100u);
    EXPECT_GT(keeper, 100u);
    // The closed part lies on the side of the face towards `inside` (a unit
    // in). The figure's middle stays at the face, so that only the front
    // half of its body reaches past it; once the gate is off it is inside.
    ASSERT_GT(std::abs(inside - face), 5.0);
    const double dir = inside > face ? 1.0 : -1.0;
    const double heldMid = 0.5 * (held.first + held.second);
    EXPECT_LT(dir * (heldMid - face), 3.0);
    EXPECT_LT(dir * (held.second - held.first), 1.2 * std::abs(inside - face)); // one figure, not smeared in
    u32 orange2 = 0;
    const auto open = Columns(shot[1], Orange, orange2);
    std::printf("open: figure %u pixels in columns %d..%d\n", orange2, open.first, open.second);
    EXPECT_GT(orange2, 100u);
    EXPECT_GT(dir * (0.5 * (open.first + open.second) - inside), 0.0);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}
