// Riding: instant and blended mounts, fade-outs running beside a new
// mount, re-mounting the driver being left, riding a triangle of the
// driver's model, turning with the driver's yaw, and the simple drive.

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "RideFixture.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RwEngine.h"
#include "xEntDrive.h"
#include "xMath.h"

#include <cstdlib>

namespace
{
struct Rider
{
    TestEnt rider{V(1, 2, 0)};
    xEntDrive drv = {};
    Rider() { xEntDriveInit(&drv, &rider.ent); }
    const xVec3& Pos() const { return rider.frame.mat.pos; }
};
} // namespace

TEST(EntDrive, InitClearsTheRecordAndSetsTheRider)
{
    TestEnt a, b;
    xEntDrive drv;
    drv.flags = 3;
    drv.driver = &a.ent;
    drv.oldDriver = &b.ent;
    drv.influenceOfDriver = drv.influenceOfOldDriver = 0.5f;
    drv.introTime = drv.introTimer = drv.outroTime = drv.outroTimer = 1.0f;
    xEntDriveInit(&drv, &b.ent);
    EXPECT_EQ(drv.driven, &b.ent);
    EXPECT_EQ(drv.flags, 0u);
    EXPECT_EQ(drv.driver, nullptr);
    EXPECT_EQ(drv.oldDriver, nullptr);
    EXPECT_EQ(drv.influenceOfDriver + drv.influenceOfOldDriver, 0.0f);
    EXPECT_EQ(drv.introTime + drv.introTimer + drv.outroTime + drv.outroTimer, 0.0f);
}

TEST(EntDrive, AnInstantMountCarriesTheRiderExactlyFromTheFirstUpdate)
{
    TestEnt driver;
    Rider r;
    xEntDriveMount(&r.drv, &driver.ent, -1.0f, nullptr);
    EXPECT_EQ(r.drv.influenceOfDriver, 1.0f);
    EXPECT_EQ(driver.ent.driving_count, 1);

    driver.Place(V(3, 0, 0));
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    ExpectVec(r.Pos(), V(4, 2, 0));
    ExpectVec(r.drv.dLoc, V(3, 0, 0));
    ExpectVec(r.rider.mat.pos, V(4, 2, 0)); // the rider's model follows

    // The rider's own movement between steps is kept: only the driver's
    // motion since the last step is added. A quarter turn of the driver
    // about Y carries the point where the rider was: (1, 2, 0) in the
    // driver turns to (0, 2, -1).
    r.rider.frame.mat.pos.z += 5.0f;
    xMat3x3RotY(&driver.mat, xHALFPI);
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    ExpectVec(r.Pos(), V(4 - 1, 2, 5 - 1));
}

TEST(EntDrive, ABlendedMountFadesInOverTheMountTime)
{
    TestEnt driver;
    Rider r;
    xEntDriveMount(&r.drv, &driver.ent, 1.0f, nullptr);
    EXPECT_EQ(r.drv.influenceOfDriver, 0.0f);

    const f32 expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    f32 x = 1.0f;
    for (int i = 0; i < 5; ++i)
    {
        driver.Place(V(f32(i + 1), 0, 0)); // one unit a step
        xEntDriveUpdate(&r.drv, nullptr, 0.25f, nullptr);
        EXPECT_NEAR(r.drv.influenceOfDriver, expected[i], 1e-6f) << i;
        x += expected[i];
        EXPECT_NEAR(r.Pos().x, x, 1e-4f) << i;
    }
    EXPECT_EQ(r.drv.introTimer, 0.0f);
}

TEST(EntDrive, ADismountFadesOutWhileANewDriverPullsInParallel)
{
    TestEnt a, b;
    Rider r;
    xEntDriveMount(&r.drv, &a.ent, -1.0f, nullptr);
    xEntDriveDismount(&r.drv, 0.5f);
    EXPECT_EQ(a.ent.driving_count, 0);
    EXPECT_EQ(r.drv.oldDriver, &a.ent);
    EXPECT_EQ(r.drv.driver, nullptr);
    EXPECT_EQ(r.drv.outroTimer, 0.5f);
    xEntDriveMount(&r.drv, &b.ent, -1.0f, nullptr);
    EXPECT_EQ(r.drv.oldDriver, &a.ent);

    a.Place(V(1, 0, 0));
    b.Place(V(0, 0, 1));
    xEntDriveUpdate(&r.drv, nullptr, 0.25f, nullptr);
    EXPECT_NEAR(r.drv.influenceOfOldDriver, 0.5f, 1e-6f);
    ExpectVec(r.Pos(), V(1.5f, 2, 1));
    ExpectVec(r.drv.dLoc, V(0.5f, 0, 1));

    // The fade-out ends; only the new driver pulls from then on.
    a.Place(V(2, 0, 0));
    b.Place(V(0, 0, 2));
    xEntDriveUpdate(&r.drv, nullptr, 0.25f, nullptr);
    EXPECT_EQ(r.drv.influenceOfOldDriver, 0.0f);
    ExpectVec(r.Pos(), V(1.5f, 2, 2));
}

