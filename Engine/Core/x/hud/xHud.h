#ifndef XHUD_H
#define XHUD_H

// HUD widgets: screen-space objects made from the scene's "hud:*" dynamic
// assets. Every widget keeps a render context in normalised screen units
// (0..1 across and down from the top left), moves and fades it through
// motives (small animations that drive one float towards an end value),
// slides off the screen and back on the dispatcher's hide and show events,
// and is updated and drawn by the loops here, one widget type after the
// other. Widget records are an xBase followed directly by the widget; the
// scene keeps those of one type next to each other.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <new>
#include <type_traits>

struct xModelInstance;
struct tweak_callback;

namespace xhud
{
// Authored pixels of a 640 x 480 screen to normalised units and back.
inline f32 NSCREENX(f32 x)
{
    return x / 640.0f;
}
inline f32 NSCREENY(f32 y)
{
    return y / 480.0f;
}
inline f32 INSCREENX(f32 x)
{
    return x * 640.0f;
}
inline f32 INSCREENY(f32 y)
{
    return y * 480.0f;
}

// Head of every HUD asset: the dynamic asset head, then the top-left
// corner and size in 640 x 480 pixels (loc.z: the depth of a model).
struct asset
{
    xDynAsset head;
    xVec3 loc;
    xVec3 size;

    static const char* type_name() { return "hud"; }
};
static_assert(std::is_standard_layout_v<asset> && sizeof(asset) == 40);
static_assert(offsetof(asset, loc) == 16 && offsetof(asset, size) == 28);

struct render_context
{
    xVec3 loc;  // top-left corner; z: model depth
    xVec3 size; // width and height
    xVec3 rot;  // yaw, pitch, roll (models)
    f32 r, g, b, a;
};

enum move_direction
{
    LEFT = 0,
    RIGHT = 1,
    TOP = 2,
    BOTTOM = 3
};

class widget;

// One running animation of one float of a widget.
struct motive
{
    typedef bool (*update_fn)(widget& w, motive& m, f32 dt);
    typedef bool (*finish_fn)(widget& w, motive& m);

    f32* value;
    f32 delta;      // units per second
    f32 max_offset; // total change
    f32 accel;      // change of delta per second
    void* context;
    f32 period; // seconds until the motive ends whatever its progress; 0: no limit
    f32 elapsed;
    f32 offset; // change applied so far
    update_fn fp_update;
    finish_fn fp_finish;
    f32 start_delta;
    u8 hold;    // motives behind this one wait while it runs
    u8 inverse; // the linear update subtracts

    motive(f32* value, f32 delta, f32 max_offset, f32 accel, update_fn fp_update, void* context, f32 period, bool hold,
           bool inverse, finish_fn fp_finish);

    bool update(widget& w, f32 dt);
    bool finish(widget& w);
    bool update_time(f32 dt);
};

struct motive_node
{
    motive m;
    motive_node* next;
};

// A fixed pool of equal blocks carved from one allocation.
struct block_allocator
{
    static constexpr u32 MAGIC_ID = 0x424B4152; // 'BKAR'

    struct holder
    {
#ifdef X_DEBUG
        u32 magic;
#endif
        holder* next; // free: the next free block; given out: the allocator
    };

    s32 block_size;
    s32 max_blocks;
    holder* head;
    u8* buffer;

    void create(s32 size, s32 max, u32 tag);
    // A block, or null when the pool is empty.
    void* alloc();
    void free(void* p);
    void reset();
    // Blocks not given out.
    s32 free_count() const;
};

// The motive pool of every widget of the scene.
constexpr s32 k_MOTIVE_BLOCKS = 100;
extern block_allocator motive_allocator;

bool linear_motive_update(widget& w, motive& m, f32 dt);
bool accelerate_motive_update(widget& w, motive& m, f32 dt);

class widget
{
public:
    enum
    {
        ACT_NONE = 0,
        ACT_SHOW = 1,
        ACT_HIDE = 2,
        MAX_ACT = 3
    };

    struct
    {
        u8 visible;
        u8 enabled;
        u8 active; // the timer runs
        f32 timer;
    } flag;
    render_context rc;
    render_context start_rc;
    const asset* a;
    s32 activity;
    // Development switch: 2-D widgets draw their rectangle in place of
    // their contents.
    u8 debug_area;

