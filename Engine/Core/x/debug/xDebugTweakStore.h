#ifndef XDEBUGTWEAKSTORE_H
#define XDEBUGTWEAKSTORE_H

// The tweak store of development builds: one table of entries sorted so
// that every entry's descendants follow it directly, with parent and
// next-peer links; new entries are queued and merged in batches, erasures
// are marked and compacted in batches. All memory is fixed at build time
// (never a game heap), so tweaks survive the heap-level pops of scene
// changes. The menu (update, render, selection), the values and the tweak
// files work on the same single instance.

#ifdef X_DEBUG

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xTypes.h"

// Doubly linked list over N nodes stored inside the object; free nodes form
// a stack linked through next.
template <class T, u32 N>
struct fixed_stack_list
{
    struct link
    {
        link* prev;
        link* next;
    };
    struct node_type : link
    {
        T value;
    };

    u32 _size;
    link head;
    link tail;
    link* stack;
    node_type buffer[N];

    struct iterator
    {
        link* n;
        T& operator*() const
        {
            xASSERT(n != 0);
            return static_cast<node_type*>(n)->value;
        }
        T* operator->() const { return &**this; }
        iterator& operator++()
        {
            n = n->next;
            return *this;
        }
        bool operator==(const iterator& o) const { return n == o.n; }
        bool operator!=(const iterator& o) const { return n != o.n; }
    };

    void reset()
    {
        _size = 0;
        head.prev = 0;
        head.next = &tail;
        tail.prev = &head;
        tail.next = 0;
        stack = 0;
        for (u32 i = N; i-- > 0;)
        {
            buffer[i].next = stack;
            stack = &buffer[i];
        }
    }
    iterator begin() { return iterator{head.next}; }
    iterator end() { return iterator{&tail}; }
    u32 size() const { return _size; }
    static constexpr u32 max_size() { return N; }
    bool empty() const { return _size == 0; }
    // Takes the top free node and links it before `it`; the value keeps
    // whatever the node held. end() when no node is free.
    iterator insert(iterator it)
    {
        xASSERT(size() < max_size());
        if (stack == 0)
        {
            return end();
        }
        link* n = stack;
        stack = n->next;
        n->next = it.n;
        n->prev = it.n->prev;
        it.n->prev->next = n;
        it.n->prev = n;
        _size++;
        return iterator{n};
    }
    iterator push_back() { return insert(end()); }
    T& back()
    {
        xASSERT(!empty());
        return static_cast<node_type*>(tail.prev)->value;
    }
    iterator erase(iterator it)
    {
        xASSERT(it != end());
        xASSERT(_size > 0);
        if (it == end() || _size == 0)
        {
            return it;
        }
        link* n = it.n;
        link* following = n->next;
        n->prev->next = following;
        following->prev = n->prev;
        xASSERT(n != 0);
        n->next = stack;
        n->prev = 0;
        stack = n;
        _size--;
        return iterator{following};
    }
    iterator erase(iterator first, iterator last)
    {
        while (first != last)
        {
            xASSERT(first.n->prev != 0);
            xASSERT(_size > 0);
            if (first.n->prev == 0 || _size == 0)
            {
                break;
            }
            first = erase(first);
        }
        return first;
    }
    void clear() { erase(begin(), end()); }
    // The node holding a value of this list's buffer; end() for anything
    // else.
    iterator get_iterator(const T* value)
    {
        const char* p = (const char*)value - offsetof_value();
        bool inside = (const void*)value >= (const void*)buffer && (const void*)value < (const void*)(buffer + N);
        xASSERT((void*)value >= (void*)buffer);
        xASSERT((void*)value < (void*)(buffer + N));
        if (!inside)
        {
            return end();
        }
        bool whole = ((p - (const char*)buffer) % sizeof(node_type)) == 0;
        xASSERT(((p - (char*)buffer) % sizeof(node_type)) == 0);
        if (!whole)
        {
            return end();
        }
        return iterator{(link*)p};
    }

private:
    static size_t offsetof_value()
    {
        node_type* n = (node_type*)0x1000;
        return (size_t)((char*)&n->value - (char*)n);
    }
};

