/*
 * Creates, resets, updates and handles events for moving platforms of every type in one entity
 * class. zPlatform_Init reads the asset and installs the callbacks, zPlatform_Setup starts the
 * motion once the scene's objects can be looked up, and zPlatform_Reset restores the starting
 * state. Each frame zPlatform_Update runs the entity update, then the work of the platform's type,
 * then copies the model matrix to the frame and reports starts and stops of movement. Breakaway,
 * paddle and FM platforms hand much of their work to their own modules. A platform whose asset was
 * refused keeps a null plat_asset, which the main entry points test before doing anything.
 */
#include "zPlatform.h"
#include "zPropInit.h"
#include "zPlatformBreakaway.h"
#include "zPlatformFM.h"
#include "zPlatformPaddle.h"

#include "iModel.h"
#include "OSReport.h"
#include "xAnim.h"
#include "xBase.h"
#include "xCam.h"
#include "xCollide.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xFFX.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xModelRender.h"
#include "xMovePoint.h"
#include "xNurbs.h"
#include "xParEmitter.h"
#include "xSettings.h"
#include "xSkyDome.h"
#include "xString.h"
#include "xTRC.h"
#include "xUpdateCull.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zDestructible.h"
#include "zEnv.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNavigationMesh.h"
#include "zParEmitter.h"
#include "zShrapnel.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zToss.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace
{
constexpr u8 k_CHKBY_SOLID = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR; // 0x18
// Stands in for a blend of zero when a rider is mounted or dismounted; see Blend.
constexpr f32 k_MOUNT_BLEND_MIN = 0.00001f;
// Times closer to zero than this are refused by xEntSpeedDataSet, which divides by the time.
constexpr f32 k_SPEED_TIME_MIN = 0.00001f;

// These three are shared by all platforms and looked up again in each zPlatform_Setup. A lookup
// may find nothing, so sRumbleBreakaway is tested before an event is sent to it.
xParEmitter* sEmitTremble = nullptr;
xParEmitter* sEmitBreakaway = nullptr;
xBase* sRumbleBreakaway = nullptr;

// 'PLAT': the entity asset; the platform data (the type byte, a pad byte,
// the flags, then 56 bytes of per-type data: all 32-bit words); the motion
// (its type and banking bytes, its flags, then its type data); the links.
// A type above 13 has no case and refuses the asset.
const xPKRSchemaStep s_platWords[] = {xPKRS_U32(14), xPKRS_End()};
// Each listed type reads the same 14 words, so the layout stays the same size whatever the type.
// The entry with the null steps ends the list.
const xPKRSchemaCase s_platTypeCases[] = {
    {ePlatformTypeER, s_platWords},        {ePlatformTypeOrbit, s_platWords},       {ePlatformTypeSpline, s_platWords},
    {ePlatformTypeMP, s_platWords},        {ePlatformTypeMech, s_platWords},        {ePlatformTypePen, s_platWords},
    {ePlatformTypeConvBelt, s_platWords},  {ePlatformTypeFalling, s_platWords},     {ePlatformTypeFR, s_platWords},
    {ePlatformTypeBreakaway, s_platWords}, {ePlatformTypeSpringboard, s_platWords}, {ePlatformTypeTeeter, s_platWords},
    {ePlatformTypePaddle, s_platWords},    {ePlatformTypeFM, s_platWords},          {0, nullptr}};
// The step order mirrors the asset layout. The two U8 steps put the type byte first, and both
// Select steps look back at such a byte to choose how the data after it is read.
const xPKRSchemaStep s_platSchema[] = {xPKRS_Array(1, xEntAssetSchema),
                                       xPKRS_U8(2),
                                       xPKRS_U16(1),
                                       xPKRS_Select(k_PLATFORM_ASSET_PLAT, 1, s_platTypeCases),
                                       xPKRS_At(k_PLATFORM_ASSET_MOTION),
                                       xPKRS_U8(2),
                                       xPKRS_U16(1),
                                       xPKRS_Select(k_PLATFORM_ASSET_MOTION, 1, xEntMotionAssetTypeCases),
                                       xPKRS_Links(),
                                       xPKRS_End()};

// Once-only development check lines.
#define ZPLAT_CHECK_ONCE(text) xVALIDATE_REPORT_ONCE(text)

// The casts are unchecked, so the caller must already know that the entity is a platform, by its
// baseType or because the call came through a platform's own callback.
zPlatform* AsPlat(xEnt* ent)
{
    return static_cast<zPlatform*>(static_cast<zEnt*>(ent));
}

// The motion data lies at a fixed offset in the same block as the entity asset, so the result is
// valid only as long as plat->asset is.
const xEntMotionAsset* MotionAsset(const zPlatform* plat)
{
    return reinterpret_cast<const xEntMotionAsset*>(reinterpret_cast<const u8*>(plat->asset) + k_PLATFORM_ASSET_MOTION);
}

// Gives the model's first matrix, which places the whole platform; the matrices of the bones
// follow it. Null when there is no model, so callers test the result.
xMat4x3* ModelMat(zPlatform* plat)
{
    return plat->model != nullptr ? plat->model->Mat : nullptr;
}

// Recomputes the collision bound around the model's current position. Called when collision is
// switched on and at reset, so that the bound does not stay where the platform stood earlier.
void BoundUpdateAtModel(zPlatform* plat)
{
    if (plat->bupdate != nullptr && plat->model != nullptr && plat->model->Mat != nullptr)
    {
        plat->bupdate(plat, &plat->model->Mat->pos);
    }
}

// Tells whether the platform carries this rider, as the current driver or as the one being blended
// out, and gives the matching influence. The current driver is tested first, so its influence wins
// if both are this platform. When it returns false, influence is left untouched.
bool Riding(const xEntDrive& d, const xEnt* plat, f32* influence)
{
    if (d.driver == plat)
    {
        *influence = d.influenceOfDriver;
        return true;
    }
    if (d.oldDriver == plat)
    {
        *influence = d.influenceOfOldDriver;
        return true;
    }
    return false;
}

// Carries riders along the belt by moving their models directly along the platform's right axis;
// the belt itself stays where it is.
void UpdateConveyor(zPlatform* plat, f32 dt)
{
    xMat4x3* m = ModelMat(plat);
    if (m == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        if (p == nullptr)
        {
            continue;
        }
        xEntDrive& d = *p->GetDrive();
        if (d.driver == plat && d.oldDriver == plat)
        {
            ZPLAT_CHECK_ONCE("!(plat == drv->driver && plat == drv->oldDriver)");
        }
        f32 influence = 0.0f;
        if (!Riding(d, plat, &influence) || p->frame == nullptr)
        {
            continue;
        }
        // The step shrinks with the rider's influence, so a player blending on or off is carried
        // only partly. With dt 0.02, influence 0.5 and speed 4, k is 0.04 units along a right axis
        // of unit length. A scaled axis scales the step too.
        const f32 k = dt * influence * plat->plat_asset->cb.speed;
        xVec3 dpos = {m->right.x * k, m->right.y * k, m->right.z * k};
        p->frame->dpos = dpos;
        if (p->model != nullptr && p->model->Mat != nullptr)
        {
            p->model->Mat->pos += dpos;
        }
        DBprintf(DBML_VDBG, "convbelt dpos: <%8.3f %8.3f %8.3f>\n", dpos.x, dpos.y, dpos.z);
    }
}

// The teeter's tilt is the frame's z angle; the model is rebuilt from the
// three angles each time, its rows scaled by the asset's scale.
void TeeterRebuild(zPlatform* plat)
{
    xMat4x3* m = ModelMat(plat);
    if (m == nullptr || plat->frame == nullptr)
    {
        return;
    }
    const xVec3& a = plat->frame->rot.axis;
    // The Euler call rewrites the rotation rows, which removes any scale, so the scale has to be
    // multiplied in afterwards. The position is not touched.
    xMat3x3Euler(m, a.x, a.y, a.z);
    const xVec3& s = plat->asset->scale;
    m->right *= s.x;
    m->up *= s.y;
    m->at *= s.z;
}

// Tilts the platform under the weight of its riders and lets it swing back when a player is not on
// it. The tilt lives in frame->rot.axis.z, and each player's change is added to what the players
// before left there.
void UpdateTeeter(zPlatform* plat, f32 dt)
{
    if (plat->frame == nullptr)
    {
        return;
    }
    const xPlatformTeeterData& t = plat->plat_asset->teet;
    // Converts invmass from degrees to radians, the unit of the tilt. An invmass of 90 gives a
    // rate of about 1.571.
    const f32 rate = t.invmass * (xPI / 180.0f);
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        if (p == nullptr)
        {
            continue;
        }
        f32& tilt = plat->frame->rot.axis.z;
        f32 influence = 0.0f;
        if (!Riding(*p->GetDrive(), plat, &influence))
        {
            // Back toward the asset's angle, never past it.
            const f32 target = plat->asset->ang.z;
            // The return speed depends only on the rate and the frame time, not on how far the
            // platform is tilted. With a rate of 1.571 and dt 0.02 the step is about 0.031
            // radians.
            const f32 step = std::fabs(rate * dt);
            if (tilt == target)
            {
                // Already at rest, so the model need not be rebuilt for this player.
                continue;
            }
            // Snapping to the target once it is within one step keeps the tilt from swinging back
            // and forth around it, and makes the equality test above succeed on the next frame.
            if (std::fabs(target - tilt) <= step)
            {
                tilt = target;
            }
            else
            {
                tilt += tilt < target ? step : -step;
            }
        }
        else
        {
            xMat4x3* m = ModelMat(plat);
            if (m == nullptr || p->model == nullptr || p->model->Mat == nullptr)
            {
                continue;
            }
            xVec3 local;
            // Only the player's distance from the pivot along the platform's own x axis matters,
            // so the position is first brought into platform space.
            xMat4x3ToLocal(&local, m, &p->model->Mat->pos);
            // Works like a lever: the further out the player stands, the faster it tilts, and the
            // sign lowers the side he is on. With rate 1.571, influence 1, local.x 2 and dt 0.02,
            // delta is about -0.063 radians; at local.x 0 it is zero.
            const f32 delta = dt * local.x * (-influence * rate);
            // Shortened by what would pass the limit, so the tilt stops there.
            const f32 limit = std::fabs(t.maxtilt);
            f32 next = tilt + delta;
            if (std::fabs(next) > limit)
            {
                next = next > 0.0f ? limit : -limit;
            }
            tilt = next;
        }
        TeeterRebuild(plat);
    }
}

