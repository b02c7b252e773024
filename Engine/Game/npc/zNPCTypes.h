#ifndef ZNPCTYPES_H
#define ZNPCTYPES_H

// The table of component NPC kinds: how a kind's assets are recognised, how
// many objects one asset yields, and the functions that allocate, check and
// configure them. The manager drives everything through it; nothing else
// knows the list of kinds.

#include "xTypes.h"
#include "zAssetAnimTable.h"

struct xDynAsset;
struct xAnimTable;
class zNPCBase;

enum eNPCType
{
    eNPCType_None = -1,
    eNPCType_Unknown = -1,
    eNPCType_First = 0,
    eNPCType_SwarmMember = 0,
    eNPCType_Swarm_Owl = 1,
    eNPCType_Swarm_Bug = 2,
    eNPCType_Thief = 3,
    eNPCType_Simpleton = 4,
    eNPCType_Alarmer = 5,
    eNPCType_Waiter = 6,
    eNPCType_CMG_StirringPlayer = 7,
    eNPCType_CMG_StirringNilo = 8,
    eNPCType_CMG_LeftArm = 9,
    eNPCType_CMG_RightArm = 10,
    eNPCType_CMG_PourNSwirl = 11,
    eNPCType_SpringBoard = 12,
    eNPCType_ContextSensitive = 13,
    eNPCType_AnimViewer = 14,
    eNPCType_InstaKill = 15,
    eNPCTypeCount = 16,
    eNPCTypeForceInt = 0x7FFFFFFF
};

struct zNPCTypesTable
{
    eNPCType npcType;
    eBrainType brainType;
    const char* dynAssetTypeName;
    eNPCType childrenType;
    bool isChildNPC;
    zNPCBase* (*allocateNPCFunction)(s32 count);
    bool (*validateAssetFunction)(const xDynAsset* asset, u32 size, const char* typeName);
    const char* name;
    void (*addDebugTweaksFunction)(const char* path);
    xAnimTable* (*createAnimTableFunction)(xAnimTable* table);
    void (*combatDamageInitFunction)();
    void (*compParametersInitFunction)();
    s32 (*countChildrenInAsset)(const xDynAsset* asset, u32 size, const char* typeName);
    void (*sceneInitFunction)();
    void (*scenePrepareFunction)();
    void (*sceneSetupFunction)();
    void (*sceneResetFunction)();
    void (*sceneExitFunction)();
    u32 hashDynAssetTypeName;
};

zNPCTypesTable* zNPCTypes_GetTable();
zNPCTypesTable* zNPCTypes_GetTableEntry(eNPCType type);
eNPCType zNPCTypes_GetNPCType(eBrainType brain);
void zNPCTypes_Prepare();

// What a kind's asset must hold: the asset record's version and size
// without its links.
struct zNPCAssetKind
{
    u16 version;
    u32 recordSize;
};
// The record of a kind with assets, or null.
const zNPCAssetKind* zNPCTypes_AssetKind(eNPCType type);

// Checks an asset against its kind's record: version, size (the record plus
// 32 bytes per link) and type hash, each mismatch reported. Answers whether
// the version matched. `*whole` (when given) says whether the asset holds
// its whole record and its links; one that does not must not be read.
bool zNPCTypes_CheckAsset(const xDynAsset* asset, u32 size, const char* typeName, const zNPCAssetKind& kind,
                          bool* whole);

// The layouts of the kinds' assets for the package reader.
void zNPCTypesRegisterSchemas();

namespace zNPCTypes_internal
{
// Tests: forget that the table was prepared.
void ResetPrepared();
} // namespace zNPCTypes_internal

#endif
