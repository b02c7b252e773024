/*
 * Pins down the random number generator and the helpers built on it. The generator is one shared
 * state, so nearly every test reseeds it first, which makes the draws repeatable and lets exact
 * words be compared. The choice tests pass in a data word and a count that the caller keeps
 * between calls, and check how each rule reads and updates them. The sphere tests also need the
 * memory manager, because the point generator borrows temporary memory.
 */
#include "iMemMgr.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xVec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

TEST(xRand, StartupKeyGivesTheReferenceSequence)
{
    xrand_RandomInit();
    const u32 first[5] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (u32 w : first)
    {
        EXPECT_EQ(xrand_GenRandInt32(), w);
    }
    // Across the first state refill and to the end of the reference output.
    for (s32 i = 5; i < 623; i++)
    {
        xrand_GenRandInt32();
    }
    EXPECT_EQ(xrand_GenRandInt32(), 144400272u);  // word 623
    EXPECT_EQ(xrand_GenRandInt32(), 3768408841u); // word 624, first of the second state
    for (s32 i = 625; i < 999; i++)
    {
        xrand_GenRandInt32();
    }
    EXPECT_EQ(xrand_GenRandInt32(), 3460025646u); // word 999
}

TEST(xRand, ReseedingRestartsTheSequence)
{
    xrand_RandomInit();
    xrand_GenRandInt32();
    xrand_RandomInit();
    EXPECT_EQ(xrand_RandomInt32(), 1067595299u);
    // The 16-bit draw uses up a whole word and keeps its low half: the second word, 955945823,
    // gives 37727.
    EXPECT_EQ(xrand_RandomInt16(), 955945823u & 0xFFFFu);

    init_genrand(5489u);
    EXPECT_EQ(xrand_GenRandInt32(), 3499211612u); // reference first word of seed 5489
}

TEST(xRand, FloatsAreWordsTimesTwoToTheMinus32)
{
    xrand_RandomInit();
    // The expected value repeats the same single-precision steps, conversion first and
    // multiplication second, so exact equality holds. The three calls take words 0, 1 and 2 in
    // turn.
    EXPECT_EQ(xurand(), (f32)1067595299u * 2.3283064365386963e-10f);
    EXPECT_EQ(xrand_GenRandFloat(), (f32)955945823u * 2.3283064365386963e-10f);
    EXPECT_EQ(xrand_RandomFloat(), (f32)477289528u * 2.3283064365386963e-10f);

    for (s32 i = 0; i < 20000; i++)
    {
        // Scaling alone can reach 1: the word 4294967295 rounds up to 4294967296 as an f32, and
        // times 2 to the -32 that is exactly 1.0. This function has to stay below it.
        f32 f = xrand_GenRandFloatLessThanOne();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        f32 b = xrand_RandomBipolarUnitFloat();
        EXPECT_GE(b, -1.0f);
        EXPECT_LE(b, 1.0f);
        f32 r = xrand_RandomFloatRange(2.0f, 3.0f);
        EXPECT_GE(r, 2.0f);
        EXPECT_LE(r, 3.0f);
    }
}

TEST(xRand, RangeIncludesBothEnds)
{
    xrand_RandomInit();
    std::set<s32> seen;
    for (s32 i = 0; i < 1000; i++)
    {
        EXPECT_EQ(xrand_RandomRange(3, 3), 3);
        s32 v = xrand_RandomRange(0, 1);
        EXPECT_TRUE(v == 0 || v == 1);
        seen.insert(v);
        s32 w = xrand_RandomRange(-5, 5);
        EXPECT_GE(w, -5);
        EXPECT_LE(w, 5);
        // The two ranges overlap at 0 and 1, so the second is stored shifted to 95..105. The set
        // then holds 2 + 11 distinct values only if both ranges were covered completely.
        seen.insert(100 + w);
    }
    EXPECT_EQ(seen.size(), 2u + 11u);

    // The widest range stays inside.
    for (s32 i = 0; i < 1000; i++)
    {
        // The span of this range is 2 to the 32, which does not fit in 32 bits. Any s32 lies
        // inside the limits, so there is no value to compare and the loop only shows that the
        // calls return. The lower limit is written as a subtraction because 0x80000000 would be an
        // unsigned literal.
        s32 v = xrand_RandomRange(-0x7FFFFFFF - 1, 0x7FFFFFFF);
        (void)v;
    }
}

