// Development configurations only.
#include "PrintCapture.h"
#include "containers.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xordarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Containers take their storage from the active heap; each test runs in its
// own heap level, popped afterwards.
class ContainersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The memory manager is set up once for the whole run, by whichever test of this fixture
        // comes first; later tests only push a new level on it.
        static bool started = false;
        if (!started)
        {
            xMemInit();
            started = true;
        }
        level = xMemPushBase();
    }
    // Popping back to the saved level gives up what the test took from the heap, which is why the
    // tests need not release every container.
    void TearDown() override { xMemPopBase(level); }

    s32 level = 0;
};

s32 CompareInt(void* a, void* b)
{
    // Negative puts a before b, and zero makes them equal. The difference cannot overflow for the
    // small numbers used here, but it could for values near the ends of the int range.
    return *(int*)a - *(int*)b;
}

s32 TestInt(const void* key, void* elt)
{
    // The key comes first and the element second, with the same sign rule as CompareInt. Lookup
    // depends on both agreeing about the order of the list.
    return *(const int*)key - *(int*)elt;
}

// Runs f with the debug threshold at its most talkative and returns what
// was printed.
template <class F>
std::string Printed(F f)
{
    // The threshold is global, so it is put back after the capture; otherwise the rest of the run
    // would print everything.
    int saved = g_msglvl;
    g_msglvl = DBML_SPEW;
    std::string out = CapturePrinted(f);
    g_msglvl = saved;
    return out;
}
} // namespace

// ---------------------------------------------------------------------------
// Ordered array

TEST_F(ContainersTest, XOrdInitWarningLevels)
{
    struct Case
    {
        s32 size;
        s32 max;
        s32 warnlvl;
    };
    // Sizes below 1 are raised to 1. The warning levels agree with 95 percent of the size rounded
    // down: 20 gives 19, 100 gives 95, and 2 gives 1.9, so 1.
    const Case cases[] = {{20, 20, 19}, {1, 1, 0}, {100, 100, 95}, {2, 2, 1}, {0, 1, 0}, {-3, 1, 0}};
    for (const Case& c : cases)
    {
        st_XORDEREDARRAY a;
        std::string out = Printed([&] { XOrdInit(&a, c.size, 45, 0); });
        EXPECT_NE(a.list, nullptr);
        EXPECT_EQ(a.cnt, 0);
        EXPECT_EQ(a.max, c.max) << "size " << c.size;
        EXPECT_EQ(a.warnlvl, c.warnlvl) << "size " << c.size;
        // The tiny-size message is expected exactly for sizes below 2, whether or not the size had
        // to be raised.
        EXPECT_EQ(out.find("XOrdArray: TINY list size!") != std::string::npos, c.size < 2) << "size " << c.size;
        XOrdDone(&a, 0);
    }
}

TEST_F(ContainersTest, XOrdAppendWarnsWhenNearlyFullAndDropsWhenFull)
{
    st_XORDEREDARRAY a;
    XOrdInit(&a, 20, 45, 0);
    int v[21];
    std::string out = Printed([&] {
        // These 19 appends bring the count up to the warning level, but none of them finds it
        // there beforehand, so nothing is printed yet.
        for (int i = 0; i < 19; i++)
        {
            v[i] = i;
            XOrdAppend(&a, &v[i]);
        }
    });
    EXPECT_EQ(out.find("Nearly Full"), std::string::npos);

    // The message shows the count before the append, 19 of 20, and the element is still added.
    out = Printed([&] { XOrdAppend(&a, &v[19]); });
    EXPECT_NE(out.find("XOrdArray: Nearly Full! (19/20)\n"), std::string::npos);
    EXPECT_EQ(a.cnt, 20);

    // A full array prints the failed condition and the message, then carries on without adding.
    // Only the addresses of v[19] and v[20] are stored or offered, so their values need not be
    // set.
    out = Printed([&] { XOrdAppend(&a, &v[20]); });
    EXPECT_NE(out.find("array->cnt < array->max"), std::string::npos);
    EXPECT_NE(out.find("XOrdArray: Max size exceeded! (max:20)\n"), std::string::npos);
    EXPECT_EQ(a.cnt, 20);
    EXPECT_EQ(a.list[19], &v[19]);
}

