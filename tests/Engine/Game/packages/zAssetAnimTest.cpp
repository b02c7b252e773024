// Animation assets in packages: SKB animations, morph sequences and morph
// target files turned into host order by their layouts; SKB animations
// checked and decoded when loaded and forgotten when unloaded.

#include "CookAnim.h"
#include "PkrTestFixture.h"
#include "PrintCapture.h"
#include "iAnim.h"
#include "xMorph.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zAssetAnim.h"
#include "zAssetTypes.h"

#include <cstring>

using namespace pkrtest;

namespace
{
constexpr u32 ANIM = xFourCC("ANIM");
constexpr u32 MPHT = xFourCC("MPHT");

pkgtool::SkbDesc Swing()
{
    pkgtool::SkbDesc s;
    s.bones.resize(2);
    for (u16 f = 0; f <= 10; f += 5)
    {
        pkgtool::SkbKeyDesc k;
        k.frame = f;
        k.tran[1] = 1.0f + 0.1f * f;
        k.quat[2] = f == 5 ? -0.6f : 0.0f;
        k.quat[3] = f == 5 ? -0.8f : 1.0f;
        s.bones[1].push_back(k);
        if (f != 5)
        {
            s.bones[0].push_back(pkgtool::SkbKeyDesc{f});
        }
    }
    return s;
}

pkgtool::MorphSeqDesc Pulse()
{
    pkgtool::MorphSeqDesc s;
    s.times = {0.0f, 0.5f};
    s.models = {0x10, 0x20};
    s.names = {"box", "box targets"};
    pkgtool::MorphFrameDesc f;
    f.recipTime = 2.0f;
    f.targets[0] = 0;
    f.weightStart[0] = 1024;
    f.weightEnd[0] = -7;
    s.frames = {f, f};
    return s;
}

pkgtool::MorphTargetDesc Targets()
{
    pkgtool::MorphTargetDesc t;
    t.numVerts = 3;
    t.positions = {{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    t.normals = {{0, 0, 1, 0, 1, 0, 1, 0, 0}};
    return t;
}

struct AnimSchemaTest : ::testing::Test
{
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};

struct AnimPackageTest : PkrTest
{
    void TearDown() override
    {
        while (XST_cnt_locked() > 0)
        {
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        zAssetShutdown();
        iAnimSKBUnloadAll();
        PkrTest::TearDown();
    }
};
} // namespace

TEST_F(AnimSchemaTest, LayoutsGiveTheWritersHostOrder)
{
    struct Case
    {
        const char* what;
        u32 type;
        std::vector<u8> be;
        std::vector<u8> host;
    } cases[] = {
        {"SKB", ANIM, pkgtool::BuildSkb(Swing()), pkgtool::BuildSkb(Swing(), false)},
        {"morph sequence", ANIM, pkgtool::BuildMorphSeq(Pulse()), pkgtool::BuildMorphSeq(Pulse(), false)},
        {"morph targets", MPHT, pkgtool::BuildMorphTargets(Targets()), pkgtool::BuildMorphTargets(Targets(), false)},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(xPKRSchemaSwap(c.type, c.be.data(), s32(c.be.size())), PKRS_SWAPPED) << c.what;
        EXPECT_EQ(c.be, c.host) << c.what;
    }
    // Any other animation data, or a sequence short of its counts, does not
    // fit.
    std::vector<u8> other = pkgtool::BuildSkb(Swing());
    other[3] ^= 1;
    EXPECT_EQ(xPKRSchemaSwap(ANIM, other.data(), s32(other.size())), PKRS_REFUSED);
    std::vector<u8> shortSeq = pkgtool::BuildMorphSeq(Pulse());
    shortSeq.resize(16 + 8 + 48);
    EXPECT_EQ(xPKRSchemaSwap(ANIM, shortSeq.data(), s32(shortSeq.size())), PKRS_REFUSED);
}

TEST_F(AnimPackageTest, SkbAnimationsAreCheckedWhenLoaded)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    pkgtool::PkgDesc s;
    std::vector<u8> damaged = pkgtool::BuildSkb(Swing());
    const pkgtool::SkbLayout l = pkgtool::SkbLayoutOf(Swing());
    damaged[l.offsets] = 0x7F; // key offset far past the keys
    s.assets.push_back(Asset(0x31, ANIM, pkgtool::BuildSkb(Swing()), READ_TRANSFORM));
    s.assets.push_back(Asset(0x32, ANIM, damaged, READ_TRANSFORM));
    s.assets.push_back(Asset(0x33, ANIM, pkgtool::BuildMorphSeq(Pulse()), READ_TRANSFORM));
    const std::vector<u8> targets = pkgtool::BuildMorphTargets(Targets());
    s.assets.push_back(Asset(0x34, MPHT, targets));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2, 3}));
    Put("GAME.VEP", Bytes(s));
    Start();
    zAssetStartup();
    ASSERT_EQ(xSTPreLoadScene(xFourCC("GAME"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
    std::string printed = CapturePrinted([&] {
        while (xSTLoadStep(0) <= 1.0f)
        {
            Tick();
        }
        xSTSwitchScene(xFourCC("GAME"), nullptr, nullptr);
    });

    void* good = xSTFindAsset(0x31);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(iAnimBoneCount(good), 2u);
    EXPECT_NEAR(iAnimDuration(good), 10.0f / 30, 1e-6f);
    xVec3 t[2];
    xQuat q[2];
    iAnimEval(good, 6.0f / 30, 0, t, q);
    EXPECT_NEAR(t[1].y, 1.6f, 1e-3f);
    EXPECT_LT(q[1].s, -0.8f); // from the key whose w is negative, on towards the identity's near side
    // The damaged one is refused, so it is missing.
    EXPECT_NE(printed.find("SKB 0x00000032"), std::string::npos) << printed;
    EXPECT_EQ(xSTFindAsset(0x32), nullptr);
    // A morph sequence waits for its table, in host order.
    const u32* seq = static_cast<const u32*>(xSTFindAsset(0x33));
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq[0], xMorphSeqMagic);
    EXPECT_EQ(seq[2], 2u);
    EXPECT_EQ(iAnimBoneCount(const_cast<u32*>(seq)), 0u);

    // Sequences find their target files by id and type, with their size.
    u32 size = 0;
    const u8* found = static_cast<const u8*>(xMorphSeqFindAsset(0x34, nullptr, MPHT, &size));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(size, u32(targets.size()));
    xMorphTargetFile head;
    std::memcpy(&head, found, sizeof(head));
    EXPECT_EQ(head.NumVerts, 3);
    EXPECT_EQ(head.Flags, xMorphTargetNormals);
    EXPECT_EQ(xMorphSeqFindAsset(0x34, nullptr, xFourCC("MODL"), &size), nullptr);
    EXPECT_EQ(xMorphSeqFindAsset(0x31, nullptr, MPHT, &size), nullptr);
    EXPECT_EQ(xMorphSeqFindAsset(0x99, nullptr, MPHT, &size), nullptr);

    // Unloading forgets the decoded record (the refused asset's unload is
    // reported: it has no data).
    CapturePrinted([&] { xSTUnLoadSceneMany(xFourCC("GAME"), 7); });
    EXPECT_FALSE(iAnimSKBLoaded(good));
}
