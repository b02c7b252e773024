// The sound kit's bank container: checks and writing.

#include "SoundBankFormat.h"
#include "BeReader.h"

#include <cstring>

namespace sound_bank
{
namespace
{
// Gives each check a one-expression exit: it stores the reason when the caller wants one and
// returns false. The reasons passed here are string literals, so the caller can keep the pointer
// and must not free it.
bool Fail(const char** reason, const char* why)
{
    if (reason)
    {
        *reason = why;
    }
    return false;
}
} // namespace

// Size for one channel. Any format other than kAdpcm is counted as 16-bit samples, so ParseEntry
// refuses unknown formats before it calls this.
u32 DataBytesFor(u8 format, u32 length)
{
    return format == kAdpcm ? AdpcmBytesForSamples(length) : length * 2u;
}

// Needs only the first 16 bytes in memory, as bankBytes, not size, stands for the whole bank.
// count and tableBytes are written only on success, and tableBytes is what ParseEntry then takes
// as its table limit.
bool ParseHeader(const u8* d, size_t size, u32 bankBytes, u32* count, u32* tableBytes, const char** reason)
{
    if (!d || size < kHeaderBytes || bankBytes < kHeaderBytes)
    {
        return Fail(reason, "shorter than its header");
    }
    if (xBeLoad32(d) != kMagic)
    {
        return Fail(reason, "not a sound bank (no SBK1)");
    }
    if (xBeLoad16(d + 4) != kVersion)
    {
        return Fail(reason, "unknown bank version");
    }
    const u32 n = xBeLoad16(d + 6);
    const u32 table = xBeLoad32(d + 8);
    const u32 total = xBeLoad32(d + 12);
    if (n > kMaxSamples)
    {
        return Fail(reason, "too many samples");
    }
    // The stored size must equal the computed one exactly: 3 samples give 16 + 3 * 128 = 400
    // bytes.
    if (table != kHeaderBytes + n * kEntryBytes)
    {
        return Fail(reason, "table size does not match the sample count");
    }
    if (total != bankBytes)
    {
        return Fail(reason, "bank size does not match its file range");
    }
    if (table > bankBytes)
    {
        return Fail(reason, "sample table outside the bank");
    }
    *count = n;
    *tableBytes = table;
    return true;
}

// Expects a tableBytes that ParseHeader accepted and that many bytes readable at table, the header
// included. The entry is built in a local, so *out stays untouched on failure.
bool ParseEntry(const u8* table, u32 tableBytes, u32 index, u32 bankBytes, Entry* out, const char** reason)
{
    if (u64(kHeaderBytes) + u64(index + 1) * kEntryBytes > tableBytes)
    {
        return Fail(reason, "entry outside the table");
    }
    const u8* p = table + kHeaderBytes + index * kEntryBytes;
    Entry e;
    e.format = p[0];
    e.channels = p[1];
    e.flags = xBeLoad16(p + 2);
    e.rate = xBeLoad32(p + 4);
    e.length = xBeLoad32(p + 8);
    e.loopStart = xBeLoad32(p + 12);
    e.loopEnd = xBeLoad32(p + 16);
    e.dataOffset = xBeLoad32(p + 20);
    e.dataBytes = xBeLoad32(p + 24);
    e.volume = p[28];
    e.pan = p[29];
    e.priority = p[30];
    AdpcmInfoFromBytes(p + 32, kAdpcmInfoBytes, &e.adpcm[0]);
    AdpcmInfoFromBytes(p + 80, kAdpcmInfoBytes, &e.adpcm[1]);
    if (e.format != kPcm16 && e.format != kAdpcm)
    {
        return Fail(reason, "unknown sample format");
    }
    if (e.channels != 1 && e.channels != 2)
    {
        return Fail(reason, "a sample has one or two channels");
    }
    if (e.rate == 0 || e.rate > kMaxRate)
    {
        return Fail(reason, "sample rate out of range");
    }
    // This cap comes before the size calculation so that doubling the length for 16-bit samples
    // stays within 32 bits: 0x10000000 * 2 = 0x20000000.
    if (e.length == 0 || e.length > 0x10000000u)
    {
        return Fail(reason, "sample length out of range");
    }
    if (e.dataBytes < DataBytesFor(e.format, e.length))
    {
        return Fail(reason, "sample data shorter than its length");
    }
    // Summed in 64 bits so that large fields cannot wrap past the test. Stereo data at offset 400
    // with 100 bytes a channel needs a bank of at least 600 bytes.
    if (e.dataOffset < tableBytes || u64(e.dataOffset) + u64(e.dataBytes) * e.channels > bankBytes)
    {
        return Fail(reason, "sample data outside the bank");
    }
    // Loop points count only when kLoops is set. loopEnd is exclusive, so a 100-sample sound may
    // loop over 0 to 100, while 100 to 100 is refused as empty.
    if ((e.flags & kLoops) && (e.loopStart >= e.loopEnd || e.loopEnd > e.length))
    {
        return Fail(reason, "loop outside the sample");
    }
    *out = e;
    return true;
}

// bankBytes is the final size with the sample data included, since ParseHeader compares it with
// the file range.
void WriteHeader(u8* out, u32 count, u32 bankBytes)
{
    xBeStore32(out, kMagic);
    xBeStore16(out + 4, kVersion);
    xBeStore16(out + 6, u16(count));
    xBeStore32(out + 8, kHeaderBytes + count * kEntryBytes);
    xBeStore32(out + 12, bankBytes);
}

void WriteEntry(u8* p, const Entry& e)
{
    // Cleared first so that bytes no field covers, such as byte 31, are written as zero.
    std::memset(p, 0, kEntryBytes);
    p[0] = e.format;
    p[1] = e.channels;
    xBeStore16(p + 2, e.flags);
    xBeStore32(p + 4, e.rate);
    xBeStore32(p + 8, e.length);
    xBeStore32(p + 12, e.loopStart);
    xBeStore32(p + 16, e.loopEnd);
    xBeStore32(p + 20, e.dataOffset);
    xBeStore32(p + 24, e.dataBytes);
    p[28] = e.volume;
    p[29] = e.pan;
    p[30] = e.priority;
    AdpcmInfoToBytes(e.adpcm[0], p + 32);
    AdpcmInfoToBytes(e.adpcm[1], p + 80);
}
} // namespace sound_bank