TEST_F(ContainersTest, XOrdInsertKeepsEqualElementsInInsertionOrder)
{
    st_XORDEREDARRAY a;
    XOrdInit(&a, 5, 45, 0);
    // five and newFive hold the same number in different variables. The list keeps pointers, so
    // comparing addresses shows which of the two equals came first.
    int one = 1, five = 5, nine = 9, newFive = 5, zero = 0, ten = 10;
    XOrdInsert(&a, &nine, CompareInt);
    XOrdInsert(&a, &one, CompareInt);
    XOrdInsert(&a, &five, CompareInt);
    XOrdInsert(&a, &newFive, CompareInt);
    ASSERT_EQ(a.cnt, 4);
    EXPECT_EQ(a.list[0], &one);
    EXPECT_EQ(a.list[1], &five);
    EXPECT_EQ(a.list[2], &newFive);
    EXPECT_EQ(a.list[3], &nine);

    XOrdInsert(&a, &zero, CompareInt);
    EXPECT_EQ(a.list[0], &zero);
    // The insert of zero brought the count to 5, the full size, so ten is refused with a message,
    // not put in place of another element.
    std::string out = Printed([&] { XOrdInsert(&a, &ten, CompareInt); });
    EXPECT_NE(out.find("XOrdArray: Insert exceeds array size\n"), std::string::npos);
    EXPECT_EQ(a.cnt, 5);

    // Without a compare function nothing is added.
    st_XORDEREDARRAY b;
    XOrdInit(&b, 4, 45, 0);
    XOrdInsert(&b, &one, nullptr);
    EXPECT_EQ(b.cnt, 0);
}

TEST_F(ContainersTest, XOrdSortAndLookup)
{
    st_XORDEREDARRAY a;
    XOrdInit(&a, 300, 45, 0);
    std::vector<int> vals;
    // 7919 leaves 919 modulo 1000, which shares no factor with 1000, so the 257 values are all
    // different, out of order and below 1000.
    for (int i = 0; i < 257; i++)
    {
        vals.push_back((i * 7919) % 1000);
    }
    // The loop variable has to be a reference: the array keeps the address it is given, and the
    // address of a copy would be dead after each pass. For the same reason vals must not grow from
    // here on.
    for (int& v : vals)
    {
        XOrdAppend(&a, &v);
    }
    XOrdSort(&a, CompareInt);
    for (s32 i = 1; i < a.cnt; i++)
    {
        EXPECT_LE(*(int*)a.list[i - 1], *(int*)a.list[i]);
    }
    for (int v : vals)
    {
        s32 idx = XOrdLookup(&a, &v, TestInt);
        ASSERT_GE(idx, 0);
        EXPECT_EQ(*(int*)a.list[idx], v);
    }
    // 1001 is above all the values and -1 below them, so the search has to fail at both ends of
    // the list.
    int missing = 1001;
    EXPECT_EQ(XOrdLookup(&a, &missing, TestInt), -1);
    missing = -1;
    EXPECT_EQ(XOrdLookup(&a, &missing, TestInt), -1);

    // Zero and one elements stay as they are.
    st_XORDEREDARRAY b;
    XOrdInit(&b, 2, 45, 0);
    XOrdSort(&b, CompareInt);
    EXPECT_EQ(b.cnt, 0);
    // A lookup in an empty list must answer -1 without touching an element.
    EXPECT_EQ(XOrdLookup(&b, &missing, TestInt), -1);
    XOrdAppend(&b, &vals[3]);
    XOrdSort(&b, CompareInt);
    EXPECT_EQ(b.list[0], &vals[3]);
}

