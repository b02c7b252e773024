// Player packages around a scene: each kind a scene maps is loaded once on
// a memory level of its own, and unloading gives that level back.

#include "PkgDiscFixture.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zConfig.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes two small packages to a test disc, maps player kinds to a scene and checks what loading
// and unloading do to the memory level, the globals and the printed messages. The fixture puts the
// files on the disc before it starts memory and the package code, and shuts memory down only after
// the package code. The test maps, loads, initialises and unloads two scenes in turn, counting the
// open messages with this function to tell one load from two.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        n++;
    }
    return n;
}

struct PlayerPackagesTest : PkgDiscTest
{
    void SetUp() override
    {
        PkgDiscTest::SetUp();
        pkgtool::PkgDesc pkgDesc;
        pkgtool::PkgAsset a;
        a.id = 0x601;
        a.type = xFourCC("TEXT");
        a.data = {'h', 'i', 0, 0};
        a.name = "text";
        a.source = "src/text";
        pkgDesc.assets.push_back(a);
        pkgtool::PkgLayer layer;
        layer.type = PKR_LTYPE_DEFAULT;
        layer.assets = {0};
        pkgDesc.layers.push_back(layer);
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(pkgtool::PkgWrite(pkgDesc, bytes, error)) << error;
        // Both kinds share the same bytes, since only the file name in the printed message has to
        // tell them apart.
        Put("PLYR.VEP", bytes);
        Put("PLYH.VEP", bytes);
        Mount();
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        PKRStartup();
        zAssetStartup();
        zConfig_resetScenePlayerMap();
        globals.players.empty();
    }

    void TearDown() override
    {
        zConfig_resetScenePlayerMap();
        // Repeated until no startup is left open, because the memory under it goes next.
        while (xSTShutdown() > 0)
        {
        }
        while (PKRShutdown() > 0)
        {
        }
        xMemExit();
        PkgDiscTest::TearDown();
    }
};
} // namespace

TEST_F(PlayerPackagesTest, KindMappedTwiceLoadsOnceOnItsOwnLevel)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* scene;
        std::vector<const char*> tags;
        size_t plyrLoads, plyhLoads;
        // The first tag mapped decides this: PLYR gives 15 and PLYH gives 16.
        s32 firstBrain;
    } cases[] = {
        {"SC01", {"PLYR", "PLYR"}, 1, 0, 15},
        {"SC02", {"PLYH", "PLYR", "PLYH"}, 1, 1, 16},
    };
    for (const Case& c : cases)
    {
        const u32 scene = xFourCC(c.scene[0], c.scene[1], c.scene[2], c.scene[3]);
        for (const char* t : c.tags)
        {
            ASSERT_TRUE(zConfig_setScenePlayer_MapEntry(scene, xFourCC(t[0], t[1], t[2], t[3])));
        }
        // Taken before the load, so the checks show one level added, whether one kind or two were
        // loaded, and the same level restored afterwards.
        const s32 base = xMemGetBase();
        ::testing::internal::CaptureStdout();
        zPlayerLoadVEP(scene);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(Count(out, "Opened PLYR.VEP"), c.plyrLoads) << c.scene;
        EXPECT_EQ(Count(out, "Opened PLYH.VEP"), c.plyhLoads) << c.scene;
        EXPECT_EQ(xMemGetBase(), base + 1);
        EXPECT_EQ(globals.playerLoaded, 1);
        for (size_t i = 0; i < c.tags.size(); i++)
        {
            // Every map entry keeps its own slot, repeats included: SC02 holds PLYH, PLYR, PLYH
            // although only two files were opened.
            EXPECT_STREQ(globals.playerTag[i], c.tags[i]);
        }
        zPlayerSceneInit(scene);
        EXPECT_EQ(globals.firstPlayerBrainID, c.firstBrain);

        zPlayerUnloadVEP();
        EXPECT_EQ(xMemGetBase(), base);
        EXPECT_EQ(globals.playerLoaded, 0);
        EXPECT_EQ(globals.players.size(), 0);
    }
}
