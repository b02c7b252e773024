// The special volumes' tree: kind and qualifier filters, the result cap,
// the volume cap, height bands, volumes that are not boxes, and jumps
// across jump volumes with a landing kept clear of another entity.

#include "ObjectsFixture.h"
#include "zBase.h"
#include "zEntTrigger.h"
#include "zTriggerTree.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct SpecialVolumes : ObjectsTest
{
    std::vector<std::unique_ptr<zEntTriggerFullAsset>> assets;
    std::vector<std::unique_ptr<zEntTrigger>> trigs;
    std::vector<xEnt*> list;

    void TearDown() override
    {
        zSpecialTriggersTree::SceneExit(); // as the scene's exit: the tree's pools go with the heap
        ObjectsTest::TearDown();
    }

    zEntTrigger* Add(xVec3 lo, xVec3 hi, u16 flags, u8 shape = eEntTriggerTypeBox)
    {
        assets.push_back(std::make_unique<zEntTriggerFullAsset>());
        zEntTriggerFullAsset& a = *assets.back();
        std::memset(&a, 0, sizeof(a));
        a.ent.base = {u32(0x1000 + assets.size()), eBaseTypeTrigger, 0, k_XBASE_ENABLED};
        a.ent.subtype = shape;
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

    s32 Query(xVec3 c, f32 r, u16 filter, u16 required, s32 max = 48)
    {
        found.assign(64, nullptr);
        return zSpecialTriggersTree::IntersectingSphere(c, r, filter, required, max, found.data());
    }
    std::vector<zEntTrigger*> found;
};

// An NPC or player at p with a bound sphere of radius 1 (a reach of 1.5).
struct Walker
{
    xEntFrame frame{};
    xEnt ent{};
    Walker(u8 type, xVec3 p)
    {
        ent.baseType = type;
        ent.frame = &frame;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        frame.mat.pos = p;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
        ent.bound.sph = xSphere{p, 1.0f};
    }
};
} // namespace

TEST_F(SpecialVolumes, KindsAndQualifiersFilterTheQuery)
{
    zEntTrigger* slow = Add({0, 0, 0}, {2, 2, 2}, eSlowEnemyCollisionVolume);
    zEntTrigger* height = Add({0, 0, 0}, {2, 2, 2}, eHeightVolume | eNPCVolume);
    zEntTrigger* both = Add({0, 0, 0}, {2, 2, 2}, eNoEnterVolume | eNPCVolume | ePlayerVolume);
    zEntTrigger* npcOnly = Add({0, 0, 0}, {2, 2, 2}, eNoEnterVolume | eNPCVolume);
    Add({10, 0, 10}, {12, 2, 12}, eNoEnterVolume | ePlayerVolume); // far away
    Build();
    const xVec3 c{1, 1, 1};
    // A slow-collision volume counts as a height volume, not the reverse.
    // (The tree gives its own order.)
    ASSERT_EQ(Query(c, 0.5f, eHeightVolume, 0), 2);
    EXPECT_TRUE((found[0] == slow && found[1] == height) || (found[0] == height && found[1] == slow));
    ASSERT_EQ(Query(c, 0.5f, eSlowEnemyCollisionVolume, 0), 1);
    EXPECT_EQ(found[0], slow);
    // Required qualifiers.
    ASSERT_EQ(Query(c, 0.5f, eNoEnterVolume, ePlayerVolume), 1);
    EXPECT_EQ(found[0], both);
    EXPECT_EQ(Query(c, 0.5f, eNoEnterVolume, eNPCVolume), 2);
    EXPECT_EQ(Query(c, 0.5f, eNoEnterVolume, 0), 2);
    // Touching counts; a disabled volume is never found.
    EXPECT_EQ(Query({3, 1, 1}, 1.01f, eNoEnterVolume, 0), 2);
    EXPECT_EQ(Query({3, 1, 1}, 0.99f, eNoEnterVolume, 0), 0);
    npcOnly->baseFlags &= ~k_XBASE_ENABLED;
    EXPECT_EQ(Query(c, 0.5f, eNoEnterVolume, 0), 1);
    // A filter without a special kind answers nothing.
    EXPECT_EQ(Query(c, 0.5f, ePlayerVolume, 0), 0);
    // The short form: the first volume found.
    EXPECT_EQ(zSpecialTriggersTree::IntersectingSphere(c, 0.5f, eSlowEnemyCollisionVolume, 0), slow);
    EXPECT_EQ(zSpecialTriggersTree::IntersectingSphere({30, 0, 30}, 0.5f, eHeightVolume, 0), nullptr);
}

