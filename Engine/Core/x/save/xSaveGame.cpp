/*
 * Builds a save file in a memory buffer from blocks written by registered clients, and on loading
 * checks such a file and hands the blocks back. One static instance carries the state through a
 * fixed order: xSGInit, client registration, xSGSetup, xSGProcess, xSGWrapup, xSGDone. Steps leave
 * bits in `stage`, and the abort bit makes later steps refuse until xSGDone clears the instance.
 * xSGWriteData and xSGReadData do the byte accounting. Labels, progress and icons of the slots
 * come from leader records read when a target is selected; a separate cache keeps the autosave
 * target until a change event invalidates it.
 */
#include "xSaveGame.h"

#include "BeReader.h"
#include "BeWriter.h"
#include "isavegame.h"
#include "xDebug.h"
#include "iMemMgr.h"
#include "xMemMgr.h"
#include "xutil.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace
{
// Number of xSGStartup calls not yet matched by xSGShutdown; the layers below start with the first
// and stop with the last.
s32 g_xsginit = 0;
// The one instance: xSGInit hands out its address and refuses while `stage` is non-zero, so a save
// and a load cannot be open at the same time.
st_XSAVEGAME_DATA g_xsgdata;
// Indexed by slot. xSG_grab_leaders fills it, and xSGInit and xSGDone clear it, so a pointer from
// xSGGameLabel sees its text change then.
st_XSAVEGAME_LEADER g_leaders[ISG_NUM_GAMES];
char g_datebuf[32];
char g_namebuf[32];
XSGAutoData g_autodata;

const char k_leaderMarker[] = "--TakeMeToYourLeader--"; // 22 characters, written without the terminator
constexpr s32 k_markerLen = 22;
// Three words stand before a client's data: its tag, its reserve and the bytes really used.
constexpr s32 k_blockHeader = 12;
// Four words open the file: tag, version, total size and checksum.
constexpr s32 k_dataHeader = 16;
constexpr u32 k_tempSaveTag = xFourCC("XSGS");

const char* TagText(u32 tag)
{
    return xUtil_idtag2string(tag, 0);
}

st_XSAVEGAME_CLIENT* WriteClient(st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    // The write context is the client record itself under another type, so a context is valid only
    // when it came from AsWrite. Null stays null and means that the bytes belong to no client.
    return reinterpret_cast<st_XSAVEGAME_CLIENT*>(wctxt);
}
st_XSAVEGAME_CLIENT* ReadClient(st_XSAVEGAME_READCONTEXT* rctxt)
{
    return reinterpret_cast<st_XSAVEGAME_CLIENT*>(rctxt);
}
st_XSAVEGAME_WRITECONTEXT* AsWrite(st_XSAVEGAME_CLIENT* clt)
{
    return reinterpret_cast<st_XSAVEGAME_WRITECONTEXT*>(clt);
}
st_XSAVEGAME_READCONTEXT* AsRead(st_XSAVEGAME_CLIENT* clt)
{
    return reinterpret_cast<st_XSAVEGAME_READCONTEXT*>(clt);
}

// No context is passed, so a header word counts towards the file total but not towards a client's
// bytes.
s32 WriteU32(st_XSAVEGAME_DATA* xsg, u32 v)
{
    return xSGWriteData(xsg, nullptr, &v, 1);
}
// Gives 0 and clears `ok` when the word cannot be read. The callers here test the remaining size
// beforehand instead of looking at `ok` after each word.
u32 ReadU32(st_XSAVEGAME_DATA* xsg, s32* ok)
{
    u32 v = 0;
    *ok = xSGReadData(xsg, nullptr, &v, 1) == 1;
    return v;
}

// Writes `v` at `pos` of the save buffer and comes back (patching: nothing counted).
void PatchU32(st_XSAVEGAME_DATA* xsg, s32 pos, u32 v)
{
    // The caller must have cleared `upd_tally`; otherwise the four patched bytes would be added to
    // `totamt` a second time and could trip the overrun check.
    const s32 back = xsg->buf_curpos;
    xsg->buf_curpos = pos;
    WriteU32(xsg, v);
    xsg->buf_curpos = back;
}

// ---------------------------------------------------------------------------
// Leader client

s32 xSG_cb_leader_svinfo(void* cltdata, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    xASSERTMSG(cltdata, "xsg");
    *need = k_XSG_LEADER_RESERVE;
    *reserve = k_XSG_LEADER_RESERVE;
    return 1;
}

// `cltdata` is the save instance itself, registered that way by xSGInit. The values come from what
// xSGSetup stored, so the leader needs no data of its own.
s32 xSG_cb_leader_svproc(void* cltdata, st_XSAVEGAME_DATA*, st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    st_XSAVEGAME_DATA* xsg = static_cast<st_XSAVEGAME_DATA*>(cltdata);
    xASSERTMSG(xsg, "xsg");
    if (xsg == nullptr)
    {
        return 1;
    }
    st_XSAVEGAME_LEADER ldr{};
    std::strncpy(ldr.gameLabel, xsg->label, sizeof(ldr.gameLabel));
    ldr.gameLabel[XSG_MAXLEN_LABEL - 1] = 0;
    ldr.progress = xsg->progress;
    ldr.gametime = xsg->playtime;
    // Keeps only the low byte, as a signed value: 5 stays 5, 255 becomes -1.
    ldr.thumbIconIdx = (s8)(xsg->thumbIconIdx & 0xFF);
    u8 rec[k_XSG_LEADER_BYTES];
    xSG_EncodeLeader(ldr, rec);
    xSGWriteData(xsg, wctxt, reinterpret_cast<char*>(rec), k_XSG_LEADER_BYTES);
    xSGWriteData(xsg, wctxt, const_cast<char*>(k_leaderMarker), k_markerLen);
    return 1;
}

s32 xSG_cb_leader_load(void* cltdata, st_XSAVEGAME_DATA*, st_XSAVEGAME_READCONTEXT* rctxt, u32, s32)
{
    st_XSAVEGAME_DATA* xsg = static_cast<st_XSAVEGAME_DATA*>(cltdata);
    xASSERTMSG(xsg, "xsg");
    if (xsg == nullptr)
    {
        return 1;
    }
    // The record is read only to get to the marker behind it and is then dropped; slot information
    // is taken from xSG_grab_leaders instead.
    u8 rec[k_XSG_LEADER_BYTES] = {};
    char marker[k_markerLen] = {};
    xSGReadData(xsg, rctxt, reinterpret_cast<char*>(rec), k_XSG_LEADER_BYTES);
    xSGReadData(xsg, rctxt, marker, k_markerLen);
    xASSERTMSG(std::memcmp(marker, k_leaderMarker, k_markerLen) == 0, "leader marker");
    return 1;
}

// ---------------------------------------------------------------------------
// Save passes

s32 xSG_sv_flipinfo(st_XSAVEGAME_DATA* xsg)
{
    // Asks each client how much it will write and how much to reserve, and adds up the sums from
    // which xSG_sv_prepdest sizes the buffer. Clients must be registered by now: one added later
    // has no share in the buffer, so its block header would already overrun it and abort the save.
    for (s32 i = 0; i < xsg->stkcnt; i++)
    {
        st_XSAVEGAME_CLIENT* clt = &xsg->cltstk[i];
        // The leader's block has to be first because xSG_grab_leaders looks for it at a fixed
        // offset and does not walk the file.
        if (i == 0)
        {
            xASSERTMSG(clt->idtag == LEADER_TAG, "clt->idtag == LEADER_TAG");
        }
        xASSERTMSG(clt->cltinfo, "clt->cltinfo");
        s32 need = 0;
        s32 reserve = 0;
        if (clt->cltinfo == nullptr || !clt->cltinfo(clt->cltdata, xsg, &need, &reserve))
        {
            DBprintf(DBML_WARN, "xSGFI: Client (%s) XSGCltInfoFunc failed\n", TagText(clt->idtag));
            xsg->stage |= XSG_STG_ABORT;
            return 0;
        }
        xASSERTMSG(need, "cltamt");
        // Reserves outside 0..16 MB cannot make a file; they fail the save.
        if (need < 0 || reserve < 0 || reserve > (1 << 24) || need > (1 << 24))
        {
            DBprintf(DBML_WARN, "xSGFI: Client (%s) XSGCltInfoFunc failed\n", TagText(clt->idtag));
            xsg->stage |= XSG_STG_ABORT;
            return 0;
        }
        clt->needamt = need;
        clt->maxamt = reserve;
        xsg->cltneed += need;
        xsg->cltmax += reserve;
        xsg->chdrneed += k_blockHeader;
    }
    xASSERTMSG(xsg->cltneed > 0, "xsgdata->cltneed>0");
    return 1;
}

s32 xSG_sv_prepdest(st_XSAVEGAME_DATA* xsg)
{
    if (xsg->cltneed < 1)
    {
        DBprintf(DBML_WARN, "xSGPD: No save space required (?!?)- Aborting");
        return 0;
    }
    // The size is exact. One client with a reserve of 20 gives 20 + 12 + 16 = 48 bytes, and the
    // filler written later brings the counted total to the same 48. xSGDone pops the buffer.
    xsg->memsize = xsg->cltmax + xsg->chdrneed + k_dataHeader;
    xsg->membuf = static_cast<u8*>(iMemPushTemp((u32)xsg->memsize));
    xASSERTMSG(xsg->membuf, "xsgdata->membuf");
    if (xsg->membuf == nullptr)
    {
        DBprintf(DBML_WARN, "xSGPD: Buffered allocation failed\n");
        xsg->memsize = 0;
        return 0;
    }
    DBprintf(DBML_VDBG, "xSGPD: Pushed temp alloc for %s sized %d\n", TagText(k_tempSaveTag), xsg->memsize);
    std::memset(xsg->membuf, 0, (size_t)xsg->memsize);
    xsg->buf_curpos = 0;
    return 1;
}

// Neither the total size nor the checksum is known yet, so dummies hold their places. The
// positions remembered here, 8 and 12 as the buffer starts empty, are where xSG_smem_blkclose
// writes the real values.
s32 xSG_smem_blkopen(st_XSAVEGAME_DATA* xsg)
{
    xASSERTMSG(xsg->upd_tally, "xsgdata->upd_tally");
    DBprintf(DBML_VDBG, "XSG: Opening Main Data Block (Writing Header)\n");
    s32 ok = WriteU32(xsg, XSG_SAVETAG) && WriteU32(xsg, (u32)XSG_SAVE_VERSION);
    xsg->buf_sizespot = xsg->buf_curpos;
    ok = ok && WriteU32(xsg, XSG_DUMMY_VAL);
    xsg->buf_cksmspot = xsg->buf_curpos;
    ok = ok && WriteU32(xsg, XSG_DUMMY_VAL);
    DBprintf(DBML_VDBG, "XSG: Main Data Block Header Ready\n");
    return ok;
}

// Works like xSG_smem_blkopen, one level down. For the first client the tag lands at 16, the
// reserve at 20, the used size at 24, and the client's data starts at 28.
s32 xSG_smem_cltopen(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_CLIENT* clt)
{
    xASSERTMSG(xsg->upd_tally, "xsgdata->upd_tally");
    DBprintf(DBML_VDBG, "XSG: Opening Client Data Block Header for '%s'\n", TagText(clt->idtag));
    s32 ok = WriteU32(xsg, clt->idtag);
    clt->buf_maxpos = xsg->buf_curpos;
    ok = ok && WriteU32(xsg, XSG_DUMMY_VAL);
    clt->buf_sizepos = xsg->buf_curpos;
    ok = ok && WriteU32(xsg, XSG_DUMMY_VAL);
    DBprintf(DBML_VDBG, "XSG: Client Data Block Header Ready (%s)\n", TagText(clt->idtag));
    return ok;
}

s32 xSG_smem_cltclose(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_CLIENT* clt)
{
    DBprintf(DBML_VDBG, "XSG: Closing Client Data Block Header for '%s'\n", TagText(clt->idtag));
    // Patching must not count as writing. The flag has to be set again before the next client, or
    // that client's bytes would not reach `realamt` and `totamt`.
    xsg->upd_tally = 0;
    xASSERTMSG(clt->realamt <= clt->needamt, "clt->realamt <= clt->needamt");
    if (clt->realamt > clt->needamt)
    {
        DBprintf(DBML_WARN, "SaveGame: Client (%s) requested %d bytes but used %d bytes!\n", TagText(clt->idtag),
                 clt->needamt, clt->realamt);
    }
    PatchU32(xsg, clt->buf_maxpos, (u32)clt->maxamt);
    PatchU32(xsg, clt->buf_sizepos, (u32)clt->realamt);
    xsg->upd_tally = 1;
    DBprintf(DBML_VDBG, "XSG: Client Data Block Header Updated ('%s')\n", TagText(clt->idtag));
    return (xsg->stage & XSG_STG_ABORT) ? 0 : 1;
}

// Handles the clients in the order they were registered: open the block, let the client write,
// fill up the reserve, patch the block header. The first failure ends the pass, and xSGProcess
// then sets the abort bit.
s32 xSG_sv_flipproc(st_XSAVEGAME_DATA* xsg)
{
    for (s32 i = 0; i < xsg->stkcnt; i++)
    {
        st_XSAVEGAME_CLIENT* clt = &xsg->cltstk[i];
        s32 ok = xSG_smem_cltopen(xsg, clt);
        if (ok)
        {
            ok = clt->cltproc != nullptr && clt->cltproc(clt->cltdata, xsg, AsWrite(clt));
            if (!ok)
            {
                DBprintf(DBML_WARN, "xSGFP: Client (%s) XSGCltProcFunc failed\n", TagText(clt->idtag));
            }
        }
        // With a reserve of 20 and 12 bytes written, 8 filler bytes follow. For a client that
        // wrote more than its reserve this is negative and no filler is added; the buffer, being
        // sized exactly, then runs out before the last block is complete, which aborts the save.
        const s32 fill = clt->maxamt - clt->realamt;
        DBprintf(DBML_VDBG, "xSGFP: Adding %d bytes filler data for client (%s)\n", fill, TagText(clt->idtag));
        char filler = (char)0xBF;
        for (s32 k = 0; k < fill && !(xsg->stage & XSG_STG_ABORT); k++)
        {
            // The filler goes out without a context, so `realamt` still holds only the client's
            // own bytes when xSG_smem_cltclose stores it, while the file total grows by the full
            // reserve.
            xSGWriteData(xsg, nullptr, &filler, 1);
        }
        if (ok && !xSG_smem_cltclose(xsg, clt))
        {
            DBprintf(DBML_WARN, "xSGFP: block close failed (%s)\n", TagText(clt->idtag));
            ok = 0;
        }
        if (!ok || (xsg->stage & XSG_STG_ABORT))
        {
            DBprintf(DBML_WARN, "xSGFP: Process Failure - Aborting ...\n");
            return 0;
        }
    }
    return 1;
}

// Covers everything behind the 16-byte header, block headers and filler included, so it must run
// after the last xSG_smem_cltclose. The file header is left out because it receives this very
// value afterwards. The length comes from `memsize` but the header stores `totamt`; the load side
// relies on the two being equal, which the filler ensures.
s32 xSG_sv_bldchksum(st_XSAVEGAME_DATA* xsg)
{
    xsg->chksum = xUtil_crc_update(xsg->chksum, xsg->membuf + k_dataHeader, xsg->memsize - k_dataHeader);
    return 1;
}

s32 xSG_smem_blkclose(st_XSAVEGAME_DATA* xsg)
{
    xASSERTMSG(xsg->upd_tally, "xsgdata->upd_tally");
    DBprintf(DBML_VDBG, "XSG: Closing Main Data Block (Updating Header)\n");
    xsg->upd_tally = 0;
    xASSERTMSG(xsg->memsize <= xsg->totamt, "xsgdata->memsize <= xsgdata->totamt");
    if (xsg->memsize > xsg->totamt)
    {
        DBprintf(DBML_VDBG, "SaveGame: Module expected %d bytes max; used %d bytes!\n", xsg->memsize, xsg->totamt);
    }
    PatchU32(xsg, xsg->buf_sizespot, (u32)xsg->totamt);
    PatchU32(xsg, xsg->buf_cksmspot, xsg->chksum);
    xsg->upd_tally = 1;
    DBprintf(DBML_VDBG, "XSG: Main Data Block Header Updated\n");
    return 1;
}

// Answers 0 for a null instance or a missing session, which is why the slot queries can pass their
// `xsg` on without testing it first.
s32 xSG_chdir_gamedir(st_XSAVEGAME_DATA* xsg)
{
    if (xsg == nullptr || xsg->isgsess == nullptr)
    {
        return 0;
    }
    return iSGSelectGameDir(xsg->isgsess, iSGMakeName(ISG_NGTYP_GAMEDIR, nullptr, 0)) ? 1 : 0;
}

// The result points to one shared buffer that the next call overwrites, so a name needed for
// longer must be copied, as xSGTgtHaveRoom does. Names are cut to 31 characters.
char* xSG_cm_slotname(st_XSAVEGAME_DATA* xsg, s32 slotidx)
{
    xASSERTMSG(slotidx >= 0, "slotidx>=0");
    xASSERTMSG(slotidx < iSGMaxSaveGame(xsg->isgsess), "slotidx<iSGMaxSaveGame(xsgdata->isgsess)");
    const char* sptr = iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, slotidx);
    xASSERTMSG(sptr, "sptr");
    std::memset(g_namebuf, 0, sizeof(g_namebuf));
    if (sptr != nullptr)
    {
        std::strncpy(g_namebuf, sptr, sizeof(g_namebuf) - 1);
    }
    return g_namebuf;
}

