/*
 * Runs simple props from their asset to the screen and sorts a scene's props into two groups. Init
 * and Reset bring one object to its starting state, and events then change its visibility,
 * collision or opacity. MgrInit resets the objects and splits them: still ones become entries of
 * one sorted array, which MgrUpdateRender culls and draws without their own callbacks, while the
 * others join a custom list that is updated and rendered through those callbacks. An object in the
 * array reaches its entry through smgr, and changes of visibility or place have to be passed on to
 * that entry.
 */
#include "zFXGoo.h"
#include "zGoo.h"
#include "zEntSimpleObj.h"
#include "zPropInit.h"
#include "zToss.h"

#include "OSReport.h"
#include "RpClump.h"
#include "RwRenderState.h"
#include "iModel.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntRender.h"
#include "xEntStack.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xLight.h"
#include "xLightKit.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xModelRender.h"
#include "xNavigationMeshAsset.h"
#include "xRenderState.h"
#include "xSerial.h"
#include "xSkyDome.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCamera.h"
#include "zContextObject.h"
#include "zDestructible.h"
#include "zGlobals.h"
#include "zLOD.h"
#include "zNavigationMesh.h"
#include "zPlayer.h"
#include "zReactive.h"
#include "zScene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace zEntSimpleObj_internal
{
// Switches off the drawing of the sorted array. The custom list does not ask for it and is still
// rendered.
bool sRenderModels = true;
}

