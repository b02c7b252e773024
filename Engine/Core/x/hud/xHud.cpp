/*
 * Runs the widgets of the heads-up display: it finds them in the scene's object arrays, updates,
 * draws and disables them, and passes events to them. Movement and fading come from motives, small
 * records that change a float a little each frame; show and hide push them onto a widget's list,
 * and the updater runs and removes them. Their nodes come from one fixed pool shared by the
 * widgets, so widget::scene_enter has to create it before a motive is added. The rest loads and
 * draws 2D models, describes asset layouts and, in development builds, fills the tweak menus.
 */
#include "xHud.h"

#include "iCamera.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xHudMeter.h"
#include "xHudModel.h"
#include "xHudText.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xSettings.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>

namespace xhud
{
block_allocator motive_allocator{};

namespace
{
// Set by the first init and not cleared by destroy; render does nothing until it is set.
bool inited = false;

// The widget types, in the order every loop visits them.
struct known_type
{
    s32 base_type;
    // The stride of the scene's array for this type: the size of the whole chunk, not of the
    // widget alone.
    u32 object_size;
    widget* (*of)(xBase* object);
};

// The widget is a member of the chunk, so its address is taken through the chunk's type; casting
// the xBase pointer straight to a widget could miss it.
template <class T>
widget* widget_of(xBase* object)
{
    return &reinterpret_cast<widget_chunk<T>*>(object)->w;
}

template <class T>
constexpr known_type row()
{
    return known_type{T::BASE_TYPE, (u32)sizeof(widget_chunk<T>), widget_of<T>};
}

// This order is also the drawing order: image widgets are rendered first and text widgets last. A
// widget type without a row here is skipped by the loops and refused by valid_type and of.
const known_type known_types[] = {row<image_widget>(), row<model_widget>(), row<unit_meter_widget>(),
                                  row<font_meter_widget>(), row<text_widget>()};

const known_type* find_type(s32 base_type)
{
    for (const known_type& t : known_types)
    {
        if (t.base_type == base_type)
        {
            return &t;
        }
    }
    return nullptr;
}

// Steps through the scene's array for one type by hand, as the element size is known only from the
// table. It relies on the objects lying back to back as whole chunks; a type without an array is
// passed over.
template <class F>
void for_each(const known_type& t, F op)
{
    u32 count = 0;
    u8* p = reinterpret_cast<u8*>(zSceneGetObjects((u32)t.base_type, &count));
    if (p == nullptr)
    {
        return;
    }
    for (u32 i = 0; i < count; i++, p += t.object_size)
    {
        op(*t.of(reinterpret_cast<xBase*>(p)));
    }
}

template <class F>
void for_each(F op)
{
    for (const known_type& t : known_types)
    {
        for_each(t, op);
    }
}

constexpr u32 kHeaderSize = (u32)sizeof(block_allocator::holder);
} // namespace

// Motives

motive::motive(f32* value_, f32 delta_, f32 max_offset_, f32 accel_, update_fn fp_update_, void* context_, f32 period_,
               bool hold_, bool inverse_, finish_fn fp_finish_)
    : value(value_), delta(delta_), max_offset(max_offset_), accel(accel_), context(context_), period(period_),
      elapsed(0.0f), offset(0.0f), fp_update(fp_update_), fp_finish(fp_finish_), start_delta(delta_),
      hold(hold_ ? 1 : 0), inverse(inverse_ ? 1 : 0)
{
}

// False tells the updater to unlink and free the motive, so a motive without an update function
// lasts for a single call.
bool motive::update(widget& w, f32 dt)
{
    xASSERTMSG(fp_update != nullptr, "fp_update != 0");
    if (fp_update == nullptr)
    {
        return false;
    }
    return fp_update(w, *this, dt);
}

bool motive::finish(widget& w)
{
    // A finish hook may refuse by returning false, and the value then stays where it is. Otherwise
    // the value jumps over what is left: with max_offset 10 and offset 4 it gets the missing 6.
    const bool done = fp_finish ? fp_finish(w, *this) : true;
    if (done && value)
    {
        *value += max_offset - offset;
        offset = max_offset;
    }
    return done;
}

// Counts the motive's time and returns false once it runs past the period; a period of 0 means no
// limit. With period 1 and steps of 0.3 the fourth call reaches 1.2 and ends it.
bool motive::update_time(f32 dt)
{
    if (period == 0.0f)
    {
        return true;
    }
    elapsed += dt;
    if (elapsed > period)
    {
        elapsed = 0.0f;
        return false;
    }
    return true;
}

bool linear_motive_update(widget& w, motive& m, f32 dt)
{
    // Running out of time ends the motive where it stands: the value is not moved to its end and
    // the finish hook is not called.
    if (!m.update_time(dt))
    {
        return false;
    }
    xASSERTMSG(m.value != nullptr, "m.value != 0");
    if (m.value == nullptr)
    {
        return false;
    }
    const f32 step = dt * m.delta;
    const f32 rem = m.max_offset - m.offset;
    if (!m.inverse)
    {
        // Ends when the step would reach or pass the end, for either sign. A step of 5 with 3 left
        // adds just 3, and -5 with -3 left adds just -3, so the value does not overshoot.
        if ((step >= 0.0f && step >= rem) || (step < 0.0f && step <= rem))
        {
            *m.value += rem;
            m.offset = m.max_offset;
            if (m.fp_finish)
            {
                m.fp_finish(w, m);
            }
            return false;
        }
        *m.value += step;
        m.offset += step;
        return true;
    }
    // An inverse motive lowers the value while its offset grows, and it corrects an overshoot one
    // call later. With max_offset 10 and steps of 4 the offset goes 4, 8, 12; the next call finds
    // -2 left and gives 2 back, for a total change of -10.
    if (rem <= 0.0f)
    {
        *m.value -= rem;
        m.offset = m.max_offset;
        if (m.fp_finish)
        {
            m.fp_finish(w, m);
        }
        return false;
    }
    *m.value -= step;
    m.offset += step;
    return true;
}

bool accelerate_motive_update(widget&, motive& m, f32 dt)
{
    if (!m.update_time(dt))
    {
        return false;
    }
    xASSERTMSG(m.value != nullptr, "m.value != 0");
    if (m.value == nullptr)
    {
        return false;
    }
    // Distance covered under constant acceleration, taken with the speed at the start of the
    // frame; that is why delta is changed only afterwards.
    const f32 step = m.delta * dt + 0.5f * m.accel * dt * dt;
    m.delta += m.accel * dt;
    const f32 rem = m.max_offset - m.offset;
    // A step that points away from the end counts as arrival too. A braking motive whose speed has
    // just turned, say step -0.01 with 0.02 left, is thus set on its end instead of drifting back.
    // No finish hook is called here.
    if ((step >= 0.0f && step >= rem) || (step < 0.0f && step <= rem))
    {
        *m.value += rem;
        m.offset = m.max_offset;
        return false;
    }
    *m.value += step;
    m.offset += step;
    return true;
}

// Block allocator

void block_allocator::create(s32 size, s32 max, u32 tag)
{
    xASSERTMSG(max > 0, "max_blocks > 0");
    // Blocks hold pointers: each starts on a pointer's alignment (the
    // header is a whole number of pointers too).
    constexpr s32 kAlign = (s32)alignof(void*);
    // Rounds the size up to whole pointers and adds the header. With 8-byte pointers a size of 45
    // becomes 48 plus the header, so the next block's header is aligned as well.
    block_size = ((size + kAlign - 1) & ~(kAlign - 1)) + (s32)kHeaderSize;
    max_blocks = max > 0 ? max : 0;
    head = nullptr;
    buffer = static_cast<u8*>(
        xMemAlloc(gActiveHeap, (u32)(block_size * max_blocks), kAlign, tag, MAGIC_ID, "xHud.cpp", __func__, __LINE__));
    reset();
}

// Puts every block back on the free list, so pointers handed out earlier must no longer be used.
// If the buffer could not be had, the list stays empty and alloc returns null.
void block_allocator::reset()
{
    xASSERTMSG(buffer != nullptr, "buffer != 0");
    head = nullptr;
    if (buffer == nullptr)
    {
        return;
    }
    // Runs from the last block to the first so that the list starts at the beginning of the buffer
    // and a fresh pool hands out blocks in rising address order.
    for (s32 i = max_blocks - 1; i >= 0; i--)
    {
        holder* h = reinterpret_cast<holder*>(buffer + i * block_size);
#ifdef X_DEBUG
        h->magic = MAGIC_ID;
#endif
        h->next = head;
        head = h;
    }
}

void* block_allocator::alloc()
{
    xASSERTMSG(head != nullptr, "head != 0");
    if (head == nullptr)
    {
        return nullptr;
    }
    holder* h = head;
    head = h->next;
    // A block in use has no successor, so its link holds the allocator's own address as a mark of
    // ownership, which free checks.
    h->next = reinterpret_cast<holder*>(this);
    return reinterpret_cast<u8*>(h) + kHeaderSize;
}

void block_allocator::free(void* p)
{
    if (p == nullptr)
    {
        return;
    }
    holder* h = reinterpret_cast<holder*>(static_cast<u8*>(p) - kHeaderSize);
#ifdef X_DEBUG
    xASSERTMSG(h->magic == MAGIC_ID, "obj->h.magic == MAGIC_ID");
    if (h->magic != MAGIC_ID)
    {
        return;
    }
#endif
    xASSERTMSG(h->next == reinterpret_cast<holder*>(this), "obj->h.next == (holder*)this");
    // A block that is already free, or that belongs to another allocator, does not carry this
    // mark; it is left alone, as linking it twice would turn the free list into a loop.
    if (h->next != reinterpret_cast<holder*>(this))
    {
        return;
    }
    h->next = head;
    head = h;
}

s32 block_allocator::free_count() const
{
    s32 n = 0;
    for (const holder* h = head; h != nullptr; h = h->next)
    {
        n++;
    }
    return n;
}

// Widget

widget::widget(const asset& as)
    : flag{1, 0, 0, 0.0f}, rc{}, start_rc{}, a(&as), activity(ACT_NONE), debug_area(0), _motive_top(nullptr),
      _motive_temp(nullptr), _motive_temp_tail(nullptr)
{
    // Corner and size go from the asset's units to fractions of the screen, while z is taken over
    // unchanged. The asset itself is kept by pointer and must outlive the widget.
    rc.loc = xVec3{NSCREENX(as.loc.x), NSCREENY(as.loc.y), as.loc.z};
    rc.size = xVec3{NSCREENX(as.size.x), NSCREENY(as.size.y), 0.0f};
    rc.rot = xVec3{0.0f, 0.0f, 0.0f};
    rc.r = rc.g = rc.b = rc.a = 1.0f;
    // The start context is the home position: show brings the widget back to it, and hide works
    // out the way off the screen from it.
    start_rc = rc;
}

void widget::destroy()
{
}

u32 widget::type() const
{
    // The name is hashed on the first call only, and the result is kept for all later ones.
    static const u32 t = xStrHash(type_name());
    return t;
}

bool widget::is(u32 t) const
{
    return t == widget::type();
}

void widget::init()
{
}

void widget::setup()
{
    presetup();
}

void widget::update(f32 dt)
{
    updater(dt);
}

void widget::render()
{
}

void widget::dispatch(xBase* from, u32 event, const f32* params, xBase* param_widget, u32 param_widget_id)
{
    dispatcher(from, event, params, param_widget, param_widget_id);
}

const char* widget::category() const
{
    // The base has no category of its own. The tweak code turns the null into an empty string.
    xFAIL("*always*");
    return nullptr;
}

void widget::add_tweaks(const char* prefix, const char* name)
{
    add_common_tweaks(prefix, name);
}

void widget::scene_enter()
{
    // Builds the pool anew with room for k_MOTIVE_BLOCKS motives across all widgets together. When
    // they are used up, add_motive returns false and that movement does not take place.
    motive_allocator.create((s32)sizeof(motive_node), k_MOTIVE_BLOCKS, eMemMgrTag_HUD);
}

void widget::update_all(f32 dt)
{
    for_each([dt](widget& w) {
        if (w.flag.enabled)
        {
            w.update(dt);
        }
    });
}

void widget::render_all()
{
    RwCamera* cam = (xglobals && xglobals->screen) ? xglobals->screen->icam : nullptr;
    // The widgets are drawn under an orthographic projection. It is switched back afterwards
    // unless zMiniGameIsParallelCam() reports true, in which case the camera stays orthographic.
    // Without a camera the widgets are still asked to render.
    if (cam)
    {
        iCameraSetOrthoProjection(cam, true);
    }
    for_each([](widget& w) {
        if (w.visible())
        {
            w.render();
        }
    });
    if (cam && !zMiniGameIsParallelCam())
    {
        iCameraSetOrthoProjection(cam, false);
    }
}

void widget::disable_all(bool destroy_widgets)
{
    for_each([destroy_widgets](widget& w) {
        // Disabling comes first, so a widget is no longer enabled when its destroy runs.
        w.disable();
        if (destroy_widgets)
        {
            w.destroy();
        }
    });
}

void widget::setup_all()
{
    for_each([](widget& w) { w.setup(); });
}

void widget::for_all(void (*op)(widget& w))
{
    for_each([op](widget& w) { op(w); });
}

bool widget::valid_type(s32 base_type)
{
    return find_type(base_type) != nullptr;
}

// Gives null for a null object and for a type that is not in the table, so callers can pass an
// object of any kind.
widget* widget::of(xBase* object)
{
    const known_type* t = object ? find_type(object->baseType) : nullptr;
    return t ? t->of(object) : nullptr;
}

s32 widget::cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* param_widget, u32 param_widget_id)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr)
    {
        return 0;
    }
    xASSERTMSG(valid_type(to->baseType), "widget::valid_type(wc->baseType)");
    // An object of any other kind is not a widget: the event goes nowhere.
    if (widget* w = of(to))
    {
        w->dispatch(from, event, params, param_widget, param_widget_id);
    }
    return 0;
}