// The label consists of the time stamp alone; the other parameters are not used. `label` must have
// room for 256 bytes.
void xSG_areaComposeLabel(char* label, s32, char*, s32)
{
    char stamp[256] = {};
    iSGMakeTimeStamp(stamp);
    std::snprintf(label, 256, "%s", stamp);
}

s32 xSG_sv_commit(st_XSAVEGAME_DATA* xsg)
{
    xASSERTMSG(!(xsg->stage & XSG_STG_ABORT), "!(xsgdata->stage & XSG_STG_ABORT)");
    xASSERTMSG(xsg->mode == XSG_MODE_SAVE, "xsgdata->mode == XSG_MODE_SAVE");
    DBprintf(DBML_VDBG, "Committing Save Game to disk\n");
    if (!iSGSetupGameDir(xsg->isgsess, iSGMakeName(ISG_NGTYP_GAMEDIR, nullptr, 0), 1))
    {
        return 0;
    }
    char comment[256] = {};
    xSG_areaComposeLabel(comment, xsg->thumbIconIdx, xsg->label, xsg->gslot + 1);
    const s32 rc = iSGSaveFile(xsg->isgsess, xSG_cm_slotname(xsg, xsg->gslot), reinterpret_cast<char*>(xsg->membuf),
                               xsg->memsize, 0, comment);
    xASSERTMSG(rc, "rc");
    return rc;
}

