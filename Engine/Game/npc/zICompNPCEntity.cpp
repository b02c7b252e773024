/*
 * Turns a pooled component into a scene entity, then moves, bounds, shadows and animates it.
 * Initialize allocates four records, Attached builds the entity around them from the NPC's asset
 * and ends in Reset, and Detached hides the entity but keeps the records for the next attach. Over
 * a frame, PreUpdate saves the last motion, UpdateVelocity turns gathered acceleration into
 * velocity, Update moves the frame and PostUpdate closes the entity update. The engine calls back
 * through static wrappers, which recover the component from the entity's base type.
 */
#include "zICompNPCEntity.h"

#include "xAnim.h"
#include "xBound.h"
#include "xDebug.h"
#include "xEntDebug.h"
#include "xEntDrive.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xGrid.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xQuickCull.h"
#include "xShadowSimple.h"
#include "xString.h"
#include "xstransvc.h"
#include "zAnimPhysics.h"
#include "zBase.h"
#include "zEnv.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zGrid.h"
#include "zNPCBase.h"
#include "zScene.h"

#include <algorithm>
#include <cstring>

// Shared by the entities attached with no parameters of their own, so a change here reaches all of
// them.
zICompNPCEntityParams gDefaultNPCEntityParams;

namespace
{
// One flag for all entities, not one each: after the first report the others stay quiet.
bool sLightKitReported = false;

// Gets zeroed memory for one record and adds its size to total. No constructor runs, so T must be
// usable as all zero bytes. A failed allocation returns null and leaves total as it was.
template <class T>
T* AllocRecord(s32& total)
{
    void* p = xMemAlloc(gActiveHeap, u32(sizeof(T)), 16, eMemMgrTag_Components, 0, __FILE_NAME__, __func__, __LINE__);
    if (p)
    {
        std::memset(p, 0, sizeof(T));
        total += s32(sizeof(T));
    }
    return static_cast<T*>(p);
}
} // namespace

void zICompNPCEntity_internal::ResetReports()
{
    sLightKitReported = false;
}

// Some values act as switches: boundBone -1 follows the model's origin, and boundRadius 0 takes
// the radius from the model's own sphere. shadowRadiusPar counts only while useShadowRadiusRatio
// is 0.
void zICompNPCEntityParams::SetDefaults()
{
    shadowRadiusPar = 1.0f;
    shadowRadiusRatio = 1.25f;
    modelScale = 1.0f;
    boundScale = 1.0f;
    boundBone = -1;
    boundRadius = 0.0f;
    shadowStrength = 0.3f;
    boundOffset = {0.0f, 0.0f, 0.0f};
    hasCollision = 1;
    noAttackDuringCinematic = 1;
    castShadow = 1;
    complexShadow = 0;
    useBoundingBox = 0;
    useShadowRadiusRatio = 1;
}

// Takes h as a level unit heading and builds right as (h.z, 0, -h.x), so v.x runs along right and
// v.z along h. With h = (1, 0, 0), v = (0, 0, 2) becomes (2, 0, 0). The local result lets out and
// v be the same vector.
void zNPCHelper::RotateLocalToWorld(xVec3& out, const xVec3& v, const xVec3& h)
{
    const xVec3 r = {h.z * v.x + h.x * v.z, v.y, h.z * v.z - h.x * v.x};
    out = r;
}

// Scales each instance in the Next chain, so attached parts match the first. A scale of exactly 1
// on the three axes leaves their Scale fields untouched.
void zICompNPCEntity_ScaleModel(xModelInstance* model, xVec3& scale)
{
    if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f)
    {
        return;
    }
    for (xModelInstance* m = model; m; m = m->Next)
    {
        m->Scale[0] = scale.x;
        m->Scale[1] = scale.y;
        m->Scale[2] = scale.z;
    }
}

zICompNPCEntity::zICompNPCEntity()
    : xEnt{}, npcDrive(nullptr), shadowRadius(0.0f), type(eNPCType_None), parameters(nullptr),
      turnSpring(), acc{}, oldAcc{}, old_chkby(0)
{
}

// The base type, set in Attached, is what makes the downcast valid. The cast also shifts the
// pointer, because xEnt is the second base class; reinterpreting the address would give a wrong
// object.
zICompNPCEntity* zICompNPCEntity::FromEnt(xEnt* ent)
{
    return (ent && ent->baseType == eBaseTypeNPCEntity) ? static_cast<zICompNPCEntity*>(ent) : nullptr;
}

