#ifndef XSAVEGAME_H
#define XSAVEGAME_H

// The save-game system. A saved game is one data block built in memory from
// the blocks of registered clients and written to the memory card as one
// game file; a load reads it back, checks it and hands each client its own
// block. There is one instance (`xSGInit` .. `xSGDone`) and the questions the
// save and load screens ask about memory-card targets and game slots.
//
// Data block, every number big-endian: a 16-byte header ("GDAT", version 1,
// total size, CRC of bytes 16 on), then per client its id tag, reserved size
// R, used size U, U bytes of data and R - U filler bytes 0xBF. The leader
// block "LEDR" always comes first, so its 88-byte record lies at bytes
// 28..115.

#include "xTypes.h"

struct st_ISGSESSION;

constexpr u32 XSG_SAVETAG = xFourCC("GDAT");
constexpr s32 XSG_SAVE_VERSION = 1;
constexpr u32 XSG_DUMMY_VAL = 0x33333333;
constexpr u32 LEADER_TAG = xFourCC("LEDR");
constexpr s32 XSG_MAX_CLIENT = 128;
constexpr s32 XSG_MAXLEN_LABEL = 64;
// Bytes of the leader record and of the data block up to its end.
constexpr s32 k_XSG_LEADER_BYTES = 88;
constexpr s32 k_XSG_LEADER_READ = 116;
// The leader block's reserve in a save.
constexpr s32 k_XSG_LEADER_RESERVE = 256;

enum en_SAVEGAME_MODE : int
{
    XSG_MODE_LOAD = 10,
    XSG_MODE_SAVE = 11
};

enum
{
    XSG_STG_INIT = 1 << 0,
    XSG_STG_LDCLT = 1 << 1,
    XSG_STG_SVCLT = 1 << 2,
    XSG_STG_SETUP = 1 << 3,
    XSG_STG_PROC = 1 << 4,
    XSG_STG_ABORT = 1 << 30
};

enum en_XSGASYNC_STATUS
{
    XSG_ASTAT_NOOP = 0,
    XSG_ASTAT_INPROG = 1,
    XSG_ASTAT_SUCCESS = 2,
    XSG_ASTAT_FAILED = 3
};

enum en_XSG_WHYFAIL
{
    XSG_WHYERR_NONE = 0,
    XSG_WHYERR_NOCARD = 1,
    XSG_WHYERR_NOROOM = 2,
    XSG_WHYERR_DAMAGE = 3,
    XSG_WHYERR_CARDYANKED = 4,
    XSG_WHYERR_OTHER = 5,
    XSG_WHYERR_NOMORE = 6
};

struct st_XSAVEGAME_DATA;
// Opaque: the context a callback gets is its own client record.
struct st_XSAVEGAME_WRITECONTEXT;
struct st_XSAVEGAME_READCONTEXT;

typedef s32 (*XSGCltInfoFunc)(void*, st_XSAVEGAME_DATA*, s32* need, s32* reserve);
typedef s32 (*XSGCltProcFunc)(void*, st_XSAVEGAME_DATA*, st_XSAVEGAME_WRITECONTEXT*);
typedef s32 (*XSGCltLoadFunc)(void*, st_XSAVEGAME_DATA*, st_XSAVEGAME_READCONTEXT*, u32 idtag, s32 used);

struct st_XSAVEGAME_CLIENT
{
    u32 idtag;
    XSGCltInfoFunc cltinfo;
    XSGCltProcFunc cltproc;
    XSGCltLoadFunc cltload;
    void* cltdata;
    s32 needamt;
    s32 maxamt;
    s32 realamt;
    s32 buf_sizepos; // positions are byte offsets into the save buffer
    s32 buf_maxpos;
    s32 blokact;
    s32 blokmax;
    s32 blokpos; // byte offsets into the load buffer (0: none)
    s32 readpos;
    s32 readamt;
    s32 readremain;
};

// The decoded leader record (88 bytes in a file).
struct st_XSAVEGAME_LEADER
{
    char gameLabel[XSG_MAXLEN_LABEL];
    s32 progress;
    s64 gametime;
    s8 thumbIconIdx;
};

struct st_XSAVEGAME_DATA
{
    s32 gfile_idx;
    en_SAVEGAME_MODE mode;
    u32 stage;
    s32 gslot;
    char label[XSG_MAXLEN_LABEL];
    s32 progress;
    s32 thumbIconIdx;
    s64 playtime;
    u8* membuf;
    s32 memsize;
    s32 buf_curpos;
    s32 buf_sizespot;
    s32 buf_cksmspot;
    s32 totamt;
    u32 chksum;
    s32 upd_tally;
    s32 cltneed;
    s32 cltmax;
    s32 chdrneed;
    s32 stkcnt;
    st_XSAVEGAME_CLIENT cltstk[XSG_MAX_CLIENT];
    st_XSAVEGAME_CLIENT dfltloadclt;
    u32 file_chksum;
    u32 read_chksum;
    s32 readsize;
    u8* loadbuf;
    s32 loadsize;
    s32 walkpos;
    s32 walkremain;
    st_ISGSESSION* isgsess;
};