// ---------------------------------------------------------------------------
// Load passes

s32 xSG_ld_prepload(st_XSAVEGAME_DATA* xsg)
{
    // The slot is the one stored in the instance, so xSGGameSet must come before xSGSetup when
    // loading. A missing or empty file fails here, before a buffer is taken.
    const char* name = xSG_cm_slotname(xsg, xsg->gslot);
    const s32 size = iSGFileSize(xsg->isgsess, name);
    if (size < 1)
    {
        return 0;
    }
    DBprintf(DBML_VDBG, "xSG_ld_prepload: PrepLoad of file %s sized %d\n", name, size);
    // A size larger than the temporary stack gives no buffer and fails here.
    xsg->loadbuf = static_cast<u8*>(iMemPushTemp((u32)size));
    xASSERTMSG(xsg->loadbuf, "xsgdata->loadbuf");
    if (xsg->loadbuf == nullptr)
    {
        return 0;
    }
    xsg->loadsize = size;
    std::memset(xsg->loadbuf, 0, (size_t)size);
    return 1;
}

s32 xSG_ld_readgame(st_XSAVEGAME_DATA* xsg)
{
    // The card layer reads the whole file: it must still fit the buffer.
    if (iSGFileSize(xsg->isgsess, xSG_cm_slotname(xsg, xsg->gslot)) != xsg->loadsize ||
        !iSGLoadFile(xsg->isgsess, xSG_cm_slotname(xsg, xsg->gslot), reinterpret_cast<char*>(xsg->loadbuf), 0))
    {
        xsg->stage |= XSG_STG_ABORT;
        return 0;
    }
    return 1;
}

s32 xSG_ld_readhead(st_XSAVEGAME_DATA* xsg)
{
    // Reads without a context go through `walkpos` and `walkremain`, so both must be set before
    // the first ReadU32.
    xsg->walkpos = 0;
    xsg->walkremain = xsg->loadsize;
    // With at least 16 bytes present the four header reads below cannot run out of data.
    if (xsg->loadsize < k_dataHeader)
    {
        return -1;
    }
    s32 ok = 0;
    u32 ival = ReadU32(xsg, &ok);
    xASSERTMSG(ival == XSG_SAVETAG, "ival == XSG_SAVETAG");
    if (ival != XSG_SAVETAG)
    {
        return -1;
    }
    ival = ReadU32(xsg, &ok);
    xASSERTMSG(ival == XSG_SAVE_VERSION, "ival==XSG_SAVE_VERSION");
    if (ival != XSG_SAVE_VERSION)
    {
        return -1;
    }
    xsg->readsize = (s32)ReadU32(xsg, &ok);
    xASSERTMSG(xsg->readsize <= xsg->loadsize, "xsgdata->readsize<=xsgdata->loadsize");
    // A total below the header cannot hold a checksummed body either.
    if (xsg->readsize > xsg->loadsize || xsg->readsize < k_dataHeader)
    {
        return -1;
    }
    xsg->file_chksum = ReadU32(xsg, &ok);
    xASSERTMSG(xsg->file_chksum != 0, "xsgdata->file_chksum!=0");
    xASSERTMSG(xsg->file_chksum != XSG_DUMMY_VAL, "xsgdata->file_chksum!=XSG_DUMMY_VAL");
    return 1;
}

s32 xSG_ld_validate(st_XSAVEGAME_DATA* xsg)
{
    // From here on the file counts as long as its header says. If a file of 8192 bytes gives a
    // total of 5000, the checksum covers 4984 bytes and the block walk ends at 5000; what follows
    // is ignored.
    xsg->loadsize = xsg->readsize;
    xsg->read_chksum = xUtil_crc_update(xsg->read_chksum, xsg->loadbuf + k_dataHeader, xsg->readsize - k_dataHeader);
    xASSERTMSG(xsg->read_chksum == xsg->file_chksum, "xsgdata->read_chksum == xsgdata->file_chksum");
    if (xsg->read_chksum != xsg->file_chksum)
    {
        DBprintf(DBML_WARN, "xSGLC: Integrity error: Expected: %08X Found %08X\n", xsg->file_chksum, xsg->read_chksum);
        return -1;
    }
    return 1;
}

// `blokpos` keeps the start of the data while `readpos` moves with each read. `readremain` starts
// at the used size, not the reserve, so a client cannot read into its filler.
void SetBlock(st_XSAVEGAME_CLIENT* clt, s32 pos, s32 used, s32 reserved)
{
    clt->blokpos = pos;
    clt->readpos = pos;
    clt->blokact = used;
    clt->blokmax = reserved;
    clt->readamt = 0;
    clt->readremain = used;
}

