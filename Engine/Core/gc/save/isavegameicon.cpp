// The icon block of the game files: titles by localisation, the banner and
// icon images, the status record's icon fields and the integrity check.

#include "isavegameicon.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "isavegame.h"
#include "isavegamelocal.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xRegion.h"
#include "xstransvc.h"
#include "xutil.h"

#include "BeReader.h"
#include "OSReport.h"

#include <cmath>
#include <cstring>

// Loads the icon and banner palette files, checks them, and builds from them the picture and text
// block at the head of a game file. iSG_load_icondata fills the shared buffers, checksums and
// unpacked palettes; iSG_bfr_icondata then copies pixels out of them, and iSG_upd_icostat tells
// the card's status record where they lie. The palettes point into the loaded buffers, so after
// iSG_discard_icondata a new block has empty image areas until the next load. iSG_curKosher goes
// the other way: it reads the head of a file on the card and compares its integrity text and title
// with what iSG_bfr_icondata writes.
const char* const g_isgProductBase = "QuorvaliansDoT";

namespace
{
u8* g_rawicon = nullptr;
u8* g_rawbanr = nullptr;
// Sizes as the loader gives them, rounded up, not the byte counts of the files. The checksums run
// over these sizes, so load and check must both use them.
u32 g_iconsize = 0;
u32 g_banrsize = 0;
// Checksums taken once at load, which iSG_chk_icondata compares with fresh ones to notice that a
// buffer has changed since.
u32 g_chkicon = 0;
u32 g_chkbanr = 0;
// Unpacked views of the two files. They hold pointers into g_rawicon and g_rawbanr and into
// themselves, so a plain copy of the struct would still point at the original's headers.
st_ISG_TPL_NATIVE g_icon{};
st_ISG_TPL_NATIVE g_banr{};

const char* const kTitleFR = "Les Imbattables : VEKSO";
const char* const kTitleDE = "Die Unfasslichen: KOLM";
const char* const kTitleUS = "The Quorvalians: DoTg";
// The Japanese title: a prefix turned into full-width letters, then the
// name in katakana.
const char* const kTitleJPPrefix = "QDT";
// Has no terminator: it must be copied by its size of 16, and iSG_title_for supplies the zero
// after it.
const u8 kTitleJPName[16] = {0x83, 0x4E, 0x83, 0x49, 0x83, 0x8B, 0x83, 0x94,
                             0x83, 0x40, 0x83, 0x8A, 0x83, 0x41, 0x83, 0x93};

u32 Crc(const u8* data, u32 size)
{
    u32 crc = xUtil_crc_init();
    return xUtil_crc_update(crc, data, (s32)size);
}

// Reports a palette-file problem once per call site kind.
void TplProblem(const char* name, const char* what, u32 idx)
{
    OSReportError("ISG: %s: %s (texture %u); its image stays empty\n", name, what, idx);
}
} // namespace

// Returns a string the caller must not free or change. A region without a case of its own, such as
// the UK, gets the US title. The Japanese title is built in a static buffer that the next Japanese
// call rewrites with the same bytes. len may be null.
const char* iSG_title_for(s32 region, u32* len)
{
    static char jp[32];
    const char* t;
    switch (region)
    {
    case eRegionFR:
        t = kTitleFR;
        break;
    case eRegionDE:
        t = kTitleDE;
        break;
    case eRegionJP:
        std::memset(jp, 0, sizeof(jp));
        strtosjis((u8*)jp, (const u8*)kTitleJPPrefix, 7);
        // The three prefix letters become two bytes each, so the name starts at byte 6 and ends at
        // 22. The cleared buffer of 32 supplies the terminator.
        std::memcpy(jp + 6, kTitleJPName, sizeof(kTitleJPName));
        t = jp;
        break;
    default:
        t = kTitleUS;
        break;
    }
    if (len)
    {
        *len = (u32)std::strlen(t);
    }
    return t;
}

