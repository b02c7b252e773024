#ifndef CONTAINERS_H
#define CONTAINERS_H

// Fixed-capacity containers that never grow after creation and never free
// memory element by element: their storage goes when the owning heap level
// is popped.
//
//   pool_list      doubly linked list over a pool of nodes
//   static_queue   ring of a power-of-two size, grows at the front
//   tier_queue     ring stored in blocks taken from a shared allocator
//   binary_find    binary search over a sorted range
//
// Adding to a full container is a caller error: callers test full() or
// front_full() first.

#include "xDebug.h"
#include "xMemMgr.h"
#include "xTypes.h"

#include <cstddef>

// ---------------------------------------------------------------------------
// Pooled list

struct pool_list_base
{
    struct node_base
    {
        node_base* prev;
        node_base* next;
    };

    s32 _size;
    s32 _max_size;
    node_base head;   // sentinel before the first live node (head.prev is null)
    node_base tail;   // sentinel after the last live node (tail.next is null)
    node_base* stack; // top of the free-node stack, linked through next
    void* buffer;     // max_size nodes of node_size bytes

    // Takes node_size * max_size bytes from the active heap unless the
    // caller gives the buffer.
    void create(u32 node_size, s32 max_size, u32 memTag, void* buffer);
    // Every node free again, in buffer order; node contents are kept.
    void reset(u32 node_size);

    node_base* push_front();
    node_base* push_back();
    node_base* insert(node_base* before);
    node_base* erase(node_base* it);
    node_base* erase(node_base* first, node_base* last);

    node_base* alloc();
    void free(node_base* n);

    bool empty() const { return _size == 0; }
    bool full() const { return _size >= _max_size; }
    s32 size() const { return _size; }
    s32 max_size() const { return _max_size; }
};

template <class T>
struct pool_list : pool_list_base
{
    struct node_type : node_base
    {
        T value;
    };
    static constexpr u32 NODE_SIZE = (u32)sizeof(node_type);
    static_assert(NODE_SIZE % 4 == 0, "pool nodes are whole words");

    // A node pointer that steps along the list.
    struct iterator
    {
        node_base* _node;

        T& operator*() const { return static_cast<node_type*>(_node)->value; }
        T* operator->() const { return &static_cast<node_type*>(_node)->value; }
        iterator& operator++()
        {
            _node = _node->next;
            return *this;
        }
        iterator& operator--()
        {
            _node = _node->prev;
            return *this;
        }
        bool operator==(const iterator& o) const { return _node == o._node; }
        bool operator!=(const iterator& o) const { return _node != o._node; }
        node_base* node() const { return _node; }
    };

    void create(s32 max_size, u32 memTag, void* buf = nullptr)
    {
        pool_list_base::create(NODE_SIZE, max_size, memTag, buf);
    }
    void reset() { pool_list_base::reset(NODE_SIZE); }

    iterator push_front() { return iterator{pool_list_base::push_front()}; }
    iterator push_back() { return iterator{pool_list_base::push_back()}; }
    iterator insert(iterator before) { return iterator{pool_list_base::insert(before._node)}; }
    iterator erase(iterator it) { return iterator{pool_list_base::erase(it._node)}; }
    iterator erase(iterator first, iterator last) { return iterator{pool_list_base::erase(first._node, last._node)}; }

    iterator begin() { return iterator{head.next}; }
    iterator end() { return iterator{&tail}; }

    T& back()
    {
        xASSERT(!empty());
        return static_cast<node_type*>(tail.prev)->value;
    }

    // The node that holds a value of this list's buffer.
    iterator get_iterator(T* value)
    {
        xASSERT((void*)value >= (void*)buffer);
        xASSERT((void*)value < (void*)((u8*)buffer + _max_size * NODE_SIZE));
        u8* p = (u8*)value - value_offset();
        xASSERT(((p - (u8*)buffer) % NODE_SIZE) == 0);
        return iterator{reinterpret_cast<node_type*>(p)};
    }

private:
    static size_t value_offset()
    {
        // The value follows the links, aligned for T.
        return (sizeof(node_base) + alignof(T) - 1) / alignof(T) * alignof(T);
    }
};

// ---------------------------------------------------------------------------
// Ring queue

u32 xContainersLog2Floor(u32 n);

// The tweak store's per-scene static allocator (development tools).
void* xDebugTweak_StaticAlloc(u32 size);

template <class T>
struct static_queue
{
    u32 _first; // index of the front (newest) unit
    u32 _size;
    u32 _max_size;      // capacity N, a power of two; holds at most N - 1
    u32 _max_size_mask; // N - 1
    T* _buffer;

    struct iterator
    {
        u32 _it;
        static_queue* _owner;

