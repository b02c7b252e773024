// The 3-D kit's atomic drawing.
//
// BM_LitTexturedTriangles draws a full-screen grid of lit, textured
// triangles (640 x 480 pixels) per iteration; its counter ratio_to_fill is
// the time per frame divided by the time of a plain memset of the same
// frame-buffer words, measured in the same run.
//
// BM_SkinnedVertices places a 2,000-vertex mesh skinned by four weights per
// vertex; BM_RigidVertices places the same vertices with one matrix. The
// meshes have no triangles, so each iteration is vertex work only; the
// skinned run's counter ratio_to_rigid is its time per iteration divided
// by the rigid run's, measured in the same run.

#include "GXRaster.h"
#include "RpClump.h"
#include "RpLight.h"
#include "RpSkin.h"
#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwMatrix.h"
#include "RwPlugins.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "VIRenderModes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
// Draws a lit grid and places two point meshes through the graphics kit, timing each against a
// cheaper baseline. K() starts the engine and builds the camera, atomics and lights on first use,
// and the later runs share them. The baselines pass through g_fillSeconds and g_rigidSeconds: the
// fill and rigid runs store them, and the triangle and skinned runs divide by them. If a baseline
// run was filtered out, the dependent run measures its own first. Drawing has to happen between
// RwCameraBeginUpdate and RwCameraEndUpdate.
constexpr RwInt32 kW = 640, kH = 480;
constexpr RwInt32 kCols = 32, kRows = 24;
constexpr RwInt32 kSkinVerts = 2000;

struct Kit
{
    RwCamera* camera = nullptr;
    RpAtomic* grid = nullptr;
    RpAtomic* skinned = nullptr;
    RpAtomic* rigid = nullptr;
    RpHAnimHierarchy* hierarchy = nullptr;
    RpLight* lights[2] = {};
    bool ready = false;
};

void Quiet(RwDebugType, const RwChar*)
{
}

// Takes over the caller's reference to the geometry: after the call g lives only as long as the
// atomic holds it. The atomic gets a fresh frame, which leaves the vertices where the mesh put
// them.
RpAtomic* MakeAtomic(RpGeometry* g)
{
    RpAtomic* a = RpAtomicCreate();
    RpAtomicSetGeometry(a, g, 0);
    RpGeometryDestroy(g); // the atomic holds it
    RwFrame* f = RwFrameCreate();
    RpAtomicSetFrame(a, f);
    return a;
}

RpGeometry* Grid()
{
    // Covers the view at depth 5 (view window 0.5 x 0.375).
    const RwInt32 nv = (kCols + 1) * (kRows + 1);
    RpGeometry* g = RpGeometryCreate(nv, kCols * kRows * 2,
                                     rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT | rpGEOMETRYTEXTURED);
    RwV3d* p = g->morphTarget->verts;
    RwV3d* n = g->morphTarget->normals;
    for (RwInt32 y = 0; y <= kRows; y++)
    {
        for (RwInt32 x = 0; x <= kCols; x++)
        {
            const RwInt32 i = y * (kCols + 1) + x;
            // At depth 5 the window reaches 2.5 across and 1.875 up from the centre; 2.6 and 1.95
            // overshoot it by 4%, so no edge pixel is left bare.
            p[i] = RwV3d{2.6f - 5.2f * RwReal(x) / kCols, 1.95f - 3.9f * RwReal(y) / kRows, 5.0f};
            n[i] = RwV3d{0.3f, 0.2f, -0.93f};
            // The coordinates end at 8 across and 6 down, so the texture has to repeat over the
            // grid.
            g->texCoords[0][i] = RwTexCoords{RwReal(x) / 4, RwReal(y) / 4};
        }
    }
    RwInt32 t = 0;
    for (RwInt32 y = 0; y < kRows; y++)
    {
        for (RwInt32 x = 0; x < kCols; x++)
        {
            // The corners of a cell: a and b on one row, c and d on the next, 33 vertices on. Cell
            // 0 has a = 0, b = 1, c = 33, d = 34 and gives triangles (0, 33, 34) and (0, 34, 1),
            // which share the diagonal from a to d.
            const RwUInt16 a = RwUInt16(y * (kCols + 1) + x), b = RwUInt16(a + 1), c = RwUInt16(a + kCols + 1),
                           d = RwUInt16(c + 1);
            g->triangles[t++] = RpTriangle{{a, c, d}, 0};
            g->triangles[t++] = RpTriangle{{a, d, b}, 0};
        }
    }
    RpMaterial* m = RpMaterialCreate();
    RwRaster* r = rwRasterCreateNative(64, 64, 6, 1, false); // RGBA8
    RwTexture* tex = RwTextureCreate(r);
    for (RwInt32 y = 0; y < 64; y++)
    {
        for (RwInt32 x = 0; x < 64; x++)
        {
            // A checkerboard of 8-texel squares, bright where the column and row of the square add
            // up to an odd number.
            const RwUInt8 v = ((x / 8 + y / 8) & 1) ? 255 : 96;
            rwRasterWritePixel(r, x, y, RwRGBA{v, v, v, 255});
        }
    }
    RwTextureSetFilterMode(tex, rwFILTERLINEAR);
    RpMaterialSetTexture(m, tex);
    // Drops this function's own reference; the material keeps the texture alive, just as the
    // geometry keeps the material below.
    RwTextureDestroy(tex);
    RpGeometryAddMaterial(g, m);
    RpMaterialDestroy(m);
    return g;
}

