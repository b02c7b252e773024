#ifndef XTEXT_H
#define XTEXT_H

// Text assets: one string of display text in a package, found by asset id
// or by name and used where the package reader placed it.

#include "xTypes.h"

// The asset: the length of the text, then the text and its NUL (and up to
// three bytes of padding).
struct xTextAsset
{
    u32 len;
};
static_assert(sizeof(xTextAsset) == 4);

// Texts longer than this are not texts.
constexpr u32 XTEXT_MAX_LEN = 10000;

// True when an asset of `size` bytes holding a text of `len` bytes is
// sound: the text, its NUL and at most 3 pad bytes fill the asset.
bool xTextAssetValid(u32 len, u32 size);

// The text of the text asset `id` (or named `name`), or null; `len` (when
// given) receives its stored length. A missing asset leaves `len` alone.
const char* xTextFindString(u32 id, u32* len);
const char* xTextFindString(const char* name, u32* len);

#endif
