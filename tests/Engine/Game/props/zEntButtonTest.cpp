// Buttons: a press only from ready, staying down without a self reset, a
// self reset shorter than the travel, a hold that lapses, the masks, save
// and load, and a button whose motion is no mechanism.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xSerial.h"
#include "zCounter.h"
#include "zEntButton.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zSceneReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Builds a small scene of four buttons and two counters from hand-packed asset bytes, then drives
// the buttons step by step. Presses, holds, events and updates go straight to the button under
// test, so one that a test does not update stands still. The links of all four buttons feed the
// same two counters, which is how the tests see the press and unpress events sent out. A button
// must be updated once after the set-up before it takes input, because the reset leaves a forced
// change to ready pending.
constexpr u32 kModel = 0x42000001;
constexpr u32 kPresses = 0x42000010;
constexpr u32 kUnpresses = 0x42000011;
constexpr u32 kStays = 0x42000100;  // press and reset, no self reset
constexpr u32 kQuick = 0x42000101;  // self reset after 0.1 s, travel 0.5 s
constexpr u32 kHeld = 0x42000102;   // hold button
constexpr u32 kNoMech = 0x42000103; // an extend/retract motion
constexpr f32 kDt = 1.0f / 60.0f;

// The fields in which the test buttons differ. The defaults describe kStays: press-and-reset, no
// self reset, pressed by a plain hit and moved by a mechanism.
struct ButtonSpec
{
    u32 actMethod = k_BUTTON_PRESS_AND_RESET;
    s32 isReset = 0;
    f32 resetDelay = 0.0f;
    u32 actFlags = k_BUTTON_BY_HIT;
    u8 motionType = k_XENTMOTIONTYPE_MECH;
};

// Packs one button record field by field. The order and widths are the layout that the loader
// reads, so a field added or dropped shifts everything after it, the links included.
std::vector<u8> ButtonAsset(u32 id, const ButtonSpec& b)
{
    std::vector<u8> out;
    // The 2 is the link count and must match the two LinkBE calls at the end.
    BaseHead(out, id, eBaseTypeButton, 2);
    U8(out, 0x01); // visible
    U8(out, 0);
    U8(out, 0x01); // moving
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    U32(out, 0); // no pressed model
    U32(out, b.actMethod);
    U32(out, 0);
    U32(out, u32(b.isReset));
    F32(out, b.resetDelay);
    U32(out, b.actFlags);
    // A returning slide of 0.5 units down the y axis in 0.5 s, no waits.
    U8(out, b.motionType);
    U8(out, 0);
    U16(out, 0);
    U8(out, k_XENTMOTIONMECH_SLIDE);
    U8(out, k_XENTMOTIONMECH_RETURNS);
    U8(out, 1);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    for (f32 v : {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f})
    {
        F32(out, v);
    }
    // The links turn outgoing events into numbers: a press adds one to kPresses, an unpress one to
    // kUnpresses. Where a test uses two buttons it must compare differences, as both add to the
    // same totals.
    LinkBE(out, eEventPress, eEventIncrement, kPresses);
    LinkBE(out, eEventUnpress, eEventIncrement, kUnpresses);
    return out;
}

std::vector<u8> CounterAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

