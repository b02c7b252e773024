/*
 * Collects independent helpers: a counted startup, a table-driven CRC-32, printable forms of
 * four-character ids, a weighted random choice, sorts for arrays of records, ASCII to Shift-JIS
 * conversion and debug dumps. The CRC functions share one table, built on first need; the usual
 * order is startup, then xUtil_crc_init for the starting value, then xUtil_crc_update for each
 * piece of data. The typed sorts are thin wrappers that pair a comparison callback with one shared
 * quicksort, which moves whole records and looks only at the key inside them.
 */
#include "xutil.h"

#include "xDebug.h"
#include "xRand.h"
#include "xString.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Startups not yet matched by a shutdown; only the step from 0 to 1 does any work.
s32 g_xutilinit = 0;
u32 g_crc32_table[256];
s32 g_crc_needinit = 1;

namespace
{
// The CRC-32 polynomial in high-bit-first form, its x^32 term left implicit.
constexpr u32 k_CRCPolynomial = 0x04C11DB7u;

void xUtil_crc_buildtable()
{
    for (u32 i = 0; i < 256; i++)
    {
        // Each entry is the remainder of its index pushed through eight shifts from the top byte.
        // Entry 1 shifts seven times to 0x80000000, and the eighth shift turns it into the
        // polynomial itself.
        u32 c = i << 24;
        for (s32 b = 0; b < 8; b++)
        {
            c = (c & 0x80000000u) ? ((c << 1) ^ k_CRCPolynomial) : (c << 1);
        }
        g_crc32_table[i] = c;
    }
    g_crc_needinit = 0;
}
} // namespace

s32 xUtilStartup()
{
    if (g_xutilinit++ == 0)
    {
        DBprintf(DBML_VDBG, "xUtil: Startup\n");
        xUtil_crc_init();
    }
    return g_xutilinit;
}

s32 xUtilShutdown()
{
    g_xutilinit--;
    if (g_xutilinit == 0)
    {
        DBprintf(DBML_VDBG, "xUtil: Shutdown\n");
    }
    if (g_xutilinit < 0)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (g_xutilinit>=0) in '%s'\n", "xutil.cpp", __LINE__, "xUtilShutdown");
            xDebugValidateFailed();
        }
    }
    return g_xutilinit;
}

// Returns the value to pass as crc_accum for the first block, not a status.
u32 xUtil_crc_init()
{
    if (g_crc_needinit)
    {
        xUtil_crc_buildtable();
    }
    return 0xFFFFFFFFu;
}

// Takes the running value and returns the new one, so data fed in pieces gives the same result as
// data fed whole. The result is the raw register, with no final inversion. Null data or a size of
// zero or less returns crc_accum unchanged.
u32 xUtil_crc_update(u32 crc_accum, const u8* data, s32 datasize)
{
    if (g_crc_needinit)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (g_crc_needinit==0) in '%s'\n", "xutil.cpp", __LINE__, "xUtil_crc_update");
            xDebugValidateFailed();
        }
        DBprintf(DBML_WARN, "Scary CRC table not ready - initializing now\n");
        xUtil_crc_buildtable();
    }
    if (data == nullptr)
    {
        return crc_accum;
    }
    for (s32 i = 0; i < datasize; i++)
    {
        // The byte leaving at the top picks the table entry: 0xFFFFFFFF with data 0xFF picks entry
        // 0, which is 0, and leaves 0xFFFFFF00.
        crc_accum = (crc_accum << 8) ^ g_crc32_table[((crc_accum >> 24) ^ data[i]) & 0xFF];
    }
    return crc_accum;
}

