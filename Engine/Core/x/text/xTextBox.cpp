/*
 * Breaks marked-up text into jots, groups the jots into lines that fit a box, and draws or
 * measures the result. A box holds text pointers and style; its layout holds jots, lines and
 * context bytes in chained blocks taken from three fixed pools that the layouts share. temp_layout
 * looks for a cached layout that still matches the box and otherwise runs calc, which parses one
 * jot at a time and closes lines through fit_line and next_line. render and yextent then walk the
 * finished lines. A layout keeps pointers to the texts, so they must outlive it.
 */
#include "xTextBox.h"

#include "iTime.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xTextTagsLocal.h"

#include <cstdio>
#include <cstring>

// Sixteen consecutive jots of one layout. Jot i sits in block i / 16 of the chain at slot i % 16,
// so jot 37 is slot 5 of the third block.
struct jot_block
{
    xtextbox::jot jots[16];
    jot_block* next_block;
    bool used;
};

struct jot_line_block
{
    xtextbox::jot_line lines[4];
    jot_line_block* next_block;
    bool used;
};

// Storage for the context bytes that jots point to. Blocks stay where they are while a layout owns
// them, so a pointer into data holds until the chain is released.
struct context_buffer_block
{
    alignas(8) u8 data[XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE];
    u32 used_bytes;
    context_buffer_block* next_block;
    bool used;
};

