// Button-masher widgets: the rate of one player's presses of one button
// and the events sent when it crosses a threshold either way, the
// controller's array, and widgets without a button or a player.

#include "PadFixture.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "zBase.h"
#include "xString.h"
#include "zButtonMasherController.h"
#include "zPlayerInput.h"

#include <string>
#include <vector>

namespace
{
std::vector<u32> gEvents;

s32 Record(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (event == eEventHighRateThreshold || event == eEventMedRateThreshold || event == eEventLowRateThreshold ||
        event == eEventNoRateThreshold)
    {
        gEvents.push_back(event);
    }
    return zButtonMasherMashChecker::EventCB(from, to, event, params, widget, widgetID);
}

constexpr f32 kDt = 0.1f;

struct ButtonMasherTest : PadFixture
{
    zButtonMasherWidgetAsset asset{};
    zPlayerInput input;
    zPad* pad = nullptr;

    void SetUp() override
    {
        PadFixture::SetUp();
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        gEvents.clear();
        zButtonMasherController::Init();
        Send(0, 0);
        Frame();
        xPadEnable(0);
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        pad = zPad::GetUnusedPad(false);
        ASSERT_NE(pad, nullptr);
        input.SetPad(pad);
        asset.head.base.id = xStrHash("MASHER");
        asset.head.base.baseType = eBaseTypeButtonMasherWidget;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash("Button_Masher_Widget");
        asset.head.version = 1;
        asset.playerId = 0;
        asset.buttonId = 16; // A
        asset.lowRateThreshold = 2.0f;
        asset.medRateThreshold = 4.0f;
        asset.highRateThreshold = 6.0f;
        asset.decayTime = 1.0f;
        asset.decayRate = 0.0f;
    }
    void TearDown() override
    {
        if (pad != nullptr)
        {
            pad->ReleasePad();
        }
        xMemExit();
        PadFixture::TearDown();
    }

    // A widget of the asset watching `input` (its player is not looked up
    // here), recording its rate events.
    zButtonMasherMashChecker Make()
    {
        PrintCapture quiet;
        quiet.Begin();
        zButtonMasherMashChecker w(&asset);
        w.eventFunc = Record;
        w.playerInput = &input;
        return w;
    }

    // One frame of the widget with the button going down, up or neither.
    void Step(zButtonMasherMashChecker& w, bool down, bool up)
    {
        mPad[0].pressed = down ? k_XPAD_A : 0;
        mPad[0].released = up ? k_XPAD_A : 0;
        w.Update(kDt);
    }
    // `cycles` presses, each a frame down, a frame up and `idle` frames
    // between.
    void Mash(zButtonMasherMashChecker& w, int cycles, int idle)
    {
        for (int i = 0; i < cycles; i++)
        {
            Step(w, true, false);
            Step(w, false, true);
            for (int k = 0; k < idle; k++)
            {
                Step(w, false, false);
            }
        }
    }
};
} // namespace

TEST_F(ButtonMasherTest, RateCrossesTheThresholdsAsTheMashingSpeedsUpAndStops)
{
    zButtonMasherMashChecker w = Make();
    w.HandleEvent(eEventStart);
    // Started once: the rate is nothing. A second start says nothing.
    w.HandleEvent(eEventStart);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventNoRateThreshold}));

    // A press every 0.4 s: 2.5 a second, low once.
    gEvents.clear();
    Mash(w, 6, 2);
    EXPECT_NEAR(w.curRate, 2.5f, 0.01f);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventLowRateThreshold}));

    // Every 0.2 s: 5 a second, medium.
    gEvents.clear();
    Mash(w, 6, 0);
    EXPECT_NEAR(w.curRate, 5.0f, 0.01f);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventMedRateThreshold}));

    // Nothing for longer than the decay time: the rate drops to none at
    // once, and no event follows.
    gEvents.clear();
    for (int i = 0; i < 30; i++)
    {
        Step(w, false, false);
    }
    EXPECT_EQ(w.curRate, 0.0f);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventNoRateThreshold}));

    // The first press after the pause only restarts the timing; the
    // second gives a rate again.
    gEvents.clear();
    Mash(w, 1, 2);
    EXPECT_EQ(w.curRate, 0.0f);
    Mash(w, 1, 2);
    EXPECT_NEAR(w.curRate, 2.5f, 0.01f);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventLowRateThreshold}));

    // Stopped, it measures nothing.
    w.HandleEvent(eEventStop);
    gEvents.clear();
    Mash(w, 4, 0);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(ButtonMasherTest, DecayRateLowersTheRateStepByStep)
{
    asset.decayRate = 3.3f;
    zButtonMasherMashChecker w = Make();
    w.HandleEvent(eEventStart);
    Mash(w, 8, 0);
    ASSERT_NEAR(w.curRate, 5.0f, 0.01f);
    gEvents.clear();
    // 1 s to wait, then 0.33 a frame: medium to low, then to none, never
    // below 0.
    for (int i = 0; i < 40; i++)
    {
        Step(w, false, false);
    }
    EXPECT_EQ(w.curRate, 0.0f);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventLowRateThreshold, eEventNoRateThreshold}));
}

