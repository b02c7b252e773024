// Program entry.
//
// Start-up runs the steps that exist so far in their order and shuts them
// down again: the platform start, the configuration and the outer loop join
// here as they are built.

#include "xDebug.h"
#include "zMain.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
char s_iniFile[256] = "MIBS.INI";
unsigned char s_fromLauncher = 0;
char s_fromLauncherUser[32] = "";

void PrintUsage(const char* program)
{
    std::printf("usage: %s [-ini=FILE] [-launcher=USER]\n"
                "  -ini=FILE        configuration file to read instead of MIBS.INI\n"
                "  -launcher=USER   started from the launcher by USER\n"
                "Host settings (disc folder, host folder, clock, back end) come from\n"
                "platform.ini, found through PLATFORM_INI or beside the program.\n",
                program);
}

void CopyBounded(char* dst, std::size_t size, const char* src)
{
    std::snprintf(dst, size, "%s", src);
}

const char* ConfigurationName()
{
#if defined(GAME_CONFIG_RELEASE)
    return "release";
#elif defined(GAME_CONFIG_REMOTE)
    return "branch";
#else
    return "development";
#endif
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

    std::printf("\n Program arguments %d ", argc);
    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        std::printf("\n Program argument %d: %s", i, arg);
        if (strncasecmp(arg, "-launcher=", 10) == 0)
        {
            s_fromLauncher = 1;
            CopyBounded(s_fromLauncherUser, sizeof(s_fromLauncherUser), arg + 10);
            std::printf("\n Launcher detected; user=%s\n", s_fromLauncherUser);
        }
        else if (strncasecmp(arg, "-ini=", 5) == 0)
        {
            CopyBounded(s_iniFile, sizeof(s_iniFile), arg + 5);
        }
    }

    std::printf("\nGame program, %s configuration; configuration file %s%s%s\n", ConfigurationName(), s_iniFile,
                s_fromLauncher ? ", launcher user " : "", s_fromLauncher ? s_fromLauncherUser : "");

    zMainOutputMgrSetup();
    xDebugAssertStartup();
    DBStartup(DBML_DBG, nullptr, nullptr, nullptr);

    xDebugAssertShutdown();
    DBShutdown();
    return 0;
}
