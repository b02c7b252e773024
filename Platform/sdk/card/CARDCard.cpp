// The memory-card library over folder cards: mounting, the file-system
// check and its repair, formatting, the directory, and asynchronous
// creates, deletes, reads and writes completed as interrupts one 512-byte
// unit at a time. A slot holds one operation at a time; a call meanwhile
// answers busy.

#include "CARD.h"
#include "CARDFolder.h"
#include "CARDInternal.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "OSSched.h"
#include "OSSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace
{
using card_folder::Config;
using card_folder::Directory;
using card_folder::Entry;

// Keeps a Slot for each card slot and runs its work through a scheduler. Most public calls find
// the slot with Get, pass the gates, and then either change the in-memory directory and save it,
// or hand an operation to StartOp. StartOp posts Step as an event; Step does the change or one
// unit of a transfer, re-arms itself while units remain, and ends through Finish, which calls the
// caller's callback. Load fills the slot from the folder at mount and after a format, and Lose
// cuts everything off when the card goes. The card_internal hooks set folders, timings and
// failures on the same slots.
enum class Op
{
    None,
    Check,
    Create,
    Delete,
    Read,
    Write
};

struct Slot
{
    std::string folder;
    bool folderFromSettings = true;
    bool inserted = true;
    bool mounted = false;
    CARDCallback detach = nullptr;

    // The card as read at mount.
    bool cfgOk = false;
    Config cfg;
    Directory dir{};
    bool dirSound = false; // dir.bin is sound
    bool dirKnown = false; // dir.bin or its second copy is: `dir` holds it
    int blocksFd = -1;
    bool blocksOk = false;

    // Busy from StartOp until Finish or Lose stores the outcome; CARDGetResultCode and WaitFor
    // read it.
    s32 result = CARD_RESULT_NOCARD;
    s32 xferred = 0;

    Op op = Op::None;
    CARDCallback cb = nullptr;
    // The posted Step, or 0 when none is pending. It has to be cancelled before the slot is
    // cleared or its card goes.
    u64 event = 0;
    // The caller's own structure and buffer, held by pointer and not copied. Both have to stay
    // alive until the operation ends, since Step uses them at every unit.
    CARDFileInfo* fi = nullptr;
    u8* buf = nullptr;
    s32 len = 0;
    s32 off = 0;
    s32 done = 0;
    std::string name;
    u32 size = 0;
    // The answer of a check, worked out when it starts and delivered later by Step.
    s32 opResult = 0;

    // How many of the next gated calls answer busy, whatever the slot is doing.
    u32 busyAnswers = 0;
    bool ioNext = false;
    // The poll at which the card is pulled, counted in CARDGetResultCode calls during an
    // operation; 0 is off.
    u32 pullAt = 0;
    u32 polls = 0;
    u32 pullAtUnit = 0; // of a write
    u32 units = 0;
    u32 writesStarted = 0;
    u32 exitAtWrite = 0; // the program ends at this write to the folder (from 1)
    u32 folderWrites = 0;
};

struct Kit
{
    Slot slots[CARD_NUM_SLOTS];
    bool started = false;
    // Delay before each 512-byte unit, the first included. A 2048-byte write is 4 units, so it
    // takes about 1.6 ms at 400 microseconds each.
    OSTime readUnit = OSMicrosecondsToTicks(100);
    OSTime writeUnit = OSMicrosecondsToTicks(400);
    OSTime other = OSMillisecondsToTicks(2);
};

// Allocated once and not deleted, so it stays usable while other static objects are destroyed at
// exit.
Kit& K()
{
    static Kit* k = new Kit;
    return *k;
}

void EnsureFolders()
{
    Kit& k = K();
    // The settings are read once. Later calls leave the folders alone until Reset clears started.
    if (k.started)
    {
        return;
    }
    k.started = true;
    const HostSettings& hs = HostGetSettings();
    if (k.slots[0].folderFromSettings)
    {
        k.slots[0].folder = hs.cardA;
    }
    if (k.slots[1].folderFromSettings)
    {
        k.slots[1].folder = hs.cardB;
    }
}

// Answers null for a channel out of range. Gate turns that null into the fatal result, so callers
// may pass the pointer straight on.
Slot* Get(s32 chan)
{
    os_sched::Ensure();
    EnsureFolders();
    if (chan < 0 || chan >= CARD_NUM_SLOTS)
    {
        return nullptr;
    }
    return &K().slots[chan];
}

bool FolderExists(const std::string& folder)
{
    struct stat st;
    return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Present(const Slot& s)
{
    return s.inserted && FolderExists(s.folder);
}

// The card's kind as card.ini gives it; a card whose card.ini cannot be
// read counts as a worn memory card.
void ReadConfig(Slot& s)
{
    std::vector<u8> text;
    std::string why;
    // Starts from defaults so that nothing of an earlier card.ini stays behind; the same is done
    // after a failure, in case parsing got part of the way.
    s.cfg = Config{};
    s.cfgOk = card_folder::ReadFile(s.folder + "/card.ini", &text) &&
              card_folder::ParseConfig((const char*)text.data(), text.size(), &s.cfg, &why);
    if (!s.cfgOk)
    {
        OSReportError("CARD: %s: %s; the card reads as worn\n", s.folder.c_str(),
                      why.empty() ? "card.ini cannot be read" : why.c_str());
        s.cfg = Config{};
    }
}

void CloseBlocks(Slot& s)
{
    if (s.blocksFd >= 0)
    {
        close(s.blocksFd);
    }
    s.blocksFd = -1;
    s.blocksOk = false;
}

// A write to the folder is done (a unit of file data, a file written under
// its temporary name, its rename): the test hook's kill point.
void Wrote(Slot& s)
{
    if (s.exitAtWrite > 0 && ++s.folderWrites == s.exitAtWrite)
    {
        // _exit skips the usual flushing of stdio, so stdout is flushed by hand first.
        std::fflush(stdout);
        _exit(card_internal::kExitAtWriteStatus);
    }
}

void WroteCb(void* arg)
{
    Wrote(*(Slot*)arg);
}

// A program ended between writing a file under its temporary name and the
// rename leaves the temporary file behind; the file itself is the last
// whole one.
void RemoveLeftovers(Slot& s)
{
    for (const char* name : {"/dir.bin.tmp", "/dir2.bin.tmp", "/card.ini.tmp", "/blocks.bin.tmp"})
    {
        const std::string path = s.folder + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && unlink(path.c_str()) == 0)
        {
            OSReport("CARD: %s: removed %s, left by a write that did not finish\n", s.folder.c_str(), name + 1);
        }
    }
}

// The order matters: leftovers go first, and the configuration is read before the directory and
// blocks.bin, because both are judged against it.
void Load(Slot& s)
{
    RemoveLeftovers(s);
    ReadConfig(s);
    std::string why;
    const card_folder::DirFrom from = card_folder::ReadDirectory(s.folder, s.cfg, &s.dir, &why);
    s.dirSound = from == card_folder::DirFrom::Directory;
    s.dirKnown = from != card_folder::DirFrom::None;
    // A card that is unformatted or has no readable card.ini is not expected to have a sound
    // directory, so it is not reported here.
    if (!s.dirSound && s.cfg.formatted && s.cfgOk)
    {
        OSReportError("CARD: %s: %s; %s\n", s.folder.c_str(), why.c_str(),
                      s.dirKnown ? "the check mends it from its second copy"
                                 : "no sound copy is left: the card reads as damaged");
    }
    CloseBlocks(s);
    s.blocksFd = open((s.folder + "/blocks.bin").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat st;
    // Only a regular file of exactly sectors times sector size is accepted. The product is taken
    // in 64 bits so a large card cannot wrap to a small size.
    s.blocksOk = s.blocksFd >= 0 && fstat(s.blocksFd, &st) == 0 && S_ISREG(st.st_mode) &&
                 (u64)st.st_size == (u64)s.cfg.sectors * s.cfg.sectorSize;
    if (!s.blocksOk && s.cfgOk)
    {
        OSReportError("CARD: %s: blocks.bin is missing or not %u bytes; the card reads as worn\n", s.folder.c_str(),
                      s.cfg.sectors * s.cfg.sectorSize);
    }
}

bool Worn(const Slot& s)
{
    return !s.cfgOk || s.cfg.worn || !s.blocksOk;
}

bool BadEncoding(const Slot& s)
{
    return s.cfg.encoding != (u16)OSGetFontEncode();
}

// Two causes count: the flag in card.ini, and a dir.bin that is not sound even if its second copy
// is.
bool Broken(const Slot& s)
{
    return s.cfg.broken || !s.dirSound;
}

// The common gate of a call: busy answers, the slot's operation in flight,
// mounted. Returns 0 to go on.
s32 Gate(Slot* s, bool needMount = true)
{
    if (!s)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    // The scheduling point comes before the tests, so an operation that completes there no longer
    // makes this call busy.
    os_sched::Point();
    if (s->busyAnswers > 0)
    {
        s->busyAnswers--;
        return CARD_RESULT_BUSY;
    }
    if (s->op != Op::None)
    {
        return CARD_RESULT_BUSY;
    }
    if (needMount && !s->mounted)
    {
        return CARD_RESULT_NOCARD;
    }
    return CARD_RESULT_READY;
}

// What a file-system access answers before it starts: an injected I/O
// error, a worn, unformatted or broken card.
s32 FsGate(Slot* s)
{
    // Worn is tested first because a card whose card.ini failed carries default values, and its
    // formatted flag says nothing about the folder.
    if (Worn(*s))
    {
        return CARD_RESULT_IOERROR;
    }
    if (!s->cfg.formatted || Broken(*s))
    {
        return CARD_RESULT_BROKEN;
    }
    return CARD_RESULT_READY;
}

// The gate of a call that changes the card: an injected I/O error first.
s32 ChangeGate(Slot* s)
{
    if (s->ioNext)
    {
        // Cleared as it is used, so one injected error fails one changing call and the next goes
        // through. Reads do not use it up.
        s->ioNext = false;
        return CARD_RESULT_IOERROR;
    }
    return FsGate(s);
}

// The gates of a call that reads the card's file system, and of one that
// changes it: the common gate, then the file system's.
s32 ReadyGate(Slot* s)
{
    // Gate has to come first: it catches a null slot, which FsGate would dereference.
    s32 r = Gate(s);
    return r == CARD_RESULT_READY ? FsGate(s) : r;
}

s32 WriteGate(Slot* s)
{
    s32 r = Gate(s);
    return r == CARD_RESULT_READY ? ChangeGate(s) : r;
}

// The directory and then its second copy. A copy that cannot be written is
// reported and tried again at the next change; dir.bin is the record.
bool SaveDir(Slot& s)
{
    bool copied = false;
    // The answer depends on dir.bin alone. Create, delete, rename and the status setters put the
    // old entry back when this fails, so memory and disk keep agreeing.
    const bool ok = card_folder::WriteDirectory(s.folder, s.dir, &copied, WroteCb, &s);
    if (ok && !copied)
    {
        OSReportError("CARD: %s: the second copy of the directory cannot be written\n", s.folder.c_str());
    }
    return ok;
}

bool SaveConfig(Slot& s)
{
    std::string text = card_folder::ConfigText(s.cfg);
    const bool ok = card_folder::WriteFileAtomic(s.folder + "/card.ini", text.data(), text.size(), WroteCb, &s);
    Wrote(s);
    return ok;
}

// Returns the entry's index, or -1. Free entries are skipped, since a cleared entry must not
// match.
s32 FindName(const Slot& s, const char* name)
{
    for (u32 i = 0; i < card_folder::kEntries; i++)
    {
        const Entry& e = s.dir.entries[i];
        if (e.used() && std::strncmp(e.name, name, CARD_FILENAME_MAX) == 0)
        {
            return (s32)i;
        }
    }
    return -1;
}

u32 NowSeconds()
{
    return (u32)OSTicksToSeconds(os_sched::Now());
}

void FillInfo(const Slot& s, s32 chan, s32 fileNo, CARDFileInfo* fi)
{
    const Entry& e = s.dir.entries[fileNo];
    fi->chan = chan;
    fi->fileNo = fileNo;
    fi->offset = 0;
    fi->length = (s32)e.length;
    fi->iBlock = e.firstBlock;
}

// Works from the slot's place in the array, so it holds only for the slots inside Kit and not for
// a copy.
s32 ChanOf(const Slot* s)
{
    return (s32)(s - K().slots);
}

void Step(void* arg);
void Lose(Slot& s);

// Keeps the event's number so that Lose, unmount or Reset can cancel it. A slot has at most one
// step pending.
void Arm(Slot& s, OSTime after)
{
    s.event = os_sched::Post(os_sched::Now() + after, Step, &s);
}

void Finish(Slot& s, s32 result)
{
    // The callback is copied and the slot made idle before the call, so the callback can start the
    // next operation on the same slot. Clearing afterwards would wipe out what it had started.
    CARDCallback cb = s.cb;
    s.op = Op::None;
    s.cb = nullptr;
    s.event = 0;
    s.buf = nullptr;
    s.fi = nullptr;
    s.result = result;
    if (cb)
    {
        cb(ChanOf(&s), result);
    }
}

// One step of the operation in flight (an interrupt).
void Step(void* arg)
{
    Slot& s = *(Slot*)arg;
    // This event has just fired, so its number is dropped; otherwise Lose, called further down,
    // would try to cancel it.
    s.event = 0;
    if (s.op == Op::None || !s.mounted)
    {
        return;
    }
    switch (s.op)
    {
    case Op::Check:
        Finish(s, s.opResult);
        return;
    case Op::Create:
    {
        // The start tested for a free entry and a free run but kept neither, so both are looked up
        // again here.
        s32 slot = -1;
        for (u32 i = 0; i < card_folder::kEntries && slot < 0; i++)
        {
            if (!s.dir.entries[i].used())
            {
                slot = (s32)i;
            }
        }
        // The start accepted only whole sectors, so nothing is lost: 24576 bytes with 8192-byte
        // sectors are 3 blocks.
        u32 blocks = s.size / s.cfg.sectorSize;
        s32 first = card_folder::FindFreeRun(s.dir, s.cfg, blocks);
        if (slot < 0 || first < 0)
        {
            Finish(s, slot < 0 ? CARD_RESULT_NOENT : CARD_RESULT_INSSPACE);
            return;
        }
        Entry e{};
        // The entry starts zeroed and at most size - 1 characters are copied, so the name stays
        // terminated.
        std::strncpy(e.name, s.name.c_str(), sizeof(e.name) - 1);
        e.length = s.size;
        e.time = NowSeconds();
        e.iconAddr = 0xFFFFFFFFu;
        e.commentAddr = 0xFFFFFFFFu;
        e.firstBlock = (u16)first;
        e.blocks = (u16)blocks;
        s.dir.entries[slot] = e;
        // The entry is set in memory first and then saved. A failed save clears it again, or the
        // slot would list a file the card does not have.
        if (!SaveDir(s))
        {
            s.dir.entries[slot] = Entry{};
            Finish(s, CARD_RESULT_IOERROR);
            return;
        }
        // A create may be started without a file record; then there is nothing to fill in.
        if (s.fi)
        {
            FillInfo(s, ChanOf(&s), slot, s.fi);
        }
        Finish(s, CARD_RESULT_READY);
        return;
    }
    case Op::Delete:
    {
        s32 n = FindName(s, s.name.c_str());
        if (n < 0)
        {
            Finish(s, CARD_RESULT_NOFILE);
            return;
        }
        Entry old = s.dir.entries[n];
        // Deleting clears just the directory entry, which frees its blocks. The file's bytes in
        // blocks.bin are not touched.
        s.dir.entries[n] = Entry{};
        if (!SaveDir(s))
        {
            s.dir.entries[n] = old;
            Finish(s, CARD_RESULT_IOERROR);
            return;
        }
        Finish(s, CARD_RESULT_READY);
        return;
    }
    case Op::Read:
    case Op::Write:
    {
        const Entry& e = s.dir.entries[s.fi->fileNo];
        // With first block 5, 8192-byte sectors, offset 512 and 1024 bytes done, the unit lies at
        // 40960 + 1536 = 42496. The cast comes first so that the product is taken in off_t.
        off_t at = (off_t)e.firstBlock * s.cfg.sectorSize + s.off + s.done;
        ssize_t k = s.op == Op::Read ? pread(s.blocksFd, s.buf + s.done, CARD_UNIT_SIZE, at)
                                     : pwrite(s.blocksFd, s.buf + s.done, CARD_UNIT_SIZE, at);
        // A short transfer counts as a failure. Units moved before it stay in xferred and, for a
        // write, in the file.
        if (k != CARD_UNIT_SIZE)
        {
            Finish(s, CARD_RESULT_IOERROR);
            return;
        }
        s.done += CARD_UNIT_SIZE;
        s.xferred += CARD_UNIT_SIZE;
        if (s.op == Op::Write)
        {
            Wrote(s);
        }
        // The unit just written stays on the card. Lose ends the operation here, so the file's
        // time is not updated.
        if (s.op == Op::Write && s.pullAtUnit > 0 && ++s.units == s.pullAtUnit)
        {
            s.pullAtUnit = 0;
            s.inserted = false;
            Lose(s);
            return;
        }
        // A write stamps the time and saves the directory once, after its last unit, not at each
        // one.
        if (s.done >= s.len)
        {
            if (s.op == Op::Write)
            {
                s.dir.entries[s.fi->fileNo].time = NowSeconds();
                SaveDir(s);
            }
            Finish(s, CARD_RESULT_READY);
            return;
        }
        Arm(s, s.op == Op::Read ? K().readUnit : K().writeUnit);
        return;
    }
    case Op::None:
        return;
    }
}

// Carries one callback to the scheduler. It is allocated by PostCallback and deleted by RunPending
// after the call.
struct Pending
{
    CARDCallback cb;
    s32 chan;
    s32 result;
};

void RunPending(void* arg)
{
    Pending* p = (Pending*)arg;
    if (p->cb)
    {
        p->cb(p->chan, p->result);
    }
    delete p;
}

// Runs the callback from the scheduler instead of in place, so the code that lost the card
// finishes its own work first. Without a callback nothing is posted.
void PostCallback(CARDCallback cb, s32 chan, s32 result)
{
    if (cb)
    {
        os_sched::Post(os_sched::Now(), RunPending, new Pending{cb, chan, result});
    }
}

// The card is gone: the operation in flight ends with -3, and a mounted
// card's detach callback learns of it.
void Lose(Slot& s)
{
    s32 chan = ChanOf(&s);
    // The pending step is cancelled first, so it cannot run against a closed file or a later
    // operation.
    if (s.event)
    {
        os_sched::Cancel(s.event);
        s.event = 0;
    }
    if (s.op != Op::None)
    {
        CARDCallback cb = s.cb;
        s.op = Op::None;
        s.cb = nullptr;
        s.buf = nullptr;
        s.fi = nullptr;
        // Posted before the detach callback below, both for the current time.
        PostCallback(cb, chan, CARD_RESULT_NOCARD);
    }
    if (s.mounted)
    {
        s.mounted = false;
        // The detach callback is passed on before the slot forgets it. It runs only for a mounted
        // card.
        PostCallback(s.detach, chan, CARD_RESULT_NOCARD);
    }
    s.detach = nullptr;
    s.result = CARD_RESULT_NOCARD;
    CloseBlocks(s);
}

// Ready here means started; the slot's own result reads busy until the end. The poll count
// restarts, so PullAtPoll counts within a single operation.
s32 StartOp(Slot* s, Op op, CARDCallback cb, OSTime after)
{
    s->op = op;
    s->cb = cb;
    s->result = CARD_RESULT_BUSY;
    s->polls = 0;
    Arm(*s, after);
    return CARD_RESULT_READY;
}

// The check and its repair; the answer is what the callback gets.
s32 Check(Slot* s, s32* xferBytes)
{
    // Zeroed first, so every early return reports no bytes mended.
    if (xferBytes)
    {
        *xferBytes = 0;
    }
    if (Worn(*s))
    {
        return CARD_RESULT_IOERROR;
    }
    if (!s->cfg.formatted)
    {
        return CARD_RESULT_BROKEN;
    }
    // Tested ahead of the repair, so a card formatted for another encoding is refused and its
    // directory left unchanged.
    if (BadEncoding(*s))
    {
        return CARD_RESULT_ENCODING;
    }
    if (Broken(*s))
    {
        // A directory that neither copy holds is never written over: the
        // card answers as a damaged one, and its files stay as they are.
        if (!s->dirKnown)
        {
            return CARD_RESULT_IOERROR;
        }
        std::vector<u8> before;
        card_folder::ReadFile(s->folder + "/" + card_folder::kDirFile, &before);
        std::vector<u8> after = card_folder::DirectoryBytes(s->dir);
        s32 mended = 0;
        // Compares the directory about to be written with dir.bin byte by byte. Bytes that dir.bin
        // is too short to have count as mended too.
        for (size_t i = 0; i < after.size(); i++)
        {
            if (i >= before.size() || before[i] != after[i])
            {
                mended++;
            }
        }
        if (!SaveDir(*s))
        {
            return CARD_RESULT_IOERROR;
        }
        s->dirSound = true;
        // The flag is cleared only after the directory is saved. If card.ini cannot be written it
        // is set again, so the card still reads as broken and a later check retries.
        if (s->cfg.broken)
        {
            s->cfg.broken = false;
            if (!SaveConfig(*s))
            {
                s->cfg.broken = true;
                return CARD_RESULT_IOERROR;
            }
        }
        // A repair reports at least 1. When only the broken flag was cleared and dir.bin already
        // matched, mended is 0 and the caller would otherwise see no repair.
        if (xferBytes)
        {
            *xferBytes = mended > 0 ? mended : 1;
        }
    }
    return CARD_RESULT_READY;
}

s32 CheckFileInfo(CARDFileInfo* fi, Slot** out)
{
    // A null record becomes a null slot, which Gate answers with the fatal result, so fi is not
    // touched below in that case.
    Slot* s = fi ? Get(fi->chan) : nullptr;
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    // Also catches a closed file, whose number CARDClose set to -1.
    if (fi->fileNo < 0 || fi->fileNo >= (s32)card_folder::kEntries)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (!s->dir.entries[fi->fileNo].used())
    {
        return CARD_RESULT_NOFILE;
    }
    *out = s;
    return CARD_RESULT_READY;
}

s32 StartTransfer(CARDFileInfo* fi, void* addr, s32 length, s32 offset, CARDCallback cb, Op op)
{
    Slot* s = nullptr;
    s32 r = CheckFileInfo(fi, &s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    // Checked before ChangeGate, so a malformed write does not use up an injected error.
    if (!addr || ((uintptr_t)addr & 31) != 0 || length <= 0 || length % CARD_UNIT_SIZE != 0 || offset < 0 ||
        offset % CARD_UNIT_SIZE != 0)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    r = op == Op::Write ? ChangeGate(s) : FsGate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    // Added in 64 bits: offset 0x7FFFFE00 plus 512 would already overflow an s32. In an 8192-byte
    // file, 512 bytes at 7680 just fit, while 1024 there answer the limit result.
    if ((u64)offset + (u64)length > s->dir.entries[fi->fileNo].length)
    {
        return CARD_RESULT_LIMIT;
    }
    s->fi = fi;
    s->buf = (u8*)addr;
    s->len = length;
    s->off = offset;
    s->done = 0;
    s->xferred = 0;
    if (op == Op::Write)
    {
        s->writesStarted++;
    }
    return StartOp(s, op, cb, op == Op::Read ? K().readUnit : K().writeUnit);
}

// Drives the scheduler until the operation is over and gives its outcome, -3 if the card went
// meanwhile. Called only after a transfer has started, so the slot is valid.
s32 WaitFor(s32 chan)
{
    Slot* s = Get(chan);
    while (s->op != Op::None)
    {
        os_sched::Poll();
    }
    return s->result;
}
} // namespace

namespace card_internal
{
void SetFolder(s32 chan, const std::string& folder)
{
    Slot* s = Get(chan);
    if (!s)
    {
        return;
    }
    // Ends the running operation, notifies the old card's user and closes its file before the slot
    // is overwritten; the descriptor and event number would otherwise be lost. The new slot starts
    // without any hooks set.
    Lose(*s);
    *s = Slot{};
    s->folder = folder;
    s->folderFromSettings = false;
}

// Taking the card out goes through Lose. Putting it back only makes it present again; the program
// has to mount it anew.
void SetInserted(s32 chan, bool inserted)
{
    Slot* s = Get(chan);
    if (!s || s->inserted == inserted)
    {
        return;
    }
    s->inserted = inserted;
    if (!inserted)
    {
        Lose(*s);
    }
}

bool Inserted(s32 chan)
{
    Slot* s = Get(chan);
    return s && Present(*s);
}

void BusyAnswers(s32 chan, u32 count)
{
    if (Slot* s = Get(chan))
    {
        s->busyAnswers = count;
    }
}

void IoErrorNext(s32 chan)
{
    if (Slot* s = Get(chan))
    {
        s->ioNext = true;
    }
}

// With n = 3 the third CARDGetResultCode call made during one operation finds the card gone.
void PullAtPoll(s32 chan, u32 n)
{
    if (Slot* s = Get(chan))
    {
        s->pullAt = n;
        s->polls = 0;
    }
}

// Units are counted from this call on and across writes, since StartOp does not restart them: with
// n = 5, a 4-unit write completes and the next loses the card at its first unit.
void PullAtUnit(s32 chan, u32 n)
{
    if (Slot* s = Get(chan))
    {
        s->pullAtUnit = n;
        s->units = 0;
    }
}

// Applies from the next step armed; one already posted keeps its time.
void SetUnitTimes(OSTime read, OSTime write, OSTime other)
{
    K().readUnit = read;
    K().writeUnit = write;
    K().other = other;
}

// Unlike Lose, this drops running operations without telling their callbacks. Events are cancelled
// and files closed before the slots are replaced.
void Reset()
{
    Kit& k = K();
    for (Slot& s : k.slots)
    {
        if (s.event)
        {
            os_sched::Cancel(s.event);
        }
        CloseBlocks(s);
        s = Slot{};
    }
    // Lets EnsureFolders below read the folders from the settings again.
    k.started = false;
    k.readUnit = OSMicrosecondsToTicks(100);
    k.writeUnit = OSMicrosecondsToTicks(400);
    k.other = OSMillisecondsToTicks(2);
    EnsureFolders();
}

u32 WritesStarted(s32 chan)
{
    Slot* s = Get(chan);
    return s ? s->writesStarted : 0;
}

// The count restarts at this call, so n is relative to now and not to the slot's whole life.
void ExitAtWrite(s32 chan, u32 n)
{
    if (Slot* s = Get(chan))
    {
        s->exitAtWrite = n;
        s->folderWrites = 0;
    }
}
} // namespace card_internal

void CARDInit()
{
    os_sched::Ensure();
    EnsureFolders();
    os_sched::Point();
}

s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize)
{
    Slot* s = Get(chan);
    s32 r = Gate(s, false);
    // A running operation does not stop the probe, as its facts come from the configuration. An
    // injected busy answer on an idle slot does.
    if (r == CARD_RESULT_FATAL_ERROR || (r == CARD_RESULT_BUSY && s->op == Op::None))
    {
        return r;
    }
    if (!Present(*s))
    {
        return CARD_RESULT_NOCARD;
    }
    // An unmounted card's card.ini is read again at each probe, so a swapped or edited card is
    // noticed. A mounted one keeps what was read at mount.
    if (!s->mounted)
    {
        ReadConfig(*s);
    }
    if (s->cfg.otherDevice)
    {
        return CARD_RESULT_WRONGDEVICE;
    }
    // Five sectors are added to the configured count, and the size is rounded up to whole
    // megabits. With 59 sectors of 8192 bytes that is 64 * 8192 = 524288 bytes, or 4 megabits.
    u32 bytes = (s->cfg.sectors + 5) * s->cfg.sectorSize;
    if (memSize)
    {
        *memSize = (s32)((bytes * 8u + (1u << 20) - 1) >> 20);
    }
    if (sectorSize)
    {
        *sectorSize = (s32)s->cfg.sectorSize;
    }
    return CARD_RESULT_READY;
}

s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback)
{
    Slot* s = Get(chan);
    s32 r = Gate(s, false);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    if (!workArea)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (!Present(*s))
    {
        return CARD_RESULT_NOCARD;
    }
    // Mounting a card that is already mounted keeps the loaded directory and open file; only the
    // detach callback and the result are replaced.
    if (!s->mounted)
    {
        Load(*s);
    }
    if (s->cfg.otherDevice)
    {
        CloseBlocks(*s);
        return CARD_RESULT_WRONGDEVICE;
    }
    // Set before the condition tests, so a broken or wrongly encoded card is mounted as well. The
    // check and the format both need a mounted card.
    s->mounted = true;
    s->detach = detachCallback;
    s->result = CARD_RESULT_READY;
    if (Worn(*s))
    {
        return CARD_RESULT_READY; // found out by the first access
    }
    if (!s->cfg.formatted || Broken(*s))
    {
        return CARD_RESULT_BROKEN;
    }
    if (BadEncoding(*s))
    {
        return CARD_RESULT_ENCODING;
    }
    return CARD_RESULT_READY;
}