// Turns phase changes of the mechanism motion into events, then plays the platform's own looping
// animation. plat->state holds the phase last reported, so each change is handled once.
void UpdateMechanism(zPlatform* plat, f32 dt)
{
    const s32 phase = plat->motion.mech.state;
    if (phase != s32(plat->state))
    {
        const u16 old = plat->state;
        // The halfway wait is tested first, on entering and on leaving, so leaving it does not
        // also count as an arrival. Otherwise an arrival is a finished phase or, for a mechanism
        // that is not flagged to run once, the start of a new forward slide or turn.
        if (phase == k_XENTMECH_WAITING_TO_RETURN)
        {
            zEntEvent(plat, plat, eEventArriveHalfway);
        }
        else if (old == k_XENTMECH_WAITING_TO_RETURN)
        {
            zEntEvent(plat, plat, eEventStartMovingHalfway);
        }
        else if (phase == k_XENTMECH_DONE || phase == k_XENTMECH_UNDONE ||
                 ((MotionAsset(plat)->mech.flags & k_XENTMOTIONMECH_ONCE) == 0 &&
                  (phase == k_XENTMECH_SLIDING_FORTH || phase == k_XENTMECH_ROTATING_FORTH)))
        {
            zEntEvent(plat, plat, eEventArrive);
        }
        // Stored after the event is sent, so code that handles the event still sees the previous
        // phase in plat->state.
        plat->state = u16(phase);
    }
    xModelInstance* model = plat->model;
    if (plat->anim != nullptr && model != nullptr && (model->Flags & ModelInstance_Hide) == 0)
    {
        const f32 duration = plat->anim->Duration;
        plat->animTime += dt;
        if (duration > 0.0f && plat->animTime >= duration)
        {
            // Subtracting keeps the time past the end instead of restarting at zero, so the loop
            // runs evenly. With a duration of 2.0, a time of 2.03 becomes 0.03.
            plat->animTime -= duration;
        }
        static xVec3 sTrans[65];
        static xQuat sQuats[65];
        static xMat4x3 sMats[66];
        // The bone count must fit the static buffers: at most 64 bones, written from sMats[1] up
        // to sMats[64]. The buffers are shared by all platforms and hold values only within this
        // call.
        if (model->BoneCount > 0 && model->BoneCount < 65 && model->Mat != nullptr)
        {
            xAnimFileEval(plat->anim, plat->animTime, nullptr, 0, sTrans, sQuats);
            iModelAnimMatrices(model->Data, sQuats, sTrans, &sMats[1]);
            // Bone matrices go in after the first one, which places the platform and must not be
            // overwritten by the animation.
            std::memcpy(model->Mat + 1, &sMats[1], sizeof(xMat4x3) * model->BoneCount);
        }
    }
}

