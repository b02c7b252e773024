/*
 * Emits screen warps on a timer from fixed points while the camera is near them. Init builds each
 * object in the record it is given, ties it to its asset and puts it on sWarpList, which ResetAll,
 * UpdateAll and RenderAll walk. An object must be enabled, by its asset's flag or by an event,
 * before UpdateState lets it run, and Update emits only while it runs. SceneEnter has to come
 * before a scene's objects are built, because it empties the list.
 */
#include "zScreenWarp.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zGlobals.h"

#include <new>

namespace
{
zScreenWarp* sWarpList = nullptr;

// The position of the camera the scene renders with; false between scenes.
bool CameraPos(xVec3& out)
{
    if (globals.screen == nullptr || globals.screen->icam == nullptr)
    {
        return false;
    }
    RwFrame* frame = RwCameraGetFrame(globals.screen->icam);
    if (frame == nullptr)
    {
        return false;
    }
    const RwMatrix* m = RwFrameGetLTM(frame);
    out = xVec3{m->pos.x, m->pos.y, m->pos.z};
    return true;
}
} // namespace

void zScreenWarp::RegisterSchemas()
{
    // The steps follow zScreenWarpAsset after its head: effectType and flags, then nine floats,
    // three of pos and six from radius to triggerDistance. A field added there needs a step here.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(2), xPKRS_F32(9), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zScreenWarpAsset::type_name()), layout);
}

void zScreenWarp::Init(void* record, xDynAsset* asset, u32 asset_size)
{
    zScreenWarp* obj = new (record) zScreenWarp();
    Init(*obj, *asset, asset_size);
}

void zScreenWarp::Init(xBase& data, xDynAsset& a, u32 asset_size)
{
    zScreenWarp& obj = static_cast<zScreenWarp&>(data);
    const bool whole = xDynAssetCheck<zScreenWarpAsset>(&a, asset_size);
    const zScreenWarpAsset* asset = reinterpret_cast<const zScreenWarpAsset*>(&a);
    // The object is created either way; one whose asset is not whole, or
    // names no warp type, never emits.
    *static_cast<xBase*>(&obj) = xBase{};
    xBaseInit(&obj, &a.base);
    obj.baseType = eBaseTypeScreenWarp;
    obj.eventFunc = EventCB;
    // The size check comes first, so effectType is not read from an asset too short to hold it.
    if (whole && asset->effectType < (u32)xScreenWarp::MAX_TYPE)
    {
        obj.asset = asset;
        obj.link = a.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(asset + 1) : nullptr;
    }
    else
    {
        xASSERTMSG(!whole, "effectType < MAX_TYPE");
        obj.asset = nullptr;
        obj.linkCount = 0;
        obj.link = nullptr;
    }
    obj.renderDebugSphere = false;
    obj.Reset();
    // New objects go to the front, so the list runs from the last built to the first.
    obj.next = sWarpList;
    sWarpList = &obj;
}

void zScreenWarp::Reset()
{
    timer = 0.0f;
    flags = 0;
    Enable(asset != nullptr && (asset->flags & 1) != 0);
}

void zScreenWarp::Enable(bool on)
{
    if (on && asset != nullptr)
    {
        flags |= SW_FLAG_ENABLED;
    }
    else
    {
        // Dropping RUNNING as well makes a later enable start afresh: UpdateState sets timer to 0
        // and the warp emits in that same update.
        flags &= ~(u32)(SW_FLAG_ENABLED | SW_FLAG_RUNNING);
    }
}

void zScreenWarp::UpdateState()
{
    if (!(flags & SW_FLAG_ENABLED) || asset == nullptr)
    {
        return;
    }
    xVec3 cam;
    if (!CameraPos(cam))
    {
        return;
    }
    // Both tests below are strict, so at exactly triggerDistance the object stays as it was,
    // running or not.
    const f32 d = xVec3DistFast(&cam, &asset->pos);
    if (flags & SW_FLAG_RUNNING)
    {
        if (d > asset->triggerDistance)
        {
            flags &= ~(u32)SW_FLAG_RUNNING;
        }
    }
    else if (d < asset->triggerDistance)
    {
        flags |= SW_FLAG_RUNNING;
        timer = 0.0f;
    }
}

void zScreenWarp::Update(f32 dt)
{
    UpdateState();
    if (!(flags & SW_FLAG_RUNNING))
    {
        return;
    }
    // The timer is set to the delay and the overshoot is dropped. With repeatDelay 1.0 and dt 0.3
    // it goes 0.7, 0.4, 0.1, -0.2, so the next warp comes after four updates, or 1.2 seconds.
    // RUNNING is set only with an asset present, so asset needs no test here.
    timer -= dt;
    if (timer <= 0.0f)
    {
        timer = asset->repeatDelay;
        xScreenWarp::emit(asset->pos, asset->radius, asset->duration, (xScreenWarp::type_enum)asset->effectType,
                          asset->intensity, asset->frequency, 0);
    }
}

void zScreenWarp::Render()
{
    if (renderDebugSphere && asset != nullptr)
    {
        xDrawSphere(&asset->pos, asset->radius, 0xC0006);
    }
}

s32 zScreenWarp::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeScreenWarp, "to->baseType == eBaseTypeScreenWarp");
    if (to == nullptr || to->baseType != eBaseTypeScreenWarp)
    {
        return 1;
    }
    zScreenWarp& w = static_cast<zScreenWarp&>(*to);
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        w.Reset();
        break;
    case eEventOn:
        w.Enable(true);
        break;
    case eEventOff:
        w.Enable(false);
        break;
    default:
        break;
    }
    return 1;
}

void zScreenWarp::SceneEnter()
{
    sWarpList = nullptr;
}

void zScreenWarp::ResetAll()
{
    for (zScreenWarp* w = sWarpList; w != nullptr; w = w->next)
    {
        w->Reset();
    }
}

void zScreenWarp::UpdateAll(f32 dt)
{
    for (zScreenWarp* w = sWarpList; w != nullptr; w = w->next)
    {
        w->Update(dt);
    }
}

void zScreenWarp::RenderAll()
{
    for (zScreenWarp* w = sWarpList; w != nullptr; w = w->next)
    {
        w->Render();
    }
}
