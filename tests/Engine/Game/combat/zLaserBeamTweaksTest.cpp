// Development configurations only.
// The laser beams' tweak menus: the entries of a beam, switching it with
// "on", the clamp of segment_dist kept in the beam, the colour-animation
// entries following the type (and keeping each type's values), and the
// menus gone at scene exit.

#include "TweakTestFixture.h"

#include "xMath3.h"
#include "xMovePoint.h"
#include "xString.h"
#include "zBase.h"
#include "zLaserBeam.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using asset_type = zLaserBeam::asset_type;
// The points take consecutive ids from here, kPoints and kPoints + 1, so that the finder in SetUp
// can turn an id into an array index by subtraction.
constexpr u32 kPoints = 0x4D500100;

// Two move points, each leading to the other, for the beam to sweep.
struct loop
{
    // The move points hold pointers into assets, pos and links of the same object, so a loop has
    // to stay where it was built: a copy's points would still lead into the original.
    xMovePointAsset assets[2]{};
    xMovePoint points[2]{};
    xVec3 pos[2] = {{0, 0, 5}, {5, 0, 5}};
    xMovePoint* links[2]{};
    loop()
    {
        for (u32 i = 0; i < 2; i++)
        {
            assets[i].base.id = kPoints + i;
            assets[i].base.baseType = eBaseTypeMovePoint;
            assets[i].pos = pos[i];
            assets[i].wt = 1;
            assets[i].on = 1;
            assets[i].numPoints = 1;
            xMovePoint& m = points[i];
            m.id = kPoints + i;
            m.baseType = eBaseTypeMovePoint;
            m.asset = &assets[i];
            m.pos = &pos[i];
            // 1 - i picks the other point: 0 links to 1 and 1 links to 0. nodes then addresses a
            // list of one entry, which agrees with numPoints and with the weight sum of 1.
            links[i] = &points[1 - i];
            m.nodes = &links[i];
            m.node_wt_sum = 1;
            m.on = 1;
        }
    }
};
// Gives the finder and the test bodies the same loop. SetUp fills it before the finder is
// installed, so a lookup does not meet the null.
loop* sLoop = nullptr;

class LaserBeamTweaksTest : public TweakTest
{
protected:
    // The tweak entries edit this object in place and the beam goes on reading it after load.
    // Tests therefore write a field here first and then fire the entry's callback.
    asset_type asset{};
    zLaserBeam beam{};
    std::string prefix;

    void SetUp() override
    {
        TweakTest::SetUp();
        xMath3Init();
        // Built by the first test that runs and kept until the program ends, so the beam's
        // pointers into it hold through TearDown as well.
        static loop points;
        sLoop = &points;
        // Ids outside the two points give null. That covers the ids the zeroed asset leaves at 0,
        // such as attach_to, while 0x4D500101 gives points[1].
        zLaserBeam_internal::SetFindObject([](u32 id) -> xBase* {
            return id >= kPoints && id < kPoints + 2 ? &sLoop->points[id - kPoints] : nullptr;
        });
        asset.head.base.id = 0x1A5E0101;
        asset.head.base.baseType = eBaseTypeLaserBeam;
        asset.head.type = xStrHash(asset_type::type_name());
        asset.head.version = asset_type::VERSION;
        asset.flags = asset_type::FLAG_ON;
        asset.target = kPoints;
        asset.speed = 1.0f;
        asset.segment_dist = 0.5f;
        asset.fade_out_time = 1.0f;
        asset.beam.max_dist = 10.0f;
        asset.color_anim_type = asset_type::CA_FLICKER;
        asset.color_anim.flicker = 0.25f;
        // The order counts: load ties the beam to its asset, SetBeams publishes the array, and
        // setup_all, which takes no argument, can reach the beam only through that array.
        zLaserBeam::load(&beam, &asset.head, sizeof(asset));
        zLaserBeam_internal::SetBeams(&beam, 1);
        zLaserBeam::setup_all();
        char p[64];
        // The menu path carries the asset's id as eight upper-case hex digits, here "FX|Laser
        // Beam|1A5E0101|". The tests append an entry's name to it.
        std::snprintf(p, sizeof(p), "FX|Laser Beam|%08X|", asset.head.base.id);
        prefix = p;
    }
    void TearDown() override
    {
        // Runs while the beam is still registered. With the array cleared first, scene_exit would
        // have no beam whose menu it could remove.
        zLaserBeam::scene_exit();
        zLaserBeam_internal::SetBeams(nullptr, 0);
        zLaserBeam_internal::SetFindObject(nullptr);
        TweakTest::TearDown();
    }
    const tweak_info* Entry(const char* name) { return xDebugGetTweak((prefix + name).c_str()); }
    // Stands in for the menu after an edit: the test has already written the value, and this fires
    // the entry's callback. A failed ASSERT returns from this helper alone, so the calling test
    // carries on with the failure recorded.
    void Change(const char* name)
    {
        const tweak_info* ti = Entry(name);
        ASSERT_NE(ti, nullptr) << name;
        ASSERT_NE(ti->cb, nullptr) << name;
        ti->cb->on_change(*ti);
    }
};

