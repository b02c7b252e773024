/*
 * Draws moving shadows: a caster is rendered as a silhouette into one small raster, which is then
 * projected onto cached world triangles and onto nearby entity models. Entities join a manager
 * list; the render pass prunes and sorts it, hands a few caches to the front records, refills one
 * cache per frame, then draws a projected shadow or a simple blob. Light, caster render and
 * projection share the shadow camera, its raster and gShadowObjectRadius, so they must run in that
 * order and finish for one caster before the next begins. The camera and the manager's lists must
 * be set up beforehand.
 */
#include "xShadow.h"

#include "RpClump.h"
#include "RpCollTree.h"
#include "RpCollTreeCapsule.h"
#include "RpGeometry.h"
#include "RpIntersection.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwIm3D.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iEnv.h"
#include "iModel.h"
#include "xBound.h"
#include "xClumpColl.h"
#include "xCollide.h"
#include "xCollideRay.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntRender.h"
#include "xEnv.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xIM.h"
#include "xJSP.h"
#include "xLightKit.h"
#include "xMat.h"
#include "iMemMgr.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xQuickCull.h"
#include "xRenderBuffer.h"
#include "xRenderState.h"
#include "xShadowList.h"
#include "xShadowSimple.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

RwCamera* ShadowCamera = nullptr;
RwRaster* ShadowCameraRaster = nullptr;
RwRaster* ShadowRenderRaster = nullptr;
// World size that the raster covers to each side of the light axis. The caster render writes it
// and BuildProjection reads it, so a projection has to follow its own caster's render directly.
xVec3 gShadowObjectRadius = {1.0f, 1.0f, 1.0f};
// Triangles per cache. xShadowManager_Init also uses it as the stride between the caches' slices
// of one block, so it must not change while those caches live.
s32 SHADOW_CACHE_POLY_MAX = 256;
s32 SHADOW_CACHE_MAX = 6;
// Zero while the last fill fitted. Otherwise the number of triangles offered to the cache: with
// room for 256, the first one refused sets 257 and each later one adds 1.
s32 MAX_CACHE_POLYS = 0;
// The caster whose cache is being filled, set only around that fill so that the entity callback
// doesn't list the caster as its own receiver.
xEnt* sEntSelf = nullptr;
f32 SHADOW_BIAS_AMT = 0.008f;
bool shadow_tri_depth_cull = true;
f32 shadow_max_tri_seperation = 4.5f;
f32 DefaultShadowDepth = 10.0f;
u32 no_shadows = 0;
s32 enableNPCShadowOneEnt = 1;
s32 enableNPCShadowAllEnt = 0;
// Selects how the single receiver of an NPC shadow is chosen: 1 by base type, 2 by bound size, 3
// by ray cast; other values leave the cache's order alone.
s32 gShadowPickMode = 3;

namespace
{
// 0.5 / tan(0.1 degrees): the distance at which the camera's view window
// spans one unit.
constexpr f32 SHADOW_CAM_DIST = 286.4786f;
constexpr f32 SHADOW_VIEW_WINDOW = 0.0017453310f;
// Queue flushes once the position is above this. Positions move in threes, so 477 still takes one
// more triangle and the flush comes at 480 vertices, or 160 triangles.
constexpr u32 IM3D_FLUSH_AT = 477;
// Marks a floor ray that hit nothing. It lies below any real height, so std::max replaces it at
// the first hit and sorting puts it first.
constexpr f32 NONE_DEPTH = -1.0e38f;
// Upper limit for SHADOW_CACHE_MAX; the render pass sizes its table of used caches by it.
constexpr s32 CACHE_LIST_MAX = 10;
constexpr u8 BASE_TYPE_NPC_ENTITY = 183;

// Holds the frame buffer corner while the shadow camera draws over it. While it is null, both the
// save and the restore do nothing.
RwRaster* gc_saveraster = nullptr;
RxObjSpace3DVertex* Im3DBuffer = nullptr;
u32 Im3DBufferPos = 0;
u32 ShadowNumTriangles = 0;
RwBlendFunction sCacheSrcBlend = rwBLENDSRCALPHA;
RwBlendFunction sCacheDestBlend = rwBLENDINVSRCALPHA;

// Records 0 to sMgrCount - 1 are live, out of room for sMgrTotal. Their order changes with each
// prune and sort, so an index or a pointer to a record doesn't stay with one entity.
xShadowMgr* sMgrList = nullptr;
s32 sMgrCount = 0;
s32 sMgrTotal = 0;
xShadowCache* sCacheList = nullptr;

void* V(s32 v)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(v));
}

// RenderWare passes state values through void pointers, so the value is read into a pointer-sized
// variable that starts at zero and is then narrowed.
s32 StateGet(RwRenderState s)
{
    void* v = nullptr;
    RwRenderStateGet(s, &v);
    return static_cast<s32>(reinterpret_cast<std::intptr_t>(v));
}

xMat4x3* AsX(RwMatrix* m)
{
    return reinterpret_cast<xMat4x3*>(m);
}
const xMat4x3* AsX(const RwMatrix* m)
{
    return reinterpret_cast<const xMat4x3*>(m);
}

// ---------------------------------------------------------------- camera

void ShadowCameraSetSpherePersp(RwCamera* camera, const xVec3* centre, const xVec3* objectRadius)
{
    RwCameraSetNearClipPlane(camera, SHADOW_CAM_DIST - 0.5f);
    RwCameraSetFarClipPlane(camera, SHADOW_CAM_DIST + 0.5f);
    RwFrame* frame = RwCameraGetFrame(camera);
    xMat4x3* m = AsX(RwFrameGetMatrix(frame));
    m->pos.x = centre->x - SHADOW_CAM_DIST * m->at.x;
    m->pos.y = centre->y - SHADOW_CAM_DIST * m->at.y;
    m->pos.z = centre->z - SHADOW_CAM_DIST * m->at.z;
    // The position was written straight into the matrix, so RenderWare has to be told that the
    // matrix and then the frame have changed.
    RwMatrixUpdate(RwFrameGetMatrix(frame));
    RwFrameUpdateObjects(frame);
    if (objectRadius)
    {
        gShadowObjectRadius = *objectRadius;
    }
}

// Also takes a null or half-built camera, which the creation code relies on when a step fails.
// Each part is detached before it is destroyed, so the camera never points at a freed one. The
// colour raster goes too: whoever attached it must not destroy it again.
void ShadowCameraDestroy(RwCamera* camera)
{
    if (!camera)
    {
        return;
    }
    if (RwFrame* frame = RwCameraGetFrame(camera))
    {
        RwCameraSetFrame(camera, nullptr);
        RwFrameDestroy(frame);
    }
    if (RwRaster* z = RwCameraGetZRaster(camera))
    {
        RwCameraSetZRaster(camera, nullptr);
        RwRasterDestroy(z);
    }
    if (RwRaster* r = RwCameraGetRaster(camera))
    {
        RwCameraSetRaster(camera, nullptr);
        RwRasterDestroy(r);
    }
    RwCameraDestroy(camera);
}

RwCamera* ShadowCameraCreatePersp(s32 size)
{
    RwCamera* camera = RwCameraCreate();
    if (!camera)
    {
        return nullptr;
    }
    RwFrame* frame = RwFrameCreate();
    if (!frame)
    {
        ShadowCameraDestroy(camera);
        return nullptr;
    }
    RwCameraSetFrame(camera, frame);
    const RwV2d window{SHADOW_VIEW_WINDOW, SHADOW_VIEW_WINDOW};
    RwCameraSetViewWindow(camera, &window);
    RwRaster* z = RwRasterCreate(size, size, 0, rwRASTERTYPEZBUFFER);
    if (!z)
    {
        ShadowCameraDestroy(camera);
        return nullptr;
    }
    RwCameraSetZRaster(camera, z);
    const xVec3 origin{0.0f, 0.0f, 0.0f};
    // Passing no object radius leaves gShadowObjectRadius as it was; only the clip planes and the
    // position are set here.
    ShadowCameraSetSpherePersp(camera, &origin, nullptr);
    return camera;
}

RwRaster* ShadowRasterCreate(s32 size)
{
    return RwRasterCreate(size, size, 0, rwRASTERTYPECAMERATEXTURE);
}

