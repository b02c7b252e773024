#include "OSArena.h"
#include "OSHeap.h"
#include "OSReport.h"
#include "OSReportSink.h"

#include <sys/mman.h>

#include <cstdint>

// Under the leak checker the arena's pages are a root region: objects the
// game keeps only through main memory (kit objects of a scene still
// loaded) are reachable, not leaked.
#if defined(__SANITIZE_ADDRESS__)
#define OS_ARENA_LEAK_ROOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OS_ARENA_LEAK_ROOTS 1
#endif
#endif
#ifdef OS_ARENA_LEAK_ROOTS
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
std::size_t s_arenaBytes = os_internal::kDefaultArenaBytes;
void* s_block = nullptr;
std::size_t s_blockBytes = 0;

// Main memory sits at the same host address in every run, as the
// console's does, so that nothing derived from an address (an order, a
// hash, a 32-bit truncation, an address in a report or the event log)
// changes from run to run with the host's address-space randomisation.
using os_internal::kArenaAddress;

void TakeBlock(std::size_t bytes)
{
    // Anonymous pages: zero on first touch, and only the touched part of a
    // large arena costs host memory.
    void* p = mmap(reinterpret_cast<void*>(kArenaAddress), bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED)
    {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (p != MAP_FAILED && reinterpret_cast<std::uintptr_t>(p) != kArenaAddress)
    {
        OSReport("OS: main memory is not at its fixed address; addresses may differ from run to run\n");
    }
    if (p == MAP_FAILED)
    {
        OSReportError("OS: cannot take %zu bytes of main memory from the host\n", bytes);
        os_internal::Terminate(-1);
    }
    // Large pages where the host gives them: the samplers read textures
    // across the whole of main memory.
    madvise(p, bytes, MADV_HUGEPAGE);
    s_block = p;
    s_blockBytes = bytes;
#ifdef OS_ARENA_LEAK_ROOTS
    __lsan_register_root_region(s_block, s_blockBytes);
#endif
}

void DropBlock()
{
    if (s_block)
    {
#ifdef OS_ARENA_LEAK_ROOTS
        __lsan_unregister_root_region(s_block, s_blockBytes);
#endif
        munmap(s_block, s_blockBytes);
        s_block = nullptr;
        s_blockBytes = 0;
    }
}
} // namespace

namespace os_internal
{
void SetArenaSize(std::size_t bytes)
{
    if (s_block)
    {
        OSReportError("OS: arena size setting ignored: main memory is already set up\n");
        return;
    }
    // Keep the arena a whole number of 32-byte lines and large enough for the
    // fixed parts that start-up places in it.
    if (bytes < (std::size_t(4) << 20))
    {
        OSReportError("OS: arena size %zu too small, using 4 MB\n", bytes);
        bytes = std::size_t(4) << 20;
    }
    s_arenaBytes = bytes & ~std::size_t(31);
}

std::size_t GetArenaSize()
{
    return s_block ? s_blockBytes : s_arenaBytes;
}

void ArenaInit()
{
    if (!s_block)
    {
        TakeBlock(s_arenaBytes);
    }
}

void ArenaRecreate(std::size_t bytes)
{
    HeapReset();
    DropBlock();
    TakeBlock(bytes & ~std::size_t(31));
}
} // namespace os_internal

void* OSGetArenaLo()
{
    os_internal::ArenaInit();
    return s_block;
}

void* OSGetArenaHi()
{
    os_internal::ArenaInit();
    return static_cast<char*>(s_block) + s_blockBytes;
}