bool SameMat(const xMat4x3& a, const xMat4x3& b)
{
    return std::memcmp(&a, &b, sizeof(xMat4x3)) == 0;
}

// The motions that hold speed data. Asking xEntMotionGetSpeed about another type raises a failure
// report, so the speed events test this first.
bool SupportsSpeed(const xEntMotion* m)
{
    return m->type == k_XENTMOTIONTYPE_MP || m->type == k_XENTMOTIONTYPE_SPLINE;
}

// Reads the blend from the first event parameter. A missing parameter or a zero becomes 0.00001,
// so the drive code gets a practically instant blend but not zero.
f32 Blend(const f32* param)
{
    const f32 b = param != nullptr ? param[0] : 0.0f;
    return b == 0.0f ? k_MOUNT_BLEND_MIN : b;
}

// Attaches a shake to the platform. It needs both a shake state and an effect slot; if either
// cannot be had, the platform simply does not shake.
void ShakeEffect(zPlatform* plat, const xVec3& disp, f32 duration, f32 frequency, f32 alpha)
{
    xFFXShakeState* s = xFFXShakeAlloc();
    if (s == nullptr)
    {
        return;
    }
    xFFX* f = xFFXAlloc();
    if (f == nullptr)
    {
        // The state belongs to no effect yet, so it must be given back here or it would be lost
        // from the pool.
        xFFXShakeFree(s);
        return;
    }
    s->disp = disp;
    s->dur = duration;
    s->freq = frequency;
    s->tmr = 0.0f;
    s->alpha = alpha;
    s->lval = 0.0f;
    f->doEffect = xFFXShakeUpdateEnt;
    // From here on the effect refers to the state, and xFFXShakeUpdateEnt works from it.
    f->fdata = s;
    xFFXAddEffect(plat, f);
}

// Dust of the tremble and the collapse: the emitters are looked up, and
// emit once particle emitters can be told to.
void Emit(xParEmitter*, const xVec3&, s32)
{
}

// Kept for the shrapnel event, which arrives outside the update and needs a frame time to turn a
// displacement into a speed. One value serves all platforms.
f32 sLastDt = 0.0f; // the frame time of the last platform update
// The springboard type's animation table: "Idle" plays the second
// animation (or holds the first frame of the first), "Spring" the first and
// blends back to "Idle".
void SpringboardAnimTable(zPlatform* plat)
{
    const xPlatformSpringboardData& sb = plat->plat_asset->sb;
    // An ID of zero means that no animation is named; an ID that is not found gives null as well.
    // Either animation may be absent, and the table is built from what is there.
    void* spring = sb.animID[0] != 0 ? xSTFindAsset(sb.animID[0]) : nullptr;
    void* idle = sb.animID[1] != 0 ? xSTFindAsset(sb.animID[1]) : nullptr;
    if ((spring == nullptr && idle == nullptr) || plat->model == nullptr || globals.sceneCur == nullptr)
    {
        return;
    }
    xAnimTable* table = xAnimTableNew("", 0);
    if (table == nullptr)
    {
        return;
    }
    xAnimState* idleState = xAnimTableNewState(table, "Idle", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                                               xAnimDefaultBeforeEnter, nullptr, nullptr);
    xAnimFile* springFile = spring != nullptr ? xAnimFileNew(spring, "", 0, nullptr) : nullptr;
    if (springFile != nullptr)
    {
        // The "Spring" state and its way back to "Idle" exist only if the spring file could be
        // made, so code that wants to play it cannot count on the state being there.
        xAnimTableNewState(table, "Spring", 0x20, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                           xAnimDefaultBeforeEnter, nullptr, nullptr);
        xAnimTableNewTransition(table, "Spring", "Idle", nullptr, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, 0.1f, nullptr);
        xAnimTableAddFile(table, springFile, "Spring");
    }
    xAnimFile* idleFile = idle != nullptr ? xAnimFileNew(idle, "", 0, nullptr) : nullptr;
    if (idleFile != nullptr)
    {
        xAnimTableAddFile(table, idleFile, "Idle");
    }
    else if (springFile != nullptr)
    {
        xAnimTableAddFile(table, springFile, "Idle");
        if (idleState != nullptr)
        {
            // Speed 0 freezes "Idle" on the first frame of the spring animation. Without it the
            // idle platform would keep playing the spring movement.
            idleState->Speed = 0.0f;
        }
    }
    // The animation instance comes from the scene's memory pool, so it lives no longer than that
    // scene.
    plat->model->Anim = xAnimPoolAlloc(&globals.sceneCur->mempool, plat, table, plat->model);
    xASSERTMSG(plat->model->Anim, "plat->model->Anim");
}
} // namespace

// ---- creation -------------------------------------------------------------------------

void zPlatformRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("PLAT"), s_platSchema);
}

// Entry point for untyped callers, which takes the asset's size from the prop table.
void zPlatform_Init(void* plat, void* asset)
{
    zPlatform_Init(static_cast<zPlatform*>(plat), static_cast<xEntAsset*>(asset), zPropTableAssetSize(asset));
}

// For callers without a size: it is worked out from the asset itself and the offset of its links.
void zPlatform_Init(zPlatform* plat, xEntAsset* asset)
{
    zPlatform_Init(plat, asset, zPropLinkedAssetSize(asset, k_PLATFORM_ASSET_LINKS));
}