namespace
{
// Means no limit where squared distances are compared. It has to stay below the largest f32, about
// 3.4e38.
constexpr f32 k_FAR = 1e38f;
// Sizes the stack arrays in zEntSimpleObj_Update. ResolveAnimation refuses animations with more
// bones, which keeps the evaluation inside them.
constexpr u32 k_MAX_ANIM_BONES = 64;
constexpr u32 k_PIPE_FADE_BITS = 0x00300000;
constexpr u32 k_PIPE_ALPHA_BITS = 0x01800000;

// The manager's globals.
u32 sMgrCount = 0;
// Objects keep pointers into this array through smgr, so it must not be sorted or moved once
// MgrInit has handed them out.
zSimpleMgr* sMgrList = nullptr;
u32 sSimpleCustomCount = 0;
zEntSimpleObj** sSimpleCustomList = nullptr;
u32 sStateChanges = 0;
u32 sImmediateDraws = 0;

// The values between the entity record and the links have to agree with xSimpleObjAsset. The track
// layout below has fifteen more words, so its links begin 60 bytes later.
const xPKRSchemaStep s_simpleSchema[] = {
    xPKRS_Array(1, xEntAssetSchema), xPKRS_F32(1), xPKRS_U32(1), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
// The track-physics part is fifteen words of its own.
const xPKRSchemaStep s_trackSchema[] = {xPKRS_Array(1, xEntAssetSchema),
                                        xPKRS_F32(1),
                                        xPKRS_U32(1),
                                        xPKRS_U8(4),
                                        xPKRS_U32(15),
                                        xPKRS_Links(),
                                        xPKRS_End()};

// Nothing is checked at run time. The event callback tests the base type first; the others rely on
// being called for a simple object.
zEntSimpleObj* AsSimple(xBase* b)
{
    return static_cast<zEntSimpleObj*>(static_cast<zEnt*>(static_cast<xEnt*>(b)));
}

bool IsReactive(const zEntSimpleObj* obj)
{
    return (obj->sflags & k_ZENTSIMPLEOBJ_REACTIVE) != 0;
}

// Bound update at the model's position: its own callback, else the default.
void BoundUpdateAtModel(zEntSimpleObj* obj)
{
    if (obj->model == nullptr || obj->model->Mat == nullptr)
    {
        return;
    }
    if (obj->bupdate != nullptr)
    {
        obj->bupdate(obj, &obj->model->Mat->pos);
    }
    else
    {
        xEntDefaultBoundUpdate(obj, &obj->model->Mat->pos);
    }
}

// Out of its grid cell, when it has been given one.
void LeaveGrid(zEntSimpleObj* obj)
{
    if (obj->gridb.data != nullptr)
    {
        xGridRemove(&obj->gridb);
    }
}

// Takes the collision settings back from the asset. The special flag works together with a nonzero
// collType; with collType 0 the object falls to the plain case and chkby becomes 0. The plain case
// adds to penby, while the special one replaces it.
void CollisionReset(zEntSimpleObj* obj)
{
    const xSimpleObjAsset* a = obj->sasset;
    if ((a->flags & k_SIMPLEOBJ_ASSET_SPECIAL_COLL) && a->collType != 0)
    {
        obj->collType = 0x20;
        obj->chkby = 0x20;
        obj->penby = 0x20;
        return;
    }
    obj->collType = a->collType;
    obj->chkby = a->collType != 0 ? 0x1C : 0;
    obj->penby |= 0x10;
}

// Adds bits to chkby and does not restore the asset's value. After eEventCollision_Visible_Off has
// turned 0x1C into 0x04, this gives 0x1C again; after eEventCollisionOff has made it 0, it gives
// 0x18, and bit 0x04 returns with CollisionReset.
void CollisionOn(zEntSimpleObj* obj)
{
    if (obj->sasset->flags & k_SIMPLEOBJ_ASSET_SPECIAL_COLL)
    {
        obj->collType = 0x20;
        obj->chkby = 0x20;
        return;
    }
    obj->collType = XENT_COLLTYPE_STAT;
    obj->chkby |= 0x18;
}

// The asset's bits and those of sflags are separate sets, so they are translated one by one. An
// asset bit without a line here has no effect on sflags.
u32 FlagsFromAsset(u8 f)
{
    u32 s = 0;
    s |= (f & k_SIMPLEOBJ_ASSET_FLAG_08) ? k_ZENTSIMPLEOBJ_FROM_ASSET_08 : 0;
    s |= (f & k_SIMPLEOBJ_ASSET_FACE_CAMERA) ? k_ZENTSIMPLEOBJ_FACE_CAMERA : 0;
    s |= (f & k_SIMPLEOBJ_ASSET_FACE_PLAYER) ? k_ZENTSIMPLEOBJ_FACE_PLAYER : 0;
    s |= (f & k_SIMPLEOBJ_ASSET_UPRIGHT) ? k_ZENTSIMPLEOBJ_UPRIGHT : 0;
    return s;
}

void UpdateCB(xEnt* ent, xScene* sc, f32 dt)
{
    zEntSimpleObj_Update(AsSimple(ent), sc, dt);
}

// Also clears move, so whoever calls this on a mover has to set its move again afterwards.
void SetCallbacks(zEntSimpleObj* obj)
{
    obj->move = nullptr;
    obj->update = UpdateCB;
    obj->eventFunc = zEntSimpleObjEventCB;
    obj->render = zEntSimpleObj_Render;
}

// Something it rides, or the throwable mark, makes it a mover with a frame
// of its own holding the model matrix.
void MakeMoverIfCarried(zEntSimpleObj* obj)
{
    // A driver with a move of its own does not count here; its passenger becomes a mover just when
    // it carries the flag.
    const bool ridesPassive = obj->driver != nullptr && obj->driver->move == nullptr;
    if (!ridesPassive && !(obj->moreFlags & XENT_MORE_FLAGS_MOVES))
    {
        return;
    }
    obj->move = zEntSimpleObj_Move;
    obj->pflags |= k_XENT_IS_MOVING;
    // The frame is allocated when there is none and used again by later calls. If the allocation
    // fails, the object is a mover without a frame.
    if (obj->frame == nullptr)
    {
        obj->frame = static_cast<xEntFrame*>(xMemAlloc(gActiveHeap, u32(sizeof(xEntFrame)), 0, eMemMgrTag_EntityMisc, 0,
                                                       __FILE_NAME__, __FUNCTION__, __LINE__));
        if (obj->frame != nullptr)
        {
            std::memset(static_cast<void*>(obj->frame), 0, sizeof(xEntFrame));
        }
    }
    if (obj->frame != nullptr && obj->model != nullptr && obj->model->Mat != nullptr)
    {
        obj->frame->mat = *obj->model->Mat;
    }
}

// The sphere is taken from the base atomic, whichever detail level is drawn later. With grow a
// radius of 10 becomes 11, a margin against culling too early.
void WorldSphere(zSimpleMgr& m, bool grow)
{
    if (m.lodAtomic[0] == nullptr || m.mat == nullptr)
    {
        return;
    }
    iModelWorldBoundSphere(m.lodAtomic[0], m.mat, &m.worldBound);
    if (grow)
    {
        m.worldBound.r *= 1.1f;
    }
}

// The plain animation named by the asset, when its bones fit the model.
void ResolveAnimation(zEntSimpleObj* obj)
{
    obj->anim.anim = nullptr;
    obj->anim.animTime = 0.0f;
    xAnimPlay* play = obj->model != nullptr ? obj->model->Anim : nullptr;
    // A table whose first state bears this name is started here. The bit in miscflags keeps a
    // second call from starting it over and makes IsStatic answer false for a prop that is not
    // reactive.
    if (!(obj->miscflags & 0x01) && play != nullptr && play->Table != nullptr && play->Table->StateList != nullptr &&
        play->Table->StateList->Name != nullptr &&
        std::strcmp(play->Table->StateList->Name, "xEntAutoEventSimple") == 0)
    {
        xAnimPlaySetState(play->Single, play->Table->StateList, 0.0f);
        obj->miscflags |= 0x01;
        return;
    }
    const u32 id = obj->asset->animListID;
    if (id == 0 || obj->atbl != nullptr || obj->model == nullptr || xSTAssetTypeTag(id) != xFourCC("ANIM"))
    {
        return;
    }
    void* raw = xSTFindAsset(id);
    xAnimFile* file = raw != nullptr ? xAnimFileNew(raw, "", 0, nullptr) : nullptr;
    const s32 bones = obj->model->Data != nullptr ? iModelNumBones(obj->model->Data) : 0;
    // The bone counts must be equal, because the evaluated bones are written straight over the
    // model's matrices: a file with 20 bones on a model with 22 is refused. A missing file ends in
    // the same report, and the object then has no plain animation.
    if (file != nullptr && file->BoneCount != 0 && s32(file->BoneCount) == bones && u32(bones) <= k_MAX_ANIM_BONES)
    {
        obj->anim.anim = file;
        return;
    }
    const char* m = xSTAssetName(obj->asset->modelInfoID);
    const char* a = xSTAssetName(id);
    OSReport("ERROR:  Bone count mismatch \"%s\" \"%s\"\n", m != nullptr ? m : "<unknown>",
             a != nullptr ? a : "<unknown>");
}

// Points the destructible at the object's present model and collision model. It is called after
// building and again after a reset, so that the destructible does not hold older pointers.
void DestructibleOwnerParts(zEntSimpleObj* obj)
{
    zDestructible* d = obj->destructible;
    d->owner = 0;
    d->base_model = obj->model;
    d->base_collision = obj->collModel;
    d->has_animation = 1;
}

// The surfaces of the model chain, kept over the rebuild of a destructible.
struct SavedSurfaces
{
    xSurface* surf[MAX_ENT_SURFS];
    u32 count;
};

void SaveSurfaces(zEntSimpleObj* obj, SavedSurfaces& saved)
{
    saved.count = 0;
    u32 chain = 0;
    for (xModelInstance* m = obj->model; m != nullptr; m = m->Next)
    {
        // The walk goes on past the limit without storing, so that the full length of the chain is
        // known for the report.
        if (saved.count < MAX_ENT_SURFS)
        {
            saved.surf[saved.count++] = m->Surf;
        }
        chain++;
    }
    if (chain > MAX_ENT_SURFS)
    {
        const char* n = xSTAssetName(obj->id);
        OSReport("The max number of surface that %s can have is %d.\nOnly the first %d will be saved and restored!\n",
                 n != nullptr ? n : "", s32(MAX_ENT_SURFS), s32(MAX_ENT_SURFS));
    }
}

// Puts the saved surfaces back model by model. A chain with fewer saved
// than it has keeps the current surfaces of the rest; none saved keeps them
// all.
void RestoreSurfaces(zEntSimpleObj* obj, const SavedSurfaces& saved)
{
    // A count of 0 means that the object had no model when the surfaces were saved.
    if (saved.count == 0)
    {
        OSReport("No surface found for Model 0x%08x!\n This will crash the game \n",
                 obj->asset != nullptr ? obj->asset->modelInfoID : 0u);
        return;
    }
    u32 i = 0;
    for (xModelInstance* m = obj->model; m != nullptr; m = m->Next, i++)
    {
        if (i >= saved.count)
        {
            OSReport("Number of surfaces found for Model 0x%08x \nis less than found in the base model( destructible "
                     "stuff )!\n This will not crash the game but ask for programmer's help \n",
                     obj->asset != nullptr ? obj->asset->modelInfoID : 0u);
            return;
        }
        m->Surf = saved.surf[i];
    }
}

// Decides which group an object joins in MgrInit, which asks while counting and again while
// filling, so the answer must not change in between. A reactive prop goes to the array whatever
// the other conditions say.
bool IsStatic(const zEntSimpleObj* o)
{
    if (IsReactive(o))
    {
        return true;
    }
    // The array draws one atomic with one matrix and does not run the object's update each frame.
    // Whatever needs more, such as an animation, a driver, a move or a second model in the chain,
    // rules an object out.
    return o->destructible == nullptr && o->move == nullptr && !(o->moreFlags & (0x08 | 0x20 | 0x80)) &&
           !(o->miscflags & 0x01) && o->atbl == nullptr &&
           !(o->sflags & (k_ZENTSIMPLEOBJ_NOT_BATCHED_04 | k_ZENTSIMPLEOBJ_MOVING)) && o->model != nullptr &&
           o->model->Next == nullptr && o->model->Anim == nullptr && o->anim.anim == nullptr &&
           o->baseType != eBaseTypeTrackPhysics && o->driver == nullptr;
}

// Copies the object's visibility into its entry, since MgrUpdateRender looks at the entry's flag
// and not at the entity. Both the entity and its model have to allow drawing.
void VisUpdateSimpleMgr(xEnt* ent)
{
    zEntSimpleObj* o = AsSimple(ent);
    if (o->smgr == nullptr)
    {
        return;
    }
    const bool visible = xEntIsVisible(o) && o->model != nullptr && (o->model->Flags & ModelInstance_Render);
    o->smgr->flags = visible ? (o->smgr->flags | k_SIMPLEMGR_VISIBLE) : (o->smgr->flags & ~k_SIMPLEMGR_VISIBLE);
}

// Stable keys: the order in which the scene's objects first use an atomic
// or a light kit blend, so the sort never depends on where things lie in
// memory.
u32 KeyOf(const void** seen, u32& used, u32 cap, const void* p)
{
    // A key is the index of the pointer's first appearance: the pointers A, B, A get 0, 1, 0.
    for (u32 i = 0; i < used; i++)
    {
        if (seen[i] == p)
        {
            return i;
        }
    }
    if (used < cap)
    {
        seen[used] = p;
        return used++;
    }
    // Once the table is full, newcomers share this one key. They are still drawn, but the sort can
    // no longer keep them apart.
    return cap;
}

void FillEntry(zSimpleMgr& m, zEntSimpleObj* o)
{
    std::memset(static_cast<void*>(&m), 0, sizeof(m));
    // Done before the model's fields are read, so that the entry takes in whatever this changes in
    // them.
    if (IsReactive(o))
    {
        zReactivePreBucket(o);
    }
    xModelInstance* model = o->model;
    m.ent = o;
    m.model = model;
    m.mat = model->Mat;
    m.lodAtomic[0] = model->Data;
    WorldSphere(m, true);
    m.lodDist0 = k_FAR;
    m.noRenderDist = k_FAR;
    m.lodBucket[0] = model->Bucket;
    if (zLODTable* lod = zLOD_Get(o))
    {
        f32 s = 1.0f;
        if (!(lod->flags & k_ZLOD_IGNORE_SCALE) && model->Mat != nullptr)
        {
            // The squared length of the right axis is the square of the scale, which suits
            // distances that are squared as well. A model at twice its size has s = 4, so a
            // lodDist of 400 (20 units) becomes 1600 (40 units). An axis of nearly no length
            // counts as scale 1.
            s = xVec3Dot(&model->Mat->right, &model->Mat->right);
            if (s < 0.0001f)
            {
                s = 1.0f;
            }
        }
        // A distance of 0 in the table means no limit, not a switch at the camera.
        m.lodDist0 = lod->lodDist[0] != 0.0f ? lod->lodDist[0] * s : k_FAR;
        m.noRenderDist = lod->noRenderDist != 0.0f ? lod->noRenderDist * s : k_FAR;
        if (lod->baseBucket != nullptr)
        {
            m.lodBucket[0] = lod->baseBucket;
        }
        m.lodBucket[1] = lod->lodBucket[0];
        // Without a usable second level the switch distance is set out of reach, and the base
        // model is drawn at any distance up to noRenderDist.
        if (m.lodBucket[1] == nullptr || m.lodBucket[1][0] == nullptr)
        {
            m.lodBucket[1] = nullptr;
            m.lodDist0 = k_FAR;
        }
    }
    m.lodAtomic[1] = m.lodBucket[1] != nullptr ? m.lodBucket[1][0]->Data : nullptr;
    const xModelBucket* first = m.lodBucket[0] != nullptr ? m.lodBucket[0][0] : nullptr;
    const u32 pipe = first != nullptr ? first->Pipe.Flags : model->Pipe.Flags;
    // The low three bits of the pipe flags are dropped, while the cull bits pass through for
    // SwitchStates to compare.
    m.flags = pipe & ~7u;
    if ((pipe & 0xFF00) || (pipe & k_PIPE_ALPHA_BITS))
    {
        m.flags |= k_SIMPLEMGR_BUCKETED;
    }
    // One bucketed level is enough to send the whole entry through the buckets, since the flag is
    // not kept per level.
    if (m.lodBucket[1] != nullptr && (m.lodBucket[1][0]->Pipe.Flags & (0xFF00 | k_PIPE_ALPHA_BITS)))
    {
        m.flags |= k_SIMPLEMGR_BUCKETED;
    }
    // Squared to match the distance in MgrUpdateRender: a FadeStart of 30 becomes 900. The limit
    // of 1e19 keeps the square within an f32; larger values mean no fade.
    m.fadeDist = model->FadeStart < 1e19f ? model->FadeStart * model->FadeStart : k_FAR;
}

// Touches a render state just when its bits differ from the previous entry's. If want and current
// differ in the fog bit alone, fog is switched and the cull mode is left. The caller has to keep
// current from one entry to the next.
void SwitchStates(u32 want, u32& current)
{
    const u32 changed = want ^ current;
    if (changed & k_SIMPLEMGR_NO_FOG)
    {
        RwRenderStateSet(rwRENDERSTATEFOGENABLE, (void*)(uintptr_t)((want & k_SIMPLEMGR_NO_FOG) ? 0 : 1));
        sStateChanges++;
    }
    if (changed & 0x30)
    {
        RwRenderStateSet(
            rwRENDERSTATECULLMODE,
            (void*)(uintptr_t)((want & 0x30) == k_SIMPLEMGR_CULL_BACK ? rwCULLMODECULLBACK : rwCULLMODECULLNONE));
        sStateChanges++;
    }
    current = want;
}
} // namespace

// Lists the base types that are handled as a zEntSimpleObj. The event callback and MgrInit both
// rely on it, so a type added here has to use that struct.
bool zEntSimpleObj_IsSimpleType(u32 t)
{
    return t == eBaseTypeStatic || t == eBaseTypeTrackPhysics || t == eBaseTypeRubbleChunk ||
           t == eBaseTypeCarryableObject;
}

void zEntSimpleObjRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("SIMP"), s_simpleSchema);
    xPKRSchemaRegister(xFourCC("TRCK"), s_trackSchema);
}

