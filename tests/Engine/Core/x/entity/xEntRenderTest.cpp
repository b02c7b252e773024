// The default render hook's decisions (drawn, culled, shadow list), the
// shadow parameters, the opacity fade, the look-at orientation and the
// surface texture-animation switch.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RwTypes.h"
#include "xBound.h"
#include "RpClump.h"
#include "xEnt.h"
#include "xEntModel.h"
#include "xEntRender.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xShadow.h"
#include "xShadowList.h"
#include "zBase.h"
#include "zMain.h"
#include "zSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

// An entity with a one-instance model chain, visible and enabled.
struct RenderTest : ::testing::Test
{
    // GoogleTest builds a new fixture object for each test, so these zeroed records can be changed
    // freely and nothing in them carries over to the next test.
    xEntAsset asset = {};
    xEnt ent = {};
    xMat4x3 mat = {};
    xModelInstance model = {};
    xEntShadow shadow = {};
    xBox animBox = {};

    void SetUp() override
    {
        // The arena is created first, then the memory manager, then the entity scene. TearDown
        // closes the scene before the memory manager, the reverse of this order.
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xEntSceneInit();
        asset.base.id = 0x42;
        asset.base.baseType = eBaseTypeStatic;
        asset.base.baseFlags = k_XBASE_ENABLED;
        asset.flags = 0x01;
        asset.scale = V(1, 1, 1);
        xEntInit(&ent, &asset);
        ent.flags |= 0x01;
        mat.right = V(1, 0, 0);
        mat.up = V(0, 1, 0);
        mat.at = V(0, 0, 1);
        // The model and the bound are filled in after xEntInit, so nothing the initialisation
        // resets can undo them.
        model.Mat = &mat;
        model.Alpha = 1.0f;
        ent.model = &model;
        ent.bound.type = k_XBOUNDTYPE_SPHERE;
        // The three coordinates differ, so a mixed-up axis shows in the centre checks below.
        ent.bound.sph.center = V(1, 2, 3);
        ent.bound.sph.r = 1.0f;
        // The shadow list and the invisible-walls switch are globals that outlive the fixture.
        // Both are reset here so that an earlier test cannot change which entities are drawn or
        // listed.
        xShadow_ListClear();
        gDrawInvisibleWalls = 0;
    }

    void TearDown() override
    {
        xShadow_ListClear();
        xEntSceneExit();
        xMemExit();
    }

    // Changes the type on the live entity only; the asset stays static. It works after xEntInit
    // because the code under test reads the type from the entity at the time of the call.
    void As(u8 baseType) { ent.baseType = baseType; }
};

TEST_F(RenderTest, ShadowListTakesPlayersAndNPCEntitiesWithAShadowOnly)
{
    struct Case
    {
        u8 baseType;
        u8 flags;
        bool hasShadow;
        bool listed;
    };
    // A row is listed only with a player or NPC-entity type, a shadow record and flag 0x20 clear.
    // The static row has a shadow and is still left out, so the type matters by itself.
    const Case cases[] = {
        {eBaseTypePlayer, 0x01, true, true},
        {eBaseTypePlayer, 0x01, false, false},
        {eBaseTypeNPCEntity, 0x01, true, true},
        {eBaseTypeNPCEntity, 0x21, true, false}, // flag 0x20: ordinary cull, no shadow
        {eBaseTypeStatic, 0x01, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "baseType " << int(c.baseType) << " flags " << int(c.flags));
        xShadow_ListClear();
        As(c.baseType);
        ent.flags = c.flags;
        ent.entShadow = c.hasShadow ? &shadow : nullptr;
        // Preset to culled, so the 0 expected after the call proves that xEntRender cleared it.
        // That holds for the unlisted rows too: they are drawn, just without a shadow entry.
        ent.isCulled = 1;
        xEntRender(&ent);
        EXPECT_EQ(ent.isCulled, 0);
        EXPECT_EQ(xShadow_ListCount(), c.listed ? 1u : 0u);
        if (c.listed)
        {
            EXPECT_EQ(xShadow_ListGet(0), &ent);
        }
    }
}

