#ifndef IFILE_H
#define IFILE_H

// Console part of the file layer: files on the game disc (through the disc
// library) and, in development builds, files on the host computer (stream
// files under the host folder). Disc reads go through a queue of four
// asynchronous reads; a synchronous read waits on that queue while keeping
// the controllers and the disc check running.

#include "DVD.h"
#include "xTypes.h"

#include <cstdio>

struct tag_xFile;

#define IFILE_NAMELEN_MAX 128

// Mode bits passed to iFileOpen, and state bits kept in tag_iFile::flags.
enum
{
    IFILE_READ = 0x1,
    IFILE_OPENED = 0x1,
    IFILE_WRITE = 0x2,
    IFILE_FULLPATH = 0x10,
    IFILE_HOST_IO = 0x80,
    IFILE_TEXT = 0x100,
    IFILE_APPEND = 0x200
};

enum IFILE_READSECTOR_STATUS
{
    IFILE_RDSTAT_NOOP = 0,
    IFILE_RDSTAT_INPROG = 1,
    IFILE_RDSTAT_DONE = 2,
    IFILE_RDSTAT_FAIL = 3,
    IFILE_RDSTAT_QUEUED = 4,
    IFILE_RDSTAT_EXPIRED = 5
};

enum xFileDriveType
{
    XFILE_DRIVE_CDVD = 0,
    XFILE_DRIVE_CONSOLE_HD = 1
};

struct tag_iFile
{
    u32 flags;
    char path[IFILE_NAMELEN_MAX];
    s32 fd;           // disc: entry number (-1 after a failed open); host: unused
    FILE* host;       // host files: the stream (the stream handle of the console)
    DVDFileInfo file; // disc files: the open-file record
    void (*cb)(tag_xFile*);
    s32 akey; // id of the read in flight; -1 once its callback ran
    u8 buffer[32];
    s32 real_pos; // read position kept by the layer
};

typedef void (*iFileReadCallback)(tag_xFile* file);

struct file_queue_record
{
    tag_xFile* finfo;
    void* buf;
    u32 read_size;
    u32 cur_read;
    IFILE_READSECTOR_STATUS status;
    iFileReadCallback done;
    u32 key;
};

#define IFILE_QUEUE_SIZE 4

extern volatile s32 iFileSyncAsyncReadActive;

void iFileInit();
void iFileExit();
u32 iFileOpen(const char* name, s32 flags, tag_xFile* file);
u32 iFileFind(const char* name, s32 flags, tag_xFile* file);
u32 iFileClose(tag_xFile* file);
s32 iFileSeek(tag_xFile* file, s32 offset, s32 whence);
u32 iFileRead(tag_xFile* file, void* buf, u32 size);
s32 iFileReadAsync(tag_xFile* file, void* buf, u32 size, iFileReadCallback callback, s32 priority);
IFILE_READSECTOR_STATUS iFileReadAsyncStatus(s32 key, s32* amtSoFar);
void iFileAsyncService();
void iFileReadStop();
u32 iFileGetSize(tag_xFile* file);
void iFileGetInfo(tag_xFile* file, u32* addr, u32* length);
bool iFileExists(const char* name, xFileDriveType drive);
u32 iFileGetSectorSize(xFileDriveType drive);
void iFileFullPath(const char* relname, char* fullname);
void iFileSetPath(const char* path);
void* iFileLoad(const char* name, void* buffer, u32* size, s32 flags);
void iFileFree(void* buffer);

#ifdef X_DEBUG
// Host files exist only in development builds.
u32 iFileWrite(tag_xFile* file, const void* buf, u32 size);
void iFileFixAbsolutePath(char* path);
#endif

#endif
