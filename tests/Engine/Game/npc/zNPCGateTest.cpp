// NPC gates: the moving face along each direction, NPCs on the extent's ends
// and children, the push-out to the nearest side face and its ties, the
// grown trigger, enabling events, the manager's list, the box heading, and
// the asset, group and trigger faults that leave a gate inert.

#include "DevReports.h"
#include "LogicFixture.h"
#include "xGroup.h"
#include "xString.h"
#include "zBase.h"
#include "zEntTrigger.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCAlarmer.h"
#include "zNPCGate.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr u32 kTrigger = 0xA00;
constexpr u32 kGroup = 0xA01;
constexpr u32 kNPC0 = 0xA10;

// A component NPC with its own entity placed at a world point.
struct GateNPC
{
    zNPCAlarmer npc;
    zICompNPCEntity ent;
    xEntFrame frame{};

    void Make(u32 id, const xVec3& pos, f32 radius)
    {
        npc.id = id;
        npc.baseType = eBaseTypeNPC;
        ent.frame = &frame;
        ent.bound.sph.r = radius;
        frame.mat.pos = pos;
        npc.npcEntityComp = &ent;
    }
    ~GateNPC()
    {
        npc.npcEntityComp = nullptr;
        ent.frame = nullptr;
    }
};

struct NPCGateTest : ObjectsTest
{
    std::unique_ptr<zEntTriggerFullAsset> trigAsset;
    zEntTrigger trig{};
    std::unique_ptr<zPlayer> player;
    xEntFrame playerFrame{};
    GateNPC npcs[3];
    xGroup group = {};
    AssetBytes groupAsset;
    std::vector<std::vector<u8>> gateAssets;
    std::vector<std::unique_ptr<u8[]>> records;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        player = std::make_unique<zPlayer>();
        player->frame = &playerFrame;
        player->baseType = eBaseTypePlayer;
        player->numExtraSpheres = 1;
        player->extraSpheres[0].r = 0.5f; // the margin: 2.5
        globals.players.empty();
        globals.players.PushBack(player.get());
    }
    void TearDown() override
    {
        zNPCGateMgr::SceneExit();
        globals.players.empty();
        player->frame = nullptr;
        ObjectsTest::TearDown();
    }

    // A box trigger from lo to hi turned by `yaw` (radians) about the vertical
    // and `pitch` about x.
    void MakeTrigger(const xVec3& lo, const xVec3& hi, f32 yaw = 0.0f, f32 pitch = 0.0f, u8 baseType = eBaseTypeTrigger)
    {
        trigAsset = std::make_unique<zEntTriggerFullAsset>();
        std::memset(trigAsset.get(), 0, sizeof(zEntTriggerFullAsset));
        zEntTriggerFullAsset* a = trigAsset.get();
        a->ent.base.id = kTrigger;
        a->ent.base.baseType = baseType;
        a->ent.base.baseFlags = k_XBASE_ENABLED;
        a->ent.subtype = 0;
        a->ent.scale = {1, 1, 1};
        a->ent.ang = {yaw, pitch, 0.0f};
        a->ent.pos = {0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y), 0.5f * (lo.z + hi.z)};
        a->trig.p[0] = lo;
        a->trig.p[1] = hi;
        zEntTriggerInit(&trig, &a->ent, u32(sizeof(*a)));
        trig.baseType = baseType;
        zSceneObjHashtableAdd(kTrigger, &trig);
    }
    void MakeGroup(const std::vector<u32>& ids)
    {
        xGroupAsset a = {Head(kGroup, eBaseTypeGroup), u16(ids.size()), 0};
        groupAsset = AssetBytes::Make(a, ids, {});
        xGroupInit(static_cast<void*>(&group), groupAsset.As<void>());
        zSceneObjHashtableAdd(kGroup, &group);
    }
    // Creates a gate from an asset of `size` bytes (the whole record when 0).
    zNPCGate* Create(u32 facing, u32 flags = 1, u32 trigger = kTrigger, u32 npcsGroup = kGroup,
                     u16 version = zNPCGateAsset::VERSION, u32 size = 0, std::string* printed = nullptr)
    {
        gateAssets.emplace_back(sizeof(zNPCGateAsset), 0);
        auto* a = reinterpret_cast<zNPCGateAsset*>(gateAssets.back().data());
        a->head.base.id = 0xB00 + u32(gateAssets.size());
        a->head.base.baseType = eBaseTypeNPCGate;
        a->head.base.baseFlags = k_XBASE_ENABLED;
        a->head.type = xStrHash("Enemy:NPC Gate");
        a->head.version = version;
        a->gateTrigger = trigger;
        a->gateFacing = facing;
        a->npcsGroup = npcsGroup;
        a->flags = flags;
        records.push_back(std::make_unique<u8[]>(sizeof(zNPCGate)));
        void* rec = records.back().get();
        const u32 n = size ? size : u32(sizeof(zNPCGateAsset));
        const std::string out =
            Printed([&] { zNPCGate::InitDynamic(*static_cast<xBase*>(rec), *reinterpret_cast<xDynAsset*>(a), n); });
        if (printed)
        {
            *printed += out;
        }
        return static_cast<zNPCGate*>(rec);
    }
    std::string SetupAll(const std::vector<zNPCGate*>& gates)
    {
        return Printed([&] {
            for (zNPCGate* g : gates)
            {
                zNPCGateMgr::SceneSetup();
                zNPCGate::Setup(g);
            }
        });
    }
    // The box from z -10 to 10, x -2 to 2, y 0 to 2, with the NPCs at these
    // world points and one gate along `facing`.
    zNPCGate* Gate(u32 facing, const std::vector<xVec3>& at, f32 radius = 1.0f)
    {
        MakeTrigger({-2, 0, -10}, {2, 2, 10});
        std::vector<u32> ids;
        for (size_t i = 0; i < at.size(); i++)
        {
            npcs[i].Make(kNPC0 + u32(i), at[i], radius);
            zSceneObjHashtableAdd(kNPC0 + u32(i), &npcs[i].npc);
            ids.push_back(kNPC0 + u32(i));
        }
        MakeGroup(ids);
        zNPCGate* g = Create(facing);
        SetupAll({g});
        return g;
    }
    void PlayerAt(const xVec3& p, const xVec3& move = {})
    {
        playerFrame.mat.pos = p;
        playerFrame.dpos = move;
    }
    // The player's position after this frame's push-out.
    xVec3 Pushed()
    {
        zNPCGateMgr::HandlePlayerCollisions(player.get());
        const xVec3& p = playerFrame.mat.pos;
        return {p.x + playerFrame.dpos.x, p.y + playerFrame.dpos.y, p.z + playerFrame.dpos.z};
    }
};

