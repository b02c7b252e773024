// Controller-state checks: removal, return, order, players and messages.

#include "PadFixture.h"
#include "zPlayer.h"

namespace
{
using xTRCTest = PadFixture;

// Plugs controllers into `ports` and reads them once.
void Plug(std::initializer_list<s32> ports)
{
    // Each report is queued before the single Frame, so all the ports are read in the same frame.
    // xPadEnable comes after that read, in a loop of its own.
    for (s32 p : ports)
    {
        PadFixture::Send(p, 0);
    }
    PadFixture::Frame();
    for (s32 p : ports)
    {
        xPadEnable(p);
    }
}

// Follows one controller from active through missing and pre-inserted back to active. Port 0 is
// plugged in but not made active, so the same unplugging error can be seen to treat the two ports
// differently.
TEST_F(xTRCTest, PulledActiveControllerGoesMissingAndComesBackAfterTheButtonsAreLetGo)
{
    globals.option_vibration_p1 = 1;
    Plug({0, 1});
    xTRCPadSetStatePadPort(1, TRC_PadActive);
    // Reordering moves the active port 1 ahead of port 0, which is merely inserted. From here on,
    // entry 0 is port 1, and the index-based checks below depend on that.
    xTRCPadReOrder();
    ASSERT_EQ(1, xTRCPadGetPadPort(0));

    SendErr(0, PAD_ERR_NO_CONTROLLER); // not active: its entry is freed
    SendErr(1, PAD_ERR_NO_CONTROLLER);
    Frame();
    EXPECT_EQ(1, xTRCPadGetPadPort(0));
    EXPECT_EQ(TRC_PadMissing, xTRCPadGetStateIdx(0));
    EXPECT_EQ(TRC_PadStateMissingDuringGameplay, xTRCPadGetPadStateIdx(0));
    // Port 0 has lost its entry, and a port without an entry answers to TRC_Unknown.
    EXPECT_TRUE(xTRCPadIsPort(0, TRC_Unknown));
    // The missing controller still counts, because it was active when it was pulled.
    EXPECT_EQ(1, xTRCPadCountWereActiveTotal());

    Send(1, PAD_BTN_A); // back, with A going down
    Frame();
    EXPECT_EQ(TRC_PadPreInserted, xTRCPadGetStatePort(1));
    xTRCUpdate(0);
    EXPECT_EQ(TRC_PadPreInserted, xTRCPadGetStatePort(1)); // A was pressed this frame

    Frame(); // A still held: nothing new pressed
    xTRCPadDisplayMessage(0, TRC_Unknown);
    k_CONTROLLER_MISSING_MESSAGE = "Insert controller <n>";
    // The message numbers controllers from one, so port 1 reads as 2. The index is looked up by
    // port because entries can change places.
    xTRCPadDisplayMessage(xTRCPadGetArrayIdx(1), TRC_Unknown);
    EXPECT_STREQ("Insert controller 2", xTRCMessageText());
    xTRCUpdate(0);
    // The return may stop at TRC_PadInserted for one update, so a second update is run in that
    // case. Either path has to end in TRC_PadActive.
    if (xTRCPadGetStatePort(1) == TRC_PadInserted)
    {
        xTRCUpdate(0);
    }
    EXPECT_EQ(TRC_PadActive, xTRCPadGetStatePort(1));
    EXPECT_EQ(TRC_PadStatePresent, xTRCPadGetPadStatePort(1));
    EXPECT_TRUE(mPad[1].flags & k_XPAD_FLAG_RUMBLE_ON);
    EXPECT_EQ(nullptr, xTRCMessageText()); // nothing missing any more
    // The message pointers are globals that outlive the test, so they are put back to null.
    k_CONTROLLER_MISSING_MESSAGE = nullptr;
}

TEST_F(xTRCTest, SecondPlayersControllerGetsTheSecondPlayersVibrationOption)
{
    zPlayer p1{}, p2{};
    zPad pad1, pad2;
    pad1.padPort = 0;
    pad2.padPort = 1;
    p1.pad = &pad1;
    p2.pad = &pad2;
    globals.players.PushBack(&p1);
    globals.players.PushBack(&p2);
    EXPECT_EQ(0, xTRCPadGetPort_Player1());
    EXPECT_EQ(1, xTRCPadGetPort_Player2());

    // The two options are opposites in each round: 1 and 0 first, then 0 and 1. Reading player
    // one's option for port 1 would therefore fail in both rounds.
    for (int p2option = 0; p2option <= 1; p2option++)
    {
        globals.option_vibration_p1 = (u8)(1 - p2option);
        globals.option_vibration_p2 = (u8)p2option;
        Plug({0, 1});
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        xTRCPadSetStatePadPort(1, TRC_PadActive);
        SendErr(1, PAD_ERR_NO_CONTROLLER);
        Frame();
        // Port 0 is still active and port 1 is missing from play, so both count.
        EXPECT_EQ(2, xTRCPadCountWereActiveTotal());
        Send(1, 0);
        Frame();
        // Two updates leave room for a stop at TRC_PadInserted before the controller is active
        // again.
        xTRCUpdate(0);
        xTRCUpdate(0);
        ASSERT_EQ(TRC_PadActive, xTRCPadGetStatePort(1));
        EXPECT_EQ(p2option == 1, (mPad[1].flags & k_XPAD_FLAG_RUMBLE_ON) != 0) << p2option;
    }
}

TEST_F(xTRCTest, ReOrderPutsMissingThenPreInsertedThenActiveFirst)
{
    // The starting order is the exact reverse of the wanted one, so every entry has to move: ids
    // 0, 1, 2, 3 must come out as 3, 2, 1, 0.
    const _tagTRCState states[4] = {TRC_PadInserted, TRC_PadActive, TRC_PadPreInserted, TRC_PadMissing};
    for (s32 i = 0; i < 4; i++)
    {
        gTrcPad[i].id = i;
        gTrcPad[i].state = states[i];
        gTrcPad[i].padstate = states[i] == TRC_PadMissing ? TRC_PadStateMissingDuringGameplay : TRC_PadStatePresent;
        gTrcPad[i].pad_init = 10 + i;
    }
    xTRCPadReOrder();
    const s32 order[4] = {3, 2, 1, 0};
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_EQ(order[i], gTrcPad[i].id) << i;
        // Sorting moves the id but not pad_init. Position 0 ends up with id 3 and still holds 10.
        EXPECT_EQ(10 + i, gTrcPad[i].pad_init); // stays with the position
    }
}

