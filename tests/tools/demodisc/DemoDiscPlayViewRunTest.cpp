// What a player sees while playing: over a table of scenes and moves (the
// stick held as a keyboard holds it, at 0 or full deflection), the figure
// does what the stick asks and the view shows it: no cut to a place the
// figure is not, no view from high above, no wall the player cannot see,
// a camera that never goes into the figure, the camera a scene is
// described as seen from, and a door the figure walks at taken.
//
// Each row boots its scene from its configuration file (or another scene
// in its place) and hands the pad over as the title's start press does
// (or starts a new game from the title, as a player does),
// then plays its pad lines (or plays an input script of the data folder
// from the program's start, as the demo run does); the child's step hook
// prints the figure's place, the camera's and where the figure shows on
// the screen at every update it watches, and the scene a door leads to,
// and the parent checks them against the row's checks.
//
// DEMODISC_PLAYVIEW_TRACE=1 (in the parent's environment) prints each row's
// whole trace; DEMODISC_PLAYVIEW_SCRIPT (pad lines, as a row's) plays in
// place of the row's own (a draft of a walk).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "VIInternal.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const kChildEnv = "DEMODISC_PLAYVIEW_CHILD";

// What a row checks over the updates it watches.
enum Check : unsigned
{
    kCheckWalks = 1,     // the figure gets at least `walked` from where it was at the first watched update
    kCheckStays = 2,     // the figure stays within 0.3 of it
    kCheckSmooth = 4,    // the camera moves at most 0.5 an update (no cut)
    kCheckNotAbove = 8,  // the camera is no higher above the figure than it is away from it sideways, plus 1
    kCheckNear = 16,     // the camera stays within 8 of the figure
    kCheckOnScreen = 32, // the figure's chest shows inside the frame
    kCheckAtCamera = 64, // the camera stands within 2 of the row's `camera`
    kCheckFacing = 128,  // at the first watched update the camera looks along the row's `facing`, and
                         // the figure's walk goes that way
    kCheckClear = 256,   // the camera never comes within 1 of the figure's body (its axis, feet to head)
    kCheckEnters = 512,  // the figure goes through a door into the scene `enters`
};
constexpr unsigned kCheckFollows = kCheckWalks | kCheckSmooth | kCheckNotAbove | kCheckNear | kCheckOnScreen;

struct Walk
{
    const char* mode;
    const char* ini;
    // Pad lines "UPDATE LINE", one a line, timed in updates of the scene the
    // run boots into (the pad is handed over at update 10); or the name of
    // an input script of the data folder, ending in ".input", timed in
    // retraces from the program's start, whose updates are counted over
    // every scene.
    const char* script;
    int watchFrom;
    int watchTo;
    unsigned checks;
    double walked = 2.0;
    double camera[3] = {};
    double facing[2] = {};
    // The scene the run boots in place of the configuration file's.
    const char* boot = nullptr;
    const char* enters = nullptr;
    // The run starts on the title, as a player does: Start, then A on the
    // main menu's new game; the row's pad lines are timed in updates of the
    // scene the new game starts in.
    bool fromTitle = false;
};

// The title's presses that start a new game.
const char* const kNewGame = "0 pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0\n"
                             "300 pad0 btn=START\n302 pad0 btn=\n320 pad0 btn=A\n322 pad0 btn=\n";

