// Development configurations only.
// Tweak values: texts, parsing, digit editing, reset, cancel and the
// changed list.

#include "TweakTestFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const char* kColours[3] = {"{c=ff0000ff}Red", "Green", "Blue"};

TEST_F(TweakTest, ValueTextsFollowTheirWidthsAndTypes)
{
    static int i = -3;
    static unsigned short u = 7;
    static float f = 0.0f;
    static bool b = true;
    static unsigned char sel = 1;
    static unsigned flag = 0x5;
    xDebugAddTweak("V|int", &i, -100, 100, 0, 0, 0);
    xDebugAddTweak("V|uint", &u, (unsigned short)0, (unsigned short)100, 0, 0, 0);
    xDebugAddTweak("V|float", &f, -100.0f, 100.0f, 0, 0, 0);
    xDebugAddTweak("V|bool", &b, 0, 0, 0);
    xDebugAddSelectTweak("V|select", &sel, kColours, (const unsigned char*)0, 3, 0, 0, 0);
    xDebugAddTweak("V|message", "hello", 0, 0, 0);
    xDebugAddFlagTweak("V|flag", &flag, 0x4, 0, 0, 0);
    xDebugAddFlagTweak("V|flag2", &flag, 0x2, 0, 0, 0);
    EXPECT_EQ(Value("V|int", 2), "-003");
    EXPECT_EQ(Value("V|int", 0), "-3");
    EXPECT_EQ(Value("V|uint", 2), "007");
    EXPECT_EQ(Value("V|uint", -4), "7");
    struct
    {
        float v;
        int width;
        const char* text;
    } floats[] = {{0.000001f, 0, "0.0"}, {-2.5f, 0, "-2.5"},    {1.5f, -3, "1.500"},      {2.0f, 0, "2.0"},
                  {0.1f, 0, "0.1"},      {1.000001f, 0, "1.0"}, {123.456f, 0, "123.456"}, {3.14159f, 0, "3.14159"},
                  {0.25f, 2, "000.25"},  {12.5f, 0, "12.5"}};
    for (const auto& c : floats)
    {
        f = c.v;
        EXPECT_EQ(Value("V|float", c.width), c.text) << c.v;
    }
    EXPECT_EQ(Value("V|bool"), "true");
    EXPECT_EQ(Value("V|select"), "Green");
    sel = 9;
    EXPECT_EQ(Value("V|select"), "");
    EXPECT_EQ(Value("V|message"), "hello");
    EXPECT_EQ(Value("V|flag"), "true");
    EXPECT_EQ(Value("V|flag2"), "false");
    flag = 0x1;
    EXPECT_EQ(Value("V|flag"), "false");

    // A branch shows its state only while selected.
    EXPECT_EQ(Value("V"), "");
    Select("V");
    EXPECT_EQ(Value("V"), "<");
    Entry("V")->flags |= DTF_EXPANDED;
    EXPECT_EQ(Value("V"), ">");

    EXPECT_EQ(dt::calc_precision(0.25f), 2);
    EXPECT_EQ(dt::calc_precision(1e30f), 1);
    EXPECT_EQ(dt::calc_precision(NAN), 1);
    EXPECT_EQ(dt::count_digits(-100), 3);
    EXPECT_EQ(dt::count_digits(0), 1);
    EXPECT_EQ(dt::count_digits(-2147483647 - 1), 10);
    EXPECT_EQ(dt::count_digits(-10.0f), 2);
    EXPECT_EQ(dt::count_digits(0.5f), 1);
}

TEST_F(TweakTest, EditTextColoursTheFocusedDigit)
{
    static int i = 42;
    static float f = 1.5f;
    static unsigned sel = 2;
    xDebugAddTweak("Ed|int", &i, 0, 1000, 0, 0, 0);
    xDebugAddTweak("Ed|float", &f, -10.0f, 10.0f, 0, 0, 0);
    xDebugAddSelectTweak("Ed|sel", &sel, kColours, (const unsigned*)0, 3, 0, 0, 0);
    char buf[160];
    dt::write_edit_value(buf, *Entry("Ed|int"), 0);
    EXPECT_STREQ(buf, "4{c=ffdd3333}2{~:c}");
    dt::write_edit_value(buf, *Entry("Ed|int"), 2);
    EXPECT_STREQ(buf, "{c=ffdd3333}0{~:c}42");
    dt::write_edit_value(buf, *Entry("Ed|float"), -1);
    EXPECT_STREQ(buf, "1.{c=ffdd3333}5{~:c}");
    dt::write_edit_value(buf, *Entry("Ed|float"), 1);
    EXPECT_STREQ(buf, "{c=ffdd3333}0{~:c}1.5");
    dt::write_edit_value(buf, *Entry("Ed|sel"), 3);
    EXPECT_STREQ(buf, "Blue");
}

