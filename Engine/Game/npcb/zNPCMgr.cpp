/*
 * Runs the placed behaviour NPCs of a scene with fewer full NPC objects than there are placed
 * ones. Each type has a block of light instances and a pool of data objects, and the pool is lent
 * to instances near the camera. PreCreateNPCs reserves the instance blocks, ScenePrepare sets the
 * level and the list, CreateDynNPC fills the blocks, and ScenePostInit builds the pools. After
 * that SceneTimestep rebinds and updates on each step, and SceneReset deals the pools out afresh.
 * The free functions at the end pass the game's calls to the one manager.
 */
#include "zNPCMgr.h"
#include "zNPCMgrMenus.h"
#include "zNPCNavigate.h"
#include "xDebugTweak.h"
#include "xModelBucket.h"
#include "zLOD.h"

#include "xAnim.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xEvent.h"
#include "OSReport.h"
#include "xMath.h"
#include "xModel.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zAssetAnimTable.h"
#include "zBase.h"
#include "zEnt.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMovePoint.h"
#include "zNPCProjectileFrozen.h"
#include "zNPCProjectileGrub.h"
#include "zNPCChef.h"
#include "zNPCAsset.h"
#include "zNPCInstance.h"
#include "zNPCHooksQV2.h"
#include "zNPCThiefOld.h"
#include "zOneLiner.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstdio>
#include <cstdlib>
#include <new>

using namespace zNPC;

// The largest number of data objects per type, indexed by NPC type. ScenePostInit lowers it to the
// number of placed NPCs when fewer exist.
s32 g_poolSize[NPC_TYPE_COUNT] = {0, 10, 10};
f32 ONE_LINER_NO_ENEMIES_TIME = 10.0f;
zNPCMgrIncidental gNPCIncidental[1];

