// Behaviours that animate one element: the static and power-scroll
// texture effects, the scene picture and the slideshow, the typed-out
// description with its alpha tail (and its cut at the buffer's end), the
// resting map scroller, the number ticker and the checkpoint row.

#include "UIFixture.h"

#include "xEvent.h"
#include "xGroup.h"
#include "xRand.h"
#include "xSettings.h"
#include "xString.h"
#include "zCounter.h"
#include "zUICustomCheckpoints.h"
#include "zUICustomEffects.h"
#include "zUICustomScrollers.h"
#include "zUIImage.h"
#include "zUIMotion.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <string>

using namespace uitest;

namespace
{
struct DisplaysTest : UITest
{
    std::deque<zUIImage> images;
    std::deque<zUIText> texts;
    _xCounter counter = {};

    void SetUp() override
    {
        UITest::SetUp();
        init_genrand(1234);
        counter.id = 0xC0C0;
        counter.baseType = eBaseTypeCounter;
        zSceneObjHashtableAdd(counter.id, &counter);
    }

    void TearDown() override
    {
        images.clear();
        texts.clear();
        UITest::TearDown();
    }

    zUIImage& Image(u32 custom, u32 widget = 0, f32 u1 = 0.0f, f32 u2 = 1.0f)
    {
        zUIImageAsset a = {};
        a.ui = Head(0x500 + (u32)images.size(), k_ZUI_FLAG_VISIBLE, eBaseTypeUIImage);
        a.ui.head.type = xStrHash("ui:image");
        a.ui.head.version = zUIImageAsset::VERSION;
        a.ui.custom = custom;
        a.ui.customWidget = widget;
        a.u1 = a.u3 = u1;
        a.u2 = a.u4 = u2;
        zUIImage& ui = images.emplace_back();
        zUIImage_Init(&ui, Asset(a, {}));
        Register(&ui);
        return ui;
    }

    zUIText& Text(u32 custom, const char* text, u32 widget = 0)
    {
        zUITextAsset a = {};
        a.ui = Head(0x600 + (u32)texts.size(), k_ZUI_FLAG_VISIBLE, eBaseTypeUIText);
        a.ui.head.type = xStrHash("ui:text");
        a.ui.head.version = zUITextAsset::VERSION;
        a.ui.custom = custom;
        a.ui.customWidget = widget;
        zUIText& ui = texts.emplace_back();
        zUIText_Init(&ui, Asset(a, {}));
        Register(&ui);
        ui.SetText(text);
        if (ui.custom)
        {
            ui.custom->Reset();
        }
        return ui;
    }

    static zUIMotionFrame Frame()
    {
        zUIMotionFrame f = {};
        f.offsetU = 0.25f;
        f.offsetV = 0.5f;
        f.color = {255, 255, 255, 255};
        return f;
    }
};

template <class T>
T& Behaviour(zUI& ui)
{
    EXPECT_NE(ui.custom, nullptr);
    return *static_cast<T*>(ui.custom);
}
} // namespace