const zICompNPCEntity* zICompNPCEntity::FromEnt(const xEnt* ent)
{
    return (ent && ent->baseType == eBaseTypeNPCEntity) ? static_cast<const zICompNPCEntity*>(ent) : nullptr;
}

// Returns the bytes obtained. A record that could not be allocated stays null, and Attached tests
// for that.
s32 zICompNPCEntity::Initialize()
{
    s32 total = 0;
    frame = AllocRecord<xEntFrame>(total);
    xASSERTMSG(frame, "Not enough memory for frame. This will crash later.");
    npcDrive = AllocRecord<xEntDrive>(total);
    xASSERTMSG(npcDrive, "Not enough memory for npcDrive. This will crash later.");
    simpShadow = AllocRecord<xShadowSimpleCache>(total);
    xASSERTMSG(simpShadow, "Not enough memory for simple shadow. This will crash later.");
    entShadow = AllocRecord<xEntShadow>(total);
    xASSERTMSG(entShadow, "Not enough memory for simple shadow. This will crash later.");
    return total;
}

// Keeps the pointer and makes no copy, so the parameters must outlive their use here. The cast is
// unchecked: they must really be zICompNPCEntityParams.
void zICompNPCEntity::SetParameters(const zCompParameters* params)
{
    parameters = static_cast<const zICompNPCEntityParams*>(params);
}

// Reads the current bound, so it must run again after the bound changes. In ratio mode a bound
// radius of 2 with ratio 1.25 gives 2.5.
void zICompNPCEntity::ComputeShadowRadius()
{
    xSphere s;
    xBoundGetSphere(s, bound);
    shadowRadius = parameters->useShadowRadiusRatio ? s.r * parameters->shadowRadiusRatio : parameters->shadowRadiusPar;
}

void zICompNPCEntity::Attached()
{
    zNPCBase* npc = owner;
    // Without its four records (their allocation failed) the entity cannot
    // work: the attach fails and the component stays in its pool.
    if (!npc || !npc->GetNPCAsset() || !frame || !npcDrive || !simpShadow || !entShadow)
    {
        owner = nullptr;
        return;
    }
    // Settled before the collision and shadow steps below, which read the parameters without a
    // null test.
    if (!parameters)
    {
        parameters = &gDefaultNPCEntityParams;
    }
    type = npc->GetNPCType();

    // The set-up calls work on the whole xEnt, so its three pooled records are held here and put
    // back afterwards; Attached has no other way to get them again. npcDrive lies outside xEnt and
    // needs no saving.
    xEntFrame* keepFrame = frame;
    xShadowSimpleCache* keepSimp = simpShadow;
    xEntShadow* keepEnt = entShadow;
    xEntAsset* easset = &npc->GetNPCAsset()->ent_asset;
    xEntInit(this, easset);
    frame = keepFrame;
    simpShadow = keepSimp;
    entShadow = keepEnt;
    bupdate = BupdateWrapper;
    eventFunc = EventWrapper;

    baseType = eBaseTypeNPCEntity;
    collType = XENT_COLLTYPE_NPC;
    collLev = XENT_COLLLEV_BOUND;
    bound.type = k_XBOUNDTYPE_SPHERE;
    moreFlags |= 0x10;
    collis = nullptr;
    baseFlags |= 0x100;

    zEntParseModelInfo(this, easset->modelInfoID);
    xEntInitForType(this);
    // The type's set-up may have replaced the frame: keep the pool's.
    frame = keepFrame;

    chkby |= 0x0C;
    penby = 0x10;
    if (!parameters->hasCollision)
    {
        chkby &= u8(~0x10);
    }
    // Reset restores the mask from this copy, so it is taken after the collision parameter has had
    // its say: 0x1C without collision is kept as 0x0C.
    old_chkby = chkby;

    link = easset->base.linkCount ? npc->link : nullptr;

    if (parameters->castShadow && parameters->complexShadow)
    {
        entShadow->pos = easset->pos;
        entShadow->vec = {0.0f, 1.0f, 0.0f};
        entShadow->shadowModel = nullptr;
    }

    xEntSetup(this);
    pflags &= u8(~k_XENT_HAS_GRAVITY);

    if (parameters->castShadow)
    {
        xShadowSimple_CacheInit(simpShadow, this, 80);
        if (!parameters->complexShadow)
        {
            ComputeShadowRadius();
            simpShadow->alpha = 80;
        }
    }

    // The hook receives the animation player, not the component, so NPCBeforeAnimMatrices finds
    // its way back through play->Object.
    if (model && model->Anim)
    {
        model->Anim->BeforeAnimMatrices = NPCBeforeAnimMatrices;
    }

    if (zGridInitted)
    {
        xGridAdd(&npcs_grid, this);
    }
    xEntShow(this);
    xBaseEnable(this);
    SetDefaultLightKit(npc);
    // Comes last because it uses the model, parameters and old_chkby set up above.
    Reset(npc);
}

