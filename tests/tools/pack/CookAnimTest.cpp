// Generated animation data in the level cooker: an SKB animation, morph
// targets of the box model and a morph sequence over them, read back
// through the game's layouts, loaders and renderer.

#include "CookAnim.h"
#include "LevelCooker.h"
#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "RpGeometry.h"
#include "RpUserData.h"
#include "iAnim.h"
#include "iMorph.h"
#include "xMemMgr.h"
#include "xMorph.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace pkgtool;

namespace
{
// Animation and morph assets are cooked from JSON, put in host order and played by the game's own
// code, and the poses and vertices that come out are compared with values worked out by hand. The
// fixture keeps each swapped buffer for the whole test, since loaded data goes on being used in
// place. A morph sequence refers to its model and targets by hashed name, so tests put those in
// sFound before setup, where Lookup finds them. The last test checks that faulty sources are
// refused with a message naming the field.
struct Found
{
    void* data;
    u32 size;
    u32 type;
};
// Keyed by the hash of the asset's name. The entries own nothing: they point at a loaded model or
// at a buffer in the fixture's kept map.
std::map<u32, Found> sFound;

// Handed to xMorphSeqSetup as its way to find assets. The type must match as well as the name, and
// on a miss size is left unwritten.
void* Lookup(u32 id, const char*, u32 type, u32* size)
{
    const auto it = sFound.find(id);
    if (it == sFound.end() || it->second.type != type)
    {
        return nullptr;
    }
    *size = it->second.size;
    return it->second.data;
}

class CookAnimTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The arena comes first, then the memory manager, then the model fixture; TearDown closes
        // the last two in the opposite order.
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        ModelTest::SetUp();
        xPKRSchemaClear();
        zAssetRegisterSchemas();
        sFound.clear();
    }
    void TearDown() override
    {
        // Sequences and loaded animations are dropped while the buffers they were set up from
        // still exist, as kept is only destroyed with the fixture.
        xMorphSeqForgetAll();
        iAnimSKBUnloadAll();
        sFound.clear();
        xPKRSchemaClear();
        ModelTest::TearDown();
        xMemExit();
    }

    bool Cook(const std::string& assets, std::vector<std::string>& errors)
    {
        return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, level, errors);
    }

    // The cooked asset `name` in host order, kept by the fixture.
    std::vector<u8>& Swapped(const std::string& name, u32* type = nullptr)
    {
        for (const PkgAsset& a : level.pkgDesc.assets)
        {
            if (a.name == name)
            {
                // A map does not move its elements when others are added, so the reference stays
                // good across later calls. Asking for the same name again refills the buffer from
                // the cooked bytes, undoing anything a loader changed in it.
                std::vector<u8>& b = kept[name];
                b = a.data;
                // A model is a stream that its loader reads as cooked, so it is not swapped; for
                // the other types the swap must report that it was done.
                const bool stream = a.type == xFourCC("MODL");
                if (!stream)
                {
                    EXPECT_EQ(xPKRSchemaSwap(a.type, b.data(), s32(b.size())), PKRS_SWAPPED) << name;
                }
                if (type)
                {
                    *type = a.type;
                }
                return b;
            }
        }
        ADD_FAILURE() << "no asset " << name;
        // A reference must be returned even on a miss, so a spare buffer goes back once the
        // failure is recorded.
        return kept[""];
    }

    CookedLevel level;
    std::map<std::string, std::vector<u8>> kept;
};
} // namespace

