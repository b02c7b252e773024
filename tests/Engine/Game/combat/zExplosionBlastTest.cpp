// Explosion blasts, motes, damage volumes and trails, and how the motes
// are drawn through the tank pool.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PrintCapture.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "TweakTestFixture.h"
#include "VIRenderModes.h"
#include "xBound.h"
#include "xFXHighDynamicRange.h"
#include "xPTankPool.h"
#include "xScrFx.h"
#include "xString.h"
#include "xTransient.h"
#include "zExplosion.h"
#include "zExplosionLocal.h"

#include <algorithm>
#include <string>

namespace
{
using namespace zExplosion;

// Types of the tests: no warp, shake, sound or decal (generic values).
const char* const kIni = "[Big]\nmotes_min = 32\nmotes_max = 32\nanim 0 = 0 1 1 1 0 1\n"
                         "[Range]\nmotes_min = 50\nmotes_max = 60\nanim 0 = 0 1 1 1 0 1\n"
                         "[Hurt]\nmotes_min = 1\nmotes_max = 1\npresence.delay = 0.5\npresence.life = 1\n"
                         "presence.radius_begin = 1\npresence.radius_end = 3\npresence.damage_other = 1\n"
                         "anim 0 = 0 1 1 1 0 1\n"
                         "[Trail]\nmotes_min = 20\nmotes_max = 20\npresence.radius_begin = 0.5\n"
                         "presence.damage_player = 2\nanim 0 = 0 1 1 1 0 1\n"
                         "[Cull]\nmotes_min = 1\nmotes_max = 1\nscale_fire = 0.1\nscale_smoke = 20\n"
                         "anim 0 = 0 1 1 1 0 1\n";

// Loads the types of kIni, then opens a transient scene inside a 100-unit world box and the
// explosions' scene within it. TearDown goes back in the opposite order, so the explosions leave
// before the transient scene they were set up in.
class ExplosionBlastTest : public TweakTest
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        // The loader gets a writable local copy, and that buffer is gone when SetUp returns: the
        // types must not go on pointing into it.
        std::string ini = kIni;
        load_ini_configs(ini.data(), s32(ini.size()));
        xBox world{};
        world.upper = xVec3{50, 50, 50};
        world.lower = xVec3{-50, -50, -50};
        xTransient::scene_enter(world);
        scene_enter();
    }
    void TearDown() override
    {
        scene_exit();
        xTransient::scene_exit();
        load_ini_configs(nullptr, 0);
        TweakTest::TearDown();
    }
    // Looks a type up by the hash of its section name, so the tests do not depend on the order of
    // the sections in kIni.
    static s32 Type(const char* name) { return find_type(xStrHash(name)); }
};

TEST_F(ExplosionBlastTest, FullPoolDropsTheWholeBlast)
{
    const s32 hurt = Type("Hurt");
    for (int i = 0; i < 500; i++)
    {
        // With one mote and one volume a blast, the motes outlast the volumes: a refused volume
        // must not take its mote along, or the count would stop at 32 instead of 500.
        emit(hurt, xVec3{0, 0, 0}); // one mote each; the volumes run out at 32
    }
    ASSERT_EQ(motes_used(), 500u);
    EXPECT_EQ(presence_used(), MAX_EXPLOSIONS);
    reset();
    EXPECT_EQ(presence_used(), 0u);
    for (int i = 0; i < 500; i++)
    {
        emit(Type("Range"), xVec3{0, 0, 0});
        if (motes_used() >= 440)
        {
            break;
        }
    }
    // Fill to exactly 500 with single motes of a type with no volume left.
    reset();
    xTransient::reset();
    for (int i = 0; i < 500; i++)
    {
        emit(hurt, xVec3{0, 0, 0});
    }
    reset();
    xTransient::reset();
    // 500 motes without volumes: 15 blasts of Big (480) and 20 of Hurt
    // whose volumes are refused once 32 are in use.
    for (int i = 0; i < 15; i++)
    {
        emit(Type("Big"), xVec3{0, 0, 0});
    }
    for (int i = 0; i < 20; i++)
    {
        emit(hurt, xVec3{0, 0, 0});
    }
    // The fill has to be exact, as the checks below rest on the room left: 15 * 32 + 20 * 1 = 500.
    ASSERT_EQ(motes_used(), 500u);
    // Kept to compare with after the refused blast.
    const u32 volumes = presence_used();
    emit(Type("Big"), xVec3{0, 0, 0}); // 32 do not fit in 11
    EXPECT_EQ(motes_used(), 500u);
    EXPECT_EQ(presence_used(), volumes) << "not even damage";
    // The refusal is for one blast and does not close the pool: a blast of one mote still fits,
    // 500 + 1 = 501.
    emit(hurt, xVec3{0, 0, 0});
    EXPECT_EQ(motes_used(), 501u);
}

