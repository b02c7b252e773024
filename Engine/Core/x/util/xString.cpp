/*
 * Hashes names to 32-bit ids, and compares, searches, splits and parses text without allocating.
 * The hashes all feed one byte at a time through HashStep, which is why a hash can be continued
 * from a stored prefix. The tokenizers share DelimSet, and the two that resume keep their place in
 * memory the caller supplies: a pointer for xStrTok, the head of the buffer for xStrTokBuffer. The
 * case-blind routines differ in whether they fold up or down, so their orderings are not
 * interchangeable.
 */
#include "xString.h"

#include "xDebug.h"
#include "xOutput.h"

#include <cstdlib>
#include <cstring>

namespace
{
// One step of the name hash. Bytes with bits 5 and 6 both set lose 0x20
// (a..z become A..Z, and so do 0x60..0x7F and 0xE0..0xFF); the folded byte
// is then taken as a signed 8-bit value.
inline u32 HashStep(u32 h, char c)
{
    const u8 b = static_cast<u8>(c);
    const s32 s = static_cast<s8>(b);
    // Shifting right by one brings bit 6 down onto bit 5, so 0x20 survives only where both are
    // set: 0x61 loses 0x20, 0x41 loses nothing.
    const u32 fold = static_cast<u32>(b) & static_cast<u32>(s >> 1) & 0x20u;
    const s32 folded = static_cast<s8>(static_cast<u8>(b - fold));
    // The sum wraps modulo 2^32, negative folded bytes included; "ab" and "AB" both give 65 * 131
    // + 66 = 8581.
    return h * 131u + static_cast<u32>(folded);
}

// Upper-case folding: the signed byte values 'a'..'z' lose 32.
inline s32 FoldUpper(char c)
{
    const s32 v = static_cast<s8>(c);
    return (v >= 'a' && v <= 'z') ? v - 32 : v;
}

// Lower-case folding: every byte with bit 6 set gets bit 5 set
// ('A' -> 'a', '@' -> '`', '[' -> '{').
inline s32 FoldLower(char c)
{
    const s32 v = static_cast<s8>(c);
    return static_cast<s32>(static_cast<u32>(v) | ((static_cast<u32>(v) >> 1) & 0x20u));
}

// 256-bit delimiter set indexed by the unsigned byte value; the NUL that
// ends the delimiter string is a member too.
struct DelimSet
{
    u32 bits[8];

    explicit DelimSet(const char* control)
    {
        std::memset(bits, 0, sizeof(bits));
        const unsigned char* p = reinterpret_cast<const unsigned char*>(control);
        for (;;)
        {
            // The bit is set before the end test so that the NUL gets in: scans that run while
            // !has(*p) have no other stop at the end of the text. A ',' (44) sets bit 12 of word
            // 1.
            bits[*p >> 5] |= 1u << (*p & 31);
            if (*p == 0)
            {
                break;
            }
            p++;
        }
    }

    bool has(char c) const
    {
        // Without the unsigned cast a byte of 0x80 or more could index before the array.
        const u8 b = static_cast<u8>(c);
        return (bits[b >> 5] >> (b & 31)) & 1u;
    }
};

// Length of a view up to its first NUL.
inline u32 ViewLength(const char* text, u32 size)
{
    u32 n = 0;
    while (n < size && text[n] != '\0')
    {
        n++;
    }
    return n;
}

inline bool IsFloatListSeparator(char c)
{
    switch (c)
    {
    case '\t':
    case ' ':
    case '+':
    case '[':
    case ']':
    case '{':
    case '}':
    case '(':
    case ')':
    case ',':
    case ':':
    case ';':
        return true;
    default:
        return false;
    }
}

// The 'f' is let through so that "3f" stays one run; atof then stops at it. A sign is not part of
// a run.
inline bool IsFloatChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == 'f';
}

inline int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

u32 xStrHash(const char* s)
{
    u32 h = 0;
    if (!s)
    {
        return h;
    }
    for (; *s != '\0'; s++)
    {
        h = HashStep(h, *s);
    }
    return h;
}

