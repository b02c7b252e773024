// A placed behaviour NPC's frame: riding a conveyor belt, the events the
// common class answers itself, the frozen one-liner, the enemy-growing
// cheat; and how much an NPC close to the camera lets the view through.

#include "NPCBTestSupport.h"
#include "KitScreenCamera.h"
#include "iCamera.h"
#include "xModel.h"
#include "zCheats.h"
#include "zNPCChef.h"
#include "zNPCOneLiner.h"
#include "zPlatform.h"
#include "xDebugTweak.h"
#include "xEntDebug.h"
#include "xstransvc.h"
#include "RpClump.h"
#include "RpGeometry.h"

#include <cstdio>

#include <cmath>
#include <cstring>

using namespace npcbtest;
using namespace zNPC;

namespace
{
struct PlacedChef : MgrTest
{
    zNPCChef* chef = nullptr;

    void SetUp() override
    {
        MgrTest::SetUp();
        std::memset(&gCheats, 0, sizeof(gCheats));
        Dyna().push_back(NPCAsset("Chef", 0x1000, {2, 0, 0}));
        Load();
        chef = static_cast<zNPCChef*>(M().GetInstance(NPC_TYPE_CHEF, 0)->get_data());
        ASSERT_NE(chef, nullptr);
        ASSERT_NE(chef->frame, nullptr);
    }
    void TearDown() override
    {
        std::memset(&gCheats, 0, sizeof(gCheats));
        MgrTest::TearDown();
    }
};

// The chef with the enemy-growing cheat acting on it, to scale 2.
class GrowingChef : public zNPCChef
{
public:
    bool CheatEffectActive() override { return true; }
    f32 GetCheatEffectScale() override { return 2.0f; }
};
} // namespace

TEST_F(PlacedChef, OnAConveyorBeltItMovesAlongTheBeltsRightAxisAtItsSpeed)
{
    xPlatformAsset pa{};
    pa.cb.speed = 2.0f;
    zPlatform belt{};
    belt.baseType = eBaseTypePlatform;
    belt.subType = ePlatformTypeConvBelt;
    belt.plat_asset = &pa;
    xEntFrame bf{};
    bf.mat.right = {0, 0, 1}; // the belt runs along +z
    bf.mat.up = {0, 1, 0};
    bf.mat.at = {-1, 0, 0};
    belt.frame = &bf;
    chef->npcDrive.driver = &belt;
    const xVec3 before = chef->GetPos();
    chef->timestep(&scene, 0.25f);
    const xVec3 after = chef->GetPos();
    EXPECT_NEAR(after.z - before.z, 0.5f, 1e-4f) << "2 x dt along the belt";
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    chef->npcDrive.driver = nullptr;
}

TEST_F(PlacedChef, TheCommonEventsSwitchDamageActivityAndCarrying)
{
    zEntEvent(chef, chef, eEventNPCTakeNoDamageOn);
    EXPECT_EQ(chef->commonFlags.invincible, 1);
    zEntEvent(chef, chef, eEventNPCTakeNoDamageOff);
    EXPECT_EQ(chef->commonFlags.invincible, 0);
    zEntEvent(chef, chef, eEventNPCTakeDamageOff);
    EXPECT_FALSE(chef->CanTakeDamage());
    zEntEvent(chef, chef, eEventNPCTakeDamageOn);
    EXPECT_TRUE(chef->CanTakeDamage());
    zEntEvent(chef, chef, eEventPickup);
    EXPECT_TRUE(chef->carried());
    zEntEvent(chef, chef, eEventDrop);
    EXPECT_FALSE(chef->carried());

    zEntEvent(chef, chef, eEventNPCSetActiveOff);
    EXPECT_FALSE(chef->inst->get_flags().activated);
    EXPECT_FALSE(xBaseIsEnabled(chef));
    // A disabled NPC still hears the event that brings it back.
    chef->systemEvent(chef, chef, eEventNPCSetActiveOn, nullptr, nullptr, 0);
    EXPECT_TRUE(chef->inst->get_flags().activated);
    EXPECT_TRUE(xBaseIsEnabled(chef));
}

