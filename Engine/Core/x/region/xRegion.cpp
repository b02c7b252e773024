// Region codes and the region of the disc-error messages.

#include "xRegion.h"
#include "iConsole.h"
#include "xDebug.h"
#include "xstransvc.h"
#include "xSettings.h"

#include <strings.h>

// Indexed directly by xRegion from eRegionUS at 0, so the order must follow the enum; a code moved
// or left out would shift every later lookup. eRegionUnknown is -1 and has no entry.
const char* region_array[eRegionCount] = {"US", "BE", "CH", "CZ", "DE", "DK", "ES", "FI", "FR", "IT", "JP",
                                          "KR", "NL", "NO", "PL", "PT", "RU", "SE", "SK", "TW", "UK"};

const char* xRegionCode(xRegion region)
{
    // The signed comparison catches eRegionUnknown (-1), which would otherwise index before the
    // table.
    if ((s32)region < 0 || (s32)region >= eRegionCount)
    {
        OSReportError("xRegionCode:: Invalid region %d; using US\n", (s32)region);
        return region_array[eRegionUS];
    }
    return region_array[region];
}

bool xRegionCodeIsValid(const char* code)
{
    if (!code)
    {
        return false;
    }
    for (s32 i = 0; i < eRegionCount; i++)
    {
        if (strcasecmp(code, region_array[i]) == 0)
        {
            return true;
        }
    }
    return false;
}

xRegion xRegionString(const char* code)
{
    if (!code)
    {
        return eRegionUnknown;
    }
    for (s32 i = 0; i < eRegionCount; i++)
    {
        if (strcasecmp(code, region_array[i]) == 0)
        {
            return (xRegion)i;
        }
    }
    return eRegionUnknown;
}

// Unpacks the id high byte first, so 0x41424344 becomes "ABCD"; str needs room for five chars,
// terminator included.
void SCENEIDSTR(u32 id, char* str)
{
    str[0] = (char)(id >> 24);
    str[1] = (char)(id >> 16);
    str[2] = (char)(id >> 8);
    str[3] = (char)id;
    str[4] = '\0';
}

bool zMainIsNTSC()
{
    return gVidMode == 0;
}

bool zMainIsPAL()
{
    return gVidMode == 1;
}

// The localization from xSTGetLocalizationEnum wins, and only eRegionUnknown falls through to the
// console's language setting.
xRegion GetRegion()
{
    xRegion local = xSTGetLocalizationEnum();
    if (local == eRegionUK)
    {
        return eRegionUS; // the UK shows the US English messages
    }
    if (local != eRegionUnknown)
    {
        return local;
    }
    switch (OSGetLanguage())
    {
    case OS_LANG_ENGLISH:
        // The English setting alone does not separate the two regions, so the font encoding
        // decides: Shift-JIS gives JP, anything else US.
        return OSGetFontEncode() == OS_FONT_ENCODE_SJIS ? eRegionJP : eRegionUS;
    case OS_LANG_GERMAN:
        return eRegionDE;
    case OS_LANG_FRENCH:
        return eRegionFR;
    case OS_LANG_SPANISH:
        return eRegionES;
    case OS_LANG_ITALIAN:
        return eRegionIT;
    case OS_LANG_DUTCH:
        return eRegionNL;
    default:
        xFAIL("Umm... OSGetLanguage is returning something it shouldn't. That's really messed up");
        return eRegionUS;
    }
}
