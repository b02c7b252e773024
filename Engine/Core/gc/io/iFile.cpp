// Console file layer: disc files through the disc library with a queue of
// four asynchronous reads, and host files (development builds) through the
// runtime library's streams, rooted in the host folder.

#include "iFile.h"
#include "DVD.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xFile.h"
#include "xPad.h"
#include "xTRC.h"
#include "xSettings.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "iMemMgr.h"

#ifdef X_DEBUG
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>
#endif

// Raised by iFileRead before it queues its request and lowered by SyncReadDone; iFileRead waits
// while it is set.
volatile s32 iFileSyncAsyncReadActive = 0;

namespace
{
// A slot's index travels in the low two bits of the read key and of the drive's user data, so the
// queue must stay at four slots.
file_queue_record file_queue[IFILE_QUEUE_SIZE];
// Starts at 1 so that issued keys begin at 4 and cannot match the zero key of a cleared record.
u32 s_readCounter = 1;
char gHostPath[256];

// Status of the slot whose callback iFileAsyncService is running, so the
// synchronous read can tell a failed read from a finished one.
IFILE_READSECTOR_STATUS s_servicedStatus = IFILE_RDSTAT_NOOP;
bool s_syncFailed = false;

// Size of the transfers after the first; cur_read, and with it the reported progress, moves on
// after each one.
const u32 kChunk = 32768;

u32 RoundUp(u32 n, u32 to)
{
    // `to` must be a power of two: 61 rounded to 32 gives 92 & ~31 = 64.
    return (n + to - 1) & ~(to - 1);
}

void async_cb(s32 result, DVDFileInfo* fileInfo);

// Starts the transfer of `size` bytes into buf + cur_read. Never asks for
// more than the caller's buffer has room for: the drive's rounding must
// not write past the end of the buffer.
bool StartChunk(file_queue_record* rec, u32 slot, u32 size)
{
    tag_iFile* ps = &rec->finfo->ps;
    u32 room = rec->read_size - rec->cur_read;
    if (size > room)
    {
        size = room;
    }
    // Lets async_cb find the record again, since the drive hands back only the file info.
    ps->file.cb.userData = slot;
    // real_pos is read afresh for each chunk, so the file must not be sought until the whole read
    // has ended.
    return DVDReadAsyncPrio(&ps->file, (u8*)rec->buf + rec->cur_read, (s32)size, ps->real_pos + (s32)rec->cur_read,
                            async_cb, 2);
}

// Runs when a chunk ends and starts the next until the request is complete. It only records the
// outcome; the caller's callback is run later by iFileAsyncService.
void async_cb(s32 result, DVDFileInfo* fileInfo)
{
    u32 slot = (u32)(fileInfo->cb.userData & 3);
    file_queue_record* rec = &file_queue[slot];
    if (result == DVD_RESULT_CANCELED)
    {
        DBprintf(DBML_WARN, "iFile: AsyncRead CANCEL Event\n");
        rec->status = IFILE_RDSTAT_FAIL;
        return;
    }
    if (result == DVD_RESULT_FATAL_ERROR)
    {
        // The status is left as it was, so the slot stays taken and a synchronous read goes on
        // waiting, with the disc check running at each step.
        xTRCDisk(TRC_DiskFatal);
        DBprintf(DBML_WARN, "iFile: AsyncRead FATAL ERROR Event\n");
        return;
    }
    if (result < 0)
    {
        DBprintf(DBML_WARN, "iFile: AsyncRead - Unexpected result %d", result);
        rec->status = IFILE_RDSTAT_FAIL;
        return;
    }
    tag_iFile* ps = &rec->finfo->ps;
    u32 n = (u32)result;
    u32 length = ps->file.length;
    u32 pos = (u32)ps->real_pos;
    // Ends when the request is filled or the file's end is reached. cur_read then jumps to the
    // full size, so a read that met the end early still reports all its bytes.
    if (rec->cur_read + n >= rec->read_size || pos + rec->cur_read + n >= length)
    {
        rec->status = IFILE_RDSTAT_DONE;
        rec->cur_read = rec->read_size;
        return;
    }
    if (n == 0)
    {
        // The drive delivered nothing short of the file's end (the file is
        // shorter than its table entry, or shrank): asking again would get
        // nothing again, so the read fails here, once.
        DBprintf(DBML_WARN, "iFile: AsyncRead - Unexpected result %d", result);
        rec->status = IFILE_RDSTAT_FAIL;
        return;
    }
    rec->cur_read += n;
    // Set before the next chunk starts: the callback may come at once, and its result must not be
    // overwritten.
    rec->status = IFILE_RDSTAT_INPROG;
    u32 rest = rec->read_size - rec->cur_read;
    // A read of 40000 bytes goes as 32, then 32768, then the remaining 7200.
    u32 next = rest < kChunk ? RoundUp(rest, 4) : kChunk;
    u32 at = pos + rec->cur_read;
    if (at + next > length)
    {
        // For 128 bytes of a 100-byte file, 68 are left after the first 32, and the request
        // becomes 96. The end test above has already returned when nothing is left.
        s32 left = (s32)length - (s32)at;
        xASSERTMSG(left > 0, "next_read > 0");
        if (left <= 0)
        {
            rec->status = IFILE_RDSTAT_DONE;
            rec->cur_read = rec->read_size;
            return;
        }
        next = RoundUp((u32)left, 32);
    }
    if (!StartChunk(rec, slot, next))
    {
        // No callback will follow a refused start, so without this the slot would stay in progress
        // for good.
        rec->status = IFILE_RDSTAT_FAIL;
    }
}

void SyncReadDone(tag_xFile*)
{
    // The callback is given only the file, so the outcome is taken from what iFileAsyncService
    // noted just before the call.
    s_syncFailed = s_servicedStatus == IFILE_RDSTAT_FAIL;
    iFileSyncAsyncReadActive = 0;
}

// The wait of a synchronous read: controllers, the disc check, the queue.
void SyncWaitStep()
{
    xPadUpdateAllPads(SECS_PER_VBLANK);
    iTRCDisk::TRCCheck("iFileRead", __LINE__);
    // This is what gets SyncReadDone called and the wait ended. It also runs the callbacks of
    // other finished reads, so those can fire inside iFileRead.
    iFileAsyncService();
}

#ifdef X_DEBUG
// Host files live in the host folder and cannot leave it: ".." stops at
// the folder, a leading "/" means the folder itself, and a path whose
// folder resolves (through links) outside it is refused.
bool HostResolve(const char* path, std::string* out)
{
    // The path is cut at either kind of slash: "/a/../../b\c.txt" leaves "b" and "c.txt", the
    // second ".." finding nothing to remove.
    std::vector<std::string> parts;
    std::string comp;
    for (const char* p = path;; p++)
    {
        char c = *p;
        if (c == '/' || c == '\\' || c == 0)
        {
            if (comp == "..")
            {
                if (!parts.empty())
                {
                    parts.pop_back();
                }
            }
            else if (!comp.empty() && comp != ".")
            {
                parts.push_back(comp);
            }
            comp.clear();
            if (c == 0)
            {
                break;
            }
        }
        else
        {
            comp += c;
        }
    }
    // A path that names just the folder, such as "/" or ".", has no file part and is refused.
    if (parts.empty())
    {
        return false;
    }
    const std::string& rootSetting = HostGetSettings().hostRoot;
    char rootReal[PATH_MAX];
    if (!realpath(rootSetting.c_str(), rootReal))
    {
        OSReportError("iFile: host folder \"%s\" not found\n", rootSetting.c_str());
        return false;
    }
    std::string root(rootReal);
    std::string dir = root;
    // Joins everything but the last part. The folder must exist to be resolved, while the file may
    // still have to be created.
    for (size_t i = 0; i + 1 < parts.size(); i++)
    {
        dir += "/" + parts[i];
    }
    char dirReal[PATH_MAX];
    if (!realpath(dir.c_str(), dirReal))
    {
        return false; // no such folder
    }
    std::string d(dirReal);
    // The added slash keeps a sibling out: with root "/host", the folder "/host2" does not match
    // "/host/".
    if (d != root && d.compare(0, root.size() + 1, root + "/") != 0)
    {
        OSReportError("iFile: host path \"%s\" leaves the host folder; refused\n", path);
        return false;
    }
    *out = d + "/" + parts.back();
    char fileReal[PATH_MAX];
    // Succeeds only for an existing file, which may itself be a link; a file not there yet skips
    // this check.
    if (realpath(out->c_str(), fileReal))
    {
        std::string f(fileReal);
        if (f.compare(0, root.size() + 1, root + "/") != 0)
        {
            OSReportError("iFile: host path \"%s\" leaves the host folder; refused\n", path);
            return false;
        }
    }
    return true;
}
#endif
} // namespace

