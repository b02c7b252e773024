/*
 * Draws screen-wide effects: colour fades, letterbox bars, camera-facing glare quads and lens
 * flares. Fades and both kinds of glare follow the same pattern: a call sets up module state, the
 * update ages it by dt, and a render call turns what is still active into immediate-mode
 * primitives. Lens flares are gathered from scene assets on scene entry into a table of sources.
 * Each flare render consumes a list copied from that table and then rebuilds it, so
 * xScrFxLensFlare_SceneEnter must run before sources can be drawn, and xScrFxLensFlare_SceneExit
 * drops everything again.
 */
#include "xScrFx.h"

#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwIm3D.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iScrFx.h"
#include "xCameraFX.h"
#include "xDebug.h"
#include "xDynAsset.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xGroup.h"
#include "xIM.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xRand.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// ---- module state

_xFadeData mFade;

// Bar heights: mLetterboxO is the height drawn now, mLetterboxTO the height it moves toward, and
// sLetterBoxSize the height an opened letterbox aims for.
f32 mLetterboxO = 0.0f;
f32 mLetterboxTO = 0.0f;
f32 sLetterBoxSize = 0.0f;
u8 sLetterBoxAlpha = 255;

// A slot is in use while its flags are nonzero. Clearing flags is all it takes to free one; the
// other fields keep their old values.
xGlare sGlare[k_XSCRFX_GLARE_SLOTS];

// Size of the current video mode, or FB_XRES by FB_YRES when the query fails or reports an empty
// mode. The mode starts zeroed, so flags read 0 if the query leaves it untouched.
void ScreenSize(f32& w, f32& h, u32* flags = nullptr)
{
    RwVideoMode mode{};
    if (RwEngineGetVideoModeInfo(&mode, RwEngineGetCurrentVideoMode()) && mode.width > 0 && mode.height > 0)
    {
        w = (f32)mode.width;
        h = (f32)mode.height;
    }
    else
    {
        w = (f32)FB_XRES;
        h = (f32)FB_YRES;
    }
    if (flags)
    {
        *flags = mode.flags;
    }
}

// Returns c + a * sa + b * sb. With signs of -1 and 1 the four combinations give the corners of a
// quad centred on c, whose half extents are the lengths of a and b.
xVec3 Corner(const xVec3& c, const xVec3& a, f32 sa, const xVec3& b, f32 sb)
{
    return xVec3{c.x + a.x * sa + b.x * sb, c.y + a.y * sa + b.y * sb, c.z + a.z * sa + b.z * sb};
}

// Returns the length from before scaling, so callers can spot a zero vector. Such a vector is left
// as it is instead of being divided by zero.
f32 Normalize(xVec3& v)
{
    const f32 len = xVec3Length(&v);
    if (len > 0.0f)
    {
        v *= 1.0f / len;
    }
    return len;
}
} // namespace

s32 g_debugRenderSafeArea = 0;

// Refers to the live state, so the values change with later fade calls.
const _xFadeData& xScrFxFadeData()
{
    return mFade;
}

// ---- start-up and the frame

void xScrFxInit()
{
    std::memset(&mFade, 0, sizeof(mFade));
    xScrFXGlareInit();
    iScrFxInit();
    xCameraFXInit();
}

void xScrFxReset()
{
    xScrFXGlareReset();
}

// The fade stands still while the game is paused, but the glares have no such check here and go on
// ageing by the dt passed in.
void xScrFxUpdate(RwCamera*, f32 dt)
{
    xScrFxFadeUpdate(dt);
    xScrFXGlareUpdate(dt);
    xScrFX_PulseGlaresUpdate(dt);
}

namespace
{
// Outlines the centred safe area with four red strips, two pixels thick and lying just outside it.
// For 640 x 480 and a factor of 0.9 the area is 576 x 432, so the margins are 32 and 24 and the
// area runs from (32, 24) to (608, 456).
void RenderSafeArea()
{
    f32 w = 0.0f;
    f32 h = 0.0f;
    u32 flags = 0;
    ScreenSize(w, h, &flags);
    const f32 factor = (flags & 0x300) ? 0.9f : 0.85f;
    const u32 sw = (u32)(w * factor);
    const u32 sh = (u32)(h * factor);
    const f32 mx = (f32)(((u32)w - sw) / 2);
    const f32 my = (f32)(((u32)h - sh) / 2);
    const f32 x2 = mx + (f32)sw;
    const f32 y2 = my + (f32)sh;
    xScrFxDrawBox(mx - 2.0f, my - 2.0f, x2 + 2.0f, my, 255, 0, 0, 255, false);
    xScrFxDrawBox(mx - 2.0f, y2, x2 + 2.0f, y2 + 2.0f, 255, 0, 0, 255, false);
    xScrFxDrawBox(mx - 2.0f, my, mx, y2, 255, 0, 0, 255, false);
    xScrFxDrawBox(x2, my, x2 + 2.0f, y2, 255, 0, 0, 255, false);
}
} // namespace

void xScrFxRender(RwCamera*)
{
    iScrFxBegin();
    xScrFxFadeRender();
    // Drawn after the fade, so the outline stays visible over a fully opaque one.
    if (g_debugRenderSafeArea)
    {
        RenderSafeArea();
    }
    iScrFxEnd();
}

// ---- fade

void xScrFxFade(const xColor_tag* src, const xColor_tag* dest, f32 seconds, s32 hold)
{
    if (seconds < 0.0f)
    {
        seconds = 0.0f;
    }
    mFade.active = 1;
    mFade.src = src ? *src : xColor_tag{0, 0, 0, 0};
    mFade.dest = dest ? *dest : xColor_tag{0, 0, 0, 0};
    mFade.time_passed = 0.0f;
    mFade.time_total = seconds;
    mFade.hold_at_dest = hold ? 1 : 0;
}

// Removes the fade at once, without running on to dest. This is also how a held fade is lifted.
void xScrFxStopFade()
{
    mFade.active = 0;
}

void xScrFxFadeUpdate(f32 dt)
{
    const xGlobals& g = zGlobalsGet();
    // A forced cutscene with a manager present cancels the fade outright, held ones included. A
    // pause, by contrast, just freezes it.
    if (g.ForceCutscene != 0 && g.cmgr != nullptr)
    {
        mFade.active = 0;
        return;
    }
    if (zGameIsPaused() || !mFade.active)
    {
        return;
    }
    mFade.time_passed += dt;
    // Testing for the end first also keeps a fade of zero seconds away from the division below: it
    // finishes on its first update with a dt of 0 or more.
    if (mFade.time_passed >= mFade.time_total)
    {
        if (mFade.hold_at_dest)
        {
            mFade.current_color = mFade.dest;
        }
        else
        {
            mFade.active = 0;
        }
        return;
    }
    const f32 t = mFade.time_passed / mFade.time_total;
    // The four channels are walked as bytes from r, so xColor_tag must keep r, g, b and a adjacent
    // and in the same order in all three colours.
    const u8* s = &mFade.src.r;
    const u8* d = &mFade.dest.r;
    u8* c = &mFade.current_color.r;
    for (s32 i = 0; i < 4; i++)
    {
        // The difference is taken as signed so that falling channels work too: from 200 to 100 at
        // t = 0.5 gives -50 + 200 = 150. Fractions are cut off, so 0 to 255 at t = 0.25 gives 63.
        c[i] = (u8)(s32)((f32)((s32)d[i] - (s32)s[i]) * t + (f32)s[i]);
    }
}

