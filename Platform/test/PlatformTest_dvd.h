#ifndef PLATFORMTEST_DVD_H
#define PLATFORMTEST_DVD_H

// Test hooks of the disc substitute. Linked by tests only.

#include "OSTime.h"
#include "SDKTypes.h"

#include <string>
#include <vector>

// Makes `root` the disc (entries numbered again) and forgets the drive's
// queue, faults, logs and state.
void PlatformTest_DVDMount(const std::string& root);

// Drive state as DVDGetDriveStatus answers it: -1 fatal (the transfer in
// flight fails with -1), 2..11 stall transfers; 0 returns to normal and the
// stalled transfers carry on.
void PlatformTest_DVDSetDriveState(s32 state);
// Closing the cover: busy while the disc is identified, then normal.
void PlatformTest_DVDCloseCover();
void PlatformTest_DVDSetIdentified(bool identified);

// Faults on transfers touching bytes [from, to) of a file (empty path: any
// file): a negative result, a short transfer, extra latency.
struct PlatformTest_DVDFault
{
    std::string path;
    u32 from = 0;
    u32 to = 0xFFFFFFFFu;
    s32 result = 0;
    s32 shortBy = 0;
    OSTime extraLatency = 0;
};
void PlatformTest_DVDAddFault(const PlatformTest_DVDFault& fault);
// The cover opens when the Nth transfer (from 1) starts.
void PlatformTest_DVDCoverOpenAtTransfer(u32 n);
void PlatformTest_DVDSetTiming(OSTime latency, u32 bytesPerSecond);

// Finished transfers in order.
struct PlatformTest_DVDTransfer
{
    s32 entrynum;
    s32 offset; // -1 for a cancelled request
    s32 length;
    s32 result;
};
std::vector<PlatformTest_DVDTransfer> PlatformTest_DVDTransfers();
void PlatformTest_DVDClearTransfers();
// Breaches of the drive's rules (32-byte buffer alignment, 4-byte lengths).
std::vector<std::string> PlatformTest_DVDViolations();

#endif
