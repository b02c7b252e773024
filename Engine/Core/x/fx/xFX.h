#ifndef XFX_H
#define XFX_H

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

// Screen-effect system start-up. Nothing to set up until the effects
// exist; the graphics start-up calls it twice and only the first call
// counts.

void xFXInit();
// How many times start-up has really set up (0 or 1).
s32 xFXInitDone();

// The engine effects of the frame: hit rings, then every ribbon.
void xFXUpdate(f32 dt);


// An expanding, tilting ring of texture (the body-slam rings).
struct xFXRing
{
    u32 texture = 0; // asset id
    xVec3 pos{0.0f, 0.0f, 0.0f};
    f32 lifetime = 0.0f;
    f32 ring_radius = 0.0f;
    f32 ring_radius_delta = 0.0f;
    f32 ring_tilt = 0.0f;
    f32 ring_tilt_delta = 0.0f;
    f32 ring_height = 0.0f;
    f32 ring_height_delta = 0.0f;
    xColor_tag ring_color{255, 255, 255, 255};
    u16 ring_segs = 0;
    u8 u_repeat = 1;
    u8 v_repeat = 1;
};
// Starts a ring from the description at `pos`; the live ring, or null.
// Rings are not drawn until the visual effects exist: none is made.
xFXRing* xFXRingCreate(const xVec3* pos, const xFXRing* desc);

#endif
