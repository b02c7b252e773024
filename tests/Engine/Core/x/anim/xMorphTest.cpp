// Morph sequences: binding to models and target files (damaged assets
// refused), the span at a time, the blend of one to four targets, normals,
// and the per-geometry render cache.

#include "CookAnim.h"
#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "RpGeometry.h"
#include "RpUserData.h"
#include "iMemMgr.h"
#include "iMorph.h"
#include "xMemMgr.h"
#include "xMorph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>

namespace
{
constexpr u32 kModelId = 0x100;
constexpr u32 kTargetId = 0x200;
constexpr u32 kMODL = 0x4D4F444C;
constexpr u32 kMPHT = 0x4D504854;

// Only points to the data. The model or the fixture's target bytes behind it must live as long as
// the entry is in use.
struct Asset
{
    void* data;
    u32 size;
    u32 type;
};
std::map<u32, Asset> sAssets;
std::vector<std::string> sNamesAsked;

// Stands in for the game's asset search when a sequence is set up. Each request is noted, also one
// that fails, with an empty text for a null name. An id registered under another type counts as
// not found, and size is written only on success.
void* Lookup(u32 id, const char* name, u32 type, u32* size)
{
    sNamesAsked.push_back(name ? name : "");
    const auto it = sAssets.find(id);
    if (it == sAssets.end() || it->second.type != type)
    {
        return nullptr;
    }
    *size = it->second.size;
    return it->second.data;
}

// The quad's corners; target k holds them times k + 1.
const RwV3d kCorners[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};

// Keeps the bytes of the target file and of each sequence for the length of a test, because the
// bound sequences and sAssets hold pointers into them.
class MorphTest : public ModelTest
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        ModelTest::SetUp();
        // The bound sequences, sAssets and sNamesAsked are not part of the fixture object and
        // outlast a test. Cleared here, they can't hand over pointers into a previous test's
        // models and buffers.
        xMorphSeqForgetAll();
        sAssets.clear();
        sNamesAsked.clear();
    }
    void TearDown() override
    {
        // The sequences are forgotten before the models they were bound to go away, and the memory
        // manager is shut down last.
        xMorphSeqForgetAll();
        sAssets.clear();
        ModelTest::TearDown();
        xMemExit();
    }

    // A quad of four vertices with normals (0, 0, 1), with the given user
    // data on its geometry.
    RpAtomic* Quad(const std::vector<RwClumpBuilder::UserData>& userData = {})
    {
        RwClumpBuilder b;
        b.AddFrame(-1);
        RwClumpBuilder::Geometry g;
        g.flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS;
        for (const RwV3d& c : kCorners)
        {
            g.positions.push_back(c);
            g.normals.push_back(RwV3d{0, 0, 1});
        }
        g.triangles = {RpTriangle{{0, 1, 2}, 0}, RpTriangle{{0, 2, 3}, 0}};
        g.materials.push_back(RwClumpBuilder::Material{});
        g.userData = userData;
        // The atomic hangs on frame 0, the root added above with parent -1.
        b.AddAtomic(0, b.AddGeometry(g));
        return Load(b);
    }

    // Four targets of the quad (k + 1 times its corners); with normals,
    // target k's normals all along axis k % 3.
    void AddTargets(bool normals, u32 vertsOverride = 0)
    {
        pkgtool::MorphTargetDesc t;
        t.numVerts = 4;
        for (u32 k = 0; k < 4; k++)
        {
            std::vector<f32> p;
            std::vector<f32> n;
            for (const RwV3d& c : kCorners)
            {
                p.insert(p.end(), {c.x * (k + 1), c.y * (k + 1), c.z * (k + 1)});
                // Target 0 points along x, 1 along y, 2 along z and 3 along x again. Each
                // component of a blended normal therefore shows the weight of its targets, with x
                // being the sum for 0 and 3.
                n.insert(n.end(), {k % 3 == 0 ? 1.0f : 0.0f, k % 3 == 1 ? 1.0f : 0.0f, k % 3 == 2 ? 1.0f : 0.0f});
            }
            t.positions.push_back(p);
            if (normals)
            {
                t.normals.push_back(n);
            }
        }
        targets = pkgtool::BuildMorphTargets(t, false);
        if (vertsOverride)
        {
            // Overwrites the vertex count in the finished file, so it no longer agrees with the
            // quad. Zero means that the file is left as built.
            const u16 v = u16(vertsOverride);
            std::memcpy(targets.data() + 6, &v, 2);
        }
        // Holds a pointer into targets. Building the targets again needs this entry to be renewed,
        // which happens here, and cutting them short needs a new size.
        sAssets[kTargetId] = {targets.data(), u32(targets.size()), kMPHT};
    }

    // A sequence over the times with one frame each, frame i blending
    // from weights[i] to weights[i + 1] (the last holds its weights).
    static pkgtool::MorphSeqDesc Seq(const std::vector<f32>& times, const std::vector<std::array<s16, 4>>& weights)
    {
        pkgtool::MorphSeqDesc s;
        s.times = times;
        s.models = {kModelId, kTargetId};
        for (size_t i = 0; i < times.size(); i++)
        {
            pkgtool::MorphFrameDesc f;
            const bool last = i + 1 == times.size();
            // The last frame has no following time to divide by, so its reciprocal is 0 and its
            // end weights are its own start weights.
            f.recipTime = last ? 0.0f : 1.0f / (times[i + 1] - times[i]);
            // With this scale a weight of 1024 means 1.0.
            f.scale = 1.0f / 1024.0f;
            for (u32 k = 0; k < 4; k++)
            {
                f.targets[k] = k;
                f.weightStart[k] = weights[i][k];
                f.weightEnd[k] = weights[last ? i : i + 1][k];
            }
            s.frames.push_back(f);
        }
        return s;
    }

    void* SetupSeq(const std::vector<u8>& bytes)
    {
        // The list gives each sequence its own copy and never moves earlier ones, so addresses
        // from previous calls stay good when another is added. The caller's bytes may be a
        // temporary.
        seqs.push_back(bytes);
        std::vector<u8>& b = seqs.back();
        return xMorphSeqSetup(b.data(), u32(b.size()), Lookup);
    }

    static u8* Cache(RpAtomic* a)
    {
        // Gives null when the geometry has no user data array of this name. Cached and
        // CachedNormals don't check for that and must only be used once a cache exists.
        RpGeometry* g = RpAtomicGetGeometry(a);
        const RwInt32 i = RpGeometryFindUserDataArray(g, "MORPHSTATE");
        return i >= 0 ? static_cast<u8*>(RpGeometryGetUserDataArray(g, i)->data) : nullptr;
    }
    static const xVec3* Cached(RpAtomic* a) { return reinterpret_cast<const xVec3*>(Cache(a) + iMorphCacheHeader); }
    // The normals follow the positions directly, so the 4 is the quad's vertex count.
    static const xVec3* CachedNormals(RpAtomic* a) { return Cached(a) + 4; }

    std::vector<u8> targets;
    std::list<std::vector<u8>> seqs;
    xMat4x3 m = Identity();
};
} // namespace

