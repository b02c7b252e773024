// DE01's music, its lift hum and its cutscene track in whole-program runs
// with audio.wav, the figure placed by the run itself:
// - music: the scene's default song (a 220 Hz tune streamed from the
//   package) plays from the start; walking into the new-song trigger fades
//   it over to the second tune (294 Hz), the temporary-song trigger brings
//   the jingle (523 Hz) and then the second tune back;
// - hum: with the music off, the figure stands beside the lift's path;
//   the lift's sound-effect object follows the lift, and the hum's
//   left-right balance changes sign as the lift passes;
// - cutscene: with the cutscene manager switched on after two seconds, the
//   cutscene's stereo track is heard while it plays, 440 Hz on the left and
//   587 Hz on the right, and the music is paused meanwhile.
// Each run's WAV is measured in 100 ms windows by the strength of each
// tone (a Goertzel filter).

#include "AX.h"
#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "xCutscene.h"
#include "xEvent.h"
#include "zCutsceneMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_MUSIC_CHILD";
constexpr int kPadAt = 10;
constexpr int kNewSongAt = 120;
constexpr int kTempSongAt = 300;
constexpr int kLiftAt = 30;
constexpr int kCutsceneAt = 120;
int sUpdates = 0;
int sSceneInits = 0;
std::string sScenario;

void Place(zPlayer* player, f32 x, f32 y, f32 z, const char* what)
{
    player->LoadCheckPointB(xVec3{x, y, z}, 0.0f);
    std::printf("%s at mix %llu\n", what, (unsigned long long)ax_internal::FramesMixed());
    std::fflush(stdout);
}

void StepHook(const char* step)
{
    // The runs listen to the mixed sound only: nothing is drawn.
    DemoDraw(false);
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoSceneHoldLevelLogic();
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sScenario == "music")
    {
        if (sUpdates == kNewSongAt - 20)
        {
            Place(player, 80.0f, 0.3f, -40.0f, "middle");
        }
        if (sUpdates == kNewSongAt)
        {
            Place(player, 74.0f, 0.3f, -40.0f, "new song");
        }
        if (sUpdates == kTempSongAt - 20)
        {
            Place(player, 80.0f, 0.3f, -40.0f, "middle");
        }
        if (sUpdates == kTempSongAt)
        {
            Place(player, 86.0f, 0.3f, -40.0f, "temporary song");
        }
        if (sUpdates == kTempSongAt + 20)
        {
            Place(player, 80.0f, 0.3f, -40.0f, "middle");
        }
    }
    else if (sScenario == "hum" && sUpdates >= kLiftAt)
    {
        // Beside the lift's path, half-way along it, over the gap the lift
        // crosses: held there at every update.
        if (sUpdates == kLiftAt)
        {
            Place(player, 40.0f, 0.5f, 2.5f, "beside the lift");
        }
        else
        {
            player->LoadCheckPointB(xVec3{40.0f, 0.5f, 2.5f}, 0.0f);
        }
    }
    else if (sScenario == "cutscene")
    {
        zCutsceneMgr* mgr = reinterpret_cast<zCutsceneMgr*>(zSceneFindObject(xStrHash("DE01 CSNM")));
        if (sUpdates == kCutsceneAt && mgr)
        {
            mgr->baseFlags |= k_XBASE_ENABLED;
            std::printf("cutscene requested at mix %llu\n", (unsigned long long)ax_internal::FramesMixed());
            zEntEvent(mgr, eEventPreload, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        const xCutscene* csn = xCutscene_CurrentCutscene();
        static bool started = false;
        static bool ended = false;
        if (!started && globals.cmgr && csn->Info && csn->started)
        {
            started = true;
            std::printf("cutscene plays at mix %llu\n", (unsigned long long)ax_internal::FramesMixed());
        }
        if (started && !ended && !globals.cmgr)
        {
            ended = true;
            std::printf("cutscene over at mix %llu\n", (unsigned long long)ax_internal::FramesMixed());
        }
        std::fflush(stdout);
    }
}

struct Wav
{
    std::vector<s16> left, right;
};

Wav ReadWav(const fs::path& path)
{
    std::vector<u8> b = ReadFileBytes(path);
    Wav w;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF")
    {
        return w;
    }
    for (size_t i = 44; i + 4 <= b.size(); i += 4)
    {
        w.left.push_back(s16(b[i] | b[i + 1] << 8));
        w.right.push_back(s16(b[i + 2] | b[i + 3] << 8));
    }
    return w;
}

constexpr size_t kWin = 3200; // 100 ms at 32 kHz

// The amplitude of the `hz` component of window `i`.
double Tone(const std::vector<s16>& s, size_t i, double hz)
{
    const size_t at = i * kWin;
    if (at + kWin > s.size())
    {
        return 0.0;
    }
    const double w = 2.0 * 3.14159265358979 * hz / 32000.0;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t k = at; k < at + kWin; k++)
    {
        const double s0 = double(s[k]) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / double(kWin);
}

// The mixed sample a line "<what> at mix N" of the child's output names
// (the WAV holds every sample mixed).
long long MixOf(const std::string& out, const std::string& what)
{
    const std::string mark = what + " at mix ";
    const size_t at = out.find(mark);
    return at == std::string::npos ? -1 : std::atoll(out.c_str() + at + mark.size());
}

// The window holding mixed sample m.
size_t WindowAt(long long m)
{
    return size_t(m / (long long)kWin);
}

Wav RunLevel(const char* scenario, const char* extraIni, int frames, std::string& out)
{
    char tmpl[] = "/tmp/demomusic.XXXXXX";
    if (!mkdtemp(tmpl))
    {
        return {};
    }
    const fs::path disc = tmpl;
    std::string error;
    if (!demodisc::WriteDemoDisc(disc.string(), error))
    {
        out = error;
        return {};
    }
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\n"
                                     << kDemoDiscPlayerIni << extraIni;
    std::ofstream(disc / "run.txt") << scenario << "\n" << frames << "\n";
    out = RunTestChild(kEnv, disc.string(), "DemoDiscMusicChild.Run");
    Wav w = ReadWav(disc / "music.wav");
    std::error_code ec;
    fs::remove_all(disc, ec);
    return w;
}

std::string Tail(const std::string& out)
{
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}
} // namespace