TEST_F(SpecialVolumes, ResultsAndVolumesAreCapped)
{
    // 60 volumes at one place: asking for 60 gives 48.
    for (int i = 0; i < 60; i++)
    {
        Add({0, 0, 0}, {2, 2, 2}, eNPCDeathVolume);
    }
    // Then small volumes spread over a wide area up to 449 in all: every
    // one but the last is found.
    auto at = [](int i) { return xVec3{f32(20 * (i % 20)), 1, f32(20 * (i / 20))}; };
    for (int i = 60; i < 449; i++)
    {
        const xVec3 c = at(i);
        Add({c.x - 0.5f, 0, c.z - 0.5f}, {c.x + 0.5f, 2, c.z + 0.5f}, eNPCDeathVolume);
    }
    const std::string out = Printed([&] { Build(); });
    EXPECT_NE(out.find("There are too many Special Triggers triggers. Current maximum is 448. Only the first 448"),
              std::string::npos)
        << out;
    EXPECT_EQ(Count(out, "finds no room"), 0u) << out;
    EXPECT_EQ(Query({1, 1, 1}, 0.5f, eNPCDeathVolume, 0, 60), 48);
    int found = 0;
    for (int i = 60; i < 448; i++)
    {
        found += Query(at(i), 0.2f, eNPCDeathVolume, 0);
    }
    EXPECT_EQ(found, 448 - 60);
    EXPECT_EQ(Query(at(448), 0.2f, eNPCDeathVolume, 0), 0);
}

TEST_F(SpecialVolumes, HeightBandsAndVolumesThatAreNotBoxes)
{
    zEntTrigger* height = Add({0, 1, 0}, {2, 4, 2}, eHeightVolume | ePlayerVolume);
    zEntTrigger* sphere = Add({6, 1, 0}, {2, 0, 0}, eHeightVolume, eEntTriggerTypeSphere);
    const std::string out = Printed([&] { Build(); });
    EXPECT_EQ(Count(out, "Special Triggers have to be boxes"), 1u) << out;
    EXPECT_EQ(Query({6, 1, 0}, 0.5f, eHeightVolume, 0), 0);
    f32 low = 9;
    f32 high = 9;
    zSpecialTriggersTree::GetTolerance(height, low, high);
    EXPECT_FLOAT_EQ(low, 1.0f);
    EXPECT_FLOAT_EQ(high, 4.0f);
    zSpecialTriggersTree::GetTolerance(sphere, low, high);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
}