// Each direction: its extent along the box, and the face an NPC one unit of
// radius at gate coordinate 3 moves (the others stay).
TEST_F(NPCGateTest, EachDirectionMovesItsOwnFaceToTheFurthestNPCsFront)
{
    struct Case
    {
        eNPCGateDir facing;
        xVec3 npc;
        f32 max, min;
        xBox box;
    } cases[] = {
        {eNPCGateDir_At, {0, 0, 3}, 10, -10, {{2, 1, 4}, {-2, -1, -10}}},
        {eNPCGateDir_Right, {1, 0, 0}, 2, -2, {{2, 1, 10}, {-2, -1, -10}}}, // front 2 capped at gateMax
        {eNPCGateDir_AtM, {0, 0, -3}, 10, -10, {{2, 1, 10}, {-2, -1, -4}}},
        {eNPCGateDir_RightM, {0.5f, 0, 0}, 2, -2, {{2, 1, 10}, {-0.5f, -1, -10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.facing));
        zNPCGate* g = Gate(c.facing, {c.npc});
        EXPECT_FLOAT_EQ(g->gateMax, c.max);
        EXPECT_FLOAT_EQ(g->gateMin, c.min);
        PlayerAt({0, 1, 0});
        zNPCGateMgr::SceneUpdate();
        EXPECT_TRUE(g->gateIsOn);
        EXPECT_FLOAT_EQ(g->gateBox.upper.x, c.box.upper.x);
        EXPECT_FLOAT_EQ(g->gateBox.upper.y, c.box.upper.y);
        EXPECT_FLOAT_EQ(g->gateBox.upper.z, c.box.upper.z);
        EXPECT_FLOAT_EQ(g->gateBox.lower.x, c.box.lower.x);
        EXPECT_FLOAT_EQ(g->gateBox.lower.y, c.box.lower.y);
        EXPECT_FLOAT_EQ(g->gateBox.lower.z, c.box.lower.z);
        zNPCGateMgr::SceneExit();
    }
}

TEST_F(NPCGateTest, NPCsOnTheExtentsEndsDoNotCountAndTheFurthestOneLeads)
{
    zNPCGate* g = Gate(eNPCGateDir_At, {{0, 0, -10}, {0, 0, 10}});
    PlayerAt({0, 1, 0});
    zNPCGateMgr::SceneUpdate();
    EXPECT_FALSE(g->gateIsOn);
    EXPECT_FLOAT_EQ(g->gateBox.upper.y, 1.0f); // the trigger's half height, untouched
    EXPECT_FLOAT_EQ(g->gateBox.upper.z, 10.0f);

    npcs[0].frame.mat.pos = {0, 0, -6};
    npcs[1].frame.mat.pos = {0, 0, 2};
    zNPCGateMgr::SceneUpdate();
    EXPECT_TRUE(g->gateIsOn);
    EXPECT_FLOAT_EQ(g->gateBox.upper.z, 3.0f);

    // Once the NPCs leave, the gate opens and the face keeps its last value.
    npcs[0].frame.mat.pos = {0, 0, 20};
    npcs[1].frame.mat.pos = {0, 0, 20};
    zNPCGateMgr::SceneUpdate();
    EXPECT_FALSE(g->gateIsOn);
    EXPECT_FLOAT_EQ(g->gateBox.upper.z, 3.0f);
    PlayerAt({0, 1, 0});
    EXPECT_FLOAT_EQ(Pushed().z, 0.0f);
}

TEST_F(NPCGateTest, APlayerInTheSolidPartGoesToTheNearestSideFace)
{
    // Solid part: z from -10 to 4, x from -2 to 2.
    zNPCGate* g = Gate(eNPCGateDir_At, {{0, 0, 3}});
    struct Case
    {
        xVec3 at, move, want;
    } cases[] = {
        {{0, 1, 3}, {0, 0, 0}, {0, 1, 4}},         // the moving face is nearest
        {{1.5f, 1, 0}, {0, 0, 0}, {2, 1, 0}},      // +x
        {{0, 1, -9.5f}, {0, 0, 0}, {0, 1, -10}},   // the far end
        {{-1, 1, -5}, {-0.7f, 0, 0}, {-2, 1, -5}}, // this frame's move enters
        {{0, 1, 2}, {0, 0, 0}, {0, 1, 4}},         // 2 from +z and +x: the lower index, +z
        {{1, 1, -9}, {0, 0, 0}, {2, 1, -9}},       // 1 from +x and -z: +x
        {{0, 30, 3}, {0, 0, 0}, {0, 30, 4}},       // far above the box: height is not tested
        {{0, 1, 5}, {0, 0, 0}, {0, 1, 5}},         // outside the solid part
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.z);
        PlayerAt({0, 1, 0});
        zNPCGateMgr::SceneUpdate();
        ASSERT_TRUE(g->gateIsOn);
        PlayerAt(c.at, c.move);
        const xVec3 p = Pushed();
        EXPECT_NEAR(p.x, c.want.x, 1e-5f);
        EXPECT_NEAR(p.y, c.want.y, 1e-5f);
        EXPECT_NEAR(p.z, c.want.z, 1e-5f);
    }
}