// Reads the big-endian file field by field and fills out with headers in native form. Pixels are
// not copied: the headers point into file, which must outlive out. It returns 0 only when the file
// header or the descriptor table is bad. A refused image is logged and its descriptor keeps a null
// textureHeader, yet the result is still 1, so users must test that pointer.
s32 iSG_tpl_unpack(const u8* file, u32 size, st_ISG_TPL_NATIVE* out, u16 width, u16 height, const char* name)
{
    // Clearing first is what makes a refused image or an early return show up as null pointers and
    // a count of zero.
    std::memset(out, 0, sizeof(*out));
    BeReader r(file, size);
    u32 version = r.readU32();
    u32 count = r.readU32();
    u32 descOff = r.readU32();
    if (!r.ok() && version == ISG_TPL_VERSION)
    {
        OSReportError("ISG: %s: %u bytes, too short for its 12-byte header\n", name, size);
        return 0;
    }
    if (!r.ok() || version != ISG_TPL_VERSION)
    {
        xASSERTMSG(version == ISG_TPL_VERSION, "pal->versionNumber == 2142000");
        OSReportError("ISG: %s is not a texture palette file of version 2142000\n", name);
        return 0;
    }
    // descOff is compared with size before the subtraction, which would otherwise wrap, and the
    // product is taken in 64 bits so that a huge count cannot overflow. With 64 bytes and descOff
    // 12, 52 bytes remain: 6 descriptors (48 bytes) fit, 7 (56 bytes) are refused. The whole count
    // must fit, even the part beyond ISG_TPL_MAXDESC.
    if (count == 0 || descOff < 12 || descOff > size || (u64)count * 8 > size - descOff)
    {
        OSReportError("ISG: %s: %u descriptors at offset %u do not fit its %u bytes\n", name, count, descOff, size);
        return 0;
    }
    if (count > ISG_TPL_MAXDESC)
    {
        OSReportError("ISG: %s: %u descriptors, more than %u; only the first %u are read\n", name, count,
                      ISG_TPL_MAXDESC, ISG_TPL_MAXDESC);
    }
    out->pal.versionNumber = version;
    out->pal.numDescriptors = count < ISG_TPL_MAXDESC ? count : ISG_TPL_MAXDESC;
    out->pal.descriptorArray = out->desc;
    for (u32 i = 0; i < out->pal.numDescriptors; i++)
    {
        BeReader d(file + descOff + 8 * i, 8);
        u32 texOff = d.readU32();
        u32 clutOff = d.readU32();
        if (texOff == 0)
        {
            TplProblem(name, "no texture", i);
        }
        if (texOff != 0)
        {
            // A header that does not lie wholly inside the file leaves this reader without data,
            // and the ok() test below reports it. 36 is the sum of the fields read here: two of 2
            // bytes, seven integers and a float of 4, and four single bytes.
            BeReader t;
            if (texOff < size && size - texOff >= 36)
            {
                t = BeReader(file + texOff, 36);
            }
            // The header is filled in even for an image that is then refused; only the link from
            // the descriptor at the end makes it visible.
            st_ISG_TPL_TEXHEADER& h = out->tex[i];
            h.height = t.readU16();
            h.width = t.readU16();
            h.format = t.readU32();
            u32 dataOff = t.readU32();
            h.wrapS = t.readU32();
            h.wrapT = t.readU32();
            h.minFilter = t.readU32();
            h.magFilter = t.readU32();
            h.LODBias = t.readF32();
            t.u8v(h.edgeLODEnable);
            t.u8v(h.minLOD);
            t.u8v(h.maxLOD);
            t.u8v(h.unpacked);
            // RGB5A3 takes two bytes a pixel: 2048 for a 32 by 32 icon, 6144 for the 96 by 32
            // banner. The value is used only after the format and size tests have passed.
            u64 bytes = (u64)h.width * h.height * 2;
            if (!t.ok())
            {
                TplProblem(name, "texture header outside the file", i);
            }
            else if (h.format != ISG_TPL_FORMAT_RGB5A3)
            {
                TplProblem(name, "not RGB5A3", i);
            }
            else if (h.width != width || h.height != height)
            {
                TplProblem(name, "wrong size", i);
            }
            else if (dataOff > size || bytes > size - dataOff)
            {
                TplProblem(name, "pixels outside the file", i);
            }
            else
            {
                // Wrap modes 0 to 2, filters 0 to 5, a bias that is a
                // number, LODs in order and no unpacked mark in the file:
                // what the card's copy does not read, said all the same.
                if (h.wrapS > 2 || h.wrapT > 2 || h.minFilter > 5 || h.magFilter > 5 || !std::isfinite(h.LODBias) ||
                    h.edgeLODEnable > 1 || h.minLOD > h.maxLOD || h.unpacked != 0)
                {
                    OSReportError("ISG: %s: texture %u has settings out of range (wrap %u %u, filter %u %u, LOD %u to "
                                  "%u, mark %u); its image is kept\n",
                                  name, i, h.wrapS, h.wrapT, h.minFilter, h.magFilter, h.minLOD, h.maxLOD, h.unpacked);
                }
                h.data = file + dataOff;
                h.unpacked = 1;
                out->desc[i].textureHeader = &h;
            }
        }
        if (clutOff != 0)
        {
            BeReader c;
            if (clutOff < size && size - clutOff >= 12)
            {
                c = BeReader(file + clutOff, 12);
            }
            // Same scheme as for the texture: 12 header bytes, two bytes for a palette entry, and
            // a link only if header and entries lie inside the file.
            st_ISG_TPL_CLUTHEADER& h = out->clut[i];
            h.numEntries = c.readU16();
            c.u8v(h.unpacked);
            c.u8v(h.pad8);
            h.format = c.readU32();
            u32 dataOff = c.readU32();
            if (!c.ok() || dataOff > size || (u64)h.numEntries * 2 > size - dataOff)
            {
                TplProblem(name, "palette outside the file", i);
            }
            else
            {
                h.data = file + dataOff;
                h.unpacked = 1;
                out->desc[i].CLUTHeader = &h;
            }
        }
    }
    return 1;
}

