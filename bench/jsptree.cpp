// The world sections' node-tree box query: 1024 nodes on a 32 x 32 grid,
// 256 small boxes each asked for the nodes whose box they overlap, through
// the tree (xJSP_ForAllBoxLeafNodeIntersections, then each reached leaf's
// records tested as the local lights do), next to the same boxes tested
// against every node's box in turn. The counter ratio_to_every_box is the
// tree's time over the scan's, both measured in this run (below 1: the
// tree pays).

#include "RpClump.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwStream.h"
#include "RwStreamWrite.h"
#include "VIRenderModes.h"
#include "xJSP.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
// Grid side: 32 x 32 gives the 1024 nodes. The spacing of the squares and the range of the query
// centres both follow from it, so changing it moves the queries along with the grid.
constexpr int kSide = 32;
constexpr int kQueries = 256;

void Quiet(RwDebugType, const RwChar*)
{
}

// The comparisons are inclusive, so boxes that merely touch count as overlapping. Tree and scan
// share this test, which keeps their totals comparable.
bool Overlaps(const RwBBox& a, const RwBBox& b)
{
    return a.sup.x >= b.inf.x && a.sup.y >= b.inf.y && a.sup.z >= b.inf.z && a.inf.x <= b.sup.x && a.inf.y <= b.sup.y &&
           a.inf.z <= b.sup.z;
}

// leaf points at the first of leafCount consecutive records, and data at the caller's running s32
// total. Each record is tested again here because reaching a leaf does not show that every box in
// it overlaps the query.
s32 CountLeaf(xJSPHeader*, xJSPNodeTreeLeaf* leaf, RwBBox* box, void* data)
{
    for (s32 i = 0; i < leaf->leafCount; i++)
    {
        *static_cast<s32*>(data) += Overlaps(*box, leaf[i].box) ? 1 : 0;
    }
    return 1;
}

struct World
{
    xJSPHeader jsp{};
    std::vector<RwBBox> boxes; // every node's box
    std::vector<RwBBox> queries;

    World()
    {
        // Static because the engine is handed pointers to these, which then stay valid after the
        // constructor returns.
        static _GXRenderModeObj mode = GXNtsc480IntDf;
        static RwGameCubeDeviceConfig config{&mode, 1, 131072};
        RwDebugSetHandler(Quiet);
        RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
        RwEngineOpenParams p{&config};
        RwEngineOpen(&p);
        RwEngineStart();
        // One small square per node.
        RwClumpBuilder cb;
        cb.AddFrame(-1);
        for (int i = 0; i < kSide * kSide; i++)
        {
            // Unit squares two units apart: i = 33 is column 1, row 1, so its square starts at x =
            // 2, z = 2 and leaves a gap of 1 to its neighbours.
            const float x = float(i % kSide) * 2.0f, z = float(i / kSide) * 2.0f;
            const std::vector<RwV3d> corners = {{x, 0, z}, {x + 1, 0, z},        {x + 1, 0.5f, z + 1},
                                                {x, 0, z}, {x + 1, 0.5f, z + 1}, {x, 0, z + 1}};
            cb.AddAtomic(0, cb.AddGeometry(RwClumpBuilder::TriangleSoup(corners, RwClumpBuilder::Material{})));
        }
        std::vector<RwUInt8> bytes = cb.Build();
        // The stream reads straight from the storage of bytes, so that vector has to stay alive
        // and unresized until the stream is closed.
        RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
        RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
        RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr);
        jsp.clump = RpClumpStreamRead(s);
        RwStreamClose(s, nullptr);
        // The build gets nothing but the header, so the clump and the node count must be in place
        // before it.
        jsp.jspNodeCount = kSide * kSide;
        jsp.nodetree = xJSPNodeTreeBuild(&jsp);
        for (s32 i = 0; jsp.nodetree && i < jsp.nodetree->numLeafNodes; i++)
        {
            // The scan's boxes are copied from the tree's own leaf records, so both sides test
            // identical bounds. If no tree was built, boxes stays empty.
            boxes.push_back(jsp.nodetree->leafNodes[i].box);
        }
        for (int q = 0; q < kQueries; q++)
        {
            // Both multipliers are odd, so the centres repeat after 64 queries: 256 queries are 64
            // different boxes, four times each. For q = 1 the centre is x = 37, z = 11.
            const float x = float((q * 37) % (2 * kSide)), z = float((q * 11) % (2 * kSide));
            // RwBBox takes sup first, then inf. Each box is 3 x 2 x 3, so the q = 1 box spans x
            // 35.5 to 38.5 and meets the squares starting at x = 36 and 38.
            queries.push_back(RwBBox{{x + 1.5f, 1, z + 1.5f}, {x - 1.5f, -1, z - 1.5f}});
        }
    }
    ~World()
    {
        RwFree(jsp.nodetree);
        RpClumpDestroy(jsp.clump);
    }

    s32 Tree()
    {
        s32 hits = 0;
        for (RwBBox& q : queries)
        {
            xJSP_ForAllBoxLeafNodeIntersections(&jsp, &q, CountLeaf, &hits);
        }
        return hits;
    }
    s32 Scan() const
    {
        s32 hits = 0;
        for (const RwBBox& q : queries)
        {
            for (const RwBBox& b : boxes)
            {
                hits += Overlaps(q, b) ? 1 : 0;
            }
        }
        return hits;
    }
};

// Averages 20 calls per round and keeps the fastest of five rounds, so a round slowed by other
// activity on the host does not raise the result.
template <typename F>
double SecondsPerCall(F f)
{
    double best = 1e9;
    for (int round = 0; round < 5; round++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; i++)
        {
            f();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20;
        best = s < best ? s : best;
    }
    return best;
}

void BM_JspBoxQuery(benchmark::State& state)
{
    World w;
    // Compares total hits only, not which nodes were hit, and runs before any timing so that a
    // ratio is never reported for differing totals.
    if (w.Tree() != w.Scan())
    {
        state.SkipWithError("the tree and the scan disagree");
        return;
    }
    const double bound = SecondsPerCall([&] { benchmark::DoNotOptimize(w.Scan()); });
    const double tree = SecondsPerCall([&] { benchmark::DoNotOptimize(w.Tree()); });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(w.Tree());
    }
    state.counters["ratio_to_every_box"] = bound > 0 ? tree / bound : 0.0;
}
} // namespace

BENCHMARK(BM_JspBoxQuery)->Unit(benchmark::kMicrosecond);
