/*
 * Moves blocks one grid cell at a time when something hits them. EventCB passes a hit to
 * EntityHit, which picks the axis away from the hitter, checks the next cell with CheckPos and
 * sets dir and speed. MoveCB then runs Move each frame, which slows the block and snaps it to the
 * grid as it stops. Carry moves a block directly, without speed. SPEED_KNOCKBACK, GRID_CELL_SIZE
 * and DECEL are shared by all blocks and must agree, which CalcDecel sees to.
 */
#include "zPushableObject.h"

#include "OSReport.h"
#include "RpClump.h"
#include "xBound.h"
#include "xCollideOBB.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xScene.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cmath>
#include <new>

f32 zPushableObject::SPEED_KNOCKBACK = 8.0f;
f32 zPushableObject::GRID_CELL_SIZE = 1.0f;
f32 zPushableObject::DECEL = 32.0f;

namespace
{
// Tolerance for both a speed that counts as none and a direction component that counts as zero.
constexpr f32 kEps = 0.00001f;
constexpr u8 k_PUSHABLE_BASE_FLAGS = 9;
constexpr u8 k_PUSHABLE_ENT_FLAGS = 0x21;
constexpr u8 k_CHECK_CHKBY = 0x10;     // as the player sees the scene
constexpr u8 k_CHECK_COLLTYPES = 0x46; // world geometry, static and dynamic entities

// The entity record every pushable object is made from; its id is set to
// each object's own before that object's entity is made.
xEntAsset sSharedEntAsset{};
bool sSharedFilled = false;

const char* NameOf(u32 id)
{
    const char* n = xSTAssetNameOrID(id);
    return n != nullptr ? n : "";
}

// Accepts an id only if the asset is present and its type tag is a model or a model info, so that
// Init can refuse a bad id before making the entity.
bool IsModel(u32 id)
{
    if (id == 0 || xSTFindAsset(id) == nullptr)
    {
        return false;
    }
    const u32 tag = xSTAssetTypeTag(id);
    return tag == xFourCC("MINF") || tag == xFourCC("MODL");
}

xEntAsset& SharedEntAsset()
{
    if (!sSharedFilled)
    {
        sSharedEntAsset = xEntAsset{};
        sSharedEntAsset.base.baseType = eBaseTypePushableObject;
        sSharedEntAsset.base.baseFlags = k_PUSHABLE_BASE_FLAGS;
        sSharedEntAsset.flags = k_PUSHABLE_ENT_FLAGS;
        // Scale and colour multipliers start at zero in the cleared record, so they are set to 1
        // to leave the model unchanged.
        sSharedEntAsset.scale = {1.0f, 1.0f, 1.0f};
        sSharedEntAsset.redMult = sSharedEntAsset.greenMult = sSharedEntAsset.blueMult = 1.0f;
        sSharedEntAsset.seeThru = 1.0f;
        sSharedFilled = true;
    }
    return sSharedEntAsset;
}

// Also undoes a half-made entity, when the model fails after xEntInit. With baseFlags 0 the entity
// bit is gone, so From returns null and events and moves pass the object by.
void MakeInert(zPushableObject* o, const xDynAsset* asset)
{
    o->id = asset != nullptr ? asset->base.id : 0;
    o->baseType = eBaseTypePushableObject;
    o->baseFlags = 0;
    o->pushAsset = nullptr;
    o->model = nullptr;
    o->frame = nullptr;
}

#ifdef X_DEBUG
void CalcDecelCB(const tweak_info&)
{
    zPushableObject::CalcDecel();
}
// Recomputes DECEL when either tweak changes. With a stale value the block would run out of speed
// before or after the cell's end.
const tweak_callback sDecelCB = tweak_callback::create_change(CalcDecelCB);
#endif
} // namespace

void zPushableObjectRegisterSchemas()
{
    // The model id, the start cell's two whole numbers and the height, the links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(2), xPKRS_F32(1), xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zPushableObjectAsset::type_name()), layout);
}

// Stopping from speed v over distance s takes v * v / (2 * s): 8 * 8 / (2 * 1) = 32, so a knock
// lasts 0.25 seconds. A cell size of 0 gives 0 instead of a division by zero.
void zPushableObject::CalcDecel()
{
    DECEL = GRID_CELL_SIZE > 0.0f ? SPEED_KNOCKBACK * SPEED_KNOCKBACK / (2.0f * GRID_CELL_SIZE) : 0.0f;
}