void widget::init_base(xBase& object, const xBaseAsset& as, u32 asset_size)
{
    init_base_checked(object, as, asset_size, true);
}

// Prepares the xBase part of a widget and routes its events to cb_dispatch. When the caller says
// the record is not whole, the object gets no links, because their place behind the record cannot
// be relied on.
void init_base_checked(xBase& object, const xBaseAsset& as, u32 record_size, bool whole)
{
    object = xBase{};
    xBaseInit(&object, &as);
    object.eventFunc = widget::cb_dispatch;
    object.link = nullptr;
    if (!whole)
    {
        object.linkCount = 0;
        return;
    }
    if (object.linkCount != 0)
    {
        // The links follow the record directly, record_size bytes from its start. They are used in
        // place, so the asset has to stay in memory as long as the object.
        object.link = reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(&as) + record_size);
    }
}

void widget::destruct()
{
    disable();
}

void widget::presetup()
{
    activity = ACT_NONE;
    add_tweaks();
}

bool widget::add_motive(const motive& m)
{
    void* mem = motive_allocator.alloc();
    if (mem == nullptr)
    {
        return false;
    }
    motive_node* node = new (mem) motive_node{m, nullptr};
    // The temporary tail is set only while updater walks the list. Outside the walk a new motive
    // goes straight to the front; during it, motives gather in a separate list, because the walk
    // holds a pointer into the live one and a new front node could be lost when a finished one is
    // unlinked.
    if (_motive_temp_tail == nullptr)
    {
        node->next = _motive_top;
        _motive_top = node;
    }
    else
    {
        if (_motive_temp == nullptr)
        {
            // The first motive added during a walk stays last in the temporary list, so the
            // address of its link is where the live list is attached later.
            _motive_temp_tail = &node->next;
        }
        node->next = _motive_temp;
        _motive_temp = node;
    }
    return true;
}

