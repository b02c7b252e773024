// Evaluation of players over SKB files: layers, additive layers, the bone
// count evaluated, file time limits, and the mix of a cross-fade.

#include "AnimFixture.h"
#include "CookAnim.h"
#include "iAnim.h"
#include "xModel.h"

#include <cmath>

namespace
{
// Hold the pose of the latest evaluation. They outlive a fixture object, so SetUp clears them.
std::vector<xQuat> gQuats;
std::vector<xVec3> gTrans;

// Runs inside xAnimPlayEval through the player's BeforeAnimMatrices pointer. It copies the n
// bones, so the pose can be checked after the call has returned.
void Capture(xAnimPlay*, xQuat* q, xVec3* t, int n)
{
    gQuats.assign(q, q + n);
    gTrans.assign(t, t + n);
}

// `bones` bones, each turning about z from 0 to `angle` over 30 frames and
// standing `lift` higher per bone.
std::vector<u8> Skb(u32 bones, f32 angle, f32 lift = 0.25f)
{
    pkgtool::SkbDesc s;
    for (u32 b = 0; b < bones; b++)
    {
        pkgtool::SkbKeyDesc k0, k1;
        k1.frame = 30;
        // Quaternion of a turn about z: sin of half the angle in z, cos of it in the scalar part.
        // With an angle of 1.0, half-way through the file the turn is 0.5 rad and z is sin(0.25).
        k1.quat[2] = std::sin(0.5f * angle);
        k1.quat[3] = std::cos(0.5f * angle);
        k0.tran[1] = k1.tran[1] = lift * f32(b);
        s.bones.push_back({k0, k1});
    }
    return pkgtool::BuildSkb(s, false);
}
} // namespace

struct AnimEvalTest : AnimTest
{
    xMemPool pool = {};
    xModelInstance inst = {};
    // Owns the raw animations that the files point into. When the outer vector grows, the inner
    // ones are moved and keep their heap buffers, so pointers taken from data() stay valid. Don't
    // resize an entry once it is loaded.
    std::vector<std::vector<u8>> skbs;

    void SetUp() override
    {
        AnimTest::SetUp();
        iAnimSKBUnloadAll();
        gQuats.clear();
        gTrans.clear();
        // Two layers per player, because the additive test plays a second state on Single[1].
        xAnimPoolInit(&pool, 2, 2, 1, 2);
    }
    void TearDown() override
    {
        // Unloads while the bytes in `skbs` still exist, as members are destroyed after TearDown,
        // and before the base class shuts the memory system down.
        iAnimSKBUnloadAll();
        AnimTest::TearDown();
    }
    xAnimFile* SkbFile(std::vector<u8> bytes, u32 flags = 0)
    {
        // Stored before loading, so that the loader and the file see the final address. The id
        // grows with the number of stored entries: 0x101 for the first, 0x102 for the next.
        skbs.push_back(std::move(bytes));
        EXPECT_TRUE(iAnimSKBLoad(skbs.back().data(), u32(skbs.back().size()), 0x100 + u32(skbs.size())));
        return xAnimFileNew(skbs.back().data(), "", flags, nullptr);
    }
    // The table needs its states and files before this call, since a new player starts in the
    // table's first state. All players made here share `inst`, so free one before making the next.
    xAnimPlay* Play(u32 instanceBones)
    {
        inst.BoneCount = u8(instanceBones);
        xAnimPlay* p = xAnimPoolAlloc(&pool, nullptr, table, &inst);
        p->BeforeAnimMatrices = Capture;
        return p;
    }
};

