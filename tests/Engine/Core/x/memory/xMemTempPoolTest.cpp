/*
 * Covers the smaller allocators beside the engine heap: temporary blocks stacked above its top, a
 * scratch buffer, linked pools that refill from the active heap, the tag stack that accounts for
 * general allocations, and objects placed with growth records. Temporary and scratch memory is
 * released like a stack, while a pool reuses the element that came back last. Many tests also
 * drive an allocator past its limit and check that its counters stay as they were.
 */
#include "MemTestFixture.h"
#include "iMemMgr.h"
#include "xRMemData.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
} // namespace

TEST_F(MemTest, TemporaryBlocksLieEndToEndAboveTheHeapTop)
{
    Alloc(5);
    // Temporary blocks start at the heap top rounded up to 16, and their sizes round up too: 1
    // takes 16, 17 takes 32 and 32 takes 32, giving offsets 0, 16 and 48 and the end at 80.
    std::uintptr_t top = (Level0().curr + 15) & ~std::uintptr_t(15);
    void* a = iMemPushTemp(1);
    void* b = iMemPushTemp(17);
    void* c = iMemPushTemp(32);
    EXPECT_EQ(Addr(a), top);
    EXPECT_EQ(Addr(b), top + 16);
    EXPECT_EQ(Addr(c), top + 48);
    EXPECT_EQ(GetHeapTop(), top + 80);
    EXPECT_TRUE(iMemHasTempAllocated());

    // Out of order: the first leaves a hole, the third takes the hole with it.
    iMemPopTemp(a);
    EXPECT_EQ(tempCurrent, 3u);
    iMemPopTemp(c);
    EXPECT_EQ(tempCurrent, 2u);
    // b is now the last block; releasing it also drops the slot of a below it, which was already
    // released, so the count goes from 2 to 0.
    iMemPopTemp(b);
    EXPECT_EQ(tempCurrent, 0u);
    EXPECT_FALSE(iMemHasTempAllocated());
}

TEST_F(MemTest, TemporaryStackHoldsThirtyTwoBlocks)
{
    std::vector<void*> blocks;
    for (int i = 0; i < MAX_TEMP; i++)
    {
        blocks.push_back(iMemPushTemp(16));
        ASSERT_NE(blocks.back(), nullptr);
    }
    BeginCapture();
    EXPECT_EQ(iMemPushTemp(16), nullptr);
    EXPECT_THAT(EndCapture(), HasSubstr("tempCurrent(32) >= MAX_TEMP(32)"));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    {
        iMemPopTemp(*it);
    }
    EXPECT_EQ(tempCurrent, 0u);
}

TEST_F(MemTest, TemporaryBlockMustEndBelowTheGeneralHeap)
{
    std::uintptr_t floor = memoryManager->GetHeapLowestUsed();
    BeginCapture();
    EXPECT_EQ(iMemPushTemp(u32(floor - Level0().curr + 16)), nullptr);
    EXPECT_THAT(EndCapture(), HasSubstr("iMemPushTemp RETURNING NULL"));
    EXPECT_EQ(tempCurrent, 0u);
}

TEST_F(MemTest, ScratchLimitAndAlignment)
{
    ASSERT_FALSE(xMemScratchInUse());
    u8* all = static_cast<u8*>(xMemScratchPush(XMEM_SCRATCH_SIZE, 4));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(xMemScratchPush(1, 4), nullptr);
    xMemScratchPop(all);
    EXPECT_FALSE(xMemScratchInUse());

    // The buffer is 16-byte aligned: 5 bytes, then 10 aligned to 16.
    u8* five = static_cast<u8*>(xMemScratchPush(5, 4));
    ASSERT_EQ(Addr(five) % 16, 0u);
    // Alignment skips from 5 to 16. Popping this block must restore the used count to 5, not 16,
    // or the next push would not start at 8.
    u8* ten = static_cast<u8*>(xMemScratchPush(10, 16));
    EXPECT_EQ(ten, five + 16);
    xMemScratchPop(ten);
    // Back at 5 bytes used: the next 4-aligned push starts at 8.
    u8* next = static_cast<u8*>(xMemScratchPush(1, 4));
    EXPECT_EQ(next, five + 8);
    xMemScratchPop(next);
    xMemScratchPop(five);
    EXPECT_FALSE(xMemScratchInUse());
}

namespace
{
// The link sits after value, so the pool must use the offset given at setup instead of assuming
// the start of the element.
struct Item
{
    int value;
    Item* next;
    int pad[2];
};

int g_inits = 0;
// Runs once for each element at setup and again for each one a refill adds, which takes g_inits
// from 3 to 5.
void CountInit(xMemPool*, void* element)
{
    g_inits++;
    static_cast<Item*>(element)->value = 7;
}
} // namespace

