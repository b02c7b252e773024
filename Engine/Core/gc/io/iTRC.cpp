#include "iTRC.h"
#include "DVD.h"

bool iTRCDisk::TRCCheck(const char*, s32)
{
    // Reading the drive is a poll of the disc: pending transfers move on.
    // No error screen exists yet, so none is shown.
    DVDGetDriveStatus();
    return false;
}
