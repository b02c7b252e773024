/*
 * Keeps a fixed pool of frozen blocks that fly as boulders, can be picked up and thrown, and end
 * by shattering or by melting into a pool decal. zNPCProjectileFrozenInit registers the manager
 * and creates the pool, SceneSetup then looks up the assets and prepares the blocks, and only
 * after that can Freeze launch one. The manager's update drives each block's timer, and a block's
 * end normally comes as a kill event, whose handler chooses between shattering and melting. Ending
 * a block only clears its active flag; the next manager update takes it off the list, and its
 * models stay for reuse.
 */
#include "zNPCProjectileFrozen.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "iCamera.h"
#include "xBase.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDecal.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xLightKit.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zBomb.h"
#include "zEnv.h"
#include "zGlobals.h"
#include "zParSysSnowsplosion.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zShrapnel.h"
#include "zThrowable.h"

#include <cmath>
#include <cstring>
#include <new>

// Also sets how long a block takes to melt, through GetParticleMeltTime, so changing it alters the
// block's shrinking as well as the pool.
f32 DECAL_LIFETIME = 10.0f;
f32 DECAL_SIZE = 1.0f;
s32 THROWN_DAMAGE = 10;
// The least time a block stays solid when left alone: one still sliding when it runs out carries
// on until it has slowed down.
f32 FROZEN_LIFETIME = 10.0f;

zNPCProjectileFrozenManager frozenManager;

namespace
{
// The burst of snow where a projectile appears (its flakes read it all
// their lives).
zParSysSnowsplosionConfig snowConfig = {1.0f, 2.0f, 0.4f, 0.6f, 3.0f, 5.0f, 4.0f, 1.0f, 2.0f, 40, 60, 155, true};
} // namespace

