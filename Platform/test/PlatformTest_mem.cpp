/*
 * Passes the tests' request for fresh main memory to os_internal.
 */
#include "PlatformTest_mem.h"
#include "OSArena.h"

void PlatformTest_OSArenaCreate(std::size_t bytes)
{
    os_internal::ArenaRecreate(bytes);
}
