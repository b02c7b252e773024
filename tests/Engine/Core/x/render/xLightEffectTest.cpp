// Light effects driving level lights (flicker and strobe: colours, fade
// times, stages, stopping, effect speed, asset checks) and the light-volume
// registry.

#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "xLightVolume.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "zBase.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// An asset built here by value is copied by Keep into a buffer that stays put, and xLightInit or
// an effect's Init, run through Light or Make, then builds the live object in a zeroed record.
// Attach joins the effect to the light, xLightUpdateAll advances the scene, and the tests read the
// result from the xLight's own fields. The three colour channels differ, so a mixed-up channel
// shows in the 0.8, 0.6, 0.4 the tests look for.
xLightAsset LightAsset(u32 id)
{
    xLightAsset a{};
    a.head.base.id = id;
    a.head.base.baseType = eLightType_Point;
    a.head.type = xStrHash(xLightAsset::type_name());
    a.head.version = xLightAsset::VERSION;
    a.lightType = eLightType_Point;
    a.lightEffectSpeed = 1.0f;
    a.lightFlags = k_XLIGHT_START_ON;
    a.lightColor = _xFColor{0.8f, 0.6f, 0.4f, 1.0f};
    a.lightSphere = xSphere{{0, 0, 0}, 5};
    return a;
}

// One variation serves the three colour channels, while alpha gets 0, so the alpha of a picked
// colour stays at the light's 1.0. A randomRate of 0 makes the flicker time exactly `rate`.
xLightEffectFlickerAsset FlickerAsset(f32 var, f32 rate, f32 randomRate, f32 blend, u32 flags = 0)
{
    xLightEffectFlickerAsset a{};
    a.head.base.id = 0xF11C;
    a.head.base.baseType = eBaseTypeLightEffectFlicker;
    a.head.type = xStrHash(xLightEffectFlickerAsset::type_name());
    a.head.version = xLightEffectFlickerAsset::VERSION;
    a.maxColorVariation = _xFColor{var, var, var, 0.0f};
    a.flickerRate = rate;
    a.randomFlickerRate = randomRate;
    a.blendTime = blend;
    a.flags = flags;
    return a;
}

// Mind the order: up before down, maximum before minimum. The light goes down first, so the first
// phase uses the second of each pair, fadeDown and timeMin.
xLightEffectStrobeAsset StrobeAsset(const _xFColor& minColor, f32 fadeUp, f32 fadeDown, f32 timeMax, f32 timeMin,
                                    f32 randomMax = 0.0f, f32 randomMin = 0.0f)
{
    xLightEffectStrobeAsset a{};
    a.head.base.id = 0x57B0;
    a.head.base.baseType = eBaseTypeLightEffectStrobe;
    a.head.type = xStrHash(xLightEffectStrobeAsset::type_name());
    a.head.version = xLightEffectStrobeAsset::VERSION;
    a.minColor = minColor;
    a.fadeUpTime = fadeUp;
    a.fadeDownTime = fadeDown;
    a.timeMax = timeMax;
    a.timeMin = timeMin;
    a.randomTimeMax = randomMax;
    a.randomTimeMin = randomMin;
    return a;
}

// Alpha is not compared. The tolerance is absolute, wide enough for the rounding of a fade worked
// out in floats.
void ExpectColour(const _xFColor& c, f32 r, f32 g, f32 b, const char* what = "")
{
    EXPECT_NEAR(c.r, r, 1e-5f) << what;
    EXPECT_NEAR(c.g, g, 1e-5f) << what;
    EXPECT_NEAR(c.b, b, 1e-5f) << what;
}
} // namespace