void zPushableObject::AddStaticTweaks()
{
    CalcDecel();
#ifdef X_DEBUG
    xDebugAddTweak("Player|Context Objects|Push/Pull|SPEED_KNOCKBACK", &SPEED_KNOCKBACK, 0.0f, 100.0f, &sDecelCB,
                   nullptr, 0);
    xDebugAddTweak("Player|Context Objects|Push/Pull|GRID_CELL_SIZE", &GRID_CELL_SIZE, 0.0f, 100.0f, &sDecelCB, nullptr,
                   0);
#endif
}

f32 zPushableObject::RoundToGrid(f32 v)
{
    const f32 cell = GRID_CELL_SIZE;
    if (!(cell > 0.0f))
    {
        return v;
    }
    const f32 q = v / cell;
    // Halves round away from zero, the same on both sides: with a cell of 1, 2.5 becomes 3 and
    // -2.5 becomes -3.
    const f32 whole = q > 0.0f ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f);
    return whole * cell;
}

// The record must have room for a whole object, which is constructed in place. Each failure leaves
// an inert object there, so the record can still be found by its id.
void zPushableObject::Init(void* record, xDynAsset* asset, u32 size)
{
    zPushableObject* o = new (record) zPushableObject{};
    if (!xDynAssetCheck<zPushableObjectAsset>(asset, size))
    {
        MakeInert(o, asset);
        return;
    }
    zPushableObjectAsset* a = reinterpret_cast<zPushableObjectAsset*>(asset);
    if (!IsModel(a->modelID))
    {
        OSReport("Pushable object %s: its model 0x%08X (%s) is not a model or a model info. The object is "
                 "inert.\n",
                 NameOf(asset->base.id), a->modelID, NameOf(a->modelID));
        MakeInert(o, asset);
        return;
    }
    o->pushAsset = a;
    xEntAsset& ea = SharedEntAsset();
    ea.base.id = asset->base.id;
    xEntInit(o, &ea);
    zEntParseModelInfo(o, a->modelID);
    xEntSetup(o);
    if (o->model == nullptr || o->model->Mat == nullptr)
    {
        OSReport("Pushable object %s: its model 0x%08X (%s) could not be made. The object is inert.\n",
                 NameOf(asset->base.id), a->modelID, NameOf(a->modelID));
        MakeInert(o, asset);
        return;
    }
    o->link = asset->base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    o->linkCount = asset->base.linkCount;
    o->collType = XENT_COLLTYPE_DYN;
    o->collLev = XENT_COLLLEV_MODEL;
    o->bound.type = k_XBOUNDTYPE_OBB;
    // The box is kept in model space and the bound points at the model's own matrix, so the box
    // turns and moves with the block.
    o->bound.mat = o->model->Mat;
    // The block's box in its own space (a model without geometry keeps
    // the empty box it was made with).
    if (o->model->Data != nullptr && RpAtomicGetGeometry(o->model->Data) != nullptr)
    {
        xBoxForModelLocal(o->bound.box.box, o->model, true);
    }
    xEntInitForType(o);
    o->eventFunc = EventCB;
    o->move = MoveCB;
    o->Reset();
}

