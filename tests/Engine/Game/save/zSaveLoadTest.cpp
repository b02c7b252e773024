// The save and load screens over folder cards, driven by a stand-in for the
// menu scene's message behaviour: it records every message {text, kind} and
// answers prompts, card and slot lists with the screens' dispatcher events.
// Also the slot texts, the game's own save data, the autosave, and each
// kind of damaged card through the load screen.

#include "BeReader.h"
#include "CARD.h"
#include "CARDFolder.h"
#include "CardImages.h"
#include "DispatcherFixture.h"
#include "HostSettings.h"
#include "PlatformTest_card.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "SaveData.h"
#include "TestFiles.h"
#include "iFile.h"
#include "iTRC.h"
#include "isavegame.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xSaveGame.h"
#include "xSerial.h"
#include "xSettings.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGame.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zSaveLoadLocal.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// Stands in for the disc error code's suspend and resume callbacks, which have nothing to stop in
// these tests.
void NoHook()
{
}

struct Message
{
    std::string text; // the UI table name whose hash is the text id, or the hex id
    s32 kind;
};

// One input of the player. The parameter carries the card or slot number for a pick and is 0 for
// the plain buttons.
struct Answer
{
    u32 event;
    f32 param;
};

// The stand-in for the menu scene: what the screens show, and the player.
struct Player
{
    std::vector<Message> messages;
    std::vector<std::pair<std::string, u32>> uiEvents;
    std::deque<Answer> answers;
    // The handshake between the hooks: a prompt or list sets it, and Frame clears it when it gives
    // the next answer.
    bool waiting = false;
    u32 frames = 0;
    // Made-up time in seconds that moves only when the screens ask for it, so their waits pass
    // without real delay.
    f32 now = 0.0f;
    // Runs before an answer is given (a card goes in, is pulled ...).
    std::function<void(const Answer&)> beforeAnswer;
    // With no answer left the player backs out (else that is a failure).
    bool backsOut = false;
    // The frame at which something was last shown or answered. Frame measures the idle time of a
    // player who backs out from it.
    u32 lastShown = 0;

    // A hash cannot be turned back into its text, so each known name is hashed and compared: the
    // screens' own table up to its null end, then a few names outside it. An unknown id comes back
    // as eight hex digits, so a failing check still shows which one it was.
    static std::string NameOf(u32 id)
    {
        for (s32 i = 0; zSaveLoadUIName(i) != nullptr; i++)
        {
            if (xStrHash(zSaveLoadUIName(i)) == id)
            {
                return zSaveLoadUIName(i);
            }
        }
        static const char* const others[] = {"UI TXT FORMAT COMPLETED", "AUTO SAVE FAILED TXT",
                                             "UI NEW GAME CONTROLLER"};
        for (const char* o : others)
        {
            if (xStrHash(o) == id)
            {
                return o;
            }
        }
        // Eight digits and the terminator need 9 bytes.
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%08X", id);
        return hex;
    }
    bool Sent(const std::string& name, u32 event) const
    {
        for (const auto& e : uiEvents)
        {
            if (e.first == name && e.second == event)
            {
                return true;
            }
        }
        return false;
    }
    // Counts repeats, which Sent cannot tell. The tests use it to prove that a list was shown a
    // second time after a prompt.
    s32 Count(const std::string& name, u32 event) const
    {
        s32 n = 0;
        for (const auto& e : uiEvents)
        {
            n += e.first == name && e.second == event ? 1 : 0;
        }
        return n;
    }
    // Text and kind must both match, so the right text shown as the wrong sort of message does not
    // pass.
    bool Shown(const std::string& text, s32 kind) const
    {
        for (const Message& m : messages)
        {
            if (m.text == text && m.kind == kind)
            {
                return true;
            }
        }
        return false;
    }
};
// The hooks are plain functions without a context argument, so they reach the fixture's player
// through this pointer. Tests that start over assign a new value to the same object and so keep
// the pointer valid.
Player* g_player = nullptr;

// The screens' loops call this once a frame. It gives at most one answer per call, and only while
// something waits for one, so a screen is not fed input it did not ask for.
void Frame(f32)
{
    Player& p = *g_player;
    p.frames++;
    if (p.frames > 200000)
    {
        ADD_FAILURE() << "the screen never finished";
        // Standard output may be captured: the messages go to standard error.
        for (const Message& m : p.messages)
        {
            std::fprintf(stderr, "message %s kind %d\n", m.text.c_str(), m.kind);
        }
        std::fprintf(stderr, "the screen never finished (%zu answers left)\n", p.answers.size());
        // The endless loop is in the code under test and would not return after a mere test
        // failure, so the process is ended.
        std::abort();
    }
    // A player who backs out also answers a screen that has shown nothing
    // new for ten seconds (one that took the last answer for something else).
    if (p.backsOut && !p.waiting && p.frames - p.lastShown > 600)
    {
        p.waiting = true;
    }
    if (!p.waiting)
    {
        return;
    }
    // Cleared before the dispatch and not after it, because the event may show the next prompt at
    // once, and that sets the flag again.
    p.waiting = false;
    p.lastShown = p.frames;
    if (p.answers.empty())
    {
        if (!p.backsOut)
        {
            ADD_FAILURE() << "no answer left for the screen; backing out";
        }
        // An empty list of answers still leaves the screen: back is pressed, so the test ends with
        // a failure instead of running to the frame limit.
        zSaveLoad_DispatchCB(eEventDispatcher_SLBack, nullptr);
        return;
    }
    // Taken off the queue before the callback and the dispatch run, so neither can meet the same
    // answer twice.
    const Answer a = p.answers.front();
    p.answers.pop_front();
    if (p.beforeAnswer)
    {
        // Runs before the event reaches the screen, so a card put in here is already there when
        // the screen handles the retry.
        p.beforeAnswer(a);
    }
    // The dispatcher takes an array of floats. The card or slot number goes in the first and the
    // others stay 0.
    const f32 params[4] = {a.param, 0.0f, 0.0f, 0.0f};
    zSaveLoad_DispatchCB(a.event, params);
}

f32 Clock()
{
    // Each call is worth one frame at 60 per second, however often the screen reads the clock
    // within a frame. A wait of two seconds is over after about 120 calls.
    g_player->now += 1.0f / 60.0f;
    return g_player->now;
}

void UIEvent(u32 id, u32 event)
{
    const std::string name = Player::NameOf(id);
    // Every event is logged, also those for ids without a known name, which appear as hex.
    g_player->uiEvents.push_back({name, event});
    // The card list and the slot list wait for a pick.
    if (event == eEventVisible && (name == "UI SAVE MC GROUP" || name == "UI SAVE GAMESLOT GROUP"))
    {
        g_player->waiting = true;
        g_player->lastShown = g_player->frames;
    }
}

// Kind 1 is a notice and asks for nothing, while the other kinds wait for an answer. Setting the
// flag outright, not only raising it, lets a notice cancel the wait of a list that was refreshed
// just before it.
void SysMessage(u32 id, s32 kind)
{
    g_player->messages.push_back({Player::NameOf(id), kind});
    // A notice closes by itself, and a list refreshed before it waits for
    // nothing.
    g_player->waiting = kind != 1;
    g_player->lastShown = g_player->frames;
}

