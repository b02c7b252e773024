// The engine's particle commands: motion, appearance and shapers, lifetime
// and the floor plane. Each walks the group's live list once a frame.

#include "iMath.h"
#include "xDebug.h"
#include "xMat.h"
#include "xMathInlines.h"
#include "xParCmdRecords.h"
#include "xParGroup.h"
#include "xRand.h"

#include <cmath>

namespace
{
// Views the slot's record as the struct of one command type. Nothing here compares the record's
// `type` with T, so each update function relies on being registered for the type whose layout it
// reads.
template <class T>
T* Rec(xParCmd* c)
{
    return reinterpret_cast<T*>(c->tasset);
}

// Below this squared distance two particles count as one place: no pull
// (the pull divides by the distance).
constexpr f32 k_FOLLOW_MIN_DIST2 = 1e-10f;

// Rounded thirds of a life: the points where a Curve passes from one pair of keys to the next.
constexpr f32 k_THIRD = 0.33333334f;
constexpr f32 k_TWO_THIRDS = 0.6666667f;
constexpr f32 k_LIFE_EPSILON = 0.00001f;

// Four keys spread evenly over a life (birth, 1/3, 2/3, death) with straight lines between them. A
// segment is a third of a life long, so its slope per whole life is 3 times the key difference.
// Keys 0, 255, 255, 0 give slopes 765, 0, -765: a fade in, a hold and a fade out.
struct Curve
{
    f32 key[4];
    f32 slope[3];

    explicit Curve(const f32* k)
    {
        for (s32 i = 0; i < 4; i++)
        {
            key[i] = k[i];
        }
        for (s32 i = 0; i < 3; i++)
        {
            slope[i] = 3.0f * (key[i + 1] - key[i]);
        }
    }
    // Value of the curve at the particle's present age. The caller must rule out a `totalLifespan`
    // of zero first, because the age is found by dividing by it.
    f32 at(const xPar* p) const
    {
        // `m_lifetime` counts down, so the fraction left is turned into the fraction lived: 1
        // second left of 4 gives t = 0.75. The clamp then gives a particle with a negative
        // lifetime the death key instead of a value beyond it.
        f32 t = 1.0f - p->m_lifetime / p->totalLifespan;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        s32 k = t < k_THIRD ? 0 : (t < k_TWO_THIRDS ? 1 : 2);
        // Makes t relative to the start of its segment. With t = 0.9, k is 2 and about 0.233
        // remains, so keys 0, 255, 255, 0 give 255 - 765 * 0.233, about 76.5.
        for (s32 i = 0; i < k; i++)
        {
            t -= k_THIRD;
        }
        return key[k] + slope[k] * t;
    }
};

// Alpha is kept twice, as a float and as a byte, and both are written here so that they agree. The
// byte drops the fraction: 76.5 is stored as 76.
void ApplyAlpha(xPar* p, f32 v)
{
    // Held to the byte's range (no number counts as 0).
    const f32 a = !(v > 0.0f) ? 0.0f : (v > 255.0f ? 255.0f : v);
    p->m_cfl[3] = a;
    p->m_c[3] = u8(a);
}

// Adds a pull along d to the velocity; g must already be scaled by the frame time. The speed
// gained is g * L / (L + L2 + eps), so with eps 0 a distance of 1 gives g / 2 and a distance of 3
// gives g / 4, a gentler falloff than the inverse square of xParCmdFollow_Update. A zero divisor
// leaves the velocity as it was and returns false.
bool SlowPull(xVec3& vel, const xVec3& d, f32 g, f32 eps)
{
    const f32 L2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const f32 L = xVec3LengthFast(d.x, d.y, d.z);
    const f32 den = L + (L2 + eps);
    if (den == 0.0f)
    {
        return false;
    }
    const f32 k = g / den;
    vel.x += d.x * k;
    vel.y += d.y * k;
    vel.z += d.z * k;
    return true;
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return xVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// One wrap step: Next / Previous over n values; Same and Next Hold do
// nothing here.
void WrapStep(u8& v, u8 n, u8 wrap)
{
    if (wrap == 1)
    {
        // With n = 4 the index 3 goes to 0. The >= also brings an index left over from a larger
        // sheet back to 0.
        v = u8(v + 1 >= n ? 0 : v + 1);
    }
    else if (wrap == 2)
    {
        v = u8(v == 0 ? n - 1 : v - 1);
    }
}
} // namespace

// Shifts positions directly and leaves velocities alone, so the motion ends as soon as the command
// stops running. `dir` is in units per second.
void xParCmdMove_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdMove* r = Rec<xParCmdMove>(c);
    const xVec3 d{r->dir.x * dt, r->dir.y * dt, r->dir.z * dt};
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_pos.x += d.x;
        p->m_pos.y += d.y;
        p->m_pos.z += d.z;
    }
}

