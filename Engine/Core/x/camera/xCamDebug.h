#ifndef XCAMDEBUG_H
#define XCAMDEBUG_H

// The development build's free-flying camera, flown with the debug pad:
// the camera stick turns it, the left stick moves it sideways and forward,
// the d-pad's up and down raise and lower it.

#include "xCam.h"
#include "xMath3.h"
#include "xTypes.h"

class xCamDebug : public xCam
{
public:
    struct config
    {
        xCamConfigFollow follow; // not read by this camera
        xVec2 stick_vel;         // radians per second at full deflection: x yaw, y pitch
        xVec3 move_vel;          // units per second at full deflection: x sideways, y vertical, z forward
        f32 slow_turn;
        f32 slow_move;
    };

    static constexpr f32 k_PITCH_LIMIT = 1.5533431f; // 89 degrees

    config cfg = {};
    xVec2 dpad = {};
    f32 slow_input = 0.0f;

    void create() override;
    void start() override;
    void update(xScene& scene, f32 dt) override;
    void add_tweaks(const char* prefix) override;
    xCamConfigFollow* config_follow() override { return &cfg.follow; }

    void refresh_input();
};

#endif