TEST_F(MorphTest, SetupBindsOnceAndLeavesTheAssetAlone)
{
    RpAtomic* quad = Quad();
    sAssets[kModelId] = {quad, 0, kMODL};
    AddTargets(false);
    pkgtool::MorphSeqDesc s = Seq({0.0f, 1.0f}, {{1024, 0, 0, 0}, {0, 1024, 0, 0}});
    // This number means that the slot has no target. It is bound as a null pointer instead of
    // being refused, as the number 4 is in the next test.
    s.frames[1].targets[1] = 0xFFFFFFFF;
    s.names = {"quad", "quad targets"};
    void* data = SetupSeq(pkgtool::BuildMorphSeq(s, false));
    const std::vector<u8> before = seqs.back();
    xMorphSeq* seq = xMorphSeqGet(data);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(sNamesAsked, (std::vector<std::string>{"quad", "quad targets"}));
    EXPECT_FLOAT_EQ(xMorphSeqDuration(data), 1.0f);
    const xMorphFrame& f = seq->Frames[0];
    EXPECT_EQ(f.Model, quad);
    EXPECT_EQ(f.NumVerts, 4);
    EXPECT_FLOAT_EQ(f.Scale, (1.0f / 1024) * (4.0f / 32767.0f)); // the file's scale: its largest value, 4
    const s16* first = reinterpret_cast<const s16*>(targets.data() + sizeof(xMorphTargetFile));
    EXPECT_EQ(f.Targets[0], first);
    // The targets lie one after another in the file, each a stride of 16-bit values apart, so
    // target 3 begins three strides behind target 0.
    EXPECT_EQ(f.Targets[3], first + 3 * xMorphTargetStride(4, 0));
    EXPECT_EQ(seq->Frames[1].Targets[1], nullptr);
    // The render cache is made with the binding, its key zero.
    ASSERT_NE(Cache(quad), nullptr);
    EXPECT_EQ(reinterpret_cast<const iMorphCacheKey*>(Cache(quad))->Count, 0u);

    // A second set-up changes nothing; the asset's bytes never change.
    sNamesAsked.clear();
    // Setting up the same data again gives the same pointer, without asking Lookup for anything.
    EXPECT_EQ(xMorphSeqSetup(data, u32(before.size()), Lookup), data);
    EXPECT_TRUE(sNamesAsked.empty());
    EXPECT_EQ(xMorphSeqGet(data), seq);
    EXPECT_EQ(seq->Frames[0].Targets[0], first);
    EXPECT_EQ(std::memcmp(data, before.data(), before.size()), 0);
}

