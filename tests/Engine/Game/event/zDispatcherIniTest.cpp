// The world/task table read from the Menu01..Menu20 keys.

#include "ConfigFixture.h"
#include "zDispatcher.h"

#include <string>

// An empty config still leaves a full table: each world code reads XX and each task XX00, so a
// lookup has valid strings to compare against.
TEST_F(ConfigFileTest, WorldTableWithoutKeysIsAllXX)
{
    Read("\n");
    for (const zDispatcherWorld& w : zDispatcherWorlds)
    {
        EXPECT_STREQ(w.code, "XX");
        for (const char* task : w.task)
        {
            EXPECT_STREQ(task, "XX00");
        }
    }
    // Starting at -1 shows that a failed lookup writes 0 to both outputs.
    s32 world = -1;
    s32 task = -1;
    zDispatcher_FindWorldTask(xFourCC("UT12"), world, task);
    EXPECT_EQ(world, 0);
    EXPECT_EQ(task, 0);
}

TEST_F(ConfigFileTest, WorldTableTokens)
{
    Read("Menu03=UT 11 12.2 QQ05\n");
    // Menu numbers count from 1 and the array from 0, so Menu03 fills index 2.
    const zDispatcherWorld& w = zDispatcherWorlds[2];
    EXPECT_STREQ(w.code, "UT");
    EXPECT_STREQ(w.task[0], "UT11");
    EXPECT_STREQ(w.task[1], "UT12");
    // Bare numbers get the world code in front, and 12.2 becomes UT12, while a token with its own
    // letters stays whole.
    EXPECT_STREQ(w.task[2], "QQ05");
    for (int t = 3; t < ZDSP_NUM_TASKS; t++)
    {
        EXPECT_STREQ(w.task[t], "UT00");
    }
    s32 world = 0;
    s32 task = 0;
    zDispatcher_FindWorldTask(xFourCC("UT12"), world, task);
    // Found positions count from 1: UT12 sits in task[1] of index 2, giving world 3, task 2.
    EXPECT_EQ(world, 3);
    EXPECT_EQ(task, 2);
    EXPECT_EQ(currentWorld, 0);
    EXPECT_EQ(currentTask, 0);
    EXPECT_EQ(currentPointer, 0);
}

TEST_F(ConfigFileTest, WorldValuesBeyondTheTableAreCutWithAWarning)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string many = "Menu01=AB";
    for (int i = 1; i <= 12; i++)
    {
        many += " " + std::to_string(10 + i);
    }
    // 258 characters: the last task token lies past the 255 kept.
    std::string longValue = "Menu02=CD 01" + std::string(248, ' ') + "02 03";
    Read(many + "\n" + longValue + "\n");

    // The tokens run from 11 to 22, so the tenth is 20 and 21 is the first dropped.
    EXPECT_STREQ(zDispatcherWorlds[0].task[9], "AB20");
    EXPECT_TRUE(Logged("Menu01: more than 10 tasks; \"21\" and the rest ignored"));
    EXPECT_TRUE(Logged("Menu02: value of 258 characters cut to 255"));
    EXPECT_STREQ(zDispatcherWorlds[1].task[0], "CD01");
    EXPECT_STREQ(zDispatcherWorlds[1].task[1], "CD02");
    EXPECT_STREQ(zDispatcherWorlds[1].task[2], "CD00") << "the token past the buffer is lost";
}
