// Boulder generators: own a set of boulders named through their links and,
// on events, recycle one and throw it.

#include "xEntBoulder.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "xpkrschema.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include <cmath>

namespace
{
constexpr f32 k_PI = 3.14159265358979f;

// Maps a random value of 0 to 1 onto -1 to 1, so 0.75 becomes 0.5.
f32 RandSpread()
{
    return 2.0f * (xurand() - 0.5f);
}

// The model's matrix is preferred over the frame's. Null means the entity has neither, and callers
// must check for that.
xMat4x3* EntFrame(xEnt* e)
{
    if (e->model && e->model->Mat)
    {
        return e->model->Mat;
    }
    return e->frame ? &e->frame->mat : nullptr;
}

// The origin's rotation applies when the generator's frame bit is set and
// the origin is an entity.
const xMat3x3* OriginRotation(const xBoulderGenerator* bg)
{
    // For a marker, objectPtr points to a bare position and not to an object, so this test must
    // come before the cast below. A null result tells callers to leave their vectors unrotated.
    if (bg->isMarker || !(bg->bgasset->flags & 1) || !bg->objectPtr)
    {
        return nullptr;
    }
    xBase* b = static_cast<xBase*>(bg->objectPtr);
    if (!(b->baseFlags & k_XBASE_IS_ENTITY))
    {
        return nullptr;
    }
    return EntFrame(static_cast<xEnt*>(b));
}

// Writes both copies, so code that reads the model's matrix and code that reads the frame's agree
// on where the boulder is.
void SetBoulderMatrix(xEntBoulder* ent, const xMat4x3& m)
{
    if (ent->model && ent->model->Mat)
    {
        *ent->model->Mat = m;
    }
    if (ent->frame)
    {
        ent->frame->mat = m;
    }
}

// Places the chosen boulder at the launch point (see the generator's
// placement rules). Returns the chosen boulder.
xEntBoulder* PlaceBoulder(xBoulderGenerator* bg, s32 index, bool randomOffset)
{
    xEntBoulder* ent = bg->boulderList[index];
    // When the generator's origin is the chosen boulder itself and it is showing, it is thrown
    // from where it is, with no reset or move.
    if (static_cast<void*>(ent) == bg->objectPtr && xEntIsVisible(ent))
    {
        return ent;
    }
    xEntBoulder_Reset(ent, xglobals ? reinterpret_cast<xScene*>(xglobals->sceneCur) : nullptr);
    ent->update = xEntBoulder_EntUpdate;

    xMat4x3* bm = ent->model ? ent->model->Mat : (ent->frame ? &ent->frame->mat : nullptr);
    if (!bm)
    {
        return ent;
    }
    // Starts from the boulder's own matrix, so its orientation is kept unless the origin's is
    // copied below.
    xMat4x3 m = *bm;
    const xMat3x3* rot = OriginRotation(bg);
    if (bg->isMarker)
    {
        m.pos = *static_cast<xVec3*>(bg->objectPtr);
    }
    else if (bg->objectPtr && (static_cast<xBase*>(bg->objectPtr)->baseFlags & k_XBASE_IS_ENTITY))
    {
        xEnt* origin = static_cast<xEnt*>(bg->objectPtr);
        xMat4x3* om = EntFrame(origin);
        if (om)
        {
            m.pos = om->pos;
            // An origin with the same model hands over its rotation too, so the boulder takes its
            // place without a visible turn.
            if (origin->asset && ent->asset && origin->asset->modelInfoID == ent->asset->modelInfoID)
            {
                static_cast<xMat3x3&>(m) = *om;
            }
        }
    }
    xVec3 off = bg->bgasset->offset;
    xVec3 axis = bg->initaxis;
    if (rot)
    {
        xMat3x3RMulVec(&off, rot, &bg->bgasset->offset);
        xMat3x3RMulVec(&axis, rot, &bg->initaxis);
        // The origin's matrix may carry scale, so the axis is brought back to unit length. A zero
        // axis, meaning no spin, is left alone.
        const f32 len = xVec3Length(&axis);
        if (len > 0.0f)
        {
            axis *= 1.0f / len;
        }
    }
    m.pos += off;
    // Only generated boulders are scattered. Aimed launches pass false, as they work out their
    // velocity from the exact start point.
    if (randomOffset && bg->bgasset->offsetRand != 0.0f)
    {
        m.pos.x += bg->bgasset->offsetRand * RandSpread();
        m.pos.y += bg->bgasset->offsetRand * RandSpread();
        m.pos.z += bg->bgasset->offsetRand * RandSpread();
    }
    SetBoulderMatrix(ent, m);
    xVec3 c;
    // The centre is stored in the boulder's local space, so it is rotated and then moved. Without
    // this the bounding sphere would still sit at the old position.
    xMat3x3RMulVec(&c, &m, &ent->localCenter);
    xVec3Add(&ent->bound.sph.center, &c, &m.pos);
    ent->rotVec = axis;
    ent->angVel = bg->angvel;
    return ent;
}
} // namespace

