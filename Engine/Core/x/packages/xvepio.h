#ifndef XVEPIO_H
#define XVEPIO_H

// Chunk reader of package files. It walks the chunk tree with a stack of
// open chunks so that every read is bounded by the chunk it is in, skips to
// a chunk's end (pad byte included) when the caller leaves it, and offers a
// bypass mode in which the caller reads at absolute file positions, either
// directly or as one queued asynchronous read. Reached through its function
// table (get_VEPLFuncs); at most 8 package files are open at once.

#include "xbinio.h"
#include "xTypes.h"

// Open packages at once, and open chunks per package.
constexpr s32 VEPL_MAX_INSTANCES = 8;
constexpr s32 MAX_OPENBLK = 8;

enum en_READ_ASYNC_STATUS
{
    VEP_RDSTAT_NONE = -1,
    VEP_RDSTAT_INPROG = 0,
    VEP_RDSTAT_SUCCESS = 1,
    VEP_RDSTAT_FAILED = 2,
    VEP_RDSTAT_NOBYPASS = 3,
    VEP_RDSTAT_NOASYNC = 4
};

// One open chunk.
struct st_VEPLOADBLOCK
{
    s32 endpos; // file position just past the body and its pad byte
    u32 blk_id;
    s32 blk_remain; // body bytes not yet consumed
    s32 flags;
};

// One open package file.
struct st_VEPLOADDATA
{
    st_FILELOADINFO* fli;
    s32 lockid;
    s32 bypass;
    s32 bypass_recover; // loader position to restore when bypass ends; -1 off
    u32 base_sector;
    s32 use_async;
    en_READ_ASYNC_STATUS asyn_stat;
    s32 pos; // file position in block mode
    s32 top; // innermost open chunk; -1 when none
    s32 readTop;
    st_VEPLOADBLOCK stk[MAX_OPENBLK];
};

st_VEPLOADDATA* VEPLCreate(const char* filename, char* dblbuf, s32 dblbuf_size, s32 fileflags);
void VEPLDestroy(st_VEPLOADDATA* lddata);
u32 VEPLBaseSector(st_VEPLOADDATA* lddata);

// Id of the next chunk (entered), or 0 when the current chunk has no more,
// the file ends, or the next header is not a chunk that fits where it is.
u32 VEPLBlockEnter(st_VEPLOADDATA* lddata);
void VEPLBlockExit(st_VEPLOADDATA* lddata);

// Big-endian reads of cnt elements, bounded by the innermost chunk; a
// negative cnt asks for at most |cnt|. Results are element counts (bytes for
// VEPLReadBytes); in asynchronous bypass mode the read is only queued and
// the result is 1 (queued) or 0 (refused).
s32 VEPLReadBytes(st_VEPLOADDATA* lddata, char* buf, s32 cnt);
s32 VEPLReadShorts(st_VEPLOADDATA* lddata, s16* shorts, s32 cnt);
s32 VEPLReadLongs(st_VEPLOADDATA* lddata, s32* longs, s32 cnt);
s32 VEPLReadFloats(st_VEPLOADDATA* lddata, f32* floats, s32 cnt);

// A NUL-terminated string and its pad byte, consumed whole. At most
// bufsize - 1 characters are kept in buf, which is always terminated; the
// result is the number kept, or -1 when the chunk ends before the string's
// NUL (buf then holds what was there).
s32 VEPLReadString(st_VEPLOADDATA* lddata, char* buf, s32 bufsize);

s32 VEPLSetBypass(st_VEPLOADDATA* lddata, s32 enable, s32 use_async);
void VEPLSetSpot(st_VEPLOADDATA* lddata, s32 position);
en_READ_ASYNC_STATUS VEPLPollRead(st_VEPLOADDATA* lddata);

struct st_VEPLOADFUNCS
{
    st_VEPLOADDATA* (*create)(const char* filename, char* dblbuf, s32 dblbuf_size, s32 fileflags);
    void (*destroy)(st_VEPLOADDATA* lddata);
    u32 (*basesector)(st_VEPLOADDATA* lddata);
    u32 (*enter)(st_VEPLOADDATA* lddata);
    void (*exit)(st_VEPLOADDATA* lddata);
    s32 (*readBytes)(st_VEPLOADDATA* lddata, char* buf, s32 cnt);
    s32 (*readShorts)(st_VEPLOADDATA* lddata, s16* shorts, s32 cnt);
    s32 (*readLongs)(st_VEPLOADDATA* lddata, s32* longs, s32 cnt);
    s32 (*readFloats)(st_VEPLOADDATA* lddata, f32* floats, s32 cnt);
    s32 (*readString)(st_VEPLOADDATA* lddata, char* buf, s32 bufsize);
    s32 (*setBypass)(st_VEPLOADDATA* lddata, s32 enable, s32 use_async);
    void (*setSpot)(st_VEPLOADDATA* lddata, s32 position);
    en_READ_ASYNC_STATUS (*pollRead)(st_VEPLOADDATA* lddata);
};

st_VEPLOADFUNCS* get_VEPLFuncs();

#endif
