// Level and temporary lights: creation from the asset, switching with
// fades, flashes, the 4 nearest lights of a model, and models drawn with
// their local lights and light kits.

#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "RpLight.h"
#include "RpWorld.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "xLightKit.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xString.h"
#include "zBase.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// A light asset in host order with no links.
xLightAsset Asset(u32 id, u32 type = eLightType_Point, u32 flags = k_XLIGHT_START_ON)
{
    // Value-initialisation zeroes every field that is not set below, so a test sees only the
    // values given here or overridden by its caller.
    xLightAsset a{};
    a.head.base.id = id;
    a.head.base.baseType = eBaseTypeLight;
    a.head.type = xStrHash("effect:light");
    a.head.version = xLightAsset::VERSION;
    a.lightType = type;
    a.lightEffectSpeed = 1.0f;
    a.lightFlags = flags;
    // Three different channel values, so two channels swapped on the way into the light would
    // show. Red is full so that a fade's red channel reads directly as the fraction of brightness
    // left.
    a.lightColor = _xFColor{1.0f, 0.5f, 0.25f, 1.0f};
    a.lightSphere = xSphere{{1, 2, 3}, 4};
    a.lightCardScale = 1.0f;
    return a;
}

// Alpha is not compared. The tolerance absorbs the rounding of colours that were blended over
// several update steps.
void ExpectColour(const _xFColor& c, f32 r, f32 g, f32 b)
{
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
}
} // namespace

// Fixture that owns the memory behind every level light. The light table refers to records and
// assets by address, so both are held on the heap by the fixture, not by the single test.
class LightTest : public ModelTest
{
protected:
    // The arena and the memory manager come first and the light scene last, on top of the model
    // system. TearDown takes them down in the opposite order.
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        ModelTest::SetUp();
        xModelInit();
        xModelPoolInit(2, 16);
        // This is a global, so it is set for each test instead of being inherited from whatever
        // ran before.
        xModelInstStaticAlloc = 0;
        xLightSceneInit();
    }
    // The light scene has to go first: its table still points at the records, which the loop below
    // frees. The memory manager goes last.
    void TearDown() override
    {
        xLightSceneExit();
        for (auto& r : records)
        {
            // The records are plain bytes, so this releases storage without running any xLight
            // destructor. The emptied entries stay in the vector until the fixture itself is
            // destroyed.
            r.reset();
        }
        ModelTest::TearDown();
        xMemExit();
    }
    // A level light made by the dynamic-asset loader.
    xLight* Make(const xLightAsset& a, std::string* printed = nullptr)
    {
        // The asset is copied to its own heap block, so the address passed to xLightInit stays
        // good when the vector grows and after the caller's temporary is gone. A later reset can
        // then still read the asset's values.
        assets.push_back(std::make_unique<xLightAsset>(a));
        // An array from make_unique is zeroed, so a field that xLightInit leaves alone reads as 0
        // or null. Tests of refused lights rely on this.
        records.push_back(std::make_unique<u8[]>(sizeof(xLight)));
        xLight* l = reinterpret_cast<xLight*>(records.back().get());
        // Output is captured even when the caller passes no string; a report is then dropped
        // silently. A test that expects one must pass `printed`. The full asset size is given
        // here, so a short asset cannot be tested through this method.
        const std::string out = CapturePrinted([&] { xLightInit(l, &assets.back()->head, u32(sizeof(xLightAsset))); });
        if (printed)
        {
            *printed = out;
        }
        return l;
    }
    std::vector<std::unique_ptr<xLightAsset>> assets;
    std::vector<std::unique_ptr<u8[]>> records;
};

TEST_F(LightTest, LevelLightTakesItsAssetAndIsAlwaysAPointLight)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so without X_DEBUG nothing below it runs.
    GTEST_SKIP() << "development configurations only";
