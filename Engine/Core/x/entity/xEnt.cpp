/*
 * Brings a scene entity from a raw record to a placed, collidable object and puts it back on
 * demand. xEntInit ties the record to its asset and installs default hooks, xEntInitForType
 * derives masks and buffers from collType, xEntSetup resolves links to other scene objects, and
 * xEntReset rebuilds flags, matrix, bound and motion state from the asset. Placement flows from
 * the asset (or the driver's frame) into the model matrix, then into the bound and the motion
 * frame. Visibility changes pass through flag setters that run the entity's hook. The file also
 * shares one global box, grown by initialisation and restarted by xEntSceneInit.
 */
#include "xEnt.h"
#include "xModelBound.h"

#include "xDebug.h"
#include "xEntDebug.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xSerial.h"
#include "xAnim.h"
#include "xEvent.h"
#include "xMat.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "xSettings.h"
#include "xSurface.h"

#include <cmath>
#include <initializer_list>

// The 80-byte head: object head, four flag bytes, the surface id, eleven
// floats (angles, position, scale, colour, alpha, fade speed), two ids.
const xPKRSchemaStep xEntAssetSchema[] = {xPKRS_BaseHead(), xPKRS_U8(4),  xPKRS_U32(1),
                                          xPKRS_F32(14),    xPKRS_U32(2), xPKRS_End()};

// The corners mean something for the current scene once all_ents_box_init is 0; until then they
// hold zeros or the previous scene's values.
xBox all_ents_box = {};
// Non-zero means no position has been taken in yet, so the next grow overwrites both corners
// instead of comparing with them.
s32 all_ents_box_init = 1;

