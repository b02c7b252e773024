// Move points: init from the asset, link resolution, the weighted choice
// of the next point, curved legs, events, reset, save and load, the pool
// and the unload callback.

#include "ObjectsFixture.h"
#include "MovePointFixture.h"
#include "xEvent.h"
#include "xRand.h"
#include "xSerial.h"
#include "xSpline.h"
#include "zAssetTypes.h"
#include "zEvent.h"
#include "zMovePoint.h"

#include <map>
#include <string>
#include <vector>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

struct MovePointTest : ObjectsTest
{
    std::vector<std::vector<u32>> assets;
    zMovePoint* pool = nullptr;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        scene.resolvID = zSceneFindObject;
        xrand_RandomInit();
    }

    xMovePointAsset* Asset(size_t i) { return reinterpret_cast<xMovePointAsset*>(assets[i].data()); }

    // Creates, registers and sets up the points, then builds their curves.
    void Build(const std::vector<MovePointDef>& defs, bool setup = true)
    {
        pool = zMovePoint_GetMemPool(s32(defs.size()), eMemMgrTag_Scene);
        ASSERT_NE(pool, nullptr);
        assets.clear();
        for (const MovePointDef& d : defs)
        {
            assets.push_back(MovePointHostAsset(d));
        }
        for (size_t i = 0; i < defs.size(); i++)
        {
            zMovePointInit(&pool[i], Asset(i));
            objects[i] = &pool[i];
            zSceneObjHashtableAdd(pool[i].id, &pool[i]);
        }
        if (setup)
        {
            for (size_t i = 0; i < defs.size(); i++)
            {
                zMovePointSetup(&pool[i], &scene);
            }
            for (size_t i = 0; i < defs.size(); i++)
            {
                xMovePointSplineSetup(&pool[i]);
            }
        }
    }

    std::map<u32, int> Choices(const xMovePoint* m, const xMovePoint* prev, int draws)
    {
        std::map<u32, int> got;
        for (int i = 0; i < draws; i++)
        {
            xMovePoint* next = nullptr;
            xMovePointGetNext(m, prev, &next, nullptr);
            got[next ? next->id : 0]++;
        }
        return got;
    }
};
} // namespace

TEST_F(MovePointTest, InitTakesTheAssetAndPointsBehindTheIds)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLinkAsset link = {};
    link.srcEvent = eEventOn;
    link.dstEvent = eEventOff;
    link.dstAssetID = 0x20;
    MovePointDef a{0x10, V(1, 2, 3), 4, 0, 0, {0x20, 0x30}, {link}, 1.5f};
    Build({a, {0x20, V(0, 0, 0)}, {0x30, V(0, 0, 0)}}, false);
    const zMovePoint& m = pool[0];
    EXPECT_EQ(m.id, 0x10u);
    EXPECT_EQ(m.baseType, eBaseTypeMovePoint);
    EXPECT_EQ(m.asset, Asset(0));
    EXPECT_EQ(m.pos, &Asset(0)->pos);
    EXPECT_EQ(m.on, 0);
    EXPECT_EQ(m.delay, 1.5f);
    EXPECT_EQ(m.spl, nullptr);
    EXPECT_EQ(m.start_point_of_id, 0u);
    EXPECT_EQ(m.dbdraw_inprog, 0);
    EXPECT_EQ(m.eventFunc, zMovePointEventCB);
    ASSERT_NE(m.nodes, nullptr);
    EXPECT_EQ(m.link, reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(Asset(0)) + 40 + 8));
    EXPECT_EQ(m.link->dstAssetID, 0x20u);
    EXPECT_EQ(xMovePointGetNumPoints(&m), 2);
    EXPECT_EQ(zMovePointGetPos(&m)->y, 2.0f);
    // No ids, no links: no arrays.
    EXPECT_EQ(pool[1].nodes, nullptr);
    EXPECT_EQ(pool[1].link, nullptr);

    // Set-up resolves the ids in order, sums the weights and marks each
    // target's predecessor.
    zMovePointSetup(&pool[0], &scene);
    EXPECT_EQ(xMovePointGetPoint(&m, 0), &pool[1]);
    EXPECT_EQ(xMovePointGetPoint(&m, 1), &pool[2]);
    EXPECT_EQ(m.node_wt_sum, 2u);
    EXPECT_EQ(pool[2].prev, &pool[0]);
    const std::string out = Printed([&] { EXPECT_EQ(xMovePointGetPoint(&m, 2), nullptr); });
    EXPECT_NE(out.find("n < m->asset->numPoints"), std::string::npos) << out;
}

