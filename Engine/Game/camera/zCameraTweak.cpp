/*
 * Keeps a sorted list of camera adjustments and blends the camera towards the entry at its head.
 * Run and stop events add and remove entries by widget id; when the head changes, a new blend
 * starts for pitch, distance, pivot height and field of view together. One falling weight, shared
 * by all four, mixes each target with its starting value. The per-frame update moves that weight,
 * stores the results for the getters and passes the distance to the default camera, so a change in
 * the list shows only from the next update.
 */
#include "zCameraTweak.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMath.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zCamPlayer.h"
#include "zCamera.h"

#include <new>

namespace
{
// The first sCamTweakCount entries are in use, sorted by falling priority, with at most one per
// owner. Entry 0 is the one the blend heads for.
zCamTweak sCamTweakList[MAX_NESTED_CAM_TWEAKS];
s32 sCamTweakCount = 0;

// 1 when a blend starts, falling to 0 over sCamTweakTime seconds.
f32 sCamTweakLerp = 0.0f;
f32 sCamTweakTime = 0.1f;
// Each pair: [0] the target, [1] where the running blend started.
f32 sCamTweakPitch[2];
f32 sCamTweakDistMult[2];
f32 sCamTweakPivotHeight[2];
f32 sCamTweakFOV[2];

f32 sCamTweakPitchCur = 0.0f;
f32 sCamTweakDistMultCur = 0.0f;
f32 sCamTweakPivotHeightCur = 0.0f;
f32 sCamTweakFOVCur = 0.0f;

f32 DefaultRestDist()
{
    return zCamPlayerTune.zone_rest_dist;
}

// The value shown at this moment becomes the start; the new target follows.
void StartBlend(f32 (&v)[2], f32 target)
{
    // Must run before v[0] is replaced, as it needs the old target. With a weight of 0.25, a
    // target of 10 and a start of 2, the new start is 10 * 0.75 + 2 * 0.25 = 8, so an interrupted
    // blend goes on without a jump.
    v[1] = v[0] * (1.0f - sCamTweakLerp) + v[1] * sCamTweakLerp;
    v[0] = target;
}

void StartBlend(f32 time, f32 pitch, f32 dist, f32 pivotHeight, f32 fov)
{
    StartBlend(sCamTweakPitch, pitch);
    StartBlend(sCamTweakDistMult, dist);
    StartBlend(sCamTweakPivotHeight, pivotHeight);
    StartBlend(sCamTweakFOV, fov);
    // Raised only after all four pairs are done: each call above still needs the old weight to
    // work out its starting value.
    sCamTweakLerp = 1.0f;
    sCamTweakTime = time;
}

f32 Current(const f32 (&v)[2])
{
    return v[0] * (1.0f - sCamTweakLerp) + v[1] * sCamTweakLerp;
}

s32 EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    zCameraTweak* tweak = static_cast<zCameraTweak*>(to);
    switch (event)
    {
    case eEventEnable:
        xBaseEnable(tweak);
        break;
    case eEventDisable:
        xBaseDisable(tweak);
        break;
    case eEventRun:
        if (xBaseIsEnabled(tweak) && tweak->casset != nullptr)
        {
            const CameraTweak_asset& a = *tweak->casset;
            zCameraTweakGlobal_Add(tweak->id, (f32)a.priority, a.time, a.pitch_adjust, a.dist_adjust,
                                   a.pivot_height_adjust, a.fov_adjust);
        }
        break;
    case eEventStop:
        if (xBaseIsEnabled(tweak) && tweak->casset != nullptr)
        {
            zCameraTweakGlobal_Remove(tweak->id);
            // A dist_adjust of 0 left the default distance in place, so such a widget has no rest
            // configuration to hand back.
            if (tweak->casset->dist_adjust > 0.0f)
            {
                if (zCamPlayer* cam = zCamGetDefault())
                {
                    zCamPlayer::rest_config r;
                    cam->get_rest_default(r);
                    cam->set_rest(r, false, tweak->casset->time);
                }
            }
        }
        break;
    default:
        break;
    }
    return 1;
}
} // namespace

