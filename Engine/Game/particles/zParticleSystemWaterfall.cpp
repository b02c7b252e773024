// Waterfall sheets: the system, its generators' emission and the batch
// callback that moves, kills and draws the particles.

#include "zParticleSystemWaterfall.h"

#include "OSReport.h"
#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iMath.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Slightly above 1, so that truncating to u8 keeps a full channel full: 255 at intensity 1 gives
// 255.99 and becomes 255, even if rounding has taken a little off the product.
constexpr f32 kColorScale = 255.99f / 255.0f;
// Every record the batch blocks can hold.
constexpr f32 kMaxOwed = f32(k_XPARBATCH_BLOCKS * k_XPARBATCH_BLOCK_BYTES / 64);

// With no camera everything counts as in view. A sphere that straddles a frustum plane passes too;
// only one wholly outside is refused.
bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

f32 Uniform(f32 a, f32 b)
{
    return a + (b - a) * xurand();
}

u8 Scaled(u8 channel, f32 f)
{
    return zParticleGeneratorWaterfall::scaled_channel(channel, f);
}
} // namespace

// ---- the system ---------------------------------------------------------------

zParticleSystemWaterfall::zParticleSystemWaterfall() : zParticleBatchSystemOf(k_PARTICLE_SYSTEM_WATERFALL, "Waterfall")
{
}

// Ages the records in place and returns how many are left, packed at the front. A dead record is
// overwritten by the last live one, so the order of records is not kept and an index into them
// does not last beyond a frame.
int zParticleSystemWaterfall::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const xGlobals& g = zGlobalsGet();
    const RwCamera* cam = g.screen != nullptr ? g.screen->icam : nullptr;
    using particle = zParticleGeneratorWaterfall::particle_instance;
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        // Velocity changes before position, so the new speed already counts this frame. The
        // record's gravity is negative, hence the addition.
        r.vel.y += r.gravity * dt;
        r.loc.y += r.vel.y * dt;
        r.height_vel += r.height_accel * dt;
        r.height += r.height_vel * dt;
        // Only the height is capped; height_vel runs on, so under a negative height_accel the quad
        // stays at its maximum until that speed turns negative.
        if (r.height > r.height_max)
        {
            r.height = r.height_max;
        }
        // loc is the middle of the quad, so its top is half a height above. With ymin -10 and
        // height 4 the particle dies once loc.y is below -12.
        if (r.loc.y + 0.5f * r.height < r.ymin)
        {
            count--;
            r = p[count];
            // i stays put because the record just moved into this slot has not been aged yet. If
            // the dead record was itself the last, i now equals count and the loop ends.
            continue;
        }
        r.loc.x += r.vel.x * dt;
        r.loc.z += r.vel.z * dt;
        // A particle out of view has still been aged above; it merely takes no place in the draw
        // pool.
        if (InView(cam, r.loc, r.height))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i; // this record and those after it are dropped
            }
            *cursor.pos = r.loc;
            *cursor.color = r.color;
            *cursor.size = xVec2{r.width, r.height};
        }
        i++;
    }
    return count;
}

// ---- generators ---------------------------------------------------------------

u8 zParticleGeneratorWaterfall::scaled_channel(u8 channel, f32 intensity)
{
    const f32 v = f32(channel) * intensity * kColorScale;
    // The upper clamp comes before the cast because converting a float beyond the range of u8 is
    // undefined. Intensities above 1 therefore saturate at 255.
    return !(v > 0.0f) ? u8(0) : (v >= 255.0f ? u8(255) : u8(v)); // NaN gives 0
}

// Angles are in radians. Yaw turns towards +x: yaw pi/2 with pitch 0 gives (1, 0, 0).
xVec3 zParticleGeneratorWaterfall::direction(f32 yaw, f32 pitch)
{
    const f32 cp = icos(pitch);
    return xVec3{isin(yaw) * cp, -isin(pitch), icos(yaw) * cp};
}