s32 iSG_bnr_unpack(const u8* file, u32 size, st_ISG_TPL_NATIVE* out)
{
    DBprintf(DBML_INFO, "ISG: Using TPL version of banner\n");
    return iSG_tpl_unpack(file, size, out, 96, 32, "/BANNER.TPL");
}

// Gives null for an index at or past the count, and so for any index on a palette that has been
// cleared.
st_ISG_TPL_TEXDESCRIP* iSG_tpl_TEXGet(st_ISG_TPL_TEXPALETTE* pal, u32 idx)
{
    xASSERTMSG(idx < pal->numDescriptors, "idx < pal->numDescriptors");
    if (!pal->descriptorArray || idx >= pal->numDescriptors)
    {
        return nullptr;
    }
    return &pal->descriptorArray[idx];
}

namespace
{
// The bytes of the file itself: the whole-file load rounds its size up to
// 32 and what lies past the end is not the file's. The tail is cleared so
// that the checksum does not depend on it.
u32 FileBytes(const char* name, u8* loaded, u32 rounded)
{
    char path[IFILE_NAMELEN_MAX];
    iFileFullPath(name, path);
    tag_xFile file{};
    if (loaded == nullptr || iFileOpen(path, IFILE_FULLPATH, &file) != 0)
    {
        return 0;
    }
    u32 bytes = iFileGetSize(&file);
    iFileClose(&file);
    bytes = bytes < rounded ? bytes : rounded;
    std::memset(loaded + bytes, 0, rounded - bytes);
    return bytes;
}

void SayMissing(const char* name, const u8* raw, u32 bytes)
{
    if (!raw)
    {
        // The character after the slash tells the two names apart: 'I' for the icon, anything else
        // for the banner.
        OSReportError("ISG: %s not found; saved games show no %s\n", name, name[1] == 'I' ? "icon" : "banner");
    }
    else if (bytes == 0)
    {
        OSReportError("ISG: %s is empty; saved games show no %s\n", name, name[1] == 'I' ? "icon" : "banner");
    }
}
} // namespace

