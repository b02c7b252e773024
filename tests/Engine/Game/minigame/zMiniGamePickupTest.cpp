// The pickup controller of the arcade games: the draw of a type by
// likelihood, the spawn and show cycle, the touch test, and what it does
// with a full type table, types it cannot draw and a spawn group without
// places.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xGroup.h"
#include "xRand.h"
#include "zMiniGamePickupController.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Only kGroup and kEmptyGroup are looked up by id in these tests. The markers are reached through
// the item list of kGroup.
constexpr u32 kGroup = 0x6101;
constexpr u32 kEmptyGroup = 0x6102;
constexpr u32 kMarkerA = 0x6111;
constexpr u32 kMarkerB = 0x6112;

// Writes the base head, the item count in 16 bits, a 16-bit zero, then one 32-bit id per item. For
// the two markers that is 2, 0, 0x6111, 0x6112.
std::vector<u8> Group(u32 id, std::vector<u32> items)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeGroup, 0);
    U16(out, (u16)items.size());
    U16(out, 0);
    for (u32 i : items)
    {
        U32(out, i);
    }
    return out;
}

std::vector<u8> Marker(u32 id, f32 x, f32 y, f32 z)
{
    std::vector<u8> out;
    DynHead(out, id, "pointer", 1, 0);
    for (f32 v : {x, y, z, 0.0f, 0.0f, 0.0f})
    {
        F32(out, v);
    }
    return out;
}

struct PickupTest : LogicScenePackageTest
{
    // The package has to exist before zSceneInit loads it, and the group can be looked up only
    // after that. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("MG92",
                  {{kGroup, "GRUP", Group(kGroup, {kMarkerA, kMarkerB}), "SPOTS"},
                   {kEmptyGroup, "GRUP", Group(kEmptyGroup, {}), "NOSPOTS"},
                   {kMarkerA, "DYNA", Marker(kMarkerA, 4, 0, 0), "SPOT A"},
                   {kMarkerB, "DYNA", Marker(kMarkerB, 0, 0, -6), "SPOT B"}},
                  {xFourCC("GRUP"), xFourCC("DYNA")});
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("MG92"), 0);
        capture.End();
        xrand_RandomInit();
        group = static_cast<xGroup*>(zSceneFindObject(kGroup));
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override
    {
        // The controller was set up with a group of the scene, so it lets go before the scene is
        // taken down.
        pickups.Exit();
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
    // The pickup on show after the first spawn.
    void Spawn()
    {
        // One step as long as the whole first wait is enough. A drawable type must have been added
        // before, or the state stays 0.
        pickups.Update(pickups.initialSpawnTime);
        ASSERT_EQ(pickups.state, 1);
    }

    xGroup* group = nullptr;
    zMiniGamePickupController pickups;
};
} // namespace

TEST_F(PickupTest, TypesAreDrawnByLikelihood)
{
    pickups.Setup(group, 2.0f, 10.0f, true);
    pickups.AddType(10, 1.0f, 0.0f, 0, 0);
    pickups.AddType(11, 0.25f, 5.0f, 0, 0);
    // With 40000 draws the share of the rare type has a standard deviation of about 0.0017, so the
    // tolerance of 0.01 is some six deviations wide and chance failures are very unlikely.
    constexpr int kDraws = 40000;
    int rare = 0;
    for (int i = 0; i < kDraws; i++)
    {
        const s32 t = pickups.GetRandomType();
        // The draw gives an index into the type table, not the id: 0 and 1 here, for the ids 10
        // and 11. Type 0 has likelihood 1, so there is always something to draw.
        ASSERT_TRUE(t == 0 || t == 1) << t;
        rare += t == 1;
    }
    // 0.25 of the draws let both compete, each then taken half the time.
    EXPECT_NEAR(rare / double(kDraws), 0.125, 0.01);
    EXPECT_FLOAT_EQ(pickups.GetActiveTime(1), 5.0f);
}

TEST_F(PickupTest, NoDrawableTypePlacesNothing)
{
    pickups.Setup(group, 1.0f, 10.0f, true);
    EXPECT_EQ(pickups.GetRandomType(), -1);
    pickups.AddType(0, 0.0f, 0.0f, 0, 0);
    // Likelihoods of zero and below are accepted into the table but never drawn, so the result is
    // the same -1 as for an empty table.
    pickups.AddType(1, -1.0f, 0.0f, 0, 0);
    EXPECT_EQ(pickups.GetRandomType(), -1);
    // The spawn finds nothing to show and waits for the next one.
    pickups.Update(1.0f);
    EXPECT_EQ(pickups.state, 0);
    EXPECT_FLOAT_EQ(pickups.currentSpawnTime, 1.0f);
    // This is the place of marker A, and marker B is only about 7.2 away. With a radius of 100 the
    // refusal can come only from the waiting state, not from the distance.
    xVec3 at = {4, 0, 0};
    EXPECT_FALSE(pickups.Test(&at, 100.0f, nullptr));
}

