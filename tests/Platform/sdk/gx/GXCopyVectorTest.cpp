// The fills and copies in each form the processor may run them in (AVX-512,
// AVX2, plain loops): the same bytes from each, at row lengths that leave
// pixels after the last whole vector and at the filter weights where the
// vector filter's 16-bit sums are fullest.

#include "GXSpanLanes.h"
#include "GXState.h"
#include "GXTestUtil.h"

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// The lanes' levels: AVX-512, AVX2 and the plain loops, as far as the
// processor has them.
constexpr u32 kCaps[] = {2, 1, 0};

// Caps the lanes at a level and puts them back however the test ends.
struct VectorCap
{
    u32 before;
    explicit VectorCap(u32 level) : before((GXDrawDone(), GXLanesSetLevel(level))) {}
    ~VectorCap()
    {
        GXDrawDone();
        GXLanesSetLevel(before);
    }
};

// A random picture with a band of white rows above a band of black ones,
// so the filter meets both its largest sums and its smallest.
void RandomPicture(u32 seed)
{
    std::mt19937 rng(seed);
    for (u32& c : gGXEfbColor)
    {
        c = rng();
    }
    std::fill(gGXEfbColor + 40 * GX_EFB_WIDTH, gGXEfbColor + 44 * GX_EFB_WIDTH, 0xFFFFFFFFu);
    std::fill(gGXEfbColor + 44 * GX_EFB_WIDTH, gGXEfbColor + 46 * GX_EFB_WIDTH, 0u);
}

// The display copy against the plain per-pixel copy: row lengths around
// the vector blocks (16 and 32 pixels) and filters on both sides of the
// vector filter's limits (each of the three weights at most 127, the top
// and bottom ones adding up to at most 128).
TEST_F(GXTest, DisplayCopyFormsMatchThePlainCopy)
{
    RandomPicture(5);
    struct Filter
    {
        const char* name;
        bool on;
        u8 vf[7];
    } filters[] = {
        {"off", false, {0, 0, 21, 22, 21, 0, 0}},
        {"deflicker", true, {8, 8, 10, 12, 10, 8, 8}},
        {"middle only", true, {0, 0, 21, 22, 21, 0, 0}},
        {"fullest sums", true, {60, 4, 40, 40, 47, 0, 64}},
        {"top and bottom 129", true, {60, 5, 40, 40, 47, 0, 64}},
        {"middle 128", true, {10, 10, 40, 40, 48, 10, 10}},
        {"top 128", true, {100, 28, 10, 10, 10, 0, 0}},
    };
    const u16 widths[] = {2, 14, 16, 18, 30, 32, 34, 46, 64, 100, 638, 640};
    for (const Filter& f : filters)
    {
        for (const u16 w : widths)
        {
            SCOPED_TRACE(testing::Message() << f.name << " width " << w);
            GXSetCopyFilter(GX_FALSE, nullptr, f.on ? GX_TRUE : GX_FALSE, f.vf);
            GXSetDispCopySrc(u16(640 - w), 30, w, 24);
            GXSetDispCopyDst(w, 24);
            GXSetDispCopyYScale(1.0f);
            std::vector<u8> plain(size_t(w) * 2 * 24 + 4, 0xCD);
            GXCopyDispPlain(plain.data());
            for (const u32 cap : kCaps)
            {
                SCOPED_TRACE(testing::Message() << "lanes level " << cap);
                const VectorCap limit(cap);
                std::vector<u8> got(plain.size(), 0xCD);
                GXCopyDisp(got.data(), GX_FALSE);
                GXDrawDone();
                EXPECT_EQ(plain, got);
            }
        }
    }
}

// A clearing display copy (which clears the colour plane row by row behind
// its reads) gives the picture the copy alone gives and leaves the copy
// clear's colour and depth in its rectangle only: vertical scales that
// skip and repeat rows, with and without the filter, the rectangle at the
// frame buffer's edges and inside it.
TEST_F(GXTest, ClearingDisplayCopyReadsEveryRowBeforeClearingIt)
{
    struct Case
    {
        u16 x0, y0, w, h;
        f32 scale;
        bool filter;
    } cases[] = {
        {0, 0, 640, 24, 1.0f, true},   {6, 30, 100, 17, 1.0f, true},  {6, 30, 100, 17, 0.5f, true},
        {6, 30, 100, 17, 1.7f, true},  {0, 504, 640, 24, 1.0f, true}, {32, 40, 64, 9, 1.0f, false},
        {32, 40, 64, 9, 0.35f, false},
    };
    const u8 deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
    const GXColor clear{0x12, 0x34, 0x56, 0x78};
    GXSetCopyClear(clear, 0x654321);
    std::vector<u32> color(GX_EFB_WIDTH * GX_EFB_HEIGHT), depth(color.size());
    for (const u32 cap : kCaps)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "lanes level " << cap << " rect " << c.x0 << "," << c.y0 << " " << c.w
                                            << "x" << c.h << " scale " << c.scale);
            const VectorCap limit(cap);
            PlatformTest_GXFillEfb(0, 0x123456);
            RandomPicture(11);
            GXSetCopyFilter(GX_FALSE, nullptr, c.filter ? GX_TRUE : GX_FALSE, deflicker);
            GXSetDispCopySrc(c.x0, c.y0, c.w, c.h);
            const u32 lines = GXSetDispCopyYScale(c.scale);
            GXSetDispCopyDst(c.w, u16(lines));
            std::vector<u8> want(size_t(c.w) * 2 * lines, 0xCD), got(want.size(), 0xCD);
            GXCopyDisp(want.data(), GX_FALSE);
            GXDrawDone();
            std::copy(gGXEfbColor, gGXEfbColor + color.size(), color.begin());
            std::copy(gGXEfbDepth, gGXEfbDepth + depth.size(), depth.begin());
            for (u32 y = c.y0; y < u32(c.y0 + c.h); y++)
            {
                std::fill_n(color.begin() + y * GX_EFB_WIDTH + c.x0, c.w, 0x78123456u);
                std::fill_n(depth.begin() + y * GX_EFB_WIDTH + c.x0, c.w, 0x654321u);
            }
            GXCopyDisp(got.data(), GX_TRUE);
            GXDrawDone();
            EXPECT_EQ(want, got);
            EXPECT_TRUE(std::equal(color.begin(), color.end(), gGXEfbColor));
            EXPECT_TRUE(std::equal(depth.begin(), depth.end(), gGXEfbDepth));
        }
    }
}

