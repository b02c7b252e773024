/*
 * Starts and stops the console libraries, the engine's base modules and RenderWare, and offers
 * small system services on top. iSystemInit comes first and includes the kit's first stage;
 * iSystemInitGraphics then opens the display through iRenderWareInit2. The fail-safe pair starts
 * and stops a plain engine with the same mode and device records, swapping the global frame size
 * while it runs. Auxiliary memory is handed out from a fixed table that iSystemARAMInit has to
 * fill first. The sleep, clock and texture functions do not depend on one another.
 */
#include "iSystem.h"

#include "AR.h"
#include "DVD.h"
#include "GX.h"
#include "OSAlarm.h"
#include "OSInterrupt.h"
#include "OSReport.h"
#include "OSSystem.h"
#include "OSThread.h"
#include "OSTime.h"
#include "ResetButton.h"
#include "RpLight.h"
#include "RwCamera.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwPlugins.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwResources.h"
#include "RwTexture.h"
#include "TexCache.h"
#include "VIVideo.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iDebug.h"
#include "iFMV.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "iPad.h"
#include "iSnd.h"
#include "iTRC.h"
#include "iTime.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xFX.h"
#include "xMath.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xRegion.h"
#include "xShadow.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "xSettings.h"

#include <cstdio>
#include <cstring>

RwVideoMode sVideoMode;
// iSystemARAMInit lays the records end to end in address order, and the allocator grows a record
// only into those after it.
AramMgr gAramMgr;
u32 pARAMBaseAddressFMOD = 0;
u32 ARAMBytesForFMOD = 0;
u32 pARAMBaseAddressBink = 0;
u32 ARAMBytesForBink = 0;

namespace
{
_GXRenderModeObj sRenderMode;
RwGameCubeDeviceConfig sDeviceConfig;
// Where FilterDebugHandler passes the messages it keeps; null until iRenderWareInit1 installs the
// filter.
RwDebugHandler oldDebugHandler = nullptr;

// Frame size in force before the fail-safe start changed it.
u32 sSavedXRes = 0;
u32 sSavedYRes = 0;
// Keeps iSystemExitRWFailSafe from restoring sizes that were never saved.
bool sFrameSizeSaved = false;

// The 3-D kit's four memory functions: the platform allocator.
const RwMemoryFunctions kMemoryFunctions = {iMemMgrMalloc, iMemMgrFree, iMemMgrRealloc, iMemMgrCalloc};

void PrintDebugHandler(RwDebugType, const RwChar* text)
{
    OSReport("%s\n", text ? text : "");
}

// Messages of these kit sources are noise during normal running.
void FilterDebugHandler(RwDebugType type, const RwChar* text)
{
    // Matches anywhere in the text, so a message that merely mentions one of these names is
    // dropped too.
    if (text && (std::strstr(text, "bacamera") || std::strstr(text, "babinary") || std::strstr(text, "baresour") ||
                 std::strstr(text, "RwMatrixInvert: rwMatrixIsIdentity")))
    {
        return;
    }
    if (oldDebugHandler)
    {
        oldDebugHandler(type, text);
    }
}

void DiscardVerifyWarning(GXWarningLevel, u32, const char*)
{
}

void TRCInit()
{
    iTRCDisk::Init();
    // The cast picks the overload of iPadStopRumble that takes no argument.
    iTRCDisk::SetPadStopRumblingFunction(static_cast<void (*)()>(iPadStopRumble));
    iTRCDisk::SetSndSuspendFunction(iSndSuspend);
    iTRCDisk::SetSndResumeFunction(iSndResume);
    iTRCDisk::SetMovieSuspendFunction(iFMVSuspend);
    iTRCDisk::SetMovieResumeFunction(iFMVResume);
    iTRCDisk::SetAsyncLoadSuspendFunction(iAsyncSuspend);
    iTRCDisk::SetAsyncLoadResumeFunction(iAsyncResume);
    ResetButton::SetSndKillFunction(iSndKill);
    ResetButton::SetMovieKillFunction(iFMVKill);
}

void RenderWareDebugPage()
{
#ifdef X_DEBUG
    DBprintf(DBML_RELDISP, "Res: (%d x %d x %d)\n", sVideoMode.width, sVideoMode.height, sVideoMode.depth);
    DBprintf(DBML_RELDISP, "DeepZBuffer = %d\n", 0);
    DBprintf(DBML_RELDISP, "\nResource Arena\n\n");
    RwUInt32 size = RwResourcesGetArenaSize();
    RwUInt32 usage = RwResourcesGetArenaUsage();
    // Whole K, rounded down: 1536 bytes shows as 1.
    DBprintf(DBML_RELDISP, "     Size  = %dK\n", (s32)(size / 1024));
    DBprintf(DBML_RELDISP, "     Usage = %dK\n", (s32)(usage / 1024));
    DBprintf(DBML_RELDISP, "     Free  = %dK\n", (s32)((size - usage) / 1024));
#endif
}

// The caller has to run iRenderWareInit1 and fill sRenderMode first; both are used here as they
// stand.
void OpenAndStartFailSafe()
{
    sDeviceConfig.renderMode = &sRenderMode;
    sDeviceConfig.pixFmt = 1;
    sDeviceConfig.fifoSize = 131072;
    RwEngineOpenParams params = {&sDeviceConfig};
    if (!RwEngineOpen(&params))
    {
        RwEngineTerm();
        OSReportError("RwEngineOpen Failed!!\n");
    }
    RwEngineGetVideoModeInfo(&sVideoMode, RwEngineGetCurrentVideoMode());
    if (!RwEngineStart())
    {
        RwEngineClose();
        RwEngineTerm();
        OSReportError("RwEngineStart Failed!!\n");
    }
}
} // namespace