// Builds the platform from its asset. The order matters: the object is cleared, the asset is
// checked, zEntInit sets up the entity, and only then are the type's extras, the motion, the drive
// and the destructible added, since they use the model and plat_asset.
void zPlatform_Init(zPlatform* plat, xEntAsset* asset, u32 assetSize)
{
    xASSERTMSG(plat, "plat");
    if (plat == nullptr)
    {
        return;
    }
    // Clears the whole object, so anything it held before is lost without being released. Fields
    // not set below start at zero or null.
    std::memset(static_cast<void*>(plat), 0, sizeof(*plat));
    // Set before the checks, so that even a refused platform is recognised as one by the event
    // handler and the update, which then stop at its null plat_asset.
    plat->baseType = eBaseTypePlatform;
    const u64 need = zPropLinkedAssetNeed(asset, assetSize, k_PLATFORM_ASSET_LINKS);
    // The type byte is read only if the asset is long enough to contain it. A shorter asset gets
    // type 0 here and is turned away by the size test below.
    const u8 type = asset != nullptr && assetSize > k_PLATFORM_ASSET_PLAT
                        ? reinterpret_cast<const u8*>(asset)[k_PLATFORM_ASSET_PLAT]
                        : 0;
    if (asset == nullptr || need == 0 || assetSize < need || type >= ePlatformTypeCount)
    {
        // An inert, disabled platform that nobody rides.
        if (asset != nullptr && assetSize >= need && need != 0)
        {
            plat->id = asset->base.id;
            OSReport("Platform 0x%08X (%s): type %u is no platform type (0 to 13); it is not made\n", plat->id,
                     xSTAssetNameOrID(plat->id), u32(type));
        }
        else
        {
            zPropRefuseShort(*plat, asset, assetSize, "Platform");
        }
        return;
    }

    // 1-2.
    zEntInit(plat, asset, xFourCC("PLAT"));
    // Points into the asset block instead of copying it, so the asset must stay loaded as long as
    // the platform is used.
    plat->plat_asset = reinterpret_cast<xPlatformAsset*>(reinterpret_cast<u8*>(asset) + k_PLATFORM_ASSET_PLAT);
    plat->link = asset->base.linkCount
                     ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + k_PLATFORM_ASSET_LINKS)
                     : nullptr;
    plat->subType = plat->plat_asset->type;
    // Installed after zEntInit, so that the platform's own callbacks are the ones that stand.
    plat->update = zPlatform_Update;
    plat->move = zPlatform_Move;
    plat->eventFunc = zPlatformEventCB;
    plat->transl = zPlatformTranslate;
    plat->render = genericPlatRender;

    // 3.
    plat->am = plat->bm = nullptr;
    plat->state = 0;
    plat->plat_flags = 0;
    plat->fmrt = nullptr;
    if (plat->plat_asset->flags & k_PLATFORM_FACE_CAMERA)
    {
        // The asset's flags are copied into plat_flags, which events can change while the asset
        // stays as it was. zPlatform_Reset repeats this, because it overwrites plat_flags.
        plat->plat_flags |= k_PLATFORM_TURN_TO_CAMERA;
    }
    if (plat->plat_asset->flags & k_PLATFORM_FACE_PLAYER)
    {
        plat->plat_flags |= k_PLATFORM_TURN_TO_PLAYER;
    }
    plat->elapsedTime = 0.0f;

    // 4. The breakaway's collision record and the springboard type's
    // animations; the FM channels come with their own kind.
    if (plat->subType == ePlatformTypeBreakaway)
    {
        // If this allocation fails, collis stays null and the platform is still made;
        // zPlatform_Reset tests for that.
        void* coll = xMemAlloc(gActiveHeap, u32(sizeof(xEntCollis)), 0, eMemMgrTag_EntityMisc, 0, __FILE_NAME__,
                               __FUNCTION__, __LINE__);
        if (coll != nullptr)
        {
            std::memset(coll, 0, sizeof(xEntCollis));
            plat->collis = static_cast<xEntCollis*>(coll);
        }
        // Remembers the intact model. zPlatform_Reset puts it back from here, whatever the model
        // pointer has become by then.
        plat->am = plat->model;
        plat->bm = nullptr;
        plat->collModel = nullptr;
    }
    else if (plat->subType == ePlatformTypeSpringboard)
    {
        SpringboardAnimTable(plat);
    }
    else if (plat->subType == ePlatformTypeFM)
    {
        plat->fmrt = zPlatFM_Create();
    }

    // 5.
    xEntMotionInit(&plat->motion, plat,
                   reinterpret_cast<xEntMotionAsset*>(reinterpret_cast<u8*>(asset) + k_PLATFORM_ASSET_MOTION));
    xEntDriveInit(&plat->drv, plat);
    plat->drv.flags = k_XENTDRIVE_ORIENT;
    xEntOpacityInit(&plat->opacity, plat);

    // 6. A destructible named after the model.
    plat->destructible = nullptr;
    if (plat->model != nullptr)
    {
        const char* name = xSTAssetName(asset->modelInfoID);
        // Looks for an asset named after the model with "_destruct" added, so a model named
        // "crate" would look for "crate_destruct". A model without a known name gives 0 and is not
        // searched for.
        const u32 did = name != nullptr ? xStrHashCat(xStrHash(name), "_destruct") : 0;
        if (did != 0 && xSTFindAsset(did) != nullptr)
        {
            zDestructibleAsset_Init(did, plat->destructible, plat, asset->modelInfoID);
            if (plat->destructible != nullptr)
            {
                plat->destructible->owner = 1;
                // The destructible keeps the intact model and its collision model as its base.
                plat->destructible->base_model = plat->model;
                plat->destructible->base_collision = plat->collModel;
                zDestructibleValidate(*plat, plat->destructible);
            }
        }
    }

    // 7.
    xEntReset(plat);
    // The per-type data shares the same bytes for all types, so the sound groups may be read only
    // when the type is a teeter. For other types these bytes mean something else.
    plat->soundGroupTeeterCreak = plat->subType == ePlatformTypeTeeter ? plat->plat_asset->teet.soundGroupCreak : 0;
    plat->soundGroupTeeterEnd = plat->subType == ePlatformTypeTeeter ? plat->plat_asset->teet.soundGroupEnd : 0;
    // The memset left these at 0, so they must be set to -1 explicitly.
    plat->soundTeeterCreak = -1;
    plat->soundTeeterEnd = -1;
    plat->sndID = -1;
}

void zPlatform_ScenePrepare()
{
}

void zPlatform_ReReset(zPlatform* plat, xScene*)
{
    if (plat != nullptr && plat->destructible != nullptr)
    {
        zDestructibleAsset_ReReset(plat->destructible, plat);
    }
}

// Second stage after zPlatform_Init, run when the scene is available to resolve references to
// other objects.
void zPlatform_Setup(zPlatform* plat, xScene* sc)
{
    if (plat == nullptr || plat->plat_asset == nullptr)
    {
        return;
    }
    zEntSetup(plat);
    if (plat->destructible != nullptr)
    {
        // Copied again because zEntSetup has run since zPlatform_Init, and the destructible must
        // refer to the collision model the entity has now.
        plat->destructible->base_collision = plat->collModel;
    }
    xEntMotionSetup(&plat->motion, sc);
    sEmitTremble = zParEmitterFind("PAREMIT_PLAT_TREMBLE");
    sEmitBreakaway = zParEmitterFind("PAREMIT_PLAT_BREAKAWAY");
    sRumbleBreakaway = zSceneFindObject(xStrHash("RUMBLE_COLLAPSE_PLATFORM_WARN"));
    if (plat->subType == ePlatformTypePaddle)
    {
        zPlatformPaddle_Reset(plat);
    }
    if ((MotionAsset(plat)->ent_motion_flags & k_XENTMOTION_STOPPED) == 0)
    {
        // Started through the event and not by a direct motion call, so that FM and paddle
        // platforms start in their own way.
        zEntEvent(plat, plat, eEventRun);
    }
}

