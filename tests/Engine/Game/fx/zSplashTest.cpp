// Water splashes: what SPLASH.INI makes of its sections (case, globals,
// colours, chains and their bounds), the derived starting states, and the
// emitters of a scene (the sound, the full pools, chains in time, mist,
// rings, the landed rim, the particle passes and the bad type).

#include "KitScreenCamera.h"
#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "VIRenderModes.h"
#include "xCamScreen.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPTankPool.h"
#include "xParticleBatch.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zSplash.h"
#include "zSplashLocal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace zSplashInternal;

namespace
{
struct Played
{
    u32 group;
    xVec3 pos;
};
// Filled by Listen, which the scene fixture installs as the sound hook, and cleared in its SetUp
// so that a test sees its own sounds only.
std::vector<Played> gPlayed;

void Listen(u32 group, const xVec3& pos)
{
    gPlayed.push_back(Played{group, pos});
}

// Takes the text by value so that the loader gets a writable buffer of its own. That buffer is
// gone on return; the tests read the results from the planner table.
std::string Load(std::string text)
{
    return CapturePrinted([&] { load_ini_configs(text.data(), s32(text.size())); });
}

// Finds a type by name in the loaded table. A missing name fails the test but falls back to entry
// 0, so the caller does not index with -1. The reference is good until the next load.
const splash_planner& Plan(const char* name)
{
    const s32 i = zSplashFindType(name);
    EXPECT_GE(i, 0) << name;
    return planners()[i < 0 ? 0 : i];
}

// The parser needs memory but no engine, camera or scene, so this fixture starts nothing else.
class SplashIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
    }
    void TearDown() override
    {
        // Loading null empties the table, and this has to happen while the memory manager is still
        // up.
        load_ini_configs(nullptr, 0);
        xMemExit();
    }
};

TEST_F(SplashIniTest, SectionsSortByNameWithoutCaseAndGlobalsTakeNoIndex)
{
    // The sections stand out of order on purpose: ignoring case they sort as big, small, zed,
    // which become the indices 0, 1 and 2. The globals stand between them and must not shift the
    // numbers.
    Load("[small]\ntype=plume\n[Big]\ntype = splash\n[*Globals*]\ncone = water_cone\nmist=mist_tex\n"
         "cone_texture_repeats = 6\n[big]\ntype=bubble\n[Zed]\n");
    ASSERT_EQ(types_size(), 3); // Big and big are one type
    EXPECT_EQ(zSplashFindType("BIG"), 0);
    EXPECT_EQ(zSplashFindType("SMALL"), 1);
    EXPECT_EQ(zSplashFindType("zed"), 2);
    EXPECT_EQ(zSplashFindType("*Globals*"), -1);
    EXPECT_EQ(zSplashFindType("none"), -1);
    EXPECT_EQ(planners()[1].type, TYPE_PLUME);
    EXPECT_EQ(planners()[2].type, TYPE_SPLASH) << "no type key: a splash of zeros";
    EXPECT_EQ(texture_id(0), xStrHash("water_cone"));
    EXPECT_EQ(texture_id(1), xStrHash("mist_tex"));
    // The text sets two of the texture names; one that is not set keeps the id 0.
    EXPECT_EQ(texture_id(2), 0u);
    EXPECT_EQ(cone_texture_repeats(), 6);
}

TEST_F(SplashIniTest, NullNameAndNoFileFindNothing)
{
    // A null file is a valid input meaning no types at all.
    load_ini_configs(nullptr, 0);
    EXPECT_EQ(types_size(), 0);
    EXPECT_EQ(zSplashFindType("big"), -1);
    Load("[a]\ntype=splash\n");
    // Starts at 0, a valid index, so the -1 below can only come from the call.
    s32 found = 0;
    CapturePrinted([&] { found = zSplashFindType(nullptr); });
    EXPECT_EQ(found, -1);
}

