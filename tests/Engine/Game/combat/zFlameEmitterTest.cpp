// Flame emitters (the row of flames laid in the box, showing and hiding by
// events, resets, riding a driver) and the transient damage query over
// their flames and explosion volumes.

#include "FireFixture.h"

#include "xEnt.h"
#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zExplosion.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using asset_type = zFlameEmitter::asset_type;

// Builds flame emitter assets in memory, brings them up through the emitter's own load and setup,
// and checks the flames they lay, how events, resets and drivers change them, and what a box query
// reports as damage. Emitters put their flames in the shared zFire pool, and the query finds
// flames and explosion volumes through the transient system. zTransient::reset empties the pool
// behind the emitters' backs, so tests that build several emitters reset first and destroy each
// one before the next. The last tests look at the drawing side: the immediate list's limit,
// texture frames and card colours.
asset_type Asset(const xVec3& scale, u32 flags = asset_type::FLAG_VISIBLE, f32 ratio = 0.5f)
{
    asset_type a{};
    a.head.base.id = 0xF1A3E001;
    a.head.base.baseType = eBaseTypeFlameEmitter;
    a.head.type = xStrHash(asset_type::type_name());
    a.head.version = asset_type::VERSION;
    a.flags = flags;
    a.scale = scale;
    a.damage = 2.0f;
    a.damageBoxHeightRatio = ratio;
    a.knockback = 1.5f;
    return a;
}

class FlameEmitterTest : public FireFixture
{
protected:
    asset_type asset{};
    zFlameEmitter emitter{};

    // Copies the asset into the fixture before loading, because the emitter holds a pointer to the
    // record and not a copy. Calling it again overwrites that record, so a live emitter is
    // destroyed first.
    void Make(const asset_type& a)
    {
        asset = a;
        zFlameEmitter::load(&emitter, &asset.head, sizeof(asset));
        zFlameEmitter_internal::SetEmitters(&emitter, 1);
        zFlameEmitter::setup_all();
    }
    void Send(u32 event) { zFlameEmitter::cb_dispatch(nullptr, &emitter, event, nullptr, nullptr, 0); }
    // Returns copies of the positions, so a list taken before an update can be compared with one
    // taken after it.
    std::vector<xVec3> Bases() const
    {
        std::vector<xVec3> out;
        for (s32 i = 0; i < emitter.flames_size; i++)
        {
            out.push_back(emitter.flames[i]->mat.pos);
        }
        return out;
    }
};

TEST_F(FlameEmitterTest, TheRowFollowsTheLongerSide)
{
    struct row
    {
        xVec3 scale;
        s32 count;
        f32 radius;
        bool along_x;
    };
    // The radius is half the shorter side, held between 0.5 and 2.5, and the count is how many
    // whole diameters fit the longer side. A width of 0.5 is raised to radius 0.5, giving 20
    // flames along 20. A depth of 10 would give radius 5 but is cut to 2.5, and 12 / 5 leaves 2
    // flames.
    const row rows[] = {
        {{6, 2, 1}, 6, 0.5f, true},
        {{0.5f, 3, 20}, 20, 0.5f, false},
        {{12, 4, 10}, 2, 2.5f, true},
    };
    for (const row& r : rows)
    {
        zTransient::reset();
        Make(Asset(r.scale));
        ASSERT_EQ(emitter.flames_size, r.count) << r.scale.x;
        const std::vector<xVec3> bases = Bases();
        const f32 cell = r.radius * 2.0f;
        for (s32 i = 0; i < r.count; i++)
        {
            // The row is centred on the emitter: six flames with a cell of 1 stand at -2.5 to 2.5,
            // two with a cell of 5 at -2.5 and 2.5.
            const f32 expect = (f32(i) - 0.5f * f32(r.count - 1)) * cell;
            EXPECT_NEAR(r.along_x ? bases[i].x : bases[i].z, expect, 1e-4f) << r.scale.x << " " << i;
            EXPECT_NEAR(r.along_x ? bases[i].z : bases[i].x, 0.0f, 1e-4f);
            EXPECT_EQ(emitter.flames[i]->radius, r.radius);
            EXPECT_TRUE(emitter.flames[i]->flags & FIRE_KEEP_ALIVE);
        }
        emitter.destroy();
    }
}