#endif
    // Three different asset types go in, and the checks below expect a point light each time, both
    // in the engine's light and in the RpLight behind it.
    for (u32 type : {u32(eLightType_Ambient), u32(eLightType_Spotlight), u32(eLightType_Point)})
    {
        xLight* l = Make(Asset(0x100 + type, type));
        // A new level light goes to the end of the table, so the last index must be the one just
        // made. The assert stops the test before the wrong light is inspected.
        ASSERT_EQ(xLightGet(xLightCount() - 1), l);
        EXPECT_EQ(l->light.type, ILIGHT_TYPE_POINT);
        EXPECT_EQ(RpLightGetType(l->light.hw), rpLIGHTPOINT);
        EXPECT_EQ(l->flags, f_XLIGHT_USED | f_XLIGHT_ON);
        EXPECT_FLOAT_EQ(l->light.sph.center.z, 3.0f);
        EXPECT_FLOAT_EQ(RpLightGetRadius(l->light.hw), 4.0f);
        ExpectColour(l->light.color, 1.0f, 0.5f, 0.25f);
    }
    std::string out;
    // The type is outside the known ones, and the number in the report must be the asset's own.
    // The light returned is not needed.
    Make(Asset(0x200, 7), &out);
    EXPECT_NE(out.find("xLightInit::unknown light type 7"), std::string::npos) << out;
    // Not switched on at start without bit 4.
    EXPECT_EQ(Make(Asset(0x201, eLightType_Point, 0))->flags, f_XLIGHT_USED);
}

TEST_F(LightTest, TableHoldsTheTemporaryLightsThenAtMost112LevelLights)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The temporary lights occupy the table from scene start, before any level light is made, so
    // they count towards the total.
    EXPECT_EQ(xLightCount(), k_MAX_TEMP_LIGHTS);
    // Fills exactly what the temporary lights leave over, so the next light made is the first
    // without a place.
    for (s32 i = 0; i < k_MAX_X_LIGHTS - k_MAX_TEMP_LIGHTS; i++)
    {
        Make(Asset(0x1000 + i));
    }
    EXPECT_EQ(xLightCount(), k_MAX_X_LIGHTS);
    std::string out;
    // The table is full: the failed condition is printed, the count stays as it was, and the
    // caller still gets its record back.
    xLight* extra = Make(Asset(0x2000), &out);
    EXPECT_NE(out.find("sLightTotal < k_MAX_X_LIGHTS"), std::string::npos) << out;
    EXPECT_EQ(xLightCount(), k_MAX_X_LIGHTS);
    // It still answers events.
    EXPECT_EQ(extra->eventFunc, xLightEventCB);
    // The record began zeroed, so null here shows that no RpLight was created for a light without
    // a place in the table.
    EXPECT_EQ(extra->light.hw, nullptr);
}

TEST_F(LightTest, AssetsTooShortAreRefusedWithoutReadingPastThem)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLightAsset a = Asset(0x300);
    records.push_back(std::make_unique<u8[]>(sizeof(xLight)));
    xLight* l = reinterpret_cast<xLight*>(records.back().get());
    // Calls xLightInit directly because Make passes the full size. The 40 bytes claimed are fewer
    // than sizeof(xLightAsset), so the size check must refuse the asset.
    const std::string out = CapturePrinted([&] { xLightInit(l, &a.head, 40); });
    EXPECT_NE(out.find("Wrong asset size"), std::string::npos) << out;
    // Still null from the zeroed record: the refused asset was not attached, and the count below
    // shows that no table place was used up.
    EXPECT_EQ(l->tasset, nullptr);
    EXPECT_EQ(xLightCount(), k_MAX_TEMP_LIGHTS);
}

