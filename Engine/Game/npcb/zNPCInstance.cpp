/*
 * Keeps one light record per placed NPC for the whole scene, while the heavier data object behind
 * npc_data comes and goes through set_data and surrender_data. The record remembers the last
 * position, the switches and the movement circle, so the manager can judge distances and rebind
 * data without an NPC object. The level index gNPCGameLevel is shared by the constructor and the
 * distance getters, and it must be set before instances are built because the constructor picks
 * the movement radius from it. The rest sets up NPC groups, describes the asset layouts and
 * converts the NPC settings after loading.
 */
#include "zNPCInstance.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMath3.h"
#include "xstransvc.h"
#include "xpkrschema.h"
#include "xString.h"
#include "zBase.h"
#include "zEntModelInfo.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zScene.h"

#include <cstring>

s32 gNPCGameLevel = ezGAMELEVEL_Total;

namespace
{
// This table and the two below hold one value per ezGameLevel entry, in the order of the enum, so
// a new level needs a value at the same place in all three.
const f32 sRoundRobinTimeOut[ezGAMELEVEL_Total] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0.5f, 5, 3, 1, 5};
const f32 sUpdateDistance[ezGAMELEVEL_Total] = {100, 140, 100, 140,   100,   100,   100, 100,
                                                100, 100, 100, 10000, 10000, 10000, 100};
// Each value is twice the update distance of the same level. FindFreeData in the manager asserts
// that the surrender distance is the larger one.
const f32 sSurrenderDistance[ezGAMELEVEL_Total] = {200, 280, 200, 280,   200,   200,   200, 200,
                                                   200, 200, 200, 20000, 20000, 20000, 200};

// Before the first set-up the level is not known yet: Misc answers.
s32 Level()
{
    return gNPCGameLevel >= 0 && gNPCGameLevel < ezGAMELEVEL_Total ? gNPCGameLevel : ezGAMELEVEL_Misc;
}

// The row with id 0 ends the table, because its readers walk until they meet that id. A new type
// goes above it.
const zNPC::zNPCTypeInfoQV2 sTypeInfo[] = {
    {zNPC::NPC_TYPE_THIEF, nullptr, nullptr, nullptr, nullptr, nullptr},
    {zNPC::NPC_TYPE_CHEF, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Answers 1 to whatever event arrives and changes nothing.
s32 GroupEvent(xBase*, xBase*, u32, const f32*, xBase*, u32)
{
    return 1;
}
} // namespace

// ---- level tuning -----------------------------------------------------------

void zNPCLevelSpecificSetupFor(u32 id)
{
    // Several scenes may share one tuning row: A101, A102 and A103 all become ezGAMELEVEL_A10x.
    static const struct
    {
        const char* code;
        s32 level;
    } named[] = {
        {"UT01", ezGAMELEVEL_UT01}, {"DD01", ezGAMELEVEL_DD01}, {"MT01", ezGAMELEVEL_MT01}, {"BB01", ezGAMELEVEL_BB01},
        {"B101", ezGAMELEVEL_B101}, {"MM01", ezGAMELEVEL_MM01}, {"RF01", ezGAMELEVEL_RF01}, {"B201", ezGAMELEVEL_B201},
        {"UW01", ezGAMELEVEL_UW01}, {"CC01", ezGAMELEVEL_CC01}, {"B301", ezGAMELEVEL_B301}, {"A101", ezGAMELEVEL_A10x},
        {"A102", ezGAMELEVEL_A10x}, {"A103", ezGAMELEVEL_A10x}, {"A201", ezGAMELEVEL_A20x}, {"A202", ezGAMELEVEL_A20x},
        {"A203", ezGAMELEVEL_A20x}, {"A301", ezGAMELEVEL_A30x}, {"A302", ezGAMELEVEL_A30x}, {"A303", ezGAMELEVEL_A30x}};
    // Set before the search, so an id that matches no row ends as Misc. That covers the id 0
    // passed when there is no current scene.
    gNPCGameLevel = ezGAMELEVEL_Misc;
    for (const auto& n : named)
    {
        if (xFourCC(n.code[0], n.code[1], n.code[2], n.code[3]) == id)
        {
            gNPCGameLevel = n.level;
            break;
        }
    }
    xASSERTMSG(gNPCGameLevel >= 0 && gNPCGameLevel < ezGAMELEVEL_Total,
               "gNPCGameLevel >= 0 && gNPCGameLevel < ezGAMELEVEL_Total");
}

void zNPCLevelSpecificSetup()
{
    zNPCLevelSpecificSetupFor(globals.sceneCur ? globals.sceneCur->sceneID : 0);
}

f32 zNPCLevelSpecificGetRoundRobinTimeOut()
{
    return sRoundRobinTimeOut[Level()];
}

f32 zNPCLevelSpecificGetUpdateDistance()
{
    return sUpdateDistance[Level()];
}

f32 zNPCLevelSpecificGetSurrenderDistance()
{
    return sSurrenderDistance[Level()];
}

const zNPC::zNPCTypeInfoQV2* zNPC::zNPCTypesGetInfo()
{
    return sTypeInfo;
}

// ---- placed NPC -------------------------------------------------------------

zNPC::zNPCInstance::zNPCInstance(const xModelAssetInfo* model, u32 t, const zNPCAssetQV2* asset, s32 size) : xBase{}
{
    model_asset = model;
    type = t;
    npc_asset = asset;
    npc_asset_size = size;
    // Culling starts switched on, so ShouldHaveData answers false for a new instance until
    // set_visibility_cull(false) is called.
    flags.visibilityCull = 1;
    canChase = canDetect = canAttack = 1;
    hasNuke = ignoreAllDamage = noMoreSpawning = 0;
    npc_data = nullptr;
    if (asset)
    {
        xBaseInit(this, &asset->dyn.base);
    }
    // A placed NPC answers enable and disable itself.
    baseType = eBaseTypeNPC;
    reset_last_frame();
    storedSpawn.valid = 0;
    baseFlags = 0x1d;
    // Bit 0 of the entity asset's own flags decides the starting state, not the flags of the
    // dynamic head. The reset event in the manager tests the same bit.
    const bool enabled = asset && (asset->ent_asset.base.baseFlags & 0x0001);
    flags.living = enabled;
    flags.activated = enabled;
    moveRadiusCenter = asset ? asset->ent_asset.pos : xVec3{};
    // The A10x and A30x levels get a radius of 1000. The others get 40, A20x among them.
    SetMovementRadius(gNPCGameLevel == ezGAMELEVEL_A10x || gNPCGameLevel == ezGAMELEVEL_A30x ? 1000.0f : 40.0f);
    hasManualMoveRadiusCenter = 0;
    // Link pointer and count must agree: when the links fail their check the count drops to 0, so
    // nobody walks a null list.
    link = zNPCAssetLinks(asset, size);
    if (!link)
    {
        linkCount = 0;
    }
}

const xLinkAsset* zNPC::zNPCAssetLinks(const zNPCAssetQV2* asset, s32 size)
{
    if (!asset || !asset->dyn.base.linkCount || size < 0)
    {
        return nullptr;
    }
    // A link takes 32 bytes and the links are measured from the end. With 2 links and a size of
    // 184, amt is 64 and they start at byte 120, right after the record. A size of 186 would start
    // them at byte 122, off a word, and gives null.
    const u32 amt = 32u * asset->dyn.base.linkCount;
    if (u32(size) < sizeof(zNPCAssetQV2) + amt || (u32(size) - amt) % 4 != 0)
    {
        return nullptr;
    }
    return reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(asset) + size - amt);
}