// The upper end of the range is exclusive: motes_min 50 and motes_max 60 give 50 to 59 motes.
// Forty blasts are enough to see the count vary without asking for a particular value.
TEST_F(ExplosionBlastTest, MoteCountsFollowTheRange)
{
    // Starting values outside the range, so the first blast replaces both.
    u32 lo = 1000, hi = 0;
    for (int i = 0; i < 40; i++)
    {
        // Empties the pool each time, so that motes_used() is the count of a single blast and not
        // a running total.
        reset();
        emit(Type("Range"), xVec3{0, 0, 0});
        lo = std::min(lo, motes_used());
        hi = std::max(hi, motes_used());
    }
    EXPECT_GE(lo, 50u);
    EXPECT_LE(hi, 59u);
    EXPECT_LT(lo, hi);
    // An invalid type is reported and does nothing.
    reset();
    // 99 lies beyond the loaded types. The call has to return without emitting in every
    // configuration; its report is looked for in development ones only.
    const std::string said = CapturePrinted([] { emit(99, xVec3{0, 0, 0}); });
    EXPECT_EQ(motes_used(), 0u);
#ifdef X_DEBUG
    EXPECT_NE(said.find("configs_size"), std::string::npos) << said;
#else
    (void)said;
#endif
}

TEST_F(ExplosionBlastTest, ATypeWithoutItsTexturesIsReportedOnceAsItFirstGoesOff)
{
    // No scene package holds the test types' textures: their motes would
    // draw as plain squares.
    const std::string first = CapturePrinted([] { emit(Type("Big"), xVec3{0, 0, 0}); });
    // The same type again: its motes add to the first blast's, 2 * 32 = 64, but its missing
    // textures are not reported a second time.
    const std::string again = CapturePrinted([] { emit(Type("Big"), xVec3{0, 0, 0}); });
    EXPECT_EQ(motes_used(), 64u); // drawn all the same
#ifdef X_DEBUG
    // kIni names no textures, hence the zero ids. Fire and smoke are reported separately, each
    // with the type's name.
    EXPECT_NE(first.find("Explosion type 'Big': fire texture 0x00000000 not found"), std::string::npos) << first;
    EXPECT_NE(first.find("Explosion type 'Big': smoke texture 0x00000000 not found"), std::string::npos) << first;
    EXPECT_EQ(again.find("not found"), std::string::npos) << again;
#else
    (void)first;
    (void)again;
#endif
}

// Hurt waits 0.5 s at radius 1, then grows to 3 over 1 s and is freed. In steps of 0.05 s that is
// about 10 frames of delay and 20 of life.
TEST_F(ExplosionBlastTest, VolumeFollowsItsTimeline)
{
    emit(Type("Hurt"), xVec3{1, 2, 3});
    ASSERT_EQ(presence_used(), 1u);
    const f32 dt = 0.05f;
    int frames = 0;
    for (; frames < 9; frames++) // the delay runs out with the tenth frame
    {
        update(dt);
        ASSERT_EQ(presence_used(), 1u);
        EXPECT_FLOAT_EQ(get_presence(0)->radius, 1.0f) << frames;
    }
    // The limit of 60 frames, twice the expected 30, ends the loop even if the volume is not
    // freed; the count after it then fails.
    for (; frames < 60 && presence_used() == 1; frames++)
    {
        const f32 before = get_presence(0)->radius;
        update(dt);
        // The update may just have freed the volume, so slot 0 is read again only while one is in
        // use.
        if (presence_used() == 1)
        {
            EXPECT_GT(get_presence(0)->radius, before);
            EXPECT_LE(get_presence(0)->radius, 3.0f + 1e-4f);
        }
    }
    EXPECT_EQ(presence_used(), 0u);
    // The slack of 0.06 s lets rounding move the end by one frame of 0.05 s either way, but not by
    // two.
    EXPECT_NEAR(f32(frames) * dt, 1.5f, 0.06f);
}

