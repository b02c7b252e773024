// The common player's carried object: kept at the hands every frame by the
// reference animations of the character's states, lifted smoothly during
// the pick-up, and let go when it can no longer be carried.

#include "zCommonPlayer.h"

#include "iAnim.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntBoulder.h"
#include "xMat.h"
#include "xModel.h"
#include "xQuat.h"
#include "zBase.h"
#include "zCarryableObject.h"
#include "zFX.h"
#include "zNPC.h"

#include <cmath>
#include <cstdio>
#include <cstring>

f32 CARRY_SPHERE_CORRECTION = 0.3f;

namespace
{
constexpr u8 k_CARRY_COLLIDE_BIT = 0x10;
// The file flags of animations that drive the character's motion.
constexpr u32 k_ANIMFILE_DRIVES_MOTION = 0xF0000;
constexpr f32 k_GRAB_DUST_WINDOW = 0.3f;

zFX::light_dust::config grab_dust_config;

// An NPC answers through its carried state; everything else counts as
// carried while held.
bool StillCarried(const xEnt* e)
{
    if (e->baseType == eBaseTypeNPC)
    {
        return static_cast<const zNPC::zNPCCommon*>(e)->carried();
    }
    return true;
}

// The reference state of `state`: its name followed by "X".
xAnimState* ReferenceState(xAnimTable* table, const xAnimState* state)
{
    if (table == nullptr || state == nullptr || state->Name == nullptr)
    {
        return nullptr;
    }
    char name[128];
    const int n = std::snprintf(name, sizeof(name), "%sX", state->Name);
    if (n <= 0 || n >= int(sizeof(name)))
    {
        return nullptr;
    }
    return xAnimTableGetState(table, name);
}

// The root bone of `ref` for the single `s`, one frame ahead: the same
// size variant as the playing state (its before-enter picks it), the same
// blend weights.
bool SampleReference(xAnimPlay* play, xAnimState* ref, const xAnimSingle* s, zCommonPlayer* player, xVec3& pos,
                     xQuat& rot)
{
    if (ref->BeforeEnter != nullptr)
    {
        ref->BeforeEnter(play, ref, player);
    }
    xAnimFile* file = ref->Data;
    if (file == nullptr)
    {
        return false;
    }
    pos = {};
    rot = {{0.0f, 0.0f, 0.0f}, 1.0f};
    xAnimFileEval(file, s->Time + k_CARRY_REFERENCE_LEAD, s->BilinearLerp, iAnimEvalFirstBone, &pos, &rot);
    return true;
}
} // namespace

void zPlayerCarryInfo::Reset()
{
    grabbed = nullptr;
    animCode = 0;
    grabTarget = 0;
    destroyed = 0;
}

void zCommonPlayer::RemoveCarriedObject()
{
    xEnt* obj = carry.grabbed;
    if (obj == nullptr)
    {
        return;
    }
    if (obj->baseType != eBaseTypeNPC)
    {
        xBaseEnable(obj);
    }
    obj->chkby |= k_CARRY_COLLIDE_BIT;
    obj->penby |= k_CARRY_COLLIDE_BIT;
    zCarryableObject::Dropped(obj);
    carry.grabbed = nullptr;
}

