// Movies, console side: the full-screen player and movie textures.

#include "iFMV.h"
#include "GX.h"
#include "xTextureManager.h"

#include "OSReport.h"
#include "OSSystem.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "VIVideo.h"
#include "iARAMTmp.h"
#include "iCamera.h"
#include "iFile.h"
#include "iPad.h"
#include "iSystem.h"
#include "iTRC.h"
#include "iTime.h"
#include "xCamScreen.h"
#include "xColor.h"
#include "xDebug.h"
#include "xFMV.h"
#include "xFile.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xSubTitles.h"
#include "xTRC.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "xSettings.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Plays full-screen movies through Bink and opens movies for use as textures. Both routes run
// SetUpMovieKit before BinkOpen and may park animation assets to gain memory, which BigMovieAlloc
// hands out; closing a movie removes the reset callback and ends the parking. The full-screen loop
// publishes its handle in hBinkCurrMovie, which iFMVKill clears so that the loop notices the loss.
// Texture movies live in movie_array, filled by iFMVScenePostInit, which must run before they are
// opened, and dropped by iFMVSceneExit.
MOVIE* movie_array = nullptr;
s32 movie_asset_count = 0;
HBINK hBinkCurrMovie = nullptr;
// True from a successful iARAMTmpBegin until the matching iARAMTmpEnd.
bool sARAMtmp = false;
// Bytes of the parked area not yet handed out. BigMovieAlloc lowers it; freeing a block does not
// raise it again.
u32 amt = 0;

namespace
{
constexpr u32 kAnimType = 0x414E494D;  // 'ANIM'
constexpr u32 kMovieType = 0x42494E4B; // 'BINK'
constexpr u32 kParkBytes = 0x280000;
constexpr s32 kOpenTries = 100;
// Open and copy flags of the movie kit.
constexpr u32 kOpenSoundTrack = 0x4000;
constexpr u32 kOpenFromFile = 0xA00000;
constexpr u32 kCopyYUY2 = 0x8000000D;
constexpr u32 kCopyRaster = 0x80000003;
constexpr u32 kCopyRasterSecondHalf = 0x80080003;
// A caller-pixel raster of 32 bits per pixel.
constexpr s32 kHalfRasterType = 0x680;
// A texture raster of format 8888.
constexpr s32 kTextureRasterType = 0x504;
// Ticks before the skip buttons count, and ticks waited after a failed open.
constexpr iTime kSkipDelayTicks = 500;
constexpr iTime kOpenFailWaitTicks = 200;

// Bink receives the address of this table, hence the static storage.
const BINKAXMEMORY kSoundMemory = {iSystemARAMAlloc, iSystemARAMFree};

// The movie kit's set-up before every open.
void SetUpMovieKit()
{
    BinkSetSoundSystem(BinkOpenAX, &kSoundMemory);
    iTRCDisk::SetMovieResetCallBack(iFMVResetCallback);
    iTRCDisk::EnableMovieResetCallBack(true);
    BinkSetMemory(BigMovieAlloc, BigMovieFree);
}

void RemoveResetCallback()
{
    iTRCDisk::SetMovieResetCallBack(nullptr);
    iTRCDisk::EnableMovieResetCallBack(false);
}

// Parks the animation assets during gameplay and pause; the flag is set
// only when something was parked, so that the end call has a slot to end.
void ParkAnimations()
{
    // In other modes nothing is parked and movie memory comes from RwMalloc. A second open while
    // the flag is set shares the area already parked.
    eGameMode mode = zGameModeGet();
    if ((mode == eGameMode_Game || mode == eGameMode_Pause) && !sARAMtmp)
    {
        amt = iARAMTmpBegin(kAnimType, kParkBytes, true);
        sARAMtmp = amt > 0;
    }
}

void UnparkAnimations(bool checkDisc)
{
    if (sARAMtmp)
    {
        // Cleared before the end call, so that a nested call finds nothing left to end.
        sARAMtmp = false;
        iARAMTmpEnd(kAnimType, checkDisc);
    }
}

f32 MovieTime(HBINK b)
{
    // Frame 300 at rate 30000 and divisor 1001 gives 10.01 seconds. The factors become floats
    // before the division, so the fraction is kept.
    return (f32)b->FrameNum * (f32)b->FrameRateDiv / (f32)b->FrameRate;
}
} // namespace

s32 iFMVSystemInit()
{
    OSReport("Bink RGB Converter loaded\n");
    return 1;
}

