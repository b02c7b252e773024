#ifndef XSTRANSVC_H
#define XSTRANSVC_H

// Streaming asset service: the engine's one door to package data. It keeps
// up to 32 open packages (scene slots), each opened from a scene id and
// found on the disc by the naming rules (main, companion and localised
// packages, in a folder named by the scene id's first two characters or at
// the root), drives the package reader's load steps between frames,
// activates a scene's assets, and answers every asset lookup by searching
// the open packages in slot order. It also holds the localisation code
// that selects the localised packages, and the set of languages on the disc.

#include "xRegion.h"
#include "xTypes.h"
#include "xpkrsvc.h"

constexpr s32 STRAN_MAX_SCENES = 32;

// Package modes (flgVepHop & XST_OPTS_MASKHH).
enum
{
    XST_OPTS_VEP = 1,   // the main package
    XST_OPTS_HOP = 2,   // the companion package
    XST_OPTS_LOCAL = 3, // the localised main package
    XST_OPTS_MASKHH = 3
};

// File flag: the path given to xSTPreLoadScene is used as it is.
constexpr s32 XST_FILEFLAG_PATH = 0x10;

struct st_STRAN_SCENE
{
    u32 scnid;
    s32 lockid;
    st_PACKER_READ_DATA* spkg;
    s32 flgVepHop;
    void* userdata;
    char fnam[256];
};

struct st_STRAN_DATA
{
    st_STRAN_SCENE hipscn[STRAN_MAX_SCENES];
    u32 loadlock;
};

extern st_STRAN_DATA g_xstdata;

// Called with 0.0 before and 1.0 after each package's activation.
typedef s32 (*xSTProgressMonitor)(void* userdata, f32 progress);

s32 xSTStartup(PKRAssetType* typeHandlers);
// True when the disc holds the scene's package (in its folder or flat);
// `looked` (may be null) gets the names looked for.
bool xSTSceneOnDisc(u32 sid, char* looked = nullptr, size_t lookedSize = 0);
s32 xSTShutdown();
bool xSTIsLoaded();

// Opens the package of the scene in the given mode; returns its client
// version, 0 when no package was opened.
s32 xSTPreLoadScene(u32 sid, void* userdata, s32 mode, s32 fileflags = 0, const char* path = nullptr);
s32 xSTQueueSceneAssets(u32 sid, s32 mode);
// One load step: 0.0 while loading goes on, above 1.0 when all is loaded.
f32 xSTLoadStep(u32 unused);
void xSTDisconnect(u32 sid, s32 mode);
s32 xSTSwitchScene(u32 sid, void* userdata, xSTProgressMonitor progress);
// which: bit 0 the main package, bit 2 the localised one, bit 1 the companion.
void xSTUnLoadSceneMany(u32 sid, s32 which);

void* xSTFindAsset(u32 aid, u32* size = nullptr);
st_PACKER_ATOC_NODE* xSTFindAssetNode(u32 aid, u32* size = nullptr);
s32 xSTAssetCountByType(u32 type);
void* xSTFindAssetByType(u32 type, s32 index, u32* size = nullptr);
s32 xSTGetAssetInfo(u32 aid, PKRAssetTOCInfo* info);
// The type tag of asset `aid` ('MINF', 'ANIM'...), 0 when no asset has it.
u32 xSTAssetTypeTag(u32 aid);
// The data of asset `aid` when it is of type `type` ('MODL', 'SPLN'...),
// else null: level data may name an asset of any kind where it means one of
// a kind, and another kind's data must never be taken for it.
void* xSTFindAssetOfType(u32 aid, u32 type, u32* size = nullptr);
s32 xSTGetAssetInfoByType(u32 type, s32 index, PKRAssetTOCInfo* info);
const char* xSTAssetName(u32 aid);
const char* xSTAssetName(void* instance);
const char* xSTAssetNameFromPointer(void* ptr);
s32 xSTRandMemToAsset(PKRAssetTOCInfo* info, void* ptr);
const char* xST_xAssetID_VEPFullPath(u32 aid);
const char* xST_xAssetID_VEPFullPath(u32 aid, u32* sid);
s32 xSTGetAssetTypes(u32* types, s32 max);
const char* xSTAssetNameOrID(u32 aid);

void xSTReportLoadTimes(u32 sid, s32 detailed);

// Localisation. The code is kept with a leading underscore, as the
// localised package names use it ("_US" until one is set).
void xSTSetLocalizationCode(const char* code);
const char* xSTGetLocalizationCode();
// The current localisation; eRegionUnknown until one is set.
xRegion xSTGetLocalizationEnum();
// The set of languages on the disc: one bit per region 0 to 20.
void xSTAddToDiscLanguageConfig(xRegion region);
u32 xSTGetDiscLanguageConfig();
// Forgets the set (a console reading another disc; tests).
void xSTClearDiscLanguageConfig();

// Package file names of a scene (static buffers, overwritten by the next
// call): "AB/AB01_US.VEP" and "AB01_US.VEP" forms.
const char* XST_translate_sid_path(u32 sid, const char* ext, bool localised);
const char* XST_translate_sid(u32 sid, const char* ext, bool localised);

// Slots.
st_STRAN_SCENE* XST_find_bySID(u32 sid, s32 mode);
s32 XST_cnt_locked();
st_STRAN_SCENE* XST_nth_locked(s32 n);

#endif
