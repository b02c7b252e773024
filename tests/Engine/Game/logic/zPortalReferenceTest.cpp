// Portals (the teleport event's road into a scene change) and references
// (a fixed id standing for a changeable target).

#include "LogicFixture.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xString.h"
#include "zCounter.h"
#include "zGame.h"
#include "zPortal.h"
#include "zReference.h"
#include "zSymbol.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr u32 kPortal = 0x90;
constexpr u32 kRec = 0xEE;

// Holds one portal that Make builds anew for each destination, in a scene whose id is AB01. The
// tests send it events and look at scene.pendingPortal and gLevelChanged, which show whether a
// scene change was requested and whether it leads to another level.
struct PortalTest : ObjectsTest
{
    Recorder rec{kRec};
    _zPortal portal = {};
    // The portal keeps a pointer into these bytes, so they have to live as long as it is used.
    AssetBytes asset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The current scene that destinations are compared with: AB01 itself is a move within the
        // scene, and the first letter A stands for the level.
        scene.sceneID = xFourCC("AB01");
        zSceneObjHashtableAdd(kRec, &rec);
    }

    // May be called repeatedly. Each call replaces the asset and initialises the same portal in
    // place, so its address and id stay the same while its destination and links change.
    void Make(u32 dest, std::vector<xLinkAsset> links = {}, u8 baseType = eBaseTypePortal)
    {
        xPortalAsset a = {};
        a.base = Head(kPortal, baseType);
        a.assetCameraID = 0x123;
        a.assetMarkerID = 0x456;
        a.ang = 90.0f;
        a.sceneID = dest;
        // Stored in the member before the init call, because the portal points into this copy and
        // not into the local record.
        asset = AssetBytes::Make(a, std::vector<u8>{}, links);
        zPortalInit(static_cast<void*>(&portal), asset.As<void>());
        zSceneObjHashtableAdd(kPortal, &portal);
    }
};
} // namespace

TEST_F(PortalTest, InitKeepsTheAssetAndTheLinksBehindIt)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(xFourCC("CD01"), {Link(eEventTeleportPlayer, eEventRun, kRec)});
    EXPECT_EQ(portal.passet, asset.As<xPortalAsset>());
    EXPECT_EQ(portal.eventFunc, zPortalEventCB);
    // The links follow the record: 8 bytes of base head and four 4-byte fields (camera, marker,
    // angle, scene) make 24.
    EXPECT_EQ(reinterpret_cast<const u8*>(portal.link), asset.As<u8>() + 24);
    // The portal's own link turns the teleport event into eEventRun for the recorder, which shows
    // that the links at that offset are really used.
    zEntEvent(&portal, eEventTeleportPlayer, 0, 0, 0, 0);
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventRun}));

    // A wrong type in the asset triggers an assertion whose text is printed; the run goes on and
    // the text can be checked.
    const std::string out = Printed([&] { Make(xFourCC("CD01"), {}, eBaseTypeTimer); });
    EXPECT_NE(out.find("portal->baseType == eBaseTypePortal"), std::string::npos) << out;
}

TEST_F(PortalTest, TeleportEitherLeavesThePortalPendingOrMovesWithinTheScene)
{
    struct Case
    {
        u32 dest;
        f32 force;
        f32 same;
        bool pending;
        bool levelChanged;
    };
    // The first parameter forces a scene change and the second asks for a move within the scene.
    // CD01 with 1 in the second stays inside although the scene differs, and AB01 with 1 in the
    // first is left pending although it is the current scene. The level counts as changed only
    // when the first letters differ, ignoring case, and the portal is pending.
    const Case cases[] = {
        {xFourCC("CD01"), 0, 0, true, true},   // another scene of another level
        {xFourCC("aB02"), 0, 0, true, false},  // same first letter, other case
        {xFourCC("CD01"), 0, 1, false, false}, // moved within the scene
        {xFourCC("AB01"), 0, 0, false, false}, // the current scene: within
        {xFourCC("AB01"), 1, 0, true, false},  // forced: the scene reloads
    };
    for (const Case& c : cases)
    {
        Make(c.dest);
        scene.pendingPortal = nullptr;
        // Set to the opposite of the expected value, so a teleport that leaves the flag untouched
        // fails the check.
        gLevelChanged = !c.levelChanged;
        const std::string out = Printed([&] { zEntEvent(&portal, eEventTeleportPlayer, c.force, c.same, 0, 0); });
        EXPECT_EQ(scene.pendingPortal, c.pending ? &portal : nullptr) << c.dest << " " << c.force << c.same;
        EXPECT_EQ(gLevelChanged, c.levelChanged) << c.dest << " " << c.force << c.same;
        // The message has to appear exactly when no portal is left pending.
        EXPECT_EQ(out.find("PORTALLING INTO SAME SCENE\n") != std::string::npos, !c.pending) << out;
    }
    // No parameters: an ordinary move.
    Make(xFourCC("CD01"));
    scene.pendingPortal = nullptr;
    zEntEvent(&portal, eEventTeleportPlayer);
    EXPECT_EQ(scene.pendingPortal, &portal);
    scene.pendingPortal = nullptr;
}