// Lights made in one test stay in the scene until TearDown, so xLightUpdateAll also advances those
// from earlier passes of a loop.
class LightEffectTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The 8 MiB arena and the memory manager come up before the model fixture and the scene;
        // TearDown goes the other way and ends with xMemExit.
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        ModelTest::SetUp();
        xModelInit();
        xModelPoolInit(2, 16);
        xLightSceneInit();
        // Restarts the random sequence, so the flicker draws do not depend on which tests ran
        // before.
        xrand_RandomInit();
    }
    void TearDown() override
    {
        // The scene has to let go of its lights before their storage in `records` is freed. The
        // assets go after the records, since effects keep a pointer to theirs in tasset.
        xLightSceneExit();
        records.clear();
        assets.clear();
        ModelTest::TearDown();
        xMemExit();
    }

    // A buffer that outlives the objects built in it.
    template <class T>
    T* Keep(const T& value)
    {
        // The vector owns pointers to separate heap blocks, so when it grows the blocks stay where
        // they are and pointers handed out earlier remain good. No destructor runs for the T built
        // here, which is fine for plain asset structs.
        assets.push_back(std::make_unique<u8[]>(sizeof(T)));
        return new (assets.back().get()) T(value);
    }
    // make_unique zero-fills the array, so an Init starts from zeroed storage. The bytes are
    // released without a destructor call on whatever was built in them.
    u8* Record(std::size_t size)
    {
        records.push_back(std::make_unique<u8[]>(size));
        return records.back().get();
    }

    xLight* Light()
    {
        // The id is taken before this light's own record is added, and `records` does not shrink
        // during a test, so ids differ: 0x100 for a first light, then 0x102 if one effect was made
        // in between.
        xLightAsset* a = Keep(LightAsset(0x100 + u32(records.size())));
        u8* r = Record(sizeof(xLight));
        xLightInit(r, &a->head, u32(sizeof(xLightAsset)));
        // The bytes now hold an object built by xLightInit; launder gives a pointer that may be
        // used to reach it.
        return std::launder(reinterpret_cast<xLight*>(r));
    }

    // `size` is what Init is told, not what is stored: the kept copy is whole even when a test
    // passes a smaller number to play a truncated asset. Output is captured on every call and
    // handed over when `printed` is given.
    template <class Effect, class Asset>
    Effect* Make(const Asset& asset, u32 size = sizeof(Asset), std::string* printed = nullptr)
    {
        Asset* a = Keep(asset);
        u8* r = Record(sizeof(Effect));
        const std::string out = CapturePrinted([&] { Effect::Init(r, &a->head, size); });
        if (printed)
        {
            *printed = out;
        }
        return std::launder(reinterpret_cast<Effect*>(r));
    }

    // The light under the effect, started as a reset starts it.
    static void Attach(xLight* l, xLightEffectBase* e)
    {
        // The pointer must be set first, as the reset works on the effect it finds on the light.
        // Afterwards lightEffectRunning is true and a strobe stands at stage 1.
        l->lightEffect = e;
        xLightResetEffect(l);
    }

    std::vector<std::unique_ptr<u8[]>> assets;
    std::vector<std::unique_ptr<u8[]>> records;
};

TEST_F(LightEffectTest, FlickerWithoutColourVariationHoldsTheLightsColour)
{
    xLight* l = Light();
    Attach(l, Make<xLightEffectFlicker>(FlickerAsset(0.0f, 0.05f, 0.1f, 0.02f)));
    EXPECT_TRUE(l->lightEffectRunning);
    // 120 frames are 2 s. With flicker times between 0.05 and 0.15 s, the effect picks a colour
    // about a dozen times or more, and each pick must equal the initial colour.
    for (s32 frame = 0; frame < 120; frame++)
    {
        xLightUpdateAll(1.0f / 60.0f);
        ExpectColour(l->light.color, 0.8f, 0.6f, 0.4f);
    }
}

TEST_F(LightEffectTest, FlickerFadesEachNewColourOverTheShorterOfBlendAndFlickerTime)
{
    const struct
    {
        f32 flickerTime;
        f32 fade;
    } cases[] = {{0.5f, 0.1f}, {0.05f, 0.05f}};
    // The blend time is 0.1 in both cases. A flicker time of 0.5 leaves room for the full 0.1
    // fade; one of 0.05 cuts the fade to 0.05, so it is done when the next colour is due.
    for (const auto& c : cases)
    {
        xLight* l = Light();
        Attach(l, Make<xLightEffectFlicker>(FlickerAsset(0.5f, c.flickerTime, 0.0f, 0.1f)));
        // The first update after the start picks a colour at once.
        xLightUpdateAll(0.01f);
        // The full time is still there after an update of 0.01: the step that picks a colour is
        // not taken off the new time.
        EXPECT_FLOAT_EQ(l->flickerData.time, c.flickerTime);
        EXPECT_FLOAT_EQ(l->totalTransTime, c.fade) << c.flickerTime;
        EXPECT_FLOAT_EQ(l->endColor.a, 1.0f);
        // The next colour comes once the flicker time has run out.
        const _xFColor first = l->endColor;
        // Leaves 0.02 s on the clock, so the target colour must not change yet. The 0.03 that
        // follows runs it out, and the time is set afresh without carrying over the extra 0.01.
        xLightUpdateAll(c.flickerTime - 0.02f);
        EXPECT_FLOAT_EQ(l->endColor.r, first.r);
        xLightUpdateAll(0.03f);
        EXPECT_FLOAT_EQ(l->flickerData.time, c.flickerTime);
    }
}