TEST_F(RenderTest, ShadowListEmptiesEachFrame)
{
    As(eBaseTypePlayer);
    ent.entShadow = &shadow;
    // Three rounds show that the list can be filled and emptied repeatedly, not just from its
    // initial state.
    for (int frame = 0; frame < 3; frame++)
    {
        xShadowManager_PreRender();
        // The same entity is submitted every time. The list does not filter duplicates, so
        // XSHADOW_LIST_MAX calls fill it and the last five find it full.
        for (u32 i = 0; i < XSHADOW_LIST_MAX + 5; i++)
        {
            xEntRender(&ent);
        }
        EXPECT_EQ(xShadow_ListCount(), XSHADOW_LIST_MAX); // a full list drops the rest
        xShadowManager_Render();
        EXPECT_EQ(xShadow_ListCount(), 0u);
    }
}

TEST_F(RenderTest, UndrawableEntitiesAreLeftAlone)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A player with a shadow would be listed if it were drawn, which gives the zero counts below
    // their meaning.
    As(eBaseTypePlayer);
    ent.entShadow = &shadow;

    ent.isCulled = 1;
    // Each obstacle is removed before the next is set up, so a single cause explains each result:
    // first the model flag, then the hidden entity, then the missing model. isCulled stays 1
    // throughout because an undrawable entity returns before the cull result is written.
    model.Flags = XMODEL_FLAG_NO_RENDER;
    xEntRender(&ent);
    EXPECT_EQ(ent.isCulled, 1);
    EXPECT_EQ(xShadow_ListCount(), 0u);

    model.Flags = 0;
    xEntHide(&ent);
    xEntRender(&ent);
    EXPECT_EQ(ent.isCulled, 1);
    EXPECT_EQ(xShadow_ListCount(), 0u);

    xEntShow(&ent);
    ent.model = nullptr;
    xEntRender(&ent);
    EXPECT_EQ(ent.isCulled, 1);
    EXPECT_EQ(xShadow_ListCount(), 0u);

    // A null entity prints the failed condition and the call returns, so the test can go on and
    // search the captured text.
    const std::string report = CapturePrinted([] { xEntRender(nullptr); });
    EXPECT_NE(report.find("ent != nullptr"), std::string::npos);
}

TEST_F(RenderTest, BoundShadowRadius)
{
    struct Case
    {
        u8 baseType;
        f32 sphereRadius;
        f32 shadowRadius; // entShadow radius for the asked kind, 0: none
        f32 expected;
    };
    // A sphere of radius 1 gives 2.4, and a player gets twice that, 4.8. A radius of 0.005 would
    // scale to 0.012 but yields the flat 2.0 instead, or 4.0 for a player. A positive radius in
    // the shadow record, 3.5 here, is used as it stands without the player doubling, while -1 is
    // ignored and the bound decides.
    const Case cases[] = {
        {eBaseTypeStatic, 0.005f, 0.0f, 2.0f}, {eBaseTypePlayer, 0.005f, 0.0f, 4.0f},
        {eBaseTypeStatic, 1.0f, 0.0f, 2.4f},   {eBaseTypePlayer, 1.0f, 0.0f, 4.8f},
        {eBaseTypePlayer, 1.0f, 3.5f, 3.5f},   {eBaseTypeStatic, 1.0f, -1.0f, 2.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "baseType " << int(c.baseType) << " r " << c.sphereRadius);
        As(c.baseType);
        ent.bound.sph.r = c.sphereRadius;
        shadow.radius[RADIUS_RASTER] = c.shadowRadius;
        // The -1 row still attaches the record, so it tests a negative radius rather than a
        // missing shadow.
        ent.entShadow = c.shadowRadius != 0.0f ? &shadow : nullptr;
        xVec3 center, radius;
        f32 r, strength;
        zEntGetShadowParams(&ent, &center, &radius, &strength, RADIUS_RASTER);
        EXPECT_FLOAT_EQ(radius.x, c.expected);
        EXPECT_FLOAT_EQ(radius.y, c.expected);
        EXPECT_FLOAT_EQ(radius.z, c.expected);
        EXPECT_FLOAT_EQ(center.x, 1.0f);
        EXPECT_FLOAT_EQ(center.z, 3.0f);
        // The scalar overload must agree with the vector one, whose three components are equal for
        // an entity without bones.
        zEntGetShadowParams(&ent, &center, &r, &strength, RADIUS_RASTER);
        EXPECT_FLOAT_EQ(r, c.expected);
    }
}

