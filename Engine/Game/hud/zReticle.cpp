/*
 * Draws the textured swirl and letter that the icons share, and runs a small table of target
 * reticles built on the same swirl. Init finds the texture and fills the size curves, so it has to
 * come before update and drawing. Both shape functions map a texture rectangle onto a square
 * placed by the caller's matrix, and draw nothing while the raster is null. The scene render
 * handles active targets first, then the world icons inside a temporary change of the glow
 * settings. Colours, texture edges and speeds are variables, which debug builds expose as tweaks.
 */
#include "zReticle.h"

#include "RwIm3D.h"
#include "RwTexture.h"
#include "xDebugTweak.h"
#include "xFXHighDynamicRange.h"
#include "xIM.h"
#include "xRenderState.h"
#include "xString.h"
#include "xVec3.h"
#include "xstransvc.h"
#include "zCamera.h"
#include "zIcon.h"
#include "zRenderState.h"

#include <cmath>

// Negative, so the angle falls; a full turn takes about 1.05 s.
f32 sRotSpeed = -6.0f;
f32 sZBias = 0.01f;
f32 sSwirlRed = 67.0f;
f32 sSwirlGreen = 216.0f;
f32 sSwirlBlue = 255.0f;
f32 sLetterRed = 180.0f;
f32 sLetterGreen = 180.0f;
f32 sLetterBlue = 1.0f;

