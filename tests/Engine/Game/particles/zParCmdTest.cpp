// The game's particle commands on hand-built groups: Jet, Custom, the
// camera distance and camera axes, clip volumes, magnetism toward the
// player and damage to the player.

#include "ObjectsFixture.h"
#include "xModel.h"
#include "xParCmd.h"
#include "xParEmitter.h"
#include "xParEmitterType.h"
#include "xParCmdRecords.h"
#include "xParGroup.h"
#include "xRand.h"
#include "xString.h"
#include "xVolume.h"
#include "zBase.h"
#include "zCamera.h"
#include "zParCmd.h"
#include "zPlayer.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Hand-built particle group: the vector owns the particles and g links them through m_next and
// m_prev. A copy's links would still point into the source's vector, so a Group is built in place
// and passed as G.g. Commands change the particles where they lie, so tests read results from par.
struct Group
{
    std::vector<xPar> par;
    xParGroup g{};

    explicit Group(std::vector<xVec3> pos, f32 size = 0.5f)
    {
        par.resize(pos.size());
        for (size_t i = 0; i < pos.size(); i++)
        {
            par[i] = xPar{};
            par[i].m_pos = pos[i];
            par[i].m_lifetime = 1.0f;
            par[i].totalLifespan = 1.0f;
            par[i].m_size = size;
            par[i].m_next = nullptr;
        }
        // Writing the bound as i + 1 < size, not i < size - 1, keeps an empty group from wrapping
        // the unsigned size. The last particle keeps its null m_next, which ends the list.
        for (size_t i = 0; i + 1 < par.size(); i++)
        {
            par[i].m_next = &par[i + 1];
            par[i + 1].m_prev = &par[i];
        }
        g.m_root = par.empty() ? nullptr : &par[0];
        g.m_num_of_particles = s32(par.size());
    }
};

// One command record of type T with the slot that points at it. The slot holds the address of this
// object's own rec, so a copy would go on driving the source's record.
template <class T>
struct Cmd
{
    T rec{};
    xParCmd slot{1, &rec};
    explicit Cmd(u32 type)
    {
        rec.type = type;
        rec.enabled = 1;
        // Fills in the defaults for T; a test therefore sets its own fields after construction,
        // and those it leaves alone keep these values.
        reset_command(&rec);
    }
    // Looks the update function up by type number, as registered by zParCmdInit in SetUp. A failed
    // ASSERT_NE leaves only Run, not the calling test.
    void Run(xParGroup& g, f32 dt)
    {
        xParCmdUpdateFunc f = xParCmdGetUpdateFunc(rec.type);
        ASSERT_NE(f, nullptr);
        f(&slot, &g, dt);
    }
};

// Stands in for the player and counts the hits, checking that each one carries 1 damage and a
// projectile source.
struct CountingPlayer : zPlayer
{
    s32 hits = 0;
    bool Damage(const zCombatDamageInfo& info) override
    {
        EXPECT_EQ(info.damage, 1);
        EXPECT_EQ(info.source, zHS_PROJECTILE);
        hits++;
        return true;
    }
};

// Builds a box volume asset whose id is the hash of its name, the key a lookup by name uses.
// Corners {5,0,0} and {6,1,1} give the centre {5.5,0.5,0.5}.
xVolumeAsset BoxVolume(const char* name, xVec3 lo, xVec3 hi)
{
    xVolumeAsset a{};
    a.base.id = xStrHash(name);
    a.base.baseType = eBaseTypeVolume;
    a.bound.type = k_XBOUNDTYPE_BOX;
    xBBox box{};
    box.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    box.box.upper = hi;
    box.box.lower = lo;
    static_assert(sizeof(box) <= sizeof(a.bound.shape));
    // The shape is raw storage, so the box is copied in as bytes; the assertion above stops a
    // larger box from overrunning it.
    std::memcpy(a.bound.shape, &box, sizeof(box));
    return a;
}