namespace
{
bool sJapaneseWordBreaking = false;

jot_block jot_blocks[XTEXTBOX_BLOCKS];
jot_line_block jot_line_blocks[XTEXTBOX_BLOCKS];
context_buffer_block context_buffer_blocks[XTEXTBOX_BLOCKS];

struct tl_cache_entry
{
    // Time of the last use in iTimeGet ticks; 0 makes the entry look older than one used since.
    s64 last_used;
    xtextbox::layout tl;
};
tl_cache_entry tl_cache[XTEXTBOX_MAX_LAYOUTS];
// The layout calc is filling now. clear_oldest_layout passes over it, since an allocation made
// during calc may go looking for layouts to clear.
xtextbox::layout* gCurrentLayout = nullptr;

// Layouts being calculated. A calculation can be left half-way at a
// scheduling point (a report on the loading screen's thread) and another
// thread lays out text meanwhile: such a layout is neither cleared nor
// handed out until its calculation ends.
constexpr u32 MAX_CALCULATING = 8;
const xtextbox::layout* sCalculating[MAX_CALCULATING] = {};

bool Calculating(const xtextbox::layout& l)
{
    for (const xtextbox::layout* c : sCalculating)
    {
        if (c == &l)
        {
            return true;
        }
    }
    return false;
}

// Marks a layout as being calculated for the lifetime of the guard.
class CalculatingGuard
{
public:
    explicit CalculatingGuard(const xtextbox::layout& l)
    {
        for (const xtextbox::layout*& c : sCalculating)
        {
            if (c == nullptr)
            {
                c = &l;
                // The guard remembers the slot itself, so the destructor can empty it without a
                // search. It stays null when no slot was free, which is why the destructor tests
                // it.
                _slot = &c;
                break;
            }
        }
    }
    ~CalculatingGuard()
    {
        if (_slot)
        {
            *_slot = nullptr;
        }
    }
    CalculatingGuard(const CalculatingGuard&) = delete;
    CalculatingGuard& operator=(const CalculatingGuard&) = delete;

private:
    const xtextbox::layout** _slot = nullptr;
};
// One second of time-base ticks (bus clock / 4).
constexpr s64 decay_time = 40500000;

bool sLogStats = true;
bool sStatTweaks = false;
u32 sCacheHits = 0;
u32 sCacheMisses = 0;
char sCacheSuccess[16] = "???%";

// Writes the hit rate as text: 3 hits and 1 miss give "75.00%". With no lookups counted there is
// nothing to divide by, so question marks stand in.
void UpdateSuccessText()
{
    const u32 total = sCacheHits + sCacheMisses;
    if (total == 0)
    {
        std::snprintf(sCacheSuccess, sizeof(sCacheSuccess), "???%%");
    }
    else
    {
        std::snprintf(sCacheSuccess, sizeof(sCacheSuccess), "%.2f%%", 100.0 * sCacheHits / total);
    }
}

void ResetLog(const tweak_info&)
{
    sCacheHits = 0;
    sCacheMisses = 0;
    UpdateSuccessText();
}

// The cache statistics' development tweaks, on the first counted lookup.
void RegisterStatTweaks()
{
    sStatTweaks = true;
    static const tweak_callback reset = tweak_callback::create(nullptr, ResetLog);
    xDebugAddTweak("Text System|Cache *{c=ffff4444}Reset Log", "Do it to it!", &reset, nullptr, 0);
    xDebugAddTweak("Text System|Cache Hits", &sCacheHits, 0u, 0xFFFFFFFFu, nullptr, nullptr, DTF_READ_ONLY);
    xDebugAddTweak("Text System|Cache Misses", &sCacheMisses, 0u, 0xFFFFFFFFu, nullptr, nullptr, DTF_READ_ONLY);
    xDebugAddTweak("Text System|Cache Success", sCacheSuccess, nullptr, nullptr, 0);
}

// Clears each eligible layout unused for longer than decay_time and returns the index of the first
// of them. If none is that old, it clears the least recently used one instead. With with_data_only
// set, layouts that own no blocks are passed over, because clearing them would give nothing back
// to the pools. Returns XTEXTBOX_MAX_LAYOUTS when no entry is eligible.
u32 clear_oldest_layout(bool with_data_only)
{
    const s64 now = iTimeGet();
    s32 first_old = -1;
    s32 oldest = -1;
    for (u32 i = 0; i < XTEXTBOX_MAX_LAYOUTS; i++)
    {
        xtextbox::layout& l = tl_cache[i].tl;
        if (&l == gCurrentLayout || Calculating(l) || (with_data_only && !l.has_data()))
        {
            continue;
        }
        if (now - tl_cache[i].last_used > decay_time)
        {
            if (first_old < 0)
            {
                first_old = (s32)i;
            }
            // The loop goes on after the first old entry, so one call gives back the blocks of all
            // stale layouts it may touch.
            l.clear();
        }
        else if (oldest < 0 || tl_cache[i].last_used < tl_cache[oldest].last_used)
        {
            oldest = (s32)i;
        }
    }
    if (first_old >= 0)
    {
        return (u32)first_old;
    }
    if (oldest < 0)
    {
        xFAIL("index<MAX_LAYOUTS");
        DBprintf(DBML_ERR, "Serious Error with layout caching. Should never happen!\n");
        return XTEXTBOX_MAX_LAYOUTS;
    }
    tl_cache[oldest].tl.clear();
    return (u32)oldest;
}

// Takes the first free block of a pool. If the first pass finds none, cached layouts are cleared
// and the pool is searched once more; a second failure logs the message and returns null. Apart
// from the next link and the used mark, the block keeps its old contents.
template <class B>
B* allocate_block(B* pool, const char* message)
{
    for (int pass = 0; pass < 2; pass++)
    {
        for (u32 i = 0; i < XTEXTBOX_BLOCKS; i++)
        {
            if (!pool[i].used)
            {
                pool[i].used = true;
                pool[i].next_block = nullptr;
                return &pool[i];
            }
        }
        if (pass == 0)
        {
            clear_oldest_layout(true);
        }
    }
    DBprintf(DBML_ERR, "%s\n", message);
    return nullptr;
}

jot_block* allocate_jot_block()
{
    return allocate_block(jot_blocks, "Out of jot blocks!!");
}

jot_line_block* allocate_jot_line_block()
{
    return allocate_block(jot_line_blocks, "Out of jot line blocks!!");
}

// The `index`th block of the chain from `first`, the chain grown with
// `allocate` up to it; null when a block cannot be had.
template <class Block>
Block* chain_block(Block*& first, u32 index, Block* (*allocate)())
{
    // `first` is a reference to the layout's own head pointer, so a new first block is hooked in
    // at once. Blocks added before a later allocation fails stay in the chain and are given back
    // with it.
    if (first == nullptr && (first = allocate()) == nullptr)
    {
        return nullptr;
    }
    Block* b = first;
    for (u32 k = index; k > 0; k--)
    {
        if (b->next_block == nullptr && (b->next_block = allocate()) == nullptr)
        {
            return nullptr;
        }
        b = b->next_block;
    }
    return b;
}

context_buffer_block* allocate_context_buffer_block()
{
    context_buffer_block* b = allocate_block(context_buffer_blocks, "Out of context buffer blocks!!");
    if (b)
    {
        // A reused block still carries the fill count of its former owner, and add_context_data
        // appends at that count.
        b->used_bytes = 0;
    }
    return b;
}

template <class B>
void release_chain(B*& first)
{
    for (B* b = first; b;)
    {
        // The link is read before it is cut, since the block counts as free from the next
        // statement on.
        B* next = b->next_block;
        b->used = false;
        b->next_block = nullptr;
        b = next;
    }
    first = nullptr;
}

// Frees the blocks of a chain beyond the first `keep`.
template <class B>
void trim_chain(B*& first, u32 keep)
{
    if (keep == 0)
    {
        release_chain(first);
        return;
    }
    B* b = first;
    // Counting starts at 1 because b already is the first block: keep = 3 takes two steps and ends
    // on the third, whose followers are then released.
    for (u32 i = 1; b && i < keep; i++)
    {
        b = b->next_block;
    }
    if (b)
    {
        release_chain(b->next_block);
    }
}

// True when bytes [text, text + size) are exhausted at `at`.
bool Exhausted(const char* at, const char* end)
{
    return at >= end || *at == 0;
}

// Mixes the text pointers, in order, into one number; the characters are not read. Jots refer to
// text by address, so equal text at another address must not pass for the same layout.
u64 TextAddresses(const xtextbox& tb)
{
    u64 h = 1469598103934665603ull;
    for (u32 i = 0; tb.texts && i < tb.texts_size; i++)
    {
        h = (h ^ (u64)(uintptr_t)tb.texts[i]) * 1099511628211ull;
    }
    return h;
}
} // namespace

// ---------------------------------------------------------------- jots

void xtextbox::jot::reset_flags()
{
    std::memset(&flag, 0, sizeof(flag));
}

// Keeps just the flags set in both jots, treating the whole flag set as one 16-bit word.
// merge_line uses it so that a joined jot claims nothing that holds for only one of its parts.
void xtextbox::jot::intersect_flags(const jot& other)
{
    u16 a, b;
    static_assert(sizeof(flag) == sizeof(u16));
    std::memcpy(&a, &flag, sizeof(a));
    std::memcpy(&b, &other.flag, sizeof(b));
    a &= b;
    std::memcpy(&flag, &a, sizeof(a));
}

