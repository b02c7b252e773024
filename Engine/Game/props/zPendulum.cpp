/*
 * Runs entities that swing on a pendulum motion and sends each a swoosh event at two set points of
 * its cycle. Initialisation accepts only assets whose motion type is a pendulum, then installs the
 * callbacks through which the entity is updated, moved, translated and sent events. A reset
 * restarts the motion and works out the two swoosh times from the period and phase, and each
 * update checks whether the motion time has passed one of them. A pendulum without an asset is
 * skipped by set-up, reset, update and the event handler.
 */
#include "zPendulum.h"
#include "zPropInit.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMath.h"
#include "xModel.h"
#include "xUpdateCull.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <bit>
#include <cstring>

namespace
{
constexpr u8 k_CHKBY_SOLID = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR; // 0x18

const xPKRSchemaStep s_pendSchema[] = {xPKRS_Array(1, xEntAssetSchema),
                                       xPKRS_At(k_PENDULUM_ASSET_MOTION),
                                       xPKRS_U8(2),
                                       xPKRS_U16(1),
                                       xPKRS_Select(k_PENDULUM_ASSET_MOTION, 1, xEntMotionAssetTypeCases),
                                       xPKRS_Links(),
                                       xPKRS_End()};

// An unchecked downcast: the caller must know that the entity is a pendulum. The event handler
// tests baseType first, and the callbacks here are installed only on pendulums.
_zPendulum* AsPend(xEnt* ent)
{
    return static_cast<_zPendulum*>(static_cast<zEnt*>(ent));
}

xEntMotionAsset* MotionAsset(const _zPendulum* pend)
{
    // The motion data sits at a fixed byte offset from the start of the entity asset, so it is
    // reached by address and not through a member.
    return reinterpret_cast<xEntMotionAsset*>(reinterpret_cast<u8*>(pend->asset) + k_PENDULUM_ASSET_MOTION);
}

// Into (0, 1]: adds 1 to a value <= 0, takes 1 from a value > 1.
f32 WrapUnit(f32 v)
{
    if (v <= 0.0f)
    {
        return v + 1.0f;
    }
    if (v > 1.0f)
    {
        return v - 1.0f;
    }
    return v;
}

void BoundUpdateAtModel(_zPendulum* pend)
{
    if (pend->bupdate != nullptr && pend->model != nullptr && pend->model->Mat != nullptr)
    {
        pend->bupdate(pend, &pend->model->Mat->pos);
    }
}

void UpdateCB(xEnt* ent, xScene* sc, f32 dt)
{
    zPendulum_Update(AsPend(ent), sc, dt);
}

void MoveCB(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame)
{
    zPendulum_Move(AsPend(ent), sc, dt, frame);
}
} // namespace

void zPendulumRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("PEND"), s_pendSchema);
}

// The three forms differ only in where the asset size comes from: looked up for the asset, worked
// out from its links, or given by the caller. The first two end in the third.
void zPendulum_Init(void* pend, void* asset)
{
    zPendulum_Init(static_cast<_zPendulum*>(pend), static_cast<xEntAsset*>(asset), zPropTableAssetSize(asset));
}

void zPendulum_Init(_zPendulum* pend, xEntAsset* asset)
{
    zPendulum_Init(pend, asset, zPropLinkedAssetSize(asset, k_PENDULUM_ASSET_LINKS));
}

void zPendulum_Init(_zPendulum* pend, xEntAsset* asset, u32 assetSize)
{
    if (!zPropInitBegin(pend, asset, assetSize, eBaseTypePendulum, k_PENDULUM_ASSET_LINKS, "Pendulum"))
    {
        return;
    }
    const xEntMotionAsset* ma =
        reinterpret_cast<const xEntMotionAsset*>(reinterpret_cast<const u8*>(asset) + k_PENDULUM_ASSET_MOTION);
    // Checked before zEntInit, so a refused pendulum gets its id but none of the callbacks below.
    if (ma->type != k_XENTMOTIONTYPE_PEN)
    {
        pend->id = asset->base.id;
        OSReport("Pendulum 0x%08X (%s): motion type %u is no pendulum motion; it is not made\n", pend->id,
                 xSTAssetNameOrID(pend->id), u32(ma->type));
        return;
    }

    zEntInit(pend, asset, xFourCC("PEND"));
    // The links follow the fixed part of the asset; with a count of 0 there is nothing to point
    // at.
    pend->link = asset->base.linkCount
                     ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + k_PENDULUM_ASSET_LINKS)
                     : nullptr;
    xASSERTMSG(pend->pflags & k_XENT_IS_MOVING, "pend->pflags & 0x01");
    xASSERTMSG(!(pend->pflags & k_XENT_HAS_VELOCITY), "!(pend->pflags & 0x02)");
    xASSERTMSG(!(pend->pflags & k_XENT_HAS_GRAVITY), "!(pend->pflags & 0x04)");
    pend->update = UpdateCB;
    pend->move = MoveCB;
    pend->eventFunc = zPendulumEventCB;
    pend->transl = zPendulumTranslate;
    zEntReset(pend);
    xEntMotionInit(&pend->motion, pend, MotionAsset(pend));
}

void zPendulum_Setup(_zPendulum* pend, xScene* sc)
{
    if (pend == nullptr || pend->asset == nullptr)
    {
        return;
    }
    zEntSetup(pend);
    xEntMotionSetup(&pend->motion, sc);
}