TEST(EntDrive, ADismountOverNoTimeEndsAtTheNextUpdateAndForgetsBothDrivers)
{
    TestEnt a;
    Rider r;
    xEntDriveMount(&r.drv, &a.ent, -1.0f, nullptr);
    xEntDriveDismount(&r.drv, 0.0f);
    a.Place(V(5, 0, 0));
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    EXPECT_EQ(r.drv.driver, nullptr);
    EXPECT_EQ(r.drv.oldDriver, nullptr);
    ExpectVec(r.Pos(), V(1, 2, 0));

    // Dismount and update without any driver do nothing.
    xEntDriveDismount(&r.drv, 1.0f);
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    EXPECT_EQ(r.drv.oldDriver, nullptr);
    EXPECT_EQ(a.ent.driving_count, 0);
}

TEST(EntDrive, ReMountingTheDriverBeingLeftResumesFromItsInfluence)
{
    TestEnt a;
    Rider r;
    xEntDriveMount(&r.drv, &a.ent, -1.0f, nullptr);
    xEntDriveDismount(&r.drv, 1.0f);
    xEntDriveUpdate(&r.drv, nullptr, 0.6f, nullptr);
    ASSERT_NEAR(r.drv.influenceOfOldDriver, 0.4f, 1e-5f);

    xEntDriveMount(&r.drv, &a.ent, 1.0f, nullptr);
    EXPECT_EQ(r.drv.driver, &a.ent);
    EXPECT_EQ(r.drv.oldDriver, nullptr);
    EXPECT_EQ(r.drv.influenceOfOldDriver, 0.0f);
    EXPECT_NEAR(r.drv.influenceOfDriver, 0.4f, 1e-5f);
    EXPECT_NEAR(r.drv.introTimer, 0.6f, 1e-5f);
    EXPECT_EQ(a.ent.driving_count, 1);
    xEntDriveUpdate(&r.drv, nullptr, 0.3f, nullptr);
    EXPECT_NEAR(r.drv.influenceOfDriver, 0.7f, 1e-5f);
}

TEST(EntDrive, AMountOverNoTimeIsAnInstantMount)
{
    TestEnt a;
    Rider r;
    xEntDriveMount(&r.drv, &a.ent, 0.0f, nullptr);
    a.Place(V(2, 0, 0));
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    EXPECT_EQ(r.drv.driver, &a.ent);
    ExpectVec(r.Pos(), V(3, 2, 0));
    xEntDriveDismount(&r.drv, 0.0f);
    EXPECT_EQ(a.ent.driving_count, 0);
}

TEST(EntDrive, InYawModeTheRiderTurnsWithTheDriver)
{
    TestEnt driver;
    Rider r;
    r.drv.flags = k_XENTDRIVE_ORIENT;
    xEntDriveMount(&r.drv, &driver.ent, -1.0f, nullptr);
    EXPECT_NEAR(r.drv.yawInDriver, 0.0f, 1e-5f);

    // A scaled driver turns the same.
    xMat3x3RotY(&driver.mat, xHALFPI);
    driver.mat.right *= 2.0f;
    driver.mat.up *= 2.0f;
    driver.mat.at *= 2.0f;
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    xMat3x3 expect;
    xMat3x3RotY(&expect, xHALFPI);
    ExpectVec(r.rider.frame.mat.right, expect.right);
    ExpectVec(r.rider.frame.mat.at, expect.at);
    EXPECT_NEAR(r.drv.yawInDriver, xHALFPI, 1e-4f);

    // Turning on across zero takes the short way round.
    xMat3x3RotY(&driver.mat, 0.1f);
    xMat3x3RotY(&r.rider.frame.mat, 0.0f);
    r.drv.yawInDriver = x2PI - 0.1f;
    xEntDriveUpdate(&r.drv, nullptr, 0.1f, nullptr);
    xMat3x3RotY(&expect, 0.2f);
    ExpectVec(r.rider.frame.mat.at, expect.at);
}

