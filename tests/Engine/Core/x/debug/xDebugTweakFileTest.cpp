// Development configurations only.
// Tweak files and the menu context file: exact format, round trips of all,
// changed and opened entries, loading rules, escapes, and bad input.

#include "TweakTestFixture.h"

#include <string>

namespace
{
// Removes the built-in branch so that a save of all entries holds just what a test registered, and
// selects index 0, which is tweaks0.ini. A test that needs the built-in entries has to call
// dt::reset() itself.
class TweakFileTest : public TweakTest
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        xDebugRemoveTweak("\x01{c=ffffff00}Tweak Box");
        dt::flush_and_relink();
        dt::set_dump_file_index(0);
    }
};

// This header opens a save of file 0. It is also the complete file when no entry passes the
// filter, which the tests use to prove that nothing else was written.
const char kHeader[] = "# tweaks0.ini\r\n# In-game tweak variables.\r\n";

TEST_F(TweakFileTest, SaveAllWritesHeadingsAlignedNamesAndValues)
{
    static int x = -5;
    static float y = 2.0f;
    static bool z = true;
    static const char* labels[2] = {"{c=ff0000ff}Off", "On"};
    static unsigned sel = 1;
    xDebugAddTweak("A|x", &x, -10, 10, 0, 0, 0);
    xDebugAddTweak("A|y", &y, -10.0f, 10.0f, 0, 0, 0);
    xDebugAddTweak("{c=ffffffff}B|z", &z, 0, 0, 0);
    // With a null value table the variable holds the index of the label, so sel = 1 is saved as
    // the text "On" and read back from that text as 1.
    xDebugAddSelectTweak("C|sel", &sel, labels, (const unsigned*)0, 2, 0, 0, 0);
    xDebugAddTweak("C|msg", "hi", 0, 0, 0);
    dt::save_tweaks(dt::FILTER_ALL);
    // Column: the longest raw name ("{c=ffffffff}B|z", 15) plus one.
    auto line = [](const char* name, const char* value) {
        // Padding counts the printed name, while the column comes from the longest raw name: "A|x"
        // is 3 characters and gets 13 spaces. "B|z" gets the same 13, although its raw name with
        // the colour markup is 15 long.
        return std::string(name) + std::string(16 - strlen(name), ' ') + "= " + value + "\r\n";
    };
    // Entries are written in sorted order, not in the order of registration, so C|msg comes before
    // C|sel. A blank line and a heading precede each new group.
    std::string want = std::string(kHeader) + "\r\n# Group \"A\"\r\n" + line("A|x", "-5") + line("A|y", "2.0") +
                       "\r\n# Group \"C\"\r\n" + line("C|msg", "hi") + line("C|sel", "On") + "\r\n# Group \"B\"\r\n" +
                       line("B|z", "true");
    // "{c=ffffffff}B" sorts after "C" ('{' is above the letters).
    EXPECT_EQ(ReadHost("tweaks0.ini"), want);

    // The variables are overwritten so that the old values can come back only from the file.
    x = 0;
    y = 0.0f;
    z = false;
    sel = 0;
    dt::load_tweaks();
    EXPECT_EQ(x, -5);
    EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_TRUE(z);
    EXPECT_EQ(sel, 1u);
}

TEST_F(TweakFileTest, SaveChangedAndSaveOpenedChooseTheirEntries)
{
    static int a = 1, b = 2, c = 3;
    xDebugAddTweak("G|a", &a, 0, 10, 0, 0, 0);
    xDebugAddTweak("G|b", &b, 0, 10, 0, 0, 0);
    xDebugAddTweak("H|c", &c, 0, 10, 0, 0, 0);
    dt::save_tweaks(dt::FILTER_CHANGED);
    EXPECT_EQ(ReadHost("tweaks0.ini"), kHeader);
    b = 7;
    // Assigning to the variable does not tell the tweak store anything; on_change compares it with
    // the default and marks the entry as changed.
    dt::on_change(*Entry("G|b"));
    dt::save_tweaks(dt::FILTER_CHANGED);
    EXPECT_EQ(ReadHost("tweaks0.ini"), std::string(kHeader) + "\r\n# Group \"G\"\r\nG|b = 7\r\n");
    Entry("H")->flags |= DTF_EXPANDED;
    // The open filter goes by the expanded branch and not by the changed mark: H|c is written with
    // its default 3, and the changed G|b is left out because G is closed.
    dt::save_tweaks(dt::FILTER_OPEN);
    EXPECT_EQ(ReadHost("tweaks0.ini"), std::string(kHeader) + "\r\n# Group \"H\"\r\nH|c = 3\r\n");

    // Beyond 256 changed entries the whole table is walked.
    static int many[300];
    // The names live in static storage because an entry registered without DTF_BUFFER keeps the
    // caller's pointer.
    static char names[300][16];
    for (int i = 0; i < 300; i++)
    {
        snprintf(names[i], sizeof(names[i]), "M|%03d", i);
        xDebugAddTweak(names[i], &many[i], 0, 10, 0, 0, 0);
    }
    dt::flush_and_relink();
    for (int i = 0; i < 300; i++)
    {
        many[i] = 1;
        dt::on_change(*Entry(names[i]));
    }
    dt::save_tweaks(dt::FILTER_CHANGED);
    std::string text = ReadHost("tweaks0.ini");
    EXPECT_NE(text.find("M|000 = 1"), std::string::npos);
    EXPECT_NE(text.find("M|299 = 1"), std::string::npos);
    // The column follows the longest name that is written. "M|000" has 5 characters, which puts
    // the equals sign at column 6, so the 3 characters of "G|b" are followed by 3 spaces.
    EXPECT_NE(text.find("G|b   = 7"), std::string::npos);
    EXPECT_EQ(text.find("G|a"), std::string::npos);
}

