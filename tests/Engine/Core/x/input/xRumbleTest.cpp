// Rumble: time shapes, the manager's priorities and limits, emitters,
// the pause rule, camera shakes and the asset checks.

#include "PadFixture.h"
#include "xCameraFX.h"
#include "xEvent.h"
#include "xString.h"
#include "zPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace xRumble;

struct RumbleTest : PadFixture
{
    zPlayer player{};
    xEntCollis collis{};
    // The inner vectors keep their buffers when the outer one grows, so pointers handed out by
    // NewAsset stay valid while more assets are added.
    std::vector<std::vector<u8>> assets; // asset bytes (native order)
    // Same rule for the built objects. They live in raw bytes, so no destructor runs for them.
    std::vector<std::vector<u8>> objects;
    xVec3 origin{0.0f, 0.0f, 0.0f};

    void SetUp() override
    {
        PadFixture::SetUp();
        player.collis = &collis;
        globals.players.PushBack(&player);
        // The pad has to be read once before it can be enabled, and enabled before rumble can be
        // switched on, so these calls keep this order.
        Send(0, 0);
        Frame();
        xPadEnable(0);
        xPadRumbleEnable(0, 1);
        // Events sent without parameters start rumble on active controllers, so port 0 has to be
        // marked as one.
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        PlatformTest_PADClearMotorLog();
    }

    void TearDown() override
    {
        // The manager's slots point at emitters in `objects`, so they are emptied before the
        // fixture and its buffers go away.
        Manager::Get()->Reset();
        PadFixture::TearDown();
    }

    template <typename A>
    A* NewAsset(const char* typeName, u16 version, u32 extra = 0)
    {
        // Zero-filled, so a field that a test does not set reads as 0. `extra` leaves room behind
        // the struct for links.
        assets.emplace_back(sizeof(A) + extra, 0);
        A* a = reinterpret_cast<A*>(assets.back().data());
        // Taken after the insertion, so ids start at 1 and differ within a test.
        a->head.base.id = (u32)assets.size();
        a->head.type = xStrHash(typeName);
        a->head.version = version;
        return a;
    }

    // A time of 0 makes the effect endless, and a priority above 0 makes it exclusive. Effects
    // with id 0 do not count as the same one: each takes its own slot.
    effectAsset* EffectAsset(f32 time, f32 intensity, u32 id = 0, u8 priority = 0, u8 type = k_RUMBLE_CONSTANT)
    {
        effectAsset* a = NewAsset<effectAsset>("effect:Rumble", 3);
        a->time = time;
        a->intensity = intensity;
        a->id = id;
        a->priority = priority;
        a->type = type;
        return a;
    }

    template <typename T>
    T* Build(void* asset, u32 size)
    {
        objects.emplace_back(sizeof(T), 0);
        // `size` is passed on as given and need not match the real buffer, which lets the asset
        // checks be tried with wrong sizes.
        T::Init(objects.back().data(), static_cast<xDynAsset*>(asset), size);
        return reinterpret_cast<T*>(objects.back().data());
    }

    effect* Effect(f32 time, f32 intensity, u32 id = 0, u8 priority = 0, u8 type = k_RUMBLE_CONSTANT)
    {
        return Build<effect>(EffectAsset(time, intensity, id, priority, type), sizeof(effectAsset));
    }

    // One game-loop frame: pads, then the rumble manager; whether the motor
    // runs afterwards.
    bool Step(f32 dt, bool paused = false, const xVec3* pos = nullptr)
    {
        // The pad is updated before the manager, which receives that pad and the same `dt`. With
        // no `pos` the listener stands at the origin.
        Frame(dt);
        Manager::Get()->Update(&mPad[0], pos ? *pos : origin, dt, paused);
        return PlatformTest_PADMotorOn(0);
    }