// Draws one offset per frame for the whole group, before the loop, so the particles jitter
// together and keep their spacing. Each axis lies between -m and m: with m.x = 2 and a draw of
// 0.75, the rate is 2 * 2 * 0.75 - 2 = 1 unit per second.
void xParCmdMoveRandom_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xVec3& m = Rec<xParCmdMove>(c)->dir;
    const f32 u1 = xurand();
    const f32 u2 = xurand();
    const f32 u3 = xurand();
    const xVec3 d{(m.x * 2.0f * u1 - m.x) * dt, (m.y * 2.0f * u2 - m.y) * dt, (m.z * 2.0f * u3 - m.z) * dt};
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_pos.x += d.x;
        p->m_pos.y += d.y;
        p->m_pos.z += d.z;
    }
}

// Changes velocity only; the particles move by it when xParCmdVelocityApply_Update runs. It reads
// the same record layout as the Move command, with the vector taken as an acceleration.
void xParCmdAccelerate_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xVec3& a = Rec<xParCmdMove>(c)->dir;
    const xVec3 dv{a.x * dt, a.y * dt, a.z * dt};
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_vel.x += dv.x;
        p->m_vel.y += dv.y;
        p->m_vel.z += dv.z;
    }
}

// The step that turns velocity into movement. Velocity changes made by commands that ran earlier
// in the frame count at once, those made later count from the next frame.
void xParCmdVelocityApply_Update(xParCmd*, xParGroup* g, f32 dt)
{
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_pos.x += p->m_vel.x * dt;
        p->m_pos.y += p->m_vel.y * dt;
        p->m_pos.z += p->m_vel.z * dt;
    }
}

// Pulls each particle towards its successor in the live list, with a strength that falls by the
// square of the distance: at distance 2 with epsilon 0 the speed gained is gr / 4. Positions stay
// fixed during the walk, so every pull is measured from the same state. The last particle has no
// successor and is not pulled.
void xParCmdFollow_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdFollow* r = Rec<xParCmdFollow>(c);
    const f32 gr = r->gravity * dt;
    for (xPar* p = g->m_root; p && p->m_next; p = p->m_next)
    {
        const xPar* q = p->m_next;
        const xVec3 d{q->m_pos.x - p->m_pos.x, q->m_pos.y - p->m_pos.y, q->m_pos.z - p->m_pos.z};
        const f32 L2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (L2 < k_FOLLOW_MIN_DIST2)
        {
            continue; // the same place: no direction to pull along
        }
        const f32 L = xVec3LengthFast(d.x, d.y, d.z);
        const f32 den = L * (L2 + r->epsilon);
        // Epsilon may be negative, so the divisor can be zero even when the two particles are
        // apart.
        if (den == 0.0f)
        {
            continue;
        }
        const f32 k = gr / den;
        p->m_vel.x += d.x * k;
        p->m_vel.y += d.y * k;
        p->m_vel.z += d.z * k;
    }
}

// Pulls particles towards `center`, but only those strictly inside the radius. The limit is
// compared squared, so 9 means a reach of 3 units. A negative gravity pushes away, since d points
// from the particle to the centre.
void xParCmdOrbitPoint_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdOrbitPoint* r = Rec<xParCmdOrbitPoint>(c);
    const f32 gr = r->gravity * dt;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const xVec3 d{r->center.x - p->m_pos.x, r->center.y - p->m_pos.y, r->center.z - p->m_pos.z};
        if (d.x * d.x + d.y * d.y + d.z * d.z < r->maxRadiusSqr)
        {
            SlowPull(p->m_vel, d, gr, r->epsilon);
        }
    }
}

void xParCmdOrbitLine_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdOrbitLine* r = Rec<xParCmdOrbitLine>(c);
    const f32 gr = r->gravity * dt;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const xVec3 o{p->m_pos.x - r->p.x, p->m_pos.y - r->p.y, p->m_pos.z - r->p.z};
        const xVec3 q = Cross(r->axis, Cross(o, r->axis));
        const xVec3 d{q.x - o.x, q.y - o.y, q.z - o.z};
        if (d.x * d.x + d.y * d.y + d.z * d.z < r->maxRadiusSqr)
        {
            SlowPull(p->m_vel, d, gr, r->epsilon);
        }
    }
}

