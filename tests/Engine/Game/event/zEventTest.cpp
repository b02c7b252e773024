// Event dispatch: the built-in enable and disable events, the callback
// rules, link walking with the check id and the current-player id, the
// nesting report and its hard end, the event log and the event names.

#include "FrameDigest.h"
#include "HostSettings.h"
#include "ObjectsFixture.h"
#include "xEnt.h"
#include "xSerial.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "zEvent.h"
#include "zMain.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <bit>
#include <string>
#include <vector>

namespace
{
// One entry per callback call, in delivery order across all objects. Tests index into the list as
// well as filter it, so its order is part of what they check.
struct Received
{
    u32 from;
    u32 to;
    u32 event;
    f32 p0;
};
std::vector<Received> g_got;
// Event that makes a receiver disable itself from its callback (0: none).
u32 g_disableOn = 0;

// Every Obj gets this as its eventFunc. It logs the event before acting on g_disableOn, so the
// event that disables a receiver still appears in g_got.
s32 Record(xBase* from, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    // A missing sender is logged as id 0 and missing parameters as -1.0f, which keeps "no
    // parameters" apart from a real first parameter of 0.0f.
    g_got.push_back({from ? from->id : 0u, to->id, event, params ? params[0] : -1.0f});
    if (g_disableOn && event == g_disableOn)
    {
        // Clears the enabled bit alone. The complement is computed as an int, hence the cast back
        // to the 16-bit width.
        to->baseFlags &= (u16)~k_XBASE_ENABLED;
    }
    return 1;
}

// Builds one link: on event src, send dst to the object with id to. Fields not named here stay
// zero, and a chk of 0 means that any sender will do.
xLinkAsset Link(u16 src, u16 dst, u32 to, f32 p0 = 0.0f, u32 chk = 0)
{
    xLinkAsset l = {};
    l.srcEvent = src;
    l.dstEvent = dst;
    l.dstAssetID = to;
    l.param[0] = p0;
    l.chkAssetID = chk;
    return l;
}

// An xBase together with the storage for its links. base.link points into the vector, so an Obj
// must stay where it is while events are sent; a copy's base would still point at the links of the
// original.
struct Obj
{
    xBase base = {};
    std::vector<xLinkAsset> links;

    // Overwrites the flags as a whole, so it also undoes an enable or disable from an earlier
    // send. Links are left as they are.
    void Make(u32 id, bool enabled, u8 type = 14)
    {
        base.id = id;
        base.baseType = type;
        base.baseFlags = enabled ? k_XBASE_ENABLED : 0;
        base.eventFunc = Record;
    }
    // Replaces all links. The count and pointer are taken after the move, because the assignment
    // changes the vector's storage. The count is a u8, so at most 255 links fit; an empty list
    // gives a count of 0 and a null pointer.
    void SetLinks(std::vector<xLinkAsset> l)
    {
        links = std::move(l);
        base.linkCount = (u8)links.size();
        base.link = links.empty() ? nullptr : links.data();
    }
};

// Forty enabled objects with ids 0x100 to 0x127, where obj[i] has id 0x100 + i. Tests use the
// index and the id interchangeably: 0x105 in a link is obj[5].
struct EventTest : ObjectsTest
{
    Obj obj[40];

    void SetUp() override
    {
        ObjectsTest::SetUp();
        g_got.clear();
        g_disableOn = 0;
        gThisPlayer = 0;
        for (u32 i = 0; i < 40; i++)
        {
            obj[i].Make(0x100 + i, true);
            // Links and the id forms of zEntEvent name their target by id, so each object has to
            // be in the scene table before an event can reach it that way.
            zSceneObjHashtableAdd(obj[i].base.id, &obj[i].base);
        }
    }

    // The events one object received, oldest first. An id that received nothing, or that does not
    // exist, gives an empty list.
    std::vector<u32> EventsOf(u32 id) const
    {
        std::vector<u32> out;
        for (const Received& r : g_got)
        {
            if (r.to == id)
            {
                out.push_back(r.event);
            }
        }
        return out;
    }
};
} // namespace

