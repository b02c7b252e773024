// The memory-card layer over the console's card library: one session, two
// slots, targets numbered over the cards present, and whole-file saves and
// reads that finish before they return.

#include "isavegame.h"
#include "OSTime.h"
#include "ResetButton.h"
#include "RwEngine.h"
#include "iMemMgr.h"
#include "iTRC.h"
#include "isavegameicon.h"
#include "isavegamelocal.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xRegion.h"
#include "xSndMgr.h"
#include "xstransvc.h"

#include <cstdio>
#include <cstring>

// Passes the caller's function name and line to the disc check. The wait loops call it on each
// pass, so the check keeps running while a card operation is still busy.
#define ISG_DISC_CHECK() iTRCDisk::TRCCheck(__FUNCTION__, __LINE__)

namespace
{
// The only session there is. iSGSessionBegin returns its address and iSG_cb_unmount reaches it
// directly, because the detach callback gets a slot number and no session pointer.
st_ISGSESSION g_isgdata_MAIN;
// Counts iSGStartup calls. Only the call that finds it at 0 starts the card library and loads the
// icons.
s32 g_isginit = 0;
// One work area per slot, so both cards can be mounted at once. The card library keeps using the
// area for as long as the card is mounted and needs it aligned to 32 bytes.
alignas(32) u8 g_workarea[ISG_NUM_SLOTS][CARD_WORKAREA_SIZE];
// Sector sizes this layer accepts. The -1 ends the list, because the loop in iSGTgtState stops at
// the first value that is not positive.
s32 g_legalSectSize[] = {ISG_LEGAL_SECTSIZE, -1};
// Set by every mount attempt, never cleared.
s32 g_mountAttempted = 0;
// The asynchronous wrappers: one in-progress flag each, one shared result.
volatile s32 g_inprogCheck = 0;
volatile s32 g_inprogCreate = 0;
volatile s32 g_inprogDelete = 0;
// One result is enough for the three wrappers because AsyncWrap waits for its operation to finish
// before it returns, so two of them are not in flight together. It is volatile because a callback
// writes it while the main code spins.
volatile s32 g_asyncResult = 0;

// Indexed by the numeric value of en_ASYNC_OPERR in iSGOpError, so the order must match that enum.
// The unknown-error text belongs at index ISG_OPERR_UNKNOWN, which is the highest index the lookup
// uses.
const char* const kOpErrText[] = {
    "No current error",
    "No operation in async queue",
    "Too many async ops queued simultaneously",
    "Init Failed",
    "Unable to access Save Game Directory",
    "Access Error - no card ?!? (eg yanked out)",
    "Access Error - no room on card (file handles free bytes, etc)",
    "Access Error - card is damaged or something bad",
    "Access Error - file being loaded appears to be corrupt (I-Level)",
    "Access Error - general problem",
    "Save Error - Not enough free space to save file",
    "Save Error - during initalization (async queue)",
    "Save Error - during write",
    "Save Error - opening file",
    "Load Error - during initalization (async queue)",
    "Load Error - during read",
    "Load Error - opening file",
    "Target problem (general error)",
    "Target Error - media removed or changed",
    "Target Error - Not ready for I/O (unformatted?)",
    "Operation encountered unknown error",
};

// Rounds n up to a multiple of m by integer division. With m = 8192, 10000 becomes 18191 / 8192 *
// 8192 = 16384, while 8192 stays 8192. A zero or negative m returns n unchanged, which also avoids
// dividing by zero.
s32 RoundUp(s32 n, s32 m)
{
    return m > 0 ? (n + m - 1) / m * m : n;
}

// Temporary buffers: taken from the temporary stack with the layer's
// identifier and aligned to 32 bytes.
struct TempBuf
{
    // The pointer the temporary stack handed out. It is kept beside buf because the release needs
    // this one, not the aligned one.
    void* raw = nullptr;
    u8* buf = nullptr;
    explicit TempBuf(s32 size)
    {
        // A size of zero is a valid way to ask for no buffer: both pointers stay null and the
        // destructor does nothing. iSGReadLeader uses this when it can read straight into the
        // caller's memory.
        if (size <= 0)
        {
            return;
        }
        // The 31 extra bytes leave room to move the start up to the next 32-byte boundary without
        // losing any of the requested size.
        raw = xMemPushTemp((u32)size + 31, ISG_TEMP_ID, "isavegame.cpp", "iSG", __LINE__);
        if (raw)
        {
            // Adds 31 and clears the low five bits. A raw address of 0x1004 becomes 0x1023 and
            // then 0x1020, while an address that is already aligned stays put.
            buf = (u8*)(((uintptr_t)raw + 31) & ~(uintptr_t)31);
            // The zero fill matters for saves: the gap between the end of the game data and the
            // end of its last sector reaches the card as zeros.
            std::memset(buf, 0, (size_t)size);
        }
    }
    ~TempBuf()
    {
        if (raw)
        {
            iMemPopTemp(raw);
        }
    }
    // A copy would release the same stack memory twice, so copying is ruled out.
    TempBuf(const TempBuf&) = delete;
    TempBuf& operator=(const TempBuf&) = delete;
};

// Returns null while no target is active, which is the case after iSGSessionBegin and after the
// active card is pulled. iSG_cb_unmount can change the answer during any card operation, so a
// caller that needs to know whether the card is still there has to ask again.
st_ISG_MEMCARD_DATA* ActiveCard(st_ISGSESSION* isg)
{
    if (isg->idx_actvcard < 0 || isg->idx_actvcard >= ISG_NUM_SLOTS)
    {
        return nullptr;
    }
    return &isg->physcard[isg->idx_actvcard];
}

// Every library call that answers busy is made again.
template <class F>
s32 Retry(F call)
{
    s32 r;
    // Spins until the library gives an answer other than busy, so callers don't have to handle
    // CARD_RESULT_BUSY. There is no limit on the number of passes.
    while ((r = call()) == CARD_RESULT_BUSY)
    {
        ISG_DISC_CHECK();
    }
    return r;
}

void CheckExCallback(s32, s32 result)
{
    // The result is stored before the flag drops. AsyncWrap reads g_asyncResult as soon as it sees
    // the flag at 0, so the opposite order could hand it an old result.
    g_asyncResult = result;
    g_inprogCheck = 0;
}

void CardCreateCallback(s32, s32 result)
{
    g_asyncResult = result;
    g_inprogCreate = 0;
}

void CardDeleteCallback(s32, s32 result)
{
    g_asyncResult = result;
    g_inprogDelete = 0;
}

// Completion callback for queued reads and writes. It only logs: PollQueued learns of the end by
// asking the library for the result code.
void iSG_cb_asyndone(s32 chan, s32 result)
{
    DBprintf(DBML_DBG, "ISG: Async op done, slot %d - %s\n", chan, iSG_result_text(result));
}

template <class F>
s32 AsyncWrap(volatile s32& flag, F start)
{
    // Raised before the operation starts, because the callback may run before the start call
    // returns. Raising it afterwards could overwrite the callback's 0 and leave the wait below
    // spinning forever.
    flag = 1;
    s32 r = Retry(start);
    if (r != CARD_RESULT_READY)
    {
        // An operation that was not accepted gets no completion callback, so the flag is lowered
        // here and the start error is returned in place of g_asyncResult.
        flag = 0;
        return r;
    }
    while (flag)
    {
        ISG_DISC_CHECK();
    }
    return g_asyncResult;
}

s32 iSG_CARDCheckEx(s32 slot, s32* xferbytes)
{
    return AsyncWrap(g_inprogCheck, [&] { return CARDCheckExAsync(slot, xferbytes, CheckExCallback); });
}

s32 iSG_CARDCreate(s32 slot, const char* fname, s32 size, CARDFileInfo* finf)
{
    return AsyncWrap(g_inprogCreate, [&] { return CARDCreateAsync(slot, fname, (u32)size, finf, CardCreateCallback); });
}

s32 iSG_CARDDelete(s32 slot, const char* fname)
{
    return AsyncWrap(g_inprogDelete, [&] { return CARDDeleteAsync(slot, fname, CardDeleteCallback); });
}

void iSG_start_your_engines()
{
    CARDInit();
    DBprintf(DBML_INFO, "ISG: CARD sub-system started\n");
}

// Turns a target number into a physical slot by counting only the slots that hold a card. With a
// card in slot 1 alone, target 0 gives slot 1, and target 1 gives slot -1 and a return of 0. The
// numbering therefore shifts when a card is inserted or removed.
s32 iSG_mcidx2slot(s32 idx, s32* slot, s32* present)
{
    s32 have[ISG_NUM_SLOTS];
    // Both slots are probed before the search begins, so `present` is filled completely even when
    // the wanted target is the first card.
    for (s32 i = 0; i < ISG_NUM_SLOTS; i++)
    {
        s32 mem = 0;
        s32 sect = 0;
        have[i] = Retry([&] { return CARDProbeEx(i, &mem, &sect); }) == CARD_RESULT_READY;
        if (present)
        {
            present[i] = have[i];
        }
    }
    s32 n = 0;
    for (s32 i = 0; i < ISG_NUM_SLOTS; i++)
    {
        if (have[i])
        {
            if (n == idx)
            {
                *slot = i;
                return 1;
            }
            n++;
        }
    }
    *slot = -1;
    return 0;
}

s32 iSG_mc_exists(s32 slot)
{
    s32 mem = 0;
    s32 sect = 0;
    return Retry([&] { return CARDProbeEx(slot, &mem, &sect); }) == CARD_RESULT_READY;
}

// Runs when the library reports a card detached. For the active card it drops the index, tells the
// client that the target changed, and wipes the card record, so ismounted, cardIsIll and any open
// file state return to zero.
void iSG_cb_unmount(s32 chan, s32 result)
{
    st_ISGSESSION* isg = &g_isgdata_MAIN;
    DBprintf(DBML_INFO, "ISG: UnMount notification - %s\n", iSG_result_text(result));
    if (chan == isg->idx_actvcard)
    {
        // Cleared before the client is notified, so a client that queries the session from inside
        // its callback already finds no active card.
        isg->idx_actvcard = -1;
        if (isg->chgfunc)
        {
            isg->chgfunc(isg->cltdata, ISG_CHG_TARGET);
        }
        std::memset(&isg->physcard[chan], 0, sizeof(isg->physcard[chan]));
    }
}

// Lets the library check the card and mend what it can; xfer receives the number of bytes it
// repaired. Returns 1 when the card is usable afterwards. A mismatched encoding counts as usable
// here, since it is reported separately by iSG_mc_isGCcard.
s32 iSG_mc_tryRepair(st_ISG_MEMCARD_DATA* mc)
{
    if (!mc->ismounted || mc->cardIsIll)
    {
        return 0;
    }
    s32 xfer = 0;
    s32 r = iSG_CARDCheckEx(mc->myphys, &xfer);
    bool good = r == CARD_RESULT_READY || r == CARD_RESULT_ENCODING;
    if (!good)
    {
        DBprintf(DBML_WARN, "ISG: CardCheck Extended - slot %d fail - %s\n", mc->myphys, iSG_result_text(r));
        // A broken file system is not marked ill, because formatting can still cure it.
        // iSG_mc_format refuses an ill card, so setting the flag here would block that way out.
        if (r != CARD_RESULT_BROKEN)
        {
            mc->cardIsIll = 1;
        }
    }
    if (xfer > 0)
    {
        DBprintf(DBML_INFO, "ISG: Repaired %d bytes of MemCard slot %d (%s)\n", xfer, mc->myphys,
                 good ? "seems well now" : "still ill");
    }
    else if (!good)
    {
        DBprintf(DBML_INFO, "ISG: Unable to repair MemCard slot %d\n", mc->myphys);
    }
    return good ? 1 : 0;
}

// Only a completely clean check counts as formatted. A broken file system is the ordinary sign of
// an unformatted card and gives 0 without a warning; other failures give 0 and are logged.
s32 iSG_mc_isformatted(st_ISG_MEMCARD_DATA* mc)
{
    if (!mc->ismounted || mc->cardIsIll)
    {
        return 0;
    }
    s32 r = Retry([&] { return CARDCheckEx(mc->myphys, nullptr); });
    if (r == CARD_RESULT_READY)
    {
        return 1;
    }
    if (r != CARD_RESULT_BROKEN)
    {
        DBprintf(DBML_WARN, "ISG: Card in phys slot %d not ready - %s\n", mc->myphys, iSG_result_text(r));
    }
    return 0;
}

// Classifies the mounted card: 1 for a good file system, 2 for a broken one, 3 for an encoding the
// library rejects, 0 when it is no usable card. A nonzero answer is therefore not enough to read
// files; callers that need a file system also ask iSG_mc_isformatted.
s32 iSG_mc_isGCcard(st_ISG_MEMCARD_DATA* mc, s32* badencoding, s32* ioerror)
{
    *badencoding = 0;
    *ioerror = 0;
    if (!mc->ismounted || mc->cardIsIll)
    {
        return 0;
    }
    if (!iSG_mc_exists(mc->myphys))
    {
        return 0;
    }
    s32 r = Retry([&] { return CARDCheckEx(mc->myphys, nullptr); });
    s32 answer;
    switch (r)
    {
    case CARD_RESULT_READY:
        answer = 1;
        break;
    case CARD_RESULT_BROKEN:
        answer = 2;
        break;
    case CARD_RESULT_ENCODING:
        answer = 3;
        *badencoding = 1;
        DBprintf(DBML_WARN, "ISG: MemCard phys %d - unsupported encoding\n", mc->myphys);
        break;
    case CARD_RESULT_IOERROR:
        *ioerror = 1;
        answer = 0;
        break;
    default:
        answer = 0;
        break;
    }
    if (answer == 1)
    {
        // Starts as a value that matches neither encoding, so if no encoding is read the card is
        // reported as badly encoded rather than accepted.
        u16 enc = 0xFFFF;
        Retry([&] { return CARDGetEncoding(mc->myphys, &enc); });
        // A card can pass the library's check and still carry the wrong character set for the
        // game's region. The answer then stays 1 and only badencoding tells the caller.
        u16 expected = xSTGetLocalizationEnum() == eRegionJP ? CARD_ENCODE_SJIS : CARD_ENCODE_ANSI;
        if (enc != expected)
        {
            *badencoding = 1;
            DBprintf(DBML_WARN, "ISG: MemCard phys %d using %s encoding\n", mc->myphys,
                     enc == CARD_ENCODE_ANSI   ? "ANSI"
                     : enc == CARD_ENCODE_SJIS ? "SJIS"
                                               : "Unknown");
        }
    }
    return answer;
}

s32 iSG_mc_mount(s32 slot, CARDCallback detach)
{
    g_mountAttempted = 1;
    s32 r = Retry([&] { return CARDMount(slot, g_workarea[slot], detach); });
    if (r == CARD_RESULT_READY)
    {
        return 1;
    }
    // The library leaves the card mounted in both of these cases. Treating them as success is what
    // makes it possible to format an unformatted card or one with a foreign encoding.
    if (r == CARD_RESULT_BROKEN || r == CARD_RESULT_ENCODING)
    {
        DBprintf(DBML_INFO, "ISG: mount success except - %s\n", iSG_result_text(r));
        return 1;
    }
    DBprintf(DBML_WARN, "ISG: mount failed - %s\n", iSG_result_text(r));
    return 0;
}

s32 iSG_mc_unmount(s32 slot)
{
    s32 r;
    s32 tries = 0;
    while ((r = CARDUnmount(slot)) == CARD_RESULT_BUSY)
    {
        tries++;
        // Unlike Retry, this wait has an upper bound: the assertion fires when the library has
        // answered busy 6000 times.
        xASSERTMSG(tries < 6000, "tries < 6000");
        ISG_DISC_CHECK();
    }
    // A card that is already gone counts as unmounted, since there is nothing left to release.
    return r == CARD_RESULT_READY || r == CARD_RESULT_NOCARD;
}

// The save file's shadow: a new game is written under this name and renamed
// over the old one once it is whole.
void ShadowName(const char* fname, char* out)
{
    // The tilde and at most 29 characters of the name make 30 characters, or 31 bytes with the
    // terminator. Two names that share their first 29 characters would share a shadow, so save
    // names have to differ before that point.
    std::snprintf(out, ISG_MAXSTR_SAVENAME, "~%.29s", fname);
}

s32 iSG_get_finfo(st_ISG_MEMCARD_DATA* mc, const char* fname);

// A save that lost the card (or the program) between deleting the old game
// and renaming the new one leaves the new game under its shadow name only:
// it takes the game's name again. The old game is deleted only once its
// shadow is whole, so a shadow beside its game is one whose save never
// finished: it goes.
void iSG_recover_shadows(st_ISG_MEMCARD_DATA* mc)
{
    for (s32 i = 0; i < ISG_NUM_GAMES; i++)
    {
        const char* game = iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, i);
        char shadow[ISG_MAXSTR_SAVENAME];
        ShadowName(game, shadow);
        if (!iSG_get_finfo(mc, shadow))
        {
            continue;
        }
        if (!iSG_get_finfo(mc, game))
        {
            s32 r = Retry([&] { return CARDRename(mc->myphys, shadow, game); });
            DBprintf(DBML_INFO, "ISG: '%s' taken back from '%s' - %s\n", game, shadow, iSG_result_text(r));
        }
        else
        {
            s32 r = iSG_CARDDelete(mc->myphys, shadow);
            DBprintf(DBML_INFO, "ISG: '%s', left by a save that did not finish, removed - %s\n", shadow,
                     iSG_result_text(r));
        }
    }
}

