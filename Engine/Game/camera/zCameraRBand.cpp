/*
 * Turns a level widget's start and end events into adding and removing one spring-driven slide
 * camera. Setup builds the widget in the record it is given, allocates the camera and copies the
 * asset's spring values into it; the event callback later ties that camera to the player's matrix.
 * The camera pointer and the active flag are shared by the whole module, so they have to be
 * cleared together when the scene ends.
 */
#include "zCameraRBand.h"

#include "xDebug.h"
#include "zBase.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zSlideCamera.h"

#include <new>

zSlideCam* rbCam = nullptr;
bool zRBAND_CAMERA_ACTIVE = false;

void zCameraRBandAsset_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zCameraRBandObject* obj = new (record) zCameraRBandObject{};
    zCameraRBandAsset_Init(*obj, *asset, assetSize);
}

void zCameraRBandAsset_Init(xBase& data, xDynAsset& asset, unsigned long assetSize)
{
    zCameraRBandObject& obj = static_cast<zCameraRBandObject&>(data);
    if (!xDynAssetCheck<zCameraRBandAsset>(&asset, u32(assetSize)) && assetSize < sizeof(zCameraRBandAsset))
    {
        // Too short for its spring: a widget that does nothing.
        xBaseInit(&obj, &asset.base);
        obj.linkCount = 0;
        obj.link = nullptr;
        obj.eventFunc = nullptr;
        obj.asset = nullptr;
        return;
    }
    zCameraRBandAsset_Init(&obj, reinterpret_cast<const zCameraRBandAsset*>(&asset));
}

void zCameraRBandAsset_Init(zCameraRBandObject* obj, const zCameraRBandAsset* asset)
{
    xBaseInit(obj, &asset->head.base);
    // The widget sends no events.
    obj->linkCount = 0;
    obj->link = nullptr;
    obj->eventFunc = zCameraRBandAsset_EventCB;
    obj->asset = asset;
    zSlideCam* cam = new (xMemStaticType{}, 0, 0) zSlideCam;
    rbCam = cam;
    cam->create();
    cam->add_tweaks("Camera|RBand|");
    // These follow create(), whose load_cfg() fills cfg with defaults such as a spring length of
    // 2.5; set any earlier, the asset's values would be overwritten.
    cam->cfg.spring_len = asset->spring_len;
    cam->cfg.spring_const = asset->spring_const;
    cam->cfg.damp_const = asset->damp_const;
    cam->cfg.vertical_offset = asset->vertical_offset;
}

s32 zCameraRBandAsset_EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (to == nullptr || to->baseType != eBaseTypeCameraRBandAsset || rbCam == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventRBandCameraStart:
    {
        // A repeated start is ignored, so a running camera is neither added twice nor has its
        // target points moved.
        if (zRBAND_CAMERA_ACTIVE)
        {
            break;
        }
        zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
        const xMat4x3* m = p != nullptr ? xEntGetFrame(p) : nullptr;
        if (m == nullptr)
        {
            // No player placed: nothing to follow.
            break;
        }
        zRBAND_CAMERA_ACTIVE = true;
        rbCam->target = m;
        // Set before zCamAdd because start() measures the view's distance from the current target
        // point. With an offset of 2, an upright player at height 5 gives a point at height 7.
        rbCam->setCurrTgtPos(m->pos, m->up);
        rbCam->setPrevTgtPos(m->pos, m->up);
        // The camera's start places it (zSlideCam::start).
        zCamAdd(*rbCam, false);
        break;
    }
    case eEventRBandCameraEnd:
        zRBAND_CAMERA_ACTIVE = false;
        zCamRemove(*rbCam, false);
        break;
    default:
        break;
    }
    return 1;
}

void zCameraRBandSceneExit()
{
    rbCam = nullptr;
    zRBAND_CAMERA_ACTIVE = false;
}

void zCameraRBandRegisterSchemas()
{
    static const xPKRSchemaStep layout[] = {xPKRS_F32(4), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zCameraRBandAsset::type_name()), layout);
}
