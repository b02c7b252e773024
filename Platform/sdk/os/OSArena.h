#ifndef OSARENA_H
#define OSARENA_H

// Main memory of the console: one contiguous block that the program takes
// from the host once, at start-up, at a fixed host address. Every
// allocator of the program (the OS heap, the platform allocator, the
// engine heaps) is placed inside it, so the addresses of arena objects
// are the same from run to run.

#include <cstddef>
#include <cstdint>

// Lowest and one-past-highest usable addresses of the arena. The first call
// takes the block from the host when start-up has not done so yet.
void* OSGetArenaLo();
void* OSGetArenaHi();

namespace os_internal
{
// Default arena size: the console's 24 MB scaled for records that hold
// 64-bit pointers.
constexpr std::size_t kDefaultArenaBytes = std::size_t(96) << 20;

// Where main memory is placed: far from where the host puts programs,
// libraries, heaps and sanitizer shadow memory, with its low 32 bits zero
// (a pointer truncated to 32 bits is its offset into main memory). Should
// the host have something there already, the block goes anywhere, with a
// report.
constexpr std::uintptr_t kArenaAddress = std::uintptr_t(0x2000) << 32;

// Set by the host settings reader (key os.arena_mb) before the arena is made;
// ignored (with a report) once the arena exists.
void SetArenaSize(std::size_t bytes);
std::size_t GetArenaSize();

// Takes the block from the host; later calls do nothing. OSInit calls it.
void ArenaInit();

// Drops the current block and takes a new one of `bytes` (test set-up only:
// every pointer into the old arena becomes invalid). Also forgets the OS
// heaps, which lived in the old block.
void ArenaRecreate(std::size_t bytes);
} // namespace os_internal

#endif