// Each channel is the initial colour dimmed by variation x a random value in
// [0, 1]; drawn once for all channels with flag bit 0, else per channel,
// after the draw for the flicker time.
TEST_F(LightEffectTest, FlickerColourComesFromTheSeededRandomSource)
{
    for (u32 flags : {0u, k_XLIGHTEFFECT_FLICKER_CHANNELS_TOGETHER})
    {
        xLight* l = Light();
        Attach(l, Make<xLightEffectFlicker>(FlickerAsset(0.5f, 0.2f, 0.3f, 0.0f, flags)));
        // The test reseeds, makes the draws itself in the order the effect makes them, then
        // reseeds so that the effect meets the same values. An extra draw or a changed order in
        // the effect breaks the match.
        xrand_RandomInit();
        const f32 time = 0.2f + xrand_GenRandFloat() * 0.3f;
        f32 v[3];
        // With a draw of 0.5, for example, red becomes 0.8 * (1 - 0.5 * 0.5) = 0.6.
        v[0] = xrand_GenRandFloat();
        v[1] = flags ? v[0] : xrand_GenRandFloat();
        v[2] = flags ? v[0] : xrand_GenRandFloat();
        xrand_RandomInit();
        // On the second pass the first light is updated too, but its flicker time is at least 0.2
        // s and only 0.02 s have gone by, so it takes nothing from the sequence.
        xLightUpdateAll(0.01f);
        EXPECT_FLOAT_EQ(l->flickerData.time, time);
        // A blend time of 0 sets the colour at once.
        ExpectColour(l->light.color, 0.8f * (1.0f - 0.5f * v[0]), 0.6f * (1.0f - 0.5f * v[1]),
                     0.4f * (1.0f - 0.5f * v[2]), flags ? "together" : "per channel");
        if (!flags)
        {
            // Were the two draws equal, the per-channel case would look the same as the shared one
            // and prove nothing.
            EXPECT_NE(v[0], v[1]);
        }
    }
}

TEST_F(LightEffectTest, StrobeWithZeroTimesAlternatesOnEveryUpdate)
{
    xLight* l = Light();
    Attach(l, Make<xLightEffectStrobe>(StrobeAsset(_xFColor{0.1f, 0.2f, 0.3f, 1.0f}, 0, 0, 0, 0)));
    // Stage 1 is the maximum, where a reset leaves the strobe with no time left, so the first
    // update goes to the minimum.
    EXPECT_EQ(l->strobeData.stage, 1);
    // An update makes one stage change even though zero times leave the next one due at once, and
    // without a fade the colour arrives in that same update.
    for (s32 frame = 0; frame < 6; frame++)
    {
        xLightUpdateAll(1.0f / 60.0f);
        if (frame % 2 == 0)
        {
            ExpectColour(l->light.color, 0.1f, 0.2f, 0.3f, "minimum");
            EXPECT_EQ(l->strobeData.stage, 0);
        }
        else
        {
            ExpectColour(l->light.color, 0.8f, 0.6f, 0.4f, "maximum");
            EXPECT_EQ(l->strobeData.stage, 1);
        }
    }
}

TEST_F(LightEffectTest, StrobeFadesAndHoldsByItsTimes)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so nothing below it runs without X_DEBUG.
    GTEST_SKIP() << "development configurations only";
#endif
    xLight* l = Light();
    Attach(l, Make<xLightEffectStrobe>(StrobeAsset(_xFColor{0, 0, 0, 1}, 0.25f, 0.5f, 2.0f, 1.0f, 0.0f, 0.0f)));
    // Down first: fade 0.5, then 1.0 at the minimum.
    xLightUpdateAll(0.0f);
    // An update of zero length is enough, because the time starts at 0 and a change is due when it
    // has run out.
    EXPECT_EQ(l->strobeData.stage, 0);
    // The stage time covers fade and hold together: 0.5 + 1.0.
    EXPECT_FLOAT_EQ(l->strobeData.time, 1.5f);
    EXPECT_FLOAT_EQ(l->totalTransTime, 0.5f);
    xLightUpdateAll(0.25f);
    // 0.25 s of a 0.5 s fade from 0.8, 0.6, 0.4 towards black.
    ExpectColour(l->light.color, 0.4f, 0.3f, 0.2f, "half way down");
    // 0.25 + 1.25 uses up the 1.5 exactly; these values have no rounding error in binary floats,
    // so the change falls in this update.
    xLightUpdateAll(1.25f);
    // Up: fade 0.25, then 2.0 at the maximum.
    EXPECT_EQ(l->strobeData.stage, 1);
    EXPECT_FLOAT_EQ(l->strobeData.time, 2.25f);
    EXPECT_FLOAT_EQ(l->totalTransTime, 0.25f);
    xLightUpdateAll(0.25f);
    ExpectColour(l->light.color, 0.8f, 0.6f, 0.4f, "back up");

    // Clearing the time as well makes the next update choose a stage, which is where a number
    // other than 0 or 1 gets reported.
    l->strobeData.stage = 7;
    l->strobeData.time = 0.0f;
    const std::string out = CapturePrinted([] { xLightUpdateAll(0.1f); });
    EXPECT_NE(out.find("Unknown Strobe Stage"), std::string::npos) << out;
}