TEST(xRand, ChanceAndChoice)
{
    xrand_RandomInit();
    s32 hits = 0;
    for (s32 i = 0; i < 1000; i++)
    {
        EXPECT_FALSE(xrand_RandomChance(0.0f));
        EXPECT_EQ(xrand_RandomChoice(1u), 0u);
        u32 c = xrand_RandomChoice(6u);
        EXPECT_LT(c, 6u);
        hits += xrand_RandomChance(0.25f) ? 1 : 0;
    }
    // About 250 hits are expected with a standard deviation near 14, so the limits lie roughly
    // five deviations away. The fixed seed makes the count the same on each run.
    EXPECT_GT(hits, 180);
    EXPECT_LT(hits, 320);

    // The index is the high part of n times the low 16 bits of the word.
    xrand_RandomInit();
    // The low half of the first word is 13859, and 1000 * 13859 >> 16 gives 211.
    EXPECT_EQ(xrand_RandomChoice(1000u), (1000u * (1067595299u & 0xFFFFu)) >> 16);
}

TEST(xRandChoice, AnyExceptLastNeverRepeats)
{
    xrand_RandomInit();
    u32 data = 0;
    u8 count = 0;
    u32 last = xrand_RandomChoice(data, count, 4, xRandomChoiceRule_ANY_EXCEPT_LAST);
    for (s32 i = 0; i < 500; i++)
    {
        u32 c = xrand_RandomChoice(data, count, 4, xRandomChoiceRule_ANY_EXCEPT_LAST);
        EXPECT_LT(c, 4u);
        EXPECT_NE(c, last);
        // Under this rule data holds the choice just returned, which is what the next call must
        // avoid.
        EXPECT_EQ(data, c);
        last = c;
    }
    // One choice: 0 every time, without looping.
    data = 0;
    for (s32 i = 0; i < 5; i++)
    {
        EXPECT_EQ(xrand_RandomChoice(data, count, 1, xRandomChoiceRule_ANY_EXCEPT_LAST), 0u);
    }
}

TEST(xRandChoice, AnyLeavesTheMemoryAlone)
{
    xrand_RandomInit();
    // Both start at non-zero values, so a write of zero would show as well.
    u32 data = 1234;
    u8 count = 7;
    for (s32 i = 0; i < 100; i++)
    {
        EXPECT_LT(xrand_RandomChoice(data, count, 5, xRandomChoiceRule_ANY), 5u);
    }
    EXPECT_EQ(data, 1234u);
    EXPECT_EQ(count, 7);
}

// Under this rule data is a mask with one bit for each choice taken, and count is the number of
// bits set. The pick that completes a round resets the memory at once to that pick alone. With n =
// 3, the third pick leaves one bit and count 1, so the next round has two picks left.
TEST(xRandChoice, AnyNotChosenCoversEachRoundAndNeverRepeatsAcrossRounds)
{
    xrand_RandomInit();
    for (u32 n : {2u, 3u, 5u, 31u})
    {
        u32 data = 0;
        u8 count = 0;
        // Matches no valid choice, so the first comparison against prev passes.
        u32 prev = ~0u;
        for (s32 round = 0; round < 20; round++)
        {
            // The first round has n fresh choices; later rounds start with
            // the previous round's last choice already taken.
            u32 picks = (round == 0) ? n : n - 1;
            std::set<u32> got;
            for (u32 k = 0; k < picks; k++)
            {
                u32 c = xrand_RandomChoice(data, count, n, xRandomChoiceRule_ANY_NOT_CHOSEN);
                EXPECT_LT(c, n);
                EXPECT_NE(c, prev);
                EXPECT_TRUE(got.insert(c).second) << "repeat within a round";
                prev = c;
            }
            if (round == 0)
            {
                EXPECT_EQ(got.size(), n);
            }
            EXPECT_EQ(count, 1) << "n " << n;
            EXPECT_EQ(data, 1u << prev);
        }
    }
    // A set of one starts over each time.
    u32 data = 0;
    u8 count = 0;
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(xrand_RandomChoice(data, count, 1, xRandomChoiceRule_ANY_NOT_CHOSEN), 0u);
        EXPECT_EQ(data, 0u);
        EXPECT_EQ(count, 0);
    }
}

TEST(xRandChoice, AnyNotChosenSurvivesMemoryOfAnotherSet)
{
    // Memory left by a larger set, then used with fewer choices.
    xrand_RandomInit();
    // All three choices of the smaller set are already marked and count is above 3, so without a
    // restart there would be nothing left to pick.
    u32 data = 0xFFu;
    u8 count = 8;
    for (s32 i = 0; i < 10; i++)
    {
        u32 c = xrand_RandomChoice(data, count, 3, xRandomChoiceRule_ANY_NOT_CHOSEN);
        EXPECT_LT(c, 3u);
    }
    // More than 32 choices are clamped to 32.
    data = 0;
    count = 0;
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_LT(xrand_RandomChoice(data, count, 40, xRandomChoiceRule_ANY_NOT_CHOSEN), 32u);
    }
}

