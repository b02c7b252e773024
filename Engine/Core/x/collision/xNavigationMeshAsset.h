#ifndef XNAVIGATIONMESHASSET_H
#define XNAVIGATIONMESHASSET_H

// Navigation mesh assets ('NGMS'): where walking characters may stand and
// how to get from one place to another. A mesh is a list of sub-meshes
// (connected floor regions), each a set of triangles over a shared vertex
// list, with precomputed next-step routing between its triangles, exits
// into neighbouring sub-meshes and a table that picks the exit towards any
// other sub-mesh. The asset is a 20-byte head, its sub-mesh records and
// their packed arrays (docs/formats.md, "Navigation meshes"); it stays in
// package memory. Its pointer slots cannot hold addresses on this host, so
// the reader builds the native records below beside it: the head and one
// record per sub-mesh, whose pointers lead into the asset's arrays.
//
// Each mesh also keeps the list of its mesh circles: the circular
// obstacles (entities, rubble, characters) that stand on it and that
// steering avoids. A scene-wide pool of free circles serves owners that
// have no circle of their own.

#include "xBase.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct zMeshCircle;
struct xEnt;

// The records as the asset holds them (host order after loading).
struct xNavigationMeshAssetImage
{
    xBaseAsset base;
    s32 numSubMeshes;
    u32 subMeshes;  // pointer slot: the stored value is ignored
    u32 circleList; // pointer slot: the stored value is ignored
};
static_assert(std::is_standard_layout_v<xNavigationMeshAssetImage> && sizeof(xNavigationMeshAssetImage) == 20);
static_assert(offsetof(xNavigationMeshAssetImage, numSubMeshes) == 8);

struct xNavigationMeshAssetSubMeshImage
{
    u32 portalLookup, portal, edgeShift, exits;
    s32 numExits;
    u32 vertices;
    s32 numVertices;
    u32 triangles;
    s32 numTriangles;
    u32 objects;
    s32 numObjects;
    u32 levelTwoRouteExits;
    u32 runtimeFlags;
};
static_assert(std::is_standard_layout_v<xNavigationMeshAssetSubMeshImage> &&
              sizeof(xNavigationMeshAssetSubMeshImage) == 52);
static_assert(offsetof(xNavigationMeshAssetSubMeshImage, numExits) == 16 &&
              offsetof(xNavigationMeshAssetSubMeshImage, numTriangles) == 32 &&
              offsetof(xNavigationMeshAssetSubMeshImage, runtimeFlags) == 48);

struct xNavigationMeshAssetSubMesh
{
    struct Exit
    {
        s32 exitTriangleIndex;
        s32 destTriangleIndex;
        s32 neighborMeshIndex;
    };
    struct Triangle
    {
        u8 a, b, c;
        u8 flags;
    };

    u8* portalLookup;
    u8* portal;
    f32* edgeShift;
    Exit* exits;
    s32 numExits;
    xVec3* vertices;
    s32 numVertices;
    Triangle* triangles;
    s32 numTriangles;
    u32* objects;
    s32 numObjects;
    u8* levelTwoRouteExits;
    u32 runtimeFlags;

    // True when p lies in triangle t seen from above (x and z), with a
    // tolerance of 0.1 on each edge function.
    bool inTriangle(int t, const xVec3& p) const;
    // Height of triangle t's plane at (x, z); 0 for a vertical or
    // degenerate triangle, 99999 for an index out of range.
    float getHeight(int t, float x, float z) const;
    // The triangle holding p, or NO_TRIANGLE. The guess (or NO_TRIANGLE)
    // and its neighbours are tried first.
    int getTriangle(const xVec3& p, int guess) const;
    // The edge (0, 1 or 2) of triangle `from` through which the route to
    // triangle `to` leaves.
    int lookup_next(int from, int to) const;
};
static_assert(sizeof(xNavigationMeshAssetSubMesh::Exit) == 12 && sizeof(xNavigationMeshAssetSubMesh::Triangle) == 4);

