/*
 * Three element behaviours: a button diagram with leader lines, a turning wireframe model, and a
 * gate driven by a condition object. PreUpdate moves state on each frame (labels, rotation,
 * condition result) and PreRender draws from it. The diagram and the wireframe both send their
 * primitives through Draw, so one hook can capture either, and both answer false from PreRender
 * because they do their own drawing. The wireframe needs Init to succeed first: it reads the block
 * from the package file and hands it to TakeAsset, which sets the pointers that the later calls
 * test.
 */
#include "zUICustomOverlay.h"

#include "xRegion.h"

#include "RwRenderState.h"
#include "iFile.h"
#include "iMath.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xFile.h"
#include "xMathInlines.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xText.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zConditional.h"
#include "zGameCalls.h"
#include "zLoadingScreen.h"
#include "zUI.h"
#include "zUIText.h"

#include <cmath>
#include <cstring>

// Degrees per second.
f32 WIREFRAME_ROTATE_SPEED = 25.0f;
// Visible steps per second, not a frame rate: with a speed of 25, the model is shown turning in
// jumps of 25 / 20 = 1.25 degrees.
f32 WIREFRAME_UPDATE_RATE = 20.0f;
bool inOverlayScreen = false;
f32 inOverlayScreenExitTimer = 0.0f;