void zNPC::zNPCInstance::Reset()
{
    // Restores the behaviour switches only. Living, activated, culling and the movement circle
    // keep their values.
    canAttack = canChase = canDetect = 1;
    hasNuke = 0;
    ignoreAllDamage = 0;
}

void zNPC::zNPCInstance::reset_last_frame()
{
    // Without an asset the last position and angles stay as they were.
    if (npc_asset)
    {
        last_pos = npc_asset->ent_asset.pos;
        last_orientation = npc_asset->ent_asset.ang;
    }
}

void zNPC::zNPCInstance::update_matrix(const xMat4x3& m)
{
    last_pos = m.pos;
    xMat3x3GetEuler(&m, &last_orientation);
}

void zNPC::zNPCInstance::set_data(zNPCBaseQV2* npc)
{
    if (npc)
    {
        // The data object learns of its new instance before the instance points to it. A null
        // argument only clears this side.
        npc->change_instance(this);
    }
    npc_data = npc;
}

zNPC::zNPCBaseQV2* zNPC::zNPCInstance::surrender_data()
{
    // Only the instance lets go here. The data object's own instance pointer is left unchanged, so
    // the caller must rebind or clear it.
    zNPCBaseQV2* d = npc_data;
    npc_data = nullptr;
    return d;
}

void zNPC::zNPCInstance::SetMovementRadius(f32 r)
{
    // Squares are stored so that distance tests need no root. The inner circle has half the
    // radius: r = 40 gives 1600 and 400.
    moveRadius2 = r * r;
    moveInnerRadius2 = (0.5f * r) * (0.5f * r);
}

void zNPC::zNPCInstance::SetManualMovementRadiusCenter(const xVec3* p)
{
    if (!p)
    {
        return;
    }
    // Marks the centre as chosen by hand, so that ExitingSpawnState restores it instead of taking
    // the NPC's position. Reset does not clear the mark.
    hasManualMoveRadiusCenter = 1;
    manualMoveRadiusCenter = *p;
    moveRadiusCenter = *p;
}

void zNPC::zNPCInstance::ExitingSpawnState()
{
    // Without the mesh navigation of these NPCs the centre is the point
    // itself.
    const zNPCCommon* npc = static_cast<const zNPCCommon*>(npc_data);
    // A hand-set centre wins, then the NPC's present position, then the last remembered one when
    // no data is bound. The cast above needs the data object to be a zNPCCommon.
    moveRadiusCenter = hasManualMoveRadiusCenter ? manualMoveRadiusCenter : (npc ? npc->GetPos() : last_pos);
}

