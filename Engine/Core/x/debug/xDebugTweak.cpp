// Tweak registration: the typed calls every subsystem uses, removal and
// queries, the per-frame entry points of the menu, its debug-mode hooks,
// auto names and the ready-made callback records.

#include "xDebugTweak.h"

#ifdef X_DEBUG

#include "xColor.h"
#include "xDebugTweakStore.h"
#include "xMath.h"
#include "xVec3.h"
#include "iMath.h"

#include <cstdio>
#include <cstring>

// Turns typed registration calls into tweak_info records and hands them to the shared store in
// debug_tweak. The typed forms fill in default, range and width, then meet in the xDebugAddTweak
// overload that takes a record; the auto forms first build a name and pass through the same calls.
// Removal, queries, update and render are thin layers over the store, which registration, removal,
// update and render set up on first use. The debug-mode hooks map the text display mode to menu
// visibility and load or save when that changes. The ready-made records at the end supply unit
// conversion and ordering constraints between two variables.
bool gDebugTweakRendering = false;
// Starting size as a fraction of the screen: 0.75 * 18 / 640 is about 0.021 of the width, and the
// height below is 0.75 * 22 / 480, about 0.034.
float tweak_box_value_font_width = 0.75f * 18.0f / 640.0f;
float tweak_box_value_font_height = 0.75f * 22.0f / 480.0f;

namespace
{
// Registration may come before the first update or render, so whichever call arrives first resets
// the store. Later calls find the flag set and leave the table alone.
void lazy_init()
{
    if (!debug_tweak::debug_tweak_inited)
    {
        debug_tweak::reset();
    }
}

// Fills the part common to all entry types. The name is only pointed at here, not copied, and a
// null name becomes one of length 0.
tweak_info make_info(const char* name, void* v, const tweak_callback* cb, void* context, u8 type, u8 value_size,
                     u32 flags)
{
    tweak_info ti;
    // Clears the union as well, so types that set no range or default, such as branches and
    // messages, carry zeros there instead of stack garbage.
    memset(&ti, 0, sizeof(ti));
    ti.name = substr::create(name, name ? (u32)strlen(name) : 0);
    ti.value = v;
    ti.cb = cb;
    ti.context = context;
    ti.type = type;
    ti.value_size = value_size;
    ti.flags = (u16)flags;
    return ti;
}

// Serves int, short and signed char; the casts sign-extend, so a signed char of -5 is kept as -5
// in the s32 fields. The width in value_size tells later readers how many bytes belong to the
// variable.
template <class T>
void add_int(const char* name, T* v, T vmin, T vmax, const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    // Still needed after the assertion: the default is read through v a few lines down.
    if (v == 0)
    {
        return;
    }
    tweak_info ti = make_info(name, v, cb, context, DTT_INT, sizeof(T), flags);
    // The value at this moment becomes the default, so a variable has to be initialised before it
    // is registered.
    ti.int_context.value_def = (s32)*v;
    ti.int_context.value_min = (s32)vmin;
    ti.int_context.value_max = (s32)vmax;
    // An empty or single-value range leaves nothing to edit. Passing 0 and 0, for example, gives a
    // display-only entry.
    if (vmin >= vmax)
    {
        ti.flags |= DTF_READ_ONLY;
    }
    xDebugAddTweak(ti);
}

template <class T>
void add_uint(const char* name, T* v, T vmin, T vmax, const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    // unsigned long takes 8 bytes on some targets, while the u32 context fields hold 4, so the
    // recorded width is capped at 4.
    tweak_info ti = make_info(name, v, cb, context, DTT_UINT, sizeof(T) > 4 ? 4 : sizeof(T), flags);
    ti.uint_context.value_def = (u32)*v;
    ti.uint_context.value_min = (u32)vmin;
    ti.uint_context.value_max = (u32)vmax;
    if (vmin >= vmax)
    {
        ti.flags |= DTF_READ_ONLY;
    }
    xDebugAddTweak(ti);
}

// The variable and the values array share the type T, so both have the width recorded in
// value_size. The labels and values arrays are stored as pointers and must stay alive as long as
// the entry.
template <class T>
void add_select(const char* name, T* v, const char** labels, const T* values, unsigned labels_size,
                const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    // A count without an array would make readers follow a null pointer. The assertion inside is
    // false whenever this branch is entered, so it reports the mistake; the count then drops to 0
    // and the entry ends up read-only.
    if (labels_size != 0 && labels == 0)
    {
        xASSERT((labels_size <= 0) || (labels != 0));
        labels_size = 0;
    }
    tweak_info ti = make_info(name, v, cb, context, DTT_SELECT, sizeof(T), flags);
    // The default is kept as raw bits, not as a converted number, so one u32 field serves every T:
    // a float of 1.0 is held as 0x3F800000. Starting from 0 keeps the bytes beyond a narrow type
    // clear.
    u32 bits = 0;
    memcpy(&bits, v, sizeof(T));
    ti.select_context.value_def = bits;
    ti.select_context.labels_size = labels_size;
    ti.select_context.labels = labels;
    ti.select_context.values = values;
    // With one label or none there is no other choice to switch to.
    if (labels_size <= 1)
    {
        ti.flags |= DTF_READ_ONLY;
    }
    xDebugAddTweak(ti);
}

template <class T>
void add_flag(const char* name, T* v, unsigned mask, const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    tweak_info ti = make_info(name, v, cb, context, DTT_FLAG, sizeof(T), flags);
    // The default keeps the whole variable, including bits outside the mask.
    ti.flag_context.value_def = (u32)*v;
    ti.flag_context.mask = mask;
    // An empty mask selects no bit, so there is nothing to toggle.
    if (mask == 0)
    {
        ti.flags |= DTF_READ_ONLY;
    }
    xDebugAddTweak(ti);
}
} // namespace

