// Explosion types: the built-in three, what the ini file adds and
// changes, its bounds on bad input, the run-time records and find_type.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xMemMgr.h"
#include "xString.h"
#include "zExplosion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace zExplosion;

// Each test starts from a new arena and ends with the type table back at the built-in three, so
// the sections one test loads cannot shift the indices the next one checks.
class ExplosionTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The arena of 8 << 20 = 8388608 bytes is created before xMemInit runs.
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
    }
    void TearDown() override
    {
        // The scene is left and the table reset while the memory system is still up; xMemExit
        // comes last. This runs after every test, including those that never call scene_enter.
        scene_exit();
        load_ini_configs(nullptr, 0);
        xMemExit();
    }
    // Reads `ini` as the file's text; returns what was reported.
    static std::string Load(std::string ini)
    {
        // The text is a by-value copy that dies when Load returns. Tests compare names after that,
        // so the table must not keep pointers into this buffer.
        return CapturePrinted([&] { load_ini_configs(ini.data(), s32(ini.size())); });
    }
    static s32 Index(const char* name)
    {
        for (u32 i = 0; i < configs_size(); i++)
        {
            // This comparison is exact in case, unlike the merging of section names, so a test has
            // to ask for the spelling that was stored.
            if (std::string(get_ini_config(i).name) == name)
            {
                return s32(i);
            }
        }
        return -1;
    }
};

TEST_F(ExplosionTypesTest, BuiltInTypesWithoutAFile)
{
    load_ini_configs(nullptr, 0);
    ASSERT_EQ(configs_size(), 3u);
    EXPECT_STREQ(get_ini_config(0).name, "Default Fire");
    EXPECT_STREQ(get_ini_config(1).name, "Default Plasma");
    EXPECT_STREQ(get_ini_config(2).name, "Default Fire Trail");
    const ini_config& trail = get_ini_config(2);
    EXPECT_EQ(trail.motes_min, 50u);
    EXPECT_EQ(trail.motes_max, 60u);
    EXPECT_EQ(trail.anim_size, 5u);
    EXPECT_EQ(trail.texture.decal, 0u);
    EXPECT_EQ(get_ini_config(0).warp.type, xStrHash("Shockwave"));
    EXPECT_EQ(get_ini_config(1).decal.type, DECAL_TYPE_PLASMA);
    EXPECT_EQ(get_ini_config(1).texture.streak, 0u);
    EXPECT_FLOAT_EQ(get_ini_config(0).streak.gravity, -30.0f);
}

TEST_F(ExplosionTypesTest, SectionsSortAndOverrideTheBuiltInOnes)
{
    // Built-in types keep slots 0 to 2 and the new ones follow from 3, sorted without regard to
    // case: alpha 3, Big 4, Zeta 5. A plain byte order would put Zeta before alpha.
    Load("[Zeta]\nvel_decay = 3\n[alpha]\n[default fire]\nmotes_min = 7\n[Big]\nlife_min=4\n[BIG]\nlife_min=5\n");
    ASSERT_EQ(configs_size(), 6u); // Big and BIG make one type
    // Overriding a built-in type keeps its slot but takes over the section's spelling of the name.
    EXPECT_STREQ(get_ini_config(0).name, "default fire");
    EXPECT_EQ(get_ini_config(0).motes_min, 7u);
    EXPECT_EQ(get_ini_config(0).motes_max, 32u) << "keys not named keep the built-in values";
    EXPECT_FLOAT_EQ(get_ini_config(0).vel_decay, 18.0f);
    EXPECT_EQ(Index("alpha"), 3);
    EXPECT_EQ(Index("Zeta"), 5);
    EXPECT_EQ(std::string(get_ini_config(4).name).size(), 3u); // Big or BIG
    // An ini-only type starts from the generic values.
    const ini_config& alpha = get_ini_config(3);
    EXPECT_FLOAT_EQ(alpha.vel_decay, 10.0f);
    EXPECT_EQ(alpha.motes_min, 32u);
    EXPECT_EQ(alpha.anim_size, 0u);
    EXPECT_FLOAT_EQ(get_ini_config(5).vel_decay, 3.0f);
}