const Walk kWalks[] = {
    // DE01's start, each stick direction in turn, as the arrow keys hold it.
    {"de01left", "MIBS.INI", "15 pad0 stick=-100,0\n", 15, 110, kCheckFollows},
    // The same from the title, by a new game: after the start's fly-by
    // the figure walks screen-left and the view follows it.
    {"de01newleft",
     "FRONTEND.INI",
     "15 pad0 stick=-100,0\n",
     15,
     200,
     kCheckFollows,
     2.0,
     {},
     {},
     nullptr,
     nullptr,
     true},
    // Forward from the start of a new game: the figure walks ahead, clear
    // of the generator, and the view follows it.
    {"de01newup", "FRONTEND.INI", "15 pad0 stick=0,100\n", 15, 110, kCheckFollows, 2.0, {}, {}, nullptr, nullptr, true},
    // Screen-right from the start of a new game: the figure walks round the
    // camera, clear of everything near the start.
    {"de01newright",
     "FRONTEND.INI",
     "15 pad0 stick=100,0\n",
     15,
     110,
     kCheckFollows,
     2.0,
     {},
     {},
     nullptr,
     nullptr,
     true},
    // Back towards the camera from the start of a new game: the camera backs
    // off to the room's wall and rises over the figure as it comes closer,
    // the figure walks through the door there into the launch room, and the
    // view starts again behind it there: it never cuts to where the figure
    // is not and never goes into it.
    {"de01newdown",
     "FRONTEND.INI",
     "15 pad0 stick=0,-100\n",
     15,
     160,
     kCheckWalks | kCheckSmooth | kCheckNear | kCheckOnScreen | kCheckClear,
     5.0,
     {},
     {},
     nullptr,
     nullptr,
     true},
    // The hall of doors, booted on its own, by keys: forward from the start
    // walks the length of the hall into the far wall's door in front (MG62),
    // and forward, a turn screen-right and forward again takes the figure to
    // the -x wall and along it into the door in its far corner (LZ01).
    {"hallup", "MIBS.INI", "15 pad0 stick=0,100\n", 15, 400, kCheckEnters, 2.0, {}, {}, "DE05", "MG62"},
    {"hallleft",
     "MIBS.INI",
     "15 pad0 stick=0,100\n140 pad0 stick=100,0\n158 pad0 stick=0,100\n",
     15,
     400,
     kCheckEnters,
     2.0,
     {},
     {},
     "DE05",
     "LZ01"},
    // HW01's door back to DE01, by keys: screen-left, up-left and up, into
    // the wall 0.6 beside the door's middle.
    {"hw01door",
     "HW01.INI",
     "15 pad0 stick=-100,0\n54 pad0 stick=-100,100\n58 pad0 stick=0,100\n",
     15,
     400,
     kCheckEnters,
     2.0,
     {},
     {},
     nullptr,
     "DE01"},
    // CK01's pour: the stick pulled back pours and leaves the figure at the
    // stove; once the cooking game is over, it walks again.
    {"ck01pour", "CK01.INI", "20 pad0 stick=0,-100\n", 20, 110, kCheckStays},
    {"ck01after", "CK01.INI", "1160 pad0 stick=0,100\n", 1160, 1220, kCheckWalks, 1.0},
    // SW01 plays from its camera overhead.
    {"sw01",
     "SW01.INI",
     "30 pad0 stick=0,100\n",
     90,
     150,
     kCheckWalks | kCheckOnScreen | kCheckAtCamera,
     2.0,
     {0, 34, 0}},
    // The demo's run (data/demo.input, as the determinism check plays it):
    // whatever camera shows the level, the follow camera or the debug
    // camera the script flies, it never goes into the figure.
    {"tour", "MIBS.INI", "demo.input", 1, 4000, kCheckClear},
    // FI01 starts facing the fire door, and forward walks toward it.
    {"fi01", "FI01.INI", "15 pad0 stick=0,100\n", 15, 60, kCheckFollows | kCheckFacing, 2.0, {}, {0, -1}},
};

const Walk* FindWalk(const std::string& mode)
{
    for (const Walk& w : kWalks)
    {
        if (mode == w.mode)
        {
            return &w;
        }
    }
    return nullptr;
}

bool FromFile(const Walk& w)
{
    const std::string s = w.script;
    return s.size() > 6 && s.compare(s.size() - 6, 6, ".input") == 0;
}

// ---- the child ------------------------------------------------------------------------

const Walk* sWalk = nullptr;
int sSceneInits = 0;
int sUpdates = 0;

