// What a behaviour NPC learns from the scene's special volumes: a no-enter
// volume for NPCs, a slow-enemy volume entered and left (leaving dismounts
// the NPC from what it rode), and a jump volume with or without a landing
// on the navigation mesh; the current behaviour deciding whether a no-enter
// volume is a wall and being told of each step into it.

#include "../collision/NavMeshFixture.h"
#include "DevReports.h"
#include "zEntTrigger.h"
#include "NPCBTestSupport.h"
#include "zNPC.h"
#include "zNPCNavigate.h"
#include "zNPCHooksQV2.h"
#include "zTriggerTree.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Places box triggers in a navigation mesh scene and checks what one NPC, moved by hand, finds in
// them. A test adds its volumes, builds the trigger tree once, then moves the NPC and asks. Adding
// must end before building, because the scene is given the raw storage of the list, which a later
// addition could move. The last test also gives the NPC a behaviour and steps it through its
// navigator, so that volume lookup, the behaviour's answer and the movement are seen together.
struct Volumes : NavMeshTest
{
    // Held through pointers, so the address handed to zEntTriggerInit stays the same while the
    // vector grows.
    std::vector<std::unique_ptr<zEntTriggerFullAsset>> assets;
    std::vector<std::unique_ptr<zEntTrigger>> trigs;
    std::vector<xEnt*> list;
    zNPC::zNPCCommon npc;

    void SetUp() override
    {
        NavMeshTest::SetUp();
        npc.baseType = eBaseTypeNPC;
        npc.frame = &npc.frameStore;
        npc.frame->mat.right = {1, 0, 0};
        npc.frame->mat.up = {0, 1, 0};
        npc.frame->mat.at = {0, 0, 1};
        npc.bound.type = k_XBOUNDTYPE_SPHERE;
        npc.bound.sph.r = 0.5f;
    }
    void TearDown() override
    {
        npc.frame = nullptr;
        zSpecialTriggersTree::SceneExit(); // as the scene's exit: the tree's pools go with the heap
        scene.specialTriggers = nullptr;
        scene.numSpecialTriggers = 0;
        NavMeshTest::TearDown();
    }
    zEntTrigger* Add(xVec3 lo, xVec3 hi, u16 flags)
    {
        assets.push_back(std::make_unique<zEntTriggerFullAsset>());
        zEntTriggerFullAsset& a = *assets.back();
        std::memset(&a, 0, sizeof(a));
        // The size is read after the push, so the first trigger gets id 0x1001 and ids never
        // repeat within a test.
        a.ent.base = {u32(0x1000 + assets.size()), eBaseTypeTrigger, 0, k_XBASE_ENABLED};
        a.ent.subtype = eEntTriggerTypeBox;
        a.ent.pos = {0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)};
        a.ent.scale = {1, 1, 1};
        a.trig.p[0] = lo;
        a.trig.p[1] = hi;
        a.trig.flags = flags;
        trigs.push_back(std::make_unique<zEntTrigger>());
        zEntTrigger* t = trigs.back().get();
        zEntTriggerInit(t, &a.ent, u32(sizeof(a)));
        list.push_back(t);
        return t;
    }
    void Build()
    {
        scene.specialTriggers = list.data();
        scene.numSpecialTriggers = u16(list.size());
        zSpecialTriggersTree::SceneEnter();
    }
    void At(xVec3 p) { npc.frame->mat.pos = p; }
};
} // namespace

