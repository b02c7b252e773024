#ifndef CARDIMAGES_H
#define CARDIMAGES_H

// Images of the memory-card files: 16-bit RGB5A3 pixels in the console's
// 4 x 4 tiles, texture palette files (the disc's /ICON.TPL and
// /BANNER.TPL; docs/formats.md) and BMP pictures of them. The demo disc,
// the card tool and the tests share them.

#include "SDKTypes.h"

#include <string>
#include <vector>

namespace cardimg
{
struct Image
{
    u16 width = 0;
    u16 height = 0;
    std::vector<u32> argb; // width x height, rows from the top
};

u16 ToRGB5A3(u32 argb);
u32 FromRGB5A3(u16 pixel);

// Big-endian RGB5A3 pixels in 4 x 4 tiles (width and height multiples of 4).
std::vector<u8> Tile(const Image& image);
// The reverse, from `width` x `height` tiled pixels at `data`.
Image Untile(const u8* data, u16 width, u16 height);

// A texture palette file of version 2142000 with one RGB5A3 texture per
// image.
std::vector<u8> WriteTpl(const std::vector<Image>& images);

// The demo disc's banner (96 x 32: red, green and blue thirds under a
// white top band) and icon frames (8 of 32 x 32: a yellow square that
// moves across a dark blue field).
Image DemoBanner();
std::vector<Image> DemoIcons();
// The banner's colour at a pixel, as drawn.
u32 DemoBannerColour(u32 x, u32 y);

// A 24-bit BMP of the image.
std::vector<u8> Bmp(const Image& image);
} // namespace cardimg

#endif
