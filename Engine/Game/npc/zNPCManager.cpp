/*
 * Turns the scene's dynamic assets into arrays of NPC objects, one array per kind, and drives them
 * through a table of per-kind callbacks. AllocateNPCs must run before LoadNPCs, and that before
 * RegisterNPCs, because the counts and arrays set by the first are what the later steps walk.
 * Counting and loading filter assets through the same helper, so an object exists for each
 * accepted asset whose kind could be allocated. The free functions at the end forward to the
 * single manager or call one callback across the table.
 */
#include "zNPCManager.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xMemMgrUsageTracker.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zDebugTweakBranch.h"
#include "zEntModelInfo.h"
#include "zICompLogic.h"
#include "zNPCBase.h"
#include "zScene.h"

#include <cstdio>
#include <new>
#include <string_view>

zNPCManager* gNPCManager = nullptr;
bool gNPCManagerInitialized = false;

namespace
{
// 'NPCM' packed big-endian.
constexpr u32 kManagerID = 0x4E50434D;
constexpr u32 kDyna = xFourCC("DYNA");
bool sInvalidBrainReported = false;

s32 DefaultCount(u32 type)
{
    return xSTAssetCountByType(type);
}
void* DefaultByType(u32 type, s32 index, u32* size)
{
    return xSTFindAssetByType(type, index, size);
}
void* DefaultFind(u32 id, u32* size)
{
    return xSTFindAsset(id, size);
}
const zNPCManager_internal::Hooks kDefaultHooks = {DefaultCount, DefaultByType, DefaultFind};
// Not null at any time: SetHooks puts the default set back when given null, so callers use it
// without a test.
const zNPCManager_internal::Hooks* sHooks = &kDefaultHooks;

const char* NameOf(u32 id)
{
    const char* n = xSTAssetName(id);
    return n ? n : "<unknown>";
}

// One of the scene's dynamic assets, when it is an NPC asset that can be
// read: its row, data and size. An asset too short for its kind's record
// and links is reported (by the kind's validation) and left out, so that
// counting and loading agree and nothing reads past its end.
struct Found
{
    zNPCTypesTable* row = nullptr;
    xDynAsset* asset = nullptr;
    u32 size = 0;
};

// Fills f only on success. Counting passes validate = true and loading passes false, so a bad
// asset is reported in the first pass and silently skipped in the second.
bool FindNPCAsset(s32 i, Found& f, bool validate)
{
    u32 size = 0;
    xDynAsset* asset = static_cast<xDynAsset*>(sHooks->findByType(kDyna, i, &size));
    xASSERTMSG(asset, "dynAsset");
    // The type field lies in the header, so the size is checked before anything in the asset is
    // read.
    if (!asset || size < sizeof(xDynAsset))
    {
        return false;
    }
    zNPCTypesTable* row = nullptr;
    // The first row with the asset's type hash wins, and the row holding eNPCTypeCount ends the
    // table. A zero hash is not matched, so an asset of type 0 cannot be claimed by a row without
    // a hash.
    for (zNPCTypesTable* r = zNPCTypes_GetTable(); r->npcType != eNPCTypeCount; r++)
    {
        if (r->hashDynAssetTypeName == asset->type && r->hashDynAssetTypeName != 0)
        {
            row = r;
            break;
        }
    }
    if (!row)
    {
        return false;
    }
    // Callers index the count and pointer arrays with npcType, so a row outside the range must
    // stop here.
    if (row->npcType < eNPCType_First || row->npcType >= eNPCTypeCount)
    {
        xFAIL("There is something wrong with NPC Types Table. This should never happen!");
        return false;
    }
    if (validate && row->validateAssetFunction)
    {
        row->validateAssetFunction(asset, size, row->dynAssetTypeName);
    }
    const zNPCAssetKind* kind = zNPCTypes_AssetKind(row->npcType);
    // The links follow the record. A 120-byte record with two links, for instance, needs 120 + 2 *
    // k_XBASE_LINK_SIZE bytes; a larger asset passes if its size is a multiple of 4.
    const u32 need = (kind ? kind->recordSize : u32(sizeof(zNPCAssetMIBS))) + k_XBASE_LINK_SIZE * asset->base.linkCount;
    // Too short to hold its record and links, or of a size that puts its
    // links off their alignment (it differs from the record's size then,
    // which the validation has reported).
    if (size < need || size % 4 != 0)
    {
        if (validate && !row->validateAssetFunction)
        {
            xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", row->dynAssetTypeName,
                  NameOf(asset->base.id), s32(size), s32(need));
        }
        return false;
    }
    f.row = row;
    f.asset = asset;
    f.size = size;
    return true;
}