TEST_F(MorphTest, DamagedSequencesAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RpAtomic* quad = Quad();
    sAssets[kModelId] = {quad, 0, kMODL};
    using Desc = pkgtool::MorphSeqDesc;
    using Bytes = std::vector<u8>;
    struct Case
    {
        const char* what;
        const char* report;
        // A case can spoil the description before it is built, or the finished bytes of the
        // sequence or of the target file, or the vertex count through targetVerts. The report text
        // tells which check caught it, so one fault can't hide behind another.
        void (*desc)(Desc&);
        void (*bytes)(Bytes& seq, Bytes& targets);
        u32 targetVerts;
    } cases[] = {
        {"model index", "uses model", [](Desc& s) { s.frames[0].model = 1; }, [](Bytes&, Bytes&) {}, 0},
        {"target number", "uses target", [](Desc& s) { s.frames[1].targets[2] = 4; }, [](Bytes&, Bytes&) {}, 0},
        {"target file of another model", "vertices", [](Desc&) {}, [](Bytes&, Bytes&) {}, 2},
        {"target file short of its targets", "does not hold", [](Desc&) {},
         [](Bytes&, Bytes& t) { t.resize(t.size() - 2); }, 0},
        {"counts past the end", "do not fit", [](Desc&) {}, [](Bytes& b, Bytes&) { b.resize(b.size() - 4); }, 0},
        {"name past the end", "runs past",
         [](Desc& s) {
             s.names = {"quad", "unterminated"};
         },
         [](Bytes& b, Bytes&) {
             // Removes the terminator and any zero padding behind it, so the last name runs up to
             // the end of the data.
             while (b.back() == 0)
             {
                 b.pop_back();
             }
         },
         0},
        {"magic", "xMAGIC", [](Desc&) {}, [](Bytes& b, Bytes&) { b[0] ^= 1; }, 0},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, since the case before may have cut the target bytes short.
        AddTargets(false, c.targetVerts);
        Desc s = Seq({0.0f, 1.0f}, {{1024, 0, 0, 0}, {0, 1024, 0, 0}});
        c.desc(s);
        Bytes bytes = pkgtool::BuildMorphSeq(s, false);
        c.bytes(bytes, targets);
        // A case may have shortened targets after it was registered. Shrinking a vector leaves its
        // storage in place, so only the size has to be brought up to date.
        sAssets[kTargetId].size = u32(targets.size());
        void* data = nullptr;
        const std::string printed = CapturePrinted([&] { data = SetupSeq(bytes); });
        // A refused sequence is simply not bound. Duration and rendering must then cope with its
        // data, giving 0 and drawing nothing.
        EXPECT_EQ(xMorphSeqGet(data), nullptr) << c.what;
        EXPECT_NE(printed.find(c.report), std::string::npos) << c.what << ": " << printed;
        EXPECT_EQ(xMorphSeqDuration(data), 0.0f) << c.what;
        xMorphRender(data, &m, 0.5f); // draws nothing
    }
    const std::string printed = CapturePrinted([&] { xMorphSeqSetup(nullptr, 0, Lookup); });
    EXPECT_NE(printed.find("data"), std::string::npos);
}

