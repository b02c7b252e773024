// Image and box elements: the quad an image hands over (texel mapping,
// rotation, scrolling with wrap and clamp, corner colours, the alpha of
// non-blending images), texture binding by id and hiding, the shared
// mapping record; the box's nine parts (borders following the drawn size,
// tiled sides, quarter-turned coordinates, the element's alpha) and its
// texture change event with part numbers in and out of range.

#include "UIFixture.h"

#include "RwRaster.h"
#include "RwTexture.h"
#include "xEvent.h"
#include "xSettings.h"
#include "xString.h"
#include "zUIBox.h"
#include "zUIController.h"
#include "zUIImage.h"
#include "zUIModel.h"
#include "xModel.h"
#include "xRenderState.h"
#include "zUIMotion.h"

#include <cmath>
#include <new>

using namespace uitest;

namespace
{
// One captured quad with its corners in a fixed order, whichever vertex order the element drew
// with.
struct Quad
{
    RwIm2DVertex v[4]; // upper left, upper right, lower left, lower right
    const RwRaster* raster;
};
std::vector<Quad> sQuads;

// Receives the quads in place of the screen and sorts both vertex layouts into corner order, so
// the tests can index a corner without knowing whether an image or a box drew it.
void Capture(const RwIm2DVertex* v, s32 count, const RwImVertexIndex* idx, s32, const RwRaster* raster)
{
    // A failed ASSERT leaves just this function: the quad is not recorded, and the calling test
    // then fails on its quad count too.
    ASSERT_EQ(count, 4);
    Quad q = {};
    q.raster = raster;
    if (idx)
    {
        // Boxes: the vertices in corner order, drawn through 0, 2, 1, 3.
        EXPECT_EQ(idx[0], 0);
        EXPECT_EQ(idx[1], 2);
        EXPECT_EQ(idx[2], 1);
        EXPECT_EQ(idx[3], 3);
        for (s32 i = 0; i < 4; i++)
        {
            q.v[i] = v[i];
        }
    }
    else
    {
        // Images: a strip upper left, lower left, upper right, lower right.
        q.v[0] = v[0];
        // The strip's second vertex is the lower left corner, which is slot 2 here; the third is
        // the upper right, slot 1.
        q.v[2] = v[1];
        q.v[1] = v[2];
        q.v[3] = v[3];
    }
    sQuads.push_back(q);
}

struct UIImageBoxTest : UITest
{
    // Deques keep the addresses of earlier elements valid as more are added, which matters because
    // each element is registered by address.
    std::deque<zUIImage> images;
    std::deque<zUIBox> boxes;
    // Textures the elements only measure and hand on: no pixels.
    RwRaster raster128 = {};
    RwRaster raster64 = {};
    RwTexture texture128 = {};
    RwTexture texture64 = {};
    RwTexture* tex128 = &texture128;
    RwTexture* tex64 = &texture64;

    void SetUp() override
    {
        UITest::SetUp();
        sQuads.clear();
        zUIQuadSetHookForTests(Capture);
        raster128.width = raster128.height = 128;
        raster64.width = raster64.height = 64;
        // An element gets its texture's size through this raster, so 128 and 64 are the sizes that
        // texel mapping divides by.
        texture128.raster = &raster128;
        texture64.raster = &raster64;
    }

    void TearDown() override
    {
        images.clear();
        boxes.clear();
        // The hook is global; left in place, it would go on capturing quads drawn by later tests.
        zUIQuadSetHookForTests(nullptr);
        UITest::TearDown();
    }

    static zUIImageAsset ImageAsset(u32 id)
    {
        zUIImageAsset a = {};
        a.ui = Head(id, k_ZUI_FLAG_VISIBLE, eBaseTypeUIImage);
        a.ui.head.type = xStrHash(zUIImageAsset::type_name());
        a.ui.head.version = zUIImageAsset::VERSION;
        a.ui.color = Rgba(255, 255, 255, 255);
        const f32 uv[8] = {0.1f, 0.2f, 0.9f, 0.2f, 0.1f, 0.8f, 0.9f, 0.8f};
        // Fills u1 and the seven floats after it in one copy, so it relies on the asset keeping
        // them side by side, as u, v pairs for upper left, upper right, lower left and lower
        // right.
        std::memcpy(&a.u1, uv, sizeof(uv));
        a.color1 = a.color2 = a.color3 = a.color4 = {255, 255, 255, 255};
        a.iflags = k_ZUIIMAGE_FLAG_BLEND;
        return a;
    }

