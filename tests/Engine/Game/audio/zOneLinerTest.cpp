// One-liners over the real sound manager and the conversation manager:
// the decision rule (the invalid handle, play-once, dialogue in the way,
// the wait with and without game progress, flag 0x20, the probability),
// the delayed slot, the history and its ageing, and the players' requests
// through the scene's 'ONEL' records.

#include "SndMgrFixture.h"

#include "iTime.h"
#include "xOneLiner.h"
#include "xRand.h"
#include "zConversation.h"
#include "zLightweight.h"
#include "zOneLiner.h"

#include <cstring>
#include <vector>

using namespace sndtest;

namespace
{
// Builds one-liner records in memory, asks them to play, and judges the outcome by the return
// value, by whether a conversation is now running, and by the record's own fields. The fixture
// starts the clock at 100 s and feeds the wait rule its progress through a function pointer. A
// conversation left running refuses the next request, so tests call Quiet between requests. The
// last test goes through the asset parser and the request history instead of bare records.
s32 sProgress = 0;
s32 Progress()
{
    return sProgress;
}

struct OneLinerTest : SndMgrTest
{
    void SetUp() override
    {
        SndMgrTest::SetUp();
        StartWithTable();
        zLightweightManager::Setup();
        zConversationInit();
        xOneLiner::SceneInit();
        sProgress = 0;
        xOneLinerSetProgressForTests(Progress);
        iTimeSetGame(100.0f);
    }
    void TearDown() override
    {
        // The hook points at a function of this file, so it is cleared here; the last setup call
        // likewise empties the record table before another test runs.
        xOneLinerSetProgressForTests(nullptr);
        zLightweightManager::Reset();
        zLightweightManager::Setup();
        zOneLinerSystemSetup();
        SndMgrTest::TearDown();
    }
    // The probability bits stay 0 unless a test sets them, and 0 does not refuse: plain lines are
    // expected to be said.
    xOneLiner Line(u32 flags = 0, f32 cycle = 5.0f)
    {
        xOneLiner o;
        o.mAssetName = "line";
        o.mCycleTime = cycle;
        o.mFlags = flags;
        o.mSoundGroupHdl = Group(kShort, xSndCat_DIALOG_3D);
        return o;
    }
    // Ends any conversation at once.
    static void Quiet() { zLightweightManager::Reset(); }
};

void Put32(std::vector<u8>& b, u32 v)
{
    const size_t at = b.size();
    b.resize(at + 4);
    std::memcpy(b.data() + at, &v, 4);
}
} // namespace

TEST_F(OneLinerTest, TheInvalidHandleAndPlayOnce)
{
    xOneLiner none = Line();
    none.mSoundGroupHdl = XSND_INVALID_GROUP_HANDLE;
    EXPECT_FALSE(none.PlaySoundCore());
    EXPECT_FALSE(zConversationIsConversing());

    xOneLiner once = Line(xOneLiner::kPlayOnce, 0.0f);
    EXPECT_TRUE(once.PlaySoundCore());
    EXPECT_TRUE(zConversationIsConversing());
    EXPECT_TRUE(once.mFlags & xOneLiner::kSaid);
    Quiet();
    // With cycle time 0, the conversation ended and 100 s gone by, only the said bit is left to
    // refuse the second request.
    iTimeSetGame(200.0f);
    EXPECT_FALSE(once.PlaySoundCore()) << "said once, never again";
    EXPECT_FALSE(zConversationIsConversing());
}

TEST_F(OneLinerTest, DialogueInTheWayLeavesTheRecordUntouched)
{
    ASSERT_TRUE(zConversationPlay(Group(kTone, xSndCat_DIALOG_3D), nullptr));
    for (u32 flags : {0u, u32(xOneLiner::kEarlyRestartsWait)})
    {
        xOneLiner o = Line(flags);
        // With the clock at 100, flag 0x20 alone would move this to 105. Its staying at 150 shows
        // that dialogue is checked before the wait.
        o.mSoonestTimeToPlay = 150.0f; // early too
        EXPECT_FALSE(o.PlaySoundCore()) << flags;
        EXPECT_EQ(o.mSoonestTimeToPlay, 150.0f) << flags;
        EXPECT_EQ(o.mFlags, flags) << flags;
    }
}

