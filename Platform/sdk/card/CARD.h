#ifndef CARD_H
#define CARD_H

// Memory-card library of the substitute console. Each of the two slots is a
// host folder (settings card.a and card.b; an absent folder is an empty
// slot) holding card.ini, dir.bin and blocks.bin (docs/formats.md). Calls
// answer the console's result codes; the asynchronous ones start, answer 0
// and complete later as interrupts (delivered at scheduling points), one
// 512-byte unit at a time, so that a card pulled in the middle of a write
// keeps the units written so far. Names marked "project" are this
// substitute's own.

#include "SDKTypes.h"

enum
{
    CARD_RESULT_READY = 0,
    CARD_RESULT_BUSY = -1,
    CARD_RESULT_WRONGDEVICE = -2,
    CARD_RESULT_NOCARD = -3,
    CARD_RESULT_NOFILE = -4,
    CARD_RESULT_IOERROR = -5,
    CARD_RESULT_BROKEN = -6,
    CARD_RESULT_EXIST = -7,
    CARD_RESULT_NOENT = -8,
    CARD_RESULT_INSSPACE = -9,
    CARD_RESULT_NOPERM = -10,
    CARD_RESULT_LIMIT = -11,
    CARD_RESULT_NAMETOOLONG = -12,
    CARD_RESULT_ENCODING = -13,
    CARD_RESULT_CANCELED = -14,
    CARD_RESULT_FATAL_ERROR = -128
};

enum
{
    CARD_SLOT_A = 0,
    CARD_SLOT_B = 1,
    CARD_NUM_SLOTS = 2,
    CARD_MAX_FILE = 127,    // directory entries of a card
    CARD_FILENAME_MAX = 32, // a name is shorter than this
    CARD_WORKAREA_SIZE = 40960,
    CARD_UNIT_SIZE = 512 // reads and writes move whole units (project name)
};

enum
{
    CARD_ENCODE_ANSI = 0,
    CARD_ENCODE_SJIS = 1
};

// Image formats of the status record (two bits each).
enum
{
    CARD_STAT_ICON_NONE = 0,
    CARD_STAT_ICON_C8 = 1,
    CARD_STAT_ICON_RGB5A3 = 2,
    CARD_STAT_BANNER_NONE = 0,
    CARD_STAT_BANNER_C8 = 1,
    CARD_STAT_BANNER_RGB5A3 = 2,
    CARD_STAT_BANNER_MASK = 3,
    CARD_STAT_ANIM_BOUNCE = 4,
    CARD_STAT_SPEED_FAST = 1,
    CARD_STAT_SPEED_MIDDLE = 2,
    CARD_STAT_SPEED_SLOW = 3
};

typedef void (*CARDCallback)(s32 chan, s32 result);

struct CARDFileInfo
{
    s32 chan;
    s32 fileNo;
    s32 offset;
    s32 length;
    u16 iBlock; // first block of the file (project)
};

struct CARDStat
{
    char fileName[CARD_FILENAME_MAX];
    u32 length;
    u32 time; // seconds since the calendar's epoch
    u8 gameName[4];
    u8 company[2];
    u8 bannerFormat;
    u32 iconAddr;    // offset in the file of the banner and icons; 0xFFFFFFFF none
    u16 iconFormat;  // two bits per icon
    u16 iconSpeed;   // two bits per icon
    u32 commentAddr; // offset in the file of the two 32-byte comment lines; 0xFFFFFFFF none
    // Worked out by CARDGetStatus from the fields above (project).
    u32 offsetBanner;
    u32 offsetIcon[8];
    u32 offsetData;
};

void CARDInit();
// Answers at once: ready (with the card's size in megabits and its sector
// size), no card, wrong device, or busy.
s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize);
// Mounting answers ready, or broken / encoding with the card mounted all
// the same. The detach callback runs (result -3) when a mounted card goes.
s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback);
s32 CARDUnmount(s32 chan);
// The file-system check: repairs a broken directory and says how many
// bytes it mended in *xferBytes.
s32 CARDCheckEx(s32 chan, s32* xferBytes);
s32 CARDCheckExAsync(s32 chan, s32* xferBytes, CARDCallback callback);
s32 CARDFormat(s32 chan);
s32 CARDGetEncoding(s32 chan, u16* encode);
s32 CARDGetSectorSize(s32 chan, u32* size);
s32 CARDFreeBlocks(s32 chan, s32* byteNotUsed, s32* filesNotUsed);

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo);
s32 CARDFastOpen(s32 chan, s32 fileNo, CARDFileInfo* fileInfo);
s32 CARDClose(CARDFileInfo* fileInfo);
// The size must be a whole number of sectors.
s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback);
s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback);
// Renames a closed file; the new name must not exist (project: the save
// writes a new game under another name and renames it when it is whole).
s32 CARDRename(s32 chan, const char* oldName, const char* newName);

// Reads and writes move whole 512-byte units at unit offsets between
// 32-byte aligned buffers and the file; anything else answers -128.
s32 CARDRead(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset);
s32 CARDReadAsync(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset, CARDCallback callback);
s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* addr, s32 length, s32 offset, CARDCallback callback);

// The result of the slot's last operation: busy while one runs.
s32 CARDGetResultCode(s32 chan);
// Bytes the slot's current or last transfer has moved.
s32 CARDGetXferredBytes(s32 chan);

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat);
s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat);
s32 CARDSetAttributes(s32 chan, s32 fileNo, u8 attr);

#endif
