// The editor link's files over a fuzzed scene: the scene is built from a
// fuzzed package whose asset ids are their names' hashes (FuzzScene.h);
// then "UPDATED.TXT" names an asset and "<id>.ASS" holds its new bytes, both
// fuzzed, and the game reads them over the loaded asset. Nothing may read or
// write outside a buffer, crash or hang.
//
// The input: u16 big-endian length of the package part, the package part,
// u8 length of the name text, the name text, then the data file's bytes.

#include "FuzzScene.h"
#include "zEditorLink.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
void Put(const std::string& name, const u8* bytes, size_t n)
{
    std::ofstream f(fuzzscene::g_disc + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes), std::streamsize(n));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1u << 18))
    {
        return 0;
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    size_t restAt = 0;
    if (!fuzzscene::BuildPackageAndRest(data, size, pkg, ids, types, restAt, true))
    {
        return 0;
    }
    const u8* rest = data + restAt;
    size_t restSize = size - restAt;
    size_t nameLen = restSize > 0 ? rest[0] : 0;
    if (restSize > 0)
    {
        rest++;
        restSize--;
    }
    if (nameLen > restSize)
    {
        nameLen = restSize;
    }
    if (fuzzscene::g_disc.empty())
    {
        fuzzscene::SetUpOnce();
    }
    // The files are in place before the disc is mounted (the disc's file
    // table is taken then). The data file goes under the named asset's id
    // (when the name is one) and the first asset's, so that both the
    // matching and the odd case come.
    for (const auto& e : std::filesystem::directory_iterator(fuzzscene::g_disc))
    {
        if (e.path().extension() == ".ASS")
        {
            std::error_code ec;
            std::filesystem::remove(e.path(), ec);
        }
    }
    Put("UPDATED.TXT", rest, nameLen);
    const std::string name(reinterpret_cast<const char*>(rest), nameLen);
    char file[32];
    zEditorLinkDataFileName(xStrHash(name.c_str()), file, sizeof(file));
    Put(file, rest + nameLen, restSize - nameLen);
    zEditorLinkDataFileName(ids[0], file, sizeof(file));
    Put(file, rest + nameLen, restSize - nameLen);

    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        zEditorLinkRefresh();
        for (size_t i = 0; i < ids.size(); i++)
        {
            fuzzscene::AskReaders(ids[i], assetTypeHandlers[types[i]].readXForm != nullptr);
        }
    }
    scene.Stop();
    return 0;
}