namespace
{
zUICustomDrawHook sDrawHook = nullptr;

void Draw(RwPrimitiveType type, RwIm2DVertex* v, s32 count, RwImVertexIndex* idx, s32 icount)
{
    if (sDrawHook)
    {
        sDrawHook(type, v, count, idx, icount);
        return;
    }
    RwIm2DRenderIndexedPrimitive(type, v, count, idx, icount);
}

// ---- the controls diagram's tables ----

struct LabelRow
{
    const char* element;
    const char* text[2]; // first hero, second hero
};

// The first row may name an element that the scene lacks; UpdatePlayerText asserts on the others.
// Keep that row first when adding entries.
const LabelRow k_Labels[] = {
    {"UI PLY LSTICK TEXT", {"WIX TXT LEFTSTICK", "WIX TXT LEFTSTICK"}},
    {"UI PLY RIGHTSTICK TEXT", {"WIX TXT RIGHTSTICK", "WIX TXT RIGHTSTICK"}},
    {"UI PLY LTRIGGER TEXT", {"WIX TXT LTRIGGER", "WIX TXT LTRIGGER"}},
    {"UI PLY RTRIGGER TEXT", {"WIX TXT RTRIGGER", "WIX TXT RTRIGGER"}},
    {"UI PLY START TEXT", {"WIX TXT START", "WIX TXT START"}},
    {"UI PLY Y TEXT", {"WIX TXT Y", "WIX TXT Y"}},
    {"UI PLY X TEXT", {"WIX TXT X", "WIX TXT X"}},
    {"UI PLY A TEXT", {"WIX TXT A", "WIX TXT A"}},
    {"UI PLY B TEXT", {"WIX TXT B", "UZO TXT B"}},
    {"UI PLY WHITE TEXT", {"WIX TXT WHITE", "WIX TXT WHITE"}},
    {"UI MAIN TITLE TEXT", {"UI TXT OPTIONS-CONTROLS TITLE WIX", "UI TXT OPTIONS-CONTROLS TITLE UZO"}},
};

struct Point
{
    f32 x, y;
};

struct LeaderLine
{
    Point p0, p1, p2;
};

// Marks an absent point. Present compares both coordinates exactly, so a real point may have one
// of them at -1 but not both.
constexpr Point k_None = {-1.0f, -1.0f};

// Coordinates belong to a 640 by 480 screen and are scaled in AddSegment. A row draws p0 to p1 and
// p1 to p2; without p0 only the second segment is drawn, and without p1 nothing is.
const LeaderLine k_Lines[zUICustomControlOverlay::MAX_LINES] = {
    {{130, 210}, {130, 120}, {385, 120}},
    {k_None, {260, 260}, {385, 260}},
    {{120, 158}, {120, 150}, {385, 150}},
    {k_None, {290, 158}, {385, 158}},
    {k_None, k_None, k_None},
    {{280, 190}, {280, 190}, {385, 190}},
    {{250, 230}, {250, 295}, {385, 295}},
    {{280, 220}, {280, 330}, {385, 330}},
    {{312, 215}, {312, 225}, {385, 225}},
    {k_None, k_None, k_None},
    {{150, 260}, {280, 365}, {385, 365}},
};

bool Present(const Point& p)
{
    return !(p.x == -1.0f && p.y == -1.0f);
}

// Room for the full table: 11 lines of 2 segments make 22 quads, so 22 * 4 = 88 vertices and 22 *
// 6 = 132 indices. Raise both if MAX_LINES grows.
constexpr s32 k_MaxVertices = 88;
constexpr s32 k_MaxIndices = 132;

// Keeps the depth at least 0.00001 away from zero while preserving its sign.
f32 NearZ()
{
    f32 z = RwIm2DGetNearScreenZ();
    if (std::fabs(z) <= 0.00001f)
    {
        z = z >= 0.0f ? 0.00001f : -0.00001f;
    }
    return z;
}

// One segment as a quad 3 pixels wide.
void AddSegment(Point a, Point b, f32 z, RwIm2DVertex* v, s32& nv, RwImVertexIndex* idx, s32& ni)
{
    // Checked before anything is written, so a segment that does not fit is dropped whole and the
    // counts stay matched.
    if (nv + 4 > k_MaxVertices || ni + 6 > k_MaxIndices)
    {
        return;
    }
    const f32 sx = (f32)FB_XRES / 640.0f;
    const f32 sy = (f32)FB_YRES / 480.0f;
    a = {a.x * sx, a.y * sy};
    b = {b.x * sx, b.y * sy};
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const f32 len = xsqrt(dx * dx + dy * dy);
    // Half the width along the unit normal. From (130, 210) to (130, 120) at 640 by 480, dy is -90
    // and len 90, so nx is 1.5 and the quad spans x 128.5 to 131.5. Coinciding points get a zero
    // normal instead of a division by zero.
    const f32 nx = len > 0.0f ? -dy / len * 1.5f : 0.0f;
    const f32 ny = len > 0.0f ? dx / len * 1.5f : 0.0f;
    const Point corners[4] = {{a.x - nx, a.y - ny}, {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}};
    for (s32 i = 0; i < 4; i++)
    {
        RwIm2DVertex& o = v[nv + i];
        o = RwIm2DVertex{};
        o.x = corners[i].x;
        o.y = corners[i].y;
        o.z = z;
        o.r = 204;
        o.g = 127;
        o.b = 30;
        o.a = 255;
    }
    // Indices count from the start of the shared vertex array: the second quad uses 4, 5, 6, 6, 7,
    // 4.
    const RwImVertexIndex base = (RwImVertexIndex)nv;
    const RwImVertexIndex tris[6] = {0, 1, 2, 2, 3, 0};
    for (s32 i = 0; i < 6; i++)
    {
        idx[ni + i] = (RwImVertexIndex)(base + tris[i]);
    }
    nv += 4;
    ni += 6;
}
} // namespace

// Passing null goes back to drawing through the kit.
void zUICustomOverlaySetDrawHookForTests(zUICustomDrawHook draw)
{
    sDrawHook = draw;
}

// ---- control overlay ------------------------------------------------------------

void zUICustomControlOverlay::Init()
{
    controlCount = MAX_LINES;
    currPlayer = 0;
}

bool zUICustomControlOverlay::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventVisible:
        inOverlayScreen = true;
        break;
    case eEventInvisible:
        inOverlayScreen = false;
        // Armed on hiding, so the options screen can tell that the diagram has only just closed.
        inOverlayScreenExitTimer = 0.4f;
        break;
    case eEventPadPressX:
        // Only the number flips here; the labels follow at the next PreUpdate.
        currPlayer = currPlayer == 0 ? 1 : 0;
        break;
    default:
        break;
    }
    return true;
}

void zUICustomControlOverlay::PreUpdate(f32)
{
    UpdatePlayerText();
}

