#ifndef XRMEMDATA_H
#define XRMEMDATA_H

// Memory-growth records. Classes derived from QyvMemData are created with a
// placement new that either takes fresh memory from the active heap or, when
// the caller passes an enabled growth record, lengthens the most recent heap
// block in place, so that an object and the objects created right after it
// form one contiguous block. Nothing is deleted one by one: the memory goes
// with its heap level.

#include "xTypes.h"

#include <cstddef>

struct xBase;

struct QyvMemGrow
{
    s32 flg_grow; // bit 0: growth enabled
    s32 amt;
    char* ptr;   // the block being grown; set when growth is enabled
    xBase* user; // the object that owns the growth, for the message
    s32 amt_last;
    char* ptr_last;
    xBase* user_last;

    bool IsEnabled() const { return (flg_grow & 1) != 0; }
};

class QyvMemData
{
public:
    // Null when the heap is full (the heap functions have reported it); the
    // object is then not constructed.
    static void* operator new(std::size_t size, s32 who, u32 tag, QyvMemGrow* growCtxt) noexcept;
    static void operator delete(void*) {}
    // Matching form, used only if a constructor throws (engine code does not).
    static void operator delete(void*, s32, u32, QyvMemGrow*) {}
};

// Bytes handed out by QyvMemData's operator new since start-up.
extern u32 g_total_alloc;

#endif