    zUIImage& Image(const zUIImageAsset& a, RwTexture* t)
    {
        zUIImage& ui = images.emplace_back();
        zUIImage_Init(&ui, Asset(a, {}));
        Register(&ui);
        if (t)
        {
            // Binds the texture straight to the handle after Init, without going through an id, so
            // currentID does not describe it.
            ui.texture.Reference(t);
        }
        return ui;
    }

    static zUIBoxAsset BoxAsset(u32 id)
    {
        zUIBoxAsset a = {};
        a.ui = Head(id, k_ZUI_FLAG_VISIBLE, eBaseTypeUIBox);
        a.ui.head.type = xStrHash(zUIBoxAsset::type_name());
        a.ui.head.version = zUIBoxAsset::VERSION;
        a.ui.x = 100.0f;
        a.ui.y = 100.0f;
        a.ui.width = 200.0f;
        a.ui.height = 100.0f;
        a.ui.color = Rgba(255, 255, 255, 255);
        for (s32 i = 0; i < zUIBoxAsset::PartCount; i++)
        {
            zUIBoxAsset::Part& p = a.parts[i];
            // Red names the part: 10 for part 0 up to 90 for part 8. The alphas differ too, so a
            // test can tell a part's own alpha from the element's.
            p.color = {(u8)(10 * (i + 1)), 7, 9, (u8)(i * 20)};
            const f32 uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
            std::memcpy(&p.u1, uv, sizeof(uv));
            p.enabled = 1;
        }
        a.borderWidth = 10.0f;
        a.borderHeight = 8.0f;
        // With a 200 x 100 box and borders of 10 and 8, the top side is 180 long and repeats 180 /
        // 30 = 6 times; the left side is 84 high and repeats 84 / 21 = 4 times.
        a.widthPerUV = 30.0f;
        a.heightPerUV = 21.0f;
        a.centerWidthPerUV = 90.0f;
        a.centerHeightPerUV = 42.0f;
        a.scaleHSide = a.scaleVSide = a.scaleCenter = 1;
        return a;
    }

    // Builds a box and gives every part the 64 texel texture, because a part without a texture is
    // not drawn and would upset the quad counts.
    zUIBox& Box(const zUIBoxAsset& a, const std::vector<xLinkAsset>& links = {})
    {
        zUIBox& ui = boxes.emplace_back();
        zUIBox_Init(&ui, Asset(a, links));
        Register(&ui);
        for (xTextureHandle& h : ui.textures)
        {
            h.Reference(tex64);
        }
        return ui;
    }

    // Asset positions are in a 640 x 480 space, while captured vertices are in frame buffer
    // pixels. Unit 320, for example, lands at half of FB_XRES.
    static f32 Px(f32 units) { return units * (f32)FB_XRES / 640.0f; }
    static f32 Py(f32 units) { return units * (f32)FB_YRES / 480.0f; }
};
} // namespace

TEST_F(UIImageBoxTest, TexelMappingShowsTheTexturePartTheElementCovers)
{
    zUIImageAsset a = ImageAsset(0x100);
    a.ui.x = 32.0f;
    a.ui.y = 48.0f;
    a.ui.width = 64.0f;
    a.ui.height = 32.0f;
    // With the texel flag the asset's own coordinates are ignored. A 64 x 32 element on a 128
    // texture shows 64 / 128 = 0.5 across and 32 / 128 = 0.25 down, starting at 0 wherever the
    // element stands.
    a.iflags = k_ZUIIMAGE_FLAG_TEXEL | k_ZUIIMAGE_FLAG_BLEND;
    zUIImage& ui = Image(a, tex128);
    ui.Render();
    ASSERT_EQ(sQuads.size(), 1u);
    const Quad& q = sQuads[0];
    EXPECT_EQ(q.raster, RwTextureGetRaster(tex128));
    const f32 u[4] = {0.0f, 0.5f, 0.0f, 0.5f};
    const f32 v[4] = {0.0f, 0.0f, 0.25f, 0.25f};
    const f32 x[4] = {32.0f, 96.0f, 32.0f, 96.0f};
    const f32 y[4] = {48.0f, 48.0f, 80.0f, 80.0f};
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_FLOAT_EQ(q.v[i].u, u[i]) << i;
        EXPECT_FLOAT_EQ(q.v[i].v, v[i]) << i;
        EXPECT_FLOAT_EQ(q.v[i].x, Px(x[i])) << i;
        EXPECT_FLOAT_EQ(q.v[i].y, Py(y[i])) << i;
        EXPECT_NE(q.v[i].z, 0.0f);
    }
}