namespace
{
// One entry per frozen type. The IDs are fixed here, while the pointers and the two asset records
// stay empty until SceneSetup fills them for the scene.
FrozenProjectileAssets sAssets[ezNPCProjectileFrozenType_Count] = {
    {0x86762F92, 0x86762F91, 0xB44D4AA9, 0x2A9AFEE5, nullptr, nullptr, nullptr, {}, {}},
    {0xC9B4DA58, 0xC9B4DA57, 0xB040ED33, 0x2A9AFEE5, nullptr, nullptr, nullptr, {}, {}},
};

// t, then red, green, blue, alpha, size x, size y.
f32 sMeltedPoolNodes[4][7] = {
    {0.0f, 1, 1, 1, 0, 0, 0},
    {0.25f, 1, 1, 1, 1, 1, 1},
    {0.75f, 1, 1, 1, 1, 1, 1},
    {1.0f, 1, 1, 1, 0, 0, 0},
};
xResponseCurve sMeltedPoolCurve{};

xLightKit* sLightKit = nullptr;
// Replacements for the two camera queries, set through SetView; while they are null the real
// camera answers.
bool (*sInView)(const xVec3&, f32) = nullptr;
bool (*sHeight)(f32*) = nullptr;
u32 sMeltDecals = 0;

// Without any camera the answer is false, so Freeze then regards every block as out of sight and
// recycles the first one in storage.
bool InView(const xVec3& c, f32 r)
{
    if (sInView != nullptr)
    {
        return sInView(c, r);
    }
    // RenderWare has a current camera only between a camera's begin and end update, hence the
    // fallback to the global one.
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (cam == nullptr)
    {
        cam = globalCamera;
    }
    if (cam == nullptr)
    {
        return false;
    }
    const RwSphere s{{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

// Writes the height only when it returns true. On false the caller must not draw conclusions from
// it: Update then skips its fall test altogether.
bool CameraHeight(f32* y)
{
    if (sHeight != nullptr)
    {
        return sHeight(y);
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (cam == nullptr)
    {
        cam = globalCamera;
    }
    RwFrame* f = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = f != nullptr ? RwFrameGetLTM(f) : nullptr;
    if (m == nullptr)
    {
        return false;
    }
    *y = m->pos.y;
    return true;
}

void* FindOfType(u32 id, u32 type)
{
    return id != 0 ? xSTFindAssetOfType(id, type, nullptr) : nullptr;
}

// Builds the entity and boulder records that the boulder code works from, since these blocks have
// no placed asset of their own. It must run before any block's Setup, which initialises the entity
// from the first entry.
void FillAssets(FrozenProjectileAssets& a)
{
    xEntAsset& e = a.entAsset;
    e = xEntAsset{};
    e.base.id = FROZEN_PROJECTILE_ENT_ID;
    // The event handler checks this base type before it casts an entity to a frozen block.
    e.base.baseType = eBaseTypeFrozenProjectile;
    e.base.linkCount = 0;
    e.base.baseFlags = 9;
    e.flags = 0;
    e.moreFlags = 0;
    e.scale = {1.0f, 1.0f, 1.0f};
    e.redMult = e.greenMult = e.blueMult = 1.0f;
    e.seeThru = 1.0f;
    // The boulder set-up builds the outer model from this ID; the inner model is allocated
    // separately in Init.
    e.modelInfoID = a.outerModelID;
    xEntBoulderAsset& b = a.boulderAsset;
    b = xEntBoulderAsset{};
    b.gravity = 10.0f;
    b.mass = 1.0f;
    b.bounce = 0.3f;
    b.friction = 5.0f;
    b.maxVel = 40.0f;
    b.maxAngVel = 1080.0f;
    b.stickiness = 0.15f;
    b.bounceDamp = 0.0f;
    b.flags = 0x1F0;
    b.killtimer = 0.0f;
    b.hitpoints = 0;
    b.soundID = 0;
    b.minSoundVel = 2.5f;
    b.maxSoundVel = 7.5f;
    b.fSphereRadius = 1.0f;
    b.uBoneIndex = 0;
}

#ifdef X_DEBUG
void AddTweaks()
{
    const char* const names[] = {"Red", "Green", "Blue", "Alpha", "Size X", "Size Y"};
    sMeltedPoolCurve.add_tweaks("Player|Glacivo|Freeze|Projectile|Effect|Melted Pool|Curve|",
                                const_cast<const char**>(names), nullptr, nullptr);
    xDebugAddTweak("Player|Glacivo|Freeze|Projectile|Effect|Melted Pool|DECAL_LIFETIME", &DECAL_LIFETIME, 0.0f, 1000.0f,
                   nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glacivo|Freeze|Projectile|Effect|Melted Pool|DECAL_SIZE", &DECAL_SIZE, 0.0f, 1000.0f,
                   nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glacivo|Freeze|Projectile|Effect|Melted Pool|THROWN_DAMAGE", &THROWN_DAMAGE, 0, 1000,
                   nullptr, nullptr, 0);
    xDebugAddTweak("Player|Glacivo|Freeze|Projectile|FROZEN_LIFETIME", &FROZEN_LIFETIME, 0.0f, 1000.0f, nullptr,
                   nullptr, 0);
}
#endif

} // namespace

// Any value other than the tracking grub, the invalid type included, gets entry 0, so the index
// stays within the table.
FrozenProjectileAssets& zNPCProjectileFrozenAssets(zNPCProjectileFrozenType type)
{
    return sAssets[type == ezNPCProjectileFrozenType_TrackingGrub ? 1 : 0];
}

const xResponseCurve& zNPCProjectileMeltedPoolCurve()
{
    return sMeltedPoolCurve;
}

// The melt lasts until the pool curve's second node, where the decal reaches full size and
// opacity: 10 s * 0.25 = 2.5 s. The block is therefore gone just as its pool is complete.
f32 GetParticleMeltTime()
{
    return DECAL_LIFETIME * sMeltedPoolNodes[1][0];
}

void zNPCProjectileFrozenInternal::SetView(bool (*inView)(const xVec3&, f32), bool (*height)(f32*))
{
    sInView = inView;
    sHeight = height;
}

u32 zNPCProjectileFrozenInternal::MeltDecals()
{
    return sMeltDecals;
}

// ---- a block --------------------------------------------------------------------------

void zNPCProjectileFrozen::Setup()
{
    // No request matches the invalid type, so the first Activate goes through Init and builds the
    // models.
    type = ezNPCProjectileFrozenType_Invalid;
    // The pointers are cleared without freeing, so a block that still holds models must go through
    // Exit before it is set up again.
    model = nullptr;
    innerModel = nullptr;
    active = pickedUp = melting = 0;
    timer = 0.0f;
    xEntInit(this, &sAssets[0].entAsset);
    gridb = xGridBound{};
    xGridBoundInit(&gridb, this);
}

void zNPCProjectileFrozen::FreeModels()
{
    if (model != nullptr)
    {
        xModelInstanceFree(model);
        model = nullptr;
    }
    if (innerModel != nullptr)
    {
        xModelInstanceFree(innerModel);
        innerModel = nullptr;
    }
}

// Can be called repeatedly: a block that was never in the grid, or is already marked as deleted
// from it, is left alone.
void zNPCProjectileFrozen::LeaveGrid()
{
    if (gridb.grid != nullptr && !gridb.deleted)
    {
        xGridRemove(&gridb);
    }
}

// Rebuilds both models for the type. Every early return leaves at least one model null, which is
// how Activate learns that it failed.
void zNPCProjectileFrozen::Init(zNPCProjectileFrozenType newType)
{
    type = newType;
    FreeModels();
    FrozenProjectileAssets& a = zNPCProjectileFrozenAssets(newType);
    a.boulderAsset.soundID = 0;
    u32 resolved = 0;
    if (xModelFindAtomic(a.outerModelID, &resolved) == nullptr)
    {
        xFAIL("The model with ID 0x%08x is not included in this scene", a.outerModelID);
        return;
    }
    if (a.innerModelFile == nullptr)
    {
        xFAIL("The model with ID 0x%08x is not included in this scene", a.innerModelID);
        return;
    }
    innerModel = xModelInstanceAlloc(a.innerModelFile, this, 0, 0, nullptr);
    xASSERTMSG((innerModel || xModelPoolStressTesting()),
               "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !", xSTAssetNameOrID(a.innerModelID));
    if (innerModel == nullptr)
    {
        return;
    }
    innerModel->modelID = a.innerModelID;
    // The boulder builds the outer model and keeps its frame: an earlier
    // frame of this block is used again rather than taking more memory.
    xEntFrame* keep = frame;
    xEntBoulder_Init(this, &a.entAsset);
    if (keep != nullptr && frame != keep)
    {
        frame = keep;
    }
    // The block's own handler calls the boulder's handler itself, so the boulder still sees every
    // event.
    eventFunc = zNPCProjectileFrozenEventCB;
    if (model != nullptr)
    {
        model->LightKit = sLightKit;
    }
}

// Turns a pooled block into a live one at the given frame and velocity. The block must already be
// out of the grid; Freeze, the kill event and the pickup event each see to that. On false it holds
// no models and is inactive, and the caller has to give its list entry back.
bool zNPCProjectileFrozen::Activate(const xMat4x3& frameMatrix, const xVec3& velocity, zNPCProjectileFrozenType newType)
{
    xASSERTMSG(!gridb.grid || gridb.deleted, "There has been an error in the frozen projectile code. See a programmer");
    // A block that last served the same type keeps its models and is only reset, which spares two
    // model allocations.
    if (newType != type || model == nullptr || innerModel == nullptr)
    {
        Init(newType);
    }
    else
    {
        xEntBoulder_Reset(this, globals.sceneCur);
    }
    if (model == nullptr || innerModel == nullptr)
    {
        // One model may have been built before the other failed, so both are dropped, and the
        // invalid type makes the next attempt start from scratch.
        FreeModels();
        type = ezNPCProjectileFrozenType_Invalid;
        active = 0;
        return false;
    }
    update = nullptr; // the manager drives the block
    // Undoes the bound update that a pickup may have left on a reused block.
    bupdate = xEntBoulder_BUpdate;
    pickedUp = 0;
    melting = 0;
    active = 1;
    // Clears the 0x20 bit that Melt sets, so a reused block does not start with its last melt's
    // state.
    flags = u8((flags & ~0x20u) | 0x01u);
    moreFlags |= 0x08;
    timer = FROZEN_LIFETIME;
    if (frame != nullptr)
    {
        frame->mat = frameMatrix;
    }
    model->Mat[0] = frameMatrix;
    // Zero is the scale a solid block carries, here and on the inner model in Render; only melting
    // writes a fraction. This also wipes the scale left by an earlier melt.
    model->Scale[0] = model->Scale[1] = model->Scale[2] = 0.0f;
    model->Alpha = 1.0f;
    bound.sph.center = frameMatrix.pos;
    vel = velocity;
    // The block spins about its frame's right axis, normalised, with the world x axis standing in
    // when that vector has no length.
    xVec3 axis = frameMatrix.right;
    const f32 l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    rotVec = l > 0.0f ? xVec3{axis.x / l, axis.y / l, axis.z / l} : xVec3{1.0f, 0.0f, 0.0f};
    // The spin rate follows the full launch speed: a velocity of (3, 0, 4) gives 5 *
    // angularSpeedMult.
    angVel = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z) * angularSpeedMult;
    xEntShow(this);
    zParSysSnowsplosionEmit(frameMatrix.pos, snowConfig);
    return true;
}

// Leaves the models and the type in place, so the next Activate of the same type can reuse them;
// Exit is what frees them.
void zNPCProjectileFrozen::Reset()
{
    active = 0;
    LeaveGrid();
}

void zNPCProjectileFrozen::Exit()
{
    FreeModels();
    type = ezNPCProjectileFrozenType_Invalid;
}

// The timer runs in every state, even while the block is held. It first counts the solid lifetime
// and, once Melt has restarted it, the time left to melt.
void zNPCProjectileFrozen::Update(f32 dt)
{
    timer -= dt;
    if (melting)
    {
        xASSERTMSG(!pickedUp, "You shouldn't be able to pick up a melting projectile");
        const f32 M = GetParticleMeltTime();
        if (timer > 0.0f)
        {
            // Size and opacity fall together with the time left: with a melt time of 2.5 s and
            // 1.25 s to go, both are 0.5.
            const f32 s = M > 0.0f ? timer / M : 0.0f;
            model->Scale[0] = model->Scale[1] = model->Scale[2] = s;
            model->Alpha = s;
            if (M > 0.0f)
            {
                // Over the whole melt the steps add up to about one bound radius, so the block
                // sinks into its pool while it shrinks.
                model->Mat[0].pos.y -= bound.sph.r * dt / M;
            }
        }
        else
        {
            xASSERTMSG(!gridb.grid || gridb.deleted,
                       "There has been an error in the frozen projectile code. See a programmer");
            active = 0;
        }
        return;
    }
    // A held block neither moves as a boulder nor expires here, however far below zero its timer
    // runs.
    if (pickedUp)
    {
        return;
    }
    const xVec3& p = model->Mat[0].pos;
    f32 camY = 0.0f;
    const bool fell = CameraHeight(&camY) && p.y - camY <= FALL_OUT_OF_WORLD_THRESHOLD;
    // An expired block must also be nearly at rest: 0.01 is a squared speed, so 0.1 units per
    // second horizontally, with vertical speed ignored. Falling too far below the camera ends it
    // at any age, and with time still on the timer the kill event shatters it instead of melting
    // it.
    if ((timer < 0.0f && vel.x * vel.x + vel.z * vel.z <= 0.01f) || fell)
    {
        zEntEvent(this, this, eEventKill);
        return;
    }
    xEntBoulder_Update(this, globals.sceneCur, dt);
}

void zNPCProjectileFrozen::Render()
{
    if (model == nullptr)
    {
        return;
    }
    if (innerModel != nullptr)
    {
        const f32 M = GetParticleMeltTime();
        if (melting && timer > 0.0f)
        {
            const f32 s = M > 0.0f ? timer / M : 0.0f;
            innerModel->Scale[0] = innerModel->Scale[1] = innerModel->Scale[2] = s;
            innerModel->Alpha = s;
            if (M > 0.0f)
            {
                innerModel->Mat[0].pos.y -= 0.1f * bound.sph.r / M;
            }
        }
        else
        {
            // A solid block's inner model copies the outer one's matrix each time. Once melting
            // starts the copying stops and the inner model sinks from its last place.
            innerModel->Mat[0] = model->Mat[0];
            innerModel->Alpha = 1.0f;
            innerModel->Scale[0] = innerModel->Scale[1] = innerModel->Scale[2] = 0.0f;
        }
        xModelBucket_Add(innerModel);
    }
    xEntBoulder_Render(this);
}

// Throws shrapnel from the outer model with the block's current velocity. Without shrapnel or a
// model the block still ends, just with no debris.
void zNPCProjectileFrozen::Explode()
{
    zShrapnelAsset* shrap = zNPCProjectileFrozenAssets(type).shrapnel;
    if (shrap != nullptr && model != nullptr)
    {
        if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(shrap))
        {
            cb(shrap, model, nullptr, &vel, nullptr);
        }
    }
    active = 0;
}

// Restarts the timer as a melt countdown and leaves the block active, so Update goes on shrinking
// it until the time is up.
void zNPCProjectileFrozen::Melt()
{
    xEntShow(this);
    timer = GetParticleMeltTime();
    melting = 1;
    flags |= 0x20;
    const FrozenProjectileAssets& a = zNPCProjectileFrozenAssets(type);
    // Without a texture the block still melts; only the pool is missing.
    if (a.decalTexture == nullptr)
    {
        return;
    }
    xDecal::emit_context ec{};
    ec.flags = 0x18;
    ec.priority = 0x42;
    ec.blend_mode = 0;
    ec.curve = &sMeltedPoolCurve;
    ec.uv[0] = {0.0f, 0.0f};
    ec.uv[1] = {1.0f, 1.0f};
    ec.life = DECAL_LIFETIME;
    // The reach grows with the block: a bound radius of 1 gives 1.5.
    ec.max_dist = 1.5f * bound.sph.r;
    ec.texture = a.decalTexture;
    ec.size = {DECAL_SIZE, DECAL_SIZE};
    // An orientation facing straight down, so the pool lies flat whatever way the block has
    // tumbled.
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 0.0f, 1.0f};
    m.at = {0.0f, -1.0f, 0.0f};
    m.pos = model != nullptr ? model->Mat[0].pos : bound.sph.center;
    xDecal::emit(ec, m, 0);
    sMeltDecals++;
}

// Decides how a block ends. A kill shatters it while it has time left or is being held, and melts
// it once its lifetime has run out. Since Melt sets a new positive time, a second kill during the
// melt shatters it.
s32 zNPCProjectileFrozenEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 pid)
{
    xEntBoulderEventCB(from, to, event, param, paramWidget, pid);
    if (to == nullptr || to->baseType != eBaseTypeFrozenProjectile)
    {
        return 1;
    }
    zNPCProjectileFrozen* b = static_cast<zNPCProjectileFrozen*>(static_cast<xEnt*>(to));
    switch (event)
    {
    case eEventKill:
        // Comes before either ending, because both the next Activate and the end of a melt assert
        // that the block is out of the grid.
        b->LeaveGrid();
        if (b->timer > 0.0f || b->pickedUp)
        {
            b->Explode();
        }
        else
        {
            b->Melt();
        }
        break;
    case eEventPickup:
        b->LeaveGrid();
        xASSERTMSG(!b->melting, "You shouldn't be able to pick up a melting projectile");
        b->pickedUp = 1;
        // While held the block uses the plain entity bound update instead of the boulder's.
        b->bupdate = xEntDefaultBoundUpdate;
        break;
    default:
        break;
    }
    return 1;
}

