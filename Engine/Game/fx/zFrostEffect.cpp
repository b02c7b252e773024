#include "zFrostEffect.h"

#include "iTime.h"
#include "xDebug.h"
#include "xMat.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"

#include <cmath>

zFrostEffect sFrostEmitter{};

namespace
{
f32 sEmitTimer = 1e38f;
f32 sLastGameTime = 0.0f;
bool sTimerStarted = false;
xMat4x3 sLastFrame{};

// The life's alpha: full, fading over the last fifth (red, green, blue,
// alpha, scale x, scale y per node).
const f32 kFrostCurve[] = {0.0f, 1, 1, 1, 1, 1, 1, 0.8f, 1, 1, 1, 1, 1, 1, 1.0f, 1, 1, 1, 0, 1, 1};

constexpr f32 kTwoPi = 6.28318530718f;

void AdvanceTimer()
{
    const f32 now = iTimeGetGame();
    if (sTimerStarted && now > sLastGameTime && sEmitTimer < 1e37f)
    {
        sEmitTimer += now - sLastGameTime;
    }
    sLastGameTime = now;
    sTimerStarted = true;
}
} // namespace

f32 zFrostEffectEmitTimer()
{
    return sEmitTimer;
}

const xMat4x3& zFrostEffectLastFrame()
{
    return sLastFrame;
}

void zFrostEffectResetTimer()
{
    sEmitTimer = 1e38f;
    sTimerStarted = false;
}

void zFrostEffect::Prepare()
{
    const u32 id = xStrHash(FROST_TEXTURE_NAME);
    mFrostTexture = static_cast<RwTexture*>(xSTFindAsset(id, nullptr));
    mDecalResponseCurve.reset(6, kFrostCurve, 3);
    mDecalEmitContext = xDecal::emit_context{};
    mDecalEmitContext.owner = 0;
    mDecalEmitContext.flags = xDecal::FLAG_CURVE_COLOR;
    mDecalEmitContext.blend_mode = xDecal::BLEND_MODE_AVERAGE;
    mDecalEmitContext.texture = mFrostTexture;
    mDecalEmitContext.uv[0] = xVec2{0.0f, 0.0f};
    mDecalEmitContext.uv[1] = xVec2{1.0f, 1.0f};
    mDecalEmitContext.curve = &mDecalResponseCurve;
    mDecalEmitContext.life = FROST_DECAL_LIFETIME;
}

void zFrostEffect::ApplyFrost(xRay3& ray, f32 rate, f32 castDist)
{
    sFrostEmitter._ApplyFrost(ray, rate, castDist);
}

void zFrostEffect::_ApplyFrost(xRay3& ray, f32 rate, f32 castDist)
{
    AdvanceTimer();
    if (rate < 0.0f)
    {
        rate = FROST_EFFECT_EMIT_RATE;
    }
    if (sEmitTimer < rate)
    {
        return;
    }
    sEmitTimer = 0.0f;
    if (castDist == 0.0f)
    {
        castDist = MAX_DECAL_CAST_DIST;
    }
    // Textures come with the scene: look again until one is found.
    if (mDecalEmitContext.texture == nullptr)
    {
        Prepare();
    }
    // Without its texture the decal is still laid (drawn plain).
    xASSERTMSG(mDecalEmitContext.texture, "Could not find texture 0x%X for the frost decal.",
               xStrHash(FROST_TEXTURE_NAME));
    const f32 s = DECAL_MIN_SIZE + (DECAL_MAX_SIZE - DECAL_MIN_SIZE) * xurand();
    mDecalEmitContext.size = xVec2{s, s};
    mDecalEmitContext.max_dist = castDist;
    mDecalEmitContext.life = FROST_DECAL_LIFETIME;

    // At points back along the ray; a random spin about it.
    xVec3 at{-ray.dir.x, -ray.dir.y, -ray.dir.z};
    const f32 len = xVec3Length(&at);
    if (!(len > 0.0f))
    {
        return;
    }
    at *= 1.0f / len;
    const xVec3 ref = std::fabs(at.y) < 0.9f ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
    xVec3 right{ref.y * at.z - ref.z * at.y, ref.z * at.x - ref.x * at.z, ref.x * at.y - ref.y * at.x};
    right *= 1.0f / xVec3Length(&right);
    const xVec3 up{at.y * right.z - at.z * right.y, at.z * right.x - at.x * right.z, at.x * right.y - at.y * right.x};
    const f32 spin = kTwoPi * xurand();
    const f32 c = std::cos(spin), sn = std::sin(spin);
    xMat4x3 frame{};
    frame.right = xVec3{c * right.x + sn * up.x, c * right.y + sn * up.y, c * right.z + sn * up.z};
    frame.up = xVec3{-sn * right.x + c * up.x, -sn * right.y + c * up.y, -sn * right.z + c * up.z};
    frame.at = at;
    const f32 d = ray.max_t + 0.5f * castDist;
    frame.pos = xVec3{ray.origin.x + ray.dir.x * d, ray.origin.y + ray.dir.y * d, ray.origin.z + ray.dir.z * d};
    sLastFrame = frame;
    // The frame's box reaches from its centre back up past the ray's end;
    // it is cast from that box's far face, looking down the ray, so that
    // the surfaces facing the ray's origin are the ones that take it.
    xMat4x3 cast = frame;
    cast.right = xVec3{-frame.right.x, -frame.right.y, -frame.right.z};
    cast.at = xVec3{-at.x, -at.y, -at.z};
    cast.pos = xVec3{frame.pos.x + at.x * castDist, frame.pos.y + at.y * castDist, frame.pos.z + at.z * castDist};
    xDecal::emit(mDecalEmitContext, cast, 70);
}