TEST_F(TweakTest, ReadingTextsChangesOnlyWhatDiffers)
{
    static bool b = false;
    static float f = 1.0f;
    static int i = 5;
    static unsigned u = 5;
    static unsigned char sel = 1;
    static unsigned flag = 0;
    static signed char s8 = 0;
    xDebugAddTweak("R|bool", &b, 0, 0, 0);
    xDebugAddTweak("R|float", &f, -10.0f, 10.0f, 0, 0, 0);
    xDebugAddTweak("R|int", &i, 0, 10, 0, 0, 0);
    xDebugAddTweak("R|uint", &u, 0u, 10u, 0, 0, 0);
    xDebugAddSelectTweak("R|sel", &sel, kColours, (const unsigned char*)0, 3, 0, 0, 0);
    xDebugAddFlagTweak("R|flag", &flag, 0x30, 0, 0, 0);
    xDebugAddTweak("R|s8", &s8, (signed char)-100, (signed char)100, 0, 0, 0);
    EXPECT_TRUE(dt::read_value(*Entry("R|bool"), "TRUE"));
    EXPECT_EQ(b, true);
    EXPECT_FALSE(dt::read_value(*Entry("R|bool"), "yes"));
    EXPECT_FALSE(dt::read_value(*Entry("R|bool"), "true"));
    EXPECT_FALSE(dt::read_value(*Entry("R|float"), "1.0005"));
    EXPECT_TRUE(dt::read_value(*Entry("R|float"), "-2.5"));
    EXPECT_FLOAT_EQ(f, -2.5f);
    // Read values are not clamped; junk reads as 0.
    EXPECT_TRUE(dt::read_value(*Entry("R|int"), "  +50"));
    EXPECT_EQ(i, 50);
    EXPECT_TRUE(dt::read_value(*Entry("R|int"), "junk"));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(dt::read_value(*Entry("R|int"), "99999999999999999999"));
    EXPECT_EQ(i, 2147483647);
    EXPECT_TRUE(dt::read_value(*Entry("R|uint"), "4000000000"));
    EXPECT_EQ(u, 4000000000u);
    EXPECT_TRUE(dt::read_value(*Entry("R|s8"), "-5"));
    EXPECT_EQ(s8, -5);
    EXPECT_TRUE(dt::read_value(*Entry("R|sel"), "red"));
    EXPECT_EQ(sel, 0);
    EXPECT_FALSE(dt::read_value(*Entry("R|sel"), "{b}RED"));
    EXPECT_FALSE(dt::read_value(*Entry("R|sel"), "Purple"));
    EXPECT_TRUE(dt::read_value(*Entry("R|flag"), "True"));
    EXPECT_EQ(flag, 0x30u);
    EXPECT_FALSE(dt::read_value(*Entry("R|flag"), "maybe"));
    EXPECT_TRUE(dt::read_value(*Entry("R|flag"), "FALSE"));
    EXPECT_EQ(flag, 0u);
    EXPECT_FALSE(dt::read_value(*Entry("R"), "1"));
}

TEST_F(TweakTest, DigitFocusAndStepsStayInRange)
{
    static int i = 95;
    static float f = 0.0f;
    static unsigned u = 3;
    static float map = 4.0f;
    static const float mapValues[3] = {1.0f, 4.0f, 9.0f};
    xDebugAddTweak("D|int", &i, 0, 100, 0, 0, 0);
    xDebugAddTweak("D|float", &f, -10.0f, 10.0f, 0, 0, 0);
    xDebugAddTweak("D|uint", &u, 0u, 5u, 0, 0, 0);
    xDebugAddSelectTweak("D|map", &map, kColours, mapValues, 3, 0, 0, 0);
    dt::value_type* v = Entry("D|int");
    for (int d : {-3, 0, 1, 2, 3, 9})
    {
        v->edit_digit = (s16)d;
        dt::clip_edit_digit(*v);
        EXPECT_EQ(v->edit_digit, d < 0 ? 0 : d > 2 ? 2 : d);
    }
    dt::value_type* fv = Entry("D|float");
    for (int d : {-9, -5, 0, 1, 2})
    {
        fv->edit_digit = (s16)d;
        dt::clip_edit_digit(*fv);
        EXPECT_EQ(fv->edit_digit, d < -5 ? -5 : d > 1 ? 1 : d);
    }
    v->edit_digit = 1;
    dt::modify_value(*v, 1);
    EXPECT_EQ(i, 100);
    dt::modify_value(*v, -20);
    EXPECT_EQ(i, 0);
    fv->edit_digit = -2;
    dt::modify_value(*fv, 3);
    EXPECT_NEAR(f, 0.03f, 1e-6);
    dt::modify_value(*fv, -100000);
    EXPECT_FLOAT_EQ(f, -10.0f);
    dt::value_type* uv = Entry("D|uint");
    uv->edit_digit = 0;
    dt::modify_value(*uv, -10);
    EXPECT_EQ(u, 0u);
    dt::value_type* mv = Entry("D|map");
    dt::modify_value(*mv, 5);
    EXPECT_FLOAT_EQ(map, 9.0f);
    dt::modify_value(*mv, -7);
    EXPECT_FLOAT_EQ(map, 1.0f);
}

