// Move points of a whole scene from a package: created from their
// big-endian assets, registered, linked and curved by the scene's set-up,
// and forgotten when the scene exits; a damaged asset builds nothing.

#include "LogicScenePackage.h"
#include "MovePointFixture.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "xMemMgr.h"
#include "xSpline.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMovePoint.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr u32 T_MVPT = xFourCC("MVPT");

xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

struct MovePointSceneTest : LogicScenePackageTest
{
    void Start(const std::vector<std::vector<u8>>& points)
    {
        std::vector<logicpkg::Asset> assets;
        for (size_t i = 0; i < points.size(); i++)
        {
            // The package id is the object's id, the asset's first word.
            const u32 id = u32(points[i][0]) << 24 | u32(points[i][1]) << 16 | u32(points[i][2]) << 8 | points[i][3];
            assets.push_back({id, "MVPT", points[i], "mvpt" + std::to_string(i)});
        }
        MakeScene("MP01", assets,
                  {{T_MVPT, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, MovePoint_Unload, nullptr}}, [] {
                      zSceneRegisterSchemas();
                      zMovePointRegisterSchemas();
                  });
    }
};
} // namespace

TEST_F(MovePointSceneTest, PointsAreBuiltLinkedAndCurvedByTheScene)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A path 0x10 -> (control 0x11) -> 0x12 -> 0x10, and a damaged asset
    // whose id list runs past its end.
    std::vector<u8> damaged = MovePointDiscAsset({0x40, V(0, 0, 0), 1, 1, 0, {0x10, 0x11}});
    damaged.resize(damaged.size() - 4);
    Start({MovePointDiscAsset({0x10, V(1, 2, 3), 2, 1, 0, {0x11}, {}, 0.5f}),
           MovePointDiscAsset({0x11, V(5, 10, 0), 1, 1, 1, {0x12}}), damaged,
           MovePointDiscAsset({0x12, V(10, 0, 0), 7, 0, 0, {0x10}})});
    std::string out = CapturePrinted([] { zSceneInit(xFourCC("MP01"), 0); });
    zScene* s = globals.sceneCur;
    ASSERT_NE(s, nullptr);
    EXPECT_NE(out.find("unable to find asset for object idx 2"), std::string::npos) << out;

    zMovePoint* pool = static_cast<zMovePoint*>(s->baseList[eBaseTypeMovePoint]);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(zMovePoint_GetInst(0), pool);
    auto* a = static_cast<zMovePoint*>(zSceneFindObject(0x10));
    auto* c = static_cast<zMovePoint*>(zSceneFindObject(0x11));
    auto* b = static_cast<zMovePoint*>(zSceneFindObject(0x12));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(zSceneFindObject(0x40), nullptr);
    EXPECT_EQ(a, &pool[0]);
    EXPECT_EQ(s->base[0], a);
    // Swapped once at load: host values.
    EXPECT_EQ(a->pos->y, 2.0f);
    EXPECT_EQ(a->delay, 0.5f);
    EXPECT_EQ(a->asset->wt, 2);
    EXPECT_EQ(b->on, 0);
    EXPECT_EQ(a->asset->zoneRadius, 2.0f);

    CapturePrinted([] { zSceneSetup(); });
    EXPECT_EQ(a->nodes[0], c);
    EXPECT_EQ(b->nodes[0], a);
    EXPECT_EQ(a->prev, b);
    EXPECT_EQ(b->node_wt_sum, 2u);
    ASSERT_NE(c->spl, nullptr);
    EXPECT_EQ(c->spl->points[1].x, 10.0f);
    EXPECT_EQ(c->spl->arcSample, 20u);
    xMovePoint* next = nullptr;
    xVec3 dir;
    EXPECT_FLOAT_EQ(xMovePointGetNext(a, nullptr, &next, &dir), xVec3Dist(a->pos, c->pos));
    EXPECT_EQ(next, c);
    // b is off: nothing follows c's leg but b, so c has no next point.
    EXPECT_EQ(xMovePointGetNext(c, nullptr, &next, &dir), 0.0f);
    EXPECT_EQ(next, nullptr);

    CapturePrinted([] { zSceneExit(0); });
    // The pool went with the scene.
    out = CapturePrinted([] { EXPECT_EQ(zMovePoint_GetInst(0), nullptr); });
    EXPECT_NE(out.find("g_mvpt_list"), std::string::npos) << out;
}
