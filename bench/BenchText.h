#ifndef BENCHTEXT_H
#define BENCHTEXT_H

// The text benchmarks' screen: a 640 x 480 camera over the started kit,
// and both fonts on generated atlases (every cell of the 18 x 22 grid
// inked over its middle), set up once per program.

#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "xFont.h"
#include "xSettings.h"
#include "xString.h"

namespace bench
{
inline RwTexture* FontAtlas(bool alphaInk)
{
    RwRaster* r = RwRasterCreate(256, 256, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
    RwImage* img = RwImageCreate(256, 256, 32);
    RwImageAllocatePixels(img);
    for (int y = 0; y < 256; y++)
    {
        for (int x = 0; x < 256; x++)
        {
            const bool ink = x % 18 >= 3 && x % 18 < 12 && y % 22 >= 4 && y % 22 < 18;
            RwUInt8* p = RwImageGetPixels(img) + y * RwImageGetStride(img) + x * 4;
            p[0] = p[1] = p[2] = alphaInk ? 255 : (ink ? 255 : 0);
            p[3] = ink ? 255 : 0;
        }
    }
    RwRasterSetFromImage(r, img);
    RwImageDestroy(img);
    return RwTextureCreate(r);
}

inline RwTexture*& FontFutura()
{
    static RwTexture* t = nullptr;
    return t;
}

inline RwTexture*& FontQv()
{
    static RwTexture* t = nullptr;
    return t;
}

inline RwTexture* FontLookup(u32 id)
{
    return id == xStrHash("Font_QV_Futura") ? FontFutura() : id == xStrHash("font_qv") ? FontQv() : nullptr;
}

// The camera, with the kit, the screen size and the fonts set up on the
// first call.
inline RwCamera* TextCamera()
{
    static RwCamera* camera = nullptr;
    if (camera)
    {
        return camera;
    }
    StartKit();
    FB_XRES = 640;
    FB_YRES = 480;
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
    FontFutura() = FontAtlas(true);
    FontQv() = FontAtlas(false);
    xfont_set_texture_lookup(FontLookup);
    xfont::init();
    return camera;
}
} // namespace bench

#endif
