/*
 * Hands callers the global camera's position, or false with pos untouched without one.
 */
#include "zParticleWeather.h"

#include "xCam.h"
#include "xGlobals.h"
#include "zGameCalls.h"

bool zParticleCameraPos(xVec3& pos)
{
    const xGlobals& g = zGlobalsGet();
    if (g.cam == nullptr)
    {
        return false;
    }
    pos = g.cam->mat.pos;
    return true;
}