void zICompNPCEntity::Detached()
{
    chkby = 0;
    penby = 0;
    // Attached adds the entity to a grid only if the grids are initialized, so there may be
    // nothing to remove.
    if (gridb.grid)
    {
        xGridRemove(&gridb);
    }
    xEntHide(this);
    xBaseDisable(this);
#ifdef X_DEBUG
    // The entity set-up of the next attach lists it again.
    xEntDebugRemove(this);
#endif
}

// Puts the entity back at the NPC's last position and orientation, and can run many times during
// one attachment.
void zICompNPCEntity::Reset(zNPCBase* npc)
{
    if (!npc || !asset)
    {
        return;
    }
    xEntReset(this, *npc->GetLastPos(), *npc->GetLastOrientation());

    // The scale is read before the matrices are normalized, since afterwards each axis has length
    // 1 and the size is lost. An axis of length 2 with modelScale 1.5 gives a model scale of 3.
    xVec3 scale;
    xMat3x3GetScale(&frame->mat, &scale);
    scale *= parameters->modelScale;
    zICompNPCEntity_ScaleModel(model, scale);

    xMat3x3Normalize(&frame->mat, &frame->mat);
    if (model && model->Mat)
    {
        xMat3x3Normalize(model->Mat, model->Mat);
    }

    frame->drot.axis = {0.0f, 1.0f, 0.0f};
    frame->rot.axis = {0.0f, 1.0f, 0.0f};
    frame->rot.angle = GetYaw();
    // Snapping the spring to the new yaw keeps the next turn from starting at the heading held
    // before the reset.
    turnSpring.SnapTo(frame->rot.angle);

    acc = {0.0f, 0.0f, 0.0f};
    oldAcc = acc;

    InitializeBounds(scale);

    chkby = old_chkby;
    penby = 0x10;

    // Follows InitializeBounds, because the shadow radius may be a ratio of the new bound.
    if (parameters->castShadow && !parameters->complexShadow)
    {
        simpShadow->alpha = 80;
        ComputeShadowRadius();
    }

    xEntDriveInit(npcDrive, this);
    npcDrive->flags = 1;

    // Makes each part of the model opaque again, in case it was faded before the reset.
    for (xModelInstance* m = model; m; m = m->Next)
    {
        m->Alpha = 1.0f;
    }
#ifdef X_BRANCH
    InitializeShadowFlag();
#endif
}

