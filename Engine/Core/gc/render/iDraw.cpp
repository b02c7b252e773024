/*
 * Collects debug lines and shaded triangles in fixed arrays and draws each kind in one batch, and
 * also controls frame-buffer writes, the PAL picture origin and scratch memory in a spare frame
 * buffer. Queued points are moved to world space on entry, so one draw call can serve shapes that
 * came with different matrices. iDrawBegin has to run before a frame's shapes are queued and
 * iDrawEnd after them; iXFBreset has to run before iXFBalloc.
 */
#include "iDraw.h"
#include "iDebug.h"

#include "GX.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRenderState.h"
#include "VIVideo.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xRegion.h"
#include "xRenderState.h"
#include "xScreenDump.h"

#include <algorithm>
#include <cmath>

RxObjSpace3DVertex gLineVerts[IDRAW_MAX_LINE_VERTS];
RwImVertexIndex gLineIndicies[IDRAW_MAX_LINE_INDICES];
u32 gNumLineVerts = 0;
u32 gNumLineIndices = 0;
RxObjSpace3DVertex gShadedVerts[IDRAW_MAX_SHADED_VERTS];
u32 gNumShadedVerts = 0;

namespace
{
u32 lastSetFBMSK = 0;

constexpr u32 FB_XRES = 640;
constexpr u32 FB_YRES = 480;

// Blocks are cut from next towards end and are never given back one by one; iXFBreset releases
// them all together. A null next means there is no buffer.
struct XfbAllocator
{
    u8* base;
    u8* next;
    u8* end;
};
XfbAllocator xfb = {nullptr, nullptr, nullptr};
void* xfbDisp = nullptr;
void* xfbCopy = nullptr;

RwV3d Transform(const RwMatrix* m, const RwV3d& p)
{
    if (!m)
    {
        return p;
    }
    return {m->right.x * p.x + m->up.x * p.y + m->at.x * p.z + m->pos.x,
            m->right.y * p.x + m->up.y * p.y + m->at.y * p.z + m->pos.y,
            m->right.z * p.x + m->up.z * p.y + m->at.z * p.z + m->pos.z};
}

RxObjSpace3DVertex Vertex(const RwV3d& p, xColor_tag c)
{
    RxObjSpace3DVertex v{};
    v.objVertex = p;
    v.color = {c.r, c.g, c.b, c.a};
    return v;
}

std::uintptr_t RoundUp32(std::uintptr_t v)
{
    return (v + 31) & ~std::uintptr_t(31);
}
} // namespace

void iDrawBegin()
{
    gNumLineVerts = 0;
    gNumLineIndices = 0;
    gNumShadedVerts = 0;
}

// Reads the queues without emptying them, so without a following iDrawBegin the old shapes would
// be drawn again and keep taking up room.
void iDrawEnd()
{
    if ((xglobals && xglobals->PlaybackMode) || gScreenDump)
    {
        return;
    }
    if (gNumLineIndices >= 2)
    {
        RwMatrix identity{};
        identity.right.x = identity.up.y = identity.at.z = 1.0f;
        if (RwIm3DTransform(gLineVerts, gNumLineVerts, &identity,
                            rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_ALLOPAQUE))
        {
            RwIm3DRenderIndexedPrimitive(rwPRIMTYPELINELIST, gLineIndicies, static_cast<RwInt32>(gNumLineIndices));
            RwIm3DEnd();
        }
        iDebugNoteScreenDrawing(); // debug drawing: the release build has none
    }
    if (gNumShadedVerts >= 3)
    {
        // The caller's cull mode and depth test are read before they are changed and put back
        // afterwards, even when the transform fails and nothing is drawn.
        s32 cull = 0;
        s32 ztest = 0;
        RwRenderStateGetWrapper(rwRENDERSTATECULLMODE, &cull);
        RwRenderStateGetWrapper(rwRENDERSTATEZTESTENABLE, &ztest);
        RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
        xRenderStateZModesSet(1, 1);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        if (RwIm3DTransform(gShadedVerts, gNumShadedVerts, nullptr, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA))
        {
            RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
            RwIm3DEnd();
        }
        iDebugNoteScreenDrawing();
        RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, cull);
        xRenderStateZModesSet(1, ztest);
    }
}

void iQueueLineList(xColor_tag colour, const RwV3d* vertices, const u32* indices, const RwMatrix* matrix,
                    u32 vertexCount, u32 indexCount)
{
    if (!vertices || (indexCount && !indices))
    {
        return;
    }
    const u32 totalIndices = gNumLineIndices + indexCount;
    // The limit itself is refused: 39990 queued indices plus 10 make 40000, and the list is
    // dropped. Both totals are checked before anything is written, so a refused list leaves the
    // queues as they were.
    if (totalIndices >= IDRAW_MAX_LINE_INDICES)
    {
        DBprintf(DBML_USER, "iQueueLineList:max num indices reached:%u\n", totalIndices);
        return;
    }
    const u32 totalVerts = gNumLineVerts + vertexCount;
    if (totalVerts >= IDRAW_MAX_LINE_VERTS)
    {
        DBprintf(DBML_USER, "iQueueLineList:max num verts reached:%u\n", totalVerts);
        return;
    }
    for (u32 i = 0; i < indexCount; i++)
    {
        // Uses the vertex count from before this list is added: with 8 vertices queued, the list's
        // index 3 becomes 11. The counters therefore move only after both loops.
        gLineIndicies[gNumLineIndices + i] = static_cast<RwImVertexIndex>(gNumLineVerts + indices[i]);
    }
    for (u32 i = 0; i < vertexCount; i++)
    {
        gLineVerts[gNumLineVerts + i] = Vertex(Transform(matrix, vertices[i]), colour);
    }
    gNumLineIndices = totalIndices;
    gNumLineVerts = totalVerts;
}

