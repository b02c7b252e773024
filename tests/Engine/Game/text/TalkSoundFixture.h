#ifndef TALKSOUNDFIXTURE_H
#define TALKSOUNDFIXTURE_H

// The talk box with the sound manager running over the real sound kit: the
// sound-info table sits on the talk box's disc beside the text package, and
// named sound groups are built in code, so a talk sound's voice can be read
// back.

#include "AX.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_snd.h"
#include "SoundBankWriter.h"
#include "SoundInfoWriter.h"
#include "TalkBoxFixture.h"
#include "iSnd.h"
#include "xIni.h"
#include "xSndMgr.h"

#include <cstring>
#include <string>

namespace talktest
{
constexpr u32 kTone = 0x100;  // a 2 s one-shot
constexpr u32 kTablePos = 64; // where the table sits in its file

struct TalkSoundTest : TalkBoxTest
{
    void AddTexts() override
    {
        SoundBankWriter w;
        SoundBankWriter::Sample s;
        s.channels.push_back(MakeTone(500, 64000));
        w.Add(s);
        std::vector<SoundInfoEntry> e(1);
        e[0].id = kTone;
        std::vector<u8> file(kTablePos, 0xEE);
        const std::vector<u8> table = WriteSoundInfoTable(0xAB, {w.Finish()}, e);
        file.insert(file.end(), table.begin(), table.end());
        Put("SND.PKG", file);
    }

    void SetUp() override
    {
        PlatformTest_SndReset();
        ax_internal::Reset();
        xSndMixerReset();
        xSndMgrClearIniLists();
        TalkBoxTest::SetUp();
        PlatformTest_DVDSetIdentified(true);
        xSndMgrInit();
        xSndMgrSceneInit();
        xSndMgrSetListenerPosition({0.0f, 0.0f, 0.0f});
        ASSERT_TRUE(iSndAddSoundInfoFile("SND.PKG", kTablePos));
    }

    void TearDown() override
    {
        ztalkbox::reset_all();
        Settings("");
        if (xSndMgr_IsInited())
        {
            xSndMgrSceneExit();
        }
        PlatformTest_SndReset();
        ax_internal::Reset();
        xSndMixerReset();
        xSndMgrClearIniLists();
        TalkBoxTest::TearDown();
    }

    // A one-sound group of the tone that the tag names as `name`.
    static iSndGroupHandle Group(const char* name)
    {
        xSndGroup* g = xSndMgr_AllocGroup(1);
        EXPECT_NE(nullptr, g);
        g->header.id = xStrHash(name);
        g->header.eSoundCategory = u8(xSndCat_GAME_2D);
        g->header.uPriority = 100;
        g->Info()[0].uSoundNameHash = kTone;
        return xSndMgr_GetHandle(g);
    }

    // The talk box's settings from an ini text.
    static void Settings(const std::string& text)
    {
        std::string t = text;
        xIniFile* ini = xIniParse(t.data(), s32(t.size()));
        ASSERT_NE(nullptr, ini);
        ztalkbox::load_settings(*ini);
        xIniDestroy(ini);
    }

    // The queued talk sounds, oldest first.
    static std::vector<xSndHandle> Queued()
    {
        std::vector<xSndHandle> v;
        for (s32 i = shared.sounds.head; i != shared.sounds.tail; i = (i + 1) % 5)
        {
            v.push_back(shared.sounds._playing[i]);
        }
        return v;
    }

    static s32 ActiveVoices()
    {
        s32 n = 0;
        for (const xSndVoiceInfo& v : gSnd.voice)
        {
            n += (v.flags & xSnd_ACTIVE) != 0;
        }
        return n;
    }
};
} // namespace talktest

#endif