namespace
{
zNPCMgr* g_npcmgr = nullptr;
s32 g_modinit = 0;
// Set when a scene is prepared or reset. The next SceneTimestep sends the pool-created event and
// clears it.
u8 gNotSentPoolCreatedEvent = 1;
// Kept outside the manager because the qsort comparison below takes no extra argument and has to
// read the camera position from somewhere.
xVec3 sNPCMgrSortCamPosition{};

constexpr u32 kManagerID = 0x4E50434D; // "NPCM"

// Reports that print once per program run.
bool sNoFreeReported = false;
bool sNoFreeLeftReported = false;
bool sRevivePoolReported = false;
bool sReviveLeftReported = false;

// What the manager must know about a type without naming its class. The two sizes are also the
// strides of the instance and data blocks, so they must be the sizes of the very classes that get
// built there.
struct creationData
{
    void (*addStaticTweaks)();
    void (*createTable)(xAnimTable*);
    void (*initCombatDamage)();
    zNPCInstance* (*createInstance)(void* memory, const xModelAssetInfo*, u32, const zNPCAssetQV2*, s32);
    u32 instanceSize;
    u32 dataSize;
};

// Builds an instance in place inside the manager's block. The memory stays the block's own, so an
// instance must never be deleted singly.
template <class I>
zNPCInstance* Construct(void* memory, const xModelAssetInfo* info, u32 type, const zNPCAssetQV2* a, s32 size)
{
    return new (memory) I(info, type, a, size);
}

// Rows are indexed by NPC type. Row 0 is empty, which is why most loops over types start at 1.
const creationData g_creationData[NPC_TYPE_COUNT] = {
    {nullptr, nullptr, nullptr, nullptr, 0, 0},
    {zNPCCommon::AddStaticTweaks, zNPCThiefOld::create_anim_table, zNPCCommon::InitCombatAttacks,
     Construct<zNPCThiefOld::inst_type>, u32(sizeof(zNPCThiefOld::inst_type)), u32(sizeof(zNPCThiefOld))},
    {zNPCCommon::AddStaticTweaks, zNPCChef::create_anim_table, zNPCCommon::InitCombatAttacks,
     Construct<zNPCChef::inst_type>, u32(sizeof(zNPCChef::inst_type)), u32(sizeof(zNPCChef))},
};

// The types' hooks of one scene step.
template <class F>
void ForTypeHooks(F pick)
{
    // The walk ends at the row with id 0, and a null hook is passed over.
    for (const zNPCTypeInfoQV2* t = zNPCTypesGetInfo(); t && t->id; t++)
    {
        if (void (*hook)() = pick(*t))
        {
            hook();
        }
    }
}

s32 DefaultCount(u32 type)
{
    return xSTAssetCountByType(type);
}
void* DefaultFindByType(u32 type, s32 i, u32* size)
{
    return xSTFindAssetByType(type, i, size);
}
void* DefaultFind(u32 id, u32* size)
{
    return xSTFindAsset(id, size);
}
bool DefaultCamera(xVec3* out)
{
    // Without a camera the output is left untouched and the answer is false, so the caller can
    // keep an older position.
    if (!globals.screen || !globals.screen->icam)
    {
        return false;
    }
    xMat4x3 m;
    globals.screen->get_world_matrix(m);
    *out = m.pos;
    return true;
}
s32 DefaultBrain(u32 brainID, u32 aid)
{
    return GetBrainType(brainID, aid);
}
void DefaultOneLiner(s32 type)
{
    zOneLinerSystemPlay(nullptr, type);
}

const zNPCMgr_internal::Hooks kDefaultHooks = {DefaultCount, DefaultFindByType, DefaultFind, DefaultCamera,
                                               DefaultBrain};
const zNPCMgr_internal::Hooks* gHooks = &kDefaultHooks;

void SetSortPosition()
{
    xVec3 p{};
    // When no camera answers, the position of the last successful call stays in use.
    if (gHooks->cameraPos(&p))
    {
        sNPCMgrSortCamPosition = p;
    }
}

f32 Dist2(const xVec3& a, const xVec3& b)
{
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The allocation order: instances that are not living first, then the
// farther first, then by index, so that no two instances compare equal.
s32 AllocOrder(const void* pa, const void* pb)
{
    // qsort passes pointers to the array's elements, and these are pointers themselves, hence the
    // double step.
    const zNPCInstance* a = *static_cast<zNPCInstance* const*>(pa);
    const zNPCInstance* b = *static_cast<zNPCInstance* const*>(pb);
    const bool la = a->get_flags().living, lb = b->get_flags().living;
    // The living flag decides before any distance is looked at. A living instance sorts behind one
    // that is not living, however far away either is.
    if (la != lb)
    {
        return la ? 1 : -1;
    }
    const f32 da = Dist2(sNPCMgrSortCamPosition, a->get_last_pos());
    const f32 db = Dist2(sNPCMgrSortCamPosition, b->get_last_pos());
    if (da != db)
    {
        return da > db ? -1 : 1;
    }
    // Instances of one type lie in one block, so comparing addresses is comparing indices.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Free data, the one whose instance is closest first.
s32 FreeDataOrder(const void* pa, const void* pb)
{
    const zNPCBaseQV2* a = *static_cast<zNPCBaseQV2* const*>(pa);
    const zNPCBaseQV2* b = *static_cast<zNPCBaseQV2* const*>(pb);
    const zNPCInstance* ia = a->get_instance();
    const zNPCInstance* ib = b->get_instance();
    if (!ia || !ib)
    {
        // Data bound to no instance comes before data that is bound, so it is used up first. Two
        // unbound objects are ordered by address.
        return ia ? 1 : (ib ? -1 : (a < b ? -1 : (a > b ? 1 : 0)));
    }
    // Turning the allocation order round puts living instances first and, among equals, the nearer
    // first.
    return -AllocOrder(&ia, &ib);
}

zNPCInstance* InstanceAt(const zNPCMgr& m, s32 t, s32 i)
{
    // The step is counted in bytes because the concrete instance class may be larger than
    // zNPCInstance. Plain indexing on the base type would land inside another object.
    return reinterpret_cast<zNPCInstance*>(m.instanceList[t] + u32(i) * g_creationData[t].instanceSize);
}

zNPCBaseQV2* DataAt(const zNPCMgr& m, s32 t, s32 i)
{
    return reinterpret_cast<zNPCBaseQV2*>(m.npcPool[t] + u32(i) * g_creationData[t].dataSize);
}

// The manager's scratch room for `count` pointers.
void** Scratch(zNPCMgr& m, s32 count)
{
    // There is one scratch array, so each call hands out the same room and spoils the previous
    // list. Finish with one list before asking for the next. A count above the capacity gives
    // null, which callers must test.
    return count <= m.scratchCount ? m.scratch : nullptr;
}

// Binds a data object and switches it on or off as the instance says.
void Bind(zNPCInstance* inst, zNPCBaseQV2* data)
{
    // The data is bound before ShouldHaveData is asked, since that call also sets the cull state
    // on whatever data is bound.
    inst->set_data(data);
    if (inst->ShouldHaveData() && inst->get_flags().activated)
    {
        data->activate();
    }
    else
    {
        data->deactivate();
    }
}

bool RenderTest(zNPCBaseQV2* d)
{
    zNPCInstance* i = d->get_instance();
    // Data left on a disabled or culled instance is not drawn, although it still sits in the pool.
    if (!i || !i->ShouldHaveData() || !i->get_flags().activated)
    {
        return false;
    }
    // An object without a model passes the test; only a model with bit 0x400 set is held back.
    return !d->model || !(d->model->Flags & 0x400);
}

// Declared early because PostCreate installs it long before its body appears.
s32 event_wrapper(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId);
} // namespace

void (*zNPCMgr_internal::requestOneLiner)(s32) = DefaultOneLiner;

void zNPCMgr_internal::SetHooks(const Hooks* hooks)
{
    // The table is kept by pointer, so it must live as long as it is in use. Null brings the
    // default hooks back.
    gHooks = hooks ? hooks : &kDefaultHooks;
}

const zNPCMgr_internal::Hooks& zNPCMgr_internal::GetHooks()
{
    return *gHooks;
}

void zNPCMgr_internal::ResetReports()
{
    sNoFreeReported = sNoFreeLeftReported = sRevivePoolReported = sReviveLeftReported = false;
}

zNPCMgr* zNPCMgrSelf()
{
    xASSERTMSG(g_npcmgr, "g_npcmgr");
    return g_npcmgr;
}

// ---- start and stop -----------------------------------------------------------

void zNPCMgr::Startup()
{
    selfbase.id = kManagerID;
    selfbase.baseType = 171;
}

void zNPCMgr_Startup()
{
    // Start-ups are counted: the first one creates the manager, and only the shutdown that brings
    // the count back to 0 destroys it.
    if (g_modinit++ == 0)
    {
        void* mem =
            xMemAlloc(gActiveHeap, u32(sizeof(zNPCMgr)), 16, eMemMgrTag_Enemy, 0, __FILE_NAME__, __func__, __LINE__);
        g_npcmgr = mem ? new (mem) zNPCMgr() : nullptr;
        xASSERTMSG(g_npcmgr, "g_npcmgr");
        if (g_npcmgr)
        {
            g_npcmgr->Startup();
        }
    }
    // Runs on each start-up, not only on the first one.
    for (s32 v = 0; v < 2; v++)
    {
        zNPCFreezeTimeTable[NPC_TYPE_THIEF][v] = 0.0f;
        zNPCThawTimeTable[NPC_TYPE_THIEF][v] = 0.0f;
    }
}

void zNPCMgr_Shutdown()
{
    // A shutdown without a matching start-up is ignored, so the count cannot go below 0.
    if (g_modinit <= 0)
    {
        return;
    }
    if (--g_modinit == 0 && g_npcmgr)
    {
        g_npcmgr->Shutdown();
        // The manager was built in place in heap memory, so its destructor is called by hand and
        // delete must not be used.
        g_npcmgr->~zNPCMgr();
        g_npcmgr = nullptr;
    }
}

// ---- scene init -----------------------------------------------------------------

void zNPCMgr::SceneInit()
{
    zNPCFootstepsManager::Init();
    zNPCCommon::SceneSetup();
    ForTypeHooks([](const zNPCTypeInfoQV2& t) { return t.scene_init; });
    for (s32 t = 0; t < NPC_TYPE_COUNT; t++)
    {
        // Only the pointers and counts are cleared; no memory is released here.
        npcPool[t] = instanceList[t] = nullptr;
        poolCount[t] = instanceCount[t] = 0;
    }
    npclist = {};
}

s32 zNPCMgr::PreCreateNPCs()
{
    s32 counts[NPC_TYPE_COUNT] = {};
    const s32 total = zNPCAsset_CountNPCs(counts);
    for (s32 t = 0; t < NPC_TYPE_COUNT; t++)
    {
        instanceCount[t] = counts[t];
        instanceList[t] = nullptr;
        // Type 0 gets no block, because its instance size is 0.
        if (t > 0 && counts[t] > 0)
        {
            instanceList[t] = static_cast<u8*>(xMemAlloc(gActiveHeap, u32(counts[t]) * g_creationData[t].instanceSize,
                                                         16, eMemMgrTag_Enemy, 0, __FILE_NAME__, __func__, __LINE__));
        }
        // Creation counts up again; the block's size is kept apart.
        instanceCount[t] = 0;
    }
    for (s32 t = 0; t < NPC_TYPE_COUNT; t++)
    {
        // A block that could not be allocated has capacity 0, so CreateDynNPC refuses each NPC of
        // that type and never writes through a null block.
        instanceCapacity[t] = instanceList[t] ? counts[t] : 0;
    }
    return total;
}

void zNPCMgr::ScenePrepare(s32 count)
{
    gNotSentPoolCreatedEvent = 1;
    // The incidentals start waiting with the scene, not only after a reset
    // (a record still zero would draw its next wait on the first frames).
    zNPCIncidentalReset();
    // Must come before the instances are created, because their constructor chooses the movement
    // radius by level.
    zNPCLevelSpecificSetup();
    zNPCOneLinerSceneReset();
    // At least two places: a scene of no NPC or one is no designer's
    // mistake, and a smaller list only draws the tiny-list warning.
    XOrdInit(&npclist, count > 1 ? count : 2, eMemMgrTag_Enemy, 0);
    ForTypeHooks([](const zNPCTypeInfoQV2& t) { return t.scene_enter; });
}

void zNPCMgr::FindRumbleFx()
{
    static const char* const names[ezNPCRT_Total] = {"NME_RUMBLE_EMIT_TINY_0%d", "NME_RUMBLE_EMIT_SMALL_0%d",
                                                     "NME_RUMBLE_EMIT_MEDIUM_0%d", "NME_RUMBLE_EMIT_LARGE_0%d",
                                                     "NME_RUMBLE_EMIT_TIME_0%d"};
    for (s32 k = 0; k < ezNPCRT_Total; k++)
    {
        for (s32 n = 1; n <= 5; n++)
        {
            // The numbers in the names start at 1 and the slots at 0: the tiny emitter with n = 3
            // is "NME_RUMBLE_EMIT_TINY_03" and goes to slot 2.
            char name[64];
            std::snprintf(name, sizeof(name), names[k], n);
            rumblePool[k][n - 1].emitter = zSceneFindObject(xStrHash(name));
        }
    }
}

zNPCInstance* zNPCMgr::CreateDynNPC(const xEntAsset* entAsset, const xDynAsset* dynAsset, s32 size)
{
    PreCreate();
    xASSERTMSG(entAsset, "ent_asset");
    if (!entAsset || !dynAsset)
    {
        return nullptr;
    }
    // The type is the asset's row; the model's brain must agree.
    s32 type = NPC_TYPE_UNKNOWN;
    if (dynAsset->type == xStrHash("Enemy:QV2:Thief"))
    {
        type = NPC_TYPE_THIEF;
    }
    else if (dynAsset->type == xStrHash("Enemy:QV2:Chef"))
    {
        type = NPC_TYPE_CHEF;
    }
    // An asset of another kind is turned away before anything is looked up or written.
    if (type == NPC_TYPE_UNKNOWN)
    {
        return nullptr;
    }
    // The constness is cast away because the model id may be rewritten below, so this call can
    // change the asset in memory.
    auto* ent = const_cast<xEntAsset*>(entAsset);
    xASSERTMSG(ent->modelInfoID, "'0x%08X' not assigned a model", ent->base.id);
    // Continues the hash of the model's name with the suffix, which gives the id of the model
    // information without needing the name's text.
    const u32 minfID = xStrHashCat(ent->modelInfoID, ".MINF");
    u32 minfSize = 0;
    auto* info = static_cast<xModelAssetInfo*>(gHooks->findAsset(minfID, &minfSize));
    if (!info)
    {
        // Perhaps the id names the model information itself.
        info = static_cast<xModelAssetInfo*>(gHooks->findAsset(ent->modelInfoID, &minfSize));
    }
    else
    {
        // The asset now names the model information directly, so later readers of modelInfoID get
        // the id that was found.
        ent->modelInfoID = minfID;
    }
    xASSERTMSG(info, "'0x%08X' missing model (MINF: 0x%08X)", ent->base.id, minfID);
    // The size is checked before BrainID is read, so a record that is too short is never looked
    // into.
    if (!info || minfSize < sizeof(xModelAssetInfo))
    {
        // No NPC can be built without its model: it is left out.
        return nullptr;
    }
    const s32 brain = gHooks->brainType(info->BrainID, dynAsset->base.id);
    const s32 brainNPC = brain == eBrainType_NPC_Thief  ? NPC_TYPE_THIEF
                         : brain == eBrainType_NPC_Chef ? NPC_TYPE_CHEF
                                                        : NPC_TYPE_UNKNOWN;
    if (brainNPC != type)
    {
        xFAIL("NPC 0x%08X: its model's brain %d does not fit its kind; the NPC is left out", dynAsset->base.id, brain);
        return nullptr;
    }
    const s32 index = instanceCount[type];
    // The block was sized by the earlier count of NPC assets. This test keeps a surplus NPC from
    // being built past its end.
    if (!instanceList[type] || index >= instanceCapacity[type])
    {
        xFAIL("NPC 0x%08X: no room left among the %d placed NPCs of type %d; the NPC is left out", dynAsset->base.id,
              instanceCapacity[type], type);
        return nullptr;
    }
    // The slot is taken only after the last refusal, so NPCs that were left out leave no holes and
    // the indices 0 to instanceCount - 1 are all built.
    instanceCount[type] = index + 1;
    zNPCInstance* inst = g_creationData[type].createInstance(InstanceAt(*this, type, index), info, u32(type),
                                                             reinterpret_cast<const zNPCAssetQV2*>(dynAsset), size);
    PostCreate(inst);
    return inst;
}

void zNPCMgr::PostCreate(zNPCInstance* inst)
{
    // Set after the constructor has run, so that it replaces any event function the base set-up
    // may have stored.
    inst->eventFunc = event_wrapper;
    // The list holds object heads.
    XOrdAppend(&npclist, static_cast<xBase*>(inst));
    // Sorting happens only on the append that fills the list, not on each one.
    if (npclist.cnt == npclist.max)
    {
        XOrdSort(&npclist, zNPCMgr_OrdComp_npcid);
    }
}

s32 zNPCMgr_OrdComp_npcid(void* a, void* b)
{
    // The ids are unsigned and are compared, not subtracted. The difference of 0xF0000000 and 1
    // would turn negative as a signed number and reverse the order.
    const u32 ia = static_cast<xBase*>(a)->id, ib = static_cast<xBase*>(b)->id;
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---- pools ----------------------------------------------------------------------

void zNPCMgr::FillInAllocOrder(zNPCInstance** out, en_npctyp type)
{
    // The camera position is refreshed first because AllocOrder measures from it. The output needs
    // room for all placed instances of the type.
    SetSortPosition();
    for (s32 i = 0; i < instanceCount[type]; i++)
    {
        out[i] = InstanceAt(*this, type, i);
    }
    std::qsort(out, size_t(instanceCount[type]), sizeof(zNPCInstance*), AllocOrder);
}

void zNPCMgr::ScenePostInit()
{
    zNPCProjectileFrozenInit(20);
    zNPCProjectileAddDebugTweaks();
    ForTypeHooks([](const zNPCTypeInfoQV2& t) { return t.setup; });
    zNPCMgrMenusRegister();
    // One array serves all types, so it is sized for the largest: 3 thieves and 14 chefs give room
    // for 14 pointers. Lists of free data fit as well, because a pool never holds more objects
    // than its type has instances.
    scratchCount = 0;
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        scratchCount = instanceCount[t] > scratchCount ? instanceCount[t] : scratchCount;
    }
    scratch = scratchCount ? static_cast<void**>(xMemAlloc(gActiveHeap, u32(sizeof(void*)) * u32(scratchCount), 16,
                                                           eMemMgrTag_Enemy, 0, __FILE_NAME__, __func__, __LINE__))
                           : nullptr;
    if (!scratch)
    {
        scratchCount = 0;
    }
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        npcPool[t] = nullptr;
        poolCount[t] = 0;
        if (instanceCount[t] <= 0)
        {
            continue;
        }
        s32 pool = g_poolSize[t];
        // With 4 placed NPCs and a pool size of 10 only 4 data objects are built, since more could
        // never be bound at once.
        if (pool > instanceCount[t])
        {
            OSReport("NPC POOL IS TOO LARGE: type %i instances %i pool size %i\n", t, instanceCount[t], pool);
            pool = instanceCount[t];
        }
        npcPool[t] = static_cast<u8*>(xMemAlloc(gActiveHeap, u32(pool) * g_creationData[t].dataSize, 16,
                                                eMemMgrTag_Enemy, 0, __FILE_NAME__, __func__, __LINE__));
        if (!npcPool[t])
        {
            continue;
        }
        // Set only once the memory exists, so loops over the pool pass over a type whose
        // allocation failed.
        poolCount[t] = pool;
        auto** order = reinterpret_cast<zNPCInstance**>(Scratch(*this, instanceCount[t]));
        if (!order)
        {
            continue;
        }
        FillInAllocOrder(order, en_npctyp(t));
        for (s32 d = 0; d < pool; d++)
        {
            zNPCInstance* inst = order[d];
            // The instance builds its own kind of data object in pool slot d and binds itself to
            // it, so slot d starts out with the d-th instance of the sorted order.
            inst->create_data(DataAt(*this, t, d));
            zNPCBaseQV2* data = inst->get_data();
            zNPCMgrMenusAddAnimViewer(AsCommon(data));
            // Only living and activated count here. Unlike Bind, this does not ask about culling.
            if (inst->get_flags().living && inst->get_flags().activated)
            {
                data->activate();
            }
            else
            {
                data->deactivate();
            }
        }
    }
}

void zNPCMgr::SceneSetup()
{
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 d = 0; d < poolCount[t]; d++)
        {
            zNPCBaseQV2* data = DataAt(*this, t, d);
            data->scene_setup();
            // A complex shadow is cast with the model's lowest detail.
            const zLODTable* lod = data->model && data->entShadow ? zLOD_Get(data) : nullptr;
            if (lod)
            {
                // Detail level 2 is used when it has a bucket, otherwise level 1. If neither has
                // one, the shadow keeps the model it had.
                xModelBucket** b = lod->lodBucket[2] && lod->lodBucket[2][0] ? lod->lodBucket[2] : lod->lodBucket[1];
                if (b && b[0])
                {
                    data->entShadow->shadowModel = b[0]->Data;
                }
            }
        }
    }