TEST_F(PickupTest, GroupWithoutPlacesPlacesNothing)
{
    for (xGroup* g : {static_cast<xGroup*>(zSceneFindObject(kEmptyGroup)), static_cast<xGroup*>(nullptr)})
    {
        PrintCapture capture;
        capture.Begin();
        pickups.Setup(g, 1.0f, 10.0f, true);
        const std::string out = capture.End();
#ifdef X_DEBUG
        if (g == nullptr)
        {
            EXPECT_NE(out.find("inGroup"), std::string::npos) << out;
        }
#endif
        // This type is always drawable, so only the lack of places can hold the spawn back. The
        // Setup of the second pass clears it again.
        pickups.AddType(3, 1.0f, 0.0f, 0, 0);
        pickups.Update(1.0f);
        EXPECT_EQ(pickups.state, 0);
        xVec3 at = {0, 0, 0};
        EXPECT_FALSE(pickups.Test(&at, 100.0f, nullptr));
    }
}

TEST_F(PickupTest, SeventeenthTypeIsRefused)
{
    pickups.Setup(group, 1.0f, 10.0f, true);
    for (s32 i = 0; i < MAX_PICKUP_TYPES; i++)
    {
        // The id equals the slot, so the loop after the refused call would notice any slot that
        // the id 99 had overwritten.
        pickups.AddType(i, 1.0f, 1.0f, 0, 0);
    }
    PrintCapture capture;
    capture.Begin();
    pickups.AddType(99, 1.0f, 1.0f, 0, 0);
    const std::string out = capture.End();
    EXPECT_EQ(pickups.typeCount, MAX_PICKUP_TYPES);
    for (s32 i = 0; i < MAX_PICKUP_TYPES; i++)
    {
        EXPECT_EQ(pickups.type[i].id, i);
    }
#ifdef X_DEBUG
    EXPECT_NE(out.find("typeCount < MAX_PICKUP_TYPES"), std::string::npos) << out;
#endif
    // Setting up without clearing keeps the types; with clearing drops them.
    pickups.Setup(group, 1.0f, 10.0f, false);
    EXPECT_EQ(pickups.typeCount, MAX_PICKUP_TYPES);
    pickups.Setup(group, 1.0f, 10.0f, true);
    EXPECT_EQ(pickups.typeCount, 0);
}

TEST_F(PickupTest, PickupShowsAtAMarkerUntilItsTimeRunsOut)
{
    pickups.Setup(group, 2.0f, 10.0f, true);
    // The 3 seconds are the active time that GetActiveTime reports. How long the pickup stays on
    // show is the 10 seconds given to Setup.
    pickups.AddType(7, 1.0f, 3.0f, 0, 0);
    pickups.Update(1.0f);
    EXPECT_EQ(pickups.state, 0);
    Spawn();
    const xVec3 p = *pickups.GetAvailablePos();
    // The marker is picked at random, so either place is right. Exact comparison works because 4
    // and -6 have exact float values.
    const bool atA = p.x == 4.0f && p.y == 0.0f && p.z == 0.0f;
    const bool atB = p.x == 0.0f && p.y == 0.0f && p.z == -6.0f;
    EXPECT_TRUE(atA || atB) << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(pickups.available.position.right.x, 1.0f);
    EXPECT_EQ(pickups.available.position.at.z, 1.0f);
    // Not taken: gone after the show time, the next one the spawn time
    // later.
    pickups.Update(9.5f);
    EXPECT_EQ(pickups.state, 1);
    pickups.Update(0.5f);
    EXPECT_EQ(pickups.state, 0);
    pickups.Update(1.5f);
    EXPECT_EQ(pickups.state, 0);
    pickups.Update(0.5f);
    EXPECT_EQ(pickups.state, 1);
}

TEST_F(PickupTest, TouchIsInclusiveAndOnlyWhileShown)
{
    pickups.Setup(group, 2.0f, 10.0f, true);
    pickups.AddType(7, 1.0f, 3.0f, 0, 0);
    // A value that is neither the id 7 nor -1 shows that a failed test leaves the output
    // untouched.
    s32 got = -5;
    xVec3 at = {0, 0, 0};
    // Waiting: not even at distance 0.
    at = *pickups.GetAvailablePos();
    EXPECT_FALSE(pickups.Test(&at, 3.0f, &got));
    EXPECT_EQ(got, -5);
    Spawn();
    at = *pickups.GetAvailablePos();
    // Moving 3 along one axis puts the point exactly on the radius: 4 + 3 = 7 at marker A, 0 + 3 =
    // 3 at marker B.
    at.x += 3.0f;
    xVec3 beyond = at;
    beyond.x += 0.001f;
    // The miss is tried first because a hit takes the pickup away.
    EXPECT_FALSE(pickups.Test(&beyond, 3.0f, &got));
    EXPECT_EQ(got, -5);
    EXPECT_TRUE(pickups.Test(&at, 3.0f, &got));
    EXPECT_EQ(got, 7);
    EXPECT_EQ(pickups.state, 0);
    EXPECT_FLOAT_EQ(pickups.currentSpawnTime, 2.0f);
    EXPECT_FALSE(pickups.Test(&at, 3.0f, &got));
    // A reset goes back to waiting the whole spawn time.
    Spawn();
    pickups.Reset();
    EXPECT_EQ(pickups.state, 0);
    EXPECT_FLOAT_EQ(pickups.currentSpawnTime, 2.0f);
}
