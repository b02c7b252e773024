#ifndef ZRUBBLEFLIGHT_H
#define ZRUBBLEFLIGHT_H

// The flight of one piece of rubble from its source marker to its
// destination: a ballistic arc solved in closed form from the two end
// points (so a piece always lands exactly on its destination), then a few
// shrinking hops that cover the rest of the way while the spin dies out or
// stops, then rest. The rubble generator's pieces each carry one.

#include "xMath3.h"
#include "xTypes.h"

struct zRubbleFlight
{
    enum MotionState
    {
        MS_INFLIGHT = 0,
        MS_BOUNCING = 1,
        MS_SETTLING = 2,
        MS_SETTLED = 3
    };

    // Ground hits an update reached, as bits: hit 0 (the landing), hits 1
    // and 2 (the first two hops), and the settling.
    enum
    {
        HIT_0 = 0x1,
        HIT_1 = 0x2,
        HIT_2 = 0x4,
        HIT_SETTLE = 0x8
    };

    // Gravity of the arcs, units per second squared.
    static constexpr f32 GRAVITY = 25.0f;
    // Hops traced; later ones rest at the destination's height.
    static constexpr s32 MAX_TRACED_BOUNCES = 5;

    MotionState motionState = MS_SETTLED;
    xVec3 modelCenterOffset{0.0f, 0.0f, 0.0f};
    xVec3 source{0.0f, 0.0f, 0.0f};
    xVec3 target{0.0f, 0.0f, 0.0f};
    f32 gravity = GRAVITY;
    f32 time = 0.0f;
    f32 inFlightTime = 0.0f;
    f32 totalBounceTime = 0.0f;
    f32 oneBounceTimeCoef = 0.0f;
    f32 dustVelocity = 0.0f;
    f32 dustSize = 0.0f;
    s32 currentBounceNum = 0;
    xVec3 mPos{0.0f, 0.0f, 0.0f};
    xVec3 initVelXZ{0.0f, 0.0f, 0.0f};
    f32 initVelY = 0.0f;
    f32 bounceCoef = 0.0f;
    f32 inAirEndVelY = 0.0f;
    xVec3 rotationAxis{1.0f, 0.0f, 0.0f};
    f32 rotationalVelocity = 0.0f;
    f32 rotationalAcceleration = 0.0f;
    f32 mCurAngle = 0.0f;
    f32 mInitialAngle = 0.0f;
    bool spinDiesOut = false;
    bool landEffect = true; // false when the piece lands without speed: no dust

    // Solves the flight from `from` to `to` (the markers; the model's
    // centre rides modelCenterOffset above them) launched `angle` degrees
    // above the horizontal, turning `rotations` times in the air, with
    // bounces covering `ratio` times the flight's horizontal distance.
    // `radius` is the model's bounding radius (the dust's size and speed);
    // `randomYaw` (radians) picks the spin axis of a piece without
    // horizontal speed. False, with a report, when no arc fits; the piece
    // then must not fly. Starts the piece in flight at time 0.
    bool CalculateSimulationParameters(const xVec3& from, const xVec3& to, f32 angle, f32 g, f32 rotations, f32 ratio,
                                       bool spinDies, f32 radius, f32 randomYaw = 0.0f);

    // Moves the piece on by dt; answers the ground hits reached (HIT_...).
    u32 Update(f32 dt);
};

#endif
