/*
 * Quiets and restores game sound around movies through a replaceable hook, turns the mixer's level
 * into Bink's volume range, and plays Bink movies into textures. xFMVGetTexture is meant to be
 * polled: a call either hands back the texture unchanged while the next frame is not due, or
 * decodes one frame into the locked raster and then steps the movie on. The Bink handle holds the
 * position between calls.
 */
#include "xFMV.h"

#include "Bink.h"
#include "iConsole.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "iFMV.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xGlobals.h"
#include "xSndMgr.h"
#include "xSndMixer.h"
#include "zGameCalls.h"
#include "xScene.h"

xFMVPauseSoundCB sxFMVPauseSoundCB = DefaultFMVPauseSoundCB;
f32 sFMVVolumeScale = 1.0f;

namespace
{
// The debug mode that shows the movie texture timing.
constexpr int kDebugModeMovie = 18;
constexpr u32 kMenuSceneID = 0x4D4E5553; // 'MNUS'
} // namespace

void xFMVPauseSound(bool pause)
{
    if (sxFMVPauseSoundCB)
    {
        sxFMVPauseSoundCB(pause);
    }
    if (pause)
    {
        xSndMgrUpdate(0.0f);
    }
}

void DefaultFMVPauseSoundCB(bool pause)
{
    // A paused game uses 6 in place of -3, and adds -3 only in the menu scene while its menu runs.
    // The stop below belongs to pausing alone and has no matching call on resume.
    if (zGameIsPaused())
    {
        xSndMgrPauseSounds(6, pause, true);
        const xScene* scene = xglobals ? reinterpret_cast<const xScene*>(xglobals->sceneCur) : nullptr;
        if (scene && scene->sceneID == kMenuSceneID && zMenuRunning())
        {
            xSndMgrPauseSounds(-3, pause, true);
        }
        if (pause)
        {
            xSndMgrStopSounds(2, true, false);
        }
    }
    else
    {
        xSndMgrPauseSounds(-3, pause, true);
    }
}

s32 xFMVGetBinkCompliantVolume()
{
    // 32768 is Bink's full volume; a scale of 1 and a mixer level of 0.5 give 16384.
    return (s32)(sFMVVolumeScale * 32768.0f * xSndMixerGetOutputVolume(5));
}

RwTexture* xFMVGetTexture(MOVIE* m, u16 loop, u16 pause, u32 start, u32 end, u32)
{
    if (!m)
    {
        OSReportError("NULL MOVIE ERROR ENCOUNTERED\n");
        return nullptr;
    }
    HBINK b = m->hBink;
    if (!b || !m->pBinkTexture)
    {
        return nullptr;
    }
    if (end == 0)
    {
        end = b->Frames;
    }
    if (b->LastFrameNum == -1)
    {
        // Bink numbers frames from 1, so a start of 0 goes to frame 1.
        BinkGoto(b, start + 1, 0);
    }
#ifdef X_DEBUG
    if (xDebugModeGet() == kDebugModeMovie)
    {
        u32 f = b->FrameNum;
        xprintf("Time Code:       %02d:%02d:%02d:%02d\nFrame %d/%d\nSkipped %d\n", (s32)(f / (30 * 3600)),
                (s32)(f / (30 * 60) % 60), (s32)(f / 30 % 60), (s32)(f % 30), (s32)f, (s32)b->Frames,
                (s32)b->SkippedFrames);
    }
#endif
    if (BinkWait(b))
    {
        // The next frame is not due yet, so the texture keeps its present picture.
        return m->pBinkTexture;
    }
    BinkDoFrame(b);
    RwRaster* raster = RwTextureGetRaster(m->pBinkTexture);
    u8* bits = raster ? RwRasterLock(raster, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH) : nullptr;
    xASSERTMSG(bits, "pBits");
    if (!bits)
    {
        return nullptr;
    }
    s32 bFailed = BinkCopyToBuffer(b, bits, RwRasterGetStride(raster), (u32)RwRasterGetHeight(raster), 0, 0,
                                   BINKCOPYALL | BINKSURFACE32);
    if (bFailed)
    {
        xASSERTMSG(!bFailed, "!bFailed");
        // The raster is left unlocked so that it can be drawn and destroyed.
        RwRasterUnlock(raster);
        return nullptr;
    }
    RwRaster* pNullOnErr = RwRasterUnlock(raster);
    xASSERTMSG(pNullOnErr, "pNullOnErr");

    if ((b->Paused != 0) != (pause != 0))
    {
        BinkPause(b, pause != 0);
    }
    if (loop)
    {
        if (b->LastFrameNum == (s32)end && start != 0)
        {
            BinkGoto(b, start, 0);
        }
        BinkNextFrame(b);
        BinkWait(b);
    }
    else if (b->LastFrameNum != (s32)end)
    {
        // Without looping the movie is not stepped past the end frame, whose picture stays in the
        // texture.
        BinkNextFrame(b);
        BinkWait(b);
    }
    return m->pBinkTexture;
}
