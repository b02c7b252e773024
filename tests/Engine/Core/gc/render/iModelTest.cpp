// Model files read through the model layer: common bounds, bone repair and
// refusal, bone matrices, vertex evaluation and skinning, tags, animated
// bounds and temporary material changes.

#include "ModelFixture.h"

#include <cmath>
#include <string>

namespace
{
// One geometry with the given bound sphere (a triangle inside it).
RwClumpBuilder::Geometry Ball(RwV3d c, RwReal r)
{
    // The triangle reaches r / 2 from c while the sphere reaches r, so the tests can tell
    // positions from bounds. Ball({0, 0, 0}, 2) has its vertices at the origin, at (1, 0, 0) and
    // at (0, 1, 0), in that order.
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(
        {{c.x, c.y, c.z}, {c.x + r / 2, c.y, c.z}, {c.x, c.y + r / 2, c.z}}, RwClumpBuilder::Material{});
    // Set after TriangleSoup, so the sphere in the file is exactly c and r whatever the vertices
    // would give.
    g.sphere = RwSphere{c, r};
    return g;
}

RwClumpBuilder Bar()
{
    return RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 4);
}

void ExpectNear(const xVec3& v, f32 x, f32 y, f32 z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}
} // namespace

TEST_F(ModelTest, AtomicsOfOneFileShareOneBoundSphere)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    // The shared sphere stays centred on the origin and must enclose the farthest ball: 5 + 1 = 6,
    // against 3 for the second one. The radius checked below, 6.3, is that 6 with five percent
    // added.
    for (const auto& [c, r] : {std::pair{RwV3d{0, 0, 0}, 1.0f}, {RwV3d{0, 0, 0}, 3.0f}, {RwV3d{5, 0, 0}, 1.0f}})
    {
        b.AddAtomic(0, b.AddGeometry(Ball(c, r)));
    }
    RpAtomic* first = Load(b);
    ASSERT_NE(first, nullptr);
    int n = 0;
    // Each call hands back the next atomic of the same file and null after the last, so n ends as
    // the length of the chain.
    for (RpAtomic* a = first; a; a = iModelFile_RWMultiAtomic(a), n++)
    {
        const RwSphere* s = RpAtomicGetBoundingSphere(a);
        EXPECT_FLOAT_EQ(s->center.x, 0.0f);
        EXPECT_NEAR(s->radius, 6.3f, 1e-5f);
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(gLastAtomicCount, 3);
}

TEST_F(ModelTest, SkinnedModelIsBoundToItsHierarchyWithoutMatricesOfItsOwn)
{
    RpAtomic* a = Load(Bar());
    ASSERT_NE(a, nullptr) << messages;
    EXPECT_EQ(iModelNumBones(a), 2);
    RpHAnimHierarchy* h = iModelGetHierarchy(a);
    ASSERT_NE(h, nullptr);
    // Poses are passed to the model functions as plain matrix arrays, so the hierarchy holds
    // neither matrices nor an animation.
    EXPECT_EQ(h->pMatrixArray, nullptr);
    EXPECT_EQ(h->currentAnim, nullptr);
    EXPECT_EQ(h->flags, rpHANIMHIERARCHYNOMATRICES);
    EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(a), h);
    EXPECT_EQ(RpSkinGeometryGetSkin(RpAtomicGetGeometry(a))->splitBoneLimit, 10u);

    // The animated bound was built: one sphere per bone, on 16 bytes.
    RpGeometry* g = RpAtomicGetGeometry(a);
    // A negative index means the geometry has no such array. Its words are the sphere count, the
    // word offset of the sphere table, one bone number per sphere, then four floats per sphere.
    // Two spheres take 2 + 2 + 8 = 12 words, and three spare words that let the table slide onto
    // its alignment make 15.
    const RwInt32 i = RpGeometryFindUserDataArray(g, "QMAB");
    ASSERT_GE(i, 0);
    const RpUserDataArray* qmab = RpGeometryGetUserDataArray(g, i);
    const u32* w = static_cast<const u32*>(qmab->data);
    EXPECT_EQ(w[0], 2u);
    EXPECT_EQ(RpUserDataArrayGetNumElements(qmab), 15);
    // w[1] counts words from the start of the array, so the check is made on the table's final
    // address; the offset alone would say nothing about alignment.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w + w[1]) % 16, 0u);

    // Unskinned models have no bones.
    RwClumpBuilder plain;
    plain.AddFrame(-1);
    plain.AddAtomic(0, plain.AddGeometry(Ball({0, 0, 0}, 1)));
    RpAtomic* p = Load(plain);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(iModelNumBones(p), 0);
}

