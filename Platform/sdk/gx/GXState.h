#ifndef GXSTATE_H
#define GXSTATE_H

// Internal state of the software graphics pipeline: every register the GX
// calls set, the embedded frame buffer and the per-frame draw log. Shared
// by the pipeline's modules and by its test hooks; game code uses GX.h.

#include "GXTypes.h"
#include "MTX.h"

#include <type_traits>
#include <vector>

// Pixel loops built for each instruction set the processor may have, the
// best picked at start. Clang's form of the attribute does not give the
// function its plain linkage name here, so it builds the plain form only.
#if defined(__clang__)
#define GX_PIXEL_CLONES(...)
#else
#define GX_PIXEL_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif

// The span loops: an AVX2 form beside the plain one, and their loops
// without a carried value vectorised whatever their trip count (the -O2
// cost model leaves a loop of unknown count scalar). Neither form fuses a
// multiply with an add, so both give the plain form's bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define GX_SPAN_LOOP                                                                                                   \
    __attribute__((target_clones("avx2", "default"), optimize("tree-vectorize", "vect-cost-model=dynamic")))
#else
#define GX_SPAN_LOOP
#endif

enum
{
    GX_MAX_CHANNEL = 4 // project name: COLOR0, COLOR1, ALPHA0, ALPHA1
};

// One texture environment stage, in full form: the presets of GXSetTevOp
// fill these fields, and the interpreter evaluates them per pixel as
// out = (d +/- lerp(a, b, c) + bias) * scale, clamped.
struct GXTevStageState // project name
{
    u8 texCoord;               // GXTexCoordID
    u8 texMap;                 // GXTexMapID
    u8 texDisabled;            // map given with GX_TEXMAP_DISABLE
    u8 channel;                // GXChannelID
    u8 colorIn[4];             // GXTevColorArg a, b, c, d
    u8 alphaIn[4];             // GXTevAlphaArg a, b, c, d
    u8 colorOp, alphaOp;       // GXTevOp
    u8 colorBias, alphaBias;   // GXTevBias
    u8 colorScale, alphaScale; // GXTevScale
    u8 colorClamp, alphaClamp; // GXBool
    u8 colorOut, alphaOut;     // GXTevRegID
    u8 kColorSel, kAlphaSel;   // GXTevKColorSel, GXTevKAlphaSel
};

// The indirect part of a TEV stage (project name).
struct GXTevIndState
{
    u8 indStage;     // GXIndTexStageID
    u8 format;       // GXIndTexFormat
    u8 bias;         // GXIndTexBiasSel
    u8 mtx;          // GXIndTexMtxID
    u8 wrapS, wrapT; // GXIndTexWrap
    u8 addPrev;
    u8 alphaSel; // GXIndTexAlphaSel
};

struct GXIndStageState // project name
{
    u8 texCoord;       // GXTexCoordID
    u8 texMap;         // GXTexMapID
    u8 scaleS, scaleT; // GXIndTexScale
};

struct GXFogState // project name
{
    u8 type; // GXFogType
    f32 startz, endz, nearz, farz;
    GXColor color;
};

struct GXTexGenState // project name
{
    u8 func; // GXTexGenType
    u8 src;  // GXTexGenSrc
    u32 mtx; // GXTexMtx slot or GX_IDENTITY
    u8 normalize;
    u32 postMtx;
};

struct GXChanState // project name
{
    u8 enable; // lighting on
    u8 ambSrc; // GXColorSrc
    u8 matSrc; // GXColorSrc
    u32 lightMask;
    u8 diffFn;
    u8 attnFn;
};

struct GXVtxAttrFmtState // project name
{
    u8 cnt;  // GXCompCnt
    u8 type; // GXCompType
    u8 frac; // fraction bits of integer components
};

// One draw-log entry: one submission (a GXBegin/GXEnd pair, or one batch
// from the 3-D kit), with the state that decided its pixels.
struct GXDrawLogEntry // project name
{
    u32 frame;            // display copies made before this draw
    u8 primitive;         // GXPrimitive
    u32 vertexCount;      // vertices submitted
    u32 pixelsWritten;    // pixels that reached the frame buffer
    const void* texImage; // texture of the first stage (null when none)
    u16 texWidth, texHeight;
    u8 texFormat;
    u8 numTevStages;
    u8 tevMode; // preset of the first stage, 0xFF when set in full form
    u8 blendType, blendSrc, blendDst, logicOp;
    u8 zEnable, zFunc, zUpdate, zBeforeTex;
    u8 alphaComp0, alphaRef0, alphaOp, alphaComp1, alphaRef1;
    u8 cullMode;
    u8 colorUpdate, alphaUpdate;
    u8 fogType;
    u8 numIndStages;
};