TEST_F(NPCGateTest, OnlyAPlayerInTheGrownTriggerClosesTheGate)
{
    zNPCGate* g = Gate(eNPCGateDir_At, {{0, 0, 3}});
    // The trigger's box grew by 2 + the first sphere's radius 0.5.
    EXPECT_FLOAT_EQ(trig.triggerBox.upper.x, 4.5f);
    EXPECT_FLOAT_EQ(trig.triggerBox.lower.y, -3.5f);
    EXPECT_FLOAT_EQ(g->gateBox.upper.x, 2.0f);
    for (const auto& [at, on] : {std::pair{xVec3{4.4f, 1, 0}, true}, std::pair{xVec3{0, 4.4f, 0}, true},
                                 std::pair{xVec3{4.6f, 1, 0}, false}, std::pair{xVec3{0, 1, 12.6f}, false}})
    {
        PlayerAt(at);
        zNPCGateMgr::SceneUpdate();
        EXPECT_EQ(bool(g->gateIsOn), on) << at.x << " " << at.y << " " << at.z;
    }
    // Out of the trigger: nothing pushes, even a move into the solid part.
    PlayerAt({4.6f, 1, 0}, {-4.6f, 0, 0});
    EXPECT_FLOAT_EQ(Pushed().x, 0.0f);
}