constexpr u8 NO_TRIANGLE = 255;
constexpr s32 MAX_TRIANGLES_PER_SUB_MESH = 254;

struct xNavigationMeshAsset
{
    xBaseAsset base;
    s32 numSubMeshes;
    xNavigationMeshAssetSubMesh* subMeshes;
    zMeshCircle* circleList;

    // Completes a mesh whose arrays have been pointed into its asset.
    void Init() { circleList = nullptr; }

    // Gives every entity listed in the sub-meshes' objects a circle.
    void RegisterAllEntities();
    void RegisterEntity(unsigned int id);
    // The circles near pos, linked through nextNearbyCircle, in the reverse
    // of list order. `self`'s own circle is ignored; `asker` is the
    // character that asks; `flags` adds filters (see the definition).
    zMeshCircle* GetNearbyCircles(const xVec3& pos, float r, float range, xEnt* self, xEnt* asker, unsigned int flags);
    zMeshCircle* FindMeshCircleForEnt(const xEnt* ent);
    void AddCircle(zMeshCircle* circle);
    // True when the circle was unlinked from this mesh.
    bool RemoveCircle(zMeshCircle* circle);
    // The triangle under p on the whole mesh; the guesses are tried first.
    // The outputs are untouched when a guess is out of range.
    bool GetTriangle(const xVec3& p, int subMeshGuess, int triGuess, int& subMesh, int& tri);
    // Moves the pair across the first exit whose exit triangle is `tri`.
    void CheckSubMeshExits(int& subMesh, int& tri);

    // The scene's pool of free circles.
    static void SceneInit();
    static void SceneExit();
    static zMeshCircle* GetFreeCircle();
    static void ReleaseCircle(zMeshCircle* circle);
};

// Types at and above this have no bit in npcActiveFlags.
constexpr unsigned int ZMESHCIRCLE_TYPE_COUNT = 11;
// The type of the player's bit.
constexpr unsigned int ZMESHCIRCLE_TYPE_PLAYER = 10;
// Free circles per scene.
constexpr unsigned int ZMESHCIRCLE_POOL_SIZE = 50;

// A circular obstacle on a mesh.
struct zMeshCircle
{
    zMeshCircle* masterListNext; // next in the mesh's list, or in the free pool
    float radius;
    float radius2; // the owner's second value (rubble keeps the squared radius)
    xEnt* ownerEntity;
    xVec3 center;
    xVec2 center2; // the centre's x and z
    xNavigationMeshAsset* mesh;
    // Bit t: an obstacle for NPCs of type t; bit 10 for the player.
    unsigned int npcActiveFlags;
    zMeshCircle* nextNearbyCircle;

    zMeshCircle()
    {
        ownerEntity = nullptr;
        Reset();
    }
    // No mesh, no list links, active for everybody; owner and geometry stay.
    void Reset()
    {
        mesh = nullptr;
        masterListNext = nullptr;
        nextNearbyCircle = nullptr;
        npcActiveFlags = 0xFFFF;
    }
    void SetPosition(const xVec3& p)
    {
        center = p;
        center2.x = p.x;
        center2.y = p.z;
    }
    const xVec3& GetCenter() const { return center; }
    bool IsActive(unsigned int type) const
    {
        return type < ZMESHCIRCLE_TYPE_COUNT && (npcActiveFlags & (1u << type)) != 0;
    }
    // Type 0 switches the circle for everybody.
    void SetActivate(bool on, unsigned int type)
    {
        if (type >= ZMESHCIRCLE_TYPE_COUNT)
        {
            return;
        }
        if (type == 0)
        {
            npcActiveFlags = on ? 0xFFFF : 0;
        }
        else if (on)
        {
            npcActiveFlags |= 1u << type;
        }
        else
        {
            npcActiveFlags &= ~(1u << type);
        }
    }
};

// The point of segment a-b nearest p, written to (ox, oz); returns its
// parameter along the segment (0 at a, 1 at b).
float xMath2NearestPointOnLine(float& ox, float& oz, float px, float pz, float ax, float az, float bx, float bz);

#endif
