// The animation table reader over a loaded package: raw resolution and
// stand-ins for missing raws, files, states (debug states for unknown
// ids), default files, effects, and refusal of damaged tables.

#include "CookAnim.h"
#include "CookAtbl.h"
#include "iAnim.h"
#include "zAssetAnim.h"
#include "LogicScenePackage.h"
#include "xAnim.h"
#include "xOutput.h"
#include "xSndMgr.h"
#include "zAssetAnimTable.h"
#include "zPlayer.h"

#include <cstring>

namespace
{
// Cooks small animation tables, reads them inside a loaded scene and checks the states, files,
// effects and messages that result. The fixture loads the scene first, because a table names its
// raw animations by asset id and the reader looks them up there. Most tests go through Read, which
// supplies the function that makes the bare states; the player tests call ATBL_Read, which chooses
// by the hash stored in the table. Tests that look for printed messages are skipped outside
// development configurations.
constexpr u32 kRawA = 0x52410001;
constexpr u32 kRawB = 0x52410002;
// Not among the assets of the fixture's scene, so looking it up fails.
constexpr u32 kMissing = 0x52410009;
constexpr u32 kTable = 0x54420001;
constexpr u32 kSkb = 0x534B0001;

// One second (frames 0 to 30); bone 1 moves 3 units along z.
std::vector<u8> SkbBytes()
{
    pkgtool::SkbDesc s;
    pkgtool::SkbKeyDesc a, b, c, d;
    b.frame = 30;
    d.frame = 30;
    d.tran[2] = 3.0f;
    s.bones = {{a, b}, {c, d}};
    return pkgtool::BuildSkb(s, true);
}

// The states are made without any file, so whatever Data they hold after a read was put there by
// the reader. Both arguments are ignored.
xAnimTable* ThreeStates(u32, u32)
{
    xAnimTable* t = xAnimTableNew("made", 0);
    for (const char* n : {"Idle", "Walk", "Run"})
    {
        xAnimTableNewState(t, n, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return t;
}

// Idle, Walk and Run; Walk ends into Run.
xAnimTable* WalkIntoRun(u32 c, u32 aid)
{
    xAnimTable* t = ThreeStates(c, aid);
    xAnimTableNewTransition(t, "Walk", "Run", nullptr, nullptr, AnimTransition_Default, 0, 0.0f, 0.0f, 0, 0, 0.0f,
                            nullptr);
    return t;
}

// File 0 plays raw A and file 1 plays raw B. Only Walk has a record, and it names file 1, so Idle
// and Run are left for the reader to fill. Tests change a copy of this description to get their
// special case.
pkgtool::AtblDesc Desc()
{
    pkgtool::AtblDesc s;
    s.raws = {kRawA, kRawB};
    pkgtool::AtblFile a;
    a.rawIndices = {0};
    pkgtool::AtblFile b;
    b.rawIndices = {1};
    s.files = {a, b};
    pkgtool::AtblState walk;
    walk.stateID = xStrHash("Walk");
    walk.fileIndex = 1;
    walk.speed = 1.5f;
    s.states = {walk};
    return s;
}

// Cooked tables are big-endian whatever the host, so words are put together byte by byte. The
// caller must keep at + 3 inside the vector; nothing is checked here.
u32 Be32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | b[at + 3];
}
void Put32(std::vector<u8>& b, size_t at, u32 v)
{
    b[at] = u8(v >> 24);
    b[at + 1] = u8(v >> 16);
    b[at + 2] = u8(v >> 8);
    b[at + 3] = u8(v);
}
} // namespace

struct AtblTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // The raws are filler bytes, enough for tests that only compare asset pointers and ids.
        // The one real animation is kSkb. The table's name, AT TABLE, is what the brain test looks
        // for in a message.
        MakeScene("AT01",
                  {{kRawA, "SND ", std::vector<u8>(16, 0xA1), ""},
                   {kRawB, "SND ", std::vector<u8>(16, 0xB2), ""},
                   {kTable, "SND ", std::vector<u8>(4, 0), "AT TABLE"},
                   {kSkb, "ANIM", SkbBytes(), ""}},
                  {xFourCC("SND "), xFourCC("ANIM")});
        // Entry 1 is ANIM, the second type in the list given to MakeScene. The hook has to be in
        // place before zSceneInit loads the scene, or kSkb would not be decoded for the file time
        // test.
        typeTable[1].readXForm = Anim_Read;
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("AT01"), 0);
        ASSERT_NE(globals.sceneCur, nullptr);
        // Debug states are numbered from 01 and the tests look them up by name, so a count from an
        // earlier test must not carry on into this one.
        ATBL_ResetDebugStates();
        ATBL_Init();
        // Lets warnings through, since several tests search the captured text for them.
        xOutEnable("ANIM", xOutSevWarn);
    }
    void TearDown() override
    {
        ExitScene();
        // The player list is global and outlives the fixture; a count left here would be seen by
        // the next test.
        globals.players.numPlayers = 0;
        LogicScenePackageTest::TearDown();
    }
    // Returns the table, or null when the bytes are refused. The output is always captured, and
    // handed over only if the caller asks for it.
    xAnimTable* Read(const std::vector<u8>& bytes, std::string* printed = nullptr,
                     ATBLConstructor construct = ThreeStates)
    {
        // The reader keeps nothing of the asset's bytes.
        asset = bytes;
        xAnimTable* t = nullptr;
        std::string out =
            CapturePrinted([&] { t = ATBL_ReadWith(kTable, asset.data(), u32(asset.size()), construct); });
        if (printed)
        {
            *printed = out;
        }
        // Checked after refused tables too: a reader that gave up early and left this set would
        // change how later animation allocations are made.
        EXPECT_EQ(gxAnimUseGrowAlloc, 0u);
        return t;
    }
    // Moves on by one character after each hit, so overlapping matches are counted as well.
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        {
            n++;
        }
        return n;
    }
    std::vector<u8> asset;
};

