// "SGRP" sound-group assets checked against their format before use: a
// damaged header or entry is refused with its fault.

#include "xSndGroup.h"
#include "zBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Builds a sound-group asset in memory, a header followed directly by two entries, and checks that
// the validator accepts it whole and names the fault once it is damaged. Each case takes a fresh
// good asset, changes one field or shortens the size passed in, and compares the start of the
// returned message. A null result means no fault, and the yes-or-no check has to agree with each
// refusal.
struct GroupBytes
{
    xSndGroupHeader h{};
    xSndGroupInfo e[2]{};
};

// Several values sit on the last accepted step, so the cases need only go one further: category 6
// against 7, play rule 4 against 5, last choice 1 of 2 entries against 2.
GroupBytes Good()
{
    GroupBytes g;
    g.h.id = 0x5151;
    g.h.baseType = eBaseTypeSoundGroup;
    g.h.uInfoCount = 2;
    g.h.uPriority = 128;
    g.h.uFlags = 2;
    g.h.eSoundCategory = 6;
    g.h.ePlayRule = 4;
    g.h.uLastSelected = 1;
    g.h.fInnerRadius = 5.0f;
    g.h.fOuterRadius = 0.0f; // 0 or less: the category's default
    g.e[0] = {0x100, 1.0f, -12.0f, 12.0f};
    g.e[1] = {0x200, 0.0f, 0.0f, 0.0f};
    return g;
}
} // namespace

TEST(SndGroupAsset, EachDamagedFieldIsRefusedWithItsFault)
{
    EXPECT_EQ(xSndGroupAssetFault(nullptr, 0), std::string("it cannot hold its header"));
    {
        const GroupBytes g = Good();
        EXPECT_EQ(xSndGroupAssetFault(&g, sizeof(g)), nullptr);
        // One byte short of the 32-byte header.
        EXPECT_EQ(xSndGroupAssetFault(&g, 31), std::string("it cannot hold its header"));
    }
    struct Case
    {
        const char* what;
        std::function<void(GroupBytes&)> damage;
        // Kept apart from the damage so that a case can cut the asset short while its bytes stay
        // good.
        u32 size;
        const char* fault;
    };
    // Comparisons with NaN are false, so a plain test for below the minimum or above the maximum
    // would let it through.
    const f32 nan = std::nanf("");
    const Case cases[] = {
        {"a third entry", [](GroupBytes& g) { g.h.uInfoCount = 3; }, sizeof(GroupBytes),
         "its entries overrun the asset"},
        {"one entry cut off", [](GroupBytes&) {}, sizeof(GroupBytes) - 1, "its entries overrun the asset"},
        {"base type", [](GroupBytes& g) { g.h.baseType ^= 0x10; }, sizeof(GroupBytes), "its base type"},
        {"category 7", [](GroupBytes& g) { g.h.eSoundCategory = 7; }, sizeof(GroupBytes),
         "its category, play rule or flags"},
        {"play rule 5", [](GroupBytes& g) { g.h.ePlayRule = 5; }, sizeof(GroupBytes),
         "its category, play rule or flags"},
        {"flag 0x10", [](GroupBytes& g) { g.h.uFlags |= 0x10; }, sizeof(GroupBytes),
         "its category, play rule or flags"},
        {"last choice 2 of 2", [](GroupBytes& g) { g.h.uLastSelected = 2; }, sizeof(GroupBytes),
         "the entry it chose last"},
        {"inner radius NaN", [&](GroupBytes& g) { g.h.fInnerRadius = nan; }, sizeof(GroupBytes), "its radii"},
        {"inner radius below 0", [](GroupBytes& g) { g.h.fInnerRadius = -1.0f; }, sizeof(GroupBytes), "its radii"},
        {"outer radius infinite", [](GroupBytes& g) { g.h.fOuterRadius = INFINITY; }, sizeof(GroupBytes), "its radii"},
        {"volume 2", [](GroupBytes& g) { g.e[1].fVolume = 2.0f; }, sizeof(GroupBytes), "an entry's volume or pitch"},
        {"volume NaN", [&](GroupBytes& g) { g.e[0].fVolume = nan; }, sizeof(GroupBytes), "an entry's volume or pitch"},
        {"pitch 1e30", [](GroupBytes& g) { g.e[1].fMaxPitchMult = 1e30f; }, sizeof(GroupBytes),
         "an entry's volume or pitch"},
        {"pitch NaN", [&](GroupBytes& g) { g.e[0].fMinPitchMult = nan; }, sizeof(GroupBytes),
         "an entry's volume or pitch"},
    };
    for (const Case& c : cases)
    {
        GroupBytes g = Good();
        c.damage(g);
        const char* fault = xSndGroupAssetFault(&g, c.size);
        // Stops the test on null, since building a std::string from it below would be undefined.
        ASSERT_NE(fault, nullptr) << c.what;
        // rfind from position 0 matches only at the start, so the message may go on with more
        // detail after the expected words.
        EXPECT_EQ(std::string(fault).rfind(c.fault, 0), 0u) << c.what << ": " << fault;
        EXPECT_FALSE(xSndGroupAssetValid(&g, c.size)) << c.what;
    }
    // No entries at all: nothing chosen yet is no fault.
    GroupBytes none = Good();
    none.h.uInfoCount = 0;
    // Choice 0 is not below a count of 0, so the range rule that refuses 2 of 2 must not be
    // applied to an empty group.
    none.h.uLastSelected = 0;
    // 32 bytes is the header alone, enough when no entries are counted.
    EXPECT_EQ(xSndGroupAssetFault(&none, 32), nullptr);
}
