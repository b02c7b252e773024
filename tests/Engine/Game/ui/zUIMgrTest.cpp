// The UI manager: order by depth and sort key (textures 5 and 9, keys far
// apart), back-to-front drawing, the input timer, the letterbox, the glow
// path drawing a blended element twice, the update that stops while
// nothing is active, forced pre-updates and the 1024-element list.

#include "UIFixture.h"

#include "xDebugTweak.h"
#include "xFXHighDynamicRange.h"
#include "xstransvc.h"

#include <cstdio>

using namespace uitest;

namespace
{
std::vector<u32> Ids(const std::vector<Draw>& draws)
{
    std::vector<u32> ids;
    for (const Draw& d : draws)
    {
        ids.push_back(d.id);
    }
    return ids;
}
} // namespace

TEST_F(UITest, EqualDepthsOrderByTheLargerKeyFirstAndDrawBackToFront)
{
    struct Row
    {
        u32 keyA, keyB;
        f32 zA, zB;
        std::vector<u32> list; // ids in list order
    };
    const std::vector<Row> rows = {
        {5, 9, 0.0f, 0.0f, {0x702, 0x701}},              // textures 5 and 9: 9 first
        {0x10, 0xA0000010u, 0.0f, 0.0f, {0x702, 0x701}}, // keys more than 2^31 apart
        {0xA0000010u, 0x10, 0.0f, 0.0f, {0x701, 0x702}},
        {9, 5, 2.0f, 1.0f, {0x702, 0x701}}, // the smaller depth first
    };
    for (const Row& r : rows)
    {
        zUIMgrClearForTests();
        draws.clear();
        zUIAsset a = Head(0x701, 0x1);
        a.z = r.zA;
        zUIAsset b = Head(0x702, 0x1);
        b.z = r.zB;
        TestUI& ua = Make(a, {}, r.keyA);
        TestUI& ub = Make(b, {}, r.keyB);
        zUIMgrAddForTests(&ua);
        zUIMgrAddForTests(&ub);
        zUIMgrUpdateOrder();
        EXPECT_EQ(zUIMgrElement(0)->id, r.list[0]) << r.keyA << " " << r.keyB;
        EXPECT_EQ(zUIMgrElement(1)->id, r.list[1]);
        zUIMgrRender();
        // Drawn from the end of the list: the first in the list on top.
        EXPECT_EQ(Ids(draws), (std::vector<u32>{r.list[1], r.list[0]}));
    }
}

TEST_F(UITest, TheInputTimerCountsDownWithAndWithoutAnActiveElement)
{
    // Visible, or hidden and unfocused: with nothing up the UI falls
    // inactive after the first update, and the timer still runs out.
    for (s32 flags : {0x1, 0x0})
    {
        zUIMgrClearForTests();
        TestUI& ui = Make(Head(0x710 + u32(flags), flags));
        zUIMgrAddForTests(&ui);
        zUISetTimer(1.0f);
        for (f32 want : {0.6f, 0.2f, 0.0f, 0.0f})
        {
            zUIMgrUpdate(0.4f);
            EXPECT_NEAR(zUIGetTimer(), want, 1e-6f) << "flags " << flags;
        }
        EXPECT_EQ(zUIMgrAnyActive(), flags != 0) << "flags " << flags;
    }
}

TEST_F(UITest, NothingIsDrawnUnderTheLetterboxButElementsUpdate)
{
    zUIMotionAsset m = {};
    m.head.id = 0x711;
    m.totalTime = 10.0f;
    TestUI& ui = Make(Head(0x712, 0x1));
    zUIMgrAddForTests(&ui);
    ui.RunMotion(&m, false, false);
    zUIMgrSetScreenLetterBox(true);
    zUIMgrUpdate(0.5f);
    zUIMgrRender();
    zUIMgrSetScreenLetterBox(false);
    EXPECT_TRUE(draws.empty());
    EXPECT_FLOAT_EQ(ui.motionTime, 0.5f);
    zUIMgrRender();
    EXPECT_EQ(draws.size(), 1u);
}

TEST_F(UITest, TheGlowPathDrawsABlendedBrightElementTwice)
{
    struct Row
    {
        bool blends;
        bool brighten;
        std::vector<bool> hdr; // each draw: in the glow pass
        u8 firstAlpha;
    };
    const std::vector<Row> rows = {
        {true, true, {true, false}, 100}, // alpha 200 x brightness 128 / 255
        {false, true, {true}, 100},
        {true, false, {false}, 200},
    };
    for (const Row& r : rows)
    {
        zUIMgrClearForTests();
        draws.clear();
        zUIAsset a = Head(0x720 + (u32)elements.size(), r.brighten ? 0x201 : 0x1);
        a.color = Rgba(10, 20, 30, 200);
        a.brightness = 128;
        TestUI& ui = Make(a);
        ui.blends = r.blends;
        ui.forcehdr = true; // the glow path without the glow pass
        zUIMgrAddForTests(&ui);
        zUIMgrRender();
        ASSERT_EQ(draws.size(), r.hdr.size());
        for (size_t i = 0; i < draws.size(); i++)
        {
            EXPECT_EQ(draws[i].hdr, r.hdr[i]);
        }
        EXPECT_EQ(draws[0].alpha, r.firstAlpha);
        // The colour is the element's own again.
        EXPECT_EQ(ui.current.color.a, 200);
        EXPECT_FALSE(ui.hdrPass);
    }
}

