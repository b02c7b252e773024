// Behaviours that draw or gate their element: the controls diagram (its
// labels switching with each X press, its leader lines as 3-pixel quads,
// lines 4 and 9 absent and lines 1 and 3 only their second segment), the
// loading wireframe (25 degrees a second in steps of 1.25, the model
// inside the element's rectangle, damaged blocks refused) and the
// conditional element (focus up once and hidden when false, shown again
// without the focus, always shown without a condition).

#include "UIFixture.h"

#include "CookWire.h"
#include "LogicScenePackage.h"
#include "xEvent.h"
#include "xSettings.h"
#include "xString.h"
#include "zConditional.h"
#include "zCounter.h"
#include "zUICustomOverlay.h"
#include "zUIText.h"
#include "zVar.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace uitest;

namespace
{
// Overlay behaviours are checked here by what they draw: a hook takes the place of the 2D draw
// call and keeps a copy of each batch in sDrawn, while the fixture's own draws list shows whether
// the element itself was rendered. OverlayTest installs the hook and makes elements with a fixed
// rectangle, and ConditionTest adds a counter and a condition that can be flipped from the test.
// ControlsLabelTest stands apart: it loads a small scene package, because the diagram's label
// texts are looked up by name in loaded assets. The hook and sDrawn are shared by all tests, so
// SetUp empties the list and TearDown removes the hook.
struct Drawn
{
    RwPrimitiveType type;
    std::vector<RwIm2DVertex> v;
    std::vector<RwImVertexIndex> idx;
};
std::vector<Drawn> sDrawn;

// The arrays are copied because the tests look at them after the draw call has returned, when the
// caller's buffers may be gone or reused.
void Capture(RwPrimitiveType type, const RwIm2DVertex* v, s32 count, const RwImVertexIndex* idx, s32 icount)
{
    sDrawn.push_back({type, std::vector<RwIm2DVertex>(v, v + count), std::vector<RwImVertexIndex>(idx, idx + icount)});
}

// Fixture for behaviours that draw: it catches their batches and fixes the frame buffer at 640 x
// 480, so that the expected coordinates hold.
struct OverlayTest : UITest
{
    std::deque<zUIText> texts;

    void SetUp() override
    {
        UITest::SetUp();
        sDrawn.clear();
        zUICustomOverlaySetDrawHookForTests(Capture);
        FB_XRES = 640;
        FB_YRES = 480;
    }

    void TearDown() override
    {
        zUICustomOverlaySetDrawHookForTests(nullptr);
        texts.clear();
        // The overlay's screen and its exit time hold the options screen's
        // input; no frame runs here to let the time run out.
        inOverlayScreen = false;
        inOverlayScreenExitTimer = 0.0f;
        UITest::TearDown();
    }

    // Registers a text element under the given name. No package is loaded in this fixture, so any
    // text asset looked up for it is not found.
    zUIText& Label(const char* name)
    {
        zUITextAsset a = {};
        a.ui = Head(xStrHash(name), k_ZUI_FLAG_VISIBLE, eBaseTypeUIText);
        a.ui.head.type = xStrHash("ui:text");
        a.ui.head.version = zUITextAsset::VERSION;
        zUIText& ui = texts.emplace_back();
        zUIText_Init(&ui, Asset(a, {}));
        Register(&ui);
        return ui;
    }

    // The rectangle runs from x 100 to 300 and from y 80 to 200; the wireframe test uses these
    // edges and the centre x of 200. Moving to the element above is echoed, so the recorder can
    // count it.
    TestUI& WithBehaviour(u32 id, u32 custom, u32 widget = 0, u32 up = 0)
    {
        zUIAsset a = Head(id, k_ZUI_FLAG_VISIBLE);
        a.custom = custom;
        a.customWidget = widget;
        a.autoMenuUp = up;
        a.x = 100.0f;
        a.y = 80.0f;
        a.width = 200.0f;
        a.height = 120.0f;
        return Make(a, Echo({eEventUIAutoMenuRunUp}));
    }
};
} // namespace

