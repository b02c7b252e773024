#include "FrameDigest.h"
#include "GX.h"
#include "GXFrameFile.h"
#include "GXRaster.h"
#include "GXSpanLanes.h"
#include "GXState.h"
#include "OSReport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Frame-buffer reads and copies: GXPeekARGB/GXPeekZ, the display copy into
// an external frame buffer (YUY2, BT.601 studio range: Y 16..235, U and V
// 16..240 around 128, one U/V pair shared by two neighbouring pixels), and
// the texture copy into caller memory in this pipeline's texture layout.

namespace
{
constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The fills and copies take the lanes gGXLanesLevel gives (AVX-512, AVX2
// or plain loops), all giving the same bytes.
inline bool UseAvx2()
{
    return gGXLanesLevel >= 1;
}
inline bool UseAvx512()
{
    return gGXLanesLevel >= 2;
}

// The records of the fills and copies queued behind the draws, reused once
// drawn.
template <typename T>
struct Spares
{
    std::vector<T*> free;

    T& Take()
    {
        if (free.empty())
        {
            return *new T; // kept for reuse, like the pipeline's threads
        }
        T* t = free.back();
        free.pop_back();
        return *t;
    }

    static Spares& Of()
    {
        static Spares* s = new Spares;
        return *s;
    }

    static void Give(void* t) { Of().free.push_back(static_cast<T*>(t)); }
};

inline u8 Clamp8(s32 v)
{
    return u8(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Clips a copy rectangle to the frame buffer; false when nothing is left.
bool ClipRect(u32 left, u32 top, u32 wd, u32 ht, u32& x0, u32& y0, u32& w, u32& h)
{
    if (left >= GX_EFB_WIDTH || top >= GX_EFB_HEIGHT || wd == 0 || ht == 0)
    {
        return false;
    }
    x0 = left;
    y0 = top;
    w = (left + wd > GX_EFB_WIDTH) ? GX_EFB_WIDTH - left : wd;
    h = (top + ht > GX_EFB_HEIGHT) ? GX_EFB_HEIGHT - top : ht;
    return true;
}

// The copy clear's colour as a frame-buffer word.
u32 ClearArgb()
{
    const GXColor& c = gGXState.clearColor;
    return (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | u32(c.b);
}

void QueueFill(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z);

// Clears the rectangle to the copy clear's colour and depth; colourDone:
// the caller has already written the colour plane's rectangle.
void ClearRect(u32 x0, u32 y0, u32 w, u32 h, bool colourDone = false)
{
    const u32 c = ClearArgb();
    const u32 z = gGXState.clearZ & GX_MAX_Z24;
    GXSubmitDraws();
    gGXState.pixMetric[4] += w * h;
    // A plane that already holds the value there is not written again.
    const bool color = colourDone || !GXEfbAlreadyClear(false, x0, y0, w, h, c);
    const bool depth = !GXEfbAlreadyClear(true, x0, y0, w, h, z);
    if (gGXFrameFileOn)
    {
        GXFrameFileFill(x0, y0, w, h, color, c, depth, z);
    }
    QueueFill(x0, y0, w, h, color && !colourDone, c, depth, z);
    if (color || depth)
    {
        GXEfbNoteClear(x0, y0, w, h, true, c, true, z);
    }
}

struct FillJob
{
    u32 x0, y0, w, h;
    bool color, depth;
    u32 argb, z;
};

// n words from p set to v, in whole vectors where the processor has them:
// the last vector is stored over the end of the run (the words it writes
// twice get the same value), so only runs shorter than a vector need a
// masked store.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void FillWordsAvx2(u32* p, size_t n, u32 v)
{
    const __m256i x = _mm256_set1_epi32(int(v));
    if (n < 8)
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), _mm256_cmpgt_epi32(_mm256_set1_epi32(int(n)), lane), x);
        return;
    }
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
    {
        __m256i* const o = reinterpret_cast<__m256i*>(p + i);
        _mm256_storeu_si256(o + 0, x);
        _mm256_storeu_si256(o + 1, x);
        _mm256_storeu_si256(o + 2, x);
        _mm256_storeu_si256(o + 3, x);
    }
    for (; i + 8 <= n; i += 8)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), x);
    }
    if (i < n)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), x);
    }
}

__attribute__((target("avx512f"))) void FillWordsAvx512(u32* p, size_t n, u32 v)
{
    const __m512i x = _mm512_set1_epi32(int(v));
    if (n < 16)
    {
        _mm512_mask_storeu_epi32(p, __mmask16((1u << n) - 1), x);
        return;
    }
    size_t i = 0;
    for (; i + 64 <= n; i += 64)
    {
        _mm512_storeu_si512(p + i, x);
        _mm512_storeu_si512(p + i + 16, x);
        _mm512_storeu_si512(p + i + 32, x);
        _mm512_storeu_si512(p + i + 48, x);
    }
    for (; i + 16 <= n; i += 16)
    {
        _mm512_storeu_si512(p + i, x);
    }
    if (i < n)
    {
        _mm512_storeu_si512(p + n - 16, x);
    }
}
#endif

void FillWords(u32* p, size_t n, u32 v)
{
#if defined(__x86_64__)
    if (UseAvx512())
    {
        FillWordsAvx512(p, n, v);
        return;
    }
    if (UseAvx2())
    {
        FillWordsAvx2(p, n, v);
        return;
    }
#endif
    std::fill_n(p, n, v);
}

// The band's rows of each plane to fill: whole rows are one run of words.
void FillBand(void* ctx, u32 band, u32 bands)
{
    const FillJob& j = *static_cast<const FillJob*>(ctx);
    const u32 r0 = j.y0 + j.h * band / bands, r1 = j.y0 + j.h * (band + 1) / bands;
    if (r0 == r1)
    {
        return;
    }
    if (j.x0 == 0 && j.w == GX_EFB_WIDTH)
    {
        const size_t n = size_t(r1 - r0) * GX_EFB_WIDTH;
        if (j.color)
        {
            FillWords(gGXEfbColor + size_t(r0) * GX_EFB_WIDTH, n, j.argb);
        }
        if (j.depth)
        {
            FillWords(gGXEfbDepth + size_t(r0) * GX_EFB_WIDTH, n, j.z);
        }
        return;
    }
    for (u32 y = r0; y < r1; y++)
    {
        if (j.color)
        {
            FillWords(gGXEfbColor + y * GX_EFB_WIDTH + j.x0, j.w, j.argb);
        }
        if (j.depth)
        {
            FillWords(gGXEfbDepth + y * GX_EFB_WIDTH + j.x0, j.w, j.z);
        }
    }
}

} // namespace

void GXEfbFill(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z)
{
    if (gGXFrameFileOn)
    {
        GXFrameFileFill(x0, y0, w, h, color, argb, depth, z);
    }
    QueueFill(x0, y0, w, h, color, argb, depth, z);
}

