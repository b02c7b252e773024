// The water's bump-mapped environment map: the effect's configuration, its
// copy onto a model's materials, the tangent frame per triangle vertex, and
// the water textures found when the module opens.

#include "RpMatFX.h"
#include "RpSkin.h"
#include "RwImage.h"
#include "SceneFixture.h"
#include "iGX.h"
#include "iWaterFx.h"

#include <gtest/gtest.h>

#include <cmath>

// Fixture for tests that open the effect inside a running scene. It owns the clumps that Model
// reads and destroys them before the scene itself is taken down.
class WaterFxTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        StartScene();
    }
    void TearDown() override
    {
        // Runs after every test here, also after one that has closed the module itself, so closing
        // twice has to work.
        FxClose();
        for (RpClump* c : clumps)
        {
            RpClumpDestroy(c);
        }
        SceneTest::TearDown();
    }
    // Builds one quad and returns its atomic, which belongs to the clump kept for TearDown.
    // Without uv both the texture flag and the coordinates are taken out. With more than one
    // material the second triangle uses material 1, so both of the first two materials are in use.
    RpAtomic* Model(bool uv, int materials)
    {
        RwClumpBuilder::Geometry g = Quad(RwV3d{0, 0, 5}, 1.0f, uv ? rpGEOMETRYTEXTURED : 0);
        if (!uv)
        {
            g.uv[0].clear();
        }
        for (int i = 1; i < materials; i++)
        {
            g.materials.push_back(RwClumpBuilder::Material{});
        }
        if (materials > 1)
        {
            g.triangles[1].matIndex = 1;
        }
        RpClump* c = ReadClump(OneAtomic(g));
        clumps.push_back(c);
        return FirstAtomic(c);
    }
    std::vector<RpClump*> clumps;
};

TEST_F(WaterFxTest, OpenBuildsTheTemplateAndTheConfiguration)
{
    ASSERT_EQ(1, FxOpen());
    ASSERT_NE(nullptr, EMBM.material);
    EXPECT_EQ(3, RpMaterialMTGetNumTextures(EMBM.material));
    EXPECT_EQ(EMBM.effect, RpMaterialMTGetEffect(EMBM.material));
    EXPECT_STREQ("EMBM.mte", RpMTEffectGetName(EMBM.effect));
    EXPECT_EQ(1, EMBM.effect->refCount) << "the module gave up its own reference";
    const RpGameCubeMTConfig* c = RpGameCubeMTEffectGetConfig(EMBM.effect);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(4, c->numStages);
    EXPECT_EQ(5, c->numTexGens);
    EXPECT_EQ(3, c->numTexMatrices);
    EXPECT_EQ(1, c->numIndStages);
    EXPECT_EQ(1, c->numIndMatrices);
    EXPECT_EQ(3u, c->flags);
    EXPECT_EQ(250, c->colorRegs[0].red);
    EXPECT_EQ(128, c->konstRegs[0].alpha);
    EXPECT_EQ(u32(GX_TEXMTX2), c->texMatrices[2].gxMatrix);
    EXPECT_EQ(u32(rpGCMTREFFRAMECAMERA), c->texMatrices[2].refFrame);
    EXPECT_FLOAT_EQ(0.5f, c->texMatrices[2].m[1][3]);
    EXPECT_FLOAT_EQ(2.0f, c->texMatrices[0].m[0][0]);
    EXPECT_EQ(u32(GX_TG_BINRM), c->texGens[2].src);
    EXPECT_EQ(u32(GX_TEXMTX1), c->texGens[3].matrix);
    EXPECT_EQ(u32(GX_TEXMAP1), c->indStages[0].map);
    EXPECT_EQ(u32(GX_CC_KONST), c->stages[3].colorIn[2]);
    EXPECT_TRUE(c->stages[2].ind.addPrev);
    // Without the scene's textures the pointers stay null.
    EXPECT_EQ(nullptr, iWaterBumpTex);
    EXPECT_EQ(nullptr, iWaterEnvTex);
    // Closing must clear both pointers, or a later use would reach a material and effect that have
    // been given up.
    FxClose();
    EXPECT_EQ(nullptr, EMBM.material);
    EXPECT_EQ(nullptr, EMBM.effect);
}

