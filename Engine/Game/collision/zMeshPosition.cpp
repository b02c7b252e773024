/*
 * Ties a point to a triangle of the active navigation mesh and keeps the two in step as the point
 * moves. Updates walk from the old triangle over shared edges and fall back to a scan of the whole
 * mesh when the walk fails, while a third route snaps a stray point to the nearest border edge.
 * Most queries rest on the validity tests, because the stored indices mean nothing once another
 * mesh becomes active. Route following alternates between asking for the portal towards a
 * destination and stepping through the edge it returns.
 */
#include "zMeshPosition.h"

#include "xDebug.h"
#include "xEnt.h"
#include "zBase.h"
#include "zNavigationMesh.h"
#include "zEntTrigger.h"
#include "zTriggerTree.h"

#include <cmath>

namespace
{
// How far a point may stand below and above the surface without a band.
constexpr f32 kBelowSurface = 2.0f;
constexpr f32 kAboveSurface = 6.0f;
// Slack of the edge-crossing test.
constexpr f32 kCrossSlack = 0.01f;

// The index goes through a u8, so a triangle can only name the first 256 vertices of its sub-mesh.
// A corner number out of range falls back to corner a if execution goes on past the assert.
const xVec3& Vertex(const xNavigationMeshAssetSubMesh& sm, s32 t, s32 i)
{
    const bool bad = i < 0 || i > 2;
    xASSERTMSG(!bad, "i < 0 || i > 2");
    const xNavigationMeshAssetSubMesh::Triangle& tri = sm.triangles[t];
    const u8 v = bad || i == 0 ? tri.a : (i == 1 ? tri.b : tri.c);
    return sm.vertices[v];
}

s32 Neighbor(const xNavigationMeshAssetSubMesh& sm, s32 t, s32 e)
{
    if (t < 0 || t >= sm.numTriangles)
    {
        xFAIL("triangle < 0 || triangle >= numTriangles");
        return NO_TRIANGLE;
    }
    if (e < 0 || e > 2)
    {
        xFAIL("neighborNumber < 0 || neighborNumber > 2");
        return NO_TRIANGLE;
    }
    // Portals lie flat, three per triangle, and edge e runs from corner e to corner (e + 1) % 3.
    // Edge 2 of triangle 4 is therefore entry 14.
    return sm.portal[t * 3 + e];
}
} // namespace

// currentPosition keeps its value; the null mesh alone is enough to make every validity test fail.
void zMeshPosition::Invalidate()
{
    mesh = nullptr;
    currentSubMesh = 0;
    currentTriangle = NO_TRIANGLE;
}

bool zMeshPosition::CheckIntegrity() const
{
    // The order matters: the sub-mesh index must be proved in range before it is used to read
    // numTriangles.
    return mesh && currentSubMesh >= 0 && currentSubMesh < mesh->numSubMeshes && currentTriangle >= 0 &&
           currentTriangle < mesh->subMeshes[currentSubMesh].numTriangles;
}

bool zMeshPosition::Valid() const
{
    return CheckIntegrity() && mesh == zNavigationMesh::GetActiveNavMeshAsset() &&
           mesh->subMeshes[currentSubMesh].inTriangle(currentTriangle, currentPosition);
}

bool zMeshPosition::IsMeshEnabled() const
{
    // The null test is needed because two null meshes would otherwise compare equal when no mesh
    // is active.
    return mesh && mesh == zNavigationMesh::GetActiveNavMeshAsset();
}

bool zMeshPosition::InSameTriangle(const zMeshPosition& o) const
{
    // Triangle numbers restart in each sub-mesh, so all three values have to match.
    return mesh == o.mesh && currentSubMesh == o.currentSubMesh && currentTriangle == o.currentTriangle;
}

s32 zMeshPosition::TotalTriangles() const
{
    s32 n = 0;
    for (s32 s = 0; mesh && s < mesh->numSubMeshes; s++)
    {
        n += mesh->subMeshes[s].numTriangles;
    }
    return n;
}