// The scene set-up whose updates the row counts: the booted scene's, or
// after the title's menu scene the one a new game starts in.
int WatchedInit()
{
    return sWalk->fromTitle ? 2 : 1;
}

bool WatchedSceneUpdate(const char* step)
{
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        sSceneInits++;
        return false;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || sSceneInits != WatchedInit())
    {
        return false;
    }
    ++sUpdates;
    return true;
}

void StepHook(const char* step)
{
    DemoDraw(false);
    if (FromFile(*sWalk))
    {
        if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
        {
            return;
        }
        ++sUpdates;
    }
    else if (!WatchedSceneUpdate(step))
    {
        // A door taken: the scene it led to, once.
        static bool entered = false;
        if (!entered && sSceneInits > WatchedInit() && std::strcmp(step, "zSceneUpdate") == 0 &&
            globals.sceneCur != nullptr)
        {
            entered = true;
            std::printf("entered %s\n", DemoSceneText(globals.sceneCur->sceneID).c_str());
            std::fflush(stdout);
        }
        return;
    }
    zPlayer* player = DemoPlayer();
    if (!FromFile(*sWalk))
    {
        if (sUpdates == 1)
        {
            DemoInputScript script("pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0");
            const char* draft = std::getenv("DEMODISC_PLAYVIEW_SCRIPT");
            std::istringstream rows(draft != nullptr ? draft : sWalk->script);
            int at = 0;
            std::string line;
            while (rows >> at && std::getline(rows, line))
            {
                script.At(at, line.c_str() + line.find_first_not_of(' '));
            }
            script.Set("play view run");
        }
        if (sUpdates == 10)
        {
            DemoGivePlayerItsPad(player);
        }
    }
    const xMat4x3* cam = zCamGetMatrix();
    if (sUpdates < sWalk->watchFrom || sUpdates > sWalk->watchTo || player == nullptr || player->frame == nullptr ||
        cam == nullptr)
    {
        return;
    }
    const xVec3& p = player->frame->mat.pos;
    const xVec3 chest{p.x, p.y + 1.0f, p.z};
    std::printf("view %d scene %s player %.3f %.3f %.3f camera %.3f %.3f %.3f at %.3f %.3f %.3f screen %.3f %.3f\n",
                sUpdates, DemoSceneText(globals.sceneCur->sceneID).c_str(), double(p.x), double(p.y), double(p.z),
                double(cam->pos.x), double(cam->pos.y), double(cam->pos.z), double(cam->at.x), double(cam->at.y),
                double(cam->at.z), DemoScreenCoord(chest, true), DemoScreenCoord(chest, false));
    std::fflush(stdout);
}

// ---- the parent -----------------------------------------------------------------------

struct View
{
    int update = 0;
    std::string scene;
    double p[3] = {}, c[3] = {}, at[3] = {}, sx = 0, sy = 0;
};

std::vector<View> ReadViews(const std::string& out)
{
    std::vector<View> views;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        View v;
        char scene[8] = {};
        if (std::sscanf(line.c_str(),
                        "view %d scene %4s player %lf %lf %lf camera %lf %lf %lf at %lf %lf %lf screen %lf %lf",
                        &v.update, scene, &v.p[0], &v.p[1], &v.p[2], &v.c[0], &v.c[1], &v.c[2], &v.at[0], &v.at[1],
                        &v.at[2], &v.sx, &v.sy) == 13)
        {
            v.scene = scene;
            views.push_back(v);
        }
    }
    return views;
}

double Distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// How far the camera `c` is from the figure standing at `p`: from the
// segment of its body, feet to head (1.8 above).
double FromBody(const double* c, const double* p)
{
    const double y = std::clamp(c[1], p[1], p[1] + 1.8);
    const double q[3] = {p[0], y, p[2]};
    return Distance(c, q);
}