namespace
{
// GXEfbFill's work, not written to the frame file.
void QueueFill(u32 x0, u32 y0, u32 w, u32 h, bool color, u32 argb, bool depth, u32 z)
{
    if ((!color && !depth) || GXRasterDiscarding())
    {
        return;
    }
    FillJob& job = Spares<FillJob>::Of().Take();
    job = FillJob{x0, y0, w, h, color, depth, argb, z};
    // A band of at least 16 rows and 16,384 pixels a thread.
    const u32 threads = GXHostThreads();
    u32 bands = std::min(std::min(threads, h / 16), w * h / 16384);
    bands = bands < 1 ? 1 : bands;
    GXQueueBands(bands, FillBand, &job, Spares<FillJob>::Give);
}
} // namespace

namespace
{
inline void RGBToYUV(s32 r, s32 g, s32 b, s32& y, s32& u, s32& v)
{
    y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
    u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
}
} // namespace

// ---- frame buffer reads ------------------------------------------------------------

void GXPeekARGB(u16 x, u16 y, u32* color)
{
    if (color == nullptr)
    {
        return;
    }
    if (x >= GX_EFB_WIDTH || y >= GX_EFB_HEIGHT)
    {
        *color = 0;
        return;
    }
    GXFlushDraws();
    const u32 c = gGXEfbColor[u32(y) * GX_EFB_WIDTH + x];
    switch (gGXState.alphaRead)
    {
    case GX_READ_00:
        *color = c & 0x00FFFFFFu;
        break;
    case GX_READ_FF:
        *color = c | 0xFF000000u;
        break;
    default:
        *color = c;
        break;
    }
}

void GXPeekZ(u16 x, u16 y, u32* z)
{
    if (z == nullptr)
    {
        return;
    }
    GXFlushDraws();
    *z = (x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT) ? gGXEfbDepth[u32(y) * GX_EFB_WIDTH + x] : 0;
}

void GXPokeAlphaRead(GXAlphaReadMode mode)
{
    gGXState.alphaRead = u8(mode);
}

// ---- copy settings ---------------------------------------------------------------

void GXSetCopyClear(GXColor clearColor, u32 clearZ)
{
    gGXState.clearColor = clearColor;
    gGXState.clearZ = clearZ & GX_MAX_Z24;
}

void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7])
{
    GXState& s = gGXState;
    s.copyAA = aa ? GX_TRUE : GX_FALSE;
    if (samplePattern != nullptr)
    {
        std::memcpy(s.samplePattern, samplePattern, sizeof(s.samplePattern));
    }
    s.copyVF = (vf && vfilter != nullptr) ? GX_TRUE : GX_FALSE;
    if (vfilter != nullptr)
    {
        std::memcpy(s.vfilter, vfilter, sizeof(s.vfilter));
    }
}

void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht)
{
    GXState& s = gGXState;
    s.dispSrc[0] = left;
    s.dispSrc[1] = top;
    s.dispSrc[2] = wd;
    s.dispSrc[3] = ht;
}

void GXSetDispCopyDst(u16 wd, u16 ht)
{
    gGXState.dispDstWidth = wd;
    gGXState.dispDstHeight = ht;
}

namespace
{
u32 ScaledLines(u32 srcHeight, f32 scale)
{
    if (!(scale > 0.0f) || scale > 4.0f)
    {
        scale = 1.0f;
    }
    const u32 lines = u32(f32(srcHeight) * scale + 0.5f);
    return lines == 0 ? 1 : lines;
}
} // namespace

u32 GXSetDispCopyYScale(f32 vscale)
{
    gGXState.dispYScale = vscale;
    return ScaledLines(gGXState.dispSrc[3], vscale);
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight)
{
    return efbHeight == 0 ? 1.0f : f32(xfbHeight) / f32(efbHeight);
}

void GXSetDispCopyGamma(GXGamma gamma)
{
    gGXState.dispGamma = u8(gamma);
}

void GXSetDispCopyFrame2Field(GXCopyMode mode)
{
    gGXState.dispFrame2Field = u8(mode);
}

void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht)
{
    GXState& s = gGXState;
    s.texSrc[0] = left;
    s.texSrc[1] = top;
    s.texSrc[2] = wd;
    s.texSrc[3] = ht;
}

void GXSetTexCopyDst(u16 wd, u16 ht, GXTexFmt fmt, GXBool mipmap)
{
    GXState& s = gGXState;
    s.texDstWidth = wd;
    s.texDstHeight = ht;
    s.texDstFmt = u8(fmt);
    s.texDstMipmap = mipmap ? GX_TRUE : GX_FALSE;
}

// ---- display copy --------------------------------------------------------------------

