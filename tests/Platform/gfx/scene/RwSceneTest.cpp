// Frames, matrices, and worlds and lights as containers.

#include "GfxFixture.h"
#include "RpClump.h"
#include "RpWorld.h"

#include <cmath>

TEST_F(GfxTest, FrameLtmFollowsItsParentsAndADirectWriteStandsUntilTheNextChange)
{
    ASSERT_TRUE(Init());
    RwFrame* parent = RwFrameCreate();
    RwFrame* child = RwFrameCreate();
    RwFrameAddChild(parent, child);
    const RwV3d up{0, 1, 0};
    const RwV3d ten{10, 0, 0};
    RwFrameRotate(parent, &up, 90.0f, rwCOMBINEREPLACE); // local x turns to -z
    // Post-concatenation applies the move after the turn, so it runs along world x. The child's
    // local (1, 0, 0) first turns to (0, 0, -1) and is then moved by 10, which gives the x of 10
    // and z of -1 checked below.
    RwFrameTranslate(parent, &ten, rwCOMBINEPOSTCONCAT);
    const RwV3d one{1, 0, 0};
    RwFrameTranslate(child, &one, rwCOMBINEREPLACE);
    const RwMatrix* ltm = RwFrameGetLTM(child);
    EXPECT_NEAR(ltm->pos.x, 10.0f, 1e-5f);
    EXPECT_NEAR(ltm->pos.z, -1.0f, 1e-5f);

    // Moving the parent reaches the child.
    RwFrameTranslate(parent, &ten, rwCOMBINEPOSTCONCAT);
    // No sync is called between the move and this read: asking for the LTM is enough to bring the
    // parent's change in.
    EXPECT_NEAR(RwFrameGetLTM(child)->pos.x, 20.0f, 1e-5f);

    // A directly written LTM stands until the frame changes.
    RwFrameGetLTM(child)->pos.y = 5.0f;
    RwMatrixUpdate(RwFrameGetLTM(child));
    // The direct write did not mark the frame as changed, so this sync leaves the matrix alone and
    // the 5 stays.
    _rwFrameSyncDirty();
    EXPECT_EQ(RwFrameGetLTM(child)->pos.y, 5.0f);
    // This marks the frame as changed. The next read rebuilds the LTM from the parent and the
    // local matrix, neither of which has a y offset, so the 5 is lost.
    RwFrameUpdateObjects(child);
    EXPECT_EQ(RwFrameGetLTM(child)->pos.y, 0.0f);

    RwMatrix inv, prod;
    ASSERT_NE(RwMatrixInvert(&inv, RwFrameGetLTM(child)), nullptr);
    RwMatrixMultiply(&prod, RwFrameGetLTM(child), &inv);
    EXPECT_TRUE(RwMatrixIsIdentity(&prod));
    EXPECT_EQ(RwFrameAddChild(child, parent), nullptr); // no cycles
    RwFrameDestroyHierarchy(parent);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITFRAME), 0u);
}

TEST_F(GfxTest, WorldHoldsCamerasLightsAndClumpsAndLetsGoOfThem)
{
    ASSERT_TRUE(Init());
    // RwBBox takes the upper corner first, then the lower one.
    RwBBox box{{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorldCreate(&box);
    RwCamera* cam = RwCameraCreate();
    RpLight* light = RpLightCreate(rpLIGHTPOINT);
    RwFrame* frame = RwFrameCreate();
    RpClump* clump = RpClumpCreate();
    ASSERT_TRUE(world && cam && light && frame && clump);
    EXPECT_EQ(RpLightCreate(7), nullptr);
    RpLightSetFrame(light, frame);
    const RwRGBAReal red{1, 0, 0, 1};
    RpLightSetColor(light, &red);
    RpWorldAddLight(world, light);
    RpWorldAddCamera(world, cam);
    RpWorldAddClump(world, clump);
    EXPECT_EQ(RpWorldGetNumLights(world), 1);
    EXPECT_EQ(RwCameraGetWorld(cam), world);

    RwCameraDestroy(cam); // leaves the world by itself
    EXPECT_EQ(RpWorldGetNumCameras(world), 0);
    // The world does not own its lights and clumps. Destroying it only detaches them, so both
    // still need their own destroy calls below.
    EXPECT_TRUE(RpWorldDestroy(world));
    EXPECT_EQ(RpLightGetWorld(light), nullptr); // still alive, out of the world
    EXPECT_EQ(RpLightGetFrame(light), frame);
    EXPECT_EQ(clump->world, nullptr);

    // A null render callback puts the default back, and it reads back.
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetRenderCallBack(atomic, nullptr);
    EXPECT_EQ(RpAtomicGetRenderCallBack(atomic), AtomicDefaultRenderCallBack);
    RpClumpAddAtomic(clump, atomic);
    RpLightDestroy(light);
    RwFrameDestroy(frame);
    // The atomic has no destroy call of its own: it goes with the clump it was added to, which the
    // counts below confirm.
    RpClumpDestroy(clump);
    for (int k = 0; k < rwKITOBJECTKINDS; k++)
    {
        EXPECT_EQ(PlatformTest_RwObjectCount(RwKitObjectKind(k)), 0u) << k;
    }
}

TEST_F(GfxTest, WorldMaterialsAreListedInOrderAndHeldUntilTheWorldGoes)
{
    ASSERT_TRUE(Init());
    RwBBox box{{10, 10, 10}, {-10, -10, -10}};
    RpWorld* world = RpWorldCreate(&box);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(RpWorldGetNumMaterials(world), 0);
    RpMaterial* made[20];
    for (int i = 0; i < 20; i++) // past the first room of 16
    {
        made[i] = RpMaterialCreate();
        // The return value is the index of the new material, and it must go on counting when the
        // list has to grow.
        EXPECT_EQ(RpWorldAddMaterial(world, made[i]), i);
        RpMaterialDestroy(made[i]); // the world's reference keeps it
    }
    // A null material is refused with -1 and takes no slot, so the count stays at 20.
    EXPECT_EQ(RpWorldAddMaterial(world, nullptr), -1);
    EXPECT_EQ(RpWorldGetNumMaterials(world), 20);
    EXPECT_EQ(RpWorldGetMaterial(world, 17), made[17]);
    EXPECT_EQ(RpWorldGetMaterial(world, 20), nullptr);
    EXPECT_EQ(RpWorldGetMaterial(world, -1), nullptr);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITMATERIAL), 20u);
    RpWorldDestroy(world);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITMATERIAL), 0u);
}
