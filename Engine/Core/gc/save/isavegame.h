#ifndef ISAVEGAME_H
#define ISAVEGAME_H

// The memory-card layer: the console end of the save system. It turns the
// cards in the two slots into numbered targets, mounts, checks, repairs and
// formats them, names the game files and writes and reads one game file at
// a time. Every game file starts with the icon block (title, comment,
// banner, icons and integrity text; isavegameicon.h) followed by the game
// data. Every operation finishes before it returns: the library's
// asynchronous calls are waited for in loops that run the disc check.

#include "CARD.h"
#include "xTypes.h"

enum en_NAMEGEN_TYPE
{
    ISG_NGTYP_GAMEDIR = 0,
    ISG_NGTYP_GAMEFILE = 1,
    ISG_NGTYP_CONFIG = 2,
    ISG_NGTYP_ICONTHUM = 3
};

enum en_ISG_IOMODE
{
    ISG_IOMODE_READ = 1,
    ISG_IOMODE_WRITE = 2,
    ISG_IOMODE_APPEND = 3 // not served
};

enum en_CHGCODE
{
    ISG_CHG_NONE = 0,
    ISG_CHG_TARGET = 1,
    ISG_CHG_GAMELIST = 2
};

enum en_ASYNC_OPSTAT
{
    ISG_OPSTAT_FAILURE = -1,
    ISG_OPSTAT_INPROG = 0,
    ISG_OPSTAT_SUCCESS = 1
};

enum en_ASYNC_OPCODE
{
    ISG_OPER_NOOP = 0,
    ISG_OPER_INIT = 1,
    ISG_OPER_SAVE = 2,
    ISG_OPER_LOAD = 3
};

enum en_ISG_WHYFAIL
{
    ISG_WHYERR_NONE = 0,
    ISG_WHYERR_NOCARD = 1,
    ISG_WHYERR_NOROOM = 2,
    ISG_WHYERR_DAMAGE = 3,
    ISG_WHYERR_OTHER = 4,
    ISG_WHYERR_NOMORE = 5
};

enum en_ISGMC_ERRSTATUS
{
    ISGMC_ERR_NONE = 0,
    ISGMC_ERR_NOMEMCARD = 1,
    ISGMC_ERR_MKDIR = 2,
    ISGMC_ERR_OPEN = 3,
    ISGMC_ERR_CLOSE = 4,
    ISGMC_ERR_READ = 5,
    ISGMC_ERR_WRITE = 6
};

enum en_ASYNC_OPERR
{
    ISG_OPERR_NONE = 0,
    ISG_OPERR_NOOPER = 1,
    ISG_OPERR_MULTIOPER = 2,
    ISG_OPERR_INITFAIL = 3,
    ISG_OPERR_GAMEDIR = 4,
    ISG_OPERR_NOCARD = 5,
    ISG_OPERR_NOROOM = 6,
    ISG_OPERR_DAMAGE = 7,
    ISG_OPERR_CORRUPT = 8,
    ISG_OPERR_OTHER = 9,
    ISG_OPERR_SVNOSPACE = 10,
    ISG_OPERR_SVINIT = 11,
    ISG_OPERR_SVWRITE = 12,
    ISG_OPERR_SVOPEN = 13,
    ISG_OPERR_LDINIT = 14,
    ISG_OPERR_LDREAD = 15,
    ISG_OPERR_LDOPEN = 16,
    ISG_OPERR_TGTERR = 17,
    ISG_OPERR_TGTREM = 18,
    ISG_OPERR_TGTPREP = 19,
    ISG_OPERR_UNKNOWN = 20,
    ISG_OPERR_NOMORE = 21
};

// Target state flags (iSGTgtState).
enum
{
    ISG_TGTSTATE_PRESENT = 0x1,
    ISG_TGTSTATE_FORMATTED = 0x2,
    ISG_TGTSTATE_CARD = 0x4,
    ISG_TGTSTATE_READY = 0x8,
    ISG_TGTSTATE_UNUSABLE = 0x1000000,
    ISG_TGTSTATE_IOERROR = 0x2000000,
    ISG_TGTSTATE_BADENCODING = 0x4000000,
    ISG_TGTSTATE_BADSECTOR = 0x8000000
};

constexpr s32 ISG_NUM_SLOTS = 2;
constexpr s32 ISG_NUM_GAMES = 3;
constexpr s32 ISG_MAXSTR_SAVENAME = 32;
constexpr s32 ISG_LEGAL_SECTSIZE = 8192;
constexpr u32 ISG_TEMP_ID = 0x49534754; // "ISGT"