// Returns 1 only if both files were loaded and unpacked; one failing does not stop the other from
// being used. The buffers stay allocated afterwards because the palettes point into them.
s32 iSG_load_icondata()
{
    g_rawicon = (u8*)iFileLoad("/ICON.TPL", nullptr, &g_iconsize, 0);
    g_rawbanr = (u8*)iFileLoad("/BANNER.TPL", nullptr, &g_banrsize, 0);
    if (!g_rawicon)
    {
        g_iconsize = 0;
    }
    if (!g_rawbanr)
    {
        g_banrsize = 0;
    }
    // Must come before the checksums below, since it clears the tail bytes that they include.
    const u32 iconBytes = FileBytes("/ICON.TPL", g_rawicon, g_iconsize);
    const u32 banrBytes = FileBytes("/BANNER.TPL", g_rawbanr, g_banrsize);
    SayMissing("/ICON.TPL", g_rawicon, iconBytes);
    SayMissing("/BANNER.TPL", g_rawbanr, banrBytes);
    xASSERTMSG(g_rawicon, "(g_rawicon)");
    xASSERTMSG(g_iconsize, "(g_iconsize)");
    xASSERTMSG(g_rawbanr, "(g_rawbanr)");
    xASSERTMSG(g_banrsize, "(g_banrsize)");
    if (!(g_rawicon && g_iconsize && g_rawbanr && g_banrsize))
    {
        xASSERTMSG(0, "g_rawicon && g_iconsize && g_rawbanr && g_banrsize");
    }
    s32 ok = 1;
    if (g_rawicon && g_iconsize)
    {
        // Unpacking gets the true byte count, so that offsets into the cleared tail are refused,
        // while the checksum covers the rounded size.
        ok &= iconBytes != 0 && iSG_tpl_unpack(g_rawicon, iconBytes, &g_icon, 32, 32, "/ICON.TPL");
        g_chkicon = Crc(g_rawicon, g_iconsize);
    }
    else
    {
        ok = 0;
    }
    if (g_rawbanr && g_banrsize)
    {
        ok &= banrBytes != 0 && iSG_bnr_unpack(g_rawbanr, banrBytes, &g_banr);
        g_chkbanr = Crc(g_rawbanr, g_banrsize);
    }
    else
    {
        ok = 0;
    }
    return ok;
}

// Returns nonzero only if both buffers are loaded and still match their checksums from the load. A
// stored checksum equal to the CRC's start value also counts as a failure.
s32 iSG_chk_icondata()
{
    s32 ok = 1;
    if (g_rawicon)
    {
        u32 chksum = Crc(g_rawicon, g_iconsize);
        xASSERTMSG(g_chkicon != xUtil_crc_init(), "(g_chkicon != xUtil_crc_init())");
        xASSERTMSG(g_chkicon == chksum, "g_chkicon == chksum");
        ok &= g_chkicon == chksum && g_chkicon != xUtil_crc_init();
    }
    if (g_rawbanr)
    {
        u32 chksum = Crc(g_rawbanr, g_banrsize);
        xASSERTMSG(g_chkbanr != xUtil_crc_init(), "(g_chkbanr != xUtil_crc_init())");
        xASSERTMSG(g_chkbanr == chksum, "g_chkbanr == chksum");
        ok &= g_chkbanr == chksum && g_chkbanr != xUtil_crc_init();
    }
    return ok && g_rawicon && g_rawbanr;
}

void iSG_discard_icondata()
{
    DBprintf(DBML_INFO, "ISG: Releasing TPL data: assumes malloc/OSAlloc\n");
    if (g_rawicon)
    {
        iFileFree(g_rawicon);
    }
    if (g_rawbanr)
    {
        iFileFree(g_rawbanr);
    }
    g_rawicon = nullptr;
    g_rawbanr = nullptr;
    g_iconsize = 0;
    g_banrsize = 0;
    g_chkicon = 0;
    g_chkbanr = 0;
    // The palettes point into the buffers just freed. Clearing them sets their descriptor counts
    // to 0, so iSG_bfr_icondata skips the images.
    std::memset(&g_icon, 0, sizeof(g_icon));
    std::memset(&g_banr, 0, sizeof(g_banr));
}

const st_ISG_TPL_NATIVE* iSG_icondata()
{
    return &g_icon;
}

const st_ISG_TPL_NATIVE* iSG_bannerdata()
{
    return &g_banr;
}

