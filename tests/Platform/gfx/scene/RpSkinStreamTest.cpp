// Skins, hierarchies, material effects and multi-texture slots in clump
// streams: round trip and refusal of damaged streams.

#include "RwPlugins.h"
#include "SceneFixture.h"

#include <functional>

namespace
{
// A skinned bar with a hierarchy, material effects and texture slots.
RwClumpBuilder FullClump()
{
    // The bar already carries a skin and a hierarchy, which the damage cases further down edit
    // directly; the lines below add effects and texture slots.
    RwClumpBuilder b = RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2);
    RwClumpBuilder::Material& m = b.geometries[0].materials[0];
    m.hasMatFX = true;
    m.matFX.effects = rpMATFXEFFECTDUALUVTRANSFORM;
    m.matFX.envCoefficient = 0.75f;
    // The two coefficients differ, and so do the two blend values, so a reader that swaps a pair
    // fails the round trip.
    m.matFX.fbAlpha = true;
    m.matFX.bumpCoefficient = 0.25f;
    m.matFX.dualSrcBlend = 2;
    m.matFX.dualDstBlend = 9;
    RwMatrix uv{};
    RwMatrixSetIdentity(&uv);
    uv.pos = RwV3d{0.5f, 0.25f, 0};
    m.matFX.uvMatrices = {uv, uv};
    m.hasMultiTexture = true;
    // Slot 0 uses coordinate set 1 and slot 1 uses set 0. A reader that took the slot number for
    // the set would answer 0 for slot 0, not 1.
    m.multiTexture.slots = {{1, ""}, {0, ""}};
    m.multiTexture.effect = "EMBM.mte";
    // The atomic has its own effects flag, apart from the material's data, and the round trip
    // queries both.
    b.atomics[0].matFX = true;
    return b;
}
} // namespace

TEST_F(SceneTest, SkinnedClumpWithHierarchyAndEffectsRoundTrips)
{
    StartScene();
    // Created before the read so that the effect name in the stream can resolve to this object;
    // the pointer comparison further down depends on it.
    RpMTEffect* effect = RpMTEffectCreate("EMBM.mte");
    const RwClumpBuilder b = FullClump();
    RpClump* clump = ReadClump(b.Build());
    ASSERT_NE(clump, nullptr) << messages;
    RpAtomic* a = FirstAtomic(clump);
    RpGeometry* g = RpAtomicGetGeometry(a);

    const RpSkin* skin = RpSkinGeometryGetSkin(g);
    ASSERT_NE(skin, nullptr);
    const RwClumpBuilder::Skin& want = b.geometries[0].skin;
    EXPECT_EQ(RpSkinGetNumBones(skin), 2u);
    // The loop below indexes the skin's arrays by the builder's count, so a mismatch has to stop
    // the test here.
    ASSERT_EQ(skin->numVertices, want.indices.size());
    for (size_t v = 0; v < want.indices.size(); v++)
    {
        // One word packs the bone indices of a vertex, a byte per bone, so a single comparison
        // covers them all.
        EXPECT_EQ(RpSkinGetVertexBoneIndices(skin)[v], want.indices[v]);
        EXPECT_EQ(RpSkinGetVertexBoneWeights(skin)[v].w0, want.weights[v].w0);
        EXPECT_EQ(RpSkinGetVertexBoneWeights(skin)[v].w1, want.weights[v].w1);
    }
    EXPECT_EQ(RpSkinGetSkinToBoneMatrices(skin)[1].pos.y, -1.0f);
    // The split for the hardware palette is recorded (software skinning
    // draws every bone in one pass).
    EXPECT_EQ(RtSkinSplitAtomicSplitGeometry(a, 10), a);
    // The limit of 10 is stored although the skin has just 2 bones and needs no split.
    EXPECT_EQ(skin->splitBoneLimit, 10u);

    RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->numNodes, 2);
    // Pushes and pops balance over the node array: node 0 pushes and node 1 pops. A pop with
    // nothing pushed is refused in the damage test.
    EXPECT_EQ(h->pNodeInfo[0].flags, rpHANIMPUSHPARENTMATRIX);
    EXPECT_EQ(h->pNodeInfo[1].flags, rpHANIMPOPPARENTMATRIX);
    EXPECT_EQ(h->pNodeInfo[1].nodeID, 1);
    // The read also ties nodes to frames: node 0 to the clump's root frame, node 1 to a child of
    // it.
    EXPECT_EQ(h->pNodeInfo[0].pFrame, RpClumpGetFrame(clump));
    ASSERT_NE(h->pNodeInfo[1].pFrame, nullptr);
    EXPECT_EQ(RwFrameGetParent(h->pNodeInfo[1].pFrame), RpClumpGetFrame(clump));
    EXPECT_NE(h->pMatrixArray, nullptr);
    ASSERT_NE(h->currentAnim, nullptr);
    EXPECT_EQ(h->currentAnim->maxKeyFrameSize, 36);

    EXPECT_TRUE(RpMatFXAtomicQueryEffects(a));
    const RpMaterial* m = RpGeometryGetMaterial(g, 0);
    EXPECT_EQ(RpMatFXMaterialGetEffects(m), rpMATFXEFFECTDUALUVTRANSFORM);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapCoefficient(m), 0.75f);
    EXPECT_TRUE(RpMatFXMaterialGetEnvMapFrameBufferAlpha(m));
    EXPECT_EQ(RpMatFXMaterialGetBumpMapCoefficient(m), 0.25f);
    EXPECT_EQ(m->matFX->dualSrcBlend, 2);
    EXPECT_EQ(m->matFX->dualDstBlend, 9);
    RwMatrix *base = nullptr, *dual = nullptr;
    RpMatFXMaterialGetUVTransformMatrices(m, &base, &dual);
    ASSERT_TRUE(base && dual);
    // Both matrices were built from the same uv, so one translation component from each shows that
    // base and dual both arrived.
    EXPECT_EQ(base->pos.x, 0.5f);
    EXPECT_EQ(dual->pos.y, 0.25f);

    EXPECT_EQ(RpMaterialMTGetNumTextures(m), 2);
    EXPECT_EQ(RpMaterialMTGetCoords(m, 0), 1);
    EXPECT_EQ(RpMaterialMTGetEffect(m), effect);
    // One reference belongs to this test, from the create call, and the other to the material that
    // names the effect.
    EXPECT_EQ(effect->refCount, 2);

    // The skin's geometry, the hierarchy and the effect reference go with
    // the clump and its frames.
    RpClumpDestroy(clump);
    // From here on a, g, skin, h and m dangle. Just the test's own reference to the effect is
    // left, and the destroy below gives it up.
    EXPECT_EQ(effect->refCount, 1);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITGEOMETRY), 0u);
    RpMTEffectDestroy(effect);
}

