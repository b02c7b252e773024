#ifndef XANIM_H
#define XANIM_H

// Animation system: animation tables (states joined by transitions, each
// state bound to an animation file), the temporary state and transition
// pools, and the animation players that run a table for a model instance.
//
// Tables, states, transitions, files and effects live in scene memory and
// are never freed one by one; names passed in are kept by pointer.

#include "xMath3.h"
#include "xMemMgr.h"
#include "xTypes.h"

struct xModelInstance;
struct xAnimPlay;
struct xAnimSingle;
struct xAnimState;
struct xAnimTransition;
struct xAnimFile;
struct xAnimEffect;
struct xAnimActiveEffect;
struct xAnimPhysicsData;

typedef u32 (*xAnimTransitionConditionalCallback)(xAnimTransition*, xAnimSingle*, void*);
typedef u32 (*xAnimTransitionCallback)(xAnimTransition*, xAnimSingle*, void*);
typedef void (*xAnimStateBeforeEnterCallback)(xAnimPlay*, xAnimState*, void*);
typedef void (*xAnimStateCallback)(xAnimState*, xAnimSingle*, void*);
typedef void (*xAnimStateBeforeAnimMatricesCallback)(xAnimPlay*, xQuat*, xVec3*, int);
typedef u32 (*xAnimEffectCallback)(u32, xAnimActiveEffect*, xAnimSingle*, void*);

// State flags.
constexpr u32 AnimState_SingleMask = 0xF;
constexpr u32 AnimState_EndMask = 0x70;
constexpr u32 AnimState_EndStop = 0x00;
constexpr u32 AnimState_EndLoop = 0x10;
constexpr u32 AnimState_EndTransition = 0x20;
constexpr u32 AnimState_EndFade = 0x30;
constexpr u32 AnimState_EndTransitionSelf = 0x40;
constexpr u32 AnimState_RandomStart = 0x100;
constexpr u32 AnimState_FadeAfterEnd = 0x200;
constexpr u32 AnimState_CopyOnEnter = 0x400;
constexpr u32 AnimState_Temp = 0x800;
constexpr u32 AnimState_TempUsed = 0x80000000;
// Names the entity layer uses for the two common end modes.
constexpr u32 XANIM_STATE_LOOP = AnimState_EndLoop;
constexpr u32 XANIM_STATE_ONCE = AnimState_EndTransition;

// Transition flags.
constexpr u32 AnimTransition_Temp = 0x2;
constexpr u32 AnimTransition_WaitBlend = 0x4;
constexpr u32 AnimTransition_HoldSpeed = 0x8;
constexpr u32 AnimTransition_Default = 0x10;
constexpr u32 AnimTransition_TimeMask = 0xE0;
constexpr u32 AnimTransition_TimeDest = 0x00;
constexpr u32 AnimTransition_TimeKeep = 0x20;
constexpr u32 AnimTransition_TimeScale = 0x40;
constexpr u32 AnimTransition_TimeMirror = 0x80;
constexpr u32 AnimTransition_TempUsed = 0x80000000;

// File flags.
constexpr u32 AnimFile_Reverse = 0x1000;
constexpr u32 AnimFile_BackAndForth = 0x2000;
constexpr u32 AnimFile_Bilinear = 0x4000;
constexpr u32 AnimFile_Morph = 0x8000;
constexpr u32 AnimFile_ExtractX = 0x10000;
constexpr u32 AnimFile_ExtractY = 0x20000;
constexpr u32 AnimFile_ExtractZ = 0x40000;
constexpr u32 AnimFile_ExtractYaw = 0x80000;
constexpr u32 AnimFile_ExtractMask = 0xF0000;

// Effect flags.
constexpr u16 AnimEffect_Enabled = 0x1;
constexpr u16 AnimEffect_Duration = 0x2;
constexpr u16 AnimEffect_CatchUp = 0x4;
constexpr u16 AnimEffect_FireOnStop = 0x8;
constexpr u16 AnimEffect_NoMidStart = 0x10;
constexpr u16 AnimEffect_Persistent = 0x20;

// Layer flags.
constexpr u32 AnimSingle_Normal = 0x1;
constexpr u32 AnimSingle_Additive = 0x2; // low two bits equal to 2
constexpr u32 AnimSingle_PhysValid = 0x4;
constexpr u32 AnimSingle_Morph = 0x8000;

// Morph sequence magic ('MPSQ' read as a host u32).
constexpr u32 XANIM_MORPH_MAGIC = 0x5153504D;