#ifdef X_DEBUG
    xDebugAddTweak("Player|One Liner|ONE_LINER_NO_ENEMIES_TIME", &ONE_LINER_NO_ENEMIES_TIME, 0.0f, 1000.0f, nullptr,
                   nullptr, 0);
#endif
}

void zNPCMgr::SceneReset()
{
    gNotSentPoolCreatedEvent = 1;
    zNPCIncidentalReset();
    zNPCDodgeListReset();
    ForTypeHooks([](const zNPCTypeInfoQV2& t) { return t.reset; });
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        if (instanceCount[t] <= 0)
        {
            npcPool[t] = nullptr;
            continue;
        }
        // The positions go back to their placed values before the sort below, which measures from
        // them. Sorting first would order the NPCs by where they stood before the reset.
        for (s32 i = 0; i < instanceCount[t]; i++)
        {
            zNPCInstance* inst = InstanceAt(*this, t, i);
            inst->reset_last_frame();
            inst->storedSpawn.valid = 0;
        }
        auto** order = reinterpret_cast<zNPCInstance**>(Scratch(*this, instanceCount[t]));
        if (!order)
        {
            continue;
        }
        FillInAllocOrder(order, en_npctyp(t));
        // All data objects let go of their instances before any is bound again, so no object still
        // names an old instance while the new pairs are made.
        for (s32 d = 0; d < poolCount[t]; d++)
        {
            DataAt(*this, t, d)->set_instance(nullptr);
        }
        for (s32 d = 0; d < poolCount[t]; d++)
        {
            zNPCInstance* inst = order[d];
            zNPCBaseQV2* data = DataAt(*this, t, d);
            inst->set_data(data);
            // The instance's switches are restored before the data object resets, so the reset
            // already finds them at their starting values.
            inst->Reset();
            data->reset();
            if (inst->get_flags().living && inst->get_flags().activated)
            {
                data->activate();
            }
            else
            {
                data->deactivate();
            }
            xASSERTMSG(data->get_instance() && data->get_instance()->get_data() &&
                           (data->get_instance()->get_data() == data),
                       "Something is majorly wrong with the NPC pool");
        }
        // Instances beyond the pool drop their old data pointer, because that object now belongs
        // to another. With 14 instances and a pool of 10, entries 0 to 9 are bound above and 10 to
        // 13 are cleared here.
        for (s32 i = poolCount[t]; i < instanceCount[t]; i++)
        {
            order[i]->surrender_data();
        }
    }
}

