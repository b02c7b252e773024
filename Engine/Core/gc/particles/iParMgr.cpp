/*
 * Turns lists of particles into triangles in one shared buffer, gRenderBuffer. A drawing renderer
 * first calls Begin for the camera axes and the texture raster, then appends three or four
 * vertices per particle, and ends with iRenderFlush, which passes the batch to RwIm3D and resets
 * the counts. The buffer is also flushed midway when it fills up. The iRenderPush functions do not
 * draw what they append, so their caller must set the camera beforehand and flush afterwards.
 * iParMgrInit has to run before iParMgrColor is used.
 */
#include "iParMgr.h"

#include "OSReport.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xMat.h"
#include "xPar.h"
#include "xParCmd.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "xRenderBuffer.h"
#include "xstransvc.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
f32 gColorTable[256];
bool gColorTableBuilt = false;

iRenderFlushObserver sFlushObserver = nullptr;

constexpr f32 kPi = 3.14159265358979f;
// Quads (sprite, quad streak, flat, ground) per flush: 960 indices, 480
// vertices; streaks (three vertices, no indices) at most 477 vertices.
constexpr s32 kQuadIndexMax = 960;
// Vertices run out first: 480 / 4 is 120 quads, which take 720 of the 960 indices.
constexpr s32 kQuadVertexMax = 480;
constexpr s32 kStreakVertexMax = 477;
// The sprite renderer flushes once a particle takes it past these.
constexpr s32 kSpriteIndexFlush = 954;
// Tested after a sprite is added: 119 sprites give 476 and may stay, while the 120th gives 480 and
// forces a flush, so there is always room for the next four vertices.
constexpr s32 kSpriteVertexFlush = 476;
// A streak's tail trails its head by this many seconds of velocity.
constexpr f32 kStreakTail = 5.0f;

// The append code writes with no bounds test of its own and relies on these limits fitting the
// arrays.
static_assert(kQuadVertexMax <= s32(RENDERBUFFER_3D_VERTS) && kQuadIndexMax <= s32(RENDERBUFFER_INDICES));

// The texture cell of a particle: U0, V0, U1, V1.
struct Cell
{
    f32 u0, v0, u1, v1;
};

Cell CellOf(const xPar& p, const xParCmdTex* tex)
{
    if (tex == nullptr)
    {
        return Cell{0.0f, 0.0f, 1.0f, 1.0f};
    }
    // With x1 = 0, unit_width = 0.25 and column 2, u runs from 0.5 to 0.75.
    const f32 i = f32(p.m_texIdx[0]);
    const f32 j = f32(p.m_texIdx[1]);
    return Cell{tex->x1 + i * tex->unit_width, tex->y1 + j * tex->unit_height, tex->x1 + (i + 1.0f) * tex->unit_width,
                tex->y1 + (j + 1.0f) * tex->unit_height};
}

