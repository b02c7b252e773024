#ifndef XTABLEASSET_H
#define XTABLEASSET_H

// The head of a table asset: its object head, its format version and the
// number of rows that follow it; the table's links come after the rows.

#include "xBase.h"

struct xTableAsset
{
    xBaseAsset base;
    u32 version;
    u32 numRows;
};
static_assert(std::is_standard_layout_v<xTableAsset> && sizeof(xTableAsset) == 16);

#endif
