// The whole program in CV01, booted by its own configuration file
// (-ini=CV01.INI, subtitles on), in a child process on a fresh disc. The
// scene's cutscene manager plays its cutscene from the scene's begin, with
// the subtitles "CV01 CUTSCENE SUBT": a line from 0.4 to 1.2 s, a gap, a
// line from 1.8 to 2.6 s. Captures during the first line, in the gap and
// during the second line show subtitle-coloured text in the bottom band
// while a line is due and none between the lines, and none above the band.
//
// A second run, with the mixed sound written to a WAV file: after the
// cutscene the run puts the figure into the trigger that plays "CV01 TALK"
// (its voice's jaw data has the player speak throughout). While the voice
// plays, the room's 3-D hum (150 Hz) is quieter by the damp's ratio (the
// 3-D fader's output with the damp over the one without), and it is back
// to its level after the conversation; the voice sits on the player and
// the player's jaw opens. It runs without the music and the ambience.
//
// A third run, with the sound written too (and without them): after the cutscene the pad
// pulls the switch lever the figure starts at (X); the scene's 'ONEL' gives
// the lever remark (type 10) a 660 Hz voice, heard from the pull on and
// not before.
//
// A fourth run: after the cutscene the run sends CV01's movie dispatcher
// the title movie, whose table row names "CV01 MOVIE SUBT" (one line from
// 0 to 0.25 s of the 0.53 s movie). The frames shown while it plays carry
// subtitle-coloured text in the bottom band while the line is due and none
// after it, and none above the band.

#include "AX.h"
#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "PlatformTest_gx.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwEngine.h"
#include "TestFiles.h"
#include "VIVideo.h"
#include "iFMV.h"
#include "xCutscene.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScreenDump.h"
#include "xSndMgr.h"
#include "xSndMixer.h"
#include "xString.h"
#include "xSubTitles.h"
#include "zConversation.h"
#include "zFMV.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_CONVERSATION_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sLastShot = 0;
// Cutscene times to capture at: in the first line, in the gap, in the
// second line. The picture dumped is the last one shown, a frame or two
// before the time seen here, so each lies well inside its span.
const f32 kShotAt[] = {0.8f, 1.5f, 2.3f};
// Drawing starts this much cutscene time before each capture.
constexpr f32 kDrawLead = 0.15f;

// Only the frames the cutscene run captures are drawn, each from a few
// updates before; the other runs listen or read the shown movie frames
// and draw nothing until then. Each hook starts with DemoDrawNothingAtFirst.

void CutsceneHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("CV01"))
    {
        return;
    }
    const xCutscene* csn = xCutscene_CurrentCutscene();
    if (sShots < 3 && globals.cmgr && csn && csn->Info && csn->started && csn->Time >= kShotAt[sShots])
    {
        std::printf("capture %d at cutscene time %.3f band %.3f\n", sShots, double(csn->Time),
                    double(xSubTitlesGetSize()));
        sShots++;
        sLastShot = sUpdates;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    DemoDraw(gScreenDump == XSCREENDUMP_NATIVE ||
             (sShots < 3 && csn && csn->started && csn->Time >= kShotAt[sShots] - kDrawLead));
    // The last dump is written as its frame ends.
    if ((sShots == 3 && sUpdates > sLastShot + 4) || sUpdates > 1200)
    {
        std::printf("%s\n", sShots == 3 ? "captured" : "gave up");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    std::fflush(stdout);
}

// The talk run: after the cutscene, the figure into the talk trigger.
bool sPlayed = false;
int sDoneAt = -1;
bool sTalking = false;
bool sFull = false;
bool sEnded = false;
bool sOnPlayer = true;
int sQuietAt = -1;
f32 sMaxJaw = 0.0f;

unsigned long long Mix()
{
    return (unsigned long long)ax_internal::FramesMixed();
}

void TalkHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("CV01"))
    {
        return;
    }
    if (sUpdates > 1800)
    {
        std::printf("gave up\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    sPlayed = sPlayed || globals.cmgr != nullptr;
    if (sDoneAt < 0)
    {
        if (sPlayed && globals.cmgr == nullptr)
        {
            sDoneAt = sUpdates;
        }
        return;
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    const int k = sUpdates - sDoneAt;
    // Short of the trigger on the line through it and the hum ahead, then
    // into the trigger: the hum stays straight ahead.
    if (k >= 60 && k < 300)
    {
        player->LoadCheckPointB(xVec3{3.0f, 0.3f, -3.0f}, 0.0f);
    }
    if (k == 280)
    {
        const bool hooked = player->model && player->model->Anim &&
                            player->model->Anim->BeforeAnimMatrices == zNiloPlayer::BeforeAnimMatrices;
        std::printf("jaw hook %s\n", hooked ? "set" : "missing");
        std::printf("before at mix %llu output %.4f\n", Mix(), double(xSndMixerGetOutputVolume(xSndCat_GAME_3D)));
    }
    if (k >= 300 && sQuietAt < 0)
    {
        // Into the trigger, and held there.
        player->LoadCheckPointB(xVec3{3.0f, 0.3f, 0.0f}, 0.0f);
    }
    const zConversationStatus st = zConversationGetStatus();
    if (zConversationIsConversing())
    {
        if (!sTalking)
        {
            sTalking = true;
            std::printf("talk at mix %llu\n", Mix());
        }
        if (st.state == eConversationPlaying && !sFull)
        {
            sFull = true;
            std::printf("full at mix %llu output %.4f\n", Mix(), double(xSndMixerGetOutputVolume(xSndCat_GAME_3D)));
        }
        if (st.state == eConversationFadeOut && !sEnded)
        {
            sEnded = true;
            std::printf("ended at mix %llu\n", Mix());
        }
        if (st.state == eConversationPlaying)
        {
            xSndHandle h = st.sound;
            const xSndVoiceInfo* v = xSndMgrGetVoice(h);
            if (v != nullptr && v->pPosition != xEntGetPos(player))
            {
                sOnPlayer = false;
            }
        }
        sMaxJaw = std::max(sMaxJaw, zConversationGetJaw(exJawSpeaker_Nilo));
    }
    else if (sTalking && sQuietAt < 0)
    {
        sQuietAt = sUpdates;
        std::printf("quiet at mix %llu voice on player %d jaw %.3f\n", Mix(), sOnPlayer ? 1 : 0, double(sMaxJaw));
    }
    if (sQuietAt > 0 && sUpdates == sQuietAt + 40)
    {
        std::printf("after at mix %llu output %.4f\n", Mix(), double(xSndMixerGetOutputVolume(xSndCat_GAME_3D)));
    }
    if (sQuietAt > 0 && sUpdates == sQuietAt + 120)
    {
        std::printf("talked\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    std::fflush(stdout);
}

// The lever run: the pad pulls the lever once the cutscene is over.
bool sRemark = false;
int sRemarkAt = -1;

void LeverHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("CV01"))
    {
        return;
    }
    if (sUpdates > 1800)
    {
        std::printf("gave up\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    sPlayed = sPlayed || globals.cmgr != nullptr;
    if (sDoneAt < 0)
    {
        if (sPlayed && globals.cmgr == nullptr)
        {
            sDoneAt = sUpdates;
            // Pad 0 plugs in with the script's first line; the figure
            // gets it a few updates on.
            DemoInputScript s;
            s.At(60, "pad0 btn=X").At(64, "pad0 btn=");
            s.Set("lever pull");
        }
        return;
    }
    const int k = sUpdates - sDoneAt;
    if (k == 20)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (k == 40)
    {
        std::printf("before at mix %llu\n", Mix());
    }
    if (k == 60)
    {
        std::printf("press at mix %llu\n", Mix());
    }
    if (!sRemark && zConversationIsConversing())
    {
        sRemark = true;
        sRemarkAt = sUpdates;
        std::printf("remark at mix %llu update %d\n", Mix(), k);
    }
    if ((sRemark && sUpdates == sRemarkAt + 40) || k == 400)
    {
        std::printf("pulled\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    std::fflush(stdout);
}

// The WAV's channels, left and right.
void ReadWav(const std::filesystem::path& path, std::vector<s16>& left, std::vector<s16>& right)
{
    std::vector<u8> b = ReadFileBytes(path);
    for (size_t i = 44; b.size() >= 44 && i + 4 <= b.size(); i += 4)
    {
        left.push_back(s16(b[i] | b[i + 1] << 8));
        right.push_back(s16(b[i + 2] | b[i + 3] << 8));
    }
}

constexpr size_t kWin = 3200; // 100 ms at 32 kHz

// The amplitude of the `hz` component of the samples from `at` on, over
// `n` windows.
double Tone(const std::vector<s16>& s, size_t at, size_t n, double hz)
{
    const size_t len = n * kWin;
    if (at + len > s.size())
    {
        return -1.0;
    }
    const double w = 2.0 * 3.14159265358979 * hz / 32000.0;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t k = at; k < at + len; k++)
    {
        const double s0 = double(s[k]) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / double(len);
}

// The number after "<what> at mix " and, when asked, after " output ".
long long MixOf(const std::string& out, const std::string& what, double* output = nullptr)
{
    const std::string mark = what + " at mix ";
    const size_t at = out.find(mark);
    if (at == std::string::npos)
    {
        return -1;
    }
    if (output != nullptr)
    {
        const size_t o = out.find(" output ", at);
        *output = o == std::string::npos ? -1.0 : std::atof(out.c_str() + o + 8);
    }
    return std::atoll(out.c_str() + at + mark.size());
}

// Pixels of the subtitle colour (184, 196, 200), below and above the top
// of the subtitle band.
void Count(const DemoCapture& c, double band, int& inside, int& above)
{
    inside = above = 0;
    const u32 top = u32(c.height * (1.0 - band));
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if (std::abs(r - 184) < 14 && std::abs(g - 196) < 14 && std::abs(b - 200) < 14)
            {
                (y >= top ? inside : above)++;
            }
        }
    }
}

// The movie run: the shown frame at every retrace while the movie plays,
// its movie time and subtitle-coloured pixels in and above the band the
// movie player gives the subtitles (0.18 of the screen), and elsewhere off
// the movie's picture.
bool SubtitleColour(const PlatformTest_RGB& c)
{
    return std::abs(int(c.r) - 184) < 14 && std::abs(int(c.g) - 196) < 14 && std::abs(int(c.b) - 200) < 14;
}

void SampleMovieFrame(u32)
{
    const void* xfb = VIGetCurrentFrameBuffer();
    if (!xfb || !hBinkCurrMovie)
    {
        return;
    }
    const _GXRenderModeObj* mode = RwGameCubeCurrentRenderMode;
    const u32 w = mode ? mode->fbWidth : 640, h = mode ? mode->xfbHeight : 480;
    const u32 top = u32(h * (1.0 - 0.18));
    // The movie's own picture (centred, its edges filtered) is left out.
    const u32 picture = hBinkCurrMovie->Height < h ? hBinkCurrMovie->Height : h;
    const u32 pictureTop = (h - picture) / 2;
    int inside = 0, above = 0;
    for (u32 y = 0; y < h; y += (y < top ? 4 : 1))
    {
        if (y >= pictureTop && y < pictureTop + picture)
        {
            continue;
        }
        for (u32 x = 0; x < w; x++)
        {
            if (SubtitleColour(PlatformTest_GXReadXfbRGB(xfb, w, x, y)))
            {
                (y >= top ? inside : above)++;
            }
        }
    }
    std::printf("movie frame %u time %.3f: %d subtitle pixels in the band, %d above\n",
                unsigned(hBinkCurrMovie->FrameNum), double(hBinkCurrMovie->FrameNum) / 30.0, inside, above);
}

void MovieHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("CV01"))
    {
        return;
    }
    if (sUpdates > 1800)
    {
        std::printf("gave up\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    sPlayed = sPlayed || globals.cmgr != nullptr;
    if (sDoneAt < 0)
    {
        if (sPlayed && globals.cmgr == nullptr)
        {
            sDoneAt = sUpdates;
        }
        return;
    }
    // The movie's frames are read as they are shown: drawn from a few
    // updates before it starts.
    if (sUpdates == sDoneAt + 17)
    {
        DemoDraw(true);
    }
    if (sUpdates == sDoneAt + 20)
    {
        xBase* dpat = zSceneFindObject(xStrHash("CV01 MOVIE DPAT"));
        std::printf("dispatcher %s\n", dpat ? "found" : "missing");
        const f32 movie[4] = {f32(eFMVFile_Title), 0.0f, 0.0f, 0.0f};
        const VIRetraceCallback before = VISetPostRetraceCallback(SampleMovieFrame);
        if (dpat)
        {
            zEntEvent(dpat, eEventPlayMovie, movie);
        }
        VISetPostRetraceCallback(before);
        std::printf("movie done\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscConversationChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string scenario;
    std::ifstream(std::filesystem::path(folder) / "run.txt") >> scenario;
    if (scenario == "talk")
    {
        ProgramDiscPlayIni(folder, "CV01.INI", 2000, TalkHook, nullptr, "talk.wav", kProgramDiscQuiet);
    }
    else if (scenario == "movie")
    {
        ProgramDiscPlayIni(folder, "CV01.INI", 2000, MovieHook);
    }
    else if (scenario == "lever")
    {
        ProgramDiscPlayIni(folder, "CV01.INI", 2000, LeverHook, nullptr, "lever.wav", kProgramDiscQuiet);
    }
    else
    {
        ProgramDiscPlayIni(folder, "CV01.INI", 1400, CutsceneHook);
    }
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscConversation, TheConversationLowersTheHumByTheDampAndLetsItBackAfter)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscconvo");
    std::ofstream(disc / "run.txt") << "talk\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscConversationChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("talked"), std::string::npos) << shown;
    EXPECT_NE(out.find("jaw hook set"), std::string::npos) << shown;
    double base = 0.0, full = 0.0, back = 0.0;
    const long long before = MixOf(out, "before", &base);
    const long long fullAt = MixOf(out, "full", &full);
    const long long ended = MixOf(out, "ended");
    const long long quiet = MixOf(out, "quiet");
    const long long after = MixOf(out, "after", &back);
    ASSERT_GT(before, 0) << shown;
    ASSERT_GT(fullAt, before) << shown;
    ASSERT_GT(ended, fullAt + 8 * (long long)kWin) << shown;
    ASSERT_GT(quiet, ended) << shown;
    ASSERT_GT(after, quiet) << shown;
    ASSERT_GT(base, 0.0) << shown;
    // The voice sat on the player and the player's jaw opened.
    int onPlayer = 0;
    double jaw = 0.0;
    const size_t q = out.find("voice on player ");
    ASSERT_NE(q, std::string::npos) << shown;
    ASSERT_EQ(std::sscanf(out.c_str() + q, "voice on player %d jaw %lf", &onPlayer, &jaw), 2) << shown;
    EXPECT_EQ(onPlayer, 1);
    EXPECT_GT(jaw, 0.9);

    std::vector<s16> left, right;
    ReadWav(disc / "talk.wav", left, right);
    // Both channels, from when the view has settled after each move.
    auto hum = [&](long long at) { return Tone(left, size_t(at), 4, 150.0) + Tone(right, size_t(at), 4, 150.0); };
    const double humBefore = hum(before);
    const double humDuring = hum(fullAt + 3 * (long long)kWin);
    const double humAfter = hum(after);
    std::printf("hum %.1f before, %.1f while talking (expected ratio %.3f), %.1f after\n", humBefore, humDuring,
                full / base, humAfter);
    ASSERT_GT(humBefore, 50.0);
    EXPECT_NEAR(humDuring / humBefore, full / base, 0.03);
    EXPECT_LT(full / base, 0.95) << "the damp lowers the 3-D sounds";
    EXPECT_NEAR(humAfter / humBefore, 1.0, 0.03);
    EXPECT_NEAR(back, base, 1e-4);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("kept in %s\n", disc.c_str());
    }
}

TEST(DemoDiscConversation, TheCutsceneShowsItsSubtitlesWhileALineIsDue)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscconvo");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscConversationChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("captured"), std::string::npos) << shown;
    double band = 0.0;
    const size_t at = out.find("band ");
    ASSERT_NE(at, std::string::npos) << shown;
    band = std::atof(out.c_str() + at + 5);
    ASSERT_GT(band, 0.05) << shown;

    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    int inside[3], above[3];
    for (int i = 0; i < 3; i++)
    {
        Count(shot[i], band, inside[i], above[i]);
        std::printf("capture %d: %d subtitle pixels in the band, %d above\n", i, inside[i], above[i]);
        EXPECT_EQ(above[i], 0) << i;
    }
    EXPECT_GT(inside[0], 100);
    EXPECT_EQ(inside[1], 0);
    EXPECT_GT(inside[2], 100);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}

TEST(DemoDiscConversation, TheLeverPullIsFollowedByTheRemark)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscconvo");
    std::ofstream(disc / "run.txt") << "lever\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscConversationChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("pulled"), std::string::npos) << shown;
    const long long before = MixOf(out, "before");
    const long long press = MixOf(out, "press");
    const long long remark = MixOf(out, "remark");
    ASSERT_GT(before, 0) << shown;
    ASSERT_GE(remark, press) << shown;
    // The remark follows the press within half a second.
    EXPECT_LT(remark - press, 16000) << shown;
    std::vector<s16> left, right;
    ReadWav(disc / "lever.wav", left, right);
    auto voice = [&](long long at) { return Tone(left, size_t(at), 3, 660.0) + Tone(right, size_t(at), 3, 660.0); };
    const double quiet = voice(before), heard = voice(remark);
    std::printf("660 Hz: %.1f before the pull, %.1f after\n", quiet, heard);
    EXPECT_LT(quiet, 20.0);
    EXPECT_GT(heard, 200.0);
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("kept in %s\n", disc.c_str());
    }
}

TEST(DemoDiscConversation, TheTitleMovieShowsItsSubtitlesWhileItsLineIsDue)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscconvo");
    std::ofstream(disc / "run.txt") << "movie\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscConversationChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("dispatcher found"), std::string::npos) << shown;
    ASSERT_NE(out.find("movie done"), std::string::npos) << shown;
    // The line is due from 0 to 0.25 s; the shown frame lags the movie's
    // frame number by a frame or so, so the spans checked keep clear of the
    // line's end.
    int due = 0, after = 0;
    for (size_t at = out.find("movie frame "); at != std::string::npos; at = out.find("movie frame ", at + 1))
    {
        unsigned frame = 0;
        double time = 0.0;
        int inside = 0, above = 0;
        ASSERT_EQ(4, std::sscanf(out.c_str() + at, "movie frame %u time %lf: %d subtitle pixels in the band, %d above",
                                 &frame, &time, &inside, &above))
            << shown;
        EXPECT_EQ(above, 0) << "frame " << frame;
        if (time >= 0.05 && time <= 0.18)
        {
            due++;
            EXPECT_GT(inside, 100) << "frame " << frame;
        }
        else if (time >= 0.35)
        {
            after++;
            EXPECT_EQ(inside, 0) << "frame " << frame;
        }
    }
    EXPECT_GE(due, 2) << shown;
    EXPECT_GE(after, 2) << shown;
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("kept in %s\n", disc.c_str());
    }
}
