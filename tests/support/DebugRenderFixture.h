#ifndef DEBUGRENDERFIXTURE_H
#define DEBUGRENDERFIXTURE_H

// The tweak fixture plus the 3-D kit and a 640 x 480 screen camera, for
// tests of what the debug pages, graphs, labels and captures draw and write.

#include "GX.h"
#include "PlatformTest_gx.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "TestFiles.h"
#include "TweakTestFixture.h"
#include "iCamera.h"
#include "iSystem.h"
#include "xDebug.h"
#include "zMain.h"

#include <cstdint>
#include <fstream>
#include <vector>

class DebugRenderTest : public TweakTest
{
protected:
    RwCamera* camera = nullptr;

    void SetUp() override
    {
        TweakTest::SetUp();
        PlatformTest_GXReset();
        FB_XRES = 640;
        FB_YRES = 480;
        iRenderWareInit1();
        ASSERT_EQ(iRenderWareInit2(), 0);
        // The screen text's storage comes from the engine started above.
        DBStartup(DBML_DBG, nullptr, nullptr, nullptr);
        camera = iCameraCreate(640, 480, 0);
        ASSERT_NE(camera, nullptr);
    }

    void TearDown() override
    {
        if (camera)
        {
            iCameraDestroy(camera);
        }
        DBShutdown();
        iSystemRWExit();
        TweakTest::TearDown();
    }

    void Clear(RwUInt8 r, RwUInt8 g, RwUInt8 b)
    {
        RwRGBA c{r, g, b, 255};
        RwCameraClear(camera, &c, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    }

    // Runs `draw` inside a camera update.
    template <class F>
    void Draw(F draw)
    {
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        draw();
        RwCameraEndUpdate(camera);
    }

    std::vector<unsigned char> ReadBytes(const std::string& name) { return ReadFileBytes(host / name); }

public:
    static u32 LE32(const std::vector<unsigned char>& b, size_t at)
    {
        return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
    }
    static u32 LE16(const std::vector<unsigned char>& b, size_t at) { return u32(b[at]) | u32(b[at + 1]) << 8; }
};

#endif
