#ifndef XCAMERAFX_H
#define XCAMERAFX_H

// Camera effects. So far the shake records that rumble effects start, feed
// and end; moving the camera by them comes with the camera system.

#include "xTypes.h"
#include "xVec3.h"

struct cameraFXShake
{
    f32 magnitude;
    f32 dampenRate;
    f32 rotate_magnitude;
    f32 cycleMax;
    f32 radius;
    const xVec3* epicenterP;
    const xVec3* player;
    bool yAxis;
};

struct cameraFX
{
    s32 flags;       // non-zero while the record is in use
    f32 elapsedTime;
    f32 maxTime;     // negative: runs until ended
    cameraFXShake shake;
};

// Starts an endless shake; null when every record is in use.
cameraFX* xCameraFXShakeForever(f32 magnitude, f32 cycleMax, f32 rotationMagnitude, f32 radius,
                                const xVec3* epicenter, const xVec3* player, bool yAxis);
// Ends a shake over `seconds`; the record is free again afterwards.
void xCameraFXShakeEnd(cameraFX* fx, f32 seconds);
// Records in use.
s32 xCameraFXShakeCount();

struct RwCamera;
// Ends every camera effect at once (scene load).
void xCameraFXKill();
// Starts a camera shake effect from level data (five shape values, an
// optional epicentre and direction); it moves the camera once the camera
// system exists.
void xCameraFXShake(f32 a, f32 b, f32 c, f32 d, f32 e, const xVec3* epicenter, const xVec3* direction, bool flag);
// The frame's camera effects around the camera update: begin, update with
// the frame time, end after the frame is shown. Moving the camera by the
// effects comes with the camera system.
void xCameraFXBegin(RwCamera* camera);
void xCameraFXUpdate(RwCamera* camera, f32 dt);
void xCameraFXEnd(RwCamera* camera);

#endif
