// Buffered binary file loader over the file layer. The upper half fills the
// loader's function table and keeps its position and sticky error; the BFD_
// lower half moves bytes through the file layer, through the caller's read
// buffer when one is installed, and owns the single asynchronous read slot.

#include "xbinio.h"

#include "iFile.h"
#include "xDebug.h"
#include "xFile.h"

#include <cstring>

namespace
{
// Slot mask: bits 8 to 31 start set, so only slots 0 to 7 are handed out.
u32 g_loadlock = 0xFFFFFF00u;
// The three arrays run in parallel: one slot number picks the loader, its read state and its file
// record. They are static storage, so a loader is handed back through its destroy entry and its
// memory is reused by a later create.
st_FILELOADINFO g_loadinst[XBINIO_MAX_LOADERS];
st_BINIO_XTRADATA g_xtradata[XBINIO_MAX_LOADERS];
tag_xFile g_xfileinst[XBINIO_MAX_LOADERS];

// The loader slot that owns the one asynchronous read of the system.
st_BINIO_XTRADATA* g_async_context = nullptr;

// The development build checks that direct reads start on even positions.
constexpr u32 FIOIO_GUESS_ALIGN = 2;
// Rounds of one buffered read before it gives up.
constexpr s32 BFD_READ_SAFETY = 60001;

// Resets the read window and file position only. The asyn_ fields are left alone, because a
// pending asynchronous read is tracked through g_async_context and ended elsewhere.
void ClearXtra(st_BINIO_XTRADATA* xtra)
{
    xtra->dbl_buf = nullptr;
    xtra->dblbuf_size = 0;
    xtra->dbl_beg = 0;
    xtra->dbl_end = 0;
    xtra->dbl_amt = 0;
    xtra->fpos = 0;
}

// ---- lower half: the file layer -------------------------------------------

void BFD_cb_GCP2_readasync(tag_xFile*)
{
    // Completion is polled; nothing to do here.
}

// Returns the slot's own file record, or null for any mode but "rb" or when the file layer refuses
// the file. The record is zeroed first, since a previous loader may have used the slot.
tag_xFile* BFD_open(const char* filename, const char* mode, u32 slot, s32, st_BINIO_XTRADATA* xtra, s32 fileflags)
{
    xASSERTMSG(std::strlen(filename) < XFILE_RELNAME_MAX - 1, "strlen(filename) < XFILE_RELNAME_MAX - 1");
    tag_xFile* file = nullptr;
    if (std::strcmp(mode, "rb") == 0)
    {
        file = &g_xfileinst[slot];
    }
    else if (std::strcmp(mode, "wb") == 0)
    {
        DBprintf(DBML_WARN, "WARNING: BINIO write operation nonsupported\n");
        return nullptr;
    }
    else
    {
        DBprintf(DBML_ERR, "Unknown/Unsupported file open state request (%s)\n", mode);
        return nullptr;
    }
    std::memset(file, 0, sizeof(*file));
    // strncpy writes no terminator when the name fills the field, so the last byte is set by hand.
    // The open below still uses the full name.
    std::strncpy(file->relname, filename, XFILE_RELNAME_MAX - 1);
    file->relname[XFILE_RELNAME_MAX - 1] = '\0';
    const u32 rc = iFileOpen(filename, fileflags | IFILE_READ, file);
    if (rc != 0)
    {
        DBprintf(DBML_ERR, "xFileOpen failed for %s(%d)\n", filename, (s32)rc);
        return nullptr;
    }
    ClearXtra(xtra);
    return file;
}

void BFD_close(tag_xFile* file, st_BINIO_XTRADATA* xtra)
{
    iFileClose(file);
    ClearXtra(xtra);
}

// Returns nonzero on failure. fpos takes pos as it is, so pos must be absolute; both callers pass
// whence 0. The read window stays put, and BFD_read decides later whether fpos still falls inside
// it.
s32 BFD_seek(tag_xFile* file, s32 pos, s32 whence, st_BINIO_XTRADATA* xtra)
{
    const s32 rc = iFileSeek(file, pos, whence);
    xtra->fpos = (u32)pos;
    return rc == -1 ? 1 : 0;
}

// The loader counts in signed 32-bit values, so a larger file is reported as 0x7FFFFFFF bytes.
s32 BFD_getLength(tag_xFile* file)
{
    const u32 size = iFileGetSize(file);
    return size > 0x7FFFFFFFu ? 0x7FFFFFFF : (s32)size;
}

// Looks the file up through a temporary record, so the loader's own open file is not disturbed.
// Yields 0 when the lookup fails.
u32 BFD_startSector(const char* filename, s32 flags)
{
    tag_xFile scratch{};
    if (iFileFind(filename, flags, &scratch) != 0)
    {
        return 0;
    }
    u32 addr = 0;
    iFileGetInfo(&scratch, &addr, nullptr);
    iFileClose(&scratch);
    return addr;
}

// Whole elements read into dest.
s32 BFD_read(void* dest, s32 elesize, s32 cnt, tag_xFile* file, st_BINIO_XTRADATA* xtra)
{
    const s32 numBytes = elesize * cnt;
    if (numBytes <= 0)
    {
        return 0;
    }
    char* out = static_cast<char*>(dest);

    // Without a buffer, or for a request larger than the buffer, the bytes go straight to the
    // caller. The window keeps its contents and stays valid for later small reads.
    if (!xtra->dbl_buf || xtra->dblbuf_size < 1 || numBytes > xtra->dblbuf_size)
    {
        DBprintf(DBML_VDBG, "BINIO:read - direct passthru (code: %d)\n", numBytes);
        xASSERTMSG((xtra->fpos % FIOIO_GUESS_ALIGN) == 0, "(xtra->fpos %% FIOIO_GUESS_ALIGN) == 0");
        // The file layer's own position cannot be relied on here: window refills and asynchronous
        // reads move it too. fpos is the position that counts, so seek to it before each direct
        // read.
        iFileSeek(file, (s32)xtra->fpos, 0);
        const u32 got = iFileRead(file, out, (u32)numBytes);
        const s32 n = got > (u32)numBytes ? numBytes : (s32)got;
        xtra->fpos += (u32)n;
        return n / elesize;
    }

    DBprintf(DBML_VDBG, "BINIO:read - from buffer (code: %d)\n", numBytes);
    const s64 fileLength = (s64)iFileGetSize(file);
    s32 copied = 0;
    bool moved = false;
    // A request in this branch is no larger than the buffer, so it touches at most two windows,
    // and the round limit is only a backstop.
    for (s32 round = 0; copied < numBytes && round < BFD_READ_SAFETY; round++)
    {
#ifdef X_DEBUG
        if (round == 64)
        {
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                xASSERTMSG(round < 64, "safety < 64");
            }
        }
#endif
        if ((s64)xtra->fpos < xtra->dbl_beg || (s64)xtra->fpos >= xtra->dbl_end)
        {
            // Windows start at multiples of the buffer size. With a 2048-byte buffer and fpos
            // 5000, the window is 4096 to 6144 and the offset 904. A 1500-byte read then takes
            // 1144 bytes here and the other 356 from the window at 6144.
            xtra->dbl_beg = (s32)(xtra->fpos - xtra->fpos % (u32)xtra->dblbuf_size);
            xtra->dbl_end = xtra->dbl_beg + xtra->dblbuf_size;
            xtra->dbl_amt = 0;
            moved = true;
        }
        if (moved)
        {
            iFileSeek(file, xtra->dbl_beg, 0);
            u32 amt = iFileRead(file, xtra->dbl_buf, (u32)xtra->dblbuf_size);
            // Only what the file holds counts as being in the buffer.
            const s64 held = fileLength - xtra->dbl_beg;
            // For a 5000-byte file and the window at 4096, held is 904, so a count of 2048 from
            // the file layer is cut to 904 and the rest of the buffer is never copied out.
            if ((s64)amt > held)
            {
                amt = held > 0 ? (u32)held : 0;
            }
            if (amt > (u32)xtra->dblbuf_size)
            {
                amt = (u32)xtra->dblbuf_size;
            }
            xtra->dbl_amt = (s32)amt;
        }
        const s32 off = (s32)(xtra->fpos - (u32)xtra->dbl_beg);
        if (off < xtra->dbl_amt)
        {
            s32 n = xtra->dbl_amt - off;
            if (n > numBytes - copied)
            {
                n = numBytes - copied;
            }
            std::memcpy(out + copied, xtra->dbl_buf + off, (size_t)n);
            copied += n;
            xtra->fpos += (u32)n;
        }
        else
        {
            // Nothing more can come from this window (the refill came up
            // short or empty): another round would only read it again.
            break;
        }
    }
    return copied / elesize;
}

