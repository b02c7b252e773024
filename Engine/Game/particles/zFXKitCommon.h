#ifndef ZFXKITCOMMON_H
#define ZFXKITCOMMON_H

// What the batched effect kits share: the screen camera and its frustum
// test, textures by name or id, the cutscene test, and the small handle
// tables through which a particle record names its owner's configuration
// (a 32-bit handle keeps the records at their sizes on a 64-bit host).

#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xParticleBatch.h"
#include "xCamScreen.h"
#include "xGlobals.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>

namespace zFXKit
{
inline RwCamera* ScreenCamera()
{
    const xGlobals& g = zGlobalsGet();
    return g.screen != nullptr ? g.screen->icam : nullptr;
}

// With no screen camera (tests, the loading screen) everything counts as
// in view.
inline bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

inline RwTexture* TextureById(u32 id)
{
    return id != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(id, xFourCC("RWTX"))) : nullptr;
}

inline RwTexture* TextureByName(const char* name)
{
    return TextureById(xStrHash(name));
}

// A kit's sprite texture by its asset name, as its system is set up at the
// first emission in a scene; a missing one is reported, since its sprites
// then draw untextured, as plain squares.
inline RwTexture* SpriteTextureByName(const char* name, const char* what)
{
    RwTexture* t = TextureByName(name);
    if (t == nullptr)
    {
        DBprintf(DBML_VALID, "Missing %s texture %s\n", what, name);
    }
    return t;
}

inline bool CutsceneRunning()
{
    return zGlobalsGet().cmgr != nullptr;
}

// The "at" row of the screen camera's frame (its view direction); +z
// without a camera.
inline xVec3 CameraAt(RwCamera* cam)
{
    RwFrame* f = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = f != nullptr ? RwFrameGetMatrix(f) : nullptr;
    return m != nullptr ? xVec3{m->at.x, m->at.y, m->at.z} : xVec3{0.0f, 0.0f, 1.0f};
}

inline xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline xVec3 Scale(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
inline f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline f32 Length(const xVec3& a)
{
    return std::sqrt(Dot(a, a));
}

// A colour byte from 255.9 x f, kept in 0 ... 255 (NaN gives 0).
inline u8 Byte(f32 v)
{
    return !(v > 0.0f) ? u8(0) : (v >= 255.0f ? u8(255) : u8(v));
}

// An angle wrapped into [-pi, pi].
inline f32 WrapAngle(f32 a)
{
    constexpr f32 kPi = 3.14159265f;
    if (a > kPi || a < -kPi)
    {
        a = std::remainder(a, 2.0f * kPi);
    }
    return a;
}

// The kits' own random sequence (a PCG32 with a fixed start, so a run's
// effects depend only on the order of their calls, in every build). The
// effects draw thousands of numbers a second; on the engine's one
// sequence they would move every later draw of the game's logic (idle
// choices, NPC decisions) whenever an effect shows or not.
struct Rng
{
    u64 state = 0x853C49E6748FEA9BULL;
    u32 next()
    {
        const u64 old = state;
        state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const u32 xorshifted = u32(((old >> 18u) ^ old) >> 27u);
        const u32 rot = u32(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};
inline Rng& KitRng()
{
    static Rng r;
    return r;
}

// A fresh 32-bit random word.
inline u32 RandBits()
{
    return KitRng().next();
}

// Uniform in [0, 1): the word times 2^-32, kept below 1 (a float can round
// it up to 1).
inline f32 Rand01()
{
    const f32 v = f32(RandBits()) * (1.0f / 4294967296.0f);
    return v < 1.0f ? v : 0.99999994f;
}

// Up to N owners a kit's records may name. A handle is (epoch << 8) |
// (slot + 1); 0 names nothing. clear() starts a new epoch, so handles
// from before resolve to null and their records are let go.
template <typename T, int N>
class HandleTable
{
    static_assert(N > 0 && N < 256, "slots fit the handle's low byte");

public:
    void clear()
    {
        size = 0;
        epoch = (epoch + 1) & 0xFFFFFFu;
        if (epoch == 0)
        {
            epoch = 1;
        }
    }
    // The handle of `p`, taking a slot for it when it has none; 0 when p
    // is null or every slot is taken.
    u32 handle(T* p)
    {
        if (p == nullptr)
        {
            return 0;
        }
        for (int i = 0; i < size; i++)
        {
            if (items[i] == p)
            {
                return make(i);
            }
        }
        if (size == N)
        {
            return 0;
        }
        items[size] = p;
        return make(size++);
    }
    T* resolve(u32 h) const
    {
        const int slot = int(h & 0xFFu) - 1;
        if ((h >> 8) != epoch || slot < 0 || slot >= size)
        {
            return nullptr;
        }
        return items[slot];
    }
    int count() const { return size; }

private:
    u32 make(int slot) const { return (epoch << 8) | u32(slot + 1); }

    T* items[N] = {};
    int size = 0;
    u32 epoch = 1;
};

// A kit's batch system of one textured sprite kind in the batches' one
// order group, alpha-blended onto `dstBlend`. A missing texture is
// reported once a run through `reported` (not asserted: the report's own
// retraces would delay the frame it is found in) and draws untextured.
inline xParticleBatchSystem SpriteSystem(u32 textureID, const char* what, bool& reported, u32 dstBlend, int stride,
                                         xParticleBatchUpdate update)
{
    xParticleBatchSystem d{};
    d.pool_type = PGT_POS_COLOR_SIZE_ROT_UV2;
    d.rs.texture = TextureById(textureID);
    if (d.rs.texture == nullptr && !reported)
    {
        reported = true;
        DBprintf(DBML_VALID, "Missing %s texture 0x%08X\n", what, textureID);
    }
    d.rs.src_blend = rwBLENDSRCALPHA;
    d.rs.dst_blend = dstBlend;
    d.rs.flags = 0;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 0;
    d.stride = stride;
    d.update = update;
    d.context = nullptr;
    return d;
}
} // namespace zFXKit

#endif
