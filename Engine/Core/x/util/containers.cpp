/*
 * Does the untyped work behind the pooled list and the tiered queue's block allocator. The list
 * threads its free nodes into a stack through the same next field that links live nodes, so a node
 * belongs to one chain at a time; insert and erase move it across and keep the count. The
 * allocator keeps free blocks in a ring of indices and both takes and returns them at head. create
 * or init must run before the other calls, and when its main allocation fails it leaves a
 * container that reports itself full.
 */
#include "containers.h"

// Counts the halvings that bring n down to 1: 20 goes 10, 5, 2, 1 and gives 4. Both 0 and 1 skip
// the loop and give 0.
u32 xContainersLog2Floor(u32 n)
{
    u32 r = 0;
    while (n > 1)
    {
        n >>= 1;
        r++;
    }
    return r;
}

// ---------------------------------------------------------------------------
// pool_list_base

void pool_list_base::create(u32 node_size, s32 max_size, u32 memTag, void* buf)
{
    xASSERT(node_size > sizeof(node_base));
    xASSERT((node_size % 4) == 0);
    xASSERT(max_size > 0);

    _size = 0;
    _max_size = (max_size > 0) ? max_size : 0;
    buffer = buf;
    if (buffer == nullptr && _max_size > 0)
    {
        buffer = xMemAlloc(gActiveHeap, node_size * (u32)_max_size, 0, memTag, 0, "containers.cpp",
                           "pool_list_base::create", __LINE__);
    }
    if (buffer == nullptr)
    {
        // No storage: a list that is always full.
        _max_size = 0;
    }
    reset(node_size);
}

void pool_list_base::reset(u32 node_size)
{
    xASSERT(_max_size > 0);
    xASSERT(buffer != 0);

    _size = 0;
    // The sentinels point at each other when the list is empty, so insert and erase need no
    // special case for the first or last node.
    head.prev = nullptr;
    head.next = &tail;
    tail.prev = &head;
    tail.next = nullptr;
    stack = nullptr;
    if (buffer == nullptr || _max_size <= 0)
    {
        return;
    }
    u8* p = (u8*)buffer;
    stack = (node_base*)p;
    for (s32 i = 0; i < _max_size; i++)
    {
        node_base* n = (node_base*)(p + (size_t)i * node_size);
        // Only next is written, over the start of each slot: with 12-byte nodes and a capacity of
        // 3, offset 0 links to 12, 12 to 24, and 24 ends the stack with null.
        n->next = (i + 1 < _max_size) ? (node_base*)(p + (size_t)(i + 1) * node_size) : nullptr;
    }
}

// Pops the free stack without touching _size; insert does the counting once the node is linked.
pool_list_base::node_base* pool_list_base::alloc()
{
    xASSERT(size() < max_size());
    node_base* n = stack;
    if (n != nullptr)
    {
        stack = n->next;
    }
    return n;
}

// Overwrites next, so a caller walking the list must read the node's successor before this call.
// _size is left to the caller.
void pool_list_base::free(node_base* n)
{
    xASSERT(n != 0);
    if (n == nullptr)
    {
        return;
    }
    n->next = stack;
    stack = n;
}

pool_list_base::node_base* pool_list_base::push_front()
{
    return insert(head.next);
}

pool_list_base::node_base* pool_list_base::push_back()
{
    return insert(&tail);
}

pool_list_base::node_base* pool_list_base::insert(node_base* before)
{
#ifdef X_DEBUG
    // The search starts after head and runs through tail, so &tail is accepted as a position.
    // Without X_DEBUG nothing checks that the node belongs to this list.
    node_base* alive = head.next;
    while (alive != nullptr && alive != before)
    {
        alive = alive->next;
    }
    xASSERT(alive != 0);
    if (alive == nullptr)
    {
        return nullptr;
    }
#endif
    if (before == nullptr || before == &head)
    {
        return nullptr;
    }
    node_base* n = alloc();
    if (n == nullptr)
    {
        return nullptr;
    }
    n->prev = before->prev;
    n->next = before;
    // The old predecessor is reached through before->prev, so this must come before the next line
    // replaces that link.
    before->prev->next = n;
    before->prev = n;
    _size++;
    return n;
}

pool_list_base::node_base* pool_list_base::erase(node_base* it)
{
#ifdef X_DEBUG
    node_base* alive = head.next;
    while (alive != &tail && alive != it)
    {
        alive = alive->next;
    }
    xASSERT(alive != &tail);
    xASSERT(it != &tail);
    xASSERT(_size > 0);
    if (alive == &tail)
    {
        return &tail;
    }
#endif
    if (it == nullptr || it == &tail || it == &head || _size <= 0)
    {
        return &tail;
    }
    node_base* next = it->next;
    it->prev->next = next;
    next->prev = it->prev;
    free(it);
    _size--;
    return next;
}