// 1 when the walk ended well, -1 when a block header does not fit the file.
s32 xSG_ld_findcltblk(st_XSAVEGAME_DATA* xsg)
{
    xsg->walkpos = 0;
    xsg->walkremain = xsg->loadsize;
    s32 ok = 0;
    // Skips the file header, which xSG_ld_readhead has already checked; the cursor then stands at
    // 16, on the first block header.
    for (s32 i = 0; i < 4; i++)
    {
        ReadU32(xsg, &ok);
    }
    s32 safety = 0;
    while (xsg->walkremain > 0)
    {
        xASSERTMSG(safety++ < 65000, "safety++<65000");
        if (safety > 65000)
        {
            break;
        }
        if (xsg->walkremain < k_blockHeader)
        {
            DBprintf(DBML_WARN, "xSG: SaveGame data block header at %d does not fit the %d bytes left\n", xsg->walkpos,
                     xsg->walkremain);
            return -1;
        }
        const u32 tag = ReadU32(xsg, &ok);
        const s32 R = (s32)ReadU32(xsg, &ok);
        const s32 U = (s32)ReadU32(xsg, &ok);
        const s32 pos = xsg->walkpos;
        DBprintf(DBML_VDBG, "xSG_ld_findcltblk: Clt %s; amount: %d of %d @%08X\n", TagText(tag), U, R, (u32)pos);
        // A positive R makes each round advance, and the limit keeps the next header inside the
        // file. Data must start at an even position: a first block at 28 with a reserve of 5 ends
        // at 33, so the next data would start at 45 and the load would fail. Reserves therefore
        // have to be even wherever another block follows.
        if (R <= 0 || U < 0 || U > R || R > xsg->walkremain || (pos & 1))
        {
            DBprintf(DBML_WARN, "xSG: SaveGame data block '%s' is damaged (%d of %d bytes at %d, %d left)\n",
                     TagText(tag), U, R, pos, xsg->walkremain);
            return -1;
        }
        st_XSAVEGAME_CLIENT* owner = nullptr;
        for (s32 i = 0; i < xsg->stkcnt; i++)
        {
            if (xsg->cltstk[i].idtag == tag)
            {
                owner = &xsg->cltstk[i];
                break;
            }
        }
        // A registered owner only learns where its block is. Its loader runs in xSG_ld_flipload
        // once the whole walk has succeeded, so a damaged block further on stops the load before
        // an owner has taken any data.
        if (owner != nullptr)
        {
            xASSERTMSG(!owner->readpos, "!clt->readpos");
            SetBlock(owner, pos, U, R);
        }
        else if (xsg->dfltloadclt.idtag != 0)
        {
            // The default client is called at once, because its single record is reused for the
            // next block without an owner. An error from it is logged and the walk goes on.
            st_XSAVEGAME_CLIENT* dfltclt = &xsg->dfltloadclt;
            xASSERTMSG(dfltclt->cltload, "dfltclt->cltload");
            DBprintf(DBML_DBG, "xSG: Using Default Load Client for %s\n", TagText(tag));
            SetBlock(dfltclt, pos, U, R);
            if (dfltclt->cltload == nullptr || !dfltclt->cltload(dfltclt->cltdata, xsg, AsRead(dfltclt), tag, U))
            {
                DBprintf(DBML_WARN, "xSG: Default Loader Client reports error for %s\n", TagText(tag));
            }
        }
        else
        {
            DBprintf(DBML_WARN, "xSG: SaveGame data block '%s' has no owner (and no default loader client exists\n",
                     TagText(tag));
        }
        // Whatever was read in place, the walk goes on after the reserve.
        xsg->walkpos = pos + R;
        xsg->walkremain = xsg->loadsize - xsg->walkpos;
    }
    for (s32 i = 0; i < xsg->stkcnt; i++)
    {
        const st_XSAVEGAME_CLIENT* clt = &xsg->cltstk[i];
        xASSERTMSG(clt->blokpos && !(clt->blokpos & 1), "clt->blokpos && !ISODD((S32)clt->blokpos)");
        xASSERTMSG(clt->blokact && clt->blokmax && (clt->blokact <= clt->blokmax),
                   "clt->blokact && clt->blokmax && (clt->blokact<=clt->blokmax)");
        xASSERTMSG(clt->readpos && !(clt->readpos & 1), "clt->readpos && !ISODD((S32)clt->readpos)");
        xASSERTMSG(clt->readremain, "clt->readremain");
    }
    return 1;
}

s32 xSG_ld_flipload(st_XSAVEGAME_DATA* xsg)
{
    DBprintf(DBML_VDBG, "Flipping client loads ...\n");
    // Loaders run in the order of registration, not in the order of the file. One that returns 0
    // ends the pass, and the clients called before it keep what they have already read.
    for (s32 i = 0; i < xsg->stkcnt; i++)
    {
        st_XSAVEGAME_CLIENT* clt = &xsg->cltstk[i];
        // A zero `blokpos` means that the walk found no block with this tag, since data cannot
        // start before 28. Such a client is skipped with a warning and the load still succeeds, so
        // a file saved without that client remains usable.
        if (clt->cltload != nullptr && clt->blokact != 0 && clt->blokpos != 0)
        {
            DBprintf(DBML_VDBG, "FlipClient %s ...\n", TagText(clt->idtag));
            const s32 rc = clt->cltload(clt->cltdata, xsg, AsRead(clt), clt->idtag, clt->blokact);
            xASSERTMSG(clt->readremain >= 0, "clt->readremain >= 0");
            if (!rc)
            {
                DBprintf(DBML_WARN, "FlipClient %s - reports error\n", TagText(clt->idtag));
                return 0;
            }
        }
        else
        {
            DBprintf(DBML_WARN, "FlipClient %s - no data?\n", TagText(clt->idtag));
        }
    }
    return 1;
}

// Rebuilds the table for the active target and returns how many records were read. Slots that are
// empty or cannot be read stay zeroed.
s32 xSG_grab_leaders(st_XSAVEGAME_DATA* xsg)
{
    std::memset(g_leaders, 0, sizeof(g_leaders));
    if (!xSG_chdir_gamedir(xsg))
    {
        return 0;
    }
    s32 count = 0;
    for (s32 i = 0; i < ISG_NUM_GAMES; i++)
    {
        if (xSGGameIsEmpty(xsg, i))
        {
            continue;
        }
        const char* name = xSG_cm_slotname(xsg, i);
        DBprintf(DBML_DBG, "XSG: Leader Read %s\n", name);
        // Only the start of each file is read. The leader is the first block, so its record begins
        // behind both headers, at 16 + 12 = 28.
        u8 head[k_XSG_LEADER_READ] = {};
        if (iSGReadLeader(xsg->isgsess, name, reinterpret_cast<char*>(head), k_XSG_LEADER_READ, 0))
        {
            // The label is shown as text: a card's bytes need not be terminated.
            xSG_DecodeLeader(head + k_dataHeader + k_blockHeader, &g_leaders[i]);
            count++;
        }
    }
    return count;
}

void MarkAutoInvalid(void*, en_CHGCODE code)
{
    // Both change callbacks end here and clear the same autosave cache, whichever session raised
    // the event. An unknown code leaves the cache as it is.
    switch (code)
    {
    case ISG_CHG_TARGET:
        DBprintf(DBML_DBG, "XSG notified of ISG change event (target)\n");
        g_autodata.MarkInvalid();
        break;
    case ISG_CHG_GAMELIST:
        DBprintf(DBML_DBG, "XSG notified of ISG change event (gamelist)\n");
        g_autodata.MarkInvalid();
        break;
    default:
        xASSERTMSG(false, "unknown change");
        DBprintf(DBML_DBG, "XSG notified of ISG unknown change event (%d)\n", (s32)code);
        break;
    }
}

void xSG_cb_ISGChange(void* cltdata, en_CHGCODE code)
{
    xASSERTMSG(cltdata, "cltdata");
    MarkAutoInvalid(cltdata, code);
}

void ASG_ISG_changed(void* cltdata, en_CHGCODE code)
{
    xASSERTMSG(cltdata == xSGAutoSave_GetCache(), "cltdata == xSGAutoSave_GetCache()");
    MarkAutoInvalid(cltdata, code);
}
} // namespace

// ---------------------------------------------------------------------------
// Leader record coding

void xSG_EncodeLeader(const st_XSAVEGAME_LEADER& ldr, u8 out[k_XSG_LEADER_BYTES])
{
    // The layout is the label, 4 bytes of progress, 4 zero bytes, 8 bytes of play time, the icon
    // byte and 7 zero bytes: 24 bytes after the label. xSG_DecodeLeader depends on this order, so
    // the two have to change together, and files already saved depend on it as well.
    BeWriter w(out, k_XSG_LEADER_BYTES);
    char label[XSG_MAXLEN_LABEL] = {};
    std::strncpy(label, ldr.gameLabel, sizeof(label));
    label[XSG_MAXLEN_LABEL - 1] = 0;
    w.bytes(label, sizeof(label));
    w.s32v(ldr.progress);
    w.u32v(0);
    w.u64v((u64)ldr.gametime);
    w.u8v((u8)ldr.thumbIconIdx);
    for (s32 i = 0; i < 7; i++)
    {
        w.u8v(0);
    }
}

void xSG_DecodeLeader(const u8 in[k_XSG_LEADER_BYTES], st_XSAVEGAME_LEADER* ldr)
{
    // Reads in the order xSG_EncodeLeader writes, stepping over the four zero bytes after the
    // progress; the seven at the end are left unread.
    BeReader r(in, k_XSG_LEADER_BYTES);
    *ldr = {};
    r.bytes(ldr->gameLabel, sizeof(ldr->gameLabel));
    ldr->gameLabel[XSG_MAXLEN_LABEL - 1] = 0;
    ldr->progress = r.readS32();
    r.skip(4);
    u64 t = 0;
    r.u64v(t);
    ldr->gametime = (s64)t;
    s8 icon = 0;
    r.s8v(icon);
    ldr->thumbIconIdx = icon;
}

// ---------------------------------------------------------------------------
// Writes and reads

