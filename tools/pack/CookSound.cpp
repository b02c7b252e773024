#include "CookSound.h"

#include "SoundInfoWriter.h"
#include "SoundRecipe.h"
#include "xString.h"

#include <nlohmann/json.hpp>

#include <set>

namespace pkgtool
{
namespace
{
constexpr size_t kGroupHead = 32;
constexpr size_t kGroupEntry = 16;
constexpr size_t kInfoCount = 12;
} // namespace

std::vector<u8> CookSoundGroup(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                               std::string& error)
{
    if (written.size() < kGroupHead || (written.size() - kGroupHead) % kGroupEntry != 0)
    {
        return written;
    }
    const size_t n = (written.size() - kGroupHead) / kGroupEntry;
    if (n == 0 || n > 255)
    {
        field = "sounds";
        error = "a group holds 1 to 255 sounds";
        return written;
    }
    std::vector<u8> out = written;
    out[kInfoCount] = u8(n);
    return out;
}

std::vector<u8> CookSoundInfo(const nlohmann::json& fields, const std::vector<u8>&, std::string& field,
                              std::string& error)
{
    const auto it = fields.find("sounds");
    if (it == fields.end() || !it->is_array() || it->empty() || it->size() > 255)
    {
        field = "sounds";
        error = "must be a list of 1 to 255 sounds";
        return {};
    }
    const u32 tableId = fields.contains("name") && fields["name"].is_string()
                            ? xStrHash(fields["name"].get<std::string>().c_str())
                            : 0;
    SoundBankWriter bank;
    std::vector<SoundInfoEntry> entries;
    std::set<u32> ids;
    for (const auto& s : *it)
    {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("sound") ||
            !s["sound"].is_string())
        {
            field = "sounds";
            error = "every sound needs a name and a generated sound";
            return {};
        }
        const std::string name = s["name"].get<std::string>();
        const std::string recipe = s["sound"].get<std::string>();
        SoundInfoEntry e;
        e.id = xStrHash(name.c_str());
        if (!ids.insert(e.id).second)
        {
            field = "sounds.name";
            error = "\"" + name + "\" is named twice";
            return {};
        }
        e.sample = u8(entries.size());
        e.loops = recipe.rfind("loop:", 0) == 0;
        if (!AddSoundRecipe(bank, recipe))
        {
            field = "sounds.sound";
            error = "\"" + recipe + "\" is no sound (tone:HZ:MS, loop:HZ:MS, noise:MS, stereo:HZ:HZ:MS or tune)";
            return {};
        }
        entries.push_back(e);
    }
    return WriteSoundInfoTable(tableId ? tableId : 1, {bank.Finish()}, entries);
}
} // namespace pkgtool