namespace
{
// The display copy's geometry and filter, worked out once per copy.
struct DispCopyPlan
{
    u32 x0, y0, w, h;     // clipped source rectangle
    u32 stride;           // destination row length in pixels
    u32 width;            // pixels written per row (even)
    u32 lines;            // destination rows written
    s32 wTop, wMid, wBot; // vertical filter weights out of 64
};

bool PlanDispCopy(DispCopyPlan& p)
{
    const GXState& s = gGXState;
    if (!ClipRect(s.dispSrc[0], s.dispSrc[1], s.dispSrc[2], s.dispSrc[3], p.x0, p.y0, p.w, p.h))
    {
        return false;
    }
    p.stride = s.dispDstWidth;
    p.width = (p.w < p.stride ? p.w : p.stride) & ~1u;
    p.lines = ScaledLines(p.h, s.dispYScale);
    if (s.dispDstHeight != 0 && p.lines > s.dispDstHeight)
    {
        p.lines = s.dispDstHeight;
    }
    // Line weights of the vertical filter: the line above, the line
    // itself and the line below, out of 64.
    p.wTop = 0;
    p.wMid = 64;
    p.wBot = 0;
    if (s.copyVF)
    {
        p.wTop = s.vfilter[0] + s.vfilter[1];
        p.wMid = s.vfilter[2] + s.vfilter[3] + s.vfilter[4];
        p.wBot = s.vfilter[5] + s.vfilter[6];
    }
    return true;
}

// The source row of destination row j, inside the rectangle.
inline u32 MidRow(const DispCopyPlan& p, u32 j)
{
    const u32 sy = u32((u64(j) * p.h) / p.lines);
    return sy >= p.h ? p.h - 1 : sy;
}

// Source rows of destination row j: the row itself and its neighbours,
// repeated at the rectangle's edges.
inline void SourceRows(const DispCopyPlan& p, u32 j, const u32*& rowT, const u32*& rowM, const u32*& rowB)
{
    const u32 sy = MidRow(p, j);
    const u32 yMid = p.y0 + sy;
    const u32 yTop = sy > 0 ? yMid - 1 : yMid;
    const u32 yBot = sy + 1 < p.h ? yMid + 1 : yMid;
    rowT = gGXEfbColor + yTop * GX_EFB_WIDTH + p.x0;
    rowM = gGXEfbColor + yMid * GX_EFB_WIDTH + p.x0;
    rowB = gGXEfbColor + yBot * GX_EFB_WIDTH + p.x0;
}

// The plain form: pixel by pixel and channel by channel.
void CopyDispPlain(const DispCopyPlan& p, u8* out)
{
    for (u32 j = 0; j < p.lines; j++)
    {
        const u32 *rowT, *rowM, *rowB;
        SourceRows(p, j, rowT, rowM, rowB);
        u8* o = out + size_t(j) * p.stride * 2;
        for (u32 x = 0; x < p.width; x += 2)
        {
            s32 rgb[2][3];
            for (u32 k = 0; k < 2; k++)
            {
                const u32 t = rowT[x + k], m = rowM[x + k], b = rowB[x + k];
                for (u32 c = 0; c < 3; c++)
                {
                    const u32 sh = 16 - 8 * c;
                    const s32 v = (p.wTop * s32((t >> sh) & 0xFF) + p.wMid * s32((m >> sh) & 0xFF) +
                                   p.wBot * s32((b >> sh) & 0xFF) + 32) >>
                                  6;
                    rgb[k][c] = Clamp8(v);
                }
            }
            s32 y0v, y1v, u, v, uu, vv;
            RGBToYUV(rgb[0][0], rgb[0][1], rgb[0][2], y0v, u, v);
            RGBToYUV(rgb[1][0], rgb[1][1], rgb[1][2], y1v, uu, vv);
            o[x * 2 + 0] = Clamp8(y0v);
            o[x * 2 + 1] = Clamp8((u + uu + 1) >> 1);
            o[x * 2 + 2] = Clamp8(y1v);
            o[x * 2 + 3] = Clamp8((v + vv + 1) >> 1);
        }
    }
}

// The row converters below are written for the vectoriser; GCC at -O2
// only vectorises loops it is sure pay off, so ask for the full pass here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("tree-loop-vectorize", "vect-cost-model=dynamic")
#endif

// Pixels converted in blocks of a fixed count, so the compiler turns each
// block into vector code; the frame buffer's width is a multiple of it.
constexpr u32 kBlock = 16;
static_assert(GX_EFB_WIDTH % kBlock == 0, "rows are whole blocks");

// Y U Y V of a pixel pair from its filtered channels.
inline u32 PairYUY2(s32 r0, s32 g0, s32 b0, s32 r1, s32 g1, s32 b1)
{
    const s32 y0 = ((66 * r0 + 129 * g0 + 25 * b0 + 128) >> 8) + 16;
    const s32 y1 = ((66 * r1 + 129 * g1 + 25 * b1 + 128) >> 8) + 16;
    const s32 u0 = ((-38 * r0 - 74 * g0 + 112 * b0 + 128) >> 8) + 128;
    const s32 u1 = ((-38 * r1 - 74 * g1 + 112 * b1 + 128) >> 8) + 128;
    const s32 v0 = ((112 * r0 - 94 * g0 - 18 * b0 + 128) >> 8) + 128;
    const s32 v1 = ((112 * r1 - 94 * g1 - 18 * b1 + 128) >> 8) + 128;
    return u32(y0) | (u32((u0 + u1 + 1) >> 1) << 8) | (u32(y1) << 16) | (u32((v0 + v1 + 1) >> 1) << 24);
}

inline s32 Filter(s32 wTop, s32 wMid, s32 wBot, u32 t, u32 m, u32 b, u32 sh)
{
    const s32 v =
        (wTop * s32((t >> sh) & 0xFF) + wMid * s32((m >> sh) & 0xFF) + wBot * s32((b >> sh) & 0xFF) + 32) >> 6;
    return v > 255 ? 255 : v;
}

// Stores the row's Y U Y V words in the buffer's byte order.
inline void StoreWords(const u32* words, u8* __restrict o, u32 width)
{
    if (kHostLittleEndian)
    {
        std::memcpy(o, words, width * 2);
        return;
    }
    for (u32 i = 0; i < width / 2; i++)
    {
        o[i * 4 + 0] = u8(words[i]);
        o[i * 4 + 1] = u8(words[i] >> 8);
        o[i * 4 + 2] = u8(words[i] >> 16);
        o[i * 4 + 3] = u8(words[i] >> 24);
    }
}

// One destination row: each pixel pair filtered and converted in fixed
// blocks, the words then stored at once. The weights are non-negative, so
// a filtered channel only needs clamping from above, and Y, U and V of
// channels in 0..255 are already inside 16..240.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
GX_PIXEL_CLONES("avx2", "default")
#endif
void CopyDispRow(const u32* __restrict rowT, const u32* __restrict rowM, const u32* __restrict rowB, u8* __restrict o,
                 u32 width, s32 wTop, s32 wMid, s32 wBot)
{
    alignas(64) u32 t[GX_EFB_WIDTH], m[GX_EFB_WIDTH], b[GX_EFB_WIDTH];
    alignas(64) u32 words[GX_EFB_WIDTH / 2];
    const u32 blocks = (width + kBlock - 1) / kBlock;
    const u32 pad = (blocks * kBlock - width) * sizeof(u32);
    std::memcpy(t, rowT, width * sizeof(u32));
    std::memcpy(m, rowM, width * sizeof(u32));
    std::memcpy(b, rowB, width * sizeof(u32));
    std::memset(t + width, 0, pad);
    std::memset(m + width, 0, pad);
    std::memset(b + width, 0, pad);
    for (u32 blk = 0; blk < blocks; blk++)
    {
        for (u32 k = 0; k < kBlock / 2; k++)
        {
            const u32 x = blk * kBlock + 2 * k;
            words[x / 2] =
                PairYUY2(Filter(wTop, wMid, wBot, t[x], m[x], b[x], 16), Filter(wTop, wMid, wBot, t[x], m[x], b[x], 8),
                         Filter(wTop, wMid, wBot, t[x], m[x], b[x], 0),
                         Filter(wTop, wMid, wBot, t[x + 1], m[x + 1], b[x + 1], 16),
                         Filter(wTop, wMid, wBot, t[x + 1], m[x + 1], b[x + 1], 8),
                         Filter(wTop, wMid, wBot, t[x + 1], m[x + 1], b[x + 1], 0));
        }
    }
    StoreWords(words, o, width);
}

// The same row without the filter: each channel is taken as it stands.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
GX_PIXEL_CLONES("avx2", "default")
#endif
void CopyDispRowUnfiltered(const u32* __restrict row, u8* __restrict o, u32 width)
{
    alignas(64) u32 m[GX_EFB_WIDTH];
    alignas(64) u32 words[GX_EFB_WIDTH / 2];
    const u32 blocks = (width + kBlock - 1) / kBlock;
    std::memcpy(m, row, width * sizeof(u32));
    std::memset(m + width, 0, (blocks * kBlock - width) * sizeof(u32));
    for (u32 blk = 0; blk < blocks; blk++)
    {
        for (u32 k = 0; k < kBlock / 2; k++)
        {
            const u32 x = blk * kBlock + 2 * k;
            words[x / 2] = PairYUY2(s32((m[x] >> 16) & 0xFF), s32((m[x] >> 8) & 0xFF), s32(m[x] & 0xFF),
                                    s32((m[x + 1] >> 16) & 0xFF), s32((m[x + 1] >> 8) & 0xFF), s32(m[x + 1] & 0xFF));
        }
    }
    StoreWords(words, o, width);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

// The display copy in vector lanes, written straight into the external
// frame buffer. The filter runs on the pixels' bytes as they stand: the
// bytes of the row above interleaved with those of the row below, and of
// the row itself with a byte of 1, each pair multiplied by its pair of
// weights and summed in 16 bits (wTop, wBot; wMid, 32 for the rounding),
// then shifted and packed back to bytes, which clamps at 255. That is
// exact while no 16-bit sum passes 32,767: wTop + wBot <= 128 and each
// weight <= 127 (the signed byte it is held in); other filters take the
// plain rows. The conversion takes a 16-bit lane per pixel for its bytes B
// and G and another for R and A, multiplies each byte pair by a pair of
// signed byte weights and sums them (maddubs; no pair sum passes 32,767).
// Y = (25 B + 129 G + 66 R + 128 + 16 x 256) >> 8 stays below 65,536, and
// U and V with 128 + 128 x 256 added stay inside 0..65,535, so 16-bit
// arithmetic, which wraps, gives the exact sums. The pair's U and V are
// the rounded means of its pixels' (avg_epu16).
inline bool FilterFitsBytes(s32 wTop, s32 wMid, s32 wBot)
{
    return wTop <= 127 && wMid <= 127 && wBot <= 127 && wTop + wBot <= 128;
}

#if defined(__x86_64__)
// 8 pixels of the three rows filtered, as A R G B pixels.
__attribute__((target("avx2"))) inline __m256i Filter8Avx2(__m256i t, __m256i m, __m256i b, __m256i wTB, __m256i wM1)
{
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(t, b), wTB),
                                        _mm256_maddubs_epi16(_mm256_unpacklo_epi8(m, one), wM1));
    const __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(t, b), wTB),
                                        _mm256_maddubs_epi16(_mm256_unpackhi_epi8(m, one), wM1));
    return _mm256_packus_epi16(_mm256_srli_epi16(lo, 6), _mm256_srli_epi16(hi, 6));
}