TEST_F(NPCGateTest, DisabledGatesNeitherUpdateNorPushUntilEnabled)
{
    zNPCGate* g = Gate(eNPCGateDir_At, {{0, 0, 3}});
    PlayerAt({0, 1, 3});
    zNPCGate::EventHandler(nullptr, g, eEventDisable, nullptr, nullptr, 0);
    zNPCGateMgr::SceneUpdate();
    EXPECT_FLOAT_EQ(g->gateBox.upper.z, 10.0f);
    EXPECT_FLOAT_EQ(Pushed().z, 3.0f);
    zNPCGate::EventHandler(nullptr, g, eEventEnable, nullptr, nullptr, 0);
    zNPCGateMgr::SceneUpdate();
    EXPECT_FLOAT_EQ(Pushed().z, 4.0f);

    // The dispatcher's disable clears the object's enabled bit and hands
    // the gate nothing: that stops it too.
    g->baseFlags &= u16(~k_XBASE_ENABLED);
    PlayerAt({0, 1, 3});
    EXPECT_FLOAT_EQ(Pushed().z, 3.0f);
    g->baseFlags |= k_XBASE_ENABLED;

    // A gate whose flags leave it off starts disabled.
    zNPCGateMgr::SceneExit();
    MakeTrigger({-2, 0, -10}, {2, 2, 10});
    zNPCGate* off = Create(eNPCGateDir_At, 0);
    SetupAll({off});
    zNPCGateMgr::SceneUpdate();
    EXPECT_FALSE(off->gateIsEnabled);
    EXPECT_FALSE(off->gateIsOn);
}

TEST_F(NPCGateTest, ChildrenOfAGroupedNPCCloseTheGateToo)
{
    MakeTrigger({-2, 0, -10}, {2, 2, 10});
    npcs[0].Make(kNPC0, {0, 0, 30}, 1.0f); // the parent is beyond the box
    zSceneObjHashtableAdd(kNPC0, &npcs[0].npc);
    zNPCAlarmer children[2];
    zICompNPCEntity ents[2];
    xEntFrame frames[2]{};
    for (int i = 0; i < 2; i++)
    {
        children[i].baseType = eBaseTypeNPC;
        ents[i].frame = &frames[i];
        ents[i].bound.sph.r = 0.5f;
        children[i].npcEntityComp = &ents[i];
    }
    frames[0].mat.pos = {0, 0, -8};
    frames[1].mat.pos = {0, 0, 5};
    npcs[0].npc.SetChildren(&children[0], 2);
    MakeGroup({kNPC0});
    zNPCGate* g = Create(eNPCGateDir_At);
    SetupAll({g});
    ASSERT_EQ(g->numberOfNPCs, 3);
    EXPECT_EQ(g->npcPointers[0], &npcs[0].npc);
    EXPECT_EQ(g->npcPointers[1], &children[0]);
    EXPECT_EQ(g->npcPointers[2], &children[1]);
    PlayerAt({0, 1, 0});
    zNPCGateMgr::SceneUpdate();
    EXPECT_TRUE(g->gateIsOn);
    EXPECT_FLOAT_EQ(g->gateBox.upper.z, 5.5f);
    npcs[0].npc.SetChildren(nullptr, 0);
    for (int i = 0; i < 2; i++)
    {
        children[i].npcEntityComp = nullptr;
        ents[i].frame = nullptr;
    }
}