// Clears the records without cancelling anything, so no read may be under way.
void iFileInit()
{
    for (file_queue_record& r : file_queue)
    {
        r = file_queue_record{};
    }
    iFileSyncAsyncReadActive = 0;
}

void iFileExit()
{
}

void iFileFullPath(const char* relname, char* fullname)
{
    // Despite its name this adds no folder; it turns backslashes into slashes and cuts overlong
    // names. `fullname` needs room for IFILE_NAMELEN_MAX characters.
    xASSERTMSG(strlen(relname) < IFILE_NAMELEN_MAX - 20, "strlen(relname) < IFILE_NAMELEN_MAX - 20");
    size_t i = 0;
    for (; relname[i] && i < IFILE_NAMELEN_MAX - 1; i++)
    {
        fullname[i] = relname[i] == '\\' ? '/' : relname[i];
    }
    fullname[i] = '\0';
}

// Answers 0 when the file is open and 1 when it is not.
u32 iFileOpen(const char* name, s32 flags, tag_xFile* file)
{
    xASSERTMSG(name != NULL, "name != NULL");
    xASSERTMSG(file != NULL, "file != NULL");
    if (!name || !file)
    {
        return 1;
    }
    tag_iFile* ps = &file->ps;
    if (flags & IFILE_FULLPATH)
    {
        std::snprintf(ps->path, sizeof(ps->path), "%s", name);
        flags &= ~IFILE_FULLPATH;
    }
    else
    {
        iFileFullPath(name, ps->path);
    }

    if (flags & IFILE_HOST_IO)
    {
#ifdef X_DEBUG
        const char* mode;
        // Write wins over append and append over read when several flags are given.
        if (flags & IFILE_WRITE)
        {
            mode = (flags & IFILE_TEXT) ? "w" : "wb";
        }
        else if (flags & IFILE_APPEND)
        {
            mode = (flags & IFILE_TEXT) ? "a+" : "ab+";
        }
        else if (flags & IFILE_READ)
        {
            mode = "rb";
        }
        else
        {
            xFAIL("iFileOpen: Unkown flags 0x%X", flags);
            return 1;
        }
        std::string hostPath;
        if (!HostResolve(ps->path, &hostPath))
        {
            return 1;
        }
        FILE* f = std::fopen(hostPath.c_str(), mode);
        if (!f)
        {
            return 1;
        }
        ps->host = f;
        ps->fd = fileno(f);
        ps->flags = (u32)((flags | IFILE_OPENED) & 0xFFFF);
        ps->akey = -1;
        // Needs the flags and the stream set above, since iFileSeek moves the stream only when it
        // finds both.
        iFileSeek(file, 0, 0);
        return 0;
#else
        return 1; // no host files in the release build
#endif
    }

    s32 entry = DVDConvertPathToEntrynum(ps->path);
    if (entry == -1)
    {
        return 1;
    }
    if (!DVDFastOpen(entry, &ps->file))
    {
        ps->fd = -1;
        return 1;
    }
    ps->fd = entry;
    ps->host = nullptr;
    ps->cb = nullptr;
    ps->akey = -1;
    // The caller's flags are dropped for disc files. Without the host flag, the other functions
    // take their disc branch.
    ps->flags = IFILE_OPENED;
    iFileSeek(file, 0, 0);
    return 0;
}

