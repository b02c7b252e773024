// The serializer's save-game clients: a version block "SVID", one block per
// claimed sandbox (ascending id tag, each 32-bit word most significant byte
// first) and a fill block "SFIL" whose reserve makes the serializer's share
// of a save the same size whatever the number of claimed sandboxes.

#include "xDebug.h"
#include "xSaveGame.h"
#include "xSerial.h"
#include "xutil.h"

#include <cstring>

namespace
{
// These two tags frame the sandbox blocks in a save. A client's own id tag serves as its block's
// tag, so a client must not use either value.
constexpr u32 k_tagVersion = xFourCC("SVID");
constexpr u32 k_tagFill = xFourCC("SFIL");
// Raise this when the stored layout changes. A save holding another number sets bit 0 of the
// serializer flags, and the fill block is then left unchecked.
constexpr u32 k_serialVersion = 1;
const char k_fillTag[] = "Kestovar"; // 8 characters, stored without the terminator
constexpr s32 k_fillTagLen = 8;

// Every client record stands for itself; the global callbacks get this.
s32 g_xserGlobal = 0;

s32 xSER_xsgclt_svinfo_ver(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    *need = 4;
    *reserve = 4;
    return 1;
}

s32 xSER_xsgclt_svproc_ver(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    u32 ver = k_serialVersion;
    xSGWriteData(xsg, wctxt, &ver, 1);
    return 1;
}

s32 xSER_xsgclt_ldproc_ver(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, u32, s32)
{
    // Starting from 0, which differs from k_serialVersion, means that a read that stores nothing
    // also counts as a version mismatch.
    u32 ver = 0;
    xSGReadData(xsg, rctxt, &ver, 1);
    if (ver != k_serialVersion)
    {
        xSerial_flg_info() |= 1u;
    }
    return 1;
}

s32 xSER_xsgclt_svinfo_clt(void* cltdata, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    const st_SERIAL_CLIENTINFO* clt = static_cast<const st_SERIAL_CLIENTINFO*>(cltdata);
    xASSERTMSG(clt, "clt");
    if (clt != nullptr)
    {
        *need = clt->actsize;
        *reserve = clt->actsize;
    }
    return 1;
}

// Looks the record up again by its tag, so the words come from the sandbox that the serializer
// holds for that tag when the block is written.
s32 xSER_xsgclt_svproc_clt(void* cltdata, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    const st_SERIAL_CLIENTINFO* info = static_cast<const st_SERIAL_CLIENTINFO*>(cltdata);
    st_SERIAL_CLIENTINFO* clt = info != nullptr ? XSER_get_client(info->idtag) : nullptr;
    xASSERTMSG(clt, "clt");
    if (clt != nullptr && clt->membuf != nullptr)
    {
        // The count is in 32-bit words, not bytes: a 328-byte sandbox is written as 82 words.
        xSGWriteData(xsg, wctxt, clt->membuf, clt->actsize / 4);
    }
    return 1;
}

// One loader serves every sandbox block, so the block's own tag tells whose data it is. Looking
// the tag up claims a record when the client is new, and the loaded bits are then waiting when the
// owner first binds a cursor.
s32 xSER_xsgclt_ldproc_clt(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, u32 idtag, s32 maxsize)
{
    xASSERTMSG(idtag, "idtag");
    if (idtag == 0)
    {
        return 1;
    }
    st_SERIAL_CLIENTINFO* clt = XSER_get_client(idtag);
    if (clt == nullptr || clt->membuf == nullptr)
    {
        // Every sandbox is taken: this block cannot be restored.
        DBprintf(DBML_WARN, "XSER: No free sandbox for client '%s'; its saved data is skipped\n",
                 xUtil_idtag2string(idtag, 0));
        return 1;
    }
    xASSERTMSG(clt->actsize <= maxsize, "clt->actsize <= maxsize");
    // A short block is refused by the read itself and the sandbox stays.
    xSGReadData(xsg, rctxt, clt->membuf, clt->actsize / 4);
    return 1;
}

// Asks for the part of the main buffer that no claimed sandbox covers, plus the tag. With a
// 2000-byte buffer and sandboxes of 328 and 400 bytes, the fill is 1272 + 8 = 1280 bytes, and
// sandboxes and fill together come to 2008 bytes for any set of claims.
s32 xSER_xsgclt_svinfo_fill(void* cltdata, st_XSAVEGAME_DATA*, s32* need, s32* reserve)
{
    xASSERTMSG(cltdata, "xsd");
    s32 tally = 0;
    for (s32 i = 0; i < xSerial_claimed_count(); i++)
    {
        tally += xSerial_claimed(i)->actsize;
    }
    const s32 size = xSerial_buf_bytcnt();
    xASSERTMSG(tally <= size, "tally<=size");
    const s32 diff = tally <= size ? size - tally : 0;
    DBprintf(DBML_VDBG, "XSER: Reserving %d bytes in SaveGame\n", diff);
    *need = diff + k_fillTagLen;
    *reserve = diff + k_fillTagLen;
    return 1;
}

s32 xSER_xsgclt_svproc_fill(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt)
{
    // Just the 8 tag characters are written; the rest of the reserve is padding.
    xSGWriteData(xsg, wctxt, const_cast<char*>(k_fillTag), k_fillTagLen);
    return 1;
}

s32 xSER_xsgclt_ldproc_fill(void*, st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, u32, s32)
{
    // Relies on the version block having been read first, because its loader sets this bit.
    if (xSerial_flg_info() & 1u)
    {
        return 1;
    }
    char tag[k_fillTagLen] = {};
    xSGReadData(xsg, rctxt, tag, k_fillTagLen);
    xASSERTMSG(std::memcmp(tag, k_fillTag, k_fillTagLen) == 0, "fill tag");
    return 1;
}
} // namespace

s32 xSerial_svgame_register(st_XSAVEGAME_DATA* xsg, en_SAVEGAME_MODE mode)
{
    // Drops a mismatch left by an earlier load, which would otherwise keep the fill tag from being
    // checked.
    xSerial_flg_info() &= ~1u;
    if (mode == XSG_MODE_SAVE)
    {
        xSGAddSaveClient(xsg, k_tagVersion, &g_xserGlobal, xSER_xsgclt_svinfo_ver, xSER_xsgclt_svproc_ver);
        for (s32 i = 0; i < xSerial_claimed_count(); i++)
        {
            st_SERIAL_CLIENTINFO* clt = xSerial_claimed(i);
            xSGAddSaveClient(xsg, clt->idtag, clt, xSER_xsgclt_svinfo_clt, xSER_xsgclt_svproc_clt);
        }
        xSGAddSaveClient(xsg, k_tagFill, &g_xserGlobal, xSER_xsgclt_svinfo_fill, xSER_xsgclt_svproc_fill);
    }
    else if (mode == XSG_MODE_LOAD)
    {
        xSGAddLoadClient(xsg, k_tagVersion, &g_xserGlobal, xSER_xsgclt_ldproc_ver);
        // Tag 0 names no client, so it can stand for the sandbox loader, which receives the real
        // tag as an argument.
        xSGAddLoadClient(xsg, 0, &g_xserGlobal, xSER_xsgclt_ldproc_clt);
        xSGAddLoadClient(xsg, k_tagFill, &g_xserGlobal, xSER_xsgclt_ldproc_fill);
    }
    else
    {
        DBprintf(DBML_WARN, "XSER: Unknown savegame mode %d\n", (s32)mode);
    }
    return 1;
}
