// Groups: passing events on to their items (all of them or one at random),
// the contents events, visibility events on entities, the accessors and
// persistence.

#include "LogicFixture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xOutput.h"
#include "xSerial.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
constexpr u32 kGroup = 0x600;
constexpr u32 kItem[3] = {0x601, 0x602, 0x603};
// Target of the group's own links. Its id differs from the item ids, so a delivery through a link
// can be told from one passed on to an item.
constexpr u32 kWatch = 0x6EE;

// Every delivery to an item or the watcher, in the order they happen.
std::vector<std::pair<u32, u32>> gSeen;

// Stands in as the event callback of the items and the watcher. It has no context argument of its
// own, so it records into the global list.
s32 Seen(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    gSeen.push_back({to->id, event});
    return 1;
}

// The smallest object that can receive events: enabled, valid and without links of its own.
struct Item : xBase
{
    explicit Item(u32 objectID)
    {
        id = objectID;
        baseType = eBaseTypeUnknown;
        linkCount = 0;
        // k_XBASE_IS_ENTITY is left out on purpose, so visibility events reach an Item as ordinary
        // events instead of changing entity flags.
        baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        link = nullptr;
        eventFunc = Seen;
    }
};

// Registers three items and a watcher by id, then lets each test build its group with Make. The
// asset bytes are a member because the group keeps pointing into them, so they must live as long
// as the group does.
struct GroupTest : ObjectsTest
{
    Item items[3] = {Item(kItem[0]), Item(kItem[1]), Item(kItem[2])};
    Item watch{kWatch};
    xGroup group = {};
    AssetBytes asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The program opens the channel at start-up.
        xOutEnable("GROUP", xOutSevWarn);
        // The list is global and would otherwise still hold the deliveries of the test before.
        gSeen.clear();
        for (Item& i : items)
        {
            zSceneObjHashtableAdd(i.id, &i);
        }
        zSceneObjHashtableAdd(kWatch, &watch);
    }

    // Lays out the asset as header, item ids and links, then initialises the group and registers
    // it. The items are already in the table from SetUp, so xGroupSetup can resolve their ids.
    // Passing false for setup leaves the group initialised but unresolved.
    void Make(std::vector<u32> ids, u16 flags = 0, std::vector<xLinkAsset> links = {}, bool setup = true)
    {
        xGroupAsset a = {Head(kGroup, eBaseTypeGroup), (u16)ids.size(), flags};
        asset = AssetBytes::Make(a, ids, links);
        xGroupInit(static_cast<void*>(&group), asset.As<void>());
        zSceneObjHashtableAdd(kGroup, &group);
        if (setup)
        {
            xGroupSetup(&group);
        }
    }

    // Builds the expected deliveries of one event to the given ids, in that order. Tests append
    // the watcher's entry where a link should fire last.
    std::vector<std::pair<u32, u32>> Expect(std::vector<u32> ids, u32 event)
    {
        std::vector<std::pair<u32, u32>> out;
        for (u32 i : ids)
        {
            out.push_back({i, event});
        }
        return out;
    }
};
} // namespace

TEST_F(GroupTest, InitPlacesLinksBehindTheItemIdsAndResolvesAtSetup)
{
    Make({kItem[0], kItem[1], kItem[2]}, 0, {Link(eEventRun, eEventRun, kWatch)}, false);
    EXPECT_EQ(group.eventFunc, xGroupEventCB);
    EXPECT_EQ(group.flg_group, 0);
    EXPECT_EQ(group.last_index, 0u);
    ASSERT_EQ(group.linkCount, 1);
    // The links start after the 12-byte header and three 4-byte ids, which is 12 + 12 = 24 bytes
    // into the asset.
    EXPECT_EQ(reinterpret_cast<const u8*>(group.link), asset.As<u8>() + 12 + 3 * 4);
    ASSERT_NE(group.item, nullptr);
    // Init provides the pointer array, but its slots stay null until setup looks the ids up.
    EXPECT_EQ(group.item[0], nullptr);

    xGroupSetup(&group);
    EXPECT_EQ(group.flg_group, XGRP_FLG_SETUP | XGRP_FLG_HASWIDGET);
    for (u32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(xGroupGetItemPtr(&group, i), &items[i]);
        EXPECT_EQ(xGroupGetItem(&group, i), kItem[i]);
    }
    EXPECT_EQ(xGroupGetCount(&group), 3u);
}

