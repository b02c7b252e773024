// What a scene is there to show starts when a player walks there, played
// by pad lines alone from the scene's own configuration file. One row a
// feature: the walk (the stick pushed one way for a while, then let go),
// the event its trigger must deliver (read from the event log), and the
// colour the capture after the walk shows where the capture before it has
// none: NP01's grub pad makes the chef fire a grub (its green body and
// trail), the homer pad a tracking grub (its blue), and NB01's trigger
// round the chef switches the chef's nuke icon on (its blue above the
// chef). The runs assert nothing.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

const char* const kChildEnv = "DEMODISC_FEATURES_CHILD";
constexpr unsigned kRetraces = 300;

bool GrubGreen(int r, int g, int b)
{
    return g > 120 && r < g / 3 && b < g / 3;
}
bool TrackingBlue(int r, int g, int b)
{
    return b > 150 && g > b / 2 && g < b && r < 60;
}
// The icon's unlit blue, bluer than NB01's checker walls (whose red and
// green are alike).
bool NukeBlue(int r, int g, int b)
{
    return b > 200 && r < 25 && g > 60 && g < 120;
}

struct Feature
{
    const char* name;
    const char* ini;
    const char* stick; // pushed from retrace 120
    int until;         // let go at this retrace
    int after;         // the second capture
    const char* event; // sender, event and receiver as the event log has them
    bool (*colour)(int, int, int);
    unsigned least; // pixels of the colour the second capture shows at least
};

void PrintTo(const Feature& f, std::ostream* os)
{
    *os << f.name;
}

const Feature kFeatures[] = {
    {"NP01Grub", "NP01.INI", "stick=0,100", 150, 185, "NP01 GRUB TRIGGER\tLaunchGrub\tNP01 CHEF", GrubGreen, 30},
    {"NP01TrackingGrub", "NP01.INI", "stick=100,0", 150, 185, "NP01 TRACKING TRIGGER\tLaunchTGrub\tNP01 CHEF",
     TrackingBlue, 20},
    {"NB01Nuke", "NB01.INI", "stick=0,100", 220, 260, "NB01 NEAR CHEF\tNPCNukeOn\tNB01 CHEF", NukeBlue, 50},
};

std::string Script(const Feature& f)
{
    std::ostringstream s;
    s << "0 pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0\n"
      << "100 capture name=before\n"
      << "120 pad0 " << f.stick << "\n"
      << f.until << " pad0 stick=0,0\n"
      << f.after << " capture name=after\n";
    return s.str();
}

unsigned Count(const DemoCapture& c, bool (*is)(int, int, int))
{
    unsigned n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)) && !DemoHudCorner(c, x, y) ? 1 : 0;
        }
    }
    return n;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(DemoDiscFeaturesChild, Run)
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    const std::string v = value;
    const size_t space = v.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string ini = v.substr(0, space);
    ProgramDiscPlay(v.substr(space + 1).c_str(), kRetraces, ("-ini=" + ini).c_str());
    FAIL() << "the outer loop returned";
}

class DemoDiscFeatures : public ::testing::TestWithParam<Feature>
{
};

TEST_P(DemoDiscFeatures, StartWhenThePlayerWalksThere)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the event log";
#endif
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const Feature& f = GetParam();
    std::string error;
    const fs::path disc = ProgramDiscWrite("demodiscfeatures", Script(f), error);
    ASSERT_FALSE(disc.empty()) << error;
    std::ofstream(disc / f.ini, std::ios::app) << "\nEventLog=1\n";
    const std::string out =
        RunTestChild(kChildEnv, std::string(f.ini) + " " + disc.string(), "DemoDiscFeaturesChild.Run");
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(out.find("headless: " + std::to_string(kRetraces) + " retraces"), std::string::npos) << shown;

    EXPECT_NE(ReadFile(disc / "Events.log").find(f.event), std::string::npos) << f.event;
    DemoCapture before, after;
    ASSERT_TRUE(before.Load(disc / "before.bmp")) << shown;
    ASSERT_TRUE(after.Load(disc / "after.bmp")) << shown;
    const unsigned was = Count(before, f.colour), is = Count(after, f.colour);
    std::printf("%s: %u pixels of its colour before the walk, %u after\n", f.name, was, is);
    EXPECT_LT(was, 5u);
    EXPECT_GE(is, f.least);
    const std::string asserts = ProgramDiscAsserts(disc);
    const size_t firstRow = asserts.find('\n');
    EXPECT_TRUE(firstRow == std::string::npos || firstRow + 1 >= asserts.size()) << asserts;
    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
    else
    {
        std::printf("disc kept in %s\n", disc.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscFeatures, ::testing::ValuesIn(kFeatures),
                         [](const ::testing::TestParamInfo<Feature>& info) { return std::string(info.param.name); });