TEST_F(SplashIniTest, ValueForms)
{
    // Covers a trailing comment, keys with and without spaces round the equals sign, a name kept
    // as its hash, a number that does not parse, and colours split by spaces, commas in braces, or
    // semicolons.
    Load("[s]\ntype=Splash\ncone.life = 2.5 # seconds\ncone.alpha_birth=200\ncone.sound_group = splash_snd\n"
         "mist.color = 255 0 0\nring.color = {255, 255, 255, 128}\nstreak.color = 1;2;3;260\n"
         "cone.radius_birth = nonsense\n");
    const splash_config& c = Plan("s").splash;
    EXPECT_FLOAT_EQ(c.cone.life, 2.5f);
    EXPECT_EQ(c.cone.alpha_birth, 200);
    EXPECT_EQ(c.cone.sound_group_id, xStrHash("splash_snd"));
    EXPECT_FLOAT_EQ(c.cone.radius_birth, 0.0f);
    // A colour of three values leaves the alpha at 0, and 260 does not fit a byte and wraps to 260
    // - 256 = 4.
    struct
    {
        xColor_tag got, want;
    } const colors[] = {
        {c.mist.color, {255, 0, 0, 0}}, {c.ring.color, {255, 255, 255, 128}}, {c.streak.color, {1, 2, 3, 4}}};
    for (const auto& k : colors)
    {
        EXPECT_EQ(std::memcmp(&k.got, &k.want, 4), 0)
            << int(k.got.r) << " " << int(k.got.g) << " " << int(k.got.b) << " " << int(k.got.a);
    }
}

TEST_F(SplashIniTest, ChainLinksSortByTimeAndDropUnknownNames)
{
    // Of the four links, the one to nobody names no type and the last gives a time without a name,
    // so two are left. The chain comes before the types it names, so its links cannot be resolved
    // until the whole text is read.
    Load("[chain]\ntype=chain\nstart = 0.5, later\nstart = 0, big\nstart = 0.2, nobody\nstart = 1.0\n"
         "[big]\ntype=splash\n[later]\ntype=plume\n");
    // A copy, because Plan returns the entry as const and refresh_chain writes the sorted links
    // into the chain.
    splash_planner p = Plan("chain");
    ASSERT_EQ(p.type, TYPE_CHAIN);
    ASSERT_EQ(p.chain.links_size, 2);
    refresh_chain(p.chain);
    EXPECT_FLOAT_EQ(p.chain.ordered_links[0].time, 0.0f);
    EXPECT_EQ(p.chain.ordered_links[0].type, zSplashFindType("big"));
    EXPECT_FLOAT_EQ(p.chain.ordered_links[1].time, 0.5f);
    EXPECT_EQ(p.chain.ordered_links[1].type, zSplashFindType("later"));
}

TEST_F(SplashIniTest, OverlongNamesAndChainsAreCutWithAReport)
{
    const std::string longName(80, 'n');
    std::string text = "[" + longName + "]\ntype=splash\n[c]\ntype=chain\n";
    for (int i = 0; i < 10; i++)
    {
        // The chain names itself merely to have a known type; nothing is emitted in this test, so
        // it does not run.
        text += "start = " + std::to_string(i) + ", c\n";
    }
    const std::string out = Load(text);
    EXPECT_NE(out.find("is cut"), std::string::npos) << out;
    EXPECT_NE(out.find("more than 8 links"), std::string::npos) << out;
    // The short name c sorts first, which puts the long one at index 1. The 80 characters are cut
    // to 63, and the lookup below has to use the cut name.
    EXPECT_EQ(std::strlen(planners()[1].name), 63u);
    EXPECT_EQ(zSplashFindType(longName.substr(0, 63).c_str()), 1);
    EXPECT_EQ(Plan("c").chain.links_size, 8);
}