// ---------------------------------------------------------------- text box

const xtextbox::callback xtextbox::text_cb = {xtextbox::text_render, nullptr, nullptr};

void xtextbox::text_render(const jot& j, const xtextbox& tb, f32 x, f32 y)
{
    tb.font.irender(j.s.text, j.s.size, x, y);
}

xtextbox xtextbox::create()
{
    return create(xfont::create(), screen_bounds, 0, 0.0f, 0.0f, 0.0f, 0.0f);
}

xtextbox xtextbox::create(const xfont& font, const basic_rect<f32>& bounds, u32 flags, f32 line_space, f32 tab_stop,
                          f32 left_indent, f32 right_indent)
{
    xtextbox tb;
    // Zeroes the members that are not set below, among them the text count and hash, so a new box
    // starts with no text.
    std::memset(static_cast<void*>(&tb), 0, sizeof(tb));
    tb.font = font;
    tb.bounds = bounds;
    tb.flags = flags;
    tb.line_space = line_space;
    tb.tab_stop = tab_stop;
    tb.left_indent = left_indent;
    tb.right_indent = right_indent;
    tb.cb = &text_cb;
    return tb;
}

void xtextbox::set_text(const char* t)
{
    // No length is known here, so a very large one is given and the NUL ends the text first. calc
    // uses the same figure when a list comes without sizes.
    set_text(t, 0x40000000);
}

// Makes a list of one text out of the box's own `text` member, so texts and text_sizes then point
// into this box. A null or empty text just sets the count to 0, and texts is not read while the
// count is 0.
void xtextbox::set_text(const char* t, u32 size)
{
    if (t == nullptr || size == 0)
    {
        texts_size = 0;
        text_hash = 0;
        return;
    }
    text.text = t;
    text.size = size;
    set_text(&text.text, &text.size, 1);
}

void xtextbox::set_text(const char** t, u32 count)
{
    set_text(t, nullptr, count);
}

void xtextbox::set_text(const char** t, const u32* sizes, u32 count)
{
    texts_size = count;
    text_hash = 0;
    if (count == 0)
    {
        return;
    }
    xASSERTMSG(t != nullptr, "texts != 0");
    if (t == nullptr)
    {
        texts_size = 0;
        return;
    }
    texts = t;
    text_sizes = sizes;
    for (u32 i = 0; i < count; i++)
    {
        xASSERTMSG(t[i] != nullptr, "texts[i] != 0");
        const u32 hash = t[i] == nullptr ? 0 : sizes ? xStrHash(t[i], sizes[i]) : xStrHash(t[i]);
        // The multiplication makes the order of texts count: hashes 5 and 7 give 5 * 131 + 7 =
        // 662, the other way round 7 * 131 + 5 = 922.
        text_hash = hash + text_hash * 131;
    }
}

// Returns a layout for this box from the cache, calculating it if needed. The reference is to a
// shared entry that a later lookup or a shortage of blocks may clear, so use it at once and do not
// keep it. With cache false the search is skipped, the text is laid out anew and the lookup counts
// as a miss.
xtextbox::layout& xtextbox::temp_layout(bool cache) const
{
    const s64 now = iTimeGet();
    s32 found = -1;
    if (cache)
    {
        for (u32 i = 0; i < XTEXTBOX_MAX_LAYOUTS; i++)
        {
            // The Calculating test has to come first: changed reads jots, which are not settled in
            // a layout that is still being built.
            if (!Calculating(tl_cache[i].tl) && !tl_cache[i].tl.changed(*this))
            {
                found = (s32)i;
                break;
            }
        }
    }
    if (sLogStats)
    {
        if (!sStatTweaks)
        {
            RegisterStatTweaks();
        }
        (found >= 0 ? sCacheHits : sCacheMisses)++;
#ifdef X_DEBUG
        // Other builds leave the text as it was at the last reset and update the two counters
        // alone.
        UpdateSuccessText();
#endif
    }
    u32 n;
    if (found < 0)
    {
        n = clear_oldest_layout(false);
        if (n >= XTEXTBOX_MAX_LAYOUTS)
        {
            n = 0;
        }
        tl_cache[n].tl.refresh(*this, true);
        tl_cache[n].last_used = now;
    }
    else
    {
        n = (u32)found;
        // changed ignores some fields, such as the box position, so a hit still takes over the
        // caller's current values.
        tl_cache[n].tl.tb = *this;
    }
    if (cache)
    {
        tl_cache[n].last_used = now;
    }
    return tl_cache[n].tl;
}

void xtextbox::render(layout& l, s32 first, s32 last) const
{
    l.render(*this, first, last);
}

void xtextbox::render(bool cache) const
{
    render(temp_layout(cache), 0, -1);
}

f32 xtextbox::yextent(f32 max_height, s32& count, const layout& l, s32 first, s32 last) const
{
    return l.yextent(max_height, count, first, last);
}

f32 xtextbox::yextent(f32 max_height, s32& count, bool cache) const
{
    return temp_layout(cache).yextent(max_height, count, 0, -1);
}

f32 xtextbox::yextent(const layout& l, s32 first, s32 last) const
{
    // The caller wants just the height; the huge limit keeps max_height from cutting off a line.
    s32 count;
    return l.yextent(1e38f, count, first, last);
}

f32 xtextbox::yextent(bool cache) const
{
    s32 count;
    return yextent(1e38f, count, cache);
}