TEST_F(TweakTest, ResetRestoresDefaultsBelowABranchButNotReadOnly)
{
    static int a = 1, b = 2, ro = 3;
    xDebugAddTweak("Rs|a", &a, 0, 10, 0, 0, 0);
    xDebugAddTweak("Rs|sub|b", &b, 0, 10, 0, 0, 0);
    xDebugAddTweak("Rs|ro", &ro, 0, 10, 0, 0, DTF_READ_ONLY);
    a = 7;
    b = 8;
    ro = 9;
    EXPECT_FALSE(dt::reset_value(*Entry("Rs"), false));
    EXPECT_FALSE(dt::reset_value(*Entry("Rs|ro"), false));
    EXPECT_EQ(ro, 9);
    // Only direct values of the walk are reset without recursion below; the
    // whole subtree is walked.
    EXPECT_TRUE(dt::reset_value(*Entry("Rs"), true));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(ro, 9);
    EXPECT_FALSE(dt::reset_value(*Entry("Rs"), true));

    dt::value_type* v = Entry("Rs|a");
    dt::store_value(*v);
    a = 4;
    dt::restore_value(*v);
    EXPECT_EQ(a, 1);
}

TEST_F(TweakTest, ChangedListFollowsDefaultsBeyondTwoHundredFiftySix)
{
    static bool flag = true;
    static signed char s8 = -5;
    xDebugAddTweak("C|bool", &flag, 0, 0, 0);
    xDebugAddTweak("C|s8", &s8, (signed char)-100, (signed char)100, 0, 0, 0);
    dt::value_type* v = Entry("C|bool");
    flag = false;
    dt::on_change(*v);
    EXPECT_TRUE(v->flags & DTF_CHANGED);
    EXPECT_EQ(dt::changed_values_size, 1u);
    flag = true;
    dt::on_change(*v);
    EXPECT_FALSE(v->flags & DTF_CHANGED);
    EXPECT_EQ(dt::changed_values_size, 0u);
    dt::on_change(*Entry("C|s8"));
    EXPECT_EQ(dt::changed_values_size, 0u);

    // 300 changed entries: all flagged, 256 listed.
    static int vars[300];
    static char names[300][16];
    for (int i = 0; i < 300; i++)
    {
        snprintf(names[i], sizeof(names[i]), "C|n%03d", i);
        vars[i] = 0;
        xDebugAddTweak(names[i], &vars[i], -10, 10, 0, 0, 0);
    }
    dt::flush_and_relink();
    for (int i = 299; i >= 0; i--)
    {
        vars[i] = 1;
        dt::on_change(*Entry(names[i]));
    }
    EXPECT_EQ(dt::changed_values_size, 300u);
    // Back down to 256 and one more: the list is rebuilt from the flags.
    for (int i = 0; i < 45; i++)
    {
        vars[i] = 0;
        dt::on_change(*Entry(names[i]));
    }
    EXPECT_EQ(dt::changed_values_size, 255u);
    std::vector<u16> listed(dt::changed_values, dt::changed_values + 255);
    std::sort(listed.begin(), listed.end());
    for (int i = 45; i < 300; i++)
    {
        EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), Index(names[i]))) << i;
    }
    // A relink keeps the same entries, in ascending order.
    xDebugAddTweak("C|a-new-first", &vars[0], 0, 1, 0, 0, 0);
    dt::flush_and_relink();
    EXPECT_EQ(dt::changed_values_size, 255u);
    EXPECT_FALSE(dt::need_sort_changed);
    for (u32 k = 1; k < 255; k++)
    {
        ASSERT_LT(dt::changed_values[k - 1], dt::changed_values[k]);
    }
    // Swap-removal keeps slots consistent after a sort.
    vars[100] = 0;
    dt::on_change(*Entry(names[100]));
    dt::sort_changed();
    vars[200] = 0;
    dt::on_change(*Entry(names[200]));
    EXPECT_EQ(dt::changed_values_size, 253u);
    for (u32 k = 0; k < dt::changed_values_size; k++)
    {
        EXPECT_EQ(dt::values[dt::changed_values[k]].change_index, k);
    }
}

TEST_F(TweakTest, StripUglyDropsMarkupControlAndHighBytes)
{
    char out[256];
    dt::strip_ugly(out, "\x01{c=ffffff00}Tweak Box|{a{b}c}x\ty\x7f"
                        "\x80z}");
    EXPECT_STREQ(out, "Tweak Box|x\ty\x7fz}");
    dt::strip_ugly(out, "open{never closed");
    EXPECT_STREQ(out, "open");
    char inplace[32] = "{x}a{y}b";
    dt::strip_ugly(inplace);
    EXPECT_STREQ(inplace, "ab");
    std::string huge(1000, 'q');
    dt::strip_ugly(out, huge.c_str());
    EXPECT_EQ(strlen(out), 255u);
    dt::strip_ugly(out, substr::create("ab{c}d|ignored", 6));
    EXPECT_STREQ(out, "abd");
}
} // namespace