// Declared ahead because the status poll below converts finished asynchronous data with the same
// routine the synchronous reads use.
void DecodeElements(void* buf, s32 elesize, s32 cnt, bool bigEndian);

// Queues a read at an absolute position and returns 1, or 0 when the loader has an error, the one
// slot is busy, the arguments are refused or queueing fails. None of these sets the sticky error.
// position, remain and fpos do not change, so synchronous reading carries on where it was. buf
// must stay valid until the poll reports the end.
s32 BFD_AsyncRead(st_FILELOADINFO* fli, s32 pos, char* buf, s32 elesize, s32 cnt, s32 ismot)
{
    if (fli->error != FIOERR_NONE || g_async_context != nullptr)
    {
        return 0;
    }
    // The read must start inside the file and its size must fit the file
    // layer's count; it may run past the end, which the file layer stops.
    if (buf == nullptr || cnt < 0 || (elesize != 1 && elesize != 2 && elesize != 4 && elesize != 8) ||
        (s64)elesize * cnt > 0x7FFFFFFF || pos < 0 || pos > fli->filesize)
    {
        DBprintf(DBML_ERR, "XBIN: async read refused (pos %d, %d x %d bytes, file %d bytes)\n", pos, cnt, elesize,
                 fli->filesize);
        return 0;
    }
    st_BINIO_XTRADATA* xtra = fli->xtradata;
    // Take the slot and record the request before queueing, so the state is complete once the file
    // layer has the read. A failed queue call undoes the claim below.
    g_async_context = xtra;
    xtra->asyn_status = BINIO_ASYNC_INPROG;
    xtra->asyn_data = buf;
    xtra->asyn_elesize = elesize;
    xtra->asyn_amt = cnt;
    xtra->asyn_ismot = ismot;

    tag_xFile* file = fli->privdata;
    iFileSeek(file, pos, 0);
    xFileSetUserData(file, fli);
    // The product cannot overflow here, because the 64-bit check above has already limited it to
    // 0x7FFFFFFF.
    const s32 key = iFileReadAsync(file, buf, (u32)(elesize * cnt), BFD_cb_GCP2_readasync, 0);
    if (key >= 0)
    {
        xtra->gcaskey = key;
        return 1;
    }
    g_async_context = nullptr;
    xtra->asyn_status = BINIO_ASYNC_NOOP;
    DBprintf(DBML_ERR, "XBIN: GCAsync queue failed\n");
    return 0;
}