struct ButtonTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        ButtonSpec quick;
        quick.isReset = 1;
        quick.resetDelay = 0.1f;
        ButtonSpec held;
        held.actMethod = k_BUTTON_HOLD;
        held.actFlags = k_BUTTON_BY_HIT | k_BUTTON_BY_PLAYER;
        ButtonSpec nomech;
        nomech.motionType = k_XENTMOTIONTYPE_ER;
        MakeScene("BT01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kPresses, "CNTR", CounterAsset(kPresses), ""},
                   {kUnpresses, "CNTR", CounterAsset(kUnpresses), ""},
                   {kStays, "BUTN", ButtonAsset(kStays, ButtonSpec{}), ""},
                   {kQuick, "BUTN", ButtonAsset(kQuick, quick), ""},
                   {kHeld, "BUTN", ButtonAsset(kHeld, held), ""},
                   {kNoMech, "BUTN", ButtonAsset(kNoMech, nomech), ""}},
                  {xFourCC("MODL"), xFourCC("CNTR"), xFourCC("BUTN")});
        // Entry 0 is MODL, the first in the type list given to MakeScene. The reader has to be
        // replaced before zSceneInit loads the models.
        typeTable[0].readXForm = FixtureModelRead;
        // The output of the set-up is kept, since the report about kNoMech is printed here, before
        // any test body runs.
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("BT01"), 0);
            zSceneSetup();
        });
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the scene
        // without checking it again.
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }
    void TearDown() override
    {
        // The scene goes first, while the fixture models its objects use still exist.
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    // Finds a button by id, or answers null for a missing object or another type. The type test
    // has to come first, because static_cast checks nothing at run time.
    static _zEntButton* Button(u32 id)
    {
        xBase* b = zSceneFindObject(id);
        return b != nullptr && b->baseType == eBaseTypeButton
                   ? static_cast<_zEntButton*>(static_cast<zEnt*>(static_cast<xEnt*>(b)))
                   : nullptr;
    }
    // The id must be that of a counter in the scene; the result of the lookup is used unchecked.
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
    // Updates until the button reaches `state`, at most `limit` seconds;
    // answers the seconds taken, or -1.
    static f32 RunUntil(_zEntButton* b, u32 state, f32 limit, bool holding = false)
    {
        for (f32 t = 0.0f; t <= limit; t += kDt)
        {
            if (holding)
            {
                // The hold is repeated before every update, as a hold button lets go once the
                // holds stop coming.
                zEntButton_Hold(b, k_BUTTON_BY_HIT);
            }
            zEntButton_Update(b, globals.sceneCur, kDt);
            if (b->state == state)
            {
                return t + kDt;
            }
        }
        return -1.0f;
    }
    // The asset places the button at y = 0, so this is also the travel: 0 at rest, -0.5 when fully
    // down.
    static f32 Height(const _zEntButton* b) { return b->model->Mat->pos.y; }
    std::string printed;
};
} // namespace

TEST_F(ButtonTest, APressIsTakenOnlyFromReadyAndWithoutSelfResetTheButtonStaysDown)
{
    _zEntButton* b = Button(kStays);
    ASSERT_NE(b, nullptr);
    PrintCapture capture;
    capture.Begin();
    zEntButton_Update(b, globals.sceneCur, kDt); // the reset's forced ready
    const u32 first = b->state;
    zEntButton_Press(b, k_BUTTON_BY_HIT_BEHIND); // not accepted
    const u32 behind = b->state;
    zEntButton_Press(b, k_BUTTON_BY_HIT);
    const u32 pressed = b->state;
    zEntButton_Press(b, k_BUTTON_BY_HIT); // while pressing
    const f32 down = RunUntil(b, k_BUTTON_PRESSED, 2.0f);
    zEntButton_Press(b, k_BUTTON_BY_HIT); // while pressed
    // This wait is meant to run out. Five seconds without a release give -1, and the height read
    // next is that of a button at rest at the bottom.
    const f32 later = RunUntil(b, k_BUTTON_RELEASING, 5.0f);
    const f32 lowest = Height(b);
    const s32 presses = Count(kPresses);

    // Read before the unpress event is sent, so that a release the button made by itself would
    // show up here.
    const s32 unpresses = Count(kUnpresses);
    zEntEvent(b, eEventUnpress);
    const f32 up = RunUntil(b, k_BUTTON_READY, 3.0f);
    // One more second of updates, to show that the button neither overshoots nor starts again
    // after reaching ready.
    for (s32 i = 0; i < 60; i++)
    {
        zEntButton_Update(b, globals.sceneCur, kDt);
    }
    // The results were gathered in locals so that the checks, and any failure text from gtest,
    // come after the capture has ended.
    capture.End();
    EXPECT_EQ(unpresses, 0) << "nothing released it";
    EXPECT_EQ(first, k_BUTTON_READY);
    EXPECT_EQ(behind, k_BUTTON_READY);
    EXPECT_EQ(pressed, k_BUTTON_PRESSING);
    EXPECT_EQ(presses, 1);
    EXPECT_GT(down, 0.4f);
    EXPECT_LT(down, 0.7f);
    EXPECT_LT(later, 0.0f) << "a button without a self reset stays down";
    EXPECT_NEAR(lowest, -0.5f, 1e-3f);
    EXPECT_GT(up, 0.0f);
    EXPECT_EQ(b->state, k_BUTTON_READY);
    EXPECT_NEAR(Height(b), 0.0f, 1e-3f) << "it rests at the top";
    EXPECT_EQ(Count(kUnpresses), 1) << "a press-and-reset button tells nothing more on ready";
}