namespace
{
constexpr f32 kPi = 3.14159265f;

f32 sSwirlMinU = 0.11f;
f32 sSwirlMaxU = 0.89f;
f32 sSwirlMinV = 0.01f;
f32 sSwirlMaxV = 0.77f;
// Extra sideways stretch of the swirl, on top of the ratio taken from its texture rectangle; 1
// adds none.
f32 sXMult = 1.0f;
f32 sLetterMinU = 0.17f;
f32 sLetterMaxU = 0.83f;
f32 sLetterMinV = 0.78f;
f32 sLetterMaxV = 0.98f;

// Target reticles.
f32 sAlpha = 0.45f;
f32 sFadeInSpeed = 6.0f;
f32 sFadeOutSpeed = 6.0f;
f32 sMinDist = 30.0f;
f32 sPulseAmp = 0.1f;
f32 sPulseSpeed = 8.0f;

// The fade bits count only together with the active bit, and fading in wins if both are set.
constexpr u32 kReticleActive = 0x1;
constexpr u32 kReticleFadeIn = 0x2;
constexpr u32 kReticleFadeOut = 0x4;

// currFade runs from 0 to 1 and feeds the size curve; currAngle and currPulse are in radians.
struct zReticle
{
    u32 flags;
    f32 currAngle;
    f32 currFade;
    f32 currPulse;
    xVec3 pos;
    f32 radius;
    xColor_tag color;
};

zReticle reticle[4];
RwRaster* reticleRast = nullptr;

// One cubic piece of a size curve: from (x0, y0) to (x1, y1) with end
// slopes s0 and s1.
struct CubicPiece
{
    f32 x0, y0, s0, x1, y1, s1;
};

// Cubic Hermite interpolation. Slopes are per unit of x, so they are multiplied by the piece's
// width to suit t, which runs from 0 to 1. For sDistSize at x = 0.5 the slope adds 0.125 x 5 =
// 0.625 and the end value 0.5, giving 1.125. A piece without width returns y0 and avoids a
// division by zero.
f32 EvalPiece(const CubicPiece& c, f32 x)
{
    const f32 w = c.x1 - c.x0;
    const f32 t = w > 0.0f ? (x - c.x0) / w : 0.0f;
    const f32 t2 = t * t;
    const f32 t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * c.y0 + (t3 - 2 * t2 + t) * w * c.s0 + (-2 * t3 + 3 * t2) * c.y1 +
           (t3 - t2) * w * c.s1;
}

CubicPiece sFadeSize[2];
CubicPiece sDistSize;

// The clamp keeps x inside the two pieces, since a cubic runs away outside its end points. At
// 0.45, half way through the first piece, the size is 0.55.
f32 FadeSize(f32 x)
{
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return EvalPiece(x < sFadeSize[0].x1 ? sFadeSize[0] : sFadeSize[1], x);
}

f32 DistSize(f32 x)
{
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return EvalPiece(sDistSize, x);
}

u8 Channel(f32 v)
{
    return (u8)(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

// One textured square through the indexed immediate renderer: corners at
// (s cos t, sin t, 0) for t = start + k x pi/2.
void RenderSquare(const xMat4x3& matrix, f32 start, f32 s, const f32 (&uv)[4][2], xColor_tag c)
{
    // Corners are numbered round the square, but a strip needs them in zigzag: triangles 0-1-3 and
    // 1-3-2 cover it, while 0, 1, 2, 3 would overlap and leave a gap.
    static const u16 kStrip[4] = {0, 1, 3, 2};
    RxObjSpace3DVertex v[4];
    for (s32 k = 0; k < 4; k++)
    {
        const f32 t = start + (f32)k * (kPi / 2.0f);
        v[k] = RxObjSpace3DVertex{};
        // The stretch is applied after the turn, so it stays along the matrix's x axis at every
        // angle. Corners lie one unit from the centre before it, which makes half a side about
        // 0.707.
        v[k].objVertex = {s * std::cos(t), std::sin(t), 0.0f};
        v[k].color = {c.r, c.g, c.b, c.a};
        v[k].u = uv[k][0];
        v[k].v = uv[k][1];
    }
    // The matrix is handed over by reinterpreting its memory. This catches a change of size, but
    // not a change in the order of its members.
    static_assert(sizeof(xMat4x3) == sizeof(RwMatrix));
    xIMRenderIndexedLegacy(v, 4, reinterpret_cast<const RwMatrix*>(&matrix), rwPRIMTYPETRISTRIP, kStrip, 4);
}

bool BeginShapes()
{
    if (reticleRast == nullptr)
    {
        // Without its texture the marker has nothing to show.
        return false;
    }
    // Each shape sets its state afresh, with the raster last, so it does not depend on what was
    // drawn before it.
    zRenderState(eRenderStateDefault);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, reticleRast);
    return true;
}

void RenderTarget(const zReticle& r)
{
    const xMat4x3* cam = zCamGetGroupMatrix();
    if (cam == nullptr)
    {
        return;
    }
    xVec3 toCam = cam->pos;
    toCam -= r.pos;
    const f32 len = xVec3Length(&toCam);
    xVec3 dir;
    // With the camera on the target there is no direction to normalise, so the reversed view
    // direction is used and no division by nearly zero takes place.
    if (len < 0.00001f)
    {
        dir = cam->at;
        dir *= -1.0f;
    }
    else
    {
        dir = toCam;
        dir *= 1.0f / len;
    }
    // Moves the marker from the target's centre to the camera's side of a sphere with the target's
    // radius.
    xVec3 p = dir;
    p *= r.radius;
    p += r.pos;
    xVec3 rel = p;
    rel -= cam->pos;
    // Depth along the view axis, not straight distance; a marker level with the camera or behind
    // it is dropped.
    const f32 depth = xVec3Dot(&rel, &cam->at);
    if (depth <= 0.0f)
    {
        return;
    }
    xMat4x3 m{};
    m.at = dir;
    // Taking right from the camera's up keeps the marker level on screen. Crossing two
    // perpendicular unit vectors then gives an up axis that needs no normalising.
    xVec3Cross(m.right, cam->up, m.at);
    xVec3NormalizeSafe(m.right);
    xVec3Cross(m.up, m.at, m.right);
    m.pos = p;
    f32 size = r.radius;
    // The factor reaches 1 exactly at sMinDist, so the size does not jump there. In between it
    // rises above 1, for example to 1.125 at depth 15 of 30.
    if (depth < sMinDist)
    {
        size *= DistSize(depth / sMinDist);
    }
    if (r.flags & (kReticleFadeIn | kReticleFadeOut))
    {
        size *= FadeSize(r.currFade);
    }
    // With an amplitude of 0.1 the size swings between 0.9 and 1.1 times its value.
    size *= 1.0f + sPulseAmp * std::sin(r.currPulse);
    m.right *= size;
    m.up *= size;
    m.at *= size;
    xColor_tag c = r.color;
    c.a = Channel(255.0f * sAlpha);
    // Reset straight after the swirl so that the discard setting does not reach later drawing.
    xRenderStateSetAlphaDiscard(2);
    zReticle_RenderSwirl(m, r.currAngle, c, c);
    xRenderStateResetAlphaDiscard();
}

void AddTweaks()
{
#ifdef X_DEBUG
    // The tweaks are given the addresses of variables that live as long as the program, so those
    // pointers never dangle.
    xDebugAddTweak("Reticle|Rot Speed", &sRotSpeed, -1e9f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|U Min", &sSwirlMinU, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|U Max", &sSwirlMaxU, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|V Min", &sSwirlMinV, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|V Max", &sSwirlMaxV, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|X Mult", &sXMult, -1e9f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|Red", &sSwirlRed, 0.0f, 255.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|Green", &sSwirlGreen, 0.0f, 255.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Swirl|Blue", &sSwirlBlue, 0.0f, 255.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|U Min", &sLetterMinU, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|U Max", &sLetterMaxU, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|V Min", &sLetterMinV, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|V Max", &sLetterMaxV, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|Red", &sLetterRed, 0.0f, 255.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|Green", &sLetterGreen, 0.0f, 255.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|Blue", &sLetterBlue, 0.0f, 255.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Letter|Z bias", &sZBias, -1.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Alpha", &sAlpha, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Fade In Speed", &sFadeInSpeed, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Fade Out Speed", &sFadeOutSpeed, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Min Dist", &sMinDist, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Pulse Amp", &sPulseAmp, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Reticle|Pulse Speed", &sPulseSpeed, 0.0f, 1e9f, nullptr, nullptr, 0);
#endif
}
} // namespace

void zReticle_Init()
{
    for (zReticle& r : reticle)
    {
        r = zReticle{};
    }
    RwTexture* tex = static_cast<RwTexture*>(xSTFindAssetOfType(xStrHash("ui_qv_reticle_logo"), xFourCC("RWTX")));
    reticleRast = tex != nullptr ? RwTextureGetRaster(tex) : nullptr;
    // Both pieces meet at (0.9, 1.1) with slope 0, so the size swells a little past 1 and settles
    // without a jump or kink.
    sFadeSize[0] = {0.0f, 0.0f, 0.0f, 0.9f, 1.1f, 0.0f};
    sFadeSize[1] = {0.9f, 1.1f, 0.0f, 1.0f, 1.0f, 0.0f};
    sDistSize = {0.0f, 0.0f, 5.0f, 1.0f, 1.0f, 0.0f};
    AddTweaks();
}

RwRaster* zReticle_GetRaster()
{
    return reticleRast;
}

// Swaps the pointer only: the former raster is not released here, and null turns the drawing off.
void zReticle_SetRaster(RwRaster* raster)
{
    reticleRast = raster;
}

void zReticle_Update(f32 dt)
{
    for (zReticle& r : reticle)
    {
        if (!(r.flags & kReticleActive))
        {
            continue;
        }
        if (r.flags & kReticleFadeIn)
        {
            // At speed 6 a whole fade takes a sixth of a second.
            r.currFade += sFadeInSpeed * dt;
            if (r.currFade > 1.0f)
            {
                r.currFade = 1.0f;
                r.flags &= ~kReticleFadeIn;
            }
        }
        else if (r.flags & kReticleFadeOut)
        {
            r.currFade -= sFadeOutSpeed * dt;
            if (r.currFade < 0.0f)
            {
                r.flags &= ~(kReticleActive | kReticleFadeOut);
            }
        }
        else
        {
            // The pulse advances only between fades. Taking off a full turn leaves the sine
            // unchanged and keeps the value small, and so precise.
            r.currPulse += sPulseSpeed * dt;
            if (r.currPulse > 2.0f * kPi)
            {
                r.currPulse -= 2.0f * kPi;
            }
        }
        r.currAngle = zReticle_RotateSwirl(r.currAngle, dt);
    }
}

void zReticle_Render()
{
    for (const zReticle& r : reticle)
    {
        if (r.flags & kReticleActive)
        {
            RenderTarget(r);
        }
    }
    if (reticleRast == nullptr || !zIcon_AnyVisible())
    {
        // Nothing to draw: the frame buffer's mask stays as it is.
        return;
    }
    // Saved so that brightening goes back to the caller's setting after the icons and is not
    // simply switched off.
    const bool wasBright = xFXHighDynamicRangeIsBright();
    xFXHighDynamicRangeBrighten(true, false);
    xFXHighDynamicRangeSetGlowClamp(2, true);
    zIcon_RenderAll();
    xFXHighDynamicRangeBrighten(wasBright, false);
    xFXHighDynamicRangeResetGlowClamp();
}

f32 zReticle_RotateSwirl(f32 angle, f32 dt)
{
    // From -3.1, a frame of 0.05 s at speed -6 gives -3.4, which wraps to about 2.88. One wrap is
    // enough as long as a single step is no more than 2 pi.
    angle += dt * sRotSpeed;
    if (angle > kPi)
    {
        angle -= 2.0f * kPi;
    }
    else if (angle < -kPi)
    {
        angle += 2.0f * kPi;
    }
    return angle;
}

void zReticle_GetSwirlColor(xColor_tag* color)
{
    if (color != nullptr)
    {
        color->r = Channel(sSwirlRed);
        color->g = Channel(sSwirlGreen);
        color->b = Channel(sSwirlBlue);
    }
}

void zReticle_GetLetterColor(xColor_tag* color)
{
    if (color != nullptr)
    {
        color->r = Channel(sLetterRed);
        color->g = Channel(sLetterGreen);
        color->b = Channel(sLetterBlue);
    }
}

xColor_tag zReticle_GetSwirlColor()
{
    xColor_tag c{0, 0, 0, 255};
    zReticle_GetSwirlColor(&c);
    return c;
}

xColor_tag zReticle_GetLetterColor()
{
    xColor_tag c{0, 0, 0, 255};
    zReticle_GetLetterColor(&c);
    return c;
}

void zReticle_RenderSwirl(const xMat4x3& matrix, f32 angle, xColor_tag first, xColor_tag second)
{
    if (!BeginShapes())
    {
        return;
    }
    const f32 dv = sSwirlMaxV - sSwirlMinV;
    // Width over height of the texture rectangle, here 0.78 / 0.76 or about 1.03, keeps its
    // proportions. A rectangle without height would divide by zero, so only the multiplier is used
    // then.
    const f32 s = dv != 0.0f ? sXMult * (sSwirlMaxU - sSwirlMinU) / dv : sXMult;
    // In the order RenderSquare numbers its corners: at angle 0 upper right, upper left, lower
    // left, lower right.
    const f32 uv[4][2] = {
        {sSwirlMaxU, sSwirlMinV}, {sSwirlMinU, sSwirlMinV}, {sSwirlMinU, sSwirlMaxV}, {sSwirlMaxU, sSwirlMaxV}};
    // The pi / 4 moves the corners from the axes to the diagonals, so that at angle 0 the square
    // lies flat on its side.
    RenderSquare(matrix, angle + kPi / 4.0f, s, uv, first);
    RenderSquare(matrix, angle + 3.0f * kPi / 4.0f, s, uv, second);
}

void zReticle_RenderLetter(const xMat4x3& matrix, xColor_tag letter)
{
    if (!BeginShapes())
    {
        return;
    }
    const f32 dv = sLetterMaxV - sLetterMinV;
    const f32 s = dv != 0.0f ? (sLetterMaxU - sLetterMinU) / dv : 1.0f;
    const f32 uv[4][2] = {
        {sLetterMinU, sLetterMinV}, {sLetterMinU, sLetterMaxV}, {sLetterMaxU, sLetterMaxV}, {sLetterMaxU, sLetterMinV}};
    // The fixed start angle keeps the letter still while the swirl turns behind it.
    RenderSquare(matrix, kPi / 4.0f, s, uv, letter);
}
