#ifndef XFXHIGHDYNAMICRANGE_H
#define XFXHIGHDYNAMICRANGE_H

// The glow post-process. The frame buffer's alpha is the glow mask: the
// start of the pass fills it with 1, geometry that glows is drawn with
// alpha writes on (xFXHighDynamicRangeBrighten), everything else with
// alpha kept. After the scene, the frame is copied at half size, blurred
// into ever smaller levels from the masked colour, the levels recombined,
// and the result added, doubled, over the picture (which the darken value
// may dim). Two background values, glow and darken (0..255), fade over time.

#include "xTypes.h"

struct RwCamera;
struct RwRaster;
struct RpAtomic;

namespace xhdr
{
// A value faded linearly from start to end; `value` is what callers read.
struct interpolator
{
    s32 value;
    f32 start, end, current;
    f32 t;     // progress 0..1
    f32 trate; // progress per second; 0 when settled

    void reset(s32 v);
    void go(s32 v, f32 time);
    void update(f32 dt);
};
} // namespace xhdr

struct xFXHighDynamicRangeConfiguration
{
    s32 glow;
    s32 darken;
    s32 downsamples;
    f32 overbrighten;
    f32 overbrighten_decay;
    bool blur_faster;
};

// The tuning values (development tweaks under "FX|HDR|"); the defaults hold
// in every build.
struct xFXHighDynamicRangeTuning
{
    bool render = true;
    s32 background_glow_default = 0;
    s32 background_darken_default = 80;
    s32 clamp_glow = 0; // 0..63
    f32 overbrighten = 2.0f;
    f32 overbrighten_decay = 0.5f;
    f32 overbrighten_diminish = 0.3f;
    f32 recombine = 0.2f;
    s32 downsamples = 4; // 1..5
    bool blur_faster = true;
    f32 colorize_red = 1.0f, colorize_green = 1.0f, colorize_blue = 1.0f, colorize_alpha = 1.0f;
    f32 hdr_offset = 0.5f;
    bool force_background_to_default = false;
    bool skip_screen_render = false;
};
xFXHighDynamicRangeTuning& xFXHighDynamicRangeGetTuning();

// Program start: enabled, normal values 0 and 80, reset, tweaks.
void xFXHighDynamicRangeInit();
// Scene reset: enabled, both values back to their normal values.
void xFXHighDynamicRangeReset();

void xFXHighDynamicRangeSceneEnter();
void xFXHighDynamicRangeSceneExit();
void xFXHighDynamicRangeRestoreSettings();
void xFXHighDynamicRangeTunePalette(RwRaster* raster, f32 amount, bool flag);
void xFXHighDynamicRangeSetGlowClamp(s32 clamp, bool flag);
void xFXHighDynamicRangeResetGlowClamp();

void xFXHighDynamicRangeUpdate(f32 dt);

// Fades glow and darken to their targets over `seconds`; a negative value
// means the normal value, one above 255 becomes 255.
void xFXHighDynamicRangeSetBackground(s32 glow, s32 darken, f32 seconds);
// Normal values (clamped to 0..255); `reset` jumps to them.
void xFXHighDynamicRangeSetBackgroundDefault(s32 glow, s32 darken, bool reset);
s32 xFXHighDynamicRangeGetBackgroundGlow();

void xFXHighDynamicRangeGetConfiguration(xFXHighDynamicRangeConfiguration& cfg);
void xFXHighDynamicRangeSetConfiguration(const xFXHighDynamicRangeConfiguration& cfg);
void xFXHighDynamicRangeSetColorize(f32 r, f32 g, f32 b, f32 a);

// Switches the glow mask: bright geometry writes alpha, the rest keeps it.
void xFXHighDynamicRangeBrighten(bool bright, bool force);
bool xFXHighDynamicRangeIsBright();
// Particle tanks: the mask plus an alpha test against the glow value;
// returns the alpha-test reference in force before (0 with "render" off).
u32 xFXHighDynamicRangeBrightenPtank(RpAtomic* atomic, bool bright, s32 unused);
void xFXHighDynamicRangeRestorePtank(RpAtomic* atomic, u32 previous_reference);

// Part-way through the scene: the whole frame's alpha becomes 1.
void xFXHighDynamicRangeStartRender();
// After the scene: the glow pass over the frame. Skipped for a frame whose
// scratch memory (spare frame buffer, temporary block) cannot be had.
void xFXHighDynamicRangeRender(RwCamera* camera);

// The level the last glow pass composited (-1 when the last pass was
// skipped or none ran).
s32 xFXHighDynamicRangeLastResultLevel();

#endif
