/*
 * Builds trigger volumes from their assets, tests points, spheres and segments against them, and
 * fires the links that watch other objects. zEntTriggerInit checks the asset's size, then fills
 * the frame, the box and the jump planes that the later calls read; `valid` records whether that
 * succeeded, and the tests and the update refuse a trigger without it. Each update first moves a
 * riding trigger, then compares every watched object with the volume and sends an event when it
 * has crossed. Mount, dismount and reset requests arrive through the event callback. In
 * development builds a debug mode and a set of draw switches, both kept in file-level state,
 * choose which triggers are drawn.
 */
#include "zEntTrigger.h"
#include "zPropInit.h"

#include "xCamTransition.h"
#include "xDraw.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xSerial.h"
#include "xutil.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zINPC.h"
#include "zPad.h"
#include "zScene.h"

#include "OSReport.h"
#include "xDebug.h"
#include "zBase.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xpkrschema.h"
#include "xScene.h"
#include "xstransvc.h"

#include <cmath>
#include <cstring>

namespace
{
// Bytes per link in the size check of zEntTriggerInit. The update loop steps through the links by
// the size of xLinkAsset, so the two must agree or the check covers the wrong range.
constexpr u32 k_LINK_SIZE = 32;

// After the entity part come 12 floats for p[0] to p[3], three 32-bit words for the union and two
// 16-bit values for `flags` and `safeAreaRadius`: 48 + 12 + 4 = 64 bytes, the size of
// xTriggerAsset. The union goes as plain words because it may hold IDs as well as floats. A change
// to the struct has to be repeated here.
const xPKRSchemaStep s_trigSchema[] = {
    xPKRS_Array(1, xEntAssetSchema), xPKRS_F32(12), xPKRS_U32(3), xPKRS_U16(2), xPKRS_Links(), xPKRS_End()};

// Reads past the plain entity asset, so it may be used only once the asset is known to hold the
// whole record, which is what `valid` stands for.
const zEntTriggerFullAsset* Full(const zEntTrigger& t)
{
    return reinterpret_cast<const zEntTriggerFullAsset*>(t.asset);
}

// The box trigger's frame: rotated by the asset's angles about its
// position, centred on the middle of the two corners.
void PlaceBox(zEntTrigger* t)
{
    const zEntTriggerFullAsset* a = Full(*t);
    xEntFrame* f = t->frame;
    xMat3x3Euler(&f->mat, a->ent.ang.x, a->ent.ang.y, a->ent.ang.z);
    // The middle is taken relative to the asset's position because the rotation turns about that
    // position. With the position at x = 10 and corners at x = 12 and 16, the offset is 4;
    // unturned, the box centres on x = 14, and after a half turn about y on x = 6.
    xVec3 mid{0.5f * (a->trig.p[0].x + a->trig.p[1].x) - a->ent.pos.x,
              0.5f * (a->trig.p[0].y + a->trig.p[1].y) - a->ent.pos.y,
              0.5f * (a->trig.p[0].z + a->trig.p[1].z) - a->ent.pos.z};
    xVec3 turned{};
    xMat3x3RMulVec(&turned, &f->mat, &mid);
    f->mat.pos = xVec3{a->ent.pos.x + turned.x, a->ent.pos.y + turned.y, a->ent.pos.z + turned.z};
    // Old and new matrix start equal, so placing the trigger does not look like a movement.
    f->oldmat = f->mat;
}

// A point taken into the box trigger's frame.
xVec3 ToLocal(const zEntTrigger& t, const xVec3& p)
{
    // The origin comes off before the turn, the reverse order of PlaceBox. zEntTriggerHitsSphere
    // compares a world radius with distances in this frame, which holds only while the matrix is a
    // pure rotation without scale.
    const xVec3 d{p.x - t.frame->mat.pos.x, p.y - t.frame->mat.pos.y, p.z - t.frame->mat.pos.z};
    xVec3 out{};
    xMat3x3LMulVec(&out, &t.frame->mat, &d);
    return out;
}

// Points on a face count as inside. A box whose lower bound exceeds its upper bound on some axis
// contains nothing.
bool InBox(const xVec3& p, const xBox& b)
{
    return p.x >= b.lower.x && p.x <= b.upper.x && p.y >= b.lower.y && p.y <= b.upper.y && p.z >= b.lower.z &&
           p.z <= b.upper.z;
}

// Where the segment's line meets the plane `axis` = value; the other two
// coordinates (the next axes in turn) in u and v. False when the segment
// hardly moves along the axis.
bool RayHitsPlane(const xVec3& start, const xVec3& end, s32 axis, f32 value, f32& u, f32& v)
{
    const f32 s[3] = {start.x, start.y, start.z};
    const f32 e[3] = {end.x, end.y, end.z};
    const f32 d = e[axis] - s[axis];
    // Guards the division below against a segment that is parallel, or nearly so, to the plane; u
    // and v are then left as the caller set them.
    if (d < 0.00001f && d > -0.00001f)
    {
        return false;
    }
    // The fraction is not clamped, so the meeting point may lie beyond either end of the segment
    // and the caller has to rule that out. From (0,0,0) to (10,4,2) with axis 0 and value 5, the
    // fraction is 0.5, and u = 2 (y), v = 1 (z).
    const f32 t = (value - s[axis]) / d;
    const s32 a = (axis + 1) % 3;
    const s32 b = (axis + 2) % 3;
    u = s[a] + t * (e[a] - s[a]);
    v = s[b] + t * (e[b] - s[b]);
    return true;
}

// The sphere touches the vertical cylinder of the radius around `axis`
// between the heights y0 and y1 (equal for a flat disc).
bool SphereHitsUprightCylinder(const xSphere& s, const xVec3& axis, f32 radius, f32 y0, f32 y1)
{
    const f32 dx = s.center.x - axis.x;
    const f32 dz = s.center.z - axis.z;
    // How far the centre lies outside the wall, zero when it is within the radius. Together with
    // the height gap `dy` it forms a right triangle to the nearest point of the cylinder: 3
    // outside the wall and 4 above the top is a distance of 5, so a sphere of radius 5 just
    // touches.
    f32 out = std::sqrt(dx * dx + dz * dz) - radius;
    out = out > 0.0f ? out : 0.0f;
    const f32 dy = s.center.y < y0 ? y0 - s.center.y : (s.center.y > y1 ? s.center.y - y1 : 0.0f);
    return out * out + dy * dy <= s.r * s.r;
}

// Adapts the typed update to the entity's `update` hook. The cast holds because the hook is set on
// triggers alone, by zEntTriggerInit and zEntTriggerReset.
void UpdateCB(xEnt* e, xScene* sc, f32 dt)
{
    zEntTriggerUpdate(static_cast<zEntTrigger*>(e), sc, dt);
}

// Plain triggers ride: the trigger is the driven entity.
void InitDrive(zEntTrigger* t)
{
    xEntDriveInit(&t->drive, t);
    t->drive.flags = 1;
}

// The four side planes of a jump volume, from the box's half extents
// taken to world space through the frame.
void BuildJumpFaces(zEntTrigger* t, u16 flags)
{
    // Needs the frame and `triggerBox` already filled. The planes are in world space and are built
    // once: eJumpVolume is part of eNotPlainTriggerMask, so a jump volume never rides, and
    // PlaceBox on reset gives the same frame again.
    const xMat4x3& m = t->frame->mat;
    const xVec3 h = t->triggerBox.upper;
    auto corner = [&](f32 sx, f32 sz) {
        const xVec3 local{sx * h.x, h.y, sz * h.z};
        xVec3 w{};
        xMat3x3RMulVec(&w, &m, &local);
        return xVec3{w.x + m.pos.x, w.y + m.pos.y, w.z + m.pos.z};
    };
    const xVec3 normals[4] = {m.right, xVec3{-m.at.x, -m.at.y, -m.at.z}, xVec3{-m.right.x, -m.right.y, -m.right.z},
                              m.at};
    // Corner i lies on face i, as Init needs a point of the plane: corner(1, -1) has local z =
    // -h.z and so belongs to face 1, whose normal is -at. Keep both tables in the same order.
    const xVec3 corners[4] = {corner(1, 1), corner(1, -1), corner(-1, -1), corner(-1, 1)};
    JumpTriggerExtra& j = t->jumpTriggerExtra;
    for (s32 i = 0; i < JumpTriggerExtra::MAX_FACES; i++)
    {
        // The normal goes in first, since Init is handed only a point of the plane.
        j.faces[i].norm = normals[i];
        j.faces[i].Init(corners[i]);
        // Relies on the four closed bits being consecutive: 0x0020 << 2 is 0x0080,
        // eJumpFace2Closed.
        j.jumpFaces[i] = (flags & (eJumpFace0Closed << i)) ? -1 : i;
    }
}

// The point a watch link tests for the watched object: the centre of an
// entity's bound sphere, else the position of its model's matrix. False
// when the object is none of these (reported once per link).
bool WatchedPoint(zEntTrigger* t, s32 linkIndex, u32 id, xBase* b, xVec3& point)
{
    // Links 32 apart share a bit, so after link 1 has reported, link 33 stays silent.
    // zEntTriggerInit clears the bits; zEntTriggerReset does not do so itself.
    const u32 bit = 1u << (u32(linkIndex) & 31u);
    auto report = [&](const char* why) {
        if (!(t->watchReported & bit))
        {
            t->watchReported |= bit;
            OSReport("Trigger 0x%08X (%s): watched object 0x%08X %s; it counts as outside\n", t->id, zSceneGetName(t),
                     id, why);
        }
    };
    if (b == nullptr)
    {
        if (!(t->watchReported & bit))
        {
            t->watchReported |= bit;
            char scene[8] = "none";
            if (globals.sceneCur != nullptr)
            {
                // Exactly four characters of the tag are copied, without a terminator, so one is
                // added behind them.
                std::memcpy(scene, xUtil_idtag2string(globals.sceneCur->sceneID, 0), 4);
                scene[4] = 0;
            }
            OSReport("Can't find entity with ID 0x%08X in current scene %s\n", id, scene);
        }
        return false;
    }
    xEnt* e = nullptr;
    // An NPC is asked for its entity through zINPC, and this comes before the flag test; any other
    // object may be cast directly, but only when its flag says it is an entity.
    if (b->baseType == eBaseTypeNPC)
    {
        e = zINPC::GetNPCEnt(b);
        if (e == nullptr)
        {
            return false; // an NPC without its entity is outside, quietly
        }
    }
    else if (b->baseFlags & k_XBASE_IS_ENTITY)
    {
        e = static_cast<xEnt*>(b);
    }
    if (e == nullptr)
    {
        report("is not an entity");
        return false;
    }
    // A sphere bound wins over the model matrix. Bounds of other types are passed over, and the
    // model's position is used instead.
    if (e->bound.type == k_XBOUNDTYPE_SPHERE)
    {
        point = e->bound.sph.center;
        return true;
    }
    if (e->model != nullptr && e->model->Mat != nullptr)
    {
        point = e->model->Mat->pos;
        return true;
    }
    report("has neither a sphere bound nor a model");
    return false;
}
} // namespace

