#ifndef ZPARTICLESPRITECOMMON_H
#define ZPARTICLESPRITECOMMON_H

// What the pop, earth dust, burrow kick-up and puffer systems share: the
// camera they cull and range against, their random spreads, the spin kept
// in [-pi, pi) and the 2 x 2 texture sheet a sprite's low 4 flag bits pick.

#include "RwCamera.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xGlobals.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xVec2.h"
#include "xVec3.h"
#include "zGameCalls.h"

#include <cmath>

namespace zParticleSprite
{
constexpr f32 PI = 3.1415927410125732f;
constexpr f32 TWO_PI = 6.2831854820251465f;

// The camera's position; false between scenes.
inline bool CameraPos(xVec3& pos)
{
    const xGlobals& g = zGlobalsGet();
    if (g.cam == nullptr)
    {
        return false;
    }
    pos = g.cam->mat.pos;
    return true;
}

// Whether the sphere is (at least partly) in the screen camera's view;
// true without a camera.
inline bool InView(const xVec3& c, f32 r)
{
    const xGlobals& g = zGlobalsGet();
    const RwCamera* cam = g.screen != nullptr ? g.screen->icam : nullptr;
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

// Whether `c` is farther from the camera than `range`; false without one.
inline bool OutOfRange(const xVec3& c, f32 range)
{
    xVec3 campos;
    if (!CameraPos(campos))
    {
        return false;
    }
    xVec3 p = c;
    return xVec3DistFast(&p, &campos) > range;
}

// Uniform in [0, 1).
inline f32 Unit()
{
    return xrand_RandomUnitFloatLessThan1();
}

// 2r - 1, r uniform in [0, 1).
inline f32 Bipolar()
{
    return 2.0f * Unit() - 1.0f;
}

// A magnitude in [gap, 1) with a random sign.
inline f32 BipolarWithGap(f32 gap)
{
    const f32 u = Bipolar();
    const f32 m = gap + (1.0f - gap) * std::fabs(u);
    return u < 0.0f ? -m : m;
}

// Brings a spin into [-pi, pi); a value that is no number stays as it is
// rather than loop.
inline f32 WrapRotation(f32 r)
{
    if (!std::isfinite(r))
    {
        return r;
    }
    // A spin far out of range (a tweaked speed) comes back in one step.
    if (r >= 64.0f * TWO_PI || r < -64.0f * TWO_PI)
    {
        r = std::fmod(r, TWO_PI);
    }
    while (r >= PI)
    {
        r -= TWO_PI;
    }
    while (r < -PI)
    {
        r += TWO_PI;
    }
    return r;
}

// The two texture corners of a sheet cell: bits 0 and 1 choose the cell,
// bits 2 and 3 mirror it horizontally and vertically.
inline void SheetUV(u32 flags, xVec2* uv)
{
    const f32 u = (flags & 4) != 0 ? 0.5f : 0.0f;
    const f32 v = (flags & 8) != 0 ? 0.5f : 0.0f;
    const f32 uo = (flags & 1) != 0 ? 0.5f : 0.0f;
    const f32 vo = (flags & 2) != 0 ? 0.5f : 0.0f;
    uv[0] = xVec2{u + uo, v + vo};
    uv[1] = xVec2{0.5f - u + uo, 0.5f - v + vo};
}

// An alpha byte from a value meant to be 0 to 255: clamped, integer part.
inline u8 AlphaByte(f32 a)
{
    if (!(a > 0.0f))
    {
        return 0;
    }
    return a >= 255.0f ? u8(255) : u8(a);
}

// Particles owed, kept a number from 0 to every 48-byte record the batch
// blocks can hold, so that its whole part always fits an int.
inline f32 ClampOwed(f32 owed)
{
    constexpr f32 kMax = f32(k_XPARBATCH_BLOCKS * (k_XPARBATCH_BLOCK_BYTES / 48));
    if (!(owed >= 0.0f))
    {
        return 0.0f;
    }
    return owed > kMax ? kMax : owed;
}

// Writes one sprite into the cursor's current slot.
inline void WriteSprite(ptank_pool__pos_color_size_rot_uv2& c, const xVec3& loc, f32 size, u8 alpha, f32 rotation,
                        u32 flags)
{
    *c.pos = loc;
    *c.size = xVec2{size, size};
    *c.color = xColor_tag{255, 255, 255, alpha};
    c.SetRot(rotation);
    SheetUV(flags, c.uv);
}
} // namespace zParticleSprite

#endif
