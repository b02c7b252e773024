// Spark emitters from the level cooker: a record with its defaults and one
// with every group of fields, read back through the game's layout.

#include "LevelCooker.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zSpark.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pkgtool;

namespace
{
class CookSparkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }

    // Finds the asset by name, swaps a copy to host order and returns it as the game's record. It
    // uses EXPECT and ADD_FAILURE because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one. A missing name therefore fails the test and yields a
    // zeroed record.
    zSparkEmitterAsset Read(const char* name)
    {
        zSparkEmitterAsset a{};
        for (const PkgAsset& x : level.pkgDesc.assets)
        {
            if (x.name == name)
            {
                // Copied because the swap rewrites its buffer, and the level should stay as cooked
                // for later reads.
                std::vector<u8> b = x.data;
                EXPECT_EQ(xPKRSchemaSwap(x.type, b.data(), s32(b.size())), PKRS_SWAPPED) << name;
                EXPECT_EQ(b.size(), sizeof(a));
                // A size mismatch above only records a failure and execution goes on, so the
                // smaller size keeps the copy within both buffers.
                std::memcpy(&a, b.data(), std::min(b.size(), sizeof(a)));
                return a;
            }
        }
        ADD_FAILURE() << name;
        return a;
    }
    // Held by the fixture so that Read can search it. gtest builds a new fixture for each test, so
    // it starts out empty.
    CookedLevel level;
};
} // namespace

TEST_F(CookSparkTest, DefaultsAndEveryFieldReadBack)
{
    std::vector<std::string> errors;
    // S PLAIN gives nothing beyond its type and name, so what it reads back are the defaults. S
    // BOX is there for S FULL's attach_obj_id to name.
    ASSERT_TRUE(CookLevel(R"({"assets": [
        {"type": "Effect:spark_emitter", "name": "S PLAIN"},
        {"type": "MODL", "name": "S BOX"},
        {"type": "Effect:spark_emitter", "name": "S FULL", "flags": 3, "attach_obj_id": "S BOX",
         "position": [1, 2, 3], "num_sparks": 40, "period": 0.25, "yaw": 90, "pitch": 45, "dir_vary": 10,
         "glint": {"length_max": 0.9}, "light": {"lightColor": [1, 0.5, 0.25], "radius": 6}}]})",
                          "t.json", {}, level, errors))
        << (errors.empty() ? "" : errors[0]);
    const zSparkEmitterAsset p = Read("S PLAIN");
    // The record carries the hash of the whole type string, including the part after the colon.
    EXPECT_EQ(p.head.type, xStrHash("Effect:spark_emitter"));
    EXPECT_EQ(p.head.version, 6);
    EXPECT_EQ(p.flags, 1u);
    EXPECT_EQ(p.num_sparks, 20);
    EXPECT_FLOAT_EQ(p.dir_vary, 90.0f);
    EXPECT_FLOAT_EQ(p.gravity, 20.0f);
    EXPECT_FLOAT_EQ(p.glint.length_rand, 0.15f);
    EXPECT_FLOAT_EQ(p.light.down, 0.5f);

    const zSparkEmitterAsset f = Read("S FULL");
    EXPECT_EQ(f.flags, 3u);
    EXPECT_EQ(f.attach_obj_id, xStrHash("S BOX"));
    EXPECT_FLOAT_EQ(f.position.z, 3.0f);
    EXPECT_EQ(f.num_sparks, 40);
    EXPECT_FLOAT_EQ(f.yaw, 90.0f); // degrees in the package
    EXPECT_FLOAT_EQ(f.pitch, 45.0f);
    EXPECT_FLOAT_EQ(f.glint.length_max, 0.9f);
    EXPECT_FLOAT_EQ(f.light.lightColor.g, 0.5f);
    // The source gives three colour components, 1, 0.5 and 0.25, and the fourth is filled in as 1.
    EXPECT_FLOAT_EQ(f.light.lightColor.a, 1.0f);
    EXPECT_FLOAT_EQ(f.light.radius, 6.0f);
    // S FULL names no sound, and the reference is then 0.
    EXPECT_EQ(f.soundAsset, 0u);

    errors.clear();
    // A separate level takes the refused cook, which fails because a spark count of -1 is not
    // accepted.
    CookedLevel bad;
    EXPECT_FALSE(CookLevel(R"({"assets": [{"type": "Effect:spark_emitter", "name": "S", "num_sparks": -1}]})", "t.json",
                           {}, bad, errors));
    ASSERT_FALSE(errors.empty());
}