// Gives the bytes the icon block takes up on the card, in whole sectors. The slot is only checked
// for range and does not change the result; a bad slot or sector size gives -1.
s32 iSG_cubeicon_size(s32 slot, s32 sectsize)
{
    if (slot != 0 && slot != 1)
    {
        return -1;
    }
    if (sectsize <= 0)
    {
        return -1;
    }
    if (sectsize % 512 != 0)
    {
        DBprintf(DBML_WARN, "ISG: ** DANGER ** Sector size unfriendly multiple\n");
    }
    // The smallest multiple of the sector size that is at least 512: 8192 stays 8192, while 200
    // gives 3 * 200 = 600. The icon block is then rounded up to whole units of this, so with 8192
    // one byte over a unit costs another 8192.
    s32 block = ((sectsize + 511) / sectsize) * sectsize;
    return (s32)((ISG_ICONBLOCK_SIZE + block - 1) / block) * block;
}

// Writes the icon block to dst and returns the address where the game data must start. dst needs
// room for the full ISG_ICONBLOCK_SIZE; any bytes between its end and the returned address are
// left untouched. The block is built in a static buffer, so two calls must not overlap.
char* iSG_bfr_icondata(char* dst, CARDStat*, const char* comment, s32 sectsize)
{
    static u8 block[ISG_ICONBLOCK_SIZE];
    std::memset(block, 0, sizeof(block));
    // Copied without its terminator, which the cleared block supplies. iSG_curKosher looks for
    // this text at the same offset.
    std::memcpy(block + ISG_ICON_OFF_INTEGCHK, g_isgProductBase, std::strlen(g_isgProductBase));
    u32 tlen = 0;
    const char* title = iSG_title_for(xSTGetLocalizationEnum(), &tlen);
    std::strncpy((char*)block + ISG_ICON_OFF_TITLE, title, 32);
    if (comment)
    {
        std::strncpy((char*)block + ISG_ICON_OFF_DESCRIPTION, comment, 32);
    }
    // strncpy adds no zero when the comment has 32 characters or more, so such a comment is cut to
    // 31 here.
    block[ISG_ICON_OFF_DESCRIPTION + 31] = 0;
    if (g_banr.pal.numDescriptors > 0)
    {
        st_ISG_TPL_TEXDESCRIP* d = iSG_tpl_TEXGet(&g_banr.pal, 0);
        // A null header means the unpacker refused the image, and its area then stays zero. The
        // same holds for the icon frames below.
        if (d && d->textureHeader)
        {
            std::memcpy(block + ISG_ICON_OFF_BANNER, d->textureHeader->data, ISG_BANNER_BYTES);
        }
    }
    u32 frames = g_icon.pal.numDescriptors < ISG_ICON_FRAMES ? g_icon.pal.numDescriptors : ISG_ICON_FRAMES;
    for (u32 i = 0; i < frames; i++)
    {
        st_ISG_TPL_TEXDESCRIP* d = iSG_tpl_TEXGet(&g_icon.pal, i);
        if (d && d->textureHeader)
        {
            std::memcpy(block + ISG_ICON_OFF_ICONS + i * ISG_ICON_BYTES, d->textureHeader->data, ISG_ICON_BYTES);
        }
    }
    std::memcpy(dst, block, sizeof(block));
    s32 area = iSG_cubeicon_size(0, sectsize);
    // If the sector size is not positive the area is -1, and the game data then follows directly
    // after the block.
    return dst + (area > 0 ? area : (s32)ISG_ICONBLOCK_SIZE);
}

