// Auxiliary-memory temporary buffers: the range rule, the range limit,
// lending, the refusals, and the checksum on the way back.

#include "FmvFixture.h"

using namespace fmvtest;
using namespace pkrtest;
using pkgtool::PkgDesc;

namespace
{
// A scene whose ANIM assets sit between DATA assets, so that each ANIM
// asset gets a range of its own.
PkgDesc SeparateAnims(u32 anims, u32 animBytes = 32)
{
    PkgDesc s;
    s.cltver = 1;
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {}));
    for (u32 i = 0; i < anims; i++)
    {
        // The pattern is seeded with the index, so that assets restored to each other's places
        // would be noticed.
        s.assets.push_back(Asset(0x100 + i, T_ANIM, Pattern(animBytes, u8(i))));
        // A layer refers to its assets by index in the scene's list, so the asset has to be
        // appended before its index is taken.
        s.layers[0].assets.push_back(s.assets.size() - 1);
        s.assets.push_back(Asset(0x800 + i, T_DATA, Pattern(96, 9)));
        s.layers[0].assets.push_back(s.assets.size() - 1);
    }
    return s;
}

// The end is exclusive: it is the first address after the range, so two ranges touch when one's
// end equals the other's start.
struct Range
{
    u32 start, end;
};

// Turns the stored base and size into start and end, in list order, so the outcome can be compared
// directly with the table below.
std::vector<Range> Ranges(const tempTransfer& t)
{
    std::vector<Range> out;
    for (u32 i = 0; i < t.numBlocks; i++)
    {
        out.push_back({u32(t.blockList[i].base), u32(t.blockList[i].base + t.blockList[i].size)});
    }
    return out;
}

// Comparing two vectors of ranges with EXPECT_EQ needs this operator. The order of ranges matters
// in that comparison.
bool operator==(const Range& a, const Range& b)
{
    return a.start == b.start && a.end == b.end;
}

using ARAMTmpTest = FmvTest;
} // namespace