// Casts through the generator type before going to xBase, so that the base pointer is right
// whatever the class layout.
void xBoulderGenerator_Load(void* record, xDynAsset* asset, u32 size)
{
    xBoulderGenerator_Init(*static_cast<xBase*>(static_cast<xBoulderGenerator*>(record)), *asset, size);
}

void xBoulderGenerator_Init(xBase& b, xDynAsset& asset, unsigned long size)
{
    xBoulderGenerator* bg = static_cast<xBoulderGenerator*>(&b);
    if (!xDynAssetCheck<xBoulderGeneratorAsset>(&asset, (u32)size))
    {
        // A damaged record: the object exists but owns no boulders.
        xBaseInit(bg, &asset.base);
        // The handler is still installed, so events are accepted. Throwing returns early on the
        // null asset, and a reset loops over no boulders.
        bg->eventFunc = xBoulderGenerator_EventCB;
        bg->bgasset = nullptr;
        bg->numBoulders = 0;
        bg->nextBoulder = 0;
        bg->boulderList = nullptr;
        bg->boulderAges = nullptr;
        bg->objectPtr = nullptr;
        return;
    }
    xBoulderGenerator_Init(bg, static_cast<xBoulderGeneratorAsset*>(&asset));
}

// Sets up from a checked asset. The order matters: links first, as the boulder list is gathered
// from them, and the reset last, as it walks that list.
void xBoulderGenerator_Init(xBoulderGenerator* bg, xBoulderGeneratorAsset* asset)
{
    xBaseInit(bg, &asset->base);
    bg->eventFunc = xBoulderGenerator_EventCB;
    bg->bgasset = asset;
    bg->link = bg->linkCount ? xBaseAssetLinks(asset, (u32)sizeof(xBoulderGeneratorAsset)) : nullptr;

    u32 objSize = 0;
    void* marker = asset->object ? xSTFindAsset(asset->object, &objSize) : nullptr;
    // A 12-byte asset is taken as a marker, three floats of position. Otherwise the id is looked
    // up as a scene object, which may be null. isMarker records which kind of pointer objectPtr
    // holds.
    if (marker && objSize == 12)
    {
        bg->isMarker = 1;
        bg->objectPtr = marker;
    }
    else
    {
        bg->isMarker = 0;
        bg->objectPtr = asset->object ? zSceneFindObject(asset->object) : nullptr;
    }

    // The first pass, with no list, only counts. The second walks the same links to fill a list of
    // exactly that size.
    bg->numBoulders = RecurseLinks(bg->link, bg->linkCount, nullptr);
    bg->boulderList = nullptr;
    bg->boulderAges = nullptr;
    if (bg->numBoulders > 0)
    {
        // One block holds both arrays, pointers first, so the ages need no padding for alignment.
        // With 4 boulders and 8-byte pointers it takes 48 bytes, and the ages begin at byte 32.
        const u32 bytes = (u32)bg->numBoulders * (u32)(sizeof(xEntBoulder*) + sizeof(s32));
        void* block = xMemAlloc(gActiveHeap, bytes, 0, eMemMgrTag_Movable, 0, __FILE__, __func__, __LINE__);
        bg->boulderList = static_cast<xEntBoulder**>(block);
        bg->boulderAges = reinterpret_cast<s32*>(bg->boulderList + bg->numBoulders);
        const s32 boulCount = RecurseLinks(bg->link, bg->linkCount, bg->boulderList);
        xASSERTMSG(boulCount == bg->numBoulders, "boulCount == bg->numBoulders");
    }
    // One past the end is deliberate: the search treats an index out of range as a start at 0.
    bg->nextBoulder = bg->numBoulders;

    // The asset's x and y are swapped here. The vector's direction is the spin axis and its length
    // the spin in degrees, so a rotation of {0, 90, 0} becomes axis {1, 0, 0} and 1.571 radians.
    bg->initaxis = {asset->rotation.y, asset->rotation.x, asset->rotation.z};
    const f32 spin = xVec3Length(&bg->initaxis);
    if (spin > 0.0f)
    {
        bg->initaxis *= 1.0f / spin;
    }
    bg->angvel = spin * k_PI / 180.0f;

    const xVec3& v = asset->initvel;
    bg->lengthOfInitVel = xVec3Length(&v);
    bg->perp1 = {0.0f, 0.0f, 0.0f};
    bg->perp2 = {0.0f, 0.0f, 0.0f};
    if (bg->lengthOfInitVel > 0.00001f)
    {
        // This vector is at right angles to v, since its dot product with v cancels to zero. It
        // vanishes when the three components of v are equal.
        xVec3 p = {v.z - v.y, v.x - v.z, v.y - v.x};
        const f32 plen = xVec3Length(&p);
        if (plen > 0.0f)
        {
            p *= 1.0f / plen;
            // Both side vectors get the length of the velocity. For v = {0, 0, 10}, perp1 is
            // {7.07, -7.07, 0} and perp2 is {7.07, 7.07, 0}.
            xVec3SMul(&bg->perp1, &p, bg->lengthOfInitVel);
            xVec3Cross(&bg->perp2, &v, &p);
        }
    }
    xBoulderGenerator_Reset(bg);
}