void zUICustomControlOverlay::UpdatePlayerText()
{
    const u32 who = currPlayer != 0 ? 1 : 0;
    for (u32 i = 0; i < sizeof(k_Labels) / sizeof(k_Labels[0]); i++)
    {
        xBase* b = zSceneFindObject(xStrHash(k_Labels[i].element));
        if (i != 0)
        {
            xASSERTMSG(b != nullptr, "text");
        }
        // Only text elements show texts; an object of another kind is left
        // alone.
        zUI* element = zUIElementOf(b);
        if (element == nullptr || !element->IsUIText())
        {
            continue;
        }
        static_cast<zUIText*>(element)->SetText(xTextFindString(xStrHash(k_Labels[i].text[who]), nullptr));
    }
}

bool zUICustomControlOverlay::PreRender() const
{
    RenderLines();
    return false;
}

void zUICustomControlOverlay::RenderLines() const
{
    RwIm2DVertex v[k_MaxVertices];
    RwImVertexIndex idx[k_MaxIndices];
    s32 nv = 0;
    s32 ni = 0;
    const f32 z = NearZ();
    // controlCount is a public field, so it is clamped to keep the loop inside k_Lines.
    const u32 n = controlCount < MAX_LINES ? controlCount : MAX_LINES;
    for (u32 i = 0; i < n; i++)
    {
        const LeaderLine& l = k_Lines[i];
        if (!Present(l.p1))
        {
            continue;
        }
        if (Present(l.p0))
        {
            AddSegment(l.p0, l.p1, z, v, nv, idx, ni);
        }
        if (Present(l.p2))
        {
            AddSegment(l.p1, l.p2, z, v, nv, idx, ni);
        }
    }
    // Leaves before any render state is touched.
    if (ni == 0)
    {
        return;
    }
    s32 shade = 0;
    s32 vertexAlpha = 0;
    RwRenderStateGetWrapper(rwRENDERSTATESHADEMODE, &shade);
    RwRenderStateGetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, &vertexAlpha);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTURERASTER, 0);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, 0);
    Draw(rwPRIMTYPETRILIST, v, nv, idx, ni);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, shade);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, vertexAlpha);
}

// ---- wireframe ------------------------------------------------------------------

void zUICustomWireframe::Init()
{
    char name[32];
    // Exactly 13 characters are copied, without a terminator; SCENEIDSTR continues the name right
    // behind them, and the hash of the whole name finds the asset.
    std::memcpy(name, "UI WIREFRAME ", 13);
    SCENEIDSTR(gLoadingSceneID, name + 13);
    // Cleared before the first early return, so that a scene without a usable wireframe leaves
    // null pointers, which PreUpdate and PreRender skip.
    rotation = 0.0f;
    vertices = nullptr;
    wireframeAsset = nullptr;
    wireframe = zWireframe{};

    PKRAssetTOCInfo info = {};
    if (!xSTGetAssetInfo(xStrHash(name), &info) || info.size == 0)
    {
        return;
    }
    // Rounds up to a multiple of 32: 100 becomes 131 & ~31 = 128. A size within 31 of the u32
    // limit would wrap to a small value, which the next test catches.
    const u32 rounded = (info.size + 31u) & ~31u;
    if (rounded < info.size)
    {
        return;
    }
    const char* path = xST_xAssetID_VEPFullPath(info.aid);
    xASSERTMSG(path != nullptr, "path");
    if (path == nullptr)
    {
        return;
    }
    zWireframeAsset* block = static_cast<zWireframeAsset*>(zUIAllocStaticMemory(rounded));
    if (block == nullptr)
    {
        return;
    }
    tag_xFile file = {};
    if (iFileOpen(path, IFILE_READ, &file) != 0)
    {
        return;
    }
    // Worked out in 64 bits because the sector product can exceed 32; iFileSeek takes a signed
    // 32-bit offset, so anything larger is refused, not truncated.
    const u64 offset = (u64)info.sector * iFileGetSectorSize(XFILE_DRIVE_CDVD) + info.plus_offset;
    bool ok = offset <= 0x7FFFFFFFu && iFileSeek(&file, (s32)offset, 0) >= 0;
    const u32 read = ok ? iFileRead(&file, block, rounded) : 0;
    // The close call stands first in the condition so that the file is closed even when the seek
    // failed.
    ok = iFileClose(&file) == 0 && ok;
    if (!ok)
    {
        return;
    }
    // The read may stop short at the end of the file: only what was read
    // is trusted.
    TakeAsset(block, read);
}