// cb B + cg G + cr R + more + k in 16-bit lanes, shifted down by 8: gb
// holds the bytes B and G of a pixel, ar its R and A (A weighs nothing).
// Each byte product pair stays inside the signed 16 bits it is summed in.
__attribute__((target("avx2"))) inline __m256i DotAvx2(__m256i gb, __m256i ar, s8 cb, s8 cg, s8 cr, __m256i more,
                                                       short k)
{
    const __m256i s =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(gb, _mm256_set1_epi16(short((cg << 8) | u8(cb)))),
                                          _mm256_maddubs_epi16(ar, _mm256_set1_epi16(short(u8(cr))))),
                         _mm256_add_epi16(more, _mm256_set1_epi16(k)));
    return _mm256_srli_epi16(s, 8);
}

// The Y U Y V words of 16 pixels (a: the first 8, b: the next 8), 32 bytes
// stored at o.
__attribute__((target("avx2"))) inline void StoreYuy2Avx2(__m256i a, __m256i b, u8* o)
{
    const __m256i lo16 = _mm256_set1_epi32(0xFFFF), zero = _mm256_setzero_si256();
    // 16-bit lanes (in the order a0-3 b0-3 | a4-7 b4-7): G B and A R. Y's
    // 129 G is 128 G (a shift) and G.
    const __m256i gb = _mm256_packus_epi32(_mm256_and_si256(a, lo16), _mm256_and_si256(b, lo16));
    const __m256i ar = _mm256_packus_epi32(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16));
    const __m256i g128 = _mm256_slli_epi16(_mm256_srli_epi16(gb, 8), 7);
    const __m256i y = DotAvx2(gb, ar, 25, 1, 66, g128, 128 + 16 * 256);
    const __m256i u = DotAvx2(gb, ar, 112, -74, -38, zero, short(128 + 128 * 256));
    const __m256i v = DotAvx2(gb, ar, -18, -94, 112, zero, short(128 + 128 * 256));
    // Each pair's mean in its even lane, U below V.
    const __m256i uMean = _mm256_avg_epu16(u, _mm256_srli_epi32(u, 16));
    const __m256i vMean = _mm256_avg_epu16(v, _mm256_srli_epi32(v, 16));
    const __m256i uv = _mm256_blend_epi16(uMean, _mm256_slli_epi32(vMean, 16), 0xAA);
    const __m256i words = _mm256_or_si256(y, _mm256_slli_epi16(uv, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute4x64_epi64(words, 0xD8));
}

// Pixels [x, width) of a row in whole blocks of 16; returns where it ends.
template <bool Filtered>
__attribute__((target("avx2"))) u32 DispRowAvx2(const u32* rowT, const u32* rowM, const u32* rowB, u8* o, u32 x,
                                                u32 width, s32 wTop, s32 wMid, s32 wBot)
{
    const __m256i wTB = _mm256_set1_epi16(short((wBot << 8) | wTop));
    const __m256i wM1 = _mm256_set1_epi16(short((32 << 8) | wMid));
    for (; x + 16 <= width; x += 16)
    {
        const __m256i* const m = reinterpret_cast<const __m256i*>(rowM + x);
        __m256i a = _mm256_loadu_si256(m), b = _mm256_loadu_si256(m + 1);
        if constexpr (Filtered)
        {
            const __m256i* const t = reinterpret_cast<const __m256i*>(rowT + x);
            const __m256i* const d = reinterpret_cast<const __m256i*>(rowB + x);
            a = Filter8Avx2(_mm256_loadu_si256(t), a, _mm256_loadu_si256(d), wTB, wM1);
            b = Filter8Avx2(_mm256_loadu_si256(t + 1), b, _mm256_loadu_si256(d + 1), wTB, wM1);
        }
        StoreYuy2Avx2(a, b, o + size_t(x) * 2);
    }
    return x;
}

// The same in AVX-512 lanes, 32 pixels at a time.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Filter16Avx512(__m512i t, __m512i m, __m512i b, __m512i wTB,
                                                                          __m512i wM1)
{
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i lo = _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_unpacklo_epi8(t, b), wTB),
                                        _mm512_maddubs_epi16(_mm512_unpacklo_epi8(m, one), wM1));
    const __m512i hi = _mm512_add_epi16(_mm512_maddubs_epi16(_mm512_unpackhi_epi8(t, b), wTB),
                                        _mm512_maddubs_epi16(_mm512_unpackhi_epi8(m, one), wM1));
    return _mm512_packus_epi16(_mm512_srli_epi16(lo, 6), _mm512_srli_epi16(hi, 6));
}

