#include "CookAnim.h"
#include "CookCutscene.h"
#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "iAnim.h"
#include "xCutscene.h"
#include "xModel.h"
#include "xCutsceneLocal.h"

#include <cmath>
#include <cstring>

using namespace pkgtool;

namespace
{
// An animation header followed by a host-order SKB of the given bones.
struct AnimRecord
{
    std::vector<u8> bytes;
    AnimRecord(u32 rootIndex, xVec3 translate, const SkbDesc& skb)
    {
        xCutsceneAnimHdr h{rootIndex, {translate.x, translate.y, translate.z}};
        bytes.resize(sizeof(h));
        std::memcpy(bytes.data(), &h, sizeof(h));
        const std::vector<u8> s = BuildSkb(skb, false);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    const xCutsceneAnimHdr* Hdr() const { return reinterpret_cast<const xCutsceneAnimHdr*>(bytes.data()); }
    void* Skb() { return bytes.data() + sizeof(xCutsceneAnimHdr); }
};

// Two keys holding one pose: per bone a rotation about z (degrees) and a
// translation.
SkbDesc Still(std::vector<std::pair<f32, xVec3>> bones)
{
    SkbDesc d;
    for (auto [deg, t] : bones)
    {
        SkbKeyDesc k;
        const f32 h = 0.5f * deg * 3.14159265f / 180.0f;
        k.quat[2] = std::sin(h);
        k.quat[3] = std::cos(h);
        k.tran[0] = t.x;
        k.tran[1] = t.y;
        k.tran[2] = t.z;
        SkbKeyDesc k2 = k;
        k2.frame = 30;
        d.bones.push_back({k, k2});
    }
    return d;
}

// The 3-D kit with models, and the memory the animations' native
// records come from.
class CutscenePoseTest : public ModelTest
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        ModelTest::SetUp();
    }
    void TearDown() override
    {
        ModelTest::TearDown();
        iAnimSKBUnloadAll();
        xMemExit();
    }
};
} // namespace

TEST_F(CutscenePoseTest, RootMotionMovesNonRotatingBonesIntoTheRoot)
{
    RpAtomic* bar = Load(RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2));
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(2, iModelNumBones(bar));
    struct Case
    {
        const char* what;
        u32 rootIndex;
        f32 bone0Degrees;
        xVec3 want;
    } cases[] = {
        {"a chain of still bones", 1, 0.0f, {11, 2, 0}},
        {"a rotating first bone stops the chain", 1, 90.0f, {11, 0, 0}},
        {"the root index ends the chain", 0, 0.0f, {11, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimRecord r(c.rootIndex, {10, 0, 0}, Still({{c.bone0Degrees, {1, 0, 0}}, {0.0f, {0, 2, 0}}}));
        ASSERT_TRUE(iAnimSKBLoad(r.Skb(), u32(r.bytes.size() - sizeof(xCutsceneAnimHdr)), 1));
        xMat4x3 mats[k_XCUTSCENE_POSE_MATS];
        xcsCalcAnimMatrices(mats, bar, r.Hdr(), u32(r.bytes.size()), 0.5f, 0);
        ExpectNearVec(mats[0].pos, c.want.x, c.want.y, c.want.z);
        // The root matrix itself never turns for a skinned model.
        ExpectNearVec(mats[0].right, 1, 0, 0);
        iAnimSKBUnload(r.Skb());
    }
}

TEST_F(CutscenePoseTest, UnskinnedModelTakesBoneZeroAsItsPlacement)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    RwClumpBuilder::Geometry g;
    g.positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    g.triangles = {RpTriangle{{0, 1, 2}, 0}};
    g.materials.push_back(RwClumpBuilder::Material{});
    b.AddAtomic(0, b.AddGeometry(g));
    RpAtomic* tri = Load(b);
    ASSERT_NE(nullptr, tri);
    AnimRecord r(0, {0, 0, 5}, Still({{90.0f, {1, 2, 3}}}));
    ASSERT_TRUE(iAnimSKBLoad(r.Skb(), u32(r.bytes.size() - sizeof(xCutsceneAnimHdr)), 1));
    xMat4x3 mats[k_XCUTSCENE_POSE_MATS];
    xcsCalcAnimMatrices(mats, tri, r.Hdr(), u32(r.bytes.size()), 0.0f, 0);
    ExpectNearVec(mats[0].pos, 1, 2, 8);
    EXPECT_NEAR(1.0f, std::fabs(mats[0].right.y), 1e-4f); // turned a quarter about z
    iAnimSKBUnload(r.Skb());
}

