// Development configurations only.
// The entity display's list, pad handling and key repeat, the
// model-collision statistics and the collision-work counters.

#include "PlatformTest_mem.h"
#include "DebugTextFixture.h"
#include "PrintCapture.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntDebug.h"
#include "xMemMgr.h"
#include "xModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a made-up address that serves only as an identity for grouping entities by model; it must
// never be dereferenced. Callers pass 1 or more, since 0 would give a null pointer.
RpAtomic* Atomic(std::uintptr_t n)
{
    return reinterpret_cast<RpAtomic*>(n * 16);
}

struct EntDebugTest : ::testing::Test
{
    std::vector<xEnt> ents;
    std::vector<xModelInstance> models;
    xMat4x3 mat = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        DebugTextStartup();
        xSBReset(&screenSB);
        xEntDebugInit();
    }

    void TearDown() override
    {
        xEntDebugExit();
        DebugTextShutdown();
        xMemExit();
    }

    // `n` entities, entity i with the model atomic atomicOf(i).
    template <typename F>
    void MakeEnts(size_t n, F atomicOf)
    {
        // Both vectors get their full size before any pointer is taken. A second call would
        // invalidate the entity and model addresses the display already holds.
        ents.assign(n, xEnt{});
        models.assign(n, xModelInstance{});
        for (size_t i = 0; i < n; i++)
        {
            models[i].Data = atomicOf(i);
            models[i].Mat = &mat;
            ents[i].model = &models[i];
            ents[i].id = u32(i + 1);
        }
    }
};

TEST_F(EntDebugTest, ListHoldsAtMost2500Entities)
{
    MakeEnts(XENT_DEBUG_MAX + 1, [](size_t) { return Atomic(1); });
    for (s32 i = 0; i < XENT_DEBUG_MAX; i++)
    {
        xEntDebugAdd(&ents[size_t(i)]);
    }
    EXPECT_EQ(dbg_num, XENT_DEBUG_MAX);
    // The entity past the limit is refused with a message, but it has already been counted in the
    // model statistics, which is why nusing ends one above the list's size.
    const std::string out = CapturePrinted([&] { xEntDebugAdd(&ents.back()); });
    EXPECT_EQ(dbg_num, XENT_DEBUG_MAX);
    EXPECT_NE(out.find("xEntDebugAdd: couldnt add ent 2500.\n"), std::string::npos) << out;
    // All share one model: a single statistics record counts them all.
    EXPECT_EQ(num_mcrecs, 1);
    EXPECT_EQ(mcrecs[0].nusing, u32(XENT_DEBUG_MAX + 1));
}

TEST_F(EntDebugTest, HeldNextButtonRepeatsAfterADelay)
{
    MakeEnts(40, [](size_t i) { return Atomic(i + 1); });
    for (xEnt& e : ents)
    {
        xEntDebugAdd(&e);
    }
    ASSERT_EQ(dbg_idx, 0);
    constexpr u32 NEXT = 0x20, PREV = 0x80;
    // Any value but 0 will do: moving to another entity has to reset the bone index.
    sBoneIndex = 3;
    // The first mask holds the buttons pressed this frame, the second those held down. A press
    // moves at once, without waiting for the repeat timer.
    xEntDebugPadInput(&ents[0], NEXT, NEXT, 0.0f);
    EXPECT_EQ(dbg_idx, 1);
    EXPECT_EQ(sBoneIndex, 0);
    // Held for one second in 1/100 s frames: repeats at 0.25 s, then every
    // 0.065 s.
    for (int frame = 0; frame < 100; frame++)
    {
        xEntDebugPadInput(&ents[0], 0, NEXT, 0.01f);
    }
    // One step from the press, one repeat at 0.25 s and 11 more in the remaining 0.75 s, since
    // 0.75 / 0.065 is about 11.5.
    EXPECT_EQ(dbg_idx, 1 + 12);
    // Released, then previous wraps from the start to the end.
    xEntDebugPadInput(&ents[0], 0, 0, 0.01f);
    dbg_idx = 0;
    xEntDebugPadInput(&ents[0], PREV, PREV, 0.0f);
    EXPECT_EQ(dbg_idx, 39);
    xEntDebugPadInput(&ents[0], 0, PREV, 0.2f); // before the first repeat
    EXPECT_EQ(dbg_idx, 39);
}

TEST_F(EntDebugTest, PadCyclesModesAndBones)
{
    MakeEnts(1, [](size_t) { return Atomic(1); });
    xEnt& e = ents[0];
    models[0].BoneCount = 2;
    constexpr u32 MODE = 0x40000, BONE_UP = 0x10000, BONE_DOWN = 0x80000;

    const int expectMode[] = {DM_XENT_COLLA, DM_XENT_COLLB, DM_XENT_BASIC};
    const bool expectSelected[] = {true, true, false};
    for (int i = 0; i < 3; i++)
    {
        xEntDebugPadInput(&e, MODE, MODE, 0.0f);
        // The selected flag is set in both collision modes and cleared again on reaching the basic
        // mode.
        EXPECT_EQ(dbg_mode, expectMode[i]);
        EXPECT_EQ((e.miscflags & XENT_MISC_DEBUG_SELECTED) != 0, expectSelected[i]);
    }

    sBoneIndex = 0;
    xEntDebugPadInput(&e, BONE_DOWN, BONE_DOWN, 0.0f);
    // The index runs from 0 to BoneCount inclusive, so a count of 2 gives three positions.
    EXPECT_EQ(sBoneIndex, 2); // wraps to the bone count
    xEntDebugPadInput(&e, BONE_UP, BONE_UP, 0.0f);
    EXPECT_EQ(sBoneIndex, 0); // wraps above the bone count
}

