// The mission select screen: stepping through 11 story and 9 arena scenes
// (14 stages, the arena stages three missions each), the deny sound at
// the ends, the glow lights following the stage, and the warp: refused on
// a locked scene, at once in the front-end menu, after a question
// elsewhere.

#include "UIFixture.h"

#include "xEvent.h"
#include "xString.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zPortal.h"
#include "zUICustomMissionSelect.h"
#include "zUIQuorvalians.h"

#include <cstdio>
#include <memory>
#include <vector>

using namespace uitest;

namespace
{
// Mission select is driven here by sending pad events straight to the behaviour and reading back
// its selection, the counter, the glow lights and what the recorders heard. SetUp fills the global
// scene table and registers every object the screen looks up by name hash; after that, Screen()
// can build the element and run its Setup(). The tests then write the starting stage, mission or
// counter value by hand, clear the logs and send one event, so whatever is in a log afterwards
// came from that event. The warp test also reads the shared system message and scene records,
// where a question or a pending portal shows up.
constexpr u32 kBox = 0xEE0012;
constexpr u32 kSender = 0xEE0013;

struct MissionSelectTest : UITest
{
    // The recorders take the hashes of the sound names as their ids, so an event sent to the
    // object of that name lands in the log, and the log size tells how often the sound was asked
    // for.
    Recorder ping{xStrHash("SFX_LEFT")};
    Recorder deny{xStrHash("SFX_ERROR")};
    Recorder confirm{xStrHash("SFX_CONFIRM")};
    Recorder box{kBox};
    Recorder sender{kSender};
    _xCounter counter = {};
    TestUI* lights[zUICustomMissionSelect::STAGE_BUBBLES] = {};
    TestUI* picImage = nullptr;
    TestUI* hider = nullptr;

    void SetUp() override
    {
        UITest::SetUp();
        zUIQuorvaliansInitINI(nullptr);
        // 20 scenes: AB01..AB11 the story, CD01..CD09 the arenas.
        for (s32 i = 1; i <= 20; i++)
        {
            char id[16];
            // The scene number is the order of adding, counted from 1: i = 11 gives AB11 and i =
            // 12 gives CD01. The tests rely on this when they use 12 for the first arena scene.
            std::snprintf(id, sizeof(id), "%s%02d", i <= 11 ? "AB" : "CD", i <= 11 ? i : i - 11);
            zUIAddScene(xFourCC(id[0], id[1], id[2], id[3]));
        }
        zUIAllScenesAdded();
        for (Recorder* r : {&ping, &deny, &confirm, &box, &sender})
        {
            zSceneObjHashtableAdd(r->id, r);
        }
        counter.id = xStrHash("UI MISSION COUNTER");
        counter.baseType = eBaseTypeCounter;
        counter.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        zSceneObjHashtableAdd(counter.id, &counter);
        for (s32 i = 0; i < zUICustomMissionSelect::STAGE_BUBBLES; i++)
        {
            char name[40];
            std::snprintf(name, sizeof(name), "WARP_BUBBLE GLOW UII %02d", i + 1);
            // The names count from 01 and the array from 0, so the light of stage 14 is
            // lights[13]. Flags of 0 leave the elements hidden at the start.
            lights[i] = &Make(Head(xStrHash(name), 0));
        }
        picImage = &Make(Head(xStrHash("UI GPAUSE PIC IMAGE"), 0));
        hider = &Make(Head(xStrHash("UI GPAUSE CURRENT SCENE HIDER"), 0));
        // The message manager passes the wait-for-response event on to the box recorder, so an
        // entry in box.log means that a question was put up.
        pSysMessageManager = &Make(Head(0xC000, k_ZUI_FLAG_VISIBLE),
                                   {UILink(eEventUISysMessageWaitResponse, eEventUISysMessageWaitResponse, kBox)});
    }

    void TearDown() override
    {
        // The scene table and the behaviours are global and outlive the fixture. The table is set
        // up again here without adding a scene, so the twenty scenes above do not reach the next
        // test.
        zUICustomSceneExit();
        zUIQuorvaliansInitINI(nullptr);
        zUIAllScenesAdded();
        zUIQuorvaliansResetGame();
        UITest::TearDown();
    }

