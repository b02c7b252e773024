#ifndef ZMESHPOSITION_H
#define ZMESHPOSITION_H

// A point that knows which sub-mesh and triangle of the active navigation
// mesh hold it. Walkers keep one each and move it every frame; the swept
// circles and the steering start from it.

#include "xNavigationMeshAsset.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

struct xEnt;

// Height-volume subjects.
constexpr u32 k_MESH_SUBJECT_PLAYER = 0x200;
constexpr u32 k_MESH_SUBJECT_NPC = 0x400;

class zMeshPosition
{
public:
    xNavigationMeshAsset* mesh;
    s32 currentSubMesh;
    s32 currentTriangle; // NO_TRIANGLE when none
    xVec3 currentPosition;

    zMeshPosition() { Invalidate(); }
    void Invalidate();

    // Indices in range of a mesh.
    bool CheckIntegrity() const;
    // Integrity, on the active mesh, and the point inside its triangle.
    bool Valid() const;
    bool IsMeshEnabled() const;
    bool InSameTriangle(const zMeshPosition& o) const;

    s32 GetSubMeshIndex() const { return currentSubMesh; }
    s32 GetTriangleIndex() const { return currentTriangle; }
    xNavigationMeshAsset* GetMesh() const { return mesh; }
    const xVec3& GetPoint() const { return currentPosition; }
    xVec2 GetPoint2D() const { return xVec2{currentPosition.x, currentPosition.z}; }

    // The point lies in the triangle and within the height band; without a
    // band (a bound null) 2 units below to 6 above the surface.
    bool CheckInTriangle(const xVec3& p, s32 subMesh, s32 triangle, const f32* minY, const f32* maxY) const;
    // Moves to `p`, walking across the triangles on the way; y becomes the
    // mesh height.
    bool UpdatePosition(const xVec3& p, const f32* minY = nullptr, const f32* maxY = nullptr);
    // UpdatePosition within the band of the height volume holding `p`.
    bool UpdatePositionAutoY(const xVec3& p, u32 subjectMask);
    bool UpdatePositionAutoY(const xVec3& p, const xEnt* ent);
    // Scans the whole active mesh for the first triangle holding `p`.
    bool FindAnyValid(const xVec3& p, const f32* minY, const f32* maxY);
    // As above; when nothing holds `p` and `closest` is set, the closest
    // position to the point already held.
    bool FindAnyValid(const xVec3& p, const f32* minY, const f32* maxY, bool closest);
    bool FindAnyValidAutoY(const xVec3& p, u32 subjectMask, bool closest);
    void CorrectHeight();
    void GetClosestPosition(zMeshPosition& out) const;
    static void GetClosestPosition(const xVec3& p, zMeshPosition& out);
    // The passable stretch of the edge through which a walker of the given
    // radius leaves towards `dest`: its edge index, or -1.
    s32 GetPortal(const zMeshPosition& dest, xVec3 out[2], f32 radius) const;
    s32 GetPortal(const zMeshPosition& dest, xVec2 out[2], f32 radius) const;
    void AdvanceThroughPortal(s32 edge);
    // The path start-end leaves across edge a-b (x and z).
    static bool CheckCrossEdge(const xVec3& a, const xVec3& b, const xVec3& start, const xVec3& end);
    bool FindNeighborOnPath(const xVec3& start, const xVec3& end, s32 subMesh, s32 triangle, s32& neighbour) const;

    // Triangles of all sub-meshes: the longest straight walk or portal chain
    // a well-formed mesh can give.
    s32 TotalTriangles() const;
};

#endif
