// Sound-info tables read from a file: duplicates, the lower slot winning,
// damaged tables refused, the bank-load wait bounded; output modes.

#include "SndMgrFixture.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace sndtest;

// Writes sound-info tables to files before the sound manager starts, adds them by name and
// position, and checks what the lookups then return. A refused table must take no slot, so the
// loaded count and lookups are checked after refusals. The last two tests start with a table
// already loaded and play groups from it, following pitch and output mode through to the channel
// and the mixed samples.
TEST_F(SndMgrTest, ADuplicateTableLoadsOnceAndTheLowerSlotWins)
{
    PutTestTable("A.PKG", 0xA1);
    // kTone is in both tables and 0x777 only in this one: the first shows which slot wins, the
    // second that the later slot is still searched.
    std::vector<SoundInfoEntry> other = {{kTone, false, false, 2, 0}, {0x777, false, false, 0, 0}};
    PutTable("B.PKG", WriteSoundInfoTable(0xB2, {TestBank()}, other));
    Start();
    ASSERT_TRUE(iSndAddSoundInfoFile("A.PKG", kTablePos));
    EXPECT_FALSE(iSndAddSoundInfoFile("A.PKG", kTablePos));
    ASSERT_TRUE(iSndAddSoundInfoFile("B.PKG", kTablePos));
    EXPECT_EQ(2u, iSndTablesLoaded());
    const iSndFileInfo* tone = iSndLookup(kTone);
    ASSERT_NE(nullptr, tone);
    EXPECT_EQ(0, tone->uSoundInfoIndex);
    EXPECT_EQ(0, tone->uAudioSampleIndex);
    ASSERT_NE(nullptr, iSndLookup(0x777));
    EXPECT_EQ(1, iSndLookup(0x777)->uSoundInfoIndex);
    for (u32 id : {kLoop, kTone, kStream, kBadSample, kShort})
    {
        ASSERT_NE(nullptr, iSndLookup(id)) << std::hex << id;
        EXPECT_EQ(id, iSndLookup(id)->uAssetID);
    }
    xSndMgrSceneExit();
    EXPECT_EQ(0u, iSndTablesLoaded());
    EXPECT_EQ(nullptr, iSndLookup(kTone));
}