// A player counts while the controller is active, and also while its padstate says it went missing
// during gameplay, even if it is already pre-inserted again.
TEST_F(xTRCTest, PlayersInTheGameTable)
{
    const struct
    {
        s32 active, missing, missingInPlay, expected;
    } rows[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {1, 1, 1, 2}, {0, 2, 2, 2}, {0, 1, 1, 1}, {0, 0, 1, 1}};
    for (const auto& r : rows)
    {
        // Entries left by the row before would be counted too, so each row starts from a fresh
        // table. The index i then runs on through the three loops to keep the entries adjacent.
        xTRCInit();
        s32 i = 0;
        for (s32 n = 0; n < r.active; n++, i++)
        {
            gTrcPad[i] = {0, i, TRC_PadActive, TRC_PadStatePresent};
        }
        for (s32 n = 0; n < r.missing; n++, i++)
        {
            gTrcPad[i] = {0, i, TRC_PadMissing,
                          n < r.missingInPlay ? TRC_PadStateMissingDuringGameplay : TRC_PadStateUnknown};
        }
        // Runs only when missingInPlay exceeds missing. The row {0, 0, 1, 1} makes one
        // pre-inserted entry this way, and it must still count as one player.
        for (s32 n = r.missing; n < r.missingInPlay; n++, i++)
        {
            gTrcPad[i] = {0, i, TRC_PadPreInserted, TRC_PadStateMissingDuringGameplay};
        }
        EXPECT_EQ(r.expected, xTRCPadCountWereActiveTotal()) << r.active << r.missing << r.missingInPlay;
    }
}

