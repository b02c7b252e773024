// HUD widgets: loading and the enable rule, show and hide with their
// motives, the motive list (periods, additions during an update, holds,
// the 100-block pool), events to objects that are not widgets, meters
// (value animation, pings, the printed value, units and their fill order),
// and the text widget's text and rectangle.

#include "LogicFixture.h"
#include "ObjectsFixture.h"
#include "xEvent.h"
#include "xHud.h"
#include "xHudMeter.h"
#include "xHudModel.h"
#include "xHudText.h"
#include "xString.h"
#include "zBase.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace xhud;

// Whether `out` holds the development report `what`; release builds print
// none, so there every check of a report holds.
bool Reported(const std::string& out, const char* what)
{
#ifdef X_DEBUG
    return out.find(what) != std::string::npos;
#else
    (void)out;
    (void)what;
    return true;
#endif
}

// Storage for a widget's object record, built by its load.
template <class T>
struct Chunk
{
    alignas(widget_chunk<T>) unsigned char bytes[sizeof(widget_chunk<T>)];
    widget_chunk<T>& c() { return *reinterpret_cast<widget_chunk<T>*>(bytes); }
};
static_assert(sizeof(Chunk<model_widget>) == sizeof(widget_chunk<model_widget>));

template <class A>
A Asset(const char* typeName, u16 version, f32 x, f32 y, f32 w, f32 h)
{
    A a{};
    asset& head = reinterpret_cast<asset&>(a);
    head.head.base.id = 0x1234;
    head.head.type = xStrHash(typeName);
    head.head.version = version;
    head.loc = xVec3{x, y, 0.0f};
    head.size = xVec3{w, h, 0.0f};
    return a;
}

struct HudTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        widget::scene_enter();
    }

    // A model widget without a model: the plain widget behaviour.
    struct Plain
    {
        model_asset a;
        Chunk<model_widget> c;
    };
    std::vector<std::unique_ptr<Plain>> plains;

    model_widget& Make(f32 x, f32 y, f32 w, f32 h)
    {
        plains.push_back(std::make_unique<Plain>());
        Plain& p = *plains.back();
        p.a = Asset<model_asset>("hud:model", 1, x, y, w, h);
        model_widget::load(p.c.bytes, &p.a.hud.head, sizeof(p.a));
        return p.c.c().w;
    }

    static void Run(widget& w, f32 seconds, f32 dt = 1.0f / 60.0f)
    {
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            w.update(dt);
        }
    }
};

TEST_F(HudTest, LoadsFromItsAssetAndStaysOffUntilEnabled)
{
    model_asset a = Asset<model_asset>("hud:model", 1, 64.0f, 48.0f, 32.0f, 24.0f);
    a.hud.head.base.linkCount = 1;
    const xLinkAsset link = Link(eEventEnable, eEventVisible, 0x77);
    alignas(8) u8 bytes[sizeof(a) + sizeof(link)];
    std::memcpy(bytes, &a, sizeof(a));
    std::memcpy(bytes + sizeof(a), &link, sizeof(link));
    Chunk<model_widget> raw;
    widget_chunk<model_widget>& c = raw.c();
    model_widget::load(&c, reinterpret_cast<xDynAsset*>(bytes), (u32)sizeof(bytes));
    EXPECT_EQ(c.base.baseType, eBaseTypeHUD_model);
    EXPECT_EQ(c.base.eventFunc, widget::cb_dispatch);
    ASSERT_EQ(c.base.linkCount, 1);
    EXPECT_EQ(reinterpret_cast<const u8*>(c.base.link), bytes + sizeof(a)); // behind the type's own fields
    EXPECT_FLOAT_EQ(c.w.rc.loc.x, 0.1f);
    EXPECT_FLOAT_EQ(c.w.rc.size.y, 0.05f);
    EXPECT_EQ(widget::of(&c.base), &c.w);
    EXPECT_FALSE(c.w.visible());
    widget::cb_dispatch(nullptr, &c.base, eEventVisible, nullptr, nullptr, 0);
    EXPECT_FALSE(c.w.visible()); // visible alone does not show it
    widget::cb_dispatch(nullptr, &c.base, eEventEnable, nullptr, nullptr, 0);
    EXPECT_TRUE(c.w.visible());
    widget::cb_dispatch(nullptr, &c.base, eEventInvisible, nullptr, nullptr, 0);
    EXPECT_FALSE(c.w.visible());
}

