// Level text boxes over the test fonts: the text from ids and pieces,
// growth and centring, the backdrops drawn into the frame buffer, the
// active list, events and bad assets.

#include "TextFixture.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xString.h"
#include "zTextBox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using A = ztextbox::asset_type;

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

// A valid asset with no text and no links, for the tests to change one field at a time. Its box
// covers 320 by 96 pixels of the 640 by 480 screen, and its backdrop type draws nothing, so a test
// that wants to see blue must choose another.
A Asset()
{
    A a{};
    a.head.base.id = 0x7001;
    a.head.type = xStrHash("game_object:text_box");
    a.head.version = 4;
    a.bounds = {0.2f, 0.3f, 0.5f, 0.2f};
    a.font = 2;
    a.size = {0.04f, 0.1f};
    a.color = xColor_tag{255, 255, 255, 255};
    a.expand = ztextbox::MAX_EX;
    a.backdrop.type = 4;
    a.backdrop.color = xColor_tag{0, 0, 255, 255};
    return a;
}

struct TextBoxTest : TextTest
{
    // Sized once and never resized, because a box goes back to its asset after loading, for
    // instance to restore the text on a reset. A move of the elements would leave the boxes with
    // stale pointers.
    std::vector<A> assets = std::vector<A>(4);
    ztextbox boxes[4];

    void SetUp() override
    {
        TextTest::SetUp();
        AddText("ABC", "abc");
        AddText("LONG", "one two three four five six seven eight nine ten");
        Load();
        ztextbox::init();
    }

    // Loading into the same slot reuses the box. References from earlier calls with the same `i`
    // name the same object, so a test must finish with one before it makes the next.
    ztextbox& Make(const A& a, int i = 0)
    {
        assets[i] = a;
        ztextbox::load(&boxes[i], &assets[i].head, sizeof(A));
        return boxes[i];
    }

    // Blue pixels (the backdrop's colour) of the frame after drawing `b`.
    int Blue(ztextbox& b)
    {
        // The frame buffer keeps what the previous call drew, so without this an undrawn backdrop
        // would still be counted.
        Clear();
        Draw([&] { b.render(); });
        int n = 0;
        for (u32 y = 0; y < 480; y += 4)
        {
            for (u32 x = 0; x < 640; x += 4)
            {
                // The mask leaves out the top byte, and blue is accepted at either end of the
                // other three, so the count does not depend on the channel order.
                n += (Pixel(x, y) & 0xFFFFFF) == 0x0000FF || (Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
            }
        }
        return n;
    }
};

TEST_F(TextBoxTest, TextComesFromIdsAndPiecesAndIdZeroKeepsIt)
{
    A a = Asset();
    a.text = xStrHash("ABC");
    ztextbox& b = Make(a);
    char out[32];
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "abc");
    // The suffix picks the overload that takes an id; a plain 0 could also be a null text pointer
    // and would not compile.
    b.set_text(0u);
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "abc");
    b.add_text("def");
    // Room for four characters and the terminator, so "abcdef" has to be cut to "abcd".
    char five[5];
    b.get_text(five, sizeof(five));
    EXPECT_STREQ(five, "abcd");
    b.add_text(0x1234u); // unknown: ignored
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "abcdef");
    b.set_text(0x1234u); // unknown: cleared
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "");
    // Sixteen pieces at most.
    for (int i = 0; i < 16; i++)
    {
        b.add_text("x");
    }
    // The clear above gave back all the pieces, so this is the seventeenth. It is reported and
    // dropped, and the sixteen before it stay.
    const std::string printed = CapturePrinted([&] { b.add_text("y"); });
    EXPECT_TRUE(Reported(printed, "segments_size < ztextbox::MAX_SEGMENTS"));
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "xxxxxxxxxxxxxxxx");
}