TEST_F(SpecialVolumes, JumpsAcrossJumpVolumes)
{
    // A jump volume 4 wide in x and z around the origin: face 0 is +x, 1 is
    // -z, 2 is -x, 3 is +z. Face 1 is closed.
    zEntTrigger* jump = Add({-2, 0, -2}, {2, 2, 2}, eJumpVolume | eNPCVolume | eJumpFace1Closed);
    struct Case
    {
        const char* name;
        xVec3 from, dir;
        bool jumps;
        xVec3 landing, landingDir;
    } cases[] = {
        {"inside facing +x lands 3 beyond face 0", {1, 0, 0}, {1, 0, 0}, true, {5, 0, 0}, {1, 0, 0}},
        {"inside facing +z lands 3 beyond face 3", {0, 0, 1.5f}, {0, 0, 1}, true, {0, 0, 5}, {0, 0, 1}},
        {"inside, the reach meets no face", {0, 0, 0}, {1, 0, 0}, false, {}, {}},
        {"inside facing the closed face", {0, 0, -1.5f}, {0, 0, -1}, false, {}, {}},
        {"outside walking into face 0 lands beyond face 2", {3, 0, 0}, {-1, 0, 0}, true, {-5, 0, 0}, {-1, 0, 0}},
        {"outside walking away", {3, 0, 0}, {1, 0, 0}, false, {}, {}},
        {"outside walking into the closed face 1", {0, 0, -3}, {0, 0, 1}, false, {}, {}},
        // Only the face walked into is checked.
        {"outside walking into face 3 lands beyond face 1", {0, 0, 3}, {0, 0, -1}, true, {0, 0, -5}, {0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        Walker npc(eBaseTypeNPC, c.from);
        xVec3 dir = c.dir;
        xVec3 landing{9, 9, 9};
        xVec3 landingDir{9, 9, 9};
        EXPECT_EQ(zSpecialTriggersTree::xEntIntersectsJumpTrigger(npc.ent, *jump, dir, landing, nullptr, &landingDir),
                  c.jumps)
            << c.name;
        if (c.jumps)
        {
            EXPECT_NEAR(landing.x, c.landing.x, 1e-4f) << c.name;
            EXPECT_NEAR(landing.z, c.landing.z, 1e-4f) << c.name;
            EXPECT_NEAR(landingDir.x, c.landingDir.x, 1e-5f) << c.name;
            EXPECT_NEAR(landingDir.z, c.landingDir.z, 1e-5f) << c.name;
        }
    }
    // The player needs ePlayerVolume.
    Walker player(eBaseTypePlayer, {1, 0, 0});
    xVec3 dir{1, 0, 0};
    xVec3 landing{};
    EXPECT_FALSE(zSpecialTriggersTree::xEntIntersectsJumpTrigger(player.ent, *jump, dir, landing, nullptr, nullptr));
}

TEST_F(SpecialVolumes, ALandingIsKeptClearOfAnotherEntity)
{
    zEntTrigger* jump = Add({-2, 0, -2}, {2, 2, 2}, eJumpVolume | eNPCVolume);
    Walker npc(eBaseTypeNPC, {1, 0, 0});
    struct Case
    {
        const char* name;
        xVec3 other;
        xVec3 landing, landingDir;
        const char* said;
    } cases[] = {
        {"far from the landing", {5, 0, 3}, {5, 0, 0}, {1, 0, 0}, nullptr},
        // Beyond face 0: first along face 1 (-z)...
        {"moved along the next face", {5, 0, 0.5f}, {5, 0, -1.75f}, {0, 0, -1}, "direction of face: 1"},
        // ...then along face 3 (+z) from the first landing point.
        {"moved along the previous face", {5, 0, -1.5f}, {5, 0, 1.75f}, {0, 0, 1}, "direction of face: 3"},
    };
    for (const Case& c : cases)
    {
        Walker other(eBaseTypePlayer, c.other);
        xVec3 dir{1, 0, 0};
        xVec3 landing{};
        xVec3 landingDir{};
        bool jumped = false;
        const std::string out = Printed([&] {
            jumped =
                zSpecialTriggersTree::xEntIntersectsJumpTrigger(npc.ent, *jump, dir, landing, &other.ent, &landingDir);
        });
        EXPECT_TRUE(jumped) << c.name;
        EXPECT_NEAR(landing.x, c.landing.x, 1e-4f) << c.name;
        EXPECT_NEAR(landing.z, c.landing.z, 1e-4f) << c.name;
        EXPECT_NEAR(landingDir.z, c.landingDir.z, 1e-5f) << c.name;
        if (c.said != nullptr)
        {
            EXPECT_NE(out.find(c.said), std::string::npos) << c.name << out;
        }
    }
    // Nowhere clear: the first landing point stays.
    Walker crowd(eBaseTypePlayer, {5, 0, 0});
    xVec3 landing{};
    xVec3 landingDir{};
    zSpecialTriggersTree::CheckAgainstEnt(*jump, crowd.ent, 0, landing = {5, 0, 0}, &landingDir);
    EXPECT_NEAR(landing.x, 5.0f, 1e-5f);
    EXPECT_NEAR(landingDir.x, 1.0f, 1e-5f);
}