bool zUICustomWireframe::TakeAsset(zWireframeAsset* block, u32 bytesRead)
{
    wireframeAsset = nullptr;
    vertices = nullptr;
    wireframe = zWireframe{};
    dX = dY = 0.0f;
    zWireframe w;
    if (!WireframeAssetSetupPointers(block, bytesRead, w) || w.vertexCount == 0)
    {
        return false;
    }
    // Keeps the byte count passed to the allocator from wrapping in 32 bits.
    if (w.vertexCount > 0xFFFFFFFFu / sizeof(RwIm2DVertex))
    {
        return false;
    }
    RwIm2DVertex* v = static_cast<RwIm2DVertex*>(zUIAllocStaticMemory(w.vertexCount * (u32)sizeof(RwIm2DVertex)));
    if (v == nullptr)
    {
        return false;
    }
    f32 radius = 0.0f;
    f32 height = 0.0f;
    for (u32 i = 0; i < w.vertexCount; i++)
    {
        zWireframeVertex p;
        // Copied out rather than read in place, so the loop does not depend on how the vertices
        // are aligned in the block.
        std::memcpy(&p, &w.vertices[i], sizeof(p));
        // The model turns about its y axis, so the reach in x and z together bounds its width at
        // every angle. A lone point (3, 2, 4) gives radius 5, dX 10 and dY 2 * 2 * 1.333 = 5.332.
        radius = std::fmax(radius, xsqrt(p.x * p.x + p.z * p.z));
        height = std::fmax(height, std::fabs(p.y));
    }
    dX = 2.0f * radius;
    dY = 2.0f * height * 1.333f;
    xASSERTMSG(dX != 0.0f, "dX != 0.0f");
    xASSERTMSG(dY != 0.0f, "dY != 0.0f");
    // Stored only once every check has passed; a non-null wireframeAsset therefore implies a
    // vertex buffer of matching size.
    wireframeAsset = block;
    wireframe = w;
    vertices = v;
    return true;
}

void zUICustomWireframe::PreUpdate(f32 dt)
{
    if (wireframeAsset == nullptr)
    {
        return;
    }
    rotation += WIREFRAME_ROTATE_SPEED * dt;
    if (rotation > 360.0f)
    {
        // Removes all whole turns at once, so a long frame is handled too: 800 becomes 800 - 2 *
        // 360 = 80.
        rotation -= 360.0f * std::trunc(rotation / 360.0f);
    }
}

void zUICustomWireframe::Project() const
{
    const f32 sx = dX > 0.0f ? ui->current.width / dX : 0.0f;
    const f32 sy = dY > 0.0f ? ui->current.height / dY : 0.0f;
    // A flat model is scaled by the ratio it has.
    scale = dX > 0.0f && dY > 0.0f ? std::fmin(sx, sy) : std::fmax(sx, sy);
    // A scale of zero draws every point at the element's centre.
    if (!std::isfinite(scale))
    {
        scale = 0.0f;
    }
    const f32 q = WIREFRAME_UPDATE_RATE != 0.0f ? WIREFRAME_ROTATE_SPEED / WIREFRAME_UPDATE_RATE : 0.0f;
    // Rounds the angle down to a whole step while rotation itself keeps running smoothly: 31 /
    // 1.25 is 24.8, so 24 * 1.25 = 30 degrees are shown.
    const f32 shown = q != 0.0f ? std::trunc(rotation / q) * q : rotation;
    const f32 a = shown * 0.0174533f;
    // A fixed tilt in radians, about 20 degrees, applied after the turn.
    const f32 t = 0.349066f;
    const f32 ca = icos(a);
    const f32 sa = isin(a);
    const f32 ct = icos(t);
    const f32 st = isin(t);
    const f32 fx = (f32)FB_XRES / 640.0f;
    const f32 fy = (f32)FB_YRES / 480.0f;
    const zUI::State& s = ui->current;
    for (u32 i = 0; i < wireframe.vertexCount; i++)
    {
        zWireframeVertex p;
        std::memcpy(&p, &wireframe.vertices[i], sizeof(p));
        // Turn about y first, then tilt about x. At 90 degrees the point (1, 0, 0) gets xp 0 and
        // zp -1, and the tilt lifts it to ypp 0.342.
        const f32 xp = ca * p.x + sa * p.z;
        const f32 zp = -sa * p.x + ca * p.z;
        const f32 ypp = ct * p.y - st * zp;
        RwIm2DVertex& o = vertices[i];
        o.x = (s.x + s.width * 0.5f + xp * scale) * fx;
        // Subtracted because model y points up and screen y points down.
        o.y = (s.y + s.height * 0.5f - ypp * scale) * fy;
        o.z = 1.0f;
        o.r = o.g = o.b = o.a = 255;
    }
}