// Both the counting and the loading pass get the child count here, so they agree on it; a negative
// count becomes 0.
s32 ChildrenOf(const Found& f)
{
    if (f.row->childrenType == eNPCType_Unknown || !f.row->countChildrenInAsset)
    {
        return 0;
    }
    const s32 n = f.row->countChildrenInAsset(f.asset, f.size, f.row->dynAssetTypeName);
    return n > 0 ? n : 0;
}

// Visits the NPCs kind by kind in enum order and by index within a kind, which is also the order
// in which RegisterNPCs fills scene slots.
template <class Fn>
void ForEachNPC(zNPCManager& m, Fn fn)
{
    for (s32 t = 0; t < s32(eNPCTypeCount); t++)
    {
        for (s32 i = 0; i < m.numberOfNPC[t]; i++)
        {
            if (zNPCBase* npc = m.GetNPC(eNPCType(t), i))
            {
                fn(*npc);
            }
        }
    }
}

// Leaves out child kinds and NPCs that hold no asset. The table is indexed directly by kind here,
// so row t must describe kind t.
template <class Fn>
void ForEachTopLevelNPC(zNPCManager& m, Fn fn)
{
    for (s32 t = 0; t < s32(eNPCTypeCount); t++)
    {
        if (zNPCTypes_GetTable()[t].isChildNPC)
        {
            continue;
        }
        for (s32 i = 0; i < m.numberOfNPC[t]; i++)
        {
            zNPCBase* npc = m.GetNPC(eNPCType(t), i);
            if (npc && npc->GetNPCAsset())
            {
                fn(*npc);
            }
        }
    }
}

template <class Fn>
void ForEachRow(Fn fn)
{
    for (zNPCTypesTable* r = zNPCTypes_GetTable(); r->npcType != eNPCTypeCount; r++)
    {
        fn(*r);
    }
}

#ifdef X_DEBUG
// The callback receives just the branch name, so it rebuilds each row's path to find the owner.
// The format and buffer size must stay the same as in SetupTweaks, or the names no longer match.
void TweakBranchCB(const char* name)
{
    ForEachRow([name](zNPCTypesTable& r) {
        char path[96];
        std::snprintf(path, sizeof(path), "NEW NPC|TYPES|%s", r.name ? r.name : "");
        if (r.addDebugTweaksFunction && name && std::string_view(path) == name)
        {
            r.addDebugTweaksFunction(name);
        }
    });
}
#endif
} // namespace

void zNPCManager_internal::SetHooks(const Hooks* hooks)
{
    sHooks = hooks ? hooks : &kDefaultHooks;
}

void zNPCManager_internal::ResetReports()
{
    sInvalidBrainReported = false;
}

// Asserts on a missing manager but still returns null, which is why the wrappers below test the
// result.
zNPCManager* zNPCManagerInstance()
{
    xASSERTMSG(gNPCManager, "gNPCManager");
    return gNPCManager;
}

// Gives null instead of reading outside the array: with three NPCs of a kind, indices 0 to 2 are
// valid and 3 returns null. LoadNPCs relies on this to stop when a kind has no objects left.
zNPCBase* zNPCManager::GetNPC(eNPCType t, s32 index) const
{
    if (t < eNPCType_First || t >= eNPCTypeCount || !NPCs[t] || index < 0 || index >= numberOfNPC[t])
    {
        return nullptr;
    }
    // Every kind has the size of zNPCBase: the array steps by it.
    return NPCs[t] + index;
}

void zNPCManager::Startup()
{
    selfbase.id = kManagerID;
    selfbase.baseType = eBaseTypeNPCManager;
    // Comes first because the two steps after it walk the kinds table.
    zNPCTypes_Prepare();
    SetupTweaks();
    ForEachRow([](zNPCTypesTable& r) {
        if (r.compParametersInitFunction)
        {
            r.compParametersInitFunction();
        }
    });
}