void Put(RxObjSpace3DVertex& v, const xVec3& pos, const u8 c[4], f32 u, f32 t)
{
    v.objVertex = RwV3d{pos.x, pos.y, pos.z};
    v.color = RwRGBA{c[0], c[1], c[2], c[3]};
    v.u = u;
    v.v = t;
}

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Scale(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
xVec3 Xyz(const xVec4& a)
{
    return xVec3{a.x, a.y, a.z};
}

f32 RotAngle(u8 b)
{
    // The byte range spans a full turn: 51 gives 2 pi / 5, and 255 gives 2 pi, the same direction
    // as 0.
    return b != 0 ? f32(b) * 2.0f * kPi / 255.0f : 0.0f;
}

// Appends a quad's four vertices and its six indices (pattern offset by
// the vertices already in the buffer).
void PushQuad(const RxObjSpace3DVertex q[4], const u16 pattern[6])
{
    tagiRenderInput& b = gRenderBuffer;
    const s32 base = b.m_vertexCount;
    std::memcpy(b.m_vertex + base, q, 4 * sizeof(RxObjSpace3DVertex));
    for (s32 k = 0; k < 6; k++)
    {
        // With 8 vertices already stored, the pattern 0 1 2 0 2 3 becomes 8 9 10 8 10 11. The base
        // must be read before the counts move on.
        b.m_index[b.m_indexCount + k] = u16(base + pattern[k]);
    }
    b.m_indexCount += 6;
    b.m_vertexCount += 4;
}

// For corners listed around the edge; both triangles share the diagonal from 0 to 2.
const u16 kQuadPattern[6] = {0, 1, 2, 0, 2, 3};
// For corners where 0 and 1 lie opposite each other and form the shared diagonal. A renderer's
// corner order and its pattern must be changed together.
const u16 kFanPattern[6] = {0, 1, 2, 3, 0, 1};

void FlushIfFull()
{
    // Called before an append, since PushQuad itself does not check for room.
    if (gRenderBuffer.m_indexCount + 6 > kQuadIndexMax || gRenderBuffer.m_vertexCount + 4 > kQuadVertexMax)
    {
        iRenderFlush();
    }
}

// The common start: the camera axes, and the system's texture raster when
// its texture asset exists (with `clearMissing`, a null raster when it
// does not).
void Begin(void* data, bool clearMissing)
{
    iRenderSetCameraViewMatrix(nullptr);
    const xParSys* s = static_cast<const xParSys*>(data);
    const u32 id = (s != nullptr && s->tasset != nullptr) ? s->tasset->textureID : 0;
    RwTexture* t = id != 0 ? static_cast<RwTexture*>(xSTFindAsset(id)) : nullptr;
    if (t != nullptr)
    {
        // A texture without a raster leaves the raster state as it was, even with clearMissing
        // set.
        if (RwRaster* r = RwTextureGetRaster(t))
        {
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, r);
        }
    }
    else if (clearMissing)
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    }
}

void RenderStreaks(void* data, xParGroup* g)
{
    Begin(data, true);
    tagiRenderInput& b = gRenderBuffer;
    const xVec3 right = Xyz(b.m_camViewR);
    for (xPar* p = g != nullptr ? g->m_root : nullptr; p != nullptr; p = p->m_next)
    {
        if (b.m_vertexCount + 3 > kStreakVertexMax)
        {
            iRenderFlush(); // what another drawer left
        }
        // The triangle has its tip at the particle and its base at the tail: position x = 10 with
        // velocity 1 puts the tail at 5. The full m_size goes to each side of the tail, so the
        // base is twice that wide.
        const xVec3 tail = Sub(p->m_pos, Scale(p->m_vel, kStreakTail));
        const xVec3 w = Scale(right, p->m_size);
        RxObjSpace3DVertex* v = b.m_vertex + b.m_vertexCount;
        Put(v[0], Add(tail, w), p->m_c, 1.0f, 0.0f);
        Put(v[1], Sub(tail, w), p->m_c, 0.0f, 0.0f);
        Put(v[2], p->m_pos, p->m_c, 0.5f, 1.0f);
        // No index is added; with m_indexCount at 0, the flush draws the vertices in order as a
        // plain triangle list.
        b.m_vertexCount += 3;
        if (b.m_vertexCount + 3 > kStreakVertexMax)
        {
            iRenderFlush();
        }
    }
    iRenderFlush();
}
} // namespace

void iParMgrReport(const char* fmt, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    OSReport("%s", text);
}

void iParMgrInit()
{
    if (gColorTableBuilt)
    {
        return;
    }
    for (s32 i = 0; i < 256; i++)
    {
        gColorTable[i] = f32(i) / 255.0f;
    }
    gColorTableBuilt = true;
}

void iParMgrUpdate(f32)
{
}

f32 iParMgrColor(u8 v)
{
    return gColorTable[v];
}

void iRenderSetFlushObserver(iRenderFlushObserver fn)
{
    sFlushObserver = fn;
}

void iRenderSetCameraViewMatrix(xMat4x3* m)
{
    tagiRenderInput& b = gRenderBuffer;
    if (m != nullptr)
    {
        b.m_camViewMatrix = *m;
    }
    else
    {
        RwCamera* cam = RwCameraGetCurrentCamera();
        RwFrame* f = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
        const RwMatrix* rm = f != nullptr ? RwFrameGetMatrix(f) : nullptr;
        xASSERTMSG(rm != nullptr, "m");
        // With no current camera the previous matrix stays in use, and the axes below are derived
        // from it again.
        if (rm != nullptr)
        {
            static_assert(sizeof(RwMatrix) == sizeof(xMat4x3));
            std::memcpy(&b.m_camViewMatrix, rm, sizeof(xMat4x3));
        }
    }
    const xMat4x3& v = b.m_camViewMatrix;
    // The right and up axes are stored negated, and the drawing code adds and subtracts them as
    // they are. Dropping both signs would rotate the texture on the sprites by half a turn.
    b.m_camViewR = xVec4{-v.right.x, -v.right.y, -v.right.z, 0.0f};
    b.m_camViewU = xVec4{-v.up.x, -v.up.y, -v.up.z, 0.0f};
}

