/*
 * Throws and animates the falling streaks of a melting spike. Emission turns a spike's fractional
 * carry into whole records of the particle batch system, placing and colouring them from the
 * spike's matrix, scales and two colours. The batch system runs the update named in the
 * description, which ages the records, removes expired ones and writes the visible ones to the
 * tank. Both sides share one tweak block and the decay_particle layout, so a change to either has
 * to suit both.
 */
#include "zGlacivoIceMelt.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xMath3.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"
#include "zGlacivoIce.h"

#include <algorithm>
#include <cmath>

namespace
{
// Life, width, intensity and colour are read at emission, so a change reaches new streaks; the
// fades and gravities are read in the update, so a change there also moves streaks already
// falling.
zGlacivoIceMeltTweaks sTweaks = {
    0.2f,  0.4f,        // fade in, fade out
    50.0f,              // emit rate
    0.3f,  0.4f,        // life
    0.8f,  1.0f,        // intensity
    0.4f,  0.5f,        // width
    1.0f,               // start height
    10.0f, 30.0f,       // gravity of the top and the bottom
    1.0f,  1.0f,  1.0f, // colour factors
    0.8f,               // alpha
    0.2f,  0.2f,  0.0f, // added colour
};

// Linear between a and b. The two may come in either order, which matters because the min and max
// tweaks can be set past each other.
f32 U(f32 a, f32 b)
{
    return a + (b - a) * zFXKit::Rand01();
}

// Creation and replacement share this description, so a reloaded texture keeps the same blending,
// order and record layout.
xParticleBatchSystem Description(u32 textureID)
{
    xParticleBatchSystem d{};
    // Has to match the pool class that the update casts to.
    d.pool_type = PGT_POS_COLOR_SIZE;
    d.rs.texture = zFXKit::TextureById(textureID);
    d.rs.src_blend = rwBLENDSRCALPHA;
    d.rs.dst_blend = rwBLENDINVSRCALPHA;
    d.rs.flags = ptank_pool::FLAG_ORDERED;
    d.order_group = k_XPARBATCH_ORDER_GROUP;
    d.order_index = 7;
    // Emission and the update both index raw memory as decay_particle, so the stride must be that
    // type's size.
    d.stride = int(sizeof(decay_particle));
    d.update = zGlacivoIceMeltUpdate;
    d.context = nullptr;
    return d;
}

// The cast cuts off the fraction before the clamp, so callers add 0.5 to round: 204.5 gives 204,
// and 256.4 ends at 255.
u8 Channel(f32 v)
{
    return u8(std::clamp(s32(v), 0, 255));
}
} // namespace

zGlacivoIceMeltTweaks& zGlacivoIceMeltGetTweaks()
{
    return sTweaks;
}

int zGlacivoIceMeltCreateSystem(u32 textureID)
{
    return xParticleBatchAddSystem(Description(textureID), "Glacivo Ice Melt", 0);
}

void zGlacivoIceMeltReplaceSystem(int system_id, u32 textureID)
{
    // A negative id is what a refused creation leaves behind, and there is nothing to replace
    // then.
    if (system_id >= 0)
    {
        xParticleBatchReplaceSystem(system_id, Description(textureID));
    }
}