// The player index flips between 0 and 1 with each press, and showing or hiding the element drives
// the global overlay flag.
TEST_F(OverlayTest, ControlsDiagramSwitchesHeroLabelsOnEachXPress)
{
    zUIText& b = Label("UI PLY B TEXT");
    zUIText& title = Label("UI MAIN TITLE TEXT");
    zUIText& a = Label("UI PLY A TEXT");
    TestUI& ui = WithBehaviour(0x800, k_ZUICUSTOM_CONTROL_OVERLAY);
    auto& overlay = *static_cast<zUICustomControlOverlay*>(ui.custom);
    EXPECT_EQ(overlay.controlCount, 11u);

    // The texts are not in the package here: each label is told to show the
    // found text (none), so the element shows nothing but is reached.
    b.SetText("stale");
    // A text that is there beforehand gives the null checks a meaning: they pass only if PreUpdate
    // really replaced it.
    title.SetText("stale");
    a.SetText("stale");
    overlay.PreUpdate(0.0f);
    EXPECT_EQ(b.GetText(), nullptr);
    EXPECT_EQ(title.GetText(), nullptr);
    EXPECT_EQ(a.GetText(), nullptr);

    zEntEvent(&ui, eEventPadPressX);
    EXPECT_EQ(overlay.currPlayer, 1);
    zEntEvent(&ui, eEventPadPressX);
    EXPECT_EQ(overlay.currPlayer, 0);

    zEntEvent(&ui, eEventVisible);
    EXPECT_TRUE(inOverlayScreen);
    zEntEvent(&ui, eEventInvisible);
    EXPECT_FALSE(inOverlayScreen);
    // Hiding clears the flag at once but starts a 0.4 second timer, so the end of the overlay is
    // not immediate for code that watches the timer.
    EXPECT_FLOAT_EQ(inOverlayScreenExitTimer, 0.4f);
}

TEST_F(OverlayTest, ControlsDiagramDrawsItsLeaderLinesInOneCall)
{
    TestUI& ui = WithBehaviour(0x801, k_ZUICUSTOM_CONTROL_OVERLAY);
    ui.Render();
    EXPECT_TRUE(draws.empty()) << "the anchor itself is not drawn";
    ASSERT_EQ(sDrawn.size(), 1u);
    const Drawn& d = sDrawn[0];
    EXPECT_EQ(d.type, rwPRIMTYPETRILIST);

    // Segments in table order: lines 4 and 9 draw nothing, lines 1 and 3
    // only p1 to p2, line 5's first segment has both ends equal.
    struct Seg
    {
        f32 ax, ay, bx, by;
    };
    const Seg expected[] = {
        {130, 210, 130, 120}, {130, 120, 385, 120}, {260, 260, 385, 260}, {120, 158, 120, 150},
        {120, 150, 385, 150}, {290, 158, 385, 158}, {280, 190, 280, 190}, {280, 190, 385, 190},
        {250, 230, 250, 295}, {250, 295, 385, 295}, {280, 220, 280, 330}, {280, 330, 385, 330},
        {312, 215, 312, 225}, {312, 225, 385, 225}, {150, 260, 280, 365}, {280, 365, 385, 365},
    };
    constexpr size_t n = sizeof(expected) / sizeof(expected[0]);
    ASSERT_EQ(d.v.size(), 4 * n);
    ASSERT_EQ(d.idx.size(), 6 * n);
    for (size_t i = 0; i < n; i++)
    {
        // Each quad has four vertices. The two corners at one end lie equally far on either side
        // of the line, so their average gives back the end point whatever the width.
        const RwIm2DVertex* q = &d.v[4 * i];
        // Corners A - n, A + n, B + n, B - n.
        EXPECT_NEAR((q[0].x + q[1].x) / 2, expected[i].ax, 1e-3f) << i;
        EXPECT_NEAR((q[0].y + q[1].y) / 2, expected[i].ay, 1e-3f) << i;
        EXPECT_NEAR((q[2].x + q[3].x) / 2, expected[i].bx, 1e-3f) << i;
        EXPECT_NEAR((q[2].y + q[3].y) / 2, expected[i].by, 1e-3f) << i;
        const bool degenerate = expected[i].ax == expected[i].bx && expected[i].ay == expected[i].by;
        // The distance between the two corners at one end is the full line width. A segment of no
        // length has no direction to be widened across, so its four corners must coincide instead
        // of becoming invalid numbers.
        EXPECT_NEAR(std::hypot(q[1].x - q[0].x, q[1].y - q[0].y), degenerate ? 0.0f : 3.0f, 1e-3f) << i;
        EXPECT_EQ(q[0].r, 204);
        EXPECT_EQ(q[0].g, 127);
        EXPECT_EQ(q[0].b, 30);
        EXPECT_EQ(q[0].a, 255);
        // Two triangles share the diagonal from corner 0 to corner 2. The indices are counted over
        // the whole batch, so the second quad uses 4, 5, 6, 6, 7, 4.
        const RwImVertexIndex tri[6] = {0, 1, 2, 2, 3, 0};
        for (int k = 0; k < 6; k++)
        {
            EXPECT_EQ(d.idx[6 * i + k], 4 * i + tri[k]);
        }
    }
}

