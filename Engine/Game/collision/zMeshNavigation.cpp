/*
 * Picks headings across the navigation mesh, bends them round other circles, and moves entities as
 * sliding swept spheres. zMeshNavigationGetDirection follows the portals towards the destination,
 * narrowing a wedge of straight headings until a corner forces a turn or the destination lies in
 * view. AvoidCircles takes a heading, finds the nearest circle in its way and asks
 * DetermineSteeringDirection for the side to pass on; both work on lists linked through
 * nextNearbyCircle, so a list does not outlive the next regrouping. SimpleSweptSphereCollide works
 * apart from the mesh, sweeping through the replaceable sweep pointer and bending the move at each
 * contact.
 */
#include "zMeshNavigation.h"

#include "xDebug.h"
#ifdef X_DEBUG
#include "iDebug.h"
#include "xDebugTweak.h"
#endif
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "zGlobals.h"
#include "xNavigationMeshAsset.h"
#include "xScene.h"
#include "xSweptSphereScene.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zMeshPosition.h"
#include "zNPC.h"
#include "zScene.h"

#include <cmath>

bool STEERING_DEBUG_RENDER = false;
f32 STEERING_FAKE_VELOCITY = 8.0f;
f32 STEERING_PUSHVEC_SCALE = 0.8f;

