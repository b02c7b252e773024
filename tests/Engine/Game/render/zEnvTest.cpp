// The environment object's events: visibility changes of its sections and
// the groups paired with them, events without a section, the light kit;
// and the pair table's limit.

#include "ObjectsFixture.h"
#include "iEnv.h"
#include "xEnv.h"
#include "xEvent.h"
#include "xJSP.h"
#include "zEnv.h"
#include "zJSPExtraData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<u32, u32>> sHeard; // (object id, event)

s32 Record(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    sHeard.push_back({to->id, event});
    return 1;
}

constexpr u32 kSectionAid = 0x5EC7;
constexpr u32 kGroupID = 0x6200;
constexpr u32 kExtraID = 0xE100;

struct EnvEventTest : ObjectsTest
{
    xEnv xenv{};
    _zEnv zenv{};
    xJSPHeader section{}, other{};
    xJSPHeader* list[1] = {&section};
    u32 aid[1] = {kSectionAid};
    s32 count[1] = {0};
    xBase group{};
    zJSPExtraData extra{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        sHeard.clear();
        xenv.ienv.jsp_count = 1;
        xenv.ienv.jsp_list = list;
        xenv.ienv.jsp_aid = aid;
        xenv.ienv.jsp_visibilityCount = count;
        xenv.geom = &xenv.ienv;
        scene.env = &xenv;
        gCurXEnv = &xenv;
        zenv.id = 0xE0;
        zenv.baseFlags = 1;
        for (xBase* b : {static_cast<xBase*>(&group), static_cast<xBase*>(&extra)})
        {
            b->baseFlags = 1;
            b->eventFunc = Record;
        }
        group.id = kGroupID;
        extra.id = kExtraID;
        zSceneObjHashtableAdd(kGroupID, &group);
        zSceneObjHashtableAdd(kExtraID, &extra);
        zJSPExtraData::ClearGroupAssociations();
        zJSPExtraData::AddPair(kSectionAid, kGroupID, &extra);
    }
    void TearDown() override
    {
        zJSPExtraData::ClearGroupAssociations();
        gCurXEnv = nullptr;
        scene.env = nullptr;
        ObjectsTest::TearDown();
    }
    void Send(u32 event, xJSPHeader* jsp)
    {
        zEnvEventCB(nullptr, &zenv, event, nullptr, reinterpret_cast<xBase*>(jsp), 0);
    }
};
} // namespace

// Counts and the groups' shows and hides: a group is shown when its
// section's count leaves 0 and hidden when it drops from 1; off hides only
// at exactly 1.
TEST_F(EnvEventTest, VisibilityEventsCountAndShowTheirGroups)
{
    const u32 inc = eEventJSPVisibilityIncrement, dec = eEventJSPVisibilityDecrement;
    const std::pair<u32, u32> shown[] = {{kGroupID, eEventVisibilityCullOff}, {kExtraID, eEventOn}};
    const std::pair<u32, u32> hidden[] = {{kGroupID, eEventVisibilityCullOn}, {kExtraID, eEventOff}};
    using Heard = std::vector<std::pair<u32, u32>>;
    struct Case
    {
        const char* what;
        std::vector<u32> events;
        s32 count;
        Heard heard;
    } cases[] = {
        {"two increments then off: 0, the group stays shown", {inc, inc, eEventOff}, 0, {shown[0], shown[1]}},
        {"on then off", {eEventOn, eEventOff}, 0, {shown[0], shown[1], hidden[0], hidden[1]}},
        {"increment then decrement", {inc, dec}, 0, {shown[0], shown[1], hidden[0], hidden[1]}},
        {"a decrement at 0", {dec}, -1, {}},
        {"on twice", {eEventOn, eEventOn}, 1, {shown[0], shown[1]}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        count[0] = 0;
        sHeard.clear();
        for (u32 e : c.events)
        {
            Send(e, &section);
        }
        EXPECT_EQ(count[0], c.count);
        EXPECT_EQ(sHeard, c.heard);
    }
}

// A JSP event without a section, or naming a section the environment does
// not have, is reported and changes nothing; the scene's begin resets the
// counts; the light-kit event takes its parameter as it is.
TEST_F(EnvEventTest, EventsWithoutASectionAreReportedAndChangeNothing)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    count[0] = 2;
    const std::string printed = Printed([&] {
        Send(eEventOn, nullptr);
        Send(eEventJSPVisibilityDecrement, &other);
    });
    EXPECT_NE(printed.find("On event sent to Env without jsp parameter!"), std::string::npos) << printed;
    EXPECT_NE(printed.find("JSP on event for JSP that doesn't exist!"), std::string::npos) << printed;
    EXPECT_NE(printed.find("JSP Dec event for JSP that doesn't exist!"), std::string::npos) << printed;
    EXPECT_EQ(count[0], 2);
    EXPECT_TRUE(sHeard.empty());

    Send(eEventSceneBegin, nullptr);
    EXPECT_EQ(count[0], 0);

    xBase kit{};
    Send(eEventSetLightKit, reinterpret_cast<xJSPHeader*>(&kit));
    EXPECT_EQ(static_cast<void*>(xenv.lightKit), static_cast<void*>(&kit));
    Send(eEventSetLightKit, nullptr);
    EXPECT_EQ(xenv.lightKit, nullptr);
}

// Ten pairs fit; the eleventh is reported and not kept.
TEST_F(EnvEventTest, TheEleventhPairIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    for (u32 i = 1; i < u32(zJSPExtraData::MAX_PAIRS); i++)
    {
        zJSPExtraData::AddPair(kSectionAid + i, kGroupID, &extra);
    }
    EXPECT_EQ(zJSPExtraData::PairCount(), zJSPExtraData::MAX_PAIRS);
    const std::string printed = Printed([&] { zJSPExtraData::AddPair(kSectionAid + 99, kGroupID, &extra); });
    EXPECT_NE(printed.find("sNumPairs < MAX_PAIRS"), std::string::npos) << printed;
    EXPECT_EQ(zJSPExtraData::PairCount(), zJSPExtraData::MAX_PAIRS);
    // Hiding everything reaches the group once per pair naming it.
    zJSPExtraData::ShowAllAssociatedGroups(false);
    EXPECT_EQ(sHeard.size(), size_t(zJSPExtraData::MAX_PAIRS));
}
