#include "zCamera.h"

#include "RwCamera.h"
#include "RpWorld.h"
#include "iCamera.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xDebugTweak.h"
#include "xEnv.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "zCamPlayer.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"

namespace
{
xCamScreen global_screen = {};
xCamGroup global_cam = {};
zCamPlayer* follow_cam = nullptr;
} // namespace

void zCamSceneEnter(zScene& scene)
{
    xCam::scene_enter();
    globals.screen = &global_screen;
    global_screen.create((s32)FB_XRES, (s32)FB_YRES);
    // The screen camera stays out of the environment's world: the scene's
    // lights act on the world the camera is in (zCamSceneSetup).
    (void)scene;
    // Before the configuration is read (tools, tests) the configuration's
    // default stands.
    global_screen.set_fov(globals.settings.CameraFOV > 0.0f ? globals.settings.CameraFOV : 75.0f * 0.017453292f);
    globals.cam = &global_cam;
    global_cam.create();
    global_cam.fov_default = global_screen.fov;
    follow_cam = new (xMemStaticType{}, 0, 0) zCamPlayer;
    follow_cam->create();
    follow_cam->owner = XCAM_OWNER_DEFAULT;
    follow_cam->add_tweaks("Camera|Follow|");
    zCamReset(false);
}

namespace
{
// Light kits put their lights into the world the screen camera draws
// with. A camera already in a world names it; otherwise, until the scene's
// environment puts the camera into its world, the camera gets a world of
// its own.
RpWorld* sStandInWorld = nullptr;

void UseStandInWorld(RwCamera* cam)
{
    if (globals.currWorld != nullptr || cam == nullptr)
    {
        return;
    }
    if (RpWorld* w = RwCameraGetWorld(cam))
    {
        globals.currWorld = w;
        return;
    }
    RwBBox box{{1e6f, 1e6f, 1e6f}, {-1e6f, -1e6f, -1e6f}};
    sStandInWorld = RpWorldCreate(&box);
    if (sStandInWorld != nullptr)
    {
        RpWorldAddCamera(sStandInWorld, cam);
        globals.currWorld = sStandInWorld;
    }
}

void DropStandInWorld()
{
    RwCamera* cam = globals.screen != nullptr ? globals.screen->icam : nullptr;
    if (cam != nullptr && globals.currWorld == RwCameraGetWorld(cam))
    {
        globals.currWorld = nullptr;
    }
    if (sStandInWorld == nullptr)
    {
        return;
    }
    if (globals.currWorld == sStandInWorld)
    {
        globals.currWorld = nullptr;
    }
    RpWorldDestroy(sStandInWorld);
    sStandInWorld = nullptr;
}

} // namespace

void zCamSceneSetup()
{
    RwCamera* cam = global_screen.icam;
    globalCamera = cam;
    UseStandInWorld(cam);
}

void zCamAdd(xCam& cam, bool cut)
{
    global_cam.add(cam, cut);
}

void zCamRemove(xCam& cam, bool cut)
{
    global_cam.remove(cam, cut);
}

xCam* zCamGetPrimary()
{
    return global_cam.primary;
}

zCamPlayer* zCamGetDefault()
{
    return follow_cam;
}

void zCamStartDefaultCamera()
{
    if (follow_cam != nullptr)
    {
        global_cam.transition_to(*follow_cam, nullptr, true, true);
    }
}

const xMat4x3* zCamGetMatrix()
{
    return &global_cam.mat;
}

xMat4x3* zCamGetGroupMatrix()
{
    return &global_cam.mat;
}

namespace
{
bool sDebugMode = false;
} // namespace

void zCamSetDebugMode(bool on)
{
    sDebugMode = on;
}

bool zCamGetDebugMode(xMat4x3* mat)
{
    if (sDebugMode && mat != nullptr)
    {
        *mat = global_cam.mat;
    }
    return sDebugMode;
}

void zCamSceneExit()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("Camera|Follow|");
#endif
    DropStandInWorld();
    global_cam.destroy();
    global_screen.destroy();
    globalCamera = nullptr;
    globals.screen = nullptr;
    globals.cam = nullptr;
    follow_cam = nullptr;
    xCam::scene_exit();
}

void zCamReset(bool start)
{
    global_cam.reset();
    if (start)
    {
        zCamStartDefaultCamera();
    }
}

void zCamUpdate(f32 dt)
{
    if (globals.sceneCur == nullptr)
    {
        return;
    }
    global_cam.update(*globals.sceneCur, dt);
    if (global_screen.icam == nullptr)
    {
        return;
    }
    if (global_screen.fov != global_cam.fov)
    {
        global_screen.set_fov(global_cam.fov);
    }
    global_screen.set_world_matrix(global_cam.mat);
}

void zCamPrepareRender()
{
    if (globals.screen != nullptr)
    {
        globals.screen->prepare_render();
    }
}

void zCamBeginRender()
{
    if (globals.screen != nullptr && globals.screen->icam != nullptr)
    {
        globals.screen->begin_render(false);
    }
}

void zCamEndRender()
{
    if (globals.screen != nullptr && globals.screen->icam != nullptr)
    {
        globals.screen->end_render();
    }
}

f32 zCamGetCameraPlayerAudioBias()
{
    return global_cam.cameraPlayerAudioBias;
}

bool zCamLookPlayer()
{
    return true;
}

bool zCamIsChangingFocus()
{
    return false;
}

void zCamSetCamera(u32, bool)
{
}

void zCamSetStartOrientation(u32)
{
}

void zCamSetYTracking(bool)
{
}

void zCamPlayerTrackTarget(zCamPlayer*)
{
}

void zCamPlayerTrackGround(zCamPlayer*)
{
}
