#ifndef XTEXTBOX_H
#define XTEXTBOX_H

// Text boxes. So far only the switch for Japanese line breaking, which the
// configuration reader sets from the localisation.

struct xtextbox
{
    static bool get_japanese_word_breaking();
    static void set_japanese_word_breaking(bool on);
    // Forgets the laid-out texts kept between frames (none are kept yet).
    static void clear_layout_cache();
};

#endif
