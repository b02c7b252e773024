// The ball-riding player's track search over a raft track of 5,000
// triangles (a 50 x 50 grid of squares, its texture V falling along -z):
// the drive's search (the sphere visit over the atomic's triangles, each
// met triangle given the nearest-triangle test) from 64 points along the
// track, next to the same test run over every triangle of the geometry in
// turn. The counter ratio_to_every_triangle is the search's time over the
// scan's, both measured in this run (below 1: the sphere visit pays).

#include "BenchBound.h"
#include "BenchKit.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwFrame.h"
#include "RwStream.h"
#include "RwStreamWrite.h"
#include "xBound.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "zBase.h"
#include "xModel.h"
#include "zMibBallPlayerDrive.h"
#include "zRaftTrack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
// Builds a flat grid as a clump in memory, wires it through a model instance and an entity into
// one track, and hands that track to a drive. Search then asks the drive about a fixed set of
// points, while Scan answers the same points by testing the geometry's triangles directly under
// the same identity matrix. Both return a sum of triangle indices, which gives the timed work a
// result to hand back. Scan is timed first, as the bound.
constexpr int kCells = 50; // 2 x 50 x 50 = 5,000 triangles
constexpr int kPoints = 64;

// The members point at one another (inst at mat, ent at inst, track at ent and asset, drive at
// track), so a copied or moved Track would still refer to the old object. Keep it at one address
// for as long as it is used.
struct Track
{
    RpClump* clump = nullptr;
    RpAtomic* atomic = nullptr;
    xMat4x3 mat{};
    xModelInstance inst{};
    xEnt ent{};
    zRaftTrack::asset_type asset{};
    zRaftTrack track{};
    zMibBallPlayerDrive drive;
    std::vector<xVec3> points;

    Track()
    {
        bench::StartKit();
        std::vector<RwV3d> corners;
        std::vector<RwTexCoords> uv;
        // The squares are one unit wide: i = 10 gives s = 0.2 and x = -25 + 10 = -15. The casts to
        // f32 matter, as i / kCells in integers would be 0 for all but the last column.
        auto corner = [&](int i, int k) {
            const f32 s = f32(i) / kCells, t = f32(k) / kCells;
            corners.push_back(RwV3d{-25.0f + 50.0f * s, 0.0f, -25.0f + 50.0f * t});
            uv.push_back(RwTexCoords{s, t});
        };
        for (int k = 0; k < kCells; k++)
        {
            for (int i = 0; i < kCells; i++)
            {
                // Both triangles of a square are wound so that their normal points up, matching
                // the (0, 1, 0) that Scan passes to Test.
                corner(i, k);
                corner(i, k + 1);
                corner(i + 1, k);
                corner(i + 1, k);
                corner(i, k + 1);
                corner(i + 1, k + 1);
            }
        }
        RwClumpBuilder cb;
        cb.AddFrame(-1);
        cb.AddAtomic(0, cb.AddGeometry(RwClumpBuilder::TriangleSoup(corners, RwClumpBuilder::Material{}, uv)));
        std::vector<RwUInt8> bytes = cb.Build();
        // mem only points into bytes, so bytes has to stay alive and unchanged until the clump has
        // been read.
        RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
        RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
        RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr);
        clump = RpClumpStreamRead(s);
        RwStreamClose(s, nullptr);
        if (clump != nullptr)
        {
            RpClumpForAllAtomics(
                clump,
                [](RpAtomic* a, void* data) -> RpAtomic* {
                    *static_cast<RpAtomic**>(data) = a;
                    // Returning null ends the walk, so atomic is the first one visited.
                    return nullptr;
                },
                &atomic);
        }
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        inst.Data = atomic;
        inst.Mat = &mat;
        ent.model = &inst;
        ent.baseType = eBaseTypeStatic;
        // The grid's corners lie about 35.4 units from the centre (25 times the square root of 2),
        // so a radius of 40 encloses it all.
        xBoundFromSphere(ent.bound, xVec3{0, 0, 0}, 40.0f);
        xBoundUpdate(&ent.bound);
        asset.minSpeed = 20.5f;
        asset.normSpeed = 22.5f;
        asset.maxSpeed = 25.0f;
        track.asset = &asset;
        track.trackCount = 1;
        track.trackEnt[0] = &ent;
        drive.numTracks = 1;
        drive.trackList[0] = &track;
        for (int i = 0; i < kPoints; i++)
        {
            // Both coordinates stay within -20 to 19, at least five units inside the grid's edge.
            // Point 1 is (-13, 0.2, -7). The pattern repeats after 40 points, so point 40 equals
            // point 0.
            points.push_back(xVec3{-20.0f + f32((i * 7) % 40), 0.2f, -20.0f + f32((i * 13) % 40)});
        }
    }

    s32 Search()
    {
        s32 found = 0;
        for (const xVec3& p : points)
        {
            TrackPolyData d{};
            // A miss adds 0, just as a hit on triangle 0 does, so the sum is no count of hits.
            found += drive.SearchTracks(d, false, p, 1.0f) ? d.triIndex : 0;
        }
        return found;
    }

    s32 Scan() const
    {
        const RpGeometry* g = RpAtomicGetGeometry(atomic);
        const RpTriangle* tris = RpGeometryGetTriangles(g);
        const RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
        const RwInt32 n = RpGeometryGetNumTriangles(g);
        s32 found = 0;
        for (const xVec3& p : points)
        {
            TrackPolyData d{};
            // The centre and matrix are filled in after Reset, so that it cannot undo them;
            // SearchTracks gets the point as an argument instead.
            d.Reset();
            d.center = p;
            d.mat = &mat;
            for (RwInt32 t = 0; t < n; t++)
            {
                xVec3 local[3];
                for (int k = 0; k < 3; k++)
                {
                    const RwV3d& q = v[tris[t].vertIndex[k]];
                    local[k] = xVec3{q.x, q.y, q.z};
                }
                // A false result ends the scan for this point only; otherwise a call makes 64 x
                // 5,000 = 320,000 tests.
                if (!d.Test(local, xVec3{0, 1, 0}, t))
                {
                    break;
                }
            }
            found += d.triIndex;
        }
        return found;
    }
};

void BM_RaftTrackSearch(benchmark::State& state)
{
    xMemInit();
    // Static because the library may call this function several times while it settles on an
    // iteration count; the grid is built on the first call and kept.
    static Track* t = new Track;
    const double bound = BestBatchSeconds([&] { return t->Scan(); });
    const double seconds = SecondsPerIteration(state, [&] { benchmark::DoNotOptimize(t->Search()); });
    ReportRatio(state, "ratio_to_every_triangle", seconds, bound);
}
BENCHMARK(BM_RaftTrackSearch);
} // namespace