// Returns 1 on success. On failure ShadowCamera ends up null, which the other entry points test
// before they draw.
s32 SetupShadow()
{
    s32 size = SHADOW_RASTER_SIZE;
    // Halves the size until it fits the height limit of 480, which is the stricter of the two:
    // 1024 goes to 512 and then to 256.
    while (size > 640 || size > 480)
    {
        size >>= 1;
    }
    ShadowCamera = ShadowCameraCreatePersp(size);
    if (!ShadowCamera)
    {
        return 0;
    }
    ShadowCameraRaster = ShadowRasterCreate(size);
    if (!ShadowCameraRaster)
    {
        ShadowCameraDestroy(ShadowCamera);
        ShadowCamera = nullptr;
        return 0;
    }
    // From here on the camera owns the raster as far as destruction goes; ShadowCameraRaster is
    // just a second pointer to it.
    RwCameraSetRaster(ShadowCamera, ShadowCameraRaster);
    return 1;
}

// The shadow camera draws into the frame buffer's top-left corner; the
// frame being drawn keeps that corner through a copy.
void GCSaveFrameBuffer()
{
    if (gc_saveraster)
    {
        RwGameCubeCameraTextureFlush(gc_saveraster, 0);
    }
}

// Draws the kept corner back as an opaque quad at far depth with Z testing and writing off, so the
// depth buffer isn't touched. Blending and Z modes don't return to their earlier values but to
// ordinary alpha blending with Z on; the cull mode is read first and put back.
void GCRestoreFrameBuffer()
{
    if (!gc_saveraster)
    {
        return;
    }
    const s32 alphaFunc = StateGet(rwRENDERSTATEALPHATESTFUNCTION);
    const s32 filter = StateGet(rwRENDERSTATETEXTUREFILTER);
    RwRenderStateSet(rwRENDERSTATEALPHATESTFUNCTION, V(rwALPHATESTFUNCTIONALWAYS));
    xRenderStateBlendAndZModesSet(rwBLENDONE, rwBLENDZERO, 0, 0);
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, V(rwFILTERNEAREST));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, gc_saveraster);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, V(0));
    const s32 cull = StateGet(rwRENDERSTATECULLMODE);
    RwRenderStateSet(rwRENDERSTATECULLMODE, V(rwCULLMODECULLNONE));
    const f32 size = f32(SHADOW_RASTER_SIZE);
    // This rasterizer samples at pixel centres already: the copy goes back
    // texel for texel without the console's half-texel shift, which here
    // would move the corner by a row and read past its last one.
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, V(rwTEXTUREADDRESSCLAMP));
    Im2DRenderQuad(0.0f, 0.0f, size, size, RwIm2DGetFarScreenZ(), 1.0f, 0.0f);
    RwRenderStateSet(rwRENDERSTATECULLMODE, V(cull));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    // A value below 1 means that no alpha test function had been set, so greater-or-equal is put
    // in its place.
    RwRenderStateSet(rwRENDERSTATEALPHATESTFUNCTION,
                     V(alphaFunc < 1 ? s32(rwALPHATESTFUNCTIONGREATEREQUAL) : alphaFunc));
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 1, 1);
    // Zero is no valid filter mode, so then there is nothing to write back.
    if (filter >= 1)
    {
        RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, V(filter));
    }
}

// Turns every texel into one minus its colour: the white background
// goes black, the caster light.
void InvertRaster(RwCamera* camera)
{
    RwRaster* r = RwCameraGetRaster(camera);
    const f32 w = f32(RwRasterGetWidth(r));
    const f32 h = f32(RwRasterGetHeight(r));
    const f32 z = RwIm2DGetNearScreenZ();
    RwIm2DVertex v[4];
    const f32 xs[4] = {0.0f, 0.0f, w, w};
    const f32 ys[4] = {0.0f, h, 0.0f, h};
    for (int i = 0; i < 4; i++)
    {
        v[i] = {xs[i], ys[i], z, 255, 255, 255, 255, xs[i] / w, ys[i] / h};
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, V(1));
    // The quad is white, so the blend gives 1 * (1 - dest) + dest * 0. A background texel of 1.0
    // becomes 0 and a caster texel of 0.2 becomes 0.8. The projection later reads brightness as
    // the amount of shadow.
    xRenderStateBlendAndZModesSet(rwBLENDINVDESTCOLOR, rwBLENDZERO, 0, 0);
    const s32 cull = StateGet(rwRENDERSTATECULLMODE);
    RwRenderStateSet(rwRENDERSTATECULLMODE, V(rwCULLMODECULLNONE));
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, v, 4);
    RwRenderStateSet(rwRENDERSTATECULLMODE, V(cull));
    xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 1, 1);
}

// Interrupts the camera in use, renders the caster into the shadow raster and resumes. The order
// is fixed: the corner must be saved before the clear destroys it, the raster copied after the
// shadow camera's update ends, and the corner drawn back only once the earlier camera is open
// again.
void ShadowCameraUpdate(RwCamera* camera, void* data, void (*render)(void*), s32 noInvert)
{
    RwRGBA clear{255, 255, 255, 0};
    RwCamera* current = RwCameraGetCurrentCamera();
    const s32 fog = StateGet(rwRENDERSTATEFOGENABLE);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(0));
    // RenderWare allows only one camera update at a time, so the running one is closed here and
    // reopened below.
    if (current)
    {
        RwCameraEndUpdate(current);
    }
    GCSaveFrameBuffer();
    RwCameraClear(camera, &clear, rwCAMERACLEARIMAGE);
    RwFrame* frame = RwCameraGetFrame(camera);
    // Lighting code writes this matrix directly. BuildProjection inverts it as an orthonormal
    // matrix, so rounding drift is removed before both the render and the projection use it.
    RwMatrixOrthoNormalize(RwFrameGetMatrix(frame), RwFrameGetMatrix(frame));
    RwFrameUpdateObjects(frame);
    if (RwCameraBeginUpdate(camera))
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        // No depth test is needed, since only the outline of the caster matters and its parts may
        // cover each other in any order.
        xRenderStateZModesSet(0, 0);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, V(1));
        render(data);
        if (!noInvert)
        {
            InvertRaster(camera);
        }
        xRenderStateZModesSet(1, 1);
        RwCameraEndUpdate(camera);
        RwGameCubeCameraTextureFlush(RwCameraGetRaster(camera), 0);
    }
    if (current)
    {
        RwCameraBeginUpdate(current);
    }
    GCRestoreFrameBuffer();
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(fog));
}

// Draws one atomic at the point the shadow camera looks at, scaled so its
// bound fills the camera's one-unit view window.
void RenderCasterAtomic(RpAtomic* atomic, xMat4x3* matrix, const xVec3* boneScale, const xBox* animBound)
{
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    const s32 nmat = geom ? RpGeometryGetNumMaterials(geom) : 0;
    RwTexture* kept[8] = {};
    // The textures are taken off for the draw so that the outline comes out plain. There are eight
    // slots to remember them; a geometry with more materials is drawn with its textures on.
    const bool untextured = nmat <= 8;
    if (untextured)
    {
        for (s32 i = 0; i < nmat; i++)
        {
            RpMaterial* m = RpGeometryGetMaterial(geom, i);
            kept[i] = RpMaterialGetTexture(m);
            if (kept[i])
            {
                // Clearing the material's texture drops the material's reference. This extra one
                // keeps the texture alive until it is set again, and RwTextureDestroy below gives
                // it back.
                RwTextureAddRef(kept[i]);
                RpMaterialSetTexture(m, nullptr);
            }
        }
    }
    // The matrix belongs to the caller's model and is bent only for this draw, so the whole of it
    // is put back afterwards.
    const xMat4x3 saved = *matrix;
    xVec3 s;
    if (boneScale)
    {
        iModelSetWorldBoundFromBox(atomic, animBound);
        s = *boneScale;
    }
    else
    {
        xSphere sph;
        iModelWorldBoundSphere(atomic, matrix, &sph);
        // Brings the bounding sphere to radius 0.5, which just fills the one-unit window: a sphere
        // of radius 2 gets 0.25. An empty sphere keeps its size and avoids a division by zero.
        const f32 k = sph.r > 0.0f ? 0.5f / sph.r : 1.0f;
        s = {k, k, k};
    }
    matrix->right = {matrix->right.x * s.x, matrix->right.y * s.y, matrix->right.z * s.z};
    matrix->up = {matrix->up.x * s.x, matrix->up.y * s.y, matrix->up.z * s.z};
    matrix->at = {matrix->at.x * s.x, matrix->at.y * s.y, matrix->at.z * s.z};
    matrix->pos = {matrix->pos.x * s.x, matrix->pos.y * s.y, matrix->pos.z * s.z};
    const xMat4x3* cam = AsX(RwFrameGetMatrix(RwCameraGetFrame(ShadowCamera)));
    // Whatever the caster's place in the world, it is drawn at the point on the view axis that
    // lies midway between the clip planes.
    matrix->pos = {cam->pos.x + SHADOW_CAM_DIST * cam->at.x, cam->pos.y + SHADOW_CAM_DIST * cam->at.y,
                   cam->pos.z + SHADOW_CAM_DIST * cam->at.z};
    iModelRender(atomic, matrix);
    *matrix = saved;
    if (untextured)
    {
        for (s32 i = 0; i < nmat; i++)
        {
            if (kept[i])
            {
                RpMaterialSetTexture(RpGeometryGetMaterial(geom, i), kept[i]);
                RwTextureDestroy(kept[i]);
            }
        }
    }
}