class GameParCmdTest : public ObjectsTest
{
protected:
    CountingPlayer player;
    xModelInstance model{};
    xMat4x3 mat{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xParCmdRegistryClear();
        zParCmdInit();
        xrand_RandomInit();
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        // The player's position is read through model.Mat, so a test moves the player by writing
        // mat.pos.
        model.Mat = &mat;
        player.model = &model;
        player.baseType = eBaseTypePlayer;
        globals.players.empty();
        globals.players.PushBack(&player);
    }
    void TearDown() override
    {
        // The global list points at a member of this fixture, so it must let go before the fixture
        // is destroyed.
        globals.players.empty();
        xParCmdRegistryClear();
        ObjectsTest::TearDown();
    }
    static xMat4x3& Camera() { return *const_cast<xMat4x3*>(zCamGetMatrix()); }
};

TEST_F(GameParCmdTest, JetPushesAwayByTheSignOfEachOffsetFromItsSource)
{
    Cmd<xParCmdJet> c(4);
    c.rec.mode = 1; // the record's own centre
    c.rec.radiusSqr = 100.0f;
    Group G({{2, 0, -1}, {0, 0, 3}, {20, 0, 0}});
    c.Run(G.g, 1.0f);
    // The first offset, source minus particle, is {-2,0,1}: squared length 5, plus 0.001 under the
    // root. The third is 400 away squared, beyond the 100 allowed.
    const f32 k0 = 1.0f / std::sqrt(5.001f);
    EXPECT_NEAR(G.par[0].m_vel.x, k0, 1e-5f);  // d.x < 0: +x
    EXPECT_NEAR(G.par[0].m_vel.z, -k0, 1e-5f); // d.z > 0: -z
    EXPECT_NEAR(G.par[0].m_vel.y, k0, 1e-5f);  // acc.y alone
    EXPECT_LT(G.par[1].m_vel.x, 0.0f);         // d.x exactly 0 counts as -1
    EXPECT_EQ(G.par[2].m_vel.x, 0.0f);         // outside the radius
    // Mode 0 follows the player, whatever the centre holds.
    c.rec.mode = 0;
    // Measured from this centre the particle would be far out of range and stay at rest, so any
    // movement shows that the player's position was used.
    c.rec.center = {100, 100, 100};
    mat.pos = {5, 0, 5};
    Group P({{4, 0, 4}});
    c.Run(P.g, 1.0f);
    EXPECT_LT(P.par[0].m_vel.x, 0.0f);
    EXPECT_LT(P.par[0].m_vel.z, 0.0f);
}

TEST_F(GameParCmdTest, KillDistanceKeepsTheBoundaryAndApplyCamMatUsesTheCameraAxes)
{
    Camera().pos = {0, 0, 0};
    Camera().right = {1, 0, 0};
    Camera().up = {0, 1, 0};
    Camera().at = {0, 0, 1};
    // No distance is set here, so the limit comes from the defaults: exactly 10 survives and 10.5
    // is killed, marked by a lifetime of -1.
    Cmd<xParCmdKillDistance> k(17);
    Group G({{9.5f, 0, 0}, {10, 0, 0}, {0, 10.5f, 0}});
    k.Run(G.g, 1.0f / 60.0f);
    EXPECT_EQ(G.par[0].m_lifetime, 1.0f);
    EXPECT_EQ(G.par[1].m_lifetime, 1.0f);
    EXPECT_EQ(G.par[2].m_lifetime, -1.0f);

    Cmd<xParCmdApplyCamMat> a(22);
    a.rec.apply = {0, 0, 5};
    Group V({{0, 0, 0}});
    a.Run(V.g, 0.5f);
    // 5 along the camera's at axis for 0.5 s gives 2.5.
    EXPECT_EQ(V.par[0].m_vel.z, 2.5f);
    EXPECT_EQ(V.par[0].m_vel.x, 0.0f);
}

