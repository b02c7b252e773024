#ifndef XSTRING_H
#define XSTRING_H

// Name hash and string helpers.
//
// xStrHash turns every asset name, dynamic type name and tweak name into a
// 32-bit id. The comparisons and tokenizers serve the ini, configuration and
// animation-table readers; substr is the pointer-and-length view the text
// markup parser and the tweak records are built on. None of these functions
// keeps state or allocates memory.

#include "xTypes.h"

#include <cstddef>

// A view of characters that need not be NUL-terminated. Every function below
// also stops at the first NUL inside `size`.
struct substr
{
    const char* text;
    u32 size;

    static substr create(const char* text, u32 size)
    {
        substr s;
        s.text = text;
        s.size = size;
        return s;
    }
};

// Name hash: letters fold to upper case (and 0x60..0x7F, 0xE0..0xFF move
// down by 0x20); h = h * 131 + folded byte read as signed. "" hashes to 0.
u32 xStrHash(const char* s);
// Hash of at most `size` bytes, stopping earlier at a NUL; size 0 gives 0.
u32 xStrHash(const char* s, size_t size);
// Continues a running hash over `s`: xStrHashCat(xStrHash(a), b) is the
// hash of a followed by b.
u32 xStrHashCat(u32 prefix, const char* s);
// Continues a running hash over `value` written in decimal as "%d" writes
// it (a '-' before a negative number): the same hash as xStrHashCat over
// that text, without formatting it.
u32 xStrHashCatDecimal(u32 prefix, s32 value);

// Tokenizer over a writable text: delimiters after the token are replaced by
// NUL. Pass null as `string` to continue from `nextoken`.
char* xStrTok(char* string, const char* control, char** nextoken);
// Counts the tokens of a constant text; the longest token's length goes to
// `longest` when it is not null.
int xStrTokCount(const char* string, const char* control, int* longest);
// Tokenizer over a constant text. `buffer` holds the cursor (one pointer)
// followed by room for the longest token plus its NUL; the result points to
// the copied token inside the buffer, or is null when no token remained.
// Pass null as `string` to continue from the cursor kept in the buffer.
char* xStrTokBuffer(const char* string, const char* control, void* buffer);

// Case-insensitive search (letters folded to upper case).
const char* xStristr(const char* s, const char* pattern);
char* xStristr(char* s, const char* pattern);
// -1, 0 or 1; letters folded to upper case.
int xStricmp(const char* a, const char* b);
// 0 when the `count` bytes are equal ignoring letter case, else non-zero.
int xMemicmp(const void* a, const void* b, size_t count);
// Lower-case folded comparison of `count` bytes: 0 when equal, else the
// difference of the first differing folded bytes (first minus second).
int imemcmp(const void* a, const void* b, size_t count);
void xStrupr(char* s);

// Parses up to `max` floats from a parameter text such as "[1, -2.5, 3f]".
// The text is not modified. Returns the number stored.
int xStrParseFloatList(f32* dest, const char* strbuf, int max);
// The text's value as a float (standard atof, narrowed).
f32 xStrParseFloat(const char* s);

// Compares two views ignoring case; the shorter of two views with equal
// leading characters is smaller.
int icompare(const substr& a, const substr& b);

// Up to 8 hexadecimal digits of the view; the digit count goes to `digits`.
u32 atox(const substr& s);
u32 atox(const substr& s, size_t& digits);

// First occurrence of `c`, or of any character of `set`, in the view.
const char* find_char(const substr& s, char c);
const char* find_char(const substr& s, const substr& set);

// Space, tab and line feed (not carriage return).
inline bool is_ws(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Leading, trailing or both kinds of whitespace removed from a view.
void skip_ws(const char*& text, u32& size);
u32 rskip_ws(const char*& text, u32& size);
void trim_ws(const char*& text, u32& size);
substr& skip_ws(substr& s);
substr& rskip_ws(substr& s);
substr& trim_ws(substr& s);

#endif // XSTRING_H