// Every register the GX calls set: plain data, so that a captured frame
// (GXCapture.h) can store and restore it whole.
struct GXRegisters // project name
{
    // set-up, sync
    GXFifoObj fifo;
    u32 misc[3]; // by GXMiscToken
    GXWarningLevel verifyLevel;
    GXVerifyCallback verifyCallback;
    GXDrawSyncCallback drawSyncCallback;
    u16 drawSyncToken;

    // transform
    f32 projection[7]; // type, then p0..p5 (see GXDirect.cpp)
    Mtx posMtx[GX_MAX_PNMTX];
    u32 currentPosMtx;
    Mtx texMtx[GX_MAX_TEXMTX];
    u8 texMtxType[GX_MAX_TEXMTX];
    f32 viewport[6]; // left, top, width, height, near, far
    s32 scissor[4];  // left, top, width, height
    u8 cullMode;

    // vertex format
    u8 vtxDesc[GX_VA_MAX_ATTR];
    GXVtxAttrFmtState vtxFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];

    // channels, texgens
    u8 numChans;
    GXChanState chan[GX_MAX_CHANNEL];
    GXColor matColor[2];
    GXColor ambColor[2];
    u8 numTexGens;
    GXTexGenState texGen[GX_MAX_TEXCOORD];

    // textures bound to the eight maps
    GXTexObj texMap[GX_MAX_TEXMAP];
    u8 texMapLoaded[GX_MAX_TEXMAP];
    GXTexRegion* texRegion[GX_MAX_TEXMAP]; // chosen by the region callback at the last load
    GXTexRegionCallback texRegionCallback;
    GXTlutRegionCallback tlutRegionCallback;
    GXTlutObj tlut[GX_MAX_TLUT]; // palettes by slot
    GXTlutRegion* tlutRegion[GX_MAX_TLUT];

    // texture environment
    u8 numTevStages;
    GXTevStageState tev[GX_MAX_TEVSTAGE];
    u8 tevPreset[GX_MAX_TEVSTAGE]; // GXTevMode last set by GXSetTevOp; full-form setters set 0xFF
    s16 tevReg[4][4];              // PREV, REG0..2 initial values, r g b a
    GXColor kColor[GX_MAX_KCOLOR];
    GXTevIndState tevInd[GX_MAX_TEVSTAGE]; // mtx GX_ITM_OFF with no add-prev: direct
    u8 numIndStages;
    GXIndStageState indStage[GX_MAX_INDTEXSTAGE];
    f32 indMtx[3][2][3]; // static matrices, scale applied
    s8 indMtxScale[3];
    GXFogState fog;

    // pixel engine
    u8 blendType, blendSrc, blendDst, logicOp;
    u8 zEnable, zFunc, zUpdate, zBeforeTex;
    u8 alphaComp0, alphaRef0, alphaOp, alphaComp1, alphaRef1;
    u8 colorUpdate, alphaUpdate;
    u8 dstAlphaEnable, dstAlpha;
    u8 dither;
    u8 pixelFmt, zFmt;
    u8 alphaRead;

    // copies
    GXColor clearColor;
    u32 clearZ;
    u8 copyAA;
    u8 samplePattern[12][2];
    u8 copyVF;
    u8 vfilter[7];
    u16 dispSrc[4]; // left, top, width, height
    u16 dispDstWidth, dispDstHeight;
    f32 dispYScale;
    u8 dispGamma;
    u8 dispFrame2Field;
    u16 texSrc[4];
    u16 texDstWidth, texDstHeight;
    u8 texDstFmt;
    u8 texDstMipmap;
};

struct GXState : GXRegisters // project name
{
    // pixel metrics
    u32 pixMetric[6];

    // frames and the draw log
    u32 frame;
    bool drawLogOn;
    std::vector<GXDrawLogEntry> drawLog;

    // Set by every call that changes what a pixel gets; the rasteriser
    // rebuilds its per-draw set-up when it is set.
    bool dirty;
};

static_assert(std::is_trivially_copyable_v<GXRegisters>);

// The matrix slot of a texture matrix id, or -1 (the identity, or no
// texture matrix).
inline s32 GXTexMtxSlot(u32 id)
{
    return (id >= GX_TEXMTX0 && id <= GX_TEXMTX9 && (id - GX_TEXMTX0) % 3 == 0) ? s32((id - GX_TEXMTX0) / 3) : -1;
}