TEST_F(OneLinerTest, TheWaitGrowsWithProgressUnlessFlag40)
{
    // Progress 10 moves the due time from 100 to 550, which is 450 s on top of the stored time.
    // Flag 0x40 drops that extra but keeps the stored time, as the case at 99 shows. A request
    // exactly on the due time is said.
    struct Case
    {
        s32 progress;
        u32 flags;
        f32 now;
        bool said;
    } cases[] = {
        {0, 0, 99.9f, false},  {0, 0, 100.0f, true},     {10, 0, 549.9f, false},
        {10, 0, 550.0f, true}, {10, 0x40, 100.0f, true}, {0, 0x40, 99.0f, false},
    };
    for (const Case& c : cases)
    {
        sProgress = c.progress;
        iTimeSetGame(c.now);
        xOneLiner o = Line(c.flags, 5.0f);
        o.mSoonestTimeToPlay = 100.0f;
        EXPECT_EQ(o.PlaySoundCore(), c.said) << c.progress << " " << c.flags << " " << c.now;
        if (c.said)
        {
            EXPECT_EQ(o.mSoonestTimeToPlay, c.now + 5.0f);
        }
        else
        {
            EXPECT_EQ(o.mSoonestTimeToPlay, 100.0f) << "an early request without 0x20 leaves the wait";
        }
        Quiet();
    }
    // Early with 0x20: the wait starts over from now.
    iTimeSetGame(90.0f);
    xOneLiner o = Line(xOneLiner::kEarlyRestartsWait, 5.0f);
    o.mSoonestTimeToPlay = 100.0f;
    EXPECT_FALSE(o.PlaySoundCore());
    // 90 + 5 = 95, sooner than the 100 it replaces: the restart overwrites the time and does not
    // take the later of the two.
    EXPECT_EQ(o.mSoonestTimeToPlay, 95.0f);
}

TEST_F(OneLinerTest, TheDelayedSlotAndTheProbability)
{
    xOneLiner delayed = Line(0, 1.0f);
    delayed.mSoonestTimeToPlay = 101.0f;
    // The slot holds a bare pointer to a local, so it has to be emptied before `delayed` goes out
    // of scope.
    xOneLiner::sDelayedSound = &delayed;
    xOneLiner other = Line();
    EXPECT_FALSE(other.PlaySoundCore()) << "another one-liner waits in the slot";
    xOneLiner::UpdateSounds();
    EXPECT_EQ(xOneLiner::sDelayedSound, &delayed) << "not due yet";
    iTimeSetGame(101.0f);
    xOneLiner::UpdateSounds();
    EXPECT_EQ(xOneLiner::sDelayedSound, nullptr);
    EXPECT_TRUE(zConversationIsConversing()) << "said when due";
    Quiet();

    // 1 percent: refused nearly always; 100: always.
    xrand_RandomInit();
    int said = 0;
    for (int i = 0; i < 50; i++)
    {
        // The percentage sits in the flag word from kProbabilityShift up. Fifty tries at 1 percent
        // expect 0.5 hits, so the bound of 5 leaves ample room for chance.
        xOneLiner rare = Line(1u << xOneLiner::kProbabilityShift, 0.0f);
        said += rare.PlaySoundCore() ? 1 : 0;
        Quiet();
    }
    EXPECT_LT(said, 5);
    xOneLiner sure = Line(100u << xOneLiner::kProbabilityShift, 0.0f);
    EXPECT_TRUE(sure.PlaySoundCore());
}

