// The level cooker's pickup tables and pickups: what it writes reads back
// through the game's layouts and the game's table reader, and a type listed
// twice or a pulse model without a pulse is refused with the field named.

#include "LevelCooker.h"
#include "xBase.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zPickup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace pkgtool;

namespace
{
// A source's asset list from its pieces, joined by appending (GCC 12 at -O2
// warns of an overflow in std::string(a) + b that cannot happen).
template <typename... Parts>
std::string Assets(const Parts&... parts)
{
    // The fold appends the pieces from left to right, so Assets("a", "b", "c") gives "abc". A
    // piece may be a literal or a std::string.
    std::string s;
    (s.append(parts), ...);
    return s;
}

// Takes the assets without the enclosing brackets and adds them here, so callers pass only a
// comma-separated list.
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors)
{
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, out, errors);
}

struct CookPickup : ::testing::Test
{
    // Clearing first drops whatever an earlier test left registered, so each test starts from the
    // same set of schemas.
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};

// Ends in a comma, so at least one more asset has to follow it or the JSON does not parse. The
// models and the counter are the targets that the rows and links below refer to.
const char* const kModels = R"({"type": "MODL", "name": "M", "size": [1, 1, 1]},
                               {"type": "MODL", "name": "G", "size": [1, 1, 1]},
                               {"type": "CNTR", "name": "C"},)";
} // namespace

TEST_F(CookPickup, ATableAndAPickupReadBackAndBadRowsAreRefused)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(Assets(kModels, R"(
        {"type": "TPIK", "name": "PICKUPTYPES",
         "rows": [{"typeHash": 5, "modelID": "M", "pulseModelID": "G", "pulseTime": 2.0, "pulseAddScale": 0.5,
                   "green": 0.25, "healthGain": 3, "powerGain": 4, "saveFlag": 1},
                  {"typeHash": 980666158, "modelID": "M"}],
         "links": [{"srcEvent": "On", "dstEvent": "Increment", "dstAssetID": "C"}]},
        {"type": "game_object:QV_Pickup", "name": "P", "typeHash": 5, "pos": [1, 2, 3],
         "links": [{"srcEvent": "Pickup", "dstEvent": "Increment", "dstAssetID": "C"}]}
    )"),
                     level, errors))
        << errors[0];
    std::vector<u8> t, p;
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        // One pass picks up both assets. Each is copied before the swap, which rewrites the bytes
        // in place.
        if (a.name == "PICKUPTYPES")
        {
            t = a.data;
            EXPECT_EQ(a.type, k_ZPICKUP_TABLE_TYPE);
            ASSERT_EQ(xPKRSchemaSwap(a.type, t.data(), s32(t.size())), PKRS_SWAPPED);
        }
        if (a.name == "P")
        {
            p = a.data;
            ASSERT_EQ(xPKRSchemaSwap(a.type, p.data(), s32(p.size())), PKRS_SWAPPED);
        }
    }
    // A head of 16 bytes, two rows and one link of 32. The fixed offsets used further down rely on
    // this size.
    ASSERT_EQ(t.size(), size_t(16 + 2 * k_ZPICKUP_TABLE_ROW_SIZE + 32));
    const auto& head = *reinterpret_cast<const xTableAsset*>(t.data());
    EXPECT_EQ(head.base.id, xStrHash("PICKUPTYPES"));
    EXPECT_EQ(head.version, k_ZPICKUP_TABLE_VERSION);
    EXPECT_EQ(head.numRows, 2u);
    zPickup::TableEntry rows[4];
    // The array has room for four rows, so the returned 2 is the table's own count and not the
    // limit.
    ASSERT_EQ(zPickupReadTable(t.data(), u32(t.size()), rows, 4), 2u);
    EXPECT_EQ(rows[0].typeHash, 5u);
    EXPECT_EQ(rows[0].modelID, xStrHash("M"));
    EXPECT_EQ(rows[0].pulseModelID, xStrHash("G"));
    EXPECT_FLOAT_EQ(rows[0].pulseTime, 2.0f);
    EXPECT_FLOAT_EQ(rows[0].pulseAddScale, 0.5f);
    // The row gives green but no red: red reads back as 1, full strength, while green keeps its
    // 0.25.
    EXPECT_FLOAT_EQ(rows[0].red, 1.0f);
    EXPECT_FLOAT_EQ(rows[0].green, 0.25f);
    EXPECT_EQ(rows[0].healthGain, 3);
    EXPECT_EQ(rows[0].powerGain, 4);
    EXPECT_EQ(rows[0].saveFlag, 1);
    // The source writes this type as the plain number 980666158, which has to equal the game's
    // constant.
    EXPECT_EQ(rows[1].typeHash, k_ZPICKUP_GALLERY_TYPE);
    // A row without a pulse model stores 0 for it, and then needs no pulseTime either.
    EXPECT_EQ(rows[1].pulseModelID, 0u);
    // Offset 55 counts from the start of the first row, just past the head.
    EXPECT_EQ(t[16 + 55], 0); // the initialised flag, 0 in the package
    // The links come after the last row, so their offset moves with the number of rows.
    const auto& link = *reinterpret_cast<const xLinkAsset*>(t.data() + 16 + 2 * k_ZPICKUP_TABLE_ROW_SIZE);
    EXPECT_EQ(link.srcEvent, eEventOn);

    // A pickup is its fixed record followed directly by its links, here one of 32 bytes.
    ASSERT_EQ(p.size(), sizeof(zPickup::InstanceAsset) + 32);
    const auto& pickup = *reinterpret_cast<const zPickup::InstanceAsset*>(p.data());
    EXPECT_EQ(pickup.head.type, xStrHash(zPickup::InstanceAsset::type_name()));
    EXPECT_EQ(pickup.head.version, zPickup::InstanceAsset::VERSION);
    EXPECT_EQ(pickup.typeHash, 5u);
    EXPECT_FLOAT_EQ(pickup.pos.z, 3.0f);
    const auto& plink = *reinterpret_cast<const xLinkAsset*>(p.data() + sizeof(zPickup::InstanceAsset));
    EXPECT_EQ(plink.srcEvent, eEventPickup);

    struct Case
    {
        const char* rows;
        const char* field;
    };
    // A repeated type is blamed on the later row, so the first case expects rows[1]. The second
    // has a pulse model with a time of 0. The last two leave out a required key, and only the
    // key's name is looked for.
    for (const Case& c :
         {Case{R"([{"typeHash": 1, "modelID": "M"}, {"typeHash": 1, "modelID": "G"}])", "rows[1].typeHash"},
          Case{R"([{"typeHash": 1, "modelID": "M", "pulseModelID": "G", "pulseTime": 0}])", "rows[0].pulseTime"},
          Case{R"([{"typeHash": 1}])", "modelID"}, Case{R"([{"modelID": "M"}])", "typeHash"}})
    {
        // A fresh level for each case keeps one cook's output away from the next.
        CookedLevel bad;
        errors.clear();
        EXPECT_FALSE(
            Cook(Assets(kModels, R"({"type": "TPIK", "name": "PICKUPTYPES", "rows": )", c.rows, "}"), bad, errors))
            << c.rows;
        // Stops the test when the cook failed without a message, since the next line reads
        // errors[0].
        ASSERT_FALSE(errors.empty()) << c.rows;
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}