TEST_F(MorphTest, UnresolvedAssetsAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RpAtomic* quad = Quad();
    sAssets[kModelId] = {quad, 0, kMODL};
    AddTargets(false);
    // The target file's id names a model: not found as a target file.
    pkgtool::MorphSeqDesc s = Seq({0.0f, 1.0f}, {{1024, 0, 0, 0}, {0, 1024, 0, 0}});
    // Both entries now name the quad, which is registered as a model. The search for a target file
    // under that id fails because of the type.
    s.models = {kModelId, kModelId};
    void* data = nullptr;
    std::string printed = CapturePrinted([&] { data = SetupSeq(pkgtool::BuildMorphSeq(s, false)); });
    EXPECT_NE(printed.find("assetPtr"), std::string::npos);
    EXPECT_NE(printed.find("mphtgt"), std::string::npos);
    // Unlike a damaged sequence, one with a target file that can't be found is still bound, only
    // with null targets.
    ASSERT_NE(xMorphSeqGet(data), nullptr);
    EXPECT_EQ(xMorphSeqGet(data)->Frames[0].Targets[0], nullptr);
    // Without a first target the model is drawn as it is.
    printed = CapturePrinted([&] { xMorphRender(data, &m, 0.5f); });
    EXPECT_EQ(printed.find("ASSERTION"), std::string::npos);
}

TEST_F(MorphTest, SpanAtATimeAndItsWeights)
{
    RpAtomic* quad = Quad();
    sAssets[kModelId] = {quad, 0, kMODL};
    AddTargets(false);
    void* data = SetupSeq(
        pkgtool::BuildMorphSeq(Seq({0.0f, 1.0f, 2.0f}, {{1024, 0, 0, 0}, {0, 1024, 0, 0}, {0, 0, 1024, 0}}), false));
    ASSERT_NE(xMorphSeqGet(data), nullptr);
    struct Case
    {
        f32 time;
        // Target k is k + 1 times the corners. At 1.25 s that is 0.75 * 2 + 0.25 * 3 = 2.25. Times
        // before the start hold the first pose, and times past the end hold the last.
        f32 factor; // of the corners
    } cases[] = {{-1.0f, 1.0f},  {0.0f, 1.0f}, {0.5f, 1.5f}, {1.0f, 2.0f},
                 {1.25f, 2.25f}, {1.5f, 2.5f}, {2.0f, 3.0f}, {3.0f, 3.0f}};
    // Kept to see that after each render the geometry still points to this array and that its
    // values have not been blended over.
    RwV3d* own = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(quad), 0));
    for (const Case& c : cases)
    {
        xMorphRender(data, &m, c.time);
        for (u32 v = 0; v < 4; v++)
        {
            EXPECT_NEAR(Cached(quad)[v].x, kCorners[v].x * c.factor, 1e-3f) << c.time;
            EXPECT_NEAR(Cached(quad)[v].y, kCorners[v].y * c.factor, 1e-3f) << c.time;
        }
        // The geometry keeps its own vertices.
        EXPECT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(quad), 0)), own);
        EXPECT_EQ(own[0].x, 1.0f);
    }
}

