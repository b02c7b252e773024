// Spotlights: watching from the asset at once, the warning after an
// on-event, one enter and one exit triple per crossing, a defeated hero,
// other players, resets that keep the seen state, flares.

#include "TweakTestFixture.h"

#include "xEvent.h"
#include "xRenderBuffer.h"
#include "xMath3.h"
#include "xString.h"
#include "zBase.h"
#include "zSpotlight.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using asset_type = zSpotlight::asset_type;
using namespace zSpotlight_internal;

// Record is a plain function with no test object to write to, so the events gather here. SetUp
// empties the list, and tests clear it between stages to look at one stage alone.
std::vector<u32> sEvents;
void Record(zSpotlight&, u32 event)
{
    sEvents.push_back(event);
}

player_view sPlayers[2];
u32 sPlayerCount = 1;
// Copies sPlayers afresh on each call, stopping at sPlayerCount or max, whichever is smaller, and
// returns the number written. A test can therefore move or defeat the hero between two frames just
// by writing to sPlayers[0].
u32 Players(player_view* out, u32 max)
{
    u32 n = 0;
    for (; n < sPlayerCount && n < max; n++)
    {
        out[n] = sPlayers[n];
    }
    return n;
}

// The tests compare whole vectors, so the order within a triple and a stray repeat matter as much
// as the events themselves.
const std::vector<u32> kEnter = {eEventEnterWix, eEventEnterAny, eEventEnterOne};
const std::vector<u32> kExit = {eEventExitWix, eEventExitAny, eEventExitAll};

asset_type Asset(u32 flags)
{
    asset_type a{};
    a.head.base.id = 0x5B070001;
    a.head.base.baseType = eBaseTypeSpotlight;
    a.head.type = xStrHash("effect:spotlight"); // the name hash folds case
    a.head.version = asset_type::VERSION;
    a.flags = flags;
    a.radius = 0.5f;
    // In radians: the open cone's slope is tan(0.3), about 0.309, so 5 units out it reaches about
    // 1.55 to a side, or 2.05 with the radius added.
    a.view_angle = 0.3f;
    a.max_dist = 10.0f;
    return a;
}

class SpotlightTest : public TweakTest
{
protected:
    asset_type asset{};
    zSpotlight light{};

    void SetUp() override
    {
        TweakTest::SetUp();
        xMath3Init();
        sEvents.clear();
        sPlayerCount = 1;
        sPlayers[0] = player_view{nullptr, true, false, xVec3{0, 0, 5}}; // in the cone (along +z)
        SetPlayers(Players);
        SetSend(Record);
        SetFindObject([](u32) -> xBase* { return nullptr; });
    }
    // Detaches the light and the hooks while the fixture still exists, because SetLights was given
    // the address of a fixture member.
    void TearDown() override
    {
        SetLights(nullptr, 0);
        SetPlayers(nullptr);
        SetSend(nullptr);
        SetFindObject(nullptr);
        TweakTest::TearDown();
    }
    void Make(const asset_type& a)
    {
        // The light goes on pointing into the asset it was loaded from, so the caller's temporary
        // is first copied into the fixture, which lives as long as the light.
        asset = a;
        zSpotlight::load(&light, &asset.head, sizeof(asset));
        SetLights(&light, 1);
        zSpotlight::setup_all();
    }
    void Send(u32 event) { zSpotlight::cb_dispatch(nullptr, &light, event, nullptr, nullptr, 0); }
    // At the default step 30 frames make a second, so the 3 s warning is 90 frames.
    void Frames(int n, f32 dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < n; i++)
        {
            zSpotlight::update_all(dt);
        }
    }
};

TEST_F(SpotlightTest, OnFromTheAssetWatchesAtOnce)
{
    // Without a mount the light sits at the origin looking along +z.
    Make(Asset(asset_type::FLAG_ON | asset_type::FLAG_DETECT_PLAYER));
    Frames(1);
    EXPECT_EQ(sEvents, kEnter);
    Frames(10);
    EXPECT_EQ(sEvents, kEnter); // edge-triggered
}