TEST_F(FlameEmitterTest, TheDamageVolumeIsTheLowerPartOfTheBox)
{
    Make(Asset(xVec3{6, 4, 1}, asset_type::FLAG_VISIBLE, 0.25f));
    const xBound& b = emitter.props.damageBound;
    EXPECT_EQ(b.type, k_XBOUNDTYPE_OBB);
    // The box's corners are relative to the emitter's centre. A height of 4 puts the bottom at -2,
    // and a ratio of 0.25 makes the volume 1 high, so its top is at -1.
    EXPECT_FLOAT_EQ(b.box.box.lower.y, -2.0f);
    EXPECT_FLOAT_EQ(b.box.box.upper.y, -1.0f);
    EXPECT_FLOAT_EQ(emitter.mat.pos.y, 2.0f); // the box centre
    // The bound's centre is in world space: the middle of the volume is 1.5 below the emitter's
    // centre at 2.
    EXPECT_FLOAT_EQ(b.box.center.y, 0.5f);
}

TEST_F(FlameEmitterTest, EventsShowHideAndSpawn)
{
    Make(Asset(xVec3{3, 2, 1}, 0));
    EXPECT_FALSE(emitter.shown());
    EXPECT_EQ(zFire::flames_used(), 0u);
    Send(eEventOn);
    EXPECT_EQ(zFire::flames_used(), 3u);
    EXPECT_EQ(blasts, 3);
    // A second On while shown changes nothing: no further flames and no further blasts.
    Send(eEventOn);
    EXPECT_EQ(zFire::flames_used(), 3u);
    EXPECT_EQ(blasts, 3);
    Send(eEventOff);
    EXPECT_EQ(zFire::flames_used(), 0u);
    // Visible lays the flames again without blasts, which is how it differs from On.
    Send(eEventVisible);
    EXPECT_EQ(zFire::flames_used(), 3u);
    EXPECT_EQ(blasts, 3);
    Send(eEventInvisible);
    EXPECT_EQ(zFire::flames_used(), 0u);
    EXPECT_FALSE(emitter.shown());
}

TEST_F(FlameEmitterTest, AResetHonoursTheVisibleFlag)
{
    for (u32 flags : {0u, u32(asset_type::FLAG_VISIBLE)})
    {
        zTransient::reset();
        Make(Asset(xVec3{3, 2, 1}, flags));
        // Shows the emitter even when its asset flag is clear, so the reset below is seen to
        // follow the flag and not the last state.
        Send(eEventVisible);
        ASSERT_EQ(zFire::flames_used(), 3u);
        zTransient::reset(); // drops every flame and the emitters' handles
        EXPECT_EQ(emitter.flames_size, 0);
        Send(eEventReset);
        EXPECT_EQ(zFire::flames_used(), flags ? 3u : 0u) << flags;
        EXPECT_EQ(emitter.shown(), flags != 0);
        emitter.destroy();
    }
}

// At file scope because the object finder is a plain function and cannot reach fixture members.
xEnt sDriver{};
xEntFrame sDriverFrame{};
xBase* FindDriver(u32 id)
{
    return id == 0xD0D0 ? &sDriver : nullptr;
}

