// The tweak store: the sorted table, its insert queue and erase marks, the
// name-buffer pool, the static tweak arena and chained callbacks.

#include "xDebugTweakStore.h"

#ifdef X_DEBUG

#include <cstring>

// ---------------------------------------------------------------------------
// Static tweak arena

namespace
{
alignas(16) u8 s_static_arena[debug_tweak::HIMEM_MORE_TWEAK_SIZE];
u8* xDebugTweak_StaticCurr = s_static_arena;
} // namespace

// Hands out zeroed blocks by advancing one pointer; single blocks cannot be freed. Sizes round up
// to 16, which keeps each block aligned: 20 bytes take 32. With exactly 32 bytes left that request
// is refused, since the block would reach the arena's end. Callers must handle a null result.
void* xDebugTweak_StaticAlloc(u32 size)
{
    u32 left = (u32)(s_static_arena + sizeof(s_static_arena) - xDebugTweak_StaticCurr);
    // The test against left comes first so that adding 15 cannot wrap around for a huge size.
    u32 rounded = (size > left) ? left : ((size + 15u) & ~15u);
    // The block must end before the arena's end; a request that does not fit
    // is refused, so nothing is ever written past the arena.
    if (size > left || rounded >= left)
    {
        xFAIL("xDebugTweak_StaticCurr + size < xDebugTweak_StaticMax");
        return 0;
    }
    void* p = xDebugTweak_StaticCurr;
    xDebugTweak_StaticCurr += rounded;
    memset(p, 0, rounded);
    return p;
}

// Later allocations overwrite the earlier blocks, chained callback wrappers among them, so no
// tweak may still refer to one when this is called.
void xDebugTweak_StaticReset()
{
    xDebugTweak_StaticCurr = s_static_arena;
}

// ---------------------------------------------------------------------------
// Chained callbacks

namespace
{
// Pointers to data members: they name which callback slot to use, so one loop can serve all the
// hooks of the same signature.
typedef tweak_callback::hook_type tweak_callback::*hook_member;
typedef tweak_callback::convert_type tweak_callback::*convert_member;

// The downcast is valid only because the chain_ functions are installed solely by
// xDebugTweakChainCallbacks, whose records are wrappers. Returns false, leaving out unset, when
// the info has no callback.
bool chain_records(const tweak_info& ti, bool cb1_first, const tweak_callback* out[2])
{
    const tweak_callback_wrapper* cb_wrap = static_cast<const tweak_callback_wrapper*>(ti.cb);
    if (cb_wrap == 0)
    {
        return false;
    }
    xASSERT((cb_wrap->cb1 != 0) && (cb_wrap->cb2 != 0));
    out[0] = cb1_first ? cb_wrap->cb1 : cb_wrap->cb2;
    out[1] = cb1_first ? cb_wrap->cb2 : cb_wrap->cb1;
    return true;
}

void chain_hook(const tweak_info& ti, bool cb1_first, hook_member hook)
{
    const tweak_callback* order[2];
    if (!chain_records(ti, cb1_first, order))
    {
        return;
    }
    for (const tweak_callback* c : order)
    {
        if (c != 0 && c->*hook != 0)
        {
            tweak_info copy = ti;
            // Each hook must see its own record in cb. If c is itself a wrapper, its chain
            // function casts cb again; left at the outer wrapper, it would call itself without
            // end.
            copy.cb = c;
            (c->*hook)(copy);
        }
    }
}

// Both converters work on the same value, so the second receives the result of the first. The two
// directions therefore run in opposite orders. If cb1 doubles and cb2 adds 1, memory 5 becomes 10,
// then 11 for display; writing back takes off 1, then halves, and gives 5 again.
void chain_convert(const tweak_info& ti, void* value, bool cb1_first, convert_member hook)
{
    const tweak_callback* order[2];
    if (!chain_records(ti, cb1_first, order))
    {
        return;
    }
    for (const tweak_callback* c : order)
    {
        if (c != 0 && c->*hook != 0)
        {
            tweak_info copy = ti;
            copy.cb = c;
            (c->*hook)(copy, value);
        }
    }
}

void chain_on_change(const tweak_info& ti)
{
    chain_hook(ti, true, &tweak_callback::on_change);
}
void chain_on_select(const tweak_info& ti)
{
    chain_hook(ti, true, &tweak_callback::on_select);
}
// Hooks that close something (unselect, stop edit, collapse) run cb2 first, so the pair nests like
// brackets around the matching opening hooks, which run cb1 first.
void chain_on_unselect(const tweak_info& ti)
{
    chain_hook(ti, false, &tweak_callback::on_unselect);
}
void chain_on_start_edit(const tweak_info& ti)
{
    chain_hook(ti, true, &tweak_callback::on_start_edit);
}
void chain_on_stop_edit(const tweak_info& ti)
{
    chain_hook(ti, false, &tweak_callback::on_stop_edit);
}
void chain_on_expand(const tweak_info& ti)
{
    chain_hook(ti, true, &tweak_callback::on_expand);
}
void chain_on_collapse(const tweak_info& ti)
{
    chain_hook(ti, false, &tweak_callback::on_collapse);
}
void chain_on_update(const tweak_info& ti)
{
    chain_hook(ti, true, &tweak_callback::on_update);
}
void chain_mem_to_tweak(const tweak_info& ti, void* v)
{
    chain_convert(ti, v, true, &tweak_callback::convert_mem_to_tweak);
}
void chain_tweak_to_mem(const tweak_info& ti, void* v)
{
    chain_convert(ti, v, false, &tweak_callback::convert_tweak_to_mem);
}
} // namespace