TEST_F(RenderTest, BoxBoundShadowRadiusUsesTheBoxExtent)
{
    ent.bound.type = k_XBOUNDTYPE_BOX;
    ent.bound.box.box.lower = V(0, 0, 0);
    ent.bound.box.box.upper = V(1, 2, 3);
    ent.bound.box.center = V(0.5f, 1, 1.5f);
    xVec3 center;
    f32 r, strength;
    zEntGetShadowParams(&ent, &center, &r, &strength, RADIUS_CACHE);
    // For sides of 1, 2 and 3 this comes to about 2.405. The entity is static, so no player
    // doubling applies.
    EXPECT_FLOAT_EQ(r, 2.4f * 0.167f * 6.0f);
    EXPECT_FLOAT_EQ(center.y, 1.0f);
}

TEST_F(RenderTest, BonedShadowUsesTheAnimationBox)
{
    // The bone count and the combined animation box together move the calculation from the bound
    // to the box. The bound's centre has y = 2, so the 0.5 expected below can only come from the
    // box.
    model.BoneCount = 2;
    model.combinedAnimBound = &animBox;
    animBox.lower = V(-1, 0, -2);
    animBox.upper = V(3, 1, 1);
    model.Alpha = 0.5f;

    xVec3 center, radius;
    f32 strength;
    zEntGetShadowParams(&ent, &center, &radius, &strength, RADIUS_CACHE);
    // The box spans -1 to 3, 0 to 1 and -2 to 1, which puts its centre at (1, 0.5, -0.5) with half
    // sizes 2, 0.5 and 1.5. The model matrix is the identity at the origin, so these are world
    // values as well.
    EXPECT_FLOAT_EQ(center.x, 1.0f);
    EXPECT_FLOAT_EQ(center.y, 0.5f);
    EXPECT_FLOAT_EQ(center.z, -0.5f);
    // RADIUS_CACHE enlarges each half size by 1.5, RADIUS_RASTER only by 1.016.
    EXPECT_FLOAT_EQ(radius.x, 2.0f * 1.5f);
    EXPECT_FLOAT_EQ(radius.y, 0.5f * 1.5f);
    EXPECT_FLOAT_EQ(radius.z, 1.5f * 1.5f);
    // Strength follows the model's alpha here: half of 0.3 at alpha 0.5. The scalar raster call
    // below reports the full 0.3 at the same alpha.
    EXPECT_FLOAT_EQ(strength, 0.15f);
    zEntGetShadowParams(&ent, &center, &radius, &strength, RADIUS_RASTER);
    EXPECT_FLOAT_EQ(radius.x, 2.0f * 1.016f);

    // Scalar form: the larger of half the height and half the horizontal
    // diagonal (sqrt(16 + 9) / 2 = 2.5).
    f32 r;
    zEntGetShadowParams(&ent, &center, &r, &strength, RADIUS_RASTER);
    EXPECT_FLOAT_EQ(r, 2.5f * 1.016f);
    EXPECT_FLOAT_EQ(strength, 0.3f);
    // This model ID has a fixed raster radius: 1.25 replaces the 2.54 computed from the same box.
    model.modelID = 0x729A325D;
    zEntGetShadowParams(&ent, &center, &r, &strength, RADIUS_RASTER);
    EXPECT_FLOAT_EQ(r, 1.25f);

    // The NPC type overrides the alpha-based strength, giving 1.0 although alpha is still 0.5.
    As(eBaseTypeNPC);
    zEntGetShadowParams(&ent, &center, &radius, &strength, RADIUS_CACHE);
    EXPECT_FLOAT_EQ(strength, 1.0f);
}

