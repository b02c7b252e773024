/*
 * Builds a sound-info table in memory, appending each field with its high byte first. It sorts the
 * sounds and adds up the bank sizes before writing, because the header at the front holds those
 * totals. The banks follow the header, then come the bank offsets, the sounds and the cutscene
 * headers, and zeros fill the table block to a multiple of 32 bytes.
 */
#include "SoundInfoWriter.h"

#include <algorithm>

namespace
{
void Put32(std::vector<u8>& out, u32 v)
{
    out.push_back(u8(v >> 24));
    out.push_back(u8(v >> 16));
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}
void Put16(std::vector<u8>& out, u16 v)
{
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}
} // namespace

std::vector<u8> WriteSoundInfoTable(u32 tableId, const std::vector<std::vector<u8>>& banks,
                                    std::vector<SoundInfoEntry> entries,
                                    const std::vector<CutsceneAudioHeader>& cutscene)
{
    // `entries` is the function's own copy, so the caller's order is left alone.
    std::sort(entries.begin(), entries.end(),
              [](const SoundInfoEntry& a, const SoundInfoEntry& b) { return a.id < b.id; });
    u32 bankBytes = 0;
    std::vector<u32> offsets;
    for (const std::vector<u8>& b : banks)
    {
        // Offsets count from the start of the first bank: banks of 64 and 96 bytes give 0 and 64,
        // with 160 in total.
        offsets.push_back(bankBytes);
        bankBytes += u32(b.size());
    }
    u16 sounds = 0;
    u16 streams = 0;
    for (const SoundInfoEntry& e : entries)
    {
        (e.streamed ? streams : sounds)++;
    }
    std::vector<u8> out;
    Put32(out, tableId);
    Put32(out, bankBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put16(out, u16(entries.size()));
    Put16(out, sounds);
    Put16(out, streams);
    // Both counts have one byte each, so neither list may hold more than 255.
    out.push_back(u8(banks.size()));
    out.push_back(u8(cutscene.size()));
    for (const std::vector<u8>& b : banks)
    {
        out.insert(out.end(), b.begin(), b.end());
    }
    for (u32 off : offsets)
    {
        Put32(out, off);
    }
    for (const SoundInfoEntry& e : entries)
    {
        Put32(out, e.id);
        // Bit 0 marks a loop and bit 1 a stream; a looping stream has 3.
        out.push_back(u8((e.loops ? 1 : 0) | (e.streamed ? 2 : 0)));
        out.push_back(e.sample);
        out.push_back(e.bank);
        out.push_back(0);
    }
    for (const CutsceneAudioHeader& c : cutscene)
    {
        const size_t at = out.size();
        Put32(out, c.numSamples);
        Put32(out, (c.numSamples + 13) / 14 * 16); // nibbles, with the frame heads
        Put32(out, c.rate);
        Put16(out, 0); // no loop
        Put16(out, 0); // ADPCM
        Put32(out, 2); // start address (nibbles)
        Put32(out, (c.numSamples + 13) / 14 * 16 - 1);
        Put32(out, 2);
        u8 info[kAdpcmInfoBytes];
        AdpcmInfoToBytes(c.info, info);
        out.insert(out.end(), info, info + kAdpcmInfoBytes);
        // Zeros fill the header to 96 bytes; the id after it makes the 100 counted in `block`.
        out.resize(at + 96, 0);
        Put32(out, c.id);
    }
    // The block is read in whole 32-byte units.
    const size_t block = offsets.size() * 4 + entries.size() * 8 + cutscene.size() * 100;
    // One bank and two sounds make 4 + 16 = 20 bytes, so 12 zeros follow.
    out.resize(out.size() + (((block + 31) & ~size_t(31)) - block), 0);
    return out;
}