void widget::updater(f32 dt)
{
    if (flag.active)
    {
        flag.timer += dt;
    }
    // Marks the walk as running for add_motive. While no motive has been added, the tail points at
    // the empty temporary list itself.
    _motive_temp_tail = &_motive_temp;
    motive_node** link = &_motive_top;
    while (*link != nullptr)
    {
        motive_node* node = *link;
        if (!node->m.update(*this, dt))
        {
            *link = node->next;
            motive_allocator.free(node);
            continue;
        }
        // A holding motive that is still running stops the walk here, so the motives behind it,
        // which were added earlier, wait until it ends.
        if (node->m.hold)
        {
            break;
        }
        link = &node->next;
    }
    // Puts the motives added during the walk in front of the remaining ones; they get their first
    // update in the next call.
    if (_motive_temp != nullptr)
    {
        *_motive_temp_tail = _motive_top;
        _motive_top = _motive_temp;
        _motive_temp = nullptr;
    }
    _motive_temp_tail = nullptr;
    if (_motive_top == nullptr)
    {
        activity = ACT_NONE;
    }
}

void widget::clear_motives()
{
    activity = ACT_NONE;
    while (_motive_top != nullptr)
    {
        motive_node* node = _motive_top;
        // The result is not looked at: the node is freed even when the finish hook refuses, and
        // the value then stays where it was.
        node->m.finish(*this);
        _motive_top = node->next;
        motive_allocator.free(node);
    }
}