namespace
{
void InitFromTable(void* obj, void* asset, bool track)
{
    zEntSimpleObj* o = static_cast<zEntSimpleObj*>(obj);
    xEntAsset* a = static_cast<xEntAsset*>(asset);
    if (o == nullptr)
    {
        return;
    }
    const u32 size = zPropTableAssetSize(asset);
    const u32 links = track ? k_TRACKPHYSICS_ASSET_LINKS : k_SIMPLEOBJ_ASSET_LINKS;
    const u64 need = zPropLinkedAssetNeed(a, size, links);
    // Refuses an asset too short for its links before anything reads that far. The cleared object
    // has a null sasset, which Setup, Reset, Update, MgrInit and the event callback test before
    // they go on.
    if (a == nullptr || need == 0 || size < need)
    {
        // Inert: it answers to its id and does nothing.
        std::memset(static_cast<void*>(o), 0, sizeof(*o));
        o->baseType = track ? eBaseTypeTrackPhysics : eBaseTypeStatic;
        zPropRefuseShort(*o, a, size, "Simple object");
        return;
    }
    zEntSimpleObj_Init(o, a, track, true);
}
} // namespace

void zEntSimpleObj_Init(void* obj, void* asset)
{
    InitFromTable(obj, asset, false);
}

void zEntTrackPhysics_Init(void* obj, void* asset)
{
    InitFromTable(obj, asset, true);
}

