// Spotlight cones: the shared geometry (grid, strip, fade, bound), shapes
// that share it and those that do not, the light volume's colour, spread
// and widening around a camera inside, auras drawn additively without the
// frame buffer's alpha and culled by where the camera stands, and lights
// whose cone could not be made.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "RpClump.h"
#include "RpMesh.h"
#include "RwEngine.h"
#include "RwRenderState.h"
#include "TweakTestFixture.h"
#include "VIRenderModes.h"
#include "iDraw.h"
#include "xEvent.h"
#include "xLightVolume.h"
#include "xMat.h"
#include "xMath3.h"
#include "xRenderState.h"
#include "xString.h"
#include "zBase.h"
#include "zSpotlight.h"
#include "zSpotlightCone.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using asset_type = zSpotlight::asset_type;
using namespace zSpotlight_internal;

// view_angle is in radians and measured from the axis, so the far end's radius is radius +
// max_dist * tan(view_angle). The position is left at the origin, with the cone along +z.
asset_type Asset(f32 radius, f32 angle = 0.3f, f32 length = 10.0f)
{
    asset_type a{};
    a.head.base.id = 0x5B070100;
    a.head.base.baseType = eBaseTypeSpotlight;
    a.head.type = xStrHash("effect:spotlight");
    a.head.version = asset_type::VERSION;
    a.flags = asset_type::FLAG_ON | asset_type::FLAG_DETECT_PLAYER;
    a.radius = radius;
    a.view_angle = angle;
    a.max_dist = length;
    a.light_color = xColor_tag{200, 180, 160, 120};
    // Alpha 51 is a fifth of 255, which gives the aura test the round brightening factor of 1.8.
    a.aura_color = xColor_tag{100, 50, 20, 51};
    return a;
}

// A copy of the state at the moment of drawing. It has to be taken then, since render_aura puts
// the mask and blend modes back before a test could look.
struct aura_draw
{
    const RpAtomic* atomic;
    s32 cull;
    u32 fbmsk;
    s32 src, dst;
    RwRGBA color;
};
std::vector<aura_draw> sAuraDraws;
void AuraDraw(RpAtomic* a, s32 cull)
{
    s32 src = 0, dst = 0;
    xRenderStateBlendModesGet(&src, &dst);
    // The colour is read from the cone's material now because lights of nearly equal shape share a
    // cone, and another light may recolour it later.
    sAuraDraws.push_back({a, cull, iDrawGetFBMSK(), src, dst, RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0)->color});
}

std::vector<u32> sEvents;
// Reports one player on the axis, 5 down the cone, whatever the lights ask for, so detection
// depends on the light's own state and not on movement.
u32 InCone(player_view* out, u32)
{
    out[0] = player_view{nullptr, true, false, xVec3{0, 0, 5}};
    return 1;
}

class SpotlightConeTest : public TweakTest
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        xMath3Init();
        PlatformTest_RwReset();
        mode = GXNtsc480IntDf;
        // config and mode are members because the open parameters lead to config, and config to
        // mode; locals would be gone once SetUp returns.
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        // RenderWare has to be initialised, opened and started in this order. A fatal failure here
        // makes the test framework skip the test's body, but TearDown still runs.
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        xLightVolume::scene_enter();
        sAuraDraws.clear();
        sEvents.clear();
        SetFindObject([](u32) -> xBase* { return nullptr; });
        SetPlayers(InCone);
        SetSend([](zSpotlight&, u32 e) { sEvents.push_back(e); });
        SetAuraDraw(AuraDraw);
        camera = xMat4x3{};
        xMat3x3Identity(&camera);
        camera.pos = xVec3{0, 0, -20}; // behind the light, outside its cone
        SetCamera(&camera);
    }
    void TearDown() override
    {
        // The lights let go of their scene first, while they are still registered and the engine
        // still exists; their cones are RenderWare objects, so the reset comes after.
        zSpotlight::scene_exit();
        SetLights(nullptr, 0);
        SetFindObject(nullptr);
        SetPlayers(nullptr);
        SetSend(nullptr);
        SetAuraDraw(nullptr);
        SetCamera(nullptr);
        PlatformTest_RwReset();
        TweakTest::TearDown();
    }
    void Make(std::vector<asset_type> a)
    {
        assets = std::move(a);
        // Both arrays reach their full size before the first load and must not be resized
        // afterwards: the lights refer to their assets, and SetLights receives the raw array.
        // assign also gives every light fresh state when a test calls Make again.
        lights.assign(assets.size(), zSpotlight{});
        for (size_t i = 0; i < assets.size(); i++)
        {
            // Lights made from the same asset would share an id, so each adds its index:
            // 0x5B070100, 0x5B070101 and so on. The tweak menu paths depend on this.
            assets[i].head.base.id += u32(i);
            zSpotlight::load(&lights[i], &assets[i].head, sizeof(asset_type));
        }
        SetLights(lights.data(), u32(lights.size()));
        zSpotlight::setup_all();
    }
    // One game frame in the order the lights need: the state is brought up to date before either
    // drawing pass reads it.
    void Frame(f32 dt = 1.0f / 30.0f)
    {
        zSpotlight::update_all(dt);
        zSpotlight::early_render();
        zSpotlight::render_all();
    }
    std::vector<asset_type> assets;
    std::vector<zSpotlight> lights;
    xMat4x3 camera{};
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