TEST_F(OneLinerTest, RequestsThroughTheScenesRecordsAndTheHistory)
{
    const iSndGroupHandle g = Group(kShort, xSndCat_DIALOG_3D);
    std::vector<u8> a;
    Put32(a, 3);
    for (u32 type : {10u, 40u, 3u})
    {
        // Each record is four words (type, group id, cycle bits, flags), so 16 bytes after the
        // 4-byte count; three records make 52 bytes in all.
        Put32(a, type);
        Put32(a, xSndMgr_GetGroup(g)->header.id);
        f32 cycle = 2.0f;
        u32 c;
        std::memcpy(&c, &cycle, 4);
        Put32(a, c);
        Put32(a, type == 3 ? u32(xOneLiner::kPlayOnce | xOneLiner::kSaid) : 0u);
    }
    zOneLinerSystemSetup();
    zOneLinerSystemAddAsset(a.data(), u32(a.size()), "T ONEL");
    ASSERT_NE(zOneLinerSystemGet(10), nullptr);
    EXPECT_EQ(zOneLinerSystemGet(40), nullptr) << "outside 0 to 27: skipped";
    EXPECT_EQ(zOneLinerSystemGet(5), nullptr);
    EXPECT_EQ(zOneLinerSystemGet(3)->mFlags, u32(xOneLiner::kPlayOnce)) << "the said bit is not taken from the asset";

    // A type with no record says nothing and is not noted.
    zOneLinerSystemPlay(nullptr, 5);
    zOneLinerSystemPlay(nullptr, -1);
    zOneLinerSystemPlay(nullptr, 99);
    EXPECT_FALSE(zConversationIsConversing());
    EXPECT_EQ(xOneLinerHistory().mNumSounds, 0);

    zOneLinerSystemPlay(nullptr, 10);
    EXPECT_TRUE(zConversationIsConversing());
    EXPECT_EQ(xOneLinerHistory().mNumSounds, 1);
    // Number 1 although three requests came before: those without a record used up no number.
    EXPECT_EQ(xOneLinerHistory().mHistory[0].mRequestID, 1);
    EXPECT_EQ(zOneLinerSystemGet(10)->mSoonestTimeToPlay, 102.0f);
    Quiet();
    // Within its wait: noted, not said; a reset clears the wait.
    zOneLinerSystemPlay(nullptr, 10);
    EXPECT_FALSE(zConversationIsConversing());
    zOneLinerSystemReset();
    zOneLinerSystemPlay(nullptr, 10);
    EXPECT_TRUE(zConversationIsConversing());
    Quiet();

    // Five are kept, the oldest going first; each is dropped 10 s on.
    for (int i = 0; i < 4; i++)
    {
        // These are requests 4 to 7, so 3 to 7 remain and index 0 holds number 3. The reset above
        // did not restart the numbering.
        zOneLinerSystemPlay(nullptr, 3);
    }
    EXPECT_EQ(xOneLinerHistory().mNumSounds, 5);
    EXPECT_EQ(xOneLinerHistory().mHistory[0].mRequestID, 3);
    EXPECT_EQ(xOneLinerHistory().mTotalRequests, 7);
    iTimeSetGame(110.5f);
    xOneLiner::UpdateSounds();
    EXPECT_EQ(xOneLinerHistory().mNumSounds, 0);

    // A count past the asset reads what fits.
    std::vector<u8> cut(a.begin(), a.begin() + 4 + 16);
    // The count word still says 3 but only the first record follows it. This setup call drops the
    // earlier table, so type 3 cannot be found from before.
    zOneLinerSystemSetup();
    zOneLinerSystemAddAsset(cut.data(), u32(cut.size()), "T CUT");
    EXPECT_NE(zOneLinerSystemGet(10), nullptr);
    EXPECT_EQ(zOneLinerSystemGet(3), nullptr);
    zOneLinerSystemAddAsset(a.data(), 2, "T SHORT");
}
