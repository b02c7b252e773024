// Text layout: wrap modes, trimming, hyphens, Japanese breaks, flowing
// texts, paging, justification, the layout cache with live values, the
// markup tags and the limits of one layout.

#include "TextFixture.h"
#include "zCounter.h"
#include "zMain.h"
#include "zTimer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The expected numbers below are built from these two. A box 0.45 wide holds four cells with half
// a cell to spare, so float rounding does not decide where a line breaks.
constexpr f32 W = 0.1f, H = 0.2f;

// One call of the text callback. The bytes are copied, so a record stays readable after its layout
// is gone; colour and font are those of the box handed to the callback, with the markup before
// that run already applied.
struct Drawn
{
    std::string text;
    f32 x, y;
    xColor_tag color;
    u32 font;
};
// Shared by every test here. SetUp and LayoutTest::Render empty it; a test that draws through Draw
// directly has to clear it between two draws itself.
std::vector<Drawn> sDrawn;

// Records first, then hands on to the normal text drawing, so the pixels are still drawn. The y it
// gets is the line's lower edge: for the first line of a box at 0.1 that is 0.1 + H.
void Record(const xtextbox::jot& j, const xtextbox& tb, f32 x, f32 y)
{
    sDrawn.push_back({std::string(j.s.text, j.s.size), x, y, tb.font.color, tb.font.id});
    xtextbox::text_render(j, tb, x, y);
}
const xtextbox::callback kRecord = {Record, nullptr, nullptr};

// Font 2: every glyph, and the added space, one cell (W) wide.
xtextbox Box(f32 width, u32 flags = 0, u32 font = 2)
{
    // The alpha of 200 is deliberately not 255: a run that inherits the box's alpha can then be
    // told from one whose alpha was set or clamped to the full value.
    xtextbox tb = xtextbox::create(xfont::create(font, W, H, 0.0f, xColor_tag{255, 255, 255, 200}, screen_bounds,
                                                 xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                                   basic_rect<f32>{0.1f, 0.1f, width, 0.8f}, flags, 0.0f, 0.0f, 0.0f, 0.0f);
    // The box holds only a pointer, so the callback table has to outlive every box; kRecord has
    // static storage for that reason.
    tb.cb = &kRecord;
    return tb;
}

// The layout's lines as the bytes of their jots, '|' between lines.
std::string Lines(const xtextbox::layout& l)
{
    std::string out;
    for (u32 i = 0; i < l._lines_size; i++)
    {
        const xtextbox::jot_line& line = l.get_jot_line(i);
        if (i)
        {
            out += '|';
        }
        // first and last are indexes into the whole layout's jots, with last exclusive, so a line
        // where both are equal adds nothing.
        for (u32 k = line.first; k < line.last; k++)
        {
            const xtextbox::jot& j = l.get_jot(k);
            // A jot made by a tag is left out only when it is invisible: {n} leaves no bytes of
            // its own, while {nbsp} shows up as its space. Line feeds from plain text are kept,
            // which is why "A B\n|C" can be expected.
            if (!j.flag.ethereal && !(j.tag && j.flag.invisible))
            {
                out.append(j.s.text, j.s.size);
            }
        }
    }
    return out;
}

// Joins the recorded runs in the order they were drawn. Nothing marks the breaks between runs or
// lines, so tests that care about those look at sDrawn or use Lines.
std::string Rendered()
{
    std::string out;
    // Line feeds merge into the runs before them and draw nothing.
    for (const Drawn& d : sDrawn)
    {
        for (char c : d.text)
        {
            if (c != '\n')
            {
                out += c;
            }
        }
    }
    return out;
}

class LayoutTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        sDrawn.clear();
    }
    // Draws through the layout cache, so a second call with an unchanged box reuses the layout.
    // sDrawn afterwards holds this draw alone.
    void Render(const xtextbox& tb)
    {
        sDrawn.clear();
        Draw([&] { tb.render(true); });
    }
};
} // namespace