u32 widget::motive_count() const
{
    u32 n = 0;
    for (const motive_node* m = _motive_top; m != nullptr; m = m->next)
    {
        n++;
    }
    return n;
}

void widget::show(move_direction dir, bool flush, bool snap)
{
    // Flushing completes the running motives first, so the distances below are measured from where
    // those would have ended, not from the place seen on the screen.
    if (flush)
    {
        clear_motives();
    }
    activity = ACT_SHOW;
    const f32 dx = start_rc.loc.x - rc.loc.x;
    const f32 dy = start_rc.loc.y - rc.loc.y;
    // Already at home, or told to snap: position and alpha are set directly and no motive is
    // needed.
    if (dx * dx + dy * dy <= 1e-8f || snap)
    {
        rc.loc = start_rc.loc;
        rc.a = start_rc.a;
        return;
    }
    if (dir == LEFT || dir == RIGHT)
    {
        // Speed 10 and braking 50 per unit of distance bring the widget to rest exactly at home:
        // after 0.2 seconds it has covered 10 * 0.2 - 25 * 0.04 = 1 times dx, whatever dx is.
        add_motive(motive(&rc.loc.x, 10.0f * dx, dx, -50.0f * dx, accelerate_motive_update, nullptr, 1.0f, false, false,
                          nullptr));
    }
    else if (dir == TOP || dir == BOTTOM)
    {
        // This slide holds back the motives behind it. The fade added below goes in front of it
        // and so runs at the same time.
        add_motive(motive(&rc.loc.y, 10.0f * dy, dy, -50.0f * dy, accelerate_motive_update, nullptr, 1.0f, true, false,
                          nullptr));
    }
    const f32 da = start_rc.a - rc.a;
    // At three times the difference per second the fade takes a third of a second, well within the
    // period of 1.
    add_motive(motive(&rc.a, 3.0f * da, da, 0.0f, linear_motive_update, nullptr, 1.0f, false, false, nullptr));
}

