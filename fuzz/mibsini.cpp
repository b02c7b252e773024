// Fuzz target for the configuration file: whatever bytes MIBS.INI holds,
// reading it (every key, the boot list, the scene mapping, the world
// table) stays inside its buffers and fields and ends.

#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string s_disc;

bool FuzzSetup()
{
    char d[] = "/tmp/fuzzmibs.XXXXXX";
    if (!mkdtemp(d))
    {
        abort();
    }
    s_disc = d;
    HostSettings s;
    s.discRoot = s_disc;
    s.hostRoot = s_disc;
    PlatformTest_HostStart(s);
    iMemInit();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = FuzzSetup();
    (void)ready;

    const std::string path = s_disc + "/MIBS.INI";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
    {
        abort();
    }
    std::fclose(f);

    globals = zGlobals{};
    PlatformTest_DVDMount(s_disc);
    iFileInit();
    PlatformTest_OSReportCaptureBegin();
    zMainReadINI("MIBS.INI");
    (void)PlatformTest_OSReportCaptureEnd();

    // Every soak entry is a 4-character id; settings keep their bounds.
    for (char** p = soaklevels; p && *p; p++)
    {
        if ((*p)[4] != '\0')
        {
            abort();
        }
    }
    if (globals.minVSyncCnt == 0 || globals.sceneStart[4] != '\0')
    {
        abort();
    }
    return 0;
}