TEST_F(PortalTest, ResetAndPersistence)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(xFourCC("CD01"));
    zEntEvent(&portal, eEventDisable);
    xSerial s;
    zPortalSave(&portal, &s);
    // The enabled flag is all that is saved, one bit, here with the portal disabled.
    EXPECT_EQ(s.wbit, 1);
    zEntEvent(&portal, eEventReset); // disabled: not delivered
    EXPECT_FALSE(xBaseIsEnabled(&portal));
    zEntEvent(&portal, eEventDebugReset);
    EXPECT_TRUE(xBaseIsEnabled(&portal));
    // The debug reset has just enabled the portal, so only the saved bit can disable it again.
    zPortalLoad(&portal, &s);
    EXPECT_FALSE(xBaseIsEnabled(&portal));

    // Without an asset the reset reports an assertion instead of going on silently.
    portal.passet = nullptr;
    const std::string out = Printed([&] { zPortalReset(&portal); });
    EXPECT_NE(out.find("ent->passet"), std::string::npos) << out;
}

namespace
{
constexpr u32 kRef = 0x7E;
constexpr u32 kRef2 = 0x7F;
constexpr u32 kCounter = 0xC0;

// Two references and two possible targets: a recorder that logs what reaches it, and a real
// counter whose value shows that an event had its effect. Both targets are registered in SetUp,
// before a reference is made, because a reference looks up its initial target during its init.
struct ReferenceTest : ObjectsTest
{
    Recorder rec{kRec};
    zReference ref = {};
    zReference ref2 = {};
    _xCounter counter = {};
    AssetBytes counterAsset;
    zReferenceAsset refAsset = {};
    zReferenceAsset ref2Asset = {};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zSceneObjHashtableAdd(kRec, &rec);
        // The counter starts at 5, so one increment that gets through makes it 6.
        xCounterAsset a = {Head(kCounter, eBaseTypeCounter), 5, 0};
        counterAsset = AssetBytes::Make(a, std::vector<u8>{}, {});
        xCounterInit(static_cast<void*>(&counter), counterAsset.As<void>());
        zSceneObjHashtableAdd(kCounter, &counter);
    }

    static zReferenceAsset Asset(u32 id, u32 initial)
    {
        zReferenceAsset a = {};
        a.head.base = Head(id, eBaseTypeReference);
        a.head.type = xStrHash("logic:reference");
        a.head.version = zReferenceAsset::VERSION;
        a.initial = initial;
        return a;
    }

    // The caller passes the asset as a fixture member, so it outlives this call and a test can
    // change it and initialise again. The reference is registered only after its init, so it
    // cannot find itself on the first one.
    void Make(zReference& r, zReferenceAsset& a, u32 id, u32 initial)
    {
        a = Asset(id, initial);
        zReferenceInit(static_cast<void*>(&r), &a.head, (u32)sizeof(a));
        zSceneObjHashtableAdd(id, &r);
    }
};
} // namespace

