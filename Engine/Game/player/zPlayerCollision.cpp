// The player's collision pass: the slide of its collision spheres through
// the world, the gradual push out of whatever they already overlap, the
// settle onto the floor, trigger volumes crossed by the frame's move and
// the ledge probe.

#include "zPlayer.h"

#include "xBound.h"
#include "xCollide.h"
#include "xCollideEnv.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGrid.h"
#include "xMat.h"
#include "xModel.h"
#include "xScene.h"
#include "xSceneRay.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zEntTrigger.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zINPC.h"
#include "zScene.h"
#include "zSurface.h"

#include <cmath>
#include <numbers>

// These place the ledge probe: it starts 0.5 above and 0.5 ahead of the player's position and ends
// 1.5 below that position, a ray 2.0 long.
f32 LEDGE_UP_BIAS = 0.5f;
f32 LEDGE_DOWN_BIAS = 1.5f;
f32 LEDGE_FORWARD_BIAS = 0.5f;

namespace
{
constexpr s32 k_MAX_SLIDE_CONTACTS = 8;
constexpr u32 k_BRAIN_NILO = 15;

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Mul(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}

// Components that are not numbers are reported and become 0.
void FixNaN(xVec3& v)
{
    f32* c[3] = {&v.x, &v.y, &v.z};
    for (f32* f : c)
    {
        if (std::isnan(*f))
        {
            xFAIL("NAN");
            *f = 0.0f;
        }
    }
}

// Unit length and the former length; a zero vector stays zero.
f32 Normalize(xVec3& v)
{
    const f32 len = v.length();
    if (len > 0.0f)
    {
        v = Mul(v, 1.0f / len);
    }
    else
    {
        v = xVec3{};
    }
    return len;
}

// The motion along the crease of two contacts: remaining projected on the
// line both planes share; false when the planes are parallel.
bool Crease(const xVec3& n0, const xVec3& n1, const xVec3& remaining, xVec3& out)
{
    xVec3 axis{};
    // The cross product of the normals runs along both planes. For (0, 1, 0) and (1, 0, 0) it lies
    // on the z axis, so a motion of (1, -1, 2) becomes (0, 0, 2).
    axis.cross(n0, n1);
    // Parallel normals, as when one plane is hit twice, give a zero cross product and no line to
    // follow.
    if (Normalize(axis) == 0.0f)
    {
        return false;
    }
    out = Mul(axis, axis.dot(remaining));
    return true;
}

void CheckSize(const xVec3& v)
{
    xASSERTMSG(v.length2() < 1e8f, "response too large");
}

bool IsNPCOrPlayer(const void* optr)
{
    if (optr == nullptr)
    {
        return false;
    }
    const xBase* b = static_cast<const xBase*>(static_cast<const xEnt*>(optr));
    // NPCs that push the player off, and other players.
    return (zINPC::IsNPCEntity(b) && zINPC::PushOffPlayer(static_cast<const xEnt*>(optr))) ||
           b->baseType == eBaseTypePlayer;
}

// The collision record depenetration fills when the player has none of its
// own (a player set up without the collision step).
xEntCollis sFallbackCollis{};

// The overlap gathering's entity test (one sphere against one entity).
struct DepenCB
{
    zPlayer* player;
    xEntCollis* rec;
    const xSphere* sphere;
    u8 mask;
    u8 sidx;
    bool stopped = false;

    // Tests each entity in the next free slot of the record. idx moves on only after a confirmed
    // hit, so the data of a miss is overwritten by the next test. False is returned only where
    // stopped is set as well.
    bool operator()(xEnt& ent)
    {
        if (rec->idx >= k_XENT_MAX_COLL)
        {
            stopped = true;
            return false;
        }
        // Players are left out because FindStaticCollisions tests them sphere by sphere in its own
        // loop.
        if (ent.baseType == eBaseTypePlayer || &ent == player)
        {
            return true;
        }
        if ((ent.chkby & ent.penby & mask) == 0)
        {
            return true;
        }
        xCollis& c = rec->colls[rec->idx];
        c = xCollis{};
        c.flags = k_HIT_CALC_MASK;
        xSphereHitsBound(sphere, &ent.bound, &c);
        if (!(c.flags & k_HIT_IT))
        {
            return true;
        }
        // At this level the bound is only a first filter. The slot is cleared and the sphere
        // tested against the collision model, or the entity's model if it has none, so that the
        // push comes from the model's shape.
        if (ent.collLev == 5)
        {
            xModelInstance* collmod = ent.collModel != nullptr ? ent.collModel : ent.model;
            if (collmod == nullptr)
            {
                return true;
            }
            if (xModelIsPreinstanced(collmod))
            {
                static bool reported = false;
                if (!reported)
                {
                    reported = true;
                    xFAIL("!xModelIsPreinstanced(collmod)");
                }
                stopped = true;
                return false;
            }
            c = xCollis{};
            c.flags = k_HIT_CALC_MASK;
            if (!xSphereHitsModel(sphere, collmod, &c) || !(c.flags & k_HIT_IT))
            {
                return true;
            }
        }
        c.oid = ent.id;
        c.optr = &ent;
        c.mptr = ent.model;
        rec->idx++;
        return true;
    }
};

// One entity grid into the record's range [sidx, eidx).
void GatherGrid(zPlayer* p, xGrid& grid, const xSphere& s, u8 mask, xEntCollis* rec, u8& sidx, u8& eidx)
{
    if (grid.cells == nullptr)
    {
        return;
    }
    xBound b{};
    xBoundFromSphere(b, s);
    DepenCB cb{p, rec, &s, mask, sidx};
    const u8 before = rec->idx;
    xGridCheckBound(grid, b, b.qcd, cb);
    if (rec->idx > before)
    {
        // Equal ends mark an empty range, so the first hits set its start. If idx goes from 3 to 5
        // the range becomes [3, 5); a later call that takes idx to 6 moves only the end. This
        // works only while no other kind adds records in between.
        if (sidx == eidx)
        {
            sidx = before;
        }
        eidx = rec->idx;
    }
}
} // namespace

