/*
 * Paints glyph atlases with known ink, packs them with texts into a package, and loads that
 * through the real asset path before starting the fonts. A test adds its own assets first, calls
 * Load once, then uses Clear, Draw and Pixel to check what reached the frame buffer. Atlas::Bytes
 * and TextureRead are the two ends of one format: width, height, then RGBA rows. The cell sizes
 * and ink widths are fixed by formula, so a test can work out the measurements it expects.
 */
#ifndef TEXTFIXTURE_H
#define TEXTFIXTURE_H

// Fonts over synthetic glyph atlases: a package of raw RGBA textures
// ("Font_QV_Futura", "font_qv", optionally "lfont_0") and texts, loaded
// through the asset service, the 3-D kit and a 640 x 480 screen camera, so
// that the font start-up measures real texture pixels and drawing reaches
// the frame buffer.

#include "GX.h"
#include "PkrTestFixture.h"
#include "PlatformTest_gx.h"
#include "RwCamera.h"
#include "RwIm2D.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "iCamera.h"
#include "iSystem.h"
#include "xFont.h"
#include "xSettings.h"
#include "xTextBox.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstring>
#include <functional>
#include <vector>

namespace texttest
{
constexpr u32 RAWT = xFourCC("RWTX");
constexpr u32 TEXT = xFourCC("TEXT");

// Width of the ink of glyph i in the synthetic atlases.
inline u32 InkWidth(u32 i)
{
    // Runs from 4 to 13 and repeats every ten glyphs: 0 gives 4, 9 gives 13, 10 gives 4 again.
    // Neighbouring glyphs thus differ in width, which shows up a glyph taken from the wrong cell.
    return 4 + i % 10;
}

// An RGBA image, 4 bytes a pixel, rows from the top without padding. The constructor fills it with
// the paper colour.
struct Atlas
{
    u32 w = 256, h = 256;
    std::vector<u8> rgba;
    Atlas(u32 w_, u32 h_, u8 r, u8 g, u8 b, u8 a) : w(w_), h(h_), rgba(size_t(w_) * h_ * 4)
    {
        for (size_t p = 0; p < size_t(w) * h; p++)
        {
            rgba[p * 4 + 0] = r;
            rgba[p * 4 + 1] = g;
            rgba[p * 4 + 2] = b;
            rgba[p * 4 + 3] = a;
        }
    }
    void Put(u32 x, u32 y, u8 r, u8 g, u8 b, u8 a)
    {
        // Pixels outside the atlas are dropped without notice.
        if (x < w && y < h)
        {
            u8* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    }
    // A glyph grid: cell i gets white opaque ink in columns 1 .. InkWidth(i)
    // and rows `top` .. `bottom` - 1 (every 7th glyph two rows lower, a
    // descender); the paper tells the start-up how to find the ink.
    void Grid(u32 u, u32 v, u32 du, u32 dv, u32 perRow, u32 count, u32 top, u32 bottom)
    {
        for (u32 i = 0; i < count; i++)
        {
            // Cells run left to right, then down. With 18 x 22 cells, 14 to a row, from (0, 0),
            // glyph 16 sits at (36, 22); its 10 columns of ink are 37 to 46.
            const u32 cx = u + du * (i % perRow), cy = v + dv * (i / perRow);
            // Column 0 of a cell stays paper, so the ink is capped at du - 1: in a cell 6 wide,
            // glyph 9 gets 5 columns instead of 13.
            const u32 inkw = InkWidth(i) < du - 1 ? InkWidth(i) : du - 1;
            const u32 b = (i % 7 == 6) ? bottom + 2 : bottom;
            // A descender is cut at the cell's foot, so it never runs into the row below.
            for (u32 y = top; y < b && y < dv; y++)
            {
                for (u32 x = 1; x <= inkw; x++)
                {
                    Put(cx + x, cy + y, 255, 255, 255, 255);
                }
            }
        }
    }
    std::vector<u8> Bytes() const
    {
        std::vector<u8> out = pkrtest::Words({w, h});
        out.insert(out.end(), rgba.begin(), rgba.end());
        return out;
    }
};

// "Font_QV_Futura": white paper, ink by alpha; fonts 0, 2 and 3.
inline Atlas Futura()
{
    Atlas a(256, 256, 255, 255, 255, 0);
    a.Grid(0, 0, 18, 22, 14, 99, 2, 18);
    // Small 6 x 8 cells: 18 across and 3 down end exactly at the atlas's right and bottom edges.
    // The large grid above stops at row 176, so the two do not overlap.
    a.Grid(148, 232, 6, 8, 18, 54, 1, 7);
    return a;
}

// "font_qv": black paper, ink by red; font 1.
inline Atlas Qv()
{
    Atlas a(256, 256, 0, 0, 0, 0);
    a.Grid(0, 0, 18, 22, 14, 126, 2, 18);
    return a;
}

// A code page: cell n's ink is 3 + n % 12 columns wide.
inline Atlas CodePage()
{
    Atlas a(256, 256, 0, 0, 0, 0);
    // 12 x 12 cells of 21 pixels. Ink starts at column 2 and row 2 of a cell: cell 13 lies at (21,
    // 21) and has 4 columns, 23 to 26.
    for (u32 n = 0; n < 144; n++)
    {
        const u32 cx = (n % 12) * 21, cy = (n / 12) * 21;
        for (u32 y = 2; y < 19; y++)
        {
            for (u32 x = 2; x < 2 + 3 + n % 12; x++)
            {
                a.Put(cx + x, cy + y, 255, 255, 255, 255);
            }
        }
    }
    return a;
}

inline std::vector<u8> TextBytes(const std::string& s)
{
    // The length word leaves out the terminator and the padding. "Demo" gives 4 + 4 + 1 = 9 bytes,
    // padded to 12.
    std::vector<u8> out = pkrtest::Words({(u32)s.size()});
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    while (out.size() % 4)
    {
        out.push_back(0);
    }
    return out;
}

// The textures in the order TextureRead made them. The list does not own them, and SetUp empties
// it for each test.
inline std::vector<RwTexture*>& Textures()
{
    static std::vector<RwTexture*> t;
    return t;
}

inline void* TextureRead(void*, u32, void* data, u32 size, u32* out)
{
    *out = size;
    if (size < 8)
    {
        return nullptr;
    }
    const u8* p = static_cast<const u8*>(data);
    // The two sizes are big-endian words, put together byte by byte so that the host's own byte
    // order does not matter.
    const u32 w = u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
    const u32 h = u32(p[4]) << 24 | u32(p[5]) << 16 | u32(p[6]) << 8 | p[7];
    if (size < 8 + w * h * 4)
    {
        return nullptr;
    }
    RwRaster* r =
        RwRasterCreate((RwInt32)w, (RwInt32)h, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
    RwImage* img = RwImageCreate((RwInt32)w, (RwInt32)h, 32);
    RwImageAllocatePixels(img);
    for (u32 y = 0; y < h; y++)
    {
        // Copied row by row because the image's stride may be larger than w * 4.
        std::memcpy(RwImageGetPixels(img) + y * RwImageGetStride(img), p + 8 + y * w * 4, w * 4);
    }
    RwRasterSetFromImage(r, img);
    // The raster has taken its pixels from the image by now, so the image can go; the texture
    // keeps the raster.
    RwImageDestroy(img);
    RwTexture* t = RwTextureCreate(r);
    Textures().push_back(t);
    return t;
}

inline PKRAssetType* Types()
{
    // The row with type 0 ends the table. Texts need no reader, so that row has no callbacks.
    static PKRAssetType types[] = {
        {RAWT, 0, 0, TextureRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TEXT, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}
} // namespace texttest

class TextTest : public PkrTest
{
protected:
    RwCamera* camera = nullptr;
    pkgtool::PkgDesc package;
    // Positions in package.assets, from which Load builds one layer for textures and one for
    // texts.
    std::vector<size_t> textureAssets, textAssets;

    void SetUp() override
    {
        PkrTest::SetUp();
        xPKRSchemaRegister(texttest::RAWT, xPKRSchema_Bytes);
        static const xPKRSchemaStep text[] = {xPKRS_U32(1), xPKRS_RestU8(), xPKRS_End()};
        xPKRSchemaRegister(texttest::TEXT, text);
        globals = zGlobals{};
        texttest::Textures().clear();
        xfont_reset_for_tests();
        xtextbox::clear_layout_cache();
        xtextbox_reset_tags_for_tests();
        xtextbox::set_japanese_word_breaking(false);
    }

    void TearDown() override
    {
        // The cached layouts and fonts are dropped before the scenes are unloaded, as they may
        // refer to assets in them.
        xtextbox::clear_layout_cache();
        xfont_reset_for_tests();
        while (XST_cnt_locked() > 0)
        {
            // Unloading shortens the list of locked scenes, so the first entry is taken each time
            // until none is left.
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        xSTShutdown();
        if (camera)
        {
            iCameraDestroy(camera);
        }
        iSystemRWExit();
        PkrTest::TearDown();
    }

    void AddTexture(const char* name, const texttest::Atlas& a)
    {
        // The index is read before the push, so it is the new asset's own position.
        textureAssets.push_back(package.assets.size());
        package.assets.push_back(pkrtest::Asset(xStrHash(name), texttest::RAWT, a.Bytes(), READ_TRANSFORM, name));
    }

    void AddText(const char* name, const std::string& s)
    {
        textAssets.push_back(package.assets.size());
        package.assets.push_back(pkrtest::Asset(xStrHash(name), texttest::TEXT, texttest::TextBytes(s), 0, name));
    }

    // Loads the package, makes the camera and starts the fonts.
    void Load(bool standardFonts = true, bool codePage = false)
    {
        // Assets must be added before this call: the package is written to the disc folder below,
        // and later additions do not reach it.
        if (standardFonts)
        {
            AddTexture("Font_QV_Futura", texttest::Futura());
            AddTexture("font_qv", texttest::Qv());
        }
        if (codePage)
        {
            AddTexture("lfont_0", texttest::CodePage());
        }
        if (!textureAssets.empty())
        {
            package.layers.push_back(pkrtest::Layer(PKR_LTYPE_TEXTURE, textureAssets));
        }
        if (!textAssets.empty())
        {
            package.layers.push_back(pkrtest::Layer(PKR_LTYPE_DEFAULT, textAssets));
        }
        Put("GAME.VEP", pkrtest::Bytes(package));
        Start();
        PlatformTest_GXReset();
        // The screen size is set before the kit starts and matches the camera made further down.
        FB_XRES = 640;
        FB_YRES = 480;
        iRenderWareInit1();
        ASSERT_EQ(iRenderWareInit2(), 0);
        xSTStartup(texttest::Types());
        ASSERT_EQ(xSTPreLoadScene(xFourCC("GAME"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
        // A result above 1 ends the loading; until then, Tick moves the emulated system on between
        // steps.
        while (xSTLoadStep(0) <= 1.0f)
        {
            Tick();
        }
        ASSERT_EQ(xSTSwitchScene(xFourCC("GAME"), nullptr, nullptr), 1);
        camera = iCameraCreate(640, 480, 0);
        ASSERT_NE(camera, nullptr);
        // Comes last, since the font start-up measures the pixels of textures that must already be
        // loaded.
        xfont::init();
    }

    void Clear()
    {
        RwRGBA c{0, 0, 0, 255};
        RwCameraClear(camera, &c, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    }

    void Draw(const std::function<void()>& draw)
    {
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        // A failed ASSERT inside a `draw` lambda leaves only the lambda, so the update is still
        // closed.
        draw();
        RwCameraEndUpdate(camera);
    }

    static u32 Pixel(u32 x, u32 y) { return PlatformTest_GXReadEfb(x, y); }
};

// The glyph batch, read by the tests before it is flushed.
s32 xfont_batch_used();
const RwIm2DVertex* xfont_batch();

#endif