void iRenderTrianglesImmediate(int, int, void* vertices, int vertexCount, unsigned short* indices, int indexCount)
{
    if (vertices == nullptr || vertexCount <= 0)
    {
        return;
    }
    // World space: the vertices' colours and texture coordinates.
    if (RwIm3DTransform(static_cast<RwIm3DVertex*>(vertices), RwUInt32(vertexCount), nullptr,
                        rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA) != nullptr)
    {
        if (indexCount != 0 && indices != nullptr)
        {
            RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices, indexCount);
        }
        else
        {
            RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
        }
        // Pairs with a successful transform only; when RwIm3DTransform returns null there is
        // nothing to end.
        RwIm3DEnd();
    }
}

void iRenderFlush()
{
    tagiRenderInput& b = gRenderBuffer;
    if (b.m_vertexCount > 0)
    {
        if (sFlushObserver != nullptr)
        {
            // The observer runs before the draw and the reset, so it gets the complete batch.
            sFlushObserver(b.m_vertex, b.m_vertexCount, b.m_index, b.m_indexCount);
        }
        iRenderTrianglesImmediate(b.m_vertexType, b.m_vertexTypeSize, b.m_vertex, b.m_vertexCount, b.m_index,
                                  b.m_indexCount);
    }
    // Reset even when nothing was drawn, so that leftover indices cannot join the next batch.
    b.m_vertexCount = 0;
    b.m_indexCount = 0;
}

void iRenderPushQuadStreak(xPar* p, xParCmdTex* tex)
{
    FlushIfFull();
    const Cell c = CellOf(*p, tex);
    const xVec3 tail = Sub(p->m_pos, Scale(p->m_vel, kStreakTail));
    const xVec3 w = Scale(Xyz(gRenderBuffer.m_camViewR), p->m_size);
    RxObjSpace3DVertex q[4];
    // Corners go from the head to the tail and back, round the edge as kQuadPattern needs; v1 lies
    // at the head and v0 at the tail.
    Put(q[0], Sub(p->m_pos, w), p->m_c, c.u0, c.v1);
    Put(q[1], Sub(tail, w), p->m_c, c.u0, c.v0);
    Put(q[2], Add(tail, w), p->m_c, c.u1, c.v0);
    Put(q[3], Add(p->m_pos, w), p->m_c, c.u1, c.v1);
    PushQuad(q, kQuadPattern);
}

void iRenderPushFlat(xPar* p, xParCmdTex* tex)
{
    FlushIfFull();
    const Cell c = CellOf(*p, tex);
    const f32 h = 0.5f * p->m_size;
    xMat3x3 rot;
    // Only the first rotation byte is used, and corner drops the height parts of the axes, so the
    // quad stays level.
    xMat3x3Euler(&rot, RotAngle(p->m_rotdeg[0]), 0.0f, 0.0f);
    const xVec3 r = Scale(rot.right, h);
    const xVec3 a = Scale(rot.at, h);
    const xVec3& pos = p->m_pos;
    // Horizontal: every corner at the particle's height.
    auto corner = [&](f32 sr, f32 sa) {
        return xVec3{pos.x + sr * r.x + sa * a.x, pos.y, pos.z + sr * r.z + sa * a.z};
    };
    RxObjSpace3DVertex q[4];
    Put(q[0], corner(-1.0f, -1.0f), p->m_c, c.u0, c.v0);
    Put(q[1], corner(1.0f, -1.0f), p->m_c, c.u1, c.v0);
    Put(q[2], corner(1.0f, 1.0f), p->m_c, c.u1, c.v1);
    Put(q[3], corner(-1.0f, 1.0f), p->m_c, c.u0, c.v1);
    PushQuad(q, kQuadPattern);
}