TEST_F(WaterFxTest, SetupGivesEveryMaterialTheMultiTexture)
{
    ASSERT_EQ(1, FxOpen());
    RwTexture* bump = RwTextureCreate(RwRasterCreate(4, 4, 32, s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMAT8888)));
    // Set on the template before the model is set up, because the test checks that slot 1 is
    // carried over to the model's materials.
    RpMaterialMTSetTexture(EMBM.material, 1, bump);

    RpAtomic* a = Model(true, 2);
    ASSERT_EQ(a, AtomicSetupEffect(a, EMBM.material));
    RpGeometry* g = RpAtomicGetGeometry(a);
    ASSERT_EQ(2, RpGeometryGetNumMaterials(g));
    for (int i = 0; i < 2; i++)
    {
        RpMaterial* m = RpGeometryGetMaterial(g, i);
        EXPECT_EQ(3, RpMaterialMTGetNumTextures(m)) << i;
        // Slot 0 holds the material's own base texture, while slot 1 comes from the template and
        // is the same for both materials.
        EXPECT_EQ(m->texture, RpMaterialMTGetTexture(m, 0)) << i;
        EXPECT_EQ(bump, RpMaterialMTGetTexture(m, 1)) << i;
        EXPECT_EQ(EMBM.effect, RpMaterialMTGetEffect(m)) << i;
    }
    EXPECT_TRUE(a->matFXEnabled);
    EXPECT_NE(rpSKINTYPEMATFX, RpSkinAtomicGetType(a)) << "an unskinned model keeps its type";

    // A geometry without texture coordinates is left without the effect.
    RpAtomic* bare = Model(false, 1);
    AtomicSetupEffect(bare, EMBM.material);
    EXPECT_EQ(nullptr, RpGeometryGetMaterial(RpAtomicGetGeometry(bare), 0)->multiTexture);
    EXPECT_FALSE(bare->matFXEnabled);
    RwTextureDestroy(bump);
}

TEST_F(WaterFxTest, EffectDrawsBumpAndEnvironmentOverTheBase)
{
    ASSERT_EQ(1, FxOpen());
    // A bright bump texture and a red environment texture.
    auto solid = [](RwUInt8 r, RwUInt8 g, RwUInt8 b) {
        RwRaster* ras = RwRasterCreate(4, 4, 32, s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMAT8888));
        RwImage* im = RwImageCreate(4, 4, 32);
        RwImageAllocatePixels(im);
        // Runs through the 16 pixels as one block, which relies on rows of 16 bytes with no
        // padding between them.
        for (int i = 0; i < 16; i++)
        {
            RwUInt8* p = im->cpPixels + i * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
        RwRasterSetFromImage(ras, im);
        RwImageDestroy(im);
        return RwTextureCreate(ras);
    };
    // Both textures have one colour throughout, so the result does not depend on where the bump
    // shifts the environment lookup.
    RwTexture* bump = solid(255, 255, 255);
    RwTexture* env = solid(255, 0, 0);
    RpMaterialMTSetTexture(EMBM.material, 1, bump);
    RpMaterialMTSetTexture(EMBM.material, 2, env);
    RpAtomic* plain = Model(true, 1);
    BeginFrame();
    // The same atomic is drawn first without the effect, as the reference, and then again in the
    // same place with it.
    RpAtomicRender(plain);
    const RwRGBA before = Pixel(32, 32);
    EndFrame();
    AtomicSetupEffect(plain, EMBM.material);
    BeginFrame();
    RpAtomicRender(plain);
    const RwRGBA after = Pixel(32, 32);
    EndFrame();
    // The white base stays white in red and takes half the environment's
    // zero in green and blue (constant register 0's alpha 128).
    EXPECT_EQ(255, after.red);
    // White at 255 with about half taken away leaves roughly 127, which lies between the two
    // limits of 100 and 155.
    EXPECT_LT(after.green, before.green - 100);
    EXPECT_GT(after.green, 100);
    RwTextureDestroy(bump);
    RwTextureDestroy(env);
}