namespace
{
// An NPC with a frozen one-liner.
class SpeakingNPC : public zNPCCommon
{
public:
    iSndGroupHandle GetOneLinerSoundHandle(ezNPCOneLinerType type) override
    {
        return type == ezOLT_Frozen ? iSndGroupHandle(0x77) : k_NPC_NO_ONE_LINER;
    }
};
} // namespace

TEST_F(ObjectsTest, FreezingAsksForTheFrozenOneLiner)
{
    SpeakingNPC npc;
    LogBehavior base{"base"};
    npc.baseFlags = k_XBASE_ENABLED;
    npc.baseType = eBaseTypeNPC;
    npc.addBehavior(&base, -1);
    npc.manager.setDefaultBehavior(&base);
    npc.manager.reset();
    npc.freezeMultiplier = 2.0f;
    zNPCOneLinerSystemPreUpdate(0.0f);
    EXPECT_FALSE(npc.Freeze(0.5f));
    EXPECT_EQ(zNPCOneLiner_internal::InternalCount(), 1);
    EXPECT_NEAR(npc.freezeValue, 0.25f, 1e-6f);
    zNPCOneLinerSystemPreUpdate(0.0f);
}

TEST_F(ObjectsTest, TheGrowingCheatScalesEveryModelToItsTargetInTwoSecondsAndBack)
{
    xModelInstance models[2]{};
    models[0].Next = &models[1];
    for (xModelInstance& m : models)
    {
        m.Scale[0] = m.Scale[1] = m.Scale[2] = 1.0f;
    }
    GrowingChef g;
    g.model = models;
    g.originalScale = 1.0f;
    gCheats.bigCritters = 1;
    for (s32 i = 0; i < 10; i++)
    {
        g.UpdateCheatScale(0.1f);
    }
    EXPECT_NEAR(models[0].Scale[0], 1.5f, 1e-4f) << "half way after a second";
    EXPECT_NEAR(models[1].Scale[2], 1.5f, 1e-4f) << "the whole chain, all three axes";
    for (s32 i = 0; i < 20; i++)
    {
        g.UpdateCheatScale(0.1f);
    }
    EXPECT_FLOAT_EQ(models[0].Scale[1], 2.0f) << "capped at the target";
    gCheats.bigCritters = 0;
    for (s32 i = 0; i < 30; i++)
    {
        g.UpdateCheatScale(0.1f);
    }
    EXPECT_FLOAT_EQ(models[1].Scale[2], 1.0f) << "back to the original, no lower";
    // The common class never takes the effect.
    zNPCCommon plain;
    plain.model = models;
    gCheats.bigCritters = 1;
    plain.UpdateCheatScale(1.0f);
    EXPECT_FLOAT_EQ(models[0].Scale[0], 1.0f);
    gCheats.bigCritters = 0;
    plain.model = g.model = nullptr;
}

namespace
{
// A 640 x 480 screen camera at the origin looking along +z.
struct Translucency : ObjectsTest, KitScreenCamera
{
    zNPCCommon npc;
    f32 nearClip = 0.0f, farClip = 0.0f;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        StartKitCamera(500.0f);
        npc.baseType = eBaseTypeNPC;
        npc.bound.type = k_XBOUNDTYPE_SPHERE;
        npc.bound.sph.r = 0.05f;
        iCameraGetNearFarClip(nearClip, farClip);
        // A near plane far enough out that a small NPC on it is wholly on
        // screen.
        iCameraSetNearFarClip(2.0f, farClip);
    }
    void TearDown() override
    {
        iCameraSetNearFarClip(nearClip, farClip);
        StopKitCamera();
        ObjectsTest::TearDown();
    }
};
} // namespace