// Only the pointers are stored, so cb1 and cb2 must live as long as the wrapper, which itself
// lasts until the arena is reset. Either one may be a wrapper, which allows longer chains. Returns
// null when the arena is exhausted.
tweak_callback_wrapper* xDebugTweakChainCallbacks(const tweak_callback* cb1, const tweak_callback* cb2)
{
    tweak_callback_wrapper* w = (tweak_callback_wrapper*)xDebugTweak_StaticAlloc(sizeof(tweak_callback_wrapper));
    if (w == 0)
    {
        return 0;
    }
    // Assigns the base part alone; cb1 and cb2 are filled in separately below. The arguments are
    // positional, so their order has to follow the parameters of create.
    static_cast<tweak_callback&>(*w) = tweak_callback::create(
        chain_on_change, chain_on_select, chain_on_unselect, chain_on_start_edit, chain_on_stop_edit, chain_on_expand,
        chain_on_collapse, chain_on_update, chain_mem_to_tweak, chain_tweak_to_mem);
    w->cb1 = cb1;
    w->cb2 = cb2;
    return w;
}

// ---------------------------------------------------------------------------
// The store

namespace debug_tweak
{
namespace
{
// Sort keys that ignore ASCII case and rank the end of string lowest, then '|', then all other
// bytes. Ranking '|' so low keeps a branch next to its descendants: "a", "a|b", "a b". By plain
// byte value the space would sort before '|', and "a b" would split "a" from "a|b", breaking
// relink and begin_child.
struct lookup_table
{
    s16 v[256];
    constexpr lookup_table() : v()
    {
        for (int i = 0; i < 256; i++)
        {
            s16 k = (s16)i;
            if (i >= 'A' && i <= 'Z')
            {
                k = (s16)(i - 'A' + 'a');
            }
            if (i == 0)
            {
                k = -2;
            }
            if (i == '|')
            {
                k = -1;
            }
            v[i] = k;
        }
    }
};
constexpr lookup_table s_lookup;

alignas(16) region_type s_region;

inline s16 key(char c)
{
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    return s_lookup.v[(u8)c];
}
} // namespace

const s16* const special_char_lookup = s_lookup.v;

region_type& region = s_region;
value_type* const values = s_region.values;
// Counts the rows in the table, including those marked DTF_ERASE but not yet removed; size() gives
// the live total.
u32 values_size = 0;
// New entries wait here in descending name order, the order in which flush_inserts consumes them.
fixed_stack_list<tweak_info, MAX_INSERTS> inserts;
u32 erase_size = 0;
fixed_stack_list<string_type, MAX_STRINGS>& strings = s_region.strings;
stripped_value_type* const stripped_values = s_region.stripped_values;
bool need_sort_stripped = false;
bool values_dirty = false;
bool need_relink = false;
// A row index, not a pointer, so every operation that shifts rows has to adjust it.
u16 selected = INVALID_INDEX;
u16 first_visible = 0;
bool debug_tweak_inited = false;

int simemcmp(const char* a, const char* b, u32 n)
{
    for (u32 i = 0; i < n; i++)
    {
        int d = key(a[i]) - key(b[i]);
        if (d != 0)
        {
            return d;
        }
    }
    return 0;
}

int sistrcmp(const char* a, const char* b)
{
    for (;; a++, b++)
    {
        int d = key(*a) - key(*b);
        if (d != 0)
        {
            return d;
        }
        // Checking a alone is enough: the keys are equal here, and no other byte shares the key of
        // the terminator.
        if (*a == 0)
        {
            return 0;
        }
    }
}

// When one name is a prefix of the other, the shorter sorts first, so a parent precedes its
// children.
int sicompare(const substr& x, const substr& y)
{
    u32 n = x.size < y.size ? x.size : y.size;
    int d = simemcmp(x.text, y.text, n);
    if (d != 0)
    {
        return d;
    }
    return (int)x.size - (int)y.size;
}

// The result points into the same text and is not terminated: "a|b|c" gives the first three
// characters, "a|b". A name without a bar gives an empty result, which ends the upward walks in
// this code.
substr parent_name(const substr& name)
{
    for (u32 i = name.size; i-- > 0;)
    {
        if (name.text[i] == '|')
        {
            return substr::create(name.text, i);
        }
    }
    return substr::create(0, 0);
}

substr child_name(const substr& name)
{
    for (u32 i = name.size; i-- > 0;)
    {
        if (name.text[i] == '|')
        {
            return substr::create(name.text + i + 1, name.size - i - 1);
        }
    }
    return name;
}

u32 size()
{
    return values_size + inserts.size() - erase_size;
}

// One insertion can use several slots, because get also creates missing ancestors and may copy
// each name. The store therefore reports full while up to 8 places remain in either container.
bool full()
{
    return size() + 8 >= MAX_VALUES || strings.size() + 8 >= MAX_STRINGS;
}

bool check_insert(const substr& name)
{
    (void)name;
    if (!full())
    {
        return true;
    }
    // Flushing does not change size(), which already leaves out marked rows, but it does release
    // the name buffers those rows still hold, so the pool may have room afterwards.
    flush_and_relink();
    return !full();
}

// Binary search of the table alone; queued entries are not seen, and marked rows are still found,
// so callers check DTF_ERASE. On a miss, at is the position where the name would belong.
bool find(const substr& name, u32& at)
{
    u32 lower = 0;
    u32 upper = values_size;
    while (lower < upper)
    {
        u32 i = (lower + upper) / 2;
        int cmp = sicompare(name, values[i].name);
        if (cmp < 0)
        {
            upper = i;
        }
        else if (cmp > 0)
        {
            lower = i + 1;
        }
        else
        {
            at = i;
            return true;
        }
    }
    at = lower;
    return false;
}

tweak_info* find(const substr& name)
{
    u32 at;
    if (find(name, at))
    {
        // A marked row settles the matter without a look at the queue, because get revives such a
        // row instead of queueing a second one. The pointer returned is good only until the next
        // insertion or flush.
        return (values[at].flags & DTF_ERASE) ? 0 : &values[at];
    }
    for (auto it = inserts.begin(); it != inserts.end(); ++it)
    {
        if (sicompare(it->name, name) == 0)
        {
            return &*it;
        }
    }
    return 0;
}

// Walks up the path to the nearest live table row: if only "a" exists, "a|b|c" yields the index of
// "a". Queued entries are not considered.
u16 find_lowest(const substr& path)
{
    substr p = path;
    while (p.size > 0)
    {
        u32 at;
        if (find(p, at) && !(values[at].flags & DTF_ERASE))
        {
            return (u16)at;
        }
        p = parent_name(p);
    }
    return INVALID_INDEX;
}

// Recurses with get until a name has no bar, so all the ancestors of a new entry exist. An
// ancestor already there, or revived, keeps its contents; only a new one is set up as a branch.
void add_parent(const substr& name, u32 flags)
{
    substr p = parent_name(name);
    if (p.size == 0)
    {
        return;
    }
    bool exists;
    // DTF_BUFFER is passed on because the parent's name is part of the child's text, which may be
    // temporary. Read-only belongs to the child alone.
    tweak_info* e = get(p, exists, flags & ~(u32)DTF_READ_ONLY);
    if (e != 0 && !exists)
    {
        e->value = 0;
        e->cb = 0;
        e->context = 0;
        e->type = DTT_BRANCH;
        e->value_size = 0;
        memset(e->all_context, 0, sizeof(e->all_context));
    }
}

// Finds an entry or creates one. A new record has just its name and flags set, and the caller
// fills in the rest; exists tells the two cases apart. The result may be in the table or in the
// queue, so a later flush invalidates it.
tweak_info* get(const substr& name, bool& exists, u32 flags)
{
    u32 at;
    if (find(name, at))
    {
        if (values[at].flags & DTF_ERASE)
        {
            // The mark is cleared before the ancestors are handled, so that a flush they trigger
            // keeps this row.
            values[at].flags &= ~DTF_ERASE;
            xASSERT(erase_size > 0);
            if (erase_size > 0)
            {
                erase_size--;
            }
            add_parent(name, flags);
            // Reviving the ancestors may have merged the queue and moved
            // records.
            find(name, at);
        }
        exists = true;
        return &values[at];
    }
    for (auto it = inserts.begin(); it != inserts.end(); ++it)
    {
        if (sicompare(it->name, name) == 0)
        {
            exists = true;
            return &*it;
        }
    }
    exists = false;
    // Ancestors come first, since they may fill or flush the queue; only afterwards is the free
    // space checked and the position chosen.
    add_parent(name, flags);
    if (inserts.size() >= MAX_INSERTS)
    {
        flush();
    }
    auto it = inserts.begin();
    // Skips the larger names to keep the queue descending: adding "c" to "d", "b" stops at "b" and
    // gives "d", "c", "b".
    while (it != inserts.end() && sicompare(name, it->name) <= 0)
    {
        ++it;
    }
    auto n = inserts.insert(it);
    if (n == inserts.end())
    {
        return 0;
    }
    tweak_info& r = *n;
    memset(&r, 0, sizeof(r));
    r.name = name;
    // alloc_buffer requires the flag to be clear and sets it itself once the copy exists, so the
    // flag reflects real ownership.
    r.flags = (u16)(flags & ~(u32)DTF_BUFFER);
    if (flags & DTF_BUFFER)
    {
        alloc_buffer(r);
    }
    return &r;
}

// Registering a known name updates that entry in place and creates no duplicate. If the store
// stays full after a flush, the new data is dropped without a message.
void insert(const tweak_info& info)
{
    tweak_info t = info;
    if ((t.flags & DTF_BUFFER) && t.name.size >= MAX_NAME)
    {
        // A copied name is at most 127 characters: register the shortened
        // name, so that the copy is exactly the name the entry is known by.
        xASSERTMSG(t.name.size < MAX_NAME, "v.name.size < MAX_NAME");
        t.name.size = MAX_NAME - 1;
    }
    if (!check_insert(t.name))
    {
        return;
    }
    bool exists;
    tweak_info* e = get(t.name, exists, t.flags & 0xFF);
    if (e == 0)
    {
        return;
    }
    e->value = t.value;
    e->cb = t.cb;
    e->context = t.context;
    e->type = t.type;
    e->value_size = t.value_size;
    memcpy(e->all_context, t.all_context, sizeof(e->all_context));
    if ((e->flags & DTF_BUFFER) && !(t.flags & DTF_BUFFER))
    {
        free_buffer(*e);
        // The old name pointed into the slot just freed, so it must be replaced by the caller's
        // text, which then has to outlive the entry.
        e->name = t.name;
    }
    else if (!(e->flags & DTF_BUFFER) && (t.flags & DTF_BUFFER))
    {
        alloc_buffer(*e);
    }
    // The high byte is the store's own state and is kept; the low byte comes from the caller,
    // except DTF_BUFFER, which follows what the entry actually owns.
    e->flags = (u16)((e->flags & 0xFF00) | (t.flags & 0xFF & ~DTF_BUFFER) | (e->flags & DTF_BUFFER));
}

// Only marks the row; flush_erases removes it later, so indexes stay valid while callers loop.
// Call it once per live row, or erase_size counts the row twice. A selected row first passes the
// selection to the next unmarked visible row, else to the previous one, else to none.
void mark_erase(u16 i)
{
    value_type& v = values[i];
    if (i == selected)
    {
        u16 to = get_next_visible(i);
        while (to != INVALID_INDEX && (values[to].flags & DTF_ERASE))
        {
            to = get_next_visible(to);
        }
        if (to == INVALID_INDEX)
        {
            to = get_prev_visible(i);
            while (to != INVALID_INDEX && (values[to].flags & DTF_ERASE))
            {
                to = get_prev_visible(to);
            }
        }
        set_selected(to);
        editting = false;
    }
    v.flags |= DTF_ERASE;
    erase_size++;
}

void erase(const substr& name)
{
    if (need_relink)
    {
        // end_child below depends on the parent and next links, which are stale after a flush.
        relink();
    }
    u32 at;
    if (find(name, at))
    {
        u16 end = end_child((u16)at);
        for (u32 i = at; i < end; i++)
        {
            if (!(values[i].flags & DTF_ERASE))
            {
                mark_erase((u16)i);
            }
        }
    }
    for (auto it = inserts.begin(); it != inserts.end();)
    {
        bool match = false;
        // Tests the queued name and each of its ancestors, so erasing "a" also drops a queued
        // "a|b|c". Queue entries are removed at once and must give back their buffers here.
        for (substr n = it->name; n.size > 0; n = parent_name(n))
        {
            if (sicompare(n, name) == 0)
            {
                match = true;
                break;
            }
        }
        if (match)
        {
            if (it->flags & DTF_BUFFER)
            {
                free_buffer(*it);
            }
            it = inserts.erase(it);
        }
        else
        {
            ++it;
        }
    }
    if (erase_size > MAX_INSERTS)
    {
        flush_erases();
    }
}

void erase(const substr& prefix, bool (*filter)(const tweak_info&, void*), void* context)
{
    flush_and_relink();
    u32 at;
    // The return value is not needed: hit or miss, at is the first name not below the prefix, and
    // all matches follow it without gaps. The match is by characters, not path levels, so "ab"
    // also covers "abc".
    find(prefix, at);
    for (u32 i = at; i < values_size; i++)
    {
        value_type& v = values[i];
        if (v.name.size < prefix.size || simemcmp(v.name.text, prefix.text, prefix.size) != 0)
        {
            break;
        }
        if (v.flags & DTF_ERASE)
        {
            continue;
        }
        // Parents sort before their children, so a parent's fate is known by now. Children of a
        // marked parent go with it, without asking the filter.
        if (v.parent != INVALID_INDEX && !(values[v.parent].flags & DTF_ERASE) && filter != 0 && !filter(v, context))
        {
            continue;
        }
        mark_erase((u16)i);
    }
}

// Merges the descending queue into the table from the back, so no second array is needed. With
// rows a, c and queue d, b: d goes to slot 3, c moves to slot 2, b goes to slot 1, and a stays.
// The loop can stop when the queue is used up, because the remaining rows are already in place.
void flush_inserts()
{
    if (inserts.empty())
    {
        return;
    }
    need_relink = true;
    need_sort_stripped = true;
    values_dirty = true;
    u32 n = inserts.size();
    xASSERT(values_size + n <= MAX_VALUES);
    if (values_size + n > MAX_VALUES)
    {
        // Cannot happen while check_insert guards; never write past the table.
        for (auto it = inserts.begin(); it != inserts.end(); ++it)
        {
            if (it->flags & DTF_BUFFER)
            {
                free_buffer(*it);
            }
        }
        inserts.clear();
        return;
    }
    int src = (int)values_size - 1;
    values_size += n;
    int dst = (int)values_size - 1;
    auto it = inserts.begin();
    while (src < dst)
    {
        if (src < 0 || sicompare(values[src].name, it->name) < 0)
        {
            value_type& d = values[dst];
            // Copies just the tweak_info part, so the row's remaining fields are set by hand;
            // otherwise they would keep values from the row that was in this slot before.
            static_cast<tweak_info&>(d) = *it;
            d.edit_digit = 0;
            d.change_index = 0;
            d.parent = INVALID_INDEX;
            d.next = INVALID_INDEX;
            // The selected row has already moved up if it lies above src, and each entry placed
            // below it shifts it by one more. In the example above, selecting c (1) gives 2: d
            // leaves it alone, b raises it.
            if (selected != INVALID_INDEX && (int)selected > src)
            {
                selected++;
            }
            dst--;
            ++it;
            if (it == inserts.end())
            {
                break;
            }
        }
        else
        {
            values[dst] = values[src];
            dst--;
            src--;
        }
    }
    inserts.clear();
}

void flush_erases()
{
    if (erase_size == 0)
    {
        return;
    }
    values_dirty = true;
    need_relink = true;
    need_sort_stripped = true;
    u32 dst = 0;
    for (u32 src = 0; src < values_size; src++)
    {
        value_type& v = values[src];
        if (v.flags & DTF_ERASE)
        {
            // Compares with dst, not src, because selected has already been lowered for earlier
            // removals. With rows 0 and 1 marked and row 3 selected, it goes 3, 2, 1, which is
            // where that row ends up.
            if (selected != INVALID_INDEX && selected > dst)
            {
                selected--;
            }
            if (v.flags & DTF_BUFFER)
            {
                free_buffer(v);
            }
        }
        else
        {
            if (src != dst)
            {
                values[dst] = v;
            }
            dst++;
        }
    }
    values_size = dst;
    erase_size = 0;
}

void flush()
{
    // Erasing first frees table slots for the queued entries; in the other order, marked rows
    // could make the merge exceed MAX_VALUES.
    flush_erases();
    flush_inserts();
}

// Rebuilds the tree from the sorted order in one pass. For each row it climbs from the previous
// row until it meets the parent; the last row passed on the way is the preceding sibling. For "a",
// "a|b", "a|b|c", "a|d", the last row climbs over 2 and 1 to 0, so its parent is 0 and row 1 gets
// next = 3. A top-level row climbs right out and links to the previous top-level row.
void relink()
{
    need_relink = false;
    for (u32 i = 0; i < values_size; i++)
    {
        value_type& v = values[i];
        v.parent = INVALID_INDEX;
        v.next = INVALID_INDEX;
        if (i == 0)
        {
            continue;
        }
        substr p = parent_name(v.name);
        u16 j = (u16)(i - 1);
        u16 last = INVALID_INDEX;
        while (j != INVALID_INDEX)
        {
            if (p.size > 0 && sicompare(values[j].name, p) == 0)
            {
                break;
            }
            last = j;
            j = values[j].parent;
        }
        v.parent = j;
        if (last != INVALID_INDEX)
        {
            values[last].next = (u16)i;
        }
    }
    refresh_changed();
}

void flush_and_relink()
{
    flush();
    if (need_relink)
    {
        relink();
        // The check belongs here, where the queue is empty and no marked rows remain.
        validate_stuff();
        if (selected == INVALID_INDEX && values_size > 0)
        {
            set_selected(0);
        }
    }
}

// Copies the name into a pool slot and points the record at the copy. With the pool exhausted, the
// record is left as it was, flag included.
void alloc_buffer(tweak_info& v)
{
    xASSERT(!(v.flags & DTF_BUFFER));
    xASSERT(v.name.size < MAX_NAME);
    if (v.flags & DTF_BUFFER)
    {
        return;
    }
    auto it = strings.push_back();
    if (it == strings.end())
    {
        return;
    }
    string_type& s = strings.back();
    u32 n = v.name.size < MAX_NAME ? v.name.size : MAX_NAME - 1;
    if (n > 0)
    {
        memcpy(s.text, v.name.text, n);
    }
    s.text[n] = 0;
    v.name = substr::create(s.text, n);
    v.flags |= DTF_BUFFER;
}

// The slot is found from the address of the text, so a buffered name must keep pointing at the
// start of its slot. The record's name still refers to the freed slot afterwards; the caller must
// replace it or discard the record.
void free_buffer(tweak_info& v)
{
    xASSERT(v.flags & DTF_BUFFER);
    if (!(v.flags & DTF_BUFFER))
    {
        return;
    }
    auto it = strings.get_iterator((const string_type*)v.name.text);
    if (it != strings.end())
    {
        strings.erase(it);
    }
    v.flags &= ~DTF_BUFFER;
}

// Pointers to queued entries or to copies of a record lie outside the table and give
// INVALID_INDEX.
u16 get_index(const tweak_info* v)
{
    const char* p = (const char*)v;
    const char* b = (const char*)values;
    if (p < b || p >= (const char*)(values + values_size))
    {
        return INVALID_INDEX;
    }
    if ((size_t)(p - b) % sizeof(value_type) != 0)
    {
        return INVALID_INDEX;
    }
    return (u16)((size_t)(p - b) / sizeof(value_type));
}

// The info is identified by its address after the flush, which may shift rows, so pass a table row
// obtained with nothing pending.
const tweak_info* get_parent(const tweak_info& info)
{
    flush_and_relink();
    u16 i = get_index(&info);
    if (i == INVALID_INDEX || values[i].parent == INVALID_INDEX)
    {
        return 0;
    }
    return &values[values[i].parent];
}

u32 count_children(const tweak_info& info)
{
    flush_and_relink();
    u16 i = get_index(&info);
    if (i == INVALID_INDEX)
    {
        return 0;
    }
    u32 n = 0;
    // Follows the sibling links, so deeper descendants are not counted.
    for (u16 c = begin_child(i); c != INVALID_INDEX; c = values[c].next)
    {
        n++;
    }
    return n;
}

// A first child can only be the very next row, so checking that row's parent link is enough.
u16 begin_child(u16 i)
{
    if (i == INVALID_INDEX || (u32)i + 1 >= values_size)
    {
        return INVALID_INDEX;
    }
    return values[i + 1].parent == i ? (u16)(i + 1) : INVALID_INDEX;
}

// Returns the index just past the subtree. A last child has no next, so the search climbs: in "a",
// "a|b", "a|b|c", "a|d", row 2 takes the 3 from row 1, while row 3 finds none and yields
// values_size. The links must be current.
u16 end_child(u16 i)
{
    for (u16 j = i; j != INVALID_INDEX; j = values[j].parent)
    {
        if (values[j].next != INVALID_INDEX)
        {
            return values[j].next;
        }
    }
    return (u16)values_size;
}

u32 depth(const value_type& v)
{
    u32 n = 0;
    for (u16 p = v.parent; p != INVALID_INDEX; p = values[p].parent)
    {
        n++;
    }
    return n;
}

// A non-null memory replaces the tweak's own storage, so a separate copy can be read with the same
// size rules. Small values are zero-extended here and sign-extended in the int overload: byte 0xFF
// reads as 255 or as -1. An unsupported size leaves value untouched and returns false.
bool get_value(const tweak_info& info, unsigned& value, const void* memory)
{
    const void* m = memory ? memory : info.value;
    switch (info.value_size)
    {
    case 1:
        value = *(const u8*)m;
        return true;
    case 2:
        value = *(const u16*)m;
        return true;
    case 4:
        value = *(const u32*)m;
        return true;
    default:
        xASSERT(false);
        return false;
    }
}

bool get_value(const tweak_info& info, int& value, const void* memory)
{
    const void* m = memory ? memory : info.value;
    switch (info.value_size)
    {
    case 1:
        value = *(const s8*)m;
        return true;
    case 2:
        value = *(const s16*)m;
        return true;
    case 4:
        value = *(const s32*)m;
        return true;
    default:
        xASSERT(false);
        return false;
    }
}

// Keeps only the low bits that fit and does not clamp: 300 written to one byte is stored as 44.
// Range limits have to be applied beforehand.
void set_value(const tweak_info& info, unsigned value, void* memory)
{
    void* m = memory ? memory : info.value;
    switch (info.value_size)
    {
    case 1:
        *(u8*)m = (u8)value;
        break;
    case 2:
        *(u16*)m = (u16)value;
        break;
    case 4:
        *(u32*)m = value;
        break;
    default:
        xASSERT(false);
        break;
    }
}

void set_value(const tweak_info& info, int value, void* memory)
{
    // The conversion keeps the low bits, so -1 stored in one byte is 0xFF and reads back as -1
    // through the int overload.
    set_value(info, (unsigned)value, memory);
}

float get_value_float(const tweak_info& info, const void* memory)
{
    float f;
    // Copying bytes works for any alignment. Four bytes are read whatever value_size says, so the
    // storage must hold a float.
    memcpy(&f, memory ? memory : info.value, 4);
    return f;
}

void set_value_float(const tweak_info& info, float value, void* memory)
{
    memcpy(memory ? memory : info.value, &value, 4);
}

namespace
{
u32 s_tweaks_max = MAX_VALUES;
// Tweaks display a value through its address, so these limits need real variables.
int s_tweaks_max_signed = (int)MAX_VALUES;
int s_buffers_max = (int)MAX_STRINGS;
} // namespace

// State is cleared before anything is registered, because registration uses the queue and the
// pool. The built-in entries pass literal names without DTF_BUFFER and so need no pool slots.
void reset()
{
    (void)s_tweaks_max;
    erase_size = 0;
    need_relink = false;
    need_sort_stripped = false;
    need_sort_changed = false;
    debug_tweak_inited = true;
    values_size = 0;
    first_visible = 0;
    selected = INVALID_INDEX;
    changed_values_size = 0;
    editting = false;
    moving = false;
    automenu_enable.any = true;
    automenu_enable.selected = true;
    automenu_enable.opened = true;
    // Both lists go together, since queued names may point into the pool.
    inserts.reset();
    strings.reset();
    set_dump_file_index(0);

#define TWEAK_BOX "\x01{c=ffffff00}Tweak Box|"
    // Points at the live counter, so the display follows the table without updates.
    xDebugAddTweak(TWEAK_BOX "\x01"
                             "Info|Tweaks Used",
                   &values_size, 0u, 0u, 0, 0, DTF_READ_ONLY);
    xDebugAddTweak(TWEAK_BOX "\x01"
                             "Info|Tweaks Max",
                   &s_tweaks_max_signed, 0, 0, 0, 0, DTF_READ_ONLY);
    xDebugAddTweak(TWEAK_BOX "\x01"
                             "Info|Buffers Used",
                   &strings._size, 0u, 0u, 0, 0, DTF_READ_ONLY);
    xDebugAddTweak(TWEAK_BOX "\x01"
                             "Info|Buffers Max",
                   &s_buffers_max, 0, 0, 0, 0, DTF_READ_ONLY);
    background_color[3] = 120;
    xDebugAddTweak(TWEAK_BOX "Background Alpha", &background_color[3], (u8)0, (u8)255, 0, 0, 0);
    add_file_tweaks();
    font_size_multiplier = 1.0f;
    xDebugAddTweak(TWEAK_BOX "Font Size", &font_size_multiplier, 0.1f, 4.0f, 0, 0, 0);
    tweak_move_delay = 0.3f;
    tweak_move_speed = 20.0f;
    tweak_move_super_speed = 100.0f;
    xDebugAddTweak(TWEAK_BOX "Move Delay", &tweak_move_delay, 0.0f, 1.0f, 0, 0, 0);
    xDebugAddTweak(TWEAK_BOX "Move Speed", &tweak_move_speed, 1.0f, 1000.0f, 0, 0, 0);
    xDebugAddTweak(TWEAK_BOX "Move Super Speed", &tweak_move_super_speed, 1.0f, 1000.0f, 0, 0, 0);
#undef TWEAK_BOX
    add_test_tweaks();
}
} // namespace debug_tweak

#endif // X_DEBUG
