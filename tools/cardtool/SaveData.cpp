/*
 * Turns the raw bytes of a save into text lines and one verdict. Describe checks the tag, then
 * version and size, then the checksum, and steps from block header to block header until the bytes
 * run out or a header makes no sense. A bad checksum fails the verdict but does not stop the walk,
 * so the blocks are still listed. DataOffset gives the place in the file where those bytes begin.
 */
#include "SaveData.h"

#include "BeReader.h"

#include <cstdarg>
#include <cstdio>

namespace savedata
{
namespace
{
constexpr u32 kIconBlock = 23616;

// CRC-32 taken from the high bit down, starting from all ones and with no final inversion, so it
// does not match the common reflected form that zlib computes. No bytes give 0xFFFFFFFF.
u32 Crc(const u8* p, size_t n)
{
    u32 c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++)
    {
        c ^= u32(p[i]) << 24;
        for (int k = 0; k < 8; k++)
        {
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        }
    }
    return c;
}

// High byte first, so 0x4C454452 reads "LEDR"; unprintable bytes become '?'.
std::string Tag(u32 t)
{
    std::string s;
    for (int i = 3; i >= 0; i--)
    {
        const char c = char((t >> (8 * i)) & 0xFF);
        s += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}

std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}
} // namespace

u32 DataOffset(u32 sectorSize)
{
    if (sectorSize == 0)
    {
        return kIconBlock;
    }
    // Rounds up to whole sectors: 23616 becomes 24576 with sectors of 8192 and 24064 with sectors
    // of 512.
    return ((kIconBlock + sectorSize - 1) / sectorSize) * sectorSize;
}

std::vector<std::string> Describe(const u8* data, size_t size, bool* ok)
{
    std::vector<std::string> out;
    bool good = false;
    BeReader r(data, size);
    u32 tag = 0, version = 0, total = 0, crc = 0;
    r.u32v(tag);
    r.u32v(version);
    r.u32v(total);
    r.u32v(crc);
    if (!r.ok() || tag != 0x47444154u)
    {
        out.push_back("save data: none (no \"GDAT\" header)");
    }
    else if (version != 1 || total < 16 || total > size)
    {
        out.push_back(Line("save data: damaged header (version %u, size %u of %zu bytes)", version, total, size));
    }
    else
    {
        // The total includes the 16 header bytes, which the checksum leaves out. The range test
        // above keeps this subtraction from wrapping and the read inside `size`.
        const u32 actual = Crc(data + 16, total - 16);
        out.push_back(Line("save data: version %u, %u bytes, checksum %08X (%s)", version, total, crc,
                           actual == crc ? "good" : "bad"));
        good = actual == crc;
        BeReader w(data, total);
        w.skip(16);
        while (w.remaining() > 0)
        {
            if (w.remaining() < 12)
            {
                out.push_back(Line("  block header at %zu cut short", w.pos()));
                good = false;
                break;
            }
            const u32 t = w.readU32();
            const s32 R = w.readS32();
            const s32 U = w.readS32();
            const size_t at = w.pos();
            // A reserved size above zero makes each skip move forward, so the walk ends; the limit
            // by the bytes left keeps it inside the data. Payloads must start at an even offset.
            if (R <= 0 || U < 0 || U > R || (size_t)R > w.remaining() || (at & 1))
            {
                out.push_back(Line("  block '%s' at %zu: damaged (reserved %d, used %d, %zu bytes left)",
                                   Tag(t).c_str(), at, R, U, w.remaining()));
                good = false;
                break;
            }
            std::string line = Line("  block '%s' at %zu: reserved %d, used %d", Tag(t).c_str(), at, R, U);
            // 88 is the 64-byte label plus the 24 bytes read after it. The label loop stops at 63,
            // which keeps its last zero.
            if (t == 0x4C454452u && U >= 88) // "LEDR"
            {
                char label[64] = {};
                for (int i = 0; i < 63 && data[at + i]; i++)
                {
                    const char c = char(data[at + i]);
                    label[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
                }
                BeReader l(data + at + 64, 24);
                const s32 progress = l.readS32();
                l.skip(4);
                u64 time = 0;
                l.u64v(time);
                s8 icon = 0;
                l.s8v(icon);
                line += Line(": '%s', progress %d, play time %lld, icon %d", label, progress, (long long)time, icon);
            }
            out.push_back(line);
            w.skip((size_t)R);
        }
    }
    if (ok)
    {
        *ok = good;
    }
    return out;
}
} // namespace savedata