namespace
{
// A cube of half-size 1 with its top at y = 2, twelve edges.
std::vector<u8> Cube()
{
    std::vector<pkgtool::WirePoint> p;
    for (int i = 0; i < 8; i++)
    {
        // The three bits of the index choose x, y and z: corner 0 is (-1, 0, -1) and corner 7 is
        // (1, 2, 1). The rotation check relies on corner 7 having this position.
        p.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 2.0f : 0.0f, (i & 4) ? 1.0f : -1.0f});
    }
    std::vector<pkgtool::WireSegment> s;
    for (int i = 0; i < 8; i++)
    {
        for (int bit : {1, 2, 4})
        {
            // An edge joins two corners that differ in one bit, and it is added from the corner
            // where that bit is clear. Each edge is thus taken once: 8 * 3 / 2 = 12.
            if (!(i & bit))
            {
                s.push_back({(u16)i, (u16)(i | bit)});
            }
        }
    }
    return pkgtool::WireAsset(p, s);
}
} // namespace

// The asset is handed over directly through TakeAsset(), after the test has seen that the
// behaviour draws nothing without one.
TEST_F(OverlayTest, WireframeTurnsInStepsAndStaysInsideItsRectangle)
{
    // The flag is raised just while the element is created and lowered right after, so the rest of
    // the test runs without it.
    globals.InitializingLoadingScreen = 1;
    TestUI& ui = WithBehaviour(0x802, k_ZUICUSTOM_WIREFRAME);
    globals.InitializingLoadingScreen = 0;
    auto& wire = *static_cast<zUICustomWireframe*>(ui.custom);
    // No package holds the scene's picture: nothing is drawn, the element
    // neither.
    EXPECT_EQ(wire.wireframeAsset, nullptr);
    ui.Render();
    EXPECT_TRUE(sDrawn.empty());
    EXPECT_TRUE(draws.empty());

    std::vector<u8> cube = Cube();
    // Rounds the buffer up to a multiple of 32: 33 bytes would become 64, and 64 would stay 64.
    cube.resize((cube.size() + 31) & ~size_t(31));
    // The size is taken from a fresh cube because the first one has already been padded, and the
    // byte count must be that of the asset alone.
    const u32 bytes = (u32)Cube().size();
    ASSERT_TRUE(wire.TakeAsset(reinterpret_cast<zWireframeAsset*>(cube.data()), bytes));
    // Turning about the vertical axis, a corner at (1, 1) sweeps a circle of radius sqrt(2), so
    // the width to allow for at any angle is twice that.
    EXPECT_FLOAT_EQ(wire.dX, 2.0f * std::sqrt(2.0f));
    // The height allowance is 2 * 2 * 1.333 = 5.332, which decides the scale: 120 / 5.332 is about
    // 22.5, well below the 200 / 2.828 = 70.7 that the width would permit.
    EXPECT_FLOAT_EQ(wire.dY, 2.0f * 2.0f * 1.333f);

    // 25 degrees a second, shown in steps of 1.25 degrees.
    wire.PreUpdate(1.0f);
    EXPECT_FLOAT_EQ(wire.rotation, 25.0f);
    // The angle is cut down to whole steps when drawn: 1.2 / 1.25 is below one step and shows as
    // 0, while 1.3 gives one step and shows as 1.25 degrees.
    wire.rotation = 1.2f;
    ui.Render();
    wire.rotation = 0.0f;
    ui.Render();
    wire.rotation = 1.3f;
    ui.Render();
    ASSERT_EQ(sDrawn.size(), 3u);
    EXPECT_EQ(sDrawn[0].type, rwPRIMTYPELINELIST);
    EXPECT_EQ(sDrawn[0].v.size(), 8u);
    // Twelve edges with two ends each make 24 indices over the eight shared corners.
    EXPECT_EQ(sDrawn[0].idx.size(), 24u);
    EXPECT_TRUE(draws.empty());
    for (size_t i = 0; i < 8; i++)
    {
        EXPECT_EQ(sDrawn[0].v[i].x, sDrawn[1].v[i].x) << "1.2 degrees shows as 0";
    }
    const f32 a = 1.25f * 0.0174533f;
    // The left edge plus half the width gives the centre, 200. Corner 7 has x = 1 and z = 1, so
    // its turned x is cos + sin, which is then scaled.
    const f32 expectX = 100.0f + 100.0f + (std::cos(a) * 1.0f + std::sin(a) * 1.0f) * wire.scale;
    EXPECT_NEAR(sDrawn[2].v[7].x, expectX, 1e-3f);

    // The smaller ratio: the model fits the 200 x 120 rectangle.
    EXPECT_FLOAT_EQ(wire.scale, std::fmin(200.0f / wire.dX, 120.0f / wire.dY));
    for (f32 deg = 0.0f; deg < 360.0f; deg += 7.5f)
    {
        sDrawn.clear();
        wire.rotation = deg;
        ui.Render();
        // at(0) throws when nothing was drawn, so an empty capture fails the test instead of
        // reading past the end of the list.
        for (const RwIm2DVertex& v : sDrawn.at(0).v)
        {
            EXPECT_GE(v.x, 100.0f - 1e-3f);
            EXPECT_LE(v.x, 300.0f + 1e-3f);
            EXPECT_GE(v.y, 80.0f - 1e-3f);
            EXPECT_LE(v.y, 200.0f + 1e-3f);
            EXPECT_EQ(v.a, 255);
        }
    }
    // Past a whole turn the angle comes back round.
    wire.rotation = 359.0f;
    // 0.2 seconds add 5 degrees, so 359 goes to 364 and must come out as 4.
    wire.PreUpdate(0.2f);
    EXPECT_NEAR(wire.rotation, 4.0f, 1e-3f);
}

