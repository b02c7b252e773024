// The demo disc's hub. A new game starts in DE01, and every scene that a
// configuration file of the disc boots is a walk away: the door on the
// main room's -x wall leads to DE05, the hall of doors, which has a framed,
// labelled door to each scene, and each scene has one back to DE01.
//
// The first test reads the level sources and the configuration files and
// checks, over the table of booted scenes, that each has its door from the
// hall and its door out, both framed and signed, and that the front end's
// configuration maps the scene to its players (a scene without a mapping
// loads behind an assertion). The second plays the whole program from the
// front end's configuration with pad input alone: the figure walks from
// DE01's start through the main room's door into the hall, through DK01's
// door, back through DK01's door to DE01, and through the hall again into
// IM01 and back; the scenes loaded are the ones walked to, in that order,
// and nothing asserts.
//
// DEMODISC_HUB_TRACE=N (with the child's variable set) prints the scene
// and the figure's place every N updates; DEMODISC_HUB_INPUT names another
// input script for the child (a draft of a walk) and DEMODISC_HUB_INI
// another command line argument than -ini=FRONTEND.INI.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "VIInternal.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using json = nlohmann::json;

const char* const kChildEnv = "DEMODISC_HUB_CHILD";

// Scenes a configuration file boots that the hub has no door to, and why.
const std::map<std::string, std::string> kNoDoor = {
    {"DE01", "the hub: the hall is a door away"},
    {"MNUS", "the front end's menu scene"},
    {"MNOP", "a front-end menu scene"},
    {"MNEX", "a front-end menu scene"},
    {"MNGA", "a front-end menu scene"},
    {"MNMS", "a front-end menu scene"},
    {"RM01", "the branch build's motion-remote scene: the development build has no brain for its enemy"},
};

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scenes the configuration files of the disc boot (BOOT= lines).
std::set<std::string> BootedScenes()
{
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(demodisc::DataFolder()) / "disc"))
    {
        if (e.path().extension() != ".INI")
        {
            continue;
        }
        std::istringstream in(ReadFile(e.path()));
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("BOOT=", 0) == 0 && line.size() >= 9)
            {
                out.insert(line.substr(5, 4));
            }
        }
    }
    return out;
}

// The scenes a configuration file maps to players.
std::set<std::string> MappedScenes(const char* ini)
{
    std::set<std::string> out;
    std::istringstream in(ReadFile(fs::path(demodisc::DataFolder()) / "disc" / ini));
    std::string line;
    const std::string key = "ScenePlayerMapping=";
    while (std::getline(in, line))
    {
        if (line.rfind(key, 0) == 0 && line.size() >= key.size() + 4)
        {
            out.insert(line.substr(key.size(), 4));
        }
    }
    return out;
}

struct Package
{
    std::map<std::string, json> byName;
    std::vector<json> assets;
};

Package LoadPackage(const std::string& id)
{
    Package p;
    const json j = json::parse(ReadFile(fs::path(demodisc::DataFolder()) / "packages" / (id + ".json")));
    for (const json& a : j.at("assets"))
    {
        p.byName[a.value("name", std::string())] = a;
        p.assets.push_back(a);
    }
    return p;
}

bool Inside(const json& pos, const json& p0, const json& p1)
{
    for (int i = 0; i < 3; i++)
    {
        if (pos[i].get<double>() < p0[i].get<double>() - 0.01 || pos[i].get<double>() > p1[i].get<double>() + 0.01)
        {
            return false;
        }
    }
    return true;
}