// Mounts a slot and prepares its record. It returns 1 even when the repair fails, because a
// damaged or unformatted card still has to become a target so that its state can be reported and a
// format offered.
s32 iSG_mc_settgt(st_ISGSESSION* isg, s32 slot)
{
    st_ISG_MEMCARD_DATA* mc = &isg->physcard[slot];
    if (!iSG_mc_mount(slot, iSG_cb_unmount))
    {
        return 0;
    }
    // The record has to be marked mounted and given its slot before the repair and the shadow
    // recovery, because both do nothing on a record that is not mounted.
    mc->ismounted = 1;
    mc->myphys = slot;
    iSG_mc_tryRepair(mc);
    u32 sect = 0;
    // If this fails, sectsize keeps its earlier value, which is 0 in a new session. Code that
    // needs a sector size then falls back to ISG_LEGAL_SECTSIZE or 512.
    if (Retry([&] { return CARDGetSectorSize(slot, &sect); }) == CARD_RESULT_READY)
    {
        mc->sectsize = (s32)sect;
    }
    DBprintf(DBML_INFO, "ISG: Mounted MemCard phys %d\n", slot);
    iSG_recover_shadows(mc);
    return 1;
}

// Returns 1 on success, 0 on failure and -1 when the card is gone. `retry` tells the caller
// whether another attempt makes sense: 1 for a failure that may pass, 0 for an ill card, -1 for a
// missing one. It is also 1 after a success.
s32 iSG_mc_format(st_ISG_MEMCARD_DATA* mc, s32 force, s32* retry)
{
    if (mc->cardIsIll)
    {
        if (retry)
        {
            *retry = 0;
        }
        return 0;
    }
    if (retry)
    {
        *retry = 1;
    }
#ifdef X_DEBUG
    if (!force && iSG_mc_isformatted(mc))
    {
        DBprintf(DBML_WARN, "ISG: formatting a card that is formatted already\n");
    }
#else
    (void)force;
#endif
    s32 r = Retry([&] { return CARDFormat(mc->myphys); });
    if (r == CARD_RESULT_READY)
    {
        DBprintf(DBML_INFO, "Format Operation Completed OK\n");
        return 1;
    }
    if (r == CARD_RESULT_NOCARD)
    {
        if (retry)
        {
            *retry = -1;
        }
        return -1;
    }
    if (r == CARD_RESULT_IOERROR)
    {
        // An I/O error during the format marks the card ill, so later formats and saves are turned
        // away at once.
        mc->cardIsIll = 1;
        if (retry)
        {
            *retry = 0;
        }
        return 0;
    }
    DBprintf(DBML_WARN, "ISG: Format attempt phys %d failed - %s\n", mc->myphys, iSG_result_text(r));
    DBprintf(DBML_WARN, "Formatting Failed\n");
    return 0;
}

