// The per-scene memory-reserve map.

#include "zMemReserveMap.h"

#include "iFile.h"
#include "xFile.h"
#include "xDebug.h"
#include "xIni.h"
#include "xString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// Entries fill from the front and none is freed singly, so the first zero tag ends the used part.
// A tag stored twice takes two entries, and the lookup finds the earlier one.
zConfigSceneMemReserve sceneMemReserveMap[k_MEMRESERVE_ENTRIES];

// Larger files are no reserve map.
constexpr u32 k_MemReserveFileMax = 256 * 1024;

// Needs a nonzero tag: a zero one would leave the entry marked free, and the next store would
// overwrite it.
void StoreEntry(u32 sceneTag, s32 memReserve, u8 enabled)
{
    for (zConfigSceneMemReserve& e : sceneMemReserveMap)
    {
        if (e.sceneTag == 0)
        {
            e.sceneTag = sceneTag;
            e.memReserve = memReserve;
            e.enabled = enabled;
            return;
        }
    }
    xFAIL("Too many scenes for memory piggy bank system.");
}

// Reads exactly four characters with no check for a terminator, so callers must supply all four.
// "hb01" gives 0x48423031. The u8 casts keep characters above 127 in the range toupper accepts.
u32 PackUpper(const char* c)
{
    return (u32)(u8)std::toupper((u8)c[0]) << 24 | (u32)(u8)std::toupper((u8)c[1]) << 16 |
           (u32)(u8)std::toupper((u8)c[2]) << 8 | (u32)(u8)std::toupper((u8)c[3]);
}
} // namespace

void zConfigInitMemReserveMap()
{
    std::memset(sceneMemReserveMap, 0, sizeof(sceneMemReserveMap));
}

void zConfigSetSceneMemReserveMapEntry(u32 sceneTag, s32 memReserve)
{
    StoreEntry(sceneTag, memReserve, 1);
}

void zConfigDisableSceneMemReserveMapEntry(u32 sceneTag)
{
    StoreEntry(sceneTag, k_MEMRESERVE_DISABLED, 0);
}

s32 zConfigGetSceneMemReserve(u32 sceneTag)
{
    for (const zConfigSceneMemReserve& e : sceneMemReserveMap)
    {
        if (e.sceneTag == sceneTag)
        {
            return e.memReserve;
        }
    }
    return 0;
}

const zConfigSceneMemReserve& zConfigGetMemReserveEntry(s32 index)
{
    static const zConfigSceneMemReserve none{};
    // An index out of range yields the shared zero entry, so the returned reference is valid for
    // any index.
    return index >= 0 && index < k_MEMRESERVE_ENTRIES ? sceneMemReserveMap[index] : none;
}

u32 zConfigMemReserveTag(const char* name)
{
    char c[4] = {0, 0, 0, 0};
    // A null or empty name leaves all four bytes zero and gives tag 0; "ab" gives 0x41420000.
    for (s32 i = 0; i < 4 && name && name[i]; i++)
    {
        c[i] = name[i];
    }
    return PackUpper(c);
}

void zConfigReadMemReserveText(char* text, s32 length)
{
    // Cleared before the text is checked, so unusable text leaves an empty map and not the
    // previous one.
    zConfigInitMemReserveMap();
    if (!text || length <= 0)
    {
        return;
    }
    xIniFile* ini = xIniParse(text, length);
    if (!ini)
    {
        return;
    }
    for (s32 i = 0; i < ini->NumValues; i++)
    {
        const char* key = ini->Values[i].tok;
        char* val = ini->Values[i].val;
        if (!key)
        {
            continue;
        }
        if (xStricmp(key, "Disabled") == 0)
        {
            if (!val)
            {
                continue;
            }
            size_t len = std::strlen(val);
            for (size_t k = 0; k < len; k++)
            {
                val[k] = (char)std::toupper((u8)val[k]);
            }
            // Four characters a name, one separator between names.
            size_t names = (len + 1) / 5;
            // "HB01,HB02" has 9 characters: (9 + 1) / 5 = 2 names, at offsets 0 and 5. A cut-off
            // last name is not counted, so PackUpper stays inside the value.
            for (size_t k = 0; k < names; k++)
            {
                zConfigDisableSceneMemReserveMapEntry(PackUpper(val + 5 * k));
            }
        }
        else
        {
            zConfigSetSceneMemReserveMapEntry(zConfigMemReserveTag(key), val ? std::atoi(val) : 0);
        }
    }
    // The map holds only numbers, no pointers into the ini or its text, so both can go once the
    // loop ends.
    xIniDestroy(ini);
}

void zMainReadMemReserveINI(const char* fileName)
{
    zConfigInitMemReserveMap();
    if (!fileName || !iFileExists(fileName, XFILE_DRIVE_CDVD))
    {
        return;
    }
    u32 fileSize = 0;
    {
        // This first open only fetches the exact size, which the load does not report.
        tag_xFile f{};
        if (iFileOpen(fileName, IFILE_READ, &f) != 0)
        {
            return;
        }
        fileSize = iFileGetSize(&f);
        iFileClose(&f);
    }
    // The upper limit also keeps the later cast of the size to s32 in range.
    if (fileSize == 0 || fileSize > k_MemReserveFileMax)
    {
        return;
    }
    u32 loaded = 0;
    char* text = (char*)iFileLoad(fileName, nullptr, &loaded, IFILE_READ);
    if (!text)
    {
        return;
    }
    // The load rounds the size up; only the file's own bytes are text.
    zConfigReadMemReserveText(text, (s32)(fileSize < loaded ? fileSize : loaded));
    iFileFree(text);
}