// Changes the caller's scale as well, multiplying it by boundScale. With no model matrix the bound
// is left as it was.
void zICompNPCEntity::InitializeBounds(xVec3& scale)
{
    scale *= parameters->boundScale;
    if (!model || !model->Mat)
    {
        return;
    }
    const xMat4x3& M = *model->Mat;
    if (parameters->useBoundingBox)
    {
        bound.type = k_XBOUNDTYPE_OBB;
        xBox box;
        xBoxForModel(box, model, true);
        box.upper -= M.pos;
        box.lower -= M.pos;
        bound.mat = model->Mat;
        const f32 s[3] = {scale.x, scale.y, scale.z};
        f32* up[3] = {&box.upper.x, &box.upper.y, &box.upper.z};
        f32* lo[3] = {&box.lower.x, &box.lower.y, &box.lower.z};
        // Scales each axis about the box's own middle, so the box grows without drifting. With
        // upper 3, lower 1 and scale 2, the middle is 2 and the half size 2, giving 4 and 0.
        for (s32 i = 0; i < 3; i++)
        {
            const f32 c = 0.5f * (*up[i] + *lo[i]);
            const f32 h = 0.5f * (*up[i] - *lo[i]) * s[i];
            *up[i] = c + h;
            *lo[i] = c - h;
        }
        box.upper += parameters->boundOffset;
        box.lower += parameters->boundOffset;
        bound.box.box = box;
        bound.box.center = M.pos;
        bound.box.center.AddScale(M.up, 0.5f * (box.upper.y - box.lower.y));
        return;
    }
    bound.type = k_XBOUNDTYPE_SPHERE;
    // An explicit radius is used as it stands, without scale. Otherwise the largest axis scales
    // the model's sphere, so the sphere still covers a model stretched unevenly.
    if (parameters->boundRadius != 0.0f)
    {
        bound.sph.r = parameters->boundRadius;
    }
    else
    {
        const xSphere* s = xModelGetLocalSBound(model);
        const f32 big = std::max(scale.x, std::max(scale.y, scale.z));
        bound.sph.r = (s ? s->r : 0.0f) * big;
    }
    const xVec3& o = parameters->boundOffset;
    xVec3 c = M.pos;
    // Raising the centre by the radius rests the sphere on the model's origin: radius 1.5 at
    // height 0 puts the centre at 1.5 and the lowest point at 0. The offset then follows the
    // model's axes.
    c.AddScale(M.up, bound.sph.r);
    c.AddScale(M.right, o.x);
    c.AddScale(M.up, o.y);
    c.AddScale(M.at, o.z);
    bound.sph.center = c;
}

// Moves the bound with the model but keeps its size, which InitializeBounds chose.
void zICompNPCEntity::UpdateBounds()
{
    if (!model || !model->Mat || !parameters)
    {
        return;
    }
    const xMat4x3& M = *model->Mat;
    if (bound.type == k_XBOUNDTYPE_SPHERE)
    {
        xVec3 c;
        // A bone already marks the wanted centre, so the lift by the radius applies just to the
        // model's origin.
        if (parameters->boundBone != -1)
        {
            c = GetBoneWorldPosition(parameters->boundBone);
        }
        else
        {
            c = M.pos;
            c.AddScale(M.up, bound.sph.r);
        }
        const xVec3& o = parameters->boundOffset;
        c.AddScale(M.right, o.x);
        c.AddScale(M.up, o.y);
        c.AddScale(M.at, o.z);
        bound.sph.center = c;
    }
    else if (bound.type == k_XBOUNDTYPE_OBB)
    {
        bound.mat = model->Mat;
        bound.box.center = M.pos;
        bound.box.center.AddScale(M.up, 0.5f * (bound.box.box.upper.y - bound.box.box.lower.y));
    }
    else
    {
        xFAIL("Unknown bound type");
        return;
    }
    // The culling data and the grid cell both derive from the bound, so they are refreshed after
    // the centre has moved.
    xQuickCullForBound(&bound.qcd, &bound);
    zGridUpdateEnt(this);
}

xVec3 zICompNPCEntity::GetBoneWorldPosition(s32 bone) const
{
    if (!model || !model->Mat)
    {
        return frame ? frame->mat.pos : xVec3{0.0f, 0.0f, 0.0f};
    }
    const xMat4x3& M = *model->Mat;
    if (bone == -1)
    {
        return M.pos;
    }
    // A bone past the model's count has no matrix to read: the model's own
    // position stands for it.
    xASSERTMSG(bone >= 0 && bone < s32(model->BoneCount), "bone<model->BoneCount");
    if (bone < 0 || bone >= s32(model->BoneCount))
    {
        return M.pos;
    }
    // Mat[0] is the model's own matrix and the bones follow it, so bone 0 is Mat[1]. The bone's
    // position is relative to the model and has to be taken to world space.
    xVec3 out;
    xMat4x3ToWorld(&out, &M, &model->Mat[1 + bone].pos);
    return out;
}

// Must run before steering adds acceleration, since it empties acc, and before UpdateVelocity,
// which starts from the oldvel saved here.
void zICompNPCEntity::PreUpdate(xScene* scene, f32 dt)
{
    if (model && frame)
    {
        oldAcc = acc;
        acc = {0.0f, 0.0f, 0.0f};
        frame->oldvel = frame->vel;
        frame->oldmat = frame->mat;
        frame->oldrot = frame->rot;
        // Motion starts from where the model stands, so the frame is read back from it after the
        // old matrix has been saved.
        if (const xMat4x3* m = xModelGetFrame(model))
        {
            frame->mat = *m;
        }
        frame->dpos = {0.0f, 0.0f, 0.0f};
        frame->mode = 0;
    }
    if (npcDrive)
    {
        xEntDriveUpdate(npcDrive, scene, dt, nullptr);
    }
}

