/*
 * Runs an entity that, while on, keeps two lightning arcs between a point on its own model and one
 * chosen target. Init binds the asset, the callbacks and an optional looping animation; Setup
 * counts the usable link targets; Reset then applies the asset's on flag, which needs both done
 * before it. Switching on picks a target and creates the arcs, Update moves their ends and runs
 * the switch-off timer, and switching off destroys them. The event callback leads to the same on
 * and off functions, so flag, animation speed and arcs change together.
 */
#include "zEGenerator.h"

#include "xAnim.h"
#include "xMorph.h"
#include "zAssetAnimTable.h"
#include "xBound.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "xScene.h"
#include "xShadowList.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCollGeom.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zLightning.h"
#include "zShrapnel.h"
#include "zScene.h"

#include <cstring>

namespace
{
// Follows zEGenAsset field by field: 80 bytes of entity asset, three floats, four single bytes,
// one float and one 32-bit id, 104 bytes in all before the links.
const xPKRSchemaStep s_egenSchema[] = {
    xPKRS_Array(1, xEntAssetSchema), xPKRS_F32(3), xPKRS_U8(4), xPKRS_F32(1), xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};

// Reports a link whose destination cannot carry an arc: once per site and
// program run, at the validation level.
#define ZEGEN_REPORT_ONCE(text) xVALIDATE_REPORT_ONCE(text)

bool IsEntity(const xBase* b)
{
    return (b->baseFlags & k_XBASE_IS_ENTITY) != 0;
}

// `off` in the entity's model space, in world space. An entity without a
// model gives its bound centre.
void EntPoint(xVec3* o, xEnt* ent, const xVec3* off)
{
    if (ent->model && ent->model->Mat)
    {
        xMat4x3ToWorld(o, ent->model->Mat, off);
    }
    else
    {
        *o = *xBoundCenter(&ent->bound);
    }
}

void UpdateSrcPos(zEGenerator* egen)
{
    // Without a model the arcs start where they started before.
    if (egen->model && egen->model->Mat)
    {
        xMat4x3ToWorld(&egen->src_pos, egen->model->Mat, &egen->zasset->src_dpos);
    }
}

void SetAnimSpeed(zEGenerator* egen, f32 speed)
{
    // Init leaves `afile` set only if it also got a player, so a generator without an animation
    // leaves here. Speed 0 holds the animation where it is; nothing here rewinds it.
    if (!egen->afile)
    {
        return;
    }
    xAnimPlay* aplay = egen->model ? egen->model->Anim : nullptr;
    xASSERTMSG(aplay, "aplay");
    xASSERTMSG(!aplay || aplay->NumSingle == 1, "aplay->NumSingle == 1");
    if (aplay && aplay->NumSingle == 1 && aplay->Single)
    {
        aplay->Single->CurrentSpeed = speed;
    }
}

void KillArcs(zEGenerator* egen)
{
    for (zLightning*& l : egen->lfx)
    {
        if (l)
        {
            zLightningKill(l);
            // Clearing the slot through the reference keeps Update from moving a dead arc, and
            // lets this function run twice in a row without a second kill.
            l = nullptr;
        }
    }
}

void EGenUpdateCB(xEnt* ent, xScene* sc, f32 dt)
{
    zEGenerator_Update(static_cast<zEGenerator*>(ent), sc, dt);
}

void EGenMoveCB(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame)
{
    zEGenerator_Move(static_cast<zEGenerator*>(ent), sc, dt, frame);
}

void EGenRenderCB(xEnt* ent)
{
    zEGenerator_Render(static_cast<zEGenerator*>(ent));
}
} // namespace

void zEGenerator_Init(void* egen, void* asset)
{
    zEGenerator_Init(static_cast<zEGenerator*>(egen), static_cast<xEntAsset*>(asset));
}