TEST_F(ExplosionBlastTest, TrailsCarryAVolumeAndAGlare)
{
    trail_emitter t{};
    // For a trail the type's mote count is a rate per second, and a type with presence settings
    // also gives the emitter a volume of its own.
    t.start(Type("Trail"), xVec3{0, 0, 0});
    ASSERT_NE(t.presence, nullptr);
    EXPECT_EQ(presence_used(), 1u);
    t.update(xVec3{1, 0, 0}, 0.5f, 1.0f); // 20 a second: 10 motes
    EXPECT_EQ(motes_used(), 10u);
    // The volume is carried along to the trail's new place and keeps the size of radius_begin.
    EXPECT_FLOAT_EQ(t.presence->center.x, 1.0f);
    EXPECT_FLOAT_EQ(t.presence->radius, 0.5f);
    // Persistent: ageing leaves it.
    update(5.0f);
    EXPECT_EQ(presence_used(), 1u);

    // After a reset the trail has no volume.
    reset();
    // The reset clears the emitter's own pointer as well, so the trail does not hold on to a
    // volume of the emptied pool.
    EXPECT_EQ(t.presence, nullptr);
    // Updating must work with a null volume, and it does not take a new one: only start does that.
    t.update(xVec3{2, 0, 0}, 0.1f, 1.0f);
    EXPECT_EQ(presence_used(), 0u);
    t.stop();
    EXPECT_EQ(t.type, -1);

    // No caller sets a glare: set one by hand; it moves and is freed.
    xScrFXGlareInit();
    // The stopped emitter can be used again, and this start gives it a new volume.
    t.start(Type("Trail"), xVec3{0, 0, 0});
    const s32 slot = 3;
    // Marks the slot as in use by hand; stop() has to clear this again.
    xScrFXGlareGet(slot)->flags = 1;
    t.glare_id = slot;
    // The last argument reaches the glare as its intensity, and the place as its position.
    t.update(xVec3{4, 5, 6}, 0.1f, 0.75f);
    EXPECT_FLOAT_EQ(xScrFXGlareGet(slot)->pos.y, 5.0f);
    EXPECT_FLOAT_EQ(xScrFXGlareGet(slot)->intensity, 0.75f);
    // Has to release both things the trail holds, the glare slot and the volume.
    t.stop();
    EXPECT_EQ(xScrFXGlareGet(slot)->flags, 0);
    EXPECT_EQ(presence_used(), 0u);
}

// Motes set by hand: `n` of type Cull at the given places and animation.
struct HandMote
{
    xVec3 loc;
    f32 heat;
    u8 material;
};

// Emits real motes so that the pool's count is right, then overwrites what the blast chose for
// them, which leaves place, heat and material fixed. A failed ASSERT here returns from this
// function only; the calling test goes on.
void PlaceMotes(const HandMote* hm, u32 n)
{
    reset();
    for (u32 i = 0; i < n; i++)
    {
        // Cull has exactly one mote a blast, so n blasts make n motes, and mote i takes row i of
        // the table.
        emit(find_type(xStrHash("Cull")), xVec3{0, 0, 0});
    }
    ASSERT_EQ(motes_used(), n);
    for (u32 i = 0; i < n; i++)
    {
        mote& m = get_motes()[i];
        m.loc = hm[i].loc;
        m.dir = xVec3{0, 1, 0};
        // A scale of 1, here and in the animation, lets the type's own scale_fire and scale_smoke
        // come through unchanged.
        m.scale = 1.0f;
        m.anim = anim_data{1.0f, 1.0f, hm[i].heat, 0.0f, 1.0f};
        m.material_index = hm[i].material;
    }
}

// Heat shares a mote's opacity between its two sprites: fire gets heat * 255 and smoke the rest,
// cut to whole numbers. Heat 0.5 gives 127.5, so 127 for both; heat 1 is all fire and heat 0 all
// smoke.
TEST_F(ExplosionBlastTest, HeatSplitsFireAndSmoke)
{
    const HandMote hm[] = {{{0, 0, 5}, 0.5f, 0}, {{0, 0, 6}, 1.0f, 0}, {{0, 0, 7}, 0.0f, 0}};
    PlaceMotes(hm, 3);
    ordered_mote out[8];
    // The result points just past the last mote written, so the difference is the count. Without a
    // camera all three motes come through, in pool order.
    ASSERT_EQ(transform_motes(out, nullptr) - out, 3);
    EXPECT_EQ(out[0].alpha_fire, 127);
    EXPECT_EQ(out[0].alpha_smoke, 127);
    EXPECT_EQ(out[0].glow, 127);
    EXPECT_EQ(out[1].alpha_fire, 255);
    EXPECT_EQ(out[1].alpha_smoke, 0);
    EXPECT_EQ(out[2].alpha_fire, 0);
    EXPECT_EQ(out[2].alpha_smoke, 255);
    EXPECT_FLOAT_EQ(out[2].scale_smoke, 20.0f);
    EXPECT_FLOAT_EQ(out[1].scale_fire, 0.1f);
}