// No item ever counts as selected, so the screens get their choices from the dispatched events
// alone.
bool Selected(u32)
{
    return false;
}

const Answer Okay{eEventDispatcher_SLOkay, 0};
const Answer Back{eEventDispatcher_SLBack, 0};
const Answer Retry{eEventDispatcher_SLRetry, 0};
const Answer Continue{eEventDispatcher_SLContinue, 0};
// The number travels as a float because event parameters are floats. Small card and slot numbers
// convert exactly.
Answer Card(s32 c)
{
    return {eEventDispatcher_SLSelectCard, (f32)c};
}
Answer Slot(s32 s)
{
    return {eEventDispatcher_SLSelectSlot, (f32)s};
}

struct SaveLoadTest : ::testing::Test
{
    // A temporary folder of this test alone. It holds the disc files and the folders of both cards
    // and is deleted at the end.
    fs::path root;
    // The memory level before the test's allocations. TearDown pops back to it, which frees them
    // together.
    s32 level = 0;
    zScene scene = {};
    Player player;
    std::string cardA;
    std::string cardB;

    void SetUp() override
    {
        // A writable array is needed, as mkdtemp replaces the six X characters in place with a
        // unique ending.
        char t[] = "/tmp/zsltest.XXXXXX";
        root = mkdtemp(t);
        fs::create_directories(root / "disc" / "SV");
        auto put = [&](const char* name, const std::vector<u8>& bytes) {
            std::ofstream(root / "disc" / name, std::ios::binary).write((const char*)bytes.data(), bytes.size());
        };
        put("ICON.TPL", cardimg::WriteTpl(cardimg::DemoIcons()));
        put("BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
        // One byte is enough: a load is refused when the saved room names no scene on the disc, so
        // SV01 has to exist there, not to be playable.
        put("SV/SV01.VEP", {0});
        HostSettings s;
        s.discRoot = (root / "disc").string();
        s.hostRoot = root.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(s.discRoot);
        // The arena and the memory manager are set up once for the whole process. Later tests
        // reuse them and rely on the push and pop of the base level to get their memory back.
        static bool arena = false;
        if (!arena)
        {
            // 32 shifted left by 20 is 33554432 bytes.
            PlatformTest_OSArenaCreate(std::size_t(32) << 20);
            xMemInit();
            arena = true;
        }
        level = xMemPushBase();
        iFileInit();
        // Set before any card is used, so that each callback the disc error code may run has a
        // function behind it.
        iTRCDisk::SetSndSuspendFunction(NoHook);
        iTRCDisk::SetSndResumeFunction(NoHook);
        iTRCDisk::SetPadStopRumblingFunction(NoHook);
        iTRCDisk::SetMovieSuspendFunction(NoHook);
        iTRCDisk::SetMovieResumeFunction(NoHook);
        iTRCDisk::SetAsyncLoadSuspendFunction(NoHook);
        iTRCDisk::SetAsyncLoadResumeFunction(NoHook);
        PlatformTest_CARDReset();
        // Captured and thrown away, so that what setting the language prints does not end up in
        // the test output.
        testing::internal::CaptureStdout();
        xSTSetLocalizationCode("US");
        testing::internal::GetCapturedStdout();
        xSTClearDiscLanguageConfig();
        cardA = (root / "a").string();
        cardB = (root / "b").string();
        // An empty folder name means that no card is in the slot. The two paths above are only
        // names until Insert creates the folders.
        PlatformTest_CARDSetFolder(0, "");
        PlatformTest_CARDSetFolder(1, "");
        xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo);
        ASSERT_EQ(1, xSGStartup());

        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        scene.sceneID = xFourCC("SV01");
        scene.num_base = 0;
        globals.sceneCur = &scene;
        globals.autoSaveFeature = 0;
        gVidMode = 0;
        zSaveLoadResetState();
        // The autosave cache outlives a single test, so a card remembered by the one before is
        // dropped here.
        xSGAutoSave_GetCache()->Discard();
        // Set before the hooks are installed, since each hook that touches the player uses the
        // pointer without a check.
        g_player = &player;
        zSaveLoadHooks h;
        h.frame = Frame;
        h.clock = Clock;
        h.uiEvent = UIEvent;
        h.sysMessage = SysMessage;
        h.uiSelected = Selected;
        zSaveLoadSetHooks(h);
        // Saves behave as if started from the pause menu. Tests of the load screen change the mode
        // themselves.
        gGameMode = eGameMode_Pause;
    }
    void TearDown() override
    {
        // The messages are usually the quickest way to see which path the screen took, so they are
        // printed for failed tests only.
        if (HasFailure())
        {
            for (const Message& m : player.messages)
            {
                std::printf("message %s kind %d\n", m.text.c_str(), m.kind);
            }
        }
        // The hooks go first. Once the pointer below is cleared, a call to one of them would go
        // through null.
        zSaveLoadSetHooks({});
        // A test that failed half-way can leave the pre-autosave state on, and the next test would
        // start with it.
        if (zSaveLoadGetPreAutoSave())
        {
            zSaveLoadPreAutoSave(false);
        }
        xSGAutoSave_GetCache()->Discard();
        g_player = nullptr;
        globals.sceneCur = nullptr;
        zSceneObjHashtableExit();
        // The services stop in the reverse of their start order, and the memory level is popped
        // only after they are down.
        EXPECT_EQ(0, xSGShutdown());
        xSerialShutdown();
        xMemPopBase(level);
        PlatformTest_CARDSetFolder(0, "");
        PlatformTest_CARDSetFolder(1, "");
        std::error_code ec;
        // The overload with an error code does not throw, so a leftover file cannot turn the
        // clean-up into a test failure.
        fs::remove_all(root, ec);
    }
    // The folder is made only when it does not exist. A card taken out and put back keeps its
    // saves and its damage, and the layout counts only for the first insertion.
    void Insert(s32 slot, const PlatformTest_CARDLayout& layout = {})
    {
        const std::string& f = slot == 0 ? cardA : cardB;
        if (!fs::exists(f))
        {
            ASSERT_TRUE(PlatformTest_CARDMake(f, layout));
        }
        PlatformTest_CARDSetFolder(slot, f);
    }
    // Replaces what is left of an earlier list instead of adding to it.
    void Answers(std::initializer_list<Answer> a) { player.answers.assign(a.begin(), a.end()); }
    // A game saved from the pause menu to `card`, slot `gslot`.
    void SaveTo(s32 card, s32 gslot)
    {
        // Sets the choice the lists would have made and calls the save directly, without the
        // screen's loop. The messages are cleared afterwards, so that a test sees only those of
        // the step it checks.
        currentCard = card;
        currentGame = gslot;
        ASSERT_EQ(SL_TRUE, zSaveLoad_SaveGame());
        player.messages.clear();
    }
    // The slot table as the slot list fills it, for card `card`.
    void FillTable(s32 card)
    {
        st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_LOAD);
        ASSERT_NE(inst, nullptr);
        // A target is not the card number: it counts the cards that are present. With a card only
        // in slot 1, that card is target 0, hence the conversion.
        xSGTgtSelect(inst, CardtoTgt(card));
        for (s32 i = 0; i < MAX_GAMESLOTS; i++)
        {
            zSaveLoadGameTableFill(inst, i);
        }
        xSGDone(inst);
    }
    // The size of a saved game on target 0, the first card present. An empty slot gives a negative
    // number, which the tests use to prove that nothing was written there.
    s32 GameSize(s32 slot)
    {
        st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_LOAD);
        xSGTgtSelect(inst, 0);
        const s32 n = xSGGameSize(inst, slot);
        xSGDone(inst);
        return n;
    }
};