// The same for the deflicker filter's weights 16, 32 and 16, in bytes:
// (16 t + 32 m + 16 b + 32) >> 6 is (t + 2 m + b + 2) >> 2, which is the
// rounded-up mean of m and the rounded-down mean of t and b (when t + b is
// odd, t + 2 m + b + 2 is odd too, so the half dropped there is never the
// one that would carry).
__attribute__((target("avx512f,avx512bw"))) inline __m512i Deflicker16Avx512(__m512i t, __m512i m, __m512i b)
{
    const __m512i odd = _mm512_and_si512(_mm512_xor_si512(t, b), _mm512_set1_epi8(1));
    return _mm512_avg_epu8(m, _mm512_sub_epi8(_mm512_avg_epu8(t, b), odd));
}

// The 32-bit shifts and the permute are written so that GCC 12 does not
// take the unmasked intrinsics' undefined sources for uninitialised data.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Srl32Avx512(__m512i a, u32 n)
{
    return __m512i(__v16su(a) >> n);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i DotAvx512(__m512i gb, __m512i ar, s8 cb, s8 cg, s8 cr,
                                                                     __m512i more, short k)
{
    const __m512i s =
        _mm512_add_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(gb, _mm512_set1_epi16(short((cg << 8) | u8(cb)))),
                                          _mm512_maddubs_epi16(ar, _mm512_set1_epi16(short(u8(cr))))),
                         _mm512_add_epi16(more, _mm512_set1_epi16(k)));
    return _mm512_srli_epi16(s, 8);
}

__attribute__((target("avx512f,avx512bw"))) inline void StoreYuy2Avx512(__m512i a, __m512i b, u8* o)
{
    const __m512i lo16 = _mm512_set1_epi32(0xFFFF);
    // 16-bit lanes, in each 128-bit lane i: a 4i..4i+3, then b 4i..4i+3.
    const __m512i gb = _mm512_packus_epi32(_mm512_and_si512(a, lo16), _mm512_and_si512(b, lo16));
    const __m512i ar = _mm512_packus_epi32(Srl32Avx512(a, 16), Srl32Avx512(b, 16));
    const __m512i g128 = _mm512_slli_epi16(_mm512_srli_epi16(gb, 8), 7), zero = _mm512_setzero_si512();
    const __m512i y = DotAvx512(gb, ar, 25, 1, 66, g128, 128 + 16 * 256);
    const __m512i u = DotAvx512(gb, ar, 112, -74, -38, zero, short(128 + 128 * 256));
    const __m512i v = DotAvx512(gb, ar, -18, -94, 112, zero, short(128 + 128 * 256));
    const __m512i uMean = _mm512_avg_epu16(u, Srl32Avx512(u, 16));
    const __m512i vMean = _mm512_avg_epu16(v, Srl32Avx512(v, 16));
    const __m512i uv = _mm512_mask_blend_epi16(0xAAAAAAAAu, uMean, __m512i(__v16su(vMean) << 16));
    const __m512i words = _mm512_or_si512(y, _mm512_slli_epi16(uv, 8));
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    _mm512_storeu_si512(o, _mm512_maskz_permutexvar_epi64(0xFF, order, words));
}

template <bool Filtered, bool Deflicker>
__attribute__((target("avx512f,avx512bw"))) u32 DispRowAvx512(const u32* rowT, const u32* rowM, const u32* rowB, u8* o,
                                                              u32 width, s32 wTop, s32 wMid, s32 wBot)
{
    const __m512i wTB = _mm512_set1_epi16(short((wBot << 8) | wTop));
    const __m512i wM1 = _mm512_set1_epi16(short((32 << 8) | wMid));
    u32 x = 0;
    for (; x + 32 <= width; x += 32)
    {
        __m512i a = _mm512_loadu_si512(rowM + x), b = _mm512_loadu_si512(rowM + x + 16);
        if constexpr (Deflicker)
        {
            a = Deflicker16Avx512(_mm512_loadu_si512(rowT + x), a, _mm512_loadu_si512(rowB + x));
            b = Deflicker16Avx512(_mm512_loadu_si512(rowT + x + 16), b, _mm512_loadu_si512(rowB + x + 16));
        }
        else if constexpr (Filtered)
        {
            a = Filter16Avx512(_mm512_loadu_si512(rowT + x), a, _mm512_loadu_si512(rowB + x), wTB, wM1);
            b = Filter16Avx512(_mm512_loadu_si512(rowT + x + 16), b, _mm512_loadu_si512(rowB + x + 16), wTB, wM1);
        }
        StoreYuy2Avx512(a, b, o + size_t(x) * 2);
    }
    return x;
}
#endif

// One destination row in vector lanes, the last pixel pairs as scalars.
// Deflicker: the weights are 16, 32 and 16.
template <bool Filtered, bool Deflicker = false>
void DispRowVector(const u32* rowT, const u32* rowM, const u32* rowB, u8* o, u32 width, s32 wTop, s32 wMid, s32 wBot)
{
    u32 x = 0;
#if defined(__x86_64__)
    if (UseAvx512())
    {
        x = DispRowAvx512<Filtered, Deflicker>(rowT, rowM, rowB, o, width, wTop, wMid, wBot);
    }
    x = DispRowAvx2<Filtered>(rowT, rowM, rowB, o, x, width, wTop, wMid, wBot);
#endif
    for (; x < width; x += 2)
    {
        const u32 t0 = Filtered ? rowT[x] : 0, t1 = Filtered ? rowT[x + 1] : 0;
        const u32 m0 = rowM[x], m1 = rowM[x + 1];
        const u32 b0 = Filtered ? rowB[x] : 0, b1 = Filtered ? rowB[x + 1] : 0;
        const s32 ft = Filtered ? wTop : 0, fm = Filtered ? wMid : 64, fb = Filtered ? wBot : 0;
        const u32 word = PairYUY2(Filter(ft, fm, fb, t0, m0, b0, 16), Filter(ft, fm, fb, t0, m0, b0, 8),
                                  Filter(ft, fm, fb, t0, m0, b0, 0), Filter(ft, fm, fb, t1, m1, b1, 16),
                                  Filter(ft, fm, fb, t1, m1, b1, 8), Filter(ft, fm, fb, t1, m1, b1, 0));
        std::memcpy(o + size_t(x) * 2, &word, sizeof(word));
    }
}

struct CopyJob
{
    DispCopyPlan plan;
    u8* out;
    bool clearColor; // the copy clears the colour plane's rectangle to argb
    u32 argb;
};