TEST_F(ReferenceTest, InitialTargetFromTheAsset)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(ref, refAsset, kRef, kRec);
    EXPECT_EQ(ref.current, &rec);
    EXPECT_EQ(ref.eventFunc, zReferenceEventCB);
    // No target, or a target id that names no object: null.
    Make(ref2, ref2Asset, kRef2, 0);
    EXPECT_EQ(ref2.current, nullptr);
    // An id that is not registered. The init below is repeated on the same object, which stays in
    // the hash table from Make.
    ref2Asset.initial = 0x4242;
    zReferenceInit(&ref2, &ref2Asset);
    EXPECT_EQ(ref2.current, nullptr);
    // Pointing at itself is an assertion; the reference stays empty.
    ref2Asset.initial = kRef2;
    const std::string out = Printed([&] { zReferenceInit(&ref2, &ref2Asset); });
    EXPECT_NE(out.find("t->current != t"), std::string::npos) << out;
    EXPECT_EQ(ref2.current, nullptr);
    // A null reference passes nothing on.
    zEntEvent(&ref2, eEventIncrement);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(ReferenceTest, EventsPassOnToTheTargetWithSenderAndParameters)
{
    Make(ref, refAsset, kRef, 0);
    // A counter as widget becomes the target; its increments arrive.
    zEntEvent(nullptr, 0, &ref, eEventSetReference, nullptr, &counter, kCounter, FE_NO);
    EXPECT_EQ(ref.current, &counter);
    zEntEvent(&ref, eEventIncrement);
    EXPECT_EQ(counter.count, 6);

    zEntEvent(nullptr, 0, &ref, eEventSetReference, nullptr, &rec, kRec, FE_NO);
    const f32 params[4] = {2.5f, 0, 0, 0};
    // Sent by the counter to the reference, with the counter as widget too, so that both can be
    // recognised on arrival.
    zEntEvent(&counter, 0, &ref, eEventRun, params, &counter, kCounter, FE_NO);
    ASSERT_EQ(rec.log.size(), 1u);
    // The recorder sees the counter as sender, not the reference in between, and gets the first
    // parameter 2.5 and the widget's id unchanged.
    EXPECT_EQ(rec.log[0], (Delivery{kCounter, eEventRun, 2.5f, kCounter}));

    // No widget makes it null.
    zEntEvent(&ref, eEventSetReference);
    EXPECT_EQ(ref.current, nullptr);
}

TEST_F(ReferenceTest, EnableDisableAndDebugReset)
{
    Make(ref, refAsset, kRef, kRec);
    zEntEvent(&ref, eEventEnable);
    // The enable event is handled by the reference and also passed on; the disable event below is
    // not, so the list does not grow.
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventEnable}));
    zEntEvent(&ref, eEventDisable);
    EXPECT_FALSE(xBaseIsEnabled(&ref));
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventEnable}));
    // A disabled reference passes on only the debug reset.
    zEntEvent(&ref, eEventRun);
    zEntEvent(&ref, eEventDebugReset);
    // Events does not clear the log, so the list covers the whole test. eEventRun is missing from
    // it because the reference was disabled when it came.
    EXPECT_EQ(rec.Events(), (std::vector<u32>{eEventEnable, eEventDebugReset}));
}

TEST_F(ReferenceTest, CopyAndTheAssertions)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Make(ref, refAsset, kRef, kRec);
    Make(ref2, ref2Asset, kRef2, 0);
    // Copying a null target makes this one null.
    zEntEvent(nullptr, 0, &ref, eEventCopyReference, nullptr, &ref2, kRef2, FE_NO);
    EXPECT_EQ(ref.current, nullptr);
    // Set directly, so that the copy has a target to take over. The copy then gives ref the
    // counter, not ref2.
    ref2.current = &counter;
    zEntEvent(nullptr, 0, &ref, eEventCopyReference, nullptr, &ref2, kRef2, FE_NO);
    EXPECT_EQ(ref.current, &counter);

    // Copy from something that is no reference: assertion, unchanged.
    std::string out = Printed([&] { zEntEvent(nullptr, 0, &ref, eEventCopyReference, nullptr, &rec, kRec, FE_NO); });
    EXPECT_NE(out.find("toParamWidget->baseType == to->baseType"), std::string::npos) << out;
    EXPECT_EQ(ref.current, &counter);
    // Set to itself: assertion, unchanged.
    out = Printed([&] { zEntEvent(nullptr, 0, &ref, eEventSetReference, nullptr, &ref, kRef, FE_NO); });
    EXPECT_NE(out.find("ref != toParamWidget"), std::string::npos) << out;
    EXPECT_EQ(ref.current, &counter);
}

TEST_F(ReferenceTest, AShortAssetGivesAnEmptyReference)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The initial target kRec is registered, so an empty reference shows that the field was not
    // used.
    zReferenceAsset a = Asset(kRef, kRec);
    // The record has 20 bytes and its last 4 hold the initial target, so a size of 16 ends just
    // before that field. The id comes from the head and is still taken over, and the event
    // callback is set as usual.
    const std::string out = Printed([&] { zReferenceInit(static_cast<void*>(&ref), &a.head, 16); });
    EXPECT_NE(out.find("Wrong asset size: 16 (expected 20)"), std::string::npos) << out;
    EXPECT_EQ(ref.id, kRef);
    EXPECT_EQ(ref.current, nullptr);
    EXPECT_EQ(ref.eventFunc, zReferenceEventCB);
}

