#ifndef ZASSETANIMTABLE_H
#define ZASSETANIMTABLE_H

// Animation table reader (asset type 'ATBL'). The asset lists raw
// animations, the files made of them, and which state of a table built in
// code plays which file, with its speed and timed effects (sounds). The
// table itself comes from a named constructor or from the brain type the
// asset names (players, NPCs).
//
// The asset stays big-endian in package memory and is read field by field;
// every count, offset and index is checked against the asset before
// anything is built, and a damaged table is refused with a report.

#include "xTypes.h"

struct xAnimTable;
struct xAnimSingle;
struct xAnimActiveEffect;

// The asset's records as stored (big-endian, packed as declared): the
// header, NumRaw raw animation ids, NumFiles files, NumStates states; the
// raw index grids and the effects (each followed by its user data) lie at
// the offsets the records give. The reader reads each field at its offset.
struct xAnimAssetTable
{
    u32 Magic;
    u32 NumRaw;
    u32 NumFiles;
    u32 NumStates;
    u32 ConstructFunc; // name hash of the constructor or brain
};
struct xAnimAssetFile
{
    u32 FileFlags;
    f32 Duration;
    f32 TimeOffset;  // below 0: the file keeps its own time
    u16 NumAnims[2]; // the raw grid's width and height
    u32 RawData;     // offset of the grid's raw indices
    s32 Physics;     // -1
    s32 StartPose;   // -1
    s32 EndPose;
};
struct xAnimAssetState
{
    u32 StateID;
    u32 FileIndex;
    u32 EffectCount;
    u32 EffectOffset; // of the first effect
    f32 Speed;
    u32 SubStateID;
    u32 SubStateCount;
};
struct xAnimAssetEffect
{
    u32 StateID;
    f32 StartTime;
    f32 EndTime;
    u32 UserDataSize; // bytes that follow the record
    u8 Flags;
    u8 EffectType;  // index of its callback
    u8 Probability; // percent
    u8 PAD;
};

// Sizes of the asset's records.
constexpr u32 ATBL_HEADER_SIZE = sizeof(xAnimAssetTable);
constexpr u32 ATBL_FILE_SIZE = sizeof(xAnimAssetFile);
constexpr u32 ATBL_STATE_SIZE = sizeof(xAnimAssetState);
constexpr u32 ATBL_EFFECT_SIZE = sizeof(xAnimAssetEffect);
static_assert(ATBL_HEADER_SIZE == 20 && ATBL_FILE_SIZE == 32 && ATBL_STATE_SIZE == 28 && ATBL_EFFECT_SIZE == 20);

enum eBrainType
{
    eBrainType_Unknown = 0,
    eBrainType_NPC_Thief = 1,
    eBrainType_NPC_Chef = 2,
    eBrainType_NPC_Alarmer = 3,
    eBrainType_NPC_Waiter = 4,
    eBrainType_CMG_StirringPlayer = 5,
    eBrainType_CMG_StirringNilo = 6,
    eBrainType_CMG_LeftArm = 7,
    eBrainType_CMG_RightArm = 8,
    eBrainType_CMG_PourNSwirl = 9,
    eBrainType_NPC_SpringBoard = 10,
    eBrainType_NPC_ContextSensitive = 11,
    eBrainType_NPC_AnimViewer = 12,
    eBrainType_NPC_SwarmOwl = 13,
    eBrainType_NPC_Simpleton = 14,
#ifdef X_BRANCH
    // The branch build's instant-kill NPC; the players follow it.
    eBrainType_NPC_InstaKill = 15,
#endif
    eBrainType_Player_Nilo,
    eBrainType_Player_HumanVehicle,
    eBrainType_Player_Mibball,
    eBrainType_Player_MG1,
    eBrainType_Player_MG2_MibOnball,
    eBrainType_Player_MG3_Rizidarizi,
    eBrainType_Player_MG4_GrapeStomper,
    eBrainType_Player_MG5_CongaLine,
    eBrainType_Player_MG6_AvoidTheStuff
};
#ifdef X_BRANCH
static_assert(eBrainType_Player_Nilo == 16 && eBrainType_Player_MG6_AvoidTheStuff == 24);
#else
static_assert(eBrainType_Player_Nilo == 15 && eBrainType_Player_MG6_AvoidTheStuff == 23);
#endif

void ATBL_Init();
void* ATBL_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

// Builds the state machine for an asset's constructor hash; null when none
// is built.
typedef xAnimTable* (*ATBLConstructor)(u32 constructFunc, u32 aid);
// The reader with the table's constructor given: ATBL_Read uses the named
// constructors and the brain types.
xAnimTable* ATBL_ReadWith(u32 aid, const void* data, u32 size, ATBLConstructor construct);

eBrainType GetBrainType(u32 hash, u32 aid);
const char* GetBrainName(eBrainType type);

// Effect callbacks by effect type.
u32 dummyEffectCB(u32 cbtype, xAnimActiveEffect* active, xAnimSingle* single, void* object);
u32 soundEffectCB(u32 cbtype, xAnimActiveEffect* active, xAnimSingle* single, void* object);

// Asset lookup for binding morph sequences: the asset `id` when it is of
// package type `type`, with its size.
void* FindAssetCB(u32 id, const char* name, u32 type, u32* size);

// Debug states made so far in this run (tests).
void ATBL_ResetDebugStates();

#endif
