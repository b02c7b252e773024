/*
 * Places, sizes, tints and draws the compass discs and their beads. Init checks each asset and
 * takes an index from a running count; the scene enter event then files the record in a list made
 * with one slot per record counted so far. Each frame UpdateAll must run before RenderAll: an
 * object's Update computes its bead's rectangle and raises k_ZCOMPASS_UPDATED, and its Render uses
 * that flag up. The lists, counts and slot numbers are shared by the whole file and are reset by
 * zHUDCompassController::Init.
 */
#include "zHUDCompassController.h"

#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xIM.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern u32 FB_XRES;
extern u32 FB_YRES;

namespace
{
// Both lists hold plain pointers to records they do not own.
zHUDCompassObject** sObjectArray = nullptr;
zHUDCompassSystem** sSystemArray = nullptr;
s32 sObjectCount = 0;
s32 sSystemCount = 0;
// How many slots each array was made with (the count at its first filing;
// objects counted after that have no slot).
s32 sObjectSlots = 0;
s32 sSystemSlots = 0;

const char* NameOf(const xBase* b)
{
    return xSTAssetNameOrID(b->id);
}

// The cast checks nothing, so a nonzero id has to name a texture asset. Id 0 means no texture and
// is not looked up.
RwTexture* FindTexture(u32 id)
{
    return id != 0 ? static_cast<RwTexture*>(xSTFindAsset(id)) : nullptr;
}

// A compass asset of its own version and type, exactly its record and its
// links. Reported with the shared messages; false when the asset cannot be
// used.
template <class A>
bool CheckAsset(const xDynAsset* asset, u32 assetSize)
{
    const bool whole = xDynAssetCheck<A>(asset, assetSize);
    // A system with two links must be 52 + 2 * 32 = 116 bytes. The link count is read only once
    // the first check has passed, because a short asset may not hold it.
    const bool exact = whole && assetSize == sizeof(A) + k_XBASE_LINK_SIZE * asset->base.linkCount;
    xASSERTMSG(!whole || exact, "%s - Wrong asset size: %d (expected %d).  Get latest and repack.", A::type_name(),
               (s32)assetSize, (s32)(sizeof(A) + k_XBASE_LINK_SIZE * (whole ? asset->base.linkCount : 0)));
    // Another version or kind lays its fields out otherwise.
    return exact && asset->version == A::VERSION && asset->type == xStrHash(A::type_name());
}

template <class T>
T** Allocate(s32 count)
{
    // With nothing counted the list stays null and its slot number 0, so the update and render
    // loops have nothing to visit.
    if (count <= 0)
    {
        return nullptr;
    }
    T** a = static_cast<T**>(xMemAlloc(gActiveHeap, u32(sizeof(T*) * u32(count)), 0, eMemMgrTag_EntityMisc, 0,
                                       __FILE_NAME__, __func__, __LINE__));
    // File and the loops over the lists take null as the mark of an empty slot, so the new memory
    // must be cleared first.
    for (s32 i = 0; i < count; i++)
    {
        a[i] = nullptr;
    }
    return a;
}

// The bead list is sorted after filing, so a second scene enter may find
// an entry moved, or its own slot taken: an entry filed already stays
// where it is, and one whose slot is taken goes to the first free one
// (there is always one, a slot per counted entry).
template <class T>
void File(T** list, s32 slots, T* entry, s32 idx)
{
    if (std::find(list, list + slots, entry) != list + slots)
    {
        return;
    }
    if (list[idx] != nullptr)
    {
        // If sorting left the slots as B, A, null, a late entry with index 0 finds B in its place
        // and goes to slot 2.
        T** freeSlot = std::find(list, list + slots, nullptr);
        if (freeSlot != list + slots)
        {
            *freeSlot = entry;
        }
        return;
    }
    list[idx] = entry;
}

// Largest bead first; slots never filed go last.
int CompareBeads(const void* a, const void* b)
{
    // qsort hands over the addresses of the array elements, which are pointers themselves, hence
    // the extra level of indirection.
    const zHUDCompassObject* oa = *static_cast<zHUDCompassObject* const*>(a);
    const zHUDCompassObject* ob = *static_cast<zHUDCompassObject* const*>(b);
    const f32 sa = oa != nullptr ? oa->GetSize() : -1.0f;
    const f32 sb = ob != nullptr ? ob->GetSize() : -1.0f;
    return sa > sb ? -1 : (sa < sb ? 1 : 0);
}

// Holds a colour value within 0 to 255 before the cast, since converting a float outside the range
// of u8 is undefined. The negated test also turns NaN into 0. So -4 gives 0, 127.5 gives 127 and
// 300 gives 255.
u8 Channel(f32 v)
{
    return (u8)(!(v > 0.0f) ? 0.0f : (v >= 255.0f ? 255.0f : v));
}

// Corners are fractions of the screen: x 0.5 on a 640 pixel wide frame is pixel 320. The texture
// must not be null, which both Render methods test first. The render states set here are still set
// on return.
void DrawQuad(RwTexture* texture, f32 x0, f32 y0, f32 x1, f32 y1, u8 r, u8 g, u8 b, u8 a)
{
    zRenderState(eRenderStateFill);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(texture));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    // Over the finished frame, whatever depth it left.
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, (void*)0);
    // With depth neither tested nor written, the order of the calls alone decides what lies on
    // top.
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)0);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)rwBLENDSRCALPHA);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)rwBLENDINVSRCALPHA);
    const f32 fx = (f32)FB_XRES;
    const f32 fy = (f32)FB_YRES;
    xIM2DRenderQuad(fx * x0, fy * y0, fx * x1, fy * y1, 1.0f, 1.0f, a, r, g, b);
}
} // namespace

