#ifndef CAMERASCENEFIXTURE_H
#define CAMERASCENEFIXTURE_H

// The kit's scene (SceneTest) set up for the game's cameras: the heap in a
// 16 MiB arena, a 640 x 480 frame buffer and a scene of the test's own as
// the current one.

#include "PlatformTest_mem.h"
#include "SceneFixture.h"
#include "xMemMgr.h"
#include "xSettings.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstddef>

class CameraSceneTest : public SceneTest
{
protected:
    void StartCameraScene(zScene& scene)
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        StartScene();
        FB_XRES = 640;
        FB_YRES = 480;
        globals.sceneCur = &scene;
    }
};

#endif