// Tests whether a file exists by opening it, and leaves its status in statcache. That cache is
// shared by every lookup on the card, so a caller must take what it needs before asking about
// another file. The file is closed again before returning.
s32 iSG_get_finfo(st_ISG_MEMCARD_DATA* mc, const char* fname)
{
    if (!mc->ismounted)
    {
        return 0;
    }
    CARDFileInfo fi{};
    s32 r = Retry([&] { return CARDOpen(mc->myphys, fname, &fi); });
    if (r != CARD_RESULT_READY)
    {
        return 0;
    }
    CARDStat st{};
    if (Retry([&] { return CARDGetStatus(mc->myphys, fi.fileNo, &st); }) == CARD_RESULT_READY)
    {
        mc->statcache = st;
    }
    mc->finfcache = fi;
#ifdef X_DEBUG
    iSGDB_dump_curstat(&st);
    iSGDB_dump_curfinf(&fi);
#endif
    Retry([&] { return CARDClose(&fi); });
    return 1;
}

// Gives the size of the data behind the icon area, including the padding to a whole sector, and
// not the byte count first passed to iSGSaveFile. With an icon area of 8192, a file of 24576 bytes
// gives 16384. A missing file, or one with nothing behind its icons, gives -1.
s32 iSG_get_fsize(st_ISG_MEMCARD_DATA* mc, const char* fname)
{
    if (!iSG_get_finfo(mc, fname))
    {
        return -1;
    }
    s32 icon = iSG_cubeicon_size(mc->myphys, mc->sectsize);
    s32 len = (s32)mc->statcache.length;
    return len > icon ? len - icon : -1;
}

// Checks whether a save of `size` bytes fits. The icon area and the rounded data are added up:
// with 8192-byte sectors and an icon area of 8192, a size of 10000 needs 8192 + 16384 = 24576
// bytes, or 3 blocks. The block counts are filled in even when the answer is no, but stay
// untouched when the free space can't be read.
s32 iSG_isSpaceForFile(st_ISG_MEMCARD_DATA* mc, s32 size, const char* fname, s32* needed, s32* freeblk, s32* newfile)
{
    s32 sect = mc->sectsize > 0 ? mc->sectsize : ISG_LEGAL_SECTSIZE;
    s32 need = iSG_cubeicon_size(mc->myphys, sect) + RoundUp(size, sect);
    s32 freebytes = 0;
    s32 freefiles = 0;
    s32 r = Retry([&] { return CARDFreeBlocks(mc->myphys, &freebytes, &freefiles); });
    if (r != CARD_RESULT_READY)
    {
        DBprintf(DBML_WARN, "ISG: Unable to determine free file count - %s\n", iSG_result_text(r));
        return 0;
    }
    if (needed)
    {
        *needed = need / sect;
    }
    if (freeblk)
    {
        *freeblk = freebytes / sect;
    }
    if (newfile)
    {
        *newfile = 1;
    }
    if (fname && iSG_get_finfo(mc, fname))
    {
        if (newfile)
        {
            *newfile = 0;
        }
        // The old file's space counts as available because it is going to be replaced, and its
        // directory entry can be reused. A new file, below, needs a free entry as well.
        return (s32)mc->statcache.length + freebytes >= need;
    }
    return freebytes >= need && freefiles > 0;
}

// A file that does not exist counts as deleted, so a write can call this without checking first.
// Before the first mount attempt it refuses, since the library has no card to work on.
s32 iSG_mc_fdel(st_ISG_MEMCARD_DATA* mc, const char* fname)
{
    if (mc->myphys < 0 || mc->myphys > 1 || !g_mountAttempted)
    {
        return 0;
    }
    s32 r = iSG_CARDDelete(mc->myphys, fname);
    if (r == CARD_RESULT_READY || r == CARD_RESULT_NOFILE)
    {
        return 1;
    }
    if (r == CARD_RESULT_IOERROR)
    {
        mc->cardIsIll = 1;
    }
    if (r == CARD_RESULT_FATAL_ERROR)
    {
        DBprintf(DBML_ERR, "ISG: Programmer Error ...\n");
    }
    return 0;
}

// Hands out the status if asked and then wipes both open-file records. A caller that still needs
// the file number or status must use them before closing, or pass `copy`.
void iSG_mc_fclose(st_ISG_MEMCARD_DATA* mc, CARDStat* copy)
{
    Retry([&] { return CARDClose(&mc->cur_finf); });
    if (copy)
    {
        *copy = mc->cur_stat;
    }
    std::memset(&mc->cur_finf, 0, sizeof(mc->cur_finf));
    std::memset(&mc->cur_stat, 0, sizeof(mc->cur_stat));
}