// Each vertex colour is the element colour times the corner colour over 255, channel by channel.
// The asset also turns by 90 degrees, and the corner position is checked against the formula and
// against plain numbers.
TEST_F(UIImageBoxTest, CornerColoursScaleTheElementColourAndRotationTurnsAboutTheCentre)
{
    zUIImageAsset a = ImageAsset(0x101);
    a.ui.x = 100.0f;
    a.ui.y = 100.0f;
    a.ui.width = 40.0f;
    a.ui.height = 20.0f;
    a.ui.color = Rgba(200, 100, 50, 128);
    a.color1 = {255, 128, 0, 255};
    a.color4 = {51, 51, 51, 51};
    a.rotation = 90.0f;
    zUIImage& ui = Image(a, tex128);
    ui.Render();
    ASSERT_EQ(sQuads.size(), 1u);
    const Quad& q = sQuads[0];
    EXPECT_EQ(q.v[0].r, 200);
    EXPECT_EQ(q.v[0].g, 50); // 100 x 128 / 255, truncated
    EXPECT_EQ(q.v[0].b, 0);
    EXPECT_EQ(q.v[0].a, 128);
    EXPECT_EQ(q.v[3].r, 40);
    // 128 x 51 / 255 is 25.6, cut down to 25 and not rounded to 26.
    EXPECT_EQ(q.v[3].a, 25);
    // The asset's own coordinates.
    EXPECT_FLOAT_EQ(q.v[1].u, 0.9f);
    EXPECT_FLOAT_EQ(q.v[2].v, 0.8f);
    // A quarter turn: the upper-left corner (-20, -10) from the centre
    // (120, 110) goes to (-10, 20) or (10, -20) depending on the sense;
    // r = 270 degrees: (dx cos r + dy sin r, -dx sin r + dy cos r).
    const f32 r = (360.0f - 90.0f) * 0.0174533f;
    // At 270 degrees the cosine is about 0 and the sine -1, so x is 120 + 10 = 130 and y is 110 -
    // 20 = 90, the values checked last.
    const f32 ex = 120.0f + (-20.0f) * std::cos(r) + (-10.0f) * std::sin(r);
    const f32 ey = 110.0f - (-20.0f) * std::sin(r) + (-10.0f) * std::cos(r);
    // A tolerance is needed: the degree factor is a rounded constant, so the sine and cosine are
    // slightly off.
    EXPECT_NEAR(q.v[0].x, Px(ex), 0.01f);
    EXPECT_NEAR(q.v[0].y, Py(ey), 0.01f);
    EXPECT_NEAR(q.v[0].x, Px(130.0f), 0.01f);
    EXPECT_NEAR(q.v[0].y, Py(90.0f), 0.01f);
}