// Each case switches a light and then advances time in steps, checking the on flag and the red
// channel after each. A fade off clears the flag only at its end, and then puts the full colour
// back so that the next switch on starts from it.
TEST_F(LightTest, FadesRunOverTheirTimeAndAFadeOffRestoresTheColour)
{
    struct Step
    {
        f32 dt;
        bool on;
        f32 r; // red channel after the step (the asset's red is 1)
    };
    struct Case
    {
        const char* name;
        bool switchOn; // switch on from off, else off from on
        f32 fade;
        std::vector<Step> steps;
    };
    // Off over 2 s: after 0.5 s red is 1 - 0.5/2 = 0.75, after 1.5 s it is 0.25, and 2.1 s is past
    // the end, so the light is off with red back at 1. On over 1 s: 0.25, then 0.75, and 1.25 s is
    // held at 1.
    const Case cases[] = {
        {"off over 2 s", false, 2.0f, {{0.5f, true, 0.75f}, {1.0f, true, 0.25f}, {0.6f, false, 1.0f}}},
        {"on over 1 s", true, 1.0f, {{0.25f, true, 0.25f}, {0.5f, true, 0.75f}, {0.5f, true, 1.0f}}},
        {"off at once", false, 0.0f, {{0.1f, false, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The light starts in the state opposite to the one requested, since a switch to the state
        // already held is only reported. The fade time goes into the id, giving 0x414, 0x40A and
        // 0x400.
        xLight* l = Make(Asset(0x400 + u32(c.fade * 10), eLightType_Point, c.switchOn ? 0 : k_XLIGHT_START_ON));
        xLightOn(l, c.switchOn, c.fade);
        // Read before any update: switching on sets the flag at once, switching off with a fade
        // leaves it set, and switching off with no fade clears it straight away.
        EXPECT_EQ((l->flags & f_XLIGHT_ON) != 0, c.switchOn || c.fade > 0.0f);
        for (const Step& s : c.steps)
        {
            xLightUpdateAll(s.dt);
            EXPECT_EQ((l->flags & f_XLIGHT_ON) != 0, s.on);
            EXPECT_NEAR(l->light.color.r, s.r, 1e-4f);
        }
    }
}

TEST_F(LightTest, SwitchingToTheSameStateIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLight* l = Make(Asset(0x500));
    // The asset starts the light on, so this request changes nothing and must be reported.
    const std::string out = CapturePrinted([&] { xLightOn(l, true, 0.0f); });
    EXPECT_NE(out.find("Light is already on."), std::string::npos) << out;
    xLightToggle(l, 0.0f);
    EXPECT_FALSE(l->flags & f_XLIGHT_ON);
    // Events drive the same switches.
    const f32 params[4] = {0, 0, 0, 0};
    xLightEventCB(nullptr, l, eEventOn, params, nullptr, 0);
    EXPECT_TRUE(l->flags & f_XLIGHT_ON);
    xLightEventCB(nullptr, l, eEventToggle, params, nullptr, 0);
    EXPECT_FALSE(l->flags & f_XLIGHT_ON);
    // Reset goes back to the asset's starting state. The toggle has just switched the light off,
    // so finding it on again shows that the state came from the asset.
    xLightEventCB(nullptr, l, eEventReset, params, nullptr, 0);
    EXPECT_TRUE(l->flags & f_XLIGHT_ON);
}

TEST_F(LightTest, ColourChangesBlendOverTheirTime)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLight* l = Make(Asset(0x600));
    // From (1, 0.5, 0.25) to (0, 0.5, 1) in 2 s. Half way, red is 0.5 and blue is 0.25 + 0.75/2 =
    // 0.625, while green does not move because start and target agree.
    xLightSetColor(l, 0.0f, 0.5f, 1.0f, 2.0f);
    xLightUpdateAll(1.0f);
    ExpectColour(l->light.color, 0.5f, 0.5f, 0.625f);
    xLightUpdateAll(1.0f);
    ExpectColour(l->light.color, 0.0f, 0.5f, 1.0f);
    // A red of 2 is above the allowed 1, and the report carries the text of the condition that
    // failed.
    const std::string out = CapturePrinted([&] { xLightSetColor(l, 2.0f, 0.0f, 0.0f, 0.0f); });
    EXPECT_NE(out.find("col.r <= 1.0f"), std::string::npos) << out;
}

TEST_F(LightTest, TemporaryLightsRunOutAtTheSeventeenth)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<xLight*> taken;
    for (s32 i = 0; i < k_MAX_TEMP_LIGHTS; i++)
    {
        xLight* l = xLightCreateTemp(false);
        ASSERT_NE(l, nullptr);
        // A temporary light is handed out taken but not switched on.
        EXPECT_EQ(l->flags, f_XLIGHT_USED);
        taken.push_back(l);
    }
    // Starts as a non-null value that is never dereferenced, so null afterwards can only have come
    // from the call.
    xLight* none = reinterpret_cast<xLight*>(1);
    std::string out = CapturePrinted([&] { none = xLightCreateTemp(false); });
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(out.find("Too many temp lights!!"), std::string::npos) << out;
    xLightDestroyTemp(taken[3]);
    // The light just given back is the only free one, so the next request must return the same
    // address.
    EXPECT_EQ(xLightCreateTemp(false), taken[3]);
    xLightDestroyTemp(taken[5]);
    // The light was given back on the line before, so the second return finds it without an owner
    // and is reported.
    out = CapturePrinted([&] { xLightDestroyTemp(taken[5]); });
    EXPECT_NE(out.find("Trying to destroy an unowned temp light."), std::string::npos) << out;
}

TEST_F(LightTest, FlashLivesItsThreeTimesAndFadesOutOverTheLast)
{
    // After the radius of 5 come the three times: 0.1 s up, 0.2 s held and 0.3 s down, 0.6 s in
    // all. The lifetime counts down from that sum.
    xLightFlash(xVec3{0, 0, 0}, _xFColor{1, 1, 1, 1}, 5.0f, 0.1f, 0.2f, 0.3f);
    const lightFlash* f = xLightGetFlash(0);
    ASSERT_NE(f->light, nullptr);
    // Kept separately because the flash drops its own pointer at the end, and the light's flags
    // are still checked after that.
    xLight* l = f->light;
    EXPECT_NEAR(f->lifetime, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(l->light.sph.r, 5.0f);
    xLightUpdateAll(0.1f); // faded up
    ExpectColour(l->light.color, 1, 1, 1);
    xLightUpdateAll(0.19f); // 0.31 s left: still full
    // A positive downTime means the fade out has not begun; it turns negative once it has. With
    // 0.6 - 0.1 - 0.19 = 0.31 s left, the last 0.3 s have not been reached.
    EXPECT_GT(f->downTime, 0.0f);
    xLightUpdateAll(0.02f); // 0.29 s left: fading out
    EXPECT_LT(f->downTime, 0.0f);
    EXPECT_TRUE(l->flags & f_XLIGHT_ON);
    // The fade of the remaining 0.29 s began with the frame that started it.
    xLightUpdateAll(0.145f);
    // The starting frame's 0.02 s already count towards the fade, so 0.29 - 0.02 - 0.145 = 0.125 s
    // of its 0.29 s remain, a red of about 0.43.
    EXPECT_NEAR(l->light.color.r, 0.125f / 0.29f, 0.01f);
    xLightUpdateAll(0.145f); // 0 s left: fade done, light off
    EXPECT_FALSE(l->flags & f_XLIGHT_ON);
    // The light is already dark, but the flash keeps hold of it until its lifetime is below 0,
    // which takes one more update.
    EXPECT_NE(f->light, nullptr);
    xLightUpdateAll(0.01f); // lifetime below 0: returned
    EXPECT_EQ(f->light, nullptr);
    // With no flag left, not even the one for being in use, the temporary light can be taken
    // again.
    EXPECT_EQ(l->flags, 0u);
}

TEST_F(LightTest, SceneResetEndsEveryFlash)
{
    // Each flash would run for 3 s, so neither could end by itself here.
    xLightFlash(xVec3{0, 0, 0}, _xFColor{1, 1, 1, 1}, 1.0f, 1.0f, 1.0f, 1.0f);
    xLightFlash(xVec3{0, 0, 0}, _xFColor{1, 1, 1, 1}, 1.0f, 1.0f, 1.0f, 1.0f);
    xLightSceneReset();
    // The lights are handed back in the update after the reset. A step of 0 s shows that the reset
    // ended them and not elapsed time.
    xLightUpdateAll(0.0f);
    EXPECT_EQ(xLightGetFlash(0)->light, nullptr);
    EXPECT_EQ(xLightGetFlash(1)->light, nullptr);
}

TEST_F(LightTest, ModelKeepsItsFourNearestLights)
{
    xLight lights[6]{};
    struct Case
    {
        const char* name;
        std::vector<f32> offered; // light i offered at distance offered[i]
        std::vector<s32> kept;    // lights held afterwards, by slot
    };
    // Slots fill in order, and a full set gives up its farthest light only to a strictly nearer
    // one. In the last case the light at 0.5 takes slot 0 from the one at 4; the farthest is then
    // 3 in slot 1, which 2.5 replaces, leaving {4, 5, 2, 3}.
    const Case cases[] = {
        {"four fill the slots", {4, 3, 2, 1}, {0, 1, 2, 3}},
        {"a nearer fifth replaces the farthest", {4, 3, 2, 1, 0.5f}, {4, 1, 2, 3}},
        {"a farther fifth is dropped", {4, 3, 2, 1, 5}, {0, 1, 2, 3}},
        {"an equal fifth is dropped", {1, 2, 3, 4, 4}, {0, 1, 2, 3}},
        {"a sixth replaces the new farthest", {4, 3, 2, 1, 0.5f, 2.5f}, {4, 5, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh instance for each case, so its four slots start empty.
        xModelInstance m{};
        for (size_t i = 0; i < c.offered.size(); i++)
        {
            xLightOfferModel(&m, &lights[i], c.offered[i]);
        }
        // A light offered again is not taken twice.
        xLightOfferModel(&m, &lights[c.kept[0]], 0.0f);
        // The repeated offer came at distance 0, nearer than any held light. Were it not
        // recognised, light 0 would push light 3 out of slot 3 in the equal-distance case.
        for (size_t k = 0; k < 4; k++)
        {
            EXPECT_EQ(m.lights[k], &lights[c.kept[k]]) << k;
        }
    }
}

TEST_F(LightTest, ModelIsLitByItsLocalLightsAndItsKitOnlyWhileDrawn)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    // The geometry must carry the lighting flag, or the lights would have no effect on the quad.
    RwClumpBuilder::Geometry g = SceneTest::Quad(RwV3d{0, 0, 0}, 1.0f, rpGEOMETRYLIGHT);
    b.AddAtomic(0, b.AddGeometry(g));
    RpAtomic* atomic = Load(b);
    ASSERT_NE(atomic, nullptr) << messages;
    xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    m->Mat[0] = Translation(0, 0, 5);
    m->Flags |= ModelInstance_Render;

    RwBBox box{{100, 100, 100}, {-100, -100, -100}};
    RpWorld* world = RpWorldCreate(&box);
    RpWorldAddCamera(world, camera);
    xGlobals g0{};
    // The global is pointed at an object on this test's stack, so the old pointer is saved and has
    // to be put back before the function returns.
    xGlobals* saved = xglobals;
    xglobals = &g0;
    xglobals->currWorld = world;

    auto draw = [&] {
        BeginFrame();
        xModelRenderSingle(m);
        EndFrame();
        return Brightness(Pixel(kSize / 2, kSize / 2));
    };
    // With no light chosen the quad is black, which gives the later draws a baseline.
    const int dark = draw();
    EXPECT_EQ(dark, 0);

    // A point light in front of the quad, chosen for this frame.
    xLight* l = Make(Asset(0x700));
    // The quad stands at z = 5, so the light is 2 units in front of it and well inside its radius
    // of 10.
    xLightSetPos(l, xVec3{0, 0, 3});
    xLightSetRadius(l, 10.0f);
    xLightSetColor(l, 1.0f, 1.0f, 1.0f, 0.0f);
    xLightOfferModel(m, l, 1.0f);
    const int lit = draw();
    EXPECT_GT(lit, 300);
    EXPECT_EQ(m->lights[0], nullptr); // cleared after the draw
    // The light is still on and in place, yet the quad is dark again: lights have to be offered
    // anew for every draw.
    EXPECT_EQ(draw(), 0);

    // A kit with a directional light shining onto the quad's face.
    std::vector<u8> kitBytes(sizeof(xLightKitAsset) + sizeof(xLightKitLightAsset), 0);
    xLightKitAsset head{};
    head.lightCount = 1;
    xLightKitLightAsset rec{};
    rec.type = 2;
    rec.color = RwRGBAReal{0.5f, 0.5f, 0.5f, 1};
    rec.matrix[0] = 1;
    rec.matrix[5] = 1;
    rec.matrix[10] = -1; // the kit's at row is turned round: the light shines along +z
    // The kit data is one block with the header directly followed by its light records, so both
    // are copied into a single buffer.
    std::memcpy(kitBytes.data(), &head, sizeof(head));
    std::memcpy(kitBytes.data() + sizeof(head), &rec, sizeof(rec));
    xLightKit* kit = xLightKit_Prepare(kitBytes.data(), u32(kitBytes.size()));
    ASSERT_NE(kit, nullptr);
    m->LightKit = kit;
    const int kitLit = draw();
    // Half intensity gives about 127 in each of the three channels, 381 in sum; the tolerance
    // allows 2 per channel.
    EXPECT_NEAR(kitLit, 3 * 127, 6);

    // The kit is switched out of the world before it is destroyed, and the camera leaves the world
    // before the world goes.
    xLightKit_Enable(nullptr, world);
    xLightKit_Destroy(kit);
    xglobals = saved;
    RpWorldRemoveCamera(world, camera);
    RpWorldDestroy(world);
}

TEST_F(LightTest, LightCardFacesTheCameraInTheLightsColourAtFullBrightness)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    b.AddAtomic(0, b.AddGeometry(SceneTest::Quad(RwV3d{0, 0, 0}, 0.5f, 0)));
    RpAtomic* atomic = Load(b);
    ASSERT_NE(atomic, nullptr) << messages;
    xLight* l = Make(Asset(0x800));
    l->lightCard = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    ASSERT_NE(l->lightCard, nullptr);
    l->lightCard->Flags |= ModelInstance_Render;
    // Deliberately away from the light, so the check after the draw can tell the instance's own
    // matrix from the one used for drawing.
    l->lightCard->Mat[0] = Translation(9, 9, 9);
    l->lightCardScale = 2.0f;
    xLightSetPos(l, xVec3{0, 0, 4});
    xLightSetColor(l, 0.5f, 0.25f, 0.0f, 0.0f);
    BeginFrame();
    xLightRenderAll();
    EndFrame();
    // The card is drawn at the light, twice its size, facing the camera.
    EXPECT_GT(Covered(0, 0, kSize, kSize), 0u);
    const RpMaterial* m = atomic->geometry->matList.materials[0];
    // The colour is scaled until its largest channel is full and the intensity moves to alpha:
    // (0.5, 0.25, 0) becomes (1, 0.5, 0) with alpha 0.5, or 255, 127, 0 and 127 in bytes.
    EXPECT_EQ(m->color.red, 255);
    EXPECT_EQ(m->color.green, 127);
    EXPECT_EQ(m->color.blue, 0);
    EXPECT_EQ(m->color.alpha, 127);
    EXPECT_TRUE(atomic->geometry->flags & rpGEOMETRYMODULATEMATERIALCOLOR);
    // The instance's own matrix is put back.
    EXPECT_FLOAT_EQ(l->lightCard->Mat[0].pos.x, 9.0f);
    // A light that is off shows no card.
    xLightOn(l, false, 0.0f);
    BeginFrame();
    xLightRenderAll();
    EndFrame();
    EXPECT_EQ(Covered(0, 0, kSize, kSize), 0u);
    // The card is freed by the test that attached it, and the pointer is cleared so the scene exit
    // in TearDown does not find a freed instance.
    xModelInstanceFree(l->lightCard);
    l->lightCard = nullptr;
}

TEST_F(LightTest, EffectSpeedOfZeroOrLessRunsAtNormalSpeed)
{
    xLightEffectFlickerAsset fa{};
    fa.head.base.id = 0x901;
    fa.head.type = xStrHash(xLightEffectFlickerAsset::type_name());
    fa.head.version = xLightEffectFlickerAsset::VERSION;
    // Raw storage with the effect's alignment; Init sets up the effect inside it, and std::launder
    // gives a valid pointer to the object now living there.
    alignas(xLightEffectFlicker) u8 record[sizeof(xLightEffectFlicker)];
    xLightEffectFlicker::Init(record, &fa.head, u32(sizeof(fa)));
    xLightEffectFlicker* effect = std::launder(reinterpret_cast<xLightEffectFlicker*>(record));
    const struct
    {
        f32 asset;
        f32 used;
    } cases[] = {{0.0f, 1.0f}, {-2.0f, 1.0f}, {0.5f, 0.5f}, {3.0f, 3.0f}};
    for (const auto& c : cases)
    {
        xLightAsset a = Asset(0x900);
        a.lightEffectSpeed = c.asset;
        a.lightCardScale = 2.5f;
        xLight* l = Make(a);
        l->lightEffect = effect;
        // Set to something other than the asset's 2.5, so the value after the reset must have been
        // read from the asset again.
        l->lightCardScale = 1.0f;
        xLightResetEffect(l);
        EXPECT_FLOAT_EQ(l->lightEffectSpeed, c.used) << c.asset;
        EXPECT_FLOAT_EQ(l->lightCardScale, 2.5f);
    }
}

// The colour, effect and effect-speed events, with their reports.
TEST_F(LightTest, ColourAndEffectEventsDriveTheLight)
{
    xLight* l = Make(Asset(0xA00));
    // The event's parameters are red, green, blue and the blend time in seconds, giving the same 2
    // s blend as a direct xLightSetColor.
    const f32 colour[4] = {0.0f, 0.5f, 1.0f, 2.0f};
    std::string out = CapturePrinted([&] { xLightEventCB(nullptr, l, eEventSetColorIntensity, colour, nullptr, 0); });
    EXPECT_EQ(out.find("very high"), std::string::npos) << out;
    xLightUpdateAll(1.0f);
    ExpectColour(l->light.color, 0.5f, 0.5f, 0.625f);
    xLightUpdateAll(1.0f);
    ExpectColour(l->light.color, 0.0f, 0.5f, 1.0f);
    const f32 bytes[4] = {255.0f, 0.0f, 0.0f, 0.0f};
    out = CapturePrinted([&] { xLightEventCB(nullptr, l, eEventSetColorIntensity, bytes, nullptr, 0); });
#ifdef X_DEBUG // the reports are a development build's debug output
    EXPECT_NE(out.find("eEventSetColorIntensity is very high.  1.0 is full intensity.  Did you assume 0-255 "
                       "instead of 0.0-1.0?"),
              std::string::npos)
        << out;
#endif

    xLightEffectFlickerAsset fa{};
    fa.head.base.id = 0xA01;
    fa.head.type = xStrHash(xLightEffectFlickerAsset::type_name());
    fa.head.version = xLightEffectFlickerAsset::VERSION;
    alignas(xLightEffectFlicker) u8 record[sizeof(xLightEffectFlicker)];
    xLightEffectFlicker::Init(record, &fa.head, u32(sizeof(fa)));
    xLightEffectFlicker* effect = std::launder(reinterpret_cast<xLightEffectFlicker*>(record));

    // A start with the effect as parameter widget adopts it and restarts it
    // from the light's colour of that moment.
    const f32 half[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    // The time is 0, so the light takes this grey at once and the effect started next has a known
    // colour to record.
    xLightEventCB(nullptr, l, eEventSetColorIntensity, half, nullptr, 0);
    const f32 none[4] = {};
    xLightEventCB(nullptr, l, eEventStartLightEffect, none, effect, 0);
    EXPECT_EQ(l->lightEffect, effect);
    EXPECT_EQ(l->lightEffectRunning, 1);
    ExpectColour(l->flickerData.initialColor, 0.5f, 0.5f, 0.5f);
    // Stop without restoring, then start the same effect again without a
    // restart: the recorded colour stays.
    xLightEventCB(nullptr, l, eEventStopLightEffect, none, nullptr, 0);
    EXPECT_EQ(l->lightEffectRunning, 0);
    xLightEventCB(nullptr, l, eEventSetColorIntensity, colour, nullptr, 0);
    xLightEventCB(nullptr, l, eEventStartLightEffect, none, effect, 0);
    EXPECT_EQ(l->lightEffectRunning, 1);
    ExpectColour(l->flickerData.initialColor, 0.5f, 0.5f, 0.5f);

    const f32 speed[4] = {2.5f};
    xLightEventCB(nullptr, l, eEventSetLightEffectSpeed, speed, nullptr, 0);
    EXPECT_FLOAT_EQ(l->lightEffectSpeed, 2.5f);
    const f32 zero[4] = {0.0f};
    out = CapturePrinted([&] { xLightEventCB(nullptr, l, eEventSetLightEffectSpeed, zero, nullptr, 0); });
#ifdef X_DEBUG
    EXPECT_NE(out.find("Light effect speed must be positive."), std::string::npos) << out;
#endif
    // Checked in every build: only the report depends on X_DEBUG, while the fallback to normal
    // speed does not.
    EXPECT_FLOAT_EQ(l->lightEffectSpeed, 1.0f);
}