        bool valid() const
        {
            if (_owner == nullptr)
            {
                return false;
            }
            u32 i = _it;
            if (i < _owner->_first)
            {
                i += _owner->_max_size;
            }
            return i >= _owner->_first && i < _owner->_first + _owner->_size;
        }
        T& operator*() const
        {
            xASSERT(valid());
            return _owner->_buffer[_it & _owner->_max_size_mask];
        }
        T* operator->() const { return &**this; }
        iterator& operator+=(s32 i)
        {
            xASSERT(_owner != 0);
            xASSERT(i >= -(int)_owner->_max_size);
            _it = (_it + (u32)i) & _owner->_max_size_mask;
            return *this;
        }
        iterator& operator++() { return *this += 1; }
        bool operator==(const iterator& o) const { return _it == o._it && _owner == o._owner; }
        bool operator!=(const iterator& o) const { return !(*this == o); }
    };

    void init(u32 size, u32 memTag)
    {
        xASSERT(size > 0);
        set_capacity(size);
        _buffer = (T*)xMemAlloc(gActiveHeap, _max_size * (u32)sizeof(T), 0, memTag, 0, "containers.h",
                                "static_queue::init", __LINE__);
        xASSERT(_buffer != 0);
        if (_buffer == nullptr)
        {
            no_storage();
        }
        clear();
    }

    // As init, with the buffer from the tweak store's static allocator.
    void tweak_init(u32 size)
    {
        xASSERT(size > 0);
        set_capacity(size);
        _buffer = (T*)xDebugTweak_StaticAlloc(_max_size * (u32)sizeof(T));
        xASSERT(_buffer != 0);
        if (_buffer == nullptr)
        {
            no_storage();
        }
        clear();
    }

    void clear()
    {
        _first = 0;
        _size = 0;
    }

    // Grows at the front; the new unit is not cleared.
    T& push_front()
    {
        xASSERT(!full());
        _size++;
        _first = (_first - 1) & _max_size_mask;
        return _buffer[_first];
    }

    // Trims the oldest unit.
    void pop_back()
    {
        xASSERT(!empty());
        if (_size > 0)
        {
            _size--;
        }
    }

    T& front()
    {
        xASSERT(!empty());
        return _buffer[_first];
    }

    // Erases a run that starts at the front or ends at the back.
    void erase(const iterator& first, const iterator& last)
    {
        xASSERT((first == begin()) || (last == end()));
        u32 diff = (last._it - first._it) & _max_size_mask;
        xASSERT(diff <= _size);
        if (diff > _size)
        {
            return;
        }
        if (first == begin())
        {
            u32 oldFirst = _first;
            _first = last._it & _max_size_mask;
            _size = (oldFirst + _size - _first) & _max_size_mask;
        }
        else if (last == end())
        {
            _size = (_size - diff) & _max_size_mask;
        }
    }

    iterator begin() { return iterator{_first, this}; }
    iterator end() { return iterator{(_first + _size) & _max_size_mask, this}; }
    iterator create_iterator(u32 index) { return iterator{index & _max_size_mask, this}; }

    u32 size() const { return _size; }
    u32 max_size() const { return _max_size - 1; }
    bool empty() const { return _size == 0; }
    bool full() const { return _size >= max_size(); }

private:
    void set_capacity(u32 size)
    {
        _max_size = 1u << xContainersLog2Floor(size + 1);
        _max_size_mask = _max_size - 1;
    }
    // Without a buffer the queue holds nothing and is always full.
    void no_storage()
    {
        _max_size = 1;
        _max_size_mask = 0;
    }
};

// ---------------------------------------------------------------------------
// Tiered queue

struct tier_queue_allocator
{
    enum
    {
        MAX_BLOCKS = 32,
        FLAG_TAKEN = 1
    };

    struct block_data
    {
        u8 prev; // free blocks form a ring
        u8 next;
        u16 flags;  // FLAG_TAKEN
        void* data; // the block's units, allocated on first use and kept
    };

    block_data* blocks;
    u32 _unit_size;  // bytes a unit, a multiple of 4
    u32 _block_size; // units a block, a power of two
    u32 _block_size_shift;
    u32 _max_blocks; // a power of two, at most MAX_BLOCKS
    u32 _max_blocks_shift;
    u8 head;  // first free block
    u32 size; // blocks taken

    // Allocates the table and every block's memory now, never later.
    void init(u32 unit_size, u32 block_size, u32 max_blocks, u32 memTag);
    void clear();
    // Takes the first free block; at most max_blocks - 1 at once.
    u32 alloc_block(u32 memTag);
    // The block freed last is taken first.
    void free_block(u32 index);
    bool full() const;
    bool valid() const;
    void* get_block(u32 index) const;

    u32 block_size() const { return _block_size; }
    u32 block_size_shift() const { return _block_size_shift; }
    u32 mod_block_size(u32 i) const { return i & (_block_size - 1); }
    // floor(log2(n)), 0 for n <= 1.
    static u32 log2_ceil(u32 n) { return xContainersLog2Floor(n); }
};