// Both variants have the same vertices and normals, so the timings differ by the skinning. h is
// written only when skinned is true; otherwise the caller's pointer is left as it was.
RpGeometry* SkinMesh(bool skinned, RpHAnimHierarchy*& h)
{
    RpGeometry* g = RpGeometryCreate(kSkinVerts, 0, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
    std::vector<RwUInt32> idx(kSkinVerts);
    std::vector<RwMatrixWeights> w(kSkinVerts);
    for (RwInt32 v = 0; v < kSkinVerts; v++)
    {
        g->morphTarget->verts[v] = RwV3d{RwReal(v % 20) * 0.1f, RwReal(v / 20) * 0.02f, 5.0f};
        g->morphTarget->normals[v] = RwV3d{0, 0, -1};
        const RwUInt32 b = RwUInt32(v % 7);
        // Packs four bone indices, lowest byte first. b runs from 0 to 6, so the highest index is
        // 9, the last of the 10 bones; vertex 6 gets bones 6, 7, 8 and 9, packed as 0x09080706.
        idx[v] = b | ((b + 1) << 8) | ((b + 2) << 16) | ((b + 3) << 24);
        // The weights are all nonzero, so no vertex can skip a bone, and they add up to 1, which
        // keeps the blend from scaling the mesh.
        w[v] = RwMatrixWeights{0.4f, 0.3f, 0.2f, 0.1f};
    }
    RpMaterial* m = RpMaterialCreate();
    RpGeometryAddMaterial(g, m);
    RpMaterialDestroy(m);
    if (skinned)
    {
        std::vector<RwMatrix> bones(10);
        for (RwMatrix& b : bones)
        {
            RwMatrixSetIdentity(&b);
        }
        RpSkinGeometrySetSkin(g, RpSkinCreate(kSkinVerts, 10, w.data(), idx.data(), bones.data()));
        h = RpHAnimHierarchyCreate(10, nullptr, nullptr, 0, 36);
        for (RwInt32 i = 0; i < 10; i++)
        {
            const RwV3d axis{0, 0, 1};
            // Bone i turns by 3 * i degrees about z, from 0 up to 27, so the blended matrices
            // differ. Replacing means the array's earlier contents don't matter.
            RwMatrixRotate(&h->pMatrixArray[i], &axis, RwReal(i) * 3.0f, rwCOMBINEREPLACE);
        }
    }
    return g;
}

// Later calls return at the ready test, because the engine must be started only once per process.
// The plugins are attached between RwEngineInit and RwEngineOpen, as RenderWare requires, and
// before any geometry, since they extend the objects created afterwards.
Kit& K()
{
    static Kit k;
    if (k.ready)
    {
        return k;
    }
    // The configuration points at the mode, and both are static so that the pointers stay valid
    // after this function returns.
    static _GXRenderModeObj mode = GXNtsc480IntDf;
    static RwGameCubeDeviceConfig config{&mode, 1, 131072};
    RwDebugSetHandler(Quiet);
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
    RpSkinPluginAttach();
    RpHAnimPluginAttach();
    RwEngineOpenParams p{&config};
    RwEngineOpen(&p);
    RwEngineStart();
    k.camera = RwCameraCreate();
    RwCameraSetFrame(k.camera, RwFrameCreate());
    RwCameraSetRaster(k.camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(k.camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPEZBUFFER));
    const RwV2d window{0.5f, 0.375f};
    RwCameraSetViewWindow(k.camera, &window);
    RwCameraSetNearClipPlane(k.camera, 0.5f);
    RwCameraSetFarClipPlane(k.camera, 100.0f);
    k.grid = MakeAtomic(Grid());
    RpHAnimHierarchy* none = nullptr;
    k.rigid = MakeAtomic(SkinMesh(false, none));
    // SkinMesh fills k.hierarchy through its reference parameter, so this has to come before the
    // hierarchy is tied to the atomic.
    k.skinned = MakeAtomic(SkinMesh(true, k.hierarchy));
    RpSkinAtomicSetHAnimHierarchy(k.skinned, k.hierarchy);
    k.lights[0] = RpLightCreate(rpLIGHTAMBIENT);
    const RwRGBAReal dim{0.3f, 0.3f, 0.3f, 1.0f};
    RpLightSetColor(k.lights[0], &dim);
    k.lights[1] = RpLightCreate(rpLIGHTDIRECTIONAL);
    // An unturned frame aims the light along +z, so the grid's normals, with z = -0.93, face it
    // almost squarely.
    RpLightSetFrame(k.lights[1], RwFrameCreate());
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(1));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(1));
    k.ready = true;
    return k;
}