TEST_F(GroupTest, EveryItemGetsTheEventInOrderBeforeTheGroupsOwnLinks)
{
    // The link turns eEventRun into eEventStop, so the watcher's entry differs in both id and
    // event from those of the items.
    Make({kItem[0], kItem[1], kItem[2]}, 0, {Link(eEventRun, eEventStop, kWatch)});
    const f32 params[4] = {2.5f, 0, 0, 0};
    zEntEvent(nullptr, 0, &group, eEventRun, params, &watch, kWatch, FE_NO);
    std::vector<std::pair<u32, u32>> want = Expect({kItem[0], kItem[1], kItem[2]}, eEventRun);
    // Its place at the end of the list checks the order: all the items first, then the group's
    // links.
    want.push_back({kWatch, eEventStop});
    EXPECT_EQ(gSeen, want);
}

TEST_F(GroupTest, ContentsEventsDisableAndEnableTheItems)
{
    Make({kItem[0], kItem[1], kItem[2]}, 0,
         {Link(eEventDisableGroupContents, eEventDisableGroupContents, kWatch),
          Link(eEventEnableGroupContents, eEventEnableGroupContents, kWatch)});

    zEntEvent(&group, eEventDisableGroupContents);
    for (const Item& i : items)
    {
        EXPECT_FALSE(xBaseIsEnabled(&i));
    }
    // A disabled item's callback does not see the disable; the group's own
    // link fires afterwards for the event it received.
    EXPECT_EQ(gSeen, Expect({kWatch}, eEventDisableGroupContents));
    // The contents events act on the items alone, so the group can still receive the enabling
    // event below.
    EXPECT_TRUE(xBaseIsEnabled(&group));

    gSeen.clear();
    zEntEvent(&group, eEventEnableGroupContents);
    for (const Item& i : items)
    {
        EXPECT_TRUE(xBaseIsEnabled(&i));
    }
    // The items see the translated eEventEnable, while the group's link still fires for the event
    // that the group itself received.
    std::vector<std::pair<u32, u32>> want = Expect({kItem[0], kItem[1], kItem[2]}, eEventEnable);
    want.push_back({kWatch, eEventEnableGroupContents});
    EXPECT_EQ(gSeen, want);
}

TEST_F(GroupTest, ADisabledGroupPassesOnlyTheDebugResetOn)
{
    Make({kItem[0], kItem[1]});
    // The group takes eEventDisable for itself: it is switched off, and neither item hears of it.
    zEntEvent(&group, eEventDisable);
    EXPECT_FALSE(xBaseIsEnabled(&group));
    EXPECT_TRUE(gSeen.empty());
    zEntEvent(&group, eEventRun);
    EXPECT_TRUE(gSeen.empty());

    // The debug reset reaches the callback: the group's flags go back to
    // the asset's (enabled) and the items get the event.
    zEntEvent(&group, eEventDebugReset);
    EXPECT_TRUE(xBaseIsEnabled(&group));
    EXPECT_EQ(gSeen, Expect({kItem[0], kItem[1]}, eEventDebugReset));
}

TEST_F(GroupTest, TheRandomFlagSendsEachEventToOneItem)
{
    Make({kItem[0], kItem[1], kItem[2]}, k_XGROUP_RANDOM);
    u32 hits[3] = {};
    bool repeat = false;
    // Zero is not an item id, so the first draw cannot count as a repeat.
    u32 last = 0;
    // With even draws, a given item stays out of all 60 with a chance of (2/3)^60, about 3 in
    // 10^11, so the checks on the hits will not fail by bad luck. The same holds for seeing no
    // repeat.
    for (s32 n = 0; n < 60; n++)
    {
        gSeen.clear();
        zEntEvent(&group, eEventRun);
        // This has to be an assertion that stops the test, because the lines below read gSeen[0]
        // and the list could be empty.
        ASSERT_EQ(gSeen.size(), 1u);
        for (u32 i = 0; i < 3; i++)
        {
            hits[i] += gSeen[0].first == kItem[i];
        }
        repeat = repeat || gSeen[0].first == last;
        last = gSeen[0].first;
    }
    EXPECT_EQ(hits[0] + hits[1] + hits[2], 60u);
    EXPECT_GT(hits[0], 0u);
    EXPECT_GT(hits[1], 0u);
    EXPECT_GT(hits[2], 0u);
    // Draws are independent: the same item may come twice in a row.
    EXPECT_TRUE(repeat);
}

TEST_F(GroupTest, GetAnyTurnsThroughTheItemsAndSurvivesAReset)
{
    Make({kItem[0], kItem[1], kItem[2]});
    EXPECT_EQ(xGroupGetAny(&group), kItem[0]);
    EXPECT_EQ(xGroupGetAny(&group), kItem[1]);
    // The reset does not rewind the turn: the next call gives the third item, and the one after it
    // wraps round to the first.
    zEntEvent(&group, eEventReset);
    EXPECT_EQ(xGroupGetAny(&group), kItem[2]);
    EXPECT_EQ(xGroupGetAny(&group), kItem[0]);

    // The pick is random, so the test can only ask that each pointer is one of the three items.
    for (s32 n = 0; n < 20; n++)
    {
        void* p = xGroupGetAnyRandomPtr(&group);
        EXPECT_TRUE(p == &items[0] || p == &items[1] || p == &items[2]);
    }
}