TEST_F(SndMgrTest, DamagedTablesAreRefusedAndTheirSoundsNotFound)
{
    const std::vector<u8> good = WriteSoundInfoTable(0xC3, {TestBank()}, TestEntries());
    const u32 bankBytes = u32(TestBank().size());
    // Each case overwrites bytes at one offset. The offsets follow the layout: a 32-byte header,
    // the single bank, its 4-byte offset, then the sounds, so 32 + bankBytes + 4 is the first
    // sound's id. Raised to 0xFFFFFFFF, it no longer sorts before the ids after it.
    struct Case
    {
        const char* what;
        size_t at;
        std::vector<u8> bytes;
    } cases[] = {
        {"bank size past the file", 4, {0x7F, 0, 0, 0}},
        {"sound count past the file", 24, {0x7F, 0xFF}},
        {"bank count past the file", 30, {0xFF}},
        {"bank offset outside the banks", 32 + bankBytes, {0x7F, 0, 0, 0}},
        {"sounds not sorted", 32 + bankBytes + 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"sounds but no bank", 30, {0}},
        {"id zero", 0, {0, 0, 0, 0}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A fresh copy per case, so a refusal can come only from the field named in it.
        std::vector<u8> bad = good;
        std::memcpy(bad.data() + c.at, c.bytes.data(), c.bytes.size());
        PutTable((std::to_string(n++) + ".PKG").c_str(), bad);
    }
    PutTable("DAMAGEDBANK.PKG", [&] {
        std::vector<u8> bad = good;
        // The table's own fields stay intact here, so the refusal has to come from the bank.
        bad[32] = 'X'; // the bank's magic
        return bad;
    }());
    Start();
    // Restarts the numbering so the names match the files written above, 0.PKG to 6.PKG.
    n = 0;
    for (const Case& c : cases)
    {
        EXPECT_FALSE(iSndAddSoundInfoFile((std::to_string(n++) + ".PKG").c_str(), kTablePos)) << c.what;
    }
    EXPECT_FALSE(iSndAddSoundInfoFile("DAMAGEDBANK.PKG", kTablePos));
    EXPECT_FALSE(iSndAddSoundInfoFile("MISSING.PKG", kTablePos));
    EXPECT_EQ(0u, iSndTablesLoaded());
    EXPECT_EQ(nullptr, iSndLookup(kTone));
}

TEST_F(SndMgrTest, ABankThatNeverLandsFailsItsTableAfterABoundedWait)
{
    PutTestTable();
    Start();
    PlatformTest_SndDelayBankOpen(ISND_BANK_LOAD_MAX_POLLS + 100);
    EXPECT_FALSE(iSndAddSoundInfoFile("SND.PKG", kTablePos));
    EXPECT_EQ(0u, iSndTablesLoaded());
    // The same file is added again: the failed attempt must not leave it counted as a duplicate.
    PlatformTest_SndDelayBankOpen(3);
    EXPECT_TRUE(iSndAddSoundInfoFile("SND.PKG", kTablePos)) << "a short delay is waited out";
}

TEST_F(SndMgrTest, PitchSetsTheChannelFrequencyInSemitones)
{
    StartWithTable();
    const f32 up = 12.0f;
    xSndHandle h = xSndMgrPlay(Group(kTone), 0, nullptr, nullptr, nullptr, nullptr, &up);
    // 12 semitones double the sample's 32000 Hz.
    EXPECT_EQ(64000, Channel(VoiceOf(h)).frequency);
    EXPECT_NEAR(32000.0f * std::pow(2.0f, -7.0f / 12.0f), xSndFreqFromXPitch(-7.0f, 32000), 0.01f);
    EXPECT_EQ(255, iSndVolFromX(1.5f));
    // 0.5 * 255 is 127.5, cut to 127; 1.5 above is held at 255.
    EXPECT_EQ(127, iSndVolFromX(0.5f));
}

namespace
{
// Sums the squared samples of each side, so loudness counts whatever the sign. Samples are
// interleaved, left first.
struct MixEnergy
{
    double left = 0, right = 0;
    static void Out(void* user, const s16* stereo, u32 frames)
    {
        MixEnergy* e = static_cast<MixEnergy*>(user);
        for (u32 i = 0; i < frames; i++)
        {
            e->left += double(stereo[i * 2]) * stereo[i * 2];
            e->right += double(stereo[i * 2 + 1]) * stereo[i * 2 + 1];
        }
    }
};
} // namespace

TEST_F(SndMgrTest, TheSpeakerModeFollowsTheOutputModeMonoSummingBothSides)
{
    StartWithTable();
    MixEnergy e;
    ASSERT_TRUE(AXAddOutput(MixEnergy::Out, &e));
    // A loop panned hard left: heard on the left only in stereo.
    xSndHandle h = xSndMgrPlay(Group(kLoop), xSnd_PANLEFT);
    ASSERT_TRUE(xSndMgrIsPlaying(h));
    xSndMgrUpdate(0.0f);
    ax_internal::MixFrames(3200);
    EXPECT_GT(e.left, 1e8);
    EXPECT_LT(e.right, e.left * 0.01) << "stereo";
    // Mono: both sides carry the same mix.
    xSndSetMode(xSndMode_Mono);
    // Cleared in place, since the output still holds the address of e. No manager update follows
    // the mode change, so it must reach a sound already playing.
    e = MixEnergy{};
    ax_internal::MixFrames(3200);
    // Without this floor, silence would pass the comparison below as 0 against 0.
    EXPECT_GT(e.right, 1e8);
    EXPECT_NEAR(e.left, e.right, e.left * 0.01) << "mono";
    // Surround plays as stereo.
    xSndSetMode(xSndMode_Dolby);
    e = MixEnergy{};
    ax_internal::MixFrames(3200);
    EXPECT_LT(e.right, e.left * 0.01) << "surround";
    // e is a local, so the output has to go before the test returns.
    AXRemoveOutput(MixEnergy::Out, &e);
}