TEST_F(HudTest, UpdateAllRunsOnlyEnabledWidgets)
{
    zScene& s = scene;
    Chunk<model_widget> raw[2];
    model_asset a = Asset<model_asset>("hud:model", 1, 0.0f, 0.0f, 64.0f, 48.0f);
    for (auto& r : raw)
    {
        model_widget::load(r.bytes, &a.hud.head, sizeof(a));
    }
    widget_chunk<model_widget>* chunks = &raw[0].c();
    s.baseList[eBaseTypeHUD_model] = chunks;
    s.baseCount[eBaseTypeHUD_model] = 2;
    chunks[1].w.enable();
    for (int i = 0; i < 2; i++)
    {
        chunks[i].w.hide(LEFT, true, false);
    }
    widget::update_all(0.5f);
    EXPECT_FLOAT_EQ(chunks[0].w.rc.a, 1.0f);
    EXPECT_LT(chunks[1].w.rc.a, 1.0f);
    widget::disable_all(true);
    EXPECT_FALSE(chunks[1].w.enabled());
    s.baseList[eBaseTypeHUD_model] = nullptr;
    s.baseCount[eBaseTypeHUD_model] = 0;
}

TEST_F(HudTest, AssetsOfTheWrongFormAreReportedAndOneTooShortIsRefused)
{
    model_asset a = Asset<model_asset>("hud:model", 7, 64.0f, 48.0f, 32.0f, 24.0f);
    Chunk<model_widget> raw;
    widget_chunk<model_widget>& c = raw.c();
    std::string out = Printed([&] { model_widget::load(&c, &a.hud.head, sizeof(a)); });
    EXPECT_TRUE(Reported(out, "Wrong version: 7 (expected 1)")) << out;
    EXPECT_FLOAT_EQ(c.w.rc.loc.x, 0.1f); // loaded all the same

    // Two links named, none there: no links, nothing of the asset read.
    a = Asset<model_asset>("hud:model", 1, 64.0f, 48.0f, 32.0f, 24.0f);
    a.hud.head.base.linkCount = 2;
    out = Printed([&] { model_widget::load(&c, &a.hud.head, sizeof(a)); });
    EXPECT_TRUE(Reported(out, "Wrong asset size: 44 (expected 108)")) << out;
    EXPECT_EQ(c.base.linkCount, 0);
    EXPECT_EQ(c.base.link, nullptr);
    EXPECT_FLOAT_EQ(c.w.rc.size.x, 0.0f);
    EXPECT_EQ(c.w.model, nullptr);
}

TEST_F(HudTest, EventsForObjectsThatAreNoWidgetsAreIgnored)
{
    Recorder other(0x55);
    other.baseType = eBaseTypeTextBox;
    const std::string out =
        Printed([&] { widget::cb_dispatch(nullptr, &other, eEventDispatcher_HideHud, nullptr, nullptr, 0); });
    EXPECT_TRUE(Reported(out, "widget::valid_type")) << out;
    EXPECT_TRUE(other.log.empty());
    EXPECT_EQ(widget::of(&other), nullptr);
    EXPECT_EQ(widget::of(nullptr), nullptr);
}