void zGlacivoIceMeltEmit(int system_id, uzobridge_spike& s, f32 dt)
{
    // Fractions carry over between frames, which keeps the rate independent of frame length. With
    // a rate of 50, both spike factors 1 and dt 0.03, the sum is 1.5: one streak now, 0.5 kept.
    s.emitted += sTweaks.emit_rate * s.emit_rate * s.emit_volume_scale * dt;
    if (!(s.emitted >= 1.0f))
    {
        return;
    }
    s32 n = s32(s.emitted);
    s.emitted -= f32(n);
    // Tested after the carry is reduced, so a missing system does not build up a backlog of
    // streaks.
    if (system_id < 0)
    {
        return;
    }
    const f32 cf[3] = {sTweaks.color_red, sTweaks.color_green, sTweaks.color_blue};
    const f32 add[3] = {sTweaks.add_color_red, sTweaks.add_color_green, sTweaks.add_color_blue};
    const u8 up[3] = {s.upper_color.r, s.upper_color.g, s.upper_color.b};
    const u8 lo[3] = {s.lower_color.r, s.lower_color.g, s.lower_color.b};
    f32 top[3], bottom[3];
    for (s32 k = 0; k < 3; k++)
    {
        // The added colour can push a channel past the byte range: 255 x 1 + 255 x 0.2 is 306,
        // held at 255.9. Capping before the intensity factor means that a lower intensity still
        // darkens such a channel.
        top[k] = std::min(cf[k] * f32(up[k]) + 255.0f * add[k], 255.9f);
        bottom[k] = std::min(cf[k] * f32(lo[k]) + 255.0f * add[k], 255.9f);
    }
    const u8 alpha = Channel(255.0f * sTweaks.color_alpha + 0.5f);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // The batch may grant fewer records than asked for; the loop then asks again for the rest.
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k <= 0)
        {
            return; // the pool is exhausted: no more this frame
        }
        decay_particle* p = reinterpret_cast<decay_particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            decay_particle& r = p[i];
            // The life tweaks go down to 0, so the floor keeps the division below finite.
            const f32 life = std::max(U(sTweaks.life_min, sTweaks.life_max), 0.001f);
            r.age_rate = 1.0f / life;
            r.age = 0.0f;
            const u32 bits = zFXKit::RandBits();
            r.width = U(sTweaks.width_min, sTweaks.width_max);
            // One random word serves two uses: bit 3 picks the mirroring, while the fraction v
            // below is governed by the high bits, so the two are practically unrelated.
            if (bits & 8u)
            {
                r.width = -r.width;
            }
            const f32 v = f32(bits) * (1.0f / 4294967296.0f);
            const f32 widen = 1.0f + (s.lower_scale - 1.0f) * v;
            // The same v sets height, spread and colour mix. Births lie between scale_down and 1
            // in the spike's local height: with scale_down 0.5, a v of 0.5 gives 0.75.
            const xVec3 local{U(-s.scale_out, s.scale_out) * widen, s.scale_down + (1.0f - s.scale_down) * v,
                              U(-s.scale_out, s.scale_out) * widen};
            xVec3 w;
            // The 3x3 product only turns and scales, so the spike's position is added by hand
            // below.
            xMat3x3RMulVec(&w, &s.mat, &local);
            r.x = w.x + s.mat.pos.x;
            r.z = w.z + s.mat.pos.z;
            r.y0 = w.y + s.mat.pos.y;
            r.y1 = r.y0 - sTweaks.start_height;
            const f32 in = U(sTweaks.intensity_min, sTweaks.intensity_max);
            r.color = xColor_tag{Channel(in * (bottom[0] + (top[0] - bottom[0]) * v) + 0.5f),
                                 Channel(in * (bottom[1] + (top[1] - bottom[1]) * v) + 0.5f),
                                 Channel(in * (bottom[2] + (top[2] - bottom[2]) * v) + 0.5f), alpha};
        }
        n -= k;
    }
}

int zGlacivoIceMeltUpdate(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    // Half the acceleration, negated, ready for the fall distance g t² / 2.
    const f32 gt = -0.5f * sTweaks.gravity_top;
    const f32 gb = -0.5f * sTweaks.gravity_bottom;
    const f32 fin = sTweaks.fade_in_time;
    const f32 fout = sTweaks.fade_out_time;
    decay_particle* p = reinterpret_cast<decay_particle*>(records);
    int i = 0;
    while (i < count)
    {
        decay_particle& r = p[i];
        r.age += dt;
        const f32 u = r.age * r.age_rate;
        // Written as a negation so that an age that is not a number also ends the streak.
        if (!(u < 1.0f))
        {
            // The last record fills the hole and i stays put, so the moved record, not yet aged in
            // this call, gets its turn next. The order of records is not kept.
            r = p[--count];
            continue;
        }
        // Advanced before the culling, so a streak out of view still ages and stays in the pool.
        i++;
        const f32 a2 = r.age * r.age;
        // Both ends are computed from birth heights and age, not stepped, so frame length does not
        // alter the path. With gravities 10 and 30, at age 0.3 the top has fallen 0.45 and the
        // bottom 1.35, stretching a streak of 1 to 1.9.
        const f32 top = r.y0 + gt * a2;
        const f32 bottom = r.y1 + gb * a2;
        const f32 h = top - bottom;
        const xVec3 mid{r.x, 0.5f * (top + bottom), r.z};
        // Mirrored streaks have a negative width, hence the absolute value.
        if (!zFXKit::InView(cam, mid, std::max(h, std::fabs(r.width))))
        {
            continue;
        }
        cursor.next();
        if (!cursor.valid())
        {
            // A full tank ends the drawing; the records not looked at yet
            // live on.
            return count;
        }
        f32 f = 1.0f;
        // With fades 0.2 and 0.4, u = 0.1 gives 0.5, the middle is full, and u = 0.8 gives 0.5
        // again. A fade of 0 does not divide by zero: u is not below 0, nor above 1 at the other
        // end.
        if (u < fin)
        {
            f = u / fin;
        }
        else if (u > 1.0f - fout)
        {
            f = (1.0f - u) / fout;
        }
        xASSERTMSG((f >= 0.0f) && (f <= 1.0f), "(alpha >= 0.0f) && (alpha <= 1.0f)");
        f = std::clamp(f, 0.0f, 1.0f);
        *cursor.pos = mid;
        *cursor.color = xColor_tag{r.color.r, r.color.g, r.color.b, u8(f32(r.color.a) * f)};
        *cursor.size = xVec2{r.width, h};
    }
    return count;
}