u32 xStrHash(const char* s, size_t size)
{
    xASSERT((size == 0) || (s != 0));
    u32 h = 0;
    if (!s)
    {
        return h;
    }
    for (size_t i = 0; i < size && s[i] != '\0'; i++)
    {
        h = HashStep(h, s[i]);
    }
    return h;
}

u32 xStrHashCat(u32 prefix, const char* s)
{
    // A null text leaves the prefix as it was, after a warning, where xStrHash answers null with 0
    // and no message.
    if (!s)
    {
        xOutWarn("UTIL", "INVALID:str in %s in %s(%d)\n", __FUNCTION__, __FILE_NAME__, __LINE__);
        return prefix;
    }
    u32 h = prefix;
    for (; *s != '\0'; s++)
    {
        h = HashStep(h, *s);
    }
    return h;
}

u32 xStrHashCatDecimal(u32 prefix, s32 value)
{
    char digits[10];
    int n = 0;
    // Negated as unsigned because -value would overflow for the lowest s32; its magnitude,
    // 2147483648, just fills the ten digits.
    u32 m = value < 0 ? 0u - u32(value) : u32(value);
    do
    {
        digits[n++] = char('0' + m % 10);
        m /= 10;
    } while (m != 0);
    u32 h = prefix;
    if (value < 0)
    {
        h = HashStep(h, '-');
    }
    // The digits were produced lowest first, so they are hashed from the back: -42 stores '2', '4'
    // and hashes '-', '4', '2'.
    while (n > 0)
    {
        h = HashStep(h, digits[--n]);
    }
    return h;
}

// Skips leading delimiters, then ends the token in place and leaves the cursor after the delimiter
// it overwrote. With "a,,b" and ",", the first call returns "a", the second skips the remaining
// comma and returns "b", and the third returns null.
char* xStrTok(char* string, const char* control, char** nextoken)
{
    const DelimSet set(control);
    char* p = string ? string : *nextoken;
    if (!p)
    {
        return nullptr;
    }
    while (*p != '\0' && set.has(*p))
    {
        p++;
    }
    char* token = p;
    while (!set.has(*p))
    {
        p++;
    }
    if (*p != '\0')
    {
        *p = '\0';
        p++;
    }
    *nextoken = p;
    // An empty token is found only at the end of the text, where p has not moved; the cursor then
    // rests on the NUL and later calls return null too.
    return (p == token) ? nullptr : token;
}

// Splits by the same rule as xStrTokBuffer, so the longest length plus one, plus the size of a
// pointer, is the buffer that function needs. "ab,,cde" split at ',' counts 2 with a longest of 3.
int xStrTokCount(const char* string, const char* control, int* longest)
{
    const DelimSet set(control);
    int count = 0;
    int maxLen = 0;
    const char* p = string;
    if (p)
    {
        for (;;)
        {
            while (*p != '\0' && set.has(*p))
            {
                p++;
            }
            if (*p == '\0')
            {
                break;
            }
            const char* token = p;
            while (!set.has(*p))
            {
                p++;
            }
            const int len = static_cast<int>(p - token);
            if (len > maxLen)
            {
                maxLen = len;
            }
            count++;
        }
    }
    if (longest)
    {
        *longest = maxLen;
    }
    return count;
}

char* xStrTokBuffer(const char* string, const char* control, void* buffer)
{
    const DelimSet set(control);
    char* bytes = static_cast<char*>(buffer);
    char* out = bytes + sizeof(const char*);

    // The cursor is the buffer's first pointer; copied bytewise because the
    // caller's buffer need not be pointer-aligned.
    const char* p = string;
    if (!p)
    {
        std::memcpy(&p, bytes, sizeof(p));
        if (!p)
        {
            return nullptr;
        }
    }
    while (*p != '\0' && set.has(*p))
    {
        p++;
    }
    const char* token = p;
    while (!set.has(*p))
    {
        p++;
    }
    const size_t len = static_cast<size_t>(p - token);
    std::memcpy(out, token, len);
    out[len] = '\0';
    // Leaving the cursor on the final NUL, not past it, makes the next call find an empty token
    // and return null.
    if (*p != '\0')
    {
        p++;
    }
    std::memcpy(bytes, &p, sizeof(p));
    return (len == 0) ? nullptr : out;
}

