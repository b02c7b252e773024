/*
 * Finds the simple objects that each hangable names and swings each one as a pendulum of fixed
 * length about its pivot. Scene set-up counts the objects, allocates and fills the records, then
 * measures each object's pose to get its radius and its rest orientation. From then on every
 * update moves the handle point, forces it back to the allowed distance and directions, and
 * derives the model's matrix from it. The handle, its velocity and its last displacement from the
 * pivot carry the swing from one frame to the next, so code that moves an object by hand must
 * rewrite them too, as the recentring does.
 */
#include "zHangable.h"
#include "zPropInit.h"
#include "zPropGroupWalk.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEntSimpleObj.h"
#include "zGameCalls.h"
#include "zScene.h"

#include <cmath>
#include <new>

namespace
{
zHangableObject* sHangableObjects = nullptr;
u32 sNumHangableObjects = 0;

// Compared with plain lengths in some places and with a squared length in Normal, where it means a
// length of about 0.0032.
constexpr f32 kEps = 0.00001f;
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kPushSpeed = 0.1f;
constexpr u32 k_DRIVE_POSITION_ONLY = 0x2;

const char* NameOf(u32 id)
{
    const char* n = xSTAssetNameOrID(id);
    return n != nullptr ? n : "";
}

xVec3 Turned(const xMat3x3& m, const xVec3& v)
{
    xVec3 o;
    xMat3x3RMulVec(&o, &m, &v);
    return o;
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    xVec3 c;
    c.cross(a, b);
    return c;
}

// Normalised, or (0, 1, 0) for a vector too short; `len` its length (0 then).
xVec3 Normal(const xVec3& v, f32* len = nullptr)
{
    const f32 l2 = v.dot(v);
    // Written as a negated test so that a NaN length also takes the fallback.
    if (!(l2 > kEps))
    {
        if (len != nullptr)
        {
            *len = 0.0f;
        }
        return {0.0f, 1.0f, 0.0f};
    }
    const f32 l = std::sqrt(l2);
    if (len != nullptr)
    {
        *len = l;
    }
    return {v.x / l, v.y / l, v.z / l};
}

// `v` turned about the unit `axis` by `a` (right-handed).
xVec3 Rotated(const xVec3& v, const xVec3& axis, f32 a)
{
    // Rodrigues' rotation formula. Turning (1, 0, 0) about (0, 1, 0) by 90 degrees leaves only the
    // cross product term and gives (0, 0, -1).
    const f32 c = std::cos(a), s = std::sin(a);
    const xVec3 k = Cross(axis, v);
    const f32 d = axis.dot(v);
    return {v.x * c + k.x * s + axis.x * d * (1.0f - c), v.y * c + k.y * s + axis.y * d * (1.0f - c),
            v.z * c + k.z * s + axis.z * d * (1.0f - c)};
}

// Turns the three basis vectors about an axis given in world space, which turns the model as a
// whole about that axis.
xMat3x3 RotatedMat(const xMat3x3& m, const xVec3& axis, f32 a)
{
    xMat3x3 o = m;
    o.right = Rotated(m.right, axis, a);
    o.up = Rotated(m.up, axis, a);
    o.at = Rotated(m.at, axis, a);
    return o;
}

xMat3x3 Orientation(const xMat4x3& m)
{
    xMat3x3 o{};
    o.right = m.right;
    o.up = m.up;
    o.at = m.at;
    return o;
}

// A model-frame point in world space: turned by the orientation first, then moved by the
// translation.
xVec3 World(const xMat4x3& m, const xVec3& local)
{
    xVec3 p = Turned(Orientation(m), local);
    p += m.pos;
    return p;
}

f32 SafeAsin(f32 v)
{
    // Rounding can push a sine slightly past 1, for which asin would return NaN. The result never
    // exceeds a quarter turn, so callers that need larger angles add their own test.
    return std::asin(v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v);
}

// The walk of one id into the hangable's objects.
struct Walk
{
    zHangable* hangable;
    zHangableObject* out;
    bool report;
    zPropGroupWalk<k_HANGABLE_MAX_GROUP_DEPTH> groups{};

