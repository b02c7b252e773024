/*
 * Finds the ground under an object with a vertical ray and lays a textured quad on it. The Add
 * functions take a cache through xShadowSimple_Add_Expert, which searches at once for a new cache
 * and otherwise estimates the height from the cached triangle and competes for a queue slot.
 * Caches that lose their place are drawn straight from the estimate; those still queued get a
 * fresh search in xShadowSimple_Render. Both paths end in xShadowSimple_CalcCorners and then
 * xShadowSimple_AddVerts, which fill one shared vertex array that Render draws and empties.
 * xShadowSimple_Init must run before caches are set up, since they copy its default raster.
 */
#include "xShadowSimple.h"

#include "RpClump.h"
#include "RpIntersection.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iEnv.h"
#include "iModel.h"
#include "xClumpColl.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xGrid.h"
#include "xIM.h"
#include "xJSP.h"
#include "xMat.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr u32 QUEUE_SLOTS = 2;
constexpr u32 VERTS_PER_BLOB = 6;
constexpr u32 MAX_VERTS = XSHADOWSIMPLE_MAX_BLOBS * VERTS_PER_BLOB; // 384
constexpr f32 MAX_RADIUS = 10.0f;
constexpr f32 SEARCH_HEIGHT = 10.0f;
constexpr f32 MIN_GROUND_NORMAL_Y = 0.0871557f; // about 85 degrees of slope
constexpr f32 EDGE_EPS = 0.00001f;

// Kept in descending priority, with slot 0 highest; a null cache marks a free slot. Caches, and
// matrices that are not copied, are borrowed and must stay valid until xShadowSimple_Render or a
// clear.
xShadowSimpleQueue sCollQueue[QUEUE_SLOTS];
// Storage for copied matrices, one per queue slot. An entry with hasMatCopy set points at the
// element with its own slot number.
xMat4x3 sCollModelMatrices[QUEUE_SLOTS];
RxObjSpace3DVertex sShadVert[MAX_VERTS];
// One raster per blob, so blob i owns sShadRasters[i] and the six vertices from sShadVert[i * 6].
RwRaster* sShadRasters[XSHADOWSIMPLE_MAX_BLOBS];
u32 sShadVertCount = 0;
RwRaster* sShadRaster = nullptr;
// Set only while an entity's triangles are tested; it tells shadowRayCB that normals arrive in
// model space. Null means world space.
const xMat4x3* sModelMat = nullptr;
u32 sLastBatches = 0;

void ClearQueue()
{
    std::memset(sCollQueue, 0, sizeof(sCollQueue));
    std::memset(sCollModelMatrices, 0, sizeof(sCollModelMatrices));
}

RwRaster* TextureRaster(u32 id)
{
    u32 size = 0;
    void* tex = xSTFindAsset(id, &size);
    return tex ? RwTextureGetRaster(static_cast<RwTexture*>(tex)) : nullptr;
}

// Cached ground triangle in world space.
void WorldPoly(const xShadowSimpleCache* cache, xVec3 v[3], xVec3* n)
{
    if (cache->castOnEnt && cache->castOnEnt->model)
    {
        const xMat4x3* m = cache->castOnEnt->model->Mat;
        for (int i = 0; i < 3; i++)
        {
            xMat4x3ToWorld(&v[i], m, &cache->poly.vert[i]);
        }
        xMat3x3RMulVec(n, m, &cache->poly.norm);
        const f32 len = std::sqrt(n->x * n->x + n->y * n->y + n->z * n->z);
        if (len > 0.0f)
        {
            n->x /= len;
            n->y /= len;
            n->z /= len;
        }
        return;
    }
    for (int i = 0; i < 3; i++)
    {
        v[i] = cache->poly.vert[i];
    }
    *n = cache->poly.norm;
}

