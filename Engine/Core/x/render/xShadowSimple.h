#ifndef XSHADOWSIMPLE_H
#define XSHADOWSIMPLE_H

// Simple (blob) shadows: a black, alpha-blended, textured quad laid on the
// ground under an object. Each owner keeps a cache of the ground triangle
// under it; at most two caches get a fresh ground search per frame (the
// two with the highest priority), the rest slide on their cached ground
// plane. The blobs of a frame are drawn together, in runs sharing a
// texture.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct RwRaster;

constexpr u16 XSHADOWSIMPLE_SEARCH_NOW = 0x0001;
constexpr u16 XSHADOWSIMPLE_ORIENTED = 0x0002;
constexpr u16 XSHADOWSIMPLE_TOLERANCE = 0x0008;
constexpr u16 XSHADOWSIMPLE_GROUND_ONLY = 0x0010;

constexpr u32 XSHADOWSIMPLE_MAX_BLOBS = 64;
constexpr f32 XSHADOWSIMPLE_NONE = 1.0e38f;

struct xShadowSimplePoly
{
    xVec3 vert[3];
    xVec3 norm;
};

struct xShadowSimpleCache
{
    u16 flags;
    u8 alpha;
    u8 pad;
    u32 collPriority;
    xVec3 pos;
    xVec3 at;
    f32 tol_movement;
    f32 radiusOptional;
    xEnt* castOnEnt;
    xShadowSimplePoly poly; // model space of castOnEnt when set, else world
    f32 envHeight;
    f32 shadowHeight;
    RwRaster* raster;
    f32 dydx;
    f32 dydz;
    xVec3 corner[4];
    void* collSkipsItem; // the owner, which its own ray never hits
};

struct xShadowSimpleQueue
{
    xShadowSimpleCache* cache;
    u32 priority;
    const xMat4x3* modelMatrix;
    s32 hasMatCopy;
    f32 radius;
    f32 height;
    f32 ecc;
};

// Shadow table ('SHDW'): a count, then `num` records of three words.
struct zSimpleShadowTableHeader
{
    u32 num;
};
struct zSimpleShadow
{
    u32 modelID;
    u32 shadowID; // asset id of the blob texture
    u32 flags;    // low 16 bits join the cache flags
};
static_assert(sizeof(zSimpleShadow) == 12);

// Looks `modelID` up in one shadow table of `size` bytes. A table whose
// count claims more records than it holds is read only as far as it goes
// (reported once per call). False when the table is too short for its
// header or holds no such model.
bool xShadowSimple_FindInTable(const void* table, u32 size, u32 modelID, zSimpleShadow* out);
// Registers the byte-order layout of the table with the package reader.
void xShadowSimple_RegisterSchema();

void xShadowSimple_Init();
void xShadowSimple_Reset();
// Forgets the queue and the blobs not yet drawn when a scene ends.
void xShadowSimple_SceneExit();
void xShadowSimple_CacheInit(xShadowSimpleCache* cache, xEnt* ent, u8 alpha);
void xShadowSimple_CacheInit(xShadowSimpleCache* cache, u8 alpha);
void xShadowSimple_Add(xShadowSimpleCache* cache, xEnt* ent, f32 radius, f32 ecc);
void xShadowSimple_Add(xShadowSimpleCache* cache, const xMat4x3* matrix, f32 radius, f32 ecc);
void xShadowSimple_Add_Expert(xShadowSimpleCache* cache, const xMat4x3* matrix, u8 alpha, f32 radius, f32 height,
                              f32 ecc, bool copyMatrix);
void xShadowSimple_SceneCollide(xShadowSimpleCache* cache, const xVec3* position, f32 height);
void xShadowSimple_CalcCorners(xShadowSimpleCache* cache, const xMat4x3* matrix, f32 radius, f32 ecc);
void xShadowSimple_AddVerts(xShadowSimpleCache* cache);
void xShadowSimple_Render();

// Inspection for tests and the debug display.
u32 xShadowSimple_QueuedBlobCount();
const xShadowSimpleQueue* xShadowSimple_QueueSlot(u32 slot);
// Triangle lists drawn by the last xShadowSimple_Render.
u32 xShadowSimple_LastBatchCount();
RwRaster* xShadowSimple_DefaultRaster();

#endif
