#ifndef GXRASTERINTERNAL_H
#define GXRASTERINTERNAL_H

// What the rasteriser's stages share: the compiled state of a draw, the
// recorded triangles, the pixel counts, and the per-pixel steps that more
// than one stage's pixel loop runs (the depth and colour conversions, the
// compare, fog and the blend), inline here so that every loop keeps them
// in line.

#include "GXRaster.h"
#include "GXState.h"
#include "GXTev.h"
#include "GXTexture.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct GXLanesDepthStep;

namespace gxraster
{
constexpr s32 kSub = 16;         // sub-pixel steps per pixel
constexpr f32 kGuard = 16384.0f; // screen coordinates beyond this are clipped first
constexpr u32 kMaxAttr = 2 * 4 + GX_MAX_TEXCOORD * 2;

struct Pipe
{
    s32 sx0, sy0, sx1, sy1; // scissor, half-open, inside the EFB
    u32 numColors;
    u32 numTex;
    u32 texOffset; // first texture coordinate in the attribute array
    u32 numAttr;
    u8 cull;

    u32 numSamplers;
    GXMipChain chain[GX_MAX_TEXMAP];
    f32 lodBias[GX_MAX_TEXMAP];
    GXTevProgram tev;
    bool anyTexture;

    bool zEnable, zEarly, zUpdate;
    u8 zFunc;
    bool alphaTest;
    bool alphaPass[256];
    u8 blendType, blendSrc, blendDst, logicOp;
    u32 writeMask; // EFB bits a draw may change
    bool dstAlphaEnable;
    u32 dstAlpha;

    // Indirect texturing: the indirect stages' samplers and coordinates,
    // and per TEV stage what it does with them.
    bool anyIndirect;
    bool anyBump; // a stage reads a bump alpha
    u32 numInd;
    s8 indSampler[GX_MAX_INDTEXSTAGE];
    u8 indCoord[GX_MAX_INDTEXSTAGE];
    f32 indScale[GX_MAX_INDTEXSTAGE][2];
    struct StageInd
    {
        bool on;
        u8 ind, bits, bias, mtx, alphaSel, bumpN;
        bool addPrev;
        f32 wrap[2];  // texels; 0 for no wrap, -1 to drop the coordinate
        f32 m[2][3];  // static matrix with its scale
        f32 dynScale; // dynamic matrices: 2^scale / 256
        f32 size[2];  // texels of the stage's map
    } ind[GX_MAX_TEVSTAGE];

    u8 fogMode; // 0 off, 1 linear, 2 exponential, 3 exponential squared
    bool fogOrtho;
    f64 fogStart, fogScale, fogNear, fogRange;
    s32 fogColor[3];

    s32 fastRas; // first attribute of the one stage's colour channel, -1 for zero

    // The span loops (see SpanRow) take one stage passing the colour,
    // replacing with or modulating by a texture, and any other programme
    // without indirect stages (ProgramRow), with fog or not, under any
    // blend, depth, alpha compare and write mask; spanKind is 0 when the
    // draw needs the general pixel path, else 1 + kind + 4 * fog.
    u8 spanKind;
    // For the replacing kind, the alpha every pixel takes in place of the
    // texel's (a stage passing the texture's colour and a constant
    // alpha), -1 for the texel's own.
    s16 replaceAlpha;

    // Decoded texels of compressed maps, held while draws record this state.
    std::shared_ptr<const void> keep[GX_MAX_TEXMAP];

    u32 statsClass; // the state's row in the gx.stats table
};

// The compiled states of the recorded draws: each recorded triangle points
// at the state it was recorded with, which is not changed until the draws
// are drawn; a state change after a recorded draw compiles into a new one.
// After a flush drawn at once the current state moves to the front and the
// rest are reused; a flush drawn behind takes the states with it (HandOff)
// and gives them back when drawn (TakeBack).
struct PipeStore
{
    std::vector<std::unique_ptr<Pipe>> pipes;
    u32 used = 0;
    u32 current = 0;
    bool recorded = false; // a recorded draw points at the current state

    Pipe& Fresh()
    {
        if (used == 0 || recorded)
        {
            if (used == pipes.size())
            {
                pipes.push_back(std::make_unique<Pipe>());
            }
            current = used++;
            recorded = false;
        }
        return *pipes[current];
    }