TEST_F(FlameEmitterTest, ADrivenEmitterRidesItsDriver)
{
    // The statics outlive a test, so they are cleared before being filled.
    sDriver = xEnt{};
    sDriverFrame = xEntFrame{};
    sDriverFrame.mat.right = xVec3{1, 0, 0};
    sDriverFrame.mat.up = xVec3{0, 1, 0};
    sDriverFrame.mat.at = xVec3{0, 0, 1};
    sDriverFrame.mat.pos = xVec3{0, -1, 0};
    sDriver.frame = &sDriverFrame;
    sDriver.baseFlags |= k_XBASE_IS_ENTITY;
    // Installed before Make, since the driver is looked up during setup: the flames already carry
    // FIRE_DRIVEN when Make returns.
    zFlameEmitter_internal::SetFindObject(FindDriver);
    asset_type a = Asset(xVec3{3, 2, 1});
    a.driverID = 0xD0D0;
    Make(a);
    ASSERT_EQ(emitter.flames_size, 3);
    EXPECT_TRUE(emitter.flames[0]->flags & FIRE_DRIVEN);
    const std::vector<xVec3> before = Bases();
    sDriverFrame.mat.pos = xVec3{5, -1, 2};
    // The emitters are updated before the flames, and both must then show the driver's move of 5
    // along x and 2 along z.
    zFlameEmitter::update_all(0.1f);
    zFire::update(0.1f);
    const std::vector<xVec3> after = Bases();
    for (size_t i = 0; i < before.size(); i++)
    {
        EXPECT_NEAR(after[i].x - before[i].x, 5.0f, 1e-4f);
        EXPECT_NEAR(after[i].z - before[i].z, 2.0f, 1e-4f);
    }
    EXPECT_NEAR(emitter.mat.pos.x, 5.0f, 1e-4f);
    // The damage query finds them where they are now.
    zTransient::damage_result results[8];
    // The upper corner comes first. The flames now stand at x 4, 5 and 6 with z 2, inside this
    // box; their old places around the origin are outside it.
    xBox box{xVec3{6.6f, 0.5f, 2.4f}, xVec3{3.4f, 0.0f, 1.6f}};
    EXPECT_EQ(zTransient::check_damage(results, box, 8, zTransient::COLL_TYPE_PLAYER, 3), 3);

    // A driver id that names nothing leaves the flames still.
    emitter.destroy();
    a.driverID = 0xBAD;
    Make(a);
    ASSERT_EQ(emitter.flames_size, 3);
    EXPECT_FALSE(emitter.flames[0]->flags & FIRE_DRIVEN);
}

TEST_F(FlameEmitterTest, ShortOrDamagedAssetsBurnNothing)
{
    asset_type a = Asset(xVec3{3, 2, 1});
    // Two links need more bytes than the size passed to load, so the record is refused and the
    // emitter is left with no asset.
    a.head.base.linkCount = 2; // links the record does not hold
    asset = a;
    zFlameEmitter::load(&emitter, &asset.head, sizeof(asset));
    EXPECT_EQ(emitter.asset, nullptr);
    zFlameEmitter_internal::SetEmitters(&emitter, 1);
    zFlameEmitter::setup_all();
    // Setup, update and events must all cope with an emitter whose asset is null.
    zFlameEmitter::update_all(0.1f);
    Send(eEventOn);
    EXPECT_EQ(zFire::flames_used(), 0u);
}

TEST_F(FlameEmitterTest, OutlandishBoxesLayAFewFlamesAtMost)
{
    struct row
    {
        xVec3 scale;
        s32 most;
    };
    // A NaN compares false with any number and a negative side gives a negative count, so neither
    // may slip past the limits. The huge side would give a count far beyond an s32 if it were
    // converted before being cut.
    const row rows[] = {
        {{1e30f, 2, 1}, s32(zFire::MAX_FLAMES)}, // the row is cut to the pool
        {{std::nanf(""), 2, std::nanf("")}, 1},
        {{-4, 2, -3}, 1},
    };
    for (const row& r : rows)
    {
        zTransient::reset();
        Make(Asset(r.scale));
        EXPECT_LE(emitter.flames_size, r.most);
        EXPECT_LE(emitter.flames_allocated, r.most);
        emitter.destroy();
    }
}

// ---- the damage query ----------------------------------------------------------