namespace
{
xEntFrame* AllocFrame(u32 tag)
{
    return static_cast<xEntFrame*>(
        xMemAlloc(gActiveHeap, (u32)sizeof(xEntFrame), 0, tag, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
}

xEntCollis* AllocCollis(u32 tag)
{
    return static_cast<xEntCollis*>(
        xMemAlloc(gActiveHeap, (u32)sizeof(xEntCollis), 0, tag, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
}

// Callers change the flags first, so the hook sees the new state.
void VisUpdate(xEnt* ent)
{
    if (ent->visUpdate)
    {
        ent->visUpdate(ent);
    }
}
} // namespace

// Leaves collType, collLev, bound, visUpdate, endUpdate, driveInfo and driving_count untouched.
// They keep what the record held before the call, which is why it has to be zero-filled first. A
// null asset still gives an entity with default hooks, but without flags from an asset.
void xEntInit(xEnt* ent, xEntAsset* asset)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(asset, "asset");
    if (!ent)
    {
        return;
    }

    if (asset)
    {
        xBaseInit(ent, &asset->base);
    }
    ent->asset = asset;
    ent->update = xEntUpdate;
    ent->bupdate = xEntDefaultBoundUpdate;
    ent->render = xEntRender;
    ent->transl = xEntDefaultTranslate;
    ent->move = nullptr;
    if (asset)
    {
        ent->flags = asset->flags;
        ent->subType = asset->subtype;
        ent->pflags = asset->pflags;
        ent->moreFlags = asset->moreFlags;
    }
    ent->miscflags = 0;
    ent->num_ffx = 0;
    ent->ffx = nullptr;
    ent->driver = nullptr;
    ent->driven = nullptr;
    ent->model = nullptr;
    ent->collModel = nullptr;
    ent->camcolModel = nullptr;
    ent->frame = nullptr;
    ent->collis = nullptr;
    ent->simpShadow = nullptr;
    ent->entShadow = nullptr;
    ent->anim_coll = nullptr;
    ent->baseFlags |= k_XBASE_IS_ENTITY;
    xGridBoundInit(&ent->gridb, ent);
    if (asset)
    {
        // The asset's starting position is what counts here; later movement does not grow the box
        // through this path.
        xEntGrowGlobalBoundingBox(&asset->pos);
    }
}

// Reads collType, bound.type, flags and moreFlags, so these must be final before the call. It
// overwrites update and render, so a type with its own versions of these two hooks has to install
// them afterwards; bupdate and transl are left as they are.
void xEntInitForType(xEnt* ent)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    ent->update = xEntUpdate;
    ent->render = xEntRender;

    switch (ent->collType)
    {
    case XENT_COLLTYPE_TRIG:
        ent->pflags &= u8(~(k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY));
        ent->chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        // Movers may detect a trigger, but none is pushed out of it: chkby names NPCs and players
        // while penby stays empty.
        ent->penby = 0;
        break;
    case XENT_COLLTYPE_STAT:
        ent->pflags &= u8(~(k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY));
        ent->chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        ent->penby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        break;
    case XENT_COLLTYPE_DYN:
        ent->pflags |= k_XENT_IS_MOVING;
        ent->pflags &= u8(~k_XENT_HAS_VELOCITY);
        ent->move = nullptr;
        ent->frame = AllocFrame(eMemMgrTag_Anim);
        ent->chkby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        ent->penby = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;
        break;
    case XENT_COLLTYPE_NPC:
        // The owner supplies the frame.
        ent->pflags |= k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        ent->move = nullptr;
        // Of the movers, players alone test against an NPC; NPCs do not list each other here.
        ent->chkby = XENT_COLLTYPE_PLYR;
        ent->penby = XENT_COLLTYPE_PLYR;
        break;
    case XENT_COLLTYPE_PLYR:
        ent->pflags |= k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        ent->move = nullptr;
        ent->frame = AllocFrame(eMemMgrTag_Player);
        // No mover tests against the player. The player is the testing side, through the masks of
        // its own collision record below.
        ent->chkby = 0;
        ent->penby = 0;
        ent->collis = AllocCollis(eMemMgrTag_Player);
        if (ent->collis)
        {
            // 0x4F is 0x40 + 0x08 + 0x04 + 0x02 + 0x01, and 0x4E drops the 0x01 of triggers. The
            // player's own bit, 0x10, is in neither mask.
            ent->collis->chk = 0x4F; // trig, stat, dyn, npc and the world
            ent->collis->pen = 0x4E; // the same but triggers
            ent->collis->post = nullptr;
            ent->collis->depenq = nullptr;
        }
        break;
    default:
        break;
    }

    // && binds tighter than ||, but the brackets group the two flag tests, so either flag asks for
    // a frame. This gives even a static entity one, and the test for an existing frame keeps the
    // one allocated above or supplied by the owner.
    if ((ent->moreFlags & k_MORE_FLAGS_ANIM_COLL || ent->flags & XENT_FLAG_STACKABLE) && !ent->frame)
    {
        ent->frame = AllocFrame(eMemMgrTag_Anim);
    }
#ifdef X_DEBUG
    if (ent->bound.type != k_XBOUNDTYPE_NONE)
    {
        xEntDebugAdd(ent);
    }
#endif
    ent->baseFlags |= k_XBASE_IS_ENTITY;
}

// An explicit list: a newly added base type is refused until it gets a case here.
bool xEntValidType(unsigned char baseType)
{
    switch (baseType)
    {
    case eBaseTypeTrigger:
    case eBaseTypeVillain:
    case eBaseTypePlayer:
    case eBaseTypePickup:
    case eBaseTypePlatform:
    case eBaseTypeDoor:
    case eBaseTypeSavePoint:
    case eBaseTypeItem:
    case eBaseTypeStatic:
    case eBaseTypeDynamic:
    case eBaseTypeBubble:
    case eBaseTypePendulum:
    case eBaseTypeHangable:
    case eBaseTypeButton:
    case eBaseTypeProj:
    case eBaseTypeDestructObj:
    case eBaseTypeUI:
    case eBaseTypeUIFont:
    case eBaseTypeProjectileType:
    case eBaseTypeEGenerator:
    case eBaseTypeBoulder:
    case eBaseTypeTeleportBox:
    case eBaseTypeZipLine:
    case eBaseTypeProjBomb:
    case eBaseTypeNPCEntity:
        return true;
    default:
        return false;
    }
}

bool xEntIsVisible(const xEnt* ent)
{
    if (gDrawInvisibleWalls)
    {
        return true;
    }
    // Masking first makes the other flag bits irrelevant. Flags 0x23 reduce to 0x01 and pass; 0x05
    // stays 0x05 and fails because the culled bit is set.
    return (ent->flags & (XENT_FLAG_VISIBLE | XENT_FLAG_VISIBILITY_CULLED | XENT_FLAG_HIDDEN)) == XENT_FLAG_VISIBLE;
}

void xEntShow(xEnt* ent)
{
    ent->flags |= XENT_FLAG_VISIBLE;
    VisUpdate(ent);
}

void xEntHide(xEnt* ent)
{
    ent->flags &= u8(~XENT_FLAG_VISIBLE);
    VisUpdate(ent);
}

// Culling has its own bit, apart from the visible bit. Switching it off again therefore does not
// reveal an entity that xEntHide has hidden.
void xEntVisibilityCullOn(xEnt* ent)
{
    ent->flags |= XENT_FLAG_VISIBILITY_CULLED;
    VisUpdate(ent);
}

void xEntVisibilityCullOff(xEnt* ent)
{
    ent->flags &= u8(~XENT_FLAG_VISIBILITY_CULLED);
    VisUpdate(ent);
}

// The base state goes first and the visible bit second; xEntLoad must read in the same order or
// the stream goes out of step.
void xEntSave(xEnt* ent, xSerial* s)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    xBaseSave(ent, s);
    xASSERTMSG(s, "s");
    if (!s)
    {
        return;
    }
    // Culled and hidden bits are not written, so a load leaves those two as they are in the
    // entity.
    s->Write_b1((ent->flags & XENT_FLAG_VISIBLE) ? 1 : 0);
}

void xEntLoad(xEnt* ent, xSerial* s)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(s, "s");
    if (!ent || !s)
    {
        return;
    }
    xBaseLoad(ent, s);
    s32 visible = 0;
    s->Read_b1(&visible);
    // Going through show and hide, rather than setting the bit directly, makes the visibility hook
    // run after a load.
    if (visible == 1)
    {
        xEntShow(ent);
    }
    else
    {
        xEntHide(ent);
    }
}

