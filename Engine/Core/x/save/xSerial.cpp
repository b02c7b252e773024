/*
 * Serves named clients with bit-addressed sandboxes cut from one main buffer, and moves values in
 * and out of them bit by bit. Start-up lays out the records, custom sizes first and default-size
 * spares behind them. Asking for a tag finds its claimed record by binary search or claims the
 * next spare. An xSerial binds to a record through setClient and walks it with one cursor, which
 * wrbit and rdbit advance and stop at the sandbox's end; the typed reads and writes are built on
 * those two. The records, the sorted list and the buffer are shared by all xSerial objects through
 * g_xserdata, and exist while the start count is above zero.
 */
#include "xSerial.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xutil.h"

#include <bit>
#include <cstring>
#include <type_traits>

// A zero tag ends the table. Sizes are in bytes and are rounded up to a multiple of four when the
// sandboxes are laid out.
st_SERIAL_PERCID_SIZE g_xser_sizeinfo[] = {
    {xFourCC("PLYR"), 328},
    {0, 0},
};

namespace
{
// Start and stop clear this with memset, so it must stay plain data for which all zeros means "not
// started".
struct st_XSERIAL_DATA_PRIV
{
    // Not interpreted here: callers change it through the reference from xSerial_flg_info, and
    // start and stop reset it.
    u32 flg_info;
    // Null while unstarted, which is the test XSER_get_client and the wipe rely on.
    s32* bitbuf;
    s32 buf_bytcnt;
    st_SERIAL_CLIENTINFO* cltbuf;
    // First unclaimed record; from here to cltbuf + cltcount the tags are 0.
    st_SERIAL_CLIENTINFO* cltnext;
    s32 cltcount;                   // records made at start-up
    st_SERIAL_CLIENTINFO** cltlist; // claimed records, ascending id tag
    s32 cltlistcnt;
    // Equals cltcount, so each record has a place in the list.
    s32 cltlistmax;
};

// Number of starts not yet matched by a shutdown.
s32 g_serinit = 0;
st_XSERIAL_DATA_PRIV g_xserdata;

// Largest main buffer start-up asks for; a size table that adds up to more
// is cut at the entry that would pass it.
constexpr s32 k_XSER_MAX_BYTES = 1 << 24;

// Keeps each sandbox on a 32-bit word boundary, since membuf is addressed in words: 5 becomes 8,
// 328 stays 328.
s32 RoundUp4(s32 n)
{
    return (n + 3) & ~3;
}

// Shifts the entries with larger tags up one place and drops the new one into the gap. The binary
// search in XSER_get_client depends on this order, so a record's tag must be set before it is
// inserted and left alone afterwards.
void InsertSorted(st_SERIAL_CLIENTINFO* clt)
{
    st_XSERIAL_DATA_PRIV& xsd = g_xserdata;
    if (xsd.cltlistcnt >= xsd.cltlistmax)
    {
        return;
    }
    s32 at = xsd.cltlistcnt;
    while (at > 0 && xsd.cltlist[at - 1]->idtag > clt->idtag)
    {
        xsd.cltlist[at] = xsd.cltlist[at - 1];
        at--;
    }
    xsd.cltlist[at] = clt;
    xsd.cltlistcnt++;
}

// Called when the heap level holding the sandboxes goes. The program starts
// the serializer in the base level, which is never popped; anyone else who
// pops it first leaves the serializer unstarted rather than pointing into
// memory that is handed out again.
void xSER_level_gone(void* mainbuf)
{
    if (g_xserdata.bitbuf != static_cast<s32*>(mainbuf))
    {
        return; // an earlier start's buffer, already given up
    }
    {
        DBprintf(DBML_WARN, "XSER: Sandbox memory released while started; serializer stopped\n");
    }
    std::memset(&g_xserdata, 0, sizeof(g_xserdata));
    // With the count back at zero the next xSerialStartup builds new buffers instead of just
    // counting up.
    g_serinit = 0;
}

// Builds the records and the main buffer on the active heap; false (and
// nothing kept) when the heap cannot give them.
bool xSER_init_buffers(s32 count, const st_SERIAL_PERCID_SIZE* sizes)
{
    st_XSERIAL_DATA_PRIV& xsd = g_xserdata;

    s32 custom = 0;
    s32 tally = 0;
    // First pass: works out how many table entries get a record and how many bytes they take. It
    // ends at a null table, at the zero tag or when the records run out.
    for (const st_SERIAL_PERCID_SIZE* sz = sizes; sz != nullptr && sz->idtag != 0 && custom < count; sz++)
    {
        // A size that is zero, negative or above the limit becomes 0: the client keeps its record,
        // but its sandbox holds no bits.
        const s32 need = sz->needsize > 0 && sz->needsize <= k_XSER_MAX_BYTES ? RoundUp4(sz->needsize) : 0;
        // The records left after this one must still fit at the default size. Entries from the cut
        // on get no custom record; such a client can still claim a default-size spare later.
        if (tally + need + (count - custom - 1) * k_XSER_DEFAULT_SANDBOX_BYTES > k_XSER_MAX_BYTES)
        {
            break;
        }
        custom++;
        tally += need;
    }
    xASSERT((tally % 4) == 0);
    tally += (count - custom) * k_XSER_DEFAULT_SANDBOX_BYTES;
    DBprintf(DBML_VDBG, "XSER: Sandbox total: %d\n", tally);

    if (gActiveHeap > XMEM_MAX_HEAPS || (gxHeap[gActiveHeap].flags & eMemActive) == 0)
    {
        DBprintf(DBML_WARN, "XSER: No heap for the sandboxes; start the memory manager first\n");
        return false;
    }
    auto* list = static_cast<st_SERIAL_CLIENTINFO**>(xMemAlloc(gActiveHeap, u32(count * sizeof(st_SERIAL_CLIENTINFO*)),
                                                               0, eMemMgrTag_Serializer, 0, "xSerial.cpp",
                                                               "xSER_init_buffers", __LINE__));
    auto* records = static_cast<st_SERIAL_CLIENTINFO*>(xMemAlloc(gActiveHeap, u32(count * sizeof(st_SERIAL_CLIENTINFO)),
                                                                 0, eMemMgrTag_Serializer, xFourCC("SERC"),
                                                                 "xSerial.cpp", "xSER_init_buffers", __LINE__));
    // The main buffer carries the release record of its level behind the
    // sandboxes.
    auto* main = static_cast<u8*>(xMemAlloc(gActiveHeap, u32(tally) + XMEM_FREELINK_SIZE, 0, eMemMgrTag_Serializer,
                                            xFourCC("XSER"), "xSerial.cpp", "xSER_init_buffers", __LINE__));
    // Nothing has been stored in g_xserdata up to here, so a failed allocation leaves no
    // half-built state behind.
    if (list == nullptr || records == nullptr || main == nullptr || list == XMEM_ZERO_SIZE_PTR ||
        records == XMEM_ZERO_SIZE_PTR)
    {
        DBprintf(DBML_WARN, "XSER: No memory for %d sandboxes (%d bytes)\n", count, tally);
        return false;
    }
    // The buffer's own address is the callback argument, which lets xSER_level_gone tell this
    // start's buffer from another's.
    xMemAllocFreeable(main, tally, xSER_level_gone, main);

    xsd.cltlist = list;
    xsd.cltlistmax = count;
    xsd.cltlistcnt = 0;
    xsd.cltbuf = records;
    xsd.cltcount = count;
    xsd.bitbuf = reinterpret_cast<s32*>(main);
    xsd.buf_bytcnt = tally;

    // Second pass: sandboxes lie back to back. After a first entry of 328 bytes the next sandbox
    // starts at byte 328.
    s32 offset = 0;
    for (s32 i = 0; i < custom; i++)
    {
        DBprintf(DBML_VDBG, "XSER: Registering custom client '%s'\n", xUtil_idtag2string(sizes[i].idtag, 0));
        st_SERIAL_CLIENTINFO* clt = &records[i];
        clt->idtag = sizes[i].idtag;
        clt->trueoff = offset;
        // Must give the same size as the first pass, or the offsets no longer add up to the
        // buffer's length.
        clt->actsize = sizes[i].needsize > 0 && sizes[i].needsize <= k_XSER_MAX_BYTES ? RoundUp4(sizes[i].needsize) : 0;
        clt->membuf = xsd.bitbuf + offset / XSER_BITOP_ELESIZE;
        // Custom clients count as claimed from the start, so a traversal visits them even if
        // nobody has asked for them yet.
        InsertSorted(clt);
        offset += clt->actsize;
    }
    // The rest are spares with tag 0. They have their memory already but stay out of the sorted
    // list until claimed.
    xsd.cltnext = records + custom;
    for (s32 i = custom; i < count; i++)
    {
        st_SERIAL_CLIENTINFO* clt = &records[i];
        clt->idtag = 0;
        clt->trueoff = offset;
        clt->actsize = k_XSER_DEFAULT_SANDBOX_BYTES;
        clt->membuf = xsd.bitbuf + offset / XSER_BITOP_ELESIZE;
        offset += k_XSER_DEFAULT_SANDBOX_BYTES;
    }
    xASSERT(offset == xsd.buf_bytcnt);
    return true;
}
} // namespace

