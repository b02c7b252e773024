/*
 * Checks a list of voice sounds with their jaw samples and packs it into one big-endian table.
 * CookJawTable validates the source and hashes each sound name, then BuildJaw lays out a count, a
 * 12-byte record for each entry and the sample streams. Entries keep their source order, and
 * repeated sounds are not merged.
 */
#include "CookJaw.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "xString.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}
} // namespace

std::vector<u8> BuildJaw(const std::vector<JawEntry>& entries)
{
    std::vector<u8> table;
    std::vector<u8> streams;
    for (const JawEntry& e : entries)
    {
        Put32(table, e.sound);
        // Offsets count from the start of the stream area, not of the asset. With 7 samples in the
        // first entry, its length is 8 + 7 = 15, padding brings the stream to 16, and the second
        // entry's offset is 16.
        Put32(table, u32(streams.size()));
        // Covers the 8-byte stream head and the samples, but not the padding.
        Put32(table, u32(8 + e.samples.size()));
        Put32(streams, u32(e.samples.size()));
        Put32(streams, 0); // flags
        streams.insert(streams.end(), e.samples.begin(), e.samples.end());
        // Streams start on a word.
        while (streams.size() % 4)
        {
            streams.push_back(0);
        }
    }
    std::vector<u8> out;
    Put32(out, u32(entries.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), streams.begin(), streams.end());
    return out;
}

std::vector<u8> CookJawTable(const nlohmann::json& fields, const std::vector<u8>&, std::string& field,
                             std::string& error)
{
    std::vector<JawEntry> entries;
    const auto it = fields.find("entries");
    if (it == fields.end() || !it->is_array())
    {
        field = "entries";
        error = "must be a list of entries";
        return {};
    }
    for (const auto& e : *it)
    {
        JawEntry j;
        // The order matters: "sound" is looked up only once the entry is known to be an object
        // that has it.
        if (!e.is_object() || !e.contains("sound") || !e["sound"].is_string())
        {
            field = "entries.sound";
            error = "every entry needs the name of its sound";
            return {};
        }
        j.sound = xStrHash(e["sound"].get<std::string>().c_str());
        // An entry without "samples" is valid and gets a stream holding only its head.
        if (e.contains("samples"))
        {
            for (const auto& s : e["samples"])
            {
                if (!s.is_number_integer() || s.get<long>() < 0 || s.get<long>() > 255)
                {
                    field = "entries.samples";
                    error = "samples are bytes (0 to 255)";
                    return {};
                }
                j.samples.push_back(u8(s.get<long>()));
            }
        }
        entries.push_back(std::move(j));
    }
    return BuildJaw(entries);
}
} // namespace pkgtool

namespace
{
pkgtool::Kind JawKind()
{
    using namespace pkgtool;
    Kind jaw = Plain("JAW ", Head::None, 0, false,
                     {RecordsOf("entries", {Req(Of("sound", K::Hash)), ListOf(K::Floats, "samples", 65535)}, 4096)});
    jaw.align = 4;
    return jaw;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"JAW ", JawKind},
    {"JAW ", pkgtool::CookJawTable},
};
} // namespace