TEST_F(ContainersTest, XOrdDoneReleasesATemporaryList)
{
    st_XORDEREDARRAY a;
    // The last argument asks for temporary memory, and XOrdDone has to be given the same choice to
    // release it.
    XOrdInit(&a, 16, 45, 1);
    ASSERT_NE(a.list, nullptr);
    EXPECT_TRUE(iMemHasTempAllocated());
    XOrdDone(&a, 1);
    EXPECT_FALSE(iMemHasTempAllocated());
    EXPECT_EQ(a.list, nullptr);
    EXPECT_EQ(a.max, 0);

    XOrdInit(&a, 16, 45, 0);
    // A list that is not temporary is only let go of: its fields are cleared, and its memory stays
    // taken until the heap level is popped.
    std::string out = Printed([&] { XOrdDone(&a, 0); });
    EXPECT_NE(out.find("XOrdDone - (Game) Skipping de-allocation of array\n"), std::string::npos);
    EXPECT_EQ(a.list, nullptr);
    EXPECT_EQ(a.cnt + a.max + a.warnlvl, 0);
}

// ---------------------------------------------------------------------------
// Pooled list

namespace
{
// Reads the list from front to back through its iterators, so it checks the links between the
// nodes and not only the count.
std::vector<int> Contents(pool_list<int>& l)
{
    std::vector<int> v;
    for (auto it = l.begin(); it != l.end(); ++it)
    {
        v.push_back(*it);
    }
    return v;
}
} // namespace

TEST_F(ContainersTest, PoolListTakesAndGivesBackNodes)
{
    pool_list<int> l;
    // The pool holds 4 nodes. Pushes and inserts return the address of a new element, which the
    // caller then fills in.
    l.create(4, 9);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.max_size(), 4);

    *l.push_back() = 2;
    *l.push_back() = 3;
    *l.push_front() = 1;
    EXPECT_EQ(l.back(), 3);
    EXPECT_EQ(*l.begin(), 1);
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 2, 3}));

    // Insert before the second node.
    auto second = l.begin();
    // insert places the new element in front of the iterator, so 9 goes between 1 and 2 and takes
    // the last free node.
    ++second;
    *l.insert(second) = 9;
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 9, 2, 3}));
    EXPECT_TRUE(l.full());

    // Erase returns the node after.
    auto it = l.begin();
    ++it;
    it = l.erase(it);
    EXPECT_EQ(*it, 2);
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(l.full());

    // The freed node is the next one taken.
    int* freed = &*l.push_back();
    // get_iterator goes from an element's address back to its place in the list. The element was
    // pushed at the back, so it is the one just before the end.
    EXPECT_EQ(l.get_iterator(freed), --l.end());
    *freed = 4;

    // An empty range frees nothing and returns its end.
    auto first = l.begin();
    EXPECT_EQ(l.erase(first, first), first);
    EXPECT_EQ(l.size(), 4);

    // A range: the middle two.
    auto from = l.begin();
    ++from;
    // Ranges leave out their end. The list is 1, 2, 3, 4 with from at 2 and to at 4, so 2 and 3 go
    // and 4 stays.
    auto to = from;
    ++to;
    ++to;
    EXPECT_EQ(l.erase(from, to), to);
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 4}));
    EXPECT_EQ(l.size(), 2);

    // Everything.
    EXPECT_EQ(l.erase(l.begin(), l.end()), l.end());
    EXPECT_TRUE(l.empty());
    // Filling the list to its full 4 again shows that the erases gave back all the nodes.
    for (int i = 0; i < 4; i++)
    {
        *l.push_back() = i;
    }
    EXPECT_EQ(Contents(l), (std::vector<int>{0, 1, 2, 3}));
    l.reset();
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.begin(), l.end());
}

TEST_F(ContainersTest, PoolListUsesACallerBuffer)
{
    // The double makes alignment matter: the caller's buffer is aligned to 8, and it is sized by
    // NODE_SIZE and not by sizeof(Big), since a node may hold more than its element.
    struct Big
    {
        double d;
        int i;
    };
    alignas(8) u8 buf[pool_list<Big>::NODE_SIZE * 3];
    pool_list<Big> l;
    l.create(3, 9, buf);
    EXPECT_EQ(l.buffer, (void*)buf);
    Big& b = *l.push_back();
    b.d = 1.5;
    // The element has to lie inside the caller's buffer, which shows that the list took no storage
    // of its own for it.
    EXPECT_GE((u8*)&b, buf);
    EXPECT_LT((u8*)&b, buf + sizeof(buf));
    EXPECT_EQ(l.get_iterator(&b), l.begin());
}

