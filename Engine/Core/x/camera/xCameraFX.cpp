#include "xCameraFX.h"

#include "iCamera.h"
#include "xDebug.h"
#include "xMat.h"
#include "xRand.h"
#include "zGameCalls.h"

#include <cfloat>
#include <cmath>
#include <cstring>

f32 SHAKE_FOREVER = FLT_MAX;

namespace
{
constexpr s32 kMaxFX = 10;
constexpr f32 kPi = 3.1415927f;

cameraFX sCameraFX[kMaxFX];
xMat4x3 sCameraFXMatOld;

typedef void (*cameraFXUpdateFunc)(cameraFX* fx, f32 dt, const xMat4x3* matOld, xMat4x3* mat);
typedef void (*cameraFXKillFunc)(cameraFX* fx);

struct cameraFXTableEntry
{
    s32 type;
    cameraFXUpdateFunc func;
    cameraFXKillFunc funcKill;
};

void xCameraFXShakeUpdate(cameraFX* fx, f32 dt, const xMat4x3* matOld, xMat4x3* mat)
{
    if (zGameIsPaused())
    {
        return;
    }
    cameraFXShake& s = fx->shake;
    s.cycleTime += dt;
    while (s.cycleTime > s.cycleMax)
    {
        s.dir.x = -s.dir.x;
        s.dir.y = -s.dir.y;
        s.cycleTime -= s.cycleMax;
    }
    const f32 q = s.cycleTime / s.cycleMax;
    f32 k = fx->maxTime == SHAKE_FOREVER ? 1.0f : s.dampenRate * (fx->maxTime - fx->elapsedTime);
    const f32 j1 = 0.1f * (xurand() - 0.5f);
    if (s.radius > 0.0f && s.epicenterP != nullptr)
    {
        const xVec3* ref = s.player != nullptr ? s.player : &matOld->pos;
        const f32 d = xVec3Dist(ref, &s.epicenter);
        if (d > s.radius)
        {
            k = 0.0f;
        }
        else
        {
            const f32 f = 1.0f - d / s.radius;
            k *= f * f;
        }
    }
    const f32 sn = std::sin(kPi * q);
    const f32 side = sn * q * s.dir.x * (s.magnitude + j1) * k;
    const f32 j2 = 0.1f * (xurand() - 0.5f);
    const f32 vert = sn * q * s.dir.y * (s.magnitude + j2) * k;
    xMat4x3MoveLocalRight(mat, side);
    xMat4x3MoveLocalUp(mat, vert);
    xVec3 euler;
    xMat3x3GetEuler(mat, &euler);
    euler.z += s.rotate_magnitude * k * 0.1f * (2.0f / kPi) * (q - 0.5f);
    xMat3x3Euler(mat, &euler);
}

void xCameraFXZoomUpdate(cameraFX* fx, f32 dt, const xMat4x3*, xMat4x3* mat)
{
    cameraFXZoom& z = fx->zoom;
    switch (z.mode)
    {
    case 0:
        z.velCur += z.accel * dt;
        z.distanceCur += z.velCur * dt;
        if (z.distanceCur >= z.distance)
        {
            z.distanceCur = z.distance;
            z.mode = 2;
            z.holdTimeCur = 0.0f;
        }
        xMat4x3MoveLocalAt(mat, z.distanceCur);
        break;
    case 2:
        z.holdTimeCur += dt;
        if (z.holdTimeCur > z.holdTime)
        {
            z.mode = 1;
            z.distanceCur = z.distance;
            z.velCur = z.vel;
        }
        xMat4x3MoveLocalAt(mat, z.distance);
        break;
    case 1:
        z.velCur += z.accel * dt;
        z.distanceCur -= z.velCur * dt;
        if (z.distanceCur <= 0.0f)
        {
            z.distanceCur = 0.0f;
            z.mode = 3;
            fx->flags |= 2;
        }
        xMat4x3MoveLocalAt(mat, z.distanceCur);
        break;
    default:
        break;
    }
}

const cameraFXTableEntry sCameraFXTable[] = {
    {eCameraFXNone, nullptr, nullptr},
    {eCameraFXZoom, xCameraFXZoomUpdate, nullptr},
    {eCameraFXShake, xCameraFXShakeUpdate, nullptr},
};

const cameraFXTableEntry* FindEntry(s32 type)
{
    for (const cameraFXTableEntry& e : sCameraFXTable)
    {
        if (e.type == type)
        {
            return &e;
        }
    }
    return nullptr;
}

bool DebugMode()
{
    xMat4x3 m;
    return zCamGetDebugMode(&m);
}
} // namespace

void xCameraFXInit()
{
    std::memset(static_cast<void*>(sCameraFX), 0, sizeof(sCameraFX));
}

void xCameraFXKill()
{
    for (cameraFX& fx : sCameraFX)
    {
        if (fx.flags & 1)
        {
            fx.flags |= 2;
        }
    }
}

