#ifndef XDEBUGTWEAK_H
#define XDEBUGTWEAK_H

// Tweaks: any module exposes a variable of its own to the on-screen tweak
// menu by registering it under a path of names joined by '|' (the first
// naming the area: "Player", "FX", "Camera", ...). Paths compare without
// letter case; a leading byte 0x01 or 0x02 sorts a name before its ordinary
// peers. The store keeps pointers: the variable, its hooks and a literal
// name must outlive the registration; a built name is registered with
// DTF_BUFFER so that the store copies it (at most 127 characters). The value
// a variable holds when it is registered is its default. Owners remove their
// own entries.
//
// The release configuration keeps the registration and removal calls as
// empty functions; the store, the menu and the tweak files do not exist
// there.

#include "xString.h"
#include "xTypes.h"

#include <cstddef>

struct xVec3;
struct xColor_tag;

// Type codes.
enum
{
    DTT_BRANCH = 0,
    DTT_INT = 1,
    DTT_UINT = 2,
    DTT_FLOAT = 3,
    DTT_BOOL = 4,
    DTT_SELECT = 5,
    DTT_MESSAGE = 6,
    DTT_FLAG = 7
};

// Flag bits. The low byte is the registering caller's and is replaced on
// every registration; the high byte belongs to the store and the menu.
enum
{
    DTF_READ_ONLY = 0x1,
    DTF_BUFFER = 0x2,
    DTF_NO_LOAD = 0x4,
    DTF_NAME_NO_SCALE = 0x8,
    DTF_VALUE_NO_SCALE = 0x10,
    DTF_EXPANDED = 0x100,
    DTF_ERASE = 0x200,
    DTF_SELECTED = 0x400,
    DTF_CHANGED = 0x800
};

struct tweak_info;

// The ten optional hooks of an entry; a null hook is skipped.
struct tweak_callback
{
    typedef void (*hook_type)(const tweak_info&);
    typedef void (*convert_type)(const tweak_info&, void* value);

    hook_type on_change;
    hook_type on_select;
    hook_type on_unselect;
    hook_type on_start_edit;
    hook_type on_stop_edit;
    hook_type on_expand;
    hook_type on_collapse;
    hook_type on_update;
    convert_type convert_mem_to_tweak; // in place: memory units -> menu units
    convert_type convert_tweak_to_mem; // in place: menu units -> memory units

    static constexpr tweak_callback create(hook_type on_change = 0, hook_type on_select = 0, hook_type on_unselect = 0,
                                           hook_type on_start_edit = 0, hook_type on_stop_edit = 0,
                                           hook_type on_expand = 0, hook_type on_collapse = 0, hook_type on_update = 0,
                                           convert_type convert_mem_to_tweak = 0, convert_type convert_tweak_to_mem = 0)
    {
        tweak_callback cb{};
        cb.on_change = on_change;
        cb.on_select = on_select;
        cb.on_unselect = on_unselect;
        cb.on_start_edit = on_start_edit;
        cb.on_stop_edit = on_stop_edit;
        cb.on_expand = on_expand;
        cb.on_collapse = on_collapse;
        cb.on_update = on_update;
        cb.convert_mem_to_tweak = convert_mem_to_tweak;
        cb.convert_tweak_to_mem = convert_tweak_to_mem;
        return cb;
    }
    static constexpr tweak_callback create_change(hook_type fn) { return create(fn); }
};

// A tweak_callback whose hooks forward to two chained records.
struct tweak_callback_wrapper : tweak_callback
{
    const tweak_callback* cb1;
    const tweak_callback* cb2;
};

// One registration, and the head of every record of the store's table.
struct tweak_info
{
    substr name;              // full path
    void* value;              // the variable; the text of a message; null for branches
    const tweak_callback* cb; // hooks, may be null
    void* context;            // caller data handed back to the hooks
    u8 type;                  // DTT_
    u8 value_size;            // 1, 2 or 4; 0 for branches and messages
    u16 flags;                // DTF_
    union
    {
        struct
        {
            s32 value_def, value_min, value_max;
        } int_context;
        struct
        {
            u32 value_def, value_min, value_max;
        } uint_context;
        struct
        {
            f32 value_def, value_min, value_max;
        } float_context;
        struct
        {
            u8 value_def;
        } bool_context;
        struct
        {
            u32 value_def;
            u32 labels_size;
            const char** labels;
            const void* values; // labels_size values of the variable's width, or null: the index is the value
        } select_context;
        struct
        {
            u32 value_def;
            u32 mask;
        } flag_context;
        u8 all_context[24];
    };
};

// Tweak-arena allocation form: the object lives until the next scene exit.
struct xMemTweakType
{
};

#ifdef X_DEBUG

