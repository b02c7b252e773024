// Chunk reader of package files over the buffered loader.

#include "xvepio.h"

#include "xDebug.h"

#include <cstring>

namespace
{
// Instances live in this fixed table and are handed out by address, so an instance's index doubles
// as its bit in the lock mask and nothing is allocated.
st_VEPLOADDATA g_vepl_inst[VEPL_MAX_INSTANCES];
// Bit i is set while slot i is taken; opening slot 3 sets 0x8. VEPL_MAX_INSTANCES therefore cannot
// grow past the 32 bits of this word.
u32 g_vepl_lockmask = 0;

// Accepts only a pointer into the table whose loader is open. VEPLDestroy zeroes the slot, so a
// pointer kept after it is refused until the slot is used again.
bool ValidInstance(const st_VEPLOADDATA* lddata)
{
    if (lddata < &g_vepl_inst[0] || lddata >= &g_vepl_inst[VEPL_MAX_INSTANCES])
    {
        return false;
    }
    return lddata->fli != nullptr;
}

// Reads cnt elements of `size` bytes inside the innermost chunk; returns
// bytes read.
s32 VEPLBlockRead(st_VEPLOADDATA* lddata, void* data, s32 cnt, s32 size)
{
    // Block reads do nothing during bypass, since the caller may have moved the loader away from
    // the open chunk and the counters below would no longer match it.
    if (lddata->bypass || cnt == 0)
    {
        return 0;
    }
    st_VEPLOADBLOCK* blk = lddata->top >= 0 ? &lddata->stk[lddata->top] : nullptr;
    // Whole elements only: with 7 bytes left and a size of 4, one element can be read and 3 bytes
    // stay for VEPLBlockExit to skip. With no chunk open this is 0.
    s32 left = blk ? blk->blk_remain / size : 0;
    if (left < 0)
    {
        left = 0;
    }
    // The sign matters only outside all chunks. There a positive count is cut to 0 and reads
    // nothing, while a negative one goes to the loader uncut, which is how VEPLBlockEnter reads
    // top-level headers. Inside a chunk with 6 bytes left, 10 and -10 both read 6 bytes.
    if (cnt < 0)
    {
        // The lowest s32 has no positive counterpart, so negating it would overflow; it becomes
        // the largest count instead.
        cnt = cnt == -0x7FFFFFFF - 1 ? 0x7FFFFFFF : -cnt;
        if (blk && cnt > left)
        {
            cnt = left;
        }
    }
    else if (cnt > left)
    {
        cnt = left;
    }
    if (cnt == 0)
    {
        return 0;
    }
    st_FILELOADINFO* fli = lddata->fli;
    s32 n = 0;
    switch (size)
    {
    case 1:
        n = fli->readBytes(fli, static_cast<char*>(data), cnt);
        break;
    case 2:
        n = fli->readMShorts(fli, static_cast<s16*>(data), cnt);
        break;
    default:
        n = fli->readMLongs(fli, static_cast<s32*>(data), cnt);
        break;
    }
    // Both counters move by what the loader delivered, not by what was asked, so they stay in step
    // with the file after a short read.
    lddata->pos += n * size;
    if (blk)
    {
        blk->blk_remain -= n * size;
    }
    return n * size;
}

s32 VEPLReadAsync(st_VEPLOADDATA* lddata, s32 position, void* data, s32 cnt, s32 size)
{
    st_FILELOADINFO* fli = lddata->fli;
    lddata->asyn_stat = VEP_RDSTAT_NONE;
    const s32 rc = fli->asyncMRead(fli, position, static_cast<char*>(data), size, cnt);
    lddata->asyn_stat = VEP_RDSTAT_INPROG;
    return rc;
}

// Bypass read at the bypass position; returns bytes read (direct) or the
// queue result (asynchronous).
s32 VEPLBypassRead(st_VEPLOADDATA* lddata, void* data, s32 cnt, s32 size)
{
    // No chunk bounds a bypass read, so a negative count means just its magnitude here.
    if (cnt < 0)
    {
        cnt = cnt == -0x7FFFFFFF - 1 ? 0x7FFFFFFF : -cnt;
    }
    if (lddata->use_async)
    {
        DBprintf(DBML_VDBG, "VEP - Async Read\n");
        // The queued read takes its absolute start from pos, which VEPLSetSpot sets. Bypass reads
        // do not advance pos, so the caller sets the spot again before reading elsewhere.
        return VEPLReadAsync(lddata, lddata->pos, data, cnt, size);
    }
    if (cnt == 0)
    {
        return 0;
    }
    st_FILELOADINFO* fli = lddata->fli;
    s32 n = 0;
    switch (size)
    {
    case 1:
        n = fli->readBytes(fli, static_cast<char*>(data), cnt);
        break;
    case 2:
        n = fli->readMShorts(fli, static_cast<s16*>(data), cnt);
        break;
    default:
        n = fli->readMLongs(fli, static_cast<s32*>(data), cnt);
        break;
    }
    xASSERTMSG(n == cnt, "n == cnt");
    return n * size;
}

s32 VEPLRead(st_VEPLOADDATA* lddata, void* data, s32 cnt, s32 size)
{
    xVALIDATE(ValidInstance(lddata), 0);
    xVALIDATE(data != nullptr, 0);
    if (lddata->bypass)
    {
        const s32 rc = VEPLBypassRead(lddata, data, cnt, size);
        // A queue result is already 1 or 0; dividing it by the element size would turn a queued
        // read's 1 into 0.
        return lddata->use_async ? rc : rc / size;
    }
    return VEPLBlockRead(lddata, data, cnt, size) / size;
}
} // namespace