TEST_F(ButtonTest, ASelfResetShorterThanTheTravelComesUpOnArrivalAndToggleGoesBothWays)
{
    _zEntButton* b = Button(kQuick);
    ASSERT_NE(b, nullptr);
    PrintCapture capture;
    capture.Begin();
    zEntButton_Update(b, globals.sceneCur, kDt);
    zEntButton_Press(b, k_BUTTON_BY_HIT);
    // Pressed and, the delay long past, released in the same update.
    const f32 arrival = RunUntil(b, k_BUTTON_RELEASING, 2.0f);
    const s32 unpressAtArrival = Count(kUnpresses);
    const f32 up = RunUntil(b, k_BUTTON_READY, 3.0f);

    _zEntButton* t = Button(kStays);
    zEntButton_Update(t, globals.sceneCur, kDt);
    // kQuick has already added one press and one unpress to the shared counters, so the toggles
    // are measured as differences.
    const s32 presses = Count(kPresses);
    zEntEvent(t, eEventToggle);
    const u32 toggledOn = t->state;
    const s32 pressedByToggle = Count(kPresses) - presses;
    // The button has to be down before the second toggle, which is expected to release it.
    RunUntil(t, k_BUTTON_PRESSED, 2.0f);
    const s32 unpresses = Count(kUnpresses);
    zEntEvent(t, eEventToggle);
    const s32 unpressedByToggle = Count(kUnpresses) - unpresses;
    capture.End();
    EXPECT_GT(arrival, 0.4f);
    EXPECT_LT(arrival, 0.7f);
    EXPECT_EQ(unpressAtArrival, 1);
    EXPECT_GT(up, 0.0f);
    EXPECT_EQ(toggledOn, k_BUTTON_PRESSING);
    EXPECT_EQ(pressedByToggle, 1);
    EXPECT_EQ(unpressedByToggle, 1);
    EXPECT_EQ(t->state, k_BUTTON_RELEASING);
}

TEST_F(ButtonTest, AHoldButtonStaysDownWhileHeldAndLetsGoWithinHalfASecond)
{
    _zEntButton* b = Button(kHeld);
    ASSERT_NE(b, nullptr);
    PrintCapture capture;
    capture.Begin();
    zEntButton_Update(b, globals.sceneCur, kDt);
    const s32 unpressOnReset = Count(kUnpresses);

    // No player stands on the button here: no press.
    zEntButton_Hold(b, k_BUTTON_BY_PLAYER);
    const u32 withoutPlayer = b->state;
    // A boulder's mask of 0 never presses.
    zEntButton_Hold(b, 0);
    zEntButton_Press(b, 0);
    const u32 byBoulder = b->state;

    const f32 down = RunUntil(b, k_BUTTON_PRESSED, 2.0f, true);
    // Three seconds of continued holding should run out with -1.
    const f32 stillDown = RunUntil(b, k_BUTTON_RELEASING, 3.0f, true);
    // From here no holds are sent. The limit checked below is half a second plus kDt, as RunUntil
    // measures in whole steps.
    const f32 lets = RunUntil(b, k_BUTTON_RELEASING, 2.0f);
    const f32 up = RunUntil(b, k_BUTTON_READY, 3.0f);
    capture.End();
    EXPECT_EQ(unpressOnReset, 1) << "the reset forces a ready change";
    EXPECT_EQ(withoutPlayer, k_BUTTON_READY);
    EXPECT_EQ(byBoulder, k_BUTTON_READY);
    EXPECT_GT(down, 0.0f);
    EXPECT_LT(stillDown, 0.0f);
    EXPECT_GT(lets, 0.0f);
    EXPECT_LE(lets, 0.5f + kDt);
    EXPECT_GT(up, 0.0f);
    EXPECT_EQ(Count(kUnpresses), 2) << "again on reaching ready";
}

