#ifndef PLATFORMTEST_CARD_H
#define PLATFORMTEST_CARD_H

// Test hooks of the memory-card substitute. Linked by tests only.

#include "CARDFolder.h"
#include "OSTime.h"
#include "SDKTypes.h"

#include <string>

// Forgets both slots' state (mounts, operations, faults) and takes the
// folders from the settings again.
void PlatformTest_CARDReset();
// Makes `folder` the card in slot `chan` (empty: no card).
void PlatformTest_CARDSetFolder(s32 chan, const std::string& folder);
// Puts the card in or pulls it out, as the input script's card lines do.
void PlatformTest_CARDInsert(s32 chan, bool inserted);
bool PlatformTest_CARDInserted(s32 chan);

// Injected states of a card folder, written before the card is mounted.
struct PlatformTest_CARDLayout
{
    bool otherDevice = false; // not a memory card: probe and mount answer -2
    bool formatted = true;
    u16 encoding = 0; // 0 ANSI, 1 SJIS: the other one answers -13
    u32 sectorSize = 8192;
    u32 sectors = 59;
    bool worn = false;          // every access answers -5
    bool broken = false;        // mount answers -6 until the check repairs it
    bool fullDirectory = false; // 127 one-block files (needs sectors >= 127)
    bool fullCard = false;      // one file over every free block
};
bool PlatformTest_CARDMake(const std::string& folder, const PlatformTest_CARDLayout& layout);

// Faults of the slot's next calls.
void PlatformTest_CARDBusyAnswers(s32 chan, u32 count);
// The next call that changes the card (format, create, delete, rename,
// write, status, attributes) answers -5.
void PlatformTest_CARDIoErrorNext(s32 chan);
// The card goes at the Nth poll of the result (from 1) while an operation
// runs; 0 = never.
void PlatformTest_CARDPullAtPoll(s32 chan, u32 n);
// The card goes once a write has moved N units (from 1): the units so far
// are on the card.
void PlatformTest_CARDPullAtUnit(s32 chan, u32 n);
// Modelled time of a 512-byte unit read or written, and of other
// asynchronous operations (0 allowed).
void PlatformTest_CARDSetTiming(OSTime readUnit, OSTime writeUnit, OSTime other);
// Writes started on the slot since it was set.
u32 PlatformTest_CARDWritesStarted(s32 chan);
// The program ends at once (_exit with PlatformTest_kCARDExitStatus) at the
// slot's Nth write to its folder from now (from 1): each 512-byte unit of
// file data, the directory or card.ini written under its temporary name,
// and its rename into place. 0 = never.
constexpr int PlatformTest_kCARDExitStatus = 86;
void PlatformTest_CARDExitAtWrite(s32 chan, u32 n);

#endif