// Opens `fname` as the card's current file and loads its status into cur_stat. Reading opens the
// existing file. Writing deletes any file of that name and creates a new one of `size` bytes,
// which the library requires to be a whole number of sectors. The old contents are lost as soon as
// the write open begins.
s32 iSG_mc_fopen(st_ISG_MEMCARD_DATA* mc, const char* fname, s32 size, en_ISG_IOMODE mode, en_ASYNC_OPERR* operr)
{
    xVALIDATE(mc->ismounted, 0);
    s32 ok = 0;
    if (mode == ISG_IOMODE_READ)
    {
        s32 r = Retry([&] { return CARDOpen(mc->myphys, fname, &mc->cur_finf); });
        ok = r == CARD_RESULT_READY;
        if (!ok)
        {
            DBprintf(DBML_WARN, "ISG: Open for Read Failed '%s' - %s\n", fname, iSG_result_text(r));
        }
    }
    else if (mode == ISG_IOMODE_WRITE)
    {
        // When the delete fails, operr is left alone, so iSGSaveFile ends up reporting
        // ISG_OPERR_UNKNOWN unless something else sets an error.
        if (mc->cardIsIll || !iSG_mc_fdel(mc, fname))
        {
            ok = 0;
        }
        else
        {
            s32 r = iSG_CARDCreate(mc->myphys, fname, size, &mc->cur_finf);
            ok = r == CARD_RESULT_READY;
            if (ok)
            {
                mc->off_nextwrite = 0;
            }
            else
            {
                DBprintf(DBML_WARN, "ISG: Open for Write Failed '%s' - %s\n", fname, iSG_result_text(r));
                en_ASYNC_OPERR e = ISG_OPERR_NONE;
                // Maps the library's answer to the error the client sees. A lack of blocks and a
                // lack of directory entries both become "no room". A broken file system or an I/O
                // error also marks the card ill, which stops later saves before they touch it.
                switch (r)
                {
                case CARD_RESULT_INSSPACE:
                case CARD_RESULT_NOENT:
                    e = ISG_OPERR_NOROOM;
                    break;
                case CARD_RESULT_BROKEN:
                case CARD_RESULT_IOERROR:
                    mc->cardIsIll = 1;
                    e = ISG_OPERR_DAMAGE;
                    break;
                case CARD_RESULT_NOFILE:
                    e = ISG_OPERR_OTHER;
                    break;
                case CARD_RESULT_NOCARD:
                case CARD_RESULT_WRONGDEVICE:
                    e = ISG_OPERR_NOCARD;
                    break;
                case CARD_RESULT_NOPERM:
                case CARD_RESULT_EXIST:
                    break;
                default:
                    // Codes from -10 to 0 that have no case of their own leave the error unset;
                    // anything outside that range is reported as ISG_OPERR_OTHER.
                    if (r < -10 || r > 0)
                    {
                        e = ISG_OPERR_OTHER;
                    }
                    break;
                }
                if (e != ISG_OPERR_NONE && operr)
                {
                    *operr = e;
                }
            }
        }
    }
    if (ok)
    {
        s32 r = Retry([&] { return CARDGetStatus(mc->myphys, mc->cur_finf.fileNo, &mc->cur_stat); });
        if (r != CARD_RESULT_READY)
        {
            DBprintf(DBML_WARN, "ISG: Get Status failed %s - %s\n", fname, iSG_result_text(r));
        }
        if (mode == ISG_IOMODE_READ && !iSG_curKosher(&mc->cur_stat, &mc->cur_finf) && operr)
        {
            *operr = ISG_OPERR_CORRUPT;
        }
    }
    DBprintf(DBML_INFO, ok ? "ISG: Open OK '%s'\n" : "ISG: Open Failed '%s'\n", fname);
    return ok;
}

// The poll of a queued transfer: the sound is serviced and the progress
// printed on the first pass and then every 502nd, the disc check runs on
// every pass. The result is read on every pass: a pass of this console
// can take up to a video field of the clock, so waiting 502 passes for the
// next look would hold a finished transfer for hundreds of fields.
s32 PollQueued(s32 chan, bool sound)
{
    // Starts above the limit so that the first pass takes the service branch. After the reset to 0
    // it needs 501 passes to reach 501, and the one after that services again.
    s32 counter = 1000;
    s32 r = CARD_RESULT_BUSY;
    do
    {
        r = CARDGetResultCode(chan);
        if (counter > 500)
        {
            if (sound)
            {
                xSndMgrUpdate(0);
            }
            DBprintf(DBML_SPEW, "ISG: %d bytes moved\n", CARDGetXferredBytes(chan));
            counter = 0;
        }
        else
        {
            counter++;
        }
        if (r == CARD_RESULT_BUSY)
        {
            ISG_DISC_CHECK();
        }
    } while (r == CARD_RESULT_BUSY);
    return r;
}

// Writes `len` bytes at off_nextwrite and waits for the end. The library wants the buffer aligned
// to 32 bytes and the length in whole sectors, which TempBuf and the rounded size in iSGSaveFile
// provide.
s32 iSG_mcqa_fwrite(st_ISG_MEMCARD_DATA* mc, char* data, s32 len)
{
    if (mc->off_nextwrite != 0)
    {
        DBprintf(DBML_WARN, "ISG: write does not start at the file's start\n");
    }
    // Lets an earlier operation on this channel finish before a new one is queued. A failure is
    // only logged, because the write call below reports its own result.
    s32 r = Retry([&] { return CARDGetResultCode(mc->myphys); });
    if (r != CARD_RESULT_READY)
    {
        DBprintf(DBML_WARN, "ISG: Wait for green light failed - %s\n", iSG_result_text(r));
    }
    CARDGetXferredBytes(mc->myphys);
    r = Retry([&] { return CARDWriteAsync(&mc->cur_finf, data, len, mc->off_nextwrite, iSG_cb_asyndone); });
    if (r != CARD_RESULT_READY)
    {
        DBprintf(DBML_WARN, "ISG: Async Write queue failed - %s\n", iSG_result_text(r));
        return 0;
    }
    r = PollQueued(mc->myphys, true);
    if (r != CARD_RESULT_READY)
    {
        DBprintf(DBML_WARN, "ISG: Async Write op failed - %s\n", iSG_result_text(r));
        return 0;
    }
    // Advanced only after the transfer has succeeded, so the offset always names the first byte
    // not yet written.
    mc->off_nextwrite += len;
    // The status is read again after the write, so that WriteImage changes the icon fields on top
    // of what the card holds now and not on top of the values from before the transfer.
    r = Retry([&] { return CARDGetStatus(mc->myphys, mc->cur_finf.fileNo, &mc->cur_stat); });
    if (r != CARD_RESULT_READY)
    {
        DBprintf(DBML_WARN, "ISG: Async Write op failed - %s\n", iSG_result_text(r));
        return 0;
    }
    return 1;
}

s32 iSG_mc_fwrite(st_ISG_MEMCARD_DATA* mc, char* data, s32 len)
{
    return iSG_mcqa_fwrite(mc, data, len);
}

s32 iSG_mcqa_fread(st_ISG_MEMCARD_DATA* mc, char* buf, s32 len, s32 offset)
{
    s32 result = 0;
    s32 ok = iSG_finf_read(&mc->cur_finf, buf, len, offset, &result);
    if (!ok)
    {
        DBprintf(DBML_WARN, "ISG: Async Read op failed - %s\n", iSG_result_text(result));
    }
    return ok;
}

s32 iSG_mc_fread(st_ISG_MEMCARD_DATA* mc, char* buf, s32 len, s32 offset)
{
    return iSG_mcqa_fread(mc, buf, len, offset);
}

// Size of the icon block at the start of a save file, which is also the offset of the game data.
// Saving and loading both take it from here, so that they agree on where the data begins.
s32 IconArea(const st_ISG_MEMCARD_DATA* mc)
{
    return iSG_cubeicon_size(mc->myphys, mc->sectsize > 0 ? mc->sectsize : ISG_LEGAL_SECTSIZE);
}

const char* NamesOfGames(s32 i)
{
    return iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, i);
}

// Writes a whole file image under `name` (deleting any old file of that
// name first) and sets its icon fields and attribute. 1 on success.
s32 WriteImage(st_ISG_MEMCARD_DATA* mc, const char* name, u8* image, s32 flen, en_ASYNC_OPERR* operr)
{
    ISG_DISC_CHECK();
    if (!iSG_mc_fopen(mc, name, flen, ISG_IOMODE_WRITE, operr))
    {
        return 0;
    }
    s32 ok = 1;
    if (!iSG_mc_fwrite(mc, (char*)image, flen))
    {
        *operr = ISG_OPERR_SVWRITE;
        ok = 0;
    }
    if (ok)
    {
        // The same record is passed as source and destination. The fields are changed in memory
        // first and reach the card with CARDSetStatus; without that call the file would exist
        // without its icon settings.
        iSG_upd_icostat(&mc->cur_stat, &mc->cur_stat);
        s32 r = Retry([&] { return CARDSetStatus(mc->myphys, mc->cur_finf.fileNo, &mc->cur_stat); });
        if (r != CARD_RESULT_READY)
        {
            DBprintf(DBML_WARN, "ISG: Write SetStatus failed - %s\n", iSG_result_text(r));
            ok = 0;
        }
        else
        {
            r = Retry([&] { return CARDSetAttributes(mc->myphys, mc->cur_finf.fileNo, 4); });
            if (r != CARD_RESULT_READY)
            {
                // A failed attribute is only logged, because the file is complete and readable
                // without it. A failed status, above, makes the whole save fail.
                DBprintf(DBML_WARN, "ISG: File Attrib (hide) failed %s - %s\n", name, iSG_result_text(r));
            }
        }
    }
    // Reached on success and on failure once the file is open, so the handle does not leak. The
    // caller can then delete or rename the file.
    iSG_mc_fclose(mc, nullptr);
    return ok;
}
} // namespace

const char* iSG_result_text(s32 result)
{
    switch (result)
    {
    case 0:
        return "Ready to start the next operation.";
    case -1:
        return "Busy.";
    case -2:
        return "A device is detected, but it is not a memory card.";
    case -3:
        return "Memory card is not detected (or not mounted yet).";
    case -4:
        return "Specified file was not found.";
    case -5:
        return "Memory card has reached limit of useable life.";
    case -6:
        return "File system is broken.";
    case -7:
        return "The filename about to be created/renamed already exists.";
    case -8:
        return "No more free directory entries.";
    case -9:
        return "Insufficient free space in data blocks.";
    case -10:
        return "No file access permission.";
    case -11:
        return "Tried to read/write over the file size limit.";
    case -12:
        return "The filename about to be created/renamed is too long.";
    case -13:
        return "Character set encoding is mismatched.";
    case -14:
        return "The read/write operation is canceled.";
    case -128:
        return "Error due to program design (e.g., parameter range error, etc.).";
    default:
        // Codes the switch does not know are logged with their number, because the returned text
        // no longer shows it.
        DBprintf(DBML_WARN, "ISG: Unknown err message translation (%d)\n", result);
        return "<ERROR:ERRIDOutOfRange>";
    }
}