// Removes the half-open run from first up to last, which stays in the list and may be &tail. first
// must not come after last; when they are equal nothing is freed.
pool_list_base::node_base* pool_list_base::erase(node_base* first, node_base* last)
{
    node_base* n = first;
    xASSERT(n != 0 && n->prev != 0);
    if (n == nullptr || n->prev == nullptr || last == nullptr)
    {
        return last;
    }
    // Join first's predecessor to last in one step, then free the run.
    n->prev->next = last;
    last->prev = n->prev;
    while (n != last && n != &tail && n != nullptr)
    {
        node_base* next = n->next;
        xASSERT(_size > 0);
        free(n);
        _size--;
        n = next;
    }
    return last;
}

// ---------------------------------------------------------------------------
// tier_queue_allocator

void tier_queue_allocator::init(u32 unit_size, u32 block_size, u32 max_blocks, u32 memTag)
{
    xASSERT((unit_size > 0) && (block_size > 0) && (max_blocks > 0) && (max_blocks <= MAX_BLOCKS));
    // The local array of taken indices below has MAX_BLOCKS entries, so the count must not exceed
    // it.
    if (max_blocks > MAX_BLOCKS)
    {
        max_blocks = MAX_BLOCKS;
    }

    _unit_size = (unit_size + 3) & ~3u;
    // Sizes that are not powers of two round down: 20 units give shift 4 and blocks of 16.
    _block_size_shift = log2_ceil(block_size);
    _block_size = 1u << _block_size_shift;
    _max_blocks_shift = log2_ceil(max_blocks);
    _max_blocks = 1u << _max_blocks_shift;

    blocks = (block_data*)xMemAlloc(gActiveHeap, _max_blocks * (u32)sizeof(block_data), 0, memTag, 0, "containers.cpp",
                                    "tier_queue_allocator::init", __LINE__);
    if (blocks == nullptr)
    {
        _max_blocks = 0;
        return;
    }
    for (u32 i = 0; i < _max_blocks; i++)
    {
        // alloc_block allocates only where data is null, and clear leaves data alone, so the
        // pointers must be set here first.
        blocks[i].data = nullptr;
    }
    clear();

    // Take every block once so that all block memory is allocated now.
    u32 taken[MAX_BLOCKS];
    u32 n = 0;
    // Stops one short because a ring of one block counts as full. That last block stays at the
    // ring's end and is never handed out.
    while (n + 1 < _max_blocks)
    {
        taken[n++] = alloc_block(memTag);
    }
    // Returning in reverse order leaves block 0 at head again, with the ring in index order.
    while (n > 0)
    {
        free_block(taken[--n]);
    }
}

bool tier_queue_allocator::valid() const
{
    return blocks != nullptr && _max_blocks > 0;
}

void tier_queue_allocator::clear()
{
    xASSERT(valid());
    if (!valid())
    {
        return;
    }
    head = 0;
    for (u32 i = 0; i < _max_blocks; i++)
    {
        // The mask wraps the ends, which needs a power-of-two count: with 8 blocks, block 0 gets 7
        // as its prev.
        blocks[i].prev = (u8)((i + _max_blocks - 1) & (_max_blocks - 1));
        blocks[i].next = (u8)((i + 1) & (_max_blocks - 1));
        blocks[i].flags = 0;
    }
    size = 0;
}

bool tier_queue_allocator::full() const
{
    if (!valid())
    {
        return true;
    }
    return blocks[head].next == head;
}

u32 tier_queue_allocator::alloc_block(u32 memTag)
{
    xASSERT(valid());
    xASSERT(!full());
    if (full())
    {
        // Nothing free: block 0 is named, but no block is taken.
        return 0;
    }
    u32 index = head;
    block_data& block = blocks[index];
    head = block.next;
    blocks[block.prev].next = block.next;
    blocks[block.next].prev = block.prev;

    if (block.data == nullptr)
    {
        block.data = xMemAlloc(gActiveHeap, _unit_size * _block_size, 0, memTag, 0, "containers.cpp",
                               "tier_queue_allocator::alloc_block", __LINE__);
    }
    xASSERT(size < _max_blocks);
    xASSERT(!(block.flags & FLAG_TAKEN));
    block.flags |= FLAG_TAKEN;
    size++;
    return index;
}

void tier_queue_allocator::free_block(u32 index)
{
    xASSERT(valid());
    xASSERT(index < _max_blocks);
    if (!valid() || index >= _max_blocks)
    {
        return;
    }
    block_data& block = blocks[index];
    xASSERT(block.data != 0);
    xASSERT(size > 0);
    xASSERT(block.flags & FLAG_TAKEN);
    if (!(block.flags & FLAG_TAKEN))
    {
        // Already free: linking it again would break the ring.
        return;
    }
    // Links the block in just before head, then makes it head, so the old head's prev must be read
    // first.
    u32 prev = blocks[head].prev;
    block.prev = (u8)prev;
    block.next = head;
    blocks[prev].next = (u8)index;
    blocks[head].prev = (u8)index;
    block.flags = 0;
    size--;
    head = (u8)index;
}

void* tier_queue_allocator::get_block(u32 index) const
{
    xASSERT(index < _max_blocks);
    if (!valid() || index >= _max_blocks)
    {
        return nullptr;
    }
    return blocks[index].data;
}