TEST_F(RenderTest, OpacityFadeClampsAndDropsPipeFlagsOnce)
{
    constexpr u32 kFadeFlags = 0x30;
    xEntOpacity op;
    xEntOpacityInit(&op, &ent);
    EXPECT_FLOAT_EQ(op.startAlpha, 1.0f);
    EXPECT_FLOAT_EQ(op.endAlpha, 1.0f);
    EXPECT_EQ(op.deltaOpacity, 0.0f);

    // The fade runs from 1 to 0 at 2 per second. After 0.25 s alpha is 1 - 0.5 = 0.5; another 0.3
    // s would take it to -0.1, so it stops at the end value.
    op.endAlpha = 0.0f;
    op.deltaOpacity = -2.0f;
    op.oldPipeFlags = kFadeFlags;
    // Bit 0x1 lies outside the fade flags and must survive when they are dropped. They are dropped
    // only on the update that reaches the end, not while alpha is still moving.
    model.Pipe.Flags = kFadeFlags | 0x1;

    xEntOpacityUpdate(&op, &ent, 0.25f);
    EXPECT_FLOAT_EQ(model.Alpha, 0.5f);
    EXPECT_EQ(model.Pipe.Flags, kFadeFlags | 0x1);
    xEntOpacityUpdate(&op, &ent, 0.3f); // overshoots: clamped to 0
    EXPECT_EQ(model.Alpha, 0.0f);
    EXPECT_EQ(model.Pipe.Flags, 0x1u);

    // Done: further updates change nothing, not even flags set again.
    model.Pipe.Flags = kFadeFlags;
    xEntOpacityUpdate(&op, &ent, 1.0f);
    EXPECT_EQ(model.Alpha, 0.0f);
    EXPECT_EQ(model.Pipe.Flags, kFadeFlags);

    // Without a model, Init falls back to a start alpha of 0. The last update has no check after
    // it: it only has to return without using the missing model.
    ent.model = nullptr;
    xEntOpacityInit(&op, &ent);
    EXPECT_EQ(op.startAlpha, 0.0f);
    xEntOpacityUpdate(&op, &ent, 1.0f);
}

