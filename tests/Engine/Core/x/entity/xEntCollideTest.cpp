// The entity collision step: gathering contacts from the grids and the
// world into the mover's record, and pushing the mover out of its floor,
// ceiling and walls.

#include "WorldCollFixture.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEntCollide.h"
#include "xGrid.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "zBase.h"
#include "zGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    return xVec3{x, y, z};
}

void ExpectVec(const xVec3& v, const xVec3& e, f32 tol = 1e-4f)
{
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

// An entity with a model, a frame and a sphere bound centred at `c`;
// movers also carry a collision record.
struct Ent
{
    xEnt ent = {};
    xModelInstance model = {};
    xMat4x3 mat = {};
    xEntFrame frame = {};
    xEntCollis coll = {};

    // The entity points at its sibling members (matrix, model, frame, record), so an Ent must stay
    // at one address: copying or moving it would leave those pointers on the old object.
    Ent(const xVec3& c, f32 r, bool mover)
    {
        xMath3Init();
        xMat3x3Identity(&mat);
        mat.pos = c;
        model.Mat = &mat;
        ent.model = &model;
        // Both frame matrices start at the same place, so the entity has not moved this frame
        // until a test changes one of them.
        frame.mat = mat;
        frame.oldmat = mat;
        ent.frame = &frame;
        xBoundFromSphere(ent.bound, c, r);
        xGridBoundInit(&ent.gridb, &ent);
        ent.baseFlags = 0x1;
        if (mover)
        {
            // Only movers get their record attached; for the others ent.collis stays null even
            // though the member exists.
            ent.collis = &coll;
            ent.collType = XENT_COLLTYPE_PLYR;
        }
        else
        {
            ent.collType = XENT_COLLTYPE_STAT;
            // The checked-by and penned-by masks let players and NPCs both touch this entity and
            // be pushed by it. Tests overwrite them to switch one of the two off.
            ent.chkby = XENT_COLLTYPE_PLYR | XENT_COLLTYPE_NPC;
            ent.penby = XENT_COLLTYPE_PLYR | XENT_COLLTYPE_NPC;
        }
    }
};

// The entities each grid walk handed to the test.
std::vector<xEnt*> g_tested;
// Takes the place of the collision test in a grid walk, so a test sees which entities were visited
// whether or not they touch. It returns the entity it was given, as xEntCollCheckOneEntNoDepen
// does.
xEnt* Record(xEnt* other, xScene*, void*)
{
    g_tested.push_back(other);
    return other;
}

struct EntCollTest : ::testing::Test
{
    xScene sc = {};
    // Held by pointer, so the references Make returns stay valid when the vector grows. The
    // members are destroyed after TearDown, which means the entities are still alive when the
    // grids are killed.
    std::vector<std::unique_ptr<Ent>> ents;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xMath3Init();
        // A coarse cull world: every test entity shares the quick-cull code.
        xBox world;
        world.lower = V(-10000, -10000, -10000);
        world.upper = V(10000, 10000, 10000);
        xQuickCullInit(&world);
        // 4 x 4 cells of 10 over 0..40.
        xBox b;
        b.lower = V(0, 0, 0);
        b.upper = V(40, 10, 40);
        xGridInit(&colls_grid, &b, 4, 4, 1);
        xGridInit(&npcs_grid, &b, 4, 4, 3);
        sc.gravity = -50.0f;
        g_tested.clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the grids go while the memory manager is still up.
        xGridKill(&colls_grid);
        xGridKill(&npcs_grid);
        xMemExit();
    }

    Ent& Make(const xVec3& c, f32 r = 0.7f, bool mover = false)
    {
        ents.push_back(std::make_unique<Ent>(c, r, mover));
        ents.back()->ent.id = u32(ents.size()); // distinct ids
        return *ents.back();
    }
    // Unlike Make, this also begins the collision step: the record is cleared, idx stands at 6 and
    // the contact functions can be called directly.
    Ent& Mover(const xVec3& c, f32 r = 0.7f)
    {
        Ent& m = Make(c, r, true);
        xEntBeginCollide(&m.ent, &sc, 1 / 30.0f);
        return m;
    }
    // Adds a hand-made contact at the next slot.
    xCollis& Contact(Ent& m, xEnt* o, f32 dist, const xVec3& hdng, const xVec3& norm, const xVec3& depen)
    {
        // The first contact after a begin lands in slot 6. Nothing here checks for a full record,
        // and the kind ranges (npc, stat, dyn, env) are not touched, so a test that walks them
        // sets them itself.
        xCollis& c = m.coll.colls[m.coll.idx++];
        c.flags = k_HIT_CALC_MASK | k_HIT_IT;
        c.optr = o;
        c.dist = dist;
        c.hdng = hdng;
        c.norm = norm;
        c.depen = depen;
        return c;
    }
};
} // namespace