void xScrFxFadeRender()
{
    if (!mFade.active)
    {
        return;
    }
    f32 w = 0.0f;
    f32 h = 0.0f;
    ScreenSize(w, h);
    const xColor_tag& c = mFade.current_color;
    // Drawn at the far screen z, the one case here where xScrFxDrawBox puts the z-write state
    // back.
    xScrFxDrawBox(0.0f, 0.0f, w, h, c.r, c.g, c.b, c.a, true);
}

// ---- letterbox

void xScrFxLetterBoxSetSize(f32 size)
{
    sLetterBoxSize = size / 480.0f * (f32)FB_YRES;
}

void xScrFxLetterBoxSetAlpha(u8 alpha)
{
    sLetterBoxAlpha = alpha;
}

// Returns a fraction of the screen height: a size set as 48 comes back as 0.1.
f32 xScrFxLetterBoxGetSizeInScreenPercent()
{
    return FB_YRES ? sLetterBoxSize / (f32)FB_YRES : 0.0f;
}

// Sets the target height; the bars themselves move in xScrFxRenderLetterBox. A running menu turns
// any request into a close.
void xScrFxLetterbox(s32 on)
{
    if (zMenuRunning())
    {
        on = 0;
    }
    if (on)
    {
        mLetterboxTO = sLetterBoxSize;
        const xGlobals& g = zGlobalsGet();
        // Before the first frame and during playback the bars take their full height at once
        // instead of sliding in.
        if (g.beforeFirstFrame || g.PlaybackMode != 0)
        {
            mLetterboxO = mLetterboxTO;
        }
    }
    else
    {
        mLetterboxTO = 0.0f;
    }
}

// Zeroes the current height along with the target, so the bars vanish without sliding out.
void xScrFxLetterboxReset()
{
    mLetterboxO = 0.0f;
    mLetterboxTO = 0.0f;
}

f32 xScrFxLetterboxCurrent()
{
    return mLetterboxO;
}

f32 xScrFxLetterboxTarget()
{
    return mLetterboxTO;
}

// Moves the bars one step toward their target and draws them, so it has to be called each frame
// for the slide to progress. While scene drawing is off the height stays where it is, apart from
// the playback snap, which comes first.
void xScrFxRenderLetterBox(RwCamera*)
{
    if (zGlobalsGet().PlaybackMode != 0)
    {
        mLetterboxO = mLetterboxTO = sLetterBoxSize;
    }
    if (!zSceneDrawingEnabled())
    {
        return;
    }
    // The bars move 100 units per unit of sTimeElapsed. If that is 0.02 the step is 2, so a height
    // of 47 with a target of 48 is clamped to 48 rather than overshooting to 49.
    const f32 step = 100.0f * sTimeElapsed;
    if (mLetterboxO < mLetterboxTO)
    {
        mLetterboxO = mLetterboxO + step < mLetterboxTO ? mLetterboxO + step : mLetterboxTO;
    }
    else if (mLetterboxO > mLetterboxTO)
    {
        mLetterboxO = mLetterboxO - step > mLetterboxTO ? mLetterboxO - step : mLetterboxTO;
    }
    if (mLetterboxO > 0.0f)
    {
        // The UI flag follows the drawn height, not the target, so it stays set until a closing
        // letterbox has reached 0. It is not raised during a pause, though one already raised
        // remains.
        if (!zUIMgrGetScreenLetterBox() && !zGameIsPaused())
        {
            zUIMgrSetScreenLetterBox(true);
        }
        f32 w = 0.0f;
        f32 h = 0.0f;
        ScreenSize(w, h);
        xScrFxDrawBox(0.0f, 0.0f, w, mLetterboxO, 0, 0, 0, sLetterBoxAlpha, false);
        xScrFxDrawBox(0.0f, h - mLetterboxO, w, h, 0, 0, 0, sLetterBoxAlpha, false);
    }
    else if (zUIMgrGetScreenLetterBox())
    {
        zUIMgrSetScreenLetterBox(false);
    }
}

// ---- boxes

void xScrFxDrawBox(f32 x1, f32 y1, f32 x2, f32 y2, u8 r, u8 g, u8 b, u8 a, bool far)
{
    // Corners in strip order: top left, top right, bottom left, bottom right. That lets the plain
    // indices 0 to 3 form the two triangles.
    const f32 xs[4] = {x1, x2, x1, x2};
    const f32 ys[4] = {y1, y1, y2, y2};
    const f32 us[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const f32 vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const f32 z = far ? RwIm2DGetFarScreenZ() : RwIm2DGetNearScreenZ();
    RwIm2DVertex v[4];
    for (s32 i = 0; i < 4; i++)
    {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].z = z;
        v[i].r = r;
        v[i].g = g;
        v[i].b = b;
        v[i].a = a;
        v[i].u = us[i];
        v[i].v = vs[i];
    }
    RwImVertexIndex idx[4] = {0, 1, 2, 3};
    if (far)
    {
        // The far box saves the z-write state and restores it afterwards. The near branch leaves z
        // writes switched on.
        s32 zwrite = 0;
        RwRenderStateGetWrapper(rwRENDERSTATEZWRITEENABLE, &zwrite);
        xRenderStateZModesSet(1, 0);
        RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRISTRIP, v, 4, idx, 4);
        xRenderStateZModesSet(zwrite, 0);
    }
    else
    {
        xRenderStateZModesSet(1, 0);
        RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRISTRIP, v, 4, idx, 4);
    }
}

void xScrFxDrawScreenSizeRectangle()
{
    f32 w = 0.0f;
    f32 h = 0.0f;
    ScreenSize(w, h);
    xScrFxDrawBox(0.0f, 0.0f, w, h, 0, 0, 0, 255, false);
}

// ---- glare slots

void xScrFXGlareInit()
{
    for (xGlare& g : sGlare)
    {
        g.flags = 0;
    }
}

void xScrFXGlareReset()
{
    xScrFXGlareInit();
}

// Null for a slot outside 0 to k_XSCRFX_GLARE_SLOTS - 1. A free slot still yields a pointer, so
// check flags to learn whether it is in use.
xGlare* xScrFXGlareGet(s32 slot)
{
    return slot >= 0 && slot < k_XSCRFX_GLARE_SLOTS ? &sGlare[slot] : nullptr;
}

void xScrFXGlareDisable(s32 slot)
{
    xGlare* g = xScrFXGlareGet(slot);
    xASSERTMSG(g != nullptr, "glare slot %d outside the %d slots", slot, k_XSCRFX_GLARE_SLOTS);
    if (g)
    {
        g->flags = 0;
    }
}

// Changes just the values supplied: a null pos or a negative lifetime or intensity keeps what the
// slot has. Flags are not touched, so this does not bring a disabled slot back to life.
void xScrFXGlareChange(s32 slot, const xVec3* pos, f32 lifetime, f32 intensity)
{
    xGlare* g = xScrFXGlareGet(slot);
    xASSERTMSG(g != nullptr, "glare slot %d outside the %d slots", slot, k_XSCRFX_GLARE_SLOTS);
    if (g == nullptr)
    {
        return;
    }
    if (pos)
    {
        g->pos = *pos;
    }
    if (lifetime >= 0.0f)
    {
        g->lifetime = lifetime;
    }
    if (intensity >= 0.0f)
    {
        g->intensity = intensity;
    }
}

