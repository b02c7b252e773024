// Waterfall mist and splash: the systems, their generators' emission and
// the batch callbacks that age, move, fade and draw the particles.

#include "zParticleSystemWaterfallSpray.h"

#include "zParticleSystemWaterfall.h"

#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iMath.h"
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

namespace
{
constexpr f32 kPi = 3.14159265358979323846f;
constexpr f32 kTwoPi = 6.2831854820251465f;

// A missing camera counts as seeing everything, so particles are drawn, not lost. A sphere that
// only touches the frustum edge also counts as in view.
bool InView(const RwCamera* cam, f32 x, f32 y, f32 z, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{x, y, z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

const RwCamera* ScreenCamera()
{
    const xGlobals& g = zGlobalsGet();
    return g.screen != nullptr ? g.screen->icam : nullptr;
}

// Equal bounds give exactly that value, and swapped bounds still span the same range.
f32 Uniform(f32 a, f32 b)
{
    return a + (b - a) * xurand();
}

u8 Scaled(u8 channel, f32 f)
{
    return zParticleGeneratorWaterfall::scaled_channel(channel, f);
}

// The horizontal direction from the centre to a birth point: zero when the
// point is (nearly) on the centre's vertical.
void Outward(f32& ox, f32& oz, f32 x, f32 z, const xVec3& center)
{
    ox = x - center.x;
    oz = z - center.z;
    const f32 l2 = ox * ox + oz * oz;
    // The limit is on the squared distance, so it means 0.01 units. It also keeps zero away from
    // the inverse square root. For an offset of (3, 4), l2 is 25 and the result is (0.6, 0.8).
    if (l2 <= 0.0001f)
    {
        ox = oz = 0.0f;
        return;
    }
    const f32 s = xinvsqrt(l2);
    ox *= s;
    oz *= s;
}

// The generator skeleton of the waterfall: framework, locator, attach
// entity and a batch system of the given layout.
template <class Gen, class Sys>
void CreateCommon(Gen& g, Sys& sys, zParticleAsset& a, ptank_group_type layout, s32 order_index, int stride,
                  xParticleBatchUpdate update)
{
    // The base class is named explicitly because the generator's own create, with other
    // parameters, hides it.
    g.zParticleGenerator::create(sys, a);
    g.system = &sys;
    g.locator.create();
    g.attach_to = zParticleGenerator::get_attach_entity(a);
    g.batch_id =
        zParticleCreateBatch(sys.batch_group, sys.name, layout, a.texture, order_index, stride, update, nullptr);
    // Runs last because reset restarts the locator, which must exist by then. It also gives
    // emitted its first value.
    g.reset();
}

// Steps 1 and 2 of every spray emission: how many records to make now.
template <class Gen>
int Owed(Gen& g, f32 dt, int stride)
{
    if (!g.locator.active() || g.batch_id < 0)
    {
        return 0;
    }
    g.locator.update(dt);
    g.emitted += xParticleBatchRequest(g.batch_id, g.asset->rate * dt, 0);
    // A rate that is no number, or beyond what the blocks could ever hold,
    // owes nothing or the blocks' worth.
    const f32 most = f32(k_XPARBATCH_BLOCKS * (k_XPARBATCH_BLOCK_BYTES / stride));
    // Written as a negated test so that NaN enters the branch too. Storing zero then lets the sum
    // recover, as NaN would otherwise stay in it for good.
    if (!(g.emitted > 0.0f))
    {
        g.emitted = 0.0f;
        return 0;
    }
    // Anything above the limit is forgotten, not caught up later. This also keeps the conversion
    // to int in range.
    if (g.emitted > most)
    {
        g.emitted = most;
    }
    const int n = int(g.emitted);
    g.emitted -= f32(n);
    return n;
}

#ifdef X_DEBUG
template <class Gen>
void TweaksCommon(Gen& g, const char* prefix)
{
    g.zParticleGenerator::add_tweaks(prefix);
    if (g.system != nullptr && g.batch_id >= 0)
    {
        g.system->batch_group.add_tweaks(&g.batch_id, prefix);
    }
    g.locator.add_tweaks(prefix, *g.asset, g.attach_to);
}
#endif

// ---- the mist's envelope ------------------------------------------------------

namespace tweak
{
namespace waterfall_mist
{
// These constants are what compute_cubic_coeff gives for S = 0.1 and T = 0.6, that is for the
// default fade times 0.1 and 0.4. Change them and the times together, here and in reset_fade.
constexpr f32 kCoeff1 = 13.888890f;
constexpr f32 kCoeff2 = -26.388889f;
constexpr f32 kCoeff3 = 12.5f;
f32 alpha_coeff1 = kCoeff1;
f32 alpha_coeff2 = kCoeff2;
f32 alpha_coeff3 = kCoeff3;
f32 fade_in_time = 0.1f;
f32 fade_out_time = 0.4f;

// S and T must lie strictly between 0 and 1, since either end makes the divisor zero. Making c the
// negative of a + b brings the cubic back to zero at the end of life.
void compute_cubic_coeff(f32& a, f32& b, f32& c, f32 S, f32 T)
{
    const f32 idenom = -1.0f / ((S - 1.0f) * S * (T * T - T));
    a = idenom * (S + T - 1.0f);
    b = idenom * (1.0f - S * T - S * S - T * T);
    c = -(a + b);
}

void on_change_fade(bool edited_in)
{
    // The time just edited gives way and the other one stays. With in = 0.7 and out = 0.5, editing
    // in cuts it to 0.5, while editing out cuts that to 0.3.
    if (fade_in_time + fade_out_time > 1.0f)
    {
        if (edited_in)
        {
            fade_in_time = 1.0f - fade_out_time;
        }
        else
        {
            fade_out_time = 1.0f - fade_in_time;
        }
    }
    compute_cubic_coeff(alpha_coeff1, alpha_coeff2, alpha_coeff3, fade_in_time, 1.0f - fade_out_time);
}

#ifdef X_DEBUG
void cb_fade_in(const tweak_info&)
{
    on_change_fade(true);
}

void cb_fade_out(const tweak_info&)
{
    on_change_fade(false);
}

void add_tweaks(const char* prefix)
{
    static const tweak_callback kFadeIn = tweak_callback::create(cb_fade_in);
    static const tweak_callback kFadeOut = tweak_callback::create(cb_fade_out);
    char name[192];
    // Every call overwrites the same buffer, so a returned path holds only until the next call.
    auto path = [&](const char* n) {
        std::snprintf(name, sizeof(name), "%s%s", prefix, n);
        return name;
    };
    xDebugAddTweak(path("alpha_coeff1"), &alpha_coeff1, 0.0f, 0.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("alpha_coeff2"), &alpha_coeff2, 0.0f, 0.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("alpha_coeff3"), &alpha_coeff3, 0.0f, 0.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("fade_in_time"), &fade_in_time, 0.001f, 0.999f, &kFadeIn, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("fade_out_time"), &fade_out_time, 0.001f, 0.999f, &kFadeOut, nullptr, DTF_BUFFER);
}
#endif
} // namespace waterfall_mist
} // namespace tweak
} // namespace

// ---- the mist -----------------------------------------------------------------

zParticleSystemWaterfallMist::zParticleSystemWaterfallMist()
    : zParticleBatchSystemOf(k_PARTICLE_SYSTEM_WATERFALL_MIST, "WaterfallMist")
{
}

void zParticleSystemWaterfallMist::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    tweak::waterfall_mist::add_tweaks(prefix);
#else
    (void)prefix;
#endif
}

// Zero at t = 0, and zero at t = 1 because the coefficients add up to zero. With the defaults,
// e(0.05) is about 0.63, e(0.5) about 1.91 and e(0.9) about 0.24; the caller treats results of 1
// or more as full alpha.
f32 zParticleSystemWaterfallMist::envelope(f32 t)
{
    using namespace tweak::waterfall_mist;
    return alpha_coeff1 * t + alpha_coeff2 * t * t + alpha_coeff3 * t * t * t;
}

void zParticleSystemWaterfallMist::change_fade(f32 in, f32 out, bool edited_in)
{
    tweak::waterfall_mist::fade_in_time = in;
    tweak::waterfall_mist::fade_out_time = out;
    tweak::waterfall_mist::on_change_fade(edited_in);
}

f32 zParticleSystemWaterfallMist::fade_in_time()
{
    return tweak::waterfall_mist::fade_in_time;
}

f32 zParticleSystemWaterfallMist::fade_out_time()
{
    return tweak::waterfall_mist::fade_out_time;
}

void zParticleSystemWaterfallMist::reset_fade()
{
    namespace m = tweak::waterfall_mist;
    m::alpha_coeff1 = m::kCoeff1;
    m::alpha_coeff2 = m::kCoeff2;
    m::alpha_coeff3 = m::kCoeff3;
    m::fade_in_time = 0.1f;
    m::fade_out_time = 0.4f;
}

// Ages the records in place, packs the survivors to the front and returns how many are left. The
// order of records is not kept. Only age and rot are written back; position and size are worked
// out afresh from the birth values, so no error builds up in them.
int zParticleSystemWaterfallMist::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    // Valid only because create asks for the PGT_POS_COLOR_SIZE_ROT layout; the two must change
    // together.
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    const RwCamera* cam = ScreenCamera();
    using particle = zParticleGeneratorWaterfallMist::particle_instance;
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        r.age += dt;
        const f32 t = r.age * r.age_rate;
        // The negated test also removes a record whose t is NaN.
        if (!(t < 1.0f))
        {
            count--;
            // The last record fills the gap and i stays put, so the moved record is aged and
            // tested on the next pass. It has not been visited yet, so it is not aged twice.
            r = p[count];
            continue;
        }
        // Size runs on the normalised age t, while position runs on the age itself, because dw
        // covers a whole life and the velocities are per unit of time.
        const f32 size = r.w + r.dw * t;
        const f32 x = r.x + r.dx * r.age;
        const f32 y = r.y + r.dy * r.age + 0.5f * size; // the sprite sits on its position
        const f32 z = r.z + r.dz * r.age;
        // The radius is the full size, which covers the sprite at any rotation, as its half
        // diagonal is only about 0.71 of the size.
        if (InView(cam, x, y, z, size))
        {
            // Only visible particles take a slot in the pool; the others still age and stay alive.
            cursor.next();
            if (!cursor.valid())
            {
                return i; // this record and those after it are dropped
            }
            // The spin advances while the sprite is drawn.
            r.rot += r.rot_vel * dt;
            // Takes off one turn, so 3.2 becomes about -3.083.
            if (r.rot > kPi)
            {
                r.rot -= kTwoPi;
            }
            else if (r.rot < -kPi)
            {
                r.rot += kTwoPi;
            }
            *cursor.pos = xVec3{x, y, z};
            *cursor.size = xVec2{size, size};
            // The fade works on a copy. Writing it back to the record would multiply the fade in
            // again on every update.
            xColor_tag c = r.color;
            const f32 e = envelope(t);
            if (e < 1.0f)
            {
                const f32 a = e * f32(c.a) + 0.5f;
                // Adding 0.5 rounds to nearest: alpha 200 at e = 0.25 gives 50.5, stored as 50.
                // Negative values and NaN become 0 before the conversion, which could not
                // represent them.
                c.a = !(a > 0.0f) ? u8(0) : u8(a);
            }
            *cursor.color = c;
            cursor.SetRot(r.rot);
        }
        i++;
    }
    return count;
}