    zUICustomMissionSelect* Screen()
    {
        zUIAsset head = Head(0xC100, k_ZUI_FLAG_VISIBLE);
        // The custom id decides which behaviour Make() creates, and the static_cast below holds
        // only because of this value.
        head.custom = k_ZUICUSTOM_MISSION_SELECT;
        TestUI& ui = Make(head);
        auto* m = static_cast<zUICustomMissionSelect*>(ui.custom);
        if (m != nullptr)
        {
            // The counts go in before Setup(). Eleven story scenes make a stage each and nine
            // arena scenes make 9 / 3 = 3 stages, which gives the 14 that the first test expects.
            m->numStoryScenes = 11;
            m->numArenaScenes = 9;
            m->Setup();
        }
        return m;
    }

    // Call this after the starting state is in place and just before the event, so that the log
    // sizes count that event alone.
    void Clear()
    {
        for (Recorder* r : {&ping, &deny, &confirm, &box, &sender})
        {
            r->log.clear();
        }
    }
};

// One row of the stepping table: the state to start from, the event, and everything that must hold
// after it.
struct Step
{
    s32 stage, mission; // where it starts
    u32 event;
    s32 wantStage, wantMission;
    // The loop sets the counter to -1 before each event, so an unchanged -1 proves that the step
    // did not write a scene number.
    s32 wantCount; // -1: the counter is not touched
    bool denied, pinged;
};
} // namespace

// Each row writes its own starting state, so the rows do not depend on one another and can be
// reordered or extended freely.
TEST_F(MissionSelectTest, StagesAndMissionsStepAndDenyAtTheEnds)
{
    zUICustomMissionSelect* m = Screen();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->counter, &counter);
    EXPECT_EQ(m->StageCount(), 14);
    // Pairs of stage and first scene. Up to stage 11 they are equal; from 12 on each stage adds
    // three, so stage 14 starts at 12 + 2 * 3 = 18, and its mission 2 is scene 20.
    const s32 firstScenes[][2] = {{1, 1}, {11, 11}, {12, 12}, {13, 15}, {14, 18}};
    for (const auto& f : firstScenes)
    {
        EXPECT_EQ(m->countFromSelectedStage(f[0]), f[1]) << f[0];
    }

    const Step steps[] = {
        {1, 0, eEventPadPressLeft, 1, 0, -1, true, false},    // the first stage
        {14, 0, eEventPadPressRight, 14, 0, -1, true, false}, // the last stage
        {0, 0, eEventPadPressRight, 1, 0, 1, false, true},    // from nothing on display
        {2, 0, eEventPadPressLeft, 1, 0, 1, false, true},
        {11, 0, eEventPadPressRight, 12, 0, 12, false, true}, // the first arena stage
        {12, 2, eEventPadPressRight, 13, 0, 15, false, true}, // the mission starts again
        {13, 0, eEventPadPressRight, 14, 0, 18, false, true},
        {5, 0, eEventPadPressDown, 5, 0, -1, false, false}, // a story stage has one mission
        {5, 0, eEventPadPressUp, 5, 0, -1, false, false},
        {14, 0, eEventPadPressUp, 14, 0, -1, true, false},
        {14, 0, eEventPadPressDown, 14, 1, 19, false, true},
        {14, 1, eEventPadPressDown, 14, 2, 20, false, true},
        {14, 2, eEventPadPressDown, 14, 2, -1, true, false},
        {14, 2, eEventPadPressUp, 14, 1, 19, false, true},
    };
    for (const Step& s : steps)
    {
        m->selectedStage = s.stage;
        m->selectedMission = s.mission;
        counter.count = -1;
        for (TestUI* l : lights)
        {
            l->visible = false;
        }
        if (s.stage >= 1)
        {
            // Stage 0 means nothing is selected and has no light; without the check above, the
            // index would be -1.
            lights[s.stage - 1]->visible = true;
        }
        Clear();
        m->HandleEvent(nullptr, s.event, nullptr, nullptr, 0);
        SCOPED_TRACE(testing::Message() << s.stage << "/" << s.mission << " " << s.event);
        EXPECT_EQ(m->selectedStage, s.wantStage);
        EXPECT_EQ(m->selectedMission, s.wantMission);
        EXPECT_EQ(counter.count, s.wantCount);
        EXPECT_EQ(deny.log.size(), s.denied ? 1u : 0u);
        EXPECT_EQ(ping.log.size(), s.pinged ? 1u : 0u);
        // Exactly the selected stage's light is on.
        for (s32 i = 0; i < zUICustomMissionSelect::STAGE_BUBBLES; i++)
        {
            EXPECT_EQ(lights[i]->visible, i == m->selectedStage - 1) << i;
        }
    }

    // The scene's picture shows only for an unlocked (or finished) scene.
    zUIQuorvaliansGetScene(12)->flags |= SCENEFLAGS_UNLOCKED;
    // Right from stage 11 shows scene 12, which was just unlocked. The next press goes to stage
    // 13, whose first scene 15 is still locked, so the picture and the hider go away again.
    m->selectedStage = 11;
    m->HandleEvent(nullptr, eEventPadPressRight, nullptr, nullptr, 0);
    EXPECT_TRUE(picImage->visible && hider->visible);
    m->HandleEvent(nullptr, eEventPadPressRight, nullptr, nullptr, 0);
    EXPECT_FALSE(picImage->visible || hider->visible);

    // Leaving the screen puts all the lights out.
    m->HandleEvent(nullptr, eEventInvisible, nullptr, nullptr, 0);
    for (TestUI* l : lights)
    {
        EXPECT_FALSE(l->visible);
    }
}