namespace
{
void Put(std::vector<u8>& v, const void* p, size_t n)
{
    const u8* b = static_cast<const u8*>(p);
    v.insert(v.end(), b, b + n);
}

// A vertex morph payload (host order) of two frames over the given runs,
// each frame holding `verts` vertices at the given value.
std::vector<u8> Morph(std::vector<std::pair<s32, s32>> runs, u16 verts, s16 v0, s16 v1)
{
    std::vector<u8> p;
    const u32 nf = 2, nr = u32(runs.size());
    Put(p, &nf, 4);
    Put(p, &nr, 4);
    for (f32 t : {0.0f, 1.0f})
    {
        const u32 flags = 0;
        Put(p, &t, 4);
        Put(p, &flags, 4);
    }
    for (auto [i, c] : runs)
    {
        Put(p, &i, 4);
        Put(p, &c, 4);
    }
    p.resize((8 * nf + 8 * nr + 20) & ~15u, 0);
    std::vector<u8> block(32, 0);
    std::memcpy(block.data() + 6, &verts, 2);
    const f32 scale = 1.0f;
    std::memcpy(block.data() + 12, &scale, 4);
    const u32 stride = (u32(verts) * 3 + 7) & ~7u;
    for (s16 v : {v0, v1})
    {
        for (u32 i = 0; i < stride; i++)
        {
            Put(block, &v, 2);
        }
    }
    p.insert(p.end(), block.begin(), block.end());
    return p;
}
} // namespace

TEST_F(CutscenePoseTest, VertexMorphsThatFailTheirChecksAreSkipped)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    RwClumpBuilder::Geometry g;
    g.positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    g.triangles = {RpTriangle{{0, 1, 2}, 0}, RpTriangle{{0, 2, 3}, 0}};
    g.materials.push_back(RwClumpBuilder::Material{});
    b.AddAtomic(0, b.AddGeometry(g));
    RpAtomic* quad = Load(b);
    ASSERT_NE(nullptr, quad);
    RwV3d* verts = RpGeometryGetMorphTarget(RpAtomicGetGeometry(quad), 0)->verts;
    struct Case
    {
        const char* what;
        std::vector<std::pair<s32, s32>> runs;
        u16 verts;
        bool applied;
    } cases[] = {
        {"runs inside the atomic", {{0, 2}, {3, 1}}, 3, true},
        {"a run past the atomic", {{2, 3}}, 3, false},
        {"a negative run", {{-1, 2}}, 3, false},
        {"runs longer than the frame", {{0, 4}}, 3, false},
        {"too many vertices", {{0, 1}}, 2335, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        verts[0] = verts[3] = RwV3d{9, 9, 9};
        std::vector<u8> p = Morph(c.runs, c.verts, 2, 4);
        std::string printed;
        bool applied = false;
        printed = CapturePrinted([&] { applied = xCutsceneVertexMorph(quad, p.data(), u32(p.size()), 0.5f); });
        EXPECT_EQ(c.applied, applied);
        // Halfway between the frames: 3 on every axis.
        EXPECT_FLOAT_EQ(c.applied ? 3.0f : 9.0f, verts[0].x);
        EXPECT_FLOAT_EQ(c.applied ? 3.0f : 9.0f, verts[3].z);
    }
    // A morph cut short of its frames is skipped too.
    std::vector<u8> p = Morph({{0, 2}}, 3, 2, 4);
    verts[0] = RwV3d{9, 9, 9};
    EXPECT_FALSE(xCutsceneVertexMorph(quad, p.data(), u32(p.size() - 2), 0.5f));
    EXPECT_FLOAT_EQ(9.0f, verts[0].x);
}

namespace
{
// Counts the observer's calls; clears mask bits on request.
class CountingNosey : public XCSNNosey
{
public:
    u32 renders = 0;
    u32 animated = 0;
    u32 clearMask = 0;
    void CanRenderNow() override { renders++; }
    void UpdatedAnimated(RpAtomic*, RwMatrixTag*, u32, u32, u32& visible) override
    {
        animated++;
        visible &= ~clearMask;
    }
};

constexpr u32 kBoxID = 0xB0B0B0B0;
constexpr u32 kCsnID2 = 0xC5C50002;
} // namespace