// ---- The load screen -------------------------------------------------------------------

TEST_F(SaveLoadTest, LoadWithNoCardContinuesToTheTitleAndACardInsertedBeforeRetryShowsTheCardList)
{
    // Continue: to the title, nothing loaded.
    gGameMode = eGameMode_Load;
    Answers({Continue});
    // No scene means that nothing was loaded, and the changed game mode tells the caller where to
    // go instead.
    EXPECT_EQ(k_ZSAVELOAD_NO_SCENE, zSaveLoad_LoadLoop());
    EXPECT_TRUE(player.Shown("UI TXT SAVE MCMISSING", 3));
    EXPECT_EQ(eGameMode_Title, zGameModeGet());
    EXPECT_FALSE(player.Sent("UI SAVE MC GROUP", eEventVisible));

    // A card goes in while the prompt waits: retry shows the card list.
    player = {};
    gGameMode = eGameMode_Load;
    // The retry leads to the card list, which waits as well, so a back is needed to leave it.
    Answers({Retry, Back});
    player.beforeAnswer = [&](const Answer& a) {
        // Only the retry puts the card in. The back that follows passes through here too and must
        // not insert anything.
        if (a.event == eEventDispatcher_SLRetry)
        {
            Insert(0);
        }
    };
    EXPECT_EQ(k_ZSAVELOAD_NO_SCENE, zSaveLoad_LoadLoop());
    EXPECT_TRUE(player.Sent("UI SAVE MC GROUP", eEventVisible));
    EXPECT_TRUE(player.Sent("UI PREV SCREEN HANDLER", eEventPadPressTriangle));
}

TEST_F(SaveLoadTest, AFullLoadReturnsTheSavedSceneAndADamagedGameShowsItsPrompt)
{
    Insert(0);
    SaveTo(0, 1);
    // The current scene is changed after the save, so SV01 as the result can only have come from
    // the card.
    scene.sceneID = xFourCC("MNU3");
    gGameMode = eGameMode_Load;
    Answers({Card(0), Slot(1), Okay /* the completed notice needs none; spare */});
    // Drops the spare answer again, leaving the card and the slot. The notices of a good load are
    // of kind 1 and wait for nothing.
    player.answers.pop_back();
    const u32 loaded = zSaveLoad_LoadLoop();
    EXPECT_EQ(xFourCC("SV01"), loaded);
    EXPECT_TRUE(player.Shown("UI TXT LOAD COMPLETED", 1));
    EXPECT_TRUE(player.Shown("UI TXT LOAD DONTREMOVE", 1));
    EXPECT_EQ(eGameMode_Game, zGameModeGet());
    EXPECT_EQ(1, globals.autoSaveFeature);
    EXPECT_EQ(0, zSaveLoadGetAutoSaveCard());

    // The same game damaged on the card: the damaged-save prompt, and the
    // slot list again.
    std::vector<u8> blocks;
    {
        blocks = ReadFileBytes(fs::path(cardA) / "blocks.bin");
    }
    // Starts at block 5, skips the 3 blocks of the icon area and goes 200 bytes into the data:
    // 65736 up to 65795. The size check keeps a short file from being overrun.
    for (size_t i = 5 * 8192 + 3 * 8192 + 200; i < blocks.size() && i < 5 * 8192 + 3 * 8192 + 260; i++)
    {
        // An exclusive or with a value other than 0 changes every byte it touches, whatever the
        // save holds there.
        blocks[i] ^= 0x5A;
    }
    std::ofstream(fs::path(cardA) / "blocks.bin", std::ios::binary).write((const char*)blocks.data(), blocks.size());
    // The reset and the new insertion make the card be taken up again from the changed file, not
    // from what was known of it before.
    PlatformTest_CARDReset();
    PlatformTest_CARDSetFolder(0, cardA);
    player = {};
    // No card is chosen yet, so the second load cannot profit from the first one's choice.
    currentCard = -1;
    gGameMode = eGameMode_Load;
    Answers({Card(0), Slot(1), Okay, Back, Back});
    EXPECT_EQ(k_ZSAVELOAD_NO_SCENE, zSaveLoad_LoadLoop());
    // Either prompt will do. Which one appears depends on whether the damage is found when the
    // slot list is filled or when the game is read.
    const bool damagedSave = player.Shown("UI TXT LOAD DAMAGEDSAVE", 2);
    const bool damagedSlot = player.Shown("UI TXT LOAD NOGAME", 3);
    EXPECT_TRUE(damagedSave || damagedSlot);
    // Once before the pick and at least once more after the prompt, so the player is taken back to
    // the list and not out of the screen.
    EXPECT_GE(player.Count("UI SAVE GAMESLOT GROUP", eEventVisible), 2);
}

// ---- The save screen -----------------------------------------------------------------

TEST_F(SaveLoadTest, SavingToAnUnformattedCardFormatsItAndSavesToSlotZeroWithoutASlotPick)
{
    PlatformTest_CARDLayout layout;
    layout.formatted = false;
    Insert(0, layout);
    // No slot answer is given on purpose. If the screen asked for a slot before saving, the first
    // back would leave that list and no game would be written.
    Answers({Card(0), Okay /* format */, Back /* the slot list after the save */, Back /* the card list */});
    EXPECT_EQ(1, zSaveLoad_SaveLoop());
    EXPECT_TRUE(player.Shown("UI TXT SAVE FORMATPROMPT", 6));
    EXPECT_TRUE(player.Shown("UI TXT FORMAT COMPLETED", 1));
    EXPECT_TRUE(player.Shown("UI TXT SAVE COMPLETED", 1));
    EXPECT_GT(GameSize(0), 0);
    // A negative size means an empty slot, so the save went to slot 0 alone.
    EXPECT_LT(GameSize(1), 0);
    EXPECT_EQ(eGameMode_Pause, zGameModeGet());
    EXPECT_TRUE(player.Sent("UI PREV SCREEN HANDLER", eEventPadPressTriangle));
}

TEST_F(SaveLoadTest, NoAtTheOverwritePromptReturnsToTheSlotList)
{
    Insert(0);
    SaveTo(0, 0);
    Answers({Card(0), Slot(0), Back /* no: keep the game */, Back /* leave the slot list */, Back});
    EXPECT_EQ(0, zSaveLoad_SaveLoop());
    EXPECT_TRUE(player.Shown("UI TXT SAVE OVERWRITE", 0));
    // Back to the slot list, not to the card list: the card list shows
    // once more only when the slot list is left.
    EXPECT_EQ(2, player.Count("UI SAVE GAMESLOT GROUP", eEventVisible));
    EXPECT_EQ(2, player.Count("UI SAVE MC GROUP", eEventVisible));
    EXPECT_FALSE(player.Shown("UI TXT SAVE COMPLETED", 1));
}

