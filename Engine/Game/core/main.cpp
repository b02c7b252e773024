// Program entry.
//
// Start-up runs the steps that exist so far, in their order, and then shuts
// the system down again; the outer loop joins here when it is built.

#include "iSystem.h"
#include "xDebug.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
char s_iniFile[256] = "MIBS.INI";

void PrintUsage(const char* program)
{
    std::printf("usage: %s [-ini=FILE] [-launcher=USER]\n"
                "  -ini=FILE        configuration file to read instead of MIBS.INI\n"
                "  -launcher=USER   started from the launcher by USER\n"
                "Host settings (disc folder, host folder, clock, back end, frame limit)\n"
                "come from platform.ini, found through PLATFORM_INI or beside the program.\n",
                program);
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            PrintUsage(argv[0]);
            return 0;
        }
    }

    zMainInitGlobals();

    std::printf("\n Program arguments %d ", argc);
    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        std::printf("\n Program argument %d: %s", i, arg);
        if (strncasecmp(arg, "-launcher=", 10) == 0)
        {
            globals.fromLauncher = 1;
            std::snprintf(globals.fromLauncherUser, sizeof(globals.fromLauncherUser), "%s", arg + 10);
            std::printf("\n Launcher detected; user=%s\n", globals.fromLauncherUser);
        }
        else if (strncasecmp(arg, "-ini=", 5) == 0)
        {
            std::snprintf(s_iniFile, sizeof(s_iniFile), "%s", arg + 5);
        }
    }
    std::printf("\n");

    iSystemInit(4);
    zMainOutputMgrSetup();
    zMainReadINI(s_iniFile);
    iSystemInitGraphics();
    xDebugAssertStartup();
    DBStartup(DBML_DBG, nullptr, nullptr, nullptr);

    xDebugAssertShutdown();
    DBShutdown();
    iSystemExit();
}