TEST_F(ModelTest, SkinWithoutHierarchyGetsOneAndIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RwClumpBuilder b = Bar();
    // The skin stays in the geometry while the frame loses its hierarchy. Loading must report this
    // and still succeed, with the new hierarchy attached to the skin as well as returned by
    // iModelGetHierarchy.
    b.frames[0].hasHierarchy = false;
    std::string printed;
    RpAtomic* a = Load(b, &printed);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(printed.find("model missing hierarchy"), std::string::npos) << printed;
    EXPECT_EQ(iModelNumBones(a), 2);
    EXPECT_EQ(RpSkinAtomicGetHAnimHierarchy(a), iModelGetHierarchy(a));
}

TEST_F(ModelTest, UnusableBonesBoundsAndTagsAreRefusedAtLoad)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Both helpers wrap raw 32-bit words as user data with one element per word, so a case can
    // state counts and offsets that disagree with the real array length.
    auto qmab = [](std::vector<RwUInt32> words) { return RwClumpBuilder::UserData{"QMAB", 1, std::move(words)}; };
    auto tags = [](std::vector<RwUInt32> words) { return RwClumpBuilder::UserData{"QM_Tags", 1, std::move(words)}; };
    struct Case
    {
        const char* name;
        std::function<void(RwClumpBuilder&)> damage;
    };
    const Case cases[] = {
        {"101 bones",
         [](RwClumpBuilder& b) {
             // The ids and flags grow together, which leaves the number of bones as the thing at
             // fault.
             b.frames[0].hierarchy.ids.resize(101);
             b.frames[0].hierarchy.nodeFlags.assign(101, 0);
         }},
        {"nesting deeper than the matrix stack",
         [](RwClumpBuilder& b) {
             // Forty nodes that each push and do not pop, so the nesting deepens at every node.
             b.frames[0].hierarchy.ids.resize(40);
             b.frames[0].hierarchy.nodeFlags.assign(40, rpHANIMPUSHPARENTMATRIX);
         }},
        {"skin bones beyond the hierarchy",
         [](RwClumpBuilder& b) {
             // The third skin bone is complete in itself, with a matrix and a vertex index that
             // uses it, but the bar's hierarchy has two nodes and nothing for bone 2 to refer to.
             RwClumpBuilder::Skin& s = b.geometries[0].skin;
             s.numBones = 3;
             s.skinToBone.push_back(s.skinToBone.back());
             s.indices[0] = 2;
         }},
        {"bound sphere count beyond the array",
         [&](RwClumpBuilder& b) {
             // Nine spheres are announced in an array of five words.
             b.geometries[0].userData = {qmab({9, 3, 0, 0, 0})};
         }},
        {"bound table beyond the array",
         [&](RwClumpBuilder& b) {
             // One sphere at word 8 would need words 8 to 11, but the array ends at word 9.
             b.geometries[0].userData = {qmab({1, 8, 0, 0, 0, 0, 0, 0, 0, 0})};
         }},
        {"bound bone beyond the bones",
         [&](RwClumpBuilder& b) {
             // The table at word 4 fits in the ten words; what is wrong is bone 7 on a model with
             // bones 0 and 1.
             b.geometries[0].userData = {qmab({1, 4, 7, 0, 0, 0, 0, 0, 0, 0})};
         }},
        {"tag count beyond the array",
         [&](RwClumpBuilder& b) {
             // A tag takes eight words after the count: three for the point, one for the bones and
             // four weights. Two tags need 17 words and nine are given.
             b.geometries[0].userData = {tags({2, 0, 0, 0, 0, 0, 0, 0, 0})};
         }},
        {"tag bone beyond the bones",
         [&](RwClumpBuilder& b) {
             // The size is right for one tag, 1 + 8 words, so the refusal has to come from bone 5
             // in the fourth word of the tag.
             b.geometries[0].userData = {tags({1, 0, 0, 0, 5, 0x3F800000, 0, 0, 0})};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new bar for each case keeps one damage from hiding behind another.
        RwClumpBuilder b = Bar();
        c.damage(b);
        std::string printed;
        messages.clear();
        EXPECT_EQ(Load(b, &printed), nullptr);
        // Reported by the model layer, or by the kit's reader for what it
        // refuses itself.
        EXPECT_TRUE(printed.find("refused") != std::string::npos || !messages.empty()) << printed;
    }
    // The undamaged model still loads after all of them.
    EXPECT_NE(Load(Bar()), nullptr);
}

TEST_F(ModelTest, GivenBoundTableIsMovedOntoSixteenBytes)
{
    RwClumpBuilder b = Bar();
    // One sphere of radius 2 around bone 1's origin, its table at word 3.
    b.geometries[0].userData = {{"QMAB", 1, {1, 3, 1, 0, 0, 0, 0x40000000, 0, 0, 0}}};
    RpAtomic* a = Load(b);
    ASSERT_NE(a, nullptr) << messages;
    const RpUserDataArray* arr = RpGeometryGetUserDataArray(RpAtomicGetGeometry(a), 0);
    const u32* w = static_cast<const u32*>(arr->data);
    // The table moves from word 3 to word 4, using the spare words at the end of the array, and
    // the offset word is rewritten to match.
    EXPECT_EQ(w[1], 4u);
    const f32* sphere = reinterpret_cast<const f32*>(w + 4);
    EXPECT_EQ(sphere[3], 2.0f);

    // Bone 1 at (0, 5, 0), the model at (10, 0, 0) scaled by 2.
    xMat4x3 root = Translation(10, 0, 0);
    root.right.x = root.up.y = root.at.z = 2.0f;
    const xMat4x3 bones[2] = {Identity(), Translation(0, 5, 0)};
    xBox box, combined;
    // An upper x of -1e38 marks the combined box as empty. The first call then sets it to the
    // model's own box, and later calls enlarge it.
    combined.upper.x = -1e38f;
    iModelAnimBoundWorld(&box, &combined, a, &root, bones);
    // The centre goes through bone and root: (0, 5, 0) doubled and moved by 10 in x is (10, 10,
    // 0). The radius is scaled too, 2 * 2 = 4, which gives 6 to 14 in x and y.
    ExpectNear(box.upper, 14, 14, 4);
    ExpectNear(box.lower, 6, 6, -4);
    EXPECT_EQ(combined.upper.x, box.upper.x);
    const xMat4x3 far[2] = {Identity(), Translation(0, -20, 0)};
    xBox box2;
    iModelAnimBoundWorld(&box2, &combined, a, &root, far);
    // The second pose puts the centre at y = -40, so its box runs from -44 to -36. The union keeps
    // the earlier top of 14 and takes the new bottom of -44.
    ExpectNear(combined.upper, 14, 14, 4);
    ExpectNear(combined.lower, 6, -44, -4);
}

TEST_F(ModelTest, BoneMatricesFollowTheParentStack)
{
    RwClumpBuilder b = Bar();
    // Node 0 pushes its parent's matrix and becomes the parent of node 1; node 1 pops after its
    // own matrix is made, so node 2 starts from the identity again.
    b.frames[0].hierarchy.ids = {0, 1, 2};
    b.frames[0].hierarchy.nodeFlags = {rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX, 0};
    RpAtomic* a = Load(b);
    ASSERT_NE(a, nullptr) << messages;
    xQuat q[3] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}, {{0, 0, 0}, 2}}; // the last is normalised
    const xVec3 t[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    xMat4x3 out[3];
    iModelAnimMatrices(a, q, t, out);
    ExpectNear(out[0].pos, 1, 0, 0);
    ExpectNear(out[1].pos, 1, 2, 0); // child of node 0
    ExpectNear(out[2].pos, 0, 0, 3); // back on the popped (identity) parent
    // Normalising is done in the caller's array, so the quaternions passed in must be writable.
    EXPECT_FLOAT_EQ(q[2].s, 1.0f);

    // The rotation written is the conjugate's: a quarter turn about z the
    // other way.
    const f32 h = std::sqrt(0.5f);
    xQuat r{{0, 0, h}, h};
    const xVec3 zero{0, 0, 0};
    xMat4x3 m;
    iModelQuatToMat(&r, &zero, &m);
    // Negating s alone describes the same rotation as negating the vector part, because q and -q
    // turn alike.
    xQuat conj{{0, 0, h}, -h};
    xMat3x3 expect;
    xQuatToMat(&conj, &expect);
    ExpectNear(m.right, expect.right.x, expect.right.y, expect.right.z);
    // The input quaternion has to come back with its own sign of s, since callers may use it
    // again.
    EXPECT_FLOAT_EQ(r.s, h);
}