// Ages the slots in use. Lifetime alone decides when a slot is freed; a glare whose intensity has
// reached 0 keeps its slot until the time runs out.
void xScrFXGlareUpdate(f32 dt)
{
    for (xGlare& g : sGlare)
    {
        if (!g.flags)
        {
            continue;
        }
        g.lifetime -= dt;
        g.intensity -= dt * g.intensityFadeRate;
        if (g.lifetime <= 0.0f)
        {
            g.flags = 0;
        }
    }
}

namespace
{
// Clears the whole vertex first, so members not set here are zero rather than left over from an
// earlier use of the buffer.
void SetVertex(RxObjSpace3DVertex& v, const xVec3& p, f32 u, f32 tv, u8 r, u8 g, u8 b, u8 a)
{
    v = RxObjSpace3DVertex{};
    v.objVertex = RwV3d{p.x, p.y, p.z};
    v.color = RwRGBA{r, g, b, a};
    v.u = u;
    v.v = tv;
}

// Group position of the camera: the glare slides toward it.
const xVec3* CameraGroupPos()
{
    static xMat4x3 m;
    if (RwCamera* cam = globalCamera)
    {
        if (RwFrame* f = RwCameraGetFrame(cam))
        {
            const RwMatrix* ltm = RwFrameGetLTM(f);
            m.pos = xVec3{ltm->pos.x, ltm->pos.y, ltm->pos.z};
            return &m.pos;
        }
    }
    return nullptr;
}
} // namespace

// Draws each slot in use as a textured quad spanned by the view's right and up axes. The render
// changes state as well as drawing: it moves the stored glare position.
void xScrFXGlareRender(const xMat4x3& view)
{
    for (xGlare& g : sGlare)
    {
        if (!g.flags)
        {
            continue;
        }
        xVec3 right = view.right;
        xVec3 up = view.up;
        xVec3 at = view.at;
        Normalize(right);
        Normalize(up);
        Normalize(at);
        // size is the full edge length here, so a size of 2 puts the corners 1 unit from the
        // centre.
        right *= 0.5f * g.size;
        up *= 0.5f * g.size;
        xVec3 d;
        xVec3Sub(&d, &g.pos, &view.pos);
        const f32 len = Normalize(d);
        // A glare exactly at the view position has no direction, and its length of 0 would be a
        // divisor below.
        if (len == 0.0f)
        {
            continue;
        }
        // Maps the cosine between view.at and the direction to the glare from -1..1 to 0..1.
        // Raised to the fourth power it falls off fast: 1 straight along view.at, 0.0625 at a
        // right angle, 0 directly opposite. With intensity 1 at distance 10, a glare straight
        // along view.at gets k = 0.1.
        const f32 f = (1.0f + xVec3Dot(&d, &at)) * 0.5f;
        const f32 k = f * f * f * f * g.intensity / len;
        if (k == 0.0f)
        {
            continue;
        }
        if (const xVec3* cam = CameraGroupPos())
        {
            xVec3 toCam;
            xVec3Sub(&toCam, cam, &g.pos);
            if (Normalize(toCam) > 0.0f)
            {
                // Moves the stored position 0.5 units toward the camera, so the shift adds up over
                // successive draws. The brightness k was worked out from the position before the
                // move.
                xVec3AddScaled(&g.pos, &toCam, 0.5f);
            }
        }
        // Colours of these glares are already on a 0 to 255 scale, unlike the pulse glares' 0 to
        // 1. Just the alpha is scaled by k: 255 at k = 0.1 becomes 25.
        const u8 r = (u8)(s32)g.col[0];
        const u8 gg = (u8)(s32)g.col[1];
        const u8 b = (u8)(s32)g.col[2];
        const u8 a = (u8)(s32)(g.col[3] * k);
        RxObjSpace3DVertex v[4];
        SetVertex(v[0], Corner(g.pos, up, -1.0f, right, -1.0f), 0.0f, 0.0f, r, gg, b, a);
        SetVertex(v[1], Corner(g.pos, up, -1.0f, right, 1.0f), 0.0f, 1.0f, r, gg, b, a);
        SetVertex(v[2], Corner(g.pos, up, 1.0f, right, -1.0f), 1.0f, 0.0f, r, gg, b, a);
        SetVertex(v[3], Corner(g.pos, up, 1.0f, right, 1.0f), 1.0f, 1.0f, r, gg, b, a);
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, g.raster);
        xIMRenderLegacy(v, 4, nullptr, rwPRIMTYPETRISTRIP);
    }
}

void xScrFXFullScreenGlareRender()
{
}

// ---- pulse glares

xPulseGlareMgr glare_mgr;

namespace
{
// The remainder lies between -99 and 99, so the noise lies between -0.02475 and 0.02475.
// render_pulse_glare adds it to the size when flag 0x80 is set: a remainder of 50 turns a size of
// 0.3 into 0.3125.
void xPulseFnNoise(xPulse* p)
{
    p->noise = (f32)((s32)xrand_RandomInt32() % 100) / 4000.0f;
}

void update_pulse_glare(xPulseGlare& g, f32 dt)
{
    // Flag 0x2 gives the glare a limited life. When it is over, both 0x2 and the active flag 0x1
    // are cleared and elapsed is back at 0, ready for the slot's next use. Without 0x2 the glare
    // stays until someone clears 0x1.
    if (g.flags & 0x2)
    {
        g.elapsed += dt;
        if (g.elapsed >= g.lifetime)
        {
            g.elapsed = 0.0f;
            g.flags &= ~0x3;
        }
    }
    if (g.cb_update_size)
    {
        g.cb_update_size(&g.p);
    }
}

// Draws one pulse glare, with flags choosing its shape: 0x20 shifts the centre along dir, 0x40
// keeps the view's right axis, 0x10 inverts the facing value, 0x4 keeps the size constant, 0x80
// adds noise and 0x8 rolls the quad.
void render_pulse_glare(const xMat4x3& view, xPulseGlare& g)
{
    xVec3 right = view.right;
    xVec3 up = view.up;
    xVec3 centre = g.pos;
    if (g.flags & 0x20)
    {
        xVec3AddScaled(&centre, &g.dir, g.scale_dir);
    }
    Normalize(right);
    Normalize(up);
    // Written back to the slot, so a direction stored with another length comes out of the first
    // draw with length 1.
    Normalize(g.dir);
    xVec3 toCam;
    xVec3Sub(&toCam, &view.pos, &centre);
    Normalize(toCam);
    if (!(g.flags & 0x40))
    {
        // Builds the quad from the view's up axis and a side axis perpendicular to both up and
        // dir, rather than turning it fully to the viewer. When dir is parallel to up the cross
        // product is zero and the quad has no width.
        xVec3Cross(&right, &up, &g.dir);
        Normalize(right);
    }
    // The cosine between the glare's direction and the way to the viewer: 1 when it points at the
    // viewer, 0 side on, negative when it points away. With flag 0x10 these become 0, 1 and more
    // than 1, so the glare is strongest from behind.
    f32 d = xVec3Dot(&g.dir, &toCam);
    xASSERTMSG(d <= 1.0f + 1e-5f && xVec3Length(&g.dir) > 0.0f, " vectors are not normalized !!!");
    if (g.flags & 0x10)
    {
        d = 1.0f - d;
    }
    const f32 extra = (g.flags & 0x80) ? g.p.noise : 0.0f;
    // Without flag 0x4 the facing value decides both whether the glare is drawn, against the
    // threshold in cfg[0], and how large it is. size is a half extent here: 0.3 at d = 1 with no
    // noise gives a quad 0.6 across.
    if (!(g.flags & 0x4))
    {
        if (d <= g.cfg[0])
        {
            return;
        }
        right *= d * (g.size + extra);
        up *= d * (g.size + extra);
    }
    else
    {
        right *= g.size + extra;
        up *= g.size + extra;
    }
    if (g.flags & 0x8)
    {
        xMat3x3 rot;
        // The roll about view.at grows in proportion to d. Both axes go through the same matrix,
        // so the quad keeps its shape.
        xMat3x3Rot(&rot, &view.at, 45.0f * d * 0.5f * 0.3181818f);
        xVec3 r2;
        xVec3 u2;
        xMat3x3RMulVec(&r2, &rot, &right);
        xMat3x3RMulVec(&u2, &rot, &up);
        right = r2;
        up = u2;
    }
    const u8 r = (u8)(s32)(g.col[0] * 255.0f);
    const u8 gg = (u8)(s32)(g.col[1] * 255.0f);
    const u8 b = (u8)(s32)(g.col[2] * 255.0f);
    const u8 a = (u8)(s32)(g.col[3] * 255.0f);
    // One buffer shared by all pulse glares and overwritten by each draw, so this must not run on
    // two threads at once.
    static RxObjSpace3DVertex v[4];
    SetVertex(v[0], Corner(centre, up, -1.0f, right, -1.0f), 0.0f, 0.0f, r, gg, b, a);
    SetVertex(v[1], Corner(centre, up, -1.0f, right, 1.0f), 0.0f, 1.0f, r, gg, b, a);
    SetVertex(v[2], Corner(centre, up, 1.0f, right, -1.0f), 1.0f, 0.0f, r, gg, b, a);
    SetVertex(v[3], Corner(centre, up, 1.0f, right, 1.0f), 1.0f, 1.0f, r, gg, b, a);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, g.raster);
    xIMRenderLegacy(v, 4, nullptr, rwPRIMTYPETRISTRIP);
}
} // namespace

