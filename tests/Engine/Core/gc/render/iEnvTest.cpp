// The environment's sections: the render order and its passes' split, the
// single-section rule, the report of too many decrements, lightmapped
// materials and the sections' bounds.

#include "CookJsp.h"
#include "GeometryFixture.h"
#include "PrintCapture.h"
#include "RpMatFX.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "PlatformTest_mem.h"
#include "GXState.h"
#include "RwRenderState.h"
#include "PlatformTest_gfx.h"
#include "RpWorld.h"
#include "iEnv.h"
#include "xMemMgr.h"
#include "xEnv.h"
#include "xJSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using pkgtool::JspNode;

namespace
{
JspNode Node(f32 x, s16 sortOrder, u16 flags, const char* texture, RwRGBA prelit = {255, 255, 255, 255})
{
    JspNode n;
    const RwV3d a{x - 1, 0, -1}, b{x + 1, 0, -1}, c{x + 1, 0, 1}, d{x - 1, 0, 1};
    n.corners = {a, b, c, a, c, d};
    n.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    n.texture = texture;
    n.sortOrder = sortOrder;
    n.nodeFlags = flags;
    n.prelit = prelit;
    return n;
}

class EnvTest : public GeometryTest
{
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        // The kit with material effects, as the game starts it.
        ASSERT_TRUE(Init());
        ASSERT_TRUE(RpCollisionPluginAttach());
        ASSERT_TRUE(RpMatFXPluginAttach());
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RwEngineStart());
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        // The textures the sections' materials name.
        mDict = RwTexDictionaryCreate();
        for (const char* name : {"bricks", "moss", "glass", "lightmap"})
        {
            RwTexture* t = RwTextureCreate(RwRasterCreate(4, 4, 0, s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMAT8888)));
            RwTextureSetName(t, name);
            RwTexDictionaryAddTexture(mDict, t);
        }
        RwTexDictionarySetCurrent(mDict);
    }
    void TearDown() override
    {
        for (xJSPHeader* j : mSections)
        {
            xJSP_Destroy(j);
        }
        RwTexDictionarySetCurrent(nullptr);
        RwTexDictionaryDestroy(mDict);
        xMemExit();
        GeometryTest::TearDown();
    }

    xJSPHeader* Section(const std::vector<JspNode>& nodes)
    {
        const pkgtool::JspStreams s = pkgtool::BuildJsp(nodes);
        mBytes.push_back(s.clump);
        mBytes.push_back(s.info);
        std::vector<u8>& clump = mBytes[mBytes.size() - 2];
        std::vector<u8>& info = mBytes.back();
        xJSPHeader* jsp = nullptr;
        xJSP_MultiStreamRead(clump.data(), u32(clump.size()), &jsp, 1);
        xJSP_MultiStreamRead(info.data(), u32(info.size()), &jsp, 2);
        if (jsp)
        {
            mSections.push_back(jsp);
        }
        return jsp;
    }

    // An environment over the given sections, as the loader fills it.
    void Fill(std::vector<xJSPHeader*> sections)
    {
        mList = sections;
        mAid.assign(sections.size(), 0);
        for (size_t i = 0; i < sections.size(); i++)
        {
            mAid[i] = u32(0x1000 + i);
        }
        mBound.assign(sections.size(), xBox{});
        mCount.assign(sections.size(), 0);
        env.jsp_count = s32(sections.size());
        env.jsp_list = mList.data();
        env.jsp_aid = mAid.data();
        env.jsp_bound = mBound.data();
        env.jsp_visibilityCount = mCount.data();
    }

    iEnv env{};
    RwTexDictionary* mDict = nullptr;
    std::vector<std::vector<u8>> mBytes;
    std::vector<xJSPHeader*> mSections, mList;
    std::vector<u32> mAid;
    std::vector<xBox> mBound;
    std::vector<s32> mCount;
};
} // namespace

