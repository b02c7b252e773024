#ifndef SOUNDBANKFORMAT_H
#define SOUNDBANKFORMAT_H

// The sound kit's bank container (docs/formats.md, "Sound banks"), all
// big-endian: a 16-byte header, one 128-byte entry per sample, then the
// sample data. Every count, offset and length is checked against the
// bank's own size; a bad bank is refused with a reason.

#include "DspAdpcm.h"
#include "SDKTypes.h"

#include <cstddef>

namespace sound_bank
{
constexpr u32 kMagic = 0x53424B31; // 'SBK1'
constexpr u16 kVersion = 1;
constexpr u32 kHeaderBytes = 16;
constexpr u32 kEntryBytes = 128;
constexpr u32 kMaxSamples = 1024;
constexpr u32 kMaxRate = 96000;

enum Format : u8
{
    kPcm16 = 0, // big-endian 16-bit samples
    kAdpcm = 1  // 8-byte ADPCM frames
};

enum EntryFlags : u16
{
    kLoops = 0x0001
};

struct Entry
{
    u8 format = kPcm16;
    u8 channels = 1;
    u16 flags = 0;
    u32 rate = 32000;
    u32 length = 0;     // samples of each channel
    u32 loopStart = 0;  // samples
    u32 loopEnd = 0;    // one past the last looped sample
    u32 dataOffset = 0; // from the start of the bank; channel c at dataOffset + c x dataBytes
    u32 dataBytes = 0;  // bytes of each channel
    u8 volume = 255;
    u8 pan = 128;
    u8 priority = 128;
    AdpcmInfo adpcm[2];
};

// Bytes that `length` samples of a format take.
u32 DataBytesFor(u8 format, u32 length);

// The header of a bank of `bankBytes` bytes: the sample count and the
// bytes of header and entries. False (with a reason) when it is damaged.
bool ParseHeader(const u8* data, size_t size, u32 bankBytes, u32* count, u32* tableBytes, const char** reason);
// Entry `index` of a bank whose table (header and entries, `tableBytes`)
// is at `table`; checks its data range against the bank.
bool ParseEntry(const u8* table, u32 tableBytes, u32 index, u32 bankBytes, Entry* out, const char** reason);

// Writing (tools and tests).
void WriteHeader(u8* out, u32 count, u32 bankBytes);
void WriteEntry(u8* out, const Entry& e);
} // namespace sound_bank

#endif