void SlopesFrom(xShadowSimpleCache* cache, const xVec3& n, bool tinyIsOne)
{
    f32 ny = n.y;
    if (std::fabs(ny) <= EDGE_EPS)
    {
        // For a nearly vertical plane the divisor is either taken as 1, which keeps the slopes no
        // larger than the normal's own parts, or held at EDGE_EPS from zero, which avoids a
        // division by zero but allows very steep slopes.
        if (tinyIsOne)
        {
            cache->dydx = -n.x;
            cache->dydz = -n.z;
            return;
        }
        ny = ny < 0.0f ? -EDGE_EPS : EDGE_EPS;
    }
    cache->dydx = -n.x / ny;
    cache->dydz = -n.z / ny;
}

// Estimates the ground height at a new position by extending the cached triangle's plane, without
// casting a ray. Leaving the triangle raises the cache's priority, because the plane may no longer
// match the real ground there.
void NudgeItAndFudgeIt(xShadowSimpleCache* cache, const xMat4x3* matrix)
{
    // The marker in vert[0].x means that no triangle was stored, so there is no plane to extend.
    if (!cache->castOnEnt && cache->poly.vert[0].x == XSHADOWSIMPLE_NONE)
    {
        return;
    }
    xVec3 v[3];
    xVec3 n;
    WorldPoly(cache, v, &n);
    // An entity may have turned since the last call, so its slopes are derived again; for world
    // ground those left by xShadowSimple_SceneCollide still hold.
    if (cache->castOnEnt)
    {
        f32 ny = n.y;
        if (ny <= EDGE_EPS)
        {
            ny = ny < 0.0f ? -EDGE_EPS : EDGE_EPS;
        }
        cache->dydx = -n.x / ny;
        cache->dydz = -n.z / ny;
    }
    const xVec3& p = matrix->pos;
    for (int e = 0; e < 3; e++)
    {
        const xVec3& a = v[e];
        const xVec3& b = v[(e + 1) % 3];
        // A 2D edge test in x and z, for triangles whose vertices run counter-clockwise seen from
        // above. With a = (0, 0) and b = (1, 0) it reduces to p.z > EDGE_EPS, which is the outer
        // side of that edge.
        if ((b.x - a.x) * (p.z - a.z) + (a.z - b.z) * (p.x - a.x) > EDGE_EPS)
        {
            cache->collPriority += 20;
            // Stops at the first edge crossed, so a point beyond two edges still adds 20 only
            // once.
            break;
        }
    }
    // Plane equation through v[0]: with v[0] at x 0 and y 1, dydx 0.5 and dydz 0, a position at x
    // 2 gets height 1 + 0.5 * 2 = 2.
    cache->shadowHeight = v[0].y + cache->dydx * (p.x - v[0].x) + cache->dydz * (p.z - v[0].z);
}

void DrawFromCache(const xShadowSimpleQueue& q)
{
    xShadowSimple_CalcCorners(q.cache, q.modelMatrix, q.radius, q.ecc);
    xShadowSimple_AddVerts(q.cache);
}