// Null for a trigger whose asset was refused, so callers must test the result before reading flags
// or points.
const xTriggerAsset* zEntTrigger::Asset() const
{
    return valid ? &Full(*this)->trig : nullptr;
}

const xTriggerAsset* zEntTriggerAsset(const zEntTrigger& trig)
{
    return trig.Asset();
}

void zEntTriggerRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("TRIG"), s_trigSchema);
}

void zEntTriggerInit(void* trig, void* asset)
{
    // The object table hands over no size, so it is looked up from the asset; the typed form needs
    // it to bound its reads.
    zEntTriggerInit(static_cast<zEntTrigger*>(trig), static_cast<xEntAsset*>(asset), zPropTableAssetSize(asset));
}

// Has three outcomes: a bare object when there is no complete entity asset, an entity that never
// hits when the trigger record, the links or the frame's memory are lacking, or a working trigger.
// The later steps depend on the earlier ones, so keep their order.
void zEntTriggerInit(zEntTrigger* t, xEntAsset* a, u32 assetSize)
{
    xASSERTMSG(t, "trig");
    if (t == nullptr)
    {
        return;
    }
    // Leaves `valid` false and the pointers null, which is the state the early returns below rely
    // on. Run on a trigger already set up, it would also drop the pointer to the allocated frame.
    std::memset(static_cast<void*>(t), 0, sizeof(*t));
    if (a == nullptr || assetSize < sizeof(xEntAsset))
    {
        // Not even an entity: an empty, disabled object of the kind.
        t->baseType = eBaseTypeTrigger;
        // The ID needs only the base part of the asset, so a fragment that holds this much can
        // still be named in the report.
        if (a != nullptr && assetSize >= sizeof(xBaseAsset))
        {
            t->id = a->base.id;
        }
        OSReport("Trigger 0x%08x: asset of %u bytes is too short; it never hits\n", t->id, assetSize);
        return;
    }
    // The links are only trusted when they lie inside the asset.
    const u64 need = u64(sizeof(zEntTriggerFullAsset)) + u64(a->base.linkCount) * k_LINK_SIZE;
    zEntInit(t, a, xFourCC("TRIG"));
    // Two links need 144 + 2 * 32 = 208 bytes, so 207 is refused. The sum is 64 bits wide, so the
    // product cannot wrap and pass by mistake. zEntInit has already run at this point, hence the
    // link fields and hooks are cleared by hand.
    if (need > assetSize)
    {
        OSReport("Trigger 0x%08x: asset of %u bytes is too short for its record and %u links; it never hits\n",
                 a->base.id, assetSize, u32(a->base.linkCount));
        t->link = nullptr;
        t->linkCount = 0;
        // Out of the scene's trigger lists.
        t->collType = XENT_COLLTYPE_NONE;
        t->update = nullptr;
        t->move = nullptr;
        t->render = nullptr;
        t->eventFunc = nullptr;
        return;
    }
    // Has to be set before zEntTriggerIsPlain is asked below, which answers false without it and
    // would leave the drive unprepared.
    t->valid = true;
    t->frame = static_cast<xEntFrame*>(xMemAlloc(gActiveHeap, u32(sizeof(xEntFrame)), 0, eMemMgrTag_Trigger, 0,
                                                 __FILE_NAME__, __FUNCTION__, __LINE__));
    if (t->frame == nullptr)
    {
        t->valid = false;
        t->collType = XENT_COLLTYPE_NONE;
        return;
    }
    std::memset(static_cast<void*>(t->frame), 0, sizeof(xEntFrame));
    const zEntTriggerFullAsset* full = Full(*t);
    // Spheres, cylinders and circles are tested straight from the asset's points, so only a box
    // gets its matrix and half extents here.
    if (t->subType == eEntTriggerTypeBox)
    {
        PlaceBox(t);
        const xVec3& p0 = full->trig.p[0];
        const xVec3& p1 = full->trig.p[1];
        // p[1] must be the upper corner on each axis; otherwise the half extent turns negative and
        // InBox finds nothing inside. Corners at x = 2 and 10 give a box from -4 to 4 about the
        // frame's origin.
        t->triggerBox.upper = xVec3{0.5f * (p1.x - p0.x), 0.5f * (p1.y - p0.y), 0.5f * (p1.z - p0.z)};
        t->triggerBox.lower = xVec3{-t->triggerBox.upper.x, -t->triggerBox.upper.y, -t->triggerBox.upper.z};
        if (full->trig.flags & eJumpVolume)
        {
            // Comes after PlaceBox and the half extents because the corners are computed from
            // both.
            BuildJumpFaces(t, full->trig.flags);
        }
    }
    t->move = nullptr;
    t->render = nullptr;
    t->update = UpdateCB;
    t->eventFunc = zEntTriggerEventCB;
    // The links start right behind the 144-byte record. The pointer is null for a count of zero,
    // which the update loop also checks.
    t->link = a->base.linkCount != 0
                  ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(a) + sizeof(zEntTriggerFullAsset))
                  : nullptr;
    t->entered = 0;
    if (zEntTriggerIsPlain(*t))
    {
        InitDrive(t);
    }
    if (full->trig.flags & eCameraTransitionVolume)
    {
        xCamTransition::AddTriggerTransition(*t);
    }
}

