// The whole program boots NC01 by its own configuration file
// (-ini=NC01.INI) in a child process on a fresh disc: a chef (tinted red)
// and an old thief (tinted blue) with interest pointers, two cover points
// behind them, a retreat trigger and a one-liner trigger. A still view
// from the room's south side first shows the two without text; then the
// NPCs are selected through "NPC OLD|List All Types|Toggle All" (the debug
// menu's entry, run here as its selection runs it) and green text lines
// stand above both. The figure is then put into the retreat trigger, whose
// link sends the group of the two NPCs "retreat to cover" with the group
// of cover points: the event log shows the event delivered to each NPC,
// each holding its own cover point, and the chef hears the custom move's
// start; last the figure enters the one-liner trigger and the chef hears
// its one-liner event.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xDebugTweak.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zNPCCover.h"
#include "zNPCInstance.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_NPCWIDGETS_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kSelectAt = 40;
constexpr int kRetreatAt = 60;
constexpr int kLineAt = 80;
constexpr int kEndAt = 100;
const int kShots[] = {kSelectAt - 4, kSelectAt + 6};

const xVec3 kViewFrom{0.0f, 1.8f, -9.5f};

void Hook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NC01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    DemoSceneHoldMarkerView(&kViewFrom, 0.0f);
    zPlayer* player = DemoPlayer();
    if (player != nullptr)
    {
        const xVec3 at = sUpdates >= kLineAt      ? xVec3{-4.5f, 0.0f, -4.0f}
                         : sUpdates >= kRetreatAt ? xVec3{0.0f, 0.0f, -4.0f}
                                                  : xVec3{0.0f, 0.0f, -7.0f};
        player->LoadCheckPointB(at, 0.0f);
    }
#ifdef X_DEBUG
    // The development menu's entry (release builds have none).
    if (sUpdates == kSelectAt)
    {
        const tweak_info* ti = xDebugGetTweak("NPC OLD|List All Types|Toggle All");
        std::printf("toggle all %s\n", ti && ti->cb && ti->cb->on_select ? "found" : "missing");
        if (ti && ti->cb && ti->cb->on_select)
        {
            ti->cb->on_select(*ti);
        }
    }
#endif
    if (sUpdates == kRetreatAt + 5)
    {
        for (const char* name : {"NC01 COVER WEST", "NC01 COVER EAST"})
        {
            xBase* b = zSceneFindObject(xStrHash(name));
            auto* p = b && b->baseType == eBaseTypeNPCCoverPoint ? static_cast<zNPCCoverPoint*>(b) : nullptr;
            zNPC::zNPCCommon* holder = p ? p->IsSeized() : nullptr;
            std::printf("cover %s held by %s\n", name, holder ? holder->AssetName() : "nobody");
        }
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            for (const char* name : {"NC01 CHEF", "NC01 THIEF"})
            {
                xBase* b = zSceneFindObject(xStrHash(name));
                auto* inst = b && b->baseType == eBaseTypeNPC ? static_cast<zNPC::zNPCInstance*>(b) : nullptr;
                zNPC::zNPCBaseQV2* d = inst ? inst->get_data() : nullptr;
                const xVec3 pos = d && d->model && d->model->Mat ? d->model->Mat->pos : xVec3{};
                std::printf("%s living %d data %d visible %d at %.1f %.1f %.1f\n", name,
                            inst ? int(inst->get_flags().living) : -1, d ? 1 : 0, d ? int(xEntIsVisible(d)) : -1,
                            double(pos.x), double(pos.y), double(pos.z));
            }
            std::printf("capture %d at update %d\n", sShots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

// The first line of the log that delivers `event` to `to`, or npos.
size_t Delivery(const std::string& out, const char* to, const char* event)
{
    const std::string arrow = std::string("---> ") + to + " addr";
    const std::string tail = std::string("[") + event + "]";
    for (size_t at = out.find(arrow); at != std::string::npos; at = out.find(arrow, at + 1))
    {
        const size_t end = out.find('\n', at);
        if (out.substr(at, end - at).find(tail) != std::string::npos)
        {
            return at;
        }
    }
    return std::string::npos;
}

// Green text pixels in the left and right halves.
void Green(const DemoCapture& c, u32& left, u32& right)
{
    left = right = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if (g > 180 && r < 90 && b < 90 && !DemoHudCorner(c, x, y))
            {
                (x < c.width / 2 ? left : right)++;
            }
        }
    }
}
} // namespace

TEST(DemoDiscNPCWidgetsChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NC01.INI", 2 * kEndAt + 200, Hook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscNPCWidgets, SelectedNPCsShowTheirTextAndEachTakesItsOwnCoverPoint)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscnpcwidgets");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscNPCWidgetsChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;
    EXPECT_NE(out.find("toggle all found"), std::string::npos) << shown;

    DemoCapture shot[2];
    for (size_t i = 0; i < 2; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    u32 left0 = 0, right0 = 0, left1 = 0, right1 = 0;
    Green(shot[0], left0, right0);
    Green(shot[1], left1, right1);
    std::printf("green before %u %u, after %u %u\n", left0, right0, left1, right1);
    EXPECT_LT(left0 + right0, 20u) << "no text before the selection";
    EXPECT_GT(left1, 40u) << "text above the thief";
    EXPECT_GT(right1, 40u) << "text above the chef";

    // Each NPC hears the retreat, each with its own point.
    EXPECT_NE(Delivery(out, "NC01 CHEF", "NPCRetreatToCover"), std::string::npos) << shown;
    EXPECT_NE(Delivery(out, "NC01 THIEF", "NPCRetreatToCover"), std::string::npos) << shown;
    EXPECT_NE(out.find("cover NC01 COVER WEST held by NC01 CHEF"), std::string::npos) << shown;
    EXPECT_NE(out.find("cover NC01 COVER EAST held by NC01 THIEF"), std::string::npos) << shown;
    EXPECT_NE(Delivery(out, "NC01 CHEF", "NPCStartCustomAV"), std::string::npos) << shown;
    EXPECT_NE(Delivery(out, "NC01 CHEF", "NPCOneLiner"), std::string::npos) << shown;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