// Destination rows [begin, end); rows do not depend on each other. With
// clearColor (the whole copy in one call), each source row of the
// rectangle is cleared as soon as no later destination row reads it,
// while its pixels are still in the cache.
void CopyDispRows(const DispCopyPlan& p, u8* out, u32 begin, u32 end, bool clearColor = false, u32 argb = 0)
{
    const bool unfiltered = p.wTop == 0 && p.wMid == 64 && p.wBot == 0;
    const bool vector = kHostLittleEndian && UseAvx2() && (unfiltered || FilterFitsBytes(p.wTop, p.wMid, p.wBot));
    const bool deflicker = p.wTop == 16 && p.wMid == 32 && p.wBot == 16;
    u32 cleared = 0; // rows of the rectangle cleared so far
    const auto clearTo = [&](u32 rows) {
        for (; cleared < rows; cleared++)
        {
            FillWords(gGXEfbColor + (p.y0 + cleared) * GX_EFB_WIDTH + p.x0, p.w, argb);
        }
    };
    for (u32 j = begin; j < end; j++)
    {
        if (clearColor && j > 0)
        {
            // Rows above row j's top neighbour are read by no row from j on.
            const u32 sy = MidRow(p, j);
            clearTo(sy > 0 ? sy - 1 : 0);
        }
        const u32 *rowT, *rowM, *rowB;
        SourceRows(p, j, rowT, rowM, rowB);
        u8* o = out + size_t(j) * p.stride * 2;
        if (vector && unfiltered)
        {
            DispRowVector<false>(rowT, rowM, rowB, o, p.width, 0, 64, 0);
        }
        else if (vector && deflicker)
        {
            DispRowVector<true, true>(rowT, rowM, rowB, o, p.width, p.wTop, p.wMid, p.wBot);
        }
        else if (vector)
        {
            DispRowVector<true>(rowT, rowM, rowB, o, p.width, p.wTop, p.wMid, p.wBot);
        }
        else if (unfiltered)
        {
            CopyDispRowUnfiltered(rowM, o, p.width);
        }
        else
        {
            CopyDispRow(rowT, rowM, rowB, o, p.width, p.wTop, p.wMid, p.wBot);
        }
    }
    if (clearColor)
    {
        clearTo(p.h);
    }
}

// Bands of rows the display copy is shared out in.
u32 DispCopyBands(const DispCopyPlan& p)
{
    const u32 bands = std::min(GXHostThreads(), p.lines / 32);
    return bands == 0 ? 1 : bands;
}

// The copy in bands of rows on the pipeline's host threads; with
// clearColor (one band only: bands read each other's edge rows) it clears
// the colour plane's rectangle behind it.
void CopyDispFast(const DispCopyPlan& p, u8* out, bool clearColor, u32 argb)
{
    const u32 bands = DispCopyBands(p);
    CopyJob& job = Spares<CopyJob>::Of().Take();
    job = CopyJob{p, out, clearColor && bands == 1, argb};
    GXQueueBands(
        bands,
        [](void* c, u32 band, u32 n) {
            const CopyJob& j = *static_cast<const CopyJob*>(c);
            const u32 lines = j.plan.lines;
            CopyDispRows(j.plan, j.out, u32(u64(lines) * band / n), u32(u64(lines) * (band + 1) / n), j.clearColor,
                         j.argb);
        },
        &job, Spares<CopyJob>::Give);
}
} // namespace

// Copies the display source rectangle into the external frame buffer:
// rows are stretched by the vertical scale, filtered by the vertical
// (deflicker) filter when it is on, and converted to YUY2. The buffer's
// row stride is the destination width in pixels x 2 bytes; at most the
// destination height is written. Ends the frame for the draw log.
void GXCopyDisp(void* dest, GXBool clear)
{
    GXSubmitDraws();
    const bool filing = gGXFrameFileOn;
    if (filing)
    {
        GXFrameFileCopyDisp(clear != GX_FALSE);
    }
    GXState& s = gGXState;
    DispCopyPlan p;
    if (dest != nullptr && !GXRasterDiscarding() && PlanDispCopy(p))
    {
        // A copy drawn in one band clears the colour plane itself, row by
        // row behind its reads; the depth plane is filled after it.
        const u32 argb = ClearArgb();
        const bool fuse = clear && DispCopyBands(p) == 1 && !GXEfbAlreadyClear(false, p.x0, p.y0, p.w, p.h, argb);
        CopyDispFast(p, static_cast<u8*>(dest), fuse, argb);
        if (fuse)
        {
            ClearRect(p.x0, p.y0, p.w, p.h, true);
        }
        else if (clear)
        {
            ClearRect(p.x0, p.y0, p.w, p.h);
        }
        DigestOnDisplayCopy(dest, clear != GX_FALSE);
    }
    if (filing)
    {
        GXFrameFileCopyDispDone(dest);
    }
    GXRasterEndFrame();
    s.frame++;
    GXFrameFileAfterDisplayCopy();
}

bool GXDispCopyExtent(u32& stride, u32& width, u32& lines)
{
    DispCopyPlan p;
    if (!PlanDispCopy(p))
    {
        return false;
    }
    stride = p.stride;
    width = p.width;
    lines = p.lines;
    return true;
}

void GXCopyDispPlain(void* dest)
{
    GXFlushDraws();
    DispCopyPlan p;
    if (dest != nullptr && PlanDispCopy(p))
    {
        CopyDispPlain(p, static_cast<u8*>(dest));
    }
}

namespace
{
// One luma sample of a YUY2 pair with the pair's chroma, as 8-bit RGB.
inline void DecodeYuv(s32 luma, s32 d, s32 e, u8* rgb)
{
    const s32 c = 298 * (luma - 16);
    rgb[0] = Clamp8((c + 409 * e + 128) >> 8);
    rgb[1] = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
    rgb[2] = Clamp8((c + 516 * d + 128) >> 8);
}
} // namespace

void GXDecodeXfbPixel(const void* xfb, u32 width, u32 x, u32 y, u8 rgb[3])
{
    const u8* p = static_cast<const u8*>(xfb) + (size_t(y) * width + (x & ~1u)) * 2;
    DecodeYuv((x & 1) ? p[2] : p[0], s32(p[1]) - 128, s32(p[3]) - 128, rgb);
}

void GXDecodeXfbLine(const void* xfb, u32 width, u32 y, u32 count, u8* rgb)
{
    const u8* p = static_cast<const u8*>(xfb) + size_t(y) * width * 2;
    for (u32 x = 0; x < count; x += 2, p += 4)
    {
        const s32 d = s32(p[1]) - 128;
        const s32 e = s32(p[3]) - 128;
        DecodeYuv(p[0], d, e, rgb + size_t(x) * 3);
        if (x + 1 < count)
        {
            DecodeYuv(p[2], d, e, rgb + size_t(x + 1) * 3);
        }
    }
}

// ---- texture copy ------------------------------------------------------------------------

