/*
 * Checks a list of timed lines from the JSON source and packs it big-endian as a head, two 16-bit
 * counts, a table of 12-byte entries and the strings. The checks stop at the first fault, naming
 * its field and returning no bytes, so the packing step relies on its input and checks nothing
 * itself.
 */
#include "CookSubtitles.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>

namespace pkgtool
{
namespace
{
constexpr size_t kHead = 8;

void Put16(std::vector<u8>& b, u32 v)
{
    b.push_back(u8(v >> 8));
    b.push_back(u8(v));
}

void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}
} // namespace

std::vector<u8> BuildSubtitles(const std::vector<u8>& head, const std::vector<SubtitleLine>& lines)
{
    std::vector<u8> strings;
    std::vector<u8> table;
    for (const SubtitleLine& l : lines)
    {
        Put32(table, std::bit_cast<u32>(l.start));
        Put32(table, std::bit_cast<u32>(l.stop));
        // Offset from the start of the string block, not of the asset: for "Hi" then "Go!" the
        // entries hold 0 and 3, as each text is followed by a zero byte.
        Put32(table, u32(strings.size()));
        strings.insert(strings.end(), l.text.begin(), l.text.end());
        strings.push_back(0);
    }
    // Those two texts take 7 bytes and are padded to 8, so the total is 8 + 4 + 24 + 8 = 44.
    while (strings.size() % 4)
    {
        strings.push_back(0);
    }
    // A shorter head is filled up with zeros, which keeps the counts at offset 8.
    std::vector<u8> out(head.begin(), head.begin() + std::min(head.size(), kHead));
    out.resize(kHead, 0);
    const size_t total = kHead + 4 + table.size() + strings.size();
    Put16(out, u32(lines.size()));
    // A total too big for 16 bits is stored as 0xFFFF instead of wrapping. Real totals are
    // multiples of 4, so this value is never an exact size.
    Put16(out, total > 0xFFFF ? 0xFFFFu : u32(total));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::vector<u8> CookSubtitles(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                              std::string& error)
{
    std::vector<SubtitleLine> lines;
    const auto it = fields.find("lines");
    if (it == fields.end() || !it->is_array())
    {
        field = "lines";
        error = "must be a list of timed lines";
        return {};
    }
    if (it->size() > 0xFFFF)
    {
        field = "lines";
        error = "at most 65535 lines";
        return {};
    }
    // Below any finite start, so the first line passes the order check.
    f32 lastStop = -INFINITY;
    for (size_t i = 0; i < it->size(); i++)
    {
        const auto& e = (*it)[i];
        const std::string at = "lines[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("start") || !e["start"].is_number() || !e.contains("stop") ||
            !e["stop"].is_number() || !e.contains("text") || !e["text"].is_string())
        {
            field = at;
            error = "every line needs its start and stop (seconds) and its text";
            return {};
        }
        SubtitleLine l;
        l.start = e["start"].get<f32>();
        l.stop = e["stop"].get<f32>();
        l.text = e["text"].get<std::string>();
        // Tested after narrowing to f32: two times that differ only beyond float precision become
        // equal and are refused.
        if (!std::isfinite(l.start) || !std::isfinite(l.stop) || !(l.start < l.stop))
        {
            field = at;
            error = "a line starts before it stops";
            return {};
        }
        // A line may start exactly when the one before stops, as with 0.9 and 0.9.
        if (l.start < lastStop)
        {
            field = at;
            error = "lines are in time order and do not overlap";
            return {};
        }
        // A zero byte ends each packed string, so one inside the text would cut it short.
        if (l.text.find('\0') != std::string::npos)
        {
            field = at + ".text";
            error = "a text holds no NUL";
            return {};
        }
        lastStop = l.stop;
        lines.push_back(std::move(l));
    }
    // Only the first 8 bytes of `written` are kept; the rest is built anew from the checked lines.
    return BuildSubtitles(written, lines);
}
} // namespace pkgtool

namespace
{
// Subtitles of a cutscene or a movie (CookSubtitles.h).
pkgtool::Kind SubtitlesKind()
{
    using namespace pkgtool;
    Kind subt = Plain(
        "SUBT", Head::Base, 0, false,
        {RecordsOf("lines",
                   {Req(Num("start", K::F32, 0.0, 0.0)), Req(Num("stop", K::F32, 0.0, 0.0)), Req(Of("text", K::Text))},
                   65535)});
    subt.align = 4;
    subt.transform = true; // the reader checks it and copies it into the scene's heap
    return subt;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"SUBT", SubtitlesKind},
    {"SUBT", pkgtool::CookSubtitles},
};
} // namespace