// Returns each slot to its defaults with flags 0. Neither update nor render touches a slot until
// flag 0x1 is set, so fill in the other fields before setting it.
void xPulseGlareMgr::init()
{
    for (xPulseGlare& g : glares)
    {
        g = xPulseGlare{};
        g.cfg[0] = std::cos(90.0f);
        g.cfg[1] = 30.0f;
        g.cfg[2] = 1.0f;
        g.cb_update_size = xPulseFnNoise;
        g.cb_update_rot = nullptr;
        g.scale_dir = 1.0f;
        g.elapsed = 0.0f;
        g.lifetime = 0.1f;
        g.size = 0.3f;
        g.angle = 0.0f;
        g.p = xPulse{200.0f, 0.0f, 2.0f, 20.0f, 0.0f};
        g.flags = 0;
        g.raster = nullptr;
        g.col[0] = g.col[1] = g.col[2] = g.col[3] = 1.0f;
    }
}

void xPulseGlareMgr::update(f32 dt)
{
    for (xPulseGlare& g : glares)
    {
        if (g.flags & 0x1)
        {
            update_pulse_glare(g, dt);
        }
    }
}

void xPulseGlareMgr::render(const xMat4x3& view)
{
    for (xPulseGlare& g : glares)
    {
        if (g.flags & 0x1)
        {
            render_pulse_glare(view, g);
        }
    }
}

// Neither xScrFxInit nor xScrFxReset calls this directly; the pulse slots get their defaults
// through this separate call.
void xScrFX_PulseGlaresReset()
{
    glare_mgr.init();
}

void xScrFX_PulseGlaresUpdate(f32 dt)
{
    glare_mgr.update(dt);
}

void xScrFX_PulseGlaresRender(const xMat4x3& view)
{
    glare_mgr.render(view);
}

// ---- lens flares

iScrFxLensFlare sFlare[k_XSCRFX_MAX_FLARES];
s32 sNumFlares = 0;
xScrFxLensFlareSource* sFlareSource = nullptr;
s32 sNumFlareSources = 0;
// Near and far distance followed by their squares: 40 and 80 give 1600 and 6400. The squares are
// compared with the flares' dist2, which avoids a square root.
xScrFxLensFlareParams sLensFlareParams = {40.0f, 80.0f, 1600.0f, 6400.0f};
RwFrame* gxFlareFrame = nullptr;
RwTexture* gxFlareTexture = nullptr;
s32 gxLensFlareDebug = 0;
s32 dumpFlares = 0;