struct st_ISG_MEMCARD_DATA
{
    s32 ismounted;
    s32 myphys;
    s32 sectsize;
    CARDFileInfo cur_finf;
    CARDStat cur_stat;
    s64 cur_ftime;
    s32 off_nextwrite;
    CARDFileInfo finfcache;
    CARDStat statcache;
    s64 timecache;
    en_ISGMC_ERRSTATUS mcerr;
    s32 cardIsIll;
};

struct st_ISGSESSION
{
    st_ISG_MEMCARD_DATA physcard[ISG_NUM_SLOTS];
    s32 idx_actvcard;
    en_CHGCODE chgcode;
    en_ASYNC_OPERR as_operr;
    en_ASYNC_OPSTAT as_fakestat;
    en_ISG_WHYFAIL whyFail;
    void (*chgfunc)(void*, en_CHGCODE);
    void* cltdata;
};

s32 iSGStartup();
s32 iSGShutdown();
st_ISGSESSION* iSGSessionBegin(void* cltdata, void (*chgfunc)(void*, en_CHGCODE), s32);
void iSGSessionEnd(st_ISGSESSION* isgdata);

s32 iSGMaxSaveGame(st_ISGSESSION* isgdata);
s32 iSGTgtCount(st_ISGSESSION* isgdata, s32* max);
s32 iSGTgtPhysSlotIdx(st_ISGSESSION* isgdata, s32 tidx);
s32 iSGTgtSetActive(st_ISGSESSION* isgdata, s32 tidx);
u32 iSGTgtState(st_ISGSESSION* isgdata, s32 tidx, const char* dpath);
s32 iSGTgtFormat(st_ISGSESSION* isgdata, s32 tidx, s32, s32* canRecover);
s32 iSGTgtFreeSpace(st_ISGSESSION* isgdata, s32 tidx, s32* blockbytes, s32* freefiles);
s32 iSGTgtHaveRoom(st_ISGSESSION* isgdata, s32 tidx, s32 fsize, const char* dpath, const char* fname, s32* blocksneeded,
                   s32* blocksfree, s32* newfile);
s32 iSGCheckMemoryCard(st_ISGSESSION* isgdata, s32 slot);
s32 iSGCheckForWrongDevice();
s32 iSGIsGameCorrupt(st_ISGSESSION* isgdata, s32 gslot);

char* iSGMakeName(en_NAMEGEN_TYPE type, const char* base, s32 idx);
s32 iSGSelectGameDir(st_ISGSESSION* isgdata, const char* dname);
s32 iSGSetupGameDir(st_ISGSESSION* isgdata, const char* dname, s32);
s32 iSGFileSize(st_ISGSESSION* isgdata, const char* fname);
char* iSGFileModDate(st_ISGSESSION* isgdata, const char* fname);
char* iSGFileModDate(st_ISGSESSION* isgdata, const char* fname, s32* sec, s32* min, s32* hr, s32* mon, s32* day,
                     s32* yr);
void iSGMakeTimeStamp(char* str);
s32 iSGSaveFile(st_ISGSESSION* isgdata, const char* fname, char* data, s32 n, s32, char* comment);
s32 iSGLoadFile(st_ISGSESSION* isgdata, const char* fname, char* databuf, s32);
s32 iSGReadLeader(st_ISGSESSION* isgdata, const char* fname, char* databuf, s32 numbytes, s32);
en_ASYNC_OPSTAT iSGPollStatus(st_ISGSESSION* isgdata, en_ASYNC_OPCODE* curop, s32 block);
en_ASYNC_OPERR iSGOpError(st_ISGSESSION* isgdata, char* errmsg);

void iSGAutoSave_Startup();
st_ISGSESSION* iSGAutoSave_Connect(s32 idx_target, void* cltdata, void (*chgfunc)(void*, en_CHGCODE));
void iSGAutoSave_Disconnect(st_ISGSESSION* isg);
s32 iSGAutoSave_Monitor(st_ISGSESSION* isg, s32 idx_target);

// Development tools, behind switches that start off.
#ifdef X_DEBUG
const char* iSGDB_tlate_cardres(s32 result);
void iSGDB_dump_curstat(const CARDStat* st);
void iSGDB_dump_curfinf(const CARDFileInfo* fi);
s32 iSGDB_TgtForceFormat(st_ISGSESSION* isgdata, s32 tidx);
// The switches (1 = off for NukaDaCarda, 0 = off for each target of
// FilaDaCarda), for tests.
extern s32 g_isgNukaOff;
extern s32 g_isgFilaTargets[3];
void NukaDaCarda();
void FilaDaCarda();
#endif

#endif