    explicit widget(const asset& a);
    virtual ~widget() = default;

    virtual void destroy();
    virtual u32 type() const;
    virtual bool is(u32 t) const;
    virtual void init();
    virtual void setup();
    virtual void update(f32 dt);
    virtual void render();
    virtual void dispatch(xBase* from, u32 event, const f32* params, xBase* param_widget, u32 param_widget_id);
    virtual const char* category() const;
    virtual void add_tweaks(const char* prefix, const char* name);

    static const char* type_name() { return "hud"; }

    // Scene entry: a fresh motive pool in the scene's memory.
    static void scene_enter();
    static void update_all(f32 dt);
    static void render_all();
    static void disable_all(bool destroy_widgets);
    // Once every object of the scene exists: each widget's setup.
    static void setup_all();
    static bool valid_type(s32 base_type);
    // Every widget of the scene, in the loops' order.
    static void for_all(void (*op)(widget& w));
    // The widget of a HUD object, or null when the object is not one.
    static widget* of(xBase* object);
    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* param_widget,
                           u32 param_widget_id);

    static void init_base(xBase& object, const xBaseAsset& asset, u32 asset_size);

    void destruct();
    void presetup();
    void updater(f32 dt);
    void dispatcher(xBase* from, u32 event, const f32* params, xBase* param_widget, u32 param_widget_id);
    void show(move_direction dir, bool flush, bool snap);
    void hide(move_direction dir, bool flush, bool snap);
    // False when the pool is empty: the motive is dropped.
    bool add_motive(const motive& m);
    void clear_motives();
    void enable() { flag.enabled = 1; }
    void disable() { flag.enabled = 0; }
    bool enabled() const { return flag.enabled != 0; }
    bool visible() const { return flag.visible && flag.enabled; }
    void set_timer(f32 t) { flag.timer = t; }
    f32 get_timer() const { return flag.timer; }
    void add_tweaks();
    void add_common_tweaks(const char* prefix, const char* name);
    void explode_tweaks();
    // Running motives, for tests and the debug display.
    u32 motive_count() const;

protected:
    motive_node* _motive_top;
    motive_node* _motive_temp;
    motive_node** _motive_temp_tail;
};

// A widget's object record: the level object, then the widget.
template <class T>
struct widget_chunk
{
    xBase base;
    T w;
};

void init_base_checked(xBase& object, const xBaseAsset& asset, u32 record_size, bool whole);

// The shared loading steps of every widget type: the asset checks with the
// common messages, the level object, the widget built in place. An asset
// too short for its record and links makes a widget that is never drawn.
// A type whose links are followed by data of its own (`trailing`) may be
// longer than its record and links without a report.
template <class T>
void load_widget(void* record, xDynAsset* dyn, u32 asset_size, bool trailing = false)
{
    typedef typename T::asset_type A;
    widget_chunk<T>* c = static_cast<widget_chunk<T>*>(record);
    const bool whole = trailing ? xDynAssetCheckAtLeast<A>(dyn, asset_size) : xDynAssetCheck<A>(dyn, asset_size);
    init_base_checked(c->base, dyn->base, (u32)sizeof(A), whole);
    c->base.baseType = (u8)T::BASE_TYPE;
    static const A empty{};
    new (&c->w) T(whole ? *reinterpret_cast<const A*>(dyn) : empty);
}

// The development rectangle of a 2-D widget: its two halves in two colours.
void render_debug_area(const render_context& rc);

// A model instance (chain) for a model or model-info asset, or null.
xModelInstance* load_model(u32 id);
// Draws a model chain into the context's rectangle.
void render_model(xModelInstance& model, const render_context& rc);

#ifdef X_DEBUG
// Tweak conversions of pixel items: normalised units in memory, frame-buffer
// pixels in the menu.
extern const tweak_callback tweakConvertX;
extern const tweak_callback tweakConvertY;
#endif

// The layouts of the HUD assets, for the package reader's byte swap.
void RegisterSchemas();

bool is_inited();
void init();
void destroy();
void update(f32 dt);
void render();

// Tests only: forget that the HUD was ever initialised.
void reset_for_tests();
} // namespace xhud

#endif
