// Pushable objects made by a scene from its package: the grid rule, the
// knock-back of one cell away from a hitter along the nearer axis, and
// what a damaged asset or a wrong model makes.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xModel.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zPushableObject.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr u32 kModel = 0x4D440001;
constexpr u32 kTimer = 0x54490001;

std::vector<u8> Pushable(u32 id, u32 model, s32 x, f32 y, s32 z, u16 version = 1, bool shortened = false)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, zPushableObjectAsset::type_name(), version, 0);
    logicpkg::U32(a, model);
    logicpkg::U32(a, u32(x));
    logicpkg::U32(a, std::bit_cast<u32>(y));
    logicpkg::U32(a, u32(z));
    if (shortened)
    {
        a.resize(a.size() - 4);
    }
    return a;
}

struct Pushables : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("PU01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kTimer, "TIMR", logicpkg::TimerAsset(kTimer, 1.0f), ""},
                   {0x300, "DYNA", Pushable(0x300, kModel, 2, 0.5f, -3), ""},
                   {0x301, "DYNA", Pushable(0x301, kModel, 10, 0.5f, 10), ""},
                   {0x302, "DYNA", Pushable(0x302, kTimer, 0, 0.0f, 0), ""},
                   {0x303, "DYNA", Pushable(0x303, kModel, 0, 0.0f, 0, 1, true), ""},
                   {0x304, "DYNA", Pushable(0x304, kModel, 20, 0.5f, 20), ""}},
                  {xFourCC("MODL"), xFourCC("TIMR"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("PU01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr);
        block = zPushableObject::From(zSceneFindObject(0x300));
        hitter = zPushableObject::From(zSceneFindObject(0x301));
        ASSERT_NE(block, nullptr);
        ASSERT_NE(hitter, nullptr);
    }
    void TearDown() override
    {
        zPushableObject::GRID_CELL_SIZE = 1.0f;
        zPushableObject::SPEED_KNOCKBACK = 8.0f;
        zPushableObject::CalcDecel();
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    // The hitter stands at `at`.
    void HitterAt(const xVec3& at)
    {
        xVec3 d = at;
        d -= hitter->GetPos();
        hitter->Carry(d, false);
    }
    // Frames of the block's slide, each displacement applied as the
    // entity update applies it; the number of frames until it rests.
    int Slide(f32 dt, int most = 600)
    {
        int n = 0;
        while (block->speed > 0.0f && n < most)
        {
            block->frame->mode = 0;
            block->frame->dpos = {0.0f, 0.0f, 0.0f};
            block->Move(dt, block->frame);
            EXPECT_NE(block->frame->mode & XENT_MODE_DPOS, 0u);
            block->Carry(block->frame->dpos, false);
            n++;
        }
        return n;
    }

    zPushableObject* block = nullptr;
    zPushableObject* hitter = nullptr;
};
} // namespace

TEST(PushableGrid, RoundsToTheNearestCellWithHalvesAwayFromZero)
{
    struct Case
    {
        f32 cell, v, want;
    };
    const Case cases[] = {{1.0f, 1.5f, 2.0f},  {1.0f, -1.5f, -2.0f}, {1.0f, -0.4f, 0.0f},
                          {1.0f, 0.49f, 0.0f}, {1.0f, 3.0f, 3.0f},   {1.0f, -2.6f, -3.0f},
                          {0.5f, 0.8f, 1.0f},  {2.0f, -3.0f, -4.0f}, {2.0f, 2.9f, 2.0f}};
    for (const Case& c : cases)
    {
        zPushableObject::GRID_CELL_SIZE = c.cell;
        EXPECT_EQ(zPushableObject::RoundToGrid(c.v), c.want) << c.v << " on cells of " << c.cell;
    }
    zPushableObject::GRID_CELL_SIZE = 1.0f;
}

TEST(PushableGrid, TheKnockBackDecelerationStopsAfterOneCellWhateverTheTweaks)
{
    zPushableObject::CalcDecel();
    EXPECT_EQ(zPushableObject::DECEL, 32.0f);
    zPushableObject::GRID_CELL_SIZE = 2.0f;
    zPushableObject::CalcDecel();
    EXPECT_EQ(zPushableObject::DECEL, 16.0f);
    zPushableObject::GRID_CELL_SIZE = 1.0f;
    zPushableObject::CalcDecel();
}

TEST_F(Pushables, ABuiltObjectStandsOnItsCellTheOthersAreReportedAndInert)
{
    EXPECT_EQ(block->GetPos().x, 2.0f);
    EXPECT_EQ(block->GetPos().y, 0.5f);
    EXPECT_EQ(block->GetPos().z, -3.0f);
    EXPECT_EQ(block->collType, XENT_COLLTYPE_DYN);
    EXPECT_EQ(block->bound.type, k_XBOUNDTYPE_OBB);
    EXPECT_EQ(block->bound.mat, block->model->Mat);
    EXPECT_EQ(block->speed, 0.0f);
    // Its axes are the world's.
    EXPECT_EQ(block->model->Mat->right.x, 1.0f);
    EXPECT_EQ(block->model->Mat->at.z, 1.0f);

    // Its model is a timer: inert, but it answers to its id and ignores
    // what it is sent.
    xBase* b = zSceneFindObject(0x302);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(zPushableObject::From(b), nullptr);
    EXPECT_EQ(b->baseFlags & k_XBASE_IS_ENTITY, 0);
    zEntEvent(hitter, b, eEventHit);
    zEntEvent(b, eEventReset);
    EXPECT_NE(printed.find("is not a model or a model info"), std::string::npos) << printed;
    // Too short for its record: the package reader refuses it.
    EXPECT_EQ(zPushableObject::From(zSceneFindObject(0x303)), nullptr);
}

TEST_F(Pushables, AHitKnocksTheBlockOneCellAwayAlongTheNearerAxis)
{
    struct Case
    {
        xVec3 from; // the hitter, relative to the block
        f32 dx, dz; // the cell it ends in, relative to its start
    };
    const Case cases[] = {
        {{-1.0f, 0.0f, 0.3f}, 1.0f, 0.0f},  // from the -x side
        {{0.2f, 0.0f, 2.0f}, 0.0f, -1.0f},  // from +z
        {{0.9f, 0.0f, -0.2f}, -1.0f, 0.0f}, // from +x
        {{-0.3f, 0.0f, -1.0f}, 0.0f, 1.0f}, // from -z
        {{-1.0f, 0.0f, -1.0f}, 1.0f, 0.0f}, // exactly diagonal: the right axis
        {{1.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z);
        zEntEvent(block, eEventReset);
        const xVec3 start = block->GetPos();
        xVec3 at = start;
        at += c.from;
        HitterAt(at);
        zEntEvent(hitter, block, eEventHit);
        ASSERT_EQ(block->speed, 8.0f);
        const f32 dt = 1.0f / 60.0f;
        // The first frame: a trapezoid step at 8 decelerating at 32.
        block->frame->mode = 0;
        block->Move(dt, block->frame);
        EXPECT_FLOAT_EQ(block->speed, 8.0f - 32.0f * dt);
        EXPECT_FLOAT_EQ(block->frame->dpos.x + block->frame->dpos.z, (c.dx + c.dz) * dt * (8.0f + block->speed) / 2);
        block->Carry(block->frame->dpos, false);
        // A second hit while it slides changes nothing.
        const xVec3 dir = block->dir;
        HitterAt(block->GetPos());
        zEntEvent(hitter, block, eEventHit);
        EXPECT_EQ(block->dir.x, dir.x);
        EXPECT_EQ(block->dir.z, dir.z);
        EXPECT_LT(block->speed, 8.0f);
        // It rests after a quarter second, exactly on the next cell.
        const int frames = Slide(dt) + 1;
        EXPECT_LE(std::abs(frames - 15), 1);
        EXPECT_EQ(block->speed, 0.0f);
        EXPECT_EQ(block->GetPos().x, start.x + c.dx);
        EXPECT_EQ(block->GetPos().z, start.z + c.dz);
        EXPECT_EQ(block->GetPos().y, start.y);
    }
    // The reset event brings it back to its start cell.
    zEntEvent(block, eEventReset);
    EXPECT_EQ(block->GetPos().x, 2.0f);
    EXPECT_EQ(block->GetPos().z, -3.0f);
}

TEST_F(Pushables, AHitFromANonEntityOrIntoABlockedCellDoesNothing)
{
    xBase* timer = zSceneFindObject(kTimer);
    ASSERT_NE(timer, nullptr);
    zEntEvent(timer, block, eEventHit);
    EXPECT_EQ(block->speed, 0.0f);
    zEntEvent(nullptr, block, eEventHit);
    EXPECT_EQ(block->speed, 0.0f);

    // A third block fills the cell the hit would knock the block into (the
    // models here have no triangles: their boxes collide).
    zPushableObject* blocker = zPushableObject::From(zSceneFindObject(0x304));
    ASSERT_NE(blocker, nullptr);
    const xBox cube = {{0.5f, 1.0f, 0.5f}, {-0.5f, 0.0f, -0.5f}};
    block->bound.box.box = cube;
    blocker->bound.box.box = cube;
    blocker->collLev = XENT_COLLLEV_OBB;
    xVec3 next = block->GetPos();
    next.z -= 1.0f;
    EXPECT_TRUE(block->CheckPos(next));
    xVec3 d = next;
    d -= blocker->GetPos();
    blocker->Carry(d, false);
    EXPECT_FALSE(block->CheckPos(next));
    xVec3 at = block->GetPos();
    at.z += 1.0f;
    HitterAt(at);
    zEntEvent(hitter, block, eEventHit);
    EXPECT_EQ(block->speed, 0.0f);
    // The cell freed, the same hit knocks it.
    d = {0.0f, 0.0f, -3.0f};
    blocker->Carry(d, false);
    zEntEvent(hitter, block, eEventHit);
    EXPECT_EQ(block->speed, 8.0f);
    EXPECT_EQ(block->dir.z, -1.0f);
}
