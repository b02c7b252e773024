#include "xCameraFX.h"

namespace
{
constexpr s32 kMaxFX = 10;
cameraFX s_fx[kMaxFX];
} // namespace

cameraFX* xCameraFXShakeForever(f32 magnitude, f32 cycleMax, f32 rotationMagnitude, f32 radius,
                                const xVec3* epicenter, const xVec3* player, bool yAxis)
{
    for (cameraFX& fx : s_fx)
    {
        if (!fx.flags)
        {
            fx = cameraFX{};
            fx.flags = 1;
            fx.maxTime = -1.0f;
            fx.shake.magnitude = magnitude;
            fx.shake.cycleMax = cycleMax;
            fx.shake.rotate_magnitude = rotationMagnitude;
            fx.shake.radius = radius;
            fx.shake.epicenterP = epicenter;
            fx.shake.player = player;
            fx.shake.yAxis = yAxis;
            return &fx;
        }
    }
    return nullptr;
}

void xCameraFXShakeEnd(cameraFX* fx, f32 seconds)
{
    if (!fx)
    {
        return;
    }
    // Without a camera to move the fade-out has nothing to show: the record
    // is free at once.
    fx->maxTime = fx->elapsedTime + seconds;
    fx->flags = 0;
}

s32 xCameraFXShakeCount()
{
    s32 n = 0;
    for (const cameraFX& fx : s_fx)
    {
        n += fx.flags ? 1 : 0;
    }
    return n;
}

void xCameraFXKill()
{
    for (cameraFX& fx : s_fx)
    {
        fx = cameraFX{};
    }
}

void xCameraFXBegin(RwCamera*)
{
}

void xCameraFXUpdate(RwCamera*, f32)
{
}

void xCameraFXEnd(RwCamera*)
{
}

void xCameraFXShake(f32, f32, f32, f32, f32, const xVec3*, const xVec3*, bool)
{
}
