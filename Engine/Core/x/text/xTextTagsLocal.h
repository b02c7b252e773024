#ifndef XTEXTTAGSLOCAL_H
#define XTEXTTAGSLOCAL_H

// Between the layout engine and the markup: parsing one jot from a text
// and the persistent image and model arguments of the markup.

#include "xTextBox.h"

// Parses one jot (a markup tag or one character) from `size` bytes at
// `text` with the working box `tb`; answers the source bytes it covers.
u32 xtext_parse_next_jot(xtextbox::jot& j, const xtextbox& tb, const xtextbox& caller, const char* text, u32 size);
// Back to the default image and model arguments (each layout starts so).
void xtext_reset_tag_args();

#endif
