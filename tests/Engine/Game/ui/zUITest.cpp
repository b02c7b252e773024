// The UI element base: pad frames turned into signals by pause type and
// port, the first Start on the title screen, auto-menu moves over
// invisible, locked, self and missing targets, the combined events and
// their signals, the installed signal handler and the behaviour hooks.

#include "UIFixture.h"

#include "xEvent.h"

#include <algorithm>

using namespace uitest;

namespace
{
const std::initializer_list<u32> kPadSignals = {
    eEventPadPressX,     eEventPadPressSquare, eEventPadPressO,     eEventPadPressTriangle, eEventPadPressL1,
    eEventPadPressL2,    eEventPadPressR1,     eEventPadPressR2,    eEventPadPressStart,    eEventPadPressSelect,
    eEventPadPressUp,    eEventPadPressDown,   eEventPadPressRight, eEventPadPressLeft,     eEventPadPressE,
    eEventUIAutoMenuRun, eEventUIAutoMenuRunUp};
} // namespace

TEST_F(UITest, PadFramesBecomeSignalsByPauseTypeAndPort)
{
    struct Row
    {
        const char* name;
        u32 pressed;
        s32 flags;
        f32 timer;
        ePauseType pause;
        bool message;   // a system message is up, opened from port 1
        bool behaviour; // the message behaviour exists
        std::vector<u32> want;
    };
    const std::vector<Row> rows = {
        {"A before B", k_XPAD_A | k_XPAD_D, 0x3, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressX}},
        {"a direction with A sends no A",
         k_XPAD_UP | k_XPAD_A,
         0x3,
         0.0f,
         PAUSE_NORMAL,
         false,
         true,
         {eEventPadPressUp}},
        {"Up with Left",
         k_XPAD_UP | k_XPAD_LEFT,
         0x3,
         0.0f,
         PAUSE_NORMAL,
         false,
         true,
         {eEventPadPressUp, eEventPadPressLeft}},
        {"Down and Right",
         k_XPAD_DOWN | k_XPAD_RIGHT,
         0x3,
         0.0f,
         PAUSE_NORMAL,
         false,
         true,
         {eEventPadPressDown, eEventPadPressRight}},
        {"Start", k_XPAD_START, 0x3, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressStart}},
        {"the timer running holds Start", k_XPAD_START, 0x3, 0.5f, PAUSE_NORMAL, false, true, {}},
        {"the timer running holds A and ends the reading",
         k_XPAD_A | k_XPAD_B,
         0x3,
         0.5f,
         PAUSE_NORMAL,
         false,
         true,
         {}},
        {"X, then Y, then Z", k_XPAD_B | k_XPAD_C, 0x3, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressO}},
        {"Z", k_XPAD_E, 0x3, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressE}},
        {"select", k_XPAD_SELECT, 0x3, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressSelect}},
        {"R with Z held", k_XPAD_R2, 0x3, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressR2}},
        {"Start in the upgrade pause", k_XPAD_START, 0x3, 0.0f, PAUSE_UPGRADE, false, true, {}},
        {"no focus and no always-input bit", k_XPAD_A, 0x1, 0.0f, PAUSE_NORMAL, false, true, {}},
        {"always-input bit without focus", k_XPAD_A, 0x21, 0.0f, PAUSE_NORMAL, false, true, {eEventPadPressX}},
        {"a message from another port", k_XPAD_A, 0x3, 0.0f, PAUSE_NORMAL, true, true, {}},
        {"no message behaviour", k_XPAD_A, 0x3, 0.0f, PAUSE_NORMAL, false, false, {}},
        {"join pause from another port", k_XPAD_A, 0x3, 0.0f, PAUSE_JOIN, false, true, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        rec.log.clear();
        TestUI& ui = Make(Head(0x100 + (u32)elements.size(), r.flags), Echo(kPadSignals));
        xTRCInit();
        Pad(0, r.pressed);
        zUISetTimer(r.timer);
        zUIQuorvaliansSetPauseType(r.pause);
        // The pause was started from port 0, except in the join row.
        zUISetPadPortInitiatedPause(r.pause == PAUSE_JOIN ? 3 : 0);
        gSysMessageManager_active = r.message;
        sys.padPortInitiatedSystemMessage = 1;
        pSysMessageManager_Custom = r.behaviour ? &sys : nullptr;
        Frame(ui);
        EXPECT_EQ(rec.Events(), r.want);
        gSysMessageManager_active = false;
        pSysMessageManager_Custom = &sys;
        zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
        zUISetTimer(0.0f);
    }
}

