// Fuzz target for the memory-reserve map: whatever bytes gcmemreserve.ini
// holds, reading it stays inside the key and value texts and the 200
// entries, fills entries from the first on without gaps, and gives a
// disabled scene its fixed reserve.

#include "FuzzTempDir.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "zMemReserveMap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string s_disc;

bool FuzzSetup()
{
    s_disc = FuzzTempDir("fuzzmemreserve");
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

    const std::string path = s_disc + "/gcmemreserve.ini";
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

    PlatformTest_DVDMount(s_disc);
    iFileInit();
    PlatformTest_OSReportCaptureBegin();
    zMainReadMemReserveINI("gcmemreserve.ini");
    (void)PlatformTest_OSReportCaptureEnd();

    bool freeSeen = false;
    for (s32 i = 0; i < k_MEMRESERVE_ENTRIES; i++)
    {
        const zConfigSceneMemReserve& e = zConfigGetMemReserveEntry(i);
        if (e.sceneTag == 0)
        {
            freeSeen = true;
            continue;
        }
        if (freeSeen || e.enabled > 1 || (e.enabled == 0 && e.memReserve != k_MEMRESERVE_DISABLED))
        {
            abort();
        }
        // The first entry of a tag is the one every query finds.
        for (s32 j = 0; j < i; j++)
        {
            if (zConfigGetMemReserveEntry(j).sceneTag == e.sceneTag)
            {
                goto seen;
            }
        }
        if (zConfigGetSceneMemReserve(e.sceneTag) != e.memReserve)
        {
            abort();
        }
    seen:;
    }
    return 0;
}