void zEntTriggerReset(zEntTrigger* t)
{
    xASSERTMSG(t, "trig");
    if (t == nullptr || !t->valid)
    {
        return;
    }
    t->entered = 0;
    zEntReset(t);
    if (t->camTransition != nullptr)
    {
        t->camTransition->Reset();
    }
    // Set after zEntReset, so that these hooks hold whatever that call leaves in them.
    t->move = nullptr;
    t->render = nullptr;
    t->update = UpdateCB;
    // Riding may have moved the frame, so it is rebuilt from the asset. `triggerBox` is relative
    // to the frame's origin and needs no change.
    if (t->subType == eEntTriggerTypeBox && t->frame != nullptr)
    {
        PlaceBox(t);
    }
    // A ridden trigger is back where it was placed and rides nothing.
    if (zEntTriggerIsPlain(*t))
    {
        InitDrive(t);
    }
}

bool zEntTriggerIsPlain(const zEntTrigger& t)
{
    // The direction, player, NPC and closed-face bits are not in the mask: flags 0x0201 give a
    // plain trigger, 0x0010 (interaction) does not. An invalid trigger is not plain either, and
    // the test on `valid` must come first because Full reads the record.
    return t.valid && !(Full(t)->trig.flags & eNotPlainTriggerMask);
}