// The higher material index comes first, and depth only orders motes of one material: the mote of
// material 2 leads although it is the nearest, at 2, then 9, 4 and 3 follow.
TEST_F(ExplosionBlastTest, SortedByMaterialThenFarToNear)
{
    const HandMote hm[] = {{{0, 0, 3}, 1.0f, 1}, {{0, 0, 9}, 1.0f, 1}, {{0, 0, 2}, 1.0f, 2}, {{0, 0, 4}, 1.0f, 1}};
    PlaceMotes(hm, 4);
    ordered_mote out[8];
    ordered_mote* end = transform_motes(out, nullptr);
    ASSERT_EQ(end - out, 4);
    sort_motes(out, 4);
    EXPECT_EQ(out[0].material_index, 2);
    EXPECT_FLOAT_EQ(out[1].loc.z, 9.0f);
    EXPECT_FLOAT_EQ(out[2].loc.z, 4.0f);
    EXPECT_FLOAT_EQ(out[3].loc.z, 3.0f);
}

// Starts the render engine and leaves a camera update open for the whole test, since culling and
// drawing need a current camera. The engine must be running before the camera, frame and raster
// are made.
class ExplosionCullTest : public ExplosionBlastTest
{
protected:
    void SetUp() override
    {
        ExplosionBlastTest::SetUp();
        PlatformTest_RwReset();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        // The half-size of the view at distance 1. It grows with depth: at 5 the camera sees 0.5 *
        // 5 = 2.5 to either side and 0.375 * 5 = 1.875 up and down.
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, 100.0f);
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
    }
    void TearDown() override
    {
        // The update opened in SetUp is closed before its camera goes. Destroying the camera
        // leaves its frame and raster alone, so they are destroyed one by one.
        RwCameraEndUpdate(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        PlatformTest_RwReset();
        ExplosionBlastTest::TearDown();
    }
    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    // Members and not locals of SetUp: the engine is opened with a pointer to config, which in
    // turn points to mode, so both have to last as long as the engine.
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(ExplosionCullTest, AMoteWhoseFireIsOutOfViewIsNotDrawn)
{
    // At depth 5 the view spans 2.5 either side: the fire sphere (0.1) at
    // x = 6 is outside, the smoke sphere (20) reaches in.
    const HandMote hm[] = {{{6, 0, 5}, 0.5f, 0}, {{0, 0, 5}, 0.5f, 0}, {{-6, 0, 5}, 0.0f, 0}};
    PlaceMotes(hm, 3);
    ordered_mote out[8];
    // A mote with any fire is judged by its fire sphere alone: at x = 6 it reaches in to 5.9,
    // still outside 2.5, so the whole mote goes, smoke included. The third has no heat and is
    // judged by its smoke sphere, which reaches from -6 to 14.
    ordered_mote* end = transform_motes(out, camera);
    ASSERT_EQ(end - out, 2);
    EXPECT_FLOAT_EQ(out[0].loc.x, 0.0f);
    EXPECT_FLOAT_EQ(out[1].loc.x, -6.0f) << "smoke only: its smoke sphere is in view";
}

TEST_F(ExplosionCullTest, PassesDrawThroughTheTankPool)
{
    xFXHighDynamicRangeInit();
    xPTankPoolSceneEnter();
    // One half-cooled mote moving away (smoke behind), one towards the
    // camera (smoke in front): smoke, fire, smoke in that order.
    const HandMote hm[] = {{{0, 0, 5}, 0.5f, 0}, {{0.5f, 0, 5}, 0.5f, 0}};
    PlaceMotes(hm, 2);
    // The camera looks along +z, so this mote moves away and the next one comes closer. The
    // direction decides whether a mote's smoke is drawn before or after the fire.
    get_motes()[0].dir = xVec3{0, 0, 1};
    get_motes()[1].dir = xVec3{0, 0, -1};
    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    pre_render();
    xPTankPoolRender();
    const auto& log = PlatformTest_GXDrawLog();
    // A sprite is two triangles, 6 vertices. Each mote's smoke falls in a pass of its own, while
    // the two fire sprites share one draw of 12.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].vertexCount, 6u);
    EXPECT_EQ(log[1].vertexCount, 12u); // both fire sprites
    EXPECT_EQ(log[2].vertexCount, 6u);
    EXPECT_EQ(log[1].blendSrc, log[1].blendDst) << "fire adds";
    PlatformTest_GXSetDrawLog(false);
    xPTankPoolSceneExit();
}

// The tens of an id tell the group it belongs to, 10 to 12 for group 0 and 20 to 22 for group 1,
// so a particle that ends up in the wrong run shows.
struct TestParticle
{
    u8 group_index;
    int id;
};

TEST(ExplosionGroupedPool, RunsStayContiguous)
{
    TestParticle pool[16]{};
    // Each group is a run in the one shared pool, given by start and size: slots 0 to 1, 2 to 4
    // and 5. The runs follow each other without gaps.
    particle_group groups[3] = {{nullptr, 0, 2}, {nullptr, 2, 3}, {nullptr, 5, 1}};
    const int ids[6] = {10, 11, 20, 21, 22, 30};
    for (int i = 0; i < 6; i++)
    {
        pool[i] = TestParticle{u8(i < 2 ? 0 : (i < 5 ? 1 : 2)), ids[i]};
    }
    u32 used = 6;
    // Group 0 can only grow into slot 2, which group 1 holds, so the later runs have to make room.
    // Particles move as this happens: a pointer into the pool is good only until the next alloc or
    // free.
    TestParticle* p = grouped_alloc(pool, used, 16u, groups, 3u, 0);
    ASSERT_NE(p, nullptr);
    // Only the id is set here; the group index must already be right as grouped_alloc left it.
    p->id = 12;
    EXPECT_EQ(used, 7u);
    const u16 runs1[3][2] = {{0, 3}, {3, 3}, {6, 1}};
    for (int g = 0; g < 3; g++)
    {
        EXPECT_EQ(groups[g].start, runs1[g][0]) << g;
        EXPECT_EQ(groups[g].size, runs1[g][1]) << g;
    }
    // Every particle sits in its own group's run, all seven present.
    std::vector<int> seen;
    for (int g = 0; g < 3; g++)
    {
        for (u32 i = groups[g].start; i < u32(groups[g].start + groups[g].size); i++)
        {
            EXPECT_EQ(pool[i].group_index, g);
            EXPECT_EQ(pool[i].id / 10, g + 1);
            seen.push_back(pool[i].id);
        }
    }
    // The order inside a run is not promised, so the ids are compared sorted. This finds a
    // particle lost or doubled in the move.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12, 20, 21, 22, 30}));

    // Freeing one of group 1.
    TestParticle* victim = &pool[groups[1].start];
    // Takes a particle from the middle of the pool. The gap must close, so group 2 moves down from
    // slot 6 to 5.
    grouped_free(pool, used, groups, 3u, victim);
    EXPECT_EQ(used, 6u);
    const u16 runs2[3][2] = {{0, 3}, {3, 2}, {5, 1}};
    for (int g = 0; g < 3; g++)
    {
        EXPECT_EQ(groups[g].start, runs2[g][0]) << g;
        EXPECT_EQ(groups[g].size, runs2[g][1]) << g;
        for (u32 i = groups[g].start; i < u32(groups[g].start + groups[g].size); i++)
        {
            EXPECT_EQ(pool[i].group_index, g);
        }
    }
    // The particle's data has moved with it, not just its group index.
    EXPECT_EQ(pool[5].id, 30);
    // Full pool: refused.
    used = 16;
    EXPECT_EQ(grouped_alloc(pool, used, 16u, groups, 3u, 0), nullptr);
}

// The emitter makes rate * emit_time streaks, 200 * 0.2 = 40, whatever the frame time. Their life
// of 5 s is longer than the longest run, 20 * 0.07 = 1.4 s, so none has died when they are
// counted.
TEST_F(ExplosionBlastTest, StreakEmitterSpreadsItsCountOverItsTime)
{
    runtime_config& big = *get_runtime_config(u32(Type("Big")));
    big.streak.rate = 200.0f;
    big.streak.emit_time = 0.2f;
    big.streak.emit_delay = 0.0f;
    big.streak.life = 5.0f;
    spawn_streak_emitter(Type("Big"), xVec3{0, 0, 0});
    EXPECT_EQ(streak_emitters_used(), 0u) << "no streak texture, no emitter";

    // A streak texture (only its identity counts here) gives the type a group.
    alignas(8) static u8 texture[64];
    big.texture.streak = reinterpret_cast<RwTexture*>(texture);
    // Groups are worked out from the types' textures, so this has to follow a change of texture
    // before streaks can be emitted. They outlast the reset() in the loop below.
    refresh_streak_groups();
    ASSERT_EQ(streak_groups_used(), 1u);
    ASSERT_EQ(big.streak_group_index, 0);
    // Neither step divides 0.2 s evenly: the emitter runs out in the middle of the 7th or the 3rd
    // frame, and that last part must neither add streaks nor lose any.
    for (f32 dt : {0.03f, 0.07f})
    {
        reset();
        spawn_streak_emitter(Type("Big"), xVec3{0, 0, 0});
        ASSERT_EQ(streak_emitters_used(), 1u);
        f32 t = 0.0f;
        u32 at_half = 0;
        for (int i = 0; i < 20; i++)
        {
            update(dt);
            t += dt;
            if (t <= 0.1f + 1e-4f)
            {
                // Holds the count of the last frame not past half the time, at 0.09 s or 0.07 s:
                // about 18 or 14 streaks. A burst of all 40 at once would fail the check below.
                at_half = streaks_used();
            }
        }
        EXPECT_EQ(streaks_used(), 40u) << dt;
        EXPECT_LT(at_half, 25u) << dt;
        EXPECT_EQ(streak_emitters_used(), 0u);
        EXPECT_EQ(get_streak_groups()[0].size, 40u);
    }
    // The buffer is no real texture, so the type lets go of it before the teardown.
    big.texture.streak = nullptr;
}
} // namespace

