// Model instances over real model files: pool choice, chains and their
// free, evaluation of attached children (bad bone data included), culling,
// drawing, pipes, light kits and the render log.

#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "RwFrame.h"
#include "xMemMgr.h"
#include "iDraw.h"
#include "xDebugTweak.h"
#include "xModel.h"
#include "xModelRender.h"

#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "iFile.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// A bar skinned to `bones` bones in a chain (each bone a child of the one
// before).
RwClumpBuilder Bones(u32 bones)
{
    // The two-bone bar supplies the mesh, its weights and its bind matrices; the code below only
    // changes how many bones the hierarchy and skin declare.
    RwClumpBuilder b = RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2);
    b.frames[0].hierarchy.ids.clear();
    // Node flags of zero carry neither the push nor the pop bit, so each node hangs from the one
    // before it. The flags and the ids must have the same length, which is why both are rebuilt
    // from `bones`.
    b.frames[0].hierarchy.nodeFlags.assign(bones, 0);
    for (u32 i = 0; i < bones; i++)
    {
        b.frames[0].hierarchy.ids.push_back(RwInt32(i));
    }
    RwClumpBuilder::Skin& s = b.geometries[0].skin;
    s.numBones = bones;
    // Extra bones copy the bind matrix of bone 0. With two bones the resize changes nothing, so
    // the bar keeps its own matrix for bone 1, which the collision test relies on.
    s.skinToBone.resize(bones, s.skinToBone[0]);
    return b;
}

} // namespace

class InstanceTest : public ModelTest
{
protected:
    // The order matters: the arena must exist before the heap is started on it, and both before
    // the base fixture and the model pools allocate from them.
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        ModelTest::SetUp();
        xModelInit();
        // The arguments are the number of instances, then the matrices each one holds: 2 of 100,
        // 49 of 64, 150 of 8 and 1000 of 1. The tests count on these numbers, so changing one
        // changes when a pool runs out.
        xModelPoolInit(2, 100);
        xModelPoolInit(49, 64);
        xModelPoolInit(150, 8);
        xModelPoolInit(1000, 1);
        // Zero makes allocation draw on the pools. Tests that set it to 1 put it back at once,
        // because it is global and affects every later allocation.
        xModelInstStaticAlloc = 0;
        BoxEnable = 1;
    }
    // The base fixture is torn down while the heap still exists; the heap goes last, the reverse
    // of SetUp.
    void TearDown() override
    {
        ModelTest::TearDown();
        xMemExit();
    }
    // One frame and one quad without a skin, so the model has no bones and needs only its root
    // matrix. The colour goes to the first material, where the drawing test reads it back.
    static RwClumpBuilder Plain(RwRGBA colour = RwRGBA{255, 255, 255, 255})
    {
        RwClumpBuilder b;
        b.AddFrame(-1);
        RwClumpBuilder::Geometry g = SceneTest::Quad(RwV3d{0, 0, 0}, 1.0f, 0);
        g.materials[0].color = colour;
        b.AddAtomic(0, b.AddGeometry(g));
        return b;
    }
    // Gives 0 for a null instance as well as for one outside the pools, so a failed allocation
    // shows up as a wrong size and not as a crash.
    static u32 PoolOf(const xModelInstance* m) { return m && m->Pool ? m->Pool->NumMatrices : 0; }
};