// The argument has no effect. The order counts: the console libraries come before the engine
// modules, and memory before the kit, which allocates through kMemoryFunctions from its first
// call.
void iSystemInit(u32)
{
    GXSetMisc(GX_MT_XF_FLUSH, 8);
    OSInit();
    DVDInit();
    VIInit();

    xDebugInit();
    xMemInit();
    iFileInit();
    iTimeInit();
    xPadInit();

    iRenderWareInit1();
    xSndMgrInit();
    TRCInit();
    GXSetVerifyCallback(DiscardVerifyWarning);
    xMathInit();
    xMath3Init();
}

void iSystemInitGraphics()
{
    iRenderWareInit2();
    // After a successful iRenderWareInit2, xShadowInit and xFXInit have already run once, so both
    // have to stand the second call below.
    TexCacheInit();
    xShadowInit();
    xFXInit();
    xDebugModeAdd("DM_RENDERWARE", RenderWareDebugPage);
    iDebugInit();
}

void iSystemExit()
{
    xDebugExit();
    xMathExit();
    // The kit gives its memory back through the platform allocator, so it goes down before
    // xMemExit.
    iSystemRWExit();
    xSndMgrExit();
    xPadKill();
    iFileExit();
    iTimeExit();
    xMemExit();
    // OSPanic halts the program, so this function does not return.
    OSPanic(__FILE__, __LINE__, "bye");
}

// Returns 0 on success and 1 on failure, as do RWAttachPlugins and iRenderWareInit2.
s32 iRenderWareInit1()
{
    // Without free lists the kit takes each object from kMemoryFunctions instead of from pools of
    // its own. The arena size is 1024 * 1024 bytes.
    if (!RwEngineInit(&kMemoryFunctions, rwENGINEINITNOFREELISTS, 1048576))
    {
        return 1;
    }
    RwResourcesSetArenaSize(1048576);
    // Installed first so that the second RwDebugSetHandler call returns the printer as the old
    // handler. The fail-safe start runs this function again; without this step the filter would
    // then become its own old handler and call itself without end.
    RwDebugSetHandler(PrintDebugHandler);
    RwDebugSendMessage(rwDEBUGMESSAGE, "iSystem.cpp", "iRenderWareInit1", "Debugging Initialized");
    oldDebugHandler = RwDebugSetHandler(FilterDebugHandler);
    // Plugins enlarge the kit's objects, so they have to be attached after RwEngineInit and before
    // RwEngineOpen.
    return RWAttachPlugins();
}

