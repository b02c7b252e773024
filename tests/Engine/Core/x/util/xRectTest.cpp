/*
 * Exercises the rectangle template with float and integer elements: clipping one rectangle while
 * trimming a second to match, editing in place, and reading edges. R builds the inputs and
 * ExpectRect compares all four fields.
 */
#include "xRect.h"

#include <gtest/gtest.h>

namespace
{
typedef basic_rect<f32> frect;
typedef basic_rect<s32> irect;

frect R(f32 x, f32 y, f32 w, f32 h)
{
    frect r;
    r.assign(x, y, w, h);
    return r;
}

// gtest reports a failure at the lines in here, not at the caller, so the printed values have to
// tell which call it was.
void ExpectRect(const frect& r, f32 x, f32 y, f32 w, f32 h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}
} // namespace

TEST(xRect, ClipTrimsTheTextureRectangleInProportion)
{
    frect window = R(0, 0, 100, 100);
    frect r1 = R(-5, 0, 10, 10);
    frect r2 = R(0, 0, 1, 1);
    // Both arguments are changed in place. r1 loses 5 of its 10 units on the left, so r2 loses
    // half its width there: x goes from 0 to 0.5 and w from 1 to 0.5.
    window.clip(r1, r2);
    ExpectRect(r1, 0, 0, 5, 10);
    ExpectRect(r2, 0.5f, 0, 0.5f, 1);
}

TEST(xRect, ClipOnAllFourSides)
{
    // A 40x40 rectangle hanging 10 over each side of a 20x20 window: the
    // texture keeps the middle half.
    frect window = R(10, 10, 20, 20);
    frect r1 = R(0, 0, 40, 40);
    frect r2 = R(0, 0, 4, 8);
    window.clip(r1, r2);
    ExpectRect(r1, 10, 10, 20, 20);
    ExpectRect(r2, 1, 2, 2, 4);

    // Wholly outside comes out empty.
    frect out = R(200, 0, 10, 10);
    frect tex = R(0, 0, 1, 1);
    window.clip(out, tex);
    EXPECT_TRUE(out.empty());
}

TEST(xRect, EditingOperations)
{
    frect r = R(0, 0, 10, 10);
    // Each call changes r and returns it, so every line starts from the result of the line before
    // and their order matters.
    ExpectRect(r.expand(1), -1, -1, 12, 12);
    ExpectRect(r.contract(1), 0, 0, 10, 10);
    // The amounts are left, top, right and bottom: w becomes 10 + 1 + 3 = 14 and h becomes 10 + 2
    // + 4 = 16.
    ExpectRect(r.expand(1, 2, 3, 4), -1, -2, 14, 16);
    ExpectRect(r.contract(1, 2, 3, 4), 0, 0, 10, 10);
    ExpectRect(r.move(2, -3), 2, -3, 10, 10);
    // Scaling multiplies the position as well as the size, so x goes from 2 to 4.
    ExpectRect(r.scale(2), 4, -6, 20, 20);
    ExpectRect(r.scale(0.5f, 1), 2, -6, 10, 20);
    ExpectRect(r.scale(1, 1, 2, 0.5f), 2, -6, 20, 10);

    r.set_bounds(1, 2, 4, 8);
    ExpectRect(r, 1, 2, 3, 6);
    f32 l, t, rr, b;
    r.get_bounds(l, t, rr, b);
    EXPECT_FLOAT_EQ(l, 1);
    EXPECT_FLOAT_EQ(t, 2);
    EXPECT_FLOAT_EQ(rr, 4);
    EXPECT_FLOAT_EQ(b, 8);

    frect u = R(0, 0, 1, 1);
    u |= R(2, 2, 1, 1);
    // The union is the bounding box of both, including the gap between them.
    ExpectRect(u, 0, 0, 3, 3);
}

TEST(xRect, IntegerRectangle)
{
    irect r = {3, 4, 0, 5};
    // One zero dimension is enough to be empty, even with a height of 5.
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.right(), 3);
    EXPECT_EQ(r.bottom(), 9);
    irect s = {0, 0, 1, 1};
    EXPECT_FALSE(s.empty());
    static_assert(sizeof(irect) == 16 && sizeof(frect) == 16);
}