TEST_F(SpotlightTest, AnOnEventWarnsForThreeSecondsFirst)
{
    Make(Asset(asset_type::FLAG_DETECT_PLAYER));
    Frames(5);
    EXPECT_TRUE(sEvents.empty()); // off: not updated
    Send(eEventOn);
    EXPECT_FLOAT_EQ(light.warnTimer, zSpotlight::WARN_TIME);
    Frames(1);
    EXPECT_EQ(light.enableRender, 0); // the first frame draws nothing
    Frames(1);
    EXPECT_EQ(light.enableRender, 1);
    // The cone opens over the warning and sees nobody.
    const f32 early = light.slope;
    Frames(40);
    EXPECT_GT(light.slope, early);
    EXPECT_LT(light.slope, std::tan(0.3f));
    // The frames since the on-event are 1 + 1 + 40 + 45 = 87, or 2.9 s. The 10 that follow reach
    // 97, about 3.23 s, so neither check hangs on the rounding of summed steps.
    Frames(45); // 87 frames: still inside 3 s
    EXPECT_TRUE(sEvents.empty());
    Frames(10);
    EXPECT_EQ(sEvents, kEnter);
    EXPECT_NEAR(light.slope, std::tan(0.3f), 1e-6f);

    // A second on-event changes nothing; off and on again restarts the
    // warning and forgets the hero, who is reported again after it.
    sEvents.clear();
    // The warning has already run out, so the timer must stay at 0; a restart would put it back to
    // WARN_TIME.
    Send(eEventOn);
    EXPECT_FLOAT_EQ(light.warnTimer, 0.0f);
    Send(eEventOff);
    Frames(5);
    Send(eEventOn);
    // 89 frames are about 2.97 s, just short of the warning's end; 3 more make 92, about 3.07 s.
    // The hero has stood in the cone throughout, so a second enter triple can only come from the
    // seen state having been dropped.
    Frames(89);
    EXPECT_TRUE(sEvents.empty());
    Frames(3);
    EXPECT_EQ(sEvents, kEnter);
}

TEST_F(SpotlightTest, OneTriplePerCrossing)
{
    Make(Asset(asset_type::FLAG_ON | asset_type::FLAG_DETECT_PLAYER));
    std::vector<u32> expect;
    for (int crossing = 0; crossing < 2; crossing++)
    {
        sPlayers[0].center = xVec3{0, 0, 5};
        // One frame would be enough to report the crossing; the other two would expose a triple
        // sent again while nothing changes.
        Frames(3);
        expect.insert(expect.end(), kEnter.begin(), kEnter.end());
        sPlayers[0].center = xVec3{6, 0, 5}; // beside the cone
        Frames(3);
        expect.insert(expect.end(), kExit.begin(), kExit.end());
    }
    EXPECT_EQ(sEvents, expect);
}

TEST_F(SpotlightTest, ADefeatedHeroExitsAndOtherPlayersAreNotSeen)
{
    Make(Asset(asset_type::FLAG_ON | asset_type::FLAG_DETECT_PLAYER));
    Frames(1);
    sEvents.clear();
    // The hero stays where he is, in the middle of the cone, so the exit triple comes from this
    // flag alone.
    sPlayers[0].defeated = true;
    Frames(1);
    EXPECT_EQ(sEvents, kExit);

    // A player of another kind in the cone changes nothing.
    sEvents.clear();
    // Position and the defeated flag are those of a visible hero; only the second field differs,
    // so it alone must keep him from being reported.
    sPlayers[0] = player_view{nullptr, false, false, xVec3{0, 0, 5}};
    Frames(5);
    EXPECT_TRUE(sEvents.empty());
}

TEST_F(SpotlightTest, AResetKeepsTheSeenState)
{
    Make(Asset(asset_type::FLAG_ON | asset_type::FLAG_DETECT_PLAYER));
    Frames(1);
    sEvents.clear();
    // Both ways of resetting are tried while the hero is still in the cone. Had either forgotten
    // him, the next frames would send the enter triple again, as happens after off and on.
    Send(eEventReset);
    zSpotlight::reset_all();
    Frames(5);
    EXPECT_TRUE(sEvents.empty());
    // An exit can only follow a remembered enter, so this shows that the state was kept, not
    // merely that the light fell silent.
    sPlayers[0].center = xVec3{0, 0, -5}; // behind the light
    Frames(1);
    EXPECT_EQ(sEvents, kExit);
}

struct flare_draw
{
    u32 verts;
    RwRaster* raster;
};
std::vector<flare_draw> sFlareDraws;
void FlareDraw(const RxObjSpace3DVertex*, u32 count, RwRaster* raster)
{
    sFlareDraws.push_back({count, raster});
}

