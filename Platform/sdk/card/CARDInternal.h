#ifndef CARDINTERNAL_H
#define CARDINTERNAL_H

// Shared state of the card substitute (for the test hooks and the input
// script, not for game code).

#include "OSTime.h"
#include "SDKTypes.h"

#include <string>

namespace card_internal
{
// The slot's folder (empty: no card), forgetting any mount and fault.
void SetFolder(s32 chan, const std::string& folder);
// A card put in or taken out (the input script's cardA / cardB lines).
// Taking out a mounted card ends its operation in flight with -3 and
// calls the detach callback, both as interrupts.
void SetInserted(s32 chan, bool inserted);
bool Inserted(s32 chan);

// Faults.
void BusyAnswers(s32 chan, u32 count); // the next `count` calls answer busy
void IoErrorNext(s32 chan);            // the next change to the card fails with -5
void PullAtPoll(s32 chan, u32 n);      // the card goes at the Nth result poll (from 1); 0 = never
void PullAtUnit(s32 chan, u32 n);      // the card goes after the Nth unit a write moves (from 1)
void SetUnitTimes(OSTime read, OSTime write, OSTime other);

// Forgets every slot's state and takes the folders from the settings.
void Reset();
u32 WritesStarted(s32 chan);
// The program ends (_exit with kExitAtWriteStatus) at the slot's Nth write
// to its folder, counted from the call: each unit of file data written, a
// file written under its temporary name, its rename into place. 0 = never.
constexpr int kExitAtWriteStatus = 86;
void ExitAtWrite(s32 chan, u32 n);
} // namespace card_internal

#endif