TEST_F(MemTest, PoolReturnsNewestFirstAndKeepsUsedList)
{
    xMemPool* pool = static_cast<xMemPool*>(Alloc(sizeof(xMemPool)));
    Item items[3];
    g_inits = 0;
    xMemPoolSetup(pool, items, offsetof(Item, next), 1, CountInit, sizeof(Item), 3, 2);
    EXPECT_EQ(g_inits, 3);
    EXPECT_EQ(pool->Total, 3u);

    Item* a = static_cast<Item*>(xMemPoolAlloc(pool, eMemMgrTag_Debug));
    Item* b = static_cast<Item*>(xMemPoolAlloc(pool, eMemMgrTag_Debug));
    EXPECT_EQ(a, &items[0]);
    EXPECT_EQ(b, &items[1]);
    EXPECT_EQ(pool->UsedList, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(pool->Allocated, 2);

    // a is the older element, at the tail of the used list, so unlinking it must clear b->next and
    // leave the head alone.
    xMemPoolFree(pool, a);
    EXPECT_EQ(pool->UsedList, b);
    EXPECT_EQ(b->next, nullptr);
    // The element freed last comes back first.
    EXPECT_EQ(xMemPoolAlloc(pool, eMemMgrTag_Debug), a);

    // Empty pool: a refill of 2 elements from the active heap.
    EXPECT_EQ(xMemPoolAlloc(pool, eMemMgrTag_Debug), &items[2]);
    std::uintptr_t top = Level0().curr;
    Item* refill = static_cast<Item*>(xMemPoolAlloc(pool, eMemMgrTag_Debug));
    ASSERT_NE(refill, nullptr);
    EXPECT_GT(Level0().curr, top);
    EXPECT_EQ(pool->Total, 5u);
    EXPECT_EQ(g_inits, 5);
}

TEST_F(MemTest, PoolRefillOfZeroReturnsNullAndDoubleFreeIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xMemPool* pool = static_cast<xMemPool*>(Alloc(sizeof(xMemPool)));
    Item items[2];
    // The final argument, a refill size of 0, makes the two elements a hard limit.
    xMemPoolSetup(pool, items, offsetof(Item, next), 0, nullptr, sizeof(Item), 2, 0);
    void* a = xMemPoolAlloc(pool, 0);
    void* b = xMemPoolAlloc(pool, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    BeginCapture();
    EXPECT_EQ(xMemPoolAlloc(pool, 0), nullptr);
    EXPECT_THAT(EndCapture(), HasSubstr("NumRealloc"));
    EXPECT_EQ(pool->Allocated, 2);

    xMemPoolFree(pool, a);
    BeginCapture();
    // Linking a into the free list twice would hand the same element to two callers; the refused
    // call also leaves Allocated at 1.
    xMemPoolFree(pool, a);
    EXPECT_THAT(EndCapture(), HasSubstr("freeListCheck != data"));
    EXPECT_EQ(pool->Allocated, 1);
    // The free list holds `a` once: two allocations give two elements.
    xMemPoolFree(pool, b);
    void* x = xMemPoolAlloc(pool, 0);
    void* y = xMemPoolAlloc(pool, 0);
    EXPECT_NE(x, y);
    EXPECT_EQ(xMemPoolAlloc(pool, 0), nullptr);
    EXPECT_EQ(pool->Allocated, 2);
}

TEST_F(MemTest, GenericMallocTagStack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    EXPECT_EQ(xMemMgrGenericMallocGetTag(), 90u);
    EXPECT_TRUE(xMemMgrGenericMallocVerifyClearTag());
    u32 decal = xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc);
    void* untagged = iMemMgrMalloc(100, 0);
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc), decal);

    xMemMgrGenericMallocPushTag(eMemMgrTag_DecalRWMalloc);
    EXPECT_EQ(xMemMgrGenericMallocGetTag(), u32(eMemMgrTag_DecalRWMalloc));
    void* tagged = iMemMgrMalloc(100, 0);
    void* small = iMemMgrMalloc(4, 0);
    // The 100-byte request is counted as 112, the next multiple of 16, while the 4-byte one counts
    // as 4.
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc), decal + 112 + 4);
    iMemMgrFree(tagged);
    iMemMgrFree(small);
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_DecalRWMalloc), decal);
    xMemMgrGenericMallocPopTag();
    EXPECT_TRUE(xMemMgrGenericMallocVerifyClearTag());
    iMemMgrFree(untagged);

    // Overflow and underflow are asserted and change nothing.
    for (int i = 0; i < 8; i++)
    {
        // Eight entries fill the stack; a ninth must not replace the tag on top, which stays 7.
        xMemMgrGenericMallocPushTag(u32(i));
    }
    BeginCapture();
    xMemMgrGenericMallocPushTag(20);
    EXPECT_THAT(EndCapture(), HasSubstr("stack full"));
    EXPECT_EQ(xMemMgrGenericMallocGetTag(), 7u);
    for (int i = 0; i < 8; i++)
    {
        xMemMgrGenericMallocPopTag();
    }
    BeginCapture();
    xMemMgrGenericMallocPopTag();
    EXPECT_THAT(EndCapture(), HasSubstr("Tried to pop without a corresponding push"));
}