TEST(ARAMTmpRangeTest, RangesMergeWhenTheyTouchOrOverlap)
{
    struct Case
    {
        const char* what;
        std::vector<Range> assets;
        std::vector<Range> ranges;
    };
    const Case cases[] = {
        {"adjacent after", {{0x1000, 0x1040}, {0x1040, 0x1080}}, {{0x1000, 0x1080}}},
        {"adjacent before", {{0x1040, 0x1080}, {0x1000, 0x1040}}, {{0x1000, 0x1080}}},
        {"32 bytes apart", {{0x1000, 0x1040}, {0x1060, 0x1080}}, {{0x1000, 0x1040}, {0x1060, 0x1080}}},
        {"inside", {{0x1000, 0x1100}, {0x1020, 0x1040}}, {{0x1000, 0x1100}}},
        {"overlapping start", {{0x1040, 0x1100}, {0x1000, 0x1060}}, {{0x1000, 0x1100}}},
        {"covering", {{0x1040, 0x1060}, {0x1000, 0x1100}}, {{0x1000, 0x1100}}},
        {"last range first",
         {{0x1000, 0x1020}, {0x2000, 0x2020}, {0x2020, 0x2040}},
         {{0x1000, 0x1020}, {0x2000, 0x2040}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty, zeroed transfer, since AddRange builds on the ranges
        // already there.
        tempTransfer t{};
        for (const Range& a : c.assets)
        {
            ASSERT_TRUE(iaramtmp_internal::AddRange(t, a.start, a.end));
        }
        EXPECT_EQ(c.ranges, Ranges(t));
    }

    // The 33rd separate range is not made.
    tempTransfer t{};
    // Starts are 0x100 apart and each range is 0x20 long, so none touch and all 32 entries get
    // used. The later range at 0x10020 begins where the first one ends and therefore needs no new
    // entry.
    for (u32 i = 0; i < 32; i++)
    {
        ASSERT_TRUE(iaramtmp_internal::AddRange(t, 0x10000 + i * 0x100, 0x10000 + i * 0x100 + 0x20));
    }
    EXPECT_FALSE(iaramtmp_internal::AddRange(t, 0x90000, 0x90020));
    EXPECT_EQ(32u, t.numBlocks);
    // ... but an asset touching a range still joins it.
    EXPECT_TRUE(iaramtmp_internal::AddRange(t, 0x10020, 0x10040));
}

TEST_F(ARAMTmpTest, ParkedAssetsAreLentAndComeBackWithTheirChecksum)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The 100 bytes are not a multiple of 32; rounded up they take 128, which is where the lower
    // bound of 3 * 128 comes from.
    PkgDesc s = SeparateAnims(3, 100);
    PutScene(s);
    Start();
    LoadScene();

    // The contents are copied aside now because the assets' own memory is about to be lent out and
    // overwritten.
    std::vector<std::vector<u8>> before;
    std::vector<u8*> where;
    for (s32 i = 0; i < 3; i++)
    {
        PKRAssetTOCInfo info;
        ASSERT_EQ(1, xSTGetAssetInfoByType(T_ANIM, i, &info));
        where.push_back(static_cast<u8*>(info.mempos));
        before.emplace_back(where.back(), where.back() + info.size);
    }

    const u32 parked = iARAMTmpBegin(T_ANIM, 0x280000, false);
    EXPECT_GE(parked, 3u * 128u);
    EXPECT_EQ(0u, parked % 32);
    // An address in the middle of a parked asset counts, but only under the type it was parked
    // for, and an address in a neighbouring DATA asset does not.
    EXPECT_TRUE(iARAMTmpInARAMTemp(T_ANIM, where[1] + 5));
    EXPECT_FALSE(iARAMTmpInARAMTemp(T_DATA, where[1]));
    PKRAssetTOCInfo data;
    ASSERT_EQ(1, xSTGetAssetInfoByType(T_DATA, 0, &data));
    EXPECT_FALSE(iARAMTmpInARAMTemp(T_ANIM, static_cast<u8*>(data.mempos) + 40));

    // Lending: 40 bytes take 64; the smallest range that fits serves.
    u8* a = static_cast<u8*>(iARAMTmpMalloc(T_ANIM, 40));
    // Both buffers come from the same 128-byte range, so the second starts directly after the 64
    // bytes taken by the first.
    u8* b = static_cast<u8*>(iARAMTmpMalloc(T_ANIM, 40));
    ASSERT_NE(reinterpret_cast<void*>(ARAMTMP_NO_MEMORY), a);
    ASSERT_NE(reinterpret_cast<void*>(ARAMTMP_NO_MEMORY), b);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(a) % 32);
    EXPECT_EQ(a + 64, b);
    EXPECT_TRUE(iARAMTmpInARAMTemp(T_ANIM, a));
    // The full rounded size is overwritten, so the later comparison can only succeed if the
    // contents really return from auxiliary memory.
    std::memset(a, 0xEE, 64);
    std::memset(b, 0xDD, 64);
    // The request is larger than any parked range. Refusal is signalled by the marker
    // ARAMTMP_NO_MEMORY, so callers have to compare with that value and not just with null.
    EXPECT_EQ(reinterpret_cast<void*>(ARAMTMP_NO_MEMORY), iARAMTmpMalloc(T_ANIM, 0x100000));
    iARAMTmpFree(T_ANIM, a); // nothing to do

    BeginCapture();
    // The second buffer is still lent out at this point; ending the transfer takes back the memory
    // whether or not it was freed.
    iARAMTmpEnd(T_ANIM, true);
    const std::string out = EndCapture();
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(before[i], std::vector<u8>(where[i], where[i] + before[i].size())) << i;
    }
    EXPECT_NE(std::string::npos, out.find("ARAM crc check:  before ")) << out;
    EXPECT_EQ(std::string::npos, out.find("ASSERTION")) << out;
    for (const tempTransfer& t : activeTransfers)
    {
        // A type of 0 marks a free slot.
        EXPECT_EQ(0u, t.type);
    }
    // Nothing parked any more.
    BeginCapture();
    EXPECT_EQ(reinterpret_cast<void*>(ARAMTMP_NO_MEMORY), iARAMTmpMalloc(T_ANIM, 32));
    iARAMTmpEnd(T_ANIM, false);
    const std::string refused = EndCapture();
    EXPECT_NE(std::string::npos, refused.find("hasn't been moved over to ARAM")) << refused;
    EXPECT_NE(std::string::npos, refused.find("isn't in ARAM")) << refused;
}