st_VEPLOADDATA* VEPLCreate(const char* filename, char* dblbuf, s32 dblbuf_size, s32 fileflags)
{
    xVALIDATE(filename != nullptr, nullptr);
    s32 slot = -1;
    for (s32 i = 0; i < VEPL_MAX_INSTANCES; i++)
    {
        // The first free slot is taken, so a slot given up by VEPLDestroy is soon used again.
        if (!(g_vepl_lockmask & (1u << i)))
        {
            slot = i;
            break;
        }
    }
    xASSERTMSG(slot >= 0, "lddata");
    if (slot < 0)
    {
        return nullptr;
    }
    g_vepl_lockmask |= 1u << slot;
    st_VEPLOADDATA* lddata = &g_vepl_inst[slot];
    std::memset(lddata, 0, sizeof(*lddata));
    lddata->lockid = slot;
    // Both fields need -1 because 0 is a real value for them: the first stack entry and the start
    // of the file.
    lddata->top = -1;
    lddata->bypass_recover = -1;
    lddata->asyn_stat = VEP_RDSTAT_NONE;

    lddata->fli = xBinioLoadCreate(filename, fileflags);
    if (!lddata->fli)
    {
        // The slot is already locked at this point, so it must be given back or each failed open
        // would use one up for good.
        VEPLDestroy(lddata);
        return nullptr;
    }
    lddata->base_sector = lddata->fli->basesector;
    if (dblbuf && dblbuf_size > 0)
    {
        lddata->fli->setDoubleBuf(lddata->fli, dblbuf, dblbuf_size);
    }
    return lddata;
}

void VEPLDestroy(st_VEPLOADDATA* lddata)
{
    if (!lddata)
    {
        return;
    }
    // ValidInstance will not do here, as VEPLCreate also passes a slot whose file failed to open
    // and whose loader is null.
    xVALIDATE(lddata >= &g_vepl_inst[0] && lddata < &g_vepl_inst[VEPL_MAX_INSTANCES]);
    const s32 slot = (s32)(lddata - g_vepl_inst);
    if (lddata->fli)
    {
        lddata->fli->destroy(lddata->fli);
    }
    std::memset(lddata, 0, sizeof(*lddata));
    g_vepl_lockmask &= ~(1u << slot);
}

u32 VEPLBaseSector(st_VEPLOADDATA* lddata)
{
    xVALIDATE(ValidInstance(lddata), 0);
    return lddata->base_sector;
}

