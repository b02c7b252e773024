// Animation lists, custom animations and the animation cache over a fresh
// animation system; the lists find their animations through a fake lookup.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xOutput.h"
#include "xString.h"
#include "zAnimCache.h"
#include "zAnimCustom.h"
#include "zAnimList.h"
#include "zCombatAttack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// Raw animations present in the fake package, by asset id.
std::map<u32, std::vector<u8>> gAssets;

// Returns null for an unknown id and then leaves *size alone; size itself may be null. The bytes
// belong to gAssets, so they stay valid until SetUp clears the map for the next test.
void* FakeFind(u32 id, u32* size)
{
    auto it = gAssets.find(id);
    if (it == gAssets.end())
    {
        return nullptr;
    }
    if (size)
    {
        *size = u32(it->second.size());
    }
    return it->second.data();
}

// State names, sorted.
std::vector<std::string> StateNames(xAnimTable* t)
{
    // A null table gives an empty list. Sorting frees the tests from the order in which states
    // were linked.
    std::vector<std::string> out;
    for (xAnimState* s = t ? t->StateList : nullptr; s; s = s->Next)
    {
        out.push_back(s->Name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Builds a list from pairs of entry index and asset id; entries not named keep id 0. `first` goes
// into stateHashes[0], which marks an ordinary list or, with another value, makes a custom list
// and is the custom id of entry 0.
zAnimListAsset List(std::initializer_list<std::pair<u32, u32>> entries, u32 first = ZANIMLIST_ORDINARY)
{
    zAnimListAsset a{};
    a.stateHashes[0] = first;
    for (const auto& e : entries)
    {
        a.ids[e.first] = e.second;
    }
    return a;
}
} // namespace

// Brings up memory, then animation, then the list and custom layers for each test, and takes the
// upper layers down while the memory manager is still running.
struct AnimListTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        gAssets.clear();
        // Ids 0x100 to 0x109 exist, with 16 zero bytes each. The tests use 0x999 as an id that has
        // no asset.
        for (u32 id = 0x100; id < 0x10A; id++)
        {
            gAssets[id] = std::vector<u8>(16, 0);
        }
        zAnimList_internal::SetFindAsset(FakeFind);
        zAnimCustomInit(64);
        xOutEnable("ANIM", xOutSevWarn);
    }
    void TearDown() override
    {
        zAnimCustomClear();
        zAnimListExit();
        zAnimList_internal::SetFindAsset(nullptr);
        xMemExit();
    }
    // Gives the lists slots from 0 up, so Allocate has to be told their number first. A later call
    // replaces the earlier lists: the case loop below loads 0x500 four times and reads the newest
    // table each time.
    void Load(std::initializer_list<std::pair<u32, zAnimListAsset>> lists)
    {
        ASSERT_TRUE(zAnimList_internal::Allocate(s32(lists.size())));
        s32 slot = 0;
        for (const auto& l : lists)
        {
            zAnimList_internal::Load(slot++, l.first, &l.second, sizeof(l.second));
        }
    }
};

TEST_F(AnimListTest, ListsBuildIdleStopAndLoopStates)
{
    struct Case
    {
        const char* what;
        zAnimListAsset list;
        std::vector<std::string> states;
        s32 used;
    };
    // Entry 0 becomes the single state "idle", and any other entry n becomes "loopn" and "stopn".
    // The used count is of animations and not states: entries 0, 3 and 5 give 3 used but five
    // states.
    const Case cases[] = {
        {"animations 0, 3 and 5",
         List({{0, 0x100}, {3, 0x103}, {5, 0x105}}),
         {"idle", "loop3", "loop5", "stop3", "stop5"},
         3},
        {"no animation 0", List({{2, 0x102}}), {"loop2", "stop2"}, 1},
        {"missing assets are left out", List({{0, 0x100}, {4, 0x999}, {9, 0x109}}), {"idle", "loop9", "stop9"}, 2},
        {"nothing at all", List({}), {}, 0},
    };
    for (const Case& c : cases)
    {
        Load({{0x500, c.list}});
        xAnimTable* t = zAnimListGetTable(0x500);
        // Even a list with nothing in it gets a table. Null is what an id that was not loaded
        // returns, as checked after the loop.
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(StateNames(t), c.states) << c.what;
        EXPECT_EQ(zAnimListGetNumUsed(0x500), c.used) << c.what;
    }
    EXPECT_EQ(zAnimListGetTable(0x501), nullptr);
    EXPECT_EQ(zAnimListGetNumUsed(0x501), 0);
}