TEST_F(EventTest, DeliveryCases)
{
    // Object 0 is the receiver; its links go to object 1 with event 10 on
    // the source events 1 (enable), 2 (disable) and 24.
    struct Case
    {
        const char* what;
        bool enabled;
        u8 baseType;
        u32 event;
        ForceEvent force;
        bool enabledAfter;
        std::vector<u32> callbackSees;
        std::vector<u32> linked; // events object 1 receives
    };
    // A callback and a link walk are separate outcomes. Forcing 24 on a disabled receiver reaches
    // the callback but sends no links, while enabling it does both because it is enabled by then.
    // Disabling clears the flag and ends there, with neither. For an NPC the built-in events leave
    // the flag alone: disable is delivered like any other event, and enable is dropped while it is
    // disabled.
    const std::vector<Case> cases = {
        {"disabled receiver, other event", false, 14, 24, FE_NO, false, {}, {}},
        {"disabled receiver, forced", false, 14, 24, FE_YES, false, {24}, {}},
        {"disabled receiver, debug reset", false, 14, eEventDebugReset, FE_NO, false, {eEventDebugReset}, {}},
        {"disabled receiver, enable", false, 14, eEventEnable, FE_NO, true, {eEventEnable}, {10}},
        {"enabled receiver, disable", true, 14, eEventDisable, FE_NO, false, {}, {}},
        {"enabled receiver, other event", true, 14, 24, FE_NO, true, {24}, {10}},
        {"NPC, disable", true, eBaseTypeNPC, eEventDisable, FE_NO, true, {eEventDisable}, {10}},
        {"disabled NPC, enable", false, eBaseTypeNPC, eEventEnable, FE_NO, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_got.clear();
        // The previous case may have changed the flag or the type, so the receiver is rebuilt each
        // time.
        obj[0].Make(0x100, c.enabled, c.baseType);
        // All three links send the same event 10, so {10} means that exactly one of them matched.
        // A walk that ignored the source event would give {10, 10, 10}.
        obj[0].SetLinks({Link(eEventEnable, 10, 0x101), Link(eEventDisable, 10, 0x101), Link(24, 10, 0x101)});
        zEntEvent(nullptr, 0, &obj[0].base, c.event, nullptr, nullptr, 0, c.force);
        EXPECT_EQ((obj[0].base.baseFlags & k_XBASE_ENABLED) != 0, c.enabledAfter);
        EXPECT_EQ(EventsOf(0x100), c.callbackSees);
        EXPECT_EQ(EventsOf(0x101), c.linked);
    }
}

TEST_F(EventTest, LinksFilterBySourceEventAndCheckIdInAssetOrder)
{
    // Sent 24 by no one, only the first and fourth links deliver: the second waits for 25, the
    // third wants sender 0x105, and the last names an id that is not in the table.
    obj[0].SetLinks({Link(24, 30, 0x101, 1.0f), Link(25, 31, 0x101, 2.0f), Link(24, 32, 0x102, 3.0f, 0x105),
                     Link(24, 33, 0x101, 4.0f), Link(24, 34, 0xDEAD, 5.0f)});
    zEntEvent(&obj[0].base, 24);
    // The check-id link needs a sender; the link to a missing object is
    // skipped silently.
    EXPECT_EQ(EventsOf(0x101), (std::vector<u32>{30, 33}));
    EXPECT_TRUE(EventsOf(0x102).empty());
    // The receiver's own 24 plus the two linked events. This is an ASSERT because the next lines
    // index g_got[1].
    ASSERT_EQ(g_got.size(), 3u);
    EXPECT_EQ(g_got[1].from, 0x100u); // the receiver sends its links
    // The link's param[0] arrives as the first parameter of the event it sends.
    EXPECT_EQ(g_got[1].p0, 1.0f);

    g_got.clear();
    zEntEvent(&obj[6].base, &obj[0].base, 24); // wrong sender
    EXPECT_TRUE(EventsOf(0x102).empty());
    g_got.clear();
    zEntEvent(&obj[5].base, &obj[0].base, 24); // the checked sender
    EXPECT_EQ(EventsOf(0x102), (std::vector<u32>{32}));
}

TEST_F(EventTest, LinksToTheCurrentPlayerFollowTheSlot)
{
    // The target is a reserved id, not an object's. It is resolved through gThisPlayer when the
    // event is sent, so the same link reaches a different object once that variable changes.
    obj[0].SetLinks({Link(24, 40, k_XBASE_ID_THIS_PLAYER)});
    zEntEvent(&obj[0].base, 24);
    EXPECT_EQ(g_got.size(), 1u); // slot 0: nothing further
    g_got.clear();
    // The id of obj[7], standing in as the player.
    gThisPlayer = 0x107;
    zEntEvent(&obj[0].base, 24);
    gThisPlayer = 0;
    EXPECT_EQ(EventsOf(0x107), (std::vector<u32>{40}));
}

TEST_F(EventTest, ALinkThatDisablesTheReceiverDoesNotStopTheNext)
{
    g_disableOn = 50; // object 0 disables itself when it receives 50
    // The first link sends 50 back to object 0, whose callback clears its own enabled bit in the
    // middle of the walk. The second link must still go out, so the enabled state is not tested
    // again between links.
    obj[0].SetLinks({Link(24, 50, 0x100), Link(24, 51, 0x101)});
    zEntEvent(&obj[0].base, 24);
    EXPECT_FALSE(obj[0].base.baseFlags & k_XBASE_ENABLED);
    EXPECT_EQ(EventsOf(0x101), (std::vector<u32>{51}));
}

TEST_F(EventTest, EntitiesRecordCollisionEvents)
{
    // Sent to by pointer, so it needs no entry in the scene table. The entity flag tells the
    // dispatcher that there is an xEnt behind the xBase.
    xEnt ent = {};
    ent.id = 0x200;
    ent.baseType = 6;
    ent.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    ent.eventFunc = Record;
    zEntEvent(&ent, eEventCollision_Visible_On);
    EXPECT_EQ(ent.collisionEventReceived, 1);
    zEntEvent(&ent, eEventCollisionOff);
    EXPECT_EQ(ent.collisionEventReceived, 2);
}

TEST_F(EventTest, NestingIsReportedFromDepth32AndCircularChainsEnd)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so nothing below it runs in configurations without
    // X_DEBUG.
    GTEST_SKIP() << "development configurations only";
#endif
    // A chain of forwards: object i sends 24 on to object i + 1.
    auto chain = [&](int length) {
        // Rewrites the links of all 40 objects, not just the first ones, so nothing remains of a
        // longer chain set up before.
        for (int i = 0; i < 40; i++)
        {
            // The last object of the chain gets no links. With length 31, objects 0 to 29 forward
            // and object 30 only receives, which makes 31 nested deliveries; length 0 clears
            // everything.
            obj[i].SetLinks(i + 1 < length ? std::vector<xLinkAsset>{Link(24, 24, 0x101 + i)}
                                           : std::vector<xLinkAsset>{});
        }
    };
    // One level short of the first report.
    chain(31);
    std::string out = Printed([&] { zEntEvent(&obj[0].base, 24); });
    EXPECT_EQ(g_got.size(), 31u);
    EXPECT_EQ(out.find("Circular links detected!"), std::string::npos);

    g_got.clear();
    chain(33);
    out = Printed([&] { zEntEvent(&obj[0].base, 24); });
    EXPECT_EQ(g_got.size(), 33u); // deeper chains still deliver
    // One report at depth 32 and one at depth 33.
    EXPECT_EQ(Count(out, "Circular links detected!"), 2u);

    // Two objects that forward to each other: reported, then refused at
    // the hard depth.
    g_got.clear();
    chain(0);
    obj[0].SetLinks({Link(24, 24, 0x101)});
    obj[1].SetLinks({Link(24, 24, 0x100)});
    out = Printed([&] { zEntEvent(&obj[0].base, 24); });
    // Each delivery nests inside the one before, so the number of callbacks equals the deepest
    // level allowed.
    EXPECT_EQ(g_got.size(), (size_t)k_ZEVENT_MAX_DEPTH);
    // Levels MAX_REENTRANT_COUNT to k_ZEVENT_MAX_DEPTH, both included, are the difference plus
    // one; the send refused beyond the last level is reported as well, which makes it plus two.
    EXPECT_EQ(Count(out, "Circular links detected!"), size_t(k_ZEVENT_MAX_DEPTH - MAX_REENTRANT_COUNT + 2));
    // The depth came back down: a plain delivery is not reported.
    obj[0].SetLinks({});
    // Object 1 still links back to object 0, but nothing reaches it now. A depth counter left high
    // by the refused send would show up here as another report.
    out = Printed([&] { zEntEvent(&obj[0].base, 24); });
    EXPECT_EQ(out.find("Circular"), std::string::npos);
}

