// Development configurations only.
#include "xOutput.h"

#include "PlatformTest_os.h"
#include "xOutputTable.h"
#include "xString.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The channel table and the global threshold are shared by the whole program, so they are put back
// both before and after each test. A channel left behind would take up a slot and change where
// later names land.
class xOutputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::memset(xout_mss, 0, sizeof(xout_mss));
        xout_sev = xOutSevWarn;
    }
    void TearDown() override
    {
        std::memset(xout_mss, 0, sizeof(xout_mss));
        xout_sev = xOutSevWarn;
    }

    // Everything printed on the console while `fn` runs.
    template <typename F>
    static std::string Console(F fn)
    {
        PlatformTest_OSReportCaptureBegin();
        fn();
        return PlatformTest_OSReportCaptureEnd();
    }

    // Sends one message of each severity from error down to babble, each with its own letter, so
    // the returned text shows exactly which ones passed. An empty string means that the channel
    // let none through.
    static std::string PrintAll(const char* channel)
    {
        return Console([&] {
            xOutErr(channel, "e\n");
            xOutWarn(channel, "w\n");
            xOutInfo(channel, "i\n");
            xOutBabble(channel, "b\n");
        });
    }
};

TEST_F(xOutputTest, GlobalThresholdStartsAtWarnings)
{
    EXPECT_EQ(xOutGetSev(), xOutSevWarn);
    xOutSetSev(xOutSevErr);
    EXPECT_EQ(xOutGetSev(), xOutSevErr);
}

TEST_F(xOutputTest, SeverityPrefixes)
{
    // Force opens the channel to all four severities although the global threshold is still at
    // warnings. Babble is printed without a prefix.
    xOutEnable("CHAN", xOutSevForce);
    EXPECT_EQ(PrintAll("CHAN"), "[[[ e\n>>> w\n-- i\nb\n");
    EXPECT_EQ(Console([] { xOutCrit("boom %d\n", 7); }), "[[[*** boom 7\n");
}

TEST_F(xOutputTest, UnregisteredChannelsPrintOnlyCritical)
{
    // Even the loosest threshold used here does not open a channel that was not registered; a
    // critical message names no channel and still prints.
    xOutSetSev(xOutSevBabble);
    EXPECT_EQ(PrintAll("NOBODY"), "");
    EXPECT_FALSE(xOutEnabled("NOBODY"));
    EXPECT_FALSE(xOutTrumps("NOBODY", xOutSevIgnore));
    EXPECT_EQ(Console([] { xOutCrit("x\n"); }), "[[[*** x\n");
}

TEST_F(xOutputTest, IgnoreChannelFollowsTheGlobalThreshold)
{
    // A channel set to Ignore admits nothing by itself, so what prints changes with the global
    // threshold alone. Critical is stricter than error, which silences all four messages.
    xOutEnable("PAD", xOutSevIgnore);
    xOutSetSev(xOutSevErr);
    EXPECT_EQ(PrintAll("PAD"), "[[[ e\n");
    xOutSetSev(xOutSevCrit);
    EXPECT_EQ(PrintAll("PAD"), "");
    xOutSetSev(xOutSevInfo);
    EXPECT_EQ(PrintAll("PAD"), "[[[ e\n>>> w\n-- i\n");
}

TEST_F(xOutputTest, ChannelThresholdAdmitsBeyondTheGlobalOne)
{
    xOutEnable("PACKER", xOutSevWarn);
    xOutSetSev(xOutSevErr);
    EXPECT_EQ(PrintAll("PACKER"), "[[[ e\n>>> w\n");
    // The channel's own severity is compared here, not the global one: Warn passes and Info does
    // not, while the global threshold stands at errors.
    EXPECT_TRUE(xOutTrumps("PACKER", xOutSevWarn));
    EXPECT_FALSE(xOutTrumps("PACKER", xOutSevInfo));

    xOutEnable("GAME", xOutSevForce);
    // With the global threshold at Ignore, whatever prints was admitted by the channel's Force.
    xOutSetSev(xOutSevIgnore);
    EXPECT_EQ(PrintAll("GAME"), "[[[ e\n>>> w\n-- i\nb\n");
}

TEST_F(xOutputTest, SameNameTwiceKeepsOneSlotAndTheLaterSeverity)
{
    xOutEnable("MATH", xOutSevIgnore);
    xOutEnable("math", xOutSevInfo); // names fold like every name hash
    // A slot counts as used when its hash is not 0. Both spellings have the same hash, so the
    // second call must update the first one's slot instead of probing on to a free one.
    int used = 0;
    for (const xOutChannel& c : xout_mss)
    {
        used += c.hash != 0;
    }
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(xOutTrumps("MATH", xOutSevInfo));
    EXPECT_TRUE(xOutEnabled(xStrHash("Math")));
}

TEST_F(xOutputTest, CollidingNamesTakeConsecutiveSlotsAndWrap)
{
    // Two names whose hashes share the home slot 127.
    std::vector<std::string> names;
    // A name's home slot is the low seven bits of its hash. Three names with home slot 127, the
    // last of the 128, make the second and third wrap round to slots 0 and 1. The bound on `i`
    // ends the search if too few are found, and the assertion below then stops the test.
    for (int i = 0; names.size() < 3 && i < 100000; i++)
    {
        std::string n = "ch" + std::to_string(i);
        if ((xStrHash(n.c_str()) & 127) == 127)
        {
            names.push_back(n);
        }
    }
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& n : names)
    {
        xOutEnable(n.c_str(), xOutSevInfo);
    }
    EXPECT_EQ(xout_mss[127].hash, xStrHash(names[0].c_str()));
    EXPECT_EQ(xout_mss[0].hash, xStrHash(names[1].c_str()));
    EXPECT_EQ(xout_mss[1].hash, xStrHash(names[2].c_str()));
    for (const std::string& n : names)
    {
        EXPECT_TRUE(xOutTrumps(n.c_str(), xOutSevInfo)) << n;
    }
}

