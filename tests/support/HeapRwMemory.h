#ifndef HEAPRWMEMORY_H
#define HEAPRWMEMORY_H

// Memory functions for the 3-D kit's start-up straight from the C heap; a
// request for nothing gets one byte, so that it never reads as refused.

#include "RwEngine.h"

#include <cstdlib>

struct HeapRwMemory
{
    static void* Malloc(RwUInt32 size, RwUInt32) { return std::malloc(size ? size : 1); }
    static void Free(void* p) { std::free(p); }
    static void* Realloc(void* p, RwUInt32 size, RwUInt32) { return std::realloc(p, size ? size : 1); }
    static void* Calloc(RwUInt32 n, RwUInt32 size, RwUInt32) { return std::calloc(n ? n : 1, size ? size : 1); }
    static RwMemoryFunctions Functions() { return RwMemoryFunctions{Malloc, Free, Realloc, Calloc}; }
};

#endif