TEST_F(SceneTest, DamagedPlugInChunksRefuseTheWholeClump)
{
    StartScene();
    // Each case breaks one thing and names a fragment of the message it must cause. In the first,
    // 0x0200 puts 2 in the second index byte, while a skin of 2 bones allows just 0 and 1.
    struct Case
    {
        const char* what;
        std::function<void(RwClumpBuilder&)> damage;
        const char* report;
    } cases[] = {
        {"bone index past the bones", [](RwClumpBuilder& b) { b.geometries[0].skin.indices[3] = 0x0200; },
         "uses bone 2 of 2"},
        {"no bones", [](RwClumpBuilder& b) { b.geometries[0].skin.numBones = 0; }, "skin:"},
        {"more than 100 bones", [](RwClumpBuilder& b) { b.geometries[0].skin.numBones = 101; }, "skin:"},
        {"weights of one vertex missing", [](RwClumpBuilder& b) { b.geometries[0].skin.weights.pop_back(); }, "skin:"},
        {"pop without a push",
         [](RwClumpBuilder& b) {
             // Node 0 pops before anything was pushed. Two flags are kept for the bar's two nodes,
             // so the order is the fault and not the count.
             b.frames[0].hierarchy.nodeFlags = {rpHANIMPOPPARENTMATRIX, 0};
         },
         "pop without a push"},
        {"hierarchy deeper than 32",
         [](RwClumpBuilder& b) {
             RwClumpBuilder::Hierarchy& h = b.frames[0].hierarchy;
             // Ids and flags grow together to 34, so the arrays still match. With a push on every
             // node the depth passes 32 before the list ends.
             h.ids.assign(34, 0);
             h.nodeFlags.assign(34, rpHANIMPUSHPARENTMATRIX);
         },
         "deeper than 32"},
        {"unknown node flag", [](RwClumpBuilder& b) { b.frames[0].hierarchy.nodeFlags[0] = 4; }, "unknown node flags"},
        {"unknown effect kind",
         [](RwClumpBuilder& b) {
             // The flag has to be on for the effect data to count; without it the bad value below
             // would not be tested.
             b.geometries[0].materials[0].hasMatFX = true;
             b.geometries[0].materials[0].matFX.effects = 7;
         },
         "bad effect kind 7"},
        {"three UV matrices",
         [](RwClumpBuilder& b) {
             b.geometries[0].materials[0].hasMatFX = true;
             b.geometries[0].materials[0].matFX.uvMatrices.resize(3);
         },
         "material effects"},
        {"dual blend out of range",
         [](RwClumpBuilder& b) {
             b.geometries[0].materials[0].hasMatFX = true;
             b.geometries[0].materials[0].matFX.dualSrcBlend = 12;
         },
         "material effects"},
        {"multi-texture of nine slots",
         [](RwClumpBuilder& b) {
             b.geometries[0].materials[0].hasMultiTexture = true;
             b.geometries[0].materials[0].multiTexture.slots.assign(9, {0, ""});
         },
         "slot count 9"},
        {"multi-texture coordinate set 8",
         [](RwClumpBuilder& b) {
             b.geometries[0].materials[0].hasMultiTexture = true;
             // A single slot keeps the slot count acceptable, so the refusal has to come from the
             // coordinate set.
             b.geometries[0].materials[0].multiTexture.slots = {{8, ""}};
         },
         "coordinate set"},
    };
    // Read after the engine is up and before the first damaged read, so start-up allocations stand
    // on both sides of the final comparison.
    const long live = RecordingMemory::live;
    for (const Case& c : cases)
    {
        // A fresh bar for every case; otherwise the damage would pile up and an earlier fault
        // could hide the one under test.
        RwClumpBuilder b = RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2);
        c.damage(b);
        // Text left from the previous case could satisfy the searches below, since several cases
        // look for the same fragment.
        messages.clear();
        EXPECT_EQ(ReadClump(b.Build()), nullptr) << c.what;
        EXPECT_NE(messages.find(c.report), std::string::npos) << c.what << ": " << messages;
        EXPECT_NE(messages.find("refused"), std::string::npos) << c.what;
        // (The camera's frame is the only one alive.)
        for (RwKitObjectKind k : {rwKITFRAME, rwKITCLUMP, rwKITATOMIC, rwKITGEOMETRY, rwKITMATERIAL})
        {
            EXPECT_EQ(PlatformTest_RwObjectCount(k), k == rwKITFRAME ? 1u : 0u)
                << c.what << " leaves objects of kind " << int(k);
        }
    }
    // The counts per kind cannot see plain blocks such as arrays, so this total catches what a
    // refused read forgets besides objects.
    EXPECT_EQ(RecordingMemory::live, live) << "a refused read leaves kit memory behind";
}

