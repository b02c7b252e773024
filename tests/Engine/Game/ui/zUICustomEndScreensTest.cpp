// The end-of-mission screens: the mission-complete screen's road with and
// without the auto-save (notices, the save itself, the continue question,
// the pause allowance), a replayed mission ending by itself, and the
// continue gates of the statistics and best-score screens.

#include "UIFixture.h"

#include "xEvent.h"
#include "xString.h"
#include "zSaveLoad.h"
#include "zUICustomEndScreens.h"
#include "zUIQuorvalians.h"

#include <algorithm>
#include <vector>

using namespace uitest;

namespace
{
constexpr u32 kBox = 0xEE0002;
constexpr u32 kHelper = 0xEE0003;

bool Has(const std::vector<u32>& events, u32 e)
{
    return std::count(events.begin(), events.end(), e) > 0;
}

s32 Times(const std::vector<u32>& events, u32 e)
{
    return s32(std::count(events.begin(), events.end(), e));
}

struct EndScreensTest : UITest
{
    Recorder box{kBox};       // what the message box element receives
    Recorder helper{kHelper}; // the credits helper of the final scene
    TestUI* continueText = nullptr;
    s32 autoSave = 0;

    void SetUp() override
    {
        UITest::SetUp();
        zUIQuorvaliansInitINI(nullptr);
        zUIAllScenesAdded();
        zUICustomSceneExit();
        pSysMessageManager_Custom = &sys;
        autoSave = globals.autoSaveFeature;
        zSceneObjHashtableAdd(kBox, &box);
        std::vector<xLinkAsset> toBox;
        for (u32 e : {eEventUISysMessageWaitInfo, eEventUISysMessageWaitConfirm, eEventUISysMessageWaitResponse})
        {
            toBox.push_back(UILink(e, e, kBox));
        }
        pSysMessageManager = &Make(Head(0xB000, k_ZUI_FLAG_VISIBLE), toBox);
        continueText = &Make(Head(xStrHash("UI STATS CONTINUE TEXT"), k_ZUI_FLAG_VISIBLE));
    }

    void TearDown() override
    {
        globals.autoSaveFeature = autoSave;
        zSaveLoadPreAutoSave(false);
        zUICustomSceneExit();
        zUIQuorvaliansInitINI(nullptr);
        zUIAllScenesAdded();
        zUIQuorvaliansResetGame();
        UITest::TearDown();
    }

    // The mission-complete screen's element, its X passed on to the
    // recorder (its links leave the screen).
    zUICustomMissionCompleteManager* Manager()
    {
        zUIAsset head = Head(0xB100, k_ZUI_FLAG_VISIBLE);
        head.custom = k_ZUICUSTOM_MISSION_COMPLETE_MANAGER;
        TestUI& ui = Make(head, Echo({eEventPadPressX}));
        return static_cast<zUICustomMissionCompleteManager*>(ui.custom);
    }

    // Runs the screen for `seconds` in steps of 0.25 s.
    static void Run(zUICustomMissionCompleteManager* m, f32 seconds)
    {
        for (f32 t = 0.0f; t < seconds - 0.001f; t += 0.25f)
        {
            m->PreUpdate(0.25f);
        }
    }
};
} // namespace

TEST_F(EndScreensTest, MissionCompleteWithAndWithoutTheAutoSave)
{
    struct Case
    {
        s32 autoSave;
        f32 noticeSeconds;
    };
    for (const Case c : {Case{0, 1.0f}, Case{1, 3.0f}})
    {
        SCOPED_TRACE(c.autoSave);
        globals.autoSaveFeature = c.autoSave;
        zUICustomMissionCompleteManager* m = Manager();
        ASSERT_NE(m, nullptr);
        box.log.clear();
        rec.log.clear();
        continueText->visible = false;
        m->HandleEvent(nullptr, eEventUISignalActivateScreen, nullptr, nullptr, 0);
        EXPECT_TRUE(gPassAnyActveController);
        EXPECT_TRUE(m->ui->forcepreupdate);
        EXPECT_FLOAT_EQ(m->preupdatetimer, c.noticeSeconds);
        EXPECT_EQ(m->saved, c.autoSave == 0);
        EXPECT_EQ(zSaveLoadGetPreAutoSave(), c.autoSave != 0);
        EXPECT_EQ(Times(box.Events(), eEventUISysMessageWaitInfo), c.autoSave);
        if (c.autoSave)
        {
            EXPECT_FLOAT_EQ(sys.infoTimer, 3.0f);
        }

        // The notice runs its time; at its end the save-completed notice
        // and the save itself (which takes the pending mark away).
        Run(m, c.noticeSeconds - 0.25f);
        EXPECT_GT(m->preupdatetimer, 0.0f);
        EXPECT_EQ(zSaveLoadGetPreAutoSave(), c.autoSave != 0);
        gSysMessageManager_active = true; // a message is up
        m->PreUpdate(0.25f);
        EXPECT_FLOAT_EQ(m->preupdatetimer, 0.0f);
        EXPECT_TRUE(m->saved);
        EXPECT_FALSE(zSaveLoadGetPreAutoSave());
        EXPECT_EQ(Times(box.Events(), eEventUISysMessageWaitInfo), 2 * c.autoSave);

        // No question while a notice is up, and an answer to a notice does
        // not end the screen.
        m->PreUpdate(0.25f);
        m->HandleEvent(nullptr, eEventUISysMessageActionConfirmed, nullptr, nullptr, 0);
        EXPECT_FALSE(Has(box.Events(), eEventUISysMessageWaitConfirm));
        EXPECT_FALSE(Has(rec.Events(), eEventPadPressX));
        EXPECT_EQ(zUICustomMissionComplete_IsAllowedPaused(), c.autoSave != 0); // from the first visit on

        gSysMessageManager_active = false;
        m->PreUpdate(0.25f);
        EXPECT_TRUE(zUICustomMissionComplete_IsAllowedPaused());
        EXPECT_FALSE(m->ui->forcepreupdate);
        EXPECT_TRUE(continueText->visible);
        EXPECT_EQ(Times(box.Events(), eEventUISysMessageWaitConfirm), 1);
        EXPECT_EQ(sys.cb_function, &zSystemMessageCB);
        EXPECT_EQ(sys.toCBEvent, u32(eEventSys_Nope));
        EXPECT_FALSE(sys.infoNoPressTriangle);
        m->PreUpdate(0.25f); // asked once only
        EXPECT_EQ(Times(box.Events(), eEventUISysMessageWaitConfirm), 1);

        // The answer leaves the screen through the element's X links.
        m->HandleEvent(nullptr, eEventUISysMessageActionCanceled, nullptr, nullptr, 0);
        EXPECT_FALSE(continueText->visible);
        EXPECT_EQ(Times(rec.Events(), eEventPadPressX), 1);
        EXPECT_FALSE(gPassAnyActveController);
        m->PreUpdate(5.0f); // idle until the next activation
        EXPECT_EQ(Times(box.Events(), eEventUISysMessageWaitConfirm), 1);
        sys.infoNoPressTriangle = true;
    }
    // The question's callback holds the UI's input back for a second.
    EXPECT_EQ(zSystemMessageCB(nullptr, nullptr, eEventSys_Nope, nullptr, nullptr, 0), 1);
    EXPECT_TRUE(zUIGetTimer() > 0.9f);
    zUISetTimer(0.0f);
}