// ---- sphere list -------------------------------------------------------------------

s32 zPlayer::GetCollisionSpheres(const xSphere** spheres)
{
    // (The check wants both limits; the count is clamped to them anyway.)
    xASSERTMSG(numExtraSpheres >= 0 && numExtraSpheres <= MAX_EXTRA_SPHERES,
               "numExtraSpheres >= 0 || numExtraSpheres <= MAX_EXTRA_SPHERES");
    // The base sphere, when used, goes in first and so has index 0, the only index from which
    // SweptSphereCollideCheckFloor accepts a floor.
    s32 n = 0;
    if (GetFlag(k_ZPLAYER_USE_BASE_SPHERE) && bound.type != k_XBOUNDTYPE_NONE)
    {
        xBoundGetSphere(collisionSpheres[n], bound);
        n++;
    }
    const s32 extra =
        numExtraSpheres < 0 ? 0 : (numExtraSpheres > MAX_EXTRA_SPHERES ? MAX_EXTRA_SPHERES : numExtraSpheres);
    for (s32 i = 0; i < extra; i++)
    {
        // The list lives in a member array that the next call on this player overwrites, so the
        // returned pointer is not for keeping.
        collisionSpheres[n++] = extraSpheres[i];
    }
    if (spheres != nullptr)
    {
        *spheres = n > 0 ? collisionSpheres : nullptr;
    }
    return n;
}

// Widens the bound's culling cells to take in the extra spheres. bound.qcd must be filled
// beforehand, since the merge adds to it.
void zPlayer::QuickCullMergeExtraSpheres()
{
    for (s32 i = 0; i < numExtraSpheres && i < MAX_EXTRA_SPHERES; i++)
    {
        xQCData q{};
        xQuickCullForSphere(&q, &extraSpheres[i]);
        xQuickCullCellMerge(&bound.qcd, &bound.qcd, &q);
    }
}

// ---- the whole pass ------------------------------------------------------------------

void zPlayer::HandleCollision(xScene* scene, f32 dt, f32 settleSpeed)
{
    if (frame != nullptr)
    {
        FixNaN(frame->dpos);
    }
    // A snap limit of 1e38 is in effect none, and 0.9 lets the settle accept floors tilted up to
    // about 26 degrees from the player's up axis.
    Collide(scene, dt, settleSpeed, 1e38f, 0.9f);
}

// Changes frame->dpos in three steps: the slide bends it along what it hits, depenetration adds a
// push, and the settle lowers it onto the floor. Each step starts from the position the one before
// it left, so their order matters. With collision off the floor flag is cleared, but when cheating
// or without a frame the floor state stays as it was.
void zPlayer::Collide(xScene* scene, f32 dt, f32 settleSpeed, f32 maxSnap, f32 minFloorCos)
{
    if (!GetFlag(k_ZPLAYER_COLLISION_ON))
    {
        SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
        return;
    }
    if (IsCheating() || frame == nullptr)
    {
        return;
    }
    if (scene != nullptr)
    {
        sc = scene;
    }
    collisionFlags = 0;
    floor_distance = 0.0f;
    // Read before the flag is cleared, because the settle treats a player who was on the floor
    // differently from one coming through the air.
    const bool wasOnFloor = GetFlag(k_ZPLAYER_FLOOR_COLLISION);
    SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);
    floor_entity = nullptr;
    floor_jsp = nullptr;
    floor_bspTriangle = nullptr;
    floor_oid = 0;
    floor_surface = zSurfaceGetDefault();

    const xSphere* spheres = nullptr;
    const s32 n = GetCollisionSpheres(&spheres);
    const xVec3 origin{};
    SweptSphereCollide(spheres, n, origin, frame->dpos);

    if (GetFlag(k_ZPLAYER_COLLISION_ON))
    {
        xVec3 depen{};
        ComputeDepenetration(spheres, n, frame->dpos, depen);
        AdjustDepenetration(depen, dt);
        frame->dpos = Add(frame->dpos, depen);
        FixNaN(frame->dpos);
    }
    if (GetFlag(k_ZPLAYER_COLLISION_ON) && GetFlag(k_ZPLAYER_SETTLE_PASS))
    {
        CollideSettle(wasOnFloor, dt, settleSpeed, maxSnap, minFloorCos);
    }
    if (GetFlag(k_ZPLAYER_FLOOR_COLLISION))
    {
        floor_collision_timer = 0.05f;
    }
    else
    {
        floor_normal = xVec3{0.0f, 1.0f, 0.0f};
    }
}

