/*
 * Solves the throw of one piece of rubble once and then only evaluates it:
 * CalculateSimulationParameters turns two markers and a launch angle into speeds, times and
 * angles, and Update reads position and spin from the elapsed time instead of adding up steps. The
 * states run from flight through bouncing and settling to rest. modelCenterOffset has to be set
 * before the solve, and after a failed solve there is no arc for Update to follow.
 */
#include "zRubbleFlight.h"

#include "xDebug.h"

#include <cmath>

namespace
{
constexpr f32 k_EPSILON = 0.00001f;
constexpr f32 k_PI = 3.14159265358979f;
} // namespace

bool zRubbleFlight::CalculateSimulationParameters(const xVec3& from, const xVec3& to, f32 angle, f32 g, f32 rotations,
                                                  f32 ratio, bool spinDies, f32 radius, f32 randomYaw)
{
    source = xVec3{from.x + modelCenterOffset.x, from.y + modelCenterOffset.y, from.z + modelCenterOffset.z};
    target = xVec3{to.x + modelCenterOffset.x, to.y + modelCenterOffset.y, to.z + modelCenterOffset.z};
    mPos = source;
    gravity = g;
    spinDiesOut = spinDies;
    time = 0.0f;
    currentBounceNum = 0;
    motionState = MS_INFLIGHT;

    xVec3 u{target.x - source.x, 0.0f, target.z - source.z};
    const f32 d = std::sqrt(u.x * u.x + u.z * u.z);
    if (d > 0.0f)
    {
        u.x /= d;
        u.z /= d;
    }
    // Positive when the piece drops to its destination. The bare markers serve here because source
    // and target carry the same centre offset, which cancels out.
    const f32 h = from.y - to.y;

    initVelXZ = xVec3{0.0f, 0.0f, 0.0f};
    initVelY = 0.0f;
    rotationAxis = xVec3{1.0f, 0.0f, 0.0f};
    rotationalVelocity = rotationalAcceleration = 0.0f;
    mCurAngle = mInitialAngle = 0.0f;
    inFlightTime = totalBounceTime = oneBounceTimeCoef = 0.0f;
    bounceCoef = inAirEndVelY = 0.0f;
    dustVelocity = dustSize = 0.0f;
    if (d == 0.0f && h == 0.0f)
    {
        // Already there: no flight, no spin, no dust.
        landEffect = false;
        // Both times stay zero, so the first Update reports the landing and goes straight on to
        // settling.
        return true;
    }

    // The ratio compares hops with flight, so 12 units at a ratio of 0.2 split into 10 in the air
    // and 2 of hopping.
    const f32 flight = d / (1.0f + ratio);
    const f32 bounce = d - flight;
    const f32 theta = angle * (k_PI / 180.0f);
    const f32 c = std::cos(theta);
    const f32 cos2 = c * c;
    const f32 tanTheta = std::tan(theta);
    // Written as a negated comparison, here and below, so that a NaN is turned down too.
    if (!(cos2 > k_EPSILON))
    {
        DBprintf(DBML_WARN, "Rubble Generator: Cos of Launch angle is too close to 0\n");
        return false;
    }
    if (!(g > k_EPSILON))
    {
        DBprintf(DBML_WARN, "Rubble Generator: gravity is too small\n");
        return false;
    }
    // How far the straight launch line passes above the destination, which is just what gravity
    // must pull the piece down by. Ten level units at 45 degrees give 10, and with g at 25 a speed
    // of about 15.8.
    const f32 rise = flight * tanTheta + h;
    if (!(rise > k_EPSILON))
    {
        DBprintf(DBML_WARN,
                 "Rubble Generator: There is no sollution for this launch angle. tan of launch angle needs to be "
                 "at least %f. Please increase the launch angle.\n",
                 flight > 0.0f ? -h / flight : 0.0f);
        return false;
    }
    const f32 speed = std::sqrt(g * flight * flight / (2.0f * cos2 * rise));
    const f32 horizontal = speed * c;
    initVelY = speed * std::sin(theta);
    initVelXZ = xVec3{u.x * horizontal, 0.0f, u.z * horizontal};

    const f32 hMax = h + initVelY * initVelY / (2.0f * g);
    if (!(hMax >= 0.0f))
    {
        DBprintf(DBML_WARN, "Rubble Generator: Calculated initial velocity for the rubble is not enough to go to "
                            "the destination. This should never happen\n");
        return false;
    }
    // Time to the top of the arc, negative for a downward launch, plus the fall from there to the
    // destination's height.
    inFlightTime = initVelY / g + std::sqrt(2.0f * hMax / g);

    const f32 v2 = initVelY * initVelY + 2.0f * g * h;
    if (!(v2 > k_EPSILON))
    {
        return false;
    }
    const f32 v = std::sqrt(v2);
    if (horizontal < k_EPSILON)
    {
        // A vertical drop has no distance to derive the hops from, so each hop simply lasts a
        // fifth as long as the one before.
        bounceCoef = 0.2f;
    }
    else if (bounce < k_EPSILON)
    {
        bounceCoef = 0.0f;
    }
    else
    {
        // With T = 2v/g the hops last T*c, T*c*c and so on, in total T*c/(1-c), at an unchanged
        // horizontal speed. Covering `bounce` in that time needs c/(1-c) = k, so a k of 0.2 gives
        // a coefficient of about 0.167.
        const f32 k = g * bounce / (2.0f * v * horizontal);
        if (!(k >= 0.0f))
        {
            return false;
        }
        bounceCoef = k / (1.0f + k);
        if (!(bounceCoef < 0.8f))
        {
            return false;
        }
    }
    oneBounceTimeCoef = 2.0f * v / g;
    totalBounceTime = oneBounceTimeCoef * bounceCoef / (1.0f - bounceCoef);
    inAirEndVelY = v;

    // Spin about the horizontal axis across the flight.
    if (horizontal >= k_EPSILON)
    {
        // up x (vx, 0, vz) = (vz, 0, -vx)
        rotationAxis = xVec3{initVelXZ.z / horizontal, 0.0f, -initVelXZ.x / horizontal};
    }
    else
    {
        rotationAxis = xVec3{std::cos(randomYaw), 0.0f, std::sin(randomYaw)};
    }
    rotationalVelocity = inFlightTime > 0.0f ? 2.0f * k_PI * rotations / inFlightTime : 0.0f;
    f32 total = 2.0f * k_PI * rotations;
    if (spinDiesOut && totalBounceTime >= k_EPSILON)
    {
        rotationalAcceleration = -rotationalVelocity / totalBounceTime;
        total += 0.5f * rotationalVelocity * totalBounceTime;
    }
    // The angle starts at minus the whole turn and climbs to 0, so the piece comes to rest
    // unrotated.
    mInitialAngle = mCurAngle = -total;

    landEffect = true;
    dustSize = radius * v * v / 100.0f;
    dustVelocity = std::sqrt(std::sqrt(radius > 0.0f ? radius : 0.0f));
    return true;
}