TEST_F(LightEffectTest, StoppingClearsRunningAndRestoresTheColourOnlyWhenAsked)
{
    for (bool restore : {false, true})
    {
        xLight* l = Light();
        // A variation of 1 lets the new colour fall anywhere from black to the initial one; the
        // fade takes 0.5 s within a flicker time of 1 s.
        xLightEffectFlicker* e = Make<xLightEffectFlicker>(FlickerAsset(1.0f, 1.0f, 0.0f, 0.5f));
        Attach(l, e);
        xLightUpdateAll(0.01f);
        xLightUpdateAll(0.25f); // half way through the fade to the new colour
        const _xFColor mid = l->light.color;
        e->StopEffect(*l, restore);
        EXPECT_FALSE(l->lightEffectRunning);
        // 1.5 s in all, past both the 0.25 s left of the fade and the rest of the flicker time.
        for (s32 frame = 0; frame < 3; frame++)
        {
            xLightUpdateAll(0.5f);
        }
        if (restore)
        {
            // The fade under way does not cover the restored colour.
            ExpectColour(l->light.color, 0.8f, 0.6f, 0.4f, "restored");
        }
        else
        {
            // The fade finishes; no further colour is picked.
            ExpectColour(l->light.color, l->endColor.r, l->endColor.g, l->endColor.b, "kept");
            // The target is darker than the initial colour, so the finished fade lies below its
            // half-way point: a red target of 0.4 gives 0.6 at `mid`.
            EXPECT_LT(l->light.color.r, mid.r);
        }
        // Started again without restart: carries on from its state.
        e->StartEffect(*l, false);
        EXPECT_TRUE(l->lightEffectRunning);
        // The reference colour is still the light's own. Taking the dimmed current colour instead
        // would make the light darker with each stop and start.
        EXPECT_FLOAT_EQ(l->flickerData.initialColor.r, 0.8f);
    }
}

TEST_F(LightEffectTest, EffectTimeRunsAtOneOverTheLightsEffectSpeed)
{
    xLight* l = Light();
    Attach(l, Make<xLightEffectStrobe>(StrobeAsset(_xFColor{0, 0, 0, 1}, 0, 0, 1.0f, 1.0f)));
    l->lightEffectSpeed = 2.0f;
    // Starts the 1 s hold at the minimum, so the steps below are measured from its beginning.
    xLightUpdateAll(0.0f);
    EXPECT_EQ(l->strobeData.stage, 0);
    xLightUpdateAll(1.5f); // 0.75 s of effect time
    EXPECT_EQ(l->strobeData.stage, 0);
    // Adds 0.3 s of effect time, 1.05 s in total, which is past the 1 s hold.
    xLightUpdateAll(0.6f);
    EXPECT_EQ(l->strobeData.stage, 1);
    // A light that is off runs no effect.
    xLightOn(l, false, 0.0f);
    // Would be 5 s of effect time, enough to leave the stage if the light were on.
    xLightUpdateAll(10.0f);
    EXPECT_EQ(l->strobeData.stage, 1);
}

