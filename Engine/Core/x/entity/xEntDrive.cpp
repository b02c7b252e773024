/*
 * Carries one entity along with another that it rides, by adding the driver's motion since the
 * last step to the rider's own position. The rider's place is kept twice, as a world position and
 * as a point in the driver's space; putting the local point back through the driver's present
 * matrix and subtracting the world position gives the motion. The full drive blends between a
 * driver being left and a current one by two influences from 0 to 1, and can turn the rider or
 * follow a triangle. Initialise, mount, then update per step; each update ends by anchoring the
 * rider afresh. The simple drive only reports the displacement and leaves the move to its caller.
 */
#include "xEntDrive.h"

#include "xModelBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xVec3.h"

#include <cmath>

namespace
{
// The placement a rider follows: the driver's model matrix, so the rider
// follows what was drawn; a driver without a model is followed by its
// frame.
const xMat4x3* DriverMat(const xEnt* driver)
{
    if (!driver)
    {
        return nullptr;
    }
    if (driver->model && driver->model->Mat)
    {
        return driver->model->Mat;
    }
    return driver->frame ? &driver->frame->mat : nullptr;
}

// Without a matrix the point passes through unchanged here and in ToWorld, so the round trip
// yields no displacement and the rider stays put.
void ToLocal(xVec3& out, const xEnt* driver, const xVec3& p)
{
    const xMat4x3* m = DriverMat(driver);
    if (m)
    {
        xMat4x3ToLocal(&out, m, &p);
    }
    else
    {
        out = p;
    }
}

void ToWorld(xVec3& out, const xEnt* driver, const xVec3& p)
{
    const xMat4x3* m = DriverMat(driver);
    if (m)
    {
        xMat4x3ToWorld(&out, m, &p);
    }
    else
    {
        out = p;
    }
}

// A unit row: rows already of unit length are kept, vanishing rows become
// up.
xVec3 NormRow(const xVec3& row)
{
    const f32 len2 = row.length2();
    if (std::fabs(len2 - 1.0f) <= 0.00001f)
    {
        return row;
    }
    if (len2 <= 0.00001f)
    {
        return xVec3::m_UnitAxisY;
    }
    // A row (0, 0, 2) has squared length 4 and is multiplied by 0.5. The earlier test on tiny
    // lengths keeps this division away from zero.
    xVec3 o = row;
    o *= 1.0f / xsqrt(len2);
    return o;
}

// The driver's yaw from its model matrix with normalised rows.
f32 DriverYaw(const xEnt* driver)
{
    const xMat4x3* m = DriverMat(driver);
    if (!m)
    {
        return 0.0f;
    }
    // The rows are normalised in a copy, so scale in the driver's matrix does not reach the angle
    // extraction and the matrix itself stays as it was.
    xMat3x3 n;
    xMat3x3Identity(&n);
    n.right = NormRow(m->right);
    n.up = NormRow(m->up);
    n.at = NormRow(m->at);
    xVec3 ypr;
    xMat3x3GetEuler(&n, &ypr);
    return ypr.x;
}

// A triangle anchor can only be followed on a driver whose model is there.
bool HasTriModel(const xEnt* driver)
{
    return driver && driver->model && driver->model->Mat;
}

// Undoes the count added by xEntDriveMount; the test keeps it from going below zero.
void DecRiders(xEnt* ent)
{
    if (ent && ent->driving_count > 0)
    {
        ent->driving_count = ent->driving_count - 1;
    }
}
} // namespace

void xEntDriveInit(xEntDrive* drv, xEnt* driven)
{
    xASSERTMSG(drv, "drv");
    if (!drv)
    {
        return;
    }
    drv->driven = driven;
    drv->flags = 0;
    drv->driver = nullptr;
    drv->oldDriver = nullptr;
    drv->influenceOfDriver = 0.0f;
    drv->influenceOfOldDriver = 0.0f;
    drv->introTime = 0.0f;
    drv->introTimer = 0.0f;
    drv->outroTime = 0.0f;
    drv->outroTimer = 0.0f;
}