// ------------------------------------------------------------ projection

struct ProjectionParam
{
    xVec3 at;
    xMat4x3 invMatrix; // world to light space
    xVec3 scale;       // light space to (u - 0.5, v - 0.5, w)
    u8 shadowValue;
};

// With no matrix given, the shadow camera's frame serves as the light. The matrix must be
// orthonormal for this inverse to hold.
void BuildProjection(ProjectionParam& p, const RwMatrix* matrix, f32 offset)
{
    const xMat4x3* m = matrix ? AsX(matrix) : AsX(RwFrameGetMatrix(RwCameraGetFrame(ShadowCamera)));
    p.at = m->at;
    xMat4x3OrthoInv(&p.invMatrix, m);
    const xVec3& g = gShadowObjectRadius;
    // A point g.x to one side of the axis lands on the raster's edge: with g.x = 2, light-space x
    // = 2 gives 2 * -0.25 + 0.5 = 0, and x = -2 gives 1. The signs are negative because the raster
    // runs against the light's x and y axes.
    p.scale = {-0.5f / g.x, -0.5f / g.y, 1.0f / (offset + g.z)};
}

void Project(const ProjectionParam& p, const xVec3& world, xVec3& uvw)
{
    xVec3 l;
    xMat4x3ToWorld(&l, &p.invMatrix, &world);
    uvw = {l.x * p.scale.x + 0.5f, l.y * p.scale.y + 0.5f, l.z * p.scale.z};
}

// Rejects a triangle only when all three corners lie beyond the same side, or behind the light's
// origin. One that straddles a side or passes a corner of the raster is kept. There is no limit
// along the light; the receivers gathered earlier set the reach.
bool Accepted(const xVec3 t[3])
{
    auto all = [&](auto pred) { return pred(t[0]) && pred(t[1]) && pred(t[2]); };
    return !(all([](const xVec3& q) { return q.z < 0.0f; }) || all([](const xVec3& q) { return q.x < 0.0f; }) ||
             all([](const xVec3& q) { return q.x > 1.0f; }) || all([](const xVec3& q) { return q.y < 0.0f; }) ||
             all([](const xVec3& q) { return q.y > 1.0f; }));
}

void Flush()
{
    if (Im3DBufferPos)
    {
        xIMRenderLegacy(Im3DBuffer, Im3DBufferPos, nullptr, rwPRIMTYPETRILIST);
        Im3DBufferPos = 0;
    }
}

// Adds one triangle to the batch, pushed off its surface by the bias so that it doesn't fight with
// the geometry already drawn there. It must be called between BeginProjection and EndProjection,
// which own the buffer position.
void Queue(const ProjectionParam& p, const xVec3 v[3], const xVec3 uvw[3], const xVec3& bias)
{
    if (Im3DBufferPos > IM3D_FLUSH_AT)
    {
        Flush();
    }
    for (int i = 0; i < 3; i++)
    {
        RxObjSpace3DVertex& o = Im3DBuffer[Im3DBufferPos++];
        o.objVertex = {v[i].x + bias.x, v[i].y + bias.y, v[i].z + bias.z};
        o.objNormal = {0.0f, 1.0f, 0.0f};
        o.color = {p.shadowValue, p.shadowValue, p.shadowValue, p.shadowValue};
        o.u = uvw[i].x;
        o.v = uvw[i].y;
    }
    ShadowNumTriangles++;
}

struct ProjectionStates
{
    s32 zwrite;
    s32 fog;
};

// Sets up blending and an empty batch, and returns the states that EndProjection has to restore.
// It also changes its arguments: strength comes back as its absolute value and p receives the
// vertex colour. With no raster given it uses the shadow camera's, so that camera must exist then.
ProjectionStates BeginProjection(ProjectionParam& p, f32& strength, s32 mode, RwRaster* raster)
{
    ProjectionStates s{StateGet(rwRENDERSTATEZWRITEENABLE), StateGet(rwRENDERSTATEFOGENABLE)};
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster ? raster : RwCameraGetRaster(ShadowCamera));
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, V(rwTEXTUREADDRESSCLAMP));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, V(1));
    // The shadow is tested against depth but not written, as it lies on surfaces that are already
    // in the depth buffer.
    xRenderStateZModesSet(0, 1);
    s32 src, dst;
    if (mode == 1)
    {
        src = strength >= 0.0f ? sCacheSrcBlend : rwBLENDINVSRCALPHA;
        dst = strength >= 0.0f ? sCacheDestBlend : rwBLENDSRCALPHA;
    }
    else
    {
        src = rwBLENDZERO;
        // For a positive strength the frame is multiplied by one minus the shadow colour: raster
        // 1.0 at strength 0.3 leaves 0.7 of it. A negative strength multiplies by the colour
        // itself.
        dst = strength >= 0.0f ? rwBLENDINVSRCCOLOR : rwBLENDSRCCOLOR;
    }
    if (strength < 0.0f)
    {
        strength = -strength;
    }
    RwRenderStateSet(rwRENDERSTATESRCBLEND, V(src));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, V(dst));
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(0));
    // Strength 0.3 gives 76.5, cut to 76. The magnitude should stay within 1, since the mask wraps
    // rather than clamps: 1.01 gives 257 and so 1.
    p.shadowValue = u8(s32(255.0f * strength) & 0xFF);
    // The vertex buffer is the shared render buffer, so nothing else may fill it until
    // EndProjection has flushed.
    Im3DBuffer = gRenderBuffer.m_vertex;
    Im3DBufferPos = 0;
    ShadowNumTriangles = 0;
    return s;
}

void EndProjection(const ProjectionStates& s)
{
    // The last batch must go out before the raster and the blend modes change.
    Flush();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    xRenderStateZModesSet(s.zwrite, 1);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, V(s.fog));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, V(rwBLENDSRCALPHA));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, V(rwBLENDINVSRCALPHA));
}

// ------------------------------------------------------------ cache fill

struct ShadowCacheContext
{
    xShadowCache* cache;
    f32 minNormY;
};

// Tests seen from above whether (x, z) is inside, by the sign of each edge function; inside is
// negative for a triangle wound to face up. For (0,0), (0,1), (1,0) in x and z, the point (0.25,
// 0.25) gives -0.25 on the first edge, while (-0.25, 0.25) gives +0.25 and fails. The tolerance
// lets points on an edge pass.
bool OverTriangle(const xVec3 v[3], f32 x, f32 z)
{
    for (int e = 0; e < 3; e++)
    {
        const xVec3& a = v[e];
        const xVec3& b = v[(e + 1) % 3];
        if ((a.z - b.z) * (x - a.x) + (b.x - a.x) * (z - a.z) > 0.00001f)
        {
            return false;
        }
    }
    return true;
}

