// Text and user-string elements: the text box a draw hands over (insets,
// justification, the shrink to fit, the CJK scale), what draws nothing,
// the shadow following a motion's alpha, and the user string's edit
// events with their signals, limits and the credits code word.

#include "UIFixture.h"

#include "xEvent.h"
#include "xString.h"
#include "xTextBox.h"
#include "xstransvc.h"
#include "zUIText.h"

#include <new>

using namespace uitest;

namespace
{
// Copies of the boxes given to the draw hook, in draw order. SetUp clears the list, so sDrawn[1]
// is the second draw of the running test.
std::vector<xtextbox> sDrawn;
// Size that Measure reports for any text, as a fraction of the screen: a text 200 units wide is
// 200/640. A test sets it before Render to choose how wide its text is without a real font.
f32 sMeasureW = 0.0f;
f32 sMeasureH = 0.0f;

void Drawn(const xtextbox& tb)
{
    sDrawn.push_back(tb);
}

void Measure(const xtextbox&, f32& w, f32& h)
{
    w = sMeasureW;
    h = sMeasureH;
}

struct UITextTest : UITest
{
    // Deques, because growing one at the end leaves references to earlier elements valid; Text and
    // User hand out such references and register the element's address.
    std::deque<zUIText> texts;
    std::deque<zUIUserString> users;

    void SetUp() override
    {
        UITest::SetUp();
        sDrawn.clear();
        sMeasureW = sMeasureH = 0.0f;
        zUITextSetHooksForTests(Drawn, Measure);
        // Language first, then the init call; the Japanese test repeats the pair in this order to
        // switch over.
        xSTSetLocalizationCode("US");
        zUITextInitSystem();
    }

    void TearDown() override
    {
        // Hooks and language outlive the fixture, so both are put back here; otherwise the JP
        // setting of one test would reach the next.
        zUITextSetHooksForTests(nullptr, nullptr);
        xSTSetLocalizationCode("US");
        zUITextInitSystem();
        UITest::TearDown();
    }

    static zUITextAsset TextAsset(u32 id, f32 w, u8 textFlags = 0)
    {
        zUITextAsset a = {};
        a.ui = Head(id, 0x1, eBaseTypeUIText);
        // Positions are in units of a 640 by 480 screen, chosen to give round fractions: x 64 and
        // y 48 both become 0.1. The insets take 10 units from the width (6 + 4) and 10 from the
        // height (2 + 8).
        a.ui.x = 64.0f;
        a.ui.y = 48.0f;
        a.ui.width = w;
        a.ui.height = 48.0f;
        a.textID = 0x1234;
        a.font = 1;
        a.fontSizeW = 16;
        a.fontSizeH = 24;
        a.fontSpacingX = 20;
        a.textBoxInsetLeft = 6;
        a.textBoxInsetRight = 4;
        a.textBoxInsetTop = 2;
        a.textBoxInsetBottom = 8;
        a.justifyX = 2;
        a.justifyY = 7;
        a.textFlags = textFlags;
        a.shadowColor = {0, 0, 0, 200};
        return a;
    }

    // Builds a visible, registered element that is ready to draw. The string is set after the
    // init, so what it shows doesn't depend on the asset's textID.
    zUIText& Text(const zUITextAsset& a, const char* text = "HELLO")
    {
        zUIText& t = texts.emplace_back();
        zUIText_Init(&t, Asset(a, {}));
        Register(&t);
        t.SetText(text);
        return t;
    }

    zUIUserString& User(u8 hard, u8 soft)
    {
        zUIUserStringAsset a = {};
        a.text = TextAsset(0x900 + (u32)users.size(), 100.0f);
        // TextAsset marked the record as a plain text, so the type has to be replaced before the
        // init.
        a.text.ui.head.base.baseType = eBaseTypeUIUserString;
        a.hardMaxChars = hard;
        a.softMaxChars = soft;
        zUIUserString& u = users.emplace_back();
        // Only these three signals are linked to the recorder, so an empty log in the editing
        // tests means that none of them was sent.
        zUIUserString_Init(&u, Asset(a, Echo({eEventUIStringEmpty, eEventUIStringFull, eEventUISignalCreditCode})));
        Register(&u);
        return u;
    }