// The first fault of view `i` among the row's checks, empty when none.
std::string Fault(const Walk& w, const std::vector<View>& views, size_t i)
{
    const View& v = views[i];
    const double side = std::hypot(v.c[0] - v.p[0], v.c[2] - v.p[2]);
    // A cut that goes with the figure (a door that moves it within the
    // scene) is no fault: the view starts again where the figure is.
    if ((w.checks & kCheckSmooth) && i > 0 && views[i - 1].scene == v.scene && Distance(v.c, views[i - 1].c) > 0.5 &&
        Distance(v.p, views[i - 1].p) < 1.0)
    {
        return "the view cuts";
    }
    if ((w.checks & kCheckNotAbove) && v.c[1] - v.p[1] > std::max(side, 1.0) + 1.0)
    {
        return "the view is from above";
    }
    if ((w.checks & kCheckNear) && Distance(v.c, v.p) > 8.0)
    {
        return "the camera is far from the figure";
    }
    if ((w.checks & kCheckOnScreen) && (v.sx < 0.05 || v.sx > 0.95 || v.sy < 0.05 || v.sy > 0.95))
    {
        return "the figure is off the screen";
    }
    if ((w.checks & kCheckAtCamera) && Distance(v.c, w.camera) > 2.0)
    {
        return "the camera is not the scene's camera";
    }
    if ((w.checks & kCheckClear) && FromBody(v.c, v.p) < 1.0)
    {
        return "the camera is in the figure";
    }
    return "";
}

class DemoDiscPlayView : public ::testing::TestWithParam<Walk>
{
};

std::string WalkName(const ::testing::TestParamInfo<Walk>& info)
{
    return info.param.mode;
}
} // namespace

TEST(DemoDiscPlayViewChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::string name = fs::path(folder).filename().string();
    const size_t dash = name.find('-'), dot = name.find('.');
    sWalk =
        FindWalk(dash != std::string::npos && dot != std::string::npos ? name.substr(dash + 1, dot - dash - 1) : "");
    ASSERT_NE(sWalk, nullptr) << name;
    if (sWalk->fromTitle)
    {
        ASSERT_TRUE(ProgramDiscWriteIni(folder, sWalk->ini));
        std::ofstream(fs::path(folder) / "input.txt") << kNewGame;
        HostSettings s;
        s.discRoot = folder;
        s.hostRoot = folder;
        s.arenaMB = 48;
        s.runFrames = unsigned(sWalk->watchTo + 800);
        s.inputScript = (fs::path(folder) / "input.txt").string();
        StartProgramHost(s);
        ProgramDiscRunIni(sWalk->ini, StepHook);
        return;
    }
    if (!FromFile(*sWalk))
    {
        if (sWalk->boot == nullptr)
        {
            ProgramDiscPlayIni(folder, sWalk->ini, unsigned(sWalk->watchTo + 400), StepHook);
            return;
        }
        // The configuration file as it stands, booting the row's scene.
        ASSERT_TRUE(ProgramDiscWriteIni(folder, sWalk->ini));
        const fs::path ini = fs::path(folder) / sWalk->ini;
        std::stringstream text;
        text << std::ifstream(ini).rdbuf();
        std::string body = text.str();
        const size_t at = body.find("BOOT=");
        ASSERT_NE(at, std::string::npos) << ini;
        body.replace(at, 9, std::string("BOOT=") + sWalk->boot);
        std::ofstream(ini) << body;
        HostSettings s;
        s.discRoot = folder;
        s.hostRoot = folder;
        s.arenaMB = 48;
        s.runFrames = unsigned(sWalk->watchTo + 400);
        StartProgramHost(s);
        ProgramDiscRunIni(sWalk->ini, StepHook);
        return;
    }
    // The disc as the demo run lays it out: its configuration files, the
    // host folder's tweak file and the script.
    std::error_code ec;
    fs::copy(fs::path(demodisc::DataFolder()) / "disc", folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::copy_file(fs::path(demodisc::DataFolder()) / "host" / "autotweaks.ini", fs::path(folder) / "autotweaks.ini",
                  fs::copy_options::overwrite_existing, ec);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(folder, error)) << error;
    // The script ends the run itself.
    RunProgramIn(folder, unsigned(sWalk->watchTo + 400), StepHook,
                 (fs::path(demodisc::DataFolder()) / sWalk->script).string());
}

