#ifndef DVDINTERNAL_H
#define DVDINTERNAL_H

// Shared state of the disc substitute's modules (not for game code).

#include "DVD.h"
#include "OSTime.h"

#include <string>
#include <vector>

namespace dvd_internal
{
struct Entry
{
    std::string name;     // disc path, '/' separators, as on the host
    std::string lower;    // lower-case key
    std::string hostPath; // the file on the host (canonical)
    u32 length;
    u32 startAddr;
};

struct Fault
{
    std::string path; // disc path (any case); empty = every file
    u32 from;         // byte range of the file the fault covers
    u32 to;
    s32 result;  // negative result to give, or 0 for none
    s32 shortBy; // transfer this many bytes fewer (0 = none)
    OSTime extraLatency;
};

struct Transfer
{
    s32 entrynum;
    s32 offset;
    s32 length;
    s32 result;
};

std::vector<Entry>& Entries();
void EnsureInit();
bool Inited();
void InitFrom(const std::string& root);
// The disc of the host settings (disc.root), read at their disc.rate.
void InitFromSettings();

// Drive.
void DriveReset();
void SetForcedState(s32 state); // DVD_STATE_END (0) = normal again
void CloseCover();
void SetIdentified(bool identified);
void AddFault(const Fault& fault);
void CoverOpenAtTransfer(u32 n);
void SetTiming(OSTime latency, u32 bytesPerSecond);
std::vector<Transfer>& TransferLog();
std::vector<std::string>& Violations();
void CancelFile(DVDFileInfo* fileInfo);
} // namespace dvd_internal

#endif
