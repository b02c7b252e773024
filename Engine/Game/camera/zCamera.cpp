#include "zCamera.h"

#include "RwCamera.h"
#include "RpWorld.h"
#include "RwFrame.h"
#include "iAsync.h"
#include "iCamera.h"
#include "xMath3.h"
#include "zCamMarker.h"

#include <cmath>
#include <cstring>
#include "xCamScreen.h"
#include "xCamCutscene.h"
#include "zGlobals.h"
#include "zMain.h"

void zCamSceneEnter(zScene&)
{
    if (globals.screen == nullptr)
    {
        globals.screen = xCamScreen::create((s32)FB_XRES, (s32)FB_YRES);
    }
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

xMat4x3 sCameraMat = {{{1, 0, 0}, 0, {0, 1, 0}, 0, {0, 0, 1}, 0}, {0, 0, 0}, 0};
} // namespace

namespace
{
// The camera group. Until the camera system arrives the group holds only
// the cutscene camera while a cutscene plays; the screen camera follows it
// and gets its view back when it leaves.
xCam* sGroupCam = nullptr;
f32 sGroupSavedFov = 0.0f;
f32 sViewFov = 75.0f * 0.017453293f;

// Puts the screen camera at sCameraMat with a field of view (radians,
// across the width).
void ApplyView(RwCamera* cam, f32 fov)
{
    if (cam == nullptr)
    {
        return;
    }
    sViewFov = fov;
    iAsyncLockRWSentry lock;
    if (RwFrame* frame = RwCameraGetFrame(cam))
    {
        RwMatrix m;
        std::memcpy(&m, &sCameraMat, sizeof(m));
        m.flags = 0;
        RwFrameTransform(frame, &m, rwCOMBINEREPLACE);
    }
    const f32 w = std::tan(0.5f * fov);
    const RwV2d window{w, w * f32(FB_YRES) / f32(FB_XRES)};
    RwCameraSetViewWindow(cam, &window);
}

RwCamera* ScreenCamera()
{
    return globals.screen != nullptr ? globals.screen->icam : nullptr;
}
} // namespace

xCam* zCamGetPrimary()
{
    // The primary camera object comes with the camera system.
    return nullptr;
}

void zCamAdd(xCam* cam, bool start)
{
    xCamCutscene* cc = xCamCutscene::instance();
    if (cam != cc)
    {
        return;
    }
    cc->mat = sCameraMat;
    if (start)
    {
        cc->start();
    }
    sGroupSavedFov = sViewFov;
    sGroupCam = cam;
}

void zCamRemove(xCam* cam, bool stop)
{
    if (cam == nullptr || cam != sGroupCam)
    {
        return;
    }
    xCamCutscene* cc = xCamCutscene::instance();
    if (stop)
    {
        cc->stop();
    }
    sGroupCam = nullptr;
    sCameraMat = cc->mat;
    ApplyView(ScreenCamera(), sGroupSavedFov);
}

void zCamSceneSetup()
{
    RwCamera* cam = globals.screen != nullptr ? globals.screen->icam : nullptr;
    globalCamera = cam;
    UseStandInWorld(cam);
    zCamMarkerView view;
    if (cam == nullptr || !zCamMarkerFirstView(view))
    {
        return;
    }
    sCameraMat.right = view.right;
    sCameraMat.up = view.up;
    sCameraMat.at = view.at;
    sCameraMat.pos = view.pos;
    // The field of view spans the width; the height follows the frame
    // buffer's shape.
    const f32 fov = (view.fov > 1.0f && view.fov < 179.0f) ? view.fov : 75.0f;
    ApplyView(cam, fov * 0.017453293f);
}

const xMat4x3* zCamGetMatrix()
{
    return &sCameraMat;
}

xMat4x3* zCamGetGroupMatrix()
{
    return &sCameraMat;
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
        *mat = sCameraMat;
    }
    return sDebugMode;
}

void zCamSceneExit()
{
    sGroupCam = nullptr;
    DropStandInWorld();
    globalCamera = nullptr;
    if (globals.screen != nullptr)
    {
        globals.screen->destroy();
        globals.screen = nullptr;
    }
}

void zCamReset(bool)
{
}

void zCamUpdate(f32 dt)
{
    xCamCutscene* cc = xCamCutscene::instance();
    if (sGroupCam == cc && cc->csn != nullptr)
    {
        cc->update(nullptr, dt);
        sCameraMat = cc->mat;
        ApplyView(ScreenCamera(), cc->fov);
    }
}

void zCamPrepareRender()
{
}

void zCamBeginRender()
{
    if (globals.screen == nullptr || globals.screen->icam == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    RwRGBA black = {0, 0, 0, 255};
    RwCameraClear(globals.screen->icam, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    RwCameraBeginUpdate(globals.screen->icam);
}

void zCamEndRender()
{
    if (globals.screen == nullptr || globals.screen->icam == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    RwCameraEndUpdate(globals.screen->icam);
}

f32 zCamGetCameraPlayerAudioBias()
{
    return 0.0f;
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
