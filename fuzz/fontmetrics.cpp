// Fuzz target for the fonts' metrics measured from their textures: the
// input is up to three texture dictionaries (each its length in four
// big-endian bytes, then the stream), loaded as the textures "font_qv",
// "Font_QV_Futura" and "lfont_0" of a scene package. The fonts are then
// set up from whatever textures came up (xfont::init: each font's cells
// inside its texture, the ink bounds of every cell, the spacing, the code
// page's bounds), and a line of text is laid out with each font. Damaged,
// missing, tiny or odd-sized textures leave a font out with a report;
// nothing may read outside a texture's pixels, crash or hang.

#include "FuzzScene.h"
#include "xFont.h"
#include "xTextBox.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    static const char* const names[] = {"font_qv", "Font_QV_Futura", "lfont_0"};
    pkgtool::PkgDesc pkg;
    pkgtool::PkgLayer textures;
    textures.type = PKR_LTYPE_TEXTURE;
    size_t at = 0;
    for (const char* name : names)
    {
        if (at + 4 > size)
        {
            break;
        }
        const size_t len = std::min<size_t>((size_t)data[at] << 24 | (size_t)data[at + 1] << 16 |
                                                (size_t)data[at + 2] << 8 | data[at + 3],
                                            size - at - 4);
        at += 4;
        pkgtool::PkgAsset a;
        a.id = xStrHash(name);
        a.type = xFourCC("RWTX");
        a.name = name;
        a.source = std::string("src/") + name;
        a.infoflags = SOURCE_FILE | READ_TRANSFORM;
        a.data.assign(data + at, data + at + len);
        at += len;
        textures.assets.push_back(pkg.assets.size());
        pkg.assets.push_back(a);
    }
    pkg.layers.push_back(textures);
    pkg.cltver = VEP_ASSET_VERSION;
    std::vector<u8> bytes;
    std::string error;
    if (!pkgtool::PkgWrite(pkg, bytes, error))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(bytes))
    {
        xfont_reset_for_tests();
        xfont::init();
        for (u32 f = 0; f < xfont_active_count(); f++)
        {
            xfont font = xfont::create(f, 0.03f, 0.05f, 0.0f, xColor_tag{255, 255, 255, 255}, screen_bounds,
                                       xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f);
            xtextbox box = xtextbox::create(font, basic_rect<f32>{0.1f, 0.1f, 0.8f, 0.3f}, 0, 0.0f, 0.0f, 0.0f, 0.0f);
            box.set_text("The quick brown fox 0123456789 ?!.,;:");
            s32 count = 0;
            box.yextent(0.3f, count, false);
        }
        xfont_reset_for_tests();
    }
    scene.Stop();
    return 0;
}