// ---- binding during play ----------------------------------------------------------

s32 zNPCMgr::FindFreeData(zNPCBaseQV2** out, en_npctyp type, const xVec3& position)
{
    // The output needs room for the whole pool of the type, since every object in it may turn out
    // to be free.
    s32 n = 0;
    for (s32 d = 0; d < poolCount[type]; d++)
    {
        zNPCBaseQV2* data = DataAt(*this, type, d);
        zNPCInstance* inst = data->get_instance();
        // Data without an instance, or whose instance is disabled or culled, is free at any
        // distance.
        if (!inst || !inst->ShouldHaveData())
        {
            out[n++] = data;
            continue;
        }
        xASSERTMSG(inst->get_surrender_dist2() > inst->get_update_dist2(),
                   "The surrender distance must be greater than the update distance to prevent situations where "
                   "NPCs are fighting over a pool instance");
        // Data in use is given up only beyond the surrender distance. With 100 and 200, an NPC at
        // 150 is no longer updated but keeps its data, so one that hovers around 100 does not lose
        // and regain it on each step.
        if (Dist2(position, inst->get_last_pos()) > inst->get_surrender_dist2())
        {
            out[n++] = data;
        }
    }
    return n;
}

bool zNPCMgr::GetFreePoolData(zNPCInstance* inst, s32 index)
{
    SetSortPosition();
    const en_npctyp t = en_npctyp(inst->get_type());
    if (t <= NPC_TYPE_UNKNOWN || t >= NPC_TYPE_COUNT)
    {
        return true;
    }
    // True also means that nothing had to be done: the instance wants no data, is out of range or
    // already has some. Callers that need the object must still ask get_data.
    if (!inst->ShouldHaveData() || Dist2(sNPCMgrSortCamPosition, inst->get_last_pos()) >= inst->get_update_dist2() ||
        inst->get_data())
    {
        return true;
    }
    // This overwrites the shared scratch array, so the function must not run while another list in
    // it is still being read.
    auto** free = reinterpret_cast<zNPCBaseQV2**>(Scratch(*this, poolCount[t]));
    if (!free)
    {
        return true;
    }
    const s32 count = FindFreeData(free, t, sNPCMgrSortCamPosition);
    if (count == 0 && !sRevivePoolReported)
    {
        sRevivePoolReported = true;
        xASSERTMSG(count != 0,
                   "There are no available NPCs. Consider increasing the pool size for type %i or explicity disable "
                   "some npcs",
                   s32(t));
    }
    std::qsort(free, size_t(count), sizeof(zNPCBaseQV2*), FreeDataOrder);
    bool ok = true;
    // The index picks the place in the sorted free list, 0 being the best candidate. False is
    // returned only when the list is too short for it.
    if (index < count)
    {
        Bind(inst, free[index]);
    }
    else
    {
        if (!sReviveLeftReported)
        {
            sReviveLeftReported = true;
            xASSERTMSG(false,
                       "There are no available NPCs. Consider increasing the pool size for type %i or explicity "
                       "disable some npcs",
                       s32(t));
        }
        ok = false;
    }
    return ok;
}

