#ifndef XREGION_H
#define XREGION_H

// Regions and their two-letter codes, the video standard question and the
// region whose disc-error messages are shown.

#include "xTypes.h"

enum xRegion
{
    eRegionUnknown = -1,
    eRegionUS = 0,
    eRegionBE,
    eRegionCH,
    eRegionCZ,
    eRegionDE,
    eRegionDK,
    eRegionES,
    eRegionFI,
    eRegionFR,
    eRegionIT,
    eRegionJP,
    eRegionKR,
    eRegionNL,
    eRegionNO,
    eRegionPL,
    eRegionPT,
    eRegionRU,
    eRegionSE,
    eRegionSK,
    eRegionTW,
    eRegionUK,
    eRegionCount,
    eRegionMaxCount = 32
};

extern const char* region_array[eRegionCount];

const char* xRegionCode(xRegion region);
bool xRegionCodeIsValid(const char* code);
// The region of a two-letter code (any letter case), or eRegionUnknown.
xRegion xRegionString(const char* code);
void SCENEIDSTR(u32 id, char* str);
bool zMainIsNTSC();
bool zMainIsPAL();
xRegion GetRegion();

#endif