// The gate from a plain object to a usable block: null for null, another type, a non-entity or an
// inert object. The callbacks rely on it before they touch the model.
zPushableObject* zPushableObject::From(xBase* b)
{
    if (b == nullptr || b->baseType != eBaseTypePushableObject || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
    {
        return nullptr;
    }
    zPushableObject* o = static_cast<zPushableObject*>(static_cast<xEnt*>(b));
    return o->Inert() ? nullptr : o;
}

const xVec3& zPushableObject::GetPos() const
{
    // Reads the model without a test, so the object must not be inert.
    return model->Mat->pos;
}

void zPushableObject::Reset()
{
    if (Inert())
    {
        return;
    }
    // locationX and locationZ are used as world coordinates and are not multiplied by the cell
    // size.
    const xVec3 pos = {f32(pushAsset->locationX), pushAsset->locationY, f32(pushAsset->locationZ)};
    const xVec3 ang = {0.0f, 0.0f, 0.0f};
    xEntReset(this, pos, ang);
    eventFunc = EventCB;
    move = MoveCB;
    // Ends any slide still running, which would otherwise carry on from the start cell.
    speed = 0.0f;
    dir = {0.0f, 0.0f, 0.0f};
    xBoundUpdate(&bound);
}

// Tests the block's box at pos with its present rotation, on a copy of the matrix, so the block
// itself does not move. Without a scene the answer is false, which keeps the block where it is.
bool zPushableObject::CheckPos(const xVec3& pos) const
{
    if (Inert() || globals.sceneCur == nullptr)
    {
        return false;
    }
    xMat4x3 m = *model->Mat;
    m.pos = pos;
    return !xOBBHitsScene(bound.box.box, m, globals.sceneCur, this, k_CHECK_CHKBY, k_CHECK_COLLTYPES);
}

void zPushableObject::EntityHit(const xEnt* hitter)
{
    // A block already sliding ignores further hits, so one knock moves it one cell.
    if (Inert() || hitter == nullptr || std::fabs(speed) > kEps)
    {
        return;
    }
    const xMat4x3& m = *model->Mat;
    const xVec3* hp = hitter->model != nullptr && hitter->model->Mat != nullptr ? &hitter->model->Mat->pos
                      : hitter->frame != nullptr                                ? &hitter->frame->mat.pos
                                                                                : nullptr;
    if (hp == nullptr)
    {
        return;
    }
    xVec3 d = m.pos;
    d -= *hp;
    // The offset from hitter to block is measured along the block's two level axes, and the longer
    // part wins. With 2 along at and -0.5 along right, the block goes along at. Negative parts
    // flip the axis so it points away from the hitter, and a tie goes to right.
    const f32 a = d.dot(m.at);
    const f32 r = d.dot(m.right);
    xVec3 axis;
    if (std::fabs(a) > std::fabs(r))
    {
        axis = m.at;
        if (a < 0.0f)
        {
            axis.Negate();
        }
    }
    else
    {
        axis = m.right;
        if (r < 0.0f)
        {
            axis.Negate();
        }
    }
    xVec3 next = m.pos;
    next.AddScale(axis, GRID_CELL_SIZE);
    // The target cell is tested before the slide begins, because Move makes no test of its own.
    if (!CheckPos(next))
    {
        return;
    }
    dir = axis;
    speed = SPEED_KNOCKBACK;
}

// Hands the entity update an offset in dpos and does not touch the matrix itself.
void zPushableObject::Move(f32 dt, xEntFrame* frame)
{
    if (Inert() || frame == nullptr || !(speed > 0.0f))
    {
        return;
    }
    const f32 next = speed - DECEL * dt;
    if (next > 0.0f)
    {
        frame->dpos = dir;
        // The mean of the old and new speed gives the exact distance under steady slowing. With dt
        // = 0.05 the speed drops from 8 to 6.4 and the block moves 0.36.
        frame->dpos.Scale(dt * (speed + next) * 0.5f);
        speed = next;
    }
    else
    {
        speed = 0.0f;
        xASSERTMSG(std::fabs(dir.x) <= kEps || std::fabs(dir.z) <= kEps,
                   "Dir should be in one of the cardinal directions");
        const xVec3& p = model->Mat->pos;
        frame->dpos = {0.0f, 0.0f, 0.0f};
        // The last frame closes the gap to the nearest grid line, along the slide's axis only. A
        // block sliding along x that stands at 2.96 gets 0.04, and its z stays as it was.
        if (std::fabs(dir.x) <= kEps)
        {
            frame->dpos.z = RoundToGrid(p.z) - p.z;
        }
        else
        {
            frame->dpos.x = RoundToGrid(p.x) - p.x;
        }
    }
    frame->mode |= XENT_MODE_DPOS;
}

// Makes no collision test, so the caller should ask CheckPos first. Snapping rounds x and z but
// leaves the height alone.
void zPushableObject::Carry(const xVec3& d, bool snap)
{
    if (Inert())
    {
        return;
    }
    xVec3 p = model->Mat->pos;
    p += d;
    if (snap)
    {
        p.x = RoundToGrid(p.x);
        p.z = RoundToGrid(p.z);
    }
    // The model, the frame, the bound and the grid entry each depend on the position and must be
    // updated together, or drawing and collision would disagree.
    model->Mat->pos = p;
    if (frame != nullptr)
    {
        frame->mat.pos = p;
    }
    xBoundUpdate(&bound);
    zGridUpdateEnt(this);
}

void zPushableObject::MoveCB(xEnt* ent, xScene*, f32 dt, xEntFrame* frame)
{
    if (zPushableObject* o = From(ent))
    {
        o->Move(dt, frame);
    }
}

// Returns 1 for every event, handled or not, and for an inert target.
s32 zPushableObject::EventCB(xBase* from, xBase* to, u32 event, const f32*, xBase*, u32)
{
    zPushableObject* o = From(to);
    if (o == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventHit:
        // Only an entity has a place to be knocked away from.
        if (from != nullptr && (from->baseFlags & k_XBASE_IS_ENTITY) != 0)
        {
            o->EntityHit(static_cast<xEnt*>(from));
        }
        break;
    case eEventReset:
        o->Reset();
        break;
    default:
        break;
    }
    return 1;
}
