#include "xSerial.h"

void xSerialWipeMainBuffer()
{
    // No save-state buffer exists yet, so there is nothing to wipe.
}

void xSerial::Write_b1(s32 bit)
{
    if (wbit >= (s32)sizeof(bits) * 8)
    {
        return;
    }
    if (bit)
    {
        bits[wbit >> 3] |= (u8)(1u << (wbit & 7));
    }
    else
    {
        bits[wbit >> 3] &= (u8)~(1u << (wbit & 7));
    }
    wbit++;
}

void xSerial::Read_b1(s32* bit)
{
    s32 v = 0;
    if (rbit < wbit)
    {
        v = (bits[rbit >> 3] >> (rbit & 7)) & 1;
        rbit++;
    }
    if (bit)
    {
        *bit = v;
    }
}

void xSerialStartup(s32, const void*)
{
}

void xSerialShutdown()
{
}

void xSerialTraverse(s32 (*)(u32, xSerial*, void*))
{
    // No client is registered until the save-game system exists.
}

void xSerial_DB_dumpWatermarks()
{
}