TEST_F(InstanceTest, SmallestPoolThatFitsIsChosenUntilItRunsOut)
{
    RpAtomic* five = Load(Bones(5));
    ASSERT_NE(five, nullptr) << messages;
    // Five bones and a child transform need seven matrices.
    xModelInstance* first = xModelInstanceAlloc(five, nullptr, ModelInstance_ChildTransform, 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PoolOf(first), 8u);
    EXPECT_EQ(first->BoneCount, 5);
    // A live instance has ID 0 here; freeing one changes this to cFreeID, which the freeing test
    // checks.
    EXPECT_EQ(first->modelID, 0u);
    EXPECT_EQ(first->shadowID, 0xDEADBEEFu);
    EXPECT_EQ(first->Flags, ModelInstance_ChildTransform | ModelInstance_Render | ModelInstance_Eval);
    // Starts at 1 because `first` already took one of the 150, so these 149 empty the pool of 8.
    // They need only six matrices, which still leads to the same pool.
    for (int i = 1; i < 150; i++)
    {
        ASSERT_EQ(PoolOf(xModelInstanceAlloc(five, nullptr, 0, 0, nullptr)), 8u);
    }
    // With the pool of 8 used up, the request moves on to the next larger pool and does not fail.
    EXPECT_EQ(PoolOf(xModelInstanceAlloc(five, nullptr, 0, 0, nullptr)), 64u);

    // Reusing an instance re-initialises it; one whose matrices are too few
    // for the new model is refused.
    first->Flags = ModelInstance_Hide;
    EXPECT_EQ(xModelInstanceAllocReuse(five, nullptr, 0, 0, nullptr, first), first);
    EXPECT_EQ(first->Flags, ModelInstance_Render | ModelInstance_Eval);
    RpAtomic* big = Load(Bones(20));
    ASSERT_NE(big, nullptr);
    // Twenty bones and a root need 21 matrices, but `first` holds 8.
    EXPECT_EQ(xModelInstanceAllocReuse(big, nullptr, 0, 0, nullptr, first), nullptr);

    // A model without bones takes one matrix; sharing the parent's matrices
    // becomes copying them, in matrices of its own.
    RpAtomic* plain = Load(Plain());
    xModelInstance* shared = xModelInstanceAlloc(plain, nullptr, ModelInstance_ShareParentMatrices, 0, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(PoolOf(shared), 1u);
    EXPECT_EQ(shared->Flags & (ModelInstance_ShareParentMatrices | ModelInstance_CopyParentBones),
              ModelInstance_CopyParentBones);

    // Outside the pools a shared instance has no matrices until attached.
    xModelInstStaticAlloc = 1;
    // Read back after the call as having neither a pool nor matrices: with sharing asked for,
    // there is nothing to allocate until a parent is known.
    xModelInstance* bare = xModelInstanceAlloc(plain, nullptr, ModelInstance_ShareParentMatrices, 0, nullptr);
    xModelInstStaticAlloc = 0;
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Pool, nullptr);
    EXPECT_EQ(bare->Mat, nullptr);
    xModelInstanceAttach(bare, shared);
    // Neither model has bones, so the parent's single matrix is enough and the child simply points
    // at it.
    EXPECT_EQ(bare->Mat, shared->Mat);
    // One with more bones than its parent would read past the parent's
    // matrices: it gets none and is not drawn.
    xModelInstStaticAlloc = 1;
    xModelInstance* boned = xModelInstanceAlloc(five, nullptr, ModelInstance_ShareParentMatrices, 0, nullptr);
    xModelInstStaticAlloc = 0;
    xModelInstanceAttach(boned, shared);
    EXPECT_EQ(boned->Mat, nullptr);
    // The chain is now shared, bare, boned. Nothing is checked after these calls; the point is
    // that evaluating and drawing the chain get past a member whose Mat is null.
    xModelEval(shared);
    BeginFrame();
    xModelRender(shared);
    EndFrame();
}

TEST_F(InstanceTest, PoolsRunningOutGiveNullAndAReport)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // 99 bones and a root need exactly 100 matrices, the largest size there is. Only two such
    // instances exist and no larger pool can stand in, so the third request must fail.
    RpAtomic* big = Load(Bones(99));
    ASSERT_NE(big, nullptr) << messages;
    EXPECT_NE(xModelInstanceAlloc(big, nullptr, 0, 0, nullptr), nullptr);
    EXPECT_NE(xModelInstanceAlloc(big, nullptr, 0, 0, nullptr), nullptr);
    xModelInstance* none = nullptr;
    // The failing call runs inside the capture so that its printed report can be checked along
    // with the null it returns.
    const std::string out = CapturePrinted([&] { none = xModelInstanceAlloc(big, nullptr, 0, 0, nullptr); });
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(out.find("xModelInstanceAlloc failed..."), std::string::npos) << out;
}