// Limits.
constexpr u32 XANIM_MAX_BONES = 101;          // bones a pose set holds
constexpr u32 XANIM_WORK_BUFFER_SIZE = 16384; // shared work area
constexpr u32 XANIM_NAME_BUFFER = 128;        // built names and captures
constexpr u32 XANIM_TOKEN_AREA = 1024;        // tokenised source list
constexpr u32 MAX_SUBST_TRANSITION = 32;

struct xAnimTransitionList
{
    xAnimTransitionList* Next;
    xAnimTransition* T;
};

struct xAnimTransition
{
    xAnimTransition* Next; // in the table's TransitionList
    xAnimState* Dest;
    xAnimTransitionConditionalCallback Conditional;
    xAnimTransitionCallback Callback;
    u32 Flags;
    u32 UserFlags;
    f32 SrcTime;
    f32 DestTime;
    u16 Priority;
    u16 QueuePriority;
    f32 BlendRecip;
    u16* BlendOffset;
};

struct xAnimEffect
{
    xAnimEffect* Next;
    u16 Flags;
    u16 Probability;
    f32 StartTime;
    f32 EndTime;
    xAnimEffectCallback Callback;
    // user data follows the record
};

struct xAnimActiveEffect
{
    xAnimEffect* Effect;
    union
    {
        u32 Handle;
        u32 SndHandle;
    };
};

struct xAnimMultiFileEntry
{
    u32 ID;
    xAnimFile* File;
};

struct xAnimMultiFile
{
    u32 Count;
    u32 Capacity; // sub-state count given with the first entry
    xAnimMultiFileEntry* Files;
};

struct xAnimFile
{
    xAnimFile* Next;
    const char* Name;
    u32 ID;
    u32 FileFlags;
    f32 Duration;
    f32 TimeOffset;
    u16 BoneCount;
    u8 NumAnims[2]; // grid width and height
    void** RawData; // NumAnims[0] x NumAnims[1] raw animations
    xAnimPhysicsData* PhysicsData;
};

struct xAnimState
{
    xAnimState* Next;
    const char* Name;
    u32 ID;
    u32 Flags;
    u32 UserFlags;
    f32 Speed;
    xAnimFile* Data;
    xAnimEffect* Effects;
    xAnimTransitionList* Default;
    xAnimTransitionList* List;
    f32* BoneBlend;
    f32* TimeSnap;
    f32 FadeRecip;
    u16* FadeOffset;
    void* CallbackData;
    xAnimMultiFile* MultiFile;
    xAnimStateBeforeEnterCallback BeforeEnter;
    xAnimStateCallback StateCallback;
    xAnimStateBeforeAnimMatricesCallback BeforeAnimMatrices;
};

struct xAnimTable
{
    const char* Name;
    xAnimTransition* TransitionList;
    xAnimState* StateList;
    u32 AnimIndex;
    u32 MorphIndex;
    u32 UserFlags;
};

struct xAnimSingle
{
    u32 SingleFlags;
    xAnimState* State;
    f32 Time;
    f32 CurrentSpeed;
    f32 BilinearLerp[2];
    xAnimEffect* Effect;
    u32 ActiveCount;
    f32 LastTime;
    xAnimActiveEffect* ActiveList;
    xAnimPlay* Play;
    xAnimTransition* Sync;
    xAnimTransition* Tran;
    xAnimSingle* Blend;
    f32 BlendFactor;
    xVec3 PhysDisp;
    f32 YawDisp;
};

struct xAnimPlay
{
    xAnimPlay* Next;
    u16 NumSingle;
    u16 BoneCount;
    xAnimSingle* Single;
    void* Object;
    xAnimTable* Table;
    xMemPool* Pool;
    xModelInstance* ModelInst;
    xAnimStateBeforeAnimMatricesCallback BeforeAnimMatrices;
};

// While non-zero, every allocation here but the table record comes from
// xMemGrowAlloc of the active heap.
extern u32 gxAnimUseGrowAlloc;

// Scene memory for animation records (zeroed), by the grow-alloc rule.
void* xAnimAlloc(u32 size);

// ---- tables ---------------------------------------------------------------

void xAnimInit();
xAnimTable* xAnimTableNew(const char* name, u32 userFlags);
xAnimState* xAnimTableNewState(xAnimTable* table, const char* name, u32 flags, u32 userFlags, f32 speed, f32* boneBlend,
                               f32* timeSnap, f32 fadeRecip, u16* fadeOffset, void* callbackData,
                               xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                               xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices);
