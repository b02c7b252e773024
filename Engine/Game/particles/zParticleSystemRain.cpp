// Rain: the system, its generators' emission and fill, and the batch
// callback that drops, fades and draws the camera-facing streaks.

#include "zParticleSystemRain.h"

#include "OSReport.h"
#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xMathInlines.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Keeps a volume filled with falling drops. On each update the generator adds up the drops it
// owes, takes records from its batch and has the locator place them; the batch calls
// update_particles, which moves, removes and draws those records. The two sides meet in yOrig and
// the locator's height: yOrig less the current y tells how far a drop has fallen, and so when it
// fades and when it is removed. create() must run first, because it corrects the gravity that
// wanted() divides by and checks the volume sizes.
f32 zParticleGeneratorRain::FADE_TIME = 0.2f;
// Serves both as the limit for drawing a single drop and as the distance cullUpdate() tests the
// generator against.
f32 zParticleGeneratorRain::MAX_RENDER_DISTANCE = 60.0f;

namespace
{
// Every record the batch blocks can hold.
constexpr f32 kMaxOwed = f32(k_XPARBATCH_BLOCKS * (k_XPARBATCH_BLOCK_BYTES / 16));

// A zero vector is left as it is, which avoids a division by zero.
void Normalise(xVec3& v)
{
    const f32 l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    if (l2 > 0.0f)
    {
        const f32 s = 1.0f / std::sqrt(l2);
        v = xVec3{v.x * s, v.y * s, v.z * s};
    }
}
} // namespace

zParticleSystemRain::zParticleSystemRain() : zParticleBatchSystemOf(k_PARTICLE_SYSTEM_RAIN, "Rain")
{
}

int zParticleSystemRain::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    xASSERTMSG(context, "context");
    zParticleGeneratorRain* g = static_cast<zParticleGeneratorRain*>(context);
    if (g == nullptr || g->killParticles || !g->locator.active())
    {
        return 0;
    }
    const zParticleRainAsset& a = g->block();
    xASSERTMSG(a.gravity > 0.0f, "Rain gravity must be positive!!");
    auto& cursor = static_cast<ptank_pool__color_mat&>(pool);
    const xGlobals& gl = zGlobalsGet();
    const RwCamera* cam = gl.screen != nullptr ? gl.screen->icam : nullptr;
    xVec3 campos{0.0f, 0.0f, 0.0f};
    const bool have_cam = zParticleCameraPos(campos);
    const f32 height = g->locator.get_height();
    // The distance a drop falls in FADE_TIME: gravity 10 and 0.2 seconds give 2 units.
    const f32 fadeDist = a.gravity * zParticleGeneratorRain::FADE_TIME;
    using particle = zParticleGeneratorRain::particle_instance;
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        const f32 distTraveled = r.yOrig - r.loc.y;
        // The last record takes the place of a finished drop and i stays, so the moved record is
        // examined next. Record order is not kept.
        if (distTraveled > height)
        {
            count--;
            r = p[count];
            continue;
        }
        bool drawn = true;
        if (cam != nullptr)
        {
            const RwSphere s{RwV3d{r.loc.x, r.loc.y, r.loc.z}, a.dropLength};
            drawn = RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
        }
        if (drawn && have_cam)
        {
            drawn = xVec3DistFast(&r.loc, &campos) <= zParticleGeneratorRain::MAX_RENDER_DISTANCE;
        }
        if (drawn)
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i; // this record and those after it are dropped
            }
            // Vertical, turned about the vertical towards the camera.
            const xVec3 up{0.0f, 1.0f, 0.0f};
            xVec3 at{campos.x - r.loc.x, campos.y - r.loc.y, campos.z - r.loc.z};
            // The cross product of up and at, which comes to (at.z, 0, -at.x) and so is always
            // horizontal. Crossing it with up again below gives the direction to the camera with
            // its height removed, so the streak stays upright however high the camera is.
            xVec3 right{up.y * at.z - up.z * at.y, up.z * at.x - up.x * at.z, up.x * at.y - up.y * at.x};
            if (right.x * right.x + right.z * right.z <= 0.0f)
            {
                right = xVec3{1.0f, 0.0f, 0.0f}; // the camera right above or below: any facing
            }
            at = xVec3{right.y * up.z - right.z * up.y, right.z * up.x - right.x * up.z,
                       right.x * up.y - right.y * up.x};
            Normalise(at);
            Normalise(right);
            xMat4x3& m = *cursor.mat;
            std::memset(static_cast<void*>(&m), 0, sizeof(m));
            m.right = xVec3{right.x * a.dropWidth, right.y * a.dropWidth, right.z * a.dropWidth};
            m.up = xVec3{0.0f, a.dropLength, 0.0f};
            m.at = at;
            m.pos = r.loc;
            f32 alpha = 1.0f;
            // With height 20 and fadeDist 2, a drop is at half alpha after 1 unit and again after
            // 19. A FADE_TIME of 0 reaches neither division, since a drop past the full height is
            // already gone.
            if (distTraveled < fadeDist)
            {
                alpha = distTraveled / fadeDist;
            }
            else if (distTraveled > height - fadeDist)
            {
                alpha = (height - distTraveled) / fadeDist;
            }
            // The negated test also sends a NaN to 0, and the bounds keep the conversion to a byte
            // in range.
            const f32 a255 = 255.0f * alpha;
            *cursor.color = xColor_tag{255, 255, 255, !(a255 > 0.0f) ? u8(0) : a255 >= 255.0f ? u8(255) : u8(a255)};
        }
        r.loc.y -= a.gravity * dt;
        i++;
    }
    return count;
}