extern GXState gGXState;
extern u32 (&gGXEfbColor)[GX_EFB_WIDTH * GX_EFB_HEIGHT]; // 0xAARRGGBB per pixel
extern u32 (&gGXEfbDepth)[GX_EFB_WIDTH * GX_EFB_HEIGHT]; // 24-bit depth per pixel

// Puts every register to its power-on value (GXInit does this too). The
// frame buffer and the draw log are left as they are.
void GXStateSetDefaults(); // project name

// What the pipeline knows of the frame buffer after a clear: the
// rectangle that holds nothing but the clear colour (and, separately, the
// clear depth) until anything draws or writes there. A clear of a part of
// it with the same value has nothing to do and is skipped. Every writer of
// the frame buffer other than a clear calls GXEfbTouched (which first
// draws what the rasteriser has recorded, see GXFlushDraws).
struct GXEfbClean // project name
{
    bool color, depth;  // which planes hold the values below
    u32 x0, y0, x1, y1; // the rectangle, half-open
    u32 argb, z;
};
extern GXEfbClean gGXEfbClean;

// The rasteriser records triangles and draws them later, binned into bands
// of rows drawn on the pipeline's host threads, behind the caller: the
// pipeline's own work (the recorded triangles, fills, copies) is queued in
// order and the caller goes on while the threads draw it. This waits until
// everything recorded and queued is in the frame buffer and in the texture
// memory the copies write, and has added its counts to the pixel metrics.
// Every reader or writer of the frame buffer (gGXEfbColor, gGXEfbDepth), of
// an external frame buffer or of the texels a copy writes, of the pixel
// metrics or the draw log, and every writer or owner freeing texture
// memory a recorded or queued draw may sample, calls it first; the
// pipeline's peeks, syncs and metric calls do. (Project name.)
void GXFlushDraws();
// Queues the recorded triangles for drawing, behind the work in flight,
// and returns: for the pipeline's own work that follows them in order (a
// fill, a copy). (Project name.)
void GXSubmitDraws();

inline void GXEfbTouched()
{
    GXFlushDraws();
    gGXEfbClean.color = false;
    gGXEfbClean.depth = false;
}
// Whether the rectangle already holds the value in the colour (depth
// false) or depth plane.
inline bool GXEfbAlreadyClear(bool depth, u32 x0, u32 y0, u32 w, u32 h, u32 value)
{
    const GXEfbClean& k = gGXEfbClean;
    return (depth ? (k.depth && k.z == value) : (k.color && k.argb == value)) && x0 >= k.x0 && y0 >= k.y0 &&
           x0 + w <= k.x1 && y0 + h <= k.y1;
}
// Records a clear of the rectangle: a plane not cleared keeps its record
// only if the rectangle was not part of it.
void GXEfbNoteClear(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z);
// Fills the rectangle (inside the frame buffer) of the colour plane with
// argb where color is set and of the depth plane with z where depth is set,
// large rectangles in bands of rows on the host threads. Only fills: the
// caller flushes the recorded draws and notes the clear.
void GXEfbFill(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z);

// Host threads the pipeline draws with: the gx.threads setting, or every
// core for 0 (1 to 64).
u32 GXHostThreads();
// Runs job(ctx, band, bands) for band 0 .. bands - 1 on the pipeline's host
// threads and the calling thread, after the work in flight; returns when
// all are done.
void GXRunBands(u32 bands, void (*job)(void* ctx, u32 band, u32 bands), void* ctx);
// Queues job(ctx, band, bands) for band 0 .. bands - 1 behind the work in
// flight and returns its ticket; ctx must stand until retire(ctx) (when
// not null) is called, on the queuing side, once the bands are done (in
// GXWaitBands or a later queue call). Work that one thread draws, or that
// must be seen at once (see gxraster::DrawingBehind), is done before the
// call returns.
u64 GXQueueBands(u32 bands, void (*job)(void* ctx, u32 band, u32 bands), void* ctx, void (*retire)(void* ctx));
// The ticket of the work queued last.
u64 GXQueuedBands();
// Waits until the work of the ticket and all before it is done, drawing
// bands meanwhile, and retires it.
void GXWaitBands(u64 ticket);
// Says that a run of bands is coming soon (the caller has started to
// record work for it): the host threads that sleep are woken now, so that
// they are awake when the run starts. Changes no result.
void GXExpectBands();

// The display copy done pixel by pixel, channel by channel: the plain form
// the fast copy must match byte for byte. Writes dest like GXCopyDisp but
// neither clears nor ends the frame.
void GXCopyDispPlain(void* dest);

#endif