TEST_F(xTRCTest, MessageCompositionAndWhenNoMessageShows)
{
    // The id is 2, so the number shown is 3. A token cut short after "<" or "<x" is still replaced
    // by the number, while a null text gives a fixed string whose "<" is left as it is.
    gTrcPad[0] = {0, 2, TRC_PadMissing, TRC_PadStateMissingDuringGameplay};
    const struct
    {
        const char* text;
        const char* shown;
    } rows[] = {
        {"Controller <n> is missing", "Controller 3 is missing"},
        {"No token here", "No token here"},
        {"Ends with <", "Ends with 3"},
        {"Ends <x", "Ends 3"},
        {nullptr, "<error text>"},
    };
    for (const auto& r : rows)
    {
        k_CONTROLLER_MISSING_MESSAGE = r.text;
        xTRCPadDisplayMessage(0, TRC_PadMissing);
        EXPECT_STREQ(r.shown, xTRCMessageText());
    }
    k_CONTROLLER_MISSING_MESSAGE = "Controller <n> is missing";
    for (eGameMode m : {eGameMode_Boot, eGameMode_Intro})
    {
        // A message is put up in game mode first, so the null after the mode change shows that the
        // call removed it. The mode must go back to eGameMode_Game before the next round for the
        // same reason.
        xTRCPadDisplayMessage(0, TRC_PadMissing);
        ASSERT_NE(nullptr, xTRCMessageText());
        gGameMode = m;
        xTRCPadDisplayMessage(0, TRC_PadMissing);
        EXPECT_EQ(nullptr, xTRCMessageText());
        gGameMode = eGameMode_Game;
    }
    globals.NoPadCheck = 1;
    xTRCPadDisplayMessage(0, TRC_PadMissing);
    EXPECT_EQ(nullptr, xTRCMessageText());
    globals.NoPadCheck = 0;

    k_CONTROLLER_INVALID_MESSAGE = "Not a controller";
    // The entry's state picks the text, not the argument: TRC_PadMissing is passed each time, yet
    // an invalid type gives the other message and an active entry gives none.
    gTrcPad[0].state = TRC_PadInvalidType;
    xTRCPadDisplayMessage(0, TRC_PadMissing);
    EXPECT_STREQ("Not a controller", xTRCMessageText());
    gTrcPad[0].state = TRC_PadActive;
    xTRCPadDisplayMessage(0, TRC_PadMissing);
    EXPECT_EQ(nullptr, xTRCMessageText());
    k_CONTROLLER_MISSING_MESSAGE = nullptr;
    k_CONTROLLER_INVALID_MESSAGE = nullptr;
}

TEST_F(xTRCTest, RenderDrawsTheMessageExceptDuringCutscenes)
{
    // Static storage lets the captureless lambda reach the string. It also survives a repeated run
    // of the test, hence the clear.
    static std::string drawn;
    drawn.clear();
    xTRCSetTextRenderer(
        [](const char* text, bool show) { drawn += std::string(show ? "+" : "-") + (text ? text : ""); });
    k_CONTROLLER_MISSING_MESSAGE = "Pad <n>";
    gTrcPad[0] = {0, 0, TRC_PadMissing, TRC_PadStateMissingDuringGameplay};
    xTRCPadDisplayMessage(0, TRC_PadMissing);
    xTRCRender();
    // Any non-null pointer marks a running cutscene here. The address is not a real manager, so it
    // must be reset before other code could use it as one.
    globals.cmgr = reinterpret_cast<zCutsceneMgr*>(&globals);
    xTRCRender();
    globals.cmgr = nullptr;
    RenderText("hello", false);
    // The message was shown once, so the render during the cutscene did not repeat it. The text
    // passed with show set to false does not reach the renderer.
    EXPECT_EQ("+Pad 1-", drawn);
    xTRCSetTextRenderer(nullptr);
    k_CONTROLLER_MISSING_MESSAGE = nullptr;
}

