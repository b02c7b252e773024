// Flame throwers: the widget's events, the pool of ten jets behind
// generation-checked handles, the damage spheres' births, flight and area
// damage, and damaged assets.

#include "ObjectsFixture.h"

#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zFlameThrowerMgr.h"
#include "zLightweight.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Runs flame thrower widgets from asset to damage. A widget is loaded from an asset record, events
// start, stop or resize its jet, and stepping the lightweight manager makes the jet give birth to
// spheres and fly them. Damage goes to a recording function in place of the game's, so the tests
// read the hits as a list. A widget refers to its jet by handle only, and flamethrower::Get
// returns null once that jet is gone, so tests fetch the pointer again after events that replace
// jets.
struct Hurt
{
    xVec3 centre;
    f32 radius;
    s32 damage;
    f32 knockback;
};
// At file scope because the damage hook is a plain function pointer and carries no state of its
// own.
std::vector<Hurt> sHurts;
void RecordDamage(const xVec3& c, f32 r, s32 d, f32 k)
{
    sHurts.push_back({c, r, d, k});
}

class FlameThrowerTest : public ObjectsTest
{
protected:
    zFlameThrowerAsset asset{};
    zFlameThrowerWidget widget{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zLightweightManager::Setup();
        // The pool and manager are static, so jets from an earlier test are cleared before this
        // one counts any.
        flamethrower::Exit();
        zFlameThrowerMgr_internal::SetDamage(RecordDamage);
        sHurts.clear();
        asset.head.base.id = 0xF7A30001;
        asset.head.base.baseType = eBaseTypeFlamethrower;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash("effect:Flamethrower");
        asset.head.version = 3;
        asset.position = {1.0f, 2.0f, 3.0f};
        asset.on_length = 6.0f;
        asset.off_length = 0.0f;
        asset.damage = 4;
        asset.knockback = 2.5f;
        asset.damage_radius = 0.75f;
    }
    void TearDown() override
    {
        zFlameThrowerMgr::Remove();
        flamethrower::Exit();
        zLightweightManager::Setup();
        zFlameThrowerMgr_internal::SetDamage(nullptr);
        // Swapping with an empty vector gives the memory back; clear would keep the capacity.
        std::vector<Hurt>().swap(sHurts);
        ObjectsTest::TearDown();
    }
    // The size is separate from the record so that a test can claim fewer bytes than the asset
    // needs.
    void Load(zFlameThrowerWidget& w, u32 size = sizeof(zFlameThrowerAsset))
    {
        zFlameThrowerWidget::Init(&w, &asset.head, size);
    }
    void Send(zFlameThrowerWidget& w, u32 event, f32 p0 = 0.0f)
    {
        const f32 params[4] = {p0, 0.0f, 0.0f, 0.0f};
        zFlameThrowerWidget::EventCB(nullptr, &w, event, params, nullptr, 0);
    }
    static void Frames(s32 n, f32 dt = 1.0f / 60.0f)
    {
        for (s32 i = 0; i < n; i++)
        {
            zLightweightManager::Update(dt);
        }
    }
    // Dead spheres stay in the array with no life left, so the living are counted by their life.
    static s32 Alive(const flamethrower& f)
    {
        s32 n = 0;
        for (const auto& p : f.coll_particle)
        {
            n += p.life > 0.0f ? 1 : 0;
        }
        return n;
    }
};

