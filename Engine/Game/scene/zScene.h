#ifndef ZSCENE_H
#define ZSCENE_H

// The game scene: the engine scene plus the level's objects. Every object
// of a scene is created from the package's assets through two tables,
// `sInitTable` (kinds with an asset type of their own) and `dynamic_types`
// (kinds stored as 'DYNA' assets, told apart by the hash of a type name),
// kept in the object array `base` in creation order, and registered in a
// 4096-slot id table through which events, links and every subsystem find
// an object by its asset id.

#include "zGameCalls.h"
#include "xBase.h"
#include "xDynAsset.h"
#include "xScene.h"
#include "zBase.h"

#include <cstddef>
#include <new>
#include <type_traits>

struct _zPortal;
struct _zEnv;
struct RpAtomic;
struct xLightKit;
struct xModelPipe;
class xSerial;

// The level's parameters: the "Property:Scene" dynamic asset, used in
// place in the package (a scene without one gets a default record).
struct zSceneParameters
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 idle03ExtraCount;
    u32 idle03Extras; // offset from byte 16 of the asset of idle03ExtraCount animation ids
    u32 idle04ExtraCount;
    u32 idle04Extras; // the same for the fourth idle
    u8 bombCount;
    u8 extraIdleDelay;
    u8 hdrGlow;
    u8 hdrDarken;
    u32 uDefaultMusicHash;
    u32 flags;
    f32 waterTileWidth;
    f32 lodFadeDistance;
    f32 waterTileOffsetX;
    f32 waterTileOffsetZ;
    u8 numCheckpoints;
    u8 pad1[3];
    f32 grassDistFade;
    f32 grassDistCull;
    u32 piggybank;
    u32 maxAnimationMem;
    u32 maxArtMem;
    u32 maxDesignMem;
    u32 maxProgrammingMem;
    u8 pad[12];

    static const char* type_name() { return "Property:Scene"; }
};
static_assert(std::is_standard_layout_v<zSceneParameters> && sizeof(zSceneParameters) == 104);
static_assert(offsetof(zSceneParameters, idle03ExtraCount) == 16 && offsetof(zSceneParameters, idle04Extras) == 28);
static_assert(offsetof(zSceneParameters, bombCount) == 32 && offsetof(zSceneParameters, hdrDarken) == 35);
static_assert(offsetof(zSceneParameters, uDefaultMusicHash) == 36 && offsetof(zSceneParameters, flags) == 40);
static_assert(offsetof(zSceneParameters, waterTileWidth) == 44 && offsetof(zSceneParameters, lodFadeDistance) == 48);
static_assert(offsetof(zSceneParameters, waterTileOffsetX) == 52 && offsetof(zSceneParameters, waterTileOffsetZ) == 56);
static_assert(offsetof(zSceneParameters, numCheckpoints) == 60 && offsetof(zSceneParameters, grassDistFade) == 64);
static_assert(offsetof(zSceneParameters, grassDistCull) == 68 && offsetof(zSceneParameters, piggybank) == 72);
static_assert(offsetof(zSceneParameters, maxAnimationMem) == 76 && offsetof(zSceneParameters, maxProgrammingMem) == 88);
static_assert(offsetof(zSceneParameters, pad) == 92);

// Name hash of "Property:Scene".
constexpr u32 k_ZSCENE_PARAMETERS_TYPE = 0xFABDB3B3;

struct zScene : xScene
{
    _zPortal* pendingPortal; // portal of a pending scene change, or null
    s32 num_base;            // at most 4096
    xBase** base;            // every level object in creation order; entries may be empty
    u32 num_update_base;
    xBase** update_base;
    u32 baseCount[eBaseTypeCount];
    void* baseList[eBaseTypeCount]; // per base type, the block holding its objects
    _zEnv* zen;
    zSceneParameters* parameters;
    u8 enableDrawing;
};

// Size of the id table of every scene (a power of two).
constexpr s32 SCOBJ_HASHTABLE_SIZE = 1 << 12;

struct zSceneObjectInstanceDesc;

// Creation function of an sInitTable row: (scene, row, next object index),
// returns the next free index.
typedef u32 (*zSceneInitFunc)(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);
// Per-object initialiser: (object record, asset data).
typedef void (*zSceneObjectInitFunc)(void* object, void* asset);
// The xBase head of the object record at `record`; for classes with
// virtual functions the head need not sit at the record's start.
typedef xBase* (*zSceneRecordHeadFunc)(void* record);