s32 CARDUnmount(s32 chan)
{
    Slot* s = Get(chan);
    s32 r = Gate(s, false);
    if (r == CARD_RESULT_BUSY && s->busyAnswers == 0 && s->op != Op::None)
    {
        // Unmounting ends the operation in flight.
        r = CARD_RESULT_READY;
    }
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    if (!s->mounted)
    {
        return CARD_RESULT_NOCARD;
    }
    // Neither the interrupted operation's callback nor the detach callback is called, unlike when
    // a card is pulled: here the program itself asked for the end.
    if (s->event)
    {
        os_sched::Cancel(s->event);
        s->event = 0;
    }
    s->op = Op::None;
    s->cb = nullptr;
    s->mounted = false;
    s->detach = nullptr;
    s->result = CARD_RESULT_NOCARD;
    CloseBlocks(*s);
    return CARD_RESULT_READY;
}

s32 CARDCheckEx(s32 chan, s32* xferBytes)
{
    Slot* s = Get(chan);
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    return Check(s, xferBytes);
}

s32 CARDCheckExAsync(s32 chan, s32* xferBytes, CARDCallback callback)
{
    Slot* s = Get(chan);
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    // The whole check and repair happen now; only the answer waits. *xferBytes is therefore filled
    // in before the callback runs.
    s->opResult = Check(s, xferBytes);
    return StartOp(s, Op::Check, callback, K().other);
}

