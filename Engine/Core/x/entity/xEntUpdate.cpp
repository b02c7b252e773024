/*
 * Advances one entity by one frame. xEntUpdate saves the old state and loads the frame from the
 * model matrix, lets physics and the move hook leave requests in the frame, turns those into a new
 * matrix, collides, runs the stacked fall and finally publishes the frame to the model, its
 * collision models and the bound. The frame's mode bits say which requests are pending and are
 * cleared at the start of the update. Riders follow their driver inside the move step, and the
 * anim_coll functions keep an animated root offset apart from the entity's own placement.
 */
#include "xEntUpdate.h"

#include "RwMatrix.h"
#include "RpClump.h"
#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntCollide.h"
#include "xEntStack.h"
#include "xFFX.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xScene.h"
#include "zBase.h"
#include "zGameCalls.h"

#ifdef X_DEBUG
#include "iTime.h"
#include "xDebugGraph.h"
#endif

#include <bit>

namespace
{
// A falling body moves at most this far per thirtieth of a second, across
// and down each.
constexpr f32 XENT_MAX_FALL_STEP = 0.63f;
// Together with the step this caps the speed at 0.63 * 30 = 18.9 units per second, whatever the
// frame length.
constexpr f32 XENT_MAX_FALL_STEP_RATE = 30.0f;

// The model matrix whose placement the entity's collision works with: the
// collision model when there is one, else the model.
xModelInstance* AnimCollModel(xEnt& ent)
{
    return ent.collModel ? ent.collModel : ent.model;
}

void MatIdentity(xMat4x3& m)
{
    xMat3x3Identity(&m);
    m.pos.assign(0.0f, 0.0f, 0.0f);
}

// The inverse of a general placement (rows may carry scale), through the
// 3-D kit, whose type flags are brought up to date first.
void MatInvert(xMat4x3& out, const xMat4x3& in)
{
    // Works on a copy, so updating the type flags leaves the caller's matrix untouched. The cast
    // requires both matrix types to have the same size.
    RwMatrix m = std::bit_cast<RwMatrix>(in);
    RwMatrixUpdate(&m);
    RwMatrix inv;
    RwMatrixInvert(&inv, &m);
    out = std::bit_cast<xMat4x3>(inv);
}

// True when the working model can take part in animated collision; reports
// a model without bones.
xModelInstance* AnimCollReady(xEnt& ent)
{
    xModelInstance* model = AnimCollModel(ent);
    // Without state there is nothing to do, so the move and refresh steps are skipped until
    // anim_coll::reset has allocated it.
    if (!model || !model->Mat || !ent.anim_coll)
    {
        return nullptr;
    }
    xASSERTMSG(model->BoneCount > 0, "model.BoneCount > 0");
    if (model->BoneCount == 0)
    {
        return nullptr;
    }
    return model;
}

// Adds the driver's motion to an entity in one of three ways: translation only when there is no
// drive info, a fixed placement for static entities, and the driver's full relative motion for the
// others.
void FollowDriver(xEnt* ent, xEntFrame* frame)
{
    xEnt* driver = ent->driver;
    xEntDriveInfo* info = ent->driveInfo;
    // Drive info that is present but inactive stops the following altogether, whereas having no
    // info at all still follows the translation.
    if (!driver || !driver->frame || (info && !(info->flags & XENT_DRIVE_ACTIVE)))
    {
        return;
    }
    const xMat4x3& dmat = driver->frame->mat;

    if (!info)
    {
        // Follow the driver's translation only.
        xVec3 d;
        // oldmat is saved in the driver's own xEntBeginUpdate, so this is the distance the driver
        // has covered since then.
        xVec3Sub(&d, &dmat.pos, &driver->frame->oldmat.pos);
        if (ent->transl)
        {
            ent->transl(ent, &d, nullptr);
        }
        return;
    }

    if (ent->baseType == eBaseTypeStatic)
    {
        // A fixed placement in the driver's space.
        xMat4x3 m;
        // Recomputed from the driver's matrix each time instead of accumulated, so a static rider
        // does not drift.
        xMat4x3Mul(&m, &info->driveMat, &dmat);
        xMat4x3* modelMat = ent->model ? ent->model->Mat : nullptr;
        if (info->flags & XENT_DRIVE_POS_ONLY)
        {
            if (modelMat)
            {
                modelMat->pos = m.pos;
            }
            frame->mat.pos = m.pos;
        }
        else
        {
            if (modelMat)
            {
                *modelMat = m;
            }
            frame->mat = m;
        }
        xMat4x3ToWorld(xBoundCenter(&ent->bound), &dmat, &info->centerOffset);
        return;
    }

    // Suppresses a single step, since the flag is cleared below. Static entities have returned
    // already and neither read nor clear it.
    if (!(info->flags & XENT_DRIVE_SKIP))
    {
        // The driver's motion this frame.
        xMat4x3 inv;
        MatInvert(inv, driver->frame->oldmat);
        xMat4x3 r;
        // Undoing the old placement and applying the new one gives a world-space motion. A driver
        // that slides from x = 5 to x = 6 carries a point at x = 7 to x = 8, and one that turns
        // swings the point around with it.
        xMat4x3Mul(&r, &inv, &dmat);
        if (info->flags & XENT_DRIVE_POS_ONLY)
        {
            xVec3 p;
            if (ent->frame)
            {
                p = ent->frame->mat.pos;
            }
            else if (ent->model && ent->model->Mat)
            {
                p = ent->model->Mat->pos;
            }
            else
            {
                p.assign(0.0f, 0.0f, 0.0f);
            }
            xVec3 moved;
            xMat4x3ToWorld(&moved, &r, &p);
            xVec3 offset;
            // Just the displacement is passed on, so the rider is carried around a turning driver
            // but keeps its own rotation.
            xVec3Sub(&offset, &moved, &p);
            if (ent->transl)
            {
                ent->transl(ent, &offset, nullptr);
            }
        }
        else if (ent->transl)
        {
            ent->transl(ent, nullptr, &r);
        }
    }
    info->flags &= ~XENT_DRIVE_SKIP;
}
} // namespace