// Hit callback of a thrown block: hurts what is around the point of impact and credits the first
// player, or nobody when there is none. The radius is reported even when no point is given.
u32 zNPCProjectileFrozenCollideCB(f32* blastRadius, xEnt*, xEnt*, const xVec3* point, const xVec3*,
                                  f32 damageMultiplier, f32 radiusMultiplier, void*)
{
    const f32 r = THROWN_DAMAGE_RADIUS * radiusMultiplier;
    if (blastRadius != nullptr)
    {
        *blastRadius = r;
    }
    xEnt* credit = xglobals != nullptr && xglobals->players.size() > 0 ? xglobals->players[0] : nullptr;
    if (point != nullptr)
    {
        // Scaled damage is cut to a whole number: 10 * 1.25 = 12.5 deals 12.
        zBomb::sphere_damage(credit, *point, r, s32(f32(THROWN_DAMAGE) * damageMultiplier), 0.0f, 0.0f, zHS_THROW,
                             zHT_GENERAL);
    }
    return 1;
}

// Routes the throw system's destruction through the kill event; a block that was picked up
// shatters there even if its timer has run out.
u32 zNPCProjectileFrozenDestroyCB(xEnt* object, void*, u32)
{
    if (object != nullptr)
    {
        zEntEvent(object, eEventKill);
    }
    return 1;
}

