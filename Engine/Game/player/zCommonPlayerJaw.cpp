// The jaw while a conversation has the player speak: lowered by the
// conversation's jaw openness, more when the camera is far, or turned open
// with the big-mouth cheat.

#include "zCommonPlayer.h"

#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xModel.h"
#include "xQuat.h"
#include "zCamera.h"
#include "zCheats.h"
#include "zConversation.h"

#include <cmath>

namespace
{
// The drop for a jaw openness of 1, up to the near camera distance and from the far one on;
// between the two distances it is interpolated.
f32 JAW_TRANSLATION_NEAR = 0.05f;
f32 JAW_TRANSLATION_FAR = 0.2f;
f32 JAW_CAMERA_DIST_NEAR = 4.0f;
f32 JAW_CAMERA_DIST_FAR = 10.0f;
f32 JAW_ROTATION_MAX = 1.5707964f;
} // namespace

void zCommonPlayer::SetupJawTweaks()
{
    xDebugAddTweak("Player|Jaw|Camera Dist Far", &JAW_CAMERA_DIST_FAR, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Jaw|Camera Dist Near", &JAW_CAMERA_DIST_NEAR, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Jaw|Translation Far", &JAW_TRANSLATION_FAR, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Jaw|Translation Near", &JAW_TRANSLATION_NEAR, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Jaw|Rotation Max", &JAW_ROTATION_MAX, 0.0f, 6.2831855f, nullptr, nullptr, 0);
}

// Both pointers are changed in place. `rotation` must point into an array with an element before
// it, since the big-mouth path also writes rotation[-1].
void zCommonPlayer::MoveJaw(xJawSpeaker speaker, xVec3* translation, xQuat* rotation)
{
    const f32 jaw = zConversationGetJaw(speaker);
    if (std::fabs(jaw) <= 1e-5f)
    {
        return;
    }
    if (gCheats.bigMouth)
    {
        // The bone before the jaw turns back by as much, so the head stays.
        xQuat open;
        const xVec3 axis = {1.0f, 0.0f, 0.0f};
        xQuatFromAxisAngle(&open, &axis, jaw * JAW_ROTATION_MAX);
        xQuat back;
        // The conjugate of a unit quaternion is its inverse, so `back` undoes exactly the turn
        // made by `open`.
        xQuatConj(&back, &open);
        xQuatMul(&rotation[0], &rotation[0], &open);
        xQuatMul(&rotation[-1], &rotation[-1], &back);
        return;
    }
    // Without a model matrix or a camera the near distance stands, and with it the near drop.
    f32 d = JAW_CAMERA_DIST_NEAR;
    const xVec3* pos = model != nullptr && model->Mat != nullptr ? &model->Mat->pos : nullptr;
    if (const xMat4x3* cam = pos ? zCamGetMatrix() : nullptr)
    {
        const f32 dx = cam->pos.x - pos->x, dy = cam->pos.y - pos->y, dz = cam->pos.z - pos->z;
        d = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    const f32 span = JAW_CAMERA_DIST_FAR - JAW_CAMERA_DIST_NEAR;
    d = d < JAW_CAMERA_DIST_NEAR ? JAW_CAMERA_DIST_NEAR : (d > JAW_CAMERA_DIST_FAR ? JAW_CAMERA_DIST_FAR : d);
    // At a distance of 7 with the defaults, t is 3 / 6 = 0.5, and an openness of 1 drops the jaw
    // by 0.05 + 0.5 * 0.15 = 0.125. If the tweaks leave no positive span, t is 0 and nothing is
    // divided.
    const f32 t = span > 0.0f ? (d - JAW_CAMERA_DIST_NEAR) / span : 0.0f;
    const f32 down = jaw * (JAW_TRANSLATION_NEAR + t * (JAW_TRANSLATION_FAR - JAW_TRANSLATION_NEAR));
    // The drop follows the model's own up axis, so it tilts with the player; world up stands in
    // when there is no matrix.
    xVec3 up = {0.0f, 1.0f, 0.0f};
    if (model != nullptr && model->Mat != nullptr)
    {
        up = model->Mat->up;
    }
    translation->x -= up.x * down;
    translation->y -= up.y * down;
    translation->z -= up.z * down;
}