    s32 LiveSlots()
    {
        s32 n = 0;
        for (const effectInternal& e : Manager::Get()->m_padInfo[0].m_effects)
        {
            // A slot counts only if it has an emitter and is still live.
            n += e.pEmitter && e.Live() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(RumbleTest, TimeShapes)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    effectAsset a{};
    // Pulse is on for p1 and off for p2: with 0.2 and 0.3 the period is 0.5, so 0.6 is 0.1 into
    // the second period and on, 0.95 is 0.45 into it and off. Sine never goes negative: with p1 =
    // 2 it peaks at both 0.25 and 0.75. Fades take p1 as their length: fading out at 0.75 of 1
    // leaves 0.25 / 0.5 = 0.5.
    const struct
    {
        u8 type;
        f32 p1, p2, elapsed, total, expected;
    } rows[] = {
        {k_RUMBLE_CONSTANT, 0, 0, 3.0f, 0, 1.0f},
        {k_RUMBLE_PULSE, 0.2f, 0.3f, 0.1f, 1, 1.0f},
        {k_RUMBLE_PULSE, 0.2f, 0.3f, 0.25f, 1, 0.0f},
        {k_RUMBLE_PULSE, 0.2f, 0.3f, 0.6f, 1, 1.0f},
        {k_RUMBLE_PULSE, 0.2f, 0.3f, 0.95f, 1, 0.0f},
        {k_RUMBLE_SINE, 2.0f, 0, 0.0f, 1, 0.0f},
        {k_RUMBLE_SINE, 2.0f, 0, 0.25f, 1, 1.0f},
        {k_RUMBLE_SINE, 2.0f, 0, 0.5f, 1, 0.0f},
        {k_RUMBLE_SINE, 2.0f, 0, 0.75f, 1, 1.0f},
        {k_RUMBLE_FADE_OUT, 0.5f, 0, 0.25f, 1, 1.0f},
        {k_RUMBLE_FADE_OUT, 0.5f, 0, 0.75f, 1, 0.5f},
        {k_RUMBLE_FADE_OUT, 0.0f, 0, 1.0f, 1, 0.0f}, // no fade length: no division
        {k_RUMBLE_FADE_IN, 0.5f, 0, 0.25f, 1, 0.5f},
        {k_RUMBLE_FADE_IN, 0.5f, 0, 0.75f, 1, 1.0f},
        {k_RUMBLE_PULSE, 0.0f, 0.0f, 0.5f, 1, 0.0f}, // no period
    };
    for (const auto& r : rows)
    {
        a.type = r.type;
        a.param1 = r.p1;
        a.param2 = r.p2;
        EXPECT_NEAR(r.expected, a.GetIntensity(r.elapsed, r.total), 1e-5f) << (int)r.type << " " << r.elapsed;
    }
    // No shape has this number: it is reported and gives no strength.
    a.type = 9;
    std::string out = CapturePrinted([&] { EXPECT_EQ(0.0f, a.GetIntensity(0.1f, 1.0f)); });
    EXPECT_NE(std::string::npos, out.find("Invalid rumble type"));
    a.type = k_RUMBLE_FADE_IN;
    // A negative total stands for an endless effect, which has no end to measure a fade against.
    out = CapturePrinted([&] { a.GetIntensity(0.1f, -1.0f); });
    EXPECT_NE(std::string::npos, out.find("You cannot use fade in/out with infinite length effects"));
}

TEST_F(RumbleTest, TimedEffectRunsForItsGameTimeAndHoldsDuringPause)
{
    // 0.125 is exact in binary, so the countdown reaches 0 without rounding: 0.375, 0.25, three
    // paused frames that leave it alone, 0.125, then 0.
    effect* e = Effect(0.5f, 1.0f);
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], e));
    std::vector<bool> on;
    for (int i = 0; i < 2; i++)
    {
        on.push_back(Step(0.125f));
    }
    for (int i = 0; i < 3; i++)
    {
        on.push_back(Step(0.125f, true)); // paused: off, no countdown
    }
    for (int i = 0; i < 3; i++)
    {
        on.push_back(Step(0.125f));
    }
    // The countdown comes first in a frame: the fourth played frame finds
    // the half second used up.
    const std::vector<bool> expected = {true, true, false, false, false, true, false, false};
    EXPECT_EQ(expected, on);

    // An effect that rumbles in pause keeps going.
    effect* p = Effect(0.5f, 1.0f);
    // The first effect has run out by now, so the motor can only be driven by this one.
    p->pEffectAsset->rumbleInPause = 1;
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], p));
    EXPECT_TRUE(Step(0.1f, true));
}