// Returns static storage that the next call with the same bufnum overwrites, so two ids printed in
// one statement need different numbers. Buffers 4 and 5 give the characters reversed, and buffer 6
// gives both orders.
char* xUtil_idtag2string(u32 id, s32 bufnum)
{
    // Ten bytes fit the longest form, that of buffer 6: four characters, a slash, four more and
    // the NUL, as in "SND / DNS" for 0x534E4420.
    static char buf[7][10];

    if (bufnum < 0 || bufnum > 6)
    {
        bufnum = 0;
    }
    char fwd[4];
    for (s32 i = 0; i < 4; i++)
    {
        u8 c = (u8)(id >> (24 - 8 * i));
        fwd[i] = isprint(c) ? (char)c : '?';
    }
    char* s = buf[bufnum];
    if (bufnum == 4 || bufnum == 5)
    {
        s[0] = fwd[3];
        s[1] = fwd[2];
        s[2] = fwd[1];
        s[3] = fwd[0];
        s[4] = '\0';
    }
    else
    {
        s[0] = fwd[0];
        s[1] = fwd[1];
        s[2] = fwd[2];
        s[3] = fwd[3];
        s[4] = '\0';
    }
    if (bufnum == 6)
    {
        s[4] = '/';
        s[5] = fwd[3];
        s[6] = fwd[2];
        s[7] = fwd[1];
        s[8] = fwd[0];
        s[9] = '\0';
    }
    return s;
}

