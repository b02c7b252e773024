// Laser beams: sub-steps of a sweep along move points, the end of a path at
// a leg of no length, cuts and hits, the sideways push, switching on and
// off with fades, and the look (fade-in curves, card colours, batching).

#include "TweakTestFixture.h"

#include "RwRaster.h"

#include "xEnt.h"
#include "xEvent.h"
#include "xMath3.h"
#include "xMovePoint.h"
#include "xRenderBuffer.h"
#include "xString.h"
#include "zBase.h"
#include "zCombat.h"
#include "zLaserBeam.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using asset_type = zLaserBeam::asset_type;
using namespace zLaserBeam_internal;

// Move point ids run upwards from here, so Find turns an id into an index by subtraction. A beam
// aimed at this id targets the chain's first point.
constexpr u32 MP_BASE = 0x4D500000;

// A chain of move points, each linked to the next, the last to the first.
struct chain
{
    std::vector<xMovePointAsset> assets;
    std::vector<xMovePoint> points;
    std::vector<xVec3> pos;
    std::vector<xMovePoint*> links;

    // The points hold addresses of elements in the other vectors, so all four get their full size
    // before any address is taken. Growing one later would leave those pointers dangling.
    explicit chain(const std::vector<xVec3>& at) : assets(at.size()), points(at.size()), pos(at), links(at.size())
    {
        for (size_t i = 0; i < at.size(); i++)
        {
            assets[i] = xMovePointAsset{};
            assets[i].base.id = MP_BASE + u32(i);
            assets[i].base.baseType = eBaseTypeMovePoint;
            assets[i].pos = at[i];
            assets[i].wt = 1;
            assets[i].on = 1;
            assets[i].numPoints = 1;
        }
        for (size_t i = 0; i < at.size(); i++)
        {
            xMovePoint& m = points[i];
            m = xMovePoint{};
            m.id = MP_BASE + u32(i);
            m.baseType = eBaseTypeMovePoint;
            m.asset = &assets[i];
            m.pos = &pos[i];
            // The modulo closes the ring: with three points, point 2 links back to point 0.
            links[i] = &points[(i + 1) % at.size()];
            // Each point has exactly one successor, so its node list is the address of a single
            // element of links, matching numPoints 1.
            m.nodes = &links[i];
            m.node_wt_sum = 1;
            m.on = 1;
        }
    }
};

// Points at a chain local to the running test. TearDown clears it so that the next test does not
// look up ids in a chain that is gone.
chain* sChain = nullptr;
std::vector<xBase*> sObjects;

// Looks in the chain's id range first and then through sObjects. An unknown id gives null, which
// is how a beam with target 0 ends up without one.
xBase* Find(u32 id)
{
    if (sChain != nullptr && id >= MP_BASE && id < MP_BASE + sChain->points.size())
    {
        return &sChain->points[id - MP_BASE];
    }
    for (xBase* b : sObjects)
    {
        if (b->id == id)
        {
            return b;
        }
    }
    return nullptr;
}

struct hit
{
    xEnt* target;
    zCombatDamageInfo info;
};
// Damage is recorded here instead of being applied, so a target keeps its hit points and can be
// hit again on the next update.
std::vector<hit> sHits;
void Damage(xEnt* target, const zCombatDamageInfo& info)
{
    sHits.push_back({target, info});
}

std::vector<xEnt*> sEntities;
// Ignores the bound and offers every listed entity, so the beam's own checks have to reject the
// ones it misses.
void Entities(const xBound&, void (*visit)(xEnt&, void*), void* ctx)
{
    for (xEnt* e : sEntities)
    {
        visit(*e, ctx);
    }
}