// Builds an object whose asset has already been found long enough. The order matters: sasset has
// to be set before the flags and collision are read from it, and the destructible comes last
// because it needs the finished model.
void zEntSimpleObj_Init(zEntSimpleObj* obj, xEntAsset* asset, bool trackPhysics, bool destructible)
{
    if (obj == nullptr || asset == nullptr)
    {
        return;
    }
    zEntInit(obj, asset, xFourCC("SIMP"));
    if (trackPhysics)
    {
        obj->baseType = eBaseTypeTrackPhysics;
    }
    // Points into the loaded asset, which therefore has to stay in memory as long as the object is
    // used.
    obj->sasset = reinterpret_cast<xSimpleObjAsset*>(reinterpret_cast<u8*>(asset) + k_SIMPLEOBJ_ASSET_PART);
    obj->sflags = FlagsFromAsset(obj->sasset->flags);
    obj->smgr = nullptr;
    obj->destructible = nullptr;
    obj->anim = zEntAnimData{};
    obj->pflags = 0;
    CollisionReset(obj);
    SetCallbacks(obj);
    const u32 links = trackPhysics ? k_TRACKPHYSICS_ASSET_LINKS : k_SIMPLEOBJ_ASSET_LINKS;
    obj->link = asset->base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + links)
                                           : nullptr;
    xASSERTMSG(asset->modelInfoID != 0, "Asset (ID: 0x%08X) has no modelInfoID", asset->base.id);
    ResolveAnimation(obj);
    zEntReset(obj);
    xEntOpacityInit(&obj->opacity, obj);

    if (destructible && obj->model != nullptr)
    {
        const char* name = xSTAssetName(asset->modelInfoID);
        // The destructible is found by name: a model called "crate" looks for an asset called
        // "crate_destruct". A model without a known name gives 0 and the object stays whole.
        const u32 did = name != nullptr ? xStrHashCat(xStrHash(name), "_destruct") : 0;
        if (did != 0 && xSTFindAsset(did) != nullptr)
        {
            zDestructibleAsset_Init(did, obj->destructible, obj, asset->modelInfoID);
            if (obj->destructible != nullptr)
            {
                obj->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
                DestructibleOwnerParts(obj);
                zDestructibleValidate(*obj, obj->destructible);
            }
        }
    }
}

void zEntSimpleObj_Setup(zEntSimpleObj* obj)
{
    if (obj == nullptr || obj->sasset == nullptr)
    {
        return;
    }
    zEntSetup(obj);
    // Catches a collision model that the object did not have yet when Init filled in the
    // destructible.
    if (obj->destructible != nullptr && obj->destructible->base_collision == nullptr)
    {
        obj->destructible->base_collision = obj->collModel;
    }
}