class DamageQueryTest : public FlameEmitterTest
{
protected:
    // In the query's results the 5 comes back as damage and the 2 as knockback. The tree is given
    // this member's address, and a result points back to it.
    zExplosion::presence_volume blast{2.0f, {0, 0.5f, 0}, 1.0f, 0.0f, 5.0f, 1.0f};

    void SetUp() override
    {
        FlameEmitterTest::SetUp();
        Make(Asset(xVec3{3, 2, 1}));
        // Inserted by x, z and radius only: height plays no part in the tree's placing.
        xTransient::space_tree.insert(&blast, zExplosion::TRANSIENT_KIND_EXPLOSION, blast.center.x, blast.center.z,
                                      blast.radius);
    }
    // Around the whole lower half of the box.
    static xBox Box() { return xBox{xVec3{1.6f, 1.0f, 0.4f}, xVec3{-1.6f, 0.0f, -0.4f}}; }
    // The filter is a set of bits, 1 for flames and 2 for explosions, so 3 asks for both. The
    // default limit is the size of results, and a larger one would let the query write past the
    // array.
    s32 Query(s32 coll, s32 filter, s32 max = 16)
    {
        return zTransient::check_damage(results, Box(), max, coll, filter);
    }
    zTransient::damage_result results[16]{};
};

TEST_F(DamageQueryTest, APlayerIsHurtByEveryFlameInTheBox)
{
    ASSERT_EQ(Query(zTransient::COLL_TYPE_PLAYER, 3), 3); // the blast spares players
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_EQ(results[i].type, zFire::TRANSIENT_KIND_FLAME);
        EXPECT_EQ(results[i].source, zHS_FIRE);
        EXPECT_EQ(results[i].damage, 2.0f);
        EXPECT_EQ(results[i].knockbackAmt, 1.5f);
        // Flames push with an upward part, while a blast below reports a zero direction.
        EXPECT_GT(results[i].knockbackDir.y, 0.0f);
        EXPECT_EQ(results[i].bound.type, k_XBOUNDTYPE_OBB);
    }
}

TEST_F(DamageQueryTest, NPCsAreHurtByBlastsOnly)
{
    ASSERT_EQ(Query(zTransient::COLL_TYPE_NPC, 3), 1);
    EXPECT_EQ(results[0].type, zExplosion::TRANSIENT_KIND_EXPLOSION);
    EXPECT_EQ(results[0].source, zHS_EXPLOSION);
    EXPECT_EQ(results[0].damage, 5.0f);
    EXPECT_EQ(results[0].knockbackAmt, 2.0f);
    EXPECT_EQ(results[0].knockbackDir.length2(), 0.0f);
    EXPECT_EQ(results[0].explosion, &blast);
}

TEST_F(DamageQueryTest, FiltersAndLimits)
{
    struct row
    {
        s32 coll, filter, max, expect;
    };
    const row rows[] = {
        {0, 3, 16, 4},                                                        // others: three flames and the blast
        {0, 1, 16, 3},                                                        // flames only
        {0, 2, 16, 1},                                                        // the blast only
        {0, 4, 16, 0},                                                        // transient models are never asked for
        {0, 3, 1, 1},  {zTransient::COLL_TYPE_PLAYER, 3, 2, 2}, {0, 3, 0, 0}, // refused: nothing is written
    };
    for (const row& r : rows)
    {
        // A marker no real hit would leave, so a refused query can be seen not to have touched the
        // array.
        results[0].damage = -1.0f;
        EXPECT_EQ(Query(r.coll, r.filter, r.max), r.expect) << r.filter << " " << r.max;
        if (r.expect == 0)
        {
            EXPECT_EQ(results[0].damage, -1.0f);
        }
    }
}

TEST_F(DamageQueryTest, FlamesHurtWhetherOrNotFireIsDrawn)
{
    zFire::tweaks.render_fire = false;
    zFire::pre_render();
    EXPECT_EQ(zFire::im_flames_size(), 0u);
    EXPECT_EQ(Query(zTransient::COLL_TYPE_PLAYER, 1), 3);
}

