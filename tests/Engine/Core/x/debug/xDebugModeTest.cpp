// Development configurations only.
// Debug modes: registration order and ids, selection, the mode buttons, the
// display toggle and the page selector.

#include "TweakTestFixture.h"
#include "DebugTextFixture.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xModel.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zMain.h"
#include "zNPC.h"
#include "zScene.h"

#include <string>
#include <vector>

namespace
{
namespace dm = xdebugmode_internal;

class DebugModeTest : public TweakTest
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        DebugTextStartup();
        globals = zGlobals{};
        xDebugInit();
        xprintf_display = 1;
    }

    void TearDown() override
    {
        DebugTextShutdown();
        TweakTest::TearDown();
    }

    // One frame of the debug service with `held` buttons on the debug pad.
    static void ServiceFrame(u32 held)
    {
        const u32 old = mPad[0].on;
        mPad[0].pressed = held & ~old;
        mPad[0].released = old & ~held;
        mPad[0].on = held;
        xDebugModeService();
    }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < dm::Count(); i++)
        {
            out.push_back(dm::Entry(i)->name);
        }
        return out;
    }

    static std::string CurrentName() { return dm::Entry(dm::CurrentRealIndex())->name; }
};

int sCalls = 0;
void CountCall()
{
    sCalls++;
}
} // namespace

TEST_F(DebugModeTest, BuiltInsHaveIdsInRegistrationOrderAndSortByName)
{
    ASSERT_EQ(dm::Count(), 20);
    EXPECT_EQ(xDebugModeGet(), DM_NONE);
    const struct
    {
        const char* name;
        int id;
    } cases[] = {{"", 0},
                 {"** Page Selector **", 1},
                 {"* Tweak Parameters *", 2},
                 {"dm_snd", 8},
                 {"dm_graph", 9},
                 {"dm_mem", 12},
                 {"dm_pad", 15},
                 {"dm_fontperf", 19}};
    for (const auto& c : cases)
    {
        xDebugModeSetByName(c.name);
        EXPECT_EQ(xDebugModeGet(), c.id) << c.name;
    }
    // Name order: the empty mode, the starred pages ('*' sorts before
    // letters), then the rest without regard to case.
    const std::vector<std::string> names = Names();
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[1], "* Tweak Parameters *");
    EXPECT_EQ(names[2], "** Page Selector **");
    EXPECT_EQ(names[3], "dm_collision");
    EXPECT_EQ(names.back(), "dm_vram");
}

TEST_F(DebugModeTest, LaterRegistrationsSortInAndKeepTheCurrentMode)
{
    xDebugModeSetByName("dm_vram"); // sorts after every new name
    ASSERT_EQ(xDebugModeGet(), 14);
    EXPECT_EQ(xDebugModeAdd("B", nullptr), 20);
    EXPECT_EQ(xDebugModeAdd("a", nullptr), 21);
    EXPECT_EQ(xDebugModeAdd("c", nullptr), 22);
    EXPECT_EQ(xDebugModeGet(), 14);
    EXPECT_EQ(CurrentName(), "dm_vram");

    const std::vector<std::string> names = Names();
    const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("a"), at("B"));
    EXPECT_LT(at("B"), at("c"));
    xDebugModeSet(20);
    xDebugModeNext();
    EXPECT_EQ(xDebugModeGet(), 22);
    xDebugModePrev();
    xDebugModePrev();
    EXPECT_EQ(xDebugModeGet(), 21);

    // The same name in another case is refused with a warning.
    const std::string out = CapturePrinted([] { EXPECT_EQ(xDebugModeAdd("DM_GRAPH", nullptr), -1); });
    EXPECT_NE(out.find("DebugMode 'DM_GRAPH' already registered"), std::string::npos);

    // A mode is found by its name in any case; an unknown or no name is not.
    EXPECT_EQ(xDebugModeFind("A"), 21);
    EXPECT_EQ(xDebugModeFind("dm_vram"), 14);
    EXPECT_EQ(xDebugModeFind("d"), -1);
    EXPECT_EQ(xDebugModeFind(nullptr), -1);
}