// Fields not set here stay zero, among them damage and knockback. A speed of 0 keeps the beam's
// end on its first move point, which the collision tests rely on.
asset_type Asset(u32 target, f32 speed, f32 seg, u32 flags = asset_type::FLAG_ON)
{
    asset_type a{};
    a.head.base.id = 0x1A5E0001;
    a.head.base.baseType = eBaseTypeLaserBeam;
    a.head.type = xStrHash(asset_type::type_name());
    a.head.version = asset_type::VERSION;
    a.flags = flags;
    a.target = target;
    a.speed = speed;
    a.segment_dist = seg;
    a.fade_in_time = 0.5f;
    a.fade_out_time = 2.0f;
    a.beam.thickness = 0.2f;
    a.beam.color = xColor_tag{200, 100, 40, 255};
    return a;
}

// An entity with a sphere bound that beams collide with.
struct target_ent
{
    xEnt ent{};
    explicit target_ent(u32 id, const xVec3& at, f32 r, u8 type = eBaseTypeStatic)
    {
        ent.id = id;
        ent.baseType = type;
        ent.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
        ent.flags = XENT_FLAG_VISIBLE;
        // Beams look at this mask: the cutting test sets it to 0 and the beam then passes through
        // the entity.
        ent.chkby = 0x0E;
        ent.collType = 0x04;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
        ent.bound.sph.center = at;
        ent.bound.sph.r = r;
    }
};

class LaserBeamTest : public TweakTest
{
protected:
    // Kept as a member so that the asset passed to load lives as long as the beam does.
    asset_type asset{};
    zLaserBeam beam{};

    void SetUp() override
    {
        TweakTest::SetUp();
        xMath3Init();
        // These lists are file-wide and would otherwise carry hits and entities over from the
        // previous test.
        sHits.clear();
        sEntities.clear();
        sObjects.clear();
        SetFindObject(Find);
        SetDamage(Damage);
        SetEntitySource(Entities);
    }
    void TearDown() override
    {
        // The registered beam is a member of this fixture, so it has to be taken out of the list
        // before the fixture is destroyed. The hooks are global too and are reset for the next
        // test.
        SetBeams(nullptr, 0);
        SetFindObject(nullptr);
        SetDamage(nullptr);
        SetEntitySource(nullptr);
        SetDraw(nullptr);
        SetCameraPos(nullptr);
        sChain = nullptr;
        TweakTest::TearDown();
    }
    // The order matters: setup_all takes no beam and works on the registered list, so the beam
    // must be loaded and registered first.
    void Make(const asset_type& a)
    {
        asset = a;
        zLaserBeam::load(&beam, &asset.head, sizeof(asset));
        SetBeams(&beam, 1);
        zLaserBeam::setup_all();
    }
    // The first parameter is the fade time in seconds. A negative one switches at once and 0 takes
    // the asset's own time.
    void Send(u32 event, f32 param)
    {
        const f32 p[4] = {param, 0, 0, 0};
        zLaserBeam::cb_dispatch(nullptr, &beam, event, p, nullptr, 0);
    }
};

TEST_F(LaserBeamTest, SubStepsOfASweep)
{
    // A long straight leg from the origin along +x.
    chain c({{0, 0, 0}, {10000, 0, 0}, {10000, 0, 10}});
    sChain = &c;
    const f32 dt = 1.0f / 30.0f;
    {
        // A third of a unit a frame: partial sub-steps while the carried
        // travel grows, then one full segment, the first shortened by it.
        Make(Asset(MP_BASE, 10.0f, 1.0f));
        ASSERT_TRUE(beam.active);
        f32 carried = 0.0f;
        int partials = 0;
        for (int f = 0; f < 10; f++)
        {
            const f32 before = beam.path.loc.x;
            zLaserBeam::update_all(dt);
            ASSERT_EQ(beam.subdiv, 1u);
            // Bit 0 marks a partial sub-step, one that ends before a full segment has been
            // covered.
            if ((beam.motion[0].flags & 1) != 0)
            {
                partials++;
                carried += 10.0f * dt;
                EXPECT_NEAR(beam.path.segment_dist, carried, 1e-4f);
                EXPECT_NEAR(beam.motion[0].end.x - before, 10.0f * dt, 1e-4f);
                continue;
            }
            // The whole segment's end lies 1 unit past where the last
            // full step ended (the origin).
            EXPECT_NEAR(beam.motion[0].end.x, 1.0f, 1e-4f);
            EXPECT_NEAR(beam.path.segment_dist, 0.0f, 1e-4f);
            break;
        }
        // Three steps of a third add up to about 1, and rounding decides whether the third already
        // completes the segment. Both counts are therefore accepted.
        EXPECT_GE(partials, 2);
        EXPECT_LE(partials, 3);
    }
    {
        // 33.3 units a frame: eight sub-steps of an eighth each, nothing
        // carried.
        Make(Asset(MP_BASE, 1000.0f, 1.0f));
        for (int f = 0; f < 3; f++)
        {
            const f32 before = beam.path.loc.x;
            zLaserBeam::update_all(dt);
            // Segments of 1 unit would need about 33 sub-steps, but the count stops at 8, so each
            // one stretches to about 4.17 units.
            ASSERT_EQ(beam.subdiv, 8u);
            EXPECT_FALSE(beam.motion[0].flags & 1);
            EXPECT_NEAR(beam.path.segment_dist, 0.0f, 1e-3f);
            EXPECT_NEAR(beam.motion[0].end.x - before, 1000.0f * dt / 8.0f, 1e-3f);
            EXPECT_NEAR(beam.motion[7].end.x - before, 1000.0f * dt, 1e-2f);
        }
    }
}