s32 RWAttachPlugins()
{
    // The world plugin goes first because the others extend its objects. The chain stops at the
    // first failure.
    if (!RpWorldPluginAttach() || !RpCollisionPluginAttach() || !RpMatFXPluginAttach() || !RpSkinPluginAttach() ||
        !RpHAnimPluginAttach() || !RpUserDataPluginAttach() || !RpPTankPluginAttach())
    {
        return 1;
    }
    return 0;
}

s32 iRenderWareInit2()
{
    // Blanks the picture while the mode changes. The flush only queues the setting, which takes
    // hold at the next retrace, hence the wait.
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();

    if (zMainIsNTSC())
    {
        sRenderMode = GXNtsc480IntDf;
    }
    else if (zMainIsPAL())
    {
        sRenderMode = GXPal528IntDf;
    }
    else
    {
        sRenderMode = GXNtsc480IntDf;
    }
    // Every mode renders 640 x 480; in PAL the video interface stretches
    // the 480 lines to its 528.
    sRenderMode.fbWidth = (u16)FB_XRES;
    // The copied mode brings its own heights; both are overwritten so that the drawn and the
    // displayed buffer agree with FB_YRES.
    sRenderMode.efbHeight = (u16)FB_YRES;
    sRenderMode.xfbHeight = (u16)FB_YRES;

    sDeviceConfig.renderMode = &sRenderMode;
    sDeviceConfig.pixFmt = 1;
    sDeviceConfig.fifoSize = 131072;
    RwEngineOpenParams params = {&sDeviceConfig};
    if (!RwEngineOpen(&params))
    {
        // The display is switched on again on failure too, or the screen would stay black.
        VISetBlack(false);
        VIFlush();
        VIWaitForRetrace();
        RwEngineTerm();
        return 1;
    }
    RwEngineGetVideoModeInfo(&sVideoMode, RwEngineGetCurrentVideoMode());
    if (!RwEngineStart())
    {
        // The engine is already open at this point, so it has to be closed before it is
        // terminated.
        RwEngineClose();
        RwEngineTerm();
        VISetBlack(false);
        VIFlush();
        return 1;
    }

    // From here on, a texture that a model names is looked for among the loaded assets and not as
    // a file.
    RwTextureSetReadCallBack(TextureRead);
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(std::uintptr_t(rwCULLMODECULLBACK)));
    xShadowInit();
    xFXInit();
    GXSetVerifyLevel(GX_WARN_NONE);
    RwTextureSetMipmapping(1);
    RwTextureSetAutoMipmapping(1);

    // Both frame buffers black before the picture comes on.
    RwCamera* camera = iCameraCreate((s32)FB_XRES, (s32)FB_YRES, 0);
    if (camera)
    {
        RwRGBA black = {0, 0, 0, 0};
        for (int i = 0; i < 2; i++)
        {
            RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
            RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
        }
        iCameraDestroy(camera);
    }
    VIWaitForRetrace();
    VISetBlack(false);
    VIFlush();
    return 0;
}

// Undoes the start in reverse order: stop, close, terminate.
void iSystemRWExit()
{
    // The shadow camera and its rasters are the kit's: they go before the
    // kit does, so that a later start makes them anew.
    xShadowExit();
    RwEngineStop();
    RwEngineClose();
    RwEngineTerm();
}

// Either pointer may be null when the caller wants one size only. PAL gives 512 x 528, anything
// else 512 x 480.
void iSystemGetWidthHeight(u32* width, u32* height, bool pal)
{
    if (width)
    {
        *width = 512;
    }
    if (height)
    {
        *height = pal ? 528 : 480;
    }
}