// Stores one world triangle in the cache and updates the five floor heights. It returns the
// triangle on each path, even when the cache is full, because a null return would end the walk and
// the overflow count with it.
RpCollisionTriangle* shadowCacheEnvCB(RpIntersection*, RpWorldSector*, RpCollisionTriangle* tri, f32, void* data)
{
    ShadowCacheContext* ctx = static_cast<ShadowCacheContext*>(data);
    xShadowCache* cache = ctx->cache;
    if (cache->polyCount >= SHADOW_CACHE_POLY_MAX)
    {
        MAX_CACHE_POLYS = MAX_CACHE_POLYS == 0 ? SHADOW_CACHE_POLY_MAX + 1 : MAX_CACHE_POLYS + 1;
        return tri;
    }
    // Drops walls, ceilings and steep slopes, which a shadow cast straight down should not mark.
    if (tri->normal.y < ctx->minNormY)
    {
        return tri;
    }
    const xClumpCollBSPTriangle* bt = xClumpColl_GetBSPTriangle(tri);
    if (bt && !(bt->flags & XCLUMPCOLL_TRI_OBJECTS))
    {
        return tri;
    }
    xVec3 v[3];
    for (int i = 0; i < 3; i++)
    {
        v[i] = {tri->vertices[i]->x, tri->vertices[i]->y, tri->vertices[i]->z};
    }
    xShadowPoly& p = cache->poly[cache->polyCount++];
    const f32 n[3] = {tri->normal.x, tri->normal.y, tri->normal.z};
    for (int i = 0; i < 3; i++)
    {
        p.vert[i][0] = v[i].x;
        p.vert[i][1] = v[i].y;
        p.vert[i][2] = v[i].z;
        // The fourth column holds the normal, one component per corner: x with corner 0, y with
        // corner 1, z with corner 2. The draw code reads it back in that layout.
        p.vert[i][3] = n[i];
    }
    // Depth is measured down from the cache's centre to the first corner only, so a large sloping
    // triangle is judged by that one corner.
    p.depth = cache->pos.y - v[0].y;
    cache->minDepth = std::min(cache->minDepth, p.depth);
    cache->maxDepth = std::max(cache->maxDepth, p.depth);

    const f32 h = 0.5f * cache->radius.x;
    const f32 cx = cache->pos.x;
    const f32 cz = cache->pos.z;
    // Five vertical rays, one at the centre and four half a radius away, sample the floor below
    // the caster.
    const f32 px[5] = {cx, cx + h, cx - h, cx, cx};
    const f32 pz[5] = {cz, cz, cz, cz + h, cz - h};
    if (n[1] != 0.0f)
    {
        for (int k = 0; k < 5; k++)
        {
            if (OverTriangle(v, px[k], pz[k]))
            {
                // Solves the triangle's plane for y at the ray. With normal (0.6, 0.8, 0) through
                // (0, 3, 0), x = 2 gives 3 - 0.75 * 2 = 1.5. Despite the field's name this is a
                // world height, and the highest hit of each ray is kept.
                const f32 y = v[0].y - (n[0] / n[1]) * (px[k] - v[0].x) - (n[2] / n[1]) * (pz[k] - v[0].z);
                cache->polyRayDepth[k] = std::max(cache->polyRayDepth[k], y);
            }
        }
    }
    return tri;
}

struct ShadowCBParam
{
    xShadowCache* cache;
    const xBox* box;
    xVec3 capsuleStart;
    xVec3 capsuleEnd;
    f32 capsuleRadius;
    const xMat4x3* modelMat;
    RpGeometry* geom;
    RpCollTree* tree;
    u32 polyFound;
};

// Counts the triangles of one collision leaf that come within the capsule's radius as seen from
// above. Height isn't tested again, and the start point alone is enough because the capsule is
// vertical.
void shadowCacheLeafCB(RwInt32 count, RwInt32 first, void* data)
{
    ShadowCBParam* r = static_cast<ShadowCBParam*>(data);
    RpMorphTarget* mt = RpGeometryGetMorphTarget(r->geom, 0);
    const RwV3d* verts = mt ? RpMorphTargetGetVertices(mt) : nullptr;
    const RpTriangle* tris = RpGeometryGetTriangles(r->geom);
    const s32 ntris = RpGeometryGetNumTriangles(r->geom);
    const s32 nverts = RpGeometryGetNumVertices(r->geom);
    if (!verts || !tris)
    {
        return;
    }
    const f32 px = r->capsuleStart.x;
    const f32 pz = r->capsuleStart.z;
    const f32 rad = r->capsuleRadius;
    for (RwInt32 i = 0; i < count; i++)
    {
        const s32 entry = first + i;
        // Leaf entries go through the tree's map when there is one, otherwise they are triangle
        // numbers already. An entry out of range becomes -1 or fails the count test and is
        // skipped.
        const s32 ti = r->tree && r->tree->map ? (entry < r->tree->numEntries ? r->tree->map[entry] : -1) : entry;
        if (ti < 0 || ti >= ntris)
        {
            continue;
        }
        xVec3 w[3];
        bool ok = true;
        for (int k = 0; k < 3; k++)
        {
            const u16 vi = tris[ti].vertIndex[k];
            if (vi >= nverts)
            {
                ok = false;
                break;
            }
            const xVec3 lv{verts[vi].x, verts[vi].y, verts[vi].z};
            xMat4x3ToWorld(&w[k], r->modelMat, &lv);
        }
        if (!ok)
        {
            continue;
        }
        bool missed = false;
        f32 ev[3];
        for (int e = 0; e < 3 && !missed; e++)
        {
            const xVec3& a = w[e];
            const xVec3& b = w[(e + 1) % 3];
            ev[e] = (a.z - b.z) * (px - a.x) + (b.x - a.x) * (pz - a.z);
            const f32 len2 = (b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z);
            // The edge function is the distance from the edge times the edge's length, so
            // comparing squares avoids a root. With edge length 2 and radius 1, a distance of 1.5
            // gives 3 * 3 = 9 against 1 * 4, a miss.
            if (ev[e] > 0.00001f && ev[e] * ev[e] >= rad * rad * len2)
            {
                missed = true;
            }
        }
        for (int k = 0; k < 3 && !missed; k++)
        {
            // Vertex k joins edge k-1 and edge k.
            if (ev[k] > 0.00001f && ev[(k + 2) % 3] > 0.00001f)
            {
                const f32 dx = px - w[k].x;
                const f32 dz = pz - w[k].z;
                if (dx * dx + dz * dz > rad * rad)
                {
                    missed = true;
                }
            }
        }
        if (!missed)
        {
            r->polyFound++;
        }
    }
}

bool BoxesOverlap(const xBox& a, const xBox& b)
{
    return a.lower.x < b.upper.x && b.lower.x < a.upper.x && a.lower.y < b.upper.y && b.lower.y < a.upper.y &&
           a.lower.z < b.upper.z && b.lower.z < a.upper.z;
}

// Grid callback that collects entities to receive the shadow. It returns 1 to go on and 0 to stop,
// which happens only once the entity list is full. Characters are left out, as is the caster
// itself.
s32 shadowCacheEntityCB(xEnt* ent, void* data)
{
    ShadowCBParam* r = static_cast<ShadowCBParam*>(data);
    xShadowCache* cache = r->cache;
    if (!(ent->baseFlags & k_XBASE_RECEIVES_SHADOWS))
    {
        return 1;
    }
    if (cache->entCount >= SHADOW_CACHE_ENT_MAX)
    {
        return 0;
    }
    if (ent == sEntSelf || ent->baseType == eBaseTypeNPC || ent->baseType == BASE_TYPE_NPC_ENTITY)
    {
        return 1;
    }
    bool hit = false;
    switch (ent->bound.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        hit = xBoxHitsSphere(r->box, &ent->bound.sph, nullptr);
        break;
    case k_XBOUNDTYPE_OBB:
        hit = ent->bound.mat && xBoxHitsObb(r->box, &ent->bound.box.box, ent->bound.mat, nullptr);
        break;
    case k_XBOUNDTYPE_BOX:
        hit = BoxesOverlap(*r->box, ent->bound.box.box);
        break;
    default:
        break;
    }
    if (!hit)
    {
        return 1;
    }
    xModelInstance* model = ent->collModel ? ent->collModel : ent->model;
    if (!model || !model->Data || !model->Mat || xModelIsPreinstanced(model))
    {
        return 1;
    }
    RpAtomic* atomic = model->Data;
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    RpCollTree* tree = geom ? RpCollisionGeometryGetTree(geom) : nullptr;
    const RwSphere* bs = RpAtomicGetBoundingSphere(atomic);
    // A large entity's bound may reach into the box while none of its surface is near the caster,
    // so it must also have a triangle near the capsule. An entity with a radius of 2 or less, or
    // without a tree, is accepted on its bound alone.
    if (bs && bs->radius > 2.0f && tree)
    {
        xMat4x3 inv;
        xMat4x3OrthoInv(&inv, model->Mat);
        xVec3 s, e;
        xMat4x3ToWorld(&s, &inv, &r->capsuleStart);
        xMat4x3ToWorld(&e, &inv, &r->capsuleEnd);
        RwLine line{{s.x, s.y, s.z}, {e.x, e.y, e.z}};
        // Brings the capsule's radius into model space along with its end points; for an unscaled
        // matrix this factor is 1.
        const f32 rowLen = std::sqrt(inv.right.x * inv.right.x + inv.right.y * inv.right.y + inv.right.z * inv.right.z);
        r->modelMat = model->Mat;
        r->geom = geom;
        r->tree = tree;
        // The same parameter block serves all entities of the walk, so the count has to start
        // again for each one.
        r->polyFound = 0;
        RpCollTreeForAllCapsuleIntsec(tree, &line, r->capsuleRadius * rowLen, shadowCacheLeafCB, r);
        if (r->polyFound == 0)
        {
            return 1;
        }
    }
    cache->ent[cache->entCount++] = ent;
    return 1;
}