// The doors of `pkg` to scene `to` (to any place when `to` is empty):
// trigger volumes whose entering sends TeleportPlayer to a portal with
// that destination, each standing in the
// opening of a framed door (a simple object of a "door" model at the
// trigger's place, without collision, so that nothing stops the figure
// before the trigger; the model's sign texture, from `pkg` or the
// resident `boot`, is a label). Their names, with what is wrong with each
// other one in `faults`.
std::vector<std::string> DoorsTo(const Package& pkg, const Package& boot, const std::string& to, std::string& faults)
{
    std::vector<std::string> doors;
    auto find = [&](const std::string& name) -> const json* {
        if (auto it = pkg.byName.find(name); it != pkg.byName.end())
        {
            return &it->second;
        }
        if (auto it = boot.byName.find(name); it != boot.byName.end())
        {
            return &it->second;
        }
        return nullptr;
    };
    for (const json& t : pkg.assets)
    {
        if (t.value("type", "") != "TRIG" || !t.contains("links"))
        {
            continue;
        }
        for (const json& l : t["links"])
        {
            const json* portal = find(l.value("dstAssetID", ""));
            if (l.value("dstEvent", "") != "TeleportPlayer" || portal == nullptr ||
                portal->value("type", "") != "PORT" || (!to.empty() && portal->value("sceneID", "") != to))
            {
                continue;
            }
            const std::string name = t.value("name", "");
            const json* frame = nullptr;
            for (const json& s : pkg.assets)
            {
                if (s.value("type", "") == "SIMP" && s.contains("ent") && Inside(s["ent"]["pos"], t["p0"], t["p1"]))
                {
                    frame = &s;
                }
            }
            const json* model = frame ? find((*frame)["ent"].value("modelInfoID", "")) : nullptr;
            const json* label = model ? find(model->value("texture", "") + ".rw3") : nullptr;
            if (frame == nullptr)
            {
                faults += name + ": no frame stands in it; ";
            }
            else if (model == nullptr || model->value("shape", "") != "door")
            {
                faults += name + ": its frame is not a door model; ";
            }
            else if (label == nullptr || label->value("pattern", "") != "label" || label->value("text", "").empty())
            {
                faults += name + ": its door has no sign; ";
            }
            else if (frame->value("collType", 2) != 0)
            {
                faults += name + ": its frame collides (it stops the figure before the trigger); ";
            }
            else
            {
                doors.push_back(name);
            }
        }
    }
    return doors;
}

// How wide a door's trigger is along the wall it stands in (the longer of
// its two floor sides). A figure steered by keys (the stick at 0 or full)
// meets the wall where it walks, and a door is taken by walking into the
// wall a little beside it too: 1.6, as the hall's are, reaches 0.2 past
// the frame's posts on either side.
double AlongItsWall(const json& trigger)
{
    const json& p0 = trigger["p0"];
    const json& p1 = trigger["p1"];
    return std::max(p1[0].get<double>() - p0[0].get<double>(), p1[2].get<double>() - p0[2].get<double>());
}

// ---- the walk -------------------------------------------------------------------------

int sTraceEvery = 0;
int sUpdates = 0;
u32 sLastScene = 0;

// Prints each scene the run sets up, and (when tracing) the figure's place.
// The walk looks at no pixels: nothing is drawn.
void StepHook(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr)
    {
        return;
    }
    ++sUpdates;
    DemoPrintSceneChange("hub", sLastScene);
    const zPlayer* p = DemoPlayer();
    if (sTraceEvery > 0 && sUpdates % sTraceEvery == 0 && p != nullptr && p->frame != nullptr)
    {
        const xVec3& at = p->frame->mat.pos;
        std::printf("trace %s retrace %u at %.2f %.2f %.2f\n", DemoSceneText(sLastScene).c_str(),
                    unsigned(vi_internal::RetraceCount()), double(at.x), double(at.y), double(at.z));
    }
}

// The walk, in retraces (data/playthrough.input walks the same way on).
// Start on the title, A on the main menu's new game: DE01 (up at 343).
// Forward and a little screen-right past the lever's generator to the main
// room's door on the -x wall; in the hall (666) a short turn screen-right
// and forward into the seventh door of the -x side, DK01's (978); there
// screen-left for 45 retraces and forward into the door by the +x wall,
// back to DE01 (1205); the same walk to the hall (1528), a shorter turn
// into IM01's door (1943) and IM01's door back (about 2140).
const char* const kWalk = R"(0    pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0
300  pad0 btn=START
302  pad0 btn=
320  pad0 btn=A
322  pad0 btn=
560  pad0 stick=25,100
613  pad0 stick=0,100
652  pad0 stick=0,0
800  pad0 stick=100,0
819  pad0 stick=0,100
979  pad0 stick=0,0
1061 pad0 stick=-100,0
1106 pad0 stick=0,100
1195 pad0 stick=0,0
1422 pad0 stick=25,100
1475 pad0 stick=0,100
1514 pad0 stick=0,0
1662 pad0 stick=100,0
1675 pad0 stick=0,100
1944 pad0 stick=0,0
2026 pad0 stick=-100,0
2071 pad0 stick=0,100
2131 pad0 stick=0,0
2300 quit
)";
} // namespace