cameraFX* xCameraFXAlloc()
{
    for (cameraFX& fx : sCameraFX)
    {
        if (fx.flags == 0)
        {
            fx.flags = 1;
            fx.elapsedTime = 0.0f;
            fx.maxTime = 0.0f;
            fx.generation = (fx.generation + 1) & 0xFFFFFF;
            if (fx.generation == 0)
            {
                fx.generation = 1;
            }
            return &fx;
        }
    }
    return nullptr;
}

cameraFX* xCameraFXShake(f32 maxTime, f32 magnitude, f32 cycleMax, f32 rotate_magnitude, f32 radius,
                         const xVec3* epicenter, const xVec3* player, bool shakeY)
{
    cameraFX* fx = xCameraFXAlloc();
    if (fx == nullptr)
    {
        return nullptr;
    }
    fx->type = eCameraFXShake;
    fx->maxTime = maxTime;
    cameraFXShake& s = fx->shake;
    s.magnitude = magnitude;
    s.dir = shakeY ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{1.0f, 0.0f, 0.0f};
    s.cycleMax = cycleMax;
    s.cycleTime = 0.0f;
    s.dampen = 0.0f;
    s.dampenRate = 1.0f / maxTime;
    s.rotate_magnitude = rotate_magnitude;
    s.radius = radius;
    s.epicenterP = epicenter;
    if (epicenter != nullptr)
    {
        s.epicenter = *epicenter;
    }
    s.player = player;
    return fx;
}

cameraFX* xCameraFXShakeForever(f32 magnitude, f32 cycleMax, f32 rotate_magnitude, f32 radius, const xVec3* epicenter,
                                const xVec3* player, bool shakeY)
{
    return xCameraFXShake(SHAKE_FOREVER, magnitude, cycleMax, rotate_magnitude, radius, epicenter, player, shakeY);
}

void xCameraFXShakeEnd(cameraFX* fx, f32 fadeOutTime)
{
    const bool ok = fx != nullptr && fx->type == eCameraFXShake && !(fadeOutTime > -0.00001f && fadeOutTime < 0.00001f);
    xASSERTMSG(ok, "fx && fx->type == eCameraFXShake && !xfeq0(fadeOutTime)");
    if (!ok)
    {
        return;
    }
    fx->maxTime = fadeOutTime;
    fx->elapsedTime = 0.0f;
    fx->shake.dampenRate = 1.0f / fadeOutTime;
}

u32 xCameraFXHandle(const cameraFX* fx)
{
    if (fx == nullptr || fx < sCameraFX || fx >= sCameraFX + kMaxFX || fx->flags == 0)
    {
        return 0;
    }
    return fx->generation << 8 | u32(fx - sCameraFX);
}

cameraFX* xCameraFXResolve(u32 handle)
{
    const u32 index = handle & 0xFF;
    if (handle == 0 || index >= (u32)kMaxFX)
    {
        return nullptr;
    }
    cameraFX& fx = sCameraFX[index];
    return fx.flags != 0 && fx.generation == handle >> 8 ? &fx : nullptr;
}

void xCameraFXShakeEnd(u32 handle, f32 fadeOutTime)
{
    if (cameraFX* fx = xCameraFXResolve(handle))
    {
        xCameraFXShakeEnd(fx, fadeOutTime);
    }
}

cameraFX* xCameraFXZoom(f32 distance, f32 vel, f32 accel, f32 holdTime)
{
    cameraFX* fx = xCameraFXAlloc();
    if (fx == nullptr)
    {
        return nullptr;
    }
    fx->type = eCameraFXZoom;
    cameraFXZoom& z = fx->zoom;
    z.holdTime = holdTime;
    z.vel = vel;
    z.accel = accel;
    z.distance = distance;
    z.mode = 0;
    z.velCur = vel;
    z.distanceCur = 0.0f;
    z.holdTimeCur = 0.0f;
    return fx;
}

s32 xCameraFXShakeCount()
{
    s32 n = 0;
    for (const cameraFX& fx : sCameraFX)
    {
        n += fx.flags ? 1 : 0;
    }
    return n;
}

void xCameraFXBegin(const xMat4x3& mat)
{
    sCameraFXMatOld = mat;
}

void xCameraFXUpdate(xMat4x3& mat, RwCamera* camera, f32 dt)
{
    if (DebugMode())
    {
        return;
    }
    for (cameraFX& fx : sCameraFX)
    {
        if (!(fx.flags & 1))
        {
            continue;
        }
        fx.elapsedTime += dt;
        const cameraFXTableEntry* e = FindEntry(fx.type);
        if ((fx.maxTime > 0.0f && fx.elapsedTime > fx.maxTime) || (fx.flags & 2))
        {
            fx.flags = 0;
            if (e != nullptr && e->funcKill != nullptr)
            {
                e->funcKill(&fx);
            }
        }
        else if (e != nullptr && e->func != nullptr)
        {
            e->func(&fx, dt, &sCameraFXMatOld, &mat);
        }
    }
    iCameraUpdatePos(camera, &mat);
}

void xCameraFXEnd(xMat4x3& mat, RwCamera* camera)
{
    if (DebugMode())
    {
        return;
    }
    mat = sCameraFXMatOld;
    iCameraUpdatePos(camera, &mat);
}
