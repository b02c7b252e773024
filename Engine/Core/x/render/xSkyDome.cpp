/*
 * Keeps a list of sky layers sorted by draw order and draws them around the camera.
 * xSkyDome_AddEntity inserts an entity, stores its list index in user_data and swaps its render
 * callback, which then also serves as the mark of a sky dome. xSkyDome_Render moves each visible
 * layer to the camera for the length of its draw and then puts it back. It must be called while
 * the current camera is inside an update; it closes that update and leaves a new one open.
 */
#include "xSkyDome.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "iModel.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xModelRender.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cstdint>

namespace
{
SkyDomeInfo sSkyList[MAX_SKYDOME_OBJECTS];
s32 sSkyCount = 0;

// Far clip plane while the layers draw.
constexpr RwReal kSkyFarClip = 10000.0f;

// Reads the list index kept in the pointer itself; it has meaning only for an entity that SetIndex
// has been called on.
s32 IndexOf(const xEnt* ent)
{
    return (s32) reinterpret_cast<std::intptr_t>(ent->user_data);
}

void SetIndex(xEnt* ent, s32 index)
{
    ent->user_data = reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
}

// Takes the entity out of the normal world: no entity drawing, no shadows,
// no collision; a platform is never update-culled.
void MakeSkyDome(xEnt* ent)
{
    // This callback is what xSkyDome_EntityIsSkyDome tests, so replacing it later makes the entity
    // look like an ordinary one.
    ent->render = xSkyDome_EmptyRender;
    ent->baseFlags &= (u16)~k_XBASE_RECEIVES_SHADOWS;
    if (ent->baseType == eBaseTypePlatform)
    {
        ent->baseFlags |= k_XBASE_NEVER_UPDATE_CULLED;
    }
    zEntEvent(ent, eEventCollisionOff);
    zEntEvent(ent, eEventCameraCollideOff);
}

#ifdef X_DEBUG
bool sReportedOutermost3D = false;
bool sReportedFlatAfter3D = false;
#endif
} // namespace

void xSkyDome_Setup()
{
    // Old entries stay in the array but are out of reach, since every reader stops at the count.
    sSkyCount = 0;
}

void xSkyDome_EmptyRender(xEnt*)
{
}

bool xSkyDome_EntityIsSkyDome(const xEnt* ent)
{
    return ent && ent->render == xSkyDome_EmptyRender;
}

void xSkyDome_AddEntity(xEnt* ent, s32 sortorder, s32 lockY, s32 lockXZ, s32 zReadWrite)
{
    if (!ent)
    {
        return;
    }
    if (xSkyDome_EntityIsSkyDome(ent))
    {
        const s32 index = IndexOf(ent);
        xASSERT((index >= 0) && (index < sSkyCount));
        if (index >= 0 && index < sSkyCount)
        {
            const SkyDomeInfo& info = sSkyList[index];
            xASSERT(info.ent == ent);
            (void)info;
        }
        return;
    }
    for (s32 i = 0; i < sSkyCount; i++)
    {
        // Without this search by pointer, such an entity would be entered a second time and drawn
        // twice.
        if (sSkyList[i].ent == ent)
        {
            // Registered before and its render callback replaced since.
            const s32 index = IndexOf(ent);
            xASSERT(index == i);
            (void)index;
            MakeSkyDome(ent);
            return;
        }
    }
    xASSERT(sSkyCount < MAX_SKYDOME_OBJECTS);
    if (sSkyCount >= MAX_SKYDOME_OBJECTS)
    {
        return;
    }
    // After every layer of the same sort order: equal layers draw in the
    // order they were registered.
    s32 at = 0;
    // With orders 0, 1, 1, 2 in the list, a new layer of order 1 stops at index 3, behind its
    // equals.
    while (at < sSkyCount && sSkyList[at].sortorder <= sortorder)
    {
        at++;
    }
    for (s32 i = sSkyCount; i > at; i--)
    {
        sSkyList[i] = sSkyList[i - 1];
        // Every entity that moves up a place needs its stored index renewed, or it would no longer
        // match the list.
        SetIndex(sSkyList[i].ent, i);
    }
    sSkyList[at] = SkyDomeInfo{ent, sortorder, lockXZ, lockY, zReadWrite};
    sSkyCount++;
    SetIndex(ent, at);
    if (ent->model)
    {
        ent->model->Flags &= (u16)~ModelInstance_Render;
    }
    MakeSkyDome(ent);
}

