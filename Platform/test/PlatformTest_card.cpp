/*
 * Lets tests prepare a memory card on disk and steer the two slots' behaviour.
 * PlatformTest_CARDMake works on a folder alone and touches no slot; the folder becomes a card
 * once PlatformTest_CARDSetFolder gives it to one. The remaining calls pass straight to
 * card_internal, which keeps the faults, timing and counters, so PlatformTest_CARDReset clears
 * what earlier tests left there.
 */
#include "PlatformTest_card.h"
#include "CARDInternal.h"

#include <cstdio>
#include <cstring>

void PlatformTest_CARDReset()
{
    card_internal::Reset();
}

void PlatformTest_CARDSetFolder(s32 chan, const std::string& folder)
{
    card_internal::SetFolder(chan, folder);
}

void PlatformTest_CARDInsert(s32 chan, bool inserted)
{
    card_internal::SetInserted(chan, inserted);
}

bool PlatformTest_CARDInserted(s32 chan)
{
    return card_internal::Inserted(chan);
}

// Makes the card first and then, if asked, replaces its directory with filler files. A false
// answer from the filler step leaves the folder that was already made.
bool PlatformTest_CARDMake(const std::string& folder, const PlatformTest_CARDLayout& layout)
{
    card_folder::Config cfg;
    cfg.otherDevice = layout.otherDevice;
    cfg.formatted = layout.formatted;
    cfg.encoding = layout.encoding;
    cfg.sectorSize = layout.sectorSize;
    cfg.sectors = layout.sectors;
    cfg.worn = layout.worn;
    cfg.broken = layout.broken;
    std::string why;
    if (!card_folder::MakeCard(folder, cfg, &why))
    {
        return false;
    }
    if (!layout.fullDirectory && !layout.fullCard)
    {
        return true;
    }
    // Zeroed so that unused entries, and the bytes after each short name, hold no leftovers.
    card_folder::Directory dir{};
    u32 next = 0;
    for (u32 i = 0; i < card_folder::kEntries; i++)
    {
        // fullDirectory wins when both flags are set. With the default 59 sectors, fullCard gives
        // one 59-block file of 59 * 8192 = 483328 bytes, while fullDirectory runs out at the 60th
        // entry and returns false.
        u32 blocks = layout.fullCard && !layout.fullDirectory ? cfg.sectors : 1;
        if (next + blocks > cfg.sectors)
        {
            return false;
        }
        card_folder::Entry& e = dir.entries[i];
        std::snprintf(e.name, sizeof(e.name), "filler%03u", i);
        e.firstBlock = (u16)next;
        e.blocks = (u16)blocks;
        e.length = blocks * cfg.sectorSize;
        e.iconAddr = 0xFFFFFFFFu;
        e.commentAddr = 0xFFFFFFFFu;
        next += blocks;
        if (!layout.fullDirectory)
        {
            break;
        }
    }
    bool copied = false;
    // Both the call's result and the copied flag must be true for the card to count as made.
    return card_folder::WriteDirectory(folder, dir, &copied) && copied;
}

void PlatformTest_CARDBusyAnswers(s32 chan, u32 count)
{
    card_internal::BusyAnswers(chan, count);
}

void PlatformTest_CARDIoErrorNext(s32 chan)
{
    card_internal::IoErrorNext(chan);
}

void PlatformTest_CARDPullAtPoll(s32 chan, u32 n)
{
    card_internal::PullAtPoll(chan, n);
}

void PlatformTest_CARDPullAtUnit(s32 chan, u32 n)
{
    card_internal::PullAtUnit(chan, n);
}

void PlatformTest_CARDSetTiming(OSTime readUnit, OSTime writeUnit, OSTime other)
{
    card_internal::SetUnitTimes(readUnit, writeUnit, other);
}

u32 PlatformTest_CARDWritesStarted(s32 chan)
{
    return card_internal::WritesStarted(chan);
}

void PlatformTest_CARDExitAtWrite(s32 chan, u32 n)
{
    // Ties the status tests expect to the one the card code exits with: if either constant changes
    // alone, the build stops.
    static_assert(PlatformTest_kCARDExitStatus == card_internal::kExitAtWriteStatus);
    card_internal::ExitAtWrite(chan, n);
}