// Takes hold of a driver and records the rider's place in its space. The pointer in coll is kept
// for triangle mode and read again by later updates, so the record must live as long as the mount
// does.
void xEntDriveMount(xEntDrive* drv, xEnt* driver, f32 mountTime, const xCollis* coll)
{
    xASSERTMSG(drv, "drv");
    xASSERTMSG(driver, "driver");
    xASSERTMSG(!drv || drv->driven, "drv->driven");
    xASSERTMSG(!drv || !drv->driven || drv->driven->frame, "drv->driven->frame");
    if (!drv || !driver || !drv->driven || !drv->driven->frame)
    {
        return;
    }

    drv->dLoc.assign(0.0f, 0.0f, 0.0f);

    // A mount time of 0 mounts at once: no fade-in would ever start, and
    // the driver would be dropped at the next step with its rider counted.
    const bool instant = mountTime <= 0.0f;

    if (driver == drv->oldDriver && drv->influenceOfOldDriver != 0.0f)
    {
        // Back onto the driver being left: the blend resumes where the
        // fade-out stood.
        drv->driver = driver;
        driver->driving_count = driver->driving_count + 1;
        if (!instant)
        {
            drv->influenceOfDriver = drv->influenceOfOldDriver;
            // The timer is set to match the influence already reached. With 0.25 left and a mount
            // time of 2, it starts at 1.5, and the update's 1 - 1.5 / 2 gives 0.25 again, so there
            // is no jump.
            drv->introTimer = mountTime * (1.0f - drv->influenceOfOldDriver);
        }
        else
        {
            drv->influenceOfDriver = 1.0f;
            drv->introTimer = 0.0f;
        }
        drv->introTime = mountTime;
        drv->oldDriver = nullptr;
        drv->influenceOfOldDriver = 0.0f;
        drv->outroTime = 0.0f;
        drv->outroTimer = 0.0f;
    }
    else
    {
        // A new driver; a driver being left keeps fading out meanwhile.
        drv->driver = driver;
        driver->driving_count = driver->driving_count + 1;
        if (!instant)
        {
            drv->influenceOfDriver = 0.0f;
            drv->introTimer = mountTime;
        }
        else
        {
            drv->influenceOfDriver = 1.0f;
            drv->introTimer = 0.0f;
        }
        drv->introTime = mountTime;
    }

    // Updates turn the rider by the change from this yaw. The orient flag therefore has to be set
    // after xEntDriveInit, which clears the flags, and before mounting.
    if (drv->flags & k_XENTDRIVE_ORIENT)
    {
        drv->yawInDriver = DriverYaw(driver);
    }

    if (coll && (coll->flags & k_HIT_CALC_TRI) && HasTriModel(driver))
    {
        drv->flags |= k_XENTDRIVE_TRI_MODE;
        drv->tri.tri_data = coll->tri;
        const xVec3 hit = xCollisTriHit(drv->tri.tri_data, *driver->model);
        ToLocal(drv->tri.loc, driver, hit);
        drv->tri.coll = coll;
        // The local hit point and this matrix belong together: the next update multiplies them to
        // find where the contact was.
        drv->tri.trioldmat = *driver->model->Mat;
    }

    drv->lastDrivenPos = drv->driven->frame->mat.pos;
    ToLocal(drv->drivenPosInDriver, driver, drv->lastDrivenPos);
}

// Turns the current driver into the one being left. There is room for one such driver, so another
// still fading out is replaced at once.
void xEntDriveDismount(xEntDrive* drv, f32 dismountTime)
{
    xASSERTMSG(drv, "drv");
    if (!drv || !drv->driver)
    {
        return;
    }
    DecRiders(drv->driver);
    drv->oldDriver = drv->driver;
    drv->influenceOfOldDriver = drv->influenceOfDriver;
    drv->outroTime = dismountTime;
    // A partly mounted rider fades from where it stands: at influence 0.5 and a dismount time of 2
    // the timer starts at 1, and 1 / 2 gives 0.5 again. A time of 0 ends the pull at the next
    // update.
    drv->outroTimer = dismountTime * drv->influenceOfDriver;
    drv->driver = nullptr;
    drv->influenceOfDriver = 0.0f;
    drv->introTime = 0.0f;
    drv->introTimer = 0.0f;
    drv->flags &= ~k_XENTDRIVE_TRI_MODE;
    if (drv->driven && drv->driven->frame)
    {
        drv->lastDrivenPos = drv->driven->frame->mat.pos;
        ToLocal(drv->drivenPosInOldDriver, drv->oldDriver, drv->lastDrivenPos);
    }
}