TEST_F(UITest, AnElementOnlyReadsInputWhenFocusedAtTheFrameStart)
{
    TestUI& ui = Make(Head(0x101, 0x1), Echo(kPadSignals));
    Pad(0, k_XPAD_A);
    ui.lastFocus = false;
    ui.focus = true; // gained during the frame
    ui.Update(0.016f);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(UITest, WithoutTheMessageBehaviourTheElementStandsStill)
{
    // A visible, focused element with a running motion: a visited
    // controller without the behaviour ends the update before the clock.
    zUIMotionAsset m = {};
    m.head.id = 0x500;
    m.totalTime = 1.0f;
    TestUI& ui = Make(Head(0x102, 0x3));
    ui.RunMotion(&m, false, false);
    Pad(0, 0);
    pSysMessageManager_Custom = nullptr;
    Frame(ui, 0.25f);
    EXPECT_EQ(ui.motionTime, 0.0f);
    // Without any controller the clock runs.
    xTRCInit();
    Frame(ui, 0.25f);
    EXPECT_EQ(ui.motionTime, 0.25f);
}

TEST_F(UITest, FirstStartOnTheTitleScreenTakesTheController)
{
    gGameMode = eGameMode_Title;
    globals.firstStartPressed = 0;
    TestUI& ui = Make(Head(0x103, 0x3), Echo({eEventPadPressStart}));
    Pad(2, k_XPAD_START, TRC_PadInserted);
    Frame(ui);
    EXPECT_EQ(globals.firstStartPressed, 1);
    EXPECT_TRUE(xTRCPadIsPort(2, TRC_PadActive));
    ASSERT_FALSE(rec.log.empty());
    EXPECT_EQ(rec.log[0].event, (u32)eEventPadPressStart);
    // Pressed again once taken: only the ordinary Start.
    rec.log.clear();
    mPad[2].pressed = k_XPAD_START;
    Frame(ui);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventPadPressStart});
    globals.firstStartPressed = 0;
}