// ---- slide -------------------------------------------------------------------------

void zPlayer::SweptSphereCollide(const xSphere* spheres, s32 count, const xVec3& offset, xVec3& dpos)
{
    // dpos comes in as the wanted motion and goes out as the allowed one. Each turn sweeps to the
    // nearest contact, adds the distance covered and bends the rest along the surface, until
    // nothing is hit, the rest is tiny or the contact slots run out.
    SphereCollisionResults contacts[k_MAX_SLIDE_CONTACTS]{};
    xVec3 dir = dpos;
    FixNaN(dir);
    // Each response starts from this original direction and not from the last bent one, so bends
    // do not build on each other.
    const xVec3 startDir = [&] {
        xVec3 d = dir;
        Normalize(d);
        return d;
    }();
    const f32 L = Normalize(dir);
    f32 remainingLen = L;
    f32 current = L;
    xVec3 total{};
    xVec3 pos = offset;
    s32 stuck = 0;
    s32 i = 0;
    while (current > 0.0001f && FindShortestCollision(spheres, count, pos, dir, current, contacts[i]))
    {
        f32 d = contacts[i].dist;
        d = d < 0.0f ? 0.0f : (d > current ? current : d);
        SweptSphereCollideCheckFloor(contacts[i]);
        total = Add(total, Mul(dir, d));
        FixNaN(total);
        // No slot is left for another contact, so the motion ends here and the rest is dropped.
        if (i >= k_MAX_SLIDE_CONTACTS - 1)
        {
            dpos = total;
            return;
        }
        // Scales the unspent length by the share of this leg not covered. A motion of 2 that hits
        // after 0.5 keeps 2 * (1 - 0.25) = 1.5. If the next leg is 1 long and hits after 0.5, half
        // of that is left, 0.75.
        remainingLen *= 1.0f - d / current;
        xVec3 remaining = Mul(startDir, remainingLen);
        // Counts contacts in a row with practically no progress between them, which are surfaces
        // touched at the same spot. A real step sets the count back to 1.
        stuck = d > 0.0001f ? 1 : stuck + 1;
        SweptSphereCollideComputeResponse(stuck, contacts, i, dir, remaining);
        FixNaN(remaining);
        dir = remaining;
        current = Normalize(dir);
        xASSERTMSG(current < 1000.0f, "current_dist < 1000.0f");
        if (!(current < 1000.0f))
        {
            DBprintf(DBML_WARN, "current_dist is too large. This probably means there has been an error. Possibly "
                                "an unnormalized normal caused this\n");
        }
        collisionFlags |= contacts[i].collisionFlags;
        RegisterCollision(contacts[i]);
        pos = Add(offset, total);
        // A cleared flag ends the slide, and the rest of the motion is then added after the loop
        // without a sweep.
        if (!GetFlag(k_ZPLAYER_COLLISION_ON))
        {
            break;
        }
        i++;
    }
    dpos = Add(total, Mul(dir, current));
    FixNaN(dpos);
}

// Picks a next motion that does not run back into surfaces touched at the same spot. It tries the
// plain response first, then the creases with earlier contacts, and gives no motion when none of
// them is clear.
void zPlayer::SweptSphereCollideComputeResponse(s32 stuck, SphereCollisionResults* contacts, s32 i, const xVec3& dir,
                                                xVec3& remaining)
{
    // A copy, because the crease attempts need the motion as it was before the response.
    xVec3 naive = remaining;
    CollisionResponse(dir, contacts[i], naive);
    CheckSize(naive);
    SetFlag(k_ZPLAYER_COLLISION_ON, true);

    // Does `v` point into none of the previous stuck contacts (but `skip`)?
    auto clear = [&](const xVec3& v, s32 skip) {
        // The earlier contacts of this spot are i - 1 down to i - stuck + 1; with stuck 3 and i 4
        // those are 3 and 2. A negative dot product means motion into the surface.
        for (s32 k = 1; k < stuck && i - k >= 0; k++)
        {
            if (k != skip && v.dot(contacts[i - k].normal) < 0.0f)
            {
                return false;
            }
        }
        return true;
    };
    if (stuck == 1 || clear(naive, 0))
    {
        remaining = naive;
        return;
    }
    if (stuck == 2)
    {
        xVec3 out{};
        remaining = (i >= 1 && Crease(contacts[i].normal, contacts[i - 1].normal, remaining, out)) ? out : xVec3{};
        CheckSize(remaining);
        return;
    }
    for (s32 k = 1; k < stuck && i - k >= 0; k++)
    {
        xVec3 out{};
        if (Crease(contacts[i].normal, contacts[i - k].normal, remaining, out))
        {
            CheckSize(out);
            // Contact k is left out because the crease lies in its plane, where rounding alone
            // could make the dot product negative. The others must be tested, since a crease of
            // two surfaces can still run into a third.
            if (clear(out, k))
            {
                remaining = out;
                return;
            }
        }
    }
    remaining = xVec3{};
}