TEST_F(LaserBeamTest, SegmentLengthIsRaisedInTheBeamNotTheAsset)
{
    chain c({{0, 0, 0}, {100, 0, 0}, {100, 0, 10}});
    sChain = &c;
    Make(Asset(MP_BASE, 1000.0f, 0.0f));
    EXPECT_FLOAT_EQ(asset.segment_dist, 0.0f);
    // The beam works with its own raised length while the asset keeps its 0. Even at 0.01 the 33.3
    // units of a frame are split into no more than eight sub-steps.
    EXPECT_FLOAT_EQ(beam.segment_len, 0.01f);
    zLaserBeam::update_all(1.0f / 30.0f);
    EXPECT_EQ(beam.subdiv, 8u);
}

TEST_F(LaserBeamTest, ALegOfNoLengthEndsThePath)
{
    // The second point sits on the first: the end point holds there.
    chain c({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}});
    sChain = &c;
    Make(Asset(MP_BASE, 30.0f, 1.0f));
    // At 1 unit a frame the first leg takes 5 frames. The remaining ones show that the end stays
    // put once the path is stuck.
    for (int f = 0; f < 60; f++)
    {
        zLaserBeam::update_all(1.0f / 30.0f);
    }
    EXPECT_TRUE(beam.path.stuck);
    EXPECT_FLOAT_EQ(beam.path.loc.x, 5.0f);
    // The sub-steps in use fill motion from index 0, so the last one holds where the beam ended
    // this frame.
    EXPECT_FLOAT_EQ(beam.motion[beam.subdiv - 1].end.x, 5.0f);
}

TEST_F(LaserBeamTest, ADirectBeamWithoutAModelStaysOff)
{
    // Target 0 finds no object. Neither FLAG_ON at setup nor a later on-event may then activate
    // the beam.
    Make(Asset(0, 0.0f, 1.0f));
    EXPECT_FALSE(beam.active);
    Send(eEventOn, -1.0f);
    EXPECT_FALSE(beam.active);
    zLaserBeam::update_all(1.0f / 30.0f);
    EXPECT_TRUE(sHits.empty());
}