namespace
{
struct TexCopyPlan
{
    u8* out;
    u32 x0, y0, outW, outH, step, dstWidth;
    u8 fmt;
};

// The texel rows below are written for the vectoriser, as the display
// copy's rows are.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("tree-loop-vectorize", "vect-cost-model=dynamic")
#endif

// One row of RGBA8 texels from one row of frame-buffer pixels: the bytes
// of each pixel reordered from A R G B to R G B A.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
GX_PIXEL_CLONES("avx2", "default")
#endif
void TexRowRgba8(const u32* __restrict src, u32* __restrict dst, u32 n)
{
    for (u32 x = 0; x < n; x++)
    {
        const u32 c = src[x];
        dst[x] = ((c >> 16) & 0xFFu) | (c & 0xFF00FF00u) | ((c & 0xFFu) << 16);
    }
}

// One row of RGB565 texels from one row of pixels.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
GX_PIXEL_CLONES("avx2", "default")
#endif
void TexRowRgb565(const u32* __restrict src, u16* __restrict dst, u32 n)
{
    for (u32 x = 0; x < n; x++)
    {
        const u32 c = src[x];
        dst[x] = u16(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
    }
}

// One row of texels, each the rounded mean of a 2 x 2 box of pixels from
// two rows: the channels are summed in pairs, red with blue and alpha with
// green, in 16-bit halves of a word (four channels of 255 fit in one).
// Out: the texels as A R G B pixels.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
GX_PIXEL_CLONES("avx2", "default")
#endif
void TexRowBox(const u32* __restrict top, const u32* __restrict bottom, u32* __restrict dst, u32 n)
{
    for (u32 x = 0; x < n; x++)
    {
        const u32 a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
        const u32 rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu) + 0x00020002u;
        const u32 ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                       ((d >> 8) & 0x00FF00FFu) + 0x00020002u;
        dst[x] = ((rb >> 2) & 0x00FF00FFu) | ((ag << 6) & 0xFF00FF00u);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

#if defined(__x86_64__)
// The texture copy's rows in AVX2 lanes, stored straight into the texture:
// the same byte reorder, 565 pack and 2 x 2 box as the rows above, the box's
// pair sums added across neighbouring lanes (hadd).

// The R G B A texels of 8 A R G B pixels.
__attribute__((target("avx2"))) inline __m256i Rgba8Avx2(__m256i c)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                           10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(c, order);
}

// The RGB565 texels of 16 pixels (a: the first 8, b: the next 8), in order.
__attribute__((target("avx2"))) inline __m256i Rgb565Avx2(__m256i a, __m256i b)
{
    const __m256i r = _mm256_set1_epi32(0xF800), g = _mm256_set1_epi32(0x07E0), bl = _mm256_set1_epi32(0x001F);
    const __m256i pa = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(a, 8), r), _mm256_and_si256(_mm256_srli_epi32(a, 5), g)),
        _mm256_and_si256(_mm256_srli_epi32(a, 3), bl));
    const __m256i pb = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(b, 8), r), _mm256_and_si256(_mm256_srli_epi32(b, 5), g)),
        _mm256_and_si256(_mm256_srli_epi32(b, 3), bl));
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(pa, pb), 0xD8);
}

// 8 texels, each the rounded mean of a 2 x 2 box of the 16 pixels from top
// and bottom, as A R G B pixels in order.
__attribute__((target("avx2"))) inline __m256i BoxAvx2(const u32* top, const u32* bottom)
{
    const __m256i* const t = reinterpret_cast<const __m256i*>(top);
    const __m256i* const d = reinterpret_cast<const __m256i*>(bottom);
    const __m256i a = _mm256_loadu_si256(t), b = _mm256_loadu_si256(t + 1);
    const __m256i c = _mm256_loadu_si256(d), e = _mm256_loadu_si256(d + 1);
    const __m256i m = _mm256_set1_epi32(0x00FF00FF), k = _mm256_set1_epi32(0x00020002);
    const __m256i rb = _mm256_hadd_epi32(_mm256_add_epi32(_mm256_and_si256(a, m), _mm256_and_si256(c, m)),
                                         _mm256_add_epi32(_mm256_and_si256(b, m), _mm256_and_si256(e, m)));
    const __m256i ag = _mm256_hadd_epi32(
        _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(a, 8), m), _mm256_and_si256(_mm256_srli_epi32(c, 8), m)),
        _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(b, 8), m), _mm256_and_si256(_mm256_srli_epi32(e, 8), m)));
    const __m256i texels = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(rb, k), 2), m),
                                           _mm256_andnot_si256(m, _mm256_slli_epi32(_mm256_add_epi32(ag, k), 6)));
    return _mm256_permute4x64_epi64(texels, 0xD8);
}

// Texels [x, n) of a row in whole blocks of 16; returns where it ends.
template <bool Box, bool Rgba8>
__attribute__((target("avx2"))) u32 TexRowAvx2(const u32* src, u8* row, u32 x, u32 n)
{
    for (; x + 16 <= n; x += 16)
    {
        __m256i a, b;
        if constexpr (Box)
        {
            a = BoxAvx2(src + 2 * x, src + 2 * x + GX_EFB_WIDTH);
            b = BoxAvx2(src + 2 * x + 16, src + 2 * x + 16 + GX_EFB_WIDTH);
        }
        else
        {
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x + 8));
        }
        if constexpr (Rgba8)
        {
            __m256i* const o = reinterpret_cast<__m256i*>(row + size_t(x) * 4);
            _mm256_storeu_si256(o, Rgba8Avx2(a));
            _mm256_storeu_si256(o + 1, Rgba8Avx2(b));
        }
        else
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + size_t(x) * 2), Rgb565Avx2(a, b));
        }
    }
    return x;
}

// The same in AVX-512 lanes, 32 texels at a time. The box's pair sums are
// added within 64-bit lanes and the texels gathered out of them; the
// arithmetic is written with vector operators, which GCC 12 does not
// warn about as it does the unmasked intrinsics' undefined sources.
using V16 = __v16su;
using V8 = __v8du;

// 8 texels from 16 pixels of each of the two rows, A R G B, each in the
// low half of a 64-bit lane.
__attribute__((target("avx512f,avx512bw"))) inline __m512i BoxPairsAvx512(const u32* top, const u32* bottom)
{
    const V16 a = V16(_mm512_loadu_si512(top)), c = V16(_mm512_loadu_si512(bottom));
    const V16 m = V16(_mm512_set1_epi32(0x00FF00FF)), k = V16(_mm512_set1_epi32(0x00020002));
    V8 rb = V8((a & m) + (c & m));
    rb += rb >> 32;
    V8 ag = V8(((a >> 8) & m) + ((c >> 8) & m));
    ag += ag >> 32;
    return __m512i((((V16(rb) + k) >> 2) & m) | (((V16(ag) + k) << 6) & ~m));
}