bool zPlayer::DefaultCollisionResponse(const xVec3&, const SphereCollisionResults& results, xVec3& response)
{
    // The constrainer's far walls decide for themselves once the
    // constrainer exists; until then they are walls like any other.
    const f32 along = response.dot(results.normal);
    // Takes away the part along the normal: (1, -2, 0) against the floor normal (0, 1, 0) becomes
    // (1, 0, 0). The normal must have unit length, or the wrong amount is removed.
    response = Sub(response, Mul(results.normal, along));
    return true;
}

// Finds the nearest contact among the spheres. Once one has hit, the next is prepared with that
// distance as its limit, so it cannot report anything farther away. Contact point and normal are
// worked out once, after the loop.
bool zPlayer::FindShortestCollision(const xSphere* spheres, s32 count, const xVec3& offset, const xVec3& dir,
                                    f32 maxDist, SphereCollisionResults& out)
{
    out.tested_dir = dir;
    out.collisionFlags = 0;
    if (maxDist < 0.000001f || spheres == nullptr)
    {
        return false;
    }
    const s32 mask = GetFlag(k_ZPLAYER_NAV_MESH_COLLISION) ? 0x30 : 0x10;
    xSweptSphere best{};
    u32 bestKinds = 0;
    s32 bestIndex = -1;
    f32 bestDist = maxDist;
    for (s32 s = 0; s < count; s++)
    {
        if (bestIndex >= 0 && !(bestDist > 0.000001f))
        {
            break;
        }
        xSweptSphere sws{};
        const xVec3 start = Add(spheres[s].center, offset);
        xSweptSpherePrepare(sws, start, dir, bestIndex < 0 ? maxDist : bestDist, spheres[s].r, 0);
        u32 kinds = 0;
        if (!FindShortestCollision(sws, kinds, bestIndex < 0 ? mask : 0x10, false))
        {
            continue;
        }
        if (bestIndex < 0 || sws.curdist < bestDist)
        {
            bestKinds = kinds;
            bestIndex = s;
        }
        else
        {
            bestKinds |= kinds;
        }
        best = sws;
        bestDist = sws.curdist;
    }
    if (bestIndex < 0)
    {
        return false;
    }
    xSweptSphereGetResults(best);
    out.collisionFlags = s32(bestKinds);
    out.dist = best.curdist;
    out.jsp = best.jsp;
    out.bspTriangle = best.bspTriangle;
    out.hitTriangleType = best.type;
    out.triPlane = best.tri_plane;
    out.contact = best.worldContact;
    out.normal = best.worldNormal;
    out.oid = best.oid;
    out.optr = best.optr;
    out.mptr = best.mptr;
    out.sphereIndex = bestIndex;
    out.collidingSphereRadius = spheres[bestIndex].r;
    return true;
}

// Runs one prepared sweep against objects, the world, NPCs and other players in turn. curdist
// carries the nearest distance from test to test, and once it is practically zero the remaining
// tests are skipped. Without a scene nothing is hit.
bool zPlayer::FindShortestCollision(xSweptSphere& sws, u32& kinds, s32 penetrationMask, bool)
{
    kinds = 0;
    xScene* scene = sc;
    if (scene == nullptr)
    {
        return false;
    }
    bool hit = false;
    f32 best = sws.curdist;
    const u8 collMask = GetFlag(k_ZPLAYER_NAV_MESH_COLLISION) ? 0x30 : 0x10;
    auto took = [&](u32 kind) {
        if (sws.curdist < 0.0f)
        {
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                xFAIL("sws.curdist >= 0.f");
            }
            sws.curdist = 0.0f;
        }
        // A strictly nearer hit replaces the kinds found so far, and an equal one joins them. An
        // object at 0.4 followed by the world at 0.3 leaves only the world's flag.
        kinds = sws.curdist < best ? kind : (kinds | kind);
        best = sws.curdist;
        hit = true;
    };
    if (best > 0.00001f && xSweptSphereToStatDyn(&sws, scene, this, collMask, penetrationMask))
    {
        took(k_ZPLAYER_COLL_OBJECT);
    }
    if (best > 0.00001f && scene->env != nullptr && xSweptSphereToEnv(&sws, scene->env))
    {
        took(k_ZPLAYER_COLL_ENV);
    }
    if (best > 0.00001f && CollideWithNPC() && xSweptSphereToNPC(&sws, scene, this, 0x10, 0))
    {
        took(k_ZPLAYER_COLL_NPC);
    }
    if (best > 0.00001f && xSweptSphereToPlayer(&sws, scene, this, 0x10, 0))
    {
        took(k_ZPLAYER_COLL_PLAYER);
    }
    return hit;
}