// Every typed call in this file ends here, directly or through another typed call, which makes it
// the one place for checks that apply to all entries.
void xDebugAddTweak(const tweak_info& ti)
{
    // A name text on the caller's stack goes away after the call; only a
    // copied name may live there.
    const char* frame = (const char*)__builtin_frame_address(0);
    const char* text = ti.name.text;
    // On a stack that grows downwards the callers' frames lie above this one, so a name within
    // 4096 bytes above the frame address is taken for a local buffer. DTF_BUFFER exempts it
    // because the store then keeps its own copy. The test is a heuristic and does not see buffers
    // further up.
    if (text != 0 && text >= frame && text <= frame + 4096 && !(ti.flags & DTF_BUFFER))
    {
        xFAIL("tweak most likely on stack");
    }
    // Has to come before the insert: a reset afterwards would drop the new entry.
    lazy_init();
    debug_tweak::insert(ti);
}

void xDebugAddTweak(const char* name, int* v, int vmin, int vmax, const tweak_callback* cb, void* context, u32 flags)
{
    add_int(name, v, vmin, vmax, cb, context, flags);
}

void xDebugAddTweak(const char* name, short* v, short vmin, short vmax, const tweak_callback* cb, void* context,
                    u32 flags)
{
    add_int(name, v, vmin, vmax, cb, context, flags);
}

void xDebugAddTweak(const char* name, signed char* v, signed char vmin, signed char vmax, const tweak_callback* cb,
                    void* context, u32 flags)
{
    add_int(name, v, vmin, vmax, cb, context, flags);
}

void xDebugAddTweak(const char* name, unsigned int* v, unsigned int vmin, unsigned int vmax, const tweak_callback* cb,
                    void* context, u32 flags)
{
    add_uint(name, v, vmin, vmax, cb, context, flags);
}

void xDebugAddTweak(const char* name, unsigned long* v, unsigned long vmin, unsigned long vmax,
                    const tweak_callback* cb, void* context, u32 flags)
{
    // The variable is read and written as its low 32 bits.
    add_uint(name, v, vmin, vmax, cb, context, flags);
}

void xDebugAddTweak(const char* name, unsigned short* v, unsigned short vmin, unsigned short vmax,
                    const tweak_callback* cb, void* context, u32 flags)
{
    add_uint(name, v, vmin, vmax, cb, context, flags);
}

void xDebugAddTweak(const char* name, unsigned char* v, unsigned char vmin, unsigned char vmax,
                    const tweak_callback* cb, void* context, u32 flags)
{
    add_uint(name, v, vmin, vmax, cb, context, flags);
}

