// The sound manager's development aids: the debug page's voice map,
// category bars and sound lines; the invalid-handle messages behind
// gShowSoundMessages; the tweaks registered at start-up.

#include "SndMgrFixture.h"
#include "DebugTextFixture.h"

#include "xDebug.h"
#include "xDebugTweak.h"

#include <string>

using namespace sndtest;

#ifdef X_DEBUG
namespace
{
std::string Page()
{
    xSBReset(&screenSB);
    xSndMgrDebugRender();
    return screenSB.buf;
}
} // namespace
#endif

TEST_F(SndMgrTest, TheDebugPageMapsTheVoicesAndBarsTheCategories)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: the page prints through the debug text";
#else
    StartWithTable();
    DebugTextStartup();
    const xSndHandle h = xSndMgrPlay(Group(kTone));
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
    const s32 playing = VoiceOf(h);
    ASSERT_GE(playing, 0);
    ASSERT_LT(playing, 25);
    // Beside it: a voice stopped but not cleared.
    const s32 stopped = playing == 0 ? 1 : 0;
    gSnd.voice[stopped].flags = xSnd_INAUDIBLE;
    xSndMixerSetVolume(xSndMixerFader_GAME_3D, 0.5f);

    const std::string page = Page();
    EXPECT_EQ(page.find("Echo   OFF\n"), 0u) << page;
    EXPECT_NE(page.find("Streams Opened "), std::string::npos);
    const size_t row0 = page.find('\n', page.find("Streams Opened ")) + 1;
    ASSERT_LT(row0 + 25, page.size());
    EXPECT_EQ(page[row0 + playing], 'm') << page;
    EXPECT_EQ(page[row0 + stopped], '*') << page;
    // Game 3D at 0.5 less nothing, under the SFX group fader at 8/11.
    const s32 stars = s32(11.0f * xSndMixerGetOutputVolume(xSndCat_GAME_3D) + 0.5f);
    EXPECT_EQ(page.substr(row0 + 25, 8 + size_t(stars) + 1), " GAME3D:" + std::string(size_t(stars), '*') + "\n");
    // Ten rows, the sixth with no bar.
    size_t at = row0;
    for (int r = 0; r < 5; r++)
    {
        at = page.find('\n', at) + 1;
    }
    EXPECT_EQ(page.find('\n', at) - at, 25u) << page;
    // The playing sound's line: by id, for a name the package does not
    // hold, with its voice's character.
    char line[32];
    std::snprintf(line, sizeof(line), "%2d m:%08X\n", int(playing), unsigned(kTone));
    EXPECT_NE(page.find(line), std::string::npos) << page;
    DebugTextShutdown();
#endif
}

TEST_F(SndMgrTest, InvalidHandleMessagesShowOnlyWhenAsked)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: the messages print through the debug text";
#else
    Start();
    DebugTextStartup();
    xSndHandle none = XSNDMGR_INVALID_SND_HANDLE;
    auto queried = [&] {
        xSBReset(&screenSB);
        xSndMgrIsPlaying(none);
        xSndMgrIsLooping(none);
        xSndMgrIsStreamed(none);
        xSndMgrIsReady(none);
        return std::string(screenSB.buf);
    };
    EXPECT_EQ(queried(), "");
    gShowSoundMessages = true;
    const std::string shown = queried();
    gShowSoundMessages = false;
    for (const char* what : {"isPlaying", "isLooping", "isStreamed", "isReady"})
    {
        EXPECT_NE(shown.find(std::string("Invalid sound handle queried ") + what + "\n"), std::string::npos) << shown;
    }
    DebugTextShutdown();
#endif
}

TEST_F(SndMgrTest, StartUpRegistersTheSoundTweaks)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: release builds register no tweaks";
#else
    Start();
    for (const char* name :
         {"Sound|Speed of sound in m/s", "Debugging Options|Draw Sound Debug", "Sound|CategoryVolume|Game 3D",
          "Sound|CategoryDamp|_Group SFX", "Sound|CategoryVolume|Cutscenes"})
    {
        EXPECT_NE(xDebugGetTweak(name), nullptr) << name;
    }
    const tweak_info* music = xDebugGetTweak("Sound|CategoryVolume|Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->value, xSndMixerVolumeRef(xSndMixerFader_MUSIC, false));
#endif
}
