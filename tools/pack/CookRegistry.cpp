/*
 * Collects the layouts and writers that other files register through static `CookRegistration`
 * objects, and looks them up by name. Lookups give complete answers only once static
 * initialisation is over. The `Find` functions return null for an unknown name, while
 * `RegisteredKind` ends the program. Two colour readers for the writers follow at the end.
 */
#include "CookRegistry.h"

#include "CookKinds.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace pkgtool
{
namespace
{
// One table for each sort of writer, so a type such as "PLAT" can have both a layout and a check.
// In the maps a later registration under the same name replaces the earlier one.
struct Registry
{
    std::map<std::string, KindRow> rows;
    std::map<std::string, KindWriter> kinds;
    std::map<std::string, AssetWriter> assets;
    std::map<std::string, TextureWriter> textures;
    // A list, not a map, because a lookup has to test each prefix against the start of the
    // pattern.
    std::vector<std::pair<std::string, TextureWriter>> texturePrefixes;
    std::map<std::string, ModelWriter> models;
};

// Made on first use: the registrations run in the static initialisation
// of their files, in no order of their own.
Registry& TheRegistry()
{
    static Registry r;
    return r;
}

template <typename Writer>
Writer Find(const std::map<std::string, Writer>& m, const std::string& name)
{
    const auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}
} // namespace

CookRegistration::CookRegistration(const char* type, KindRow row)
{
    TheRegistry().rows[type] = row;
}

CookRegistration::CookRegistration(const char* type, KindWriter writer)
{
    TheRegistry().kinds[type] = writer;
}

CookRegistration::CookRegistration(const char* type, AssetWriter writer)
{
    TheRegistry().assets[type] = writer;
}

CookRegistration::CookRegistration(const char* pattern, TextureWriter writer, bool prefix)
{
    if (prefix)
    {
        TheRegistry().texturePrefixes.emplace_back(pattern, writer);
    }
    else
    {
        TheRegistry().textures[pattern] = writer;
    }
}

CookRegistration::CookRegistration(const char* shape, ModelWriter writer)
{
    TheRegistry().models[shape] = writer;
}

Kind RegisteredKind(const char* type)
{
    const KindRow row = Find(TheRegistry().rows, type);
    if (row == nullptr)
    {
        // The table names a kind whose file is not in the program.
        std::fprintf(stderr, "pack: no file registers the kind \"%s\"\n", type);
        std::abort();
    }
    // Calls the function anew each time, so every caller gets its own `Kind`.
    return row();
}

KindWriter FindKindWriter(const std::string& type)
{
    return Find(TheRegistry().kinds, type);
}

AssetWriter FindAssetWriter(const std::string& type)
{
    return Find(TheRegistry().assets, type);
}

std::vector<std::string> RegisteredKindTypes()
{
    // The set merges the three tables: a type found in several is listed once, and the result is
    // sorted.
    std::set<std::string> types;
    for (const auto& [type, row] : TheRegistry().rows)
    {
        types.insert(type);
    }
    for (const auto& [type, writer] : TheRegistry().kinds)
    {
        types.insert(type);
    }
    for (const auto& [type, writer] : TheRegistry().assets)
    {
        types.insert(type);
    }
    return {types.begin(), types.end()};
}

TextureWriter FindTextureWriter(const std::string& pattern)
{
    // An exact name wins over a prefix. Among prefixes the first registered match is taken.
    if (TextureWriter w = Find(TheRegistry().textures, pattern))
    {
        return w;
    }
    for (const auto& [prefix, writer] : TheRegistry().texturePrefixes)
    {
        if (pattern.rfind(prefix, 0) == 0)
        {
            return writer;
        }
    }
    return nullptr;
}

ModelWriter FindModelWriter(const std::string& shape)
{
    return Find(TheRegistry().models, shape);
}

// Needs at least three numbers when "color" is there. Without it `rgb` keeps what the caller put
// in. Values outside 0 to 255 become 0 instead of being clamped, so 300 gives 0, and fractions are
// cut off.
void SourceColour(const nlohmann::json& fields, u8 rgb[3])
{
    const auto col = fields.find("color");
    for (int i = 0; col != fields.end() && i < 3; i++)
    {
        const f32 c = (*col)[size_t(i)].get<f32>();
        rgb[i] = u8(c >= 0.0f && c <= 255.0f ? c : 0.0f);
    }
}

void SourceTextureColour(const nlohmann::json& fields, u8 rgb[3])
{
    const auto c = fields.find("color");
    // Unlike `SourceColour`, takes the colour only from an array of exactly three; for other forms
    // the caller's `rgb` stays.
    for (int i = 0; c != fields.end() && c->is_array() && c->size() == 3 && i < 3; i++)
    {
        const f32 v = (*c)[i].get<f32>();
        rgb[i] = u8(v >= 0.0f && v <= 255.0f ? v : 0.0f);
    }
}
} // namespace pkgtool