// ---- development test emitters and the streak and spark passes

#include "RwTexture.h"
#include "xModel.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zGlobals.h"

namespace
{
// Adds a player standing at (1, 0, 2), above whom the test emitters work, and gives Big real
// streak and spark textures. It builds on the cull test because rasters and textures need the
// running engine.
class ExplosionTestEmitterTest : public ExplosionCullTest
{
protected:
    zCommonPlayer player;
    xModelInstance model{};
    xMat4x3 mat{};
    RwRaster* streak_raster = nullptr;
    RwTexture* streak_texture = nullptr;
    RwRaster* spark_raster = nullptr;
    RwTexture* spark_texture = nullptr;

    void SetUp() override
    {
        ExplosionCullTest::SetUp();
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = {1, 0, 2};
        model.Mat = &mat;
        player.baseType = eBaseTypePlayer;
        player.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        player.model = &model;
        // Leaves this player as the only one in the global list. TearDown empties it again, as the
        // list points to a member of the fixture.
        globals.players.empty();
        globals.players.PushBack(&player);
        streak_raster = RwRasterCreate(8, 8, 0, rwRASTERTYPETEXTURE);
        streak_texture = RwTextureCreate(streak_raster);
        spark_raster = RwRasterCreate(8, 8, 0, rwRASTERTYPETEXTURE);
        spark_texture = RwTextureCreate(spark_raster);
        runtime_config& big = *get_runtime_config(u32(Type("Big")));
        big.texture.streak = streak_texture;
        big.texture.spark = spark_texture;
        refresh_streak_groups();
        refresh_spark_groups();
        // These settings are global and outlast a test, so they are set on the way in and again on
        // the way out.
        get_test_streaks() = Defaults();
        get_test_sparks() = Defaults();
        get_spiral_settings().active = false;
    }
    void TearDown() override
    {
        get_test_streaks() = Defaults();
        get_test_sparks() = Defaults();
        get_spiral_settings().active = false;
        // Switching the spiral off takes effect only in an update, which has to come while the
        // explosions' scene is still open.
        update(0.0f); // stops the spiral's trail
        get_test_settings().type = 1;
        runtime_config& big = *get_runtime_config(u32(Type("Big")));
        // The type drops its pointers before the textures are destroyed. Destroying a texture
        // takes its raster along, so the rasters are not destroyed separately.
        big.texture.streak = big.texture.spark = nullptr;
        globals.players.empty();
        player.model = nullptr;
        RwTextureDestroy(streak_texture);
        RwTextureDestroy(spark_texture);
        ExplosionCullTest::TearDown();
    }
    static test_particle_settings Defaults()
    {
        // The values are given by position and have to follow the order of the members in
        // test_particle_settings.
        return test_particle_settings{0.0f, 1.0f, 0.2f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, -9.8f, 1.0f, 2.0f, 1};
    }
    static void Run(f32 seconds, f32 dt = 0.05f)
    {
        // The small slack keeps rounding in the sum from adding a step: 0.5 s in steps of 0.05 is
        // 10 updates, not 11.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            update(dt);
        }
    }
};