TEST_P(DemoDiscPlayView, TheFigureDoesWhatTheStickAsksAndTheViewShowsIt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const Walk& w = GetParam();
    fs::path disc;
    const std::string out = DemoRunModeChild(kChildEnv, "demodiscplayview", w.mode, "DemoDiscPlayViewChild.Run", disc);
    const std::vector<View> views = ReadViews(out);
    std::string trace;
    for (const View& v : views)
    {
        char row[200];
        std::snprintf(row, sizeof row, "%d %s p %.2f %.2f %.2f c %.2f %.2f %.2f s %.2f %.2f\n", v.update,
                      v.scene.c_str(), v.p[0], v.p[1], v.p[2], v.c[0], v.c[1], v.c[2], v.sx, v.sy);
        trace += row;
    }
    if (std::getenv("DEMODISC_PLAYVIEW_TRACE"))
    {
        std::printf("%s", trace.c_str());
    }
    const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_GT(views.size(), size_t(10)) << tail;
    if (w.checks & kCheckEnters)
    {
        const size_t at = out.find("entered ");
        const std::string entered = at == std::string::npos ? "" : out.substr(at + 8, 4);
        EXPECT_EQ(entered, w.enters) << "the figure did not go through the door to " << w.enters << "\n"
                                     << trace.substr(trace.size() > 3000 ? trace.size() - 3000 : 0);
    }
    else if (!FromFile(w))
    {
        ASSERT_EQ(views.size(), size_t(w.watchTo - w.watchFrom + 1)) << "the run left the scene\n" << tail;
    }
    double walked = 0.0;
    int faults = 0, firstAt = -1;
    std::string first;
    for (size_t i = 0; i < views.size(); i++)
    {
        const View& v = views[i];
        walked = std::max(walked, std::hypot(v.p[0] - views[0].p[0], v.p[2] - views[0].p[2]));
        const std::string fault = Fault(w, views, i);
        if (!fault.empty())
        {
            faults++;
            if (first.empty())
            {
                first = fault + " at update " + std::to_string(v.update);
                firstAt = v.update;
            }
        }
    }
    // Around the first fault, or the end of the trace.
    const size_t at = firstAt < 0 ? trace.size() : trace.find("\n" + std::to_string(firstAt) + " ");
    const size_t from = at == std::string::npos || at < 2000 ? 0 : at - 2000;
    const std::string shown = trace.substr(from, 4000);
    EXPECT_EQ(faults, 0) << first << " (" << faults << " updates)\n" << shown;
    if (w.checks & kCheckWalks)
    {
        EXPECT_GT(walked, w.walked) << "the figure walked in place\n" << shown;
    }
    if (w.checks & kCheckStays)
    {
        EXPECT_LT(walked, 0.3) << "the figure moved\n" << shown;
    }
    if (w.checks & kCheckFacing)
    {
        const View& a = views.front();
        const View& b = views.back();
        const double look = std::hypot(a.at[0], a.at[2]);
        EXPECT_GT((a.at[0] * w.facing[0] + a.at[2] * w.facing[1]) / std::max(look, 1e-6), 0.7)
            << "the view does not look along the scene\n"
            << shown;
        const double dx = b.p[0] - a.p[0], dz = b.p[2] - a.p[2];
        EXPECT_GT((dx * w.facing[0] + dz * w.facing[1]) / std::max(std::hypot(dx, dz), 1e-6), 0.7)
            << "the figure did not walk into the scene\n"
            << shown;
    }
    EXPECT_EQ(ProgramDiscAsserts(disc), "");
    std::error_code ec;
    fs::remove_all(disc, ec);
}

INSTANTIATE_TEST_SUITE_P(Walks, DemoDiscPlayView, ::testing::ValuesIn(kWalks), WalkName);