// A successful find leaves the file open, so the caller has to close it.
u32 iFileFind(const char* name, s32 flags, tag_xFile* file)
{
    return iFileOpen(name, flags, file);
}

u32 iFileClose(tag_xFile* file)
{
    xASSERTMSG(file != NULL, "file != NULL");
    if (!file)
    {
        return 1;
    }
    tag_iFile* ps = &file->ps;
#ifdef X_DEBUG
    if (ps->flags & IFILE_HOST_IO)
    {
        if (ps->host)
        {
            std::fclose(ps->host);
        }
        ps->host = nullptr;
        ps->flags = 0;
        return 0;
    }
#endif
    if (!DVDClose(&ps->file))
    {
        return 1;
    }
    ps->flags = 0;
    return 0;
}

s32 iFileSeek(tag_xFile* file, s32 offset, s32 whence)
{
    tag_iFile* ps = &file->ps;
    s32 pos;
    switch (whence)
    {
    case 0:
        pos = offset;
        break;
    case 1:
        // The running read still works out its chunks from real_pos, so a relative move is refused
        // while the drive is busy with this file.
        if (!(ps->flags & IFILE_HOST_IO) && DVDGetCommandBlockStatus(&ps->file.cb) == DVD_STATE_BUSY)
        {
            return -1;
        }
        pos = ps->real_pos + offset;
        break;
    case 2:
        // The offset counts back from the end: in a file of 1000 bytes, 100 gives 900, and 1200 is
        // held at 0.
        pos = (s32)iFileGetSize(file) - offset;
        if (pos < 0)
        {
            pos = 0;
        }
        break;
    default:
        xFAIL("bad seek mode");
        pos = offset;
        break;
    }
    ps->real_pos = pos;
#ifdef X_DEBUG
    // Host reads and writes carry on where the layer's position says.
    if ((ps->flags & IFILE_HOST_IO) && ps->host && !(ps->flags & IFILE_APPEND))
    {
        std::fseek(ps->host, pos, SEEK_SET);
    }
#endif
    return pos;
}

