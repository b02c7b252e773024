#ifndef ZFROSTEFFECT_H
#define ZFROSTEFFECT_H

// Frost marks: a projected decal of random size and spin cast where a ray
// ends, half the cast distance beyond it (the ice bridge lays one under
// each spike it grows). The decal system ages and draws it.

#include "xDecal.h"
#include "xMath3.h"
#include "xResponseCurve.h"
#include "xTypes.h"

struct RwTexture;

struct zFrostEffect
{
    static constexpr f32 MAX_DECAL_CAST_DIST = 5.0f;
    static constexpr f32 FROST_DECAL_LIFETIME = 5.0f;
    static constexpr f32 FROST_EFFECT_EMIT_RATE = 0.05f;
    static constexpr f32 DECAL_MIN_SIZE = 0.5f;
    static constexpr f32 DECAL_MAX_SIZE = 2.0f;
    // The frost texture's name (its asset id is this name's hash).
    static constexpr const char* FROST_TEXTURE_NAME = "fx_frost_decal";

    xResponseCurve mDecalResponseCurve;
    xDecal::emit_context mDecalEmitContext;
    RwTexture* mFrostTexture;

    // One frost decal for the ray (origin, unit direction, max_t where it
    // ends). A positive rate lets one emission through per `rate` seconds
    // of game time (a negative one means the default rate); 0 emits on
    // every call. A cast distance of 0 means the default.
    static void ApplyFrost(xRay3& ray, f32 rate, f32 castDist);
    void _ApplyFrost(xRay3& ray, f32 rate, f32 castDist);

    // Looks the frost texture up again (the decal context keeps it).
    void Prepare();
};

extern zFrostEffect sFrostEmitter;

// Game seconds counted since the last emission (1e38 before the first).
f32 zFrostEffectEmitTimer();
// The frame of the last emission: centre half the cast distance past the
// ray's end, at axis back along the ray.
const xMat4x3& zFrostEffectLastFrame();
// Back to the start of the run (tests).
void zFrostEffectResetTimer();

#endif