void zCommonPlayer::UpdateGrabObject(f32 dt)
{
    xEnt* obj = carry.grabbed;
    if (obj == nullptr)
    {
        return;
    }
    // 1. An NPC that left its carried state is let go.
    if (!StillCarried(obj))
    {
        RemoveCarriedObject();
        return;
    }
    // 2. Dust where the object lay, late in the pick-up.
    carry.grab_dust_time -= dt;
    if (carry.grab_dust_time > 0.0f && carry.grab_dust_time < k_GRAB_DUST_WINDOW)
    {
        const xVec3 at = obj->frame != nullptr
                             ? obj->frame->mat.pos
                             : (obj->model != nullptr && obj->model->Mat != nullptr ? obj->model->Mat->pos : xVec3{});
        zFX::light_dust::emit(at, xVec3{0.0f, 1.0f, 0.0f}, carry.grab_emit_remaining, xVec3{}, dt, &grab_dust_config,
                              1.0f, 1.0f);
    }
    // 3. The player's own collision leaves it alone.
    obj->penby &= u8(~k_CARRY_COLLIDE_BIT);
    obj->chkby &= u8(~k_CARRY_COLLIDE_BIT);
    // 4-6. Its own physics does not move a boulder; without a reference
    // animation for the playing state it cannot be carried.
    xAnimState* state = CurrentState();
    // The character's table comes with its model info: the entity's own is
    // often unset.
    xAnimTable* table =
        atbl != nullptr ? atbl : (model != nullptr && model->Anim != nullptr ? model->Anim->Table : nullptr);
    xAnimState* ref = ReferenceState(table, state);
    const bool boulder = obj->baseType == eBaseTypeBoulder;
    xEntBoulder* b = boulder ? static_cast<xEntBoulder*>(obj) : nullptr;
    if (b != nullptr)
    {
        b->vel = {};
        b->rotVec = {};
        b->angVel = 0.0f;
    }
    xAnimPlay* play = model != nullptr ? model->Anim : nullptr;
    xAnimSingle* single = play != nullptr ? play->Single : nullptr;
    if (ref == nullptr || single == nullptr || frame == nullptr)
    {
        RemoveCarriedObject();
        return;
    }
    // 7. The hands, blended as the skeleton is.
    xVec3 pos{};
    xQuat rot{};
    SampleReference(play, ref, single, this, pos, rot);
    xAnimSingle* other = single->Blend;
    if (other != nullptr && other->State != nullptr)
    {
        if (xAnimState* ref2 = ReferenceState(table, other->State))
        {
            xVec3 pos2{};
            xQuat rot2{};
            if (SampleReference(play, ref2, other, this, pos2, rot2))
            {
                const xAnimTransition* t = single->Tran;
                iAnimBlend(single->BlendFactor, t != nullptr ? t->BlendRecip : 1.0f,
                           t != nullptr ? t->BlendOffset : nullptr, nullptr, 1, &pos2, &rot2, &pos, &rot, &pos, &rot);
            }
        }
    }
    // 8. The object matrix.
    rot.s = -rot.s;
    xMat4x3 m{};
    xQuatToMat(&rot, &m);
    m.pos = pos;
    // 9. A boulder is held by its sphere.
    xVec3 centre{};
    f32 lower = 0.0f;
    if (b != nullptr && obj->model != nullptr && obj->model->Mat != nullptr)
    {
        xMat3x3RMulVec(&centre, obj->model->Mat, &b->localCenter);
        const f32 r = obj->bound.sph.r;
        const f32 d2 = r * r - CARRY_SPHERE_CORRECTION;
        lower = d2 > 0.0f ? std::sqrt(d2) : 0.0f;
    }
    // 10. To the hands: during the alignment the object keeps its place
    // across the ground while the character slides up to it.
    if (carry.grabTarget != 0)
    {
        xMat4x3 turn{};
        xMat4x3RotY(&turn, carry.targetRot);
        turn.pos = frame->mat.pos;
        xMat4x3 out;
        xMat4x3Mul(&out, &m, &turn);
        m = out;
        if (carry.grabLerpLast < k_CARRY_ALIGN_TIME)
        {
            f32 f = carry.grabLerpLast / k_CARRY_ALIGN_TIME;
            if (f < 0.0f)
            {
                f = 0.0f;
            }
            m.pos.x -= carry.grabOffset.x * (1.0f - f);
            m.pos.z -= carry.grabOffset.z * (1.0f - f);
        }
    }
    else
    {
        xMat4x3 out;
        xMat4x3Mul(&out, &m, &frame->mat);
        m = out;
    }
    // 11. Motion the animation itself drives is not the hands' to follow.
    if (state != nullptr && state->Data != nullptr && (state->Data->FileFlags & k_ANIMFILE_DRIVES_MOTION) != 0)
    {
        carry.physicsTranslation += frame->mat.pos;
        carry.physicsTranslation -= frame->oldmat.pos;
    }
    m.pos -= carry.physicsTranslation;
    // 12. The object's own orientation and scale act first.
    if (carry.orientToPlayer)
    {
        f32 t = carry.grabLerpLast / k_CARRY_ALIGN_TIME;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        xQuat q;
        xQuatSlerp(&q, &carry.startQuat, &carry.endQuat, t);
        xMat4x3 spin{};
        xQuatToMat(&q, &spin);
        spin.right *= carry.objScale.x;
        spin.up *= carry.objScale.y;
        spin.at *= carry.objScale.z;
        carry.spin = spin;
    }
    {
        xMat4x3 out;
        xMat4x3Mul(&out, &carry.spin, &m);
        m = out;
    }
    // 13. Never pushed below where it lies while the hands come down.
    if (carry.grabTarget != 0 && carry.grabYclear == 0)
    {
        if (obj->model == nullptr || obj->model->Mat == nullptr)
        {
            RemoveCarriedObject();
            return;
        }
        const f32 rest = b != nullptr ? obj->model->Mat->pos.y + centre.y - lower : obj->model->Mat->pos.y;
        if (rest > m.pos.y)
        {
            m.pos.y = rest;
        }
        else
        {
            carry.grabYclear = 1;
        }
    }
    // 14. A boulder's centre, not its model origin, sits at the hands.
    if (b != nullptr)
    {
        m.pos.y += lower;
        obj->bound.sph.center = m.pos;
        xVec3 c;
        xMat3x3RMulVec(&c, &m, &b->localCenter);
        m.pos -= c;
    }
    // 15. Place it.
    if (obj->model == nullptr || obj->model->Mat == nullptr)
    {
        RemoveCarriedObject();
        return;
    }
    *obj->model->Mat = m;
    if (obj->frame != nullptr)
    {
        obj->frame->mat = m;
    }
    if (obj->bupdate != nullptr)
    {
        obj->bupdate(obj, &m.pos);
    }
    else
    {
        xFAIL("carry.grabbed->bupdate != 0");
    }
    xModelEval(obj->model);
    // A simple object's own move update comes with the props.
}

void zCommonPlayer::SetupCarryTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Carry|Sphere correction", &CARRY_SPHERE_CORRECTION, 0.01f, 1000.0f, nullptr, nullptr, 0);
#endif
}