s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, char* data, s32 elesiz, s32 n)
{
    // Every other write ends up in this function. It returns the number of elements, not bytes, or
    // 0 when nothing was written.
    if (xsg == nullptr || (xsg->stage & XSG_STG_ABORT))
    {
        return 0;
    }
    xASSERTMSG(elesiz, "elesiz");
    // Multiplied in 64 bits because the 32-bit product could wrap: 65536 elements of 65536 bytes
    // would come out as 0.
    const s64 cnt64 = (s64)elesiz * n;
    xASSERTMSG(cnt64, "cnt");
    if (elesiz <= 0 || n <= 0 || cnt64 > 0x7FFFFFFF)
    {
        return 0;
    }
    const s32 cnt = (s32)cnt64;
    // Patching writes only inside what has been written; counting ones only
    // inside the buffer.
    if (xsg->upd_tally)
    {
        xASSERTMSG((xsg->totamt + cnt) <= xsg->memsize, "(xsgdata->totamt + cnt) <= xsgdata->memsize");
    }
    if (xsg->membuf == nullptr || xsg->buf_curpos < 0 || (s64)xsg->buf_curpos + cnt > xsg->memsize ||
        (xsg->upd_tally && (s64)xsg->totamt + cnt > xsg->memsize))
    {
        if (xsg->upd_tally)
        {
            DBprintf(DBML_WARN, "xSGWR: Write Buffer Overrun\n");
        }
        else
        {
            DBprintf(DBML_WARN, "xSGWR: Buffer copy failed!\n");
        }
        // The abort bit stays set, so a client that ignores the result of one failed write gets 0
        // from the following ones and xSG_sv_flipproc still stops the save.
        xsg->stage |= XSG_STG_ABORT;
        return 0;
    }
    std::memcpy(xsg->membuf + xsg->buf_curpos, data, (size_t)cnt);
    xsg->buf_curpos += cnt;
    DBprintf(DBML_VDBG, "xSGWR: Updating position (+%d)\n", cnt);
    // The total grows with each counted write, a client's own tally only when a context was
    // passed.
    if (xsg->upd_tally)
    {
        xsg->totamt += cnt;
        st_XSAVEGAME_CLIENT* clt = WriteClient(wctxt);
        if (clt != nullptr)
        {
            clt->realamt += cnt;
        }
        DBprintf(DBML_VDBG, "xSGWR: Updating tally (+%d) Clt %d Tot %d\n", cnt, clt ? clt->realamt : -1, xsg->totamt);
    }
    else
    {
        DBprintf(DBML_VDBG, "xSGWR: Tally update skipped\n");
    }
    return n;
}

s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, char* data, s32 n)
{
    return xSGWriteData(xsg, wctxt, data, 1, n);
}

namespace
{
template <typename T>
s32 WriteWords(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, const T* data, s32 n)
{
    // Each word goes through BeWriter as its bit pattern, so floats are stored bit for bit and the
    // byte order does not come from copying host memory. On a failure the result is the number of
    // words already written, which can lie between 0 and `n`.
    s32 done = 0;
    for (s32 i = 0; i < n; i++)
    {
        u8 be[4];
        BeWriter w(be, sizeof(be));
        w.u32v(std::bit_cast<u32>(data[i]));
        if (xSGWriteData(xsg, wctxt, reinterpret_cast<char*>(be), 4, 1) != 1)
        {
            break;
        }
        done++;
    }
    return done;
}

template <typename T>
s32 ReadWords(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, T* dest, s32 n)
{
    // Whole count first, so that an over-read takes nothing.
    st_XSAVEGAME_CLIENT* clt = ReadClient(rctxt);
    // With 10 bytes left and 3 words wanted, 12 > 10 leads to a call that is certain to fail: it
    // logs the overread and returns 0 before the null destination matters. Reading word by word
    // would have used up two words first.
    if (clt != nullptr && n > 0 && (s64)n * 4 > clt->readremain)
    {
        return xSGReadData(xsg, rctxt, nullptr, 4, n);
    }
    s32 done = 0;
    for (s32 i = 0; i < n; i++)
    {
        u8 be[4];
        if (xSGReadData(xsg, rctxt, reinterpret_cast<char*>(be), 4, 1) != 1)
        {
            break;
        }
        BeReader r(be, sizeof(be));
        dest[i] = std::bit_cast<T>(r.readU32());
        done++;
    }
    return done;
}
} // namespace

s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, s32* data, s32 n)
{
    return WriteWords(xsg, wctxt, data, n);
}

s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, u32* data, s32 n)
{
    const s32 cnt = WriteWords(xsg, wctxt, data, n);
    xASSERTMSG(cnt == n, "cnt==n");
    return cnt;
}

s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, f32* data, s32 n)
{
    return WriteWords(xsg, wctxt, data, n);
}

s32 xSGWriteStrLen(const char* str)
{
    xASSERTMSG(str, "str");
    if (str == nullptr)
    {
        return 0;
    }
    // Counts the terminator and rounds up to an even size: "ab" gives 3 and then 4, "abc" gives 4,
    // an empty string gives 1 and then 2.
    const s32 len = (s32)std::strlen(str) + 1;
    return (len + 1) & ~1;
}

// Counterpart of the element-wise write: it returns `n`, or 0 with nothing copied and no position
// moved. A failed read does not set the abort bit; the loader that called it decides by its own
// return value.
s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, char* dest, s32 elesiz, s32 n)
{
    xASSERTMSG(elesiz, "elesiz");
    const s64 cnt64 = (s64)elesiz * n;
    xASSERTMSG(cnt64, "cnt");
    if (xsg == nullptr || elesiz <= 0 || n <= 0 || cnt64 > 0x7FFFFFFF)
    {
        return 0;
    }
    const s32 cnt = (s32)cnt64;
    st_XSAVEGAME_CLIENT* clt = ReadClient(rctxt);
    s32 from = xsg->walkpos;
    // With a context the bytes come from the client's own position and are limited by what is left
    // of its block; without one they come from the walk over the file.
    if (clt != nullptr)
    {
        if (cnt > clt->readremain)
        {
            DBprintf(DBML_WARN, "xSGRR: Buffer overread by client '%s'\n", TagText(clt->idtag));
            return 0;
        }
        from = clt->readpos;
    }
    else if (cnt > xsg->walkremain)
    {
        DBprintf(DBML_WARN, "xSGRR: Read Failed\n");
        return 0;
    }
    if (xsg->loadbuf == nullptr || dest == nullptr || from < 0 || (s64)from + cnt > xsg->loadsize)
    {
        DBprintf(DBML_WARN, "xSGRR: Read Failed\n");
        return 0;
    }
    std::memcpy(dest, xsg->loadbuf + from, (size_t)cnt);
    // The walk moves for client reads too. That does no harm, since the block walk sets its
    // position anew after each block and client reads do not depend on it.
    xsg->walkpos += cnt;
    xsg->walkremain -= cnt;
    if (clt != nullptr)
    {
        clt->readpos += cnt;
        clt->readamt += cnt;
        clt->readremain -= cnt;
        xASSERTMSG(clt->readremain >= 0, "clt->readremain>=0");
    }
    return n;
}

s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, char* dest, s32 n)
{
    return xSGReadData(xsg, rctxt, dest, 1, n);
}

s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, s32* dest, s32 n)
{
    return ReadWords(xsg, rctxt, dest, n);
}

s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, u32* dest, s32 n)
{
    return ReadWords(xsg, rctxt, dest, n);
}

s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, f32* dest, s32 n)
{
    return ReadWords(xsg, rctxt, dest, n);
}

// ---------------------------------------------------------------------------
// Module and instance

s32 xSGStartup()
{
    // Only the first of nested calls starts the lower layers and clears the instance, so a later
    // call does not disturb an open session.
    if (g_xsginit++ == 0)
    {
        DBprintf(DBML_VDBG, "xSG: Starting Save Game Instance Module\n");
        xUtilStartup();
        iSGStartup();
        std::memset(&g_xsgdata, 0, sizeof(g_xsgdata));
    }
    xSGAutoSave_Startup();
    return g_xsginit;
}

s32 xSGShutdown()
{
    g_xsginit--;
    xASSERTMSG(g_xsginit >= 0, "g_xsginit>=0");
    if (g_xsginit == 0)
    {
        iSGShutdown();
        xUtilShutdown();
        DBprintf(DBML_VDBG, "xSG: Save Game Module Shut Down\n");
    }
    // A call without a matching startup takes the count to -1. Nothing is shut down a second time,
    // and the count goes back to 0 so that the next xSGStartup works as a first one.
    if (g_xsginit < 0)
    {
        g_xsginit = 0;
    }
    return g_xsginit;
}