u32 iFileRead(tag_xFile* file, void* buf, u32 size)
{
    xASSERTMSG(file != NULL, "file != NULL");
    xASSERTMSG(buf != NULL, "buf != NULL");
    if (!file || !buf)
    {
        return 0;
    }
    tag_iFile* ps = &file->ps;
    xASSERTMSG(ps->flags & IFILE_OPENED, "ps->flags & IFILE_OPENED");
    if (!(ps->flags & IFILE_OPENED))
    {
        return 0;
    }
#ifdef X_DEBUG
    if (ps->flags & IFILE_HOST_IO)
    {
        size_t n = ps->host ? std::fread(buf, 1, size, ps->host) : 0;
        ps->real_pos += (s32)n;
        return (u32)n;
    }
#endif
    xASSERTMSG(!(size & 0x3), "!(size&0x3)");
    s_syncFailed = false;
    for (;;)
    {
        iFileSyncAsyncReadActive = 1;
        // -1 means that all four slots are taken; the loop then services the queue until one comes
        // free.
        if (iFileReadAsync(file, buf, size, SyncReadDone, 0) != -1)
        {
            break;
        }
        iFileSyncAsyncReadActive = 0;
        SyncWaitStep();
    }
    while (iFileSyncAsyncReadActive)
    {
        SyncWaitStep();
    }
    if (s_syncFailed)
    {
        // A failed read reports failure; the position stays.
        return 0;
    }
    // Moves by the whole request, even when the file ended sooner, so the result does not reveal a
    // short disc read.
    ps->real_pos += (s32)size;
    return size;
}