    // The events read their arguments by position: eEventUIAddChar takes the character from p0,
    // eEventUISetMaxChars the new limit from p1.
    static void Send(zUI& ui, u32 event, f32 p0 = 0.0f, f32 p1 = 0.0f)
    {
        const f32 p[4] = {p0, p1, 0.0f, 0.0f};
        zEntEvent(&ui, event, p);
    }
};
} // namespace

TEST_F(UITextTest, TheTextBoxTakesInsetsJustificationAndFont)
{
    zUIText& t = Text(TextAsset(0x901, 320.0f));
    t.Render();
    ASSERT_EQ(sDrawn.size(), 1u);
    const xtextbox& tb = sDrawn[0];
    EXPECT_FLOAT_EQ(tb.font.clip.x, 0.1f);
    EXPECT_FLOAT_EQ(tb.font.clip.w, 0.5f);
    // The left inset moves the box from 64 to 70 units and both side insets narrow it from 320 to
    // 310. The clip rectangle above keeps the full, uninset area.
    EXPECT_FLOAT_EQ(tb.bounds.x, 0.1f + 6.0f / 640.0f);
    EXPECT_FLOAT_EQ(tb.bounds.w, 0.5f - 10.0f / 640.0f);
    EXPECT_FLOAT_EQ(tb.bounds.y, 0.1f + 2.0f / 480.0f);
    EXPECT_FLOAT_EQ(tb.bounds.h, 0.1f - 10.0f / 480.0f);
    EXPECT_FLOAT_EQ(tb.font.width, 16.0f / 640.0f);
    EXPECT_FLOAT_EQ(tb.font.height, 24.0f / 480.0f);
    // The asset's spacing of 20 is the whole step from one glyph to the next; the font wants only
    // the gap, 20 less the glyph width of 16.
    EXPECT_FLOAT_EQ(tb.font.space, 4.0f / 640.0f);
    EXPECT_EQ(tb.font.id, 1u);
    EXPECT_EQ(tb.flags, 0x1u | 0x8u); // right; any other vertical value centres
    EXPECT_EQ(tb.font.color.r, 200);
}

TEST_F(UITextTest, NarrowOrEmptyTextsDrawNothing)
{
    // Half a unit wide, less than the 10 units the insets take.
    Text(TextAsset(0x902, 0.5f)).Render();
    Text(TextAsset(0x903, 100.0f), "").Render();
    zUIText& missing = Text(TextAsset(0x904, 100.0f));
    missing.SetText(nullptr); // looked up: no such text asset
    missing.Render();
    EXPECT_TRUE(sDrawn.empty());
    EXPECT_STREQ(missing.GetText(), "");
}

TEST_F(UITextTest, ShrinkToFitNarrowsTheGlyphs)
{
    // Bounds 100 units wide (110 less the insets); the text 200 wide.
    zUIText& t = Text(TextAsset(0x905, 110.0f, k_ZUITEXT_FLAG_SHRINK));
    sMeasureW = 200.0f / 640.0f;
    // Far below the box height of 38/480, so only the width calls for shrinking.
    sMeasureH = 0.001f;
    t.Render();
    ASSERT_EQ(sDrawn.size(), 1u);
    // The box is 100 units and the text 200, a ratio of 0.5; the expected scale is 95 percent of
    // that, 0.475.
    const f32 sx = 0.475f;
    EXPECT_NEAR(sDrawn[0].font.width, 16.0f / 640.0f * sx, 1e-6f);
    // Step and glyph shrink alike: 9.5 less 7.6 leaves a gap of 1.9 units.
    EXPECT_NEAR(sDrawn[0].font.space, 20.0f * sx / 640.0f - 16.0f / 640.0f * sx, 1e-6f);
    EXPECT_FLOAT_EQ(sDrawn[0].font.height, 24.0f / 480.0f);
    // A text that fits keeps its size.
    sMeasureW = 50.0f / 640.0f;
    // The same element again: the scale is worked out for each draw and the earlier shrink isn't
    // kept.
    t.Render();
    EXPECT_FLOAT_EQ(sDrawn[1].font.width, 16.0f / 640.0f);
}