TEST_F(MorphTest, OneTwoThreeAndFourTargets)
{
    RpAtomic* quad = Quad();
    sAssets[kModelId] = {quad, 0, kMODL};
    AddTargets(true);
    struct Case
    {
        // The weights are in 1/1024. Positions are the plain weighted sum, while normals are also
        // divided by the sum of the weights. For 0, -512, 1024, 0 the position factor is -0.5 * 2
        // + 1 * 3 = 2, and the normal is (0, -0.5, 1) / 0.5 = (0, -1, 2).
        std::array<s16, 4> w;
        f32 factor;
        f32 normal[3];
    } cases[] = {
        {{1024, 0, 0, 0}, 1.0f, {1, 0, 0}},
        {{0, 0, 0, 512}, 2.0f, {1, 0, 0}},
        {{512, 512, 0, 0}, 1.5f, {0.5f, 0.5f, 0}},
        {{512, 256, 256, 0}, 1.75f, {0.5f, 0.25f, 0.25f}},
        {{256, 256, 256, 256}, 2.5f, {0.5f, 0.25f, 0.25f}},
        {{0, -512, 1024, 0}, 2.0f, {0, -1.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        xMorphSeqForgetAll();
        // Both frames have the same weights, so the time of the render makes no difference to the
        // pose.
        void* data = SetupSeq(pkgtool::BuildMorphSeq(Seq({0.0f, 1.0f}, {c.w, c.w}), false));
        xMorphRender(data, &m, 0.5f);
        const iMorphCacheKey* key = reinterpret_cast<const iMorphCacheKey*>(Cache(quad));
        u32 kept = 0;
        for (s16 w : c.w)
        {
            // Targets with weight zero are left out of the blend and of the key's count. A
            // negative weight counts like any other.
            kept += w != 0;
        }
        EXPECT_EQ(key->Count, kept);
        for (u32 v = 0; v < 4; v++)
        {
            EXPECT_NEAR(Cached(quad)[v].x, kCorners[v].x * c.factor, 1e-3f) << c.factor;
            EXPECT_NEAR(Cached(quad)[v].y, kCorners[v].y * c.factor, 1e-3f) << c.factor;
            EXPECT_NEAR(CachedNormals(quad)[v].x, c.normal[0], 1e-3f) << c.factor;
            EXPECT_NEAR(CachedNormals(quad)[v].y, c.normal[1], 1e-3f) << c.factor;
            EXPECT_NEAR(CachedNormals(quad)[v].z, c.normal[2], 1e-3f) << c.factor;
        }
    }
}

TEST_F(MorphTest, AnUnchangedPoseReusesTheCache)
{
    RpAtomic* quad = Quad();
    sAssets[kModelId] = {quad, 0, kMODL};
    AddTargets(false);
    // The first two frames have the same weights, so the pose stands still from 0 to 1 s and then
    // moves on to target 1.
    void* data = SetupSeq(
        pkgtool::BuildMorphSeq(Seq({0.0f, 1.0f, 2.0f}, {{1024, 0, 0, 0}, {1024, 0, 0, 0}, {0, 1024, 0, 0}}), false));
    xMorphRender(data, &m, 0.2f);
    EXPECT_NEAR(Cached(quad)[0].x, 1.0f, 1e-4f);
    // Mark the cached vertices: a render with the same key leaves them.
    xVec3* cached = const_cast<xVec3*>(Cached(quad));
    // No blend of these targets gives 42, so finding it after the next render means that the
    // vertices were not computed again.
    cached[0].x = 42.0f;
    xMorphRender(data, &m, 0.7f);
    EXPECT_EQ(Cached(quad)[0].x, 42.0f);
    // Another pose recomputes them.
    xMorphRender(data, &m, 1.5f);
    // Halfway between target 0 and target 1, so 0.5 * 1 + 0.5 * 2 = 1.5, and the marked value is
    // gone.
    EXPECT_NEAR(Cached(quad)[0].x, 1.5f, 1e-3f);
}

TEST_F(MorphTest, WithoutAUsableCacheTemporaryMemoryIsUsed)
{
    // A geometry that has user data already gets no cache; one whose model
    // file brought a cache too small for it keeps that cache untouched.
    RwClumpBuilder::UserData other{"QMAB", 1, {7, 7}};
    // Four words are too few for the header, positions and normals of the quad. The fill pattern
    // would show any write into them.
    RwClumpBuilder::UserData small{"MORPHSTATE", 1, {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA}};
    for (const RwClumpBuilder::UserData& ud : {other, small})
    {
        xMorphSeqForgetAll();
        RpAtomic* quad = Quad({ud});
        sAssets[kModelId] = {quad, 0, kMODL};
        AddTargets(true);
        void* data = SetupSeq(pkgtool::BuildMorphSeq(Seq({0.0f, 1.0f}, {{512, 512, 0, 0}, {0, 1024, 0, 0}}), false));
        RpGeometry* g = RpAtomicGetGeometry(quad);
        // Still the one array the model came with, so set-up neither added a cache nor replaced
        // the small one.
        EXPECT_EQ(RpGeometryGetUserDataArrayCount(g), 1) << ud.name;
        RwV3d* own = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
        xMorphRender(data, &m, 0.25f);
        // The memory for the blended vertices has to be given back before the render returns, with
        // the geometry's own pointer in place again.
        EXPECT_FALSE(iMemHasTempAllocated()) << ud.name;
        EXPECT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0)), own) << ud.name;
        EXPECT_EQ(own[1].y, 1.0f) << ud.name;
        const u32* words = static_cast<const u32*>(RpGeometryGetUserDataArray(g, 0)->data);
        // The model's user data must come through set-up and rendering word for word.
        for (u32 i = 0; i < ud.words.size(); i++)
        {
            EXPECT_EQ(words[i], ud.words[i]) << ud.name;
        }
    }
}