const char* xStristr(const char* s, const char* pattern)
{
    for (const char* start = s;; start++)
    {
        const char* t = start;
        const char* q = pattern;
        while (*q != '\0' && *t != '\0' && FoldUpper(*t) == FoldUpper(*q))
        {
            t++;
            q++;
        }
        // Tested before the end of the text, so an empty pattern matches at s and "lo" is found at
        // the very end of "HELLO".
        if (*q == '\0')
        {
            return start;
        }
        if (*start == '\0')
        {
            return nullptr;
        }
    }
}

char* xStristr(char* s, const char* pattern)
{
    return const_cast<char*>(xStristr(static_cast<const char*>(s), pattern));
}

int xStricmp(const char* a, const char* b)
{
    s32 fa = FoldUpper(*a);
    s32 fb = FoldUpper(*b);
    while (fa == fb && *a != '\0' && *b != '\0')
    {
        a++;
        b++;
        fa = FoldUpper(*a);
        fb = FoldUpper(*b);
    }
    // The loop ends on a folded difference or at the end of both texts; only the second leaves
    // equal bytes here.
    if (*a == *b)
    {
        return 0;
    }
    return (fa < fb) ? -1 : 1;
}

int xMemicmp(const void* a, const void* b, size_t count)
{
    const char* pa = static_cast<const char*>(a);
    const char* pb = static_cast<const char*>(b);
    for (size_t i = 0; i < count; i++)
    {
        const s32 fa = FoldUpper(pa[i]);
        const s32 fb = FoldUpper(pb[i]);
        if (fa != fb)
        {
            // Second minus first, so 'A' against 'B' gives 1 where imemcmp gives -1; use the
            // result only as zero or non-zero.
            return fb - fa;
        }
    }
    return 0;
}

int imemcmp(const void* a, const void* b, size_t count)
{
    const char* pa = static_cast<const char*>(a);
    const char* pb = static_cast<const char*>(b);
    for (size_t i = 0; i < count; i++)
    {
        // This folding sets a single bit, so '[' and '{' also compare equal, unlike in xMemicmp.
        const s32 fa = FoldLower(pa[i]);
        const s32 fb = FoldLower(pb[i]);
        if (fa != fb)
        {
            return fa - fb;
        }
    }
    return 0;
}

void xStrupr(char* s)
{
    for (; *s != '\0'; s++)
    {
        *s = static_cast<char>(FoldUpper(*s));
    }
}

int xStrParseFloatList(f32* dest, const char* strbuf, int max)
{
    if (!strbuf)
    {
        return 0;
    }
    // Each number is copied out before it is converted, so the caller's
    // text is read only. Longer runs than any real number are cut to fit.
    char number[256];
    const char* p = strbuf;
    int count = 0;
    while (count < max)
    {
        while (IsFloatListSeparator(*p))
        {
            p++;
        }
        if (*p == '\0')
        {
            break;
        }
        bool negative = false;
        // The minus is taken here rather than left to atof so that blanks may follow it: "- 2.5"
        // stores -2.5.
        if (*p == '-')
        {
            negative = true;
            p++;
            while (*p == '\t' || *p == ' ')
            {
                p++;
            }
        }
        const char* start = p;
        bool digit = false;
        while (IsFloatChar(*p))
        {
            digit = digit || (*p >= '0' && *p <= '9');
            p++;
        }
        // A run without a digit ends the list. This is also what stops the loop at a character
        // that is neither separator nor number: "1 x 2" stores 1 and returns a count of 1.
        if (!digit)
        {
            break;
        }
        size_t len = static_cast<size_t>(p - start);
        if (len >= sizeof(number))
        {
            len = sizeof(number) - 1;
        }
        std::memcpy(number, start, len);
        number[len] = '\0';
        f32 value = xStrParseFloat(number);
        if (negative)
        {
            value = -value;
        }
        dest[count++] = value;
        if (*p == '\0')
        {
            break;
        }
    }
    return count;
}