TEST_F(DamageQueryTest, ABurntOutFlameHurtsNoOne)
{
    // Removes the fixture's three flames so that only the lone one can answer. Its props stay in
    // the emitter, where the new flame still finds its damage.
    emitter.destroy();
    zFire::spawn_data d = Spawn(xVec3{0, 0, 0}, 0.5f, 0.0f, FIRE_KEEP_ALIVE | FIRE_ALLOW_OVERLAP, &emitter.props, 1.0f);
    zFire::emit(d);
    EXPECT_EQ(Query(zTransient::COLL_TYPE_PLAYER, 1), 1);
    // Thirteen steps make 3.25 s. At that rate the heat is down to 0.1875, so a flame stops
    // hurting before it is quite cold.
    for (int i = 0; i < 13; i++) // heat 1 falls 0.25 a second
    {
        zFire::update(0.25f);
    }
    EXPECT_EQ(Query(zTransient::COLL_TYPE_PLAYER, 1), 0);
}

// ---- drawing lists -------------------------------------------------------------

using FireDrawTest = FireFixture;

// Without a camera the eye is at the origin: every flame there is near.
TEST_F(FireDrawTest, AtMostSixtyFourNearFlamesAreDrawnImmediately)
{
    for (int i = 0; i < 65; i++)
    {
        // Lays the flames on a spiral that ends 1.28 from the eye. They crowd together, hence the
        // overlap flag.
        const f32 a = f32(i) * 0.3f;
        zFire::emit(Spawn(xVec3{std::sin(a) * 0.02f * f32(i), 0, std::cos(a) * 0.02f * f32(i)}, 0.5f, 5.0f,
                          FIRE_ALLOW_OVERLAP, &props, 1.0f));
    }
    // The pool took them all, so the 64 below is the drawing list's own limit.
    ASSERT_EQ(zFire::flames_used(), 65u);
    zFire::pre_render();
    EXPECT_EQ(zFire::im_flames_size(), 64u);
    zFire::tweaks.render_fire = false;
    zFire::pre_render();
    EXPECT_EQ(zFire::im_flames_size(), 0u);
}

TEST(FireCards, FramesAndColours)
{
    xVec2 a, b;
    // The sheet has 4 columns and 8 rows: 6 is 1 * 4 + 2, so u runs from 0.5 to 0.75 and row 1
    // begins at 0.125.
    zFire_internal::FrameUV(6, true, a, b); // column 2, row 1
    EXPECT_FLOAT_EQ(a.x, 0.5f);
    EXPECT_FLOAT_EQ(b.x, 0.75f);
    EXPECT_FLOAT_EQ(a.y, 0.125f + 0.0009765625f);
    EXPECT_FLOAT_EQ(b.y, 0.25f);
    zFire_internal::FrameUV(6, false, a, b);
    // This variant trims both ends of the row, 1/128 at the start and 1/512 at the end, while the
    // other trims only 1/1024 at the start.
    EXPECT_FLOAT_EQ(a.y, 0.125f + 0.0078125f);
    EXPECT_FLOAT_EQ(b.y, 0.125f + 0.123046875f);

    // The tweaks are shared and earlier tests change them, so the defaults are restored before the
    // colours are computed.
    zFire::tweaks = zFire::tweak_values{};
    zFlame f{};
    f.alpha = 0.85f;
    // An alpha of 0.85 * 255 rounds to 217, or 0xD9, in the three colour bytes. The last byte is
    // the glow: 17 when 0 is passed, otherwise the given value, as 40 is 0x28 below.
    EXPECT_EQ(zFire_internal::CardColor(f, 0), 0xD9D9D911u);  // 217 grey, glow 17
    EXPECT_EQ(zFire_internal::CardColor(f, 40), 0xD9D9D928u); // the background's glow
}

} // namespace
