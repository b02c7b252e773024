// The cooking widgets: the deflection and direction widgets' values, the
// twiddler's input range, the pour widget's fill, spill, score and its
// refusals, and the pour stream's emission and particles.

#include "DevReports.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xString.h"
#include "zBase.h"
#include "zMiniMEWidgets.h"
#include "zPourStream.h"
#include "zPourStreamBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Got
{
    u32 event;
    f32 p0, p1;
};
std::vector<Got> gGot;

s32 Receive(xBase*, xBase*, u32 event, const f32* p, xBase*, u32)
{
    // An event may come without parameters, so a null pointer is recorded as zeros. Only the first
    // two values are kept.
    gGot.push_back({event, p ? p[0] : 0.0f, p ? p[1] : 0.0f});
    return 1;
}

template <class A>
void Head(A& a, u32 id, u8 baseType)
{
    // Fills the header fields the asset types share. The type hash and version come from the asset
    // type itself, so A must have a static type_name() and VERSION.
    a.head.base.id = id;
    a.head.base.baseType = baseType;
    a.head.base.baseFlags = k_XBASE_ENABLED;
    a.head.type = xStrHash(A::type_name());
    a.head.version = A::VERSION;
}

struct WidgetTest : ::testing::Test
{
    xBase out{};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        // zAnalogInput keeps static state such as numPours, which outlives a single widget. It is
        // therefore reset both before and after each test, and in TearDown while the heap still
        // exists.
        zAnalogInput::SceneExit();
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
        gGot.clear();
        out.id = 0x777;
        out.baseType = eBaseTypeCounter;
        out.baseFlags = k_XBASE_ENABLED;
        // Makes this object the receiving end: a widget whose output points to it has its events
        // recorded by Receive.
        out.eventFunc = Receive;
    }
    void TearDown() override
    {
        zAnalogInput::SceneExit();
        xMemExit();
    }
};