TEST_F(ExplosionTypesTest, ValueForms)
{
    // A node reads as time, alpha, scale, two more values, then glow. The sections sort to slots 3
    // to 6, after the built-in types.
    Load("[a]\nanim 0 = 0 1 1 1 0 1\nglare.color = 255, 128\ndecal.type = impact\ntexture.fire = Flame\n"
         "[b]\nanim 0 = 0 1 2 3 4 5\nanim 2 = 1 0 0 0 0 0\nglare.color = {1;2;3;4}\n"
         "[c]\nanim 0 = 0, 1, 2, 3, 4, 5, 6, 7\nanim 1 = 1 0.5\nglare.color = 300 -5 12.7\n"
         "decal.type = Crater\nmotes_min = -4\nmotes_max = nan\nstreak.rate = -1\nspark.rate = inf\n"
         "[d]\nmotes_min = 99999999999\nmotes_max = 12\nstreak.rate = 200\n");
    ASSERT_EQ(configs_size(), 7u);
    const ini_config& a = get_ini_config(3);
    ASSERT_EQ(a.anim_size, 2u); // a single node makes a constant curve
    EXPECT_FLOAT_EQ(a.anim[1].data.scale, 1.0f);
    EXPECT_FLOAT_EQ(a.anim[1].data.glow, 1.0f);
    EXPECT_EQ(a.glare.color.r, 255);
    EXPECT_EQ(a.glare.color.g, 128);
    EXPECT_EQ(a.glare.color.b, 0) << "left as it was";
    EXPECT_EQ(a.glare.color.a, 0);
    EXPECT_EQ(a.decal.type, DECAL_TYPE_IMPACT);
    // The file says Flame and the expected hash is of flame, so texture names match in any case.
    EXPECT_EQ(a.texture.fire, xStrHash("flame"));

    const ini_config& b = get_ini_config(4);
    // Counting stops at the gap: one node read, made a constant curve.
    ASSERT_EQ(b.anim_size, 2u);
    EXPECT_FLOAT_EQ(b.anim[0].data.glow, 5.0f);
    // The copied node keeps time 0, so a constant curve has both its nodes at the same time.
    EXPECT_FLOAT_EQ(b.anim[1].t, 0.0f);
    EXPECT_FLOAT_EQ(b.anim[1].data.glow, 5.0f);
    EXPECT_EQ(b.glare.color.a, 4);

    const ini_config& c = get_ini_config(5);
    ASSERT_EQ(c.anim_size, 2u);
    EXPECT_FLOAT_EQ(c.anim[0].data.glow, 5.0f) << "six values at most";
    EXPECT_FLOAT_EQ(c.anim[1].t, 1.0f);
    EXPECT_FLOAT_EQ(c.anim[1].data.alpha, 0.5f);
    EXPECT_FLOAT_EQ(c.anim[1].data.scale, 0.0f) << "missing trailing values are 0";
    // Colour parts are clamped to 0..255 and cut to whole numbers: 300 gives 255, -5 gives 0, and
    // 12.7 gives 12, where rounding would give 13.
    EXPECT_EQ(c.glare.color.r, 255);
    EXPECT_EQ(c.glare.color.g, 0);
    EXPECT_EQ(c.glare.color.b, 12);
    EXPECT_EQ(c.decal.type, DECAL_TYPE_NONE);
    // Negative and non-finite input ends as 0 before it can reach an unsigned count, a conversion
    // C++ leaves undefined for such floats.
    EXPECT_EQ(c.motes_min, 0u);
    EXPECT_EQ(c.motes_max, 0u);
    EXPECT_EQ(c.streak.rate, 0.0f);
    EXPECT_EQ(c.spark.rate, 0.0f);

    const ini_config& d = get_ini_config(6);
    // 99999999999 does not fit in 32 bits and stops at the largest u32. The minimum is not pulled
    // down to the maximum of 12.
    EXPECT_EQ(d.motes_min, 0xFFFFFFFFu);
    EXPECT_EQ(d.motes_max, 12u);
    EXPECT_FLOAT_EQ(d.streak.rate, 200.0f);
}