TEST_F(EndScreensTest, AReplayedMissionEndsWithoutAQuestion)
{
    zUIAddScene(xFourCC("AB01"));
    zUIAllScenesAdded();
    scene.sceneID = xFourCC("AB01");
    globals.autoSaveFeature = 0;
    zUICustomMissionCompleteManager* m = Manager();
    ASSERT_NE(m, nullptr);
    for (s32 visit = 0; visit < 2; visit++)
    {
        box.log.clear();
        rec.log.clear();
        m->HandleEvent(nullptr, eEventUISignalActivateScreen, nullptr, nullptr, 0);
        Run(m, 1.25f);
        // The first visit asks, the replay ends at once.
        EXPECT_EQ(Has(box.Events(), eEventUISysMessageWaitConfirm), visit == 0) << visit;
        EXPECT_EQ(Has(rec.Events(), eEventPadPressX), visit == 1) << visit;
        m->HandleEvent(nullptr, eEventUISysMessageActionConfirmed, nullptr, nullptr, 0);
        EXPECT_EQ(Times(rec.Events(), eEventPadPressX), 1) << visit;
    }
    EXPECT_TRUE(zUIQuorvaliansSceneIsCompleted(zUIGetSceneNumberByID(xFourCC("AB01"))));
}

TEST_F(EndScreensTest, TheStatisticsScreenTakesXFromItsFirstUpdate)
{
    zUIAsset head = Head(0xB200, k_ZUI_FLAG_VISIBLE);
    head.custom = k_ZUICUSTOM_STATS_SCREEN;
    TestUI& ui = Make(head);
    auto* s = static_cast<zUICustomStatsScreen*>(ui.custom);
    ASSERT_NE(s, nullptr);
    s->Setup();
    s->HandleEvent(nullptr, eEventVisible, nullptr, nullptr, 0);
    EXPECT_FALSE(continueText->visible);
    EXPECT_FALSE(s->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0));
    s->PreUpdate(1.0f / 60.0f);
    EXPECT_TRUE(continueText->visible);
    EXPECT_TRUE(s->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0));
    s->Reset();
    EXPECT_FALSE(s->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0));
}

TEST_F(EndScreensTest, TheBestScoreScreenGatesXAndTheFinalSceneTellsTheCreditsHelper)
{
    zUIAsset head = Head(0xB300, k_ZUI_FLAG_VISIBLE);
    head.custom = k_ZUICUSTOM_VESK_BEST_SCREEN;
    TestUI& ui = Make(head);
    auto* b = static_cast<zUICustomVeskBestScreen*>(ui.custom);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pUICustomVeskBestScreen, b);
    b->Setup();
    scene.sceneID = xFourCC("AB01");
    // Before activation X neither signals nor passes.
    EXPECT_FALSE(b->IsSignalAllowed(eEventPadPressX));
    EXPECT_TRUE(b->IsSignalAllowed(eEventPadPressTriangle));
    EXPECT_FALSE(b->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0));
    b->HandleEvent(nullptr, eEventUISignalActivatedScreen, nullptr, nullptr, 0);
    EXPECT_TRUE(b->IsSignalAllowed(eEventPadPressX));
    EXPECT_TRUE(b->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0));

    // In the final scene X is the helper's, never the element's.
    helper.id = xStrHash("UI CREDITS FINAL HELPER");
    zSceneObjHashtableAdd(helper.id, &helper);
    scene.sceneID = xFourCC("B301");
    EXPECT_FALSE(b->HandleEvent(nullptr, eEventPadPressX, nullptr, nullptr, 0));
    ASSERT_EQ(helper.log.size(), 1u);
    EXPECT_EQ(helper.log[0].event, u32(eEventTalkBox_OnSignal1)); // the game is not finished

    b->HandleEvent(nullptr, eEventUISignalDeactivatedScreen, nullptr, nullptr, 0);
    EXPECT_FALSE(b->IsSignalAllowed(eEventPadPressX));
    zUICustomSceneExit();
    EXPECT_EQ(pUICustomVeskBestScreen, nullptr);
}
