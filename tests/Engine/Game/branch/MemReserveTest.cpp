// The branch build's per-scene memory reserves: the map read from
// "gcmemreserve.ini" and the allocator's one warning a run.

#include "ConfigFixture.h"
#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xMemReserveCheck.h"
#include "zMemReserveMap.h"
#include "zScene.h"

#include <string>
#include <vector>

namespace
{
// Packs the first four characters with the first in the top byte: "ABCD" gives 0x41424344. It
// reads s[0] to s[3] unchecked and changes no case, so callers pass at least three characters, in
// the upper case the map stores.
u32 Tag(const char* s)
{
    return (u32)(u8)s[0] << 24 | (u32)(u8)s[1] << 16 | (u32)(u8)s[2] << 8 | (u32)(u8)s[3];
}

// The reader needs the engine's memory for its parse.
class MemReserveMap : public ConfigFileTest
{
};

// Each read starts from an empty map: entries of an earlier text are gone afterwards, which the
// row loop below relies on.
void ReadText(std::string text)
{
    // A writable copy with its byte count and no closing zero, so the parse has to stop by the
    // size.
    std::vector<char> buf(text.begin(), text.end());
    zConfigReadMemReserveText(buf.data(), (s32)buf.size());
}

TEST_F(MemReserveMap, DisabledListsTakeFourCharactersAndOneSeparatorPerName)
{
    // "ABCDEFGH" shows the rule: ABCD is taken, E is skipped as the separator whatever it is, and
    // FGH is too short to be a name. "ABCD EFGH_IJKL" works the same way with a space and an
    // underscore.
    const struct
    {
        const char* value;
        std::vector<const char*> disabled;
    } rows[] = {
        {"ABCD", {"ABCD"}},
        {"ABCD,EFGH", {"ABCD", "EFGH"}},
        {"ABCDEFGH", {"ABCD"}},
        {"abcd;", {"ABCD"}},
        {"ABCD EFGH_IJKL", {"ABCD", "EFGH", "IJKL"}},
        {"ABC", {}},
    };
    for (const auto& r : rows)
    {
        ReadText(std::string("[scenes]\nDisabled = ") + r.value + "\n");
        // Entries fill from index 0 in list order, so i follows the names and ends on the first
        // free entry, whose tag is 0.
        s32 i = 0;
        for (const char* name : r.disabled)
        {
            EXPECT_EQ(k_MEMRESERVE_DISABLED, zConfigGetSceneMemReserve(Tag(name))) << r.value << " " << name;
            EXPECT_EQ(0, zConfigGetMemReserveEntry(i).enabled);
            i++;
        }
        EXPECT_EQ(0u, zConfigGetMemReserveEntry(i).sceneTag) << r.value;
    }
    // The last row, "ABC", named no scene, so the EFGH of earlier rows must be gone too.
    EXPECT_EQ(0, zConfigGetSceneMemReserve(Tag("EFGH")));
}

TEST_F(MemReserveMap, SceneKeysGiveKilobytesAsAtoiReadsThem)
{
    // Section headers, comments and lines without an equals sign add nothing. Keys are upper-cased
    // and cut to four characters, so LONGNAME is stored as LONG.
    ReadText("# reserves\n"
             "abcd = 512\n"
             "[more]\n"
             "LOWR = -256\n"
             "NONE = lots\n"
             "MIXD = 12kb # a comment\n"
             "LONGNAME = 7\n"
             "ABCD = 99\n"
             "no equals sign here\n"
             "DISABLED = QQQQ\n");
    EXPECT_EQ(512, zConfigGetSceneMemReserve(Tag("ABCD"))) << "abcd and ABCD are one scene; the first counts";
    EXPECT_EQ(-256, zConfigGetSceneMemReserve(Tag("LOWR")));
    // A value without digits reads as 0, the same answer that a scene with no entry gives (ZZZZ
    // below).
    EXPECT_EQ(0, zConfigGetSceneMemReserve(Tag("NONE")));
    EXPECT_EQ(12, zConfigGetSceneMemReserve(Tag("MIXD")));
    EXPECT_EQ(7, zConfigGetSceneMemReserve(Tag("LONG")));
    // The list's key matches in capitals as well as in the "Disabled" spelling; as a plain scene
    // key it would have given DISA an entry and QQQQ none.
    EXPECT_EQ(k_MEMRESERVE_DISABLED, zConfigGetSceneMemReserve(Tag("QQQQ")));
    EXPECT_EQ(1, zConfigGetMemReserveEntry(0).enabled);
    EXPECT_EQ(0, zConfigGetSceneMemReserve(Tag("ZZZZ")));
    // Tag 0 meets the first free entry.
    EXPECT_EQ(0, zConfigGetSceneMemReserve(0));
}

TEST_F(MemReserveMap, ShortKeysArePaddedWithZeroBytes)
{
    ReadText("AB = 5\nX = 6\n");
    EXPECT_EQ(0x41420000u, zConfigMemReserveTag("ab"));
    EXPECT_EQ(0x58000000u, zConfigMemReserveTag("x"));
    EXPECT_EQ(0u, zConfigMemReserveTag(""));
    // Literal tags here, since Tag would read a fourth byte that "AB" does not have.
    EXPECT_EQ(5, zConfigGetSceneMemReserve(0x41420000u));
    EXPECT_EQ(6, zConfigGetSceneMemReserve(0x58000000u));
}

TEST_F(MemReserveMap, TheTwoHundredAndFirstNameGetsNoEntry)
{
    std::string text;
    // S000 to S200, each with its number plus one as the value: S199 holds 200, and no stored
    // value is 0, so a 0 can only mean that there is no entry.
    for (int i = 0; i < 201; i++)
    {
        char name[8];
        std::snprintf(name, sizeof(name), "S%03d", i);
        text += std::string(name) + " = " + std::to_string(i + 1) + "\n";
    }
    xGlobals g{};
    // With skipAsserts set, the failed assert prints its message and the read goes on to its end.
    g.skipAsserts = 1;
    xGlobals* old = xglobals;
    xglobals = &g;
    std::string out = CapturePrinted([&] { ReadText(text); });
    // g lives on this stack frame, so the old pointer must be back before the test returns.
    xglobals = old;
    EXPECT_NE(std::string::npos, out.find("Too many scenes for memory piggy bank system.")) << out;
    EXPECT_EQ(200, zConfigGetSceneMemReserve(Tag("S199")));
    EXPECT_EQ(0, zConfigGetSceneMemReserve(Tag("S200")));
    // The map outlives the test; emptied here, it hands no full table to the next one.
    zConfigInitMemReserveMap();
}

class MemReserveFileTest : public ConfigFileTest
{
protected:
    // Reads gcmemreserve.ini from the disc as start-up does (the file
    // layer's start-up reports are not wanted here).
    void ReadDisc()
    {
        // The disc is mounted before the file layer starts, and both come before the read. The
        // captured text is dropped.
        CapturePrinted([&] {
            PlatformTest_DVDMount(disc.string());
            iFileInit();
            zMainReadMemReserveINI("gcmemreserve.ini");
        });
    }
};

TEST_F(MemReserveFileTest, AMissingFileLeavesTheMapEmptyAndAPresentOneFillsIt)
{
    // An entry is put in first, so that finding none afterwards shows that a missing file clears
    // the map and doesn't just leave it alone.
    ReadText("ABCD = 5\n");
    ReadDisc();
    EXPECT_EQ(0, zConfigGetSceneMemReserve(Tag("ABCD")));

    // Lines end in CR LF and there is no section header; neither may disturb the last name or the
    // value.
    WriteFile("gcmemreserve.ini", "Disabled = ABCD EFGH\r\nIJKL = 512\r\n");
    ReadDisc();
    EXPECT_EQ(k_MEMRESERVE_DISABLED, zConfigGetSceneMemReserve(Tag("ABCD")));
    EXPECT_EQ(k_MEMRESERVE_DISABLED, zConfigGetSceneMemReserve(Tag("EFGH")));
    EXPECT_EQ(512, zConfigGetSceneMemReserve(Tag("IJKL")));
    zConfigInitMemReserveMap();
}

// A current scene with parameters, for the allocator's check.
struct MemReserveCheckTest : ConfigFileTest
{
    zScene scene{};
    zSceneParameters params{};
    xGlobals* oldX = nullptr;

