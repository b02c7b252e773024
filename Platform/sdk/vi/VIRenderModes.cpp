// The render modes the program uses: interlaced double-field modes with
// 640-wide frame buffers; the visible area is centred in the TV frame.

#include "VIRenderModes.h"

namespace
{
constexpr u8 kSamples[12][2] = {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6},
                                {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}};

_GXRenderModeObj Make(VITVMode tv, u16 efbHeight, u16 xfbHeight, u16 viYOrigin, u16 viHeight, VIXFBMode xfb,
                      bool filter)
{
    _GXRenderModeObj m{};
    m.viTVmode = tv;
    m.fbWidth = 640;
    m.efbHeight = efbHeight;
    m.xfbHeight = xfbHeight;
    m.viXOrigin = 40;
    m.viYOrigin = viYOrigin;
    m.viWidth = 640;
    m.viHeight = viHeight;
    m.xFBmode = xfb;
    m.field_rendering = 0;
    m.aa = 0;
    for (int i = 0; i < 12; i++)
    {
        m.sample_pattern[i][0] = kSamples[i][0];
        m.sample_pattern[i][1] = kSamples[i][1];
    }
    // Vertical filter: plain copy, or a light blur between fields.
    const u8 plain[7] = {0, 0, 21, 22, 21, 0, 0};
    const u8 flicker[7] = {8, 8, 10, 12, 10, 8, 8};
    for (int i = 0; i < 7; i++)
    {
        m.vfilter[i] = filter ? flicker[i] : plain[i];
    }
    return m;
}
} // namespace

_GXRenderModeObj GXNtsc480IntDf = Make(VI_TVMODE_NTSC_INT, 480, 480, 0, 480, VI_XFBMODE_DF, true);
_GXRenderModeObj GXNtsc480Int = Make(VI_TVMODE_NTSC_INT, 480, 480, 0, 480, VI_XFBMODE_DF, false);
_GXRenderModeObj GXPal528IntDf = Make(VI_TVMODE_PAL_INT, 528, 528, 23, 528, VI_XFBMODE_DF, true);
_GXRenderModeObj GXPal528Int = Make(VI_TVMODE_PAL_INT, 528, 528, 23, 528, VI_XFBMODE_DF, false);
_GXRenderModeObj GXEurgb60Hz480IntDf = Make(VI_TVMODE_EURGB60_INT, 480, 480, 0, 480, VI_XFBMODE_DF, true);
_GXRenderModeObj GXMpal480IntDf = Make(VI_TVMODE_MPAL_INT, 480, 480, 0, 480, VI_XFBMODE_DF, true);