// 16 texels in order from 32 pixels of each row.
__attribute__((target("avx512f,avx512bw"))) inline __m512i BoxAvx512(const u32* top, const u32* bottom)
{
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    return _mm512_permutex2var_epi32(BoxPairsAvx512(top, bottom), even, BoxPairsAvx512(top + 16, bottom + 16));
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i Rgba8Avx512(__m512i c)
{
    const __m512i order = _mm512_setr4_epi32(0x03000102, 0x07040506, 0x0B08090A, 0x0F0C0D0E);
    return _mm512_shuffle_epi8(c, order);
}

// The RGB565 texels of 32 pixels (a: the first 16, b: the next 16), in order.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Rgb565Avx512(__m512i a, __m512i b)
{
    const V16 va = V16(a), vb = V16(b);
    const V16 r = V16(_mm512_set1_epi32(0xF800)), g = V16(_mm512_set1_epi32(0x07E0)),
              bl = V16(_mm512_set1_epi32(0x001F));
    const V16 pa = ((va >> 8) & r) | ((va >> 5) & g) | ((va >> 3) & bl);
    const V16 pb = ((vb >> 8) & r) | ((vb >> 5) & g) | ((vb >> 3) & bl);
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    return _mm512_maskz_permutexvar_epi64(0xFF, order, _mm512_packus_epi32(__m512i(pa), __m512i(pb)));
}

template <bool Box, bool Rgba8>
__attribute__((target("avx512f,avx512bw"))) u32 TexRowAvx512(const u32* src, u8* row, u32 n)
{
    u32 x = 0;
    for (; x + 32 <= n; x += 32)
    {
        __m512i a, b;
        if constexpr (Box)
        {
            const u32* const s = src + 2 * x;
            a = BoxAvx512(s, s + GX_EFB_WIDTH);
            b = BoxAvx512(s + 32, s + 32 + GX_EFB_WIDTH);
        }
        else
        {
            a = _mm512_loadu_si512(src + x);
            b = _mm512_loadu_si512(src + x + 16);
        }
        if constexpr (Rgba8)
        {
            u8* const o = row + size_t(x) * 4;
            _mm512_storeu_si512(o, Rgba8Avx512(a));
            _mm512_storeu_si512(o + 64, Rgba8Avx512(b));
        }
        else
        {
            _mm512_storeu_si512(row + size_t(x) * 2, Rgb565Avx512(a, b));
        }
    }
    return x;
}

template <bool Box, bool Rgba8>
u32 TexRowVector(const u32* src, u8* row, u32 n)
{
    const u32 x = UseAvx512() ? TexRowAvx512<Box, Rgba8>(src, row, n) : 0;
    return TexRowAvx2<Box, Rgba8>(src, row, x, n);
}
#endif

// Texel rows [rowBegin, rowEnd) of the copy: a texel is a pixel, or with
// the box filter the rounded mean of each channel over 2 x 2 pixels. The
// vector rows write the texture directly; the plain rows (and the texels
// left over after the vector blocks) are converted into a staging row and
// then copied out, so the destination needs no alignment.
void CopyTexRows(const TexCopyPlan& p, u32 rowBegin, u32 rowEnd)
{
    const bool rgba8 = p.fmt == GX_TF_RGBA8;
    const size_t texelBytes = rgba8 ? 4 : 2;
    alignas(64) u32 boxed[GX_EFB_WIDTH / 2];
    alignas(64) u32 texels[GX_EFB_WIDTH];
    alignas(64) u16 texels565[GX_EFB_WIDTH];
#if defined(__x86_64__)
    u32 (*vectorRow)(const u32*, u8*, u32) = nullptr;
    if (kHostLittleEndian && UseAvx2())
    {
        vectorRow = p.step == 2 ? (rgba8 ? TexRowVector<true, true> : TexRowVector<true, false>)
                                : (rgba8 ? TexRowVector<false, true> : TexRowVector<false, false>);
    }
#endif
    for (u32 ty = rowBegin; ty < rowEnd; ty++)
    {
        const u32* src = gGXEfbColor + (p.y0 + ty * p.step) * GX_EFB_WIDTH + p.x0;
        u8* row = p.out + size_t(ty) * p.dstWidth * texelBytes;
        u32 n = p.outW;
#if defined(__x86_64__)
        if (vectorRow != nullptr)
        {
            const u32 done = vectorRow(src, row, n);
            src += done * p.step;
            row += done * texelBytes;
            n -= done;
        }
#endif
        if (n == 0)
        {
            continue;
        }
        if (p.step == 2)
        {
            TexRowBox(src, src + GX_EFB_WIDTH, boxed, n);
            src = boxed;
        }
        if (!kHostLittleEndian)
        {
            for (u32 x = 0; x < n; x++)
            {
                const u32 c = src[x];
                const u32 r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (rgba8)
                {
                    row[x * 4 + 0] = u8(r);
                    row[x * 4 + 1] = u8(g);
                    row[x * 4 + 2] = u8(b);
                    row[x * 4 + 3] = u8(c >> 24);
                }
                else
                {
                    const u16 v = u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                    std::memcpy(row + x * 2, &v, sizeof(v));
                }
            }
        }
        else if (rgba8)
        {
            TexRowRgba8(src, texels, n);
            std::memcpy(row, texels, n * texelBytes);
        }
        else
        {
            TexRowRgb565(src, texels565, n);
            std::memcpy(row, texels565, n * texelBytes);
        }
    }
}
} // namespace

// Copies the texture source rectangle into dest as a texture of the
// destination size and format (RGBA8 or RGB565), halving it with a 2 x 2
// box filter when asked. Texels beyond the copied area keep their bytes.
void GXCopyTex(void* dest, GXBool clear)
{
    GXSubmitDraws();
    if (gGXFrameFileOn)
    {
        GXFrameFileCopyTex(clear != GX_FALSE);
    }
    GXState& s = gGXState;
    u32 x0, y0, w, h;
    if (dest == nullptr || GXRasterDiscarding() ||
        !ClipRect(s.texSrc[0], s.texSrc[1], s.texSrc[2], s.texSrc[3], x0, y0, w, h))
    {
        return;
    }
    if (s.texDstFmt != GX_TF_RGBA8 && s.texDstFmt != GX_TF_RGB565)
    {
        OSReportError("GX: texture copy to format %u is not supported\n", unsigned(s.texDstFmt));
        return;
    }
    const u32 step = s.texDstMipmap ? 2 : 1;
    u32 outW = w / step;
    u32 outH = h / step;
    outW = outW < s.texDstWidth ? outW : s.texDstWidth;
    outH = outH < s.texDstHeight ? outH : s.texDstHeight;
    gGXState.pixMetric[5] += outW * outH;
    TexCopyPlan& plan = Spares<TexCopyPlan>::Of().Take();
    plan = TexCopyPlan{static_cast<u8*>(dest), x0, y0, outW, outH, step, s.texDstWidth, s.texDstFmt};
    // Rows of texels are independent: large copies are shared out in bands.
    const u32 threads = GXHostThreads();
    const u32 bands = outW * outH >= 16384 && threads > 1 ? (threads < outH ? threads : outH) : 1;
    GXQueueBands(
        bands,
        [](void* c, u32 band, u32 n) {
            const TexCopyPlan& p = *static_cast<const TexCopyPlan*>(c);
            CopyTexRows(p, p.outH * band / n, p.outH * (band + 1) / n);
        },
        &plan, Spares<TexCopyPlan>::Give);
    if (clear)
    {
        ClearRect(x0, y0, w, h);
    }
}
