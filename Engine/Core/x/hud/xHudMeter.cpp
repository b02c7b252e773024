/*
 * Moves a number towards a target at a rate per second, pings as it passes whole numbers, and
 * shows it as text or as a row of models. Events and set_target only choose the target and rate;
 * updater does the moving, once per update. Each derived update calls updater first, then works
 * from the new value: the font meter rewrites its text when the rounded number changes, the unit
 * meter poses its models. The base keeps a pointer to the asset and reads times and sounds through
 * it, so the asset has to outlive the widget.
 */
#include "xHudMeter.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "xSettings.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"

#include <cmath>
#include <cstdio>

namespace xhud
{
f32 meter_widget::tweak_accel = 50.0f;
f32 meter_widget::tweak_min_ping_time = 0.05f;
f32 meter_widget::tweak_pitch_scale = 0.01f;
f32 unit_meter_widget::tweak_anim_time_delta = 0.1f;

namespace
{
// The tweaked variables are static and shared by all widgets, so these flags let only the first
// widget constructed register them.
bool meter_tweaks_added = false;
bool unit_tweaks_added = false;

// Limits before casting, because converting an out-of-range float to an integer is undefined. The
// cast truncates, so callers add 0.5 to round to nearest.
u8 clamp_byte(f32 v)
{
    if (v <= 0.0f)
    {
        return 0;
    }
    if (v >= 255.0f)
    {
        return 255;
    }
    return (u8)(s32)v;
}
} // namespace

// A ring of N + 1 slots holding at most N handles; the spare slot tells full from empty, since
// head == tail means empty. With N = 4, head 0 and tail 4, a fifth push writes slot 4 and makes n
// 5. As 5 - 0 > 4, the sound in slot 0 is stopped, head becomes 1 and tail wraps to 0.
template <int N>
void sound_queue<N>::push(xSndHandle h)
{
    _playing[tail] = h;
    s32 n = tail + 1;
    if (n <= head)
    {
        n += N + 1;
    }
    if (n - head > N)
    {
        xSndMgrStop(_playing[head]);
        head = (head + 1) % (N + 1);
    }
    tail = n % (N + 1);
}

template <int N>
void sound_queue<N>::play(iSndGroupHandle group, s32 flags, const xVec3* position, const xVec3* velocity, xEnt* parent,
                          const f32* volume, const f32* pitch)
{
    push(xSndMgrPlay(group, flags, position, velocity, parent, volume, pitch));
}

// push and play are defined in this source file, not in the header, so a queue of another size
// needs its own instantiation here to link.
template struct sound_queue<4>;

// Meter

meter_widget::meter_widget(const meter_asset& as)
    : widget(as.hud), res(&as), value(as.start_value), min_value(as.min_value), max_value(as.max_value),
      inc_value(0.0f), end_value(as.start_value), inc_accel(0.0f), ping_delay(10.0f), pings{}
{
    pings.clear();
    if (!meter_tweaks_added)
    {
        meter_tweaks_added = true;
#ifdef X_DEBUG
        xDebugAddTweak("Temp|HUD Meter Accel", &tweak_accel, 0.0f, 1e9f, nullptr, nullptr, 0);
        xDebugAddTweak("Temp|HUD Meter Min Ping Time", &tweak_min_ping_time, 0.0f, 1.0f, nullptr, nullptr, 0);
        xDebugAddTweak("Temp|HUD Meter Pitch Scale", &tweak_pitch_scale, -100000.0f, 100000.0f, nullptr, nullptr, 0);
#endif
    }
}

u32 meter_widget::type() const
{
    static const u32 t = xStrHash(type_name());
    return t;
}

bool meter_widget::is(u32 t) const
{
    // The qualified call bypasses virtual dispatch. A plain type() would return the derived
    // class's hash, and a font meter would no longer answer to the base meter type.
    return t == meter_widget::type() || widget::is(t);
}

void meter_widget::update(f32 dt)
{
    updater(dt);
}

void meter_widget::updater(f32 dt)
{
    widget::updater(dt);
    ping_delay += dt;
    if (inc_value == 0.0f)
    {
        return;
    }
    const f32 old = value;
    value += inc_value * dt;
    inc_value += inc_accel * dt;
    const bool down = inc_value < 0.0f;
    // The comparison follows the direction of travel, so a long frame can't carry the value past
    // its target: rising from 4.9 to 5.2 with a target of 5 lands on exactly 5 and comes to rest.
    if (down ? value <= end_value : value >= end_value)
    {
        value = end_value;
        inc_value = 0.0f;
    }
    const u32 sound = down ? res->sound.decrement : res->sound.increment;
    // Truncated values are compared, so 2.9 to 3.1 pings, and a frame that crosses several whole
    // numbers pings once. Crossings too soon after the last ping are dropped, not postponed.
    if ((s32)old != (s32)value && sound != 0 && ping_delay > tweak_min_ping_time)
    {
        ping_delay = 0.0f;
        const f32 volume = tweak_pitch_scale * std::fabs(inc_value);
        pings.play(xSndMgrGetSoundGroup(sound), 0, nullptr, nullptr, nullptr, &volume, nullptr);
    }
}

void meter_widget::dispatch(xBase* from, u32 event, const f32* params, xBase* param_widget, u32 param_widget_id)
{
    switch (event)
    {
    case eEventIncrement:
        // Steps from the target, not the current value, so quick events add up: a meter at 3.4 on
        // its way to 4 is sent to 5.
        set_target(end_value + 1.0f);
        break;
    case eEventDecrement:
        set_target(end_value - 1.0f);
        break;
    case eEventReset:
        set_value(res->start_value);
        break;
    default:
        dispatcher(from, event, params, param_widget, param_widget_id);
        break;
    }
}

void meter_widget::set_target(f32 target, f32 seconds)
{
    end_value = target;
    inc_accel = 0.0f;
    if (seconds < 0.0f)
    {
        seconds = target >= value ? res->increment_time : res->decrement_time;
    }
    // Guards the division below. A jump leaves the rate at 0, so updater returns early and no ping
    // sounds. Otherwise going from 2 to 5 in 0.5 seconds gives a rate of 6 units a second.
    if (seconds <= 0.0f || target == value)
    {
        value = target;
        inc_value = 0.0f;
        return;
    }
    inc_value = (target - value) / seconds;
}

void meter_widget::set_value(f32 v)
{
    value = end_value = v;
    inc_value = 0.0f;
    inc_accel = 0.0f;
}

// Font meter

font_meter_widget::font_meter_widget(const font_meter_asset& as)
    : meter_widget(as.meter), font(as.font), start_font(as.font), precision(0), buffer{}, last_value((s32)value - 20),
      xf(xfont::create(0, as.font.w, as.font.h, as.font.space, as.font.c, screen_bounds, xColor_tag{0, 0, 0, 0}, 0.0f,
                       0.0f))
{
}

void font_meter_widget::load(void* record, xDynAsset* a, u32 asset_size)
{
    load_widget<font_meter_widget>(record, a, asset_size);
}

void font_meter_widget::destroy()
{
    destruct();
}

u32 font_meter_widget::type() const
{
    static const u32 t = xStrHash(type_name());
    return t;
}

bool font_meter_widget::is(u32 t) const
{
    return t == font_meter_widget::type() || meter_widget::is(t);
}

const char* font_meter_widget::category() const
{
    return "Font Meter";
}

void font_meter_widget::update(f32 dt)
{
    meter_widget::updater(dt);
    xf.id = font.id;
    xf.space = font.space;
    font.w = xf.width = rc.size.x;
    font.h = xf.height = rc.size.y;
    // Scales from the untouched starting alpha, since scaling font.c.a by itself would compound
    // the fade every frame. A starting alpha of 200 at rc.a 0.5 gives 100.
    font.c.a = clamp_byte(rc.a * start_font.c.a + 0.5f);
    font.drop_c.a = clamp_byte(rc.a * start_font.drop_c.a + 0.5f);
    const s32 v = (s32)(value + 0.5f);
    // The constructor sets last_value 20 below the starting value, which forces the first update
    // to fill the empty buffer. The 12 bytes fit the longest s32, eleven characters and the
    // terminator.
    if (v != last_value)
    {
        last_value = v;
        std::snprintf(buffer, sizeof(buffer), "%d", v);
    }
}

void font_meter_widget::render()
{
    // The drop copy goes first so that the main text covers it. Both passes share xf, so each has
    // to set its own colour before rendering.
    if (font.drop_c.a != 0)
    {
        xf.color = font.drop_c;
        xf.render(buffer, rc.loc.x + font.drop_x, rc.loc.y + font.drop_y);
    }
    if (font.c.a != 0)
    {
        xf.color = font.c;
        xf.shadowColor = xColor_tag{0, 0, 0, 255};
        xf.shadowOffsetX = 2.0f;
        xf.shadowOffsetY = 2.0f;
        xf.render(buffer, rc.loc.x, rc.loc.y);
    }
}

// Unit meter

unit_meter_widget::unit_meter_widget(const unit_meter_asset& as)
    : meter_widget(as.meter), res(as), model{}, anim_time(0.0f)
{
    // This res is the widget's own copy and hides the base class's pointer of the same name, so
    // converting it in place leaves the loaded asset in pixels.
    for (model_info& m : res.model)
    {
        m.loc.x = NSCREENX(m.loc.x);
        m.size.x = NSCREENX(m.size.x);
        m.loc.y = NSCREENY(m.loc.y);
        m.size.y = NSCREENY(m.size.y);
    }
    for (s32 i = 0; i < MAX_UNITS; i++)
    {
        for (s32 k = 0; k < 2; k++)
        {
            // Each unit gets its own empty and full instance, which lets update give each a
            // different animation time. An id of 0 leaves a null entry that update and render
            // skip.
            model[i][k] = res.model[k].id != 0 ? load_model(res.model[k].id) : nullptr;
        }
    }
    if (!unit_tweaks_added)
    {
        unit_tweaks_added = true;
#ifdef X_DEBUG
        xDebugAddTweak("Temp|HUD Unit Anim Delta", &tweak_anim_time_delta, 0.0f, 10.0f, nullptr, nullptr, 0);
#endif
    }
    res.offset.x = NSCREENX(res.offset.x);
    res.offset.y = NSCREENY(res.offset.y);
}

void unit_meter_widget::load(void* record, xDynAsset* a, u32 asset_size)
{
    load_widget<unit_meter_widget>(record, a, asset_size);
}

void unit_meter_widget::destroy()
{
    destruct();
}

u32 unit_meter_widget::type() const
{
    static const u32 t = xStrHash(type_name());
    return t;
}

bool unit_meter_widget::is(u32 t) const
{
    return t == unit_meter_widget::type() || meter_widget::is(t);
}

const char* unit_meter_widget::category() const
{
    return "Unit Meter";
}

s32 unit_meter_widget::units() const
{
    const s32 n = (s32)(max_value + 0.5f);
    xASSERTMSG(n >= 0, "units >= 0");
    if (n < 0)
    {
        return 0;
    }
    // The cap matches the rows of the model array, which update and render index up to this count.
    return n > MAX_UNITS ? MAX_UNITS : n;
}

// Whole units only: a value of 2.9 fills two. Filling forward starts at unit 0; otherwise it
// starts at the last, so with 5 units and a value of 2, units 3 and 4 are full (they need 2 and
// 1).
bool unit_meter_widget::full(s32 i) const
{
    return res.fill_forward ? value >= (f32)(i + 1) : value >= (f32)(units() - i);
}

render_context unit_meter_widget::unit_context(s32 i) const
{
    // The empty and full models have their own place and size, so a unit's rectangle can change as
    // it fills. Locations add to the widget's, while sizes multiply it.
    const model_info& m = res.model[full(i) ? 1 : 0];
    render_context c = rc;
    c.loc.x = rc.loc.x + m.loc.x + (f32)i * res.offset.x;
    c.loc.y = rc.loc.y + m.loc.y + (f32)i * res.offset.y;
    c.loc.z = rc.loc.z + m.loc.z + (f32)i * res.offset.z;
    c.size.x = rc.size.x * m.size.x;
    c.size.y = rc.size.y * m.size.y;
    c.size.z = rc.size.z * m.size.z;
    return c;
}

void unit_meter_widget::update(f32 dt)
{
    meter_widget::updater(dt);
    // Comes after updater, so a hidden meter still counts and pings; only the animation clock
    // stops. The threshold is half of one step of a 0 to 255 alpha.
    if (!visible() || rc.a <= 1.0f / 510.0f)
    {
        return;
    }
    anim_time += dt;
    const s32 n = units();
    for (s32 i = 0; i < n; i++)
    {
        xModelInstance* m = model[i][full(i) ? 1 : 0];
        if (m == nullptr || m->Anim == nullptr || m->Anim->Single == nullptr || m->Anim->Single->State == nullptr ||
            m->Anim->Single->State->Data == nullptr)
        {
            continue;
        }
        const f32 d = m->Anim->Single->State->Data->Duration;
        if (d > 0.0f)
        {
            // Staggers the units so that they don't move in step. With a delta of 0.1, unit 2 at
            // clock 0.95 gets 1.15, which wraps to 0.15 in a one-second animation.
            f32 t = (f32)i * tweak_anim_time_delta + anim_time;
            if (t > d)
            {
                t = xfmod(t, d);
            }
            m->Anim->Single->Time = t;
            xModelEval(m);
        }
    }
}

void unit_meter_widget::render()
{
    if (rc.a >= -0.00001f && rc.a <= 0.00001f)
    {
        return;
    }
    const s32 n = units();
    for (s32 i = 0; i < n; i++)
    {
        if (xModelInstance* m = model[i][full(i) ? 1 : 0])
        {
            render_model(*m, unit_context(i));
        }
    }
}

void unit_meter_widget::setup()
{
    presetup();
#ifdef X_DEBUG
    char prefix[256];
    std::snprintf(prefix, sizeof(prefix), "HUD|%s|%s|", category(), xSTAssetNameOrID(a ? a->head.base.id : 0));
    char buf[320];
    std::snprintf(buf, sizeof(buf), "%sOffset \x01X", prefix);
    // The tweaks point into this widget's res, so edits show on the next draw. X and Y ranges are
    // in pixels while the stored values are normalised, hence the converters; Z has none.
    xDebugAddTweak(buf, &res.offset.x, 0.0f, (f32)FB_XRES, &tweakConvertX, nullptr, DTF_BUFFER);
    std::snprintf(buf, sizeof(buf), "%sOffset \x01Y", prefix);
    xDebugAddTweak(buf, &res.offset.y, 0.0f, (f32)FB_YRES, &tweakConvertY, nullptr, DTF_BUFFER);
    const char* const kinds[2] = {"ModelEmpty", "ModelFull"};
    for (s32 k = 0; k < 2; k++)
    {
        model_info& m = res.model[k];
        std::snprintf(buf, sizeof(buf), "%s%s|Location \x01X", prefix, kinds[k]);
        xDebugAddTweak(buf, &m.loc.x, 0.0f, (f32)FB_XRES, &tweakConvertX, nullptr, DTF_BUFFER);
        std::snprintf(buf, sizeof(buf), "%s%s|Location \x01Y", prefix, kinds[k]);
        xDebugAddTweak(buf, &m.loc.y, 0.0f, (f32)FB_YRES, &tweakConvertY, nullptr, DTF_BUFFER);
        std::snprintf(buf, sizeof(buf), "%s%s|Location \x01Z", prefix, kinds[k]);
        xDebugAddTweak(buf, &m.loc.z, -100.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
        std::snprintf(buf, sizeof(buf), "%s%s|Size \x01Width", prefix, kinds[k]);
        xDebugAddTweak(buf, &m.size.x, 0.0f, (f32)FB_XRES, &tweakConvertX, nullptr, DTF_BUFFER);
        std::snprintf(buf, sizeof(buf), "%s%s|Size \x01Height", prefix, kinds[k]);
        xDebugAddTweak(buf, &m.size.y, 0.0f, (f32)FB_YRES, &tweakConvertY, nullptr, DTF_BUFFER);
    }
#endif
}
} // namespace xhud