// Polling drives completion: the data is converted to host order during the call that first sees
// the read finished, so buf is usable only after DONE has been returned. A loader that does not
// own the slot is told INPROG while another loader's read is pending.
en_BIO_ASYNC_ERRCODES BFD_AsyncReadStatus(st_FILELOADINFO* fli)
{
    if (g_async_context == nullptr)
    {
        return BINIO_ASYNC_NOOP;
    }
    st_BINIO_XTRADATA* xtra = fli->xtradata;
    if (g_async_context != xtra)
    {
        DBprintf(DBML_WARN, "BIO: Non-Owner client requesting async status\n");
        return BINIO_ASYNC_INPROG;
    }
    if (xtra->asyn_status == BINIO_ASYNC_INPROG)
    {
        s32 amount = 0;
        switch (xFileReadAsyncStatus(xtra->gcaskey, &amount))
        {
        case XFILE_RDSTAT_INPROG:
        case XFILE_RDSTAT_QUEUED:
            break;
        case XFILE_RDSTAT_DONE:
        {
            xtra->asyn_status = BINIO_ASYNC_DONE;
            // The values that arrived, in host order, as a synchronous read
            // of the same values gives them.
            s32 whole = amount > 0 ? amount / xtra->asyn_elesize : 0;
            if (whole > xtra->asyn_amt)
            {
                whole = xtra->asyn_amt;
            }
            if (xtra->asyn_elesize > 1 && whole > 0)
            {
                DecodeElements(xtra->asyn_data, xtra->asyn_elesize, whole, xtra->asyn_ismot != 0);
            }
            break;
        }
        default:
            xtra->asyn_status = BINIO_ASYNC_FAIL;
            break;
        }
    }
    const en_BIO_ASYNC_ERRCODES status = xtra->asyn_status;
    // An end state is reported once. This call frees the slot for any loader, and the next poll
    // gives NOOP unless another read has been started.
    if (status == BINIO_ASYNC_DONE || status == BINIO_ASYNC_FAIL)
    {
        xtra->asyn_status = BINIO_ASYNC_NOOP;
        g_async_context = nullptr;
    }
    return status;
}