TEST_F(AnimEvalTest, FileTimesComeFromTheRawAnimation)
{
    xAnimFile* f = SkbFile(Skb(2, 1.0f));
    EXPECT_FLOAT_EQ(f->Duration, 1.0f);
    EXPECT_EQ(f->BoneCount, 2);
    // The requested 5 s is cut to what remains behind the offset: 1.0 - 0.9 = 0.1.
    xAnimFileSetTime(f, 5.0f, 2.0f); // offset capped at the length less 0.1 s
    EXPECT_FLOAT_EQ(f->TimeOffset, 0.9f);
    EXPECT_NEAR(f->Duration, 0.1f, 1e-6f);
    xAnimFile* g = SkbFile(Skb(2, 1.0f), AnimFile_BackAndForth);
    EXPECT_FLOAT_EQ(g->Duration, 2.0f);
    // Played forth and back, the chosen 0.5 s lasts 1.0 s.
    xAnimFileSetTime(g, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(g->Duration, 1.0f);
}

TEST_F(AnimEvalTest, BonesEvaluatedAreTheFewestOfFileInstanceAndTheLimit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        u32 fileBones, instanceBones;
    } cases[] = {{3, 5}, {5, 3}, {4, 4}};
    for (const Case& c : cases)
    {
        // A new table for each case makes that case's "A" the first state, the one Play enters.
        table = xAnimTableNew("bones", 0);
        State("A", AnimState_EndLoop);
        xAnimTableAddFile(table, SkbFile(Skb(c.fileBones, 1.0f)), "A");
        xAnimPlay* p = Play(c.instanceBones);
        // Half of the one-second file: a turn of 0.5 rad, so z is sin(0.25).
        p->Single[0].Time = 0.5f;
        xAnimPlayEval(p);
        ASSERT_EQ(gQuats.size(), c.instanceBones) << c.fileBones;
        // With 3 file bones and 5 instance bones, bones 1 and 2 are animated, while 3 and 4 are
        // expected at rest with no turn and no lift. With 5 and 3 the callback gets 3 bones.
        for (u32 b = 1; b < c.instanceBones; b++)
        {
            const bool animated = b < c.fileBones;
            EXPECT_NEAR(gQuats[b].v.z, animated ? std::sin(0.25f) : 0.0f, 1e-3f) << c.fileBones << " bone " << b;
            EXPECT_NEAR(gTrans[b].y, animated ? 0.25f * f32(b) : 0.0f, 1e-3f) << c.fileBones << " bone " << b;
        }
        // Bone 0 is cleared.
        EXPECT_EQ(gQuats[0].s, 0.0f);
        xAnimPoolFree(p);
    }

    // A file with more bones than a pose holds is reported and not evaluated.
    table = xAnimTableNew("many", 0);
    State("A", AnimState_EndLoop);
    xAnimTableAddFile(table, SkbFile(Skb(120, 1.0f)), "A");
    xAnimPlay* p = Play(100);
    std::string printed = CapturePrinted([&] { xAnimPlayEval(p); });
    EXPECT_NE(printed.find("120 bones"), std::string::npos);
    // The callback still runs for the instance's 100 bones, and bone 50 has the identity rotation.
    ASSERT_EQ(gQuats.size(), 100u);
    EXPECT_EQ(gQuats[50].s, 1.0f);
}

TEST_F(AnimEvalTest, AdditiveIdentityLayerLeavesThePoseUnchanged)
{
    State("Base", AnimState_EndLoop);
    // Layer 1, so "Base" stays alone on Single[0] and the first evaluation gives the pose to
    // compare with.
    State("Add", AnimState_EndLoop | 1);
    xAnimTableAddFile(table, SkbFile(Skb(3, 1.2f)), "Base");
    // No turn and no lift: every bone is an identity, so adding it must change nothing.
    xAnimTableAddFile(table, SkbFile(Skb(3, 0.0f, 0.0f)), "Add");
    xAnimPlay* p = Play(3);
    p->Single[0].Time = 0.5f;
    xAnimPlayEval(p);
    // Copies, because the next evaluation overwrites the globals. No update runs between the
    // evaluations, so "Base" stays at 0.5 s and the poses can be compared.
    const std::vector<xQuat> alone = gQuats;
    const std::vector<xVec3> aloneT = gTrans;
    p->Single[1].SingleFlags = AnimSingle_Additive;
    xAnimPlaySetState(&p->Single[1], xAnimTableGetState(table, "Add"), 0.3f);
    xAnimPlayEval(p);
    for (u32 b = 1; b < 3; b++)
    {
        EXPECT_NEAR(gQuats[b].v.z, alone[b].v.z, 1e-5f) << b;
        EXPECT_NEAR(gQuats[b].s, alone[b].s, 1e-5f) << b;
        EXPECT_NEAR(gTrans[b].y, aloneT[b].y, 1e-5f) << b;
    }
    // A plain (not additive) layer over it replaces the pose.
    p->Single[1].SingleFlags = AnimSingle_Normal;
    xAnimPlayEval(p);
    // "Base" alone would give sin(0.3) here, from 0.6 rad of its 1.2 rad turn.
    EXPECT_NEAR(gQuats[1].v.z, 0.0f, 1e-5f);
}

TEST_F(AnimEvalTest, CrossFadeMixesFromThePartnerToTheNewState)
{
    State("A", AnimState_EndLoop);
    State("B", AnimState_EndLoop);
    xAnimTableAddFile(table, SkbFile(Skb(2, 0.0f)), "A");
    xAnimTableAddFile(table, SkbFile(Skb(2, 2.0f)), "B");
    xAnimPlay* p = Play(2);
    xAnimTransition* t = Tran("", "B", 0, 0, nullptr, 0.0f, 1.0f);
    // Keeps the source's time: "B" starts at 0.5 s instead of 0, and the update below brings it to
    // its full 2 rad turn.
    t->Flags |= AnimTransition_TimeKeep;
    p->Single[0].Time = 0.5f;
    xAnimPlayStartTransition(p, t);
    xAnimPlayUpdate(p, 0.5f); // half-way through the blend; B at 1.0 s
    xAnimPlayEval(p);
    // Halfway from identity to a turn of 2 rad about z: 0.5 rad.
    EXPECT_NEAR(gQuats[1].v.z, std::sin(0.5f), 1e-3f);
}

