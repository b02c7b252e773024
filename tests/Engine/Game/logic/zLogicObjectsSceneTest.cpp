// Counters, scripts, portals and references created by a scene from a
// package: their big-endian assets are turned by their layouts, the type
// tables build and register them, and their links and the scene's update
// drive them.

#include "LogicScenePackage.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zCounter.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPortal.h"
#include "zReference.h"
#include "zScene.h"
#include "zScript.h"
#include "xDebugTweak.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr u32 kCounter = 0x1001;
constexpr u32 kScript = 0x1002;
constexpr u32 kPortal = 0x1003;
constexpr u32 kRef = 0x1004;

using namespace logicpkg;

// Counter at 1; its expiry runs the script.
std::vector<u8> CounterAsset()
{
    std::vector<u8> out;
    BaseHead(out, kCounter, eBaseTypeCounter, 1);
    U16(out, 1);
    U16(out, 0);
    LinkBE(out, eEventExpired, eEventRun, kScript);
    return out;
}

// At 0.5 s the script steps the counter through the reference; at 1.5 s
// it sends the portal its teleport event; its expiry counts down once
// more.
std::vector<u8> ScriptAsset()
{
    std::vector<u8> out;
    BaseHead(out, kScript, eBaseTypeScript, 1);
    F32(out, 1.0f);
    U32(out, 2);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    auto event = [&](f32 time, u32 target, u32 ev, f32 p0, f32 p1) {
        F32(out, time);
        U32(out, target);
        U32(out, ev);
        F32(out, p0);
        F32(out, p1);
        F32(out, 0.0f);
        F32(out, 0.0f);
        U32(out, 0);
        U8(out, 1);
        U8(out, 0);
        U8(out, 0);
        U8(out, 0);
    };
    event(0.5f, kRef, eEventIncrement, 0.0f, 0.0f);
    event(1.5f, kPortal, eEventTeleportPlayer, 0.0f, 0.0f);
    LinkBE(out, eEventExpired, eEventDecrement, kRef);
    return out;
}

std::vector<u8> PortalAsset()
{
    std::vector<u8> out;
    BaseHead(out, kPortal, eBaseTypePortal, 0);
    U32(out, 0xCA3);
    U32(out, 0x3A4);
    F32(out, 45.0f);
    U32(out, xFourCC("LG02"));
    return out;
}

std::vector<u8> ReferenceAsset()
{
    std::vector<u8> out;
    BaseHead(out, kRef, 0, 0);
    U32(out, xStrHash("logic:reference"));
    U16(out, zReferenceAsset::VERSION);
    U16(out, 0);
    U32(out, kCounter);
    return out;
}

struct LogicObjectsSceneTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("LG01",
                  {{kCounter, "CNTR", CounterAsset(), ""},
                   {kScript, "SCRP", ScriptAsset(), ""},
                   {kPortal, "PORT", PortalAsset(), ""},
                   {kRef, "DYNA", ReferenceAsset(), ""}},
                  {xFourCC("CNTR"), xFourCC("SCRP"), xFourCC("PORT"), xFourCC("DYNA")});
    }
};
} // namespace

#ifdef X_DEBUG
TEST_F(LogicObjectsSceneTest, ObjectsFromThePackagePlayTogether)
{
    ::testing::internal::CaptureStdout();
    zSceneInit(xFourCC("LG01"), 0);
    ::testing::internal::GetCapturedStdout();
    zScene* s = globals.sceneCur;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->num_base, 4);

    auto* counter = static_cast<_xCounter*>(zSceneFindObject(kCounter));
    auto* script = static_cast<_zScript*>(zSceneFindObject(kScript));
    auto* portal = static_cast<_zPortal*>(zSceneFindObject(kPortal));
    auto* ref = static_cast<zReference*>(zSceneFindObject(kRef));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(portal, nullptr);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(counter->baseType, eBaseTypeCounter);
    EXPECT_EQ(counter->count, 1);
    ASSERT_EQ(counter->linkCount, 1);
    EXPECT_EQ(counter->link[0].srcEvent, eEventExpired);
    EXPECT_EQ(counter->link[0].dstAssetID, kScript);
    EXPECT_EQ(script->tasset->eventCount, 2u);
    EXPECT_EQ(zScriptEvents(script->tasset)[1].time, 1.5f);
    EXPECT_EQ(zScriptEvents(script->tasset)[1].widget, kPortal);
    EXPECT_EQ(portal->passet->sceneID, xFourCC("LG02"));
    EXPECT_EQ(portal->passet->ang, 45.0f);
    EXPECT_EQ(ref->baseType, eBaseTypeReference);
    EXPECT_EQ(ref->current, counter);

    zSceneSetup();
    // The counter runs out and starts the script; the scene's update plays
    // it: at 0.5 s the reference steps the counter back up.
    zEntEvent(counter, eEventDecrement);
    EXPECT_EQ(counter->state, k_XCOUNTER_EXPIRED);
    EXPECT_EQ(script->state, k_ZSCRIPT_RUNNING);
    zSceneUpdate(1.0f);
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(s->pendingPortal, nullptr);
    // At 1.5 s the portal is left pending for the scene switch; the expiry
    // then counts the counter down again through the reference, and the
    // counter's expiry starts the script over.
    zSceneUpdate(1.0f);
    EXPECT_EQ(s->pendingPortal, portal);
    EXPECT_EQ(counter->count, 0);
    EXPECT_EQ(script->state, k_ZSCRIPT_RUNNING);
    EXPECT_EQ(script->time, k_ZSCRIPT_START_TIME);
    s->pendingPortal = nullptr;

    // The counter's and the reference's display entries point into the
    // scene: they are there while it runs and go with it.
    char name[64];
    std::snprintf(name, sizeof(name), "Widgets|Counters|logic%u", kCounter);
    EXPECT_NE(xDebugGetTweak(name), nullptr);
    ::testing::internal::CaptureStdout();
    zSceneExit(0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(globals.sceneCur, nullptr);
    EXPECT_EQ(xDebugGetTweak(name), nullptr);
    EXPECT_EQ(xDebugGetTweak("Widgets|Reference"), nullptr);
}
#endif