TEST_F(OverlayTest, WireframeRefusesABlockThatRunsPastTheBytesRead)
{
    globals.InitializingLoadingScreen = 1;
    TestUI& ui = WithBehaviour(0x803, k_ZUICUSTOM_WIREFRAME);
    globals.InitializingLoadingScreen = 0;
    auto& wire = *static_cast<zUICustomWireframe*>(ui.custom);
    std::vector<u8> cube = Cube();
    // The true size is noted before the buffer grows. The padding keeps the memory itself long
    // enough, so the refusal has to come from the byte count passed in, which is four less than
    // the asset needs.
    const u32 whole = (u32)cube.size();
    cube.resize(whole + 32);
    // A read that stopped short of the asset's size.
    EXPECT_FALSE(wire.TakeAsset(reinterpret_cast<zWireframeAsset*>(cube.data()), whole - 4));
    EXPECT_EQ(wire.wireframeAsset, nullptr);
    ui.Render();
    EXPECT_TRUE(sDrawn.empty());
}

namespace
{
// Adds a condition that compares the value of a counter with 1, so a test switches it by writing
// counter.count: 1 is true and 0 is false.
struct ConditionTest : OverlayTest
{
    _xCounter counter = {};
    _zConditional cond = {};
    AssetBytes condAsset;