namespace
{
// Circle filters of the avoidance queries.
constexpr u32 kNearbyFlags = 15;
// The move's contacts.
constexpr s32 kMaxContacts = 8;
constexpr f32 kNoMovement = 1e-4f;
// The smash event reaches an NPC within this squared distance.
constexpr f32 kSmashRange2 = 25.0f;
// A player's avoidance push relative to an NPC's.
constexpr f32 kPlayerPushScale = 0.4f;

f32 Dot(const xVec2& a, const xVec2& b)
{
    return a.x * b.x + a.y * b.y;
}

// A zero vector comes back unchanged, so callers get no heading rather than a division by zero.
xVec2 Normalised(xVec2 v)
{
    const f32 l2 = Dot(v, v);
    if (l2 > 0.0f)
    {
        const f32 l = std::sqrt(l2);
        v.x /= l;
        v.y /= l;
    }
    return v;
}

bool IsZero(const xVec2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

xVec2 Straight(const xVec2& P, const xVec2& D)
{
    return Normalised(xVec2{D.x - P.x, D.y - P.y});
}

f32 Dot3(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

xVec3 Scaled(const xVec3& v, f32 s)
{
    return xVec3{v.x * s, v.y * s, v.z * s};
}

xVec3 Added(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The slide of `move` along the plane of normal n.
xVec3 Slide(const xVec3& move, const xVec3& n)
{
    return Added(move, Scaled(n, -Dot3(move, n)));
}

bool SceneSweep(xEnt* ent, xSweptSphere& sws, s32 penby)
{
    return zMeshNavigationCommon::FindShortestCollision(ent, sws, penby);
}
} // namespace

// SimpleSweptSphereCollide reaches the world only through this pointer, so another function can
// supply the contacts while the sliding logic stays the same.
bool (*zMeshNavigationCommon::sweep)(xEnt* ent, xSweptSphere& sws, s32 penby) = SceneSweep;

// ---- the way through the triangles -------------------------------------------------------------------

xVec2 GetMeshDirection(zMeshPosition& current, const zMeshPosition& destination, f32 radius, xVec2& left, xVec2& right)
{
    const xVec2 P = current.GetPoint2D();
    const xVec2 D = destination.GetPoint2D();
    // Each portal enters a new triangle; more portals than triangles means
    // routing data that loops, and the walker heads straight on.
    const s32 limit = current.TotalTriangles();
    for (s32 step = 0; step <= limit; step++)
    {
        const xVec2 PD{D.x - P.x, D.y - P.y};
        // Already at the destination: a zero vector, not a unit one, tells the caller that there
        // is nowhere to go.
        if (Dot(PD, PD) <= 1e-5f)
        {
            return xVec2{0.0f, 0.0f};
        }
        xVec2 portal[2];
        const s32 edge = current.GetPortal(destination, portal, radius);
        // No portal is left to cross, so the destination itself is tested against the wedge. If it
        // falls outside, the heading follows the side it lies beyond, which leads to the corner
        // that set that side.
        if (edge < 0)
        {
            if (IsZero(left))
            {
                return Straight(P, D);
            }
            xASSERTMSG(right.x || right.y, "rightNormal.x || rightNormal.y");
            if (Dot(D, right) < Dot(P, right))
            {
                return Normalised(xVec2{right.y, -right.x});
            }
            if (Dot(D, left) < Dot(P, left))
            {
                return Normalised(xVec2{-left.y, left.x});
            }
            return Straight(P, D);
        }
        const xVec2& A = portal[0];
        const xVec2& B = portal[1];
        const xVec2 v{A.x - P.x, A.y - P.y};
        const xVec2 w{B.x - P.x, B.y - P.y};
        if (IsZero(left))
        {
            // With P at the origin, A at (-1, 2) and B at (1, 2), left becomes (2, 1) and right
            // (-2, 1). The point (0, 2) gives 2 for both and is inside; (3, 1) gives -5 for right
            // and is outside.
            left = xVec2{v.y, -v.x};
            right = xVec2{-w.y, w.x};
        }
        else
        {
            xASSERTMSG(right.x || right.y, "rightNormal.x || rightNormal.y");
            // When even A lies beyond the right side, the whole portal does, and no straight line
            // reaches it. (right.y, -right.x) turns the normal back into the direction of the
            // corner; in the example above that is (1, 2), towards B.
            if (Dot(A, right) < Dot(P, right))
            {
                return Normalised(xVec2{right.y, -right.x});
            }
            if (Dot(B, left) < Dot(P, left))
            {
                return Normalised(xVec2{-left.y, left.x});
            }
            // A side moves only when the new portal point lies inside it, so the wedge can narrow
            // but never widen. Widening would allow headings that miss an earlier portal.
            if (Dot(B, right) > Dot(P, right))
            {
                right = xVec2{-w.y, w.x};
            }
            if (Dot(A, left) > Dot(P, left))
            {
                left = xVec2{v.y, -v.x};
            }
        }
        current.AdvanceThroughPortal(edge);
    }
    return Straight(P, D);
}

xVec2 GetMeshDirection(const zMeshPosition& start, const zMeshPosition& destination, f32 radius)
{
    // Walks on a copy, so the caller's start position stays in its triangle.
    zMeshPosition current = start;
    xVec2 left{0.0f, 0.0f};
    xVec2 right{0.0f, 0.0f};
    return GetMeshDirection(current, destination, radius, left, right);
}

// Returns false, with out untouched, when either position is invalid. True can still come with a
// zero direction, namely when the start is already at the destination.
bool zMeshNavigationGetDirection(const zMeshPosition& start, const zMeshPosition& destination, f32 radius, xVec3& out)
{
    if (!start.Valid())
    {
        xFAIL("start.Valid() == false");
        return false;
    }
    if (!destination.Valid())
    {
        xFAIL("destination.Valid() == false");
        return false;
    }
    zMeshPosition dest;
    destination.GetClosestPosition(dest);
    const xVec2 d = GetMeshDirection(start, dest, radius);
    out = xVec3{d.x, 0.0f, d.y};
    return true;
}

void zMeshNavigationAddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Object Avoidance|Debug Render", &STEERING_DEBUG_RENDER, nullptr, nullptr, 0);
    xDebugAddTweak("Object Avoidance|Velocity", &STEERING_FAKE_VELOCITY, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Object Avoidance|PushVec Scale", &STEERING_PUSHVEC_SCALE, 0.0f, 100.0f, nullptr, nullptr, 0);
#endif
}

// ---- avoidance ---------------------------------------------------------------------------------------

zMeshCircle* zMeshNavigationCommon::AvoidCircles(xEnt* ent, const zMeshPosition* pos, zMeshCircle* self,
                                                 const xVec2& dir, xVec2& steer)
{
    const bool valid = pos && pos->Valid();
    xASSERTMSG(valid, "meshPosition && meshPosition->Valid()");
    // Set before any exit, so a caller can follow steer whatever is returned. dir is expected to
    // be of unit length.
    steer = dir;
    if (!valid || !ent || !self)
    {
        return nullptr;
    }
    const xVec3 at = pos->GetPoint();
    zMeshCircle* candidates =
        pos->GetMesh()->GetNearbyCircles(at, self->radius, STEERING_FAKE_VELOCITY, ent, ent, kNearbyFlags);
    const xVec2 P = pos->GetPoint2D();

    zMeshCircle* chosen = nullptr;
    f32 best = 0.0f;
    xVec2 chosenOff{0.0f, 0.0f};
    xVec2 chosenAlong{0.0f, 0.0f};
    f32 chosenR = 0.0f;
    // The list has to be read to its end before DetermineSteeringDirection runs, because that call
    // relinks nextNearbyCircle.
    for (zMeshCircle* k = candidates; k; k = k->nextNearbyCircle)
    {
        const xVec2 rel{k->center2.x - P.x, k->center2.y - P.y};
        const f32 along = Dot(rel, dir);
        if (along < 1e-38f)
        {
            continue;
        }
        // The point where the walker passes closest to the circle's centre. off is the miss
        // distance there, and the way is clear when it exceeds both radii together.
        const xVec2 closest{P.x + dir.x * along, P.y + dir.y * along};
        const xVec2 off{closest.x - k->center2.x, closest.y - k->center2.y};
        const f32 R = self->radius + k->radius;
        if (STEERING_DEBUG_RENDER)
        {
            xDrawSetColor(0, 255, 0, 255);
            xDrawCircle(&k->center, k->radius, 16);
            xDrawSetColor(255, 128, 192, 255);
            xDrawLine(k->center.x, k->center.y, k->center.z, closest.x, k->center.y, closest.y);
        }
        if (Dot(off, off) > R * R)
        {
            continue;
        }
        const f32 d2 = Dot(rel, rel);
        // Chosen by the distance to the centre, not by how squarely the circle blocks the way; on
        // a tie the earlier one in the list stays.
        if (!chosen || d2 < best)
        {
            chosen = k;
            best = d2;
            chosenOff = off;
            chosenAlong = xVec2{dir.x * along, dir.y * along};
            chosenR = R;
        }
    }
    if (STEERING_DEBUG_RENDER)
    {
        xDrawSetColor(255, 255, 0, 255);
        xDrawCircle(&self->center, self->radius, 16);
        xDrawSetColor(0, 0, 255, 255);
        xDrawLine(at.x, at.y, at.z, at.x + dir.x * 10.0f, at.y, at.z + dir.y * 10.0f);
    }
    if (!chosen)
    {
        return nullptr;
    }
    if (STEERING_DEBUG_RENDER)
    {
        xDrawSetColor(255, 0, 0, 255);
        xDrawCircle(&chosen->center, chosen->radius, 16);
    }
    const xEnt* owner = chosen->ownerEntity;
    if (ent->baseType == eBaseTypeNPC && owner && (owner->miscflags & 0x80))
    {
        // Something to smash, not to walk around.
        if (self->center.Distance2(chosen->center) <= kSmashRange2)
        {
            zEntEvent(nullptr, 0, ent, eEventNPCAttackWidgetSmashMe, nullptr, const_cast<xEnt*>(owner), owner->id,
                      FE_YES);
        }
        // Steer still equals dir here, so the NPC keeps heading straight for the object, whether
        // or not it was near enough for the event.
        return chosen;
    }
    f32 a = std::sqrt(Dot(chosenAlong, chosenAlong));
    if (a > 10.0f)
    {
        a = 10.0f;
    }
    // Grows with the overlap of the path and fades to zero at a distance of 10. With radii summing
    // to 1.5, a miss of 0.6 and 4 to go, it is (1.5 - 0.6 + 0.1) * 6 / 10 = 0.6.
    f32 push = (chosenR - std::sqrt(Dot(chosenOff, chosenOff)) + 0.1f) * (10.0f - a) / 10.0f;
    xVec2 side{0.0f, 0.0f};
    s32 n = 0;
    DetermineSteeringDirection(ent, self, dir, chosen, side, n);
    // Larger groups push harder. A lone blocker reports 2, so with a scale of 0.8 the 0.6 above
    // becomes 0.96, and for a player 0.384.
    push *= STEERING_PUSHVEC_SCALE * f32(n);
    if (ent->baseType == eBaseTypePlayer)
    {
        push *= kPlayerPushScale;
    }
    const xVec2 sum{dir.x + side.x * push, dir.y + side.y * push};
    steer = Dot(sum, sum) < 1e-7f ? dir : Normalised(sum);
    return chosen;
}

// Gathers the circles that form one barrier with the blocking one, then picks the side holding
// fewer of them. Returns the side as a vector perpendicular to dir, and relinks nextNearbyCircle
// to chain the group, which destroys the list it was read from.
void zMeshNavigationCommon::DetermineSteeringDirection(xEnt* ent, zMeshCircle* self, const xVec2& dir,
                                                       zMeshCircle* blocking, xVec2& side, s32& groupSize)
{
    zMeshCircle* candidates =
        blocking->mesh ? blocking->mesh->GetNearbyCircles(blocking->center, blocking->radius, STEERING_FAKE_VELOCITY,
                                                          blocking->ownerEntity, ent, kNearbyFlags)
                       : nullptr;
    // The candidates left, in list order; the group is chained through
    // nextNearbyCircle once the candidates have been read.
    zMeshCircle* rest[64];
    s32 numRest = 0;
    for (zMeshCircle* k = candidates; k && numRest < 64; k = k->nextNearbyCircle)
    {
        if (k != blocking)
        {
            rest[numRest++] = k;
        }
    }
    // One more than rest, so the blocking circle and all 64 candidates fit.
    zMeshCircle* group[65];
    s32 numGroup = 0;
    group[numGroup++] = blocking;
    // numGroup grows while the loop runs, so circles that join are themselves searched for
    // neighbours and the whole chain is found.
    for (s32 i = 0; i < numGroup; i++)
    {
        zMeshCircle* m = group[i];
        for (s32 j = 0; j < numRest; j++)
        {
            zMeshCircle* k = rest[j];
            if (!k)
            {
                continue;
            }
            // Two circles belong together when self cannot fit between them. With radii of 0.5
            // each and 0.4 for self, that is when their centres are less than 1.4 apart.
            const f32 gap = k->radius + self->radius + m->radius;
            if (m->center.Distance2(k->center) < gap * gap)
            {
                group[numGroup++] = k;
                // Emptying the slot keeps a circle from joining twice, which would also run past
                // the end of group.
                rest[j] = nullptr;
            }
        }
    }
    for (s32 i = 0; i < numGroup; i++)
    {
        group[i]->nextNearbyCircle = i + 1 < numGroup ? group[i + 1] : nullptr;
    }
    // Each member votes for the side of the heading it stands on. For dir (0, 1), perp is (1, 0);
    // two members at positive x and one at negative x sum to 1, so the walker steers to (-1, 0). A
    // tie also goes against perp.
    const xVec2 perp{dir.y, -dir.x};
    s32 sum = 0;
    for (s32 i = 0; i < numGroup; i++)
    {
        const xVec2 rel{group[i]->center2.x - self->center2.x, group[i]->center2.y - self->center2.y};
        sum += Dot(rel, perp) >= 0.0f ? 1 : -1;
        if (STEERING_DEBUG_RENDER)
        {
            xDrawSetColor(0, 0, 255, 255);
            xDrawCircle(&group[i]->center, group[i]->radius + 0.1f, 12);
        }
    }
    // Counts one above the number of circles in the group, so the result is never below 2.
    groupSize = 1 + numGroup;
    side = sum < 0 ? perp : xVec2{-perp.x, -perp.y};
    if (STEERING_DEBUG_RENDER)
    {
        xDrawSetColor(255, 0, 0, 255);
        const xVec3 s{side.x, 0.0f, side.y};
        xDrawArrow(&self->center, &s, 5.0f);
#ifdef X_DEBUG
        iDebugNoteScreenDrawing();
#endif
    }
}

// ---- the sliding swept-sphere move -------------------------------------------------------------------

f32 zMeshNavigationCommon::Normalize(xVec3& v)
{
    const f32 l2 = Dot3(v, v);
    if (l2 < 1e-6f)
    {
        return 0.0f;
    }
    const f32 l = std::sqrt(l2);
    v = Scaled(v, 1.0f / l);
    return l;
}

// Runs up to three sweeps on the same sws: scene objects, the environment and, for a player, other
// players. A contact at 1e-5 or less ends the search, as nothing nearer would matter. Entities
// that are neither player nor NPC are tested against the environment alone.
bool zMeshNavigationCommon::FindShortestCollision(xEnt* ent, xSweptSphere& sws, s32 penby)
{
    f32 best = sws.curdist;
    bool found = false;
    xScene* sc = globals.sceneCur ? zSceneGetBase(globals.sceneCur) : nullptr;
    if (!sc || !ent)
    {
        return false;
    }
    s32 hit = 0;
    if (ent->baseType == eBaseTypePlayer)
    {
        hit = xSweptSphereToStatDyn(&sws, sc, ent, 0x28, penby);
    }
    else if (ent->baseType == eBaseTypeNPC)
    {
        const u8 ignoreGoo = zNPCInSlowEnemyCollisionVolume(ent) && sc->sceneID == xFourCC("MT01") ? 1 : 0;
        hit = xNPCSweptSphereToStatDyn(&sws, sc, ent, 8, penby, ignoreGoo);
    }
    if (best > 1e-5f && hit)
    {
        found = true;
        // Overlap at the start can show up as a negative distance; it is treated as blocked at
        // once, not as a step back.
        if (sws.curdist < 0.0f)
        {
            sws.curdist = 0.0f;
        }
        best = sws.curdist;
    }
    if (best > 1e-5f && sc->env && xSweptSphereToEnv(&sws, sc->env))
    {
        found = true;
        if (sws.curdist < best)
        {
            best = sws.curdist;
        }
    }
    if (ent->baseType == eBaseTypePlayer && best > 1e-5f && xSweptSphereToPlayer(&sws, sc, ent, 8, penby))
    {
        found = true;
        if (sws.curdist < 0.0f)
        {
            sws.curdist = 0.0f;
        }
    }
    return found;
}

bool zMeshNavigationCommon::FindShortestCollision(xEnt* ent, const xSphere& sphere, const xVec3& offset,
                                                  const xVec3& dir, f32 distance, SphereCollisionResults& out)
{
    // These two fields are written even on a miss; the rest of out is valid only when the result
    // is true.
    out.tested_dir = dir;
    out.collisionFlags = 0;
    if (distance < 1e-6f)
    {
        return false;
    }
    xSweptSphere sws;
    xSweptSpherePrepare(sws, Added(sphere.center, offset), dir, distance, sphere.r, 0);
    const s32 penby = 0x14 | (ent && ent->baseType == eBaseTypePlayer ? 0x20 : 0);
    if (!sweep(ent, sws, penby))
    {
        return false;
    }
    out.collidingSphereRadius = sphere.r;
    out.dist = sws.curdist;
    out.oid = sws.oid;
    out.optr = sws.optr;
    out.mptr = sws.mptr;
    out.triPlane = sws.tri_plane;
    out.jsp = sws.jsp;
    out.bspTriangle = sws.bspTriangle;
    out.hitTriangleType = sws.type;
    out.sphereIndex = 0;
    // Contact and normal are copied after this call, while the distance and the identity of what
    // was hit are taken from sws before it.
    xSweptSphereGetResults(sws);
    out.contact = sws.worldContact;
    out.normal = sws.worldNormal;
    return true;
}

bool zMeshNavigationCommon::CollisionResponse(const xVec3& move, const SphereCollisionResults& r, xVec3& out)
{
    out = Slide(move, r.normal);
    return true;
}

bool zMeshNavigationCommon::CombineTwoNormals(const xVec3& n0, const xVec3& n1, const xVec3& move, xVec3& out)
{
    // Two planes meet in a line along the cross product of their normals, and only the part of the
    // move along that line stays clear of both. For normals (1, 0, 0) and (0, 0, 1), the move (-1,
    // -2, -1) becomes (0, -2, 0). The sign of u cancels out.
    xVec3 u = Cross(n0, n1);
    if (Normalize(u) == 0.0f)
    {
        out = xVec3{0.0f, 0.0f, 0.0f}; // parallel: no crease
        return false;
    }
    out = Scaled(u, Dot3(u, move));
    return true;
}

bool zMeshNavigationCommon::CheckNaiveResponseWorks(s32 count, const SphereCollisionResults* results, s32 index,
                                                    const xVec3& move)
{
    for (s32 k = 1; k < count && index - k >= 0; k++)
    {
        if (Dot3(move, results[index - k].normal) < 0.0f)
        {
            return false;
        }
    }
    return true;
}

// Contact other is left out because the move runs along its plane, where rounding alone could make
// the product slightly negative and reject a good crease.
bool zMeshNavigationCommon::CheckCombinationResponseWorks(s32 count, const SphereCollisionResults* results, s32 index,
                                                          s32 other, const xVec3& move)
{
    for (s32 k = 1; k < count && index - k >= 0; k++)
    {
        if (index - k != other && Dot3(move, results[index - k].normal) < 0.0f)
        {
            return false;
        }
    }
    return true;
}

// Tries the gentlest answer first: slide along the newest plane, then along the crease it forms
// with an earlier one, and stop if neither works. Normals need unit length, and count says how
// many contacts up to index act together.
void zMeshNavigationCommon::SweptSphereCollideComputeResponse(s32 count, const SphereCollisionResults* results,
                                                              s32 index, const xVec3&, xVec3& wanted)
{
    const xVec3& n = results[index].normal;
    const xVec3 v = Slide(wanted, n);
    if (count == 1 || CheckNaiveResponseWorks(count, results, index, v))
    {
        wanted = v;
        return;
    }
    if (count == 2)
    {
        xVec3 p;
        // The result can be ignored: for parallel planes p is zero, which stops the move.
        CombineTwoNormals(n, results[index - 1].normal, wanted, p);
        wanted = p;
        return;
    }
    // With three or more planes a crease of two may still lead into a third, so each pairing with
    // the newest contact is checked against the others, latest first.
    for (s32 k = 1; k < count && index - k >= 0; k++)
    {
        xVec3 p;
        if (CombineTwoNormals(n, results[index - k].normal, wanted, p) && Dot3(p, n) >= 0.0f &&
            CheckCombinationResponseWorks(count, results, index, index - k, p))
        {
            wanted = p;
            return;
        }
    }
    wanted = xVec3{0.0f, 0.0f, 0.0f};
}

// On return move holds the displacement actually possible, measured from sphere.center + base. A
// move too short for Normalize skips the loop and comes back as zero.
void zMeshNavigationCommon::SimpleSweptSphereCollide(xEnt* ent, const xSphere& sphere, const xVec3& base, xVec3& move)
{
    xVec3 offset{0.0f, 0.0f, 0.0f};
    xVec3 dir0 = move;
    f32 remaining = Normalize(dir0);
    f32 current = remaining;
    xVec3 dir = dir0;
    SphereCollisionResults results[kMaxContacts];
    s32 count = 0;
    xSphere s = sphere;
    for (s32 i = 0;
         current > kNoMovement && FindShortestCollision(ent, s, Added(base, offset), dir, current, results[i]); i++)
    {
        SphereCollisionResults& r = results[i];
        r.dist = r.dist < 0.0f ? 0.0f : (r.dist > current ? current : r.dist);
        offset = Added(offset, Scaled(dir, r.dist));
        // The array is full, so the travel up to this contact is the answer and the unspent rest
        // is dropped.
        if (i >= kMaxContacts - 1)
        {
            move = offset;
            return;
        }
        // Takes off the share of the leg already travelled: a move of 4 that hits after 1 has 3
        // left. This length is applied to the original direction below, so a slide bends the path
        // only while its contact lasts.
        remaining *= 1.0f - r.dist / current;
        xVec3 wanted = Scaled(dir0, remaining);
        // Contacts pile up while the sphere makes no headway; an advance of more than kNoMovement
        // makes the new contact the only one that matters.
        count = r.dist > kNoMovement ? 1 : count + 1;
        SweptSphereCollideComputeResponse(count, results, i, dir, wanted);
        dir = wanted;
        current = Normalize(dir);
        xASSERTMSG(current < 1000.0f, "currentDist is too large. This probably means there has been an error. "
                                      "Possibly an unnormalized normal caused this");
    }
    // The loop ended on a leg without a contact, or on one too short to sweep, so that leg is
    // added in full.
    move = Added(offset, Scaled(dir, current));
}