TEST(DemoDiscMusicChild, Run)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    std::ifstream f(fs::path(disc) / "run.txt");
    int frames = 0;
    f >> sScenario >> frames;
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = frames;
    s.audioWav = "music.wav";
    StartProgramHost(s);
    RunProgramEntry(StepHook);
}

TEST(DemoDiscMusic, TheDefaultSongCrossFadesToTheNewSongAndTheJingleHandsBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it acts through the development step hook";
#endif
    std::string out;
    const Wav w = RunLevel("music", "", 900, out);
    const long long newAt = MixOf(out, "new song");
    const long long tempAt = MixOf(out, "temporary song");
    ASSERT_GT(newAt, 0) << Tail(out);
    ASSERT_GT(tempAt, newAt) << Tail(out);
    const size_t windows = w.left.size() / kWin;
    ASSERT_GT(windows, WindowAt(tempAt) + 30) << Tail(out);
    auto dominant = [&](size_t i) {
        const double a = Tone(w.left, i, 220.0), b = Tone(w.left, i, 294.0), j = Tone(w.left, i, 523.0);
        return a > b && a > j ? 220 : b > j ? 294 : 523;
    };
    // Music from the start: the first tune once its stream has landed.
    int first = 0;
    for (size_t i = 0; i < WindowAt(newAt); i++)
    {
        first += dominant(i) == 220 && Tone(w.left, i, 220.0) > 200.0;
    }
    EXPECT_GE(first, int(WindowAt(newAt)) - 25) << "the default song from the start";
    // Over the event's one-second fade the first tune falls as the second
    // rises, and the second holds after it.
    const size_t n0 = WindowAt(newAt);
    EXPECT_GT(Tone(w.left, n0 - 2, 220.0), 4.0 * Tone(w.left, n0 - 2, 294.0));
    const double midA = Tone(w.left, n0 + 5, 220.0), midB = Tone(w.left, n0 + 5, 294.0);
    EXPECT_GT(midA, 100.0) << "still fading out";
    EXPECT_GT(midB, 100.0) << "already fading in";
    EXPECT_LT(midA, Tone(w.left, n0 - 2, 220.0));
    for (size_t i = n0 + 14; i < WindowAt(tempAt); i++)
    {
        EXPECT_EQ(294, dominant(i)) << "window " << i;
    }
    // The jingle for its play time, then the second tune back.
    const size_t t0 = WindowAt(tempAt);
    int jingle = 0;
    for (size_t i = t0; i < t0 + 25; i++)
    {
        jingle += dominant(i) == 523;
    }
    EXPECT_GE(jingle, 12) << "the jingle";
    EXPECT_EQ(523, dominant(t0 + 10));
    for (size_t i = t0 + 32; i < windows - 1; i++)
    {
        EXPECT_EQ(294, dominant(i)) << "window " << i << " after the jingle";
    }
}

