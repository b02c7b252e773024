// The whole program holds a conversation and a task on DE01: a headless
// run on the demo disc (in a child process) puts the figure into DE01's
// talk trigger (around x 40, z 80). The talk box shows its first page with
// its voice sound playing; the continue press (A) brings the second page,
// its signal and its yes/no question, and a second press answers yes.
// Then three boulder launches count the task box's counter down; its
// success text is spoken and, paged on with A, the task completes.
// Captures show the dialog's text and backdrop on each page; the event log
// holds the talk's and the task's events in order; the WAV of the mix
// carries the voice's 330 Hz tone from the first page on.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscWav.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "VIInternal.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "xEvent.h"
#include "xSndMgr.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zTalkBox.h"
#include "zTalkBoxLocal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_TALK_CHILD";

// Scene updates (one retrace each).
constexpr int kPadAt = 10;
constexpr int kPlaceAt = 20;
constexpr int kNextAt = 45;
constexpr int kYesAt = 65;
constexpr int kLaunchAt = 80; // and every 5 updates, three times
constexpr int kDoneAt = 110;
constexpr int kEndAt = 130;

constexpr u32 kBackdrop = 0x14146E; // the dialog's backdrop colour

int sUpdates = 0;
int sSceneInits = 0;
std::string sPage;

std::string Shown()
{
    using namespace talkbox_detail;
    std::string s;
    if (shared.state == nullptr)
    {
        return s;
    }
    for (s32 i = shared.begin_jot; i < shared.end_jot; i++)
    {
        const xtextbox::jot& j = shared.lt.get_jot((u32)i);
        if (j.tag == nullptr && !j.flag.ethereal)
        {
            s.append(j.s.text, j.s.size);
        }
    }
    return s;
}

void CountPixels()
{
    unsigned white = 0, backdrop = 0;
    for (u32 y = 0; y < 480; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            const u32 p = PlatformTest_GXReadEfb(x, y) & 0xFFFFFF;
            white += p == 0xFFFFFF;
            backdrop += p == kBackdrop;
        }
    }
    std::printf("frame %d page '%s' white %u backdrop %u\n", sUpdates, sPage.c_str(), white, backdrop);
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zCamEndRender") == 0 && sUpdates > kPlaceAt)
    {
        CountPixels();
        return;
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    if (sUpdates == 1)
    {
        g_dbdisp_stdlog = 1;
        DemoInputScript s;
        s.At(kNextAt, "pad0 btn=A").At(kNextAt, "pad0 btn=", 4);
        s.At(kYesAt, "pad0 btn=A").At(kYesAt, "pad0 btn=", 4);
        s.At(kDoneAt, "pad0 btn=A").At(kDoneAt, "pad0 btn=", 4);
        s.Set("talk run");
    }
    zPlayer* player = DemoPlayer();
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt && player != nullptr)
    {
        player->LoadCheckPointB(xVec3{40.0f, 1.0f, 80.0f}, 0.0f);
    }
    for (int k = 0; k < 3; k++)
    {
        if (sUpdates == kLaunchAt + 5 * k)
        {
            std::printf("launch %d\n", k);
            zEntEvent("DE01 BOULDER GEN", eEventGenerateBoulder);
        }
    }
    const std::string page = Shown();
    if (page != sPage)
    {
        using namespace talkbox_detail;
        bool playing = shared.sounds.size() > 0;
        for (s32 i = shared.sounds.head; i != shared.sounds.tail; i = (i + 1) % 5)
        {
            playing = playing && xSndMgrIsPlaying(shared.sounds._playing[i]);
        }
        std::printf("page at %d '%s' sounds %d playing %d retrace %u\n", sUpdates, page.c_str(),
                    (int)shared.sounds.size(), (int)playing, unsigned(vi_internal::RetraceCount()));
        sPage = page;
    }
    std::fflush(stdout);
    if (sUpdates == kEndAt)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// The first line at or after `from` holding `what`; npos when none.
size_t LineOf(const std::string& out, const std::string& what, size_t from = 0)
{
    return out.find(what, from);
}

