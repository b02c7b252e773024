// Development text overlays drawn on top of each frame: the blinking
// work-in-progress notice and the watermark, and the font cost debug mode.

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xFont.h"
#include "xGlobals.h"
#include "xText.h"
#include "xTextBox.h"
#include "zGameCalls.h"
#include "zPad.h"

namespace
{
// Turns a length in units of a 640-wide screen into the fraction of the screen width that fonts
// and boxes use: 20 gives 0.03125.
f32 NSCREENX(f32 x)
{
    return x / 640.0f;
}

// The vertical counterpart works on 480 units, so 30 gives 0.0625.
f32 NSCREENY(f32 y)
{
    return y / 480.0f;
}

// Phase, durations and box of the blinking notice. They live in one static object because the
// blink runs on from frame to frame and the tweak menu keeps the addresses of the four durations.
struct WipState
{
    const char* text = nullptr;
    f32 timer = 0.0f;
    bool tweaks = false;
    bool boxMade = false;
    f32 fadeInTime = 0.5f;
    f32 onTime = 0.5f;
    f32 fadeOutTime = 0.5f;
    f32 offTime = 0.05f;
    xtextbox box;
};
WipState sWip;

void PrintWIPText()
{
    // The lookup result is kept, and the search is repeated in later frames only while it has
    // found nothing.
    if (sWip.text == nullptr)
    {
        sWip.text = xTextFindString("TXT_WIP", nullptr);
    }
    sWip.timer += gRealTimeElapsed;
    if (!sWip.tweaks)
    {
        sWip.tweaks = true;
        xDebugAddTweak("HUD|WIP Text|fadeInTime", &sWip.fadeInTime, 0.0f, 1000.0f, nullptr, nullptr, 0);
        xDebugAddTweak("HUD|WIP Text|onTime", &sWip.onTime, 0.0f, 1000.0f, nullptr, nullptr, 0);
        xDebugAddTweak("HUD|WIP Text|fadeOutTime", &sWip.fadeOutTime, 0.0f, 1000.0f, nullptr, nullptr, 0);
        xDebugAddTweak("HUD|WIP Text|offTime", &sWip.offTime, 0.0f, 1000.0f, nullptr, nullptr, 0);
    }
    // Summed anew each frame, because the tweaks can change any of the four durations while the
    // notice is blinking.
    const f32 period = sWip.fadeInTime + sWip.onTime + sWip.fadeOutTime + sWip.offTime;
    if (period > 0.0f && sWip.timer > period)
    {
        // Drops whole periods and keeps the phase, even after a long frame: with the default
        // period of 1.55, a timer of 3.2 holds two periods and becomes 0.1.
        sWip.timer -= period * (f32)(s32)(sWip.timer / period);
    }
    const f32 t = sWip.timer;
    // The rest of the period is the dark phase, where nothing is drawn. Written as a negated test,
    // it also returns when the timer is not a number.
    if (!(t < sWip.fadeInTime + sWip.onTime + sWip.fadeOutTime))
    {
        return;
    }
    f32 f = 1.0f;
    if (t < sWip.fadeInTime)
    {
        f = t / sWip.fadeInTime;
    }
    else if (t >= sWip.fadeInTime + sWip.onTime)
    {
        // In seconds, not divided by the fade-out time.
        f = sWip.fadeOutTime - (t - sWip.fadeInTime - sWip.onTime);
    }
    if (!sWip.boxMade)
    {
        sWip.boxMade = true;
        sWip.box =
            xtextbox::create(xfont::create(0, NSCREENX(20.0f), NSCREENY(20.0f), 0.0f, xColor_tag{255, 255, 255, 255},
                                           screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                             screen_bounds, 1, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    xtextbox& tb = sWip.box;
    tb.set_text(sWip.text);
    // The peak opacity is 128 of 255, so the notice stays half transparent even when fully faded
    // in.
    const u8 a = (u8)(s32)(f * 128.0f);
    tb.font.color = xColor_tag{255, 255, 255, a};
    tb.font.shadowColor = xColor_tag{0, 0, 0, a};
    tb.font.shadowOffsetX = 2.0f;
    tb.font.shadowOffsetY = 2.0f;
    // A strip near the bottom edge: top at 0.875, height 0.0625, width 0.953125. The box was
    // created with flag 1, right justification, so the text ends 30 units short of the right edge.
    tb.bounds = {0.0f, 1.0f - 2.0f * NSCREENY(30.0f), 1.0f - NSCREENX(30.0f), NSCREENY(30.0f)};
    tb.render(true);
}

void PrintWatermark()
{
    const f32 size = xglobals->watermarkSize;
    const u8 alpha = xglobals->watermarkAlpha;
    // Built anew on each call, since size and opacity come from the globals and may differ from
    // the last frame. The box is one and a half letters high.
    xtextbox tb =
        xtextbox::create(xfont::create(0, NSCREENX(size), NSCREENY(size), 0.0f, xColor_tag{255, 255, 255, alpha},
                                       screen_bounds, xColor_tag{0, 0, 0, alpha}, 2.0f, 2.0f),
                         basic_rect<f32>{0.0f, 0.05f, 0.95f, 1.5f * NSCREENY(size)}, 1, 0.0f, 0.0f, 0.0f, 0.0f);
    tb.set_text(xglobals->watermark);
    tb.render(true);
}

bool sFontPerfLoad = true;
} // namespace

void xFontPrintTopText()
{
    // Both overlays need the globals and at least one active font, so this test must stay ahead of
    // the reads below.
    if (xglobals == nullptr || xfont_active_count() == 0)
    {
        return;
    }
    if (xglobals->FlashWIP)
    {
        PrintWIPText();
    }
    if (xglobals->watermark[0] != 0)
    {
        PrintWatermark();
    }
}

f32 xFontWIPTimerForTests()
{
    return sWip.timer;
}

// Leaves the tweak flag and the durations alone, so the tweaks are not registered a second time.
void xFontResetOverlaysForTests()
{
    sWip.text = nullptr;
    sWip.timer = 0.0f;
    sWip.boxMade = false;
}

void debug_mode_fontperf()
{
    const f32 t = xfont_render_time();
    const f32 frame = gRealTimeElapsed;
    // Both times are in seconds. A frame of 1/60 with 0.002 spent on text prints 60 FPS, 2 ms and
    // 12%; a frame time of zero prints zeros instead of dividing.
    xprintf("FPS=%2.2f CPU(ms) %2.2f (%%) %2.2f%%\n", frame > 0.0f ? 1.0f / frame : 0.0f, 1000.0f * t,
            frame > 0.0f ? 100.0f * t / frame : 0.0f);
    zPad* pad = zPad::GetDebugPad();
    if (pad && pad->Pressed(0x10000))
    {
        sFontPerfLoad = !sFontPerfLoad;
    }
    if (sFontPerfLoad)
    {
        // Filled on the first call only, which the zero first byte tells. The 513th byte is never
        // written and stays the terminating NUL.
        static char line[513] = {};
        if (line[0] == 0)
        {
            const char pattern[] = "mowx0";
            for (int i = 0; i < 512; i++)
            {
                line[i] = pattern[i % 5];
            }
        }
        xprintf("The following text loads up the font rendering with lots of work\n");
        for (int i = 0; i < 3; i++)
        {
            xprintf("%s", line);
        }
    }
}
