// Arbitrary screen warp assets in a scene: the input is a list of records,
// each four bytes (version, link count, data length, unused) and its data,
// made into "Effect:Screen Warp" assets with proper heads (ids 0x100 on, in
// order). The scene creates the objects, a camera at the origin looks along
// +z, and a few frames run the objects' emission, the warpers' lives and
// the grid they push about. Nothing may read outside an asset, crash or
// hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "xCamScreen.h"
#include "xScreenWarp.h"
#include "zScreenWarp.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, zScreenWarpAsset::type_name(), 32);
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        RwCamera* cam = RwCameraCreate();
        RwFrame* frame = RwFrameCreate();
        if (cam != nullptr && frame != nullptr)
        {
            RwCameraSetFrame(cam, frame);
            const RwV2d vw{0.5f, 0.375f};
            RwCameraSetViewWindow(cam, &vw);
            xCamScreen screen{};
            screen.icam = cam;
            xCamScreen* const held = globals.screen;
            globals.screen = &screen;
            RwCameraBeginUpdate(cam);
            RwCameraEndUpdate(cam);
            xVec2 grid[290];
            for (int i = 0; i < 4; i++)
            {
                zScreenWarp::UpdateAll(0.25f);
                xScreenWarp::update(0.25f);
                volatile bool touched = xScreenWarp::animate_uvmap(grid, cam);
                (void)touched;
            }
            zScreenWarp::ResetAll();
            globals.screen = held;
        }
        if (cam != nullptr)
        {
            RwCameraSetFrame(cam, nullptr);
            RwCameraDestroy(cam);
        }
        if (frame != nullptr)
        {
            RwFrameDestroy(frame);
        }
    }
    scene.Stop();
    return 0;
}
