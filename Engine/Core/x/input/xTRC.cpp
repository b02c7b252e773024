#include "xTRC.h"

_tagTRCDiskInfo gTrcDisk = {TRC_Unknown, TRC_Unknown};

void xTRCDisk(_tagTRCState state)
{
    if (state == TRC_DiskNotIdentified)
    {
        gTrcDisk.id = state;
    }
    else
    {
        gTrcDisk.state = state;
        gTrcDisk.id = TRC_DiskIdentified;
    }
}