// Zero means not measured yet.
double g_fillSeconds = 0.0;
double g_rigidSeconds = 0.0;

// The buffer is allocated and zeroed before the clock starts, so its first-touch cost is not
// counted. The clobber comes before the clock is read again, so the compiler can't drop the
// memset.
double FillOnce()
{
    static std::vector<u32> fb(size_t(kW) * kH);
    static u8 v = 0;
    const auto t0 = std::chrono::steady_clock::now();
    std::memset(fb.data(), v++, fb.size() * sizeof(u32));
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PixelFill(benchmark::State& state)
{
    double total = 0.0;
    for (auto _ : state)
    {
        total += FillOnce();
    }
    g_fillSeconds = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_LitTexturedTriangles(benchmark::State& state)
{
    Kit& k = K();
    // Without a stored fill time, the best of 50 fills is used in place of the fill run's mean.
    if (g_fillSeconds == 0.0)
    {
        double best = 1e9;
        for (int i = 0; i < 50; i++)
        {
            const double s = FillOnce();
            best = s < best ? s : best;
        }
        g_fillSeconds = best;
    }
    double total = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        RwCameraBeginUpdate(k.camera);
        RwRGBA bg{0, 0, 0, 255};
        // Only depth is cleared: the grid covers the old colours, but its pixels would otherwise
        // be tested against the equal depths of the frame before.
        RwCameraClear(k.camera, &bg, rwCAMERACLEARZ);
        RpAtomicRenderWithLights(k.grid, k.lights, 2);
        RwCameraEndUpdate(k.camera);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perFrame = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kCols * kRows * 2);
    state.counters["ratio_to_fill"] = g_fillSeconds > 0.0 ? perFrame / g_fillSeconds : 0.0;
}

// The caller must have a camera update open; keeping it outside leaves its cost out of the timing.
double PlaceOnce(RpAtomic* a)
{
    const auto t0 = std::chrono::steady_clock::now();
    RpAtomicRender(a);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void RunVertices(benchmark::State& state, bool skinned)
{
    Kit& k = K();
    RwCameraBeginUpdate(k.camera);
    // This warm-up draws inside the update opened above, but its time stays out of the skinned
    // total.
    if (skinned && g_rigidSeconds == 0.0)
    {
        double best = 1e9;
        for (int i = 0; i < 50; i++)
        {
            const double s = PlaceOnce(k.rigid);
            best = s < best ? s : best;
        }
        g_rigidSeconds = best;
    }
    double total = 0.0;
    for (auto _ : state)
    {
        total += PlaceOnce(skinned ? k.skinned : k.rigid);
    }
    RwCameraEndUpdate(k.camera);
    const double per = state.iterations() ? total / double(state.iterations()) : 0.0;
    // Kept for the skinned run: 20 microseconds here and 50 there would report a ratio of 2.5.
    if (!skinned)
    {
        g_rigidSeconds = per;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSkinVerts);
    if (skinned)
    {
        state.counters["ratio_to_rigid"] = g_rigidSeconds > 0.0 ? per / g_rigidSeconds : 0.0;
    }
}

void BM_RigidVertices(benchmark::State& state)
{
    RunVertices(state, false);
}
void BM_SkinnedVertices(benchmark::State& state)
{
    RunVertices(state, true);
}
} // namespace

// Benchmarks run in the order they are registered, so each baseline stands before the run that
// divides by it.
BENCHMARK(BM_PixelFill)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LitTexturedTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RigidVertices)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SkinnedVertices)->Unit(benchmark::kMicrosecond)->UseRealTime();
