/*
 * Builds the scene's volumes from their assets into one array and handles the events sent to them.
 * zVolumeInit without arguments allocates and fills the array, and zVolumeSetup and
 * zVolumeGetVolume then rely on vols and nvols agreeing. Events arrive at zVolumeEventCB, which
 * resets a volume or adds it to or removes it from the occluder list.
 */
#include "zVolume.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xQuickCull.h"
#include "xstransvc.h"
#include "zScene.h"

#include <new>

zVolume* vols = nullptr;
u16 nvols = 0;
zVolume* gOccludeList[k_ZVOLUME_MAX_OCCLUDERS] = {};

namespace
{
void OccludeOn(zVolume* vol)
{
    // A volume already listed is left alone, so repeated on events take one slot and a single off
    // event removes it.
    for (s32 i = 0; i < gOccludeCount; i++)
    {
        if (gOccludeList[i] == vol)
        {
            return;
        }
    }
    if (gOccludeCount < 0 || gOccludeCount >= k_ZVOLUME_MAX_OCCLUDERS)
    {
        DBprintf(DBML_WARN, "zVolume: more than %d occluders; 0x%08X ignored\n", k_ZVOLUME_MAX_OCCLUDERS, vol->id);
        return;
    }
    gOccludeList[gOccludeCount++] = vol;
}

void OccludeOff(zVolume* vol)
{
    for (s32 i = 0; i < gOccludeCount && i < k_ZVOLUME_MAX_OCCLUDERS; i++)
    {
        if (gOccludeList[i] == vol)
        {
            // The last entry fills the gap, so the order is not kept: removing A from A, B, C
            // leaves C, B and clears the third slot. Removing the last entry copies it onto itself
            // before the clearing.
            gOccludeList[i] = gOccludeList[--gOccludeCount];
            gOccludeList[gOccludeCount] = nullptr;
            return;
        }
    }
}
} // namespace

void zVolumeInit(zVolume* vol, xVolumeAsset* asset)
{
    vol->Init(asset);
    vol->eventFunc = zVolumeEventCB;
}

void zVolumeInit()
{
    const s32 count = xSTAssetCountByType(xFourCC("VOLU"));
    // Clamped because nvols has 16 bits: 70000 assets give 65535 volumes, where a bare cast would
    // wrap to 4464.
    nvols = u16(count > 0 ? (count < 0xFFFF ? count : 0xFFFF) : 0);
    if (nvols == 0)
    {
        vols = nullptr;
        return;
    }
    vols = static_cast<zVolume*>(xMemAlloc(gActiveHeap, u32(nvols) * sizeof(zVolume), 0, eMemMgrTag_Scene, 0,
                                           __FILE_NAME__, __FUNCTION__, __LINE__));
    xASSERT(vols);
    if (vols == nullptr)
    {
        // Keeps the count in step with the null array, so loops over nvols do nothing.
        nvols = 0;
        return;
    }
    for (u16 i = 0; i < nvols; i++)
    {
        // xMemAlloc returns raw memory, so each volume is constructed in place before anything is
        // stored in it.
        zVolume* vol = new (&vols[i]) zVolume();
        u32 size = 0;
        void* asset = xSTFindAssetByType(xFourCC("VOLU"), i, &size);
        xASSERT(asset);
        if (asset == nullptr || !xVolumeAssetValid(asset, size))
        {
            // A damaged asset leaves an empty volume nobody can find:
            // no id, no links, no bound.
            vol->asset = nullptr;
            vol->eventFunc = zVolumeEventCB;
            // The slot stays in the array, so volume i still belongs to asset i. Its null asset
            // makes zVolumeEventCB return before acting on an event.
            continue;
        }
        zVolumeInit(vol, static_cast<xVolumeAsset*>(asset));
    }
}

void zVolumeSetup()
{
    for (u16 i = 0; i < nvols; i++)
    {
        xASSERT(vols);
        if (vols == nullptr)
        {
            return;
        }
        xQuickCullForEverything(&vols[i].GetBound()->qcd);
    }
}

zVolume* zVolumeGetVolume(u16 n)
{
    xASSERT(nvols);
    xASSERT(vols);
    xASSERT(n < nvols);
    // Repeats the asserted conditions as a real test, so a bad index yields null even where
    // asserts are compiled out.
    if (vols == nullptr || n >= nvols)
    {
        return nullptr;
    }
    return &vols[n];
}

s32 zVolumeEventCB(xBase*, xBase* to, u32 toEvent, const f32*, xBase*, u32)
{
    zVolume* vol = static_cast<zVolume*>(to);
    xASSERT(vol);
    if (vol == nullptr)
    {
        return 1;
    }
    xASSERT(vol->baseType == eBaseTypeVolume);
    xASSERT(vol->asset);
    // The cast above checks nothing, so the base type is tested before the object is used as a
    // volume.
    if (vol->baseType != eBaseTypeVolume || vol->asset == nullptr)
    {
        return 1;
    }
    switch (toEvent)
    {
    case eEventDebugReset:
    case eEventReset:
        vol->Reset();
        break;
    case eEventOccludeOn:
        OccludeOn(vol);
        break;
    case eEventOccludeOff:
        OccludeOff(vol);
        break;
    default:
        break;
    }
    return 1;
}

void zVolume_OccludePrecalc(const xVec3*)
{
    // The occluders' planes are not read by anything in the game; the list
    // is kept so that the events have their effect on it.
}