// Gives each particle its own jitter in x and z; y is left alone. The half in h and the centred
// draw together limit the offset to a quarter of m * dt either way: m.x = 4 and dt = 0.1 give sx =
// 0.2 and an offset within 0.1.
void xParCmdMoveRandomPar_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xVec3& m = Rec<xParCmdMove>(c)->dir;
    const f32 h = dt * 0.5f;
    const f32 sx = m.x * h, sz = m.z * h;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_pos.x += sx * (xurand() - 0.5f);
        p->m_pos.z += sz * (xurand() - 0.5f);
    }
}

// Turns each velocity by small random angles, each between minus and plus its rate times dt. Being
// a rotation, it changes the direction of flight and keeps the speed, apart from rounding.
void xParCmdRandomVelocityPar_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdRandomVelocityPar* r = Rec<xParCmdRandomVelocityPar>(c);
    const f32 sx = r->x * dt, sy = r->y * dt, sz = r->z * dt;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const f32 ax = 2.0f * (sx * xurand()) - sx;
        const f32 ay = 2.0f * (sy * xurand()) - sy;
        const f32 az = 2.0f * (sz * xurand()) - sz;
        xMat3x3 M;
        xMat3x3Euler(&M, ay, ax, az);
        // The product is written straight into `m_vel`, so the source must be a copy; otherwise
        // later components would be computed from ones already overwritten.
        const xVec3 v = p->m_vel;
        xMat3x3LMulVec(&p->m_vel, &M, &v);
    }
}

// Adds the same amount to x and z, so a positive strength blows along the diagonal between those
// two axes. Height is not affected.
void xParCmdApplyWind_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const f32 w = Rec<xParCmdApplyWind>(c)->strength * dt;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_vel.x += w;
        p->m_vel.z += w;
    }
}

// Swings particles around a vertical axis through `pos` by rewriting x and z; velocity and height
// stay as they are. `yaw` is in degrees per second and is converted to radians: 90 at dt 0.5 turns
// by about 0.785. `radius_growth` widens the circle in units per second.
void xParCmdRotateAround_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdRotateAround* r = Rec<xParCmdRotateAround>(c);
    const f32 step = dt * r->yaw * 0.017453292f;
    const f32 grow = dt * r->radius_growth;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const f32 ox = p->m_pos.x - r->pos.x;
        const f32 oz = p->m_pos.z - r->pos.z;
        const f32 R2 = ox * ox + oz * oz;
        if (R2 <= 0.0f)
        {
            continue; // on the axis: no angle, the particle stays there
        }
        // The angle is measured from +z towards +x, hence x as the first argument. This must match
        // the sine for x and the cosine for z below: an offset of (1, 0) gives a quarter turn,
        // which maps back to x = 1, z = 0.
        const f32 th = std::atan2(ox, oz) + step;
        const f32 R = std::sqrt(R2) + grow;
        p->m_pos.x = r->pos.x + R * isin(th);
        p->m_pos.z = r->pos.z + R * icos(th);
    }
}

// Types whose records are carried and edited but have no effect.
void xParCmdScale3rdPolyReg_Update(xParCmd*, xParGroup*, f32)
{
}
void xParCmdAlpha3rdPolyReg_Update(xParCmd*, xParGroup*, f32)
{
}
void xParCmdSmokeAlpha_Update(xParCmd*, xParGroup*, f32)
{
}
void xParCmdScale_Update(xParCmd*, xParGroup*, f32)
{
}

// No work per frame: the sheet is data for others, such as xParCmdTexAnim_Update, which reads it
// through the group's `m_cmdTex`.
void xParCmdTex_Update(xParCmd* c, xParGroup* g, f32)
{
    xASSERT(c);
    xASSERT(g);
}