// Brings the platform back to its starting state, for a scene reset or a reset event. The numbered
// steps build on each other: the model is restored before the entity and motion are reset, and the
// type's state is set from the motion after that.
void zPlatform_Reset(zPlatform* plat, xScene* sc)
{
    if (plat == nullptr || plat->plat_asset == nullptr)
    {
        return;
    }
    // 1.
    xBaseEnable(plat);
    // 2.
    if (plat->destructible != nullptr)
    {
        // The base model pointers are put right before the destructible is reset, since the reset
        // works with them.
        zDestructibleFixBaseModelPointers(*plat, plat->destructible);
        zDestructibleAsset_Reset(plat->destructible, plat);
    }
    // 3.
    if (plat->subType == ePlatformTypeBreakaway)
    {
        // Puts the intact model back before zEntReset, so that the entity is reset with the right
        // model.
        plat->model = plat->am;
        plat->collModel = nullptr;
    }
    // 4.
    zEntReset(plat);
    xEntMotionReset(&plat->motion, sc);
    // Drops all other flags, including the FM pause and the two turn flags. The turn flags are set
    // again further down from the asset.
    plat->plat_flags = k_PLATFORM_ON;
    zPlatFM_Reset(plat);
    // 5.
    switch (plat->subType)
    {
    case ePlatformTypeER:
        // Lasts only until the next update, which copies the state of the motion over it.
        plat->state = 3;
        break;
    case ePlatformTypeMech:
        // Taken from the motion just reset, so that UpdateMechanism sees no phase change on the
        // next frame and sends no false arrival.
        plat->state = u16(plat->motion.mech.state);
        break;
    case ePlatformTypeBreakaway:
        plat->tmr = plat->plat_asset->ba.warningTime;
        plat->state = 0;
        // Together with the cleared velocity below, this makes a platform that was reset while
        // falling stand still at its starting place.
        plat->pflags &= u8(~(k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY));
        if (plat->collis != nullptr)
        {
            plat->collis->chk = 0;
        }
        if (plat->frame != nullptr)
        {
            plat->frame->vel = {};
        }
        break;
    case ePlatformTypeSpringboard:
        plat->tmr = -1.0f;
        plat->ctr = 0;
        plat->state = 0;
        break;
    case ePlatformTypePaddle:
        zPlatformPaddle_Reset(plat);
        break;
    default:
        break;
    }
    // 6.
    if (plat->motion.type == k_XENTMOTIONTYPE_MP)
    {
        // Records the starting move point as already known, so that the first update does not
        // report an arrival there.
        plat->src = plat->motion.mp.src;
        xASSERTMSG(MotionAsset(plat)->mp.mp_id != 0, "MP Platform %s doesn't have a starting movepoint.",
                   zSceneGetName(plat));
    }
    // 7.
    plat->chkby = (plat->plat_asset->flags & k_PLATFORM_SOLID) ? k_CHKBY_SOLID : 0;
    BoundUpdateAtModel(plat);
    plat->moving = 0;
    xEntOpacityInit(&plat->opacity, plat);
    if (plat->plat_asset->flags & k_PLATFORM_FACE_CAMERA)
    {
        plat->plat_flags |= k_PLATFORM_TURN_TO_CAMERA;
    }
    if (plat->plat_asset->flags & k_PLATFORM_FACE_PLAYER)
    {
        plat->plat_flags |= k_PLATFORM_TURN_TO_PLAYER;
    }
    if (plat->frame != nullptr && plat->subType == ePlatformTypeTeeter)
    {
        // Puts the tilt at the asset's angle, the same one UpdateTeeter returns to when nobody
        // rides.
        plat->frame->rot.axis = plat->asset->ang;
    }
    if (xMat4x3* m = ModelMat(plat))
    {
        // Taken after the model has been put back, so the jump to the starting place does not
        // count as movement in the next update.
        plat->lastMat = *m;
    }
    // 8.
    if (plat->model != nullptr)
    {
        if (xLightKit* kit = zEnvGetGlobalObjectLightKit())
        {
            xModelSetLightKit(plat->model, kit, 0.0f);
        }
    }
}

void zPlatform_Save(zPlatform* plat, xSerial* s)
{
    zEntSave(plat, s);
}

void zPlatform_Load(zPlatform* plat, xSerial* s)
{
    zEntLoad(plat, s);
}

// ---- each frame ----------------------------------------------------------------------------

