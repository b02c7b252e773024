// Arbitrary bytes as a package file: the tool's dictionary reader and
// layout check read them from memory, and the engine's chunk reader walks
// them from the disc through the buffered loader, the way the game reads a
// package's dictionary. Neither may read outside the file or crash.

#include "FuzzTempDir.h"
#include "DVD.h"
#include "HostSettings.h"
#include "PkgDictionary.h"
#include "PkgEngineRead.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "iFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string g_disc;

void SetUpDisc()
{
    g_disc = FuzzTempDir("fuzz_pkgdict");
    HostSettings s;
    s.discRoot = g_disc;
    s.hostRoot = g_disc;
    PlatformTest_HostStart(s);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_disc.empty())
    {
        SetUpDisc();
    }

    pkgtool::PkgDict dict;
    std::string error;
    if (pkgtool::PkgReadDictionary(data, size, dict, error))
    {
        pkgtool::PkgCheckLayout(dict, data, size, error);
        pkgtool::PkgListing(dict);
    }

    const std::string path = g_disc + "/FUZZ.VEP";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        return 0;
    }
    if (size > 0)
    {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    PlatformTest_DVDMount(g_disc);
    iFileInit();
    pkgtool::PkgDict engineDict;
    pkgtool::PkgReadDictionaryThroughEngine("FUZZ.VEP", 0, engineDict, error);
    return 0;
}