f32 xStrParseFloat(const char* s)
{
    return static_cast<f32>(std::atof(s));
}

int icompare(const substr& a, const substr& b)
{
    const u32 la = ViewLength(a.text, a.size);
    const u32 lb = ViewLength(b.text, b.size);
    const int r = imemcmp(a.text, b.text, la < lb ? la : lb);
    if (r != 0)
    {
        return r;
    }
    if (la == lb)
    {
        return 0;
    }
    return (la < lb) ? -1 : 1;
}

u32 atox(const substr& s, size_t& digits)
{
    digits = 0;
    if (!s.text)
    {
        return 0;
    }
    // Eight digits fill 32 bits, so the value cannot overflow. "1Fz" gives 0x1F with digits = 2;
    // digits = 0 tells a missing number from a real "0".
    const u32 n = s.size < 8 ? s.size : 8;
    u32 value = 0;
    while (digits < n)
    {
        const int d = HexDigit(s.text[digits]);
        if (d < 0)
        {
            break;
        }
        value = value * 16 + static_cast<u32>(d);
        digits++;
    }
    return value;
}

u32 atox(const substr& s)
{
    size_t digits;
    return atox(s, digits);
}

const char* find_char(const substr& s, char c)
{
    if (!s.text)
    {
        return nullptr;
    }
    for (u32 i = 0; i < s.size && s.text[i] != '\0'; i++)
    {
        if (s.text[i] == c)
        {
            return s.text + i;
        }
    }
    return nullptr;
}

const char* find_char(const substr& s, const substr& set)
{
    if (!s.text || !set.text || set.size == 0)
    {
        return nullptr;
    }
    // Small sets are bounded by their size; a set of 12 or more characters
    // runs to its terminating NUL.
    const u32 setSize = (set.size < 12) ? set.size : static_cast<u32>(std::strlen(set.text));
    // The text is the outer loop, so the earliest match in the text wins whatever the order of the
    // set: "x;y," with the set ",;" returns the ';'.
    for (u32 i = 0; i < s.size && s.text[i] != '\0'; i++)
    {
        const char c = s.text[i];
        for (u32 k = 0; k < setSize; k++)
        {
            if (set.text[k] == c)
            {
                return s.text + i;
            }
        }
    }
    return nullptr;
}

void skip_ws(const char*& text, u32& size)
{
    xASSERT((size == 0) || (text != 0));
    if (!text)
    {
        return;
    }
    u32 skipped = 0;
    while (skipped < size && text[skipped] != '\0' && is_ws(text[skipped]))
    {
        skipped++;
    }
    text += skipped;
    size -= skipped;
}

u32 rskip_ws(const char*& text, u32& size)
{
    xASSERT(text != 0);
    if (!text)
    {
        return size;
    }
    // A NUL inside the view ends it; the end is looked for from there so
    // that nothing past the NUL is read.
    size = ViewLength(text, size);
    while (size > 0 && is_ws(text[size - 1]))
    {
        size--;
    }
    return size;
}

void trim_ws(const char*& text, u32& size)
{
    // An all-blank view comes out empty, with text moved to its old end. The second step asserts a
    // non-null text even when size is 0, which the first does not.
    skip_ws(text, size);
    rskip_ws(text, size);
}

substr& skip_ws(substr& s)
{
    skip_ws(s.text, s.size);
    return s;
}

substr& rskip_ws(substr& s)
{
    rskip_ws(s.text, s.size);
    return s;
}

substr& trim_ws(substr& s)
{
    trim_ws(s.text, s.size);
    return s;
}