#ifdef X_DEBUG
namespace
{
// The fades share a particle's life: a change caps the changed one.
void FadeInChanged(const tweak_info&)
{
    // Each slider alone reaches 1, so the sum needs this cap: with fade out at 0.4, a fade in of
    // 0.8 becomes 0.6. Uncapped, the brightness would jump from 1 to 0.5 where the fade in ends at
    // 0.8.
    sTweaks.fade_in_time = std::min(sTweaks.fade_in_time, 1.0f - sTweaks.fade_out_time);
}
void FadeOutChanged(const tweak_info&)
{
    sTweaks.fade_out_time = std::min(sTweaks.fade_out_time, 1.0f - sTweaks.fade_in_time);
}
const tweak_callback sFadeIn = tweak_callback::create(FadeInChanged);
const tweak_callback sFadeOut = tweak_callback::create(FadeOutChanged);
} // namespace
#endif

void zGlacivoIceMeltAddTweaks()
{
#ifdef X_DEBUG
    // Registers the address of a static tweak, which outlives the call; the callback is needed
    // just for the two linked fades.
    auto f = [](const char* name, f32* v, f32 lo, f32 hi, const tweak_callback* cb = nullptr) {
        xDebugAddTweak(name, v, lo, hi, cb, nullptr, 0);
    };
    f("FX|Glacivo Ice|decay::fade_in_time", &sTweaks.fade_in_time, 0.0f, 1.0f, &sFadeIn);
    f("FX|Glacivo Ice|decay::fade_out_time", &sTweaks.fade_out_time, 0.0f, 1.0f, &sFadeOut);
    f("FX|Glacivo Ice|decay::emit_rate", &sTweaks.emit_rate, 0.0f, 100000.0f);
    f("FX|Glacivo Ice|decay::life_min", &sTweaks.life_min, 0.0f, 10.0f);
    f("FX|Glacivo Ice|decay::life_max", &sTweaks.life_max, 0.0f, 10.0f);
    f("FX|Glacivo Ice|decay::intensity_min", &sTweaks.intensity_min, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::intensity_max", &sTweaks.intensity_max, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::width_min", &sTweaks.width_min, 0.0f, 10.0f);
    f("FX|Glacivo Ice|decay::width_max", &sTweaks.width_max, 0.0f, 10.0f);
    f("FX|Glacivo Ice|decay::start_height", &sTweaks.start_height, 0.0f, 10.0f);
    f("FX|Glacivo Ice|decay::gravity_top", &sTweaks.gravity_top, -1000.0f, 1000.0f);
    f("FX|Glacivo Ice|decay::gravity_bottom", &sTweaks.gravity_bottom, -1000.0f, 1000.0f);
    f("FX|Glacivo Ice|decay::color_red", &sTweaks.color_red, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::color_green", &sTweaks.color_green, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::color_blue", &sTweaks.color_blue, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::color_alpha", &sTweaks.color_alpha, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::add_color_red", &sTweaks.add_color_red, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::add_color_green", &sTweaks.add_color_green, 0.0f, 1.0f);
    f("FX|Glacivo Ice|decay::add_color_blue", &sTweaks.add_color_blue, 0.0f, 1.0f);
#endif
}