// ---- the manager ----------------------------------------------------------------------

zNPCProjectileFrozen* zNPCProjectileFrozenManager::Block(s32 i)
{
    using node = pool_list<zNPCProjectileFrozen>::node_type;
    return &(static_cast<node*>(list.buffer) + i)->value;
}

void zNPCProjectileFrozenManager::Create(s32 maxNumFrozen)
{
    list = pool_list<zNPCProjectileFrozen>{};
    list.create(maxNumFrozen, eMemMgrTag_Lightweight);
    // A failed allocation puts back an empty list, and the manager's other entry points then do
    // nothing with blocks.
    if (list.buffer == nullptr)
    {
        list = pool_list<zNPCProjectileFrozen>{};
        return;
    }
    for (s32 i = 0; i < maxNumFrozen; i++)
    {
        zNPCProjectileFrozen* b = Block(i);
        std::memset(static_cast<void*>(b), 0, sizeof(zNPCProjectileFrozen));
        new (b) zNPCProjectileFrozen();
        b->type = ezNPCProjectileFrozenType_Invalid;
    }
}

void zNPCProjectileFrozenManager::SceneSetup()
{
    // Four nodes of six values, each row led by its time. Melt hands out a pointer to this curve,
    // so it has to be loaded before any block can melt.
    sMeltedPoolCurve.reset(6, &sMeltedPoolNodes[0][0], 4);
#ifdef X_DEBUG
    AddTweaks();
    snowConfig.AddTweaks("Player|Glacivo|Freeze|Projectile|Effect|Snow|");
#endif
    sLightKit = zEnvGetGlobalObjectLightKit();
    for (FrozenProjectileAssets& a : sAssets)
    {
        // Looked up before the registration below, which passes the shrapnel on to the throw
        // system.
        a.shrapnel = static_cast<zShrapnelAsset*>(FindOfType(a.shrapnelID, xFourCC("SHRP")));
        u32 resolved = 0;
        a.innerModelFile = xModelFindAtomic(a.innerModelID, &resolved);
        a.decalTexture = static_cast<RwTexture*>(FindOfType(a.decalTextureID, xFourCC("RWTX")));
        FillAssets(a);
        // Keeps a model that the throw system already knows from being registered twice.
        if (!zThrowableSystemModelAddedBeforeSort(a.outerModelID))
        {
            zThrowableSystemRegister(a.outerModelID, FROZEN_PROJECTILE_THROW_ID, 50.0f, 100.0f, 3.0f, 0.5f, 25.1327f,
                                     zNPCProjectileFrozenCollideCB, nullptr, zNPCProjectileFrozenDestroyCB, nullptr,
                                     a.shrapnel, nullptr, 0);
        }
    }
    if (!Created())
    {
        return;
    }
    for (s32 i = 0; i < Capacity(); i++)
    {
        Block(i)->Setup();
    }
}