TEST_F(MovePointTest, WeightsDecideTheChoiceAndThePreviousPointIsAvoided)
{
    Build({{0x10, V(0, 0, 0), 1, 1, 0, {0x20, 0x30}}, {0x20, V(3, 4, 0), 1}, {0x30, V(0, 0, 9), 3}});
    const zMovePoint& a = pool[0];
    EXPECT_EQ(a.node_wt_sum, 4u);
    std::map<u32, int> got = Choices(&a, nullptr, 4000);
    EXPECT_EQ(got[0x20] + got[0x30], 4000);
    EXPECT_NEAR(got[0x30] / 4000.0, 0.75, 0.03);
    // The heavier one is the point just left: the other one, always.
    got = Choices(&a, &pool[2], 200);
    EXPECT_EQ(got[0x20], 200);
    // One link off: the other, always.
    pool[1].on = 0;
    got = Choices(&a, nullptr, 200);
    EXPECT_EQ(got[0x30], 200);
    // All off: none, distance 0.
    pool[2].on = 0;
    xMovePoint* next = &pool[0];
    xVec3 dir;
    EXPECT_EQ(xMovePointGetNext(&a, nullptr, &next, &dir), 0.0f);
    EXPECT_EQ(next, nullptr);

    // Distance and unit direction to the chosen point.
    pool[1].on = 1;
    EXPECT_FLOAT_EQ(xMovePointGetNext(&a, nullptr, &next, &dir), 5.0f);
    EXPECT_EQ(next, &pool[1]);
    EXPECT_FLOAT_EQ(dir.x, 0.6f);
    EXPECT_FLOAT_EQ(dir.y, 0.8f);
    // Without a direction the result is 0.
    EXPECT_EQ(xMovePointGetNext(&a, nullptr, &next, nullptr), 0.0f);
    EXPECT_EQ(next, &pool[1]);
}

TEST_F(MovePointTest, SelfLinksZeroWeightsAndMissingTargets)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xBase other = {};
    other.id = 0x77;
    other.baseType = eBaseTypeTimer;
    zSceneObjHashtableAdd(other.id, &other);
    std::string out = Printed([&] {
        Build({{0x10, V(1, 1, 1), 1, 1, 0, {0x10}},
               {0x20, V(0, 0, 0), 1, 1, 0, {0x30, 0x40}},
               {0x30, V(0, 0, 0), 0},
               {0x40, V(0, 0, 0), 0},
               {0x50, V(0, 0, 0), 1, 1, 0, {0x99, 0x77, 0x30}}});
    });
    // A point linked to itself only answers itself, at distance 0 and
    // looking up.
    xMovePoint* next = nullptr;
    xVec3 dir;
    EXPECT_EQ(xMovePointGetNext(&pool[0], nullptr, &next, &dir), 0.0f);
    EXPECT_EQ(next, &pool[0]);
    EXPECT_EQ(dir.y, 1.0f);
    // Weights that sum to 0: the last usable link.
    EXPECT_EQ(pool[1].node_wt_sum, 0u);
    EXPECT_EQ(Choices(&pool[1], nullptr, 20)[0x40], 20);
    // An id that names nothing, or an object that is not a move point, is
    // reported and never chosen.
    EXPECT_EQ(pool[4].nodes[0], nullptr);
    EXPECT_EQ(pool[4].nodes[1], nullptr);
    EXPECT_EQ(pool[4].node_wt_sum, 0u);
    EXPECT_NE(out.find("Move point ID 00000099 is not found!"), std::string::npos) << out;
    EXPECT_NE(out.find("Move point ID 00000077 is not found!"), std::string::npos) << out;
    EXPECT_EQ(Choices(&pool[4], nullptr, 20)[0x30], 20);
}