TEST_F(GroupTest, AnEmptyGroupPassesNothingOn)
{
    // The random flag is set as well, so the case of drawing one out of zero items is covered.
    // Each accessor answers with null or id 0, and the group's own link fires all the same.
    Make({}, k_XGROUP_RANDOM, {Link(eEventRun, eEventRun, kWatch)});
    EXPECT_EQ(group.item, nullptr);
    EXPECT_EQ(xGroupGetAny(&group), 0u);
    EXPECT_EQ(xGroupGetAnyRandomPtr(&group), nullptr);
    EXPECT_EQ(xGroupGetItemPtr(&group, 0), nullptr);
    zEntEvent(&group, eEventRun);
    EXPECT_EQ(gSeen, Expect({kWatch}, eEventRun));
}

TEST_F(GroupTest, AMissingItemIsReportedAndSkipped)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // No object is registered under 0xABCD, so slot 1 stays null. The gap must not stop the loop,
    // and the third item still gets the event.
    Make({kItem[0], 0xABCD, kItem[2]});
    EXPECT_EQ(xGroupGetItemPtr(&group, 1), nullptr);
    const std::string out = Printed([&] { zEntEvent(&group, eEventRun); });
    EXPECT_NE(out.find("referencing ### object 0000ABCD not found!!"), std::string::npos) << out;
    EXPECT_EQ(gSeen, Expect({kItem[0], kItem[2]}, eEventRun));

    // Visibility events skip it silently.
    const std::string quiet = Printed([&] { zEntEvent(&group, eEventFastVisible); });
    EXPECT_EQ(quiet.find("not found"), std::string::npos) << quiet;
}

TEST_F(GroupTest, VisibilityEventsGoStraightToEnabledEntities)
{
    // Neither entity has an event callback, so nothing of theirs can appear in gSeen. Their flags
    // are the evidence that the event had its effect.
    xEnt shown = {};
    xEnt disabled = {};
    shown.id = 0x611;
    shown.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    disabled.id = 0x612;
    disabled.baseFlags = k_XBASE_IS_ENTITY;
    zSceneObjHashtableAdd(shown.id, &shown);
    zSceneObjHashtableAdd(disabled.id, &disabled);
    Make({shown.id, disabled.id, kItem[0]});

    struct Case
    {
        u32 event;
        u8 flagsBefore;
        u8 flagsAfter;
    };
    // Each event sets or clears one bit, and each row starts from the opposite value, so an event
    // that did nothing would fail. The disabled entity has to keep its starting value.
    const Case cases[] = {
        {eEventFastVisible, 0x00, XENT_FLAG_VISIBLE},
        {eEventFastInvisible, XENT_FLAG_VISIBLE, 0x00},
        {eEventVisibilityCullOn, 0x00, XENT_FLAG_VISIBILITY_CULLED},
        {eEventVisibilityCullOff, XENT_FLAG_VISIBILITY_CULLED, 0x00},
    };
    for (const Case& c : cases)
    {
        gSeen.clear();
        shown.flags = c.flagsBefore;
        disabled.flags = c.flagsBefore;
        zEntEvent(&group, c.event);
        EXPECT_EQ(shown.flags, c.flagsAfter) << c.event;
        EXPECT_EQ(disabled.flags, c.flagsBefore) << c.event;
        // An item that is no entity receives the event through the
        // dispatcher.
        EXPECT_EQ(gSeen, Expect({kItem[0]}, c.event));
    }
}

TEST_F(GroupTest, RetreatToCoverReachesNoItem)
{
    // The link sends a different event on, so the lone eEventRun can only come from the group's
    // link and not from an item.
    Make({kItem[0], kItem[1]}, 0, {Link(eEventNPCRetreatToCover, eEventRun, kWatch)});
    zEntEvent(&group, eEventNPCRetreatToCover);
    EXPECT_EQ(gSeen, Expect({kWatch}, eEventRun));
}

