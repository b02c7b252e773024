// A behaviour NPC's collision bound: set up from its tuning, placed every
// frame, and the small position questions behaviours ask.

#include "xBound.h"
#include "xDebug.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xVec3.h"
#include "zGameCalls.h"
#include "zNPC.h"

#include <cmath>

using namespace zNPC;

namespace
{
constexpr u8 kSphere = 1;
constexpr u8 kBox = 2;
constexpr u8 kOrientedBox = 4;

// Tuning values pass through here first, because one NaN or infinity in an offset would carry into
// the bound's centre.
bool Finite(const xVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Turns an offset in the model's own axes into world axes. The position is not added, so callers
// do that. An offset of {0, 2, 0} gives twice the up axis.
xVec3 Along(const xMat4x3& m, const xVec3& o)
{
    return {m.up.x * o.y + m.right.x * o.x + m.at.x * o.z, m.up.y * o.y + m.right.y * o.x + m.at.y * o.z,
            m.up.z * o.y + m.right.z * o.x + m.at.z * o.z};
}
} // namespace

// The bound comes from one of two sources. A "BoundRadius" without a box gives a sphere of exactly
// that radius, with `scale` unused. Otherwise change_bounds measures the model.
void zNPCCommon::initialize_bounds(f32 scale)
{
    sound_id_offset = 0xFFFF;
    bool useBox = false;
    GetParameter("UseBoundingBox", &useBox, false);
    s32 bone = -1;
    GetParameter("BoundBone", &bone, -1);
    // Without a model the count is 0, so every bone index from 0 up is refused and only -1,
    // meaning no bone, passes.
    const s32 bones = model ? s32(model->BoneCount) : 0;
    if (bone < -1 || bone >= bones)
    {
        xASSERTMSG(false, "NPC %s: \"BoundBone\" %d is beyond its model's %d bones; the model's position is used",
                   AssetName(), bone, bones);
        bone = -1;
    }
    bound_bone = s16(bone);

    f32 radius = 1.0f;
    if (!useBox && GetParameter("BoundRadius", &radius, 1.0f))
    {
        if (!std::isfinite(radius) || radius < 0.0f)
        {
            xASSERTMSG(false, "NPC %s: \"BoundRadius\" %f is no radius; 1 is used", AssetName(), double(radius));
            radius = 1.0f;
        }
        bound.type = kSphere;
        xVec3 center{};
        if (GetParameter("BoundCenter", &center, xVec3{}) && Finite(center))
        {
            bound.sph.center = center;
        }
        else
        {
            xVec3 offset{};
            GetParameter("BoundOffset", &offset, xVec3{});
            bound_offset = Finite(offset) ? offset : xVec3{};
        }
        bound.sph.r = radius;
        return;
    }
    xVec3 offset{};
    GetParameter("BoundOffset", &offset, xVec3{});
    if (!Finite(offset))
    {
        xASSERTMSG(false, "NPC %s: \"BoundOffset\" is not finite; no offset is used", AssetName());
        offset = {};
    }
    f32 boundScale = 1.0f;
    GetParameter("BoundScale", &boundScale, 1.0f);
    if (!std::isfinite(boundScale) || boundScale < 0.0f)
    {
        xASSERTMSG(false, "NPC %s: \"BoundScale\" %f is no scale; 1 is used", AssetName(), double(boundScale));
        boundScale = 1.0f;
    }
    // The two scales multiply: a "BoundScale" of 0.5 with a `scale` of 2 leaves the measured size
    // as it is.
    change_bounds(boundScale * scale, offset, useBox);
}

// The offset is stored even when there is no model to measure. Type and size then keep their old
// values.
void zNPCCommon::change_bounds(f32 scale, xVec3 offset, bool useBox)
{
    bound_offset = offset;
    if (!model || !model->Mat)
    {
        return;
    }
    const xMat4x3& m = *model->Mat;
    if (useBox)
    {
        bound.type = kOrientedBox;
        xBox box;
        xBoxForModel(box, model, false);
        xBox& b = bound.box.box;
        // Makes one axis of the box relative to the model's position and scales it about its own
        // middle. With up 12, lo 8, pos 9, scale 0.5 and off 1, the middle is 1 and the half size
        // 1, which gives 3 and 1.
        auto axis = [&](f32 up, f32 lo, f32 pos, f32 off, f32& outUp, f32& outLo) {
            const f32 mid = 0.5f * (up + lo) - pos;
            const f32 half = 0.5f * (up - lo) * scale;
            outUp = mid + half + off;
            outLo = mid - half + off;
        };
        axis(box.upper.x, box.lower.x, m.pos.x, offset.x, b.upper.x, b.lower.x);
        axis(box.upper.y, box.lower.y, m.pos.y, offset.y, b.upper.y, b.lower.y);
        axis(box.upper.z, box.lower.z, m.pos.z, offset.z, b.upper.z, b.lower.z);
        // This is a pointer into the frame or the model, not a copy, so the bound depends on that
        // matrix staying alive.
        bound.mat = frame ? &frame->mat : model->Mat;
        bound.box.center = {m.pos.x, m.pos.y + 0.5f * (b.upper.y - b.lower.y), m.pos.z};
        return;
    }
    bound.type = kSphere;
    xSphere s;
    xSphereForModel(s, model, false);
    const f32 r = s.r * scale;
    bound.sph.r = r;
    // The sphere is raised by its own radius so that it rests on the model's position instead of
    // being centred there. A radius of 1 and an offset y of 0.5 put the centre 1.5 along the up
    // axis.
    const xVec3 along = Along(m, {offset.x, r + offset.y, offset.z});
    bound.sph.center = {m.pos.x + along.x, m.pos.y + along.y, m.pos.z + along.z};
}

void zNPCCommon::update_bounds()
{
    if (!model || !model->Mat)
    {
        return;
    }
    const xMat4x3& m = *model->Mat;
    switch (bound.type)
    {
    case kSphere:
    {
        // A bone's position serves as the centre directly. Without a bone the centre is lifted by
        // one radius, as in change_bounds.
        xVec3 c = bound_bone != -1 ? get_bone_world_position(bound_bone)
                                   : xVec3{m.pos.x + m.up.x * bound.sph.r, m.pos.y + m.up.y * bound.sph.r,
                                           m.pos.z + m.up.z * bound.sph.r};
        const xVec3 along = Along(m, bound_offset);
        bound.sph.center = {c.x + along.x, c.y + along.y, c.z + along.z};
        break;
    }
    case kBox:
        if (frame)
        {
            // These corners are moved by the frame's step since `oldmat`, so a second call before
            // `oldmat` catches up would shift them twice.
            const xVec3 d{frame->mat.pos.x - frame->oldmat.pos.x, frame->mat.pos.y - frame->oldmat.pos.y,
                          frame->mat.pos.z - frame->oldmat.pos.z};
            bound.box.box.upper += d;
            bound.box.box.lower += d;
            bound.box.center = frame->mat.pos;
        }
        break;
    case kOrientedBox:
        if (frame)
        {
            // Set again on each update, since change_bounds may have pointed it at the model's
            // matrix before there was a frame.
            bound.mat = &frame->mat;
            const f32 h = 0.5f * (bound.box.box.upper.y - bound.box.box.lower.y);
            bound.box.center = {frame->mat.pos.x + frame->mat.up.x * h, frame->mat.pos.y + frame->mat.up.y * h,
                                frame->mat.pos.z + frame->mat.up.z * h};
        }
        break;
    default:
        xASSERTMSG(false, "Unknown bound type");
        break;
    }
    if (bound.type != 0)
    {
        xBoundUpdate(&bound);
    }
    zGridUpdateEnt(this);
}

xVec3 zNPCCommon::get_bone_world_position(s32 bone)
{
    if (!model || !model->Mat)
    {
        return GetPos();
    }
    const bool inModel = bone < s32(model->BoneCount);
    xASSERTMSG(inModel, "bone<model->BoneCount");
    if (bone == -1 || !inModel || bone < -1)
    {
        // A bone the model does not have gives the model's position.
        return model->Mat->pos;
    }
    xVec3 out;
    // Mat[0] is the model's own matrix and the bones follow it, so bone 3 is read from Mat[4]. Its
    // position is relative to the model and is transformed to world space here.
    xMat4x3ToWorld(&out, model->Mat, &model->Mat[bone + 1].pos);
    return out;
}

// The result is squared and measured to the target's sphere, not its centre: 5 units away with a
// radius of 1 gives 16. Without a target it is -1, which callers must test before comparing.
f32 zNPCCommon::DistanceToPriorityTarget()
{
    xEnt* t = perception.GetPriorityTarget();
    const xVec3* tp = perception.GetPriorityTargetPos();
    if (!t || !tp)
    {
        return -1.0f;
    }
    const xVec3 p = GetPos();
    const f32 dx = tp->x - p.x, dy = tp->y - p.y, dz = tp->z - p.z;
    const f32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const f32 r = t->bound.sph.r;
    return r < d ? (d - r) * (d - r) : r * r;
}

f32 zNPCCommon::GetNavMeshRadius()
{
    const f32 def = GetMeshCircleRadius();
    f32 r = def;
    GetParameter("NavMeshRadius", &r, def);
    if (!std::isfinite(r) || r < 0.0f)
    {
        xASSERTMSG(false, "NPC %s: \"NavMeshRadius\" %f is no radius; %f is used", AssetName(), double(r), double(def));
        r = def;
    }
    return r;
}

f32 zNPCCommon::GetMinMoveAngle()
{
    f32 a = 60.0f;
    GetParameter("MinMoveAngle", &a, 60.0f);
    // Only finiteness is checked. zNPCMove::setup takes the cosine of this angle, and with a NaN
    // the comparison in move_to would never hold the NPC back to turn.
    if (!std::isfinite(a))
    {
        xASSERTMSG(false, "NPC %s: \"MinMoveAngle\" is not finite; 60 is used", AssetName());
        a = 60.0f;
    }
    return a;
}
