// Entity effect chains: the fixed pools, chain order and removal, and the
// shake effect, alone and inside the entity update.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xFFX.h"
#include "xMat.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
std::vector<int> gRan;

void Record(xEnt*, xScene*, f32, void* fdata)
{
    gRan.push_back(*static_cast<int*>(fdata));
}

// Removes itself, so the elements behind it must already have run.
void RecordAndLeave(xEnt* ent, xScene* sc, f32 dt, void* fdata)
{
    Record(ent, sc, dt, fdata);
    EXPECT_TRUE(xFFXRemoveEffectByFData(ent, fdata));
}

struct FFXTest : ::testing::Test
{
    xScene sc = {};
    xEnt ent = {};
    xEntFrame frame = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xMath3Init();
        xFFXPoolInit(12);
        xFFXShakePoolInit(3);
        xFFXRotMatchPoolInit(1);
        ent.frame = &frame;
        gRan.clear();
    }

    void TearDown() override { xMemExit(); }

    xFFX* Add(xFFXEffectCallback cb, void* fdata)
    {
        xFFX* f = xFFXAlloc();
        EXPECT_NE(f, nullptr);
        f->flags = 0;
        f->doEffect = cb;
        f->fdata = fdata;
        xFFXAddEffect(&ent, f);
        return f;
    }

    // Starts a shake the way its users do.
    xFFXShakeState* Shake(const xVec3& disp, f32 dur, f32 freq, f32 alpha)
    {
        xFFXShakeState* s = xFFXShakeAlloc();
        EXPECT_NE(s, nullptr);
        s->disp = disp;
        s->dur = dur;
        s->freq = freq;
        s->alpha = alpha;
        s->tmr = 0.0f;
        Add(xFFXShakeUpdateEnt, s);
        return s;
    }
};

TEST_F(FFXTest, PoolsHandOutFromTheLastElementAndRunDry)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<xFFX*> got;
    for (int i = 0; i < 12; i++)
    {
        got.push_back(xFFXAlloc());
        ASSERT_NE(got.back(), nullptr);
    }
    EXPECT_EQ(xFFXAlloc(), nullptr);
    for (int i = 1; i < 12; i++)
    {
        EXPECT_EQ(got[i], got[i - 1] - 1); // one array, last to first
    }
    xFFXFree(got[5]);
    EXPECT_EQ(xFFXAlloc(), got[5]);

    xFFXShakeState* s[3];
    for (xFFXShakeState*& e : s)
    {
        e = xFFXShakeAlloc();
        ASSERT_NE(e, nullptr);
    }
    EXPECT_EQ(xFFXShakeAlloc(), nullptr);
    xFFXShakeFree(s[0]);
    EXPECT_EQ(xFFXShakeAlloc(), s[0]);

    // A scene entry makes fresh pools.
    xFFXPoolInit(2);
    EXPECT_NE(xFFXAlloc(), nullptr);
    EXPECT_NE(xFFXAlloc(), nullptr);
    EXPECT_EQ(xFFXAlloc(), nullptr);

    // An empty pool is reported and answers null.
    const std::string out = CapturePrinted([] { xFFXPoolInit(0); });
    EXPECT_NE(out.find("num_ffx"), std::string::npos) << out;
    EXPECT_EQ(xFFXAlloc(), nullptr);
}

TEST_F(FFXTest, TheOldestEffectRunsFirstAndRemovalKeepsTheRest)
{
    int ids[4] = {1, 2, 3, 4};
    Add(Record, &ids[0]);
    Add(RecordAndLeave, &ids[1]);
    Add(Record, &ids[2]);
    EXPECT_EQ(ent.num_ffx, 3);
    xFFX* inactive = Add(Record, &ids[3]);
    inactive->flags = 0; // only active elements run
    EXPECT_EQ(ent.num_ffx, 4);

    xFFXApply(&ent, &sc, 0.1f);
    EXPECT_EQ(gRan, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ent.num_ffx, 3);

    gRan.clear();
    xFFXApply(&ent, &sc, 0.1f);
    EXPECT_EQ(gRan, (std::vector<int>{1, 3}));

    // An unknown key changes nothing.
    int other = 0;
    EXPECT_FALSE(xFFXRemoveEffectByFData(&ent, &other));
    EXPECT_EQ(ent.num_ffx, 3);

    // Removing the head and the tail; their records go back to the pool.
    EXPECT_TRUE(xFFXRemoveEffectByFData(&ent, &ids[3]));
    EXPECT_TRUE(xFFXRemoveEffectByFData(&ent, &ids[0]));
    EXPECT_EQ(ent.num_ffx, 1);
    gRan.clear();
    xFFXApply(&ent, &sc, 0.1f);
    EXPECT_EQ(gRan, (std::vector<int>{3}));
    int allocated = 0;
    while (xFFXAlloc())
    {
        allocated++;
    }
    EXPECT_EQ(allocated, 11);
}