TEST_F(SaveLoadTest, SavingFromTheMenuSwitchesScreensWithoutThePreviousScreenEvents)
{
    Insert(0);
    scene.sceneID = SCENE_ID_MNU_START;
    // No back is needed after the save, unlike in the pause menu tests: from the menu scene the
    // screen ends by itself.
    Answers({Card(0), Slot(2)});
    EXPECT_EQ(1, zSaveLoad_SaveLoop());
    EXPECT_TRUE(player.Sent("UI NEW GAME CONTROLLER", eEventUISignalSwitchScreens));
    EXPECT_FALSE(player.Sent("UI PREV SCREEN HANDLER", eEventPadPressTriangle));
    EXPECT_GT(GameSize(2), 0);
}

TEST_F(SaveLoadTest, APulledCardAtTheSaveGivesTheYankedPromptAndACardWithTooLittleRoomTheNoSpacePrompt)
{
    // Pulled during the write.
    Insert(0);
    PlatformTest_CARDPullAtUnit(0, 3);
    Answers({Card(0), Slot(0), Back /* the yanked prompt */, Back /* card missing: back out */});
    EXPECT_EQ(0, zSaveLoad_SaveLoop());
    EXPECT_TRUE(player.Shown("UI TXT SAVE CARDYANKED", 4));

    // A save that was cut off must not leave the autosave pointing at this card.
    EXPECT_EQ(-1, xSGAutoSave_GetCache()->LastTarget());

    // Room for the old fixed figure (52224 bytes) but not for the file a
    // save writes: the room check says so before the save.
    ASSERT_GT(zSaveLoad_GameDataBytes(), 52224);
    PlatformTest_CARDSetFolder(0, "");
    PlatformTest_CARDReset();
    PlatformTest_CARDLayout small;
    // A save takes the icon area's 3 blocks and its data's.
    const s32 takes = 3 + (zSaveLoad_GameDataBytes() + 8191) / 8192;
    // One block fewer than needed. The old figure would need 3 + (52224 + 8191) / 8192 = 3 + 7 =
    // 10 blocks, so a card with more than 10 passes a check based on it and still cannot hold the
    // save.
    small.sectors = (u32)takes - 1; // 10 would hold the old figure
    ASSERT_GT(small.sectors, 10u);
    const std::string tight = (root / "tight").string();
    ASSERT_TRUE(PlatformTest_CARDMake(tight, small));
    PlatformTest_CARDSetFolder(0, tight);
    player = {};
    Answers({Card(0), Back /* no space */});
    EXPECT_EQ(0, zSaveLoad_SaveLoop());
    EXPECT_TRUE(player.Shown("UI TXT SAVE NOSPACE", 4));
    EXPECT_EQ(takes, zSaveLoad_getMCneeded());
    EXPECT_EQ(takes - 1, zSaveLoad_getMCavailable());
    // The shortage is found before writing. A failed write would have shown this message instead.
    EXPECT_FALSE(player.Shown("UI TXT SAVE BADSAVE", 4));

    // The figure is what a save takes, no more: a card with just that many
    // free blocks takes the game, and has none left.
    PlatformTest_CARDSetFolder(0, "");
    // A reset between the cards, so the count of free blocks is that of the new card.
    PlatformTest_CARDReset();
    small.sectors = (u32)takes;
    const std::string just = (root / "just").string();
    ASSERT_TRUE(PlatformTest_CARDMake(just, small));
    PlatformTest_CARDSetFolder(0, just);
    player = {};
    player.backsOut = true; // out of the screen after the save
    Answers({Card(0), Slot(0)});
    EXPECT_EQ(1, zSaveLoad_SaveLoop());
    EXPECT_TRUE(player.Shown("UI TXT SAVE COMPLETED", 1));
    EXPECT_EQ(takes, zSaveLoad_getMCneeded());
    EXPECT_EQ(0, zSaveLoad_getMCavailable());
    EXPECT_EQ((u32)takes, zSaveLoadCardBlocks(GameSize(0)));
}

// ---- Slot texts --------------------------------------------------------------------------

TEST_F(SaveLoadTest, SlotTextsCountRepeatsSkipDamagedSlotsAndShowBlocks)
{
    zSaveLoadGameTableInit();
    // Fills a row of the slot table by hand, so the texts can be checked without a card. The sizes
    // are the lengths of the label and date fields and keep a longer text from running over.
    auto row = [](s32 i, const char* label, u32 size) {
        std::snprintf(zSaveLoadGameTable[i].label, 64, "%s", label);
        std::snprintf(zSaveLoadGameTable[i].date, 32, "%s", "12/31/2026 10:11:12");
        zSaveLoadGameTable[i].progress = 7;
        zSaveLoadGameTable[i].size = size;
    };
    row(0, "Heist", 4);
    row(1, "Heist", 5);
    row(2, "Heist", 5);
    char out[128];
    // The name of the first slot carries no number. The four-digit year is cut to two digits and
    // the time is dropped.
    zSaveLoad_BuildName(out, sizeof(out), 0);
    EXPECT_STREQ("7%  12/31/26    (4 blocks)\nHeist", out);
    // One earlier row has the same label, hence the (1). Slot 2 has two such rows before it and
    // gets (2).
    zSaveLoad_BuildName(out, sizeof(out), 1);
    EXPECT_STREQ("7%  12/31/26    (5 blocks)\nHeist (1)", out);
    zSaveLoad_BuildName(out, sizeof(out), 2);
    EXPECT_STREQ("7%  12/31/26    (5 blocks)\nHeist (2)", out);
    // A damaged earlier slot is not counted.
    std::snprintf(zSaveLoadGameTable[0].label, 64, "%s", "");
    // With both earlier labels empty, slot 2 is the first with its name and loses its number.
    std::snprintf(zSaveLoadGameTable[1].label, 64, "%s", "");
    zSaveLoad_BuildName(out, sizeof(out), 2);
    EXPECT_STREQ("7%  12/31/26    (5 blocks)\nHeist", out);
    gVidMode = 1;
    // This call passes no buffer size, so the buffer has to be large enough beforehand. The video
    // mode alone turns blocks into blocs.
    BuildIt(out, 2);
    EXPECT_STREQ("7%  12/31/26    (5 blocs)\nHeist", out);
    // The mode is a global that other tests read, so it goes back to 0.
    gVidMode = 0;
    zSaveLoadGameTableInit();
}