TEST_F(EventTest, ALinkSendingItsOwnEventToItselfDumpsTheLog)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Source event, sent event and receiver are all the same, so the link triggers itself until
    // the depth limit ends it. Both the self-link complaint and the nesting report are therefore
    // expected.
    obj[0].SetLinks({Link(24, 24, 0x100)});
    const std::string out = Printed([&] { zEntEvent(&obj[0].base, 24); });
    EXPECT_NE(out.find("EVENT LOG DUMP [BEGIN]"), std::string::npos);
    EXPECT_NE(out.find("fromEvent != toEvent"), std::string::npos);
    EXPECT_NE(out.find("Circular links detected!"), std::string::npos);
}

#ifdef X_DEBUG
TEST_F(EventTest, EventLogLinesOfASmallChain)
{
    obj[0].SetLinks({Link(24, eEventEnable, 0x101)});
    zEntEvent(&obj[0].base, 24);
    char addr0[32];
    char addr1[32];
    // The log prints host addresses, which change from run to run, so the expected text is built
    // from the real ones. %08llX pads to eight digits but does not cut longer addresses, and 32
    // bytes hold the 16 digits of a 64-bit one.
    std::snprintf(addr0, sizeof(addr0), "%08llX", (unsigned long long)(std::uintptr_t)&obj[0].base);
    std::snprintf(addr1, sizeof(addr1), "%08llX", (unsigned long long)(std::uintptr_t)&obj[1].base);
    // The newest line sits at index 19 and older ones before it, so two deliveries fill 18 and 19.
    // The second line also shows the event that caused it, before the arrow.
    EXPECT_EQ(std::string(zEventLogBuf[18]), std::string(" addr ") + addr0 + " id 00000100 [Play]\n");
    EXPECT_EQ(std::string(zEventLogBuf[19]), std::string(" addr ") + addr0 + " id 00000100 [Play] ---> " + " addr " +
                                                 addr1 + " id 00000101 [Enable]\n");
    // An event sent by an object without a source event.
    zEntEvent(&obj[2].base, &obj[1].base, 87);
    // The two blanks after the arrow are the arrow's own and the one that starts " addr".
    EXPECT_NE(std::string(zEventLogBuf[19]).find("id 00000102 [<originator>] --->  addr"), std::string::npos);
    EXPECT_NE(std::string(zEventLogBuf[19]).find("[Scene Prepare]\n"), std::string::npos);
}
#endif