TEST_F(InstanceTest, FreeingARootFreesItsWholeFamily)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RpAtomic* plain = Load(Plain());
    xModelInstance* root = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    xModelInstance* child = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    xModelInstance* grandchild = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    xModelInstance* other = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    xModelInstanceAttach(child, root);
    // The family is one flat list linked through Next, whichever member the new instance is
    // attached to: root, child, grandchild.
    xModelInstanceAttach(grandchild, child); // appended at the end of the chain
    EXPECT_EQ(root->Next, child);
    EXPECT_EQ(child->Next, grandchild);

    xModelInstanceFree(root);
    EXPECT_EQ(root->modelID, cFreeID);
    EXPECT_EQ(child->modelID, cFreeID);
    EXPECT_EQ(grandchild->modelID, cFreeID);
    // An instance from the same pool that was never attached must stay live, so the free follows
    // the chain and not the pool.
    EXPECT_EQ(other->modelID, 0u);

    // A second free is reported and changes nothing.
    const std::string out = CapturePrinted([&] { xModelInstanceFree(root); });
    EXPECT_NE(out.find("Duplicate Free of Model Instance"), std::string::npos) << out;
    // The three come back from the pool.
    for (int i = 0; i < 3; i++)
    {
        // The pool has 1000 places and only four were ever used, so getting one of these three
        // back shows that freed instances are handed out before untouched ones.
        xModelInstance* again = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
        EXPECT_TRUE(again == root || again == child || again == grandchild);
    }
}