// Sort order first (0 and 1 opaque, 2 transparent), nodes without depth
// writes after the others, then texture names; equal materials in two
// sections share a group.
TEST_F(EnvTest, RenderOrderSortsAndSplitsThePasses)
{
    xJSPHeader* a = Section({Node(0, 2, 0, "glass"), Node(4, 0, XJSP_NODE_NOZWRITE, "bricks"), Node(8, 0, 0, "moss")});
    xJSPHeader* b = Section({Node(12, 1, 0, "bricks"), Node(16, 0, 0, "bricks")});
    ASSERT_TRUE(a && b);
    Fill({a, b});
    iEnvMatOrderSetup(&env);
    ASSERT_EQ(env.jspMatOrderCount, 5);
    EXPECT_EQ(env.numOpaque, 4);
    EXPECT_EQ(env.numTransparent, 1);
    struct Expect
    {
        s16 sortOrder;
        u16 flags;
        const char* texture;
    } order[] = {
        {0, 0, "bricks"}, {0, 0, "moss"}, {0, XJSP_NODE_NOZWRITE, "bricks"}, {1, 0, "bricks"}, {2, 0, "glass"}};
    for (int k = 0; k < 5; k++)
    {
        SCOPED_TRACE(k);
        const iEnvMatOrder& e = env.jspMatOrderList[k];
        EXPECT_EQ(e.nodeInfo->sortOrder, order[k].sortOrder);
        EXPECT_EQ(e.nodeInfo->nodeFlags, order[k].flags);
        const RpMaterial* m = RpGeometryGetMaterial(RpAtomicGetGeometry(e.atomic), 0);
        EXPECT_STREQ(RpMaterialGetTexture(m) ? RpMaterialGetTexture(m)->name : "", order[k].texture);
        EXPECT_EQ(e.nodeInfo, &env.jsp_list[e.jspIndex]->jspNodeList[e.nodeIndex]);
    }
    // The first entry is section b's (index 1); groups are numbered from 1
    // and change only where the entries differ.
    EXPECT_EQ(env.jspMatOrderList[0].jspIndex, 1);
    std::vector<s32> groups;
    for (int k = 0; k < 5; k++)
    {
        groups.push_back(env.jspMatOrderList[k].matGroup);
    }
    EXPECT_EQ(groups, (std::vector<s32>{1, 2, 3, 4, 5}));
}

TEST_F(EnvTest, EqualMaterialsOfTwoSectionsShareAGroup)
{
    xJSPHeader* a = Section({Node(0, 0, 0, "bricks")});
    xJSPHeader* b = Section({Node(5, 0, 0, "BRICKS"), Node(9, 0, 0, "bricks", RwRGBA{10, 10, 10, 255})});
    ASSERT_TRUE(a && b);
    Fill({a, b});
    iEnvMatOrderSetup(&env);
    ASSERT_EQ(env.jspMatOrderCount, 3);
    EXPECT_EQ(env.jspMatOrderList[0].matGroup, 1);
    EXPECT_EQ(env.jspMatOrderList[1].matGroup, 1);
    EXPECT_EQ(env.jspMatOrderList[2].matGroup, 1);
    // Texture names compare without case, and the pre-lit colours are not
    // part of the material.
    std::vector<u16> sections;
    for (int k = 0; k < 3; k++)
    {
        sections.push_back(env.jspMatOrderList[k].jspIndex);
    }
    EXPECT_EQ(std::count(sections.begin(), sections.end(), 0), 1);
}

