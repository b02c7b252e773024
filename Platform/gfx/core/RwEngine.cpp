// The 3-D kit's engine life cycle, memory functions and frame buffers.

#include "RwEngine.h"

#include "GX.h"
#include "RwKit.h"
#include "RwPlugins.h"
#include "RwResources.h"
#include "VIVideo.h"

#include <cstdlib>
#include <cstring>

RwGlobals* RwEngineInstance = nullptr;
_GXRenderModeObj* RwGameCubeCurrentRenderMode = nullptr;

namespace
{
// Used when RwEngineInit is given no memory functions.
void* HostMalloc(RwUInt32 size, RwUInt32)
{
    // malloc(0) may return null, which callers would take for exhausted memory, so an empty
    // request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}
void HostFree(void* mem)
{
    std::free(mem);
}
void* HostRealloc(void* mem, RwUInt32 size, RwUInt32)
{
    // A size of zero could make realloc free the block, so it shrinks to one byte instead.
    return std::realloc(mem, size == 0 ? 1 : size);
}
void* HostCalloc(RwUInt32 count, RwUInt32 size, RwUInt32)
{
    return std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
}

// State kept between calls. The >= tests on state rely on the ascending values of RwEngineState.
// mode and pixFmt are filled by RwEngineOpen; the FIFO and frame buffers are held from
// RwEngineStart until RwEngineStop.
struct Engine
{
    RwEngineState state = rwENGINESTATENONE;
    RwGlobals globals{};
    _GXRenderModeObj mode{};
    RwInt32 pixFmt = 0;
    RwUInt32 fifoSize = 0;
    void* fifo = nullptr;
    void* xfb[2] = {nullptr, nullptr};
    RwUInt32 xfbSize = 0;
    RwKitStats stats{};
};

Engine& E()
{
    // Built on the first call, so it is ready even when another file's static initialiser calls
    // in.
    static Engine e;
    return e;
}

// Also cleans up after a start that got only some of its blocks: rwKitFree skips null pointers,
// and clearing each one keeps a later call from freeing it twice.
void FreeDeviceMemory()
{
    Engine& e = E();
    // A display copy into the frame buffers may still be being drawn.
    GXDrawDone();
    for (void*& x : e.xfb)
    {
        rwKitFree(x);
        x = nullptr;
    }
    rwKitFree(e.fifo);
    e.fifo = nullptr;
    e.xfbSize = 0;
}
} // namespace

// ---- kit allocation ----------------------------------------------------------------

RwKitStats& rwKitStats()
{
    return E().stats;
}

void* rwKitMalloc(RwUInt32 size, bool zero)
{
    Engine& e = E();
    // A set RwEngineInstance is the sign that the memory functions are installed; calling through
    // them earlier would jump through null pointers.
    if (RwEngineInstance == nullptr)
    {
        return nullptr;
    }
    if (e.stats.failAt != 0)
    {
        // Attempts count only while failAt is set. With failAt 3 and attempted 0, two calls go
        // through, the third returns null, and later calls work again because the test is for
        // equality.
        e.stats.attempted++;
        if (e.stats.attempted == e.stats.failAt)
        {
            return nullptr;
        }
    }
    void* p = e.globals.memoryFuncs.rwmalloc(size, 0);
    if (p != nullptr)
    {
        e.stats.allocations++;
        if (zero)
        {
            std::memset(p, 0, size);
        }
    }
    return p;
}

void rwKitFree(void* mem)
{
    // Once RwEngineInstance is null nothing is given back, so everything that owns kit memory has
    // to free it before RwEngineTerm clears the pointer.
    if (mem != nullptr && RwEngineInstance != nullptr)
    {
        E().stats.frees++;
        E().globals.memoryFuncs.rwfree(mem);
    }
}

void rwKitObjectCreated(RwKitObjectKind kind)
{
    E().stats.live[kind]++;
}

void rwKitObjectDestroyed(RwKitObjectKind kind)
{
    // The count is unsigned; going below zero would wrap it to 4294967295.
    if (E().stats.live[kind] > 0)
    {
        E().stats.live[kind]--;
    }
}

RwUInt32 rwKitNextSequence()
{
    // Incremented before it is returned, so the first number handed out is 1.
    return ++E().stats.sequence;
}

bool rwKitEngineStarted()
{
    return E().state == rwENGINESTATESTARTED;
}

bool rwKitEngineInited()
{
    return E().state != rwENGINESTATENONE;
}

RwInt32 rwKitScreenWidth()
{
    // The state decides, not the stored mode: after RwEngineClose the mode still holds the last
    // display's numbers, but the default applies again.
    return E().state >= rwENGINESTATEOPENED ? E().mode.fbWidth : 640;
}

RwInt32 rwKitScreenHeight()
{
    return E().state >= rwENGINESTATEOPENED ? E().mode.efbHeight : 480;
}

// ---- the game's memory calls -----------------------------------------------------------

void* RwMalloc(RwUInt32 size, RwUInt32 hint)
{
    // Goes straight to the installed function, so game allocations touch neither the kit's
    // counters nor its injected failures.
    return RwEngineInstance ? RwEngineInstance->memoryFuncs.rwmalloc(size, hint) : nullptr;
}

void RwFree(void* mem)
{
    if (RwEngineInstance != nullptr)
    {
        RwEngineInstance->memoryFuncs.rwfree(mem);
    }
}

void* RwRealloc(void* mem, RwUInt32 newSize, RwUInt32 hint)
{
    return RwEngineInstance ? RwEngineInstance->memoryFuncs.rwrealloc(mem, newSize, hint) : nullptr;
}

void* RwCalloc(RwUInt32 count, RwUInt32 size, RwUInt32 hint)
{
    return RwEngineInstance ? RwEngineInstance->memoryFuncs.rwcalloc(count, size, hint) : nullptr;
}

// ---- life cycle ---------------------------------------------------------------

RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize)
{
    (void)initFlags; // the kit keeps no free lists in any case
    Engine& e = E();
    if (e.state != rwENGINESTATENONE)
    {
        RWMSG("RwEngineInit", "engine already initialised");
        return 0;
    }
    if (memFuncs != nullptr)
    {
        // All four functions are required, since the calls above test only the instance pointer
        // and not each function.
        if (!memFuncs->rwmalloc || !memFuncs->rwfree || !memFuncs->rwrealloc || !memFuncs->rwcalloc)
        {
            RWMSG("RwEngineInit", "incomplete memory functions");
            return 0;
        }
        e.globals.memoryFuncs = *memFuncs;
    }
    else
    {
        e.globals.memoryFuncs = RwMemoryFunctions{HostMalloc, HostFree, HostRealloc, HostCalloc};
    }
    // Instance and state must both be set before the arena is requested: RwResourcesSetArenaSize
    // checks the state through rwKitEngineInited, and rwKitMalloc returns null without the
    // instance.
    RwEngineInstance = &e.globals;
    e.state = rwENGINESTATEINITED;
    // The resource arena is the first block taken through the functions.
    if (!RwResourcesSetArenaSize(resArenaSize))
    {
        // Takes back both settings, so the engine counts as uninitialised and RwEngineInit can be
        // tried again.
        RwEngineInstance = nullptr;
        e.state = rwENGINESTATENONE;
        RWMSG("RwEngineInit", "cannot allocate the resource arena of %u bytes", resArenaSize);
        return 0;
    }
    return 1;
}

