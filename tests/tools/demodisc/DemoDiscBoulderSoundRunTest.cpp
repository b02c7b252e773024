// The whole program hears a boulder land: HW01 (booted by its own
// configuration file, -ini=HW01.INI) in a child process on a fresh disc,
// writing the mix to a WAV. A second into the scene the step hook sends
// the boulder generator the event the scene's boulder bead's 20-second
// timer sends it, and it throws the boulder straight up; it is
// in the air well over the 15 updates after which a landing sounds, and
// its impact plays the boulder's sound group (a 250 ms noise burst of the
// level's sound-info table) at a volume by its speed into the floor. The
// run is without the music and the scene's ambience: in the WAV it is
// silent until the throw and the burst follows it.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "DemoDiscWav.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "VIInternal.h"
#include "xEntBoulder.h"
#include "xEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_BOULDER_SOUND_CHILD";

// Scene updates (one retrace each): the throw, and the run's length.
constexpr int kThrowAt = 30;
constexpr unsigned kFrames = 600;
constexpr double kWindowSeconds = 0.05;

int sUpdates = 0;
int sSceneInits = 0;
bool sThrown = false;

void Hook(const char* step)
{
    // Only the sound is looked at: no frame is drawn.
    DemoDraw(false);
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (sUpdates == kThrowAt)
    {
        zEntEvent(zSceneFindObject(xStrHash("HW01 BOULDER GEN")), eEventGenerateBoulder);
    }
    // The first update with the boulder moving up: the throw.
    const xEntBoulder* b = reinterpret_cast<const xEntBoulder*>(zSceneFindObject(xStrHash("HW01 BOULDER")));
    if (!sThrown && b != nullptr && b->vel.y > 1.0f)
    {
        sThrown = true;
        std::printf("thrown at retrace %u\n", unsigned(vi_internal::RetraceCount()));
        std::fflush(stdout);
    }
}
} // namespace

TEST(DemoDiscBoulderSoundChild, Run)
{
    const char* disc = std::getenv(kChildEnv);
    if (disc == nullptr)
    {
        GTEST_SKIP();
    }
    ProgramDiscPlayIni(disc, "HW01.INI", kFrames, Hook, nullptr, "boulder.wav", kProgramDiscQuiet);
}

TEST(DemoDiscBoulderSound, TheBouldersLandingIsHeardAfterItsThrow)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, " (the step hook throws the boulder)");
    char tmpl[] = "/tmp/demoboulder.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::filesystem::path disc = tmpl;
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscBoulderSoundChild.*");
    const std::vector<s16> left = ReadWavLeft(disc / "boulder.wav");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);

    unsigned thrownAt = 0;
    const size_t at = out.find("thrown at retrace ");
    ASSERT_NE(std::string::npos, at) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    thrownAt = unsigned(std::strtoul(out.c_str() + at + 18, nullptr, 10));
    ASSERT_GT(left.size(), size_t(32000 * 5));

    // 50 ms windows: their loudness and zero crossings (noise crosses far
    // more often than any of the game's tones).
    const size_t win = size_t(32000 * kWindowSeconds);
    const size_t throwWindow = size_t(thrownAt / 60.0 / kWindowSeconds);
    int loud = 0;
    size_t first = 0;
    for (size_t w = 0; (w + 1) * win <= left.size(); w++)
    {
        double e = 0;
        int crossings = 0;
        for (size_t i = w * win; i < (w + 1) * win; i++)
        {
            e += double(left[i]) * left[i];
            crossings += i > w * win && (left[i - 1] < 0) != (left[i] < 0);
        }
        const double rms = std::sqrt(e / double(win));
        if (w + 1 < throwWindow)
        {
            EXPECT_LT(rms, 1.0) << "window " << w << " before the throw";
        }
        else if (rms > 300.0 && crossings > 300)
        {
            first = loud == 0 ? w : first;
            loud++;
        }
    }
    // The burst lasts 250 ms: about five windows, starting once the boulder
    // is back down (it flies about two thirds of a second).
    EXPECT_GE(loud, 3);
    EXPECT_GT(first, throwWindow + 5);
    EXPECT_LT(first, throwWindow + 40);
}