TEST_F(HudTest, HidingACentredWidgetClearsItsAlphaAtOnce)
{
    model_widget& w = Make(288.0f, 216.0f, 64.0f, 48.0f); // centre (320, 240)
    w.enable();
    w.dispatch(nullptr, eEventDispatcher_HideHud, nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(w.rc.a, 0.0f);
    EXPECT_EQ(w.motive_count(), 0u);
}

TEST_F(HudTest, ALeftWidgetSlidesOutInASecondAndBackInAFifth)
{
    model_widget& w = Make(32.0f, 200.0f, 64.0f, 48.0f); // far left, near the middle height
    w.enable();
    const f32 width = w.rc.size.x, y = w.rc.loc.y;
    w.dispatch(nullptr, eEventDispatcher_HideHud, nullptr, nullptr, 0);
    EXPECT_EQ(w.activity, widget::ACT_HIDE);
    Run(w, 0.5f);
    EXPECT_NEAR(w.rc.a, 0.5f, 0.02f);
    Run(w, 0.55f);
    EXPECT_NEAR(w.rc.loc.x, -1.5f * width, 1e-4f);
    EXPECT_FLOAT_EQ(w.rc.loc.y, y); // only x moves
    EXPECT_NEAR(w.rc.a, 0.0f, 1e-6f);
    EXPECT_EQ(w.motive_count(), 0u);
    EXPECT_EQ(w.activity, widget::ACT_NONE);

    w.dispatch(nullptr, eEventDispatcher_ShowHud, nullptr, nullptr, 0);
    Run(w, 0.2f);
    EXPECT_NEAR(w.rc.loc.x, w.start_rc.loc.x, 1e-3f);
    EXPECT_NEAR(w.rc.a, 0.6f, 0.03f); // the alpha takes a third of a second
    Run(w, 0.15f);
    EXPECT_FLOAT_EQ(w.rc.a, 1.0f);
    EXPECT_FLOAT_EQ(w.rc.loc.x, w.start_rc.loc.x);
    EXPECT_EQ(w.motive_count(), 0u);

    // Showing a widget that has not moved restores its alpha at once.
    w.rc.a = 0.25f;
    w.show(LEFT, true, false);
    EXPECT_FLOAT_EQ(w.rc.a, 1.0f);
    EXPECT_EQ(w.motive_count(), 0u);
}

int sFinished = 0;
bool CountFinish(widget&, motive&)
{
    sFinished++;
    return true;
}

TEST_F(HudTest, APassedPeriodDropsTheMotiveWhereItStandsAndClearingJumpsToTheEnd)
{
    model_widget& w = Make(0.0f, 0.0f, 64.0f, 48.0f);
    f32 v = 0.0f;
    sFinished = 0;
    ASSERT_TRUE(
        w.add_motive(motive(&v, 1.0f, 10.0f, 0.0f, linear_motive_update, nullptr, 0.5f, false, false, CountFinish)));
    Run(w, 1.0f, 0.1f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_EQ(w.motive_count(), 0u);
    EXPECT_EQ(sFinished, 0);

    ASSERT_TRUE(
        w.add_motive(motive(&v, 1.0f, 10.0f, 0.0f, linear_motive_update, nullptr, 0.0f, false, false, CountFinish)));
    Run(w, 0.5f, 0.1f);
    w.clear_motives();
    EXPECT_FLOAT_EQ(v, 10.5f);
    EXPECT_EQ(sFinished, 1);
    EXPECT_EQ(motive_allocator.free_count(), k_MOTIVE_BLOCKS);
}

std::vector<char> sOrder;
motive* sSpawn = nullptr;
bool LogA(widget& w, motive&, f32)
{
    sOrder.push_back('A');
    if (sSpawn)
    {
        w.add_motive(*sSpawn);
        sSpawn = nullptr;
    }
    return true;
}
bool LogB(widget&, motive&, f32)
{
    sOrder.push_back('B');
    return true;
}
bool LogHeld(widget&, motive& m, f32 dt)
{
    sOrder.push_back('H');
    m.elapsed += dt;
    return m.elapsed < 0.25f;
}

TEST_F(HudTest, AMotiveAddedDuringTheUpdateRunsFirstFromTheNextFrame)
{
    model_widget& w = Make(0.0f, 0.0f, 64.0f, 48.0f);
    motive b(nullptr, 0.0f, 0.0f, 0.0f, LogB, nullptr, 0.0f, false, false, nullptr);
    sSpawn = &b;
    sOrder.clear();
    ASSERT_TRUE(w.add_motive(motive(nullptr, 0.0f, 0.0f, 0.0f, LogA, nullptr, 0.0f, false, false, nullptr)));
    w.update(0.1f);
    EXPECT_EQ(std::string(sOrder.begin(), sOrder.end()), "A");
    w.update(0.1f);
    EXPECT_EQ(std::string(sOrder.begin(), sOrder.end()), "ABA");
}

TEST_F(HudTest, AHeldMotiveKeepsTheOnesBehindItWaiting)
{
    model_widget& w = Make(0.0f, 0.0f, 64.0f, 48.0f);
    sOrder.clear();
    ASSERT_TRUE(w.add_motive(motive(nullptr, 0.0f, 0.0f, 0.0f, LogB, nullptr, 0.0f, false, false, nullptr)));
    ASSERT_TRUE(w.add_motive(motive(nullptr, 0.0f, 0.0f, 0.0f, LogHeld, nullptr, 0.0f, true, false, nullptr)));
    for (int i = 0; i < 4; i++)
    {
        w.update(0.1f);
    }
    // Held for 0.2 s; the 0.3 s update ends it and B runs behind it.
    EXPECT_EQ(std::string(sOrder.begin(), sOrder.end()), "HHHBB");
}

TEST_F(HudTest, TheHundredAndFirstMotiveIsRefused)
{
    model_widget& a = Make(0.0f, 0.0f, 64.0f, 48.0f);
    model_widget& b = Make(0.0f, 0.0f, 64.0f, 48.0f);
    f32 v = 0.0f;
    const motive m(&v, 1.0f, 1.0f, 0.0f, linear_motive_update, nullptr, 0.0f, false, false, nullptr);
    for (int i = 0; i < k_MOTIVE_BLOCKS; i++)
    {
        ASSERT_TRUE((i % 2 ? a : b).add_motive(m)) << i;
    }
    std::string out = Printed([&] { EXPECT_FALSE(a.add_motive(m)); });
    EXPECT_TRUE(Reported(out, "head != 0")) << out;
    EXPECT_EQ(a.motive_count(), 50u);
    // A hide with no room adds nothing and changes nothing.
    out = Printed([&] { a.hide(LEFT, false, false); });
    EXPECT_EQ(a.motive_count(), 50u);
    EXPECT_FLOAT_EQ(a.rc.a, 1.0f);
    b.clear_motives();
    EXPECT_EQ(motive_allocator.free_count(), 50);
    EXPECT_TRUE(a.add_motive(m));
}

// Meters

struct MeterTest : HudTest
{
    font_meter_asset fa{};
    Chunk<font_meter_widget> fc;

    font_meter_widget& Font(f32 start, u32 incSound = 0x99, u32 decSound = 0x98)
    {
        fa = Asset<font_meter_asset>("hud:meter:font", 2, 600.0f, 20.0f, 16.0f, 24.0f);
        fa.meter.start_value = start;
        fa.meter.max_value = 99.0f;
        fa.meter.sound.increment = incSound;
        fa.meter.sound.decrement = decSound;
        fa.font.c = xColor_tag{255, 200, 100, 200};
        fa.font.drop_c = xColor_tag{0, 0, 0, 100};
        font_meter_widget::load(fc.bytes, &fa.meter.hud.head, sizeof(fa));
        return fc.c().w;
    }
};

TEST_F(MeterTest, CrossingAWholeNumberPingsOnceAndPingsAreSpacedOut)
{
    font_meter_widget& m = Font(2.9f);
    m.inc_value = 1.0f;
    m.end_value = 3.1f;
    Printed([&] { m.update(0.2f); });
    EXPECT_FLOAT_EQ(m.value, 3.1f);
    EXPECT_FLOAT_EQ(m.inc_value, 0.0f);
    EXPECT_EQ(m.pings.size(), 1);

    // Two crossings 0.01 s apart: the second comes within the shortest
    // time between pings.
    m.set_value(0.9f);
    m.ping_delay = 10.0f;
    m.inc_value = 10.0f;
    m.end_value = 9.0f;
    Printed([&] { m.update(0.02f); }); // 0.9 -> 1.1
    EXPECT_EQ(m.pings.size(), 2);
    m.value = 1.95f;
    Printed([&] { m.update(0.01f); }); // -> 2.05, 0.01 s after the ping
    EXPECT_EQ(m.pings.size(), 2);
    m.value = 2.95f;
    Printed([&] { m.update(0.06f); }); // -> 3.55, 0.07 s after it
    EXPECT_EQ(m.pings.size(), 3);

    // A silent direction never pings.
    font_meter_widget& q = Font(5.5f, 0x99, 0);
    q.set_target(4.5f, 0.1f);
    Printed([&] { q.update(0.2f); });
    EXPECT_FLOAT_EQ(q.value, 4.5f);
    EXPECT_EQ(q.pings.size(), 0);
}

TEST_F(MeterTest, TheFifthPingStopsTheOldest)
{
    sound_queue<4> q;
    q.clear();
    for (u32 h = 1; h <= 5; h++)
    {
        q.push(0xFFFFFFFFu - h);
    }
    EXPECT_EQ(q.size(), 4);
    EXPECT_EQ(q._playing[q.head], 0xFFFFFFFFu - 2); // the first is gone
    q.push(7);
    EXPECT_EQ(q.size(), 4);
    EXPECT_EQ(q._playing[q.head], 0xFFFFFFFFu - 3);
}

TEST_F(MeterTest, TheFontMeterPrintsTheRoundedValueFadedByItsAlpha)
{
    const struct
    {
        f32 start;
        const char* shown;
    } cases[] = {{2.5f, "3"}, {-2.5f, "-2"}, {0.0f, "0"}, {41.49f, "41"}};
    for (const auto& c : cases)
    {
        font_meter_widget& m = Font(c.start);
        m.update(0.0f);
        EXPECT_STREQ(m.buffer, c.shown) << c.start;
    }
    font_meter_widget& m = Font(1.0f);
    m.rc.a = 0.5f;
    m.update(0.0f);
    EXPECT_EQ(m.font.c.a, 100);
    EXPECT_EQ(m.font.drop_c.a, 50);
    EXPECT_FLOAT_EQ(m.xf.height, m.rc.size.y); // the widget's size is the glyph size
    // Level links: increment and decrement move the target by one.
    m.dispatch(nullptr, eEventIncrement, nullptr, nullptr, 0);
    m.dispatch(nullptr, eEventIncrement, nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(m.end_value, 3.0f);
    m.dispatch(nullptr, eEventDecrement, nullptr, nullptr, 0);
    m.update(0.0f);
    EXPECT_STREQ(m.buffer, "2");
}

TEST_F(MeterTest, UnitMetersShowUpToSixUnitsFilledFromEitherEnd)
{
    unit_meter_asset a = Asset<unit_meter_asset>("hud:meter:unit", 3, 8.0f, 6.0f, 24.0f, 24.0f);
    a.offset = xVec3{28.0f, 0.0f, 0.0f};
    a.model[1].size = xVec3{640.0f, 480.0f, 1.0f};
    a.model[1].loc = xVec3{4.0f, 2.0f, 0.0f};
    Chunk<unit_meter_widget> raw;
    widget_chunk<unit_meter_widget>& c = raw.c();
    const struct
    {
        f32 max;
        s32 units;
    } counts[] = {{3.4f, 3}, {8.0f, 6}, {0.4f, 0}, {6.5f, 6}};
    for (const auto& k : counts)
    {
        a.meter.max_value = k.max;
        unit_meter_widget::load(&c, &a.meter.hud.head, sizeof(a));
        EXPECT_EQ(c.w.units(), k.units) << k.max;
    }
    a.meter.max_value = 3.0f;
    a.meter.start_value = 1.0f;
    for (u32 forward : {0u, 1u})
    {
        a.fill_forward = forward;
        unit_meter_widget::load(&c, &a.meter.hud.head, sizeof(a));
        std::string full;
        for (s32 i = 0; i < c.w.units(); i++)
        {
            full += c.w.full(i) ? 'F' : '-';
        }
        EXPECT_EQ(full, forward ? "F--" : "--F");
    }
    // Unit 2's rectangle (full when filled backwards): its icon's offset and
    // size, stepped by the unit offset.
    const render_context r = c.w.unit_context(2);
    EXPECT_NEAR(r.loc.x * 640.0f, 8.0f + 2.0f * 28.0f + (c.w.full(2) ? 4.0f : 0.0f), 1e-3f);
    a.fill_forward = 0;
    unit_meter_widget::load(&c, &a.meter.hud.head, sizeof(a));
    const render_context f = c.w.unit_context(2);
    EXPECT_NEAR(f.loc.x * 640.0f, 68.0f, 1e-3f);
    EXPECT_NEAR(f.loc.y * 480.0f, 8.0f, 1e-3f);
    EXPECT_NEAR(f.size.x * 640.0f, 24.0f, 1e-3f);
    // Missing icon models: nothing to draw, nothing to animate.
    EXPECT_EQ(c.w.model[0][1], nullptr);
    c.w.enable();
    c.w.update(0.1f);
    c.w.render();
}

// Text widgets

TEST_F(HudTest, TextWidgetsKeep127CharactersAndLayOutInTheirRectangle)
{
    text_asset a = Asset<text_asset>("hud:text", 1, 160.0f, 100.0f, 320.0f, 48.0f);
    Chunk<text_widget> raw;
    widget_chunk<text_widget>& c = raw.c();
    text_widget::load(&c, &a.hud.head, sizeof(a));
    EXPECT_STREQ(c.w.text, "");
    const std::string longer(200, 'x');
    c.w.set_text(longer.c_str());
    EXPECT_EQ(std::strlen(c.w.text), 127u);
    std::string out = Printed([&] { c.w.set_text(nullptr); });
    EXPECT_TRUE(Reported(out, "String is not set !"));
    EXPECT_EQ(std::strlen(c.w.text), 127u);
    // A two-byte character is not cut in half.
    std::string wide(126, 'y');
    wide += "\x81\x82";
    c.w.set_text(wide.c_str());
    EXPECT_EQ(std::strlen(c.w.text), 126u);

    c.w.update(0.0f);
    EXPECT_FLOAT_EQ(c.w.tb.bounds.x, 0.25f);
    EXPECT_FLOAT_EQ(c.w.tb.bounds.w, 0.5f); // 320 pixels
    EXPECT_FLOAT_EQ(c.w.tb.bounds.h, 0.1f);
    EXPECT_FLOAT_EQ(c.w.tb.font.clip.x, c.w.tb.bounds.x);
    EXPECT_FLOAT_EQ(c.w.tb.font.clip.w, c.w.tb.bounds.w);
    // Without a bound text box there is no font to draw with.
    out = Printed([&] { c.w.render(); });
    EXPECT_TRUE(Reported(out, "tb.font.width"));
    // Setting up without a text box of that id is reported.
    out = Printed([&] { c.w.setup(); });
    EXPECT_TRUE(Reported(out, "Cannot find text-box")) << out;
    EXPECT_STREQ(c.w.text, "");
}
} // namespace