// The warp target is the number in the counter: the test changes nothing but counter.count between
// the refused scene 15 and the accepted scene 12, and leaves the selected stage alone.
TEST_F(MissionSelectTest, TheWarpIsRefusedOnALockedSceneAndAskedForOutsideTheMenu)
{
    zUICustomMissionSelect* m = Screen();
    ASSERT_NE(m, nullptr);
    const u32 locked = 15;
    const u32 open = 12;
    zUIQuorvaliansGetScene(open)->flags |= SCENEFLAGS_UNLOCKED;
    scene.sceneID = xFourCC("AB01");

    counter.count = s16(locked);
    Clear();
    m->HandleEvent(&sender, eEventPadPressX, nullptr, nullptr, 0);
    EXPECT_EQ(deny.log.size(), 1u);
    EXPECT_TRUE(confirm.log.empty());
    EXPECT_TRUE(box.log.empty());
    EXPECT_TRUE(sender.log.empty());

    // From the pause menu: a question whose yes warps to the scene.
    counter.count = s16(open);
    Clear();
    // Cleared first, so that finding ZDSP_elcb_event below proves that this press installed the
    // callback.
    sys.cb_function = nullptr;
    m->HandleEvent(&sender, eEventPadPressX, nullptr, nullptr, 0);
    EXPECT_EQ(confirm.log.size(), 1u);
    ASSERT_EQ(box.log.size(), 1u);
    EXPECT_EQ(box.log[0].event, u32(eEventUISysMessageWaitResponse));
    EXPECT_EQ(sys.cb_function, &ZDSP_elcb_event);
    EXPECT_EQ(sys.toCBEvent, u32(eEventWarpGo));
    // The scene number travels to the callback as a float event parameter, here 12.0, and the warp
    // event is addressed back to the element that sent the press.
    EXPECT_FLOAT_EQ(sys.toCBParams[0], f32(open));
    EXPECT_EQ(sys.toCBto, &sender);
    ASSERT_EQ(sender.log.size(), 1u);
    EXPECT_EQ(sender.log[0].event, u32(eEventUIFocusOff_Unselect));
    EXPECT_EQ(scene.pendingPortal, nullptr);

    // In the front-end menu the warp goes at once.
    scene.sceneID = xFourCC("MNUS");
    // The counter still holds 12, so the portal must lead to CD01, the twelfth scene added.
    Clear();
    m->HandleEvent(&sender, eEventPadPressX, nullptr, nullptr, 0);
    EXPECT_TRUE(box.log.empty());
    ASSERT_NE(scene.pendingPortal, nullptr);
    ASSERT_NE(scene.pendingPortal->passet, nullptr);
    EXPECT_EQ(scene.pendingPortal->passet->sceneID, xFourCC("CD01"));
    scene.pendingPortal = nullptr;
}