void zICompNPCEntity::Update(xScene*, f32 dt)
{
    UpdatePosition(dt);
}

// Physics and animation both work on the frame before xEntMove carries out the move. With no
// current scene, the animation step alone still runs.
void zICompNPCEntity::UpdatePosition(f32 dt)
{
    xScene* sc = globals.sceneCur ? static_cast<xScene*>(globals.sceneCur) : nullptr;
    if ((pflags & k_XENT_HAS_VELOCITY) && sc)
    {
        xEntApplyPhysics(this, sc, dt);
    }
    ApplyAnimPhysics();
    if ((pflags & k_XENT_IS_MOVING) && sc)
    {
        xEntMove(this, sc, dt);
    }
}

void zICompNPCEntity::PostUpdate(xScene* scene, f32 dt)
{
    // Just the simple shadow is queued here; an alpha of 0 switches it off.
    if (parameters && parameters->castShadow && !parameters->complexShadow && simpShadow && simpShadow->alpha)
    {
        xShadowSimple_Add(simpShadow, this, shadowRadius, 1.0f);
    }
    if (model)
    {
        xModelUpdate(model, dt);
    }
    xEntEndUpdate(this, scene, dt);
}

void zICompNPCEntity::Render()
{
    xEntRender(this);
}

// Averages the old and new acceleration over the step. With oldvel 2, acc 6, oldAcc 2 and dt 0.5,
// the gain is 8 * 0.25 = 2 and the speed 4; a maxSpeed of 3 then scales the vector by 3/4, keeping
// its direction.
void zICompNPCEntity::UpdateVelocity(f32 maxSpeed, f32 dt)
{
    xVec3 v = frame->oldvel;
    xVec3 a = acc;
    a += oldAcc;
    v.AddScale(a, 0.5f * dt);
    const f32 s2 = v.length2();
    if (s2 > maxSpeed * maxSpeed && s2 > 0.0f)
    {
        v *= maxSpeed / xsqrt(s2);
    }
    frame->vel = v;
}

// Call after UpdateVelocity, which rebuilds vel from oldvel and would discard the correction.
void zICompNPCEntity::ApplyVelConstraints(const xVec3& dv)
{
    frame->vel += dv;
}

void zICompNPCEntity::ApplyPosConstraints(const xVec3& dp)
{
    frame->mat.pos += dp;
}

#ifdef X_BRANCH
void zICompNPCEntity::ApplyPosConstraints(const xVec3& dp, f32 ratio)
{
    frame->mat.pos += dp;
    frame->vel *= ratio;
}
#endif

// Clears oldvel too, because UpdateVelocity starts from it and would otherwise bring the speed
// back in the same frame.
void zICompNPCEntity::KillVelocity()
{
    frame->oldvel = {0.0f, 0.0f, 0.0f};
    frame->dvel = {0.0f, 0.0f, 0.0f};
    frame->vel = {0.0f, 0.0f, 0.0f};
}

bool zICompNPCEntity::TurnToVelocityXZ(f32 dt, f32 springK)
{
    const xVec3 v = frame->vel;
    return TurnToFaceXZ(&v, dt, springK);
}

// Returns true once the heading is within about 0.8 degrees of dir, so callers can repeat it each
// frame until then. A direction with almost no horizontal length also returns true, as there is
// nothing to face and normalizing it would be meaningless.
bool zICompNPCEntity::TurnToFaceXZ(const xVec3* dir, f32 dt, f32 springK)
{
    xVec3 d = {dir->x, 0.0f, dir->z};
    if (d.length2() < 0.00001f)
    {
        return true;
    }
    d.normalize();
    if (frame->mat.at.dot(d) > 0.9999f)
    {
        return true;
    }
    turnSpring.SetResponsiveness(springK);
    // Yaw is measured from +z towards +x: direction (0, 0, 1) is 0 and (1, 0, 0) is half pi.
    // GetYaw and SetFrameFromYaw use the same convention.
    turnSpring.SetGoal(xatan2(d.x, d.z));
    // A responsiveness of 100 or more turns at once instead of over several frames.
    if (springK < 100.0f)
    {
        turnSpring.Update(dt);
    }
    else
    {
        turnSpring.SnapGoal();
    }
    SetFrameFromYaw(turnSpring.Sprung());
    return frame->mat.at.dot(d) > 0.9999f;
}