// Written out instead of using the integer templates, because the default and limits have to stay
// floats; a cast to s32 would turn 0.5 into 0.
void xDebugAddTweak(const char* name, float* v, float vmin, float vmax, const tweak_callback* cb, void* context,
                    u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    tweak_info ti = make_info(name, v, cb, context, DTT_FLOAT, 4, flags);
    ti.float_context.value_def = *v;
    ti.float_context.value_min = vmin;
    ti.float_context.value_max = vmax;
    if (vmin >= vmax)
    {
        ti.flags |= DTF_READ_ONLY;
    }
    xDebugAddTweak(ti);
}

void xDebugAddTweak(const char* name, bool* v, const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    tweak_info ti = make_info(name, v, cb, context, DTT_BOOL, 1, flags);
    // Reads the bool as its single byte, matching the width of 1 given above.
    ti.bool_context.value_def = *(u8*)v;
    xDebugAddTweak(ti);
}

void xDebugAddTweak(const char* name, const char* message, const tweak_callback* cb, void* context, u32 flags)
{
    // The value field holds the text pointer itself. The cast only fits it into the common field,
    // and the width of 0 marks that there is no variable to read or write.
    tweak_info ti = make_info(name, (void*)message, cb, context, DTT_MESSAGE, 0, flags);
    // A message can only act through on_change; without that hook, activating it would do nothing.
    if (cb == 0 || cb->on_change == 0)
    {
        ti.flags |= DTF_READ_ONLY;
    }
    xDebugAddTweak(ti);
}

void xDebugAddBranchTweak(const char* name, const tweak_callback* cb, void* context, u32 flags)
{
    // A branch has no variable. Registering one attaches hooks, context or flags to a point in the
    // path that otherwise only groups other entries.
    tweak_info ti = make_info(name, 0, cb, context, DTT_BRANCH, 0, flags);
    xDebugAddTweak(ti);
}

// Splits the vector into three float entries that share hooks and context. A hook can tell them
// apart by the value pointer, which addresses the single component. The axis letter is appended
// without a separator, so the name "Player|Pos|" yields "Player|Pos|X".
void xDebugAddTweak(const char* name, xVec3* v, const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    static const char axes[3] = {'X', 'Y', 'Z'};
    float* comp[3] = {&v->x, &v->y, &v->z};
    for (int i = 0; i < 3; i++)
    {
        char buffer[128];
        // Cutting the name at 126 characters leaves room for the axis letter and the terminator in
        // 128 bytes. Without the limit a long name would lose its letter, and all three entries
        // would get the same path.
        snprintf(buffer, sizeof(buffer), "%.*s%c", 126, name ? name : "", axes[i]);
        // The buffer is reused on each pass and gone after the loop, so DTF_BUFFER is required
        // here.
        xDebugAddTweak(buffer, comp[i], -1000000000.0f, 1000000000.0f, cb, context, flags | DTF_BUFFER);
    }
}

void xDebugAddTweak(const char* name, xColor_tag* v, const tweak_callback* cb, void* context, u32 flags)
{
    xASSERT(v != 0);
    if (v == 0)
    {
        return;
    }
    // The literals are split after the escape because a hex escape takes in every hex digit that
    // follows: "\x03Blue" in one piece would read the B as part of the number.
    static const char* const parts[4] = {"\x01"
                                         "Red",
                                         "\x02"
                                         "Green",
                                         "\x03"
                                         "Blue",
                                         "Alpha"};
    // Pairs byte i of the colour with parts[i], so this relies on xColor_tag being laid out in
    // memory as red, green, blue, alpha, one byte each.
    u8* bytes = (u8*)v;
    for (int i = 0; i < 4; i++)
    {
        // One byte more than a copied name takes: the store shortens the
        // longest (green) name to 127 characters.
        char buffer[160];
        snprintf(buffer, sizeof(buffer), "%.*s%s", 122, name ? name : "", parts[i]);
        xDebugAddTweak(buffer, &bytes[i], (u8)0, (u8)255, cb, context, flags | DTF_BUFFER);
    }
}