void zParticleGeneratorRain::create(zParticleSystemRain& sys, zParticleAsset& a)
{
    zParticleGenerator::create(sys, a);
    system = &sys;
    locator.create();
    attach_to = get_attach_entity(a);
    const char* name = xSTAssetNameOrID(a.base.id);
    zParticleRainAsset& b = block();
    // The negated comparison catches NaN as well as zero and negative values. The correction is
    // written into the asset's block, where wanted() and the batch callback read it.
    if (!(b.gravity > 0.0f) || !std::isfinite(b.gravity))
    {
        // The fill amount divides by it, and drops that never fall would
        // never die.
        xFAIL("Rain gravity must be positive!!");
        OSReport("Rain %s: gravity %f raised to %f\n", name, double(b.gravity), double(MIN_GRAVITY));
        b.gravity = MIN_GRAVITY;
    }
    // The volume's sizes decide how many drops a fill asks for.
    f32 sides[3] = {0.0f, 0.0f, 0.0f};
    // Sides a volume does not have stay 0 and pass the check below.
    if (a.volume_type == zParticleAsset::VOLUME_BOX)
    {
        sides[0] = a.volume.box.dimensions.x;
        sides[1] = a.volume.box.dimensions.y;
        sides[2] = a.volume.box.dimensions.z;
    }
    else if (a.volume_type == zParticleAsset::VOLUME_CIRCLE)
    {
        sides[0] = a.volume.circle.radius;
        sides[1] = a.volume.circle.height;
    }
    refused = false;
    for (f32 v : sides)
    {
        if (!std::isfinite(v) || !(v >= 0.0f) || v > MAX_DIMENSION)
        {
            OSReport("Rain %s: volume size %f refused (0 to %.0f); no rain\n", name, double(v), double(MAX_DIMENSION));
            refused = true;
            break;
        }
    }
    batch_id = zParticleCreateBatch(sys.batch_group, sys.name, PGT_COLOR_MAT, a.texture, 1,
                                    int(sizeof(particle_instance)), zParticleSystemRain::update_particles, this);
    reset();
}

void zParticleGeneratorRain::activate(xEnt* e)
{
    zParticleGeneratorWeather::activate(e);
    xASSERTMSG(asset->volume_type == zParticleAsset::VOLUME_BOX || asset->volume_type == zParticleAsset::VOLUME_CIRCLE,
               "Must use a Box or Circle volume with Rain.");
}

bool zParticleGeneratorRain::cullUpdate()
{
    return culledBeyond(MAX_RENDER_DISTANCE);
}

// The rate is per second for 100 square units of area. With rate 50 and area 400 that is 200 drops
// a second, or 4 for a dt of 0.02. The first emission asks for as many as would be in the air:
// height 20 at gravity 10 takes 2 seconds to fall, so 400.
f32 zParticleGeneratorRain::wanted(f32 dt) const
{
    const f32 A = locator.get_area();
    const f32 rate = 0.01f * asset->rate * A;
    if (firstEmit)
    {
        const zParticleRainAsset& b = const_cast<zParticleGeneratorRain*>(this)->block();
        return rate * locator.get_height() / b.gravity;
    }
    return dt * rate;
}

void zParticleGeneratorRain::update(float dt)
{
    if (!locator.active() || batch_id < 0 || refused)
    {
        return;
    }
    locator.update(dt);
    const f32 height = locator.get_height();
    emitted += xParticleBatchRequest(batch_id, wanted(dt), 0);
    // Also clears a NaN, which would otherwise stay in the sum for good.
    if (!(emitted > 0.0f))
    {
        emitted = 0.0f;
        return;
    }
    if (emitted > kMaxOwed)
    {
        emitted = kMaxOwed;
    }
    int n = int(emitted);
    // Returns with firstEmit still set, so a fill of less than one drop is asked for again and
    // added up until one is due.
    if (n <= 0)
    {
        return;
    }
    emitted -= f32(n);
    debugInfo.attemptedEmit = n;
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(batch_id, n, &mem);
        if (k == 0)
        {
            break;
        }
        locator.make_locations(mem, int(sizeof(particle_instance)), k, 0);
        particle_instance* p = reinterpret_cast<particle_instance*>(mem);
        for (int i = 0; i < k; i++)
        {
            // Recorded before the shift below, so a drop placed partway down counts as having
            // fallen that far: born at 30 and shifted by 5, it starts at 25 with 5 units behind
            // it, and fades and ends at the proper height.
            p[i].yOrig = p[i].loc.y;
            if (firstEmit)
            {
                p[i].loc.y -= xurand() * height;
            }
        }
        n -= k;
    }
    // Cleared even if the batch ran out of room; the drops not placed are dropped from the debt
    // too.
    firstEmit = false;
    debugInfo.failedEmit = n;
}

void zParticleGeneratorRain::add_tweaks(const char* prefix)
{
    add_weather_tweaks(prefix);
#ifdef X_DEBUG
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    zParticleRainAsset& b = block();
    constexpr f32 kBig = 1000000000.0f;
    _auto_tweak(sys, "a. gravity", &b.gravity, MIN_GRAVITY, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. dropWidth", &b.dropWidth, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. dropLength", &b.dropLength, 0.001f, kBig, nullptr, nullptr, 0, true);
    // This and MAX_RENDER_DISTANCE are static, so an edit changes every rain generator.
    _auto_tweak(sys, "FADE_TIME", &FADE_TIME, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "MAX_RENDER_DISTANCE", &MAX_RENDER_DISTANCE, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "debugInfo.attemptedEmit", &debugInfo.attemptedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.failedEmit", &debugInfo.failedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
#endif
}
