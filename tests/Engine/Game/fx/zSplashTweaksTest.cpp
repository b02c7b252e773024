// The splash menus of the development build: one menu per type by kind,
// the chain links, the globals, the plume fade rule and the test emitter.

#include "TweakTestFixture.h"

#ifdef X_DEBUG

#include "KitScreenCamera.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "zSplash.h"
#include "zSplashLocal.h"

#include <cmath>
#include <string>

using namespace zSplashInternal;

namespace
{
// One splash, one bubble, one plume and one chain. Sorted by name they are big 0, chain 1, drip 2
// and plume 3, and the tests use these numbers.
const char kIni[] = "[*Globals*]\n"
                    "[big]\ntype=splash\ncone.life=2\ncone.radius_birth=0.5\ncone.radius_death=1.5\n"
                    "cone.dy_max=1\ncone.dy_airtime=1\nmist.life=1\nring.life_min=0.5\nring.life_max=1\n"
                    "streak.life_min=0.3\nstreak.life_max=0.6\n"
                    "[drip]\ntype=bubble\nrate=2\nlife=1\n"
                    "[plume]\ntype=plume\nemit_end=1\nrate=50\nlife_min=0.5\nlife_max=1\nvel_angle=20\n"
                    "[chain]\ntype=chain\nstart=0.5, plume\nstart=0, big\n";

// Joins the tweak fixture with the kit camera and a splash scene. Tests look entries up by their
// full path, change a value through memory and then run the callback of its entry.
class SplashTweaksTest : public TweakTest, protected KitScreenCamera
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        StartKitCamera(200.0f);
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
        std::string text = kIni;
        load_ini_configs(text.data(), s32(text.size()));
        zSplashSceneEnter();
        // The menus are registered on the way into the scene, so the links are rebuilt here before
        // a test looks up an entry.
        dt::flush_and_relink();
    }
    void TearDown() override
    {
        zSplashSceneExit();
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        StopKitCamera();
        load_ini_configs(nullptr, 0);
        // The entries carry pointers to values and callbacks, so they are dropped before the base
        // fixture shuts down.
        xDebugResetTweaks();
        TweakTest::TearDown();
    }
    static const tweak_info* T(const std::string& name) { return xDebugGetTweak(name.c_str()); }
    // Does what the menu does after an edit: the caller has already written the value, and this
    // runs the callback. The links are rebuilt afterwards because a callback may add or remove
    // entries. A failed assert leaves this helper, not the test.
    static void Change(const std::string& name)
    {
        const tweak_info* t = T(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->cb, nullptr) << name;
        t->cb->on_change(*t);
        dt::flush_and_relink();
    }
    // Gives write access to the planner. The name must be one from kIni, as the index is used
    // unchecked.
    static splash_planner& Plan(const char* name) { return planners()[zSplashFindType(name)]; }
    static int Splashes()
    {
        int n = 0;
        splash_emitters(n);
        return n;
    }
};

TEST_F(SplashTweaksTest, EachTypeGetsTheMenuOfItsKind)
{
    struct Case
    {
        const char* entry;
        bool present;
    };
    // One path is split in two literals because a hex escape takes as many hex digits as follow
    // it, and the E of Emit is one. The absent entries belong to another kind, or to a third link
    // that the chain does not have.
    for (const Case& c :
         {Case{"big|\x01type", true}, Case{"big|cone|life", true}, Case{"big|streak|color|\x01Red", true},
          Case{"big|rate", false}, Case{"drip|life", true}, Case{"drip|cone|life", false},
          Case{"plume|vel_angle", true}, Case{"plume|color|Alpha", true}, Case{"chain|\x02Size", true},
          Case{"chain|0 |time", true}, Case{"chain|1 |type", true}, Case{"chain|2 |type", false},
          Case{"\x01Globals|Textures|cone", true}, Case{"\x01Globals|Textures|drips", true},
          Case{"\x01Globals|Textures|cone_texture_repeats", true}, Case{"\x01Globals|plume::fade_out_time", true},
          Case{"\x01Globals|test|\x01"
               "Emit",
               true},
          Case{"\x01Globals|test|type", true}, Case{"\x01Stats|Active Splashes", true}})
    {
        EXPECT_EQ(T(std::string("FX|Splash|") + c.entry) != nullptr, c.present) << c.entry;
    }
    EXPECT_STREQ(static_cast<const char*>(T("FX|Splash|plume|\x01type")->value), "plume");
    EXPECT_TRUE(T("FX|Splash|plume|\x01type")->flags & DTF_READ_ONLY);
    // The link's choice: "Randomize" (-1), then the four types by index.
    const tweak_info* link = T("FX|Splash|chain|0 |type");
    // Randomize takes the first place, so the type with index n is entry n + 1, and the values
    // array runs parallel to the labels.
    ASSERT_EQ(link->select_context.labels_size, 5u);
    EXPECT_STREQ(link->select_context.labels[0], "Randomize");
    EXPECT_EQ(static_cast<const int*>(link->select_context.values)[0], -1);
    EXPECT_EQ(T("FX|Splash|\x01Globals|test|type")->select_context.value_def, 3u);
}