TEST_F(ButtonTest, AMotionThatIsNoMechanismIsReportedAndTheButtonNeverMoves)
{
    EXPECT_NE(printed.find("is no mechanism"), std::string::npos) << printed;
    _zEntButton* b = Button(kNoMech);
    ASSERT_NE(b, nullptr);
    PrintCapture capture;
    capture.Begin();
    // Press, hold and toggle are all tried, and none may change the state or count a press.
    zEntButton_Press(b, k_BUTTON_BY_HIT);
    zEntButton_Hold(b, k_BUTTON_BY_HIT);
    zEntEvent(b, eEventToggle);
    for (s32 i = 0; i < 60; i++)
    {
        zEntButton_Update(b, globals.sceneCur, kDt);
    }
    capture.End();
    EXPECT_EQ(b->state, k_BUTTON_READY);
    EXPECT_EQ(Count(kPresses), 0);
}

// Through the scene's save and load, as a saved game restores it.
TEST_F(ButtonTest, APressedButtonLoadsAsPressingAndTravelsDownAgain)
{
    const s32 started = xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo);
    ASSERT_GE(started, 1);
    // Emptied first, so that the load below finds what zSceneSave wrote and nothing older.
    xSerialWipeMainBuffer();
    _zEntButton* b = Button(kStays);
    _zEntButton* q = Button(kQuick);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(q, nullptr);
    b->baseFlags |= k_XBASE_SAVED;
    q->baseFlags |= k_XBASE_SAVED;
    PrintCapture capture;
    capture.Begin();
    zEntButton_Update(b, globals.sceneCur, kDt);
    zEntButton_Update(q, globals.sceneCur, kDt);
    zEntButton_Press(b, k_BUTTON_BY_HIT);
    RunUntil(b, k_BUTTON_PRESSED, 2.0f);
    const u32 savedB = b->state;
    zSceneSave(globals.sceneCur);
    // Bringing the button back to ready first means that the pressing state seen after the load
    // can only come from the saved data.
    zEntButton_Reset(b, globals.sceneCur);
    b->baseFlags |= k_XBASE_SAVED; // the reset takes the asset's flags again
    zEntButton_Update(b, globals.sceneCur, kDt);
    const u32 afterReset = b->state;
    zSceneLoad(globals.sceneCur);
    const u32 loaded = b->state;
    const u32 loadedReady = q->state;
    const f32 down = RunUntil(b, k_BUTTON_PRESSED, 2.0f);
    capture.End();
    EXPECT_EQ(savedB, k_BUTTON_PRESSED);
    EXPECT_EQ(afterReset, k_BUTTON_READY);
    EXPECT_EQ(loaded, k_BUTTON_PRESSING);
    EXPECT_EQ(loadedReady, k_BUTTON_READY) << "a ready button is left alone";
    // A full travel time shows that the loaded button starts from the top again instead of
    // appearing at the bottom.
    EXPECT_GT(down, 0.4f);
    EXPECT_NEAR(Height(b), -0.5f, 1e-3f);
    EXPECT_EQ(xSerialShutdown(), started - 1);
}

// Needs no scene: the button is a local and the asset is a byte vector that outlives it in use.
TEST(ButtonAsset, AShortAssetIsRefusedAndNamed)
{
    std::vector<u8> bytes = ButtonAsset(0x77, ButtonSpec{});
    xEntAsset* a = reinterpret_cast<xEntAsset*>(bytes.data());
    _zEntButton button;
    // The bytes are complete; it is the stated size of 120 that makes the asset too short.
    const std::string out = CapturePrinted([&] { zEntButton_Init(&button, a, 120); });
    EXPECT_NE(out.find("too short"), std::string::npos) << out;
    EXPECT_EQ(button.basset, nullptr);
    EXPECT_EQ(zEntButtonEventCB(nullptr, &button, eEventPress, nullptr, nullptr, 0), 1);
    // With no asset attached, these calls have to return without using it, here even with a null
    // scene. Getting past them is the whole check.
    zEntButton_Update(&button, nullptr, 0.1f);
    zEntButton_Press(&button, 1);
    zEntButton_Hold(&button, 1);
}
