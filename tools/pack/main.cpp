// pack: builds a package from a folder of asset files described by a
// manifest, and lists a package's dictionary.
//
//   pack build <manifest> <package>
//   pack list <package>

#include "PkgDictionary.h"
#include "PkgManifest.h"
#include "PkgWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: pack build <manifest> <package>\n"
                         "       pack list <package>\n");
    return 2;
}

bool ReadAll(const std::string& path, std::vector<u8>& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

int Build(const std::string& manifestPath, const std::string& outPath)
{
    std::vector<u8> text;
    if (!ReadAll(manifestPath, text))
    {
        std::fprintf(stderr, "pack: cannot read manifest \"%s\"\n", manifestPath.c_str());
        return 1;
    }
    const size_t slash = manifestPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : manifestPath.substr(0, slash);
    pkgtool::PkgSpec pkgSpec;
    std::string error;
    if (!pkgtool::PkgParseManifest(std::string(text.begin(), text.end()), folder, pkgSpec, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    std::vector<u8> bytes;
    if (!pkgtool::PkgWrite(pkgSpec, bytes, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "pack: cannot write \"%s\"\n", outPath.c_str());
        return 1;
    }
    std::printf("pack: wrote %s (%zu assets, %zu layers, %zu bytes)\n", outPath.c_str(), pkgSpec.assets.size(),
                pkgSpec.layers.size(), bytes.size());
    return 0;
}

int List(const std::string& path)
{
    std::vector<u8> bytes;
    if (!ReadAll(path, bytes))
    {
        std::fprintf(stderr, "pack: cannot read \"%s\"\n", path.c_str());
        return 1;
    }
    pkgtool::PkgDict dict;
    std::string error;
    if (!pkgtool::PkgReadDictionary(bytes.data(), bytes.size(), dict, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::fputs(pkgtool::PkgListing(dict).c_str(), stdout);
    if (!pkgtool::PkgCheckLayout(dict, bytes.data(), bytes.size(), error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "build")
    {
        return Build(argv[2], argv[3]);
    }
    if (argc == 3 && std::string(argv[1]) == "list")
    {
        return List(argv[2]);
    }
    return Usage();
}