namespace
{
// The squares are left at 0 because scene entry recomputes them once any parameter asset has been
// read.
const xScrFxLensFlareParams sDefaultLensFlareParams = {40.0f, 80.0f, 0.0f, 0.0f};

constexpr u32 kDYNA = xFourCC("DYNA");

// The side table of element arrays, one per source asset (by asset id).
xScrFxLensFlareElementArray* sElementArrays = nullptr;
// Entries filled, and below it the room allocated. The capacity is one entry per source asset,
// since all records of an asset share its entry.
s32 sNumElementArrays = 0;
s32 sMaxElementArrays = 0;

// Laid directly over the asset's bytes, a 16-byte head and then the position. The size assertion
// guards that layout: adding or reordering members would make the code read the wrong bytes.
struct location_asset
{
    u8 head[16];
    xVec3 loc;
    static const char* type_name() { return "location"; }
};
static_assert(sizeof(location_asset) == 28);

struct pointer_asset
{
    u8 head[16];
    xVec3 loc;
    f32 yaw;
    f32 pitch;
    f32 roll;
};
static_assert(sizeof(pointer_asset) == 40);

const xDynAsset* AsDyn(const void* asset)
{
    return static_cast<const xDynAsset*>(asset);
}

// Checks an asset's head before its record is used. All mismatches are logged before returning, so
// one run shows everything wrong with an asset. The size is a minimum: a 28-byte record with 2
// links needs 28 + 64 = 92 bytes, and a larger asset passes.
bool CheckDyn(const void* asset, u32 size, const char* typeName, u16 version, u32 recordSize, bool links)
{
    // Has to come first, since the checks below read version, type and link count from the head.
    if (asset == nullptr || size < sizeof(xDynAsset))
    {
        DBprintf(DBML_ERR, "%s - asset of %u bytes is smaller than its head.\n", typeName, size);
        return false;
    }
    const xDynAsset* d = AsDyn(asset);
    const char* name = xSTAssetName(d->base.id);
    name = name ? name : "?";
    bool ok = true;
    if (d->version != version)
    {
        DBprintf(DBML_ERR, "%s %s - Wrong version: %d (expected %d).  Get latest and repack.\n", typeName, name,
                 d->version, version);
        ok = false;
    }
    const u32 expected = recordSize + (links ? 32u * d->base.linkCount : 0u);
    if (size < expected)
    {
        DBprintf(DBML_ERR, "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.\n", typeName, name,
                 (s32)size, (s32)expected);
        ok = false;
    }
    if (d->type != xStrHash(typeName))
    {
        DBprintf(DBML_ERR, "%s %s - Wrong type hash: %08X (expected %08X).\n", typeName, name, d->type,
                 xStrHash(typeName));
        ok = false;
    }
    return ok;
}

// Resolves an id to the things it stands for, calls fn on each and returns how many there were.
// Kind 0 is a live entity, 1 a bare vector asset, 2 a location, 3 a pointer and 4 a lens flare
// element. Groups are opened recursively, and a member reached by two paths counts twice. With a
// null fn it just counts, which is how callers size their arrays beforehand.
s32 ObjRecurseDepth(u32 id, xScrFxObjCB fn, void* data, s32 depth)
{
    if (id == 0)
    {
        return 0;
    }
    // Scene objects take precedence over assets. An object that is neither group nor entity gives
    // 0, without a second look among the assets.
    if (xBase* b = zSceneFindObject(id))
    {
        if (b->baseType == eBaseTypeGroup)
        {
            // The limit also ends the walk when groups contain each other in a loop, which would
            // otherwise recurse without end.
            if (depth >= k_XSCRFX_OBJRECURSE_DEPTH)
            {
                DBprintf(DBML_ERR, "lens flare object %08X: groups nested deeper than %d are not followed\n", id,
                         k_XSCRFX_OBJRECURSE_DEPTH);
                return 0;
            }
            xGroup* g = static_cast<xGroup*>(b);
            const u32 n = xGroupGetCount(g);
            s32 found = 0;
            for (u32 i = 0; i < n; i++)
            {
                found += ObjRecurseDepth(xGroupGetItem(g, i), fn, data, depth + 1);
            }
            return found;
        }
        if (b->baseFlags & k_XBASE_IS_ENTITY)
        {
            if (fn)
            {
                fn(b, 0, data);
            }
            return 1;
        }
        return 0;
    }
    u32 size = 0;
    void* asset = xSTFindAsset(id, &size);
    if (asset == nullptr)
    {
        return 0;
    }
    u32 kind = 0;
    // An asset of exactly the size of a vector has no head to identify it and is taken as a plain
    // position. Larger ones are told apart by the type hash in their head and must be big enough
    // for the matching record.
    if (size == sizeof(xVec3))
    {
        kind = 1;
    }
    else if (size >= sizeof(xDynAsset))
    {
        const u32 type = AsDyn(asset)->type;
        if (type == xStrHash("location") && size >= sizeof(location_asset))
        {
            kind = 2;
        }
        else if (type == xStrHash("pointer") && size >= sizeof(pointer_asset))
        {
            kind = 3;
        }
        else if (type == xStrHash(xScrFxLensFlareElement::type_name()) && xScrFxLensFlareElementCheck(asset, size))
        {
            kind = 4;
        }
    }
    if (kind == 0)
    {
        return 0;
    }
    if (fn)
    {
        fn(asset, kind, data);
    }
    return 1;
}

// Appends without a bounds check. The array must have been sized with CountElementCB over the same
// id, which accepts the same kind, so the two functions have to change together.
void LensFlareElementCB(void* object, u32 kind, void* data)
{
    xScrFxLensFlareElementArray* a = static_cast<xScrFxLensFlareElementArray*>(data);
    if (kind != 4)
    {
        return; // only elements belong in an element chain
    }
    a->elements[a->numElements++] = static_cast<xScrFxLensFlareElement*>(object);
}

// Counts an element chain's elements without storing them.
void CountElementCB(void* object, u32 kind, void* data)
{
    (void)object;
    if (kind == 4)
    {
        ++*static_cast<u32*>(data);
    }
}

xScrFxLensFlareElementArray* FindElementArray(u32 sourceID)
{
    for (s32 i = 0; i < sNumElementArrays; i++)
    {
        if (sElementArrays[i].sourceID == sourceID)
        {
            return &sElementArrays[i];
        }
    }
    return nullptr;
}

// Finds or builds the element list of a source asset. The list is cached by asset id, so a source
// attached to a group of five entities gets five records sharing one list. The result is null when
// the table is full, and the drawing code accepts that.
xScrFxLensFlareElementArray* BuildElementArray(xScrFxLensFlareSourceAsset* src)
{
    const u32 sourceID = AsDyn(src)->base.id;
    if (xScrFxLensFlareElementArray* a = FindElementArray(sourceID))
    {
        return a;
    }
    if (sNumElementArrays >= sMaxElementArrays)
    {
        return nullptr;
    }
    u32 count = 0;
    ObjRecurse(src->elementID, CountElementCB, &count);
    xScrFxLensFlareElementArray& a = sElementArrays[sNumElementArrays++];
    a.sourceID = sourceID;
    a.numElements = 0;
    a.elements = nullptr;
    a.textures = nullptr;
    if (count != 0)
    {
        a.elements = static_cast<xScrFxLensFlareElement**>(
            xMemAlloc(gActiveHeap, count * (u32)sizeof(void*), 0, 0, sourceID, "xScrFx.cpp", __func__, __LINE__));
        a.textures = static_cast<RwTexture**>(
            xMemAlloc(gActiveHeap, count * (u32)sizeof(void*), 0, 0, sourceID, "xScrFx.cpp", __func__, __LINE__));
        // The entry stays in the table with no elements, so the source still exists but draws
        // nothing, and later records of the same source do not retry the allocation.
        if (a.elements == nullptr || a.textures == nullptr)
        {
            a.elements = nullptr;
            a.textures = nullptr;
            return &a;
        }
        ObjRecurse(src->elementID, LensFlareElementCB, &a);
    }
    xASSERTMSG(a.numElements == count, "numElements == source->asset->numElements");
    // Every element of a source draws with one texture, the first element's.
    u32 textureID = 0;
    // Drawing uses textures[0] for the whole source. A first element without a usable texture
    // therefore leaves the source with nothing to draw, whatever the later elements have.
    for (u32 i = 0; i < a.numElements; i++)
    {
        xScrFxLensFlareElement* e = a.elements[i];
        a.textures[i] = nullptr;
        const char* name = xSTAssetName(AsDyn(e)->base.id);
        if (e->textureID == 0)
        {
            DBprintf(DBML_WARN, "lens flare element %s has no texture!\n", name ? name : "?");
            continue;
        }
        if (textureID == 0)
        {
            textureID = e->textureID;
        }
        else if (e->textureID != textureID)
        {
            const char* tex = xSTAssetName(e->textureID);
            const char* first = xSTAssetName(textureID);
            DBprintf(DBML_WARN,
                     "All lens flare elements assigned to a source must share the same texture!  Element %s is using "
                     "texture %s, previous element(s) used %s.\n",
                     name ? name : "?", tex ? tex : "?", first ? first : "?");
            continue; // left without texture
        }
        u32 size = 0;
        void* t = xSTFindAsset(e->textureID, &size);
        PKRAssetTOCInfo ti{};
        // The asset's table entry must say it is a texture before the pointer is cast; an id that
        // names some other kind of asset leaves the element's texture null.
        if (t != nullptr && xSTGetAssetInfo(e->textureID, &ti) && ti.typeref != nullptr &&
            ti.typeref->typetag == xFourCC("RWTX"))
        {
            a.textures[i] = static_cast<RwTexture*>(t);
        }
    }
    return &a;
}

// Fills the next free record for one object the source is attached to. The count goes up at the
// very end, so a rejected object leaves its record to be reused by the next one.
void LensFlareSourceCB(void* object, u32 kind, void* data)
{
    xScrFxLensFlareSourceAsset* asset = static_cast<xScrFxLensFlareSourceAsset*>(data);
    xScrFxLensFlareSource& s = sFlareSource[sNumFlareSources];
    s = xScrFxLensFlareSource{};
    s.asset = asset;
    switch (kind)
    {
    case 0:
    {
        xEnt* ent = static_cast<xEnt*>(static_cast<xBase*>(object));
        if (ent->model == nullptr || ent->model->Mat == nullptr)
        {
            DBprintf(DBML_WARN, "lens flare on entity %08X without a model\n", ent->id);
            return;
        }
        // These point into the entity's model matrix, so the record follows the entity as it
        // moves. The model must therefore stay alive for as long as the record is in use.
        s.pos = &ent->model->Mat->pos;
        s.at = &ent->model->Mat->at;
        break;
    }
    case 1:
        // at stays null for kinds 1 and 2. Such a flare has no facing of its own and is tested
        // against the camera's view direction instead.
        s.pos = static_cast<const xVec3*>(object);
        break;
    case 2:
        s.pos = &static_cast<const location_asset*>(object)->loc;
        break;
    case 3:
        s.pos = &static_cast<const pointer_asset*>(object)->loc;
        s.at = s.pos;
        break;
    default:
        DBprintf(DBML_WARN, "unknown type in LensFlareSourceCB\n");
        return;
    }
    s.elements = BuildElementArray(asset);
    sNumFlareSources++;
}
} // namespace

