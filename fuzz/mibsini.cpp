// Fuzz target for the configuration file: whatever bytes MIBS.INI holds,
// reading it (every key, the boot list, the scene mapping, the world
// table, the points economy) stays inside its buffers and fields and ends,
// and the economy's answers stay in range.

#include "FuzzTempDir.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "zEconomics.h"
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
    s_disc = FuzzTempDir("fuzzmibs");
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

    // The economy is made once at start-up and then only read again.
    zEconomics* const economy = globals.economics;
    globals = zGlobals{};
    globals.economics = economy;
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
    // Whatever the costs, the cap of experience is never negative and the
    // number of upgrades bought stays 0..12.
    if (globals.economics == nullptr || zEconomics::lastUpgradeValue < 0)
    {
        abort();
    }
    for (s32 points : {0, 1, 1000, zEconomics::lastUpgradeValue, 0x7FFFFFFF})
    {
        const s32 earned = zEconomics::GetUpgradesEarned(points);
        if (earned < 0 || earned > zEconomics::MAX_UPGRADES)
        {
            abort();
        }
    }
    (void)zEconomics::GetLevelCompletionBonus();
    (void)zEconomics::GetTotalPoints2UpgradeLevel(zEconomics::MAX_UPGRADES);
    return 0;
}