// With one section its count is set to 1 after a pass, so it shows from the
// second pass on; a negative count is reported once however many passes
// see it.
TEST_F(EnvTest, OneSectionShowsFromTheSecondPassAndDecrementsBelowZeroAreReportedOnce)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xJSPHeader* a = Section({Node(0, 0, 0, "bricks")});
    ASSERT_NE(a, nullptr);
    Fill({a});
    iEnvMatOrderSetup(&env);
    EXPECT_FALSE(iEnvIsJSPVisible(&env, 0));
    iEnvRender(&env, false);
    EXPECT_TRUE(iEnvIsJSPVisible(&env, 0));

    xJSPHeader* b = Section({Node(5, 0, 0, "bricks")});
    Fill({a, b});
    iEnvMatOrderSetup(&env);
    iEnvJSPVisibilityDec(&env, b);
    EXPECT_EQ(mCount[1], -1);
    const std::string printed = CapturePrinted([&] {
        iEnvRender(&env, false);
        iEnvRender(&env, false);
    });
    size_t reports = 0;
    for (size_t at = printed.find("too many Decrements"); at != std::string::npos;
         at = printed.find("too many Decrements", at + 1))
    {
        reports++;
    }
    EXPECT_EQ(reports, 1u) << printed;
    EXPECT_EQ(mCount[1], -1);
}

// Loading a section converts its lightmapped materials: pre-lit colours lose
// their colour and the material draws lightmap and base through the
// two-texture effect; the bound covers the collision triangles.
TEST_F(EnvTest, LoadingConvertsLightmapsAndBoundsTheSection)
{
    iEnvStartup();
    JspNode lit = Node(0, 0, 0, "bricks", RwRGBA{200, 150, 100, 77});
    lit.uv2 = lit.uv;
    lit.lightmap = "lightmap";
    lit.corners[2].y = 3.0f;
    xJSPHeader* a = Section({lit, Node(6, 0, 0, "moss")});
    ASSERT_NE(a, nullptr);
    mAid.assign(1, 0);
    mList.assign(1, nullptr);
    mBound.assign(1, xBox{});
    mCount.assign(1, 5);
    env.jsp_aid = mAid.data();
    env.jsp_list = mList.data();
    env.jsp_bound = mBound.data();
    env.jsp_visibilityCount = mCount.data();
    u32 placeholder[11] = {};
    EXPECT_FALSE(iEnvLoadJSP(&env, 0x77, placeholder, sizeof placeholder, 0, 0));
    EXPECT_TRUE(iEnvLoadJSP(&env, 0x77, a, 4, 0, 0));
    EXPECT_EQ(mList[0], a);
    EXPECT_EQ(mAid[0], 0x77u);
    EXPECT_EQ(mCount[0], 0);
    // Node 1 is the lightmapped one (the stream's first atomic).
    RpGeometry* g = RpAtomicGetGeometry(a->nodelight[1].atomic);
    const RwRGBA* prelit = RpGeometryGetPreLightColors(g);
    EXPECT_EQ(prelit[0].red, 0);
    EXPECT_EQ(prelit[0].alpha, 77);
    RpMaterial* m = RpGeometryGetMaterial(g, 0);
    ASSERT_EQ(RpMaterialMTGetNumTextures(m), 2);
    EXPECT_EQ(RpMaterialMTGetTexture(m, 0), RpMatFXMaterialGetDualTexture(m));
    EXPECT_EQ(RpMaterialMTGetCoords(m, 0), 1);
    EXPECT_EQ(RpMaterialMTGetTexture(m, 1), RpMaterialGetTexture(m));
    EXPECT_EQ(RpMaterialMTGetEffect(m), sEffectLightMap);
    // The other node keeps its colours.
    EXPECT_EQ(RpGeometryGetPreLightColors(RpAtomicGetGeometry(a->nodelight[0].atomic))[0].red, 255);
    EXPECT_EQ(mBound[0].upper.x, 7.0f);
    EXPECT_EQ(mBound[0].upper.y, 3.0f);
    EXPECT_EQ(mBound[0].lower.x, -1.0f);
}

namespace
{
struct DrawState
{
    std::string texture;
    s32 zWrite;
    s32 cull;
    u8 alphaRef;
};
std::vector<DrawState> sDraws;

// Records the state each node is drawn in, drawing nothing.
RpAtomic* RecordDraw(RpAtomic* atomic)
{
    const RpMaterial* m = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 0);
    const RwRenderStateVector& rs = rwRenderStateCurrent();
    sDraws.push_back(
        {RpMaterialGetTexture(m) ? RpMaterialGetTexture(m)->name : "", rs.zWrite, rs.cullMode, gGXState.alphaRef1});
    return atomic;
}