// Opens the instance for one save or one load. It returns null if the previous user has not called
// xSGDone, as only that call brings `stage` back to 0.
st_XSAVEGAME_DATA* xSGInit(en_SAVEGAME_MODE mode)
{
    st_XSAVEGAME_DATA* xsg = &g_xsgdata;
    xASSERTMSG(xsg->stage == 0, "xsgdata->stage==0");
    xASSERTMSG(xsg->stkcnt == 0, "xsgdata->stkcnt==0");
    if (xsg->stage != 0)
    {
        DBprintf(DBML_WARN, "xSGI: Unable to reset SaveGame data.\n\tPerhaps xSGDone was not called?\n");
        return nullptr;
    }
    xsg->mode = mode;
    xsg->chksum = xUtil_crc_init();
    xsg->upd_tally = 1;
    xsg->file_chksum = 0;
    xsg->read_chksum = xUtil_crc_init();
    // Must be set before the leader is registered below, because the functions that add clients
    // refuse an instance without this bit. Registering the leader here, before the caller can add
    // anything, makes it the first client.
    xsg->stage |= XSG_STG_INIT;
    DBprintf(DBML_VDBG, "xSGI: Initialized save instance\n");
    xsg->isgsess = iSGSessionBegin(xsg, xSG_cb_ISGChange, 0);
    xASSERTMSG(xsg->isgsess, "xsgdata->isgsess");
    if (mode == XSG_MODE_LOAD)
    {
        xSGAddLoadClient(xsg, LEADER_TAG, xsg, xSG_cb_leader_load);
    }
    else
    {
        xASSERTMSG(mode == XSG_MODE_SAVE, "mode==XSG_MODE_SAVE");
        xSGAddSaveClient(xsg, LEADER_TAG, xsg, xSG_cb_leader_svinfo, xSG_cb_leader_svproc);
    }
    std::memset(g_leaders, 0, sizeof(g_leaders));
    return xsg;
}

// Has to be called after a failed or aborted run as well, since the temporary buffer and the
// session are released nowhere else. Returns 0 for an instance that was not initialized, but
// clears it all the same.
s32 xSGDone(st_XSAVEGAME_DATA* xsg)
{
    xASSERTMSG(xsg, "xsgdata");
    if (xsg == nullptr)
    {
        return 0;
    }
    s32 result = 1;
    if (!(xsg->stage & XSG_STG_INIT))
    {
        DBprintf(DBML_WARN, "xSGD: for un-initialized instance\n");
        result = 0;
    }
    if (xsg->stage & XSG_STG_ABORT)
    {
        DBprintf(DBML_VDBG, "xSGD: Save Aborted - releasing instance\n");
    }
    if (xsg->isgsess != nullptr)
    {
        iSGSessionEnd(xsg->isgsess);
    }
    if (xsg->mode == XSG_MODE_SAVE)
    {
        if (xsg->membuf != nullptr)
        {
            DBprintf(DBML_VDBG, "Popping temp alloc for %s sized %d\n", TagText(k_tempSaveTag), xsg->memsize);
            iMemPopTemp(xsg->membuf);
        }
    }
    else if (xsg->mode == XSG_MODE_LOAD)
    {
        if (xsg->loadbuf != nullptr)
        {
            iMemPopTemp(xsg->loadbuf);
        }
    }
    else
    {
        DBprintf(DBML_WARN, "Unknown load/save mode %d\n", (s32)xsg->mode);
    }
    // Clearing the whole instance drops clients, tallies and stage bits together, which is what
    // lets the next xSGInit succeed.
    std::memset(xsg, 0, sizeof(*xsg));
    std::memset(g_leaders, 0, sizeof(g_leaders));
    return result;
}

// Registers a client under a tag that must be unique, because loading finds the block by that tag.
// A duplicate or a full table aborts the whole save, not just this client.
s32 xSGAddSaveClient(st_XSAVEGAME_DATA* xsg, u32 idtag, void* cltdata, XSGCltInfoFunc infofunc, XSGCltProcFunc procfunc)
{
    xASSERTMSG(idtag, "clttag");
    xASSERTMSG(xsg, "xsgdata");
    if (xsg == nullptr || (xsg->stage & XSG_STG_ABORT))
    {
        return 0;
    }
    if (!(xsg->stage & XSG_STG_INIT))
    {
        DBprintf(DBML_WARN, "xSGASC: un-initialized instance\n");
        return 0;
    }
    if (xsg->mode != XSG_MODE_SAVE)
    {
        DBprintf(DBML_WARN, "Adding save client to a load context\n");
    }
    s32 ok = 1;
    xASSERTMSG(xsg->stkcnt + 1 < XSG_MAX_CLIENT, "xsgdata->stkcnt+1 < XSG_MAX_CLIENT");
    // The last entry is not handed out: the table takes XSG_MAX_CLIENT - 1 clients, the leader
    // included.
    if (xsg->stkcnt + 1 >= XSG_MAX_CLIENT)
    {
        DBprintf(DBML_WARN, "xSGASC: Unable to register client %s - max limit exceeded\n", TagText(idtag));
        ok = 0;
    }
    for (s32 i = 0; ok && i < xsg->stkcnt; i++)
    {
        if (xsg->cltstk[i].idtag == idtag)
        {
            DBprintf(DBML_WARN, "xSGASC: Client %s is duplicate\n", TagText(idtag));
            ok = 0;
        }
    }
    if (ok)
    {
        st_XSAVEGAME_CLIENT* clt = &xsg->cltstk[xsg->stkcnt++];
        *clt = {};
        clt->idtag = idtag;
        clt->cltinfo = infofunc;
        clt->cltproc = procfunc;
        clt->cltdata = cltdata;
    }
    xsg->stage |= XSG_STG_SVCLT;
    if (!ok)
    {
        xsg->stage |= XSG_STG_ABORT;
    }
    return ok;
}

s32 xSGAddLoadClient(st_XSAVEGAME_DATA* xsg, u32 idtag, void* cltdata, XSGCltLoadFunc loadfunc)
{
    xASSERTMSG(xsg, "xsgdata");
    if (xsg == nullptr || (xsg->stage & XSG_STG_ABORT))
    {
        return 0;
    }
    if (!(xsg->stage & XSG_STG_INIT))
    {
        DBprintf(DBML_WARN, "ASALF: un-initialized instance\n");
        return 0;
    }
    if (xsg->mode != XSG_MODE_LOAD)
    {
        DBprintf(DBML_WARN, "Adding load client to a save context\n");
    }
    s32 ok = 1;
    // Tag 0 asks for the default client, which receives the blocks that no registered tag claims.
    // It takes no entry of the table. A second one is ignored with a warning and still returns 1.
    if (idtag == 0)
    {
        if (xsg->dfltloadclt.idtag == 0)
        {
            DBprintf(DBML_DBG, "xSG: Adding dflt load client (id:0) from 0x%08X\n",
                     (u32) reinterpret_cast<std::uintptr_t>(loadfunc));
            xsg->dfltloadclt = {};
            // This value only marks the record as taken; the loader gets the tag of the actual
            // block as an argument.
            xsg->dfltloadclt.idtag = 1;
            xsg->dfltloadclt.cltload = loadfunc;
            xsg->dfltloadclt.cltdata = cltdata;
        }
        else
        {
            DBprintf(DBML_WARN,
                     "xSG: Default loader client already assigned at 0x%08X, incoming client from 0x%08X ignored\n",
                     (u32) reinterpret_cast<std::uintptr_t>(xsg->dfltloadclt.cltload),
                     (u32) reinterpret_cast<std::uintptr_t>(loadfunc));
        }
    }
    else
    {
        xASSERTMSG(xsg->stkcnt + 1 < XSG_MAX_CLIENT, "xsgdata->stkcnt+1 < XSG_MAX_CLIENT");
        if (xsg->stkcnt + 1 >= XSG_MAX_CLIENT)
        {
            DBprintf(DBML_WARN, "xSG:ALC: Unable to register client %s - max limit exceeded\n", TagText(idtag));
            ok = 0;
        }
        for (s32 i = 0; ok && i < xsg->stkcnt; i++)
        {
            if (xsg->cltstk[i].idtag == idtag)
            {
                DBprintf(DBML_WARN, "xSG:ALC: Load Client %s is duplicate\n", TagText(idtag));
                ok = 0;
            }
        }
        if (ok)
        {
            st_XSAVEGAME_CLIENT* clt = &xsg->cltstk[xsg->stkcnt++];
            *clt = {};
            clt->idtag = idtag;
            clt->cltload = loadfunc;
            clt->cltdata = cltdata;
        }
    }
    xsg->stage |= XSG_STG_LDCLT;
    if (!ok)
    {
        xsg->stage |= XSG_STG_ABORT;
    }
    return ok;
}