TEST_F(DisplaysTest, StaticFadesInHoldsFadesOutAndRestsWithItsDefaults)
{
    zUIImage& ui = Image(k_ZUICUSTOM_STATIC);
    auto& fx = Behaviour<zUICustomStatic>(ui);
    for (int cycle = 0; cycle < 5; cycle++)
    {
        // Off: alpha 0 for 3 to 7 s, the motion's offsets left alone.
        ASSERT_EQ(fx.stage, zUICustomStatic::Stage_Off);
        EXPECT_GE(fx.timer, 3.0f);
        EXPECT_LE(fx.timer, 7.0f);
        zUIMotionFrame f = Frame();
        fx.PreApplyMotionFrame(&f);
        EXPECT_EQ(f.color.a, 0);
        EXPECT_EQ(f.offsetU, 0.25f);
        EXPECT_EQ(f.offsetV, 0.5f);
        fx.PreUpdate(fx.timer);

        // Fade in over 0.4 s: 0, 64, then nearly 128.
        ASSERT_EQ(fx.stage, zUICustomStatic::Stage_FadeIn);
        EXPECT_FLOAT_EQ(fx.timer, 0.4f);
        for (auto [left, alpha] : {std::pair{0.4f, 0}, {0.2f, 64}, {0.001f, 127}})
        {
            fx.timer = left;
            f = Frame();
            fx.PreApplyMotionFrame(&f);
            EXPECT_EQ(f.color.a, alpha) << left;
            EXPECT_LE(std::fabs(f.offsetU), 0.05f);
            EXPECT_LE(std::fabs(f.offsetV), 0.05f);
        }
        fx.PreUpdate(0.01f);

        // On for 0.2 to 0.5 s at 128.
        ASSERT_EQ(fx.stage, zUICustomStatic::Stage_On);
        EXPECT_GE(fx.timer, 0.2f);
        EXPECT_LE(fx.timer, 0.5f);
        f = Frame();
        fx.PreApplyMotionFrame(&f);
        EXPECT_EQ(f.color.a, 128);
        fx.PreUpdate(fx.timer);

        // Fade out over 0.5 s from 128.
        ASSERT_EQ(fx.stage, zUICustomStatic::Stage_FadeOut);
        EXPECT_FLOAT_EQ(fx.timer, 0.5f);
        f = Frame();
        fx.PreApplyMotionFrame(&f);
        EXPECT_EQ(f.color.a, 128);
        fx.timer = 0.25f;
        fx.PreApplyMotionFrame(&f);
        EXPECT_EQ(f.color.a, 64);
        fx.PreUpdate(0.25f);
    }
}

TEST_F(DisplaysTest, PowerEffectWaitsThenScrollsOnceAcrossLinearly)
{
    for (auto [u1, u2, span] : {std::tuple{0.0f, 1.0f, 2.0f}, {1.0f, 0.0f, -2.0f}})
    {
        zUIImage& ui = Image(k_ZUICUSTOM_POWER_EFFECT, 0, u1, u2);
        auto& fx = Behaviour<zUICustomPowerEffect>(ui);
        EXPECT_GE(fx.waitTime, 3.0f);
        EXPECT_LE(fx.waitTime, 20.0f);
        EXPECT_GE(fx.scrollTotal, 3.0f);
        EXPECT_LE(fx.scrollTotal, 4.0f);
        EXPECT_EQ(fx.scrollTime, fx.scrollTotal);

        zUIMotionFrame f = Frame();
        fx.PreApplyMotionFrame(&f);
        EXPECT_EQ(f.offsetU, 0.0f) << "waiting";
        // The frame that ends the pause already scrolls.
        fx.waitTime = 0.01f;
        fx.PreUpdate(0.01f);
        EXPECT_EQ(fx.waitTime, 0.0f);
        EXPECT_NEAR(fx.scrollTime, fx.scrollTotal - 0.01f, 1e-5f);
        const f32 total = fx.scrollTotal;
        for (f32 part : {0.0f, 0.25f, 0.5f, 1.0f})
        {
            fx.scrollTime = total * (1.0f - part);
            fx.PreApplyMotionFrame(&f);
            EXPECT_NEAR(f.offsetU, span * part, 1e-5f) << part;
        }
        // Past the end of the scroll a new pause begins.
        fx.scrollTime = 0.01f;
        fx.PreUpdate(0.02f);
        EXPECT_GE(fx.waitTime, 3.0f);
        EXPECT_FALSE(fx.PreRender()) << "the element itself is not drawn";
    }
}

TEST_F(DisplaysTest, SceneImageShowsTheLoadedScenesPictureForACounterOutOfRange)
{
    zUIQuorvaliansInitINI(nullptr);
    zUIAddScene(xFourCC("DE01"));
    zUIAddScene(xFourCC("DE02"));
    zUIQuorvaliansGetScene(2)->imageID = 0x2222;
    scene.sceneID = xFourCC("DE01");
    zUIImage& ui = Image(k_ZUICUSTOM_SCENE_IMAGE, counter.id);
    const u32 base = xStrHash(" DE01"); // no base picture name configured
    struct Case
    {
        s16 count;
        u32 texture;
    };
    for (const Case& c : {Case{2, 0x2222}, Case{3, base}, Case{100, base}, Case{-1, base}, Case{0, base}})
    {
        counter.count = c.count;
        zEntEvent(&ui, eEventUIChangeTexture);
        EXPECT_EQ(ui.currentID, c.texture) << c.count;
    }
}