// Reads from an open file and waits for the end. It needs no card record, only the channel stored
// in the file info. Buffer, length and offset must meet the library's rules: 32-byte alignment for
// the buffer and multiples of 512 for the other two.
s32 iSG_finf_read(CARDFileInfo* finf, void* buf, s32 len, s32 offset, s32* result)
{
    // Called only for its wait: it lets a previous operation finish, and the result is replaced by
    // that of the read on the next line.
    s32 r = Retry([&] { return CARDGetResultCode(finf->chan); });
    r = Retry([&] { return CARDReadAsync(finf, buf, len, offset, iSG_cb_asyndone); });
    if (r == CARD_RESULT_READY)
    {
        r = PollQueued(finf->chan, false);
    }
    if (result)
    {
        *result = r;
    }
    return r == CARD_RESULT_READY;
}

// Returns -1 when the file can't be opened, 0 when it is damaged and nonzero when it is good, so
// callers must not treat it as a plain yes or no. With `delbad` set, a damaged file is removed and
// `deleted` says whether that worked.
s32 iSG_fileKosher(st_ISG_MEMCARD_DATA* mcdata, const char* fname, s32 delbad, s32* deleted)
{
    if (deleted)
    {
        *deleted = 0;
    }
    CARDFileInfo fi{};
    if (!mcdata->ismounted || Retry([&] { return CARDOpen(mcdata->myphys, fname, &fi); }) != CARD_RESULT_READY)
    {
        return -1;
    }
    CARDStat st{};
    Retry([&] { return CARDGetStatus(mcdata->myphys, fi.fileNo, &st); });
    s32 kosher = iSG_curKosher(&st, &fi);
    // The file is closed before it may be deleted, because the library does not delete a file that
    // is open.
    Retry([&] { return CARDClose(&fi); });
    if (!kosher && delbad)
    {
        if (iSG_mc_fdel(mcdata, fname) && deleted)
        {
            *deleted = 1;
        }
    }
    return kosher;
}

// Returns the number of startups so far. A repeated call only raises the count and skips the work
// below.
s32 iSGStartup()
{
    if (g_isginit++ != 0)
    {
        return g_isginit;
    }
    DBprintf(DBML_INFO, "iSG: Starting Save Game Module (GameCube)\n");
    DBprintf(DBML_INFO, "iSaveGame using GameTitle product key ... %s\n", "Quorvlns");
    DBprintf(DBML_INFO, "ISGData          %d\n", (s32)sizeof(st_ISGSESSION));
    DBprintf(DBML_INFO, "ISGMemCardData   %d\n", (s32)sizeof(st_ISG_MEMCARD_DATA));
    DBprintf(DBML_INFO, "CARDStat         %d\n", (s32)sizeof(CARDStat));
    iSG_start_your_engines();
    iSG_load_icondata();
#ifdef X_DEBUG
    NukaDaCarda();
    FilaDaCarda();
#endif
    return g_isginit;
}

s32 iSGShutdown()
{
    iSG_discard_icondata();
    // Goes straight to 0 whatever the count was, so one shutdown ends the module for every earlier
    // startup, and the next iSGStartup runs in full again.
    g_isginit = 0;
    return 1;
}

// Hands out the single static session after wiping it, so a session that is still open must be
// ended first. Otherwise the record of its mounted cards is lost and iSGSessionEnd can't unmount
// them.
st_ISGSESSION* iSGSessionBegin(void* cltdata, void (*chgfunc)(void*, en_CHGCODE), s32)
{
    ISG_DISC_CHECK();
    st_ISGSESSION* isg = &g_isgdata_MAIN;
    std::memset(isg, 0, sizeof(*isg));
    // Has to follow the memset, since the 0 left by the wipe would name slot 0 as the active card.
    isg->idx_actvcard = -1;
    isg->chgfunc = chgfunc;
    isg->cltdata = cltdata;
    iSG_chk_icondata();
    return isg;
}

void iSGSessionEnd(st_ISGSESSION* isgdata)
{
    ISG_DISC_CHECK();
    // Both slots are visited and not just the active one, because switching targets leaves the
    // earlier card mounted.
    for (s32 i = 0; i < ISG_NUM_SLOTS; i++)
    {
        if (isgdata->physcard[i].ismounted)
        {
            iSG_mc_unmount(i);
        }
    }
    std::memset(isgdata, 0, sizeof(*isgdata));
    isgdata->idx_actvcard = -1;
}

s32 iSGMaxSaveGame(st_ISGSESSION*)
{
    return ISG_NUM_GAMES;
}

s32 iSGTgtCount(st_ISGSESSION*, s32* max)
{
    s32 n = 0;
    for (s32 i = 0; i < ISG_NUM_SLOTS; i++)
    {
        s32 mem = 0;
        s32 sect = 0;
        s32 r = Retry([&] { return CARDProbeEx(i, &mem, &sect); });
        if (r == CARD_RESULT_READY)
        {
            DBprintf(DBML_DBG, "ISG: MemCard slot %c has sector size %d\n", 'A' + i, sect);
            n++;
        }
        else
        {
            DBprintf(DBML_DBG, "ISG: MemCard slot %c failed - %s\n", 'A' + i, iSG_result_text(r));
        }
    }
    if (max)
    {
        *max = ISG_NUM_SLOTS;
    }
    return n;
}

s32 iSGTgtPhysSlotIdx(st_ISGSESSION*, s32 tidx)
{
    s32 slot = -1;
    iSG_mcidx2slot(tidx, &slot, nullptr);
    return slot;
}

// Makes a target the active card, mounting it on first use. A card that is already mounted is only
// selected, without another repair or shadow recovery.
s32 iSGTgtSetActive(st_ISGSESSION* isgdata, s32 tidx)
{
    s32 slot = -1;
    if (!iSG_mcidx2slot(tidx, &slot, nullptr))
    {
        return 0;
    }
    ISG_DISC_CHECK();
    if (isgdata->physcard[slot].ismounted)
    {
        isgdata->idx_actvcard = slot;
        return 1;
    }
    if (!iSG_mc_settgt(isgdata, slot))
    {
        return 0;
    }
    // Set only after the mount has succeeded, so a failed switch keeps the card that was active
    // before.
    isgdata->idx_actvcard = slot;
    return 1;
}

// Builds a set of state bits and makes `tidx` the active target on the way. A good card gives
// PRESENT, CARD, FORMATTED and READY; an unformatted one gives PRESENT and CARD only. Zero means
// that the card is no longer there, and UNUSABLE without PRESENT means that no card is active.
u32 iSGTgtState(st_ISGSESSION* isgdata, s32 tidx, const char*)
{
    ISG_DISC_CHECK();
    s32 slot = iSGTgtPhysSlotIdx(isgdata, tidx);
    if (slot != isgdata->idx_actvcard)
    {
        DBprintf(DBML_INFO, "ISG: TgtState - override switch of active card\n");
        iSGTgtSetActive(isgdata, tidx);
    }
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc)
    {
        return ISG_TGTSTATE_UNUSABLE;
    }
    if (!mc->ismounted)
    {
        DBprintf(DBML_INFO, "ISG: Skipped Target State on UnMounted Card\n");
        return 0;
    }
    if (!iSG_mc_exists(mc->myphys))
    {
        return 0;
    }
    u32 state = ISG_TGTSTATE_PRESENT;
    if (mc->cardIsIll)
    {
        return state | ISG_TGTSTATE_UNUSABLE;
    }
    s32 badenc = 0;
    s32 ioerr = 0;
    s32 kind = iSG_mc_isGCcard(mc, &badenc, &ioerr);
    if (badenc)
    {
        state |= ISG_TGTSTATE_BADENCODING;
    }
    if (ioerr)
    {
        state |= ISG_TGTSTATE_IOERROR;
    }
    if (!kind)
    {
        return state;
    }
    state |= ISG_TGTSTATE_CARD;
    bool legal = false;
    for (s32 i = 0; g_legalSectSize[i] > 0; i++)
    {
        legal = legal || g_legalSectSize[i] == mc->sectsize;
    }
    if (!legal)
    {
        // A card with an unsupported sector size loses the CARD bit again, so a caller that tests
        // for CARD does not go on to use it.
        return (state | ISG_TGTSTATE_BADSECTOR) & ~(u32)ISG_TGTSTATE_CARD;
    }
    if (iSG_mc_isformatted(mc))
    {
        state |= ISG_TGTSTATE_FORMATTED | ISG_TGTSTATE_READY;
    }
    return state;
}