TEST_F(CookAnimTest, GeneratedAnimationDataPlaysBack)
{
    std::vector<std::string> errors;
    // The 31 frames make 30 steps over one second. The last key of PULSE lists one weight for two
    // targets, and the checks at time 1.0 hold only if the missing one counts as 0.
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "BOX", "size": [0.5, 0.25, 1.0]},
        {"type": "ANIM", "name": "SWING", "bones": 3, "frames": 31, "bone": 1, "offset": [0, 1, 0],
         "axis": [0, 0, 1], "angle": 90, "move": [0, 0, 3], "swing": 1},
        {"type": "MPHT", "name": "TARGETS", "size": [0.5, 0.25, 1.0], "scales": [1.0, 2.0]},
        {"type": "MPSQ", "name": "PULSE", "model": "BOX", "targets": "TARGETS",
         "keys": [{"time": 0, "weights": [1, 0]}, {"time": 0.5, "weights": [0, 1]}, {"time": 1.0, "weights": [1]}]}
    )",
                     errors))
        << errors[0];

    u32 type = 0;
    std::vector<u8>& swing = Swapped("SWING", &type);
    EXPECT_EQ(type, xFourCC("ANIM"));
    ASSERT_TRUE(iAnimSKBLoad(swing.data(), u32(swing.size()), 1));
    EXPECT_EQ(iAnimBoneCount(swing.data()), 3u);
    EXPECT_NEAR(iAnimDuration(swing.data()), 1.0f, 1e-6f);
    xVec3 t[3];
    xQuat q[3];
    // There at half time, back at the end.
    struct Case
    {
        f32 time;
        f32 angle;
        // With swing the move goes out and back: at 0.25 it is half done, 45 degrees and 1.5 along
        // z, at 0.5 it is complete, and at 1.0 it is undone.
        f32 z;
    } cases[] = {{0.0f, 0.0f, 0.0f}, {0.25f, 45.0f, 1.5f}, {0.5f, 90.0f, 3.0f}, {1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        iAnimEval(swing.data(), c.time, 0, t, q);
        EXPECT_NEAR(t[1].y, 1.0f, 1e-3f) << c.time;
        EXPECT_NEAR(t[1].z, c.z, 1e-3f) << c.time;
        // A turn by a about z has sin(a / 2) as the quaternion's z. Dividing by 360 halves the
        // angle and turns it to radians in one step, so 90 degrees gives sin(45), about 0.707.
        EXPECT_NEAR(q[1].v.z, std::sin(c.angle * 3.14159265f / 360.0f), 1e-3f) << c.time;
        EXPECT_NEAR(q[2].s, 1.0f, 1e-4f) << c.time; // the other bones hold still
    }

    // The sequence morphs the box model through its targets.
    std::vector<u8>& box = Swapped("BOX");
    RpAtomic* model = iModelFileNew(box.data(), u32(box.size()));
    ASSERT_NE(model, nullptr);
    loaded.push_back(model);
    std::vector<u8>& targets = Swapped("TARGETS", &type);
    EXPECT_EQ(type, xFourCC("MPHT"));
    // Both entries must be in place before xMorphSeqSetup, which gets them through Lookup.
    sFound[xStrHash("BOX")] = {model, 0, xFourCC("MODL")};
    sFound[xStrHash("TARGETS")] = {targets.data(), u32(targets.size()), type};
    std::vector<u8>& pulse = Swapped("PULSE", &type);
    // A morph sequence is written in the source as MPSQ but comes out with the type ANIM, like a
    // bone animation.
    EXPECT_EQ(type, xFourCC("ANIM"));
    void* seq = xMorphSeqSetup(pulse.data(), u32(pulse.size()), Lookup);
    ASSERT_NE(xMorphSeqGet(seq), nullptr);
    EXPECT_FLOAT_EQ(xMorphSeqDuration(seq), 1.0f);
    RpGeometry* g = RpAtomicGetGeometry(model);
    // The model's own vertices, at scale 1, are the base that the morphed ones are measured
    // against.
    const RwV3d* own = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
    xMat4x3 m = Identity();
    for (f32 time : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        xMorphRender(seq, &m, time);
        // The weights blend scales 1 and 2, so the expected size rises to 2 at half time and falls
        // again. At 0.25 both weights are 0.5, giving 0.5 * 1 + 0.5 * 2 = 1.5, and 0.75 gives the
        // same.
        const f32 factor = 1.0f + (time <= 0.5f ? time : 1.0f - time) * 2.0f;
        // The morphed vertices are read from the geometry's first user data array, where they
        // start iMorphCacheHeader bytes in. The pointer is fetched again after each render.
        const u8* cache = static_cast<const u8*>(RpGeometryGetUserDataArray(g, 0)->data);
        const xVec3* v = reinterpret_cast<const xVec3*>(cache + iMorphCacheHeader);
        for (s32 i = 0; i < g->numVertices; i++)
        {
            EXPECT_NEAR(v[i].x, own[i].x * factor, 1e-3f) << time << " " << i;
            EXPECT_NEAR(v[i].y, own[i].y * factor, 1e-3f) << time << " " << i;
            EXPECT_NEAR(v[i].z, own[i].z * factor, 1e-3f) << time << " " << i;
        }
    }
}

TEST_F(CookAnimTest, SeveralBonesTurnAboutTheirPivots)
{
    // Two bones of one animation, each turning about its own pivot: a
    // turn of angle a about z through p puts the bone at p - R(a) p.
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "ANIM", "name": "LEGS", "bones": 4, "frames": 31,
         "moves": [{"bone": 1, "axis": [0, 0, 1], "angle": 90, "pivot": [0, 1, 0], "swing": 1},
                   {"bone": 3, "axis": [0, 0, 1], "angle": -90, "pivot": [0, 1, 0], "swing": 1}]}
    )",
                     errors))
        << errors[0];
    std::vector<u8>& legs = Swapped("LEGS");
    ASSERT_TRUE(iAnimSKBLoad(legs.data(), u32(legs.size()), 1));
    xVec3 t[4];
    xQuat q[4];
    iAnimEval(legs.data(), 0.5f, 0, t, q);
    // A quarter turn takes the pivot (0, 1, 0) to (-1, 0, 0), so the bone lands at (0, 1, 0) -
    // (-1, 0, 0) = (1, 1, 0). Bone 3 turns the other way, which mirrors x.
    EXPECT_NEAR(t[1].x, 1.0f, 1e-3f);
    EXPECT_NEAR(t[1].y, 1.0f, 1e-3f);
    EXPECT_NEAR(t[3].x, -1.0f, 1e-3f);
    EXPECT_NEAR(t[3].y, 1.0f, 1e-3f);
    EXPECT_NEAR(q[2].s, 1.0f, 1e-4f); // not listed: holds still
    // With no turn yet, p - R(0) p is zero, so a pivot alone does not shift the bone.
    iAnimEval(legs.data(), 0.0f, 0, t, q);
    EXPECT_NEAR(t[1].x, 0.0f, 1e-3f);
    EXPECT_NEAR(t[1].y, 0.0f, 1e-3f);
}