TEST_F(xTRCTest, MemoryCardTextChoice)
{
    // A non-zero file count, even -1, decides first: {5, 3, 1} gives the no-save text although
    // more is needed than available. With no files, needing more than is available offers
    // overwriting. The comparison must be signed, or the -4 in the last row would look like a huge
    // amount of space.
    const struct
    {
        s32 needed, available, files;
        const char* text;
    } rows[] = {
        {5, 3, 0, "{i:text_mem_card_no_space_overwrite}"}, {3, 5, 0, "{i:text_mem_card_no_space}"},
        {3, 5, 2, "{i:text_mem_card_no_space_no_save}"},   {3, 5, -1, "{i:text_mem_card_no_space_no_save}"},
        {5, 3, 1, "{i:text_mem_card_no_space_no_save}"},   {1, -4, 0, "{i:text_mem_card_no_space_overwrite}"},
    };
    for (const auto& r : rows)
    {
        EXPECT_STREQ(r.text, xTRCMemCardNoSpaceText(r.needed, r.available, r.files));
    }
    // A negative amount available is stored as 0, while the amount needed stays 1.
    render_mem_card_no_space(1, -4, 0, true);
    EXPECT_EQ(0, bad_card_available);
    EXPECT_EQ(1, bad_card_needed);
}

TEST_F(xTRCTest, PortLookupsAndTheirChecks)
{
#ifndef X_DEBUG
    // The skip returns from the test body, so the checks on printed assertions below run only
    // where X_DEBUG is defined.
    GTEST_SKIP() << "development configurations only";
#endif
    Plug({2});
    EXPECT_EQ(0, xTRCPadGetArrayIdx(2));
    std::string out = CapturePrinted([] { EXPECT_EQ(-1, xTRCPadGetArrayIdx(3)); });
    EXPECT_NE(std::string::npos, out.find("No pad id match, return -1 !"));
    EXPECT_TRUE(xTRCPadIsPort(3, TRC_Unknown));
    EXPECT_EQ(TRC_Unknown, xTRCPadGetStatePort(3));
    s32 port = -1;
    EXPECT_TRUE(xTRCPadGetPadPort(port, TRC_PadInserted));
    EXPECT_EQ(2, port);
    // Starts at 1 to show that a failed search overwrites the index with -1.
    s32 idx = 1;
    EXPECT_FALSE(xTRCPadFindFirst(idx, TRC_PadInserted));
    EXPECT_EQ(-1, idx);
    // Index 4 is the first one past the table. The failed check prints its condition and the
    // program carries on.
    out = CapturePrinted([] { xTRCPadSetState(4, TRC_PadActive); });
    EXPECT_NE(std::string::npos, out.find("idx >= 0 && idx < k_MAX_TRC_PADS"));
    // The last argument works in reverse of what one might expect: false sets the bits in pressed
    // and true clears them.
    xTRCPadSetPressed(2, k_XPAD_A, false);
    EXPECT_EQ(k_XPAD_A, mPad[2].pressed);
    xTRCPadSetPressed(2, k_XPAD_A, true);
    EXPECT_EQ(0u, mPad[2].pressed);

    // One call serves two fields. The identification result goes to id, and a tray event goes to
    // state and also turns id back to TRC_DiskIdentified.
    xTRCDisk(TRC_DiskNotIdentified);
    EXPECT_EQ(TRC_DiskNotIdentified, gTrcDisk.id);
    xTRCDisk(TRC_DiskTrayOpen);
    EXPECT_EQ(TRC_DiskTrayOpen, gTrcDisk.state);
    EXPECT_EQ(TRC_DiskIdentified, gTrcDisk.id);
}
} // namespace
