// Projecting a decal onto a skinned model of 5,041 vertices (a 71 x 71
// grid over two bones): BM_DecalSkinnedProjection evaluates the skinned
// vertices, takes their outcodes against the decal's box, cuts the
// triangles the box holds and builds the skinned decal (then drops it, so
// every iteration does the same work); its counter ratio_to_skinning is
// that time over the time of evaluating the same skinned vertices alone,
// measured in the same run.

#include "BenchBound.h"
#include "BenchKit.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpSkin.h"
#include "RwFrame.h"
#include "iModel.h"
#include "xDecal.h"
#include "xMemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kSide = 71; // 5,041 vertices

struct Model
{
    RpAtomic* atomic = nullptr;
    RwTexture* texture = nullptr;
    xMat4x3 mats[3]{};
    std::vector<xVec3> posed;
    xDecal::emit_context ec{};
    xMat4x3 projector{};

    Model() : posed(size_t(kSide) * kSide)
    {
        xMemInit();
        bench::StartKit();
        xDecal::scene_enter();
        const int nv = kSide * kSide, n = kSide - 1;
        RpGeometry* g = RpGeometryCreate(nv, 2 * n * n, rpGEOMETRYPOSITIONS | rpGEOMETRYTEXTURED);
        std::vector<RwMatrixWeights> w(static_cast<size_t>(nv));
        std::vector<RwUInt32> ix(static_cast<size_t>(nv));
        for (int z = 0; z < kSide; z++)
        {
            for (int x = 0; x < kSide; x++)
            {
                const int i = z * kSide + x;
                const f32 px = -5.0f + 10.0f * f32(x) / f32(n), pz = -5.0f + 10.0f * f32(z) / f32(n);
                g->morphTarget->verts[i] = RwV3d{px, 0.0f, pz};
                g->texCoords[0][i] = RwTexCoords{0, 0};
                // Both bones on every vertex, blended across the middle.
                const f32 t = std::min(1.0f, std::max(0.0f, 0.5f + px));
                w[size_t(i)] = RwMatrixWeights{1.0f - t, t, 0, 0};
                ix[size_t(i)] = 0x0100u;
            }
        }
        int t = 0;
        for (int z = 0; z < n; z++)
        {
            for (int x = 0; x < n; x++)
            {
                const RwUInt16 a = RwUInt16(z * kSide + x), b = RwUInt16(a + 1), c = RwUInt16(a + kSide),
                               d = RwUInt16(c + 1);
                g->triangles[t++] = RpTriangle{{a, c, b}, 0};
                g->triangles[t++] = RpTriangle{{b, c, d}, 0};
            }
        }
        RpGeometryUnlock(g);
        RwMatrix s2b[2]{};
        for (RwMatrix& m : s2b)
        {
            m.right = RwV3d{1, 0, 0};
            m.up = RwV3d{0, 1, 0};
            m.at = RwV3d{0, 0, 1};
        }
        RpSkinGeometrySetSkin(g, RpSkinCreate(u32(nv), 2, w.data(), ix.data(), s2b));
        atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, g, 0);
        RpGeometryDestroy(g);
        RpAtomicSetFrame(atomic, RwFrameCreate());
        for (xMat4x3& m : mats)
        {
            m.right = xVec3{1, 0, 0};
            m.up = xVec3{0, 1, 0};
            m.at = xVec3{0, 0, 1};
        }
        mats[2].pos = xVec3{0, 0.2f, 0}; // the second bone bent up a little
        texture = RwTextureCreate(nullptr);
        ec.life = 5.0f;
        ec.max_dist = 3.0f;
        ec.size = xVec2{2.0f, 2.0f};
        ec.texture = texture;
        ec.uv[1] = xVec2{1, 1};
        projector.right = xVec3{1, 0, 0};
        projector.up = xVec3{0, 0, 1};
        projector.at = xVec3{0, -1, 0};
        projector.pos = xVec3{0.1f, 1.0f, 0.1f};
    }
};

Model& TheModel()
{
    static Model m;
    return m;
}

int Project(Model& m)
{
    xDecal::emit(m.ec, m.projector, m.atomic, m.mats, false, nullptr);
    const int made = xDecal::decals_used();
    xDecal::reset();
    return made;
}

int Skin(Model& m)
{
    return int(iModelVertEval(m.atomic, 0, u32(m.posed.size()), m.mats, nullptr, m.posed.data()));
}

void BM_DecalSkinnedProjection(benchmark::State& state)
{
    Model& m = TheModel();
    if (Project(m) != 1)
    {
        state.SkipWithError("the projection made no decal");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Project(m));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.posed.size()));
    const double mine = BestBatchSeconds([&] { return Project(m); });
    const double bound = BestBatchSeconds([&] { return Skin(m); });
    state.counters["ratio_to_skinning"] = bound > 0.0 ? mine / bound : 0.0;
}
BENCHMARK(BM_DecalSkinnedProjection);
} // namespace