// Can be called at any time during play. It repairs the destructible's model first, then resets
// the entity, and after that puts back what the entity reset or SetCallbacks may have overwritten.
void zEntSimpleObj_Reset(zEntSimpleObj* obj, xScene*)
{
    if (obj == nullptr || obj->sasset == nullptr)
    {
        return;
    }
    if (obj->destructible != nullptr && obj->destructible->base_model != nullptr)
    {
        // The surfaces sit on the models whose pointers are about to be repaired, so they are
        // saved before and restored after that step.
        SavedSurfaces saved;
        SaveSurfaces(obj, saved);
        zDestructibleFixBaseModelPointers(*obj, obj->destructible);
        RestoreSurfaces(obj, saved);
        zDestructibleAsset_Reset(obj->destructible, obj);
        if (obj->destructible != nullptr)
        {
            DestructibleOwnerParts(obj);
        }
    }
    obj->pflags = 0;
    // A reactive prop keeps the collision its genre gave it.
    const u8 collType = obj->collType, chkby = obj->chkby, penby = obj->penby;
    zEntReset(obj);
    if (obj->destructible != nullptr)
    {
        // The entity reset takes the asset's flags again; a destructible
        // stays something hits reach.
        obj->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
    }
    // Adds the asset's flags and clears none, so marks set during play, such as the reactive one,
    // stay.
    obj->sflags |= FlagsFromAsset(obj->sasset->flags);
    if (IsReactive(obj))
    {
        obj->collType = collType;
        obj->chkby = chkby;
        obj->penby = penby;
    }
    else
    {
        CollisionReset(obj);
        obj->anim.animTime = 0.0f;
    }
    SetCallbacks(obj);
    LeaveGrid(obj);
    BoundUpdateAtModel(obj);
    xEntOpacityInit(&obj->opacity, obj);
    // Has to follow SetCallbacks, which clears move, and the clearing of pflags above, which takes
    // away the moving mark.
    MakeMoverIfCarried(obj);
    // The reset may have moved the model, so the sphere used for culling is measured again.
    if (obj->smgr != nullptr)
    {
        WorldSphere(*obj->smgr, false);
    }
}

void zEntSimpleObj_ReReset(zEntSimpleObj* obj, xScene* sc)
{
    if (obj == nullptr || obj->sasset == nullptr)
    {
        return;
    }
    if (obj->destructible != nullptr)
    {
        zDestructibleAsset_ReReset(obj->destructible, obj);
    }
    // A mover that another object drives keeps its move.
    xEntMoveCallback move = obj->move;
    zEntSimpleObj_Reset(obj, sc);
    // The old move returns just when the reset left none, so one given by MakeMoverIfCarried takes
    // precedence.
    if (move != nullptr && obj->move == nullptr)
    {
        obj->move = move;
    }
}

void zEntSimpleObj_Save(zEntSimpleObj* obj, xSerial* s)
{
    zEntSave(obj, s);
}

void zEntSimpleObj_Load(zEntSimpleObj* obj, xSerial* s)
{
    zEntLoad(obj, s);
}

// Works in a fixed order: the entity, then the facing, the destructible, the animation and the
// opacity. The facing comes after xEntUpdate so that it is applied to the matrix which that step
// leaves behind.
void zEntSimpleObj_Update(zEntSimpleObj* obj, xScene* sc, f32 dt)
{
    if (obj == nullptr || obj->sasset == nullptr)
    {
        return;
    }
    xEntUpdate(obj, sc, dt);
    if (obj->model != nullptr && obj->model->Mat != nullptr)
    {
        const bool upright = (obj->sflags & k_ZENTSIMPLEOBJ_UPRIGHT) != 0;
        // Facing the camera takes precedence when both flags are set. Without a camera matrix the
        // object keeps its orientation and does not turn to the player.
        if (obj->sflags & k_ZENTSIMPLEOBJ_FACE_CAMERA)
        {
            if (const xMat4x3* cam = zCamGetGroupMatrix())
            {
                zEntSetOrientation(*cam, reinterpret_cast<RwMatrixTag*>(obj->model->Mat), upright);
            }
        }
        else if ((obj->sflags & k_ZENTSIMPLEOBJ_FACE_PLAYER) && globals.players.size() > 0 &&
                 globals.players[0] != nullptr && globals.players[0]->model != nullptr &&
                 globals.players[0]->model->Mat != nullptr)
        {
            zEntSetOrientation(*globals.players[0]->model->Mat, reinterpret_cast<RwMatrixTag*>(obj->model->Mat),
                               upright);
        }
    }
    if (obj->destructible != nullptr)
    {
        zDestructibleAsset_Update(obj, obj->destructible, sc, dt);
    }
    xAnimFile* anim = obj->anim.anim;
    // A hidden model's animation stands still and goes on from the same time when the model is
    // shown again.
    if (anim != nullptr && !IsReactive(obj) && obj->model != nullptr && !(obj->model->Flags & ModelInstance_Hide) &&
        obj->model->Data != nullptr && obj->model->Mat != nullptr)
    {
        obj->anim.animTime += dt;
        // Subtracting the duration keeps the remainder, so the loop does not jerk: with a duration
        // of 2, a time of 2.2 goes on at 0.2.
        if (anim->Duration > 0.0f && obj->anim.animTime >= anim->Duration)
        {
            obj->anim.animTime -= anim->Duration;
        }
        xQuat q[k_MAX_ANIM_BONES];
        xVec3 t[k_MAX_ANIM_BONES];
        xAnimFileEval(anim, obj->anim.animTime, nullptr, 0, t, q);
        // The first matrix places the whole model, so the bones are written from the second one
        // on.
        iModelAnimMatrices(obj->model->Data, q, t, obj->model->Mat + 1);
    }
    if (obj->model != nullptr && !(obj->model->Pipe.Flags & k_PIPE_FADE_BITS))
    {
        xEntOpacityUpdate(&obj->opacity, obj, dt);
    }
}

// Serves the custom list, whose loop does not test visibility itself. Props in the sorted array
// are drawn without it.
void zEntSimpleObj_Render(xEnt* ent)
{
    if (ent != nullptr && ent->model != nullptr && xEntIsVisible(ent))
    {
        xModelRender(ent->model);
    }
}

// Empty on purpose of its effect elsewhere: a move that is not null keeps a prop that is not
// reactive out of the sorted array, and MakeMoverIfCarried does not take such a driver for a
// passive one.
void zEntSimpleObj_Move(xEnt*, xScene*, f32, xEntFrame*)
{
}