void zNPCMgr::SceneTimestep(xScene* sc, f32 dt)
{
    zNPCPerception::ResetCompleteUpdateCount();
    zNPCOneLinerSystemPreUpdate(dt);
    for (u32 i = 0; i < u32(globals.players.size()); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->NPCAttackerReset();
        }
    }
    // The surround count is zeroed here and read by zNPCMgr_SurroundedUpdate near the end of the
    // step, so entries have to be added in between.
    zNPCMgr_SurroundedReset();
    zNPCIncidentalUpdate(dt);

    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 i = 0; i < instanceCount[t]; i++)
        {
            zNPCInstance* inst = InstanceAt(*this, t, i);
            // No distance is tested here: bound and activated NPCs get their early update even
            // when they are too far away for the main one.
            if (inst->get_data() && inst->get_flags().activated && inst->ShouldHaveData())
            {
                inst->get_data()->preupdate(dt);
            }
        }
    }

    SetSortPosition();
    // A copy, because GetFreePoolData may move the shared sort position during the step. The
    // distance tests that use the copy all measure from the same point.
    const xVec3 cam = sNPCMgrSortCamPosition;

    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        zNPCBaseQV2** free = nullptr;
        s32 freeCount = 0;
        s32 next = 0;
        for (s32 i = 0; i < instanceCount[t]; i++)
        {
            zNPCInstance* inst = InstanceAt(*this, t, i);
            if (inst->get_data() || !inst->ShouldHaveData() ||
                Dist2(cam, inst->get_last_pos()) >= inst->get_update_dist2())
            {
                continue;
            }
            // The free list is built only when a first instance of the type needs data, so a step
            // on which nobody needs any costs no search or sort.
            if (!free)
            {
                free = reinterpret_cast<zNPCBaseQV2**>(Scratch(*this, poolCount[t]));
                if (!free)
                {
                    break;
                }
                freeCount = FindFreeData(free, en_npctyp(t), cam);
                if (freeCount == 0 && !sNoFreeReported)
                {
                    sNoFreeReported = true;
                    sNoFreeLeftReported = true;
                    xASSERTMSG(freeCount != 0,
                               "There are no available NPCs. Consider increasing the pool size for type %i", t);
                }
                std::qsort(free, size_t(freeCount), sizeof(zNPCBaseQV2*), FreeDataOrder);
            }
            // Each free object is handed out once, in sorted order. With 2 free objects and 3
            // instances in need, the third stays without data and is considered again on the next
            // step.
            if (next < freeCount)
            {
                Bind(inst, free[next++]);
            }
            else if (!sNoFreeLeftReported)
            {
                sNoFreeLeftReported = true;
                xASSERTMSG(false, "There are no available NPCs. Consider increasing the pool size for type %i", t);
            }
        }
    }

    // Sent after the binding above, so that receivers find the NPCs near the camera already joined
    // to their data.
    if (gNotSentPoolCreatedEvent)
    {
        gNotSentPoolCreatedEvent = 0;
        zEntEventAll(nullptr, 0, eEventNPCPoolCreated, nullptr);
    }

    bool inRange = false;
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 i = 0; i < instanceCount[t]; i++)
        {
            zNPCInstance* inst = InstanceAt(*this, t, i);
            const f32 d2 = Dist2(cam, inst->get_last_pos());
            // The conditions are tested afresh instead of being carried over from the binding
            // loop, since the event above may have switched instances on or off.
            if (inst->ShouldHaveData() && d2 < inst->get_update_dist2() && inst->get_data() &&
                inst->get_flags().activated)
            {
                zNPCBaseQV2* data = inst->get_data();
                data->timestep(sc, dt);
                // Starts from the step's position, so a camera hook that gives no answer leaves a
                // usable value for the test below.
                xVec3 now = cam;
                gHooks->cameraPos(&now);
                // The update may have moved the NPC or the camera. One that has just left the
                // range is cleaned up at once, because the next step may no longer update it.
                if (Dist2(now, inst->get_last_pos()) >= inst->get_update_dist2())
                {
                    data->PastUpdateDistCleanup();
                }
                else
                {
                    inRange = true;
                }
            }
        }
    }

    if (inRange)
    {
        // One NPC that is still in range after its update is enough to restart the wait.
        npcOutOfRangeTimer = 0.0f;
    }
    else
    {
        npcOutOfRangeTimer += dt;
        if (npcOutOfRangeTimer > ONE_LINER_NO_ENEMIES_TIME)
        {
            zNPCMgr_internal::requestOneLiner(27);
            // The limit is subtracted instead of zeroing the timer, which keeps the rest: 10.02
            // becomes 0.02. While nobody is in range, the request is repeated about every
            // ONE_LINER_NO_ENEMIES_TIME.
            npcOutOfRangeTimer -= ONE_LINER_NO_ENEMIES_TIME;
        }
    }
    // Runs after all NPC updates, because it moves the targets of several NPCs against each other
    // and needs the table complete.
    zNPCMgr_SurroundedUpdate(dt);
    zNPCOneLinerSystemPostUpdate(dt);
}

