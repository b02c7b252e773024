// The generated world sections' shapes: the ramp is a closed wedge whose
// faces all look outward and whose top is as steep as its box says.

#include "CookJsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

RwV3d Cross(const RwV3d& u, const RwV3d& v)
{
    return RwV3d{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

f32 Dot(const RwV3d& a, const RwV3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST(CookJsp, ARampIsAClosedWedgeSlopingDownTowardPlusX)
{
    const RwV3d c{1.0f, 0.2f, -3.0f};
    const RwV3d h{0.28f, 0.2f, 0.3f};
    const std::vector<pkgtool::JspNode> nodes = pkgtool::JspRamp(c, h, "t");
    ASSERT_EQ(nodes.size(), 1u);
    const auto& corners = nodes[0].corners;
    // Three quads (slope, bottom, high end) and two side triangles.
    ASSERT_EQ(corners.size(), 3u * 8u);
    const RwV3d inside{c.x - h.x / 3.0f, c.y - h.y / 3.0f, c.z};
    int slopes = 0;
    f32 area = 0.0f;
    for (size_t t = 0; t < corners.size(); t += 3)
    {
        const RwV3d n = Cross(Sub(corners[t + 1], corners[t]), Sub(corners[t + 2], corners[t]));
        const f32 len = std::sqrt(Dot(n, n));
        ASSERT_GT(len, 1e-6f) << t;
        area += 0.5f * len;
        // Outward: away from a point inside the wedge.
        EXPECT_GT(Dot(n, Sub(corners[t], inside)), 0.0f) << t;
        const RwV3d u{n.x / len, n.y / len, n.z / len};
        if (u.y > 0.1f)
        {
            slopes++;
            // Up the slope toward -x; steeper than a floor the player stands on.
            EXPECT_GT(u.x, 0.0f);
            EXPECT_NEAR(u.y, std::cos(std::atan2(h.y, h.x)), 1e-4f);
            EXPECT_LT(u.y, 0.85f);
        }
        for (int k = 0; k < 3; k++)
        {
            const RwV3d& p = corners[t + size_t(k)];
            EXPECT_LE(std::fabs(p.x - c.x), h.x + 1e-5f);
            EXPECT_LE(std::fabs(p.y - c.y), h.y + 1e-5f);
            EXPECT_LE(std::fabs(p.z - c.z), h.z + 1e-5f);
        }
    }
    EXPECT_EQ(slopes, 2);
    // Slope, bottom, end and two sides.
    const f32 w = 2 * h.x, d = 2 * h.z, hh = 2 * h.y;
    EXPECT_NEAR(area, std::sqrt(w * w + hh * hh) * d + w * d + hh * d + w * hh, 1e-4f);
}

TEST(CookJsp, OnlyKnownShapesCook)
{
    pkgtool::JspStreams out;
    for (const char* shape : {"room", "box", "ramp"})
    {
        EXPECT_TRUE(pkgtool::CookJspSection(shape, {0, 1, 0}, {1, 1, 1}, "t", "", out)) << shape;
    }
    EXPECT_FALSE(pkgtool::CookJspSection("wedge", {0, 1, 0}, {1, 1, 1}, "t", "", out));
}
} // namespace