// With four cells to a line, "AB CD" reaches 0.4 at the C; the D would end at 0.5, past 0.45, so
// the line goes back to the space and breaks there. "ABCDEFG" has no such place to go back to, and
// there the wrap mode decides what happens to the E.
TEST_F(LayoutTest, WrapModesTrimmingHyphensAndJapaneseBreaks)
{
    Load();
    const struct
    {
        const char* text;
        f32 width;
        u32 flags;
        bool japanese;
        const char* lines;
    } cases[] = {
        {"AB CD", 0.45f, 0x00, false, "AB|CD"},
        {"ABCDEFG", 0.45f, 0x00, false, "ABCDE|FG"}, // a long word overflows by its last character
        {"ABCDEFG", 0.45f, 0x10, false, "ABCD|EFG"}, // character wrap moves that character down
        {"AB CD EF", 0.45f, 0x20, false, "AB CD"},   // no wrap: the layout ends at the overflow
        {"AB  CD", 0.45f, 0x00, false, "AB |CD"},    // two spaces at the break leave one
        {"AB-CD", 0.45f, 0x00, false, "AB-|CD"},
        {"A B\nC", 0.9f, 0x00, false, "A B\n|C"}, // a line feed ends the line untrimmed
        {"\x82\x80\x82\x81\x82\x82\x82\x83\x82\x84", 0.45f, 0x00, true, "\x82\x80\x82\x81\x82\x82\x82\x83|\x82\x84"},
        // The joining mark keeps the last two together.
        {"\x82\x80\x82\x81\x82\x82\x82\x83\xFF\xFF\x82\x84", 0.45f, 0x00, true,
         "\x82\x80\x82\x81|\x82\x82\x82\x83\xFF\xFF\x82\x84"},
        {"{wrap=none}AB CD EF", 0.45f, 0x00, false, "AB CD"},
        {"AB{n}CD", 0.9f, 0x00, false, "AB|CD"},
        {"AB{nbsp}CD", 0.45f, 0x00, false, "AB CD"}, // the space that never breaks
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // This switch is static and outlives the box, so each case sets it. The last case sets it
        // to false, which leaves it off for the tests that follow.
        xtextbox::set_japanese_word_breaking(c.japanese);
        xtextbox tb = Box(c.width, c.flags);
        tb.set_text(c.text);
        // Passing false lays the text out anew, so no case can be answered by a layout cached for
        // an earlier one.
        EXPECT_EQ(Lines(tb.temp_layout(false)), c.lines);
    }
}

// Both passes over the bytes are covered: the layout that cuts the text into jots, and the drawing
// that walks the bytes of a jot again.
TEST_F(LayoutTest, ALeadByteEndingASizedTextIsReadAlone)
{
    Load();
    // A text of exactly its size with no terminator (as texts in assets
    // are): a two-byte character's lead as its last byte takes no second
    // byte from past the end. The sanitizers see the read past the buffer.
    const std::vector<char> text = {'A', '\x82'};
    // The vector's storage is exactly two bytes long, unlike a string literal, whose hidden NUL
    // would hide a read of one byte too many.
    xtextbox tb = Box(0.9f, 0);
    tb.set_text(text.data(), u32(text.size()));
    const xtextbox::layout& l = tb.temp_layout(false);
    EXPECT_EQ(Lines(l), std::string("A\x82"));
    Render(tb);
    EXPECT_EQ(Rendered(), std::string("A\x82"));
}

TEST_F(LayoutTest, TwoTextsFlowIntoOneLine)
{
    Load();
    xtextbox tb = Box(0.9f);
    const char* texts[] = {"AB", "CD"};
    // Two separate strings, joined without a break or a space: four cells, 0.4 wide and one line
    // high.
    tb.set_text(texts, 2);
    xtextbox::layout& l = tb.temp_layout(false);
    EXPECT_EQ(Lines(l), "ABCD");
    f32 w, h;
    l.get_max_bounds(w, h);
    EXPECT_NEAR(w, 4 * W, 1e-6f);
    EXPECT_NEAR(h, H, 1e-6f);
}

