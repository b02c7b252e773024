#ifndef ZCAMERA_H
#define ZCAMERA_H

// The game camera manager: scene entry makes the screen camera
// (`globals.screen`), the scene's camera group (`globals.cam`) and the
// default camera; each frame the group updates and hands its matrix and
// field of view to the screen camera, which brackets the frame's
// rendering. Other cameras take the view through the group (zCamAdd,
// zCamRemove) and hand it back.

#include "xMath3.h"
#include "xMemMgr.h"
#include "xTypes.h"
#include "zGameCalls.h"

struct zScene;
struct xScene;
struct xMat4x3;
class xCam;
class zCamPlayer;
class zPlayer;

void zCamSceneEnter(zScene& scene);
// Makes the screen camera the one the scene's lights and effects use.
void zCamSceneSetup();
// A camera takes the view at once (a transient one hands it back through
// get_next); removing it stops it.
void zCamAdd(xCam& cam, bool cut);
void zCamRemove(xCam& cam, bool cut);
xCam* zCamGetPrimary();
zCamPlayer* zCamGetDefault();
// Restarts the default camera (a forced cut).
void zCamStartDefaultCamera();
// The current camera matrix.
const xMat4x3* zCamGetMatrix();
// The camera group's matrix, which the frame's camera effects displace and
// put back (the main loop's bracket around the frame).
xMat4x3* zCamGetGroupMatrix();
// The debug camera: zCamGetDebugMode (with the game calls) answers it; the
// camera system's debug pad switches it, tests with this.
void zCamSetDebugMode(bool on);
void zCamSceneExit();
void zCamReset(bool full);
void zCamUpdate(f32 dt);
void zCamPrepareRender();
void zCamBeginRender();
void zCamEndRender();

// Makes the camera with that id the current one (checkpoint restarts); id
// 0 restarts the default camera behind player 0. With `cut` the blended
// targets jump to this frame's goals.
void zCamSetCamera(u32 cameraID, bool cut);
// The default camera's start orientation from a pointer asset (its yaw;
// pitch and roll have no effect), and whether the floor height follows a
// player below his floor.
void zCamSetStartOrientation(u32 pointerID);
void zCamSetStartOrientation(f32 yaw, f32 pitch, f32 roll);
void zCamSetYTracking(bool on);
void zCamRestartDefaultCamera();
void zCamExitDebugCam();

f32 zCamGetCameraPlayerAudioBias();
// The blended point the cameras look at (the players' look-at point).
const xVec3& zCamLookPlayer();
const xVec3& zCamTransitionTarget();
bool zCamIsChangingFocus();
f32 zCamFloorMountY();
// Where a player stands: its frame, else its model; null for a player not
// placed yet.
const xVec3* zCamPlayerPosition(const zPlayer& p);
// The point of segment ab where the bisector of the angle under which cam
// sees a and b meets it.
void zCamHalfAngleIntercept(xVec3& out, const xVec3& cam, const xVec3& a, const xVec3& b);
// Feeds the camera stick to the group (the follow camera only).
void zCamDoAnalogInput();
void zCamUpdateBlendedTargets(f32 dt);
// Sends the camera enter and exit events of the trigger volumes the camera
// crosses, then those of the volumes the look-at point crossed since last
// frame, and visits the camera transition volumes holding it.
void zCamCollideTriggersCamera();
void zCamCollideTriggersCamTarget(xScene& scene);

// Written by the manager each frame: the blended look-at point and the
// blended players' midpoint.
extern xVec3 cameraLookAt;
extern xVec3 cameraPlayersMidpoint;

// Splits frames longer than 1/30 s into 1/60 s camera steps.
extern bool allow60fpsEmulation;
// Camera trigger volumes test the debug camera's position while it is on.
extern bool debug_cam_triggers;

// A point that moves smoothly to a new goal when the set of players it
// follows changes (mask: 1 player 0, 2 player 1, 3 both).
class zTargetBlender
{
public:
    bool mLazy = false;
    xVec3 mPositionIn = {};
    s32 mNumTargetsIn = 0;
    bool mBlending = false;
    bool mFirstTime = true;
    xVec3 mLastPos = {};
    xVec3 mStartPos = {};
    xVec3 mResult = {};
    s32 mNumTargets = 0;
    f32 mTime = 0.0f;

    // Blend duration shared by every blender.
    static f32 sBlendTime;

    void Reset();
    void SetBlendTime(f32 t, bool lazy);
    void SetGoal(const xVec3& goal, s32 mask);
    const xVec3& Update(f32 dt);
    const xVec3& Result() const { return mResult; }
    bool IsBlending() const { return mBlending; }
    void AddTweaks(const char* prefix);
};

// Up to four reusable cameras handed out round-robin.
class zCamPoolBase
{
public:
    static constexpr s32 MAX_CAMERAS = 4;
    xCam* mCameras[MAX_CAMERAS] = {};
    s32 mNumCameras = 0;
    s32 mNextCamera = 0;

    void AddCamera(xCam* cam, const char* tweak_prefix);
    // The next camera that is not started, or null when all are.
    xCam* GetNextCamera();
    void SceneExit();
    void CheckCameraFlags();
};

template <class T>
class zCamPool : public zCamPoolBase
{
public:
    // Constructs a camera of the pool's class on the active heap and adds it.
    T* AddNew(const char* tweak_prefix)
    {
        if (mNumCameras >= MAX_CAMERAS)
        {
            return nullptr;
        }
        T* cam = new (xMemStaticType{}, 0, 0) T;
        AddCamera(cam, tweak_prefix);
        return cam;
    }
};

#endif
