// Development configurations only.
// Tweak registration: every kind, read-only rules, vectors and colours,
// auto names, converters, constraints and the queries.

#include "TweakTestFixture.h"
#include "xColor.h"
#include "xVec3.h"

#include <cmath>

namespace
{
const char* kOne[1] = {"Only"};

// A number is read-only unless its minimum is below its maximum, a selection needs at least two
// labels, a flag needs a mask that is not zero, and a message needs a change handler. The table of
// expected results covers both sides of these rules.
TEST_F(TweakTest, RegistrationKindsAndTheirReadOnlyRules)
{
    static int i0 = 0, i1 = 0;
    static short s = -2;
    static signed char c = -5;
    static unsigned long ul = 6;
    static unsigned char uc = 200;
    static float f = 1.0f;
    static int sel = 0;
    static unsigned char flags8 = 0;
    static bool b = true;
    xDebugAddTweak("K|int ro", &i0, 0, 0, 0, 0, 0);
    xDebugAddTweak("K|int rw", &i1, 0, 1, 0, 0, 0);
    xDebugAddTweak("K|short", &s, (short)-10, (short)10, 0, 0, 0);
    xDebugAddTweak("K|char", &c, (signed char)-10, (signed char)-20, 0, 0, 0);
    xDebugAddTweak("K|ulong", &ul, 1ul, 9ul, 0, 0, 0);
    xDebugAddTweak("K|uchar", &uc, (unsigned char)0, (unsigned char)255, 0, 0, 0);
    xDebugAddTweak("K|float", &f, 2.0f, 1.0f, 0, 0, 0);
    xDebugAddSelectTweak("K|sel one", &sel, kOne, (const int*)0, 1, 0, 0, 0);
    // A selection without labels is accepted as a read-only entry, so the captured output must not
    // contain a failed assertion.
    BeginCapture();
    xDebugAddSelectTweak("K|sel none", &sel, nullptr, (const int*)0, 0, 0, 0, 0);
    EXPECT_EQ(EndCapture().find("ASSERTION"), std::string::npos);
    xDebugAddFlagTweak("K|flag0", &flags8, 0, 0, 0, 0);
    xDebugAddFlagTweak("K|flag4", &flags8, 4, 0, 0, 0);
    // This callback has no handlers at all and has to count the same as passing none, which leaves
    // the message read-only instead of making it a button.
    static tweak_callback empty = tweak_callback::create();
    static tweak_callback press = tweak_callback::create_change([](const tweak_info&) {});
    xDebugAddTweak("K|msg plain", "m", 0, 0, 0);
    xDebugAddTweak("K|msg empty cb", "m", &empty, 0, 0);
    xDebugAddTweak("K|msg button", "m", &press, 0, 0);
    xDebugAddTweak("K|bool", &b, 0, 0, 0);
    xDebugAddBranchTweak("K|branch", 0, 0, 0);

    struct
    {
        const char* name;
        u8 type;
        u8 size;
        bool ro;
    } want[] = {
        {"K|int ro", DTT_INT, 4, true},           {"K|int rw", DTT_INT, 4, false},
        {"K|short", DTT_INT, 2, false},           {"K|char", DTT_INT, 1, true},
        {"K|ulong", DTT_UINT, 4, false},          {"K|uchar", DTT_UINT, 1, false},
        {"K|float", DTT_FLOAT, 4, true},          {"K|sel one", DTT_SELECT, 4, true},
        {"K|sel none", DTT_SELECT, 4, true},      {"K|flag0", DTT_FLAG, 1, true},
        {"K|flag4", DTT_FLAG, 1, false},          {"K|msg plain", DTT_MESSAGE, 0, true},
        {"K|msg empty cb", DTT_MESSAGE, 0, true}, {"K|msg button", DTT_MESSAGE, 0, false},
        {"K|bool", DTT_BOOL, 1, false},           {"K|branch", DTT_BRANCH, 0, false},
    };
    for (const auto& w : want)
    {
        dt::value_type* v = Entry(w.name);
        ASSERT_NE(v, nullptr) << w.name;
        EXPECT_EQ(v->type, w.type) << w.name;
        // The size is that of the variable, and 0 for messages and branches, which have none.
        // K|ulong expects 4 bytes, so the table assumes a 32-bit unsigned long.
        EXPECT_EQ(v->value_size, w.size) << w.name;
        EXPECT_EQ((v->flags & DTF_READ_ONLY) != 0, w.ro) << w.name;
    }
    // The default is the value the variable had at registration. It keeps its sign for the signed
    // types, and 200 in an unsigned char stays 200.
    EXPECT_EQ(Entry("K|short")->int_context.value_def, -2);
    EXPECT_EQ(Entry("K|short")->int_context.value_min, -10);
    EXPECT_EQ(Entry("K|uchar")->uint_context.value_def, 200u);
    EXPECT_EQ(Entry("K|bool")->bool_context.value_def, 1);
    flags8 = 4;
    EXPECT_EQ(Value("K|flag4"), "true");
    // 3 sets bits 0 and 1 but not the bit of mask 4, so the flag reads as false.
    flags8 = 3;
    EXPECT_EQ(Value("K|flag4"), "false");

    // A name on the caller's stack must be copied.
    char onStack[16] = "K|stack";
    BeginCapture();
    xDebugAddTweak(onStack, &i1, 0, 1, 0, 0, 0);
    EXPECT_NE(EndCapture().find("tweak most likely on stack"), std::string::npos);
    // Without DTF_BUFFER the entry refers to the array on the stack, so it is removed before that
    // array goes away.
    xDebugRemoveTweak("K|stack");
    BeginCapture();
    xDebugAddTweak(onStack, &i1, 0, 1, 0, 0, DTF_BUFFER);
    EXPECT_EQ(EndCapture().find("tweak most likely on stack"), std::string::npos);
    BeginCapture();
    // A null variable is reported and the registration is dropped, so the lookup below finds
    // nothing.
    xDebugAddTweak("K|null", (int*)nullptr, 0, 1, 0, 0, 0);
    EXPECT_NE(EndCapture().find("v != 0"), std::string::npos);
    EXPECT_EQ(xDebugGetTweak("K|null"), nullptr);
}

TEST_F(TweakTest, VectorAndColourMakeSuffixedEntries)
{
    static xVec3 v = {1.0f, 2.0f, 3.0f};
    static xColor_tag col = {10, 20, 30, 40};
    xDebugAddTweak("Cam|Offset ", &v, 0, 0, 0);
    for (const char* n : {"Cam|Offset X", "Cam|Offset Y", "Cam|Offset Z"})
    {
        dt::value_type* e = Entry(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e->type, DTT_FLOAT);
        // A vector is registered without a range of its own, and its components get one of a
        // billion in both directions, which keeps them editable.
        EXPECT_EQ(e->float_context.value_min, -1e9f);
        EXPECT_EQ(e->float_context.value_max, 1e9f);
        // The names with suffixes are put together during the call, so the entries must hold
        // copies of them.
        EXPECT_TRUE(e->flags & DTF_BUFFER);
    }
    EXPECT_EQ(Entry("Cam|Offset Y")->value, &v.y);
    xDebugAddTweak("Col|", &col, 0, 0, 0);
    // The control bytes 1, 2 and 3 sort before any letter, which keeps the order Red, Green, Blue,
    // Alpha. By plain names it would be Alpha, Blue, Green, Red.
    u16 r = Index("Col|\x01"
                  "Red");
    EXPECT_EQ(Index("Col|\x02"
                    "Green"),
              r + 1);
    EXPECT_EQ(Index("Col|\x03"
                    "Blue"),
              r + 2);
    EXPECT_EQ(Index("Col|Alpha"), r + 3);
    EXPECT_EQ(dt::values[r + 3].value, &col.a);
    EXPECT_EQ(Value("Col|Alpha"), "40");

    // Long names are cut so that the suffixed names still fit.
    std::string longName(140, 'v');
    xDebugAddTweak(longName.c_str(), &v, 0, 0, 0);
    // The 140 characters are cut to 126, and the suffix makes 127, which is also the longest name
    // create_auto_name returns below.
    EXPECT_NE(Entry((longName.substr(0, 126) + "Z").c_str()), nullptr);
}

TEST_F(TweakTest, AutoNamesFollowTheProcessingRules)
{
    // With processing on, "->", "." and "::" each become a level of the menu; with it off the
    // expression is kept as written.
    EXPECT_STREQ(create_auto_name("A|", "this->m.speed", true), "A|this|m|speed");
    EXPECT_STREQ(create_auto_name("A|", "this->m.speed", false), "A|this->m.speed");
    // A leading cast and the space after it are dropped.
    EXPECT_STREQ(create_auto_name("P|", "(float) value", true), "P|value");
    EXPECT_STREQ(create_auto_name("FX|Decals|", "debug::cast_test::size", true), "FX|Decals|debug|cast_test|size");
    // A bar inside the expression discards what stands before it, and white space around the rest
    // is trimmed, so only "c" is left.
    EXPECT_STREQ(create_auto_name("X|", "a.b| \t c", true), "X|c");
    std::string big(300, 'b');
    EXPECT_EQ(strlen(create_auto_name("A|", big.c_str(), true)), 127u);

    _auto_tweak_branch("A|", "B|", 0, 0, 0);
    // The closing bar of "B|" does not create another level; the branch itself is A|B.
    dt::value_type* b = Entry("A|B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, DTT_BRANCH);
    static float speed = 3.0f;
    _auto_tweak("Auto|", "obj->speed", &speed, 0.0f, 10.0f, 0, 0, 0, true);
    EXPECT_NE(Entry("Auto|obj|speed"), nullptr);
    // The flags passed were 0, so the helper adds DTF_BUFFER itself for the name it has built.
    EXPECT_TRUE(Entry("Auto|obj|speed")->flags & DTF_BUFFER);
    static int mode = 0;
    _auto_tweak_flag("Auto|", "x.y", &mode, 8, 0, 0, 0);
    EXPECT_NE(Entry("Auto|x.y"), nullptr);
    EXPECT_EQ(Entry("Auto|x.y")->flag_context.mask, 8u);
}

TEST_F(TweakTest, ConvertersShowDegreesAndCosines)
{
    static float angle = 3.14159265f;
    static float cosine = 0.5f;
    xDebugAddTweak("Cv|angle", &angle, -1000.0f, 1000.0f, &cb_tweak_convert_degrees, 0, 0);
    // The range is given in the units shown, here 0 to 180 degrees, while the variable stores a
    // cosine between 1 and -1.
    xDebugAddTweak("Cv|cos", &cosine, 0.0f, 180.0f, &cb_tweak_convert_cos, 0, 0);
    EXPECT_NEAR(atof(Value("Cv|angle").c_str()), 180.0, 0.01);
    EXPECT_NEAR(atof(Value("Cv|cos").c_str()), 60.0, 0.01);
    // Text is read in the units shown and converted back for storing: 90 degrees become about
    // 1.5708 radians, and an angle of 0 becomes a cosine of 1.
    EXPECT_TRUE(dt::read_value(*Entry("Cv|angle"), "90"));
    EXPECT_NEAR(angle, 1.5707963f, 1e-5);
    EXPECT_TRUE(dt::read_value(*Entry("Cv|cos"), "0"));
    EXPECT_NEAR(cosine, 1.0f, 1e-5);
}

TEST_F(TweakTest, ConstraintsKeepAValueBelowOrAboveAnother)
{
    static int other = 10;
    static int own = 10;
    static float fother = 1.0f;
    static float fown = 0.5f;
    static unsigned uother = 10, uown = 10;
    // The other value is 10 in every case. The strict forms keep an integer one step away from it,
    // so 12 becomes 9 under "lt" and 10 becomes 11 under "gt".
    struct
    {
        const tweak_callback* cb;
        int edit;
        int want;
    } cases[] = {{&cb_tweak_force_lteq, 12, 10},
                 {&cb_tweak_force_lteq, 9, 9},
                 {&cb_tweak_force_lt, 12, 9},
                 {&cb_tweak_force_gt, 10, 11},
                 {&cb_tweak_force_gteq, 3, 10}};
    for (const auto& c : cases)
    {
        own = 0;
        // The same name is registered again in each round, and the new registration puts the
        // handler of that case in effect.
        xDebugAddTweak("Ct|own", &own, -100, 100, c.cb, &other, 0);
        dt::value_type* v = Entry("Ct|own");
        char text[16];
        snprintf(text, sizeof(text), "%d", c.edit);
        dt::read_value(*v, text);
        EXPECT_EQ(own, c.want);
    }
    xDebugAddTweak("Ct|f", &fown, -10.0f, 10.0f, &cb_tweak_force_lt, &fother, 0);
    dt::read_value(*Entry("Ct|f"), "2.0");
    // For a float the strict form keeps a distance of 0.001, so 2.0 against a limit of 1.0 gives
    // 0.999.
    EXPECT_FLOAT_EQ(fown, 0.999f);
    xDebugAddTweak("Ct|u", &uown, 0u, 100u, &cb_tweak_force_lt, &uother, 0);
    dt::read_value(*Entry("Ct|u"), "50");
    EXPECT_EQ(uown, 9u);
    // A value forced back to its default is no longer changed.
    own = 10;
    xDebugAddTweak("Ct|own", &own, -100, 100, &cb_tweak_force_lteq, &other, 0);
    // The default is 10 and the limit is 10 as well, so 50 is forced back to exactly the default.
    dt::read_value(*Entry("Ct|own"), "50");
    EXPECT_EQ(own, 10);
    EXPECT_FALSE(Entry("Ct|own")->flags & DTF_CHANGED);
}

TEST_F(TweakTest, SelectionQueriesAndLazyInitialisation)
{
    static int v = 1;
    xDebugAddTweak("Q|a|b", &v, 0, 10, 0, 0, 0);
    xDebugSelectTweak("Q|a|b");
    EXPECT_EQ(xDebugGetSelectedTweak(), xDebugGetTweak("Q|a|b"));
    EXPECT_TRUE(Entry("Q")->flags & DTF_EXPANDED);
    EXPECT_TRUE(Entry("Q|a")->flags & DTF_EXPANDED);
    // A branch counts as selected while the selection is anywhere below it, and the comparison
    // ignores case.
    EXPECT_TRUE(xDebugTweakSelected("Q"));
    EXPECT_TRUE(xDebugTweakSelected("q|A|b"));
    EXPECT_FALSE(xDebugTweakSelected("Q|nothing"));
    BeginCapture();
    EXPECT_EQ(xDebugGetTweak((const char*)nullptr), nullptr);
    EXPECT_NE(EndCapture().find("name != 0"), std::string::npos);

    // Registering before anything set the store up sets it up first.
    dt::debug_tweak_inited = false;
    xDebugAddTweak("Early|v", &v, 0, 10, 0, 0, 0);
    EXPECT_TRUE(dt::debug_tweak_inited);
    EXPECT_NE(xDebugGetTweak("Early|v"), nullptr);
    EXPECT_NE(xDebugGetTweak("\x01{c=ffffff00}Tweak Box|Font Size"), nullptr);
}

TEST_F(TweakTest, DebugModeShowsHidesAndSavesAtTransitions)
{
    static int v = 1;
    xDebugAddTweak("Dm|v", &v, 0, 10, 0, 0, 0);
    xprintf_display = 1;
    // Entering the mode raises the display from 1 to 2, and leaving it puts the 1 back.
    debug_mode_tweak_begin();
    EXPECT_EQ(xprintf_display, 2);
    // This call is made after each change of the display value and acts on the transition: 2 shows
    // the whole-screen menu, 1 the smaller one and 0 hides it.
    debug_mode_tweak();
    EXPECT_EQ(xprintf_display_modes, 3);
    EXPECT_FALSE(dt::hide);
    EXPECT_TRUE(dt::whole_screen);
    v = 5;
    dt::on_change(*Entry("Dm|v"));
    xprintf_display = 0;
    // Hiding the menu saves the changed entries to autotweaks.ini.
    debug_mode_tweak();
    EXPECT_TRUE(dt::hide);
    EXPECT_NE(ReadHost("autotweaks.ini").find("Dm|v"), std::string::npos);
    // The variable is set back by hand, so the 5 seen after the menu is shown again can come only
    // from loading that file.
    v = 1;
    xprintf_display = 1;
    debug_mode_tweak();
    EXPECT_FALSE(dt::whole_screen);
    EXPECT_EQ(v, 5);
    debug_mode_tweak_end();
    EXPECT_EQ(xprintf_display, 1);
    // The automatic save and load use a file of their own and leave the numbered file at index 0.
    EXPECT_EQ(dt::dump_file_index, 0u);
}
} // namespace
