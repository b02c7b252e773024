#ifndef XMEMMGRUSAGETRACKER_H
#define XMEMMGRUSAGETRACKER_H

// Allocation tags and usage reports. Every engine allocation names a usage
// tag, and every tag belongs to one of four departments. The development
// build counts the bytes of each tag per heap level (a push copies the
// counters, a pop returns to the older copy), adds the memory that the
// package reader and the platform allocator take outside the engine heaps,
// shows the totals on a debug page and writes them to a log file. The
// release build keeps the tag arguments and counts nothing.

#include "xTypes.h"

enum eMemMgrTag
{
    eMemMgrTag_2D = 0,
    eMemMgrTag_Anim = 1,
    eMemMgrTag_Audio = 2,
    eMemMgrTag_Bomb = 3,
    eMemMgrTag_Camera = 4,
    eMemMgrTag_Cinematic = 5,
    eMemMgrTag_Components = 6,
    eMemMgrTag_Destructible = 7,
    eMemMgrTag_Debug = 8,
    eMemMgrTag_Decal = 9,
    eMemMgrTag_Duplicator = 10,
    eMemMgrTag_Event = 11,
    eMemMgrTag_FMV = 12,
    eMemMgrTag_FXActionLine = 13,
    eMemMgrTag_FXRibbon = 14,
    eMemMgrTag_Enemy = 15,
    eMemMgrTag_EnergyStream = 16,
    eMemMgrTag_EntityMisc = 17,
    eMemMgrTag_EnvSpatial = 18,
    eMemMgrTag_EnvAbstract = 19,
    eMemMgrTag_Explosion = 20,
    eMemMgrTag_Flame = 21,
    eMemMgrTag_FlameThrower = 22,
    eMemMgrTag_ForceFieldEffect = 23,
    eMemMgrTag_FrozenObject = 24,
    eMemMgrTag_Grass = 25,
    eMemMgrTag_HierarchyBound = 26,
    eMemMgrTag_HUD = 27,
    eMemMgrTag_QuorvalSlam = 28,
    eMemMgrTag_Im3DHelper = 29,
    eMemMgrTag_LaserBeam = 30,
    eMemMgrTag_LaserBolt = 31,
    eMemMgrTag_Light = 32,
    eMemMgrTag_Lightning = 33,
    eMemMgrTag_Lightweight = 34,
    eMemMgrTag_Message = 35,
    eMemMgrTag_Model = 36,
    eMemMgrTag_MotionBlur = 37,
    eMemMgrTag_Movable = 38,
    eMemMgrTag_MovePoint = 39,
    eMemMgrTag_NavigationMesh = 40,
    eMemMgrTag_NPCFX = 41,
    eMemMgrTag_NPCWalls = 42,
    eMemMgrTag_NPCGate = 43,
    eMemMgrTag_OneLiner = 44,
    eMemMgrTag_OrdArrayMgr = 45,
    eMemMgrTag_Packer = 46,
    eMemMgrTag_PackerAssetPool = 47,
    eMemMgrTag_PackerDefault = 48,
    eMemMgrTag_PackerTOC = 49,
    eMemMgrTag_PackerUnknown = 50,
    eMemMgrTag_Particle = 51,
    eMemMgrTag_Physics = 52,
    eMemMgrTag_Player = 53,
    eMemMgrTag_Projectile = 54,
    eMemMgrTag_RenderBuffer = 55,
    eMemMgrTag_Rubble = 56,
    eMemMgrTag_Scene = 57,
    eMemMgrTag_ScreenFX = 58,
    eMemMgrTag_Serializer = 59,
    eMemMgrTag_Shadow = 60,
    eMemMgrTag_Shower = 61,
    eMemMgrTag_SmashRing = 62,
    eMemMgrTag_SoundRAMAsset = 63,
    eMemMgrTag_Splash = 64,
    eMemMgrTag_Spline = 65,
    eMemMgrTag_SpotLight = 66,
    eMemMgrTag_Subtitle = 67,
    eMemMgrTag_Texture = 68,
    eMemMgrTag_TextureStream = 69,
    eMemMgrTag_Throwable = 70,
    eMemMgrTag_ThrowableSystem = 71,
    eMemMgrTag_Trigger = 72,
    eMemMgrTag_UberLaser = 73,
    eMemMgrTag_UI = 74,
    eMemMgrTag_UpdateCullMgr = 75,
    eMemMgrTag_VideoRAMAsset = 76,
    eMemMgrTag_ReactiveAnim = 77,
    eMemMgrTag_RenderWare = 78,
    eMemMgrTag_Shrapnel = 79,
    eMemMgrTag_Water = 80,
    eMemMgrTag_WaterHose = 81,
    eMemMgrTag_AnimCustom = 82,
    eMemMgrTag_SwitchLever = 83,
    eMemMgrTag_PlayerFX = 84,
    eMemMgrTag_RenderWareMisc = 85,
    eMemMgrTag_DecalRWMalloc = 86,
    eMemMgrTag_Heists = 87,
    eMemMgrTag_MiniGame = 88,
    eMemMgrTag_CookingMinigame = 89,
    eMemMgrTag_NumTags = 90 // also: no tag
};