bool zMeshPosition::CheckInTriangle(const xVec3& p, s32 s, s32 t, const f32* minY, const f32* maxY) const
{
    if (!mesh)
    {
        xFAIL("mesh == NULL");
        return false;
    }
    if (s < 0 || s >= mesh->numSubMeshes)
    {
        xFAIL("subMesh < 0 || subMesh >= mesh->numSubMeshes");
        return false;
    }
    const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[s];
    if (t < 0 || t >= sm.numTriangles)
    {
        xFAIL("triangle < 0 || triangle >= mesh->subMeshes[subMesh].numTriangles");
        return false;
    }
    if (!sm.inTriangle(t, p))
    {
        return false;
    }
    // Being inside the outline is not enough where floors lie above each other, so height decides
    // as well. Without a band, a surface at 10 accepts points from 8 to 16. With one, both the
    // surface and the point must lie in it: for a band of 0 to 5 and a surface at 3, a point at
    // 4.9 passes and one at 7 fails.
    const f32 h = sm.getHeight(t, p.x, p.z);
    if (!minY || !maxY)
    {
        return h - kBelowSurface <= p.y && p.y <= h + kAboveSurface;
    }
    return *minY <= h && h <= *maxY && *minY <= p.y && p.y <= *maxY;
}

bool zMeshPosition::CheckCrossEdge(const xVec3& a, const xVec3& b, const xVec3& start, const xVec3& end)
{
    f32 ux = b.x - a.x;
    f32 uz = b.z - a.z;
    const f32 len = std::sqrt(ux * ux + uz * uz);
    if (len <= 0.0f)
    {
        return false;
    }
    ux /= len;
    uz /= len;
    // Signed distance from the edge line in x and z, negative on the inner side and positive
    // beyond. For a = (0, 0) and b = (4, 0) it is simply z. A path from (1, -1) to (5, 3) gives s0
    // = -1 and s1 = 3, so t = 0.25, the crossing is at x = 2, and the edge is crossed.
    auto side = [&](const xVec3& p) { return -uz * (p.x - a.x) + ux * (p.z - a.z); };
    f32 s0 = side(start);
    if (s0 > kCrossSlack)
    {
        return false;
    }
    // A start lying on the edge counts as just inside. This also keeps s1 - s0 above 0.02, so the
    // division below cannot meet zero.
    if (s0 > -kCrossSlack)
    {
        s0 = -kCrossSlack;
    }
    f32 s1 = side(end);
    if (s1 <= kCrossSlack)
    {
        return false;
    }
    const f32 t = -s0 / (s1 - s0);
    const f32 mx = start.x + t * (end.x - start.x);
    const f32 mz = start.z + t * (end.z - start.z);
    const f32 along = ux * (mx - a.x) + uz * (mz - a.z);
    return -kCrossSlack < along && along < len + kCrossSlack;
}

bool zMeshPosition::FindNeighborOnPath(const xVec3& start, const xVec3& end, s32 s, s32 t, s32& n) const
{
    if (!mesh)
    {
        xFAIL("mesh == NULL");
        return false;
    }
    if (s < 0 || s >= mesh->numSubMeshes)
    {
        xFAIL("subMeshIndex < 0 || subMeshIndex >= mesh->numSubMeshes");
        return false;
    }
    const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[s];
    if (t < 0 || t >= sm.numTriangles)
    {
        xFAIL("triangle < 0 || triangle >= subMesh.numTriangles");
        return false;
    }
    static const s32 kOrder[3] = {2, 0, 1};
    for (s32 e : kOrder)
    {
        // The first edge crossed decides. If it is a wall, the others are not tried and the result
        // is false.
        if (CheckCrossEdge(Vertex(sm, t, e), Vertex(sm, t, (e + 1) % 3), start, end))
        {
            n = Neighbor(sm, t, e);
            return n != NO_TRIANGLE;
        }
    }
    return false;
}

