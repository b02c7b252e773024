/*
 * Keeps a fixed-capacity list of pointers and searches it by key. XOrdInit must run first;
 * elements then go in through XOrdInsert, which holds the order at each step, or through a run of
 * XOrdAppend calls followed by one XOrdSort. XOrdLookup gives right answers only on a list so
 * ordered, by an ordering its own callback agrees with.
 */
#include "xordarray.h"

#include "iMemMgr.h"
#include "xDebug.h"
#include "xMemMgr.h"

void XOrdInit(st_XORDEREDARRAY* array, s32 size, u32 memTag, s32 tempAlloc)
{
    if (size <= 0)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (size>0) in '%s'\n", "xordarray.cpp", __LINE__, "XOrdInit");
            xDebugValidateFailed();
        }
    }
    if (size < 2)
    {
        DBprintf(DBML_WARN, "XOrdArray: TINY list size! (%d)\n", size);
    }
    // A size of zero or less is reported above yet still asks for one slot.
    s32 capacity = (size > 1) ? size : 1;
    u32 bytes = (u32)capacity * (u32)sizeof(void*);

    void* mem;
    if (tempAlloc)
    {
        mem = xMemPushTemp(bytes, memTag, "xordarray.cpp", "XOrdInit", __LINE__);
    }
    else
    {
        mem = xMemAlloc(gActiveHeap, bytes, 0, memTag, xFourCC("XORD"), "xordarray.cpp", "XOrdInit", __LINE__);
    }

    array->list = (void**)mem;
    array->cnt = 0;
    if (mem == nullptr)
    {
        // Out of memory was reported by the allocator; an array without a
        // list stays full so that nothing is ever written to it.
        array->max = 0;
        array->warnlvl = 0;
        return;
    }
    array->max = capacity;
    // The fraction is cut off: a capacity of 10 gives 9, so the tenth append logs that the list is
    // nearly full.
    s32 warn = (s32)((f32)capacity * 0.95f);
    if (warn == capacity)
    {
        warn = capacity - 1;
    }
    array->warnlvl = (warn > 0) ? warn : 0;
}

void XOrdDone(st_XORDEREDARRAY* array, s32 wasTempAlloc)
{
    // The array does not record where its list came from, so wasTempAlloc must repeat the
    // tempAlloc given to XOrdInit.
    if (array->max != 0 && array->list != nullptr)
    {
        if (wasTempAlloc)
        {
            iMemPopTemp(array->list);
        }
        else
        {
            DBprintf(DBML_VDBG, "XOrdDone - (Game) Skipping de-allocation of array\n");
        }
    }
    // With max back at 0 a second XOrdDone frees nothing and later additions are refused as full.
    array->list = nullptr;
    array->cnt = 0;
    array->max = 0;
    array->warnlvl = 0;
}

void XOrdAppend(st_XORDEREDARRAY* array, void* elt)
{
    if (array->cnt >= array->max)
    {
        xASSERT(array->cnt < array->max);
        DBprintf(DBML_WARN, "XOrdArray: Max size exceeded! (max:%d)\n", array->max);
        return;
    }
    if (array->cnt >= array->warnlvl)
    {
        DBprintf(DBML_VDBG, "XOrdArray: Nearly Full! (%d/%d)\n", array->cnt, array->max);
    }
    array->list[array->cnt++] = elt;
}

void XOrdInsert(st_XORDEREDARRAY* array, void* elt, XOrdCompareCallback compare)
{
    if (compare == nullptr)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            DBprintf(DBML_VALID, "%s(%d) : (compare) in '%s'\n", "xordarray.cpp", __LINE__, "XOrdInsert");
            xDebugValidateFailed();
        }
        return;
    }
    if (array->cnt >= array->max)
    {
        xASSERT(array->cnt <= (array->max - 1));
        DBprintf(DBML_WARN, "XOrdArray: Insert exceeds array size\n");
        return;
    }
    array->cnt++;
    s32 i = array->cnt - 1;
    // Greater elements move up one slot until one that is not greater is met: inserting 5 into 1 3
    // 7 moves 7 to index 3 and puts 5 at index 2.
    while (i > 0 && compare(array->list[i - 1], elt) > 0)
    {
        array->list[i] = array->list[i - 1];
        i--;
    }
    array->list[i] = elt;
}

s32 XOrdLookup(st_XORDEREDARRAY* array, const void* key, XOrdTestCallback test)
{
    s32 lo = 0;
    s32 hi = array->cnt;
    // A match can only lie in lo..hi-1. Looking for 25 in 10 20 30 40 probes 30, then 20, and
    // leaves lo = hi = 2, giving -1.
    while (lo < hi)
    {
        s32 mid = (lo + hi) / 2;
        s32 r = test(key, array->list[mid]);
        if (r == 0)
        {
            return mid;
        }
        if (r < 0)
        {
            hi = mid;
        }
        else
        {
            lo = mid + 1;
        }
    }
    return -1;
}

void XOrdSort(st_XORDEREDARRAY* array, XOrdCompareCallback test)
{
    s32 cnt = array->cnt;
    void** list = array->list;

    // Gaps 1, 4, 13, 40, ... that do not exceed the count, largest first.
    s32 h = 1;
    // Twenty elements give the gaps 13, 4 and 1. The last pass, with gap 1, is a plain insertion
    // sort and is what guarantees the order.
    while (h * 3 + 1 <= cnt)
    {
        h = h * 3 + 1;
    }
    for (; h > 0; h /= 3)
    {
        for (s32 i = h; i < cnt; i++)
        {
            void* v = list[i];
            s32 j = i;
            while (j >= h && test(v, list[j - h]) < 0)
            {
                list[j] = list[j - h];
                j -= h;
            }
            list[j] = v;
        }
    }
}
