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

namespace
{
void WriteBits(xSerial& s, u32 value, s32 count)
{
    for (s32 i = 0; i < count; i++)
    {
        s.Write_b1((s32)((value >> i) & 1u));
    }
}

u32 ReadBits(xSerial& s, s32 count)
{
    u32 value = 0;
    for (s32 i = 0; i < count; i++)
    {
        s32 bit = 0;
        s.Read_b1(&bit);
        value |= (u32)bit << i;
    }
    return value;
}
} // namespace

void xSerial::Write(u8 value)
{
    WriteBits(*this, value, 8);
}

void xSerial::Write(s16 value)
{
    WriteBits(*this, (u16)value, 16);
}

void xSerial::Read(u8* value)
{
    const u8 v = (u8)ReadBits(*this, 8);
    if (value)
    {
        *value = v;
    }
}

void xSerial::Read(s16* value)
{
    const s16 v = (s16)(u16)ReadBits(*this, 16);
    if (value)
    {
        *value = v;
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