// The word counts must follow the asset structs. A system has nine 4-byte fields after its 16-byte
// head, 16 + 36 = 52; an object has six, its location counting as three, 16 + 24 = 40. A field
// added to either struct needs its count raised here.
void zHUDCompassRegisterSchemas()
{
    // Radius, centre y and x, texture, distance, bead sizes, opacities.
    static const xPKRSchemaStep system[] = {xPKRS_U32(9), xPKRS_Links(), xPKRS_End()};
    // Object, location, texture and system.
    static const xPKRSchemaStep object[] = {xPKRS_U32(6), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zHUDCompassSystemAsset::type_name()), system);
    xPKRSchemaRegisterDyn(xStrHash(zHUDCompassObjectAsset::type_name()), object);
}

// ---- systems -----------------------------------------------------------------

void zHUDCompassSystem::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zHUDCompassSystem* s = static_cast<zHUDCompassSystem*>(record);
    xASSERT(s);
    if (s == nullptr)
    {
        return;
    }
    // The result is kept rather than acted on at once, so that even a damaged asset leaves a
    // record with every field set.
    const bool ok = CheckAsset<zHUDCompassSystemAsset>(asset, assetSize);
    if (asset != nullptr && assetSize >= sizeof(xDynAsset))
    {
        xBaseInit(s, &asset->base);
    }
    // Written after xBaseInit so that these values stand whatever it stored. The event callback
    // relies on baseType to accept the record.
    s->baseType = eBaseTypeHUDCompassSystem;
    s->eventFunc = zHUDCompassSystem_EventCB;
    // A system starts switched off and needs eEventOn before it shows, whereas an object starts
    // switched on.
    s->privateFlags = 0;
    s->compassCenterX = s->compassCenterY = s->compassRadius = 0.0f;
    s->compassTexture = nullptr;
    s->maxDistance = s->minBeadSize = s->maxBeadSize = 0.0f;
    s->systemOpacity = s->beadOpacity = 0;
    s->systemArrayIdx = -1;
    if (!ok)
    {
        // A damaged system exists but is never filed, so never drawn.
        s->linkCount = 0;
        s->link = nullptr;
        return;
    }
    const zHUDCompassSystemAsset* a = reinterpret_cast<const zHUDCompassSystemAsset*>(asset);
    // The links lie directly behind the fixed part of the asset, so its size is their offset.
    s->link = a->head.base.linkCount ? xBaseAssetLinks(a, sizeof(zHUDCompassSystemAsset)) : nullptr;
    s->compassCenterX = a->centerX;
    s->compassCenterY = a->centerY;
    s->compassRadius = a->radius;
    s->maxDistance = a->maxDistance;
    s->minBeadSize = a->minBeadSize;
    s->maxBeadSize = a->maxBeadSize;
    s->systemOpacity = a->systemOpacity;
    s->beadOpacity = a->beadOpacity;
    xASSERTMSG(a->textureId != 0, "The compass system \"%s\" doesn't have a texture specified", NameOf(s));
    // A null texture does not stop the system from being counted and filed. Render skips the disc
    // until a swap event supplies a texture, while its beads can still be drawn.
    s->compassTexture = FindTexture(a->textureId);
    xASSERTMSG(a->textureId == 0 || s->compassTexture != nullptr,
               "The compass system \"%s\" can't find its texture (ID=0x%08x)", NameOf(s), a->textureId);
    // Taken last, so only usable assets use up an index and the list gets no slot for damaged
    // ones.
    s->systemArrayIdx = zHUDCompassController::AddToSystemCount();
}

