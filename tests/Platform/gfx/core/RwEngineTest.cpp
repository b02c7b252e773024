// Engine life cycle, memory functions and the resource arena.

#include "GfxFixture.h"
#include "PlatformTest_mem.h"
#include "RwFrame.h"
#include "RwPlugins.h"
#include "RwResources.h"
#include "iMemMgr.h"
#include "xMemMgr.h"

#include <atomic>
#include <chrono>
#include <thread>

TEST_F(GfxTest, ResourceArenaIsTheFirstAllocationAndExactlyOneMegabyte)
{
    ASSERT_TRUE(Init());
    ASSERT_FALSE(RecordingMemory::requests.empty());
    EXPECT_EQ(RecordingMemory::requests.front(), 1048576u);
    EXPECT_EQ(RwResourcesGetArenaSize(), 1048576u);
    // Setting the same size again keeps the block (start-up does exactly this).
    const void* arena = PlatformTest_RwResourceArena();
    EXPECT_TRUE(RwResourcesSetArenaSize(1048576));
    EXPECT_EQ(PlatformTest_RwResourceArena(), arena);
    EXPECT_EQ(RecordingMemory::requests.size(), 1u);
}

TEST_F(GfxTest, PlatformAllocatorHandsTheKitItsReservedArena)
{
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    const RwMemoryFunctions f{iMemMgrMalloc, iMemMgrFree, iMemMgrRealloc, iMemMgrCalloc};
    ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
    EXPECT_TRUE(memoryManager->resourceArenaUsed);
    EXPECT_EQ(PlatformTest_RwResourceArena(), memoryManager->resourceArena);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RwEngineStart());
    void* shown = nullptr;
    void* spare = nullptr;
    RwGameCubeGetXFBs(&shown, &spare);
    EXPECT_TRUE(memoryManager->Owns(shown));
    EXPECT_TRUE(memoryManager->Owns(spare));
    EXPECT_NE(shown, spare);
    PlatformTest_RwReset();
    EXPECT_FALSE(memoryManager->resourceArenaUsed);
    xMemExit();
}

TEST_F(GfxTest, LifeCycleStepsRefuseOutOfOrderAndTermGivesEverythingBack)
{
    EXPECT_FALSE(Open());
    EXPECT_FALSE(RwEngineStart());
    EXPECT_FALSE(RwEngineTerm());
    ASSERT_TRUE(Init());
    EXPECT_FALSE(Init()); // a second init keeps the one arena
    EXPECT_FALSE(RwEngineStart());
    EXPECT_TRUE(RpWorldPluginAttach());
    EXPECT_TRUE(RpPTankPluginAttach());
    ASSERT_TRUE(Open());
    EXPECT_FALSE(RpSkinPluginAttach()); // plug-ins attach before the open
    ASSERT_TRUE(RwEngineStart());
    EXPECT_NE(RwGameCubeCurrentRenderMode, nullptr);
    RwVideoMode vm{};
    ASSERT_NE(RwEngineGetVideoModeInfo(&vm, RwEngineGetCurrentVideoMode()), nullptr);
    EXPECT_EQ(vm.width, 640);
    EXPECT_EQ(vm.height, 480);
    EXPECT_FALSE(RwEngineClose()); // still started
    EXPECT_TRUE(RwEngineStop());
    EXPECT_TRUE(RwEngineClose());
    EXPECT_EQ(RwGameCubeCurrentRenderMode, nullptr);
    EXPECT_TRUE(RwEngineTerm());
    EXPECT_EQ(RwEngineInstance, nullptr);
    EXPECT_EQ(RecordingMemory::live, 0);
}

TEST_F(GfxTest, FailSafeStartRunsAgainOnAStoppedEngine)
{
    Start();
    for (int round = 0; round < 3; round++)
    {
        ASSERT_TRUE(RwEngineStop());
        ASSERT_TRUE(RwEngineClose());
        EXPECT_FALSE(Init()); // the fail-safe start's init is refused and ignored
        EXPECT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RwEngineStart());
    }
    EXPECT_EQ(RecordingMemory::requests.front(), 1048576u);
}