// Formats only the target that is already active, and does not switch cards by itself. A card with
// a broken file system passes the check, since iSG_mc_isGCcard answers 2 for it. `canRecover` is
// left untouched when the request is refused before the format.
s32 iSGTgtFormat(st_ISGSESSION* isgdata, s32 tidx, s32, s32* canRecover)
{
    ISG_DISC_CHECK();
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc || iSGTgtPhysSlotIdx(isgdata, tidx) != isgdata->idx_actvcard || !mc->ismounted)
    {
        return 0;
    }
    s32 badenc = 0;
    s32 ioerr = 0;
    if (!iSG_mc_isGCcard(mc, &badenc, &ioerr))
    {
        return 0;
    }
    return iSG_mc_format(mc, 0, canRecover);
}

s32 iSGTgtFreeSpace(st_ISGSESSION* isgdata, s32 tidx, s32* blockbytes, s32* freefiles)
{
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc || iSGTgtState(isgdata, tidx, nullptr) == 0)
    {
        return 0;
    }
    // Fetched again because iSGTgtState may have switched the active card, or the card may have
    // been pulled during its checks.
    mc = ActiveCard(isgdata);
    if (!mc)
    {
        return 0;
    }
    s32 bytes = 0;
    s32 files = 0;
    if (Retry([&] { return CARDFreeBlocks(mc->myphys, &bytes, &files); }) != CARD_RESULT_READY)
    {
        return 0;
    }
    // The block size reported to the caller is at least one whole sector: 512 rounded up to a
    // sector of 8192 is 8192. Without a known sector size it stays 512.
    s32 block = mc->sectsize > 0 ? RoundUp(512, mc->sectsize) : 512;
    if (blockbytes)
    {
        *blockbytes = block;
    }
    if (freefiles)
    {
        *freefiles = files;
    }
    DBprintf(DBML_INFO, "ISG: MemCard has %d free blocks (%d basis)\n", bytes / block, block);
    return bytes;
}

// Tests the active card whatever target number is passed. With a name it asks about that file.
// Without one it asks about saving any game: the existing games are counted and the last game's
// name stands for the new file.
s32 iSGTgtHaveRoom(st_ISGSESSION* isgdata, s32, s32 fsize, const char*, const char* fname, s32* blocksneeded,
                   s32* blocksfree, s32* newfile)
{
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc || !mc->ismounted)
    {
        return 0;
    }
    s32 games = 0;
    const char* testname = fname;
    if (!fname)
    {
        for (s32 i = 0; i < ISG_NUM_GAMES; i++)
        {
            ISG_DISC_CHECK();
            if (iSG_get_finfo(mc, NamesOfGames(i)))
            {
                games++;
            }
        }
        testname = NamesOfGames(ISG_NUM_GAMES - 1);
    }
    s32 needed = 0;
    s32 freeblk = 0;
    s32 isnew = 1;
    s32 room = iSG_isSpaceForFile(mc, fsize, testname, &needed, &freeblk, &isnew);
    if (blocksneeded)
    {
        *blocksneeded = needed;
    }
    if (blocksfree)
    {
        *blocksfree = freeblk;
    }
    if (newfile)
    {
        *newfile = isnew;
    }
    if (games > 0 && needed > freeblk)
    {
        if (newfile)
        {
            *newfile = 0;
            return 0;
        }
        return 1;
    }
    s32 used = 0;
    for (s32 i = 0; i < CARD_MAX_FILE; i++)
    {
        CARDFileInfo fi{};
        // Goes through the directory by file number, because the names of other games' files are
        // not known here. Each file that opens is closed again at once.
        if (Retry([&] { return CARDFastOpen(mc->myphys, i, &fi); }) == CARD_RESULT_READY)
        {
            used++;
            Retry([&] { return CARDClose(&fi); });
        }
    }
    if (used >= CARD_MAX_FILE)
    {
        if (games > 0)
        {
            if (newfile)
            {
                *newfile = 0;
            }
            return 1;
        }
        return 0;
    }
    if (needed > freeblk)
    {
        return 0;
    }
    return room;
}

s32 iSGCheckMemoryCard(st_ISGSESSION*, s32 slot)
{
    s32 mem = 0;
    s32 sect = 0;
    // A single probe without Retry, so a busy slot gives 0 immediately and the caller is not held
    // up.
    return CARDProbeEx(slot, &mem, &sect) == CARD_RESULT_READY;
}

// Looks for a device that is not a memory card by trying to mount each slot, and returns the first
// such slot. -1 means that none was found or that there was no memory for the work area.
s32 iSGCheckForWrongDevice()
{
    void* work = RwMalloc(CARD_WORKAREA_SIZE + 31, 0);
    if (!work)
    {
        return -1;
    }
    void* aligned = (void*)(((uintptr_t)work + 31) & ~(uintptr_t)31);
    s32 found = -1;
    for (s32 slot = 0; slot < ISG_NUM_SLOTS && found < 0; slot++)
    {
        s32 r = Retry([&] { return CARDMount(slot, aligned, nullptr); });
        if (r == CARD_RESULT_READY || r == CARD_RESULT_BROKEN || r == CARD_RESULT_ENCODING)
        {
            // A test mount is undone at once, because the library would otherwise go on using the
            // work area that is freed below.
            iSG_mc_unmount(slot);
        }
        else if (r == CARD_RESULT_WRONGDEVICE)
        {
            found = slot;
        }
    }
    RwFree(work);
    return found;
}

s32 iSGIsGameCorrupt(st_ISGSESSION* isgdata, s32 gslot)
{
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc)
    {
        return 0;
    }
    // Only an exact 0 counts as corrupt. A missing file gives -1, so an empty game slot is not
    // reported as damaged.
    return iSG_fileKosher(mc, NamesOfGames(gslot), 0, nullptr) == 0;
}

char* iSGMakeName(en_NAMEGEN_TYPE type, const char* base, s32 idx)
{
    // Names come from a ring of eight buffers, so callers can hold several at once without freeing
    // them. A returned name is overwritten by the eighth call after it, so one that must last
    // longer has to be copied.
    static char names[8][ISG_MAXSTR_SAVENAME];
    static s32 next = 0;
    char* out = names[next];
    next = (next + 1) % 8;
    std::memset(out, 0, ISG_MAXSTR_SAVENAME);
    xASSERTMSG(idx < 100, "idx < 100");
    xASSERTMSG(idx >= 0, "idx >= 0");
    switch (type)
    {
    case ISG_NGTYP_GAMEFILE:
        // Indexes start at 0 and file names at 1: index 0 gives a name ending in 01, and index 9
        // gives 10. A null base selects the product's own prefix.
        std::snprintf(out, ISG_MAXSTR_SAVENAME, "%s%02d", base ? base : g_isgProductBase, idx + 1);
        break;
    case ISG_NGTYP_GAMEDIR:
    case ISG_NGTYP_CONFIG:
    case ISG_NGTYP_ICONTHUM:
        // These types return an empty string, since the buffer was cleared above.
        DBprintf(DBML_INFO, "ISG: Ignoring unsupported name gen type (%d)\n", (s32)type);
        break;
    default:
        DBprintf(DBML_WARN, "iSG: Unknown name gen type %d\n", (s32)type);
        break;
    }
    xASSERTMSG(std::strlen(out) < ISG_MAXSTR_SAVENAME, "strlen < 32");
    return out;
}

// There are no directories on the card, so this answers whether the active card holds at least one
// of our games. The directory name is ignored.
s32 iSGSelectGameDir(st_ISGSESSION* isgdata, const char*)
{
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc || !mc->ismounted)
    {
        return 0;
    }
    s32 badenc = 0;
    s32 ioerr = 0;
    if (!iSG_mc_isGCcard(mc, &badenc, &ioerr) || !iSG_mc_isformatted(mc))
    {
        return 0;
    }
    for (s32 i = 0; i < ISG_NUM_GAMES; i++)
    {
        if (iSG_get_finfo(mc, NamesOfGames(i)))
        {
            return 1;
        }
    }
    return 0;
}

s32 iSGSetupGameDir(st_ISGSESSION*, const char*, s32)
{
    // Nothing has to be created before a save, so the answer is success for any arguments.
    return 1;
}

s32 iSGFileSize(st_ISGSESSION* isgdata, const char* fname)
{
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc)
    {
        return -1;
    }
    ISG_DISC_CHECK();
    return iSG_get_fsize(mc, fname);
}

namespace
{
// The calendar counts months from 0, hence the + 1. With mon = 2 and mday = 5, the date begins
// 05.03. on PAL and 03/05/ elsewhere. With a four-digit year the text takes 20 bytes including the
// terminator.
void FormatDate(char* out, size_t cap, const OSCalendarTime& t)
{
    if (zMainIsPAL())
    {
        std::snprintf(out, cap, "%02d.%02d.%04d %02d:%02d:%02d", t.mday, t.mon + 1, t.year, t.hour, t.min, t.sec);
    }
    else
    {
        std::snprintf(out, cap, "%02d/%02d/%04d %02d:%02d:%02d", t.mon + 1, t.mday, t.year, t.hour, t.min, t.sec);
    }
}
} // namespace

