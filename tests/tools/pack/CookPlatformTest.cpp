// The level cooker's platforms and destructibles: what it writes reads back
// through the game's layouts, record for record, and the forms and values
// that do not fit are refused with the field named.

#include "LevelCooker.h"
#include "xEntMotion.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zDestructible.h"
#include "zPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pkgtool;

namespace
{
// Cooks platforms, moving points and destructibles from JSON and compares the bytes with the
// game's structs. A good level is cooked once, then Swapped hands out a converted copy of each
// asset by name, and the platform parts are overlaid at their fixed offsets within it. The
// destructible goes one step further, through the game's own read function, because its states
// differ in length. The refused sources take the same cook, and the first error has to name the
// field. The fixture's schemas have to be registered before any swap.
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors)
{
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, out, errors);
}

// Returns a converted copy and leaves the level as it was. A missing name fails the test but still
// returns 512 zero bytes, so callers that overlay a struct at once have something to read.
std::vector<u8> Swapped(const CookedLevel& level, const std::string& name)
{
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == name)
        {
            std::vector<u8> b = a.data;
            // An EXPECT, because a fatal ASSERT cannot return from a function with a result.
            EXPECT_EQ(xPKRSchemaSwap(a.type, b.data(), s32(b.size())), PKRS_SWAPPED) << name;
            return b;
        }
    }
    ADD_FAILURE() << "no asset " << name;
    return std::vector<u8>(512, 0);
}

// Each test starts from freshly registered schemas and leaves none behind for the next one.
struct CookPlatform : ::testing::Test
{
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

TEST_F(CookPlatform, PlatformsAndDestructiblesReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // A names B before B is declared, and B names A back, so references have to work forwards and
    // in a circle. L's link even points at L itself.
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [1, 0.1, 1]},
        {"type": "MVPT", "name": "A", "pos": [0, 0, 0], "points": ["B"]},
        {"type": "MVPT", "name": "B", "pos": [4, 0, 0], "points": ["A"]},
        {"type": "PLAT", "name": "L", "ent": {"subtype": 3, "modelInfoID": "M"},
         "plat": {"type": 3, "flags": 5}, "motion": {"type": 3, "flags": 4, "mp": {"mp_id": "A", "speed": 2.5}},
         "links": [{"srcEvent": "StopMoving", "dstEvent": "Run", "dstAssetID": "L"}]},
        {"type": "PLAT", "name": "T", "plat": {"type": 11, "teet": {"maxtilt": 0.25, "invmass": 30}},
         "motion": {"type": 4, "mech": {"type": 0, "flags": 1, "sld_axis": 1, "sld_dist": 2, "ret_delay": 0.5}}},
        {"type": "PLAT", "name": "S", "plat": {"type": 10, "sb": {"jmph": [1, 2, 3], "springflags": 7}}},
        {"type": "PLAT", "name": "P", "plat": {"type": 12, "paddle": {"countOrient": 2, "hubRadius": 0.5}}},
        {"type": "DSTR", "name": "M_destruct", "id": "M_destruct", "hit_points": 10, "hit_filter_excluded": 8,
         "respawn": 2,
         "states": [{"percent": 50, "modelID": "M", "animations": ["M", "M"]}, {"percent": 100, "modelID": "M"}]}
    )",
                     level, errors))
        << errors[0];

    const std::vector<u8> l = Swapped(level, "L");
    // These references point into the vector, so it has to outlive them; that is why each copy
    // gets a name of its own.
    const xPlatformAsset& lp = *reinterpret_cast<const xPlatformAsset*>(l.data() + k_PLATFORM_ASSET_PLAT);
    const xEntMotionAsset& lm = *reinterpret_cast<const xEntMotionAsset*>(l.data() + k_PLATFORM_ASSET_MOTION);
    EXPECT_EQ(lp.type, ePlatformTypeMP);
    EXPECT_EQ(lp.flags, 5u);
    EXPECT_EQ(lm.type, k_XENTMOTIONTYPE_MP);
    EXPECT_EQ(lm.ent_motion_flags, 4u);
    // The source names the point as "A" and the record holds the hash of that name.
    EXPECT_EQ(lm.mp.mp_id, xStrHash("A"));
    EXPECT_FLOAT_EQ(lm.mp.speed, 2.5f);
    // Checked before the link is read; the 32 bytes past the fixed part are L's single link.
    ASSERT_EQ(l.size(), k_PLATFORM_ASSET_LINKS + 32u);
    EXPECT_EQ(reinterpret_cast<const xLinkAsset*>(l.data() + k_PLATFORM_ASSET_LINKS)->srcEvent, eEventStopMoving);

    const std::vector<u8> t = Swapped(level, "T");
    const xPlatformAsset& tp = *reinterpret_cast<const xPlatformAsset*>(t.data() + k_PLATFORM_ASSET_PLAT);
    const xEntMotionAsset& tm = *reinterpret_cast<const xEntMotionAsset*>(t.data() + k_PLATFORM_ASSET_MOTION);
    EXPECT_FLOAT_EQ(tp.teet.maxtilt, 0.25f);
    EXPECT_FLOAT_EQ(tp.teet.invmass, 30.0f);
    // The mechanism's values share the motion record with the other motion forms, so these reads
    // make sense only for a type 4 motion such as T's.
    EXPECT_EQ(tm.mech.flags, 1u);
    EXPECT_EQ(tm.mech.sld_axis, 1u);
    EXPECT_FLOAT_EQ(tm.mech.sld_dist, 2.0f);
    EXPECT_FLOAT_EQ(tm.mech.ret_delay, 0.5f);
    const std::vector<u8> sb = Swapped(level, "S");
    const xPlatformAsset& sp = *reinterpret_cast<const xPlatformAsset*>(sb.data() + k_PLATFORM_ASSET_PLAT);
    EXPECT_FLOAT_EQ(sp.sb.jmph[2], 3.0f);
    EXPECT_EQ(sp.sb.springflags, 7u);
    // The source gives no jmpdir, so the cooker has filled in a direction that points up.
    EXPECT_FLOAT_EQ(sp.sb.jmpdir.y, 1.0f);
    const std::vector<u8> pd = Swapped(level, "P");
    EXPECT_FLOAT_EQ(reinterpret_cast<const xPlatformAsset*>(pd.data() + k_PLATFORM_ASSET_PLAT)->paddle.hubRadius, 0.5f);

    // Not const like the others, because the read function takes a buffer it may write to.
    std::vector<u8> d = Swapped(level, "M_destruct");
    u32 outsize = 0;
    void* r = zDestructibleAsset_Read(nullptr, xStrHash("M_destruct"), d.data(), u32(d.size()), &outsize);
    ASSERT_NE(r, nullptr);
    const xDestructibleAsset& da = *static_cast<const xDestructibleAsset*>(r);
    // Hashing "M" and carrying on with "_destruct" gives the same id as hashing "M_destruct"
    // whole, so a destructible named this way can be found from its model's id alone.
    EXPECT_EQ(da.id, xStrHashCat(xStrHash("M"), "_destruct"));
    EXPECT_EQ(da.nstates, 2u);
    EXPECT_EQ(da.hit_points, 10u);
    // The source sets only the excluded filter; this 2 is the cooker's own value.
    EXPECT_EQ(da.hit_filter, 2u);
    EXPECT_EQ(da.hit_filter_excluded, 8u);
    EXPECT_FLOAT_EQ(da.respawn, 2.0f);
    const xDestructibleAssetState* s0 = zDestructibleAssetState(&da, 0);
    const xDestructibleAssetState* s1 = zDestructibleAssetState(&da, 1);
    EXPECT_EQ(s0->nanimations, 2u);
    EXPECT_EQ(s0->modelID, xStrHash("M"));
    // A state is 52 bytes plus 4 for each animation, so the first, with two, takes 60. As the
    // length varies, states have to be reached through zDestructibleAssetState and not by indexing
    // an array.
    EXPECT_EQ(reinterpret_cast<const u8*>(s1) - reinterpret_cast<const u8*>(s0), 52 + 8);
    EXPECT_EQ(s1->percent, 100u);
    // A head of 60 bytes, the first state with its two animations at 60, and the second with none
    // at 52: 172 in all.
    EXPECT_EQ(d.size(), 60u + 60u + 52u);
}

