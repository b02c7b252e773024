// The whole program fires the development test blast above the figure in
// DE01 every 2 s: a headless run (in a child process) whose test-blast
// settings are those of the development tweaks (every 2 s, the fiery
// demo type, 2 units above the figure, no random offset). After each
// frame's drawing the run counts the bright pixels of the region above
// the figure and the explosion motes alive; within half a second of each
// blast the region holds many more bright pixels than before, and within
// 2 s the motes are gone and the region's flare above what it held before
// is back to a fraction of that.
// (Blasts fired while the picture is black, as the scene starts, are not
// counted, nor one too late in the run to have faded by its end.)

#include "ChildRun.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramRun.h"
#include "xString.h"
#include "zExplosion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_EXPLOSION_CHILD";
constexpr int kArm = 40;       // update at which the test blast is switched on
constexpr int kLast = 480;     // the run ends after this update
constexpr int kPerSecond = 60; // scene updates a second in this run
// Every frame from this update on is counted after it is drawn; the ones
// before are not drawn, but for a few updates of lead.
constexpr int kCountFrom = 20;
constexpr int kDrawLead = 8;

int sUpdates = 0;

// Near-white pixels of the upper middle of the screen.
unsigned BrightPixels()
{
    unsigned n = 0;
    for (u16 y = 20; y < 240; y++)
    {
        for (u16 x = 160; x < 480; x++)
        {
            u32 argb = 0;
            GXPeekARGB(x, y, &argb);
            const u32 r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            n += (r >= 200 && g >= 200 && b >= 160) ? 1 : 0;
        }
    }
    return n;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
    if (std::strcmp(step, "zSceneUpdate") == 0)
    {
        DemoDraw(++sUpdates >= kCountFrom - kDrawLead);
        if (sUpdates == kArm)
        {
            zExplosion::test_settings& t = zExplosion::get_test_settings();
            t.repeat_every = 2.0f;
            t.emit_height = 2.0f;
            t.emit_random_offset = 0.0f;
            t.type = zExplosion::find_type(xStrHash("Demo Fire")) + 1;
        }
        return;
    }
    if (std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kCountFrom)
    {
        return;
    }
    std::printf("update %d motes %u bright %u\n", sUpdates, zExplosion::motes_used(), BrightPixels());
    std::fflush(stdout);
    if (sUpdates >= kLast)
    {
        std::_Exit(0);
    }
}

struct Sample
{
    int update;
    unsigned motes, bright;
};
} // namespace

TEST(DemoDiscExplosionChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscexplosion", kDemoDiscPlayerIni, kLast + 200, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscExplosion, TestBlastsShowAboveTheFigureAndFade)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the test blast is a development tweak");
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscExplosionChild.*");
    const std::string shown = out.substr(0, 4000);
    std::vector<Sample> s;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        Sample x{};
        if (std::sscanf(out.c_str() + at, "update %d motes %u bright %u", &x.update, &x.motes, &x.bright) == 3)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), 400u) << shown; // every update from the 20th drawn
    // Blasts: frames where motes appear after none, in a picture.
    std::vector<size_t> blasts;
    for (size_t i = 1; i < s.size(); i++)
    {
        if (s[i].motes > 0 && s[i - 1].motes == 0 && s[i - 1].bright > 0 && s[i].update + 2 * kPerSecond <= kLast)
        {
            blasts.push_back(i);
        }
    }
    ASSERT_GE(blasts.size(), 2u) << shown;
    for (size_t b : blasts)
    {
        const unsigned before = s[b - 1].bright;
        unsigned peak = 0;
        for (size_t i = b; i < s.size() && s[i].update <= s[b].update + kPerSecond / 2; i++)
        {
            peak = std::max(peak, s[i].bright);
        }
        EXPECT_GT(peak, before + 500) << "blast at update " << s[b].update << "\n" << shown;
        const unsigned flare = peak > before ? peak - before : 0;
        bool faded = false;
        for (size_t i = b; i < s.size() && s[i].update <= s[b].update + 2 * kPerSecond; i++)
        {
            // Back to within a third of the flare above what was there before
            // (the scene itself holds bright pixels there).
            faded = faded || (s[i].motes == 0 && s[i].bright < before + flare / 3);
        }
        EXPECT_TRUE(faded) << "blast at update " << s[b].update << "\n" << shown;
    }
}