    u32 Resolve(u32 id, u32 at)
    {
        auto leaf = [this](u32 lid, xBase* b, u32 lat) { return Leaf(lid, b, lat); };
        auto refused = [this](u32 gid, bool deep) {
            if (!report)
            {
                return;
            }
            if (deep)
            {
                OSReport("Hangable %s: group %s is nested more than %u deep; it is not walked.\n", NameOf(hangable->id),
                         NameOf(gid), k_HANGABLE_MAX_GROUP_DEPTH);
            }
            else
            {
                OSReport("Hangable %s: group %s holds itself; it is walked once.\n", NameOf(hangable->id), NameOf(gid));
            }
        };
        return groups.Walk(id, at, leaf, refused);
    }

    u32 Leaf(u32 id, xBase* b, u32 at)
    {
        if (b == nullptr)
        {
            return 0;
        }
        // Only a simple object with a model, whose handle is off its pivot, hangs.
        const char* why = nullptr;
        zEntSimpleObj* o = nullptr;
        if (!zEntSimpleObj_IsSimpleType(b->baseType) || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
        {
            why = "is not a simple object";
        }
        else
        {
            // Valid only after the two tests above, which establish both the entity flag and the
            // simple-object type.
            o = static_cast<zEntSimpleObj*>(static_cast<xEnt*>(b));
            if (o->model == nullptr || o->model->Mat == nullptr)
            {
                why = "has no model";
            }
            else if (hangable->hangableAsset != nullptr)
            {
                xVec3 d = hangable->hangableAsset->handle;
                d -= hangable->hangableAsset->pivot;
                // The distance becomes the radius that Setup and Step divide by, so a zero length
                // must be refused here.
                if (!(d.length() > kEps))
                {
                    why = "has its handle on its pivot";
                }
            }
        }
        if (why != nullptr)
        {
            if (report)
            {
                OSReport("Hangable Object '%s' %s; it does not hang.\n", NameOf(id), why);
            }
            return 0;
        }
        if (out != nullptr)
        {
            out[at] = zHangableObject{};
            out[at].hangable = hangable;
            out[at].object = o;
            // Done only when filling, so the counting pass leaves the objects untouched.
            o->sflags |= k_ZENTSIMPLEOBJ_MOVING;
        }
        return 1;
    }
};

template <class F>
void ForEachHangable(zScene* s, F f)
{
    if (s == nullptr || s->baseList[eBaseTypeHangableObj] == nullptr)
    {
        return;
    }
    zHangable* list = static_cast<zHangable*>(s->baseList[eBaseTypeHangableObj]);
    for (u32 i = 0; i < s->baseCount[eBaseTypeHangableObj]; i++)
    {
        f(list[i]);
    }
}

// Puts the model's orientation to `rot`, moving it so that the pivot stays.
void Orient(zHangableObject& h, const xMat3x3& rot)
{
    xMat4x3& m = *h.object->model->Mat;
    const xVec3& pivot = h.hangable->hangableAsset->pivot;
    // Must be read before the basis vectors below are overwritten.
    const xVec3 before = Turned(Orientation(m), pivot);
    const xVec3 after = Turned(rot, pivot);
    m.pos += before;
    m.pos -= after;
    m.right = rot.right;
    m.up = rot.up;
    m.at = rot.at;
}

// Takes the model's present pose as the start of the swing and works out the rest orientation from
// it. The hangable's asset and the object's model matrix must exist, which Leaf and
// zHangable_Recurse check for the scene's own records.
void Setup(zHangableObject& h)
{
    const zHangableAsset& a = *h.hangable->hangableAsset;
    h.hangable->flags = a.hangFlags;
    const xMat4x3& m = *h.object->model->Mat;
    const xVec3 pivotW = World(m, a.pivot);
    h.handle = World(m, a.handle);
    h.lastDisp = h.handle;
    h.lastDisp -= pivotW;
    h.radius = h.lastDisp.length();
    const xVec3 u = {h.lastDisp.x / h.radius, h.lastDisp.y / h.radius, h.lastDisp.z / h.radius};
    f32 len = 0.0f;
    // The cross product of u with straight down; its length is the sine of the angle between them.
    const xVec3 axis = Normal(xVec3{u.z, 0.0f, -u.x}, &len);
    f32 angle = SafeAsin(len);
    // The arcsine cannot tell an angle from its supplement. For u = (0.6, 0.8, 0) the sine is 0.6
    // and gives 36.9 degrees, but the handle is above the pivot, so the arc down is 143.1 degrees.
    if (u.y > 0.0f)
    {
        angle = xPI - angle;
    }
    h.centerMat = RotatedMat(Orientation(m), axis, angle);
    h.accel = {0.0f, 0.0f, 0.0f};
    h.vel = {0.0f, 0.0f, 0.0f};
    h.objVel = {0.0f, 0.0f, 0.0f};
    // A starting axis, halfway between right and at, for the keep-swinging push until a real swing
    // supplies its own.
    xVec3 r = h.centerMat.right;
    r += h.centerMat.at;
    h.rotAxis = Normal(r);
}

// Advances one object by one frame: predict the handle, constrain it, derive the velocity from
// where it ended up, then pose the model. dt must be above 0 because it is divided by;
// zHangable_Update checks this.
void Step(zHangableObject& h, f32 dt)
{
    const zHangableAsset& a = *h.hangable->hangableAsset;
    const u32 flags = h.hangable->flags;
    xMat4x3& m = *h.object->model->Mat;
    // Kept because the final velocity is measured from here, after the handle has been moved
    // several times.
    const xVec3 oldHandle = h.handle;
    h.handle.AddScale(h.vel, dt);
    h.accel.y -= a.offGravity;
    const xVec3 pivotW = World(m, a.pivot);
    // The handle's place had it been carried rigidly with the pivot, minus where it was, gives the
    // carrier's velocity. A pivot that moved 0.5 in a dt of 0.1 gives 5 units per second.
    h.objVel = pivotW;
    h.objVel += h.lastDisp;
    h.objVel -= oldHandle;
    h.objVel.Scale(1.0f / dt);
    xVec3 d = h.handle;
    d -= pivotW;
    if (d.length() > kEps)
    {
        // Brings the predicted handle back to the radius, following the pivot's new position,
        // before acceleration is added as a displacement of accel times dt squared.
        d.Scale(h.radius / d.length());
        h.handle = pivotW;
        h.handle += d;
        h.handle.AddScale(h.accel, dt * dt);
        d = h.handle;
        d -= pivotW;
        // Without the flag, the part of the displacement along that rest axis is removed. With
        // only the right flag set, the handle stays in the plane of the rest orientation's right
        // and up; with neither flag, only the part along up remains.
        if ((flags & k_HANGABLE_SWING_RIGHT) == 0)
        {
            d.AddScale(h.centerMat.right, -d.dot(h.centerMat.right));
        }
        if ((flags & k_HANGABLE_SWING_AT) == 0)
        {
            d.AddScale(h.centerMat.at, -d.dot(h.centerMat.at));
        }
        f32 len = d.length();
        if (len > kEps)
        {
            // Gravity and the removed parts changed the length, so it is restored once more.
            d.Scale(h.radius / len);
        }
        else
        {
            // Nothing left of it along the allowed axes: straight below.
            d = h.centerMat.up;
            d.Scale(-h.radius);
        }
        // Both vectors have the length of the radius, so the cross product divided by the radius
        // squared is the sine of the angle turned this frame.
        const xVec3 c = Cross(h.lastDisp, d);
        const f32 theta = SafeAsin(c.length() / (h.radius * h.radius));
        // Radians allowed this frame, as zHangable_Init has converted the rate. At 90 degrees per
        // second and a dt of 1/60 the cap is about 0.026, or 1.5 degrees.
        const f32 cap = a.maxAngVel * dt;
        if (theta > cap && c.length() > kEps)
        {
            // Turns the previous displacement by the cap towards the wanted one, which keeps the
            // direction of swing and the radius.
            d = Rotated(h.lastDisp, Normal(c), cap);
        }
        h.handle = pivotW;
        h.handle += d;
        // Measured from the distance really covered, so the radius, the blocked axes, the rate cap
        // and the pivot's own motion all enter the next frame's velocity.
        h.vel = h.handle;
        h.vel -= oldHandle;
        h.vel.Scale(1.0f / dt);
    }
    else
    {
        d = h.lastDisp;
    }
    // Used up for this frame; otherwise gravity would add up from frame to frame.
    h.accel = {0.0f, 0.0f, 0.0f};
    xVec3 rest = a.handle;
    rest -= a.pivot;
    // Where the pivot-to-handle vector points at rest; phi below is the angle of the swing away
    // from it.
    rest = Turned(h.centerMat, rest);
    const xVec3 c = Cross(rest, d);
    f32 clen = 0.0f;
    const xVec3 axis = Normal(c, &clen);
    f32 phi = SafeAsin(clen / (h.radius * h.radius));
    // Past a quarter turn the arcsine folds back: at 120 degrees it yields 60, and the negative
    // dot product restores 120.
    if (rest.dot(d) < 0.0f)
    {
        phi = xPI - phi;
    }
    const f32 minArc = a.minArcDegrees * kDegToRad;
    // Close to rest the cross product is too small to give a steady axis, so the last good one is
    // kept. The fixed limit of 0.005 radians is about 0.3 degrees and holds even when the smallest
    // arc is 0.
    if (phi > minArc && phi > 0.005f)
    {
        h.rotAxis = axis;
    }
    // phi is never negative, so a smallest arc of 0 can never enter here.
    if (phi < minArc)
    {
        xVec3 rel = h.vel;
        rel -= h.objVel;
        // Energy per unit of mass: speed is taken relative to the carrier, and height from the
        // lowest point, where d.y is minus the radius and the term is 0.
        const f32 energy = 0.5f * rel.dot(rel) + a.offGravity * (h.radius + d.y);
        const f32 least = a.offGravity * (1.0f - std::cos(minArc));
        if (energy < least)
        {
            // The direction of travel for a turn about rotAxis. The sign below makes the push
            // follow the present motion instead of braking it; a handle at rest is pushed along k.
            const xVec3 k = Normal(Cross(h.rotAxis, d));
            h.vel.AddScale(k, k.dot(rel) < 0.0f ? -kPushSpeed : kPushSpeed);
#ifdef X_DEBUG
            xVec3 to = h.handle;
            to += k;
            xDrawSetColor(0, 0, 255, 255);
            xDrawLine(&h.handle, &to);
#endif
        }
    }
    // The pose is rebuilt from the rest orientation each frame, so rounding does not build up.
    // When the cross product is too short to give an axis, clen is 0 and the model takes the rest
    // orientation itself.
    Orient(h, RotatedMat(h.centerMat, axis, clen > 0.0f ? phi : 0.0f));
    for (xModelInstance* next = h.object->model->Next; next != nullptr; next = next->Next)
    {
        // Chained models may share the first model's matrix; only those with their own need the
        // copy.
        if (next->Mat != nullptr && next->Mat != &m)
        {
            *next->Mat = m;
        }
    }
    // Stored last, because the carrier's velocity and the rate cap above both need the previous
    // frame's value.
    h.lastDisp = d;
}
} // namespace

void zHangableRegisterSchemas()
{
    // The object id, pivot and handle, the four floats, the flags, the links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(1), xPKRS_F32(10), xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zHangableAsset::type_name()), layout);
}

void zHangable_Init(void* record, xDynAsset* asset, u32 size)
{
    zHangable* h = new (record) zHangable{};
    zHangableAsset* a = zPropDynInit<zHangableAsset>(*h, asset, size, eBaseTypeHangableObj, zHangable_EventCB);
    h->hangableAsset = a;
    if (a == nullptr)
    {
        return;
    }
    // Converts the value inside the asset, so it must run once per loaded asset: 180 becomes about
    // 3.1416, and converting again would give about 0.055.
    a->maxAngVel *= kDegToRad;
    if ((a->hangFlags & (k_HANGABLE_SWING_RIGHT | k_HANGABLE_SWING_AT)) !=
        (k_HANGABLE_SWING_RIGHT | k_HANGABLE_SWING_AT))
    {
        // The player-hang bit needs both swing axes: flags of 0x0B become 0x03. Clearing it in the
        // asset means a reset does not bring it back.
        a->hangFlags &= ~k_HANGABLE_PLAYER_HANG;
    }
}

s32 zHangable_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (to == nullptr || to->baseType != eBaseTypeHangableObj)
    {
        xASSERTMSG(to == nullptr, "hang->baseType == eBaseTypeHangableObj");
        return 1;
    }
    zHangable* h = static_cast<zHangable*>(to);
    switch (event)
    {
    case eEventUntilt:
        // One hangable may own several objects, so the whole list is searched without stopping at
        // the first match.
        for (u32 i = 0; i < sNumHangableObjects; i++)
        {
            if (sHangableObjects[i].hangable == h)
            {
                zHangable_Recenter(&sHangableObjects[i]);
            }
        }
        break;
    case eEventOn:
        h->flags |= k_HANGABLE_ON;
        break;
    case eEventOff:
        h->flags &= ~k_HANGABLE_ON;
        break;
    default:
        break;
    }
    return 1;
}

