// The whole program in CV01, booted by its own configuration file
// (-ini=CV01.INI, subtitles on), in a child process on a fresh disc. The
// scene's cutscene manager plays its cutscene from the scene's begin, with
// the subtitles "CV01 CUTSCENE SUBT": a line from 0.4 to 1.2 s, a gap, a
// line from 1.8 to 2.6 s. Captures during the first line, in the gap and
// during the second line show subtitle-coloured text in the bottom band
// while a line is due and none between the lines, and none above the band.

#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xCutscene.h"
#include "xScreenDump.h"
#include "xSubTitles.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

void CutsceneHook(const char* step)
{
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
    // The last dump is written as its frame ends.
    if ((sShots == 3 && sUpdates > sLastShot + 2) || sUpdates > 600)
    {
        std::printf("%s\n", sShots == 3 ? "captured" : "gave up");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    std::fflush(stdout);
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
} // namespace

TEST(DemoDiscConversationChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (!folder)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscConversation";
    }
    ProgramDiscPlayIni(folder, "CV01.INI", 1400, CutsceneHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscConversation, TheCutsceneShowsItsSubtitlesWhileALineIsDue)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string buf = "/tmp/demodiscconvo.XXXXXX";
    const std::filesystem::path disc = mkdtemp(buf.data());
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