bool zUICustomWireframe::PreRender() const
{
    if (wireframeAsset == nullptr || vertices == nullptr || ui == nullptr)
    {
        return false;
    }
    Project();
    // Draw takes signed counts, and two indices go with each line, hence the halved limit on
    // lineCount.
    if (wireframe.lineCount == 0 || wireframe.lineCount > 0x7FFFFFFFu / 2 || wireframe.vertexCount > 0x7FFFFFFFu)
    {
        return false;
    }
    s32 shade = 0;
    s32 vertexAlpha = 0;
    s32 cull = 0;
    RwRenderStateGetWrapper(rwRENDERSTATESHADEMODE, &shade);
    RwRenderStateGetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, &vertexAlpha);
    RwRenderStateGetWrapper(rwRENDERSTATECULLMODE, &cull);
    RwRenderStateSetWrapper(rwRENDERSTATETEXTURERASTER, 0);
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, rwSHADEMODEFLAT);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, 0);
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
    xRenderStateZModesSet(0, 0);
    // The segments' point pairs are the index list.
    Draw(rwPRIMTYPELINELIST, vertices, (s32)wireframe.vertexCount,
         const_cast<RwImVertexIndex*>(reinterpret_cast<const RwImVertexIndex*>(wireframe.lines)),
         (s32)(wireframe.lineCount * 2));
    RwRenderStateSetWrapper(rwRENDERSTATESHADEMODE, shade);
    RwRenderStateSetWrapper(rwRENDERSTATEVERTEXALPHAENABLE, vertexAlpha);
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, cull);
    return false;
}

// ---- conditionally disabled -----------------------------------------------------

zUICustomConditionallyDisabled::zUICustomConditionallyDisabled(zUI* owner) : zUICustom(owner)
{
    const u32 widget = owner != nullptr && owner->asset != nullptr ? owner->asset->customWidget : 0;
    xBase* b = widget != 0 ? zSceneFindObject(widget) : nullptr;
    // The type is tested before the cast. On a mismatch m_pCondition stays null, and PreUpdate
    // then keeps the element enabled.
    if (b != nullptr && b->baseType == eBaseTypeCond)
    {
        m_pCondition = static_cast<_zConditional*>(b);
    }
    else if (b != nullptr)
    {
        xFAIL("Custom Widget Parameter doesn't match expected type. Should be a zConditional\n");
    }
    else
    {
        xFAIL("Custom Widget Parameter doesn't exist\n");
    }
}

void zUICustomConditionallyDisabled::PreUpdate(f32)
{
    if (m_pCondition == nullptr)
    {
        m_bCondition = true;
        return;
    }
    const bool v = zConditional_Evaluate(m_pCondition) != 0;
    // Acts on a change only. m_bCondition starts false, so a condition that is false from the
    // beginning triggers no menu move.
    if (v != m_bCondition)
    {
        // Stored before AutoMenu is called, so PreAutoMenu already answers false while the move
        // runs.
        m_bCondition = v;
        if (!v)
        {
            ui->AutoMenu(&zUIAsset::autoMenuUp, eEventUIAutoMenuRunUp);
        }
    }
}