TEST_F(SaveLoadTest, TheSlotTableCountsTheIconAreaAndWholeDataBlocks)
{
    Insert(0);
    SaveTo(0, 0);
    FillTable(0);
    const s32 bytes = GameSize(0);
    ASSERT_GT(bytes, 0);
    // The game file holds the icon area and the data; the table counts the
    // data's blocks from the file's size as the save-game layer reports it.
    EXPECT_EQ((u32)((bytes + 8191) / 8192 + 3), zSaveLoadGameTable[0].size);
    // The room checks ask for what a save writes: no more, no less.
    EXPECT_EQ(bytes, (zSaveLoad_GameDataBytes() + 8191) / 8192 * 8192);
    EXPECT_STREQ(zSceneGetLevelName(xFourCC("SV01")), zSaveLoadGameTable[0].label);
    // An empty slot holds the name of a text and not an empty label, so code that reads the label
    // must not take it for a level name.
    EXPECT_STREQ("UI TXT SAVE EMPTY SAVE NAME", zSaveLoadGameTable[1].label);
    EXPECT_EQ(zSaveLoadCardBlocks(bytes), zSaveLoadGameTable[0].size);
    // 8192 bytes are one whole block and with the 3 of the icon area make 4. A single byte more
    // starts a second data block and makes 5.
    EXPECT_EQ(4u, zSaveLoadCardBlocks(8192));
    EXPECT_EQ(5u, zSaveLoadCardBlocks(8193));
}

// ---- The game's save data ------------------------------------------------------------------

TEST_F(SaveLoadTest, PrefsComeBackClampedAndAMonoModeIsNeverApplied)
{
    Insert(0);
    xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 0.25f);
    xSndMixerSetVolume(xSndMixerFader_SFX_GROUP, 0.75f);
    globals.option_vibration_p1 = 1;
    globals.option_vibration_p2 = 0;
    globals.option_subtitles = 1;
    gSnd.sndMode = xSndMode_Stereo;
    SaveTo(0, 0);

    struct Case
    {
        // The mode in the save, the mode set when the load starts and the mode expected after it.
        xSndMode saved;
        xSndMode current;
        xSndMode after;
    };
    // Mono on either side keeps the current mode; stereo goes over Dolby.
    const Case cases[] = {{xSndMode_Stereo, xSndMode_Dolby, xSndMode_Stereo},
                          {xSndMode_Mono, xSndMode_Dolby, xSndMode_Dolby},
                          {xSndMode_Stereo, xSndMode_Mono, xSndMode_Mono}};
    for (const Case& c : cases)
    {
        gSnd.sndMode = c.saved;
        SaveTo(0, 0);
        // From here the live settings are changed away from the saved ones, so that the checks
        // below cannot pass unless the load brings them back.
        gSnd.sndMode = c.current;
        xSndMixerSetVolume(xSndMixerFader_MUSIC_GROUP, 1.0f);
        globals.option_subtitles = 0;
        currentCard = 0;
        currentGame = 0;
        // The slot list normally fills the table before a game is loaded. The load is called
        // directly here, so the test has to do it.
        FillTable(0);
        ASSERT_EQ(SL_TRUE, zSaveLoad_LoadGame());
        EXPECT_EQ(c.after, gSnd.sndMode) << (int)c.saved << " over " << (int)c.current;
        // This matters for the next round as well: its save stores whatever volume is live, and
        // that is 0.25 only because this load restored it.
        EXPECT_FLOAT_EQ(0.25f, xSndMixerGetVolume(xSndMixerFader_MUSIC_GROUP));
        EXPECT_FLOAT_EQ(0.75f, xSndMixerGetVolume(xSndMixerFader_SFX_GROUP));
        EXPECT_EQ(1, globals.option_subtitles);
        // Set by hand so that a failure in one round does not change what the next one saves.
        globals.option_subtitles = 1;
    }
    EXPECT_STREQ("SV01", zSaveLoad_SceneRead());
}

TEST_F(SaveLoadTest, SavedVibrationRumblesOnlyThePlayersActivePad)
{
    zPlayer player{};
    xglobals = &globals;
    StartVibrationPad(player); // port 0 active, the first player on it
    player.pad = zPad::CreatePadAtPort(0, false);
    ASSERT_EQ(0, xTRCPadGetPort_Player1());
    Insert(0);
    struct Case
    {
        u8 saved;           // player 1's saved vibration option
        // Only the state at load time varies. The pad is made active again before each save.
        _tagTRCState state; // port 0's controller when the game loads
        bool rumble;
    };
    const Case cases[] = {
        {1, TRC_PadActive, true},
        {0, TRC_PadActive, false},
        {1, TRC_PadInserted, false}, // a controller that is only inserted
    };
    for (const Case& c : cases)
    {
        globals.option_vibration_p1 = c.saved;
        globals.option_vibration_p2 = 0;
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        SaveTo(0, 0);
        // Rumble is set to the opposite of the expected result, so a load that left the pad alone
        // would fail in every row.
        xPadRumbleEnable(0, c.rumble ? 0 : 1); // the opposite before the load
        xTRCPadSetStatePadPort(0, c.state);
        currentCard = 0;
        currentGame = 0;
        FillTable(0);
        ASSERT_EQ(SL_TRUE, zSaveLoad_LoadGame());
        // Tests the pad's own flag and not the option. The third row shows the difference: the
        // option comes back as 1 while the inserted but inactive pad stays off.
        EXPECT_EQ(c.rumble, (mPad[0].flags & k_XPAD_FLAG_RUMBLE_ON) != 0) << int(c.saved) << " " << int(c.state);
        EXPECT_EQ(c.saved, globals.option_vibration_p1);
    }
    // Undoes the set-up done by StartVibrationPad, which the fixture's TearDown knows nothing
    // about.
    StopVibrationPad();
}

TEST_F(SaveLoadTest, ARoomThatNamesNoSceneOnTheDiscDamagesTheLoad)
{
    Insert(0);
    scene.sceneID = xFourCC("QQ99"); // no such scene on the disc
    SaveTo(0, 0);
    // The scene is valid again before the load, so the refusal can only come from the room stored
    // in the save.
    scene.sceneID = xFourCC("SV01");
    currentCard = 0;
    currentGame = 0;
    FillTable(0);
    EXPECT_EQ(SL_DAMAGED, zSaveLoad_LoadGame());
    // The save before had succeeded, but a damaged load leaves the cache without a target, so no
    // autosave goes over that game.
    EXPECT_EQ(-1, xSGAutoSave_GetCache()->LastTarget());
}

// ---- The autosave ------------------------------------------------------------------------

TEST_F(SaveLoadTest, ATriggerWithoutThePreAutoSaveStateDoesNothing)
{
    Insert(0);
    SaveTo(0, 0);
    // The save above has already written to the card, so the count is compared with this value and
    // not with 0.
    const u32 writes = PlatformTest_CARDWritesStarted(0);
    zSaveLoad_TriggerAutoSave();
    EXPECT_EQ(writes, PlatformTest_CARDWritesStarted(0));
    EXPECT_TRUE(player.messages.empty());
}