TEST_F(xOutputTest, LookupPassesOverEmptySlots)
{
    // A channel that probed past its home slot is still found after the
    // slot before it is empty in the table (entries are never removed, but
    // the look-up does not rely on the run being unbroken).
    std::string a, b;
    // The first match goes to `a` and the second to `b`. Both have home slot 5, so registering
    // them in that order puts `b` in slot 6.
    for (int i = 0; b.empty() && i < 100000; i++)
    {
        std::string n = "n" + std::to_string(i);
        if ((xStrHash(n.c_str()) & 127) == 5)
        {
            (a.empty() ? a : b) = n;
        }
    }
    xOutEnable(a.c_str(), xOutSevInfo);
    xOutEnable(b.c_str(), xOutSevBabble);
    xout_mss[5] = {}; // clear the first one's slot
    // The search for `b` starts at slot 5, now empty, and has to go on to slot 6. Stopping at the
    // first free slot would lose the channel.
    EXPECT_TRUE(xOutTrumps(b.c_str(), xOutSevBabble));
    EXPECT_FALSE(xOutEnabled(a.c_str()));
}

TEST_F(xOutputTest, The129thChannelOverrunsTheTable)
{
    static std::vector<std::string> names; // the table keeps the pointers
    names.clear();
    for (int i = 0; i < 129; i++)
    {
        // All the names are made before the first is registered: a growing vector moves its
        // strings, which can change the address of a short string's text and leave the table with
        // a stale pointer.
        names.push_back("channel" + std::to_string(i));
    }
    std::string out = Console([] {
        for (int i = 0; i < 128; i++)
        {
            xOutEnable(names[i].c_str(), xOutSevIgnore);
        }
    });
    EXPECT_EQ(out, "");
    out = Console([] { xOutEnable(names[128].c_str(), xOutSevForce); });
    EXPECT_EQ(out, "xOutEnable: ERROR: overrun hashtable!!\n");
    EXPECT_FALSE(xOutEnabled(names[128].c_str()));
    // Force would have let all four messages through, so the silence shows that the channel was
    // not stored.
    EXPECT_EQ(PrintAll(names[128].c_str()), "");
    // Known channels still change their severity.
    xOutEnable(names[3].c_str(), xOutSevBabble);
    EXPECT_TRUE(xOutTrumps(names[3].c_str(), xOutSevBabble));
}

TEST_F(xOutputTest, NamesHashingToZeroAreNeverRegistered)
{
    xOutEnable("", xOutSevForce);
    EXPECT_FALSE(xOutEnabled(""));
    // The look-up by hash has to refuse 0 itself. Free slots also hold 0, so a plain comparison
    // would match the first of them.
    EXPECT_FALSE(xOutEnabled(0u));
    EXPECT_EQ(PrintAll(""), "");
}

TEST_F(xOutputTest, MessageTextIsPrintedAsIs)
{
    xOutEnable("FILE", xOutSevIgnore);
    xOutSetSev(xOutSevErr);
    // The argument contains percent signs. Formatting the finished message a second time would
    // read arguments that were not passed.
    EXPECT_EQ(Console([] { xOutErr("FILE", "%s\n", "100% %d %s"); }), "[[[ 100% %d %s\n");
    std::string longText(3000, 'z');
    const std::string out = Console([&] { xOutErr("FILE", "%s", longText.c_str()); });
    // The message is cut to 1023 characters, which is 1024 with the terminator. The prefix is not
    // counted in that.
    EXPECT_EQ(out, "[[[ " + std::string(1023, 'z'));
}

TEST_F(xOutputTest, StartupChannelSetup)
{
    zMainOutputMgrSetup();
    EXPECT_EQ(xOutGetSev(), xOutSevErr);
    for (
        const char* name :
        {"zMain.cpp",  "zGame.cpp",      "zMenu.cpp", "zScene.cpp", "PAD",       "FONT", "FILE",   "PAR",  "ANIM",
         "COLLIS",     "SOUND",          "CAMERA",    "ENV",        "BSP",       "HUD",  "PLAYER", "ENT",  "PLAT",
         "MOVP",       "PICKUP",         "EVENT",     "MATH",       "UTIL",      "GRID", "GROUP",  "SAVE", "QyvMemData",
         "NPCSpawner", "NPCTypesModule", "NPCGoals",  "NPCModes",   "NPCManager"})
    {
        // These channels add nothing to the global threshold, which the set-up has moved from
        // warnings to errors. PACKER and GAME below admit more, each by its own severity.
        EXPECT_EQ(PrintAll(name), "[[[ e\n") << name;
    }
    EXPECT_EQ(PrintAll("PACKER"), "[[[ e\n>>> w\n");
    EXPECT_EQ(PrintAll("GAME"), "[[[ e\n>>> w\n-- i\nb\n");
    EXPECT_EQ(PrintAll("OTHER"), "");
}
} // namespace
