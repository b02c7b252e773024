#include "zNPCTypes.h"

#include "xDebug.h"
#include "xDynAsset.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zCMGNPCs.h"
#include "zNPCAlarmer.h"
#include "zNPCAssets.h"
#include "zNPCInstaKill.h"
#include "zNPCContextSensitive.h"
#include "zNPCSimpleton.h"
#include "zNPCSpringBoard.h"
#include "zNPCAnimViewer.h"
#include "zNPCSwarm.h"
#include "zNPCThief.h"
#include "zNPCWaiter.h"

#include <new>

namespace
{
bool gNPCTypesTableInitialized = false;

// An array of `count` NPCs of class T from the current heap level.
template <class T>
zNPCBase* zNPCTypes_AllocateNPC(s32 count)
{
    static_assert(sizeof(T) == sizeof(zNPCBase), "NPC kinds add no fields");
    if (count <= 0)
    {
        return nullptr;
    }
    void* mem =
        xMemAlloc(gActiveHeap, u32(sizeof(T)) * u32(count), 16, eMemMgrTag_Enemy, 0, __FILE_NAME__, __func__, __LINE__);
    if (!mem)
    {
        return nullptr;
    }
    T* npcs = static_cast<T*>(mem);
    for (s32 i = 0; i < count; i++)
    {
        new (&npcs[i]) T();
    }
    return npcs;
}

// The asset records by kind (kinds without assets: none).
const zNPCAssetKind kAssetKinds[eNPCTypeCount] = {
    {0, 0},
    {zNPCAssetSwarmOwl::VERSION, sizeof(zNPCAssetSwarmOwl)},
    {zNPCAssetSwarmBug::VERSION, sizeof(zNPCAssetSwarmBug)},
    {zNPCAssetThief::VERSION, sizeof(zNPCAssetThief)},
    {zNPCAssetSimpleton::VERSION, sizeof(zNPCAssetSimpleton)},
    {zNPCAssetAlarmer::VERSION, sizeof(zNPCAssetAlarmer)},
    {zNPCAssetWaiter::VERSION, sizeof(zNPCAssetWaiter)},
    {zNPCAssetStirringPlayer::VERSION, sizeof(zNPCAssetStirringPlayer)},
    {zNPCAssetStirringNilo::VERSION, sizeof(zNPCAssetStirringNilo)},
    {zNPCAssetLeftArm::VERSION, sizeof(zNPCAssetLeftArm)},
    {zNPCAssetRightArm::VERSION, sizeof(zNPCAssetRightArm)},
    {zNPCAssetPourNSwirl::VERSION, sizeof(zNPCAssetPourNSwirl)},
    {zNPCAssetSpringBoard::VERSION, sizeof(zNPCAssetSpringBoard)},
    {zNPCAssetContextSensitive::VERSION, sizeof(zNPCAssetContextSensitive)},
    {zNPCAssetAnimViewer::VERSION, sizeof(zNPCAssetAnimViewer)},
    {zNPCAssetInstaKill::VERSION, sizeof(zNPCAssetInstaKill)},
};

#define ZNPC_ROW(type, brain, dyn, child, isChild, Cls, Rec, name, anim, count)                                        \
    {                                                                                                                  \
        type, brain, dyn, child, isChild, zNPCTypes_AllocateNPC<Cls>, Rec, name, nullptr, anim, nullptr, nullptr,      \
            count, nullptr, nullptr, nullptr, nullptr, nullptr, 0                                                      \
    }
} // namespace