// Kills the boulders and clears their ages, but leaves nextBoulder, so the search carries on from
// where it was.
void xBoulderGenerator_Reset(xBoulderGenerator* bg)
{
    for (s32 i = 0; i < bg->numBoulders; i++)
    {
        xEntBoulder_Kill(bg->boulderList[i]);
        bg->boulderAges[i] = 0;
    }
}

// Adds a boulder, or the contents of a group at any depth, and ignores other types. The count also
// serves as the write index and runs on across calls. A boulder reached by two paths is listed
// twice.
void RecurseChild(xBase* child, xEntBoulder** list, int& count)
{
    if (!child)
    {
        return;
    }
    if (child->baseType == eBaseTypeBoulder)
    {
        if (list)
        {
            list[count] = static_cast<xEntBoulder*>(child);
        }
        count++;
    }
    else if (child->baseType == eBaseTypeGroup)
    {
        xGroup* g = static_cast<xGroup*>(child);
        const u32 n = xGroupGetCount(g);
        for (u32 i = 0; i < n; i++)
        {
            xBase* item = zSceneFindObject(xGroupGetItem(g, i));
            xASSERTMSG(item, "Group missing content item");
            RecurseChild(item, list, count);
        }
    }
}

// Only links with the connect-to-child event name boulders; the others are ordinary event links. A
// null list counts without storing, and a null link table gives 0.
s32 RecurseLinks(const xLinkAsset* link, int count, xEntBoulder** list)
{
    int found = 0;
    for (int i = 0; link && i < count; i++)
    {
        const xLinkAsset* currLink = &link[i];
        if (currLink->dstEvent != eEventConnectToChild)
        {
            continue;
        }
        xBase* mychild = zSceneFindObject(currLink->dstAssetID);
        xASSERTMSG(mychild, "mychild");
        RecurseChild(mychild, list, found);
    }
    return found;
}