// ---- rendering ----------------------------------------------------------------------

namespace
{
// All render passes choose their objects through the same test. It is asked anew on each pass, so
// a change between two passes also changes who takes part.
template <class F>
void ForRenderable(zNPCMgr& m, F fn)
{
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 d = 0; d < m.poolCount[t]; d++)
        {
            zNPCBaseQV2* data = DataAt(m, t, d);
            if (RenderTest(data))
            {
                fn(data);
            }
        }
    }
}
} // namespace

void zNPCMgr::SceneRender()
{
    ForRenderable(*this, [](zNPCBaseQV2* d) { d->render_npc(); });
}

void zNPCMgr::SceneRenderFreezing()
{
    ForRenderable(*this, [](zNPCBaseQV2* d) { d->render_npc_freezing(); });
}

void zNPCMgr::ScenePostRender()
{
    ForRenderable(*this, [](zNPCBaseQV2* d) {
        // The extra drawing comes before the cleanup of the same object.
        d->render_extra();
        d->post_render_cleanup();
    });
}

void zNPCMgr::ScenePostRenderCleanup()
{
    // Does the cleanup half of ScenePostRender without the extra drawing.
    ForRenderable(*this, [](zNPCBaseQV2* d) { d->post_render_cleanup(); });
}

// ---- other scene steps --------------------------------------------------------------

void zNPCMgr::SceneExit()
{
    zNPCMgrMenusRemove();
    ForTypeHooks([](const zNPCTypeInfoQV2& t) { return t.scene_exit; });
}

void zNPCMgr::SceneFinish()
{
    // The list is closed only if it was ever set up, so finishing a scene that was never prepared
    // does no harm here.
    if (npclist.list)
    {
        XOrdDone(&npclist, 0);
    }
    npclist = {};
    scratch = nullptr;
    scratchCount = 0;
    // Forgets the blocks without running destructors or releasing memory. Instance and data
    // pointers held elsewhere must not be used after this.
    for (s32 t = 0; t < NPC_TYPE_COUNT; t++)
    {
        npcPool[t] = instanceList[t] = nullptr;
        poolCount[t] = instanceCount[t] = 0;
    }
}

void zNPCMgr::SwitchedNavmeshes()
{
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 i = 0; i < instanceCount[t]; i++)
        {
            // Reached through the instances, so data that is bound to none is left out.
            zNPCCommon* npc = AsCommon(InstanceAt(*this, t, i)->get_data());
            if (npc && npc->navigation_behavior)
            {
                npc->navigation_behavior->findChangedNavMesh();
            }
        }
    }
}

void zNPCMgr::KillAll()
{
    for (s32 t = 1; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 d = 0; d < poolCount[t]; d++)
        {
            zNPCBaseQV2* data = DataAt(*this, t, d);
            zNPCInstance* inst = data->get_instance();
            // Data that merely remains on a disabled, culled or not activated instance is not put
            // into its death state.
            if (inst && inst->ShouldHaveData() && inst->get_flags().activated)
            {
                data->ForceEnterDeathState();
            }
        }
    }
}

zNPCInstance* zNPCMgr::GetInstance(en_npctyp type, s32 index)
{
    if (type <= NPC_TYPE_UNKNOWN || type >= NPC_TYPE_COUNT || index < 0 || index >= instanceCount[type])
    {
        // The count is read only for a valid type, so that building the message cannot itself
        // index outside the array.
        xASSERTMSG(false, "There are only %i total instances for type \"%s\" and you are trying to get %i",
                   type > 0 && type < NPC_TYPE_COUNT ? instanceCount[type] : 0, GetBrainName(eBrainType(type)), index);
        return nullptr;
    }
    return InstanceAt(*this, type, index);
}

zNPCBaseQV2* zNPCMgr::GetData(en_npctyp type, s32 index)
{
    if (type <= NPC_TYPE_UNKNOWN || type >= NPC_TYPE_COUNT || index < 0 || index >= poolCount[type])
    {
        xASSERTMSG(false, "There are only %i total data copies for type \"%s\" and you are trying to get %i",
                   type > 0 && type < NPC_TYPE_COUNT ? poolCount[type] : 0, GetBrainName(eBrainType(type)), index);
        return nullptr;
    }
    // The index counts pool objects, not placed NPCs. Which instance an object serves changes as
    // the pool is dealt out during play.
    return DataAt(*this, type, index);
}

