/*
 * Finds the floor triangle under a point, follows precomputed routes and exits between triangles,
 * and keeps the lists of circular obstacles on each mesh. GetTriangle runs getTriangle on one
 * sub-mesh after another, which tests points with inTriangle and then getHeight. CheckSubMeshExits
 * then carries a sub-mesh and triangle pair into the neighbouring sub-mesh. Circles sit either in
 * a mesh's circleList or in the scene's free pool, both linked through masterListNext, so a circle
 * may be in one of them at a time. SceneInit must run before GetFreeCircle can hand out anything.
 */
#include "xNavigationMeshAsset.h"

#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <new>

namespace
{
// Head of the free list shared by all meshes; null both outside a scene and when the pool has run
// dry.
zMeshCircle* sFreeCirclePool = nullptr;

// Vertical tolerances of the triangle search: the guessed triangle gets
// more room than the others.
constexpr float kGuessHeightTolerance = 10.0f;
constexpr float kHeightTolerance = 3.0f;
// Edge-function tolerance of inTriangle.
constexpr float kEdgeTolerance = -0.1f;

// Cross product in the x-z plane: the distance of p from line a-b times the edge's length,
// positive on the inner side for the winding the mesh uses. With a=(0,0) and b=(0,4) as (x, z),
// p=(1,1) gives 4 and p=(-1,1) gives -4.
float EdgeFunction(const xVec3& a, const xVec3& b, const xVec3& p)
{
    return (b.z - a.z) * (p.x - a.x) + (a.x - b.x) * (p.z - a.z);
}

// Returns raw memory from the active heap, so callers construct each circle in place before using
// it.
void* AllocCircles(u32 count)
{
    return xMemAlloc(gActiveHeap, u32(count * sizeof(zMeshCircle)), 0, eMemMgrTag_NavigationMesh, 0, __FILE_NAME__,
                     __FUNCTION__, __LINE__);
}
} // namespace

// ---- sub-mesh queries ------------------------------------------------------------------------------

bool xNavigationMeshAssetSubMesh::inTriangle(int t, const xVec3& p) const
{
    // t is not range-checked here; callers must pass a valid triangle index.
    const Triangle& tri = triangles[t];
    const xVec3& va = vertices[tri.a];
    const xVec3& vb = vertices[tri.b];
    const xVec3& vc = vertices[tri.c];
    // All three edges must agree, so a triangle wound the other way would reject its own inside.
    // As the edge function grows with edge length, the tolerance of 0.1 reaches 0.025 units beyond
    // an edge 4 units long.
    return EdgeFunction(va, vb, p) >= kEdgeTolerance && EdgeFunction(vb, vc, p) >= kEdgeTolerance &&
           EdgeFunction(vc, va, p) >= kEdgeTolerance;
}

float xNavigationMeshAssetSubMesh::getHeight(int t, float x, float z) const
{
    const bool outside = t < 0 || t >= numTriangles;
    xASSERTMSG(!outside, "triangle < 0 || triangle >= numTriangles");
    if (outside)
    {
        return 99999.0f;
    }
    const Triangle& tri = triangles[t];
    const xVec3& va = vertices[tri.a];
    xVec3 e1;
    xVec3 e2;
    e1.Sub(vertices[tri.b], va);
    e2.Sub(vertices[tri.c], va);
    xVec3 n;
    // The winding does not matter here: flipping the normal flips n.x, n.z and n.y together and
    // the quotient stays the same.
    n.cross(e1, e2);
    if (n.y == 0.0f)
    {
        return 0.0f; // vertical or degenerate
    }
    // Solves the plane equation for y. For corners (0,2,0), (0,2,4) and (4,6,0) the normal is
    // (-16,16,0), so x=1, z=1 gives 2 + 16/16 = 3.
    return va.y - (n.x * (x - va.x) + n.z * (z - va.z)) / n.y;
}