void zPlatform_Update(xEnt* ent, xScene* sc, f32 dt)
{
    if (ent == nullptr)
    {
        return;
    }
    // Must come before the cast, since the fields of zPlatform do not exist in another kind of
    // entity.
    if (ent->baseType != eBaseTypePlatform)
    {
        ZPLAT_CHECK_ONCE("plat->baseType == eBaseTypePlatform");
        return;
    }
    zPlatform* plat = AsPlat(ent);
    if (plat->plat_asset == nullptr)
    {
        return;
    }
    sLastDt = dt;
    // 1.
    xEntOpacityUpdate(&plat->opacity, plat, dt);
    xEntUpdate(plat, sc, dt);
    // 2.
    if (xMat4x3* m = ModelMat(plat))
    {
        const bool upright = (plat->flags & XENT_FLAG_NO_SHADOW) != 0;
        // Done after xEntUpdate, so that the turn applies to this frame's matrix. If both flags
        // are set, the player is handled last and decides the final orientation.
        if ((plat->plat_flags & k_PLATFORM_TURN_TO_CAMERA) && globals.cam != nullptr && globals.cam->primary != nullptr)
        {
            zEntSetOrientation(globals.cam->primary->mat, reinterpret_cast<RwMatrixTag*>(m), upright);
        }
        if ((plat->plat_flags & k_PLATFORM_TURN_TO_PLAYER) && globals.players.size() > 0 &&
            globals.players[0] != nullptr && globals.players[0]->frame != nullptr)
        {
            zEntSetOrientation(globals.players[0]->frame->mat, reinterpret_cast<RwMatrixTag*>(m), upright);
        }
    }
    // 3.
    if (plat->destructible != nullptr)
    {
        zDestructibleAsset_Update(plat, plat->destructible, sc, dt);
    }
    // 4.
    f32 oldTilt = plat->frame != nullptr ? plat->frame->rot.axis.z : 0.0f;
    switch (plat->subType)
    {
    case ePlatformTypeER:
        plat->state = u16(plat->motion.er.state);
        break;
    case ePlatformTypeMech:
        UpdateMechanism(plat, dt);
        break;
    case ePlatformTypeConvBelt:
        UpdateConveyor(plat, dt);
        break;
    case ePlatformTypeSpringboard:
        // Counts on below zero without stopping. A reset starts it at -1, so it reads as already
        // run out.
        plat->tmr -= dt;
        break;
    case ePlatformTypeTeeter:
        UpdateTeeter(plat, dt);
        break;
    case ePlatformTypePaddle:
        zPlatformPaddle_Update(plat, dt);
        break;
    case ePlatformTypeBreakaway:
        zPlatformBreakaway_Update(plat, sc, dt);
        break;
    case ePlatformTypeFM:
        if ((plat->plat_flags & k_PLATFORM_FM_PAUSED) == 0)
        {
            zPlatFM_Update(plat, sc, dt);
        }
        break;
    default:
        // Breakaway, paddle and FM platforms run their own kinds.
        break;
    }
    // 5.
    if (plat->motion.type == k_XENTMOTIONTYPE_MP)
    {
        if (plat->motion.mp.src != plat->src && plat->motion.mp.src != nullptr)
        {
            // The arrival is sent to the move point and not to the platform. A changed source
            // point is what shows that the platform has reached it.
            zEntEvent(plat, plat->motion.mp.src, eEventArrive);
        }
        plat->src = plat->motion.mp.src;
    }
    else if (plat->motion.type == k_XENTMOTIONTYPE_SPLINE && plat->motion.spl.arrived)
    {
        zEntEvent(plat, plat, eEventArrive);
    }
    // 6.
    if (plat->driveInfo != nullptr && (plat->driveInfo->flags & 0x8) != 0)
    {
        if (xMat4x3* m = ModelMat(plat))
        {
            // A row of almost no length has no direction to keep, and normalising it would divide
            // by nearly zero, so it is left as it is.
            if (m->right.length() > 0.00001f)
            {
                m->right.normalize();
            }
            if (m->at.length() > 0.00001f)
            {
                m->at.normalize();
            }
        }
    }
    // 7.
    xMat4x3* m = ModelMat(plat);
    if (m == nullptr)
    {
        return;
    }
    if (plat->frame != nullptr)
    {
        // The steps above changed the model directly, so the frame is brought into line here.
        // Other code that reads the frame, such as the shrapnel event, relies on this.
        plat->frame->mat = *m;
    }
    s32 moving;
    if (plat->subType == ePlatformTypeTeeter)
    {
        // A teeter is judged by its tilt and a paddle by its timer; the others are judged by
        // whether the matrix differs from that of the last update.
        moving = plat->frame != nullptr && plat->frame->rot.axis.z != oldTilt;
    }
    else if (plat->subType == ePlatformTypePaddle)
    {
        moving = plat->tmr != 0.0f;
    }
    else
    {
        moving = !SameMat(*m, plat->lastMat);
    }
    plat->lastMat = *m;
    // The event is sent only when the answer changes, so a platform moving for 100 frames sends
    // one start and, later, one stop. The new value is stored first, so handlers already see it.
    if (moving != plat->moving)
    {
        plat->moving = moving;
        zEntEvent(plat, plat, moving ? eEventStartMoving : eEventStopMoving);
    }
}

// The motion runs before the drive, so that the drive update works with the place the motion has
// just given the platform.
void zPlatform_Move(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame)
{
    zPlatform* plat = AsPlat(ent);
    xEntMotionMove(&plat->motion, sc, dt, frame);
    xEntDriveUpdate(&plat->drv, sc, dt, nullptr);
}

void zPlatformTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat)
{
    xEntDefaultTranslate(ent, dpos, dmat);
    // The motion keeps positions of its own. If they were not shifted as well, the platform would
    // go on along its old path.
    xEntMotionTranslate(&AsPlat(ent)->motion, dpos, dmat);
}

void genericPlatRender(xEnt* ent)
{
    if (ent->model == nullptr || !xEntIsVisible(ent))
    {
        return;
    }
    xModelRender(ent->model);
    // The collision model is drawn on top only while the debug switch is on, and only for a
    // platform that is visible itself.
    if (gDrawInvisibleWalls && ent->collModel != nullptr)
    {
        xModelRender(ent->collModel);
    }
}

// ---- riding ------------------------------------------------------------------------------

void zPlatform_Mount(zPlatform* plat)
{
    if (plat == nullptr || plat->plat_asset == nullptr || plat->subType != ePlatformTypeBreakaway || plat->state != 0)
    {
        return;
    }
    // A sneaking player waits on a platform that allows it (state 1).
    if ((plat->plat_asset->ba.breakflags & k_BREAKAWAY_SNEAK_SAFE) != 0 && zPlatformBreakaway_PlayerSneaking())
    {
        plat->state = 1;
        return;
    }
    plat->state = 2;
    if (plat->plat_asset->ba.warningTime != 0.0f)
    {
        // The trembling lasts 1 longer than the warning, so it does not stop before the platform
        // gives way. A warning time of 1.5 trembles for 2.5; a warning time of 0 skips the
        // trembling.
        zPlatform_Tremble(plat, 0.06f, 8.0f * xPI, plat->plat_asset->ba.warningTime + 1.0f);
    }
}

void zPlatform_Dismount(zPlatform* plat)
{
    if (plat == nullptr || plat->plat_asset == nullptr ||
        (plat->subType != ePlatformTypeBreakaway && plat->subType != ePlatformTypeSpringboard))
    {
        return;
    }
    // A waiting platform (state 1) goes back to rest. A breakaway already in state 2 stays there,
    // so jumping off does not stop a collapse that has begun, while a springboard in state 2 does
    // return to 0.
    if (plat->state == 1 || (plat->state == 2 && plat->subType == ePlatformTypeSpringboard))
    {
        plat->state = 0;
    }
    if (sRumbleBreakaway != nullptr)
    {
        // Sent whatever the state was, so that the rumble does not go on after the player has
        // left. The parameter is the pad port of the first player.
        zEntEvent(sRumbleBreakaway, eEventStopRumbleEffect, f32(xTRCPadGetPadPort(0)), 0.0f, 0.0f, 0.0f);
    }
}

void zPlatform_Shake(zPlatform* plat, f32, f32 amplitude, f32 frequency)
{
    if (plat == nullptr)
    {
        return;
    }
    // The displacement points down, as a landing would push the platform, and the duration is
    // fixed at 1. The unnamed parameter has no effect.
    ShakeEffect(plat, xVec3{0.0f, -amplitude, 0.0f}, 1.0f, frequency, -7.0f);
}

// Shakes the platform sideways as seen on the screen by using the camera's right axis. Without a
// camera the world's x axis serves instead.
void zPlatform_Tremble(zPlatform* plat, f32 amplitude, f32 frequency, f32 duration)
{
    if (plat == nullptr)
    {
        return;
    }
    xVec3 right = {1.0f, 0.0f, 0.0f};
    if (globals.cam != nullptr && globals.cam->primary != nullptr)
    {
        right = globals.cam->primary->mat.right;
    }
    right *= amplitude;
    // The last value is the inverse of the duration, so a tremble of 2.5 passes 0.4. A duration of
    // zero passes 0 and avoids the division.
    ShakeEffect(plat, right, duration, frequency, duration > 0.0f ? 1.0f / duration : 0.0f);
    Emit(sEmitTremble, *xEntGetCenter(plat), 25);
}

