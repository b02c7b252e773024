#ifndef XHUDMETER_H
#define XHUDMETER_H

// Meter widgets: a number on the HUD that moves towards a target at a
// rate that can accelerate, pinging each time it crosses a whole number.
// The font meter prints the value as an integer; the unit meter shows up
// to six model icons in a row, full or empty by the value.

#include "xColor.h"
#include "xFont.h"
#include "xHud.h"
#include "xSnd.h"
#include "zBase.h"

struct xModelInstance;

namespace xhud
{
// The last few sounds still playing: a new one beyond N stops the oldest.
template <int N>
struct sound_queue
{
    xSndHandle _playing[N + 1];
    s32 head;
    s32 tail;

    void clear()
    {
        head = tail = 0;
        for (xSndHandle& h : _playing)
        {
            h = 0xFFFFFFFFu;
        }
    }
    void push(xSndHandle h);
    void play(iSndGroupHandle group, s32 flags, const xVec3* position, const xVec3* velocity, xEnt* parent,
              const f32* volume, const f32* pitch);
    s32 size() const { return (tail - head + N + 1) % (N + 1); }
};

struct meter_asset
{
    asset hud;
    f32 start_value;
    f32 min_value;
    f32 max_value;
    f32 increment_time;
    f32 decrement_time;
    struct
    {
        u32 start_increment;
        u32 increment;
        u32 start_decrement;
        u32 decrement;
    } sound;

    static const char* type_name() { return "hud:meter"; }
};
static_assert(std::is_standard_layout_v<meter_asset> && sizeof(meter_asset) == 76);
static_assert(offsetof(meter_asset, start_value) == 40 && offsetof(meter_asset, sound) == 60);

class meter_widget : public widget
{
public:
    const meter_asset* res;
    f32 value;
    f32 min_value;
    f32 max_value;
    f32 inc_value; // units per second; 0: at rest
    f32 end_value;
    f32 inc_accel;
    f32 ping_delay; // seconds since the last ping
    sound_queue<4> pings;

    explicit meter_widget(const meter_asset& a);

    u32 type() const override;
    bool is(u32 t) const override;
    void update(f32 dt) override;
    // Level links drive a meter: eEventIncrement and eEventDecrement move
    // its target by one, eEventReset takes it back to its start value.
    void dispatch(xBase* from, u32 event, const f32* params, xBase* param_widget, u32 param_widget_id) override;

    static const char* type_name() { return meter_asset::type_name(); }

    void updater(f32 dt);
    // Sends the value towards `target`, taking `seconds` (the asset's
    // increment or decrement time when negative); 0 seconds jumps.
    void set_target(f32 target, f32 seconds = -1.0f);
    // Jumps to `v` and rests there.
    void set_value(f32 v);

    static f32 tweak_accel;
    static f32 tweak_min_ping_time;
    static f32 tweak_pitch_scale;
};

struct font_context
{
    u32 id;
    s32 justify;
    f32 w, h;
    f32 space;
    f32 drop_x, drop_y;
    xColor_tag c;
    xColor_tag drop_c;
};
static_assert(std::is_standard_layout_v<font_context> && sizeof(font_context) == 36);
static_assert(offsetof(font_context, c) == 28 && offsetof(font_context, drop_c) == 32);

struct font_meter_asset
{
    meter_asset meter;
    font_context font;

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "hud:meter:font"; }
};
static_assert(std::is_standard_layout_v<font_meter_asset> && sizeof(font_meter_asset) == 112);
static_assert(offsetof(font_meter_asset, font) == 76);

class font_meter_widget : public meter_widget
{
public:
    typedef font_meter_asset asset_type;
    static constexpr s32 BASE_TYPE = eBaseTypeHUD_font_meter;

    font_context font;
    font_context start_font;
    s32 precision;
    char buffer[12];
    s32 last_value;
    xfont xf;

    explicit font_meter_widget(const font_meter_asset& a);

    void destroy() override;
    u32 type() const override;
    bool is(u32 t) const override;
    void update(f32 dt) override;
    void render() override;
    const char* category() const override;

    static const char* type_name() { return font_meter_asset::type_name(); }
    static void load(void* record, xDynAsset* asset, u32 asset_size);
};

struct model_info
{
    u32 id;
    xVec3 loc;
    xVec3 size;
};
static_assert(sizeof(model_info) == 28);

struct unit_meter_asset
{
    meter_asset meter;
    model_info model[2]; // empty, full
    xVec3 offset;        // from one unit to the next
    u32 fill_forward;

    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "hud:meter:unit"; }
};
static_assert(std::is_standard_layout_v<unit_meter_asset> && sizeof(unit_meter_asset) == 148);
static_assert(offsetof(unit_meter_asset, model) == 76 && offsetof(unit_meter_asset, offset) == 132);
static_assert(offsetof(unit_meter_asset, fill_forward) == 144);

class unit_meter_widget : public meter_widget
{
public:
    typedef unit_meter_asset asset_type;
    static constexpr s32 BASE_TYPE = eBaseTypeHUD_unit_meter;
    static constexpr s32 MAX_UNITS = 6;

    unit_meter_asset res; // with its pixels converted to normalised units
    xModelInstance* model[MAX_UNITS][2];
    f32 anim_time;

    explicit unit_meter_widget(const unit_meter_asset& a);

    void destroy() override;
    u32 type() const override;
    bool is(u32 t) const override;
    void setup() override;
    void update(f32 dt) override;
    void render() override;
    const char* category() const override;

    static const char* type_name() { return unit_meter_asset::type_name(); }
    static void load(void* record, xDynAsset* asset, u32 asset_size);

    // Units shown (0 to 6) and whether unit i is full.
    s32 units() const;
    bool full(s32 i) const;
    // The rectangle unit i is drawn in.
    render_context unit_context(s32 i) const;

    static f32 tweak_anim_time_delta;
};
} // namespace xhud

#endif
