#ifndef VIRENDERMODES_H
#define VIRENDERMODES_H

// Render modes: the video timing, frame-buffer sizes and sampling of one
// display set-up. VIConfigure takes one; the graphics start-up picks one by
// the console's TV format.

#include "SDKTypes.h"

enum VITVMode
{
    VI_TVMODE_NTSC_INT = 0,
    VI_TVMODE_NTSC_DS = 1,
    VI_TVMODE_NTSC_PROG = 2,
    VI_TVMODE_PAL_INT = 4,
    VI_TVMODE_PAL_DS = 5,
    VI_TVMODE_EURGB60_INT = 20,
    VI_TVMODE_EURGB60_DS = 21,
    VI_TVMODE_MPAL_INT = 8,
    VI_TVMODE_MPAL_DS = 9
};

enum VIXFBMode
{
    VI_XFBMODE_SF = 0, // single field
    VI_XFBMODE_DF = 1  // double field
};

struct _GXRenderModeObj
{
    VITVMode viTVmode;
    u16 fbWidth;
    u16 efbHeight;
    u16 xfbHeight;
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    VIXFBMode xFBmode;
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7];
};

typedef _GXRenderModeObj GXRenderModeObj;

extern _GXRenderModeObj GXNtsc480IntDf;
extern _GXRenderModeObj GXNtsc480Int;
extern _GXRenderModeObj GXPal528IntDf;
extern _GXRenderModeObj GXPal528Int;
extern _GXRenderModeObj GXEurgb60Hz480IntDf;
extern _GXRenderModeObj GXMpal480IntDf;

#endif