TEST_F(SpotlightTest, FlaresGrowTowardsTheCameraAndAreDrawnByTexture)
{
    xRenderBufferInit();
    SetFlareDraw(FlareDraw);
    asset_type a = Asset(asset_type::FLAG_ON);
    a.flare.size_min = 0.5f;
    a.flare.size_max = 2.0f;
    a.flare.glow_min = 10;
    a.flare.glow_max = 250;
    Make(a);
    // The light looks along +z.
    struct row
    {
        xVec3 cam_at;
        f32 size;
        u8 glow;
    };
    // For a camera 0.5 rad off the light's axis, c is about 0.878 and its fourth power about
    // 0.593, giving a size of about 1.39 and a glow of 152. The row looking away must give the
    // minimum: a bare fourth power of -1 would be 1, so a negative cosine has to count as 0.
    const f32 c = std::cos(0.5f);
    const row rows[] = {
        {{0, 0, -1}, 2.0f, 250}, // straight at the camera
        {{0, 0, 1}, 0.5f, 10},   // away
        {{1, 0, 0}, 0.5f, 10},   // across the view
        {{0, std::sin(0.5f), -c}, 0.5f + 1.5f * c * c * c * c, u8(std::lround(10 + 240 * c * c * c * c))},
    };
    for (const row& r : rows)
    {
        SetCameraAt(&r.cam_at);
        zSpotlight::render_all();
        u32 n = 0;
        const flare_element* f = Flares(n);
        ASSERT_EQ(n, 1u);
        EXPECT_NEAR(f[0].size, r.size, 1e-4f) << r.cam_at.z;
        EXPECT_EQ(f[0].color.a, r.glow) << r.cam_at.z;
    }

    // Four lights of two textures, interleaved: two strips, each of two
    // squares joined by two vertices.
    zSpotlight lights[4];
    asset_type assets[4];
    static RwRaster* rasters[2] = {reinterpret_cast<RwRaster*>(0x1000), reinterpret_cast<RwRaster*>(0x2000)};
    for (int i = 0; i < 4; i++)
    {
        assets[i] = a;
        assets[i].head.base.id = 0x5B070010 + u32(i);
        zSpotlight::load(&lights[i], &assets[i].head, sizeof(assets[i]));
    }
    SetLights(lights, 4);
    zSpotlight::setup_all();
    for (int i = 0; i < 4; i++)
    {
        // Lights 0 and 2 share the first raster, 1 and 3 the second. Drawing in plain light order
        // would change texture at each light and give four draws.
        lights[i].raster_flare = rasters[i % 2];
    }
    sFlareDraws.clear();
    zSpotlight::render_all();
    ASSERT_EQ(sFlareDraws.size(), 2u);
    EXPECT_EQ(sFlareDraws[0].raster, rasters[0]);
    EXPECT_EQ(sFlareDraws[1].raster, rasters[1]);
    // Two squares of 4 vertices and 2 to join them make 10.
    EXPECT_EQ(sFlareDraws[0].verts, 10u);
    EXPECT_EQ(sFlareDraws[1].verts, 10u);
    // TearDown does not clear these two hooks, so the test has to do it.
    SetFlareDraw(nullptr);
    SetCameraAt(nullptr);
}

TEST_F(SpotlightTest, ShortOrWrongAssetsStayDark)
{
    asset = Asset(asset_type::FLAG_ON | asset_type::FLAG_DETECT_PLAYER);
    // Make passes the full size, so the load is called directly here, 4 bytes short. The flags and
    // the hero's place would otherwise bring an enter triple on the first frame.
    zSpotlight::load(&light, &asset.head, sizeof(asset) - 4);
    EXPECT_EQ(light.asset, nullptr);
    SetLights(&light, 1);
    zSpotlight::setup_all();
    Frames(3);
    EXPECT_TRUE(sEvents.empty());
}
#ifdef X_DEBUG
TEST_F(SpotlightTest, TheMountTargetAndFlareTextureArePickedAndReload)
{
    Make(Asset(asset_type::FLAG_ON));
    char prefix[64];
    // The id is written as eight hex digits, so the names begin with "FX|Spotlight|5B070001|".
    std::snprintf(prefix, sizeof(prefix), "FX|Spotlight|%08X|", asset.head.base.id);
    const struct
    {
        const char* entry;
        const void* value;
    } rows[] = {{"attach_to", &asset.attach_to}, {"target", &asset.target}, {"flare.texture", &asset.flare.texture}};
    for (const auto& r : rows)
    {
        const tweak_info* ti = xDebugGetTweak((std::string(prefix) + r.entry).c_str());
        ASSERT_NE(ti, nullptr) << r.entry;
        EXPECT_EQ(ti->value, r.value) << r.entry;
        EXPECT_EQ(ti->type, DTT_UINT) << r.entry << ": no scene, so the id is typed in";
        ASSERT_NE(ti->cb, nullptr) << r.entry;
        ASSERT_NE(light.debug, nullptr);
        // Lowered before each callback, so that a request left by the previous row cannot pass for
        // this one's.
        light.debug->refresh = false;
        ti->cb->on_change(*ti);
        EXPECT_TRUE(light.debug->refresh) << r.entry << ": the light asks for a cone of its own";
    }
}
#endif
} // namespace