TEST_F(TweakFileTest, LoadingMatchesNamesWithoutCaseAndIgnoresWhatItCannotUse)
{
    static float speed = 1.0f;
    static bool on = false;
    static bool off = false;
    static int noload = 4;
    // The colour markup is not part of the name for matching, so the plain PLAYER|move|speed in
    // the file finds this entry.
    xDebugAddTweak("{c=ff00ff00}Player|Move|Speed", &speed, 0.0f, 10.0f, 0, 0, 0);
    xDebugAddTweak("Player|On", &on, 0, 0, 0);
    xDebugAddTweak("Player|Off", &off, 0, 0, 0);
    xDebugAddTweak("Player|NoLoad", &noload, 0, 10, 0, 0, DTF_NO_LOAD);
    // Besides the usable lines this holds a comment, a section line, a name without an equals
    // sign, a bool spelled "yes", a value for an entry marked DTF_NO_LOAD and a name that nobody
    // registered. Each of those must be passed over without stopping the lines after it.
    WriteHost("tweaks0.ini", "# header\r\n[section]\r\nPLAYER|move|speed = 3\r\nPlayer|Move|Speed\r\n"
                             "player|on = TRUE\r\nplayer|off = yes\r\nPlayer|NoLoad = 9\r\nNo|Such = 1\r\n");
    dt::load_tweaks();
    EXPECT_FLOAT_EQ(speed, 3.0f);
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
    EXPECT_EQ(noload, 4);

    // A missing or empty file changes nothing.
    WriteHost("tweaks0.ini", "");
    dt::load_tweaks();
    // Index 5 stands for a file that this test has not written, which covers the missing file
    // after the empty one.
    dt::set_dump_file_index(5);
    dt::load_tweaks();
    EXPECT_FLOAT_EQ(speed, 3.0f);
}

int g_mode = 0;
int g_extra = 0;
// Runs as the change handler while a load is in progress and registers a new entry at that moment,
// but only once the mode has become 1.
void ModeChanged(const tweak_info&)
{
    if (g_mode == 1)
    {
        xDebugAddTweak("Mode|extra", &g_extra, 0, 100, 0, 0, 0);
    }
}
const tweak_callback kModeCb = tweak_callback::create_change(ModeChanged);

TEST_F(TweakFileTest, EntriesRegisteredByALoadedValueGetTheirValuesInALaterPass)
{
    static const char* modes[2] = {"Plain", "Fancy"};
    g_mode = 0;
    g_extra = 0;
    xDebugAddSelectTweak("Mode|select", &g_mode, modes, (const int*)0, 2, &kModeCb, 0, 0);
    // The order of the lines matters. On the first pass Mode|extra does not exist yet, so its line
    // finds nothing; then "fancy" matches the label "Fancy" in spite of its case, sets g_mode to 1
    // and makes the handler register the entry. Only another pass over the text can deliver the
    // 42.
    WriteHost("tweaks0.ini", "Mode|extra = 42\r\nMode|select = fancy\r\n");
    dt::load_tweaks();
    EXPECT_EQ(g_mode, 1);
    EXPECT_EQ(g_extra, 42);
}

// Allocates and fills heap memory from inside a load, as a hook may.
void AllocatingHook(const tweak_info&)
{
    void* p = xMemAlloc(gActiveHeap, 64 * 1024, 0, eMemMgrTag_Debug, 0, "test", "hook", __LINE__);
    if (p)
    {
        // The block is overwritten completely, so file text that sat in memory the heap still
        // considers free would turn into Z characters before the next line is read.
        memset(p, 'Z', 64 * 1024);
    }
}
const tweak_callback kAllocCb = tweak_callback::create_change(AllocatingHook);

