#ifndef XORDARRAY_H
#define XORDARRAY_H

// Ordered array of untyped element pointers with a fixed capacity: appended
// or inserted in order, sorted, and searched by a key. The array never owns
// its elements and never grows; a full array drops what is added.

#include "xTypes.h"

struct st_XORDEREDARRAY
{
    void** list;
    s32 cnt;     // elements in use
    s32 max;     // capacity
    s32 warnlvl; // count from which appends warn
};

// Three-way comparison of two elements (negative, zero, positive).
typedef s32 (*XOrdCompareCallback)(void* a, void* b);
// Three-way comparison of a key with an element.
typedef s32 (*XOrdTestCallback)(const void* key, void* elt);

// Room for `size` pointers (at least 1), from the temporary stack when
// tempAlloc is set, else from the active heap with memTag.
void XOrdInit(st_XORDEREDARRAY* array, s32 size, u32 memTag, s32 tempAlloc);
// Pops a temporary-stack list; a heap list goes with its heap level.
void XOrdDone(st_XORDEREDARRAY* array, s32 wasTempAlloc);
void XOrdAppend(st_XORDEREDARRAY* array, void* elt);
// Inserts after the last element that compares less or equal, so equal
// elements keep their insertion order.
void XOrdInsert(st_XORDEREDARRAY* array, void* elt, XOrdCompareCallback compare);
// Binary search; any matching index when keys repeat; -1 when none.
s32 XOrdLookup(st_XORDEREDARRAY* array, const void* key, XOrdTestCallback test);
// Shell sort (not stable).
void XOrdSort(st_XORDEREDARRAY* array, XOrdCompareCallback test);

#endif