TEST_F(AtblTest, FilesStatesSpeedsAndTheDefaultFile)
{
    xAnimTable* t = Read(pkgtool::AtblBuild(Desc()));
    ASSERT_NE(t, nullptr);
    xAnimState* walk = xAnimTableGetState(t, "Walk");
    ASSERT_NE(walk->Data, nullptr);
    // Walk names file 1, whose raw index 1 stands for raw B. The file also takes over that raw's
    // id.
    EXPECT_EQ(walk->Data->RawData[0], xSTFindAsset(kRawB));
    EXPECT_EQ(walk->Data->ID, kRawB);
    EXPECT_EQ(walk->Speed, 1.5f);
    EXPECT_EQ(walk->UserFlags, 0u);
    // Idle and Run borrow the first file found in list order, and say so.
    for (const char* n : {"Idle", "Run"})
    {
        xAnimState* s = xAnimTableGetState(t, n);
        // The shared file is Walk's. File 0 comes earlier in the table, but no state plays it, so
        // raw A is not what Idle and Run get.
        EXPECT_EQ(s->Data, walk->Data) << n;
        // This bit marks a state that borrowed its file; Walk, which has its own, shows 0 above.
        EXPECT_EQ(s->UserFlags, 0x40000000u) << n;
    }
}

TEST_F(AtblTest, MissingRawIsReplacedByTheFirstFoundWithOneWarning)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::AtblDesc s = Desc();
    // Walk's file 1 points at raw index 1, now the missing one, so raw A has to step in for it.
    s.raws = {kRawA, kMissing};
    std::string printed;
    xAnimTable* t = Read(pkgtool::AtblBuild(s), &printed);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(xAnimTableGetState(t, "Walk")->Data->RawData[0], xSTFindAsset(kRawA));
    EXPECT_EQ(Count(printed, "Animation file not found on animtable id 0x54420001"), 1u) << printed;

    s.raws = {kMissing, kMissing};
    EXPECT_EQ(Read(pkgtool::AtblBuild(s), &printed), nullptr);
    EXPECT_NE(printed.find("There are no valid animations in this file"), std::string::npos);
}

