// Projecting a full shadow cache: 256 cached floor triangles under the
// light, each transformed to the light's texture space, tested, lifted and
// drawn textured from the shadow raster (BM_ProjectCache), against drawing
// the same triangles untextured with no projection work (BM_PlainTriangles,
// the bound). The counter ratio_to_plain is the best projection time over
// the best plain time, both measured in this run.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "VIRenderModes.h"
#include "xIM.h"
#include "xRenderBuffer.h"
#include "xShadow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
// Sets up one camera over a small floor and draws the same triangles in two ways, through the
// shadow cache and as plain vertices. Camera and Polys build their data on first use and share it
// between both benchmarks. The two draws are timed with the camera's begin and end update inside
// the measured span, so that fixed cost sits on both sides of the ratio. PlainSeconds measures the
// plain draw once, on demand, so the benchmarks can run in either order.
constexpr RwInt32 kW = 640, kH = 480;
constexpr int kTris = 256;

RwCamera* Camera()
{
    static RwCamera* camera = nullptr;
    if (camera != nullptr)
    {
        return camera;
    }
    // The kit has to be running before any camera, frame or raster is created, so callers fetch
    // the camera before making rasters of their own.
    bench::StartKit();
    xRenderBufferInit();
    camera = RwCameraCreate();
    RwFrame* frame = RwCameraSetFrame(camera, RwFrameCreate()) ? RwCameraGetFrame(camera) : nullptr;
    RwCameraSetRaster(camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(kW, kH, 0, rwRASTERTYPEZBUFFER));
    const RwV2d window{0.5f, 0.375f};
    // The window's half sizes hold at depth 1. The floor is 3 units below the camera, where the
    // view reaches 1.5 by 1.125 to each side, so the whole floor from -1 to 1 is on screen.
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetNearClipPlane(camera, 0.5f);
    RwCameraSetFarClipPlane(camera, 100.0f);
    // Above the floor, looking down at it.
    RwMatrix* m = RwFrameGetMatrix(frame);
    m->right = {1, 0, 0};
    m->up = {0, 0, 1};
    m->at = {0, -1, 0};
    m->pos = {0, 3, 0};
    // The matrix was written through its pointer, which the frame cannot notice; this call marks
    // it changed so that the camera picks up the new pose.
    RwFrameUpdateObjects(frame);
    return camera;
}

// A 16 x 8 grid of square pairs over the 2 x 2 floor area under the light.
std::vector<xShadowPoly>& Polys()
{
    // The shadow cache keeps a raw pointer into this vector, so it must not grow or shrink once
    // filled.
    static std::vector<xShadowPoly> polys;
    if (!polys.empty())
    {
        return polys;
    }
    const f32 step = 2.0f / 16.0f;
    for (int i = 0; i < 16; i++)
    {
        for (int j = 0; j < 8; j++)
        {
            // A cell is 0.125 wide in x and 0.25 deep in z. Cell (0, 0) spans x -1 to -0.875 and z
            // -1 to -0.75, and cell (15, 7) ends at 1, 1. The 128 cells of two triangles give the
            // 256 of kTris, and changing the grid means changing kTris too.
            const f32 x0 = -1.0f + step * f32(i), z0 = -1.0f + 2.0f * step * f32(j);
            const f32 x1 = x0 + step, z1 = z0 + 2.0f * step;
            // Both windings give an upward normal, towards the camera and the light.
            const f32 a[3][3] = {{x0, 0, z0}, {x1, 0, z1}, {x1, 0, z0}};
            const f32 b[3][3] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}};
            for (const auto* t : {a, b})
            {
                xShadowPoly p{};
                for (int k = 0; k < 3; k++)
                {
                    p.vert[k][0] = t[k][0];
                    p.vert[k][1] = t[k][1];
                    p.vert[k][2] = t[k][2];
                }
                // The rest of the polygon is zeroed, so the fourth floats of the three vertices
                // read 0, 1, 0, the same numbers as the floor's unit normal.
                p.vert[1][3] = 1.0f;
                polys.push_back(p);
            }
        }
    }
    return polys;
}

template <class F>
double Best(benchmark::State& state, F work)
{
    // Keeps the fastest iteration, so a first pass that builds static data or an interrupted one
    // does not count. The start value is merely larger than any real time.
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void DrawPlain(RwCamera* camera)
{
    // Converted on the first call only; later calls measure drawing alone.
    static std::vector<RxObjSpace3DVertex> verts;
    if (verts.empty())
    {
        for (const auto& p : Polys())
        {
            for (int k = 0; k < 3; k++)
            {
                RxObjSpace3DVertex v{};
                v.objVertex = {p.vert[k][0], p.vert[k][1], p.vert[k][2]};
                v.color = {77, 77, 77, 77};
                verts.push_back(v);
            }
        }
    }
    RwCameraBeginUpdate(camera);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    // 480 is a multiple of 3, so no triangle is split between batches. The 768 vertices go out as
    // 480 and then 288, or 160 and 96 triangles.
    for (size_t at = 0; at < verts.size(); at += 480)
    {
        xIMRenderLegacy(&verts[at], u32(std::min<size_t>(480, verts.size() - at)), nullptr, rwPRIMTYPETRILIST);
    }
    RwCameraEndUpdate(camera);
}

double PlainSeconds(benchmark::State&)
{
    // Kept between calls, so repeated runs of a benchmark divide by the same figure. The 50 draws
    // are timed by hand, outside the library's own loop.
    static double best = 0.0;
    if (best > 0.0)
    {
        return best;
    }
    RwCamera* camera = Camera();
    best = 1e9;
    for (int i = 0; i < 50; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        DrawPlain(camera);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_ProjectCache(benchmark::State& state)
{
    RwCamera* camera = Camera();
    static RwRaster* raster = RwRasterCreate(128, 128, 0, rwRASTERTYPECAMERATEXTURE);
    static xShadowCache cache{};
    cache.poly = Polys().data();
    cache.polyCount = kTris;
    gShadowObjectRadius = {1.0f, 1.0f, 1.0f};
    // The light hangs one unit above the middle of the floor and looks straight down, with the
    // same axes as the camera.
    xMat4x3 light{};
    light.right = {1, 0, 0};
    light.up = {0, 0, 1};
    light.at = {0, -1, 0};
    light.pos = {0, 1, 0};
    // Taken before the timed loop, so the plain draws do not add to its iterations.
    const double plain = PlainSeconds(state);
    const double best = Best(state, [&] {
        RwCameraBeginUpdate(camera);
        // The cast reads light as an RwMatrix, which holds only while both types lay out their
        // vectors alike.
        xShadowVertical_DrawCache(&cache, 0.3f, 0.0f, 0, reinterpret_cast<const RwMatrix*>(&light), raster);
        RwCameraEndUpdate(camera);
    });
    state.counters["triangles"] = xShadowLastTriangleCount();
    state.counters["ratio_to_plain"] = plain > 0.0 ? best / plain : 0.0;
}

void BM_PlainTriangles(benchmark::State& state)
{
    RwCamera* camera = Camera();
    const double best = Best(state, [&] { DrawPlain(camera); });
    // Numerator and denominator time the same work, so this should come out near 1; its distance
    // from 1 shows the noise to expect in the projection's ratio.
    state.counters["ratio_to_plain"] = best / PlainSeconds(state);
}
} // namespace

BENCHMARK(BM_ProjectCache);
BENCHMARK(BM_PlainTriangles);