void iSystemInitRWFailSafe()
{
    OSReport("========= Starting up Fail Safe RenderWare =========\n");
    iRenderWareInit1();

    // The game's frame size comes back when the fail-safe engine stops.
    sSavedXRes = FB_XRES;
    // Both sizes have to be saved before iSystemGetWidthHeight below, which writes into FB_XRES
    // and FB_YRES through their addresses.
    sSavedYRes = FB_YRES;
    sFrameSizeSaved = true;

    bool pal = false;
    switch (VIGetTvFormat())
    {
    case VI_NTSC:
        OSReport("Found NTSC Video Mode!\n");
        break;
    case VI_PAL:
        OSReport("Found PAL Video Mode!\n");
        pal = true;
        break;
    case VI_EURGB60:
        OSReport("Found EURGB60 Video Mode! Treating as PAL\n");
        pal = true;
        break;
    case VI_MPAL:
        OSReport("Found M-PAL Video Mode! Treating as NTSC\n");
        break;
    default:
        OSReport("No Valid Video Mode! This should never happen! Defaulting to NTSC!");
        break;
    }
    sRenderMode = pal ? GXPal528IntDf : GXNtsc480IntDf;
    iSystemGetWidthHeight(&FB_XRES, &FB_YRES, pal);

    OpenAndStartFailSafe();
    OSReport("========= Done. =========\n");
}

void iSystemExitRWFailSafe()
{
    OSReport("========= Shutting down Fail Safe RenderWare =========\n");
    RwEngineStop();
    RwEngineClose();
    // A later disc error must see the display closed again.
    RwGameCubeCurrentRenderMode = nullptr;
    if (sFrameSizeSaved)
    {
        FB_XRES = sSavedXRes;
        FB_YRES = sSavedYRes;
        // Cleared so that a second exit without a new start leaves the frame size alone.
        sFrameSizeSaved = false;
    }
    OSReport("========= Done.\n =========");
}

// ---- auxiliary memory -----------------------------------------------------------------

void iSystemARAMInit()
{
    // Sets up no block table for the library's own allocator; the division of this memory is kept
    // here.
    ARInit(nullptr, 0);
    // Rounds up to a multiple of 256: 0x4000 stays, 0x4001 becomes 0x4100.
    pARAMBaseAddressFMOD = (ARGetBaseAddress() + 255u) & ~255u;
    ARAMBytesForFMOD = ARAM_FMOD_BYTES;
    pARAMBaseAddressBink = pARAMBaseAddressFMOD + ARAMBytesForFMOD;
    // Everything from the end of the FMOD part to the top of the memory.
    ARAMBytesForBink = ARAM_TOTAL_BYTES - pARAMBaseAddressBink;

    const u32 nodeSize = (ARAMBytesForBink / ARAM_NODE_COUNT) & ~(32u | 64u | 128u);
    for (s32 i = 0; i < ARAM_NODE_COUNT; i++)
    {
        // Equal shares, so record i starts i * nodeSize bytes past the base. What the division
        // leaves over lies behind the last record and is not used.
        gAramMgr.nodes[i].pAramAddress = pARAMBaseAddressBink + (u32)i * nodeSize;
        gAramMgr.nodes[i].uAllocByteCount = nodeSize;
        gAramMgr.nodes[i].uFlags = 0;
    }
}

// Holds 0 until iSystemARAMInit has run, as does the size below.
u32 iSystemARAMBasePtrForFMOD()
{
    return pARAMBaseAddressFMOD;
}

u32 iSystemARAMSizeForFMOD()
{
    return ARAMBytesForFMOD;
}

// Takes the first free record that is large enough or can grow to be so. With records of 1024
// bytes, a request of 1500 becomes 1504: record 0 absorbs record 1 to reach 2048, keeps 1504 and
// hands 544 back to record 1. A result of 0 means failure.
u32 iSystemARAMAlloc(u32 size)
{
    // Rounds up to a multiple of 32: 100 becomes 128.
    size = (size + 31u) & ~31u;
    AramAllocNode* nodes = gAramMgr.nodes;
    // Record 31 never starts a block; it only grows record 30.
    for (s32 i = 0; i < ARAM_NODE_COUNT - 1; i++)
    {
        AramAllocNode& node = nodes[i];
        // Bit 0 marks a record in use.
        if (node.uFlags & 1)
        {
            continue;
        }
        // Stops growing as soon as the size is reached, and at the first record in use, because a
        // block has to be contiguous.
        for (s32 j = i + 1; node.uAllocByteCount < size && j < ARAM_NODE_COUNT && !(nodes[j].uFlags & 1); j++)
        {
            node.uAllocByteCount += nodes[j].uAllocByteCount;
            nodes[j].uAllocByteCount = 0;
            nodes[j].pAramAddress = node.pAramAddress + node.uAllocByteCount;
        }
        if (node.uAllocByteCount < size)
        {
            // A record that grew and is still too small keeps what it absorbed; the search goes on
            // with the next one.
            continue;
        }
        node.uFlags |= 1;
        node.uAllocByteCount = size;
        AramAllocNode& next = nodes[i + 1];
        if (!(next.uFlags & 1))
        {
            // The rest of the record goes to the next one, which keeps its
            // end.
            u32 end = next.pAramAddress + next.uAllocByteCount;
            next.pAramAddress = node.pAramAddress + size;
            next.uAllocByteCount = end - next.pAramAddress;
        }
        return node.pAramAddress;
    }
    OSReportError("arammalloc failed malloc!!!\n");
    return 0;
}