// ------------------------------------------------------------- manager

bool PlayerKind(const xEnt* e)
{
    return e->baseType == eBaseTypePlayer || e->baseType == eBaseTypeBoulder;
}

// Keeps its last value when no camera is open, so the sort then goes by the earlier view position.
xVec3 sViewPos = {0.0f, 0.0f, 0.0f};

// Needs a model with a matrix. Prune must run before the sort, since it removes records whose
// entity has lost its model.
f32 Dist2(const xEnt* e)
{
    const xVec3& p = e->model->Mat->pos;
    const f32 dx = p.x - sViewPos.x;
    const f32 dy = p.y - sViewPos.y;
    const f32 dz = p.z - sViewPos.z;
    return dx * dx + dy * dy + dz * dz;
}

// Fills each gap with the last record, and doesn't advance then because the moved record still has
// to be tested. A removed record's cache needs no release: a cache counts as free when no record
// at the front holds it.
void Prune()
{
    for (s32 i = 0; i < sMgrCount;)
    {
        xEnt* e = sMgrList[i].ent;
        if (!xEntIsVisible(e) || !e->entShadow || !e->model || (e->model->Flags & ModelInstance_Hide))
        {
            sMgrList[i] = sMgrList[--sMgrCount];
            continue;
        }
        i++;
    }
}

void DropCachesPastMax()
{
    for (s32 i = SHADOW_CACHE_MAX; i < sMgrCount; i++)
    {
        sMgrList[i].cache = nullptr;
    }
}

f32 CastDepth(const xEnt* e)
{
    return e->entShadow && e->entShadow->dst_cast > 0.0f ? e->entShadow->dst_cast : DefaultShadowDepth;
}

void SwapToFront(xShadowCache* c, s32 k)
{
    std::swap(c->ent[0], c->ent[k]);
}

f32 BoundSize(const xEnt* e)
{
    if (e->bound.type == k_XBOUNDTYPE_SPHERE)
    {
        return 3.14159265f * e->bound.sph.r * e->bound.sph.r;
    }
    const xBox& b = e->bound.box.box;
    return (b.upper.x - b.lower.x) * (b.upper.y - b.lower.y) * (b.upper.z - b.lower.z);
}

// The fallback when no projected shadow is ready. A boulder's blob is capped at 2 * 0.75 = 1.5;
// for a box the factor is about a sixth of the summed sides, so a 2 x 2 x 2 box gives roughly 1,
// half its side.
void DrawBlob(xEnt* e)
{
    if (!e->simpShadow || !e->model)
    {
        return;
    }
    f32 r;
    if (e->baseType == eBaseTypeBoulder)
    {
        const RwSphere* s = e->model->Data ? RpAtomicGetBoundingSphere(e->model->Data) : nullptr;
        r = 2.0f * std::min(s ? s->radius : 0.0f, 0.75f);
    }
    else if (e->bound.type == k_XBOUNDTYPE_SPHERE)
    {
        r = e->bound.sph.r;
    }
    else
    {
        const xBox& b = e->bound.box.box;
        r = 0.167f * ((b.upper.x + b.upper.y + b.upper.z) - (b.lower.x + b.lower.y + b.lower.z));
    }
    xShadowSimple_Add(e->simpShadow, e, r, 1.0f);
}

void ReceiveOn(xEnt* e)
{
    if (xShadowReceiveShadowSetup(e))
    {
        xShadowReceiveShadow(e, 0.3f, 0, nullptr, nullptr);
    }
}

// Does the whole chain for one caster: light, silhouette, cached world triangles, then entities.
// The raster and gShadowObjectRadius are overwritten by the next caster, so all its receivers must
// be drawn before this returns.
void ProjectRecord(xShadowMgr& m)
{
    xEnt* e = m.ent;
    xEntShadow* es = e->entShadow;
    // The light starts one unit above the entity and points straight down. Surfaces wholly above
    // that point have negative light depth and are rejected, so a ceiling gets no shadow.
    es->pos = {e->model->Mat->pos.x, e->model->Mat->pos.y + 1.0f, e->model->Mat->pos.z};
    es->vec = {0.0f, -1.0f, 0.0f};
    xShadowSetLight(&es->pos, &es->vec, 1.0f);
    xVec3 centre, radius;
    f32 strength = 0.0f;
    zEntGetShadowParams(e, &centre, &radius, &strength, RADIUS_RASTER);
    xModelInstance* model = e->model;
    RpAtomic* keptAtomic = model->Data;
    xModelInstance* keptNext = model->Next;
    if (es->shadowModel)
    {
        // A dedicated shadow model takes the place of the whole chain, so the link to the next
        // part is cut for the render. Both pointers are put back before anything else uses the
        // model.
        model->Data = es->shadowModel;
        model->Next = nullptr;
    }
    xLightKit_Enable(nullptr, zGlobalsGet().currWorld, nullptr, 0.0f);
    xShadowCameraUpdate(model, xShadowModelRender, &centre, &radius, 0);
    model->Data = keptAtomic;
    model->Next = keptNext;
    xShadowVertical_DrawCache(m.cache, strength, 0.0f, 0, nullptr, nullptr);

    xShadowCache* c = m.cache;
    if (PlayerKind(e))
    {
        for (s32 i = 0; i < c->entCount; i++)
        {
            ReceiveOn(c->ent[i]);
        }
    }
    else if ((enableNPCShadowOneEnt || enableNPCShadowAllEnt) && e->baseType == BASE_TYPE_NPC_ENTITY && c->entCount > 0)
    {
        if (es->flg_castOnAllDFF)
        {
            for (s32 i = 0; i < c->entCount; i++)
            {
                ReceiveOn(c->ent[i]);
            }
        }
        else if (es->flg_castOnOneDFF)
        {
            // Only the first entry receives the shadow; the pick made when the cache was refilled
            // has swapped the chosen entity into that slot.
            ReceiveOn(c->ent[0]);
        }
    }
}
} // namespace

// ------------------------------------------------------------ start-up

void xShadowInit()
{
    if (ShadowCamera)
    {
        return; // the graphics start-up may run again
    }
    xShadowCameraCreate();
    // This frame buffer only copies out into camera textures.
    gc_saveraster = RwRasterCreate(SHADOW_RASTER_SIZE, SHADOW_RASTER_SIZE, 0, rwRASTERTYPECAMERATEXTURE);
    xASSERT(gc_saveraster != nullptr);
}

// Destroying the camera also destroys the raster attached to it, so the two raster pointers are
// only cleared. The kept corner has its own raster and is released separately.
void xShadowExit()
{
    ShadowCameraDestroy(ShadowCamera);
    ShadowCamera = nullptr;
    ShadowCameraRaster = nullptr;
    ShadowRenderRaster = nullptr;
    if (gc_saveraster)
    {
        RwRasterDestroy(gc_saveraster);
        gc_saveraster = nullptr;
    }
}

s32 xShadowCameraCreate()
{
    return SetupShadow();
}

void xShadowSetWorld(RpWorld* world)
{
    if (world && ShadowCamera)
    {
        RpWorldAddCamera(world, ShadowCamera);
    }
}

// Sets where the projection starts and which way it runs. It has to be called before the caster's
// render, and the matrix it leaves must stay untouched until the receivers are drawn.
void xShadowSetLight(const xVec3* pos, const xVec3* dir, f32)
{
    if (!ShadowCamera)
    {
        return;
    }
    RwFrame* frame = RwCameraGetFrame(ShadowCamera);
    xMat4x3* m = AsX(RwFrameGetMatrix(frame));
    // xMat3x3LookVec turns its at vector against the direction it is
    // given; the camera must look along the light, so it gets the reverse.
    const xVec3 back{-dir->x, -dir->y, -dir->z};
    xMat3x3LookVec(m, &back);
    m->pos = *pos;
    RwMatrixOrthoNormalize(RwFrameGetMatrix(frame), RwFrameGetMatrix(frame));
    RwMatrixUpdate(RwFrameGetMatrix(frame));
    RwFrameUpdateObjects(frame);
}

void xShadowCameraUpdate(void* data, void (*render)(void*), const xVec3* centre, const xVec3* objectRadius,
                         s32 noInvert)
{
    (void)centre;
    if (!ShadowCamera)
    {
        return;
    }
    // Set before the render on purpose: for a boned model the callback replaces it with a size
    // taken from the animated bound, and the projection must see that later value.
    gShadowObjectRadius = *objectRadius;
    ShadowCameraUpdate(ShadowCamera, data, render, noInvert);
    ShadowRenderRaster = ShadowCameraRaster;
}

