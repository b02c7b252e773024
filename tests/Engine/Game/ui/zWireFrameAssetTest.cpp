// The wireframe set-up: a picture of 10 points and 4 segments (its
// segments at byte 140, the asset's own words untouched), the damaged
// assets it refuses (points or segments past its size, a size past the
// data read, a segment naming a missing point), and the projection that
// draws nothing for a flat picture.

#include "RwIm2D.h"
#include "xSettings.h"
#include "zWireFrameAsset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Writes the highest byte first, the order the asset's words are stored in: 10 becomes 00 00 00
// 0A.
void Put32(std::vector<u8>& b, u32 v)
{
    for (s32 s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

// Builds an asset: a head of five words, 12 bytes for each point, 4 for each segment. The defaults
// of size and vcount mean the true values; anything else writes a false head over unchanged data.
std::vector<u8> Wire(const std::vector<zWireframeVertex>& points, const std::vector<zWireframeLine>& lines,
                     s64 size = -1, u32 vcount = ~0u)
{
    std::vector<u8> b;
    // For 10 points and 4 segments: 20 + 120 + 16 = 156.
    const u32 whole = 20u + 12u * (u32)points.size() + 4u * (u32)lines.size();
    Put32(b, size < 0 ? whole : (u32)size);
    Put32(b, vcount == ~0u ? (u32)points.size() : vcount);
    Put32(b, (u32)lines.size());
    // Marker values for bytes 12 to 19, so a test can tell whether the set-up wrote there.
    Put32(b, 0xAAAAAAAAu);
    Put32(b, 0xBBBBBBBBu);
    for (const zWireframeVertex& p : points)
    {
        for (f32 f : {p.x, p.y, p.z})
        {
            u32 v;
            std::memcpy(&v, &f, 4);
            Put32(b, v);
        }
    }
    for (const zWireframeLine& l : lines)
    {
        for (u16 v : {l.start, l.end})
        {
            b.push_back(u8(v >> 8));
            b.push_back(u8(v));
        }
    }
    return b;
}

// For ten points x runs from 0 to 9, y from 0 to 2 and z from 0 to 1, which gives the projection a
// known extent.
std::vector<zWireframeVertex> Points(u32 n)
{
    std::vector<zWireframeVertex> p;
    for (u32 i = 0; i < n; i++)
    {
        p.push_back({(f32)i, (f32)(i % 3), (f32)(i % 2)});
    }
    return p;
}
} // namespace

TEST(WireFrameAsset, TenPointsAndFourSegments)
{
    std::vector<u8> b = Wire(Points(10), {{0, 1}, {1, 2}, {3, 9}, {8, 0}});
    zWireframe w;
    ASSERT_TRUE(WireframeAssetSetupPointers(reinterpret_cast<zWireframeAsset*>(b.data()), (u32)b.size(), w));
    // 20 bytes of head and 10 points of 12. The pointer leads into b, so b must outlive w.
    EXPECT_EQ(reinterpret_cast<const u8*>(w.lines) - b.data(), 140);
    EXPECT_EQ(w.vertexCount, 10u);
    EXPECT_EQ(w.lineCount, 4u);
    EXPECT_FLOAT_EQ(w.vertices[7].x, 7.0f);
    EXPECT_EQ(w.lines[2].start, 3);
    EXPECT_EQ(w.lines[2].end, 9);
    // The words where pointers once were are left as they were.
    EXPECT_EQ(b[12], 0xAA);
    EXPECT_EQ(b[19], 0xBB);

    std::vector<RwIm2DVertex> v(w.vertexCount);
    ASSERT_TRUE(zWireframeProject(w, 0.0f, 0.0f, 0.0f, 0.0f, 180.0f, 40.0f, v.data()));
    // Extent 9 x 2 into 180 x 40: scale 20; point 0 sits 0 from the
    // centre across, 0 up.
    EXPECT_FLOAT_EQ(v[0].x, 90.0f * (f32)FB_XRES / 640.0f);
    // Point 1 has y = 1, which is 20 units above the centre line at 20, so it lands on the top
    // edge.
    EXPECT_FLOAT_EQ(v[1].y, (20.0f - 20.0f) * (f32)FB_YRES / 480.0f);
    EXPECT_EQ(v[3].a, 255);
}

TEST(WireFrameAsset, DamagedAssetsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
        u32 blockSize;
    };
    std::vector<Case> cases;
    std::vector<u8> ok = Wire(Points(3), {{0, 1}});
    // Three points and one segment need 60 bytes; the size word says 40.
    cases.push_back({"points past the size", Wire(Points(3), {{0, 1}}, 40), 0});
    // 0x40000000 points of 12 bytes wrap to 0 in 32 bits, which would make the total 24 and let it
    // pass as fitting in 60.
    cases.push_back({"counts overflowing 32 bits", Wire(Points(3), {{0, 1}}, -1, 0x40000000u), 0});
    // With three points the last valid index is 2.
    cases.push_back({"a segment naming a missing point", Wire(Points(3), {{0, 3}}), 0});
    cases.push_back({"a size past the data read", ok, (u32)ok.size() - 1});
    // One byte less than the head, so the counts can't all be read.
    cases.push_back({"shorter than the head", std::vector<u8>(ok.begin(), ok.begin() + 19), 0});
    for (Case& c : cases)
    {
        const std::vector<u8> before = c.bytes;
        const u32 block = c.blockSize ? c.blockSize : (u32)c.bytes.size();
        zWireframe w;
        EXPECT_FALSE(WireframeAssetSetupPointers(reinterpret_cast<zWireframeAsset*>(c.bytes.data()), block, w))
            << c.what;
        EXPECT_EQ(w.vertices, nullptr) << c.what;
        EXPECT_EQ(w.lineCount, 0u) << c.what;
        // A refusal must leave every byte as it was, so the checks have to come before any change
        // to the data.
        EXPECT_EQ(c.bytes, before) << c.what;
    }
}

TEST(WireFrameAsset, FlatPicturesDrawNothing)
{
    // The first pair differs only in z and has no width or height; the second has width but no
    // height.
    for (const std::vector<zWireframeVertex>& pts :
         {std::vector<zWireframeVertex>{{0, 0, 0}, {0, 0, 1}}, std::vector<zWireframeVertex>{{0, 0, 0}, {1, 0, 0}}})
    {
        std::vector<u8> b = Wire(pts, {{0, 1}});
        zWireframe w;
        ASSERT_TRUE(WireframeAssetSetupPointers(reinterpret_cast<zWireframeAsset*>(b.data()), (u32)b.size(), w));
        RwIm2DVertex v[2] = {};
        // A marker: a refused projection must not write to the output.
        v[0].x = 123.0f;
        EXPECT_FALSE(zWireframeProject(w, 0.5f, 0.3f, 0.0f, 0.0f, 100.0f, 100.0f, v));
        EXPECT_FLOAT_EQ(v[0].x, 123.0f);
    }
}
