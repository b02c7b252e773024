#include "xIni.h"

#include "iMemMgr.h"
#include "xDebug.h"
#include "xString.h"

#include <cstdlib>
#include <cstring>

namespace
{
// One block holds the record, both tables and the last line. It comes from
// the allocator behind the 3-D kit's memory functions, so that it can be
// freed on its own, unlike heap blocks.
void* xIniAllocBlock(size_t size)
{
    if (size > 0xFFFFFFF0u)
    {
        return nullptr;
    }
    return iMemMgrMalloc((u32)size, 0);
}

void xIniFreeBlock(void* p)
{
    iMemMgrFree(p);
}
} // namespace

char* TrimWhitespace(char* text)
{
    xASSERT(text);
    if (text == nullptr)
    {
        return nullptr;
    }
    while (*text == ' ' || *text == '\t')
    {
        text++;
    }
    if (*text != '\0')
    {
        char* last = text + strlen(text) - 1;
        while (last > text && (*last == ' ' || *last == '\t'))
        {
            last--;
        }
        last[1] = '\0';
    }
    return text;
}

namespace
{
const char k_LineBreaks[] = "\r\n";

// Capacities of the tables placed behind the record, used to bound every
// append whatever the text holds.
struct ParseTables
{
    xIniFile* ini;
    s32 maxValues;
    s32 maxSections;
};

void xIniParseLine(ParseTables& t, char* line)
{
    line = TrimWhitespace(line);
    if (*line == '\0' || *line == '#')
    {
        return;
    }

    xIniFile* ini = t.ini;
    if (*line == '[')
    {
        char* close = strchr(line + 1, ']');
        if (close == nullptr)
        {
            return;
        }
        *close = '\0';
        char* name = TrimWhitespace(line + 1);
        if (*name == '\0' || ini->NumSections >= t.maxSections)
        {
            return;
        }
        xIniSection& s = ini->Sections[ini->NumSections++];
        s.sec = name;
        s.first = ini->NumValues;
        s.count = 0;
        return;
    }

    char* eq = strchr(line, '=');
    if (eq == nullptr)
    {
        return;
    }
    *eq = '\0';
    char* key = TrimWhitespace(line);
    if (*key == '\0')
    {
        return;
    }
    char* val = eq + 1;
    char* comment = strchr(val, '#');
    if (comment != nullptr)
    {
        *comment = '\0';
    }
    val = TrimWhitespace(val);

    if (ini->NumValues >= t.maxValues)
    {
        return;
    }
    xIniValue& v = ini->Values[ini->NumValues++];
    v.tok = key;
    v.val = val;
    if (ini->NumSections > 0)
    {
        ini->Sections[ini->NumSections - 1].count++;
    }
}
} // namespace

xIniFile* xIniParse(char* text, s32 length)
{
    if (text == nullptr || length < 0)
    {
        length = 0;
    }

    s32 brackets = 0;
    s32 crs = 0;
    s32 lfs = 0;
    s32 lastBreak = -1;
    for (s32 i = 0; i < length; i++)
    {
        char c = text[i];
        if (c == '[')
        {
            brackets++;
        }
        else if (c == '\r')
        {
            crs++;
            lastBreak = i;
        }
        else if (c == '\n')
        {
            lfs++;
            lastBreak = i;
        }
    }

    // Every line ends at a carriage return, a line feed or the end of the
    // text, so the sum bounds the lines even when lone CRs and lone LFs are
    // mixed. Each section header takes at least one "[".
    size_t valueSlots = (size_t)crs + (size_t)lfs + 1;
    size_t sectionSlots = (size_t)brackets;
    size_t lastLen = (lastBreak < 0) ? (size_t)length : (size_t)(length - lastBreak - 1);

    size_t recordSize = sizeof(xIniFile);
    size_t valuesSize = valueSlots * sizeof(xIniValue);
    size_t sectionsSize = sectionSlots * sizeof(xIniSection);
    size_t total = recordSize + valuesSize + sectionsSize + lastLen + 1;

    u8* block = (u8*)xIniAllocBlock(total);
    if (block == nullptr)
    {
        return nullptr;
    }
    memset(block, 0, recordSize);

    xIniFile* ini = (xIniFile*)block;
    ini->NumValues = 0;
    ini->NumSections = 0;
    ini->Values = (xIniValue*)(block + recordSize);
    ini->Sections = (xIniSection*)(block + recordSize + valuesSize);

    // The last line lives in the block, so the caller's buffer can end in a
    // NUL written over its last line break.
    char* lastLine = (char*)(block + recordSize + valuesSize + sectionsSize);
    if (lastLen > 0)
    {
        memcpy(lastLine, text + (lastBreak + 1), lastLen);
    }
    lastLine[lastLen] = '\0';
    if (lastBreak >= 0)
    {
        text[lastBreak] = '\0';
    }
    else if (length > 0)
    {
        text[0] = '\0';
    }

    ParseTables t = {ini, (s32)valueSlots, (s32)sectionSlots};
    char* cursor = nullptr;
    char* line = (length > 0) ? xStrTok(text, k_LineBreaks, &cursor) : nullptr;
    while (line != nullptr)
    {
        xIniParseLine(t, line);
        line = xStrTok(nullptr, k_LineBreaks, &cursor);
    }
    line = xStrTok(lastLine, k_LineBreaks, &cursor);
    while (line != nullptr)
    {
        xIniParseLine(t, line);
        line = xStrTok(nullptr, k_LineBreaks, &cursor);
    }
    return ini;
}

void xIniDestroy(xIniFile* ini)
{
    if (ini != nullptr)
    {
        xIniFreeBlock(ini);
    }
}

s32 xIniGetIndex(xIniFile* ini, const char* tok)
{
    return xIniGetIndex(ini, tok, 0);
}

s32 xIniGetIndex(xIniFile* ini, const char* tok, s32 start)
{
    if (ini == nullptr || tok == nullptr)
    {
        return -1;
    }
    if (start < 0)
    {
        start = 0;
    }
    for (s32 i = start; i < ini->NumValues; i++)
    {
        if (xStricmp(ini->Values[i].tok, tok) == 0)
        {
            return i;
        }
    }
    return -1;
}

s32 xIniGetInt(xIniFile* ini, const char* tok, s32 def)
{
    s32 i = xIniGetIndex(ini, tok);
    if (i == -1)
    {
        return def;
    }
    return atoi(ini->Values[i].val);
}

f32 xIniGetFloat(xIniFile* ini, const char* tok, f32 def)
{
    s32 i = xIniGetIndex(ini, tok);
    if (i == -1)
    {
        return def;
    }
    return (f32)atof(ini->Values[i].val);
}

const char* xIniGetString(xIniFile* ini, const char* tok, const char* def)
{
    s32 i = xIniGetIndex(ini, tok);
    if (i == -1)
    {
        return def;
    }
    return ini->Values[i].val;
}

const char* xIniGetString(xIniFile* ini, const char* tok, const char* def, s32& index)
{
    // -1 means the walk is over; it does not start again from the top.
    if (index < 0)
    {
        index = -1;
        return def;
    }
    s32 i = xIniGetIndex(ini, tok, index);
    if (i == -1)
    {
        index = -1;
        return def;
    }
    index = i + 1;
    return ini->Values[i].val;
}