TEST_F(SplashIniTest, DerivedStartingState)
{
    // The values are chosen so that each derived rate comes out as a round number; times are given
    // in seconds and turn into fractions of a life.
    Load("[s]\ntype=splash\ncone.life=2\ncone.radius_birth=1\ncone.radius_death=3\ncone.dy_birth=0\n"
         "cone.dy_max=1\ncone.dy_airtime=1\ncone.alpha_birth=200\ncone.alpha_death=0\nring.emit_begin=0.5\n"
         "ring.emit_end=1\nring.life_min=0.5\nring.life_max=1\nmist.life=0.5\n"
         "[p]\ntype=plume\nvel_angle=180\nlife_min=0.5\nlife_max=2\n");
    splash_config c = Plan("s").splash;
    refresh_splash(c);
    const splash_emitter& e = c.initial;
    // Ages run from 0 to 1, so a life of 2 s is a rate of 0.5. The radius grows by 3 - 1 = 2 over
    // that life, which is 1 a second.
    EXPECT_FLOAT_EQ(e.age_rate, 0.5f);
    EXPECT_FLOAT_EQ(e.radius_vel, 1.0f);
    // The extra half makes the later cut to a byte round to the nearest value; the delta is the
    // plain difference 0 - 200.
    EXPECT_FLOAT_EQ(e.alpha_start, 200.5f);
    EXPECT_FLOAT_EQ(e.alpha_delta, -200.0f);
    // The rim peaks at dy_max and is back on the water after dy_airtime.
    const f32 tpeak = -e.dy_vel / e.dy_accel;
    // With a start at 0, a peak of 1 and 1 s in the air, the two checks give a speed of 4 and an
    // acceleration of -8: the peak comes at 0.5 s, at 4 x 0.5 - 4 x 0.25 = 1.
    EXPECT_NEAR(e.dy + e.dy_vel * tpeak + 0.5f * e.dy_accel * tpeak * tpeak, 1.0f, 1e-5f);
    EXPECT_NEAR(e.dy_vel * 1.0f + 0.5f * e.dy_accel, 0.0f, 1e-5f);
    // Mist ends when the rim lands, here after 1 s of a 2 s life and so at age 0.5. The ring
    // window of 0.5 s to 1 s is scaled by the same life to 0.25 and 0.5.
    EXPECT_FLOAT_EQ(e.mist.emit_end, 0.5f);
    EXPECT_FLOAT_EQ(e.mist.age_rate, 2.0f);
    EXPECT_FLOAT_EQ(e.ring.emit_begin, 0.25f);
    EXPECT_FLOAT_EQ(e.ring.emit_end, 0.5f);
    // The longest life gives the lowest rate, 1 / 1, and the shortest gives 1 / 0.5 = 2; the delta
    // is what lies between them.
    EXPECT_FLOAT_EQ(e.ring.age_rate_min, 1.0f);
    EXPECT_FLOAT_EQ(e.ring.age_rate_delta, 1.0f);
    plume_config p = Plan("p").plume;
    refresh_plume(p);
    // Angles are written in degrees and used in radians, so 180 becomes pi.
    EXPECT_NEAR(p.initial.vel_angle, 3.14159f, 1e-4f);
    EXPECT_FLOAT_EQ(p.initial.age_rate_min, 0.5f);
    EXPECT_FLOAT_EQ(p.initial.age_rate_delta, 1.5f);
}

// ---- a scene --------------------------------------------------------------------

const char kIni[] = "[*Globals*]\n"
                    "[big]\ntype=splash\ncone.life=2\ncone.radius_birth=0.5\ncone.radius_death=1.5\n"
                    "cone.dxz_birth=0.2\ncone.dxz_death=0.6\ncone.dy_birth=0.1\ncone.dy_max=1\n"
                    "cone.dy_airtime=1\ncone.alpha_birth=255\ncone.alpha_death=0\ncone.sound_group=plop\n"
                    "mist.rate=200\nmist.size_min=0.2\nmist.size_max=0.4\nmist.size_scale=1\nmist.life=1\n"
                    "mist.y_vel=2\nmist.y_accel=-9\nmist.color=255 255 255 200\n"
                    "ring.emit_begin=0.5\nring.emit_end=1\nring.rate=100\nring.life_min=0.5\nring.life_max=1\n"
                    "ring.size_min=1\nring.size_max=2\nring.color=255 255 255 255\n"
                    "streak.emit_end=0.4\nstreak.rate=50\nstreak.life_min=0.3\nstreak.life_max=0.6\n"
                    "streak.vel_min=1\nstreak.vel_max=2\nstreak.width=0.05\nstreak.length=0.5\n"
                    "streak.y_accel=-9\nstreak.color=255 255 255 255\n"
                    "[plume]\ntype=plume\nemit_end=1\nrate=50\nradius=0.5\nlife_min=0.5\nlife_max=1\n"
                    "vel_min=3\nvel_max=5\nvel_angle=20\nsize_min=0.2\nsize_max=0.3\nsize_scale=2\ny_accel=-9\n"
                    "color=200 220 255 255\n"
                    "[chain]\ntype=chain\nstart=0.5, plume\nstart=0, big\n"
                    "[loop]\ntype=chain\nstart=0, loop\n"
                    "[quiet]\ntype=splash\ncone.life=1\ncone.dy_max=0\ncone.dy_airtime=1\n";