// The stride passed here must be the size of the record that update_particles casts to.
void zParticleGeneratorWaterfallMist::create(zParticleSystemWaterfallMist& sys, zParticleAsset& a)
{
    CreateCommon(*this, sys, a, PGT_POS_COLOR_SIZE_ROT, 2, int(sizeof(particle_instance)),
                 zParticleSystemWaterfallMist::update_particles);
}

void zParticleGeneratorWaterfallMist::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    TweaksCommon(*this, prefix);
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    // A reference into the asset itself, so an edit reaches particles born afterwards; those
    // already alive keep the values from their birth.
    zParticleMistAsset& b = block();
    constexpr f32 kBig = 1000000000.0f;
    // The lower limit on both lifetimes keeps the division in birth away from zero.
    _auto_tweak(sys, "a. life_min", &b.life_min, 0.01f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. life_max", &b.life_max, 0.01f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size_birth", &b.size_birth, 0.0f, 100.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size_death", &b.size_death, 0.0f, 100.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size_vary", &b.size_vary, 0.0f, 10.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_min", &b.vel_min, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_max", &b.vel_max, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_pitch_max", &b.vel_pitch_max, 0.0f, 90.0f, &cb_tweak_convert_degrees, nullptr, 0, true);
    _auto_tweak(sys, "a. rot_vel_min", &b.rot_vel_min, 0.0f, kBig, &cb_tweak_convert_degrees, nullptr, 0, true);
    _auto_tweak(sys, "a. rot_vel_max", &b.rot_vel_max, 0.0f, kBig, &cb_tweak_convert_degrees, nullptr, 0, true);
    _auto_tweak(sys, "a. intensity_min", &b.intensity_min, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. intensity_max", &b.intensity_max, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. color", &b.color, nullptr, nullptr, 0, true);
#else
    zParticleGenerator::add_tweaks(prefix);
#endif
}