f32 zNPC::zNPCInstance::get_update_dist2() const
{
    const f32 d = zNPCLevelSpecificGetUpdateDistance();
    return d * d;
}

f32 zNPC::zNPCInstance::get_surrender_dist2() const
{
    const f32 d = zNPCLevelSpecificGetSurrenderDistance();
    return d * d;
}

bool zNPC::zNPCInstance::ShouldHaveData()
{
    // This is more than a question: it also brings the entity's cull bit (0x04) into line with the
    // instance's flag. Callers may rely on that effect alone.
    if (npc_data)
    {
        const bool culled = (npc_data->flags & 0x04) != 0;
        if (!culled && flags.visibilityCull)
        {
            npc_data->VisibilityCullCleanup();
            xEntVisibilityCullOn(npc_data);
        }
        else if (culled && !flags.visibilityCull)
        {
            xEntVisibilityCullOff(npc_data);
        }
    }
    // A culled instance counts as needing no data, so the pool may give its data object to
    // another.
    return flags.living && !flags.visibilityCull;
}

// ---- groups -----------------------------------------------------------------

void zNPC::group::init(xBase& object, xDynAsset& a, size_t size)
{
    static const u32 kType = xStrHash("npc:group");
    auto& g = static_cast<group&>(object);
    g.asset = nullptr;
    g.attacking_count = 0;
    const char* name = xSTAssetName(a.base.id);
    if (size < sizeof(group_asset))
    {
        // A record too short for its fields is never read past its head. The group keeps a null
        // asset and no links, but still gets an event function.
        xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", "npc:group", name ? name : "",
              s32(size), s32(sizeof(group_asset)));
        xBaseInit(&g, &a.base);
        g.linkCount = 0;
        g.link = nullptr;
        g.eventFunc = GroupEvent;
        return;
    }
    xASSERTMSG((a).version == group_asset::VERSION, "%s %s - Wrong version: %d (expected %d).  Get latest and repack.",
               "npc:group", name ? name : "", s32(a.version), s32(group_asset::VERSION));
    // With 3 links this is 20 + 96 = 116 bytes.
    const size_t expected_asset_size = sizeof(group_asset) + 32u * a.base.linkCount;
    xASSERTMSG((size) == expected_asset_size, "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.",
               "npc:group", name ? name : "", s32(size), s32(expected_asset_size));
    xASSERTMSG((a).type == kType, "(asset).type == xStrHash(\"npc:group\")");
    xBaseInit(&g, &a.base);
    g.eventFunc = GroupEvent;
    // The group points into the loaded asset and does not copy it, so the asset must outlive the
    // group.
    g.asset = reinterpret_cast<const group_asset*>(&a);
    g.attacking_count = 0;
    // Links follow the record when they all lie inside the asset.
    g.link = nullptr;
    if (g.linkCount && size >= expected_asset_size)
    {
        g.link = reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(&a) + sizeof(group_asset));
    }
    else
    {
        g.linkCount = 0;
    }
}

void zNPCGroup_Load(void* record, xDynAsset* asset, u32 size)
{
    if (record && asset)
    {
        zNPC::group::init(*static_cast<zNPC::group*>(record), *asset, size);
    }
}

// ---- layouts ----------------------------------------------------------------

void zNPCAssetRegisterSchemas()
{
    // The six words are the fields from navigation_mesh_id to lightKitID, so a change to
    // zNPCAssetQV2 needs a change here too.
    static const xPKRSchemaStep npc[] = {xPKRS_Array(1, xEntAssetSchema), xPKRS_U32(6), xPKRS_LinksAtEnd(),
                                         xPKRS_End()};
    static const xPKRSchemaStep grp[] = {xPKRS_U32(1), xPKRS_LinksAtEnd(), xPKRS_End()};
    // NPC settings: a word, then parameters whose name hashes the read step
    // swaps; their texts are bytes.
    static const xPKRSchemaStep settings[] = {xPKRS_U32(1), xPKRS_RestU8(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash("Enemy:QV2:Thief"), npc);
    xPKRSchemaRegisterDyn(xStrHash("Enemy:QV2:Chef"), npc);
    xPKRSchemaRegisterDyn(xStrHash("npc:group"), grp);
    xPKRSchemaRegister(xFourCC("NPCS"), settings);
}

void* NPCS_Read(void*, u32, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    if (!data || size < 4)
    {
        return data;
    }
    // The first word is no parameter and is skipped.
    u8* p = static_cast<u8*>(data) + 4;
    u32 left = size - 4;
    while (left >= sizeof(xModelAssetParam))
    {
        auto* param = reinterpret_cast<xModelAssetParam*>(p);
        const u32 len = zParamLength(param);
        // A parameter that claims more bytes than are left ends the walk. It and whatever follows
        // it stay unconverted.
        if (len > left)
        {
            break;
        }
        const u8* b = p;
        // Building the hash from single bytes gives the same value on any host: the bytes 12 34 56
        // 78 become 0x12345678. The length is taken before this write.
        param->HashID = (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
        p[len - 1] = 0;
        p += len;
        left -= len;
    }
    return data;
}