TEST_F(Volumes, NoEnterVolumesForNPCsAndSlowEnemyVolumesAreFound)
{
    Add({0, 0, 0}, {2, 2, 2}, eNoEnterVolume | eNPCVolume);
    Add({10, 0, 0}, {12, 2, 2}, eNoEnterVolume | ePlayerVolume); // for players only
    Add({20, 0, 0}, {22, 2, 2}, eSlowEnemyCollisionVolume);
    Build();
    At({1, 1, 1});
    EXPECT_TRUE(zNPCQV2_TouchesNoEnterVolume(&npc));
    At({11, 1, 1});
    EXPECT_FALSE(zNPCQV2_TouchesNoEnterVolume(&npc));
    // The centre is 0.4 outside the face at x = 2, which the radius of 0.5 still reaches.
    At({2.4f, 1, 1});
    EXPECT_TRUE(zNPCQV2_TouchesNoEnterVolume(&npc)) << "the bound's reach touches";

    At({21, 1, 1});
    npc.CheckForSlowCollisionVolume();
    EXPECT_EQ(npc.inSlowEnemyCollisionVolume, 1);
    EXPECT_TRUE(zNPCInSlowEnemyCollisionVolume(&npc));
    // Gives the NPC a ride to forget; without it the null check after leaving would pass on an
    // untouched field.
    xEnt driver{};
    npc.npcDrive.oldDriver = &driver;
    At({30, 1, 1});
    npc.CheckForSlowCollisionVolume();
    EXPECT_EQ(npc.inSlowEnemyCollisionVolume, 0);
    EXPECT_EQ(npc.npcDrive.oldDriver, nullptr) << "leaving forgets the ride";
}

TEST_F(Volumes, AJumpVolumeWithoutALandingOnTheMeshIsNoJump)
{
    Add({0, 0, 0}, {2, 2, 2}, eJumpVolume | eNPCVolume);
    Build();
    xVec3 landing{}, top{};
    // Starts true, so the false expected at the end must have been written by the search.
    bool canLand = true;
    At({20, 1, 20});
    EXPECT_FALSE(zNPCQV2_FindJumpVolume(&npc, &landing, &top, &canLand));
    // The centre is 0.3 outside the face at z = 0, so again only the bound touches the volume.
    At({1, 1, -0.3f});
    Printed([&] { EXPECT_TRUE(zNPCQV2_FindJumpVolume(&npc, &landing, &top, &canLand)); });
    EXPECT_FALSE(canLand) << "no mesh to land on";
}

namespace
{
// A behaviour that may walk into no-enter volumes and counts its tries.
class Walker : public npcbtest::LogBehavior
{
public:
    Walker() : LogBehavior("walker") {}
    // The test flips this answer between steps through `wall`, keeping the same registered
    // behaviour.
    bool TreatNoEnterAsCollision() override { return wall; }
    void NoEnterCollision(zEntTrigger* t) override
    {
        told++;
        last = t;
    }
    bool wall = true;
    s32 told = 0;
    zEntTrigger* last = nullptr;
};
} // namespace

TEST_F(Volumes, ANoEnterVolumeIsAWallUnlessTheCurrentBehaviourSaysNotAndItIsToldEachTry)
{
    std::vector<xVec3> v;
    std::vector<std::array<int, 3>> t;
    NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 5);
    nav.AddSub(v, t);
    Activate();
    // The near face is at x = 6. A step from 5.0 to 5.6 brings the NPC's bound to 6.1 and so into
    // the volume.
    zEntTrigger* wall = Add({6, -1, 0}, {8, 3, 10}, eNoEnterVolume | eNPCVolume);
    Build();
    Walker w;
    npc.baseFlags = k_XBASE_ENABLED;
    npc.addBehavior(&w, -1);
    npc.manager.setDefaultBehavior(&w);
    npc.manager.reset();
    At({5, 0, 5});
    zNPCNavigate n(&npc);
    ASSERT_TRUE(n.HasNavmesh());
    struct Case
    {
        bool wall;
        f32 x;
    };
    // As a wall the volume cancels the whole step, leaving x at 5.0 and not at the 5.5 where the
    // bound would just touch. Otherwise the full 0.6 is taken.
    for (const Case& c : {Case{true, 5.0f}, Case{false, 5.6f}})
    {
        w.wall = c.wall;
        At({5, 0, 5});
        n.reset();
        // The count runs on across both cases, so each compares with its own start.
        const s32 before = w.told;
        npc.frame->dpos = {0.6f, 0, 0};
        n.apply_dpos(0.1f);
        EXPECT_NEAR(npc.frame->mat.pos.x, c.x, 1e-4f) << c.wall;
        EXPECT_EQ(w.told, before + 1) << "told of the try either way";
        EXPECT_EQ(w.last, wall);
    }
    n.remove();
}