TEST_F(AtblTest, UnknownStatesGetDebugStatesThatLeadToTheFirstState)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::AtblDesc s = Desc();
    pkgtool::AtblState unknown;
    // Matches none of the hashes of Idle, Walk and Run, so no constructed state can take this
    // record.
    unknown.stateID = 0x12345678;
    unknown.fileIndex = 0;
    unknown.speed = 2.0f;
    s.states.push_back(unknown);
    // The first record was copied into the list, so changing the id here makes a second, separate
    // unknown state.
    unknown.stateID = 0x12345679;
    s.states.push_back(unknown);
    std::string printed;
    xAnimTable* t = Read(pkgtool::AtblBuild(s), &printed);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(printed.find("has a state with ID 0x12345678 (file index 0) that is unused"), std::string::npos);
    xAnimState* d1 = xAnimTableGetState(t, "Debug01");
    ASSERT_NE(d1, nullptr);
    ASSERT_NE(xAnimTableGetState(t, "Debug02"), nullptr);
    EXPECT_EQ(d1->Flags, 0x20u);
    // A different bit from the 0x40000000 of a state that borrows the default file, so the two
    // kinds can be told apart.
    EXPECT_EQ(d1->UserFlags, 0x80000000u);
    EXPECT_EQ(d1->Speed, 2.0f);
    EXPECT_EQ(d1->Data->RawData[0], xSTFindAsset(kRawA));
    ASSERT_NE(d1->Default, nullptr);
    // The debug state has a default transition into the head of the state list, so playing it
    // leads back into the table.
    EXPECT_EQ(d1->Default->T->Dest, t->StateList);
    // The field holds a reciprocal: 5 means a blend time of 0.2.
    EXPECT_FLOAT_EQ(d1->Default->T->BlendRecip, 5.0f);
}

TEST_F(AtblTest, DebugStatesStopAt99)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::AtblDesc s = Desc();
    // One more than the names allow: ids 0x70000000 to 0x70000063 ask for 100 debug states, and
    // Debug99 is the last made. The extra one is reported and dropped while the table itself is
    // still returned.
    for (u32 i = 0; i < 100; i++)
    {
        pkgtool::AtblState unknown;
        unknown.stateID = 0x70000000 + i;
        s.states.push_back(unknown);
    }
    std::string printed;
    xAnimTable* t = Read(pkgtool::AtblBuild(s), &printed);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(xAnimTableGetState(t, "Debug99"), nullptr);
    EXPECT_NE(printed.find("debugNum < 100"), std::string::npos);
    u32 states = 0;
    for (xAnimState* st = t->StateList; st; st = st->Next)
    {
        states++;
    }
    // Idle, Walk and Run plus Debug01 to Debug99, 102 in all; the walk also shows that the list
    // still ends properly.
    EXPECT_EQ(states, 3u + 99u);
}

TEST_F(AtblTest, EffectsAreAttachedSortedWithTheirUserDataInHostOrder)
{
    pkgtool::AtblDesc s = Desc();
    pkgtool::AtblEffect late;
    late.start = 0.8f;
    late.end = 0.9f;
    late.type = 1;
    late.probability = 40;
    late.userData = {0x01020304};
    // A copy of the late effect, so it keeps the end time 0.9 and probability 40 unless changed
    // below.
    pkgtool::AtblEffect early = late;
    early.start = 0.2f;
    early.type = 0;
    early.userData = {7, 8};
    // Listed with the later start first, so the order 0.2 then 0.8 found on the state can only
    // come from sorting.
    s.states[0].effects = {late, early};
    xAnimTable* t = Read(pkgtool::AtblBuild(s));
    ASSERT_NE(t, nullptr);
    xAnimEffect* e = xAnimTableGetState(t, "Walk")->Effects;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->StartTime, 0.2f);
    // Type 0 gets the dummy callback and type 1 the sound callback, which also tells which effect
    // is which after sorting.
    EXPECT_EQ(e->Callback, dummyEffectCB);
    ASSERT_NE(e->Next, nullptr);
    EXPECT_EQ(e->Next->Callback, soundEffectCB);
    EXPECT_EQ(e->Next->Probability, 40u);
    EXPECT_FLOAT_EQ(e->Next->EndTime, 0.9f);
    u32 group = 0;
    // Copied out bytewise, so the test assumes no alignment for user data. The value matches only
    // if the cooked big-endian word was turned round.
    std::memcpy(&group, xAnimEffectUserData(e->Next), 4);
    EXPECT_EQ(group, 0x01020304u);
}