void widget::hide(move_direction dir, bool flush, bool snap)
{
    if (flush)
    {
        clear_motives();
    }
    activity = ACT_HIDE;
    // The offset of the widget's centre at home from the screen's centre, which lies at 0.5 on
    // both axes. A widget right in the middle has no direction to leave in, so it just turns
    // transparent.
    const f32 cx = start_rc.loc.x + 0.5f * start_rc.size.x - 0.5f;
    const f32 cy = start_rc.loc.y + 0.5f * start_rc.size.y - 0.5f;
    if (std::fabs(cx) + std::fabs(cy) <= 0.0001f)
    {
        rc.a = 0.0f;
        return;
    }
    f32 tx;
    f32 ty;
    if (std::fabs(cx) > std::fabs(cy))
    {
        // The target lies on the line from the screen's centre through the widget, far enough out
        // to clear the edge on the longer axis. With width 0.2 and x 0.7, cx is 0.3 and tx is 0.7;
        // hx then becomes 1.1, which is 0.1 beyond the right edge.
        tx = cx >= 0.0f ? 0.5f + start_rc.size.x : -0.5f - start_rc.size.x;
        ty = tx * cy / cx;
    }
    else
    {
        ty = cy >= 0.0f ? 0.5f + start_rc.size.y : -0.5f - start_rc.size.y;
        tx = ty * cx / cy;
    }
    const f32 hx = 0.5f + tx - 0.5f * start_rc.size.x;
    const f32 hy = 0.5f + ty - 0.5f * start_rc.size.y;
    const f32 mx = hx - rc.loc.x;
    const f32 my = hy - rc.loc.y;
    const f32 dist = std::sqrt(mx * mx + my * my);
    // The direction only selects the axis: left and right do the same, and the side comes from
    // where the widget's home lies.
    if (dir == LEFT || dir == RIGHT)
    {
        if (snap)
        {
            rc.loc.x = hx;
        }
        else
        {
            // Starts at rest and speeds up, covering 12.5 * dist * t * t of the way after t
            // seconds. A distance of 0.5 takes 0.4 seconds.
            add_motive(motive(&rc.loc.x, 0.0f, mx, 25.0f * dist * mx, accelerate_motive_update, nullptr, 2.0f, false,
                              false, nullptr));
        }
    }
    else if (dir == TOP || dir == BOTTOM)
    {
        if (snap)
        {
            rc.loc.y = hy;
        }
        else
        {
            add_motive(motive(&rc.loc.y, 0.0f, my, 25.0f * dist * my, accelerate_motive_update, nullptr, 2.0f, false,
                              false, nullptr));
        }
    }
    if (snap)
    {
        rc.a = 0.0f;
        // An update of no duration lets the updater set the activity back to ACT_NONE at once if
        // no motives are left.
        update(0.0f);
    }
    else
    {
        // The rate equals the present alpha, so the fade to 0 takes one second from any starting
        // value.
        add_motive(motive(&rc.a, -rc.a, -rc.a, 0.0f, linear_motive_update, nullptr, 2.0f, false, false, nullptr));
    }
}