#ifdef X_DEBUG
// The log file: one line per delivery, frame, sender, event and receiver
// by tabs; objects without an asset name by their ids, no sender as "-".
TEST_F(EventTest, TheEventLogFileHasALinePerDelivery)
{
    // The process id in the name keeps test processes running side by side out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("zevent_host_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    HostEnsureStarted();
    HostEditSettings().hostRoot = dir.string();
    // The frame counter is global and starts each log line, so it is fixed at 77 for the
    // comparison and put back at the end.
    const u32 frame = gFrameCount;
    gFrameCount = 77;

    zEventLogFile(true);
    EXPECT_TRUE(zEventLogFileOn());
    obj[0].SetLinks({Link(24, eEventEnable, 0x101)});
    zEntEvent(&obj[0].base, 24);
    zEventLogFile(false);
    EXPECT_FALSE(zEventLogFileOn());
    // Sent before the file is read, so a line written after logging was turned off would break the
    // exact comparison below.
    zEntEvent(&obj[0].base, 24); // not logged any more

    std::ifstream f(dir / k_ZEVENT_LOG_FILE);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The first delivery has no sender and shows "-"; the linked one names object 0 by id, since
    // the walk sends in its name.
    EXPECT_EQ(text, "77\t-\tPlay\t0x00000100\n"
                    "77\t0x00000100\tEnable\t0x00000101\n");
    // Turning it on again starts the file afresh.
    zEventLogFile(true);
    zEventLogFile(false);
    EXPECT_EQ(std::filesystem::file_size(dir / k_ZEVENT_LOG_FILE), 0u);

    gFrameCount = frame;
    HostEditSettings().hostRoot = ".";
    std::filesystem::remove_all(dir);
}
#endif

#ifdef X_DEBUG
TEST_F(EventTest, EveryEventLogLineGoesToTheRunDigest)
{
    HostEditSettings().digestFile = "digests.txt";
    digest_internal::Reset();
    obj[0].SetLinks({Link(24, eEventEnable, 0x101)});
    zEntEvent(&obj[0].base, 24);
    // The older line comes first. The digest depends on byte order, so the lines must be joined in
    // the order they were logged.
    const std::string lines = std::string(zEventLogBuf[18]) + zEventLogBuf[19];
    uint64_t digest = 0, bytes = 0;
    EXPECT_TRUE(digest_internal::StreamDigest("events", &digest, &bytes));
    EXPECT_EQ(bytes, lines.size());
    EXPECT_EQ(digest, DigestBytes(lines.data(), lines.size()));
    // Both settings are global: without this, events of later tests would go on feeding the
    // digest.
    HostEditSettings().digestFile.clear();
    digest_internal::Reset();
}
#endif