TEST_F(TextBoxTest, EventsShowHideAndSetTheText)
{
    A a = Asset();
    a.text = xStrHash("ABC");
    ztextbox& b = Make(a);
    EXPECT_FALSE(b.flag.active);
    const f32 zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The first parameter of this event is a text id, and zero shows the box without changing its
    // text.
    ztextbox::cb_dispatch(nullptr, &b, eEventVisible, zero, nullptr, 0);
    EXPECT_TRUE(b.flag.active);
    char out[32];
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "abc");
    // The id travels as the bit pattern of a float. Converting it by value would round a large
    // hash, and the text would not be found.
    const f32 longText[4] = {std::bit_cast<f32>(xStrHash("LONG")), 0.0f, 0.0f, 0.0f};
    ztextbox::cb_dispatch(nullptr, &b, eEventSetText, longText, nullptr, 0);
    // A size of 4 cuts the long text down to "one", which is enough to recognise it.
    b.get_text(out, 4);
    EXPECT_STREQ(out, "one");
    ztextbox::cb_dispatch(nullptr, &b, eEventClearText, nullptr, nullptr, 0);
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "");
    ztextbox::cb_dispatch(nullptr, &b, eEventInvisible, nullptr, nullptr, 0);
    EXPECT_FALSE(b.flag.active);
    // Shown again first, so that the check after the reset proves the reset hides the box.
    ztextbox::cb_dispatch(nullptr, &b, eEventVisible, nullptr, nullptr, 0);
    ztextbox::cb_dispatch(nullptr, &b, eEventReset, nullptr, nullptr, 0);
    EXPECT_FALSE(b.flag.active);
    b.get_text(out, sizeof(out));
    EXPECT_STREQ(out, "abc");
}

TEST_F(TextBoxTest, TheActiveListKeepsTheMostRecentFirst)
{
    ztextbox& a = Make(Asset(), 0);
    ztextbox& b = Make(Asset(), 1);
    ztextbox& c = Make(Asset(), 2);
    a.activate();
    b.activate();
    c.activate();
    // Linking a box that is already first would make it its own successor, and walking the list
    // would never end.
    c.activate(); // again: no change
    EXPECT_EQ(ztextbox::first_active(), &c);
    EXPECT_EQ(c.next, &b);
    // The three removals take the first, then the last, then the only box, which are the cases
    // where the links are mended differently.
    c.deactivate();
    EXPECT_EQ(ztextbox::first_active(), &b);
    a.deactivate();
    EXPECT_EQ(b.next, nullptr);
    b.deactivate();
    EXPECT_EQ(ztextbox::first_active(), nullptr);
}

TEST_F(TextBoxTest, GrowthRaisesTheTopByItsShareAndNeverShrinks)
{
    // One line of the short text fits the asset's height: no change.
    A a = Asset();
    a.text = xStrHash("ABC");
    a.expand = ztextbox::EX_CENTER;
    a.max_height = 0.9f;
    ztextbox& s = Make(a);
    s.refresh();
    EXPECT_FLOAT_EQ(s.tb.bounds.h, 0.2f);
    EXPECT_FLOAT_EQ(s.tb.bounds.y, 0.3f);

    // The long text takes several lines: the box grows by g and, growing
    // from its centre, its top rises by g / 2.
    struct
    {
        u32 expand;
        f32 share;
    } cases[] = {{ztextbox::EX_UP, 1.0f}, {ztextbox::EX_CENTER, 0.5f}, {ztextbox::EX_DOWN, 0.0f}};
    for (const auto& c : cases)
    {
        a.text = xStrHash("LONG");
        a.expand = c.expand;
        ztextbox& b = Make(a);
        b.refresh();
        const f32 g = b.tb.bounds.h - 0.2f;
        // Real growth is required first, since with g at zero the check of the top would pass for
        // each direction.
        EXPECT_GT(g, 0.05f) << c.expand;
        // For example, with g at 0.2 the top moves from 0.3 to 0.1 when growing up and to 0.2 from
        // the centre, and stays at 0.3 when growing down.
        EXPECT_NEAR(b.tb.bounds.y, 0.3f - c.share * g, 1e-5f) << c.expand;
        // The font's clip has to follow the box, or the lines gained by growing would be cut off.
        EXPECT_FLOAT_EQ(b.tb.font.clip.h, b.tb.bounds.h);
    }
    // Never beyond the maximum (only whole lines that fit it count), and
    // not at all when it is not above the asset's height.
    a.max_height = 0.35f;
    // The asset still has the long text and the downward growth of the loop's last row.
    ztextbox& m = Make(a);
    m.refresh();
    // Only a lower and an upper limit are checked, because the height stops at the last whole line
    // that fits within 0.35.
    EXPECT_GT(m.tb.bounds.h, 0.25f);
    EXPECT_LE(m.tb.bounds.h, 0.35f);
    a.max_height = 0.2f;
    ztextbox& n = Make(a);
    n.refresh();
    EXPECT_FLOAT_EQ(n.tb.bounds.h, 0.2f);
    // Centring on the screen comes after growth.
    a.max_height = 0.35f;
    a.autoCenterOnScreen = 1;
    ztextbox& k = Make(a);
    k.refresh();
    // The width stays 0.5, so the left edge is half of the remaining 0.5.
    EXPECT_FLOAT_EQ(k.tb.bounds.x, 0.25f);
    // The height used is the grown one: 0.3 would give a top of 0.35, while the asset's 0.2 would
    // give 0.4.
    EXPECT_FLOAT_EQ(k.tb.bounds.y, 0.5f * (1.0f - k.tb.bounds.h));
    EXPECT_GT(k.tb.bounds.h, 0.25f);
}