void iSystemARAMFree(u32 address)
{
    for (s32 i = 0; i < ARAM_NODE_COUNT - 1; i++)
    {
        // Only the exact address that iSystemARAMAlloc returned matches; one inside a block ends
        // in the report below.
        if (gAramMgr.nodes[i].pAramAddress == address)
        {
            // Only the mark is cleared. The record keeps its present size, and joining it with
            // free neighbours is left to a later iSystemARAMAlloc.
            gAramMgr.nodes[i].uFlags &= ~1u;
            return;
        }
    }
    OSReportError("Bad Ptr to aramfree\n");
}

// ---- sleeping and waiting -----------------------------------------------------------------

namespace
{
// Lives on the sleeper's stack, which stays valid because that thread cannot leave iSystemSleep
// before the alarm has fired.
struct SleepAlarm
{
    OSAlarm alarm; // first, so the handler's alarm is the record
    OSThread* thread;
};

void WakeSleeper(OSAlarm* alarm, OSContext*)
{
    OSResumeThread(reinterpret_cast<SleepAlarm*>(alarm)->thread);
}
} // namespace

void iSystemSleep(s32 ms, u32 tag)
{
    SleepAlarm sleep;
    sleep.thread = OSGetCurrentThread();
    OSCreateAlarm(&sleep.alarm);
    OSSetAlarmTag(&sleep.alarm, tag);
    // The alarm must not fire between being set and the thread going to
    // sleep.
    bool level = OSDisableInterrupts();
    // A negative time counts as 0, so the alarm falls due at once but still cannot run before the
    // thread is suspended.
    OSSetAlarm(&sleep.alarm, OSMillisecondsToTicks(ms < 0 ? 0 : ms), WakeSleeper);
    // Switches to another thread, which runs with its own interrupt state, so the alarm can fire
    // although interrupts are off here. Had it fired earlier, its resume would be lost and the
    // thread would sleep for good.
    OSSuspendThread(sleep.thread);
    OSRestoreInterrupts(level);
}

void iVSync()
{
    VIWaitForRetrace();
}

// ---- date and time -----------------------------------------------------------------

namespace
{
// Reads the clock on each call. Asking for hour and minute separately can straddle a change: 10
// from 10:59 and then 0 from 11:00 reads as 10:00. The two text functions take one reading for all
// their fields.
OSCalendarTime Now()
{
    OSCalendarTime t;
    OSTicksToCalendarTime(OSGetTime(), &t);
    return t;
}

// The trailing spaces are part of the text: the date format puts nothing between weekday, month
// and day.
const char* const kWeekdays[7] = {"Sunday ", "Monday ", "Tuesday ", "Wednesday ", "Thursday ", "Friday ", "Saturday "};
const char* const kMonths[12] = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                                 "July ",    "August ",   "September ", "October ", "November ", "December "};
} // namespace

s32 iGetMinute()
{
    return Now().min;
}

s32 iGetHour()
{
    return Now().hour;
}

s32 iGetDay()
{
    return Now().mday;
}

s32 iGetMonth()
{
    // The calendar counts months from 0, so January comes out as 1.
    return Now().mon + 1;
}