void iParMgrRenderParSys_Sprite(void* data, xParGroup* g)
{
    Begin(data, false);
    tagiRenderInput& b = gRenderBuffer;
    xASSERTMSG(b.m_indexCount == 0, "gRenderBuffer.m_indexCount == 0");
    xASSERTMSG(b.m_vertexCount == 0, "gRenderBuffer.m_vertexCount == 0");
    // Whatever another drawer left is dropped, not drawn with these.
    b.m_indexCount = 0;
    b.m_vertexCount = 0;
    const xVec3 camR = Xyz(b.m_camViewR);
    const xVec3 camU = Xyz(b.m_camViewU);
    const xParCmdTex* tex = g != nullptr ? g->m_cmdTex : nullptr;
    for (xPar* p = g != nullptr ? g->m_root : nullptr; p != nullptr; p = p->m_next)
    {
        const Cell c = CellOf(*p, tex);
        // Half the size goes to each side of the centre, so m_size is the full edge length here,
        // unlike in the streaks.
        const f32 h = 0.5f * p->m_size;
        const xVec3 r = Scale(camR, h);
        const xVec3 u = Scale(camU, h);
        RxObjSpace3DVertex q[4];
        Put(q[0], Sub(Sub(p->m_pos, r), u), p->m_c, c.u0, c.v0);
        Put(q[1], Add(Add(p->m_pos, r), u), p->m_c, c.u1, c.v1);
        Put(q[2], Sub(Add(p->m_pos, r), u), p->m_c, c.u1, c.v0);
        Put(q[3], Add(Sub(p->m_pos, r), u), p->m_c, c.u0, c.v1);
        PushQuad(q, kFanPattern);
        if (b.m_indexCount > kSpriteIndexFlush || b.m_vertexCount > kSpriteVertexFlush)
        {
            iRenderFlush();
        }
    }
    iRenderFlush();
}

void iParMgrRenderParSys_Streak(void* data, xParGroup* g)
{
    RenderStreaks(data, g);
}

void iParMgrRenderParSys_InvStreak(void* data, xParGroup* g)
{
    // Same geometry as the streak renderer above; a change in RenderStreaks affects both.
    RenderStreaks(data, g);
}

void iParMgrRenderParSys_QuadStreak(void* data, xParGroup* g)
{
    Begin(data, true);
    for (xPar* p = g != nullptr ? g->m_root : nullptr; p != nullptr; p = p->m_next)
    {
        // g cannot be null here, because the loop starts with no particle when it is.
        iRenderPushQuadStreak(p, g->m_cmdTex);
    }
    iRenderFlush();
}

void iParMgrRenderParSys_Flat(void* data, xParGroup* g)
{
    Begin(data, false);
    for (xPar* p = g != nullptr ? g->m_root : nullptr; p != nullptr; p = p->m_next)
    {
        iRenderPushFlat(p, g->m_cmdTex);
    }
    iRenderFlush();
}

void iParMgrRenderParSys_Ground(void* data, xParGroup* g)
{
    Begin(data, false);
    for (xPar* p = g != nullptr ? g->m_root : nullptr; p != nullptr; p = p->m_next)
    {
        FlushIfFull();
        const Cell c = CellOf(*p, g->m_cmdTex);
        const f32 h = 0.5f * p->m_size;
        xMat3x3 rot;
        // Three rotation bytes count here, and the axes keep their height parts, so this quad can
        // tilt, while the one from iRenderPushFlat cannot.
        xMat3x3Euler(&rot, RotAngle(p->m_rotdeg[0]), RotAngle(p->m_rotdeg[1]), RotAngle(p->m_rotdeg[2]));
        const xVec3 r = Scale(rot.right, h);
        const xVec3 a = Scale(rot.at, h);
        RxObjSpace3DVertex q[4];
        Put(q[0], Sub(Sub(p->m_pos, r), a), p->m_c, c.u0, c.v0);
        Put(q[1], Add(Add(p->m_pos, r), a), p->m_c, c.u1, c.v1);
        Put(q[2], Sub(Add(p->m_pos, r), a), p->m_c, c.u1, c.v0);
        Put(q[3], Add(Sub(p->m_pos, r), a), p->m_c, c.u0, c.v1);
        PushQuad(q, kFanPattern);
    }
    iRenderFlush();
}

void iParMgrRenderParSys_Static(void*, xParGroup*)
{
}