TEST(DemoDiscHub, EveryBootedSceneHasADoorFromTheHubAndADoorBack)
{
    const Package hall = LoadPackage("DE05");
    const Package boot = LoadPackage("BOOT");
    const std::set<std::string> mapped = MappedScenes("FRONTEND.INI");
    int scenes = 0;
    for (const std::string& scene : BootedScenes())
    {
        if (kNoDoor.count(scene) != 0)
        {
            continue;
        }
        SCOPED_TRACE(scene);
        scenes++;
        std::string faults;
        const std::vector<std::string> in = DoorsTo(hall, boot, scene, faults);
        EXPECT_FALSE(in.empty()) << "no door from the hall; " << faults;
        for (const std::string& door : in)
        {
            EXPECT_GE(AlongItsWall(hall.byName.at(door)), 1.6 - 0.01) << door << " is narrow: keys miss it";
        }
        const Package pkg = LoadPackage(scene);
        faults.clear();
        const std::vector<std::string> back = DoorsTo(pkg, boot, "DE01", faults);
        EXPECT_FALSE(back.empty()) << "no door back to DE01; " << faults;
        for (const std::string& door : back)
        {
            EXPECT_GE(AlongItsWall(pkg.byName.at(door)), 1.6 - 0.01) << door << " is narrow: keys miss it";
        }
        EXPECT_EQ(1u, mapped.count(scene)) << "FRONTEND.INI maps no players to it";
    }
    EXPECT_GE(scenes, 40);
    // The hall is reached from the main room, and left back to it, through
    // framed doors too; the front end maps it.
    std::string faults;
    EXPECT_FALSE(DoorsTo(LoadPackage("DE01"), boot, "DE05", faults).empty()) << faults;
    EXPECT_FALSE(DoorsTo(hall, boot, "DE01", faults).empty()) << faults;
    EXPECT_EQ(1u, mapped.count("DE05"));
}

// Every door of the disc, whether to another scene or to another place of
// its own, is one a player sees: framed, signed and open.
TEST(DemoDiscHub, EveryDoorOfEveryPackageIsFramedSignedAndOpen)
{
    const Package boot = LoadPackage("BOOT");
    int doors = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(demodisc::DataFolder()) / "packages"))
    {
        if (e.path().extension() != ".json")
        {
            continue;
        }
        const std::string id = e.path().stem().string();
        std::string faults;
        doors += int(DoorsTo(LoadPackage(id), boot, "", faults).size());
        EXPECT_EQ(faults, "") << id;
    }
    // DE01's fourteen, the hall's and a door back from each scene it
    // leads to (99 as the disc stands).
    EXPECT_GE(doors, 90);
}

TEST(DemoDiscHubChild, Run)
{
    CHILD_RUN_FOLDER(disc, kChildEnv);
    if (const char* every = std::getenv("DEMODISC_HUB_TRACE"))
    {
        sTraceEvery = std::atoi(every);
    }
    if (const char* trial = std::getenv("DEMODISC_HUB_INPUT"))
    {
        fs::copy_file(trial, fs::path(disc) / "input.txt", fs::copy_options::overwrite_existing);
    }
    zmain_internal::SetStepHook(StepHook);
    const char* ini = std::getenv("DEMODISC_HUB_INI");
    ProgramDiscPlay(disc, 6000, ini != nullptr ? ini : "-ini=FRONTEND.INI");
}

TEST(DemoDiscHub, AWalkFromTheHubThroughTwoScenesAndBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demodischub", kWalk, error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscHubChild.Run");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    std::vector<std::string> visits;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("hub scene ", 0) == 0)
        {
            visits.push_back(line.substr(10, 4));
        }
    }
    const std::vector<std::string> expected = {"MNUS", "DE01", "DE05", "DK01", "DE01", "DE05", "IM01", "DE01"};
    EXPECT_EQ(expected, visits) << shown;
    EXPECT_EQ(ProgramDiscAsserts(disc), "");
    std::error_code ec;
    fs::remove_all(disc, ec);
}