TEST_F(FlameThrowerTest, AStartedJetSendsDamageSpheresDownItsDirection)
{
    asset.rotation = {90.0f, 0.0f, 0.0f}; // yaw a quarter turn: along +x
    Load(widget);
    EXPECT_EQ(widget.flamethrower_handle, 0u); // not visible: no jet
    EXPECT_EQ(widget.length, 0.0f);
    EXPECT_NEAR(widget.direction.x, 1.0f, 1e-6f);
    EXPECT_EQ(asset.rotation.x, 90.0f); // the asset keeps its angles

    Send(widget, eEventFlamethrowerStart);
    flamethrower* f = flamethrower::Get(widget.flamethrower_handle);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(widget.length, 6.0f);
    // A start event gives the jet a burst; one started by loading a visible widget has none.
    EXPECT_FLOAT_EQ(f->burst_time, 0.15f);
    // 8 spheres a second: the first is born in the 8th frame of 1/60 s.
    Frames(7);
    EXPECT_EQ(Alive(*f), 0);
    EXPECT_TRUE(sHurts.empty());
    Frames(1);
    EXPECT_EQ(Alive(*f), 1);
    ASSERT_EQ(sHurts.size(), 1u);
    EXPECT_EQ(sHurts[0].damage, 4);
    EXPECT_EQ(sHurts[0].knockback, 2.5f);
    EXPECT_EQ(sHurts[0].radius, 0.75f);
    // Length 6 gives L = 1: spheres live 0.65 s, so about five at a time.
    Frames(120);
    EXPECT_GE(Alive(*f), 5);
    EXPECT_LE(Alive(*f), 6);
    for (const auto& p : f->coll_particle)
    {
        if (p.life > 0.0f)
        {
            EXPECT_LE(p.life, 0.65f);
            // The jet starts at x 1 and z 3 and points along +x, so x only grows and z stays put.
            EXPECT_GT(p.pos.x, 1.0f);
            EXPECT_NEAR(p.pos.z, 3.0f, 1e-4f);
            EXPECT_LE(p.vel.x, 19.0f);
        }
    }
}

TEST_F(FlameThrowerTest, StopAtOffLengthZeroLeavesAHarmlessJetUntilTheNextStart)
{
    asset.visible = 1;
    Load(widget);
    // Loading a visible widget starts its jet at once, with no event.
    const u32 first = widget.flamethrower_handle;
    ASSERT_NE(flamethrower::Get(first), nullptr);
    EXPECT_EQ(flamethrower::Get(first)->burst_time, 0.0f);
    Frames(60);
    Send(widget, eEventFlamethrowerStop);
    // A stop sets the length to the asset's off length, here 0, and keeps the same jet and handle.
    EXPECT_EQ(widget.length, 0.0f);
    flamethrower* f = flamethrower::Get(first);
    ASSERT_NE(f, nullptr); // still in the pool
    Frames(60);            // the live spheres die out; new ones are born dead
    // Spheres alive at the stop may still hurt while they die out, so hits from that first second
    // are thrown away.
    sHurts.clear();
    Frames(120);
    EXPECT_TRUE(sHurts.empty());
    EXPECT_EQ(Alive(*f), 0);

    Send(widget, eEventFlamethrowerStart);
    // A start replaces the jet instead of reviving it, so the old handle names nothing from here
    // on.
    EXPECT_NE(widget.flamethrower_handle, first);
    EXPECT_EQ(flamethrower::Get(first), nullptr);
    ASSERT_NE(flamethrower::Get(widget.flamethrower_handle), nullptr);
    EXPECT_EQ(flamethrower::Get(widget.flamethrower_handle)->length, 6.0f);
}

TEST_F(FlameThrowerTest, LengthTwelveGivesSpheresOfOnePointThreeSeconds)
{
    Load(widget);
    Send(widget, eEventFlamethrowerStart);
    Send(widget, eEventFlamethrowerSetLength, 12.0f);
    EXPECT_EQ(widget.length, 12.0f);
    // Eight frames are just enough for the first sphere to be born.
    Frames(8);
    // The lives grow with the length: 12 is twice the 6 that gives 0.65 s.
    EXPECT_NEAR(zFlameThrowerMgr_internal::Config().max_life, 1.3f, 1e-6f);
    EXPECT_NEAR(zFlameThrowerMgr_internal::Config().min_life, 0.6f, 1e-6f);
    const flamethrower* f = flamethrower::Get(widget.flamethrower_handle);
    ASSERT_NE(f, nullptr);
    f32 longest = 0.0f;
    for (const auto& p : f->coll_particle)
    {
        longest = std::max(longest, p.life);
    }
    // The sphere was born in the last frame run and has aged one step at most. The tolerance of
    // 0.02 is wider than a frame, so it covers either case.
    EXPECT_NEAR(longest, 1.3f - 1.0f / 60.0f, 0.02f);
}