TEST_F(ExplosionTestEmitterTest, TestStreaksAndSparksComeAboveTheFigureAtTheirRates)
{
    struct row
    {
        // The choice is the type's index plus one, as the menu puts "Randomize" first.
        s32 type; // test choice
        f32 streak_rate, spark_rate;
        u32 streaks, sparks;
    };
    const row rows[] = {
        {Type("Big") + 1, 100.0f, 20.0f, 50, 10}, // half a second
        {Type("Range") + 1, 100.0f, 20.0f, 0, 0}, // no textures, no group
        {Type("Big") + 1, 0.0f, 0.0f, 0, 0},      // off
    };
    for (const row& r : rows)
    {
        reset();
        test_particle_settings& st = get_test_streaks();
        test_particle_settings& sp = get_test_sparks();
        st.type = sp.type = r.type;
        st.rate = r.streak_rate;
        sp.rate = r.spark_rate;
        // Without a spawn radius or gravity, the distance from the start depends on speed and age
        // alone, which gives the bound checked below.
        st.radius = sp.radius = 0.0f;
        st.gravity = sp.gravity = 0.0f;
        Run(0.5f);
        EXPECT_EQ(streaks_used(), r.streaks) << r.type;
        EXPECT_EQ(sparks_used(), r.sparks) << r.type;
        if (streaks_used() > 0)
        {
            // 2 above the figure, moving at 1 unit a second for up to 0.5 s.
            const xVec3& p = get_streaks()[0].loc;
            // Measured from 2 above the player's place: (1, 0 + 2, 2).
            const f32 dx = p.x - 1.0f, dy = p.y - 2.0f, dz = p.z - 2.0f;
            EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), 0.5f + 1e-3f);
        }
    }
}

