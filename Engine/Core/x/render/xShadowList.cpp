/*
 * Notes up to XSHADOW_LIST_MAX entities without owning them; clearing resets only the count, and
 * later notes overwrite old pointers.
 */
#include "xShadowList.h"

namespace
{
xEnt* sList[XSHADOW_LIST_MAX];
u32 sCount = 0;
} // namespace

void xShadow_ListNote(xEnt* ent)
{
    if (ent && sCount < XSHADOW_LIST_MAX)
    {
        sList[sCount++] = ent;
    }
}

u32 xShadow_ListCount()
{
    return sCount;
}

xEnt* xShadow_ListGet(u32 index)
{
    return index < sCount ? sList[index] : nullptr;
}

void xShadow_ListClear()
{
    sCount = 0;
}
