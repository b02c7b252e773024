// RGB5A3 tiles, texture palette files and BMP pictures for the card files.

#include "CardImages.h"
#include "BeWriter.h"

namespace cardimg
{
// Bit 15 picks the layout: set means opaque with 5 bits a channel, clear means 3 bits of alpha and
// 4 a channel. Alpha from 0xE0 up counts as opaque, so the other layout holds alpha 0 to 6 only
// (0xDF >> 5 is 6). 0xFFFFE000 packs as 0x8000 | 31 << 10 | 28 << 5, which is 0xFF80.
u16 ToRGB5A3(u32 argb)
{
    u32 a = argb >> 24;
    u32 r = (argb >> 16) & 0xFF;
    u32 g = (argb >> 8) & 0xFF;
    u32 b = argb & 0xFF;
    if (a >= 0xE0)
    {
        return (u16)(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
    return (u16)(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}

u32 FromRGB5A3(u16 p)
{
    if (p & 0x8000)
    {
        u32 r = (p >> 10) & 31;
        u32 g = (p >> 5) & 31;
        u32 b = p & 31;
        // The top bits are repeated in the low ones so that full scale stays full: 31 gives 248 |
        // 7 = 255, where a plain shift would stop at 248.
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    u32 a = (p >> 12) & 7;
    u32 r = (p >> 8) & 15;
    u32 g = (p >> 4) & 15;
    u32 b = p & 15;
    // Alpha 7 would widen to 224 | 28 | 3 = 255 and alpha 3 to 96 | 12 | 1 = 109. Times 17 does
    // the same for 4 bits, 15 becoming 255.
    return (((a << 5) | (a << 2) | (a >> 1)) << 24) | ((r * 17) << 16) | ((g * 17) << 8) | (b * 17);
}

std::vector<u8> Tile(const Image& image)
{
    std::vector<u8> out((size_t)image.width * image.height * 2, 0);
    size_t at = 0;
    for (u32 ty = 0; ty < image.height; ty += 4)
    {
        for (u32 tx = 0; tx < image.width; tx += 4)
        {
            // A whole tile is always taken, with no clipping at the right or bottom edge, which is
            // why both sides must be multiples of 4.
            for (u32 y = ty; y < ty + 4; y++)
            {
                for (u32 x = tx; x < tx + 4; x++)
                {
                    u16 p = ToRGB5A3(image.argb[(size_t)y * image.width + x]);
                    out[at++] = (u8)(p >> 8);
                    out[at++] = (u8)p;
                }
            }
        }
    }
    return out;
}

// The size of `data` is not passed, so the caller must have checked that width * height * 2 bytes
// are there.
Image Untile(const u8* data, u16 width, u16 height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.argb.assign((size_t)width * height, 0);
    size_t at = 0;
    for (u32 ty = 0; ty < height; ty += 4)
    {
        for (u32 tx = 0; tx < width; tx += 4)
        {
            for (u32 y = ty; y < ty + 4; y++)
            {
                for (u32 x = tx; x < tx + 4; x++)
                {
                    u16 p = (u16)((data[at] << 8) | data[at + 1]);
                    at += 2;
                    image.argb[(size_t)y * width + x] = FromRGB5A3(p);
                }
            }
        }
    }
    return image;
}

// The first loop only lays out offsets, because the descriptors at the front need them before any
// texture is written. With 8 icons of 32 x 32 the descriptors end at 76, so the first header is at
// 96, its pixels at 160 and the next header at 2208.
std::vector<u8> WriteTpl(const std::vector<Image>& images)
{
    // Header, descriptors, then each texture's header and its pixels, each
    // at a 32-byte boundary.
    const u32 n = (u32)images.size();
    u32 at = 12 + 8 * n;
    at = (at + 31) & ~31u;
    std::vector<u32> headerAt(n);
    std::vector<u32> dataAt(n);
    for (u32 i = 0; i < n; i++)
    {
        headerAt[i] = at;
        at = (at + 36 + 31) & ~31u;
        dataAt[i] = at;
        at += (u32)images[i].width * images[i].height * 2;
        at = (at + 31) & ~31u;
    }
    // Zero fill supplies the padding between the parts.
    std::vector<u8> out(at, 0);
    BeWriter w(out.data(), out.size());
    w.u32v(2142000);
    w.u32v(n);
    w.u32v(12);
    for (u32 i = 0; i < n; i++)
    {
        w.u32v(headerAt[i]);
        w.u32v(0);
    }
    for (u32 i = 0; i < n; i++)
    {
        BeWriter h(out.data() + headerAt[i], 36);
        // Height comes before width here, unlike in Image.
        h.u16v(images[i].height);
        h.u16v(images[i].width);
        h.u32v(5); // RGB5A3
        h.u32v(dataAt[i]);
        h.u32v(0); // wrap s, t: clamp
        h.u32v(0);
        h.u32v(1); // linear filters
        h.u32v(1);
        h.f32v(0.0f);
        h.u8v(0);
        h.u8v(0);
        h.u8v(0);
        h.u8v(0); // the unpacked mark
        std::vector<u8> px = Tile(images[i]);
        std::copy(px.begin(), px.end(), out.begin() + dataAt[i]);
    }
    return out;
}

u32 DemoBannerColour(u32 x, u32 y)
{
    if (y < 8)
    {
        return 0xFFFFFFFFu;
    }
    return x < 32 ? 0xFFFF0000u : x < 64 ? 0xFF00FF00u : 0xFF0000FFu;
}

Image DemoBanner()
{
    Image image;
    image.width = 96;
    image.height = 32;
    image.argb.resize(96 * 32);
    for (u32 y = 0; y < 32; y++)
    {
        for (u32 x = 0; x < 96; x++)
        {
            image.argb[y * 96 + x] = DemoBannerColour(x, y);
        }
    }
    return image;
}

std::vector<Image> DemoIcons()
{
    std::vector<Image> frames;
    for (u32 f = 0; f < 8; f++)
    {
        Image image;
        image.width = 32;
        image.height = 32;
        image.argb.assign(32 * 32, 0xFF102060u);
        for (u32 y = 12; y < 20; y++)
        {
            // The last frame covers x 21 to 28, so the square stays inside the 32 columns.
            for (u32 x = f * 3; x < f * 3 + 8; x++)
            {
                image.argb[y * 32 + x] = 0xFFFFE000u;
            }
        }
        frames.push_back(image);
    }
    return frames;
}

std::vector<u8> Bmp(const Image& image)
{
    // BMP rows are padded to 4 bytes: 5 pixels take 15 bytes and fill 16.
    const u32 row = ((u32)image.width * 3 + 3) & ~3u;
    const u32 size = 54 + row * image.height;
    std::vector<u8> out(size, 0);
    auto le32 = [&](u32 at, u32 v) {
        for (int i = 0; i < 4; i++)
        {
            out[at + i] = (u8)(v >> (8 * i));
        }
    };
    // Header fields not set here stay zero from the fill, among them the compression field, where
    // zero means plain pixels.
    out[0] = 'B';
    out[1] = 'M';
    le32(2, size);
    le32(10, 54);
    le32(14, 40);
    le32(18, image.width);
    le32(22, image.height);
    out[26] = 1;
    out[28] = 24;
    le32(34, row * image.height);
    for (u32 y = 0; y < image.height; y++)
    {
        // A positive height means that rows run from the bottom up, so image row 0 goes last.
        u8* p = out.data() + 54 + (size_t)(image.height - 1 - y) * row;
        for (u32 x = 0; x < image.width; x++)
        {
            u32 c = image.argb[(size_t)y * image.width + x];
            // BMP stores blue, green, red; alpha is dropped.
            p[3 * x] = (u8)c;
            p[3 * x + 1] = (u8)(c >> 8);
            p[3 * x + 2] = (u8)(c >> 16);
        }
    }
    return out;
}
} // namespace cardimg
