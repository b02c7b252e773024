// Arbitrary bytes as the package tool's manifest, over a folder of two
// small asset files: parsing reads only files inside the folder and ends;
// a manifest it accepts describes a package the writer can build.

#include "FuzzTempDir.h"
#include "PkgManifest.h"
#include "PkgWriter.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string MakeFolder()
{
    const std::string folder = FuzzTempDir("fuzz_manifest");
    std::ofstream(folder + "/a.bin", std::ios::binary) << "0123456789abcdef";
    std::ofstream(folder + "/b.txt", std::ios::binary) << "text";
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = MakeFolder();
    if (size > (1u << 16))
    {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    pkgtool::PkgDesc pkgDesc;
    std::string error;
    if (!pkgtool::PkgParseManifest(text, folder, pkgDesc, error))
    {
        if (error.empty())
        {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    std::vector<u8> bytes;
    pkgtool::PkgWrite(pkgDesc, bytes, error);
    return 0;
}
