/*
 * Cooks sound groups and sound tables. For a group, CookSoundGroup only fills in the number of
 * sounds in the record already written. For a table, CookSoundInfo ignores the written record and
 * works from the JSON fields: it sorts each sound into the shared resident bank, a bank of its own
 * when streamed, or the cutscene headers, and then hands all three to the table writer. The first
 * fault ends the cook of a table with an empty result.
 */
#include "CookSound.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "SoundInfoWriter.h"
#include "SoundRecipe.h"
#include "xString.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>

namespace pkgtool
{
namespace
{
// These follow from SoundGroupKind's fields: an entry is a sound id and three floats, 16 bytes,
// and the count goes into the first byte of the two-byte padding at 12.
constexpr size_t kGroupHead = 32;
constexpr size_t kGroupEntry = 16;
constexpr size_t kInfoCount = 12;
} // namespace

std::vector<u8> CookSoundGroup(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                               std::string& error)
{
    // Data that is not a head and whole entries is handed back unchanged and without an error.
    if (written.size() < kGroupHead || (written.size() - kGroupHead) % kGroupEntry != 0)
    {
        return written;
    }
    // The count is derived from the size: 80 bytes are (80 - 32) / 16 = 3 sounds. It is stored in
    // one byte, so 256 would turn into 0.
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
    const u32 tableId =
        fields.contains("name") && fields["name"].is_string() ? xStrHash(fields["name"].get<std::string>().c_str()) : 0;
    SoundBankWriter bank;
    std::vector<std::vector<u8>> streams; // one bank per streamed sound
    std::vector<SoundInfoEntry> entries;
    std::vector<CutsceneAudioHeader> cutscene;
    std::set<u32> ids;
    u8 resident = 0;
    for (const auto& s : *it)
    {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("sound") ||
            !s["sound"].is_string())
        {
            field = "sounds";
            error = "every sound needs a name and a generated sound";
            return {};
        }
        for (auto k = s.begin(); k != s.end(); ++k)
        {
            if (k.key() != "name" && k.key() != "sound" && k.key() != "streamed")
            {
                field = "sounds." + k.key();
                error = "is not a field of a sound (name, sound, streamed)";
                return {};
            }
        }
        const bool streamed = s.contains("streamed") && s["streamed"].is_boolean() && s["streamed"].get<bool>();
        const std::string name = s["name"].get<std::string>();
        const std::string recipe = s["sound"].get<std::string>();
        const u32 id = xStrHash(name.c_str());
        // Ids are compared, not names, so two different names with the same hash are refused as
        // well. Cutscene sounds share this set with the others.
        if (!ids.insert(id).second)
        {
            field = "sounds.name";
            error = "\"" + name + "\" is named twice";
            return {};
        }
        // A cutscene sound: only its ADPCM header is in the table; its
        // data comes in the cutscene's chunks.
        CutsceneAudioHeader header;
        // Handled before the entries below, so a cutscene sound takes neither a bank nor a sample
        // number.
        if (recipe.rfind("cutscene:", 0) == 0)
        {
            if (streamed || !CutsceneTrackHeader(recipe, header))
            {
                field = "sounds.sound";
                error = "\"" + recipe + "\" is no cutscene sound (cutscene:RATE:MS, never streamed)";
                return {};
            }
            header.id = id;
            cutscene.push_back(header);
            continue;
        }
        SoundInfoEntry e;
        e.id = id;
        e.loops = SoundRecipeLoops(recipe);
        e.streamed = streamed;
        SoundBankWriter own;
        // A streamed sound goes into its own bank, and the others are added to the shared one in
        // list order.
        if (!AddSoundRecipe(streamed ? own : bank, recipe))
        {
            field = "sounds.sound";
            error = "\"" + recipe +
                    "\" is no sound (tone:HZ:MS, loop:HZ:MS, noise:MS, stereo:HZ:HZ:MS, adpcm:HZ:MS:RATE, "
                    "adpcmloop:HZ:MS:RATE, tune, sweep:HZ:HZ:MS:RATE, burst:MS:RATE, song:RATE:BPM:MELODY[:BASS] "
                    "or cutscene:RATE:MS)";
            return {};
        }
        if (streamed)
        {
            if (streams.size() >= 254)
            {
                field = "sounds.streamed";
                error = "a table holds at most 254 streamed sounds";
                return {};
            }
            streams.push_back(own.Finish());
            // Taken after the push, so the first streamed sound gets bank 1. With the resident
            // bank that makes at most 255 banks, and the number fits its byte.
            e.bank = u8(streams.size()); // bank 0 is the resident one
        }
        else
        {
            // Counts only the sounds put in the shared bank. For a resident A, a streamed B and a
            // resident C, A is sample 0, B is bank 1 and C is sample 1.
            e.sample = resident++;
        }
        entries.push_back(e);
    }
    // The resident bank goes first even when no sound is in it, as the bank numbers given above
    // count from it.
    std::vector<std::vector<u8>> banks = {bank.Finish()};
    banks.insert(banks.end(), streams.begin(), streams.end());
    // A table without a name, or whose name hashes to 0, gets the id 1, so the id is never 0.
    return WriteSoundInfoTable(tableId ? tableId : 1, banks, entries, cutscene);
}