TEST_F(ExplosionTestEmitterTest, TheSpiralRunsATrailAlongItsPathUntilSwitchedOff)
{
    spiral_settings& s = get_spiral_settings();
    s.bind_to_player = false;
    s.height = 1.0f;
    // Equal radii turn the spiral into a circle, so its places can be worked out by hand.
    s.radius_inner = s.radius_outer = 2.0f;
    s.freq = 2.0f;
    s.duration = 5.0f;
    s.type = Type("Trail") + 1;
    s.active = true;
    update(0.05f);
    // A reference to the live trail: the checks further down see its later places too.
    const trail_emitter& t = get_spiral_trail();
    ASSERT_EQ(t.type, Type("Trail"));
    // Centre (1, 1, 2) above the figure; it starts at angle 0, radius 2.
    EXPECT_NEAR(t.loc.x, 1.0f, 1e-4f);
    EXPECT_NEAR(t.loc.y, 1.0f, 1e-4f);
    EXPECT_NEAR(t.loc.z, 4.0f, 1e-4f);
    EXPECT_EQ(presence_used(), 1u);
    // A quarter cycle later: two turns a cycle, half a turn round.
    Run(1.25f, 0.05f);
    // A quarter of the 5 s cycle is 1.25 s, and 2 turns * 0.25 is half a turn: z goes from 2 + 2 =
    // 4 to 2 - 2 = 0, with x back at the centre.
    EXPECT_NEAR(t.loc.x, 1.0f, 1e-3f);
    EXPECT_NEAR(t.loc.z, 0.0f, 1e-3f);
    // The figure moves; the unbound centre stays.
    mat.pos = {10, 0, 10};
    update(0.05f);
    // On a circle round the old centre, x stays within 2 of 1. Had the centre followed the figure
    // to x = 10, it would be at least 7 away.
    EXPECT_LT(std::fabs(t.loc.x - 1.0f), 3.0f);
    s.active = false;
    update(0.05f);
    EXPECT_EQ(t.type, -1);
    EXPECT_EQ(presence_used(), 0u);
}