void widget::dispatcher(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventEnable:
        enable();
        break;
    case eEventDisable:
        disable();
        break;
    case eEventVisible:
    case eEventFastVisible:
        // Changes the flag alone; position, alpha and running motives stay as they are.
        flag.visible = 1;
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        flag.visible = 0;
        break;
    case eEventDispatcher_ShowHud:
        show(LEFT, true, false);
        break;
    case eEventDispatcher_HideHud:
        hide(LEFT, true, false);
        break;
    default:
        break;
    }
}

// Development tweaks

#ifdef X_DEBUG
namespace
{
// Pixel items: the menu shows frame-buffer pixels, the widget keeps
// normalised units.
void normalizedToScreenX(const tweak_info&, void* v)
{
    *static_cast<f32*>(v) *= (f32)FB_XRES;
}
void screenToNormalizedX(const tweak_info&, void* v)
{
    *static_cast<f32*>(v) /= (f32)FB_XRES;
}
void normalizedToScreenY(const tweak_info&, void* v)
{
    *static_cast<f32*>(v) *= (f32)FB_YRES;
}
void screenToNormalizedY(const tweak_info&, void* v)
{
    *static_cast<f32*>(v) /= (f32)FB_YRES;
}

// The items of a widget are made when its branch is opened in the menu; until then add_tweaks has
// registered just the branch, with the widget as context.
void on_expand(const tweak_info& ti)
{
    widget* w = static_cast<widget*>(ti.context);
    xASSERTMSG(w != nullptr, "w != 0");
    if (w)
    {
        w->explode_tweaks();
    }
}

tweak_callback make_expand()
{
    tweak_callback cb{};
    cb.on_expand = on_expand;
    return cb;
}
tweak_callback make_convert(bool x)
{
    tweak_callback cb{};
    cb.convert_mem_to_tweak = x ? normalizedToScreenX : normalizedToScreenY;
    cb.convert_tweak_to_mem = x ? screenToNormalizedX : screenToNormalizedY;
    return cb;
}
const tweak_callback expand_cb = make_expand();
} // namespace

const tweak_callback tweakConvertX = make_convert(true);
const tweak_callback tweakConvertY = make_convert(false);