RpAtomic* SetRecorder(RpAtomic* atomic, void*)
{
    RpAtomicSetRenderCallBack(atomic, RecordDraw);
    return atomic;
}
} // namespace

// Each node is drawn in the state its flags ask for: no depth writes (and
// no alpha discard whatever its class) with bit 1, culling off with bit 2,
// the discard of its class otherwise; the passes leave culling and depth
// writes as they found them.
TEST_F(EnvTest, PassesDrawEachNodeInItsFlagsState)
{
    const u16 class3 = 3u << XJSP_NODE_ALPHACLASS_SHIFT, class1 = 1u << XJSP_NODE_ALPHACLASS_SHIFT;
    xJSPHeader* a = Section({Node(0, 0, class3, "bricks"), Node(4, 0, XJSP_NODE_NOZWRITE | class3, "glass"),
                             Node(8, 0, XJSP_NODE_TWOSIDED | class1, "moss"), Node(12, 2, 0, "lightmap")});
    ASSERT_NE(a, nullptr);
    RpClumpForAllAtomics(a->clump, SetRecorder, nullptr);
    xJSPHeader* b = Section({Node(20, 0, 0, "bricks")});
    ASSERT_NE(b, nullptr);
    RpClumpForAllAtomics(b->clump, SetRecorder, nullptr);
    Fill({a, b});
    mCount[0] = 1; // b stays off
    iEnvMatOrderSetup(&env);
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(uintptr_t(rwCULLMODECULLBACK)));
    sDraws.clear();
    iEnvRender(&env, false);
    ASSERT_EQ(sDraws.size(), 3u);
    EXPECT_EQ(sDraws[0].texture, "bricks");
    EXPECT_EQ(sDraws[0].zWrite, 1);
    EXPECT_EQ(sDraws[0].cull, rwCULLMODECULLBACK);
    EXPECT_EQ(sDraws[0].alphaRef, 200);
    EXPECT_EQ(sDraws[1].texture, "moss");
    EXPECT_EQ(sDraws[1].cull, rwCULLMODECULLNONE);
    EXPECT_EQ(sDraws[1].alphaRef, 100);
    EXPECT_EQ(sDraws[2].texture, "glass");
    EXPECT_EQ(sDraws[2].zWrite, 0);
    // Class 3 is ignored without depth writes; its texture carries alpha
    // (a raster with an alpha channel), which discards only alpha 0.
    EXPECT_EQ(sDraws[2].alphaRef, 1);
    EXPECT_EQ(rwRenderStateCurrent().zWrite, 1);
    EXPECT_EQ(rwRenderStateCurrent().cullMode, rwCULLMODECULLBACK);

    sDraws.clear();
    iEnvRender(&env, true);
    ASSERT_EQ(sDraws.size(), 1u);
    EXPECT_EQ(sDraws[0].texture, "lightmap");
}

// The environment's world goes with the first of its sections to be
// destroyed, or with the environment's free, whichever comes first.
TEST_F(EnvTest, TheWorldGoesWithItsFirstSectionOrTheFree)
{
    xJSPHeader* a = Section({Node(0, 0, 0, "bricks")});
    xJSPHeader* b = Section({Node(5, 0, 0, "bricks")});
    ASSERT_TRUE(a && b);
    Fill({a, b});
    xEnv x{};
    x.ienv = env;
    x.geom = &x.ienv;
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    x.ienv.world = RpWorldCreate(&box);
    gCurXEnv = &x;
    xJSP_Destroy(b);
    mSections.pop_back();
    EXPECT_EQ(x.ienv.world, nullptr);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITWORLD), 0u);
    EXPECT_EQ(mList[1], nullptr);

    x.ienv.world = RpWorldCreate(&box);
    xEnvFree(&x);
    EXPECT_EQ(x.geom, nullptr);
    EXPECT_EQ(x.ienv.world, nullptr);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITWORLD), 0u);
    gCurXEnv = nullptr;
}