TEST_F(DisplaysTest, SlideshowStepsWrapBothWaysAndChangeThePictureOnlyOnRequest)
{
    xGroup group = {};
    const std::vector<u32> items = {0x71, 0x72, 0x73};
    AssetBytes bytes = AssetBytes::Make(xGroupAsset{::Head(0x9900, eBaseTypeGroup), 3, 0}, items, {});
    xGroupInit(static_cast<void*>(&group), bytes.As<void>());
    zSceneObjHashtableAdd(0x9900, &group);

    zUIImage& ui = Image(k_ZUICUSTOM_IMAGE_SLIDESHOW, 0x9900);
    auto& show = Behaviour<zUICustomImageSlideshow>(ui);
    EXPECT_EQ(show.m_NumImages, 3u);
    EXPECT_EQ(ui.currentID, 0x71u) << "the reset binds the first";

    show.HandleEvent(nullptr, eEventUISignalDown, nullptr, nullptr, 0);
    EXPECT_EQ(show.m_CurrentImage, 2u);
    EXPECT_EQ(ui.currentID, 0x71u) << "no change before the request";
    zEntEvent(&ui, eEventUIChangeTexture);
    EXPECT_EQ(ui.currentID, 0x73u);
    show.HandleEvent(nullptr, eEventUISignalUp, nullptr, nullptr, 0);
    EXPECT_EQ(show.m_CurrentImage, 0u);
    zEntEvent(&ui, eEventUIChangeTexture);
    EXPECT_EQ(ui.currentID, 0x71u);

    // A group id naming something else leaves the slideshow without one.
    zUIImage& other = Image(k_ZUICUSTOM_IMAGE_SLIDESHOW, counter.id);
    EXPECT_EQ(Behaviour<zUICustomImageSlideshow>(other).m_TextureGroup, nullptr);
    zEntEvent(&other, eEventUIChangeTexture);
    EXPECT_EQ(other.currentID, 0u);
}

TEST_F(DisplaysTest, DescriptionTypesOutWithATailAndCopiesMarkupWhole)
{
    // Ten visible characters with a tag after the second.
    zUIText& ui = Text(k_ZUICUSTOM_DESCRIPTION_SCROLLER, "AB{c=1}CDEFGHIJ");
    auto& d = Behaviour<zUICustomDescriptionScroller>(ui);
    ASSERT_TRUE(d.running);
    EXPECT_EQ(ui.GetText(), d.buffer);
    EXPECT_EQ(descstrlen("AB{c=1}CDEFGHIJ"), 10);
    const std::string t = "{a=0.83}{sa=0.83}";
    struct Case
    {
        s32 shown;
        std::string buffer;
        bool running;
    };
    const Case cases[] = {
        {3, t + "A" + t + "B" + t + "{c=1}C{a=0}{sa=0}", true},
        {9, "AB{c=1}C" + t + "D" + t + "E" + t + "F" + t + "G" + t + "H" + t + "I{a=0}{sa=0}", true},
        {16, "AB{c=1}CDEFGHIJ", false},
    };
    for (const Case& c : cases)
    {
        d.running = true;
        d.currentTime = (f32)c.shown / 200.0f + 0.0001f;
        d.PreUpdate(0.0f);
        EXPECT_EQ(std::string(d.buffer), c.buffer) << c.shown;
        EXPECT_EQ(d.running, c.running) << c.shown;
    }
}

