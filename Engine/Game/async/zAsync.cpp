/*
 * Draws the loading screen on a second thread while the main thread loads a scene. Init has to
 * record the screen before Allocate, which calls that screen's own Init; RenderThread then draws
 * through the shared static pointers until iAsyncIsDone, and Free takes the same objects apart. A
 * frame is drawn under the RenderWare lock, and only when no camera is current and the scratch
 * memory is not in use.
 */
#include "zAsync.h"

#include "GX.h"
#include "OSReport.h"
#include "RpLight.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "VIVideo.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iTRC.h"
#include "iTime.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "zMain.h"
#include "zUIMgr.h"

int gzAsyncRenderDisable = 0;

RwCamera* zAsync::cam = nullptr;
RpLight* zAsync::light = nullptr;
RwFrame* zAsync::frame = nullptr;
RpWorld* zAsync::world = nullptr;
zAsync::Screen* zAsync::screen = nullptr;

void zAsync::Init(Screen* s)
{
    screen = s;
}

// A create call can fail and leave null, so the steps below connect only the objects that exist.
void zAsync::Allocate()
{
    cam = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
    light = RpLightCreate(rpLIGHTPOINT);
    frame = RwFrameCreate();
    // RwBBox lists its upper corner first: the world spans -10 to 10 on each axis, and the light
    // at (5, 5, -5) lies inside it.
    RwBBox box = {{10.0f, 10.0f, 10.0f}, {-10.0f, -10.0f, -10.0f}};
    world = RpWorldCreate(&box);

    if (light && frame)
    {
        RpLightSetFrame(light, frame);
        RwRGBAReal colour = {1.0f, 0.0f, 0.0f, 1.0f};
        RpLightSetColor(light, &colour);
        RwV3d pos = {5.0f, 5.0f, -5.0f};
        RwFrameTranslate(frame, &pos, rwCOMBINEREPLACE);
    }
    if (world)
    {
        if (light)
        {
            RpWorldAddLight(world, light);
        }
        if (cam)
        {
            RpWorldAddCamera(world, cam);
        }
    }

    if (screen)
    {
        screen->Init();
    }
    zUIMgrEnableHDR(false);
}

void* zAsync::RenderThread(void*)
{
    iTime last = iTimeGet();
    if (xglobals)
    {
        xglobals->inLoadingScreen = 1;
    }
    while (!iAsyncIsDone())
    {
        iAsyncBeginUpdate();
        if (gzAsyncRenderDisable)
        {
            // Leaving by this break still closes the update begun above, and the loading flag is
            // still cleared after the loop.
            iAsyncEndUpdate();
            break;
        }
        iTime now = iTimeGet();
        f32 dt = iTimeDiffSec(last, now);
        last = now;
        // Two clock readings can be equal; the screen then gets a tiny positive step, so dividing
        // by dt stays finite.
        if (dt == 0.0f)
        {
            dt = 0.0001f;
        }
        xASSERTMSG(cam, "cam");

        iAsyncLockRW();
        // A current camera found here is not this loop's own, which ends its update before it
        // unlocks.
        RwCamera* current = RwCameraGetCurrentCamera();
        bool discError = iTRCDisk::CheckDiskErrorInHigherPriorityThread();
        if (current || xMemScratchInUse())
        {
            // The main thread is rendering or using the scratch pad: no
            // frame this turn.
            iAsyncUnlockRW();
            OSReport("Async rendering thread interrupting render/scratch pad operation!\n");
            iAsyncEndUpdate();
            if (discError)
            {
                // Suspends only after the lock is released and the update closed, so the thread
                // does not sleep while holding either.
                iAsyncSuspend();
            }
            VIWaitForRetrace();
            continue;
        }

        if (cam && RwCameraGetRaster(cam))
        {
            RwRGBA black = {0, 0, 0, 0};
            RwCameraClear(cam, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
            if (RwCameraBeginUpdate(cam))
            {
                if (screen)
                {
                    screen->Update(dt);
                    screen->Render();
                }
                RwCameraEndUpdate(cam);
            }
            RwCameraShowRaster(cam, nullptr, rwRASTERFLIPWAITVSYNC);
        }
        // A pending disc error is the main thread's to show.
        iAsyncUnlockRW();
        gFrameCount++;
        iAsyncEndUpdate();
    }
    if (xglobals)
    {
        xglobals->inLoadingScreen = 0;
    }
    return nullptr;
}

void zAsync::Free()
{
    if (screen)
    {
        screen->Exit();
    }
    iAsyncEnd();
    // Waits for the graphics processor to finish, so nothing destroyed below is still being drawn.
    GXDrawDone();
    _rwFrameSyncDirty();

    if (world && light)
    {
        RpWorldRemoveLight(world, light);
    }
    if (frame)
    {
        if (light)
        {
            // The light lets go of the frame first, or it would keep a pointer to a destroyed one.
            RpLightSetFrame(light, nullptr);
        }
        RwFrameDestroy(frame);
    }
    if (light)
    {
        RpLightDestroy(light);
    }
    if (world && cam)
    {
        RpWorldRemoveCamera(world, cam);
    }
    if (world)
    {
        RpWorldDestroy(world);
    }
    if (cam)
    {
        iCameraDestroy(cam);
    }
    cam = nullptr;
    light = nullptr;
    frame = nullptr;
    world = nullptr;
}