TEST_F(GfxTest, StartThatRunsOutOfMemoryLeavesTheEngineOpenAndLeaksNothing)
{
    ASSERT_TRUE(Init());
    ASSERT_TRUE(Open());
    const long before = RecordingMemory::live;
    for (RwUInt32 n = 1; n <= 3; n++) // FIFO, first and second frame buffer
    {
        PlatformTest_RwFailAllocation(n);
        EXPECT_FALSE(RwEngineStart()) << n;
        EXPECT_EQ(RwEngineGetState(), rwENGINESTATEOPENED);
        EXPECT_EQ(RecordingMemory::live, before);
    }
    PlatformTest_RwFailAllocation(0);
    EXPECT_TRUE(RwEngineStart());
}

TEST_F(GfxTest, FrameBuffersAreYuy2OfTheRenderModeSize)
{
    Start();
    const size_t n = RecordingMemory::requests.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(RecordingMemory::requests[n - 1], 614400u);
    EXPECT_EQ(RecordingMemory::requests[n - 2], 614400u);
}

namespace
{
int sNotified = 0;
void Notify(RwResEntry*)
{
    sNotified++;
}
} // namespace

TEST_F(GfxTest, ResourceEntriesEvictOldestFirstAndTheWholeArenaProbeWorks)
{
    ASSERT_TRUE(Init());
    sNotified = 0;
    RwResEntry* a = nullptr;
    RwResEntry* b = nullptr;
    ASSERT_NE(RwResourcesAllocateResEntry(nullptr, &a, 400000, Notify), nullptr);
    ASSERT_NE(RwResourcesAllocateResEntry(nullptr, &b, 400000, Notify), nullptr);
    RwResourcesUseResEntry(a); // b is now the least recently used
    RwResEntry* c = RwResourcesAllocateResEntry(nullptr, nullptr, 400000, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(b, nullptr); // evicted: the owner's reference is cleared
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(sNotified, 1);

    // The error screen's probe: the whole arena is refused (the header
    // needs room too), 1 KB less empties it and fits.
    EXPECT_EQ(RwResourcesAllocateResEntry(nullptr, nullptr, 1048576, nullptr), nullptr);
    RwResEntry* all = RwResourcesAllocateResEntry(nullptr, nullptr, 1048576 - 1024, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(PlatformTest_RwArenaStats().entries, 1u);
    EXPECT_TRUE(RwResourcesFreeResEntry(all));
    EXPECT_EQ(RwResourcesGetArenaUsage(), 0u);
    EXPECT_EQ(PlatformTest_RwArenaStats().largestFree, 1048576u);
}

// A game that gives its heap back wholesale ends the kit with objects never
// destroyed. The next start must know none of them: new frames may take
// their memory, and a frame list that still held the old ones would run
// in a circle.
TEST_F(GfxTest, ASecondStartKnowsNoObjectOfTheFirst)
{
    Start();
    RwFrame* parent = RwFrameCreate();
    RwFrame* child = RwFrameCreate();
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    RwFrameAddChild(parent, child);
    ASSERT_TRUE(RwEngineStop());
    ASSERT_TRUE(RwEngineClose());
    ASSERT_TRUE(RwEngineTerm());
    RecordingMemory::Free(child);
    RecordingMemory::Free(parent);

    Start();
    RwFrame* again = RwFrameCreate();
    ASSERT_NE(again, nullptr);
    static std::atomic<bool> synced;
    synced = false;
    std::thread([] {
        _rwFrameSyncDirty();
        synced = true;
    }).detach();
    for (int i = 0; i < 10000 && !synced; i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(synced) << "the frame list still holds the first start's frames";
    EXPECT_TRUE(RwFrameDestroy(again));
}