TEST_F(RumbleTest, EndlessSineNeverAdvances)
{
    effectAsset* a = EffectAsset(0.0f, 1.0f, 0, 0, k_RUMBLE_SINE);
    a->param1 = 2.0f;
    effect* e = Build<effect>(a, sizeof(effectAsset));
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], e));
    // Elapsed time stays at 0 for an endless effect and the sine of 0 is 0, so the motor stays off
    // although the slot remains taken.
    for (int i = 0; i < 20; i++)
    {
        EXPECT_FALSE(Step(0.05f));
    }
    EXPECT_EQ(1, LiveSlots());
}

TEST_F(RumbleTest, SharedEffectsAddUpToAtMostOne)
{
    // 0.6 alone pulses (every other frame); two of them are capped at full
    // strength and run every frame.
    effect* a = Effect(3.0f, 0.6f);
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], a));
    std::vector<bool> one;
    for (int i = 0; i < 4; i++)
    {
        one.push_back(Step(0.01f));
    }
    // Only the number of motor frames is checked, not which of the four they are.
    EXPECT_EQ(2, std::count(one.begin(), one.end(), true));
    effect* b = Effect(3.0f, 0.6f);
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], b));
    // 0.6 + 0.6 = 1.2, capped at 1, leaves no frame without the motor.
    for (int i = 0; i < 4; i++)
    {
        EXPECT_TRUE(Step(0.01f)) << i;
    }
}

TEST_F(RumbleTest, ExclusivePriorityScenario)
{
    effect* high = Effect(2.0f, 1.0f, 0, 5);
    effect* shortOne = Effect(1.0f, 1.0f);
    effect* longOne = Effect(3.0f, 1.0f);
    Manager* m = Manager::Get();
    ASSERT_TRUE(m->Add(&mPad[0], high));
    // Refused because its 1 s would be over before the 2 s exclusive ends. The 3 s effect outlasts
    // it and is stored.
    EXPECT_FALSE(m->Add(&mPad[0], shortOne));
    EXPECT_TRUE(m->Add(&mPad[0], longOne));
    padInfo& info = m->m_padInfo[0];
    // The exclusive's 2 s last for three frames of 0.5. The fourth brings it to 0.
    for (int i = 0; i < 3; i++)
    {
        EXPECT_TRUE(Step(0.5f));
        ASSERT_NE(nullptr, info.m_currentExclusive);
        EXPECT_EQ(high, info.m_currentExclusive->pEmitter);
    }
    EXPECT_FALSE(Step(0.5f)); // the exclusive ran out: a silent frame
    EXPECT_EQ(nullptr, info.m_currentExclusive);
    EXPECT_TRUE(Step(0.5f)); // the stored one plays what it has left
    effectInternal* slot = nullptr;
    for (effectInternal& e : info.m_effects)
    {
        if (e.pEmitter == longOne)
        {
            slot = &e;
        }
    }
    ASSERT_NE(nullptr, slot);
    // A stored effect counts down while it is silent: 3 - 5 * 0.5 = 0.5 s left, which the next
    // frame uses up.
    EXPECT_NEAR(0.5f, slot->timeToLive, 1e-5f);
    EXPECT_FALSE(Step(0.5f));

    // A higher priority replaces a playing exclusive's place.
    m->Reset();
    effect* low = Effect(2.0f, 1.0f, 0, 3);
    effect* higher = Effect(1.0f, 1.0f, 0, 4);
    ASSERT_TRUE(m->Add(&mPad[0], low));
    // Accepted although it is shorter than the one playing: length decides only against a higher
    // priority.
    EXPECT_TRUE(m->Add(&mPad[0], higher));
    // The current exclusive is looked up after an update, once the manager has made its choice.
    Step(0.1f);
    EXPECT_EQ(higher, m->m_padInfo[0].m_currentExclusive->pEmitter);
}