TEST_F(SplashTweaksTest, ChangesRunTheKindsRefreshAndTheChainSizeRebuildsTheLinks)
{
    splash_planner& plume = Plan("plume");
    plume.plume.vel_angle = 90.0f;
    Change("FX|Splash|plume|vel_angle");
    // The edited angle is in degrees and the derived one in radians: 90 becomes pi / 2.
    EXPECT_NEAR(plume.plume.initial.vel_angle, 1.5707964f, 1e-4);
    splash_planner& big = Plan("big");
    big.splash.cone.life = 4.0f;
    Change("FX|Splash|big|cone|life");
    EXPECT_FLOAT_EQ(big.splash.initial.age_rate, 0.25f);

    splash_planner& chain = Plan("chain");
    ASSERT_EQ(chain.chain.links_size, 2);
    // A later time on the first link reorders the links.
    const s32 first = chain.chain.ordered_links[0].type;
    // Links keep the order of the text, plume at 0.5 and then big at 0, so big is first by time.
    // With plume at 3 and big at 5 the sorted order turns round.
    chain.chain.links[0].time = 3.0f;
    chain.chain.links[1].time = 3.0f;
    chain.chain.links[1].time = 5.0f;
    Change("FX|Splash|chain|1 |time");
    EXPECT_NE(chain.chain.ordered_links[0].type, first);
    chain.chain.links_size = 1;
    Change("FX|Splash|chain|\x02Size");
    EXPECT_NE(T("FX|Splash|chain|0 |time"), nullptr);
    EXPECT_EQ(T("FX|Splash|chain|1 |time"), nullptr);
    // The callback of the size entry rebuilds the menu that holds the entry itself, so it has to
    // be there again afterwards.
    EXPECT_NE(T("FX|Splash|chain|\x02Size"), nullptr);
}

TEST_F(SplashTweaksTest, ThePlumeFadeKeepsTheSumAtOneAndTheCurvePassesOneAtBothTimes)
{
    f32* in = static_cast<f32*>(T("FX|Splash|\x01Globals|plume::fade_in_time")->value);
    f32* out = static_cast<f32*>(T("FX|Splash|\x01Globals|plume::fade_out_time")->value);
    *out = 0.3f;
    // The fade out is set first, so the 0.9 that follows would bring the sum to 1.2; the time just
    // edited is the one that gives way.
    Change("FX|Splash|\x01Globals|plume::fade_out_time");
    *in = 0.9f;
    Change("FX|Splash|\x01Globals|plume::fade_in_time");
    EXPECT_FLOAT_EQ(*in, 0.7f); // cut to 1 minus the other
    EXPECT_FLOAT_EQ(*out, 0.3f);
    *in = 0.2f;
    Change("FX|Splash|\x01Globals|plume::fade_in_time");
    const f32 c1 = *static_cast<f32*>(T("FX|Splash|\x01Globals|plume::alpha_coeff1")->value);
    const f32 c2 = *static_cast<f32*>(T("FX|Splash|\x01Globals|plume::alpha_coeff2")->value);
    const f32 c3 = *static_cast<f32*>(T("FX|Splash|\x01Globals|plume::alpha_coeff3")->value);
    // With times of 0.2 and 0.3, full strength is reached at 0.2 and left at 1 - 0.3 = 0.7.
    for (f32 t : {0.2f, 0.7f})
    {
        EXPECT_NEAR(c1 * t + c2 * t * t + c3 * t * t * t, 1.0f, 1e-4) << t;
    }
    // The sum is the curve at t = 1, where the plume has faded out. At t = 0 it is zero by its
    // form, having no constant term.
    EXPECT_NEAR(c1 + c2 + c3, 0.0f, 1e-4);
}

TEST_F(SplashTweaksTest, TheTestEmitterEmitsAtItsRateIntoTheFreeSlotsOnlyWhenAsked)
{
    zSplashUpdate(1.0f);
    EXPECT_EQ(Splashes(), 0); // rate 0: nothing
    // "Go!": one splash of the chosen type (entry 1, "big") about the
    // location, within the random radius. The test emitter's settings last
    // as long as the program: the next test finds them as they were.
    int* type = static_cast<int*>(T("FX|Splash|\x01Globals|test|type")->value);
    f32* rate = static_cast<f32*>(T("FX|Splash|\x01Globals|test|test::emit_rate")->value);
    // A destructor puts the settings back even when an ASSERT leaves the test early. The old
    // values are read when restore is built, so it has to stand before the first write.
    struct Restore
    {
        int* type;
        int typeWas;
        f32* rate;
        f32 rateWas;
        ~Restore()
        {
            *type = typeWas;
            *rate = rateWas;
        }
    } restore{type, *type, rate, *rate};
    *type = 1;
    Change("FX|Splash|\x01Globals|test|\x01"
           "Emit");
    ASSERT_EQ(Splashes(), 1);
    int n = 0;
    const splash_emitter* e = splash_emitters(n);
    // The test location is (26, -1.6, 17) with a radius of 3 in the plane; the height has no
    // random part and gets the usual 0.085.
    EXPECT_LE(std::hypot(e[0].center.x - 26.0f, e[0].center.z - 17.0f), 3.0f + 1e-4);
    EXPECT_NEAR(e[0].center.y, -1.6f + 0.085f, 1e-5);
    // 200 a second for half a second wants 100: the 63 free slots take them.
    *rate = 200.0f;
    zSplashUpdate(0.5f);
    EXPECT_EQ(Splashes(), MAX_SPLASH_EMITTERS);
    // Still 1 after the update that filled the pool: the figure is taken before the test emitter
    // adds its splashes.
    EXPECT_EQ(*static_cast<u32*>(T("FX|Splash|\x01Stats|Active Splashes")->value), 1u);
}
} // namespace

#endif