// Steps the fades first, then applies the drivers' motion, then anchors the rider again. The scene
// and collision arguments are not used; triangle mode reads the record stored at the mount.
void xEntDriveUpdate(xEntDrive* drv, xScene*, f32 dt, const xCollis*)
{
    xASSERTMSG(drv, "drv");
    if (!drv || (!drv->driver && !drv->oldDriver))
    {
        return;
    }
    xASSERTMSG(drv->driven, "drv->driven");
    xASSERTMSG(!drv->driven || drv->driven->frame, "drv->driven->frame");
    if (!drv->driven || !drv->driven->frame)
    {
        return;
    }
    xEnt* driven = drv->driven;
    xEntFrame* frame = driven->frame;

    // Fade out the driver being left.
    if (drv->outroTimer > 0.0f)
    {
        drv->outroTimer -= dt;
        if (drv->outroTimer <= 0.0f)
        {
            drv->influenceOfOldDriver = 0.0f;
            drv->outroTimer = 0.0f;
        }
        else if (std::fabs(drv->outroTime) <= 0.00001f)
        {
            drv->influenceOfOldDriver = 0.0f;
        }
        else
        {
            drv->influenceOfOldDriver = drv->outroTimer / drv->outroTime;
        }
    }
    else
    {
        drv->influenceOfOldDriver = 0.0f;
    }

    // Fade in the current driver.
    if (drv->introTimer > 0.0f)
    {
        drv->introTimer -= dt;
        if (drv->introTimer <= 0.0f)
        {
            drv->influenceOfDriver = 1.0f;
            drv->introTimer = 0.0f;
        }
        else
        {
            // The division is sound because a running timer implies a positive mount time: instant
            // mounts and dismounts set the timer to 0.
            drv->influenceOfDriver = 1.0f - drv->introTimer / drv->introTime;
        }
    }

    // With neither driver pulling, both pointers are let go, and later calls return early until
    // the next mount.
    if (drv->influenceOfDriver == 0.0f && drv->influenceOfOldDriver == 0.0f)
    {
        drv->driver = nullptr;
        drv->oldDriver = nullptr;
        return;
    }

    xEnt* driver = drv->driver;

    if ((drv->flags & k_XENTDRIVE_ORIENT) && drv->influenceOfDriver != 0.0f && driver)
    {
        const f32 yaw = DriverYaw(driver);
        // The yaw comes within one turn; take the short way round, so that a
        // driver turning across zero does not spin a partly pulled rider.
        f32 dyaw = yaw - drv->yawInDriver;
        // A driver turning from 3.1 to -3.1 gives -6.2, which becomes about 0.08 after adding a
        // full turn.
        if (dyaw > xPI)
        {
            dyaw -= x2PI;
        }
        else if (dyaw < -xPI)
        {
            dyaw += x2PI;
        }
        xMat3x3 rot;
        xMat3x3RotY(&rot, drv->influenceOfDriver * dyaw);
        // The rotation is copied first because the product is written back into the same matrix.
        const xMat3x3 cur = frame->mat;
        xMat3x3Mul(&frame->mat, &cur, &rot);
        drv->yawInDriver = yaw;
    }

    drv->dLoc.assign(0.0f, 0.0f, 0.0f);

    if (drv->influenceOfOldDriver != 0.0f && drv->oldDriver)
    {
        xVec3 d;
        ToWorld(d, drv->oldDriver, drv->drivenPosInOldDriver);
        // Only the driver's motion is measured, since the local point was taken at lastDrivenPos.
        // If the driver moved 2 units and the influence is 0.25, the rider is shifted by 0.5, on
        // top of any movement of its own. lastDrivenPos stays unchanged until both drivers are
        // applied, so both measure from the same place.
        d -= drv->lastDrivenPos;
        d *= drv->influenceOfOldDriver;
        frame->mat.pos += d;
        drv->dLoc += d;
    }

    if (drv->influenceOfDriver != 0.0f && driver)
    {
        xVec3 d;
        // Following the triangle rather than the matrix also picks up motion of the model's
        // surface under the rider, such as animation.
        if ((drv->flags & k_XENTDRIVE_TRI_MODE) && HasTriModel(driver))
        {
            xModelInstance& model = *driver->model;
            if (xModelAnimCollDirty(model))
            {
                xModelAnimCollRefresh(model);
            }
            const xVec3 now = xCollisTriHit(drv->tri.tri_data, model);
            xVec3 before;
            xMat4x3ToWorld(&before, &drv->tri.trioldmat, &drv->tri.loc);
            xVec3Sub(&d, &now, &before);

            // The rider's contact may have moved to another place on the
            // driver since the mount.
            const xCollis* c = drv->tri.coll;
            if (c && (c->tri.index != drv->tri.tri_data.index || std::fabs(c->tri.r - drv->tri.tri_data.r) > 0.1f ||
                      std::fabs(c->tri.d - drv->tri.tri_data.d) > 0.1f))
            {
                // The contact is switched only after the displacement has been taken from the old
                // triangle; otherwise the distance between the two contacts would count as driver
                // motion.
                drv->tri.tri_data = c->tri;
            }
            const xVec3 hit = xCollisTriHit(drv->tri.tri_data, model);
            ToLocal(drv->tri.loc, driver, hit);
        }
        else
        {
            ToWorld(d, driver, drv->drivenPosInDriver);
            d -= drv->lastDrivenPos;
        }
        d *= drv->influenceOfDriver;
        drv->dLoc += d;
        frame->mat.pos += d;
        frame->dpos.assign(0.0f, 0.0f, 0.0f);
        if (driven->model && driven->model->Mat)
        {
            // The model matrix gets the new position too, so that it agrees with the frame within
            // this step.
            driven->model->Mat->pos = frame->mat.pos;
        }
    }

    // Anchoring at the final position takes in the rider's own movement, so the next step measures
    // driver motion alone.
    drv->lastDrivenPos = frame->mat.pos;
    if (drv->influenceOfOldDriver != 0.0f && drv->oldDriver)
    {
        ToLocal(drv->drivenPosInOldDriver, drv->oldDriver, drv->lastDrivenPos);
    }
    if (drv->influenceOfDriver != 0.0f && driver)
    {
        ToLocal(drv->drivenPosInDriver, driver, drv->lastDrivenPos);
        if (const xMat4x3* m = DriverMat(driver))
        {
            drv->tri.trioldmat = *m;
        }
    }
}