TEST_F(AtblTest, SoundEffectPlaysByProbability)
{
    xAnimState* st = xAnimTableNewState(xAnimTableNew("fx", 0), "A", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    // The two ends of the range leave nothing to chance, so twenty calls in a row must all agree:
    // 0 never plays and 100 always does.
    for (u16 probability : {u16(0), u16(100)})
    {
        xAnimEffect* e = xAnimStateNewEffect(st, AnimEffect_Enabled, probability, 0.0f, 0.0f, soundEffectCB, 4);
        const u32 group = 0x5A5A0001;
        std::memcpy(xAnimEffectUserData(e), &group, 4);
        xAnimActiveEffect act{};
        act.Effect = e;
        // A direct play gives the value the callback has to return when it plays the same group.
        const u32 played = xSndMgrPlay(group, 2048);
        for (int i = 0; i < 20; i++)
        {
            EXPECT_EQ(soundEffectCB(1, &act, nullptr, nullptr), probability ? played : 0u) << probability;
        }
    }
}

TEST_F(AtblTest, DamagedTablesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::AtblDesc desc = Desc();
    // One default effect, so the effect offset and count damaged below belong to a state that
    // really has effects.
    desc.states[0].effects.push_back({});
    const std::vector<u8> good = pkgtool::AtblBuild(desc);
    // Offsets in the built asset: header 20, raws 2 x 4, files 2 x 32, state 28.
    constexpr size_t kFile0 = 28, kState0 = 28 + 64;
    // Each case overwrites one word of a good table. Indices are tested just past the end, such as
    // raw 2 where only 0 and 1 exist. Offsets such as 0xFFFFFFF0 are so large that adding a length
    // in 32 bits would wrap round and look valid.
    struct Case
    {
        const char* what;
        size_t at;
        u32 value;
        const char* message;
    } cases[] = {
        {"raw count", 4, 0x10000, "records run past"},
        {"no raws", 4, 0, "lists no raw animation"},
        {"file count", 8, 0x40000000, "records run past"},
        {"state count", 12, 1000, "records run past"},
        {"raw offset", kFile0 + 16, 0xFFFFFFF0, "raw indices of file 0 lie outside"},
        {"grid", kFile0 + 12, 0x00000001, "raw grid"},
        {"raw index", 0, 2, "file 0 names raw 2"}, // `at` filled below
        {"file index", kState0 + 4, 2, "state 0 plays file 2"},
        {"effect offset", kState0 + 12, 0x7FFFFFF0, "effects of state 0 lie outside"},
        {"effect count", kState0 + 8, 3, "effects of state 0 lie outside"},
        {"sub-states", kState0 + 20, 5, "has 0 sub-states"},
    };
    for (Case c : cases)
    {
        // A fresh copy for each case, so the message found belongs to this damage alone.
        std::vector<u8> bad = good;
        if (std::strcmp(c.what, "raw index") == 0)
        {
            // The index list has no fixed place in the asset. File 0's own offset word, at 28 + 16
            // = 44, says where it starts.
            c.at = Be32(good, kFile0 + 16);
        }
        Put32(bad, c.at, c.value);
        std::string printed;
        EXPECT_EQ(Read(bad, &printed), nullptr) << c.what;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
    }
    std::string printed;
    // Twelve bytes end inside the 20-byte header, so not even the counts can all be read.
    std::vector<u8> cut(good.begin(), good.begin() + 12);
    EXPECT_EQ(Read(cut, &printed), nullptr);
    EXPECT_NE(printed.find("too small"), std::string::npos);
}

TEST_F(AtblTest, FifthPlayerIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::AtblDesc s = Desc();
    s.construct = xStrHash("PLAYER_TYPE_NILO");
    globals.players.numPlayers = 4;
    std::string printed;
    // Read is passed by here, because the player must be chosen from the construct hash in the
    // table and not from a function the test supplies.
    asset = pkgtool::AtblBuild(s);
    printed = CapturePrinted(
        [&] { EXPECT_EQ(ATBL_Read(nullptr, kTable, asset.data(), u32(asset.size()), nullptr), nullptr); });
    EXPECT_NE(printed.find("the player list holds 4 players already"), std::string::npos) << printed;
    EXPECT_EQ(gxAnimUseGrowAlloc, 0u);
    // Four players in count only: their slots hold whatever earlier tests
    // left, which the scene's exit must not visit.
    globals.players.empty();
}

TEST_F(AtblTest, BrainNames)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    EXPECT_EQ(GetBrainType(xStrHash("NPC_TYPE_CHEF"), kTable), eBrainType_NPC_Chef);
    EXPECT_EQ(GetBrainType(xStrHash("PLAYER_TYPE_MG6_AVOIDTHESTUFF"), kTable), eBrainType_Player_MG6_AvoidTheStuff);
    // The table id serves the message: its asset name appears there when no brain matches the
    // hash.
    std::string printed = CapturePrinted([] { EXPECT_EQ(GetBrainType(1234, kTable), eBrainType_Unknown); });
    EXPECT_NE(printed.find("Can't find brain for npc asset AT TABLE!"), std::string::npos);
    EXPECT_STREQ(GetBrainName(eBrainType_Player_Nilo), "PLAYER_TYPE_NILO");
    // This brain type exists in the enum but has no name to give, so the caller gets the text
    // ERROR and not null.
    printed = CapturePrinted([] { EXPECT_STREQ(GetBrainName(eBrainType_Player_MG1), "ERROR"); });
    EXPECT_NE(printed.find("Can't find brain for npc type"), std::string::npos);
}

