// Development configurations only.
// Tweak menu driven by a scripted debug pad: key repeat, branch keys,
// selection hooks, editing, whole-subtree commands and scrolling.

#include "TweakTestFixture.h"
#include "DebugTextFixture.h"
#include "xDebug.h"

#include <string>
#include <vector>

namespace
{
// The letters are the names used in these tests and do not match the suffixes of the constants: B
// is k_XPAD_D, X is k_XPAD_B and Y is k_XPAD_C.
constexpr u32 A = k_XPAD_A, B = k_XPAD_D, X = k_XPAD_B, Y = k_XPAD_C, ZL = k_XPAD_L2;
constexpr u32 UP = k_XPAD_UP, DOWN = k_XPAD_DOWN, LEFT = k_XPAD_LEFT, RIGHT = k_XPAD_RIGHT;

// Shared by all tests in the file. Selecting an entry can add lines as well, so a test clears the
// log just before the step it checks.
std::vector<std::string> g_log;
void Log(const char* what, const tweak_info& ti)
{
    // The name is a pointer with a length, so the string is built from both instead of relying on
    // a terminator.
    g_log.push_back(std::string(what) + " " + std::string(ti.name.text, ti.name.size));
}
// The handlers are told apart by position: change, select, unselect, start and stop of an edit,
// expand, collapse.
const tweak_callback kLogCb = tweak_callback::create(
    [](const tweak_info& ti) { Log("change", ti); }, [](const tweak_info& ti) { Log("select", ti); },
    [](const tweak_info& ti) { Log("unselect", ti); }, [](const tweak_info& ti) { Log("start", ti); },
    [](const tweak_info& ti) { Log("stop", ti); }, [](const tweak_info& ti) { Log("expand", ti); },
    [](const tweak_info& ti) { Log("collapse", ti); });

// The menu keeps its mode in globals that outlive a test, so SetUp puts editing, moving, help and
// screen size back to a known state besides removing the built-in branch.
class TweakMenuTest : public TweakTest
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        // Only the test's own entries.
        xDebugRemoveTweak("\x01{c=ffffff00}Tweak Box");
        dt::flush_and_relink();
        dt::editting = false;
        dt::moving = false;
        dt::expand_help = false;
        dt::whole_screen = false;
        g_log.clear();
    }

    // The number is padded with zeros so that sorting by name gives the same order as counting:
    // L009 comes before L010. The entries point into these static arrays, so n must not exceed
    // 120.
    static void AddLeaves(int n)
    {
        static char names[120][16];
        static int vars[120];
        for (int i = 0; i < n; i++)
        {
            snprintf(names[i], sizeof(names[i]), "L%03d", i);
            xDebugAddTweak(names[i], &vars[i], 0, 10, 0, 0, 0);
        }
        dt::flush_and_relink();
    }
};

TEST_F(TweakMenuTest, HeldDirectionStepsOnceWaitsThenRepeats)
{
    AddLeaves(120);
    Select("L000");
    Frame(DOWN);
    EXPECT_EQ(Selected(), "L001");
    // The press itself moved one row. This frame only uses up the delay of 0.3 seconds and does
    // not move.
    Frame(DOWN, 0.3f);
    EXPECT_EQ(Selected(), "L001");
    Frame(DOWN, 0.25f);
    // Past the delay the selection moves 20 rows a second, so 0.25 seconds give 5 rows, from L001
    // to L006, and a full second gives 20.
    EXPECT_EQ(Selected(), "L006");
    Frame(DOWN, 1.0f);
    EXPECT_EQ(Selected(), "L026");
    // Releasing every direction resets the delay.
    Frame(0);
    Frame(DOWN);
    EXPECT_EQ(Selected(), "L027");
    Frame(DOWN, 0.29f);
    EXPECT_EQ(Selected(), "L027");
    // Z+L: 100 rows a second.
    Frame(0);
    Frame(DOWN | ZL);
    // The faster rate keeps the same delay: one row for the press to L028, none during the 0.3
    // seconds, then 0.1 * 100 = 10 rows to L038.
    Frame(DOWN | ZL, 0.3f);
    Frame(DOWN | ZL, 0.1f);
    EXPECT_EQ(Selected(), "L038");
    Frame(0);
    Frame(UP);
    EXPECT_EQ(Selected(), "L037");
    // The ends stop the selection.
    Select("L000");
    Frame(0);
    Frame(UP);
    EXPECT_EQ(Selected(), "L000");
}

