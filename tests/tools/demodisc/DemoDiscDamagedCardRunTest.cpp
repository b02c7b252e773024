// The front end's load screen on a damaged card A, in whole-program runs
// of the demo disc's SV01MENU.INI: the card is made formatted and empty,
// then damaged by `cardtool damage` in each of its five ways, or given a
// card.ini that is a FIFO. The run presses the menu's load item and picks
// card A; each prints the messages the screens show. Every run ends at its
// frame limit with status 0 (no signal, no hang), reaches the card list,
// and shows the player a message about the card.

#include "CARDFolder.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "xEvent.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zSaveLoad.h"
#include "zSaveLoadLocal.h"
#include "zScene.h"
#include "zUI.h"
#include "xString.h"
#include "zUICustom.h"
#include "zUIPause.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
const char* const kChildEnv = "DEMODISC_DAMAGEDCARD_CHILD";

int sMenuUpdates = 0;
int sTicks = 0;
int sLastPress = -100;

bool Shows(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeUIText && static_cast<zUI*>(b)->visible;
}

void Press(const char* name, u32 event)
{
    if (xBase* b = zSceneFindObject(xStrHash(name)))
    {
        std::printf("press on '%s' at tick %d\n", name, sTicks);
        zEntEvent(b, event);
        sLastPress = sTicks;
    }
}

// Each message the screens show is printed by name, then goes to the
// screen's message behaviour as it would without the hook.
void Message(u32 textID, s32 kind)
{
    const char* name = "?";
    for (s32 i = 0; zSaveLoadUIName(i) != nullptr; i++)
    {
        if (xStrHash(zSaveLoadUIName(i)) == textID)
        {
            name = zSaveLoadUIName(i);
        }
    }
    std::printf("message '%s' kind %d\n", name, kind);
    std::fflush(stdout);
    if (pUICustomSaveLoadManager != nullptr && pUICustomSaveLoadManager->ui != nullptr)
    {
        const f32 params[4] = {std::bit_cast<f32>(textID), (f32)kind, 0.0f, 0.0f};
        zEntEvent(pUICustomSaveLoadManager->ui, eEventVisible, params);
    }
}

void Hook(const char* step)
{
    if (std::strcmp(step, "zSaveLoad_Tick") == 0)
    {
        if (++sTicks - sLastPress >= 20 && Shows("UI SAVE MC 1 TEXT") && zSaveLoad_getcard() == -1)
        {
            Press("UI SAVE MC 1 TEXT", eEventPadPressX);
        }
        std::fflush(stdout);
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") == 0 && globals.sceneCur != nullptr &&
        globals.sceneCur->sceneID == SCENE_ID_MNU_START && ++sMenuUpdates == 30)
    {
        zSaveLoadHooks hooks;
        hooks.sysMessage = Message;
        zSaveLoadSetHooks(hooks);
        Press("MNUS LOAD", eEventPadPressX);
        std::fflush(stdout);
    }
}

// What a run printed, with its exit status; a run that takes longer than
// `seconds` is killed (and so fails).
std::string RunChild(const std::string& root, int seconds)
{
    const std::string cmd = "timeout -s KILL " + std::to_string(seconds) + " env " + kChildEnv + "='" + root +
                            "' /proc/" + std::to_string(getpid()) +
                            "/exe --gtest_filter='DemoDiscDamagedCardChild.*' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
    {
        return "\nexit -1\n";
    }
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0)
    {
        out.append(buf, n);
    }
    const int status = pclose(p);
    return out + "\nexit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
}

int Cardtool(const std::string& args)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
    {
        return -1;
    }
    exe[n] = 0;
    const std::string cmd = "'" + (fs::path(exe).parent_path() / "cardtool").string() + "' " + args;
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Boot(const char* damage)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: the run is driven from the step hook";
#endif
    std::string buf = "/tmp/demodiscdamagedcard.XXXXXX";
    const fs::path root = mkdtemp(buf.data());
    const fs::path card = root / "cards" / "a";
    fs::create_directories(root / "cards");
    std::string error;
    ASSERT_TRUE(card_folder::MakeCard(card.string(), card_folder::Config{}, &error)) << error;
    if (std::strcmp(damage, "fifo") == 0)
    {
        fs::remove(card / "card.ini");
        ASSERT_EQ(0, mkfifo((card / "card.ini").c_str(), 0644));
    }
    else
    {
        ASSERT_EQ(0, Cardtool("damage '" + card.string() + "' " + damage));
    }

    const std::string out = RunChild(root.string(), 600);
    const std::string tail = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    std::istringstream lines(out);
    bool named = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("message ", 0) == 0 || line.rfind("press ", 0) == 0)
        {
            std::printf("  %s\n", line.c_str());
        }
        named = named || (line.rfind("message 'UI TXT", 0) == 0 && line.find(" kind 1") == std::string::npos);
    }
    EXPECT_NE(out.find("\nexit 0\n"), std::string::npos) << tail;
    EXPECT_NE(out.find("press on 'UI SAVE MC 1 TEXT'"), std::string::npos) << tail;
    EXPECT_TRUE(named) << tail;
    std::error_code ec;
    fs::remove_all(root, ec);
}
} // namespace

TEST(DemoDiscDamagedCardChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (!folder)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscDamagedCard";
    }
    const fs::path root = folder;
    const fs::path disc = root / "disc";
    fs::create_directories(disc);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // The loading screen drawn on the game's own thread, as the other
    // front-end runs have it.
    std::ifstream in(demodisc::DataFolder() + "/disc/SV01MENU.INI");
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    const std::string async = "AsyncLoadingScreen=1";
    if (const size_t at = body.find(async); at != std::string::npos)
    {
        body.replace(at, async.size(), "AsyncLoadingScreen=0");
    }
    std::ofstream(disc / "SV01MENU.INI") << body;
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = root.string();
    s.cardA = (root / "cards" / "a").string();
    s.cardB = (root / "cards" / "b").string();
    s.arenaMB = 48;
    s.runFrames = 1200;
    StartProgramHost(s);
    zmain_internal::SetStepHook(Hook);
    char arg0[] = "game";
    char arg1[] = "-ini=SV01MENU.INI";
    char* argv[] = {arg0, arg1, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(2, argv));
    zMainLoop();
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscDamagedCard, Broken)
{
    Boot("broken");
}

TEST(DemoDiscDamagedCard, Worn)
{
    Boot("worn");
}

TEST(DemoDiscDamagedCard, Directory)
{
    Boot("directory");
}

TEST(DemoDiscDamagedCard, Blocks)
{
    Boot("blocks");
}

TEST(DemoDiscDamagedCard, Ini)
{
    Boot("ini");
}

TEST(DemoDiscDamagedCard, CardIniIsAFifo)
{
    Boot("fifo");
}
