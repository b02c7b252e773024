/*
 * Turns the scene's "DYNA" assets into behaviour NPCs, driven by a table that pairs the hash of a
 * type name with a validator and a creator. Counting walks the assets and matches them against
 * that table; creation repeats the walk and hands the matching ones to the NPC manager.
 * Registration then reads the manager's list, so it has to follow creation, and gives the NPCs
 * their places in the scene. Table lookups need the name hashes, which is why the entry points run
 * zNPCAsset_Startup first, directly or through the count.
 */
#include "zNPCAsset.h"

#include "xDebug.h"
#include "xDynAsset.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zScene.h"

#include <cstdio>

using namespace zNPC;

namespace
{
bool Valid(const char* kind, const xDynAsset* dynAsset, u32 dynAssetSize);

bool ValidThief(const xDynAsset* a, u32 size)
{
    return Valid("Thief", a, size);
}

bool ValidChef(const xDynAsset* a, u32 size)
{
    return Valid("Chef", a, size);
}

bool MakeNPCGeneric(const xDynAsset* a, u32 size);

struct zNPCDynInfo
{
    en_npctyp type;
    const char* name;
    bool (*fun_npcValid)(const xDynAsset*, u32);
    bool (*fun_npcCreate)(const xDynAsset*, u32);
    u32 hash;
};

// The row with a null name ends every loop over the table, so it must stay last. The hashes start
// at 0 and are filled in by zNPCAsset_Startup.
zNPCDynInfo g_DynNPCInfo[] = {
    {NPC_TYPE_THIEF, "Enemy:QV2:Thief", ValidThief, MakeNPCGeneric, 0},
    {NPC_TYPE_CHEF, "Enemy:QV2:Chef", ValidChef, MakeNPCGeneric, 0},
    {NPC_TYPE_UNKNOWN, nullptr, nullptr, nullptr, 0},
};

const char* NameOf(u32 id)
{
    const char* n = xSTAssetName(id);
    return n ? n : "";
}

bool Valid(const char* kind, const xDynAsset* a, u32 dynAssetSize)
{
    char fullName[64];
    std::snprintf(fullName, sizeof(fullName), "Enemy:QV2:%s", kind);
    xASSERTMSG((*a).version == zNPCAssetQV2::VERSION,
               "%s %s - Wrong version: %d (expected %d).  Get latest and repack.", fullName, NameOf(a->base.id),
               s32(a->version), s32(zNPCAssetQV2::VERSION));
    // Each link adds 32 bytes: an asset with 3 links is expected to be 96 bytes longer than
    // zNPCAssetQV2.
    const u32 expected_asset_size = u32(sizeof(zNPCAssetQV2)) + 32u * a->base.linkCount;
    xASSERTMSG((dynAssetSize) == expected_asset_size,
               "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", fullName, NameOf(a->base.id),
               s32(dynAssetSize), s32(expected_asset_size));
    xASSERTMSG((*a).type == xStrHash(fullName), "(*dynAsset).type == xStrHash(fullName)");
    return a->version == zNPCAssetQV2::VERSION;
}

bool MakeNPCGeneric(const xDynAsset* dyn, u32 size)
{
    // The loaded asset is edited in place: the manager is given the embedded entity asset, so the
    // id and link count are copied there from the dynamic head.
    auto* a = reinterpret_cast<zNPCAssetQV2*>(const_cast<xDynAsset*>(dyn));
    a->ent_asset.base.id = a->dyn.base.id;
    a->ent_asset.base.linkCount = a->dyn.base.linkCount;
    a->ent_asset.base.baseType = eBaseTypeNPC;
    // With the head marked too, zNPCAsset_IsNPC recognises the asset by its base type without a
    // table lookup.
    a->dyn.base.baseType = eBaseTypeNPC;
    zNPCInstance* npc = zNPCMgr_createDynNPCInst(&a->ent_asset, dyn, s32(size));
    xASSERTMSG(npc, "npc");
    return npc != nullptr;
}

// Returns null for a type outside the table. The hashes must be filled beforehand, or a type of 0
// would match the first row.
const zNPCDynInfo* RowOf(u32 type)
{
    for (const zNPCDynInfo* r = g_DynNPCInfo; r->name; r++)
    {
        if (r->hash == type)
        {
            return r;
        }
    }
    return nullptr;
}

// The asset at index i with its size, when it holds a whole dynamic head.
const xDynAsset* DynAt(s32 i, u32* size)
{
    const auto& h = zNPCMgr_internal::GetHooks();
    *size = 0;
    auto* a = static_cast<const xDynAsset*>(h.findByType(xFourCC("DYNA"), i, size));
    return a && *size >= sizeof(xDynAsset) ? a : nullptr;
}
} // namespace