u32 VEPLBlockEnter(st_VEPLOADDATA* lddata)
{
    xVALIDATE(ValidInstance(lddata), 0);
    if (lddata->bypass)
    {
        DBprintf(DBML_WARN, "VEP Block Enter with Bypass Enabled!\n");
        return 0;
    }
    if (lddata->top >= 0 && lddata->stk[lddata->top].blk_remain <= 0)
    {
        return 0;
    }
    s32 id = 0;
    // The count of -1 lets this read work with no chunk open. Inside a chunk, the header's 8 bytes
    // are charged to the parent.
    if (VEPLBlockRead(lddata, &id, -1, 4) == 0)
    {
        return 0;
    }
    s32 length = 0;
    if (VEPLBlockRead(lddata, &length, -1, 4) == 0)
    {
        // A header cut off by the end of its parent or of the file.
        DBprintf(DBML_ERR, "VEP: chunk 0x%08X has no length\n", (u32)id);
        return 0;
    }
    if (id == 0)
    {
        // An id of 0 ends the list; nothing is opened, so the caller's
        // loop ends without a chunk to leave.
        return 0;
    }
    // The body must lie inside the parent, or inside the file at the top.
    const s32 room = lddata->top >= 0 ? lddata->stk[lddata->top].blk_remain : lddata->fli->remain;
    if (length < 0 || length > room)
    {
        DBprintf(DBML_ERR, "VEP: chunk 0x%08X of length %d does not fit in the %d bytes that hold it\n", (u32)id,
                 length, room < 0 ? 0 : room);
        return 0;
    }
    xASSERTMSG(lddata->top < MAX_OPENBLK - 1, "lddata->top < MAX_OPENBLK");
    // The deepest usable entry is index 7, so an eighth chunk can be opened but a ninth is refused
    // before the stack is written past its end.
    if (lddata->top >= MAX_OPENBLK - 1)
    {
        return 0;
    }
    if (lddata->top >= 0)
    {
        // The parent pays for the whole body now, so leaving the child needs no correction however
        // much of it was read. With 92 bytes left after the header, a body of 20 leaves the parent
        // 72.
        lddata->stk[lddata->top].blk_remain -= length;
    }
    lddata->top++;
    st_VEPLOADBLOCK* blk = &lddata->stk[lddata->top];
    // Bodies are padded to an even length: a body of 5 bytes starting at 8 ends at 14, one of 6
    // bytes also at 14.
    blk->endpos = lddata->pos + length + (length & 1);
    blk->blk_id = (u32)id;
    blk->blk_remain = length;
    blk->flags = 0;
    return (u32)id;
}

void VEPLBlockExit(st_VEPLOADDATA* lddata)
{
    xVALIDATE(ValidInstance(lddata));
    if (lddata->bypass)
    {
        DBprintf(DBML_WARN, "VEP Block Exit with Bypass Enabled!\n");
        return;
    }
    xVALIDATE(lddata->top >= 0);
    const s32 endpos = lddata->stk[lddata->top].endpos;
    lddata->top--;
    st_FILELOADINFO* fli = lddata->fli;
    // Skips whatever the caller left unread plus the pad byte. Chunks must be left innermost
    // first, one exit for each VEPLBlockEnter that returned an id.
    fli->skipBytes(fli, endpos - lddata->pos);
    lddata->pos = endpos;
}

s32 VEPLReadBytes(st_VEPLOADDATA* lddata, char* buf, s32 cnt)
{
    xVALIDATE(ValidInstance(lddata), 0);
    xVALIDATE(buf != nullptr, 0);
    if (lddata->bypass)
    {
        return VEPLBypassRead(lddata, buf, cnt, 1);
    }
    return VEPLBlockRead(lddata, buf, cnt, 1);
}

s32 VEPLReadShorts(st_VEPLOADDATA* lddata, s16* shorts, s32 cnt)
{
    return VEPLRead(lddata, shorts, cnt, 2);
}

s32 VEPLReadLongs(st_VEPLOADDATA* lddata, s32* longs, s32 cnt)
{
    return VEPLRead(lddata, longs, cnt, 4);
}

s32 VEPLReadFloats(st_VEPLOADDATA* lddata, f32* floats, s32 cnt)
{
    // Floats are read as 32-bit words straight into the buffer, so they get the same byte order
    // handling as longs and no numeric conversion.
    return VEPLRead(lddata, floats, cnt, 4);
}

s32 VEPLReadString(st_VEPLOADDATA* lddata, char* buf, s32 bufsize)
{
    xVALIDATE(ValidInstance(lddata), 0);
    xVALIDATE(buf != nullptr && bufsize > 0, 0);
    s32 length = 0;
    s32 kept = 0;
    bool terminated = false;
    for (;;)
    {
        char c = 0;
        // Reading a byte at a time through VEPLBlockRead keeps the search for the NUL inside the
        // chunk. With no chunk open, or in bypass, the first read gives 0 and the result is -1.
        if (VEPLBlockRead(lddata, &c, 1, 1) != 1)
        {
            break;
        }
        if (c == '\0')
        {
            terminated = true;
            break;
        }
        if (kept < bufsize - 1)
        {
            buf[kept++] = c;
        }
        // Counts dropped characters too, because the pad depends on the string's length in the
        // file and not on how much fitted in buf.
        length++;
    }
    buf[kept] = '\0';
    if (!terminated)
    {
        DBprintf(DBML_ERR, "VEP: string without its terminator in chunk 0x%08X\n",
                 lddata->top >= 0 ? lddata->stk[lddata->top].blk_id : 0u);
        return -1;
    }
    // String plus NUL plus pad is even.
    if ((length & 1) == 0)
    {
        char pad = 0;
        VEPLBlockRead(lddata, &pad, 1, 1);
    }
    return kept;
}

