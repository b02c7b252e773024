/*
 * Turns model-space hand samples into the world-space joints of a ribbon, adding one after at
 * least 0.2 units of travel. Setup has to fill the shared config before Start applies it to a
 * pooled ribbon and sets the clock to zero; Update then does its work until Stop or Reset makes
 * the clock negative. The ribbon, the distance travelled and the summed widths are file-wide state
 * carried from one Update to the next, so only one streak can run at a time.
 */
#include "zNiloPunchStreak.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xQuat.h"
#include "zFXRibbon.h"

namespace
{
constexpr f32 kSegmentLayDist = 0.2f;
constexpr u32 kAveragePrevNormals = 4;

const xFXRibbon::curve_node kCurve[3] = {
    {0.0f, {255, 255, 255, 32}, 1.0f}, {0.6f, {255, 255, 255, 60}, 0.4f}, {1.0f, {255, 255, 255, 0}, 0.0f}};
xFXRibbon::config sConfig{};
xFXRibbon::ribbon* sUp = nullptr;
f32 sTime = -1.0f;
f32 sLastTime = 0.0f;
f32 sDistance = 0.0f;
xVec3 sAverageWidth{0.0f, 0.0f, 0.0f};

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
f32 Length(const xVec3& v)
{
    return xsqrt(Dot(v, v));
}
xVec3 Unit(const xVec3& v)
{
    const f32 l = Length(v);
    // A zero vector comes back as zero instead of dividing by zero; Update relies on this to spot
    // movement parallel to the view.
    return l > 0.0f ? xVec3{v.x / l, v.y / l, v.z / l} : xVec3{0.0f, 0.0f, 0.0f};
}
xVec3 Rotate(const xMat3x3& m, const xVec3& p)
{
    return {p.x * m.right.x + p.y * m.up.x + p.z * m.at.x, p.x * m.right.y + p.y * m.up.y + p.z * m.at.y,
            p.x * m.right.z + p.y * m.up.z + p.z * m.at.z};
}

// Takes the direction at a joint from its two neighbours, or from one neighbour at either end. A
// lone joint has no direction and keeps its normal, but is still carried along.
void Straighten(const xVec3& view, const xVec3& moved)
{
    xFXRibbon::joint_data* js = nullptr;
    const u32 n = xFXRibbon::joints(sUp, &js);
    for (u32 i = 0; n > 1 && i < n; i++)
    {
        const xVec3& a = js[i > 0 ? i - 1 : i].loc;
        const xVec3& b = js[i + 1 < n ? i + 1 : i].loc;
        js[i].norm = Cross(Unit(Sub(b, a)), view);
    }
    for (u32 i = 0; i < n; i++)
    {
        js[i].loc.x += moved.x;
        js[i].loc.y += moved.y;
        js[i].loc.z += moved.z;
    }
}
} // namespace

void zNiloPunchStreak::Setup()
{
    sConfig = xFXRibbon::config{};
    sConfig.life_time = 0.25f;
    sConfig.blend_src = 5;
    sConfig.blend_dst = 2;
    sConfig.pivot = 0.5f;
    sConfig.flags = 5; // texture stretch, bright
    sConfig.curve = kCurve;
    sConfig.curve_size = 3;
    sConfig.raster = xFXRibbon::get_raster("Punch_streak");
}

void zNiloPunchStreak::Reset()
{
    sUp = nullptr;
    sTime = -1.0f;
}

void zNiloPunchStreak::Start()
{
    sTime = 0.0f;
    sLastTime = 0.0f;
    if (sUp != nullptr && xFXRibbon::visible(sUp))
    {
        zFXRibbonPoolDelete(sUp);
    }
    sUp = zFXRibbonPoolNew();
    if (sUp != nullptr)
    {
        xFXRibbon::set_config(sUp, sConfig);
    }
}

void zNiloPunchStreak::Stop()
{
    // Only the clock changes: sUp stays set, so Ribbon() still returns the laid streak until the
    // next Start or Reset.
    sTime = -1.0f;
}