// The cast to the full type comes before the one to void*, because the other overload casts
// straight back from void* to that type. The void* also selects that overload.
void zHUDCompassSystem::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    Init(static_cast<void*>(static_cast<zHUDCompassSystem*>(&b)), &asset, (u32)assetSize);
}

// Nothing of a system changes with time; its objects read its fields directly in their own Update.
void zHUDCompassSystem::Update(f32)
{
}

void zHUDCompassSystem::Render()
{
    if (!IsOn() || compassTexture == nullptr)
    {
        return;
    }
    const f32 cx = compassCenterX;
    const f32 cy = compassCenterY;
    const f32 r = compassRadius;
    // The radius is a fraction of the screen height, so the width takes 0.75 of it to stay round
    // at 4:3. With r = 0.2 on 640 by 480 the half width is 0.15 * 640 = 96 pixels and the half
    // height 0.2 * 480 = 96.
    DrawQuad(compassTexture, cx - 0.75f * r, cy - r, cx + 0.75f * r, cy + r, 255, 255, 255, (u8)(systemOpacity & 0xFF));
}

s32 zHUDCompassSystem_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32 widgetID)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeHUDCompassSystem,
               "compass->baseType == eBaseTypeHUDCompassSystem");
    if (to == nullptr || to->baseType != eBaseTypeHUDCompassSystem)
    {
        return 1;
    }
    zHUDCompassSystem* s = static_cast<zHUDCompassSystem*>(to);
    // A damaged system ignores all events, so it can be neither switched on nor filed.
    if (s->systemArrayIdx < 0)
    {
        return 1;
    }
    switch (event)
    {
    case eEventSceneEnter:
        zHUDCompassController::InsertInSystemArray(s, s->systemArrayIdx);
        break;
    case eEventOn:
        s->privateFlags |= k_ZCOMPASS_ON;
        break;
    case eEventOff:
        s->privateFlags &= ~k_ZCOMPASS_ON;
        break;
    case eEventHUDCompassSwapTexture:
        // The widget must name a texture, not an object; a missing one
        // draws nothing.
        if (zSceneFindObject(widgetID) == nullptr)
        {
            s->compassTexture = FindTexture(widgetID);
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- objects -----------------------------------------------------------------

void zHUDCompassObject::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zHUDCompassObject* o = static_cast<zHUDCompassObject*>(record);
    xASSERT(o);
    if (o == nullptr)
    {
        return;
    }
    const bool ok = CheckAsset<zHUDCompassObjectAsset>(asset, assetSize);
    if (asset != nullptr && assetSize >= sizeof(xDynAsset))
    {
        xBaseInit(o, &asset->base);
    }
    o->baseType = eBaseTypeHUDCompassObject;
    o->eventFunc = zHUDCompassObject_EventCB;
    o->timerState = eCompassObjectTimerOff;
    o->secondsLeft = o->maxSeconds = 0.0f;
    o->privateFlags = k_ZCOMPASS_ON;
    o->objectArrayIdx = -1;
    o->object = nullptr;
    o->location = {0.0f, 0.0f, 0.0f};
    o->objectTexture = nullptr;
    o->compassSystem = nullptr;
    // GetSize reads the width, so a bead that has not been updated yet is sorted as 0.05 wide.
    o->screenSpace = {0.0f, 0.0f, 0.05f, 0.05f};
    o->beadLoc = {0.0f, 0.0f, 0.0f};
    o->asset = nullptr;
    if (!ok)
    {
        o->linkCount = 0;
        o->link = nullptr;
        return;
    }
    const zHUDCompassObjectAsset* a = reinterpret_cast<const zHUDCompassObjectAsset*>(asset);
    // The asset is pointed to, not copied, and FindTargets reads it again at scene enter, so it
    // must stay in memory as long as the object.
    o->asset = a;
    o->link = a->head.base.linkCount ? xBaseAssetLinks(a, sizeof(zHUDCompassObjectAsset)) : nullptr;
    o->location = a->location;
    xASSERTMSG(a->objectId != 0, "The compass object \"%s\" doesn't have an object specified", NameOf(o));
    xASSERTMSG(a->compassSystemId != 0, "The compass object \"%s\" doesn't have a compass system specified", NameOf(o));
    o->FindTargets();
    xASSERTMSG(a->textureId != 0, "The compass object \"%s\" doesn't have a texture specified", NameOf(o));
    o->objectTexture = FindTexture(a->textureId);
    xASSERTMSG(a->textureId == 0 || o->objectTexture != nullptr,
               "The compass object \"%s\" can't find its texture (ID=0x%08x)", NameOf(o), a->textureId);
    o->objectArrayIdx = zHUDCompassController::AddToObjectCount();
}

// Can be called repeatedly: a target already found is kept, and only a missing one is looked up
// again. Init tries first and scene enter tries once more.
void zHUDCompassObject::FindTargets()
{
    if (asset == nullptr)
    {
        return;
    }
    if (asset->objectId != 0 && object == nullptr)
    {
        xBase* b = zSceneFindObject(asset->objectId);
        // Only an entity has a place to follow; anything else leaves the
        // fixed location.
        object = (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY)) ? static_cast<xEnt*>(b) : nullptr;
    }
    if (asset->compassSystemId != 0 && compassSystem == nullptr)
    {
        xBase* b = zSceneFindObject(asset->compassSystemId);
        // The type is compared before the downcast, since the id could name any kind of scene
        // object.
        compassSystem =
            (b != nullptr && b->baseType == eBaseTypeHUDCompassSystem) ? static_cast<zHUDCompassSystem*>(b) : nullptr;
    }
}