// Sets only the icon fields of dst and leaves the rest of the record alone; the first argument is
// not read. The addresses are offsets in the game file and must match the layout iSG_bfr_icondata
// writes.
void iSG_upd_icostat(CARDStat*, CARDStat* dst)
{
    dst->commentAddr = 0;
    dst->iconAddr = ISG_ICON_OFF_BANNER;
    // Clears the banner format and bounce bits before setting the new format, and keeps the other
    // bits of the byte.
    dst->bannerFormat =
        (u8)((dst->bannerFormat & ~(CARD_STAT_BANNER_MASK | CARD_STAT_ANIM_BOUNCE)) | CARD_STAT_BANNER_RGB5A3);
    u16 formats = 0;
    u16 speeds = 0;
    for (u32 i = 0; i < ISG_ICON_FRAMES; i++)
    {
        // Format and speed take two bits a frame: frame 0 uses bits 0 and 1, frame 3 bits 6 and 7.
        // Sixteen bits therefore have room for eight frames.
        formats |= (u16)(CARD_STAT_ICON_RGB5A3 << (2 * i));
        speeds |= (u16)(CARD_STAT_SPEED_MIDDLE << (2 * i));
    }
    dst->iconFormat = formats;
    dst->iconSpeed = speeds;
}

namespace
{
// Compares the title without its last byte: 20 of the 21 characters of the US title. file must
// hold the block from its start.
bool TitleMatches(const u8* file, s32 region)
{
    u32 len = 0;
    const char* t = iSG_title_for(region, &len);
    u32 n = len > 0 ? len - 1 : 0;
    return std::memcmp(file + ISG_ICON_OFF_TITLE, t, n) == 0;
}
} // namespace

// Returns 0 only for a file shown to be wrong: no usable address in its status record, a different
// integrity text or a foreign title. If memory runs out or the read fails it returns 1, so 1 does
// not prove that the contents were checked.
s32 iSG_curKosher(CARDStat* stat, CARDFileInfo* finf)
{
    // Zero and values from 0x80000000 up, such as 0xFFFFFFFF, count as not set. iSG_upd_icostat
    // writes a comment address of 0, so for such files it is the icon address that passes.
    bool iconOk = stat->iconAddr >= 1 && stat->iconAddr <= 0x7FFFFFFFu;
    bool commentOk = stat->commentAddr >= 1 && stat->commentAddr <= 0x7FFFFFFFu;
    if (!iconOk && !commentOk)
    {
        return 0;
    }
    void* raw = xMemPushTemp(ISG_KOSHER_READ + 31, ISG_TEMP_ID, "isavegameicon.cpp", __FUNCTION__, __LINE__);
    if (!raw)
    {
        return 1;
    }
    // Card reads need a buffer aligned to 32 bytes, hence the 31 extra bytes requested: 0x1005
    // moves up to 0x1020. The unaligned raw pointer is the one to give back to iMemPopTemp.
    u8* buf = (u8*)(((uintptr_t)raw + 31) & ~(uintptr_t)31);
    std::memset(buf, 0, ISG_KOSHER_READ);
    s32 kosher = 1;
    s32 result = 0;
    if (!iSG_finf_read(finf, buf, ISG_KOSHER_READ, 0, &result))
    {
        DBprintf(DBML_WARN, "ISG: IntegChk Failed '%s' - %s\n", stat->fileName, iSG_result_text(result));
    }
    else
    {
        // Leaves out the last character, so 13 of the 14 are compared.
        u32 n = (u32)std::strlen(g_isgProductBase) - 1;
        if (std::memcmp(buf + ISG_ICON_OFF_INTEGCHK, g_isgProductBase, n) != 0)
        {
            kosher = 0;
        }
        else
        {
            // A bit mask with one bit per region. On a disc with exactly one of the two language
            // pairs below, a file saved under either language is accepted; otherwise the title
            // must be that of the current localisation.
            u32 langs = xSTGetDiscLanguageConfig();
            bool match;
            if (langs == ((1u << eRegionDE) | (1u << eRegionFR)))
            {
                match = TitleMatches(buf, eRegionFR) || TitleMatches(buf, eRegionDE);
            }
            else if (langs == ((1u << eRegionFR) | (1u << eRegionUK)))
            {
                match = TitleMatches(buf, eRegionFR) || TitleMatches(buf, eRegionUK);
            }
            else
            {
                match = TitleMatches(buf, xSTGetLocalizationEnum());
            }
            kosher = match ? 1 : 0;
        }
    }
    iMemPopTemp(raw);
    if (!kosher)
    {
        DBprintf(DBML_WARN, "ISG: '%s' appears to be corrupt!\n", stat->fileName);
    }
    return kosher;
}
