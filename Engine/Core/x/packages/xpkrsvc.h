#ifndef XPKRSVC_H
#define XPKRSVC_H

// Package reader. Opens package files, reads their dictionary into an asset
// table sorted by id and a layer table in load order, loads the layers one
// asynchronous read at a time into memory whose heap and lifetime depend on
// the layer type, places every asset inside its layer, converts it to host
// order by its type's layout schema, runs the type's read transform, spots
// the same asset id in several open packages, hands loaded assets to their
// type's "loaded" callback on activation, answers lookups (by id, by type
// and index, by address) and unloads. Its one client, the streaming asset
// service, reaches it through the versioned table PKRGetReadFuncs(1).

#include "xordarray.h"
#include "xpkrfmt.h"
#include "xTypes.h"
#include "xvepio.h"

// Limits.
constexpr s32 PKR_MAX_TYPES = 128;       // types of a registry; one more list for unknown types
constexpr s32 PKR_MAX_NAMLEN = 128;      // package names are shorter than this minus 2
constexpr s32 PKR_MAX_PACKAGES = 32;     // packages known at once
constexpr u32 PKR_DUMBNUM = 0x33333333u; // marker of an unfilled value
constexpr s32 PKR_DICT_BUFSIZE = 0x8000; // dictionary read buffer

// Reader options (displayed only).
enum
{
    PKR_OPT_GAMETIME = 0x1,
    PKR_OPT_STATS = 0x2,
    PKR_OPT_EXTRAINFO = 0x8,
    PKR_OPT_LAYERSORT = 0x20
};

// One record of an asset type registry; a registry ends with typetag 0.
struct PKRAssetType
{
    u32 typetag;
    u32 tflags;
    s32 typalign;
    // Runs once after the asset's layer is loaded; returns where the usable
    // data now is and stores its size.
    void* (*readXForm)(void* userdata, u32 aid, void* indata, u32 insize, u32* outsize);
    void* (*writeXForm)(void* userdata, u32 aid, void* indata, void* outdata, u32 insize, u32* outsize);
    // Called on activation; non-zero accepts the asset.
    s32 (*assetLoaded)(void* userdata, u32 aid, void* indata, s32 insize);
    void* (*makeData)(void* userdata, u32 aid, void* indata, u32 insize, u32* outsize);
    void (*cleanup)(void* userdata, u32 aid, void* indata);
    // Called when the package is unloaded, also with null data.
    void (*assetUnloaded)(void* indata, u32 aid);
    void (*writePeek)(void* userdata, u32 aid, void* indata, const char* filename);
};

// Asset load flags.
enum
{
    PKR_LDASS_ACTIVE = 0x10000, // accepted by the type's assetLoaded callback
    PKR_LDASS_READY = 0x80000,  // placed in memory
    PKR_LDASS_ISDUP = 0x100000, // a duplicate of an asset of another open package
    PKR_LDASS_ISNIL = 0x200000, // no data
    PKR_LDASS_NATIVE = 0x400000 // converted to host order
};

// Layer load flags.
enum
{
    PKR_LDLAY_INPROG = 0x1000000, // read queued
    PKR_LDLAY_ISDONE = 0x2000000  // processed or skipped
};

enum en_PKR_LAYER_LOAD_DEST
{
    PKR_LDDEST_SKIP = 0,
    PKR_LDDEST_KEEPSTATIC = 1,
    PKR_LDDEST_KEEPMALLOC = 2,
    PKR_LDDEST_RWHANDOFF = 3
};

struct st_PACKER_READ_DATA;

struct st_PACKER_ATOC_NODE
{
    u32 aid;
    u32 asstype;
    s32 d_off;
    s32 d_size;
    s32 d_pad;
    u32 d_chksum;
    s32 assalign;
    s32 infoflag;
    s32 loadflag;
    char* memloc;
    s32 x_size;
    s32 readcnt;
    s32 readrem;
    PKRAssetType* typeref;
    st_VEPLOADDATA* ownpkg;
    st_PACKER_READ_DATA* ownpr;
    char name[32];
    char fullname[128];
    s64 dbg_loadtime[4]; // ticks: load, transform, (unused), (unused)
};