// Uses Make rather than Mover so that the record can be filled with stale values before the begin
// has to clear them.
TEST_F(EntCollTest, BeginResetsEverySlotAndRange)
{
    Ent& m = Make(V(5, 5, 5), 0.7f, true);
    m.coll.idx = 12;
    m.coll.env_sidx = m.coll.npc_eidx = m.coll.stat_eidx = 9;
    m.coll.colls[3].optr = &m.ent;
    m.coll.colls[7].flags = k_HIT_IT;
    m.coll.colls[7].dist = 1.0f;
    // The bound follows this frame's position.
    m.ent.bupdate = [](xEnt* e, xVec3* pos) { xBoundFromSphere(e->bound, *pos, 2.0f); };
    // Only the frame's matrix moves; the model's matrix stays at x = 5. A bound centred at x = 8
    // therefore shows that bupdate was handed the frame's position.
    m.frame.mat.pos = V(8, 5, 5);
    xEntBeginCollide(&m.ent, &sc, 0.1f);
    ExpectVec(m.ent.bound.sph.center, V(8, 5, 5));
    for (const xCollis& c : m.coll.colls)
    {
        // An empty slot has no k_HIT_IT bit, and its huge distance makes any real contact compare
        // as closer.
        EXPECT_EQ(c.flags, 0x1F00u);
        EXPECT_EQ(c.optr, nullptr);
        EXPECT_EQ(c.mptr, nullptr);
        EXPECT_EQ(c.dist, 1.0e38f);
    }
    // Start and end are equal, so every range begins empty. Gathering starts at slot 6 because the
    // lower slots are kept for results: the floor goes to slot 0 and the ceiling to slot 1.
    const u8 r[] = {m.coll.idx,      m.coll.env_sidx, m.coll.env_eidx,  m.coll.npc_sidx, m.coll.npc_eidx,
                    m.coll.dyn_sidx, m.coll.dyn_eidx, m.coll.stat_sidx, m.coll.stat_eidx};
    for (u8 v : r)
    {
        EXPECT_EQ(v, 6);
    }
}

