// Custom behaviours: the factory and its pointers, the message box's
// answers, timer, focus hand-back, hide list and port, and the pause,
// join and save-flow managers.

#include "UIFixture.h"
#include "zUICustomOptions.h"
#include "xString.h"
#include "zUIText.h"

namespace
{
using namespace uitest;

// A behaviour that records the events its element receives.
class Listener : public zUICustom
{
public:
    // Built without an element. A test hangs it on one by setting that element's custom pointer,
    // and resets the pointer to null before it ends, because the listener belongs to the fixture.
    Listener() : zUICustom(nullptr) {}
    std::vector<u32> events;
    // Returning true lets the element go on to handle the event itself; a behaviour that returns
    // false holds the element back.
    bool HandleEvent(xBase*, u32 event, const f32*, xBase*, u32) override
    {
        events.push_back(event);
        return true;
    }
};

struct Call
{
    xBase* to;
    u32 event;
    f32 p1;
    u32 widgetID;
};
std::vector<Call> sCalls;
// Logs the call in place of a real event sender. It reads params[1] without a check, so a message
// that uses this callback must come with a parameter array of at least two entries.
s32 Callback(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32 widgetID)
{
    sCalls.push_back({to, event, params[1], widgetID});
    return 1;
}

struct BehaviourTest : UITest
{
    // Deques, because emplace_back leaves references to earlier entries valid: the helpers
    // register the address of an entry and hand out references while more are still being added.
    std::deque<zUIText> texts;
    std::deque<Recorder> named;

    void SetUp() override
    {
        UITest::SetUp();
        // The call log and the pause type are global, so a value left by an earlier test would
        // otherwise leak into this one.
        sCalls.clear();
        zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
    }

    // Makes a hidden text element (flags 0x0) whose id is the hash of its name, so that code
    // looking for the name finds it.
    zUIText& Text(const char* name)
    {
        zUITextAsset a = {};
        a.ui = Head(xStrHash(name), 0x0, eBaseTypeUIText);
        zUIText& t = texts.emplace_back();
        zUIText_Init(&t, Asset(a, {}));
        Register(&t);
        return t;
    }

    // The same idea for a plain recorder: code that sends to this name reaches an object whose log
    // the test can read.
    Recorder& Named(const char* name)
    {
        Recorder& r = named.emplace_back(xStrHash(name));
        Register(&r);
        return r;
    }

    // Puts the behaviour id in the asset's custom field, so Make runs the real factory on it. The
    // returned element has a null custom pointer when the factory makes nothing for that id.
    TestUI& WithBehaviour(u32 id, u32 type)
    {
        zUIAsset h = Head(id, 0x1);
        h.custom = type;
        return Make(h);
    }

    // A message box with its four items and the previous-screen handler.
    zUICustomSysMessageManager* Box()
    {
        // The items and the handler are registered before the box is made, so a lookup by name
        // succeeds however early the box does it.
        for (const char* n : {"UI SYS MSG OK TEXT", "UI SYS MSG NO TEXT", "UI SYS MSG YES TEXT", "UI SYS MSG TEXT"})
        {
            Text(n);
        }
        handler = &Named("UI PREV SCREEN HANDLER");
        box = &WithBehaviour(0x7700, k_ZUICUSTOM_SYS_MESSAGE_MANAGER);
        // The factory fills this global while making the box, so it stays null if no behaviour was
        // made; check it before use.
        return pSysMessageManager_Custom;
    }

    // An element that opens messages and hears the answers.
    TestUI& Opener()
    {
        TestUI& o = Make(Head(0x7701, 0x1));
        o.custom = &listener;
        return o;
    }