template <class T>
struct tier_queue
{
    enum
    {
        SLOTS = 32
    };

    u32 first; // global index of the front (newest) unit
    u32 _size;
    u32 wrap_mask; // 32 * block size - 1
    tier_queue_allocator* alloc;
    u8 blocks[SLOTS]; // the allocator's block index for each slot

    struct iterator
    {
        tier_queue* _owner;
        u32 _index;

        T& operator*() const { return _owner->get_at(_index); }
        T* operator->() const { return &_owner->get_at(_index); }
        iterator operator+(s32 n) const { return iterator{_owner, (_index + (u32)n) & _owner->wrap_mask}; }
        iterator operator-(s32 n) const { return iterator{_owner, (_index - (u32)n) & _owner->wrap_mask}; }
        iterator& operator+=(s32 n)
        {
            _index = (_index + (u32)n) & _owner->wrap_mask;
            return *this;
        }
        iterator& operator-=(s32 n)
        {
            _index = (_index - (u32)n) & _owner->wrap_mask;
            return *this;
        }
        iterator& operator++() { return *this += 1; }
        iterator& operator--() { return *this -= 1; }
        bool operator==(const iterator& o) const { return _index == o._index && _owner == o._owner; }
        bool operator!=(const iterator& o) const { return !(*this == o); }
        u32 global_index() const { return _index; }
    };

    void init(tier_queue_allocator& a)
    {
        xASSERT(a._unit_size >= sizeof(T));
        alloc = &a;
        first = 0;
        _size = 0;
        wrap_mask = SLOTS * a.block_size() - 1;
        for (u32 i = 0; i < SLOTS; i++)
        {
            blocks[i] = 0;
        }
    }

    // Gives back every block that holds a unit, once each.
    void clear()
    {
        if (_size > 0)
        {
            u32 shift = alloc->block_size_shift();
            u32 slot = first >> shift;
            u32 lastSlot = ((first + _size - 1) & wrap_mask) >> shift;
            for (u32 n = 0; n < SLOTS; n++)
            {
                alloc->free_block(blocks[slot]);
                if (slot == lastSlot)
                {
                    break;
                }
                slot = (slot + 1) & (SLOTS - 1);
            }
        }
        first = 0;
        _size = 0;
    }

    // True when a push would need a block and none is free.
    bool front_full() const { return alloc->mod_block_size(first) == 0 && alloc->full(); }

    // Opens a unit at the front (not cleared); reach it with front().
    void push_front(u32 memTag)
    {
        xASSERT(!front_full());
        if (front_full())
        {
            return;
        }
        u32 old = first;
        _size++;
        first = (first - 1) & wrap_mask;
        if (alloc->mod_block_size(old) == 0)
        {
            blocks[first >> alloc->block_size_shift()] = (u8)alloc->alloc_block(memTag);
        }
    }

    // Removes the back (oldest) unit, giving its block back when it empties.
    void pop_back()
    {
        if (_size > 1)
        {
            _size--;
            u32 removed = (first + _size) & wrap_mask;
            if (alloc->mod_block_size(removed) == 0)
            {
                alloc->free_block(blocks[removed >> alloc->block_size_shift()]);
            }
        }
        else
        {
            clear();
        }
    }

    T& get_at(u32 i)
    {
        i &= wrap_mask;
        u32 at = blocks[i >> alloc->block_size_shift()];
        xASSERT(at < alloc->_max_blocks);
        if (at >= alloc->_max_blocks)
        {
            at = 0;
        }
        u8* data = (u8*)alloc->get_block(at);
        xASSERT(data != 0);
        return *(T*)(data + alloc->mod_block_size(i) * alloc->_unit_size);
    }

    T& operator[](s32 i)
    {
        xASSERT((i >= 0) && (i < (int)_size));
        return get_at((first + (u32)i) & wrap_mask);
    }

    T& front()
    {
        xASSERT(!empty());
        return get_at(first);
    }

    T& back()
    {
        xASSERT(!empty());
        return get_at((first + _size - 1) & wrap_mask);
    }

    iterator begin() { return iterator{this, first}; }
    iterator end() { return iterator{this, (first + _size) & wrap_mask}; }
    u32 size() const { return _size; }
    bool empty() const { return _size == 0; }
};

// ---------------------------------------------------------------------------
// Binary search over [first, last) sorted for compare(key, element), which
// returns negative, zero or positive. Returns the match or last.

template <class T, class K, class C>
T* binary_find(T* first, T* last, const K& key, C compare)
{
    T* end = last;
    while (first < last)
    {
        T* mid = first + (last - first) / 2;
        int r = compare(key, *mid);
        if (r < 0)
        {
            last = mid;
        }
        else if (r > 0)
        {
            first = mid + 1;
        }
        else
        {
            return mid;
        }
    }
    return end;
}

#endif