char* iSGFileModDate(st_ISGSESSION* isgdata, const char* fname, s32* sec, s32* min, s32* hr, s32* mon, s32* day,
                     s32* yr)
{
    // The text lives in a static buffer that the next call overwrites, through either overload.
    static char text[64];
    // Filled in before any check, so a missing card or file still returns readable text. The
    // number outputs are left untouched in that case.
    std::strcpy(text, "<Unknown Modification>");
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc || !iSG_get_finfo(mc, fname))
    {
        return text;
    }
    OSCalendarTime t{};
    OSTicksToCalendarTime(OSSecondsToTicks(mc->statcache.time), &t);
    FormatDate(text, sizeof(text), t);
    if (sec)
    {
        *sec = t.sec;
    }
    if (min)
    {
        *min = t.min;
    }
    if (hr)
    {
        *hr = t.hour;
    }
    if (mon)
    {
        *mon = t.mon + 1;
    }
    if (day)
    {
        *day = t.mday;
    }
    if (yr)
    {
        *yr = t.year;
    }
    return text;
}

char* iSGFileModDate(st_ISGSESSION* isgdata, const char* fname)
{
    return iSGFileModDate(isgdata, fname, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void iSGMakeTimeStamp(char* str)
{
    OSCalendarTime t{};
    OSTicksToCalendarTime(OSGetTime(), &t);
    // The limit is fixed at 32, so the caller's buffer must have at least that many bytes.
    FormatDate(str, 32, t);
}

// Writes the whole file before returning and leaves the outcome in as_fakestat and as_operr. The
// image is the icon area followed by the data padded to whole sectors. With 8192-byte sectors and
// icon area, n = 10000 gives a file of 24576 bytes with the data at offset 8192.
s32 iSGSaveFile(st_ISGSESSION* isgdata, const char* fname, char* data, s32 n, s32, char* comment)
{
    // The reset button stays disabled until the card is no longer being written. Every path below
    // has to reach EnableReset, which is why the errors set operr and there is no early return.
    ResetButton::DisableReset();
    en_ASYNC_OPERR operr = ISG_OPERR_NONE;
    s32 ok = 0;
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc)
    {
        operr = ISG_OPERR_NOCARD;
    }
    else if (mc->cardIsIll)
    {
        operr = ISG_OPERR_DAMAGE;
    }
    else
    {
        ISG_DISC_CHECK();
        s32 sect = mc->sectsize > 0 ? mc->sectsize : ISG_LEGAL_SECTSIZE;
        s32 icon = IconArea(mc);
        s32 flen = icon + RoundUp(n, sect);
        TempBuf image(flen);
        if (image.buf)
        {
            iSG_bfr_icondata((char*)image.buf, nullptr, comment, sect);
            std::memcpy(image.buf + icon, data, (size_t)n);

            // A new game over an old one goes under a shadow name first and
            // takes the old one's place only when it is whole, so a failed
            // write keeps the old game. Without room for both files at once
            // the old file goes first.
            bool shadow = false;
            char shadowName[ISG_MAXSTR_SAVENAME];
            ShadowName(fname, shadowName);
            // Only a save that replaces an existing game needs the shadow; a first save goes
            // directly under its own name.
            if (iSG_get_finfo(mc, fname))
            {
                s32 bytes = 0;
                s32 files = 0;
                // A shadow left by an earlier failed save is written over.
                s32 leftover = iSG_get_finfo(mc, shadowName) ? (s32)mc->statcache.length : 0;
                // A leftover shadow's space and directory entry count as free, because WriteImage
                // deletes it first. With flen at 24576, 8192 bytes free and a leftover of 24576,
                // the sum of 32768 is enough. If the free space can't be read, the save takes the
                // direct path.
                shadow = Retry([&] { return CARDFreeBlocks(mc->myphys, &bytes, &files); }) == CARD_RESULT_READY &&
                         bytes + leftover >= flen && (files > 0 || leftover > 0);
            }
            const char* writeName = shadow ? shadowName : fname;
            ok = WriteImage(mc, writeName, image.buf, flen, &operr);
            bool oldGone = false;
            if (ok && shadow)
            {
                // The library does not rename onto a name in use, so the old game has to go first.
                // If the card is pulled between the two calls, iSG_recover_shadows finishes the
                // rename at the next mount.
                oldGone = iSG_mc_fdel(mc, fname);
                ok = oldGone && Retry([&] { return CARDRename(mc->myphys, shadowName, fname); }) == CARD_RESULT_READY;
            }
            // No partial file stays; a whole shadow whose old game is gone
            // stays, since it is the only copy of the game.
            if (!ok && !oldGone && !mc->cardIsIll && ActiveCard(isgdata) == mc)
            {
                iSG_mc_fdel(mc, writeName);
            }
        }
        else
        {
            operr = ISG_OPERR_OTHER;
        }
    }
    ResetButton::EnableReset();
    ISG_DISC_CHECK();
    isgdata->as_operr = ISG_OPERR_NONE;
    if (ok)
    {
        isgdata->as_fakestat = ISG_OPSTAT_SUCCESS;
    }
    else
    {
        isgdata->as_fakestat = ISG_OPSTAT_FAILURE;
        // Steps that fail without naming a cause leave operr at NONE; the client gets UNKNOWN, so
        // a failed save never reports "no error".
        isgdata->as_operr = operr != ISG_OPERR_NONE ? operr : ISG_OPERR_UNKNOWN;
    }
    return ok;
}

// Reads the first `numbytes` of the game data, behind the icon area, and finishes before it
// returns. The outcome is kept in the session for iSGPollStatus and iSGOpError.
s32 iSGReadLeader(st_ISGSESSION* isgdata, const char* fname, char* databuf, s32 numbytes, s32)
{
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    if (!mc)
    {
        isgdata->as_fakestat = ISG_OPSTAT_FAILURE;
        isgdata->as_operr = ISG_OPERR_NOCARD;
        return 0;
    }
    if (mc->cardIsIll)
    {
        isgdata->as_fakestat = ISG_OPSTAT_FAILURE;
        isgdata->as_operr = ISG_OPERR_DAMAGE;
        return 0;
    }
    ISG_DISC_CHECK();
    s32 block = mc->sectsize > 0 ? RoundUp(512, mc->sectsize) : 512;
    // A direct read needs an aligned buffer and a length in whole blocks. Anything else goes
    // through a temporary buffer, because the length rounded up for the library would write past
    // the end of the caller's memory: 1000 bytes are read as 1024.
    bool natural = ((uintptr_t)databuf & 31) == 0 && numbytes % block == 0 && numbytes % 512 == 0;
    s32 readlen = RoundUp(numbytes, 512);
    s32 ok = 0;
    {
        // The inner scope returns the temporary buffer to the stack before the status is set. Size
        // 0 takes no memory when the read goes straight to the caller.
        TempBuf temp(natural ? 0 : readlen);
        char* dst = databuf;
        if (!natural)
        {
            DBprintf(DBML_DBG, "ISG: Allocating temporary read buffer\n");
            dst = (char*)temp.buf;
        }
        else
        {
            DBprintf(DBML_DBG, "ISG: Natural read buffer size\n");
        }
        en_ASYNC_OPERR operr = ISG_OPERR_NONE;
        if (dst && iSG_mc_fopen(mc, fname, 0, ISG_IOMODE_READ, &operr))
        {
            s32 icon = IconArea(mc);
            // The rounded length has to fit in the file. With an icon area of 8192 and a length of
            // 24576, up to 16384 bytes can be read; a longer request fails without touching the
            // card.
            ok = icon + readlen <= (s32)mc->cur_stat.length && iSG_mc_fread(mc, dst, readlen, icon);
            iSG_mc_fclose(mc, nullptr);
        }
        if (ok && !natural)
        {
            // Only the requested bytes are copied; the rest of the last 512-byte unit is dropped.
            std::memcpy(databuf, temp.buf, (size_t)numbytes);
        }
    }
    if (ok)
    {
        isgdata->as_fakestat = ISG_OPSTAT_SUCCESS;
        isgdata->as_operr = ISG_OPERR_NONE;
    }
    else
    {
        isgdata->as_fakestat = ISG_OPSTAT_FAILURE;
        // Looked up again because the card may have been removed during the read, which leaves no
        // active card to examine.
        st_ISG_MEMCARD_DATA* now = ActiveCard(isgdata);
        isgdata->as_operr = now && now->cardIsIll ? ISG_OPERR_DAMAGE : ISG_OPERR_OTHER;
    }
    return ok;
}

// Reads everything behind the icon area. The size comes from the file and the last argument is
// ignored, so `databuf` must hold at least iSGFileSize bytes.
s32 iSGLoadFile(st_ISGSESSION* isgdata, const char* fname, char* databuf, s32)
{
    s32 size = iSGFileSize(isgdata, fname);
    if (size <= 0)
    {
        isgdata->as_fakestat = ISG_OPSTAT_FAILURE;
        isgdata->as_operr = ActiveCard(isgdata) ? ISG_OPERR_OTHER : ISG_OPERR_NOCARD;
        return 0;
    }
    return iSGReadLeader(isgdata, fname, databuf, size, 0);
}

en_ASYNC_OPSTAT iSGPollStatus(st_ISGSESSION* isgdata, en_ASYNC_OPCODE*, s32)
{
    // Saves and reads are already complete when they return, so polling only repeats the last
    // recorded outcome and never reports progress.
    return isgdata->as_fakestat;
}

en_ASYNC_OPERR iSGOpError(st_ISGSESSION* isgdata, char* errmsg)
{
    en_ASYNC_OPERR e = isgdata->as_operr;
    if (errmsg)
    {
        s32 i = (s32)e;
        if (i < 0 || i > ISG_OPERR_UNKNOWN)
        {
            i = ISG_OPERR_UNKNOWN;
        }
        std::strncpy(errmsg, kOpErrText[i], 127);
        // strncpy writes no terminator when the text fills all 127 characters, so one is put at
        // the end. The caller's buffer must hold 128 bytes.
        errmsg[127] = 0;
    }
    return e;
}

void iSGAutoSave_Startup()
{
}

// Opens the shared session and selects the target. On failure the session is closed again and null
// is returned, which Disconnect and Monitor both accept.
st_ISGSESSION* iSGAutoSave_Connect(s32 idx_target, void* cltdata, void (*chgfunc)(void*, en_CHGCODE))
{
    st_ISGSESSION* isg = iSGSessionBegin(cltdata, chgfunc, 0);
    if (!iSGTgtSetActive(isg, idx_target))
    {
        iSGSessionEnd(isg);
        return nullptr;
    }
    return isg;
}

void iSGAutoSave_Disconnect(st_ISGSESSION* isg)
{
    if (isg)
    {
        iSGSessionEnd(isg);
    }
}

s32 iSGAutoSave_Monitor(st_ISGSESSION* isg, s32 idx_target)
{
    if (!isg)
    {
        return 0;
    }
    // Only the PRESENT bit counts here, so an ill or unformatted card still passes. Without it,
    // autosaving is switched off, and nothing here switches it back on.
    if (iSGTgtState(isg, idx_target, nullptr) & ISG_TGTSTATE_PRESENT)
    {
        return 1;
    }
    if (xglobals)
    {
        xglobals->autoSaveFeature = 0;
    }
    return 0;
}

#ifdef X_DEBUG
// While this is nonzero, NukaDaCarda does nothing. At 0, the first iSGStartup formats every card
// it can select.
s32 g_isgNukaOff = 1;
// A nonzero entry makes FilaDaCarda fill the target of that number with a dummy file at startup.
s32 g_isgFilaTargets[3] = {0, 0, 0};

namespace
{
// Sectors to leave free on each filled target, so that saving can be tried on a nearly full card.
const s32 kFilaLeaveFree[3] = {1, 1, 1};

s32 iSGDB_mc_formatforce(st_ISG_MEMCARD_DATA* mc)
{
    s32 retry = 0;
    return iSG_mc_format(mc, 1, &retry);
}

// Creates one file of `bytes` and fills it by writing the same block of repeated letters at each
// offset. `bytes` should be a multiple of `block`, because each write is a whole block.
s32 iSGDB_mc_fill(st_ISG_MEMCARD_DATA* mc, s32 bytes, s32 block)
{
    TempBuf piece(block);
    if (!piece.buf)
    {
        return 0;
    }
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (s32 i = 0; i < block; i++)
    {
        piece.buf[i] = (u8)kLetters[i % 52];
    }
    en_ASYNC_OPERR operr = ISG_OPERR_NONE;
    s32 ok = iSG_mc_fopen(mc, "bogi", bytes, ISG_IOMODE_WRITE, &operr);
    for (s32 at = 0; ok && at < bytes; at += block)
    {
        mc->off_nextwrite = 0;
        s32 r = Retry([&] { return CARDWriteAsync(&mc->cur_finf, piece.buf, block, at, iSG_cb_asyndone); });
        ok = r == CARD_RESULT_READY && PollQueued(mc->myphys, true) == CARD_RESULT_READY;
    }
    if (ok)
    {
        iSG_upd_icostat(&mc->cur_stat, &mc->cur_stat);
        Retry([&] { return CARDSetStatus(mc->myphys, mc->cur_finf.fileNo, &mc->cur_stat); });
        Retry([&] { return CARDSetAttributes(mc->myphys, mc->cur_finf.fileNo, 0); });
    }
    // If the card was pulled during the fill, the callback has already cleared the record and
    // there is no open file left to close.
    if (mc->ismounted)
    {
        iSG_mc_fclose(mc, nullptr);
    }
    DBprintf(DBML_INFO, ok ? "MC: Wrote %d bytes filler\n" : "MC: Filler write failed\n", bytes);
    return ok;
}
} // namespace

void iSGDB_dump_curstat(const CARDStat* st)
{
    DBprintf(DBML_DBG, "\tfileName         %s\n", st->fileName);
    DBprintf(DBML_DBG, "\tlength           %u\n", st->length);
    DBprintf(DBML_DBG, "\ttime             %u\n", st->time);
    DBprintf(DBML_DBG, "\tbannerFormat     %u\n", st->bannerFormat);
    DBprintf(DBML_DBG, "\ticonAddr         %u\n", st->iconAddr);
    DBprintf(DBML_DBG, "\ticonFormat       %u\n", st->iconFormat);
    DBprintf(DBML_DBG, "\ticonSpeed        %u\n", st->iconSpeed);
    DBprintf(DBML_DBG, "\tcommentAddr      %u\n", st->commentAddr);
    // 0xFFFFFFFF is the library's mark for a file without icon or comment, so it passes. A comment
    // takes 64 bytes and must end inside the file.
    xASSERTMSG(st->iconAddr == 0xFFFFFFFFu || st->iconAddr < st->length, "iconAddr < length");
    xASSERTMSG(st->commentAddr == 0xFFFFFFFFu || st->commentAddr + 64 <= st->length, "commentAddr + 64 <= length");
}

void iSGDB_dump_curfinf(const CARDFileInfo* fi)
{
    DBprintf(DBML_DBG, "\tchan             %d\n", fi->chan);
    DBprintf(DBML_DBG, "\tfileNo           %d\n", fi->fileNo);
    DBprintf(DBML_DBG, "\toffset           %d\n", fi->offset);
    DBprintf(DBML_DBG, "\tlength           %d\n", fi->length);
    DBprintf(DBML_DBG, "\tiBlock           %u\n", fi->iBlock);
}

const char* iSGDB_tlate_cardres(s32 result)
{
    return iSG_result_text(result);
}

s32 iSGDB_TgtForceFormat(st_ISGSESSION* isgdata, s32 tidx)
{
    if (!iSGTgtSetActive(isgdata, tidx))
    {
        return 0;
    }
    st_ISG_MEMCARD_DATA* mc = ActiveCard(isgdata);
    return mc ? iSGDB_mc_formatforce(mc) : 0;
}

void NukaDaCarda()
{
    if (g_isgNukaOff)
    {
        return;
    }
    st_ISGSESSION* isg = iSGSessionBegin(nullptr, nullptr, 0);
    s32 n = iSGTgtCount(isg, nullptr);
    for (s32 t = 0; t < n; t++)
    {
        iSGDB_TgtForceFormat(isg, t);
    }
    iSGSessionEnd(isg);
}

void FilaDaCarda()
{
    bool any = false;
    for (s32 t = 0; t < 3; t++)
    {
        any = any || g_isgFilaTargets[t];
    }
    if (!any)
    {
        return;
    }
    st_ISGSESSION* isg = iSGSessionBegin(nullptr, nullptr, 0);
    // There are three entries but target numbers depend on the cards present, so an entry without
    // a matching card fails to become active and is skipped.
    for (s32 t = 0; t < 3; t++)
    {
        if (!g_isgFilaTargets[t] || !iSGTgtSetActive(isg, t))
        {
            continue;
        }
        st_ISG_MEMCARD_DATA* mc = ActiveCard(isg);
        if (!mc || !iSG_mc_isformatted(mc))
        {
            continue;
        }
        s32 bytes = 0;
        s32 files = 0;
        if (Retry([&] { return CARDFreeBlocks(mc->myphys, &bytes, &files); }) != CARD_RESULT_READY || files < 1)
        {
            continue;
        }
        s32 block = mc->sectsize;
        // With 81920 bytes free, sectors of 8192 and one sector to spare, the filler gets 73728
        // bytes, written in 9 blocks.
        s32 fill = bytes - kFilaLeaveFree[t] * block;
        // An unknown sector size of 0 stops here, before it could become a block length that never
        // advances the fill loop. A card with almost nothing free is left as it is.
        if (block >= 1000 && fill >= 1000)
        {
            iSGDB_mc_fill(mc, fill, block);
        }
    }
    iSGSessionEnd(isg);
}
#endif