TEST_F(LaserBeamTweaksTest, EachBeamHasItsMenu)
{
    for (const char* e : {"Go!", "on", "rotate_attach_to", "collide_env", "origin|X", "speed", "segment_dist",
                          "attach_bone", "fade_out_time", "damage|player", "beam|thickness", "beam|color|Alpha",
                          "ribbon|life_time", "movement", "color_anim", "fade_in_type", "beam|blend_mode"})
    {
        EXPECT_NE(Entry(e), nullptr) << e;
    }
    EXPECT_EQ(Entry("color_anim_data|frequency"), nullptr) << "the flicker has no pulse entries";
}

TEST_F(LaserBeamTweaksTest, OnSwitchesTheBeamWithTheAssetsFade)
{
    ASSERT_TRUE(beam.active);
    asset.flags &= ~asset_type::FLAG_ON;
    Change("on");
    EXPECT_EQ(beam.fade_state, zLaserBeam::FADE_OUT);
    // 40 updates of 1/30 s make 1.33 s, clear of the 1 s fade_out_time. Exactly 30 would leave the
    // result to rounding in the summed time.
    for (int i = 0; i < 40; i++)
    {
        zLaserBeam::update_all(1.0f / 30.0f);
    }
    EXPECT_FALSE(beam.active);
    asset.flags |= asset_type::FLAG_ON;
    // Switching on takes effect inside the callback: the beam is active again with no update in
    // between.
    Change("on");
    EXPECT_TRUE(beam.active);
}

TEST_F(LaserBeamTweaksTest, SegmentDistIsClampedInTheBeamOnly)
{
    asset.segment_dist = 0.0f;
    Change("segment_dist");
    // The floor is 0.01, and it applies to the beam's own copy. The asset keeps the 0 that was
    // entered, so the menu goes on showing the typed number.
    EXPECT_FLOAT_EQ(beam.segment_len, 0.01f);
    EXPECT_FLOAT_EQ(asset.segment_dist, 0.0f);
}

TEST_F(LaserBeamTweaksTest, TheColourAnimationEntriesFollowItsType)
{
    asset.color_anim_type = asset_type::CA_PULSE;
    Change("color_anim");
    ASSERT_NE(Entry("color_anim_data|frequency"), nullptr);
    EXPECT_NE(Entry("color_anim_data|glow_max"), nullptr);
    // The pulse starts from its saved defaults.
    EXPECT_FLOAT_EQ(asset.color_anim.pulse.frequency, 1.0f);
    // The test has written neither 1.0 nor 0.5, so both must have been filled in by the switch to
    // the pulse.
    EXPECT_FLOAT_EQ(asset.color_anim.pulse.intensity_min, 0.5f);
    // Written with no callback for the frequency entry. The next change of type therefore has to
    // pick the value up from the asset itself.
    asset.color_anim.pulse.frequency = 3.0f;
    // Back to the flicker: its own value returns, the pulse's is kept.
    asset.color_anim_type = asset_type::CA_FLICKER;
    Change("color_anim");
    EXPECT_EQ(Entry("color_anim_data|frequency"), nullptr);
    EXPECT_FLOAT_EQ(asset.color_anim.flicker, 0.25f);
    asset.color_anim_type = asset_type::CA_PULSE;
    Change("color_anim");
    // 3.0 and not the default 1.0: the defaults serve the first visit to a type, and later visits
    // bring back what was left there.
    EXPECT_FLOAT_EQ(asset.color_anim.pulse.frequency, 3.0f);
}

