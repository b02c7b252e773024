#include "xFX.h"

#include "xFXRibbon.h"

namespace
{
s32 sInitCount = 0;
}

void xFXInit()
{
    // The graphics start-up reaches here twice; only the first call sets up.
    if (sInitCount != 0)
    {
        return;
    }
    sInitCount = 1;
}

s32 xFXInitDone()
{
    return sInitCount;
}

xFXRing* xFXRingCreate(const xVec3*, const xFXRing*)
{
    return nullptr;
}

void xFXUpdate(f32 dt)
{
    xFXRibbon::update_all(dt);
}