TEST_F(MemTest, GenericMallocRemoveNeverGoesBelowZero)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    u32 base = xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Heists);
    xMemMgrGenericMallocTally(20, eMemMgrTag_Heists);
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Heists), base + 20);
    // Only 20 were added, so removing 50 has to stop at zero; a plain unsigned subtraction would
    // wrap to a huge total.
    xMemMgrGenericMallocRemove(50, eMemMgrTag_Heists);
    EXPECT_EQ(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Heists), base);
}

TEST_F(MemTest, LookupTablesAreInTagOrder)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    for (int i = 0; i < eMemMgrTag_NumTags; i++)
    {
        // The tables are indexed by tag value, so a row out of place would give a tag the wrong
        // name and department.
        ASSERT_EQ(int(xMemMgrUsageTrackerLookupTable[i].tagID), i);
    }
    EXPECT_STREQ(xMemMgrUsageTrackerLookupTable[eMemMgrTag_Particle].tagNameString, "Particle");
    EXPECT_EQ(xMemMgrUsageTrackerLookupTable[eMemMgrTag_Model].deptID, eMemMgrDeptTag_Art);
    EXPECT_STREQ(xMemMgrDeptLookupTable[eMemMgrDeptTag_Design].deptNameString, "Design Dept");
    u32 totals[4];
    xMemPushBase();
    Alloc(4096, eMemMgrTag_Model);
    xMemMgrUsageTrackerGetDeptTotals(totals);
    EXPECT_GE(totals[eMemMgrDeptTag_Art], 4096u);
    xMemPopBase(-1);
}

namespace
{
struct Manager : QyvMemData
{
    int id = 5;
    char body[60];
};

// At 64 MB this is eight times the fixture's whole arena, so its allocation cannot succeed.
struct Huge : QyvMemData
{
    char body[64 << 20];
};
} // namespace

TEST_F(MemTest, GrowthRecordsJoinObjectsIntoOneBlock)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Manager* a = new (0x1234, eMemMgrTag_Enemy, nullptr) Manager;
    Manager* b = new (0x1234, eMemMgrTag_Enemy, nullptr) Manager;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Without a growth record each object gets its own block, so at least a header lies between
    // them.
    EXPECT_GT(reinterpret_cast<u8*>(b), reinterpret_cast<u8*>(a) + sizeof(Manager) + XMEM_BLOCK_HEADER_SIZE);
    EXPECT_EQ(b->id, 5);

    QyvMemGrow grow{};
    grow.flg_grow = 1;
    // Pointing the record at b, the last block, makes the next object extend that block, with its
    // size rounded up to a multiple of 4.
    grow.ptr = reinterpret_cast<char*>(b);
    u32 before = Heap0().lastblk->size;
    Manager* c = new (0x1234, eMemMgrTag_Enemy, &grow) Manager;
    EXPECT_EQ(reinterpret_cast<u8*>(c), reinterpret_cast<u8*>(b) + before);
    EXPECT_EQ(Heap0().lastblk->size, before + ((sizeof(Manager) + 3) & ~std::size_t(3)));
}

TEST_F(MemTest, GrowthOperatorWarnsOnceForMissingOwnerAndSurvivesAFullHeap)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    BeginCapture();
    new (0, eMemMgrTag_Enemy, nullptr) Manager;
    std::string first = EndCapture();
    BeginCapture();
    new (0, eMemMgrTag_Enemy, nullptr) Manager;
    std::string second = EndCapture();
    EXPECT_THAT(first, HasSubstr("(who) in '__nw'"));
    EXPECT_THAT(second, Not(HasSubstr("(who)")));

    BeginCapture();
    // The expression yields null when the heap is full, so code using this operator new has to
    // test the result.
    Huge* h = new (0x1234, eMemMgrTag_Enemy, nullptr) Huge;
    EndCapture();
    EXPECT_EQ(h, nullptr);
}