TEST_F(ButtonMasherTest, RateExactlyOnAThresholdSendsNoneEachUpdate)
{
    zButtonMasherMashChecker w = Make();
    w.HandleEvent(eEventStart);
    gEvents.clear();
    // The current rate counts as low, the new one (the same) does not pass
    // the threshold.
    w.curRate = 2.0f;
    Step(w, false, false);
    Step(w, false, false);
    EXPECT_EQ(gEvents, (std::vector<u32>{eEventNoRateThreshold, eEventNoRateThreshold}));
}

TEST_F(ButtonMasherTest, PressCycleOfNoTimeGivesNoRate)
{
    zButtonMasherMashChecker w = Make();
    w.HandleEvent(eEventStart);
    w.doCalcRate = true;
    w.cycleDone = 1;
    w.Update(0.0f);
    EXPECT_EQ(w.curRate, 0.0f);
    // The widget goes on measuring.
    Mash(w, 4, 2);
    EXPECT_NEAR(w.curRate, 2.5f, 0.01f);
}

TEST_F(ButtonMasherTest, ButtonPastTheMaskAndMissingPlayer)
{
    // Bit 32 is no button: reported, and no press ever counts.
    asset.buttonId = 32;
    zButtonMasherMashChecker noButton = Make();
    EXPECT_EQ(noButton.buttonMask, 0u);
    noButton.HandleEvent(eEventStart);
    mPad[0].pressed = mPad[0].released = 0xFFFFFFFFu;
    for (int i = 0; i < 10; i++)
    {
        noButton.Update(kDt);
    }
    EXPECT_EQ(noButton.curRate, 0.0f);
    EXPECT_EQ(noButton.cycleDone, 0);

    // No player: reported at creation; the widget stays off.
    asset.buttonId = 16;
    asset.playerId = xStrHash("NOBODY");
    PrintCapture capture;
    capture.Begin();
    zButtonMasherMashChecker orphan(&asset);
    const std::string out = capture.End();
#ifdef X_DEBUG
    EXPECT_NE(out.find("can't find its player"), std::string::npos) << out;
#endif
    EXPECT_EQ(orphan.playerInput, nullptr);
    orphan.eventFunc = Record;
    gEvents.clear();
    orphan.HandleEvent(eEventStart);
    orphan.Update(kDt);
    EXPECT_FALSE(orphan.on);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(ButtonMasherTest, ControllerUpdatesTheWidgetsRegisteredAtSceneEnter)
{
    zButtonMasherMashChecker a = Make();
    zButtonMasherMashChecker b = Make();
    EXPECT_EQ(a.objectArrayIdx, 0);
    EXPECT_EQ(b.objectArrayIdx, 1);
    EXPECT_EQ(zButtonMasherController::objectCount, 2);
    // Scene enter registers and starts; only b has entered.
    b.HandleEvent(eEventSceneEnter);
    EXPECT_TRUE(b.on);
    EXPECT_FALSE(a.on);
    ASSERT_NE(zButtonMasherController::objectArray, nullptr);
    EXPECT_EQ(zButtonMasherController::objectArray[0], nullptr);
    EXPECT_EQ(zButtonMasherController::objectArray[1], &b);
    zButtonMasherController::UpdateAll(0.25f);
    EXPECT_FLOAT_EQ(b.timer, 0.25f);
    EXPECT_EQ(a.timer, 0.0f);
}