TEST_F(TweakMenuTest, RightAndLeftOpenCloseAndMoveThroughBranches)
{
    static int v = 0;
    xDebugAddBranchTweak("Br", &kLogCb, 0, 0);
    xDebugAddTweak("Br|c1", &v, 0, 10, 0, 0, 0);
    xDebugAddTweak("Br|c2", &v, 0, 10, 0, 0, 0);
    xDebugAddBranchTweak("Empty", &kLogCb, 0, 0);
    xDebugAddTweak("Leaf", &v, 0, 10, 0, 0, 0);
    Select("Br");
    g_log.clear();
    Tap(RIGHT);
    EXPECT_TRUE(Entry("Br")->flags & DTF_EXPANDED);
    // The general change handler runs before the specific expand handler, and the order is the
    // same for collapse.
    EXPECT_EQ(g_log, (std::vector<std::string>{"change Br", "expand Br"}));
    // Right on a branch that is already open moves to its first child instead of changing the
    // branch.
    Tap(RIGHT);
    EXPECT_EQ(Selected(), "Br|c1");
    Tap(DOWN);
    EXPECT_EQ(Selected(), "Br|c2");
    Tap(LEFT);
    EXPECT_EQ(Selected(), "Br");
    g_log.clear();
    Tap(LEFT);
    EXPECT_FALSE(Entry("Br")->flags & DTF_EXPANDED);
    EXPECT_EQ(g_log, (std::vector<std::string>{"change Br", "collapse Br"}));
    // Closed: moving down skips the children.
    Tap(DOWN);
    EXPECT_EQ(Selected(), "Empty");
    Tap(RIGHT);
    EXPECT_TRUE(Entry("Empty")->flags & DTF_EXPANDED);
    // The branch is open but has no child to move to, so the selection stays.
    Tap(RIGHT);
    EXPECT_EQ(Selected(), "Empty");
    Select("Leaf");
    // A leaf at the top level has no parent for Left to go to.
    Tap(LEFT);
    EXPECT_EQ(Selected(), "Leaf");
    // A on a closed branch opens it the same way.
    Select("Br");
    g_log.clear();
    Tap(A);
    EXPECT_EQ(g_log, (std::vector<std::string>{"change Br", "expand Br"}));
    Tap(A);
    EXPECT_FALSE(Entry("Br")->flags & DTF_EXPANDED);
}

TEST_F(TweakMenuTest, MovingTheSelectionNotifiesTheEntryAndItsAncestors)
{
    static int v = 0;
    xDebugAddBranchTweak("A", &kLogCb, 0, 0);
    xDebugAddTweak("A|x", &v, 0, 10, &kLogCb, 0, 0);
    xDebugAddTweak("A|y", &v, 0, 10, &kLogCb, 0, 0);
    Select("A|x");
    g_log.clear();
    Tap(DOWN);
    EXPECT_EQ(Selected(), "A|y");
    // The old entry and its ancestors are told first, then the new entry and its ancestors. A is
    // an ancestor of both, and still gets an unselect followed by a select.
    EXPECT_EQ(g_log, (std::vector<std::string>{"unselect A|x", "unselect A", "select A|y", "select A"}));
    EXPECT_FALSE(Entry("A|x")->flags & DTF_SELECTED);
    EXPECT_TRUE(Entry("A|y")->flags & DTF_SELECTED);
}