// ---- upper half: the loader's operations ----------------------------------

// Host values from the bytes of `cnt` elements read into buf.
void DecodeElements(void* buf, s32 elesize, s32 cnt, bool bigEndian)
{
    u8* b = static_cast<u8*>(buf);
    for (s32 i = 0; i < cnt; i++, b += elesize)
    {
        u64 v = 0;
        for (s32 k = 0; k < elesize; k++)
        {
            const s32 shift = bigEndian ? 8 * (elesize - 1 - k) : 8 * k;
            v |= u64(b[k]) << shift;
        }
        switch (elesize)
        {
        case 2:
        {
            const u16 h = (u16)v;
            // memcpy is used because buf may not be aligned for the element type. Single bytes
            // need no conversion and fall to the default case.
            std::memcpy(b, &h, 2);
            break;
        }
        case 4:
        {
            const u32 h = (u32)v;
            std::memcpy(b, &h, 4);
            break;
        }
        case 8:
            std::memcpy(b, &v, 8);
            break;
        default:
            break;
        }
    }
}

// Common path of the synchronous reads. Returns the elements consumed, which can be fewer than
// asked near the end of the file and is 0 once an error is set.
s32 ReadRaw(st_FILELOADINFO* fli, void* buf, s32 elesize, s32 cnt)
{
    xVALIDATE(fli != nullptr, 0);
    xVALIDATE(buf != nullptr, 0);
    if (fli->error != FIOERR_NONE || cnt <= 0 || fli->remain <= 0)
    {
        return 0;
    }
    if ((s64)fli->remain < (s64)elesize * cnt)
    {
        // Only whole elements are read: with 10 bytes remaining and 4-byte elements, cnt becomes 2
        // and 2 bytes stay unread. Stopping short like this is not an error.
        cnt = fli->remain / elesize;
    }
    if (cnt == 0)
    {
        return 0;
    }
    const s32 got = BFD_read(buf, elesize, cnt, fli->privdata, fli->xtradata);
    if (got != cnt)
    {
        // The error is sticky: later reads, skips and seeks on this loader return 0. Callers must
        // check error, because this call still returns the full cnt.
        fli->error = FIOERR_READFAIL;
        // The count still says what was consumed; the elements that never
        // arrived are zero rather than stale bytes.
        if (got >= 0 && got < cnt)
        {
            std::memset(static_cast<char*>(buf) + (size_t)got * (size_t)elesize, 0,
                        (size_t)(cnt - got) * (size_t)elesize);
        }
    }
    // position and remain move together so that their sum stays equal to filesize. The product
    // fits, since cnt was limited by remain above.
    fli->remain -= elesize * cnt;
    fli->position += elesize * cnt;
    return cnt;
}

// Converts only what ReadRaw counted. Elements zeroed after a short read stay zero in either byte
// order.
s32 ReadDecoded(st_FILELOADINFO* fli, void* buf, s32 elesize, s32 cnt, bool bigEndian)
{
    const s32 n = ReadRaw(fli, buf, elesize, cnt);
    if (n > 0)
    {
        DecodeElements(buf, elesize, n, bigEndian);
    }
    return n;
}

void LoadDestroy(st_FILELOADINFO* fli);