TEST_F(DisplaysTest, DescriptionTooLongForTheBufferIsCutAtACharacter)
{
    // 500 characters with a tag across the buffer's end and two-byte
    // characters: the buffer holds what fits, never half a tag.
    std::string text;
    for (int i = 0; i < 370; i++)
    {
        text += (char)('a' + i % 26);
    }
    text += "{color=red}";
    for (int i = 0; i < 60; i++)
    {
        text += "\x81\x02";
    }
    text += std::string(70, 'z');
    zUIText& ui = Text(k_ZUICUSTOM_DESCRIPTION_SCROLLER, text.c_str());
    auto& d = Behaviour<zUICustomDescriptionScroller>(ui);
    for (s32 shown : {372, 374, 380, 390, 100000})
    {
        d.running = true;
        d.currentTime = (f32)shown / 200.0f + 0.0001f;
        d.PreUpdate(0.0f);
        const std::string b = d.buffer;
        ASSERT_LT(b.size(), sizeof(d.buffer)) << shown;
        EXPECT_EQ(b.find("{color=red") != std::string::npos, b.find("{color=red}") != std::string::npos) << shown;
        // No lone lead byte at the end.
        size_t lead = 0;
        for (char ch : b)
        {
            lead = (u8)ch >= 0x80 ? lead + 1 : 0;
        }
        EXPECT_EQ(lead % 2, 0u) << shown;
        if (shown < 100000)
        {
            EXPECT_EQ(b.substr(b.size() - 11), "{a=0}{sa=0}") << shown;
        }
    }
}

TEST_F(DisplaysTest, DescriptionCopyCountsTwoByteCharactersOnceAndDropsTheJoiningMark)
{
    // "A", a two-byte character, the joining mark (0x3FFF), "B".
    const char src[] = "A\x81\x02\xFF\x7F{x}B";
    EXPECT_EQ(descstrlen(src), 4);
    char dst[16];
    char* dend = nullptr;
    const char* send = nullptr;
    descstrncpy(dst, src, 2, &dend, &send, sizeof(dst));
    EXPECT_STREQ(dst, "A\x81\x02");
    EXPECT_EQ(send, src + 3);
    descstrncpy(dst, src, 10, &dend, &send, sizeof(dst));
    EXPECT_STREQ(dst, "A\x81\x02{x}B");
    EXPECT_EQ(dend, dst + 7);
}

TEST_F(DisplaysTest, SetTextRestartsWithTheSelectedScenesDescription)
{
    zUIQuorvaliansInitINI(nullptr);
    zUIAddScene(xFourCC("DE01"));
    zUIQuorvaliansGetScene(1)->levelDescription = "XY";
    zUIText& ui = Text(k_ZUICUSTOM_DESCRIPTION_SCROLLER, nullptr, counter.id);
    auto& d = Behaviour<zUICustomDescriptionScroller>(ui);
    EXPECT_FALSE(d.running) << "no text to type";
    counter.count = 1;
    zEntEvent(&ui, eEventSetText);
    EXPECT_TRUE(d.running);
    EXPECT_STREQ(d.baseText, "XY");
    EXPECT_EQ(ui.GetText(), d.buffer) << "the element's own handling is skipped";
    // Out of range: scene 0, whose record (the first) now has none.
    zUIQuorvaliansGetScene(1)->levelDescription = nullptr;
    counter.count = 7;
    zEntEvent(&ui, eEventSetText);
    EXPECT_FALSE(d.running);
}