// Stamps out one plain overload per type, which keeps the add_select template private to this
// file.
#define SELECT_FORM(T)                                                                                                 \
    void xDebugAddSelectTweak(const char* name, T* v, const char** labels, const T* values, unsigned labels_size,      \
                              const tweak_callback* cb, void* context, u32 flags)                                      \
    {                                                                                                                  \
        add_select(name, v, labels, values, labels_size, cb, context, flags);                                          \
    }
SELECT_FORM(int)
SELECT_FORM(signed char)
SELECT_FORM(unsigned int)
SELECT_FORM(unsigned short)
SELECT_FORM(unsigned char)
SELECT_FORM(float)
#undef SELECT_FORM

void xDebugAddFlagTweak(const char* name, unsigned int* v, unsigned mask, const tweak_callback* cb, void* context,
                        u32 flags)
{
    add_flag(name, v, mask, cb, context, flags);
}

void xDebugAddFlagTweak(const char* name, unsigned char* v, unsigned mask, const tweak_callback* cb, void* context,
                        u32 flags)
{
    add_flag(name, v, mask, cb, context, flags);
}

// Removing a name before anything was registered is allowed; the store is set up first and then
// searched.
void xDebugRemoveTweak(const substr& name)
{
    lazy_init();
    debug_tweak::erase(name);
}

void xDebugRemoveTweaks(const substr& name, bool (*cb)(const tweak_info&, void*), void* context)
{
    lazy_init();
    debug_tweak::erase(name, cb, context);
}

void xDebugResetTweaks()
{
    // Needs no lazy_init, since that would only run this same reset.
    debug_tweak::reset();
}

const tweak_info* xDebugGetTweak(const char* name)
{
    xASSERT(name != 0);
    if (name == 0)
    {
        return 0;
    }
    return xDebugGetTweak(substr::create(name, (u32)strlen(name)));
}

const tweak_info* xDebugGetTweak(const substr& name)
{
    return debug_tweak::find(name);
}

const tweak_info* xDebugGetParentTweak(const tweak_info& ti)
{
    return debug_tweak::get_parent(ti);
}

u32 xDebugCountChildTweaks(const tweak_info& ti)
{
    return debug_tweak::count_children(ti);
}

void xDebugSelectTweak(const char* name)
{
    if (name)
    {
        debug_tweak::select(substr::create(name, (u32)strlen(name)));
    }
}

void xDebugExpandTweak(const char* name)
{
    if (name)
    {
        debug_tweak::expand(substr::create(name, (u32)strlen(name)));
    }
}

const tweak_info* xDebugGetSelectedTweak()
{
    return debug_tweak::get_selected();
}

// True when the named entry is the selected one or one of its ancestors. With "Player|Speed"
// selected, asking for "Player" gives true, while asking for a child or sibling of "Player|Speed"
// gives false.
bool xDebugTweakSelected(const char* name)
{
    if (name == 0)
    {
        return false;
    }
    u32 at;
    substr s = substr::create(name, (u32)strlen(name));
    // The order matters: the index is only meaningful once find has succeeded. An entry flagged
    // DTF_ERASE still occupies its slot but counts as gone.
    if (!debug_tweak::find(s, at) || (debug_tweak::values[at].flags & DTF_ERASE))
    {
        return false;
    }
    // Climbs from the selection towards the root. INVALID_INDEX ends the climb and also covers the
    // case of no selection; the size check keeps an out-of-range index from being followed.
    for (u16 j = debug_tweak::selected; j != debug_tweak::INVALID_INDEX && j < debug_tweak::values_size;
         j = debug_tweak::values[j].parent)
    {
        if (j == at)
        {
            return true;
        }
    }
    return false;
}

void xDebugTweakUpdate(float dt)
{
    lazy_init();
    debug_tweak::update(dt);
}

void xDebugTweakRender()
{
    // Raised for the whole call, even while the menu is hidden, and lowered on the way out, so
    // code running below can tell that it is being called from the tweak render.
    gDebugTweakRendering = true;
    lazy_init();
    if (!debug_tweak::hide)
    {
        debug_tweak::render();
    }
    gDebugTweakRendering = false;
}

// ---------------------------------------------------------------------------
// Debug-mode hooks

namespace
{
// Visibility as of the previous debug_mode_tweak call, kept so that a change can be told from a
// steady state.
bool was_hidden = false;
}