TEST_F(UITest, WithNothingActiveTheManagerRestsUntilAnElementShows)
{
    StubBehaviour forced;
    TestUI& hidden = Make(Head(0x730, 0x0));
    TestUI& pre = Make(Head(0x731, 0x0));
    pre.custom = &forced;
    pre.forcepreupdate = true;
    zUIMotionAsset m = {};
    m.head.id = 0x732;
    m.totalTime = 10.0f;
    zUIMgrAddForTests(&hidden);
    zUIMgrAddForTests(&pre);
    zUIMgrUpdate(0.1f);
    EXPECT_FALSE(zUIMgrAnyActive());
    EXPECT_EQ(forced.preUpdates, 1);
    // At rest: not even the forced pre-update runs, nothing draws.
    zUIMgrUpdate(0.1f);
    zUIMgrRender();
    EXPECT_EQ(forced.preUpdates, 1);
    EXPECT_TRUE(draws.empty());
    hidden.Visible();
    hidden.RunMotion(&m, false, false);
    zUIMgrUpdate(0.1f);
    EXPECT_TRUE(zUIMgrAnyActive());
    EXPECT_FLOAT_EQ(hidden.motionTime, 0.1f);
    EXPECT_EQ(forced.preUpdates, 2);
    pre.custom = nullptr;
}

TEST_F(UITest, SceneSetupCollectsAtMost1024Elements)
{
    std::deque<TestUI> many;
    std::vector<xBase*> base;
    zUIAsset a = Head(0x800, 0x1, eBaseTypeUIText);
    zUIAsset* asset = Asset(a, {});
    for (u32 i = 0; i < MAX_UI_ELEMENTS + 6; i++)
    {
        TestUI& ui = many.emplace_back();
        zUI_Init(&ui, asset);
        base.push_back(&ui);
    }
    zScene s = {};
    s.base = base.data();
    s.num_base = (s32)base.size();
    const std::string out = Printed([&] { zUIMgrInit(&s); });
    EXPECT_EQ(zUIMgrElementCount(), MAX_UI_ELEMENTS);
#ifdef X_DEBUG
    EXPECT_NE(out.find("uiElementCount < MAX_UI_ELEMENTS"), std::string::npos) << out;
#endif
    zUIMgrExit(&s);
    zUIMgrClearForTests();
}

TEST_F(UITest, SceneSetupRegistersTheUITweaksAndExitRemovesThem)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#else
    zUIAsset a = Head(0x850, 0x1, eBaseTypeUIText);
    TestUI& ui = Make(a);
    zScene s = {};
    xBase* base[] = {&ui};
    s.base = base;
    s.num_base = 1;
    zUIMgrInit(&s);
    char branch[64];
    std::snprintf(branch, sizeof(branch), "Widgets|UI|Text|%s", xSTAssetNameOrID(0x850));
    EXPECT_NE(xDebugGetTweak("Widgets|UI|Enable HDR Effect"), nullptr);
    EXPECT_NE(xDebugGetTweak("Widgets|UI|HSCALE"), nullptr);
    EXPECT_NE(xDebugGetTweak(branch), nullptr) << branch;
    // The element's own tweaks edit its live state.
    ui.AddTweaks("Widgets|UI|Probe");
    const tweak_info* z = xDebugGetTweak("Widgets|UI|Probe|Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->value, &ui.z);
    zUIMgrExit(&s);
    EXPECT_EQ(xDebugGetTweak("Widgets|UI|Probe|Z"), nullptr);
    EXPECT_EQ(xDebugGetTweak(branch), nullptr);
#endif
}

TEST_F(UITest, TheGlowPassPutsItsSettingsBack)
{
    zUIAsset a = Head(0x860, 0x201);
    a.brightness = 255;
    TestUI& bright = Make(a);
    TestUI& plain = Make(Head(0x861, 0x1));
    zUIMgrAddForTests(&bright);
    zUIMgrAddForTests(&plain);
    xFXHighDynamicRangeConfiguration before;
    xFXHighDynamicRangeGetConfiguration(before);
    zUIMgrEnableHDR(true);
    zUIMgrRender();
    zUIMgrEnableHDR(false);
    // The bright one twice (mask, then colour), the other once, normally.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].id, 0x861u);
    EXPECT_FALSE(draws[0].hdr);
    EXPECT_TRUE(draws[1].hdr);
    EXPECT_FALSE(draws[2].hdr);
    xFXHighDynamicRangeConfiguration after;
    xFXHighDynamicRangeGetConfiguration(after);
    EXPECT_EQ(after.glow, before.glow);
    EXPECT_EQ(after.downsamples, before.downsamples);
    EXPECT_EQ(after.blur_faster, before.blur_faster);
}
