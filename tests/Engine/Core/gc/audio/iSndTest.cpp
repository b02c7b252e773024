// Sound-info tables read from a file: duplicates, the lower slot winning,
// damaged tables refused, the bank-load wait bounded; output modes; the
// cave's reverb send.

#include "PrintCapture.h"
#include "SndMgrFixture.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace sndtest;

// B.PKG repeats kTone with sample 2, while A.PKG gives it sample 0, so the sample index found
// shows which table answered. A later table only adds ids that no lower slot has.
TEST_F(SndMgrTest, ADuplicateTableLoadsOnceAndTheLowerSlotWins)
{
    PutTestTable("A.PKG", 0xA1);
    std::vector<SoundInfoEntry> other = {{kTone, false, false, 2, 0}, {0x777, false, false, 0, 0}};
    PutTable("B.PKG", WriteSoundInfoTable(0xB2, {TestBank()}, other));
    Start();
    ASSERT_TRUE(iSndAddSoundInfoFile("A.PKG", kTablePos));
    // The same file is refused while its table is loaded, and the refusal takes no slot: B.PKG
    // still lands in slot 1 below.
    EXPECT_FALSE(iSndAddSoundInfoFile("A.PKG", kTablePos));
    ASSERT_TRUE(iSndAddSoundInfoFile("B.PKG", kTablePos));
    EXPECT_EQ(2u, iSndTablesLoaded());
    const iSndFileInfo* tone = iSndLookup(kTone);
    ASSERT_NE(nullptr, tone);
    EXPECT_EQ(0, tone->uSoundInfoIndex);
    EXPECT_EQ(0, tone->uAudioSampleIndex);
    ASSERT_NE(nullptr, iSndLookup(0x777));
    // B.PKG stays loaded although one of its ids is hidden; its other sound resolves to slot 1.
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
    // One valid table is the base, and a case overwrites a few big-endian bytes of it. The offsets
    // rely on this layout: a 32-byte header, the bank, a 4-byte bank offset, then sounds of 8
    // bytes with the id at 0, the flags at 4 and the bank index at 6.
    const std::vector<u8> good = WriteSoundInfoTable(0xC3, {TestBank()}, TestEntries());
    const u32 bankBytes = u32(TestBank().size());
    struct Case
    {
        const char* what;
        // Offset from the start of the table. For the stream's bank it is 32 + bankBytes + 4 + 8 *
        // 2 + 6: past two sounds, then to the bank index of the third. Writing 1 there names a
        // second bank where only bank 0 exists.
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
        // The sounds, sorted by id: kTone, kLoop, kStream, kBadSample, kShort.
        {"flags the format does not have", 32 + bankBytes + 4 + 4, {0x81}},
        {"a streamed sound's bank not in the table", 32 + bankBytes + 4 + 8 * 2 + 6, {1}},
        {"an id that repeats", 32 + bankBytes + 4 + 8, {0, 0, 1, 0}},
        {"no resident sounds counted", 26, {0, 0}},
        {"no streams counted", 28, {0, 0}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        std::vector<u8> bad = good;
        std::memcpy(bad.data() + c.at, c.bytes.data(), c.bytes.size());
        PutTable((std::to_string(n++) + ".PKG").c_str(), bad);
    }
    PutTable("DAMAGEDBANK.PKG", [&] {
        std::vector<u8> bad = good;
        bad[32] = 'X'; // the bank's magic
        return bad;
    }());
    Start();
    // The count starts over so that the names built here match the files written above: case 0 is
    // 0.PKG in both loops.
    n = 0;
    for (const Case& c : cases)
    {
        const std::string name = std::to_string(n++) + ".PKG";
        bool loaded = true;
        const std::string out = CapturePrinted([&] { loaded = iSndAddSoundInfoFile(name.c_str(), kTablePos); });
        EXPECT_FALSE(loaded) << c.what;
#ifdef X_DEBUG
        // The file named, and the table's id once it is read.
        EXPECT_NE(out.find("in " + name + " refused: "), std::string::npos) << c.what << "\n" << out;
        // The case at offset 0 overwrites the table id itself, so C3 cannot appear in its message.
        if (c.at != 0)
        {
            EXPECT_NE(out.find("Sound table 000000C3 in "), std::string::npos) << c.what << "\n" << out;
        }
#endif
    }
    EXPECT_FALSE(iSndAddSoundInfoFile("DAMAGEDBANK.PKG", kTablePos));
    EXPECT_FALSE(iSndAddSoundInfoFile("MISSING.PKG", kTablePos));
    EXPECT_EQ(0u, iSndTablesLoaded());
    EXPECT_EQ(nullptr, iSndLookup(kTone));
}

// A damaged cutscene header is left out (its cutscene plays without it) and
// said; a memory-resident sound naming a sample the bank lacks is said when
// the bank lands.
TEST_F(SndMgrTest, DamagedCutsceneHeadersAreLeftOutAndBadSamplesSaid)
{
    // Only the first header is damaged below. The second one, in the same table, shows that the
    // loader drops a single header and keeps the rest.
    std::vector<CutsceneAudioHeader> headers(2);
    headers[0].id = 0xCC01;
    headers[1].id = 0xCC02;
    for (CutsceneAudioHeader& h : headers)
    {
        h.numSamples = 14 * 12;
        h.rate = 16000;
        h.info = AdpcmDefaultInfo();
    }
    const std::vector<u8> good = WriteSoundInfoTable(0xC3, {TestBank()}, TestEntries(), headers);
    // The first header: after the bank offset and the five sounds.
    const size_t at = 32 + TestBank().size() + 4 + 5 * 8;
    struct Case
    {
        const char* what;
        // Offset from the start of the first header, not of the table. A predictor is the high
        // nibble of the low byte: 0x80 gives 8 and 0xF0 gives 15, while 8 coefficient pairs allow
        // only 0 to 7.
        size_t offset;
        std::vector<u8> bytes;
        const char* said;
    } cases[] = {
        {"not ADPCM", 14, {0, 1}, "its format or loop flag"},
        {"a loop flag of 2", 12, {0, 2}, "its format or loop flag"},
        {"no sample rate", 8, {0, 0, 0, 0}, "its sample rate"},
        {"a rate past any", 8, {0x7F, 0, 0, 0}, "its sample rate"},
        {"more samples than nibbles", 0, {0, 1, 0, 0}, "its sample and nibble counts"},
        {"no samples", 0, {0, 0, 0, 0}, "its sample and nibble counts"},
        {"an end address past the nibbles", 20, {0, 0, 0x10, 0}, "its addresses"},
        {"a predictor past the 8", 62, {0, 0x80}, "its predictor"},
        {"a loop predictor past the 8", 68, {0, 0xF0}, "its predictor"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        std::vector<u8> bad = good;
        std::memcpy(bad.data() + at + c.offset, c.bytes.data(), c.bytes.size());
        PutTable(("CS" + std::to_string(n++) + ".PKG").c_str(), bad);
    }
    Start();
    n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "CS" + std::to_string(n++) + ".PKG";
        bool loaded = false;
        const std::string out = CapturePrinted([&] { loaded = iSndAddSoundInfoFile(name.c_str(), kTablePos); });
        ASSERT_TRUE(loaded) << c.what << "\n" << out;
        EXPECT_EQ(nullptr, iSndFindCutsceneHeader(0xCC01)) << c.what;
        EXPECT_NE(nullptr, iSndFindCutsceneHeader(0xCC02)) << c.what;
#ifdef X_DEBUG
        EXPECT_NE(out.find("Sound table 000000C3 in " + name + ": cutscene sound 0000CC01 left out: " + c.said),
                  std::string::npos)
            << c.what << "\n"
            << out;
        // TestEntries() holds a sound whose sample index is past the bank's three samples, so this
        // message comes with each case, whatever the header damage.
        EXPECT_NE(out.find("sound 00000400 names sample 9 of a bank of 3; it does not play"), std::string::npos) << out;
#endif
        // Unloads before the next case; otherwise 0xCC02 could be found in an earlier table and
        // the check would prove nothing.
        xSndMgrSceneExit();
    }
}

TEST_F(SndMgrTest, ABankThatNeverLandsFailsItsTableAfterABoundedWait)
{
    PutTestTable();
    Start();
    PlatformTest_SndDelayBankOpen(ISND_BANK_LOAD_MAX_POLLS + 100);
    EXPECT_FALSE(iSndAddSoundInfoFile("SND.PKG", kTablePos));
    EXPECT_EQ(0u, iSndTablesLoaded());
    // The same file loads now, so the timed-out attempt left nothing behind that would make it
    // count as a duplicate.
    PlatformTest_SndDelayBankOpen(3);
    EXPECT_TRUE(iSndAddSoundInfoFile("SND.PKG", kTablePos)) << "a short delay is waited out";
}

TEST_F(SndMgrTest, PitchSetsTheChannelFrequencyInSemitones)
{
    // Twelve semitones are one octave: 2^(12/12) = 2 doubles 32000 to 64000. Seven down give
    // 2^(-7/12), about 0.667, so roughly 21357.
    StartWithTable();
    const f32 up = 12.0f;
    xSndHandle h = xSndMgrPlay(Group(kTone), 0, nullptr, nullptr, nullptr, nullptr, &up);
    EXPECT_EQ(64000, Channel(VoiceOf(h)).frequency);
    EXPECT_NEAR(32000.0f * std::pow(2.0f, -7.0f / 12.0f), xSndFreqFromXPitch(-7.0f, 32000), 0.01f);
    // Volume is clamped at the top and truncated: 1.5 gives 255, and 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(255, iSndVolFromX(1.5f));
    EXPECT_EQ(127, iSndVolFromX(0.5f));
}

namespace
{
// Adds up the squared samples of the two sides. Squaring keeps the positive and negative halves of
// a wave from cancelling.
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
    // Cleared in place: the mixer goes on writing through the address of e until the output is
    // removed below.
    e = MixEnergy{};
    ax_internal::MixFrames(3200);
    // Checked on its own, since two silent sides would also compare as equal.
    EXPECT_GT(e.right, 1e8);
    EXPECT_NEAR(e.left, e.right, e.left * 0.01) << "mono";
    // Surround plays as stereo.
    xSndSetMode(xSndMode_Dolby);
    e = MixEnergy{};
    ax_internal::MixFrames(3200);
    // Silence cannot pass here: with both sums at 0 the test would be 0 < 0.
    EXPECT_LT(e.right, e.left * 0.01) << "surround";
    AXRemoveOutput(MixEnergy::Out, &e);
}

// The cave's echo: every voice of the game categories started in the cave
// sends to the reverb, the first one setting the unit up; a UI voice and a
// voice started before do not. A full stop, as a scene reset makes, shuts
// the unit down and the next voice sets it up again. Back to no effect,
// every send is off.
TEST_F(SndMgrTest, InTheCaveEveryGameVoiceSendsToTheReverbAfterAFullStopToo)
{
    StartWithTable();
    const auto send = [](xSndHandle h) { return Channel(VoiceOf(h)).level0; };
    xSndHandle before = xSndMgrPlay(Group(kLoop));
    xSndMgrSetEffect(xSndEffect_CAVE);
    EXPECT_EQ(0, PlatformTest_SndReverbUnits()) << "set up by a voice, not by the switch";
    xSndHandle first = xSndMgrPlay(Group(kLoop));
    xSndHandle second = xSndMgrPlay(Group(kTone, xSndCat_GAME_3D));
    xSndHandle ui = xSndMgrPlay(Group(kLoop, xSndCat_UI));
    ASSERT_TRUE(xSndMgrIsPlaying(before) && xSndMgrIsPlaying(first) && xSndMgrIsPlaying(second) &&
                xSndMgrIsPlaying(ui));
    // Switching the effect on does not reach a voice that is already playing.
    EXPECT_EQ(0, send(before));
    EXPECT_EQ(255, send(first));
    EXPECT_EQ(255, send(second));
    EXPECT_EQ(0, send(ui));
    EXPECT_EQ(1, PlatformTest_SndReverbUnits());

    xSndMgrStopSounds(xSndCat_ALL, false, true);
    EXPECT_EQ(0, PlatformTest_SndReverbUnits());
    xSndHandle after = xSndMgrPlay(Group(kLoop));
    // The effect setting outlives the stop: there is no new xSndMgrSetEffect call, yet this voice
    // sends and brings the unit back.
    EXPECT_EQ(255, send(after));
    EXPECT_EQ(1, PlatformTest_SndReverbUnits());

    xSndMgrSetEffect(xSndEffect_NONE);
    // Switching off, unlike switching on, reaches a voice that is already playing.
    EXPECT_EQ(0, send(after));
}