// Selects the slot for a load. For a save the slot passed to xSGSetup replaces it.
void xSGGameSet(st_XSAVEGAME_DATA* xsg, s32 gslot)
{
    if (xsg != nullptr)
    {
        xsg->gslot = gslot;
    }
}

// Stores what the leader will need and prepares the buffer: sized from the clients' reserves for a
// save, from the file for a load. In load mode the arguments other than `xsg` are not used.
s32 xSGSetup(st_XSAVEGAME_DATA* xsg, s32 gslot, char* label, s32 progress, s64 playtime, s32 thumbIconIdx)
{
    xASSERTMSG(xsg, "xsgdata");
    if (xsg == nullptr)
    {
        return 0;
    }
    xASSERTMSG(xsg->stage & XSG_STG_INIT, "xsgdata->stage & XSG_STG_INIT");
    if (!(xsg->stage & XSG_STG_INIT))
    {
        DBprintf(DBML_WARN, "xSGS: No INIT???\n");
        return 0;
    }
    s32 ok = (xsg->stage & XSG_STG_ABORT) ? 0 : 1;
    if (xsg->stkcnt == 0 && xsg->dfltloadclt.idtag == 0)
    {
        DBprintf(DBML_WARN, "xSGS: No clients?\n");
    }
    if (xsg->mode == XSG_MODE_SAVE)
    {
        if (ok)
        {
            xsg->gslot = gslot;
            xASSERTMSG(label, "label");
            xASSERTMSG(label == nullptr || label[0], "label[0]");
            xASSERTMSG(label == nullptr || std::strlen(label) < XSG_MAXLEN_LABEL, "strlen(label)<XSG_MAXLEN_LABEL");
            std::memset(xsg->label, 0, sizeof(xsg->label));
            if (label != nullptr)
            {
                // The buffer was zeroed and one byte is left over, so a label that is too long is
                // cut but still terminated.
                std::strncpy(xsg->label, label, XSG_MAXLEN_LABEL - 1);
            }
            xsg->progress = progress;
            xsg->playtime = playtime;
            xsg->thumbIconIdx = thumbIconIdx;
            ok = xSG_sv_flipinfo(xsg) && xSG_sv_prepdest(xsg);
        }
    }
    else
    {
        xASSERTMSG(xsg->mode == XSG_MODE_LOAD, "xsgdata->mode == XSG_MODE_LOAD");
        const s32 prep = xSG_ld_prepload(xsg);
        ok = ok && prep;
    }
    xsg->stage |= XSG_STG_SETUP;
    if (!ok)
    {
        xsg->stage |= XSG_STG_ABORT;
    }
    return ok;
}

// The short form for loading. The arguments it fills in have no effect there; the slot is the one
// set by xSGGameSet.
s32 xSGSetup(st_XSAVEGAME_DATA* xsg)
{
    xASSERTMSG(xsg == nullptr || xsg->mode == XSG_MODE_LOAD, "xsgdata->mode == XSG_MODE_LOAD");
    char nothing[] = "nothing";
    return xSGSetup(xsg, xsg != nullptr ? xsg->gslot : 0, nothing, -1, 0, 0);
}

s32 xSGProcess(st_XSAVEGAME_DATA* xsg)
{
    xASSERTMSG(xsg, "xsgdata");
    if (xsg == nullptr || (xsg->stage & XSG_STG_ABORT))
    {
        return 0;
    }
    if (!(xsg->stage & XSG_STG_INIT))
    {
        DBprintf(DBML_WARN, "xSGP: un-initialized instance\n");
        return 0;
    }
    if (!(xsg->stage & XSG_STG_SETUP))
    {
        DBprintf(DBML_WARN, "xSGP: xSGSetup not called - aborting save\n");
        return 0;
    }
    s32 ok = 0;
    if (xsg->mode == XSG_MODE_SAVE)
    {
        // The order matters: the checksum needs the finished blocks, and closing the file header
        // needs the checksum. A failing step skips the rest, so an incomplete buffer is not handed
        // to xSG_sv_commit.
        ok = xSG_smem_blkopen(xsg) && xSG_sv_flipproc(xsg) && xSG_sv_bldchksum(xsg) && xSG_smem_blkclose(xsg);
        if (ok)
        {
            xSG_sv_commit(xsg);
        }
    }
    else
    {
        // Only brings the bytes into memory. Checking them and calling the clients is left to
        // xSGWrapup.
        ok = xSG_ld_readgame(xsg);
    }
    xsg->stage |= XSG_STG_PROC;
    if (!ok)
    {
        xsg->stage |= XSG_STG_ABORT;
    }
    return ok;
}

// Returns 1 on success, 0 when the call is refused or a client reports an error, and -1 when the
// file is damaged. Callers must compare with 1, because -1 also counts as true.
s32 xSGWrapup(st_XSAVEGAME_DATA* xsg)
{
    if (xsg == nullptr || (xsg->stage & XSG_STG_ABORT))
    {
        return 0;
    }
    if (!(xsg->stage & XSG_STG_INIT))
    {
        DBprintf(DBML_WARN, "xSGW: un-initialized instance\n");
        return 0;
    }
    if (!(xsg->stage & XSG_STG_PROC))
    {
        xsg->stage |= XSG_STG_ABORT;
        DBprintf(DBML_WARN, "xSGW: xSGProcess not called - aborting\n");
        return 0;
    }
    if (xsg->mode == XSG_MODE_SAVE)
    {
        return 1;
    }
    DBprintf(DBML_TEST, "Processing GameData Load\n");
    // Each step relies on the one before: the header gives the size that is checksummed, and the
    // checksum must match before a block size is believed or a loader is called.
    if (xSG_ld_readhead(xsg) < 0 || xSG_ld_validate(xsg) < 0 || xSG_ld_findcltblk(xsg) < 0)
    {
        xsg->stage |= XSG_STG_ABORT;
        return -1;
    }
    if (!xSG_ld_flipload(xsg))
    {
        xsg->stage |= XSG_STG_ABORT;
        return 0;
    }
    return 1;
}