void zEntSimpleObj_CustomMove(xEnt*, xScene*, f32, xEntFrame*)
{
}

// Call this after changing the matrix of an object in the sorted array. The drawing follows the
// matrix by itself, but culling and distances go by the stored sphere.
void zEntSimpleObj_MoveUpdate(zEntSimpleObj* obj)
{
    if (obj != nullptr && obj->smgr != nullptr)
    {
        WorldSphere(*obj->smgr, false);
    }
}

// Sets the moving mark, which makes IsStatic false unless the prop is reactive. Set before MgrInit
// it puts the object on the custom list; afterwards the object stays in its group until the next
// MgrInit.
void zEntSimpleObjSetWaterFlag(xEnt* ent)
{
    if (ent != nullptr && ent->baseType == eBaseTypeStatic)
    {
        AsSimple(ent)->sflags |= k_ZENTSIMPLEOBJ_MOVING;
    }
}

s32 zEntSimpleObjEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID)
{
    const bool ok = to != nullptr && zEntSimpleObj_IsSimpleType(to->baseType);
    xASSERTMSG(ok, "to->baseType is a simple object's");
    if (!ok)
    {
        return 1;
    }
    zEntSimpleObj* s = AsSimple(to);
    if (s->sasset == nullptr)
    {
        return 1;
    }
    // The destructible gets the event first and the switch below still handles it. Events that the
    // object sends itself are not passed on to it.
    if (s->destructible != nullptr && from != to)
    {
        zDestructibleAsset_EventCB(to, from, s->destructible, event, param, paramWidget, paramWidgetID);
    }
    static const f32 kNone[4] = {};
    // Four zeros replace missing parameters, as many as the sky dome case reads. Some cases below
    // take param itself and deal with null in their own way.
    const f32* p = param != nullptr ? param : kNone;
    switch (event)
    {
    case eEventVisible:
    case eEventFastVisible:
        xEntShow(s);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        xEntHide(s);
        break;
    case eEventCollision_Visible_On:
        CollisionOn(s);
        xEntShow(s);
        LeaveGrid(s);
        BoundUpdateAtModel(s);
        break;
    case eEventCollisionOn:
        CollisionOn(s);
        BoundUpdateAtModel(s);
        break;
    case eEventCollisionReset:
        CollisionReset(s);
        BoundUpdateAtModel(s);
        break;
    case eEventCollision_Visible_Off:
        s->collType = 0;
        // Takes out bits 0x08, 0x10 and 0x20 and leaves the others, unlike eEventCollisionOff,
        // which clears the whole of chkby.
        s->chkby &= ~0x38;
        xEntHide(s);
        break;
    case eEventCollisionOff:
        s->collType = 0;
        s->chkby = 0;
        BoundUpdateAtModel(s);
        break;
    case eEventCameraCollideOn:
        zCollGeom_CamEnable(s);
        break;
    case eEventCameraCollideOff:
        zCollGeom_CamDisable(s);
        break;
    case eEventDebugReset:
    case eEventReset:
        zEntSimpleObj_Reset(s, globals.sceneCur);
        break;
    case eEventSceneBegin:
        BoundUpdateAtModel(s);
        break;
    case eEventSetSkyDome:
        // The third parameter is inverted: 0, which is also the value when none is given, passes
        // true.
        xSkyDome_AddEntity(s, s32(p[0]), s32(p[1]), p[2] == 0.0f, s32(p[3]));
        break;
    case eEventLaunchShrapnel:
        zEntLaunchShrapnel(s, paramWidget);
        break;
    case eEventDestroy:
        if (s->driver != nullptr)
        {
            // The driver counts its passengers. The test keeps the count from falling below 0 when
            // it has been cleared already.
            if (s->driver->driving_count > 0)
            {
                s->driver->driving_count--;
            }
            s->driver = nullptr;
        }
        break;
    case eEventSetOpacity:
        if (s->model == nullptr)
        {
            DBprintf(DBML_DBG,
                     "Set Opacity Event Sent to %s but this entity has no model. This event will be "
                     "ignored.\n",
                     xSTAssetNameOrID(s->id));
        }
        else if (p[0] >= 0.0f && p[0] <= 1.0f && p[1] > 0.0f)
        {
            s->opacity.startAlpha = s->model->Alpha;
            s->opacity.endAlpha = p[0];
            // The change per second: going from 1 to 0.25 in 3 seconds gives -0.25. The test above
            // has made sure that the time is more than 0, so an event without parameters changes
            // nothing.
            s->opacity.deltaOpacity = (p[0] - s->model->Alpha) / p[1];
            s->opacity.oldPipeFlags = s->model->Pipe.Flags & 0x30000;
            s->model->Pipe.Flags = (s->model->Pipe.Flags | 0x10000) & ~0x20000u;
        }
        break;
    case eEventSetLightKit:
        if (s->model != nullptr)
        {
            xModelSetLightKit(s->model, reinterpret_cast<xLightKit*>(paramWidget), p[0]);
        }
        break;
    case eEventSetUpdateDistance:
        zEntSetUpdateDistance(s, p[0]);
        break;
    case eEventSmashMePleaseOn:
        s->miscflags |= 0x80;
        break;
    case eEventSmashMePleaseOff:
        s->miscflags &= ~0x80;
        break;
    case eEventObjectNPCCollisionOn:
    case eEventObjectNPCCollisionOff:
        // An object without a circle in the navigation mesh ignores both events.
        if (zMeshCircle* c = zNavigationMesh::FindMeshCircleForEnt(s))
        {
            c->SetActivate(event == eEventObjectNPCCollisionOn, u32(p[0]));
        }
        break;
    case eEventSetMagneticOn:
    case eEventSetMagneticOff:
        xEntSetMagnetic(s, event == eEventSetMagneticOn);
        break;
    case eEventContextFX:
        zContextObjectManager::AddEntFX(s);
        break;
    case eEventHit:
    case eEventConnectToChild:
    case eEventLaunchGrub:
    case eEventLaunchTGrub:
        // Nothing more here (a destructible one has had the event above);
        // only a throw tosses the object.
        break;
    case eEventThrow:
        // A toss to the pointer widget (arc height, speed), unless one runs.
        z::toss::start(s, paramWidgetID, param, from);
        break;
    case eEventSetGoo:
        zGooAdd(s, param != nullptr ? param[0] : 0.0f, param != nullptr ? s32(param[1]) : 0);
        break;
    case eEventGooSetWarb:
        zFXGooEventSetWarb(s, param);
        break;
    case eEventGooSetFreezeDuration:
        zFXGooEventSetFreezeDuration(s, param != nullptr ? param[0] : 0.0f);
        break;
    case eEventGooMelt:
        zFXGooEventMelt(s);
        break;
    default:
        // Relies on the animation events having consecutive numbers from eEventAnimPlay to
        // eEventAnimPlayMaybe.
        if (event >= eEventAnimPlay && event <= eEventAnimPlayMaybe)
        {
            zEntAnimEvent(s, event, param);
            break;
        }
        DBprintf(DBML_VDBG, "zEntSimpleObj: Unknown event %d\n", s32(event));
        break;
    }
    return 1;
}

