// A behaviour NPC's bound from its tuning, with the values that fall back
// to their defaults; bone positions beyond the model; the distance to the
// priority target's bound.

#include "NPCBTestSupport.h"
#include "xModel.h"
#include "zEntModelInfo.h"
#include "zPlayer.h"

#include <cmath>
#include <cstring>
#include <utility>

using namespace npcbtest;
using namespace zNPC;

namespace
{
// A parameter block as the model information holds it.
std::vector<u8> Params(const std::vector<std::pair<const char*, const char*>>& list)
{
    std::vector<u8> b;
    for (const auto& [name, value] : list)
    {
        const size_t text = std::strlen(value) + 1;
        // A record is a 4-byte hash, a count byte and the text from offset 5, so the first 3 text
        // bytes fit in the 8-byte head and the count covers the rest in words, rounded up. "2.5"
        // is 4 bytes with its terminator: 1 word, 12 bytes in all. "-7" is 3 bytes: 0 words, 8
        // bytes.
        const u8 words = u8(text > 3 ? (text - 3 + 3) / 4 : 0);
        std::vector<u8> p(8 + 4u * words, 0);
        const u32 hash = xStrHash(name);
        std::memcpy(p.data(), &hash, 4);
        p[4] = words;
        std::memcpy(p.data() + 5, value, text);
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

struct Bounds : ObjectsTest
{
    zNPCCommon npc;
    xMat4x3 mats[3]{};
    xModelInstance inst{};
    std::vector<u8> block;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        for (xMat4x3& m : mats)
        {
            m.right = {1, 0, 0};
            m.up = {0, 1, 0};
            m.at = {0, 0, 1};
        }
        // Entry 0 is the model's own matrix and bone i is entry i + 1, so two bones need three
        // matrices.
        mats[0].pos = {5, 0, 0};
        mats[1].pos = {0, 1, 0}; // bone 0, in model space
        mats[2].pos = {0, 2, 0}; // bone 1
        inst.Mat = mats;
        inst.BoneCount = 2;
        npc.model = &inst;
        npc.baseType = eBaseTypeNPC;
    }
    void TearDown() override
    {
        // `inst` belongs to the fixture, so the NPC lets go of it before either is destroyed.
        npc.model = nullptr;
        ObjectsTest::TearDown();
    }
    void Tune(const std::vector<std::pair<const char*, const char*>>& list)
    {
        // The NPC keeps a raw pointer into `block`, so the bytes live in the fixture and stay put
        // until the next Tune().
        block = Params(list);
        npc.globalParameters = reinterpret_cast<xModelAssetParam*>(block.data());
        npc.globalParametersSize = u16(block.size());
    }
};
} // namespace

TEST_F(Bounds, SphereOfTheGivenRadiusWhateverTheScale)
{
    Tune({{"BoundRadius", "2.5"}, {"BoundBone", "1"}});
    // The scale of 3 must not reach a radius given outright: 2.5 stays 2.5 and does not become
    // 7.5.
    npc.initialize_bounds(3.0f);
    EXPECT_EQ(npc.bound.type, 1);
    EXPECT_FLOAT_EQ(npc.bound.sph.r, 2.5f);
    EXPECT_EQ(npc.bound_bone, 1);
    EXPECT_EQ(npc.sound_id_offset, 0xFFFF);
    npc.update_bounds();
    EXPECT_FLOAT_EQ(npc.bound.sph.center.y, 2.0f) << "at bone 1's world position";
}

TEST_F(Bounds, ValuesOutOfRangeFallBackWithAReport)
{
    struct Case
    {
        const char* name;
        const char* value;
        const char* report;
    };
    // The model has 2 bones, so 0 and 1 are valid and 2 is the first beyond. The fallback is -1,
    // which stands for the model itself.
    const Case cases[] = {{"BoundBone", "2", "\"BoundBone\" 2 is beyond"},
                          {"BoundBone", "-7", "\"BoundBone\" -7 is beyond"},
                          {"BoundRadius", "-1", "\"BoundRadius\""},
                          {"BoundRadius", "nan", "\"BoundRadius\""},
                          {"BoundRadius", "inf", "\"BoundRadius\""}};
    for (const Case& c : cases)
    {
        const bool bone = std::strcmp(c.name, "BoundBone") == 0;
        // A bone case also gets a valid radius, so the bone is the one value out of range.
        Tune(bone ? std::vector<std::pair<const char*, const char*>>{{c.name, c.value}, {"BoundRadius", "1.5"}}
                  : std::vector<std::pair<const char*, const char*>>{{c.name, c.value}});
        const std::string out = Printed([&] { npc.initialize_bounds(1.0f); });
        EXPECT_REPORT(Count(out, c.report), 1u) << c.name << " " << c.value;
        EXPECT_EQ(npc.bound_bone, -1) << c.value;
        if (std::strcmp(c.name, "BoundRadius") == 0)
        {
            EXPECT_FLOAT_EQ(npc.bound.sph.r, 1.0f) << c.value;
        }
    }

    // A scale that is no scale: the model's sphere at scale 1 (the model has
    // no geometry here, so only the report and a finite radius are seen).
    for (const char* v : {"-2", "nan"})
    {
        Tune({{"BoundScale", v}});
        const std::string out = Printed([&] { npc.initialize_bounds(1.0f); });
        EXPECT_REPORT(Count(out, "\"BoundScale\""), 1u) << v;
        EXPECT_TRUE(std::isfinite(npc.bound.sph.r)) << v;
    }

    Tune({{"NavMeshRadius", "-3"}, {"MinMoveAngle", "inf"}});
    // The values are checked when they are asked for, so the calls themselves have to run inside
    // Printed.
    std::string out = Printed([&] {
        EXPECT_FLOAT_EQ(npc.GetNavMeshRadius(), 1.0f);
        EXPECT_FLOAT_EQ(npc.GetMinMoveAngle(), 60.0f);
    });
    EXPECT_REPORT(Count(out, "\"NavMeshRadius\""), 1u);
    EXPECT_REPORT(Count(out, "\"MinMoveAngle\""), 1u);
    Tune({{"NavMeshRadius", "0.5"}, {"MinMoveAngle", "70"}});
    EXPECT_FLOAT_EQ(npc.GetNavMeshRadius(), 0.5f);
    EXPECT_FLOAT_EQ(npc.GetMinMoveAngle(), 70.0f);
}

TEST_F(Bounds, ABoneBeyondTheModelGivesTheModelPositionAfterItsReport)
{
    // Bone 1 lies at (0, 2, 0) in the model and the model at (5, 0, 0). Bone -1 asks for the
    // model's own position and is no fault, while 2 gives the same position but only after a
    // report.
    EXPECT_FLOAT_EQ(npc.get_bone_world_position(1).y, 2.0f);
    EXPECT_FLOAT_EQ(npc.get_bone_world_position(-1).x, 5.0f);
    xVec3 p{};
    const std::string out = Printed([&] { p = npc.get_bone_world_position(2); });
    EXPECT_REPORT(Count(out, "bone<model->BoneCount"), 1u);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST_F(Bounds, DistanceToThePriorityTargetsBound)
{
    // Without a target the answer is -1, which no squared distance can be.
    EXPECT_EQ(npc.DistanceToPriorityTarget(), -1.0f);
    zPlayer player{};
    xMat4x3 pm{};
    xModelInstance pi{};
    pi.Mat = &pm;
    player.model = &pi;
    player.baseType = eBaseTypePlayer;
    player.bound.sph.r = 2.0f;
    // The player list is global and `player` is local to this test, so the list is emptied before
    // use and again at the end.
    globals.players.empty();
    globals.players.PushBack(&player);
    npc.perception.Reset(&npc);
    // The answer is squared. At x 10 the gap is 10 - 5 - 2 = 3, which gives 9. At x 6 the NPC
    // stands 1 from the centre, inside the radius of 2, and 4 is expected.
    for (const auto& [x, want] : {std::pair{10.0f, 9.0f}, std::pair{6.0f, 4.0f}})
    {
        pm.pos = {x, 0, 0}; // the NPC stands at x 5
        npc.perception.UpdateComplete(0.0f, true);
        EXPECT_FLOAT_EQ(npc.DistanceToPriorityTarget(), want) << x;
    }
    globals.players.empty();
    // `pi` is destroyed before `player`, so the pointer to it is dropped first.
    player.model = nullptr;
}

// An NPC picks one voice among a group's variants at its first sound and
// keeps it until its bounds are set up again at the next reset.
TEST_F(Bounds, OneVoiceAmongThreePerReset)
{
    const zAnimFxSoundGroup three{0x5000, 3};
    const zAnimFxSoundGroup one{0x6000, 1};
    npc.initialize_bounds(1.0f);
    (void)npc.play_sound(&one);
    EXPECT_EQ(npc.sound_id_offset, 0xFFFF) << "a single variant picks nothing";
    bool seen[3] = {};
    // With an even pick among three, the chance that 64 resets miss a given voice is (2/3)^64,
    // about 5 in 10^12, so the check at the end does not fail by luck.
    for (int reset = 0; reset < 64; reset++)
    {
        npc.initialize_bounds(1.0f);
        (void)npc.play_sound(&three);
        const u16 voice = npc.sound_id_offset;
        ASSERT_LT(voice, 3);
        seen[voice] = true;
        for (int i = 0; i < 4; i++)
        {
            (void)npc.play_sound(&three);
            EXPECT_EQ(npc.sound_id_offset, voice);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}