void zNPCManager::SetupTweaks()
{
#ifdef X_DEBUG
    ForEachRow([](zNPCTypesTable& r) {
        if (r.addDebugTweaksFunction)
        {
            char path[96];
            std::snprintf(path, sizeof(path), "NEW NPC|TYPES|%s", r.name ? r.name : "");
            zDebugTweakBranch::Create(path, TweakBranchCB);
        }
    });
#endif
}

// The array passed in needs eNPCTypeCount entries. Children count under their own kind: one asset
// of kind A with three children of kind B adds 1 to A, 3 to B and 4 to the total.
s32 zNPCManager::FindNumberOfNPCs(s32* counts)
{
    for (s32 t = 0; t < s32(eNPCTypeCount); t++)
    {
        counts[t] = 0;
    }
    s32 total = 0;
    const s32 n = sHooks->countByType(kDyna);
    for (s32 i = 0; i < n; i++)
    {
        Found f;
        if (!FindNPCAsset(i, f, true))
        {
            continue;
        }
        counts[f.row->npcType]++;
        total++;
        const s32 c = ChildrenOf(f);
        if (c > 0 && f.row->childrenType >= eNPCType_First && f.row->childrenType < eNPCTypeCount)
        {
            counts[f.row->childrenType] += c;
            total += c;
        }
    }
    return total;
}

s32 zNPCManager::AllocateNPCs()
{
    const s32 total = FindNumberOfNPCs(numberOfNPC);
    // Cleared before allocation so that a kind with no NPCs in this scene does not keep a pointer
    // from an earlier one.
    for (s32 t = 0; t < s32(eNPCTypeCount); t++)
    {
        NPCs[t] = nullptr;
    }
    ForEachRow([this](zNPCTypesTable& r) {
        if (r.npcType < eNPCType_First || r.npcType >= eNPCTypeCount)
        {
            xFAIL("There is something wrong with NPC Types Table. This should never happen!");
            return;
        }
        if (numberOfNPC[r.npcType] <= 0)
        {
            return;
        }
        xASSERTMSG(r.allocateNPCFunction,
                   "This NpcType has no allocateNPCFunction associated with it. Please add a allocateNPCFunction in "
                   "the field of this NPCType");
        if (r.allocateNPCFunction)
        {
            NPCs[r.npcType] = r.allocateNPCFunction(numberOfNPC[r.npcType]);
        }
        // Without its array the kind has no NPCs this scene.
        if (!NPCs[r.npcType])
        {
            numberOfNPC[r.npcType] = 0;
        }
    });
    return total;
}

void zNPCManager::LoadNPCs()
{
    // The next free object of each kind. Assets are walked in the same order as in the count, and
    // each takes one object plus its children.
    s32 loaded[eNPCTypeCount] = {};
    const s32 n = sHooks->countByType(kDyna);
    for (s32 i = 0; i < n; i++)
    {
        Found f;
        if (!FindNPCAsset(i, f, false))
        {
            continue;
        }
        const eNPCType t = f.row->npcType;
        zNPCBase* npc = GetNPC(t, loaded[t]);
        if (!npc)
        {
            continue;
        }
        // Moved on before the children are placed, so that a child of the same kind does not land
        // on its parent. The object is used up even if LoadNPC returns false, since the count
        // included it.
        loaded[t]++;
        LoadNPC(npc, t, f.asset, f.size);
        const eNPCType ct = f.row->childrenType;
        const s32 c = ChildrenOf(f);
        if (c <= 0 || ct < eNPCType_First || ct >= eNPCTypeCount)
        {
            continue;
        }
        // Children of one parent lie side by side, so a start and a length describe them. If the
        // first asset takes children 0 and 1, the next parent's start at 2. When no object is
        // left, first is null and got stays 0.
        zNPCBase* first = GetNPC(ct, loaded[ct]);
        s32 got = 0;
        for (; got < c; got++)
        {
            zNPCBase* child = GetNPC(ct, loaded[ct]);
            if (!child)
            {
                break;
            }
            LoadNPC(child, ct, f.asset, f.size);
            child->SetParent(npc);
            loaded[ct]++;
        }
        npc->SetChildren(first, got);
    }
    // Runs after the whole loading loop, so parent and child links are in place for every NPC when
    // the first SceneEnter is called.
    ForEachNPC(*this, [](zNPCBase& npc) { npc.SceneEnter(); });
}