// A cutscene whose chunk 0 poses a box model at (0, 0, 5) in front of the
// fixture's camera, drawn without streaming: the chunk is put in the play
// buffer as a read would leave it.
class CutsceneRenderTest : public CutscenePoseTest
{
protected:
    CsnDesc desc;
    std::vector<u8> toc;
    xCutscene* csn = nullptr;
    RpAtomic* box = nullptr;

    void Make(u32 dataFlags, std::vector<u32> visibility = {}, u32 visCount = 0, u32 models = 1)
    {
        RwClumpBuilder b;
        b.AddFrame(-1);
        RwClumpBuilder::Material m;
        m.color = RwRGBA{255, 0, 255, 255};
        std::vector<RwV3d> corners;
        const std::vector<f32> v = BoxModelVertices(1.0f, 1.0f, 1.0f);
        for (size_t i = 0; i + 2 < v.size(); i += 3)
        {
            corners.push_back(RwV3d{v[i], v[i + 1], v[i + 2]});
        }
        RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, m);
        g.flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
        b.AddAtomic(0, b.AddGeometry(g));
        box = Load(b);
        ASSERT_NE(nullptr, box);

        desc.assetID = kCsnID2;
        CsnItemDesc item;
        item.dataType = XCSN_DATA_MODEL | dataFlags;
        item.assetID = kBoxID;
        item.chunkSize = 0;
        desc.items = {item};
        desc.visibility = std::move(visibility);
        desc.visCount = visCount;
        CsnChunkDesc c;
        c.start = 0.0f;
        c.end = 1.0f;
        const f32 at[3] = {0, 0, 5};
        for (u32 i = 0; i < models; i++)
        {
            c.records.push_back(CsnAnimRecord(kBoxID, 0, at, BuildSkb(Still({{0.0f, {0, 0, 0}}}))));
        }
        desc.chunks = {c};
        toc = BuildCutsceneToc({desc});
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
        csn = xCutscene_Create(kCsnID2, 0);
        ASSERT_NE(nullptr, csn);
        const std::vector<u8> stream = BuildCutsceneStream(desc);
        const u32 from = CutsceneChunkOffset(desc, 0);
        const u32 size = CutsceneChunkOffset(desc, 1) - from;
        ASSERT_LE(size, csn->BufEven);
        std::memcpy(csn->Play, stream.data() + from, size);
        ASSERT_TRUE(xCutsceneChunkPrepare(csn->Play, size, 0));
        csn->Data[0].DataPtr = box;
        csn->Ready = 1;
    }

    u32 Draw()
    {
        BeginFrame();
        xCutscene_Render(csn, nullptr, nullptr, nullptr);
        EndFrame();
        return Covered(kSize / 2 - 8, kSize / 2 - 8, 16, 16);
    }

    void TearDown() override
    {
        if (csn != nullptr)
        {
            xCutsceneChunkRelease(csn->Play);
            csn->Play->ChunkIndex = 0xFFFFFFFF;
            csn->Data[0].DataPtr = nullptr;
            xCutscene_Destroy(csn);
        }
        xCutscene_InitBegin();
        CutscenePoseTest::TearDown();
    }
};

TEST_F(CutsceneRenderTest, PosedModelCoversItsPlaceAndTheObserverSeesIt)
{
    Make(XCSN_DATA_NOSHADOW);
    // The box spans 2 of the 5 units the view shows at its depth: about
    // 26 pixels round the centre, nothing at the edges.
    EXPECT_EQ(256u, Draw());
    EXPECT_EQ(0u, Covered(0, 0, 16, 16));
    struct Case
    {
        s32 flags;
        u32 clearMask;
        u32 renders, animated, covered;
    } cases[] = {
        {0, 0, 0, 0, 256}, // an observer that asks for nothing is never called
        {1, 0, 1, 0, 256}, // end of the frame only
        {2, 0, 0, 1, 256}, // every posed model
        {3, 1, 1, 1, 0},   // the observer hides atomic 0
    };
    for (const Case& c : cases)
    {
        CountingNosey n;
        n.flg_nosey = c.flags;
        n.clearMask = c.clearMask;
        xCutscene::NoseySet(&n);
        EXPECT_EQ(c.covered, Draw()) << c.flags;
        EXPECT_EQ(c.renders, n.renders) << c.flags;
        EXPECT_EQ(c.animated, n.animated) << c.flags;
        xCutscene::NoseyClear();
    }
}

