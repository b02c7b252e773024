#ifndef XBINIO_H
#define XBINIO_H

// Buffered loader of read-only binary files behind a function table:
// sequential reads of bytes and of 16-, 32- and 64-bit values stored in
// either byte order, skips and seeks, an optional caller-supplied read
// buffer that turns many small reads into whole-buffer reads, and one
// asynchronous read slot shared by the whole system. Errors are sticky:
// after a failed read or seek every later call of that loader does nothing.
//
// Values are handed to the caller in host order: the M forms decode
// big-endian data, the I forms little-endian data. Asynchronous reads decode
// the same way: when the read is reported done, its values are in host order.

#include "xFile.h"
#include "xTypes.h"

// Loaders available at once.
constexpr s32 XBINIO_MAX_LOADERS = 8;

enum en_FIOERRCODES
{
    FIOERR_NONE = 0,
    FIOERR_READFAIL = 1,
    FIOERR_WRITEFAIL = 2,
    FIOERR_SEEKFAIL = 3,
    FIOERR_USERABORT = 4
};

enum en_BIO_ASYNC_ERRCODES
{
    BINIO_ASYNC_FAIL = -1,
    BINIO_ASYNC_NOOP = 0,
    BINIO_ASYNC_INPROG = 1,
    BINIO_ASYNC_DONE = 2
};

// Buffer and asynchronous state of one loader slot.
struct st_BINIO_XTRADATA
{
    char* dbl_buf; // the caller's read buffer
    s32 dblbuf_size;
    s32 dbl_beg; // file range in the buffer; dbl_end exclusive
    s32 dbl_end;
    s32 dbl_amt; // bytes actually in the buffer
    u32 fpos;    // file position of the next read
    char* asyn_data;
    s32 asyn_amt; // element count
    s32 asyn_elesize;
    s32 asyn_ismot; // 1 big-endian, 0 little-endian
    en_BIO_ASYNC_ERRCODES asyn_status;
    char pad[12];
    s32 gcaskey; // the file layer's request id
};

struct st_FILELOADINFO
{
    void (*destroy)(st_FILELOADINFO* fli);
    s32 (*readBytes)(st_FILELOADINFO* fli, char* data, s32 cnt);
    s32 (*readMShorts)(st_FILELOADINFO* fli, s16* data, s32 cnt);
    s32 (*readMLongs)(st_FILELOADINFO* fli, s32* data, s32 cnt);
    s32 (*readMFloats)(st_FILELOADINFO* fli, f32* data, s32 cnt);
    s32 (*readMDoubles)(st_FILELOADINFO* fli, f64* data, s32 cnt);
    s32 (*readIShorts)(st_FILELOADINFO* fli, s16* data, s32 cnt);
    s32 (*readILongs)(st_FILELOADINFO* fli, s32* data, s32 cnt);
    s32 (*readIFloats)(st_FILELOADINFO* fli, f32* data, s32 cnt);
    s32 (*readIDoubles)(st_FILELOADINFO* fli, f64* data, s32 cnt);
    s32 (*skipBytes)(st_FILELOADINFO* fli, s32 fwd);
    s32 (*seekSpot)(st_FILELOADINFO* fli, s32 pos);
    void (*setDoubleBuf)(st_FILELOADINFO* fli, char* buf, s32 size);
    void (*discardDblBuf)(st_FILELOADINFO* fli);
    s32 (*asyncIRead)(st_FILELOADINFO* fli, s32 offset, char* data, s32 elesize, s32 cnt);
    s32 (*asyncMRead)(st_FILELOADINFO* fli, s32 offset, char* data, s32 elesize, s32 cnt);
    en_BIO_ASYNC_ERRCODES (*asyncReadStatus)(st_FILELOADINFO* fli);
    u32 lockid;
    en_FIOERRCODES error;
    u32 basesector;
    tag_xFile* privdata;
    st_BINIO_XTRADATA* xtradata;
    void* asyndata;
    s32 filesize;
    s32 remain;
    s32 position;
};

// Opens `filename` (file layer flags in `fileflags`) and returns its loader,
// or null when no slot is free or the file does not open.
st_FILELOADINFO* xBinioLoadCreate(const char* filename, s32 fileflags);

#endif