TEST(xRandChoice, InOrderWraps)
{
    u32 data = 0;
    u8 count = 0;
    std::vector<u32> got;
    for (s32 i = 0; i < 5; i++)
    {
        got.push_back(xrand_RandomChoice(data, count, 3, xRandomChoiceRule_IN_ORDER));
    }
    EXPECT_EQ(got, (std::vector<u32>{0, 1, 2, 0, 1}));

    // data holds the index to return next. A 7 is out of range for three choices, so the call
    // starts again at 0 and stores 1.
    data = 7;
    EXPECT_EQ(xrand_RandomChoice(data, count, 3, xRandomChoiceRule_IN_ORDER), 0u);
    EXPECT_EQ(data, 1u);
}

TEST(xRandChoice, InOrderRandomStartsAtARandomPlaceThenKeepsOrder)
{
    xrand_RandomInit();
    // Reseeding before both draws gives them the same first word. That word makes 5 * 13859 >> 16
    // = 1, so the order starts at 1 and continues with 2.
    u32 expectStart = xrand_RandomChoice(5u);
    xrand_RandomInit();
    u32 data = 0;
    u8 count = 0;
    u32 first = xrand_RandomChoice(data, count, 5, xRandomChoiceRule_IN_ORDER_RANDOM);
    EXPECT_EQ(first, expectStart);
    u32 next = xrand_RandomChoice(data, count, 5, xRandomChoiceRule_IN_ORDER_RANDOM);
    EXPECT_EQ(next, (first + 1) % 5);
}

TEST(xRandChoice, UnknownRuleGivesZero)
{
    u32 data = 3;
    u8 count = 0;
    EXPECT_EQ(xrand_RandomChoice(data, count, 10, xRandomChoiceRule_COUNT), 0u);
    EXPECT_EQ(data, 3u);
}

namespace
{
// The sphere points take their cells from the temporary stack above the
// active heap.
class xRandSphereTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A new fixture object is made for each test, so the flag is static to keep xMemInit to a
        // single call, while the reseed is repeated for each test.
        static bool started = false;
        if (!started)
        {
            xMemInit();
            started = true;
        }
        xrand_RandomInit();
    }
};
} // namespace

TEST_F(xRandSphereTest, PointsLieOnTheSphereInsideTheirBand)
{
    struct Case
    {
        s32 amount;
        f32 zmin;
        f32 zmax;
    };
    // The amounts include a single point and 37, a prime that cannot fill a grid of several equal
    // rows and columns.
    const Case cases[] = {{1, -1.0f, 1.0f}, {100, -1.0f, 1.0f}, {37, 0.0f, 1.0f}, {500, -0.5f, 0.25f}};
    for (const Case& c : cases)
    {
        std::vector<xVec3> pts(c.amount);
        xRandUniformSpherePoints(pts.data(), c.amount, c.zmin, c.zmax);
        f32 meanX = 0.0f;
        for (const xVec3& p : pts)
        {
            EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-3f);
            EXPECT_GE(p.z, c.zmin - 1e-6f);
            EXPECT_LE(p.z, c.zmax + 1e-6f);
            meanX += p.x;
        }
        // Stratified: evenly spread around the axis.
        if (c.amount >= 100)
        {
            EXPECT_NEAR(meanX / (f32)c.amount, 0.0f, 0.1f);
        }
        // Checked after each case: the temporary memory must be given back before the function
        // returns.
        EXPECT_FALSE(iMemHasTempAllocated());
    }
}

TEST_F(xRandSphereTest, EqualLimitsGiveOneLatitude)
{
    std::vector<xVec3> pts(16);
    xRandUniformSpherePoints(pts.data(), 16, 0.5f, 0.5f);
    std::set<f32> yaws;
    for (const xVec3& p : pts)
    {
        EXPECT_EQ(p.z, 0.5f);
        // On the unit sphere a height of 0.5 leaves a circle of radius sqrt(1 - 0.25).
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), std::sqrt(0.75f), 1e-3f);
        yaws.insert(std::atan2(p.y, p.x));
    }
    // One band of 16 columns: every point in its own column.
    EXPECT_EQ(yaws.size(), 16u);
    // A set iterates in ascending order, so the copy is already sorted and only adds access by
    // index.
    std::vector<f32> sorted(yaws.begin(), yaws.end());
    for (size_t i = 1; i < sorted.size(); i++)
    {
        // Points in neighbouring columns are less than two column widths apart, here 2 * 2 pi / 16
        // or about 0.785. The gap across the jump of atan2 from pi to -pi is not compared.
        EXPECT_LT(sorted[i] - sorted[i - 1], 2.0f * 6.2831855f / 16.0f + 1e-4f);
    }
}
