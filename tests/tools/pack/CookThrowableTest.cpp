// The level cooker's throwable tables: what it writes reads back through
// the game's layout (head in host order, rows big-endian, links at the
// end), and a model listed twice or a size class past large is refused
// with the field named.

#include "LevelCooker.h"
#include "xBase.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zThrowable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

using namespace pkgtool;

namespace
{
// Builds the full document around the given asset objects, which must be separated by commas with
// none at the end.
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors)
{
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, out, errors);
}

// Assembles a big-endian word byte by byte, so the result does not depend on the host's byte
// order. The rows need it because the swap leaves them big-endian. The buffer must reach at least
// to at + 3.
u32 BE32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}

struct CookThrowable : ::testing::Test
{
    void SetUp() override
    {
        // Starting from an empty registry makes the result independent of which tests ran before.
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

TEST_F(CookThrowable, ATableReadsBackAndAModelListedTwiceIsRefused)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // The first row sets damage and damageRadius and the second leaves them out. The counter C
    // exists so that the link has a target.
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [1, 1, 1]},
        {"type": "MODL", "name": "N", "size": [1, 1, 1]},
        {"type": "CNTR", "name": "C"},
        {"type": "TRWT", "name": "T",
         "rows": [{"model": "M", "type": 1, "damage": -3, "damageRadius": 2.5}, {"model": "N", "type": 2}],
         "links": [{"srcEvent": "On", "dstEvent": "Increment", "dstAssetID": "C"}]}
    )",
                     level, errors))
        << errors[0];
    std::vector<u8> t;
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == "T")
        {
            t = a.data;
            EXPECT_EQ(a.type, k_THROWABLE_TABLE_TYPE);
            ASSERT_EQ(xPKRSchemaSwap(a.type, t.data(), s32(t.size())), PKRS_SWAPPED);
        }
    }
    // Two rows and one 32-byte link follow the head. The offsets used below show the sums: the
    // rows start at 16 and take 20 bytes each, so the link lies at 16 + 2 x 20 = 56 and the table
    // ends at 88.
    ASSERT_EQ(t.size(), size_t(k_THROWABLE_TABLE_HEAD_SIZE + 2 * k_THROWABLE_TABLE_ROW_SIZE + 32));
    const auto& head = *reinterpret_cast<const xBaseAsset*>(t.data());
    EXPECT_EQ(head.id, xStrHash("T"));
    EXPECT_EQ(head.linkCount, 1);
    u32 version, rows;
    // The version and row count belong to the head, which the swap has put in host order, so a
    // plain copy is right here where the rows need BE32.
    std::memcpy(&version, t.data() + 8, 4);
    std::memcpy(&rows, t.data() + 12, 4);
    EXPECT_EQ(version, k_THROWABLE_TABLE_VERSION);
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(BE32(t, 16), xStrHash("M"));
    EXPECT_EQ(BE32(t, 20), u32(ezThrowableSize_Medium));
    // The third word of the first row is not set by the source and reads 0.
    EXPECT_EQ(BE32(t, 24), 0u);
    // The damage is signed: the word's bits are taken as a two's complement number to get -3 back.
    EXPECT_EQ(s32(BE32(t, 28)), -3);
    // The float's bits are put in order as an integer first and then reinterpreted, not converted
    // by value.
    EXPECT_FLOAT_EQ(std::bit_cast<f32>(BE32(t, 32)), 2.5f);
    EXPECT_EQ(BE32(t, 36), xStrHash("N"));
    EXPECT_EQ(BE32(t, 40), u32(ezThrowableSize_Large));
    const auto& link = *reinterpret_cast<const xLinkAsset*>(t.data() + 56);
    EXPECT_EQ(link.srcEvent, eEventOn);
    EXPECT_EQ(link.dstAssetID, xStrHash("C"));

    struct Case
    {
        const char* rows;
        const char* field;
    };
    // In the first case rows 0 and 2 both name M, and the later one is reported; its different
    // type does not make it a separate entry. The second case goes one past Large, which is 2. The
    // third row has no model.
    for (const Case& c : {Case{R"([{"model": "M"}, {"model": "N"}, {"model": "M", "type": 2}])", "rows[2].model"},
                          Case{R"([{"model": "M", "type": 3}])", "type"}, Case{R"([{"type": 1}])", "model"}})
    {
        CookedLevel bad;
        errors.clear();
        // Both models are declared in front of every case, so a refusal cannot come from an
        // unknown model name.
        EXPECT_FALSE(Cook(std::string(R"({"type": "MODL", "name": "M", "size": [1, 1, 1]},
                                         {"type": "MODL", "name": "N", "size": [1, 1, 1]},
                                         {"type": "TRWT", "name": "X", "rows": )") +
                              c.rows + "}",
                          bad, errors))
            << c.rows;
        ASSERT_FALSE(errors.empty()) << c.rows;
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}