TEST_F(UIImageBoxTest, ScrollWrapsUnlessClamped)
{
    struct Case
    {
        // Modes 0 and 2 keep the fraction, so 1.25 shows as 0.25 and -0.25 as 0.75. Mode 1 passes
        // the offset on unchanged, even below 0 or above 1.
        u8 mode;
        f32 offset;
        f32 shown;
    } cases[] = {{0, 1.25f, 0.25f}, {2, 1.25f, 0.25f}, {1, 1.25f, 1.25f}, {0, -0.25f, 0.75f}, {1, -0.25f, -0.25f}};
    for (const Case& c : cases)
    {
        zUIImageAsset a = ImageAsset(0x110);
        a.addressModeU = c.mode;
        // V uses mode 1 in every case, so its 2.5 must come through whole and shows that the two
        // directions are treated apart.
        a.addressModeV = 1;
        zUIImage& ui = Image(a, tex128);
        zUIMotionFrame f = {};
        // Neutral scales and colour, so that the scroll offsets are what the frame changes.
        f.scaleX = f.scaleY = f.centerScaleX = f.centerScaleY = 1.0f;
        f.color = {255, 255, 255, 255};
        f.offsetU = c.offset;
        f.offsetV = 2.5f;
        ui.InitMotion();
        ui.ApplyMotionFrame(&f);
        EXPECT_FLOAT_EQ(ui.currentImage.offsetU, c.shown) << int(c.mode) << " " << c.offset;
        EXPECT_FLOAT_EQ(ui.currentImage.offsetV, 2.5f);
        sQuads.clear();
        ui.Render();
        ASSERT_EQ(sQuads.size(), 1u);
        // The offset is added to the asset's coordinate: 0.1 + 0.25 = 0.35 for the first case.
        EXPECT_FLOAT_EQ(sQuads[0].v[0].u, 0.1f + c.shown);
    }
}

TEST_F(UIImageBoxTest, BindingByIdAndHiding)
{
    zUIImage& ui = Image(ImageAsset(0x120), nullptr);
    // An unknown id binds nothing that can be drawn, but is remembered.
    ui.SetTexture(0x0BADBAD0, false);
    // The id is stored although no texture was found for it. That is why asking for the same id
    // again changes nothing further down.
    EXPECT_EQ(ui.currentID, 0x0BADBAD0u);
    ui.Render();
    EXPECT_TRUE(sQuads.empty());
    // The same id again leaves the handle alone.
    ui.texture.Reference(tex128);
    ui.SetTexture(0x0BADBAD0, false);
    EXPECT_EQ(ui.texture.GetTexture(), tex128);
    // Id 0 empties the handle.
    ui.SetTexture(0, false);
    EXPECT_EQ(ui.currentID, 0u);
    EXPECT_EQ(ui.texture.GetTexture(), nullptr);
    // The texture change event binds the widget id.
    const f32 p[4] = {};
    // The id comes in the last argument; the float parameters are all zero here and do not choose
    // the texture.
    ui.HandleEvent(nullptr, eEventUIChangeTexture, p, nullptr, 0x0BADBAD1);
    EXPECT_EQ(ui.currentID, 0x0BADBAD1u);
    // Hiding without a movie keeps the binding.
    ui.Invisible();
    EXPECT_EQ(ui.currentID, 0x0BADBAD1u);
}

// Checks one non-blending image drawn directly, then lets the manager draw it next to two images
// of alpha 0.
TEST_F(UIImageBoxTest, NonBlendingImagesDrawOpaqueWithTheirAlphaInTheVertices)
{
    zUIImageAsset a = ImageAsset(0x130);
    a.iflags = 0;
    a.ui.color = Rgba(255, 255, 255, 100);
    zUIImage& ui = Image(a, tex128);
    EXPECT_FALSE(ui.Blends());
    ui.Render();
    ASSERT_EQ(sQuads.size(), 1u);
    EXPECT_EQ(sQuads[0].v[0].a, 100);
    // The manager skips an element whose alpha is 0, blending or not.
    for (u16 flags : {u16(0), k_ZUIIMAGE_FLAG_BLEND})
    {
        // The flag value is added to the id so that the two images get different ids.
        zUIImageAsset b = ImageAsset(0x131 + flags);
        b.iflags = flags;
        b.ui.color = Rgba(255, 255, 255, 0);
        b.ui.z = -1.0f;
        zUIMgrAddForTests(&Image(b, tex128));
    }
    zUIMgrAddForTests(&ui);
    sQuads.clear();
    zUIMgrRender();
    // Three elements were handed to the manager but one quad arrives, and its alpha of 100
    // identifies it as the first image.
    ASSERT_EQ(sQuads.size(), 1u);
    EXPECT_EQ(sQuads[0].v[0].a, 100);
}