    void SetUp() override
    {
        OverlayTest::SetUp();
        zVarInit();
        counter.id = 0xC1;
        counter.baseType = eBaseTypeCounter;
        zSceneObjHashtableAdd(counter.id, &counter);
        zCondAsset a = {::Head(0xC2, eBaseTypeCond), 1, xStrHash("Counter Value"), k_ZCOND_EQ, counter.id};
        condAsset = AssetBytes::Make(a, std::vector<u8>{}, {});
        zConditionalInit(static_cast<void*>(&cond), condAsset.As<void>());
        // The id is there only after zConditionalInit() has read it from the asset, so registering
        // comes last.
        zSceneObjHashtableAdd(cond.id, &cond);
    }
};
} // namespace

TEST_F(ConditionTest, FalseMovesTheFocusUpOnceAndHidesTrueShowsWithoutFocus)
{
    TestUI& above = WithBehaviour(0x900, 0);
    // The element depends on the condition through its widget id, and names the element above as
    // the place for the focus to go when it is hidden.
    TestUI& ui = WithBehaviour(0x901, k_ZUICUSTOM_CONDITIONALLY_DISABLED, cond.id, above.id);
    auto& c = *static_cast<zUICustomConditionallyDisabled*>(ui.custom);
    EXPECT_EQ(c.m_pCondition, &cond);
    EXPECT_FALSE(c.PreRender()) << "disabled until the first update";

    counter.count = 1;
    Frame(ui);
    EXPECT_TRUE(c.PreRender());
    EXPECT_TRUE(c.PreAutoMenu());
    EXPECT_TRUE(rec.log.empty());

    counter.count = 0;
    // Two frames pass while the condition is false, but a single move up may be heard: it belongs
    // to the change from true to false, not to every false frame.
    Frame(ui);
    Frame(ui);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUIAutoMenuRunUp}) << "once";
    EXPECT_TRUE(above.focus);
    draws.clear();
    ui.Render();
    EXPECT_TRUE(draws.empty());
    EXPECT_FALSE(c.PreAutoMenu());

    counter.count = 1;
    // The focus is placed on the element above by hand, so the checks show that reappearing
    // neither takes it away nor gives the returning element one of its own.
    above.focus = true;
    Frame(ui);
    EXPECT_FALSE(ui.focus);
    EXPECT_TRUE(above.focus);
    ui.Render();
    EXPECT_EQ(draws.size(), 1u);
}

TEST_F(ConditionTest, WithoutAConditionTheElementIsAlwaysShown)
{
    // Id 0 names nothing, while the counter's id names a registered object that is not a
    // condition. In both cases m_pCondition must stay null and the element is drawn. Adding the
    // widget id also keeps the two element ids apart.
    for (u32 widget : {0u, counter.id})
    {
        TestUI& ui = WithBehaviour(0x910 + widget, k_ZUICUSTOM_CONDITIONALLY_DISABLED, widget);
        auto& c = *static_cast<zUICustomConditionallyDisabled*>(ui.custom);
        EXPECT_EQ(c.m_pCondition, nullptr);
        Frame(ui);
        draws.clear();
        ui.Render();
        EXPECT_EQ(draws.size(), 1u) << widget;
    }
}

namespace
{
// The label texts in a package, so the diagram finds them by name.
struct ControlsLabelTest : LogicScenePackageTest
{
    // Deques again, because the object table holds the labels' addresses and the elements are
    // initialised from pointers into the byte blocks; growing must not move either.
    std::deque<zUIText> labels;
    std::deque<TestUI> anchors;
    std::deque<std::vector<u8>> assetBytes;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        std::vector<logicpkg::Asset> assets;
        for (const char* name : {"WIX TXT B", "UZO TXT B", "WIX TXT A", "UI TXT OPTIONS-CONTROLS TITLE WIX",
                                 "UI TXT OPTIONS-CONTROLS TITLE UZO"})
        {
            // The closing zero is copied too, and the text is then filled up to a multiple of
            // four: "UZO TXT B" takes 9 + 1 bytes and is padded to 12.
            std::vector<u8> text(name, name + std::strlen(name) + 1);
            while (text.size() % 4 != 0)
            {
                text.push_back(0);
            }
            std::vector<u8> data;
            const u32 len = (u32)std::strlen(name);
            // The length goes in front, highest byte first and without the closing zero, so 9 is
            // stored as 0, 0, 0, 9.
            for (int s = 24; s >= 0; s -= 8)
            {
                data.push_back(u8(len >> s));
            }
            data.insert(data.end(), text.begin(), text.end());
            assets.push_back({xStrHash(name), "TEXT", data, name});
        }
        MakeScene("OPTS", assets, {xFourCC("TEXT")});
        s32 version = 0;
        const std::string printed = CapturePrinted([&] {
            version = xSTPreLoadScene(xFourCC("OPTS"), nullptr, XST_OPTS_VEP);
            // Loading goes on until the progress passes 1. The limit on the steps makes a load
            // that never finishes end the loop instead of hanging the test.
            for (int i = 0; i < 100000 && xSTLoadStep(0) <= 1.0f; i++)
            {
            }
        });
        ASSERT_GT(version, 0) << printed;
        // The table has to exist before Label() registers anything in it; TearDown closes it
        // before the scene is unloaded.
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        globals.skipAsserts = 1;
    }

