// Arbitrary image widgets with layer lists in a scene: the input is a list
// of records, each four bytes (version, link count, data length, unused)
// and its data, made into "hud:image" assets with proper heads (ids 0x100
// on); the data after the 24 bytes of the widget's rectangle and texture
// and the links is its layer list, whole or not. The scene creates the
// widgets; a few frames enable them, run their update (the strobes) and
// draw every layer into the shared buffers. Nothing may read outside an
// asset or a buffer, divide by zero, crash or hang.

#include "FuzzScene.h"
#include "RwRaster.h"
#include "xEvent.h"
#include "xHud.h"
#include "xHudModel.h"
#include "xRenderBuffer.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const std::vector<u8> in = fuzzscene::DynRecords(data, size, xhud::image_asset::type_name(), 8);
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    static bool buffers = false;
    if (!buffers)
    {
        xRenderBufferInit();
        buffers = true;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        for (u32 i = 0; i < 8; i++)
        {
            if (xBase* b = zSceneFindObject(0x100 + i))
            {
                zEntEvent(b, eEventEnable);
                zEntEvent(b, eEventVisible);
            }
        }
        for (u32 frame = 0; frame < 6; frame++)
        {
            xhud::widget::update_all(0.25f);
            // Each widget's layers over a small raster of the fuzzer's own
            // (the package has no textures).
            static RwRaster* raster =
                RwRasterCreate(8, 8, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
            for (u32 i = 0; i < 8; i++)
            {
                xhud::widget* w = xhud::widget::of(zSceneFindObject(0x100 + i));
                if (w != nullptr && w->is(xStrHash(xhud::image_asset::type_name())))
                {
                    xhud::image_widget* iw = static_cast<xhud::image_widget*>(w);
                    iw->m_pRaster = raster;
                    iw->rc.a = 1.0f;
                    iw->render();
                    iw->m_pRaster = nullptr;
                }
            }
        }
    }
    scene.Stop();
    return 0;
}