// Always makes room when the pool is full, giving up an old block for the new one. Null means
// there is no pool or the block's models could not be had.
zNPCProjectileFrozen* zNPCProjectileFrozenManager::Freeze(const xMat4x3& frameMatrix, const xVec3& velocity,
                                                          zNPCProjectileFrozenType type)
{
    if (!Created())
    {
        return nullptr;
    }
    zNPCProjectileFrozen* b = nullptr;
    if (list.full())
    {
        // With the list full every storage slot is in use, so going through them by index covers
        // all blocks. One out of view is preferred because it can vanish without any effect.
        for (s32 i = 0; i < Capacity() && b == nullptr; i++)
        {
            zNPCProjectileFrozen* c = Block(i);
            if (!InView(c->model != nullptr ? c->model->Mat[0].pos : c->bound.sph.center, c->bound.sph.r))
            {
                b = c;
            }
        }
        if (b == nullptr)
        {
            // All blocks are in view, so the lowest one goes, and it shatters rather than simply
            // disappearing. With heights 4, 1 and 3 the second is taken; on a tie the earlier slot
            // stays chosen.
            for (s32 i = 0; i < Capacity(); i++)
            {
                zNPCProjectileFrozen* c = Block(i);
                const f32 y = c->model != nullptr ? c->model->Mat[0].pos.y : c->bound.sph.center.y;
                const f32 by =
                    b == nullptr ? 0.0f : (b->model != nullptr ? b->model->Mat[0].pos.y : b->bound.sph.center.y);
                if (b == nullptr || y < by)
                {
                    b = c;
                }
            }
            b->Explode();
        }
        // Needed for the out-of-view case, where no kill event has taken the block out of the
        // grid.
        b->LeaveGrid();
        list.erase(list.get_iterator(b));
    }
    auto it = list.push_front();
    b = &*it;
    if (!b->Activate(frameMatrix, velocity, type))
    {
        // Gives the entry back at once, so a failed launch does not use up a place in the pool.
        list.erase(it);
        return nullptr;
    }
    return b;
}