TEST_F(ContainersTest, PoolListRefusesForeignNodesInTheDevelopmentBuild)
{
    pool_list<int> l;
    l.create(2, 9);
    *l.push_back() = 1;
    pool_list<int> other;
    other.create(2, 9);
    // The foreign node has the same type and comes from a list of the same size, so only its
    // address can give it away.
    auto foreign = other.push_back();
    // Erasing a node that is not live in this list leaves it whole.
    l.erase(foreign);
    EXPECT_EQ(l.size(), 1);
    EXPECT_EQ(other.size(), 1);
    // Erasing the end does nothing.
    l.erase(l.end());
    EXPECT_EQ(l.size(), 1);
}

// ---------------------------------------------------------------------------
// Ring queue

TEST_F(ContainersTest, StaticQueueCapacityIsAPowerOfTwoLessOne)
{
    struct Case
    {
        u32 size;
        u32 usable;
    };
    // The usable size is the largest power of two less one that does not exceed the size asked
    // for: 6 gives 3, 7 gives 7, and 14 still gives 7.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 3}, {6, 3}, {7, 7}, {8, 7}, {14, 7}, {15, 15}, {30, 15}, {31, 31}};
    for (const Case& c : cases)
    {
        static_queue<int> q;
        q.init(c.size, 9);
        EXPECT_EQ(q.max_size(), c.usable) << "size " << c.size;
        for (u32 i = 0; i < c.usable; i++)
        {
            EXPECT_FALSE(q.full());
            // push_front returns a reference to the new front slot, and the caller writes the
            // value there.
            q.push_front() = (int)i;
        }
        EXPECT_TRUE(q.full()) << "size " << c.size;
        EXPECT_EQ(q.size(), c.usable);
    }
}

TEST_F(ContainersTest, StaticQueueGrowsAtTheFrontAcrossTheWrap)
{
    static_queue<int> q;
    q.init(8, 9);
    // Many rounds so that the front index wraps several times.
    int next = 0;
    // A plain vector goes through the same steps and serves as the expected contents.
    std::vector<int> model; // newest first
    for (int round = 0; round < 40; round++)
    {
        // In two rounds out of three the queue is filled to the top, and in the third only up to 4
        // elements. With 1 to 4 pops after it, the front and back pass the wrap at different fill
        // levels.
        while (!q.full() && (round % 3 != 2 || model.size() < 4))
        {
            q.push_front() = next;
            model.insert(model.begin(), next++);
        }
        for (int k = 0; k < 1 + round % 4 && !q.empty(); k++)
        {
            q.pop_back();
            model.pop_back();
        }
        std::vector<int> got;
        for (auto it = q.begin(); it != q.end(); ++it)
        {
            // An iterator is valid while it stands on an element; the one at the end, checked
            // below, is not.
            EXPECT_TRUE(it.valid());
            got.push_back(*it);
        }
        ASSERT_EQ(got, model) << "round " << round;
        if (!q.empty())
        {
            EXPECT_EQ(q.front(), model.front());
        }
        EXPECT_FALSE(q.end().valid());
    }
}

TEST_F(ContainersTest, StaticQueueEraseFromEitherEnd)
{
    static_queue<int> q;
    q.init(8, 9);
    for (int i = 0; i < 6; i++)
    {
        q.push_front() = i; // front 5 4 3 2 1 0 back
    }
    // From the front: drop the two newest.
    auto it = q.begin();
    // The iterator moves from the newest towards the oldest, so two steps take it from 5 to 3, and
    // erasing up to it removes 5 and 4.
    it += 2;
    q.erase(q.begin(), it);
    EXPECT_EQ(q.size(), 4u);
    EXPECT_EQ(q.front(), 3);

    // Up to the end: drop the two oldest.
    auto from = q.begin();
    // The queue now holds 3, 2, 1, 0. Two steps reach 1, so 1 and 0 are removed and 3 and 2 stay.
    from += 2;
    q.erase(from, q.end());
    std::vector<int> got;
    for (auto i = q.begin(); i != q.end(); ++i)
    {
        got.push_back(*i);
    }
    EXPECT_EQ(got, (std::vector<int>{3, 2}));

    // Everything.
    q.erase(q.begin(), q.end());
    EXPECT_TRUE(q.empty());
    // Clearing a queue that is already empty is allowed and changes nothing.
    q.clear();
    EXPECT_EQ(q.size(), 0u);
}