void zHUDCompassObject::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    Init(static_cast<void*>(static_cast<zHUDCompassObject*>(&b)), &asset, (u32)assetSize);
}

// Works out where the bead goes and how big it is, then runs the timer. Returning early for a
// switched-off bead or system leaves k_ZCOMPASS_UPDATED clear, and Render then draws nothing.
void zHUDCompassObject::Update(f32 dt)
{
    zHUDCompassSystem* sys = compassSystem;
    if (sys == nullptr || !sys->IsOn() || (privateFlags & k_ZCOMPASS_ON) == 0)
    {
        return;
    }
    // Set ahead of the range test, because Render looks at k_ZCOMPASS_OUT_OF_RANGE, and clears it,
    // only on an updated bead.
    privateFlags |= k_ZCOMPASS_UPDATED;

    // The camera's yaw: its facing on the ground against the z axis.
    const xMat4x3* cam = zCamGetMatrix();
    xVec3 camPos{0.0f, 0.0f, 0.0f};
    f32 angle = 0.0f;
    bool turnBack = false;
    if (cam != nullptr)
    {
        camPos = cam->pos;
        // (0, 1, 0) x right.
        f32 fx = cam->right.z;
        f32 fz = -cam->right.x;
        const f32 len = std::sqrt(fx * fx + fz * fz);
        if (len > 0.0f)
        {
            fx /= len;
            fz /= len;
            // Rounding can leave fz just past 1, where acos would return NaN, so it is clamped.
            // acos yields only 0 to pi and loses the side, which the sign of fx gives back below.
            angle = std::acos(std::clamp(fz, -1.0f, 1.0f));
        }
        turnBack = fx > 0.0f;
    }

    xVec3 target = location;
    if (object != nullptr)
    {
        // The position comes from the entity when it has a model, else from its frame, and from
        // the fixed location when it has neither.
        const xVec3* p = object->model != nullptr ? xEntGetPos(object) : nullptr;
        if (p != nullptr)
        {
            target = *p;
        }
        else if (object->frame != nullptr)
        {
            target = object->frame->mat.pos;
        }
    }
    xVec3 off{target.x - camPos.x, target.y - camPos.y, target.z - camPos.z};
    const f32 d2 = off.x * off.x + off.y * off.y + off.z * off.z;
    const f32 maxD = sys->GetMaxDistance();
    // Squares are compared to spare a root for beads that are dropped. Height counts in this
    // distance, a target exactly at the limit is still shown, and the negated test also drops a
    // NaN distance.
    if (!(d2 <= maxD * maxD))
    {
        privateFlags |= k_ZCOMPASS_OUT_OF_RANGE;
        return;
    }
    const f32 d = std::sqrt(d2);
    // Height is removed only after the distance is taken. The rest is scaled to length 1, so each
    // bead sits on the rim of the disc and distance shows in its size alone.
    off.y = 0.0f;
    const f32 h = std::sqrt(off.x * off.x + off.z * off.z);
    if (h > 0.0f)
    {
        off.x /= h;
        off.z /= h;
    }
    else
    {
        // A target straight above or below has no ground direction; a fixed one stands in and
        // avoids dividing by zero.
        off = {0.0f, 0.0f, 1.0f};
    }
    const f32 t = turnBack ? -angle : angle;
    const f32 c = std::cos(t);
    const f32 s = std::sin(t);
    // Turns the world direction into the camera's. With a camera right of (1, 0, 0), fx is 0 and
    // fz is -1, so the angle is pi; a target towards +z then gets x = 0 and z = -1, one radius
    // above the centre.
    const f32 x = off.x * c + off.z * s;
    const f32 z = off.z * c - off.x * s;

    const f32 frac = maxD > 0.0f ? d / maxD : 0.0f;
    // With sizes 0.04 and 0.10 and a target at 25 of 100 units, frac is 0.25 and the size 0.04 +
    // 0.06 * 0.75 = 0.085.
    const f32 size = sys->GetMinBeadSize() + (sys->GetMaxBeadSize() - sys->GetMinBeadSize()) * (1.0f - frac);
    screenSpace.w = screenSpace.h = size;
    // 0.75 keeps the ring round on the 4:3 screen.
    screenSpace.x = sys->GetCompassCenterX() + x * 0.75f * sys->GetCompassRadius() - size * 0.5f;
    // Taking off half the size puts the middle of the bead, not its corner, on the rim.
    screenSpace.y = sys->GetCompassCenterY() + z * sys->GetCompassRadius() - size * 0.5f;

    // Reached only by a bead that is on and in range, so the countdown stands still while it is
    // off or too far away.
    if (timerState == eCompassObjectTimerRunning)
    {
        secondsLeft -= dt;
        // Exactly 0 seconds left is not yet expired; the next update that takes time off fires the
        // event.
        if (secondsLeft < 0.0f)
        {
            // Stops the timer and fires the links for the expiry.
            zEntEvent(this, this, eEventExpired);
        }
    }
}