namespace
{
void add_context_tweaks(const char* name, render_context& r, u8* debug_area)
{
    char buf[256];
    auto item = [&](const char* label, f32* v, f32 lo, f32 hi, const tweak_callback* cb) {
        std::snprintf(buf, sizeof(buf), "%s%s", name, label);
        xDebugAddTweak(buf, v, lo, hi, cb, nullptr, DTF_BUFFER);
    };
    item("Location \x01X", &r.loc.x, 0.0f, (f32)FB_XRES, &tweakConvertX);
    item("Location \x01Y", &r.loc.y, 0.0f, (f32)FB_YRES, &tweakConvertY);
    item("Location \x01Z", &r.loc.z, -100.0f, 100.0f, nullptr);
    item("Size \x01Width", &r.size.x, 0.001f, (f32)FB_XRES, &tweakConvertX);
    item("Size \x02Height", &r.size.y, 0.001f, (f32)FB_YRES, &tweakConvertY);
    item("Rotate Yaw", &r.rot.x, -2.0f * xPI, 2.0f * xPI, nullptr);
    item("Rotate Pitch", &r.rot.y, -xPI, xPI, nullptr);
    item("Rotate Roll", &r.rot.z, -2.0f * xPI, 2.0f * xPI, nullptr);
    item("Color \x01Red", &r.r, 0.0f, 1.0f, nullptr);
    item("Color \x02Green", &r.g, 0.0f, 1.0f, nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // B of Blue would become part of the escape. The A of Alpha needs the same split.
    item("Color \x03"
         "Blue",
         &r.b, 0.0f, 1.0f, nullptr);
    item("Color \x04"
         "Alpha",
         &r.a, 0.0f, 1.0f, nullptr);
    if (debug_area)
    {
        std::snprintf(buf, sizeof(buf), "%sDebug Area", name);
        xDebugAddTweak(buf, debug_area, 0, 1, nullptr, nullptr, DTF_BUFFER);
    }
}
} // namespace

void widget::add_tweaks()
{
    const char* cat = category();
    char name[256];
    std::snprintf(name, sizeof(name), "HUD|%s|%s", cat ? cat : "", xSTAssetNameOrID(a ? a->head.base.id : 0));
    xDebugAddBranchTweak(name, &expand_cb, this, DTF_BUFFER);
}

void widget::explode_tweaks()
{
    const char* cat = category();
    char name[256];
    std::snprintf(name, sizeof(name), "HUD|%s|%s", cat ? cat : "", xSTAssetNameOrID(a ? a->head.base.id : 0));
    // Registers the same branch name again, now without the expand callback.
    xDebugAddBranchTweak(name, nullptr, this, DTF_BUFFER);
    char prefix[256];
    std::snprintf(prefix, sizeof(prefix), "HUD|%s|\x01Globals|", cat ? cat : "");
    // The item names are appended directly to this name, so it has to end in a separator. The size
    // passed leaves room for the closing zero.
    std::strncat(name, "|", sizeof(name) - std::strlen(name) - 1);
    add_tweaks(prefix, name);
}

void widget::add_common_tweaks(const char*, const char* name)
{
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%sRender Current|", name);
    add_context_tweaks(buf, rc, &debug_area);
    std::snprintf(buf, sizeof(buf), "%sRender Start|", name);
    // Changes here move the place that show returns to and the path that hide takes. The debug
    // area switch is left out, as it was added with the current context.
    add_context_tweaks(buf, start_rc, nullptr);
    std::snprintf(buf, sizeof(buf), "%sVisible", name);
    xDebugAddTweak(buf, &flag.visible, 0, 1, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(buf, sizeof(buf), "%sEnabled", name);
    xDebugAddTweak(buf, &flag.enabled, 0, 1, nullptr, nullptr, DTF_BUFFER);
}
#else
void widget::add_tweaks()
{
}
void widget::explode_tweaks()
{
}
void widget::add_common_tweaks(const char*, const char*)
{
}
#endif

// Models

xModelInstance* load_model(u32 id)
{
    // Looks for a model info under the id extended by .minf, then for a model under the id itself,
    // then under the id extended by .dff. The id that matched is stored as modelID; null means
    // that nothing was found or the pool was full.
    const u32 minf = xStrHashCat(id, ".minf");
    if (void* info = xSTFindAsset(minf))
    {
        return zEntRecurseModelInfo(info, nullptr);
    }
    u32 dff = id;
    RpAtomic* atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL")));
    if (atomic == nullptr)
    {
        dff = xStrHashCat(id, ".dff");
        atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(dff, xFourCC("MODL")));
    }
    if (atomic == nullptr)
    {
        return nullptr;
    }
    xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (m == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   xSTAssetNameOrID(dff));
        return nullptr;
    }
    m->modelID = dff;
    return m;
}