s32 ReadBytes(st_FILELOADINFO* fli, char* data, s32 cnt)
{
    return ReadRaw(fli, data, 1, cnt);
}
s32 ReadMShorts(st_FILELOADINFO* fli, s16* data, s32 cnt)
{
    return ReadDecoded(fli, data, 2, cnt, true);
}
s32 ReadMLongs(st_FILELOADINFO* fli, s32* data, s32 cnt)
{
    return ReadDecoded(fli, data, 4, cnt, true);
}
// Floats are converted as 32-bit patterns, never as arithmetic values, so every bit pattern
// survives the byte swap.
s32 ReadMFloats(st_FILELOADINFO* fli, f32* data, s32 cnt)
{
    return ReadDecoded(fli, data, 4, cnt, true);
}
s32 ReadMDoubles(st_FILELOADINFO* fli, f64* data, s32 cnt)
{
    return ReadDecoded(fli, data, 8, cnt, true);
}
s32 ReadIShorts(st_FILELOADINFO* fli, s16* data, s32 cnt)
{
    return ReadDecoded(fli, data, 2, cnt, false);
}
s32 ReadILongs(st_FILELOADINFO* fli, s32* data, s32 cnt)
{
    return ReadDecoded(fli, data, 4, cnt, false);
}
s32 ReadIFloats(st_FILELOADINFO* fli, f32* data, s32 cnt)
{
    return ReadDecoded(fli, data, 4, cnt, false);
}
s32 ReadIDoubles(st_FILELOADINFO* fli, f64* data, s32 cnt)
{
    return ReadDecoded(fli, data, 8, cnt, false);
}

// Moves forward only: a negative distance is treated as 0 and still succeeds. Returns 1 on
// success, and 0 if an error was already set or the seek fails.
s32 SkipBytes(st_FILELOADINFO* fli, s32 fwd)
{
    xVALIDATE(fli != nullptr, 0);
    if (fli->error != FIOERR_NONE)
    {
        return 0;
    }
    if (fwd == 0)
    {
        return 1;
    }
    if (fwd < 0)
    {
        fwd = 0;
    }
    // A skip past the end stops at the end.
    if (fwd > fli->remain)
    {
        fwd = fli->remain > 0 ? fli->remain : 0;
    }
    if (BFD_seek(fli->privdata, fli->position + fwd, 0, fli->xtradata))
    {
        fli->error = FIOERR_SEEKFAIL;
        return 0;
    }
    fli->remain -= fwd;
    fli->position += fwd;
    return 1;
}

// Clamps pos to the file instead of failing. In a 100-byte file, 120 lands on 100 with remain 0,
// after which reads return 0 without setting an error.
s32 ReadSeek(st_FILELOADINFO* fli, s32 pos)
{
    xVALIDATE(fli != nullptr, 0);
    if (fli->error != FIOERR_NONE)
    {
        return 0;
    }
    if (pos > fli->filesize)
    {
        pos = fli->filesize;
    }
    if (pos < 0)
    {
        pos = 0;
    }
    if (BFD_seek(fli->privdata, pos, 0, fli->xtradata))
    {
        fli->error = FIOERR_SEEKFAIL;
        return 0;
    }
    fli->position = pos;
    fli->remain = fli->filesize - pos;
    return 1;
}

// The buffer belongs to the caller and must outlive its use here. Setting the window to 0..0 puts
// every position outside it, so the next buffered read refills instead of trusting old bytes. fpos
// is kept, so a buffer can be swapped in mid-file.
void SetBuffer(st_FILELOADINFO* fli, char* buf, s32 size)
{
    xVALIDATE(fli != nullptr);
    st_BINIO_XTRADATA* xtra = fli->xtradata;
    xtra->dbl_buf = buf;
    xtra->dblbuf_size = buf ? size : 0;
    xtra->dbl_beg = 0;
    xtra->dbl_end = 0;
    xtra->dbl_amt = 0;
}

void DiscardBuffer(st_FILELOADINFO* fli)
{
    SetBuffer(fli, nullptr, 0);
}

s32 AsyncMRead(st_FILELOADINFO* fli, s32 offset, char* data, s32 elesize, s32 cnt)
{
    xVALIDATE(fli != nullptr, 0);
    return BFD_AsyncRead(fli, offset, data, elesize, cnt, 1);
}

