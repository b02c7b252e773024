#include "xDraw.h"

#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwRenderState.h"
#include "iDebug.h"
#include "xVec2.h"

#include <cstdint>

namespace
{
xColor_tag sColor = {255, 255, 255, 255};

RwIm2DVertex Vertex(f32 x, f32 y)
{
    RwIm2DVertex v{};
    v.x = x;
    v.y = y;
    v.z = RwIm2DGetNearScreenZ();
    v.r = sColor.r;
    v.g = sColor.g;
    v.b = sColor.b;
    v.a = sColor.a;
    return v;
}

// Untextured, alpha-blended, over everything; the caller's states return.
struct LineStates
{
    RwRaster* raster = nullptr;
    RwUInt32 ztest = 0, zwrite = 0, src = 0, dst = 0, alpha = 0;
    LineStates()
    {
        RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &raster);
        RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &ztest);
        RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zwrite);
        RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
        RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
        RwRenderStateGet(rwRENDERSTATEVERTEXALPHAENABLE, &alpha);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, (void*)0);
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)0);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)5);  // source alpha
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)6); // inverse source alpha
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
    }
    ~LineStates()
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, (void*)(uintptr_t)ztest);
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)(uintptr_t)zwrite);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)src);
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)dst);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)(uintptr_t)alpha);
    }
};
} // namespace

void xDrawBegin()
{
}

void xDrawEnd()
{
}

void xDrawSetColor(xColor_tag color)
{
    sColor = color;
}

xColor_tag xDrawGetColor()
{
    return sColor;
}

void xDrawLine2D(f32 x1, f32 y1, f32 x2, f32 y2)
{
    if (!RwCameraGetCurrentCamera())
    {
        return;
    }
    LineStates states;
    RwIm2DVertex v[2] = {Vertex(x1, y1), Vertex(x2, y2)};
    RwIm2DRenderLine(v, 2, 0, 1);
    iDebugNoteScreenDrawing();
}

void xDrawPolyLine2D(const xVec2* points, u32 count)
{
    if (!points || count < 2 || !RwCameraGetCurrentCamera())
    {
        return;
    }
    LineStates states;
    for (u32 i = 0; i + 1 < count; i++)
    {
        RwIm2DVertex v[2] = {Vertex(points[i].x, points[i].y), Vertex(points[i + 1].x, points[i + 1].y)};
        RwIm2DRenderLine(v, 2, 0, 1);
    }
    iDebugNoteScreenDrawing();
}

void xDrawSphere(const xSphere*, u32)
{
}

void xDrawSphere2(const xSphere*, u32)
{
}

void xDrawBox(const xBox*)
{
}

void xDrawOBB(const xBox*, const xMat4x3*)
{
}

void xDrawLine(const xVec3*, const xVec3*)
{
}

void xDrawArrow(const xVec3*, const xVec3*, f32)
{
}

void xDrawTri(const xVec3*, const xVec3*, const xVec3*)
{
}