    // Both stay null until Box() has run.
    Recorder* handler = nullptr;
    TestUI* box = nullptr;
    Listener listener;
};

// Runs the factory over the whole id table, compares the outcome with the list below, then checks
// that the globals the factory filled are emptied at scene exit.
TEST_F(BehaviourTest, TheFactoryMakesTheManagersAndNothingForOtherIds)
{
    // Ids that are name hashes of the class names.
    EXPECT_EQ(xStrHash("PauseScreenManager"), k_ZUICUSTOM_PAUSE_SCREEN_MANAGER);
    EXPECT_EQ(xStrHash("JoinScreenManager"), k_ZUICUSTOM_JOIN_SCREEN_MANAGER);
    EXPECT_EQ(xStrHash("Checkpoints"), k_ZUICUSTOM_CHECKPOINTS);
    EXPECT_EQ(xStrHash("Wireframe"), k_ZUICUSTOM_WIREFRAME);

    // An id from k_ZUICUSTOM_TYPES that is absent here must give a null behaviour. The wireframe
    // is left out on purpose, because in the loop the loading screen flag is not set.
    const u32 made[] = {
        k_ZUICUSTOM_SYS_MESSAGE_MANAGER, k_ZUICUSTOM_PAUSE_SCREEN_MANAGER, k_ZUICUSTOM_JOIN_SCREEN_MANAGER,
        k_ZUICUSTOM_CONTROLLER_MANAGER, k_ZUICUSTOM_SAVE_LOAD_MANAGER,
        // The effects, pickers, scrollers, the controls diagram and the
        // conditional element (the wireframe only on the loading screen),
        // the checkpoint row.
        k_ZUICUSTOM_STATIC, k_ZUICUSTOM_POWER_EFFECT, k_ZUICUSTOM_SCENE_IMAGE, k_ZUICUSTOM_IMAGE_SLIDESHOW,
        k_ZUICUSTOM_DESCRIPTION_SCROLLER, k_ZUICUSTOM_MAP_SCROLLER, k_ZUICUSTOM_NUMBER_SCROLLER,
        k_ZUICUSTOM_CONTROL_OVERLAY, k_ZUICUSTOM_CONDITIONALLY_DISABLED, k_ZUICUSTOM_CHECKPOINTS,
        // The options screen's manager, sliders and sound mode.
        k_ZUICUSTOM_OPTIONS_MANAGER, k_ZUICUSTOM_MUSIC_VOLUME, k_ZUICUSTOM_SFX_VOLUME, k_ZUICUSTOM_SOUND_MODE,
        // The extras: the secrets keyboard, the cheat answer, the
        // gallery and the upgrade screen.
        k_ZUICUSTOM_SECRETS_SCREEN_CONTROL, k_ZUICUSTOM_CHEATS_MANAGER, k_ZUICUSTOM_ARTWORK_MANAGER,
        k_ZUICUSTOM_UPGRADE,
        // Mission select and the end-of-mission screens.
        k_ZUICUSTOM_MISSION_SELECT, k_ZUICUSTOM_MISSION_COMPLETE_MANAGER, k_ZUICUSTOM_STATS_SCREEN,
        k_ZUICUSTOM_VESK_BEST_SCREEN};
    // Ids count up in table order, so table entry i becomes element 0x7000 + i. The check with
    // 0x7000 + 11 further down relies on this.
    u32 id = 0x7000;
    for (u32 type : k_ZUICUSTOM_TYPES)
    {
        TestUI& ui = WithBehaviour(id++, type);
        const bool expected = std::find(std::begin(made), std::end(made), type) != std::end(made);
        EXPECT_EQ(ui.custom != nullptr, expected) << std::hex << type;
        if (ui.custom)
        {
            EXPECT_EQ(ui.custom->ui, &ui);
        }
    }
    EXPECT_EQ(WithBehaviour(id++, 0).custom, nullptr);
    EXPECT_EQ(WithBehaviour(id++, 0x12345678).custom, nullptr);
    // The flag is raised for this one creation and lowered at once, because it is global and would
    // change what later creations give.
    globals.InitializingLoadingScreen = 1;
    EXPECT_NE(WithBehaviour(id++, k_ZUICUSTOM_WIREFRAME).custom, nullptr);
    globals.InitializingLoadingScreen = 0;
    // The message box type is entry 11 of the table, counted from 0. Inserting or moving entries
    // ahead of it means changing this number.
    EXPECT_EQ(pSysMessageManager, zUIElementOf(zSceneFindObject(0x7000 + 11)));
    EXPECT_NE(pSysMessageManager_Custom, nullptr);
    EXPECT_NE(pUICustomControllerManager, nullptr);
    EXPECT_NE(pUICustomDropJoinSceneManager, nullptr);
    EXPECT_NE(pUICustomSaveLoadManager, nullptr);
    // -1 means that no port has pressed start; 0 would be a real port.
    EXPECT_EQ(pUICustomControllerManager->portPressedStart, -1);
    ASSERT_NE(pUICustomMusicVolumeManager, nullptr);
    ASSERT_NE(pUICustomSFXVolumeManager, nullptr);
    EXPECT_EQ(pUICustomMusicVolumeManager->sndMixerFader, xSndMixerFader_MUSIC_GROUP);
    EXPECT_EQ(pUICustomSFXVolumeManager->sndMixerFader, xSndMixerFader_SFX_GROUP);
    EXPECT_NE(pUICustomSoundMode, nullptr);

    // The next scene reads none of them.
    gSysMessageManager_active = true;
    // The active flag was raised by hand just before, so finding it false below shows that the
    // exit clears it and not that it was never set.
    zUIMgrExit(nullptr);
    EXPECT_EQ(pSysMessageManager, nullptr);
    EXPECT_EQ(pSysMessageManager_Custom, nullptr);
    EXPECT_EQ(pUICustomControllerManager, nullptr);
    EXPECT_EQ(pUICustomDropJoinSceneManager, nullptr);
    EXPECT_EQ(pUICustomSaveLoadManager, nullptr);
    EXPECT_EQ(pUICustomMusicVolumeManager, nullptr);
    EXPECT_EQ(pUICustomSFXVolumeManager, nullptr);
    EXPECT_EQ(pUICustomSoundMode, nullptr);
    EXPECT_FALSE(gSysMessageManager_active);
}

// Swaps in a small allocator to see where a behaviour is placed, then makes that allocator fail to
// see that creation gives up cleanly with null pointers.
TEST_F(BehaviourTest, BehavioursLiveInTheStaticPoolAndNoneIsMadeWithoutMemory)
{
    struct Pool
    {
        alignas(16) u8 bytes[4096];
        u32 used = 0;
        bool empty = false;
    } pool;
    zUISetCustomStaticAllocator(
        [](u32 size, void* user) -> void* {
            Pool* p = static_cast<Pool*>(user);
            // Compares the unrounded size with the space left. As used is a multiple of 16 and so
            // is the pool size, the rounding below cannot carry used past the end.
            if (p->empty || p->used + size > sizeof(p->bytes))
            {
                return nullptr;
            }
            void* at = p->bytes + p->used;
            // Rounds up to 16 so the next block is aligned as well: a 20 byte request moves used
            // by (20 + 15) & ~15 = 32.
            p->used += (size + 15) & ~15u;
            return at;
        },
        &pool);
    TestUI& a = WithBehaviour(0x7100, k_ZUICUSTOM_PAUSE_SCREEN_MANAGER);
    // The first block handed out starts at the first byte of the pool, so equal addresses prove
    // that the behaviour was built there.
    EXPECT_EQ(static_cast<void*>(a.custom), static_cast<void*>(pool.bytes));
    pool.empty = true;
    // Emptied first, so a null afterwards shows that the failed creation did not store a pointer.
    pUICustomSaveLoadManager = nullptr;
    TestUI& b = WithBehaviour(0x7101, k_ZUICUSTOM_SAVE_LOAD_MANAGER);
    EXPECT_EQ(b.custom, nullptr);
    EXPECT_EQ(pUICustomSaveLoadManager, nullptr);
    // The pool is a local of this test, so the allocator that points at it must be removed before
    // the test returns.
    zUISetCustomStaticAllocator(nullptr, nullptr);
}

TEST_F(BehaviourTest, AConsumedEventStillFiresTheElementsLinks)
{
    TestUI& ui = Make(Head(0x7200, 0x0), Echo({eEventVisible}));
    StubBehaviour b;
    ui.custom = &b;
    // The behaviour refuses the event, so the element stays hidden, yet the link that listens for
    // eEventVisible still reaches the recorder.
    b.allowEvents = false;
    zEntEvent(&ui, eEventVisible);
    EXPECT_FALSE(ui.visible);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventVisible});
    // The behaviour is a local while the element belongs to the fixture and outlives it, so the
    // pointer is cleared here.
    ui.custom = nullptr;
}