// Adds a camera, the particle pools and a splash scene to the table loaded from kIni. The tests
// step time with zSplashUpdate and count the live emitters of each kind.
class SplashSceneTest : public ::testing::Test, protected KitScreenCamera
{
protected:
    // The types are loaded and the sound hook is set before zSplashSceneEnter, and the pools and
    // batches are open by then. TearDown drops the hook after the splash scene has closed and the
    // table last, just before the memory goes.
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        StartKitCamera(200.0f);
        xPTankPoolSceneEnter();
        xParticleBatchSceneEnter();
        std::string text = kIni;
        load_ini_configs(text.data(), s32(text.size()));
        gPlayed.clear();
        set_sound_hook(Listen);
        zSplashSceneEnter();
    }
    void TearDown() override
    {
        zSplashSceneExit();
        set_sound_hook(nullptr);
        xParticleBatchSceneExit();
        xPTankPoolSceneExit();
        StopKitCamera();
        load_ini_configs(nullptr, 0);
        xMemExit();
        sTimeElapsed = 0.0f;
    }
    static int Live(int (*pool)(int&))
    {
        int n = 0;
        pool(n);
        return n;
    }
    // The accessor returns the emitter array and writes the number of live ones into its argument;
    // this keeps the number alone. Plumes and Chains work the same way.
    static int Splashes()
    {
        int n = 0;
        splash_emitters(n);
        return n;
    }
    static int Plumes()
    {
        int n = 0;
        plume_emitters(n);
        return n;
    }
    static int Chains()
    {
        int n = 0;
        chain_emitters(n);
        return n;
    }
};

TEST_F(SplashSceneTest, TheSoundPlaysOnceAtTheRaisedPoint)
{
    zSplashEmit(zSplashFindType("big"), xVec3{1, 2, 10});
    // Several frames run to show that the sound belongs to the start of a splash and is not
    // repeated while it lives.
    for (int i = 0; i < 5; i++)
    {
        zSplashUpdate(1.0f / 60);
    }
    ASSERT_EQ(gPlayed.size(), 1u);
    EXPECT_EQ(gPlayed[0].group, xStrHash("plop"));
    // An emitter is raised by 0.085 above the point it is given, and the sound comes from the
    // raised point.
    EXPECT_FLOAT_EQ(gPlayed[0].pos.y, 2.085f);
    zSplashEmit(zSplashFindType("quiet"), xVec3{1, 2, 10});
    EXPECT_EQ(gPlayed.size(), 1u) << "a type without a sound group plays none";
    // -1 is what zSplashFindType returns for an unknown name. It starts nothing, so the two
    // splashes are big and quiet.
    zSplashEmit(-1, xVec3{0, 0, 0});
    EXPECT_EQ(Splashes(), 2);
}

TEST_F(SplashSceneTest, FullSplashPoolStillStartsPlumesAndChains)
{
    const s32 big = zSplashFindType("big");
    // No update runs in between, so no splash can end and free a slot, and the 64 sounds are
    // played by zSplashEmit itself. Six of the 70 are refused.
    for (int i = 0; i < 70; i++)
    {
        zSplashEmit(big, xVec3{0, 0, 10});
    }
    EXPECT_EQ(Splashes(), 64);
    EXPECT_EQ(gPlayed.size(), 64u) << "a refused splash makes no sound";
    // Each kind has a pool of its own, so a full splash pool takes no room from these two.
    zSplashEmit(zSplashFindType("plume"), xVec3{0, 0, 10});
    zSplashEmit(zSplashFindType("chain"), xVec3{0, 0, 10});
    EXPECT_EQ(Plumes(), 1);
    EXPECT_EQ(Chains(), 1);
}

