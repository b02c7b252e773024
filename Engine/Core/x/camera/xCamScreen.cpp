/*
 * Wraps the one RenderWare camera through the iCamera functions. create() must come first, and
 * drawing goes between begin_render() and end_render(), with matrix and field of view set
 * separately.
 */
#include "xCamScreen.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "iCamera.h"
#include "xDebug.h"
#include "xEnv.h"
#include "xMath3.h"
#include "xScene.h"

#include <cstring>

void xCamScreen::create(s32 width, s32 height)
{
    icam = iCameraCreate(width, height, 1);
    xASSERTMSG(icam != nullptr, "icam != 0");
}

void xCamScreen::destroy()
{
    if (icam != nullptr)
    {
        iCameraDestroy(icam);
    }
    icam = nullptr;
}

void xCamScreen::set_scene(xScene& scene)
{
    iCameraAssignEnv(icam, scene.env != nullptr ? scene.env->geom : nullptr);
}

void xCamScreen::prepare_render()
{
    xASSERTMSG(icam != nullptr, "icam != 0");
}

void xCamScreen::begin_render(bool)
{
    iCameraBegin(icam, 0);
    iCameraUpdateFog(icam, 0);
}

void xCamScreen::end_render()
{
    iCameraEnd(icam);
}

void xCamScreen::set_world_matrix(const xMat4x3& m)
{
    iCameraUpdatePos(icam, &m);
}

void xCamScreen::get_world_matrix(xMat4x3& m) const
{
    RwFrame* f = icam != nullptr ? RwCameraGetFrame(icam) : nullptr;
    if (f == nullptr)
    {
        return;
    }
    // The matrix is copied as raw bytes, so both types must agree in size and layout.
    static_assert(sizeof(RwMatrix) == sizeof(xMat4x3));
    std::memcpy(&m, RwFrameGetMatrix(f), sizeof(m));
}

void xCamScreen::set_fov(f32 radians)
{
    fov = radians;
    // iCameraSetFOV is given degrees, while fov keeps radians.
    iCameraSetFOV(icam, radians * 57.29578f);
}

f32 xCamScreen::world_to_screen(xVec3& out, const xVec3& p) const
{
    if (icam == nullptr)
    {
        out = xVec3{0.0f, 0.0f, 1.0f};
        return 0.0f;
    }
    const RwMatrix* vm = RwCameraGetViewMatrix(icam);
    const xVec3 v{p.x * vm->right.x + p.y * vm->up.x + p.z * vm->at.x + vm->pos.x,
                  p.x * vm->right.y + p.y * vm->up.y + p.z * vm->at.y + vm->pos.y,
                  p.x * vm->right.z + p.y * vm->up.z + p.z * vm->at.z + vm->pos.z};
    // Perspective divide: a view-space point (1, 0.5, 2) gives w = 0.5 and the screen position
    // (0.5, 0.25). The depth must not be zero.
    const f32 w = 1.0f / v.z;
    out = xVec3{v.x * w, v.y * w, 1.0f};
    return w;
}