void xtextbox::clear_layout_cache()
{
    for (tl_cache_entry& e : tl_cache)
    {
        // One that another thread is part-way through stays for it; it is
        // the first to go afterwards.
        if (!Calculating(e.tl))
        {
            e.tl.clear();
        }
        // A zero time puts the entry past decay_time, or at least makes it the least recently
        // used.
        e.last_used = 0;
    }
    gCurrentLayout = nullptr;
}

bool xtextbox::get_japanese_word_breaking()
{
    return sJapaneseWordBreaking;
}

void xtextbox::set_japanese_word_breaking(bool on)
{
    sJapaneseWordBreaking = on;
}

void xtextbox::log_layout_stats(bool on)
{
    sLogStats = on;
}

void xtextbox_layout_stats(u32& hits, u32& misses)
{
    hits = sCacheHits;
    misses = sCacheMisses;
}

void xtextbox_reset_layout_stats()
{
    sCacheHits = 0;
    sCacheMisses = 0;
    // The next counted lookup registers the tweaks again.
    sStatTweaks = false;
    UpdateSuccessText();
}

void xtextbox_free_blocks(u32& jots, u32& lines, u32& contexts)
{
    jots = lines = contexts = 0;
    for (u32 i = 0; i < XTEXTBOX_BLOCKS; i++)
    {
        jots += !jot_blocks[i].used;
        lines += !jot_line_blocks[i].used;
        contexts += !context_buffer_blocks[i].used;
    }
}

// ---------------------------------------------------------------- layout

xtextbox::jot* xtextbox::layout::jot_at(u32 i) const
{
    // Walks the chain from its head, so the cost grows with the index. The result is null when the
    // chain is too short; slots past _jots_size are not refused.
    jot_block* b = first_jot_block;
    for (u32 k = i / 16; b && k > 0; k--)
    {
        b = b->next_block;
    }
    return b ? &b->jots[i % 16] : nullptr;
}

xtextbox::jot_line* xtextbox::layout::line_at(u32 i) const
{
    jot_line_block* b = first_line_block;
    for (u32 k = i / 4; b && k > 0; k--)
    {
        b = b->next_block;
    }
    return b ? &b->lines[i % 4] : nullptr;
}

// Gives the slot just past the last jot, adding a block when needed, but does not count it. calc
// raises _jots_size once it accepts the jot; until then another call returns the same slot.
xtextbox::jot* xtextbox::layout::get_new_jot()
{
    jot_block* b = chain_block(first_jot_block, _jots_size / 16, allocate_jot_block);
    return b ? &b->jots[_jots_size % 16] : nullptr;
}

// Works like get_new_jot. The slot at _lines_size is the open line that calc is still filling; it
// becomes a finished line when _lines_size is raised.
xtextbox::jot_line* xtextbox::layout::get_new_jot_line()
{
    jot_line_block* b = chain_block(first_line_block, _lines_size / 4, allocate_jot_line_block);
    return b ? &b->lines[_lines_size % 4] : nullptr;
}

// An index out of range yields a shared zeroed jot, so the caller still gets a valid reference.
const xtextbox::jot& xtextbox::layout::get_jot(u32 i) const
{
    static jot none = {};
    xASSERTMSG((s32)i >= 0, "Your index is greater than 2147483648 (2 to the 31st power), which means it is probably "
                            "negative and there was some signed/unsigned mismatch");
    xASSERTMSG(i < _jots_size, "Jot unused.");
    jot* j = i < _jots_size ? jot_at(i) : nullptr;
    return j ? *j : none;
}

const xtextbox::jot_line& xtextbox::layout::get_jot_line(u32 i) const
{
    static jot_line none = {};
    xASSERTMSG((s32)i >= 0, "Your index is greater than 2147483648 (2 to the 31st power), which means it is probably "
                            "negative and there was some signed/unsigned mismatch");
    xASSERTMSG(i < _lines_size, "Jot line unused.");
    jot_line* l = i < _lines_size ? line_at(i) : nullptr;
    return l ? *l : none;
}

// Gives the width of the widest line and the height of the tallest one, not the height of all
// lines together.
void xtextbox::layout::get_max_bounds(f32& width, f32& height) const
{
    width = height = 0.0f;
    for (u32 i = 0; i < _lines_size; i++)
    {
        const jot_line* l = line_at(i);
        width = l->bounds.w > width ? l->bounds.w : width;
        height = l->bounds.h > height ? l->bounds.h : height;
    }
}

bool xtextbox::layout::has_data() const
{
    return first_jot_block || first_line_block || first_context_buffer;
}

void xtextbox::layout::clear()
{
    release_chain(first_jot_block);
    release_chain(first_line_block);
    release_chain(first_context_buffer);
    _jots_size = 0;
    _lines_size = 0;
    dynamics_size = 0;
    // TextAddresses returns a nonzero start value even for a box without texts, so a cleared
    // layout does not match an empty box either.
    text_addresses = 0;
    tb = xtextbox::create();
}

