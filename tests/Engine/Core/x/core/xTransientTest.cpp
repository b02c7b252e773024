// The transient object registry: its tree covers the scene's world box with
// five units to spare, holds 500 entries, and forgets them all at a reset;
// the game-side transient manager keeps it in step with the scene.

#include "ObjectsFixture.h"

#include "xEnt.h"
#include "xMath3.h"
#include "xTransient.h"
#include "zTransient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct TransientTest : ObjectsTest
{
    xSpacePartitionTree2D& tree = xTransient::space_tree;

    static xBox Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1)
    {
        xBox b;
        b.lower = {x0, y0, z0};
        b.upper = {x1, y1, z1};
        return b;
    }

    s32 Found(f32 x, f32 z, f32 r)
    {
        xSpacePartitionTree2D::entry_data* out[8] = {};
        return tree.intersect_circle(out, 8, x, z, r);
    }
};

TEST_F(TransientTest, TreeCoversTheWorldBoxWithFiveUnitsToSpare)
{
    xTransient::scene_enter(Box(-10.0f, -3.0f, -20.0f, 30.0f, 7.0f, 40.0f));
    EXPECT_FLOAT_EQ(tree.origin.x, -15.0f);
    EXPECT_FLOAT_EQ(tree.origin.y, -25.0f);
    // Grown so that the top cells are square, never shrunk.
    EXPECT_GE(tree.origin.x + tree.size.x, 35.0f);
    EXPECT_GE(tree.origin.y + tree.size.y, 45.0f);
    EXPECT_EQ(tree.entry_buffer_size, 500);
    EXPECT_EQ(tree.cell_size[tree.max_depth] >= 0.5f, true);
    EXPECT_LE(tree.max_depth, 8);

    // On the box's edges and up to five units beyond them.
    int owner = 0;
    const f32 spots[][2] = {{-10.0f, -20.0f}, {30.0f, 40.0f}, {-15.0f, 10.0f}, {35.0f, -25.0f}, {0.0f, 45.0f}};
    for (const auto& p : spots)
    {
        const f32 x = p[0];
        const f32 z = p[1];
        EXPECT_GE(x, tree.origin.x);
        EXPECT_LE(x, tree.origin.x + tree.size.x);
        EXPECT_GE(z, tree.origin.y);
        EXPECT_LE(z, tree.origin.y + tree.size.y);
        ASSERT_NE(tree.insert(&owner, 4, x, z, 0.25f), nullptr);
        EXPECT_EQ(Found(x, z, 0.1f), 1) << x << "," << z;
    }
}

TEST_F(TransientTest, ResetEmptiesTheTreeUntilObjectsEnterAgain)
{
    xTransient::scene_enter(Box(0.0f, 0.0f, 0.0f, 50.0f, 10.0f, 50.0f));
    int a = 0;
    int b = 0;
    tree.insert(&a, 1, 10.0f, 10.0f, 1.0f);
    tree.insert(&b, 2, 12.0f, 10.0f, 1.0f);
    EXPECT_EQ(Found(11.0f, 10.0f, 2.0f), 2);

    xTransient::reset();
    EXPECT_EQ(Found(11.0f, 10.0f, 2.0f), 0);
    EXPECT_EQ(Found(25.0f, 25.0f, 100.0f), 0);

    xSpacePartitionTree2D::entry_data* e = tree.insert(&a, 1, 40.0f, 40.0f, 1.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, &a);
    EXPECT_EQ(Found(11.0f, 10.0f, 2.0f), 0);
    EXPECT_EQ(Found(40.0f, 40.0f, 0.5f), 1);
}

TEST_F(TransientTest, FiveHundredEntriesFillTheTree)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xTransient::scene_enter(Box(0.0f, 0.0f, 0.0f, 100.0f, 10.0f, 100.0f));
    int owner = 0;
    for (s32 i = 0; i < 500; i++)
    {
        ASSERT_NE(tree.insert(&owner, 0, f32(i % 100), f32(i / 100), 0.1f), nullptr) << i;
    }
    EXPECT_TRUE(tree.full());
    xSpacePartitionTree2D::entry_data* extra = nullptr;
    const std::string printed = Printed([&] { extra = tree.insert(&owner, 0, 50.0f, 50.0f, 0.1f); });
    EXPECT_EQ(extra, nullptr);
    EXPECT_NE(printed.find("Ran out of free entries"), std::string::npos);

    xTransient::reset();
    EXPECT_FALSE(tree.full());
}

TEST_F(TransientTest, TopCellsAreSquarePowersOfTwo)
{
    // 100 x 40 with cells of about 10: 8 x 4 top cells of 12.5, the area
    // grown to 100 x 50.
    xSpacePartitionTree2D t;
    t.create(0.0f, 0.0f, 100.0f, 40.0f, 0.5f, 10.0f, 4);
    EXPECT_EQ(t.grid_size_x, 8);
    EXPECT_EQ(t.grid_size_y, 4);
    EXPECT_FLOAT_EQ(t.cell_size[0], 12.5f);
    EXPECT_FLOAT_EQ(t.size.x, 100.0f);
    EXPECT_FLOAT_EQ(t.size.y, 50.0f);
    EXPECT_EQ(t.max_depth, 4); // 12.5 / 0.5 = 25: four halvings
    EXPECT_FLOAT_EQ(t.cell_size[4], 12.5f / 16.0f);

    // A smallest cell wider than the top cell gives a plain grid; a ratio of
    // 2^10 stops at depth 8.
    t.create(0.0f, 0.0f, 100.0f, 40.0f, 20.0f, 10.0f, 4);
    EXPECT_EQ(t.max_depth, 0);
    t.create(0.0f, 0.0f, 1024.0f, 1024.0f, 1.0f, 1024.0f, 4);
    EXPECT_EQ(t.max_depth, 8);
}

TEST_F(TransientTest, TheTransientManagerKeepsTheRegistryWithTheScene)
{
    *xEntGetAllEntsBox() = Box(-100.0f, 0.0f, -100.0f, 100.0f, 20.0f, 100.0f);
    zTransient::scene_enter();
    EXPECT_FLOAT_EQ(tree.origin.x, -105.0f);
    EXPECT_FLOAT_EQ(tree.origin.y, -105.0f);
    int owner = 0;
    tree.insert(&owner, 4, 0.0f, 0.0f, 1.0f);
    zTransient::update(1.0f / 60.0f);
    zTransient::render();
    EXPECT_EQ(Found(0.0f, 0.0f, 1.0f), 1);
    zTransient::reset();
    EXPECT_EQ(Found(0.0f, 0.0f, 1.0f), 0);
    zTransient::scene_exit();
}
} // namespace