TEST_F(EntCollTest, GridWalkVisitsTheCellTheThreeNeighboursOnTheCentresSideAndTheOversizedList)
{
    // The mover in cell (1, 1) of 10-unit cells; each quadrant of the cell
    // picks its own three neighbours.
    struct Case
    {
        f32 x, z;
        std::set<std::pair<int, int>> cells;
    };
    // Cell (1, 1) spans 10 to 20 with its middle at 15. For (12, 18), x is below the middle and z
    // above it, so the walk takes x - 1 and z + 1: cells (0, 1), (0, 2) and the diagonal between
    // them, plus (1, 2).
    const Case cases[] = {
        {12, 12, {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
        {12, 18, {{1, 1}, {0, 1}, {0, 2}, {1, 2}}},
        {15, 15, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, // at the middle: x and z "at or above"
        {18, 12, {{1, 1}, {2, 1}, {2, 0}, {1, 0}}},
    };
    std::vector<std::pair<xEnt*, std::pair<int, int>>> filed;
    for (int x = 0; x < 3; x++)
    {
        for (int z = 0; z < 3; z++)
        {
            // One entity in the middle of each of the nine cells around (1, 1), so a visited
            // entity names its cell.
            Ent& e = Make(V(x * 10 + 5.0f, 1, z * 10 + 5.0f), 1.0f);
            ASSERT_TRUE(xGridAdd(&colls_grid, &e.ent));
            filed.push_back({&e.ent, {x, z}});
        }
    }
    Ent& big = Make(V(30, 1, 30), 8.0f); // too big for a cell
    ASSERT_TRUE(xGridAdd(&colls_grid, &big.ent));
    // The radius of 8 makes it 16 wide against a cell of 10, which files it in the grid's separate
    // list. The case loop relies on this.
    ASSERT_EQ(big.ent.gridb.head, &colls_grid.other);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        // The mover is never added to the grid, so it does not show up among the visited entities.
        Ent& m = Mover(V(c.x, 1, c.z));
        g_tested.clear();
        xEntCollCheckOneGrid(&m.ent, &sc, Record, &colls_grid);
        std::set<std::pair<int, int>> seen;
        for (xEnt* t : g_tested)
        {
            for (auto& f : filed)
            {
                if (f.first == t)
                {
                    seen.insert(f.second);
                }
            }
        }
        // The set hides repeats, so the count below is needed as well: four cells with one entity
        // each plus the oversized one make 5, and a cell walked twice would give more. The
        // oversized list comes last.
        EXPECT_EQ(seen, c.cells);
        EXPECT_EQ(g_tested.size(), 5u);
        EXPECT_EQ(g_tested.back(), &big.ent);
    }

    // A corner cell's neighbours outside the grid are skipped.
    Ent& m = Mover(V(2, 1, 2));
    g_tested.clear();
    // Position 2 is below the cell's middle at 5 on both axes, so all three neighbours would have
    // an index of -1.
    xEntCollCheckOneGrid(&m.ent, &sc, Record, &colls_grid);
    EXPECT_EQ(g_tested.size(), 2u); // cell (0, 0) and the oversized entity
}

// Every case but the far one puts the spheres 1 apart with radii adding up to 1.4. They overlap,
// so only the masks, ids and base types decide whether a contact is recorded.
TEST_F(EntCollTest, PerEntityTestSkipsWhatMayNotCollide)
{
    struct Case
    {
        const char* what;
        u8 chkby;
        bool same_id;
        u8 baseType;
        bool tested;
    };
    const Case cases[] = {
        {"not checked by players", XENT_COLLTYPE_NPC, false, 0, false},
        {"checked by players", XENT_COLLTYPE_PLYR, false, 0, true},
        {"the mover's own id", XENT_COLLTYPE_PLYR, true, 0, false},
        {"own id, boulder", XENT_COLLTYPE_PLYR, true, eBaseTypeBoulder, true},
        {"own id, bomb", XENT_COLLTYPE_PLYR, true, eBaseTypeProjBomb, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ent& m = Mover(V(5, 1, 5));
        m.ent.id = 0x1234;
        Ent& o = Make(V(5, 0, 5));
        o.ent.id = c.same_id ? 0x1234 : 0x99;
        o.ent.chkby = c.chkby;
        o.ent.baseType = c.baseType;
        // The entity is returned in every case, skipped or not; whether it was tested shows only
        // in idx.
        EXPECT_EQ(xEntCollCheckOneEntNoDepen(&o.ent, &sc, &m.ent), &o.ent);
        EXPECT_EQ(m.coll.idx, c.tested ? 7 : 6);
        if (c.tested)
        {
            const xCollis& s = m.coll.colls[6];
            EXPECT_TRUE(s.flags & k_HIT_IT);
            EXPECT_EQ(s.oid, o.ent.id);
            EXPECT_EQ(s.optr, &o.ent);
            EXPECT_EQ(s.mptr, &o.model);
        }
    }
    // Itself, and an entity out of reach.
    Ent& m = Mover(V(5, 1, 5));
    // With the player bit set the mask no longer rules the mover out, so the skip has to come from
    // its identity.
    m.ent.chkby = XENT_COLLTYPE_PLYR;
    xEntCollCheckOneEntNoDepen(&m.ent, &sc, &m.ent);
    Ent& far = Make(V(20, 1, 20));
    xEntCollCheckOneEntNoDepen(&far.ent, &sc, &m.ent);
    EXPECT_EQ(m.coll.idx, 6);
}

// Slots 6 to 14 take nine contacts, ids 100 to 108, and the tenth (109) is dropped. That leaves
// the slots from 15 on for the world, which is gathered separately.
TEST_F(EntCollTest, EntityContactsStopAtSlot15)
{
    Ent& m = Mover(V(5, 1, 5));
    for (int i = 0; i < 10; i++)
    {
        // The small offsets keep all ten in reach: the farthest is about 1.004 away against a
        // reach of 1.4.
        Ent& o = Make(V(5, 0, 5.0f + 0.01f * i));
        o.ent.id = 100 + i;
        xEntCollCheckOneEntNoDepen(&o.ent, &sc, &m.ent);
    }
    EXPECT_EQ(m.coll.idx, 15);
    EXPECT_EQ(m.coll.colls[14].oid, 108u);
    EXPECT_EQ(m.coll.colls[15].optr, nullptr);
}

TEST_F(EntCollTest, StandingOnAnNpcSphereGivesAVerticalPushThatBecomesTheFloor)
{
    Ent& m = Mover(V(5.1f, 1.5f, 5));
    m.frame.vel.y = -2.0f;
    m.frame.mat.pos = V(5.1f, 1.5f, 5);
    m.coll.pen = XENT_COLLTYPE_NPC;
    Ent& npc = Make(V(5, 0, 5), 1.0f);
    npc.ent.collType = XENT_COLLTYPE_NPC;
    // An NPC counts as a floor only with this flag and with its kind in the mover's pen mask; both
    // are set here.
    npc.ent.pflags = 0x20;
    xEntCollCheckOneEntNoDepen(&npc.ent, &sc, &m.ent);
    ASSERT_EQ(m.coll.idx, 7);
    const xCollis& c = m.coll.colls[6];
    // The height at which the spheres just touch with the sideways offset of 0.1 kept: sqrt(1.7 *
    // 1.7 - 0.1 * 0.1) = 1.697, so the mover rises by 0.197. The true direction is about 4 degrees
    // off vertical, yet push and heading come out exactly vertical.
    const f32 up = std::sqrt(1.7f * 1.7f - 0.01f) - 1.5f;
    ExpectVec(c.depen, V(0, up, 0));
    EXPECT_NEAR(c.dist, 0.7f - up, 1e-5f);
    ExpectVec(c.hdng, V(0, -1, 0));

    xEntCollideFloor(&m.ent, &sc, 1 / 30.0f);
    EXPECT_EQ(m.coll.colls[0].optr, &npc.ent);
    // Bit 0x4 marks the contact as the floor; bit 0x2 marks it as used for a push, and the wall
    // step skips contacts that carry it.
    EXPECT_EQ(m.coll.colls[6].flags & 0x6, 0x6u);
    EXPECT_NEAR(m.frame.mat.pos.y, 1.5f + up, 1e-5f);
    EXPECT_EQ(m.frame.vel.y, 0.0f);

    // Not within 30 degrees of straight down: an ordinary contact.
    Ent& side = Mover(V(6.2f, 0.5f, 5));
    xEntCollCheckOneEntNoDepen(&npc.ent, &sc, &side.ent);
    ASSERT_EQ(side.coll.idx, 7);
    // The centres are 1.2 apart in x and 0.5 in y, 1.3 in all, so the heading's y is about -0.38.
    // The limit of -0.866 is the cosine of 30 degrees, pointing down.
    EXPECT_GT(side.coll.colls[6].hdng.y, -0.866f);
}

// The radius is compared with the vertical part of the contact distance, not with the distance
// itself. A contact beyond it is still reported in slot 0, but moves nothing and keeps the fall
// speed.
TEST_F(EntCollTest, FloorPushesOutOnlyWithinTheRadius)
{
    for (f32 dist : {0.3f, 0.8f})
    {
        SCOPED_TRACE(dist);
        Ent& m = Mover(V(5, 2, 5));
        m.coll.pen = XENT_COLLTYPE_ENV;
        m.frame.oldmat.pos = V(5, 2.1f, 5);
        m.frame.vel.y = -3.0f;
        // The heading is 60 degrees off straight down: d = dist * 0.5.
        const f32 hy = -0.5f - 1e-4f;
        // For 0.8 the contact is about 1.6 away along the heading and 0.8 straight down, which is
        // more than the radius of 0.7. For 0.3 the vertical gap is 0.3, and the push of 0.4 brings
        // it back to the radius.
        Contact(m, nullptr, dist / std::fabs(hy), V(0.866f, hy, 0), V(0, 1, 0), V(0, 0.4f, 0));
        xEntCollideFloor(&m.ent, &sc, 1 / 30.0f);
        EXPECT_TRUE(m.coll.colls[0].flags & k_HIT_IT);
        EXPECT_NEAR(m.coll.colls[0].dist, dist / std::fabs(hy), 1e-5f);
        const bool in = dist < 0.7f;
        EXPECT_NEAR(m.frame.mat.pos.y, in ? 2.4f : 2.0f, 1e-5f);
        EXPECT_EQ(m.frame.vel.y, in ? 0.0f : -3.0f);
        EXPECT_EQ(m.coll.colls[6].flags & 0x6, in ? 0x6u : 0u);
    }
}

TEST_F(EntCollTest, FloorChoiceByNormalGravityAndStep)
{
    const f32 dt = 1 / 30.0f; // gravity * dt * dt is about -0.056
    struct Case
    {
        const char* what;
        f32 rise; // new y - old y
        f32 move; // horizontal motion this frame
        f32 hdngy;
        f32 normy;
        bool taken;
        bool step;
    };
    // A walkable normal (0.95) under the mover is taken however far it rose. A steep one (0.5) is
    // taken only if the mover fell or rose less than gravity explains: 0.03 is under 0.056, 0.1 is
    // over it. A side contact needs a walkable normal, sideways motion and a heading that still
    // points somewhat down.
    const Case cases[] = {
        {"walkable below", 0.5f, 0, -0.9f, 0.95f, true, false},
        {"steep, fell", -0.1f, 0, -0.9f, 0.5f, true, false},
        {"steep, rose a little", 0.03f, 0, -0.9f, 0.5f, true, false},
        {"steep, rose more", 0.1f, 0.5f, -0.9f, 0.5f, false, false},
        {"side contact, walkable, moving", 0, 0.5f, -0.2f, 0.95f, true, true},
        {"side contact, walkable, still", 0, 0, -0.2f, 0.95f, false, false},
        {"side contact, too high for a step", 0, 0.5f, 0.0f, 0.95f, false, false},
        {"side contact, steep", 0, 0.5f, -0.2f, 0.8f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ent& m = Mover(V(5, 2, 5));
        m.coll.pen = XENT_COLLTYPE_ENV;
        // The old position is derived from the case, so that new minus old gives the rise in y and
        // the motion in x.
        m.frame.oldmat.pos = V(5 - c.move, 2 - c.rise, 5);
        m.frame.vel.y = -1.0f;
        // The push has x and z parts as well, to show which of them the floor step uses.
        Contact(m, nullptr, 0.5f, V(0, c.hdngy, 0), V(0, c.normy, 0), V(0.2f, 0.1f, 0.3f));
        xEntCollideFloor(&m.ent, &sc, dt);
        EXPECT_EQ((m.coll.colls[0].flags & k_HIT_IT) != 0, c.taken);
        if (!c.taken)
        {
            ExpectVec(m.frame.mat.pos, V(5, 2, 5));
            continue;
        }
        const f32 d = 0.5f * std::fabs(c.hdngy);
        ASSERT_LT(d, 0.7f);
        // A step applies the push in x and z but lifts by a fixed 1.5 per second, 0.05 in this
        // frame, in place of the push's y. An ordinary floor does the opposite: it applies y alone
        // and ignores x and z.
        ExpectVec(m.frame.mat.pos, c.step ? V(5.2f, 2 + 1.5f * dt, 5.3f) : V(5, 2.1f, 5));
        EXPECT_EQ(m.frame.vel.y, 0.0f);
    }
}

// Without a hook, three things must agree: the mover's pen mask, the other entity's penby mask
// and, for NPCs, the on-top flag. With a hook, its answer replaces them, so a yes counts even when
// both masks are zero.
TEST_F(EntCollTest, FloorAndCeilingCountContactsByMasksAndHook)
{
    struct Case
    {
        const char* what;
        u8 pen;
        u8 otype;
        u8 opflags;
        u8 openby;
        int hook; // -1 none, else its answer
        bool counts;
    };
    const Case cases[] = {
        {"static, pushed", XENT_COLLTYPE_STAT, XENT_COLLTYPE_STAT, 0, XENT_COLLTYPE_PLYR, -1, true},
        {"static, not in pen", XENT_COLLTYPE_DYN, XENT_COLLTYPE_STAT, 0, XENT_COLLTYPE_PLYR, -1, false},
        {"static, not penned by players", XENT_COLLTYPE_STAT, XENT_COLLTYPE_STAT, 0, XENT_COLLTYPE_NPC, -1, false},
        {"npc without on-top flag", XENT_COLLTYPE_NPC, XENT_COLLTYPE_NPC, 0, XENT_COLLTYPE_PLYR, -1, false},
        {"npc with on-top flag", XENT_COLLTYPE_NPC, XENT_COLLTYPE_NPC, 0x20, XENT_COLLTYPE_PLYR, -1, true},
        {"hook says yes", 0, XENT_COLLTYPE_DYN, 0, 0, 1, true},
        {"hook says no", XENT_COLLTYPE_DYN, XENT_COLLTYPE_DYN, 0, XENT_COLLTYPE_PLYR, 0, false},
    };
    // Static because the hook is a plain function pointer: a lambda can convert to one only
    // without captures, and a static can be read without capturing it.
    static int answer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same rules hold in both directions, the NPC flag included, so each case runs once
        // with the contact below and once mirrored above.
        for (bool ceiling : {false, true})
        {
            Ent& m = Mover(V(5, 2, 5));
            m.coll.pen = c.pen;
            answer = c.hook;
            xEntCollisDepenqCallback hook = [](xEnt*, xEnt*, xScene*, f32, xCollis*) { return s32(answer); };
            m.coll.depenq = c.hook < 0 ? nullptr : hook;
            Ent& o = Make(V(5, 0, 5));
            o.ent.collType = c.otype;
            o.ent.pflags = c.opflags;
            o.ent.penby = c.openby;
            Contact(m, &o.ent, 0.5f, V(0, ceiling ? 1.0f : -1.0f, 0), V(0, ceiling ? -1.0f : 1.0f, 0),
                    V(0, ceiling ? -0.2f : 0.2f, 0));
            if (ceiling)
            {
                xEntCollideCeiling(&m.ent, &sc, 0.1f);
            }
            else
            {
                xEntCollideFloor(&m.ent, &sc, 0.1f);
            }
            const xCollis& sum = m.coll.colls[ceiling ? 1 : 0];
            EXPECT_EQ(sum.optr == &o.ent, c.counts);
            // The ceiling uses bit 0x8 where the floor uses 0x4; both set 0x2.
            EXPECT_EQ(m.coll.colls[6].flags & 0xE, c.counts ? (ceiling ? 0xAu : 0x6u) : 0u);
            EXPECT_NEAR(m.frame.mat.pos.y, c.counts ? (ceiling ? 2 - 0.2f : 2.2f) : 2.0f, 1e-5f);
        }
    }
}

TEST_F(EntCollTest, CeilingTakesTheClosestContactAboveWithin45Degrees)
{
    Ent& m = Mover(V(5, 2, 5));
    m.coll.pen = XENT_COLLTYPE_ENV;
    m.frame.vel.y = 4.0f;
    // Just inside the limit, since the cosine of 45 degrees is 0.7071. The next contact has 0.70
    // and is rejected although it is the closest of the three.
    Contact(m, nullptr, 0.6f, V(0, 0.71f, 0.704f), V(0, -1, 0), V(0, 0, 0));
    Contact(m, nullptr, 0.5f, V(0.71f, 0.70f, 0), V(0, -1, 0), V(0, 0, 0)); // too far off vertical
    Contact(m, nullptr, 0.9f, V(0, 1, 0), V(0, -1, 0), V(0, 0, 0));         // farther
    xEntCollideCeiling(&m.ent, &sc, 0.1f);
    EXPECT_EQ(m.coll.colls[1].dist, 0.6f);
    EXPECT_EQ(m.coll.colls[6].flags & 0xE, 0xAu);
    EXPECT_EQ(m.coll.colls[8].flags & 0xE, 0u);
    // The contacts carry no push of their own, so the amount is worked out from the heading: 0.6 *
    // 0.71 = 0.426 of vertical room against a radius of 0.7 moves the mover down by 0.274.
    EXPECT_NEAR(m.frame.mat.pos.y, 2 - (0.7f - 0.6f * 0.71f), 1e-5f);
    EXPECT_EQ(m.frame.vel.y, 0.0f);
}

// The contacts fill slots 6 to 11: three of the NPC, two of the wall, one of the world. The NPC
// lacks the on-top flag and pushes all the same; only floor and ceiling ask for it.
TEST_F(EntCollTest, WallsPushOutPerKind)
{
    Ent& m = Mover(V(5, 2, 5));
    Ent& wall = Make(V(6, 2, 5));
    wall.ent.collType = XENT_COLLTYPE_STAT;
    Ent& npc = Make(V(5, 1, 5));
    npc.ent.collType = XENT_COLLTYPE_NPC;

    m.coll.npc_sidx = m.coll.idx;
    Contact(m, &npc.ent, 0.3f, V(0, -1, 0), V(0, 1, 0), V(0, 0.1f, 0));     // straight: keeps y
    Contact(m, &npc.ent, 0.3f, V(1, 0, 0), V(-1, 0, 0), V(-0.1f, 0.5f, 0)); // loses y
    Contact(m, &npc.ent, 0.9f, V(1, 0, 0), V(-1, 0, 0), V(-5, 0, 0));       // beyond the radius
    // Range ends are exclusive, so one kind's end index is also the next kind's start.
    m.coll.npc_eidx = m.coll.stat_sidx = m.coll.dyn_sidx = m.coll.idx;
    Contact(m, &wall.ent, 0.4f, V(1, 0, 0), V(-1, 0, 0), V(-0.2f, 0.3f, 0));
    xCollis& used = Contact(m, &wall.ent, 0.4f, V(0, 0, 1), V(0, 0, -1), V(0, 0, -9));
    // Marked as already used by the floor or ceiling step, so its push of -9 must not show in the
    // result.
    used.flags |= 0x2;
    m.coll.stat_eidx = m.coll.dyn_eidx = m.coll.env_sidx = m.coll.idx;
    Contact(m, nullptr, 0.5f, V(0, 0, -1), V(0, 0, 1), V(0, 0.7f, 0.25f));
    m.coll.env_eidx = m.coll.idx;

    // Static and dynamic walk the same range: with both bits the wall pushes
    // twice.
    m.coll.pen = 0x4E;
    xEntCollideWalls(&m.ent, &sc, 0.1f);
    // In x, -0.1 comes from the NPC and twice -0.2 from the wall. In y, only the straight-down
    // contact's 0.1 counts. In z, 0.25 comes from the world.
    ExpectVec(m.frame.mat.pos, V(5 - 0.1f - 0.4f, 2.1f, 5.25f));
    // The vertical part is removed in the record itself, not just left out of the move, so later
    // readers of these contacts see a level push.
    EXPECT_EQ(m.coll.colls[9].depen.y, 0.0f);
    EXPECT_EQ(m.coll.colls[11].depen.y, 0.0f);

    // One kind only; a hook decides instead of the masks.
    Ent& m2 = Mover(V(5, 2, 5));
    m2.coll.stat_sidx = m2.coll.dyn_sidx = 6;
    Contact(m2, &wall.ent, 0.4f, V(1, 0, 0), V(-1, 0, 0), V(-0.2f, 0.3f, 0));
    Contact(m2, &npc.ent, 0.4f, V(1, 0, 0), V(-1, 0, 0), V(0, 0, 0.5f));
    m2.coll.stat_eidx = m2.coll.dyn_eidx = m2.coll.idx;
    m2.coll.pen = XENT_COLLTYPE_STAT;
    // The hook accepts the NPC contact and refuses the wall, the reverse of what the pen mask
    // alone would allow. Only the push of 0.5 in z is applied.
    m2.coll.depenq = [](xEnt*, xEnt* o, xScene*, f32, xCollis*) { return s32(o->collType == XENT_COLLTYPE_NPC); };
    xEntCollideWalls(&m2.ent, &sc, 0.1f);
    ExpectVec(m2.frame.mat.pos, V(5, 2, 5.5f));
}

TEST_F(EntCollTest, WholeStepAgainstTheGridsWithHooks)
{
    // Not begun here: xEntCollide resets the record itself, which the start index of 6 below
    // confirms.
    Ent& m = Make(V(5, 2, 5), 0.7f, true);
    m.coll.chk = XENT_COLLTYPE_STAT | XENT_COLLTYPE_NPC;
    m.coll.pen = XENT_COLLTYPE_STAT;
    m.frame.vel.y = -1.0f;
    static int posts;
    posts = 0;
    m.coll.post = [](xEnt*, xScene*, f32, xEntCollis*) { posts++; };
    // Wall and NPC are each 1.2 away with a reach of 1.4, so both overlap the mover by 0.2 and
    // both are recorded.
    Ent& wall = Make(V(6.2f, 2, 5), 0.7f);
    ASSERT_TRUE(xGridAdd(&colls_grid, &wall.ent));
    Ent& npc = Make(V(5, 2, 6.2f), 0.7f);
    npc.ent.collType = XENT_COLLTYPE_NPC;
    ASSERT_TRUE(xGridAdd(&npcs_grid, &npc.ent));

    xEntCollide(&m.ent, &sc, 0.1f);
    EXPECT_EQ(posts, 1);
    // NPCs are gathered before statics, so their range comes first. The world range stays empty at
    // its start value.
    EXPECT_EQ(m.coll.npc_sidx, 6);
    EXPECT_EQ(m.coll.npc_eidx, 7);
    EXPECT_EQ(m.coll.stat_sidx, 7);
    EXPECT_EQ(m.coll.stat_eidx, 8);
    EXPECT_EQ(m.coll.env_sidx, 6); // the world was not asked for
    EXPECT_EQ(m.coll.colls[6].optr, &npc.ent);
    EXPECT_EQ(m.coll.colls[7].optr, &wall.ent);
    // Pushed out of the wall only (NPCs are not in pen).
    EXPECT_LT(m.frame.mat.pos.x, 5.0f);
    EXPECT_NEAR(m.frame.mat.pos.z, 5.0f, 1e-5f);

    // Without a model nothing is tested, not even the hook.
    Ent& bare = Make(V(5, 2, 5), 0.7f, true);
    bare.ent.model = nullptr;
    bare.coll.chk = 0x4E;
    bare.coll.post = m.coll.post;
    // A value that a begin would have changed to 6, so finding 9 afterwards shows the record was
    // left alone.
    bare.coll.idx = 9;
    xEntCollide(&bare.ent, &sc, 0.1f);
    EXPECT_EQ(bare.coll.idx, 9);
    EXPECT_EQ(posts, 1);
}

#ifdef X_DEBUG
TEST_F(EntCollTest, AnUnfilledPostHookIsReportedAndNotCalled)
{
    Ent& m = Mover(V(5, 2, 5));
    // The pattern that debug builds write over uninitialised stack memory. Calling it as a
    // function would crash, so reaching the check below already shows that it was not called.
    m.coll.post = reinterpret_cast<xEntCollisPostCallback>(uintptr_t(0xccccccccu));
    PrintCapture cap;
    cap.Begin();
    xEntEndCollide(&m.ent, &sc, 0.1f);
    EXPECT_NE(cap.End().find("uninitialized ptr on the stack !"), std::string::npos);
}
#endif

// The world test: the sphere view of the bound against world sections.
class EntCollEnvTest : public WorldCollTest
{
};

TEST_F(EntCollEnvTest, TheWorldKeepsTheLastThreeSlotsAfterEntityContacts)
{
    TreeDesc s;
    // A ground at y = 0 and three walls facing inward half a unit away. The sphere at height 0.3
    // with radius 0.7 reaches all four, more than the three slots left when idx is 15.
    auto tris = Quad(xVec3{0, 0, 0}, xVec3{0, 1, 0}, 10);
    Append(tris, Quad(xVec3{0.5f, 0, 0}, xVec3{-1, 0, 0}, 10));
    Append(tris, Quad(xVec3{0, 0, 0.5f}, xVec3{0, 0, -1}, 10));
    Append(tris, Quad(xVec3{-0.5f, 0, 0}, xVec3{1, 0, 0}, 10));
    s.AddLeaf(tris);
    BuiltTree built(s);
    ASSERT_NE(built.tree, nullptr);
    OneSectionWorld w(built.tree);
    xScene sc = {};
    sc.env = &w.env;

    xMath3Init();
    // No model and no frame: the world check works from the bound and the record alone.
    xEnt e = {};
    xEntCollis coll = {};
    e.collis = &coll;
    xBoundFromSphere(e.bound, xVec3{0, 0.3f, 0}, 0.7f);
    xEntBeginCollide(&e, &sc, 0.1f);
    coll.idx = 15; // nine entity contacts gathered
    xEntCollCheckEnv(&e, &sc);
    EXPECT_EQ(coll.env_sidx, 15);
    EXPECT_EQ(coll.env_eidx, 18);
    EXPECT_EQ(coll.idx, 18);
    for (int i = 15; i < 18; i++)
    {
        EXPECT_TRUE(coll.colls[i].flags & k_HIT_IT);
        // A null entity pointer is what tells a world contact from an entity contact.
        EXPECT_EQ(coll.colls[i].optr, nullptr);
    }

    // A full record finds nothing more.
    xEntCollCheckEnv(&e, &sc);
    EXPECT_EQ(coll.idx, 18);

    // From the start there is room for every contact.
    xEntBeginCollide(&e, &sc, 0.1f);
    xEntCollCheckEnv(&e, &sc);
    EXPECT_EQ(coll.env_sidx, 6);
    EXPECT_GT(coll.env_eidx, 8); // more than the three the full record had room for
    EXPECT_EQ(coll.idx, coll.env_eidx);
}