// Inserts the cache by priority and returns false when every slot holds an equal or higher one;
// the caller must then draw the blob itself. With 26 and 8 queued, a cache of 12 passes slot 0,
// has the 8 drawn from its cached ground and takes slot 1.
bool ShoveIntoQueue(xShadowSimpleCache* cache, const xMat4x3* matrix, f32 radius, f32 height, f32 ecc, bool copyMatrix)
{
    for (u32 slot = 0; slot < QUEUE_SLOTS; slot++)
    {
        xShadowSimpleQueue& q = sCollQueue[slot];
        // On a tie the entry already queued keeps its place.
        if (q.cache != nullptr && cache->collPriority <= q.cache->collPriority)
        {
            continue;
        }
        if (q.cache != nullptr)
        {
            // The last entry drops out: its blob is drawn now from its
            // cached ground; the rest move down one slot.
            xShadowSimpleQueue& last = sCollQueue[QUEUE_SLOTS - 1];
            // This has to come before the shift, which overwrites the last entry and its matrix
            // copy.
            if (last.cache)
            {
                DrawFromCache(last);
            }
            // Runs from the end towards the slot so that no entry is overwritten before it has
            // been moved.
            for (u32 k = QUEUE_SLOTS - 1; k > slot; k--)
            {
                sCollQueue[k] = sCollQueue[k - 1];
                if (sCollQueue[k].hasMatCopy)
                {
                    sCollModelMatrices[k] = sCollModelMatrices[k - 1];
                    // The copied entry still points at the storage of slot k - 1, which is about
                    // to be reused, so it is aimed at its own slot's copy.
                    sCollQueue[k].modelMatrix = &sCollModelMatrices[k];
                }
            }
        }
        q.cache = cache;
        q.priority = cache->collPriority;
        q.hasMatCopy = copyMatrix ? 1 : 0;
        if (copyMatrix)
        {
            sCollModelMatrices[slot] = *matrix;
            q.modelMatrix = &sCollModelMatrices[slot];
        }
        else
        {
            q.modelMatrix = matrix;
        }
        q.radius = radius;
        q.height = height;
        q.ecc = ecc;
        return true;
    }
    return false;
}

struct RayContext
{
    xShadowSimpleCache* cache;
    // Best fraction so far along the line, 0 at the start and 1 at the end; it begins at
    // XSHADOWSIMPLE_NONE so that any real hit is nearer.
    f32* target;
};

// Keeps the nearest hit that is flat enough to stand on, storing its triangle in the cache and its
// fraction in the target.
RpCollisionTriangle* shadowRayCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32 fraction, void* data)
{
    RayContext* ctx = static_cast<RayContext*>(data);
    xShadowSimpleCache* cache = ctx->cache;
    f32* target = ctx->target;
    xVec3 n{tri->normal.x, tri->normal.y, tri->normal.z};
    if (sModelMat)
    {
        xVec3 w;
        // The slope limit concerns the world's up direction, so a model-space normal is rotated
        // first. Only this local copy changes; the cache receives the untransformed triangle, as
        // WorldPoly expects.
        xMat3x3RMulVec(&w, sModelMat, &n);
        const f32 len = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        n = len > 0.0f ? xVec3{w.x / len, w.y / len, w.z / len} : w;
    }
    // Besides steep walls, the limit on n.y rejects faces that point downwards, such as ceilings.
    if (fraction < *target && n.y >= MIN_GROUND_NORMAL_Y)
    {
        *target = fraction;
        for (int i = 0; i < 3; i++)
        {
            cache->poly.vert[i] = {tri->vertices[i]->x, tri->vertices[i]->y, tri->vertices[i]->z};
        }
        cache->poly.norm = {tri->normal.x, tri->normal.y, tri->normal.z};
    }
    // A non-null return keeps the RenderWare intersection loop going. Triangles do not arrive
    // sorted by distance, so stopping at the first hit could keep a farther one.
    return tri;
}

RpCollisionTriangle* shadowRayModelCB(RpIntersection* isx, RpCollisionTriangle* tri, RwReal fraction, void* data)
{
    return shadowRayCB(isx, nullptr, tri, fraction, data);
}

struct EntRayContext
{
    xShadowSimpleCache* cache;
    RpIntersection* isx;
};