// Takes a contact as the floor when it comes from sphere 0 and the surface tilts less than about
// 45 degrees from level. It runs for each contact of a slide, including the slides made by
// ComputeDepenetration, and the last match wins.
void zPlayer::SweptSphereCollideCheckFloor(const SphereCollisionResults& c)
{
    if (c.sphereIndex != 0 || !(c.normal.y > 0.7f))
    {
        return;
    }
    floorNorm = c.normal;
    floor_normal = c.normal;
    floor_pos = c.contact;
    SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    floor_jsp = c.jsp;
    floor_bspTriangle = c.bspTriangle;
    SetFlag(k_ZPLAYER_FLOOR_INTERIOR, c.hitTriangleType == exCOLLIDESPHEREHITTYPE_INTERIOR);
    floor_entity = static_cast<xEnt*>(c.optr);
    floor_oid = c.oid;
    floor_surface = zSurfaceGetSurface(c.oid, c.optr, c.mptr);
    SetFlag(k_ZPLAYER_FLOOR_IS_NPC, IsNPCOrPlayer(c.optr));
}

void zPlayer::RegisterCollision(const SphereCollisionResults&)
{
}

bool zPlayer::StayOnGround()
{
    if (IsJumping())
    {
        return false;
    }
    const xAnimState* st = (model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr)
                               ? model->Anim->Single->State
                               : nullptr;
    return st == nullptr || st->Data == nullptr || (st->Data->FileFlags & 0x100000) == 0;
}

bool zPlayer::CollideWithNPC()
{
    return true;
}

f32 zPlayer::InitialDepenetrationVelocity()
{
    return driver != nullptr ? 10.0f : 2.0f;
}

bool zPlayer::IsSwimming()
{
    return false;
}

// ---- depenetration --------------------------------------------------------------------

void zPlayer::ComputeDepenetration(const xSphere* spheres, s32 count, xVec3 dpos, xVec3& depen)
{
    // Adds up the push out of overlaps in at most five passes. Each pass gathers the overlaps at
    // the moved and already pushed position, takes the first one not handled before and adds its
    // push. The result is the whole push, which AdjustDepenetration then spreads over frames.
    depen = xVec3{};
    xVec3 push{};
    struct Handled
    {
        u32 oid;
        void* optr;
    } handled[5]{};
    s32 nhandled = 0;
    xEntCollis* rec = collis != nullptr ? collis : &sFallbackCollis;
    for (s32 pass = 0; pass < 5; pass++)
    {
        rec->idx = 0;
        rec->env_sidx = rec->env_eidx = rec->npc_sidx = rec->npc_eidx = 0;
        rec->dyn_sidx = rec->dyn_eidx = rec->stat_sidx = rec->stat_eidx = 0;
        FindStaticCollisions(spheres, count, dpos, push);
        if (rec->idx == 0)
        {
            break;
        }
        const xCollis* pick = nullptr;
        for (u32 r = 0; r < rec->idx && r < k_XENT_MAX_COLL && pick == nullptr; r++)
        {
            const xCollis& c = rec->colls[r];
            bool seen = false;
            for (s32 h = 0; h < nhandled; h++)
            {
                // World records have a null optr, so they are told apart by oid alone.
                seen = seen || (handled[h].oid == c.oid && handled[h].optr == c.optr);
            }
            if (!seen)
            {
                pick = &c;
            }
        }
        if (pick == nullptr)
        {
            break;
        }
        // The key is copied because pick points into the record, which the next pass overwrites.
        // One entry per pass means five places are enough.
        handled[nhandled++] = Handled{pick->oid, pick->optr};
        xVec3 step = pick->depen;
        FixNaN(step);
        // The push is itself swept, so that leaving one object does not carry the player through
        // another. Such a sweep can also set the floor and collision flags, as the main slide
        // does.
        SweptSphereCollide(spheres, count, Add(dpos, push), step);
        push = Add(push, step);
    }
    depen = push;
}

// Limits the push to what this frame may cover, so the player is eased out. A velocity of -1 means
// that no push is running; otherwise the speed carries over to the next frame until the push is
// finished or no longer needed.
void zPlayer::AdjustDepenetration(xVec3& depen, f32 dt)
{
    const f32 len = Normalize(depen);
    if (len == 0.0f)
    {
        depenetration_velocity = -1.0f;
        depen = xVec3{};
        return;
    }
    if (depenetration_velocity == -1.0f)
    {
        depenetration_velocity = InitialDepenetrationVelocity();
    }
    // Distance under a constant acceleration of 0.5. From a speed of 2 with dt 0.1 it is 0.2 +
    // 0.0025 = 0.2025, and the speed grows to 2.05. A push of length 1 advances by that much,
    // while one of 0.1 is completed at once.
    const f32 step = depenetration_velocity * dt + 0.25f * dt * dt;
    if (step >= len)
    {
        depen = Mul(depen, len);
        depenetration_velocity = -1.0f;
        return;
    }
    depenetration_velocity += 0.5f * dt;
    depen = Mul(depen, step);
}

