// Counters, scripts, portals and references created by a scene from a
// package: their big-endian assets are turned by their layouts, the type
// tables build and register them, and their links and the scene's update
// drive them.

#include "../../Core/x/packages/PkgDiscFixture.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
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

// Big-endian writers of asset fields.
void U8(std::vector<u8>& out, u8 v)
{
    out.push_back(v);
}
void U16(std::vector<u8>& out, u16 v)
{
    out.push_back((u8)(v >> 8));
    out.push_back((u8)v);
}
void U32(std::vector<u8>& out, u32 v)
{
    pkgtool::PkgPutU32(out, v);
}
void F32(std::vector<u8>& out, f32 v)
{
    U32(out, std::bit_cast<u32>(v));
}
void BaseHead(std::vector<u8>& out, u32 id, u8 type, u8 links)
{
    U32(out, id);
    U8(out, type);
    U8(out, links);
    U16(out, k_XBASE_ENABLED);
}
void LinkBE(std::vector<u8>& out, u16 src, u16 dst, u32 dstID, f32 p0 = 0.0f)
{
    U16(out, src);
    U16(out, dst);
    U32(out, dstID);
    F32(out, p0);
    F32(out, 0.0f);
    F32(out, 0.0f);
    F32(out, 0.0f);
    U32(out, 0);
    U32(out, 0);
}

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

struct LogicSceneTest : PkgDiscTest
{
    void SetUp() override
    {
        PkgDiscTest::SetUp();
        pkgtool::PkgSpec pkgSpec;
        pkgSpec.cltver = VEP_ASSET_VERSION;
        auto add = [&](u32 id, const char* type, std::vector<u8> data) {
            pkgtool::PkgAsset a;
            a.id = id;
            a.type = xFourCC(type[0], type[1], type[2], type[3]);
            a.data = std::move(data);
            a.name = "logic" + std::to_string(id);
            a.source = "src/" + a.name;
            pkgSpec.assets.push_back(std::move(a));
        };
        add(kCounter, "CNTR", CounterAsset());
        add(kScript, "SCRP", ScriptAsset());
        add(kPortal, "PORT", PortalAsset());
        add(kRef, "DYNA", ReferenceAsset());
        pkgtool::PkgLayer layer;
        layer.type = PKR_LTYPE_DEFAULT;
        layer.assets = {0, 1, 2, 3};
        pkgSpec.layers.push_back(layer);
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(pkgtool::PkgWrite(pkgSpec, bytes, error)) << error;
        Put("LG01.VEP", bytes);
        Mount();
        PlatformTest_OSArenaCreate(std::size_t(48) << 20);
        xMemInit();
        PKRStartup();
        static PKRAssetType types[] = {
            {xFourCC("CNTR"), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
            {xFourCC("SCRP"), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
            {xFourCC("PORT"), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
            {xFourCC("DYNA"), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
            {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
        xPKRSchemaClear();
        zAssetRegisterSchemas();
        xSTStartup(types);
        globals.asyncLoadingScreen = 1; // no loading display in a test
        gGameMode = eGameMode_Game;
    }

    void TearDown() override
    {
        while (xSTShutdown() > 0)
        {
        }
        while (PKRShutdown() > 0)
        {
        }
        xMemExit();
        globals.asyncLoadingScreen = 0;
        PkgDiscTest::TearDown();
    }
};
} // namespace

TEST_F(LogicSceneTest, ObjectsFromThePackagePlayTogether)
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