void zNPCAsset_Startup()
{
    for (zNPCDynInfo* r = g_DynNPCInfo; r->name; r++)
    {
        if (!r->hash)
        {
            r->hash = xStrHash(r->name);
        }
    }
}

// Adds to `counts` without clearing it; the array is indexed by en_npctyp, and null asks for the
// total alone. Assets too short for the full record still count here although creation refuses
// them.
s32 zNPCAsset_CountNPCs(s32* counts)
{
    zNPCAsset_Startup();
    static const u32 kTest = xStrHash("Enemy:QV2:Test");
    const s32 n = zNPCMgr_internal::GetHooks().countByType(xFourCC("DYNA"));
    s32 total = 0;
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        const xDynAsset* a = DynAt(i, &size);
        if (!a)
        {
            continue;
        }
        xASSERTMSG(a->type != kTest, "Type NPC Test found.  This type is no longer supported in the engine.  Please "
                                     "use NPC Humanoid instead.");
        if (const zNPCDynInfo* r = RowOf(a->type))
        {
            if (counts)
            {
                counts[r->type]++;
            }
            total++;
        }
    }
    return total;
}

void zNPCAsset_CreateNPCs()
{
    zNPCAsset_Startup();
    const s32 n = zNPCMgr_internal::GetHooks().countByType(xFourCC("DYNA"));
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        const xDynAsset* a = DynAt(i, &size);
        xASSERTMSG(a, "dynAsset");
        if (!a)
        {
            continue;
        }
        const zNPCDynInfo* r = RowOf(a->type);
        if (!r)
        {
            continue;
        }
        // An asset too short for its record cannot be read: it is refused.
        if (size < sizeof(zNPCAssetQV2))
        {
            xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", r->name, NameOf(a->base.id),
                  s32(size), s32(sizeof(zNPCAssetQV2) + 32u * a->base.linkCount));
            continue;
        }
        r->fun_npcValid(a, size);
        xASSERTMSG(r->fun_npcCreate, "npcinf->fun_npcCreate");
        if (r->fun_npcCreate)
        {
            r->fun_npcCreate(a, size);
        }
    }
}

void zNPCAsset_RegisterNPCs(zScene* s, s32* ord)
{
    st_XORDEREDARRAY* list = zNPCMgr_GetNPCList();
    if (!list || !ord)
    {
        return;
    }
    // The scene made room for every NPC asset; those left out (refused or
    // without their model) give their places back when they are the last.
    const s32 missing = zNPCAsset_CountNPCs(nullptr) - list->cnt;
    // With num_base 100, *ord 90, 8 NPCs listed and 2 missing, 90 + 8 + 2 reaches the end, so
    // num_base drops to 98. If other objects' places follow, the sum falls short and the count
    // stays as it is.
    if (s && missing > 0 && *ord + list->cnt + missing == s->num_base)
    {
        s->num_base -= missing;
    }
    for (s32 i = 0; i < list->cnt; i++)
    {
        auto* npc = static_cast<xBase*>(list->list[i]);
        xASSERTMSG(npc, "npc");
        if (!npc)
        {
            continue;
        }
        // NPCs take consecutive places from *ord, which ends one past the last; a null entry uses
        // up none.
        zSceneSet(npc, *ord);
        zSceneObjHashtableAdd(npc->id, npc);
        *ord += 1;
    }
}

bool zNPCAsset_IsNPC(const xDynAsset& asset)
{
    if (asset.base.baseType == eBaseTypeNPC)
    {
        return true;
    }
    // Only an asset whose base type is still unknown is looked up by its type hash; any other base
    // type already rules out an NPC.
    if (asset.base.baseType != eBaseTypeUnknown)
    {
        return false;
    }
    zNPCAsset_Startup();
    return RowOf(asset.type) != nullptr;
}