void zEGenerator_Init(zEGenerator* egen, xEntAsset* asset)
{
    xASSERTMSG(egen, "egen");
    xASSERTMSG(asset, "asset");
    if (!egen || !asset)
    {
        return;
    }
    zEntInit(egen, asset, xFourCC("EGEN"));
    egen->zasset = reinterpret_cast<zEGenAsset*>(asset);
    // The links follow the whole 104-byte generator asset, not the 80-byte entity part that
    // `asset` is typed as, so the offset must come from zEGenAsset.
    egen->link = asset->base.linkCount
                     ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + sizeof(zEGenAsset))
                     : nullptr;
    egen->update = EGenUpdateCB;
    egen->move = EGenMoveCB;
    egen->render = EGenRenderCB;
    egen->eventFunc = zEGeneratorEventCB;
    // The generator stays off for now; the asset's flags are copied in Reset, once Setup has
    // counted the targets.
    egen->flags = 0;
    egen->num_dsts = 0;
    egen->tmr = 0.0f;
    egen->afile = nullptr;
    egen->src_pos = {};
    egen->dst_pos = {};
    egen->dst_off = {};
    egen->dst = nullptr;
    egen->lfx[0] = egen->lfx[1] = nullptr;
    egen->entShadow_embedded = xEntShadow{};
    // This tests the entity asset's flags, not the generator's own `flags` byte. `entShadow` then
    // points into the record itself, so the record must stay at its address.
    if (asset->flags & ZEGEN_ENT_FLAG_CASTS_SHADOW)
    {
        egen->entShadow = &egen->entShadow_embedded;
        egen->entShadow_embedded.pos = asset->pos;
        egen->entShadow_embedded.vec = {0.0f, 1.0f, 0.0f};
    }

    const u32 animID = egen->zasset->onAnimID;
    u32 animSize = 0;
    void* anim = animID ? xSTFindAsset(animID, &animSize) : nullptr;
    if (anim && egen->model)
    {
        u32 magic = 0;
        if (animSize >= 4)
        {
            std::memcpy(&magic, anim, 4);
        }
        if (magic == XANIM_MORPH_MAGIC)
        {
            // A morph sequence is bound to its models and targets first.
            xMorphSeqSetup(anim, animSize, FindAssetCB);
        }
        egen->afile = xAnimFileNew(anim, "", 0, nullptr);
        xAnimTable* table = xAnimTableNew("", 0);
        xAnimTableNewState(table, "On", XANIM_STATE_LOOP, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                           xAnimDefaultBeforeEnter, nullptr, nullptr);
        xAnimTableAddFile(table, egen->afile, "On");
        zScene* sc = globals.sceneCur;
        // The player comes from the current scene's pool, so it needs a current scene and must not
        // be used after that pool is gone.
        egen->model->Anim = (table && sc) ? xAnimPoolAlloc(&sc->mempool, egen, table, egen->model) : nullptr;
        xASSERTMSG(egen->afile, "egen->afile");
        xASSERTMSG(egen->model->Anim, "egen->model->Anim");
        if (!egen->model->Anim)
        {
            // No player to run the animation on: play none.
            egen->afile = nullptr;
        }
    }
}

void zEGenerator_Setup(zEGenerator* egen, xScene*)
{
    zEntSetup(egen);
    // Starts from zero so that a second Setup does not count the same links twice. The total later
    // bounds the random pick in TurnOn, and a total of 0 skips the pick.
    egen->num_dsts = 0;
    for (u32 i = 0; i < egen->linkCount; i++)
    {
        const xLinkAsset& link = egen->link[i];
        if (link.dstEvent != eEventArcto)
        {
            continue;
        }
        xBase* d = zSceneFindObject(link.dstAssetID);
        if (!d)
        {
            continue;
        }
        if (d->baseType == eBaseTypeMovePoint || IsEntity(d))
        {
            egen->num_dsts++;
        }
        else
        {
            ZEGEN_REPORT_ONCE("zEGenerator_Setup: can only arcto entities");
        }
    }
}

void zEGenerator_Reset(zEGenerator* egen, xScene*)
{
    zEntReset(egen);
    // Replaces the run-time flags as a whole, which drops a switch on or off made since the last
    // reset. The off branch is needed too: it stops the animation and kills arcs left from before.
    egen->flags = egen->zasset->flags;
    if (egen->flags & ZEGEN_FLAG_ON)
    {
        zEGenerator_TurnOn(egen);
    }
    else
    {
        zEGenerator_TurnOff(egen);
    }
    // With bit 0x4 set the mask is empty; otherwise it holds NPCs and the player. ResetChkby gives
    // the same answer for the collision-reset event, so the two must stay alike.
    egen->chkby = (egen->asset->moreFlags & 0x4) ? 0 : (XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR);
    if (egen->bupdate && egen->model && egen->model->Mat)
    {
        egen->bupdate(egen, &egen->model->Mat->pos);
    }
}

void zEGenerator_Save(zEGenerator* egen, xSerial* s)
{
    zEntSave(egen, s);
}

void zEGenerator_Load(zEGenerator* egen, xSerial* s)
{
    zEntLoad(egen, s);
}