// Counted: only the call that finds the count at zero uses its arguments, later ones just add to
// it. Returns the new count, or 0 when the buffers could not be made. Each successful start needs
// its own xSerialShutdown.
s32 xSerialStartup(s32 count, const st_SERIAL_PERCID_SIZE* sizes)
{
    if (g_serinit == 0)
    {
        std::memset(&g_xserdata, 0, sizeof(g_xserdata));
        xASSERTMSG(count > 0, "count>0");
        if (count > k_XSER_MAX_CLIENTS)
        {
            count = k_XSER_MAX_CLIENTS;
        }
        if (count < 1)
        {
            count = 1;
        }
        if (!xSER_init_buffers(count, sizes))
        {
            std::memset(&g_xserdata, 0, sizeof(g_xserdata));
            return 0;
        }
        DBprintf(DBML_VDBG, "XSER: Startup ... %d sandboxes\n", count);
    }
    return ++g_serinit;
}

s32 xSerialShutdown()
{
    g_serinit--;
    xASSERTMSG(g_serinit >= 0, "g_serinit>=0");
    if (g_serinit == 0)
    {
        DBprintf(DBML_VDBG, "XSER: Shutdown\n");
        // The memory stays with its heap level; a later start builds anew.
        std::memset(&g_xserdata, 0, sizeof(g_xserdata));
    }
    // A surplus shutdown is held at zero, so the next start still sees an unstarted serializer and
    // builds its buffers.
    if (g_serinit < 0)
    {
        g_serinit = 0;
    }
    return g_serinit;
}