TEST_F(DebugModeTest, TableLimitUnknownIdsAndCallbacks)
{
    int added = 0;
    static char names[60][16];
    for (int i = 0; i < 60; i++)
    {
        std::snprintf(names[i], sizeof(names[i]), "m%02d", i);
        if (xDebugModeAdd(names[i], nullptr) >= 0)
        {
            added++;
        }
    }
    EXPECT_EQ(added, DEBUG_MODE_MAX - 20);
    EXPECT_EQ(dm::Count(), DEBUG_MODE_MAX);

    xDebugModeSet(8);
    xDebugModeSet(999); // not registered: nothing changes
    EXPECT_EQ(xDebugModeGet(), 8);
    EXPECT_TRUE(xDebugIDontWantYourXprintsOnMyScreen());
    xDebugModeSet(19);
    EXPECT_TRUE(xDebugIDontWantYourXprintsOnMyScreen());
    xDebugModeSet(9);
    EXPECT_FALSE(xDebugIDontWantYourXprintsOnMyScreen());

    sCalls = 0;
    xDebugModeRegisterCallback(9, CountCall);
    xDebugModeService();
    xDebugModeService();
    EXPECT_EQ(sCalls, 2);
}

TEST_F(DebugModeTest, ModeButtonsStepRepeatAndOpenThePageSelector)
{
    xDebugModeSetByName("dm_graph");
    const int start = dm::CurrentRealIndex();
    // L and R pressed together: the page selector, not a step.
    ServiceFrame(DMB_L | DMB_R);
    EXPECT_EQ(xDebugModeGet(), DM_PAGE_SELECTOR);
    ServiceFrame(0);

    xDebugModeSetByName("dm_graph");
    // Holding R for 30 frames: the press, then a step on the 14th and 27th
    // held frames.
    for (int i = 0; i < 30; i++)
    {
        ServiceFrame(DMB_R);
    }
    EXPECT_EQ(dm::CurrentRealIndex(), start + 3);
    ServiceFrame(0);
    ServiceFrame(DMB_L);
    EXPECT_EQ(dm::CurrentRealIndex(), start + 2);
}

TEST_F(DebugModeTest, EnteringAndLeavingTheTweakModeBracketsTheMenu)
{
    xDebugModeSet(DM_TWEAK);
    EXPECT_EQ(xprintf_display, 2); // the menu's begin hook: whole-screen text state
    xDebugModeService();           // the page's callback runs every frame
    EXPECT_EQ(xprintf_display_modes, 3);
    xDebugModeSet(DM_GRAPH);
    EXPECT_EQ(xprintf_display, 1); // the end hook
    xDebugModeService();
    EXPECT_EQ(xprintf_display_modes, 2);
}

TEST_F(DebugModeTest, StartTogglesTheTextWhichIsShownAndClearedOnlyWithADebugPad)
{
    xprintf("hello\n");
    ServiceFrame(DMB_START);
    EXPECT_EQ(xprintf_display, 0);
    EXPECT_STREQ(screenSB.buf, ""); // shown (or hidden) and discarded
    ServiceFrame(0);
    ServiceFrame(DMB_START);
    EXPECT_EQ(xprintf_display, 1);

    // Without an active debug pad the text is neither drawn nor cleared.
    zPad::GetDebugPad()->enable = 0;
    xprintf("kept\n");
    xDebugModeService();
    EXPECT_NE(std::string(screenSB.buf).find("kept"), std::string::npos);
    zPad::GetDebugPad()->enable = 1;

    // Playback above mode 2 forces the text off.
    globals.PlaybackMode = 3;
    ServiceFrame(0);
    EXPECT_EQ(xprintf_display, 0);
}

TEST_F(DebugModeTest, PageSelectorListsTwoColumnsAndSelects)
{
    xDebugModeSet(DM_PAGE_SELECTOR);
    // Capture the page's text before the service shows and clears it.
    xprintf_display = 0;
    ServiceFrame(0);
    mPad[0].pressed = 0;
    debug_mode_page();
    const std::string page = screenSB.buf;
    // 20 rows; the first row starts with the selected empty name.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 20);
    EXPECT_EQ(page.rfind("<", 0), 0u);
    // Rows without the cursor on the left start with the non-breaking
    // space markup; names are cut to 17 characters.
    EXPECT_NE(page.find("\n{nbsp}* Tweak Parameter   "), std::string::npos);
    EXPECT_NE(page.find("\n{nbsp}** Page Selector   "), std::string::npos);
    EXPECT_EQ(page.find("Parameters"), std::string::npos);
    xSBReset(&screenSB);

    // Down twice, right once: entry 22 does not exist (20 modes), so the
    // cursor stays on the last entry.
    ServiceFrame(DMB_DOWN);
    ServiceFrame(0);
    ServiceFrame(DMB_DOWN);
    ServiceFrame(0);
    EXPECT_EQ(dm::PageCursor(), 2);
    ServiceFrame(DMB_RIGHT);
    ServiceFrame(0);
    EXPECT_EQ(dm::PageCursor(), 19);
    EXPECT_EQ(dm::PageView(), 0);
    ServiceFrame(DMB_A);
    EXPECT_EQ(CurrentName(), dm::Entry(19)->name);
}