// Tests one entity from the grid as a possible receiver. Entities not flagged to receive shadows,
// the cache's owner, and models with several bones or preinstancing are passed over.
s32 shadowRayEntCB(xEnt* ent, void* data)
{
    EntRayContext* ctx = static_cast<EntRayContext*>(data);
    xShadowSimpleCache* cache = ctx->cache;
    if (!(ent->baseFlags & k_XBASE_RECEIVES_SHADOWS) || ent == cache->collSkipsItem || !ent->model ||
        !ent->model->Data || !ent->model->Mat)
    {
        return 1;
    }
    RpAtomic* atomic = ent->model->Data;
    if (iModelNumBones(atomic) > 1 || xModelIsPreinstanced(ent->model))
    {
        return 1;
    }
    RwFrame* frame = RpAtomicGetFrame(atomic);
    if (!frame)
    {
        return 1;
    }
    // RpAtomicForAllIntersections places the atomic by its frame, so the frame must first take
    // this instance's matrix.
    RwFrameTransform(frame, reinterpret_cast<const RwMatrix*>(ent->model->Mat), rwCOMBINEREPLACE);
    const f32 before = cache->shadowHeight;
    sModelMat = ent->model->Mat;
    // During the entity search shadowHeight holds a line fraction, not a height. It is shared by
    // all entities tested, so a later one replaces an earlier one only with a nearer hit;
    // xShadowSimple_SceneCollide converts it at the end.
    RayContext rc{cache, &cache->shadowHeight};
    RpAtomicForAllIntersections(atomic, ctx->isx, shadowRayModelCB, &rc);
    // Cleared again so that the next search over world geometry does not rotate its normals.
    sModelMat = nullptr;
    // A changed fraction is the only sign that this entity supplied the nearest triangle so far.
    if (cache->shadowHeight != before)
    {
        cache->castOnEnt = ent;
    }
    return 1;
}
} // namespace

bool xShadowSimple_FindInTable(const void* table, u32 size, u32 modelID, zSimpleShadow* out)
{
    if (table == nullptr || size < sizeof(zSimpleShadowTableHeader))
    {
        return false;
    }
    zSimpleShadowTableHeader head;
    std::memcpy(&head, table, sizeof(head));
    // Whole records that fit after the header; the size check above keeps the subtraction from
    // wrapping. A table of 28 bytes has room for (28 - 4) / 12 = 2.
    const u32 room = (size - u32(sizeof(head))) / u32(sizeof(zSimpleShadow));
    u32 num = head.num;
    // The product is taken in 64 bits so that a huge count cannot wrap round to a matching size. A
    // count of 5 in 28 bytes is reported and cut to 2, while a count of 1 is reported and read as
    // 1.
    if (num > room || size != sizeof(head) + u64(num) * sizeof(zSimpleShadow))
    {
        DBprintf(DBML_WARN, "zSimpleShadow def mismatch! (%u records in %u bytes)\n", head.num, size);
        if (num > room)
        {
            num = room;
        }
    }
    const u8* rec = static_cast<const u8*>(table) + sizeof(head);
    for (u32 i = 0; i < num; i++, rec += sizeof(zSimpleShadow))
    {
        zSimpleShadow s;
        // Copied out bytewise, so the table needs no particular alignment.
        std::memcpy(&s, rec, sizeof(s));
        if (s.modelID == modelID)
        {
            *out = s;
            return true;
        }
    }
    return false;
}

void xShadowSimple_RegisterSchema()
{
    // The header and the records consist of 32-bit words only, so one repeating step covers the
    // whole table whatever its count.
    static const xPKRSchemaStep table[] = {xPKRS_RestU32(), xPKRS_End()};
    xPKRSchemaRegister(xFourCC("SHDW"), table);
}