// ---- tangent frames ----------------------------------------------------------------

namespace
{
// Normal, binormal and tangent lie one after the other without gaps. CalcNBT is given only the
// address of the normal and writes the other two behind it, so the order of the members matters.
struct Frame
{
    f32 n[3], b[3], t[3];
};

// Runs CalcNBT on float data for one triangle. The record holds pointers to the caller's arrays,
// and the results land directly in the returned Frame.
Frame Calc(const f32 p[3][3], const f32 uv[3][2], const f32 n[3])
{
    Frame f{};
    for (int i = 0; i < 3; i++)
    {
        f.n[i] = n[i];
    }
    CalcNBTRecord r{};
    for (int i = 0; i < 3; i++)
    {
        r.pos[i] = p[i];
        r.uv[i] = uv[i];
    }
    r.normal = f.n;
    // Bytes per component: 4 for f32 here, 2 for s16 in the fixed-point test.
    r.posSize = 4;
    r.nrmSize = 4;
    CalcNBT(&r);
    return f;
}
} // namespace

TEST(WaterNBT, TangentFrames)
{
    const f32 up[3] = {0, 1, 0};
    struct Case
    {
        const char* what;
        f32 p[3][3];
        f32 uv[3][2];
        // The expected T is formed from B before B changes sign. In the first case (-1, 0, 0) x
        // (0, 1, 0) gives (0, 0, -1); after the change it would give (0, 0, 1). In the second,
        // (-2, 0, 1) x (0, 1, 0) gives (-1, 0, -2), and both are divided by the square root of 5.
        f32 b[3], t[3];
    } cases[] = {
        // A triangle in the xz plane with u along x and v along z:
        // B = dv1 e2 - dv2 e1 = (-1, 0, 0), T = B x N = (0, 0, -1), and B
        // negated (dv1 du2 < du1 dv2).
        {"mapped triangle", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0}, {0, 0, -1}},
        // Zero texture area: B = (-2, 0, 1) normalised, not negated.
        {"zero texture area",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {{0, 0}, {1, 1}, {2, 2}},
         {-0.8944272f, 0, 0.4472136f},
         {-0.4472136f, 0, -0.8944272f}},
        // B along the normal: nothing left to normalise; zero B and T.
        {"degenerate", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {{0, 0}, {0, 1}, {0, 3}}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Frame f = Calc(c.p, c.uv, up);
        for (int i = 0; i < 3; i++)
        {
            // Adding 0.0f turns a negative zero into a positive one, so a failure message does not
            // show -0.
            EXPECT_NEAR(c.b[i], f.b[i] + 0.0f, 1e-5f) << c.what << " B " << i;
            EXPECT_NEAR(c.t[i], f.t[i] + 0.0f, 1e-5f) << c.what << " T " << i;
            EXPECT_EQ(up[i], f.n[i]) << c.what << ": the normal is left as it was";
        }
    }
}

// The same triangle as the mapped float case: 16 with 4 fraction bits is 1.0, and 1 << 14 with 14
// fraction bits is 1.0.
TEST(WaterNBT, FixedPointVertices)
{
    // Positions with 4 fraction bits, normals with 14.
    const s16 p[3][3] = {{0, 0, 0}, {16, 0, 0}, {0, 0, 16}};
    const f32 uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    // Nine components, because B is written to elements 3 to 5 and T to elements 6 to 8, right
    // behind the normal.
    s16 n[9] = {0, 1 << 14, 0};
    CalcNBTRecord r{};
    for (int i = 0; i < 3; i++)
    {
        r.pos[i] = p[i];
        r.uv[i] = uv[i];
    }
    r.normal = n;
    r.posSize = 2;
    r.nrmSize = 2;
    r.posFracBits = 4;
    r.nrmFracBits = 14;
    CalcNBT(&r);
    EXPECT_EQ(1 << 14, n[3]);
    EXPECT_EQ(0, n[5]);
    // T is (0, 0, -1), so its last component is minus one in 14-bit fixed point.
    EXPECT_EQ(-(1 << 14), n[8]);
}
