// The player's one-liner triggers: kills, severe damage within a window,
// (being surrounded waits for NPC perception).

#include "PrintCapture.h"
#include "iTime.h"
#include "zCommonPlayer.h"
#include "zPlayerOneLinerData.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Drives zPlayerOneLinerData from a game clock set by hand and checks which hits and kills ask for
// a spoken line. The damage tests read the return value of Damage, while the kill test captures
// what is printed and uses this function to look for a request of one type. The fixture resets the
// data and puts the clock at 100 before each test.
bool Asked(const std::string& printed, s32 type)
{
    return printed.find("line of type " + std::to_string(type) + " asked for") != std::string::npos;
}

class OneLiners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.player = &player;
        data.Reset();
        iTimeSetGame(100.0f);
    }

    zCommonPlayer player{};
    zPlayerOneLinerData data{};
};
} // namespace

TEST_F(OneLiners, SevereDamageWithinTheWindowOnly)
{
    struct Hit
    {
        f32 time;
        s16 amount;
        bool plays;
    };
    // 15 + 15 = 30 stays silent; the last 10 brings the sum to 40 within 4 seconds and plays.
    const Hit close[] = {{100.0f, 15, false}, {102.0f, 15, false}, {104.0f, 10, true}};
    for (const Hit& h : close)
    {
        iTimeSetGame(h.time);
        EXPECT_EQ(data.Damage(h.amount), h.plays) << h.time;
    }
    data.Reset();
    // The same 40 spread over 5.5 seconds: by the last hit the one from 200 no longer counts.
    const Hit spread[] = {{200.0f, 15, false}, {203.0f, 15, false}, {205.5f, 10, false}};
    for (const Hit& h : spread)
    {
        iTimeSetGame(h.time);
        EXPECT_EQ(data.Damage(h.amount), h.plays) << h.time;
    }
    // Nothing or negative records nothing.
    const s32 at = data.currentDamageIndex;
    EXPECT_FALSE(data.Damage(0));
    EXPECT_FALSE(data.Damage(-40));
    EXPECT_EQ(data.currentDamageIndex, at);
}

TEST_F(OneLiners, AfterAResetTheFirstHitCountsAlone)
{
    EXPECT_FALSE(data.Damage(39));
    data.Reset();
    EXPECT_FALSE(data.Damage(39)); // the 39 before the reset no longer counts
    EXPECT_TRUE(data.Damage(1));
}

TEST_F(OneLiners, TheFifthAndEveryFurtherKillPlays)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    for (s32 kill = 1; kill <= 6; kill++)
    {
        const std::string printed = CapturePrinted([&] { data.AddKillCount(); });
        EXPECT_EQ(Asked(printed, k_ONELINER_MANY_KILLS), kill >= 5) << kill;
    }
    // Without this the next call would be the seventh kill and would ask again.
    data.ResetKillCount();
    EXPECT_FALSE(Asked(CapturePrinted([&] { data.AddKillCount(); }), k_ONELINER_MANY_KILLS));
}