void zHUDCompassObject::GetColor(u8& r, u8& g, u8& b) const
{
    if (timerState == eCompassObjectTimerOff)
    {
        r = g = b = 255;
        return;
    }
    b = 0;
    const f32 half = maxSeconds * 0.5f;
    if (!(half > 0.0f))
    {
        // A timer of no length is empty.
        r = 255;
        g = secondsLeft > 0.0f ? 255 : 0;
        return;
    }
    // For a 10 second timer half is 5. At 7.5 seconds left red is 255 * (1 - 0.5), cut to 127,
    // with green full; at 2.5 red is full and green 127. Time added beyond the maximum would make
    // red negative, and Channel holds it at 0.
    if (secondsLeft < half)
    {
        r = 255;
        g = Channel(255.0f * secondsLeft / half);
    }
    else if (secondsLeft > half)
    {
        r = Channel(255.0f * (1.0f - (secondsLeft - half) / half));
        g = 255;
    }
    else
    {
        r = g = 255;
    }
}

void zHUDCompassObject::Render()
{
    if ((privateFlags & k_ZCOMPASS_UPDATED) == 0)
    {
        return;
    }
    // Cleared before the other tests, so one update allows at most one draw and a stale rectangle
    // is never reused.
    privateFlags &= ~k_ZCOMPASS_UPDATED;
    // Tested again because an event can switch the bead or its system off between update and
    // render.
    if (compassSystem == nullptr || !compassSystem->IsOn() || (privateFlags & k_ZCOMPASS_ON) == 0)
    {
        return;
    }
    if (privateFlags & k_ZCOMPASS_OUT_OF_RANGE)
    {
        // Update only ever sets this flag, so it must be cleared here or a bead that came back
        // into range would miss a draw.
        privateFlags &= ~k_ZCOMPASS_OUT_OF_RANGE;
        return;
    }
    if (objectTexture == nullptr)
    {
        return;
    }
    u8 r, g, b;
    GetColor(r, g, b);
    const xFRect& q = screenSpace;
    DrawQuad(objectTexture, q.x, q.y, q.x + q.w, q.y + q.h, r, g, b, (u8)(compassSystem->GetBeadOpacity() & 0xFF));
}