namespace anim_coll
{
// Prepares the state for a model whose animation moves its collision. It needs a model with bones
// and does nothing more once the state is marked prepared.
void reset(xEnt& ent)
{
    xASSERTMSG(ent.model, "ent.model != 0");
    xASSERTMSG(!ent.model || ent.model->Mat, "ent.model->Mat != 0");
    xASSERTMSG(ent.moreFlags & k_MORE_FLAGS_ANIM_COLL, "ent.moreFlags & k_MORE_FLAGS_ANIM_COLL");

    // Remembered because the culling sphere further down may be enlarged only for newly allocated
    // state.
    const bool fresh = !ent.anim_coll;
    if (fresh)
    {
        // Zero-filled: no flags and no cached vertices.
        ent.anim_coll = static_cast<anim_coll_data*>(xMemAlloc(
            gActiveHeap, u32(sizeof(anim_coll_data)), 0, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    }
    xASSERTMSG(ent.anim_coll, "ent.anim_coll != 0");

    xModelInstance* model = AnimCollModel(ent);
    anim_coll_data* ac = ent.anim_coll;
    if (!ac || !model || !model->Mat || (ac->flags & XENT_ANIM_COLL_PREPARED))
    {
        return;
    }

    if (model->BoneCount == 0)
    {
        xFAIL("Model with zero bones can't be animated. Asset: 0x%x", ent.asset ? ent.asset->base.id : ent.id);
        return;
    }

    ac->bones = model->BoneCount;
    ac->old_mat = model->Mat[0];
    // With an identity offset, the first post_move reproduces the plain placement.
    MatIdentity(ac->new_mat);
    // A single bone moves the model rigidly through its matrix, so this case returns before the
    // skinned start-up and the widening of the bounds.
    if (model->BoneCount == 1)
    {
        ac->flags |= XENT_ANIM_COLL_SINGLE_BONE;
        return;
    }

    ac->flags |= XENT_ANIM_COLL_SKINNED;
    xModelAnimCollStart(*model);

    // The animation may carry the model well outside its rest bounds: widen
    // the box on every side by its largest extent plus one. Only box-shaped
    // bounds hold a box; a sphere or cylinder shares that storage.
    if (ent.bound.type == k_XBOUNDTYPE_BOX || ent.bound.type == k_XBOUNDTYPE_OBB)
    {
        xBox& box = ent.bound.box.box;
        f32 grow = box.upper.x - box.lower.x;
        if (box.upper.y - box.lower.y > grow)
        {
            grow = box.upper.y - box.lower.y;
        }
        if (box.upper.z - box.lower.z > grow)
        {
            grow = box.upper.z - box.lower.z;
        }
        // For sides of 2, 1 and 3, grow is 3 + 1 = 4, and the first side goes from 2 to 10.
        grow += 1.0f;
        box.upper += grow;
        box.lower -= grow;
    }

    // The same for the model's culling sphere; once per state, so that
    // repeated resets do not keep enlarging it.
    if (fresh && model->Data)
    {
        RpAtomicGetBoundingSphere(model->Data)->radius *= 3.0f;
    }
}

void pre_move(xEnt& ent)
{
    xModelInstance* model = AnimCollReady(ent);
    if (!model || !ent.frame)
    {
        return;
    }
    // Takes the animated offset out again, so that the move step works on the bare placement.
    // Otherwise post_move would add the offset on top of the previous one each frame, and an
    // offset of 1 would have become 3 after three frames.
    model->Mat[0] = ent.anim_coll->old_mat;
    ent.frame->mat = model->Mat[0];
}

void post_move(xEnt& ent)
{
    xModelInstance* model = AnimCollReady(ent);
    if (!model || !ent.frame)
    {
        return;
    }
    anim_coll_data* ac = ent.anim_coll;
    // The bare placement has to be saved before the offset is applied, because the next pre_move
    // and refresh start from it.
    ac->old_mat = ent.frame->mat;
    xMat4x3Mul(&model->Mat[0], &ac->new_mat, &ac->old_mat);
    // The frame needs the combined matrix too, as xEntEndUpdate copies the frame over the model
    // matrix.
    ent.frame->mat = model->Mat[0];
}

// Folds the freshly evaluated root bone into the model matrix, and keeps it as the offset for the
// next post_move.
void refresh(xEnt& ent)
{
    xModelInstance* model = AnimCollReady(ent);
    if (!model)
    {
        return;
    }
    anim_coll_data* ac = ent.anim_coll;
    xMat4x3& bone = model->Mat[1];
    xMat4x3Mul(&model->Mat[0], &bone, &ac->old_mat);
    ac->new_mat = bone;
    // The bone's motion now sits in the model matrix, so leaving it here as well would apply it
    // twice.
    MatIdentity(bone);
}
} // namespace anim_coll

void xEntUpdate(xEnt* ent, xScene* sc, f32 dt)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(sc, "scene");
    if (!ent || !sc)
    {
        return;
    }
#ifdef X_DEBUG
    const iTime t0 = iTimeGetMeasure();
#endif

    xEntBeginUpdate(ent, sc, dt);
    if (ent->pflags & k_XENT_HAS_VELOCITY)
    {
        xEntApplyPhysics(ent, sc, dt);
    }
    if (ent->pflags & k_XENT_IS_MOVING)
    {
        xEntMove(ent, sc, dt);
    }
    xFFXApply(ent, sc, dt);

#ifdef X_DEBUG
    const iTime t1 = iTimeGetMeasure();
    gPendingStats.ent_update += t1 - t0;
#endif

    if (ent->collis)
    {
        xEntCollide(ent, sc, dt);
    }

#ifdef X_DEBUG
    const iTime t2 = iTimeGetMeasure();
    gPendingStats.collision += t2 - t1;
#endif

    // Runs before the end of the update because landing compares the frame with the model matrix,
    // which still holds the earlier position at this point.
    if ((ent->flags & XENT_FLAG_STACKABLE) && (ent->pflags & k_XENT_HAS_GRAVITY))
    {
        update_stacked_entity(*sc, *ent, dt);
    }
    xEntEndUpdate(ent, sc, dt);

#ifdef X_DEBUG
    gPendingStats.ent_update += iTimeGetMeasure() - t2;
#endif
}

void xEntBeginUpdate(xEnt* ent, xScene*, f32 dt)
{
    if (!ent || !ent->model)
    {
        return;
    }
    // Animation time advances even for an entity without a frame; the rest of this step needs one.
    xModelUpdate(ent->model, dt);
    xEntFrame* frame = ent->frame;
    if (!frame)
    {
        return;
    }
    frame->oldvel = frame->vel;
    // Taken before the frame is reloaded from the model matrix below. Riders measure their
    // driver's motion against this copy.
    frame->oldmat = frame->mat;
    ent->driving_reset = 0;
    frame->oldrot = frame->rot;
    if (ent->model->Mat)
    {
        frame->mat = *ent->model->Mat;
    }
    // Drops requests left from before, so a rotation or movement has to be requested after this
    // point and before xEntMotionToMatrix to take effect.
    frame->mode = 0;
}

void xEntApplyPhysics(xEnt* ent, xScene* sc, f32 dt)
{
    xASSERTMSG(ent && ent->frame, "ent->frame");
    if (!ent || !ent->frame || !sc)
    {
        return;
    }
    xEntFrame* frame = ent->frame;

    // Gravity, friction and drag each need a flag on the entity as well as one on the scene.
    if ((ent->pflags & k_XENT_HAS_GRAVITY) && (sc->flags & k_XSCENE_GRAVITY))
    {
        frame->vel.y += sc->gravity * dt;
    }
    if ((ent->pflags & XENT_PFLAG_FRICTION) && (sc->flags & k_XSCENE_FRICTION))
    {
        // Scales all three components, the vertical one included. A friction of 2 with dt 0.05
        // keeps 0.9 of the velocity.
        frame->vel *= 1.0f - sc->friction * dt;
    }
    if ((ent->pflags & XENT_PFLAG_DRAG) && (sc->flags & k_XSCENE_DRAG))
    {
        frame->vel *= 1.0f - sc->drag * dt;
    }

    // Trapezoid step over the frame.
    xVec3 d;
    // Uses the mean of the velocity saved by xEntBeginUpdate and the new one. Going from 0 to -0.5
    // with dt 0.05 moves the body by -0.0125.
    xVec3Add(&d, &frame->vel, &frame->oldvel);
    d *= 0.5f * dt;

    if (d.y < 0.0f)
    {
        // Limit how far a falling body moves in one step, so that it cannot
        // pass through thin floors on a long frame.
        const f32 limit = XENT_MAX_FALL_STEP * XENT_MAX_FALL_STEP_RATE * dt;
        // At a thirtieth of a second the limit is 0.63. A step of (3, -1.26, 4) has h = 5, so x
        // and z are scaled by 0.126 and y by 0.5. The velocity itself is not reduced.
        const f32 h = xsqrt(d.x * d.x + d.z * d.z);
        // A nearly vertical fall gets a factor of 0, which avoids dividing by a tiny h and removes
        // the negligible sideways step.
        const f32 xzFactor = (h > 0.00001f) ? limit / h : 0.0f;
        const f32 yFactor = limit / -d.y;
        if (xzFactor < 1.0f)
        {
            DBprintf(DBML_VDBG, "xEntApplyPhysics: clipping dposvel XZ (%f).\n", double(xzFactor));
            d.x *= xzFactor;
            d.z *= xzFactor;
        }
        if (yFactor < 1.0f)
        {
            DBprintf(DBML_VDBG, "xEntApplyPhysics: clipping dposvel Y (%f).\n", double(yFactor));
            d.y *= yFactor;
        }
    }

    // Added rather than assigned, so displacement already requested is kept; xEntMotionToMatrix
    // applies the sum and clears it.
    frame->dpos += d;
    frame->mode |= XENT_MODE_DPOS;
}

// Turns the frame's requests into a new frame matrix. The entity's own motion comes first and the
// driver's is laid over it; for animated collision, both happen between removing and reapplying
// the root offset.
void xEntMove(xEnt* ent, xScene* sc, f32 dt)
{
    xASSERTMSG(ent && ent->frame, "ent->frame");
    if (!ent || !ent->frame)
    {
        return;
    }
    xEntFrame* frame = ent->frame;

    if (ent->moreFlags & k_MORE_FLAGS_ANIM_COLL)
    {
        anim_coll::pre_move(*ent);
    }
    if (ent->move)
    {
        ent->move(ent, sc, dt, frame);
    }
    xEntMotionToMatrix(ent, frame);
    FollowDriver(ent, frame);
    if (ent->moreFlags & k_MORE_FLAGS_ANIM_COLL)
    {
        anim_coll::post_move(*ent);
    }
}

void xEntMotionToMatrix(xEnt* ent, xEntFrame* frame)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(frame, "frame");
    if (!ent || !frame)
    {
        return;
    }