void zEntTriggerUpdate(zEntTrigger* t, xScene* sc, f32 dt)
{
    // While the trigger is disabled, neither the drive nor the link states advance. Once enabled
    // again, it compares the watched objects with the states last stored.
    if (t == nullptr || !t->valid || !(t->baseFlags & k_XBASE_ENABLED))
    {
        return;
    }
    // Moves the frame before the links are tested, so that a riding box is compared at this
    // frame's place.
    if (zEntTriggerIsPlain(*t) && t->frame != nullptr)
    {
        xEntDriveUpdate(&t->drive, sc, dt, nullptr);
    }
    // Entity watch links: the link's source event is its state.
    for (s32 i = 0; t->link != nullptr && i < s32(t->linkCount); i++)
    {
        // The state is written into the loaded asset itself, which must therefore be writable; two
        // triggers sharing one asset would also share their states.
        xLinkAsset& link = const_cast<xLinkAsset&>(t->link[i]);
        // The range test needs the four watch events to be numbered in a row, from
        // eEventEnterEntity to eEventExitEntityFLAG. Links with other source events, or with no
        // object to check, are not watch links.
        if (link.chkAssetID == 0 || link.srcEvent < eEventEnterEntity || link.srcEvent > eEventExitEntityFLAG)
        {
            continue;
        }
        xVec3 point{};
        // An object that cannot be found counts as outside, so one that vanishes while inside
        // fires an exit link.
        const bool inside =
            WatchedPoint(t, i, link.chkAssetID, zSceneFindObject(link.chkAssetID), point) && t->PointIntersects(point);
        u32 fire = 0;
        // The FLAG variants mean "was inside at the last test". For an object seen outside,
        // inside, inside, outside, an enter link fires on the second test and an exit link on the
        // fourth. An object already inside at the first test fires the enter link, whereas an exit
        // link must have seen it inside before it can fire.
        switch (link.srcEvent)
        {
        case eEventEnterEntity:
            if (inside)
            {
                link.srcEvent = eEventEnterEntityFLAG;
                fire = eEventEnterEntity;
            }
            break;
        case eEventEnterEntityFLAG:
            if (!inside)
            {
                link.srcEvent = eEventEnterEntity;
            }
            break;
        case eEventExitEntity:
            if (inside)
            {
                link.srcEvent = eEventExitEntityFLAG;
            }
            break;
        default: // eEventExitEntityFLAG
            if (!inside)
            {
                link.srcEvent = eEventExitEntity;
                fire = eEventExitEntity;
            }
            break;
        }
        if (fire != 0)
        {
            xBase* to = zSceneFindObject(link.dstAssetID);
            // The state has already changed, so a missing target uses up this crossing and is
            // reported once per crossing, not every frame.
            if (to == nullptr)
            {
                OSReport("Trigger 0x%08X (%s): link target 0x%08X not found\n", t->id, zSceneGetName(t),
                         link.dstAssetID);
                continue;
            }
            // The widget's ID is passed on beside the pointer, so the receiver still gets it when
            // no such object is found.
            xBase* widget = link.paramWidgetAssetID != 0 ? zSceneFindObject(link.paramWidgetAssetID) : nullptr;
            zEntEvent(t, fire, to, link.dstEvent, link.param, widget, link.paramWidgetAssetID, FE_NO);
        }
    }
}