    void Flushed()
    {
        if (used > 0)
        {
            std::swap(pipes[0], pipes[current]);
            for (u32 i = 1; i < used; i++)
            {
                for (auto& k : pipes[i]->keep)
                {
                    k.reset();
                }
            }
            current = 0;
            used = 1;
        }
        recorded = false;
    }

    // Moves the states of the recorded draws to out; a copy of the current
    // one becomes the current state (cur).
    void HandOff(std::vector<std::unique_ptr<Pipe>>& out, const Pipe*& cur)
    {
        if (used == 0)
        {
            return;
        }
        std::unique_ptr<Pipe> copy;
        if (used < pipes.size())
        {
            copy = std::move(pipes.back());
            pipes.pop_back();
        }
        else
        {
            copy = std::make_unique<Pipe>();
        }
        *copy = *pipes[current];
        for (u32 i = 0; i < used; i++)
        {
            out.push_back(std::move(pipes[i]));
        }
        pipes.erase(pipes.begin(), pipes.begin() + used);
        pipes.insert(pipes.begin(), std::move(copy));
        current = 0;
        used = 1;
        recorded = false;
        cur = pipes[0].get();
    }

    // Takes back the states of a flush that is drawn, for reuse.
    void TakeBack(std::vector<std::unique_ptr<Pipe>>& in)
    {
        for (auto& p : in)
        {
            for (auto& k : p->keep)
            {
                k.reset();
            }
            pipes.push_back(std::move(p));
        }
        in.clear();
    }
};
extern PipeStore sPipes;
extern const Pipe* sCur;    // the current compiled state
extern bool sReferenceOnly; // every pixel through the general path
extern bool sDiscard;       // primitives dropped, not drawn

// Pixel counts of a run of pixels, added to the metrics and the batch's
// count when the run is done (each band of a triangle counts its own).
struct Counters
{
    u32 metric[4] = {0, 0, 0, 0};
    u32 pixels = 0;
};

// Adds a run's counts to the pixel metrics and to the open batch's count.
void AddCounts(const Counters& k);

// Four floors of quotients at once, q = floor(n / d), for the edges of
// four rows (DrawTri): n integers with |n| < 2^50, d a positive integer
// below 2^50 and invD = 1 / d. The product by the reciprocal, truncated, is
// within one of the quotient, put right by the remainder n - q d; every
// product and difference is of integers below 2^53, exact as doubles.
typedef f64 EdgeF64x4 __attribute__((vector_size(32)));
typedef s64 EdgeS64x4 __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void FloorDivLanes(const EdgeF64x4& n, f64 d, f64 invD, EdgeS64x4& q)
{
    q = __builtin_convertvector(n * invD, EdgeS64x4);
    const EdgeF64x4 r = n - __builtin_convertvector(q, EdgeF64x4) * d;
    q += (EdgeS64x4)(r < 0.0);
    q -= (EdgeS64x4)(r >= d);
}

// The compare functions are masks of "less" (1), "equal" (2) and
// "greater" (4): the test is the function's bit for the relation, without
// a branch on the function; a value out of range passes, as "always".
inline bool Compare(u8 func, u32 a, u32 b)
{
    static_assert(GX_NEVER == 0 && GX_LESS == 1 && GX_EQUAL == 2 && GX_LEQUAL == 3 && GX_GREATER == 4 &&
                  GX_NEQUAL == 5 && GX_GEQUAL == 6 && GX_ALWAYS == 7);
    const u32 rel = a < b ? 1u : (a == b ? 2u : 4u);
    return func > GX_ALWAYS || (func & rel) != 0;
}

// The compiled state (GXRasterState.cpp): made anew when the GX state has
// changed since the last draw.
void Compile();

inline void Prepare()
{
    if (gGXState.dirty || sCur == nullptr)
    {
        Compile();
    }
}

// Per-state-class statistics (gx.stats, development builds; GXRasterStats.cpp).
struct StatsClass
{
    std::string name;
    std::atomic<u64> covered{0}; // pixels that reached the depth test
    std::atomic<u64> written{0};
    std::atomic<u64> ns{0}; // drawing time, summed over the threads
    std::atomic<u64> tris{0};
};

struct Stats
{
    std::mutex mutex;
    std::vector<std::unique_ptr<StatsClass>> classes;
    u32 frames = 0;
    bool hooked = false; // printed at the end of the run
};

Stats& TheStats();
bool StatsOn();
std::string StatsName(const Pipe& p, const GXState& s);
u32 StatsClassOf(const std::string& name);

// ---- blending ---------------------------------------------------------------------

inline u32 SrcFactor(u8 f, u32 sc, u32 sa, u32 dc, u32 da)
{
    (void)sc;
    switch (f)
    {
    case GX_BL_ZERO:
        return 0;
    case GX_BL_ONE:
        return 255;
    case GX_BL_DSTCLR:
        return dc;
    case GX_BL_INVDSTCLR:
        return 255 - dc;
    case GX_BL_SRCALPHA:
        return sa;
    case GX_BL_INVSRCALPHA:
        return 255 - sa;
    case GX_BL_DSTALPHA:
        return da;
    default:
        return 255 - da;
    }
}

inline u32 DstFactor(u8 f, u32 sc, u32 sa, u32 da)
{
    switch (f)
    {
    case GX_BL_ZERO:
        return 0;
    case GX_BL_ONE:
        return 255;
    case GX_BL_SRCCLR:
        return sc;
    case GX_BL_INVSRCCLR:
        return 255 - sc;
    case GX_BL_SRCALPHA:
        return sa;
    case GX_BL_INVSRCALPHA:
        return 255 - sa;
    case GX_BL_DSTALPHA:
        return da;
    default:
        return 255 - da;
    }
}

inline u32 Logic(u8 op, u32 s, u32 d)
{
    switch (op)
    {
    case GX_LO_CLEAR:
        return 0;
    case GX_LO_AND:
        return s & d;
    case GX_LO_REVAND:
        return s & ~d;
    case GX_LO_COPY:
        return s;
    case GX_LO_INVAND:
        return ~s & d;
    case GX_LO_NOOP:
        return d;
    case GX_LO_XOR:
        return s ^ d;
    case GX_LO_OR:
        return s | d;
    case GX_LO_NOR:
        return ~(s | d);
    case GX_LO_EQUIV:
        return ~(s ^ d);
    case GX_LO_INV:
        return ~d;
    case GX_LO_REVOR:
        return s | ~d;
    case GX_LO_INVCOPY:
        return ~s;
    case GX_LO_INVOR:
        return ~s | d;
    case GX_LO_NAND:
        return ~(s & d);
    default:
        return 0xFFFFFFFFu;
    }
}

inline u32 Blend(const Pipe& p, const GXTexel& src, u32 dst)
{
    const u32 sr = u32(src.r), sg = u32(src.g), sb = u32(src.b), sa = u32(src.a);
    const u32 sPacked = (sa << 24) | (sr << 16) | (sg << 8) | sb;
    switch (p.blendType)
    {
    case GX_BM_NONE:
        return sPacked;
    case GX_BM_LOGIC:
        return Logic(p.logicOp, sPacked, dst);
    case GX_BM_SUBTRACT:
    {
        u32 out = 0;
        for (int sh = 0; sh < 32; sh += 8)
        {
            const s32 v = s32((dst >> sh) & 0xFF) - s32((sPacked >> sh) & 0xFF);
            out |= u32(v < 0 ? 0 : v) << sh;
        }
        return out;
    }
    default:
    {
        const u32 dc[4] = {dst & 0xFF, (dst >> 8) & 0xFF, (dst >> 16) & 0xFF, dst >> 24}; // b g r a
        const u32 sc[4] = {sb, sg, sr, sa};
        const u32 da = dc[3];
        u32 out = 0;
        for (int k = 0; k < 4; k++)
        {
            const u32 fs = SrcFactor(p.blendSrc, sc[k], sa, dc[k], da);
            const u32 fd = DstFactor(p.blendDst, sc[k], sa, da);
            u32 v = (sc[k] * fs + dc[k] * fd + 127) / 255;
            v = v > 255 ? 255 : v;
            out |= v << (8 * k);
        }
        return out;
    }
    }
}

using BlendFunc = u32 (*)(const Pipe&, const GXTexel&, u32);

// The blend of a draw's state: the folded one for factor blending, Blend
// for the other modes (GXRasterBlend.cpp).
BlendFunc PickBlend(const Pipe& p);

// A pixel of a run waiting for its blend: where it goes and its colour
// after fog.
struct BlendItem
{
    u32 idx;
    GXTexel c;
};

using BlendRunFunc = void (*)(const Pipe&, const BlendItem*, u32, u32*);

// The run blend of a draw's state, for factor blending; null for the other
// modes, which blend pixel by pixel.
BlendRunFunc PickBlendRun(const Pipe& p);

// ---- one pixel ----------------------------------------------------------------------

// The filter and level(s) of each sampler for one triangle: lv2, when set,
// is the next smaller level, blended in with weight mip / 256.
struct TriSamplers
{
    GXSampleFunc fn[GX_MAX_TEXMAP];
    GXSampleSpanFunc span[GX_MAX_TEXMAP];
    GXSamplePackedFunc packed[GX_MAX_TEXMAP]; // span's samples packed
    const GXSampler* lv[GX_MAX_TEXMAP];
    const GXSampler* lv2[GX_MAX_TEXMAP];
    s32 mip[GX_MAX_TEXMAP];
};

inline u32 DepthToZ(f64 z)
{
    if (!(z > 0.0))
    {
        return 0;
    }
    if (z >= 1.0)
    {
        return GX_MAX_Z24;
    }
    return u32(z * f64(GX_MAX_Z24) + 0.5);
}

inline s32 ColorComp(f32 v)
{
    const s32 i = s32(v + 0.5f);
    return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// Fog amount 0..256 at a pixel of screen depth 0..1 and interpolated 1/w.
inline s32 FogAmount(const Pipe& p, f64 depth, f64 invW)
{
    f64 ze;
    if (p.fogOrtho)
    {
        ze = p.fogNear + depth * p.fogRange;
    }
    else
    {
        ze = invW > 0.0 ? 1.0 / invW : 1.0e30;
    }
    f64 x = (ze - p.fogStart) * p.fogScale;
    x = x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; // a NaN gives no fog
    f64 f;
    switch (p.fogMode)
    {
    case 1:
        f = x;
        break;
    case 2:
        f = 1.0 - std::exp2(-8.0 * x);
        break;
    default:
        f = 1.0 - std::exp2(-8.0 * x * x);
        break;
    }
    return s32(f * 256.0 + 0.5);
}

// ---- the row loops of the common configurations (GXRasterSpan.cpp) ----------------

// A row of a triangle for the row loops: its first pixel (row times the
// frame buffer's width), its first and last column, and the attributes,
// depth and 1/w at its first pixel. The attributes come first, on a
// boundary of eight floats, so that no group of eight crosses a line.
struct alignas(32) SpanRowAt
{
    f32 cur[kMaxAttr];
    u32 row;
    s64 lo, hi;
    f64 z, iw;
};

// Draws rows of a triangle one after the other, the state's set-up done
// once for them: (pipe, samplers, rows, row count, attribute steps a
// pixel, depth and 1/w steps a pixel, 1/w of a triangle without
// perspective, counts).
using SpanRowFunc = void (*)(const Pipe&, const TriSamplers&, const SpanRowAt*, u32, const f32*, f64, f64, f64,
                             Counters&);

template <bool Persp>
SpanRowFunc PickSpanRow(u8 kind);

// ---- the stepping of runs (GXRasterStep.cpp) ---------------------------------------

// Steps a run's attributes, depth and 1/w as GXLanesStep does (the same
// contract, the same bits), in lanes that need no transposition.
void StepRun(f32* cur, const f32* d, u32 count, u32 n, f32* out, u32 stride, GXLanesDepthStep* zs);
// Its lanes follow gGXLanesLevel (GXLanesSetLevel): the same bits whichever.

// StepRun for count attributes, with depth or without, picked once for the
// rows of a draw: the lanes' function itself where one steps them all,
// null for StepRun. PickStepWithDepth takes up to 8 attributes in one
// call, PickProgramStep up to 16.
using StepWithDepthFunc = void (*)(f32*, const f32*, u32, f32*, u32, GXLanesDepthStep*);
StepWithDepthFunc PickStepWithDepth(u32 count, bool depth);
StepWithDepthFunc PickProgramStep(u32 count, bool depth);
// Steps two runs side by side: (the runs' values, steps, lengths, outputs,
// stride, depth steps). Picked as the one-run forms are, null where the
// lanes have no such function.
using StepTwoFunc = void (*)(f32* const*, const f32*, const u32*, f32* const*, u32, GXLanesDepthStep* const*);
StepTwoFunc PickStepTwo(u32 count, bool depth);
StepTwoFunc PickProgramStepTwo(u32 count, bool depth);

// ---- recorded triangles ------------------------------------------------------------

// A triangle is set up when it is submitted (clipped, its bounds and
// fixed-point vertices worked out) and recorded with the compiled state it
// was submitted with; GXFlushDraws draws the recorded triangles band by
// band, every band's triangles in submission order, bands taken by the
// host threads. A pixel belongs to one band, so it sees its triangles in
// submission order however the bands are shared out, and its bytes and
// counts do not depend on the number of threads.

// An edge's bound on the rows (see DrawTri): N, the edge function's
// constant at the row's pixel 0 taken the way the edge bounds the row, at
// row 0 and its step a row, and the divisor 16 |dy| with its reciprocal.
// The first pixel inside a left edge, or the last inside a right one, is
// m = -floor(N / d); a horizontal edge (d = 1) leaves out the rows where
// N < 0. Every value is an integer well inside 2^53, exact as a
// double.
struct EdgeRows
{
    f64 n0, dn;
    f64 d, invD;
};

// What a recorded triangle's vertices give its rows: worked out where the
// triangle is drawn (SetUpPlanes).
struct TriPlanes
{
    SpanRowFunc spanRow;
    // A left edge, a right edge, then the third (third: 1 left, 2 right,
    // 0 horizontal): every triangle has one edge on each side.
    EdgeRows edge[3];
    u8 third;
    bool persp;
    f64 iwConst;  // 1/w of a triangle without perspective
    f64 fx0, fy0; // vertex 0, the planes' origin
    f64 z0, zdx, zdy;
    f64 w0, wdx, wdy;
    TriSamplers ts;
    f32 a0[kMaxAttr], adx[kMaxAttr], ady[kMaxAttr];
};

constexpr u32 kCornerFloats = 4 + kMaxAttr; // a recorded vertex at most

struct Tri
{
    // Left unset: RasterTriangle writes what it records (the record is
    // large to clear).
    Tri() {}
    const Pipe* p;
    s64 py0, py1, bx0, bx1; // rows and columns inside the scissor
    // The vertices in the order the edges walk them (edge i runs from
    // vertex i to vertex i + 1, clockwise on the screen): their fixed-point
    // positions, and one after another each one's x, y, z, 1/w and p's
    // numAttr attributes (colours, then texture coordinates, as the planes
    // number them), written first and only as far as they go.
    s64 X[3], Y[3];
    f32 corner[3 * kCornerFloats];
};

constexpr size_t kMaxTris = 32768; // recorded triangles that force a flush
// Recorded work (about pixels times stages, see sWork) that is queued at
// once, so that the threads draw it while the rest of the frame is
// recorded.
constexpr u64 kSubmitWork = u64(1) << 19;

// The recorded triangles (GXRasterBin.cpp).
extern std::vector<Tri> sTris;
extern u64 sWork; // about the pixels of the recorded triangles times their stages
Tri& NewTri();
// Queues the recorded triangles to be drawn band by band on the host
// threads, behind the work in flight (GXSubmitDraws).
void SubmitRecorded();
// Draws the recorded triangles and waits for everything in flight (GXFlushDraws).
void FlushRecorded();
// Whether queued work may stay in flight when the queuing call returns:
// with more than one host thread, unless the draw log, the frame file, the
// statistics or the reference path need each run's results as it ends.
bool DrawingBehind();

// Set-up (GXRasterSetup.cpp).
void MagFilters(const Pipe& p, TriSamplers& ts);
bool Finite(const GXRasterVertex& v);
bool InsideGuard(const GXRasterVertex& v);
// Culls, clips and sets up a triangle and records it.
void RasterTriangle(const GXRasterVertex& va, const GXRasterVertex& vb, const GXRasterVertex& vc, bool cull);
// The planes of a recorded triangle: pure functions of its vertices and
// state, the same values whichever thread works them out.
void SetUpPlanes(const Tri& t, TriPlanes& q);
// The planes of a triangle that more than one band draws: the first thread
// to come works them out into slot for every band after (ready goes from 0
// to 1 while it does, to 2 after; an atomic reference), one that comes
// meanwhile works them out into scratch.
const TriPlanes& EnsureSetUp(const Tri& t, u8& ready, TriPlanes& slot, TriPlanes& scratch);

// The rows [rowBegin, rowEnd) of a recorded triangle with its planes
// (GXRasterPixel.cpp).
void DrawTri(const Tri& t, const TriPlanes& q, s64 rowBegin, s64 rowEnd, Counters& k);
} // namespace gxraster

#endif