void* BigMovieAlloc(u32 size)
{
    // Uses the parked area only when the whole block fits in what is left of it; otherwise the
    // block comes from the normal heap.
    if (sARAMtmp && size <= amt)
    {
        void* p = iARAMTmpMalloc(kAnimType, size);
        // The parked area reports a full state with a marker value, not with null. amt is left as
        // it was, and the heap serves the request.
        if (p == reinterpret_cast<void*>(ARAMTMP_NO_MEMORY))
        {
            return RwMalloc(size);
        }
        amt -= size;
        return p;
    }
    return RwMalloc(size);
}

void BigMovieFree(void* p)
{
    // Decided by the address and not by sARAMtmp, because blocks of one movie can come from both
    // sources.
    if (iARAMTmpInARAMTemp(kAnimType, p))
    {
        iARAMTmpFree(kAnimType, p);
    }
    else
    {
        RwFree(p);
    }
}

// Opens a movie by path with up to 100 attempts. An attempt counts as good only if no disc error
// shows after BinkOpen; a null result means that the callback is already removed, but animations
// may still be parked, and iFMVPlay ends that itself.
HBINK iFMVOpen(const char* path, u32 flags)
{
    SetUpMovieKit();
    if (!path || !iFileExists(path, XFILE_DRIVE_CDVD))
    {
        RemoveResetCallback();
        return nullptr;
    }
    HBINK movie = nullptr;
    s32 numRetries = 0;
    for (s32 attempt = 1; attempt <= kOpenTries && !movie; attempt++)
    {
        if (attempt > 1)
        {
            numRetries++;
        }
        // Without an identified disc the attempt passes without an open, but still counts.
        if (iTRCDisk::IsDiskIDed())
        {
            // Has to precede BinkOpen, whose allocations are meant to come from the parked area.
            ParkAnimations();
            movie = BinkOpen(path, flags);
            if (!movie)
            {
                OSReportError("BinkOpen failed:  %s\n", BinkGetError());
            }
        }
        if (iTRCDisk::TRCCheck("iFMVOpen", __LINE__))
        {
            OSReportError("iFMVOpen: Disc error %s! Retrying (%d)...\n", path, attempt);
            if (movie)
            {
                OSReport("iFMVOpen: Movie %s was opened before disc error. Attempting to re-open again...\n", path);
                // A handle opened across a disc error is not kept: it is closed and cleared, which
                // makes the loop try again.
                BinkClose(movie);
                movie = nullptr;
            }
        }
        else if (!movie)
        {
            OSReportError("iFMVOpen: BinkOpen failed while opening %s! Retrying (%d)...\n", path, attempt);
            // Touch the disc so that the drive's state is noticed.
            tag_xFile file;
            std::memset(&file, 0, sizeof(file));
            if (iFileOpen(path, 0, &file) == 0)
            {
                DVDSeekAsyncPrio(&file.ps.file, 0, nullptr, 2);
                iTRCDisk::TRCCheck("iFMVOpen", __LINE__);
                // The seek uses the command block inside the local `file`, so it is cancelled
                // before that variable goes out of scope.
                DVDCancel(&file.ps.file.cb);
                iFileClose(&file);
            }
        }
    }
    if (numRetries > 0)
    {
        OSReport("numRetries = %d\n", numRetries);
    }
    if (!movie)
    {
        RemoveResetCallback();
        return nullptr;
    }
    xRegion loc = xSTGetLocalizationEnum();
    if (loc >= 1 && loc <= 19 && movie->Frames == 1297 && std::strstr(path, "FMVOM01."))
    {
        // The playback loop ends when FrameNum reaches Frames, so for this movie it stops three
        // frames earlier.
        movie->Frames = 1294;
    }
    if (std::strstr(path, "PROMO2.") && loc == eRegionJP)
    {
        // In this region the movie starts at frame 60 instead of its beginning.
        BinkGoto(movie, 60, 0);
    }
    return movie;
}

void iFMVClose(HBINK handle)
{
    // Closing comes first: Bink returns its blocks through BigMovieFree, and the parked area must
    // still exist then.
    BinkClose(handle);
    RemoveResetCallback();
    UnparkAnimations(true);
}