TEST_F(InstanceTest, ChildrenFollowTheirParentAndBadBoneDataLeavesThemOnItsRoot)
{
    RpAtomic* three = Load(Bones(3));
    RpAtomic* two = Load(Bones(2));
    ASSERT_NE(three, nullptr);
    ASSERT_NE(two, nullptr);
    xModelInstance* dad = xModelInstanceAlloc(three, nullptr, 0, 0, nullptr);
    // Matrix 0 is the root and bone n sits in matrix n + 1. Each one has its own offset (x = 10
    // for the root, y = 1, 2 and 3 for the bones), so a result tells which matrix it came from.
    dad->Mat[0] = Translation(10, 0, 0);
    dad->Mat[1] = Translation(0, 1, 0);
    dad->Mat[2] = Translation(0, 2, 0);
    dad->Mat[3] = Translation(0, 3, 0);

    // Entry i names the parent bone that drives the child's bone i. Here child bone 0 takes parent
    // bone 2, which is matrix 3, so its y becomes 3.
    u8 remap[2] = {2, 0};
    // The parent's bones are 0 to 2, so 3 is the first index out of range.
    u8 badRemap[2] = {3, 0};
    struct Case
    {
        const char* name;
        RpAtomic* model;
        u16 flags;
        u8 bone;
        u8* remap;
        f32 rootY;  // of matrix 0 after evaluation
        f32 bone1Y; // of matrix 1
    };
    // Bad data falls back to the parent's root and leaves the child's bones unposed, hence the
    // zeros. Attaching to bone 1 combines the root with matrix 2 and gives x = 10, y = 2.
    // Attaching to bone 0 means the root itself, so y is 0 and not bone 0's 1.
    const Case cases[] = {
        {"copy", three, ModelInstance_CopyParentBones, 0, nullptr, 0, 1},
        {"copy with other bone count", two, ModelInstance_CopyParentBones, 0, nullptr, 0, 0},
        {"remap", two, ModelInstance_RemapBones, 0, remap, 0, 3},
        {"remap beyond the bones", two, ModelInstance_RemapBones, 0, badRemap, 0, 0},
        {"attach to bone", two, ModelInstance_AttachBone, 1, nullptr, 2, 0},
        {"attach to root", two, ModelInstance_AttachBone, 0, nullptr, 0, 0},
        {"attach beyond the bones", two, ModelInstance_AttachBone, 3, nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        xModelInstance* kid = xModelInstanceAlloc(c.model, nullptr, c.flags, c.bone, c.remap);
        ASSERT_NE(kid, nullptr);
        // A stale value that no case expects: if evaluation failed to write the child's root, y
        // would still be 99.
        kid->Mat[0] = Translation(0, 99, 0);
        xModelInstanceAttach(kid, dad);
        // Evaluating the parent walks the chain, so the child needs no call of its own.
        xModelEval(dad);
        EXPECT_FLOAT_EQ(kid->Mat[0].pos.x, 10.0f);
        EXPECT_FLOAT_EQ(kid->Mat[0].pos.y, c.rootY);
        EXPECT_FLOAT_EQ(kid->Mat[1].pos.y, c.bone1Y);
        // Freeing the child also unlinks it, so each case starts with a parent that has no
        // children.
        xModelInstanceFree(kid);
        EXPECT_EQ(dad->Next, nullptr);
    }

    // A child transform is applied after attachment.
    xModelInstance* kid =
        xModelInstanceAlloc(two, nullptr, ModelInstance_AttachBone | ModelInstance_ChildTransform, 0, nullptr);
    // The child transform lies after the bones: root in 0, two bones in 1 and 2, the transform in
    // 3. Root x = 10 and this z = 5 together give (10, 0, 5).
    kid->Mat[3] = Translation(0, 0, 5);
    xModelInstanceAttach(kid, dad);
    xModelEval(dad);
    ExpectNearVec(kid->Mat[0].pos, 10, 0, 5);

    // The chain's animated bound covers the parent and the child.
    EXPECT_GT(dad->combinedAnimBound->upper.x, -1e37f);
    EXPECT_LE(dad->combinedAnimBound->lower.x, kid->animBound.lower.x);
}

TEST_F(InstanceTest, DrawingHonoursHideCullingAndMaterialChanges)
{
    RpAtomic* plain = Load(Plain(RwRGBA{200, 200, 200, 255}));
    xModelInstance* m = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    m->Mat[0] = Translation(0, 0, 5);
    // The material belongs to the geometry, not to the instance, so a colour left changed would
    // show in every other instance of the model.
    RpMaterial* mat = RpGeometryGetMaterial(RpAtomicGetGeometry(plain), 0);

    BeginFrame();
    // The model stands in view at z = 5, so the hide flag alone accounts for the empty screen.
    m->Flags |= ModelInstance_Hide;
    xModelRender(m);
    EXPECT_EQ(Covered(0, 0, kSize, kSize), 0u);
    // The complement is an int after promotion, so it is narrowed back to the width of Flags.
    m->Flags &= u16(~ModelInstance_Hide);
    m->Mat[0] = Translation(0, 0, -5); // behind the camera
    xModelRender(m);
    EXPECT_EQ(Covered(0, 0, kSize, kSize), 0u);
    m->Mat[0] = Translation(0, 0, 5);
    // Both values alter the material colour during the draw: an alpha just under 1 and red halved
    // from 200 to about 100. The checks below then expect 255 and 200 again, while the centre
    // pixel shows less red than green.
    m->Alpha = 0.999f;
    m->RedMultiplier = 0.5f;
    xModelRender(m);
    EndFrame();
    EXPECT_GT(Covered(0, 0, kSize, kSize), 0u);
    // The changes last for the draw only.
    EXPECT_EQ(mat->color.alpha, 255);
    EXPECT_EQ(mat->color.red, 200);
    const RwRGBA centre = Pixel(kSize / 2, kSize / 2);
    EXPECT_LT(centre.red, centre.green);
}

// A wireframe instance queues its triangles' edges as debug lines instead of
// drawing the atomic.
TEST_F(InstanceTest, WireframeInstancesQueueTheirEdgesAsLines)
{
    RpAtomic* plain = Load(Plain());
    xModelInstance* m = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    m->Mat[0] = Translation(0, 0, 5);
    m->Flags |= ModelInstance_Wireframe;
    const u32 triangles = u32(RpGeometryGetNumTriangles(RpAtomicGetGeometry(plain)));

    BeginFrame();
    iDrawBegin();
    xModelRender(m);
    // A triangle has three edges of two ends each, hence six indices; two triangles queue 12. The
    // vertices are queued once each and shared by the edges.
    EXPECT_EQ(gNumLineIndices, 6 * triangles);
    EXPECT_EQ(gNumLineVerts, u32(RpAtomicGetGeometry(plain)->numVertices));
    EXPECT_EQ(Covered(0, 0, kSize, kSize), 0u); // nothing drawn yet
    // The queued lines reach the screen only when the batch ends, so this must come before the
    // frame is closed.
    iDrawEnd();
    EndFrame();
    EXPECT_GT(Covered(0, 0, kSize, kSize), 0u); // the lines
    iDrawBegin();
}

TEST_F(InstanceTest, BoxesAndSpheresAreCulledByTheFrustum)
{
    BeginFrame();
    // The upper corner comes first, then the lower. The camera looks along +z, so z from 4 to 6 is
    // in view and z from -6 to -4 is behind it.
    xBox inside{{1, 1, 6}, {-1, -1, 4}};
    xBox behind{{1, 1, -4}, {-1, -1, -6}};
    // The cull functions return 1 for culled and 0 for visible.
    EXPECT_EQ(xModelBoxCull(&inside), 0u);
    EXPECT_EQ(xModelBoxCull(&behind), 1u);
    xSphere s{{0, 0, 5}, 1};
    EXPECT_EQ(xModelSphereCull(&s), 0u);
    EXPECT_EQ(xModelSphereCull(nullptr), 1u);

    // An empty box counts as culled and leaves the shadow result alone.
    xBox empty;
    empty.upper = xVec3{-1e38f, -1e38f, -1e38f};
    empty.lower = xVec3{1e38f, 1e38f, 1e38f};
    // 7 is neither of the two results the function writes, so finding it afterwards proves that
    // the value was not touched.
    s32 shadow = 7;
    EXPECT_EQ(xModelBoxCullPlusShadow(&empty, xVec3{0, 0, 5}, &shadow), 1u);
    EXPECT_EQ(shadow, 7);
    // Outside with its shadow point inside the view: the shadow is drawn.
    EXPECT_EQ(xModelBoxCullPlusShadow(&behind, xVec3{0, 0, 5}, &shadow), 1u);
    // The shadow result follows the same sense as the return value: 0 is visible, 1 is culled. The
    // return stays 1 in both calls because the box itself is out of view.
    EXPECT_EQ(shadow, 0);
    EXPECT_EQ(xModelBoxCullPlusShadow(&behind, xVec3{0, 0, -50}, &shadow), 1u);
    EXPECT_EQ(shadow, 1);
    EndFrame();
}

TEST_F(InstanceTest, PipesAreFoundByModelAndSubObject)
{
    xModelPipeTable table[3] = {};
    // An entry holds the model's ID, a mask of sub-objects and the pipe. The mask 0x7 covers
    // sub-objects 0 to 2 and 0x8 covers sub-object 3 alone, so one model can have several entries.
    table[0] = {0x1234, 0x7, {1, 0, 0, 0}};
    table[1] = {0x1234, 0x8, {2, 0, 0, 0}};
    table[2] = {0x5678, 0xFFFFFFFF, {3, 0, 0, 0}};
    xModelPipeData[0] = table;
    xModelPipeCount[0] = 3;
    xModelPipeNumTables = 1;
    xModelPipe* pipe = nullptr;
    // Sub-object 3 is tested as 1 << 3 = 0x8, which misses the first mask and meets the second.
    // Sub-object 31 below needs the top bit of the full mask.
    ASSERT_EQ(xModelGetPipe(0x1234, 3, &pipe), 1u);
    EXPECT_EQ(pipe->Flags, 2u);
    ASSERT_EQ(xModelGetPipe(0x1234, 0, &pipe), 1u);
    EXPECT_EQ(pipe->Flags, 1u);
    ASSERT_EQ(xModelGetPipe(0x5678, 31, &pipe), 1u);
    EXPECT_EQ(pipe->Flags, 3u);
    // A miss returns 0 and also clears the pointer, which still held the previous result.
    EXPECT_EQ(xModelGetPipe(0x9999, 0, &pipe), 0u);
    EXPECT_EQ(pipe, nullptr);
    // The table is a local array, so the count must drop to zero before it goes out of scope or a
    // later lookup would read dead memory.
    xModelPipeNumTables = 0;

    // Blended pipes without a layer are put in the normal layer.
    RpAtomic* plain = Load(Plain());
    xModelPipeLookup look{plain, {0x0500, 0, 0, 0}};
    // The lookup list is needed only during the allocation. The instance has its own pipe
    // afterwards, so the list can be cleared before the checks.
    xModelLookupList = &look;
    xModelLookupCount = 1;
    xModelInstance* m = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    xModelLookupList = nullptr;
    xModelLookupCount = 0;
    EXPECT_EQ(m->Pipe.Flags, 0x0500u);
    EXPECT_EQ(m->Pipe.Layer, 21);

    // An unlit pipe takes no light kit.
    xLightKit* kit = reinterpret_cast<xLightKit*>(&look);
    xModelSetLightKit(m, kit, 0.5f);
    EXPECT_EQ(m->LightKit, kit);
    // The pipe becomes unlit while a kit is already set; the next call must drop both the kit and
    // its blend, not merely ignore the new one.
    m->Pipe.Flags = 0x40;
    xModelSetLightKit(m, kit, 0.0f);
    EXPECT_EQ(m->LightKit, nullptr);
    EXPECT_EQ(m->LightKitBlend, nullptr);
}

TEST_F(InstanceTest, AnimatedCollisionUsesThePosedVertices)
{
    RpAtomic* bar = Load(Bones(2));
    xModelInstance* m = xModelInstanceAlloc(bar, nullptr, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    m->Mat[0] = Translation(100, 0, 0); // ignored: collision works in model space
    // Matrix 2 belongs to bone 1; matrix 0 is the root.
    m->Mat[2] = Translation(0, 5, 0);
    xModelAnimCollStart(*m);
    EXPECT_TRUE(xModelAnimCollDirty(*m));
    RpMorphTarget* mt = RpGeometryGetMorphTarget(RpAtomicGetGeometry(bar), 0);
    // Applying swaps the vertex pointer for a posed copy, so the old one is kept both to compare
    // the vertices and to check that the restore puts it back.
    RwV3d* original = mt->verts;
    const u32 n = iModelVertCount(bar);
    xModelAnimCollApply(*m);
    EXPECT_FALSE(xModelAnimCollDirty(*m));
    EXPECT_NE(mt->verts, original);
    // Bone 1 rests at y = 1: lifted to 5, its vertices rise by 4.
    EXPECT_NEAR(mt->verts[n - 1].y, original[n - 1].y + 4.0f, 1e-4f);
    EXPECT_NEAR(mt->verts[0].x, original[0].x, 1e-4f);
    // The geometry is shared by all instances of the model, so every apply needs its restore
    // before anything else uses the vertices.
    xModelAnimCollRestore(*m);
    EXPECT_EQ(mt->verts, original);
    // Evaluation may have changed the matrices, so it marks the pose as out of date and the next
    // apply must build it again.
    xModelEval(m);
    EXPECT_TRUE(xModelAnimCollDirty(*m));
}

TEST_F(InstanceTest, RenderLogListsTheModelsDrawn)
{
    RpAtomic* plain = Load(Plain());
    xModelInstance* m = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    m->Mat[0] = Translation(0, 0, 5);
    // Logging is switched on before the frame so that both draws fall within it; the same instance
    // drawn twice counts as two models.
    xModelRenderLogBegin();
    BeginFrame();
    xModelRender(m);
    xModelRender(m);
    EndFrame();
    // Ending the log also prints it. The capture keeps that out of the test output, and the text
    // can still be read afterwards.
    CapturePrinted([] { xModelRenderLogEnd(); });
    const std::string log = xModelRenderLogText();
    // Searching backwards from position 0 can match only at the start, so this checks that the log
    // begins with the header.
    EXPECT_EQ(log.rfind("Rendered 2 models, listing 2: \r\n", 0), 0u) << log;
    EXPECT_NE(log.find("<Unknown>"), std::string::npos);
    EXPECT_NE(log.find("NO\r\n"), std::string::npos);
    EXPECT_FALSE(xModelRenderLogEnabled());
}

#ifdef X_DEBUG
// The sort key's column comes first; "Write Log To" sends the same text to
// RENDERLOG.TXT in the host folder and prints nothing.
TEST_F(InstanceTest, RenderLogSortKeyLeadsAndTheLogCanGoToTheHostFile)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/renderlog.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    HostSettings hs;
    hs.hostRoot = dir;
    PlatformTest_HostStart(hs);
    iFileInit();
    // The message level is global: it is saved here and put back at the end of the test.
    const int level = g_msglvl;
    g_msglvl = DBML_USER;
    RpAtomic* plain = Load(Plain());
    xModelInstance* m = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    m->Mat[0] = Translation(0, 0, 5);
    // Logs one frame of `draws` draws and returns what was printed when the log ended; the log has
    // to be opened before the frame and closed after it.
    auto logFrame = [&](int draws) {
        xModelRenderLogBegin();
        BeginFrame();
        for (int i = 0; i < draws; i++)
        {
            xModelRender(m);
        }
        EndFrame();
        return CapturePrinted([] { xModelRenderLogEnd(); });
    };
    const struct
    {
        s32 sort;
        const char* header;
    } sorts[] = {{RL_SORT_NONE, "Model     Entity   "},
                 {RL_SORT_MODEL, "Model     Entity   "},
                 {RL_SORT_ENTITY, "Entity    Model    "}};
    for (const auto& c : sorts)
    {
        xModelRenderLogSetSort(c.sort);
        // Twelve rows: more than one print's worth, all of them printed.
        const std::string printed = logFrame(12);
        const std::string log = xModelRenderLogText();
        // The line break in front ties the match to the start of a line, so the column order is
        // really tested.
        EXPECT_NE(log.find(std::string("\r\n") + c.header), std::string::npos) << c.sort << "\n" << log;
        EXPECT_NE(printed.find("Rendered 12 models, listing 12"), std::string::npos) << printed;
        size_t rows = 0;
        // Each row holds one " NO", so counting them in the printed text, not in the stored log,
        // shows that no row was lost in printing.
        for (size_t at = printed.find(" NO"); at != std::string::npos; at = printed.find(" NO", at + 1))
        {
            rows++;
        }
        EXPECT_EQ(rows, 12u) << printed;
    }

    xModelRenderLogSetWriteToFile(true);
    const std::string printed = logFrame(1);
    // Both settings outlive the test, so they are reset as soon as the frame is logged; the loop
    // above had left the sort at entity.
    xModelRenderLogSetWriteToFile(false);
    xModelRenderLogSetSort(RL_SORT_MODEL);
    const std::string log = xModelRenderLogText();
    EXPECT_EQ(printed.find("Rendered"), std::string::npos) << printed;
    // Binary mode keeps the \r\n pairs as they are, which the exact comparison with the log text
    // needs.
    std::ifstream f(std::filesystem::path(dir) / "RENDERLOG.TXT", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, log);
    EXPECT_EQ(written.rfind("Rendered 1 models, listing 1: \r\n", 0), 0u) << written;
    // The "Print Log" tweak logs the next frame drawn.
    const tweak_info* print = xDebugGetTweak("Debugging Options|Render Logging|Print Log");
    ASSERT_NE(print, nullptr);
    ASSERT_NE(print->cb, nullptr);
    // Calls the tweak's change handler directly, as though the entry had been used, and expects
    // logging to be on afterwards.
    print->cb->on_change(*print);
    EXPECT_TRUE(xModelRenderLogEnabled());
    EXPECT_NE(xDebugGetTweak("Debugging Options|Render Logging|Sort By"), nullptr);
    EXPECT_NE(xDebugGetTweak("Debugging Options|Render Logging|Write Log To"), nullptr);
    g_msglvl = level;
    std::filesystem::remove_all(dir);
}
#endif

TEST_F(InstanceTest, HudModelsAreDrawnIntoTheirScreenRectangle)
{
    RpAtomic* plain = Load(Plain());
    xModelInstance* m = xModelInstanceAlloc(plain, nullptr, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    const xVec3 target{0, 0, 0}, eye{0, 0, -5};
    BeginFrame();
    // Empty or off-screen rectangles draw nothing.
    xModelRender2D(*m, xVec4{0.5f, 0.5f, 0.0f, 0.25f}, target, eye);
    xModelRender2D(*m, xVec4{1.5f, 0.5f, 0.25f, 0.25f}, target, eye);
    EXPECT_EQ(Covered(0, 0, kSize, kSize), 0u);
    xModelRender2D(*m, xVec4{0.5f, 0.5f, 0.5f, 0.5f}, target, eye);
    EndFrame();
    const u32 quarter = kSize / 2;
    // Half the screen size is both the corner and the extent of the lower right quarter. The
    // full-screen count below must equal this one, so no pixel falls outside the rectangle.
    const u32 inside = Covered(quarter, quarter, quarter, quarter);
    EXPECT_GT(inside, 0u);
    EXPECT_EQ(Covered(0, 0, kSize, kSize), inside);
    // The matrix is put back after the draw.
    EXPECT_EQ(m->Mat[0].pos.z, 0.0f);
}