s32 xUtil_yesno(f32 wt)
{
    // Weights 0 and 1 are settled without drawing a random number. With the >= below, a draw of
    // exactly 0 would otherwise turn weight 0 into a yes.
    if (wt == 0.0f)
    {
        return 0;
    }
    if (wt == 1.0f)
    {
        return 1;
    }
    return (wt >= xurand()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Keyed record sorts

namespace
{
// Receives pointers to the keys, not to the records; callers look only at the sign of the result.
typedef s32 (*KeyCompare)(const u8* a, const u8* b);

s32 read_s32(const u8* p)
{
    // Copied out rather than read through a cast pointer, so the key needs no particular
    // alignment; the other readers do the same.
    s32 v;
    memcpy(&v, p, sizeof(v));
    return v;
}

u32 read_u32(const u8* p)
{
    u32 v;
    memcpy(&v, p, sizeof(v));
    return v;
}

f32 read_f32(const u8* p)
{
    f32 v;
    memcpy(&v, p, sizeof(v));
    return v;
}

// The key field holds a pointer to the text, not the text itself.
const char* read_str(const u8* p)
{
    const char* v;
    memcpy(&v, p, sizeof(v));
    return v;
}

s32 cmp_int(const u8* a, const u8* b)
{
    s32 ka = read_s32(a);
    s32 kb = read_s32(b);
    // Compared rather than subtracted, because the difference of two distant s32 keys can overflow
    // and change sign.
    return (ka < kb) ? -1 : (ka > kb) ? 1 : 0;
}

s32 cmp_uint(const u8* a, const u8* b)
{
    u32 ka = read_u32(a);
    u32 kb = read_u32(b);
    return (ka < kb) ? -1 : (ka > kb) ? 1 : 0;
}

// The sign of the float difference, read from its bit pattern.
s32 cmp_float(const u8* a, const u8* b)
{
    // 1.0 - 2.0 is -1.0, stored as 0xBF800000, which is negative when read as s32; 2.0 - 1.0 gives
    // 0x3F800000, which is positive.
    f32 d = read_f32(a) - read_f32(b);
    s32 bits;
    memcpy(&bits, &d, sizeof(bits));
    return bits;
}

s32 cmp_istr(const u8* a, const u8* b)
{
    const char* sa = read_str(a);
    const char* sb = read_str(b);
    // Null strings sort before all others and equal each other, which keeps them away from
    // xStricmp.
    if (sa == nullptr || sb == nullptr)
    {
        return (sa == sb) ? 0 : (sa == nullptr ? -1 : 1);
    }
    return xStricmp(sa, sb);
}

// Swaps two records, a word at a time (a byte at a time for any tail).
void swap_records(u8* a, u8* b, u32 width)
{
    if (a == b)
    {
        return;
    }
    u32 i = 0;
    for (; i + 4 <= width; i += 4)
    {
        u32 t;
        memcpy(&t, a + i, 4);
        memcpy(a + i, b + i, 4);
        memcpy(b + i, &t, 4);
    }
    for (; i < width; i++)
    {
        u8 t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// Insertion sort by adjacent swaps over records lo..hi inclusive.
void insertion_sort(u8* lo, u8* hi, u32 width, u32 key_offset, KeyCompare cmp)
{
    for (u8* k = lo + width; k <= hi; k += width)
    {
        // Only a strictly greater neighbour is passed, so records with equal keys keep their
        // order.
        for (u8* p = k; p > lo && cmp(p - width + key_offset, p + key_offset) > 0; p -= width)
        {
            swap_records(p - width, p, width);
        }
    }
}

// Ranges of up to this many records go to the insertion sort. The partition needs at least three,
// since it treats the first, second and last as separate records.
constexpr u32 k_QuickSortSmall = 7;

void quicksort(void* base, u32 num, u32 width, u32 key_offset, u32 key_size, KeyCompare cmp)
{
    xASSERT((key_offset & 3) == 0);
    // The key must lie wholly inside the record; the sum is taken in 64 bits so that a huge offset
    // cannot wrap past the test. Refusing fewer than two records also keeps num - 1 from wrapping
    // when num is 0.
    if (base == nullptr || num < 2 || width == 0 || (u64)key_offset + key_size > width)
    {
        return;
    }

    // Ranges still to sort; the larger part is pushed and the smaller one
    // is sorted next, so the stack never holds more than log2(num) ranges.
    struct Range
    {
        u8* lo;
        u8* hi;
    };
    // num is 32 bits wide, so halving allows at most 32 waiting ranges and the stack has room to
    // spare.
    Range stack[64];
    s32 sp = 0;

    u8* lo = (u8*)base;
    u8* hi = lo + (size_t)(num - 1) * width;

    for (;;)
    {
        size_t size = (size_t)(hi - lo) / width + 1;
        if (size <= k_QuickSortSmall)
        {
            insertion_sort(lo, hi, width, key_offset, cmp);
        }
        else
        {
            // Bringing the middle record to the front makes it a pivot candidate, so input that is
            // already sorted splits near the middle instead of one record at a time.
            u8* mid = lo + (size / 2) * width;
            swap_records(mid, lo, width);

            // Median of three into the first record: second <= first <= last.
            u8* second = lo + width;
            // With first 9, second 4 and last 5, only the second test swaps, leaving first 5,
            // second 4 and last 9, so 5 becomes the pivot.
            if (cmp(second + key_offset, hi + key_offset) > 0)
            {
                swap_records(second, hi, width);
            }
            if (cmp(lo + key_offset, hi + key_offset) > 0)
            {
                swap_records(lo, hi, width);
            }
            if (cmp(second + key_offset, lo + key_offset) > 0)
            {
                swap_records(second, lo, width);
            }

            // Partition around the first record.
            u8* i = second;
            u8* j = hi;
            for (;;)
            {
                // Both scans also stop on keys equal to the pivot. Equal records are swapped
                // needlessly, but a range full of duplicates still splits evenly.
                while (i < hi && cmp(i + key_offset, lo + key_offset) < 0)
                {
                    i += width;
                }
                while (j > lo && cmp(j + key_offset, lo + key_offset) > 0)
                {
                    j -= width;
                }
                if (i >= j)
                {
                    break;
                }
                swap_records(i, j, width);
                i += width;
                j -= width;
            }
            // j has come to rest on a record not greater than the pivot, so the exchange puts the
            // pivot in its final place and neither part needs to include it.
            swap_records(lo, j, width);

            // Lower part lo..j-1, upper part j+1..hi.
            size_t nlow = (size_t)(j - lo) / width;
            size_t nhigh = (size_t)(hi - j) / width;
            Range lower = {lo, j - width};
            Range upper = {j + width, hi};
            Range small = (nlow < nhigh) ? lower : upper;
            Range large = (nlow < nhigh) ? upper : lower;
            // The counts decide whether a part is used at all: when j is still at lo, the lower
            // range ends before its own start and its count is 0.
            size_t nsmall = (nlow < nhigh) ? nlow : nhigh;
            size_t nlarge = (nlow < nhigh) ? nhigh : nlow;

            // Parts of zero or one record are already in order and are dropped. A split into 300
            // and 699 pushes the 699 and goes on with the 300.
            if (nlarge > 1 && sp < 64)
            {
                stack[sp++] = large;
            }
            if (nsmall > 1)
            {
                lo = small.lo;
                hi = small.hi;
                continue;
            }
        }

        if (sp == 0)
        {
            break;
        }
        sp--;
        lo = stack[sp].lo;
        hi = stack[sp].hi;
    }
}
} // namespace

void quicksort_int(void* base, u32 num, u32 width, u32 key_offset)
{
    quicksort(base, num, width, key_offset, 4, cmp_int);
}

void quicksort_uint(void* base, u32 num, u32 width, u32 key_offset)
{
    quicksort(base, num, width, key_offset, 4, cmp_uint);
}

void quicksort_float(void* base, u32 num, u32 width, u32 key_offset)
{
    quicksort(base, num, width, key_offset, 4, cmp_float);
}

// Sorts records by the text their key pointer leads to, ignoring case. The key is as wide as a
// pointer, so key_offset must leave that much room in the record. Only records move, never the
// text.
void quicksort_istr(void* base, u32 num, u32 width, u32 key_offset)
{
    quicksort(base, num, width, key_offset, sizeof(const char*), cmp_istr);
}

// Takes quadratic time in the worst case, hence the limit of 100, but is quick on nearly sorted
// input and, unlike the quicksorts, keeps records with equal keys in order.
void isort_float(void* base, u32 num, u32 width, u32 key_offset)
{
    xASSERTMSG(num <= 100, "Use quicksort, fool.");
    xASSERT((width & 3) == 0);
    if (base == nullptr || num < 2 || width == 0 || (u64)key_offset + 4 > width)
    {
        return;
    }
    u8* lo = (u8*)base;
    insertion_sort(lo, lo + (size_t)(num - 1) * width, width, key_offset, cmp_float);
}

// ---------------------------------------------------------------------------
// ASCII to Shift-JIS

namespace
{
// Digits, capitals and small letters: pairs of (first character, offset
// added to the character).
const s16 ascii_table[3][2] = {
    {'0', (s16)(0x824F - '0')},
    {'A', (s16)(0x8260 - 'A')},
    {'a', (s16)(0x8281 - 'a')},
};

// The other printable characters: 0x20..0x2F, 0x3A..0x40, 0x5B..0x60,
// 0x7B..0x7E, in that order.
const u16 ascii_k_table[33] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, // space ! " # $ % & '
    0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E, // ( ) * + , - . /
    0x8146, 0x8147, 0x8171, 0x8181, 0x8172, 0x8148, 0x8197,         // : ; < = > ? @
    0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165,                 // [ \ ] ^ _ `
    0x816F, 0x8162, 0x8170, 0x8150,                                 // { | } ~
};

// Full-width question mark, shown in place of a byte that has no form.
constexpr u16 k_SJISFallback = 0x8148;

u16 sjis_of(u8 c)
{
    for (const auto& r : ascii_table)
    {
        s32 last = r[0] + ((r[0] == '0') ? 9 : 25);
        if (c >= r[0] && c <= last)
        {
            // The offsets are negative as s16, and the cast to u16 brings the code back into
            // range: 'B' gives 0x42 + 0x821F = 0x8261.
            return (u16)(c + r[1]);
        }
    }
    if (c >= 0x20 && c <= 0x2F)
    {
        return ascii_k_table[c - 0x20];
    }
    if (c >= 0x3A && c <= 0x40)
    {
        // The bases 16, 23 and 29 are the entries used by the ranges before: 16, then 7, then 6.
        // '@' lands on 16 + 6 = 22.
        return ascii_k_table[16 + (c - 0x3A)];
    }
    if (c >= 0x5B && c <= 0x60)
    {
        return ascii_k_table[23 + (c - 0x5B)];
    }
    if (c >= 0x7B && c <= 0x7E)
    {
        return ascii_k_table[29 + (c - 0x7B)];
    }
    // Control codes, 0x7F and bytes from 0x80 up end here.
    DBprintf(DBML_WARN, "bad ASCII code 0x%x\n", c);
    return k_SJISFallback;
}
} // namespace

void strtosjis(u8* dst, const u8* src, u32 dstSize)
{
    if (dst == nullptr || dstSize == 0)
    {
        return;
    }
    // Clearing the whole buffer first supplies the terminator, so the loop below writes none.
    memset(dst, 0, dstSize);
    if (src == nullptr)
    {
        return;
    }
    // Two bytes a character, and room kept for the closing zero.
    u32 pos = 0;
    // Stops before a pair that would take the last byte: a dstSize of 5 or 6 holds two characters,
    // and 1 or 2 holds none.
    for (; *src != '\0' && pos + 2 < dstSize; src++)
    {
        u16 code = sjis_of(*src);
        // The high byte goes first whatever the byte order of the machine, as Shift-JIS text
        // requires.
        dst[pos++] = (u8)(code >> 8);
        dst[pos++] = (u8)(code & 0xFF);
    }
}

// ---------------------------------------------------------------------------
// Debug dumps

void xUtil_niceBufDump(const char* buf, s32 size, s32 mode, s32)
{
#ifdef X_DEBUG
    if (buf == nullptr || size <= 0 || mode < 0)
    {
        return;
    }
    const bool bits = (mode == 0);
    const s32 perLine = bits ? 4 : 16;
    if (bits)
    {
        DBprintf(DBML_DBG, "-- Writing bytes as bits (%d per line)--\n", perLine);
    }
    else
    {
        DBprintf(DBML_DBG, "-- Writing bytes as HEX (%d per line) --\n", perLine);
    }
    DBprintf(DBML_DBG, "%-10s %-7s || %s\n", "< Offset >", "< Idx >", "< Byte Values >");

    const u8* p = (const u8*)buf;
    for (s32 start = 0; start < size; start += perLine)
    {
        char line[256];
        s32 n = snprintf(line, sizeof(line), "0x%08X (%05d) || ", (u32)start, start);
        for (s32 i = 0; i < perLine; i++)
        {
            s32 at = start + i;
            if (bits)
            {
                if (at < size)
                {
                    u8 b = p[at];
                    n += snprintf(line + n, sizeof(line) - n, "%d%d%d%d%d%d%d%d ", (b >> 7) & 1, (b >> 6) & 1,
                                  (b >> 5) & 1, (b >> 4) & 1, (b >> 3) & 1, (b >> 2) & 1, (b >> 1) & 1, b & 1);
                }
                else
                {
                    // Nine blanks match eight digits and their space, so the text column of a
                    // short last line stays aligned.
                    n += snprintf(line + n, sizeof(line) - n, "%9s", "");
                }
            }
            else
            {
                if (at < size)
                {
                    n += snprintf(line + n, sizeof(line) - n, "%02X", p[at]);
                }
                else
                {
                    n += snprintf(line + n, sizeof(line) - n, "  ");
                }
                // Hex bytes are grouped in pairs; the gap is added for absent bytes too, to keep
                // the columns.
                if (i & 1)
                {
                    n += snprintf(line + n, sizeof(line) - n, " ");
                }
            }
        }
        for (s32 i = 0; i < perLine && start + i < size; i++)
        {
            u8 c = p[start + i];
            line[n++] = isprint(c) ? (char)c : '?';
        }
        line[n++] = '\n';
        line[n] = '\0';
        // Printed through "%s" because the text column may contain a '%' from the dumped data.
        DBprintf(DBML_DBG, "%s", line);
    }
#else
    (void)buf;
    (void)size;
    (void)mode;
#endif
}

void xUtil_spit_flagbits(u32 flags, s32 bytes)
{
#ifdef X_DEBUG
    // A byte count outside 1..4 shows all 32 bits.
    if (bytes < 1 || bytes > 4)
    {
        bytes = 4;
    }
    // One pair of rows per byte, highest byte first: the bit numbers, then
    // the bits' values.
    for (s32 byte = bytes - 1; byte >= 0; byte--)
    {
        char numbers[64];
        char values[64];
        s32 nn = 0;
        s32 nv = 0;
        for (s32 bit = byte * 8 + 7; bit >= byte * 8; bit--)
        {
            // Both rows use three characters a bit, so each value stands under its number: flags
            // 0x05 with one byte shows a 1 under 02 and under 00.
            nn += snprintf(numbers + nn, sizeof(numbers) - nn, " %02d", bit);
            nv += snprintf(values + nv, sizeof(values) - nv, " %2d", (s32)((flags >> bit) & 1));
        }
        DBprintf(DBML_DBG, "%s\n", numbers);
        DBprintf(DBML_DBG, "%s\n", values);
    }
#else
    (void)flags;
    (void)bytes;
#endif
}