void zEGenerator_Update(zEGenerator* egen, xScene* sc, f32 dt)
{
    xEntUpdate(egen, sc, dt);
    UpdateSrcPos(egen);
    // Entity targets are followed as they move. A move point keeps the end position worked out at
    // switch-on.
    if (egen->dst && IsEntity(egen->dst))
    {
        xEnt* d = static_cast<xEnt*>(egen->dst);
        if (d->baseType == eBaseTypeBoulder)
        {
            egen->dst_pos = *xBoundCenter(&d->bound);
        }
        else
        {
            EntPoint(&egen->dst_pos, d, &egen->dst_off);
        }
    }
    for (zLightning* l : egen->lfx)
    {
        if (l)
        {
            zLightningModifyEndpoints(l, &egen->src_pos, &egen->dst_pos);
        }
    }
    // An on-time of 0 does not enter here, which keeps such a generator on until told otherwise.
    // With 1.0 s and steps of 0.25 s the fourth update reaches 0 and switches off.
    if (egen->tmr > 0.0f)
    {
        egen->tmr -= dt;
        if (egen->tmr <= 0.0f)
        {
            zEGenerator_TurnOff(egen);
            // Sent so that links waiting for the off event fire. The event leads back to TurnOff a
            // second time, which changes nothing: the flag is cleared, the arcs are gone and the
            // timer is no longer above 0.
            zEntEvent(egen, egen, eEventOff);
        }
    }
}

void zEGenerator_Move(zEGenerator*, xScene*, f32, xEntFrame*)
{
}

void zEGenerator_Render(zEGenerator* egen)
{
    xEntRender(egen);
    // A casting generator that was drawn goes on this frame's shadow list.
    xEnt* ent = egen;
    // Read through an xEnt pointer because zEGenerator declares its own `flags`, which hides the
    // entity's. With `egen->flags` this would test the wrong field.
    if ((ent->flags & ZEGEN_ENT_FLAG_CASTS_SHADOW) && ent->entShadow && ent->model && xEntIsVisible(ent) &&
        !ent->isCulled)
    {
        xShadow_ListAdd(ent);
    }
}

void zEGenerator_TurnOn(zEGenerator* egen)
{
    egen->flags |= ZEGEN_FLAG_ON;
    SetAnimSpeed(egen, 1.0f);
    // Switching on while already on restarts the time, picks a target again and replaces the arcs.
    egen->tmr = egen->zasset->ontime;
    UpdateSrcPos(egen);

    xBase* taken = nullptr;
    if (egen->num_dsts > 0)
    {
        const u32 k = xrand_RandomInt32() % egen->num_dsts;
        u32 usable = 0;
        for (u32 i = 0; i < egen->linkCount && !taken; i++)
        {
            const xLinkAsset& link = egen->link[i];
            // Written for each link looked at. The loop stops at the taken one, so that link's
            // offset is what remains for Update.
            egen->dst_off = {link.param[0], link.param[1], link.param[2]};
            if (link.dstEvent != eEventArcto)
            {
                continue;
            }
            xBase* d = zSceneFindObject(link.dstAssetID);
            if (!d)
            {
                continue;
            }
            // Passes over the first `k` links whose object exists. With k = 2 the counter reads 0,
            // 1 and 2 at the first three: two are skipped and the third is considered. If that one
            // can't be used, the next is tried, as the counter is by then above `k`.
            if (usable++ < k)
            {
                continue;
            }
            if (d->baseType == eBaseTypeMovePoint)
            {
                const xMovePoint* mp = static_cast<const xMovePoint*>(d);
                // For a move point the offset is added along the world axes; for an entity,
                // EntPoint takes it in model space.
                egen->dst_pos = egen->dst_off;
                if (mp->pos)
                {
                    egen->dst_pos += *mp->pos;
                }
                taken = d;
            }
            else if (d->baseType == eBaseTypeBoulder && IsEntity(d))
            {
                egen->dst_pos = *xBoundCenter(&static_cast<xEnt*>(d)->bound);
                taken = d;
            }
            else if (IsEntity(d))
            {
                EntPoint(&egen->dst_pos, static_cast<xEnt*>(d), &egen->dst_off);
                taken = d;
            }
            else
            {
                // The next usable link takes this one's place.
                ZEGEN_REPORT_ONCE("zEGenerator_TurnOn: can only arcto entities");
            }
        }
    }
    if (taken)
    {
        egen->dst = taken;
    }
    else
    {
        DBprintf(DBML_DBG, "zEGenerator_TurnOn: no dest links available!\n");
        const xSphere sph = {egen->dst_pos, 2.0f};
        xDrawSphere(&sph, 12);
    }

    // The old arcs must go before their slots are overwritten, or nothing here could kill them any
    // more.
    KillArcs(egen);
    for (s32 n = 0; n < ZEGEN_NUM_ARCS; n++)
    {
        _tagLightningAdd add = {};
        add.type = 3;
        add.start = &egen->src_pos;
        add.end = &egen->dst_pos;
        add.arc_height = -0.2f;
        add.thickness = 0.3f;
        add.segmentsPerMeter = 3.0f;
        add.flags = 0x10;
        add.zeus_normal_offset = 0.2f;
        add.zeus_back_offset = 0.1f;
        add.zeus_side_offset = 0.1f;
        add.branchSpeed = 0.3f;
        add.mainTexture = xStrHash("lightning");
        add.branchTexture = xStrHash("lightning");
        if (n == 0)
        {
            // The low two random bits give 0 to 3, so the arc gets 8, 10, 12 or 14 points.
            add.total_points = s16(8 + 2 * (xrand_RandomInt32() & 3));
            add.color = {200, 200, 255, 200};
            add.rand_radius = 15.0f;
        }
        else
        {
            // From 20 up to 110 degrees. The next line gives 180 up to 540, negated about half the
            // time so that either direction occurs.
            add.setup_degrees = 20.0f + 90.0f * xrand_RandomUnitFloatLessThan1();
            add.move_degrees = 180.0f + 360.0f * xrand_RandomUnitFloatLessThan1();
            if (xrand_RandomInt32() & 1)
            {
                add.move_degrees = -add.move_degrees;
            }
            add.rot_radius = 0.25f;
            add.total_points = 16;
            add.color = {80, 100, 255, 200};
            add.rand_radius = 10.0f;
        }
        egen->lfx[n] = zLightningAdd(&add);
    }
}