// Picks the boulder to recycle and moves the start of the next search past it. The list must not
// be empty, which both callers check first.
s32 GetBoulderForGenerating(xBoulderGenerator* bg)
{
    const s32 n = bg->numBoulders;
    const s32 half = n / 2;
    s32 best = -1;
    bool bestCulled = false;
    s32 start = bg->nextBoulder;
    if (start >= n || start < 0)
    {
        start = 0;
    }
    s32 chosen = -1;
    for (s32 k = 0; k < n; k++)
    {
        const s32 i = (start + k) % n;
        xEntBoulder* b = bg->boulderList[i];
        // A hidden boulder is free, so the first one found from the start point wins at once,
        // whatever its age.
        if (!xEntIsVisible(b))
        {
            chosen = i;
            break;
        }
        // Boulders thrown recently are passed over, so one does not vanish soon after its launch.
        if (bg->boulderAges[i] < half)
        {
            continue;
        }
        const bool culled = b->isCulled != 0;
        // Among visible boulders a culled one beats one on screen, and then the older wins. With
        // ages 4, 3, 2, 1 the limit is 2: boulder 0 is taken if none is culled, but boulder 2 if
        // it alone is.
        if (best < 0 || (culled && !bestCulled) || (culled == bestCulled && bg->boulderAges[i] > bg->boulderAges[best]))
        {
            best = i;
            bestCulled = culled;
        }
    }
    if (chosen < 0)
    {
        // If all are visible and too young, a random one is taken. Scaling by n - 1 keeps the
        // index inside the list even if the random value is 1.
        chosen = best >= 0 ? best : (s32)((f32)(n - 1) * xurand());
    }
    bg->nextBoulder = chosen + 1 >= n ? 0 : chosen + 1;
    return chosen;
}

// Ages count throws, not time. All go up by one and the boulder just thrown restarts at 1, so four
// throws in order from a reset leave 4, 3, 2, 1. Call it after the choice, which depends on the
// old ages.
void BoulderGen_GiveBirth(xBoulderGenerator* bg, int index)
{
    for (s32 i = 0; i < bg->numBoulders; i++)
    {
        bg->boulderAges[i]++;
    }
    bg->boulderAges[index] = 1;
}

void xBoulderGenerator_GenBoulder(xBoulderGenerator* bg)
{
    // With no boulders there is nothing to throw.
    if (!bg->bgasset || bg->numBoulders <= 0)
    {
        return;
    }
    const s32 index = GetBoulderForGenerating(bg);
    xEntBoulder* ent = PlaceBoulder(bg, index, true);
    const xBoulderGeneratorAsset* a = bg->bgasset;

    if (bg->lengthOfInitVel > 0.00001f && a->velAngleRand > 0.00001f)
    {
        // Picks a random direction around the launch velocity, as a unit mix of the two side
        // vectors. A pair too close to zero to normalise is replaced by the direction of perp1.
        f32 pa = xurand() - 0.5f;
        f32 pb = xurand() - 0.5f;
        const f32 len = std::sqrt(pa * pa + pb * pb);
        if (len < 0.00001f)
        {
            pa = 1.0f;
            pb = 0.0f;
        }
        else
        {
            pa /= len;
            pb /= len;
        }
        xVec3 side;
        xVec3SMul(&side, &bg->perp1, pa);
        xVec3AddScaled(&side, &bg->perp2, pb);
        // The asset's angle is the full width of the spread in degrees, so 20 gives at most 10 to
        // either side.
        const f32 angle = a->velAngleRand * (xurand() - 0.5f) * k_PI / 180.0f;
        // The side vector is as long as the velocity, so mixing by cosine and sine turns the throw
        // without changing its speed.
        xVec3SMul(&ent->vel, &a->initvel, std::cos(angle));
        xVec3AddScaled(&ent->vel, &side, std::sin(angle));
    }
    else
    {
        ent->vel = a->initvel;
    }
    if (a->velMagRand > 0.00001f)
    {
        if (bg->lengthOfInitVel > 0.00001f)
        {
            // Only speeds the boulder up: 0.5 gives between 1 and 1.5 times the speed.
            ent->vel *= 1.0f + a->velMagRand * xurand();
        }
        else
        {
            // With no base velocity there is nothing to scale, so each axis gets its own random
            // speed, up to velMagRand either way.
            ent->vel.x = a->velMagRand * RandSpread();
            ent->vel.y = a->velMagRand * RandSpread();
            ent->vel.z = a->velMagRand * RandSpread();
        }
    }
    // Rotation comes last because the base velocity and the side vectors are all in the origin's
    // local space. The copy keeps the input apart from the output.
    if (const xMat3x3* rot = OriginRotation(bg))
    {
        xVec3 v = ent->vel;
        xMat3x3RMulVec(&ent->vel, rot, &v);
    }
    BoulderGen_GiveBirth(bg, index);
}

