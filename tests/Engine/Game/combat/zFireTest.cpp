// Fire: the pool, spawning and its refusals, heat over a flame's life,
// neighbour links across the pool's moves, patches, queries and knockback.

#include "FireFixture.h"

#include <cmath>
#include <set>

namespace
{
using FireTest = FireFixture;

// Passing false to the fixture turns fire off; the tests on FireTest use the fixture's default.
struct FireDisabledTest : FireFixture
{
    FireDisabledTest() : FireFixture(false) {}
};

TEST_F(FireDisabledTest, WithoutTheShortCardNothingBurns)
{
    // Starting from true proves that a refused emit writes the flag, not merely that it leaves it
    // alone.
    bool created = true;
    const zFire::handle h = zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 5.0f, FIRE_KEEP_ALIVE), &created);
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(created);
    EXPECT_FALSE(zFire::enabled());
    EXPECT_EQ(zFire::flames_used(), 0u);
    zFire::update(0.1f);
    zFire::pre_render();
    EXPECT_EQ(zFire::im_flames_size(), 0u);
}

TEST_F(FireTest, ALoneFlameWarmsBurnsOutAndGoes)
{
    props.damage = 3.0f;
    bool created = false;
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 2.0f, 0), &created);
    ASSERT_TRUE(created);
    // This refers to pool slot 0, not to a particular flame. It stays right here because no other
    // flame is ever made.
    zFlame& f = zFire::flames()[0];
    const f32 dt = 0.05f;
    struct probe
    {
        f32 t;
        f32 heat;
        bool burning_out;
        f32 damage;
    };
    // Heat climbs by 1 a second to 0.5 and holds there until the fuel of 2 seconds is spent, then
    // falls by 0.25 a second: at 2.95 it is 0.5 - 0.95 * 0.25 = 0.2625. Damage is all or nothing:
    // still the full 3 at heat 0.2625, and 0 at 0.2375.
    const probe probes[] = {
        {0.25f, 0.25f, false, 3.0f},  {0.5f, 0.5f, false, 3.0f},    {1.9f, 0.5f, false, 3.0f},
        {2.05f, 0.4875f, true, 3.0f}, {2.95f, 0.2625f, true, 3.0f}, {3.05f, 0.2375f, true, 0.0f},
        {3.9f, 0.025f, true, 0.0f},
    };
    f32 t = 0.0f;
    for (const probe& p : probes)
    {
        // The margin absorbs rounding in the summed steps; without it a sum just short of the
        // probe time would run one step too many.
        while (t < p.t - 1e-4f)
        {
            zFire::update(dt);
            t += dt;
        }
        ASSERT_EQ(zFire::flames_used(), 1u) << "t " << p.t;
        EXPECT_NEAR(f.heat, p.heat, 1e-3f) << "t " << p.t;
        EXPECT_EQ((f.flags & FIRE_BURNING_OUT) != 0, p.burning_out) << "t " << p.t;
        EXPECT_EQ(f.get_damage(), p.damage) << "t " << p.t;
    }
    // Heat 0.025 lasts two more steps of 0.0125; the loop allows four so rounding cannot fail the
    // test.
    for (int i = 0; i < 4 && zFire::flames_used() > 0; i++)
    {
        zFire::update(dt);
    }
    EXPECT_EQ(zFire::flames_used(), 0u);
}

TEST_F(FireTest, OverlapRefusesOrRefuels)
{
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 2.0f, 0));
    ASSERT_EQ(zFire::flames_used(), 1u);
    bool created = true;
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 2.0f, 0), &created);
    EXPECT_FALSE(created);
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 5.0f, FIRE_REFUEL_OVERLAP), &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(zFire::flames()[0].fuel, 5.0f);
    // Refuelling raises the fuel to the larger value and does not add: 2 becomes 5, and a later 1
    // leaves it at 5.
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 1.0f, FIRE_REFUEL_OVERLAP), &created);
    EXPECT_EQ(zFire::flames()[0].fuel, 5.0f);
    EXPECT_EQ(zFire::flames_used(), 1u);

    // Height: the flat test ignores it, the sphere test does not.
    zFire::emit(Spawn(xVec3{0, 40, 0}, 1.0f, 2.0f, FIRE_OVERLAP_2D), &created);
    EXPECT_FALSE(created);
    // Two radii of 1 would touch at 2, yet 1.76 apart is accepted, so flames may overlap a little
    // before a spawn is refused.
    zFire::emit(Spawn(xVec3{0, 1.76f, 0}, 1.0f, 2.0f, 0), &created);
    EXPECT_TRUE(created);
}

