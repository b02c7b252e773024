// The drive: a queue of transfers served one at a time, completed as
// interrupts after a modelled duration (latency + bytes / rate), a drive
// state that stalls or fails transfers, and the test hooks' faults.

#include "DVDInternal.h"
#include "OSReport.h"
#include "OSSched.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace
{
// One read or seek on its way through the drive: Queue appends it, StartNext makes it the active
// one, Arm posts its completion event, and Complete moves the data and reports through Finish. It
// only points at the caller's file record and buffer, so both must stay alive until the completion
// routine has run.
struct Request
{
    DVDFileInfo* fi;
    u8* buf;
    s32 len;
    s32 offset;
    s32 prio;
    bool seek;
    u64 seq;
};

// Outside the range of the DVD_STATE_ values; -1 would not do, since that is the fatal error
// state.
const s32 kNoForcedState = INT_MIN;

struct Drive
{
    std::vector<Request> queue;
    bool hasActive = false;
    Request active{};
    // Event that will call Complete for the active transfer; 0 when none is pending, as while the
    // transfer is stalled.
    u64 activeEvent = 0;
    // The active transfer came due while the drive was abnormal. It has no event left and waits
    // for Resume to arm it again.
    bool activeStalled = false;
    u64 seq = 0;
    // State set by a hook or by the cover, which overrides the one worked out from the queue.
    s32 forced = kNoForcedState;
    bool identified = true;
    u64 identifyEvent = 0;
    OSTime latency = OSMicrosecondsToTicks(100);
    u32 rate = 3u << 20; // bytes per second
    u32 transfersStarted = 0;
    u32 coverOpenAt = 0;
    std::vector<dvd_internal::Fault> faults;
    std::vector<dvd_internal::Transfer> log;
    std::vector<std::string> violations;
    // The host file of the last read, kept open for the next request.
    std::string openPath;
    int openFd = -1;
};

Drive& D()
{
    static Drive* d = new Drive;
    return *d;
}

// Idle and busy count as normal even when forced, so transfers are held back only by the other
// states.
bool Abnormal()
{
    s32 s = D().forced;
    return s != kNoForcedState && s != DVD_STATE_END && s != DVD_STATE_BUSY;
}

void StartNext();
void Complete(void*);

// The first fault that matches wins, so the order of AddFault calls matters. An empty path matches
// every file. The pointer leads into the fault list and does not outlast a change to it.
const dvd_internal::Fault* FindFault(const Request& r)
{
    const auto& entries = dvd_internal::Entries();
    if (r.fi->entrynum < 0 || r.fi->entrynum >= (s32)entries.size())
    {
        return nullptr;
    }
    const std::string& name = entries[r.fi->entrynum].name;
    for (const dvd_internal::Fault& f : D().faults)
    {
        if (!f.path.empty() && strcasecmp(f.path.c_str(), name.c_str()) != 0)
        {
            continue;
        }
        u32 a = (u32)r.offset;
        u32 b = a + (u32)(r.len > 0 ? r.len : 0);
        // Both ranges leave out their end: a read of 0x100 bytes at 0x100 misses a fault that
        // starts at 0x200. A seek has no length, so it hits only strictly between from and to.
        if (a < f.to && b > f.from)
        {
            return &f;
        }
    }
    return nullptr;
}

OSTime Duration(const Request& r)
{
    Drive& d = D();
    OSTime t = d.latency;
    // A rate of 0 means the bytes take no time and only the latency counts. At the default rate of
    // 3 MiB a second, 32 KiB take 1/96 second, about 10.4 ms, on top of the latency.
    if (d.rate > 0 && r.len > 0)
    {
        t += (OSTime)r.len * OS_TIMER_CLOCK / d.rate;
    }
    if (const dvd_internal::Fault* f = FindFault(r))
    {
        t += f->extraLatency;
    }
    return t;
}

// Starts the clock for the active transfer. One that stalled waits its full duration again, not
// just a remainder.
void Arm()
{
    Drive& d = D();
    d.activeStalled = false;
    d.activeEvent = os_sched::Post(os_sched::Now() + Duration(d.active), Complete, nullptr);
}

void CloseHostFile()
{
    Drive& d = D();
    if (d.openFd >= 0)
    {
        close(d.openFd);
    }
    d.openFd = -1;
    d.openPath.clear();
}

// Reads up to len bytes of the file at offset into buf; never more than
// len and never past the file's end. Returns the bytes read or -1.
s32 ReadHost(s32 entrynum, u8* buf, s32 len, s32 offset)
{
    const auto& entries = dvd_internal::Entries();
    if (entrynum < 0 || entrynum >= (s32)entries.size() || offset < 0 || len < 0)
    {
        return -1;
    }
    const dvd_internal::Entry& e = entries[entrynum];
    // At or past the end is a read of 0 bytes, not an error.
    if ((u32)offset >= e.length)
    {
        return 0;
    }
    // Cuts the read at the file's end: 256 bytes asked at offset 900 of a 1000-byte file become
    // 100.
    s32 n = (s32)(e.length - (u32)offset);
    if (n > len)
    {
        n = len;
    }
    Drive& d = D();
    // Successive reads of one file share the descriptor; another path closes it first, so at most
    // one host file is open.
    if (d.openFd < 0 || d.openPath != e.hostPath)
    {
        CloseHostFile();
        // The path was resolved during the walk, so its last component is not expected to be a
        // link; if one has taken its place since, the open fails.
        d.openFd = open(e.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (d.openFd < 0)
        {
            return -1;
        }
        d.openPath = e.hostPath;
    }
    const int fd = d.openFd;
    s32 got = 0;
    // pread may give fewer bytes than asked, so the loop goes on until n are in or nothing more
    // comes.
    while (got < n)
    {
        ssize_t k = pread(fd, buf + got, (size_t)(n - got), (off_t)offset + got);
        if (k <= 0)
        {
            break;
        }
        got += (s32)k;
    }
    return got;
}

void Finish(const Request& r, s32 result)
{
    D().log.push_back({r.fi->entrynum, r.offset, r.len, result});
    // The record is made idle and its routines are cleared before the call, so the routine can
    // queue the next read on the same record. Clearing them afterwards would wipe out the routine
    // that read had just set.
    r.fi->cb.state = DVD_STATE_END;
    DVDCallback cb = r.fi->callback;
    DVDCBCallback bcb = r.fi->cb.callback;
    r.fi->callback = nullptr;
    r.fi->cb.callback = nullptr;
    if (cb)
    {
        cb(result, r.fi);
    }
    else if (bcb)
    {
        bcb(result, &r.fi->cb);
    }
}

// The host file is read here, when the modelled time is up, so the caller's buffer stays untouched
// until then.
void Complete(void*)
{
    Drive& d = D();
    d.activeEvent = 0;
    if (!d.hasActive)
    {
        return;
    }
    if (d.forced == DVD_STATE_FATAL_ERROR)
    {
        Request r = d.active;
        d.hasActive = false;
        Finish(r, DVD_RESULT_FATAL_ERROR);
        return; // a fatal drive serves nothing more
    }
    if (Abnormal())
    {
        d.activeStalled = true; // resumes when the drive is back
        return;
    }
    // Copied and released before Finish, because the completion routine may queue a read that
    // becomes the new d.active.
    Request r = d.active;
    d.hasActive = false;
    s32 result;
    const dvd_internal::Fault* f = FindFault(r);
    // An injected error replaces the read altogether; the buffer is not written.
    if (f && f->result < 0)
    {
        result = f->result;
    }
    else if (r.seek)
    {
        result = 0;
    }
    else
    {
        s32 len = r.len;
        if (f && f->shortBy > 0)
        {
            // A short read asks the host for less: 0x100 bytes with shortBy 0x20 become 0xE0, and
            // never fewer than 0.
            len = len > f->shortBy ? len - f->shortBy : 0;
        }
        result = ReadHost(r.fi->entrynum, r.buf, len, r.offset);
        if (result < 0)
        {
            result = DVD_RESULT_FATAL_ERROR;
        }
    }
    Finish(r, result);
    // Does nothing if the completion routine has already got a transfer going.
    StartNext();
}

// Serves the lowest prio number first and equal ones in the order queued: (prio 2, seq 3), (prio
// 2, seq 5) and (prio 1, seq 9) run as 9, 3, 5. A transfer already active is not interrupted by a
// more urgent one.
void StartNext()
{
    Drive& d = D();
    if (d.hasActive || d.queue.empty() || d.forced == DVD_STATE_FATAL_ERROR)
    {
        return;
    }
    size_t best = 0;
    for (size_t i = 1; i < d.queue.size(); i++)
    {
        const Request& a = d.queue[i];
        const Request& b = d.queue[best];
        if (a.prio < b.prio || (a.prio == b.prio && a.seq < b.seq))
        {
            best = i;
        }
    }
    d.active = d.queue[best];
    d.queue.erase(d.queue.begin() + (long)best);
    d.hasActive = true;
    d.transfersStarted++;
    // The Nth transfer is still armed below; Complete then finds the cover open and stalls it.
    if (d.coverOpenAt != 0 && d.transfersStarted == d.coverOpenAt)
    {
        d.forced = DVD_STATE_COVER_OPEN;
        d.identified = false;
    }
    Arm();
}

// Called when the drive is back to normal. An active transfer whose event is still pending is left
// alone, since arming it again would complete it twice.
void Resume()
{
    Drive& d = D();
    if (d.hasActive && d.activeStalled)
    {
        Arm();
    }
    StartNext();
}

void IdentifyDone(void*)
{
    Drive& d = D();
    d.identifyEvent = 0;
    d.identified = true;
    d.forced = kNoForcedState;
    Resume();
}

bool Queue(DVDFileInfo* fi, void* addr, s32 length, s32 offset, DVDCallback cb, s32 prio, bool seek)
{
    os_sched::Ensure();
    dvd_internal::EnsureInit();
    Drive& d = D();
    // A seek carries no buffer or length, so only its file and offset are checked.
    if (!fi || fi->entrynum < 0 || (!seek && (!addr || length < 0)) || offset < 0)
    {
        OSReportError("DVD: read refused (bad file, buffer, length or offset)\n");
        return false;
    }
    // A record has room for one state and one completion routine, hence one request at a time.
    if (fi->cb.state == DVD_STATE_BUSY)
    {
        OSReportError("DVD: read refused (the file's command block is busy)\n");
        return false;
    }
    // Misaligned buffers and odd lengths are noted for Violations() but still served.
    if (!seek)
    {
        char text[160];
        if (((uintptr_t)addr & 31) != 0)
        {
            std::snprintf(text, sizeof(text), "buffer %p not 32-byte aligned (entry %d, offset %d, length %d)", addr,
                          fi->entrynum, offset, length);
            d.violations.push_back(text);
        }
        if ((length & 3) != 0)
        {
            std::snprintf(text, sizeof(text), "length %d not a multiple of 4 (entry %d, offset %d)", length,
                          fi->entrynum, offset);
            d.violations.push_back(text);
        }
    }
    fi->callback = cb;
    fi->cb.state = DVD_STATE_BUSY;
    fi->cb.id = (u32)++d.seq;
    d.queue.push_back({fi, (u8*)addr, length, offset, prio, seek, d.seq});
    // In an abnormal state the request just waits in the queue, and Resume starts it.
    if (!Abnormal())
    {
        StartNext();
    }
    os_sched::Point();
    return true;
}

void CancelRequest(const Request& r)
{
    // The routine learns of the cancel as an interrupt, like any completion.
    r.fi->cb.state = DVD_STATE_CANCELED;
    // The event carries the file record, not the request, which the caller removes right after
    // this. The state stays canceled until the event runs and sets it to END.
    os_sched::Post(
        os_sched::Now(),
        [](void* arg) {
            DVDFileInfo* f = (DVDFileInfo*)arg;
            D().log.push_back({f->entrynum, -1, 0, DVD_RESULT_CANCELED});
            f->cb.state = DVD_STATE_END;
            DVDCallback cb = f->callback;
            f->callback = nullptr;
            if (cb)
            {
                cb(DVD_RESULT_CANCELED, f);
            }
        },
        r.fi);
}

// Cancels the requests of one file record, or all of them for null, and returns how many. The
// queue is cleared before the active transfer, so that the StartNext below cannot pick up a
// request that is itself to be cancelled.
int CancelMatching(DVDFileInfo* only)
{
    Drive& d = D();
    int n = 0;
    for (size_t i = 0; i < d.queue.size();)
    {
        if (!only || d.queue[i].fi == only)
        {
            CancelRequest(d.queue[i]);
            // i stays put, as the next request has moved into this place.
            d.queue.erase(d.queue.begin() + (long)i);
            n++;
        }
        else
        {
            i++;
        }
    }
    if (d.hasActive && (!only || d.active.fi == only))
    {
        if (d.activeEvent)
        {
            os_sched::Cancel(d.activeEvent);
            d.activeEvent = 0;
        }
        CancelRequest(d.active);
        d.hasActive = false;
        n++;
        if (!Abnormal())
        {
            StartNext();
        }
    }
    return n;
}
} // namespace

bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 prio)
{
    return Queue(fileInfo, addr, length, offset, callback, prio, false);
}