TEST_F(BehaviourTest, SendingToANameReachesOnlyAnExistingObject)
{
    Recorder& r = Named("UI SCREEN MANAGER");
    zSendUIEvent("UI SCREEN MANAGER", eEventUIFocusOn);
    // An unknown name, a null name and an empty one must each be harmless. The log at the end
    // holds just the first send and the one from the focus-off helper.
    zSendUIEvent("NOBODY", eEventUIFocusOn);
    zSendUIEvent(nullptr, eEventUIFocusOn);
    zSendUIEvent("", eEventUIFocusOn);
    zUIAutoScreenManagerFocusOffUnselect();
    EXPECT_EQ(r.Events(), (std::vector<u32>{eEventUIFocusOn, eEventUIFocusOff_Unselect}));
}

// Runs the same question twice, answered with no and then with yes, and checks who hears the
// answer and whether the callback runs.
TEST_F(BehaviourTest, TheMessageBoxConfirmsOnYesAndDeclinesOnNo)
{
    zUICustomSysMessageManager* m = Box();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->itemYes, nullptr);
    TestUI& o = Opener();
    // The 7 sits in slot 1 because that is the slot Callback records.
    const f32 params[4] = {0.0f, 7.0f, 0.0f, 0.0f};
    for (bool yes : {false, true})
    {
        listener.events.clear();
        // The message is set up first; the opener then sends the wait event, and the box remembers
        // that sender in fromUI as the element to answer.
        m->ShowSystemMessage(Callback, eEventUISysMessageWaitResponse, 42, params, &rec, nullptr, 9, "Quit?");
        zEntEvent(&o, box, eEventUISysMessageWaitResponse);
        EXPECT_TRUE(gSysMessageManager_active);
        EXPECT_EQ(m->fromUI, &o);
        EXPECT_FALSE(o.focus);
        (yes ? m->itemYes : m->itemNo)->focus = true;
        // The accept press carries no answer of its own: the item that has the focus at this
        // moment decides between confirmed and declined.
        zEntEvent(box, eEventPadPressX);
        EXPECT_FALSE(gSysMessageManager_active);
        EXPECT_EQ(listener.events,
                  std::vector<u32>{yes ? eEventUISysMessageActionConfirmed : eEventUISysMessageActionDeclined});
        // The call log is not cleared between the rounds: it is empty after no and holds one call
        // after yes, so declining must not run the callback.
        EXPECT_EQ(sCalls.size(), yes ? 1u : 0u);
        // Closing hides the items and gives the focus back.
        EXPECT_FALSE(m->itemYes->visible || m->itemYes->focus || m->itemNo->focus);
        EXPECT_TRUE(o.focus);
    }
    ASSERT_EQ(sCalls.size(), 1u);
    EXPECT_EQ(sCalls[0].to, &rec);
    EXPECT_EQ(sCalls[0].event, 42u);
    EXPECT_EQ(sCalls[0].p1, 7.0f);
    EXPECT_EQ(sCalls[0].widgetID, 9u);
    // One entry for each round: the previous-screen handler is told on closing, whichever answer
    // was given.
    EXPECT_EQ(handler->Events(), (std::vector<u32>{eEventUIFocusOn_Select, eEventUIFocusOn_Select}));
    o.custom = nullptr;
}