TEST_F(FireTest, SpawnBlastsAtBirthAndOnALargeEnoughRefuel)
{
    zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 0.5f, FIRE_SPAWN_BLAST));
    EXPECT_EQ(blasts, 1);
    // Twelve steps make 0.6 seconds, just past the fuel of 0.5, so the flame is burning out but
    // still in the pool.
    for (int i = 0; i < 12; i++)
    {
        zFire::update(0.05f);
    }
    zFlame& f = zFire::flames()[0];
    ASSERT_TRUE(f.flags & FIRE_BURNING_OUT);
    // Even a small refuel ends the burning out; only the blast depends on how much fuel is gained.
    f.refuel(0.1f, FIRE_SPAWN_BLAST); // less than 0.25 more
    EXPECT_EQ(blasts, 1);
    EXPECT_FALSE(f.flags & FIRE_BURNING_OUT);
    f.refuel(1.0f, FIRE_SPAWN_BLAST);
    EXPECT_EQ(blasts, 2);
}

TEST_F(FireTest, GroundPlacementReachAndTilt)
{
    struct row
    {
        f32 height; // above the ground
        xVec3 normal;
        bool made;
        xVec3 up;
    };
    const f32 s60 = std::sin(3.14159265f / 3.0f), c60 = 0.5f;
    // Ground 10.1 below is out of reach, 5 below is not. Slopes of 60 degrees come out as 45
    // degrees with the direction of the lean kept, hence 0.7071 in both parts.
    const row rows[] = {
        {10.1f, {0, 1, 0}, false, {}},
        {5.0f, {0, 1, 0}, true, {0, 1, 0}},
        {2.0f, {s60, c60, 0}, true, {0.7071f, 0.7071f, 0}},
        {2.0f, {0, c60, -s60}, true, {0, 0.7071f, -0.7071f}},
    };
    f32 x = 0.0f;
    for (const row& r : rows)
    {
        ground_normal = r.normal;
        bool created = false;
        zFire::emit(Spawn(xVec3{x, r.height, 0}, 1.0f, 2.0f, FIRE_SNAP_GROUND), &created);
        EXPECT_EQ(created, r.made) << r.height;
        if (created)
        {
            // A new flame takes the slot after the last used one, so the one just made is at
            // flames_used() - 1.
            const zFlame& f = zFire::flames()[zFire::flames_used() - 1];
            EXPECT_NEAR(f.mat.pos.y, 0.1f, 1e-4f);
            EXPECT_NEAR(f.mat.up.x, r.up.x, 1e-3f);
            EXPECT_NEAR(f.mat.up.y, r.up.y, 1e-3f);
            EXPECT_NEAR(f.mat.up.z, r.up.z, 1e-3f);
        }
        // Moving 10 along x keeps each spot clear of the flames before it, so reach alone decides
        // the result.
        x += 10.0f;
    }
}

TEST_F(FireTest, SpotsWithoutSizeAreRefused)
{
    for (f32 r : {0.0f, -1.0f})
    {
        bool created = true;
        // Overlap is allowed so that the radius is the only ground for refusal.
        zFire::emit(Spawn(xVec3{0, 0, 0}, r, 2.0f, FIRE_ALLOW_OVERLAP), &created);
        EXPECT_FALSE(created) << r;
    }
    zFire::emit_sphere(Spawn(xVec3{0, 0, 0}, 0.0f, 2.0f, 0), xVec3{0, 0, 0}, 3.0f);
    EXPECT_EQ(zFire::flames_used(), 0u);
}

TEST_F(FireTest, ThePoolHoldsFiveHundred)
{
    u32 made = 0;
    for (int i = 0; i < 501; i++)
    {
        bool created = false;
        // Rows of 25 at a spacing of 3 keep flames of radius 0.5 apart. The 501st gets a free spot
        // of its own, at x -40 and z 20, so only the full pool can refuse it.
        zFire::emit(Spawn(xVec3{-40.0f + f32(i % 25) * 3.0f, 0, -40.0f + f32(i / 25) * 3.0f}, 0.5f, 2.0f, 0), &created);
        made += created ? 1 : 0;
    }
    EXPECT_EQ(made, 500u);
    EXPECT_EQ(zFire::flames_used(), 500u);
}

TEST_F(FireTest, KeptFlamesBurnOutButStay)
{
    const zFire::handle h = zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 0.0f, FIRE_KEEP_ALIVE));
    ASSERT_TRUE(h.valid());
    // Two hundred steps are 10 seconds, long after a flame without fuel has cooled. A kept flame
    // holds its slot until destroy is called.
    for (int i = 0; i < 200; i++)
    {
        zFire::update(0.05f);
    }
    ASSERT_EQ(zFire::flames_used(), 1u);
    EXPECT_EQ(h->heat, 0.0f);
    EXPECT_EQ(h->get_damage(), 0.0f);
    zFire::destroy(h);
    EXPECT_EQ(zFire::flames_used(), 0u);
    // Short-lived flames give no handle.
    EXPECT_FALSE(zFire::emit(Spawn(xVec3{0, 0, 0}, 1.0f, 1.0f, 0)).valid());
}