u32 zHangable_Recurse(u32 id, zHangableObject* out, zHangable* hangable)
{
    // Turning away a hangable without an asset here lets Setup, Step and zHangable_Reset use the
    // asset pointer unchecked.
    if (hangable == nullptr || hangable->hangableAsset == nullptr)
    {
        return 0;
    }
    Walk w{hangable, out, out == nullptr};
    return w.Resolve(id, 0);
}

void zHangable_SceneInit(zScene* s)
{
    sHangableObjects = nullptr;
    sNumHangableObjects = 0;
    u32 count = 0;
    ForEachHangable(s, [&](zHangable& h) {
        if (h.hangableAsset != nullptr)
        {
            count += zHangable_Recurse(h.hangableAsset->object, nullptr, &h);
        }
    });
    if (count != 0)
    {
        sHangableObjects =
            static_cast<zHangableObject*>(xMemAlloc(gActiveHeap, u32(count * sizeof(zHangableObject)), 0,
                                                    eMemMgrTag_Scene, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    }
    if (sHangableObjects == nullptr)
    {
        return;
    }
    u32 filled = 0;
    ForEachHangable(s, [&](zHangable& h) {
        if (h.hangableAsset != nullptr)
        {
            filled += zHangable_Recurse(h.hangableAsset->object, sHangableObjects + filled, &h);
        }
    });
    xASSERTMSG(filled == count, "numHangables == sNumHangableObjects");
    sNumHangableObjects = filled < count ? filled : count;
    // Needs the final count and filled records, since each record is measured from its object's
    // model.
    for (u32 i = 0; i < sNumHangableObjects; i++)
    {
        Setup(sHangableObjects[i]);
    }
    zHangable_Reset();
}

void zHangable_Reset()
{
    for (u32 i = 0; i < sNumHangableObjects; i++)
    {
        zHangableObject& h = sHangableObjects[i];
        h.hangable->flags = h.hangable->hangableAsset->hangFlags;
        if (h.object->driveInfo != nullptr)
        {
            h.object->driveInfo->flags |= k_DRIVE_POSITION_ONLY;
        }
    }
}

void zHangable_Update(f32 dt)
{
    // A frame of no time has no velocity to give.
    if (!(dt > 0.0f))
    {
        return;
    }
    for (u32 i = 0; i < sNumHangableObjects; i++)
    {
        // A carrier takes only its translation to the object (an entity
        // reset after ours may have cleared the bit).
        xEnt* e = sHangableObjects[i].object;
        if (xEntDriveInfo* info = e->driveInfo)
        {
            info->flags |= k_DRIVE_POSITION_ONLY;
        }
        // A simple object moves with its carrier only as a moving entity.
        if (e->driver != nullptr && e->frame != nullptr)
        {
            e->pflags |= k_XENT_IS_MOVING;
        }
        Step(sHangableObjects[i], dt);
    }
}

void zHangable_Recenter(zHangableObject* o)
{
    if (o == nullptr || o->object == nullptr || o->object->model == nullptr || o->hangable->hangableAsset == nullptr)
    {
        return;
    }
    const zHangableAsset& a = *o->hangable->hangableAsset;
    o->vel = {0.0f, 0.0f, 0.0f};
    o->accel = {0.0f, 0.0f, 0.0f};
    // Orient must come first: the handle and displacement below are read back from the matrix it
    // writes, so the next step starts at rest.
    Orient(*o, o->centerMat);
    const xMat4x3& m = *o->object->model->Mat;
    o->handle = World(m, a.handle);
    o->lastDisp = o->handle;
    o->lastDisp -= World(m, a.pivot);
}

// The array is used in place, not copied, so it must stay alive while it is the current list. A
// null array counts as empty whatever count says.
void zHangable_Adopt(zHangableObject* records, u32 count)
{
    sHangableObjects = records;
    sNumHangableObjects = records != nullptr ? count : 0;
    for (u32 i = 0; i < sNumHangableObjects; i++)
    {
        Setup(sHangableObjects[i]);
    }
    zHangable_Reset();
}

zHangableObject* zHangable_Objects()
{
    return sHangableObjects;
}

u32 zHangable_ObjectCount()
{
    return sNumHangableObjects;
}