s32 AsyncIRead(st_FILELOADINFO* fli, s32 offset, char* data, s32 elesize, s32 cnt)
{
    xVALIDATE(fli != nullptr, 0);
    return BFD_AsyncRead(fli, offset, data, elesize, cnt, 0);
}

en_BIO_ASYNC_ERRCODES AsyncReadStatus(st_FILELOADINFO* fli)
{
    xVALIDATE(fli != nullptr, BINIO_ASYNC_FAIL);
    return BFD_AsyncReadStatus(fli);
}

void LoadDestroy(st_FILELOADINFO* fli)
{
    xVALIDATE(fli != nullptr);
    // Saved now because the loader is zeroed below, while the slot number is still needed to
    // release its bit.
    const u32 slot = fli->lockid;
    xVALIDATE(slot < (u32)XBINIO_MAX_LOADERS && fli == &g_loadinst[slot]);
    if (fli->privdata)
    {
        BFD_close(fli->privdata, fli->xtradata);
    }
    // A loader that goes away gives the system's asynchronous slot back.
    if (g_async_context == &g_xtradata[slot])
    {
        g_async_context = nullptr;
    }
    std::memset(&g_xtradata[slot], 0, sizeof(g_xtradata[slot]));
    std::memset(fli, 0, sizeof(*fli));
    // Released last, once the slot's state is zeroed. Slot 2 clears bit 2, which lets the next
    // create pick it again.
    g_loadlock &= ~(1u << slot);
}
} // namespace

// Returns a loader placed at the start of the file, or null when no slot is free or the file does
// not open. The caller gives it back through its destroy entry.
st_FILELOADINFO* xBinioLoadCreate(const char* filename, s32 fileflags)
{
    xVALIDATE(filename != nullptr, nullptr);
    s32 uselock = -1;
    for (s32 i = 0; i < 32; i++)
    {
        // The lowest clear bit wins. With the mask at 0xFFFFFF03, slot 2 is taken and the mask
        // becomes 0xFFFFFF07.
        if (!(g_loadlock & (1u << i)))
        {
            uselock = i;
            break;
        }
    }
    xASSERTMSG(uselock > -1, "uselock>-1");
    if (uselock < 0)
    {
        return nullptr;
    }
    g_loadlock |= 1u << uselock;

    st_FILELOADINFO* fli = &g_loadinst[uselock];
    std::memset(fli, 0, sizeof(*fli));
    std::memset(&g_xtradata[uselock], 0, sizeof(g_xtradata[uselock]));
    fli->destroy = LoadDestroy;
    fli->readBytes = ReadBytes;
    fli->readMShorts = ReadMShorts;
    fli->readMLongs = ReadMLongs;
    fli->readMFloats = ReadMFloats;
    fli->readMDoubles = ReadMDoubles;
    fli->readIShorts = ReadIShorts;
    fli->readILongs = ReadILongs;
    fli->readIFloats = ReadIFloats;
    fli->readIDoubles = ReadIDoubles;
    fli->skipBytes = SkipBytes;
    fli->seekSpot = ReadSeek;
    fli->setDoubleBuf = SetBuffer;
    fli->discardDblBuf = DiscardBuffer;
    fli->asyncIRead = AsyncIRead;
    fli->asyncMRead = AsyncMRead;
    fli->asyncReadStatus = AsyncReadStatus;
    // lockid and xtradata must be set before the open, because a failed open goes through
    // LoadDestroy, which finds and checks the slot by lockid.
    fli->lockid = (u32)uselock;
    fli->error = FIOERR_NONE;
    fli->xtradata = &g_xtradata[uselock];
    fli->asyndata = nullptr;

    fli->privdata = BFD_open(filename, "rb", (u32)uselock, 0, fli->xtradata, fileflags);
    if (!fli->privdata)
    {
        DBprintf(DBML_ERR, "Failed to open read file %s\n", filename);
        LoadDestroy(fli);
        return nullptr;
    }
    // The lookup gets only the low 8 bits of the flags, while the open above got all of them. A
    // failed lookup leaves basesector 0 and does not fail the create.
    fli->basesector = BFD_startSector(filename, fileflags & 0xFF);
    fli->filesize = BFD_getLength(fli->privdata);
    fli->remain = fli->filesize;
    fli->position = 0;
    return fli;
}
