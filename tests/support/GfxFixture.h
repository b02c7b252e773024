/*
 * Gives each test a reset kit whose memory requests pass through counting wrappers over the C
 * heap. Start runs Init, Open and the engine start in the order the kit requires; a test may call
 * the first two itself to stop between stages. The counters are static, since the kit takes plain
 * function pointers, so SetUp clears them.
 */
#ifndef GFXFIXTURE_H
#define GFXFIXTURE_H

// A fresh console and 3-D kit per test, with memory functions that record
// every request (sizes in call order) and can be told to refuse.

#include "GX.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_os.h"
#include "RwEngine.h"
#include "VIRenderModes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

struct RecordingMemory
{
    static inline std::vector<RwUInt32> requests;
    // Blocks not yet freed. Realloc adds one only for a null pointer, and freeing null changes
    // nothing: Malloc, Realloc of that block, Free gives 1, 1, 0.
    static inline long live = 0;

    static void* Malloc(RwUInt32 size, RwUInt32)
    {
        requests.push_back(size);
        live++;
        // Zero bytes may yield null, which would read as a refusal; the log still shows 0.
        return std::malloc(size ? size : 1);
    }
    static void Free(void* p)
    {
        if (p)
        {
            live--;
        }
        std::free(p);
    }
    static void* Realloc(void* p, RwUInt32 size, RwUInt32)
    {
        requests.push_back(size);
        if (!p)
        {
            live++;
        }
        return std::realloc(p, size ? size : 1);
    }
    static void* Calloc(RwUInt32 n, RwUInt32 size, RwUInt32)
    {
        requests.push_back(n * size);
        live++;
        return std::calloc(n ? n : 1, size ? size : 1);
    }
    static RwMemoryFunctions Functions() { return RwMemoryFunctions{Malloc, Free, Realloc, Calloc}; }
};

class GfxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSReset(true);
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        RecordingMemory::requests.clear();
        RecordingMemory::live = 0;
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
    }
    void TearDown() override { PlatformTest_RwReset(); }

    bool Init()
    {
        const RwMemoryFunctions f = RecordingMemory::Functions();
        // Without free lists, the kit requests objects singly instead of carving them from larger
        // blocks.
        return RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576) != 0;
    }
    bool Open()
    {
        RwEngineOpenParams p{&config};
        return RwEngineOpen(&p) != 0;
    }
    // Initialised, opened and started, as the game's graphics start-up leaves it.
    void Start()
    {
        ASSERT_TRUE(Init());
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RwEngineStart());
    }

    // A member because config holds its address.
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
};

#endif