void zNiloPunchStreak::Update(const xMat4x3* samples, u32 count, const xMat4x3* prev, const xEntFrame& frame,
                              const xVec3& view, f32 dt)
{
    if (sTime < 0.0f)
    {
        return;
    }
    sTime += dt;
    const xVec3 moved = Sub(frame.mat.pos, frame.oldmat.pos);
    if (sUp != nullptr && xFXRibbon::visible(sUp))
    {
        Straighten(view, moved);
    }
    if (sUp == nullptr)
    {
        xFAIL("the up ribbon for a punch effect must be defined at least. ");
        return;
    }
    xQuat q0, q1;
    xQuatFromMat(&q0, &frame.oldmat);
    xQuatFromMat(&q1, &frame.mat);
    xVec3 p0{0.0f, 0.0f, 0.0f};
    if (xFXRibbon::joints(sUp, nullptr) != 0)
    {
        // Before the first cached sample, the first of the range stands in.
        const xMat4x3& before = prev != nullptr ? *prev : samples[0];
        p0 = Rotate(frame.mat, before.pos);
        p0.x += frame.oldmat.pos.x;
        p0.y += frame.oldmat.pos.y;
        p0.z += frame.oldmat.pos.z;
    }
    for (u32 i = 0; i < count; i++)
    {
        // Five samples give s = 0, 0.25, 0.5, 0.75 and 1; a single sample takes the end pose,
        // which also avoids dividing by zero.
        const f32 s = count > 1 ? f32(i) / f32(count - 1) : 1.0f;
        xQuat q;
        xQuatSlerp(&q, &q0, &q1, s);
        xMat3x3 m;
        xQuatToMat(&q, &m);
        xVec3 p = Rotate(m, samples[i].pos);
        p.x += frame.oldmat.pos.x + s * moved.x;
        p.y += frame.oldmat.pos.y + s * moved.y;
        p.z += frame.oldmat.pos.z + s * moved.z;
        xFXRibbon::joint_data* js = nullptr;
        const u32 n = xFXRibbon::joints(sUp, &js);
        if (n == 0)
        {
            xFXRibbon::insert(sUp, xFXRibbon::joint_data{p, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0});
            sDistance = 0.0f;
            sAverageWidth = {0.0f, 0.0f, 0.0f};
            p0 = p;
            continue;
        }
        const xVec3 d = Sub(p, p0);
        // The limit is on the squared length, so about 0.003 units. p0 stays put here, which lets
        // very small steps add up until they count.
        if (Dot(d, d) <= 1e-5f)
        {
            continue;
        }
        p0 = p;
        sDistance += Length(d);
        const xVec3 w = Unit(Cross(Unit(d), view));
        if (Dot(w, w) <= 0.0f)
        {
            continue;
        }
        sAverageWidth.x += w.x;
        sAverageWidth.y += w.y;
        sAverageWidth.z += w.z;
        // Steps of 0.08 give 0.08, 0.16, 0.24, so the third one lays a joint. The count then
        // restarts at zero, not at the 0.04 left over.
        if (sDistance < kSegmentLayDist)
        {
            continue;
        }
        xVec3 nrm = Length(sAverageWidth) < 1e-5f ? w : Unit(sAverageWidth);
        const xVec3& newest = js[n - 1].norm;
        // A width and its negative describe the same line; taking the sign nearer the newest
        // normal keeps the ribbon from flipping over between joints.
        if (Dot(nrm, newest) < Dot(xVec3{-nrm.x, -nrm.y, -nrm.z}, newest))
        {
            nrm = {-nrm.x, -nrm.y, -nrm.z};
        }
        for (u32 k = 0; k < kAveragePrevNormals && k < n; k++)
        {
            nrm.x += js[n - 1 - k].norm.x;
            nrm.y += js[n - 1 - k].norm.y;
            nrm.z += js[n - 1 - k].norm.z;
        }
        // Written as a negation so that a NaN length is rejected too. Distance and width sum are
        // kept, so the next usable sample tries again.
        if (!(Length(nrm) > 0.0001f))
        {
            xFAIL("norm.length() > .0001f");
            continue;
        }
        xFXRibbon::insert(sUp, xFXRibbon::joint_data{p, Unit(nrm), 1.0f, 1.0f, 0});
        sAverageWidth = {0.0f, 0.0f, 0.0f};
        sDistance = 0.0f;
    }
    sLastTime = sTime;
}

xFXRibbon::ribbon* zNiloPunchStreak::Ribbon()
{
    return sUp;
}

bool zNiloPunchStreak::Running()
{
    return sTime >= 0.0f;
}

const xFXRibbon::config& zNiloPunchStreak::Config()
{
    return sConfig;
}