void zCameraTweakGlobal_Init()
{
    zCameraTweakGlobal_Reset();
}

void zCameraTweakGlobal_Reset()
{
    sCamTweakCount = 0;
    const f32 d = DefaultRestDist();
    // Both ends of each pair are equal and the weight is 0, so the resting values hold at once,
    // with no blend towards them.
    sCamTweakPitch[0] = sCamTweakPitch[1] = 0.0f;
    sCamTweakDistMult[0] = sCamTweakDistMult[1] = d;
    sCamTweakPivotHeight[0] = sCamTweakPivotHeight[1] = 0.0f;
    sCamTweakFOV[0] = sCamTweakFOV[1] = 0.0f;
    sCamTweakTime = 0.1f;
    sCamTweakLerp = 0.0f;
    sCamTweakPitchCur = 0.0f;
    sCamTweakDistMultCur = d;
    sCamTweakPivotHeightCur = 0.0f;
    sCamTweakFOVCur = 0.0f;
}

void zCameraTweakGlobal_Add(u32 owner, f32 priority, f32 time, f32 pitch, f32 dist, f32 pivotHeight, f32 fov)
{
    if (sCamTweakCount >= MAX_NESTED_CAM_TWEAKS)
    {
        xASSERTMSG(sCamTweakCount < MAX_NESTED_CAM_TWEAKS, "sCamTweakCount < MAX_NESTED_CAM_TWEAKS");
        return;
    }
    // Running a widget that is already listed changes nothing: its place, its values and any blend
    // under way stay as they are.
    for (s32 i = 0; i < sCamTweakCount; i++)
    {
        if (sCamTweakList[i].owner == owner)
        {
            return;
        }
    }
    s32 at = 0;
    // The strict comparison puts a newcomer ahead of its equals. With priorities 5, 3, 3 in the
    // list, a new 3 goes in at index 1 and both older ones move down.
    while (at < sCamTweakCount && sCamTweakList[at].priority > priority)
    {
        at++;
    }
    // Shifts from the end backwards so that no entry is overwritten before it has been copied. The
    // capacity check above guarantees the extra slot.
    for (s32 i = sCamTweakCount; i > at; i--)
    {
        sCamTweakList[i] = sCamTweakList[i - 1];
    }
    zCamTweak& e = sCamTweakList[at];
    e.owner = owner;
    e.priority = priority;
    // The lower limit keeps the division by the blend time in the update valid; a time of 0
    // becomes a blend of one millisecond.
    e.time = time > 0.001f ? time : 0.001f;
    e.pitch = pitch * (xPI / 180.0f);
    e.distMult = dist == 0.0f ? DefaultRestDist() : dist;
    e.pivotHeight = pivotHeight;
    e.FOV = fov * (xPI / 180.0f);
    sCamTweakCount++;
    // An entry placed lower has no effect yet. It waits until those above it are removed, and then
    // zCameraTweakGlobal_Remove blends to it.
    if (at == 0)
    {
        StartBlend(e.time, e.pitch, e.distMult, e.pivotHeight, e.FOV);
    }
}

void zCameraTweakGlobal_Remove(u32 owner)
{
    s32 at = 0;
    while (at < sCamTweakCount && sCamTweakList[at].owner != owner)
    {
        at++;
    }
    if (at == sCamTweakCount)
    {
        return;
    }
    // Only losing the head changes the view. The blend is started before the list closes up, while
    // entry 0 still holds the leaving widget's time and entry 1 its successor.
    if (at == 0)
    {
        const f32 time = sCamTweakList[0].time;
        if (sCamTweakCount > 1)
        {
            const zCamTweak& n = sCamTweakList[1];
            StartBlend(time, n.pitch, n.distMult, n.pivotHeight, n.FOV);
        }
        else
        {
            StartBlend(time, 0.0f, DefaultRestDist(), 0.0f, 0.0f);
        }
    }
    for (s32 i = at; i + 1 < sCamTweakCount; i++)
    {
        sCamTweakList[i] = sCamTweakList[i + 1];
    }
    sCamTweakCount--;
}