// And back: the record of an object given its head.
typedef void* (*zSceneRecordOfFunc)(xBase* head);

template <class T>
xBase* zSceneRecordHead(void* record)
{
    return static_cast<xBase*>(std::launder(static_cast<T*>(record)));
}

template <class T>
void* zSceneRecordOf(xBase* head)
{
    return static_cast<T*>(head);
}

// One row of sInitTable. A row whose creation function makes nothing (the
// lob masters') still has its objects counted: they leave empty entries at
// the end of `base`.
struct zSceneObjectInstanceDesc
{
    const char* name;
    s32 baseType;
    u32 assetType;
    u32 sizeRuntime; // 0 for kinds whose records live elsewhere
    zSceneInitFunc func;
    zSceneObjectInitFunc objectInitFunc;
    u32 (*querySubObjects)(void* asset);
    zSceneRecordHeadFunc head; // null: the record starts with its xBase
    zSceneRecordOfFunc record; // null: the record starts with its xBase
};

// One row of dynamic_types. Rows without a loader are counted but create
// nothing.
struct dynamic_type_data
{
    const char* name;
    s32 type;
    u32 size;
    u8 is_ent;
    void (*load)(void* record, xDynAsset* asset, u32 assetSize);
    zSceneRecordHeadFunc head; // null: the record starts with its xBase
    zSceneRecordOfFunc record; // null: the record starts with its xBase
};

constexpr s32 k_ZSCENE_INIT_TABLE_ROWS = 31;
constexpr s32 k_ZSCENE_DYNAMIC_TYPE_ROWS = 95;
// 31 rows and a closing row whose name is null.
extern zSceneObjectInstanceDesc sInitTable[k_ZSCENE_INIT_TABLE_ROWS + 1];
extern const dynamic_type_data dynamic_types[k_ZSCENE_DYNAMIC_TYPE_ROWS];

// Id table.
void zSceneObjHashtableInit(s32 nobj);
void zSceneObjHashtableExit();
void zSceneObjHashtableAdd(u32 id, xBase* base);
xBase* zSceneObjHashtableGet(u32 id);
s32 zSceneObjHashtableUsage();

// Object array and names.
void zSceneSet(xBase* b, s32 idx);
void zSceneForAllBase(xBase* (*func)(xBase*, zScene*, void*), void* data);
void zSceneForAllBase(xBase* (*func)(xBase*, zScene*, void*), s32 baseType, void* data);

// Counting before any object exists: per-type counts and num_base for the
// sInitTable rows, then for dynamic_types.
void zSceneCountObjects(zScene* s);
u32 count_dynamic_types(const char* name);
// The counts of every row of dynamic_types at once, in the rows' order.
void count_dynamic_type_rows(u32 (&counts)[k_ZSCENE_DYNAMIC_TYPE_ROWS]);
void add_dynamic_types(zScene& s);
// Creation of the dynamic kinds; both return the next free object index.
u32 init_dynamic_types(zScene& s, u32 index);
u32 init_dynamic_type(zScene& s, u32 index, const dynamic_type_data& d);

// Creation functions of sInitTable.
u32 zSceneInitFunc_DefaultEnt(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);
u32 zSceneInitFunc_Default(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);
u32 zSceneInitFunc_Player(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);
u32 zSceneInitFunc_LobMaster(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);
u32 zSceneInitFunc_Volume(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);
u32 zSceneInitFunc_Surface(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);

// Registers the byte-order layout of the scene parameter asset with the
// package reader.
void zSceneRegisterSchemas();

// ---- Lifecycle.

// Lowest package version the game accepts.
constexpr s32 VEP_ASSET_VERSION = 0x000A0000;
// Longest driver chain the update-cull grouping follows, and the most
// passes of the driven sort.
constexpr s32 k_ZSCENE_MAX_DRIVER_CHAIN = 100;
constexpr s32 k_ZSCENE_MAX_DRIVENSORT_ITERS = 256;