RwBool RwEngineOpen(const RwEngineOpenParams* initParams)
{
    Engine& e = E();
    if (e.state != rwENGINESTATEINITED)
    {
        RWMSG("RwEngineOpen", "engine not initialised, or already open");
        return 0;
    }
    const RwGameCubeDeviceConfig* config =
        initParams ? static_cast<const RwGameCubeDeviceConfig*>(initParams->displayID) : nullptr;
    if (config == nullptr || config->renderMode == nullptr)
    {
        RWMSG("RwEngineOpen", "no device configuration");
        return 0;
    }
    const _GXRenderModeObj& m = *config->renderMode;
    // RwEngineStart relies on these ranges: the sizes go into the frame-buffer arithmetic and the
    // pixel format is cast to GXPixelFmt without another check.
    if (m.fbWidth == 0 || m.fbWidth > GX_EFB_WIDTH || m.efbHeight == 0 || m.efbHeight > GX_EFB_HEIGHT ||
        m.xfbHeight == 0 || m.xfbHeight > 1024 || config->pixFmt < 0 || config->pixFmt > GX_PF_Z24)
    {
        RWMSG("RwEngineOpen", "render mode %ux%u (external %u) or pixel format %d not supported", m.fbWidth,
              m.efbHeight, m.xfbHeight, config->pixFmt);
        return 0;
    }
    // The mode is copied, but RwGameCubeCurrentRenderMode below keeps the caller's pointer, so the
    // caller's object has to outlive the open display.
    e.mode = m;
    e.pixFmt = config->pixFmt;
    e.fifoSize = config->fifoSize;
    RwGameCubeCurrentRenderMode = config->renderMode;
    e.state = rwENGINESTATEOPENED;
    return 1;
}

