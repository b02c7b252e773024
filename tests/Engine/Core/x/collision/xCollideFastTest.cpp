// Fast yes/no ray tests against spheres and boxes, and the sweep of a
// sphere against a sphere that hierarchy bounds build on.

#include "PrintCapture.h"
#include "xCollideFast.h"
#include "xSweptSphere.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
xRay3 Ray(xVec3 origin, xVec3 dir, s32 flags = 0, f32 maxT = 0.0f, f32 minT = 0.0f)
{
    xRay3 r = {};
    r.origin = origin;
    r.dir = dir;
    r.flags = flags;
    r.min_t = minT;
    r.max_t = maxT;
    return r;
}

struct RayCase
{
    const char* what;
    xRay3 ray;
    bool hit;
};

TEST(FastRay, SphereCases)
{
    // Unit sphere at (10, 0, 0) unless said otherwise.
    const xSphere s = {{10, 0, 0}, 1};
    const RayCase cases[] = {
        {"inside, pointing away", Ray({10.5f, 0, 0}, {1, 0, 0}), true},
        {"on the surface, pointing away", Ray({11, 0, 0}, {1, 0, 0}), true},
        {"outside, pointing away although the backward line crosses it", Ray({12, 0, 0}, {1, 0, 0}), false},
        {"pointing at it, no limit", Ray({0, 0, 0}, {1, 0, 0}), true},
        {"pointing at it, limit 8 ends before the near surface", Ray({0, 0, 0}, {1, 0, 0}, XRAY3_USE_MAX, 8), false},
        {"pointing at it, limit 9 reaches the near surface", Ray({0, 0, 0}, {1, 0, 0}, XRAY3_USE_MAX, 9), true},
        {"a limit without its flag is ignored", Ray({0, 0, 0}, {1, 0, 0}, 0, 8), true},
        {"min_t is ignored", Ray({0, 0, 0}, {1, 0, 0}, XRAY3_USE_MIN, 0, 50), true},
        {"passes beside it", Ray({0, 1.5f, 0}, {1, 0, 0}), false},
        {"grazes it", Ray({0, 1, 0}, {1, 0, 0}), true},
    };
    for (const RayCase& c : cases)
    {
        EXPECT_EQ(xRayHitsSphereFast(&c.ray, &s), c.hit) << c.what;
    }
}

TEST(FastRay, NonUnitDirectionIsAnsweredAndReportedOnce)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const xSphere s = {{10, 0, 0}, 1};
    const xRay3 toward = Ray({0, 0, 0}, {2, 0, 0});
    const xRay3 away = Ray({0, 0, 0}, {-2, 0, 0});
    bool hit = false;
    const std::string first = CapturePrinted([&] { hit = xRayHitsSphereFast(&toward, &s); });
    EXPECT_TRUE(hit);
    EXPECT_NE(first.find("(xabs(a-1) < 1e-3f) in 'xRayHitsSphereFast'"), std::string::npos) << first;
    const std::string second = CapturePrinted([&] { hit = xRayHitsSphereFast(&away, &s); });
    EXPECT_FALSE(hit);
    EXPECT_EQ(second.find("xabs(a-1)"), std::string::npos) << second;
}

TEST(FastRay, BoxCases)
{
    const xBox box = {{6, 1, 1}, {4, -1, -1}}; // upper, lower
    const RayCase cases[] = {
        {"origin inside", Ray({5, 0, 0}, {1, 0, 0}), true},
        {"ahead within the limit", Ray({0, 0, 0}, {1, 0, 0}, XRAY3_USE_MAX, 10), true},
        {"ahead beyond the limit", Ray({0, 0, 0}, {1, 0, 0}, XRAY3_USE_MAX, 3), false},
        {"without a limit the ray is one unit long", Ray({0, 0, 0}, {1, 0, 0}), false},
        {"behind", Ray({8, 0, 0}, {1, 0, 0}, XRAY3_USE_MAX, 10), false},
        {"beside", Ray({0, 2, 0}, {1, 0, 0}, XRAY3_USE_MAX, 10), false},
    };
    for (const RayCase& c : cases)
    {
        EXPECT_EQ(xRayHitsBoxFast(&c.ray, &box), c.hit) << c.what;
    }
}

TEST(FastRay, BoxTestLeavesTheCallersRayAsItWas)
{
    const xBox box = {{6, 1, 1}, {4, -1, -1}};
    const xRay3 r = Ray({0, 0, 0}, {1, 0, 0}, 0, 77.0f);
    xRay3 copy = r;
    xRayHitsBoxFast(&copy, &box);
    EXPECT_EQ(copy.max_t, 77.0f);
    EXPECT_EQ(copy.min_t, r.min_t);
}

xSweptSphere Sweep(xVec3 start, xVec3 end, f32 radius)
{
    xSweptSphere s = {};
    xSweptSpherePrepare(&s, &start, &end, radius, 0);
    return s;
}

TEST(SweptSphere, HitsTheNearSideAndKeepsTheNearestOfSeveralTests)
{
    xSweptSphere s = Sweep({0, 0, 0}, {20, 0, 0}, 1);
    EXPECT_FLOAT_EQ(s.dist, 20);
    EXPECT_FLOAT_EQ(s.curdist, 20);
    EXPECT_TRUE(xSweptSphereToSphere(s, {10, 0, 0}, 2));
    EXPECT_NEAR(s.curdist, 7, 1e-5f); // centre reaches 10 - (1 + 2)
    EXPECT_NEAR(s.worldContact.x, 8, 1e-5f);
    // A farther sphere no longer improves the record; a nearer one does.
    EXPECT_FALSE(xSweptSphereToSphere(s, {15, 0, 0}, 1));
    EXPECT_TRUE(xSweptSphereToSphere(s, {5, 0, 0}, 1));
    EXPECT_NEAR(s.curdist, 3, 1e-5f);
    xSweptSphereResetCollision(&s);
    EXPECT_FLOAT_EQ(s.curdist, 20);
}

TEST(SweptSphere, OverlapAtTheStartLevelTargetsAndShortSweeps)
{
    xSweptSphere s = Sweep({0, 0, 0}, {20, 0, 0}, 1);
    EXPECT_TRUE(xSweptSphereToSphere(s, {2, 0, 0}, 3));
    EXPECT_EQ(s.curdist, 0.0f);
    // The centre line divides in the ratio of the radii: 2 * 3 / 4 back from
    // the target.
    EXPECT_NEAR(s.worldContact.x, 0.5f, 1e-5f);

    xSweptSphere level = Sweep({0, 0, 0}, {20, 0, 0}, 1);
    EXPECT_FALSE(xSweptSphereToSphere(level, {0, 1, 0}, 5)); // not ahead

    xSweptSphere still = Sweep({1, 1, 1}, {1, 1, 1}, 1);
    EXPECT_EQ(still.dist, 0.0f);
    EXPECT_FALSE(xSweptSphereToSphere(still, {1, 1, 1}, 5));
}
} // namespace