// ---------------------------------------------------------------------------
// Tiered queue

namespace
{
struct Joint
{
    f32 v[11]; // 44 bytes, as the ribbon joints
};
} // namespace

TEST_F(ContainersTest, TierAllocatorTakesAllBlockMemoryAtInit)
{
    tier_queue_allocator a;
    // Both sizes are adjusted: the unit of 42 bytes grows to 44, and the 40 units per block drop
    // to 32, a power of two, which gives the shift of 5.
    a.init(42, 40, 32, 14);
    EXPECT_EQ(a._unit_size, 44u);
    EXPECT_EQ(a.block_size(), 32u);
    EXPECT_EQ(a.block_size_shift(), 5u);
    EXPECT_EQ(a._max_blocks, 32u);
    EXPECT_EQ(a.size, 0u);
    // Only blocks 0 to 30 are checked. One of the 32 is never handed out, as the count of 31 taken
    // blocks further down shows.
    for (u32 i = 0; i + 1 < 32; i++)
    {
        EXPECT_NE(a.get_block(i), nullptr) << i;
    }

    // From now on taking blocks costs no heap memory.
    u32 used = gxHeap[0].state[gxHeap[0].state_idx].used;
    std::vector<u32> taken;
    while (!a.full())
    {
        taken.push_back(a.alloc_block(14));
    }
    EXPECT_EQ(taken.size(), 31u);
    EXPECT_EQ(gxHeap[0].state[gxHeap[0].state_idx].used, used);

    // The block freed last is taken first.
    a.free_block(taken[5]);
    a.free_block(taken[9]);
    EXPECT_EQ(a.alloc_block(14), taken[9]);
    EXPECT_EQ(a.alloc_block(14), taken[5]);

    EXPECT_EQ(tier_queue_allocator::log2_ceil(0), 0u);
    EXPECT_EQ(tier_queue_allocator::log2_ceil(1), 0u);
    // Despite its name the function rounds down: 33 gives 5, since 32 is 2^5. That is also why 40
    // units per block became 32.
    EXPECT_EQ(tier_queue_allocator::log2_ceil(33), 5u);
    // The remainder within a block of 32: 70 - 64 = 6.
    EXPECT_EQ(a.mod_block_size(70), 6u);
}

TEST_F(ContainersTest, TierQueueTakesAndGivesBackBlocksAtTheirBoundaries)
{
    tier_queue_allocator a;
    a.init(sizeof(Joint), 32, 32, 14);
    tier_queue<Joint> q;
    q.init(a);

    // The first unit takes a block, and the next 31 fill it without taking another.
    q.push_front(14);
    EXPECT_EQ(a.size, 1u);
    for (int i = 1; i < 32; i++)
    {
        q.push_front(14);
    }
    EXPECT_EQ(a.size, 1u);
    q.push_front(14); // the 33rd
    EXPECT_EQ(a.size, 2u);
    EXPECT_EQ(q.size(), 33u);

    // After 31 pops 2 of the 33 units are left, one in each block, so neither block can be given
    // back yet.
    for (int i = 0; i < 31; i++)
    {
        q.pop_back();
    }
    EXPECT_EQ(a.size, 2u);
    q.pop_back(); // the 32nd removes the unit at offset 0 of the first block
    EXPECT_EQ(a.size, 1u);
    EXPECT_EQ(q.size(), 1u);
    q.pop_back(); // one unit left: the queue clears
    EXPECT_EQ(a.size, 0u);
    EXPECT_TRUE(q.empty());
}