TEST_F(CookAnimTest, AHeldMoveIsAPoseFromTheFirstFrame)
{
    // An arm raised straight up about its shoulder and a body lifted, both
    // held: every frame shows the whole turn and move.
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "ANIM", "name": "HANG", "bones": 3, "frames": 31,
         "moves": [{"bone": 1, "axis": [0, 0, 1], "angle": 180, "pivot": [0, 1, 0], "hold": 1},
                   {"bone": 2, "offset": [0, 0.5, 0], "move": [0, 0.25, 0], "hold": 1, "swing": 1}]}
    )",
                     errors))
        << errors[0];
    std::vector<u8>& hang = Swapped("HANG");
    ASSERT_TRUE(iAnimSKBLoad(hang.data(), u32(hang.size()), 1));
    // Bone 2 asks for both hold and swing. The full pose at 0 and 1 shows that hold wins, since a
    // swinging move would be back at its start there.
    for (f32 time : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(time);
        xVec3 t[3];
        xQuat q[3];
        iAnimEval(hang.data(), time, 0, t, q);
        EXPECT_NEAR(t[1].y, 2.0f, 1e-3f); // p - R(180) p with p = (0, 1, 0)
        // Half of 180 degrees gives sin(90) = 1. The sign is ignored because q and -q are the same
        // rotation.
        EXPECT_NEAR(std::fabs(q[1].v.z), 1.0f, 1e-3f);
        // The offset 0.5 and the whole move 0.25 add up.
        EXPECT_NEAR(t[2].y, 0.75f, 1e-3f);
    }
}

TEST_F(CookAnimTest, FaultsNameTheField)
{
    // Several cases sit just past a limit: bones count from 0, so bone 2 of 2 is refused, and two
    // keys at the same time are refused because times must rise. Where a list holds the fault, the
    // message must give the index of the bad entry, as in moves[1].
    struct Case
    {
        const char* asset;
        const char* fault;
    } cases[] = {
        {R"({"type": "ANIM", "name": "A", "bones": 2, "bone": 2})", "field \"bone\": must be below"},
        {R"({"type": "ANIM", "name": "A", "frames": 1})", "field \"frames\""},
        {R"({"type": "ANIM", "name": "A", "bones": 3, "moves": [{"bone": 1}, {"bone": 5}]})",
         "field \"moves[1].bone\": must be below"},
        {R"({"type": "ANIM", "name": "R"}, {"type": "ATBL", "name": "T", "raws": ["R"], "files": [{"raws": ["R"]}],
            "states": [{"state": "Land01", "subStateCode": "ABC", "subStateCount": 1}]})",
         "subStateCode\": must be four characters"},
        {R"({"type": "ANIM", "name": "R"}, {"type": "ATBL", "name": "T", "raws": ["R"], "files": [{"raws": ["R"]}],
            "states": [{"state": "Land01", "subStateNumber": 0, "subStateCount": 1}]})",
         "subStateNumber\": must be a whole number from 1"},
        // A number where a name goes, in either list of raws: an error, not a crash.
        {R"({"type": "ANIM", "name": "R"}, {"type": "ATBL", "name": "T", "raws": [7], "files": [{"raws": ["R"]}]})",
         "has the wrong type"},
        {R"({"type": "ANIM", "name": "R"}, {"type": "ATBL", "name": "T", "raws": ["R"], "files": [{"raws": [7]}]})",
         "has the wrong type"},
        {R"({"type": "MPHT", "name": "A"})", "field \"scales\""},
        {R"({"type": "MPHT", "name": "A", "scales": []})", "field \"scales\": must list"},
        {R"({"type": "MODL", "name": "M"}, {"type": "MPHT", "name": "T", "scales": [1]},
            {"type": "MPSQ", "name": "A", "model": "M", "targets": "T",
             "keys": [{"time": 1, "weights": [1]}, {"time": 1, "weights": [0]}]})",
         "field \"keys[1].time\": must be after"},
        {R"({"type": "MPSQ", "name": "A", "model": "NOPE", "targets": "NOPE", "keys": [{"time": 0}]})",
         "\"NOPE\" is not an asset"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> errors;
        EXPECT_FALSE(Cook(c.asset, errors)) << c.asset;
        ASSERT_FALSE(errors.empty()) << c.asset;
        // Only the first error is looked at, so a source may report more than one.
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    }
}