TEST_F(BehaviourTest, AnInformationMessageConfirmsItselfAfterThreeSecondsAndANoticeCanRefuseBack)
{
    zUICustomSysMessageManager* m = Box();
    TestUI& o = Opener();
    zEntEvent(&o, box, eEventUISysMessageWaitInfo);
    m->itemOk->focus = true;
    EXPECT_FALSE(m->IsSignalAllowed(eEventPadPressTriangle));
    EXPECT_FALSE(m->IsSignalAllowed(eEventPadPressX));
    // Presses an item passes on to the box do not end it early either.
    zEntEvent(m->itemOk, box, eEventPadPressX);
    zEntEvent(m->itemOk, box, eEventPadPressTriangle);
    EXPECT_TRUE(gSysMessageManager_active);
    // 2.9 seconds is just short of the limit and the message stays; the further 0.2 brings the
    // total to 3.1 and it confirms itself.
    m->PreUpdate(2.9f);
    EXPECT_TRUE(gSysMessageManager_active);
    m->PreUpdate(0.2f);
    EXPECT_FALSE(gSysMessageManager_active);
    EXPECT_EQ(listener.events, std::vector<u32>{eEventUISysMessageActionConfirmed});
    EXPECT_TRUE(m->IsSignalAllowed(eEventPadPressTriangle));
    // Back while OK has focus is refused when the caller asked for it, also
    // when the OK item passes the press on; accept still answers.
    listener.events.clear();
    zEntEvent(&o, box, eEventUISysMessageWaitConfirm);
    // Set after opening. False is the value that refuses the back press while OK has the focus,
    // which is easy to misread from the name.
    m->infoNoPressTriangle = false;
    m->itemOk->focus = true;
    EXPECT_FALSE(m->IsSignalAllowed(eEventPadPressTriangle));
    zEntEvent(m->itemOk, box, eEventPadPressTriangle);
    EXPECT_TRUE(gSysMessageManager_active);
    EXPECT_TRUE(listener.events.empty());
    zEntEvent(m->itemOk, box, eEventPadPressX);
    EXPECT_FALSE(gSysMessageManager_active);
    EXPECT_EQ(listener.events, std::vector<u32>{eEventUISysMessageActionConfirmed});
    o.custom = nullptr;
}