    // The order matters for local requests: with rotation first, a forward step follows the new
    // heading, otherwise the old one.
    if (frame->mode & XENT_MODE_ROT_FIRST)
    {
        xEntRotationToMatrix(frame);
    }
    if (frame->mode & XENT_MODE_DPOS)
    {
        if (frame->mode & XENT_MODE_LOCAL)
        {
            // Copied first because the product is written back into the same vector it is read
            // from.
            const xVec3 local = frame->dpos;
            xMat3x3RMulVec(&frame->dpos, &frame->mat, &local);
        }
        xEntAddToPos(ent, &frame->dpos);
        // Physics adds to dpos, so without this the same displacement would be applied again next
        // frame.
        frame->dpos.assign(0.0f, 0.0f, 0.0f);
    }
    if (frame->mode & XENT_MODE_DVEL)
    {
        if (frame->mode & XENT_MODE_LOCAL)
        {
            const xVec3 local = frame->dvel;
            xMat3x3RMulVec(&frame->dvel, &frame->mat, &local);
        }
        // In xEntUpdate physics has already run by now, so this change moves the entity from the
        // next frame on.
        frame->vel += frame->dvel;
        frame->dvel.assign(0.0f, 0.0f, 0.0f);
    }
    if (!(frame->mode & XENT_MODE_ROT_FIRST))
    {
        xEntRotationToMatrix(frame);
    }
}