TEST_F(SpotlightConeTest, OneConeIsAGridDrawnAsOneStrip)
{
    // A length of 7 over the eight stations puts them exactly 1 apart, which keeps the expected
    // coordinates simple.
    Make({Asset(0.5f, 0.3f, 7.0f)});
    u32 n = 0;
    const RpAtomic* const* cones = LightCones(n);
    ASSERT_EQ(n, 1u);
    u32 an = 0;
    const RpAtomic* const* auras = AuraCones(an);
    ASSERT_EQ(an, 1u);
    // The lists hold one cone for each distinct shape, and the lights point into them.
    EXPECT_EQ(lights[0].aura_atomic, auras[0]);
    ASSERT_NE(lights[0].light_volume, nullptr);
    EXPECT_EQ(lights[0].light_volume->atomic, cones[0]);

    const RpGeometry* g = RpAtomicGetGeometry(cones[0]);
    // 32 segments of 8 stations make 256 vertices. Each segment has 7 quads to its neighbour, so
    // there are 32 * 7 * 2 = 448 triangles.
    ASSERT_EQ(RpGeometryGetNumVertices(g), 256);
    ASSERT_EQ(RpGeometryGetNumTriangles(g), 448);
    const RpMeshHeader* h = RpGeometryGetMesh(g);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->flags & rpMESHHEADERTRISTRIP);
    ASSERT_EQ(h->numMeshes, 1);
    // 32 bands of 16 indices are 512, and the 31 bridges between them add 2 each: 512 + 62 = 574.
    ASSERT_EQ(h->meshes[0].numIndices, 574u);
    // Segment 31 first (the one before segment 0), then segment 0, station
    // by station; the bridge to the next segment repeats two indices.
    EXPECT_EQ(h->meshes[0].indices[0], 31 * 8);
    EXPECT_EQ(h->meshes[0].indices[1], 0);
    EXPECT_EQ(h->meshes[0].indices[15], 7);
    EXPECT_EQ(h->meshes[0].indices[16], 7);
    EXPECT_EQ(h->meshes[0].indices[17], 0);
    EXPECT_EQ(h->meshes[0].indices[18], 0);
    EXPECT_EQ(h->meshes[0].indices[19], 8);

    // Step 1 along the cone, the radius growing by tan 0.3 a step; segment
    // 31 lies at a full turn.
    const RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
    // 0.5 + 7 * 0.3093 is about 2.665. Vertex 31 * 8 + 7 = 255, the last one, lies at a full turn
    // on the far end, so its x is the whole radius and its y is 0.
    const f32 far = 0.5f + 7.0f * std::tan(0.3f);
    EXPECT_NEAR(v[31 * 8 + 7].x, far, 1e-4f);
    EXPECT_NEAR(v[31 * 8 + 7].y, 0.0f, 1e-4f);
    EXPECT_NEAR(v[31 * 8 + 7].z, 7.0f, 1e-5f);
    EXPECT_NEAR(v[7 * 8 + 0].x, 0.0f, 1e-4f); // a quarter turn: (8/16) pi
    EXPECT_NEAR(v[7 * 8 + 0].y, 0.5f, 1e-4f);
    // The centre is half way down the axis and the sphere reaches the wide rim: sqrt(2.665² +
    // 3.5²) is about 4.40.
    const RwSphere& s = RpGeometryGetMorphTarget(g, 0)->boundingSphere;
    EXPECT_NEAR(s.center.z, 3.5f, 1e-5f);
    EXPECT_NEAR(s.radius, std::sqrt(far * far + 3.5f * 3.5f), 1e-4f);

    // The light cone is white along its length, the aura fades to nothing.
    const RwRGBA* solid = RpGeometryGetPreLightColors(g);
    const RwRGBA* faded = RpGeometryGetPreLightColors(RpAtomicGetGeometry(auras[0]));
    EXPECT_EQ(solid[5 * 8 + 7].alpha, 255);
    EXPECT_EQ(faded[5 * 8 + 0].red, 255);
    // 218.57 becomes 219, so the fade rounds to the nearest value and does not cut off.
    EXPECT_EQ(faded[5 * 8 + 1].red, 219); // 255 x 6/7
    EXPECT_EQ(faded[5 * 8 + 7].alpha, 0);
}