namespace
{
// The 3-D kit with one single-triangle model, for riding on a triangle.
class EntDriveTri : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSReset(true);
        PlatformTest_RwReset();
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        ASSERT_NE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576), 0);
        geom = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        ASSERT_NE(geom, nullptr);
        RpGeometryLock(geom, rpGEOMETRYLOCKALL);
        RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geom, 0));
        v[0] = RwV3d{0, 0, 0};
        v[1] = RwV3d{3, 0, 0};
        v[2] = RwV3d{0, 0, 3};
        RpTriangle* t = RpGeometryGetTriangles(geom);
        t[0].vertIndex[0] = 0;
        t[0].vertIndex[1] = 1;
        t[0].vertIndex[2] = 2;
        t[0].matIndex = 0;
        RpGeometryUnlock(geom);
        atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, geom, 0);
        driver.model.Data = atomic;
    }
    void TearDown() override
    {
        RpAtomicDestroy(atomic); // drops its reference to the geometry
        RpGeometryDestroy(geom);
        PlatformTest_RwReset();
    }

    RpGeometry* geom = nullptr;
    RpAtomic* atomic = nullptr;
    TestEnt driver;
};
} // namespace

TEST_F(EntDriveTri, ARiderOnATriangleFollowsTheTrianglesPoint)
{
    // The rider stands one unit above the triangle's centroid (1, 0, 1).
    TestEnt rider(V(1, 1, 1));
    xEntDrive drv;
    xEntDriveInit(&drv, &rider.ent);
    xCollis floor = {};
    floor.flags = k_HIT_IT | k_HIT_CALC_TRI;
    floor.tri.index = 0;
    floor.tri.r = 2.0f / 3.0f;
    floor.tri.d = 0.5f;
    xEntDriveMount(&drv, &driver.ent, -1.0f, &floor);
    ASSERT_TRUE(drv.flags & k_XENTDRIVE_TRI_MODE);
    ExpectVec(drv.tri.loc, V(1, 0, 1));

    // The driver tips over about its x axis and moves: the rider keeps
    // standing above the moved point, not turning about the driver's origin.
    xMat3x3RotX(&driver.mat, 0.5f);
    driver.mat.pos = V(2, 1, 0);
    xEntDriveUpdate(&drv, nullptr, 0.1f, nullptr);
    xVec3 point, local = V(1, 0, 1);
    xMat4x3ToWorld(&point, &driver.mat, &local);
    ExpectVec(rider.frame.mat.pos, V(point.x, point.y + 1.0f, point.z));

    // A contact that has moved to another part of the triangle is taken up.
    floor.tri.r = 0.0f;
    floor.tri.d = 0.0f;
    xEntDriveUpdate(&drv, nullptr, 0.1f, nullptr);
    EXPECT_EQ(drv.tri.tri_data.r, 0.0f);
    ExpectVec(drv.tri.loc, V(0, 0, 0));

    // Dismounting leaves the triangle.
    xEntDriveDismount(&drv, 0.5f);
    EXPECT_FALSE(drv.flags & k_XENTDRIVE_TRI_MODE);
}

TEST(EntDrive, TheSimpleDriveReportsTheDriversMotionOfTheCarriedMatrix)
{
    TestEnt driver(V(0, 0, 0));
    xMat4x3 goo;
    Identity(goo);
    goo.pos = V(1, 0, 0);
    xEntDriveSimple drv;
    xEntDriveSimpleInit(&drv, &goo);
    EXPECT_EQ(drv.driver, nullptr);
    xEntDriveSimpleMount(&drv, &driver.ent);

    xMat3x3RotY(&driver.mat, xHALFPI); // x turns to -z
    xEntDriveSimpleUpdate(&drv, 0.1f);
    ExpectVec(drv.dpos, V(-1, 0, -1));
    goo.pos += drv.dpos;
    xEntDriveSimplePostUpdate(&drv);
    xEntDriveSimpleUpdate(&drv, 0.1f);
    ExpectVec(drv.dpos, V(0, 0, 0));
}

TEST(EntDrive, MissingRecordsAreReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Rider r;
    xEntDrive loose;
    xEntDriveInit(&loose, nullptr);
    TestEnt a;
    const std::string out = CapturePrinted([&] {
        xEntDriveMount(&r.drv, nullptr, 1.0f, nullptr);
        xEntDriveMount(&loose, &a.ent, 1.0f, nullptr);
    });
    EXPECT_NE(out.find("driver"), std::string::npos);
    EXPECT_NE(out.find("drv->driven"), std::string::npos);
    EXPECT_EQ(a.ent.driving_count, 0);
    EXPECT_EQ(loose.driver, nullptr);
}