// Tries the guess, then its three neighbours, then every triangle in index order. The first one
// that passes both the outline and the height test wins, even if another floor lies closer in
// height.
int xNavigationMeshAssetSubMesh::getTriangle(const xVec3& p, int guess) const
{
    const bool guessValid = guess == NO_TRIANGLE || (guess < numTriangles && guess >= 0);
    xASSERTMSG(guessValid,
               "(current_triangle == NO_TRIANGLE) || ((current_triangle < numTriangles) && (current_triangle >= 0))");
    // A guess out of range is no guess.
    if (guessValid && guess != NO_TRIANGLE)
    {
        if (inTriangle(guess, p))
        {
            const float h = getHeight(guess, p.x, p.z);
            // Both bounds are strict. A point 5 above its guessed triangle still keeps it here,
            // while the same point without a guess finds nothing on that floor, because the other
            // tests allow less than 3.
            if (p.y - kGuessHeightTolerance < h && h < p.y + kGuessHeightTolerance)
            {
                return guess;
            }
        }
        for (int e = 0; e < 3; e++)
        {
            // portal holds three entries per triangle, one for each edge: the neighbour's index,
            // or NO_TRIANGLE on an open edge.
            const int n = portal[guess * 3 + e];
            if (n == NO_TRIANGLE)
            {
                continue;
            }
            if (inTriangle(n, p))
            {
                const float h = getHeight(n, p.x, p.z);
                if (p.y - kHeightTolerance < h && h < p.y + kHeightTolerance)
                {
                    return n;
                }
            }
        }
    }

    // Indices are kept in bytes with 255 meaning none, so the count has to stay below that value.
    xASSERTMSG(numTriangles >= 0 && numTriangles < MAX_TRIANGLES_PER_SUB_MESH,
               "Corrupted navigation mesh.  Invalid triangle count!");
    for (int t = 0; t < numTriangles; t++)
    {
        if (inTriangle(t, p))
        {
            const float h = getHeight(t, p.x, p.z);
            if (p.y - kHeightTolerance < h && h < p.y + kHeightTolerance)
            {
                return t;
            }
        }
    }
    return NO_TRIANGLE;
}

int xNavigationMeshAssetSubMesh::lookup_next(int from, int to) const
{
    const bool valid = from >= 0 && from < numTriangles && to >= 0 && to < numTriangles;
    xASSERTMSG(valid, "from and to must be triangles of the sub-mesh");
    if (!valid)
    {
        // 0 is also a valid edge, so a caller cannot tell this result from a real route.
        return 0;
    }
    // One row of two-bit entries per destination, four to a byte, lowest bits first. With 10
    // triangles, from 3 to 2 gives k = 23: byte 5, bits 6 and 7.
    const u32 k = u32(from) + u32(to) * u32(numTriangles);
    return (portalLookup[k / 4] >> (2 * (k % 4))) & 3;
}

// ---- mesh queries ------------------------------------------------------------------------------------

bool xNavigationMeshAsset::GetTriangle(const xVec3& p, int subMeshGuess, int triGuess, int& subMesh, int& tri)
{
    const bool badSubMesh = subMeshGuess < 0 || subMeshGuess >= numSubMeshes;
    xASSERTMSG(!badSubMesh, "subMeshGuess < 0 || subMeshGuess >= numSubMeshes");
    if (badSubMesh)
    {
        return false;
    }
    const bool badTri = triGuess != NO_TRIANGLE && (triGuess < 0 || triGuess >= subMeshes[subMeshGuess].numTriangles);
    xASSERTMSG(!badTri,
               "triGuess != NO_TRIANGLE && (triGuess < 0 || triGuess >= subMeshes[subMeshGuess].numTriangles)");
    if (badTri)
    {
        return false;
    }
    // Sub-meshes are searched in index order, with the output itself as the counter. The triangle
    // guess helps when its own sub-mesh comes up; a lower-numbered sub-mesh that also holds p is
    // found before it.
    for (subMesh = 0; subMesh < numSubMeshes; subMesh++)
    {
        const int t = subMeshes[subMesh].getTriangle(p, subMesh == subMeshGuess ? triGuess : NO_TRIANGLE);
        if (t != NO_TRIANGLE)
        {
            tri = t;
            return true;
        }
    }
    // Sub-mesh 0 is a valid index, so a miss shows in the return value and in tri, not in subMesh.
    tri = NO_TRIANGLE;
    subMesh = 0;
    return false;
}

void xNavigationMeshAsset::CheckSubMeshExits(int& subMeshIndex, int& triangleIndex)
{
    const bool badSubMesh = subMeshIndex < 0 || subMeshIndex >= numSubMeshes;
    xASSERTMSG(!badSubMesh, "subMeshIndex < 0 || subMeshIndex >= numSubMeshes");
    if (badSubMesh)
    {
        return;
    }
    const xNavigationMeshAssetSubMesh* subMesh = &subMeshes[subMeshIndex];
    // NO_TRIANGLE also ends here, being above any permitted triangle count.
    const bool badTri = triangleIndex < 0 || triangleIndex >= subMesh->numTriangles;
    xASSERTMSG(!badTri, "triangleIndex < 0 || triangleIndex >= subMesh->numTriangles");
    if (badTri)
    {
        return;
    }
    for (int i = 0; i < subMesh->numExits; i++)
    {
        const xNavigationMeshAssetSubMesh::Exit& e = subMesh->exits[i];
        if (e.exitTriangleIndex == triangleIndex)
        {
            // An exit with exit triangle 7, destination triangle 2 and neighbour 1 turns the pair
            // (0, 7) into (1, 2). The search must stop at this point, because the new triangle
            // index belongs to another sub-mesh than the exits being walked.
            subMeshIndex = e.neighborMeshIndex;
            triangleIndex = e.destTriangleIndex;
            return;
        }
    }
}