TEST_F(SpotlightConeTest, NearlyEqualShapesShareTheirCones)
{
    struct row
    {
        std::vector<f32> radii;
        u32 pairs;
    };
    // The radius tolerance lies between 0.05 and 0.2. The third row lists the two sharing lights
    // between others, so sharing must not depend on their coming first.
    const row rows[] = {
        {{1.0f, 1.05f}, 1},
        {{1.0f, 1.2f}, 2},
        {{1.2f, 1.0f, 1.05f, 3.0f}, 3},
    };
    for (const row& r : rows)
    {
        std::vector<asset_type> a;
        for (f32 radius : r.radii)
        {
            a.push_back(Asset(radius));
        }
        Make(a);
        u32 n = 0;
        LightCones(n);
        // The count belongs to the latest Make alone: 1, 2 and 3 in turn, not a growing total.
        EXPECT_EQ(n, r.pairs) << r.radii.size() << " lights";
        for (const zSpotlight& l : lights)
        {
            EXPECT_NE(l.aura_atomic, nullptr);
            EXPECT_NE(l.light_volume, nullptr);
        }
    }
    // Lengths apart by more than 0.5 do not share.
    Make({Asset(1.0f, 0.3f, 10.0f), Asset(1.0f, 0.3f, 11.0f)});
    u32 n = 0;
    LightCones(n);
    EXPECT_EQ(n, 2u);
}

TEST_F(SpotlightConeTest, AurasAddTheirColourWithoutTheAlphaByte)
{
    Make({Asset(0.5f)});
    Frame();
    ASSERT_EQ(sAuraDraws.size(), 1u);
    const aura_draw& d = sAuraDraws[0];
    EXPECT_EQ(d.atomic, lights[0].aura_atomic);
    // Set bits are withheld from the frame buffer, so the top byte, the alpha, keeps its value
    // while red, green and blue are added.
    EXPECT_EQ(d.fbmsk, 0xFF000000u);
    EXPECT_EQ(d.src, s32(rwBLENDONE));
    EXPECT_EQ(d.dst, s32(rwBLENDONE));
    EXPECT_EQ(d.cull, s32(rwCULLMODECULLBACK)); // the camera is outside
    // Alpha 51 brightens by 1 + 4 x 51/255 = 1.8.
    EXPECT_EQ(d.color.red, 180);
    // 50 * 1.8 = 90 and 20 * 1.8 = 36. The alpha sets the factor but is not scaled itself.
    EXPECT_EQ(d.color.green, 90);
    EXPECT_EQ(d.color.blue, 36);
    EXPECT_EQ(d.color.alpha, 51);
    // Everything is put back.
    xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
    // The blend modes set just before differ from the aura's own, so finding them again afterwards
    // proves a restore and not a lucky match.
    lights[0].render_aura();
    EXPECT_EQ(iDrawGetFBMSK(), 0u);
    s32 src = 0, dst = 0;
    xRenderStateBlendModesGet(&src, &dst);
    EXPECT_EQ(src, s32(rwBLENDSRCALPHA));
    EXPECT_EQ(dst, s32(rwBLENDINVSRCALPHA));
    EXPECT_TRUE(lights[0].light_volume->active());
    EXPECT_EQ(lights[0].light_volume->color.r, 200);

    struct row
    {
        xColor_tag in, out;
    };
    // Full alpha gives 1 + 4 = 5, so blue reaches 300 and is held at 255. Alpha 0 gives a factor
    // of 1, which leaves the colour as it is and does not turn it black.
    const row rows[] = {
        {{10, 20, 60, 255}, {50, 100, 255, 255}}, // five times, clamped
        {{10, 20, 60, 0}, {10, 20, 60, 0}},
    };
    for (const row& r : rows)
    {
        const xColor_tag c = AuraColor(r.in);
        EXPECT_EQ(c.r, r.out.r);
        EXPECT_EQ(c.g, r.out.g);
        EXPECT_EQ(c.b, r.out.b);
        EXPECT_EQ(c.a, r.out.a);
    }
}