TEST_F(FFXTest, AShakeEndsAtTheFirstZeroCrossingAfterItsDuration)
{
    const f32 dt = 1.0f / 60.0f;
    const xVec3 disp = {0.0f, 2.0f, 0.0f};
    xFFXShakeState* s = Shake(disp, 1.0f, 20.0f, -7.0f);
    ASSERT_EQ(ent.num_ffx, 1);

    // sin(20 t) crosses zero at k pi / 20: k = 6 (0.94 s) is too early,
    // k = 7 (1.0996 s) ends it on the step that reaches t = 66 / 60.
    int steps = 0;
    while (ent.num_ffx == 1 && steps < 200)
    {
        steps++;
        xFFXApply(&ent, &sc, dt);
        if (ent.num_ffx == 1)
        {
            // The displacement so far is always disp * lval.
            const f32 t = steps * dt;
            const f32 lval = std::exp(-7.0f * t) * std::sin(20.0f * t);
            EXPECT_NEAR(s->lval, lval, 1e-5f) << steps;
            EXPECT_NEAR(frame.mat.pos.y, 2.0f * lval, 1e-5f) << steps;
        }
    }
    EXPECT_EQ(steps, 66);
    EXPECT_EQ(ent.ffx, nullptr);
    // The entity stays where the last applied step left it.
    const f32 last = std::exp(-7.0f * 65 * dt) * std::sin(20.0f * 65 * dt);
    EXPECT_NEAR(frame.mat.pos.y, 2.0f * last, 1e-5f);
    EXPECT_NEAR(frame.mat.pos.x, 0.0f, 1e-6f);

    // Both the state and the record went back to their pools.
    EXPECT_NE(xFFXShakeAlloc(), nullptr);
    EXPECT_NE(xFFXShakeAlloc(), nullptr);
    EXPECT_NE(xFFXShakeAlloc(), nullptr);
    EXPECT_EQ(xFFXShakeAlloc(), nullptr);
}

TEST_F(FFXTest, TwoShakesBothRunInsideTheEntityUpdate)
{
    xModelInstance model = {};
    xMat4x3 mat = {};
    xMat3x3Identity(&mat);
    model.Mat = &mat;
    ent.model = &model;
    xMat3x3Identity(&frame.mat);

    const f32 dt = 0.05f;
    Shake({1.0f, 0.0f, 0.0f}, 0.5f, 10.0f, -1.0f);
    Shake({0.0f, 0.0f, 3.0f}, 0.5f, 10.0f, -1.0f);
    EXPECT_EQ(ent.num_ffx, 2);

    // No physics or motion flags: the chain still runs and the end of the
    // update puts the shaken frame into the model.
    xEntUpdate(&ent, &sc, dt);
    const f32 v = std::exp(-dt) * std::sin(10.0f * dt);
    EXPECT_NEAR(mat.pos.x, v, 1e-6f);
    EXPECT_NEAR(mat.pos.z, 3.0f * v, 1e-6f);
    EXPECT_EQ(ent.num_ffx, 2);
}

TEST_F(FFXTest, NullArgumentsAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const std::string out = CapturePrinted([&] {
        xFFXAddEffect(&ent, nullptr);
        xFFXApply(nullptr, &sc, 0.1f);
        xFFXShakeUpdateEnt(&ent, &sc, 0.1f, nullptr);
    });
    EXPECT_NE(out.find("(f)"), std::string::npos) << out;
    EXPECT_NE(out.find("(ent)"), std::string::npos) << out;
    EXPECT_NE(out.find("fdata"), std::string::npos) << out;
    EXPECT_EQ(ent.num_ffx, 0);
}
} // namespace