s32 VEPLSetBypass(st_VEPLOADDATA* lddata, s32 enable, s32 use_async)
{
    xVALIDATE(ValidInstance(lddata), 0);
    st_FILELOADINFO* fli = lddata->fli;
    fli->discardDblBuf(fli);
    if (enable)
    {
        if (lddata->bypass)
        {
            DBprintf(DBML_WARN, "VEP Bypass Enable - already enabled!\n");
            return 0;
        }
        lddata->bypass = 1;
        lddata->use_async = use_async;
        // Saved before the caller can seek; the disable branch below returns the loader to this
        // position.
        lddata->bypass_recover = fli->position;
        return 1;
    }
    if (!lddata->bypass)
    {
        DBprintf(DBML_WARN, "VEP Bypass Disable - already disabled!\n");
        return 0;
    }
    fli->seekSpot(fli, lddata->bypass_recover);
    lddata->bypass = 0;
    lddata->use_async = 0;
    lddata->bypass_recover = -1;
    return 1;
}

void VEPLSetSpot(st_VEPLOADDATA* lddata, s32 position)
{
    xVALIDATE(ValidInstance(lddata));
    if (!lddata->bypass)
    {
        DBprintf(DBML_WARN, "VEP Bypass seeking WITHOUT Bypass Enabled!\n");
        return;
    }
    lddata->pos = position;
    // The loader is moved for direct reads, while pos serves queued ones, so both kinds start at
    // the same place.
    lddata->fli->seekSpot(lddata->fli, position);
}

en_READ_ASYNC_STATUS VEPLPollRead(st_VEPLOADDATA* lddata)
{
    xVALIDATE(ValidInstance(lddata), VEP_RDSTAT_FAILED);
    if (!lddata->bypass)
    {
        DBprintf(DBML_WARN, "VEP 'PollRead' WITHOUT Bypass Enabled!\n");
        return VEP_RDSTAT_NOBYPASS;
    }
    if (!lddata->use_async)
    {
        DBprintf(DBML_WARN, "VEP 'PollRead' WITHOUT Aynchronous Enabled!\n");
        return VEP_RDSTAT_NOASYNC;
    }
    st_FILELOADINFO* fli = lddata->fli;
    const en_BIO_ASYNC_ERRCODES status = fli->asyncReadStatus(fli);
    switch (status)
    {
    case BINIO_ASYNC_INPROG:
        return VEP_RDSTAT_INPROG;
    case BINIO_ASYNC_DONE:
        lddata->asyn_stat = VEP_RDSTAT_NONE;
        return VEP_RDSTAT_SUCCESS;
    case BINIO_ASYNC_FAIL:
        lddata->asyn_stat = VEP_RDSTAT_NONE;
        return VEP_RDSTAT_FAILED;
    default:
        DBprintf(DBML_ERR, "Unknown Bin I/O async read status %d\n", (s32)status);
        xFAIL("Unknown state - this probably means a request failed");
        lddata->asyn_stat = VEP_RDSTAT_NONE;
        return VEP_RDSTAT_FAILED;
    }
}

st_VEPLOADFUNCS* get_VEPLFuncs()
{
    // One table shared by all callers. Its entries are matched to the struct by position, and some
    // neighbours in role share a signature (destroy and exit, basesector and enter), so swapping
    // those would still compile.
    static st_VEPLOADFUNCS funcs = {
        VEPLCreate,    VEPLDestroy,    VEPLBaseSector, VEPLBlockEnter, VEPLBlockExit, VEPLReadBytes, VEPLReadShorts,
        VEPLReadLongs, VEPLReadFloats, VEPLReadString, VEPLSetBypass,  VEPLSetSpot,   VEPLPollRead,
    };
    return &funcs;
}