// Throws a boulder so that it reaches the target after t seconds. The target is in world space, so
// the origin's rotation is not applied to the velocity.
void xBoulderGenerator_Launch(xBoulderGenerator* bg, xVec3* target, float t)
{
    if (!bg->bgasset || bg->numBoulders <= 0 || !target)
    {
        return;
    }
    if (t == 0.0f)
    {
        xASSERTMSG(t != 0.0f, "BoulderGenerator '%s' [0x%08X] is givng boulder zero velocity!", zSceneGetName(bg),
                   bg->id);
        // Replaces a flight time of zero, which would divide by zero below. A null event parameter
        // block leads here too.
        t = 2.0f;
    }
    const s32 index = GetBoulderForGenerating(bg);
    xEntBoulder* ent = PlaceBoulder(bg, index, false);
    // Read after placement, so the aim starts from the real launch point, with the generator's
    // offset included.
    const xVec3* pos = ent->model && ent->model->Mat ? &ent->model->Mat->pos
                       : ent->frame                  ? &ent->frame->mat.pos
                                                     : &ent->bound.sph.center;
    ent->vel.x = (target->x - pos->x) / t;
    ent->vel.z = (target->z - pos->z) / t;
    // The added term makes up for the fall during flight. With a target 10 higher, t = 2 and
    // gravity 10, the speed is 5 + 10 = 15, and 15 * 2 - 0.5 * 10 * 4 = 10.
    ent->vel.y = (target->y - pos->y) / t + 0.5f * ent->basset->gravity * t;
    BoulderGen_GiveBirth(bg, index);
}

namespace
{
// The listed types are cast to entities, so a type may be added to that list only if it derives
// from xEnt. False leaves out unset, and the caller then throws nothing.
bool WidgetPosition(xBase* w, xVec3& out)
{
    switch (w->baseType)
    {
    case eBaseTypeVillain:
    case eBaseTypePlayer:
    case eBaseTypePickup:
    case eBaseTypePlatform:
    case eBaseTypeDoor:
    case eBaseTypeStatic:
    case eBaseTypeDynamic:
    case eBaseTypePendulum:
    case eBaseTypeHangable:
    case eBaseTypeButton:
    case eBaseTypeDestructObj:
    case eBaseTypeNPC:
    case eBaseTypeBoulder:
    {
        xVec3* p = xEntGetPos(static_cast<xEnt*>(w));
        if (!p)
        {
            return false;
        }
        out = *p;
        return true;
    }
    case eBaseTypeMovePoint:
    {
        const xVec3* p = xMovePointGetPos(static_cast<xMovePoint*>(w));
        if (!p)
        {
            return false;
        }
        out = *p;
        return true;
    }
    default:
        return false;
    }
}

// Moves each axis on its own by up to amount either way, so the possible points fill a box around
// the target.
void Spread(xVec3& v, f32 amount)
{
    if (amount != 0.0f)
    {
        v.x += amount * RandSpread();
        v.y += amount * RandSpread();
        v.z += amount * RandSpread();
    }
}
} // namespace