// h must be level and of unit length, or the three axes are no longer square to each other. The
// position is left alone.
void zICompNPCEntity::SetFrameFromHeading(const xVec3& h)
{
    frame->mat.at = h;
    frame->mat.up = {0.0f, 1.0f, 0.0f};
    frame->mat.right = {h.z, 0.0f, -h.x};
}

void zICompNPCEntity::SetFrameFromYaw(f32 yaw)
{
    SetFrameFromHeading(xVec3{isin(yaw), 0.0f, icos(yaw)});
}

f32 zICompNPCEntity::GetYaw() const
{
    return xatan2(frame->mat.at.x, frame->mat.at.z);
}

void zICompNPCEntity::RotateNPCLocalToWorld(xVec3& out, const xVec3& v) const
{
    zNPCHelper::RotateLocalToWorld(out, v, frame->mat.at);
}

void zICompNPCEntity::ApplyAnimPhysics()
{
    zAnimApplyPhysics(model, frame);
}

// Jumps to a state through a temporary transition, so the table needs no transition between the
// two states. Without an animation table or a free transition, nothing happens.
void zICompNPCEntity::SetAnimState(u32 stateID, f32 blendTime, xModelInstance* m)
{
    xModelInstance* mi = m ? m : model;
    if (!mi || !mi->Anim || !mi->Anim->Table)
    {
        return;
    }
    xAnimTransition* transition = xAnimTempTransitionAlloc(nullptr);
    if (!transition)
    {
        return;
    }
    // The player takes the reciprocal: 0.25 s becomes 4. A blend time of 0 stays 0, which avoids
    // the division.
    transition->BlendRecip = blendTime == 0.0f ? 0.0f : 1.0f / blendTime;
    transition->Dest = xAnimTableGetStateID(mi->Anim->Table, stateID);
    xASSERTMSG((transition->Dest), "0x%08x - destination state doesn't exists, fix me now !", stateID);
    // The transition was never started, so it must be given back here or it would stay allocated.
    // The current animation plays on.
    if (!transition->Dest)
    {
        xAnimTempTransitionFree(transition);
        return;
    }
    xAnimPlayStartTransition(mi->Anim, transition);
}

// Works like the overload above, but also sets the transition's DestTime.
void zICompNPCEntity::SetAnimState(u32 stateID, f32 blendTime, f32 destTime, xModelInstance* m)
{
    xModelInstance* mi = m ? m : model;
    if (!mi || !mi->Anim || !mi->Anim->Table)
    {
        return;
    }
    xAnimTransition* transition = xAnimTempTransitionAlloc(nullptr);
    if (!transition)
    {
        return;
    }
    transition->BlendRecip = blendTime == 0.0f ? 0.0f : 1.0f / blendTime;
    transition->DestTime = destTime;
    transition->Dest = xAnimTableGetStateID(mi->Anim->Table, stateID);
    xASSERTMSG((transition->Dest), "%d - destination state doesn't exists, fix me now !", s32(stateID));
    if (!transition->Dest)
    {
        xAnimTempTransitionFree(transition);
        return;
    }
    xAnimPlayStartTransition(mi->Anim, transition);
}

void zICompNPCEntity::SetAnimState(const char* name, f32 blendTime, xModelInstance* m)
{
    SetAnimState(xStrHash(name), blendTime, m);
}

void zICompNPCEntity::SetAnimState(const char* name, f32 blendTime, f32 destTime, xModelInstance* m)
{
    SetAnimState(xStrHash(name), blendTime, destTime, m);
}

void zICompNPCEntity::SetAnimSpeed(f32 speed)
{
    if (model && model->Anim && model->Anim->Single)
    {
        model->Anim->Single[0].CurrentSpeed = speed;
    }
}

f32 zICompNPCEntity::GetAnimTime() const
{
    if (!model || !model->Anim || !model->Anim->Single || !model->Anim->Single[0].State)
    {
        return 0.0f;
    }
    return model->Anim->Single[0].Time;
}