// Reads from the file's current position and does not move it; iFileRead advances it itself. The
// buffer and the file must last until the read has ended.
s32 iFileReadAsync(tag_xFile* file, void* buf, u32 size, iFileReadCallback callback, s32)
{
    u32 slot = 0;
    for (; slot < IFILE_QUEUE_SIZE; slot++)
    {
        const file_queue_record& r = file_queue[slot];
        // A finished read keeps its slot until its callback has run, so the result cannot be
        // overwritten before it is delivered.
        if (!r.done && r.status != IFILE_RDSTAT_QUEUED && r.status != IFILE_RDSTAT_INPROG)
        {
            break;
        }
    }
    if (slot == IFILE_QUEUE_SIZE)
    {
        return -1;
    }
    file_queue_record* rec = &file_queue[slot];
    rec->finfo = file;
    rec->buf = buf;
    rec->read_size = size;
    rec->cur_read = 0;
    rec->status = IFILE_RDSTAT_QUEUED;
    rec->done = callback;
    // Counter 5 in slot 2 gives 22, and 22 & 3 is slot 2 again. The counter part tells successive
    // reads in one slot apart.
    rec->key = s_readCounter * 4 + slot;
    s_readCounter++;
    s32 key = (s32)rec->key;
    file->ps.akey = key;
    // The first transfer is kept short. A size of 10 is rounded to 12 here and cut back to 10 by
    // StartChunk.
    u32 first = size < 32 ? RoundUp(size, 4) : 32;
    if (size == 0 || !StartChunk(rec, slot, first))
    {
        // Nothing to transfer, or the drive refused: the read ends at once
        // (the service call runs its callback).
        rec->status = size == 0 ? IFILE_RDSTAT_DONE : IFILE_RDSTAT_FAIL;
    }
    return key;
}

IFILE_READSECTOR_STATUS iFileReadAsyncStatus(s32 key, s32* amtSoFar)
{
    const file_queue_record& r = file_queue[key & 3];
    // The slot has been reused by a later read. Until then a finished read still answers with its
    // final status.
    if (r.key != (u32)key)
    {
        return IFILE_RDSTAT_EXPIRED;
    }
    if (amtSoFar)
    {
        *amtSoFar = (s32)r.cur_read;
    }
    return r.status;
}

void iFileAsyncService()
{
    for (u32 i = 0; i < IFILE_QUEUE_SIZE; i++)
    {
        file_queue_record* r = &file_queue[i];
        if (r->done && (r->status == IFILE_RDSTAT_DONE || r->status == IFILE_RDSTAT_FAIL))
        {
            iFileReadCallback cb = r->done;
            s_servicedStatus = r->status;
            // `done` is cleared only afterwards, so the slot counts as taken during the callback.
            // The file record is written after it as well and must still exist.
            cb(r->finfo);
            s_servicedStatus = IFILE_RDSTAT_NOOP;
            r->done = nullptr;
            r->finfo->ps.akey = -1;
        }
    }
}

void iFileReadStop()
{
    // Cancels for the whole drive, not one file. Cancelled reads come back through async_cb as
    // failed, and their callbacks still need iFileAsyncService.
    DVDCancelAllAsync(nullptr);
}

#ifdef X_DEBUG
u32 iFileWrite(tag_xFile* file, const void* buf, u32 size)
{
    tag_iFile* ps = &file->ps;
    bool hostWritable = (ps->flags & IFILE_HOST_IO) && (ps->flags & (IFILE_WRITE | IFILE_APPEND));
    xASSERTMSG(hostWritable, "(ps->flags & IFILE_HOST_IO) && (ps->flags & (IFILE_WRITE|IFILE_APPEND) )");
    if (!hostWritable || !ps->host)
    {
        return 0; // never hands a disc file to the host stream functions
    }
    size_t n = std::fwrite(buf, 1, size, ps->host);
    // Hands each write to the host system at once, so it does not sit in the stream's buffer if
    // the program stops.
    std::fflush(ps->host);
    return (u32)n;
}
#endif

u32 iFileGetSize(tag_xFile* file)
{
    tag_iFile* ps = &file->ps;
#ifdef X_DEBUG
    if (ps->flags & IFILE_HOST_IO)
    {
        if (!ps->host)
        {
            return 0;
        }
        // The size is found by going to the end, so the stream's position is saved and put back.
        long here = std::ftell(ps->host);
        std::fseek(ps->host, 0, SEEK_END);
        long size = std::ftell(ps->host);
        std::fseek(ps->host, here, SEEK_SET);
        return size > 0 ? (u32)size : 0;
    }
#endif
    return ps->file.length;
}