void xSkyDome_Render()
{
    RwCamera* cam = RwCameraGetCurrentCamera();
    if (!cam)
    {
        return;
    }
    const RwMatrix* camMat = RwFrameGetMatrix(RwCameraGetFrame(cam));
    // The far clip plane is changed between two updates, because RwCameraBeginUpdate sets up the
    // projection from it.
    RwCameraEndUpdate(cam);
    if (sSkyCount > 0)
    {
        const RwReal farClip = RwCameraGetFarClipPlane(cam);
        RwCameraSetFarClipPlane(cam, kSkyFarClip);
        RwCameraBeginUpdate(cam);
        zRenderStateForSkyDome(k_SKYDOME_STATE_BACK);
        s32 useZBuf = 0;
        for (s32 i = 0; i < sSkyCount; i++)
        {
            const SkyDomeInfo& info = sSkyList[i];
            xModelInstance* model = info.ent->model;
            if (model)
            {
                // Kept out of the model buckets every frame.
                model->Flags &= (u16)~ModelInstance_Render;
            }
            if (!model || !model->Mat || !model->Data || !xEntIsVisible(info.ent))
            {
                continue;
            }
            xVec3& pos = model->Mat[0].pos;
            // The matrix belongs to the entity, so the shift to the camera lasts only for this
            // draw and is undone below, also when the layer is culled.
            const xVec3 saved = pos;
            if (info.lockXZ && camMat)
            {
                pos.x = camMat->pos.x;
                pos.z = camMat->pos.z;
            }
            if (info.lockY && camMat)
            {
                pos.y = camMat->pos.y;
            }
            // Tested after the move, so that culling judges the position at which the layer is
            // drawn.
            if (!xModelCullSingle(model))
            {
                if (xModelRenderLogEnabled())
                {
                    xModelRenderLogSetEntity(info.ent);
                }
                // State changes only where the depth setting changes. Visible layers with settings
                // 0, 0, 1, 1 draw the first in the back state, switch to flat for the second and
                // to 3D for the third, which the fourth keeps.
                if (info.zReadWrite != useZBuf)
                {
#ifdef X_DEBUG
                    if (!sReportedOutermost3D && !(i != 0 || !sSkyList[i].zReadWrite))
                    {
                        // Set before the assertion, so that the message appears once and not in
                        // every frame.
                        sReportedOutermost3D = true;
                        xASSERTMSG(i != 0 || !sSkyList[i].zReadWrite,
                                   "ART/DESIGN: Outermost SkyDome layer must have \"Set SkyDome\" parameter 4 set "
                                   "to 0");
                    }
                    if (!sReportedFlatAfter3D && !sSkyList[i].zReadWrite && useZBuf)
                    {
                        sReportedFlatAfter3D = true;
                        xASSERTMSG(!useZBuf,
                                   "ART/DESIGN: Got a flat layer (parameter 4 = 0) layer after a non-flat layer");
                    }
#endif
                    useZBuf = info.zReadWrite;
                    if (useZBuf)
                    {
                        zRenderStateForSkyDome(k_SKYDOME_STATE_3D);
                    }
                }
                else if (i == 1 && !info.zReadWrite)
                {
                    zRenderStateForSkyDome(k_SKYDOME_STATE_FLAT);
                }
                iModelRender(model->Data, model->Mat);
            }
            pos = saved;
        }
        RwCameraEndUpdate(cam);
        RwCameraSetFarClipPlane(cam, farClip);
    }
    // Depth and stencil only: the image stays.
    RwRGBA clear{0, 0, 0, 0};
    // Done with an empty list as well, so later drawing starts from the same cleared depth whether
    // or not there is a sky.
    RwCameraClear(cam, &clear, rwCAMERACLEARZ | rwCAMERACLEARSTENCIL);
    RwCameraBeginUpdate(cam);
}

s32 xSkyDome_Count()
{
    return sSkyCount;
}

const SkyDomeInfo* xSkyDome_Get(s32 index)
{
    return index >= 0 && index < sSkyCount ? &sSkyList[index] : nullptr;
}