TEST_F(LayoutTest, PageBreakStopsTheExtentAndRenderingPagesOn)
{
    Load();
    xtextbox tb = Box(0.9f);
    // Five lines: "A", "B" and "C" end the first page, "D" and "E" make the second. The page break
    // ends its line just as a line feed does.
    tb.set_text("A\nB\nC{pb}D\nE");
    xtextbox::layout& l = tb.temp_layout(true);
    ASSERT_EQ(l._lines_size, 5u);
    s32 count = 0;
    // A height of 1.0 has room for all five lines of 0.2, so only the page break can stop the
    // extent at 0.6. count receives the number of jots taken, the page break included, and so is
    // the place where the next page starts.
    EXPECT_NEAR(tb.yextent(1.0f, count, l, 0, -1), 3 * H, 1e-6f);
    const u32 next = (u32)count;
    EXPECT_EQ(next, l.get_jot_line(2).last);
    // The rest fits in a height of two lines.
    EXPECT_NEAR(tb.yextent(2 * H + 0.01f, count, l, (s32)next, -1), 2 * H, 1e-6f);
    // count is relative to the jot the call started from, not to the start of the layout, so the
    // start has to be added to get a position.
    EXPECT_EQ(next + (u32)count, l._jots_size);
    // Not even one line fits.
    EXPECT_EQ(tb.yextent(H * 0.5f, count, l, 0, -1), 0.0f);
    // A height too small for one line gives a count of zero, so a loop that pages by adding count
    // would make no progress here.
    EXPECT_EQ(count, 0);

    Draw([&] { tb.render(l, 0, -1); });
    EXPECT_EQ(Rendered(), "ABC"); // stops at the page break
    // These draws go through Draw and not through the Render helper, so the first page's records
    // have to be removed by hand.
    sDrawn.clear();
    Draw([&] { tb.render(l, (s32)next, -1); });
    EXPECT_EQ(Rendered(), "DE");
    ASSERT_FALSE(sDrawn.empty());
    EXPECT_NEAR(sDrawn[0].y, 0.1f + H, 1e-6f); // the page's first line at the top
}

