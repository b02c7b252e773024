// Wisps (the particle-batch system a wisp texture brings, the emission rate
// carried per flame, the update's aging) and the flame emitters' development
// tweaks and heat text.

#include "FireFixture.h"

#include "zBase.h"
#include "xParticleBatch.h"
#include "xPTankPool.h"
#include "xString.h"
#include "xstransvc.h"

#include <cstdio>
#include <string>

namespace
{
// Runs the wisp code against real particle batches and drives flame emitters through the tweak
// menu. The flame tests spawn fires, set zFire::tweaks directly, step zFire::update by hand and
// count the units in the batch system that LoadWispTexture creates. The emitter tests take another
// path: a development build's tweak file is written, loaded through dt, and the effect is read
// back from the asset, the emitter and the flame pool. Tweaks, pool and wisp system id are shared
// statics, so each test relies on its fixture's setup running first.
class WispTest : public FireFixture
{
protected:
    void SetUp() override
    {
        FireFixture::SetUp();
        xParticleBatchSceneEnter();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the batch scene was entered on top of the fire fixture, so it
        // is left first.
        xParticleBatchSceneExit();
        FireFixture::TearDown();
    }
    void Burn(f32 seconds)
    {
        const f32 dt = 1.0f / 30.0f;
        // The small slack absorbs rounding in the running sum of t. One second gives 30 steps;
        // without it a sum just under 1.0 would add a 31st.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            zFire::update(dt);
        }
    }
};

TEST_F(WispTest, NoWispTextureNoWispSystemAndNoWisps)
{
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 5.0f, 0));
    Burn(1.0f);
    EXPECT_EQ(zFire_internal::st.wisp_system_id, -1);
    EXPECT_EQ(xParticleBatchSystemCount(), 0);
}

TEST_F(WispTest, EachFlameShedsFiveWispsASecond)
{
    zFire::tweaks.wisp_texture = xStrHash("wisp");
    zFire_internal::LoadWispTexture(); // what changing the tweak does
    const s32 id = zFire_internal::st.wisp_system_id;
    ASSERT_GE(id, 0);
    // A second change replaces the system's description, no new system.
    zFire_internal::LoadWispTexture();
    EXPECT_EQ(zFire_internal::st.wisp_system_id, id);
    EXPECT_EQ(xParticleBatchSystemCount(), 1);

    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 5.0f, 0));
    zFire::emit(Spawn(xVec3{10, 0, 0}, 1.0f, 5.0f, 0));
    Burn(2.0f);
    // 2 flames x 5 a second x 2 s, each flame starting from its own
    // fraction in [0, 1).
    const int n = xParticleBatchUnitsUsed(id);
    // A flame starting at fraction 0.4 reaches 10.4 after two seconds and has shed 10 whole wisps,
    // so two flames give about 20. The range leaves room for rounding over sixty steps.
    EXPECT_GE(n, 19);
    EXPECT_LE(n, 22);

    // No rate, no new wisps.
    zFire::tweaks.wisp_emit_rate = 0.0f;
    Burn(1.0f);
    EXPECT_EQ(xParticleBatchUnitsUsed(id), n);
}

#ifdef X_DEBUG
TEST_F(WispTest, TheMenuSetsTheTextureAndTheSpreadInDegrees)
{
    // The file gives the texture as the decimal value of its name's hash, and both angles in
    // degrees.
    WriteHost("tweaks0.ini", "FX|Fire|wisp|texture = 2078197490\r\nFX|Fire|wisp|vel_dir_vary = 60\r\n"
                             "FX|Fire|ground_max_tilt = 60\r\n");
    dt::load_tweaks();
    EXPECT_EQ(zFire::tweaks.wisp_texture, xStrHash("fi01_wisp"));
    EXPECT_GE(zFire_internal::st.wisp_system_id, 0) << "changing the texture makes the wisp system";
    // The menu's degrees are stored as a cosine: cos 60 is 0.5. The same holds for the ground tilt
    // below.
    EXPECT_NEAR(zFire::tweaks.wisp_vel_ymin, 0.5f, 1e-4f);
    EXPECT_NEAR(zFire::tweaks.ground_max_tilt, 0.5f, 1e-4f);
}
#endif

TEST(WispUpdate, AgedOutWispsLeaveTheirPlaceToTheLast)
{
    zFire_internal::wisp w[3] = {};
    // The three lives are all shorter than the 0.05 step. A wisp moved from the end into a freed
    // place must be aged in the same pass too, or the returned count of survivors would not be 0.
    w[0].life = 0.01f;
    w[1].life = 0.02f;
    w[2].life = 0.03f;
    ptank_pool__pos_color_size_rot cursor{};
    cursor.reset();
    EXPECT_EQ(zFire_internal::WispUpdate(reinterpret_cast<unsigned char*>(w), 3, cursor, 0.05f, nullptr), 0);
}

