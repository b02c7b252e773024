#include "zCamera.h"

#include "RwCamera.h"
#include "iAsync.h"
#include "xCamScreen.h"
#include "zGlobals.h"
#include "zMain.h"

void zCamSceneEnter(zScene&)
{
    if (globals.screen == nullptr)
    {
        globals.screen = xCamScreen::create((s32)FB_XRES, (s32)FB_YRES);
    }
}

void zCamSceneSetup()
{
}

void zCamSceneExit()
{
    if (globals.screen != nullptr)
    {
        globals.screen->destroy();
        globals.screen = nullptr;
    }
}

void zCamReset(bool)
{
}

void zCamUpdate(f32)
{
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