TEST_F(AtblTest, FileTimesAndRootMotionTowardsTheDefaultDestination)
{
    ASSERT_TRUE(iAnimSKBLoaded(xSTFindAsset(kSkb)));
    pkgtool::AtblDesc s;
    s.raws = {kSkb};
    pkgtool::AtblFile own; // TimeOffset -1: the raw's own length
    // Longer than the one-second raw on purpose: with a time offset of -1 this value must be
    // ignored.
    own.duration = 5.0f;
    own.rawIndices = {0};
    // An offset of zero or more selects a part of the raw, so here both 0.5 and 0.25 must survive
    // the read.
    pkgtool::AtblFile part = own;
    part.duration = 0.5f;
    part.timeOffset = 0.25f;
    pkgtool::AtblFile walk = own;
    walk.flags = AnimFile_ExtractZ;
    // Files 2 and 3 are equal but separate records, one for Walk and one for Run, which lets the
    // test see whether their tables are shared.
    s.files = {own, part, walk, walk};
    pkgtool::AtblState st;
    st.stateID = xStrHash("Idle");
    st.fileIndex = 1;
    s.states.push_back(st);
    st.stateID = xStrHash("Walk");
    st.fileIndex = 2;
    s.states.push_back(st);
    st.stateID = xStrHash("Run");
    st.fileIndex = 3;
    s.states.push_back(st);
    // Walk needs a default destination here, since its root motion is worked out towards the state
    // it ends into.
    xAnimTable* t = Read(pkgtool::AtblBuild(s), nullptr, WalkIntoRun);
    ASSERT_NE(t, nullptr);
    xAnimFile* idle = xAnimTableGetState(t, "Idle")->Data;
    EXPECT_FLOAT_EQ(idle->Duration, 0.5f);
    EXPECT_FLOAT_EQ(idle->TimeOffset, 0.25f);
    xAnimFile* w = xAnimTableGetState(t, "Walk")->Data;
    xAnimFile* r = xAnimTableGetState(t, "Run")->Data;
    EXPECT_FLOAT_EQ(r->Duration, 1.0f); // TimeOffset -1 keeps the raw's own time
    EXPECT_EQ(r->TimeOffset, 0.0f);
    ASSERT_NE(w->PhysicsData, nullptr);
    // Both files use one SKB: the second reuses the first's tables.
    EXPECT_EQ(r->PhysicsData, w->PhysicsData);
    // Idle plays the same raw, but its file lacks the extract flag, so it gets no root motion.
    EXPECT_EQ(idle->PhysicsData, nullptr);
}

TEST_F(AtblTest, ArenaGamePlayersAreMadeByTheirBrains)
{
    // Each table of a ball rider or a Rizidarizi player makes one player of
    // its class, with the brain it was made for.
    for (const char* construct : {"PLAYER_TYPE_MG2_MIBONBALL", "PLAYER_TYPE_MG3_RIZIDARIZI"})
    {
        // Starts each table with an empty list, so the new player lands in slot 0 and the size
        // check counts only this one.
        globals.players.numPlayers = 0;
        pkgtool::AtblDesc s = Desc();
        s.construct = xStrHash(construct);
        asset = pkgtool::AtblBuild(s);
        void* t = nullptr;
        CapturePrinted([&] { t = ATBL_Read(nullptr, kTable, asset.data(), u32(asset.size()), nullptr); });
        EXPECT_NE(t, nullptr) << construct;
        ASSERT_EQ(globals.players.size(), 1) << construct;
        EXPECT_EQ(globals.players[0]->brain_id, GetBrainType(xStrHash(construct), kTable)) << construct;
        EXPECT_EQ(globals.players[0]->index, 0);
    }
    // Slot 0 now holds the player of the second table, which shows that the first one was
    // replaced.
    EXPECT_EQ(globals.players[0]->brain_id, eBrainType_Player_MG3_Rizidarizi);
}