// Copies bytes into the first block of the chain with enough room and returns their new address,
// or null when they exceed a block or no block can be had. The size is rounded up to a multiple of
// 4 (10 becomes 12) and the rounded count is copied, so `data` must be readable that far. calc
// passes its block-sized scratch buffer.
void* xtextbox::layout::add_context_data(const void* data, u32 size)
{
    size = (size + 3) & ~3u;
    if (size > XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE)
    {
        return nullptr;
    }
    context_buffer_block** link = &first_context_buffer;
    while (*link && (*link)->used_bytes + size > XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE)
    {
        link = &(*link)->next_block;
    }
    if (*link == nullptr)
    {
        *link = allocate_context_buffer_block();
        if (*link == nullptr)
        {
            return nullptr;
        }
    }
    u8* at = (*link)->data + (*link)->used_bytes;
    std::memcpy(at, data, size);
    (*link)->used_bytes += size;
    return at;
}

void xtextbox::layout::refresh(const xtextbox& t, bool force)
{
    if (force || changed(t))
    {
        tb = t;
        calc(t, 0);
    }
}

// Lays out just the texts added at the end of the list, starting on a new line below the existing
// ones. The earlier texts must be the same as before, because only the count is compared here. A
// list that has not grown is left alone.
void xtextbox::layout::refresh_end(const xtextbox& t)
{
    if (t.texts_size <= tb.texts_size)
    {
        return;
    }
    // Read before the count below is overwritten: it is the index of the first new text.
    const u32 n = tb.texts_size;
    // Markup state of the earlier texts stays in the working box; only the
    // list of texts grows.
    tb.texts = t.texts;
    tb.text_sizes = t.text_sizes;
    tb.texts_size = t.texts_size;
    tb.text_hash = t.text_hash;
    calc(t, n);
}

// Tells whether the layout no longer fits the box. Plain fields are compared first. Position,
// height and the justification bits (flags & 0x0F) are left out, since render applies them itself
// and they move no line break.
bool xtextbox::layout::changed(const xtextbox& t)
{
    if (tb.text_hash != t.text_hash || tb.texts_size != t.texts_size || text_addresses != TextAddresses(t) ||
        tb.font.id != t.font.id || tb.font.width != t.font.width || tb.font.height != t.font.height ||
        tb.font.space != t.font.space || tb.bounds.w != t.bounds.w || (tb.flags & 0x70) != (t.flags & 0x70) ||
        tb.line_space != t.line_space)
    {
        return true;
    }
    // Dynamic jots can change while the text stays the same. Each is parsed again from its source,
    // and the hash of its fresh context is compared with that of the stored one; a jot that is no
    // longer dynamic counts as 0.
    for (u32 k = dynamics_size; k-- > 0;)
    {
        jot* j = jot_at(dynamics[k]);
        if (j == nullptr)
        {
            return true;
        }
        const u32 before = xStrHash((const char*)j->context, j->context_size);
        // Zeroed as the scratch buffer in calc is, so bytes the parser leaves unwritten compare
        // equal.
        alignas(8) u8 scratch[XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE] = {};
        jot again = {};
        again.context = scratch;
        xtext_parse_next_jot(again, tb, t, j->s.text, j->s.size);
        const u32 after = again.flag.dynamic ? xStrHash((const char*)again.context, again.context_size) : 0;
        if (before != after)
        {
            return true;
        }
    }
    return false;
}

// Removes jots [first, last) by moving the later ones down: erasing 3 to 5 out of 8 moves jots 5,
// 6 and 7 to 3, 4 and 5 and leaves 6. Line ranges are not adjusted, so the caller must correct its
// own line.last. Pointers to jots from `first` on refer to other jots afterwards.
void xtextbox::layout::erase_jots(u32 first, u32 last)
{
    if (last <= first)
    {
        return;
    }
    const u32 n = last - first;
    for (u32 k = last; k < _jots_size; k++)
    {
        *jot_at(k - n) = *jot_at(k);
    }
    _jots_size -= n;
}

// Drops at most one invisible jot from each end of the line. Ethereal jots are stepped over and
// kept, and the first other jot decides: it is erased if invisible, and the search ends there
// either way.
void xtextbox::layout::trim_line(jot_line& line)
{
    // The test compares before it decrements, so the unsigned index does not wrap even when the
    // line starts at jot 0.
    for (u32 k = line.last; k-- > line.first;)
    {
        jot* j = jot_at(k);
        if (j->flag.ethereal)
        {
            continue;
        }
        if (j->flag.invisible)
        {
            erase_jots(k, k + 1);
            line.last--;
        }
        break;
    }
    for (u32 k = line.first; k < line.last; k++)
    {
        jot* j = jot_at(k);
        if (j->flag.ethereal)
        {
            continue;
        }
        if (j->flag.invisible)
        {
            erase_jots(k, k + 1);
            line.last--;
        }
        break;
    }
}

// Joins neighbouring mergeable jots whose text is contiguous in memory and whose callbacks match,
// so they are drawn in one call. `a` is the last jot kept and `b` reads ahead. If "ab" and "cd"
// join and "x" does not, "x" moves to the second slot, kept ends at first + 2 and one left-over
// slot is erased.
void xtextbox::layout::merge_line(jot_line& line)
{
    if (line.last <= line.first)
    {
        return;
    }
    u32 a = line.first;
    for (u32 b = line.first + 1; b < line.last; b++)
    {
        jot* ja = jot_at(a);
        jot* jb = jot_at(b);
        if (!ja->flag.ethereal && !jb->flag.ethereal && ja->flag.merge && jb->flag.merge && ja->cb == jb->cb &&
            ja->s.text + ja->s.size == jb->s.text)
        {
            ja->s.size = (u32)(jb->s.text + jb->s.size - ja->s.text);
            ja->bounds |= jb->bounds;
            ja->intersect_flags(*jb);
        }
        else
        {
            a++;
            if (a != b)
            {
                *jot_at(a) = *jb;
            }
        }
    }
    const u32 kept = a + 1;
    erase_jots(kept, line.last);
    line.last = kept;
}