void xEntRotationToMatrix(xEntFrame* frame)
{
    xASSERTMSG(frame, "frame");
    if (!frame)
    {
        return;
    }
    if (frame->mode & XENT_MODE_DROT)
    {
        if (frame->mode & XENT_MODE_EULER)
        {
            // In Euler mode rot.axis holds three angles, not an axis. The matrix is rebuilt from
            // the accumulated angles instead of being turned further, so rot has to agree with the
            // entity's real orientation.
            frame->rot.axis += frame->drot.axis;
            xMat3x3Euler(&frame->mat, &frame->rot.axis);
        }
        else
        {
            frame->rot.angle = xAngleClamp(frame->rot.angle + frame->drot.angle);
            xMat3x3Rot(&frame->mat, &frame->rot.axis, frame->rot.angle);
        }
        // Only the angle is consumed; the axis stays for the next request.
        frame->drot.angle = 0.0f;
    }
    if (frame->mode & k_XENT_SET_ROT)
    {
        DBprintf(DBML_VDBG, "xEnt: k_XENT_SET_ROT intentionally ignored\n");
    }
}

// Moves the model matrix, the frame and the bound centre together so that they stay consistent. A
// matrix takes precedence, and dpos is then ignored.
void xEntDefaultTranslate(xEnt* ent, xVec3* dpos, xMat4x3* mat)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    xMat4x3* modelMat = ent->model ? ent->model->Mat : nullptr;
    xVec3* center = xBoundCenter(&ent->bound);

    if (mat)
    {
        if (modelMat)
        {
            // Copied because the result goes into the same matrix. The motion is the second
            // factor, which applies it in world space.
            const xMat4x3 m = *modelMat;
            xMat4x3Mul(modelMat, &m, mat);
        }
        if (ent->frame)
        {
            const xMat4x3 m = ent->frame->mat;
            xMat4x3Mul(&ent->frame->mat, &m, mat);
        }
        const xVec3 c = *center;
        xMat4x3ToWorld(center, mat, &c);
        return;
    }

    xASSERTMSG(dpos, "dpos");
    if (!dpos)
    {
        return;
    }
    if (modelMat)
    {
        modelMat->pos += *dpos;
    }
    if (ent->frame)
    {
        ent->frame->mat.pos += *dpos;
    }
    *center += *dpos;
}