TEST_F(WidgetTest, DeflectionSendsHalfAtRestAndTheEndsWhenPushed)
{
    zAnalogInputDeflectionAsset a{};
    Head(a, 1, eBaseTypeAnalogInputDeflection);
    a.axis = 1;
    zAnalogInputDeflection w(&a);
    w.output[0] = &out;
    struct
    {
        // The value maps -1..1 onto 0..1 as (y + 1) / 2, so a stick at rest sends 0.5. Since 0.5
        // could also be a deflected stick passing by, the second parameter tells the two apart: 0
        // at rest and 1 when pushed.
        f32 y, value, deflected;
    } cases[] = {{0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
    for (const auto& c : cases)
    {
        gGot.clear();
        mPad[0].analog[0].offset.y = c.y;
        w.Update(1.0f / 60.0f);
        ASSERT_EQ(gGot.size(), 1u);
        EXPECT_EQ(gGot[0].event, (u32)eEventAnalogDeflection);
        EXPECT_FLOAT_EQ(gGot[0].p0, c.value);
        EXPECT_EQ(gGot[0].p1, c.deflected);
    }
}

TEST_F(WidgetTest, DirectionSendsAQuarterTurnAheadOfTheStickAngle)
{
    zAnalogInputDirectionAsset a{};
    Head(a, 2, eBaseTypeAnalogInputDirection);
    zAnalogInputDirection w(&a);
    w.output[1] = &out;
    const f32 pi = 3.14159265f;
    struct
    {
        // The value is the angle as a part of a turn plus a quarter: pi gives 0.5 + 0.25 = 0.75.
        // The angles 1.2 pi and 1.5 pi both send 0. With the stick nearly centred, at 0.05, the
        // angle is ignored: the value is 0 and the second parameter 1.
        f32 mag, ang, value, centred;
    } cases[] = {{1, 0, 0.25f, 0},        {1, pi / 2, 0.5f, 0},    {1, pi, 0.75f, 0},
                 {1, 1.5f * pi, 0.0f, 0}, {1, 1.2f * pi, 0.0f, 0}, {0.05f, pi, 0.0f, 1}};
    for (const auto& c : cases)
    {
        gGot.clear();
        mPad[0].analog[0].mag = c.mag;
        mPad[0].analog[0].ang = c.ang;
        w.Update(1.0f / 60.0f);
        ASSERT_EQ(gGot.size(), 1u);
        EXPECT_NEAR(gGot[0].p0, c.value, 1e-5) << c.ang;
        EXPECT_EQ(gGot[0].p1, c.centred);
    }
}

TEST_F(WidgetTest, ATwiddlerWithoutARangeWidensItInTheObject)
{
    zAnalogInputTwiddlerAsset a{};
    Head(a, 3, eBaseTypeAnalogInputTwiddler);
    a.inputMin = a.inputMax = 2.0f;
    const std::string out = CapturePrinted([&] {
        zAnalogInputTwiddler w(&a);
        EXPECT_FLOAT_EQ(w.inputMax, 2.01f);
        // The range is widened by 0.01 and the factor is its inverse, 1 / 0.01 = 100. The
        // tolerance is needed because 2.01 - 2 is not exact in a float. An unwidened range would
        // mean dividing by zero.
        EXPECT_NEAR(w.inputNorm, 100.0f, 0.01f);
    });
    EXPECT_EQ(a.inputMax, 2.0f); // the asset stays as packed
    EXPECT_REPORT(out.find("twiddlee != NULL") != std::string::npos, true);
}

zCMGPourWidgetAsset PourAsset(u32 id)
{
    zCMGPourWidgetAsset a{};
    Head(a, id, eBaseTypeCMGPourWidget);
    // With volume, flow rate and weight all 1, full input fills the vessel in one second, and the
    // score of a full vessel equals fillWeight. The tests change just the field they are about.
    a.volume = 1.0f;
    a.fillInputID = 0x10;
    a.fillInputType = 1;
    a.fillInputMin = 0.5f;
    a.fillInputMax = 1.0f;
    a.fillFlowRate = 1.0f;
    a.fillWeight = 1.0f;
    return a;
}

// Pours for `seconds` at input `value`, then lets go; returns what the
// widget printed.
std::string Pour(zCMGPourWidget& w, f32 value, f32 seconds)
{
    xBase input{};
    input.id = w.asset->fillInputID;
    return CapturePrinted([&] {
        const f32 start[4] = {};
        w.EventCB(nullptr, eEventStart, start, nullptr, 0);
        const f32 p[4] = {value, 1, 0, 0};
        w.EventCB(&input, eEventAnalogDeflection, p, nullptr, 0);
        // Events only set the input; the pouring happens in Update. One step more than the time
        // asked for is run, so 2 s are 129 steps. After the input drops to 0, a last Update lets
        // the widget notice the end and print its score.
        for (s32 i = 0; i < (s32)(seconds * 64.0f) + 1; i++)
        {
            w.Update(1.0f / 64.0f);
        }
        const f32 off[4] = {0, 0, 0, 0};
        w.EventCB(&input, eEventAnalogDeflection, off, nullptr, 0);
        w.Update(1.0f / 64.0f);
    });
}

TEST_F(WidgetTest, PouringFillsSpillsAndScoresTheFill)
{
    zCMGPourWidgetAsset a = PourAsset(4);
    a.spillWeight = -1.0f;
    zCMGPourWidget w(&a);
    w.flowOutput = &out;
    const std::string printed = Pour(w, 1.0f, 2.0f); // twice the volume
    EXPECT_FLOAT_EQ(w.fill, 1.0f);                   // the vessel is full; the rest spilt
    // 129 steps of 1/64 s pour 2.016, of which 1 fills the vessel and 1.016 is spilt, hence the
    // tolerance. Weighted 1 and -1 the two nearly cancel, so the score sent is 0.
    EXPECT_NEAR(w.spill, 1.0f, 0.02f);
    EXPECT_FALSE(w.started);
    EXPECT_NE(printed.find("Pour widget score:"), std::string::npos);
    EXPECT_NE(printed.find("(0)"), std::string::npos);
}

TEST_F(WidgetTest, ScoresRoundAndClampToZeroToTen)
{
    struct
    {
        f32 weight;
        // The full vessel makes the raw score equal to the weight, which is rounded and held
        // within 0 to 10: 4.6 becomes 5, 12 becomes 10 and -3 becomes 0. The brackets keep "(0)"
        // from matching inside "(10)".
        const char* sent;
    } cases[] = {{10.4f, "(10)"}, {12.0f, "(10)"}, {-3.0f, "(0)"}, {4.6f, "(5)"}};
    for (const auto& c : cases)
    {
        zCMGPourWidgetAsset a = PourAsset(5);
        a.fillWeight = c.weight;
        zCMGPourWidget w(&a);
        const std::string printed = Pour(w, 1.0f, 1.5f); // fills exactly the volume
        EXPECT_NE(printed.find(c.sent), std::string::npos) << c.weight << printed.substr(printed.size() - 60);
        // SetUp runs once for the whole table, so the static widget state is reset here for the
        // next case.
        zAnalogInput::SceneExit();
    }
}

TEST_F(WidgetTest, AnInputRangeWithoutWidthPoursAtTheFullRate)
{
    zCMGPourWidgetAsset a = PourAsset(6);
    a.volume = 100.0f;
    // With both ends at 0.5, scaling the input of 0.5 to its range would be 0 / 0. The widget must
    // take it as full flow instead: 64 steps of 1/64 s at rate 1 give a fill of 1, far below the
    // volume of 100.
    a.fillInputMax = a.fillInputMin;
    zCMGPourWidget w(&a);
    xBase input{};
    input.id = a.fillInputID;
    CapturePrinted([&] {
        w.EventCB(nullptr, eEventStart, nullptr, nullptr, 0);
        const f32 p[4] = {0.5f, 0, 0, 0};
        w.EventCB(&input, eEventAnalogDeflection, p, nullptr, 0);
        for (s32 i = 0; i < 64; i++)
        {
            w.Update(1.0f / 64.0f);
        }
    });
    EXPECT_TRUE(std::isfinite(w.fill));
    EXPECT_NEAR(w.fill, 1.0f, 1e-4);
}

TEST_F(WidgetTest, AVesselWithoutVolumeAndASeventeenthWidgetAreRefused)
{
    zCMGPourWidgetAsset empty = PourAsset(7);
    empty.volume = 0.0f;
    std::string printed = CapturePrinted([&] { zCMGPourWidget w(&empty); });
    EXPECT_REPORT(printed.find("has no volume") != std::string::npos, true);
    EXPECT_EQ(zAnalogInput::numPours, 0);

    // All 17 assets exist before the first widget is made. The widgets keep pointers to them, so
    // the vector must not grow, and thereby move its elements, while they live.
    std::vector<zCMGPourWidgetAsset> assets(17, PourAsset(8));
    std::vector<zCMGPourWidget*> widgets;
    printed = CapturePrinted([&] {
        for (auto& a : assets)
        {
            widgets.push_back(new zCMGPourWidget(&a));
        }
    });
    EXPECT_EQ(zAnalogInput::numPours, 16);
    EXPECT_REPORT(printed.find("numPours < maxWidgets") != std::string::npos, true);
    for (auto* w : widgets)
    {
        // The seventeenth widget is refused a place in the list but is still an object, so all 17
        // are deleted.
        delete w;
    }
}

// Pour streams -----------------------------------------------------------------

namespace PS = zFX::zPourStreamParticleSystem;

struct StreamTest : WidgetTest
{
    void SetUp() override
    {
        // The base fixture comes first because it sets up the heap; TearDown goes the other way
        // round and shuts the streams down while the heap still exists.
        WidgetTest::SetUp();
        zPourStreamManager::Init();
    }
    void TearDown() override
    {
        zPourStreamManager::ShutDown();
        WidgetTest::TearDown();
    }
};

TEST_F(StreamTest, HalfTheValueAtSixtyFramesEmitsFourOrFiveAFrameWithTheCarry)
{
    const s32 sys = PS::register_texture(0x1234);
    PS::config cfg = PS::default_config;
    // A life of 100 s outlasts the test, so no particle dies and the growth of the count is
    // exactly what a frame emitted.
    cfg.min_life = cfg.max_life = 100.0f;
    const xVec3 at = {0, 0, 0}, up = {0, 1, 0}, still = {0, 0, 0};
    f32 carry = 0.0f;
    s32 before = 0, total = 0;
    for (s32 f = 0; f < 60; f++)
    {
        // At value 0.5 the rate is 250 a second, or 4.17 a frame. The fraction stays in the carry,
        // which must come back in from one call to the next: about every sixth frame it adds up to
        // a fifth particle. Without it the total would be 240.
        PS::emit(at, up, carry, still, 1.0f / 60.0f, &cfg, 1.0f, 0.5f, sys);
        const s32 now = zPourStreamBatch::ParticleCount(PS::system_id(sys));
        const s32 n = now - before;
        EXPECT_TRUE(n == 4 || n == 5) << f << ": " << n;
        EXPECT_GE(carry, 0.0f);
        EXPECT_LT(carry, 1.0f);
        before = now;
        total = now;
    }
    EXPECT_NEAR(total, 250, 1);
}

TEST_F(StreamTest, WithoutAFadeStartParticlesKeepTheirGlowUntilTheyDie)
{
    const s32 sys = PS::register_texture(0x1234);
    PS::config cfg = PS::default_config;
    cfg.min_life = cfg.max_life = 0.5f;
    const xVec3 at = {0, 0, 0}, up = {0, 1, 0}, still = {0, 0, 0};
    f32 carry = 0.0f;
    PS::emit(at, up, carry, still, 1.0f / 60.0f, &cfg, 1.0f, 1.0f, sys);
    const u32 id = PS::system_id(sys);
    ASSERT_GT(zPourStreamBatch::ParticleCount(id), 0);
    // 25 frames are 0.42 s, inside the life of 0.5 s, so the particles must still be there at full
    // glow: 255 * 0.3 = 76.5, cut to 76. The 20 frames after this bring the age to 0.75 s, when
    // all must be gone.
    for (s32 f = 0; f < 25; f++)
    {
        zPourStreamBatch::Update(1.0f / 60.0f);
        const zPourStreamBatch::render_pool* pool = zPourStreamBatch::Pool(id);
        ASSERT_NE(pool, nullptr);
        for (s32 i = 0; i < pool->used; i++)
        {
            EXPECT_EQ(pool->slots[i].a, (u8)(s32)(255.0f * 0.3f));
            EXPECT_GE(pool->slots[i].u1 - pool->slots[i].u0, 0.5f - 1e-6f);
        }
    }
    for (s32 f = 0; f < 20; f++)
    {
        zPourStreamBatch::Update(1.0f / 60.0f);
    }
    EXPECT_EQ(zPourStreamBatch::ParticleCount(id), 0);
}

TEST_F(StreamTest, SceneExitLetsTheNextSceneRegisterItsTextures)
{
    PS::config cfg = PS::default_config;
    const xVec3 at = {0, 0, 0}, up = {0, 1, 0}, still = {0, 0, 0};
    f32 carry = 0.0f;
    EXPECT_EQ(PS::register_texture(0xAAAA), 0);
    PS::emit(at, up, carry, still, 1.0f / 60.0f, &cfg, 1.0f, 1.0f, 0);
    // The first emission sets the particle systems up, and after that no texture can be registered
    // until ShutDown. A late call is reported and returns 0, which is also a valid index, so the
    // return value alone does not show the refusal.
    EXPECT_FALSE(PS::need_setup);
    std::string printed = CapturePrinted([] { EXPECT_EQ(PS::register_texture(0xBBBB), 0); });
    EXPECT_REPORT(printed.find("need_setup == true") != std::string::npos, true);

    // Opens registration again, with indices starting from 0, and takes the old particles along:
    // index 0 is empty at the end. TearDown calls ShutDown once more, so it has to cope with a
    // repeated call.
    zPourStreamManager::ShutDown();
    printed = CapturePrinted([] {
        EXPECT_EQ(PS::register_texture(0xBBBB), 0);
        EXPECT_EQ(PS::register_texture(0xCCCC), 1);
    });
    EXPECT_REPORT(printed.find("need_setup") == std::string::npos, true);
    PS::emit(at, up, carry, still, 1.0f / 60.0f, &cfg, 1.0f, 1.0f, 1);
    EXPECT_GT(zPourStreamBatch::ParticleCount(PS::system_id(1)), 0);
    EXPECT_EQ(zPourStreamBatch::ParticleCount(PS::system_id(0)), 0);
}

TEST_F(StreamTest, AStreamWithoutItsPointerEmitsNothing)
{
    zPourStreamWidgetAsset a{};
    Head(a, 9, eBaseTypePourStream);
    a.textureId = 0x1234;
    zPourStreamWidget* w = nullptr;
    const std::string printed = CapturePrinted([&] { w = new zPourStreamWidget(&a); });
    EXPECT_REPORT(printed.find("doesn't have a pointer specified") != std::string::npos, true);
    const f32 p[4] = {1, 0, 0, 0};
    w->EventCB(nullptr, eEventAnalogValue, p, nullptr, 0);
    // A value of 1 asks for 500 particles a second, even for a stream without a pointer. UpdateAll
    // then clears the request without emitting, so it cannot pile up over the frames.
    EXPECT_EQ(w->numToEmit, 500.0f);
    zPourStreamManager::UpdateAll(1.0f / 60.0f);
    EXPECT_EQ(w->numToEmit, 0.0f);
    EXPECT_EQ(zPourStreamBatch::ParticleCount(PS::system_id(w->systemIdx)), 0);
    delete w;
}
} // namespace