TEST_F(GameParCmdTest, ClipVolumesStopAtTheFirstMissingNumberAndTakeOnlyVolumes)
{
    xVolumeAsset a1 = BoxVolume("PARTICLE_CLIP_1", {0, 0, 0}, {1, 1, 1});
    xVolumeAsset a3 = BoxVolume("PARTICLE_CLIP_3", {5, 0, 0}, {6, 1, 1});
    xVolume v1, v3;
    v1.Init(&a1);
    v3.Init(&a3);
    zSceneObjHashtableAdd(v1.id, &v1);
    zSceneObjHashtableAdd(v3.id, &v3);
    // Takes the volumes from the scene table as it stands now, so they must be added before this
    // call.
    zParCmdFindClipVolumes();
    ASSERT_EQ(zParCmdClipVolumeCount(), 1);
    Cmd<xParCmdClipVolumes> c(26);
    Group G({{0.5f, 0.5f, 0.5f}, {5.5f, 0.5f, 0.5f}, {3, 3, 3}});
    c.Run(G.g, 1.0f / 60.0f);
    EXPECT_EQ(G.par[0].m_lifetime, -1.0f);
    EXPECT_EQ(G.par[1].m_lifetime, 1.0f); // number 2 is missing
    EXPECT_EQ(G.par[2].m_lifetime, 1.0f);

    // Something else under the first name: no clip list at all.
    zSceneObjHashtableExit();
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    xBase notVolume{};
    notVolume.id = xStrHash("PARTICLE_CLIP_1");
    notVolume.baseType = eBaseTypeParticleEmitter;
    zSceneObjHashtableAdd(notVolume.id, &notVolume);
    Printed([] { zParCmdFindClipVolumes(); });
    EXPECT_EQ(zParCmdClipVolumeCount(), 0);
}

