// Development configurations only.
// Lazy tweak branches: budget, one call of the owner's function, the path
// it receives, and the touching done by tweak-file loading.

#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "iFile.h"
#include "xDebugTweakStore.h"
#include "xMemMgr.h"
#include "zDebugTweakBranch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace dt = debug_tweak;

// Holds the path from each call of AddChildren, in order, so its size is also the call count that
// the tests check.
std::vector<std::string> g_paths;
int g_value = 0;

// Plays the owner's function of a lazy branch: it records the path it was given and adds one
// child, "<path>|value", bound to g_value. For "Lazy|npc" the child is "Lazy|npc|value".
void AddChildren(const char* path)
{
    g_paths.push_back(path);
    char name[160];
    snprintf(name, sizeof(name), "%s|value", path);
    xDebugAddTweak(name, &g_value, 0, 100, 0, 0, DTF_BUFFER);
}

class BranchTest : public ::testing::Test
{
protected:
    std::filesystem::path host;
    void SetUp() override
    {
        char tmpl[] = "/tmp/branchtest.XXXXXX";
        host = mkdtemp(tmpl);
        HostSettings s;
        s.discRoot = host.string();
        s.hostRoot = host.string();
        PlatformTest_HostStart(s);
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        iFileInit();
        xDebugResetTweaks();
        // The counter is global and outlives a test. Left as it was, it would shift the point at
        // which the budget test sees its first refusal.
        gDebugTweakBranchMemUsed = 0;
        g_paths.clear();
        g_value = 0;
    }
    void TearDown() override
    {
        xMemExit();
        std::error_code ec;
        std::filesystem::remove_all(host, ec);
    }
    static dt::value_type* Entry(const char* name)
    {
        // Additions still pending are merged in before the search. The result points into
        // dt::values, so fetch an entry again after a call that may change the table instead of
        // keeping the old pointer.
        dt::flush_and_relink();
        u32 at;
        return dt::find(substr::create(name, (u32)strlen(name)), at) ? &dt::values[at] : nullptr;
    }
};

TEST_F(BranchTest, TheBudgetAllowsTwoHundredTwentySevenBranches)
{
    char name[32];
    for (int i = 1; i <= 227; i++)
    {
        snprintf(name, sizeof(name), "B|%03d", i);
        ASSERT_NE(zDebugTweakBranch::Create(name, AddChildren), nullptr) << i;
    }
    // At 44 bytes a branch, 227 of them take 9988 bytes and a 228th would bring the total to
    // 10032. Refused requests are counted too, which is why the counter ends at 229 * 44 = 10076.
    EXPECT_EQ(zDebugTweakBranch::Create("B|228", AddChildren), nullptr);
    EXPECT_EQ(zDebugTweakBranch::Create("B|229", AddChildren), nullptr);
    EXPECT_EQ(gDebugTweakBranchMemUsed, 229 * 44);
    EXPECT_EQ(Entry("B|228"), nullptr);
}

TEST_F(BranchTest, OpeningCallsTheOwnersFunctionOnceWithTheFullPath)
{
    char name[64];
    snprintf(name, sizeof(name), "NEW NPC|TYPES|%s", "guard");
    zDebugTweakBranch* b = zDebugTweakBranch::Create(name, AddChildren);
    ASSERT_NE(b, nullptr);
    // Overwrites the whole caller's string, 19 characters and the terminator. The lookup below and
    // the path passed on opening must both still be right afterwards.
    memset(name, 'x', 20);
    dt::value_type* e = Entry("NEW NPC|TYPES|guard");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, DTT_BRANCH);
    EXPECT_EQ(e->context, b);
    EXPECT_TRUE(e->flags & DTF_BUFFER);
    EXPECT_EQ(Entry("NEW NPC|TYPES|guard|value"), nullptr);
    dt::expand(dt::get_index(e));
    dt::collapse(dt::get_index(Entry("NEW NPC|TYPES|guard")));
    dt::value_type* again = Entry("NEW NPC|TYPES|guard");
    // Clearing the flag by hand makes the second expand meet a branch that does not count as open,
    // so only the branch's own memory of the first call can prevent another one.
    again->flags &= ~DTF_EXPANDED;
    dt::expand(dt::get_index(again));
    EXPECT_EQ(g_paths, (std::vector<std::string>{"NEW NPC|TYPES|guard"}));
    EXPECT_NE(Entry("NEW NPC|TYPES|guard|value"), nullptr);
}

TEST_F(BranchTest, LoadingAFileCreatesTheChildrenOfAClosedBranch)
{
    zDebugTweakBranch::Create("Lazy|npc", AddChildren);
    {
        std::ofstream f(host / "tweaks0.ini", std::ios::binary);
        f << "Lazy|npc|value = 77\r\n";
    }
    dt::set_dump_file_index(0);
    // The file names a child that does not exist yet, so loading has to run AddChildren before 77
    // can reach g_value.
    dt::load_tweaks();
    EXPECT_EQ(g_value, 77);
    EXPECT_EQ(g_paths.size(), 1u);
    EXPECT_FALSE(Entry("Lazy|npc")->flags & DTF_EXPANDED);
}
} // namespace