TEST_F(ExplosionTypesTest, TooManyTypesAndTooLongNamesAreReported)
{
    std::string ini;
    for (int i = 0; i < 300; i++)
    {
        char line[32];
        // Padding to three digits makes name order equal number order, which the check on the last
        // slot relies on. The longest text, for 299, is 21 characters and fits the buffer.
        std::snprintf(line, sizeof(line), "[t%03d]\nvel_min = %d\n", i, i);
        ini += line;
    }
    const std::string many = Load(ini);
    EXPECT_EQ(configs_size(), MAX_TYPES);
    EXPECT_NE(many.find("more than 255 explosion types"), std::string::npos) << many;
    // Three built-in types leave 255 - 3 = 252 slots, filled by t000 to t251; the other 48
    // sections are dropped.
    EXPECT_STREQ(get_ini_config(MAX_TYPES - 1).name, "t251");

    const std::string name(80, 'x');
    const std::string cut = Load("[" + name + "]\nvel_min = 5\n");
    ASSERT_EQ(configs_size(), 4u);
    EXPECT_EQ(std::string(get_ini_config(3).name), name.substr(0, 63));
    EXPECT_FLOAT_EQ(get_ini_config(3).vel_min, 5.0f);
    EXPECT_NE(cut.find("is cut"), std::string::npos) << cut;
}

TEST_F(ExplosionTypesTest, RuntimeRecordsAndFindType)
{
    Load("[Smoky]\nanim 0 = 0 1 1 0 0 0\nanim 1 = 1 0 2 0 1 0\nvel_decay = 2\n");
    scene_enter();
    ASSERT_NE(get_runtime_config(3), nullptr);
    EXPECT_EQ(find_type(xStrHash("default plasma")), 1);
    EXPECT_EQ(find_type(xStrHash("DEFAULT PLASMA")), 1);
    EXPECT_EQ(find_type(xStrHash("smoky")), 3);
    // An unknown name falls back to index 0, so a caller cannot tell a miss from Default Fire.
    EXPECT_EQ(find_type(xStrHash("no such type")), 0);
    runtime_config& smoky = *get_runtime_config(3);
    EXPECT_EQ(smoky.sound, iSndGroupHandle(-1));
    EXPECT_EQ(smoky.warp.type, -1);
    EXPECT_TRUE(smoky.anim.valid());
    f32 v[5];
    // Halfway between the nodes, alpha goes 1 to 0 and gives 0.5, scale goes 1 to 2 and gives 1.5.
    // The output has five values because the node's time is not among them.
    smoky.anim.eval_linear(0.5f, v);
    EXPECT_FLOAT_EQ(v[0], 0.5f); // alpha
    EXPECT_FLOAT_EQ(v[1], 1.5f); // scale
    // Without textures in the scene every type shares one material and
    // has no streak or spark group.
    EXPECT_EQ(materials_used(), 1u);
    EXPECT_EQ(smoky.material_index, 0);
    EXPECT_EQ(streak_groups_used(), 0u);
    EXPECT_EQ(smoky.streak_group_index, -1);
    EXPECT_EQ(get_runtime_config(0)->spark_group_index, -1);
    update_configs(0.5f);
    // The multiplier is exp(-vel_decay * dt), here exp(-2 * 0.5). It is read through the reference
    // taken earlier, so update_configs must change the records in place.
    EXPECT_FLOAT_EQ(smoky.vel_decay_mult, std::exp(-1.0f));
    EXPECT_EQ(get_runtime_config(4), nullptr);
}
} // namespace