// ---- events of placed NPCs -------------------------------------------------------------

namespace
{
s32 event_wrapper(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    // The cast holds because PostCreate installs this function on placed NPC instances only.
    auto* inst = static_cast<zNPCInstance*>(to);
    zNPCMgr* m = g_npcmgr;
    if (!inst)
    {
        return 0;
    }
    switch (event)
    {
    case eEventEnable:
        inst->set_living(true);
        // Data is fetched at once if the instance is not culled and has none. Otherwise the
        // binding loop of SceneTimestep takes care of it later.
        if (!inst->get_flags().visibilityCull && !inst->get_data() && m)
        {
            m->GetFreePoolData(inst, 0);
        }
        return 1;
    case eEventDisable:
        inst->set_living(false);
        inst->set_activated(false);
        // The data object is switched off but stays bound. Since the instance no longer counts as
        // living, FindFreeData will offer the object to others.
        if (zNPCBaseQV2* d = inst->get_data())
        {
            d->deactivate();
        }
        return 1;
    case eEventDebugReset:
    case eEventReset:
        inst->reset_last_frame();
        inst->squelch_spawning(false);
        // Needs an asset, which CreateDynNPC makes sure of. An NPC placed as disabled goes back to
        // being disabled, whatever happened during play.
        if (!(inst->get_npc_asset()->ent_asset.base.baseFlags & 0x0001))
        {
            inst->set_living(false);
            inst->set_activated(false);
            if (zNPCBaseQV2* d = inst->get_data())
            {
                d->reset();
                d->deactivate();
            }
            return 1;
        }
        inst->set_living(true);
        inst->set_activated(true);
        // Data is asked for only after the position is back and the instance is living.
        // GetFreePoolData tests both and would otherwise do nothing or measure from the wrong
        // place.
        if (!inst->get_data() && m)
        {
            m->GetFreePoolData(inst, 0);
        }
        if (zNPCBaseQV2* d = inst->get_data())
        {
            d->reset();
            d->activate();
        }
        // Leaves the switch without returning, so the data object gets the reset event through
        // systemEvent as well.
        break;
    case eEventNPCDetectOn:
    case eEventNPCDetectOff:
        inst->SetDetect(event == eEventNPCDetectOn);
        return 1;
    case eEventNPCChaseOn:
    case eEventNPCChaseOff:
        inst->SetChase(event == eEventNPCChaseOn);
        return 1;
    case eEventNPCAttackOn:
    case eEventNPCAttackOff:
        inst->SetAttack(event == eEventNPCAttackOn);
        return 1;
    case eEventVisibilityCullOn:
        inst->set_visibility_cull(true);
        // Called for its effect: it carries the new flag over to the bound entity. The answer is
        // not needed.
        inst->ShouldHaveData();
        return 1;
    case eEventVisibilityCullOff:
        inst->set_visibility_cull(false);
        // The same call takes the cull state off the entity before it is activated. An instance
        // without data gets some from a later SceneTimestep.
        if (inst->ShouldHaveData() && inst->get_flags().activated && inst->get_data())
        {
            inst->get_data()->activate();
        }
        return 1;
    case eEventNPCSetMovementRadius:
    {
        const f32 r = params ? params[0] : 0.0f;
        xASSERTMSG(r > 0.f, "NPCSetMovementRadius on %s has invalid radius parameter.",
                   xSTAssetName(inst->id) ? xSTAssetName(inst->id) : "");
        // Without a widget the centre stays where it is.
        if (widget)
        {
            xVec3 c;
            // A move point is no entity, so its position is read in its own way. Any other widget
            // is taken for an entity and must be one.
            if (widget->baseType == eBaseTypeMovePoint)
            {
                c = *zMovePointGetPos(reinterpret_cast<const zMovePoint*>(widget));
            }
            else
            {
                c = *xEntGetPos(static_cast<xEnt*>(widget));
            }
            inst->SetManualMovementRadiusCenter(&c);
        }
        inst->SetMovementRadius(r);
        return 1;
    }
    case eEventNPCNoMovementRadius:
        // The circle is not removed but made very wide: 1000 is stored as 1000000 squared, the
        // same as in the A10x and A30x levels.
        inst->SetMovementRadius(1000.0f);
        return 1;
    case eEventNPCNukeOn:
    case eEventNPCNukeOff:
        inst->SetNuke(event == eEventNPCNukeOn);
        return 1;
    case eEventNPCIgnoreAllDamageOn:
    case eEventNPCIgnoreAllDamageOff:
        inst->SetIngoreAllDamage(event == eEventNPCIgnoreAllDamageOn);
        return 1;
    default:
        break;
    }
    zNPCBaseQV2* d = inst->get_data();
    // Events that reach this point go on only to data that is in use. For a disabled or culled NPC
    // they are answered with 1 and dropped.
    if (d && inst->ShouldHaveData())
    {
        return d->systemEvent(from, to, event, params, widget, widgetId);
    }
    return 1;
}
} // namespace

// ---- incidentals and the surround table ----------------------------------------------------

void zNPCIncidentalReset()
{
    for (s32 i = 0; i < 1; i++)
    {
        gNPCIncidental[i].state = ezINCIDENTALSTATE_Waiting;
        // Record 0 waits 30, and each further record would wait 30 longer, so that they do not all
        // come due together.
        gNPCIncidental[i].waitTime = 30.0f * f32(i + 1);
        gNPCIncidental[i].lastTestedIdx = 0;
        gNPCIncidental[i].actorTotal = 0;
    }
}

void zNPCIncidentalUpdate(f32 dt)
{
    for (zNPCMgrIncidental& r : gNPCIncidental)
    {
        // A record moves by at most one state per update. After the wait, Testing and Completed
        // take one update each, and then a new wait between 30 and 60 is drawn.
        switch (r.state)
        {
        case ezINCIDENTALSTATE_Waiting:
            r.waitTime -= dt;
            if (r.waitTime <= 0.0f)
            {
                r.state = ezINCIDENTALSTATE_Testing;
            }
            break;
        case ezINCIDENTALSTATE_Testing:
            r.state = ezINCIDENTALSTATE_Completed;
            break;
        case ezINCIDENTALSTATE_InProgress:
            break;
        case ezINCIDENTALSTATE_Completed:
            r.waitTime = xrand_RandomFloatRange(30.0f, 60.0f);
            r.state = ezINCIDENTALSTATE_Waiting;
            break;
        default:
            xFAIL("Unknown incidental state");
            break;
        }
    }
}

