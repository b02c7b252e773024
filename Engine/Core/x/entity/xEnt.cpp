#include "xEnt.h"

#include "xDebug.h"
#include "xEntDebug.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xSerial.h"
#include "zBase.h"
#include "zMain.h"

// The 80-byte head: object head, four flag bytes, the surface id, eleven
// floats (angles, position, scale, colour, alpha, fade speed), two ids.
const xPKRSchemaStep xEntAssetSchema[] = {xPKRS_BaseHead(), xPKRS_U8(4), xPKRS_U32(1), xPKRS_F32(14),
                                          xPKRS_U32(2), xPKRS_End()};

xBox all_ents_box = {};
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

void VisUpdate(xEnt* ent)
{
    if (ent->visUpdate)
    {
        ent->visUpdate(ent);
    }
}
} // namespace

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
    ent->camcollModel = nullptr;
    ent->frame = nullptr;
    ent->collis = nullptr;
    ent->simpShadow = nullptr;
    ent->entShadow = nullptr;
    ent->anim_coll = nullptr;
    ent->baseFlags |= k_XBASE_IS_ENTITY;
    xGridBoundInit(&ent->gridb, ent);
    if (asset)
    {
        xEntGrowGlobalBoundingBox(&asset->pos);
    }
}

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
        ent->chkby = XENT_COLLTYPE_PLYR;
        ent->penby = XENT_COLLTYPE_PLYR;
        break;
    case XENT_COLLTYPE_PLYR:
        ent->pflags |= k_XENT_IS_MOVING | k_XENT_HAS_VELOCITY;
        ent->move = nullptr;
        ent->frame = AllocFrame(eMemMgrTag_Player);
        ent->chkby = 0;
        ent->penby = 0;
        ent->collis = AllocCollis(eMemMgrTag_Player);
        if (ent->collis)
        {
            ent->collis->chk = 0x4F; // trig, stat, dyn, npc and the world
            ent->collis->pen = 0x4E; // the same but triggers
            ent->collis->post = nullptr;
            ent->collis->depenq = nullptr;
        }
        break;
    default:
        break;
    }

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
    if (visible == 1)
    {
        xEntShow(ent);
    }
    else
    {
        xEntHide(ent);
    }
}

xVec3* xEntGetCenter(const xEnt* ent)
{
    return const_cast<xVec3*>(xBoundCenter(&ent->bound));
}

xMat4x3* xEntGetFrame(const xEnt* ent)
{
    xASSERTMSG(ent->model, "ent->model");
    return ent->model ? ent->model->Mat : nullptr;
}

xVec3* xEntGetPos(const xEnt* ent)
{
    xASSERTMSG(ent->model, "ent->model");
    if (!ent->model || !ent->model->Mat)
    {
        return nullptr;
    }
    return &ent->model->Mat->pos;
}

void xEntAddToPos(xEnt* ent, const xVec3* dpos)
{
    // Only movers have a frame; without one there is nothing to move.
    xASSERTMSG(ent->frame, "ent->frame");
    if (ent->frame)
    {
        ent->frame->mat.pos += *dpos;
    }
}

bool xEntMoves(const xEnt& ent)
{
    return (ent.pflags & k_XENT_IS_MOVING) ||
           (ent.collType & (XENT_COLLTYPE_DYN | XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR)) ||
           (ent.moreFlags & (XENT_MORE_FLAGS_MOVES | XENT_MORE_FLAGS_MOVES_RT));
}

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

void xEntGrowGlobalBoundingBox(const xVec3* pos)
{
    if (all_ents_box_init)
    {
        all_ents_box.upper = *pos;
        all_ents_box.lower = *pos;
        all_ents_box_init = 0;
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

xBox* xEntGetAllEntsBox()
{
    return &all_ents_box;
}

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