void zParticleGeneratorWaterfallMist::birth(particle_instance& p, const xVec3& center)
{
    const zParticleMistAsset& b = block();
    p.age = 0.0f;
    // A life of 4 gives a rate of 0.25, so t reaches 1 at age 4.
    p.age_rate = 1.0f / Uniform(b.life_min, b.life_max);
    // One random factor scales both birth and death size, keeping their proportion. With s = 1.5
    // and sizes 2 and 4, w is 3 and dw is 3, so the sprite ends at 6.
    const f32 s = 1.0f + Uniform(0.0f, b.size_vary);
    p.w = s * b.size_birth;
    p.dw = s * b.size_death - p.w;
    const f32 intensity = Uniform(b.intensity_min, b.intensity_max);
    // Intensity dims the colour channels only; alpha is left to the fade envelope.
    p.color =
        xColor_tag{Scaled(b.color.r, intensity), Scaled(b.color.g, intensity), Scaled(b.color.b, intensity), b.color.a};
    // One random number serves three uses: the low 15 bits give the angle, bit 15 the direction of
    // spin and the upper 16 bits its speed.
    const u32 r = xrand_RandomInt32();
    p.rot = f32(r & 0x7FFF) * (kTwoPi / 32767.0f) - kPi;
    const f32 spin = b.rot_vel_min + f32(r >> 16) * (b.rot_vel_max - b.rot_vel_min) / 65535.0f;
    p.rot_vel = (r & 0x8000) != 0 ? -spin : spin;
    const f32 v = Uniform(b.vel_min, b.vel_max);
    const f32 pitch = Uniform(0.0f, b.vel_pitch_max);
    f32 ox, oz;
    Outward(ox, oz, p.x, p.z, center);
    // Pitch splits the speed into an outward and an upward part: speed 10 at 30 degrees gives
    // about 8.66 outward and 5 up. A particle born on the centre's vertical gets only the upward
    // part.
    const f32 flat = v * icos(pitch);
    p.dx = flat * ox;
    p.dz = flat * oz;
    p.dy = v * isin(pitch);
}