// Sets each jot's x and the line's size, baseline and page break from its jots. The baseline is
// the greatest rise above y = 0, so it must be known before heights are. Jots with y -10, height
// 12 and y -16, height 20 give baseline 16; their bottoms lie at 18 and 20, so the line is 20
// high.
void xtextbox::layout::bound_line(jot_line& line)
{
    line.bounds.w = 0.0f;
    line.bounds.h = 0.0f;
    line.baseline = 0.0f;
    for (u32 k = line.first; k < line.last; k++)
    {
        const jot* j = jot_at(k);
        if (!j->flag.ethereal && -j->bounds.y > line.baseline)
        {
            line.baseline = -j->bounds.y;
        }
    }
    for (u32 k = line.first; k < line.last; k++)
    {
        jot* j = jot_at(k);
        if (j->flag.ethereal)
        {
            continue;
        }
        j->bounds.x = line.bounds.w;
        line.bounds.w += j->bounds.w;
        const f32 h = j->bounds.h + line.baseline + j->bounds.y;
        line.bounds.h = h > line.bounds.h ? h : line.bounds.h;
    }
    line.page_break = line.last > line.first && jot_at(line.last - 1)->flag.page_break;
}

// Settles where the open line ends, then merges and measures it. Jots cut off stay in the list
// from line.last on, for next_line to pick up. Returns false when layout has to stop at this line.
bool xtextbox::layout::fit_line(bool last)
{
    jot_line& line = *line_at(_lines_size);
    f32 width = 0.0f;
    for (u32 k = line.first; k < line.last; k++)
    {
        const jot* j = jot_at(k);
        width += j->flag.ethereal ? 0.0f : j->bounds.w;
    }
    bool cut = false;
    // calc comes here as soon as the width reaches the box, but only a greater width is cut: in a
    // box 100 wide, a line of exactly 100 is closed whole.
    if (width > tb.bounds.w)
    {
        switch (tb.flags & 0x30)
        {
        case 0x10:
            // This mode breaks before the jot that overflowed. A lone jot stays even if too wide,
            // or the next line would start with it again and nothing would advance.
            if (line.last - line.first > 1)
            {
                line.last--;
            }
            break;
        // This mode makes no further line: the too-wide line is kept whole and false tells calc to
        // end.
        case 0x20:
            merge_line(line);
            bound_line(line);
            return false;
        default:
            // Searches backwards for a break. A word_break jot stays on this line and the break
            // falls after it; a word_end before jot k, or japanese_break on k itself, puts the
            // break in front of k. The first jot is never moved off, and without a break point the
            // line stays too wide.
            for (u32 k = line.last - 1; k > line.first; k--)
            {
                const jot* j = jot_at(k);
                if (j->flag.word_break)
                {
                    line.last = k + 1;
                    break;
                }
                if (jot_at(k - 1)->flag.word_end || j->flag.japanese_break)
                {
                    line.last = k;
                    break;
                }
            }
            cut = true;
            break;
        }
    }
    if (cut)
    {
        trim_line(line);
    }
    if (last)
    {
        trim_line(line);
    }
    merge_line(line);
    bound_line(line);
    return true;
}

// Counts the open line as finished and opens one below it, starting with the jots fit_line cut
// off. When no block is to be had it returns false with the old line already counted;
// line_at(_lines_size) is then null, which the end of calc checks for.
bool xtextbox::layout::next_line()
{
    jot_line& cur = *line_at(_lines_size);
    const u32 first = cur.last;
    const f32 y = cur.bounds.y + cur.bounds.h;
    _lines_size++;
    jot_line* line = get_new_jot_line();
    if (line == nullptr)
    {
        return false;
    }
    line->bounds = {0.0f, y, 0.0f, 0.0f};
    line->baseline = 0.0f;
    line->first = first;
    line->last = _jots_size;
    line->page_break = false;
    // Measures the carried-over jots, so that bounds.w is the right running width for calc to add
    // to.
    bound_line(*line);
    return true;
}

void xtextbox::layout::free_unused_blocks()
{
    trim_chain(first_jot_block, (_jots_size + 15) / 16);
    // The extra 1 covers the open slot past the last line: 4 lines keep two blocks, while 16 jots
    // need just one.
    trim_chain(first_line_block, (_lines_size + 1 + 3) / 4);
}