struct st_PACKER_LTOC_NODE
{
    en_LAYER_TYPE laytyp;
    st_XORDEREDARRAY assref;
    s32 flg_ldstat;
    s32 danglecnt;
    u32 chksum;
    s32 laysize;
    char* laymem;
    char* laytru;
};

struct st_PACKER_READ_DATA
{
    PKRAssetType* types;
    void* userdata;
    u32 opts;
    u32 pkgver;
    s32 cltver;
    s32 subver;
    s32 compatver;
    st_VEPLOADDATA* pkg;
    u32 base_sector;
    s32 lockid;
    char packfile[PKR_MAX_NAMLEN];
    s32 asscnt;
    s32 laycnt;
    st_XORDEREDARRAY asstoc;
    st_XORDEREDARRAY laytoc;
    st_PACKER_ATOC_NODE* pool_anode;
    s32 pool_nextaidx;
    st_XORDEREDARRAY typelist[PKR_MAX_TYPES + 1];
    s32 time_made;
    s32 time_mod;
    s32 dbg_typlodtym_done;
    s64 dbg_typlodtym[PKR_MAX_TYPES + 1];
    s64 dbg_typxformtym[PKR_MAX_TYPES + 1];
    s64 dbg_readtime;
};

// Where an asset is, for lookups by id, by type and by address.
struct PKRAssetTOCInfo
{
    u32 aid;
    PKRAssetType* typeref;
    u32 sector;      // d_off / 32
    u32 plus_offset; // d_off % 32
    u32 size;
    void* mempos;
    const char* assetname;
    const char* filename;
};

enum en_pkrfindmyass
{
    PKR_FIND_FAILED = 0,
    PKR_FIND_EXACT = 1,
    PKR_FIND_EXACT_XFORM = 2,
    PKR_FIND_RANGE = 3,
    PKR_FIND_RANGE_XFORM = 4
};

// The client's function table.
struct PKRReadFuncs
{
    s32 api_ver;
    st_PACKER_READ_DATA* (*Init)(void* userdata, const char* pkgfile, u32 opts, s32* cltver, PKRAssetType* typelist,
                                 s32 fileflags);
    void (*Done)(st_PACKER_READ_DATA* pr);
    s32 (*LoadLayer)(st_PACKER_READ_DATA* pr, en_LAYER_TYPE laytyp);
    u32 (*GetAssetSize)(st_PACKER_READ_DATA* pr, u32 aid);
    void* (*LoadAsset)(st_PACKER_READ_DATA* pr, u32 aid, u32* size);
    void* (*AssetByType)(st_PACKER_READ_DATA* pr, u32 type, s32 index, u32* size);
    s32 (*AssetCount)(st_PACKER_READ_DATA* pr, u32 type);
    s32 (*IsAssetReady)(st_PACKER_READ_DATA* pr, u32 aid);
    s32 (*SetActive)(st_PACKER_READ_DATA* pr, en_LAYER_TYPE laytyp);
    const char* (*AssetName)(st_PACKER_READ_DATA* pr, u32 aid);
    u32 (*GetBaseSector)(st_PACKER_READ_DATA* pr);
    s32 (*GetAssetInfo)(st_PACKER_READ_DATA* pr, u32 aid, PKRAssetTOCInfo* info);
    s32 (*GetAssetInfoByType)(st_PACKER_READ_DATA* pr, u32 type, s32 index, PKRAssetTOCInfo* info);
    s32 (*PkgHasAsset)(st_PACKER_READ_DATA* pr, u32 aid);
    u32 (*PkgTimeStamp)(st_PACKER_READ_DATA* pr);
    void (*PkgDisconnect)(st_PACKER_READ_DATA* pr);
    void (*dbgrpt_stats)(st_PACKER_READ_DATA* pr, s32 opts);
    void (*dbgrpt_typeInfo)(st_PACKER_READ_DATA* pr, s32 opts);
    void (*dbgrpt_typeTally)(st_PACKER_READ_DATA* pr, s32 opts);
    void (*dbgrpt_layers)(st_PACKER_READ_DATA* pr, s32 opts);
    void (*dbgrpt_assets)(st_PACKER_READ_DATA* pr, s32 opts);
    void (*dbgrpt_kosher)(st_PACKER_READ_DATA* pr, s32 opts);
    void (*dbgrpt_loadtimes)(st_PACKER_READ_DATA* pr, s32 opts);
};

