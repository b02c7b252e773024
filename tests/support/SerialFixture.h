#ifndef SERIALFIXTURE_H
#define SERIALFIXTURE_H

// The serializer takes its records and sandboxes from the active heap, so
// the memory manager comes up before it, as in the program's start-up. A
// test starts it in a heap level of its own and stops it before popping
// that level, so every test sees a fresh serializer.

#include "xMemMgr.h"
#include "xSerial.h"

// Brings the memory manager up once for the test program.
inline void SerialMemoryUp()
{
    if ((gxHeap[0].flags & eMemActive) == 0)
    {
        xMemInit();
    }
}

struct SerialLevel
{
    s32 level = 0;

    // Returns the serializer's start-up count.
    s32 Start(s32 count = k_XSER_MAX_CLIENTS, const st_SERIAL_PERCID_SIZE* sizes = g_xser_sizeinfo)
    {
        SerialMemoryUp();
        level = xMemPushBase();
        return xSerialStartup(count, sizes);
    }

    void Stop()
    {
        xSerialShutdown();
        xMemPopBase(level);
    }
};

#endif
