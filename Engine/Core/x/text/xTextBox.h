#ifndef XTEXTBOX_H
#define XTEXTBOX_H

// Text boxes: a font, a rectangle, layout flags and one or more texts with
// markup tags in braces. Laying out breaks the texts into jots (pieces of
// text or markup), fits them into lines of the rectangle's width and keeps
// the result in a layout; rendering replays the jots line by line with
// justification, and yextent measures how much fits a height (for paging).
// Layouts live in a 16-entry cache keyed by the box's contents, so a text
// that does not change is laid out once. Layouts take their jots, lines
// and markup data from fixed block pools shared by all layouts.
//
// Markup: the global tag table holds the built-in tags, sorted by name;
// modules add theirs with register_tags at start-up.

#include "xFont.h"
#include "xRect.h"
#include "xString.h"
#include "xTypes.h"

struct xtextbox
{
    struct jot;
    struct layout;

    // How a jot draws and how markup changes the working text box during
    // layout and rendering (`caller` is the caller's unchanged box).
    struct callback
    {
        void (*render)(const jot& j, const xtextbox& tb, f32 x, f32 y);
        void (*layout_update)(const jot& j, xtextbox& tb, const xtextbox& caller);
        void (*render_update)(const jot& j, xtextbox& tb, const xtextbox& caller);
    };

    struct tag_type;

    // One piece of laid-out text or markup.
    struct jot
    {
        substr s;
        struct
        {
            u16 invisible : 1;
            u16 ethereal : 1;
            u16 merge : 1;
            u16 word_break : 1;
            u16 word_end : 1;
            u16 line_break : 1;
            u16 stop : 1;
            u16 tab : 1;
            u16 insert : 1;
            u16 dynamic : 1;
            u16 page_break : 1;
            u16 stateful : 1;
            u16 japanese_break : 1;
        } flag;
        u16 context_size;
        const void* context;
        basic_rect<f32> bounds;
        basic_rect<f32> render_bounds;
        const callback* cb;
        const tag_type* tag;

        void reset_flags();
        void intersect_flags(const jot& other);
    };

    struct jot_line
    {
        basic_rect<f32> bounds;
        f32 baseline;
        u32 first;
        u32 last;
        bool page_break;
    };

    // A markup tag {name action value} split into its parts.
    struct split_tag
    {
        substr tag;
        substr name;
        substr action;
        substr value;
    };

    typedef void (*tag_callback)(jot& j, const xtextbox& ctb, const xtextbox& tb, const split_tag& ti);

    struct tag_type
    {
        substr name;
        tag_callback parse_tag;
        tag_callback reset_tag;
        void* context;
    };

    // One entry of a multi-argument tag such as {tex:NAME;dst=0,0,1,1}.
    struct tag_entry
    {
        substr name;
        char op;
        substr* args;
        u32 args_size;
    };
    struct tag_entry_list
    {
        tag_entry* entries;
        u32 size;
        bool overflow; // more entries or arguments than the reader holds
    };

    xfont font;
    basic_rect<f32> bounds;
    u32 flags;
    f32 line_space;
    f32 tab_stop;
    f32 left_indent;
    f32 right_indent;
    const callback* cb;
    void* context;
    const char** texts;
    const u32* text_sizes;
    u32 texts_size;
    substr text;
    u32 text_hash;

    static xtextbox create();
    static xtextbox create(const xfont& font, const basic_rect<f32>& bounds, u32 flags, f32 line_space, f32 tab_stop,
                           f32 left_indent, f32 right_indent);

    void set_text(const char* text);
    void set_text(const char* text, u32 size);
    void set_text(const char** texts, u32 count);
    void set_text(const char** texts, const u32* sizes, u32 count);

    layout& temp_layout(bool cache) const;
    void render(layout& l, s32 first, s32 last) const;
    void render(bool cache) const;
    f32 yextent(f32 max_height, s32& count, const layout& l, s32 first, s32 last) const;
    f32 yextent(f32 max_height, s32& count, bool cache) const;
    f32 yextent(const layout& l, s32 first, s32 last) const;
    f32 yextent(bool cache) const;

    static void text_render(const jot& j, const xtextbox& tb, f32 x, f32 y);
    static const callback text_cb;

    static void clear_layout_cache();
    static bool get_japanese_word_breaking();
    static void set_japanese_word_breaking(bool on);
    static void log_layout_stats(bool on);

    // Adds a table of tag types sorted by name; a name already in the
    // table is replaced by the new row.
    static void register_tags(const tag_type* tags, unsigned long count);
    static const tag_type* find_format_tag(const substr& name, s32& index);
    static const tag_type* find_format_tag(const substr& name);
    static tag_entry_list read_tag(const substr& tag);
    static tag_entry* find_entry(const tag_entry_list& list, const substr& name);
    static u32 read_list(const tag_entry& e, f32* v, u32 max);
    static u32 read_list(const tag_entry& e, s32* v, u32 max);
};

constexpr u32 XTEXTBOX_MAX_LAYOUTS = 16;
constexpr u32 XTEXTBOX_MAX_DYNAMICS = 64;
constexpr u32 XTEXTBOX_MAX_RECUR = 16;
constexpr u32 XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE = 64;
constexpr u32 XTEXTBOX_BLOCKS = 64;

struct jot_block;
struct jot_line_block;
struct context_buffer_block;

struct xtextbox::layout
{
    xtextbox tb;
    jot_block* first_jot_block;
    u32 _jots_size;
    jot_line_block* first_line_block;
    u32 _lines_size;
    context_buffer_block* first_context_buffer;
    u16 dynamics[XTEXTBOX_MAX_DYNAMICS];
    u32 dynamics_size;
    // Where the laid-out texts were: jots point into them, so equal text
    // at another address is laid out anew rather than drawn from bytes
    // that may be gone.
    u64 text_addresses;

    void refresh(const xtextbox& tb, bool force);
    void refresh_end(const xtextbox& tb);
    void calc(const xtextbox& tb, u32 first_text);
    void render(const xtextbox& tb, s32 first, s32 last);
    f32 yextent(f32 max_height, s32& count, s32 first, s32 last) const;
    bool changed(const xtextbox& tb);

    const jot& get_jot(u32 i) const;
    const jot_line& get_jot_line(u32 i) const;
    void get_max_bounds(f32& width, f32& height) const;
    bool has_data() const;
    void clear();
    void* add_context_data(const void* data, u32 size);

    // Internals of the layout, public for the engine's own helpers.
    jot* jot_at(u32 i) const;
    jot_line* line_at(u32 i) const;
    jot* get_new_jot();
    jot_line* get_new_jot_line();
    bool fit_line(bool last);
    void trim_line(jot_line& line);
    void erase_jots(u32 first, u32 last);
    void merge_line(jot_line& line);
    void bound_line(jot_line& line);
    bool next_line();
    void free_unused_blocks();
};

// Cache statistics (hits and misses of temp_layout since the last reset).
void xtextbox_layout_stats(u32& hits, u32& misses);
void xtextbox_reset_layout_stats();
// Free blocks left in the three pools.
void xtextbox_free_blocks(u32& jots, u32& lines, u32& contexts);
// Number of rows in the tag table.
u32 xtextbox_tag_count();
// A timer's remaining time as the timer tag shows it: the whole seconds
// left plus one, "M:SS" from a minute on, else "SS" (at most 15
// characters and the NUL in `out`).
void xtextbox_format_timer(char (&out)[16], f32 secondsLeft);
// Tests only: drop tags registered since start-up.
void xtextbox_reset_tags_for_tests();

#endif