// Fills rate, sample count and ADPCM info; the id is left to the caller. On a refused recipe `out`
// is not touched.
bool CutsceneTrackHeader(const std::string& recipe, CutsceneAudioHeader& out)
{
    unsigned rate = 0, ms = 0;
    char tail = 0;
    // The trailing %c matches only when something follows the milliseconds, which makes the result
    // 3 and refuses the recipe.
    if (std::sscanf(recipe.c_str(), "cutscene:%u:%u%c", &rate, &ms, &tail) != 2 || rate < 4000 || rate > 48000 ||
        ms == 0 || ms > 60000)
    {
        return false;
    }
    out.rate = rate;
    // "cutscene:32000:1500" gives 32000 * 1500 / 1000 = 48000 samples; a fraction of a sample is
    // cut off.
    out.numSamples = u32(u64(rate) * ms / 1000);
    out.info = AdpcmDefaultInfo();
    return true;
}
} // namespace pkgtool

namespace
{
pkgtool::Kind SoundGroupKind()
{
    using namespace pkgtool;
    Kind sgrp =
        Plain("SGRP", Head::Base, eBaseTypeSoundGroup, false,
              {Pad(4), Pad(2), Num("maxPlays", K::U8, 0, 0, 127), Num("priority", K::U8, 128),
               Num("flags", K::U8, 0, 0, 3), Num("category", K::U8, 0, 0, 6), Num("playRule", K::U8, 0, 0, 4), Pad(1),
               Num("innerRadius", K::F32, 25.0, 0.0), Num("outerRadius", K::F32, 100.0, 0.0), Pad(4),
               Req(RecordsOf("sounds",
                             {Req(Of("sound", K::Hash)), Num("volume", K::F32, 1.0, 0.0, 1.0),
                              Num("minPitch", K::F32, 0.0, -48.0, 48.0), Num("maxPitch", K::F32, 0.0, -48.0, 48.0)},
                             255))});
    sgrp.align = 4;
    sgrp.transform = true;
    return sgrp;
}

pkgtool::Kind SoundInfoKind()
{
    using namespace pkgtool;
    // This row describes the fields a source may give; the table's bytes come from CookSoundInfo,
    // so changing the layout here does not change them.
    Kind sndi =
        Plain("SNDI", Head::None, 0, false,
              {Req(RecordsOf(
                  "sounds", {Req(Of("name", K::Text)), Req(Of("sound", K::Text)), Num("streamed", K::Bool, 0)}, 255))});
    sndi.align = 32; // read from the package file at scene start
    sndi.transform = true;
    return sndi;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"SGRP", SoundGroupKind},
    {"SGRP", pkgtool::CookSoundGroup},
    {"SNDI", SoundInfoKind},
    {"SNDI", pkgtool::CookSoundInfo},
};
} // namespace