// Steps each particle's cell on the sheet of the group's texture command; without such a command
// there is nothing to step through.
void xParCmdTexAnim_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdTex* tex = g->m_cmdTex;
    if (!tex)
    {
        return;
    }
    xParCmdTexAnim* r = Rec<xParCmdTexAnim>(c);
    // The countdown lives in the record, so the whole group steps in the same frame. From 0.5 with
    // dt 0.2 it goes 0.3, 0.1, -0.1 and steps on the third frame. It then restarts at the full
    // delay, dropping the overshoot. A delay of 0 steps every frame.
    if (r->throttle_time > 0.0f)
    {
        r->throttle_time_elapsed -= dt;
        if (r->throttle_time_elapsed > 0.0f)
        {
            return;
        }
        r->throttle_time_elapsed = r->throttle_time;
    }
    // A count of zero is treated as one, so the "last row" and "last column" below stay valid
    // indices.
    const u8 cols = tex->cols ? tex->cols : 1;
    const u8 rows = tex->rows ? tex->rows : 1;
    const u8 wrap = r->anim_wrap_mode;
    if (r->anim_mode == 5)
    {
        xFAIL("*always*");
        return;
    }
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        u8& col = p->m_texIdx[0];
        u8& row = p->m_texIdx[1];
        switch (r->anim_mode)
        {
        case 0:
            col = u8(xrand_RandomChoice(cols));
            row = u8(xrand_RandomChoice(rows));
            break;
        case 1:
            // A sheet with one column does not change in this mode, not even its row.
            if (cols > 1)
            {
                col++;
                if (col >= cols)
                {
                    col = 0;
                    // Next Hold stops on the last cell. On 4 columns and 2 rows, (3, 0) goes to
                    // (0, 1); later (3, 1) overruns both counts and is put back to (3, 1).
                    if (wrap == 3)
                    {
                        row++;
                        if (row >= rows)
                        {
                            row = u8(rows - 1);
                            col = u8(cols - 1);
                        }
                    }
                    else
                    {
                        WrapStep(row, rows, wrap);
                    }
                }
            }
            break;
        // Mirror of the mode above, but without a hold: wrap mode 3 does nothing in WrapStep, so
        // the row simply repeats.
        case 2:
            if (cols > 1)
            {
                if (col == 0)
                {
                    col = u8(cols - 1);
                    WrapStep(row, rows, wrap);
                }
                else
                {
                    col--;
                }
            }
            break;
        case 3:
            if (rows > 1)
            {
                if (row == 0)
                {
                    row = u8(rows - 1);
                    WrapStep(col, cols, wrap);
                }
                else
                {
                    row--;
                }
            }
            break;
        case 4:
            if (rows > 1)
            {
                row++;
                if (row >= rows)
                {
                    row = 0;
                    WrapStep(col, cols, wrap);
                }
            }
            break;
        default:
            break;
        }
    }
}

// Spins each axis at a rate drawn anew every frame between `min` and `max`. The rates are degrees
// per second and are scaled to byte steps by 255 / 360: a minimum of 90 and a maximum of 180 give
// base 63.75 and range 63.75.
void xParCmdRotPar_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdRotPar* r = Rec<xParCmdRotPar>(c);
    const f32 mn[3] = {r->min.x, r->min.y, r->min.z};
    const f32 mx[3] = {r->max.x, r->max.y, r->max.z};
    f32 base[3], range[3];
    for (s32 i = 0; i < 3; i++)
    {
        base[i] = 255.0f * mn[i] / 360.0f;
        range[i] = 255.0f * (mx[i] - mn[i]) / 360.0f;
    }
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        for (s32 i = 0; i < 3; i++)
        {
            const f32 v = f32(p->m_rotdeg[i]) + dt * (range[i] * xurand() + base[i]);
            // Held inside the range of an integer so that a wild rate
            // still wraps the byte; a rate of no number leaves it.
            if (std::isfinite(v))
            {
                // The mask wraps both ways: 260 becomes 4, and -3.5 is cut to -3 and becomes 253.
                p->m_rotdeg[i] = u8(s64(std::fmod(v, 4294967296.0f)) & 0xFF);
            }
        }
    }
}

// Kills by setting a negative lifetime and does not unlink the particle, so the walk over the list
// stays valid. Both comparisons are strict, so a particle exactly at the threshold survives
// whichever side is chosen.
void xParCmdKillSlow_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdKillSlow* r = Rec<xParCmdKillSlow>(c);
    const f32 T = r->speedLimitSqr * dt;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const f32 s = p->m_vel.x * p->m_vel.x + p->m_vel.y * p->m_vel.y + p->m_vel.z * p->m_vel.z;
        if (r->kill_less_than ? s < T : s > T)
        {
            p->m_lifetime = -1.0f;
        }
    }
}

// Runs the life down: at a rate of 1 `m_lifetime` loses one second per second, at 2 a life lasts
// half as long. The value may pass below zero here.
void xParCmdAge_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const f32 a = Rec<xParCmdAge>(c)->age_rate * dt;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_lifetime -= a;
    }
}