TEST_F(SaveLoadTest, TheAutoSaveFollowsTheRememberedCardWhenASecondCardGoesIn)
{
    Insert(1);
    SaveTo(1, 2);
    // The cache keeps two numbers: the physical slot, here 1, and the target, here 0 because this
    // is the only card. The second card shifts the target to 1 further down while the slot stays
    // the same.
    EXPECT_EQ(1, xSGAutoSave_GetCache()->LastPhysicalSlot());
    EXPECT_EQ(0, xSGAutoSave_GetCache()->LastTarget());
    Insert(0);
    const u32 writesA = PlatformTest_CARDWritesStarted(0);
    const u32 writesB = PlatformTest_CARDWritesStarted(1);
    zSaveLoadPreAutoSave(true);
    // The update finds the remembered card in place and keeps the pre-autosave state on. The
    // trigger then uses that state up.
    zSaveLoadAutoSaveUpdate();
    EXPECT_TRUE(zSaveLoadGetPreAutoSave());
    zSaveLoad_TriggerAutoSave();
    EXPECT_FALSE(zSaveLoadGetPreAutoSave());
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // message.
    EXPECT_TRUE(player.messages.empty()) << player.messages[0].text;
    // Nothing was written to the new card in slot 0, although it now has the target number that
    // the remembered card had when the game was saved.
    EXPECT_EQ(writesA, PlatformTest_CARDWritesStarted(0));
    EXPECT_GT(PlatformTest_CARDWritesStarted(1), writesB);
    EXPECT_EQ(1, xSGAutoSave_GetCache()->LastPhysicalSlot());
    EXPECT_EQ(1, xSGAutoSave_GetCache()->LastTarget());
    EXPECT_EQ(1, globals.autoSaveFeature);
}

TEST_F(SaveLoadTest, APulledCardBeforeTheTriggerGivesTheMessageAndSwitchesAutosaveOff)
{
    Insert(0);
    SaveTo(0, 0);
    zSaveLoadPreAutoSave(true);
    // Takes the card out but leaves its folder assigned, unlike the empty folder name used
    // elsewhere.
    PlatformTest_CARDInsert(0, false);
    zSaveLoadAutoSaveUpdate();
    EXPECT_TRUE(player.Shown("AUTO SAVE FAILED TXT", 7));
    EXPECT_EQ(0, globals.autoSaveFeature);
    EXPECT_FALSE(zSaveLoadGetPreAutoSave());
    player.messages.clear();
    // The failure has already ended the pre-autosave state, so the trigger does nothing and the
    // player does not get the message twice.
    zSaveLoad_TriggerAutoSave();
    EXPECT_TRUE(player.messages.empty());
}

TEST_F(SaveLoadTest, AnAutoSaveWithNoCardInTheRememberedSlotFailsInsteadOfWritingToAnotherCard)
{
    Insert(1);
    SaveTo(1, 0);
    // The cache still holds its card until the monitor notices; the card of
    // slot 1 goes and another one sits in slot 0.
    PlatformTest_CARDInsert(1, false);
    Insert(0);
    xSGAutoSave_GetCache()->flg_autodata |= 1;
    const u32 writesA = PlatformTest_CARDWritesStarted(0);
    globals.autoSaveFeature = 1;
    // The update is left out between these calls, so the missing card has to be noticed by the
    // trigger itself.
    zSaveLoadPreAutoSave(true);
    zSaveLoad_TriggerAutoSave();
    EXPECT_EQ(writesA, PlatformTest_CARDWritesStarted(0));
    EXPECT_TRUE(player.Shown("AUTO SAVE FAILED TXT", 7));
}

// ---- Damaged cards through the load screen ------------------------------------------------

// The files of a folder card, to damage them in place.
struct CardFiles
{
    std::string folder;
    card_folder::Config cfg;
    card_folder::Directory dir{};
    std::vector<u8> blocks;

    // The configuration is read first because the directory is parsed with it. The read and parse
    // results are not looked at: the card was made and written to just before, and the damage is
    // done only afterwards.
    explicit CardFiles(const std::string& f) : folder(f)
    {
        std::vector<u8> ini, dirBytes;
        std::string why;
        card_folder::ReadFile(folder + "/card.ini", &ini);
        card_folder::ParseConfig((const char*)ini.data(), ini.size(), &cfg, &why);
        card_folder::ReadFile(folder + "/dir.bin", &dirBytes);
        card_folder::ParseDirectory(dirBytes.data(), dirBytes.size(), cfg, &dir, &why);
        card_folder::ReadFile(folder + "/blocks.bin", &blocks);
    }
    // Finds the entry by the file name the save code gives this slot, not by position. The result
    // refers into the directory held here, so a change reaches the disk only with WriteDir.
    card_folder::Entry& Game(s32 gslot)
    {
        const char* name = iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, gslot);
        for (card_folder::Entry& e : dir.entries)
        {
            if (e.used() && std::strcmp(e.name, name) == 0)
            {
                return e;
            }
        }
        ADD_FAILURE() << "no game " << name;
        // The caller needs a valid reference even after the failure, so the first entry stands in.
        return dir.entries[0];
    }
    // The bytes of game `gslot` from its start.
    u8* File(s32 gslot) { return blocks.data() + (size_t)Game(gslot).firstBlock * cfg.sectorSize; }
    // The save data starts behind the icon area, whose length depends on the sector size.
    u8* Data(s32 gslot) { return File(gslot) + savedata::DataOffset(cfg.sectorSize); }
    // Both copies of the directory, as the card keeps them.
    void WriteDir() { card_folder::WriteDirectory(folder, dir); }
    void WriteBlocks() { card_folder::WriteFileAtomic(folder + "/blocks.bin", blocks.data(), blocks.size()); }
};

