#ifndef XENTUPDATE_H
#define XENTUPDATE_H

// The entity's per-frame pipeline. The default update hook xEntUpdate runs
// the stages in one fixed order: begin (animation, frame bookkeeping),
// physics, move (motion hook, requested deltas, following the driver),
// effect chain, collision, the stacked-entity fall, and end (frame back
// into the model and the bound). Types with their own update call the
// stages one by one in their own order.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xEntFrame;
struct xScene;
struct xVec3;

// Requests of the frame's `mode` word; cleared at the start of every
// update.
constexpr u32 XENT_MODE_DPOS = 0x00000002;      // dpos is a position delta
constexpr u32 XENT_MODE_DVEL = 0x00000008;      // dvel is a velocity delta
constexpr u32 k_XENT_SET_ROT = 0x00000010;      // ignored
constexpr u32 XENT_MODE_DROT = 0x00000020;      // drot is a rotation delta
constexpr u32 XENT_MODE_EULER = 0x00000400;     // rot holds Euler angles in its axis
constexpr u32 XENT_MODE_LOCAL = 0x00000800;     // dpos and dvel are in local axes
constexpr u32 XENT_MODE_ROT_FIRST = 0x00001000; // rotate before the position delta
constexpr u32 XENT_MODE_KEEP_POS = 0x00010000;  // end of update leaves the model's position
constexpr u32 XENT_MODE_KEEP_ROT = 0x00020000;  // end of update leaves the model's rotation

// Drive-info flags.
constexpr u32 XENT_DRIVE_ACTIVE = 0x1;
constexpr u32 XENT_DRIVE_POS_ONLY = 0x2;
constexpr u32 XENT_DRIVE_SKIP = 0x4; // skip the next driven update

// Animated collision: the entity's placement and collision follow the root
// motion of its model's first animated bone.
constexpr u32 XENT_ANIM_COLL_SINGLE_BONE = 0x1;
constexpr u32 XENT_ANIM_COLL_SKINNED = 0x2;
constexpr u32 XENT_ANIM_COLL_PREPARED = 0x8;

struct anim_coll_data
{
    u32 flags;
    u32 bones;
    xMat4x3 old_mat; // the entity's placement without the animation
    xMat4x3 new_mat; // the animation's latest root offset
    u32 verts_size;  // cached animated vertices and normals
    xVec3* verts;
    xVec3* normals;
};

namespace anim_coll
{
// At setup, reset and switch-on: makes the state on first use and takes
// the current placement.
void reset(xEnt& ent);
// Before the move hook: the placement without the animation.
void pre_move(xEnt& ent);
// After the drive step: keeps the moved placement and puts the animation's
// root offset back on top.
void post_move(xEnt& ent);
// After the model is evaluated: moves the bone's offset onto the root.
void refresh(xEnt& ent);
} // namespace anim_coll

void xEntUpdate(xEnt* ent, xScene* sc, f32 dt);
void xEntBeginUpdate(xEnt* ent, xScene* sc, f32 dt);
void xEntApplyPhysics(xEnt* ent, xScene* sc, f32 dt);
void xEntMove(xEnt* ent, xScene* sc, f32 dt);
void xEntMotionToMatrix(xEnt* ent, xEntFrame* frame);
void xEntRotationToMatrix(xEntFrame* frame);
void xEntEndUpdate(xEnt* ent, xScene* sc, f32 dt);

// Default hooks installed by xEntInit.
void xEntDefaultBoundUpdate(xEnt* ent, xVec3* pos);
void xEntDefaultTranslate(xEnt* ent, xVec3* dpos, xMat4x3* mat);

// Requests a turn of the frame's at axis toward the unit direction
// `target`, at most speedLimit * dt this frame; true when it already faces
// it.
bool xEntTurnToFace(xEnt* ent, const xVec3* target, f32 speedLimit, f32 dt);

void xEntAnimateCollision(xEnt& ent, bool on);

#endif