// Static tweak arena: blocks for tweak-owned objects of any module, zero
// filled, sizes rounded up to 16 bytes, never freed one by one. Null when
// the arena cannot hold the block.
void* xDebugTweak_StaticAlloc(u32 size);
// Drops every block given out (scene exit).
void xDebugTweak_StaticReset();

// A record (in the static arena) whose hooks call cb1's and cb2's.
tweak_callback_wrapper* xDebugTweakChainCallbacks(const tweak_callback* cb1, const tweak_callback* cb2);

// Central entry and typed registration calls.
void xDebugAddTweak(const tweak_info& ti);
void xDebugAddTweak(const char* name, int* v, int vmin, int vmax, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, short* v, short vmin, short vmax, const tweak_callback* cb, void* context,
                    u32 flags);
void xDebugAddTweak(const char* name, signed char* v, signed char vmin, signed char vmax, const tweak_callback* cb,
                    void* context, u32 flags);
void xDebugAddTweak(const char* name, unsigned int* v, unsigned int vmin, unsigned int vmax, const tweak_callback* cb,
                    void* context, u32 flags);
void xDebugAddTweak(const char* name, unsigned long* v, unsigned long vmin, unsigned long vmax,
                    const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, unsigned short* v, unsigned short vmin, unsigned short vmax,
                    const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, unsigned char* v, unsigned char vmin, unsigned char vmax,
                    const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, float* v, float vmin, float vmax, const tweak_callback* cb, void* context,
                    u32 flags);
