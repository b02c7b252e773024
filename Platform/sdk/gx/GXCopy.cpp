#include "GX.h"
#include "FrameDigest.h"
#include "GXFrameFile.h"
#include "GXRaster.h"
#include "GXState.h"
#include "OSReport.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Frame-buffer reads and copies: GXPeekARGB/GXPeekZ, the display copy into
// an external frame buffer (YUY2, BT.601 studio range: Y 16..235, U and V
// 16..240 around 128, one U/V pair shared by two neighbouring pixels), and
// the texture copy into caller memory in this pipeline's texture layout.

namespace
{
constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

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

void ClearRect(u32 x0, u32 y0, u32 w, u32 h)
{
    const GXState& s = gGXState;
    const u32 c =
        (u32(s.clearColor.a) << 24) | (u32(s.clearColor.r) << 16) | (u32(s.clearColor.g) << 8) | u32(s.clearColor.b);
    const u32 z = s.clearZ & GX_MAX_Z24;
    GXSubmitDraws();
    gGXState.pixMetric[4] += w * h;
    // A plane that already holds the value there is not written again.
    const bool color = !GXEfbAlreadyClear(false, x0, y0, w, h, c);
    const bool depth = !GXEfbAlreadyClear(true, x0, y0, w, h, z);
    GXEfbFill(x0, y0, w, h, color, c, depth, z);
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

void FillBand(void* ctx, u32 band, u32 bands)
{
    const FillJob& j = *static_cast<const FillJob*>(ctx);
    const u32 r0 = j.y0 + j.h * band / bands, r1 = j.y0 + j.h * (band + 1) / bands;
    for (u32 y = r0; y < r1; y++)
    {
        if (j.color)
        {
            std::fill_n(gGXEfbColor + y * GX_EFB_WIDTH + j.x0, j.w, j.argb);
        }
        if (j.depth)
        {
            std::fill_n(gGXEfbDepth + y * GX_EFB_WIDTH + j.x0, j.w, j.z);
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

// Source rows of destination row j: the row itself and its neighbours,
// repeated at the rectangle's edges.
inline void SourceRows(const DispCopyPlan& p, u32 j, const u32*& rowT, const u32*& rowM, const u32*& rowB)
{
    u32 sy = u32((u64(j) * p.h) / p.lines);
    sy = sy >= p.h ? p.h - 1 : sy;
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

struct CopyJob
{
    DispCopyPlan plan;
    u8* out;
};

// Destination rows [begin, end); rows do not depend on each other.
void CopyDispRows(const DispCopyPlan& p, u8* out, u32 begin, u32 end)
{
    const bool unfiltered = p.wTop == 0 && p.wMid == 64 && p.wBot == 0;
    for (u32 j = begin; j < end; j++)
    {
        const u32 *rowT, *rowM, *rowB;
        SourceRows(p, j, rowT, rowM, rowB);
        u8* o = out + size_t(j) * p.stride * 2;
        if (unfiltered)
        {
            CopyDispRowUnfiltered(rowM, o, p.width);
        }
        else
        {
            CopyDispRow(rowT, rowM, rowB, o, p.width, p.wTop, p.wMid, p.wBot);
        }
    }
}

// The copy in bands of rows on the pipeline's host threads.
void CopyDispFast(const DispCopyPlan& p, u8* out)
{
    u32 bands = GXHostThreads();
    bands = p.lines / 32 < bands ? p.lines / 32 : bands;
    CopyJob& job = Spares<CopyJob>::Of().Take();
    job = CopyJob{p, out};
    GXQueueBands(
        bands == 0 ? 1 : bands,
        [](void* c, u32 band, u32 n) {
            const CopyJob& j = *static_cast<const CopyJob*>(c);
            const u32 lines = j.plan.lines;
            CopyDispRows(j.plan, j.out, u32(u64(lines) * band / n), u32(u64(lines) * (band + 1) / n));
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
        CopyDispFast(p, static_cast<u8*>(dest));
        if (clear)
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

// Texel rows [rowBegin, rowEnd) of the copy: a texel is a pixel, or with
// the box filter the rounded mean of each channel over 2 x 2 pixels. Each
// row is converted into a staging row and then copied out, so the
// destination needs no alignment.
void CopyTexRows(const TexCopyPlan& p, u32 rowBegin, u32 rowEnd)
{
    const bool rgba8 = p.fmt == GX_TF_RGBA8;
    const size_t texelBytes = rgba8 ? 4 : 2;
    alignas(64) u32 boxed[GX_EFB_WIDTH / 2];
    alignas(64) u32 texels[GX_EFB_WIDTH];
    alignas(64) u16 texels565[GX_EFB_WIDTH];
    for (u32 ty = rowBegin; ty < rowEnd; ty++)
    {
        const u32* src = gGXEfbColor + (p.y0 + ty * p.step) * GX_EFB_WIDTH + p.x0;
        if (p.step == 2)
        {
            TexRowBox(src, src + GX_EFB_WIDTH, boxed, p.outW);
            src = boxed;
        }
        u8* const row = p.out + size_t(ty) * p.dstWidth * texelBytes;
        if (!kHostLittleEndian)
        {
            for (u32 x = 0; x < p.outW; x++)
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
            TexRowRgba8(src, texels, p.outW);
            std::memcpy(row, texels, p.outW * texelBytes);
        }
        else
        {
            TexRowRgb565(src, texels565, p.outW);
            std::memcpy(row, texels565, p.outW * texelBytes);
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