TEST_F(SplashSceneTest, AChainEmitsItsLinksInTime)
{
    zSplashEmit(zSplashFindType("chain"), xVec3{0, 0, 10});
    zSplashUpdate(0.1f);
    EXPECT_EQ(Splashes(), 1) << "the link at 0 goes in the first update";
    EXPECT_EQ(Plumes(), 0);
    for (int i = 0; i < 3; i++)
    {
        zSplashUpdate(0.1f);
    }
    EXPECT_EQ(Plumes(), 0); // 0.4 s
    EXPECT_EQ(Chains(), 1);
    zSplashUpdate(0.1f);
    EXPECT_EQ(Plumes(), 1); // 0.5 s
    // The plume was the last link, so the chain gives up its slot in the same update.
    EXPECT_EQ(Chains(), 0);
    int n = 0;
    const plume_emitter* p = plume_emitters(n);
    // Raised a second time, the plume would stand at 0.17.
    EXPECT_FLOAT_EQ(p[0].center.y, 0.085f) << "links go where the chain was raised to, no further";
}

TEST_F(SplashSceneTest, MistUntilTheRimLandsRingsInTheirWindowAndTheRimStaysDown)
{
    zSplashEmit(zSplashFindType("big"), xVec3{0, 0, 10});
    const int mist = system_id(0), ring = system_id(1);
    int n = 0;
    // The pointer is kept across updates and entry 0 read again each frame; that holds because
    // this is the single splash and it stays alive through the loop, as the assert on the count
    // confirms.
    splash_emitter* e = splash_emitters(n);
    // Life 2 s: mist stops at age 0.5 (the rim lands at 1 s), rings from
    // 0.25 to 0.5.
    bool landedMist = false;
    // 110 frames of 0.01 s reach 1.1 s, which is age 0.55 and a little past the landing.
    for (int frame = 0; frame < 110; frame++)
    {
        const int mistBefore = xParticleBatchUnitsUsed(mist);
        const int ringBefore = xParticleBatchUnitsUsed(ring);
        const f32 ageBefore = e[0].age;
        zSplashUpdate(0.01f);
        ASSERT_EQ(Splashes(), 1);
        const f32 age = e[0].age;
        // Emission shows as a rise in the units used. At 200 and 100 a second a frame of 0.01 s
        // owes about two drops of mist and one ring, enough to notice each frame.
        const bool mistNow = xParticleBatchUnitsUsed(mist) > mistBefore;
        const bool ringNow = xParticleBatchUnitsUsed(ring) > ringBefore;
        // The age is a sum of many small floats, so the borders get a small tolerance.
        if (ageBefore >= 0.5f + 1e-4f)
        {
            EXPECT_FALSE(mistNow) << "age " << age;
        }
        if (ringNow)
        {
            EXPECT_GE(age, 0.25f - 1e-4f);
            EXPECT_LE(age, 0.5f + 1e-4f);
        }
        if (ageBefore < 0.5f && age >= 0.5f)
        {
            landedMist = mistNow; // the frame that passes emit_end still emits
        }
        if (age > 0.5f + 0.01f)
        {
            EXPECT_FLOAT_EQ(e[0].dy, 0.0f) << "a landed rim stays on the water";
        }
    }
    EXPECT_TRUE(landedMist);
    EXPECT_GT(xParticleBatchUnitsUsed(ring), 0);
    EXPECT_GT(xParticleBatchUnitsUsed(mist), 0);
    // Together with the loop above this makes 2.1 s, just past the life of 2 s.
    for (int frame = 0; frame < 100; frame++)
    {
        zSplashUpdate(0.01f);
    }
    EXPECT_EQ(Splashes(), 0) << "gone after its life";
}