// Returns 1 on every path, also for events it does not handle. The type check comes before the
// cast, which is valid for triggers alone.
s32 zEntTriggerEventCB(xBase*, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32)
{
    xASSERTMSG(to, "to");
    if (to == nullptr || to->baseType != eBaseTypeTrigger)
    {
        return 1;
    }
    zEntTrigger* t = static_cast<zEntTrigger*>(static_cast<xEnt*>(to));
    switch (event)
    {
    case eEventReset:
    case eEventDebugReset:
        zEntTriggerReset(t);
        break;
    case eEventMount:
    case eEventDismount:
    {
        // Only a plain trigger rides, and only on an entity.
        if (!zEntTriggerIsPlain(*t) || paramWidget == nullptr || t->frame == nullptr)
        {
            break;
        }
        if (!(paramWidget->baseFlags & k_XBASE_IS_ENTITY))
        {
            OSReport("Trigger 0x%08X (%s): can only ride an entity, not 0x%08X\n", t->id, zSceneGetName(t),
                     paramWidget->id);
            break;
        }
        f32 blend = params != nullptr ? params[0] : 0.0f;
        // A missing or zero blend becomes a tiny positive one, so the drive is not handed zero.
        if (blend == 0.0f)
        {
            blend = 0.00001f;
        }
        if (event == eEventMount)
        {
            xEntDriveMount(&t->drive, static_cast<xEnt*>(paramWidget), blend, nullptr);
        }
        else
        {
            xEntDriveDismount(&t->drive, blend);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

// Hands everything to zEntSave; `entered`, the ride and the link states are not written here.
// Anything added must be read back by zEntTriggerLoad in the same order.
void zEntTriggerSave(zEntTrigger* t, xSerial* s)
{
    xASSERTMSG(t, "ent");
    xASSERTMSG(s, "s");
    if (t != nullptr && s != nullptr)
    {
        zEntSave(t, s);
    }
}

void zEntTriggerLoad(zEntTrigger* t, xSerial* s)
{
    xASSERTMSG(t, "ent");
    xASSERTMSG(s, "s");
    if (t != nullptr && s != nullptr)
    {
        zEntLoad(t, s);
    }
}

// Does not look at the enabled bit; zEntTriggerUpdate has checked it before it asks. Boxes are
// tested in their own frame, the other shapes in world space with squared distances. Quads and
// flat boxes contain no point.
bool zEntTrigger::PointIntersects(const xVec3& p) const
{
    if (!valid)
    {
        return false;
    }
    const xTriggerAsset& a = Full(*this)->trig;
    switch (subType)
    {
    case eEntTriggerTypeBox:
        return InBox(ToLocal(*this, p), triggerBox);
    case eEntTriggerTypeSphere:
    case eEntTriggerTypeCircle:
    {
        const f32 r = a.p[1].x;
        return p.Distance2(a.p[0]) <= r * r;
    }
    case eEntTriggerTypeCylinder:
    {
        const f32 dx = p.x - a.p[0].x;
        const f32 dz = p.z - a.p[0].z;
        const f32 dy = p.y - a.p[0].y;
        return dx * dx + dz * dz <= a.p[1].x * a.p[1].x && dy <= a.p[1].y && dy >= -a.p[1].y;
    }
    default:
        return false;
    }
}

bool zEntTriggerHitsSphere(const zEntTrigger& t, const xSphere& s, const xVec3& dir)
{
    if (!t.valid || !(t.baseFlags & k_XBASE_ENABLED))
    {
        return false;
    }
    const xTriggerAsset& a = Full(t)->trig;
    // `direction` shares its storage with the camera IDs and the safe area's centre, so it may be
    // read only when no special bit is set. For direction (0,0,1), a movement of (3,0,1) gives 1
    // and passes; (0,0,-2) gives -2 and is refused, as is a sphere that does not move, with 0.
    if ((a.flags & eDirectionalTrigger) && !(a.flags & eSpecialVolumesMask) && dir.dot(a.direction) <= 0.0f)
    {
        return false;
    }
    switch (t.subType)
    {
    case eEntTriggerTypeBox:
    {
        // The nearest point of the box to the sphere's centre, in the
        // trigger's frame.
        const xVec3 c = ToLocal(t, s.center);
        const xBox& b = t.triggerBox;
        // A centre inside the box is its own nearest point, at distance zero, and always touches.
        // With a half extent of 4, a centre at x = 7 is clamped to 4, which leaves a gap of 3.
        const xVec3 n{c.x < b.lower.x ? b.lower.x : (c.x > b.upper.x ? b.upper.x : c.x),
                      c.y < b.lower.y ? b.lower.y : (c.y > b.upper.y ? b.upper.y : c.y),
                      c.z < b.lower.z ? b.lower.z : (c.z > b.upper.z ? b.upper.z : c.z)};
        return c.Distance2(n) <= s.r * s.r;
    }
    case eEntTriggerTypeSphere:
    {
        const f32 r = a.p[1].x + s.r;
        return s.center.Distance2(a.p[0]) <= r * r;
    }
    case eEntTriggerTypeCylinder:
        return SphereHitsUprightCylinder(s, a.p[0], a.p[1].x, a.p[0].y, a.p[0].y + a.p[1].y);
    case eEntTriggerTypeCircle:
        return SphereHitsUprightCylinder(s, a.p[0], a.p[1].x, a.p[0].y, a.p[0].y);
    default:
        return false;
    }
}

bool xRayHitsPlaneX(const xVec3& start, const xVec3& end, f32 value, f32& y, f32& z)
{
    return RayHitsPlane(start, end, 0, value, y, z);
}

bool xRayHitsPlaneY(const xVec3& start, const xVec3& end, f32 value, f32& z, f32& x)
{
    // The axes wrap round: (1 + 1) % 3 is 2 and (1 + 2) % 3 is 0, so z comes out before x.
    return RayHitsPlane(start, end, 1, value, z, x);
}

bool xRayHitsPlaneZ(const xVec3& start, const xVec3& end, f32 value, f32& x, f32& y)
{
    return RayHitsPlane(start, end, 2, value, x, y);
}

// Works in three steps: accept when either end is inside, reject when both ends lie beyond the
// same face, then look for the face through which the segment enters.
bool xRayHitsTrigger(const xVec3& start, const xVec3& end, const xBox& box, bool& inside)
{
    inside = InBox(end, box);
    if (inside || InBox(start, box))
    {
        return true;
    }
    const f32 s[3] = {start.x, start.y, start.z};
    const f32 e[3] = {end.x, end.y, end.z};
    const f32 lo[3] = {box.lower.x, box.lower.y, box.lower.z};
    const f32 hi[3] = {box.upper.x, box.upper.y, box.upper.z};
    for (s32 i = 0; i < 3; i++)
    {
        // Besides saving work, this makes the unclamped fraction in RayHitsPlane usable below: if
        // the start is beyond a face, the end is now known not to be, so the crossing lies within
        // the segment.
        if ((s[i] < lo[i] && e[i] < lo[i]) || (s[i] > hi[i] && e[i] > hi[i]))
        {
            return false;
        }
    }
    for (s32 axis = 0; axis < 3; axis++)
    {
        const s32 a = (axis + 1) % 3;
        const s32 b = (axis + 2) % 3;
        for (s32 side = 0; side < 2; side++)
        {
            const f32 value = side == 0 ? lo[axis] : hi[axis];
            // A segment coming from outside can enter only through a face its start lies beyond,
            // so the others are skipped. For a box from -1 to 1 and a segment from (-3,0,0) to
            // (3,0.5,0), only the lower x face qualifies; it is met a third of the way along, at y
            // = 0.17 and z = 0, which is a hit.
            const bool outside = side == 0 ? s[axis] < value : s[axis] > value;
            f32 u = 0.0f;
            f32 v = 0.0f;
            if (outside && RayHitsPlane(start, end, axis, value, u, v) && u >= lo[a] && u <= hi[a] && v >= lo[b] &&
                v <= hi[b])
            {
                return true;
            }
        }
    }
    return false;
}

// `dir` must be the unit direction from start to end, as the distance formula below depends on its
// length being one.
bool xRayHitsTrigger(const xVec3& start, const xVec3& end, const xVec3& dir, f32, const xSphere& s, bool& inside)
{
    const f32 r2 = s.r * s.r;
    inside = s.center.Distance2(end) <= r2;
    if (inside || s.center.Distance2(start) <= r2)
    {
        return true;
    }
    const xVec3 toStart{s.center.x - start.x, s.center.y - start.y, s.center.z - start.z};
    const xVec3 toEnd{s.center.x - end.x, s.center.y - end.y, s.center.z - end.z};
    // The centre lies behind the start or past the end. The nearest point of the segment is then
    // one of its ends, and both are already known to be outside.
    if (toStart.dot(dir) < 0.0f || toEnd.dot(dir) > 0.0f)
    {
        return false;
    }
    // Distance from the centre to the line through start along dir.
    const f32 along = toStart.dot(dir);
    // Pythagoras on the line: from (0,0,0) along x to a centre at (5,3,0), the squared length is
    // 34 and `along` is 5, leaving 34 - 25 = 9, so a radius of 3 or more touches.
    const f32 off2 = toStart.length2() - along * along;
    return off2 <= r2;
}

// Shared by the tweak menu, the debug keys and the drawing; both scene enter and scene exit clear
// it in development builds.
zEntTriggerDrawTweaks g_zEntTriggerDraw = {};

namespace
{
// The debug mode's state: the selected plain trigger (-1: all), the solid
// mode (0 outlines, 1 shaded boxes, 2 both), the usage and listing shown.
struct DebugModeState
{
    // Counts in the scene's `trigs` list, not in `specialTriggers`. It survives a change of scene,
    // so zEntTriggerDMMessage drops an index beyond the new list.
    s32 selected = -1;
    s32 solid = 0;
    bool usage = false;
    bool listing = false;
    bool registered = false;
};
DebugModeState sDM;

#ifdef X_DEBUG
// Lets zEntTriggerDMDrawthem stop early. A new switch has to be added here as well as in Wanted,
// or it draws nothing when it is the only one on.
bool AnyDrawTweak()
{
    const zEntTriggerDrawTweaks& d = g_zEntTriggerDraw;
    return d.all || d.noEnter || d.jump || d.height || d.slowCollision || d.rest || d.npcDeath;
}

// Whether the tweaks in force draw this trigger.
bool Wanted(const zEntTrigger& t)
{
    const zEntTriggerDrawTweaks& d = g_zEntTriggerDraw;
    if (d.all)
    {
        return true;
    }
    const u16 f = Full(t)->trig.flags;
    // `rest` selects by the absence of special bits. Camera transition volumes have such a bit but
    // no switch, so one with no other special bit shows only under `all`.
    return (d.noEnter && (f & eNoEnterVolume)) || (d.jump && (f & eJumpVolume)) || (d.height && (f & eHeightVolume)) ||
           (d.slowCollision && (f & eSlowEnemyCollisionVolume)) || (d.npcDeath && (f & eNPCDeathVolume)) ||
           (d.rest && !(f & eSpecialVolumesMask));
}

xScene* CurrentScene()
{
    return globals.sceneCur != nullptr ? zSceneGetBase(globals.sceneCur) : nullptr;
}

// Null for a missing list, an empty slot or an entity of another type. The index is not checked,
// so the caller must keep it below the list's count.
zEntTrigger* TriggerAt(xEnt** list, s32 i)
{
    xEnt* e = list != nullptr ? list[i] : nullptr;
    return e != nullptr && e->baseType == eBaseTypeTrigger ? static_cast<zEntTrigger*>(e) : nullptr;
}

// The quad of a closed jump face or a volume's side, shaded.
void DrawSideQuad(const zEntTrigger& t, s32 face)
{
    const xVec3 h = t.triggerBox.upper;
    // Face i runs from its own corner to the next one round, with the same numbering as
    // BuildJumpFaces, so that a closed face is drawn on the side its plane stands for. `face` must
    // be 0 to 3.
    const f32 sx[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    const f32 ex[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    xVec3 c[4];
    const xVec3 local[4] = {{sx[face][0] * h.x, -h.y, sx[face][1] * h.z},
                            {ex[face][0] * h.x, -h.y, ex[face][1] * h.z},
                            {ex[face][0] * h.x, h.y, ex[face][1] * h.z},
                            {sx[face][0] * h.x, h.y, sx[face][1] * h.z}};
    for (s32 i = 0; i < 4; i++)
    {
        xMat3x3RMulVec(&c[i], &t.frame->mat, &local[i]);
        c[i] = xVec3{c[i].x + t.frame->mat.pos.x, c[i].y + t.frame->mat.pos.y, c[i].z + t.frame->mat.pos.z};
    }
    // The corners go round the quad, two at the bottom and two at the top, so both triangles share
    // the diagonal from 0 to 2. They take the colour currently set.
    xDrawTri(&c[0], &c[1], &c[2]);
    xDrawTri(&c[0], &c[2], &c[3]);
}
#endif
} // namespace

void zEntTriggerSceneEnter()
{
#ifdef X_DEBUG
    g_zEntTriggerDraw = {};
    xDebugAddTweak("Triggers|Draw all", &g_zEntTriggerDraw.all, nullptr, nullptr, 0);
    xDebugAddTweak("Triggers|Draw No Enter Volumes", &g_zEntTriggerDraw.noEnter, nullptr, nullptr, 0);
    xDebugAddTweak("Triggers|Draw Jump Volumes", &g_zEntTriggerDraw.jump, nullptr, nullptr, 0);
    xDebugAddTweak("Triggers|Draw Height Volumes", &g_zEntTriggerDraw.height, nullptr, nullptr, 0);
    xDebugAddTweak("Triggers|Draw Slow Collision Volumes", &g_zEntTriggerDraw.slowCollision, nullptr, nullptr, 0);
    xDebugAddTweak("Triggers|Draw all the rest", &g_zEntTriggerDraw.rest, nullptr, nullptr, 0);
    xDebugAddTweak("Triggers|Draw NPC Death Volumes", &g_zEntTriggerDraw.npcDeath, nullptr, nullptr, 0);
    // Scene exit removes the tweaks but not the debug mode, so the mode is added only once while
    // the tweaks are added for every scene.
    if (!sDM.registered)
    {
        sDM.registered = true;
        xDebugModeAdd("DM_TRIGGERS", zEntTriggerDebugModeCB);
    }
#endif
}

void zEntTriggerSceneExit()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("Triggers");
    g_zEntTriggerDraw = {};
#endif
}

void zEntTriggerDebugDraw(xBase* b)
{
#ifdef X_DEBUG
    if (b == nullptr || b->baseType != eBaseTypeTrigger)
    {
        return;
    }
    zEntTrigger& t = *static_cast<zEntTrigger*>(static_cast<xEnt*>(b));
    if (!t.valid || t.frame == nullptr)
    {
        return;
    }
    const xTriggerAsset& a = Full(t)->trig;
    const bool special = (a.flags & eSpecialVolumesMask) != 0;
    const bool enabled = (t.baseFlags & k_XBASE_ENABLED) != 0;
    if (special)
    {
        enabled ? xDrawSetColor(0, 0, 255, 255) : xDrawSetColor(102, 102, 102, 255);
    }
    else
    {
        enabled ? xDrawSetColor(255, 32, 0, 255) : xDrawSetColor(215, 220, 19, 96);
    }
    // Kept so that the shaded fill below can change the colour and put it back; the arrows and
    // side quads drawn later rely on it.
    const xColor_tag outline = xDrawGetColor();
    switch (t.subType)
    {
    case eEntTriggerTypeBox:
        if (sDM.solid != 1)
        {
            xDrawOBB(&t.triggerBox, &t.frame->mat);
        }
        if (sDM.solid != 0)
        {
            xDrawSetColor(0, 255, 255, 60);
            xDrawOBBShaded(&t.triggerBox, &t.frame->mat);
            xDrawSetColor(outline);
        }
        break;
    case eEntTriggerTypeSphere:
    case eEntTriggerTypeCircle:
        xDrawSphere2(&a.p[0], a.p[1].x, 12);
        break;
    case eEntTriggerTypeCylinder:
    {
        const xVec3 top{a.p[0].x, a.p[0].y + a.p[1].y, a.p[0].z};
        xDrawCylinder(&a.p[0], &top, a.p[1].x, 12, 1);
        break;
    }
    case eEntTriggerTypeQuad:
        for (s32 i = 0; i < 4; i++)
        {
            xDrawLine(&a.p[i], &a.p[(i + 1) % 4]);
        }
        break;
    case eEntTriggerTypeFlatBox:
    {
        const f32 y = a.p[1].y;
        xDrawLine(a.p[0].x, y, a.p[0].z, a.p[1].x, y, a.p[0].z);
        xDrawLine(a.p[1].x, y, a.p[0].z, a.p[1].x, y, a.p[1].z);
        xDrawLine(a.p[1].x, y, a.p[1].z, a.p[0].x, y, a.p[1].z);
        xDrawLine(a.p[0].x, y, a.p[1].z, a.p[0].x, y, a.p[0].z);
        break;
    }
    default:
        break;
    }
    const zEntTriggerDrawTweaks& d = g_zEntTriggerDraw;
    // What follows reads the frame's position or the half extents, which are filled for boxes.
    if (t.subType != eEntTriggerTypeBox)
    {
        return;
    }
    // `special` must be ruled out because the union then may hold something other than a
    // direction.
    if ((d.all || d.rest) && !special && (a.flags & eDirectionalTrigger))
    {
        xDrawArrow(&t.frame->mat.pos, &a.direction, 1.0f);
    }
    if ((d.all || d.noEnter) && (a.flags & eNoEnterVolume))
    {
        xDrawArrow(&t.frame->mat.pos, &a.safeAreaCenter, nullptr, false, 1.0f);
        // The radius is stored in hundredths: 250 draws a circle of radius 2.5.
        xDrawCircle(&a.safeAreaCenter, f32(a.safeAreaRadius) / 100.0f, 33);
    }
    if ((d.all || d.jump) && (a.flags & eJumpVolume))
    {
        for (s32 i = 0; i < JumpTriggerExtra::MAX_FACES; i++)
        {
            if (t.jumpTriggerExtra.jumpFaces[i] < 0)
            {
                DrawSideQuad(t, i);
            }
        }
    }
    if (((d.all || d.height) && (a.flags & eHeightVolume)) ||
        ((d.all || d.slowCollision) && (a.flags & eSlowEnemyCollisionVolume)))
    {
        for (s32 i = 0; i < JumpTriggerExtra::MAX_FACES; i++)
        {
            DrawSideQuad(t, i);
        }
    }
#else
    (void)b;
#endif
}

void zEntTriggerDMDrawthem()
{
#ifdef X_DEBUG
    xScene* sc = CurrentScene();
    if (sc == nullptr || !AnyDrawTweak())
    {
        return;
    }
    for (s32 i = 0; i < s32(sc->numTrigs); i++)
    {
        zEntTrigger* t = TriggerAt(sc->trigs, i);
        if (t != nullptr && t->valid && (sDM.selected < 0 || sDM.selected == i) && Wanted(*t))
        {
            zEntTriggerDebugDraw(t);
        }
    }
    // The selection is an index into the first list, so the special triggers are drawn only while
    // nothing is selected.
    if (sDM.selected >= 0)
    {
        return;
    }
    for (s32 i = 0; i < s32(sc->numSpecialTriggers); i++)
    {
        zEntTrigger* t = TriggerAt(sc->specialTriggers, i);
        if (t != nullptr && t->valid && Wanted(*t))
        {
            zEntTriggerDebugDraw(t);
        }
    }
#endif
}

void zEntTriggerDMUsage()
{
#ifdef X_DEBUG
    xprintf("# [down] - Toggle usage info\n");
    if (!sDM.usage)
    {
        return;
    }
    xprintf("#   [up] - Solid trigger toggle\n");
    xprintf("# [left] - [unused]\n");
    xprintf("#[right] - [unused]\n");
    xprintf("#     L2 - [unused]\n");
    xprintf("#     R2 - [unused]\n");
    xprintf("#      X - Draw Triggers - Red=On; Yellow=Off\n");
    xprintf("#      O - Next Trigger\n");
    xprintf("#    Tri - List Triggers - text\n");
    xprintf("#     SQ - Prev Trigger\n");
#endif
}

void zEntTriggerDMKeystroke()
{
#ifdef X_DEBUG
    zPad* pad = zPad::GetDebugPad();
    xScene* sc = CurrentScene();
    if (pad == nullptr || !pad->Active() || sc == nullptr)
    {
        return;
    }
    const s32 n = s32(sc->numTrigs);
    if (pad->Pressed(DMB_UP))
    {
        sDM.solid = (sDM.solid + 1) % 3;
    }
    if (pad->Pressed(DMB_DOWN))
    {
        sDM.usage = !sDM.usage;
    }
    if (pad->Pressed(DMB_A)) // X
    {
        g_zEntTriggerDraw.all = !g_zEntTriggerDraw.all;
    }
    if (pad->Pressed(DMB_Y)) // Tri
    {
        sDM.listing = !sDM.listing;
    }
    if (pad->Pressed(DMB_B)) // O
    {
        // Runs through -1 (all) as one more stop: with three triggers, -1, 0, 1, 2 and back to -1.
        // With none, it stays at -1.
        sDM.selected = sDM.selected + 1 >= n ? -1 : sDM.selected + 1;
    }
    if (pad->Pressed(DMB_X)) // SQ
    {
        // The same ring backwards: from -1 the step would give -2, so it goes to the last trigger,
        // or stays at -1 when the list is empty.
        sDM.selected = sDM.selected - 1 < -1 ? n - 1 : sDM.selected - 1;
    }
#endif
}

void zEntTriggerDMMessage()
{
#ifdef X_DEBUG
    xScene* sc = CurrentScene();
    if (sc == nullptr)
    {
        return;
    }
    const s32 n = s32(sc->numTrigs);
    // Catches a selection left over from a longer list before it is used as an index below.
    if (sDM.selected >= n)
    {
        sDM.selected = -1;
    }
    xprintf("Draw: %-3s Text: %-3s\n", g_zEntTriggerDraw.all ? "Yes" : "No", sDM.listing ? "Yes" : "No");
    if (sDM.selected < 0)
    {
        xprintf("Selected[---]: All\n");
    }
    else
    {
        zEntTrigger* t = TriggerAt(sc->trigs, sDM.selected);
        xprintf("Selected[%3d]: 0x%08X %s\n", sDM.selected, t != nullptr ? t->id : 0u,
                t != nullptr ? zSceneGetName(t) : "----");
    }
    if (!sDM.listing)
    {
        return;
    }
    for (s32 i = 0; i < n; i++)
    {
        zEntTrigger* t = TriggerAt(sc->trigs, i);
        const char* prefix = i == sDM.selected ? "* " : "- ";
        if (t == nullptr)
        {
            xprintf("%s%2d: 0x%08X %-8s %s\n", prefix, i, 0u, "------->", "Missing trigger");
        }
        else
        {
            xprintf("%s%2d: 0x%08X %-8s %s\n", prefix, i, t->id,
                    (t->baseFlags & k_XBASE_ENABLED) ? "Enabled" : "Disabled", zSceneGetName(t));
        }
    }
#endif
}

void zEntTriggerDebugModeCB()
{
#ifdef X_DEBUG
    if (CurrentScene() == nullptr)
    {
        return;
    }
    // The keys are read before the message is printed, so it shows this frame's selection; the
    // usage text is printed before them and follows a toggle one call later.
    zEntTriggerDMUsage();
    zEntTriggerDMKeystroke();
    zEntTriggerDMMessage();
#endif
}