TEST_F(EventTest, LookupFormsWarnWhenNothingIsFound)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zEntEvent(0x105u, 24);
    zEntEvent(0x106u, 25, 1.5f, 0, 0, 0);
    EXPECT_EQ(EventsOf(0x105), (std::vector<u32>{24}));
    // Asserted, because back() on an empty list would be undefined.
    ASSERT_EQ(EventsOf(0x106), (std::vector<u32>{25}));
    EXPECT_EQ(g_got.back().p0, 1.5f);
    g_got.clear();
    // Three failing forms: an unknown id, id 0 and a null pointer. The cast picks the pointer
    // overload.
    const std::string out = Printed([&] {
        zEntEvent(0x999u, 24);
        zEntEvent(0u, 24);
        zEntEvent(static_cast<xBase*>(nullptr), 24);
    });
    EXPECT_TRUE(g_got.empty());
    EXPECT_NE(out.find("toID"), std::string::npos);
    EXPECT_NE(out.find("to == NULL"), std::string::npos);
}

TEST_F(EventTest, EventNames)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    EXPECT_STREQ(zEventName(0), "Unknown");
    EXPECT_STREQ(zEventName(7), "TouchPlayer");
    EXPECT_STREQ(zEventName(85), "Collision+Visible On");
    EXPECT_STREQ(zEventName(88), "Scene Finish");
    EXPECT_STREQ(zEventName(eEventHit), "Hit");
    EXPECT_STREQ(zEventName(1108), "AttachTo");
    const char* name = nullptr;
    // eEventCount is one past the last event. The lookup complains and returns a placeholder, so
    // callers can print the result without a null check.
    const std::string out = Printed([&] { name = zEventName(eEventCount); });
    EXPECT_STREQ(name, "<invalid event>");
    EXPECT_NE(out.find("eventEnum<sEventTableCount"), std::string::npos);
}

TEST(BaseTest, InitResetSaveAndLoad)
{
    const xBaseAsset asset = {0x1234, 14, 2, k_XBASE_ENABLED | k_XBASE_SAVED | 0x8000};
    xBase b = {};
    // Set before the init to show that it survives: the callback is the owner's to set, not the
    // asset's.
    b.eventFunc = Record;
    xBaseInit(&b, &asset);
    EXPECT_EQ(b.id, 0x1234u);
    EXPECT_EQ(b.linkCount, 2);
    // The count comes from the asset but the pointer does not, so the owner has to set link before
    // any links are walked.
    EXPECT_EQ(b.link, nullptr);
    EXPECT_EQ(b.eventFunc, Record); // left alone
    EXPECT_EQ(b.baseFlags, k_XBASE_ENABLED | k_XBASE_SAVED | k_XBASE_VALID | 0x8000);

    // Reset keeps the run-time shadow bit and takes the rest from the asset.
    b.baseFlags = k_XBASE_RECEIVES_SHADOWS;
    xBaseReset(&b, &asset);
    EXPECT_EQ(b.baseFlags, k_XBASE_ENABLED | k_XBASE_SAVED | k_XBASE_VALID | k_XBASE_RECEIVES_SHADOWS | 0x8000);

    // Save and load carry the enabled bit only.
    xSerial s;
    // Two saves, first disabled and then enabled. The loads below read them back in that order.
    xBaseDisable(&b);
    xBaseSave(&b, &s);
    xBaseEnable(&b);
    xBaseSave(&b, &s);
    // 0x0040 is a bystander bit: a load that wrote the whole flag word would lose it.
    b.baseFlags = k_XBASE_ENABLED | 0x0040;
    xBaseLoad(&b, &s);
    EXPECT_EQ(b.baseFlags, 0x0040);
    xBaseLoad(&b, &s);
    EXPECT_EQ(b.baseFlags, k_XBASE_ENABLED | 0x0040);
    xBaseLoad(&b, &s); // nothing left: reads 0
    EXPECT_FALSE(xBaseIsEnabled(&b));
}

// Whether an object is an entity (or an NPC) is its initialiser's to say:
// an asset claiming it changes nothing, on init or on reset.
TEST(BaseTest, AssetsDoNotSayWhichRecordAnObjectIs)
{
    const xBaseAsset claims = {0x77, 27, 0, k_XBASE_ENABLED | k_XBASE_IS_ENTITY | k_XBASE_IS_NPC};
    xBase b = {};
    xBaseInit(&b, &claims);
    EXPECT_EQ(b.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID);
    xBaseReset(&b, &claims);
    EXPECT_EQ(b.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID);

    const xBaseAsset plain = {0x78, 14, 0, k_XBASE_ENABLED};
    // Reset has to keep this bit although the asset lacks it, just as it ignores the bit when an
    // asset has it.
    b.baseFlags |= k_XBASE_IS_ENTITY; // as an entity initialiser sets it
    xBaseReset(&b, &plain);
    EXPECT_EQ(b.baseFlags, k_XBASE_ENABLED | k_XBASE_VALID | k_XBASE_IS_ENTITY);
}
