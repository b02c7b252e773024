#ifndef IARAMTMP_H
#define IARAMTMP_H

// Auxiliary-memory temporary buffers: while a movie plays, the loaded
// assets of one asset type are copied out to ARAM and their main-memory
// ranges are lent as work memory; the end call copies them back. At most
// two types can be parked at a time. The development build checks with a
// CRC that every range comes back unchanged.

#include "AR.h"
#include "xTypes.h"

#include <cstdint>

constexpr s32 ARAMTMP_MAX_BLOCKS = 32;
constexpr s32 ARAMTMP_MAX_TRANSFERS = 2;
// What iARAMTmpMalloc answers when it cannot serve.
constexpr std::uintptr_t ARAMTMP_NO_MEMORY = 0xBEEEEEEF;

// One contiguous main-memory range of parked assets. Main-memory addresses
// are host addresses here.
struct memBlock
{
    std::uintptr_t base; // start, a multiple of 32
    u32 size;            // a multiple of 32
    std::uintptr_t addr; // 0 while the range holds its assets; while parked, the next free address
    u32 aram;            // the ARAM copy
    ARQRequest xfer;     // the transfer; its owner is the block
#ifdef X_DEBUG
    u32 crc;
#endif
};

struct tempTransfer
{
    memBlock blockList[ARAMTMP_MAX_BLOCKS];
    u32 numBlocks;
    u32 type; // the parked asset type; 0 = slot free
};

extern tempTransfer activeTransfers[ARAMTMP_MAX_TRANSFERS];

// Parks the loaded assets of `type`, up to about `max` bytes; the bytes
// parked (0 when nothing was).
u32 iARAMTmpBegin(u32 type, u32 max, bool checkDisc);
// `size` bytes (rounded up to 32) of the parked memory of `type`, or
// ARAMTMP_NO_MEMORY as a pointer.
void* iARAMTmpMalloc(u32 type, u32 size);
void iARAMTmpFree(u32 type, void* p);
bool iARAMTmpInARAMTemp(u32 type, void* p);
// Brings the parked assets of `type` back.
void iARAMTmpEnd(u32 type, bool checkDisc);

namespace iaramtmp_internal
{
// Adds one asset's range [start, end) (multiples of 32) to the slot's
// ranges: merged into a range it touches or overlaps, else a new range;
// false when a new one was needed and all 32 are in use.
bool AddRange(tempTransfer& slot, std::uintptr_t start, std::uintptr_t end);
} // namespace iaramtmp_internal

#endif