s32 zHUDCompassObject_EventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32 widgetID)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeHUDCompassObject,
               "obj->baseType == eBaseTypeHUDCompassObject");
    if (to == nullptr || to->baseType != eBaseTypeHUDCompassObject)
    {
        return 1;
    }
    zHUDCompassObject* o = static_cast<zHUDCompassObject*>(to);
    // An index of 0 or more also proves that asset is set, which the scene enter case relies on
    // when it reads the ids.
    if (o->objectArrayIdx < 0)
    {
        return 1;
    }
    // An event sent without parameters counts as 0 seconds.
    const f32 p0 = params != nullptr ? params[0] : 0.0f;
    switch (event)
    {
    case eEventSceneEnter:
        // Every object of the scene exists by now: one made before its
        // entity or system finds them here.
        o->FindTargets();
        xASSERTMSG(o->asset->objectId == 0 || o->object != nullptr,
                   "The compass object \"%s\" can't find its object (ID=0x%08x)", NameOf(o), o->asset->objectId);
        xASSERTMSG(o->asset->compassSystemId == 0 || o->compassSystem != nullptr,
                   "The compass object \"%s\" can't find its compass system (ID=0x%08x)", NameOf(o),
                   o->asset->compassSystemId);
        zHUDCompassController::InsertInObjectArray(o, o->objectArrayIdx);
        break;
    case eEventOn:
        o->privateFlags |= k_ZCOMPASS_ON;
        break;
    case eEventOff:
        o->privateFlags &= ~k_ZCOMPASS_ON;
        break;
    case eEventHUDCompassSwapTexture:
        if (zSceneFindObject(widgetID) == nullptr)
        {
            o->objectTexture = FindTexture(widgetID);
        }
        break;
    case eEventTimerSet:
        // Setting fills the timer but does not start it; eEventRun does. The bead is tinted from
        // here on, starting at full green for a positive time.
        o->secondsLeft = o->maxSeconds = p0;
        o->timerState = eCompassObjectTimerStopped;
        break;
    case eEventTimerAdd:
        // maxSeconds stays as it was, so the added time shifts the colour along the same scale.
        o->secondsLeft += p0;
        break;
    case eEventRun:
        xASSERTMSG(o->timerState != eCompassObjectTimerOff,
                   "The timer on compass object %s has not been set, but has been sent a run event", NameOf(o));
        o->timerState = eCompassObjectTimerRunning;
        break;
    case eEventStop:
        // Only a running timer is stopped. Without this test a stop would turn an unset timer into
        // a stopped one and tint its white bead.
        if (o->timerState == eCompassObjectTimerRunning)
        {
            o->timerState = eCompassObjectTimerStopped;
        }
        break;
    case eEventExpired:
        o->timerState = eCompassObjectTimerStopped;
        break;
    case eEventReset:
    case eEventDebugReset:
        o->timerState = eCompassObjectTimerOff;
        break;
    default:
        break;
    }
    return 1;
}