bool zMeshPosition::UpdatePosition(const xVec3& p, const f32* minY, const f32* maxY)
{
    if (!IsMeshEnabled() || !Valid())
    {
        return FindAnyValid(p, minY, maxY);
    }
    if (!CheckInTriangle(p, currentSubMesh, currentTriangle, minY, maxY))
    {
        // The walk works on local copies, and currentPosition stays at the old point so that each
        // step tests the same straight line. The members change only once a triangle holding p is
        // found.
        s32 s = currentSubMesh;
        s32 t = currentTriangle;
        // A straight walk enters each triangle once at most; a longer one
        // means routing data that loops, and the scan settles it.
        const s32 limit = TotalTriangles();
        s32 steps = 0;
        do
        {
            if (++steps > limit || !FindNeighborOnPath(currentPosition, p, s, t, t))
            {
                return FindAnyValid(p, minY, maxY);
            }
            mesh->CheckSubMeshExits(s, t);
        } while (!CheckInTriangle(p, s, t, minY, maxY));
        currentSubMesh = s;
        currentTriangle = t;
    }
    // The point must be stored before CorrectHeight, which checks it against the new triangle and
    // then replaces only y.
    currentPosition = p;
    CorrectHeight();
    return true;
}

namespace
{
// The band of the height volume holding p, if any.
bool HeightBand(const xVec3& p, u32 subjectMask, f32& minY, f32& maxY)
{
    if (subjectMask == 0)
    {
        return false;
    }
    // A radius of zero makes this a point test. When no volume is found, minY and maxY are left
    // untouched, so callers must look at the result first.
    zEntTrigger* vol = zSpecialTriggersTree::IntersectingSphere(p, 0.0f, eHeightVolume, u16(subjectMask));
    if (!vol)
    {
        return false;
    }
    zSpecialTriggersTree::GetTolerance(vol, minY, maxY);
    return true;
}
} // namespace

bool zMeshPosition::UpdatePositionAutoY(const xVec3& p, u32 subjectMask)
{
    f32 lo = 0.0f;
    f32 hi = 0.0f;
    if (HeightBand(p, subjectMask, lo, hi))
    {
        return UpdatePosition(p, &lo, &hi);
    }
    return UpdatePosition(p);
}

// The entity type picks the volume mask. Anything else, null included, leaves the position unmoved
// and returns false, and the failure is reported only once per run.
bool zMeshPosition::UpdatePositionAutoY(const xVec3& p, const xEnt* ent)
{
    if (ent && ent->baseType == eBaseTypeNPC)
    {
        return UpdatePositionAutoY(p, k_MESH_SUBJECT_NPC);
    }
    if (ent && ent->baseType == eBaseTypePlayer)
    {
        return UpdatePositionAutoY(p, k_MESH_SUBJECT_PLAYER);
    }
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        xFAIL("Entity is neither NPC nor Player.");
    }
    return false;
}

// The first match in sub-mesh and triangle order wins, not the nearest in height. On failure the
// mesh becomes null, while the old indices and point remain.
bool zMeshPosition::FindAnyValid(const xVec3& p, const f32* minY, const f32* maxY)
{
    mesh = zNavigationMesh::GetActiveNavMeshAsset();
    for (s32 s = 0; mesh && s < mesh->numSubMeshes; s++)
    {
        for (s32 t = 0; t < mesh->subMeshes[s].numTriangles; t++)
        {
            if (CheckInTriangle(p, s, t, minY, maxY))
            {
                currentSubMesh = s;
                currentTriangle = t;
                currentPosition = p;
                CorrectHeight();
                mesh->CheckSubMeshExits(currentSubMesh, currentTriangle);
                return true;
            }
        }
    }
    mesh = nullptr;
    return false;
}

bool zMeshPosition::FindAnyValid(const xVec3& p, const f32* minY, const f32* maxY, bool closest)
{
    if (FindAnyValid(p, minY, maxY))
    {
        return true;
    }
    if (!closest)
    {
        return false;
    }
    // The failed scan has cleared the mesh, so it is set again. Having no triangle makes Valid()
    // fail, which forces GetClosestPosition into its border search instead of returning the
    // position unchanged.
    mesh = zNavigationMesh::GetActiveNavMeshAsset();
    currentSubMesh = 0;
    currentTriangle = NO_TRIANGLE;
    GetClosestPosition(*this);
    return true;
}