void zParticleGeneratorWaterfall::create(zParticleSystemWaterfall& sys, zParticleAsset& a)
{
    // Must come first: block() below reads through the asset pointer, which nothing else here
    // sets.
    zParticleGenerator::create(sys, a);
    system = &sys;
    locator.create();
    attach_to = get_attach_entity(a);
    zParticleWaterfallAsset& b = block();
    // Written as a negated test so that NaN is caught along with zero and negative values. The
    // correction goes into the asset itself, so update() reads the raised value.
    if (!(b.gravity > 0.0f))
    {
        // Particles that never fall would never die and would hold the
        // shared blocks for good.
        xFAIL("gravity < 0.0f");
        OSReport("Waterfall %s: gravity %f raised to %f\n", xSTAssetNameOrID(a.base.id), double(b.gravity),
                 double(zParticleSystemWaterfall::MIN_GRAVITY));
        b.gravity = zParticleSystemWaterfall::MIN_GRAVITY;
    }
    // The record size given here and the particle_instance cast in update_particles must agree. A
    // negative id means no batch, and update() then emits nothing.
    batch_id =
        zParticleCreateBatch(sys.batch_group, sys.name, PGT_POS_COLOR_SIZE, a.texture, 1,
                             int(sizeof(particle_instance)), zParticleSystemWaterfall::update_particles, nullptr);
    vel_dir = direction(b.vel_dir.yaw, b.vel_dir.pitch);
    reset();
}

void zParticleGeneratorWaterfall::reset()
{
    zParticleGenerator::reset();
    emitted = 0.0f;
    zParticleRestartLocator(*this, false);
}

void zParticleGeneratorWaterfall::activate(xEnt* e)
{
    zParticleGenerator::activate(e);
    // The locator follows the attach entity found in create(), not the entity passed in. Until it
    // is active, update() and cullUpdate() do nothing.
    locator.activate(*asset, attach_to);
}

void zParticleGeneratorWaterfall::deactivate(xEnt* e)
{
    zParticleGenerator::deactivate(e);
    locator.deactivate();
}

bool zParticleGeneratorWaterfall::cullUpdate()
{
    const xGlobals& g = zGlobalsGet();
    if (!locator.active() || g.cam == nullptr)
    {
        return false;
    }
    xVec3 c;
    locator.get_center(c);
    // Measured from the locator's centre, so a wide emitter is judged by its middle and not by its
    // nearest edge.
    return xVec3DistFast(&c, &g.cam->mat.pos) > asset->emitDistance;
}

