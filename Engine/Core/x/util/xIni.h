#ifndef XINI_H
#define XINI_H

// Reader of ini texts already loaded into memory: the configuration file,
// single-system ini files, mini-game scripts and tweak files.
//
// xIniParse works in place: keys, values and section names point into the
// caller's buffer, which it changes (it writes NUL bytes) and which must stay
// alive and unchanged while the parsed file is used. Lookups ignore sections
// and letter case and return the first match in file order.

#include "xTypes.h"

struct xIniValue
{
    char* tok; // key
    char* val; // value (may be empty)
};

struct xIniSection
{
    char* sec; // section name
    s32 first; // index of the section's first value
    s32 count; // number of values under it
};

struct xIniFile
{
    s32 NumValues;
    s32 NumSections;
    xIniValue* Values;
    xIniSection* Sections;
    char name[256];     // not filled by the parser; carried for callers
    char pathname[256]; // not filled by the parser; carried for callers
};

// Parses `length` bytes of `text` (need not end in NUL). Returns null only
// when the memory for the result cannot be had.
xIniFile* xIniParse(char* text, s32 length);
// Frees the parsed file; the caller frees its text separately.
void xIniDestroy(xIniFile* ini);

// Index of the first value whose key matches, or -1; the second form begins
// the search at `start`.
s32 xIniGetIndex(xIniFile* ini, const char* tok);
s32 xIniGetIndex(xIniFile* ini, const char* tok, s32 start);

s32 xIniGetInt(xIniFile* ini, const char* tok, s32 def);
f32 xIniGetFloat(xIniFile* ini, const char* tok, f32 def);
const char* xIniGetString(xIniFile* ini, const char* tok, const char* def);
// Walks repeated keys in file order: start with index 0; after a match
// index is the match's position plus one; when nothing more matches the
// default is returned and index becomes -1 (and stays so).
const char* xIniGetString(xIniFile* ini, const char* tok, const char* def, s32& index);

// Skips leading spaces and tabs and cuts trailing ones by writing a NUL;
// returns the first kept character.
char* TrimWhitespace(char* text);

#endif