    void SetUp() override
    {
        ConfigFileTest::SetUp();
        // The scene's ID is the key under which the check looks up the map.
        scene.sceneID = Tag("RM01");
        scene.parameters = &params;
        globals.sceneCur = &scene;
        globals.skipAsserts = 1;
        oldX = xglobals;
        xglobals = &globals;
        zConfigInitMemReserveMap();
        // The warned flag lasts for the whole run, so it is cleared before and after each test;
        // otherwise a warning in one would silence the next.
        xMemReserveResetWarning();
    }

    void TearDown() override
    {
        // scene is a member of this fixture, so the global pointer must not outlast it.
        globals.sceneCur = nullptr;
        xglobals = oldX;
        zConfigInitMemReserveMap();
        xMemReserveResetWarning();
        ConfigFileTest::TearDown();
    }
};

TEST_F(MemReserveCheckTest, TheReserveIsPiggybankPlusTheMapInKilobytes)
{
    // Free memory varies, so the tests compare against this figure, taken with no reserve at all.
    s64 base = 0;
    params.piggybank = 0;
    ASSERT_TRUE(xMemReserveAvailable(&base));
    params.piggybank = 10;
    zConfigSetSceneMemReserveMapEntry(Tag("RM01"), 5);
    s64 with = 0;
    ASSERT_TRUE(xMemReserveAvailable(&with));
    EXPECT_EQ(base - 15 * 1024, with);
    zConfigInitMemReserveMap();
    zConfigSetSceneMemReserveMapEntry(Tag("RM01"), -256);
    ASSERT_TRUE(xMemReserveAvailable(&with));
    // 10 - 256 is -246 KB: a negative map value outweighs the piggybank and leaves 251904 bytes
    // more than the base.
    EXPECT_EQ(base - (10 - 256) * 1024, with);

    // A reserve of 4 GiB stays one: a 32-bit product would wrap to 0.
    zConfigInitMemReserveMap();
    params.piggybank = 4u * 1024u * 1024u;
    ASSERT_TRUE(xMemReserveAvailable(&with));
    EXPECT_EQ(base - (s64)4 * 1024 * 1024 * 1024, with);

    // Without parameters, and then without a scene, there is no reserve to work out, and the call
    // returns false.
    globals.sceneCur->parameters = nullptr;
    EXPECT_FALSE(xMemReserveAvailable(&with));
    globals.sceneCur = nullptr;
    EXPECT_FALSE(xMemReserveAvailable(&with));
}

TEST_F(MemReserveCheckTest, OneWarningARunAndTheAllocationGoesOn)
{
    params.piggybank = 4u * 1024u * 1024u; // more than all free memory
    iMemExit();                            // the engine heaps over the memory the fixture started
    xMemInit();
    void* a = nullptr;
    void* b = nullptr;
    // Both allocations run under one capture: the first sets the warned flag, the second finds it
    // set and prints nothing.
    std::string out = CapturePrinted([&] {
        a = xMemAlloc(gActiveHeap, 64, 0, eMemMgrTag_Debug, 0, "test", "a", __LINE__);
        b = xMemAlloc(gActiveHeap, 64, 0, eMemMgrTag_Debug, 0, "test", "b", __LINE__);
    });
#ifdef X_DEBUG
    xMemMgrUsageTrackerShutdown();
#endif
    // The check only warns; memory is still handed out although the reserve exceeds all that is
    // free.
    EXPECT_NE(nullptr, a);
    EXPECT_NE(nullptr, b);
    EXPECT_TRUE(xMemReserveWarned());
    // The text ends in a minus sign because the reserve is larger than free memory, making the
    // available figure negative.
    size_t first = out.find("Ran out of reserved memory!\nTrying to allocate 64 bytes, but only -");
    EXPECT_NE(std::string::npos, first) << out;
    EXPECT_EQ(std::string::npos, out.find("Ran out of reserved memory!", first + 1)) << out;
    EXPECT_NE(std::string::npos,
              out.find("(availMem + (xMemMgrGetTotalMemUsageByTag( eMemMgrTag_DecalRWMalloc )/1024) - reservedMem) > "
                       "(S32) size"))
        << out;

    // A disabled scene's reserve is far below zero: no warning there.
    xMemReserveResetWarning();
    // With piggybank at 0 the disabled entry alone decides the reserve.
    params.piggybank = 0;
    zConfigDisableSceneMemReserveMapEntry(Tag("RM01"));
    xMemReserveCheck(64);
    EXPECT_FALSE(xMemReserveWarned());
}
} // namespace
