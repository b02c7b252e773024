/*
 * Builds a small sound bank and its info table, writes them to a temporary disc folder and starts
 * the sound manager on it. StartWithTable does all of this in order; a test that wants other
 * tables calls PutTable and Start itself. Group then makes a playable group for one of the ids in
 * sndtest, and Channel and VoiceOf show what a play did. Sound state is global to the process, so
 * it is reset both before and after each test.
 */
#ifndef SNDMGRFIXTURE_H
#define SNDMGRFIXTURE_H

// The sound manager over the real sound kit: a disc folder with a file
// holding sound-info tables, the manager started, groups built in code.

#include "AX.h"
#include "DVD.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PlatformTest_snd.h"
#include "SoundBankWriter.h"
#include "SoundInfoWriter.h"
#include "iFile.h"
#include "iSnd.h"
#include "xSndMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace sndtest
{
// Sound ids of the test table.
constexpr u32 kTone = 0x100;      // sample 0: a 2 s one-shot
constexpr u32 kLoop = 0x200;      // sample 1: a loop
constexpr u32 kStream = 0x300;    // a streamed sound
constexpr u32 kBadSample = 0x400; // sample 9: not in the bank
constexpr u32 kShort = 0x500;     // sample 2: a 0.1 s one-shot
constexpr u32 kTablePos = 64;     // where the table sits in its file

// The order of the Add calls sets the sample numbers that TestEntries uses: 0, 1, 2. Sample 1 is
// the same tone as sample 0, but looped. The lengths count samples at 32000 a second, so 64000 is
// 2 s and 3200 is 0.1 s.
inline std::vector<u8> TestBank()
{
    SoundBankWriter w;
    SoundBankWriter::Sample s;
    s.channels.push_back(MakeTone(500, 64000));
    w.Add(s);
    s.loops = true;
    w.Add(s);
    SoundBankWriter::Sample shortTone;
    shortTone.channels.push_back(MakeTone(800, 3200));
    w.Add(shortTone);
    return w.Finish();
}

inline std::vector<SoundInfoEntry> TestEntries()
{
    std::vector<SoundInfoEntry> e(5);
    e[0].id = kLoop;
    e[0].loops = true;
    e[0].sample = 1;
    // The sample number keeps its default here.
    e[1].id = kTone;
    e[2].id = kStream;
    e[2].streamed = true;
    e[3].id = kBadSample;
    // The bank ends at sample 2, so this entry names a sample that does not exist.
    e[3].sample = 9;
    e[4].id = kShort;
    e[4].sample = 2;
    return e;
}
} // namespace sndtest

struct SndMgrTest : ::testing::Test
{
    std::filesystem::path disc;
    std::filesystem::path host;
    u32 nextGroupId = 0x1000;

    void SetUp() override
    {
        char d[] = "/tmp/sndmgr.XXXXXX";
        char h[] = "/tmp/sndhost.XXXXXX";
        // mkdtemp replaces the X's in the local array and returns that array; the path takes its
        // copy here.
        disc = mkdtemp(d);
        host = mkdtemp(h);
        PlatformTest_OSReset(true);
        PlatformTest_SndReset();
        ax_internal::Reset();
        xSndMixerReset();
        xSndMgrClearIniLists();
    }
    void TearDown() override
    {
        // A test that never called Start has no scene to leave. The scene ends before the resets
        // below clear the state under it.
        if (xSndMgr_IsInited())
        {
            xSndMgrSceneExit();
        }
        PlatformTest_SndReset();
        ax_internal::Reset();
        xSndMixerReset();
        xSndMgrClearIniLists();
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
        std::filesystem::remove_all(host, ec);
    }

    // A file with `table` at kTablePos.
    void PutTable(const char* name, const std::vector<u8>& table)
    {
        // Fills the space ahead of the table with 0xEE, so that a reader which ignores the offset
        // meets filler and not the table's start.
        const std::vector<char> before(sndtest::kTablePos, char(0xEE));
        std::ofstream f(disc / name, std::ios::binary);
        f.write(before.data(), std::streamsize(before.size()));
        f.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
    }
    void PutTestTable(const char* name = "SND.PKG", u32 id = 0xAB)
    {
        PutTable(name, WriteSoundInfoTable(id, {sndtest::TestBank()}, sndtest::TestEntries()));
    }

    // The platform, the manager and a scene with the listener at the origin.
    void Start()
    {
        HostSettings s;
        s.discRoot = disc.string();
        s.hostRoot = host.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(disc.string());
        PlatformTest_DVDSetIdentified(true);
        iFileInit();
        xSndMgrInit();
        xSndMgrSceneInit();
        xSndMgrSetListenerPosition({0.0f, 0.0f, 0.0f});
    }
    void StartWithTable()
    {
        PutTestTable();
        Start();
        ASSERT_TRUE(iSndAddSoundInfoFile("SND.PKG", sndtest::kTablePos));
    }

    iSndGroupHandle Group(u32 soundId, s16 category = xSndCat_GAME_2D, u8 priority = 100, s8 maxPlays = 0)
    {
        xSndGroup* g = xSndMgr_AllocGroup(1);
        EXPECT_NE(nullptr, g);
        // Ids count up from 0x1000, so groups made within one test never share an id.
        g->header.id = nextGroupId++;
        g->header.eSoundCategory = u8(category);
        g->header.uPriority = priority;
        g->header.nMaxPlays = maxPlays;
        g->Info()[0].uSoundNameHash = soundId;
        return xSndMgr_GetHandle(g);
    }

    static PlatformTest_SndChannel Channel(s32 raw)
    {
        // Zeroed first, so fields that the call leaves alone read as 0.
        PlatformTest_SndChannel c = {};
        PlatformTest_SndInspectChannel(raw, &c);
        return c;
    }
    static s32 VoiceOf(xSndHandle h)
    {
        const xSndVoiceInfo* v = xSndMgrGetVoice(h);
        // The distance from the start of gSnd.voice is the voice's index: &gSnd.voice[3] gives 3.
        // A handle without a voice gives -1.
        return v ? s32(v - gSnd.voice) : -1;
    }
};

#endif