u32 zRubbleFlight::Update(f32 dt)
{
    u32 hits = 0;
    time += dt;
    switch (motionState)
    {
    case MS_INFLIGHT:
        if (time < inFlightTime)
        {
            mCurAngle = mInitialAngle + rotationalVelocity * time;
            mPos.x = source.x + initVelXZ.x * time;
            mPos.z = source.z + initVelXZ.z * time;
            mPos.y = source.y + initVelY * time - 0.5f * gravity * time * time;
            break;
        }
        // A long step can land the piece and carry it into a hop within the same call, hence the
        // fall through.
        hits |= HIT_0;
        motionState = MS_BOUNCING;
        [[fallthrough]];
    case MS_BOUNCING:
        if (time < inFlightTime + totalBounceTime)
        {
            // Runs from minus the bounce time up to 0, so the angle continues from its value at
            // landing and flattens out at rest.
            const f32 left = time - inFlightTime - totalBounceTime;
            mCurAngle = spinDiesOut ? 0.5f * rotationalAcceleration * left * left : 0.0f;
            mPos.x = source.x + initVelXZ.x * time;
            mPos.z = source.z + initVelXZ.z * time;
            mPos.y = target.y;
            f32 start = inFlightTime;
            f32 length = oneBounceTimeCoef;
            f32 speed = inAirEndVelY;
            for (s32 k = 0; k < MAX_TRACED_BOUNCES; k++)
            {
                // Shrinks before use: even the first hop is shorter than oneBounceTimeCoef.
                length *= bounceCoef;
                speed *= bounceCoef;
                if (time < start + length)
                {
                    const f32 tau = time - start;
                    mPos.y = target.y + speed * tau - 0.5f * gravity * tau * tau;
                    // currentBounceNum lets a hop report once. A step that skips hop 1 altogether
                    // reports hop 2 alone.
                    if ((k == 1 || k == 2) && currentBounceNum < k)
                    {
                        currentBounceNum = k;
                        hits |= k == 1 ? HIT_1 : HIT_2;
                    }
                    break;
                }
                start += length;
            }
            break;
        }
        // Puts the piece exactly on its target; the settling hit follows one update later.
        mCurAngle = 0.0f;
        mPos = target;
        time = 0.0f;
        motionState = MS_SETTLING;
        break;
    case MS_SETTLING:
        motionState = MS_SETTLED;
        hits |= HIT_SETTLE;
        break;
    case MS_SETTLED:
        break;
    }
    return hits;
}