TEST(DemoDiscMusic, TheLiftsHumFollowsItAcrossTheListener)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it acts through the development step hook";
#endif
    std::string out;
    const Wav w = RunLevel("hum", kProgramDiscQuiet, 900, out);
    const long long at = MixOf(out, "beside the lift");
    ASSERT_GT(at, 0) << Tail(out);
    const size_t windows = w.left.size() / kWin;
    ASSERT_GT(windows, WindowAt(at) + 50) << Tail(out);
    int leftHeavy = 0, rightHeavy = 0, heard = 0;
    for (size_t i = WindowAt(at) + 3; i < windows; i++)
    {
        const double l = Tone(w.left, i, 150.0), r = Tone(w.right, i, 150.0);
        if (l + r < 100.0)
        {
            continue;
        }
        heard++;
        leftHeavy += l > 1.2 * r;
        rightHeavy += r > 1.2 * l;
    }
    EXPECT_GE(heard, 40) << "the hum is heard beside the lift";
    EXPECT_GE(leftHeavy, 3) << "on the left side at times";
    EXPECT_GE(rightHeavy, 3) << "and on the right at others";
    std::printf("hum heard in %d windows, %d left, %d right\n", heard, leftHeavy, rightHeavy);
    // Before the figure comes near, the lift is out of range: silence.
    for (size_t i = 0; i + 2 < WindowAt(at); i++)
    {
        EXPECT_LT(Tone(w.left, i, 150.0) + Tone(w.right, i, 150.0), 20.0) << "window " << i;
    }
}

TEST(DemoDiscMusic, TheCutscenesTrackIsHeardInItsTwoChannelsWhileTheMusicWaits)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it acts through the development step hook";
#endif
    std::string out;
    const Wav w = RunLevel("cutscene", "", 700, out);
    const long long asked = MixOf(out, "cutscene requested");
    const long long plays = MixOf(out, "cutscene plays");
    const long long over = MixOf(out, "cutscene over");
    ASSERT_GT(asked, 0) << Tail(out);
    ASSERT_GE(plays, asked) << Tail(out);
    ASSERT_GT(over, plays + 32000) << Tail(out);
    const size_t windows = w.left.size() / kWin;
    ASSERT_GT(windows, WindowAt(over) + 10) << Tail(out);
    // The music before.
    const size_t a = WindowAt(asked);
    const double before = Tone(w.left, a - 2, 220.0);
    EXPECT_GT(before, 200.0) << "music before the cutscene";
    int music = 0;
    // While it plays: the track, each half in its channel, and no music.
    int both = 0;
    const size_t p0 = WindowAt(plays) + 2, p1 = WindowAt(over) - 1;
    for (size_t i = p0; i < p1; i++)
    {
        const double l440 = Tone(w.left, i, 440.0), l587 = Tone(w.left, i, 587.0);
        const double r440 = Tone(w.right, i, 440.0), r587 = Tone(w.right, i, 587.0);
        both += l440 > 200.0 && r587 > 200.0 && l440 > 4.0 * l587 && r587 > 4.0 * r440;
        // (A click where the track passes from one chunk to the next
        // spreads over every tone for a window.)
        music += Tone(w.left, i, 220.0) > 0.1 * before;
    }
    EXPECT_GE(both, int(p1 - p0) - 3) << "the track in its two channels";
    EXPECT_LE(music, 2) << "the music is paused";
    // And the music again after.
    int back = 0;
    for (size_t i = WindowAt(over) + 3; i < windows; i++)
    {
        back += Tone(w.left, i, 220.0) > 200.0;
    }
    EXPECT_GE(back, 3) << "the music resumes";
}
