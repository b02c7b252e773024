// Push and pull: which face of a block the player grabs from where it
// stands, and the cell-by-cell motion: speeding up to the top speed,
// stopping exactly on a grid line when the stick is let go or the next
// cell is blocked, and a reversal that goes back to the line it left.

#include "zPlayerPushPull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
xMat4x3 BlockAt(f32 x, f32 y, f32 z)
{
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    m.pos = {x, y, z};
    return m;
}

const xBox kCube = {{0.5f, 1.0f, 0.5f}, {-0.5f, 0.0f, -0.5f}};

// A block on the X axis pushed (+x facing) from `coord`; each entry of
// `desired` is one frame's stick. Every step is walked in full.
struct Block
{
    zPushPullMotion m{};
    f32 coord = 0.0f;
    f32 sign = 1.0f;
    bool free = true; // the next cell is free
    std::vector<f32> speeds;

    void Frames(u8 d, int n, f32 dt = 1.0f / 30.0f)
    {
        if (m.state == 0)
        {
            // The idle state starts a motion from rest.
            m = zPushPullMotion{};
            m.state = d;
        }
        for (int i = 0; i < n; i++)
        {
            const f32 step = m.Step(
                d, dt, 2.0f, 4.0f, 1.0f, coord, sign, [this](f32) { return free; }, [this](f32) { return free; });
            coord += step * sign;
            m.Moved(std::fabs(step), step);
            speeds.push_back(m.speed);
            if (m.state == 0)
            {
                return; // the action leaves the moving state
            }
        }
    }
    // Frames with no stick until the motion stops on a line.
    int Settle()
    {
        int n = 0;
        while (m.state != 0 && n < 600)
        {
            Frames(0, 1);
            n++;
        }
        return n;
    }
};
} // namespace

TEST(PushPullGrab, ThePlayerTakesTheFaceOnItsSideAndStandsOutFromIt)
{
    const xMat4x3 m = BlockAt(2.0f, 0.0f, 3.0f);
    const f32 d = 1.298f;
    struct Case
    {
        xVec3 p;
        xVec3 facing; // into the face
        xVec3 target;
    };
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 2.5f - d}},  // -at side
        {{2.3f, 0.2f, 6.0f}, {0.0f, 0.0f, -1.0f}, {2.0f, 0.2f, 3.5f + d}}, // +at side, at its own height
        {{5.0f, 0.0f, 3.1f}, {-1.0f, 0.0f, 0.0f}, {2.5f + d, 0.0f, 3.0f}}, // +right side
        {{-1.0f, 0.0f, 2.9f}, {1.0f, 0.0f, 0.0f}, {1.5f - d, 0.0f, 3.0f}}, // -right side
        // Off a corner: the at face unless the player is nearer to a right
        // face's plane; equal distances keep the at face.
        {{4.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, {2.0f, 0.0f, 3.5f + d}},
        {{5.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f}, {2.0f, 0.0f, 3.5f + d}},
        {{3.6f, 0.0f, 6.0f}, {-1.0f, 0.0f, 0.0f}, {2.5f + d, 0.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.z);
        xVec3 target;
        xVec3 facing;
        ASSERT_TRUE(zPushPullGrabFace(m, kCube, c.p, d, target, facing));
        EXPECT_FLOAT_EQ(facing.x, c.facing.x);
        EXPECT_FLOAT_EQ(facing.z, c.facing.z);
        EXPECT_FLOAT_EQ(target.x, c.target.x);
        EXPECT_FLOAT_EQ(target.y, c.target.y);
        EXPECT_FLOAT_EQ(target.z, c.target.z);
    }
    // Inside the box there is no face to take: the grab is refused.
    xVec3 target;
    xVec3 facing;
    EXPECT_FALSE(zPushPullGrabFace(m, kCube, {2.1f, 0.5f, 3.2f}, d, target, facing));
}

TEST(PushPullMotion, SpeedGrowsAtTheAccelerationUpToTheTopSpeed)
{
    Block r;
    r.Frames(1, 90, 0.05f);
    EXPECT_FLOAT_EQ(r.speeds[0], 0.1f);
    EXPECT_FLOAT_EQ(r.speeds[9], 1.0f);
    EXPECT_NEAR(r.speeds[39], 4.0f, 1e-5f);
    EXPECT_EQ(r.speeds.back(), 4.0f);
    EXPECT_EQ(r.m.state, 1);
}

TEST(PushPullMotion, LettingGoMidCellStopsExactlyOnTheNextLine)
{
    Block r;
    r.Frames(1, 25); // part of the first cell
    ASSERT_GT(r.coord, 0.2f);
    ASSERT_LT(r.coord, 1.0f);
    r.Settle();
    EXPECT_EQ(r.m.state, 0);
    EXPECT_FLOAT_EQ(r.coord, 1.0f);
    // Held on, it carries across lines and stops on the one after it lets go.
    Block far;
    far.Frames(1, 60);
    ASSERT_GT(far.coord, 1.0f);
    const f32 next = std::ceil(far.coord);
    far.Settle();
    EXPECT_FLOAT_EQ(far.coord, next);
    // Pulling (the facing along -z here, the block moving back along +z).
    Block pull;
    pull.sign = -1.0f;
    pull.coord = 4.0f;
    pull.Frames(2, 25);
    ASSERT_GT(pull.coord, 4.0f);
    pull.Settle();
    EXPECT_FLOAT_EQ(pull.coord, 5.0f);
}

TEST(PushPullMotion, ABlockedNextCellStopsTheMotionOnTheLineEvenWithTheStickHeld)
{
    Block r;
    r.free = false;
    r.Frames(1, 120);
    EXPECT_EQ(r.m.state, 0);
    EXPECT_FLOAT_EQ(r.coord, 1.0f);
    // Until the idle state takes over, the held stick moves nothing on.
    EXPECT_EQ(r.m.Step(
                  1, 0.1f, 2.0f, 4.0f, 1.0f, r.coord, 1.0f, [](f32) { return true; }, [](f32) { return true; }),
              0.0f);
    EXPECT_EQ(r.m.state, 0);
}

TEST(PushPullMotion, AReversalGoesBackToTheLineItLeft)
{
    Block r;
    r.Frames(1, 10);
    const f32 out = r.coord;
    ASSERT_GT(out, 0.1f);
    ASSERT_LT(out, 1.0f);
    // Pull: it slows, turns and comes back; let go on the way back.
    r.Frames(2, 22);
    ASSERT_LT(r.m.speed, 0.0f);
    ASSERT_LT(r.coord, out);
    ASSERT_GT(r.coord, 0.0f);
    r.Settle();
    EXPECT_FLOAT_EQ(r.coord, 0.0f);
}
