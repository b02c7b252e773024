// The level cooker's buttons: what it writes reads back through the game's
// layout, and a travel that is no returning mechanism is refused with the
// field named.

#include "LevelCooker.h"
#include "xEntMotion.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zBase.h"
#include "zEntButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pkgtool;

namespace
{
// Cooks small JSON levels in memory and checks the button records that come out. The good level
// goes through CookLevel, then the button's bytes are copied, converted by the schema swap and
// overlaid with the game's structs, so each field is compared as the game would see it. The swap
// needs the schemas that the fixture registers before the test and clears after it. The bad
// motions follow the same path as far as the cook, where the first error has to name the field.
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors)
{
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, out, errors);
}

struct CookButton : ::testing::Test
{
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

TEST_F(CookButton, AButtonReadsBackAndATravelThatIsNoReturningMechanismIsRefused)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [1, 0.1, 1]},
        {"type": "MODL", "name": "MP", "size": [1, 0.05, 1]},
        {"type": "CNTR", "name": "C"},
        {"type": "BUTN", "name": "B", "ent": {"pflags": 1, "modelInfoID": "M", "pos": [1, 2, 3]},
         "modelPressedInfoID": "MP", "actMethod": 1, "isReset": 1, "resetDelay": 2.5, "buttonActFlags": 1027,
         "motion": {"type": 4, "mech": {"type": 0, "flags": 1, "sld_axis": 1, "sld_dist": -0.2, "sld_tm": 0.25}},
         "links": [{"srcEvent": "Press", "dstEvent": "Increment", "dstAssetID": "C"}]}
    )",
                     level, errors))
        << errors[0];
    std::vector<u8> b;
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == "B")
        {
            // The swap converts the bytes in place and the level is only read here, so it works on
            // a copy.
            b = a.data;
            ASSERT_EQ(xPKRSchemaSwap(a.type, b.data(), s32(b.size())), PKRS_SWAPPED);
        }
    }
    // With no asset named B the vector stays empty and the test stops here, before the casts below
    // read from it. The 32 bytes are the one link.
    ASSERT_EQ(b.size(), size_t(k_BUTTON_ASSET_LINKS + 32));
    const auto& ent = *reinterpret_cast<const xEntAsset*>(b.data());
    // The button's own fields start after the entity part, so this overlay begins at the pressed
    // model's offset.
    const auto& ba = *reinterpret_cast<const zEntButtonAsset*>(b.data() + k_BUTTON_ASSET_PRESSED_MODEL);
    const auto& m = *reinterpret_cast<const xEntMotionAsset*>(b.data() + k_BUTTON_ASSET_MOTION);
    const auto& link = *reinterpret_cast<const xLinkAsset*>(b.data() + k_BUTTON_ASSET_LINKS);
    EXPECT_EQ(ent.base.baseType, eBaseTypeButton);
    EXPECT_EQ(ba.modelPressedInfoID, xStrHash("MP"));
    EXPECT_EQ(ba.actMethod, k_BUTTON_HOLD);
    EXPECT_EQ(ba.isReset, 1);
    EXPECT_FLOAT_EQ(ba.resetDelay, 2.5f);
    // 1027 is 1024 + 2 + 1, so a high bit and two low ones all have to survive.
    EXPECT_EQ(ba.buttonActFlags, 1027u);
    EXPECT_EQ(m.type, k_XENTMOTIONTYPE_MECH);
    EXPECT_EQ(m.mech.flags, k_XENTMOTIONMECH_RETURNS);
    EXPECT_FLOAT_EQ(m.mech.sld_dist, -0.2f);
    EXPECT_EQ(link.srcEvent, eEventPress);
    EXPECT_EQ(link.dstAssetID, xStrHash("C"));

    struct Case
    {
        const char* motion;
        const char* message;
    };
    // The second motion is the accepted type 4 with its flags at 0, where the good button had 1.
    for (const Case& c : {Case{R"({"type": 5, "pen": {"period": 1}})", "motion.type"},
                          Case{R"({"type": 4, "mech": {"flags": 0}})", "motion.mech.flags"}})
    {
        CookedLevel bad;
        // The vector is shared by the cases, so clearing it makes errors[0] belong to this one.
        errors.clear();
        EXPECT_FALSE(Cook(std::string(R"({"type": "BUTN", "name": "X", "motion": )") + c.motion + "}", bad, errors))
            << c.motion;
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}
