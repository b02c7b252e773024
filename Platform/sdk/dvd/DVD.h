#ifndef DVD_H
#define DVD_H

// Disc library of the substitute console. A host folder (setting disc.root)
// is the disc: its files are numbered by a sorted walk when DVDInit runs,
// names are matched without regard to letter case, and reads are queued
// and served by a drive model that completes them later as interrupts
// (delivered at scheduling points). Names marked "project" below are not
// the console's; they are this substitute's own.

#include "SDKTypes.h"

#include <cstdint>

struct DVDCommandBlock;
struct DVDFileInfo;

typedef void (*DVDCBCallback)(s32 result, DVDCommandBlock* block);
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

// Command block states (DVDGetCommandBlockStatus). Busy is 1.
enum
{
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_END = 0,
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2,
    DVD_STATE_COVER_CLOSED = 3,
    DVD_STATE_NO_DISK = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISK = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING = 8,
    DVD_STATE_IGNORED = 9,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11
};

// Transfer results handed to completion routines besides a byte count.
enum
{
    DVD_RESULT_FATAL_ERROR = -1,
    DVD_RESULT_IGNORED = -2,
    DVD_RESULT_CANCELED = -3
};

struct DVDCommandBlock
{
    s32 state;          // 0 idle, 1 busy (queued or transferring)
    uintptr_t userData; // caller's word, read back by the completion routine (project)
    u32 id;             // drive-queue ticket of the transfer in flight (project)
    DVDCBCallback callback;
};

struct DVDFileInfo
{
    DVDCommandBlock cb;
    u32 startAddr; // byte position of the file on the disc
    u32 length;    // file size in bytes
    DVDCallback callback;
    s32 entrynum; // entry number of the open file; -1 when closed (project)
};

void DVDInit();

// Entry number of a path on the disc, or -1 quietly when there is no such
// file. Paths are relative to the disc root or start with "/"; names that
// would leave the root ("..", host-absolute paths, links out) are refused.
s32 DVDConvertPathToEntrynum(const char* path);
bool DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo);
bool DVDOpen(const char* path, DVDFileInfo* fileInfo);
bool DVDClose(DVDFileInfo* fileInfo);

// Queue a read of length bytes at offset into addr. The completion routine
// gets the number of bytes transferred (fewer near the end of the file) or
// a negative result. The routine runs as an interrupt, never inside this
// call. Returns false when the request is refused.
bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio);
bool DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio);
// Synchronous read (waits for the transfer): bytes read or a negative result.
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio);
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
s32 DVDGetFileInfoStatus(const DVDFileInfo* fileInfo);
bool DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDCancel(DVDCommandBlock* block);
bool DVDCancelAllAsync(DVDCBCallback callback);

// Drive state (one of the DVD_STATE_ values) and whether the disc has been
// identified.
s32 DVDGetDriveStatus();
bool DVDCheckDisk();

#endif