TEST_F(SpotlightConeTest, ACameraInsideWidensTheConeAndSeesItsInside)
{
    Make({Asset(0.5f, 0.3f, 10.0f)});
    camera.pos = xVec3{0, 0, 4}; // on the axis, 4 down the cone
    Frame();
    const zSpotlight& l = lights[0];
    ASSERT_EQ(l.light_volume->inside, 1);
    // The cone's radius at the camera's depth: 0.5 + 4 * 0.3093, about 1.74.
    const f32 rd = 0.5f + 4.0f * std::tan(0.3f);
    // The margin is measured square to the slanted side. Dividing by the cosine turns it into a
    // distance across the axis, and dividing by rd makes it a share of the radius there.
    const f32 s = 1.0f + (tweaks.camera_clip_expand / rd) / std::cos(0.3f);
    EXPECT_NEAR(l.volumeScale, s, 1e-5f);
    // Grown about the axis point at the camera's depth.
    EXPECT_NEAR(l.volumeMat.at.z, s, 1e-5f);
    // A depth z is drawn at pos.z + s * z. For z = 4 that is 4(1 - s) + 4s = 4, so the cone grows
    // around the camera without sliding along the axis.
    EXPECT_NEAR(l.volumeMat.pos.z, 4.0f * (1.0f - s), 1e-4f);
    ASSERT_EQ(sAuraDraws.size(), 1u);
    // From inside, the walls show their back faces, so the front faces are the ones to cull.
    EXPECT_EQ(sAuraDraws[0].cull, s32(rwCULLMODECULLFRONT));
    const RpAtomic* cone = l.light_volume->atomic;
    const RwSphere& local = RpGeometryGetMorphTarget(RpAtomicGetGeometry(cone), 0)->boundingSphere;
    // The world sphere has to grow by the same factor, or the widened cone could be judged out of
    // view by its old size.
    EXPECT_NEAR(cone->worldBoundingSphere.radius, local.radius * s, 1e-4f);

    // A cone of no spread grows about its apex by the margin.
    Make({Asset(0.5f, 0.0f, 10.0f)});
    // The records pile up from frame to frame, so those of the previous cone are dropped here.
    sAuraDraws.clear();
    Frame();
    EXPECT_NEAR(lights[0].volumeScale, (0.5f + tweaks.camera_clip_expand) / 0.5f, 1e-5f);
    // With no spread the growth is centred on the light's own position and not on the camera's
    // depth of 4, so nothing is shifted.
    EXPECT_NEAR(lights[0].volumeMat.pos.z, 0.0f, 1e-6f);

    // Beside the cone nothing is widened.
    camera.pos = xVec3{5, 0, 4};
    // The light still has no spread, so its radius at depth 4 is 0.5 and a camera 5 off the axis
    // is clearly outside. The scale is worked out afresh and does not keep its last value.
    Frame();
    EXPECT_EQ(lights[0].light_volume->inside, 0);
    EXPECT_FLOAT_EQ(lights[0].volumeScale, 1.0f);
}

TEST_F(SpotlightConeTest, TheWarningOpensTheConeInWarningColours)
{
    asset_type a = Asset(0.5f, 0.3f, 10.0f);
    a.flags = asset_type::FLAG_DETECT_PLAYER;
    Make({a});
    // The asset lacks FLAG_ON, so the light begins switched off, and the event is what sets the
    // warning going.
    zSpotlight::cb_dispatch(nullptr, &lights[0], eEventOn, nullptr, nullptr, 0);
    Frame(); // the first frame draws nothing
    EXPECT_TRUE(sAuraDraws.empty());
    // With the first frame this makes 45 frames or 1.5 s. Half the spread by then means the
    // opening takes about 3 s.
    for (int i = 0; i < 44; i++)
    {
        Frame();
    }
    // Half way: half the spread, and the cone geometry follows it.
    const zSpotlight& l = lights[0];
    EXPECT_NEAR(l.view_angle_drawn, 0.15f, 0.01f);
    const RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(l.light_volume->atomic), 0));
    // At half spread the far radius is about 0.5 + 10 * tan 0.15 = 2.01, against 3.59 when fully
    // open.
    EXPECT_NEAR(v[31 * 8 + 7].x, 0.5f + 10.0f * std::tan(l.view_angle_drawn), 1e-3f);
    EXPECT_EQ(l.light_volume->color.r, warnLightColor.r);
    EXPECT_EQ(l.light_volume->color.a, warnLightColor.a);
    ASSERT_FALSE(sAuraDraws.empty());
    EXPECT_EQ(sAuraDraws.back().color.red, warnAuraColor.r);
    // The player has been on the axis all along, yet nothing is sent: detection waits until the
    // cone is open.
    EXPECT_TRUE(sEvents.empty());
    // 95 frames in all are 3.17 s, just past the end of the opening.
    for (int i = 0; i < 50; i++)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(l.view_angle_drawn, 0.3f);
    EXPECT_EQ(l.light_volume->color.r, 200);
    EXPECT_FALSE(sEvents.empty());

    // Off leaves the service.
    zSpotlight::cb_dispatch(nullptr, &lights[0], eEventOff, nullptr, nullptr, 0);
    EXPECT_FALSE(l.light_volume->active());
}