TEST_F(FlameThrowerTest, VisibleWithoutALengthStartsAJetOfLengthZero)
{
    Load(widget);
    Send(widget, eEventVisible);
    const flamethrower* f = flamethrower::Get(widget.flamethrower_handle);
    ASSERT_NE(f, nullptr);
    // Visible uses the widget's current length, which loading a hidden widget left at 0, and not
    // the asset's on length.
    EXPECT_EQ(f->length, 0.0f);
    Send(widget, eEventInvisible);
    EXPECT_EQ(flamethrower::Get(widget.flamethrower_handle), nullptr);
}

TEST_F(FlameThrowerTest, TheEleventhJetIsRefusedAndStaleHandlesOnlyChangeTheWidgetsLength)
{
    asset.visible = 1;
    std::vector<zFlameThrowerWidget> widgets(11);
    for (auto& w : widgets)
    {
        Load(w);
    }
    for (s32 i = 0; i < 10; i++)
    {
        EXPECT_NE(widgets[i].flamethrower_handle, 0u) << i;
    }
    // With ten jets burning there is no free slot, and a handle of 0 means the widget has none.
    EXPECT_EQ(widgets[10].flamethrower_handle, 0u);
    Send(widgets[10], eEventFlamethrowerSetLength, 3.0f); // no jet: only its length
    EXPECT_EQ(widgets[10].length, 3.0f);

    // A pool reset puts every jet out: the handles go stale, and a stop
    // or a length reaches no jet, even one started since in the same slot.
    const u32 stale = widgets[0].flamethrower_handle;
    zFlameThrowerMgr::Reset();
    EXPECT_EQ(flamethrower::Get(stale), nullptr);
    Send(widgets[1], eEventFlamethrowerStart);
    const flamethrower* fresh = flamethrower::Get(widgets[1].flamethrower_handle);
    ASSERT_NE(fresh, nullptr);
    // The handle modulo 10 is the slot, and the rest tells apart the jets that have used it.
    // Handles 13 and 23 would both be slot 3, yet only the newer one finds a jet.
    EXPECT_EQ(widgets[1].flamethrower_handle % 10, stale % 10); // the same slot
    Send(widgets[0], eEventFlamethrowerSetLength, 9.0f);
    EXPECT_EQ(widgets[0].length, 9.0f);
    // The stale handle shares a slot with this jet, so a lookup by slot alone would have changed
    // its length to 9.
    EXPECT_EQ(fresh->length, 6.0f);
    // A reset event of a visible widget starts it again at its on length.
    Send(widgets[0], eEventReset);
    ASSERT_NE(flamethrower::Get(widgets[0].flamethrower_handle), nullptr);
    EXPECT_EQ(widgets[0].length, 6.0f);
}

TEST_F(FlameThrowerTest, ZeroAnglesAimAlongAtAndDamagedAssetsNeverBurn)
{
    Load(widget);
    EXPECT_NEAR(widget.direction.z, 1.0f, 1e-6f);

    // One NaN angle would spread through the rotation into the direction, so the result is checked
    // in each component.
    asset.rotation.y = std::numeric_limits<f32>::quiet_NaN();
    const std::string nan = Printed([&] { Load(widget); });
    EXPECT_FALSE(std::isnan(widget.direction.x) || std::isnan(widget.direction.y) || std::isnan(widget.direction.z));
    asset.rotation.y = 0.0f;

    // With the visible flag set an accepted record would start a jet on load, so a zero handle
    // shows that it was refused.
    asset.visible = 1;
    // The whole record is 68 bytes, so 67 is the nearest miss. The widget held a good asset
    // before, and each refused load must leave the pointer null.
    for (u32 size : {0u, 15u, 16u, 67u})
    {
        Printed([&] { Load(widget, size); });
        EXPECT_EQ(widget.asset, nullptr) << size;
        EXPECT_EQ(widget.flamethrower_handle, 0u) << size;
        // A start event on a widget with no asset must be ignored as well.
        Send(widget, eEventFlamethrowerStart);
        EXPECT_EQ(widget.flamethrower_handle, 0u) << size;
    }
    // One link adds 32 bytes to the size needed, 68 + 32 = 100, while the size passed stays at 68.
    asset.head.base.linkCount = 1;
    const std::string said = Printed([&] { Load(widget); });
    EXPECT_EQ(widget.asset, nullptr);
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(said.find("Wrong asset size: 68 (expected 100)"), std::string::npos) << said;
#endif
}
} // namespace