void zPlatform_BreakawayFallFX(zPlatform* plat, f32)
{
    if (plat == nullptr)
    {
        return;
    }
    xVec3 at = *xEntGetCenter(plat);
    at.y += 0.5f;
    Emit(sEmitBreakaway, at, 25);
}

// ---- speed operations ------------------------------------------------------------------------

void xEntSpeedDataSet(xEntSpeedData* sd, f32 speed, f32 time)
{
    if (std::fabs(time) < k_SPEED_TIME_MIN)
    {
        // Reported, then nothing: a ramp over no time has no rate.
        xFAIL("The time parameter for entity acceleration should not be 0");
        return;
    }
    // A negative target is held at zero, so a ramp can bring the motion to a stop but not reverse
    // it.
    sd->dest_speed = speed > 0.0f ? speed : 0.0f;
    // Going from speed 2 to 8 in a time of 3 gives a rate of 2; going from 8 to 2 gives -2.
    sd->acceleration = (speed - sd->speed) / time;
}

void xEntMotionAccelerate(xEntMotion* motion, f32 speed, f32 time)
{
    if (motion->type == k_XENTMOTIONTYPE_MP)
    {
        xEntSpeedDataSet(&motion->mp.speed_data, speed, time);
    }
    else if (motion->type == k_XENTMOTIONTYPE_SPLINE)
    {
        xEntSpeedDataSet(&motion->spl.speed_data, speed, time);
    }
    else
    {
        xFAIL("Setting the acceleration is not supported for this type of motion");
    }
}

f32 xEntMotionGetSpeed(const xEntMotion* motion)
{
    if (motion->type == k_XENTMOTIONTYPE_MP)
    {
        return motion->mp.speed_data.speed;
    }
    if (motion->type == k_XENTMOTIONTYPE_SPLINE)
    {
        return motion->spl.speed_data.speed;
    }
    // Other motions hold no speed, so the call is reported and 0 returned. Callers that cannot
    // accept that test SupportsSpeed first.
    xFAIL("Getting the speed is not supported for this type of motion");
    return 0.0f;
}

void xEntMotionSetSpeed(xEntMotion* motion, f32 speed)
{
    if (motion->type == k_XENTMOTIONTYPE_MP)
    {
        xEntMPSetSpeed(motion, speed);
    }
    else if (motion->type == k_XENTMOTIONTYPE_SPLINE)
    {
        // The product is negative only if the direction flips, as from 3 to -2. The arrival at the
        // end of the spline then no longer holds and is cleared, since the platform leaves that
        // end again.
        if (speed * motion->spl.speed_data.speed < 0.0f)
        {
            motion->spl.arrived = 0;
        }
        motion->spl.speed_data.speed = speed;
    }
    else
    {
        xFAIL("Setting the speed is not supported for this type of motion");
    }
}

// A mechanism has its own way of reversing, while a spline only needs the sign of its speed
// flipped. Move point motion is not supported and is reported.
void xEntMotionReverse(xEntMotion* motion)
{
    if (motion->type == k_XENTMOTIONTYPE_MECH)
    {
        xEntMechReverse(motion);
    }
    else if (motion->type == k_XENTMOTIONTYPE_SPLINE)
    {
        motion->spl.speed_data.speed = -motion->spl.speed_data.speed;
        motion->spl.arrived = 0;
    }
    else
    {
        xFAIL("Setting the speed is not supported for this type of motion");
    }
}

// ---- events ------------------------------------------------------------------------------