void xDebugAddTweak(const char* name, bool* v, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, const char* message, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, xVec3* v, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddTweak(const char* name, xColor_tag* v, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddBranchTweak(const char* name, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddSelectTweak(const char* name, int* v, const char** labels, const int* values, unsigned labels_size,
                          const tweak_callback* cb, void* context, u32 flags);
void xDebugAddSelectTweak(const char* name, signed char* v, const char** labels, const signed char* values,
                          unsigned labels_size, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddSelectTweak(const char* name, unsigned int* v, const char** labels, const unsigned int* values,
                          unsigned labels_size, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddSelectTweak(const char* name, unsigned short* v, const char** labels, const unsigned short* values,
                          unsigned labels_size, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddSelectTweak(const char* name, unsigned char* v, const char** labels, const unsigned char* values,
                          unsigned labels_size, const tweak_callback* cb, void* context, u32 flags);
void xDebugAddSelectTweak(const char* name, float* v, const char** labels, const float* values, unsigned labels_size,
                          const tweak_callback* cb, void* context, u32 flags);
void xDebugAddFlagTweak(const char* name, unsigned int* v, unsigned mask, const tweak_callback* cb, void* context,
                        u32 flags);
void xDebugAddFlagTweak(const char* name, unsigned char* v, unsigned mask, const tweak_callback* cb, void* context,
                        u32 flags);

// Removal and reset.
void xDebugRemoveTweak(const substr& name);
inline void xDebugRemoveTweak(const char* name)
{
    xDebugRemoveTweak(substr::create(name, name ? (u32)__builtin_strlen(name) : 0));
}
void xDebugRemoveTweaks(const substr& name, bool (*cb)(const tweak_info&, void*), void* context);
void xDebugResetTweaks();

// Queries.
const tweak_info* xDebugGetTweak(const char* name);
const tweak_info* xDebugGetTweak(const substr& name);
const tweak_info* xDebugGetParentTweak(const tweak_info& ti);
u32 xDebugCountChildTweaks(const tweak_info& ti);
void xDebugSelectTweak(const char* name);
void xDebugExpandTweak(const char* name);
const tweak_info* xDebugGetSelectedTweak();
bool xDebugTweakSelected(const char* name);

// Per-frame entry points of the game loop and the menu loop.
void xDebugTweakUpdate(float dt);
void xDebugTweakRender();
extern bool gDebugTweakRendering;

// The tweak menu's debug-mode hooks.
void debug_mode_tweak_begin();
void debug_mode_tweak_end();
void debug_mode_tweak();

// Menu value font, in screen fractions (set at start-up from the frame
// buffer size).
extern float tweak_box_value_font_width;
extern float tweak_box_value_font_height;

// Auto tweaks: names built from a prefix and a spelled-out expression.
const char* create_auto_name(const char* prefix, const char* name, bool process);
void _auto_tweak(const char* prefix, const char* name, int* v, int vmin, int vmax, const tweak_callback* cb,
                 void* context, u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, short* v, short vmin, short vmax, const tweak_callback* cb,
                 void* context, u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, unsigned int* v, unsigned int vmin, unsigned int vmax,
                 const tweak_callback* cb, void* context, u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, unsigned short* v, unsigned short vmin, unsigned short vmax,
                 const tweak_callback* cb, void* context, u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, unsigned char* v, unsigned char vmin, unsigned char vmax,
                 const tweak_callback* cb, void* context, u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, float* v, float vmin, float vmax, const tweak_callback* cb,
                 void* context, u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, xVec3* v, const tweak_callback* cb, void* context, u32 flags,
                 bool process);
void _auto_tweak(const char* prefix, const char* name, xColor_tag* v, const tweak_callback* cb, void* context,
                 u32 flags, bool process);
void _auto_tweak(const char* prefix, const char* name, bool* v, const tweak_callback* cb, void* context, u32 flags,
                 bool process);
void _auto_tweak(const char* prefix, const char* name, const char* message, const tweak_callback* cb, void* context,
                 u32 flags, bool process);
void _auto_tweak_select(const char* prefix, const char* name, unsigned int* v, const char** labels,
                        const unsigned int* values, unsigned labels_size, const tweak_callback* cb, void* context,
                        u32 flags, bool process);
void _auto_tweak_select(const char* prefix, const char* name, unsigned char* v, const char** labels,
                        const unsigned char* values, unsigned labels_size, const tweak_callback* cb, void* context,
                        u32 flags, bool process);
void _auto_tweak_select(const char* prefix, const char* name, int* v, const char** labels, const int* values,
                        unsigned labels_size, const tweak_callback* cb, void* context, u32 flags, bool process);
void _auto_tweak_flag(const char* prefix, const char* name, unsigned int* v, unsigned mask, const tweak_callback* cb,
                      void* context, u32 flags);
void _auto_tweak_flag(const char* prefix, const char* name, unsigned char* v, unsigned mask, const tweak_callback* cb,
                      void* context, u32 flags);
void _auto_tweak_flag(const char* prefix, const char* name, int* v, int mask, const tweak_callback* cb, void* context,
                      u32 flags);
void _auto_tweak_branch(const char* prefix, const char* name, const tweak_callback* cb, void* context, u32 flags);

// Ready-made hooks: unit converters and keep-below / keep-above constraints
// (the context of a constrained entry points to the other variable).
void tweak_rtod(const tweak_info& ti, void* value);
void tweak_dtor(const tweak_info& ti, void* value);
void tweak_acos(const tweak_info& ti, void* value);
void tweak_cos(const tweak_info& ti, void* value);
void tweak_force_lt(const tweak_info& ti);
void tweak_force_gt(const tweak_info& ti);
void tweak_force_lteq(const tweak_info& ti);
void tweak_force_gteq(const tweak_info& ti);
extern const tweak_callback cb_tweak_convert_degrees;
extern const tweak_callback cb_tweak_convert_cos;
extern const tweak_callback cb_tweak_force_lt;
extern const tweak_callback cb_tweak_force_gt;
extern const tweak_callback cb_tweak_force_lteq;
extern const tweak_callback cb_tweak_force_gteq;

inline void* operator new(std::size_t size, xMemTweakType, u32 alignment)
{
    (void)alignment;
    return xDebugTweak_StaticAlloc((u32)size);
}
inline void operator delete(void*, xMemTweakType, u32)
{
}

#else // release: registration and removal are empty

inline void xDebugTweak_StaticReset()
{
}
inline void xDebugAddTweak(const tweak_info&)
{
}
template <class T, class R1, class R2>
inline void xDebugAddTweak(const char*, T*, R1, R2, const tweak_callback*, void*, u32)
{
}
template <class T>
inline void xDebugAddTweak(const char*, T*, const tweak_callback*, void*, u32)
{
}
inline void xDebugAddBranchTweak(const char*, const tweak_callback*, void*, u32)
{
}
template <class T, class V>
inline void xDebugAddSelectTweak(const char*, T*, const char**, const V*, unsigned, const tweak_callback*, void*, u32)
{
}
template <class T>
inline void xDebugAddFlagTweak(const char*, T*, unsigned, const tweak_callback*, void*, u32)
{
}
template <class... A>
inline void _auto_tweak(A...)
{
}
template <class... A>
inline void _auto_tweak_select(A...)
{
}
template <class... A>
inline void _auto_tweak_flag(A...)
{
}
template <class... A>
inline void _auto_tweak_branch(A...)
{
}
inline void xDebugRemoveTweak(const substr&)
{
}
inline void xDebugRemoveTweak(const char*)
{
}
inline void xDebugRemoveTweaks(const substr&, bool (*)(const tweak_info&, void*), void*)
{
}
inline void xDebugTweakUpdate(float)
{
}
inline void xDebugTweakRender()
{
}

#endif // X_DEBUG

#endif // XDEBUGTWEAK_H
