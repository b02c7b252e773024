#ifndef XTRC_H
#define XTRC_H

// Controller-state checks: the states of controllers and of the disc.
// Only the disc record is here so far; the controller entries join with
// the pad layer.

#include "xTypes.h"

enum _tagTRCState
{
    TRC_Unknown = 0,
    TRC_PadMissing = 1,
    TRC_PadInserted = 2,
    TRC_PadActive = 3,
    TRC_PadPreInserted = 4,
    TRC_PadInvalidNoAnalog = 5,
    TRC_PadInvalidType = 6,
    TRC_DiskNotIdentified = 7,
    TRC_DiskIdentified = 8,
    TRC_DiskTrayOpen = 9,
    TRC_DiskTrayClosed = 10,
    TRC_DiskNoDisk = 11,
    TRC_DiskInvalid = 12,
    TRC_DiskRetry = 13,
    TRC_DiskFatal = 14,
    TRC_Total = 15
};

struct _tagTRCDiskInfo
{
    _tagTRCState state;
    _tagTRCState id;
};

extern _tagTRCDiskInfo gTrcDisk;

// Records a disc state: TRC_DiskNotIdentified goes to the record's id; any
// other state becomes the record's state with the id TRC_DiskIdentified.
void xTRCDisk(_tagTRCState state);

#endif