TEST_F(FireTest, DestroyingSlotZeroMovesTheLastFlameIntact)
{
    const u32 keep = FIRE_KEEP_ALIVE | FIRE_ALLOW_OVERLAP;
    const zFire::handle a = zFire::emit(Spawn(xVec3{0, 0, 0}, 0.4f, 5.0f, keep));
    const zFire::handle b = zFire::emit(Spawn(xVec3{1, 0, 0}, 0.4f, 5.0f, keep));
    const zFire::handle c = zFire::emit(Spawn(xVec3{2, 0, 0}, 0.4f, 5.0f, keep));
    ASSERT_TRUE(a.valid() && b.valid() && c.valid());
    zFlame* pool = zFire::flames();
    ASSERT_EQ(&*c, &pool[2]);
    ASSERT_EQ(pool[1].nearby_size, 2);
    // Removal fills the gap with the last flame, from slot 2 to slot 0. Links are plain pointers
    // to slots, so b must lose its link to a and have the one to c redirected, and handle c must
    // follow the move. A raw zFlame pointer held across a destroy may end up naming another flame.
    zFire::destroy(a);
    ASSERT_EQ(zFire::flames_used(), 2u);
    EXPECT_EQ(&*c, &pool[0]);
    EXPECT_EQ(c->mat.pos.x, 2.0f);
    EXPECT_EQ(&*b, &pool[1]);
    ASSERT_EQ(b->nearby_size, 1);
    EXPECT_EQ(b->nearby[0], &pool[0]);
    ASSERT_EQ(c->nearby_size, 1);
    EXPECT_EQ(c->nearby[0], &pool[1]);
    zFlame* found[4];
    // The spatial lookup has to follow the move too: it must return the flame's new slot.
    ASSERT_EQ(zFire::find_in_sphere(found, 4, xVec3{2, 0, 0}, 0.1f), 1u);
    EXPECT_EQ(found[0], &pool[0]);
}

TEST_F(FireTest, TheCentreOfARingLinksToTheSixNearest)
{
    const u32 flags = FIRE_ALLOW_OVERLAP;
    for (int i = 0; i < 7; i++)
    {
        // The seven stand at equal angles, 0.90 to 0.96 from the middle. Neighbours are about 0.8
        // apart, too far to link at radius 0.1, so every link found later comes from the centre
        // flame.
        const f32 a = f32(i) * 2.0f * 3.14159265f / 7.0f;
        const f32 d = 0.9f + 0.01f * f32(i); // the seventh is the farthest
        zFire::emit(Spawn(xVec3{d * std::sin(a), 0, d * std::cos(a)}, 0.1f, 5.0f, flags));
    }
    ASSERT_EQ(zFire::flames_used(), 7u);
    for (u32 i = 0; i < 7; i++)
    {
        ASSERT_EQ(zFire::flames()[i].nearby_size, 0) << i;
    }
    zFire::emit(Spawn(xVec3{0, 0, 0}, 0.5f, 5.0f, flags));
    zFlame* pool = zFire::flames();
    const zFlame& centre = pool[7];
    // Seven flames are in range but a flame holds six links, and the one left out is the farthest,
    // slot 6 at 0.96.
    ASSERT_EQ(centre.nearby_size, 6);
    std::set<const zFlame*> linked(centre.nearby, centre.nearby + 6);
    EXPECT_EQ(linked.count(&pool[6]), 0u);
    for (const zFlame* n : linked)
    {
        // Links go both ways: each flame the centre lists also lists the centre.
        ASSERT_EQ(n->nearby_size, 1);
        EXPECT_EQ(n->nearby[0], &centre);
    }
}

TEST_F(FireTest, APatchIsAHexagonAroundTheCentre)
{
    // The patch is laid around the given centre, not the spawn's own position. Corners lie 2 away,
    // twice the flame radius; the next places on such a grid, at about 3.46 and 4, fall outside
    // the spread of 3, which leaves 1 + 6 = 7.
    zFire::emit_sphere(Spawn(xVec3{0, 0, 0}, 1.0f, 5.0f, 0), xVec3{3, 2, -1}, 3.0f);
    ASSERT_EQ(zFire::flames_used(), 7u);
    int centre = 0, corners = 0;
    for (u32 i = 0; i < 7; i++)
    {
        const xVec3& p = zFire::flames()[i].mat.pos;
        EXPECT_EQ(p.y, 2.0f);
        const f32 d = std::sqrt((p.x - 3) * (p.x - 3) + (p.z + 1) * (p.z + 1));
        centre += d < 1e-4f ? 1 : 0;
        corners += std::fabs(d - 2.0f) < 1e-3f ? 1 : 0;
    }
    EXPECT_EQ(centre, 1);
    EXPECT_EQ(corners, 6);
}