TEST_F(BehaviourTest, ClosingRestoresTheHiddenElementsAndFreesThePort)
{
    zUICustomSysMessageManager* m = Box();
    TestUI& o = Opener();
    // One element more than the hide list can hold. The fifth is not taken, so the count stays at
    // 4 and that element stays visible while the box is up.
    TestUI* hidden[5];
    for (s32 i = 0; i < 5; i++)
    {
        hidden[i] = &Make(Head(0x7300 + i, 0x1));
        m->SetInvisible(hidden[i]);
    }
    EXPECT_EQ(m->invisibleUICount, 4);
    m->SetPortInititatedSystemMessage(2);
    zEntEvent(&o, box, eEventUISysMessageWaitResponse);
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_FALSE(hidden[i]->visible);
    }
    EXPECT_TRUE(hidden[4]->visible);
    // Different buttons in pressed and released, so the combined zero check below shows that both
    // words were cleared for the port that drove the message.
    mPad[2].pressed = k_XPAD_D;
    mPad[2].released = k_XPAD_A;
    // No item was given the focus here, and back gives canceled, a third answer apart from
    // confirmed and declined.
    zEntEvent(box, eEventPadPressTriangle);
    EXPECT_EQ(listener.events, std::vector<u32>{eEventUISysMessageActionCanceled});
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_TRUE(hidden[i]->visible);
        EXPECT_EQ(m->invisibleUI[i], nullptr);
    }
    EXPECT_EQ(mPad[2].pressed | mPad[2].released, 0u);
    EXPECT_EQ(m->GetPortInititatedSystemMessage(), -1);
    // Closing frees the port but remembers it here, which is how the next message gets port 2
    // without being told.
    EXPECT_EQ(m->lastPadPortInitiatedSystemMessage, 2);
    // The next message is driven by the same port; a scene end with none
    // up changes nothing.
    zEntEvent(&o, box, eEventUISysMessageWaitConfirm);
    EXPECT_EQ(m->GetPortInititatedSystemMessage(), 2);
    zEntEvent(box, eEventSceneEnd);
    EXPECT_FALSE(gSysMessageManager_active);
    // Counted after the first scene end has closed the box, so the second scene end must add
    // nothing to it. The handler log is emptied for the same reason.
    const size_t heard = listener.events.size();
    handler->log.clear();
    zEntEvent(box, eEventSceneEnd);
    EXPECT_EQ(listener.events.size(), heard);
    EXPECT_TRUE(handler->log.empty());
    o.custom = nullptr;
}

TEST_F(BehaviourTest, AJoinPauseKeepsTheFocusFromThePreviousScreen)
{
    zUICustomSysMessageManager* m = Box();
    TestUI& o = Opener();
    // With this pause type, closing must not send the handler the focus event it gets after a
    // normal pause. The type is set back at the end because it is global.
    zUIQuorvaliansSetPauseType(PAUSE_JOIN);
    zEntEvent(&o, box, eEventUISysMessageWaitResponse);
    m->itemYes->focus = true;
    zEntEvent(box, eEventPadPressX);
    EXPECT_TRUE(handler->log.empty());
    zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
    o.custom = nullptr;
}