TEST_F(LaserBeamTest, AnEntityCutsTheBeamUnlessItIsContinuous)
{
    // A fixed beam across two spheres at x 4 and x 7.
    chain c({{10, 0, 0}, {10, 0, 0}});
    sChain = &c;
    target_ent nearer(0x7001, xVec3{4, 0, 0}, 0.5f), farther(0x7002, xVec3{7, 0, 0}, 0.5f);
    // The farther sphere is listed first, so hitting the nearer one cannot come from the order of
    // the list.
    sEntities = {&farther.ent, &nearer.ent};
    for (const bool continuous : {false, true})
    {
        sHits.clear();
        asset_type a = Asset(MP_BASE, 0.0f, 1.0f,
                             asset_type::FLAG_ON | asset_type::FLAG_COLLIDE_OTHER |
                                 (continuous ? u32(asset_type::FLAG_CONTINUOUS) : 0u));
        a.damage.other = 3.0f;
        a.knockback = 2.0f;
        Make(a);
        zLaserBeam::update_all(1.0f / 30.0f);
        // A continuous beam still damages just the nearest entity; the flag changes where the beam
        // ends, not how many it hits.
        ASSERT_EQ(sHits.size(), 1u) << continuous;
        EXPECT_EQ(sHits[0].target, &nearer.ent);
        EXPECT_EQ(sHits[0].info.damage, 3);
        EXPECT_EQ(sHits[0].info.source, zHS_LASERBEAM);
        EXPECT_EQ(sHits[0].info.from, &beam);
        EXPECT_NEAR(sHits[0].info.knockback.x, 2.0f, 1e-5f);
        const zLaserBeam::motion_data& m = beam.motion[0];
        // The sphere at x 4 with radius 0.5 is entered at 3.5, and the beam is cut there. A
        // continuous beam runs on to its end point at 10.
        EXPECT_NEAR(m.dist, continuous ? 10.0f : 3.5f, 1e-3f) << continuous;
        EXPECT_NEAR(m.end.x, continuous ? 10.0f : 3.5f, 1e-3f) << continuous;
    }
    // An entity that beams do not check is passed through.
    nearer.ent.chkby = 0;
    sHits.clear();
    zLaserBeam::update_all(1.0f / 30.0f);
    // With the nearer sphere no longer checked, the farther one becomes the nearest hit.
    ASSERT_EQ(sHits.size(), 1u);
    EXPECT_EQ(sHits[0].target, &farther.ent);
}

TEST_F(LaserBeamTest, ABehaviourNPCIsKilledWhateverTheDamage)
{
    chain c({{10, 0, 0}, {10, 0, 0}});
    sChain = &c;
    target_ent npc(0x7003, xVec3{5, 0, 0}, 0.5f, eBaseTypeNPC);
    zCombat combat{};
    combat.currentHitPoints = 37;
    // The hit points are reached through the entity's user data, and all 37 of them come back as
    // the damage.
    npc.ent.user_data = &combat;
    sEntities = {&npc.ent};
    // The flags do not ask for collision with other entities and the damage is 0, yet the NPC is
    // still hit.
    Make(Asset(MP_BASE, 0.0f, 1.0f)); // damage.other 0
    zLaserBeam::update_all(1.0f / 30.0f);
    ASSERT_EQ(sHits.size(), 1u);
    EXPECT_EQ(sHits[0].info.damage, 37);
}