void zParticleGeneratorWaterfallMist::update(float dt)
{
    // Must come before get_center, because Owed is what updates the locator for this step.
    int n = Owed(*this, dt, int(sizeof(particle_instance)));
    if (n <= 0)
    {
        return;
    }
    xVec3 center;
    locator.get_center(center);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // May deliver fewer records than asked for, so the loop goes on until all are made or none
        // is given.
        const int k = xParticleBatchEmit(batch_id, n, &mem);
        if (k == 0)
        {
            // The births not made are lost, since Owed has already taken them off emitted.
            break;
        }
        // Must run before birth, which reads x and z to find the outward direction.
        locator.make_locations(mem, int(sizeof(particle_instance)), k, int(offsetof(particle_instance, x)));
        particle_instance* p = reinterpret_cast<particle_instance*>(mem);
        for (int i = 0; i < k; i++)
        {
            birth(p[i], center);
        }
        n -= k;
    }
}

// ---- the splash ---------------------------------------------------------------

zParticleSystemWaterfallSplash::zParticleSystemWaterfallSplash()
    : zParticleBatchSystemOf(k_PARTICLE_SYSTEM_WATERFALL_SPLASH, "WaterfallSplash")
{
}

// Works like the mist's callback, with a ballistic height, a second way to die and a rotation that
// stays as it was at birth.
int zParticleSystemWaterfallSplash::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt,
                                                     void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot&>(pool);
    const RwCamera* cam = ScreenCamera();
    using particle = zParticleGeneratorWaterfallSplash::particle_instance;
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        r.age += dt;
        const f32 t = r.age * r.age_rate;
        // ay already holds half the acceleration. With gravity 10 and dy = 5, a drop is back at
        // its birth height at age 1.
        const f32 y = r.y + r.dy * r.age + r.ay * r.age * r.age;
        const f32 size = r.w + r.dw * t;
        // Height and size are computed first because this test needs them. A drop dies once its
        // top edge is below ymin, not when its centre passes it.
        if (!(t < 1.0f) || y + 0.5f * size < r.ymin)
        {
            count--;
            r = p[count];
            continue;
        }
        const f32 x = r.x + r.dx * r.age;
        const f32 z = r.z + r.dz * r.age;
        if (InView(cam, x, y, z, size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                // The pool is full, so this record and the rest end here, even though their life
                // is not over.
                return i;
            }
            *cursor.pos = xVec3{x, y, z};
            *cursor.size = xVec2{size, size};
            xColor_tag c = r.color;
            // Alpha 200 at t = 0.75 gives 50.5, stored as 50.
            const f32 a = f32(c.a) * (1.0f - t) + 0.5f;
            c.a = !(a > 0.0f) ? u8(0) : a >= 255.0f ? u8(255) : u8(a);
            *cursor.color = c;
            cursor.SetRot(r.rot);
        }
        i++;
    }
    return count;
}

