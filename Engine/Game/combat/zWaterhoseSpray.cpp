// The water hose's spray: 500 particles per stream, mist along the jet from
// the nozzle and a wider spray from the secondary emitter down the stream,
// grown, faded (and faded with distance) over their lives and written into
// the particle batches when in view.

#include "zWaterhoseMgr.h"

#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iCamera.h"
#include "xPTankPool.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"

#include <cmath>

namespace
{
constexpr f32 k_PI = 3.14159265358979f;
constexpr f32 k_EMIT_STEP = 1.0f / 180.0f;

struct spray_type
{
    f32 spread; // degrees
    f32 life;   // seconds
    f32 speed;  // times the segment length
};
// Indexed by a particle's type: row 0 is launched from emitterMat, row 1 from emitterPos. Speed
// scales with the stream's segment length, so a segment of 2 launches type 0 at 50 units a second
// before the random boost.
constexpr spray_type k_SPRAY[2] = {{2.0f, 0.35f, 25.0f}, {8.0f, 0.8f, 12.5f}};

// While set, this receives each visible particle and the particle batches are not touched.
void (*sWrite)(const zWaterhose::Particle&, RwTexture*) = nullptr;
bool (*sInView)(const xVec3&, f32) = nullptr;

f32 Uniform()
{
    return xrand_RandomUnitFloatLessThan1();
}

xVec3 Normalised(const xVec3& v)
{
    const f32 l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated test also sends a NaN length to the fallback, so callers get a unit vector for a
    // degenerate input.
    if (!(l > 1e-6f))
    {
        return xVec3{0.0f, 1.0f, 0.0f};
    }
    return xVec3{v.x / l, v.y / l, v.z / l};
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A direction within `spread` degrees of +z.
xVec3 Direction(f32 spread)
{
    const f32 theta = 2.0f * k_PI * Uniform();
    const f32 cone = spread * Uniform() * (k_PI / 180.0f);
    // A draw of no spread is the axis itself (1 / tan 0 has no value).
    if (!(cone > 1e-6f))
    {
        return xVec3{0.0f, 0.0f, 1.0f};
    }
    // Sine and cosine give a sideways length of 1, so a forward length of 1 / tan(cone) puts the
    // vector exactly `cone` off the axis. For 8 degrees that is about 7.12 forward for 1 sideways.
    return Normalised(xVec3{std::sin(theta), std::cos(theta), 1.0f / std::tan(cone)});
}

// The override wins, then a missing camera counts as seeing everything. A sphere that only touches
// the frustum is still in view.
bool InView(const xVec3& c, f32 r)
{
    if (sInView != nullptr)
    {
        return sInView(c, r);
    }
    if (globalCamera == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(globalCamera, &s) != rwSPHEREOUTSIDE;
}

// The particle batches' cursor, kept from frame to frame so the block's
// state carries over.
ptank_pool__pos_color_size_uv2 sTank;
} // namespace

// Ages and moves the live particles first, then emits. New particles therefore miss this update's
// movement and get their own random head start at the end of emission.
void zWaterhose::UpdateParticles(f32 dt)
{
    // The secondary spray's frame: at along the stream there.
    xVec3& at = emitterDir;
    // `at` is a reference, so this also leaves emitterDir itself normalised.
    at = Normalised(at);
    xVec3 p;
    if (at.x > at.y && at.x > at.z)
    {
        p = xVec3{0.0f, at.z, -at.y};
    }
    else if (at.y > at.z)
    {
        p = xVec3{-at.z, 0.0f, at.x};
    }
    else
    {
        p = xVec3{at.y, -at.x, 0.0f};
    }
    xVec3 right = Normalised(Cross(at, p));
    p = Normalised(p);

    const f32 segLen = crossCardMesh.segmentLength;
    for (Particle& q : particles)
    {
        if (!q.active)
        {
            continue;
        }
        // About 3% of draws (8 in 256) knock a droplet out of the jet: it loses half its sideways
        // speed and falls at up to 10 units a second. The draw is made once per update, whatever
        // dt is.
        if ((xrand_RandomInt32() & 0xFF) < 8)
        {
            q.vel.x *= 0.5f;
            q.vel.z *= 0.5f;
            q.vel.y = -10.0f * Uniform();
        }
        q.pos = xVec3{q.pos.x + q.vel.x * dt, q.pos.y + q.vel.y * dt, q.pos.z + q.vel.z * dt};
        q.vel.y -= gravity * dt;
        // emitSpeed still holds what the previous update stored, 12.5 segment lengths a second.
        // With an unchanged segment the ratio is 1 / 12.5, so drag is 0.08 * friction * dt. The
        // test avoids dividing by a zero speed.
        const f32 drag = emitSpeed > 0.0f ? friction * dt * segLen / emitSpeed : 0.0f;
        q.vel = xVec3{q.vel.x - q.vel.x * drag, q.vel.y - q.vel.y * drag, q.vel.z - q.vel.z * drag};
        // Age as a fraction, 0 at birth. It can reach 1 or more only once life has run out, and
        // such a particle is switched off below before it can be drawn.
        const f32 a = q.lifeStart > 0.0f ? 1.0f - q.life / q.lifeStart : 1.0f;
        f32 size = 0.0f;
        f32 alpha = 0.0f;
        if (q.type == 0)
        {
            // Grows from 0.5 to 2.45 at 65% of life, creeps to 2.5 at 80%, then shrinks to
            // nothing.
            size = a < 0.65f
                       ? 2.5f * (0.2f + 0.78f * a / 0.65f)
                       : (a < 0.8f ? 2.5f * (0.98f + 0.02f * (a - 0.65f) / 0.15f) : 2.5f * (1.0f - (a - 0.8f) / 0.2f));
            alpha = a < 0.75f ? 255.0f * cullFade : 255.0f * (1.0f - (a - 0.75f) / 0.25f) * cullFade;
        }
        else
        {
            // Grows from 2 to 5 at 40% of life, holds until 60%, then shrinks to nothing.
            size = a < 0.4f ? 5.0f * (0.4f + 0.6f * a / 0.4f) : (a < 0.6f ? 5.0f : 5.0f * (1.0f - (a - 0.6f) / 0.4f));
            alpha = a < 0.5f ? 255.0f * cullFade : 255.0f * (1.0f - (a - 0.5f) / 0.5f) * cullFade;
        }
        // Past the end of life the fade goes negative, and converting a negative float to u8 is
        // undefined, so the clamp must come first.
        alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
        q.color[3] = u8(alpha);
        if (q.life <= 0.0f)
        {
            q.active = 0;
        }
        else
        {
            q.life -= dt;
        }
        q.width = q.height = size;
    }

    // Emission: one of each type for every 1/180 s, the rest carried.
    emitTime += dt;
    s32 n = 0;
    // Ends with emitTime at zero or less than one step below it, and that overshoot is paid back
    // by the next update. A dt of 1/60 gives about three steps.
    while (emitTime > 0.0f)
    {
        emitTime -= k_EMIT_STEP;
        n++;
    }
    for (s32 type = 0; type < 2; type++)
    {
        const spray_type& t = k_SPRAY[type];
        const f32 speed = t.speed * segLen;
        if (type == 1)
        {
            emitSpeed = speed;
        }
        for (s32 i = 0; i < n; i++)
        {
            Particle& q = particles[nextParticle];
            nextParticle = (nextParticle + 1) % PARTICLES;
            // A slot still in use costs this emission, but the cursor has already moved on. At 360
            // emissions a second, 500 slots take about 1.4 s to come round, longer than the 0.8 s
            // life.
            if (q.active)
            {
                continue;
            }
            const xVec3 d = Direction(t.spread);
            const f32 boost = speed * (1.0f + Uniform() / 5.0f);
            if (type == 0)
            {
                const xMat4x3& m = emitterMat;
                const xVec3 o{d.x * 0.1f, d.y * 0.1f, d.z * 0.1f};
                q.pos = xVec3{m.pos.x + m.right.x * o.x + m.up.x * o.y + m.at.x * o.z,
                              m.pos.y + m.right.y * o.x + m.up.y * o.y + m.at.y * o.z,
                              m.pos.z + m.right.z * o.x + m.up.z * o.y + m.at.z * o.z};
                q.vel = xVec3{(m.right.x * d.x + m.up.x * d.y + m.at.x * d.z) * boost,
                              (m.right.y * d.x + m.up.y * d.y + m.at.y * d.z) * boost,
                              (m.right.z * d.x + m.up.z * d.y + m.at.z * d.z) * boost};
            }
            else
            {
                q.pos = emitterPos;
                q.vel = xVec3{(right.x * d.x + p.x * d.y + at.x * d.z) * boost,
                              (right.y * d.x + p.y * d.y + at.y * d.z) * boost,
                              (right.z * d.x + p.z * d.y + at.z * d.z) * boost};
            }
            // Up to one and a half updates of travel, so particles born in the same update spread
            // along the stream instead of leaving in clumps.
            const f32 ahead = 1.5f * dt * Uniform();
            q.pos = xVec3{q.pos.x + q.vel.x * ahead, q.pos.y + q.vel.y * ahead, q.pos.z + q.vel.z * ahead};
            q.color[0] = color[0];
            q.color[1] = color[1];
            q.color[2] = color[2];
            q.color[3] = u8(255.0f * cullFade);
            q.life = q.lifeStart = t.life;
            q.type = type;
            q.width = q.height = type == 0 ? 0.5f : 2.0f;
            q.active = 1;
        }
    }
}

void zWaterhose::UpdatePTankPool() const
{
    static const u32 texID = xStrHash("Splash_Mist_Clumpy");
    RwTexture* tex = static_cast<RwTexture*>(xSTFindAssetOfType(texID, xFourCC("RWTX")));
    if (sWrite != nullptr)
    {
        for (const Particle& q : particles)
        {
            if (q.active && InView(q.pos, 1.0f))
            {
                sWrite(q, tex);
            }
        }
        return;
    }
    if (!xPTankPoolInited())
    {
        return;
    }
    sTank.rs.texture = tex;
    sTank.rs.src_blend = rwBLENDSRCALPHA;
    sTank.rs.dst_blend = rwBLENDINVSRCALPHA;
    sTank.rs.flags = 0;
    // The cursor survives between frames, so it is reset after its state is set and before the
    // first next(). Each next() has to be checked with valid() before its pointers are written.
    sTank.reset();
    for (const Particle& q : particles)
    {
        if (!q.active || !InView(q.pos, 1.0f))
        {
            continue;
        }
        sTank.next();
        if (!sTank.valid())
        {
            break; // the batches are full
        }
        *sTank.pos = q.pos;
        *sTank.color = xColor_tag{q.color[0], q.color[1], q.color[2], q.color[3]};
        *sTank.size = xVec2{q.width, q.height};
        sTank.uv[0] = xVec2{0.0f, 0.0f};
        sTank.uv[1] = xVec2{1.0f, 1.0f};
    }
    // Reached after a full pool too, so the particles already written are still submitted.
    sTank.flush();
}

namespace zWaterhoseMgr_internal
{
// Passing null returns output to the particle batches.
void SetSprayWrite(void (*write)(const zWaterhose::Particle& p, RwTexture* texture))
{
    sWrite = write;
}
void SetSprayInView(bool (*inView)(const xVec3& centre, f32 radius))
{
    sInView = inView;
}
} // namespace zWaterhoseMgr_internal