TEST_F(RenderTest, LookAtKeepsAxisLengths)
{
    for (bool worldUp : {false, true})
    {
        SCOPED_TRACE(worldUp);
        // Axis lengths of 2, 3 and 4 reveal any axis that is normalised or given another's length.
        // The position is off the origin, so the direction has to be target minus position, (0,
        // 10, 10), not the target itself.
        RwMatrixTag m = {};
        m.right = {2, 0, 0};
        m.up = {0, 3, 0};
        m.at = {0, 0, 4};
        m.pos = {1, 1, 1};
        xMat4x3 target = {};
        target.pos = V(1, 11, 11); // up and ahead at 45 degrees

        zEntSetOrientation(target, &m, worldUp);
        auto len = [](const RwV3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
        EXPECT_NEAR(len(m.right), 2.0f, 1e-5f);
        EXPECT_NEAR(len(m.up), 3.0f, 1e-5f);
        EXPECT_NEAR(len(m.at), 4.0f, 1e-5f);
        // right = world up x at points along +x.
        EXPECT_NEAR(m.right.x, 2.0f, 1e-5f);
        if (worldUp)
        {
            // at stays horizontal, up keeps its old direction.
            EXPECT_NEAR(m.at.y, 0.0f, 1e-5f);
            EXPECT_NEAR(m.at.z, 4.0f, 1e-5f);
            EXPECT_NEAR(m.up.y, 3.0f, 1e-5f);
        }
        else
        {
            // The unit direction is (0, s, s) with s about 0.707. Scaled by 4 it gives at = (0,
            // 2.83, 2.83), and the perpendicular up of length 3 is (0, 2.12, -2.12).
            const f32 s = std::sqrt(0.5f);
            EXPECT_NEAR(m.at.y, 4.0f * s, 1e-5f);
            EXPECT_NEAR(m.at.z, 4.0f * s, 1e-5f);
            EXPECT_NEAR(m.up.y, 3.0f * s, 1e-5f);
            EXPECT_NEAR(m.up.z, -3.0f * s, 1e-5f);
        }
    }
}

TEST_F(RenderTest, PipelineRestoreSwitchFollowsTheTextureAnimation)
{
    // Made-up addresses serve as textures because the test only compares them and never reads
    // through them.
    RwTexture* frames[3] = {reinterpret_cast<RwTexture*>(0x10), reinterpret_cast<RwTexture*>(0x20),
                            reinterpret_cast<RwTexture*>(0x30)};
    zSurfaceProps props{nullptr};
    xSurface surf;
    surf.moprops = &props;
    model.Surf = &surf;

    props.texanim[0].txtr_animList = frames;
    props.texanim[0].txtr_animCount = 3;
    // Three frames make index 2 the last valid one, so the step to 3 tests the exact edge.
    props.texanim[0].group_idx = 2;
    EXPECT_EQ(LocateSurfTexture_TexAnim(&props, 0), frames[2]);
    props.texanim[0].group_idx = 3; // past the list: no frame
    EXPECT_EQ(LocateSurfTexture_TexAnim(&props, 0), nullptr);
    props.texanim[0].group_idx = 2;
    EXPECT_EQ(LocateSurfTexture_TexAnim(&props, 1), nullptr); // no frame list

    // Frames exist but the group is off: nothing to restore.
    xEntSetupPipeline(&model);
    EXPECT_FALSE(setMaterialTextureRestore);

    // The switch needs both a frame to show and this flag; the frame has been in place since
    // group_idx went back to 2.
    props.texanim_flags = SURF_TEXANIM_ON;
    xEntSetupPipeline(&model);
    EXPECT_TRUE(setMaterialTextureRestore);
    xEntRestorePipeline(&model);
    EXPECT_FALSE(setMaterialTextureRestore);

    // Every setup starts by clearing the switch, surface or not.
    xEntSetupPipeline(&model);
    // The setup just above turned the switch on, so the false below shows it being cleared even
    // though there is no surface to look at.
    model.Surf = nullptr;
    xEntSetupPipeline(&model);
    EXPECT_FALSE(setMaterialTextureRestore);
}
TEST_F(RenderTest, LoadingReusesTheOldChainAndAllocatesTheRest)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    RpAtomic a[3] = {};
    // The link decides the length: a[2] is left unlinked, so the first chain has two atomics,
    // while b has three.
    a[0].clumpNext = &a[1];
    RpAtomic b[3] = {};
    b[0].clumpNext = &b[1];
    b[1].clumpNext = &b[2];

    // Outside the pools, as the scene loader allocates.
    xModelInstStaticAlloc = 1;
    xModelInstance* root = xEntLoadModel(&ent, &a[0]);
    ASSERT_NE(root, nullptr);
    xModelInstance* second = root->Next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Next, nullptr);

    // A stale flag that the reload must wipe; the root is expected to hold only the render and
    // evaluate bits afterwards.
    root->Flags = 0x0400;
    xModelInstance* again = xEntLoadModel(&ent, &b[0], root);
    xModelInstStaticAlloc = 0;
    EXPECT_EQ(again, root);
    EXPECT_EQ(ent.model, root);
    EXPECT_EQ(root->Data, &b[0]);
    EXPECT_EQ(root->Flags, ModelInstance_Render | ModelInstance_Eval);
    // The two old instances are kept and pointed at b[0] and b[1]; only b[2] needs a new instance,
    // appended at the end.
    ASSERT_EQ(root->Next, second);
    EXPECT_EQ(second->Data, &b[1]);
    xModelInstance* third = second->Next;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Data, &b[2]);
    // Children carry the multi-atomic flag and point straight at the root, even the third, which
    // follows the second in the chain. The root itself has no such flag.
    for (xModelInstance* child : {second, third})
    {
        EXPECT_EQ(child->Flags & ~(ModelInstance_Render | ModelInstance_Eval), XMODEL_FLAG_MULTI_ATOMIC);
        EXPECT_EQ(child->Parent, root);
    }
    EXPECT_EQ(third->Next, nullptr);

    // A null model is reported and returns null, and the entity keeps the chain it had.
    const std::string report = CapturePrinted([&] { EXPECT_EQ(xEntLoadModel(&ent, nullptr), nullptr); });
    EXPECT_NE(report.find("imodel"), std::string::npos);
    EXPECT_EQ(ent.model, root);
}
} // namespace