TEST_F(AnimListTest, StopStatesReturnToIdleOrHoldTheirLastFrame)
{
    Load({{0x500, List({{0, 0x100}, {3, 0x103}})}, {0x600, List({{2, 0x102}})}});
    xAnimTable* withIdle = zAnimListGetTable(0x500);
    xAnimState* stop3 = xAnimTableGetState(withIdle, "stop3");
    ASSERT_NE(stop3, nullptr);
    // With an idle present, a stop state ends by taking its default transition there. List 0x600
    // below has no entry 0, so its stop state just holds the last frame.
    EXPECT_EQ(stop3->Flags & AnimState_EndMask, AnimState_EndTransition);
    ASSERT_NE(stop3->Default, nullptr);
    EXPECT_STREQ(stop3->Default->T->Dest->Name, "idle");
    EXPECT_EQ(stop3->Default->T->BlendRecip, 0.0f);
    EXPECT_EQ(xAnimTableGetState(withIdle, "idle")->Flags & AnimState_EndMask, AnimState_EndLoop);
    EXPECT_EQ(xAnimTableGetState(withIdle, "loop3")->Flags & AnimState_EndMask, AnimState_EndLoop);

    xAnimState* stop2 = xAnimTableGetState(zAnimListGetTable(0x600), "stop2");
    ASSERT_NE(stop2, nullptr);
    EXPECT_EQ(stop2->Flags & AnimState_EndMask, AnimState_EndStop);
    EXPECT_EQ(stop2->Default, nullptr);
}

TEST_F(AnimListTest, ACustomListAddsCustomAnimationsAndNoTable)
{
    zAnimListAsset custom = List({{0, 0x100}, {1, 0x101}, {2, 0x999}}, 0xC0);
    custom.stateHashes[1] = 0;    // no custom id: left out
    custom.stateHashes[2] = 0xC2; // no asset: left out
    Load({{0x700, custom}});
    // Of the three entries, entry 0 alone has both a custom id and an asset.
    EXPECT_EQ(zAnimCustom_internal::FileCount(), 1);
    EXPECT_EQ(zAnimListGetTable(0x700), nullptr);
    EXPECT_EQ(zAnimListGetNumUsed(0x700), 0);
}

// Adds a player on a table with the looping states Idle and Walk, plus two half-second custom
// animations, 0xA and 0xB, that the tests play over them.
struct AnimCustomTest : AnimListTest
{
    xMemPool pool = {};
    xModelInstance inst = {};
    xAnimPlay* play = nullptr;
    xAnimTable* table = nullptr;