// ---- the manager ------------------------------------------------------------------------------

void zEntSimpleObj_MgrInit(zEntSimpleObj** list, u32 count)
{
    // Cleared before the early return, so a scene without simple objects leaves the manager empty
    // and not with the lists of the scene before.
    sMgrCount = 0;
    sMgrList = nullptr;
    sSimpleCustomCount = 0;
    sSimpleCustomList = nullptr;
    if (list == nullptr || count == 0)
    {
        return;
    }
    // Objects marked to stay out of the manager are still reset in the first pass, but join
    // neither list.
    auto usable = [](zEntSimpleObj* o) {
        return o != nullptr && zEntSimpleObj_IsSimpleType(o->baseType) && o->sasset != nullptr &&
               !(o->sflags & k_ZENTSIMPLEOBJ_NO_MANAGER);
    };
    // Count: each static object once, and once more for a reactive prop's
    // extra model.
    u32 statics = 0, custom = 0;
    for (u32 i = 0; i < count; i++)
    {
        zEntSimpleObj* o = list[i];
        if (o == nullptr || !zEntSimpleObj_IsSimpleType(o->baseType) || o->sasset == nullptr)
        {
            continue;
        }
        // The reset comes before the question whether the object is static, because it can give
        // the object a move or take one away.
        zEntSimpleObj_ReReset(o, globals.sceneCur);
        o->smgr = nullptr;
        o->anim.smgrExtra = nullptr;
        if (!usable(o))
        {
            continue;
        }
        if (IsStatic(o))
        {
            statics += 1 + ((IsReactive(o) && zReactiveNeedExtraModel(o)) ? 1 : 0);
        }
        else
        {
            custom++;
        }
        xASSERTMSG(!(o->sasset->flags & k_SIMPLEOBJ_ASSET_FAST_ANIM) || IsReactive(o) || o->atbl == nullptr,
                   "Simple objects with fast animation must not use anim tables");
        xASSERTMSG(!(o->sasset->flags & k_SIMPLEOBJ_ASSET_FAST_ANIM) || !IsReactive(o),
                   "Reactive objects cannot have fast animation.");
    }
    // Both arrays are sized by the first pass. If an allocation fails, the tests in the second
    // pass leave that list empty.
    if (custom != 0)
    {
        sSimpleCustomList =
            static_cast<zEntSimpleObj**>(xMemAlloc(gActiveHeap, u32(custom * sizeof(zEntSimpleObj*)), 0,
                                                   eMemMgrTag_EntityMisc, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    }
    if (statics != 0)
    {
        sMgrList = static_cast<zSimpleMgr*>(xMemAlloc(gActiveHeap, u32(statics * sizeof(zSimpleMgr)), 0,
                                                      eMemMgrTag_EntityMisc, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    }
    // Filled in the order of the object list and needed just for the sort, so they live on the
    // stack. Scenes with more than 512 atomics or 64 kits still work, with a coarser sort.
    const void* atomicSeen[512];
    u32 atomicUsed = 0;
    const void* kitSeen[64];
    u32 kitUsed = 0;
    for (u32 i = 0; i < count; i++)
    {
        zEntSimpleObj* o = list[i];
        if (!usable(o))
        {
            continue;
        }
        if (!IsStatic(o))
        {
            if (sSimpleCustomList != nullptr && sSimpleCustomCount < custom)
            {
                MakeMoverIfCarried(o);
                sSimpleCustomList[sSimpleCustomCount++] = o;
            }
            continue;
        }
        o->baseFlags |= k_XBASE_NEVER_UPDATE_CULLED;
        const u32 times = (IsReactive(o) && zReactiveNeedExtraModel(o)) ? 2 : 1;
        // A reactive prop that needs an extra model gets two entries, filled alike here and told
        // apart after the sort.
        for (u32 k = 0; k < times && sMgrList != nullptr && sMgrCount < statics; k++)
        {
            zSimpleMgr& m = sMgrList[sMgrCount++];
            FillEntry(m, o);
            m.atomicKey = KeyOf(atomicSeen, atomicUsed, 512, m.lodAtomic[0]);
            xLightKitBlendInfo info{};
            xLightKit_GetBlendInfo(info, o->model);
            // Packs both keys into one number, with the kit as the higher part: kit 2 with blend 5
            // gives 2 * 64 + 5 = 133.
            m.lightKey =
                KeyOf(kitSeen, kitUsed, 64, info.lightKit) * 64 + KeyOf(kitSeen, kitUsed, 64, info.lightKitBlend);
        }
        // One update with no time, the matrix brought up to date.
        if (o->update != nullptr)
        {
            o->update(o, globals.sceneCur, 0.0f);
        }
    }
    // Puts entries with the same atomic next to each other, and among those the ones with the same
    // lighting. Equal entries keep the order of the object list. It has to run before the loop
    // below takes addresses in the array.
    std::stable_sort(sMgrList, sMgrList + sMgrCount, [](const zSimpleMgr& a, const zSimpleMgr& b) {
        return a.atomicKey != b.atomicKey ? a.atomicKey < b.atomicKey : a.lightKey < b.lightKey;
    });
    for (u32 i = 0; i < sMgrCount; i++)
    {
        zSimpleMgr& m = sMgrList[i];
        zEntSimpleObj* o = m.ent;
        // The first entry met becomes the prop's own through smgr, so a second one for the same
        // prop must be its extra.
        if (IsReactive(o) && o->smgr != nullptr)
        {
            zReactiveAddExtraSimpleMgr(o, &m);
            continue;
        }
        o->smgr = &m;
        // A callback set by someone else is kept. The call below brings the visible flag of the
        // new entry up to date at once, without waiting for the next show or hide.
        if (o->visUpdate == nullptr)
        {
            o->visUpdate = VisUpdateSimpleMgr;
        }
        o->visUpdate(o);
    }
}

// Disabled objects are skipped here, yet the render loop after it does not ask and still draws
// them.
void zEntSimpleObj_MgrCustomUpdate(zScene* s, f32 dt)
{
    for (u32 i = 0; i < sSimpleCustomCount; i++)
    {
        zEntSimpleObj* o = sSimpleCustomList[i];
        if (o->update != nullptr && (o->baseFlags & k_XBASE_ENABLED))
        {
            o->update(o, s, dt);
        }
    }
}

void zEntSimpleObj_MgrCustomRender()
{
    for (u32 i = 0; i < sSimpleCustomCount; i++)
    {
        zEntSimpleObj* o = sSimpleCustomList[i];
        if (o->render != nullptr)
        {
            o->render(o);
        }
    }
}

void zEntSimpleObj_MgrUpdateRender(RpWorld* world, f32 dt)
{
    // The counters describe one pass, so they are cleared even when nothing is drawn.
    sStateChanges = 0;
    sImmediateDraws = 0;
    if (!zEntSimpleObj_internal::sRenderModels || sMgrCount == 0)
    {
        return;
    }
    const xMat4x3* cam = zCamGetGroupMatrix();
    const xVec3 camPos = cam != nullptr ? cam->pos : xVec3{};
    // Without fog the mask leaves out bit 0x08, so no entry causes a change of the fog state.
    const u32 mask = globals.fog.type == 0 ? 0x30u : 0x38u;
    RpWorld* lightWorld = world != nullptr ? world : globals.currWorld;
    // Zero stands for fog on and no culling. The render states have to be like that on entry, and
    // the lines after the loop leave them so.
    u32 current = 0;
    for (u32 i = 0; i < sMgrCount; i++)
    {
        zSimpleMgr& m = sMgrList[i];
        zEntSimpleObj* o = m.ent;
        xModelInstance* model = m.model;
        if (model == nullptr || m.mat == nullptr)
        {
            continue;
        }
        // Comes before the tests for visibility, so entries that are not drawn are updated too.
        xModelUpdate(model, dt);
        const bool own = o->smgr == &m;
        const f32 dx = m.worldBound.center.x - camPos.x, dy = m.worldBound.center.y - camPos.y,
                  dz = m.worldBound.center.z - camPos.z;
        const f32 d2 = dx * dx + dy * dy + dz * dz;
        const bool skip = !(m.flags & k_SIMPLEMGR_VISIBLE) || m.lodAtomic[0] == nullptr ||
                          !(RpAtomicGetFlags(m.lodAtomic[0]) & rpATOMICRENDER) || d2 > m.noRenderDist ||
                          xModelSphereCull(&m.worldBound);
        if (skip)
        {
            // Just the prop's own entry may deactivate it; an extra entry out of view must not do
            // so for the whole prop.
            if (own && IsReactive(o))
            {
                zReactiveDeactivate(o, false);
            }
            continue;
        }
        // True means that this call has dealt with the entry and nothing more is drawn for it
        // here.
        if (IsReactive(o) && zReactiveSelectLOD(o, d2))
        {
            continue;
        }
        SwitchStates(m.flags & mask, current);
        // Distances are compared as squares: at 50 units d2 is 2500, which is past a lodDist0 of
        // 1600, so the second level is used if there is one.
        const u32 level = (d2 > m.lodDist0 && m.lodAtomic[1] != nullptr) ? 1 : 0;
        // Entries with a bucket flag, or at or past the start of their fade, are handed over with
        // the atomic of the chosen level. The rest are drawn at once below.
        if ((m.flags & k_SIMPLEMGR_BUCKETED) || d2 >= m.fadeDist)
        {
            model->Bucket = m.lodBucket[level];
            model->Data = m.lodAtomic[level];
            xModelBucket_Add(model);
            continue;
        }
        xLightKit_Enable(*model, lightWorld);
        xLightAddLocal(model);
        const bool tinted = (model->Flags & ZREACTIVE_COLOR_FLAG) != 0;
        if (tinted)
        {
            // The tint is written into the model's materials, which other entries with the same
            // atomic may use, so it is taken out again right after the draw.
            xModelMaterialMul(model, model->RedMultiplier, model->GreenMultiplier, model->BlueMultiplier);
        }
        iModelRender(m.lodAtomic[level], m.mat);
        sImmediateDraws++;
        if (tinted)
        {
            xModelResetMaterial(model);
        }
        // Undoes xLightAddLocal, so that this model's local lights do not fall on the next entry.
        xLightRemoveLocal(model);
    }
    // Fog needs switching back just when the last entry drawn had it off; the cull mode below is
    // set in any case.
    if (current & k_SIMPLEMGR_NO_FOG)
    {
        RwRenderStateSet(rwRENDERSTATEFOGENABLE, (void*)(uintptr_t)1);
    }
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    xRenderStateResetAlphaDiscard();
}

namespace zEntSimpleObj_internal
{
// These functions give other code a view of the manager's state. The arrays they return are
// replaced by the next MgrInit, so the pointers must not be kept beyond it.
u32 BatchCount()
{
    return sMgrCount;
}
zSimpleMgr* Batch()
{
    return sMgrList;
}
u32 CustomCount()
{
    return sSimpleCustomCount;
}
zEntSimpleObj** Custom()
{
    return sSimpleCustomList;
}
// Counts the fog and cull switches made between entries in the last pass, without the ones that
// restore the states after the loop.
u32 StateChanges()
{
    return sStateChanges;
}
u32 ImmediateDraws()
{
    return sImmediateDraws;
}
} // namespace zEntSimpleObj_internal
