// Conditionals and dispatchers created by a scene from a package: their
// big-endian assets are turned to host order once, the objects are
// registered by id, and an event chain runs through their links.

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
#include "zConditional.h"
#include "zDispatcher.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr u32 T_COND = xFourCC("COND");
constexpr u32 T_DPAT = xFourCC("DPAT");
constexpr u32 kDsp = 0xA1;
constexpr u32 kCond = 0xC1;

void PutU16(std::vector<u8>& out, u16 v)
{
    out.push_back((u8)(v >> 8));
    out.push_back((u8)v);
}

void PutHead(std::vector<u8>& out, u32 id, u8 baseType, u8 linkCount)
{
    pkgtool::PkgPutU32(out, id);
    out.push_back(baseType);
    out.push_back(linkCount);
    PutU16(out, k_XBASE_ENABLED);
}

void PutLink(std::vector<u8>& out, u16 src, u16 dst, u32 target)
{
    PutU16(out, src);
    PutU16(out, dst);
    pkgtool::PkgPutU32(out, target);
    for (int i = 0; i < 6; i++)
    {
        pkgtool::PkgPutU32(out, 0);
    }
}

struct LogicSceneTest : PkgDiscTest
{
    void SetUp() override
    {
        PkgDiscTest::SetUp();
        pkgtool::PkgSpec pkgSpec;
        pkgSpec.cltver = VEP_ASSET_VERSION;

        // The dispatcher asks the conditional to evaluate when the scene
        // begins; the conditional ("Is MNUS?" equal to 0) answers true, and
        // its true link disables the dispatcher.
        pkgtool::PkgAsset d;
        d.id = kDsp;
        d.type = T_DPAT;
        PutHead(d.data, kDsp, eBaseTypeDispatcher, 1);
        PutLink(d.data, eEventSceneBegin, eEventEvaluate, kCond);
        d.name = "dispatcher";
        d.source = "src/dispatcher";

        pkgtool::PkgAsset c;
        c.id = kCond;
        c.type = T_COND;
        PutHead(c.data, kCond, eBaseTypeCond, 1);
        pkgtool::PkgPutU32(c.data, 0);                     // constNum
        pkgtool::PkgPutU32(c.data, xStrHash("Is MNUS?")); // expr1
        pkgtool::PkgPutU32(c.data, k_ZCOND_EQ);            // op
        pkgtool::PkgPutU32(c.data, 0);                     // value_asset
        PutLink(c.data, eEventTrue, eEventDisable, kDsp);
        c.name = "cond";
        c.source = "src/cond";

        pkgSpec.assets = {d, c};
        pkgtool::PkgLayer layer;
        layer.type = PKR_LTYPE_DEFAULT;
        layer.assets = {0, 1};
        pkgSpec.layers.push_back(layer);
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(pkgtool::PkgWrite(pkgSpec, bytes, error)) << error;
        Put("LG01.VEP", bytes);
        Mount();
        PlatformTest_OSArenaCreate(std::size_t(48) << 20);
        xMemInit();
        PKRStartup();
        static PKRAssetType types[] = {{T_COND, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                       {T_DPAT, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                       {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
        xPKRSchemaClear();
        zSceneRegisterSchemas();
        zConditionalRegisterSchemas();
        zDispatcherRegisterSchemas();
        xSTStartup(types);
        zVarInit();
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

TEST_F(LogicSceneTest, ObjectsAreBuiltFromTheirAssetsAndTalkThroughLinks)
{
    zSceneInit(xFourCC("LG01"), 0);
    zScene* s = globals.sceneCur;
    ASSERT_NE(s, nullptr);

    xBase* d = zSceneFindObject(kDsp);
    xBase* c = zSceneFindObject(kCond);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(d->baseType, eBaseTypeDispatcher);
    EXPECT_EQ(c->baseType, eBaseTypeCond);
    EXPECT_EQ(s->baseList[eBaseTypeDispatcher], d);
    EXPECT_EQ(g_zdsp_depot.raw_cnt, 1);
    EXPECT_EQ(g_zdsp_depot.raw_pool, d);

    auto* cond = static_cast<_zConditional*>(c);
    EXPECT_EQ(cond->asset->expr1, xStrHash("Is MNUS?"));
    EXPECT_EQ(cond->varEntry, &zVarEntryTable[16]);
    ASSERT_NE(d->link, nullptr);
    EXPECT_EQ(d->link->dstAssetID, kCond);
    EXPECT_EQ(d->link->srcEvent, eEventSceneBegin);

    zSceneSetup();
    EXPECT_TRUE(xBaseIsEnabled(d));
    zEntEvent(d, eEventSceneBegin);
    EXPECT_FALSE(xBaseIsEnabled(d));
    // The dispatcher's reset brings it back.
    zEntEvent(d, eEventDebugReset);
    EXPECT_TRUE(xBaseIsEnabled(d));

    zSceneExit(0);
    EXPECT_EQ(g_zdsp_depot.raw_pool, nullptr);
    EXPECT_EQ(g_zdsp_init, 0);
}