void xShadowSimple_Init()
{
    ClearQueue();
    sShadRaster = TextureRaster(xStrHash("shadow_round"));
    xASSERTMSG(sShadRaster != nullptr, "who deleted the default shadow texture 'shadow_round' from boot.vep?!?");
    // Texture corners in the same vertex order as the table in xShadowSimple_AddVerts; the two
    // must change together. They and the normals are written once here, as later blobs replace
    // only position and colour.
    static const f32 uv[VERTS_PER_BLOB][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
    for (u32 i = 0; i < MAX_VERTS; i++)
    {
        sShadVert[i].objNormal = {0.0f, 1.0f, 0.0f};
        sShadVert[i].u = uv[i % VERTS_PER_BLOB][0];
        sShadVert[i].v = uv[i % VERTS_PER_BLOB][1];
    }
    sShadVertCount = 0;
}

void xShadowSimple_Reset()
{
    // Drops waiting searches only; blobs already in the vertex array are still drawn by the next
    // xShadowSimple_Render.
    ClearQueue();
}

void xShadowSimple_SceneExit()
{
    // Queue entries and blobs not yet drawn point at caches, entities and
    // textures of the scene that is going away.
    ClearQueue();
    sShadVertCount = 0;
}

void xShadowSimple_CacheInit(xShadowSimpleCache* cache, u8 alpha)
{
    std::memset(cache, 0, sizeof(*cache));
    cache->envHeight = XSHADOWSIMPLE_NONE;
    cache->shadowHeight = XSHADOWSIMPLE_NONE;
    cache->poly.vert[0].x = XSHADOWSIMPLE_NONE;
    // Makes the first add search for ground immediately instead of competing for a queue slot,
    // since there is no cached plane to draw from yet.
    cache->flags = XSHADOWSIMPLE_SEARCH_NOW;
    cache->alpha = alpha;
    cache->raster = sShadRaster;
}

void xShadowSimple_CacheInit(xShadowSimpleCache* cache, xEnt* ent, u8 alpha)
{
    xShadowSimple_CacheInit(cache, alpha);
    cache->collSkipsItem = ent;
    xModelInstance* model = ent ? ent->model : nullptr;
    if (!model)
    {
        cache->raster = nullptr;
        return;
    }
    // The marker value means that this model instance has not been looked up. Any other value
    // means that its raster is settled, so the tables are not searched again.
    if (model->shadowID != 0xDEADBEEF)
    {
        cache->raster = model->shadowRaster;
        return;
    }
    RwRaster* raster = nullptr;
    const u32 shdw = xFourCC("SHDW");
    const s32 tables = xSTAssetCountByType(shdw);
    for (s32 t = 0; t < tables; t++)
    {
        u32 size = 0;
        const void* table = xSTFindAssetByType(shdw, t, &size);
        zSimpleShadow rec;
        if (xShadowSimple_FindInTable(table, size, model->modelID, &rec))
        {
            raster = TextureRaster(rec.shadowID);
            // Joined by OR so that the pending first search set above survives; the upper 16 bits
            // of the record are dropped.
            cache->flags |= u16(rec.flags & 0xFFFF);
            break;
        }
    }
    // Reached when no table lists the model, or when its listed texture has no raster.
    if (!raster)
    {
        raster = sShadRaster;
    }
    cache->raster = raster;
    model->shadowRaster = raster;
    model->shadowID = 0;
}

void xShadowSimple_Add(xShadowSimpleCache* cache, xEnt* ent, f32 radius, f32 ecc)
{
    if (!ent || !ent->model || !ent->model->Mat)
    {
        return;
    }
    // The matrix is passed by pointer, so a queued blob uses the entity's matrix as it stands at
    // render time; the model must live until then.
    xShadowSimple_Add_Expert(cache, ent->model->Mat, cache->alpha, radius, SEARCH_HEIGHT, ecc, false);
}

void xShadowSimple_Add(xShadowSimpleCache* cache, const xMat4x3* matrix, f32 radius, f32 ecc)
{
    // The matrix is copied if the cache is queued, so the caller may pass a temporary.
    xShadowSimple_Add_Expert(cache, matrix, cache->alpha, radius, SEARCH_HEIGHT, ecc, true);
}

// Adds one blob for this frame. A radius above MAX_RADIUS is refused, and a negative one means the
// last radius given for this cache.
void xShadowSimple_Add_Expert(xShadowSimpleCache* cache, const xMat4x3* matrix, u8 alpha, f32 radius, f32 height,
                              f32 ecc, bool copyMatrix)
{
    xASSERT(cache);
    if (!cache || !matrix || radius > MAX_RADIUS)
    {
        return;
    }
    cache->alpha = alpha;
    if (radius >= 0.0f)
    {
        cache->radiusOptional = radius;
    }
    else if (cache->radiusOptional >= 0.0f)
    {
        radius = cache->radiusOptional;
    }
    xASSERT(radius >= 0.0f);
    if (radius < 0.0f)
    {
        return;
    }

    if (cache->flags & XSHADOWSIMPLE_SEARCH_NOW)
    {
        cache->flags &= u16(~XSHADOWSIMPLE_SEARCH_NOW);
        cache->poly.vert[0].x = XSHADOWSIMPLE_NONE;
        xShadowSimple_SceneCollide(cache, &matrix->pos, height);
        // The place of the last ray search, not of the last call: later movement is measured from
        // here until the next search.
        cache->pos = matrix->pos;
        cache->at = matrix->at;
        if (cache->shadowHeight != XSHADOWSIMPLE_NONE)
        {
            xShadowSimple_CalcCorners(cache, matrix, radius, ecc);
            xShadowSimple_AddVerts(cache);
        }
        return;
    }

    bool moved;
    const xVec3& p = matrix->pos;
    // With a tolerance, small movements count as standing still. For tol_movement 0.5, a step of
    // 0.3 in both x and z gives 0.18 against 0.25, so the blob keeps its height unless it lies on
    // an entity.
    if (cache->flags & XSHADOWSIMPLE_TOLERANCE)
    {
        const f32 dx = p.x - cache->pos.x;
        const f32 dy = p.y - cache->pos.y;
        const f32 dz = p.z - cache->pos.z;
        moved = dx * dx + dy * dy + dz * dz > cache->tol_movement * cache->tol_movement;
        // An entity under the blob can move by itself, so the height is estimated again even when
        // the owner stands still.
        if (moved || cache->castOnEnt)
        {
            NudgeItAndFudgeIt(cache, matrix);
        }
    }
    else
    {
        moved = p.x != cache->pos.x || p.y != cache->pos.y || p.z != cache->pos.z;
        if (cache->shadowHeight != XSHADOWSIMPLE_NONE && (moved || cache->castOnEnt))
        {
            NudgeItAndFudgeIt(cache, matrix);
            if (moved)
            {
                cache->envHeight = XSHADOWSIMPLE_NONE;
            }
        }
    }

    // Priority builds up with every call until a search sets it back to 0, so waiting caches get
    // their turn. A moving owner that has left its triangle gains 26 at once; one at rest on world
    // ground gains 2 and needs 14 calls to pass that.
    cache->collPriority += moved ? 6 : (cache->castOnEnt ? 3 : 2);

    if (!ShoveIntoQueue(cache, matrix, radius, height, ecc, copyMatrix))
    {
        xShadowSimple_CalcCorners(cache, matrix, radius, ecc);
        xShadowSimple_AddVerts(cache);
    }
}

// Casts a line down from just above the position and stores the nearest ground, first from the
// world and then from entities. Without a hit, shadowHeight stays XSHADOWSIMPLE_NONE, which makes
// the corner and vertex steps do nothing.
void xShadowSimple_SceneCollide(xShadowSimpleCache* cache, const xVec3* position, f32 height)
{
    xASSERT(cache);
    cache->envHeight = XSHADOWSIMPLE_NONE;
    cache->shadowHeight = XSHADOWSIMPLE_NONE;
    cache->castOnEnt = nullptr;
    cache->collPriority = 0;

    RpIntersection isx{};
    isx.type = rpINTERSECTLINE;
    // Starting 0.1 higher lets an owner whose origin lies exactly on the ground, or slightly below
    // it, still hit it.
    isx.t.line.start = {position->x, position->y + 0.1f, position->z};
    isx.t.line.end = {position->x, position->y - height, position->z};
    const f32 startY = isx.t.line.start.y;

    const xEnv* env = gCurXEnv;
    const iEnv* geom = env ? env->geom : nullptr;
    if (geom && geom->jsp_list)
    {
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            xJSPHeader* jsp = geom->jsp_list[i];
            if (!jsp || !jsp->colltree || !xEnvIsJSPActive(env, i))
            {
                continue;
            }
            // Each section's hits are fractions of the line as it stands;
            // a hit turns into a height and shortens the line, so a later
            // section can only improve on it.
            f32 fraction = XSHADOWSIMPLE_NONE;
            RayContext rc{cache, &fraction};
            xClumpColl_ForAllIntersections(jsp->colltree, &isx, shadowRayCB, &rc);
            if (fraction != XSHADOWSIMPLE_NONE)
            {
                // For a position at y 5 and height 10 the line runs from 5.1 to -5. A hit at
                // fraction 0.5 gives 5.1 - 5.05 = 0.05, which becomes the new lower end.
                cache->envHeight = isx.t.line.start.y + fraction * (isx.t.line.end.y - isx.t.line.start.y);
                isx.t.line.end.y = cache->envHeight;
            }
        }
    }

    if (!(cache->flags & XSHADOWSIMPLE_GROUND_ONLY))
    {
        // Built from the shortened line, so entities below the world ground just found are out of
        // reach.
        xLine3 ln{{isx.t.line.start.x, isx.t.line.start.y, isx.t.line.start.z},
                  {isx.t.line.end.x, isx.t.line.end.y, isx.t.line.end.z}};
        xQCData qcd;
        xQuickCullForLine(&qcd, &ln);
        EntRayContext ec{cache, &isx};
        xVec3 pos = ln.p1;
        xGridCheckPosition(&colls_grid, &pos, &qcd, shadowRayEntCB, &ec);
        xGridCheckPosition(&colls_oso_grid, &pos, &qcd, shadowRayEntCB, &ec);
    }

    if (cache->castOnEnt)
    {
        // Turns the winning fraction into a height, measured along the line as the world search
        // left it. The slopes are left to xShadowSimple_CalcCorners, which takes them from the
        // entity's current matrix.
        cache->shadowHeight = startY + cache->shadowHeight * (isx.t.line.end.y - startY);
    }
    else
    {
        cache->shadowHeight = cache->envHeight;
        if (cache->shadowHeight != XSHADOWSIMPLE_NONE)
        {
            SlopesFrom(cache, cache->poly.norm, false);
        }
    }
}