// The save data's checksum made right again after a change, so that the
// block walk sees the change.
void Reseal(u8* data)
{
    // The header keeps the total size at byte 8 and the checksum at byte 12, both big-endian, and
    // the first block starts at 16.
    const u32 total = xBeLoad32(data + 8);
    // A CRC-32 with the polynomial 04C11DB7, highest bit first, starting from all ones and without
    // inverting the result. Another variant would give a sum that the load rejects, and the row
    // would no longer reach the block walk.
    u32 crc = 0xFFFFFFFFu;
    // Begins behind the header, so the sum does not cover itself. The fixed limit of 56320 bytes
    // keeps an oversized total from sending the loop far past the data.
    for (u32 i = 16; i < total && i < 52224 + 4096; i++)
    {
        crc ^= (u32)data[i] << 24;
        for (int k = 0; k < 8; k++)
        {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    xBeStore32(data + 12, crc);
}

void Replace(const std::string& path, const char* what)
{
    // Removes the old item whatever it is. A word not handled below, such as missing, therefore
    // leaves nothing at the path.
    fs::remove_all(path);
    if (std::strcmp(what, "fifo") == 0)
    {
        // Opening a FIFO for reading blocks until somebody writes to it, so a reader that does not
        // check the file type first would hang here.
        ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
    }
    else if (std::strcmp(what, "urandom") == 0)
    {
        // A read up to the end of this device does not finish, which tests that the size or type
        // is checked.
        fs::create_symlink("/dev/urandom", path);
    }
    else if (std::strcmp(what, "folder") == 0)
    {
        fs::create_directory(path);
    }
}

// Each kind of damage to the card in slot A, which holds games in slots 0
// and 1 (the card in slot B holds one in slot 0): loading game 1 from card
// A never crashes or hangs, loads the game or names what is wrong, and
// the games the damage did not reach load afterwards.
TEST_F(SaveLoadTest, EachKindOfDamagedCardIsNamedAndTheOtherSavesStillLoad)
{
    // How far the damage goes. It decides both what the first load must give and which game the
    // second load uses.
    enum Reach
    {
        kNone, // the game still loads
        kGame, // game 1 is lost, game 0 loads
        kCard  // card A cannot be used (it is named damaged), card B's game loads
    };
    struct Row
    {
        const char* what;
        Reach reach;
        std::function<void(CardFiles&)> damage;
    };
    // These helpers build the damage functions of the table. They capture by value, because the
    // functions run long after the helper has returned.
    const auto ini = [](const char* what) { return [what](CardFiles& c) { Replace(c.folder + "/card.ini", what); }; };
    const auto file = [](const char* name, const char* what) {
        return [name, what](CardFiles& c) { Replace(c.folder + "/" + name, what); };
    };
    // Changes the directory entry of game 1 in memory and writes the directory out with it, so
    // only the changed entry is wrong.
    const auto entry = [](std::function<void(card_folder::Entry&)> f) {
        return [f](CardFiles& c) {
            f(c.Game(1));
            c.WriteDir();
        };
    };
    // Overwrites bytes of game 1's data at an offset. Without resealing, the checksum catches a
    // change; with it, the sum is right and the block walk has to catch it. Numbers are
    // big-endian: 0, 1, 0, 0 at offset 8 is a total of 65536.
    const auto bytes = [](u32 at, std::vector<u8> put, bool reseal) {
        return [at, put, reseal](CardFiles& c) {
            std::memcpy(c.Data(1) + at, put.data(), put.size());
            if (reseal)
            {
                Reseal(c.Data(1));
            }
            c.WriteBlocks();
        };
    };
    const std::vector<Row> rows = {
        {"card.ini a FIFO", kCard, ini("fifo")},
        {"card.ini a link to /dev/urandom", kCard, ini("urandom")},
        {"card.ini a folder", kCard, ini("folder")},
        {"card.ini missing", kCard, ini("missing")},
        {"card.ini unparsable", kCard, [](CardFiles& c) { std::ofstream(c.folder + "/card.ini") << "sectors=x\n"; }},
        {"card.ini another sector count", kCard,
         [](CardFiles& c) {
             // Only the configuration changes, so it no longer agrees with the blocks file the
             // card was made with.
             c.cfg.sectors = 58;
             const std::string t = card_folder::ConfigText(c.cfg);
             card_folder::WriteFileAtomic(c.folder + "/card.ini", t.data(), t.size());
         }},
        {"worn", kCard,
         [](CardFiles& c) {
             c.cfg.worn = true;
             const std::string t = card_folder::ConfigText(c.cfg);
             card_folder::WriteFileAtomic(c.folder + "/card.ini", t.data(), t.size());
         }},
        {"broken (repaired)", kNone,
         [](CardFiles& c) {
             c.cfg.broken = true;
             const std::string t = card_folder::ConfigText(c.cfg);
             card_folder::WriteFileAtomic(c.folder + "/card.ini", t.data(), t.size());
         }},
        {"dir.bin garbage (mended from its copy)", kNone,
         [](CardFiles& c) { std::ofstream(c.folder + "/dir.bin") << "garbage"; }},
        {"dir.bin a FIFO (mended from its copy)", kNone, file("dir.bin", "fifo")},
        {"dir.bin missing (mended from its copy)", kNone, file("dir.bin", "missing")},
        {"dir.bin a folder", kCard, file("dir.bin", "folder")},
        {"dir.bin and its copy garbage", kCard,
         [](CardFiles& c) {
             std::ofstream(c.folder + "/dir.bin") << "garbage";
             std::ofstream(c.folder + "/dir2.bin") << "garbage";
         }},
        {"dir.bin a bad CRC (repaired)", kNone,
         [](CardFiles& c) {
             std::vector<u8> d = card_folder::DirectoryBytes(c.dir);
             // Flips one bit of the last byte, leaving the length right and the contents wrong.
             d.back() ^= 1;
             card_folder::WriteFileAtomic(c.folder + "/dir.bin", d.data(), d.size());
         }},
        {"dir.bin left as a temporary file", kNone,
         [](CardFiles& c) { std::ofstream(c.folder + "/dir.bin.tmp") << "half a directory"; }},
        {"blocks.bin cut short", kCard, [](CardFiles& c) { fs::resize_file(c.folder + "/blocks.bin", 1000); }},
        {"blocks.bin a FIFO", kCard, file("blocks.bin", "fifo")},
        {"blocks.bin a link to /dev/urandom", kCard, file("blocks.bin", "urandom")},
        {"blocks.bin missing", kCard, file("blocks.bin", "missing")},
        {"icons past the file", kCard, entry([](card_folder::Entry& e) { e.iconAddr = e.length; })},
        {"comments past the file", kCard, entry([](card_folder::Entry& e) { e.commentAddr = e.length - 10; })},
        {"no icons and no comments", kGame, entry([](card_folder::Entry& e) {
             e.iconAddr = card_folder::kNoAddr;
             e.commentAddr = card_folder::kNoAddr;
         })},
        {"the file cut to one block", kGame, entry([](card_folder::Entry& e) {
             // One block leaves just the start of the icon area. The addresses and formats are
             // changed too, so that they stay inside the shorter file and the missing data is what
             // the load meets.
             e.blocks = 1;
             e.length = 8192;
             e.iconAddr = 0;
             e.commentAddr = 0;
             e.bannerFormat = 0;
             e.iconFormat = 0;
         })},
        {"the file cut to the icon block", kGame, entry([](card_folder::Entry& e) {
             // The 3 blocks of the icon area remain and the data behind them is cut off.
             e.blocks = 3;
             e.length = 3 * 8192;
         })},
        {"a full card", kNone,
         [](CardFiles& c) {
             // Looks for a run as long as all the free blocks together, so it works only while the
             // free space is in one piece, which the next line checks.
             const s32 first = card_folder::FindFreeRun(c.dir, c.cfg, card_folder::FreeBlockCount(c.dir, c.cfg));
             ASSERT_GE(first, 0);
             for (card_folder::Entry& e : c.dir.entries)
             {
                 if (!e.used())
                 {
                     std::strcpy(e.name, "filler");
                     e.blocks = (u16)card_folder::FreeBlockCount(c.dir, c.cfg);
                     e.firstBlock = (u16)first;
                     e.length = e.blocks * c.cfg.sectorSize;
                     e.iconAddr = e.commentAddr = card_folder::kNoAddr;
                     // One filler takes all the free space, so the other unused entries stay as
                     // they are.
                     break;
                 }
             }
             c.WriteDir();
         }},
        {"a card full of one-block files", kNone,
         [](CardFiles& c) {
             u32 n = 0;
             for (card_folder::Entry& e : c.dir.entries)
             {
                 if (!e.used())
                 {
                     std::snprintf(e.name, sizeof(e.name), "empty%u", n++);
                     // 0 blocks marks the entries added here, so that the second loop can tell
                     // them from the real saves.
                     e.blocks = 0;
                 }
             }
             // Entries without blocks are not sound: give them none by
             // pointing each at a block of its own where there is one.
             for (card_folder::Entry& e : c.dir.entries)
             {
                 if (e.used() && e.blocks == 0)
                 {
                     // Each entry given its block in an earlier round counts as taken, so the
                     // search finds a different one every time.
                     const s32 b = card_folder::FindFreeRun(c.dir, c.cfg, 1);
                     if (b < 0)
                     {
                         // Free blocks have run out, so the entry is emptied again and no longer
                         // counts as used.
                         e = card_folder::Entry{};
                         continue;
                     }
                     e.firstBlock = (u16)b;
                     e.blocks = 1;
                     e.length = c.cfg.sectorSize;
                     e.iconAddr = e.commentAddr = card_folder::kNoAddr;
                 }
             }
             c.WriteDir();
         }},
        {"the integrity text", kGame,
         [](CardFiles& c) {
             // 23104 is 6720 bytes into the third block, so the text belongs to the icon area and
             // the data with its checksum stays intact.
             std::memcpy(c.File(1) + 23104, "Nothing", 7);
             c.WriteBlocks();
         }},
        {"the title", kGame,
         [](CardFiles& c) {
             std::memset(c.File(1), 'x', 32);
             c.WriteBlocks();
         }},
        {"a shadow beside the game", kNone,
         [](CardFiles& c) {
             const s32 b = card_folder::FindFreeRun(c.dir, c.cfg, 1);
             card_folder::Entry& e = c.dir.entries[100];
             // The two bytes held back are for the leading tilde and the terminator, so a name of
             // full length is cut instead of running over.
             std::snprintf(e.name, sizeof(e.name), "~%.*s", int(sizeof(e.name) - 2), c.Game(1).name);
             e.firstBlock = (u16)b;
             e.blocks = 1;
             e.length = c.cfg.sectorSize;
             e.iconAddr = e.commentAddr = card_folder::kNoAddr;
             c.WriteDir();
         }},
        {"the data's tag", kGame, bytes(0, {'G', 'D', 'A', 'X'}, false)},
        {"the data's version", kGame, bytes(4, {0, 0, 0, 2}, false)},
        {"the data's total size past the file", kGame, bytes(8, {0, 1, 0, 0}, false)},
        {"the data's total size under its header", kGame, bytes(8, {0, 0, 0, 8}, false)},
        {"the data's checksum", kGame, bytes(12, {0xDE, 0xAD, 0xBE, 0xEF}, false)},
        {"a byte of the data", kGame, bytes(300, {0x5A}, false)},
        {"a block's reserved size 0", kGame, bytes(16 + 4, {0, 0, 0, 0}, true)},
        {"a block's reserved size past the end", kGame, bytes(16 + 4, {0x7F, 0, 0, 0}, true)},
        {"a block's used size over its reserve", kGame, bytes(16 + 8, {0, 0, 0x10, 0}, true)},
        {"a block's used size below 0", kGame, bytes(16 + 8, {0xFF, 0xFF, 0xFF, 0xFF}, true)},
        {"an odd reserved size", kGame, bytes(16 + 4, {0, 0, 1, 1}, true)},
        {"the leader's label without an end", kGame,
         [](CardFiles& c) {
             // 28 is the 16-byte header plus the 12 bytes before the first block's contents. The
             // 64 letters leave no terminator in the label.
             std::memset(c.Data(1) + 28, 'A', 64);
             Reseal(c.Data(1));
             c.WriteBlocks();
         }},
        {"the room's bytes", kGame,
         [](CardFiles& c) {
             u8* d = c.Data(1);
             const u32 total = xBeLoad32(d + 8);
             // A block is a 4-byte tag, the reserved size, the used size and then the reserved
             // bytes. With a reserve of 64, the block at 16 is followed by one at 16 + 12 + 64 =
             // 92.
             for (u32 at = 16; at + 12 <= total;)
             {
                 const u32 reserve = xBeLoad32(d + at + 4);
                 if (std::memcmp(d + at, "ROOM", 4) == 0)
                 {
                     std::memset(d + at + 12, 0xEE, reserve);
                     break;
                 }
                 // A reserve of 0 ends the search, as no block with contents follows from it.
                 if (reserve == 0)
                 {
                     break;
                 }
                 at += 12 + reserve;
             }
             // With the checksum right again, the load gets as far as the room's contents and has
             // to reject those.
             Reseal(d);
             c.WriteBlocks();
         }},
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Insert keeps a folder that exists, so without this each row would start with the damage
        // of the row before.
        fs::remove_all(cardA);
        fs::remove_all(cardB);
        Insert(0);
        Insert(1);
        SaveTo(0, 0);
        SaveTo(0, 1);
        SaveTo(1, 0);
        // Card A is out of its slot while its files are changed, so the running card code does not
        // hold them meanwhile.
        PlatformTest_CARDSetFolder(0, "");
        {
            CardFiles c(cardA);
            row.damage(c);
        }
        PlatformTest_CARDReset();
        PlatformTest_CARDSetFolder(0, cardA);
        PlatformTest_CARDSetFolder(1, cardB);

        // Game 1 of card A.
        player = {};
        // Damage can end the path early, or add prompts that the two answers do not cover. Backing
        // out is then the expected end and no failure.
        player.backsOut = true;
        currentCard = -1;
        gGameMode = eGameMode_Load;
        Answers({Card(0), Slot(1)});
        // Keeps the reports about the damage out of the test output and has them at hand for the
        // failure text. This is why Frame prints to standard error.
        testing::internal::CaptureStdout();
        const u32 loaded = zSaveLoad_LoadLoop();
        const std::string out = testing::internal::GetCapturedStdout();
        std::string shown;
        for (const Message& m : player.messages)
        {
            shown += " " + m.text + "/" + std::to_string(m.kind);
        }
        if (row.reach == kNone)
        {
            EXPECT_EQ(xFourCC("SV01"), loaded) << "shown:" << shown;
        }
        else
        {
            EXPECT_EQ(k_ZSAVELOAD_NO_SCENE, loaded);
            bool named = false;
            for (const Message& m : player.messages)
            {
                // Notices do not count, and an id without a known name does not either, as its hex
                // digits lack the prefix.
                named = named || (m.kind != 1 && m.text.find("UI TXT") == 0);
            }
            EXPECT_TRUE(named) << "nothing shown to the player:" << shown << "; the output was\n" << out;
        }

        // What the damage did not reach.
        player = {};
        player.backsOut = true;
        currentCard = -1;
        gGameMode = eGameMode_Load;
        // The card is inserted afresh, so the second load depends on the files, including any
        // repair the first one made, and not on what the card code remembers.
        PlatformTest_CARDReset();
        PlatformTest_CARDSetFolder(0, cardA);
        PlatformTest_CARDSetFolder(1, cardB);
        if (row.reach == kCard)
        {
            // Card A is lost as a whole, so the proof is that card B still works beside it.
            Answers({Card(1), Slot(0)});
        }
        else
        {
            // Game 0 shares the card with the damaged game 1, so this shows that the damage is
            // confined to its own slot.
            Answers({Card(0), Slot(0)});
        }
        testing::internal::CaptureStdout();
        const u32 other = zSaveLoad_LoadLoop();
        const std::string out2 = testing::internal::GetCapturedStdout();
        EXPECT_EQ(xFourCC("SV01"), other) << out2;
    }
}
} // namespace