void zParticleGeneratorWaterfallSplash::create(zParticleSystemWaterfallSplash& sys, zParticleAsset& a)
{
    CreateCommon(*this, sys, a, PGT_POS_COLOR_SIZE_ROT, 3, int(sizeof(particle_instance)),
                 zParticleSystemWaterfallSplash::update_particles);
}

void zParticleGeneratorWaterfallSplash::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    TweaksCommon(*this, prefix);
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    // As with the mist, edits go straight into the asset and show in later births.
    zParticleSplashAsset& b = block();
    constexpr f32 kBig = 1000000000.0f;
    _auto_tweak(sys, "a. life_min", &b.life_min, 0.01f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. life_max", &b.life_max, 0.01f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size_birth", &b.size_birth, 0.0f, 100.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size_death", &b.size_death, 0.0f, 100.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. size_vary", &b.size_vary, 0.0f, 10.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_min", &b.vel_min, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_max", &b.vel_max, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_pitch_min", &b.vel_pitch_min, 0.0f, 90.0f, &cb_tweak_convert_degrees, nullptr, 0, true);
    _auto_tweak(sys, "a. vel_pitch_max", &b.vel_pitch_max, 0.0f, 90.0f, &cb_tweak_convert_degrees, nullptr, 0, true);
    _auto_tweak(sys, "a. intensity_min", &b.intensity_min, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. intensity_max", &b.intensity_max, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. color", &b.color, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. gravity", &b.gravity, 0.01f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. kill_yoffset", &b.kill_yoffset, -10000.0f, 10000.0f, nullptr, nullptr, 0, true);
#else
    zParticleGenerator::add_tweaks(prefix);
#endif
}

void zParticleGeneratorWaterfallSplash::birth(particle_instance& p, const xVec3& center, f32 ymin)
{
    const zParticleSplashAsset& b = block();
    p.age = 0.0f;
    p.age_rate = 1.0f / Uniform(b.life_min, b.life_max);
    const f32 s = 1.0f + Uniform(0.0f, b.size_vary);
    p.w = s * b.size_birth;
    p.dw = s * b.size_death - p.w;
    // Halved once here so that the update can multiply by the squared age directly.
    p.ay = -0.5f * b.gravity;
    p.ymin = ymin;
    const f32 intensity = Uniform(b.intensity_min, b.intensity_max);
    p.color =
        xColor_tag{Scaled(b.color.r, intensity), Scaled(b.color.g, intensity), Scaled(b.color.b, intensity), b.color.a};
    // The small factor is 1 / 2^32, so the full 32-bit range spreads over one turn starting at
    // -pi.
    p.rot = f32(xrand_RandomInt32()) * (kTwoPi * 2.3283064365386963e-10f) - kPi;
    const f32 v = Uniform(b.vel_min, b.vel_max);
    // Unlike the mist, the pitch has a lower bound too, so drops can be kept from leaving flat.
    const f32 pitch = Uniform(b.vel_pitch_min, b.vel_pitch_max);
    f32 ox, oz;
    Outward(ox, oz, p.x, p.z, center);
    const f32 flat = v * icos(pitch);
    p.dx = flat * ox;
    p.dz = flat * oz;
    p.dy = v * isin(pitch);
}

void zParticleGeneratorWaterfallSplash::update(float dt)
{
    int n = Owed(*this, dt, int(sizeof(particle_instance)));
    if (n <= 0)
    {
        return;
    }
    // A positive offset puts the kill height below the locator: height 10 and offset 2 give 8.
    // Each record stores its own copy, so moving the locator later does not affect drops in
    // flight.
    const f32 ymin = locator.get_frame().pos.y - block().kill_yoffset;
    xVec3 center;
    locator.get_center(center);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(batch_id, n, &mem);
        if (k == 0)
        {
            // As with the mist, what could not be made is not owed again.
            break;
        }
        locator.make_locations(mem, int(sizeof(particle_instance)), k, int(offsetof(particle_instance, x)));
        particle_instance* p = reinterpret_cast<particle_instance*>(mem);
        for (int i = 0; i < k; i++)
        {
            birth(p[i], center, ymin);
        }
        n -= k;
    }
}