TEST_F(TweakMenuTest, EditCommitCancelAndReset)
{
    static int v = 5;
    // The static initialiser takes effect once per process, so this assignment gives a repeated
    // run the same default of 5.
    v = 5;
    xDebugAddTweak("I", &v, 0, 100, &kLogCb, 0, 0);
    Select("I");
    g_log.clear();
    Tap(A);
    EXPECT_TRUE(dt::editting);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start I"}));
    Frame(UP);
    EXPECT_EQ(v, 6);
    Frame(0);
    Tap(A);
    EXPECT_FALSE(dt::editting);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(g_log.back(), "stop I");

    Tap(A);
    Frame(UP);
    Frame(0);
    EXPECT_EQ(v, 7);
    // Cancel goes back to the value at the start of this edit, which is the 6 committed before,
    // and not to the default 5.
    Tap(X);
    EXPECT_EQ(v, 6);
    EXPECT_FALSE(dt::editting);

    // Left moves the focus to the tens; up then adds ten, clamped.
    Tap(A);
    Frame(LEFT);
    Frame(0);
    EXPECT_EQ(Entry("I")->edit_digit, 1);
    Frame(UP);
    Frame(0);
    // Digit 1 is the tens, so one step takes 6 to 16.
    EXPECT_EQ(v, 16);
    Frame(LEFT);
    Frame(0);
    Frame(LEFT);
    Frame(0);
    // Two more steps to the left end at digit 2, the hundreds, because the maximum of 100 has
    // three digits.
    EXPECT_EQ(Entry("I")->edit_digit, 2);
    Frame(RIGHT);
    Frame(0);
    EXPECT_EQ(Entry("I")->edit_digit, 1);
    // Reset goes back to the default taken at registration, ends the edit and clears the changed
    // mark.
    Tap(Y);
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(dt::editting);
    EXPECT_FALSE(Entry("I")->flags & DTF_CHANGED);

    // Browsing: Y resets too.
    v = 50;
    Tap(Y);
    EXPECT_EQ(v, 5);

    // B shows and hides the long help in both modes.
    Tap(B);
    EXPECT_TRUE(dt::expand_help);
    Tap(A);
    Tap(B);
    EXPECT_FALSE(dt::expand_help);
    EXPECT_TRUE(dt::editting);
}

TEST_F(TweakMenuTest, AToggleBoolsAndFlagsPressesButtonsAndSparesReadOnly)
{
    static bool b = false;
    static unsigned flags = 0x1;
    static int ro = 3;
    static int presses = 0;
    static const tweak_callback press = tweak_callback::create_change([](const tweak_info&) { presses++; });
    xDebugAddTweak("T|bool", &b, 0, 0, 0);
    xDebugAddFlagTweak("T|flag", &flags, 0x6, 0, 0, 0);
    // A range with equal bounds makes the entry read-only, so A must not start an edit and Y must
    // not bring back the default 3.
    xDebugAddTweak("T|ro", &ro, 0, 0, 0, 0, 0);
    xDebugAddTweak("T|button", "Press", &press, 0, 0);
    Select("T|bool");
    Tap(A);
    EXPECT_TRUE(b);
    EXPECT_TRUE(Entry("T|bool")->flags & DTF_CHANGED);
    Tap(A);
    EXPECT_FALSE(b);
    // The changed mark means that the value differs from its default, so toggling twice clears it
    // again.
    EXPECT_FALSE(Entry("T|bool")->flags & DTF_CHANGED);
    Select("T|flag");
    Tap(A);
    // The mask 0x6 covers two bits that switch together: 0x1 becomes 0x7 and then 0x1 again. Bit 0
    // lies outside the mask and keeps its value.
    EXPECT_EQ(flags, 0x7u);
    Tap(A);
    EXPECT_EQ(flags, 0x1u);
    Select("T|ro");
    Tap(A);
    EXPECT_FALSE(dt::editting);
    ro = 9;
    Tap(Y);
    EXPECT_EQ(ro, 9);
    Select("T|button");
    Tap(A);
    EXPECT_EQ(presses, 1);
}

