#ifndef PLATFORMTEST_MEM_H
#define PLATFORMTEST_MEM_H

// Test hooks of the console's main memory. Linked by tests only.

#include <cstddef>

// Replaces main memory with a fresh block of `bytes` (rounded down to 32).
// Every pointer into the old arena and every OS heap becomes invalid; the
// memory system must be started again (xMemInit) after it.
void PlatformTest_OSArenaCreate(std::size_t bytes);

#endif