// A sphere bound sits 0.7 above the position with radius 0.7; any bound
// then gets its quick-cull code refreshed and the entity its grid cell.
void xEntDefaultBoundUpdate(xEnt* ent, xVec3* pos)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    if (ent->bound.type == k_XBOUNDTYPE_SPHERE && pos)
    {
        // The offset equals the radius, so the sphere's lowest point lies at the position: for y =
        // 2 the centre is at 2.7 and the bottom at 2.
        ent->bound.sph.center.assign(pos->x, pos->y + 0.7f, pos->z);
        ent->bound.sph.r = 0.7f;
    }
    // Comes after the sphere has been placed and before the grid update, so both work with the new
    // bound.
    xBoundUpdate(&ent->bound);
    zGridUpdateEnt(ent);
}

void xEntEndUpdate(xEnt* ent, xScene* sc, f32 dt)
{
    if (!ent || !ent->model)
    {
        return;
    }
    xModelInstance* model = ent->model;
    xMat4x3* modelMat = model->Mat;
    xEntFrame* frame = ent->frame;

    if (frame && modelMat)
    {
        // The keep bits let the model hold on to its own rotation or position while the frame has
        // a different one.
        if (!(frame->mode & XENT_MODE_KEEP_ROT))
        {
            modelMat->right = frame->mat.right;
            modelMat->flags = frame->mat.flags;
            modelMat->up = frame->mat.up;
            modelMat->at = frame->mat.at;
        }
        if (!(frame->mode & XENT_MODE_KEEP_POS))
        {
            modelMat->pos = frame->mat.pos;
        }
        // Separate collision and camera models receive the same placement; when they are the model
        // itself there is nothing to copy.
        if (ent->collModel && ent->collModel != model && ent->collModel->Mat)
        {
            *ent->collModel->Mat = *modelMat;
        }
        if (ent->camcolModel && ent->camcolModel != model && ent->camcolModel->Mat)
        {
            *ent->camcolModel->Mat = *modelMat;
        }
    }

    // Comes after the new placement is written and before anim_coll::refresh, which reads the
    // evaluated root bone.
    xModelEval(model);
    if (ent->bupdate && modelMat)
    {
        ent->bupdate(ent, &modelMat->pos);
    }
    if (ent->moreFlags & k_MORE_FLAGS_ANIM_COLL)
    {
        anim_coll::refresh(*ent);
    }
    // Called last, so the hook sees the finished placement, bound and bones.
    if (ent->endUpdate)
    {
        ent->endUpdate(ent, sc, dt);
    }
}