TEST_F(CutsceneRenderTest, VisibilityHidesTheAtomicAtFrameZero)
{
    // Model 0 atomic 0 over frames 0..1: hidden at frame 0, shown at 1.
    Make(XCSN_DATA_NOSHADOW, {0x00000000, 1u << 16, 0x2}, 1);
    EXPECT_EQ(0u, Draw());
    csn->CamTime = 1.0f / 30.0f + 0.001f;
    EXPECT_EQ(256u, Draw());
}

TEST_F(CutsceneRenderTest, AModelNeitherInTheTableNorResidentIsSkipped)
{
    Make(XCSN_DATA_NOSHADOW);
    csn->Data[0].DataPtr = nullptr;
    EXPECT_EQ(0u, Draw());
}

TEST_F(CutsceneRenderTest, TheSixtyFifthBucketedAtomicIsNotDrawn)
{
    // A blending pipe sends the box's atomic to the buckets through a
    // spare instance; 65 posed copies need one more than there are.
    xModelPipeTable table{kBoxID, 0xFFFFFFFF, xModelPipe{0x0100, 0, 0, 0}};
    xModelPipeNumTables = 1;
    xModelPipeCount[0] = 1;
    xModelPipeData[0] = &table;
    Make(XCSN_DATA_NOSHADOW, {}, 0, 65);
    const std::string printed = CapturePrinted([&] { Draw(); });
    EXPECT_EQ(64u, xCutsceneFakeUsed());
    EXPECT_NE(std::string::npos,
              printed.find("More than 64 models being render.  Increase FAKE_MAX if you need to render more."));
    // Reported once a run.
    EXPECT_EQ(std::string::npos, CapturePrinted([&] { Draw(); }).find("More than"));
    xModelPipeNumTables = 0;
    xModelPipeCount[0] = 0;
    xModelPipeData[0] = nullptr;
}

TEST_F(CutscenePoseTest, RootFixFoldsBoneTwoIntoBoneOne)
{
    // The bar with a third node below its second.
    RwClumpBuilder b = RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2);
    b.AddFrame(1, RwV3d{0.0f, 0.5f, 0.0f});
    b.frames[0].hierarchy.ids = {0, 1, 2};
    b.frames[0].hierarchy.nodeFlags = {rpHANIMPUSHPARENTMATRIX, 0, rpHANIMPOPPARENTMATRIX};
    b.frames[2].nodeId = 2;
    RpAtomic* bar = Load(b);
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(3, iModelNumBones(bar));
    // Bone 0 turns (so root motion stops there); bone 1 only moves; bone 2
    // moves and turns a quarter about z.
    AnimRecord r(0, {0, 0, 0}, Still({{30.0f, {0, 0, 0}}, {0.0f, {0, 1, 0}}, {90.0f, {0, 0.5f, 0.25f}}}));
    ASSERT_TRUE(iAnimSKBLoad(r.Skb(), u32(r.bytes.size() - sizeof(xCutsceneAnimHdr)), 1));
    xMat4x3 plain[k_XCUTSCENE_POSE_MATS];
    xMat4x3 fixed[k_XCUTSCENE_POSE_MATS];
    xcsCalcAnimMatrices(plain, bar, r.Hdr(), u32(r.bytes.size()), 0.5f, 0);
    xcsCalcAnimMatrices(fixed, bar, r.Hdr(), u32(r.bytes.size()), 0.5f, 1);
    // Bone 0 is untouched; bone 1 now stands where bone 2 stood, turned as
    // it was, and bone 2 adds nothing to it.
    ExpectNearVec(fixed[1].pos, plain[1].pos.x, plain[1].pos.y, plain[1].pos.z);
    for (const xMat4x3* m : {&fixed[2], &fixed[3]})
    {
        ExpectNearVec(m->pos, plain[3].pos.x, plain[3].pos.y, plain[3].pos.z);
        ExpectNearVec(m->right, plain[3].right.x, plain[3].right.y, plain[3].right.z);
        ExpectNearVec(m->up, plain[3].up.x, plain[3].up.y, plain[3].up.z);
    }
    iAnimSKBUnload(r.Skb());
}