TEST_F(TweakMenuTest, ZAndLWithABranchKeyOpenOrCloseTheWholeSubtree)
{
    static int v = 0;
    // The branches W, W|a and W|a|b are not registered by themselves; they come into being from
    // the parts of the name.
    xDebugAddTweak("W|a|b|c", &v, 0, 10, 0, 0, 0);
    xDebugAddTweak("W|d|e", &v, 0, 10, 0, 0, 0);
    xDebugAddTweak("Z|q", &v, 0, 10, 0, 0, 0);
    Select("W");
    Frame(RIGHT | ZL);
    Frame(0);
    for (const char* n : {"W", "W|a", "W|a|b", "W|d"})
    {
        EXPECT_TRUE(Entry(n)->flags & DTF_EXPANDED) << n;
    }
    EXPECT_FALSE(Entry("Z")->flags & DTF_EXPANDED);
    // A toggles by the state of the selected branch: W is open, so the whole subtree closes, and
    // the next press opens it again. Right and Left can each go in one direction only.
    Frame(A | ZL);
    Frame(0);
    for (const char* n : {"W", "W|a", "W|a|b", "W|d"})
    {
        EXPECT_FALSE(Entry(n)->flags & DTF_EXPANDED) << n;
    }
    Frame(A | ZL);
    Frame(0);
    EXPECT_TRUE(Entry("W|a|b")->flags & DTF_EXPANDED);
    Frame(LEFT | ZL);
    Frame(0);
    EXPECT_FALSE(Entry("W|a|b")->flags & DTF_EXPANDED);
    EXPECT_FALSE(Entry("W")->flags & DTF_EXPANDED);
}

TEST_F(TweakMenuTest, ScrollingKeepsTwoRowsAboveAndThreeBelowInView)
{
    AddLeaves(100);
    DebugTextStartup();
    Select("L000");
    dt::render();
    EXPECT_EQ(dt::rendered_first, Index("L000"));
    u32 rows = dt::rendered_rows;
    EXPECT_GT(rows, 10u);
    EXPECT_LT(rows, 40u);
    for (int step = 0; step < 60; step++)
    {
        Tap(DOWN);
        dt::render();
        u16 sel = dt::selected;
        // The last visible row is rendered_first + rendered_rows - 1, so a sum of at least sel + 4
        // means that row sel + 3 is in view. 60 steps end at L060 of 100, which leaves enough rows
        // below.
        EXPECT_GE(dt::rendered_first + dt::rendered_rows, (u32)sel + 4) << step;
        EXPECT_LE(dt::rendered_first, sel);
    }
    u16 firstAtBottom = dt::rendered_first;
    EXPECT_GT(firstAtBottom, Index("L000"));
    for (int step = 0; step < 40; step++)
    {
        Tap(UP);
        dt::render();
        u16 sel = dt::selected;
        // The first two leaves cannot have two rows above them, so the margin is checked from L002
        // on.
        if (sel >= Index("L002"))
        {
            EXPECT_LE(dt::rendered_first + 2, (u32)sel) << step;
        }
    }
    // The selected row is drawn with its marker.
    xSBReset(&screenSB);
    dt::render();
    EXPECT_NE(std::string(screenSB.buf).find(">"), std::string::npos);
    // The whole-screen menu starts higher and so shows more rows.
    dt::whole_screen = true;
    Select("L000");
    dt::render();
    EXPECT_GT(dt::rendered_rows, rows);
    DebugTextShutdown();
}

TEST_F(TweakMenuTest, EmptyTableDoesNothing)
{
    dt::reset();
    xDebugRemoveTweaks(S(""), nullptr, nullptr);
    dt::flush_and_relink();
    // With no entries there is no selection, so the pad handling and the drawing both have to cope
    // with a null result from get_selected.
    Tap(DOWN);
    Tap(A);
    dt::render();
    EXPECT_EQ(dt::rendered_rows, 0u);
    EXPECT_EQ(dt::get_selected(), nullptr);
}
} // namespace
