// Video interface: a retrace interrupt at every field boundary of the
// video standard, the frame buffer shown from the retrace after a flush,
// and blanking.

#include "VIVideo.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSSched.h"
#include "VIInternal.h"

namespace
{
// Simulates the video interface with a scheduler event that fires at each field boundary and posts
// its own successor. A picture moves in three steps: the setters fill nextFB and black, VIFlush
// commits them to flushedFB and flushedBlack, and Retrace makes them the shown pair. The single
// Video object holds all of this, and most calls that need a running clock start it through
// EnsureInit. VIWaitForRetrace sleeps on waitKey, which Retrace wakes.
struct Video
{
    bool inited = false;
    u32 tvFormat = VI_NTSC;
    // Ticks per field: 40,500,000 / 60 = 675000, and 810000 for the 50 Hz of PAL.
    OSTime field = 675000;
    u32 retraceCount = 0;
    u64 retraceEvent = 0;
    u64 waitKey = 0;
    void* nextFB = nullptr;    // set by VISetNextFrameBuffer
    void* flushedFB = nullptr; // committed by VIFlush, shown at the retrace
    void* currentFB = nullptr; // shown now
    bool black = true;
    bool flushedBlack = true;
    bool shownBlack = true;
    bool pendingFlush = false;
    u32 flips = 0; // flushes shown at a retrace
    VIRetraceCallback pre = nullptr;
    VIRetraceCallback post = nullptr;
    _GXRenderModeObj mode{};
    bool configured = false;
};

Video& V()
{
    static Video* v = new Video;
    return *v;
}

void Retrace(void*);

void ScheduleNext()
{
    Video& v = V();
    OSTime now = os_sched::Now();
    // Picks the first field multiple strictly after now: both 675000 and 700000 give 1350000.
    // Working from multiples keeps late events from shifting later boundaries.
    OSTime due = (now / v.field + 1) * v.field;
    v.retraceEvent = os_sched::Post(due, Retrace, nullptr);
}

void Retrace(void*)
{
    Video& v = V();
    // This event has fired, so its id is dropped before Reset could try to cancel it.
    v.retraceEvent = 0;
    v.retraceCount++;
    // The pre callback runs while the old picture is still current; the post callback below
    // already sees the new one.
    if (v.pre)
    {
        v.pre(v.retraceCount);
    }
    if (v.pendingFlush)
    {
        v.currentFB = v.flushedFB;
        v.shownBlack = v.flushedBlack;
        v.pendingFlush = false;
        // Several flushes within one field count as one flip, and only the last of them is shown.
        v.flips++;
    }
    if (v.post)
    {
        v.post(v.retraceCount);
    }
    // The count has already gone up here, so threads woken in VIWaitForRetrace find their
    // condition met.
    os_sched::WakeAll(v.waitKey);
    ScheduleNext();
    HostOnRetrace(v.retraceCount);
}

void EnsureInit()
{
    if (!V().inited)
    {
        VIInit();
    }
}
} // namespace

void VIInit()
{
    os_sched::Ensure();
    Video& v = V();
    if (v.inited)
    {
        os_sched::Point();
        return;
    }
    v.inited = true;
    switch (HostGetSettings().video)
    {
    case HostVideo::Pal:
        v.tvFormat = VI_PAL;
        break;
    case HostVideo::Eurgb60:
        v.tvFormat = VI_EURGB60;
        break;
    case HostVideo::Mpal:
        v.tvFormat = VI_MPAL;
        break;
    default:
        v.tvFormat = VI_NTSC;
        break;
    }
    // The field length and the wait key must be set before ScheduleNext, which divides by the
    // first, and whose Retrace wakes threads by the second.
    v.field = v.tvFormat == VI_PAL ? 810000 : 675000;
    v.waitKey = os_sched::NewKey();
    ScheduleNext();
    os_sched::Point();
}

void VIConfigure(const _GXRenderModeObj* rm)
{
    EnsureInit();
    if (rm)
    {
        // The mode is copied, so later changes to the caller's object have no effect until the
        // next VIConfigure. A null rm keeps the previous mode.
        V().mode = *rm;
        V().configured = true;
    }
    os_sched::Point();
}

void VIConfigurePan(u16 xOrg, u16 yOrg, u16 width, u16 height)
{
    EnsureInit();
    Video& v = V();
    v.mode.viXOrigin = xOrg;
    v.mode.viYOrigin = yOrg;
    v.mode.viWidth = width;
    v.mode.viHeight = height;
    os_sched::Point();
}

void VIFlush()
{
    EnsureInit();
    Video& v = V();
    // Taking a snapshot lets the program set up the following picture without disturbing the one
    // waiting for its retrace.
    v.flushedFB = v.nextFB;
    v.flushedBlack = v.black;
    v.pendingFlush = true;
    os_sched::Point();
}

void VIWaitForRetrace()
{
    EnsureInit();
    Video& v = V();
    u32 start = v.retraceCount;
    // Rechecks the count after each wake, so the call returns only after a retrace has really been
    // counted.
    while (v.retraceCount == start)
    {
        os_sched::Wait(v.waitKey);
    }
}

void VISetNextFrameBuffer(void* fb)
{
    EnsureInit();
    V().nextFB = fb;
    os_sched::Point();
}

void* VIGetNextFrameBuffer()
{
    return V().nextFB;
}

void* VIGetCurrentFrameBuffer()
{
    return V().currentFB;
}

void VISetBlack(bool black)
{
    EnsureInit();
    V().black = black;
    os_sched::Point();
}

u32 VIGetRetraceCount()
{
    os_sched::Point();
    return V().retraceCount;
}

u32 VIGetTvFormat()
{
    EnsureInit();
    os_sched::Point();
    return V().tvFormat;
}

u32 VIGetNextField()
{
    // The parity of the coming retrace: a count of 4 gives 1, and 5 gives 0.
    return (V().retraceCount + 1) & 1;
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback)
{
    // Returns the previous callback so the caller can restore it; null removes the callback.
    // Neither setter starts the video clock.
    VIRetraceCallback old = V().pre;
    V().pre = callback;
    return old;
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback)
{
    VIRetraceCallback old = V().post;
    V().post = callback;
    return old;
}

namespace vi_internal
{
void Reset()
{
    Video& v = V();
    // The queued event must go before the state is replaced, or it would still fire and count a
    // retrace on the fresh state.
    if (v.retraceEvent)
    {
        os_sched::Cancel(v.retraceEvent);
    }
    v = Video{};
}

OSTime FieldTicks()
{
    EnsureInit();
    return V().field;
}

OSTime FieldTicksAsSet()
{
    return V().field;
}

bool ShownBlack()
{
    return V().shownBlack;
}

const _GXRenderModeObj* ConfiguredMode()
{
    // Points into the shared state, so later VIConfigure and VIConfigurePan calls show through it.
    return V().configured ? &V().mode : nullptr;
}

u32 TvFormat()
{
    return V().inited ? V().tvFormat : u32(VI_NTSC);
}

void* ShownFrameBuffer()
{
    return V().currentFB;
}

u32 RetraceCount()
{
    return V().retraceCount;
}

u32 FlipCount()
{
    return V().flips;
}
} // namespace vi_internal