    static xAnimFile* File(f32 duration)
    {
        // There is no raw data to take a length from, so the duration is set by hand.
        xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
        f->Duration = duration;
        return f;
    }
    void SetUp() override
    {
        AnimListTest::SetUp();
        xAnimPoolInit(&pool, 2, 1, 1, 4);
        table = xAnimTableNew("npc", 0);
        for (const char* n : {"Idle", "Walk"})
        {
            xAnimTableNewState(table, n, AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
            xAnimTableAddFile(table, File(1.0f), n);
        }
        play = xAnimPoolAlloc(&pool, nullptr, table, &inst);
        ASSERT_NE(play, nullptr);
        zAnimCustomAdd(0xA, File(0.5f), false);
        zAnimCustomAdd(0xB, File(0.5f), false);
    }
    // Temporary transitions come from a pool of 16, so a nonzero count after a custom animation
    // has ended shows one that was not given back.
    u32 TempTransitionsUsed()
    {
        u32 used = 0;
        xAnimTempPoolUsage(&used, nullptr, nullptr, nullptr);
        return used;
    }
    const char* Current() { return play->Single[0].State ? play->Single[0].State->Name : "(none)"; }
    // The order matters: the custom layer runs last, so it sees the state the player has reached
    // in this frame and can let go of an animation that has ended.
    void Frame(f32 dt)
    {
        xAnimPlayChooseTransition(play);
        xAnimPlayUpdate(play, dt);
        zAnimCustomUpdate();
    }
    u32 Walk() { return xStrHash("Walk"); }
};

TEST_F(AnimCustomTest, PlaysAndReturnsToTheChosenStateFreeingItsTransitionOnce)
{
    // The return state is found by id, so Walk must carry the same hash that is passed to
    // zAnimCustomPlay.
    xAnimTableGetState(table, "Walk")->ID = Walk();
    // Covers a cut and a blend. 60 frames are one second, enough for the 0.5 s animation and the
    // 0.25 s blend after it.
    for (f32 blendOut : {0.0f, 0.25f})
    {
        zAnimCustomPlay(0xA, &inst, Walk(), false, 0.0f, blendOut, 1.0f);
        EXPECT_STREQ(Current(), "AnimCustomState");
        EXPECT_EQ(zAnimCustom_internal::ActiveCount(), 1);
        // The frames run under capture because a failed engine assertion shows up as printed text,
        // which is searched for below.
        const std::string out = CapturePrinted([&] {
            for (int i = 0; i < 60; i++)
            {
                Frame(1.0f / 60.0f);
            }
        });
        EXPECT_EQ(out.find("ASSERTION FAILED"), std::string::npos) << out;
        EXPECT_STREQ(Current(), "Walk") << blendOut;
        EXPECT_EQ(zAnimCustom_internal::ActiveCount(), 0) << blendOut;
        // The layer let go of the blend too: nothing is left in the pool,
        // and nothing was given back twice.
        EXPECT_EQ(TempTransitionsUsed(), 0u) << blendOut;
    }
}

TEST_F(AnimCustomTest, ASecondCustomAnimationReleasesTheFirstOnesReturn)
{
    xAnimTableGetState(table, "Walk")->ID = Walk();
    zAnimCustomPlay(0xA, &inst, Walk(), false, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(TempTransitionsUsed(), 1u);
    // Played while the first is still running. The count must stay at 1: a 2 would mean that the
    // first animation's return transition had been left behind.
    zAnimCustomPlay(0xB, &inst, Walk(), false, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(zAnimCustom_internal::ActiveCount(), 1);
    EXPECT_EQ(TempTransitionsUsed(), 1u);
    EXPECT_EQ(play->Single[0].State->ID, 0xBu);
    // Gives the transition back at once, without waiting for the animation to end.
    zAnimCustomReset();
    EXPECT_EQ(zAnimCustom_internal::ActiveCount(), 0);
    EXPECT_EQ(TempTransitionsUsed(), 0u);
}

TEST_F(AnimCustomTest, EndModesAndMissingAnimations)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xAnimTableGetState(table, "Walk")->ID = Walk();
    zAnimCustomPlay(0xA, &inst, Walk(), true, 0.0f, 0.0f, 2.0f);
    EXPECT_EQ(play->Single[0].State->Flags & AnimState_EndMask, AnimState_EndLoop);
    EXPECT_EQ(play->Single[0].CurrentSpeed, 2.0f);
    // 120 frames at double speed are 4 s of animation, eight rounds of the half-second file, so a
    // return would have happened by now.
    for (int i = 0; i < 120; i++)
    {
        Frame(1.0f / 60.0f);
    }
    EXPECT_STREQ(Current(), "AnimCustomState") << "a loop ignores its return state";

    // With no loop and a return id of 0 there is nowhere to go, so the state stops on its last
    // frame.
    zAnimCustomPlay(0xB, &inst, 0, false, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(play->Single[0].State->Flags & AnimState_EndMask, AnimState_EndStop);
    for (int i = 0; i < 60; i++)
    {
        Frame(1.0f / 60.0f);
    }
    EXPECT_STREQ(Current(), "AnimCustomState");
    // The layer has let go of the animation although the player still shows it.
    EXPECT_EQ(zAnimCustom_internal::ActiveCount(), 0);

    const std::string out = CapturePrinted([&] { zAnimCustomPlay(0xC, &inst, Walk(), false, 0, 0, 1); });
    EXPECT_NE(out.find("Requested custom animation not found."), std::string::npos) << out;
    // A request for an unknown id leaves the player as it was, still on 0xB.
    EXPECT_EQ(play->Single[0].State->ID, 0xBu);
}

struct AnimCacheTest : AnimCustomTest
{
    void SetUp() override
    {
        AnimCustomTest::SetUp();
        // The cache outlives a single test, so it is emptied for the entry and sample counts to
        // start at 0.
        zAnimCacheClear();
    }
    // Both bones must be given, since a zeroed field would name bone 0; -1 means no bone. effect =
    // 1 asks for the bone paths, and start and end are seconds within the animation.
    zCombatAttack Attack(u32 state, s16 bone0, s16 bone1, f32 start = 0.0f, f32 end = 0.1f)
    {
        zCombatAttack a{};
        a.state = state;
        a.effect = 1;
        a.effectStart = start;
        a.effectEnd = end;
        a.effectBones[0].bone = bone0;
        a.effectBones[1].bone = bone1;
        return a;
    }
};

TEST_F(AnimCacheTest, AttacksSharingAFileAndBoneShareOneEntry)
{
    xAnimTableGetState(table, "Walk")->ID = Walk();
    xAnimTableGetState(table, "Idle")->ID = xStrHash("Idle");
    zCombatAttack attacks[] = {Attack(Walk(), 3, -1), Attack(Walk(), 3, 4), Attack(xStrHash("Idle"), 3, -1)};
    attacks[2].effect = 0; // no bone paths
    zAnimCacheCreateData(attacks, 3, play);
    // Bone 3 is stored once for the first two attacks and bone 4 once for the second. The third
    // attack asks for no path.
    EXPECT_EQ(zAnimCache_internal::EntriesUsed(), 2u);
    ASSERT_NE(attacks[0].effectBones[0].cacheEntry, nullptr);
    EXPECT_EQ(attacks[0].effectBones[0].cacheEntry, attacks[1].effectBones[0].cacheEntry);
    EXPECT_EQ(attacks[0].effectBones[1].cacheEntry, nullptr);
    EXPECT_NE(attacks[1].effectBones[1].cacheEntry, attacks[1].effectBones[0].cacheEntry);
    EXPECT_EQ(attacks[2].effectBones[0].cacheEntry, nullptr);
    // 0 to 0.1 s at 240 a second, both ends included.
    EXPECT_EQ(attacks[0].effectBones[0].cacheEntry->numSamples, 25u);
    // Two entries of 25 samples each; the shared one is not counted twice.
    EXPECT_EQ(zAnimCache_internal::SamplesUsed(), 50u);
}

TEST_F(AnimCacheTest, StopsFillingAtItsSizeWithAReport)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xAnimTableGetState(table, "Walk")->ID = Walk();
    // Each entry: the whole one-second file, 241 samples; eleven do not fit.
    std::vector<zCombatAttack> attacks;
    // Each attack names a different bone, so no entry is shared. The end of -1 stands for the end
    // of the file: 240 steps and one more sample.
    for (s16 bone = 0; bone < 11; bone++)
    {
        attacks.push_back(Attack(Walk(), bone, -1, 0.0f, -1.0f));
    }
    const std::string out = CapturePrinted([&] { zAnimCacheCreateData(attacks.data(), 11, play); });
    EXPECT_EQ(zAnimCache_internal::SamplesUsed(), kMaxSamples);
    // The report gives the full need, 11 * 241 = 2651, and not merely the size at which filling
    // stopped.
    EXPECT_NE(out.find("The animation cache size needs to be increased to at least 2651"), std::string::npos) << out;
    // The entry that runs out of room is cut short and not dropped: ten whole entries take 2410
    // samples and the eleventh gets what is left.
    EXPECT_EQ(attacks[10].effectBones[0].cacheEntry->numSamples, kMaxSamples - 10 * 241);

    const std::string bad = CapturePrinted([&] { zAnimCacheCreateData(nullptr, 1, play); });
    EXPECT_NE(bad.find("Invalid data passed into zAnimCacheCreateData"), std::string::npos);
}

TEST_F(AnimCustomTest, ACustomListsPhysicsFlagExtractsRootMotion)
{
    zAnimListAsset custom = List({{0, 0x100}, {1, 0x101}}, 0xC0);
    custom.stateHashes[1] = 0xC1;
    // Just entry 1 is flagged, so 0xC0 serves as the comparison without root motion.
    custom.hasPhysics[1] = 1;
    Load({{0x700, custom}});
    zAnimCustomPlay(0xC0, &inst, 0, true, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(play->Single[0].State->ID, 0xC0u);
    EXPECT_EQ(play->Single[0].State->Data->FileFlags & AnimFile_ExtractMask, 0u);
    // The state carries the custom id, while its file carries the id of the asset.
    EXPECT_EQ(play->Single[0].State->Data->ID, 0x100u);
    zAnimCustomPlay(0xC1, &inst, 0, true, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(play->Single[0].State->ID, 0xC1u);
    // Motion is taken out along x and z; y is not among the extracted axes.
    EXPECT_EQ(play->Single[0].State->Data->FileFlags & AnimFile_ExtractMask, AnimFile_ExtractX | AnimFile_ExtractZ);
}