TEST_F(TweakFileTest, HooksThatAllocateDuringALoadDoNotDisturbTheFileText)
{
    static int first = 0, second = 0;
    xDebugAddTweak("Alloc|first", &first, 0, 100, &kAllocCb, 0, 0);
    xDebugAddTweak("Alloc|second", &second, 0, 100, 0, 0, 0);
    // The entry with the allocating handler comes first, so the line for second is parsed after
    // the handler has filled its block.
    WriteHost("tweaks0.ini", "Alloc|first = 11\r\nAlloc|second = 22\r\n");
    // The handler never frees its block, so the load is bracketed by a push and a pop of the
    // memory base.
    s32 level = xMemPushBase();
    dt::load_tweaks();
    xMemPopBase(level);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 22);
}

TEST_F(TweakFileTest, LongNamesAndValuesStayWithinTheLine)
{
    std::string name = "Long|" + std::string(120, 'n');
    static char message[400];
    // The array is static and so starts as zeros; leaving out the last byte keeps it as the
    // terminator of a 399-character message.
    memset(message, 'm', sizeof(message) - 1);
    // DTF_BUFFER makes the entry copy the name, which belongs to a local string.
    xDebugAddTweak(name.c_str(), message, 0, 0, DTF_BUFFER);
    static int top = 1;
    static int grouped = 2;
    xDebugAddTweak("Grp|v", &grouped, 0, 10, 0, 0, 0);
    xDebugAddTweak("ztop", &top, 0, 10, 0, 0, 0);
    // The output is captured because the save reports the ungrouped entry as a failed assertion
    // and still carries on.
    BeginCapture();
    dt::save_tweaks(dt::FILTER_ALL);
    std::string out = EndCapture();
    // A top-level value after a grouped one: reported, written, no heading.
    EXPECT_NE(out.find("v.parent != INVALID_INDEX"), std::string::npos);
    std::string text = ReadHost("tweaks0.ini");
    size_t at = text.find("Long|");
    ASSERT_NE(at, std::string::npos);
    size_t end = text.find("\r\n", at);
    // The name has 125 characters, so the equals sign stands at column 126 and the value starts at
    // 128. That leaves 125 of the 399 message characters, and with the line break and a terminator
    // the line fills 256 bytes.
    EXPECT_EQ(end - at, 253u);
    EXPECT_NE(text.find("\r\nztop"), std::string::npos);
    EXPECT_EQ(text.find("# Group \"\""), std::string::npos);
}

TEST_F(TweakFileTest, AutomenuRestoresSelectionFirstRowAndOpenBranchesWithEscapes)
{
    static int v = 0;
    // The name holds a '#', which starts a comment in the file, and a control byte, so both must
    // be escaped for the saved path to survive. The literal is split because c is a hex digit.
    xDebugAddTweak("Menu|#hash\x01"
                   "ctl|val",
                   &v, 0, 10, 0, 0, 0);
    xDebugAddTweak("Menu|other|deep", &v, 0, 10, 0, 0, 0);
    xDebugAddTweak("Menu|tail\\x4", &v, 0, 10, 0, 0, 0);
    Select("Menu|#hash\x01"
           "ctl|val");
    Entry("Menu|other")->flags |= DTF_EXPANDED;
    // The first visible row is held as an index but saved as a name, because an index need not
    // mean the same entry in another run.
    dt::first_visible = Index("Menu");
    dt::automenu_save();
    std::string text = ReadHost("automenu.ini");
    EXPECT_EQ(text.find("# automenu.ini\r\n# Tweak menu context.\r\n"), 0u);
    EXPECT_NE(text.find("selected=Menu|\\x23hash\\x01ctl|val\r\n"), std::string::npos);
    EXPECT_NE(text.find("first_visible=Menu\r\n"), std::string::npos);
    // Menu and the #hash branch were never expanded by hand here; selecting the leaf opened the
    // branches above it.
    EXPECT_NE(text.find("opened=Menu\r\n"), std::string::npos);
    EXPECT_NE(text.find("opened=Menu|\\x23hash\\x01ctl\r\n"), std::string::npos);
    EXPECT_NE(text.find("opened=Menu|other\r\n"), std::string::npos);

    // All branches are closed and the selection and the first row are moved away, so each of the
    // three has to be restored by the load.
    for (u16 i = 0; i < dt::values_size; i++)
    {
        dt::values[i].flags &= ~DTF_EXPANDED;
    }
    Select("Menu|tail\\x4");
    dt::first_visible = 0;
    dt::automenu_load();
    EXPECT_EQ(Selected(), "Menu|#hash\x01"
                          "ctl|val");
    EXPECT_EQ(dt::first_visible, Index("Menu"));
    EXPECT_TRUE(Entry("Menu|other")->flags & DTF_EXPANDED);

    // Not written when switched off, but still read.
    dt::automenu_enable.any = false;
    WriteHost("automenu.ini", "selected=Menu|tail\\x4\r\nopened=Menu|gone|away\r\n");
    dt::automenu_save();
    // The file still holds the hand-written text, which proves that the disabled save did not
    // touch it.
    EXPECT_EQ(ReadHost("automenu.ini"), "selected=Menu|tail\\x4\r\nopened=Menu|gone|away\r\n");
    Entry("Menu")->flags &= ~DTF_EXPANDED;
    dt::automenu_load();
    EXPECT_EQ(Selected(), "Menu|tail\\x4");
    // A branch that is gone opens its deepest existing ancestor.
    EXPECT_TRUE(Entry("Menu")->flags & DTF_EXPANDED);
}