// Heap levels of the current scene: before its preload package and after
// it; -1 while no scene is loaded.
extern s32 sMemDepthSceneStart;
extern s32 sMemDepthJustVEPStart;
extern s32 sDebugSceneSwitchCount;
extern u32 gTransitionSceneID;
// Occluders of the current frame.
extern s32 gOccludeCount;
// Reload index of the tweaks, 1 at program start.
extern s32 g_idx_reloadTweaks;

// Loads one package synchronously (mode 1 the main package, 2 the preload
// package, 3 the localised companion); 1 when done, 0 when a package that
// must exist is missing.
s32 zSceneLoadPackFile(u32 id, s32 options, bool noLocalized, const char* filename);
void zSceneInit(u32 theSceneID, s32 reloadInProgress);
void zSceneSetup();
void zSceneExit(s32 beginReload);
void zSceneMemLvlChkCB();

// Base types whose objects go on the update list.
bool BaseTypeNeedsUpdate(u8 baseType);
// The scene's model pipe walk: func(first atomic, pipe, sub-object set) for
// every model of every loaded package, and for one model.
typedef void (*zScenePipeFunc)(RpAtomic* atomic, xModelPipe& pipe, u32 subObjects);
// The entries of a pipe table asset (in host order) that can be used: its
// count, or the entries the asset holds when the count claims more (that
// is reported); 0 for a missing or too short asset.
s32 zScenePipeTableCount(const void* data, u32 size);
void PipeForAllSceneModels(zScenePipeFunc func);
void PipeForSceneModel(RpAtomic* model, u32 assetID, const char* name, u32 assetSize, zScenePipeFunc func);
// Orders the update list so that every driven entity comes after its
// driver.
void zSceneSortDriven(xBase** list, u32 count);
// The update-culling groups of the scene set-up, then the manager.
void zSceneUpdateCullInit(zScene* s);

// The extra idle animations of the scene parameters that were found, as
// animation files (xAnimFile) of the animation assets; ids that are missing
// or not animations leave no entry.
struct zSceneExtraIdles
{
    void** anim;
    u32 count;
};
extern zSceneExtraIdles zSceneIdle03Extras;
extern zSceneExtraIdles zSceneIdle04Extras;

// ---- Frame update and render.

extern f32 gSceneUpdateTime;
// Set while the player is drawn again after the effects (screen dump
// mode 2).
extern u8 draw_player_after_fx;
void zSceneUpdate(f32 elapsedSec);
void zSceneRenderPreFX();
void zSceneRenderPostFX();
void zSceneRenderPlayerAgain();
void ActivateCB(xBase* base);
void DeactivateCB(xBase* base);

// ---- Reset, persistence and portals (the scene's save-game client and
// reset arrive with the save-game system).
void zSceneEnableVisited(zScene* s);
void zSceneSave(zScene* s);
s32 zSceneSetup_serialTraverseCB(u32 clientID, xSerial* xser);

// ---- Services.

extern u32 enableScreenAdj;
extern f32 offsetx;
extern f32 offsety;
extern f32 oldOffsetx;
extern f32 oldOffsety;
extern f32 menuOldOffsetx;
extern f32 menuOldOffsety;
extern s32 show_loadtime;
extern s32 show_allscene;

const char* zSceneGetLevelName(u32 sceneID);
const char* zSceneGetAreaName(u32 sceneID);
s32 zSceneGetLevelIndex();
s32 zSceneCalcProgress();
void zScene_UpdateFlyToInterface(f32 dt);
void zScene_SetMinVSync();
// The light kit a cutscene is drawn with: the environment's, or the
// environment asset's object light kit; null when there is neither.
xLightKit* zSceneCutsceneLightKit();
void zSceneEnableScreenAdj(u32 enable);
// Switches the drawing of the scene on or off.
void zSceneEnableDrawing(zScene* s, bool enable);
void zSceneSetOldScreenAdj();
void zScene_ScreenAdjustMode_SetMenuOffset();
bool zScene_ScreenAdjustMode_WasAdjusted();
void zScene_ScreenAdjustMode_GetMenuOffset();
void zSceneResetScreenAdj();
// The adjustment input of one scene update.
void zSceneScreenAdjustUpdate();
void zSceneResetLightKits();
void zSceneSetObjectLightKit(xLightKit* objLightKit);
void zSceneDebugModeCB();
void IncrementTweakReloadIndex();

#endif
