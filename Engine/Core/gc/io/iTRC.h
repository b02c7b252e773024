#ifndef ITRC_H
#define ITRC_H

// Disc-error handling: the disc check run at every disc access and long
// wait. So far it only reads the drive; the error screens, the critical
// section and the suspend/resume hooks join with the error-screen layer.

#include "xTypes.h"

class iTRCDisk
{
public:
    // True when an error screen was shown.
    static bool TRCCheck(const char* caller, s32 line);
};

#endif