enum eMemMgrDeptTag
{
    eMemMgrDeptTag_Anim = 0,
    eMemMgrDeptTag_Art = 1,
    eMemMgrDeptTag_Design = 2,
    eMemMgrDeptTag_Prog = 3,
    eMemMgrDeptTag_NumDepts = 4
};

struct xMemMgrUsageTrackerLookup
{
    eMemMgrTag tagID;
    eMemMgrDeptTag deptID;
    const char* tagNameString;
};

struct xMemMgrDeptLookup
{
    eMemMgrDeptTag deptID;
    const char* deptNameString;
    u32 maxMem;
    u32 throwAssert;
};

extern xMemMgrUsageTrackerLookup xMemMgrUsageTrackerLookupTable[eMemMgrTag_NumTags];
extern xMemMgrDeptLookup xMemMgrDeptLookupTable[eMemMgrDeptTag_NumDepts];

// Bytes per tag of one heap level.
struct xMemMgrUsageTracker
{
    u32 usageByTag[eMemMgrTag_NumTags];

    void Init();
    void TrackAllocation(u32 size, u32 tag);
    u32 GetMemUsageByTag(u32 tag);
};

void xMemMgrUsageTrackerInit();
void xMemMgrUsageTrackerShutdown();

u32 xMemMgrGetTotalMemUsageByTag(u32 tag);

void xMemMgrPackerMallocTally(u32 size, u32 tag);
void xMemMgrPackerMallocRemove(u32 size, u32 tag);
void xMemMgrPackerApproxRWMallocTally(u32 size, u32 tag);
void xMemMgrPackerApproxRWMallocRemove(u32 size, u32 tag);
void xMemMgrGenericMallocTally(u32 size, u32 tag);
void xMemMgrGenericMallocRemove(u32 size, u32 tag);
void xMemMgrPackerStaticTally(u32 size, u32 tag);
void xMemMgrPackerStaticRemove(u32 size, u32 tag);

// Tag stack for memory taken from the platform allocator for one purpose.
void xMemMgrGenericMallocPushTag(u32 tag);
u32 xMemMgrGenericMallocGetTag();
void xMemMgrGenericMallocPopTag();
bool xMemMgrGenericMallocVerifyClearTag();

void xMemMgrSetDeptMaxMem(u32 dept, u32 maxMem);
void xMemMgrUsageTrackerGetDeptTotals(u32 totals[4]);

void xMemMgrUsageTrackerDumpLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void xMemMgrUsageTrackerSetDumpFile(char* name);
void xMemMgrUsageTrackerCloseLog();

// Debug mode 13 page: the usage list and the dump button.
void xMemMgrUsageTrackerCB();

void xMemDebug_SoakLog(u32 sceneID);
void xMem_DB_DispStatSum();

#endif