TEST_F(CookPlatform, FormsOfAnotherTypeAndBadValuesAreRefusedByField)
{
    struct Case
    {
        const char* source;
        const char* field;
    };
    // The platform cases are an unknown type, a form that belongs to another type, a motion of
    // type 3 without its point, and two forms at once. The destructible cases are no states, no
    // hit points, percentages that fall from 60 to 40, and 101, just past the top. The falling
    // pair is blamed on the later state, hence states[1].
    const Case cases[] = {
        {R"({"type": "PLAT", "name": "X", "plat": {"type": 14}})", "plat.type"},
        {R"({"type": "PLAT", "name": "X", "plat": {"type": 6, "teet": {"maxtilt": 0.2}}})", "plat.teet"},
        {R"({"type": "PLAT", "name": "X", "motion": {"type": 4, "er": {"ext_tm": 1}}})", "motion.er"},
        {R"({"type": "PLAT", "name": "X", "motion": {"type": 7}})", "motion.type"},
        {R"({"type": "PLAT", "name": "X", "motion": {"type": 3}})", "motion.mp.mp_id"},
        {R"({"type": "PLAT", "name": "X", "plat": {"cb": {"speed": 1}, "teet": {"maxtilt": 0.2}}})", "plat"},
        {R"({"type": "MODL", "name": "Y"}, {"type": "DSTR", "name": "X", "hit_points": 10, "states": []})", "states"},
        {R"({"type": "MODL", "name": "Y"},
             {"type": "DSTR", "name": "X", "hit_points": 0, "states": [{"percent": 100, "modelID": "Y"}]})",
         "hit_points"},
        {R"({"type": "MODL", "name": "Y"}, {"type": "DSTR", "name": "X", "hit_points": 5,
             "states": [{"percent": 60, "modelID": "Y"}, {"percent": 40, "modelID": "Y"}]})",
         "states[1].percent"},
        {R"({"type": "MODL", "name": "Y"},
             {"type": "DSTR", "name": "X", "hit_points": 5, "states": [{"percent": 101, "modelID": "Y"}]})",
         "states[0].percent"},
    };
    for (const Case& c : cases)
    {
        // Level and errors are new for each case, so errors[0] cannot come from an earlier one.
        CookedLevel level;
        std::vector<std::string> errors;
        EXPECT_FALSE(Cook(c.source, level, errors)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        // The opening quote is part of the search, so c.field has to be where the reported name
        // begins: "states" does not match in the middle of some other path.
        EXPECT_NE(errors[0].find(std::string("field \"") + c.field), std::string::npos) << errors[0];
    }
}