// The vector loops give the same bits as the plain sums in their order.
TEST(MorphBlend, VectorLoopsMatchThePlainSums)
{
    std::vector<s16> d[4];
    for (u32 k = 0; k < 4; k++)
    {
        // 203 is not a multiple of four, so the loops have a rest of three values to deal with
        // after the full groups.
        for (u32 i = 0; i < 203; i++)
        {
            // Spreads the values over the whole 16-bit range, negative ones included, with a
            // different shift for each target. The subtraction wraps in unsigned arithmetic, and
            // the cast brings it back: 0 becomes -32768.
            d[k].push_back(s16((i * 7919u + k * 104729u) % 65536u - 32768));
        }
    }
    const s16* four[4] = {d[0].data(), d[1].data(), d[2].data(), d[3].data()};
    const s16 w[4] = {1000, -333, 17, 29000};
    // This scale has no exact float form, so a different order of the operations can show up in
    // the last bits.
    const f32 scale = 1.0f / 3072.0f;
    std::vector<f32> o1(203), o2(203), o4(203);
    FastS16unpack(o1.data(), four[0], 203, scale);
    FastS16weight2(o2.data(), four, w, 203, scale);
    FastS16weight4(o4.data(), four, w, 203, scale);
    for (u32 i = 0; i < 203; i++)
    {
        const f32 a = d[0][i], b = d[1][i], c = d[2][i], e = d[3][i];
        const f32 w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
        EXPECT_EQ(o1[i], scale * a) << i;
        EXPECT_EQ(o2[i], scale * (w0 * a + w1 * b)) << i;
        // Compared exactly, not within a tolerance. The sum has to run from left to right and be
        // scaled once at the end, because grouping the terms in pairs could round differently.
        EXPECT_EQ(o4[i], scale * (w0 * a + w1 * b + w2 * c + w3 * e)) << i;
    }
}

TEST(MorphBlend, FastLoopsOverEveryCount)
{
    const s16 a[9] = {1, -2, 3, -4, 5, -6, 7, -8, 9};
    const s16 b[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    const s16* two[2] = {a, b};
    const s16* four[4] = {a, b, a, b};
    const s16 w[4] = {2, 3, 4, -5};
    // Covers no values at all, counts below four, exactly four, and four or eight with one left
    // over.
    for (u32 n : {0u, 1u, 3u, 4u, 5u, 9u})
    {
        f32 o1[9] = {};
        f32 o2[9] = {};
        f32 o4[9] = {};
        FastS16unpack(o1, a, n, 0.5f);
        FastS16weight2(o2, two, w, n, 0.5f);
        FastS16weight4(o4, four, w, n, 0.5f);
        for (u32 i = 0; i < 9; i++)
        {
            // The outputs start as zeros and must still be zero from n on, so a loop that writes a
            // full group past the count is caught.
            const bool in = i < n;
            EXPECT_EQ(o1[i], in ? 0.5f * a[i] : 0.0f) << n << " " << i;
            EXPECT_EQ(o2[i], in ? 0.5f * (2.0f * a[i] + 3.0f * b[i]) : 0.0f) << n << " " << i;
            // The four sources are a, b, a, b, so their weights add up to 2 + 4 = 6 for a and 3 -
            // 5 = -2 for b. For the first value that is 0.5 * (6 - 20) = -7. These small numbers
            // are exact in float, so equality is fair.
            EXPECT_EQ(o4[i], in ? 0.5f * (6.0f * a[i] - 2.0f * b[i]) : 0.0f) << n << " " << i;
        }
    }
}
