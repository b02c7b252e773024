// Pipe table assets: the entries the scene uses are those the asset holds,
// whatever its count claims.

#include "PrintCapture.h"
#include "xModel.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(zScenePipeTableTest, CountIsKeptWithinTheAsset)
{
    // With 15 extra bytes the third entry is still incomplete, so 2 are used. A count of
    // 0xFFFFFFFF must neither wrap nor turn negative.
    const struct
    {
        u32 count;
        u32 entriesHeld;
        u32 extraBytes;
        s32 used;
        bool reported;
    } cases[] = {
        {2, 2, 0, 2, false}, {0, 0, 0, 0, false}, {1, 2, 0, 1, false},
        {9, 2, 0, 2, true},  {3, 2, 15, 2, true}, {0xFFFFFFFF, 1, 0, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The four spare words give the 15 extra bytes real memory behind them.
        std::vector<u32> asset(1 + c.entriesHeld * sizeof(xModelPipeTable) / 4 + 4, 0);
        asset[0] = c.count;
        // The leading 4 bytes are the count itself.
        const u32 size = 4 + c.entriesHeld * static_cast<u32>(sizeof(xModelPipeTable)) + c.extraBytes;
        // No case expects -1, so a call that never ran would fail.
        s32 used = -1;
        const std::string out = CapturePrinted([&] { used = zScenePipeTableCount(asset.data(), size); });
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(out.find("Pipe table claims") != std::string::npos, c.reported) << out;
    }
    const u32 word = 5;
    EXPECT_EQ(zScenePipeTableCount(&word, 3), 0) << "too short for its count";
    EXPECT_EQ(zScenePipeTableCount(nullptr, 64), 0);
}
} // namespace