TEST_F(ExplosionTestEmitterTest, StreaksAndSparksDrawInTheirOwnPasses)
{
    xFXHighDynamicRangeInit();
    xPTankPoolSceneEnter();
    runtime_config& big = *get_runtime_config(u32(Type("Big")));
    // No speed and no spawn radius keep the particles at (0, 0, 5), in the middle of the view.
    big.streak.life = big.spark.life = 1.0f;
    big.streak.radius = big.spark.radius = 0.0f;
    big.streak.vel = 0.0f;
    big.spark.vel_min = big.spark.vel_max = 0.0f;
    big.streak.length = big.streak.width = 0.1f;
    big.spark.scale = 0.2f;
    big.streak.alpha = big.spark.alpha = 1.0f;
    emit_streaks(big, xVec3{0, 0, 5}, 3);
    emit_sparks(big, xVec3{0, 0, 5}, 2);
    ASSERT_EQ(streaks_used(), 3u);
    ASSERT_EQ(sparks_used(), 2u);
    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    pre_render();
    xPTankPoolRender();
    // A copy, since the log is switched off before it is checked.
    const auto log = PlatformTest_GXDrawLog();
    PlatformTest_GXSetDrawLog(false);
    xPTankPoolSceneExit();
    // Streaks (three quads) first, then the two sparks, both added.
    ASSERT_EQ(log.size(), 2u);
    // 6 vertices a quad: 3 * 6 = 18 for the streaks, and 2 * 6 = 12 for the sparks below.
    EXPECT_EQ(log[0].vertexCount, 18u);
    EXPECT_EQ(log[1].vertexCount, 12u);
    for (const auto& d : log)
    {
        EXPECT_EQ(d.blendSrc, d.blendDst);
    }
}

#ifdef X_DEBUG
TEST_F(ExplosionTestEmitterTest, TheMenuFiresTestBlastsAndSwitchesPasses)
{
    // The type choice names the types ("Randomize" first).
    WriteHost("tweaks0.ini", "FX|Explosion|Globals|test|type = Big\r\n");
    dt::load_tweaks();
    // The file gives the type by name, and the setting holds its place in the list, one above the
    // type's index.
    EXPECT_EQ(get_test_settings().type, Type("Big") + 1);
    Select("FX|Explosion|\x01Globals|test|\x01Emit");
    EXPECT_EQ(motes_used(), 32u) << "one blast of Big above the figure";
    ASSERT_NE(Entry("FX|Explosion|\x01Globals|\x01Stats|motes_used"), nullptr);
    EXPECT_EQ(Value("FX|Explosion|\x01Globals|\x01Stats|motes_used"), "32");

    // With the spark pass off only streaks draw.
    WriteHost("tweaks0.ini", "FX|Explosion|Globals|debug::render_sparks = false\r\n");
    dt::load_tweaks();
    xFXHighDynamicRangeInit();
    xPTankPoolSceneEnter();
    runtime_config& big = *get_runtime_config(u32(Type("Big")));
    big.streak.life = big.spark.life = 1.0f;
    emit_streaks(big, xVec3{0, 0, 5}, 1);
    emit_sparks(big, xVec3{0, 0, 5}, 1);
    // Also removes the 32 motes of the test blast, whose fire and smoke would add draws to the
    // count.
    reset();
    emit_streaks(big, xVec3{0, 0, 5}, 1);
    emit_sparks(big, xVec3{0, 0, 5}, 1);
    PlatformTest_GXSetDrawLog(true);
    PlatformTest_GXClearDrawLog();
    pre_render();
    xPTankPoolRender();
    const size_t draws = PlatformTest_GXDrawLog().size();
    PlatformTest_GXSetDrawLog(false);
    xPTankPoolSceneExit();
    // The switch is global and would stay off for later tests, so it is put back before the result
    // is checked.
    WriteHost("tweaks0.ini", "FX|Explosion|Globals|debug::render_sparks = true\r\n");
    dt::load_tweaks();
    // The spark is alive but its pass is skipped, which leaves the one draw of the streak.
    EXPECT_EQ(draws, 1u);

    // The decal curves are in the menu.
    EXPECT_NE(xDebugGetTweak("FX|Explosion|\x01Globals|Decal Curves|Burn"), nullptr);
}
#endif
} // namespace