TEST_F(SpotlightConeTest, WithoutAKitTheLightsGoWithoutConesAndStillWatch)
{
    // Comes after SetUp has started the engine, and TearDown resets it again, so the reset has to
    // work on an engine already gone.
    PlatformTest_RwReset(); // the kit is gone: no geometry can be made
    Make({Asset(0.5f), Asset(0.55f)});
    u32 n = 0;
    LightCones(n);
    EXPECT_EQ(n, 0u);
    for (const zSpotlight& l : lights)
    {
        EXPECT_EQ(l.aura_atomic, nullptr);
        EXPECT_EQ(l.light_volume, nullptr);
    }
    // The update and both drawing passes must cope with lights whose atomic and light volume are
    // null.
    Frame();
    EXPECT_TRUE(sAuraDraws.empty());
    EXPECT_EQ(sEvents.size(), 6u); // each light's enter triple
}
} // namespace

#ifdef X_DEBUG
namespace
{
TEST_F(SpotlightConeTest, ATweakedShapeGetsAConeOfItsOwn)
{
    Make({Asset(1.0f), Asset(1.05f)});
    u32 n = 0;
    const RpAtomic* const* shared = LightCones(n);
    ASSERT_EQ(n, 1u);
    // Keeps the pointer itself, because the list it came from may change once the tweak adds
    // another cone.
    const RpAtomic* cone = shared[0];
    // Copied by value: the far end of segment 0 in the shared cone, to be compared after the
    // tweak. A pointer would read any changed data and the comparison would prove nothing.
    const RwV3d before = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(cone), 0))[7];
    char path[64];
    std::snprintf(path, sizeof(path), "FX|Spotlight|%08X|radius", assets[0].head.base.id);
    const tweak_info* ti = xDebugGetTweak(path);
    ASSERT_NE(ti, nullptr) << path;
    // The asset is written first, since the callback is only told that something changed. The
    // check on the cone comes after a whole frame.
    assets[0].radius = 3.0f;
    ti->cb->on_change(*ti);
    Frame();
    // The first light draws a cone of its own, of the new radius; the
    // second keeps the shared one, untouched.
    ASSERT_NE(lights[0].light_volume->atomic, cone);
    EXPECT_EQ(lights[1].light_volume->atomic, cone);
    const RwV3d* mine =
        RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(lights[0].light_volume->atomic), 0));
    // Vertex 0 lies on the near rim, so its squared distance from the axis is the new radius
    // squared, 3 * 3 = 9.
    EXPECT_NEAR(mine[0].x * mine[0].x + mine[0].y * mine[0].y, 9.0f, 1e-3f);
    const RwV3d after = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(cone), 0))[7];
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.z, before.z);
    EXPECT_NE(lights[0].aura_atomic, lights[1].aura_atomic);

    // The spread is shown in degrees.
    std::snprintf(path, sizeof(path), "FX|Spotlight|%08X|view_angle", assets[1].head.base.id);
    const tweak_info* angle = xDebugGetTweak(path);
    ASSERT_NE(angle, nullptr);
    f32 shown = assets[1].view_angle;
    // The conversion works in place on the buffer it is given. A copy is passed so that the asset
    // stays in radians; 0.3 comes back as about 17.19.
    angle->cb->convert_mem_to_tweak(*angle, &shown);
    EXPECT_NEAR(shown, 0.3f * 180.0f / 3.14159265f, 1e-3f);
}
} // namespace
#endif
