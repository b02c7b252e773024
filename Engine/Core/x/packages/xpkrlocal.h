#ifndef XPKRLOCAL_H
#define XPKRLOCAL_H

// What the package reader's own files share: memory ids, the pool of open
// packages, the chunk reader table, and the helpers each part calls in the
// others. Nothing outside the reader includes this.

#include "xpkrsvc.h"

namespace xpkr_internal
{
extern const char* const PKR_CHANNEL;

constexpr u32 PKR_MID_PTOC = 0x50544F43; // dictionary read buffer
constexpr u32 PKR_MID_LYR = 0x4C595200;  // layer memory
constexpr u32 PKR_MID_ANOD = 0x414E4F44; // asset node block
constexpr u32 PKR_MID_LNOD = 0x4C4E4F44; // one layer node
constexpr u32 PKR_AID_FAKE = 0x46414B45;

constexpr u32 PKR_TYPE_SND = 0x534E4420;  // "SND "
constexpr u32 PKR_TYPE_SNDS = 0x534E4453; // "SNDS"
constexpr u32 PKR_AID_NEVERDUP = 0x98A3F56C;
constexpr u32 PKR_AID_NOXFORMSIZE = 0x7AB6743A;
constexpr s32 PKR_LARGE_ASSET = 500000;

// Internal asset flag: a layer already lists the asset.
constexpr s32 PKR_LDASS_INLAYER = 0x800000;

extern st_VEPLOADFUNCS* g_vepl;

extern st_PACKER_READ_DATA g_readdatainst[PKR_MAX_PACKAGES];
extern u32 g_loadlock;

// Allocation bookkeeping of the development build.
extern s32 g_memPairs;
extern s64 g_memAllocd;
extern s64 g_memFreed;

char* TypeText(u32 tag, s32 buf);
bool InUse(const st_PACKER_READ_DATA* pr);

// Layer memory (xpkrmem.cpp).
bool PKR_LayerMemReserve(st_PACKER_LTOC_NODE* layer);
void PKR_LayerMemRelease(st_PACKER_LTOC_NODE* layer);

// Tables (xpkrsvc.cpp).
s32 OrdComp_R_Asset(void* a, void* b);
st_PACKER_ATOC_NODE* NodeByID(st_PACKER_READ_DATA* pr, u32 aid);
s32 NodeSize(const st_PACKER_ATOC_NODE* node);
st_PACKER_LTOC_NODE* LayerAt(st_PACKER_READ_DATA* pr, s32 i);
st_PACKER_ATOC_NODE* AssetAt(st_PACKER_LTOC_NODE* layer, s32 i);

// Dictionary (xpkrdict.cpp).
u32 LayerTally(st_PACKER_LTOC_NODE* layer, st_PACKER_ATOC_NODE* node);
bool PKR_parse_TOC(st_PACKER_READ_DATA* pr, st_VEPLOADDATA* ld);

// Load steps (xpkrload.cpp).
void ClearLoadState();
s32 PKR_LoadStep_Async();
void FinishReadInFlight(st_PACKER_READ_DATA* pr, bool complete);
} // namespace xpkr_internal

PKRAssetType* PKR_type2typeref(u32 tag, PKRAssetType* types);
s32 PKR_typeHdlr_idx(st_PACKER_READ_DATA* pr, u32 tag);
s32 PKR_typeHdlr_cnt(st_PACKER_READ_DATA* pr);

// Layer type facts.
en_PKR_LAYER_LOAD_DEST PKR_LayerLoadDest(en_LAYER_TYPE laytyp);
u32 PKR_LayerMemTag(en_LAYER_TYPE laytyp);
const char* PKR_LayerTypeName(s32 laytyp);
bool PKR_LayerXformRuns(en_LAYER_TYPE laytyp);

// The layer of an asset node (null when no layer lists it) and the layer's
// position in the package's layer table.
st_PACKER_LTOC_NODE* PKR_LayerOfAsset(st_PACKER_READ_DATA* pr, st_PACKER_ATOC_NODE* node, s32* index);

#endif