s32 CARDFormat(s32 chan)
{
    Slot* s = Get(chan);
    // Uses the common gate alone, because FsGate would turn away the unformatted and broken cards
    // that a format is meant to mend. The injected error and wear are tested by hand below.
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    if (s->ioNext)
    {
        s->ioNext = false;
        return CARD_RESULT_IOERROR;
    }
    if (Worn(*s))
    {
        return CARD_RESULT_IOERROR;
    }
    // Works on a copy, so a failed format leaves the slot's configuration as it was. Load then
    // reads the new card back, which also reopens blocks.bin.
    Config cfg = s->cfg;
    cfg.formatted = true;
    cfg.broken = false;
    cfg.encoding = (u16)OSGetFontEncode();
    std::string why;
    if (!card_folder::MakeCard(s->folder, cfg, &why))
    {
        return CARD_RESULT_IOERROR;
    }
    Load(*s);
    return Worn(*s) ? CARD_RESULT_IOERROR : CARD_RESULT_READY;
}

s32 CARDGetEncoding(s32 chan, u16* encode)
{
    Slot* s = Get(chan);
    // Needs only a mounted card, so the encoding can be asked even when the directory is broken.
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    if (encode)
    {
        *encode = s->cfg.encoding;
    }
    return CARD_RESULT_READY;
}