// Fills the record with what the spheres overlap once moved by dpos and offset: world, objects,
// NPCs, then players. Each of the first three kinds has one unbroken range. Player hits come after
// the NPC range and are counted in idx alone.
void zPlayer::FindStaticCollisions(const xSphere* spheres, s32 count, const xVec3& dpos, const xVec3& offset)
{
    xEntCollis* rec = collis != nullptr ? collis : &sFallbackCollis;
    xScene* scene = sc;
    const u8 mask = GetFlag(k_ZPLAYER_NAV_MESH_COLLISION) ? 0x20 : 0x10;
    auto place = [&](s32 i) {
        xSphere s = spheres[i];
        s.center = Add(Add(s.center, dpos), offset);
        return s;
    };

    // World.
    rec->env_sidx = rec->idx;
    for (s32 i = 0; i < count && scene != nullptr && scene->env != nullptr; i++)
    {
        if (rec->idx >= k_XENT_MAX_COLL)
        {
            break;
        }
        const xSphere s = place(i);
        for (u32 r = rec->idx; r < k_XENT_MAX_COLL; r++)
        {
            rec->colls[r] = xCollis{};
            rec->colls[r].flags = k_HIT_CALC_MASK;
        }
        const u8 got = xSphereHitsEnv3(&s, scene->env, &rec->colls[rec->idx], u8(k_XENT_MAX_COLL - rec->idx),
                                       std::numbers::pi_v<f32> / 4.0f);
        // Moves the real hits down over the misses. With idx 2 and three results of which the
        // middle one missed, slots 2 and 4 end up in 2 and 3, and idx becomes 4. kept never passes
        // r, so no unread record is lost.
        u8 kept = rec->idx;
        for (u32 r = rec->idx; r < u32(rec->idx) + got && r < k_XENT_MAX_COLL; r++)
        {
            if (rec->colls[r].flags & k_HIT_IT)
            {
                rec->colls[kept] = rec->colls[r];
                rec->colls[kept].optr = nullptr;
                rec->colls[kept].mptr = nullptr;
                kept++;
            }
        }
        rec->idx = kept;
    }
    rec->env_eidx = rec->idx;

    // Static and dynamic objects, then NPCs.
    for (s32 i = 0; i < count; i++)
    {
        const xSphere s = place(i);
        GatherGrid(this, colls_grid, s, mask, rec, rec->stat_sidx, rec->stat_eidx);
        GatherGrid(this, colls_oso_grid, s, mask, rec, rec->stat_sidx, rec->stat_eidx);
    }
    // NPCs need their own loop over the spheres. In the loop above their records would fall
    // between those of the objects and break up the single range GatherGrid builds.
    for (s32 i = 0; i < count; i++)
    {
        const xSphere s = place(i);
        GatherGrid(this, npcs_grid, s, mask, rec, rec->npc_sidx, rec->npc_eidx);
    }

    // Other players.
    if (!GetFlag(k_ZPLAYER_DEFEATED))
    {
        for (s32 p = 0; p < globals.players.size(); p++)
        {
            zPlayer* other = globals.players[p];
            if (other == nullptr || other == this)
            {
                continue;
            }
            const xSphere* theirs = nullptr;
            const s32 m = other->GetCollisionSpheres(&theirs);
            for (s32 i = 0; i < count && theirs != nullptr; i++)
            {
                const xSphere s = place(i);
                for (s32 k = 0; k < m && rec->idx < k_XENT_MAX_COLL; k++)
                {
                    xCollis& c = rec->colls[rec->idx];
                    c = xCollis{};
                    c.flags = k_HIT_CALC_MASK;
                    if (xSphereHitsSphere(&s, &theirs[k], &c) && (c.flags & k_HIT_IT))
                    {
                        c.oid = other->id;
                        c.optr = other;
                        c.mptr = other->model;
                        rec->idx++;
                    }
                }
            }
        }
    }
    if (rec->idx > k_XENT_MAX_COLL)
    {
        xFAIL("The collision index is off, which could potentially cause a bad array access. Please fix this "
              "immediately!");
        rec->idx = k_XENT_MAX_COLL;
    }
}

// ---- settle ----------------------------------------------------------------------------