TEST_F(ModelTest, VertexEvaluationClampsToTheVertices)
{
    RwClumpBuilder plain;
    plain.AddFrame(-1);
    plain.AddAtomic(0, plain.AddGeometry(Ball({0, 0, 0}, 2)));
    RpAtomic* a = Load(plain);
    ASSERT_NE(a, nullptr);
    const u32 n = iModelVertCount(a);
    ASSERT_EQ(n, 3u);
    const xMat4x3 m = Translation(0, 0, 7);
    xVec3 out[8];
    // Starting at vertex 3 of 3 leaves nothing to write. Starting at vertex 1 with a count of 5 is
    // cut to the two that remain, and the return value is the number written.
    EXPECT_EQ(iModelVertEval(a, n, 5, &m, nullptr, out), 0u);
    EXPECT_EQ(iModelVertEval(a, n - 2, 5, &m, nullptr, out), 2u);
    ExpectNear(out[0], 1, 0, 7);
    ExpectNear(out[1], 0, 1, 7);
    EXPECT_EQ(iModelVertEval(a, 0, 0, &m, nullptr, out), 0u);
}

TEST_F(ModelTest, SkinningWeighsBonesUntilTheFirstZeroWeight)
{
    // mats[0] is the root and bone i uses mats[i + 1].
    xMat4x3 mats[4] = {Translation(0, 0, 10), Translation(2, 0, 0), Translation(0, 4, 0), Translation(100, 0, 0)};
    const xMat4x3 skinToBone[3] = {Identity(), Identity(), Translation(0, 0, 50)};
    const xVec3 src{1, 1, 1};
    const f32 w[4] = {0.5f, 0.5f, 0.0f, 0.7f};
    // Bone numbers are packed lowest byte first: 0, 1, 2, 2. Bone 0 takes the point to (3, 1, 1)
    // and bone 1 to (1, 5, 1); half of each is (2, 3, 1), and the root adds 10 in z. The zero
    // third weight ends the sum, so the 0.7 behind it must not count.
    const u32 idx = 0x02020100;
    xVec3 out;
    SkinXform(&out, &src, mats, skinToBone, w, &idx, 1);
    ExpectNear(out, 2, 3, 11);

    // A posed skinned bar: the top follows bone 1.
    RpAtomic* a = Load(Bar());
    ASSERT_NE(a, nullptr);
    const u32 n = iModelVertCount(a);
    std::vector<xVec3> posed(n);
    xMat4x3 pose[3] = {Identity(), Identity(), Translation(0, 1, 0)};
    // Bone 1 sits at y = 1 in the model: its matrix is the rest position plus the lift.
    pose[2].pos.y = 2.0f;
    ASSERT_EQ(iModelVertEval(a, 0, n, pose, nullptr, posed.data()), n);
    ExpectNear(posed[0], -0.1f, 0, 0.1f);
    // The last four vertices are the top ring at y = 2, which is 1 above bone 1. With that bone at
    // y = 2 they land at 3.
    ExpectNear(posed[n - 4], -0.1f, 3, 0.1f);
}