void zPendulum_Reset(_zPendulum* pend, xScene* sc)
{
    if (pend == nullptr || pend->asset == nullptr)
    {
        return;
    }
    zEntReset(pend);
    xEntMotionReset(&pend->motion, sc);
    pend->lt = 0.0f;
    const xEntMotionPenData& pd = MotionAsset(pend)->pen;
    // The phase as a fraction of a full turn. The two times are when the phase angle next reaches
    // a whole turn and a half turn. With period 4 and phase pi/2 the fraction is 0.25, so q1t is 3
    // and q3t is 1; with phase 0 they are 4 and 2.
    const f32 turn = pd.phase / x2PI;
    pend->q1t = pd.period * WrapUnit(1.0f - turn);
    pend->q3t = pd.period * WrapUnit(0.5f - turn);
}

void zPendulum_Save(_zPendulum* pend, xSerial* s)
{
    zEntSave(pend, s);
}

void zPendulum_Load(_zPendulum* pend, xSerial* s)
{
    zEntLoad(pend, s);
}

void zPendulum_Update(_zPendulum* pend, xScene* sc, f32 dt)
{
    if (pend == nullptr || pend->asset == nullptr)
    {
        return;
    }
    xEntUpdate(pend, sc, dt);
    const f32 period = MotionAsset(pend)->pen.period;
    f32 t = pend->motion.t;
    // With period 4, lt 3.9 and a new time of 0.1, t becomes 4.1, so a swoosh time of 4 is still
    // seen as passed.
    if (t < pend->lt)
    {
        t += period; // the motion time wrapped past a period
    }
    // The lower end is included and the upper is not, so a time that falls exactly on t is left to
    // the next update and not sent twice. Passing both times in one update sends one event.
    if ((pend->lt <= pend->q1t && pend->q1t < t) || (pend->lt <= pend->q3t && pend->q3t < t))
    {
        zEntEvent(pend, pend, eEventSwoosh);
    }
    // Stores the motion's own time, not t, which may have a period added.
    pend->lt = pend->motion.t;
}

void zPendulum_Move(_zPendulum* pend, xScene* sc, f32 dt, xEntFrame* frame)
{
    xEntMotionMove(&pend->motion, sc, dt, frame);
}

void zPendulumTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat)
{
    // The entity and its motion take the same displacement, so that the two stay in step.
    xEntDefaultTranslate(ent, dpos, dmat);
    xEntMotionTranslate(&AsPend(ent)->motion, dpos, dmat);
}

s32 zPendulumEventCB(xBase*, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypePendulum, "pend && pend->baseType == eBaseTypePendulum");
    if (to == nullptr || to->baseType != eBaseTypePendulum)
    {
        return 1;
    }
    _zPendulum* pend = AsPend(static_cast<xEnt*>(to));
    // A refused or uninitialised pendulum still answers 1 but ignores the event.
    if (pend->asset == nullptr)
    {
        return 1;
    }
    // Stands in for missing parameters, so the cases below can read p[0] without a test and get 0.
    static const f32 zero[4] = {};
    const f32* p = param != nullptr ? param : zero;
    switch (event)
    {
    case eEventRun:
        xEntMotionRun(&pend->motion);
        break;
    case eEventStop:
        xEntMotionStop(&pend->motion);
        break;
    case eEventDebugReset:
    case eEventReset:
        // The event carries no scene, so the current one is used.
        zPendulum_Reset(pend, globals.sceneCur);
        break;
    case eEventVisible:
    case eEventFastVisible:
        xEntShow(pend);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        xEntHide(pend);
        break;
    case eEventCollision_Visible_On:
        xEntShow(pend);
        // Collision returns together with a bound refreshed from the model's present position, so
        // the two agree from the start.
        pend->chkby = k_CHKBY_SOLID;
        BoundUpdateAtModel(pend);
        break;
    case eEventCollisionOn:
        pend->chkby = k_CHKBY_SOLID;
        BoundUpdateAtModel(pend);
        break;
    case eEventCollision_Visible_Off:
        xEntHide(pend);
        pend->chkby = 0;
        break;
    case eEventCollisionOff:
        pend->chkby = 0;
        break;
    case eEventCameraCollideOn:
        zCollGeom_CamEnable(pend);
        break;
    case eEventCameraCollideOff:
        zCollGeom_CamDisable(pend);
        break;
    case eEventAnimPlay:
    case eEventAnimPlayLoop:
    case eEventAnimStop:
    case eEventAnimPause:
    case eEventAnimResume:
    case eEventAnimTogglePause:
    case eEventAnimPlayRandom:
    case eEventAnimPlayMaybe:
        zEntAnimEvent(pend, event, p);
        break;
    case eEventSetUpdateDistance:
        zEntSetUpdateDistance(pend, p[0]);
        break;
    case eEventLaunchShrapnel:
        zEntLaunchShrapnel(pend, paramWidget);
        break;
    case eEventSetLightKit:
        if (pend->model != nullptr)
        {
            // Without a widget the light kit passed is null.
            xModelSetLightKit(pend->model, paramWidget != nullptr ? xLightKit_Find(paramWidget) : nullptr, p[0]);
        }
        break;
    default:
        break;
    }
    return 1;
}