namespace debug_tweak
{
constexpr u16 INVALID_INDEX = 0xFFFF;
constexpr u32 MAX_VALUES = 13315;
constexpr u32 MAX_STRINGS = 13216;
constexpr u32 MAX_NAME = 128;
constexpr u32 MAX_INSERTS = 64;
constexpr u32 MAX_CHANGED = 256;

// One record of the table.
struct value_type : tweak_info
{
    s16 edit_digit;
    u8 change_index;
    u16 parent;
    u16 next;
};

struct string_type
{
    char text[MAX_NAME];
};

// A name with markup removed, for the tweak-file lookup.
struct stripped_value_type
{
    char name[MAX_NAME];
    value_type* value;
};

// The fixed store region: the capacities times this host's record sizes.
struct region_type
{
    value_type values[MAX_VALUES];
    stripped_value_type stripped_values[MAX_VALUES];
    fixed_stack_list<string_type, MAX_STRINGS> strings;
};
constexpr size_t HIMEM_DEBUG_TWEAK_SIZE = sizeof(region_type);
// The static tweak arena.
constexpr u32 HIMEM_MORE_TWEAK_SIZE = 2097152;

extern region_type& region;
extern value_type* const values;
extern u32 values_size;
extern fixed_stack_list<tweak_info, MAX_INSERTS> inserts;
extern u32 erase_size;
extern fixed_stack_list<string_type, MAX_STRINGS>& strings;
extern stripped_value_type* const stripped_values;
extern bool need_sort_stripped;
extern bool values_dirty;
extern bool need_relink;
extern u16 selected;
extern u16 first_visible;
extern bool debug_tweak_inited;

// Menu state.
extern bool editting;
extern bool moving;
extern float move_time;
extern bool expand_help;
extern bool whole_screen;
extern bool hide;
extern float font_size_multiplier;
extern u8 background_color[4];
extern float tweak_move_delay;
extern float tweak_move_speed;
extern float tweak_move_super_speed;

// Value state.
extern u32 old_uint_value;
extern u16 changed_values[MAX_CHANGED];
extern u32 changed_values_size;
extern bool need_sort_changed;

// Tweak files.
enum filter_mode
{
    FILTER_ALL = 0,
    FILTER_OPEN = 1,
    FILTER_CHANGED = 2
};
struct automenu_enable_type
{
    bool any;
    bool selected;
    bool opened;
};
extern automenu_enable_type automenu_enable;
extern u32 dump_file_index;
extern char dump_file[32];
extern const char* const tweak_dump_files[11];

// Name order.
extern const s16* const special_char_lookup; // 256 sort keys, by unsigned byte
int simemcmp(const char* a, const char* b, u32 n);
int sistrcmp(const char* a, const char* b);
int sicompare(const substr& x, const substr& y);
substr parent_name(const substr& name);
substr child_name(const substr& name);

// Store.
void reset();
void insert(const tweak_info& t);
tweak_info* get(const substr& name, bool& exists, u32 flags);
void add_parent(const substr& name, u32 flags);
bool find(const substr& name, u32& at);
tweak_info* find(const substr& name);
u16 find_lowest(const substr& path);
void erase(const substr& name);
void erase(const substr& prefix, bool (*filter)(const tweak_info&, void*), void* context);
u32 size();
bool full();
bool check_insert(const substr& name);
void flush_inserts();
void flush_erases();
void flush();
void flush_and_relink();
void relink();
void alloc_buffer(tweak_info& v);
void free_buffer(tweak_info& v);
u16 get_index(const tweak_info* v);
const tweak_info* get_parent(const tweak_info& info);
u32 count_children(const tweak_info& info);
u16 begin_child(u16 i);
u16 end_child(u16 i);
u32 depth(const value_type& v);
bool get_value(const tweak_info& info, unsigned& value, const void* memory);
bool get_value(const tweak_info& info, int& value, const void* memory);
void set_value(const tweak_info& info, unsigned value, void* memory);
void set_value(const tweak_info& info, int value, void* memory);
float get_value_float(const tweak_info& info, const void* memory);
void set_value_float(const tweak_info& info, float value, void* memory);
void mark_erase(u16 i);

// Values.
bool get_value(const value_type& v, unsigned& value);
bool get_value(const value_type& v, int& value);
void set_value(const value_type& v, unsigned value);
void set_value(const value_type& v, int value);
u16 value_index(const value_type& v);
u32 get_select_index(const value_type& v);
u32 get_select_value(const value_type& v, u32 index);
void write_value(char* buffer, const value_type& v, int width);
void write_edit_value(char* buffer, const value_type& v, int digit);
bool read_value(value_type& v, const char* text);
int calc_precision(float value);
int count_digits(int value);
int count_digits(float value);
void strip_ugly(char* dest, const char* src);
void strip_ugly(char* dest, const substr& src);
void strip_ugly(char* text);
void clip_edit_digit(value_type& v);
void modify_value(value_type& v, int steps);
bool reset_value(value_type& v, bool recurse);
void store_value(const value_type& v);
void restore_value(value_type& v);
void on_change(value_type& v);
void on_select(const value_type& v);
void on_unselect(const value_type& v);
void on_start_edit(const value_type& v);
void on_stop_edit(const value_type& v);
void on_expand(const value_type& v);
void on_collapse(const value_type& v);
void on_update(const value_type& v);
void convert_mem_to_tweak(const value_type& v, void* value);
void convert_tweak_to_mem(const value_type& v, void* value);
void mark_changed(value_type& v);
void mark_unchanged(value_type& v);
void refresh_changed();
void sort_changed();
int compare_U16(const void* a, const void* b);

// Menu.
void update(float dt);
void render();
void select(const substr& path);
void expand(u16 index);
void expand(const substr& path);
void collapse(u16 index);
value_type* get_selected();
void set_selected(u16 index);
bool move_down();
bool move_up();
u16 get_next_visible(u16 i);
u16 get_prev_visible(u16 i);
int timed_move(float dt);
void refresh_visible();
void autosave_patch();
// The rows the last render() drew (what the on-screen text shows).
extern u16 rendered_first;
extern u32 rendered_rows;

// Tweak files.
void save_tweaks(filter_mode filter);
void load_tweaks();
void automenu_save();
void automenu_load();
void autosave();
void autoload();
void expand_all();
void collapse_all();
void expand_all(u16 at);
void collapse_all(u16 at);
void badchar_to_hex(char* out, const substr& name, u32 out_size);
void touch_branch(const substr& name);
u32 find_stripped(const char* key);
void hex_to_badchar(char* out, const char* text, u32 out_size);
void set_dump_file_index(u32 index);
void sort_stripped_values();
void add_file_tweaks();
extern const tweak_callback file_index_cb, save_cb, save_changed_cb, save_opened_cb, load_cb, expand_all_cb,
    collapse_all_cb;

// Self-test entries and the store check.
void add_test_tweaks();
void validate_stuff();
// Relinks since the store check last ran (it runs when this is 0), and the
// number of checks run.
extern u32 validate_counter;
extern u32 validate_runs;
} // namespace debug_tweak

#endif // X_DEBUG

#endif // XDEBUGTWEAKSTORE_H