// Zeroes the sandbox contents of all clients at once. Tags, claims and watermarks live in the
// records and survive, and buf_bytcnt leaves out the release record behind the sandboxes, so that
// is not overwritten.
void xSerialWipeMainBuffer()
{
    st_XSERIAL_DATA_PRIV& xsd = g_xserdata;
    xVALIDATE(xsd.bitbuf != nullptr && xsd.buf_bytcnt > 0);
    if (xsd.bitbuf == nullptr)
    {
        return;
    }
    std::memset(xsd.bitbuf, 0, (size_t)xsd.buf_bytcnt);
}

// Looking up an unknown tag has a side effect: it claims a spare record for good, until the
// serializer stops. Returns null when unstarted or when no record can be given.
st_SERIAL_CLIENTINFO* XSER_get_client(u32 idtag)
{
    st_XSERIAL_DATA_PRIV& xsd = g_xserdata;
    if (xsd.bitbuf == nullptr)
    {
        return nullptr;
    }
    // An empty list gives hi = -1, which skips the search and goes straight to the claim.
    s32 lo = 0;
    s32 hi = xsd.cltlistcnt - 1;
    while (lo <= hi)
    {
        const s32 mid = (lo + hi) / 2;
        st_SERIAL_CLIENTINFO* clt = xsd.cltlist[mid];
        if (clt->idtag == idtag)
        {
            DBprintf(DBML_VDBG, "XSER: Found existing client '%s'\n", xUtil_idtag2string(idtag, 0));
            return clt;
        }
        if (clt->idtag < idtag)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    // A new client takes the next free record; with none left the caller
    // gets no sandbox rather than someone else's.
    if (idtag == 0 || xsd.cltnext >= xsd.cltbuf + xsd.cltcount)
    {
        // Tag 0 is refused too, because it marks an unclaimed record.
        xASSERTMSG(false, "xsd->cltnext < (xsd->cltbuf + (xsd->cltlist.max))");
        return nullptr;
    }
    DBprintf(DBML_VDBG, "XSER: Adding client '%s'\n", xUtil_idtag2string(idtag, 0));
    st_SERIAL_CLIENTINFO* clt = xsd.cltnext++;
    clt->idtag = idtag;
    InsertSorted(clt);
    return clt;
}

// Binds to the tag's sandbox and rewinds to its first bit. Reads and writes share this one cursor,
// so reading back what was just written takes another setClient. The binding points into the
// records of the current start and must be renewed after a restart.
void xSerial::setClient(u32 tag)
{
    ctxtdata = XSER_get_client(tag);
    // Kept even when no sandbox was found: a nonzero tag with null ctxtdata is how wrbit and rdbit
    // tell a failed binding from an object using its own small buffer.
    idtag = tag;
    baseoff = ctxtdata != nullptr ? ctxtdata->trueoff : 0;
    warned = 0;
    curele = 0;
    bitidx = 0;
    bittally = 0;
}

void xSerial::wrbit(s32 bit)
{
    if (ctxtdata == nullptr)
    {
        if (idtag != 0)
        {
            // Bound to a client that got no sandbox: the bit is lost.
            return;
        }
        // The object's own buffer has separate write and read positions; once it is full, further
        // bits are dropped.
        if (wbit >= (s32)sizeof(bits) * 8)
        {
            return;
        }
        // Low bit first within each byte: position 10 is bit 2 of bits[1].
        if (bit)
        {
            bits[wbit >> 3] |= (u8)(1u << (wbit & 7));
        }
        else
        {
            bits[wbit >> 3] &= (u8) ~(1u << (wbit & 7));
        }
        wbit++;
        return;
    }
    // A 328-byte sandbox takes 2624 bits: the write at tally 2623 is the last to fit. A refused
    // bit does not move the cursor, so later writes are refused as well, with one warning per
    // binding.
    if (bittally + 1 > ctxtdata->actsize * 8)
    {
        if (!warned)
        {
            xASSERTMSG(false, "XSER: Client %s playing in someone else's sandbox\nPersistent data will be lost.",
                       xUtil_idtag2string(idtag, 0));
            warned = 1;
        }
        return;
    }
    // Works on an unsigned copy so that bit 31 can be shifted and cleared without signed overflow;
    // the word's other bits stay as they were.
    u32 word = (u32)ctxtdata->membuf[curele];
    word &= ~(1u << bitidx);
    if (bit)
    {
        word |= 1u << bitidx;
    }
    ctxtdata->membuf[curele] = (s32)word;
    if (++bitidx >= XSER_BITOP_DEPTH)
    {
        bitidx = 0;
        curele++;
    }
    bittally++;
}

// Follows the same path as wrbit. Past the sandbox's end, past the last bit written to the own
// buffer, or with a failed binding it yields 0, which a caller cannot tell from a stored 0.
s32 xSerial::rdbit()
{
    if (ctxtdata == nullptr)
    {
        if (idtag != 0 || rbit >= wbit)
        {
            return 0;
        }
        const s32 v = (bits[rbit >> 3] >> (rbit & 7)) & 1;
        rbit++;
        return v;
    }
    if (bittally + 1 > ctxtdata->actsize * 8)
    {
        if (!warned)
        {
            DBprintf(DBML_WARN, "XSER: Client %s playing in someone else's sandbox\n", xUtil_idtag2string(idtag, 0));
            warned = 1;
        }
        return 0;
    }
    const s32 v = (s32)(((u32)ctxtdata->membuf[curele] >> bitidx) & 1u);
    if (++bitidx >= XSER_BITOP_DEPTH)
    {
        bitidx = 0;
        curele++;
    }
    bittally++;
    return v;
}

// The watermark is the furthest bit position reached, by reads as well as writes. The public
// operations call this once after their last bit rather than per bit.
void xSerial::NoteWatermark()
{
    if (ctxtdata != nullptr && bittally > ctxtdata->watermark)
    {
        ctxtdata->watermark = bittally;
    }
}

// Sends the most significant byte first, but each byte low bit first. 0x1234 in two bytes goes out
// as 0x12 (0,1,0,0,1,0,0,0) and then 0x34 (0,0,1,0,1,1,0,0). The result counts the bits requested,
// including those the sandbox had no room for.
s32 xSerial::WriteBytes(u32 value, s32 nbytes)
{
    for (s32 b = nbytes - 1; b >= 0; b--)
    {
        const u32 byte = (value >> (b * 8)) & 0xFFu;
        for (s32 i = 0; i < 8; i++)
        {
            wrbit((s32)((byte >> i) & 1u));
        }
    }
    NoteWatermark();
    return nbytes * 8;
}

s32 xSerial::ReadBytes(u32* value, s32 nbytes)
{
    u32 v = 0;
    for (s32 b = nbytes - 1; b >= 0; b--)
    {
        for (s32 i = 0; i < 8; i++)
        {
            // Mirrors WriteBytes: with two bytes the first eight bits land in bits 8 to 15 and the
            // next eight in bits 0 to 7.
            v |= (u32)rdbit() << (b * 8 + i);
        }
    }
    NoteWatermark();
    *value = v;
    return nbytes * 8;
}

s32 xSerial::Write_b1(s32 bit)
{
    // Only bit 0 counts, so a value of 2 is stored as 0.
    wrbit(bit & 1);
    NoteWatermark();
    return 1;
}

// A null target still consumes the bit, which makes it a way to skip one.
s32 xSerial::Read_b1(s32* bit)
{
    const s32 v = rdbit();
    NoteWatermark();
    if (bit != nullptr)
    {
        // Only bit 0 of the target changes.
        *bit = (s32)(((u32)*bit & ~1u) | (u32)v);
    }
    return 1;
}

s32 xSerial::Write(u8 value)
{
    return WriteBytes(value, 1);
}

s32 xSerial::Write(s16 value)
{
    // Going through u16 keeps the sign out of the upper half: -2 is passed on as 0xFFFE.
    return WriteBytes((u16)value, 2);
}

s32 xSerial::Write(s32 value)
{
    return WriteBytes((u32)value, 4);
}

s32 xSerial::Write(u32 value)
{
    return WriteBytes(value, 4);
}

s32 xSerial::Write(f32 value)
{
    // Stores the bit pattern, not a converted number: 1.0f goes out as the bytes 3F 80 00 00.
    return WriteBytes(std::bit_cast<u32>(value), 4);
}

// Common tail of the typed reads. The cursor moves even when value is null. Narrowing restores the
// sign, so 0xFFFE read as s16 is -2 again, and a float is rebuilt from its bit pattern.
template <typename T>
s32 xSerial::ReadAs(T* value, s32 nbytes)
{
    u32 v = 0;
    const s32 n = ReadBytes(&v, nbytes);
    if (value != nullptr)
    {
        if constexpr (std::is_same_v<T, f32>)
        {
            *value = std::bit_cast<f32>(v);
        }
        else
        {
            *value = (T)v;
        }
    }
    return n;
}

s32 xSerial::Read(u8* value)
{
    return ReadAs(value, 1);
}

s32 xSerial::Read(s16* value)
{
    return ReadAs(value, 2);
}

s32 xSerial::Read(s32* value)
{
    return ReadAs(value, 4);
}

s32 xSerial::Read(u32* value)
{
    return ReadAs(value, 4);
}

s32 xSerial::Read(f32* value)
{
    return ReadAs(value, 4);
}

// In bits: the cursor's position in a bound sandbox, otherwise the number of bits written to the
// object's own buffer.
s32 xSerial::DBCurTally() const
{
    return ctxtdata != nullptr ? bittally : wbit;
}

// Does nothing unless X_DEBUG is defined, and ignores its argument.
void xSerial::DBBitDump(s32) const
{
#ifdef X_DEBUG
    if (idtag == 0 || ctxtdata == nullptr)
    {
        return;
    }
    const s32 size = ctxtdata->actsize;
    DBprintf(DBML_DBG, "XSER: Client %s Sandbox (size %d bytes)\n", xUtil_idtag2string(idtag, 0), size);
    DBprintf(DBML_DBG, "XSER: %0.3f Percent used (%d of %d)\n      (not persistant so prossibly invalid if 0)\n",
             size > 0 ? 100.0 * bittally / (size * 8.0) : 0.0, bittally, size * 8);
    const u8* bytes = reinterpret_cast<const u8*>(ctxtdata->membuf);
    for (s32 i = 0; i < size; i += 16)
    {
        // Rows are labelled by offset in the main buffer, so a sandbox at byte 328 starts with
        // 00000148.
        DBprintf(DBML_DBG, "%08X:", ctxtdata->trueoff + i);
        for (s32 j = i; j < i + 16 && j < size; j++)
        {
            DBprintf(DBML_DBG, " %02X", bytes[j]);
        }
        DBprintf(DBML_DBG, "\n");
    }
    DBprintf(DBML_DBG, "\n");
    DBprintf(DBML_DBG, "---- XSerial SandBox Dumped ----\n");
#endif
}

// Visits claimed clients in ascending tag order until func returns 0. One local xSerial is bound
// anew for each, so func starts at the first bit every time and must not keep the pointer after
// the traversal.
void xSerialTraverse(s32 (*func)(u32, xSerial*))
{
    xVALIDATE(func != nullptr);
    st_XSERIAL_DATA_PRIV& xsd = g_xserdata;
    xSerial ser;
    for (s32 i = 0; i < xsd.cltlistcnt; i++)
    {
        st_SERIAL_CLIENTINFO* clt = xsd.cltlist[i];
        ser.setClient(clt->idtag);
        if (func(clt->idtag, &ser) == 0)
        {
            break;
        }
    }
}

void xSerial_DB_dumpWatermarks()
{
#ifdef X_DEBUG
    st_XSERIAL_DATA_PRIV& xsd = g_xserdata;
    DBprintf(DBML_DBG, "---- Persistence Watermarks ----\n");
    for (s32 i = 0; i < xsd.cltlistcnt; i++)
    {
        const st_SERIAL_CLIENTINFO* clt = xsd.cltlist[i];
        // Both numbers are bits: a 328-byte sandbox shows as 2624.
        DBprintf(DBML_DBG, "%8s: Sandbox watermark is %5d (of %5d)\n", xUtil_idtag2string(clt->idtag, 0),
                 clt->watermark, clt->actsize * 8);
    }
    DBprintf(DBML_DBG, "---- Persistence Watermarks ----\n");
#endif
}

s32 xSerial::Read_b1(u32* bit)
{
    const s32 v = rdbit();
    NoteWatermark();
    if (bit != nullptr)
    {
        *bit = (*bit & ~1u) | (u32)v;
    }
    return 1;
}

// Low bit first; anything above the two bits is dropped, so 5 is stored as 1.
s32 xSerial::Write_b2(u32 value)
{
    wrbit((s32)(value & 1u));
    wrbit((s32)((value >> 1) & 1u));
    NoteWatermark();
    return 2;
}

s32 xSerial::Read_b2(u32* value)
{
    // Two separate statements fix the order of the reads; within a single expression the compiler
    // could call rdbit in either order and swap the bits.
    const u32 b0 = (u32)rdbit();
    const u32 b1 = (u32)rdbit();
    NoteWatermark();
    if (value != nullptr)
    {
        *value = (*value & ~3u) | b0 | (b1 << 1);
    }
    return 2;
}

// The sign of n picks the form. A positive n writes n elements of 1, 2 or 4 bytes in the same bit
// order as WriteBytes; a negative n writes -n single bits, taken low bit first from 32-bit words.
// With n = -5 the low five bits of the first word go out.
s32 xSerial::Write(char* data, s32 elesize, s32 n)
{
    xASSERTMSG(n != 0, "n!=0");
    if (n == 0 || data == nullptr)
    {
        return 0;
    }
    s32 nbit = 0;
    if (n > 0)
    {
        xASSERTMSG((elesize == 1) || (elesize == 2) || (elesize == 4), "(elesize==1)||(elesize==2)||(elesize==4)");
        if (elesize != 1 && elesize != 2 && elesize != 4)
        {
            return 0;
        }
        for (s32 e = 0; e < n; e++)
        {
            u32 v = 0;
            std::memcpy(&v, data + (size_t)e * elesize, (size_t)elesize); // the host's own value
            for (s32 b = elesize - 1; b >= 0; b--)
            {
                const u32 byte = (v >> (b * 8)) & 0xFFu;
                for (s32 i = 0; i < 8; i++)
                {
                    wrbit((s32)((byte >> i) & 1u));
                }
            }
        }
        nbit = n * elesize * 8;
    }
    else
    {
        xASSERTMSG(elesize == 4, "elesize==4");
        nbit = -n;
        xASSERTMSG(((nbit + 31) / 32) * 4 <= 4, "XSER: Supports >4bytes w/ _bn; just unexpected");
        for (s32 k = 0; k < nbit; k++)
        {
            // memcpy lets data lie at any alignment. Bit k comes from word k / 32, position k %
            // 32.
            u32 v = 0;
            std::memcpy(&v, data + (size_t)(k / 32) * 4, 4);
            wrbit((s32)((v >> (k % 32)) & 1u));
        }
    }
    xASSERTMSG(nbit > 0, "nbit>0");
    NoteWatermark();
    return nbit;
}

// Takes n the same way as the block Write, and must be called with the same elesize and n to get
// the values back. A zero n reads nothing and returns 0.
s32 xSerial::Read(char* data, s32 elesize, s32 n)
{
    s32 nbit = 0;
    if (n > 0)
    {
        if (data == nullptr || (elesize != 1 && elesize != 2 && elesize != 4))
        {
            return 0;
        }
        for (s32 e = 0; e < n; e++)
        {
            u32 v = 0;
            std::memcpy(&v, data + (size_t)e * elesize, (size_t)elesize);
            for (s32 b = elesize - 1; b >= 0; b--)
            {
                for (s32 i = 0; i < 8; i++)
                {
                    const u32 mask = 1u << (b * 8 + i);
                    v = rdbit() ? (v | mask) : (v & ~mask);
                }
            }
            std::memcpy(data + (size_t)e * elesize, &v, (size_t)elesize);
        }
        nbit = n * elesize * 8;
    }
    else
    {
        nbit = -n;
        xASSERTMSG(nbit > 0, "nbit>0");
        if (nbit <= 0 || data == nullptr)
        {
            return 0;
        }
        xASSERTMSG(((nbit + 31) / 32) * 4 <= 4, "Properly supports >4byte read from _bn; just unexpected");
        for (s32 k = 0; k < nbit; k++)
        {
            // The word is loaded first and changed bit by bit, so bits beyond the count keep the
            // caller's old value: with n = -5, bits 5 to 31 are untouched.
            u32 v = 0;
            char* at = data + (size_t)(k / 32) * 4;
            std::memcpy(&v, at, 4);
            const u32 mask = 1u << (k % 32);
            v = rdbit() ? (v | mask) : (v & ~mask);
            std::memcpy(at, &v, 4);
        }
    }
    NoteWatermark();
    return nbit;
}

// Hands out the live word itself, so assignments through the reference take effect directly.
u32& xSerial_flg_info()
{
    return g_xserdata.flg_info;
}

s32 xSerial_buf_bytcnt()
{
    return g_xserdata.buf_bytcnt;
}

s32 xSerial_claimed_count()
{
    return g_xserdata.cltlistcnt;
}

// Index in ascending tag order, null outside the claimed range. Claiming a new client can shift
// the indices of those with larger tags.
st_SERIAL_CLIENTINFO* xSerial_claimed(s32 i)
{
    return i >= 0 && i < g_xserdata.cltlistcnt ? g_xserdata.cltlist[i] : nullptr;
}