// ---- circles -----------------------------------------------------------------------------------------

void xNavigationMeshAsset::RegisterAllEntities()
{
    for (int i = 0; i < numSubMeshes; i++)
    {
        const xNavigationMeshAssetSubMesh& sm = subMeshes[i];
        for (int j = 0; j < sm.numObjects; j++)
        {
            RegisterEntity(sm.objects[j]);
        }
    }
}

// Builds a circle for a scene entity from its frame position and the radius of its bound. An id
// that is already registered, unknown, not an entity or without a frame leaves the list as it was.
void xNavigationMeshAsset::RegisterEntity(unsigned int id)
{
    for (zMeshCircle* c = circleList; c; c = c->masterListNext)
    {
        if (c->ownerEntity && c->ownerEntity->id == id)
        {
            return; // already registered
        }
    }
    xBase* entity = zSceneFindObject(id);
    xASSERTMSG(entity, "entity == NULL");
    if (!entity)
    {
        return;
    }
    xASSERTMSG(entity->baseFlags & k_XBASE_IS_ENTITY, "entity->baseFlags & k_XBASE_IS_ENTITY");
    if (!(entity->baseFlags & k_XBASE_IS_ENTITY))
    {
        return; // no entity record behind it to read
    }
    // The cast relies on the entity flag checked above.
    xEnt* ent = static_cast<xEnt*>(entity);
    xASSERTMSG(ent->frame != 0,
               "Entity %s added to navigation mesh but it doesn't have a frame.  Maybe a bad Maya reference.",
               zSceneGetName(id));
    if (!ent->frame)
    {
        return;
    }
    void* mem = AllocCircles(1);
    if (!mem)
    {
        return;
    }
    zMeshCircle* circle = new (mem) zMeshCircle();
    circle->ownerEntity = ent;
    circle->mesh = this;
    // The position is copied, so an entity that moves later needs SetPosition called on its circle
    // again.
    circle->SetPosition(ent->frame->mat.pos);
    xCylinder cyl = {};
    xBoundGetCylinder(cyl, ent->bound);
    circle->radius = cyl.r;
    circle->masterListNext = circleList;
    circleList = circle;
}

// Walks the mesh's list and chains the circles that pass every filter. The chain runs through the
// circles themselves, so another query on this mesh rewrites it; finish walking one result before
// asking again.
zMeshCircle* xNavigationMeshAsset::GetNearbyCircles(const xVec3& pos, float r, float range, xEnt* self, xEnt* asker,
                                                    unsigned int flags)
{
    // Compared with squared distances to circle centres; a circle's own radius is not counted.
    // With r = 0.5 and range = 3 the limit is 4.5 squared, 20.25, and a centre exactly 4.5 away is
    // left out.
    const float limit = (r + range + 1.0f) * (r + range + 1.0f);
    const bool askerIsNPC = asker && asker->baseType == eBaseTypeNPC;
    const bool askerIsPlayer = asker && asker->baseType == eBaseTypePlayer;
    xEnt* npc = askerIsNPC ? asker : nullptr;
    const unsigned int npcType = npc ? zNPCGetType(npc) : 0;
    const xEnt* target = (npc && (flags & 0x4)) ? zNPCGetPriorityTarget(npc) : nullptr;

    zMeshCircle* result = nullptr;
    for (zMeshCircle* c = circleList; c; c = c->masterListNext)
    {
        const xEnt* owner = c->ownerEntity;
        // The comparison is by pointer, so a null self leaves out circles that have no owner.
        if (owner == self)
        {
            continue;
        }
        // IsActive is false for types from ZMESHCIRCLE_TYPE_COUNT up, so an NPC of such a type
        // gets an empty result.
        if (npc && !c->IsActive(npcType))
        {
            continue;
        }
        if (askerIsPlayer && !c->IsActive(ZMESHCIRCLE_TYPE_PLAYER))
        {
            continue;
        }
        if (owner)
        {
            // Flag 0x1 drops owners with miscflags bit 0x40, 0x2 drops the player's circles and
            // 0x8 those of NPCs.
            if ((flags & 0x1) && (owner->miscflags & 0x40))
            {
                continue;
            }
            if ((flags & 0x2) && owner->baseType == eBaseTypePlayer)
            {
                continue;
            }
            if ((flags & 0x8) && owner->baseType == eBaseTypeNPC)
            {
                continue;
            }
        }
        // Flag 0x4 keeps an NPC's priority target out of its obstacles; it has no effect for other
        // askers.
        if (npc && (flags & 0x4) && owner == target)
        {
            continue;
        }
        if (owner && !xBaseIsEnabled(owner))
        {
            continue;
        }
        if (pos.Distance2(c->center) >= limit)
        {
            continue;
        }
        c->nextNearbyCircle = result;
        result = c;
    }
    return result;
}