TEST_F(BehaviourTest, ADeclinedQuitLeavesThePortsAndAConfirmedOneReordersThem)
{
    Box();
    TestUI& quit = Make(Head(0x7400, 0x1));
    TestUI& pause = WithBehaviour(0x7401, k_ZUICUSTOM_PAUSE_SCREEN_MANAGER);
    Pad(0, 0);
    Pad(1, 0, TRC_PadMissing);
    // The declined round has to come first: confirming turns port 1 from missing to unknown, and
    // the declined round expects to find it still missing.
    for (bool yes : {false, true})
    {
        zEntEvent(&quit, &pause, eEventUIQuitGame);
        EXPECT_TRUE(gSysMessageManager_active);
        // Reads 0 while the question is up and 1 again after either answer.
        EXPECT_EQ(zUIPauseSysTypeCurrent(), 0);
        EXPECT_EQ(pSysMessageManager_Custom->toCBEvent, (u32)eEventWarpGo);
        EXPECT_EQ(pSysMessageManager_Custom->toCBto, &quit);
        pSysMessageManager_Custom->itemNo->focus = !yes;
        pSysMessageManager_Custom->itemYes->focus = yes;
        pSysMessageManager_Custom->cb_function = nullptr; // no warp in this test
        // Names port 0 as the one that asked. It is still the active port after both answers.
        pSysMessageManager_Custom->SetPortInititatedSystemMessage(0);
        zEntEvent(box, eEventPadPressX);
        EXPECT_EQ(zUIPauseSysTypeCurrent(), 1);
        EXPECT_EQ(xTRCPadGetStatePort(0), TRC_PadActive);
        EXPECT_EQ(xTRCPadGetStatePort(1), yes ? TRC_Unknown : TRC_PadMissing);
        EXPECT_EQ(zUIQuorvaliansGetPauseType(), PAUSE_NORMAL);
    }
}

TEST_F(BehaviourTest, TheSaveFlowsAnswersAndTheLockedPauseText)
{
    const struct
    {
        s32 kind;
        u32 answer;
        bool format;
        u32 expected;
    } rows[] = {
        {0, eEventUISysMessageActionConfirmed, false, eEventDispatcher_SLOkay},
        {3, eEventUISysMessageActionConfirmed, false, eEventDispatcher_SLContinue},
        {5, eEventUISysMessageActionConfirmed, true, eEventDispatcher_SLOkay},
        {4, eEventUISysMessageActionDeclined, false, eEventDispatcher_SLRetry},
        {2, eEventUISysMessageActionDeclined, false, eEventDispatcher_SLBack},
        {6, eEventUISysMessageActionCanceled, false, eEventDispatcher_SLBack},
        {1, eEventUISysMessageActionCanceled, false, eEventDispatcher_SLBack},
    };
    for (const auto& r : rows)
    {
        // A table of message kind, answer and format flag against the event sent to the save flow.
        // Declining, for example, means retry for kind 4 but back for kind 2.
        EXPECT_EQ(zUISaveLoadAnswerEvent(r.kind, r.answer, r.format), r.expected) << r.kind;
    }

    zUICustomSysMessageManager* m = Box();
    Text("UI SAVE BACK TEXT");
    Text("UI SAVE SELECT TEXT");
    TestUI& save = WithBehaviour(0x7500, k_ZUICUSTOM_SAVE_LOAD_MANAGER);
    // A kind past the table asks a question.
    u32 textID = 0x1234;
    f32 p[4] = {};
    // The text id travels as raw bits inside a float parameter. A plain conversion would store
    // 4660.0, whose bits are not 0x1234.
    std::memcpy(&p[0], &textID, 4);
    p[1] = 9.0f;
    zEntEvent(&save, eEventVisible, p);
    // The out-of-range 9 ends up as kind 0 and is not kept as it came.
    EXPECT_EQ(zUISaveLoadMessageKind(), 0);
    EXPECT_TRUE(gSysMessageManager_active);
    EXPECT_FALSE(m->enablePrevScreenHandler);
    // No countdown: unlike the information message, a question waits for an answer.
    EXPECT_EQ(m->infoTimer, 0.0f);

    Text("UI JOIN GAME TEXT");
    Text("UI JOIN QUIT TEXT");
    zUIText& pauseText = Text("UI JOIN PAUSE TEXT");
    WithBehaviour(0x7501, k_ZUICUSTOM_JOIN_SCREEN_MANAGER);
    ASSERT_NE(pUICustomDropJoinSceneManager, nullptr);
    pUICustomDropJoinSceneManager->SetLockPauseText(true);
    // Locking dims the text to alpha 55 as well as setting its locked mark; unlocking must undo
    // both, or the text would stay dim while usable.
    EXPECT_EQ(pauseText.current.color.a, 55);
    EXPECT_EQ(pauseText.locked, 1);
    pUICustomDropJoinSceneManager->SetLockPauseText(false);
    EXPECT_EQ(pauseText.current.color.a, 255);
    EXPECT_EQ(pauseText.locked, 0);
}
} // namespace
