#ifndef GX_H
#define GX_H

// The graphics pipeline of the console, as a software GPU.
//
// Everything draws into one embedded frame buffer (EFB, 640 x 528, RGBA8
// colour, 24-bit depth). Direct drawing (GXBegin/GXEnd) runs vertices
// through the position matrix, the projection and the viewport, generates
// texture coordinates, assembles primitives, clips them and rasterises
// them; each pixel goes through texturing (with indirect offsets), the
// texture environment (TEV), fog, alpha compare, the depth test (before or
// after texturing, counted by the pixel metrics), blending and the write
// masks. Copies move EFB rectangles into textures (GXCopyTex) or
// into an external frame buffer in YUY2 for the video interface
// (GXCopyDisp). Work is done at once: GXDrawDone returns with every pixel
// in the EFB.
//
// Conventions of this pipeline:
// - Screen coordinates: (0, 0) is the top-left corner of the top-left
//   pixel; a pixel is covered when its centre (x + 0.5, y + 0.5) is inside
//   a triangle; pixels on an edge belong to the triangle whose edge is a
//   top or left edge.
// - A triangle whose vertices run clockwise on the screen is front-facing.
// - Clip space: x and y in -w..w, depth z/w from -1 (near) to 0 (far); the
//   viewport maps it to nearz..farz, stored as 24-bit depth.
// - Vertex colours are sent as 0xRRGGBBAA (GXColor1u32) or four bytes.
//
// Names marked "project" are not the console's; they are this pipeline's
// own, in the same style.

#include "GXTypes.h"
#include "MTX.h"

// ---- set-up and sync ---------------------------------------------------------

GXFifoObj* GXInit(void* base, u32 size);
void GXSetMisc(GXMiscToken token, u32 value);
void GXSetVerifyLevel(GXWarningLevel level);
GXVerifyCallback GXSetVerifyCallback(GXVerifyCallback cb);
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback cb);
void GXSetDrawSync(u16 token);
void GXDrawDone();
void GXSetDrawDone();
void GXWaitDrawDone();
void GXPixModeSync();
void GXFlush();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();

// ---- transform, viewport, scissor, culling -------------------------------------

void GXSetProjection(const Mtx44 mtx, GXProjectionType type);
void GXSetProjectionv(const f32* p); // 7 values: type, then 6 matrix terms
void GXGetProjectionv(f32* p);
void GXLoadPosMtxImm(const Mtx mtx, u32 id);
void GXSetCurrentMtx(u32 id);
void GXLoadTexMtxImm(const Mtx mtx, u32 id, GXTexMtxType type);
void GXSetViewport(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz);
void GXSetViewportJitter(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz, u32 field);
void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht);
void GXSetCullMode(GXCullMode mode);
void GXGetCullMode(GXCullMode* mode);

// ---- vertex format and direct drawing ----------------------------------------------

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 nverts);
void GXEnd();
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition2s16(s16 x, s16 y);
void GXColor1u32(u32 rgba);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor3u8(u8 r, u8 g, u8 b);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u16(u16 s, u16 t);

// ---- lighting channels, texture coordinate generation ---------------------------------

void GXSetNumChans(u8 n);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXSetNumTexGens(u8 n);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx);
// As GXSetTexCoordGen; normalize and postMtx are recorded (the post
// matrix is always the identity here).
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx);

// ---- textures ---------------------------------------------------------------

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id);
// Bytes of texel memory a texture of this size and format takes, with its
// mipmap levels when mipmap is set.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);

// Colour-index textures: indices into the palette loaded at slot tlut,
// which is read at draw time (a rewritten palette shows at once).
void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlut);
void GXInitTlutObj(GXTlutObj* tlut, const void* lut, GXTlutFmt format, u16 numEntries);
void GXLoadTlut(const GXTlutObj* tlut, u32 name);

// Texture cache regions and the callbacks that choose them. The texture
// callback is called once per GXLoadTexObj, the palette callback once per
// GXLoadTlut; each returns the previous callback.
void GXInitTexCacheRegion(GXTexRegion* region, GXBool is32bMipmap, u32 tmemEven, GXTexCacheSize sizeEven, u32 tmemOdd,
                          GXTexCacheSize sizeOdd);