TEST_F(GameParCmdTest, AnimalMagentismKillsNearPullsAndDampsByDistance)
{
    mat.pos = {0, -1, 0}; // the target point is one above: the origin
    Cmd<xParCmdAnimalMagentism> c(27);
    Group G({{0.2f, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    c.Run(G.g, 1.0f);
    EXPECT_EQ(G.par[0].m_lifetime, -1.0f);
    // At distance 1 the unit pull is damped to 0.49; at distance 3 it stays whole.
    EXPECT_NEAR(G.par[1].m_vel.x, -1.0f * 0.49f, 1e-6f);
    EXPECT_NEAR(G.par[2].m_vel.x, -1.0f, 1e-6f);
    EXPECT_EQ(G.par[2].m_lifetime, 1.0f);
}

TEST_F(GameParCmdTest, DamagePlayerSkipsTheHeadAndTestsEveryGranularParticle)
{
    xBoundFromSphere(player.bound, xVec3{0, 0, 0}, 100.0f);
    Cmd<xParCmdDamagePlayer> c(28);
    c.rec.granular = 10;
    {
        Group G(std::vector<xVec3>(9, xVec3{0, 0, 0}));
        for (int i = 0; i < 20; i++)
        {
            c.Run(G.g, 1.0f / 60.0f);
        }
        // The ranges in this test fit a random first index of 9 or 10, so nine particles are never
        // tested.
        EXPECT_EQ(player.hits, 0);
    }
    {
        Group G(std::vector<xVec3>(10, xVec3{0, 0, 0}));
        for (int i = 0; i < 200; i++)
        {
            c.Run(G.g, 1.0f / 60.0f);
        }
        // With ten particles only a start at 9 hits, about half of 200 runs; the wide limits allow
        // for chance.
        EXPECT_GT(player.hits, 60);
        EXPECT_LT(player.hits, 140);
    }
    player.hits = 0;
    {
        Group G(std::vector<xVec3>(100, xVec3{0, 0, 0}), 2.0f); // spheres
        c.Run(G.g, 1.0f / 60.0f);
        // Starting at 9 tests 9, 19 up to 99, ten hits; starting at 10 ends at 90, nine hits.
        EXPECT_GE(player.hits, 9);
        EXPECT_LE(player.hits, 10);
    }
    // A spacing of 0 would never advance: it counts as 1.
    player.hits = 0;
    c.rec.granular = 0;
    Group G(std::vector<xVec3>(15, xVec3{0, 0, 0}));
    c.Run(G.g, 1.0f / 60.0f);
    // Fifteen particles less the 9 or 10 skipped leave 6 or 5 hits.
    EXPECT_GE(player.hits, 5);
    EXPECT_LE(player.hits, 6);
}

TEST_F(GameParCmdTest, CustomBehaviours)
{
    Cmd<xParCmdCustom> c(16);
    Group G({{0, 0, 0}, {1, 1, 1}});
    G.par[0].m_vel = {1, 2, 3};
    c.rec.user_id = 11;
    c.Run(G.g, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(G.par[0].m_vel.y, 2.0f * 0.98f);
    c.rec.user_id = 2;
    c.Run(G.g, 1.0f / 60.0f);
    EXPECT_EQ(G.par[0].m_vel.z, 0.0f);

    // Grass: within sqrt(2) of the player it shrinks, elsewhere it regrows.
    mat.pos = {0, 0, 0};
    c.rec.user_id = 10;
    G.par[0].m_size = 1.0f;
    G.par[1].m_size = 0.5f;
    c.Run(G.g, 0.1f);
    // In this 0.1 s step the near particle loses 0.4 and the other gains 0.001.
    EXPECT_NEAR(G.par[0].m_size, 0.6f, 1e-6f);
    EXPECT_NEAR(G.par[1].m_size, 0.501f, 1e-6f);

    // 0: offsets on opposite sides (sx + sz = 0) keep their size.
    c.rec.user_id = 0;
    Group Z({{1, 0, -1}, {1, 0, 1}});
    // The same odd size on both tells an untouched particle from one the command has sized.
    Z.par[0].m_size = Z.par[1].m_size = 7.0f;
    c.Run(Z.g, 0.1f);
    EXPECT_EQ(Z.par[0].m_size, 7.0f);
    EXPECT_FALSE(std::isinf(Z.par[0].m_size));
    EXPECT_NE(Z.par[1].m_size, 7.0f); // both offsets negative: sized

    c.rec.user_id = 12345;
    const std::string out = Printed([&] { c.Run(G.g, 0.1f); });
    EXPECT_NE(out.find("xParCmdCustom_Update unknown user_id 12345"), std::string::npos);
}
TEST_F(GameParCmdTest, AVolumeEmitterTakesOnlyAVolumeOrAnEntity)
{
    xVolumeAsset va = BoxVolume("PM VOLUME", {0, 0, 0}, {1, 1, 1});
    xVolume vol;
    vol.Init(&va);
    zSceneObjHashtableAdd(vol.id, &vol);
    xBase other{};
    other.id = xStrHash("PM OTHER");
    other.baseType = eBaseTypeParticleEmitter;
    zSceneObjHashtableAdd(other.id, &other);

    xParEmitterAsset a{};
    a.emit_type = 6;
    xParEmitter pe{};
    pe.tasset = &a;
    // The region holds only an id; xParEmitterSetup resolves it to an object, so setup runs again
    // after each change.
    xParEmitterSetRegion(&a, xPEVolume{other.id});
    const std::string out = Printed([&] { xParEmitterSetup(&pe); });
    EXPECT_EQ(pe.emit_volume, nullptr);
    EXPECT_NE(out.find("neither a volume nor an entity"), std::string::npos) << out;
    xParEmitterSetRegion(&a, xPEVolume{vol.id});
    xParEmitterSetup(&pe);
    EXPECT_EQ(pe.emit_volume, &vol);
}
} // namespace