// Parameter slots differ by event. At a point: target in 0 to 2, time in 3. At a widget: time in
// 0, spread in 1. At the player: time in 0, lead factor in 1, spread in 2. Returns 1 in all cases.
s32 xBoulderGenerator_EventCB(xBase*, xBase* to, unsigned int event, const float* param, xBase* paramWidget,
                              unsigned int)
{
    xASSERTMSG(to && to->baseType == eBaseTypeBoulderGenerator, "bg->baseType == eBaseTypeBoulderGenerator");
    if (!to || to->baseType != eBaseTypeBoulderGenerator)
    {
        return 1;
    }
    xBoulderGenerator* bg = static_cast<xBoulderGenerator*>(to);
    static const f32 zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Missing parameters read as zeros, so the handlers below can index p without a check.
    const f32* p = param ? param : zero;
    switch (event)
    {
    case eEventGenerateBoulder:
        xBoulderGenerator_GenBoulder(bg);
        break;
    case eEventLaunchBoulderAtPoint:
    {
        xVec3 target = {p[0], p[1], p[2]};
        xBoulderGenerator_Launch(bg, &target, p[3]);
        break;
    }
    case eEventLaunchBoulderAtWidget:
    {
        xASSERTMSG(paramWidget, "paramWidget");
        xVec3 target;
        if (paramWidget && WidgetPosition(paramWidget, target))
        {
            Spread(target, p[1]);
            xBoulderGenerator_Launch(bg, &target, p[0]);
        }
        break;
    }
    case eEventLaunchBoulderAtPlayer:
    {
        xASSERTMSG(paramWidget, "paramWidget");
        if (!paramWidget || !(paramWidget->baseFlags & k_XBASE_IS_ENTITY))
        {
            break;
        }
        xEnt* w = static_cast<xEnt*>(paramWidget);
        xVec3 target = w->model && w->model->Mat ? w->model->Mat->pos : *xEntGetPos(w);
        const f32 dt = sTimeElapsed;
        // Leading needs last frame's movement and a time step above zero; otherwise the aim is at
        // the current position.
        if (w->frame && dt > 0.0f)
        {
            xVec3 moved;
            xVec3Sub(&moved, &w->frame->mat.pos, &w->frame->oldmat.pos);
            // Movement over dt is the target's velocity, here carried forward over the flight time
            // and scaled by the lead factor. Moving 0.1 in 0.02 seconds, with time 2 and factor
            // 0.5, leads by 5 units.
            xVec3AddScaled(&target, &moved, p[0] * p[1] / dt);
        }
        Spread(target, p[2]);
        xBoulderGenerator_Launch(bg, &target, p[0]);
        break;
    }
    case eEventReset:
    case eEventDebugReset:
        xBoulderGenerator_Reset(bg);
        break;
    default:
        DBprintf(DBML_VDBG, "xBoulderGenerator: Unknown event %d\n", (s32)event);
        break;
    }
    return 1;
}

namespace
{
// 'BOUL': the entity asset, the boulder block (fifteen words, three pad
// bytes and the bone index, the non-collide time), then the links.
const xPKRSchemaStep s_boulderSchema[] = {
    xPKRS_Array(1, xEntAssetSchema), xPKRS_U32(15), xPKRS_U8(4), xPKRS_F32(1), xPKRS_Links(), xPKRS_End()};
// Generator, after the dynamic head: fourteen words, then the links.
const xPKRSchemaStep s_boulderGenSchema[] = {xPKRS_U32(14), xPKRS_Links(), xPKRS_End()};
} // namespace

// The boulder schema is keyed by its four-character code, and the generator's by the hash of its
// type name, as it is a dynamic asset.
void xEntBoulderRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("BOUL"), s_boulderSchema);
    xPKRSchemaRegisterDyn(xStrHash(xBoulderGeneratorAsset::type_name()), s_boulderGenSchema);
}