bool DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 prio)
{
    return Queue(fileInfo, nullptr, 0, offset, callback, prio, true);
}

namespace
{
s32 s_syncResult;
void SyncDone(s32 result, DVDFileInfo*)
{
    s_syncResult = result;
}
} // namespace

s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio)
{
    if (!Queue(fileInfo, addr, length, offset, SyncDone, prio, false))
    {
        return DVD_RESULT_FATAL_ERROR;
    }
    // Waits for END alone: a cancelled read passes through the canceled state first, and its
    // result reaches SyncDone only with the event that sets END.
    while (fileInfo->cb.state != DVD_STATE_END)
    {
        os_sched::Poll();
    }
    return s_syncResult;
}

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block)
{
    if (block && block->state == DVD_STATE_BUSY)
    {
        os_sched::Poll();
    }
    else
    {
        os_sched::Point();
    }
    // Read after the scheduling call, so a completion delivered there already shows.
    return block ? block->state : DVD_STATE_END;
}

s32 DVDGetFileInfoStatus(const DVDFileInfo* fileInfo)
{
    return DVDGetCommandBlockStatus(fileInfo ? &fileInfo->cb : nullptr);
}

bool DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback)
{
    os_sched::Ensure();
    // The command block is the head of its file record.
    DVDFileInfo* fi = (DVDFileInfo*)block;
    CancelMatching(fi);
    if (callback)
    {
        callback(0, block);
    }
    os_sched::Point();
    return true;
}