// Spreads the four corners along the two axes of the blob, giving a diamond tilted to the ground.
// With radius 1, ecc 2 and no orientation they lie at x +2, z +1, z -1 and x -2 from the centre,
// so ecc stretches only the right axis.
void xShadowSimple_CalcCorners(xShadowSimpleCache* cache, const xMat4x3* matrix, f32 radius, f32 ecc)
{
    if (cache->shadowHeight == XSHADOWSIMPLE_NONE)
    {
        return;
    }
    if (cache->castOnEnt)
    {
        xVec3 v[3];
        xVec3 n;
        WorldPoly(cache, v, &n);
        SlopesFrom(cache, n, true);
    }
    f32 rx, rz, ax, az;
    if (cache->flags & XSHADOWSIMPLE_ORIENTED)
    {
        rx = matrix->right.x * radius * ecc;
        rz = matrix->right.z * radius * ecc;
        ax = matrix->at.x * radius;
        az = matrix->at.z * radius;
    }
    else
    {
        rx = radius * ecc;
        rz = 0.0f;
        ax = 0.0f;
        az = radius;
    }
    // Each axis gets the rise of the ground along it, which keeps all four corners in the plane of
    // the triangle.
    const f32 ry = rx * cache->dydx + rz * cache->dydz;
    const f32 ay = ax * cache->dydx + az * cache->dydz;
    // The lift of 0.02 keeps the quad from lying in the same plane as the ground, where the depth
    // test would make it flicker.
    const xVec3 p{matrix->pos.x, cache->shadowHeight + 0.02f, matrix->pos.z};
    cache->corner[0] = {p.x + rx, p.y + ry, p.z + rz};
    cache->corner[1] = {p.x + ax, p.y + ay, p.z + az};
    cache->corner[2] = {p.x - ax, p.y - ay, p.z - az};
    cache->corner[3] = {p.x - rx, p.y - ry, p.z - rz};
}