TEST_F(RumbleTest, SameIdentityKeepsOneSlotAndSeventeenthIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u32 id = xStrHash("Thud");
    effect* a = Effect(1.0f, 0.5f, id);
    // Same id but another emitter object and a longer time: the id alone decides that both share a
    // slot.
    effect* b = Effect(2.0f, 0.5f, id);
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], a));
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], b));
    EXPECT_EQ(1, LiveSlots());
    Manager::Get()->Reset();

    for (int i = 0; i < kMaxEffectsPerPad; i++)
    {
        // These have id 0, so each fills a slot of its own up to the limit.
        ASSERT_TRUE(Manager::Get()->Add(&mPad[0], Effect(1.0f, 0.1f))) << i;
    }
    effect* extra = Effect(1.0f, 0.1f);
    // Starts as true, so the false expected below must come from Add.
    bool stored = true;
    std::string out = CapturePrinted([&] { stored = Manager::Get()->Add(&mPad[0], extra); });
    EXPECT_FALSE(stored);
    EXPECT_NE(std::string::npos, out.find("number of current rumblings has exceeded the limit."));
    EXPECT_EQ(kMaxEffectsPerPad, LiveSlots());
}

TEST_F(RumbleTest, RefusedWithoutLivingPlayersUnlessVibrationSet)
{
    // Put straight into the player array with the count left at 1, so there is a player, but none
    // alive.
    struct DeadPlayer : zPlayer
    {
        bool IsDead() override { return true; }
    } dead;
    globals.players.playerArray[0] = &dead;
    EXPECT_FALSE(Manager::Get()->Add(&mPad[0], Effect(1.0f, 1.0f)));
    // This id is let through while everyone is dead, but not when there are no players at all.
    EXPECT_TRUE(Manager::Get()->Add(&mPad[0], Effect(1.0f, 1.0f, xStrHash("VibrationSet"))));
    globals.players.numPlayers = 0;
    EXPECT_FALSE(Manager::Get()->Add(&mPad[0], Effect(1.0f, 1.0f, xStrHash("VibrationSet"))));
    globals.players.numPlayers = 1;
    // `dead` is local, so the array must point at the fixture's player again before it goes out of
    // scope.
    globals.players.playerArray[0] = &player;
}

TEST_F(RumbleTest, SphereFallOffAndBoxOnlyOnFloor)
{
    // The strength checks need no running time, so 0 will do. 0.8 is the full strength they scale.
    effectAsset* ea = EffectAsset(0.0f, 0.8f);
    sphericalEmitterAsset* sa = NewAsset<sphericalEmitterAsset>("effect:Rumble Spherical Emitter", 1);
    sa->radius = 10.0f;
    sa->position = {1.0f, 2.0f, 3.0f};
    sa->fallOff = 1;
    sphericalEmitter* s = Build<sphericalEmitter>(sa, sizeof(sphericalEmitterAsset));
    EXPECT_FLOAT_EQ(100.0f, s->radiusSqrd);
    // No package holds the effect the emitter names: it gives no strength.
    // (Emitters that find theirs in a package are in the scene objects
    // test.) The strength rules below use an effect given directly.
    EXPECT_EQ(s->pEffectAsset, nullptr);
    // Starts at -1 to show that the call writes 0 even when it returns false.
    f32 v = -1.0f;
    EXPECT_FALSE(s->GetIntensity(xVec3{1.0f, 2.0f, 3.0f}, v));
    EXPECT_EQ(0.0f, v);
    s->pEffectAsset = ea;
    EXPECT_TRUE(s->GetIntensity(xVec3{6.0f, 2.0f, 3.0f}, v));
    // 5 units from the centre with a radius of 10 leaves half of 0.8.
    EXPECT_NEAR(0.4f, v, 1e-6f);
    // 10.5 units away, just outside the radius.
    EXPECT_FALSE(s->GetIntensity(xVec3{11.5f, 2.0f, 3.0f}, v));
    EXPECT_EQ(0.0f, v);
    // The emitter reads the asset at every call, so changes made after Build take effect. Without
    // fall-off the strength is the full 0.8 anywhere inside.
    sa->fallOff = 0;
    EXPECT_TRUE(s->GetIntensity(xVec3{6.0f, 2.0f, 3.0f}, v));
    EXPECT_NEAR(0.8f, v, 1e-6f);
    sa->onlyRumbleOnY = 1;
    EXPECT_FALSE(s->GetIntensity(xVec3{1.0f, 2.5f, 3.0f}, v)); // heights differ by a fifth
    EXPECT_TRUE(s->GetIntensity(xVec3{1.0f, 2.1f, 3.0f}, v));
    // This moves the centre 49 units away, so the point accepted just before is now out of range.
    s->UpdatePosition(xVec3{50.0f, 2.0f, 3.0f});
    EXPECT_FALSE(s->GetIntensity(xVec3{1.0f, 2.1f, 3.0f}, v));

    boxEmitterAsset* ba = NewAsset<boxEmitterAsset>("effect:Rumble Box Emitter", 1);
    ba->minCorner = {0.0f, 0.0f, 0.0f};
    ba->maxCorner = {1.0f, 1.0f, 1.0f};
    ba->onlyOnFloor = 1;
    boxEmitter* b = Build<boxEmitter>(ba, sizeof(boxEmitterAsset));
    b->pEffectAsset = ea;
    // The floor test reads the first collision entry of the player: with its flags at 0 even a
    // point inside the box gives nothing.
    collis.colls[0].flags = 0; // jumping
    EXPECT_FALSE(b->GetIntensity(xVec3{0.5f, 0.5f, 0.5f}, v));
    collis.colls[0].flags = 1;
    EXPECT_TRUE(b->GetIntensity(xVec3{1.0f, 0.0f, 0.5f}, v)); // the faces count as inside
    EXPECT_NEAR(0.8f, v, 1e-6f);
    EXPECT_FALSE(b->GetIntensity(xVec3{1.01f, 0.5f, 0.5f}, v));

    // The box tests the second player when that one is a living human.
    zPlayer second{};
    xEntCollis air{};
    // This player's collision data is all zero, so he is off the floor while the first player
    // still stands on it. The result shows whose data was used.
    second.collis = &air;
    second.zPlayerFlags = k_ZPLAYER_HUMAN;
    globals.players.PushBack(&second);
    EXPECT_FALSE(b->GetIntensity(xVec3{0.5f, 0.5f, 0.5f}, v));
    // No longer human, so the test goes back to the first player.
    second.zPlayerFlags = 0;
    EXPECT_TRUE(b->GetIntensity(xVec3{0.5f, 0.5f, 0.5f}, v));

    // The value is written into the effect asset, so the sphere above, which has the same asset,
    // would change too.
    b->SetIntensity(0.25f); // shared by everything that uses the effect
    EXPECT_EQ(0.25f, ea->intensity);
}