// Builds the jots and lines for the texts from first_text on; 0 starts afresh, anything else adds
// to what is there. `tb` is the working box that markup acts on, and `caller` the box as it was
// given. When blocks run out or a limit is hit the loop ends early, and the part laid out so far
// is still finished properly.
void xtextbox::layout::calc(const xtextbox& caller, u32 first_text)
{
    const CalculatingGuard calculating(*this);
    // Set before the early return below, so a layout of no texts can also be matched later.
    text_addresses = TextAddresses(tb);
    if (first_text == 0)
    {
        release_chain(first_jot_block);
        release_chain(first_line_block);
        release_chain(first_context_buffer);
        _jots_size = 0;
        _lines_size = 0;
        dynamics_size = 0;
    }
    if (tb.texts_size == 0 || first_text >= tb.texts_size)
    {
        return;
    }
    xtext_reset_tag_args();
    gCurrentLayout = this;
    // changed compares the working font's size with the caller's, so a size altered during parsing
    // must not remain. Both values are put back at the end.
    const f32 fontW = tb.font.width, fontH = tb.font.height;

    jot_line* open = get_new_jot_line();
    if (open == nullptr)
    {
        gCurrentLayout = nullptr;
        return;
    }
    open->bounds = {0.0f, 0.0f, 0.0f, 0.0f};
    // Happens when adding to an existing layout: the new line starts under the last finished one.
    if (_lines_size > 0)
    {
        const jot_line* prev = line_at(_lines_size - 1);
        open->bounds.y = prev->bounds.y + prev->bounds.h;
    }
    open->baseline = 0.0f;
    open->first = _jots_size;
    open->last = _jots_size;
    open->page_break = false;

    struct source
    {
        const char* at;
        const char* end;
    };
    auto text_source = [&](u32 i) {
        const char* t = tb.texts[i] ? tb.texts[i] : "";
        const u32 size = tb.text_sizes ? tb.text_sizes[i] : 0x40000000;
        return source{t, t + size};
    };
    source src = text_source(first_text);
    u32 next_text = first_text + 1;
    // Places to resume at after inserted texts, innermost last.
    source stack[XTEXTBOX_MAX_RECUR];
    u32 text_stack_size = 0;
    alignas(8) u8 scratch[XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE];

    for (;;)
    {
        jot* j = get_new_jot();
        if (j == nullptr)
        {
            break;
        }
        *j = jot{};
        std::memset(scratch, 0, sizeof(scratch));
        j->context = scratch;
        if (Exhausted(src.at, src.end))
        {
            // At the end of a source, go back to the text that inserted it, else on to the next
            // text in the list, else finish. A change of source leaves an ethereal, empty jot
            // behind; the final end leaves none, as its slot is not counted.
            if (text_stack_size > 0)
            {
                src = stack[--text_stack_size];
            }
            else if (next_text < tb.texts_size)
            {
                src = text_source(next_text++);
            }
            else
            {
                break;
            }
            j->flag.ethereal = 1;
            j->flag.invisible = 1;
            j->s = {src.at, 0};
            j->context = nullptr;
            _jots_size++;
            continue;
        }
        const u32 left = (u32)(src.end - src.at);
        const u32 consumed = xtext_parse_next_jot(*j, tb, caller, src.at, left);
        // The limits here and below are tested before _jots_size is raised, so a refused jot does
        // not become part of the layout.
        if (j->flag.dynamic && dynamics_size >= XTEXTBOX_MAX_DYNAMICS)
        {
            xFAIL("dynamics_size < MAX_DYNAMICS");
            break;
        }
        // scratch is wiped for the next jot, so context left in it is copied to the layout's own
        // blocks. A context pointer the parser set to somewhere else is kept as it is.
        if (j->context == scratch)
        {
            if (j->context_size > XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE)
            {
                xFAIL("Context data too big for block.  Increase CONTEXT_BUFFER_BLOCK_SIZE.");
                break;
            }
            if (j->context_size > 0)
            {
                void* copy = add_context_data(scratch, j->context_size);
                if (copy == nullptr)
                {
                    break;
                }
                j->context = copy;
            }
            else
            {
                j->context = nullptr;
            }
        }
        if (j->flag.insert && text_stack_size >= XTEXTBOX_MAX_RECUR)
        {
            xFAIL("text_stack_size < MAX_RECUR");
            break;
        }
        _jots_size++;
        if (j->flag.dynamic)
        {
            dynamics[dynamics_size++] = (u16)(_jots_size - 1);
        }
        // Runs after the context has reached its lasting place, so the callback may rely on that
        // address.
        if (j->cb && j->cb->layout_update)
        {
            j->cb->layout_update(*j, tb, caller);
        }
        if (j->flag.stop)
        {
            break;
        }
        const jot jv = *j; // the line handling below may move jots
        bool ended = false;
        if (!jv.flag.ethereal)
        {
            jot_line& line = *line_at(_lines_size);
            j->bounds.x = line.bounds.w;
            line.bounds.w += jv.bounds.w;
            // The jot that reaches the box edge is part of the line handed to fit_line, which may
            // pass it on to the next one.
            if (line.bounds.w >= tb.bounds.w)
            {
                line.last = _jots_size;
                if (!fit_line(false) || !next_line())
                {
                    ended = true;
                }
            }
        }
        // Uses the copy of the jot and stands outside the ethereal test, so an ethereal jot can
        // end a line too.
        if (!ended && (jv.flag.line_break || jv.flag.page_break))
        {
            jot_line& line = *line_at(_lines_size);
            line.last = _jots_size;
            if (!fit_line(false) || !next_line())
            {
                ended = true;
            }
        }
        if (ended)
        {
            break;
        }
        // Advance before pushing: the saved place then lies behind the inserting markup, and the
        // text resumes there and does not insert again.
        src.at += consumed;
        if (jv.flag.insert && jv.context)
        {
            stack[text_stack_size++] = src;
            src = source{(const char*)jv.context, (const char*)jv.context + jv.context_size};
        }
    }

    // Closes the line still open, including one left open because fit_line returned false. An open
    // line without jots is not counted.
    jot_line* line = line_at(_lines_size);
    if (line && line->first < _jots_size)
    {
        line->last = _jots_size;
        fit_line(true);
        _lines_size++;
    }
    // Jot indices of the live values, after the moves of fitting.
    dynamics_size = 0;
    for (u32 k = 0; k < _jots_size && dynamics_size < XTEXTBOX_MAX_DYNAMICS; k++)
    {
        if (jot_at(k)->flag.dynamic)
        {
            dynamics[dynamics_size++] = (u16)k;
        }
    }
    free_unused_blocks();
    tb.font.width = fontW;
    tb.font.height = fontH;
    gCurrentLayout = nullptr;
}

