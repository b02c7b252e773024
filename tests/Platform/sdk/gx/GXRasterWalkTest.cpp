// The rows of a triangle as its edges bound them, for each way its edges
// can lie (one edge on the left and two on the right, two and one, one
// each with a horizontal edge above or below), with edges and vertices
// exactly on pixel centres, where the fill rule decides, and vertices far
// off screen: the pixels drawn are those the edge functions give.

#include "GXTestUtil.h"

namespace
{
struct WalkCase
{
    const char* name;
    s64 x[3], y[3]; // vertices in 1/16 pixels
};

// Pixel centres lie at 16 k + 8.
constexpr s64 C(s64 k)
{
    return 16 * k + 8;
}

const WalkCase kWalks[] = {
    {"left one, right two", {C(10), C(40), C(20)}, {C(10), C(25), C(44)}},
    {"left two, right one", {C(40), C(12), C(30)}, {C(10), C(27), C(44)}},
    {"flat top on a row of centres", {C(8), C(48), C(30)}, {C(12), C(12), C(40)}},
    {"flat bottom on a row of centres", {C(30), C(50), C(6)}, {C(9), C(41), C(41)}},
    {"flat top between rows", {C(8) + 3, C(48) - 5, C(30)}, {C(12) + 5, C(12) + 5, C(40) - 1}},
    {"vertical left edge on a column of centres", {C(10), C(10), C(40)}, {C(5), C(45), C(25)}},
    {"vertical right edge on a column of centres", {C(40), C(40), C(12)}, {C(6), C(44), C(30)}},
    {"steep sliver", {C(20), C(23), C(20) + 7}, {C(3), C(50), C(26)}},
    {"shallow sliver", {C(2), C(55), C(30)}, {C(20), C(23), C(20) + 9}},
    {"one row", {C(5), C(45), C(25)}, {C(30) - 3, C(30) - 3, C(30) + 2}},
    {"a band's last row on a vertex", {C(10), C(30), C(20)}, {C(3), C(3), C(7)}},
    // Vertices near the guard band: the largest edge constants.
    {"long sliver through the corner", {C(-15000), C(16000), C(40)}, {C(-15000), C(16000), C(20)}},
    {"far vertices above and beside", {C(-16000), C(16300), C(5)}, {C(20), C(40), C(-16000)}},
};

TEST_F(GXTest, TriangleRowsAreTheEdgeFunctionsWhicheverWayTheEdgesLie)
{
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    for (const WalkCase& c : kWalks)
    {
        // Both windings, and the vertices in each order.
        for (int order = 0; order < 6; order++)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", order " << order);
            static const int kPerm[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
            s64 X[3], Y[3];
            for (int i = 0; i < 3; i++)
            {
                X[i] = c.x[kPerm[order][i]];
                Y[i] = c.y[kPerm[order][i]];
            }
            DrawTriangleAndOrient(X, Y);
            u32 wrong = 0, inside = 0;
            for (s64 py = 0; py < 64; py++)
            {
                for (s64 px = 0; px < 64; px++)
                {
                    const bool in = EdgesCover(X, Y, px, py);
                    const u32 got = gGXEfbColor[py * GX_EFB_WIDTH + px];
                    wrong += got != (in ? 0x01010101u : 0u) ? 1u : 0u;
                    inside += in ? 1u : 0u;
                }
            }
            EXPECT_EQ(0u, wrong);
            EXPECT_GT(inside, 0u);
        }
    }
}
} // namespace
