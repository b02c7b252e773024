#include "xDrawText.h"

#include "iDebug.h"

#ifdef X_DEBUG

#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "xDebug.h"
#include "xDebugCharset.h"
#include "xFont.h"

#include <cstdio>
#include <cstring>

namespace
{
struct label
{
    char* text;
    xVec3 pos;
    float w;
    float h;
    xColor_tag color;
};

xSB sText = {};
label* sLabels = nullptr;
u32 sCount = 0;
u32 sCapacity = 1;

float Dot(const RwV3d& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

void xDrawTextInit(u32 textBytes, u32 maxLabels)
{
    sCount = 0;
    if (textBytes == 0 || maxLabels == 0)
    {
        sCapacity = 1;
        return;
    }
    xSBCreate(&sText, textBytes);
    sLabels = static_cast<label*>(RwMalloc(maxLabels * (u32)sizeof(label)));
    sCapacity = sLabels ? maxLabels : 1;
}

void xDrawTextExit()
{
    if (sText.buf)
    {
        xSBDestroy(&sText);
    }
    sText = xSB{};
    if (sLabels)
    {
        RwFree(sLabels);
    }
    sLabels = nullptr;
    sCount = 0;
    sCapacity = 1;
}

void xDrawText(const xVec3& pos, const char* fmt, ...)
{
    if (!fmt)
    {
        return;
    }
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(g_lprbuf, sizeof(g_lprbuf), fmt, ap);
    va_end(ap);
    xDrawText(pos, 16.0f, 16.0f, g_lprbuf);
}

void xDrawText(const xVec3& pos, float w, float h, const char* text)
{
    xDrawText(pos, xColor_tag{255, 255, 255, 255}, w, h, text);
}

void xDrawText(const xVec3& pos, xColor_tag color, float w, float h, const char* text)
{
    if (!sLabels || !sText.buf || !text)
    {
        return;
    }
    // The text and its terminating zero must fit, as the buffer keeps a
    // reserve of two bytes.
    const size_t n = std::strlen(text);
    const size_t used = (size_t)(sText.cur - sText.buf);
    if (used + n + 2 >= sText.max)
    {
        return;
    }
    // A full queue reuses its last record: the newest label replaces it.
    label& l = sLabels[sCount < sCapacity ? sCount++ : sCapacity - 1];
    l.text = xSBAppend(&sText, text);
    sText.cur++;
    l.pos = pos;
    l.w = w;
    l.h = h;
    l.color = color;
}

bool xDrawTextComputeScreenPt(xVec2& out, const xVec3& pos)
{
    RwCamera* cam = RwCameraGetCurrentCamera();
    RwRaster* raster = cam ? RwCameraGetRaster(cam) : nullptr;
    RwFrame* frame = cam ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = frame ? RwFrameGetLTM(frame) : nullptr;
    if (!raster || !m)
    {
        return false;
    }
    // View space: along the camera's right, up and at axes. Right points to
    // the left of the screen; the view window maps x / z and y / z to the
    // raster's width and height.
    const xVec3 d = {pos.x - m->pos.x, pos.y - m->pos.y, pos.z - m->pos.z};
    const float vx = Dot(m->right, d), vy = Dot(m->up, d), z = Dot(m->at, d);
    if (z <= 0.0f)
    {
        return false;
    }
    const RwV2d* vw = RwCameraGetViewWindow(cam);
    const RwV2d* vo = RwCameraGetViewOffset(cam);
    const float x = 0.5f - (vx / z + vo->x) * 0.5f / vw->x;
    const float y = 0.5f - (vy / z + vo->y) * 0.5f / vw->y;
    const float px = (float)RwRasterGetWidth(raster) * x + (float)raster->nOffsetX;
    const float py = (float)RwRasterGetHeight(raster) * y + (float)raster->nOffsetY;
    // Normalised screen units of the 640 x 480 virtual screen.
    out.x = px / 640.0f;
    out.y = py / 480.0f;
    return px >= 0.0f && py >= 0.0f && out.x <= 1.0f && out.y <= 1.0f && z >= RwCameraGetNearClipPlane(cam) &&
           z <= RwCameraGetFarClipPlane(cam);
}

void xDrawTextRender()
{
    for (u32 i = 0; sLabels && i < sCount; i++)
    {
        const label& l = sLabels[i];
        xVec2 pt;
        if (!l.text || !xDrawTextComputeScreenPt(pt, l.pos))
        {
            continue;
        }
        // In its colour with a black shadow, centred on the point with its
        // top there (the raster character set before the fonts are up).
        if (xfont_active_count() > 1)
        {
            // Label sizes are pixels of the 640 x 480 screen; fonts take
            // screen fractions.
            const xfont f = xfont::create(1, l.w / 640.0f, l.h / 480.0f, 0.0f, l.color, screen_bounds,
                                          xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f);
            const basic_rect<f32> b = f.bounds(l.text);
            f.render(l.text, pt.x - b.w * 0.5f - b.x, pt.y - b.y);
            // Labels are development drawing, which the release build lacks.
            iDebugNoteScreenDrawing();
            continue;
        }
        s32 w = 0, h = 0;
        xDebugCharsetMeasure(l.text, &w, &h);
        xDebugCharsetPrint(l.text, (s32)(pt.x * 640.0f) - w / 2, (s32)(pt.y * 480.0f), l.color, true);
    }
    sCount = 0;
    if (sText.buf)
    {
        xSBReset(&sText);
    }
}

namespace xdrawtext_internal
{
int Count()
{
    return (int)sCount;
}
int Capacity()
{
    return (int)sCapacity;
}
const char* Text(int i)
{
    return (sLabels && i >= 0 && (u32)i < sCount) ? sLabels[i].text : nullptr;
}
} // namespace xdrawtext_internal

#else // release: labels are ignored

void xDrawTextInit(u32, u32)
{
}
void xDrawTextExit()
{
}
void xDrawText(const xVec3&, const char*, ...)
{
}
void xDrawText(const xVec3&, float, float, const char*)
{
}
void xDrawText(const xVec3&, xColor_tag, float, float, const char*)
{
}
bool xDrawTextComputeScreenPt(xVec2&, const xVec3&)
{
    return false;
}
void xDrawTextRender()
{
}
namespace xdrawtext_internal
{
int Count()
{
    return 0;
}
int Capacity()
{
    return 1;
}
const char* Text(int)
{
    return nullptr;
}
} // namespace xdrawtext_internal

#endif // X_DEBUG