void iDrawShadedQuad(xColor_tag colour, const RwMatrix* matrix, const RwV3d* a, const RwV3d* b, const RwV3d* c,
                     const RwV3d* d, s32 cullMode)
{
    if (gNumShadedVerts + 6 >= IDRAW_MAX_SHADED_VERTS)
    {
        return;
    }
    const RwV3d pa = Transform(matrix, *a);
    const RwV3d pb = Transform(matrix, *b);
    const RwV3d pc = Transform(matrix, *c);
    const RwV3d pd = Transform(matrix, *d);
    if (cullMode == 1 || cullMode == 2)
    {
        RwCamera* cam = RwCameraGetCurrentCamera();
        RwFrame* frame = cam ? RwCameraGetFrame(cam) : nullptr;
        const RwMatrix* ltm = frame ? RwFrameGetLTM(frame) : nullptr;
        if (ltm)
        {
            // The sign of side tells which side of the quad's plane the camera is on. For a =
            // (0,0,0), b = (1,0,0), c = (1,1,0) the normal is (0,0,1); a camera at z = 5 gives
            // side = 5, so mode 1 keeps the quad and mode 2 drops it. An edge-on quad, or one
            // queued with no current camera, is kept.
            const RwV3d e1 = {pb.x - pa.x, pb.y - pa.y, pb.z - pa.z};
            const RwV3d e2 = {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
            const RwV3d n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            const f32 side = n.x * (ltm->pos.x - pa.x) + n.y * (ltm->pos.y - pa.y) + n.z * (ltm->pos.z - pa.z);
            if ((cullMode == 1 && side < 0.0f) || (cullMode == 2 && side > 0.0f))
            {
                return;
            }
        }
    }
    const RwV3d tri[6] = {pa, pb, pd, pb, pd, pc};
    for (const RwV3d& p : tri)
    {
        gShadedVerts[gNumShadedVerts++] = Vertex(p, colour);
    }
}

void iDrawSetFBMSK(u32 value, u32 mask, bool)
{
    // Bits outside mask keep their last value: 0x00FFFFFF with value and mask both 0xFF000000
    // becomes 0xFFFFFFFF.
    lastSetFBMSK = (value & mask) | (lastSetFBMSK & ~mask);
    if (mask & 0xFF000000)
    {
        const u32 alpha = lastSetFBMSK >> 24;
        // GX can only switch alpha writes on or off as a whole, so a partly set alpha byte leaves
        // the switch as it was.
        if (alpha == 0)
        {
            GXSetAlphaUpdate(GX_TRUE);
        }
        else if (alpha == 0xFF)
        {
            GXSetAlphaUpdate(GX_FALSE);
        }
    }
    if (mask & 0x00FFFFFF)
    {
        // Colour has a single switch too, and one masked bit is enough to stop writes to all three
        // channels.
        GXSetColorUpdate((lastSetFBMSK & 0x00FFFFFF) == 0 ? GX_TRUE : GX_FALSE);
    }
}

u32 iDrawGetFBMSK()
{
    return lastSetFBMSK;
}

void iDrawSetDisplayOffset(f32 fx, f32 fy)
{
    if (!zMainIsPAL() || !RwGameCubeCurrentRenderMode)
    {
        return;
    }
    // Clamped before the cast, since converting a negative float to u16 is undefined. An fx of 0.1
    // gives 40 + 64 = 104, which is held to 80.
    const f32 x = std::clamp(PAL_OFFX + fx * static_cast<f32>(FB_XRES), 0.0f, 80.0f);
    const f32 y = std::clamp(PAL_OFFY + fy * static_cast<f32>(FB_YRES), 0.0f, 551.0f);
    RwGameCubeCurrentRenderMode->viXOrigin = static_cast<u16>(x);
    RwGameCubeCurrentRenderMode->viYOrigin = static_cast<u16>(y);
    VIConfigure(RwGameCubeCurrentRenderMode);
}

void iXFBinit()
{
    RwGameCubeGetXFBs(&xfbDisp, &xfbCopy);
}

void iXFBreset()
{
    iXFBinit();
    xfb.base = static_cast<u8*>(xfbCopy);
    if (!xfb.base)
    {
        xfb.next = xfb.end = nullptr;
        return;
    }
    // Blocks start on a 32-byte boundary even when the buffer does not; end still counts from
    // base, so the rounding never reaches past the buffer.
    xfb.next = reinterpret_cast<u8*>(RoundUp32(reinterpret_cast<std::uintptr_t>(xfb.base)));
    xfb.end = xfb.base + FB_XRES * FB_YRES * 2;
}

void* iXFBalloc(u32 size)
{
    const std::uintptr_t rounded = RoundUp32(size);
    // Compares against the room left rather than moving next first, so a refused request changes
    // nothing. A size of 33 takes 64 bytes.
    if (!xfb.next || rounded > static_cast<std::uintptr_t>(xfb.end - xfb.next))
    {
        return IXFB_FULL;
    }
    void* block = xfb.next;
    xfb.next += rounded;
    return block;
}
