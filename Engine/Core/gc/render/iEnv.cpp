/*
 * Loads, sorts, draws and frees the level's scenery, which arrives as separate JSP sections.
 * iEnvLoadBegin allocates the per-section tables and the world, iEnvLoadJSP fills one slot per
 * section, and iEnvLoadEnd builds a single draw list over all sections, sorted by material, with
 * opaque entries ahead of transparent ones. iEnvRender then walks one of the two halves and skips
 * sections whose visibility count hides them. iEnvStartup must come before loading, because the
 * sections' lightmapped materials are given the effect it creates.
 */
#include "iEnv.h"

#include "RpClump.h"
#include "RpMatFX.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwChunkIds.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iModel.h"
#include "iTime.h"
#include "xClumpColl.h"
#include "xDebug.h"
#include "xJSP.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModelRender.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// When not 0, sections with a visibility count of exactly 0 are drawn as well.
s32 iEnvAllJSPSActive = 0;
s32 renderJSPs = 1;
RpMTEffect* sEffectLightMap = nullptr;

namespace
{
// These two exist only between iEnvLoadBegin and iEnvLoadEnd. The world is the environment's own;
// the camera is created for the load and destroyed at its end.
RpWorld* sPipeWorld = nullptr;
RwCamera* sPipeCamera = nullptr;
iEnv* lastEnv = nullptr;
const iEnv* sCmpEnv = nullptr;
// The loaded world's material ids (scene memory).
const RpWorld* sMatWorld = nullptr;
// Position i belongs to material i of sMatWorld; iEnvWorldMaterialID relies on that match.
u32* sWorldMatIDs = nullptr;
s32 sNumWorldMatIDs = 0;

// Each section node's material joins the world's list once, in section
// order, so that the material effects given to world materials at scene
// enter reach the sections, which are drawn through the material-effects
// pipeline for it.
void RegisterWorldMaterials(iEnv* env)
{
    // Cleared first, so that each early return below leaves no ids from a previous world, and
    // lookups fall back to the plain index.
    sMatWorld = nullptr;
    sWorldMatIDs = nullptr;
    sNumWorldMatIDs = 0;
    if (env->world == nullptr)
    {
        return;
    }
    u32 total = 0;
    for (s32 i = 0; i < env->jsp_count; i++)
    {
        total += env->jsp_list[i] ? env->jsp_list[i]->jspNodeCount : 0;
    }
    if (total == 0)
    {
        return;
    }
    u32* ids = static_cast<u32*>(xMemAlloc(gActiveHeap, total * u32(sizeof(u32)), 0, eMemMgrTag_EnvSpatial, 0,
                                           "iEnv.cpp", "RegisterWorldMaterials", __LINE__));
    if (ids == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    s32 n = 0;
    for (s32 i = 0; i < env->jsp_count; i++)
    {
        xJSPHeader* jsp = env->jsp_list[i];
        if (jsp == nullptr || jsp->clump == nullptr)
        {
            continue;
        }
        // Counts every atomic, including those skipped by continue, because it is also the
        // atomic's position in jspNodeList.
        u32 node = 0;
        for (RpAtomic* a = jsp->clump->atomics; a && node < jsp->jspNodeCount && u32(n) < total;
             a = a->clumpNext, node++)
        {
            RpGeometry* g = RpAtomicGetGeometry(a);
            RpMaterial* m = g ? RpGeometryGetMaterial(g, 0) : nullptr;
            // The world must hand back exactly the next free position. With three ids stored, only
            // a result of 3 is accepted; any other result would put the ids out of step with the
            // world's list, so the atomic is passed over.
            if (m == nullptr || RpWorldAddMaterial(env->world, m) != n)
            {
                continue;
            }
            ids[n++] = get_matid(jsp, u32(jsp->jspNodeList[node].originalMatIndex), env->jsp_aid[i]);
            RpMatFXAtomicEnableEffects(a);
        }
    }
    sMatWorld = env->world;
    sWorldMatIDs = ids;
    sNumWorldMatIDs = n;
}
// Lets CmpMatOrder use the material colour as its last key. iEnvMatOrderSetup turns it on before
// it sorts.
s32 sColorCompare = 0;
#ifdef X_DEBUG
s32 debugNoJspsRendering = 0;
bool sReportedDecrements = false;
bool sReportedIncrements = false;
#endif

// The lightmap effect's combiner stages, as the pipeline sets them up:
// stage 0 adds the lightmap (texture map 0) to the rasterised colour, stage
// 1 multiplies by the base texture (texture map 1).
struct TevStage
{
    u8 colorIn[4];
    u8 alphaIn[4];
    u8 texCoord;
    u8 texMap;
};
enum : u8
{
    kZero,
    kOne,
    kTexC,
    kRasC,
    kCPrev,
    kTexA,
    kRasA,
    kAPrev
};
// The four inputs are a, b, c, d of the GX combiner, d + (1 - c) * a + c * b. Here a = 0 and c =
// 1, which leaves raster colour plus lightmap; in the second stage a and d are 0, which leaves
// previous colour times texture. Alpha passes through the first stage and is multiplied by the
// texture's in the second.
constexpr TevStage sTevOpAddLightmap{{kZero, kTexC, kOne, kRasC}, {kZero, kZero, kZero, kRasA}, 0, 0};
constexpr TevStage sTevOpModulate{{kZero, kCPrev, kTexC, kZero}, {kZero, kTexA, kAPrev, kZero}, 1, 1};
[[maybe_unused]] constexpr TevStage sLightMapStages[2] = {sTevOpAddLightmap, sTevOpModulate};

// Gives -1 when there is no match. A null jsp can match an empty slot, which is why the visibility
// functions test jsp for null as well as the result.
s32 FindSection(const iEnv* env, const xJSPHeader* jsp)
{
    for (s32 i = 0; env && env->jsp_list && i < env->jsp_count; i++)
    {
        if (env->jsp_list[i] == jsp)
        {
            return i;
        }
    }
    return -1;
}

// Materials with the dual-texture effect draw their lightmap through the
// two-texture effect: the pre-lit colours give way to it.
RpAtomic* ConvertLightmaps(RpAtomic* atomic, void*)
{
    RpGeometry* g = RpAtomicGetGeometry(atomic);
    if (g == nullptr)
    {
        return atomic;
    }
    for (s32 m = 0; m < RpGeometryGetNumMaterials(g); m++)
    {
        RpMaterial* mat = RpGeometryGetMaterial(g, m);
        if (RpMatFXMaterialGetEffects(mat) != rpMATFXEFFECTDUAL)
        {
            continue;
        }
        const s32 numVerts = RpGeometryGetNumVertices(g);
        xASSERTMSG(numVerts > 0, "vert_size > 0");
        RwRGBA* prelit = RpGeometryGetPreLightColors(g);
        // The first stage adds the lightmap to the raster colour, so black vertices keep the old
        // baked light from being counted on top of it. Alpha is left alone because that stage
        // passes it on. The colours belong to the geometry, so its other materials lose them too.
        for (s32 v = 0; prelit && v < numVerts; v++)
        {
            prelit[v].red = prelit[v].green = prelit[v].blue = 0;
        }
        if (RpMaterialMTCreate(mat, rwID_GAMECUBE, 2))
        {
            RpMaterialMTSetEffect(mat, sEffectLightMap);
            // The slots must agree with the combiner table: slot 0 is the lightmap on the second
            // set of texture coordinates, slot 1 the base texture on the first.
            RpMaterialMTSetTexture(mat, 0, RpMatFXMaterialGetDualTexture(mat));
            RpMaterialMTSetCoords(mat, 0, 1);
            RpMaterialMTSetTexture(mat, 1, RpMaterialGetTexture(mat));
            RpMaterialMTSetCoords(mat, 1, 0);
        }
    }
    return atomic;
}

const RpMaterial* FirstMaterial(const RpAtomic* atomic)
{
    const RpGeometry* g = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
    return g && RpGeometryGetNumMaterials(g) > 0 ? RpGeometryGetMaterial(g, 0) : nullptr;
}

const char* TextureName(const RwTexture* t)
{
    return t ? t->name : "";
}

s32 CmpI(const char* a, const char* b)
{
    const s32 r = xStricmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

template <class T>
s32 Cmp(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Red lands in the top byte, so comparing two results orders by red, then green, blue and alpha.
// Red 255, green 128, blue 0, alpha 255 gives 0xFF8000FF.
u32 PackedColour(const RpMaterial* m)
{
    const RwRGBA* c = RpMaterialGetColor(m);
    return u32(c->red) << 24 | u32(c->green) << 16 | u32(c->blue) << 8 | u32(c->alpha);
}

bool AnyTextureWithAlpha(const RpAtomic* atomic)
{
    const RpGeometry* g = RpAtomicGetGeometry(atomic);
    for (s32 m = 0; g && m < RpGeometryGetNumMaterials(g); m++)
    {
        const RwTexture* t = RpMaterialGetTexture(RpGeometryGetMaterial(g, m));
        const RwRaster* r = t ? t->raster : nullptr;
        // A raster that is part of another is judged by its parent's flags; one without a parent
        // is judged by its own.
        const RwRaster* parent = r ? (r->parent ? r->parent : r) : nullptr;
        if (parent && (parent->gcExt.flags & rwGAMECUBERASTERHASALPHA))
        {
            return true;
        }
    }
    return false;
}

void SetState(RwRenderState state, u32 value)
{
    RwRenderStateSet(state, reinterpret_cast<void*>(uintptr_t(value)));
}

u32 GetState(RwRenderState state)
{
    uintptr_t v = 0;
    RwRenderStateGet(state, &v);
    return u32(v);
}
} // namespace

void iEnvStartup()
{
    // Two stages and two coordinate generators; the stages are the table above.
    sEffectLightMap = RpMTEffectCreate("sEffectLightMap");
    if (sEffectLightMap)
    {
        sEffectLightMap->numTexGens = 2;
        sEffectLightMap->numStages = 2;
    }
}

// count is the number of slots to allocate, and a negative one is taken as 0. The level's other
// load calls write into these tables, so this has to come first.
void iEnvLoadBegin(iEnv* env, s32 dataType, s32 count)
{
    if (env == nullptr || dataType != 0)
    {
        return;
    }
    const u32 n = u32(count > 0 ? count : 0);
    // A request for 0 bytes becomes 4, so an environment without sections still gets real
    // pointers. The memory is zeroed, which makes unfilled slots null sections with a visibility
    // count of 0.
    auto alloc = [&](u32 bytes) {
        void* p = xMemAlloc(gActiveHeap, bytes ? bytes : 4, 0, eMemMgrTag_EnvSpatial, 0, "iEnv.cpp", "iEnvLoadBegin",
                            __LINE__);
        if (p)
        {
            std::memset(p, 0, bytes ? bytes : 4);
        }
        return p;
    };
    env->jsp_aid = static_cast<u32*>(alloc(n * u32(sizeof(u32))));
    env->jsp_list = static_cast<xJSPHeader**>(alloc(n * u32(sizeof(xJSPHeader*))));
    env->jsp_bound = static_cast<xBox*>(alloc(n * u32(sizeof(xBox))));
    env->jsp_visibilityCount = static_cast<s32*>(alloc(n * u32(sizeof(s32))));
    env->jspMatOrderList = nullptr;
    env->jspMatOrderCount = 0;
    // iEnvLoadJSP does not raise this. It has to be set by the time iEnvLoadEnd runs, or the draw
    // list comes out empty.
    env->jsp_count = 0;
    xASSERTMSG(env->world == nullptr, "env->world == NULL");
    if (env->world == nullptr)
    {
        iAsyncLockRWSentry lock;
        // RwBBox takes the upper corner first, so this spans -1000 to 1000 on each axis.
        RwBBox box{{1000.0f, 1000.0f, 1000.0f}, {-1000.0f, -1000.0f, -1000.0f}};
        env->world = RpWorldCreate(&box);
        xASSERTMSG(env->world, "env->world");
    }
    sPipeWorld = env->world;
    sPipeCamera = iCameraCreate(s32(FB_XRES), s32(FB_YRES), 0);
    if (sPipeWorld && sPipeCamera)
    {
        iAsyncLockRWSentry lock;
        RpWorldAddCamera(sPipeWorld, sPipeCamera);
    }
}

// Keeps a pointer to data and changes it in place, so the buffer must be writable and must live as
// long as the environment uses the section. index has to be below the count given to
// iEnvLoadBegin; only negative values are turned away here.
bool iEnvLoadJSP(iEnv* env, u32 assetID, const void* data, u32 size, s32 dataType, s32 index)
{
    if (env == nullptr || dataType != 0 || data == nullptr || size < 4 || index < 0)
    {
        return false;
    }
    xJSPHeader* jsp = static_cast<xJSPHeader*>(const_cast<void*>(data));
    // Four bytes are compared, so the terminating zero after the three letters must match as well.
    if (std::memcmp(jsp->idtag, "JSP", 4) != 0)
    {
        return false; // a clump stream's placeholder
    }
    env->jsp_aid[index] = assetID;
    env->jsp_list[index] = jsp;
    env->jsp_visibilityCount[index] = 0;
    {
        iAsyncLockRWSentry lock;
        if (jsp->clump)
        {
            RpClumpForAllAtomics(jsp->clump, ConvertLightmaps, nullptr);
        }
    }
    // Runs ahead of iBuildJSPBound, which reads the triangles through the tree's triVerts
    // pointers.
    xClumpColl_InstancePointers(jsp->colltree, jsp->clump);
    iBuildJSPBound(jsp->colltree, env->jsp_bound[index]);
    return true;
}

// Call it once all sections are in place: the draw list and the material ids are sized from the
// sections present now, and a section added later would not be drawn.
void iEnvLoadEnd(iEnv* env, s32 dataType)
{
    if (env == nullptr || dataType != 0)
    {
        return;
    }
    iEnvMatOrderSetup(env);
    RegisterWorldMaterials(env);
    if (sPipeCamera)
    {
        iAsyncLockRWSentry lock;
        if (sPipeWorld)
        {
            // The camera leaves the world before it is destroyed, so the world is not left holding
            // a dead camera.
            RpWorldRemoveCamera(sPipeWorld, sPipeCamera);
        }
    }
    if (sPipeCamera)
    {
        iCameraDestroy(sPipeCamera);
    }
    sPipeCamera = nullptr;
    sPipeWorld = nullptr;
    // Taken last, after the draw list and the id table have been allocated.
    env->memlvl = xMemGetBase();
}

void iEnvSetup(iEnv* env)
{
    lastEnv = env;
}

void iEnvDefaultLighting(iEnv*)
{
}

void iEnvLightingBasics(iEnv*, xEnvAsset*)
{
}

// Returns 0 only when two entries agree in every key compared, and iEnvMatOrderSetup then puts
// them in one material group. sortOrder has to stay the first key, because the split into opaque
// and transparent entries relies on it.
int CmpMatOrder(const void* pa, const void* pb)
{
    const iEnvMatOrder& a = *static_cast<const iEnvMatOrder*>(pa);
    const iEnvMatOrder& b = *static_cast<const iEnvMatOrder*>(pb);
    if (s32 r = Cmp(a.nodeInfo->sortOrder, b.nodeInfo->sortOrder))
    {
        return r;
    }
    // Among equal sort orders, nodes that write depth come before those that do not.
    if (s32 r = Cmp(a.nodeInfo->nodeFlags & XJSP_NODE_NOZWRITE, b.nodeInfo->nodeFlags & XJSP_NODE_NOZWRITE))
    {
        return r;
    }
    const RpMaterial* ma = FirstMaterial(a.atomic);
    const RpMaterial* mb = FirstMaterial(b.atomic);
    const s32 fa = ma ? s32(RpMatFXMaterialGetEffects(ma)) : 0;
    const s32 fb = mb ? s32(RpMatFXMaterialGetEffects(mb)) : 0;
    if (s32 r = Cmp(fa, fb))
    {
        return r;
    }
    if (s32 r = Cmp(a.nodeInfo->nodeFlags & XJSP_NODE_TWOSIDED, b.nodeInfo->nodeFlags & XJSP_NODE_TWOSIDED))
    {
        return r;
    }
    // Entries without a material sort first and equal each other. This also protects the reads
    // below, which need both materials.
    if (ma == nullptr || mb == nullptr)
    {
        return Cmp(ma != nullptr, mb != nullptr);
    }
    if (s32 r = CmpI(TextureName(RpMaterialGetTexture(ma)), TextureName(RpMaterialGetTexture(mb))))
    {
        return r;
    }
    // fa and fb are equal by now, so testing one covers both.
    if (fa == rpMATFXEFFECTDUAL || fa == rpMATFXEFFECTDUALUVTRANSFORM)
    {
        if (s32 r =
                CmpI(TextureName(RpMatFXMaterialGetDualTexture(ma)), TextureName(RpMatFXMaterialGetDualTexture(mb))))
        {
            return r;
        }
    }
    const RwSurfaceProperties* sa = RpMaterialGetSurfaceProperties(ma);
    const RwSurfaceProperties* sb = RpMaterialGetSurfaceProperties(mb);
    if (s32 r = Cmp(sa->ambient, sb->ambient))
    {
        return r;
    }
    if (s32 r = Cmp(sa->specular, sb->specular))
    {
        return r;
    }
    if (s32 r = Cmp(sa->diffuse, sb->diffuse))
    {
        return r;
    }
    if (sColorCompare)
    {
        return Cmp(PackedColour(ma), PackedColour(mb));
    }
    return 0;
}

void iEnvMatOrderSetup(iEnv* env)
{
    u32 total = 0;
    for (s32 i = 0; i < env->jsp_count; i++)
    {
        total += env->jsp_list[i] ? env->jsp_list[i]->jspNodeCount : 0;
    }
    // Zeroed before anything can fail, so an early return leaves both render passes with an empty
    // range.
    env->jspMatOrderCount = 0;
    env->numOpaque = 0;
    env->numTransparent = 0;
    if (total == 0)
    {
        return;
    }
    // Section index, node index and the two pass counts are stored as u16, which sets this limit.
    xASSERTMSG(total <= 65535, "i <= 65535");
    total = std::min<u32>(total, 65535);
    env->jspMatOrderList =
        static_cast<iEnvMatOrder*>(xMemAlloc(gActiveHeap, total * u32(sizeof(iEnvMatOrder)), 0, eMemMgrTag_EnvSpatial,
                                             0, "iEnv.cpp", "iEnvMatOrderSetup", __LINE__));
    if (env->jspMatOrderList == nullptr)
    {
        return;
    }
    u32 n = 0;
    for (s32 i = 0; i < env->jsp_count && i <= 65535; i++)
    {
        xJSPHeader* jsp = env->jsp_list[i];
        if (jsp == nullptr || jsp->clump == nullptr)
        {
            continue;
        }
        u32 node = 0;
        for (RpAtomic* a = jsp->clump->atomics; a && node < jsp->jspNodeCount && n < total; a = a->clumpNext, node++)
        {
            xASSERTMSG(node <= 65535, "nodeIndex <= 65535");
            env->jspMatOrderList[n++] = iEnvMatOrder{u16(i), u16(node), 0, a, &jsp->jspNodeList[node]};
        }
    }
    sCmpEnv = env;
    sColorCompare = 1;
    // A stable sort keeps entries with equal keys in section and node order, so the same level
    // always yields the same list.
    std::stable_sort(env->jspMatOrderList, env->jspMatOrderList + n,
                     [](const iEnvMatOrder& a, const iEnvMatOrder& b) { return CmpMatOrder(&a, &b) < 0; });
    // Groups count from 1 and go up wherever neighbours differ: materials A, A, B get 1, 1, 2.
    // This works only on the sorted list, where equal entries are adjacent.
    s32 group = 0;
    for (u32 k = 0; k < n; k++)
    {
        if (k == 0 || CmpMatOrder(&env->jspMatOrderList[k - 1], &env->jspMatOrderList[k]) != 0)
        {
            group++;
        }
        env->jspMatOrderList[k].matGroup = group;
    }
    // Sort orders of 2 and above are transparent. With orders 0, 1, 1, 2, 3 the first such entry
    // is at 3, giving 3 opaque and 2 transparent; if there is none, all entries are opaque.
    u32 opaque = n;
    for (u32 k = 0; k < n; k++)
    {
        if (env->jspMatOrderList[k].nodeInfo->sortOrder >= 2)
        {
            opaque = k;
            break;
        }
    }
    env->jspMatOrderCount = s32(n);
    env->numOpaque = u16(opaque);
    env->numTransparent = u16(n - opaque);
}

bool iEnvIsJSPVisible(const iEnv* env, s32 index)
{
#ifdef X_DEBUG
    if (debugNoJspsRendering)
    {
        return true;
    }
#endif
    if (env == nullptr || index < 0 || index >= env->jsp_count || env->jsp_visibilityCount == nullptr)
    {
        return false;
    }
    // A positive count shows the section and 0 leaves it to iEnvAllJSPSActive. A negative count,
    // from more Decs than Incs, makes it blink: hidden for iTimeGet values 0 to 124, shown for 125
    // to 249, and so on.
    const s32 k = env->jsp_visibilityCount[index];
    if (k > 0)
    {
        return true;
    }
    if (k == 0)
    {
        return iEnvAllJSPSActive != 0;
    }
    return ((iTimeGet() / 125) & 1) != 0;
}

void iEnvMatOrderRenderGC(iEnv* env, bool transparent)
{
    SetState(rwRENDERSTATEZTESTENABLE, 1);
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
    // With 3 opaque and 2 transparent entries, the opaque pass draws 0 to 2 and the transparent
    // pass 3 to 4.
    const u32 first = transparent ? env->numOpaque : 0;
    const u32 last = transparent ? u32(env->numOpaque) + env->numTransparent : env->numOpaque;
    bool cullOff = false;
    bool zWriteOff = false;
    const u32 savedCull = GetState(rwRENDERSTATECULLMODE);
    for (u32 k = first; k < last && k < u32(env->jspMatOrderCount); k++)
    {
        const iEnvMatOrder& e = env->jspMatOrderList[k];
        // Hidden and culled entries are skipped before any state is touched, so cullOff and
        // zWriteOff keep matching what has really been set.
        if (!iEnvIsJSPVisible(env, e.jspIndex) || !(RpAtomicGetFlags(e.atomic) & rpATOMICRENDER))
        {
            continue;
        }
        RwFrame* frame = RpAtomicGetFrame(e.atomic);
        xSphere sphere{};
        iModelWorldBoundSphere(e.atomic, frame ? reinterpret_cast<const xMat4x3*>(RwFrameGetLTM(frame)) : nullptr,
                               &sphere);
        if (xModelSphereCull(&sphere))
        {
            continue;
        }
        const u16 flags = e.nodeInfo->nodeFlags;
        // State is changed only where an entry differs from the one drawn before it; sorting on
        // these flags keeps such changes few.
        if ((flags & XJSP_NODE_TWOSIDED) && !cullOff)
        {
            SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
            cullOff = true;
        }
        else if (!(flags & XJSP_NODE_TWOSIDED) && cullOff)
        {
            SetState(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
            cullOff = false;
        }
        if ((flags & XJSP_NODE_NOZWRITE) && !zWriteOff)
        {
            SetState(rwRENDERSTATEZWRITEENABLE, 0);
            zWriteOff = true;
        }
        else if (!(flags & XJSP_NODE_NOZWRITE) && zWriteOff)
        {
            SetState(rwRENDERSTATEZWRITEENABLE, 1);
            zWriteOff = false;
        }
        static const s32 kDiscard[4] = {0, 100, 150, 200};
        // Nodes that do not write depth always take class 0. For the others the two class bits
        // pick the reference, so class 2 gives 150.
        const u32 cls = (flags & XJSP_NODE_NOZWRITE) ? 0u : u32(flags >> XJSP_NODE_ALPHACLASS_SHIFT) & 3u;
        s32 ref = kDiscard[cls];
        // Class 0 with an alpha texture still gets a reference of 1, so the discard is on for it;
        // without alpha the discard is not touched.
        if (ref == 0 && AnyTextureWithAlpha(e.atomic))
        {
            ref = 1;
        }
        if (ref != 0)
        {
            xRenderStateSetAlphaDiscard(ref);
        }
        RpAtomicRender(e.atomic);
        if (ref != 0)
        {
            // Switched off again after each atomic, so the next one does not inherit this
            // reference.
            xRenderStateSetAlphaDiscard(0);
        }
    }
    if (cullOff)
    {
        SetState(rwRENDERSTATECULLMODE, savedCull ? savedCull : u32(rwCULLMODECULLBACK));
    }
    // Both are left on for whatever is drawn next, regardless of how they stood on entry.
    SetState(rwRENDERSTATEZTESTENABLE, 1);
    SetState(rwRENDERSTATEZWRITEENABLE, 1);
}

void iEnvRender(iEnv* env, bool transparent)
{
    if (env == nullptr)
    {
        return;
    }
    SetState(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
    SetState(rwRENDERSTATEDESTBLEND, rwBLENDINVSRCALPHA);
    if (env->jsp_count > 0)
    {
        iEnvMatOrderRenderGC(env, transparent);
    }
    lastEnv = env;
#ifdef X_DEBUG
    for (s32 i = 0; i < env->jsp_count; i++)
    {
        const s32 k = env->jsp_visibilityCount[i];
        if (k < 0 && !sReportedDecrements)
        {
            sReportedDecrements = true;
            xFAIL("JSP '%s' had too many Decrements (once only assertion)", xSTAssetNameOrID(env->jsp_aid[i]));
        }
        if (k > 4 && !sReportedIncrements)
        {
            sReportedIncrements = true;
            xFAIL("JSP '%s' had suspiciously high Inc's\n (more than 4, missing Dec's?)",
                  xSTAssetNameOrID(env->jsp_aid[i]));
        }
    }
#endif
    // A level with a single section has its count set to 1 after each pass, so it stays visible
    // whatever Inc and Dec do. As this follows the drawing, it counts from the next pass on.
    if (env->jsp_count == 1)
    {
        env->jsp_visibilityCount[0] = 1;
    }
}

void iEnvJSPVisibilityInc(iEnv* env, xJSPHeader* jsp)
{
    const s32 i = FindSection(env, jsp);
    if (i < 0 || jsp == nullptr)
    {
        xFAIL("JSP Inc event for JSP that doesn't exist!");
        return;
    }
    // The associated group is told only when the count leaves 0: going from 0 to 1 shows it, going
    // from 1 to 2 does not. iEnvJSPVisibilityDec mirrors this on the step from 1 to 0.
    if (env->jsp_visibilityCount[i] == 0)
    {
        zJSPExtraDataShowAssociatedGroup(env->jsp_aid[i], true);
    }
    env->jsp_visibilityCount[i]++;
}

void iEnvJSPVisibilityDec(iEnv* env, xJSPHeader* jsp)
{
    const s32 i = FindSection(env, jsp);
    if (i < 0 || jsp == nullptr)
    {
        xFAIL("JSP Dec event for JSP that doesn't exist!");
        return;
    }
    if (env->jsp_visibilityCount[i] == 1)
    {
        zJSPExtraDataShowAssociatedGroup(env->jsp_aid[i], false);
    }
    env->jsp_visibilityCount[i]--;
}

void iEnvJSPOn(iEnv* env, xJSPHeader* jsp)
{
    const s32 i = FindSection(env, jsp);
    if (i < 0 || jsp == nullptr)
    {
        xFAIL("JSP on event for JSP that doesn't exist!");
        return;
    }
    if (env->jsp_visibilityCount[i] == 0)
    {
        zJSPExtraDataShowAssociatedGroup(env->jsp_aid[i], true);
    }
    // Sets the count outright instead of adding, so earlier Incs are forgotten and a single Dec
    // hides the section again.
    env->jsp_visibilityCount[i] = 1;
}

void iEnvJSPOff(iEnv* env, xJSPHeader* jsp)
{
    const s32 i = FindSection(env, jsp);
    if (i < 0 || jsp == nullptr)
    {
        xFAIL("JSP off event for JSP that doesn't exist!");
        return;
    }
    if (env->jsp_visibilityCount[i] == 1)
    {
        zJSPExtraDataShowAssociatedGroup(env->jsp_aid[i], false);
    }
    // A Dec that arrives after this takes the count to -1, which iEnvIsJSPVisible treats as
    // blinking.
    env->jsp_visibilityCount[i] = 0;
}

void iEnvLightPreRender(iEnv* env, RpLight* light)
{
    for (s32 i = 0; env && i < env->jsp_count; i++)
    {
        // Only a positive count takes the light. iEnvLightPostRender clears every section instead,
        // so one whose count changed in between does not keep it.
        if (env->jsp_visibilityCount[i] > 0)
        {
            xJSP_ApplyLocalLight(env->jsp_list[i], light);
        }
    }
}

void iEnvLightPostRender(iEnv* env)
{
    for (s32 i = 0; env && i < env->jsp_count; i++)
    {
        xJSP_ClearLocalLight(env->jsp_list[i]);
    }
}

void iEnvEndRenderFX(iEnv*)
{
    // No effects world is in use.
}

void iEnvFree(iEnv* env)
{
    if (env == nullptr)
    {
        return;
    }
    // The id table is scene memory and is not released here, only forgotten, so that a later world
    // at the same address cannot pick up old ids.
    if (env->world == sMatWorld)
    {
        sMatWorld = nullptr;
        sWorldMatIDs = nullptr;
        sNumWorldMatIDs = 0;
    }
    iAsyncLockRWSentry lock;
    // Holds the addresses of the three world pointers, so the loop can set each to null in env
    // after destroying it; a second call then finds nothing to do.
    struct
    {
        RpWorld** world;
        const char* what;
    } worlds[] = {{&env->world, ""}, {&env->fx, "(fx)"}, {&env->collision, "(collision)"}};
    for (auto& w : worlds)
    {
        if (*w.world == nullptr)
        {
            continue;
        }
        if (!RpWorldDestroy(*w.world))
        {
            DBprintf(DBML_ERR, "FAILED iEnvFree:RpWorldDestroy%s\n", w.what);
        }
        *w.world = nullptr;
    }
}

// Grows the box corner by corner over the triangles' vertices. A null tree leaves it as xBox{},
// and triangles without vertices are skipped.
void iBuildJSPBound(const xClumpCollBSPTree* tree, xBox& box)
{
    box = xBox{};
    for (s32 i = 0; tree && i < tree->numTriangles; i++)
    {
        const RwV3d* v = tree->triVerts[i];
        for (s32 k = 0; v && k < 3; k++)
        {
            box.upper.x = std::max(box.upper.x, v[k].x);
            box.upper.y = std::max(box.upper.y, v[k].y);
            box.upper.z = std::max(box.upper.z, v[k].z);
            box.lower.x = std::min(box.lower.x, v[k].x);
            box.lower.y = std::min(box.lower.y, v[k].y);
            box.lower.z = std::min(box.lower.z, v[k].z);
        }
    }
}

u32 iEnvWorldMaterialID(const RpWorld* world, s32 index)
{
    if (world != nullptr && world == sMatWorld && index >= 0 && index < sNumWorldMatIDs)
    {
        return sWorldMatIDs[index];
    }
    // Other worlds and positions outside the table get their index back as the id: with 5 ids
    // stored, index 7 returns 7.
    return u32(index);
}