// The const is cast away, so the caller gets a writable pointer even from a const entity.
xVec3* xEntGetCenter(const xEnt* ent)
{
    return const_cast<xVec3*>(xBoundCenter(&ent->bound));
}

xMat4x3* xEntGetFrame(const xEnt* ent)
{
    xASSERTMSG(ent->model, "ent->model");
    return ent->model ? ent->model->Mat : nullptr;
}

// The result points into the model's matrix. Writing through it moves neither the motion frame nor
// the bound, and it is valid no longer than that matrix.
xVec3* xEntGetPos(const xEnt* ent)
{
    xASSERTMSG(ent->model, "ent->model");
    if (!ent->model || !ent->model->Mat)
    {
        return nullptr;
    }
    return &ent->model->Mat->pos;
}

// Changes the motion frame alone; the model matrix and the bound are not touched here.
void xEntAddToPos(xEnt* ent, const xVec3* dpos)
{
    // Only movers have a frame; without one there is nothing to move.
    xASSERTMSG(ent->frame, "ent->frame");
    if (ent->frame)
    {
        ent->frame->mat.pos += *dpos;
    }
}

// One of three signs is enough: the physics flag, a moving collision type, or a moves bit in
// moreFlags. A static entity with moreFlags 0x0100, for example, counts as moving.
bool xEntMoves(const xEnt& ent)
{
    return (ent.pflags & k_XENT_IS_MOVING) ||
           (ent.collType & (XENT_COLLTYPE_DYN | XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR)) ||
           (ent.moreFlags & (XENT_MORE_FLAGS_MOVES | XENT_MORE_FLAGS_MOVES_RT));
}

// The magnetic bit, 0x0200, lies in the high byte of moreFlags, which xEntReset keeps, so the
// setting outlives a reset.
void xEntSetMagnetic(xEnt* ent, bool on)
{
    if (on)
    {
        ent->moreFlags |= XENT_MORE_FLAGS_MAGNETIC;
    }
    else
    {
        ent->moreFlags &= u16(~XENT_MORE_FLAGS_MAGNETIC);
    }
}