TEST_F(ARAMTmpTest, AChangedARAMCopyIsReportedOnTheWayBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PutScene(SeparateAnims(1, 64));
    Start();
    LoadScene();
    // The asset is exactly 64 bytes, already a multiple of 32, so the returned total equals its
    // size.
    ASSERT_EQ(64u, iARAMTmpBegin(T_ANIM, 0x1000, false));
    const tempTransfer* slot = nullptr;
    // Begin returns only a byte count, so the slot is found by its type.
    for (const tempTransfer& t : activeTransfers)
    {
        slot = t.type == T_ANIM ? &t : slot;
    }
    ASSERT_NE(nullptr, slot);
    // The block's aram value indexes the simulated auxiliary memory. Inverting all bits changes
    // the byte whatever it held, so the checksum can no longer match.
    PlatformTest_ARBytes()[slot->blockList[0].aram + 3] ^= 0xFF;
    BeginCapture();
    iARAMTmpEnd(T_ANIM, false);
    const std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("crc == bp->crc")) << out;
}

TEST_F(ARAMTmpTest, The33rdRangeStaysInPlaceAndDoesNotCount)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PutScene(SeparateAnims(33));
    Start();
    LoadScene();
    BeginCapture();
    const u32 parked = iARAMTmpBegin(T_ANIM, 0x280000, false);
    const std::string out = EndCapture();
    // 32 ranges are made, but the ARAM allocator holds at most 31 blocks:
    // the last range stays in place too.
    EXPECT_EQ(31u * 32u, parked);
    // The message counts the ranges made, 32 * 32 = 1024 bytes, against the requested limit
    // 0x280000 = 2621440. The return value is lower, 31 * 32 = 992, because it counts only what
    // was really parked.
    EXPECT_NE(std::string::npos, out.find("We hit the limit on max memblocks, so we could only get 1024 / 2621440"))
        << out;
    EXPECT_NE(std::string::npos, out.find("could not park 32 bytes")) << out;
    // Asset 30 is the last one parked, 31 had a range but found no room in auxiliary memory, and
    // 32 never got a range.
    for (s32 i : {30, 31, 32})
    {
        PKRAssetTOCInfo info;
        ASSERT_EQ(1, xSTGetAssetInfoByType(T_ANIM, i, &info));
        EXPECT_EQ(i == 30, iARAMTmpInARAMTemp(T_ANIM, info.mempos)) << i;
    }
    iARAMTmpEnd(T_ANIM, false);
}

TEST_F(ARAMTmpTest, BeginRefusals)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PutScene(SeparateAnims(2));
    Start();
    // No scene loaded yet: the service is started but holds no assets of the type.
    EXPECT_EQ(0u, iARAMTmpBegin(T_ANIM, 0x1000, false));
    // From here on the scene holds two ANIM and two DATA assets and nothing else.
    LoadScene();
    // No assets of the type: nothing parked, the slot stays free.
    EXPECT_EQ(0u, iARAMTmpBegin(T_BINK, 0x1000, false));
    for (const tempTransfer& t : activeTransfers)
    {
        EXPECT_EQ(0u, t.type);
    }
    // The same type twice, and more types than slots.
    ASSERT_GT(iARAMTmpBegin(T_ANIM, 0x1000, false), 0u);
    BeginCapture();
    EXPECT_EQ(0u, iARAMTmpBegin(T_ANIM, 0x1000, false));
    std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("You can't begin temp transfers on the same type at the same time")) << out;
    // This fills the second slot. The scene has no MODL assets, yet the next refusal is about the
    // slot limit, so that limit is checked before the assets are looked up.
    ASSERT_GT(iARAMTmpBegin(T_DATA, 0x1000, false), 0u);
    BeginCapture();
    EXPECT_EQ(0u, iARAMTmpBegin(xFourCC("MODL"), 0x1000, false));
    out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("exceed the limit of max temp ARAM storages")) << out;
    // Both transfers end before the scene is unloaded, because their ranges lie in the scene's
    // memory.
    iARAMTmpEnd(T_DATA, false);
    iARAMTmpEnd(T_ANIM, false);

    // The service stopped: nothing.
    while (XST_cnt_locked() > 0)
    {
        // Index 0 is used each time because the list of locked scenes shrinks as they are
        // unloaded.
        xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
    }
    // One call need not be enough, so shutdown is repeated until it no longer returns a positive
    // number.
    while (xSTShutdown() > 0)
    {
    }
    EXPECT_EQ(0u, iARAMTmpBegin(T_ANIM, 0x1000, false));
}