TEST_F(LaserBeamTest, ThePushBySide)
{
    const xVec3 start{0, 0, 0}, dir{0, 0, 1}; // the beam runs along +z
    const xVec3 knock{0, 0, 2};               // left of it is +x
    const xVec3 still{0, 0, 0};
    struct row
    {
        u32 flags;
        f32 player_x;
        f32 push_x;
    };
    constexpr u32 P = asset_type::FLAG_PERP_DAMAGE;
    // Without a direction flag the push goes to the side the player is on. RIGHT pushes to -x and
    // LEFT to +x whichever side that is, so some rows push the player across the beam.
    const row rows[] = {
        {P, 3.0f, 2.0f},
        {P, -3.0f, -2.0f},
        {P | asset_type::FLAG_DAMAGE_DIR_RIGHT, 3.0f, -2.0f},
        {P | asset_type::FLAG_DAMAGE_DIR_RIGHT, -3.0f, -2.0f},
        {P | asset_type::FLAG_DAMAGE_DIR_LEFT, -3.0f, 2.0f},
        {0, 3.0f, 0.0f}, // along the beam
    };
    for (const row& r : rows)
    {
        // The player's movement is zero in these rows, so the side has to come from the position
        // alone.
        const xVec3 p = PerpPush(r.flags, knock, start, dir, xVec3{r.player_x, 0, 5}, still, 2.0f);
        EXPECT_FLOAT_EQ(p.x, r.push_x) << r.flags << " " << r.player_x;
        EXPECT_FLOAT_EQ(p.z, r.flags == 0 ? 2.0f : 0.0f) << r.flags;
    }
    // A vertical beam has no side: the player is pushed back against its
    // own movement.
    const xVec3 p = PerpPush(P, xVec3{0, 0, 0}, start, xVec3{0, -1, 0}, xVec3{1, 0, 0}, xVec3{0.3f, 0.5f, 0}, 2.0f);
    // The movement (0.3, 0.5, 0) loses its height, is brought to length 1 and reversed, then
    // scaled by the strength 2, which gives x -2.
    EXPECT_FLOAT_EQ(p.x, -2.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST_F(LaserBeamTest, SwitchingOffAtOnceOrOverTheFadeOutTime)
{
    chain c({{10, 0, 0}, {10, 0, 0}});
    sChain = &c;
    asset_type a = Asset(MP_BASE, 0.0f, 1.0f);
    // With a linear curve the brightness equals the elapsed fraction, so the values at each change
    // of direction can be read straight off the fade.
    a.fade_in_type = asset_type::FI_LINEAR;
    Make(a);
    ASSERT_TRUE(beam.active);
    Send(eEventOff, -1.0f);
    EXPECT_FALSE(beam.active);

    Send(eEventOn, -1.0f);
    ASSERT_TRUE(beam.active);
    Send(eEventOff, 0.0f); // the asset's 2 s
    f32 t = 0.0f;
    // The limit of 10 s ends the loop if the beam fails to switch off.
    while (beam.active && t < 10.0f)
    {
        zLaserBeam::update_all(0.1f);
        t += 0.1f;
    }
    // Steps of 0.1 may need one more frame after rounding, so the tolerance is a little over one
    // step.
    EXPECT_NEAR(t, 2.0f, 0.11f);

    // A second on-event while fading in changes nothing; an on-event while
    // fading out starts a fade-in.
    Send(eEventOn, 1.0f);
    zLaserBeam::update_all(0.5f);
    Send(eEventOn, 1.0f);
    // A restart would have put this back to 0.
    EXPECT_NEAR(beam.fade[0], 0.5f, 1e-5f);
    Send(eEventOff, 1.0f); // from the linear fade-in's 0.5
    EXPECT_EQ(beam.fade_state, zLaserBeam::FADE_OUT);
    // The fade-out takes over at the brightness the fade-in had reached, so the beam does not jump
    // to full first.
    EXPECT_NEAR(beam.fade[0], 0.5f, 1e-5f);
    Send(eEventOn, 1.0f);
    EXPECT_EQ(beam.fade_state, zLaserBeam::FADE_IN);
    // The other way round nothing is carried over: the new fade-in begins at 0, not at the level
    // the fade-out had reached.
    EXPECT_FLOAT_EQ(beam.fade[0], 0.0f);
}

TEST_F(LaserBeamTest, OvershootReachesTwiceTheColourAndSettles)
{
    chain c({{10, 0, 0}, {10, 0, 0}});
    sChain = &c;
    // Created without FLAG_ON, so the on-event below is what starts the fade-in.
    asset_type a = Asset(MP_BASE, 0.0f, 1.0f, 0);
    a.fade_in_type = asset_type::FI_OVERSHOOT;
    a.fade_in_time = 1.0f;
    a.beam.color = xColor_tag{100, 50, 20, 100};
    Make(a);
    Send(eEventOn, 0.0f);
    zLaserBeam::update_all(0.2f);
    // One fifth of the way in, the colour is doubled, alpha included: 100 becomes 200.
    EXPECT_EQ(beam.beam_color.r, 200);
    EXPECT_EQ(beam.beam_color.g, 100);
    EXPECT_EQ(beam.beam_color.a, 200);
    for (int i = 0; i < 4; i++)
    {
        // Four more steps bring the total to 1 s, the whole fade-in time, after which the asset's
        // colour must be back.
        zLaserBeam::update_all(0.2f);
    }
    EXPECT_EQ(beam.fade_state, zLaserBeam::FADE_NONE);
    EXPECT_EQ(beam.beam_color.r, 100);
    EXPECT_EQ(beam.beam_color.a, 100);
}

struct draw_record
{
    u32 verts;
    s32 indices;
    const u16* idx;
};
std::vector<draw_record> sDraws;
// Keeps the index pointer and not a copy, so the checks after BatchEnd read the shared index list
// itself.
void Draw(const RxObjSpace3DVertex*, u32 count, const u16* idx, s32 indexCount)
{
    sDraws.push_back({count, indexCount, idx});
}

TEST_F(LaserBeamTest, CardsShareTheBatch)
{
    xRenderBufferInit();
    SetDraw(Draw);
    const xVec3 cam{0, 10, 0};
    // The camera position is handed over by address, so the variable must stay in scope while
    // cards are rendered.
    SetCameraPos(&cam);
    sDraws.clear();
    zLaserBeam::motion_data m{};
    m.start = xVec3{0, 0, 0};
    m.end = xVec3{0, 0, 5};
    m.dir = xVec3{0, 0, 1};
    BatchBegin();
    // A card takes 4 vertices and 6 indices. A batch is drawn at 120 cards, so 300 give two of 480
    // vertices and 720 indices, and BatchEnd draws the remaining 60.
    for (int i = 0; i < 300; i++)
    {
        render_beam_card(m, 0.5f, xColor_tag{1, 2, 3, 4});
    }
    BatchEnd();
    ASSERT_EQ(sDraws.size(), 3u); // 120 + 120 + 60 cards
    EXPECT_EQ(sDraws[0].verts, 480u);
    EXPECT_EQ(sDraws[0].indices, 720);
    EXPECT_EQ(sDraws[2].verts, 240u);
    EXPECT_EQ(sDraws[2].indices, 360);
    EXPECT_EQ(stats.index_fills, 1u); // one index list for the frame
    const u16 first[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::memcmp(sDraws[0].idx, first, sizeof first), 0);
    // The last index of card 119 is its fourth corner, 119 x 4 + 3 = 479, the last vertex of a
    // full batch.
    EXPECT_EQ(sDraws[0].idx[6 * 119 + 5], 119 * 4 + 3);
    // The card faces the camera above it: its width lies along x.
    const RxObjSpace3DVertex* v = gRenderBuffer.m_vertex;
    // The beam runs along z and is seen from along y, so the first two vertices span the width
    // along x at equal height.
    EXPECT_NEAR(std::fabs(v[0].objVertex.x - v[1].objVertex.x), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].objVertex.y, v[1].objVertex.y);
}

TEST_F(LaserBeamTest, SubStepCardsShareTheColour)
{
    xRenderBufferInit();
    SetDraw(Draw);
    const xVec3 cam{0, 10, 0};
    SetCameraPos(&cam);
    chain c({{0, 0, 0}, {100, 0, 0}, {100, 0, 10}});
    sChain = &c;
    asset_type a = Asset(MP_BASE, 120.0f, 1.0f);
    a.beam.color = xColor_tag{200, 100, 40, 255};
    Make(a);
    static RwRaster raster{};
    beam.beam_raster = &raster;           // stands for the texture
    zLaserBeam::update_all(1.0f / 30.0f); // 4 units: four sub-steps
    ASSERT_EQ(beam.subdiv, 4u);
    sDraws.clear();
    zLaserBeam::render_all();
    EXPECT_EQ(stats.cards, 4u);
    // The colour is divided among the four sub-steps, 200 / 4 = 50, while the alpha stays whole.
    EXPECT_EQ(stats.last_color.r, 50);
    EXPECT_EQ(stats.last_color.g, 25);
    EXPECT_EQ(stats.last_color.b, 10);
    EXPECT_EQ(stats.last_color.a, 255);
}
} // namespace