TEST_F(EntDebugTest, StatisticsRankModelsAndShowTenAtMost)
{
    // One model more than the table holds; the last is left out and the count stays at 150.
    MakeEnts(XMODCOLL_MAX + 1, [](size_t i) { return Atomic(i + 1); });
    for (xEnt& e : ents)
    {
        xModCollAdd(&e);
    }
    EXPECT_EQ(num_mcrecs, XMODCOLL_MAX);
    for (size_t i = 0; i < 20; i++)
    {
        xModCollAddSample(&ents[i], s64(1000 * (i + 1)));
    }
    // 1000 times the sum of 1 to 20, which is 210.
    EXPECT_EQ(mctime, 1000 * 210);

    // Off: no ranking yet, nothing to highlight.
    xModCollPage(0x40000);
    EXPECT_EQ(mcmode, 1);
    EXPECT_EQ(xModCollTopAtomic(), nullptr);

    // Clears the text buffer so that only the page printed next is searched.
    xSBReset(&screenSB);
    xModCollPage(0);
    const std::string page = screenSB.disp;
    EXPECT_NE(page.find("no.xents = 150   no.uniq.models = 150\n"), std::string::npos) << page;
    EXPECT_NE(page.find("sort by ctime (cumulative time)"), std::string::npos);
    size_t lines = 0;
    // Each ranked model's line starts with its address, so counting these line starts counts the
    // models shown.
    for (size_t at = page.find("\n0x"); at != std::string::npos; at = page.find("\n0x", at + 1))
    {
        lines++;
    }
    EXPECT_EQ(lines, 10u);
    EXPECT_EQ(smcrecs[0].owner, &ents[19]);
    EXPECT_EQ(xModCollTopAtomic(), models[19].Data);
    // The share of the total time: 20000 of 210000, about 0.095.
    EXPECT_FLOAT_EQ(smcrecs[0].frac, 20000.0f / 210000.0f);

    // Live mode: the recent time ranks first; switching zeroes it.
    xModCollPage(0x40000);
    EXPECT_EQ(mcmode, 2);
    EXPECT_EQ(mcrecs[19].ltime, 0);
    // The only recent time since the switch. It puts this entity ahead of the one with 20000 in
    // total; the rest tie at zero recent time and fall back to the cumulative order.
    xModCollAddSample(&ents[3], 5);
    xModCollPage(0);
    EXPECT_EQ(smcrecs[0].owner, &ents[3]);
    EXPECT_EQ(smcrecs[1].owner, &ents[19]); // then by cumulative time
}

// The complaint is printed for the first bad entity only, while the refusal applies to both calls.
TEST_F(EntDebugTest, StatisticsRejectEntitiesWithoutAModelOnce)
{
    xEnt bare = {};
    const std::string first = CapturePrinted([&] { xModCollAdd(&bare); });
    const std::string again = CapturePrinted([&] { xModCollAdd(&bare); });
    EXPECT_EQ(num_mcrecs, 0);
    EXPECT_NE(first.find("(xent->model) in 'xModCollAdd'"), std::string::npos) << first;
    EXPECT_EQ(again.find("(xent->model)"), std::string::npos) << again;
}

TEST_F(EntDebugTest, UpdateRecomputesRatios)
{
    // The update counter goes up before the division, so the per-update ratios divide by 2: 8 / 2
    // = 4 entity checks and 4 / 2 = 2 collision passes.
    xent_nupdates = 1;
    xent_nentcoll = 4;
    xent_entent_nchks = 8;
    xent_nqcrejects = 2;
    xEntDebugUpdate();
    EXPECT_EQ(xent_nupdates, 2u);
    EXPECT_FLOAT_EQ(xent_ee_per_upd, 4.0f);
    EXPECT_FLOAT_EQ(xent_ec_per_upd, 2.0f);
    EXPECT_FLOAT_EQ(xent_ee_per_ec, 2.0f);
    EXPECT_FLOAT_EQ(xent_qcr_per_upd, 1.0f);
    EXPECT_FLOAT_EQ(xent_qcr_per_ec, 0.5f);
    EXPECT_FLOAT_EQ(xent_qcr_per_ee, 0.25f);
}

TEST_F(EntDebugTest, TweakLimitsFollowTheModelChain)
{
    MakeEnts(2, [](size_t i) { return Atomic(i + 1); });
    // A chain of two models allows indices 0 and 1, so 5 is pulled down to 1 and -3 up to 0.
    models[0].Next = &models[1];
    gEnt_ActiveModel = 5;
    on_change_active_model(&ents[0]);
    EXPECT_EQ(gEnt_ActiveModel, 1);
    gEnt_ActiveModel = -3;
    on_change_active_model(&ents[0]);
    EXPECT_EQ(gEnt_ActiveModel, 0);
    on_select_debug_me(&ents[1]);
    EXPECT_EQ(gEnt_Debug, &ents[1]);
    // The global would otherwise keep pointing into this fixture's entities after they are
    // destroyed.
    gEnt_Debug = nullptr;
}
} // namespace