void render_model(xModelInstance& model, const render_context& r)
{
    const xVec4 rect{r.loc.x, r.loc.y, r.size.x, r.size.y};
    xMat4x3 mat;
    std::memset(&mat, 0, sizeof(mat));
    xMat3x3Euler(&mat, r.rot.x, r.rot.y, r.rot.z);
    // Depth acts as a zoom: z 0 keeps the size, and z 0.5 makes the model half as large again.
    // Only the right and up rows take it; the at row is shrunk to a hundredth, which flattens the
    // model.
    const f32 s = 1.0f + r.loc.z;
    for (xVec3* row : {&mat.right, &mat.up})
    {
        row->x *= s;
        row->y *= s;
        row->z *= s;
    }
    mat.at.x *= 0.01f;
    mat.at.y *= 0.01f;
    mat.at.z *= 0.01f;
    mat.pos = xVec3{0.0f, 0.0f, 0.0f};
    // Rounds to the nearest step: 0.5 gives 128 and 1.0 gives 255. The alpha has to lie between 0
    // and 1 to fit the byte.
    const u8 alpha = (u8)(s32)(255.0f * r.a + 0.5f);
    for (xModelInstance* m = &model; m != nullptr; m = m->Next)
    {
        const bool lit = m->LightKit != nullptr;
        if (lit)
        {
            xLightKit_Enable(m->LightKit, xglobals ? xglobals->currWorld : nullptr);
        }
        xModelSetMaterialAlpha(m, alpha);
        xModelSetFrame(m, &mat);
        xModelRender2D(*m, rect, xVec3{0.0f, 0.0f, 1.0f}, xVec3{0.0f, 0.0f, -r.loc.z});
        if (lit)
        {
            // Light kit and alpha are put back after each instance, so neither carries over to the
            // next one in the chain or to later uses of the same materials.
            xLightKit_Enable(nullptr, xglobals ? xglobals->currWorld : nullptr);
        }
        xModelSetMaterialAlpha(m, 255);
    }
}

// Asset layouts

void RegisterSchemas()
{
    // The head's corner and size (6 floats), then each type's fields.
    // The image's layer list behind the links is all 32-bit words.
    static const xPKRSchemaStep image[] = {xPKRS_F32(6), xPKRS_U32(1), xPKRS_Links(), xPKRS_RestU32(), xPKRS_End()};
    static const xPKRSchemaStep model[] = {xPKRS_F32(6), xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep font_meter[] = {xPKRS_F32(6), xPKRS_F32(5), xPKRS_U32(4),  xPKRS_U32(2),
                                                xPKRS_F32(5), xPKRS_U8(8),  xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep unit_meter[] = {xPKRS_F32(6), xPKRS_F32(5),  xPKRS_U32(4), xPKRS_U32(1),
                                                xPKRS_F32(6), xPKRS_U32(1),  xPKRS_F32(6), xPKRS_F32(3),
                                                xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep text[] = {xPKRS_F32(6), xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};
    // Each layout is registered under the hash of its asset's type name. The steps follow the
    // fields in order, so a field added to or moved in an asset needs the same change in its list.
    xPKRSchemaRegisterDyn(xStrHash(image_asset::type_name()), image);
    xPKRSchemaRegisterDyn(xStrHash(model_asset::type_name()), model);
    xPKRSchemaRegisterDyn(xStrHash(font_meter_asset::type_name()), font_meter);
    xPKRSchemaRegisterDyn(xStrHash(unit_meter_asset::type_name()), unit_meter);
    xPKRSchemaRegisterDyn(xStrHash(text_asset::type_name()), text);
}

// The namespace's entry points

bool is_inited()
{
    return inited;
}

void init()
{
    // The first call only sets the flag; each later one disables and destroys the widgets that the
    // scene still holds.
    if (!inited)
    {
        inited = true;
        return;
    }
    widget::disable_all(true);
}

void destroy()
{
    xDebugRemoveTweak("HUD");
    widget::disable_all(true);
}

void update(f32 dt)
{
    widget::update_all(dt);
}

void render()
{
    if (inited)
    {
        widget::render_all();
    }
}

void reset_for_tests()
{
    // Makes the next init count as the first again, so it leaves the widgets alone.
    inited = false;
}
} // namespace xhud