// Module, counted; both return the count after the call.
s32 xSGStartup();
s32 xSGShutdown();

// The instance.
st_XSAVEGAME_DATA* xSGInit(en_SAVEGAME_MODE mode);
s32 xSGAddSaveClient(st_XSAVEGAME_DATA* xsgdata, u32 idtag, void* cltdata, XSGCltInfoFunc infofunc,
                     XSGCltProcFunc procfunc);
s32 xSGAddLoadClient(st_XSAVEGAME_DATA* xsgdata, u32 idtag, void* cltdata, XSGCltLoadFunc loadfunc);
void xSGGameSet(st_XSAVEGAME_DATA* xsgdata, s32 gslot);
s32 xSGSetup(st_XSAVEGAME_DATA* xsgdata, s32 gslot, char* label, s32 progress, s64 playtime, s32 thumbIconIdx);
s32 xSGSetup(st_XSAVEGAME_DATA* xsgdata);
s32 xSGProcess(st_XSAVEGAME_DATA* xsgdata);
en_XSGASYNC_STATUS xSGAsyncStatus(st_XSAVEGAME_DATA* xsgdata, s32 block, en_XSG_WHYFAIL* whyFail, char* errmsg);
// 1 success, 0 failure, -1 damaged file.
s32 xSGWrapup(st_XSAVEGAME_DATA* xsgdata);
s32 xSGDone(st_XSAVEGAME_DATA* xsgdata);

// Writes and reads of a client's callbacks; each returns the elements done,
// 0 on failure. 32-bit values are stored most significant byte first.
s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, char* data, s32 elesiz, s32 n);
s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, char* data, s32 n);
s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, s32* data, s32 n);
s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, u32* data, s32 n);
s32 xSGWriteData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_WRITECONTEXT* wctxt, f32* data, s32 n);
s32 xSGWriteStrLen(const char* str);
s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, char* dest, s32 elesiz, s32 n);
s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, char* dest, s32 n);
s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, s32* dest, s32 n);
s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, u32* dest, s32 n);
s32 xSGReadData(st_XSAVEGAME_DATA* xsg, st_XSAVEGAME_READCONTEXT* rctxt, f32* dest, s32 n);

// Targets.
s32 xSGTgtCount(st_XSAVEGAME_DATA* xsgdata, s32* max);
s32 xSGTgtPhysSlotIdx(st_XSAVEGAME_DATA* xsgdata, s32 tidx);
s32 xSGTgtIsFormat(st_XSAVEGAME_DATA* xsgdata, s32 tidx, s32* badEncode);
s32 xSGTgtFormatTgt(st_XSAVEGAME_DATA* xsgdata, s32 tidx, s32* canRecover);
s32 xSGTgtSelect(st_XSAVEGAME_DATA* xsgdata, s32 tidx);
s32 xSGTgtHasGameDir(st_XSAVEGAME_DATA* xsgdata, s32 tidx);
s32 xSGTgtHaveRoom(st_XSAVEGAME_DATA* xsgdata, s32 tidx, s32 fsize, s32 slotidx, s32* bytesNeeded, s32* availOnDisk,
                   s32* needFile);
s32 xSGCheckMemoryCard(st_XSAVEGAME_DATA* xsgdata, s32 index);

// Game slots 0..2 of the active target. Without an instance (or a game
// directory) they answer as for an empty slot.
s32 xSGGameSize(st_XSAVEGAME_DATA* xsgdata, s32 gidx);
s32 xSGGameIsEmpty(st_XSAVEGAME_DATA* xsgdata, s32 gidx);
char* xSGGameModDate(st_XSAVEGAME_DATA* xsgdata, s32 gidx);
char* xSGGameLabel(st_XSAVEGAME_DATA* xsgdata, s32 gidx);
s32 xSGGameThumbIndex(st_XSAVEGAME_DATA* xsgdata, s32 gidx);
s32 xSGGameProgress(st_XSAVEGAME_DATA* xsgdata, s32 gidx);

// The 88-byte leader record, field by field (tests and tools use them too).
void xSG_EncodeLeader(const st_XSAVEGAME_LEADER& ldr, u8 out[k_XSG_LEADER_BYTES]);
void xSG_DecodeLeader(const u8 in[k_XSG_LEADER_BYTES], st_XSAVEGAME_LEADER* ldr);

// The autosave target cache: where the last save or load went, valid while
// the same card stays in place.
struct XSGAutoData
{
    u32 flg_autodata;
    s32 lastTarg;
    s32 lastGame;
    s32 lastPhysicalSlot;
    st_ISGSESSION* isg_monitor;

    s32 IsValid();
    void MarkInvalid();
    s32 SetCache(s32 targ, s32 game, s32 physSlot);
    void Discard();
    st_ISGSESSION* HWConnect(s32 targ);
    void HWDisconnect(st_ISGSESSION* isg);
    s32 HWCheckConnect(s32 targ);
    void Refresh();
    s32 LastTarget() const { return lastTarg; }
    s32 LastGame() const { return lastGame; }
    s32 LastPhysicalSlot() const { return lastPhysicalSlot; }
};

XSGAutoData* xSGAutoSave_GetCache();
void xSGAutoSave_Startup();

#endif
