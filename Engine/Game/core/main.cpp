// Program entry: the globals and the cheat table, the command line, the
// start-up of every service, then the outer loop, which does not return in
// normal operation. Should it return, the services are taken down and the
// console halts.

#include "HostMain.h"
#include "iSystem.h"
#include "zCheats.h"
#include "zMain.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace
{
void PrintUsage(FILE* to, const char* program)
{
    std::fprintf(to,
                 "usage: %s [-ini=FILE] [-launcher=USER] [-backend=headless|window]\n"
                 "  -ini=FILE        configuration file to read instead of MIBS.INI\n"
                 "  -launcher=USER   started from the launcher by USER\n"
                 "  -backend=NAME    headless, or window to play in a window (over platform.ini's backend)\n"
                 "Host settings (disc folder, host folder, clock, back end, frame limit)\n"
                 "come from platform.ini, found through PLATFORM_INI or beside the program.\n",
                 program);
}

bool KnownOption(const char* arg)
{
    return strncasecmp(arg, "-ini=", 5) == 0 || strncasecmp(arg, "-launcher=", 10) == 0 ||
           strncasecmp(arg, "-backend=", 9) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
    }
    for (int i = 1; i < argc; i++)
    {
        if (!KnownOption(argv[i]))
        {
            std::fprintf(stderr, "%s: unknown argument \"%s\"\n", argv[0], argv[i]);
            PrintUsage(stderr, argv[0]);
            return 2;
        }
    }
    // The host settings, the disc and the back end, before anything plays.
    // A folder without the boot package every run loads is no disc of
    // this game: the run would only assert its way through empty loads.
    const int refused = HostCheckProgramStart("BOOT.VEP");
    if (refused != 0)
    {
        return refused;
    }

    zMainInitGlobals();
    zCheatInit();
    const char* iniFile = zMainParseCommandLine(argc, argv);
    zMainStartup(iniFile);
    zMainLoop();

    zMainShutdown();
    iSystemExit();
}
