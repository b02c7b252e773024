// Development configurations only.
// The menu's self-test entries and the store check.

#include "TweakTestFixture.h"

namespace
{
#define TESTER "\x01{c=ffffff00}Tweak Box|tester|"

void Press(const char* name)
{
    dt::flush_and_relink();
    u32 at;
    ASSERT_TRUE(dt::find(substr::create(name, (u32)strlen(name)), at)) << name;
    dt::on_change(dt::values[at]);
}

TEST_F(TweakTest, SelfTestEntriesHaveTheirKindsAndButtonsWork)
{
    EXPECT_TRUE(Entry(TESTER "test u32")->flags & DTF_READ_ONLY);
    EXPECT_FALSE(Entry(TESTER "test u16")->flags & DTF_READ_ONLY);
    EXPECT_TRUE(Entry(TESTER "test group|test f32")->flags & DTF_READ_ONLY);
    EXPECT_EQ(Entry(TESTER "test group|test i16")->value_size, 2);
    EXPECT_TRUE(Entry(TESTER "test read-only")->flags & DTF_READ_ONLY);
    EXPECT_NE(Entry(TESTER "test vector|Y"), nullptr);
    // Re-registered four times, removed, registered again: one live entry
    // without a name copy.
    dt::value_type* cb = Entry(TESTER "test callback");
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->flags & DTF_BUFFER);

    std::string start = Value(TESTER "test callback");
    int digit = start.back() - '0';
    for (int i = 0; i < 3; i++)
    {
        Press(TESTER "test callback");
    }
    EXPECT_EQ(Value(TESTER "test callback"), "sploink" + std::to_string((digit + 3) % 10));

    // "test map value" shows the number behind the chosen label.
    dt::value_type* map = Entry(TESTER "test map");
    dt::read_value(*map, "Three");
    EXPECT_EQ(Value(TESTER "test map value"), "3.001");
    dt::read_value(*Entry(TESTER "test map"), "Eight");
    EXPECT_EQ(Value(TESTER "test map value"), "8.3");
    dt::read_value(*Entry(TESTER "test map"), "Three");
}

TEST_F(TweakTest, AddRemoveNodeTogglesEntriesAroundTheSelection)
{
    Select(TESTER "1 Add/Remove Node");
    // The toggle's state survives resets: bring it to its first step.
    Press(TESTER "1 Add/Remove Node");
    dt::flush_and_relink();
    if (Entry(TESTER "0 Above|1") != nullptr)
    {
        Press(TESTER "1 Add/Remove Node");
    }
    xDebugRemoveTweak(TESTER "0 Above");
    xDebugRemoveTweak(TESTER "2 Below");
    Press(TESTER "1 Add/Remove Node");
    Press(TESTER "1 Add/Remove Node");
    dt::flush_and_relink();
    EXPECT_EQ(Selected(), TESTER "1 Add/Remove Node");
    EXPECT_EQ(xDebugCountChildTweaks(*Entry(TESTER "0 Above")), 1u);
    EXPECT_NE(Entry(TESTER "0 Above|3"), nullptr);
    EXPECT_EQ(xDebugCountChildTweaks(*Entry(TESTER "2 Below")), 3u);
    EXPECT_EQ(Value(TESTER "2 Below|1"), "Whatever");
}

TEST_F(TweakTest, OverflowButtonsFillAndClear)
{
    Press(TESTER "Overflow \x02"
                 "Clear");
    u32 before = dt::size();
    Press(TESTER "Overflow \x01"
                 "Add 100");
    Press(TESTER "Overflow \x01"
                 "Add 100");
    dt::flush_and_relink();
    EXPECT_EQ(Value(TESTER "Overflow \x01"
                           "Add 100"),
              "200");
    EXPECT_NE(Entry(TESTER "Overflow Data|0000"), nullptr);
    EXPECT_NE(Entry(TESTER "Overflow Data|0199"), nullptr);
    EXPECT_EQ(Value(TESTER "Overflow Data|0150"), "123.0");
    EXPECT_EQ(dt::size(), before + 201);
    Press(TESTER "Overflow \x02"
                 "Clear");
    dt::flush_and_relink();
    EXPECT_EQ(Entry(TESTER "Overflow Data"), nullptr);
    EXPECT_EQ(dt::size(), before);
    EXPECT_EQ(Value(TESTER "Overflow \x02"
                           "Clear"),
              "0");
}

TEST_F(TweakTest, StoreCheckRunsOnEveryThousandthRelinkAndReportsLeaks)
{
    dt::validate_counter = 0;
    u32 runs = dt::validate_runs;
    dt::relink();
    dt::validate_stuff();
    EXPECT_EQ(dt::validate_runs, runs + 1);
    for (int i = 0; i < 999; i++)
    {
        dt::validate_stuff();
    }
    EXPECT_EQ(dt::validate_runs, runs + 1);
    dt::validate_stuff();
    EXPECT_EQ(dt::validate_runs, runs + 2);

    // A pool string that no entry owns is a leak.
    auto it = dt::strings.push_back();
    strcpy(it->text, "Leaked|name");
    dt::validate_counter = 0;
    BeginCapture();
    dt::validate_stuff();
    std::string out = EndCapture();
    EXPECT_NE(out.find("total == strings->size()"), std::string::npos);
    EXPECT_NE(out.find("Tweak: String leak: Leaked|name"), std::string::npos);
    dt::strings.erase(it);
}
} // namespace