bool zNPCManager::LoadNPC(zNPCBase* npc, eNPCType t, const xDynAsset* dyn, u32 size)
{
    xASSERTMSG(dyn, "dynAsset");
    if (!npc || !dyn)
    {
        return false;
    }
    // The manager has checked that the asset holds its kind's record.
    zNPCAssetMIBS* asset = reinterpret_cast<zNPCAssetMIBS*>(const_cast<xDynAsset*>(dyn));
    // Copies the id and link count from the dynamic header into the entity header inside the same
    // asset, so code reading either sees the same values. This writes to the loaded asset despite
    // the const parameter.
    asset->ent_asset.base.id = asset->dyn.base.id;
    asset->ent_asset.base.linkCount = asset->dyn.base.linkCount;
    asset->ent_asset.base.baseType = eBaseTypeNPC;
    const u32 modelID = asset->ent_asset.modelInfoID;
    xASSERTMSG(modelID, "'0x%08X' not assigned a model", asset->dyn.base.id);
    if (!modelID)
    {
        return false;
    }
    const u32 infoID = xStrHashCat(modelID, ".MINF");
    u32 infoSize = 0;
    void* info = sHooks->findAsset(infoID, &infoSize);
    if (info)
    {
        // The new id stays in the asset. A child loaded later from the same asset therefore starts
        // from the model info id, and normally finds that info through the second lookup below.
        asset->ent_asset.modelInfoID = infoID;
        npc->Load(t, static_cast<const xModelAssetInfo*>(info), asset, size);
        return true;
    }
    u32 modelSize = 0;
    if (void* model = sHooks->findAsset(modelID, &modelSize))
    {
        npc->Load(t, static_cast<const xModelAssetInfo*>(model), asset, size);
        return true;
    }
    xFAIL("NPC \"%s\" is missing model \"%s\"", NameOf(asset->dyn.base.id), NameOf(modelID));
    return false;
}

// The index moves on even for an NPC that does not fit. With num_base 10 and a start of 8, three
// NPCs fill slots 8 and 9, the third is not stored, and the index ends at 11. An NPC with id 0
// gets a slot but no hash table entry.
void zNPCManager::RegisterNPCs(zScene* scene, s32* index)
{
    if (!scene || !index)
    {
        return;
    }
    ForEachNPC(*this, [scene, index](zNPCBase& npc) {
        if (scene->base && *index >= 0 && *index < scene->num_base)
        {
            scene->base[*index] = &npc;
            if (npc.id != 0)
            {
                zSceneObjHashtableAdd(npc.id, &npc);
            }
        }
        (*index)++;
    });
}

void zNPCManager::SceneTimestep(xScene* scene, f32 dt)
{
    xVec3 pos;
    // Without a first player position no NPC is stepped in this frame.
    if (!zNPCFirstPlayerPos(&pos))
    {
        return;
    }
    TimeStepAll(&pos, scene, dt);
}

void zNPCManager::TimeStepAll(const xVec3* playerPos, xScene* scene, f32 dt)
{
    ForEachTopLevelNPC(*this, [&](zNPCBase& npc) { npc.TimeStep(playerPos, scene, dt); });
}

void zNPCManager::SceneRender()
{
    ForEachTopLevelNPC(*this, [](zNPCBase& npc) { npc.BaseRender(); });
}

void zNPCManager::SceneReset()
{
#ifdef X_BRANCH
    // Children are reset through their parents.
    ForEachTopLevelNPC(*this, [](zNPCBase& npc) { npc.BaseReset(); });
#else
    ForEachNPC(*this, [](zNPCBase& npc) { npc.SceneReset(); });
#endif
    // Kind-wide reset callbacks run after the NPCs have been reset.
    ForEachRow([](zNPCTypesTable& r) {
        if (r.sceneResetFunction)
        {
            r.sceneResetFunction();
        }
    });
}

void zNPCManager::SceneExit()
{
    // NPCs exit before the kind callbacks, so an NPC can still use shared data that its kind's
    // callback may release.
    ForEachNPC(*this, [](zNPCBase& npc) { npc.SceneExit(); });
    ForEachRow([](zNPCTypesTable& r) {
        if (r.sceneExitFunction)
        {
            r.sceneExitFunction();
        }
    });
}