TEST_F(Translucency, NearThePlaneTheNPCFadesAndHalfOffScreenItStaysOpaque)
{
    f32 n = 0.0f, f = 0.0f;
    iCameraGetNearFarClip(n, f);
    const f32 D = 5.0f * npc.bound.sph.r;
    struct Case
    {
        xVec3 centre;
        f32 alpha;
    };
    const Case cases[] = {
        {{0, 0, n}, 0.1f},                   // on the near plane
        {{0, 0, n + D}, 0.9f},               // D in front of it
        {{0, 0, n + 0.5f * D}, 0.5f},        // half way
        {{0, 0, n + 2.0f * D}, 1.0f},        // farther
        {{0, 0, n - 0.5f * D}, 0.05f},       // behind the plane, still in view
        {{-0.5f * (n + D), 0, n + D}, 1.0f}, // half off the left edge
        {{50, 0, n + D}, 1.0f},              // wholly off screen
    };
    for (const Case& c : cases)
    {
        npc.bound.sph.center = c.centre;
        EXPECT_NEAR(npc.CalcTranslucency(), c.alpha, 1e-3f) << c.centre.x << ", " << c.centre.z;
    }
    // On the camera's own plane the last frame's alpha stands.
    npc.prevAlpha = 0.3f;
    npc.bound.sph.center = {1, 0, 0};
    EXPECT_FLOAT_EQ(npc.CalcTranslucency(), 0.3f);
}

#ifdef X_DEBUG
// The manager's development menu: Expand lists each NPC, whose entry prints
// its state; the branch goes at scene exit.
TEST_F(PlacedChef, TheListOfAllTypesPrintsAnNPCsStateAndGoesAtSceneExit)
{
    const tweak_info* expand = xDebugGetTweak("NPC OLD|List All Types|Expand");
    ASSERT_NE(expand, nullptr);
    ASSERT_NE(xDebugGetTweak("NPC OLD|List All Types|Toggle All"), nullptr);
    EXPECT_NE(xDebugGetTweak("Player|One Liner|ONE_LINER_NO_ENEMIES_TIME"), nullptr) << "the scene set-up's";
    expand->cb->on_select(*expand);
    char path[256];
    std::snprintf(path, sizeof(path), "NPC OLD|List All Types|%s", chef->AssetName());
    const tweak_info* entry = xDebugGetTweak(path);
    ASSERT_NE(entry, nullptr) << path;
    const std::string said = Printed([&] { entry->cb->on_select(*entry); });
    EXPECT_NE(said.find("current behavior is zNPCChefIdle"), std::string::npos) << said;
    EXPECT_NE(said.find("Off Navmesh"), std::string::npos) << said;
    zNPCMgr_sceneExit();
    EXPECT_EQ(xDebugGetTweak("NPC OLD|List All Types|Expand"), nullptr);
    EXPECT_EQ(xDebugGetTweak(path), nullptr);
}

// The per-NPC bone and vertex branch: both expands add it, each entry is
// bound to the entity display's setting, selecting one makes the NPC the
// debug entity, the changes keep the indices inside the NPC's model, and
// the branch goes at scene exit.
// With the 3-D kit started, for a model of the chef's own.
struct PlacedChefWithKit : PlacedChef, KitScreenCamera
{
    void SetUp() override
    {
        PlacedChef::SetUp();
        StartKitCamera(100.0f);
    }
    void TearDown() override
    {
        StopKitCamera();
        PlacedChef::TearDown();
    }
};