TEST_F(AnimEvalTest, RootMotionOfALoopingStateAcrossTheWrap)
{
    // Bone 1 moves 3 units along z over 30 frames (0.1 a frame).
    pkgtool::SkbDesc s;
    pkgtool::SkbKeyDesc still0, still1, move0, move1;
    still1.frame = 30;
    move1.frame = 30;
    move1.tran[2] = 3.0f;
    s.bones = {{still0, still1}, {move0, move1}};
    xAnimFile* f = SkbFile(pkgtool::BuildSkb(s, false), AnimFile_ExtractZ);
    // Builds the PhysicsData from which the updates below take the root movement, so it runs
    // before the player is made.
    xAnimCalcPhysicsData(f, nullptr);
    ASSERT_NE(f->PhysicsData, nullptr);
    State("Walk", AnimState_EndLoop);
    xAnimTableAddFile(table, f, "Walk");
    xAnimPlay* p = Play(2);
    xAnimSingle* l = &p->Single[0];

    // The file covers 3 units in 1 s, so 0.5 s gives 1.5. The third step goes from 0.75 to 1.25:
    // 0.75 units up to the end and 0.75 after the restart. Subtracting the two positions alone
    // would give 0.75 - 2.25 = -1.5.
    struct Step
    {
        f32 dt;
        f32 z; // root movement of the step
    } steps[] = {{0.5f, 1.5f}, {0.25f, 0.75f}, {0.5f, 1.5f} /* wraps at 1.0 */};
    for (const Step& st : steps)
    {
        xAnimPlayUpdate(p, st.dt);
        EXPECT_TRUE(l->SingleFlags & AnimSingle_PhysValid);
        EXPECT_NEAR(l->PhysDisp.z, st.z, 1e-3f) << st.dt;
        EXPECT_NEAR(l->PhysDisp.x, 0.0f, 1e-5f);
    }
    EXPECT_NEAR(l->Time, 0.25f, 1e-5f);
}

TEST_F(AnimEvalTest, BilinearGridMixesItsRawsAndRefusesOneWithMoreBones)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<u8> still = Skb(3, 0.0f);
    std::vector<u8> turned = Skb(3, 2.0f);
    std::vector<u8> bigger = Skb(40, 2.0f);
    for (std::vector<u8>* b : {&still, &turned, &bigger})
    {
        // Loads the stored copy, not the local vector, because the grids below point into `skbs`:
        // index 0 is still, 1 turned, 2 the larger one.
        skbs.push_back(*b);
        ASSERT_TRUE(iAnimSKBLoad(skbs.back().data(), u32(skbs.back().size()), 0x200 + u32(skbs.size())));
    }
    void* grid[2] = {skbs[0].data(), skbs[1].data()};
    xAnimFile* f = xAnimFileNewBilinear(grid, "", 0, 0, nullptr, 2, 1);
    EXPECT_TRUE(f->FileFlags & AnimFile_Bilinear);
    // Two entries are enough for a three-bone file: iAnimEvalSkipRoot leaves out the root, so q[0]
    // is the file's bone 1.
    xVec3 t[2];
    xQuat q[2];
    // Half-way between the two raws on the first axis. The second axis has a single row, so its
    // weight is 0.
    const f32 half[2] = {0.5f, 0.0f};
    xAnimFileEval(f, 1.0f, half, iAnimEvalSkipRoot, t, q);
    EXPECT_NEAR(q[0].v.z, std::sin(0.5f), 1e-3f); // halfway to 2 rad

    void* mixed[2] = {skbs[0].data(), skbs[2].data()};
    xAnimFile* g = xAnimFileNewBilinear(mixed, "", 0, 0, nullptr, 2, 1);
    std::vector<xVec3> tt(8);
    std::vector<xQuat> qq(8);
    std::string printed =
        CapturePrinted([&] { xAnimFileEval(g, 1.0f, half, iAnimEvalSkipRoot, tt.data(), qq.data()); });
    // Both counts leave out the root: 40 - 1 = 39 and 3 - 1 = 2.
    EXPECT_NE(printed.find("raw animation with 39 bones in a file of 2"), std::string::npos) << printed;
}
