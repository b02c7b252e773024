// Action lines: registering caller-owned records in the eight slots, the
// time running out, records that are not live, and the half-transparent
// white vertices of an untextured line.

#include "ObjectsFixture.h"

#include "zActionLine.h"

namespace
{
class ActionLineTest : public ObjectsTest
{
protected:
    const xVec3 corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    void SetUp() override
    {
        ObjectsTest::SetUp();
        zActionLineInit(); // no package: no texture
    }
    void TearDown() override
    {
        zActionLineInit();
        ObjectsTest::TearDown();
    }
};

TEST_F(ActionLineTest, ALiveLineCountsDownAndGoesOutWhenItsTimeRunsOut)
{
    _tagActionLine line{};
    ASSERT_TRUE(zActionLineAdd(&line, corners, 0.1f));
    EXPECT_EQ(line.flags, k_ACTIONLINE_LIVE);
    EXPECT_EQ(line.pos[3].y, 1.0f);
    zActionLineUpdate(0.06f);
    EXPECT_TRUE(line.flags & k_ACTIONLINE_LIVE);
    zActionLineUpdate(0.06f);
    EXPECT_FALSE(line.flags & k_ACTIONLINE_LIVE);
    EXPECT_EQ(zActionLine_internal::Slots()[0], &line); // the slot keeps it
    const f32 left = line.time_left;
    zActionLineUpdate(0.06f); // not live: not counted down
    EXPECT_EQ(line.time_left, left);
}

TEST_F(ActionLineTest, EightLiveLinesFillTheTableAndADoneOneMakesRoom)
{
    _tagActionLine lines[9] = {};
    for (int i = 0; i < 8; i++)
    {
        ASSERT_TRUE(zActionLineAdd(&lines[i], corners, 1.0f)) << i;
    }
    bool added = true;
    const std::string said = Printed([&] { added = zActionLineAdd(&lines[8], corners, 1.0f); });
    EXPECT_FALSE(added);
#ifdef X_DEBUG
    EXPECT_NE(said.find("FindFreeActionLine, oh dear we have run out of available lightning slots!!"),
              std::string::npos)
        << said;
#endif
    // The same record again takes its own slot.
    EXPECT_TRUE(zActionLineAdd(&lines[3], corners, 2.0f));
    EXPECT_EQ(lines[3].time_left, 2.0f);
    // A line that went out, or one removed, makes room.
    lines[5].flags = 0;
    EXPECT_TRUE(zActionLineAdd(&lines[8], corners, 1.0f));
    EXPECT_EQ(zActionLine_internal::Slots()[5], &lines[8]);
    zActionLineRemove(&lines[0]);
    EXPECT_EQ(zActionLine_internal::Slots()[0], nullptr);
}

TEST_F(ActionLineTest, AnUntexturedLineIsHalfTransparentWhite)
{
    EXPECT_EQ(zActionLine_internal::Raster(), nullptr);
    _tagActionLine line{};
    line.flags = k_ACTIONLINE_LIVE;
    for (int i = 0; i < 4; i++)
    {
        line.pos[i] = corners[i];
    }
    RenderActionLine(&line);
    const RwIm3DVertex* v = zActionLine_internal::Vertices();
    const f32 uv[4][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(v[i].color.red, 255);
        EXPECT_EQ(v[i].color.blue, 255);
        EXPECT_EQ(v[i].color.alpha, 128);
        EXPECT_EQ(v[i].objVertex.x, corners[i].x);
        EXPECT_EQ(v[i].objVertex.y, corners[i].y);
        EXPECT_EQ(v[i].u, uv[i][0]);
        EXPECT_EQ(v[i].v, uv[i][1]);
    }
}
} // namespace
