// Conditionals and dispatchers created by a scene from a package: their
// big-endian assets are turned to host order once, the objects are
// registered by id, and an event chain runs through their links.

#include "LogicScenePackage.h"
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

struct LogicSceneTest : LogicScenePackageTest
{
    void SetUp() override
    {
        LogicScenePackageTest::SetUp();

        // The dispatcher asks the conditional to evaluate when the scene
        // begins; the conditional ("Is MNUS?" equal to 0) answers true, and
        // its true link disables the dispatcher.
        std::vector<u8> d;
        PutHead(d, kDsp, eBaseTypeDispatcher, 1);
        PutLink(d, eEventSceneBegin, eEventEvaluate, kCond);

        std::vector<u8> c;
        PutHead(c, kCond, eBaseTypeCond, 1);
        pkgtool::PkgPutU32(c, 0);                    // constNum
        pkgtool::PkgPutU32(c, xStrHash("Is MNUS?")); // expr1
        pkgtool::PkgPutU32(c, k_ZCOND_EQ);           // op
        pkgtool::PkgPutU32(c, 0);                    // value_asset
        PutLink(c, eEventTrue, eEventDisable, kDsp);

        MakeScene("LG01", {{kDsp, "DPAT", d, "dispatcher"}, {kCond, "COND", c, "cond"}},
                  {{T_COND, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                   {T_DPAT, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
                  [] {
                      zSceneRegisterSchemas();
                      zConditionalRegisterSchemas();
                      zDispatcherRegisterSchemas();
                  });
        if (started)
        {
            zVarInit();
        }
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