void zPlayer::CollideSettle(bool wasOnFloor, f32 dt, f32 settleSpeed, f32 maxSnap, f32 minFloorCos)
{
    // Sweeps the base sphere down from the moved position, as far as the settle speed reaches in
    // this frame. What it meets can become the floor in two ways: by resting on it for a while, or
    // by being level enough to snap to. Without a hit the floor found by the slide stands.
    xSphere base{};
    xBoundGetSphere(base, bound);
    const xVec3 up = frame->mat.up;
    const xVec3 down = Mul(up, -1.0f);
    const xVec3 start = Add(base.center, frame->dpos);
    xSweptSphere sws{};
    xSweptSpherePrepare(sws, start, down, settleSpeed * dt, base.r, 0);
    u32 kinds = 0;
    if (!FindShortestCollision(sws, kinds, 0, false))
    {
        return;
    }
    xSweptSphereGetResults(sws);
    f32 dist = sws.curdist < 0.0f ? 0.0f : sws.curdist;
    if (dist < 0.001f && sws.worldNormal.y < 0.8f)
    {
        // A steep contact right at the sphere: look for the floor under it
        // with a smaller sphere.
        const f32 half = 0.5f * base.r;
        xSweptSphere low{};
        // Half the radius, lowered by half the radius, keeps the same lowest point: with r 1 both
        // spheres reach 1 below start. Being narrower, the small one can miss the steep side that
        // the large one touches.
        xSweptSpherePrepare(low, Add(start, Mul(down, half)), down, 0.01f, half, 0);
        u32 lowKinds = 0;
        if (FindShortestCollision(low, lowKinds, 0, false))
        {
            xSweptSphereGetResults(low);
            sws.worldContact = low.worldContact;
            sws.worldNormal = low.worldNormal;
            sws.oid = low.oid;
            sws.optr = low.optr;
            sws.mptr = low.mptr;
            sws.jsp = low.jsp;
            sws.bspTriangle = low.bspTriangle;
            sws.type = low.type;
            kinds = lowKinds;
        }
    }

    auto takeFloor = [&](bool interior) {
        SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
        SetFlag(k_ZPLAYER_FLOOR_INTERIOR, interior);
        floor_entity = static_cast<xEnt*>(sws.optr);
        SetFlag(k_ZPLAYER_FLOOR_IS_NPC, IsNPCOrPlayer(sws.optr));
        floor_oid = sws.oid;
        floor_surface = zSurfaceGetSurface(sws.oid, sws.optr, sws.mptr);
        floor_jsp = sws.jsp;
        floor_bspTriangle = sws.bspTriangle;
        floor_normal = sws.worldNormal;
        floor_pos = sws.worldContact;
    };

    // Resting on something that is not a floor: after 0.7 s of (almost)
    // no vertical motion it counts as one.
    if (!wasOnFloor && dist < 0.001f)
    {
        if (!GetFlag(k_ZPLAYER_COLLISION_UNDERNEATH))
        {
            SetFlag(k_ZPLAYER_COLLISION_UNDERNEATH, true);
            collision_underneath_height = start.y;
            collision_underneath_time = 0.0f;
        }
        else
        {
            collision_underneath_time += dt;
            // The height is stored again each frame, so this is the speed since the last frame. A
            // rise of 0.004 in 0.05 s gives 0.08, which still counts as rest; a fall does not.
            const f32 speed = dt > 0.0f ? (start.y - collision_underneath_height) / dt : 0.0f;
            collision_underneath_height = start.y;
            if (collision_underneath_time > 0.7f && speed >= 0.0f && speed < 0.1f)
            {
                takeFloor(false);
                floor_distance = 0.0f;
            }
        }
    }
    else
    {
        SetFlag(k_ZPLAYER_COLLISION_UNDERNEATH, false);
    }

    // A player who was on the floor is pulled down across a gap, which keeps them on the ground
    // when walking downhill; one coming through the air must already touch. NPCs and players alone
    // do not serve as a floor here, and swimming lifts the tilt limit.
    if ((wasOnFloor || dist < 0.001f) && StayOnGround() && (IsSwimming() || sws.worldNormal.dot(up) > minFloorCos) &&
        (kinds & (k_ZPLAYER_COLL_ENV | k_ZPLAYER_COLL_OBJECT)) != 0)
    {
        // With dist 0.3 and a limit of 0.2 the player drops by 0.2 and floor_distance keeps the
        // other 0.1.
        const f32 snap = dist < maxSnap ? dist : maxSnap;
        frame->dpos = Sub(frame->dpos, Mul(up, snap));
        floor_distance = dist - snap;
        takeFloor(sws.type == exCOLLIDESPHEREHITTYPE_INTERIOR);
    }
}

// ---- triggers ---------------------------------------------------------------------------

u32 zPlayer::TriggerInsideBit() const
{
    // The main character has its own bit; every other kind shares the
    // second player bit, so that each kind tests the bit it records.
    return u32(brain_id) == k_BRAIN_NILO ? k_ZENTTRIGGER_ENTERED_NILO : 0x10u;
}

