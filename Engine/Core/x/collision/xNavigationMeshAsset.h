#ifndef XNAVIGATIONMESHASSET_H
#define XNAVIGATIONMESHASSET_H

// Navigation mesh assets ('NGMS'). The asset is a 20-byte head, its
// sub-mesh records and their packed arrays (docs/formats.md, "Navigation
// meshes"); it stays in package memory. Its pointer slots cannot hold
// addresses on this host, so the reader builds the native records below
// beside it: the head and one record per sub-mesh, whose pointers lead
// into the asset's arrays. The queries and the circle registry come with
// the navigation code; the scene entries do nothing until then.

#include "xBase.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct zMeshCircle;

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

    static void RegisterAllEntities(void* mesh);
    static void SceneInit();
    static void SceneExit();
};

#endif
