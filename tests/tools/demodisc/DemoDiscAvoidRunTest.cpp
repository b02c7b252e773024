// The whole program runs the avoid-the-stuff player in MG63, booted by its
// own configuration file (-ini=MG63.INI) with the PLY5 player package, in a
// child process on a fresh disc; the camera looks down on the magenta
// figure. The stick turns it: held right, the figure turns (at most a full
// turn a second) until it faces screen right, and its silhouette, wide
// across the screen while it faced up the screen (its arms spread across
// it), stands tall; held up again, it turns back and the silhouette is
// wide again. It never leaves its idle state, and with the stick let go
// it stays as it is.

#include "ChildRun.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xAnim.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zGlobals.h"
#include "zMiniGameAvoidTheStuffPlayer.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_AVOID_CHILD";

constexpr int kPadAt = 4;
constexpr int kRightAt = 120; // stick right
constexpr int kLetGoAt = 200;
constexpr int kUpAt = 260; // stick up
constexpr int kEndAt = 360;
constexpr int kW = 512;
constexpr int kH = 480;

int sUpdates = 0;
int sSceneInits = 0;
bool sInScene = false;

// Drawing starts this many updates before a stretch the parent measures.
constexpr int kShotLead = 8;

// The silhouette is measured while the figure faces up the screen, once it
// faces right, and once it faces up again: only those stretches are drawn,
// each from a few updates before it.
bool DrawnUpdate(int update)
{
    const int from[] = {40, kRightAt + 40, kUpAt + 40};
    const int to[] = {kRightAt - 1, kLetGoAt - 1, kEndAt};
    for (int i = 0; i < 3; i++)
    {
        if (update >= from[i] - kShotLead && update <= to[i])
        {
            return true;
        }
    }
    return false;
}

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        DemoDraw(DrawnUpdate(sUpdates));
        sInScene = globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MG63");
        if (!sInScene)
        {
            return;
        }
        if (sUpdates == 1)
        {
            DemoInputScript s;
            s.At(kRightAt, "pad0 stick=127,0").At(kLetGoAt, "pad0 stick=0,0");
            s.At(kUpAt, "pad0 stick=0,127").At(kEndAt - 20, "pad0 stick=0,0");
            s.Set("avoid run");
        }
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(DemoPlayer());
        }
        return;
    }
    if (!sInScene || std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kPadAt)
    {
        return;
    }
    // The silhouette's extents across and down the screen.
    int x0 = kW, x1 = -1, y0 = kH, y1 = -1;
    unsigned n = 0;
    for (int y = 0; y < kH; y++)
    {
        for (int x = 0; x < kW; x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
            if (r > 100 && b > 100 && g < r - 60)
            {
                n++;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    const zPlayer* p = DemoPlayer();
    const xMat4x3* m = p != nullptr && p->frame != nullptr ? &p->frame->mat : nullptr;
    const xAnimState* st =
        p != nullptr && p->model != nullptr && p->model->Anim != nullptr && p->model->Anim->Single != nullptr
            ? p->model->Anim->Single->State
            : nullptr;
    std::printf("update %d brain %d at %.3f %.3f state %s pixels %u wide %d tall %d\n", sUpdates,
                p != nullptr ? int(p->brain_id) : -1, m != nullptr ? double(m->at.x) : 0.0,
                m != nullptr ? double(m->at.z) : 0.0, st != nullptr && st->Name != nullptr ? st->Name : "-", n,
                x1 >= x0 ? x1 - x0 + 1 : 0, y1 >= y0 ? y1 - y0 + 1 : 0);
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}

struct Frame
{
    int f, brain;
    double ax, az;
    char state[32];
    unsigned n;
    int wide, tall;
};
} // namespace

TEST(DemoDiscAvoidChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "MG63.INI", kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscAvoid, TheSilhouetteTurnsWithTheStick)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is watched through the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscavoid");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscAvoidChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("update ");
    const std::string shown = first != std::string::npos ? out.substr(first, 20000) : out.substr(0, 6000);
    std::vector<Frame> s;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        Frame x{};
        if (std::sscanf(out.c_str() + at, "update %d brain %d at %lf %lf state %31s pixels %u wide %d tall %d", &x.f,
                        &x.brain, &x.ax, &x.az, x.state, &x.n, &x.wide, &x.tall) == 8)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), size_t(kEndAt - kPadAt - 20)) << shown;
    const double kMaxTurn = 2.0 * 3.14159265 / 60.0 * 1.05; // a full turn a second, 60 updates
    const Frame* rightTurned = nullptr;
    for (size_t i = 1; i < s.size(); i++)
    {
        const Frame& x = s[i];
        const Frame& was = s[i - 1];
        EXPECT_EQ(x.brain, int(eBrainType_Player_MG6_AvoidTheStuff)) << "update " << x.f;
        EXPECT_STREQ(x.state, "Idle01") << "update " << x.f;
        const double turn = std::acos(std::min(1.0, x.ax * was.ax + x.az * was.az));
        EXPECT_LE(turn, kMaxTurn) << "update " << x.f;
        if (x.f >= 40 && x.f < kRightAt)
        {
            // Facing up the screen: arms across it.
            EXPECT_GT(x.az, 0.999) << "update " << x.f;
            EXPECT_GT(x.wide, x.tall) << "update " << x.f;
        }
        if (x.f >= kRightAt + 40 && x.f < kLetGoAt)
        {
            EXPECT_GT(std::fabs(x.ax), 0.999) << "update " << x.f;
            EXPECT_GT(x.tall, 2 * x.wide) << "update " << x.f;
            rightTurned = &x;
        }
        if (x.f > kLetGoAt && x.f < kUpAt && rightTurned != nullptr)
        {
            // Let go, it stays as it was.
            EXPECT_DOUBLE_EQ(x.ax, rightTurned->ax) << "update " << x.f;
            EXPECT_DOUBLE_EQ(x.az, rightTurned->az) << "update " << x.f;
        }
        if (x.f >= kUpAt + 40)
        {
            EXPECT_GT(x.az, 0.999) << "update " << x.f;
            EXPECT_GT(x.wide, x.tall) << "update " << x.f;
        }
    }
    ASSERT_NE(rightTurned, nullptr) << shown;
}