#ifdef X_DEBUG
TEST_F(LaserBeamTweaksTest, TheIdsArePickedFromTheScenesListsAndReloadTheBeam)
{
    // Comparing addresses shows that an entry edits the asset itself and not a copy. target_entity
    // and target_movepoint are two entries over the one target field.
    const struct
    {
        const char* entry;
        const void* value;
    } rows[] = {{"attach_to", &asset.attach_to},           {"target_entity", &asset.target},
                {"target_movepoint", &asset.target},       {"origin_emitter", &asset.origin_emitter},
                {"strike_emitter", &asset.strike_emitter}, {"beam|texture", &asset.beam.texture},
                {"ribbon|texture", &asset.ribbon.texture}};
    for (const auto& r : rows)
    {
        const tweak_info* ti = Entry(r.entry);
        ASSERT_NE(ti, nullptr) << r.entry;
        EXPECT_EQ(ti->value, r.value) << r.entry;
        // No scene is loaded: the lists are empty and the id is typed in.
        EXPECT_EQ(ti->type, DTT_UINT) << r.entry;
        ASSERT_NE(ti->cb, nullptr) << r.entry;
    }
    ASSERT_EQ(beam.path.initial_mp, &sLoop->points[0]);
    // The id alone changes nothing in the beam. The callback loads it again, and the finder then
    // resolves kPoints + 1 to points[1].
    asset.target = kPoints + 1;
    Change("target_movepoint");
    EXPECT_EQ(beam.path.initial_mp, &sLoop->points[1]) << "the beam was reloaded";
}

TEST_F(LaserBeamTweaksTest, TheOvershootCurveHasItsOwnEntries)
{
    // SetUp does not call this, and the curve's entries sit under a path shared by all beams,
    // without a beam id in it.
    zLaserBeam::scene_enter();
    // The hex escape ends at the G, which is no hex digit, so the name is the byte 1 followed by
    // "Globals".
    const std::string curve = "FX|Laser Beam|\x01Globals|Fade-In|Overshoot|";
    const tweak_info* peak = xDebugGetTweak((curve + "1|intensity").c_str());
    ASSERT_NE(peak, nullptr);
    ASSERT_NE(xDebugGetTweak((curve + "1|glow").c_str()), nullptr);
    ASSERT_NE(xDebugGetTweak((curve + "2|intensity").c_str()), nullptr);
    asset.fade_in_type = asset_type::FI_OVERSHOOT;
    // Puts the beam at a chosen moment of its fade-in by hand, so the curve can be sampled without
    // running updates. The glow is fetched because get_fade returns both, and is then ignored.
    auto at = [&](f32 t) {
        beam.fade_state = zLaserBeam::FADE_IN; // t into a fade-in of 1 s
        beam.fade[0] = t;
        f32 intensity = 0.0f, glow = 0.0f;
        beam.get_fade(intensity, glow);
        return intensity;
    };
    EXPECT_NEAR(at(0.2f), 2.0f, 1e-4f);
    // Writes straight into the curve's storage. The curve outlives this beam, so the peak of 2 is
    // put back at the end; otherwise later tests would read 3.
    f32* value = static_cast<f32*>(peak->value);
    *value = 3.0f;
    EXPECT_NEAR(at(0.2f), 3.0f, 1e-4f) << "the beam reads the tweaked curve";
    *value = 2.0f;
}
#endif

TEST_F(LaserBeamTweaksTest, SceneExitRemovesTheMenus)
{
    ASSERT_NE(Entry("speed"), nullptr);
    // TearDown calls scene_exit once more, so a second call with the menus already gone has to be
    // harmless.
    zLaserBeam::scene_exit();
    EXPECT_EQ(Entry("speed"), nullptr);
    EXPECT_EQ(Entry("on"), nullptr);
}
} // namespace

// A beam with a ribbon shows the ribbon's entries below its own.
TEST_F(LaserBeamTweaksTest, TheBeamsRibbonHasItsMenuBelowTheBeams)
{
    EXPECT_EQ(Entry("FX Ribbon|life_time"), nullptr) << "no ribbon, no entries";
    beam.ribbon = xFXRibbon::create();
    ASSERT_NE(beam.ribbon, nullptr);
    xFXRibbon::set_default_config(beam.ribbon);
    // SetUp built the menu while beam.ribbon was still null, so it has to be built again now that
    // there is a ribbon to list.
    beam.add_tweaks();
    for (const char* e : {"FX Ribbon|life_time", "FX Ribbon|blend_src", "FX Ribbon|Curve|00|time"})
    {
        EXPECT_NE(Entry(e), nullptr) << e;
    }
    beam.ribbon = nullptr;
}