void debug_mode_tweak_begin()
{
    // Mode 2 means whole screen to debug_mode_tweak. A display that is switched off, mode 0, stays
    // off.
    if (xprintf_display != 0)
    {
        xprintf_display = 2;
    }
    lazy_init();
    debug_tweak::autoload();
}

void debug_mode_tweak_end()
{
    // Undoes the step made on entry: whole screen returns to mode 1, while modes 0 and 1 are left
    // as they are.
    if (xprintf_display == 2)
    {
        xprintf_display = 1;
    }
    lazy_init();
    debug_tweak::autosave();
}

void debug_mode_tweak()
{
    // Three modes, matching the branches below: 1 shows the menu over part of the screen, 2 over
    // all of it, and anything else hides it.
    xprintf_display_modes = 3;
    if (xprintf_display == 1)
    {
        debug_tweak::hide = false;
        debug_tweak::whole_screen = false;
    }
    else if (xprintf_display == 2)
    {
        debug_tweak::hide = false;
        debug_tweak::whole_screen = true;
    }
    else
    {
        debug_tweak::hide = true;
        debug_tweak::whole_screen = false;
    }
    // Loading and saving happen only on a change of visibility, not on every call: hiding the menu
    // saves, showing it loads. Switching between modes 1 and 2 does neither.
    if (debug_tweak::hide != was_hidden)
    {
        lazy_init();
        if (debug_tweak::hide)
        {
            debug_tweak::autosave();
        }
        else
        {
            debug_tweak::autoload();
        }
    }
    was_hidden = debug_tweak::hide;
}

// ---------------------------------------------------------------------------
// Auto tweaks

const char* create_auto_name(const char* prefix, const char* name, bool process)
{
    // Both buffers are static, so the returned text is valid only until the next call, and the
    // function must not be used from two threads at once. Callers register the result with
    // DTF_BUFFER for this reason.
    static char copy[128];
    static char result[128];
    if (prefix == 0)
    {
        prefix = "";
    }
    if (name == 0)
    {
        name = "";
    }
    // Unprocessed names are joined exactly as given and cut to 127 characters.
    if (!process)
    {
        snprintf(result, sizeof(result), "%s%s", prefix, name);
        return result;
    }
    u32 o = 0;
    // Stops one short of the buffer size to leave space for the terminator written after the loop.
    for (const char* p = name; *p && o + 1 < sizeof(copy);)
    {
        // A run of member-access characters becomes one path separator, so "player->pos.x" turns
        // into "player|pos|x". The two-character "->" and "::" must not produce two separators,
        // which would put an empty name in the path.
        if (*p == '.' || *p == ':' || *p == '-' || *p == '>')
        {
            while (*p == '.' || *p == ':' || *p == '-' || *p == '>')
            {
                p++;
            }
            copy[o++] = '|';
        }
        else
        {
            copy[o++] = *p++;
        }
    }
    copy[o] = 0;
    const char* start = copy;
    for (const char* p = copy; *p; p++)
    {
        // Drops everything up to a separator or closing bracket that is followed by blanks, and
        // the last such place wins. With the prefix "Cam|", the name "(int) cfg.speed" becomes
        // "(int) cfg|speed" above, is cut to "cfg|speed" here and returns as "Cam|cfg|speed". A
        // cast written without a blank after it is kept.
        if ((*p == '|' || *p == ')') && (p[1] == ' ' || p[1] == '\t'))
        {
            const char* q = p + 1;
            while (*q == ' ' || *q == '\t')
            {
                q++;
            }
            start = q;
        }
    }
    // The start pointer lies inside the copy buffer, so the result needs a buffer of its own;
    // snprintf must not read from the memory it writes.
    snprintf(result, sizeof(result), "%s%s", prefix, start);
    return result;
}

// Adds DTF_BUFFER to whatever flags the caller passed, because the next auto name overwrites the
// text this one points to.
#define AUTO_RANGE(T)                                                                                                  \
    void _auto_tweak(const char* prefix, const char* name, T* v, T vmin, T vmax, const tweak_callback* cb,             \
                     void* context, u32 flags, bool process)                                                           \
    {                                                                                                                  \
        xDebugAddTweak(create_auto_name(prefix, name, process), v, vmin, vmax, cb, context, flags | DTF_BUFFER);       \
    }
