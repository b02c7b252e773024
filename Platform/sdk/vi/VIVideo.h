#ifndef VIVIDEO_H
#define VIVIDEO_H

// Video interface: a retrace every field of the video standard (60 Hz
// NTSC, EURGB60 and MPAL, 50 Hz PAL), the external frame buffer shown from
// the next retrace, and blanking.

#include "VIRenderModes.h"
#include "SDKTypes.h"

enum
{
    VI_NTSC = 0,
    VI_PAL = 1,
    VI_MPAL = 2,
    VI_DEBUG = 3,
    VI_DEBUG_PAL = 4,
    VI_EURGB60 = 5
};

typedef void (*VIRetraceCallback)(u32 retraceCount);

void VIInit();
void VIConfigure(const _GXRenderModeObj* rm);
void VIConfigurePan(u16 xOrg, u16 yOrg, u16 width, u16 height);
void VIFlush();
void VIWaitForRetrace();
void VISetNextFrameBuffer(void* fb);
void* VIGetNextFrameBuffer();
void* VIGetCurrentFrameBuffer();
void VISetBlack(bool black);
u32 VIGetRetraceCount();
u32 VIGetTvFormat();
u32 VIGetNextField();
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);

#endif