void xShadowModelRender(void* data)
{
    xModelInstance* model = static_cast<xModelInstance*>(data);
    if (!model)
    {
        return;
    }
    xVec3 scale{1.0f, 1.0f, 1.0f};
    const bool bones = model->BoneCount != 0 && model->combinedAnimBound;
    if (bones)
    {
        const xBox& b = *model->combinedAnimBound;
        // The margin of 1.175 keeps the outline off the raster's edge, which clamped addressing
        // would smear outwards. A bound 2 units wide gives g = 2.35 and a scale of 0.5 / 2.35,
        // about 0.213; the projection uses the same 0.5 / g, so drawn and projected sizes agree.
        const xVec3 g{1.175f * (b.upper.x - b.lower.x), 1.175f * (b.upper.y - b.lower.y),
                      1.175f * (b.upper.z - b.lower.z)};
        gShadowObjectRadius = g;
        scale = {g.x > 0.0f ? 0.5f / g.x : 1.0f, g.y > 0.0f ? 0.5f / g.y : 1.0f, g.z > 0.0f ? 0.5f / g.z : 1.0f};
    }
    for (xModelInstance* inst = model; inst; inst = inst->Next)
    {
        if (!(inst->Flags & ModelInstance_Render) || (inst->Flags & ModelInstance_Hide) || !inst->Data || !inst->Mat)
        {
            continue;
        }
        // Only the rotation part is kept, as the scaling below doesn't touch the position and
        // RenderCasterAtomic restores what it changes itself.
        const xMat3x3 rot = *inst->Mat;
        if (inst->Scale[0] != 0.0f)
        {
            inst->Mat->right = {inst->Mat->right.x * inst->Scale[0], inst->Mat->right.y * inst->Scale[0],
                                inst->Mat->right.z * inst->Scale[0]};
            inst->Mat->up = {inst->Mat->up.x * inst->Scale[1], inst->Mat->up.y * inst->Scale[1],
                             inst->Mat->up.z * inst->Scale[1]};
            inst->Mat->at = {inst->Mat->at.x * inst->Scale[2], inst->Mat->at.y * inst->Scale[2],
                             inst->Mat->at.z * inst->Scale[2]};
        }
        RenderCasterAtomic(inst->Data, inst->Mat, bones ? &scale : nullptr, &inst->animBound);
        static_cast<xMat3x3&>(*inst->Mat) = rot;
    }
}

void xShadowModelFileRender(RpAtomic* atomic, RwMatrix* matrix)
{
    if (atomic && matrix)
    {
        RenderCasterAtomic(atomic, AsX(matrix), nullptr, nullptr);
    }
}

// --------------------------------------------------------- fill and draw

void xShadowVertical_FillCache(xShadowCache* cache, const xVec3* centre, f32 radius, f32 depth, f32 minNormY,
                               bool castOnEnv, bool castOnEnt)
{
    cache->pos = *centre;
    cache->radius = {radius, radius};
    cache->entCount = 0;
    cache->polyCount = 0;
    for (f32& d : cache->polyRayDepth)
    {
        d = NONE_DEPTH;
    }
    xBox box;
    box.upper = {centre->x + radius, centre->y + radius, centre->z + radius};
    // The box reaches one radius above the centre and depth plus radius below it. Centre height
    // 10, radius 1 and depth 10 give a span from 11 down to -1.
    box.lower = {centre->x - radius, centre->y - radius - depth, centre->z - radius};
    MAX_CACHE_POLYS = 0;

    if (castOnEnv && cache->poly)
    {
        // Start values that the first stored triangle replaces, as long as its depth is between
        // -500 and 500.
        cache->minDepth = 500.0f;
        cache->maxDepth = -500.0f;
        const xEnv* env = gCurXEnv;
        const iEnv* geom = env ? env->geom : nullptr;
        if (geom && geom->jsp_list)
        {
            RpIntersection isx{};
            isx.type = rpINTERSECTBOX;
            isx.t.box.sup = {box.upper.x, box.upper.y, box.upper.z};
            isx.t.box.inf = {box.lower.x, box.lower.y, box.lower.z};
            ShadowCacheContext ctx{cache, minNormY};
            for (s32 j = 0; j < geom->jsp_count; j++)
            {
                xJSPHeader* jsp = geom->jsp_list[j];
                if (jsp && jsp->colltree && iEnvIsJSPVisible(geom, j))
                {
                    xClumpColl_ForAllIntersections(jsp->colltree, &isx, shadowCacheEnvCB, &ctx);
                }
            }
        }
        if (shadow_tri_depth_cull && cache->polyCount > 1 &&
            cache->maxDepth - cache->minDepth > shadow_max_tri_seperation)
        {
            // Keeps the shadow off floors far below the nearest one. If the nearest depth is 1,
            // the limit is 5.5 and a triangle at depth 7 is dropped. The last triangle fills the
            // gap and is tested in turn, so the order isn't kept.
            const f32 limit = cache->minDepth + shadow_max_tri_seperation;
            for (s32 i = 0; i < cache->polyCount;)
            {
                if (cache->poly[i].depth > limit)
                {
                    cache->poly[i] = cache->poly[--cache->polyCount];
                    continue;
                }
                i++;
            }
        }
    }

    if (castOnEnt)
    {
        if (MAX_CACHE_POLYS != 0)
        {
            DBprintf(DBML_WARN, "SHADOW CACHE OVERFLOW  %d\n", MAX_CACHE_POLYS);
        }
        f32 sorted[5];
        std::memcpy(sorted, cache->polyRayDepth, sizeof(sorted));
        std::sort(sorted, sorted + 5);
        // Takes the median of the five heights, so one ray on a crate or in a hole doesn't decide.
        // If three or more rays missed, the median is the marker and the full casting depth is
        // used.
        f32 floorY = sorted[2] == NONE_DEPTH ? centre->y - depth : sorted[2];
        // Keeps the capsule's lower end below its start, so that its line never has zero length or
        // points up.
        floorY = std::min(floorY, centre->y - 0.001f);
        if (floorY - 1.0f > box.lower.y)
        {
            // Only ever raises the bottom of the box. With the floor at 4 it goes from -1 to 3,
            // and entities beneath that floor aren't collected.
            box.lower.y = floorY - 1.0f;
        }
        ShadowCBParam r{};
        r.cache = cache;
        r.box = &box;
        r.capsuleStart = *centre;
        r.capsuleEnd = {centre->x, floorY, centre->z};
        r.capsuleRadius = radius;
        xQCData qcd;
        // Must follow the change to the box, since the cull data is built from it.
        xQuickCullForBox(&qcd, &box);
        xVec3 at = *centre;
        xGridCheckPosition(&colls_grid, &at, &qcd, shadowCacheEntityCB, &r);
        xGridCheckPosition(&colls_oso_grid, &at, &qcd, shadowCacheEntityCB, &r);
    }
    else if (MAX_CACHE_POLYS != 0)
    {
        DBprintf(DBML_WARN, "SHADOW CACHE OVERFLOW  %d\n", MAX_CACHE_POLYS);
    }
    cache->castOnEnt = cache->entCount != 0;
    cache->castOnPoly = cache->polyCount != 0;
}

void xShadowVertical_DrawCache(xShadowCache* cache, f32 strength, f32 depthOffset, s32 mode, const RwMatrix* matrix,
                               RwRaster* raster)
{
    // A caller may do without the shadow camera only by bringing its own light matrix.
    if (!cache || !cache->poly || (!ShadowCamera && !matrix))
    {
        return;
    }
    ProjectionParam p;
    const ProjectionStates states = BeginProjection(p, strength, mode, raster);
    BuildProjection(p, matrix, depthOffset);
    for (s32 i = 0; i < cache->polyCount; i++)
    {
        const xShadowPoly& sp = cache->poly[i];
        xVec3 v[3];
        xVec3 t[3];
        for (int k = 0; k < 3; k++)
        {
            v[k] = {sp.vert[k][0], sp.vert[k][1], sp.vert[k][2]};
            Project(p, v[k], t[k]);
        }
        if (!Accepted(t))
        {
            continue;
        }
        // Reassembles the normal from the fourth column and scales it to the bias length.
        const xVec3 bias{sp.vert[0][3] * SHADOW_BIAS_AMT, sp.vert[1][3] * SHADOW_BIAS_AMT,
                         sp.vert[2][3] * SHADOW_BIAS_AMT};
        Queue(p, v, t, bias);
    }
    EndProjection(states);
}