void zParticleGeneratorWaterfall::add_tweaks(const char* prefix)
{
    zParticleGenerator::add_tweaks(prefix);
    // batch_id is a member: it lives as long as the tweaks.
    if (system != nullptr && batch_id >= 0)
    {
        system->batch_group.add_tweaks(&batch_id, prefix);
    }
#ifdef X_DEBUG
    locator.add_tweaks(prefix, *asset, attach_to);

    // The block is edited in place: particles in flight keep what they
    // were launched with.
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    zParticleWaterfallAsset& b = block();
    // One callback serves all generators, so each passes itself as the context. The asset holds
    // radians; the tweak shows degrees, which is why the ranges below run to 360 and 90.
    static const tweak_callback kVelDir =
        tweak_callback::create(on_change_vel_dir, 0, 0, 0, 0, 0, 0, 0, tweak_rtod, tweak_dtor);
    constexpr f32 kBig = 1000000000.0f;
    _auto_tweak_flag(sys, "transform_velocity", &b.flags, zParticleWaterfallAsset::FLAG_TRANSFORM_VELOCITY, nullptr,
                     nullptr, 0);
    _auto_tweak(sys, "a. width_min", &b.width_min, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. width_max", &b.width_max, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_min", &b.vel_min, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_max", &b.vel_max, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_dir_vary", &b.vel_dir_vary, 0.0f, 180.0f, &cb_tweak_convert_degrees, nullptr, 0, true);
    _auto_tweak(sys, "a. height_start_min", &b.height_start_min, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. height_start_max", &b.height_start_max, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. height_vel", &b.height_vel, -kBig, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. height_accel", &b.height_accel, -kBig, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. height_max", &b.height_max, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. intensity_min", &b.intensity_min, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. intensity_max", &b.intensity_max, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. color", &b.color, nullptr, nullptr, 0, true);
    // The lower bound keeps live edits from breaking the assertion on gravity in update().
    _auto_tweak(sys, "a. gravity", &b.gravity, zParticleSystemWaterfall::MIN_GRAVITY, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. kill_yoffset", &b.kill_yoffset, -10000.0f, 10000.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "vel_dir \001yaw", &b.vel_dir.yaw, 0.0f, 360.0f, &kVelDir, this, 0, false);
    _auto_tweak(sys, "vel_dir \001pitch", &b.vel_dir.pitch, -90.0f, 90.0f, &kVelDir, this, 0, false);
    _auto_tweak(sys, "vel_dir \001roll", &b.vel_dir.roll, 0.0f, 360.0f, &kVelDir, this, 0, false);
#endif
}

// vel_dir is a cached copy and has to be rebuilt after an edit. The other tweaked fields are read
// from the block at each emission and need no callback. Roll has no effect on the result.
void zParticleGeneratorWaterfall::on_change_vel_dir(const tweak_info& ti)
{
    zParticleGeneratorWaterfall* g = static_cast<zParticleGeneratorWaterfall*>(ti.context);
    if (g != nullptr && g->asset != nullptr)
    {
        const zParticleWaterfallAsset& b = g->block();
        g->vel_dir = direction(b.vel_dir.yaw, b.vel_dir.pitch);
    }
}

void zParticleGeneratorWaterfall::update(float dt)
{
    if (!locator.active() || batch_id < 0)
    {
        return;
    }
    locator.update(dt);
    zParticleWaterfallAsset& b = block();
    // Fractions carry over between frames: if 0.4 is added each frame, the third reaches 1.2,
    // emits one particle and keeps 0.2.
    emitted += xParticleBatchRequest(batch_id, asset->rate * dt, 0);
    // A rate that is no number, or beyond what the blocks could ever hold,
    // owes nothing or the blocks' worth.
    if (!(emitted > 0.0f))
    {
        emitted = 0.0f;
        return;
    }
    // Also bounds an infinite value, which could not be converted to int below.
    if (emitted > kMaxOwed)
    {
        emitted = kMaxOwed;
    }
    int n = int(emitted);
    if (n <= 0)
    {
        return;
    }
    // The whole part is paid off before emission, so particles that find no room in the loop below
    // are lost and do not pile up into a later burst.
    emitted -= f32(n);

    const xMat4x3& frame = locator.get_frame();
    xVec3 d = vel_dir;
    // Turns the direction from the locator's frame into the world; without the flag vel_dir is
    // already taken as a world direction. A frame whose at axis is (1, 0, 0) turns (0, 0, 1) into
    // (1, 0, 0).
    if ((b.flags & zParticleWaterfallAsset::FLAG_TRANSFORM_VELOCITY) != 0)
    {
        d = xVec3{frame.right.x * vel_dir.x + frame.up.x * vel_dir.y + frame.at.x * vel_dir.z,
                  frame.right.y * vel_dir.x + frame.up.y * vel_dir.y + frame.at.y * vel_dir.z,
                  frame.right.z * vel_dir.x + frame.up.z * vel_dir.y + frame.at.z * vel_dir.z};
    }
    // Stored in each record at launch, so a particle keeps its kill height even if the locator
    // moves later. A locator at y 20 with an offset of 15 gives 5.
    const f32 ymin = frame.pos.y - b.kill_yoffset;
    const f32 gravity = -b.gravity;
    xASSERT(gravity < 0.0f);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // May grant fewer records than asked for, hence the loop. A grant of zero has to end it,
        // since n would no longer shrink.
        const int k = xParticleBatchEmit(batch_id, n, &mem);
        if (k == 0)
        {
            break;
        }
        // Positions are written straight into the records, one record size apart; this works
        // because loc is the first member. The loop below fills in the remaining fields.
        locator.make_locations(mem, int(sizeof(particle_instance)), k, 0);
        particle_instance* p = reinterpret_cast<particle_instance*>(mem);
        for (int i = 0; i < k; i++)
        {
            particle_instance& r = p[i];
            r.width = Uniform(b.width_min, b.width_max);
            r.ymin = ymin;
            // A fresh copy for each particle, so the random deviations do not add up from one to
            // the next.
            xVec3 v = d;
            perturb_dir(v, b.vel_dir_vary);
            const f32 speed = Uniform(b.vel_min, b.vel_max);
            r.vel = xVec3{v.x * speed, v.y * speed, v.z * speed};
            // One factor for all three channels varies the brightness and roughly keeps the hue;
            // alpha is left as designed.
            const f32 intensity = Uniform(b.intensity_min, b.intensity_max);
            r.color = xColor_tag{Scaled(b.color.r, intensity), Scaled(b.color.g, intensity),
                                 Scaled(b.color.b, intensity), b.color.a};
            r.pad1 = r.pad2 = 0.0f;
            r.gravity = gravity;
            // A start height above height_max is cut down by the first update_particles pass,
            // before the particle is drawn.
            r.height = Uniform(b.height_start_min, b.height_start_max);
            r.height_vel = b.height_vel;
            r.height_accel = b.height_accel;
            r.height_max = b.height_max;
        }
        n -= k;
    }
}