TEST_F(MovePointTest, ControlPointsBendTheirLegIntoACurve)
{
    // w0 -> c1 -> w2: the quadratic pull of c1 as a cubic.
    // v0 -> d1 -> d2 -> v3: the cubic Bezier.
    Build({{0x10, V(0, 0, 0), 1, 1, 0, {0x11}},
           {0x11, V(5, 10, 0), 1, 1, 1, {0x12}},
           {0x12, V(10, 0, 0), 1, 1, 0, {}},
           {0x20, V(0, 0, 0), 1, 1, 0, {0x21}},
           {0x21, V(0, 3, 0), 1, 1, 1, {0x22}},
           {0x22, V(9, 3, 0), 1, 1, 2, {0x23}},
           {0x23, V(9, 0, 0), 1, 1, 0, {}}});
    for (int i : {0, 2, 3, 5, 6})
    {
        EXPECT_EQ(pool[i].spl, nullptr) << i;
    }
    xSpline3* q = pool[1].spl;
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->type, k_XSPLINE3_BEZIER);
    EXPECT_EQ(q->N, 1u);
    EXPECT_EQ(q->arcSample, 20u);
    EXPECT_NEAR(q->p12[0].x, 10.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(q->p12[0].y, 20.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(q->p12[1].x, 20.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(q->p12[1].y, 20.0f / 3.0f, 1e-5f);
    xVec3 mid;
    xSpline3_EvalSeg(q, 0.5f, 0, &mid);
    EXPECT_NEAR(mid.x, 5.0f, 1e-5f);
    EXPECT_NEAR(mid.y, 5.0f, 1e-5f);
    EXPECT_NEAR(q->points[1].x, 10.0f, 0.0f);

    xSpline3* c = pool[4].spl;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->points[0].x, 0.0f);
    EXPECT_EQ(c->points[1].x, 9.0f);
    EXPECT_EQ(c->points[1].y, 0.0f);
    EXPECT_EQ(c->p12[0].y, 3.0f);
    EXPECT_EQ(c->p12[1].x, 9.0f);
    // Its length lies between the chord and the control polygon.
    EXPECT_GT(xSpline3_ArcTotal(c), 9.0f);
    EXPECT_LT(xSpline3_ArcTotal(c), 15.0f);
    // Built once: a second pass keeps it.
    xMovePointSplineSetup(&pool[4]);
    EXPECT_EQ(pool[4].spl, c);

    // The unload callback receives the asset and clears its point's curve.
    MovePoint_Unload(Asset(4), 0x21);
    EXPECT_EQ(pool[4].spl, nullptr);
    EXPECT_EQ(pool[1].spl, q);
}

TEST_F(MovePointTest, ControlPointWithoutItsNeighboursIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string out = Printed([&] { Build({{0x11, V(5, 10, 0), 1, 1, 1, {0x12}}, {0x12, V(10, 0, 0), 1, 1, 2, {}}}); });
    EXPECT_EQ(pool[0].spl, nullptr);
    EXPECT_NE(out.find("m->prev"), std::string::npos) << out;
    pool[0].prev = &pool[1];
    out = Printed([&] { xMovePointSplineSetup(&pool[0]); });
    EXPECT_EQ(pool[0].spl, nullptr);
    EXPECT_NE(out.find("w2->nodes"), std::string::npos) << out;
}

TEST_F(MovePointTest, EventsResetSaveAndLoad)
{
    Build({{0x10, V(0, 0, 0), 1, 1, 0, {}, {}, 2.0f, k_XBASE_ENABLED | k_XBASE_SAVED}});
    zMovePoint& m = pool[0];
    zEntEvent(&m, eEventOff);
    EXPECT_EQ(m.on, 0);
    zEntEvent(&m, eEventOn);
    EXPECT_EQ(m.on, 1);
    zEntEvent(&m, eEventArrive);
    EXPECT_EQ(m.on, 1);

    m.on = 0;
    m.delay = 9.0f;
    m.start_point_of_id = 0x1234;
    m.baseFlags &= u16(~k_XBASE_ENABLED);
    zEntEvent(nullptr, 0, &m, eEventReset, nullptr, nullptr, 0, FE_YES);
    EXPECT_EQ(m.on, 1);
    EXPECT_EQ(m.delay, 2.0f);
    EXPECT_EQ(m.start_point_of_id, 0u);
    EXPECT_TRUE(m.baseFlags & k_XBASE_ENABLED);
    m.on = 0;
    zEntEvent(&m, eEventDebugReset);
    EXPECT_EQ(m.on, 1);

    // Save and load carry the base state only.
    xSerial s;
    m.baseFlags &= u16(~k_XBASE_ENABLED);
    zMovePointSave(&m, &s);
    m.baseFlags |= k_XBASE_ENABLED;
    m.on = 0;
    zMovePointLoad(&m, &s);
    EXPECT_FALSE(m.baseFlags & k_XBASE_ENABLED);
    EXPECT_EQ(m.on, 0);
}

TEST_F(MovePointTest, PoolIndexesAndGoesWithItsLevel)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Build({{0x10, V(0, 0, 0)}, {0x20, V(0, 0, 0)}}, false);
    EXPECT_EQ(zMovePoint_GetInst(1), &pool[1]);
    EXPECT_EQ(zMovePoint_FindByAsset(Asset(1)), &pool[1]);
    EXPECT_EQ(zMovePoint_FindByAsset(&scene), nullptr);
    // An index past the end is reported once per run (maybe already by
    // another test) and answers nothing.
    Printed([&] { EXPECT_EQ(zMovePoint_GetInst(2), nullptr); });
    const std::string again = Printed([&] { EXPECT_EQ(zMovePoint_GetInst(5), nullptr); });
    EXPECT_EQ(again.find("(n<g_mvpt_cnt)"), std::string::npos) << again;
    EXPECT_EQ(zMovePoint_GetInst(-1), nullptr);
    EXPECT_EQ(zMovePoint_GetMemPool(0, eMemMgrTag_Scene), nullptr);

    // A pool on a pushed level is forgotten when the level is popped.
    const s32 level = xMemPushBase();
    zMovePoint* p = zMovePoint_GetMemPool(3, eMemMgrTag_Scene);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[2].id, 0u);
    EXPECT_EQ(zMovePoint_GetInst(2), &p[2]);
    xMemPopBase(level);
    const std::string gone = Printed([&] { EXPECT_EQ(zMovePoint_GetInst(0), nullptr); });
    EXPECT_NE(gone.find("g_mvpt_list"), std::string::npos) << gone;
    EXPECT_EQ(zMovePoint_FindByAsset(Asset(0)), nullptr);
}