// Reference counted start and stop.
s32 PKRStartup();
s32 PKRShutdown();
// The table of version 1; null for any other version.
PKRReadFuncs* PKRGetReadFuncs(s32 apiver);
// One load step: 1 while there is loading work, 0 when all is loaded.
s32 PKRLoadStep(s32 flag);

st_PACKER_READ_DATA* PKR_ReadInit(void* userdata, const char* pkgfile, u32 opts, s32* cltver, PKRAssetType* typelist,
                                  s32 fileflags);
void PKR_ReadDone(st_PACKER_READ_DATA* pr);
s32 PKR_LoadLayer(st_PACKER_READ_DATA* pr, en_LAYER_TYPE laytyp);
s32 PKR_SetActive(st_PACKER_READ_DATA* pr, en_LAYER_TYPE laytyp);
void* PKR_FindAsset(st_PACKER_READ_DATA* pr, u32 aid, u32* size);
// Package memory: `isTemp` blocks come from the platform allocator (the
// true address in *memtru), others from the active engine heap. Also used
// by the debug link to give a replaced asset a block of its new size.
char* PKR_getmem(u32 mid, s32 amount, u32 aid, s32 align, u32 memtag, s32 isTemp, char** memtru);
void PKR_relmem(u32 mid, s32 amount, char* ptr, u32 aid, s32 isTemp);
st_PACKER_ATOC_NODE* PKR_FindAssetNode(st_PACKER_READ_DATA* pr, u32 aid, u32* size);
u32 PKR_GetAssetSize(st_PACKER_READ_DATA* pr, u32 aid);
s32 PKR_AssetCount(st_PACKER_READ_DATA* pr, u32 type);
void* PKR_AssetByType(st_PACKER_READ_DATA* pr, u32 type, s32 index, u32* size);
s32 PKR_GetAssetInfo(st_PACKER_READ_DATA* pr, u32 aid, PKRAssetTOCInfo* info);
s32 PKR_GetAssetInfoByType(st_PACKER_READ_DATA* pr, u32 type, s32 index, PKRAssetTOCInfo* info);
s32 PKR_PkgHasAsset(st_PACKER_READ_DATA* pr, u32 aid);
s32 PKR_IsAssetReady(st_PACKER_READ_DATA* pr, u32 aid);
const char* PKR_AssetName(st_PACKER_READ_DATA* pr, u32 aid);
u32 PKR_GetBaseSector(st_PACKER_READ_DATA* pr);
u32 PKR_getPackTimestamp(st_PACKER_READ_DATA* pr);
void PKR_Disconnect(st_PACKER_READ_DATA* pr);
en_pkrfindmyass PKRFindMyAsset(st_PACKER_READ_DATA* pr, PKRAssetTOCInfo* info, void* ptr);
u32 PKRAssetIDFromInst(void* inst);
// Reports (development build; empty in the release build).
void PKR_r_rpt_stats(st_PACKER_READ_DATA* pr, s32 opts);
void PKR_r_rpt_typeInfo(st_PACKER_READ_DATA* pr, s32 opts);
void PKR_r_rpt_typeTally(st_PACKER_READ_DATA* pr, s32 opts);
void PKR_r_rpt_layers(st_PACKER_READ_DATA* pr, s32 opts);
void PKR_r_rpt_assets(st_PACKER_READ_DATA* pr, s32 opts);
void PKR_r_rpt_kosher(st_PACKER_READ_DATA* pr, s32 opts);
void PKR_r_rpt_timetrak(st_PACKER_READ_DATA* pr, s32 opts);

#endif