TEST_F(UIImageBoxTest, MappingEventLandsInOneSharedRecordNotInTheAsset)
{
    zUIImage& first = Image(ImageAsset(0x140), tex128);
    zUIImage& second = images.emplace_back();
    // Initialised from the very asset the first image uses, not from a copy. That shared asset is
    // what ties the two to one mapping, while the third image has an asset of its own.
    zUIImage_Init(&second, const_cast<zUIImageAsset*>(first.ImageAsset()));
    second.texture.Reference(tex128);
    zUIImage& other = Image(ImageAsset(0x141), tex128);
    for (zUIImage* i : {&first, &second, &other})
    {
        zUIMgrAddForTests(i);
    }
    const f32 p[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    first.HandleEvent(nullptr, eEventUISetBoxMapping, p, nullptr, 0);
    ASSERT_NE(first.mapping, nullptr);
    EXPECT_EQ(first.mapping, second.mapping);
    EXPECT_EQ(other.mapping, nullptr);
    // The event must not write into the asset, which still holds its 0.1.
    EXPECT_FLOAT_EQ(first.ImageAsset()->u1, 0.1f);
    // The four parameters are left, top, right and bottom. They are spread over the corners as
    // (0.25, 0.5), (0.75, 0.5), (0.25, 1) and (0.75, 1).
    const f32 want[8] = {0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 1.0f, 0.75f, 1.0f};
    for (s32 i = 0; i < 8; i++)
    {
        EXPECT_FLOAT_EQ(second.UVs()[i], want[i]) << i;
    }
    second.Render();
    ASSERT_EQ(sQuads.size(), 1u);
    EXPECT_FLOAT_EQ(sQuads[0].v[3].u, 0.75f);
    EXPECT_FLOAT_EQ(sQuads[0].v[3].v, 1.0f);
    // Without parameters nothing changes.
    other.HandleEvent(nullptr, eEventUISetBoxMapping, nullptr, nullptr, 0);
    EXPECT_EQ(other.mapping, nullptr);
}

// Three combinations run: one byte short with version 1, one byte short with version 2, and full
// length with version 2.
TEST_F(UIImageBoxTest, ShortAssetsMakeBlankElements)
{
    for (u32 shortBy : {1u, 0u})
    {
        for (u16 version : {u16(1), u16(2)})
        {
            if (shortBy == 0 && version == 1)
            {
                continue;
            }
            zUIImageAsset a = ImageAsset(0x150);
            a.ui.head.version = version;
            a.image = 0x1234;
            std::vector<u8>& b = assets.emplace_back(sizeof(a) + sizeof(xLinkAsset));
            std::memcpy(b.data(), &a, sizeof(a));
            // Announcing one link makes the needed length the asset plus that link, so a buffer
            // one byte short cuts into the link and not into the asset itself.
            reinterpret_cast<xDynAsset*>(b.data())->base.linkCount = 1;
            // Raw static bytes, reused in each round. Nothing destroys an element built there by
            // itself, hence the explicit destructor call at the end of the round.
            alignas(zUIImage) static u8 record[sizeof(zUIImage)];
            zUIImage* ui = reinterpret_cast<zUIImage*>(record);
            zUIImage_Init(record, reinterpret_cast<xDynAsset*>(b.data()), (u32)b.size() - shortBy);
            // A short asset is refused; another version is reported and used.
            const bool refused = shortBy != 0;
            // The sort key is the asset's image id. A refused asset leaves a blank element, with
            // key 0 and no links.
            EXPECT_EQ(ui->GetSortKey(), refused ? 0u : 0x1234u);
            EXPECT_EQ(ui->linkCount, refused ? 0 : 1);
            ui->~zUIImage();
        }
    }
}

// Draws the box at twice its asset width and checks that the borders follow the drawn size, while
// the repeat count depends on the stretch and tile switches.
TEST_F(UIImageBoxTest, BoxBordersScaleWithTheBoxAndSidesRepeatByTheDrawnLength)
{
    struct Case
    {
        bool stretch;
        bool scaleH;
        f32 topRepeat; // of the top side, horizontally
        f32 leftRepeat;
    } cases[] = {
        // Drawn at twice the width: borders 20 wide, the top side 360 long.
        {false, true, 360.0f / 30.0f, 84.0f / 21.0f},
        // Counted from the asset's size: 180 long.
        {true, true, 180.0f / 30.0f, 84.0f / 21.0f},
        // Not tiled: the coordinates stretch once.
        {false, false, 1.0f, 84.0f / 21.0f},
    };
    for (const Case& c : cases)
    {
        zUIBoxAsset a = BoxAsset(0x200);
        a.stretchUVsOnMotionScale = c.stretch;
        a.scaleHSide = c.scaleH;
        zUIBox& box = Box(a);
        // Set after Init, so the asset still says 200. The ratio of 2 widens the side borders from
        // 10 to 20; the height is unchanged and its borders stay 8.
        box.current.width = 400.0f;
        sQuads.clear();
        box.Render();
        ASSERT_EQ(sQuads.size(), 9u);
        // Upper left corner: 20 wide, 8 high.
        EXPECT_FLOAT_EQ(sQuads[0].v[0].x, Px(100.0f));
        EXPECT_FLOAT_EQ(sQuads[0].v[1].x, Px(120.0f));
        EXPECT_FLOAT_EQ(sQuads[0].v[2].y, Py(108.0f));
        EXPECT_FLOAT_EQ(sQuads[0].v[3].u, 1.0f);
        // Upper right corner ends at the box's right edge.
        EXPECT_FLOAT_EQ(sQuads[1].v[1].x, Px(500.0f));
        // Left side (part 4, drawn fifth): 1 across, tiled down.
        EXPECT_FLOAT_EQ(sQuads[4].v[3].u, 1.0f);
        // The side is 100 - 2 x 8 = 84 high in all the cases, so it repeats 84 / 21 = 4 times.
        EXPECT_NEAR(sQuads[4].v[3].v, c.leftRepeat, 1e-5f);
        // Top side (part 6).
        EXPECT_NEAR(sQuads[6].v[3].u, c.topRepeat, 1e-5f);
        EXPECT_FLOAT_EQ(sQuads[6].v[3].v, 1.0f);
        EXPECT_FLOAT_EQ(sQuads[6].v[0].x, Px(120.0f));
        EXPECT_FLOAT_EQ(sQuads[6].v[1].x, Px(480.0f));
    }
}

TEST_F(UIImageBoxTest, BoxPartsTakeTheirColourWithTheElementAlphaAndQuarterTurnsSwapRepeats)
{
    zUIBoxAsset a = BoxAsset(0x210);
    // The element's 1, 2, 3 must not show up anywhere: the parts bring their own red, green and
    // blue, and just the alpha of 128 comes from the element.
    a.ui.color = Rgba(1, 2, 3, 128);
    a.widthPerUV = 60.0f; // the top side: 180 / 60 = 3 across
    a.parts[zUIBoxAsset::TopSide].rotation = 90;
    a.parts[zUIBoxAsset::BottomSide].enabled = 0;
    zUIBox& box = Box(a);
    box.Render();
    // Nine parts less the disabled bottom side. A skipped part leaves no gap in the capture, so
    // quads after it sit one place earlier than their part number.
    ASSERT_EQ(sQuads.size(), 8u);
    for (const Quad& q : sQuads)
    {
        for (const RwIm2DVertex& v : q.v)
        {
            EXPECT_EQ(v.a, 128);
            EXPECT_EQ(v.g, 7);
        }
    }
    EXPECT_EQ(sQuads[0].v[0].r, 10);
    EXPECT_EQ(sQuads[7].v[0].r, 90); // the centre, after the skipped bottom side
    // The quarter-turned top side draws 1 x 3 in place of 3 x 1.
    EXPECT_FLOAT_EQ(sQuads[6].v[3].u, 1.0f);
    EXPECT_FLOAT_EQ(sQuads[6].v[3].v, 3.0f);
    // A part without a texture is skipped; the others still draw.
    box.textures[0].Reference((RwTexture*)nullptr);
    sQuads.clear();
    box.Render();
    // One fewer than the 8 before, for the part whose texture was taken away.
    EXPECT_EQ(sQuads.size(), 7u);
}

TEST_F(UIImageBoxTest, BoxTextureChangeRebindsTheNamedPartsOnly)
{
    struct Case
    {
        // Part numbers count from 1, so 3 re-binds index 2 and 9 re-binds index 8, while 0 stands
        // for all nine. Values outside 0 to 9, and NaN, must leave the box as it was.
        f32 part;
        u32 changed; // bit i: part i re-bound
    } cases[] = {{3.0f, 1u << 2}, {1.0f, 1u << 0}, {9.0f, 1u << 8}, {0.0f, 0x1FFu},
                 {10.0f, 0u},     {-1.0f, 0u},     {1000.0f, 0u},   {NAN, 0u}};
    for (const Case& c : cases)
    {
        zUIBox& box = Box(BoxAsset(0x220));
        const f32 p[4] = {c.part, 0, 0, 0};
        // An id no package knows: the re-bound parts show nothing.
        box.HandleEvent(nullptr, eEventUIChangeTexture, p, nullptr, 0x0BADBAD0);
        u32 changed = 0;
        for (s32 i = 0; i < 9; i++)
        {
            // An unknown id leaves a re-bound handle without the old texture, so a handle that no
            // longer gives tex64 marks a part the event touched.
            if (box.textures[i].GetTexture() != tex64)
            {
                changed |= 1u << i;
            }
        }
        EXPECT_EQ(changed, c.changed) << c.part;
    }
}

TEST_F(UIImageBoxTest, BoxRotationFollowsTheMotionFrameAndTurnsEveryPartAboutTheCentre)
{
    zUIBox& box = Box(BoxAsset(0x230));
    zUIMotionFrame f = {};
    f.scaleX = f.scaleY = f.centerScaleX = f.centerScaleY = 1.0f;
    f.color = {255, 255, 255, 255};
    f.rotation = 180.0f;
    // Motion is initialised before the frame is applied, as in the scroll test.
    box.InitMotion();
    box.ApplyMotionFrame(&f);
    EXPECT_FLOAT_EQ(box.curRotation, 180.0f);
    box.Render();
    ASSERT_EQ(sQuads.size(), 9u);
    // Half a turn about (200, 150): the upper-left corner lands at the
    // lower right.
    EXPECT_NEAR(sQuads[0].v[0].x, Px(300.0f), 0.01f);
    EXPECT_NEAR(sQuads[0].v[0].y, Py(200.0f), 0.01f);
    box.ResetMotion();
    EXPECT_FLOAT_EQ(box.curRotation, 0.0f);
}

TEST_F(UIImageBoxTest, ControllerElementsDrawNothingAndSignalInput)
{
    zUIControllerAsset a = {};
    a.ui = Head(0x300, k_ZUI_FLAG_VISIBLE | k_ZUI_FLAG_FOCUS, eBaseTypeUIController);
    zUIController ui;
    zUIController_Init(&ui, Asset(a, Echo({eEventUIFocusOn})));
    Register(&ui);
    // A controller element sorts by its own id, unlike images and models, which sort by the asset
    // they show.
    EXPECT_EQ(ui.GetSortKey(), 0x300u);
    ui.Render();
    EXPECT_TRUE(sQuads.empty());
    EXPECT_TRUE(ui.visible);
}

namespace
{
struct ModelDraw
{
    f32 x, y, w, h;
    s32 src, dst;
};
std::vector<ModelDraw> sModelDraws;

// Reads the blend modes from the render state at the moment of the draw, so it records what the
// element had set by then and not what it asked for later.
void ModelDrawn(const xModelInstance*, f32 x, f32 y, f32 w, f32 h)
{
    s32 src = 0;
    s32 dst = 0;
    xRenderStateBlendModesGet(&src, &dst);
    sModelDraws.push_back({x, y, w, h, src, dst});
}
} // namespace

TEST_F(UIImageBoxTest, ModelBlendFromThePipeFlags)
{
    struct Case
    {
        // Each row gives the flags and the blend pair and depth switch they must produce. The last
        // row has the same results as flags of 0, although its bits are set.
        u32 flags;
        s32 src, dst;
        bool depthOff;
    } cases[] = {
        {0x00000, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, false}, {0x01200, rwBLENDONE, rwBLENDZERO, false},
        {0x10200, rwBLENDONE, rwBLENDINVSRCALPHA, true},       {0x2A500, rwBLENDSRCALPHA, rwBLENDINVDESTCOLOR, false},
        {0x30000, rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, false},
    };
    for (const Case& c : cases)
    {
        s32 src = 0;
        s32 dst = 0;
        bool off = false;
        zUIModelBlendOf(c.flags, src, dst, off);
        EXPECT_EQ(src, c.src) << std::hex << c.flags;
        EXPECT_EQ(dst, c.dst) << std::hex << c.flags;
        EXPECT_EQ(off, c.depthOff) << std::hex << c.flags;
    }
}

// Starts with no model, then hangs an empty instance on the element by hand to see the rectangle
// and blend modes handed to the draw.
TEST_F(UIImageBoxTest, ModelElementsDrawIntoTheirRectangleAndNothingWithoutAModelOrWidth)
{
    sModelDraws.clear();
    zUIModelSetRenderHookForTests(ModelDrawn);
    zUIModelAsset a = {};
    a.ui = Head(0x400, k_ZUI_FLAG_VISIBLE, eBaseTypeUIModel);
    a.ui.head.type = xStrHash(zUIModelAsset::type_name());
    a.ui.head.version = zUIModelAsset::VERSION;
    a.ui.x = 64.0f;
    a.ui.y = 48.0f;
    a.ui.width = 320.0f;
    a.ui.height = 240.0f;
    a.model = 0x0BADBAD0; // no such model: the element has none
    zUIModel ui;
    zUIModel_Init(&ui, Asset(a, {}));
    Register(&ui);
    EXPECT_EQ(ui.model, nullptr);
    // The key comes from the asset's model id, so it is set even though no model was found.
    EXPECT_EQ(ui.GetSortKey(), 0x0BADBAD0u);
    ui.Render();
    EXPECT_TRUE(sModelDraws.empty());

    // An instance without geometry: enough to place and blend.
    xModelInstance inst = {};
    ui.model = &inst;
    ui.Render();
    ASSERT_EQ(sModelDraws.size(), 1u);
    // The rectangle is given in fractions of the 640 x 480 space: 64 / 640 = 0.1 and 48 / 480 =
    // 0.1, with a size of 320 / 640 = 0.5 by 240 / 480 = 0.5.
    EXPECT_FLOAT_EQ(sModelDraws[0].x, 0.1f);
    EXPECT_FLOAT_EQ(sModelDraws[0].y, 0.1f);
    EXPECT_FLOAT_EQ(sModelDraws[0].w, 0.5f);
    EXPECT_FLOAT_EQ(sModelDraws[0].h, 0.5f);
    EXPECT_EQ(sModelDraws[0].src, rwBLENDSRCALPHA);
    EXPECT_EQ(sModelDraws[0].dst, rwBLENDINVSRCALPHA);
    // Zero width draws nothing.
    ui.current.width = 0.0f;
    ui.Render();
    // The count is still 1 from the earlier draw, so the zero width call added nothing.
    EXPECT_EQ(sModelDraws.size(), 1u);
    // The instance is declared after the element and is destroyed first, so the element must let
    // go of it before the test returns.
    ui.model = nullptr;
    zUIModelSetRenderHookForTests(nullptr);
}

TEST_F(UIImageBoxTest, SceneExitLetsGoOfEveryTexture)
{
    zUIImage& image = Image(ImageAsset(0x140), nullptr);
    image.texture.Reference(tex128);
    // Set by hand, because binding through the handle records no id and the check for 0 after Exit
    // would otherwise prove nothing.
    image.currentID = 0x140;
    zUIBox& box = Box(BoxAsset(0x240));
    ASSERT_EQ(box.textures[4].GetTexture(), tex64);
    image.Exit();
    box.Exit();
    EXPECT_EQ(image.texture.GetTexture(), nullptr);
    // The id has to go along with the texture: SetTexture leaves the handle alone when the id is
    // the same, so a leftover id would keep the image empty.
    EXPECT_EQ(image.currentID, 0u);
    for (s32 i = 0; i < 9; i++)
    {
        EXPECT_EQ(box.textures[i].GetTexture(), nullptr) << "part " << i;
    }
}