// The matrix is held by pointer and read at mounting and after each move, so it must outlive the
// drive.
void xEntDriveSimpleInit(xEntDriveSimple* drv, xMat4x3* drivenMat)
{
    xASSERTMSG(drv, "drv");
    if (!drv)
    {
        return;
    }
    drv->drivenMat = drivenMat;
    drv->driver = nullptr;
    drv->drivenPosInDriver.assign(0.0f, 0.0f, 0.0f);
    drv->lastDrivenPos.assign(0.0f, 0.0f, 0.0f);
    drv->dpos.assign(0.0f, 0.0f, 0.0f);
}

// Takes effect at once, with no blend, and does not touch the driver's rider count.
void xEntDriveSimpleMount(xEntDriveSimple* drv, xEnt* driver)
{
    xASSERTMSG(driver, "driver");
    if (!drv || !driver || !drv->drivenMat)
    {
        return;
    }
    drv->driver = driver;
    drv->lastDrivenPos = drv->drivenMat->pos;
    ToLocal(drv->drivenPosInDriver, driver, drv->lastDrivenPos);
}

// Leaves the displacement in dpos without moving anything. The caller applies it and then calls
// xEntDriveSimplePostUpdate.
void xEntDriveSimpleUpdate(xEntDriveSimple* drv, f32)
{
    if (!drv)
    {
        return;
    }
    if (!drv->driver)
    {
        drv->dpos.assign(0.0f, 0.0f, 0.0f);
        return;
    }
    ToWorld(drv->dpos, drv->driver, drv->drivenPosInDriver);
    drv->dpos -= drv->lastDrivenPos;
}

// Must follow the caller's move. If it were skipped, the next dpos would still be measured from
// the old anchor and repeat motion already applied.
void xEntDriveSimplePostUpdate(xEntDriveSimple* drv)
{
    if (!drv || !drv->drivenMat)
    {
        return;
    }
    drv->lastDrivenPos = drv->drivenMat->pos;
    if (drv->driver)
    {
        ToLocal(drv->drivenPosInDriver, drv->driver, drv->lastDrivenPos);
    }
}