zMeshCircle* xNavigationMeshAsset::FindMeshCircleForEnt(const xEnt* ent)
{
    for (zMeshCircle* c = circleList; c; c = c->masterListNext)
    {
        if (c->ownerEntity == ent)
        {
            return c;
        }
    }
    return nullptr;
}

// Puts the circle at the head of the list. A circle from another mesh must be removed there first,
// because its single list link is overwritten here.
void xNavigationMeshAsset::AddCircle(zMeshCircle* circle)
{
    xASSERTMSG(circle, "circle == NULL");
    // The mesh pointer doubles as the membership mark; linking a circle twice would close the list
    // into a loop.
    if (!circle || circle->mesh == this)
    {
        return;
    }
    circle->masterListNext = circleList;
    circleList = circle;
    circle->mesh = this;
}

bool xNavigationMeshAsset::RemoveCircle(zMeshCircle* circle)
{
    xASSERTMSG(circle, "circle == NULL");
    if (!circle)
    {
        return false;
    }
    xASSERTMSG(circle->mesh == this, "circle->mesh != this");
    if (circle->mesh != this)
    {
        return false;
    }
    // Walking the links rather than the circles lets the head be removed like any other. In A, B,
    // C, removing B makes A's link point to C.
    for (zMeshCircle** link = &circleList; *link; link = &(*link)->masterListNext)
    {
        if (*link == circle)
        {
            *link = circle->masterListNext;
            circle->masterListNext = nullptr;
            // Clearing the mesh lets AddCircle accept the circle again. It does not go back to the
            // pool by itself; that takes ReleaseCircle.
            circle->mesh = nullptr;
            return true;
        }
    }
    return false;
}

// ---- the scene's pool of free circles -------------------------------------------------------------

void xNavigationMeshAsset::SceneInit()
{
    xASSERTMSG(sFreeCirclePool == nullptr, "sFreeCirclePool == NULL");
    // If this fails the pool stays empty and GetFreeCircle returns null.
    zMeshCircle* block = static_cast<zMeshCircle*>(AllocCircles(ZMESHCIRCLE_POOL_SIZE));
    sFreeCirclePool = nullptr;
    if (!block)
    {
        return;
    }
    // Pushed from last to first, so the circles are handed out in memory order, block[0] first.
    for (int i = int(ZMESHCIRCLE_POOL_SIZE) - 1; i >= 0; i--)
    {
        zMeshCircle* c = new (&block[i]) zMeshCircle();
        c->masterListNext = sFreeCirclePool;
        sFreeCirclePool = c;
    }
}

// Must run before the next SceneInit, which expects an empty pool.
void xNavigationMeshAsset::SceneExit()
{
    // The circles go with the scene's heap level.
    sFreeCirclePool = nullptr;
}

// Pops the head of the pool. Apart from the link and the radius, a reused circle keeps what its
// last user left: owner, position and active flags.
zMeshCircle* xNavigationMeshAsset::GetFreeCircle()
{
    xASSERTMSG(sFreeCirclePool, "Running out of free mesh circles.  Increase pool size?");
    zMeshCircle* c = sFreeCirclePool;
    if (!c)
    {
        return nullptr;
    }
    sFreeCirclePool = c->masterListNext;
    c->masterListNext = nullptr;
    c->radius = 0.0f;
    return c;
}

// The circle must already be off its mesh's list: overwriting masterListNext would otherwise join
// that list to the pool.
void xNavigationMeshAsset::ReleaseCircle(zMeshCircle* circle)
{
    if (!circle)
    {
        return;
    }
    circle->masterListNext = sFreeCirclePool;
    sFreeCirclePool = circle;
}

// ---- segment utility -------------------------------------------------------------------------------

float xMath2NearestPointOnLine(float& ox, float& oz, float px, float pz, float ax, float az, float bx, float bz)
{
    const float dx = bx - ax;
    const float dz = bz - az;
    // The projection of p on the segment, still multiplied by the squared length, so both ends can
    // be tested before dividing.
    const float s = dx * (px - ax) + dz * (pz - az);
    // A segment of zero length has s = 0 and ends here, so the division below does not meet a zero
    // length.
    if (s <= 0.0f)
    {
        ox = ax;
        oz = az;
        return 0.0f;
    }
    const float len2 = dx * dx + dz * dz;
    if (s >= len2)
    {
        ox = bx;
        oz = bz;
        return 1.0f;
    }
    // For a=(0,0), b=(4,0) and p=(1,3), s is 4 and len2 is 16, giving t = 0.25 and the point
    // (1,0).
    const float t = s / len2;
    ox = ax + dx * t;
    oz = az + dz * t;
    return t;
}