zNPCTypesTable gNPCTypesTable[eNPCTypeCount + 1] = {
    ZNPC_ROW(eNPCType_SwarmMember, eBrainType_Unknown, "", eNPCType_Unknown, true, zNPCSwarmMember, nullptr,
             "Swarm Member", nullptr, nullptr),
    ZNPC_ROW(eNPCType_Swarm_Owl, eBrainType_NPC_SwarmOwl, "Enemy:MIBS:Swarm:Owl", eNPCType_SwarmMember, false,
             zNPCSwarmOwl, ValidateNPCAsset<zNPCAssetSwarmOwl>, "Swarm Owl", zCompLogicSwarmOwl::CreateAnimTable,
             zNPCSwarmOwl::CountChildrenInAsset),
    ZNPC_ROW(eNPCType_Swarm_Bug, eBrainType_Unknown, "Enemy:MIBS:Swarm:Bug", eNPCType_SwarmMember, false, zNPCSwarmBug,
             ValidateNPCAsset<zNPCAssetSwarmBug>, "Swarm Bug", zICompLogic::CreateAnimTable,
             zNPCSwarmBug::CountChildrenInAsset),
    {eNPCType_Thief, eBrainType_NPC_Thief, "Enemy:MIBS:Thief", eNPCType_Unknown, false,
     zNPCTypes_AllocateNPC<zNPCThief>, ValidateNPCAsset<zNPCAssetThief>, "Thief", zNPCThief::AddTweaks,
     zNPCThief::CreateAnimTable, zNPCThief::InitCombatDamage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, 0},
    ZNPC_ROW(eNPCType_Simpleton, eBrainType_NPC_Simpleton, "Enemy:MIBS:Simpleton", eNPCType_Unknown, false,
             zNPCSimpleton, ValidateNPCAsset<zNPCAssetSimpleton>, "Simpleton", zCompLogicSimpleton::CreateAnimTable,
             nullptr),
#ifdef X_BRANCH
    {eNPCType_Alarmer, eBrainType_NPC_Alarmer, "Enemy:MIBS:Alarmer", eNPCType_Unknown, false,
     zNPCTypes_AllocateNPC<zNPCAlarmer>, ValidateNPCAsset<zNPCAssetAlarmer>, "Alarmer", nullptr,
     zNPCAlarmer::CreateAnimTable, nullptr, zNPCAlarmer::CompParametersInit, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, 0},
#else
    ZNPC_ROW(eNPCType_Alarmer, eBrainType_NPC_Alarmer, "Enemy:MIBS:Alarmer", eNPCType_Unknown, false, zNPCAlarmer,
             ValidateNPCAsset<zNPCAssetAlarmer>, "Alarmer", zNPCAlarmer::CreateAnimTable, nullptr),
#endif
    ZNPC_ROW(eNPCType_Waiter, eBrainType_NPC_Waiter, "Enemy:MIBS:Waiter", eNPCType_Unknown, false, zNPCWaiter,
             ValidateNPCAsset<zNPCAssetWaiter>, "Waiter", zCompLogicWaiter::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_CMG_StirringPlayer, eBrainType_CMG_StirringPlayer, "Enemy:MIBS:StirringPlayer", eNPCType_Unknown,
             false, zNPCStirringPlayer, ValidateNPCAsset<zNPCAssetStirringPlayer>, "Stirring Player",
             zCompLogicStirringPlayer::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_CMG_StirringNilo, eBrainType_CMG_StirringNilo, "Enemy:MIBS:StirringNilo", eNPCType_Unknown, false,
             zNPCStirringNilo, ValidateNPCAsset<zNPCAssetStirringNilo>, "Stirring Nilo",
             zCompLogicStirringNilo::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_CMG_LeftArm, eBrainType_CMG_LeftArm, "Enemy:MIBS:LeftArm", eNPCType_Unknown, false, zNPCLeftArm,
             ValidateNPCAsset<zNPCAssetLeftArm>, "CMG Left Arm", zCompLogicLeftArm::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_CMG_RightArm, eBrainType_CMG_RightArm, "Enemy:MIBS:RightArm", eNPCType_Unknown, false,
             zNPCRightArm, ValidateNPCAsset<zNPCAssetRightArm>, "CMG Right Arm", zCompLogicRightArm::CreateAnimTable,
             nullptr),
    ZNPC_ROW(eNPCType_CMG_PourNSwirl, eBrainType_CMG_PourNSwirl, "Enemy:MIBS:PourNSwirl", eNPCType_Unknown, false,
             zNPCPourNSwirl, ValidateNPCAsset<zNPCAssetPourNSwirl>, "CMG PourNSwirl",
             zCompLogicPourNSwirl::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_SpringBoard, eBrainType_NPC_SpringBoard, "Enemy:MIBS:SpringBoard", eNPCType_Unknown, false,
             zNPCSpringBoard, ValidateNPCAsset<zNPCAssetSpringBoard>, "SpringBoard",
             zCompLogicSpringBoard::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_ContextSensitive, eBrainType_NPC_ContextSensitive, "Enemy:MIBS:ConSensitive", eNPCType_Unknown,
             false, zNPCContextSensitive, ValidateNPCAsset<zNPCAssetContextSensitive>, "Context Sensitive",
             zCompLogicContextSensitive::CreateAnimTable, nullptr),
    ZNPC_ROW(eNPCType_AnimViewer, eBrainType_NPC_AnimViewer, "Enemy:MIBS:AnimViewer", eNPCType_Unknown, false,
             zNPCAnimViewer, ValidateNPCAsset<zNPCAssetAnimViewer>, "Anim Viewer",
             zCompLogicAnimViewer::CreateAnimTable, nullptr),
#ifdef X_BRANCH
    {eNPCType_InstaKill, eBrainType_NPC_InstaKill, "Enemy:MIBS:InstaKill", eNPCType_Unknown, false,
     zNPCTypes_AllocateNPC<zNPCInstaKill>, ValidateNPCAsset<zNPCAssetInstaKill>, "Insta Kill", zNPCInstaKill::AddTweaks,
     zNPCInstaKill::CreateAnimTable, zNPCInstaKill::InitCombatDamage, zNPCInstaKill::CompParametersInit, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, 0},
#else
    {eNPCType_InstaKill, eBrainType_Unknown, "Enemy:MIBS:InstaKill", eNPCType_Unknown, false,
     zNPCTypes_AllocateNPC<zNPCInstaKill>, ValidateNPCAsset<zNPCAssetInstaKill>, "Insta Kill", zNPCInstaKill::AddTweaks,
     nullptr, nullptr, zNPCInstaKill::CompParametersInit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
#endif
    {eNPCTypeCount, eBrainType_Unknown, nullptr, eNPCType(0), false, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

void zNPCTypes_internal::ResetPrepared()
{
    gNPCTypesTableInitialized = false;
    for (zNPCTypesTable& r : gNPCTypesTable)
    {
        r.hashDynAssetTypeName = 0;
    }
}

zNPCTypesTable* zNPCTypes_GetTable()
{
    return gNPCTypesTable;
}

zNPCTypesTable* zNPCTypes_GetTableEntry(eNPCType type)
{
    if (type < eNPCType_First || type >= eNPCTypeCount)
    {
        xFAIL("zNPCTypes_GetTableEntry function is called with an invalid npcType.");
        return nullptr;
    }
    return &gNPCTypesTable[type];
}

eNPCType zNPCTypes_GetNPCType(eBrainType brain)
{
    for (s32 i = 0; i < s32(eNPCTypeCount); i++)
    {
        if (gNPCTypesTable[i].brainType == brain)
        {
            return gNPCTypesTable[i].npcType;
        }
    }
    return eNPCType_Unknown;
}

const zNPCAssetKind* zNPCTypes_AssetKind(eNPCType type)
{
    if (type < eNPCType_First || type >= eNPCTypeCount || kAssetKinds[type].recordSize == 0)
    {
        return nullptr;
    }
    return &kAssetKinds[type];
}

void zNPCTypes_Prepare()
{
    if (gNPCTypesTableInitialized)
    {
        return;
    }
    s32 i = 0;
    for (; i < s32(eNPCTypeCount) && gNPCTypesTable[i].npcType != eNPCTypeCount; i++)
    {
        xASSERTMSG(gNPCTypesTable[i].npcType == eNPCType(i),
                   "NPC Types table is not in the same order with the npc enums. This will cause problems!");
    }
    xASSERTMSG(i == s32(eNPCTypeCount),
               "NPC Types table is not complete. NPC enums number doesn't match the NPC types table entries!");
    for (s32 k = 0; k < s32(eNPCTypeCount); k++)
    {
        const char* n = gNPCTypesTable[k].dynAssetTypeName;
        gNPCTypesTable[k].hashDynAssetTypeName = n ? xStrHash(n) : 0;
    }
    gNPCTypesTableInitialized = true;
}

bool zNPCTypes_CheckAsset(const xDynAsset* asset, u32 size, const char* typeName, const zNPCAssetKind& kind,
                          bool* whole)
{
    if (whole)
    {
        *whole = false;
    }
    if (!asset || size < sizeof(xDynAsset))
    {
        xFAIL("%s - an asset of %u bytes has no dynamic asset head.", typeName, size);
        return false;
    }
    const char* name = xSTAssetName(asset->base.id);
    if (!name)
    {
        name = "<unknown>";
    }
    const bool versionOk = asset->version == kind.version;
    if (!versionOk)
    {
        xFAIL("%s %s - Wrong version: %d (expected %d).  Get latest and repack.", typeName, name, s32(asset->version),
              s32(kind.version));
    }
    const u32 expected = k_XBASE_LINK_SIZE * asset->base.linkCount + kind.recordSize;
    if (size != expected)
    {
        xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", typeName, name, s32(size),
              s32(expected));
    }
    xASSERTMSG(asset->type == xStrHash(typeName), "asset->type == xStrHash(typeName)");
    if (whole)
    {
        *whole = size >= expected;
    }
    return versionOk;
}

void zNPCTypesRegisterSchemas()
{
    // The head (entity asset, five words) and the kind's words; the links
    // end the asset.
#define ZNPC_LAYOUT(words)                                                                                             \
    {                                                                                                                  \
        xPKRS_Array(1, xEntAssetSchema), xPKRS_U32(5 + (words)), xPKRS_LinksAtEnd(), xPKRS_End()                       \
    }
    static const xPKRSchemaStep head[] = ZNPC_LAYOUT(0);
    static const xPKRSchemaStep one[] = ZNPC_LAYOUT(1);
    static const xPKRSchemaStep three[] = ZNPC_LAYOUT(3);
    static const xPKRSchemaStep nine[] = ZNPC_LAYOUT(9);
#undef ZNPC_LAYOUT
    for (s32 t = 1; t < s32(eNPCTypeCount); t++)
    {
        const u32 words = (kAssetKinds[t].recordSize - sizeof(zNPCAssetMIBS)) / 4;
        const xPKRSchemaStep* layout = words == 0 ? head : words == 1 ? one : words == 3 ? three : nine;
        xPKRSchemaRegisterDyn(xStrHash(gNPCTypesTable[t].dynAssetTypeName), layout);
    }
}
