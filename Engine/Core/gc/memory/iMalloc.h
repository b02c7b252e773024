#ifndef IMALLOC_H
#define IMALLOC_H

// The program's malloc and free: blocks from the OS heap that the memory
// layer makes at start-up (0x25800 bytes at the bottom of the arena). They
// sit in their own namespace so that they never replace the host's C
// library allocator, which the host side of the kits and tools keep using.
// Program code writes crt::malloc / crt::free where the console's runtime
// library would be called.

#include <cstddef>

namespace crt
{
// Null for a size of 0 (or one that does not fit the heap's 32-bit sizes)
// and when the OS heap has no room.
void* malloc(std::size_t size);
// Ignores null; anything else must be a block from crt::malloc.
void free(void* p);
} // namespace crt

#endif
