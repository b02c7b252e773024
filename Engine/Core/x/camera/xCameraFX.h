#ifndef XCAMERAFX_H
#define XCAMERAFX_H

// Camera effects: shakes and zooms that displace the camera group's matrix
// for one rendered frame. Ten slots; the offsets of several running effects
// add up. The main loop saves the matrix (xCameraFXBegin), lets the effects
// move it and places the camera there (xCameraFXUpdate), and puts it back
// after the frame is shown (xCameraFXEnd).

#include "xMath3.h"
#include "xTypes.h"
#include "xVec3.h"

struct RwCamera;

enum eCameraFXType
{
    eCameraFXNone = 0,
    eCameraFXZoom = 1,
    eCameraFXShake = 2
};

struct cameraFXShake
{
    f32 magnitude;
    xVec3 dir; // (1, 0) sideways or (0, 1) vertical; negated every half swing
    f32 cycleTime;
    f32 cycleMax;
    f32 dampen;
    f32 dampenRate;
    f32 rotate_magnitude;
    f32 radius; // <= 0: no distance falloff
    const xVec3* epicenterP;
    xVec3 epicenter;
    const xVec3* player; // listener; null: the camera
};

struct cameraFXZoom
{
    f32 holdTime;
    f32 vel;
    f32 accel;
    f32 distance;
    u32 mode; // 0 in, 1 out, 2 holding, 3 finished
    f32 velCur;
    f32 distanceCur;
    f32 holdTimeCur;
};

struct cameraFX
{
    s32 type;
    s32 flags; // bit 0 running, bit 1 ending (freed at the next update)
    f32 elapsedTime;
    f32 maxTime; // <= 0: no limit; SHAKE_FOREVER: a shake without end
    union
    {
        cameraFXShake shake;
        cameraFXZoom zoom;
    };
    // Counts the slot's allocations, so that a handle taken for one effect
    // does not reach the next effect in the same slot.
    u32 generation;
};

// Largest finite float: the length of a shake that runs until ended.
extern f32 SHAKE_FOREVER;

void xCameraFXInit();
// Every running effect ends at the next update.
void xCameraFXKill();
cameraFX* xCameraFXAlloc();

// A shake of `maxTime` seconds; null when every slot is in use.
cameraFX* xCameraFXShake(f32 maxTime, f32 magnitude, f32 cycleMax, f32 rotate_magnitude, f32 radius,
                         const xVec3* epicenter, const xVec3* player, bool shakeY);
cameraFX* xCameraFXShakeForever(f32 magnitude, f32 cycleMax, f32 rotate_magnitude, f32 radius, const xVec3* epicenter,
                                const xVec3* player, bool shakeY);
// Turns a running shake into one that fades out over `fadeOutTime`.
void xCameraFXShakeEnd(cameraFX* fx, f32 fadeOutTime);

// Handles of effects kept across frames: generation and slot, 0 for none.
// A handle whose slot has been freed (and perhaps reused) resolves to null.
u32 xCameraFXHandle(const cameraFX* fx);
cameraFX* xCameraFXResolve(u32 handle);
// Ends the shake a handle names; a stale handle touches nothing.
void xCameraFXShakeEnd(u32 handle, f32 fadeOutTime);

// A zoom: moves along the view axis to `distance`, holds `holdTime`
// seconds and moves back; each way starts at speed `vel` and speeds up by
// `accel` per second.
cameraFX* xCameraFXZoom(f32 distance, f32 vel, f32 accel, f32 holdTime);

// Slots in use.
s32 xCameraFXShakeCount();

void xCameraFXBegin(const xMat4x3& mat);
void xCameraFXUpdate(xMat4x3& mat, RwCamera* camera, f32 dt);
void xCameraFXEnd(xMat4x3& mat, RwCamera* camera);

#endif