TEST_F(DisplaysTest, NumberTickerStepsEveryFourTenthsAndWraps)
{
    zUIText& ui = Text(k_ZUICUSTOM_NUMBER_SCROLLER, "");
    auto& n = Behaviour<zUICustomNumberScroller>(ui);
    n.PreUpdate(1.0f / 60.0f);
    EXPECT_STREQ(ui.GetText(), "120970 111073 070573 012676 010780 010303 011804 030647 072446 091076 210779 111473");
    const std::string first = n.buffer;
    // Still the same line until 0.4 s have gone.
    for (int i = 0; i < 23; i++)
    {
        n.PreUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(first, n.buffer);
    n.PreUpdate(1.0f / 60.0f);
    n.PreUpdate(1.0f / 60.0f);
    EXPECT_EQ(std::string(n.buffer).substr(0, 6), "111073");
    // Entry 18 first, then entry 0 again; the line wraps through the table.
    n.current = 18;
    n.timeLeft = 0.0f;
    n.PreUpdate(0.0f);
    EXPECT_EQ(std::string(n.buffer).substr(0, 20), "100579 120970 111073");
    n.timeLeft = 0.0f;
    n.PreUpdate(0.0f);
    EXPECT_EQ(std::string(n.buffer).substr(0, 6), "120970");
}

TEST_F(DisplaysTest, MapScrollerRestsAtTheOriginWithoutSignals)
{
    std::vector<xLinkAsset> links = Echo({eEventUISignalMapStart, eEventUISignalMapEnd});
    zUIImageAsset a = {};
    a.ui = Head(0x5A0, k_ZUI_FLAG_VISIBLE, eBaseTypeUIImage);
    a.ui.head.type = xStrHash("ui:image");
    a.ui.head.version = zUIImageAsset::VERSION;
    a.ui.custom = k_ZUICUSTOM_MAP_SCROLLER;
    zUIImage& ui = images.emplace_back();
    zUIImage_Init(&ui, Asset(a, links));
    Register(&ui);
    auto& m = Behaviour<zUICustomMapScroller>(ui);
    for (int i = 0; i < 10; i++)
    {
        m.PreUpdate(0.1f);
    }
    ui.HandleEvent(&ui, eEventUISignalEffect, nullptr, nullptr, 0);
    m.PreUpdate(0.1f);
    EXPECT_TRUE(rec.log.empty());
    zUIMotionFrame f = Frame();
    m.PreApplyMotionFrame(&f);
    EXPECT_EQ(f.offsetU, 0.0f);
    EXPECT_EQ(f.offsetV, 0.0f);
}

TEST_F(DisplaysTest, CheckpointRowDrawsUpToEightIconsHitOnesFullHeight)
{
    zUIImage& ui = Image(k_ZUICUSTOM_CHECKPOINTS);
    auto& row = Behaviour<zUICustomCheckpoints>(ui);
    ui.current.x = 100.0f;
    ui.current.y = 50.0f;
    ui.current.width = 160.0f;
    ui.current.height = 20.0f;
    ui.current.color = {10, 20, 30, 40};
    const f32 sx = (f32)FB_XRES / 640.0f;
    const f32 sy = (f32)FB_YRES / 480.0f;
    rwGameCube2DVertex v[4 * 10] = {};

    // No total: nothing drawn, and the element's own drawing is skipped.
    *zUIQuorvaliansSceneCheckPointTotalRef() = 0;
    EXPECT_EQ(row.BuildQuads(v, 10), 0u);
    EXPECT_FALSE(row.PreRender());

    *zUIQuorvaliansSceneCheckPointTotalRef() = 9;
    zUIQuorvaliansSetSceneCheckPointHit(3);
    ASSERT_EQ(row.BuildQuads(v, 10), 8u);
    for (u32 i = 0; i < 8; i++)
    {
        const rwGameCube2DVertex* q = v + i * 4;
        const bool hit = i < 3;
        EXPECT_FLOAT_EQ(q[0].x, (100.0f + 20.0f * (f32)i) * sx) << i;
        EXPECT_FLOAT_EQ(q[1].x - q[0].x, 15.0f * sx) << i;
        EXPECT_FLOAT_EQ(q[0].y, (hit ? 50.0f : 62.0f) * sy) << i;
        EXPECT_FLOAT_EQ(q[2].y, 70.0f * sy) << i;
        EXPECT_FLOAT_EQ(q[0].v, hit ? 1.0f : 0.75f) << i;
        EXPECT_FLOAT_EQ(q[2].v, 1.0f) << i;
        EXPECT_EQ(q[0].a, 40) << i;
    }
    // A buffer with room for two draws two.
    EXPECT_EQ(row.BuildQuads(v, 2), 2u);
    *zUIQuorvaliansSceneCheckPointTotalRef() = 0;
    zUIQuorvaliansSetSceneCheckPointHit(0);
}
