// The level cooker's simple and track-physics objects: what it writes reads
// back through the game's layouts (the track-physics links after its own 60
// bytes), and an object without a model, or with fast animation and no
// animation, is refused with the field named.

#include "LevelCooker.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zBase.h"
#include "zEntSimpleObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pkgtool;

namespace
{
// Puts the given asset objects into the document's "assets" array. Several objects may be passed
// in one string, separated by commas, which is how a case below brings its own model along.
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors)
{
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, out, errors);
}

struct CookSimple : ::testing::Test
{
    void SetUp() override
    {
        // Clearing first keeps registrations left by an earlier test from mixing with this one.
        // Without the registration that follows, the swaps in the test would have no schemas to
        // work from.
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

TEST_F(CookSimple, SimpleAndTrackObjectsReadBackAndOnesWithoutWhatTheyNeedAreRefused)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [1, 1, 1]},
        {"type": "CNTR", "name": "C"},
        {"type": "SIMP", "name": "S", "ent": {"modelInfoID": "M", "pos": [1, 2, 3]}, "simpleFlags": 34,
         "links": [{"srcEvent": "Hit", "dstEvent": "Increment", "dstAssetID": "C"}]},
        {"type": "TRCK", "name": "T", "ent": {"modelInfoID": "M"}, "collType": 4,
         "links": [{"srcEvent": "Hit", "dstEvent": "Increment", "dstAssetID": "C"}]}
    )",
                     level, errors))
        << errors[0];
    std::vector<u8> s, t;
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == "S" || a.name == "T")
        {
            // The reference picks the buffer by name, so both objects go through the same copy and
            // swap. The swap changes bytes in place, hence the copy.
            std::vector<u8>& out = a.name == "S" ? s : t;
            out = a.data;
            ASSERT_EQ(xPKRSchemaSwap(a.type, out.data(), s32(out.size())), PKRS_SWAPPED) << a.name;
        }
    }
    // Each object has one link of 32 bytes after its own part, so the size is the link offset plus
    // 32. The two kinds have separate link offsets.
    ASSERT_EQ(s.size(), size_t(k_SIMPLEOBJ_ASSET_LINKS + 32));
    ASSERT_EQ(t.size(), size_t(k_TRACKPHYSICS_ASSET_LINKS + 32));
    const auto& ent = *reinterpret_cast<const xEntAsset*>(s.data());
    const auto& sa = *reinterpret_cast<const xSimpleObjAsset*>(s.data() + k_SIMPLEOBJ_ASSET_PART);
    // Both kinds hold the simple-object part at the same offset; only what comes after it differs.
    const auto& ta = *reinterpret_cast<const xSimpleObjAsset*>(t.data() + k_SIMPLEOBJ_ASSET_PART);
    EXPECT_EQ(ent.base.baseType, eBaseTypeStatic);
    EXPECT_EQ(reinterpret_cast<const xEntAsset*>(t.data())->base.baseType, eBaseTypeTrackPhysics);
    EXPECT_EQ(ent.modelInfoID, xStrHash("M"));
    EXPECT_FLOAT_EQ(ent.pos.z, 3.0f);
    // The source leaves animSpeed out, so 1.0 is the cooker's default, as is the static collision
    // type checked next.
    EXPECT_FLOAT_EQ(sa.animSpeed, 1.0f);
    EXPECT_EQ(sa.collType, XENT_COLLTYPE_STAT) << "static collision by default";
    // 34 is 32 + 2, which leaves bit 1 clear. The last refused case below sets just that bit and
    // gives no animation.
    EXPECT_EQ(sa.flags, 34);
    // The source's collType of 4 replaces the static default.
    EXPECT_EQ(ta.collType, XENT_COLLTYPE_DYN);
    for (const std::vector<u8>* a : {&s, &t})
    {
        // The pointer comparison tells which buffer is being read, and so which link offset
        // applies.
        const u32 at = a == &s ? k_SIMPLEOBJ_ASSET_LINKS : k_TRACKPHYSICS_ASSET_LINKS;
        const auto& link = *reinterpret_cast<const xLinkAsset*>(a->data() + at);
        EXPECT_EQ(link.srcEvent, eEventHit);
        EXPECT_EQ(link.dstAssetID, xStrHash("C"));
    }

    struct Case
    {
        const char* asset;
        const char* field;
    };
    // The first two cases have no "ent" at all and must be refused for the model. The third brings
    // a model that it names correctly, so the flags are the only thing left to refuse.
    for (const Case& c : {Case{R"({"type": "SIMP", "name": "X"})", "ent.modelInfoID"},
                          Case{R"({"type": "TRCK", "name": "X"})", "ent.modelInfoID"},
                          Case{R"({"type": "MODL", "name": "M", "size": [1, 1, 1]},
                                  {"type": "SIMP", "name": "X", "ent": {"modelInfoID": "M"}, "simpleFlags": 1})",
                               "simpleFlags"}})
    {
        CookedLevel bad;
        // The errors vector is shared by the cases, so it is emptied to keep errors[0] from
        // belonging to the previous one.
        errors.clear();
        EXPECT_FALSE(Cook(c.asset, bad, errors)) << c.asset;
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}