s32 zPlatformEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypePlatform, "plat && plat->baseType == eBaseTypePlatform");
    if (to == nullptr || to->baseType != eBaseTypePlatform)
    {
        return 1;
    }
    zPlatform* plat = AsPlat(static_cast<xEnt*>(to));
    if (plat->plat_asset == nullptr)
    {
        return 1;
    }
    // Events the platform sends to itself, such as its arrival and movement reports, are not
    // passed on to the destructible. The platform is enabled again afterwards, whatever the
    // destructible did with the event.
    if (plat->destructible != nullptr && from != to)
    {
        zDestructibleAsset_EventCB(to, from, plat->destructible, event, param, paramWidget, paramWidgetID);
        xBaseEnable(plat);
    }
    // Lets the cases read p[0] to p[3] even when the sender gave no parameters. A sender that does
    // give them must supply as many as its event reads.
    static const f32 zero[4] = {};
    const f32* p = param != nullptr ? param : zero;
    const bool fm = plat->subType == ePlatformTypeFM;
    if (fm && zPlatFM_Event(plat, event, p))
    {
        return 1;
    }
    switch (event)
    {
    case eEventOn:
        plat->plat_flags |= k_PLATFORM_ON;
        break;
    case eEventOff:
        plat->plat_flags &= u16(~k_PLATFORM_ON);
        break;
    case eEventToggle:
        plat->plat_flags ^= k_PLATFORM_ON;
        break;
    case eEventRun:
        if (fm)
        {
            plat->plat_flags &= u16(~k_PLATFORM_FM_PAUSED);
        }
        else if (plat->subType == ePlatformTypePaddle)
        {
            // Gets the original pointer and not the zero block, so the paddle code can tell
            // missing parameters from zeros.
            zPlatformPaddle_Run(plat, param);
        }
        else
        {
            // A mechanism that has finished its run is put back to its start first, so that a new
            // run event moves it again.
            if (plat->motion.type == k_XENTMOTIONTYPE_MECH &&
                (plat->motion.mech.state == k_XENTMECH_DONE || plat->motion.mech.state == k_XENTMECH_UNDONE))
            {
                xEntMotionReset(&plat->motion, globals.sceneCur);
            }
            xEntMotionRun(&plat->motion);
        }
        break;
    case eEventStop:
        if (fm)
        {
            plat->plat_flags |= k_PLATFORM_FM_PAUSED;
        }
        else
        {
            xEntMotionStop(&plat->motion);
        }
        break;
    case eEventForward:
        if (plat->subType == ePlatformTypeMech)
        {
            xEntMechForward(&plat->motion);
        }
        else
        {
            ZPLAT_CHECK_ONCE("plat->subType == ePlatformTypeMech");
        }
        break;
    case eEventReverse:
        xEntMotionReverse(&plat->motion);
        break;
    case eEventDebugReset:
    case eEventReset:
        zPlatform_Reset(plat, globals.sceneCur);
        break;
    case eEventVisible:
    case eEventFastVisible:
        xEntShow(plat);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        xEntHide(plat);
        break;
    case eEventCollision_Visible_On:
        xEntShow(plat);
        // Makes the platform solid even if its asset is not flagged so; only the collision reset
        // event and a full reset go back to the asset's setting.
        plat->chkby = k_CHKBY_SOLID;
        BoundUpdateAtModel(plat);
        break;
    case eEventCollisionOn:
        plat->chkby = k_CHKBY_SOLID;
        BoundUpdateAtModel(plat);
        break;
    case eEventCollision_Visible_Off:
        xEntHide(plat);
        plat->chkby = 0;
        break;
    case eEventCollisionOff:
        plat->chkby = 0;
        break;
    case eEventCollisionReset:
        plat->chkby = (plat->plat_asset->flags & k_PLATFORM_SOLID) ? k_CHKBY_SOLID : 0;
        BoundUpdateAtModel(plat);
        break;
    case eEventCameraCollideOff:
        zCollGeom_CamDisable(plat);
        break;
    case eEventCameraCollideOn:
        zCollGeom_CamEnable(plat);
        break;
    case eEventAnimPlay:
    case eEventAnimPlayLoop:
    case eEventAnimStop:
    case eEventAnimPause:
    case eEventAnimResume:
    case eEventAnimTogglePause:
    case eEventAnimPlayRandom:
    case eEventAnimPlayMaybe:
        zEntAnimEvent(plat, event, p);
        break;
    case eEventSetSpeed:
        // Only reported; the speed is still applied.
        if (std::fabs(p[0]) >= 100.0f)
        {
            ZPLAT_CHECK_ONCE("xabs(toParam[0]) < 100");
        }
        xEntMotionSetSpeed(&plat->motion, p[0]);
        break;
    case eEventIncreaseSpeed:
    case eEventDecreaseSpeed:
        if (SupportsSpeed(&plat->motion))
        {
            const f32 cur = xEntMotionGetSpeed(&plat->motion);
            // The result may drop below zero. On a spline, decreasing 2 by 5 gives -3, which turns
            // the platform around.
            xEntMotionSetSpeed(&plat->motion, event == eEventIncreaseSpeed ? cur + p[0] : cur - p[0]);
        }
        else
        {
            xFAIL("Setting the speed is not supported for this type of motion");
        }
        break;
    case eEventAccelerate:
        xEntMotionAccelerate(&plat->motion, p[0], p[1]);
        break;
    case eEventSetSkyDome:
        xSkyDome_AddEntity(plat, s32(p[0]), s32(p[1]), p[2] == 0.0f, s32(p[3]));
        break;
    case eEventMount:
        // The widget is cast to an entity, so its entity flag must be tested first.
        if (paramWidget != nullptr && (paramWidget->baseFlags & k_XBASE_IS_ENTITY))
        {
            xEntDriveMount(&plat->drv, static_cast<xEnt*>(paramWidget), Blend(param), nullptr);
        }
        // Marks the platform as ridden but leaves states above 1 alone, so that a collapse in
        // progress is not set back.
        if (plat->subType == ePlatformTypeBreakaway && plat->state <= 1)
        {
            plat->state = 1;
        }
        break;
    case eEventDismount:
        if (paramWidget != nullptr)
        {
            xEntDriveDismount(&plat->drv, Blend(param));
        }
        break;
    case eEventSetUpdateDistance:
        zEntSetUpdateDistance(plat, p[0]);
        break;
    case eEventLaunchShrapnel:
        if (paramWidget != nullptr && plat->frame != nullptr && plat->model != nullptr)
        {
            // The pointer is reinterpreted without a type test, so the sender must pass a shrapnel
            // asset as the widget.
            zShrapnelAsset* shrap = reinterpret_cast<zShrapnelAsset*>(paramWidget);
            if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(shrap))
            {
                // A frame of no time gives the debris no speed.
                const f32 t = sLastDt;
                xVec3 vel = {};
                if (t > 0.0f)
                {
                    vel = plat->frame->mat.pos;
                    vel -= plat->frame->oldmat.pos;
                    // The debris takes over the platform's own speed, measured from its last step.
                    // A move of 0.1 in a frame of 0.02 gives a speed of 5.
                    vel *= 1.0f / t;
                }
                cb(shrap, plat->model, nullptr, &vel, nullptr);
            }
        }
        break;
    case eEventSetLightKit:
        if (plat->model != nullptr)
        {
            xModelSetLightKit(plat->model, paramWidget != nullptr ? xLightKit_Find(paramWidget) : nullptr, p[0]);
        }
        break;
    case eEventSetOpacity:
        // A request with an alpha outside 0 to 1 or without a positive time is ignored, which also
        // keeps the division below from dividing by zero.
        if (p[0] >= 0.0f && p[0] <= 1.0f && p[1] > 0.0f && plat->model != nullptr)
        {
            plat->opacity.startAlpha = plat->model->Alpha;
            plat->opacity.endAlpha = p[0];
            // The change per unit of time, starting from the current alpha so that nothing jumps.
            // Fading from 1.0 to 0.25 in 3 gives -0.25.
            plat->opacity.deltaOpacity = (p[0] - plat->model->Alpha) / p[1];
            // The old bits must be saved before the next line changes them. The fade itself is
            // carried on by xEntOpacityUpdate in each update.
            plat->opacity.oldPipeFlags = plat->model->Pipe.Flags & 0x30000;
            plat->model->Pipe.Flags = (plat->model->Pipe.Flags | 0x10000) & ~0x20000u;
        }
        break;
    case eEventDrivenbyOn:
        if (plat->driveInfo != nullptr)
        {
            plat->driveInfo->flags |= 0x1;
        }
        break;
    case eEventDrivenbyOff:
        if (plat->driveInfo != nullptr)
        {
            plat->driveInfo->flags &= ~0x1u;
        }
        break;
    case eEventSmashMePleaseOn:
        plat->miscflags |= 0x80;
        break;
    case eEventSmashMePleaseOff:
        plat->miscflags &= u8(~0x80);
        break;
    case eEventThrow:
        // A toss to the pointer widget (arc height, speed), unless one runs.
        z::toss::start(plat, paramWidgetID, p, from);
        break;
    case eEventObjectNPCCollisionOn:
    case eEventObjectNPCCollisionOff:
        // A platform without a circle in the navigation mesh ignores the event.
        if (zMeshCircle* c = zNavigationMesh::FindMeshCircleForEnt(plat))
        {
            c->SetActivate(event == eEventObjectNPCCollisionOn, u32(p[0]));
        }
        break;
    default:
        break;
    }
    return 1;
}