bool xShadowReceiveShadowSetup(xEnt* ent)
{
    return ent && ent->model && xEntIsVisible(ent) && (ent->baseFlags & k_XBASE_RECEIVES_SHADOWS) &&
           !xModelCullGroup(ent->model);
}

// Projects the current raster onto an entity's own triangles, using the same projection as the
// cached world. Vertices are evaluated into a temporary block sized for the largest part of the
// model, then culled and queued part by part.
void xShadowReceiveShadow(xEnt* ent, f32 strength, s32 mode, const RwMatrix* matrix, RwRaster* raster)
{
    xASSERT(ent);
    if (!ent || !ent->model || !ent->model->Data)
    {
        return;
    }
    if (!ShadowCamera && !matrix)
    {
        return;
    }
    xModelInstance* model = ent->model;
    // A preinstanced model isn't used for reading triangles here, so the collision model steps in;
    // if that is no better, the entity gets no shadow.
    if (xModelIsPreinstanced(model) && ent->collModel)
    {
        model = ent->collModel;
    }
    if (xModelIsPreinstanced(model) || !model->Mat)
    {
        return;
    }
    const bool firstOnly = (ent->pflags & 0x40) != 0;
    u32 maxVerts = 0;
    for (xModelInstance* m = model; m; m = firstOnly ? nullptr : m->Next)
    {
        if ((m->Flags & ModelInstance_Render) && m->Data)
        {
            maxVerts = std::max(maxVerts, iModelVertCount(m->Data));
        }
    }
    if (maxVerts == 0)
    {
        return;
    }
    xVec3* block = static_cast<xVec3*>(
        xMemPushTemp(maxVerts * u32(sizeof(xVec3)), eMemMgrTag_Shadow, __FILE__, __func__, __LINE__));
    if (!block)
    {
        return;
    }
    // The model's matrix is scaled in place for the vertex evaluation and restored at the end. A
    // first scale component of zero means that no scale is set.
    const xMat3x3 rot = *model->Mat;
    if (model->Scale[0] != 0.0f)
    {
        model->Mat->right = {rot.right.x * model->Scale[0], rot.right.y * model->Scale[0],
                             rot.right.z * model->Scale[0]};
        model->Mat->up = {rot.up.x * model->Scale[1], rot.up.y * model->Scale[1], rot.up.z * model->Scale[1]};
        model->Mat->at = {rot.at.x * model->Scale[2], rot.at.y * model->Scale[2], rot.at.z * model->Scale[2]};
    }
    ProjectionParam p;
    const ProjectionStates states = BeginProjection(p, strength, mode, raster);
    BuildProjection(p, matrix, 0.0f);
    const f32 limit = -SHADOW_BIAS_AMT * SHADOW_MINNORMY;
    for (xModelInstance* m = model; m; m = firstOnly ? nullptr : m->Next)
    {
        if (!(m->Flags & ModelInstance_Render) || !m->Data || !m->Mat || xModelIsPreinstanced(m))
        {
            continue;
        }
        const u32 n = iModelVertEval(m->Data, 0, maxVerts, m->Mat, nullptr, block);
        xASSERT(n <= maxVerts);
        RpGeometry* geom = RpAtomicGetGeometry(m->Data);
        const RpTriangle* tris = geom ? RpGeometryGetTriangles(geom) : nullptr;
        const s32 ntris = geom ? RpGeometryGetNumTriangles(geom) : 0;
        for (s32 i = 0; tris && i < ntris; i++)
        {
            const RpTriangle& tr = tris[i];
            // An index past the evaluated vertices would read stale or foreign data from the
            // block, so such a triangle is skipped.
            if (tr.vertIndex[0] >= n || tr.vertIndex[1] >= n || tr.vertIndex[2] >= n)
            {
                continue;
            }
            const xVec3 v[3] = {block[tr.vertIndex[0]], block[tr.vertIndex[1]], block[tr.vertIndex[2]]};
            xVec3 t[3];
            for (int k = 0; k < 3; k++)
            {
                Project(p, v[k], t[k]);
            }
            if (!Accepted(t))
            {
                continue;
            }
            const xVec3 e1{v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
            const xVec3 e2{v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z};
            const xVec3 nrm{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            f32 len = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y + nrm.z * nrm.z);
            // Keeps a degenerate triangle from dividing by zero; its bias just comes out shorter
            // than normal.
            if (len < 0.00001f)
            {
                len = 0.00001f;
            }
            const f32 k = SHADOW_BIAS_AMT / len;
            const xVec3 bias{nrm.x * k, nrm.y * k, nrm.z * k};
            // The bias is the unit normal times SHADOW_BIAS_AMT, so this keeps triangles whose
            // normal runs against the light by at least SHADOW_MINNORMY, the same limit as for
            // world triangles. Written as a negation, it also drops results that aren't a number.
            if (!(bias.x * p.at.x + bias.y * p.at.y + bias.z * p.at.z <= limit))
            {
                continue;
            }
            Queue(p, v, t, bias);
        }
        Flush();
    }
    iMemPopTemp(block);
    EndProjection(states);
    static_cast<xMat3x3&>(*model->Mat) = rot;
}

// The count restarts with each projection, so this covers the last receiver drawn and not the
// whole frame.
u32 xShadowLastTriangleCount()
{
    return ShadowNumTriangles;
}

// --------------------------------------------------------------- manager

void xShadowManager_Init(s32 mgrTotal, s32 polysPerCache, s32 cacheCount)
{
    SHADOW_CACHE_MAX = std::clamp(cacheCount, 0, CACHE_LIST_MAX);
    SHADOW_CACHE_POLY_MAX = std::max(polysPerCache, 0);
    sMgrTotal = std::max(mgrTotal, 0);
    sMgrCount = 0;
    const u32 heap = gActiveHeap;
    sMgrList = sMgrTotal ? static_cast<xShadowMgr*>(xMemAlloc(heap, u32(sMgrTotal * sizeof(xShadowMgr)), 16,
                                                              eMemMgrTag_Shadow, 0, __FILE__, __func__, __LINE__))
                         : nullptr;
    sCacheList = SHADOW_CACHE_MAX
                     ? static_cast<xShadowCache*>(xMemAlloc(heap, u32(SHADOW_CACHE_MAX * sizeof(xShadowCache)), 16,
                                                            eMemMgrTag_Shadow, 0, __FILE__, __func__, __LINE__))
                     : nullptr;
    xShadowPoly* polys = SHADOW_CACHE_MAX && SHADOW_CACHE_POLY_MAX
                             ? static_cast<xShadowPoly*>(
                                   xMemAlloc(heap, u32(SHADOW_CACHE_MAX * SHADOW_CACHE_POLY_MAX * sizeof(xShadowPoly)),
                                             16, eMemMgrTag_Shadow, 0, __FILE__, __func__, __LINE__))
                             : nullptr;
    if (!sMgrList || !sCacheList)
    {
        // With no room for records, each later add is turned away. A cache count of 0 therefore
        // switches off the blobs as well.
        sMgrTotal = 0;
    }
    for (s32 i = 0; sCacheList && i < SHADOW_CACHE_MAX; i++)
    {
        std::memset(&sCacheList[i], 0, sizeof(xShadowCache));
        // Each cache gets its own slice: with 256 triangles per cache, cache 2 starts at polygon
        // 512. Without the block the pointer is null, and filling and drawing skip the world
        // triangles.
        sCacheList[i].poly = polys ? polys + i * SHADOW_CACHE_POLY_MAX : nullptr;
    }
}

// Only forgets the pointers and leaves the memory to its heap. Null lists make the add, pre-render
// and render calls return early.
void xShadowManager_SceneExit()
{
    sMgrList = nullptr;
    sCacheList = nullptr;
    sMgrCount = 0;
    sMgrTotal = 0;
}

void xShadowManager_Add(xEnt* ent)
{
    xASSERT(ent && ent->entShadow);
    if (no_shadows || !ent || !ent->entShadow || !sMgrList)
    {
        return;
    }
    for (s32 i = 0; i < sMgrCount; i++)
    {
        if (sMgrList[i].ent == ent)
        {
            return;
        }
    }
    if (sMgrCount >= sMgrTotal)
    {
        xASSERTMSG(sMgrCount < sMgrTotal, "Exhausted shadow managers - see calls to xShadowManager_Init");
        return;
    }
    // A new record has no cache, and its high priority puts it ahead of records that have been
    // refilled, so its first fill comes soon.
    sMgrList[sMgrCount++] = {ent, nullptr, 1000, 0};
}

void xShadow_ListAdd(xEnt* ent)
{
    xShadow_ListNote(ent);
    if (ent && ent->entShadow)
    {
        xShadowManager_Add(ent);
    }
}

// Puts players and boulders first and then the nearest entities, so those get the limited caches.
// Squared distances are enough for comparing.
s32 CmpShadowMgr(const void* a, const void* b)
{
    const xEnt* ea = static_cast<const xShadowMgr*>(a)->ent;
    const xEnt* eb = static_cast<const xShadowMgr*>(b)->ent;
    const bool pa = PlayerKind(ea);
    const bool pb = PlayerKind(eb);
    if (pa != pb)
    {
        return pa ? -1 : 1;
    }
    const f32 da = Dist2(ea);
    const f32 db = Dist2(eb);
    return da < db ? -1 : (da > db ? 1 : 0);
}

void xShadowManager_PreRender()
{
    if (no_shadows || !sMgrList)
    {
        return;
    }
    DropCachesPastMax();
    Prune();
}

// Runs the frame in fixed steps: prune, sort, assign caches, refill one, draw. The lists must not
// change during the draw, since it works by index. The collision filter is widened for the fill
// and put back at the end.
void xShadowManager_Render()
{
    // Comes before the early return, so the list is emptied each frame even with shadows switched
    // off.
    xShadow_ListClear();
    if (no_shadows || !sMgrList)
    {
        return;
    }
    xASSERT(SHADOW_CACHE_MAX <= CACHE_LIST_MAX);
    const u32 filter = xClumpColl_SetFilterFlags(u8(xClumpColl_FilterFlags | 0x20), xClumpColl_FilterFlagsAllMask,
                                                 xClumpColl_FilterFlagsAllEqual);

    if (RwCamera* cam = RwCameraGetCurrentCamera())
    {
        sViewPos = AsX(RwFrameGetLTM(RwCameraGetFrame(cam)))->pos;
    }
    DropCachesPastMax();
    Prune();
    std::qsort(sMgrList, size_t(sMgrCount), sizeof(xShadowMgr), CmpShadowMgr);

    const s32 head = std::min(SHADOW_CACHE_MAX, sMgrCount);
    bool cacheUsed[CACHE_LIST_MAX] = {};
    for (s32 i = 0; i < head; i++)
    {
        if (sMgrList[i].cache)
        {
            // Only the front records are asked. A record that the sort has just pushed back still
            // holds its cache, yet that cache counts as free here.
            cacheUsed[sMgrList[i].cache - sCacheList] = true;
        }
    }
    for (s32 i = 0; i < head; i++)
    {
        xShadowMgr& m = sMgrList[i];
        if (m.cache)
        {
            continue;
        }
        // A free cache can always be found: there are no more front records than caches, and no
        // two of them share one.
        for (s32 c = 0; c < SHADOW_CACHE_MAX; c++)
        {
            if (!cacheUsed[c])
            {
                cacheUsed[c] = true;
                m.cache = &sCacheList[c];
                // The cache still holds another caster's surroundings, so the record draws a blob
                // until its own refill.
                m.cacheReady = 0;
                m.priority = 1000;
                m.cache->entCount = 0;
                m.cache->polyCount = 0;
                break;
            }
        }
    }
    // Needed again after the handout: a record pushed back by the sort may still point at a cache
    // that now belongs to a front record.
    DropCachesPastMax();

    // One refill per frame: the cache refilled longest ago.
    xShadowMgr* refill = nullptr;
    for (s32 i = 0; i < head; i++)
    {
        xShadowMgr& m = sMgrList[i];
        m.priority++;
        // The strict comparison lets the first of equals win. Two new records both reach 1001; the
        // first is filled and drops to 0, and in the next frame the second leads with 1002 to 1.
        if (m.cache && (!refill || m.priority > refill->priority))
        {
            refill = &m;
        }
    }
    if (refill)
    {
        xVec3 centre;
        f32 radius = 0.0f;
        f32 strength = 0.0f;
        zEntGetShadowParams(refill->ent, &centre, &radius, &strength, RADIUS_CACHE);
        sEntSelf = refill->ent;
        xShadowVertical_FillCache(refill->cache, &centre, radius, CastDepth(refill->ent), SHADOW_MINNORMY, true, true);
        sEntSelf = nullptr;
        refill->priority = 0;
        refill->cacheReady = 1;
        if (enableNPCShadowOneEnt)
        {
            xShadow_PickEntForNPC(refill);
        }
    }

    for (s32 i = 0; i < sMgrCount; i++)
    {
        xShadowMgr& m = sMgrList[i];
        xEnt* e = m.ent;
        if (e->flags & 0x20)
        {
            continue;
        }
        s32 shadowOutside = 0;
        // Being out of view isn't enough to skip the entity, because its shadow may still fall
        // into the picture; both must be outside.
        if (xModelCullGroupPlusShadow(e->model, CastDepth(e), &shadowOutside) && shadowOutside)
        {
            continue;
        }
        if (m.cache && m.cacheReady && ShadowCamera)
        {
            ProjectRecord(m);
        }
        else
        {
            DrawBlob(e);
        }
    }

    xRenderStateResetAlphaDiscard();
    xClumpColl_RestoreFilterFlags(filter);
}

// Moves the entity that should receive an NPC's shadow to the front of the cache's list. With
// fewer than two entries there is nothing to choose. The result lasts until the cache is filled
// again.
void xShadow_PickEntForNPC(xShadowMgr* mgr)
{
    xEnt* e = mgr ? mgr->ent : nullptr;
    if (!e || e->baseType != BASE_TYPE_NPC_ENTITY || !mgr->cache || mgr->cache->entCount < 2)
    {
        return;
    }
    xASSERT(!(e->entShadow && e->entShadow->flg_castOnAllDFF));
    switch (gShadowPickMode)
    {
    case 1:
        xShadow_PickByBaseType(mgr);
        break;
    case 2:
        xShadow_PickByBounds(mgr);
        break;
    case 3:
        xShadow_PickByRayCast(mgr);
        break;
    default:
        break;
    }
}

// Looks for a moving object or platform first, then a static one, then anything that isn't a
// character. Within a group the earliest entry wins, and if none fits the order stays.
void xShadow_PickByBaseType(xShadowMgr* mgr)
{
    xShadowCache* c = mgr->cache;
    auto find = [&](auto pred) {
        for (s32 i = 0; i < c->entCount; i++)
        {
            if (pred(c->ent[i]->baseType))
            {
                return i;
            }
        }
        return -1;
    };
    s32 k = find([](u8 t) { return t == eBaseTypeDynamic || t == eBaseTypePlatform; });
    if (k < 0)
    {
        k = find([](u8 t) { return t == eBaseTypeStatic; });
    }
    if (k < 0)
    {
        k = find([](u8 t) { return t != eBaseTypeNPC && t != BASE_TYPE_NPC_ENTITY; });
    }
    if (k >= 0)
    {
        SwapToFront(c, k);
    }
}

void xShadow_PickByBounds(xShadowMgr* mgr)
{
    xShadowCache* c = mgr->cache;
    s32 best = 0;
    f32 bestSize = BoundSize(c->ent[0]);
    for (s32 i = 1; i < c->entCount; i++)
    {
        const f32 s = BoundSize(c->ent[i]);
        if (s > bestSize)
        {
            best = i;
            bestSize = s;
        }
    }
    SwapToFront(c, best);
}

void xShadow_PickByRayCast(xShadowMgr* mgr)
{
    xShadowCache* c = mgr->cache;
    s32 best = -1;
    f32 bestDist = 21.7f;
    for (s32 i = 0; i < c->entCount; i++)
    {
        xEnt* r = c->ent[i];
        if (!r->model || !r->model->Mat)
        {
            continue;
        }
        xRay3 ray{};
        ray.origin = r->model->Mat->pos;
        ray.dir = {0.0f, -1.0f, 0.0f};
        ray.min_t = 0.0f;
        ray.max_t = 10.5f;
        ray.flags = 0x0C00;
        xCollis coll{};
        coll.flags = 0x1F00;
        if (xRayHitsModel(&ray, r->model, &coll) && coll.dist <= bestDist)
        {
            best = i;
            bestDist = coll.dist;
        }
    }
    if (best >= 0)
    {
        SwapToFront(c, best);
    }
}

s32 xShadowManager_Count()
{
    return sMgrCount;
}

// Returns null for an index out of range. The pointer is good only until the list is next pruned
// or sorted.
xShadowMgr* xShadowManager_Get(s32 index)
{
    return index >= 0 && index < sMgrCount ? &sMgrList[index] : nullptr;
}
