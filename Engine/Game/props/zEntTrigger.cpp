#include "zEntTrigger.h"

#include "xCamTransition.h"

#include "OSReport.h"
#include "xDebug.h"
#include "zBase.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xpkrschema.h"
#include "xScene.h"
#include "xstransvc.h"

#include <cstring>

namespace
{
constexpr u32 k_LINK_SIZE = 32;

const xPKRSchemaStep s_trigSchema[] = {xPKRS_Array(1, xEntAssetSchema), xPKRS_F32(12), xPKRS_U32(3),
                                       xPKRS_U16(2), xPKRS_Links(), xPKRS_End()};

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
    xVec3 mid{0.5f * (a->trig.p[0].x + a->trig.p[1].x) - a->ent.pos.x,
              0.5f * (a->trig.p[0].y + a->trig.p[1].y) - a->ent.pos.y,
              0.5f * (a->trig.p[0].z + a->trig.p[1].z) - a->ent.pos.z};
    xVec3 turned{};
    xMat3x3RMulVec(&turned, &f->mat, &mid);
    f->mat.pos = xVec3{a->ent.pos.x + turned.x, a->ent.pos.y + turned.y, a->ent.pos.z + turned.z};
    f->oldmat = f->mat;
}

// A point taken into the box trigger's frame.
xVec3 ToLocal(const zEntTrigger& t, const xVec3& p)
{
    const xVec3 d{p.x - t.frame->mat.pos.x, p.y - t.frame->mat.pos.y, p.z - t.frame->mat.pos.z};
    xVec3 out{};
    xMat3x3LMulVec(&out, &t.frame->mat, &d);
    return out;
}

bool InBox(const xVec3& p, const xBox& b)
{
    return p.x >= b.lower.x && p.x <= b.upper.x && p.y >= b.lower.y && p.y <= b.upper.y && p.z >= b.lower.z &&
           p.z <= b.upper.z;
}

// Where the segment's line meets the plane `axis` = value; the other two
// coordinates in u and v. False when the segment hardly moves along the axis.
bool RayHitsPlane(const xVec3& start, const xVec3& end, s32 axis, f32 value, f32& u, f32& v)
{
    const f32 s[3] = {start.x, start.y, start.z};
    const f32 e[3] = {end.x, end.y, end.z};
    const f32 d = e[axis] - s[axis];
    if (d < 0.00001f && d > -0.00001f)
    {
        return false;
    }
    const f32 t = (value - s[axis]) / d;
    const s32 a = (axis + 1) % 3;
    const s32 b = (axis + 2) % 3;
    u = s[a] + t * (e[a] - s[a]);
    v = s[b] + t * (e[b] - s[b]);
    return true;
}
} // namespace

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
    xEntAsset* a = static_cast<xEntAsset*>(asset);
    u32 size = 0;
    if (a != nullptr && xSTFindAsset(a->base.id, &size) != asset)
    {
        size = 0;
    }
    zEntTriggerInit(static_cast<zEntTrigger*>(trig), a, size);
}

void zEntTriggerInit(zEntTrigger* t, xEntAsset* a, u32 assetSize)
{
    xASSERTMSG(t, "trig");
    if (t == nullptr)
    {
        return;
    }
    std::memset(static_cast<void*>(t), 0, sizeof(*t));
    if (a == nullptr || assetSize < sizeof(xEntAsset))
    {
        // Not even an entity: an empty, disabled object of the kind.
        t->baseType = eBaseTypeTrigger;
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
    if (t->subType == eEntTriggerTypeBox)
    {
        PlaceBox(t);
        const xVec3& p0 = full->trig.p[0];
        const xVec3& p1 = full->trig.p[1];
        t->triggerBox.upper = xVec3{0.5f * (p1.x - p0.x), 0.5f * (p1.y - p0.y), 0.5f * (p1.z - p0.z)};
        t->triggerBox.lower = xVec3{-t->triggerBox.upper.x, -t->triggerBox.upper.y, -t->triggerBox.upper.z};
    }
    t->move = nullptr;
    t->render = nullptr;
    t->update = [](xEnt* e, xScene* sc, f32 dt) { zEntTriggerUpdate(static_cast<zEntTrigger*>(e), sc, dt); };
    t->eventFunc = zEntTriggerEventCB;
    t->link = a->base.linkCount != 0
                  ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(a) + sizeof(zEntTriggerFullAsset))
                  : nullptr;
    t->entered = 0;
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
    t->move = nullptr;
    t->render = nullptr;
    t->update = [](xEnt* e, xScene* sc, f32 dt) { zEntTriggerUpdate(static_cast<zEntTrigger*>(e), sc, dt); };
    if (t->subType == eEntTriggerTypeBox && t->frame != nullptr)
    {
        PlaceBox(t);
    }
}

void zEntTriggerUpdate(zEntTrigger*, xScene*, f32)
{
    // Riding and entity-watch links come with the rest of the trigger module.
}

s32 zEntTriggerEventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "to");
    if (to != nullptr && (event == eEventReset || event == eEventDebugReset))
    {
        zEntTriggerReset(static_cast<zEntTrigger*>(static_cast<xEnt*>(to)));
    }
    return 1;
}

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
    {
        const f32 r = a.p[1].x;
        return p.Distance2(a.p[0]) <= r * r;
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
    default:
        return false;
    }
}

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
    if (toStart.dot(dir) < 0.0f || toEnd.dot(dir) > 0.0f)
    {
        return false;
    }
    // Distance from the centre to the line through start along dir.
    const f32 along = toStart.dot(dir);
    const f32 off2 = toStart.length2() - along * along;
    return off2 <= r2;
}

void zEntTriggerSceneEnter()
{
}

void zEntTriggerSceneExit()
{
}