f32 zICompNPCEntity::GetAnimDuration() const
{
    if (!model || !model->Anim || !model->Anim->Single || !model->Anim->Single[0].State ||
        !model->Anim->Single[0].State->Data)
    {
        return 0.0f;
    }
    return model->Anim->Single[0].State->Data->Duration;
}

// A stateID of 0 accepts whichever state is playing. Stopped means both at or past the end and at
// speed 0, so an animation paused halfway does not count.
bool zICompNPCEntity::IsAnimationStopped(u32 stateID) const
{
    if (!model || !model->Anim || !model->Anim->Single)
    {
        return false;
    }
    const xAnimSingle& s = model->Anim->Single[0];
    if (!s.State)
    {
        return false;
    }
    if (stateID != 0 && stateID != s.State->ID)
    {
        return false;
    }
    // States with one of these flags set are never reported as stopped, whatever their time.
    if (s.State->Flags & 0x70)
    {
        return false;
    }
    const f32 duration = s.State->Data ? s.State->Data->Duration : 0.0f;
    return s.Time >= duration && s.CurrentSpeed == 0.0f;
}

// Tests the blend factor of the current state, with stateID 0 again accepting any; the state
// itself may still be playing.
bool zICompNPCEntity::IsAnimationTranstitionFinished(u32 stateID) const
{
    if (!model || !model->Anim || !model->Anim->Single || !model->Anim->Single[0].State)
    {
        return false;
    }
    const xAnimSingle& s = model->Anim->Single[0];
    if (stateID != 0 && stateID != s.State->ID)
    {
        return false;
    }
    return s.BlendFactor == 0.0f;
}

// Looks for the scene's object kit first, then its bsp kit. A kit named by the NPC's own asset
// replaces either.
void zICompNPCEntity::SetDefaultLightKit(zNPCBase* npc)
{
    xLightKit* lightKit = nullptr;
    const _zEnv* env = globals.sceneCur ? globals.sceneCur->zen : nullptr;
    if (env && env->easset)
    {
        if (env->easset->objectLightKit)
        {
            lightKit = xLightKit_Find(xSTFindAsset(env->easset->objectLightKit));
        }
        if (!lightKit && env->easset->bspLightKit)
        {
            lightKit = xLightKit_Find(xSTFindAsset(env->easset->bspLightKit));
        }
    }
    if (npc && npc->GetNPCAsset() && npc->GetNPCAsset()->lightKitID)
    {
        lightKit = xLightKit_Find(xSTFindAsset(npc->GetNPCAsset()->lightKitID));
    }
    // Reports once for all entities, as one bad scene would otherwise repeat it for each NPC.
    if ((!lightKit || !model) && !sLightKitReported)
    {
        sLightKitReported = true;
        xASSERTMSG(lightKit && model, "Bad initialization... Cannot set the default enemy light kit!");
    }
    if (model)
    {
        xModelSetLightKit(model, lightKit, 0.0f);
    }
}

void zICompNPCEntity::BupdateWrapper(xEnt* ent, xVec3*)
{
    if (zICompNPCEntity* e = FromEnt(ent))
    {
        e->UpdateBounds();
    }
}

// Events sent to the entity reach the NPC that owns it.
s32 zICompNPCEntity::EventWrapper(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    // The cast goes through xEnt, so the pointer is adjusted from the base inside the component to
    // the component itself. Between attachments there is no owner, and the event returns 0.
    zICompNPCEntity* e =
        (to && to->baseType == eBaseTypeNPCEntity) ? static_cast<zICompNPCEntity*>(static_cast<xEnt*>(to)) : nullptr;
    if (!e || !e->owner)
    {
        return 0;
    }
    return zNPCBase::EventWrapper(from, e->owner, event, params, widget, widgetId);
}

// Runs for the player's Object, which may be another kind of entity; FromEnt turns those away
// before the virtual call.
void zICompNPCEntity::NPCBeforeAnimMatrices(xAnimPlay* play, xQuat* quat, xVec3* tran, s32 bone)
{
    if (!play || !play->Object)
    {
        return;
    }
    if (zICompNPCEntity* e = FromEnt(static_cast<xEnt*>(play->Object)))
    {
        e->BeforeAnimMatrices(play, quat, tran, bone);
    }
}