AUTO_RANGE(int)
AUTO_RANGE(short)
AUTO_RANGE(unsigned int)
AUTO_RANGE(unsigned short)
AUTO_RANGE(unsigned char)
AUTO_RANGE(float)
#undef AUTO_RANGE

#define AUTO_PLAIN(T)                                                                                                  \
    void _auto_tweak(const char* prefix, const char* name, T v, const tweak_callback* cb, void* context, u32 flags,    \
                     bool process)                                                                                     \
    {                                                                                                                  \
        xDebugAddTweak(create_auto_name(prefix, name, process), v, cb, context, flags | DTF_BUFFER);                   \
    }
AUTO_PLAIN(xVec3*)
AUTO_PLAIN(xColor_tag*)
AUTO_PLAIN(bool*)
AUTO_PLAIN(const char*)
#undef AUTO_PLAIN

#define AUTO_SELECT(T)                                                                                                 \
    void _auto_tweak_select(const char* prefix, const char* name, T* v, const char** labels, const T* values,          \
                            unsigned labels_size, const tweak_callback* cb, void* context, u32 flags, bool process)    \
    {                                                                                                                  \
        xDebugAddSelectTweak(create_auto_name(prefix, name, process), v, labels, values, labels_size, cb, context,     \
                             flags | DTF_BUFFER);                                                                      \
    }
AUTO_SELECT(unsigned int)
AUTO_SELECT(unsigned char)
AUTO_SELECT(int)
#undef AUTO_SELECT

void _auto_tweak_flag(const char* prefix, const char* name, unsigned int* v, unsigned mask, const tweak_callback* cb,
                      void* context, u32 flags)
{
    // Flag names are never processed: prefix and name are joined as they stand, separators and
    // punctuation included.
    xDebugAddFlagTweak(create_auto_name(prefix, name, false), v, mask, cb, context, flags | DTF_BUFFER);
}

void _auto_tweak_flag(const char* prefix, const char* name, unsigned char* v, unsigned mask, const tweak_callback* cb,
                      void* context, u32 flags)
{
    xDebugAddFlagTweak(create_auto_name(prefix, name, false), v, mask, cb, context, flags | DTF_BUFFER);
}

void _auto_tweak_flag(const char* prefix, const char* name, int* v, int mask, const tweak_callback* cb, void* context,
                      u32 flags)
{
    // The casts pick the unsigned int overload above. Signed and unsigned int may refer to the
    // same memory, so the variable is still accessed legally.
    _auto_tweak_flag(prefix, name, (unsigned int*)v, (unsigned)mask, cb, context, flags);
}

// Lets a prefix that ends in a separator name its own branch: "FX|" with an empty name registers
// "FX". Only one trailing separator is removed.
void _auto_tweak_branch(const char* prefix, const char* name, const tweak_callback* cb, void* context, u32 flags)
{
    const char* built = create_auto_name(prefix, name, false);
    char buffer[128];
    snprintf(buffer, sizeof(buffer), "%s", built);
    size_t n = strlen(buffer);
    // The length test comes first so that an empty name does not index before the buffer.
    if (n > 0 && buffer[n - 1] == '|')
    {
        buffer[n - 1] = 0;
    }
    xDebugAddBranchTweak(buffer, cb, context, flags | DTF_BUFFER);
}

// ---------------------------------------------------------------------------
// Ready-made hooks

void tweak_rtod(const tweak_info&, void* value)
{
    *(float*)value *= 57.295776f;
}

// Inverse of tweak_rtod: 90 degrees becomes about 1.5708 radians. Like the other converters it
// treats the value as a float, so it belongs on float entries only.
void tweak_dtor(const tweak_info&, void* value)
{
    *(float*)value *= 0.017453292f;
}

// Cosine in, degrees out: 0.5 becomes 60.
void tweak_acos(const tweak_info&, void* value)
{
    *(float*)value = xacos(*(float*)value) * 57.295776f;
}

// Degrees in, cosine out: 60 becomes 0.5. The sign of the angle is lost on the way, so -60 also
// gives 0.5 and reads back as 60.
void tweak_cos(const tweak_info&, void* value)
{
    *(float*)value = icos(*(float*)value * 0.017453292f);
}

