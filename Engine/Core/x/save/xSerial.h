#ifndef XSERIAL_H
#define XSERIAL_H

// The serializer. So far the entry that empties the main save-state buffer
// and the one-bit stream the level objects save their enabled state into;
// clients, the main buffer and the wider reads and writes arrive with the
// save-game system.

#include "xTypes.h"

void xSerialWipeMainBuffer();

// Start-up with the number of clients and their save sizes, and shutdown.
// The save-game buffers come with the save-game system; until then there
// is nothing to set up.
void xSerialStartup(s32 count, const void* sizeTable);
void xSerialShutdown();


// A stream of bits. Until the save-game system gives streams their
// clients, a stream holds its bits itself (up to 256).
class xSerial
{
public:
    // Appends one bit (any non-zero value is 1); bits beyond the stream's
    // room are dropped.
    void Write_b1(s32 bit);
    // Reads the next bit into `bit` (0 or 1); past the written bits it
    // reads 0.
    void Read_b1(s32* bit);
    // Whole values, low bit first; reads past the written bits give 0.
    void Write(u8 value);
    void Write(s16 value);
    void Read(u8* value);
    void Read(s16* value);

    u8 bits[32] = {};
    s32 wbit = 0; // bits written
    s32 rbit = 0; // bits read
};

void xSerialTraverse(s32 (*func)(u32 clientID, xSerial* xser, void* data));

void xSerial_DB_dumpWatermarks();

#endif