TEST_F(FireTest, QueriesStopAtTheirLimit)
{
    for (int i = 0; i < 3; i++)
    {
        zFire::emit(Spawn(xVec3{f32(i) * 2.0f, 0, 0}, 0.5f, 5.0f, 0));
    }
    zFlame* found[4];
    EXPECT_EQ(zFire::find_in_sphere(found, 0, xVec3{2, 0, 0}, 10.0f), 0u);
    EXPECT_EQ(zFire::find_in_sphere(found, 1, xVec3{2, 0, 0}, 10.0f), 1u);
    EXPECT_EQ(zFire::find_in_sphere(found, 4, xVec3{2, 0, 0}, 10.0f), 3u);
    EXPECT_EQ(zFire::find_in_sphere(found, 4, xVec3{2, 5, 0}, 1.0f), 0u);
    // The circle takes x, z and a radius. Its neighbours are 2 away, beyond 1 plus their own
    // radius of 0.5, so only the middle flame counts.
    EXPECT_EQ(zFire::find_in_circle(found, 4, 2.0f, 0.0f, 1.0f), 1u);
}

TEST_F(FireTest, KnockbackLeavesThroughTheNearestFaceAndLifts)
{
    xMat4x3 frame{};
    frame.right = xVec3{1, 0, 0};
    frame.up = xVec3{0, 1, 0};
    frame.at = xVec3{0, 0, 1};
    frame.pos = xVec3{10, 0, 0};
    props.knockback = 4.0f;
    props.damageBound.type = k_XBOUNDTYPE_OBB;
    // The bound keeps a pointer to this local matrix, so the matrix must outlive every
    // get_knockback call in the loop.
    props.damageBound.mat = &frame;
    struct row
    {
        xVec3 half; // half extents
        xVec3 target;
        xVec3 dir;
    };
    // Targets straight above have no sideways direction of their own and leave through the side
    // with the smaller half extent: with 2 in x and 1 in z, along z. Targets off to one side are
    // pushed the way they stand. The result need not have unit length: a level target gives 1
    // sideways and 0.3 up.
    const row rows[] = {
        {{2, 1, 1}, {10, 5, 0}, {0, 0.7071f, 0.7071f}},
        {{1, 1, 2}, {10, 5, 0}, {0.7071f, 0.7071f, 0}},
        {{1, 1, 1}, {14, 0, 0}, {1, 0.3f, 0}},
        {{1, 1, 1}, {10, 0, -3}, {0, 0.3f, -1}},
        {{0, 1, 1}, {10, 5, 0}, {0, 1, 0}}, // no extent in x: straight up
    };
    zFire::emit(Spawn(xVec3{10, 0, 0}, 1.0f, 5.0f, 0));
    const zFlame& f = zFire::flames()[0];
    for (const row& r : rows)
    {
        props.damageBound.box.box.upper = r.half;
        props.damageBound.box.box.lower = xVec3{-r.half.x, -r.half.y, -r.half.z};
        xVec3 dir{};
        f32 amount = 0.0f;
        f.get_knockback(dir, amount, r.target);
        EXPECT_EQ(amount, 4.0f);
        EXPECT_NEAR(dir.x, r.dir.x, 1e-3f) << r.target.x << " " << r.target.z;
        EXPECT_NEAR(dir.y, r.dir.y, 1e-3f) << r.target.x << " " << r.target.z;
        EXPECT_NEAR(dir.z, r.dir.z, 1e-3f) << r.target.x << " " << r.target.z;
    }
}

TEST_F(FireTest, ResetDropsEveryFlame)
{
    for (int i = 0; i < 5; i++)
    {
        zFire::emit(Spawn(xVec3{f32(i) * 3.0f, 0, 0}, 0.5f, 5.0f, 0));
    }
    zTransient::reset();
    EXPECT_EQ(zFire::flames_used(), 0u);
    zFlame* found[4];
    // The radius of 20 covers all the old positions, x 0 to 12, so a lookup that reset left filled
    // would show up here.
    EXPECT_EQ(zFire::find_in_circle(found, 4, 0.0f, 0.0f, 20.0f), 0u);
}

TEST_F(FireTest, ThePropsHeatScaleFollowsTheRadius)
{
    // The height is set before emit because the scale is checked with no update in between, so it
    // is worked out at spawn.
    props.height = 3.0f;
    zFire::emit(Spawn(xVec3{0, 0, 0}, 0.5f, 5.0f, 0, &props, 1.0f));
    const zFlame& f = zFire::flames()[0];
    EXPECT_FLOAT_EQ(f.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(props.heat_magnify, 1.0f);
    EXPECT_FLOAT_EQ(f.scale.y, 6.0f); // twice the height at full heat
}
} // namespace