void zNPCProjectileFrozenManager::Reset()
{
    if (!Created())
    {
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->IsActive())
        {
            it->Reset();
        }
    }
    // Empties the list after the blocks have left the grid; their models stay with the slots.
    list.reset();
}

void zNPCProjectileFrozenManager::Update(f32 dt)
{
    if (!Created())
    {
        return;
    }
    auto it = list.begin();
    while (it != list.end())
    {
        // A block that ends during its own update stays listed until the next pass, and Render
        // skips it meanwhile. Erasing yields the following entry, so the iterator must not be
        // advanced as well.
        if (it->IsActive())
        {
            it->Update(dt);
            ++it;
        }
        else
        {
            it = list.erase(it);
        }
    }
}

void zNPCProjectileFrozenManager::Render()
{
    if (!Created())
    {
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->IsActive())
        {
            it->Render();
        }
    }
}

void zNPCProjectileFrozenManager::PostRender2d() const
{
}
void zNPCProjectileFrozenManager::PostRender3d() const
{
}

void zNPCProjectileFrozenManager::Exit()
{
    if (!Created())
    {
        return;
    }
    // Goes through all slots rather than the list, since unused blocks may still hold models from
    // an earlier use.
    for (s32 i = 0; i < Capacity(); i++)
    {
        Block(i)->Exit();
    }
    // The pool's memory goes with the scene's heap level.
    list = pool_list<zNPCProjectileFrozen>{};
}

void zNPCProjectileFrozenInit(s32 maxNumFrozen)
{
    zLightweightManager::RegisterLightweight(&frozenManager);
    frozenManager.Create(maxNumFrozen);
}

// Drops the result, so a caller here does not learn whether a block was made.
void zNPCProjectileFreeze(const xMat4x3& frameMatrix, const xVec3& velocity, zNPCProjectileFrozenType type)
{
    frozenManager.Freeze(frameMatrix, velocity, type);
}
