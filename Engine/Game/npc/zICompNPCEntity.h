#ifndef ZICOMPNPCENTITY_H
#define ZICOMPNPCENTITY_H

// The component that makes a component NPC a visible, colliding, animated
// entity of the scene: at the same time a component of its NPC and an
// entity of base type eBaseTypeNPCEntity, built from the entity asset inside
// the NPC's asset. It keeps the motion frame, the riding record and the
// shadows, integrates the motion that steering drives, turns the NPC with an
// angular spring and plays its animation states.

#include "xEnt.h"
#include "xSpringyVec3.h"
#include "zNPCComponent.h"
#include "zNPCTypes.h"

struct xEntDrive;
struct xAnimPlay;
struct xQuat;
struct xModelInstance;

class zICompNPCEntityParams : public zCompParameters
{
public:
    zICompNPCEntityParams() { SetDefaults(); }
    virtual ~zICompNPCEntityParams() = default;
    virtual void SetDefaults();

    f32 shadowRadiusPar;
    f32 shadowRadiusRatio;
    f32 modelScale;
    f32 boundScale;
    s32 boundBone;
    f32 boundRadius;
    f32 shadowStrength;
    xVec3 boundOffset;
    u8 hasCollision : 1;
    u8 noAttackDuringCinematic : 1;
    u8 castShadow : 1;
    u8 complexShadow : 1;
    u8 useBoundingBox : 1;
    u8 useShadowRadiusRatio : 1;
};

extern zICompNPCEntityParams gDefaultNPCEntityParams;

class zICompNPCEntity : public zNPCComponent, public xEnt
{
public:
    zICompNPCEntity();

    s32 Initialize() override;
    void Attached() override;
    void Detached() override;
    void AllAttached() override {}
    void SetParameters(const zCompParameters* params) override;
    void Update(xScene* scene, f32 dt) override;
    void PreUpdate(xScene* scene, f32 dt) override;
    void PostUpdate(xScene* scene, f32 dt) override;
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }
    virtual void BeforeAnimMatrices(xAnimPlay*, xQuat*, xVec3*, s32) {}

    static void AddStaticTweaks() {}

    void Reset(zNPCBase* npc);
#ifdef X_BRANCH
    void Reset() override
    {
        Reset(owner);
    }
    // Entity flag 0x20 (no projected shadow) unless the parameters ask for
    // a cast complex shadow; the end of every reset.
    void InitializeShadowFlag();
    f32 GetShadowStrength() const;
#endif
    void Render();
    void UpdatePosition(f32 dt);

    // Motion.
    void ApplyAcc(const xVec3& a)
    {
        acc += a;
    }
    void UpdateVelocity(f32 maxSpeed, f32 dt);
    void ApplyVelConstraints(const xVec3& dv);
    void ApplyPosConstraints(const xVec3& dp);
#ifdef X_BRANCH
    // Moves the position by dp and scales the velocity by ratio.
    void ApplyPosConstraints(const xVec3& dp, f32 ratio);
#endif
    void KillVelocity();
    bool TurnToVelocityXZ(f32 dt, f32 springK);
    bool TurnToFaceXZ(const xVec3* dir, f32 dt, f32 springK);
    void SetFrameFromHeading(const xVec3& h);
    void SetFrameFromYaw(f32 yaw);
    f32 GetYaw() const;
    void ApplyAnimPhysics();

    // Animation (a null model: the entity's own).
    void SetAnimState(u32 stateID, f32 blendTime, xModelInstance* m = nullptr);
    void SetAnimState(u32 stateID, f32 blendTime, f32 destTime, xModelInstance* m = nullptr);
    void SetAnimState(const char* name, f32 blendTime, xModelInstance* m = nullptr);
    void SetAnimState(const char* name, f32 blendTime, f32 destTime, xModelInstance* m = nullptr);
    void SetAnimSpeed(f32 speed);
    f32 GetAnimTime() const;
    f32 GetAnimDuration() const;
    bool IsAnimationStopped(u32 stateID) const;
    bool IsAnimationTranstitionFinished(u32 stateID) const;

    // Bounds.
    void InitializeBounds(xVec3& scale);
    void UpdateBounds();
    xVec3 GetBoneWorldPosition(s32 bone) const;

    void SetDefaultLightKit(zNPCBase* npc);

    // Accessors.
    const xVec3& GetPosition() const
    {
        return frame->mat.pos;
    }
    const xVec3& GetOldPosition() const
    {
        return frame->oldmat.pos;
    }
    const xVec3& GetVelocity() const
    {
        return frame->vel;
    }
    const xVec3& GetOldVelocity() const
    {
        return frame->oldvel;
    }
    const xVec3& GetHeading() const
    {
        return frame->mat.at;
    }
    xEntFrame* GetFrame() const
    {
        return frame;
    }
    xMat4x3* GetFrameMat() const
    {
        return &frame->mat;
    }
    xModelInstance* GetModel() const
    {
        return model;
    }
    eNPCType GetNPCType() const
    {
        return type;
    }
    const zICompNPCEntityParams* Params() const
    {
        return parameters;
    }
    f32 GetModelScale() const
    {
        return parameters ? parameters->modelScale : 1.0f;
    }
    f32 GetDistance2(const xVec3* p) const
    {
        return frame->mat.pos.Distance2(*p);
    }
    void RotateNPCLocalToWorld(xVec3& out, const xVec3& v) const;
    const xVec3& GetAcc() const
    {
        return acc;
    }
    xSpringyAngle& TurnSpring()
    {
        return turnSpring;
    }
    f32 ShadowRadius() const
    {
        return shadowRadius;
    }

    // The component that holds an entity of base type eBaseTypeNPCEntity;
    // null for any other entity.
    static zICompNPCEntity* FromEnt(xEnt* ent);
    static const zICompNPCEntity* FromEnt(const xEnt* ent);

    static void BupdateWrapper(xEnt* ent, xVec3* pos);
    static s32 EventWrapper(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId);
    static void NPCBeforeAnimMatrices(xAnimPlay* play, xQuat* quat, xVec3* tran, s32 bone);

    xEntDrive* npcDrive;
    f32 shadowRadius;
    eNPCType type;
    const zICompNPCEntityParams* parameters;
    xSpringyAngle turnSpring;
    xVec3 acc;
    xVec3 oldAcc;
    u8 old_chkby;

private:
    void ComputeShadowRadius();
};

void zICompNPCEntity_ScaleModel(xModelInstance* model, xVec3& scale);

namespace zNPCHelper
{
void RotateLocalToWorld(xVec3& out, const xVec3& v, const xVec3& h);
}

namespace zICompNPCEntity_internal
{
// Tests: the report-once of the missing light kit may report again.
void ResetReports();
} // namespace zICompNPCEntity_internal

#endif
