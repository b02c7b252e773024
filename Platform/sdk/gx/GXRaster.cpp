// The rasteriser: triangles by scanline with edges in 1/16-pixel fixed
// point and the top-left fill rule, 1-pixel lines and points, and the
// per-pixel pipeline, counting pixels at both depth locations for the
// pixel metrics. This file takes the draws and keeps the draw log; the
// stages have a file each:
//
//   GXRasterState.cpp  the state of a draw compiled into one record when
//                      the GX state has changed since the last draw
//   GXRasterSetup.cpp  triangles culled, clipped, set up and recorded
//   GXRasterBin.cpp    the recorded triangles in bands of rows, queued
//                      for the host threads (GXRasterPool.cpp), which draw
//                      the pipeline's work in order behind the caller
//   GXRasterPixel.cpp  a triangle's rows, and the general per-pixel path
//                      that is the reference for the row loops
//   GXRasterSpan.cpp   the row loops of the common configurations
//   GXRasterBlend.cpp  blending with the factors fixed
//   GXRasterStats.cpp  gx.stats

#include "GXFrameFile.h"
#include "GXRaster.h"
#include "GXRasterInternal.h"

#include <cstring>

namespace gxraster
{
bool sReferenceOnly;
bool sDiscard;

namespace
{
struct Batch
{
    bool open;
    GXDrawLogEntry entry;
};
Batch sBatch;
u32 sPixels; // pixels written by the open batch

// The rasteriser's own mark on the frame buffer: the triangle is recorded,
// not drawn, so there is nothing to flush.
inline void MarkTouched()
{
    gGXEfbClean.color = false;
    gGXEfbClean.depth = false;
}
} // namespace

void AddCounts(const Counters& k)
{
    for (u32 i = 0; i < 4; i++)
    {
        gGXState.pixMetric[i] += k.metric[i];
    }
    sPixels += k.pixels;
}
} // namespace gxraster

using namespace gxraster;

void GXRasterSetDiscard(bool on)
{
    FlushRecorded();
    sDiscard = on;
}

bool GXRasterDiscarding()
{
    return sDiscard;
}

void GXRasterSetReferenceOnly(bool on)
{
    FlushRecorded();
    sReferenceOnly = on;
}

// ---- batches and the draw log ------------------------------------------------------------

void GXRasterBeginBatch(GXPrimitive primitive, u32 vertexCount)
{
    if (gGXState.drawLogOn)
    {
        // The log counts each batch's pixels: the batch is drawn alone.
        FlushRecorded();
    }
    Prepare();
    if (gGXFrameFileOn)
    {
        GXFrameFileBatch(u8(primitive), vertexCount);
    }
    const GXState& s = gGXState;
    GXDrawLogEntry& e = sBatch.entry;
    std::memset(&e, 0, sizeof(e));
    e.frame = s.frame;
    e.primitive = u8(primitive);
    e.vertexCount = vertexCount;
    const u8 map0 = s.tev[0].texMap;
    if (map0 < GX_MAX_TEXMAP && s.texMapLoaded[map0])
    {
        e.texImage = s.texMap[map0].image;
        e.texWidth = s.texMap[map0].width;
        e.texHeight = s.texMap[map0].height;
        e.texFormat = s.texMap[map0].format;
    }
    e.numTevStages = s.numTevStages;
    e.tevMode = s.tevPreset[0];
    e.blendType = s.blendType;
    e.blendSrc = s.blendSrc;
    e.blendDst = s.blendDst;
    e.logicOp = s.logicOp;
    e.zEnable = s.zEnable;
    e.zFunc = s.zFunc;
    e.zUpdate = s.zUpdate;
    e.zBeforeTex = s.zBeforeTex;
    e.alphaComp0 = s.alphaComp0;
    e.alphaRef0 = s.alphaRef0;
    e.alphaOp = s.alphaOp;
    e.alphaComp1 = s.alphaComp1;
    e.alphaRef1 = s.alphaRef1;
    e.cullMode = s.cullMode;
    e.colorUpdate = s.colorUpdate;
    e.alphaUpdate = s.alphaUpdate;
    e.fogType = s.fog.type;
    e.numIndStages = s.numIndStages;
    sBatch.open = true;
    sPixels = 0;
}

void GXRasterEndBatch()
{
    if (!sBatch.open)
    {
        return;
    }
    if (gGXFrameFileOn)
    {
        GXFrameFileBatchEnd();
    }
    sBatch.open = false;
    if (gGXState.drawLogOn)
    {
        FlushRecorded();
        sBatch.entry.pixelsWritten = sPixels;
        gGXState.drawLog.push_back(sBatch.entry);
    }
}

// ---- primitives ------------------------------------------------------------------------------

void GXRasterTriangle(const GXRasterVertex& a, const GXRasterVertex& b, const GXRasterVertex& c, bool cull)
{
    if (sDiscard)
    {
        return;
    }
    Prepare();
    if (gGXFrameFileOn)
    {
        GXFrameFileTriangle(a, b, c, cull);
    }
    MarkTouched();
    RasterTriangle(a, b, c, cull);
}
