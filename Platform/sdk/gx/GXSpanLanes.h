#ifndef GXSPANLANES_H
#define GXSPANLANES_H

// The span loops' per-pixel stages over a run of pixels, in vector lanes
// where the processor has AVX2 and pixel by pixel otherwise: the same
// operations in the same order either way, so both give the same bits.
// A run is at most GX_SPAN_LANES_MAX pixels.

#include "GXTexture.h"
#include "GXTypes.h"

enum
{
    GX_SPAN_LANES_MAX = 64
};

// The widest lanes the stages take: 2 AVX-512, 1 AVX2, 0 the plain forms
// (at most what the processor has; the widest it has at start). Every
// level gives the same bits; tests compare them. Returns the level before.
extern u32 gGXLanesLevel;
u32 GXLanesSetLevel(u32 level);

// The depth and 1/w of a run's pixels, stepped as the attributes are.
struct GXLanesDepthStep
{
    f64 z, dz;
    f64 iw, diw;
    f64* zOut;
    f64* iwOut; // null: 1/w is not kept (it is stepped all the same)
};

// The attributes stepped over a run of n pixels: out[a * stride + j] is
// cur[a] after j additions of d[a], added one at a time as the pixel loop
// does; cur is left n steps on. With zs given, zs->zOut[j] and
// zs->iwOut[j] are the depth and 1/w after j additions in the same way,
// and zs->z and zs->iw are left n steps on.
void GXLanesStep(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs = nullptr);

// inv[j] = 1 / iw[j] (0 where iw[j] is 0), w[j] = inv[j] rounded to float.
void GXLanesReciprocal(const f64* iw, u32 n, f64* inv, f32* w);

// a[j] *= w[j].
void GXLanesScale(f32* a, const f32* w, u32 n);

// GXLanesReciprocal, then GXLanesScale by w of the count attributes at
// a, a + stride, ..., a + (count - 1) * stride: the same bits, the run's
// quotients read once.
void GXLanesReciprocalScale(const f64* iw, u32 n, f64* inv, f32* w, f32* a, u32 count, u32 stride);

// GXLanesReciprocalScale without the quotients kept, and GXLanesFogLinear
// of the quotients gated by iw into fog, in one pass: the same bits. False
// where the lanes have no such pass (nothing is written; the caller makes
// the two calls).
bool GXLanesReciprocalScaleFog(const f64* iw, u32 n, f32* w, f32* a, u32 count, u32 stride, f64 start, f64 scale,
                               s32* fog);

// A colour channel: (c[j] times w[j], or c[j] without w) plus a half,
// truncated and clamped to 0 .. 255.
void GXLanesChannel(const f32* c, const f32* w, u32 n, s32* out);

// The 24-bit depth of each pixel: z clamped to 0 .. 1 (NaN to 0), scaled,
// rounded.
void GXLanesDepth(const f64* z, u32 n, u32* zq);

// The 24-bit depths (as GXLanesDepth) of n pixels whose depths step from
// z by dz one addition at a time (as GXLanesStep adds them), worked out
// without the chain of additions where that gives the same values: while
// a depth and the next keep to one binade (one power of two to the next),
// each addition adds the same amount, the step rounded to the binade's
// spacing, unless the step lies half way between two multiples of it. So
// where the run's last depth is still in its first one's binade, each is
// the first plus so many of that amount, exactly. False, with nothing
// written, where that does not hold or the lanes are not there.
bool GXLanesDepthStepped(f64 z, f64 dz, u32 n, u32* zq);

// Linear fog in 1/256: ((ze - start) * scale) clamped to 0 .. 1 (NaN to 0),
// times 256, rounded. With gate given, a pixel whose gate is not above 0
// (1/w of a point at or behind the eye) takes ze as 1e30.
void GXLanesFogLinear(const f64* ze, const f64* gate, u32 n, f64 start, f64 scale, s32* out);

// The one stage's combine, the fog and the packing into ARGB words:
// tev 0 passes the colour (ras), 1 replaces with the texel, 2 modulates
// the texel by the colour (the /255 of the combiner); with fog given, each
// channel moves fog[j] / 256 of the way to fogColor.
void GXLanesPack(u32 tev, const GXTexel* tex, const s32* const ras[4], const s32* fog, const s32 fogColor[3], u32 n,
                 u32* packed);

// The depth test (func: 1 less, 2 equal, 4 greater, or'ed) and the write
// of the packed words under mask; a failing pixel keeps its colour and
// depth. Returns the pixels that passed.
u32 GXLanesDepthWrite(u32* color, u32* depth, const u32* packed, const u32* zq, u32 n, u32 func, bool zUpdate,
                      u32 mask);

// The depth test alone: pass[j] all ones where the pixel passes, zero
// where not; the depth written where it passes and zUpdate is set.
// Returns the pixels that passed.
u32 GXLanesDepthTest(u32* depth, const u32* zq, u32 n, u32 func, bool zUpdate, u32* pass);

// The early depth test of a run without a write: how many pixels pass,
// and the first of them (first) and one past the last (end); first and
// end are 0 when none passes. With zq and pass given, the pixels' 24-bit
// depths and the test's results (as GXLanesDepthTest gives them) are kept
// there for GXLanesShade.
u32 GXLanesDepthSpan(const f64* z, const u32* depth, u32 n, u32 func, u32& first, u32& end, u32* zq = nullptr,
                     u32* pass = nullptr);

// Factor blending (the factors GX_BL_ZERO .. GX_BL_INVDSTALPHA, the source
// factor's colour being the destination's) of the packed source words over
// the colour, (s * fs + d * fd + 127) / 255 clamped to 255 per channel, the
// constant destination alpha put in where it is on, written under mask
// where pass[j] is set (every pixel with pass null).
void GXLanesBlendWrite(u32* color, const u32* src, const u32* pass, u32 n, u8 srcFactor, u8 dstFactor, bool dstAlphaOn,
                       u32 dstAlpha, u32 mask);

// What a run of the span rows' common draws needs after the attributes
// are stepped and the texture sampled: the one stage's combine, fog, the
// depth test and the masked write (or factor blend) in one pass.
struct GXLanesShadeRun
{
    u32 tev;             // 0 passes the colour, 1 replaces, 2 modulates (as GXLanesPack)
    const GXTexel* tex;  // the samples (tev 1 and 2)
    const f32* col[4];   // the stepped colour channels r g b a; null: the colour is zero
    const f32* w;        // the pixels' w for perspective, or null
    const s32* fog;      // fog amounts, or null
    const s32* fogColor; // three channels
    const f64* z;        // the screen depths, or null without depth
    const u32* zq;       // with z: their 24-bit depths and the results of the
    const u32* pass;     // test from GXLanesDepthSpan, or null
    u32 func;            // depth compare as for GXLanesDepthWrite
    bool zUpdate;
    bool blend; // factor blending by srcFactor and dstFactor
    u8 srcFactor, dstFactor;
    bool dstAlphaOn; // blending only
    u32 dstAlpha;
    u32 mask;
    const u32* texWords; // GXLanesShadePacked's samples, packed (as GXSamplePackedFunc's)
};

// The run's colours as GXLanesChannel, GXLanesDepth and GXLanesPack give
// them, then GXLanesDepthWrite (blend off) or GXLanesDepthTest and
// GXLanesBlendWrite (blend on), the same bits, with no run of
// intermediate values in memory. Returns the pixels that passed.
u32 GXLanesShade(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth);

// GXLanesShade of the packed samples at r.texWords in place of r.tex: the
// same bits.
u32 GXLanesShadePacked(const GXLanesShadeRun& r, u32 n, u32* color, u32* depth);

#endif