bool xScrFxLensFlareSourceCheck(const void* asset, u32 size)
{
    return CheckDyn(asset, size, xScrFxLensFlareSourceAsset::type_name(), xScrFxLensFlareSourceAsset::VERSION,
                    sizeof(xScrFxLensFlareSourceAsset), true);
}

bool xScrFxLensFlareElementCheck(const void* asset, u32 size)
{
    return CheckDyn(asset, size, xScrFxLensFlareElement::type_name(), xScrFxLensFlareElement::VERSION,
                    sizeof(xScrFxLensFlareElement), true);
}

bool xScrFxLensFlareParamsCheck(const void* asset, u32 size)
{
    return CheckDyn(asset, size, "effect:Lens Flare Params", 1, 16 + sizeof(xScrFxLensFlareParams), true);
}

// Registers the field layout that follows the head for each dynamic asset type listed. The counts
// must match the structs: a location is three floats, the flare parameters are four. The tables
// are static, so their addresses stay valid after the call.
void xScrFxRegisterSchemas()
{
    static const xPKRSchemaStep source[] = {xPKRS_U32(8), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep element[] = {xPKRS_U32(11), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep params[] = {xPKRS_F32(4), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep location[] = {xPKRS_F32(3), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(xScrFxLensFlareSourceAsset::type_name()), source);
    xPKRSchemaRegisterDyn(xStrHash(xScrFxLensFlareElement::type_name()), element);
    xPKRSchemaRegisterDyn(xStrHash("effect:Lens Flare Params"), params);
    xPKRSchemaRegisterDyn(xStrHash("location"), location);
}

s32 ObjRecurse(u32 id, xScrFxObjCB fn, void* data)
{
    return ObjRecurseDepth(id, fn, data, 0);
}

// Works in two passes over the dynamic assets: the first reads the parameters and counts the
// objects of all sources, the second fills arrays allocated for those counts. The lock is held
// until the function returns.
void xScrFxLensFlare_SceneEnter()
{
    iAsyncLockRWSentry lock;
    const s32 numDyna = xSTAssetCountByType(kDYNA);
    sNumFlareSources = 0;
    sFlareSource = nullptr;
    sElementArrays = nullptr;
    sNumElementArrays = 0;
    sMaxElementArrays = 0;
    xASSERTMSG(gxFlareFrame == nullptr, "gxFlareFrame == NULL");
    if (gxFlareFrame == nullptr)
    {
        gxFlareFrame = RwFrameCreate();
    }
    sLensFlareParams = sDefaultLensFlareParams;
    s32 numSources = 0;
    s32 numSourceAssets = 0;
    for (s32 i = 0; i < numDyna; i++)
    {
        u32 size = 0;
        void* asset = xSTFindAssetByType(kDYNA, i, &size);
        if (asset == nullptr || size < sizeof(xDynAsset))
        {
            continue;
        }
        const xDynAsset* d = AsDyn(asset);
        if (d->type == k_XSCRFX_LENSFLARE_PARAMS_TYPE)
        {
            if (xScrFxLensFlareParamsCheck(asset, size))
            {
                // If the scene holds several parameter assets, the last valid one wins. The
                // squares it carries are overwritten after the loop.
                std::memcpy(&sLensFlareParams, static_cast<u8*>(asset) + 16, sizeof(sLensFlareParams));
            }
        }
        else if (d->type == k_XSCRFX_LENSFLARE_SOURCE_TYPE)
        {
            // Tested ahead of the full check so that an outdated source is skipped with a warning
            // instead of the error CheckDyn would log.
            if (d->version != xScrFxLensFlareSourceAsset::VERSION)
            {
                const char* name = xSTAssetName(d->base.id);
                DBprintf(DBML_WARN,
                         "WARNING:  skipping incompatible lens flare source %08X (%s)\n(version %d, current is %d)\n",
                         d->base.id, name ? name : "?", d->version, xScrFxLensFlareSourceAsset::VERSION);
                continue;
            }
            if (!xScrFxLensFlareSourceCheck(asset, size))
            {
                continue;
            }
            // This is an upper limit: the walk also counts entities without a model and flare
            // elements, which LensFlareSourceCB later rejects.
            numSources += ObjRecurse(static_cast<xScrFxLensFlareSourceAsset*>(asset)->object, nullptr, nullptr);
            numSourceAssets++;
        }
    }
    sLensFlareParams.near_dist2 = sLensFlareParams.near_dist * sLensFlareParams.near_dist;
    sLensFlareParams.far_dist2 = sLensFlareParams.far_dist * sLensFlareParams.far_dist;
    if (numSources != 0)
    {
        sFlareSource = static_cast<xScrFxLensFlareSource*>(
            xMemAlloc(gActiveHeap, (u32)numSources * (u32)sizeof(xScrFxLensFlareSource), 0, 0, 0, "xScrFx.cpp",
                      __func__, __LINE__));
        sElementArrays = static_cast<xScrFxLensFlareElementArray*>(
            xMemAlloc(gActiveHeap, (u32)numSourceAssets * (u32)sizeof(xScrFxLensFlareElementArray), 0, 0, 0,
                      "xScrFx.cpp", __func__, __LINE__));
        // If this allocation failed, a capacity of 0 makes BuildElementArray return null, and the
        // sources remain but draw no elements.
        sMaxElementArrays = sElementArrays ? numSourceAssets : 0;
        for (s32 i = 0; i < numDyna && sFlareSource != nullptr; i++)
        {
            u32 size = 0;
            void* asset = xSTFindAssetByType(kDYNA, i, &size);
            if (asset == nullptr || size < sizeof(xDynAsset) || AsDyn(asset)->type != k_XSCRFX_LENSFLARE_SOURCE_TYPE ||
                !xScrFxLensFlareSourceCheck(asset, size))
            {
                continue;
            }
            xScrFxLensFlareSourceAsset* src = static_cast<xScrFxLensFlareSourceAsset*>(asset);
            // Never more records than counted, whatever the walk finds now.
            if (sNumFlareSources + ObjRecurse(src->object, nullptr, nullptr) > numSources)
            {
                break;
            }
            ObjRecurse(src->object, LensFlareSourceCB, src);
        }
    }
    xScrFxLensFlare_Reset();
}

// Destroys the frame under the lock and forgets the arrays; their memory is not released here.
// With no frame the first part is skipped, so a second call in a row does no harm.
void xScrFxLensFlare_SceneExit()
{
    if (gxFlareFrame != nullptr)
    {
        iAsyncLockRWSentry lock;
        _rwFrameSyncDirty();
        RwFrameDestroy(gxFlareFrame);
        gxFlareFrame = nullptr;
    }
    sNumFlares = 0;
    sNumFlareSources = 0;
    sFlareSource = nullptr;
    sElementArrays = nullptr;
    sNumElementArrays = 0;
    sMaxElementArrays = 0;
}

// Rebuilds the frame's flare list from the scene's sources. Flares added by other callers are
// dropped, so they have to be added again after each render. Add copies the position, so a moving
// source is drawn where it stood at this point.
void xScrFxLensFlare_Reset()
{
    iScrFxLensFlare_Reset();
    sNumFlares = 0;
    for (s32 i = 0; i < sNumFlareSources; i++)
    {
        xScrFxLensFlare_Add(&sFlareSource[i]);
    }
}

// Queues one flare. Nothing is reported when the list is full or source is null; the flare is just
// not added.
void xScrFxLensFlare_Add(const xVec3* pos, const xVec3* at, f32 intensity, xScrFxLensFlareSource* source)
{
    if (sNumFlares >= k_XSCRFX_MAX_FLARES || source == nullptr)
    {
        return;
    }
    xASSERTMSG(pos != nullptr, "pos != NULL");
    if (pos == nullptr)
    {
        return;
    }
    iScrFxLensFlare& f = sFlare[sNumFlares++];
    f = iScrFxLensFlare{};
    f.pos = *pos;
    if (at)
    {
        // Bit 0 tells xScrFxLensFlare_Attenuate that the flare has a facing of its own.
        f.flags |= 1;
        f.at = *at;
    }
    f.intensity = intensity;
    f.source = source;
}

void xScrFxLensFlare_Add(xScrFxLensFlareSource* source)
{
    if (source == nullptr)
    {
        return;
    }
    // A source without an asset gets intensity 0, which xScrFxLensFlare_Attenuate turns down.
    xScrFxLensFlare_Add(source->pos, source->at, source->asset ? source->asset->intensity : 0.0f, source);
}

// Works out the strength of a flare for a camera and returns false when it should not be drawn.
// dist2 must have been set first, as xScrFxLensFlare_Render does. k may come out above 1; the
// caller clamps it.
bool xScrFxLensFlare_Attenuate(iScrFxLensFlare& flare, const xVec3& camPos, const xVec3& camAt, f32& k)
{
    k = flare.intensity;
    if (k == 0.0f || flare.source == nullptr || flare.source->asset == nullptr)
    {
        return false;
    }
    const xScrFxLensFlareSourceAsset* a = flare.source->asset;
    if (a->distanceAttenuationMode == 1)
    {
        if (flare.dist2 >= sLensFlareParams.far_dist2)
        {
            return false;
        }
        // Fades linearly in the squared distance: with 40 and 80, a flare at 60 keeps (6400 -
        // 3600) / (6400 - 1600) = 0.58 of its strength. If both distances are equal this branch is
        // never reached, so the divisor cannot be 0.
        if (flare.dist2 > sLensFlareParams.near_dist2)
        {
            k *=
                (sLensFlareParams.far_dist2 - flare.dist2) / (sLensFlareParams.far_dist2 - sLensFlareParams.near_dist2);
        }
    }
    // Without its own facing, the flare is treated as looking straight back along the camera's
    // view, so the cone test asks how near it is to the centre of view.
    xVec3 d = flare.flags & 1 ? flare.at : xVec3{-camAt.x, -camAt.y, -camAt.z};
    xVec3 v;
    xVec3Sub(&v, &camPos, &flare.pos);
    Normalize(d);
    Normalize(v);
    const f32 cosTheta = xVec3Dot(&d, &v);
    // The cone angle is in degrees and measured from the axis, so it is half the full opening.
    // Strength is full inside it and fades to nothing at 1.25 times the angle. For 40 degrees the
    // limits are cos 40 = 0.766 and cos 50 = 0.643, and a cosine of 0.7 leaves about 0.46.
    const f32 angle = a->coneAngle * 3.1415927f / 180.0f;
    const f32 cosOuter = std::cos(1.25f * angle);
    const f32 cosInner = std::cos(angle);
    if (cosTheta < cosOuter)
    {
        return false;
    }
    if (cosTheta < cosInner)
    {
        k *= (cosTheta - cosOuter) / (cosInner - cosOuter);
    }
    return true;
}

namespace
{
void DumpFlares(const char* title)
{
    std::printf(title, sNumFlares);
    for (s32 i = 0; i < sNumFlares; i++)
    {
        const iScrFxLensFlare& f = sFlare[i];
        if (f.dist2 >= sLensFlareParams.far_dist2)
        {
            continue;
        }
        std::printf("pos % 5.2f % 5.2f % 5.2f\n", (double)f.pos.x, (double)f.pos.y, (double)f.pos.z);
        std::printf("dist2:\t\t% 6.2f\n", (double)f.dist2);
        std::printf("at  % 5.2f % 5.2f % 5.2f\n", (double)f.at.x, (double)f.at.y, (double)f.at.z);
        std::printf("source:\t\t%08X\n", f.source && f.source->asset ? AsDyn(f.source->asset)->base.id : 0u);
        std::printf("intensity:\t\t% 6.2f\n", (double)f.intensity);
        std::printf("attenuatedIntensity:\t% 6.2f\n", (double)f.attenuatedIntensity);
        std::printf("flags:\t\t%08X\n", f.flags);
    }
}
} // namespace

// Draws the queued flares and then rebuilds the list. The rebuild happens even when debug bit 0 or
// a missing main camera suppresses drawing; otherwise the list would fill up and refuse new
// flares. Distance and angle are judged from globalCamera, while the camera passed in goes to the
// platform renderer.
void xScrFxLensFlare_Render(RwCamera* camera)
{
    RwCamera* main = globalCamera;
    if (!(gxLensFlareDebug & 1) && main != nullptr && RwCameraGetFrame(main) != nullptr)
    {
        const RwMatrix* m = RwFrameGetLTM(RwCameraGetFrame(main));
        const xVec3 P{m->pos.x, m->pos.y, m->pos.z};
        const xVec3 A{m->at.x, m->at.y, m->at.z};
        for (s32 i = 0; i < sNumFlares; i++)
        {
            sFlare[i].dist2 = xVec3Dist2(&sFlare[i].pos, &P);
        }
        if (dumpFlares)
        {
            DumpFlares("before sort (%d flares):\n");
            DumpFlares("after sort (%d flares):\n");
        }
        for (s32 i = 0; i < sNumFlares; i++)
        {
            iScrFxLensFlare& f = sFlare[i];
            f32 k = 0.0f;
            if (!xScrFxLensFlare_Attenuate(f, P, A, k))
            {
                continue;
            }
            f.attenuatedIntensity = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
            const xScrFxLensFlareElementArray* a = f.source->elements;
            // xScrFxLensFlare_RenderElements has no texture parameter, so the texture reaches it
            // through this global, which is set for the duration of one call. A null texture makes
            // that function return without drawing.
            gxFlareTexture = a != nullptr && a->numElements > 0 ? a->textures[0] : nullptr;
            iScrFxLensFlare_Render(camera, &f, xScrFxLensFlare_RenderElements);
            gxFlareTexture = nullptr;
        }
    }
    xScrFxLensFlare_Reset();
}

void xScrFxLensFlare_RenderElements(RwRaster* raster, RwFrame* frame, u8 visibility, void* data)
{
    RwCamera* camera = RwCameraGetCurrentCamera();
    iScrFxLensFlare* flare = static_cast<iScrFxLensFlare*>(data);
    if (camera == nullptr || frame == nullptr || flare == nullptr || gxFlareTexture == nullptr ||
        flare->source == nullptr || flare->source->elements == nullptr)
    {
        return;
    }
    const RwV2d vw = *RwCameraGetViewWindow(camera);
    RwMatrix camLTM = *RwFrameGetLTM(RwCameraGetFrame(camera));
    RwMatrix inv;
    RwMatrixInvert(&inv, &camLTM);
    RwV3d p;
    RwV3dTransformPoints(&p, &RwFrameGetLTM(frame)->pos, 1, &inv);
    // A flare level with or behind the camera has no place on screen, and the divisions below need
    // a positive z.
    if (p.z <= 0.0f)
    {
        return;
    }
    // The flare's position on the plane one unit in front of the camera. The direction is
    // normalised and later multiplied by L again, so q times L is this same point.
    RwV3d q{p.x / p.z, p.y / p.z, 0.0f};
    const f32 L = std::sqrt(q.x * q.x + q.y * q.y);
    if (L > 0.0f)
    {
        q.x /= L;
        q.y /= L;
    }
    // The quad's corners run around its edge, so the strip swaps the last two to zigzag across it.
    // The fan starts at index 4, the centre of a 3 x 3 grid, and goes round the eight outer points
    // back to 0, giving eight triangles.
    static const RwImVertexIndex quadIdx[4] = {0, 1, 3, 2};
    static const RwImVertexIndex fanIdx[10] = {4, 0, 1, 2, 5, 8, 7, 6, 3, 0};
    // Corners of the view window, so on the plane one unit ahead an element with width and height
    // 1 covers the whole view.
    const f32 quad[4][2] = {{-vw.x, vw.y}, {-vw.x, -vw.y}, {vw.x, -vw.y}, {vw.x, vw.y}};
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
    xRenderStateZModesSet(0, 0);
    const s32 u = (s32)((f32)visibility * flare->attenuatedIntensity);
    const xScrFxLensFlareElementArray* a = flare->source->elements;
    RwRaster* texRaster = RwTextureGetRaster(gxFlareTexture);
    // Half a texel in texture coordinates: 0.5 / 128 = 0.0039 for a width of 128. Mode 1 uses it
    // to keep samples off the edge of an element's area; without a raster it is 0.
    const f32 hu = texRaster && RwRasterGetWidth(texRaster) > 0 ? 0.5f / (f32)RwRasterGetWidth(texRaster) : 0.0f;
    const f32 hv = texRaster && RwRasterGetHeight(texRaster) > 0 ? 0.5f / (f32)RwRasterGetHeight(texRaster) : 0.0f;
    for (u32 i = 0; i < a->numElements; i++)
    {
        const xScrFxLensFlareElement* e = a->elements[i];
        if (e == nullptr)
        {
            continue;
        }
        // The flare fades by darkening its colour, as alpha is fixed at 255. With visibility 255
        // and strength 0.5, u is 127, and a channel of 200 becomes 127 * 200 / 256 = 99. Red sits
        // in the lowest byte of color, and the top byte is ignored.
        const RwRGBA col{(RwUInt8)((u * (s32)(e->color & 0xFF)) >> 8),
                         (RwUInt8)((u * (s32)((e->color >> 8) & 0xFF)) >> 8),
                         (RwUInt8)((u * (s32)((e->color >> 16) & 0xFF)) >> 8), 255};
        RwMatrix m;
        const RwV3d scale{e->width, e->height, 1.0f};
        RwMatrixScale(&m, &scale, rwCOMBINEREPLACE);
        // position places the element on the line through the screen centre and the flare: 1 is on
        // the flare, 0 at the centre, negative values on the far side. A flare projected to (0.2,
        // 0.1) with position -0.5 puts it at (-0.1, -0.05). The shift comes after the scale so
        // that width and height do not stretch it.
        const RwV3d shift{q.x * L * e->position, q.y * L * e->position, 0.0f};
        RwMatrixTranslate(&m, &shift, rwCOMBINEPOSTCONCAT);
        RwMatrix world;
        // The element is laid out in camera space; the camera's own matrix carries it into the
        // world, where the immediate-mode transform expects it.
        RwMatrixMultiply(&world, &m, &camLTM);
        const f32 u0 = e->uv[0];
        const f32 v0 = e->uv[1];
        const f32 u1 = e->uv[2];
        const f32 v1 = e->uv[3];
        const u32 flags = rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | rwIM3D_VERTEXUV | rwIM3D_ALLOPAQUE;
        // The low byte of mode picks the shape: 0 is a plain quad, 1 a 3 x 3 grid whose columns
        // take u0, u1, u0, so its left and right halves mirror each other. Elements with another
        // value are not drawn.
        switch (e->mode & 0xFF)
        {
        case 0:
        {
            const f32 uvs[4][2] = {{u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
            RwIm3DVertex v[4];
            for (s32 k = 0; k < 4; k++)
            {
                v[k] = RwIm3DVertex{};
                v[k].objVertex = RwV3d{quad[k][0], quad[k][1], 1.0f};
                v[k].color = col;
                v[k].u = uvs[k][0];
                v[k].v = uvs[k][1];
            }
            // Rendering and RwIm3DEnd belong to a successful transform; when it fails, both are
            // skipped.
            if (RwIm3DTransform(v, 4, &world, flags))
            {
                RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRISTRIP, const_cast<RwImVertexIndex*>(quadIdx), 4);
                RwIm3DEnd();
            }
            break;
        }
        case 1:
        {
            const f32 uvs[9][2] = {{u0 + hu, v0 + hv}, {u1 - hu, v0 + hv}, {u0 + hu, v0 + hv},
                                   {u0 + hu, v1 - hv}, {u1 - hu, v1 - hv}, {u0 + hu, v1 - hv},
                                   {u0 + hu, v0 - hv}, {u1 - hu, v0 - hv}, {u0 + hu, v0 + hv}};
            RwIm3DVertex v[9];
            for (s32 k = 0; k < 9; k++)
            {
                v[k] = RwIm3DVertex{};
                const f32 xs[3] = {-vw.x, 0.0f, vw.x};
                const f32 ys[3] = {-vw.y, 0.0f, vw.y};
                v[k].objVertex = RwV3d{xs[k % 3], ys[k / 3], 1.0f};
                v[k].color = col;
                v[k].u = uvs[k][0];
                v[k].v = uvs[k][1];
            }
            if (RwIm3DTransform(v, 9, &world, flags))
            {
                RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRIFAN, const_cast<RwImVertexIndex*>(fanIdx), 10);
                RwIm3DEnd();
            }
            break;
        }
        default:
            break;
        }
    }
    // Switches z write and z test on whatever they were before, so callers get this fixed state
    // back rather than their own.
    xRenderStateZModesSet(1, 1);
}