TEST_F(PlacedChefWithKit, TheBonesAndVertsBranchBindsTheEntityDisplaysSettings)
{
    const tweak_info* expand = xDebugGetTweak("NPC OLD|Bones-N-Verts|Expand");
    ASSERT_NE(expand, nullptr);
    // A chain of two models, the root with four bones and three vertices.
    ASSERT_EQ(chef->model, nullptr) << "the fixture's chef has no model of its own";
    RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
    g->triangles[0] = RpTriangle{{0, 1, 2}, 0};
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, g, 0);
    RpGeometryDestroy(g);
    xMat4x3 mats[5] = {};
    xModelInstance root{}, second{};
    root.Data = atomic;
    root.Mat = mats;
    root.BoneCount = 4;
    root.Next = &second;
    second.Mat = mats;
    chef->model = &root;
    const char* model = xSTAssetName(chef->asset->modelInfoID);
    const std::string prefix = std::string("NPC OLD|Bones-N-Verts|") + chef->get_type_name() + "|" + chef->AssetName() +
                               "|" + (model ? model : "") + "|";
    auto entry = [&](const char* name) { return xDebugGetTweak((prefix + name).c_str()); };
    EXPECT_EQ(entry("Show Bone"), nullptr) << "not before an expand";
    expand->cb->on_select(*expand);

    struct Binding
    {
        const char* name;
        void* value;
        bool readOnly;
    };
    const Binding bindings[] = {
        {"Active Model", &gEnt_ActiveModel, false},     {"Show Bone", &gEnt_ShowBone, false},
        {"Show Bone Pos|X", &gEnt_ShowBoneLoc.x, true}, {"Show Bone Pos|Y", &gEnt_ShowBoneLoc.y, true},
        {"Show Bone Pos|Z", &gEnt_ShowBoneLoc.z, true}, {"Show Vertex", &gEnt_ShowVertex, false},
        {"Vertex Pos|X", &gEnt_ShowVertexLoc.x, true},  {"Vertex Pos|Y", &gEnt_ShowVertexLoc.y, true},
        {"Vertex Pos|Z", &gEnt_ShowVertexLoc.z, true},
    };
    for (const Binding& b : bindings)
    {
        const tweak_info* t = entry(b.name);
        ASSERT_NE(t, nullptr) << prefix << b.name;
        EXPECT_EQ(t->value, b.value) << b.name;
        EXPECT_EQ(t->context, chef) << b.name;
        EXPECT_EQ((t->flags & DTF_READ_ONLY) != 0, b.readOnly) << b.name;
        gEnt_Debug = nullptr;
        ASSERT_NE(t->cb, nullptr) << b.name;
        t->cb->on_select(*t);
        EXPECT_EQ(gEnt_Debug, chef) << b.name;
    }
    const tweak_info* bone = entry("Show Bone");
    EXPECT_EQ(bone->int_context.value_min, -1);

    EXPECT_EQ(bone->int_context.value_max, 3);
    const tweak_info* active = entry("Active Model");
    EXPECT_EQ(active->int_context.value_max, 1);
    gEnt_ActiveModel = 5;
    active->cb->on_change(*active);
    EXPECT_EQ(gEnt_ActiveModel, 1);
    const tweak_info* vertex = entry("Show Vertex");
    gEnt_ShowVertex = 2;
    vertex->cb->on_change(*vertex);
    EXPECT_EQ(gEnt_ShowVertex, -1) << "the second model has no vertices";
    gEnt_ActiveModel = 0;
    gEnt_ShowVertex = 10;
    vertex->cb->on_change(*vertex);
    EXPECT_EQ(gEnt_ShowVertex, 2);

    // The list's expand adds the same branch (again, without harm).
    const tweak_info* list = xDebugGetTweak("NPC OLD|List All Types|Expand");
    list->cb->on_select(*list);
    EXPECT_NE(entry("Vertex Pos|Z"), nullptr);

    zNPCMgr_sceneExit();
    EXPECT_EQ(xDebugGetTweak("NPC OLD|Bones-N-Verts|Expand"), nullptr);
    EXPECT_EQ(entry("Show Bone"), nullptr);
    gEnt_Debug = nullptr;
    gEnt_ShowVertex = -1;
    gEnt_ShowBone = -1;
    chef->model = nullptr;
    RpAtomicDestroy(atomic);
}
#endif