bool zMeshPosition::FindAnyValidAutoY(const xVec3& p, u32 subjectMask, bool closest)
{
    f32 lo = 0.0f;
    f32 hi = 0.0f;
    if (HeightBand(p, subjectMask, lo, hi))
    {
        return FindAnyValid(p, &lo, &hi, closest);
    }
    return FindAnyValid(p, nullptr, nullptr, closest);
}

void zMeshPosition::CorrectHeight()
{
    if (!Valid())
    {
        xFAIL("Valid() == false");
        return;
    }
    currentPosition.y =
        mesh->subMeshes[currentSubMesh].getHeight(currentTriangle, currentPosition.x, currentPosition.z);
}

void zMeshPosition::GetClosestPosition(zMeshPosition& out) const
{
    if (Valid())
    {
        out = *this;
        return;
    }
    if (!IsMeshEnabled())
    {
        GetClosestPosition(currentPosition, out);
        // The static overload switches to the active mesh and calls back here, so this branch is
        // not taken a second time.
        return;
    }
    f32 best = 1e38f;
    s32 bestS = -1;
    s32 bestT = 0;
    f32 bestX = currentPosition.x;
    f32 bestZ = currentPosition.z;
    for (s32 s = 0; s < mesh->numSubMeshes; s++)
    {
        const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[s];
        for (s32 t = 0; t < sm.numTriangles; t++)
        {
            for (s32 e = 0; e < 3; e++)
            {
                // Edges with a neighbour are interior, so only borders compete for the nearest
                // point.
                if (sm.portal[t * 3 + e] != NO_TRIANGLE)
                {
                    continue;
                }
                const xVec3& a = Vertex(sm, t, e);
                const xVec3& b = Vertex(sm, t, (e + 1) % 3);
                f32 nx = 0.0f;
                f32 nz = 0.0f;
                xMath2NearestPointOnLine(nx, nz, currentPosition.x, currentPosition.z, a.x, a.z, b.x, b.z);
                const f32 h = sm.getHeight(t, nx, nz);
                const f32 dx = nx - currentPosition.x;
                const f32 dz = nz - currentPosition.z;
                const f32 dy = currentPosition.y - h;
                // Height counts towards the distance, which keeps the result on the right floor. A
                // border 3 away in plan but 4 lower scores 25 and loses to one 4 away on the
                // level, which scores 16.
                const f32 d = dx * dx + dz * dz + dy * dy;
                if (d < best)
                {
                    best = d;
                    bestS = s;
                    bestT = t;
                    bestX = nx;
                    bestZ = nz;
                }
            }
        }
    }
    // Callers may pass this same object as out, so the result is built in a copy and written last.
    zMeshPosition r = *this;
    if (bestS >= 0)
    {
        r.currentSubMesh = bestS;
        r.currentTriangle = bestT;
        r.currentPosition.x = bestX;
        r.currentPosition.z = bestZ;
    }
    r.CorrectHeight();
    out = r;
}

void zMeshPosition::GetClosestPosition(const xVec3& p, zMeshPosition& out)
{
    out.mesh = zNavigationMesh::GetActiveNavMeshAsset();
    out.currentPosition = p;
    if (out.mesh)
    {
        out.GetClosestPosition(out);
    }
    xASSERTMSG(out.Valid(), "Something is wrong, closest position is returning an invalid position!");
}