RwBool RwEngineStart()
{
    Engine& e = E();
    if (e.state != rwENGINESTATEOPENED)
    {
        RWMSG("RwEngineStart", "engine not open, or already started");
        return 0;
    }
    // The command FIFO and the two frame buffers come from the arena, as
    // the console's driver takes them.
    const RwUInt32 stride = (RwUInt32(e.mode.fbWidth) + 15u) & ~15u;
    // The stride is the width rounded up to 16 pixels, at two bytes a pixel. A width of 650 gives
    // a stride of 656; 640 by 480 lines needs 614400 bytes.
    e.xfbSize = stride * e.mode.xfbHeight * 2;
    e.fifo = rwKitMalloc(e.fifoSize ? e.fifoSize : 32, false);
    e.xfb[0] = rwKitMalloc(e.xfbSize, false);
    e.xfb[1] = rwKitMalloc(e.xfbSize, false);
    if (e.fifo == nullptr || e.xfb[0] == nullptr || e.xfb[1] == nullptr)
    {
        // The state stays opened, so the start can be repeated once memory is available.
        FreeDeviceMemory();
        RWMSG("RwEngineStart", "out of memory for the FIFO and frame buffers");
        return 0;
    }
    // Black frame buffers (YUY2 black is Y 16, U and V 128).
    for (void* x : e.xfb)
    {
        u8* p = static_cast<u8*>(x);
        for (RwUInt32 i = 0; i + 1 < e.xfbSize; i += 2)
        {
            // Luma and chroma bytes alternate, so even offsets take 16 and odd ones 128.
            p[i] = 16;
            p[i + 1] = 128;
        }
    }
    GXInit(e.fifo, e.fifoSize);
    GXSetPixelFmt(GXPixelFmt(e.pixFmt), GX_ZC_LINEAR);
    GXSetViewport(0.0f, 0.0f, e.mode.fbWidth, e.mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, e.mode.fbWidth, e.mode.efbHeight);
    GXSetDispCopySrc(0, 0, e.mode.fbWidth, e.mode.efbHeight);
    // Must be the same rounded stride that sized the buffers; otherwise the copied lines would not
    // match the memory laid out for them.
    GXSetDispCopyDst(u16(stride), e.mode.xfbHeight);
    // Stretches the embedded buffer's lines to the external height; equal heights need no
    // stretching.
    GXSetDispCopyYScale(GXGetYScaleFactor(e.mode.efbHeight, e.mode.xfbHeight));
    GXSetCopyFilter(e.mode.aa, e.mode.sample_pattern, GX_TRUE, e.mode.vfilter);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, GX_MAX_Z24);
    GXSetDispCopyGamma(GX_GM_1_0);
    VIConfigure(&e.mode);
    // Buffer 0 goes on display first, which makes buffer 1 the spare that RwGameCubeGetXFBs
    // reports for the first copy.
    VISetNextFrameBuffer(e.xfb[0]);
    VIFlush();
    // Set once the buffers and pipeline are ready, because rwKitEngineStarted reports exactly this
    // state.
    e.state = rwENGINESTATESTARTED;
    rwRenderStateReset();
    return 1;
}