TEST_F(UITest, AutoMenuOverInvisibleLockedSelfAndMissingTargets)
{
    constexpr s32 kMenu = 0x400 | 0x3;
    struct Row
    {
        const char* name;
        u32 pressed;
        u32 expectFocused; // element id that ends with the focus, 0 none
        bool signals;      // the mover signals 702 and the direction
    };
    // A (0x201) Up -> B (0x202, invisible) Up -> C (0x203). A Down -> A
    // itself. A Left -> nothing there. A Right -> D (0x204, locked), whose
    // Right is E.
    const std::vector<Row> rows = {
        {"invisible passed over", k_XPAD_UP, 0x203, true},
        {"self", k_XPAD_DOWN, 0x201, false},
        {"missing", k_XPAD_LEFT, 0x201, false},
        {"locked, left and right", k_XPAD_RIGHT, 0, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        elements.clear();
        nextObject = 0;
        zSceneObjHashtableExit();
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        zSceneObjHashtableAdd(kRec, &rec);
        rec.log.clear();
        zUIAsset a = Head(0x201, kMenu);
        a.autoMenuUp = 0x202;
        a.autoMenuDown = 0x201;
        a.autoMenuLeft = 0x299;
        a.autoMenuRight = 0x204;
        TestUI& ua = Make(a, Echo({eEventUIAutoMenuRun, eEventUIAutoMenuRunUp, eEventUIAutoMenuRunRight}));
        zUIAsset b = Head(0x202, 0x0);
        b.autoMenuUp = 0x203;
        TestUI& ub = Make(b);
        TestUI& uc = Make(Head(0x203, 0x1));
        zUIAsset d = Head(0x204, 0x1);
        d.autoMenuRight = 0x205;
        TestUI& ud = Make(d);
        ud.locked = 1;
        TestUI& ue = Make(Head(0x205, 0x1));
        xTRCInit();
        Pad(0, r.pressed);
        Frame(ua);
        const TestUI* all[] = {&ua, &ub, &uc, &ud, &ue};
        u32 focused = 0;
        for (const TestUI* u : all)
        {
            if (u->focus)
            {
                EXPECT_EQ(focused, 0u) << "two elements focused";
                focused = u->id;
            }
        }
        EXPECT_EQ(focused, r.expectFocused);
        const std::vector<u32> ev = rec.Events();
        const bool moved = std::find(ev.begin(), ev.end(), (u32)eEventUIAutoMenuRun) != ev.end();
        EXPECT_EQ(moved, r.signals);
        if (r.expectFocused == 0x203)
        {
            EXPECT_TRUE(uc.selected);
            EXPECT_FALSE(ua.selected);
        }
    }
}

TEST_F(UITest, CombinedEventsSignalTheirParts)
{
    struct Row
    {
        u32 event;
        s32 flags;
        std::vector<u32> want;
        bool visible, focus, selected;
    };
    const std::vector<Row> rows = {
        {eEventUIVisible_FocusOn_Select, 0x0, {eEventVisible, eEventUIFocusOn, eEventUISelect}, true, true, true},
        {eEventUIFocusOff_Unselect_Invisible,
         0x7,
         {eEventUIFocusOff, eEventUIUnselect, eEventInvisible},
         false,
         false,
         false},
        {eEventUIFlipVisibility, 0x1, {eEventInvisible}, false, false, false},
        {eEventUIFlipVisibility, 0x0, {eEventVisible}, true, false, false},
        // Focus shows the element and says so.
        {eEventUIFocusOn, 0x100, {eEventVisible}, true, true, false},
    };
    const auto echo =
        Echo({eEventVisible, eEventInvisible, eEventUIFocusOn, eEventUIFocusOff, eEventUISelect, eEventUIUnselect});
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        rec.log.clear();
        TestUI& ui = Make(Head(0x300 + (u32)elements.size(), r.flags), echo);
        ui.HandleEvent(nullptr, r.event, nullptr, nullptr, 0);
        EXPECT_EQ(rec.Events(), r.want);
        EXPECT_EQ(ui.visible, r.visible);
        EXPECT_EQ(ui.focus, r.focus);
        EXPECT_EQ(ui.selected, r.selected);
    }
}

namespace
{
std::vector<u32> sHandled;
void Handler(xBase*, u32 dstID, u32 dstEvent, const f32*, xBase*, u32, void*)
{
    sHandled.push_back(dstID);
    sHandled.push_back(dstEvent);
}
} // namespace

TEST_F(UITest, SignalsGoToTheInstalledHandlerEvenWithoutADestination)
{
    TestUI& ui = Make(Head(0x401, 0x1), {UILink(eEventVisible, 11, 0xDEAD), UILink(eEventInvisible, 12, kRec)});
    sHandled.clear();
    zUISetCustomSignalHandler(Handler, nullptr);
    ui.Signal(eEventVisible);
    zUISetCustomSignalHandler(nullptr, nullptr);
    EXPECT_EQ(sHandled, (std::vector<u32>{0xDEAD, 11}));
    EXPECT_TRUE(rec.log.empty());
    // Without it the missing destination is skipped.
    ui.Signal(eEventVisible);
    ui.Signal(eEventInvisible);
    EXPECT_EQ(rec.Events(), std::vector<u32>{12});
}