void zEGenerator_TurnOff(zEGenerator* egen)
{
    // The complement is an int; the cast brings it back to 16 bits, 0xFFFE, which clears just the
    // on bit.
    egen->flags &= u16(~ZEGEN_FLAG_ON);
    SetAnimSpeed(egen, 0.0f);
    KillArcs(egen);
}

void zEGenerator_ToggleOn(zEGenerator* egen)
{
    if (egen->flags & ZEGEN_FLAG_ON)
    {
        zEGenerator_TurnOff(egen);
    }
    else
    {
        zEGenerator_TurnOn(egen);
    }
}

namespace
{
void BoundUpdate(zEGenerator* egen)
{
    if (egen->bupdate && egen->model && egen->model->Mat)
    {
        egen->bupdate(egen, &egen->model->Mat->pos);
    }
}

u8 ResetChkby(const zEGenerator* egen)
{
    return (egen->asset->moreFlags & 0x4) ? 0 : u8(XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR);
}
} // namespace

s32 zEGeneratorEventCB(xBase*, xBase* to, u32 toEvent, const f32* param, xBase* paramWidget, u32)
{
    xASSERTMSG(to, "egen");
    if (!to)
    {
        return 1;
    }
    // Needs `to` to be a generator, which holds for the records Init has set up with this
    // callback.
    zEGenerator* egen = static_cast<zEGenerator*>(static_cast<zEnt*>(static_cast<xEnt*>(to)));
    switch (toEvent)
    {
    case eEventOn:
        zEGenerator_TurnOn(egen);
        break;
    case eEventOff:
        zEGenerator_TurnOff(egen);
        break;
    case eEventToggle:
        zEGenerator_ToggleOn(egen);
        break;
    case eEventReset:
    case eEventDebugReset:
        zEGenerator_Reset(egen, globals.sceneCur);
        break;
    case eEventVisible:
    case eEventFastVisible:
        xEntShow(egen);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        xEntHide(egen);
        break;
    case eEventCollisionOn:
        egen->chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        BoundUpdate(egen);
        break;
    case eEventCollisionOff:
        egen->chkby = 0;
        break;
    case eEventCollision_Visible_On:
        xEntShow(egen);
        egen->chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        BoundUpdate(egen);
        break;
    case eEventCollision_Visible_Off:
        xEntHide(egen);
        egen->chkby = 0;
        break;
    case eEventCollisionReset:
        egen->chkby = ResetChkby(egen);
        BoundUpdate(egen);
        break;
    case eEventCameraCollideOn:
        zCollGeom_CamEnable(egen);
        break;
    case eEventCameraCollideOff:
        zCollGeom_CamDisable(egen);
        break;
    case eEventLaunchShrapnel:
        if (paramWidget && egen->model)
        {
            zShrapnelAsset* shrap = reinterpret_cast<zShrapnelAsset*>(paramWidget);
            if (zShrapnelInitCallback init = zShrapnel_GetInitCB(shrap))
            {
                init(shrap, egen->model, nullptr, nullptr, nullptr);
            }
        }
        break;
    case eEventSetLightKit:
        // Level data may name anything as the widget: only a prepared light
        // kit is taken.
        if (egen->model)
        {
            if (xLightKit* kit = xLightKit_Find(paramWidget))
            {
                xModelSetLightKit(egen->model, kit, param ? param[0] : 0.0f);
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

void zEGeneratorRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("EGEN"), s_egenSchema);
}