s32 DVDCancel(DVDCommandBlock* block)
{
    DVDCancelAsync(block, nullptr);
    return 0;
}

bool DVDCancelAllAsync(DVDCBCallback callback)
{
    os_sched::Ensure();
    CancelMatching(nullptr);
    if (callback)
    {
        callback(0, nullptr);
    }
    os_sched::Point();
    return true;
}

s32 DVDGetDriveStatus()
{
    // A look at the drive, once a frame or in a loop that waits by looking.
    os_sched::Look();
    Drive& d = D();
    if (d.forced != kNoForcedState)
    {
        return d.forced;
    }
    return (d.hasActive || !d.queue.empty()) ? DVD_STATE_BUSY : DVD_STATE_END;
}

bool DVDCheckDisk()
{
    os_sched::Point();
    return D().identified;
}

namespace dvd_internal
{
// Pending events are cancelled first, or they would run against the fresh state. The host file is
// closed before the assignment, which would otherwise lose its descriptor. Faults, log, violations
// and timing go back to their defaults as well.
void DriveReset()
{
    Drive& d = D();
    if (d.activeEvent)
    {
        os_sched::Cancel(d.activeEvent);
    }
    if (d.identifyEvent)
    {
        os_sched::Cancel(d.identifyEvent);
    }
    CloseHostFile();
    d = Drive{};
}

void SetForcedState(s32 state)
{
    Drive& d = D();
    // END stands for a normal drive: it lifts the forced state and sets stalled and queued
    // transfers going.
    if (state == DVD_STATE_END)
    {
        d.forced = kNoForcedState;
        d.identified = true;
        Resume();
        return;
    }
    d.forced = state;
    if (state == DVD_STATE_FATAL_ERROR && d.hasActive)
    {
        // The transfer in flight fails at once.
        if (d.activeEvent)
        {
            os_sched::Cancel(d.activeEvent);
        }
        // Complete sees the fatal state and reports -1. Posting anew also reaches a stalled
        // transfer, which had no event left.
        d.activeEvent = os_sched::Post(os_sched::Now(), Complete, nullptr);
    }
    if (state == DVD_STATE_COVER_OPEN || state == DVD_STATE_NO_DISK || state == DVD_STATE_WRONG_DISK)
    {
        d.identified = false;
    }
}

void CloseCover()
{
    Drive& d = D();
    // The drive spins up and identifies the disc (busy), then goes idle and
    // the stalled transfers carry on.
    d.forced = DVD_STATE_BUSY;
    // Closing the cover again restarts the 500 ms, so only one IdentifyDone is ever pending.
    if (d.identifyEvent)
    {
        os_sched::Cancel(d.identifyEvent);
    }
    d.identifyEvent = os_sched::Post(os_sched::Now() + OSMillisecondsToTicks(500), IdentifyDone, nullptr);
}

void SetIdentified(bool identified)
{
    D().identified = identified;
}

void AddFault(const Fault& fault)
{
    D().faults.push_back(fault);
}

void CoverOpenAtTransfer(u32 n)
{
    // Counted from the last DriveReset, with 1 as the first transfer. The match is exact, so a
    // number already passed has no effect; 0 turns it off.
    D().coverOpenAt = n;
}

// Applies from the next Arm on; a transfer already armed keeps its completion time.
void SetTiming(OSTime latency, u32 bytesPerSecond)
{
    D().latency = latency;
    D().rate = bytesPerSecond;
}

std::vector<Transfer>& TransferLog()
{
    return D().log;
}

std::vector<std::string>& Violations()
{
    return D().violations;
}

void CancelFile(DVDFileInfo* fileInfo)
{
    CancelMatching(fileInfo);
}
} // namespace dvd_internal
