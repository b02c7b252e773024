// Level sources through the cooker: arbitrary text as a source, and the
// demo scene's or the player's source with its field values replaced by values taken from
// the input (numbers of every size, booleans, names that are and are not
// assets or events, lists and objects where a value stood). A source that
// cooks is written as a package, which the dictionary reader and the
// layout check read back (and the engine's chunk reader from a disc
// folder), and every asset goes through the game's layout
// for its type. Nothing may crash or read outside a buffer.

#include "FuzzTempDir.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "LevelCooker.h"
#include "PkgDictionary.h"
#include "PkgEngineRead.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "iFile.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using json = nlohmann::json;

struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
        {
            v = v << 8 | Byte();
        }
        return v;
    }
};

json Value(Input& in)
{
    static const char* const names[] = {"DE01 TIMER", "DE01 COUNTER",  "DE01 SCRIPT", "Run",
                                        "Expired",    "Counter Value", "DE02",        "",
                                        "nope",       "UI TXT LOADING"};
    switch (in.Byte() % 9)
    {
    case 0:
        return (int32_t)in.Word();
    case 1:
        return (uint32_t)in.Word();
    case 2:
    {
        const uint32_t w = in.Word();
        float f;
        std::memcpy(&f, &w, 4);
        return f == f ? json(f) : json(0.5);
    }
    case 3:
        return (in.Byte() & 1) != 0;
    case 4:
        return names[in.Byte() % std::size(names)];
    case 5:
        return json::array({in.Byte(), (int)(int8_t)in.Byte(), in.Byte() * 0.25});
    case 6:
        return json::object();
    case 7:
        return nullptr;
    default:
        return std::string(in.Byte() % 40, (char)('A' + in.Byte() % 26));
    }
}

// Replaces the leaves the input chooses, depth first.
void Mutate(json& j, Input& in)
{
    if (j.is_object())
    {
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            Mutate(*it, in);
        }
        if ((in.Byte() & 15) == 0)
        {
            j["x" + std::to_string(in.Byte() % 4)] = Value(in);
        }
    }
    else if (j.is_array())
    {
        for (json& e : j)
        {
            Mutate(e, in);
        }
        if ((in.Byte() & 15) == 0 && !j.empty())
        {
            j.erase(j.begin() + (in.Byte() % j.size()));
        }
    }
    else if ((in.Byte() & 3) == 0)
    {
        j = Value(in);
    }
}

std::string g_disc;

// The package through the engine's own chunk reader, from a disc folder.
void ReadThroughEngine(const std::vector<u8>& bytes)
{
    if (g_disc.empty())
    {
        g_disc = FuzzTempDir("fuzz_levelcook");
        HostSettings s;
        s.discRoot = g_disc;
        s.hostRoot = g_disc;
        PlatformTest_HostStart(s);
    }
    FILE* f = std::fopen((g_disc + "/FUZZ.VEP").c_str(), "wb");
    if (!f)
    {
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    PlatformTest_DVDMount(g_disc);
    iFileInit();
    pkgtool::PkgDict dict;
    std::string error;
    pkgtool::PkgReadDictionaryThroughEngine("FUZZ.VEP", 0, dict, error);
}

void CookAndRead(const std::string& text)
{
    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    if (!pkgtool::CookLevel(text, "fuzz.json", {"UI TXT LOADING"}, level, errors))
    {
        return;
    }
    std::vector<u8> bytes;
    std::string error;
    if (!pkgtool::PkgWrite(level.pkgDesc, bytes, error))
    {
        return;
    }
    pkgtool::PkgDict dict;
    if (pkgtool::PkgReadDictionary(bytes.data(), bytes.size(), dict, error))
    {
        pkgtool::PkgCheckLayout(dict, bytes.data(), bytes.size(), error);
    }
    ReadThroughEngine(bytes);
    for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
    {
        std::vector<u8> data = a.data;
        xPKRSchemaSwap(a.type, data.data(), (s32)data.size());
    }
}
} // namespace

namespace
{
json ReadSource(const char* name)
{
    std::string text;
    pkgtool::CookReadFile(demodisc::DefaultSourceFolder() + "/" + name, text);
    return json::parse(text, nullptr, false);
}
} // namespace

// The first byte: odd, the bytes after it are cooked as a source; even,
// they mutate the demo scene's source, or with bit 1 set the player's (its
// animations and animation table).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const json scene = [] {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
        return ReadSource("DE01.json");
    }();
    static const json player = ReadSource("PLYR.json");
    if (size == 0)
    {
        return 0;
    }
    const json& base = data[0] & 2 ? player : scene;
    if (data[0] & 1 || base.is_discarded())
    {
        CookAndRead(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        return 0;
    }
    Input in{data + 1, size - 1};
    json source = base;
    Mutate(source, in);
    CookAndRead(source.dump());
    return 0;
}
