// Grass: one frame of the grass pass with a full view window.
//
// BM_GrassFrame empties the window, then refreshes it around the camera
// (the cells of a 10 x 10 meadow filled with all 512 clones) and draws
// every clone, swayed, through the one blade atomic whose frame matrix and
// world sphere are rewritten per clone. BM_FixedDraws draws the same
// atomic 512 times at fixed matrices, measured in the same run; the
// counter ratio_to_fixed_draws is the frame's time divided by that bound.

#include "BenchBound.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "VIRenderModes.h"
#include "xMemMgr.h"
#include "zGrass.h"
#include "zGrassLocal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace zGrass;

struct Bench
{
    RwCamera* camera = nullptr;
    RpAtomic* blade = nullptr;
    asset_type asset{};
    zGrassMeshAsset mesh{};
    std::vector<zGrassMeshVertex> verts;
    std::vector<zGrassMeshFace> faces;
    knoll_type knoll{};
    bool ready = false;
};

void Quiet(RwDebugType, const RwChar*)
{
}

RpAtomic* Blade()
{
    RpGeometry* g = RpGeometryCreate(6, 2, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT);
    const RwV3d p[6] = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 1, 0}, {0, 0, -0.5f}, {0, 0, 0.5f}, {0, 1, 0}};
    for (int i = 0; i < 6; i++)
    {
        g->morphTarget->verts[i] = p[i];
        g->preLitLum[i] = RwRGBA{40, RwUInt8(i == 2 || i == 5 ? 210 : 140), 30, 255};
    }
    g->triangles[0] = RpTriangle{{0, 1, 2}, 0};
    g->triangles[1] = RpTriangle{{3, 4, 5}, 0};
    RpMaterial* m = RpMaterialCreate();
    RpGeometryAddMaterial(g, m);
    RpMaterialDestroy(m);
    RpAtomic* a = RpAtomicCreate();
    RpAtomicSetGeometry(a, g, 0);
    RpGeometryDestroy(g);
    RpAtomicSetFrame(a, RwFrameCreate());
    return a;
}

Bench& B()
{
    static Bench b;
    if (b.ready)
    {
        return b;
    }
    static _GXRenderModeObj mode = GXNtsc480IntDf;
    static RwGameCubeDeviceConfig config{&mode, 1, 131072};
    RwDebugSetHandler(Quiet);
    xMemInit();
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
    RwEngineOpenParams p{&config};
    RwEngineOpen(&p);
    RwEngineStart();
    b.camera = RwCameraCreate();
    RwFrame* f = RwCameraSetFrame(b.camera, RwFrameCreate()) ? RwCameraGetFrame(b.camera) : nullptr;
    RwCameraSetRaster(b.camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(b.camera, RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER));
    const RwV2d window{0.5f, 0.375f};
    RwCameraSetViewWindow(b.camera, &window);
    RwCameraSetNearClipPlane(b.camera, 0.5f);
    RwCameraSetFarClipPlane(b.camera, 100.0f);
    // Above the meadow's near edge, looking along +z and down a little.
    RwMatrix* m = RwFrameGetMatrix(f);
    m->right = RwV3d{-1, 0, 0};
    m->up = RwV3d{0, 0.908f, 0.419f};
    m->at = RwV3d{0, -0.419f, 0.908f};
    m->pos = RwV3d{5, 6, -8};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(f);
    RwCameraBeginUpdate(b.camera);
    b.blade = Blade();
    // A 10 x 10 meadow of 2 x 2 squares at full density, all in view.
    constexpr int N = 5;
    for (int z = 0; z <= N; z++)
    {
        for (int x = 0; x <= N; x++)
        {
            b.verts.push_back(zGrassMeshVertex{{2.0f * x, 0, 2.0f * z}, 1.0f, {0, 1, 0}, 60, 170, 40, 255});
        }
    }
    for (int z = 0; z < N; z++)
    {
        for (int x = 0; x < N; x++)
        {
            const u16 a = u16(x + (N + 1) * z), c = u16(a + N + 1);
            b.faces.push_back({a, u16(a + 1), u16(c + 1)});
            b.faces.push_back({a, u16(c + 1), c});
        }
    }
    b.mesh.numVertices = int(b.verts.size());
    b.mesh.numFaces = int(b.faces.size());
    b.mesh.min = xVec3{0, 0, 0};
    b.mesh.max = xVec3{10, 0, 10};
    b.asset.flags = 1;
    b.asset.width_scale = b.asset.height_scale = 1.0f;
    b.asset.density_scale = 20.0f;
    b.asset.animate = 0.2f;
    b.knoll = knoll_type{
        &b.asset, &b.mesh, b.blade, 0, b.verts.data(), int(b.verts.size()), b.faces.data(), int(b.faces.size()),
        0.1f,     0.25f,   1,       1};
    build(&b.knoll, 1, 30.0f, 35.0f);
    camera_override() = camera_source{true, {5, 6, -8}, b.camera};
    b.ready = true;
    return b;
}

double g_fixedSeconds = 0.0;

void FixedDraws(Bench& b)
{
    RwFrame* f = RpAtomicGetFrame(b.blade);
    for (int i = 0; i < MAX_CLONES; i++)
    {
        RwMatrix* m = RwFrameGetMatrix(f);
        RwMatrixSetIdentity(m);
        m->pos = RwV3d{0.02f * f32(i), 0, 5.0f};
        RwMatrixUpdate(m);
        RwFrameUpdateObjects(f);
        RpAtomicRender(b.blade);
    }
}

void BM_FixedDraws(benchmark::State& state)
{
    Bench& b = B();
    g_fixedSeconds = SecondsPerIteration(state, [&] { FixedDraws(b); });
}

void BM_GrassFrame(benchmark::State& state)
{
    Bench& b = B();
    if (g_fixedSeconds == 0.0)
    {
        g_fixedSeconds = BestSeconds([&] { FixedDraws(b); }) / 100.0;
    }
    int drawn = 0;
    const double s = SecondsPerIteration(state, [&] {
        zGrass::reset();
        refresh_view_area();
        const int before = clones_drawn();
        render_view_area();
        drawn = clones_drawn() - before;
    });
    state.counters["clones_drawn"] = drawn;
    state.counters["ratio_to_fixed_draws"] = g_fixedSeconds > 0.0 ? s / g_fixedSeconds : 0.0;
}

BENCHMARK(BM_FixedDraws)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrassFrame)->Unit(benchmark::kMicrosecond);
} // namespace