u32 iFMVPlay(const char* name, u32 buttons, f32 volume, u32 subtitleID, bool skippable, bool unused, bool demo)
{
    if (!name)
    {
        return 1;
    }
    char file[IFILE_NAMELEN_MAX];
    // The extension follows the video standard: "FMV\Attract1" becomes "FMV\Attract1.BIK" on NTSC
    // and ends in ".BIP" otherwise.
    std::snprintf(file, sizeof(file), "%s%s", name, zMainIsNTSC() ? ".BIK" : ".BIP");
    if (!iFileExists(file, XFILE_DRIVE_CDVD))
    {
        return 1;
    }
    xFMVPauseSound(true);
    // The current state is remembered and put back after playback. The early returns above happen
    // before anything has changed, so they have nothing to restore.
    _GameOstrich ostrich = zGameGetOstrich();
    zGameSetOstrich(eGameOstrich_PlayingMovie);
    u32 result = iFMVPlay(file, buttons, volume, subtitleID, skippable, unused, demo, xSTGetLocalizationEnum());
    zGameSetOstrich(ostrich);
    xFMVPauseSound(false);
    return result;
}

// Blocks until the movie ends. Returns 0 when it ran to its end or was stopped by a disc error or
// reset, 1 when it could not be opened, and 2 when it was skipped by a button or the soak test.
u32 iFMVPlay(const char* name, u32 buttons, f32, u32 subtitleID, bool skippable, bool, bool demo, s32 localization)
{
    for (s32 port = 0; port < 4; port++)
    {
        if (xTRCPadIsPort(port, TRC_PadActive))
        {
            iPadStopRumble(&mPad[port]);
        }
    }
    if (skippable)
    {
        // A skippable movie accepts these two buttons in addition to the caller's.
        buttons |= k_XPAD_B | k_XPAD_SELECT;
    }
    if (!name)
    {
        return 1;
    }

    char path[IFILE_NAMELEN_MAX];
    iFileFullPath(name, path);
    u32 track = (u32)localization;
    // The localization number serves as the sound track ID. Bink needs the choice before the open.
    BinkSetSoundTrack(1, &track);
    HBINK movie = iFMVOpen(path, kOpenSoundTrack);
    bool found = false;
    if (movie)
    {
        for (u32 i = 0; i < movie->NumTracks && !found; i++)
        {
            found = BinkGetTrackID(movie, i) == track;
        }
        // The movie has no track for this language: it is opened again without the track flag, and
        // the ID of its first track is used for the volume below.
        if (!found)
        {
            iFMVClose(movie);
            movie = iFMVOpen(path, 0);
            track = movie ? BinkGetTrackID(movie, 0) : 0;
        }
    }
    if (!movie)
    {
        OSReportError("Unable to open bink file %s\n", path);
        // Waits 200 ticks before giving up. iFMVOpen leaves parked animations alone on failure, so
        // they are brought back here.
        iTime t0 = iTimeGet();
        while (iTimeGet() - t0 < kOpenFailWaitTicks)
        {
        }
        UnparkAnimations(true);
        return 1;
    }

    BinkSetVolume(movie, track, strcasecmp(name, "FMV\\Attract1.BIK") == 0 ? 32768 : xFMVGetBinkCompliantVolume());

    // Placement: centred, shrunk to the camera raster when larger.
    RwCamera* screenCam = (xglobals && xglobals->screen) ? xglobals->screen->icam : nullptr;
    RwRaster* pCamRaster = screenCam ? RwCameraGetRaster(screenCam) : nullptr;
    xASSERTMSG(pCamRaster, "pCamRaster");
    const s32 W = pCamRaster ? RwRasterGetWidth(pCamRaster) : (s32)FB_XRES;
    const s32 H = pCamRaster ? RwRasterGetHeight(pCamRaster) : (s32)FB_YRES;
    // Rounds up to a multiple of 4: 640 stays 640, and 638 becomes 640.
    const s32 maxW = (W + 3) & ~3;
    const s32 maxH = (H + 3) & ~3;
    s32 width = (s32)movie->Width;
    s32 height = (s32)movie->Height;
    if (width > maxW)
    {
        // A 1280 x 720 movie on a 640 x 480 raster becomes 640 x 360. The 64-bit product cannot
        // overflow, and the height is computed before the width is replaced.
        height = (s32)((s64)height * maxW / width);
        width = maxW;
    }
    if (height > maxH)
    {
        width = (s32)((s64)width * maxH / height);
        height = maxH;
    }
    // The rounded limit can exceed the raster by up to 3 pixels, so a negative offset is possible
    // and is raised to 0. A 640 x 360 picture on 640 x 480 gets offsets 0 and 60.
    const s32 offX = (W - width) / 2 > 0 ? (W - width) / 2 : 0;
    const s32 offY = (H - height) / 2 > 0 ? (H - height) / 2 : 0;

    // Clear the display.
    RwCamera* clearCam = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
    if (clearCam)
    {
        RwRGBA black = {0, 0, 0, 255};
        RwCameraClear(clearCam, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        // Shown twice, once for each of the two external frame buffers, so that neither keeps an
        // old picture.
        RwCameraShowRaster(clearCam, nullptr, rwRASTERFLIPWAITVSYNC);
        RwCameraShowRaster(clearCam, nullptr, rwRASTERFLIPWAITVSYNC);
        iCameraDestroy(clearCam);
    }
    VIWaitForRetrace();
    VISetBlack(false);
    VIFlush();

    void* xfb[2] = {nullptr, nullptr};
    RwGameCubeGetXFBs(&xfb[0], &xfb[1]);
    // The two pointers change places during playback; this one remembers which buffer to show at
    // the end.
    const void* firstXfb = xfb[0];
    // The frame buffers' size bounds every copy into them.
    const u32 xfbWidth = RwGameCubeCurrentRenderMode ? RwGameCubeCurrentRenderMode->fbWidth : (u32)W;
    u32 xfbHeight = RwGameCubeCurrentRenderMode ? RwGameCubeCurrentRenderMode->xfbHeight : (u32)H;
    xfbHeight = xfbHeight < (u32)H ? xfbHeight : (u32)H;
    // Two bytes per pixel: 640 pixels give a pitch of 1,280 bytes.
    const u32 xfbPitch = 2 * ((u32)W < xfbWidth ? (u32)W : xfbWidth);
    // Without subtitles the movie is decoded straight into the external frame buffer. With them it
    // has to pass through the embedded one, where text can be drawn on top.
    const bool direct = subtitleID == 0;
    RwRaster* half = nullptr;
    if (direct)
    {
        VISetBlack(false);
    }
    else
    {
        xASSERTMSG(0 == (movie->Height & 1), "0==(hBinkMovie->Height & 1)");
        // The half raster borrows a frame buffer: it must fit in one.
        if ((size_t)movie->Width * (movie->Height / 2) * 4 <= (size_t)xfbWidth * xfbHeight * 2)
        {
            half = RwRasterCreate((s32)movie->Width, (s32)movie->Height / 2, 32, kHalfRasterType);
        }
    }

    // From here on iFMVSuspend and iFMVKill can reach this movie.
    hBinkCurrMovie = movie;
    iTime start = iTimeGet();
    bool skipped = false;
    bool shownOnce = false;
    while (true)
    {
        if (iTRCDisk::TRCCheck("iFMVPlay", __LINE__))
        {
            // Blanks the display and leaves it on the first buffer. The shared ending below still
            // releases the movie and the raster, and the result is 0.
            VISetBlack(true);
            VISetNextFrameBuffer(const_cast<void*>(firstXfb));
            VIFlush();
            VISetBlack(false);
            break;
        }
        if (hBinkCurrMovie != movie)
        {
            // The movie was killed by the reset while the disc check ran.
            movie = nullptr;
            break;
        }
        // BinkWait returns nonzero until the next frame is due, so pads are read and pictures
        // drawn once per movie frame.
        if (!BinkWait(movie))
        {
            if (skippable && iTimeGet() - start >= kSkipDelayTicks)
            {
                iPadUpdateDataAll();
                for (s32 port = 0; port < 4; port++)
                {
                    // Old bits are cleared first, so that only a press found by this update can
                    // skip the movie.
                    mPad[port].pressed = 0;
                    mPad[port].released = 0;
                    xPadUpdate(port, 0.0f);
                    // If any ports were recorded as active, only those may skip; with none
                    // recorded, each port may.
                    if ((mPad[port].pressed & buttons) &&
                        (xTRCPadCountWereActiveTotal() == 0 || xTRCPadPortWasActive(port)))
                    {
                        // The press is used up here, so that code running after the movie does not
                        // react to it as well.
                        mPad[port].pressed = 0;
                        mPad[port].released = 0;
                        skipped = true;
                        break;
                    }
                }
            }
            if (gSoak && MovieTime(movie) > 2.0f)
            {
                skipped = true;
            }

            BinkDoFrame(movie);
            shownOnce = true;
            if (direct)
            {
                // xfb[1] is the buffer not on display. After a successful copy it is shown and the
                // pointers change places, so the next frame goes into the other one; a failed copy
                // leaves the visible picture alone.
                u8* dst = static_cast<u8*>(xfb[1]);
                const s32 pitch = (s32)xfbPitch;
                // A display copy into the buffer may still be being drawn.
                GXDrawDone();
                if (dst && BinkCopyToBuffer(movie, dst, pitch, xfbHeight, (u32)offX, (u32)offY, kCopyYUY2) == 0)
                {
                    // The video hardware reads main memory, so the rows just written must leave
                    // the data cache. With offset 60, height 360 and pitch 1,280 that is 460,800
                    // bytes from byte 76,800.
                    DCStoreRange(dst + (size_t)offY * pitch, (u32)((size_t)height * pitch));
                    VISetNextFrameBuffer(dst);
                    VIFlush();
                    void* t = xfb[0];
                    xfb[0] = xfb[1];
                    xfb[1] = t;
                }
                else
                {
                    OSReport("iFMVOpen: Skipping frame %d\n", (s32)movie->FrameNum);
                }
            }
            else if (!half || !pCamRaster)
            {
                OSReport("iFMVOpen: Skipping frame %d\n", (s32)movie->FrameNum);
            }
            else
            {
                void* shown = nullptr;
                void* spare = nullptr;
                // Asked for again at each frame, because showing the camera raster changes which
                // buffer is the spare one.
                RwGameCubeGetXFBs(&shown, &spare);
                RwRasterPushContext(pCamRaster);
                // The half raster has no pixels of its own and borrows the spare frame buffer
                // while the picture is being built.
                RwGameCubeRasterGetExt(half)->pixels = spare;
                const u32 halfH = movie->Height / 2;
                u8* bits = RwRasterLock(half, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH);
                // Upper half of the movie: it is drawn into the embedded frame buffer before the
                // same memory takes the lower half.
                bool ok = bits && BinkCopyToBufferRect(movie, bits, RwRasterGetStride(half), halfH, 0, 0, 0, 0,
                                                       movie->Width, halfH, kCopyRaster) == 0;
                RwRasterUnlock(half);
                if (ok)
                {
                    RwRasterClear((RwInt32)0xFF000000);
                    RwRasterRenderFast(half, offX, offY);
                    bits = RwRasterLock(half, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH);
                    if (bits)
                    {
                        // Source row halfH starts the lower half, which is then drawn height / 2
                        // rows further down: 240 for a 480-row picture.
                        BinkCopyToBufferRect(movie, bits, RwRasterGetStride(half), halfH, 0, 0, 0, halfH, movie->Width,
                                             halfH, kCopyRasterSecondHalf);
                    }
                    RwRasterUnlock(half);
                    RwRasterRenderFast(half, offX, offY + height / 2);
                }
                else
                {
                    OSReport("iFMVOpen: Skipping frame %d\n", (s32)movie->FrameNum);
                }
                RwRasterPopContext();
                // Gives the borrowed buffer back, so that the raster does not hold a frame buffer
                // pointer when it is destroyed.
                RwGameCubeRasterGetExt(half)->pixels = nullptr;
                if (ok)
                {
                    const f32 t = MovieTime(movie);
                    // Text is drawn after both halves so that it lies over the picture, and the
                    // result is shown once.
                    xglobals->screen->begin_render(false);
                    xSubTitlesRender(subtitleID, t);
                    if (demo)
                    {
                        zGameDemoText(t);
                    }
                    xglobals->screen->end_render();
                    iCameraShowRaster(screenCam);
                }
            }

            // Advance once the frame is shown; the loop ends on reaching the
            // last frame.
            if (movie->FrameNum != movie->Frames)
            {
                BinkNextFrame(movie);
                BinkWait(movie);
            }
        }
        // shownOnce matters for a movie of one frame, where FrameNum equals Frames from the start
        // and the loop would otherwise end before showing it. A skip also ends only after the
        // current frame has been handled.
        if ((movie->FrameNum == movie->Frames && shownOnce) || skipped)
        {
            break;
        }
    }

    if (direct)
    {
        VISetBlack(true);
        // After an odd number of buffer changes the display is on the second buffer, so it is set
        // back to the first.
        VISetNextFrameBuffer(const_cast<void*>(firstXfb));
        VIFlush();
        VIWaitForRetrace();
        VISetBlack(false);
    }
    else if (half)
    {
        RwRasterDestroy(half);
    }
    // A reset during a disc check may have killed the movie already.
    if (movie && hBinkCurrMovie == movie)
    {
        iFMVClose(movie);
    }
    hBinkCurrMovie = nullptr;
    xTRCPadRestoreAll();
    return skipped ? 2 : 0;
}

void iFMVSuspend()
{
    if (hBinkCurrMovie)
    {
        BinkPause(hBinkCurrMovie, 1);
    }
    for (s32 i = 0; i < movie_asset_count && movie_array; i++)
    {
        MOVIE& m = movie_array[i];
        // Records already suspended are passed over, so a second call keeps the frame stored by
        // the first.
        if (m.hBink && !m.movie_is_suspended)
        {
            // Stored for iFMVResume, which reopens the movie and jumps to this frame. Negative
            // frame numbers become 0.
            m.disk_open_frame = m.hBink->LastFrameNum > 0 ? (u32)m.hBink->LastFrameNum : 0;
            BinkPause(m.hBink, 1);
            m.movie_is_suspended = 1;
        }
    }
}

void iFMVResume()
{
    for (s32 i = 0; i < movie_asset_count && movie_array; i++)
    {
        MOVIE& m = movie_array[i];
        if (!m.movie_is_suspended)
        {
            continue;
        }
        // The start of the movie within its file has to be in the command block before BinkOpen
        // uses that file.
        m.file.cb.userData = m.uMovieOffsetBytes;
        BinkClose(m.hBink);
        m.hBink = BinkOpen(&m.file, kOpenFromFile);
        if (m.hBink)
        {
            BinkGoto(m.hBink, m.disk_open_frame, 0);
        }
        // Cleared even when the open failed; hBink is then null, and later suspend calls pass the
        // record over.
        m.movie_is_suspended = 0;
    }
}

// Closes texture movies and the full-screen one, while records and their disc files stay until
// iFMVSceneExit. Clearing the handles is what tells iFMVPlay that its movie is gone.
void iFMVKill()
{
    for (s32 i = 0; i < movie_asset_count && movie_array; i++)
    {
        MOVIE& m = movie_array[i];
        if (m.hBink)
        {
            BinkClose(m.hBink);
            m.hBink = nullptr;
        }
    }
    if (hBinkCurrMovie)
    {
        BinkClose(hBinkCurrMovie);
        hBinkCurrMovie = nullptr;
    }
    RemoveResetCallback();
    UnparkAnimations(false);
}

void iFMVResetCallback()
{
    OSReport("iFMV: In iFMVResetCallBack\n");
    iTRCDisk::TRCCheck("iFMVResetCallback", __LINE__);
    OSReport("iFMV: Resetting iFMVResetCallBack\n");
    // Registers itself again, so that a later press of the reset button arrives here too.
    OSSetResetCallback(iFMVResetCallback);
}

// ---- movie textures -------------------------------------------------------

s32 NextPow2(s32 n)
{
    // 640 gives 1024, 512 stays 512, and values of 1 or less give 1. The limit of 2^30 keeps the
    // shift from overflowing.
    s32 p = 1;
    while (p < n && p < (1 << 30))
    {
        p <<= 1;
    }
    return p;
}

void iFMVScenePostInit()
{
    // The previous scene must have gone through iFMVSceneExit, which clears the pointer.
    xASSERTMSG(movie_array == NULL, "movie_array==NULL");
    movie_asset_count = xSTAssetCountByType(kMovieType);
    if (movie_asset_count <= 0)
    {
        movie_asset_count = 0;
        movie_array = nullptr;
        return;
    }
    movie_array = static_cast<MOVIE*>(
        xMemAlloc(gActiveHeap, (u32)(movie_asset_count * sizeof(MOVIE)), 0, 0, 0, __FILE__, __func__, __LINE__));
    xASSERTMSG(movie_array, "movie_array");
    if (!movie_array)
    {
        movie_asset_count = 0;
        return;
    }
    std::memset(static_cast<void*>(movie_array), 0, movie_asset_count * sizeof(MOVIE));
    for (s32 n = 0; n < movie_asset_count; n++)
    {
        MOVIE& m = movie_array[n];
        // Marks the file as not open. The zero left by memset would pass the `>= 0` test in
        // iFMVSceneExit.
        m.file.entrynum = -1;
        PKRAssetTOCInfo info;
        std::memset(&info, 0, sizeof(info));
        xSTGetAssetInfoByType(kMovieType, n, &info);
        m.aid = info.aid;
        const char* hipname = xST_xAssetID_VEPFullPath(info.aid);
        xASSERTMSG(hipname, "hipname");
        char full[IFILE_NAMELEN_MAX];
        full[0] = '\0';
        if (hipname)
        {
            iFileFullPath(hipname, full);
        }
        if (!hipname || !DVDOpen(full, &m.file))
        {
            xFAIL("Trouble with the movie");
            OSReportError("failed to open movie\n");
            // The record stays in the array without an open file, so the other movies of the scene
            // remain usable.
            m.file.entrynum = -1;
        }
    }
}

void iFMVSceneExit()
{
    // Movie textures play from the scene's records: they close first.
    xTextureManager::Get()->CloseMovies();
    for (s32 i = 0; i < movie_asset_count && movie_array; i++)
    {
        if (movie_array[i].file.entrynum >= 0)
        {
            DVDClose(&movie_array[i].file);
        }
    }
    movie_asset_count = 0;
    // The records are only forgotten here; their memory belongs to the heap they were taken from.
    movie_array = nullptr;
}

// Finds the scene's record by asset ID, opens the movie from the record's already open file and
// creates a texture for it. Returns null on failure; the record itself stays in the array.
MOVIE* iFMVOpen(PKRAssetTOCInfo& asset)
{
    SetUpMovieKit();
    MOVIE* m = nullptr;
    for (s32 i = 0; i < movie_asset_count && movie_array; i++)
    {
        if (movie_array[i].aid == asset.aid)
        {
            m = &movie_array[i];
            break;
        }
    }
    if (!m)
    {
        OSReportError("failed to open movie\n");
        RemoveResetCallback();
        return nullptr;
    }
    ParkAnimations();
    // With sectors of 2,048 bytes, sector 10 and plus_offset 32 give byte 20,512.
    m->uMovieOffsetBytes = asset.sector * iFileGetSectorSize(XFILE_DRIVE_CDVD) + asset.plus_offset;
    m->file.cb.userData = m->uMovieOffsetBytes;
    m->pBinkTexture = nullptr;
    m->hBink = BinkOpen(&m->file, kOpenFromFile);
    if (!m->hBink)
    {
        OSReport("disk cover opened, bailing out\n");
        // Also undoes the set-up and the parking. It takes the pointer by reference and clears it,
        // so m must not be used afterwards.
        iFMVClose(m);
        return nullptr;
    }
    RwRaster* raster =
        RwRasterCreate(NextPow2((s32)m->hBink->Width), NextPow2((s32)m->hBink->Height), 32, kTextureRasterType);
    RwTexture* texture = nullptr;
    if (raster)
    {
        RwRasterPushContext(raster);
        RwRGBA black = {g_BLACK.r, g_BLACK.g, g_BLACK.b, g_BLACK.a};
        // Blackens the whole raster, including the margin that a smaller movie does not cover.
        RwRasterClear(RwRGBAToPixel(&black, rwRASTERFORMAT8888));
        RwRasterPopContext();
        texture = RwTextureCreate(raster);
    }
    if (!texture)
    {
        OSReportError("failed to allocate lpBinkTexture, Uhoh\n");
        // A texture owns its raster, so the raster is destroyed separately only when no texture
        // was created.
        if (raster)
        {
            RwRasterDestroy(raster);
        }
        iFMVClose(m);
        return nullptr;
    }
    m->pBinkTexture = texture;
    return m;
}

// Closes a texture movie and clears the caller's pointer. The record keeps its disc file open, so
// the same asset can be opened again in this scene.
void iFMVClose(MOVIE*& m)
{
    if (!m)
    {
        return;
    }
    RemoveResetCallback();
    if (m->pBinkTexture)
    {
        // Destroys the raster along with the texture.
        RwTextureDestroy(m->pBinkTexture);
        m->pBinkTexture = nullptr;
    }
    BinkClose(m->hBink);
    m->hBink = nullptr;
    // Otherwise iFMVResume would open the closed movie again.
    m->movie_is_suspended = 0;
    m = nullptr;
    // Comes after BinkClose, which still returns blocks to the parked area.
    UnparkAnimations(true);
}