// The texture copy's vector rows against its plain ones: both formats,
// whole and halved, texel counts around the 16-texel blocks, into a
// destination at an odd address.
TEST_F(GXTest, TextureCopyFormsMatchThePlainRows)
{
    RandomPicture(9);
    const u16 texels[] = {1, 15, 16, 17, 33, 47, 320};
    for (const GXTexFmt fmt : {GX_TF_RGBA8, GX_TF_RGB565})
    {
        for (const bool half : {false, true})
        {
            for (const u16 n : texels)
            {
                SCOPED_TRACE(testing::Message() << "fmt " << int(fmt) << (half ? " halved " : " ") << n);
                const u16 step = half ? 2 : 1;
                GXSetTexCopySrc(3, 35, u16(n * step), u16(6 * step));
                GXSetTexCopyDst(n, 6, fmt, half ? GX_TRUE : GX_FALSE);
                const size_t bytes = size_t(n) * 6 * (fmt == GX_TF_RGBA8 ? 4 : 2) + 2;
                std::vector<u8> plain(bytes, 0xCD);
                {
                    const VectorCap limit(0);
                    GXCopyTex(plain.data() + 1, GX_FALSE);
                }
                for (const u32 cap : {2u, 1u})
                {
                    SCOPED_TRACE(testing::Message() << "lanes level " << cap);
                    const VectorCap limit(cap);
                    std::vector<u8> got(bytes, 0xCD);
                    GXCopyTex(got.data() + 1, GX_FALSE);
                    GXDrawDone();
                    EXPECT_EQ(plain, got);
                }
            }
        }
    }
}

// Fills of rectangles of every kind of width (shorter than a vector, whole
// vectors and a few words more, whole rows) set exactly the rectangle of
// each plane asked for and nothing around it.
TEST_F(GXTest, FillFormsSetTheRectangleOnly)
{
    struct Rect
    {
        u32 x0, y0, w, h;
        bool color, depth;
    } rects[] = {
        {5, 3, 1, 2, true, true},       {9, 7, 7, 3, true, false},     {17, 1, 8, 5, false, true},
        {1, 2, 15, 4, true, true},      {31, 9, 17, 3, true, true},    {600, 500, 40, 28, true, true},
        {0, 10, 640, 40, true, true},   {0, 0, 640, 528, true, false}, {100, 200, 539, 300, true, true},
        {0, 511, 640, 17, false, true},
    };
    std::vector<u32> color(GX_EFB_WIDTH * GX_EFB_HEIGHT), depth(color.size());
    for (const u32 cap : kCaps)
    {
        for (const Rect& r : rects)
        {
            SCOPED_TRACE(testing::Message()
                         << "lanes level " << cap << " rect " << r.x0 << "," << r.y0 << " " << r.w << "x" << r.h);
            PlatformTest_GXFillEfb(0xFF102030, 0x123456);
            std::copy(gGXEfbColor, gGXEfbColor + color.size(), color.begin());
            std::copy(gGXEfbDepth, gGXEfbDepth + depth.size(), depth.begin());
            for (u32 y = r.y0; y < r.y0 + r.h; y++)
            {
                for (u32 x = r.x0; x < r.x0 + r.w; x++)
                {
                    if (r.color)
                    {
                        color[y * GX_EFB_WIDTH + x] = 0x80C0E0F0u;
                    }
                    if (r.depth)
                    {
                        depth[y * GX_EFB_WIDTH + x] = 0xABCDEFu;
                    }
                }
            }
            {
                const VectorCap limit(cap);
                GXEfbFill(r.x0, r.y0, r.w, r.h, r.color, 0x80C0E0F0u, r.depth, 0xABCDEFu);
            }
            EXPECT_TRUE(std::equal(color.begin(), color.end(), gGXEfbColor));
            EXPECT_TRUE(std::equal(depth.begin(), depth.end(), gGXEfbDepth));
        }
    }
}
} // namespace