namespace
{
// Shared body of the two floor commands. Depth below the plane is mirrored above it and scaled by
// the bounce: floor 0, height -0.2 and bounce 0.5 give height 0.1. Particles exactly on the plane
// count as touching.
void CollideFall(const xParCmdCollideFall* r, xParGroup* g, bool sticky, f32 keep)
{
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const f32 pen = r->y - p->m_pos.y;
        if (pen >= 0.0f)
        {
            p->m_pos.y = r->y + pen * r->bounce;
            // Only a falling particle is turned round. One that is still below the plane but
            // already rising would otherwise be sent down again.
            if (p->m_vel.y < 0.0f)
            {
                p->m_vel.y = -p->m_vel.y * r->bounce;
            }
            if (sticky)
            {
                p->m_vel.x *= keep;
                p->m_vel.z *= keep;
            }
        }
    }
}
} // namespace

void xParCmdCollideFall_Update(xParCmd* c, xParGroup* g, f32)
{
    CollideFall(Rec<xParCmdCollideFall>(c), g, false, 1.0f);
}

void xParCmdCollideFallSticky_Update(xParCmd* c, xParGroup* g, f32)
{
    const xParCmdCollideFallSticky* r = Rec<xParCmdCollideFallSticky>(c);
    // `sticky` 0 keeps the whole sideways speed and 1 stops it. The factor applies on every frame
    // of contact and is not scaled by dt.
    CollideFall(r, g, true, 1.0f - r->sticky);
}

// Damping, gravity, size and alpha in one walk of the list. The velocity part runs for every
// particle; the curves need a usable life span.
void xParCmd_Shaper_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdShaperData* r = Rec<xParCmdShaperData>(c);
    if (!r->enabled)
    {
        return;
    }
    // A negative first key switches that curve off, and the particle's own alpha or size is then
    // left untouched.
    const bool doalpha = r->custAlpha[0] >= 0.0f;
    const bool dosize = r->custSize[0] >= 0.0f;
    xASSERTMSG((doalpha || dosize), "Empty Shaper Particle Command");
    const Curve alpha(r->custAlpha);
    const Curve size(r->custSize);
    // The sign decides: a negative `dampSpeed` slows and a positive one speeds up. With -1 and dt
    // 0.1 the velocity is multiplied by 0.9. Gravity is subtracted after this, so the current
    // frame's fall is not damped.
    const f32 damp = dt * r->dampSpeed;
    const f32 fall = dt * r->gravity;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_vel.x += p->m_vel.x * damp;
        p->m_vel.y += p->m_vel.y * damp;
        p->m_vel.z += p->m_vel.z * damp;
        p->m_vel.y -= fall;
        xASSERTMSG(p->totalLifespan > 1e-5f, "p->totalLifespan>EPSILON");
        // Written as a negated >= so that a life span that is not a number is skipped too.
        if (!(p->totalLifespan >= k_LIFE_EPSILON) || (!doalpha && !dosize))
        {
            continue;
        }
        if (dosize)
        {
            p->m_size = size.at(p);
        }
        if (doalpha)
        {
            ApplyAlpha(p, alpha.at(p));
        }
    }
}

// The alpha curve of the shaper as a command of its own. A negative first key does not switch it
// off here: ApplyAlpha turns negative values into 0.
void xParCmd_AlphaInOut_Update(xParCmd* c, xParGroup* g, f32)
{
    const xParCmdAlphaInOutData* r = Rec<xParCmdAlphaInOutData>(c);
    if (!r->enabled)
    {
        return;
    }
    const Curve alpha(r->custAlpha);
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        // A particle without a life span has no place on the curve.
        if (p->totalLifespan > k_LIFE_EPSILON)
        {
            ApplyAlpha(p, alpha.at(p));
        }
    }
}

// Writes the curve's value straight to `m_size` with no clamp, and a negative first key does not
// switch it off as it does in the shaper.
void xParCmd_SizeInOut_Update(xParCmd* c, xParGroup* g, f32)
{
    const xParCmdSizeInOutData* r = Rec<xParCmdSizeInOutData>(c);
    if (!r->enabled)
    {
        return;
    }
    const Curve size(r->custSize);
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        if (p->totalLifespan > k_LIFE_EPSILON)
        {
            p->m_size = size.at(p);
        }
    }
}

// The shaper's damping without its gravity. The velocity is scaled by 1 + dt * `dampSpeed`, so -2
// at dt 0.1 leaves 0.8 of it.
void xParCmd_DampenSpeed_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdDampenData* r = Rec<xParCmdDampenData>(c);
    if (!r->enabled)
    {
        return;
    }
    const f32 k = dt * r->dampSpeed;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_vel.x += p->m_vel.x * k;
        p->m_vel.y += p->m_vel.y * k;
        p->m_vel.z += p->m_vel.z * k;
    }
}