#ifdef X_DEBUG
using asset_type = zFlameEmitter::asset_type;

// Loads one visible emitter whose 3 by 1 footprint holds three flames, then changes it through
// tweak files.
class EmitterTweakTest : public FireFixture
{
protected:
    // The emitter keeps using this record after load: tweaks write into it and rebuild reads it,
    // so it must live as long as the emitter.
    asset_type asset{};
    zFlameEmitter emitter{};
    std::string prefix;

    void SetUp() override
    {
        FireFixture::SetUp();
        asset.head.base.id = 0xF1A3E002;
        asset.head.base.baseType = eBaseTypeFlameEmitter;
        asset.head.type = xStrHash(asset_type::type_name());
        asset.head.version = asset_type::VERSION;
        asset.flags = asset_type::FLAG_VISIBLE;
        asset.scale = xVec3{3, 2, 1};
        asset.damage = 2.0f;
        asset.damageBoxHeightRatio = 0.5f;
        zFlameEmitter::load(&emitter, &asset.head, sizeof(asset));
        // setup_all takes no argument and works on the array handed over here, so this call comes
        // first.
        zFlameEmitter_internal::SetEmitters(&emitter, 1);
        zFlameEmitter::setup_all();
        prefix = std::string("Widgets|Flame Emitter|") + xSTAssetNameOrID(asset.head.base.id) + "|";
    }
    void Load(const std::string& lines)
    {
        WriteHost("tweaks0.ini", "# tweaks0.ini\r\n\r\n" + lines);
        dt::load_tweaks();
    }
};

TEST_F(EmitterTweakTest, TheHeatTextShowsTheFirstFlamesInHundredths)
{
    ASSERT_EQ(emitter.flames_size, 3);
    // Chosen for the rounding: 0.4 hundredths shows as 000, 50.6 rounds up to 051, and 120 is held
    // at 100.
    const f32 heats[] = {0.004f, 0.506f, 1.2f};
    for (int i = 0; i < 3; i++)
    {
        emitter.flames[i]->heat = heats[i];
    }
    char text[zFlameEmitter_internal::DEBUG_TEXT_SIZE];
    zFlameEmitter_internal::HeatText(emitter, text, sizeof(text));
    EXPECT_STREQ(text, "{f=2}{w*.5}{h*.5}{wrap=word}000 051 100 ");
    // The menu's copy is refreshed by the emitter's update.
    zFlameEmitter::update_all(0.0f);
    ASSERT_NE(emitter.debug, nullptr);
    EXPECT_STREQ(emitter.debug, text);
    ASSERT_NE(Entry((prefix + "stats|flame_heat").c_str()), nullptr);

    // Thirty flames: the first 24 alone, and never past the buffer.
    emitter.hide();
    asset.scale = xVec3{30, 2, 1};
    emitter.rebuild();
    emitter.show();
    ASSERT_EQ(emitter.flames_size, 30);
    zFlameEmitter_internal::HeatText(emitter, text, sizeof(text));
    // Each flame takes four characters, three digits and a space, so 24 flames add 96.
    EXPECT_EQ(std::string(text).size(), std::string("{f=2}{w*.5}{h*.5}{wrap=word}").size() + 4 * 24);
    char small[40];
    zFlameEmitter_internal::HeatText(emitter, small, sizeof(small));
    // The text fills the buffer up to its terminator: 28 characters of tags leave 11 for heats,
    // and the last entry is cut.
    EXPECT_EQ(std::string(small).size(), sizeof(small) - 1);
}

TEST_F(EmitterTweakTest, TweaksShowHideReshapeAndReprice)
{
    ASSERT_EQ(emitter.flames_size, 3);
    Load(prefix + "visible = false\r\n");
    EXPECT_FALSE(emitter.shown());
    EXPECT_EQ(zFire::flames_used(), 0u);
    Load(prefix + "visible = true\r\n");
    EXPECT_TRUE(emitter.shown());
    EXPECT_EQ(zFire::flames_used(), 3u);

    // A new box lays new flames.
    Load(prefix + "a. scale|X = 6\r\n");
    EXPECT_FLOAT_EQ(asset.scale.x, 6.0f);
    EXPECT_EQ(emitter.flames_size, 6);
    // Six and not nine: the three old flames went back to the pool.
    EXPECT_EQ(zFire::flames_used(), 6u);

    Load(prefix + "a. damage = 7\r\n");
    EXPECT_FLOAT_EQ(emitter.props.damage, 7.0f);

    // Selecting the emitter's branch highlights it.
    Select(prefix.substr(0, prefix.size() - 1).c_str());
    EXPECT_EQ(zFlameEmitter_internal::Hilighted(), &emitter);
}
#endif
} // namespace