s32 CARDGetSectorSize(s32 chan, u32* size)
{
    Slot* s = Get(chan);
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    if (size)
    {
        *size = s->cfg.sectorSize;
    }
    return CARD_RESULT_READY;
}

s32 CARDFreeBlocks(s32 chan, s32* byteNotUsed, s32* filesNotUsed)
{
    Slot* s = Get(chan);
    // The free space comes from the directory, so a worn, unformatted or broken card is refused
    // here.
    if (s32 r = ReadyGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    s32 freeEntries = 0;
    for (const Entry& e : s->dir.entries)
    {
        freeEntries += e.used() ? 0 : 1;
    }
    if (byteNotUsed)
    {
        *byteNotUsed = (s32)(card_folder::FreeBlockCount(s->dir, s->cfg) * s->cfg.sectorSize);
    }
    if (filesNotUsed)
    {
        *filesNotUsed = freeEntries;
    }
    return CARD_RESULT_READY;
}

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo)
{
    Slot* s = Get(chan);
    if (s32 r = ReadyGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (!fileName || !fileInfo)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    s32 n = FindName(*s, fileName);
    if (n < 0)
    {
        return CARD_RESULT_NOFILE;
    }
    FillInfo(*s, chan, n, fileInfo);
    return CARD_RESULT_READY;
}

s32 CARDFastOpen(s32 chan, s32 fileNo, CARDFileInfo* fileInfo)
{
    Slot* s = Get(chan);
    if (s32 r = ReadyGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (fileNo < 0 || fileNo >= (s32)card_folder::kEntries || !fileInfo)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (!s->dir.entries[fileNo].used())
    {
        return CARD_RESULT_NOFILE;
    }
    FillInfo(*s, chan, fileNo, fileInfo);
    return CARD_RESULT_READY;
}

s32 CARDClose(CARDFileInfo* fileInfo)
{
    Slot* s = fileInfo ? Get(fileInfo->chan) : nullptr;
    s32 r = Gate(s);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    // Nothing is written at a close. The number -1 makes later reads and writes through this
    // record fail.
    fileInfo->fileNo = -1;
    return CARD_RESULT_READY;
}

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback)
{
    Slot* s = Get(chan);
    if (s32 r = WriteGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    // An empty name or a size of 0 is refused, as is a part of a sector: with 8192-byte sectors
    // 8192 and 16384 pass, 10000 does not.
    if (!fileName || !fileName[0] || size == 0 || size % s->cfg.sectorSize != 0)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (std::strlen(fileName) >= CARD_FILENAME_MAX)
    {
        return CARD_RESULT_NAMETOOLONG;
    }
    if (FindName(*s, fileName) >= 0)
    {
        return CARD_RESULT_EXIST;
    }
    // A full directory and a lack of space are found here, so the caller gets them as the direct
    // answer and not through the callback.
    bool entry = false;
    for (const Entry& e : s->dir.entries)
    {
        entry = entry || !e.used();
    }
    if (!entry)
    {
        return CARD_RESULT_NOENT;
    }
    if (card_folder::FindFreeRun(s->dir, s->cfg, size / s->cfg.sectorSize) < 0)
    {
        return CARD_RESULT_INSSPACE;
    }
    s->name = fileName;
    s->size = size;
    // The record is filled in only when the create completes, so it cannot be used before the
    // callback.
    s->fi = fileInfo;
    return StartOp(s, Op::Create, callback, K().other);
}

s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback)
{
    Slot* s = Get(chan);
    if (s32 r = WriteGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (!fileName)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (FindName(*s, fileName) < 0)
    {
        return CARD_RESULT_NOFILE;
    }
    s->name = fileName;
    // Drops any earlier record; a delete finds its entry by the name copied above.
    s->fi = nullptr;
    return StartOp(s, Op::Delete, callback, K().other);
}

s32 CARDRename(s32 chan, const char* oldName, const char* newName)
{
    Slot* s = Get(chan);
    if (s32 r = WriteGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (!oldName || !newName || !newName[0])
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (std::strlen(newName) >= CARD_FILENAME_MAX)
    {
        return CARD_RESULT_NAMETOOLONG;
    }
    s32 n = FindName(*s, oldName);
    if (n < 0)
    {
        return CARD_RESULT_NOFILE;
    }
    // Giving a file its own present name also lands here and answers that it exists.
    if (FindName(*s, newName) >= 0)
    {
        return CARD_RESULT_EXIST;
    }
    Entry old = s->dir.entries[n];
    // strncpy writes only the first 31 bytes, so clearing the field first keeps the last one zero.
    std::memset(s->dir.entries[n].name, 0, CARD_FILENAME_MAX);
    std::strncpy(s->dir.entries[n].name, newName, CARD_FILENAME_MAX - 1);
    if (!SaveDir(*s))
    {
        s->dir.entries[n] = old;
        return CARD_RESULT_IOERROR;
    }
    return CARD_RESULT_READY;
}

s32 CARDReadAsync(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset, CARDCallback callback)
{
    return StartTransfer(fileInfo, addr, length, offset, callback, Op::Read);
}

// Starts an asynchronous read without a callback and waits for it, so other events can run before
// it returns.
s32 CARDRead(CARDFileInfo* fileInfo, void* addr, s32 length, s32 offset)
{
    s32 r = StartTransfer(fileInfo, addr, length, offset, nullptr, Op::Read);
    if (r != CARD_RESULT_READY)
    {
        return r;
    }
    return WaitFor(fileInfo->chan);
}

s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* addr, s32 length, s32 offset, CARDCallback callback)
{
    // The cast is only to share StartTransfer; for a write, Step does nothing but read from the
    // buffer.
    return StartTransfer(fileInfo, const_cast<void*>(addr), length, offset, callback, Op::Write);
}

s32 CARDGetResultCode(s32 chan)
{
    Slot* s = Get(chan);
    if (!s)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    if (s->op != Op::None)
    {
        // Counted only while an operation runs, so polling an idle slot does not bring a pull
        // nearer.
        s->polls++;
        if (s->pullAt > 0 && s->polls == s->pullAt)
        {
            s->pullAt = 0;
            s->inserted = false;
            Lose(*s);
            os_sched::Point();
            return s->result;
        }
        // The answer of this poll; the time it takes may finish the work.
        s32 r = s->result;
        os_sched::Poll();
        return r;
    }
    os_sched::Point();
    return s->result;
}

// Has no gate, so progress can be read during a transfer. The count stays after the end, until the
// next transfer starts.
s32 CARDGetXferredBytes(s32 chan)
{
    Slot* s = Get(chan);
    os_sched::Point();
    return s ? s->xferred : 0;
}

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat)
{
    Slot* s = Get(chan);
    if (s32 r = ReadyGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (fileNo < 0 || fileNo >= (s32)card_folder::kEntries || !stat)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    const Entry& e = s->dir.entries[fileNo];
    if (!e.used())
    {
        return CARD_RESULT_NOFILE;
    }
    std::memset(stat, 0, sizeof(*stat));
    std::memcpy(stat->fileName, e.name, CARD_FILENAME_MAX);
    stat->length = e.length;
    stat->time = e.time;
    std::memcpy(stat->gameName, e.gameName, 4);
    std::memcpy(stat->company, e.company, 2);
    stat->bannerFormat = e.bannerFormat;
    stat->iconAddr = e.iconAddr;
    stat->iconFormat = e.iconFormat;
    stat->iconSpeed = e.iconSpeed;
    stat->commentAddr = e.commentAddr;
    // Where the images lie: the banner, then each icon that has a format.
    u32 at = e.iconAddr == 0xFFFFFFFFu ? 0 : e.iconAddr;
    // The images lie one after another. With iconAddr 64, an RGB5A3 banner (6144 bytes) and two
    // RGB5A3 icons (2048 each), the banner is at 64, the icons at 6208 and 8256, and the remaining
    // six offsets are 10304.
    stat->offsetBanner = at;
    u32 banner = e.bannerFormat & CARD_STAT_BANNER_MASK;
    at += banner == CARD_STAT_BANNER_RGB5A3 ? 96 * 32 * 2 : banner == CARD_STAT_BANNER_C8 ? 96 * 32 + 512 : 0;
    for (int i = 0; i < 8; i++)
    {
        // Icon i has its format in bits 2i and 2i + 1, so an iconFormat of 10 means icons 0 and 1
        // are both format 2.
        u32 f = (e.iconFormat >> (2 * i)) & 3;
        stat->offsetIcon[i] = at;
        at += f == CARD_STAT_ICON_RGB5A3 ? 32 * 32 * 2 : f == CARD_STAT_ICON_C8 ? 32 * 32 : 0;
    }
    // The data begins after whichever ends last, the images or the 64 bytes of comment.
    if (e.commentAddr != 0xFFFFFFFFu && e.commentAddr + 64 > at)
    {
        at = e.commentAddr + 64;
    }
    stat->offsetData = at;
    return CARD_RESULT_READY;
}

s32 CARDSetStatus(s32 chan, s32 fileNo, CARDStat* stat)
{
    Slot* s = Get(chan);
    if (s32 r = WriteGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (fileNo < 0 || fileNo >= (s32)card_folder::kEntries || !stat)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    Entry& e = s->dir.entries[fileNo];
    if (!e.used())
    {
        return CARD_RESULT_NOFILE;
    }
    // Tested against the file's length before anything is changed, so a refused record leaves the
    // entry untouched.
    if (!card_folder::ImagesFit(stat->bannerFormat, stat->iconFormat, stat->iconAddr, stat->commentAddr, e.length))
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    // Only the image and comment fields are taken from the caller; name, length and codes in the
    // record are ignored, and the time is set from the clock. The whole entry is kept so that a
    // failed save can restore all of it.
    Entry old = e;
    e.bannerFormat = stat->bannerFormat;
    e.iconAddr = stat->iconAddr;
    e.iconFormat = stat->iconFormat;
    e.iconSpeed = stat->iconSpeed;
    e.commentAddr = stat->commentAddr;
    e.time = NowSeconds();
    if (!SaveDir(*s))
    {
        e = old;
        return CARD_RESULT_IOERROR;
    }
    return CARD_RESULT_READY;
}

s32 CARDSetAttributes(s32 chan, s32 fileNo, u8 attr)
{
    Slot* s = Get(chan);
    if (s32 r = WriteGate(s); r != CARD_RESULT_READY)
    {
        return r;
    }
    if (fileNo < 0 || fileNo >= (s32)card_folder::kEntries)
    {
        return CARD_RESULT_FATAL_ERROR;
    }
    Entry& e = s->dir.entries[fileNo];
    if (!e.used())
    {
        return CARD_RESULT_NOFILE;
    }
    // Follows the same pattern as CARDSetStatus, but the file's time is left alone.
    u8 old = e.attr;
    e.attr = attr;
    if (!SaveDir(*s))
    {
        e.attr = old;
        return CARD_RESULT_IOERROR;
    }
    return CARD_RESULT_READY;
}