// Both positions must lie on the same mesh. The result is -1 when they share a triangle, when no
// route leads on, or when the radius closes the gap; in that last case out has already been
// written.
s32 zMeshPosition::GetPortal(const zMeshPosition& dest, xVec3 out[2], f32 radius) const
{
    if (!CheckIntegrity())
    {
        xFAIL("CheckIntegrity() == false");
        return -1;
    }
    if (!dest.CheckIntegrity())
    {
        xFAIL("destination.CheckIntegrity() == false");
        return -1;
    }
    if (mesh != dest.mesh)
    {
        xFAIL("mesh != destination.mesh");
        return -1;
    }
    if (InSameTriangle(dest))
    {
        return -1;
    }
    const xNavigationMeshAssetSubMesh& sm = mesh->subMeshes[currentSubMesh];
    if (currentSubMesh != dest.currentSubMesh)
    {
        const s32 k = sm.levelTwoRouteExits ? sm.levelTwoRouteExits[dest.currentSubMesh] : 0;
        if (k >= sm.numExits)
        {
            // No exit leads there.
            return -1;
        }
        zMeshPosition exitPos = *this;
        exitPos.currentTriangle = sm.exits[k].exitTriangleIndex;
        return GetPortal(exitPos, out, radius);
    }
    s32 e = sm.lookup_next(currentTriangle, dest.currentTriangle);
    xASSERTMSG(e >= 0 && e < 3, "portalIndex >= 0 && portalIndex < 3");
    if (e == 3)
    {
        e = 2;
    }
    const s32 n = Neighbor(sm, currentTriangle, e);
    if (n == NO_TRIANGLE)
    {
        // A route through a wall: nothing to pass.
        return -1;
    }
    out[0] = Vertex(sm, currentTriangle, e);
    out[1] = Vertex(sm, currentTriangle, (e + 1) % 3);
    xVec3 d;
    d.x = out[1].x - out[0].x;
    d.y = out[1].y - out[0].y;
    d.z = out[1].z - out[0].z;
    const f32 len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    xASSERTMSG(len2 > 0.0001f, "direction.length2() > 0.0001f");
    if (len2 > 0.0f)
    {
        const f32 len = std::sqrt(len2);
        d.x /= len;
        d.y /= len;
        d.z /= len;
    }
    else
    {
        d.x = d.y = d.z = 0.0f;
    }
    // Moves the first end inwards along the edge to leave room for the walker. With a radius of
    // 0.5 and an edge shift of 2 it moves by 1.1.
    const f32 shift0 = 1.1f * radius * sm.edgeShift[currentTriangle * 3 + e];
    out[0].x += d.x * shift0;
    out[0].y += d.y * shift0;
    out[0].z += d.z * shift0;
    for (s32 j = 0; j < 3; j++)
    {
        // The far end takes its shift from the neighbour's entry for the same edge, found by
        // looking for the portal that leads back here.
        if (sm.portal[n * 3 + j] == currentTriangle)
        {
            const f32 shift1 = 1.1f * radius * sm.edgeShift[n * 3 + j];
            out[1].x -= d.x * shift1;
            out[1].y -= d.y * shift1;
            out[1].z -= d.z * shift1;
        }
    }
    // Projecting on the edge direction keeps the sign, which a plain length would lose. An edge of
    // 4 with 1.1 taken from each end leaves 1.8 open; with 2.2 from each end it gives -0.4 and the
    // portal is closed.
    const f32 open = (out[1].x - out[0].x) * d.x + (out[1].y - out[0].y) * d.y + (out[1].z - out[0].z) * d.z;
    return open < 0.0f ? -1 : e;
}

// Drops y for steering in the plane. Unlike the 3D form, it leaves out untouched whenever the
// result is -1.
s32 zMeshPosition::GetPortal(const zMeshPosition& dest, xVec2 out[2], f32 radius) const
{
    xVec3 p[2];
    const s32 e = GetPortal(dest, p, radius);
    if (e >= 0)
    {
        out[0] = xVec2{p[0].x, p[0].z};
        out[1] = xVec2{p[1].x, p[1].z};
    }
    return e;
}

// Only the indices move; currentPosition stays behind, so Valid() may be false afterwards. Pass an
// edge from GetPortal only after checking that it is not -1, since Neighbor reports that value as
// a failure.
void zMeshPosition::AdvanceThroughPortal(s32 edge)
{
    if (!CheckIntegrity())
    {
        xFAIL("CheckIntegrity() == false");
        return;
    }
    const s32 n = Neighbor(mesh->subMeshes[currentSubMesh], currentTriangle, edge);
    if (n == NO_TRIANGLE)
    {
        return; // a wall: nowhere to go
    }
    currentTriangle = n;
    mesh->CheckSubMeshExits(currentSubMesh, currentTriangle);
}