void xShadowSimple_AddVerts(xShadowSimpleCache* cache)
{
    // Blobs beyond XSHADOWSIMPLE_MAX_BLOBS in a frame are dropped; the 64th fills the array to
    // exactly 384 vertices.
    if (cache->shadowHeight == XSHADOWSIMPLE_NONE || sShadVertCount + VERTS_PER_BLOB > MAX_VERTS)
    {
        return;
    }
    // Two triangles that share the diagonal between corners 1 and 2.
    static const int order[VERTS_PER_BLOB] = {0, 1, 2, 1, 2, 3};
    RxObjSpace3DVertex* v = &sShadVert[sShadVertCount];
    for (u32 i = 0; i < VERTS_PER_BLOB; i++)
    {
        const xVec3& c = cache->corner[order[i]];
        v[i].objVertex = {c.x, c.y, c.z};
        v[i].color = {0, 0, 0, cache->alpha};
    }
    sShadRasters[sShadVertCount / VERTS_PER_BLOB] = cache->raster;
    sShadVertCount += VERTS_PER_BLOB;
}

void xShadowSimple_Render()
{
    // Queued caches go first, so that their freshly placed blobs join the same vertex array before
    // it is drawn.
    for (u32 slot = 0; slot < QUEUE_SLOTS; slot++)
    {
        xShadowSimpleQueue& q = sCollQueue[slot];
        if (!q.cache)
        {
            continue;
        }
        xShadowSimple_SceneCollide(q.cache, &q.modelMatrix->pos, q.height);
        q.cache->pos = q.modelMatrix->pos;
        q.cache->at = q.modelMatrix->at;
        DrawFromCache(q);
        // Frees the slot and lets go of the borrowed cache and matrix pointers.
        q = xShadowSimpleQueue{};
    }

    sLastBatches = 0;
    if (sShadVertCount == 0)
    {
        return;
    }
    void* src = nullptr;
    void* dst = nullptr;
    void* zwrite = nullptr;
    void* shade = nullptr;
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
    RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zwrite);
    RwRenderStateGet(rwRENDERSTATESHADEMODE, &shade);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(rwBLENDINVSRCALPHA));
    // Blobs are tested against the depth buffer but do not write to it, so overlapping shadows do
    // not cut each other out.
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(0));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(1));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(1));
    RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(rwSHADEMODEGOURAUD));

    const u32 blobs = sShadVertCount / VERTS_PER_BLOB;
    u32 first = 0;
    while (first < blobs)
    {
        u32 end = first + 1;
        // Only neighbouring blobs with the same raster are merged: rasters A, A, B, A make three
        // batches.
        while (end < blobs && sShadRasters[end] == sShadRasters[first])
        {
            end++;
        }
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, sShadRasters[first]);
        xIMRenderLegacy(&sShadVert[first * VERTS_PER_BLOB], (end - first) * VERTS_PER_BLOB, nullptr, rwPRIMTYPETRILIST);
        sLastBatches++;
        first = end;
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, src);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, dst);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, zwrite);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(1));
    RwRenderStateSet(rwRENDERSTATESHADEMODE, shade);
    sShadVertCount = 0;
}

u32 xShadowSimple_QueuedBlobCount()
{
    // Counts the blobs already built; caches still waiting for their search are not included.
    return sShadVertCount / VERTS_PER_BLOB;
}

const xShadowSimpleQueue* xShadowSimple_QueueSlot(u32 slot)
{
    // A free slot is returned as an entry whose cache is null; only an index out of range gives a
    // null pointer.
    return slot < QUEUE_SLOTS ? &sCollQueue[slot] : nullptr;
}

u32 xShadowSimple_LastBatchCount()
{
    return sLastBatches;
}

RwRaster* xShadowSimple_DefaultRaster()
{
    return sShadRaster;
}
