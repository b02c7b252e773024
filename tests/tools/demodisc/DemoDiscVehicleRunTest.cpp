// The whole program drives the vehicle-style player round VH01: VH01 booted
// by its own configuration file (-ini=VH01.INI, which maps the scene to the
// PLYH player package) in a child process on a fresh disc, seen from the
// scene's camera marker beside the hall. The pad drives the figure along +z
// into the hall's far wall, then back. Its pixels (the generated cyan
// figure) travel across the captures, and the trace shows it stopped by the
// wall and its direction of travel reversed.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayer.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_VEHICLE_CHILD";

// Scene updates (one retrace each).
constexpr int kPadAt = 10;
constexpr int kShot0 = 28;
constexpr int kDriveAt = 30;
constexpr int kShot1 = 52;
constexpr int kBackAt = 150;
constexpr int kShot2 = 200;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

void Report(const char* what, zPlayer* player)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    const zHumanVehiclePlayer* v = static_cast<const zHumanVehiclePlayer*>(player);
    std::printf("%s at %d figure %.3f %.3f %.3f brain %d | velocity %.3f %.3f %.3f | stick %.2f %.2f | control %u\n",
                what, sUpdates, double(pos.x), double(pos.y), double(pos.z), player->brain_id, double(v->velocity.x),
                double(v->velocity.y), double(v->velocity.z), double(player->playerInput.stick1.x),
                double(player->playerInput.stick1.y), player->GetControlOff());
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("VH01"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        // Along +z is the stick's left in this view.
        DemoInputScript s;
        s.At(kDriveAt, "pad0 stick=-100,0").At(kBackAt, "pad0 stick=100,0").At(kShot2, "pad0 stick=0,0");
        s.Set("vehicle run");
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates > kPadAt && sUpdates % 5 == 0)
    {
        Report("trace", player);
    }
    if (sUpdates == kShot0 || sUpdates == kShot1 || sUpdates == kShot2)
    {
        Report("shot", player);
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

// The generated figure's cyan: its pixel count and mean column.
bool Cyan(int r, int g, int b)
{
    return g > r + 50 && b > r + 50;
}
void Measure(const DemoCapture& c, u32& count, double& meanX)
{
    count = 0;
    double sum = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (Cyan(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                count++;
                sum += x;
            }
        }
    }
    meanX = count > 0 ? sum / count : -1.0;
}

// The figure's z at each trace line.
std::vector<double> TraceZ(const std::string& out)
{
    std::vector<double> z;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int at = 0;
        double x = 0, y = 0, zz = 0;
        if (std::sscanf(line.c_str(), "trace at %d figure %lf %lf %lf", &at, &x, &y, &zz) == 4)
        {
            z.push_back(zz);
        }
    }
    return z;
}
} // namespace

TEST(DemoDiscVehicleChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "VH01.INI", 2 * kShot2 + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscVehicle, TheVehicleTravelsAcrossTheCapturesAndReversesAtTheWall)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscvehicle");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscVehicleChild.*");
    const size_t first = out.find("trace at");
    const std::string shown = first != std::string::npos ? out.substr(first, 8000) : out.substr(0, 6000);
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;
    EXPECT_NE(out.find("brain 16"), std::string::npos) << shown;

    DemoCapture shot[3];
    u32 count[3] = {};
    double meanX[3] = {};
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
        Measure(shot[i], count[i], meanX[i]);
        std::printf("capture %zu: %u cyan pixels, mean column %.1f\n", i, count[i], meanX[i]);
        EXPECT_GT(count[i], 100u) << i << shown;
    }
    EXPECT_GT(std::abs(meanX[1] - meanX[0]), 20.0) << shown;
    EXPECT_GT(std::abs(meanX[2] - meanX[1]), 20.0) << shown;

    // Forwards to the wall at z 5, held off it by the bound, then back.
    const std::vector<double> z = TraceZ(out);
    ASSERT_GT(z.size(), 20u) << shown;
    double top = -1e9;
    for (double v : z)
    {
        top = v > top ? v : top;
    }
    EXPECT_GT(top, 4.0) << shown;
    EXPECT_LT(top, 5.0) << shown;
    EXPECT_LT(z.back(), top - 2.0) << shown;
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
