// Arbitrary image, box, model and controller elements in a scene: the
// first byte picks the kind, the rest is a list of records, each four
// bytes (version, link count, data length, unused) and its data, made into
// assets of that kind with proper heads (ids 0x100 on, in order). The
// scene creates the elements (their size and version checks), and a few
// frames update them and send them their texture, mapping and motion
// events. Nothing may read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "xEvent.h"
#include "zUIBox.h"
#include "zUIController.h"
#include "zUIImage.h"
#include "zUIMgr.h"
#include "zUIModel.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 14))
    {
        return 0;
    }
    static const char* const kinds[] = {zUIImageAsset::type_name(), zUIBoxAsset::type_name(),
                                        zUIModelAsset::type_name(), zUIControllerAsset::type_name()};
    const std::vector<u8> in = fuzzscene::DynRecords(data + 1, size - 1, kinds[data[0] % 4], 16);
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
        const f32 params[4] = {data[0] / 16.0f, 0.5f, 0.25f, 1.0f};
        for (u32 i = 0; i < zUIMgrElementCount(); i++)
        {
            zUI* ui = zUIMgrElement(i);
            ui->HandleEvent(nullptr, eEventUIChangeTexture, params, nullptr, 0x100);
            ui->HandleEvent(nullptr, eEventUISetBoxMapping, params, nullptr, 0);
            ui->HandleEvent(nullptr, eEventUIResetMotion, params, nullptr, 0);
        }
        for (int f = 0; f < 3; f++)
        {
            zUIMgrUpdate(1.0f / 60.0f);
        }
    }
    scene.Stop();
    return 0;
}