TEST_F(ModelTest, TagsFollowTheirVertex)
{
    RwClumpBuilder plain;
    plain.AddFrame(-1);
    plain.AddAtomic(0, plain.AddGeometry(Ball({0, 0, 0}, 2)));
    RpAtomic* p = Load(plain);
    ASSERT_NE(p, nullptr);
    xModelTag tag;
    // The return value is the index of the nearest vertex, here vertex 1 at (1, 0, 0).
    EXPECT_EQ(iModelTagSetup(&tag, p, 0.9f, 0.1f, 0), 1);
    EXPECT_EQ(tag.matidx, 0u);
    // On a model without a skin the first weight is zero, and the tag point is moved by the given
    // matrix alone.
    EXPECT_EQ(tag.wt[0], 0.0f);
    ExpectNear(tag.v, 0.9f, 0.1f, 0); // the point asked for, not the vertex
    const xMat4x3 m = Translation(5, 0, 0);
    xVec3 out;
    iModelTagEval(p, &tag, &m, &out);
    ExpectNear(out, 5.9f, 0.1f, 0);
    // Here the vertex is named by index, so the tag takes that vertex's own position.
    EXPECT_EQ(iModelTagInternal(&tag, p, 0, 0, 0, 2), 2);
    ExpectNear(tag.v, 0, 1, 0);

    RpAtomic* a = Load(Bar());
    ASSERT_NE(a, nullptr);
    // The point lies on the top ring, so the tag takes over bone 1 at full weight. With bone 1 at
    // y = 3 the point, 1 above the bone at rest, evaluates to y = 4.
    const s32 top = iModelTagSetup(&tag, a, 0.1f, 2.0f, 0.1f);
    EXPECT_EQ(tag.matidx & 0xFF, 1u);
    EXPECT_EQ(tag.wt[0], 1.0f);
    EXPECT_GE(top, 0);
    xMat4x3 pose[3] = {Identity(), Identity(), Translation(0, 3, 0)};
    iModelTagEval(a, &tag, pose, &out);
    ExpectNear(out, 0.1f, 4.0f, 0.1f);
}