TEST_F(TweakFileTest, EscapesRoundTripAndOddSequencesAreKept)
{
    struct
    {
        const char* raw;
        const char* escaped;
    } cases[] = {
        {"a#b", "a\\x23b"},
        {"\x01"
         "x",
         "\\x01x"},
        {"tab\there", "tab\there"},
        {"\xff", "\\xff"},
        {"plain", "plain"},
    };
    char out[256];
    char back[256];
    for (const auto& c : cases)
    {
        // A '#' becomes \x23, its character code in hex, and control bytes and 0xff are escaped
        // too. The tab is the control character that passes through unchanged.
        dt::badchar_to_hex(out, S(c.raw), sizeof(out));
        EXPECT_STREQ(out, c.escaped);
        dt::hex_to_badchar(back, out, sizeof(back));
        EXPECT_STREQ(back, c.raw);
    }
    // An escape needs two hex digits after the x, so a single 4 at the end stays as plain text.
    dt::hex_to_badchar(back, "end\\x4", sizeof(back));
    EXPECT_STREQ(back, "end\\x4");
    dt::hex_to_badchar(back, "a\\xzz\\x41", sizeof(back));
    EXPECT_STREQ(back, "a\\xzzA");
    // Only a small x starts an escape, while the digits may be in either case: \X41 stays as it is
    // and \x4A becomes J.
    dt::hex_to_badchar(back, "\\X41\\x4A", sizeof(back));
    EXPECT_STREQ(back, "\\X41J");
    // Bounded output.
    std::string many(300, '#');
    dt::badchar_to_hex(out, S(many.c_str()), sizeof(out));
    // Each '#' takes 4 characters, and an escape is written whole or not at all. 63 of them make
    // 252; one more would need 256 and leave no room for the terminator.
    EXPECT_EQ(strlen(out), 252u);
    char small[8];
    dt::hex_to_badchar(small, "abcdefghijkl", sizeof(small));
    EXPECT_STREQ(small, "abcdefg");
}

TEST_F(TweakFileTest, BuiltInFileEntriesDriveTheCurrentFile)
{
    // SetUp took the built-in entries away, and the reset brings them back for this test.
    dt::reset();
    dt::flush_and_relink();
    dt::value_type* file = Entry("\x01{c=ffffff00}Tweak Box|Save/Load File");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(dt::read_value(*file, "tweaks3.ini"));
    EXPECT_STREQ(dt::dump_file, "tweaks3.ini");
    EXPECT_EQ(Value("\x01{c=ffffff00}Tweak Box|Save To"), "tweaks3.ini");
    // Calling on_change on this entry acts like pressing it in the menu, which writes the current
    // file.
    dt::on_change(*Entry("\x01{c=ffffff00}Tweak Box|Save To"));
    std::string text = ReadHost("tweaks3.ini");
    EXPECT_EQ(text.find("# tweaks3.ini\r\n"), 0u);
    // The built-in names are written without their markup, aligned by the
    // raw name's length.
    EXPECT_NE(text.find("\r\nTweak Box|Font Size "), std::string::npos);
    EXPECT_NE(text.find("= 1.0\r\n"), std::string::npos);

    dt::on_change(*Entry("\x01{c=ffffff00}Tweak Box|\x02"
                         "Expand All"));
    EXPECT_TRUE(Entry("\x01{c=ffffff00}Tweak Box|tester|test group")->flags & DTF_EXPANDED);
    // The selection is placed inside tester so that Collapse All has a path to preserve: the
    // branches leading to the selected entry stay open, and its sibling "test group" closes.
    Select("\x01{c=ffffff00}Tweak Box|tester|test i8");
    dt::on_change(*Entry("\x01{c=ffffff00}Tweak Box|\x02"
                         "Collapse All"));
    EXPECT_FALSE(Entry("\x01{c=ffffff00}Tweak Box|tester|test group")->flags & DTF_EXPANDED);
    EXPECT_TRUE(Entry("\x01{c=ffffff00}Tweak Box|tester")->flags & DTF_EXPANDED);
    EXPECT_TRUE(Entry("\x01{c=ffffff00}Tweak Box")->flags & DTF_EXPANDED);
}
} // namespace