s32 iGetCurrFormattedDate(char* text)
{
    OSCalendarTime t = Now();
    // Keeps the index in range for negative values too: -1 gives 6, Saturday.
    const char* weekday = kWeekdays[(t.wday % 7 + 7) % 7];
    const char* month = kMonths[(t.mon % 12 + 12) % 12];
    // The buffer has to hold 64 bytes, a size the caller cannot pass in.
    int n = std::snprintf(text, 64, "%s%s%d, %d", weekday, month, t.mday, t.year);
    // Counts the terminator as well: 64 when the text was cut to fit, 0 when formatting failed.
    return n < 0 ? 0 : (n < 64 ? n + 1 : 64);
}

s32 iGetCurrFormattedTime(char* text)
{
    OSCalendarTime t = Now();
    // Twelve-hour clock: 0 and 12 both show as 12, and 13 shows as 1. Thus 13:05:09 reads "1:05:09
    // P.M.", 12 characters, and the result is 13.
    s32 hour = t.hour % 12;
    if (hour == 0)
    {
        hour = 12;
    }
    int n = std::snprintf(text, 64, "%d:%02d:%02d %s", hour, t.min, t.sec, t.hour < 12 ? "A.M." : "P.M.");
    return n < 0 ? 0 : (n < 64 ? n + 1 : 64);
}

// ---- 3-D kit services -----------------------------------------------------------------

namespace isystem_internal
{
RwTexture* AcceptTexture(RwTexture* texture, const char* name, const char* maskName)
{
    if (!texture)
    {
        return nullptr;
    }
    RwRaster* raster = RwTextureGetRaster(texture);
    // Rasters of fewer than 8 bits pass only in one format, and a refused texture keeps its names.
    // A texture without a raster is accepted.
    if (raster && RwRasterGetDepth(raster) < 8)
    {
        RwGameCubeRasterExt* ext = RwGameCubeRasterGetExt(raster);
        if (!ext || ext->format != 14)
        {
            return nullptr;
        }
    }
    // The asset takes the name it was asked for, without the suffix that TextureRead adds for the
    // look-up; a null name becomes an empty one.
    RwTextureSetName(texture, name ? name : "");
    RwTextureSetMaskName(texture, maskName ? maskName : "");
    return texture;
}
} // namespace isystem_internal

RwTexture* TextureRead(const char* name, const char* maskName)
{
    if (!name)
    {
        return nullptr;
    }
    char assetName[256];
    // Assets are found by the hash of the name with its suffix: "brick" is looked up as
    // "brick.rw3". A name too long for the buffer is cut and so hashes differently.
    std::snprintf(assetName, sizeof(assetName), "%s.rw3", name);
    void* asset = xSTFindAsset(xStrHash(assetName));
    RwTexture* texture = isystem_internal::AcceptTexture(static_cast<RwTexture*>(asset), name, maskName);
    // The material that asked keeps the texture: it gets a reference of its
    // own, as from the kit's own look-up, so that destroying the material
    // leaves the texture asset alive.
    return texture ? RwTextureAddRef(texture) : nullptr;
}

// Empties the kit's resource arena by claiming as much of it as possible in one entry, which
// pushes the cached entries out, and then freeing that entry. Returns 1 when an entry was
// obtained, otherwise 0.
s32 iRwResourcesEmptyArena()
{
    s32 size = (s32)RwResourcesGetArenaSize();
    RwResEntry* entry = nullptr;
    while (size > 0)
    {
        entry = RwResourcesAllocateResEntry(nullptr, &entry, size, nullptr);
        if (entry)
        {
            break;
        }
        // The entry's header needs room as well, so a request for the full arena size may not fit.
        // Each retry asks for 1024 bytes less, 4096 and then 3072, until one succeeds or nothing
        // is left.
        size -= 1024;
    }
    if (!entry)
    {
        return 0;
    }
    // The usable bytes start right behind the header, which must not be overwritten because the
    // free below still needs it.
    u32* words = reinterpret_cast<u32*>(entry + 1);
    for (s32 i = 0; i < size / 4; i++)
    {
        // A recognisable pattern, so that data still read from an evicted entry stands out.
        words[i] = 0xDEADBEEF;
    }
    RwResourcesFreeResEntry(entry);
    return 1;
}

// Empty, like debugMallocDiff, so calling the pair records and compares nothing.
void debugMallocSave()
{
}

void debugMallocDiff()
{
}
