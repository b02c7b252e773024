#ifndef ISAVEGAMEICON_H
#define ISAVEGAMEICON_H

// The icon block at the start of every game file (what the console's card
// manager shows, and the game's own integrity text), the banner and icon
// images it is built from, and the integrity check run at every read open.
//
// The images are texture palette files read whole from the disc
// ("/ICON.TPL", "/BANNER.TPL"). They are checked against their own size and
// described by native records that point into the loaded bytes; the loaded
// bytes are never changed.

#include "CARD.h"
#include "xTypes.h"

struct st_ISG_MEMCARD_DATA;

// The icon block (big-endian, at file offset 0).
constexpr u32 ISG_ICONBLOCK_SIZE = 23616;
constexpr u32 ISG_ICON_OFF_TITLE = 0;
constexpr u32 ISG_ICON_OFF_DESCRIPTION = 32;
constexpr u32 ISG_ICON_OFF_BANNER = 64;
constexpr u32 ISG_ICON_OFF_ICONS = 6208;
constexpr u32 ISG_ICON_OFF_BUNCHO = 22592;
constexpr u32 ISG_ICON_OFF_INTEGCHK = 23104;
constexpr u32 ISG_BANNER_BYTES = 6144; // 96 x 32 RGB5A3
constexpr u32 ISG_ICON_BYTES = 2048;   // 32 x 32 RGB5A3
constexpr u32 ISG_ICON_FRAMES = 8;
// What the integrity check reads: the block rounded up to 512.
constexpr u32 ISG_KOSHER_READ = 24064;

constexpr u32 ISG_TPL_VERSION = 2142000;
constexpr u32 ISG_TPL_FORMAT_RGB5A3 = 5;
// Descriptors of a palette file described at most.
constexpr u32 ISG_TPL_MAXDESC = 16;

extern const char* const g_isgProductBase; // "QuorvaliansDoT"

// Native forms of the palette file's records: the file's offsets become
// pointers into the loaded bytes, checked against the file first.
struct st_ISG_TPL_TEXHEADER
{
    u16 height;
    u16 width;
    u32 format;
    const u8* data;
    u32 wrapS;
    u32 wrapT;
    u32 minFilter;
    u32 magFilter;
    f32 LODBias;
    u8 edgeLODEnable;
    u8 minLOD;
    u8 maxLOD;
    u8 unpacked;
};

struct st_ISG_TPL_CLUTHEADER
{
    u16 numEntries;
    u8 unpacked;
    u8 pad8;
    u32 format;
    const u8* data;
};

struct st_ISG_TPL_TEXDESCRIP
{
    st_ISG_TPL_TEXHEADER* textureHeader; // null: none, or refused
    st_ISG_TPL_CLUTHEADER* CLUTHeader;   // null: none, or refused
};

struct st_ISG_TPL_TEXPALETTE
{
    u32 versionNumber;
    u32 numDescriptors;
    st_ISG_TPL_TEXDESCRIP* descriptorArray;
};

// The records of one palette file.
struct st_ISG_TPL_NATIVE
{
    st_ISG_TPL_TEXPALETTE pal;
    st_ISG_TPL_TEXDESCRIP desc[ISG_TPL_MAXDESC];
    st_ISG_TPL_TEXHEADER tex[ISG_TPL_MAXDESC];
    st_ISG_TPL_CLUTHEADER clut[ISG_TPL_MAXDESC];
};

s32 iSG_load_icondata();
s32 iSG_chk_icondata();
void iSG_discard_icondata();
s32 iSG_cubeicon_size(s32 slot, s32 sectsize);
char* iSG_bfr_icondata(char* dst, CARDStat* stat, const char* comment, s32 sectsize);
void iSG_upd_icostat(CARDStat* stat, CARDStat* dst);

// Describes a palette file of `size` bytes whose textures must be
// `width` x `height` RGB5A3. 1 when the file is one (textures that break
// the rules are reported and left out), 0 for a wrong version or a file
// whose header or descriptors do not fit.
s32 iSG_tpl_unpack(const u8* file, u32 size, st_ISG_TPL_NATIVE* out, u16 width, u16 height, const char* name);
s32 iSG_bnr_unpack(const u8* file, u32 size, st_ISG_TPL_NATIVE* out);
st_ISG_TPL_TEXDESCRIP* iSG_tpl_TEXGet(st_ISG_TPL_TEXPALETTE* pal, u32 idx);

s32 iSG_curKosher(CARDStat* stat, CARDFileInfo* finf);
s32 iSG_fileKosher(st_ISG_MEMCARD_DATA* mcdata, const char* fname, s32 delbad, s32* deleted);

// The loaded images, for tests.
const st_ISG_TPL_NATIVE* iSG_icondata();
const st_ISG_TPL_NATIVE* iSG_bannerdata();
// The title of a localisation, the bytes compared and their count.
const char* iSG_title_for(s32 region, u32* len);

#endif