void zNPCMgr_SurroundedReset()
{
    gSurroundedByTotal = 0;
}

void zNPCMgr_SurroundedUpdate(f32)
{
    // The total is capped at the size of the table, so the loops never read past its end.
    const s32 n = gSurroundedByTotal < k_NPC_SURROUND_MAX ? gSurroundedByTotal : k_NPC_SURROUND_MAX;
    for (s32 i = 0; i < n; i++)
    {
        // Each pair is met twice, once in either order. Unless another pair has moved one of the
        // points, the second visit finds them about 4 apart and leaves them practically where they
        // are.
        for (s32 j = 0; j < n; j++)
        {
            if (i == j)
            {
                continue;
            }
            xVec3& a = gSurroundedBy[i].moveToPos;
            xVec3& b = gSurroundedBy[j].moveToPos;
            // The distance is squared, so 16 means 4 units. Targets farther apart than that are
            // left alone.
            if (Dist2(a, b) > 16.0f)
            {
                continue;
            }
            const xVec3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
            xVec3 dir{b.x - a.x, b.y - a.y, b.z - a.z};
            const f32 len = xsqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
            // Two targets on the same spot have no direction between them. The x axis is used
            // then, which also avoids dividing by zero.
            dir = len > 0.0f ? xVec3{dir.x / len, dir.y / len, dir.z / len} : xVec3{1.0f, 0.0f, 0.0f};
            // Both points move to 2 units from their middle: x = 0 and x = 2 have the middle 1 and
            // become -1 and 3. These are references into the table, so later pairs work with the
            // moved points, and the middle and direction must be computed before this write.
            a = {mid.x - 2.0f * dir.x, mid.y - 2.0f * dir.y, mid.z - 2.0f * dir.z};
            b = {mid.x + 2.0f * dir.x, mid.y + 2.0f * dir.y, mid.z + 2.0f * dir.z};
        }
    }
    // The targets are copied to the NPCs only after all pairs are done, so no NPC receives a
    // half-adjusted point.
    for (s32 i = 0; i < n; i++)
    {
        if (zNPCCommon* npc = gSurroundedBy[i].npc)
        {
            npc->surroundedMoveTo = gSurroundedBy[i].moveToPos;
            npc->surroundedValid = 1;
        }
    }
}

xAnimTable* zNPCMgr_CreateAnimTable(s32 brainType)
{
    // The old thief shares its brain with the component thief, whose table
    // the component system builds; only the chef is this system's alone.
    if (brainType != eBrainType_NPC_Chef)
    {
        return nullptr;
    }
    xAnimTable* table = xAnimTableNew(GetBrainName(eBrainType(brainType)), 0);
    if (table)
    {
        g_creationData[NPC_TYPE_CHEF].createTable(table);
    }
    return table;
}

void zNPCMgr_ShareAnimTable(s32 brainType, xAnimTable* table)
{
    if (!table || brainType != eBrainType_NPC_Thief)
    {
        return;
    }
    // These names must match the ones the old thief plays, or its animation states will not be
    // found in the shared table.
    static const char* const kStates[] = {"THIEF_L_IDLE01", "THIEF_L_MOVE01", "NU_L_Nuke"};
    for (const char* name : kStates)
    {
        // Only missing states are added, so a state the table already has keeps its settings and a
        // repeated call adds nothing.
        if (!xAnimTableGetState(table, name))
        {
            xAnimTableNewState(table, name, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
        }
    }
}

// ---- the game core's entries -------------------------------------------------------------

void zNPCMgr_sceneInit()
{
    // Like most of the entries below, this one does nothing when there is no manager, so a failed
    // start-up does not lead to a null call.
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneInit();
    }
}

s32 zNPCMgr_preCreateNPCs()
{
    zNPCMgr* m = zNPCMgrSelf();
    // Without a manager the count is 0. Otherwise the total comes from counting the assets, not
    // from NPCs already built.
    return m ? m->PreCreateNPCs() : 0;
}

void zNPCMgr_scenePrepare(s32 count)
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->ScenePrepare(count);
    }
}

void zNPCMgr_findRumbles()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->FindRumbleFx();
    }
}

zNPCInstance* zNPCMgr_createDynNPCInst(const xEntAsset* entAsset, const xDynAsset* dynAsset, s32 size)
{
    zNPCMgr* m = zNPCMgrSelf();
    return m ? m->CreateDynNPC(entAsset, dynAsset, size) : nullptr;
}

st_XORDEREDARRAY* zNPCMgr_GetNPCList()
{
    zNPCMgr* m = zNPCMgrSelf();
    // Points into the manager itself. Its contents are valid from scenePrepare until sceneFinish,
    // which empties the list.
    return m ? &m->npclist : nullptr;
}

void zNPCMgr_scenePostInit()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->ScenePostInit();
    }
}

void zNPCMgr_sceneSetup()
{
    // Has to follow scenePostInit, because it works on the data objects built there.
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneSetup();
    }
}

void zNPCMgr_sceneTimestep(xScene* sc, f32 dt)
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneTimestep(sc, dt);
    }
}

void zNPCMgr_sceneRender()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneRender();
    }
}

void zNPCMgr_sceneRenderFreezing()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneRenderFreezing();
    }
}

void zNPCMgr_scenePostRender()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->ScenePostRender();
    }
}

void zNPCMgr_scenePostRenderCleanup()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->ScenePostRenderCleanup();
    }
}

void zNPCMgr_sceneExit()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneExit();
    }
}

void zNPCMgr_sceneFinish()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneFinish();
    }
}

void zNPCMgr_sceneReset()
{
    // Needs the pools and the scratch array from scenePostInit; without scratch room the types are
    // not dealt out again.
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->SceneReset();
    }
}

void zNPCMgr_switchedNavmeshes()
{
    // Tests the pointer directly instead of calling zNPCMgrSelf, so a change of mesh without a
    // manager raises no assertion.
    if (g_npcmgr)
    {
        g_npcmgr->SwitchedNavmeshes();
    }
}

void zNPCMgr_KillAll()
{
    if (zNPCMgr* m = zNPCMgrSelf())
    {
        m->KillAll();
    }
}