// After the first point, lower is no greater than upper on each axis. A first position (5, 0, 0)
// sets both corners to it; a second one (-3, 2, 0) then gives lower (-3, 0, 0) and upper (5, 2,
// 0).
void xEntGrowGlobalBoundingBox(const xVec3* pos)
{
    if (all_ents_box_init)
    {
        all_ents_box.upper = *pos;
        all_ents_box.lower = *pos;
        all_ents_box_init = 0;
        // The first point already is the whole box, so there is nothing left to compare.
        return;
    }
    if (pos->x < all_ents_box.lower.x)
    {
        all_ents_box.lower.x = pos->x;
    }
    if (pos->y < all_ents_box.lower.y)
    {
        all_ents_box.lower.y = pos->y;
    }
    if (pos->z < all_ents_box.lower.z)
    {
        all_ents_box.lower.z = pos->z;
    }
    if (pos->x > all_ents_box.upper.x)
    {
        all_ents_box.upper.x = pos->x;
    }
    if (pos->y > all_ents_box.upper.y)
    {
        all_ents_box.upper.y = pos->y;
    }
    if (pos->z > all_ents_box.upper.z)
    {
        all_ents_box.upper.z = pos->z;
    }
}

// Hands out the shared box itself, not a copy: later grows show through the pointer.
xBox* xEntGetAllEntsBox()
{
    return &all_ents_box;
}

// Must run before the scene's entities are initialised, otherwise their positions would be added
// to the old box or forgotten. The corners themselves are not cleared, only marked as stale.
void xEntSceneInit()
{
#ifdef X_DEBUG
    xEntDebugInit();
#endif
    all_ents_box_init = 1;
}

void xEntSceneExit()
{
#ifdef X_DEBUG
    xEntDebugExit();
#endif
}

void xEntLoadCheckPoint()
{
}

void xEntStoreCheckPoint()
{
}

// ---- Setup and reset ---------------------------------------------------------