TEST_F(NPCGateTest, TheBoxTakesOnlyTheTriggersHeadingAboutTheVertical)
{
    // Turned a quarter about the vertical, then tilted: the box's z runs
    // along world x all the same.
    for (f32 pitch : {0.0f, 0.6f})
    {
        SCOPED_TRACE(pitch);
        MakeTrigger({-2, 0, -10}, {2, 2, 10}, 1.5707964f, pitch);
        npcs[0].Make(kNPC0, {3, 0, 0}, 1.0f);
        zSceneObjHashtableAdd(kNPC0, &npcs[0].npc);
        MakeGroup({kNPC0});
        zNPCGate* g = Create(eNPCGateDir_At);
        SetupAll({g});
        xVec3 b{}, w{};
        g->ConvertWorldToBoxLocal({3, 1, 0}, b);
        EXPECT_NEAR(std::fabs(b.z), 3.0f, 1e-4f);
        EXPECT_NEAR(b.x, 0.0f, 1e-4f);
        EXPECT_NEAR(b.y, 0.0f, 1e-4f);
        g->ConvertBoxLocalToWorld(b, w);
        EXPECT_NEAR(w.x, 3.0f, 1e-4f);
        EXPECT_NEAR(w.y, 1.0f, 1e-4f);
        EXPECT_NEAR(w.z, 0.0f, 1e-4f);
        EXPECT_NEAR(g->ConvertWorldToGateLocalZ({3, 7, 0}), b.z, 1e-4f);
        zNPCGateMgr::SceneExit();
    }
}

TEST_F(NPCGateTest, TheManagerListsEveryGateOnceInSetupOrderAndForgetsThemAtExit)
{
    MakeTrigger({-2, 0, -10}, {2, 2, 10});
    npcs[0].Make(kNPC0, {0, 0, 3}, 1.0f);
    zSceneObjHashtableAdd(kNPC0, &npcs[0].npc);
    MakeGroup({kNPC0});
    zNPCGate* a = Create(eNPCGateDir_At);
    zNPCGate* b = Create(eNPCGateDir_AtM);
    ASSERT_EQ(zNPCGateMgr::Get().numberOfGates, 2);
    SetupAll({a, b});
    zNPCGateMgr& m = zNPCGateMgr::Get();
    ASSERT_EQ(m.curGate, 2);
    EXPECT_EQ(m.npcGates[0], a);
    EXPECT_EQ(m.npcGates[1], b);
    PlayerAt({0, 1, 0});
    zNPCGateMgr::SceneUpdate();
    EXPECT_TRUE(a->gateIsOn);
    EXPECT_TRUE(b->gateIsOn);
    EXPECT_FLOAT_EQ(b->gateBox.lower.z, 2.0f); // gate coordinate -3, front -2

    // A third gate set up without being counted is reported and not stored.
    gateAssets.emplace_back(gateAssets.back());
    records.push_back(std::make_unique<u8[]>(sizeof(zNPCGate)));
    zNPCGate* extra =
        new (records.back().get()) zNPCGate(reinterpret_cast<zNPCGateAsset*>(gateAssets.back().data()), 32);
    const std::string out = SetupAll({extra});
    EXPECT_REPORT(Count(out, "curGate<numberOfGates"), 1u);
    EXPECT_EQ(m.curGate, 2);

    zNPCGateMgr::SceneExit();
    EXPECT_EQ(m.numberOfGates, 0);
    EXPECT_EQ(m.npcGates, nullptr);
    EXPECT_EQ(a->gateTrigger, nullptr);
    EXPECT_EQ(a->numberOfNPCs, 0);
}