    void TearDown() override
    {
        zSceneObjHashtableExit();
        CapturePrinted([] { xSTUnLoadSceneMany(xFourCC("OPTS"), 1); });
        LogicScenePackageTest::TearDown();
    }

    // This fixture does not derive from UITest, so the asset is filled in and registered by hand,
    // and its bytes are kept in assetBytes for as long as the label lives.
    zUIText& Label(const char* name)
    {
        zUITextAsset a = {};
        a.ui.head.base.id = xStrHash(name);
        a.ui.head.base.baseType = eBaseTypeUIText;
        a.ui.head.type = xStrHash("ui:text");
        a.ui.head.version = zUITextAsset::VERSION;
        std::vector<u8>& b = assetBytes.emplace_back(sizeof(a));
        std::memcpy(b.data(), &a, sizeof(a));
        zUIText& ui = labels.emplace_back();
        zUIText_Init(&ui, reinterpret_cast<zUITextAsset*>(b.data()));
        zSceneObjHashtableAdd(ui.id, &ui);
        return ui;
    }
};
} // namespace

// Here the texts can be found, so the test checks the names that are shown, where the overlay test
// could check just the player index.
TEST_F(ControlsLabelTest, EachXPressSwitchesTheBLabelAndTheTitleBetweenTheHeroes)
{
    zUIText& b = Label("UI PLY B TEXT");
    zUIText& a = Label("UI PLY A TEXT");
    zUIText& title = Label("UI MAIN TITLE TEXT");
    zUIAsset head = {};
    head.head.base.id = 0x8800;
    head.head.base.baseType = eBaseTypeUIBox;
    head.custom = k_ZUICUSTOM_CONTROL_OVERLAY;
    std::vector<u8>& bytes = assetBytes.emplace_back(sizeof(head));
    std::memcpy(bytes.data(), &head, sizeof(head));
    TestUI& anchor = anchors.emplace_back();
    zUI_Init(&anchor, reinterpret_cast<zUIAsset*>(bytes.data()));
    ASSERT_NE(anchor.custom, nullptr);

    struct Shown
    {
        const char* b;
        const char* title;
    };
    // Two heroes but three rows: the last one shows that a second press goes back to the first
    // hero.
    const Shown expected[] = {{"WIX TXT B", "UI TXT OPTIONS-CONTROLS TITLE WIX"},
                              {"UZO TXT B", "UI TXT OPTIONS-CONTROLS TITLE UZO"},
                              {"WIX TXT B", "UI TXT OPTIONS-CONTROLS TITLE WIX"}};
    for (const Shown& s : expected)
    {
        // PreUpdate writes the labels and the press comes at the end of the pass, so the first row
        // checks the state before any press and each later row the effect of the press before it.
        anchor.custom->PreUpdate(0.0f);
        ASSERT_NE(b.GetText(), nullptr);
        EXPECT_STREQ(b.GetText(), s.b);
        EXPECT_STREQ(title.GetText(), s.title);
        EXPECT_STREQ(a.GetText(), "WIX TXT A") << "the same for both";
        anchor.HandleEvent(&anchor, eEventPadPressX, nullptr, nullptr, 0);
    }
}
