#ifndef XTEXTBOX_H
#define XTEXTBOX_H

// Text boxes. So far only the switch for Japanese line breaking, which the
// configuration reader sets from the localisation, and the table of markup
// tag types that other modules register (the layout that parses tags with
// them comes with the text system).

#include "xString.h"
#include "xTypes.h"

struct xtextbox
{
    // One piece of laid-out text. A tag's parse callback may turn its jot
    // into inserted text: `context` the text, `context_size` its size
    // class, and the flags `insert` and `dynamic`.
    struct jot
    {
        substr s;
        struct
        {
            u8 invisible : 1;
            u8 insert : 1;
            u8 dynamic : 1;
        } flag;
        const void* context;
        u32 context_size;
    };

    // A markup tag {name:value} split into its parts; `action` is the text
    // between the name and the value (":" or "=" and the like).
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

    // Adds tag types to those the layout knows; a name registered again
    // replaces the earlier type. Types past the table's room are reported
    // and left out.
    static void register_tags(const tag_type* tags, unsigned long count);
    // The registered tag type of that name (letter case ignored), or null.
    static const tag_type* find_tag_type(const substr& name);

    static bool get_japanese_word_breaking();
    static void set_japanese_word_breaking(bool on);
    // Forgets the laid-out texts kept between frames (none are kept yet).
    static void clear_layout_cache();
};

#endif
