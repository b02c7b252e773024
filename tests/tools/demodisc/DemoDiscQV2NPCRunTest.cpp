// The whole program shows DE01's behaviour NPCs, a chef and an old thief
// (the alarmer's figure tinted red and green), standing on their floor
// south of the level, to a still view from the floor's south edge. The
// chef loops its idle animation, so its outline changes between pictures.
// The player walks to the marker crate between them: its trigger disables
// the old thief, whose green is gone at once, and starts a timer that
// resets it 5 s later, when it stands in its place again.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_QV2NPC_CHILD";

// Scene updates (a retrace each) from which the player is held at a
// place.
struct Stage
{
    int from;
    xVec3 player;
};
const Stage kStages[] = {
    {40, {-10.0f, 0.0f, -90.0f}}, // out of the view
    {114, {-3.0f, 0.0f, -76.0f}}, // on the way (the trigger sees no jump of 20 units or more)
    {120, {0.0f, 0.0f, -71.0f}},  // at the crate: the thief is disabled, the timer runs
    {180, {-3.0f, 0.0f, -76.0f}}, {186, {-10.0f, 0.0f, -90.0f}}, // back out of the view
};
// Two idle pictures, one after the disable, one after the reset.
const int kShots[] = {80, 96, 240, 600};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));
constexpr int kEnd = 610;

const xVec3 kViewFrom{0.0f, 1.6f, -91.0f};
constexpr f32 kViewYaw = 0.0f;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView(&kViewFrom, kViewYaw);
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < sizeof(kStages) / sizeof(kStages[0]); i++)
    {
        const bool last = i + 1 == sizeof(kStages) / sizeof(kStages[0]);
        if (sUpdates >= kStages[i].from && (last || sUpdates < kStages[i + 1].from))
        {
            player->LoadCheckPointB(kStages[i].player, 0.0f);
        }
    }
    for (int shot : kShots)
    {
        if (sUpdates != shot)
        {
            continue;
        }
        zNPCMgr* m = zNPCMgrSelf();
        for (s32 t = zNPC::NPC_TYPE_THIEF; m && t <= zNPC::NPC_TYPE_CHEF; t++)
        {
            zNPC::zNPCInstance* inst = m->instanceCount[t] > 0 ? m->GetInstance(zNPC::en_npctyp(t), 0) : nullptr;
            std::printf("shot %d type %d living %d data %d\n", sShots, int(t),
                        inst ? int(inst->get_flags().living) : -1, inst && inst->get_data() ? 1 : 0);
        }
        std::printf("shot %d player %.2f %.2f %.2f\n", sShots, double(player->model->Mat->pos.x),
                    double(player->model->Mat->pos.y), double(player->model->Mat->pos.z));
        sShots++;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

// Pixels of one NPC's own colour (the figures show their tinted colour
// flat; the floor's far squares come near the green, but not this near).
std::vector<bool> Mask(const DemoCapture& c, bool red)
{
    std::vector<bool> m(size_t(c.width) * c.height);
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            const int want[3] = {red ? 240 : 36, red ? 33 : 220, 3};
            // The HUD's corners are no NPC.
            m[size_t(y) * c.width + x] =
                std::abs(r - want[0]) + std::abs(g - want[1]) + std::abs(b - want[2]) < 24 && !DemoHudCorner(c, x, y);
        }
    }
    return m;
}

size_t Count(const std::vector<bool>& m)
{
    size_t n = 0;
    for (bool b : m)
    {
        n += b ? 1 : 0;
    }
    return n;
}

size_t Changed(const std::vector<bool>& a, const std::vector<bool>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
    {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

// The mean column of a mask, as a fraction of the width.
double Column(const std::vector<bool>& m, u32 width)
{
    double sx = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < m.size(); i++)
    {
        if (m[i])
        {
            sx += double(i % width);
            n++;
        }
    }
    return n ? sx / double(n) / width : -1.0;
}
} // namespace

TEST(DemoDiscQV2NPCChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, kEnd + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscQV2NPC, ChefAndOldThiefStandIdleAndTheThiefIsDisabledThenReset)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscqv2npc");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscQV2NPCChild.*");
    DemoCapture c[kShotCount];
    std::vector<bool> red[kShotCount], green[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << out.substr(0, 6000);
        red[i] = Mask(c[i], true);
        green[i] = Mask(c[i], false);
        std::printf("capture %d: red %zu at %.2f, green %zu at %.2f\n", i, Count(red[i]), Column(red[i], c[i].width),
                    Count(green[i]), Column(green[i], c[i].width));
    }
    for (size_t at = out.find("shot "); at != std::string::npos; at = out.find("shot ", at + 1))
    {
        std::printf("%s\n", out.substr(at, out.find('\n', at) - at).c_str());
    }
    // Both stand where they were placed: seen from the south the chef (west)
    // is right of the middle, the thief left of it.
    for (int i : {0, 1, 3})
    {
        EXPECT_GT(Count(red[i]), 150u) << i;
        EXPECT_GT(Count(green[i]), 150u) << i;
        EXPECT_GT(Column(red[i], c[i].width), 0.5) << i;
        EXPECT_LT(Column(green[i], c[i].width), 0.5) << i;
    }
    // Both loop their idles: their outlines change between the first two
    // pictures.
    EXPECT_GT(Changed(red[0], red[1]), 20u);
    EXPECT_GT(Changed(green[0], green[1]), 20u) << "the old thief's idle plays";
    // Disabled: the thief's green is gone, the chef stays.
    EXPECT_LT(Count(green[2]), 10u);
    EXPECT_GT(Count(red[2]), 150u);
    EXPECT_NE(out.find("shot 2 type 1 living 0"), std::string::npos) << out.substr(0, 6000);
    EXPECT_NE(out.find("shot 3 type 1 living 1 data 1"), std::string::npos) << out.substr(0, 6000);
    if (!HasFailure())
    {
        std::filesystem::remove_all(disc);
    }
}