TEST_F(RumbleTest, CameraShakeFollowsTheEffectAndEndsWithIt)
{
    effect* e = Effect(0.3f, 0.5f);
    e->pEffectAsset->shakeMagnitude = 2.0f;
    e->pEffectAsset->shakeCycleMax = 0.1f;
    e->pEffectAsset->shakeRotationalMagnitude = 4.0f;
    // Shake counts are compared with this value, so shakes that were there before do not matter.
    s32 before = xCameraFXShakeCount();
    ASSERT_TRUE(Manager::Get()->Add(&mPad[0], e));
    Step(0.1f);
    // SetUp leaves the manager without effects, so the first one added lands in slot 0.
    effectInternal* slot = &Manager::Get()->m_padInfo[0].m_effects[0];
    ASSERT_NE(nullptr, slot->cameraEffect);
    // The effect's intensity is 0.5, yet the shake has its full 2.0: it follows the time shape,
    // which is 1 for a constant effect, and not the strength of the motor.
    EXPECT_FLOAT_EQ(2.0f, slot->cameraEffect->shake.magnitude); // full fraction of the asset's intensity
    EXPECT_FLOAT_EQ(4.0f, slot->cameraEffect->shake.rotate_magnitude);
    EXPECT_EQ(before + 1, xCameraFXShakeCount());
    Step(0.1f);
    Step(0.1f);
    // Four steps make 0.4 s, clearly past the 0.3 s life, so rounding of 0.1 cannot change the
    // outcome.
    Step(0.1f); // ran out: the shake ends
    EXPECT_EQ(nullptr, slot->cameraEffect);
    // The shake fades out over the next frames and frees its slot.
    EXPECT_EQ(before + 1, xCameraFXShakeCount());
    xMat4x3 m{};
    xCameraFXBegin(m);
    // One update of a full second is long enough for the fade to finish.
    xCameraFXUpdate(m, nullptr, 1.0f);
    xCameraFXEnd(m, nullptr);
    EXPECT_EQ(before, xCameraFXShakeCount());
}