TEST_F(ModelTest, MaterialChangesAreUndoneOnlyForTheAtomicChanged)
{
    RwClumpBuilder b;
    b.AddFrame(-1);
    RwClumpBuilder::Geometry g = Ball({0, 0, 0}, 1);
    g.materials[0].color = RwRGBA{100, 200, 50, 255};
    b.AddAtomic(0, b.AddGeometry(g));
    // The same description is added twice, which gives the second atomic a geometry of its own.
    b.AddAtomic(0, b.AddGeometry(g));
    RpAtomic* a = Load(b);
    ASSERT_NE(a, nullptr);
    RpAtomic* other = iModelFile_RWMultiAtomic(a);
    ASSERT_NE(other, nullptr);
    RpMaterial* mat = RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0);

    iModelMaterialMul(a, 2.0f, 0.5f, 1.0f);
    iModelSetMaterialAlpha(a, 128);
    EXPECT_EQ(mat->color.red, 200);
    EXPECT_EQ(mat->color.green, 100);
    EXPECT_EQ(mat->color.alpha, 128);
    // Red is 200 by now, and doubling gives 400. The reset further down must still return 100, so
    // what is kept is the colour before the first change and not the one before the latest.
    iModelMaterialMul(a, 2.0f, 1.0f, 1.0f); // clamps at 255
    EXPECT_EQ(mat->color.red, 255);
    // Without this flag RenderWare leaves the material colour out of the lit result, and the
    // change would not show.
    EXPECT_TRUE(RpAtomicGetGeometry(a)->flags & rpGEOMETRYMODULATEMATERIALCOLOR);

    iModelResetMaterial(other); // not the atomic changed: nothing happens
    EXPECT_EQ(mat->color.alpha, 128);
    iModelResetMaterial(a);
    EXPECT_EQ(mat->color.red, 100);
    EXPECT_EQ(mat->color.green, 200);
    EXPECT_EQ(mat->color.alpha, 255);

    // Alpha alone: the colour stays as it now is.
    iModelSetMaterialAlpha(a, 10);
    // Written straight into the material after the alpha change. A reset that put back the whole
    // colour would lose the 7; here it may restore alpha and nothing else.
    mat->color.blue = 7;
    iModelResetMaterial(a);
    EXPECT_EQ(mat->color.alpha, 255);
    EXPECT_EQ(mat->color.blue, 7);
}