TEST_F(UITest, BehaviourHooksSkipTheElementsOwnWork)
{
    TestUI& ui = Make(Head(0x402, 0x0), Echo({eEventVisible}));
    StubBehaviour b;
    ui.custom = &b;
    b.allowEvents = false;
    ui.HandleEvent(nullptr, eEventVisible, nullptr, nullptr, 0);
    EXPECT_FALSE(ui.visible);
    // A refused signal fires no link.
    ui.Signal(eEventVisible);
    EXPECT_TRUE(rec.log.empty());
    b.allowEvents = true;
    b.allowRender = false;
    ui.Render();
    EXPECT_TRUE(draws.empty());
    b.allowRender = true;
    ui.Render();
    EXPECT_EQ(draws.size(), 1u);
    ui.custom = nullptr;
}

TEST_F(UITest, AResetRestoresTheAssetStateWithoutSignals)
{
    TestUI& ui = Make(Head(0x403, 0x1 | 0x4 | 0x200), Echo({eEventVisible, eEventInvisible}));
    EXPECT_TRUE(ui.visible && ui.selected && ui.brighten);
    EXPECT_FALSE(ui.focus);
    ui.HandleEvent(nullptr, eEventInvisible, nullptr, nullptr, 0);
    ui.current.x = 99.0f;
    ui.HandleEvent(nullptr, eEventUIReset, nullptr, nullptr, 0);
    EXPECT_TRUE(ui.visible);
    EXPECT_EQ(ui.current.x, 10.0f);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(UITest, EveryKindIsAnElementAndNothingElse)
{
    xBase b = {};
    for (u8 t : {eBaseTypeUIText, eBaseTypeUIImage, eBaseTypeUIModel, eBaseTypeUIBox, eBaseTypeUIUserString,
                 eBaseTypeUIController})
    {
        b.baseType = t;
        EXPECT_TRUE(zUIIsElement(&b)) << int(t);
        // Not made as an element: no element behind it.
        EXPECT_EQ(zUIElementOf(&b), nullptr);
    }
    b.baseType = eBaseTypeUI;
    EXPECT_FALSE(zUIIsElement(&b));
    EXPECT_FALSE(zUIIsElement(nullptr));
}

namespace
{
// Plays on when Start reaches it in the pause mode, as the pause screen's
// resume link does through the dispatcher.
class ResumeOnStart : public zUICustom
{
public:
    ResumeOnStart() : zUICustom(nullptr) {}
    bool HandleEvent(xBase*, u32 event, const f32*, xBase*, u32) override
    {
        if (event == eEventPadPressStart && gGameMode == eGameMode_Pause)
        {
            gGameMode = eGameMode_Game;
        }
        return true;
    }
};
} // namespace

TEST_F(UITest, AStartThatResumedIsUsedUpAndLeavesTheInputTimerAlone)
{
    TestUI& ui = Make(Head(0x403, 0x3), Echo({eEventPadPressStart}));
    ResumeOnStart b;
    ui.custom = &b;
    gGameMode = eGameMode_Pause;
    Pad(0, k_XPAD_START);
    Frame(ui);
    EXPECT_EQ(gGameMode, eGameMode_Game);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventPadPressStart});
    // The game loop's pause check later in the frame sees no Start; the
    // next Start (the timer never ran, so nothing has to count it down
    // while the pause screen is gone) pauses again.
    EXPECT_EQ(mPad[0].pressed & k_XPAD_START, 0u);
    EXPECT_EQ(zUIGetTimer(), 0.0f);
    // A Start during play changes nothing and is left to the game loop.
    rec.log.clear();
    mPad[0].pressed = k_XPAD_START;
    Frame(ui);
    EXPECT_EQ(gGameMode, eGameMode_Game);
    EXPECT_EQ(mPad[0].pressed & k_XPAD_START, (u32)k_XPAD_START);
    ui.custom = nullptr;
    gGameMode = eGameMode_Game;
}