// Tests the line from the last recorded position to the end of this frame's move, so a fast player
// does not skip a thin trigger. Events follow from comparing the result with the bits kept in each
// trigger's entered field.
void zPlayer::CollideTrigger(xScene* scene)
{
    xASSERTMSG(scene, "scene");
    if (scene == nullptr || frame == nullptr || GetFlag(k_ZPLAYER_WALKING_ON))
    {
        return;
    }
    const xVec3 cur = Add(frame->mat.pos, frame->dpos);
    // 1e38 marks that no position has been recorded yet, so the first line has no length.
    if (trigLastFramePos.x == 1e38f)
    {
        trigLastFramePos = cur;
    }
    xVec3 last = trigLastFramePos;
    // 400 is 20 units squared. After a longer jump only this frame's own move is tested, so
    // triggers between the old place and the new one do not fire.
    if (last.Distance2(cur) > 400.0f)
    {
        last = frame->mat.pos;
    }
    xVec3 dir = Sub(cur, last);
    const f32 len = Normalize(dir);
    if (len == 0.0f)
    {
        // Without motion there is no direction, so the facing stands in for the test of
        // directional triggers below.
        dir = frame->mat.at;
    }
    // Stored before the check for death, so the position is followed while the player is dead and
    // the first frame alive does not test a line from far back.
    trigLastFramePos = cur;
    if (IsDead())
    {
        return;
    }
    const bool nilo = u32(brain_id) == k_BRAIN_NILO;
    const u32 bit = TriggerInsideBit();
    const u32 playerTag = xStrHash("WIX_PLYR");

    auto visit = [&](xEnt** list, u16 n) {
        for (u16 k = 0; list != nullptr && k < n; k++)
        {
            xEnt* e = list[k];
            if (e == nullptr)
            {
                continue;
            }
            xASSERTMSG(e->collType == k_XENT_COLLTYPE_TRIG, "trig->collType == k_XENT_COLLTYPE_TRIG");
            if (e->collType != k_XENT_COLLTYPE_TRIG || !(e->baseFlags & k_XBASE_ENABLED))
            {
                continue;
            }
            zEntTrigger* t = static_cast<zEntTrigger*>(static_cast<zEnt*>(e));
            const xTriggerAsset* a = t->Asset();
            if (a == nullptr)
            {
                continue;
            }
            const bool wasInside = (t->entered & bit) != 0;
            bool hit = false;
            bool inside = false;
            if (t->subType == eEntTriggerTypeBox && t->frame != nullptr)
            {
                xVec3 ls{};
                xVec3 le{};
                // The box is tested in the trigger's own space, so both ends of the line are taken
                // relative to its position and then through its matrix.
                const xVec3 ds = Sub(last, t->frame->mat.pos);
                const xVec3 de = Sub(cur, t->frame->mat.pos);
                xMat3x3LMulVec(&ls, &t->frame->mat, &ds);
                xMat3x3LMulVec(&le, &t->frame->mat, &de);
                hit = xRayHitsTrigger(ls, le, t->triggerBox, inside);
            }
            else if (t->subType == eEntTriggerTypeSphere)
            {
                const xSphere s{a->p[0], a->p[1].x};
                hit = xRayHitsTrigger(last, cur, dir, len, s, inside);
            }
            // A directional trigger sends no events for motion along its direction, but entered is
            // still updated, so later frames compare against the right state.
            const bool blocked = (a->flags & eDirectionalTrigger) && dir.dot(a->direction) > 0.0f;
            if (!wasInside && (inside || hit))
            {
                if (!blocked)
                {
                    if (nilo)
                    {
                        gThisPlayer = playerTag;
                        zEntEvent(this, t, eEventEnterWix);
                    }
                    zEntEvent(this, t, eEventEnterAny);
                    zEntEvent(this, t, (t->entered & k_ZENTTRIGGER_ENTERED_PLAYER) ? eEventEnterAll : eEventEnterOne);
                }
                t->entered |= k_ZENTTRIGGER_ENTERED_PLAYER | bit;
            }
            // wasInside dates from before the entry above, so a move straight through the trigger
            // sends enter and exit events in one call. Ending inside sends only the enter events,
            // and staying inside sends none.
            if ((hit && !wasInside && !inside) || (wasInside && !inside))
            {
                if (!blocked)
                {
                    if (nilo)
                    {
                        gThisPlayer = playerTag;
                        zEntEvent(this, t, eEventExitWix);
                    }
                    zEntEvent(this, t, eEventExitAny);
                    zEntEvent(this, t, (t->entered & k_ZENTTRIGGER_ENTERED_PLAYER) ? eEventExitOne : eEventExitAll);
                }
                t->entered &= ~(k_ZENTTRIGGER_ENTERED_PLAYER | bit);
            }
        }
        gThisPlayer = 0;
    };
    visit(scene->trigs, scene->numTrigs);
    visit(scene->specialTriggers, scene->numSpecialTriggers);
    zEntTriggerDMDrawthem();
}

// ---- ledge probe --------------------------------------------------------------------------

bool zPlayer::IsNearLedgeNow()
{
    // In the air the probe would often find nothing below and report a ledge, so the question is
    // only asked on the floor.
    if (!IsFloorColliding() || frame == nullptr)
    {
        return false;
    }
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;
    if (scene == nullptr)
    {
        return false;
    }
    xRay3 ray{};
    ray.origin = Add(Add(frame->mat.pos, xVec3{0.0f, LEDGE_UP_BIAS, 0.0f}), Mul(frame->mat.at, LEDGE_FORWARD_BIAS));
    ray.dir = xVec3{0.0f, -1.0f, 0.0f};
    ray.min_t = 0.0f;
    ray.max_t = LEDGE_UP_BIAS + LEDGE_DOWN_BIAS;
    ray.flags = 0xC00;
    xCollis coll{};
    coll.flags = 0;
    xRayHitsScene(scene, &ray, &coll);
    return !(coll.flags & k_HIT_IT);
}

// Keeps the answer of one probe until currentIsNearLedgeValid is put back to 0, so repeated
// questions cost no further ray.
bool zPlayer::IsNearLedge()
{
    if (currentIsNearLedgeValid == 0)
    {
        currentIsNearLedge = IsNearLedgeNow() ? 1 : 0;
        currentIsNearLedgeValid = 1;
    }
    return currentIsNearLedge != 0;
}