TEST_F(SceneTest, PlugInChunksAreSkippedWhenThePlugInIsNotAttached)
{
    messages.clear();
    // The engine is brought up step by step instead of through StartScene, and no attach call
    // stands between Init and Open, where plug-ins register.
    ASSERT_TRUE(Init());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RwEngineStart());
    RpClump* clump = ReadClump(FullClump().Build());
    // A chunk nobody handles is passed over and the clump still loads, unlike a damaged chunk of
    // an attached plug-in, which refuses it.
    ASSERT_NE(clump, nullptr);
    RpAtomic* a = FirstAtomic(clump);
    // The plug-in getters must stay callable in this state and answer null, no effect or false.
    EXPECT_EQ(RpSkinGeometryGetSkin(RpAtomicGetGeometry(a)), nullptr);
    EXPECT_EQ(RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump)), nullptr);
    EXPECT_EQ(RpMatFXMaterialGetEffects(RpGeometryGetMaterial(RpAtomicGetGeometry(a), 0)), rpMATFXEFFECTNULL);
    EXPECT_FALSE(RpMatFXAtomicQueryEffects(a));
    RpClumpDestroy(clump);
}

TEST_F(SceneTest, HierarchyMatrixArraysOwnLentAndTakenAway)
{
    StartScene();
    const RwUInt32 flags[3] = {rpHANIMPUSHPARENTMATRIX, 0, rpHANIMPOPPARENTMATRIX};
    // Without matrices of its own: nothing allocated, nothing freed.
    RpHAnimHierarchy* none = RpHAnimHierarchyCreate(3, flags, nullptr, rpHANIMHIERARCHYNOMATRICES, 36);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pMatrixArray, nullptr);
    // These matrices live on the stack. The destroy therefore has to go by how the hierarchy was
    // created, not by whether the pointer is set.
    RwMatrix lent[3];
    none->pMatrixArray = lent; // lent for a draw; the destroy must leave it
    EXPECT_TRUE(RpHAnimHierarchyDestroy(none));

    // Own matrices taken away by the owner (freed and cleared): the
    // hierarchy frees nothing twice.
    RpHAnimHierarchy* own = RpHAnimHierarchyCreate(3, flags, nullptr, 0, 36);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->pMatrixArray, nullptr);
    const long live = RecordingMemory::live;
    RwFree(own->pMatrixArray);
    own->pMatrixArray = nullptr;
    // The interpolator is taken away in the same manner. Clearing both pointers matters, as the
    // destroy would otherwise reach freed memory.
    RtAnimInterpolatorDestroy(own->currentAnim);
    own->currentAnim = nullptr;
    EXPECT_TRUE(RpHAnimHierarchyDestroy(own));
    // The count was read before the two releases by hand, so the 4 blocks include those as well as
    // what the destroy frees.
    EXPECT_EQ(RecordingMemory::live, live - 4);

    // A frame's hierarchy goes with the frame.
    RwFrame* f = RwFrameCreate();
    // The frame takes ownership here. Flags and ids may both be null for a single node.
    RpHAnimFrameSetHierarchy(f, RpHAnimHierarchyCreate(1, nullptr, nullptr, 0, 36));
    const long before = RecordingMemory::live;
    RwFrameDestroy(f);
    // Five blocks: the four of a hierarchy with its own matrices, as counted above, and the frame.
    EXPECT_EQ(RecordingMemory::live, before - 5);
}