TEST_F(TextBoxTest, FillAndNinePieceBackdropsDrawAndTheOthersDoNot)
{
    A a = Asset();
    // The inset must not make the backdrop smaller, as the count below expects the full rectangle.
    a.inset = {0.01f, 0.01f, 0.01f, 0.01f};
    a.backdrop.borderU = 0.25f;
    a.backdrop.borderV = 0.25f;
    a.backdrop.borderWidth = 0.05f;
    a.backdrop.borderHeight = 0.05f;
    // The rectangle of 0.5 x 0.2 of the screen, sampled every 4 pixels.
    const int whole = (320 / 4) * (96 / 4);
    for (u32 type : {0u, 3u})
    {
        a.backdrop.type = type;
        ztextbox& b = Make(a);
        // That is 80 by 24 samples, 1920 in all, with 96 either way allowed for the edges.
        EXPECT_NEAR(Blue(b), whole, whole / 20) << type;
        ztextbox::cb_dispatch(nullptr, &b, eEventFontBackdropOff, nullptr, nullptr, 0);
        EXPECT_EQ(Blue(b), 0) << type;
        ztextbox::cb_dispatch(nullptr, &b, eEventFontBackdropOn, nullptr, nullptr, 0);
        EXPECT_GT(Blue(b), 0) << type;
    }
    // 1000 stands for a type the code does not know, which must be passed over like the two that
    // draw nothing.
    for (u32 type : {2u, 4u, 1000u})
    {
        a.backdrop.type = type;
        ztextbox& b = Make(a);
        EXPECT_EQ(Blue(b), 0) << type;
    }
}

TEST_F(TextBoxTest, AnAssetTooShortForItsLinksIsRefused)
{
    A a = Asset();
    a.text = xStrHash("ABC");
    // Three links need 96 more bytes than the 136 passed to load, hence the 232 in the report.
    a.head.base.linkCount = 3;
    ztextbox& b = boxes[0];
    std::string out = CapturePrinted([&] { ztextbox::load(&b, &a.head, sizeof(A)); });
    EXPECT_TRUE(Reported(out, "Wrong asset size: 136 (expected 232)")) << out;
    // Both must be cleared, or sending an event would read links past the end of the asset.
    EXPECT_EQ(b.linkCount, 0);
    EXPECT_EQ(b.link, nullptr);
    char text[8];
    b.get_text(text, sizeof(text));
    EXPECT_STREQ(text, "");
    a.head.base.linkCount = 0;
    // Unlike the size, a wrong version is only reported, and loading goes on.
    a.head.version = 3;
    out = CapturePrinted([&] { ztextbox::load(&b, &a.head, sizeof(A)); });
    EXPECT_TRUE(Reported(out, "Wrong version: 3 (expected 4)")) << out;
    b.get_text(text, sizeof(text));
    EXPECT_STREQ(text, "abc"); // used all the same
}
TEST_F(TextBoxTest, TheBlahblahTagIsTakenOutOfTheText)
{
    // Checked first because a name that is not registered as a tag could be treated differently in
    // the text.
    EXPECT_NE(xtextbox::find_format_tag(substr::create("blahblah", 8)), nullptr);
    ztextbox& b = Make(Asset());
    b.set_text("ab{blahblah}cd");
    b.refresh();
    const xtextbox::layout& l = b.tb.temp_layout(true);
    std::string shown;
    for (u32 i = 0; i < l._jots_size; i++)
    {
        const xtextbox::jot& j = l.get_jot(i);
        // A tag still has a jot in the layout, and these flags mark the jots that are not shown.
        if (!j.flag.invisible && !j.flag.ethereal)
        {
            // The jot's text is a slice of a longer string, so its size has to be passed; it does
            // not end in a terminator of its own.
            shown.append(j.s.text, j.s.size);
        }
    }
    EXPECT_EQ(shown, "abcd");
}
} // namespace
