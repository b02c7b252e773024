// Program entry: the globals and the cheat table, the command line, the
// start-up of every service, then the outer loop, which does not return in
// normal operation. Should it return, the services are taken down and the
// console halts.

#include "iSystem.h"
#include "zCheats.h"
#include "zMain.h"

#include <cstdio>
#include <cstring>

namespace
{
void PrintUsage(const char* program)
{
    std::printf("usage: %s [-ini=FILE] [-launcher=USER] [-backend=headless|window]\n"
                "  -ini=FILE        configuration file to read instead of MIBS.INI\n"
                "  -launcher=USER   started from the launcher by USER\n"
                "  -backend=NAME    headless, or window to play in a window (over platform.ini's backend)\n"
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
    zCheatInit();
    const char* iniFile = zMainParseCommandLine(argc, argv);
    zMainStartup(iniFile);
    zMainLoop();

    zMainShutdown();
    iSystemExit();
}