// Flags 1 and 2 set right and centre, 4 and 8 bottom and middle. "AB" is 0.2 wide in a box of 0.5,
// which leaves 0.3: right starts at 0.4, centre at 0.25. Vertically 0.8 - 0.2 leaves 0.6, so the y
// of 0.3 becomes 0.9 at the bottom and 0.6 in the middle.
TEST_F(LayoutTest, JustificationFromTheLinesAfterTheTag)
{
    Load();
    const struct
    {
        const char* text;
        u32 flags;
        // One entry for each visible line. A justification tag leaves its own line where it was
        // and moves the next: with {yj=center} two lines leave 0.4, half of it is added, and "CD"
        // lands at 0.7. "cent" is not an accepted value and changes nothing.
        std::vector<f32> xs, ys;
    } cases[] = {
        {"AB", 0, {0.1f}, {0.1f + H}},
        {"AB", 1, {0.1f + 0.3f}, {0.1f + H}},
        {"AB", 2, {0.1f + 0.15f}, {0.1f + H}},
        {"AB", 4, {0.1f}, {0.1f + H + 0.8f - H}},
        {"AB", 8, {0.1f}, {0.1f + H + (0.8f - H) * 0.5f}},
        {"AB{xj=right}\nCD", 0, {0.1f, 0.1f + 0.3f}, {0.1f + H, 0.1f + 2 * H}},
        {"AB{yj=cent}\nCD", 0, {0.1f, 0.1f}, {0.1f + H, 0.1f + 2 * H}},
        {"AB{yj=center}\nCD", 0, {0.1f, 0.1f}, {0.1f + H, 0.1f + 2 * H + (0.8f - 2 * H) * 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " flags " << c.flags);
        xtextbox tb = Box(0.5f, c.flags);
        tb.set_text(c.text);
        Render(tb);
        std::vector<Drawn> lines;
        for (const Drawn& d : sDrawn)
        {
            // Runs of nothing but line feeds are dropped, so that the records left match the
            // expected lines one to one.
            if (d.text.find_first_not_of("\n") != std::string::npos)
            {
                lines.push_back(d);
            }
        }
        ASSERT_EQ(lines.size(), c.xs.size());
        for (size_t i = 0; i < lines.size(); i++)
        {
            EXPECT_NEAR(lines[i].x, c.xs[i], 1e-5f) << i;
            EXPECT_NEAR(lines[i].y, c.ys[i], 1e-5f) << i;
        }
    }
}

// The cache depends on what can move a line break. Colour, position and justification are applied
// to a finished layout and may share it; width, glyph size, wrap mode and text may not.
// Justification and wrap sit in the same flags field, yet only the wrap bits cause a miss.
TEST_F(LayoutTest, CacheHitsOnColourAndPositionMissesOnWidthAndText)
{
    Load();
    xtextbox tb = Box(0.5f);
    tb.set_text("AB CD");
    xtextbox_reset_layout_stats();
    // Kept as a pointer because a hit has to return this very layout, not just an equal one. The
    // cases that hit come before those that miss, so no new layout has been made by the time it is
    // compared.
    xtextbox::layout* first = &tb.temp_layout(true);
    const struct
    {
        const char* what;
        void (*change)(xtextbox&);
        bool hit;
    } cases[] = {
        {"same", [](xtextbox&) {}, true},
        {"colour",
         [](xtextbox& t) {
             t.font.color = xColor_tag{1, 2, 3, 4};
         },
         true},
        {"position",
         [](xtextbox& t) {
             t.bounds.x = 0.3f;
             t.bounds.y = 0.4f;
         },
         true},
        {"justification", [](xtextbox& t) { t.flags = 1; }, true},
        {"width", [](xtextbox& t) { t.bounds.w = 0.6f; }, false},
        {"font size", [](xtextbox& t) { t.font.width = 0.05f; }, false},
        {"wrap", [](xtextbox& t) { t.flags = 0x10; }, false},
        {"text", [](xtextbox& t) { t.set_text("AB CE"); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case changes a fresh copy, so changes do not pile up and each one is measured
        // against the box that filled the cache.
        xtextbox changed = tb;
        c.change(changed);
        u32 hits0, misses0, hits1, misses1;
        xtextbox_layout_stats(hits0, misses0);
        xtextbox::layout& l = changed.temp_layout(true);
        xtextbox_layout_stats(hits1, misses1);
        EXPECT_EQ(hits1 - hits0, c.hit ? 1u : 0u);
        EXPECT_EQ(misses1 - misses0, c.hit ? 0u : 1u);
        if (c.hit)
        {
            EXPECT_EQ(&l, first);
            // A hit has to bring the layout's own box up to date; otherwise text that moved would
            // be drawn where it was first laid out.
            EXPECT_EQ(l.tb.bounds.x, changed.bounds.x); // the new settings take effect
        }
    }
    // Without the cache every lookup lays out anew.
    u32 h0, m0, h1, m1;
    xtextbox_layout_stats(h0, m0);
    tb.temp_layout(false);
    xtextbox_layout_stats(h1, m1);
    EXPECT_EQ(m1 - m0, 1u);
    // Cached layouts hold on to their blocks, so the pools can be full again only after the cache
    // is cleared. A count below XTEXTBOX_BLOCKS afterwards means a block was not given back.
    xtextbox::clear_layout_cache();
    u32 jots, lines, contexts;
    xtextbox_free_blocks(jots, lines, contexts);
    EXPECT_EQ(jots, XTEXTBOX_BLOCKS);
    EXPECT_EQ(lines, XTEXTBOX_BLOCKS);
    EXPECT_EQ(contexts, XTEXTBOX_BLOCKS);
}

// Live values are compared by the digits they show, not by the number behind them, so a running
// timer does not cost a new layout on each frame.
TEST_F(LayoutTest, TimerTagIsLaidOutAgainOnlyWhenItsDigitsChange)
{
    Load();
    // The tags find their objects by the hash of the name. The table refers to objects on this
    // test's stack, so it is closed before they go out of scope.
    zSceneObjHashtableInit(16);
    xTimer timer = {};
    timer.id = xStrHash("T");
    timer.baseType = 14;
    zSceneObjHashtableAdd(timer.id, &timer);
    _xCounter counter = {};
    counter.id = xStrHash("C");
    counter.baseType = 22;
    counter.count = 42;
    zSceneObjHashtableAdd(counter.id, &counter);

    xtextbox tb = Box(0.9f, 0, 1);
    // The last tag asks for a counter under the timer's name. The object is found but has another
    // baseType, so the tag shows nothing.
    tb.set_text("{timer:T}/{counter:C}{counter:T}");
    const struct
    {
        f32 seconds;
        const char* shown;
        // Relative to the step before, so the order of the steps matters. A started second counts
        // as whole: 75.3 and 75.1 both show 1:16, and 74.9 is the first to show 1:15. Under a
        // minute only two digits are left, and 0.2 still shows 01.
        bool relaid;
    } steps[] = {
        {75.3f, "1:16/42", true}, {75.1f, "1:16/42", false}, {74.9f, "1:15/42", true},
        {9.5f, "10/42", true},    {9.2f, "10/42", false},    {0.2f, "01/42", true},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.seconds);
        timer.secondsLeft = s.seconds;
        u32 h0, m0, h1, m1;
        xtextbox_layout_stats(h0, m0);
        Render(tb);
        xtextbox_layout_stats(h1, m1);
        EXPECT_EQ(Rendered(), s.shown);
        EXPECT_EQ(m1 - m0, s.relaid ? 1u : 0u);
    }
    // The timer is unchanged here, so the counter alone has to bring about the new text.
    counter.count = 7;
    Render(tb);
    EXPECT_EQ(Rendered(), "01/7");
    zSceneObjHashtableExit();
}

TEST_F(LayoutTest, MarkupChangesColoursFontsAndCharacters)
{
    // The inserted text holds an insert itself, so "xy" and "z" have to arrive as separate runs
    // before the layout returns to the "c" of the outer text. Texts are added before Load.
    AddText("INS", "xy{i:INS2}");
    AddText("INS2", "z");
    Load();
    const struct
    {
        const char* text;
        std::vector<std::string> runs;
        // Components are scaled to 255 and rounded: 0.5 gives 127.5, so 128, and halving that
        // gives 64. {a+1} stops at 255, and a reset returns to the box's own 200. Eight digits in
        // {c=} change red, green and blue only; the alpha stays 200.
        std::vector<xColor_tag> colors;
    } cases[] = {
        {"{a=0.5}A{a*0.5}B{a+1}C{reset=a}D",
         {"A", "B", "C", "D"},
         {{255, 255, 255, 128}, {255, 255, 255, 64}, {255, 255, 255, 255}, {255, 255, 255, 200}}},
        {"{c=ff0000}A{c=80ff0000}B{~:c}C", {"A", "B", "C"}, {{255, 0, 0, 200}, {255, 0, 0, 200}, {255, 255, 255, 200}}},
        {"{c=ff}A{c=123}B", {"A", "B"}, {{255, 255, 255, 200}, {255, 255, 255, 200}}}, // fewer than 6 digits: no effect
        {"{r*0.5}{g=0}A", {"A"}, {{128, 0, 255, 200}}},
        {"{}x", {"{", "x"}, {{255, 255, 255, 200}, {255, 255, 255, 200}}},
        {"{{", {"{{"}, {{255, 255, 255, 200}}},
        {"a{bc", {"a{bc"}, {{255, 255, 255, 200}}},                                  // no closing brace: plain text
        {"a{unknown=1}b", {"a", "b"}, {{255, 255, 255, 200}, {255, 255, 255, 200}}}, // unknown tags vanish
        {"ab{i:INS}c",
         {"ab", "xy", "z", "c"},
         {{255, 255, 255, 200}, {255, 255, 255, 200}, {255, 255, 255, 200}, {255, 255, 255, 200}}},
        {"ab{i:NONE}c", {"ab", "c"}, {{255, 255, 255, 200}, {255, 255, 255, 200}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        xtextbox tb = Box(0.9f, 0, 1);
        tb.set_text(c.text);
        Render(tb);
        // Stops the test on a difference, since the loop indexes the expected runs and colours by
        // the number of recorded ones.
        ASSERT_EQ(sDrawn.size(), c.runs.size());
        for (size_t i = 0; i < sDrawn.size(); i++)
        {
            EXPECT_EQ(sDrawn[i].text, c.runs[i]) << i;
            EXPECT_EQ(sDrawn[i].color.r, c.colors[i].r) << i;
            EXPECT_EQ(sDrawn[i].color.g, c.colors[i].g) << i;
            EXPECT_EQ(sDrawn[i].color.b, c.colors[i].b) << i;
            EXPECT_EQ(sDrawn[i].color.a, c.colors[i].a) << i;
        }
    }
    // {f=N} below the number of fonts switches the font.
    xtextbox tb = Box(0.9f, 0, 1);
    // The box starts in font 1. {f=9} is past the last font and is ignored, so C stays in font 0
    // and does not fall back to the box's font; only the reset brings font 1 back.
    tb.set_text("A{f=0}B{f=9}C{reset=f}D");
    Render(tb);
    ASSERT_EQ(sDrawn.size(), 4u);
    EXPECT_EQ(sDrawn[0].font, 1u);
    EXPECT_EQ(sDrawn[1].font, 0u);
    EXPECT_EQ(sDrawn[2].font, 0u);
    EXPECT_EQ(sDrawn[3].font, 1u);
}

namespace
{
int sMine = 0;
// Counts its calls and leaves the box alone, so a text whose alpha does not change shows that this
// handler ran in place of the built-in one.
void MyAlpha(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    sMine++;
}
} // namespace

TEST_F(LayoutTest, RegisteredNameReplacesTheBuiltInRow)
{
    Load();
    EXPECT_EQ(xtextbox_tag_count(), 58u);
    const xtextbox::tag_type mine[] = {{substr{"ALPHA", 5}, MyAlpha, nullptr, nullptr},
                                       {substr{"zzz", 3}, MyAlpha, nullptr, nullptr}};
    // Names are compared without regard to case: "ALPHA" takes over the existing "alpha" row and
    // "zzz" is appended, so two registrations raise the count by one, from 58 to 59.
    xtextbox::register_tags(mine, 2);
    EXPECT_EQ(xtextbox_tag_count(), 59u);
    s32 index = 0;
    const xtextbox::tag_type* row = xtextbox::find_format_tag(substr{"alpha", 5}, index);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parse_tag, MyAlpha);
    EXPECT_EQ(xtextbox::find_format_tag(substr{"nope", 4}, index), nullptr);
    // A name that is not found also sets the index, to -1, so the row of the previous search does
    // not linger in it.
    EXPECT_EQ(index, -1);
    sMine = 0;
    xtextbox tb = Box(0.9f, 0, 1);
    // "alpha" and "a" are separate rows. Replacing the first leaves A at the box's 200, while
    // {a=0.5} still gives B 128.
    tb.set_text("{alpha=0.5}A{a=0.5}B");
    Render(tb);
    EXPECT_EQ(sMine, 1);
    ASSERT_EQ(sDrawn.size(), 2u);
    EXPECT_EQ(sDrawn[0].color.a, 200);
    EXPECT_EQ(sDrawn[1].color.a, 128);
}

TEST_F(LayoutTest, MultiArgumentTagsAreReadIntoEntries)
{
    Load();
    // Spaces around names, operators and arguments are dropped, and the empty piece between the
    // two semicolons makes no entry, which leaves four: tex, dst, off and scale.
    const char tag[] = "{tex : NAME ; dst = 0, 0.5 ,1,2 ; off=1,1;;scale=font_height}";
    const xtextbox::tag_entry_list l = xtextbox::read_tag(substr{tag, sizeof(tag) - 1});
    ASSERT_EQ(l.size, 4u);
    EXPECT_FALSE(l.overflow);
    EXPECT_EQ(std::string(l.entries[0].name.text, l.entries[0].name.size), "tex");
    EXPECT_EQ(l.entries[0].op, ':');
    ASSERT_EQ(l.entries[0].args_size, 1u);
    EXPECT_EQ(std::string(l.entries[0].args[0].text, l.entries[0].args[0].size), "NAME");
    const xtextbox::tag_entry* dst = xtextbox::find_entry(l, substr{"DST", 3});
    ASSERT_NE(dst, nullptr);
    f32 v[4];
    ASSERT_EQ(xtextbox::read_list(*dst, v, 4), 4u);
    EXPECT_EQ(v[1], 0.5f);
    EXPECT_EQ(v[3], 2.0f);
    s32 n[2];
    EXPECT_EQ(xtextbox::read_list(*xtextbox::find_entry(l, substr{"off", 3}), n, 2), 2u);
    EXPECT_EQ(n[0], 1);
}

TEST_F(LayoutTest, LayoutLimitsEndTheLayoutAtTheLastJotThatFits)
{
    // The text inserts itself, so only the nesting limit ends it. Each level draws one "x" before
    // going deeper, which gives 16 runs.
    AddText("LOOP", "x{i:LOOP}");
    Load();
    zSceneObjHashtableInit(16);
    xTimer timer = {};
    timer.id = xStrHash("T");
    timer.baseType = 14;
    timer.secondsLeft = 5.0f;
    zSceneObjHashtableAdd(timer.id, &timer);

    std::string many;
    for (int i = 0; i < 70; i++)
    {
        many += "{timer:T}";
    }
    std::string entries = "{tex:A";
    // With the leading tex this makes 21 entries in a single tag, and the list below gives dst 41
    // arguments. In both cases the layout ends at that tag: "ab" is drawn and "cd" is not.
    for (int i = 0; i < 20; i++)
    {
        entries += ";e" + std::to_string(i) + "=1";
    }
    entries += "}";
    std::string args = "{tex:A;dst=";
    for (int i = 0; i < 40; i++)
    {
        args += "1,";
    }
    args += "1}";
    const std::string long_text(1200, 'A');
    const struct
    {
        std::string text;
        const char* message;
        // Bounds on the number of recorded runs, both inclusive. They hold in every build, whereas
        // the messages are looked for only under X_DEBUG.
        size_t drawn_min, drawn_max;
    } cases[] = {
        {"{i:LOOP}", "text_stack_size < MAX_RECUR", 16, 16}, // 16 nested inserts, then the end
        {many, "dynamics_size < MAX_DYNAMICS", 64, 64},      // 64 live values
        {"ab" + entries + "cd", "entries_used < MAX_ENTRIES", 1, 1},
        {"ab" + args + "cd", "args_used < MAX_ARGS", 1, 1},
        {long_text, "Out of jot blocks!!", 1, 2000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The message appears while a text is being laid out, so the render inside the capture
        // must not find a finished layout in the cache.
        xtextbox::clear_layout_cache();
        // No wrap and a very wide box keep the box's width from ending the timer and tag cases
        // before the limit under test does.
        xtextbox tb = Box(100.0f, 0x20, 1);
        tb.set_text(c.text.c_str());
        BeginCapture();
        Render(tb);
        const std::string out = EndCapture();
#ifdef X_DEBUG
        EXPECT_NE(out.find(c.message), std::string::npos) << out.substr(0, 400);
#endif
        EXPECT_GE(sDrawn.size(), c.drawn_min);
        EXPECT_LE(sDrawn.size(), c.drawn_max);
        // The box stays drawable and the pools come back.
        Render(tb);
        xtextbox::clear_layout_cache();
        u32 jots, lines, contexts;
        xtextbox_free_blocks(jots, lines, contexts);
        EXPECT_EQ(jots, XTEXTBOX_BLOCKS);
        EXPECT_EQ(contexts, XTEXTBOX_BLOCKS);
    }
    zSceneObjHashtableExit();
}

TEST_F(LayoutTest, EmptyBoxLaysOutToNothing)
{
    Load();
    xtextbox tb = Box(0.5f);
    tb.set_text(nullptr);
    Render(tb);
    EXPECT_TRUE(sDrawn.empty());
    // Starts at a value other than zero, so the check shows that yextent writes the count even
    // when there is nothing to measure.
    s32 count = 5;
    EXPECT_EQ(tb.yextent(1.0f, count, true), 0.0f);
    EXPECT_EQ(count, 0);
}

// Jots point into the caller's text and do not copy it, so the cache has to compare the address as
// well as the bytes. Otherwise a box could be given jots whose text has since been freed.
TEST_F(LayoutTest, EqualTextAtAnotherAddressIsLaidOutAnew)
{
    Load();
    // Two string objects, because equal literals may share one address and the second lookup would
    // then rightly be a hit.
    std::string a = "AB CD", b = "AB CD";
    xtextbox tb = Box(0.9f);
    tb.set_text(a.c_str());
    xtextbox::layout& first = tb.temp_layout(true);
    EXPECT_EQ(first.get_jot(0).s.text, a.c_str());
    // Same bytes elsewhere: the jots must not point into the first copy.
    tb.set_text(b.c_str());
    u32 h0, m0, h1, m1;
    xtextbox_layout_stats(h0, m0);
    xtextbox::layout& second = tb.temp_layout(true);
    xtextbox_layout_stats(h1, m1);
    EXPECT_EQ(m1 - m0, 1u);
    EXPECT_EQ(second.get_jot(0).s.text, b.c_str());
}

// The start-up progress line: the loaded part in the box's colour at twice
// the glyph size in font 0, the rest in white.
TEST_F(LayoutTest, ProgressLineColoursItsLoadedPart)
{
    Load();
    const struct
    {
        s32 percent;
        // Half of seven letters is 3.5, cut down to three: "LOA" and "DING". At 0 and at 100
        // percent there is a single run, with no empty one beside it.
        std::vector<std::string> runs;
        std::vector<bool> white;
    } cases[] = {
        {0, {"LOADING"}, {true}},
        {50, {"LOA", "DING"}, {false, true}},
        {100, {"LOADING"}, {false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.percent);
        char line[128];
        zMainProgressText("LOADING", c.percent, line, sizeof(line));
        xtextbox tb = Box(0.9f, 0, 1);
        tb.font.color = xColor_tag{255, 230, 0, 255};
        tb.set_text(line);
        Render(tb);
        ASSERT_EQ(sDrawn.size(), c.runs.size());
        for (size_t i = 0; i < sDrawn.size(); i++)
        {
            EXPECT_EQ(sDrawn[i].text, c.runs[i]);
            EXPECT_EQ(sDrawn[i].font, 0u);
            // Blue alone tells the two colours apart: it is 0 in the box's colour and 255 in
            // white.
            EXPECT_EQ(sDrawn[i].color.b, c.white[i] ? 255 : 0) << i;
        }
        xtextbox::layout& l = tb.temp_layout(true);
        EXPECT_NEAR(l.get_jot_line(0).bounds.h, 2 * H, 1e-6f);
    }
}

// An inline image by name or by "0x" and its id: scale=font_height makes it
// one glyph cell high with the texture's aspect; a missing texture shows
// nothing and takes no room.
TEST_F(LayoutTest, InlineImageTakesItsScaledRoomInTheLine)
{
    Load();
    char byId[64];
    std::snprintf(byId, sizeof(byId), "A{tex:0x%08X;scale=font_height}B", xStrHash("font_qv"));
    // The texture's 256 pixels as parts of a 640 by 480 screen: 0.4 wide and 0.533 high. Scaled to
    // a glyph height of 0.2, the width becomes 0.4 * 0.2 / 0.533, or 0.15.
    const f32 tw = 256.0f / 640.0f, th = 256.0f / 480.0f;
    const struct
    {
        const char* text;
        // A negative size marks a case in which no image jot may exist at all.
        f32 w, h;
    } cases[] = {
        {"A{tex:font_qv;scale=font_height}B", tw * H / th, H},
        {byId, tw * H / th, H},
        {"A{tex:font_qv;scale=screen;off=0.5,0.25}B", 0.5f, 0.25f},
        {"A{tex:nothing}B", -1.0f, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        xtextbox::clear_layout_cache();
        xtextbox tb = Box(0.9f, 0, 1);
        tb.set_text(c.text);
        xtextbox::layout& l = tb.temp_layout(true);
        const xtextbox::jot* image = nullptr;
        for (u32 k = 0; k < l._jots_size; k++)
        {
            // The image is recognised as the jot that has both a tag and stored context; the
            // letters beside it do not have both.
            if (l.get_jot(k).context_size != 0 && l.get_jot(k).tag != nullptr)
            {
                image = &l.get_jot(k);
            }
        }
        if (c.w < 0.0f)
        {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->flag.invisible);
        EXPECT_NEAR(image->bounds.w, c.w, 1e-5f);
        EXPECT_NEAR(image->bounds.h, c.h, 1e-5f);
        // Bounds are relative to the baseline with y growing downwards, so minus the height makes
        // the image stand on the line with its top edge above it.
        EXPECT_NEAR(image->bounds.y, -c.h, 1e-5f);
        Render(tb); // draws A, the image and B
        // The image is not drawn through the text callback, so only the letters are recorded.
        EXPECT_EQ(Rendered(), "AB");
    }
}

namespace
{
// A tag that, in the middle of a layout, does what another thread may do
// at a scheduling point there: clears the layout cache and lays out texts
// of its own through it until the cache has turned over.
void OtherThreadMeanwhile(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    xtextbox::clear_layout_cache();
    // Two more than the cache can hold, each with a different text so that none is a hit: no slot
    // keeps what it held before. These texts contain no tag, so this handler does not call itself
    // again.
    for (u32 i = 0; i < XTEXTBOX_MAX_LAYOUTS + 2; i++)
    {
        xtextbox other = Box(0.3f);
        const std::string text = "other text number " + std::to_string(i);
        other.set_text(text.c_str());
        other.yextent(true);
    }
}
void NothingMeanwhile(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
}
} // namespace

// The two tags differ only in their side effect, so the quiet text gives the expected result for
// the other. Five cells fit in 0.55: "ab cd" fits exactly, but the tag is no place to break, so
// the "e" sends all of "cdef" to the next line.
TEST_F(LayoutTest, ALayoutPartWayThroughSurvivesTheCacheClearedAndReused)
{
    Load();
    const xtextbox::tag_type meanwhile[] = {{substr{"meanwhile", 9}, OtherThreadMeanwhile, nullptr, nullptr},
                                            {substr{"nothing", 7}, NothingMeanwhile, nullptr, nullptr}};
    xtextbox::register_tags(meanwhile, 2);
    xtextbox quiet = Box(0.55f);
    quiet.set_text("ab cd{nothing}ef gh ij kl mn");
    // Copied into strings, because the layout this came from is thrown out of the cache once the
    // second text is laid out.
    const std::string expected = Lines(quiet.temp_layout(true));
    Render(quiet);
    const std::string expectedDrawn = Rendered();
    ASSERT_EQ(expected, "ab|cdef|gh ij|kl mn");

    xtextbox tb = Box(0.55f);
    tb.set_text("ab cd{meanwhile}ef gh ij kl mn");
    EXPECT_EQ(Lines(tb.temp_layout(true)), expected);
    // Draws after the cache has been turned over, so the drawing is checked as well as the layout
    // returned above.
    Render(tb);
    EXPECT_EQ(Rendered(), expectedDrawn);
}