void zCameraTweakGlobal_Update(f32 dt)
{
    // The blend time is never below 0.001 once a widget has run.
    sCamTweakLerp -= sCamTweakTime > 0.0f ? dt / sCamTweakTime : 1.0f;
    if (sCamTweakLerp < 0.0f)
    {
        sCamTweakLerp = 0.0f;
    }
    sCamTweakPitchCur = Current(sCamTweakPitch);
    sCamTweakDistMultCur = Current(sCamTweakDistMult);
    sCamTweakPivotHeightCur = Current(sCamTweakPivotHeight);
    sCamTweakFOVCur = Current(sCamTweakFOV);
    if (zCamPlayer* cam = zCamGetDefault())
    {
        // Passed on at each update, whether or not a blend is running, so between blends the
        // camera is still given the distance in force.
        cam->set_rest_dist(sCamTweakDistMultCur, false, 0.0f);
    }
}

f32 zCameraTweakGlobal_GetPitch()
{
    return sCamTweakPitchCur;
}

f32 zCameraTweakGlobal_GetPivotHeight()
{
    return sCamTweakPivotHeightCur;
}

f32 zCameraTweakGlobal_GetFOV()
{
    return sCamTweakFOVCur;
}

f32 zCameraTweakGlobal_GetDistMult()
{
    return sCamTweakDistMultCur;
}

s32 zCameraTweakGlobal_GetCount()
{
    return sCamTweakCount;
}

const zCamTweak* zCameraTweakGlobal_GetEntry(s32 i)
{
    return i >= 0 && i < sCamTweakCount ? &sCamTweakList[i] : nullptr;
}

void zCameraTweak_Init(void* record, xDynAsset* asset, u32 asset_size)
{
    zCameraTweak* obj = new (record) zCameraTweak();
    zCameraTweak_Init(*obj, *asset, asset_size);
}

void zCameraTweak_Init(xBase& data, xDynAsset& a, u32 asset_size)
{
    zCameraTweak& tweak = static_cast<zCameraTweak&>(data);
    const bool whole = xDynAssetCheck<CameraTweak_asset>(&a, asset_size);
    xBaseInit(&tweak, &a.base);
    tweak.eventFunc = EventCB;
    if (whole)
    {
        // This points into the asset rather than copying it, so the asset has to stay in memory as
        // long as the widget can receive events.
        tweak.casset = reinterpret_cast<const CameraTweak_asset*>(&a);
        tweak.link = a.base.linkCount != 0 ? xBaseAssetLinks(&a, sizeof(CameraTweak_asset)) : nullptr;
    }
    else
    {
        // Too short for its record or its links: the widget exists but
        // neither runs nor sends anything.
        tweak.casset = nullptr;
        tweak.linkCount = 0;
        tweak.link = nullptr;
    }
    xASSERTMSG(tweak.baseType == eBaseTypeCameraTweak, "tweak->baseType == eBaseTypeCameraTweak");
}

void zCameraTweak_Save(zCameraTweak* tweak, xSerial* s)
{
    xBaseSave(tweak, s);
}

void zCameraTweak_Load(zCameraTweak* tweak, xSerial* s)
{
    xBaseLoad(tweak, s);
}

void zCameraTweakRegisterSchemas()
{
    // priority, then five floats, then the links.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(1), xPKRS_F32(5), xPKRS_Links(), xPKRS_End()};
    // One u32 and five floats make 24 bytes, which with the 16-byte head give the 40 of
    // CameraTweak_asset. A field added to the struct needs a matching step here.
    xPKRSchemaRegisterDyn(xStrHash(CameraTweak_asset::type_name()), layout);
}