// The white and backdrop pixel counts of the third frame showing `page`
// (the page drawn in full, well before the next).
bool FrameOf(const std::string& out, const std::string& page, unsigned& white, unsigned& backdrop)
{
    std::istringstream in(out);
    std::string line;
    int seen = 0;
    const std::string key = "page '" + page + "' white ";
    while (std::getline(in, line))
    {
        const size_t at = line.find(key);
        if (line.rfind("frame ", 0) == 0 && at != std::string::npos && ++seen == 3)
        {
            return std::sscanf(line.c_str() + at + key.size(), "%u backdrop %u", &white, &backdrop) == 2;
        }
    }
    return false;
}

} // namespace

TEST(DemoDiscTalkChild, Run)
{
    CHILD_RUN_FOLDER(disc, kChildEnv);
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 2 * kEndAt + 200;
    s.audioWav = "talk.wav";
    StartProgramHost(s);
    RunProgramEntry(StepHook);
}

TEST(DemoDiscTalk, AConversationIsPagedAndAnsweredAndATaskIsDone)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    char tmpl[] = "/tmp/demodisctalk.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path disc = tmpl;
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // Without DE01's music, so the voice stands alone in the mix.
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\nNoMusic=1\n"
                                     << kDemoDiscPlayerIni;
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscTalkChild.Run");
    const std::vector<s16> left = ReadWavLeft(disc / "talk.wav");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("page at ");
    const std::string where = first != std::string::npos ? out.substr(first, 6000) : out.substr(0, 6000);
    // The pages in turn: the first with the voice playing, the second after the press.
    const size_t p1 = LineOf(out, "'Hello there.' sounds 1 playing 1");
    const size_t p2 = LineOf(out, "'Three launches?'");
    const size_t p3 = LineOf(out, "'Well done!'");
    ASSERT_NE(p1, std::string::npos) << where;
    ASSERT_NE(p2, std::string::npos) << where;
    ASSERT_NE(p3, std::string::npos) << where;
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);
    int at1 = 0, at2 = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind("page at ", p1), "page at %d", &at1), 1);
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind("page at ", p2), "page at %d", &at2), 1);
    EXPECT_LT(at1, kNextAt);
    EXPECT_GE(at2, kNextAt);
    EXPECT_LT(at2, kYesAt);

    // On screen: the backdrop and the text of each page, the two pages differing.
    unsigned w1 = 0, b1 = 0, w2 = 0, b2 = 0;
    ASSERT_TRUE(FrameOf(out, "Hello there.", w1, b1)) << where;
    ASSERT_TRUE(FrameOf(out, "Three launches?", w2, b2)) << where;
    EXPECT_GT(b1, 1000u);
    EXPECT_GT(b2, 1000u);
    EXPECT_GT(w1, 50u);
    EXPECT_GT(w2, 50u);
    EXPECT_NE(w1, w2);

    // The event log: the talk's events, then the task's success and completion.
    size_t at = 0;
    for (const char* e : {"[TalkBox_OnStart]", "[TalkBox_OnSignal1]", "[TalkBox_OnYes]", "[TalkBox_OnStop]",
                          "[TaskBox_SetSuccess]", "[TaskBox_OnComplete]"})
    {
        const size_t next = out.find(e, at);
        EXPECT_NE(next, std::string::npos) << e << "\n" << where;
        if (next != std::string::npos)
        {
            at = next;
        }
    }
    EXPECT_EQ(out.find("[TalkBox_OnNo]"), std::string::npos);

    // The voice in the mix: 330 Hz in the 50 ms windows from the first
    // page's retrace (the WAV starts with the program, one retrace a
    // sixtieth of a second).
    unsigned retrace = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + p1, "'Hello there.' sounds 1 playing 1 retrace %u", &retrace), 1) << where;
    constexpr size_t kWin = 1600;
    const size_t from = size_t(retrace) * 32000 / 60;
    ASSERT_GT(left.size(), from + 8 * kWin);
    int voiced = 0;
    for (size_t at = from; at + kWin <= from + 8 * kWin; at += kWin)
    {
        double e = 0;
        int crossings = 0;
        for (size_t i = at; i < at + kWin; i++)
        {
            e += double(left[i]) * left[i];
            crossings += i > at && (left[i - 1] < 0) != (left[i] < 0);
        }
        const double hz = crossings / 2.0 / (double(kWin) / 32000.0);
        std::printf("window at %zu: rms %.0f, %.0f Hz\n", at, std::sqrt(e / kWin), hz);
        voiced += std::sqrt(e / kWin) > 500.0 && std::fabs(hz - 330.0) < 25.0;
    }
    EXPECT_GE(voiced, 3) << "the voice's tone after the first page";
}
