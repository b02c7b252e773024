/*
 * Keeps a fixed table of pointers to caller-owned line records and draws each live one as a
 * four-vertex strip. Adding a record puts it in a slot with its live bit set, the update ages it
 * until that bit drops, and the render pass walks the same table. Init fetches the raster that the
 * pass binds, so it has to run first.
 */
#include "zActionLine.h"

#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xString.h"
#include "xstransvc.h"

namespace
{
// An expired record stays in its slot until it is removed or another record takes the slot, so a
// non-null entry does not mean a visible line.
_tagActionLine* sActionLine[k_ACTIONLINE_SLOTS] = {};
RwRaster* sActionLineRaster = nullptr;
RwIm3DVertex sVerts[4];

bool Live(const _tagActionLine* l)
{
    return l != nullptr && (l->flags & k_ACTIONLINE_LIVE) != 0;
}
} // namespace

void zActionLineInit()
{
    for (_tagActionLine*& s : sActionLine)
    {
        s = nullptr;
    }
    static const u32 texture = xStrHash("action_line");
    const RwTexture* t = static_cast<const RwTexture*>(xSTFindAssetOfType(texture, xFourCC("RWTX")));
    sActionLineRaster = t != nullptr ? t->raster : nullptr;
}

void zActionLineUpdate(f32 dt)
{
    for (_tagActionLine* l : sActionLine)
    {
        if (Live(l))
        {
            l->time_left -= dt;
            if (l->time_left <= 0.0f)
            {
                l->flags &= ~k_ACTIONLINE_LIVE;
            }
        }
    }
}

void zActionLineRender()
{
    // Bound once for the whole pass: RenderActionLine sets no texture itself and draws with
    // whatever raster is current.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, sActionLineRaster);
    for (_tagActionLine* l : sActionLine)
    {
        if (Live(l))
        {
            RenderActionLine(l);
        }
    }
}

void RenderActionLine(_tagActionLine* l)
{
    xASSERTMSG(l != nullptr, "l");
    if (l == nullptr)
    {
        return;
    }
    // The second vertex keeps (0, 0) as the first does.
    static const f32 uv[4][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < 4; i++)
    {
        RwIm3DVertex& v = sVerts[i];
        v = RwIm3DVertex{};
        v.objVertex = RwV3d{l->pos[i].x, l->pos[i].y, l->pos[i].z};
        v.color = RwRGBA{255, 255, 255, 128};
        v.u = uv[i][0];
        v.v = uv[i][1];
    }
    if (RwIm3DTransform(sVerts, 4, nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA) != nullptr)
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
}

bool zActionLineAdd(_tagActionLine* line, const xVec3 (&pos)[4], f32 time)
{
    if (line == nullptr)
    {
        return false;
    }
    // Looking for the record itself first keeps it from taking two slots; each later search is
    // skipped once slot is set.
    s32 slot = -1;
    for (s32 i = 0; i < k_ACTIONLINE_SLOTS && slot < 0; i++)
    {
        slot = sActionLine[i] == line ? i : slot;
    }
    for (s32 i = 0; i < k_ACTIONLINE_SLOTS && slot < 0; i++)
    {
        slot = sActionLine[i] == nullptr ? i : slot;
    }
    for (s32 i = 0; i < k_ACTIONLINE_SLOTS && slot < 0; i++)
    {
        slot = !Live(sActionLine[i]) ? i : slot;
    }
    if (slot < 0)
    {
        xFAIL("FindFreeActionLine, oh dear we have run out of available lightning slots!!\n");
        return false;
    }
    // The record is written only after a slot is found, so a refused add leaves it as it was.
    for (int i = 0; i < 4; i++)
    {
        line->pos[i] = pos[i];
    }
    line->time_left = time;
    line->flags |= k_ACTIONLINE_LIVE;
    sActionLine[slot] = line;
    return true;
}

void zActionLineRemove(const _tagActionLine* line)
{
    for (_tagActionLine*& s : sActionLine)
    {
        if (s == line && line != nullptr)
        {
            s = nullptr;
        }
    }
}

namespace zActionLine_internal
{
const RwIm3DVertex* Vertices()
{
    return sVerts;
}

RwRaster* Raster()
{
    return sActionLineRaster;
}

_tagActionLine* const* Slots()
{
    return sActionLine;
}
} // namespace zActionLine_internal