TEST_F(UITextTest, JapaneseScalesMarkedTextsWithoutAGap)
{
    xSTSetLocalizationCode("JP");
    // SetUp has already run the init for US, so it must run again after the language changes.
    zUITextInitSystem();
    ASSERT_TRUE(zUITextIsCJK());
    zUIText& t = Text(TextAsset(0x906, 320.0f, k_ZUITEXT_FLAG_CJK_SCALE));
    t.Render();
    ASSERT_EQ(sDrawn.size(), 1u);
    const f32 h = 24.0f / 480.0f * 1.15f;
    EXPECT_NEAR(sDrawn[0].font.width, 16.0f / 640.0f * 1.15f, 1e-6f);
    EXPECT_NEAR(sDrawn[0].font.height, h, 1e-6f);
    EXPECT_EQ(sDrawn[0].font.space, 0.0f);
    // The larger glyphs are 27.6 units high, and the box moves up by 0.075 of that, about 2.07
    // units, from 50 to 47.93.
    EXPECT_NEAR(sDrawn[0].bounds.y, 0.1f + 2.0f / 480.0f - 0.075f * h, 1e-6f);
    // Unmarked: the normal size, still no gap.
    Text(TextAsset(0x907, 320.0f)).Render();
    EXPECT_FLOAT_EQ(sDrawn[1].font.width, 16.0f / 640.0f);
    EXPECT_EQ(sDrawn[1].font.space, 0.0f);
}

TEST_F(UITextTest, TheShadowFadesWithTheMotion)
{
    zUIText& t = Text(TextAsset(0x908, 100.0f));
    zUIMotionAsset m = {};
    m.head.id = 0x909;
    m.totalTime = 1.0f;
    m.cmdCount = 1;
    m.cmdSize = sizeof(zUIMotionCmdOpacity);
    // The commands follow the motion's head directly in memory, so head and command are copied
    // into one block. The element works from this block, which must stay alive until the update is
    // done.
    std::vector<u8> bytes(sizeof(m) + sizeof(zUIMotionCmdOpacity));
    zUIMotionCmdOpacity op = {};
    op.head.type = eUIMotionCmd_Opacity;
    op.head.endTime = 1.0f;
    op.head.enabled = 1;
    op.startOpacity = 255;
    op.endOpacity = 51;
    std::memcpy(bytes.data(), &m, sizeof(m));
    std::memcpy(bytes.data() + sizeof(m), &op, sizeof(op));
    t.RunMotion(reinterpret_cast<zUIMotionAsset*>(bytes.data()), false, false);
    // Past the end time of 1 second, so the opacity has reached its end value of 51.
    t.Update(2.0f);
    EXPECT_EQ(t.current.color.a, 51);
    // The shadow keeps its own alpha of 200 as the full value and scales it by the text's: 51 *
    // 200 / 255 is 40.
    EXPECT_EQ(t.shadowColor.a, 51 * 200 / 255);
}

TEST_F(UITextTest, UserStringEditing)
{
    zUIUserString& u = User(8, 3);
    // The soft limit applies at the start; the hard limit of 8 is the most a later event can raise
    // it to.
    EXPECT_EQ(u.maxLength, 3);
    // Deleting from an empty string sends nothing.
    Send(u, eEventUIDelChar);
    EXPECT_TRUE(rec.log.empty());
    for (char c : std::string("ABCD"))
    {
        Send(u, eEventUIAddChar, (f32)c);
    }
    EXPECT_STREQ(u.textBuffer, "ABC");
    // Four characters went in and three were kept, yet the full signal comes just once.
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUIStringFull});
    rec.log.clear();
    // Raise the limit, fill to "ABCDE", then cut with (0, 3).
    Send(u, eEventUISetMaxChars, 0.0f, 6.0f);
    Send(u, eEventUIAddChar, 'D');
    Send(u, eEventUIAddChar, 'E');
    EXPECT_STREQ(u.textBuffer, "ABCDE");
    Send(u, eEventUISetMaxChars, 0.0f, 3.0f);
    EXPECT_STREQ(u.textBuffer, "ABC");
    EXPECT_EQ(u.length, 3);
    // Limits beyond the buffer or below 0 are clamped.
    Send(u, eEventUISetMaxChars, 0.0f, 200.0f);
    EXPECT_EQ(u.maxLength, 8);
    Send(u, eEventUISetMaxChars, 0.0f, -4.0f);
    EXPECT_EQ(u.maxLength, 0);
    EXPECT_EQ(u.length, 0);
    EXPECT_STREQ(u.textBuffer, "");
    // Since the log was cleared, lower limits have cut the string to exactly full and then to
    // nothing; a cut sends neither the full nor the empty signal.
    EXPECT_TRUE(rec.log.empty());
    // Deleting the last character says the string is empty.
    Send(u, eEventUISetMaxChars, 0.0f, 2.0f);
    // One character of two allowed, so the delete below is the only thing that signals.
    Send(u, eEventUIAddChar, 'Z');
    Send(u, eEventUIDelChar);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUIStringEmpty});
    // A reset restores the soft limit and empties the buffer.
    Send(u, eEventUIAddChar, 'Q');
    u.Reset();
    EXPECT_EQ(u.maxLength, 3);
    EXPECT_STREQ(u.GetText(), "");
}