#ifdef X_DEBUG
TEST_F(ReferenceTest, TweakShowsTheTargetName)
{
    Make(ref, refAsset, kRef, 0);
    const tweak_info* ti = xDebugGetTweak("Widgets|Reference||Value");
    ASSERT_NE(ti, nullptr);
    EXPECT_STREQ(static_cast<const char*>(ti->value), "<null>");
    // Changing the target does not by itself promise a new text, so the entry's update callback is
    // called by hand before the value is read again.
    zEntEvent(nullptr, 0, &ref, eEventSetReference, nullptr, &counter, kCounter, FE_NO);
    ti->cb->on_update(*ti);
    EXPECT_STREQ(static_cast<const char*>(ti->value), ""); // no package: the counter has no name
    // The next scene's init removes the entries.
    z::symbol::init();
    EXPECT_EQ(xDebugGetTweak("Widgets|Reference||Value"), nullptr);
    // Clears the tweak table, which is global, so that no entry reaches into a later test.
    xDebugTweak_StaticReset();
}
#endif

TEST(Symbols, SceneInitClearsTheTable)
{
    int table = 0;
    // A non-null address of any kind will do, as only the reset to null is checked.
    z::symbol::map = &table;
    z::symbol::init();
    EXPECT_EQ(z::symbol::map, nullptr);
}

// Every event of the portal's table in turn: the pending portal and the
// enabled flag after each.
TEST_F(PortalTest, EventTable)
{
    Make(xFourCC("CD01"));
    struct Row
    {
        u32 event;
        f32 p0, p1;
        bool pending;
        bool enabled;
    };
    // The enabled flag carries over from row to row, while the pending portal is cleared before
    // each. The plain reset in the fourth row therefore finds the portal disabled by the third and
    // changes nothing, and the debug reset after it is what enables it.
    const Row rows[] = {
        {eEventTeleportPlayer, 0, 0, true, true},
        {eEventTeleportPlayer, 0, 1, false, true}, // moved within the scene
        {eEventDisable, 0, 0, false, false},
        {eEventReset, 0, 0, false, false}, // a disabled portal's callback is not reached
        {eEventDebugReset, 0, 0, false, true},
        {eEventDisable, 0, 0, false, false},
        {eEventEnable, 0, 0, false, true},
        {eEventOn, 0, 0, false, true}, // not the portal's: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        scene.pendingPortal = nullptr;
        Printed([&] { zEntEvent(&portal, r.event, r.p0, r.p1, 0, 0); });
        EXPECT_EQ(scene.pendingPortal != nullptr, r.pending);
        EXPECT_EQ(xBaseIsEnabled(&portal) != 0, r.enabled);
    }
    // The portal belongs to the fixture, so the scene is not left pointing at it.
    scene.pendingPortal = nullptr;
}

// Every event of the reference's table in turn: its target and what the
// recorder saw after each.
TEST_F(ReferenceTest, EventTable)
{
    Make(ref, refAsset, kRef, kRec);
    // Targets the counter from the start, so setting ref to ref2 and copying from ref2 give
    // different results: ref2 itself in one case, the counter in the other.
    Make(ref2, ref2Asset, kRef2, kCounter);
    struct Row
    {
        u32 event;
        xBase* widget;
        xBase* current;
        std::vector<u32> seen;
    };
    // Target and enabled state carry over between rows. Events that change the target are
    // consumed: the recorder sees neither of them, not even when it is the new target.
    const Row rows[] = {
        {eEventRun, nullptr, &rec, {eEventRun}},
        {eEventSetReference, &ref2, &ref2, {}},
        {eEventCopyReference, &ref2, &counter, {}},
        {eEventSetReference, &rec, &rec, {}},
        {eEventEnable, nullptr, &rec, {eEventEnable}},
        {eEventDisable, nullptr, &rec, {}},
        {eEventRun, nullptr, &rec, {}}, // disabled: nothing passes
        {eEventDebugReset, nullptr, &rec, {eEventDebugReset}},
        {eEventEnable, nullptr, &rec, {eEventEnable}},
        {eEventSetReference, nullptr, nullptr, {}},
        {eEventRun, nullptr, nullptr, {}}, // no target: goes nowhere
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        // Emptied for each row, so seen lists only what this one event delivered.
        rec.log.clear();
        zEntEvent(nullptr, 0, &ref, r.event, nullptr, r.widget, r.widget ? r.widget->id : 0, FE_NO);
        EXPECT_EQ(ref.current, r.current);
        EXPECT_EQ(rec.Events(), r.seen);
    }
}