// Translates the state of the session's current operation. `errmsg`, if given, is emptied first.
// `whyFail` is written only for a failure with a known error, so the caller should set it
// beforehand.
en_XSGASYNC_STATUS xSGAsyncStatus(st_XSAVEGAME_DATA* xsg, s32 block, en_XSG_WHYFAIL* whyFail, char* errmsg)
{
    if (errmsg != nullptr)
    {
        errmsg[0] = 0;
    }
    if (xsg == nullptr || xsg->isgsess == nullptr)
    {
        return XSG_ASTAT_NOOP;
    }
    const en_ASYNC_OPSTAT stat = iSGPollStatus(xsg->isgsess, nullptr, block);
    en_XSGASYNC_STATUS result = XSG_ASTAT_NOOP;
    switch (stat)
    {
    case ISG_OPSTAT_INPROG:
        result = XSG_ASTAT_INPROG;
        break;
    case ISG_OPSTAT_SUCCESS:
        result = XSG_ASTAT_SUCCESS;
        break;
    case ISG_OPSTAT_FAILURE:
        result = XSG_ASTAT_FAILED;
        break;
    default:
        DBprintf(DBML_WARN, "Unknown async operation status %d\n", (s32)stat);
        break;
    }
    if (result == XSG_ASTAT_FAILED)
    {
        const en_ASYNC_OPERR err = iSGOpError(xsg->isgsess, errmsg);
        if (whyFail != nullptr && err != ISG_OPERR_NONE)
        {
            switch (err)
            {
            case ISG_OPERR_NOCARD:
                *whyFail = XSG_WHYERR_NOCARD;
                break;
            case ISG_OPERR_NOROOM:
            case ISG_OPERR_SVNOSPACE:
                *whyFail = XSG_WHYERR_NOROOM;
                break;
            case ISG_OPERR_DAMAGE:
                *whyFail = XSG_WHYERR_DAMAGE;
                break;
            case ISG_OPERR_SVWRITE:
                *whyFail = XSG_WHYERR_CARDYANKED;
                break;
            default:
                *whyFail = XSG_WHYERR_OTHER;
                break;
            }
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Targets and slots

s32 xSGTgtCount(st_XSAVEGAME_DATA* xsg, s32* max)
{
    return xsg != nullptr ? iSGTgtCount(xsg->isgsess, max) : 0;
}

s32 xSGTgtPhysSlotIdx(st_XSAVEGAME_DATA* xsg, s32 tidx)
{
    const s32 result = xsg != nullptr ? iSGTgtPhysSlotIdx(xsg->isgsess, tidx) : -1;
    xASSERTMSG(result != -1, "result != -1");
    return result;
}

s32 xSGTgtIsFormat(st_XSAVEGAME_DATA* xsg, s32 tidx, s32* badEncode)
{
    if (xsg == nullptr)
    {
        return -1;
    }
    const u32 state = iSGTgtState(xsg->isgsess, tidx, nullptr);
    // Tested first, so a target that is both unusable and wrongly encoded gives -1. For a wrong
    // encoding the result is 0, the same as for an unformatted card, and only `badEncode` tells
    // them apart; it is not written in the other cases.
    if (state & ISG_TGTSTATE_UNUSABLE)
    {
        return -1;
    }
    if (state & ISG_TGTSTATE_BADENCODING)
    {
        if (badEncode != nullptr)
        {
            *badEncode = 1;
        }
        return 0;
    }
    return (state & ISG_TGTSTATE_FORMATTED) ? 1 : 0;
}

s32 xSGTgtFormatTgt(st_XSAVEGAME_DATA* xsg, s32 tidx, s32* canRecover)
{
    return xsg != nullptr ? iSGTgtFormat(xsg->isgsess, tidx, 0, canRecover) : 0;
}

s32 xSGTgtSelect(st_XSAVEGAME_DATA* xsg, s32 tidx)
{
    if (xsg == nullptr)
    {
        return 0;
    }
    // The result tells only whether the target became active. A target without a game directory
    // still returns that value, just without leader records being read.
    const s32 rc = iSGTgtSetActive(xsg->isgsess, tidx);
    if (rc && xSG_chdir_gamedir(xsg))
    {
        xSG_grab_leaders(xsg);
    }
    return rc;
}

s32 xSGTgtHasGameDir(st_XSAVEGAME_DATA* xsg, s32 tidx)
{
    // Asking makes `tidx` the active target as a side effect, and the leader records are not read
    // again for it.
    if (xsg == nullptr || !iSGTgtSetActive(xsg->isgsess, tidx))
    {
        return 0;
    }
    return xSG_chdir_gamedir(xsg);
}

s32 xSGTgtHaveRoom(st_XSAVEGAME_DATA* xsg, s32 tidx, s32 fsize, s32 slotidx, s32* bytesNeeded, s32* availOnDisk,
                   s32* needFile)
{
    if (xsg == nullptr)
    {
        return 0;
    }
    char fname[256] = {};
    const char* name = nullptr;
    if (slotidx >= 0)
    {
        std::strncpy(fname, xSG_cm_slotname(xsg, slotidx), sizeof(fname) - 1);
        name = fname;
    }
    return iSGTgtHaveRoom(xsg->isgsess, tidx, fsize, nullptr, name, bytesNeeded, availOnDisk, needFile);
}

s32 xSGCheckMemoryCard(st_XSAVEGAME_DATA* xsg, s32 index)
{
    return xsg != nullptr ? iSGCheckMemoryCard(xsg->isgsess, index) : 0;
}

namespace
{
bool GoodSlot(s32 gidx)
{
    return gidx >= 0 && gidx < ISG_NUM_GAMES;
}
} // namespace

s32 xSGGameSize(st_XSAVEGAME_DATA* xsg, s32 gidx)
{
    if (!GoodSlot(gidx) || !xSG_chdir_gamedir(xsg))
    {
        return -1;
    }
    return iSGFileSize(xsg->isgsess, xSG_cm_slotname(xsg, gidx));
}

s32 xSGGameIsEmpty(st_XSAVEGAME_DATA* xsg, s32 gidx)
{
    // A slot number out of range or a missing game directory counts as empty. So does a negative
    // file size, but a file of 0 bytes does not.
    if (!GoodSlot(gidx) || !xSG_chdir_gamedir(xsg))
    {
        return 1;
    }
    return xSGGameSize(xsg, gidx) < 0 ? 1 : 0;
}

char* xSGGameModDate(st_XSAVEGAME_DATA* xsg, s32 gidx)
{
    // The result is never null: it is a shared buffer, empty when there is no date, and the next
    // call overwrites it.
    std::memset(g_datebuf, 0, sizeof(g_datebuf));
    if (!GoodSlot(gidx) || !xSG_chdir_gamedir(xsg))
    {
        return g_datebuf;
    }
    const char* date = iSGFileModDate(xsg->isgsess, xSG_cm_slotname(xsg, gidx));
    if (date != nullptr)
    {
        std::strncpy(g_datebuf, date, sizeof(g_datebuf) - 1);
    }
    return g_datebuf;
}

char* xSGGameLabel(st_XSAVEGAME_DATA* xsg, s32 gidx)
{
    if (!GoodSlot(gidx) || !xSG_chdir_gamedir(xsg))
    {
        return nullptr;
    }
    // Points into the leader table, so the text is valid only until the next target selection,
    // xSGInit or xSGDone. A valid slot without a save gives an empty label, and the progress and
    // icon queries give 0 for it rather than -1.
    return g_leaders[gidx].gameLabel;
}

s32 xSGGameThumbIndex(st_XSAVEGAME_DATA* xsg, s32 gidx)
{
    if (!GoodSlot(gidx) || !xSG_chdir_gamedir(xsg))
    {
        return -1;
    }
    return g_leaders[gidx].thumbIconIdx;
}

s32 xSGGameProgress(st_XSAVEGAME_DATA* xsg, s32 gidx)
{
    if (!GoodSlot(gidx) || !xSG_chdir_gamedir(xsg))
    {
        return -1;
    }
    return g_leaders[gidx].progress;
}

// ---------------------------------------------------------------------------
// Autosave target cache

XSGAutoData* xSGAutoSave_GetCache()
{
    return &g_autodata;
}

void xSGAutoSave_Startup()
{
    g_autodata.flg_autodata = 0;
    g_autodata.lastTarg = -1;
    g_autodata.lastGame = -1;
    g_autodata.lastPhysicalSlot = -1;
    iSGAutoSave_Startup();
}

s32 XSGAutoData::IsValid()
{
    // A set bit 0 is not trusted alone: the connection is polled on each call, and a lost one
    // clears the bit. The bit does not come back by itself; SetCache has to set it.
    if ((flg_autodata & 1) && !HWCheckConnect(lastTarg))
    {
        flg_autodata &= ~1u;
    }
    return (s32)(flg_autodata & 1);
}

void XSGAutoData::MarkInvalid()
{
    // Only the flag goes. The remembered target and the monitoring session stay until Discard.
    flg_autodata &= ~1u;
}

s32 XSGAutoData::SetCache(s32 targ, s32 game, s32 physSlot)
{
    // The old monitoring session is ended before a new one is opened. The target, game and slot
    // are stored only after the connection succeeded, so a failure leaves the cache empty, with -1
    // in all three.
    Discard();
    isg_monitor = HWConnect(targ);
    if (isg_monitor == nullptr)
    {
        return 0;
    }
    lastTarg = targ;
    lastGame = game;
    lastPhysicalSlot = physSlot;
    flg_autodata |= 1;
    return 1;
}

void XSGAutoData::Discard()
{
    flg_autodata = 0;
    lastTarg = -1;
    lastGame = -1;
    lastPhysicalSlot = -1;
    if (isg_monitor != nullptr)
    {
        HWDisconnect(isg_monitor);
    }
    isg_monitor = nullptr;
}

st_ISGSESSION* XSGAutoData::HWConnect(s32 targ)
{
    // Passes this object as the callback's data, which ASG_ISG_changed expects to be the global
    // cache.
    return iSGAutoSave_Connect(targ, this, ASG_ISG_changed);
}

void XSGAutoData::HWDisconnect(st_ISGSESSION* isg)
{
    iSGAutoSave_Disconnect(isg);
}

s32 XSGAutoData::HWCheckConnect(s32)
{
    // The argument is ignored; the check concerns the remembered target, the one IsValid passes
    // anyway.
    return iSGAutoSave_Monitor(isg_monitor, lastTarg);
}

void XSGAutoData::Refresh()
{
    if (lastTarg != -1 && lastGame != -1 && lastPhysicalSlot != -1 && (flg_autodata & 1))
    {
        isg_monitor = HWConnect(lastTarg);
    }
}