// `count` states named name, then the name with its trailing digits
// counted up (Walk01, Walk02, ...). Returns the first.
xAnimState* xAnimTableNewStateMany(xAnimTable* table, const char* name, u32 count, u32 flags, u32 userFlags, f32 speed,
                                   f32* boneBlend, f32* timeSnap, f32 fadeRecip, u16* fadeOffset, void* callbackData,
                                   xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                                   xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices);
xAnimTransition* xAnimTableNewTransition(xAnimTable* table, const char* source, const char* dest,
                                         xAnimTransitionConditionalCallback conditional,
                                         xAnimTransitionCallback callback, u32 flags, u32 userFlags, f32 srcTime,
                                         f32 destTime, u16 priority, u16 queuePriority, f32 blendTime,
                                         u16* blendOffset);
void xAnimTableAddFile(xAnimTable* table, xAnimFile* file, const char* states);
xAnimState* xAnimTableAddFileID(xAnimTable* table, xAnimFile* file, u32 stateID, u32 subStateID, u32 subStateCount);
xAnimState* xAnimTableGetState(xAnimTable* table, const char* name);
xAnimState* xAnimTableGetStateID(xAnimTable* table, u32 id);
xAnimEffect* xAnimStateNewEffect(xAnimState* state, u32 flags, u32 probability, f32 startTime, f32 endTime,
                                 xAnimEffectCallback callback, u32 userDataSize);
// The user data behind an effect.
inline void* xAnimEffectUserData(xAnimEffect* e)
{
    return e + 1;
}

// Name matching of transition sources. `extra` is a 128-byte capture
// buffer (may be null when the pattern has no capture).
bool _xCheckAnimName(const char* name, const char* pattern, char* extra);
// Inserts a node into a transition list by priority (highest first;
// conditional before unconditional within a priority).
void _xAnimTransitionListInsert(xAnimTransitionList** list, xAnimTransitionList* node, bool isDefault,
                                const char* stateName);

// ---- files ------------------------------------------------------------------

xAnimFile* xAnimFileNew(void* rawData, const char* name, u32 flags, xAnimFile** list);
xAnimFile* xAnimFileNewBilinear(void** rawData, const char* name, u32 id, u32 flags, xAnimFile** list, u32 width,
                                u32 height);
void xAnimFileSetTime(xAnimFile* file, f32 duration, f32 timeOffset);
f32 xAnimFileRawTime(const xAnimFile* file, f32 time);
void xAnimFileEval(xAnimFile* file, f32 time, const f32* bilinear, u32 flags, xVec3* tran, xQuat* quat);
// Root-motion tables of a file, its root gliding to `nextFile`'s start.
void xAnimCalcPhysicsData(xAnimFile* file, xAnimFile* nextFile);

// ---- temporary pools --------------------------------------------------------

void xAnimTempTransitionInit(u32 count);
void xAnimTempStateInit(u32 count);
xAnimTransition* xAnimTempTransitionAlloc(xAnimTransition* source);
void xAnimTempTransitionFree(xAnimTransition* transition);
xAnimState* xAnimTempStateAlloc(xAnimState* source);
void xAnimTempStateFree(xAnimState* state);
// In use and capacity of the two pools.
void xAnimTempPoolUsage(u32* tranUsed, u32* tranTotal, u32* stateUsed, u32* stateTotal);
void _xAnimDebugModeService();

// ---- playback -----------------------------------------------------------------

extern u8* g_iAnim_workBuffer;

void xAnimPoolInit(xMemPool* pool, u32 count, u32 singles, u32 blendFlags, u32 effectMax);
void xAnimPoolCB(xMemPool* pool, void* item);
xAnimPlay* xAnimPoolAlloc(xMemPool* pool, void* object, xAnimTable* table, xModelInstance* modelInst);
void xAnimPoolFree(xAnimPlay* play);
void xAnimPlaySetup(xAnimPlay* play, void* object, xAnimTable* table, xModelInstance* modelInst);
void xAnimPlaySetState(xAnimSingle* single, xAnimState* state, f32 startTime);
void xAnimPlayChooseTransition(xAnimPlay* play);
void xAnimPlayStartTransition(xAnimPlay* play, xAnimTransition* transition);
void xAnimPlayUpdate(xAnimPlay* play, f32 dt);
void xAnimPlayEval(xAnimPlay* play);
// Draws the morph sequences the player's morph layers play, at their
// times; false when no layer draws one.
struct xMat4x3;
bool xAnimPlayMorphRender(xAnimPlay* play, xMat4x3* matrix);
void xAnimSetMultifileFromCode(xAnimPlay* play, xAnimState* state, u32 code);
void xAnimDefaultBeforeEnter(xAnimPlay* play, xAnimState* state, void* object);

#endif