namespace
{
// The event table carries 455 under a placeholder name.
constexpr u32 eEventHit_Drefto = 455;

// Link source events that make an entity hittable.
constexpr u32 sHitEvents[] = {
    eEventHit,           eEventHit_Melee, eEventHit_Orbhop,     eEventHit_Orbsmash,    eEventHit_Orbroll,
    eEventHit_BurloSlam, eEventHit_Throw, eEventHit_PaddleLeft, eEventHit_PaddleRight, eEventHit_Drefto};

// Model-info ids of entities that always receive shadows.
constexpr u32 receive_models[] = {0xE71A065E, 0xAC1BEE23, 0x1B80E759, 0x93582686, 0xAC696C27, 0x1E373895,
                                  0x1E373896, 0x1E373897, 0x216EE348, 0x64F7DEF5, 0xB3BBCA7F, 0x557CB1CA,
                                  0xF07B67B4, 0x634D1A8C, 0x9C3DF2C1, 0xFD512D69, 0x86770A6E, 0xF72C1A2A,
                                  0x39BA103C, 0xBFFC0A5E, 0xB474D3BB, 0x97B0D79E, 0x37B476EF, 0xF3E92A2D,
                                  0xABAD2140, 0xE683650E, 0x2F70CD39, 0xD34FF538, 0x8E5A52C5};
static_assert(sizeof(receive_models) / sizeof(receive_models[0]) == 29);

// The two holdable turrets, whose animated collision does not suit them.
constexpr u32 sTurretIDs[] = {0x3159B667, 0x36A1171F};

// Tested for a non-zero result, so either of the two bits is enough.
constexpr u32 XMODEL_PIPE_TAKES_SURFACE = 0x00800000 | 0x01000000;
constexpr u32 XMODEL_PIPE_NO_SHADOW_REC = 0x0000FF00;

// A report made once per site that lets processing go on (xVALIDATE
// returns instead).
#ifdef X_DEBUG
#define XENT_VALIDATE_ONCE(cond)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
        {                                                                                                              \
            xVALIDATE_REPORT_ONCE(#cond);                                                                              \
        }                                                                                                              \
    } while (0)
#else
// sizeof keeps the condition compiled but not evaluated. A condition must therefore have no side
// effect that the program depends on.
#define XENT_VALIDATE_ONCE(cond) ((void)sizeof(!(cond)))
#endif

// Has to run after RefitBoundToModel, or the fit would replace this fixed box. It is also needed
// again on each reset with a model, because the reset reloads the low byte of moreFlags from the
// asset and may bring the animated-collision bit back. The box is 3.2 by 8 by 2.6 units, with its
// base at y = 0.
void HackHoldableTurret(xEnt* ent)
{
    if (ent->id != sTurretIDs[0] && ent->id != sTurretIDs[1])
    {
        return;
    }
    ent->moreFlags &= u16(~k_MORE_FLAGS_ANIM_COLL);
    ent->collLev = XENT_COLLLEV_OBB;
    ent->bound.box.box.upper = {1.6f, 8.0f, 1.3f};
    ent->bound.box.box.lower = {-1.6f, 0.0f, -1.3f};
}

// Needs a non-null asset. It runs after the base-type switch of xEntAddShadowRecFlag, so a listed
// model regains the flag even if that switch has just cleared it. The bit is written to the asset
// head as well, which xEntReset passes to xBaseReset.
void hack_receive_shadow(xEnt* ent)
{
    for (u32 id : receive_models)
    {
        if (ent->asset->modelInfoID == id)
        {
            ent->baseFlags |= k_XBASE_RECEIVES_SHADOWS;
            ent->asset->base.baseFlags |= k_XBASE_RECEIVES_SHADOWS;
            return;
        }
    }
}

// Refits a box bound to the collision model (or the model) in world space,
// an oriented-box bound in the model's own space; both over the whole model
// chain. Other bound types keep what their owner gave them.
void RefitBoundToModel(xEnt* ent)
{
    // A separate collision model takes precedence, since it may differ in shape from the drawn
    // one.
    const xModelInstance* m = ent->collModel ? ent->collModel : ent->model;
    if (!m)
    {
        return;
    }
    if (ent->bound.type == k_XBOUNDTYPE_BOX)
    {
        // This fit is in world space, so the model's matrix must hold the final placement before
        // the call.
        xBoxForModel(ent->bound.box.box, m, true);
        xBoundUpdate(&ent->bound);
    }
    else if (ent->bound.type == k_XBOUNDTYPE_OBB)
    {
        xBoxForModelLocal(ent->bound.box.box, m, true);
        // The centre follows the bound's matrix, when it has one.
        if (ent->bound.mat)
        {
            xBoundUpdate(&ent->bound);
        }
    }
}

// A stackable entity starts (or starts again) to fall.
void StartStackedFall(xEnt* ent)
{
    if (ent->flags & XENT_FLAG_STACKABLE)
    {
        // A plain assignment, not an OR: moving, velocity, drag and the other physics bits are
        // dropped and gravity alone remains.
        ent->pflags = k_XENT_HAS_GRAVITY;
    }
}

// A missing object and an object that is not an entity both give null. The flag test is what makes
// the downcast valid, so entities must carry k_XBASE_IS_ENTITY before others look them up.
xEnt* FindDriver(u32 id)
{
    xBase* b = zSceneFindObject(id);
    if (!b || !(b->baseFlags & k_XBASE_IS_ENTITY))
    {
        return nullptr;
    }
    return static_cast<xEnt*>(b);
}
} // namespace

// Certain base types are hittable outright, and so is a platform of subtype 12. Everything else,
// including the remaining platforms, needs at least one link whose source event is a hit.
void xEntAddHittableFlag(xEnt* ent)
{
    switch (ent->baseType)
    {
    case eBaseTypeNPCEntity:
    case eBaseTypeNPC:
    case eBaseTypeDestructObj:
    case eBaseTypeButton:
    case eBaseTypeBoulder:
        ent->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
        return;
    case eBaseTypePlatform:
        if (ent->subType == 12)
        {
            ent->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
            return;
        }
        break;
    default:
        break;
    }
    // The link pointer is part of the loop condition, so a non-zero count without a link table
    // ends the loop at once.
    for (u32 i = 0; i < ent->linkCount && ent->link; i++)
    {
        for (u32 ev : sHitEvents)
        {
            if (ent->link[i].srcEvent == ev)
            {
                ent->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
                return;
            }
        }
    }
}

// Apart from the model list, this function only takes the flag away. For the listed base types it
// keeps the value already in baseFlags unless the root model's pipe forbids shadows; other types
// lose it.
void xEntAddShadowRecFlag(xEnt* ent)
{
    switch (ent->baseType)
    {
    case eBaseTypePlatform:
    case eBaseTypeStatic:
    case eBaseTypeButton:
    case eBaseTypeDestructObj:
    case eBaseTypeNPC:
    case eBaseTypeBoulder:
    case eBaseTypeNPCEntity:
        if (ent->model && (ent->model->Pipe.Flags & XMODEL_PIPE_NO_SHADOW_REC))
        {
            ent->baseFlags &= u16(~k_XBASE_RECEIVES_SHADOWS);
        }
        break;
    default:
        ent->baseFlags &= u16(~k_XBASE_RECEIVES_SHADOWS);
        break;
    }
    if (ent->asset)
    {
        hack_receive_shadow(ent);
    }
}