TEST_F(NPCGateTest, DamagedAssetsGroupsAndTriggersLeaveTheGateInert)
{
    MakeTrigger({-2, 0, -10}, {2, 2, 10});
    npcs[0].Make(kNPC0, {0, 0, 3}, 1.0f);
    zSceneObjHashtableAdd(kNPC0, &npcs[0].npc);
    xBase notNPC{};
    notNPC.id = 0xA20;
    notNPC.baseType = eBaseTypeMovePoint;
    zSceneObjHashtableAdd(0xA20, &notNPC);
    MakeGroup({0xA20, kNPC0, 0xDEAD});

    std::string printed;
    zNPCGate* shortOne = Create(eNPCGateDir_At, 1, kTrigger, kGroup, zNPCGateAsset::VERSION, 31, &printed);
    zNPCGate* oldOne = Create(eNPCGateDir_At, 1, kTrigger, kGroup, 2, 0, &printed);
    zNPCGate* noTrigger = Create(eNPCGateDir_At, 1, 0, kGroup, zNPCGateAsset::VERSION, 0, &printed);
    zNPCGate* groupAsTrigger = Create(eNPCGateDir_At, 1, kGroup, kGroup, zNPCGateAsset::VERSION, 0, &printed);
    zNPCGate* triggerAsGroup = Create(eNPCGateDir_At, 1, kTrigger, kTrigger, zNPCGateAsset::VERSION, 0, &printed);
    zNPCGate* mixed = Create(eNPCGateDir_At, 1, kTrigger, kGroup, zNPCGateAsset::VERSION, 0, &printed);
    EXPECT_REPORT(Count(printed, "Wrong asset size: 31 (expected 32)"), 1u);
    EXPECT_REPORT(Count(printed, "Wrong version: 2 (expected 3)"), 1u);
    EXPECT_EQ(shortOne->npcGateAsset, nullptr);
    EXPECT_EQ(shortOne->linkCount, 0);

    printed = SetupAll({shortOne, oldOne, noTrigger, groupAsTrigger, triggerAsGroup, mixed});
    EXPECT_REPORT(Count(printed, "There is no trigger attached to NPC Gate"), 1u);
    EXPECT_REPORT(Count(printed, "There is a problem with the trigger of the NPC Gate!"), 1u);
    EXPECT_REPORT(Count(printed, "The widget attached to the NPC Gate is not a group!"), 1u);
    EXPECT_REPORT(Count(printed, "This NPC Gate group contains a non NPC."), 4u);
    EXPECT_EQ(mixed->numberOfNPCs, 1);
    EXPECT_EQ(triggerAsGroup->numberOfNPCs, 0);
    EXPECT_EQ(noTrigger->gateTrigger, nullptr);
    EXPECT_EQ(groupAsTrigger->gateTrigger, nullptr);

    PlayerAt({0, 1, 0});
    zNPCGateMgr::SceneUpdate();
    EXPECT_FALSE(shortOne->gateIsOn);
    EXPECT_FALSE(noTrigger->gateIsOn);
    EXPECT_FALSE(groupAsTrigger->gateIsOn);
    EXPECT_FALSE(triggerAsGroup->gateIsOn); // no NPCs: never on
    EXPECT_TRUE(mixed->gateIsOn);
    EXPECT_TRUE(oldOne->gateIsOn); // the version is only reported
    PlayerAt({0, 1, 3});
    EXPECT_FLOAT_EQ(Pushed().z, 4.0f);
}
} // namespace
