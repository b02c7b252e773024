#include "MTX.h"

#include <gtest/gtest.h>

namespace
{
// The orthographic projection maps the box corners to the clip range:
// left/top to -1/+1, right/bottom to +1/-1, near to -1 and far to 0.
TEST(MTXTest, OrthoMapsTheBoxToTheClipRange)
{
    Mtx44 m;
    C_MTXOrtho(m, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, -100.0f);
    struct Case
    {
        f32 in[3];
        f32 out[3];
    } cases[] = {
        {{0, 0, 0}, {-1, 1, -1}},
        {{640, 480, 100}, {1, -1, 0}},
        {{320, 240, 50}, {0, 0, -0.5f}},
    };
    for (const Case& c : cases)
    {
        for (int r = 0; r < 3; r++)
        {
            const f32 v = m[r][0] * c.in[0] + m[r][1] * c.in[1] + m[r][2] * c.in[2] + m[r][3];
            EXPECT_NEAR(c.out[r], v, 1e-6f) << "row " << r;
        }
    }
    EXPECT_EQ(1.0f, m[3][3]);
}

TEST(MTXTest, ConcatAppliesTheRightMatrixFirst)
{
    Mtx s, t, st;
    C_MTXScale(s, 2.0f, 3.0f, 4.0f);
    C_MTXTrans(t, 1.0f, 1.0f, 1.0f);
    C_MTXConcat(s, t, st); // translate, then scale
    EXPECT_FLOAT_EQ(2.0f, st[0][3]);
    EXPECT_FLOAT_EQ(3.0f, st[1][3]);
    EXPECT_FLOAT_EQ(4.0f, st[2][3]);
    C_MTXConcat(st, st, st); // in place
    EXPECT_FLOAT_EQ(4.0f, st[0][0]);
    EXPECT_FLOAT_EQ(2.0f * 2.0f + 2.0f, st[0][3]);
}
} // namespace