void iFileGetInfo(tag_xFile* file, u32* addr, u32* length)
{
    xASSERTMSG(file != NULL, "file");
    if (!file)
    {
        return;
    }
    // Both values come from the disc library's record, which iFileOpen does not fill in for host
    // files.
    xASSERTMSG(file->ps.flags & IFILE_OPENED, "ps->flags & IFILE_OPENED");
    if (addr)
    {
        *addr = file->ps.file.startAddr;
    }
    if (length)
    {
        *length = file->ps.file.length;
    }
}

bool iFileExists(const char* name, xFileDriveType)
{
    char path[IFILE_NAMELEN_MAX];
    iFileFullPath(name, path);
    // Looks in the disc's file table only; the drive type is ignored, and host files are not
    // found.
    return DVDConvertPathToEntrynum(path) != -1;
}

u32 iFileGetSectorSize(xFileDriveType drive)
{
    if (drive == XFILE_DRIVE_CDVD)
    {
        return 32;
    }
    OSReport("Unknown drive type in iFileGetSectorSize:  %d\n", (s32)drive);
    xFAIL("Unknown drive type in iFileGetSectorSize:  %d", (s32)drive);
    return 0;
}

void iFileSetPath(const char* path)
{
    size_t len = strlen(path);
    xASSERTMSG(len + 1 < sizeof(gHostPath), "len+1 < sizeof(gHostPath)");
    if (len + 1 >= sizeof(gHostPath))
    {
        return;
    }
    DBprintf(DBML_DBG, "iFileSetPath:  \"%s\"\n", path);
    std::memcpy(gHostPath, path, len + 1);
    // The slash is added only if it fits: a path of 254 characters is stored, but without it.
    if (len > 0 && path[len - 1] != '/' && path[len - 1] != '\\' && len + 2 < sizeof(gHostPath))
    {
        gHostPath[len] = '/';
        gHostPath[len + 1] = '\0';
    }
}

#ifdef X_DEBUG
void iFileFixAbsolutePath(char* path)
{
    static const char* const kPrefixes[] = {"C:/QV2", "C:\\QV2"};
    char work[256];
    std::snprintf(work, sizeof(work), "%s", path);
    for (const char* prefix : kPrefixes)
    {
        size_t n = strlen(prefix);
        if (strncasecmp(work, prefix, n) == 0)
        {
            char fixed[256];
            // "C:/QV2/a.txt" becomes "../a.txt", whatever the case of the prefix.
            std::snprintf(fixed, sizeof(fixed), "..%s", work + n);
            std::memcpy(work, fixed, sizeof(work));
        }
    }
    // The result is never longer than the input.
    std::memcpy(path, work, strlen(work) + 1);
}
#endif

void* iFileLoad(const char* name, void* buffer, u32* size, s32 flags)
{
    char path[IFILE_NAMELEN_MAX];
    iFileFullPath(name, path);
    tag_xFile file{};
    // The path is already converted, so the flag makes iFileOpen take it as it is.
    if (iFileOpen(path, flags | IFILE_FULLPATH, &file) != 0)
    {
        return nullptr;
    }
    // A file of 100 bytes is read as 128. A buffer passed in must have room for the rounded size,
    // and that is also the size reported.
    u32 rounded = RoundUp(iFileGetSize(&file), 32);
    if (!buffer)
    {
        // Whole-file buffers come from the engine's memory functions.
        buffer = iMemMgrMalloc(rounded, 0);
        xASSERTMSG(buffer != NULL, "buffer != NULL");
        if (!buffer)
        {
            iFileClose(&file);
            return nullptr;
        }
    }
    iFileRead(&file, buffer, rounded);
    if (size)
    {
        *size = rounded;
    }
    iFileClose(&file);
    return buffer;
}

// For buffers that iFileLoad allocated itself; one passed in by the caller stays the caller's to
// release.
void iFileFree(void* buffer)
{
    iMemMgrFree(buffer);
}
