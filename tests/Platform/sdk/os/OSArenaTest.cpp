// Main memory's place in the host's address space.

#include "OSArena.h"

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>

using ::testing::HasSubstr;

TEST(OSArenaTest, MainMemorySitsAtTheFixedAddressAndMovesOnlyWhenItIsTaken)
{
    PlatformTest_OSArenaCreate(std::size_t(4) << 20);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(OSGetArenaLo()) & ~std::uintptr_t(0xFFFFF), os_internal::kArenaAddress);

    // Something of the host's inside the range a larger main memory would
    // take: main memory goes elsewhere, is usable, and the report says
    // addresses may change between runs.
    void* at = reinterpret_cast<void*>(os_internal::kArenaAddress + (std::uintptr_t(8) << 20));
    void* squatter = mmap(at, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(squatter, at);
    PlatformTest_OSReportCaptureBegin();
    PlatformTest_OSArenaCreate(std::size_t(16) << 20);
    EXPECT_THAT(PlatformTest_OSReportCaptureEnd(), HasSubstr("not at its fixed address"));
    char* lo = static_cast<char*>(OSGetArenaLo());
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(lo) & ~std::uintptr_t(0xFFFFF), os_internal::kArenaAddress);
    lo[0] = 1;
    static_cast<char*>(OSGetArenaHi())[-1] = 1;
    munmap(squatter, 4096);
    PlatformTest_OSArenaCreate(std::size_t(4) << 20);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(OSGetArenaLo()) & ~std::uintptr_t(0xFFFFF), os_internal::kArenaAddress);
}