TEST_F(SplashSceneTest, AChainNamingItselfEndsTheFrame)
{
    // The link starts its own type at time 0, so each new chain is due to start another at once.
    // The update has to return all the same, with no more chains than the pool's 32.
    zSplashEmit(zSplashFindType("loop"), xVec3{0, 0, 10});
    zSplashUpdate(0.1f);
    EXPECT_LE(Chains(), 32);
    zSplashUpdate(0.1f);
    EXPECT_LE(Chains(), 32);
}

TEST_F(SplashSceneTest, ABadTypeIsReportedAndIgnored)
{
    const std::string out = CapturePrinted([] {
        // types_size() is the first index past the end, and -7 is negative without being the
        // not-found value.
        zSplashEmit(types_size(), xVec3{0, 0, 0});
        zSplashEmit(-7, xVec3{0, 0, 0});
    });
    EXPECT_NE(out.find("not in the table"), std::string::npos) << out;
    EXPECT_EQ(Splashes() + Plumes() + Chains(), 0);
}

TEST_F(SplashSceneTest, MistThatCanNeverFallBackIsDropped)
{
    // A copy of the starting state, so the changes below do not reach the table.
    splash_emitter e = planners()[zSplashFindType("big")].splash.initial;
    e.center = xVec3{0, 0, 10};
    mist_particle p{};
    EXPECT_TRUE(make_mist_particle(p, e, 0.7f, 0.1f));
    EXPECT_GT(p.age_rate, 0.0f);
    EXPECT_LT(p.age, 1.0f);
    // Pushed up from rest and never slowed: no draw ever falls back.
    e.mist.y_accel = 1.0f;
    e.mist.y_vel = 0.0f;
    e.mist.size_vel = 0.0f;
    EXPECT_FALSE(make_mist_particle(p, e, 0.7f, 0.1f));
    // The first call left an age below 1 in the same record, so the failed call itself must have
    // moved it. The check is written to accept a NaN age too.
    EXPECT_FALSE(p.age < 1.0f) << "the dropped record dies at the next pass";
}

TEST_F(SplashSceneTest, ParticlesOutOfViewAgeButTakeNoSlot)
{
    std::vector<mist_particle> p(2);
    for (mist_particle& m : p)
    {
        m.age_rate = 1.0f;
        m.size = 0.2f;
        m.color = xColor_tag{255, 255, 255, 255};
        m.alpha = 255.0f;
    }
    p[0].loc = xVec3{0, 0, 10};  // ahead of the camera
    p[1].loc = xVec3{0, 0, -50}; // behind it
    ptank_pool__pos_color_size cursor{};
    cursor.rs = ptank_pool::render_state{nullptr, rwBLENDSRCALPHA, rwBLENDONE, 0};
    cursor.reset();
    // The particle behind the camera still counts as live and grows older; otherwise turning the
    // camera would change how long it lasts.
    const int live = update_mist_particles(reinterpret_cast<unsigned char*>(p.data()), 2, cursor, 0.25f, nullptr);
    EXPECT_EQ(live, 2);
    EXPECT_FLOAT_EQ(p[1].age, 0.25f);
    ASSERT_TRUE(cursor.valid());
    EXPECT_EQ(cursor.used, 1u) << "one slot: the particle in view";
    // The alpha falls in a straight line with age: a quarter of the life leaves 255 x 0.75 =
    // 191.25, cut to 191.
    EXPECT_EQ(cursor.color->a, u8(255.0f * 0.75f));
    cursor.flush();
    xPTankPoolRender();
}

TEST_F(SplashSceneTest, ConesMakeOneStrip)
{
    zSplashEmit(zSplashFindType("big"), xVec3{0, 0, 10});
    zSplashEmit(zSplashFindType("big"), xVec3{2, 0, 10});
    // Each cone takes 32 vertices, and two more join the first to the second so that both go out
    // as one strip: 66 in all.
    EXPECT_EQ(cone_vertex_count(), 2 * 32 + 2);
    zSplashRender();
}
} // namespace
