// The player's actions are heard in every player scene of the demo disc:
// each configuration file that boots a scene played by the main character
// runs in a child process with its mix written to a WAV and the music off,
// and an input script jumps (A) seven seconds into the scene and, later,
// punches (B). The scene's ambience sounds before, quieter than the
// actions; the loudest
// 100 ms window of the half second after each press stands well above
// the ambience (the median window before the jump), and nothing in the
// mix clips. One test per file, so that CTest runs them side by side.

#include "AX.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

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
namespace fs = std::filesystem;
const char* const kChildEnv = "DEMODISC_ACTION_SOUNDS_CHILD";

// Scene updates (a retrace each) of the run's first scene.
constexpr int kPadAt = 20;
constexpr int kJumpAt = 420;
constexpr int kPunchAt = 520;
constexpr int kQuitAt = 570;
constexpr size_t kWin = 3200; // 100 ms at 32 kHz

int sUpdates = 0;
int sSceneInits = 0;

void Mark(const char* what)
{
    std::printf("%s at mix %llu\n", what, (unsigned long long)ax_internal::FramesMixed());
    std::fflush(stdout);
}

void StepHook(const char* step)
{
    DemoDrawNothingAtFirst();
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (sUpdates == 1)
    {
        Mark("scene");
        DemoInputScript s;
        s.At(kJumpAt, "pad0 btn=A").At(kJumpAt, "pad0 btn=", 4);
        s.At(kPunchAt, "pad0 btn=B").At(kPunchAt, "pad0 btn=", 2);
        s.At(kQuitAt, "quit");
        s.Set("action sounds");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == kJumpAt)
    {
        Mark("jump");
    }
    if (sUpdates == kPunchAt)
    {
        Mark("punch");
    }
}

// The configuration files of the data folder's disc whose BOOT scene the
// main character plays.
std::vector<std::string> PlayerScenes()
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(demodisc::DataFolder()) / "disc", ec))
    {
        if (!e.is_regular_file() || e.path().extension() != ".INI" || e.path().filename() == "RM01.INI")
        {
            continue;
        }
        // Those that show the front-end menu first boot no player scene;
        // RM01 is the motion-remote scene of the branch build.
        std::ifstream in(e.path());
        std::string line, boot;
        std::vector<std::string> mapped;
        while (std::getline(in, line))
        {
            if (line.rfind("BOOT=", 0) == 0)
            {
                boot = line.substr(5);
            }
            if (line.rfind("ShowMenuOnBoot=1", 0) == 0)
            {
                mapped.clear();
                break;
            }
            if (line.rfind("ScenePlayerMapping=", 0) == 0)
            {
                mapped.push_back(line.substr(19));
            }
        }
        if (!boot.empty() && std::find(mapped.begin(), mapped.end(), boot + " PLYR") != mapped.end())
        {
            out.push_back(e.path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

double WindowRms(const std::vector<s16>& s, size_t at)
{
    double e = 0;
    for (size_t i = at; i < at + kWin && i < s.size(); i++)
    {
        e += double(s[i]) * s[i];
    }
    return std::sqrt(e / double(kWin));
}

// The loudest window starting in [from, to).
double Loudest(const std::vector<s16>& s, size_t from, size_t to)
{
    double most = 0;
    for (size_t at = from; at < to && at + kWin <= s.size(); at += kWin / 4)
    {
        most = std::max(most, WindowRms(s, at));
    }
    return most;
}

long long MixOf(const std::string& out, const char* what)
{
    const std::string key = std::string(what) + " at mix ";
    const size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::atoll(out.c_str() + at + key.size());
}
} // namespace

TEST(DemoDiscActionSoundsChild, Run)
{
    const char* value = std::getenv(kChildEnv);
    if (!value)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscActionSounds";
    }
    const std::string v = value;
    const size_t space = v.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string ini = v.substr(0, space), disc = v.substr(space + 1);
    // The music would cover what the run listens for.
    ProgramDiscPlayIni(disc, ini.c_str(), 3000, StepHook, nullptr, "game.wav", "NoMusic=1\n");
    FAIL() << "the outer loop returned";
}

class DemoDiscActionSounds : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscActionSounds, AJumpAndAPunchAreHeardAboveTheAmbience)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string buf = "/tmp/demoactionsounds.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const fs::path disc = buf;
    const std::string out = RunTestChild(kChildEnv, GetParam() + " " + disc.string(), "DemoDiscActionSoundsChild.Run");
    const std::string shown = out.size() > 3000 ? out.substr(out.size() - 3000) : out;
    const long long scene = MixOf(out, "scene"), jump = MixOf(out, "jump"), punch = MixOf(out, "punch");
    ASSERT_GE(scene, 0) << shown;
    ASSERT_GT(jump, scene + 64000) << shown;
    ASSERT_GT(punch, jump) << shown;
    const std::vector<s16> left = ReadDemoWav(disc / "game.wav").left;
    ASSERT_GT(left.size(), size_t(punch) + 16000) << shown;

    // The ambience: the median window of the two seconds before the jump
    // (a landing or an idle sound there is not the median). A scene may
    // hold its sounds back while it opens (CV01's talk box, PJ01's
    // cutscene).
    std::vector<double> before;
    for (size_t at = size_t(jump) - 64000; at + kWin <= size_t(jump); at += kWin)
    {
        before.push_back(WindowRms(left, at));
    }
    ASSERT_GE(before.size(), 10u);
    std::nth_element(before.begin(), before.begin() + before.size() / 2, before.end());
    const double ambience = before[before.size() / 2];
    EXPECT_GT(ambience, 30.0) << "the scene's ambience, from mix " << scene << " to the jump at mix " << jump;
    for (const auto& [what, at] : {std::pair{"jump", jump}, std::pair{"punch", punch}})
    {
        const double loudest = Loudest(left, size_t(at), size_t(at) + 16000);
        EXPECT_GT(loudest, 2.0 * ambience + 300.0) << "the " << what << " over the ambience of " << ambience;
    }
    size_t clipped = 0;
    for (s16 v : left)
    {
        clipped += v >= 32767 || v <= -32768;
    }
    EXPECT_EQ(clipped, 0u) << "samples at full scale";
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
    else
    {
        std::printf("disc kept in %s\n", disc.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerScenes, DemoDiscActionSounds, ::testing::ValuesIn(PlayerScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param.substr(0, info.param.find('.'));
                             return n;
                         });