void GXInitTlutRegion(GXTlutRegion* region, u32 tmemAddr, GXTlutSize size);
GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback cb);
GXTlutRegionCallback GXSetTlutRegionCallback(GXTlutRegionCallback cb);

// ---- texture environment ---------------------------------------------------------

void GXSetNumTevStages(u8 n);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color);

// Full form of a stage: out = (d +/- lerp(a, b, c) + bias) * scale, where
// lerp(a, b, c) = a + (b - a) * c, clamped to 0..255 when clamp is set
// (else to -1024..1023), written to the output register.
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);

// Colour registers (initial values of PREV and REG0..2 for every pixel).
void GXSetTevColor(GXTevRegID id, GXColor color);
void GXSetTevColorS10(GXTevRegID id, GXColorS10 color);

// Konst colours and each stage's selection of what KONST reads.
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);

// ---- indirect texturing -----------------------------------------------------------

void GXSetNumIndStages(u8 n);
void GXSetIndTexOrder(GXIndTexStageID indStage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID indStage, GXIndTexScale scaleS, GXIndTexScale scaleT);
// offset: rows of the 2 x 3 matrix (entries within -1..1), multiplied by
// 2^scaleExp.
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp);
void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format, GXIndTexBiasSel bias,
                      GXIndTexMtxID mtx, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev, GXBool indLod,
                      GXIndTexAlphaSel alphaSel);
// The stage uses no indirect offset.
void GXSetTevDirect(GXTevStageID stage);

// ---- fog --------------------------------------------------------------------------

void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color);

// ---- pixel engine ----------------------------------------------------------------

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXSetZCompLoc(GXBool beforeTex);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDstAlpha(GXBool enable, u8 alpha);
void GXSetDither(GXBool dither);
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);

// ---- pixel metrics --------------------------------------------------------------
//
// Six counters since the last clear: 0 pixels passing the depth test before
// texturing, 1 pixels reaching that test, 2 pixels reaching the depth test
// after texturing (past alpha compare), 3 pixels passing it, 4 pixels
// cleared by copies, 5 pixels copied. With the depth test off a pixel
// passes at the location GXSetZCompLoc chose. Pixels count whether or not
// the draw writes anything.

void GXClearPixMetric();
void GXReadPixMetric(u32* topPixelsIn, u32* topPixelsOut, u32* botPixelsIn, u32* botPixelsOut, u32* clearPixelsIn,
                     u32* copyClocks);

// ---- frame buffer access and copies --------------------------------------------------

void GXPeekARGB(u16 x, u16 y, u32* color);
void GXPeekZ(u16 x, u16 y, u32* z);
void GXPokeAlphaRead(GXAlphaReadMode mode);

void GXSetCopyClear(GXColor clearColor, u32 clearZ);
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]);
void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht);
void GXSetDispCopyDst(u16 wd, u16 ht);
u32 GXSetDispCopyYScale(f32 vscale);
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetDispCopyFrame2Field(GXCopyMode mode);
void GXCopyDisp(void* dest, GXBool clear);

void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht);
void GXSetTexCopyDst(u16 wd, u16 ht, GXTexFmt fmt, GXBool mipmap);
void GXCopyTex(void* dest, GXBool clear);

// Reads one pixel of an external frame buffer written by GXCopyDisp
// (YUY2, BT.601 studio range) as 8-bit RGB. width is the buffer's width in
// pixels (its row stride is width x 2 bytes). For the video output and the
// host back ends (project name).
void GXDecodeXfbPixel(const void* xfb, u32 width, u32 x, u32 y, u8 rgb[3]);
// The first `count` pixels of line y of such a buffer, each pair's chroma
// taken once, as 8-bit RGB (count x 3 bytes); the same values as
// GXDecodeXfbPixel (project name).
void GXDecodeXfbLine(const void* xfb, u32 width, u32 y, u32 count, u8* rgb);

#endif