// Draws jots [first, last). A last below first, such as -1, means up to the end, while 0, 0 draws
// nothing.
void xtextbox::layout::render(const xtextbox& t, s32 first, s32 last)
{
    if (first < 0)
    {
        first = 0;
    }
    if (last < first)
    {
        last = (s32)_jots_size;
    }
    if (last > (s32)_jots_size)
    {
        last = (s32)_jots_size;
    }
    if (first >= last || _lines_size == 0)
    {
        return;
    }
    tb = t;
    if (tb.font.id >= xfont_active_count())
    {
        return;
    }
    // The early returns lie before this call and the loop leaves only by break, so stop_render at
    // the end always matches it.
    tb.font.start_render();
    u32 li = 0;
    while (li + 1 < _lines_size && line_at(li)->last <= (u32)first)
    {
        li++;
    }
    // Jots before `first` are not drawn, but their updates run in order so that the working box is
    // in the state the first drawn jot expects.
    for (s32 k = 0; k < first; k++)
    {
        const jot* j = jot_at((u32)k);
        if (j->cb && j->cb->render_update)
        {
            j->cb->render_update(*j, tb, t);
        }
    }
    // Line positions are taken relative to the line holding `first`, which puts that line at the
    // top of the box.
    const f32 y0 = line_at(li)->bounds.y;
    s32 cur = -1;
    f32 x = 0.0f, y = 0.0f;
    bool stop_after = false;
    for (s32 k = first; k < last; k++)
    {
        while (li < _lines_size && line_at(li)->last <= (u32)k)
        {
            li++;
        }
        if (li >= _lines_size)
        {
            xFAIL("li < _lines_size");
            break;
        }
        if ((s32)li != cur)
        {
            // The line before this one ended in a page break, so drawing ends here, once all its
            // jots are done.
            if (stop_after)
            {
                break;
            }
            cur = (s32)li;
            const jot_line& line = *line_at(li);
            x = tb.bounds.x + line.bounds.x;
            const u32 hj = tb.flags & 3;
            if (hj == 1)
            {
                x += tb.bounds.w - line.bounds.w;
            }
            else if (hj == 2)
            {
                x += (tb.bounds.w - line.bounds.w) * 0.5f;
            }
            y = tb.bounds.y + (line.bounds.y - y0) + line.baseline + (f32)li * tb.line_space;
            const u32 vj = tb.flags & 0x0C;
            // 4 aligns to the bottom and 8 to the middle. Three lines of height 20 with spacing 2
            // make 64; in a box 100 high the text moves down by 36 or by 18.
            if (vj == 4 || vj == 8)
            {
                const f32 n = (f32)_lines_size;
                const f32 total = n * line.bounds.h + (n - 1.0f) * tb.line_space;
                y += (tb.bounds.h - total) * (vj == 4 ? 1.0f : 0.5f);
            }
            if (line.page_break && line.last < (u32)last)
            {
                stop_after = true;
            }
        }
        const jot* j = jot_at((u32)k);
        if (j->cb)
        {
            if (j->cb->render_update)
            {
                // Called for ethereal and invisible jots as well, since they may change the
                // working box for the jots after them; drawing is limited to the others.
                j->cb->render_update(*j, tb, t);
            }
            if (!j->flag.ethereal && !j->flag.invisible && j->cb->render)
            {
                j->cb->render(*j, tb, x + j->bounds.x, y);
            }
        }
    }
    tb.font.stop_render();
}

// Measures the whole lines that fit into max_height, beginning with the line that holds `first`,
// and sets count to the jots they cover from `first` on. A page break ends the measure after its
// line, so first + count is where the next page begins. If not even one line fits, both the result
// and count are 0.
f32 xtextbox::layout::yextent(f32 max_height, s32& count, s32 first, s32 last) const
{
    count = 0;
    if (first < 0)
    {
        first = 0;
    }
    if (last < first)
    {
        last = (s32)_jots_size;
    }
    if (_lines_size == 0 || first >= (s32)_jots_size)
    {
        return 0.0f;
    }
    u32 i = 0;
    while (i + 1 < _lines_size && line_at(i)->last <= (u32)first)
    {
        i++;
    }
    const f32 y0 = line_at(i)->bounds.y;
    s32 j = -1;
    for (u32 k = i; k < _lines_size; k++)
    {
        const jot_line& line = *line_at(k);
        if (line.bounds.y + line.bounds.h > y0 + max_height)
        {
            break;
        }
        j = (s32)k;
        if (line.last >= (u32)last || line.page_break)
        {
            break;
        }
    }
    if (j < 0)
    {
        return 0.0f;
    }
    const jot_line& lj = *line_at((u32)j);
    // If lines end at jots 5, 9 and 14 and two of them fit, count is 9 from jot 0 and 7 from jot
    // 2. A smaller `last` caps it.
    count = (s32)((lj.last < (u32)last ? lj.last : (u32)last)) - first;
    return (lj.bounds.y + lj.bounds.h - y0) + (f32)_lines_size * tb.line_space;
}