RwBool RwEngineStop()
{
    Engine& e = E();
    if (e.state != rwENGINESTATESTARTED)
    {
        RWMSG("RwEngineStop", "engine not started");
        return 0;
    }
    // The video output must not keep showing memory that goes back.
    if (VIGetNextFrameBuffer() == e.xfb[0] || VIGetNextFrameBuffer() == e.xfb[1])
    {
        VISetNextFrameBuffer(nullptr);
        VIFlush();
    }
    rwCameraReset();
    FreeDeviceMemory();
    e.state = rwENGINESTATEOPENED;
    return 1;
}

RwBool RwEngineClose()
{
    Engine& e = E();
    if (e.state != rwENGINESTATEOPENED)
    {
        RWMSG("RwEngineClose", "engine not open, or still started");
        return 0;
    }
    // The pointer refers to the caller's render mode, so dropping it here ends the need for that
    // object to stay alive.
    RwGameCubeCurrentRenderMode = nullptr;
    e.state = rwENGINESTATEINITED;
    return 1;
}

RwBool RwEngineTerm()
{
    Engine& e = E();
    if (e.state != rwENGINESTATEINITED)
    {
        RWMSG("RwEngineTerm", "engine not initialised, or still open");
        return 0;
    }
    // The resets run while RwEngineInstance is still set. If it were cleared first, rwKitFree
    // would ignore their blocks, among them the arena and the plug-in records, and they would
    // leak.
    rwCharsetReset();
    rpMTEffectsReset();
    rwIm3DReset();
    rpAtomicRenderReset();
    rpMeshReset();
    rwTextureReset();
    rwRasterReset();
    rwFrameReset();
    rwResourcesReset(); // gives the arena back
    rwPluginsReset();
    RwEngineInstance = nullptr;
    e.state = rwENGINESTATENONE;
    return 1;
}

RwEngineState RwEngineGetState()
{
    return E().state;
}

RwUInt32 RwEngineGetVersion()
{
    return rwLIBRARYCURRENTVERSION;
}

RwInt32 RwEngineGetNumVideoModes()
{
    return E().state >= rwENGINESTATEOPENED ? 1 : -1;
}

RwInt32 RwEngineGetCurrentVideoMode()
{
    return E().state >= rwENGINESTATEOPENED ? 0 : -1;
}

RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeinfo, RwInt32 modeIndex)
{
    Engine& e = E();
    if (modeinfo == nullptr || e.state < rwENGINESTATEOPENED || modeIndex != 0)
    {
        RWMSG("RwEngineGetVideoModeInfo", "no video mode %d", modeIndex);
        return nullptr;
    }
    modeinfo->width = e.mode.fbWidth;
    modeinfo->height = e.mode.efbHeight;
    // Only the RGB565 format with 16-bit depth counts as 16 bits; every other accepted format
    // reports 24.
    modeinfo->depth = e.pixFmt == GX_PF_RGB565_Z16 ? 16 : 24;
    // The safe area follows the height of the video output: 480 lines give the NTSC flag, 528 the
    // PAL one. The interlace flag is set on its own from the frame-buffer mode.
    modeinfo->flags = (e.mode.xFBmode == VI_XFBMODE_DF ? u32(rwVIDEOMODEINTERLACE) : 0u) |
                      u32(e.mode.viHeight > 480 ? rwVIDEOMODEPALSAFEAREA : rwVIDEOMODENTSCSAFEAREA);
    // The refresh rate comes from the TV mode, not from the height: these two PAL modes give 50,
    // any other gives 60.
    const bool pal = e.mode.viTVmode == VI_TVMODE_PAL_INT || e.mode.viTVmode == VI_TVMODE_PAL_DS;
    modeinfo->refRate = pal ? 50 : 60;
    modeinfo->format = e.mode.viTVmode;
    return modeinfo;
}

void RwGameCubeGetXFBs(void** shown, void** spare)
{
    Engine& e = E();
    // The game may put either buffer on display itself (full-screen
    // movies do), so the spare one is always the one not chosen last.
    void* next = VIGetNextFrameBuffer();
    // Buffer 1 is in front only when it is the one chosen. Buffer 0, null or a foreign buffer all
    // give 0, so buffer 1 is then the spare.
    const int front = (next == e.xfb[1]) ? 1 : 0;
    if (shown != nullptr)
    {
        *shown = e.xfb[front];
    }
    if (spare != nullptr)
    {
        *spare = e.xfb[1 - front];
    }
}