TEST_F(LightEffectTest, AssetsAreCheckedAndShortOnesAreNeverRead)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string out;
    xLightEffectFlickerAsset bad = FlickerAsset(0.5f, 0.1f, 0.1f, 0.1f);
    bad.head.version = 2;
    xLightEffectFlicker* f = Make<xLightEffectFlicker>(bad, sizeof(bad), &out);
    EXPECT_NE(out.find("Wrong version: 2 (expected 1)"), std::string::npos) << out;
    // A wrong version is reported but the asset stays in use, unlike a wrong size, which leaves
    // tasset null.
    EXPECT_NE(f->tasset, nullptr);

    xLightEffectStrobeAsset s = StrobeAsset(_xFColor{0, 0, 0, 1}, 0, 0, 0, 0);
    // The expected size counts the links behind the struct: 56 bytes plus 32 for one link makes
    // 88.
    s.head.base.linkCount = 1; // its link is missing
    xLightEffectStrobe* st = Make<xLightEffectStrobe>(s, sizeof(s), &out);
    EXPECT_NE(out.find("Wrong asset size: 56 (expected 88)"), std::string::npos) << out;
    EXPECT_EQ(st->tasset, nullptr);
    // Type and id are set even when the asset is turned down, so the object can still be
    // recognised and named.
    EXPECT_EQ(st->baseType, eBaseTypeLightEffectStrobe);
    EXPECT_EQ(st->id, 0x57B0u);
    xLightEffectFlicker* shortFlicker = Make<xLightEffectFlicker>(FlickerAsset(1, 0, 0, 0), 40, &out);
    EXPECT_EQ(shortFlicker->tasset, nullptr);

    // Such an effect runs on a light without changing it.
    xLight* l = Light();
    // With a null tasset the start and the update have no settings to work from and must leave the
    // light's colour alone.
    Attach(l, st);
    xLightUpdateAll(0.1f);
    ExpectColour(l->light.color, 0.8f, 0.6f, 0.4f);
    EXPECT_STREQ(shortFlicker->GetEffectName(), "ID:0xf11c");
}

TEST_F(LightEffectTest, OnlyFlickersAndStrobesAreLightEffects)
{
    // One object serves all cases with just its type byte changed, so the answer can rest on
    // nothing else.
    xBase b{};
    EXPECT_FALSE(xLightEffectIsValid(nullptr));
    const struct
    {
        u8 type;
        bool valid;
    } cases[] = {{eBaseTypeLightEffectFlicker, true},
                 {eBaseTypeLightEffectStrobe, true},
                 {eBaseTypeLight, false},
                 {eBaseTypeCamTransitionTime, false}};
    for (const auto& c : cases)
    {
        b.baseType = c.type;
        // The cast prints the type as a number; a u8 would be streamed as a character.
        EXPECT_EQ(xLightEffectIsValid(&b), c.valid) << int(c.type);
    }
}

// ---- Light volumes ----------------------------------------------------------

namespace
{
// Calls create() on construction, ahead of any activate(), and has an empty render() so that
// render_all can be run on it.
struct TestVolume final : xLightVolume
{
    TestVolume() { create(); }
    void render() override {}
};
} // namespace

TEST_F(LightEffectTest, LightVolumeRegistryHolds64AndRemovesByMovingTheLast)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xLightVolume::scene_enter();
    ASSERT_NE(xLightVolume::activities, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(xLightVolume::activities) % 32, 0u);
    // Sized once and not grown: the registry's entries point back at their owners, so an active
    // volume must not move in memory.
    std::vector<TestVolume> v(65);
    for (s32 i = 0; i < 64; i++)
    {
        ASSERT_TRUE(v[i].activate()) << i;
    }
    // The 65th is turned away with a plain false, and the volume stays inactive.
    EXPECT_FALSE(v[64].activate());
    EXPECT_FALSE(v[64].active());
    EXPECT_EQ(xLightVolume::activities_used, 64u);

    // Back to three, then the first of them leaves: the third takes its entry.
    for (s32 i = 63; i >= 3; i--)
    {
        v[i].deactivate();
    }
    // Saved now because deactivating clears the volume's own pointer to its entry.
    xLightVolume::activity_type* first = v[0].activity;
    v[0].deactivate();
    EXPECT_FALSE(v[0].active());
    EXPECT_EQ(xLightVolume::activities_used, 2u);
    // Both directions of the link have to follow the move: the volume's pointer to its entry and
    // the entry's pointer to its owner.
    EXPECT_EQ(v[2].activity, first);
    EXPECT_EQ(first->owner, &v[2]);
    EXPECT_EQ(v[1].activity->owner, &v[1]);

    // Misuse is reported and changes nothing.
    std::string out = CapturePrinted([&] { v[0].deactivate(); });
    EXPECT_NE(out.find("activity != 0"), std::string::npos) << out;
    // Adding an active volume again still returns true, as it is in the registry, but takes no
    // second entry.
    out = CapturePrinted([&] { EXPECT_TRUE(v[1].activate()); });
    EXPECT_NE(out.find("Added light volume more than once."), std::string::npos) << out;
    EXPECT_EQ(xLightVolume::activities_used, 2u);

    // A scene reset empties the registry.
    xLightVolume::reset_all();
    EXPECT_EQ(xLightVolume::activities_used, 0u);
    // The reset also clears the volumes' own pointers; a stale one would make the activate() below
    // look like a second add.
    EXPECT_FALSE(v[1].active());
    EXPECT_FALSE(v[2].active());
    EXPECT_TRUE(v[1].activate());
    xLightVolume::render_all();
    xLightVolume::scene_exit();
}
