#ifndef PIXELCHANNELS_H
#define PIXELCHANNELS_H

// The channels of a captured pixel as DemoCapture::Pixel gives it
// (0xRRGGBB).
namespace pixel
{
inline int R(unsigned p)
{
    return int(p >> 16 & 0xFF);
}
inline int G(unsigned p)
{
    return int(p >> 8 & 0xFF);
}
inline int B(unsigned p)
{
    return int(p & 0xFF);
}
} // namespace pixel

#endif