// ---- the controller ------------------------------------------------------------

void zHUDCompassController::Init()
{
    // The pointers are dropped without a free. The counts must be 0 before the first asset is
    // initialised, because indices are taken from them.
    sObjectArray = nullptr;
    sSystemArray = nullptr;
    sObjectCount = sSystemCount = 0;
    sObjectSlots = sSystemSlots = 0;
}

s32 zHUDCompassController::AddToObjectCount()
{
    return sObjectCount++;
}

s32 zHUDCompassController::AddToSystemCount()
{
    return sSystemCount++;
}

void zHUDCompassController::InsertInObjectArray(zHUDCompassObject* obj, s32 idx)
{
    if (sObjectArray == nullptr)
    {
        sObjectArray = Allocate<zHUDCompassObject>(sObjectCount);
        // If the list could not be made the slot number stays 0, which keeps every loop and lookup
        // off the null pointer; the next filing tries again.
        sObjectSlots = sObjectArray != nullptr ? sObjectCount : 0;
    }
    xASSERTMSG(idx >= 0 && idx < sObjectCount, "idx < objectCount");
    // Tested against the slots, not the count: in a list made for 3 objects, a fourth counted
    // later has index 3, passes the assert above and is still left out.
    if (idx >= 0 && idx < sObjectSlots)
    {
        File(sObjectArray, sObjectSlots, obj, idx);
    }
}

void zHUDCompassController::InsertInSystemArray(zHUDCompassSystem* sys, s32 idx)
{
    if (sSystemArray == nullptr)
    {
        sSystemArray = Allocate<zHUDCompassSystem>(sSystemCount);
        sSystemSlots = sSystemArray != nullptr ? sSystemCount : 0;
    }
    xASSERTMSG(idx >= 0 && idx < sSystemCount, "idx < systemCount");
    if (idx >= 0 && idx < sSystemSlots)
    {
        File(sSystemArray, sSystemSlots, sys, idx);
    }
}

s32 zHUDCompassController::GetObjectCount()
{
    return sObjectCount;
}

s32 zHUDCompassController::GetSystemCount()
{
    return sSystemCount;
}

// UpdateAll sorts this list, so idx is a place in the order of bead size and need not match the
// object's objectArrayIdx. Systems are not sorted.
zHUDCompassObject* zHUDCompassController::GetObject(s32 idx)
{
    return (idx >= 0 && idx < sObjectSlots) ? sObjectArray[idx] : nullptr;
}

zHUDCompassSystem* zHUDCompassController::GetSystem(s32 idx)
{
    return (idx >= 0 && idx < sSystemSlots) ? sSystemArray[idx] : nullptr;
}

void zHUDCompassController::UpdateAll(f32 dt)
{
    for (s32 i = 0; i < sSystemSlots; i++)
    {
        if (sSystemArray[i] != nullptr)
        {
            sSystemArray[i]->Update(dt);
        }
    }
    for (s32 i = 0; i < sObjectSlots; i++)
    {
        if (sObjectArray[i] != nullptr)
        {
            sObjectArray[i]->Update(dt);
        }
    }
    // Sorting after the updates uses this frame's sizes, ready for RenderAll.
    if (sObjectSlots > 1)
    {
        std::qsort(sObjectArray, size_t(sObjectSlots), sizeof(zHUDCompassObject*), CompareBeads);
    }
}

// Discs are drawn before beads so that they lie underneath. The beads then go from large to small,
// which keeps a small one visible on top of a larger one.
void zHUDCompassController::RenderAll()
{
    for (s32 i = 0; i < sSystemSlots; i++)
    {
        if (sSystemArray[i] != nullptr)
        {
            sSystemArray[i]->Render();
        }
    }
    for (s32 i = 0; i < sObjectSlots; i++)
    {
        if (sObjectArray[i] != nullptr)
        {
            sObjectArray[i]->Render();
        }
    }
}