TEST_F(UITextTest, TheCreditsCodeWordMatchesInAnyCase)
{
    // The word has 16 letters; a limit of 20 keeps the full signal out of the log.
    zUIUserString& u = User(20, 20);
    for (char c : std::string("hOLLOWcEDARbARGE"))
    {
        Send(u, eEventUIAddChar, (f32)c);
    }
    Send(u, eEventUISendStringAsCheat);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUISignalCreditCode});
}

TEST_F(UITextTest, SetTextWithoutATextEmptiesTheString)
{
    zUIUserString& u = User(8, 8);
    Send(u, eEventUIAddChar, 'A');
    // No text has this id. The string held "A", so emptying it is a real change and is signalled.
    zEntEvent(&u, eEventSetText, nullptr, nullptr, 0x5555);
    EXPECT_STREQ(u.textBuffer, "");
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUIStringEmpty});
    zUIText& t = Text(TextAsset(0x90A, 100.0f));
    zEntEvent(&t, eEventSetText, nullptr, nullptr, 0x5555);
    EXPECT_STREQ(t.GetText(), "");
}

// A short asset is refused (an element that never shows, without links);
// another version or type is reported and the asset used as it stands.
TEST_F(UITextTest, AnAssetOfTheWrongSizeVersionOrTypeIsReported)
{
    struct Row
    {
        const char* name;
        u16 version;
        u32 type;
        u32 cut; // bytes short of the record and its link
        bool refused;
    };
    const std::vector<Row> rows = {
        {"short of its link", 1, xStrHash("ui:text"), 8, true},
        {"short of its record", 1, xStrHash("ui:text"), 40, true},
        {"another version", 2, xStrHash("ui:text"), 0, false},
        {"another type", 1, xStrHash("ui:box"), 0, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        zUITextAsset a = TextAsset(0x950, 100.0f);
        a.ui.head.version = r.version;
        a.ui.head.type = r.type;
        zUITextAsset* asset = Asset(a, {UILink(eEventVisible, eEventVisible)});
        // Only the size passed to the init is cut; the memory behind the asset stays whole.
        const u32 size = (u32)(sizeof(zUITextAsset) + sizeof(xLinkAsset)) - r.cut;
        // zUIText_Init builds the element in memory the caller provides, so the buffer needs the
        // type's alignment, and the destructor is called by hand at the end of each pass.
        alignas(zUIText) unsigned char record[sizeof(zUIText)];
        const std::string out = Printed([&] { zUIText_Init(record, &asset->ui.head, size); });
#ifdef X_DEBUG
        EXPECT_FALSE(out.empty()); // the shared messages
#endif
        zUIText* t = std::launder(reinterpret_cast<zUIText*>(record));
        EXPECT_EQ(t->id, 0x950u);
        EXPECT_EQ(t->visible, !r.refused);
        EXPECT_EQ(t->linkCount, r.refused ? 0 : 1);
        EXPECT_EQ(t->link == nullptr, r.refused);
        sDrawn.clear();
        // With a text set, an empty draw list can only come from the refusal.
        t->SetText("X");
        t->Render();
        EXPECT_EQ(sDrawn.empty(), r.refused);
        t->~zUIText();
    }
    // The whole asset is taken as it stands.
    zUITextAsset a = TextAsset(0x951, 100.0f);
    a.ui.head.version = 1;
    a.ui.head.type = xStrHash("ui:text");
    zUITextAsset* asset = Asset(a, {UILink(eEventVisible, eEventVisible)});
    alignas(zUIText) unsigned char record[sizeof(zUIText)];
    zUIText_Init(record, &asset->ui.head, (u32)(sizeof(zUITextAsset) + sizeof(xLinkAsset)));
    zUIText* t = std::launder(reinterpret_cast<zUIText*>(record));
    EXPECT_TRUE(t->visible);
    EXPECT_EQ(t->linkCount, 1);
    t->~zUIText();
}