TEST_F(ContainersTest, TierQueueKeepsItsUnitsInOrder)
{
    tier_queue_allocator a;
    // Blocks of 4 units, 8 of them with 7 to take, limit the queue to 28 units. A round adds up to
    // 5 and removes 3, so the queue reaches that limit well before the 30 rounds are over.
    a.init(sizeof(int), 4, 8, 14);
    tier_queue<int> q;
    q.init(a);
    std::vector<int> model; // newest first
    int next = 0;
    for (int round = 0; round < 30; round++)
    {
        // front_full is asked before each push, because a refused push adds no unit and the write
        // to the front would then change the previous one.
        for (int k = 0; k < 5 && !q.front_full(); k++)
        {
            q.push_front(14);
            q.front() = next;
            model.insert(model.begin(), next++);
        }
        for (int k = 0; k < 3 && !q.empty(); k++)
        {
            q.pop_back();
            model.pop_back();
        }
        ASSERT_EQ(q.size(), model.size());
        for (size_t i = 0; i < model.size(); i++)
        {
            // Index 0 is the newest unit, the same order as the model, and the index has to work
            // across block borders.
            ASSERT_EQ(q[(s32)i], model[i]) << "round " << round;
        }
        std::vector<int> got;
        for (auto it = q.begin(); it != q.end(); ++it)
        {
            got.push_back(*it);
        }
        EXPECT_EQ(got, model);
        if (!q.empty())
        {
            EXPECT_EQ(q.back(), model.back());
            // The last unit is reached in several ways: through back, one step before the end, and
            // by counting on from the beginning. They all have to agree on the same place.
            EXPECT_EQ(*(q.end() - 1), model.back());
            auto b = q.end();
            --b;
            EXPECT_EQ(b.global_index(), (q.begin() + (s32)q.size() - 1).global_index());
        }
    }
    q.clear();
    EXPECT_EQ(a.size, 0u);
}

TEST_F(ContainersTest, TierQueueClearReturnsBothStraddledBlocks)
{
    tier_queue_allocator a;
    a.init(sizeof(int), 4, 4, 14);
    tier_queue<int> q;
    q.init(a);
    // Six units at 4 to a block need two blocks, neither of which clear may forget to give back.
    for (int i = 0; i < 6; i++)
    {
        q.push_front(14);
    }
    EXPECT_EQ(a.size, 2u);
    q.clear();
    EXPECT_EQ(a.size, 0u);
    EXPECT_TRUE(q.empty());
}

TEST_F(ContainersTest, TierQueueFrontFullWhenTheAllocatorHasNoBlock)
{
    // Two blocks: at most one can be taken at a time.
    tier_queue_allocator a;
    a.init(sizeof(int), 4, 2, 14);
    tier_queue<int> q1;
    tier_queue<int> q2;
    q1.init(a);
    q2.init(a);
    EXPECT_FALSE(q1.front_full());
    for (int i = 0; i < 4; i++)
    {
        q1.push_front(14);
        q1.front() = i;
    }
    // q1 is full because its block is used up and no other can be had. q2 is empty and still
    // reports a full front, as it has no block and cannot get one.
    EXPECT_TRUE(q1.front_full());
    EXPECT_TRUE(q2.front_full());
    // A push on a full front is refused and nothing changes.
    q2.push_front(14);
    EXPECT_TRUE(q2.empty());
    // The refused push left q1 alone: its newest unit is still 3 and its oldest still 0.
    EXPECT_EQ(q1[0], 3);
    EXPECT_EQ(q1[3], 0);
}

// ---------------------------------------------------------------------------
// Binary search

TEST(Containers, BinaryFindReturnsTheMatchOrLast)
{
    // The search relies on the values being in ascending order, matching the sign of the compare
    // function, which takes the key first.
    int v[] = {1, 3, 5, 7, 9, 11};
    auto cmp = [](int key, int elt) { return key - elt; };
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(binary_find(v, v + 6, v[i], cmp), &v[i]);
    }
    // 4 falls between two elements, 0 before the first and 12 after the last. In all three cases
    // the answer is the end of the range, not the nearest element.
    EXPECT_EQ(binary_find(v, v + 6, 4, cmp), v + 6);
    EXPECT_EQ(binary_find(v, v + 6, 0, cmp), v + 6);
    EXPECT_EQ(binary_find(v, v + 6, 12, cmp), v + 6);
    // In an empty range the end is also the beginning, so getting v back means not found, even
    // though v points at a real element.
    EXPECT_EQ(binary_find(v, v, 1, cmp), v);
}