namespace
{
// Passed to force as its Pick argument: the smaller of value and bound wins, which makes the bound
// an upper limit. The call operator is itself a template, so one type serves the int, unsigned and
// float cases.
struct cb_get_min
{
    template <class T>
    T operator()(T a, T b) const
    {
        return a < b ? a : b;
    }
};
// Counterpart for lower limits: the larger of value and bound wins.
struct cb_get_max
{
    template <class T>
    T operator()(T a, T b) const
    {
        return a > b ? a : b;
    }
};

// own = pick(own, other + sign * step), written back only when it changed.
template <class Pick>
void force(const tweak_info& ti, int sign, bool strict)
{
    // The context holds the address of the other variable; without it there is no bound to apply.
    if (ti.context == 0 || ti.value == 0)
    {
        return;
    }
    switch (ti.type)
    {
    case DTT_INT:
    {
        int own, other;
        // The other variable is read through this entry's own record, so it must have the same
        // type and width as the constrained one.
        if (!debug_tweak::get_value(ti, own, 0) || !debug_tweak::get_value(ti, other, ti.context))
        {
            return;
        }
        // Strict forms keep a distance of one. For "less than" with own 12 and other 10, the bound
        // is 9 and 9 is written back; the non-strict form has the bound 10 and writes 10.
        int bound = strict ? other + sign : other;
        int r = Pick()(own, bound);
        if (r != own)
        {
            debug_tweak::set_value(ti, r, 0);
        }
        break;
    }
    case DTT_UINT:
    {
        unsigned own, other;
        if (!debug_tweak::get_value(ti, own, 0) || !debug_tweak::get_value(ti, other, ti.context))
        {
            return;
        }
        unsigned bound = strict ? other + (unsigned)sign : other;
        unsigned r = Pick()(own, bound);
        if (r != own)
        {
            debug_tweak::set_value(ti, r, 0);
        }
        break;
    }
    case DTT_FLOAT:
    {
        float own = debug_tweak::get_value_float(ti, 0);
        float other = debug_tweak::get_value_float(ti, ti.context);
        // Floats have no next whole step, so strict forms use a gap of 0.001: below 1.5 the bound
        // is 1.499.
        float bound = strict ? other + sign * 0.001f : other;
        float r = Pick()(own, bound);
        if (r != own)
        {
            debug_tweak::set_value_float(ti, r, 0);
        }
        break;
    }
    // Bools, selections, flags, messages and branches are left untouched.
    default:
        break;
    }
}
} // namespace

void tweak_force_lt(const tweak_info& ti)
{
    force<cb_get_min>(ti, -1, true);
}

void tweak_force_gt(const tweak_info& ti)
{
    force<cb_get_max>(ti, 1, true);
}

// The sign is 0 because it is not used when strict is false.
void tweak_force_lteq(const tweak_info& ti)
{
    force<cb_get_min>(ti, 0, false);
}

void tweak_force_gteq(const tweak_info& ti)
{
    force<cb_get_max>(ti, 0, false);
}

// The converters sit in the last two places, memory to menu first; swapping them would convert in
// the wrong direction. create is constexpr and its arguments are constants, so these records are
// ready before any static constructor runs.
const tweak_callback cb_tweak_convert_degrees = tweak_callback::create(0, 0, 0, 0, 0, 0, 0, 0, tweak_rtod, tweak_dtor);
// The variable holds a cosine while the menu shows and edits an angle in degrees.
const tweak_callback cb_tweak_convert_cos = tweak_callback::create(0, 0, 0, 0, 0, 0, 0, 0, tweak_acos, tweak_cos);
// Only on_change is set, so the constraint acts when the entry carrying it changes. Changing the
// other variable does not re-apply it; to hold the order from both sides, give the other entry the
// opposite record with its context pointing back.
const tweak_callback cb_tweak_force_lt = tweak_callback::create_change(tweak_force_lt);
const tweak_callback cb_tweak_force_gt = tweak_callback::create_change(tweak_force_gt);
const tweak_callback cb_tweak_force_lteq = tweak_callback::create_change(tweak_force_lteq);
const tweak_callback cb_tweak_force_gteq = tweak_callback::create_change(tweak_force_gteq);

#endif // X_DEBUG