TEST_F(GroupTest, GetItemPtrBeforeSetupWarnsAndResolves)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make({kItem[0], kItem[1]}, 0, {}, false);
    void* p = nullptr;
    // The early call prints the warning, then performs the setup itself and returns the resolved
    // pointer.
    const std::string out = Printed([&] { p = xGroupGetItemPtr(&group, 1); });
    EXPECT_NE(out.find("xGroupGetItemPtr called before xGroupSetup."), std::string::npos) << out;
    EXPECT_EQ(p, &items[1]);
    EXPECT_TRUE(group.flg_group & XGRP_FLG_SETUP);
    // The setup flag is now set, so the second call goes straight to the item without a warning.
    const std::string again = Printed([&] { xGroupGetItemPtr(&group, 0); });
    EXPECT_EQ(again.find("before xGroupSetup"), std::string::npos);
}

TEST_F(GroupTest, ResetAndPersistenceKeepOnlyTheBaseState)
{
    Make({kItem[0]});
    zEntEvent(&group, eEventDisable);
    xSerial s;
    // Saved while disabled. The reset then enables the group again, so the disabled state seen at
    // the end can only come from the load.
    xGroupSave(&group, &s);
    EXPECT_EQ(s.wbit, 1);
    xGroupReset(&group);
    EXPECT_TRUE(xBaseIsEnabled(&group));
    // A reset keeps the setup flag and the resolved pointers, so the group works on without a
    // second xGroupSetup.
    EXPECT_EQ(group.flg_group & XGRP_FLG_SETUP, XGRP_FLG_SETUP);
    EXPECT_EQ(xGroupGetItemPtr(&group, 0), &items[0]);
    xGroupLoad(&group, &s);
    EXPECT_FALSE(xBaseIsEnabled(&group));
}

TEST_F(GroupTest, AnIndexPastTheEndIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make({kItem[0]});
    // Starts at 1 so that the 0 below is known to be the returned value. Index 1 is the first one
    // past a single item; the failed check is printed and the call still returns.
    u32 id = 1;
    const std::string out = Printed([&] { id = xGroupGetItem(&group, 1); });
    EXPECT_NE(out.find("index < g->asset->itemCount"), std::string::npos) << out;
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(xGroupGetItemPtr(&group, 1), nullptr);
}

// Every event of the group's table in turn: what its items saw, whether the
// first item and the group are enabled, and whether the group's own link for
// the event fired (it reaches the watcher as eEventRun).
TEST_F(GroupTest, EventTable)
{
    std::vector<xLinkAsset> links;
    // eEventDisable has no link here, which is why its row expects no delivery at all.
    for (u32 e : {eEventDisableGroupContents, eEventEnableGroupContents, eEventReset, eEventDebugReset, eEventOn,
                  eEventFastVisible, eEventNPCRetreatToCover})
    {
        links.push_back(Link(e, eEventRun, kWatch));
    }
    Make({kItem[0], kItem[1]}, 0, links);
    struct Row
    {
        u32 event;
        std::vector<std::pair<u32, u32>> seen; // items first, then the watcher
        bool itemEnabled;
        bool groupEnabled;
    };
    const std::pair<u32, u32> run = {kWatch, eEventRun};
    // The rows share one group and run in order, so each starts from the state the row before
    // left. The first disables the items and the second must enable them again. After
    // eEventDisable the group stays off, so the second eEventOn reaches neither the items nor the
    // link, until eEventDebugReset turns the group back on.
    const Row rows[] = {
        // A disabled item's callback does not see its disable.
        {eEventDisableGroupContents, {run}, false, true},
        {eEventEnableGroupContents, {{kItem[0], eEventEnable}, {kItem[1], eEventEnable}, run}, true, true},
        {eEventReset, {{kItem[0], eEventReset}, {kItem[1], eEventReset}, run}, true, true},
        {eEventDebugReset, {{kItem[0], eEventDebugReset}, {kItem[1], eEventDebugReset}, run}, true, true},
        {eEventOn, {{kItem[0], eEventOn}, {kItem[1], eEventOn}, run}, true, true},
        // Items that are no entities get the visibility events as events.
        {eEventFastVisible, {{kItem[0], eEventFastVisible}, {kItem[1], eEventFastVisible}, run}, true, true},
        {eEventNPCRetreatToCover, {run}, true, true},
        {eEventDisable, {}, true, false},
        {eEventOn, {}, true, false}, // a disabled group passes nothing on
        {eEventDebugReset, {{kItem[0], eEventDebugReset}, {kItem[1], eEventDebugReset}, run}, true, true},
    };
    for (const Row& r : rows)
    {
        // Adds the event number to a failure message, since all the rows share the same checks.
        SCOPED_TRACE(r.event);
        gSeen.clear();
        zEntEvent(&group, r.event);
        EXPECT_EQ(gSeen, r.seen);
        EXPECT_EQ(xBaseIsEnabled(&items[0]) != 0, r.itemEnabled);
        EXPECT_EQ(xBaseIsEnabled(&group) != 0, r.groupEnabled);
    }
}