TEST_F(DebugModeTest, HeaderLineShowsSceneAndModeOrPosition)
{
    // No scene: no header line is queued for the next frame.
    ServiceFrame(0);
    EXPECT_STREQ(screenSB.buf, "");

    static zScene scene;
    scene.sceneID = xFourCC("AB01");
    static zPlayer player;
    // The figure has walked from where the scene placed it: the header
    // shows where its model stands now.
    static xEntAsset asset;
    asset.pos = xVec3{7.0f, 8.0f, 9.0f};
    static xMat4x3 root;
    root.pos = xVec3{1.0f, 2.5f, -3.0f};
    static xModelInstance model;
    model.Mat = &root;
    player.asset = &asset;
    player.model = &model;
    globals.sceneCur = &scene;
    globals.players.PushBack(&player);
    xprintf_display = 0; // keep the queued text for the test

    ServiceFrame(0);
    EXPECT_NE(std::string(screenSB.buf).find("\nAB01   1.0 2.5 -3.0\n"), std::string::npos) << screenSB.buf;
    xSBReset(&screenSB);
    xDebugModeSetByName("dm_graph");
    ServiceFrame(0);
    EXPECT_NE(std::string(screenSB.buf).find("\nAB01 dm_graph                \n"), std::string::npos) << screenSB.buf;

    // Standing where a coordinate is zero: no header.
    xSBReset(&screenSB);
    root.pos.y = 0.0f;
    ServiceFrame(0);
    EXPECT_EQ(std::string(screenSB.buf).find("AB01"), std::string::npos);
    globals.sceneCur = nullptr;
    player.asset = nullptr;
    player.model = nullptr;
    globals.players = zPlayerContainer{};
}

// The start-up registration gives the owners' pages their callbacks: the
// scene and boulder pages print when chosen.
TEST_F(DebugModeTest, StartUpModesRunTheirOwnersPages)
{
    zMainRegisterDebugModeCallbacks();
    static zScene scene;
    scene.sceneID = xFourCC("AB01");
    globals.sceneCur = &scene;

    const struct
    {
        const char* mode;
        const char* text;
    } pages[] = {{"DM_SCENE", "SCENE AB01\n[X]   = RESTART GAME\n"}, {"DM_BOULDER", "  L2    Toggle usage\n"}};
    for (const auto& page : pages)
    {
        const DebugModeData* entry = nullptr;
        for (int i = 0; i < dm::Count(); i++)
        {
            if (std::string(dm::Entry(i)->name) == page.mode)
            {
                entry = dm::Entry(i);
            }
        }
        ASSERT_NE(entry, nullptr) << page.mode;
        ASSERT_NE(entry->callback, nullptr) << page.mode;
        xSBReset(&screenSB);
        entry->callback();
        EXPECT_NE(std::string(screenSB.buf).find(page.text), std::string::npos) << page.mode << ": " << screenSB.buf;
    }
    globals.sceneCur = nullptr;
}

// Each scene start sets up the NPC system; its debug mode is registered the
// first time, keeps its handle afterwards, and sorts in among the others.
TEST_F(DebugModeTest, TheNPCSystemRegistersItsModeOnceInNameOrder)
{
    zNPC::DM_NPC = -1;
    zNPC::init_system();
    const int id = zNPC::DM_NPC;
    ASSERT_GE(id, 20) << "a later registration";
    const int count = dm::Count();
    const std::string again = CapturePrinted([] { zNPC::init_system(); });
    EXPECT_EQ(zNPC::DM_NPC, id) << "the second scene keeps the handle";
    EXPECT_EQ(dm::Count(), count);
    EXPECT_EQ(again.find("already registered"), std::string::npos) << again;

    xDebugModeSetByName("dm_npc");
    EXPECT_EQ(xDebugModeGet(), id);
    EXPECT_EQ(CurrentName(), "DM_NPC");
    xDebugModeSetByName("dm_movie");
    xDebugModeNext();
    EXPECT_EQ(xDebugModeGet(), id) << "after dm_movie";
    xDebugModeNext();
    EXPECT_EQ(CurrentName(), "dm_pad");
    zNPC::DM_NPC = -1;
}