TEST_F(RumbleTest, EventsStartAndStopOnActiveControllers)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Endless, so nothing but the stop event can end it here.
    effect* e = Effect(0.0f, 1.0f);
    // Build has set the callback, so the test sends its events through the pointer.
    ASSERT_EQ(&emitterBase::EventCB, e->eventFunc);
    e->eventFunc(nullptr, e, eEventStartRumbleEffect, nullptr, nullptr, 0);
    EXPECT_EQ(1, LiveSlots());
    EXPECT_TRUE(Step(0.1f));
    // The first parameter is the pad number. 0 is the pad that rumbles, and the 7 used below
    // matches no pad.
    const f32 params[4] = {0, 0, 0, 0};
    e->eventFunc(nullptr, e, eEventStopRumbleEffect, params, nullptr, 0);
    // The slot is freed by the event itself, before the next update. The motor is checked after
    // that update.
    EXPECT_EQ(0, LiveSlots());
    EXPECT_FALSE(Step(0.1f));
    const f32 bad[4] = {7, 0, 0, 0};
    std::string out = CapturePrinted([&] { e->eventFunc(nullptr, e, eEventStopRumbleEffect, bad, nullptr, 0); });
    EXPECT_NE(std::string::npos, out.find("No such pad exists, so of course it can't rumble"));
}

TEST_F(RumbleTest, AssetsOfWrongVersionOrSizeAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    effectAsset* a = EffectAsset(1.0f, 1.0f);
    // Changed after creation, so the version is the only thing wrong with this asset.
    a->head.version = 2;
    effect* e = nullptr;
    std::string out = CapturePrinted([&] { e = Build<effect>(a, sizeof(effectAsset)); });
    EXPECT_NE(std::string::npos, out.find("effect:Rumble 0x")) << out;
    EXPECT_NE(std::string::npos, out.find(" - Wrong version: 2 (expected 3).  Get latest and repack."));
    EXPECT_EQ(a, e->pEffectAsset); // built in any case

    // Too short to hold its fields: reported and built without its asset,
    // so nothing reads past the data and it never rumbles.
    effectAsset* shortAsset = EffectAsset(1.0f, 1.0f);
    // Only the stated size is short: the buffer still holds the whole struct.
    out = CapturePrinted([&] { e = Build<effect>(shortAsset, 50); });
    EXPECT_NE(std::string::npos, out.find("Wrong asset size: 50 (expected 56)"));
    EXPECT_EQ(nullptr, e->pEffectAsset);
    // Without an asset the effect is refused by Add, so it takes no slot.
    EXPECT_FALSE(Manager::Get()->Add(&mPad[0], e));

    // Links count in the expected size.
    boxEmitterAsset* b = NewAsset<boxEmitterAsset>("effect:Rumble Box Emitter", 1, 32);
    b->head.base.linkCount = 1;
    boxEmitter* box = nullptr;
    out = CapturePrinted([&] { box = Build<boxEmitter>(b, sizeof(boxEmitterAsset) + 32); });
    EXPECT_EQ(std::string::npos, out.find("Wrong")) << out;
    // The links start right after the 48 bytes of the struct, and the built object points at them
    // in place.
    EXPECT_EQ(reinterpret_cast<u8*>(b) + 48, reinterpret_cast<const u8*>(box->link));
    // The asset still announces one link, so the size without it is too short and the emitter is
    // built without its asset.
    out = CapturePrinted([&] { box = Build<boxEmitter>(b, sizeof(boxEmitterAsset)); });
    EXPECT_NE(std::string::npos, out.find("Wrong asset size: 48 (expected 80)"));
    EXPECT_EQ(nullptr, box->pAsset);

    // Carries the box type name and a zero radius on purpose. Both messages must appear in a
    // single build, so the first report does not end the checks.
    sphericalEmitterAsset* s = NewAsset<sphericalEmitterAsset>("effect:Rumble Box Emitter", 1);
    s->radius = 0.0f;
    out = CapturePrinted([&] { Build<sphericalEmitter>(s, sizeof(sphericalEmitterAsset)); });
    EXPECT_NE(std::string::npos, out.find("effect:Rumble Spherical Emitter"));
    EXPECT_NE(std::string::npos, out.find("The radius cannot be 0"));
}
} // namespace