// Requests a limited turn towards a direction and returns true once the entity faces it. The
// target must be a unit direction, not a position, because its dot product is used as a cosine.
// Call it after xEntBeginUpdate, which clears the mode.
bool xEntTurnToFace(xEnt* ent, const xVec3* target, f32 speedLimit, f32 dt)
{
    xASSERTMSG(ent && ent->frame, "ent->frame");
    if (!ent || !ent->frame || !target)
    {
        return false;
    }
    xEntFrame* frame = ent->frame;

    xVec3 at;
    xVec3Normalize(&at, &frame->mat.at);
    const f32 dot = xVec3Dot(&at, target);
    // A cosine of 0.9999 is about 0.8 degrees, and within that no turn is requested.
    if (dot > 0.9999f)
    {
        return true;
    }

    f32 angle = xacos(dot);
    // A limit of 2 radians per second with dt 0.05 allows 0.1 radian in this step.
    const f32 maxTurn = speedLimit * dt;
    if (angle > maxTurn)
    {
        angle = maxTurn;
    }
    xVec3 axis;
    xVec3Cross(&axis, &at, target);
    xVec3Normalize(&axis, &axis);
    // The rotation step turns about rot.axis, so the angle changes sign when the shortest turn
    // runs about the opposite direction.
    if (xVec3Dot(&axis, &frame->rot.axis) < 0.0f)
    {
        angle = -angle;
    }

    // The turn happens about the existing axis of rot in the next rotation
    // step. The turn is the frame's only request: an Euler frame would add
    // the zero axis and never turn.
    frame->drot.axis.assign(0.0f, 0.0f, 0.0f);
    frame->drot.angle = angle;
    frame->mode = XENT_MODE_DROT;
    return false;
}

void xEntAnimateCollision(xEnt& ent, bool on)
{
    if (on)
    {
        if (ent.moreFlags & k_MORE_FLAGS_ANIM_COLL)
        {
            return;
        }
        // Set before the reset, which asserts that this flag is on.
        ent.moreFlags |= k_MORE_FLAGS_ANIM_COLL;
        // pre_move and post_move do nothing without a frame, so an entity that has none gets one
        // here.
        if (!ent.frame)
        {
            ent.frame = static_cast<xEntFrame*>(xMemAlloc(gActiveHeap, u32(sizeof(xEntFrame)), 0, eMemMgrTag_Anim, 0,
                                                          __FILE_NAME__, __FUNCTION__, __LINE__));
        }
        anim_coll::reset(ent);
    }
    else
    {
        // Only the flag is cleared. The frame and the state stay allocated, so switching on again
        // reuses them and does not enlarge the culling sphere a second time.
        ent.moreFlags &= u16(~k_MORE_FLAGS_ANIM_COLL);
    }
}