// Every event of the move point's table in turn: `on`, the delay and the
// enabled flag after each (the asset has the point on with a delay of 2).
TEST_F(MovePointTest, EventTable)
{
    Build({{0x10, V(0, 0, 0), 1, 1, 0, {}, {}, 2.0f}});
    zMovePoint& m = pool[0];
    struct Row
    {
        u32 event;
        u8 on;
        f32 delay;
        bool enabled;
    };
    const Row rows[] = {
        {eEventOff, 0, 9, true},        {eEventArrive, 0, 9, true}, // nothing of its own
        {eEventOn, 1, 9, true},         {eEventOff, 0, 9, true},        {eEventReset, 1, 2, true},
        {eEventOff, 0, 9, true},        {eEventDebugReset, 1, 2, true}, {eEventDisable, 1, 9, false},
        {eEventOff, 1, 9, false},       // a disabled point's callback is not reached
        {eEventDebugReset, 1, 2, true}, // but the debug reset reaches it
        {eEventRun, 1, 9, true},        // not the point's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        m.delay = 9.0f;
        zEntEvent(&m, r.event);
        EXPECT_EQ(m.on, r.on);
        EXPECT_EQ(m.delay, r.delay);
        EXPECT_EQ(xBaseIsEnabled(&m) != 0, r.enabled);
    }
}
