#ifndef MEMTESTFIXTURE_H
#define MEMTESTFIXTURE_H

// A fresh arena and memory system per test, and a capture of everything the
// code under test prints (console output, reports, assertion texts).

#include "PrintCapture.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"

#include <gtest/gtest.h>

#include <string>

class MemTest : public ::testing::Test
{
protected:
    static constexpr std::size_t kArenaBytes = std::size_t(8) << 20;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(kArenaBytes);
        xMemInit();
    }

    void TearDown() override
    {
        EndCapture();
        xMemExit();
    }

    void BeginCapture() { capture.Begin(); }

    // Everything printed since BeginCapture.
    std::string EndCapture() { return capture.End(); }
    PrintCapture capture;

    static xMemHeap& Heap0() { return gxHeap[0]; }
    static xHeapState& Level0() { return gxHeap[0].state[gxHeap[0].state_idx]; }

    static void* Alloc(u32 size, u32 tag = eMemMgrTag_Debug)
    {
        return xMemAlloc(gActiveHeap, size, 0, tag, 0, "test", "Alloc", __LINE__);
    }
};

#endif