xAnimTable* zNPCManager::CreateAnimTable(eBrainType brain)
{
    const eNPCType t = zNPCTypes_GetNPCType(brain);
    // An unknown brain is reported once but does not end the call: a table is still made, and
    // zICompLogic fills it if no row with its own builder is found.
    if (t == eNPCType_Unknown && !sInvalidBrainReported)
    {
        sInvalidBrainReported = true;
        xFAIL("Invalid brain type encountered trying to search for animation table.");
    }
    xAnimTable* table = xAnimTableNew(GetBrainName(brain), 43);
    if (!table)
    {
        return nullptr;
    }
    const zNPCTypesTable* row = zNPCTypes_GetTableEntry(t);
    if (row && row->createAnimTableFunction)
    {
        row->createAnimTableFunction(table);
    }
    else
    {
        zICompLogic::CreateAnimTable(table);
    }
    return table;
}

void zNPCManagerStartup()
{
    if (gNPCManagerInitialized)
    {
        return;
    }
    gNPCManager = new (s32(kManagerID), eMemMgrTag_Enemy, nullptr) zNPCManager();
    xASSERTMSG(gNPCManager, "gNPCManager");
    if (!gNPCManager)
    {
        return;
    }
    gNPCManager->Startup();
    // Set last, so that a failed allocation leaves the flag false and a later call can try again.
    gNPCManagerInitialized = true;
}

void zNPCManagerShutdown()
{
    if (!gNPCManagerInitialized)
    {
        return;
    }
    if (gNPCManager)
    {
        gNPCManager->Shutdown();
        delete gNPCManager;
    }
    // Clearing both the pointer and the flag lets zNPCManagerStartup build a new manager
    // afterwards.
    gNPCManager = nullptr;
    gNPCManagerInitialized = false;
}

void zNPCManagerSceneInit()
{
    ForEachRow([](zNPCTypesTable& r) {
        if (r.sceneInitFunction)
        {
            r.sceneInitFunction();
        }
    });
}

s32 zNPCManagerAllocateNPCs()
{
    zNPCManager* m = zNPCManagerInstance();
    return m ? m->AllocateNPCs() : 0;
}

void zNPCManagerScenePrepare(s32)
{
    // Two separate passes: every kind's prepare callback has finished before the first combat
    // damage callback runs, so the latter may depend on any kind's prepared data.
    ForEachRow([](zNPCTypesTable& r) {
        if (r.scenePrepareFunction)
        {
            r.scenePrepareFunction();
        }
    });
    ForEachRow([](zNPCTypesTable& r) {
        if (r.combatDamageInitFunction)
        {
            r.combatDamageInitFunction();
        }
    });
}

void zNPCManagerLoadNPCs()
{
    if (zNPCManager* m = zNPCManagerInstance())
    {
        m->LoadNPCs();
    }
}

void zNPCManagerRegisterNPCs(zScene* s, s32* index)
{
    if (zNPCManager* m = zNPCManagerInstance())
    {
        m->RegisterNPCs(s, index);
    }
}

void zNPCManagerScenePostInit()
{
}

void zNPCManagerSceneSetup()
{
    ForEachRow([](zNPCTypesTable& r) {
        if (r.sceneSetupFunction)
        {
            r.sceneSetupFunction();
        }
    });
}

void zNPCManagerSceneTimestep(xScene* sc, f32 dt)
{
    if (zNPCManager* m = zNPCManagerInstance())
    {
        m->SceneTimestep(sc, dt);
    }
}

void zNPCManagerSceneRender()
{
    if (zNPCManager* m = zNPCManagerInstance())
    {
        m->SceneRender();
    }
}

void zNPCManagerSceneExit()
{
    if (zNPCManager* m = zNPCManagerInstance())
    {
        m->SceneExit();
    }
}

void zNPCManagerSceneFinish()
{
}

void zNPCManagerSceneReset()
{
    if (zNPCManager* m = zNPCManagerInstance())
    {
        m->SceneReset();
    }
}

// Returns null when there is no manager or when the table could not be made.
xAnimTable* zNPCManagerCreateAnimTable(s32 brainType)
{
    zNPCManager* m = zNPCManagerInstance();
    return m ? m->CreateAnimTable(eBrainType(brainType)) : nullptr;
}