void xEntDrivenBySetup(xEnt* ent)
{
    for (u32 i = 0; i < ent->linkCount && ent->link; i++)
    {
        const xLinkAsset& link = ent->link[i];
        if (link.dstEvent != eEventDrivenby)
        {
            continue;
        }
        xEnt* dent = FindDriver(link.dstAssetID);
        XENT_VALIDATE_ONCE(dent);
        if (!dent)
        {
            continue;
        }
        xASSERTMSG(dent->frame, "dent->frame");
        // One driver per rider is expected; a second one is reported in debug builds.
        XENT_VALIDATE_ONCE(!ent->driver);
        ent->driver = dent;
        if (s32(link.param[0]) != 0)
        {
            xEntDriveInfo* info = static_cast<xEntDriveInfo*>(xMemAlloc(
                gActiveHeap, u32(sizeof(xEntDriveInfo)), 0, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
            // A non-null driveInfo is what lets xEntReset place the rider relative to its driver.
            // If the allocation fails, the rider keeps its driver but has no fixed placement.
            ent->driveInfo = info;
            if (info)
            {
                *info = xEntDriveInfo{};
                xMat4x3 inv = {};
                // With the zeroed position this makes a full identity, so for a driver without a
                // frame the stored placement is simply the rider's world placement.
                xMat3x3Identity(&inv);
                if (dent->frame)
                {
                    // The driver's frame may still hold last reset's placement.
                    if (dent->model && dent->model->Mat)
                    {
                        dent->frame->mat = *dent->model->Mat;
                    }
                    xMat4x3OrthoInv(&inv, &dent->frame->mat);
                }
                if (ent->model && ent->model->Mat)
                {
                    // The rider's matrix times the driver's inverse, so that driveMat times the
                    // driver's frame yields the world placement again in xEntReset. Without
                    // rotation, a rider at (10, 2, 0) on a driver at (7, 2, 0) stores (3, 0, 0);
                    // with the driver at (9, 2, 0) it comes out at (12, 2, 0).
                    xMat4x3Mul(&info->driveMat, ent->model->Mat, &inv);
                }
                xMat4x3ToWorld(&info->centerOffset, &inv, xBoundCenter(&ent->bound));
                info->flags = XENT_DRIVE_ACTIVE;
            }
        }
        else
        {
            ent->driveInfo = nullptr;
        }
        // The field is seven bits wide: it counts up to 127, and one more would wrap it to 0.
        dent->driving_count = u8(dent->driving_count + 1);
    }
}

void xEntDrivenByReset(xEnt* ent)
{
    for (u32 i = 0; i < ent->linkCount && ent->link; i++)
    {
        const xLinkAsset& link = ent->link[i];
        if (link.dstEvent != eEventDrivenby)
        {
            continue;
        }
        // A rider's own creation resets it before the later rows of the
        // scene's object table exist, so a driver missing here may only be
        // missing yet; the set-up, once every object exists, reports the
        // ones that are missing for good.
        xEnt* dent = FindDriver(link.dstAssetID);
        if (!dent)
        {
            continue;
        }
        // A rider that already has a driver has been counted, so repeated resets do not raise the
        // driver's count again.
        if (!ent->driver)
        {
            dent->driving_count = u8(dent->driving_count + 1);
        }
        ent->driver = dent;
        if (ent->driveInfo)
        {
            ent->driveInfo->flags = XENT_DRIVE_ACTIVE;
        }
    }
}

// Looks up surfaces and drivers by id, so those objects must exist by now. The bound fit comes
// after the model work, and the turret override after the fit.
void xEntSetup(xEnt* ent)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    xASSERTMSG(ent->asset, "ent->asset");
    if (!ent->asset)
    {
        return;
    }
    xEntAsset* asset = ent->asset;

    xBaseSetup(ent);
    ent->baseFlags |= k_XBASE_IS_ENTITY;

    if (asset->surfaceID != 0)
    {
        xBase* b = zSceneFindObject(asset->surfaceID);
        // The type test guards the cast below: an id that resolves to some other kind of object is
        // ignored.
        if (b && b->baseType == eBaseTypeSurface)
        {
            xSurface* surf = static_cast<xSurface*>(b);
            surf->type = 1;
            surf->ent = ent;
            if (ent->model)
            {
                // A model without further parts takes the surface whatever its pipe flags say. In
                // a chain, just the parts whose pipe asks for it do.
                if (!ent->model->Next)
                {
                    ent->model->Surf = surf;
                }
                else
                {
                    for (xModelInstance* m = ent->model; m; m = m->Next)
                    {
                        if (m->Pipe.Flags & XMODEL_PIPE_TAKES_SURFACE)
                        {
                            m->Surf = surf;
                        }
                    }
                }
            }
        }
    }

    xEntDrivenBySetup(ent);

    if (ent->model)
    {
        // Colours the root of the chain only; xEntReset goes through all the parts.
        ent->model->RedMultiplier = asset->redMult;
        ent->model->GreenMultiplier = asset->greenMult;
        ent->model->BlueMultiplier = asset->blueMult;
        ent->model->Alpha = asset->seeThru;
    }

    xEntAddHittableFlag(ent);
    xEntAddShadowRecFlag(ent);
    zCollGeom_EntSetup(ent);

#ifdef X_DEBUG
    if (ent->collLev == XENT_COLLLEV_MODEL && ent->chkby != 0)
    {
        const xVec3& sc = asset->scale;
        // Both other axes are compared with x. A scale of (1, 1, 1.0005) passes the 0.001
        // tolerance, (1, 1, 1.01) does not.
        if (std::fabs(sc.y - sc.x) > 0.001f || std::fabs(sc.z - sc.x) > 0.001f)
        {
            xFAIL("Non-uniform scale on model with collision--FATAL ERROR\nEntity:  %s\n", zSceneGetName(ent));
        }
    }
#endif

    if (ent->model)
    {
        RefitBoundToModel(ent);
    }
    if (ent->moreFlags & k_MORE_FLAGS_ANIM_COLL)
    {
        anim_coll::reset(*ent);
    }
    HackHoldableTurret(ent);
    StartStackedFall(ent);
}

void xEntReset(xEnt* ent)
{
    xASSERTMSG(ent, "ent");
    if (!ent || !ent->asset)
    {
        xASSERTMSG(ent && ent->asset, "ent->asset");
        return;
    }
    xEntReset(ent, ent->asset->pos, ent->asset->ang);
}

// The given position and angles apply unless the entity has a fixed placement on a driver with a
// frame and no scene-wide reset or initialisation is running. In that case the matrix comes from
// the driver and both arguments have no effect on it.
void xEntReset(xEnt* ent, const xVec3& pos, const xVec3& angIn)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    xASSERTMSG(ent->asset, "ent->asset");
    if (!ent->asset)
    {
        return;
    }
    xEntAsset* asset = ent->asset;

    xBaseReset(ent, &asset->base);
    ent->baseFlags |= k_XBASE_IS_ENTITY;

    // The culled bit comes from the entity and the other seven from the asset. Entity flags 0x05
    // with asset flags 0x02 give 0x06: still culled, no longer visible.
    ent->flags = u8((ent->flags & XENT_FLAG_VISIBILITY_CULLED) | (asset->flags & ~XENT_FLAG_VISIBILITY_CULLED));
    ent->miscflags = 0;
    // Run-time 0x0310 with an asset value of 0x20 becomes 0x0320. The hittable bit 0x0010 is lost
    // this way, so it has to be worked out again just below.
    ent->moreFlags = u16((ent->moreFlags & 0xFF00) | asset->moreFlags);

    xEntAddHittableFlag(ent);
    xEntAddShadowRecFlag(ent);

    // Works on a copy, because the argument may be the asset's own angles. A NaN is replaced by 0
    // there, before it can spread through the whole matrix.
    xVec3 ang = angIn;
    for (f32* a : {&ang.x, &ang.y, &ang.z})
    {
        if (std::isnan(*a))
        {
            xFAIL("NAN");
            *a = 0.0f;
        }
    }

    xMat4x3 mat;
    if (ent->driver && ent->driver->frame && ent->driveInfo && !gInSceneResetOrInit)
    {
        xMat4x3Mul(&mat, &ent->driveInfo->driveMat, &ent->driver->frame->mat);
        if (ent->driver->driving_reset)
        {
            ent->driveInfo->flags |= XENT_DRIVE_SKIP;
        }
    }
    else
    {
        xMat3x3Euler(&mat, ang.x, ang.y, ang.z);
        XENT_VALIDATE_ONCE(xVec3Dot(&ent->asset->scale, &ent->asset->scale) > 0.0f);
        // The scale goes into the lengths of the axes, after the rotation. A scale x of 2 doubles
        // the right axis and leaves the position alone.
        mat.right *= asset->scale.x;
        mat.up *= asset->scale.y;
        mat.at *= asset->scale.z;
        mat.pos = pos;
        mat.pad3 = 0;
    }

    if (ent->model)
    {
        xModelInstance* model = ent->model;
        if (model->Mat)
        {
            *model->Mat = mat;
        }
        if (ent->collModel && ent->collModel != model && ent->collModel->Mat)
        {
            *ent->collModel->Mat = mat;
        }
        // Comes after the matrices are stored, since a box bound is fitted from them in world
        // space.
        RefitBoundToModel(ent);
        if (ent->moreFlags & k_MORE_FLAGS_ANIM_COLL)
        {
            anim_coll::reset(*ent);
        }
        HackHoldableTurret(ent);
        for (xModelInstance* m = model; m; m = m->Next)
        {
            m->RedMultiplier = asset->redMult;
            m->GreenMultiplier = asset->greenMult;
            m->BlueMultiplier = asset->blueMult;
            // Turns a byte into a fraction: 255 gives 1.0 and 128 about 0.502. Unlike in
            // xEntSetup, the material and not the asset's seeThru decides.
            m->Alpha = f32(xModelFirstMaterialAlpha(m)) / 255.0f;
            m->Scale[0] = m->Scale[1] = m->Scale[2] = 0.0f;
        }
        if (model->combinedAnimBound)
        {
            // Done once ahead of the loop and not per part, because all parts are evaluated with
            // this same box.
            model->combinedAnimBound->upper.x = -1.0e38f;
        }
        for (xModelInstance* m = model; m; m = m->Next)
        {
            // The evaluation flag is forced on for this one call and then put back, so a part that
            // had it off is evaluated here too without staying switched on.
            u16 oldFlags = m->Flags;
            m->Flags |= XMODEL_FLAG_EVAL;
            xModelEvalSingle(m, model->combinedAnimBound);
            m->Flags = oldFlags;
        }
    }

    // Runs after the matrix is made, so a driver first bound here has no influence on the
    // placement of this reset.
    xEntDrivenByReset(ent);

    if (ent->frame)
    {
        xEntFrame* frame = ent->frame;
        frame->mat = mat;
        // While others ride on this entity, oldmat keeps the earlier placement and driving_reset
        // marks the jump for riders to see. Otherwise both matrices are made equal, so the reset
        // does not look like movement within a frame.
        if (ent->driving_count != 0 && !gInSceneResetOrInit)
        {
            ent->driving_reset = 1;
        }
        else
        {
            frame->oldmat = frame->mat;
        }
        // Clears requested deltas and velocities, so that motion from before the reset does not
        // carry on from the new place.
        frame->dpos = {};
        frame->dvel = {};
        frame->vel = {};
        frame->oldvel = {};
        // The axis field holds Euler angles here, not a unit axis; the angle beside it is zero.
        frame->rot.axis = asset->ang;
        frame->rot.angle = 0.0f;
        frame->oldrot = frame->rot;
    }

    // Comes late because the hook takes the position from the finished model matrix.
    if (ent->bupdate && ent->model && ent->model->Mat)
    {
        ent->bupdate(ent, &ent->model->Mat->pos);
    }

    StartStackedFall(ent);

    // The flags were assigned directly above, without xEntShow or xEntHide, so a static entity's
    // hook has to be called here to learn of the change.
    if (ent->baseType == eBaseTypeStatic && ent->visUpdate)
    {
        ent->visUpdate(ent);
    }
}
