// Particle batches: the shared record blocks, the systems and their
// drawing-state buckets, the throttle, and the frame's update pass.

#include "xParticleBatch.h"

#include "RwTexture.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "xMemMgr.h"
#include "zGameCalls.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>

namespace
{
// Everything in this unnamed namespace is one shared state for the batches: a system's id is its
// index in the systems array, its description places it in a bucket, and its records sit in blocks
// taken from one common free list.
constexpr u32 kMemTagParticles = eMemMgrTag_Particle;
constexpr int MAX_SYSTEMS = k_XPARBATCH_MAX_SYSTEMS;
constexpr int MAX_SYSTEMS_PER_GROUP = k_XPARBATCH_MAX_SYSTEMS_PER_GROUP;
constexpr int BLOCK_BYTES = k_XPARBATCH_BLOCK_BYTES;
constexpr int BLOCKS = k_XPARBATCH_BLOCKS;
// Both limits are fractions of one, not percentages. Below 0.3 of the block pool free, requests
// shrink for everyone; below 0.75 of a system's own allowance free, that system's requests shrink.
constexpr float SCALE_FREE_PERCENT = 0.3f;
constexpr float SCALE_SYSTEM_FREE_PERCENT = 0.75f;
// A request leaving the system within this much of a block is not
// throttled by the free-block check.
constexpr float kUnthrottledBlockUsage = 0.75f;
// Callbacks and contexts met in one scene, numbered in the order met.
constexpr int kMaxOrdinals = 4 * MAX_SYSTEMS;

// A block is on one list at a time, either the free list or the list of one system, and both use
// the same next link. Its used field counts records, not bytes, so an offset needs the owner's
// stride.
struct block_info
{
    unsigned char* mem;
    int used;
    block_info* next;
};

// Registered system with its live records. units_used is the sum of used over block_list and
// blocks_used is that list's length; code that changes a block must keep both in step, as
// validate_system checks.
struct internal_system
{
    xParticleBatchSystem desc;
    block_info* block_list;
    int blocks_used;
    int units_used;
    int units_per_block;
    // Partly filled block that the next emit writes to, or null when grab_best_block has to
    // search. It must never point to a full or freed block.
    block_info* best_block;
    // Links the systems of one bucket; it has nothing to do with the block list.
    internal_system* next;
    const char* dbgFile;
    int dbgLine;
};

// Systems that draw with the same state, so that one write cursor can serve them all. Systems hold
// no pointer back to their bucket, which lets the bucket arrays be shifted freely.
struct system_bucket
{
    RwTexture* texture;
    u32 rskey;
    int flags;
    u32 order_group;
    s32 order_index;
    internal_system* systems;
};

internal_system systems[MAX_SYSTEMS];
int systems_size = 0;
// One array per layout, kept sorted by compare_bucket_key with no gaps, and only the first
// buckets_size[t] entries are in use. find_bucket's binary search depends on that order.
system_bucket buckets[MAX_PGT][MAX_SYSTEMS];
int buckets_size[MAX_PGT] = {};
block_info block_info_buffer[BLOCKS];
// Null between scenes, and tested as the sign that no scene is active.
unsigned char* block_buffer = nullptr;
block_info* head_free_block = nullptr;
int free_block_count = 0;

const void* ordinals[kMaxOrdinals];
int ordinals_size = 0;

// Compares instead of subtracting, so that unsigned or widely separated values cannot wrap round
// to the wrong sign.
template <typename T>
int sign_of(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The texture's creation number; no texture sorts first.
u64 texture_key(const RwTexture* t)
{
    return t != nullptr ? u64(t->sequence) + 1 : 0;
}

// The order in which this scene first met a callback or context (null is
// 0). Past the table's room every further pointer shares its last number.
u32 ordinal_of(const void* p)
{
    if (p == nullptr)
    {
        return 0;
    }
    // Looking up a pointer also numbers it on first sight, so a mere comparison can add to the
    // table. Numbers start at 1 and stay fixed until the scene changes, which keeps sorted groups
    // consistent.
    for (int i = 0; i < ordinals_size; i++)
    {
        if (ordinals[i] == p)
        {
            return u32(i) + 1;
        }
    }
    if (ordinals_size < kMaxOrdinals)
    {
        ordinals[ordinals_size++] = p;
        return u32(ordinals_size);
    }
    return u32(kMaxOrdinals) + 1;
}

// Callbacks and contexts by the order the scene met them; past the
// table's room (more distinct pointers than any scene has) by address, so
// that distinct ones never compare equal.
int compare_pointers(const void* a, const void* b)
{
    // The left pointer is looked up first, so when both are new it gets the lower number and sorts
    // first. Sorting by meeting order keeps the result independent of where code and data were
    // loaded.
    const u32 oa = ordinal_of(a), ob = ordinal_of(b);
    if (oa != ob)
    {
        return oa < ob ? -1 : 1;
    }
    if (a == b)
    {
        return 0;
    }
    return std::less<const void*>()(a, b) ? -1 : 1;
}

// Packs the state into one sortable number: source blend 5, destination blend 2 and flags 1 give
// 0x05020001. The flags take the low 16 bits, so systems that differ in one of those bits get
// separate buckets.
u32 make_rskey(const ptank_pool::render_state& rs)
{
    return ((rs.src_blend & 0xFF) << 24) | ((rs.dst_blend & 0xFF) << 16) | (u32(rs.flags) & 0xFFFF);
}

// Bucket order: texture, unordered before ordered, order group, order
// index, then blends and flags.
int compare_bucket_key(const RwTexture* ta, int fa, u32 ga, s32 ia, u32 ka, const RwTexture* tb, int fb, u32 gb, s32 ib,
                       u32 kb)
{
    if (int d = sign_of(texture_key(ta), texture_key(tb)))
    {
        return d;
    }
    if (int d = sign_of(fa & ptank_pool::FLAG_ORDERED, fb & ptank_pool::FLAG_ORDERED))
    {
        return d;
    }
    if (int d = sign_of(ga, gb))
    {
        return d;
    }
    if (int d = sign_of(ia, ib))
    {
        return d;
    }
    return sign_of(ka, kb);
}

int compare_to_system(const system_bucket& b, const xParticleBatchSystem& s)
{
    return compare_bucket_key(b.texture, b.flags, b.order_group, b.order_index, b.rskey, s.rs.texture, s.rs.flags,
                              s.order_group, s.order_index, make_rskey(s.rs));
}

// The first bucket of the layout not ordered before the system's key.
system_bucket* find_bucket(const xParticleBatchSystem& s)
{
    system_bucket* first = buckets[s.pool_type];
    system_bucket* last = first + buckets_size[s.pool_type];
    return std::lower_bound(first, last, s, [](const system_bucket& b, const xParticleBatchSystem& key) {
        return compare_to_system(b, key) < 0;
    });
}

bool pool_type_valid(int t)
{
    return t >= 0 && t < MAX_PGT;
}

// Whether a system of this description could join a bucket.
bool bucket_room(const xParticleBatchSystem& s)
{
    const int t = s.pool_type;
    system_bucket* b = find_bucket(s);
    if (b != buckets[t] + buckets_size[t] && compare_to_system(*b, s) == 0)
    {
        return true;
    }
    return buckets_size[t] < MAX_SYSTEMS;
}

// Joins the bucket with the system's key, or opens a new one at its sorted place. A system is
// pushed on the front of the list, so the latest to join is updated first.
bool add_to_bucket(internal_system& isys)
{
    const xParticleBatchSystem& s = isys.desc;
    xASSERT((s.pool_type >= 0) && (s.pool_type < MAX_PGT));
    const int t = s.pool_type;
    system_bucket* b = find_bucket(s);
    if (b == buckets[t] + buckets_size[t] || compare_to_system(*b, s) != 0)
    {
        int& bsize = buckets_size[t];
        xASSERT(bsize < MAX_SYSTEMS);
        if (bsize >= MAX_SYSTEMS)
        {
            return false;
        }
        const int at = int(b - buckets[t]);
        // Moves the later buckets up one slot to open a hole at b. With 5 buckets and an insertion
        // at index 2, the 3 entries from 2 to 4 move to 3 to 5.
        std::memmove(b + 1, b, sizeof(system_bucket) * std::size_t(bsize - at));
        *b = system_bucket{s.rs.texture, make_rskey(s.rs), s.rs.flags, s.order_group, s.order_index, nullptr};
        bsize++;
    }
    isys.next = b->systems;
    b->systems = &isys;
    return true;
}

// Finds the bucket through the system's current description, so this must run before that
// description is changed; with a new key the search would miss the list that holds the system.
void remove_from_bucket(internal_system& isys)
{
    const int t = isys.desc.pool_type;
    system_bucket* end_bucket = buckets[t] + buckets_size[t];
    system_bucket* bucket = find_bucket(isys.desc);
    xASSERT(bucket != end_bucket);
    if (bucket == end_bucket || compare_to_system(*bucket, isys.desc) != 0)
    {
        return;
    }
    internal_system** it = &bucket->systems;
    while (*it != &isys)
    {
        xASSERT(*it != 0);
        if (*it == nullptr)
        {
            return;
        }
        it = &(*it)->next;
    }
    *it = isys.next;
    isys.next = nullptr;
    // An emptied bucket is closed up at once, so each bucket in use has at least one system and
    // the array stays free of gaps.
    if (bucket->systems == nullptr)
    {
        std::memmove(bucket, bucket + 1, sizeof(system_bucket) * std::size_t(end_bucket - bucket - 1));
        buckets_size[t]--;
    }
}

block_info* alloc_block()
{
    xASSERT(head_free_block != 0);
    block_info* b = head_free_block;
    head_free_block = b->next;
    free_block_count--;
    b->next = nullptr;
    b->used = 0;
    return b;
}

// Pushes the block on the free list, which overwrites its next link. The caller must have unlinked
// it, or saved that link, beforehand.
void free_block(block_info* b)
{
    b->used = 0;
    b->next = head_free_block;
    head_free_block = b;
    free_block_count++;
}

// Gives back all the system's blocks, dropping its records, but leaves it registered and in its
// bucket.
void clear_system(internal_system& isys)
{
    block_info* b = isys.block_list;
    while (b != nullptr)
    {
        block_info* next = b->next;
        free_block(b);
        b = next;
    }
    isys.block_list = nullptr;
    isys.blocks_used = 0;
    isys.units_used = 0;
    isys.best_block = nullptr;
}

// Picks the fullest block that still has room, so that new records gather in few blocks while
// thinly filled ones can run empty and return to the pool. A free block is taken only when the
// system's own are all full; null means none was left.
block_info* grab_best_block(internal_system& isys)
{
    if (isys.best_block != nullptr)
    {
        xASSERT(isys.best_block->used < isys.units_per_block);
        return isys.best_block;
    }
    block_info* best = nullptr;
    for (block_info* b = isys.block_list; b != nullptr; b = b->next)
    {
        if (b->used < isys.units_per_block && (best == nullptr || b->used > best->used))
        {
            best = b;
        }
    }
    if (best == nullptr && head_free_block != nullptr)
    {
        best = alloc_block();
        best->next = isys.block_list;
        isys.block_list = best;
        isys.blocks_used++;
    }
    isys.best_block = best;
    return best;
}

// Joins the two least filled blocks when their records fit in one, at most one pair per call. With
// 10 records to a block and blocks holding 9, 3 and 6, s0 ends as the 3 and s1 as the 6; the 3
// records are copied behind the 6, s1 holds 9 and s0 goes back to the free list.
void merge_blocks(internal_system& isys)
{
    xASSERT(isys.blocks_used >= 2);
    block_info* first = isys.block_list;
    if (first == nullptr || first->next == nullptr)
    {
        return;
    }
    block_info* s0 = first->next;
    block_info* s1 = first;
    // s0 must be the smaller of the first two and s1 the other, because the loop below relies on
    // s0 holding no more than s1.
    if (first->used < first->next->used)
    {
        s0 = first;
        s1 = first->next;
    }
    for (block_info* b = first->next->next; b != nullptr; b = b->next)
    {
        if (b->used < s0->used)
        {
            s1 = s0;
            s0 = b;
        }
        else if (b->used < s1->used)
        {
            s1 = b;
        }
    }
    if (s0->used + s1->used > isys.units_per_block)
    {
        return;
    }
    const int stride = isys.desc.stride;
    std::memcpy(s1->mem + std::size_t(s1->used) * std::size_t(stride), s0->mem,
                std::size_t(s0->used) * std::size_t(stride));
    s1->used += s0->used;
    block_info** it = &isys.block_list;
    while (*it != s0)
    {
        it = &(*it)->next;
    }
    *it = s0->next;
    free_block(s0);
    isys.blocks_used--;
}

// Tidies a system after its update callback dropped records: empty blocks are unlinked and freed,
// then one merge is tried.
void refresh_system(internal_system& isys)
{
    // The remembered block may be freed or filled up by the steps below, so it is forgotten first
    // and the next emit searches again.
    isys.best_block = nullptr;
    block_info** it = &isys.block_list;
    while (*it != nullptr)
    {
        block_info* b = *it;
        if (b->used <= 0)
        {
            *it = b->next;
            free_block(b);
            isys.blocks_used--;
        }
        else
        {
            it = &b->next;
        }
    }
    if (isys.blocks_used >= 2)
    {
        merge_blocks(isys);
    }
}

// Asserts the rules a system keeps between operations. Blocks with no records count as an error
// here, so it must not run between an update that emptied a block and the refresh that removes it.
void validate_system(const internal_system& isys)
{
    xASSERT((isys.desc.pool_type >= 0) && (isys.desc.pool_type < MAX_PGT));
    xASSERT(isys.desc.stride > 0);
    xASSERT(isys.desc.stride <= 256);
    xASSERT((isys.desc.stride & 3) == 0);
    xASSERT(isys.desc.update != 0);
    xASSERT((isys.units_used <= 0) == (isys.blocks_used <= 0));
    int blocks_used = 0;
    int units_used = 0;
    for (const block_info* b = isys.block_list; b != nullptr; b = b->next)
    {
        xASSERT(b->used > 0);
        blocks_used++;
        units_used += b->used;
    }
    xASSERT(blocks_used == isys.blocks_used);
    xASSERT(units_used == isys.units_used);
    (void)blocks_used;
    (void)units_used;
}

// A description the batches can hold: a known layout and a stride that
// gives whole records in a block.
bool description_valid(const xParticleBatchSystem& s)
{
    return pool_type_valid(s.pool_type) && s.stride > 0 && s.stride <= 256 && (s.stride & 3) == 0 &&
           s.update != nullptr;
}

// Turns an id into its system, or null when it is out of range. The -1 of a failed registration
// also ends up as null.
internal_system* system_of(int id)
{
    return (id >= 0 && id < systems_size) ? &systems[id] : nullptr;
}

// Drops all records but keeps the systems, their ids and their buckets. The free list is rebuilt
// from nothing, so it does not matter which lists the blocks were on.
void reset_records()
{
    for (int i = 0; i < systems_size; i++)
    {
        internal_system& s = systems[i];
        s.block_list = nullptr;
        s.blocks_used = 0;
        s.units_used = 0;
        s.best_block = nullptr;
    }
    head_free_block = nullptr;
    free_block_count = 0;
    // Without a buffer the free list stays empty, so grab_best_block finds nothing to hand out.
    if (block_buffer == nullptr)
    {
        return;
    }
    // Frees from the last block to the first, because free_block pushes on the front; block 0 is
    // then the first to be handed out.
    for (int i = BLOCKS - 1; i >= 0; i--)
    {
        block_info& b = block_info_buffer[i];
        b.mem = block_buffer + std::size_t(i) * BLOCK_BYTES;
        free_block(&b);
    }
}

// One write cursor of each layout; the frame pass uses the system's.
union layout_cursor
{
    ptank_pool base;
    ptank_pool__color_mat color_mat;
    ptank_pool__color_mat_uv2 color_mat_uv2;
    ptank_pool__pos_color_size pos_color_size;
    ptank_pool__pos_color_size_uv2 pos_color_size_uv2;
    ptank_pool__pos_color_size_rot pos_color_size_rot;
    ptank_pool__pos_color_size_rot_uv2 pos_color_size_rot_uv2;
};

// Puts a fresh cursor of the layout into the storage and returns it as its base, so that nothing
// is carried over from the bucket before. The default case stands for the one layout not named
// above it.
ptank_pool& cursor_of(layout_cursor& c, int type)
{
    switch (type)
    {
    case PGT_COLOR_MAT:
        c.color_mat = ptank_pool__color_mat{};
        return c.color_mat;
    case PGT_COLOR_MAT_UV2:
        c.color_mat_uv2 = ptank_pool__color_mat_uv2{};
        return c.color_mat_uv2;
    case PGT_POS_COLOR_SIZE:
        c.pos_color_size = ptank_pool__pos_color_size{};
        return c.pos_color_size;
    case PGT_POS_COLOR_SIZE_UV2:
        c.pos_color_size_uv2 = ptank_pool__pos_color_size_uv2{};
        return c.pos_color_size_uv2;
    case PGT_POS_COLOR_SIZE_ROT:
        c.pos_color_size_rot = ptank_pool__pos_color_size_rot{};
        return c.pos_color_size_rot;
    default:
        c.pos_color_size_rot_uv2 = ptank_pool__pos_color_size_rot_uv2{};
        return c.pos_color_size_rot_uv2;
    }
}

// Checks come first and nothing is changed until they have passed, so a refused system leaves no
// trace. Systems are not removed singly, so an id stays valid until the scene is entered or left.
int register_system(const xParticleBatchSystem& system, const char* dbgFile, int dbgLine)
{
    if (block_buffer == nullptr)
    {
        return -1; // between scenes: no blocks to hold records
    }
    xASSERT(systems_size < MAX_SYSTEMS);
    if (systems_size >= MAX_SYSTEMS)
    {
        return -1;
    }
    if (!description_valid(system))
    {
        // Runs the asserts on a throwaway system, so that the one that fires names the broken
        // rule. The probe has no blocks or units, which leaves just the description to fail.
        internal_system probe{};
        probe.desc = system;
        validate_system(probe);
        return -1;
    }
    xParticleBatchSystem desc = system;
    // Order values mean nothing for unordered drawing. Clearing them lets two systems that differ
    // only in a leftover order_index share one bucket.
    if ((desc.rs.flags & ptank_pool::FLAG_ORDERED) == 0)
    {
        desc.order_group = 0;
        desc.order_index = 0;
    }
    if (!bucket_room(desc))
    {
        xASSERT(buckets_size[desc.pool_type] < MAX_SYSTEMS);
        return -1;
    }
    const int id = systems_size++;
    internal_system& isys = systems[id];
    isys = internal_system{};
    isys.desc = desc;
    // Whole records that fit in a block; the bytes left over at its end stay unused.
    isys.units_per_block = BLOCK_BYTES / desc.stride;
    isys.dbgFile = dbgFile;
    isys.dbgLine = dbgLine;
    add_to_bucket(isys);
    validate_system(isys);
    return id;
}

// Group order of descriptions: layout, texture, blends, flags, the draw
// order when the first is ordered, stride, callback and context.
int compare_systems(const xParticleBatchSystem& a, const xParticleBatchSystem& b)
{
    if (int d = sign_of(int(a.pool_type), int(b.pool_type)))
    {
        return d;
    }
    if (int d = sign_of(texture_key(a.rs.texture), texture_key(b.rs.texture)))
    {
        return d;
    }
    if (int d = sign_of(a.rs.src_blend, b.rs.src_blend))
    {
        return d;
    }
    if (int d = sign_of(a.rs.dst_blend, b.rs.dst_blend))
    {
        return d;
    }
    if (int d = sign_of(a.rs.flags, b.rs.flags))
    {
        return d;
    }
    // The flags compared equal just above, so if a is ordered, b is too. For unordered systems the
    // order values are skipped, and descriptions that differ only there count as the same.
    if ((a.rs.flags & ptank_pool::FLAG_ORDERED) != 0)
    {
        if (int d = sign_of(a.order_group, b.order_group))
        {
            return d;
        }
        if (int d = sign_of(a.order_index, b.order_index))
        {
            return d;
        }
    }
    if (int d = sign_of(a.stride, b.stride))
    {
        return d;
    }
    if (int d = compare_pointers(reinterpret_cast<const void*>(a.update), reinterpret_cast<const void*>(b.update)))
    {
        return d;
    }
    return compare_pointers(a.context, b.context);
}
} // namespace

// Must run before systems are added, since registration is refused while there is no block buffer.
// It also forgets the previous scene's systems, buckets and pointer numbers, so older ids no
// longer hold.
void xParticleBatchSceneEnter()
{
    block_buffer =
        static_cast<unsigned char*>(xMemAlloc(gActiveHeap, u32(BLOCKS) * u32(BLOCK_BYTES), 0, kMemTagParticles, 0,
                                              "xParticleBatch.cpp", "xParticleBatchSceneEnter", __LINE__));
    xASSERT(block_buffer != 0);
    systems_size = 0;
    for (int& n : buckets_size)
    {
        n = 0;
    }
    ordinals_size = 0;
    xParticleBatchReset();
}

void xParticleBatchSceneExit()
{
    // The blocks go with the scene's heap level: forget them and every
    // system, so that nothing registers or writes into them before the
    // next scene enters.
    block_buffer = nullptr;
    systems_size = 0;
    for (int& n : buckets_size)
    {
        n = 0;
    }
    ordinals_size = 0;
    // Runs after the buffer pointer is cleared, so the free list is left empty instead of being
    // rebuilt over memory that is going away.
    reset_records();
}

void xParticleBatchReset()
{
    reset_records();
}

int xParticleBatchAddSystem(const xParticleBatchSystem& system, const char* dbgFile, int dbgLine)
{
    return register_system(system, dbgFile, dbgLine);
}

// Changes a system in place and keeps its id. Live records survive if the stride stays the same,
// and are then read by the new callback, which must understand their contents.
void xParticleBatchReplaceSystem(int system_id, const xParticleBatchSystem& system)
{
    xASSERT((system_id >= 0) && (system_id < systems_size));
    internal_system* isys = system_of(system_id);
    if (isys == nullptr || !description_valid(system))
    {
        return;
    }
    const xParticleBatchSystem old = isys->desc;
    // Records of another size cannot be read in place, so they are dropped, and the block capacity
    // is worked out anew for the next ones.
    if (system.stride != old.stride)
    {
        clear_system(*isys);
        isys->units_per_block = BLOCK_BYTES / system.stride;
    }
    // The order matters: the old description is needed to find the bucket being left, so it is
    // replaced only after the removal.
    remove_from_bucket(*isys);
    isys->desc = system;
    if (!add_to_bucket(*isys))
    {
        // No drawing state left for the new key: keep the old one.
        isys->desc.pool_type = old.pool_type;
        isys->desc.rs = old.rs;
        isys->desc.order_group = old.order_group;
        isys->desc.order_index = old.order_index;
        // This cannot run out of room: the old bucket either still exists or was closed just now,
        // which freed its slot. The new stride, callback and context stay in force.
        add_to_bucket(*isys);
    }
    validate_system(*isys);
}

// Tells how much of a wanted amount a system should emit now; it reserves nothing. The result is
// fractional, and turning it into whole records is left to the caller.
float xParticleBatchRequest(int system_id, float amount, int max_blocks)
{
    const internal_system* isys = system_of(system_id);
    if (isys == nullptr)
    {
        return 0.0f;
    }
    const float newBlockUsage = (float(isys->units_used) + amount) / float(isys->units_per_block);
    if (max_blocks != 0)
    {
        // With 100 records to a block, max_blocks 4, 200 in use and 100 wanted, usage would be 3
        // blocks, which leaves 0.25 free, so 100 * 0.25 / 0.75 gives about 33. With 350 in use,
        // usage would be 4.5 blocks, and the answer is the remaining 50. A max_blocks of 0 means
        // no limit of its own.
        const float systemFreePercent = 1.0f - newBlockUsage / float(max_blocks);
        if (systemFreePercent < SCALE_SYSTEM_FREE_PERCENT)
        {
            if (systemFreePercent >= 0.0f)
            {
                return amount * systemFreePercent / SCALE_SYSTEM_FREE_PERCENT;
            }
            return float(isys->units_per_block * max_blocks - isys->units_used);
        }
    }
    if (amount < 1.0f)
    {
        return amount;
    }
    if (newBlockUsage <= kUnthrottledBlockUsage)
    {
        return amount;
    }
    // With 15% of the pool free, a request for 20 becomes 20 * 0.15 / 0.3 = 10. With no block free
    // the amount passes unchanged, since the system can then fill only the blocks it already has
    // and Emit limits the rest.
    const float free_percent = float(free_block_count) / float(BLOCKS);
    if (free_block_count == 0 || free_percent >= SCALE_FREE_PERCENT)
    {
        return amount;
    }
    return amount * free_percent / SCALE_FREE_PERCENT;
}

// Reserves records in a single block and returns how many, which may be fewer than asked for. A
// caller that wants the rest must call again until it has enough or gets 0. The records are
// counted as live at once and hold old bytes, so they must be filled in before the next update
// pass. On 0, *mem is left unset.
int xParticleBatchEmit(int system_id, int amount, unsigned char** mem)
{
    xASSERT((system_id >= 0) && (system_id < systems_size));
    xASSERT(amount > 0);
    internal_system* isys = system_of(system_id);
    if (isys == nullptr || amount <= 0)
    {
        return 0;
    }
    block_info* b = grab_best_block(*isys);
    if (b == nullptr)
    {
        return 0;
    }
    *mem = b->mem + std::size_t(b->used) * std::size_t(isys->desc.stride);
    const int room = isys->units_per_block - b->used;
    // The block is now full, so it can no longer be the best one; the next emit looks for another.
    if (amount >= room)
    {
        amount = room;
        isys->best_block = nullptr;
    }
    b->used += amount;
    isys->units_used += amount;
    return amount;
}

// Updates the live records and writes them out for drawing. Buckets are walked in sorted order,
// and the systems of a bucket write through one cursor, which is flushed once at the end.
void xParticleBatchPreRender()
{
    if (block_buffer == nullptr)
    {
        return;
    }
    const float dt = sTimeElapsed;
    for (int t = 0; t < MAX_PGT; t++)
    {
        for (int bi = 0; bi < buckets_size[t]; bi++)
        {
            system_bucket& bucket = buckets[t][bi];
            layout_cursor storage;
            ptank_pool* cursor = nullptr;
            for (internal_system* isys = bucket.systems; isys != nullptr; isys = isys->next)
            {
                if (isys->units_used <= 0)
                {
                    continue;
                }
                // The cursor is set up at the first system with live records, so a bucket without
                // records draws nothing. Any system's state will do, since they share the bucket's
                // key.
                if (cursor == nullptr)
                {
                    cursor = &cursor_of(storage, t);
                    cursor->rs = isys->desc.rs;
                    cursor->order_group = isys->desc.order_group;
                    cursor->order_index = isys->desc.order_index;
                    cursor->reset();
                }
                bool lost = false;
                for (block_info* b = isys->block_list; b != nullptr; b = b->next)
                {
                    xASSERT(b->used > 0);
                    // The callback moves the records on, writes the visible ones to the cursor and
                    // returns how many it keeps. The survivors must be packed at the front of the
                    // block, because only the count is stored.
                    int newused = isys->desc.update(b->mem, b->used, *cursor, dt, isys->desc.context);
                    xASSERT(newused <= b->used);
                    newused = std::clamp(newused, 0, b->used);
                    // Applies the difference while b->used still has the old count: going from 60
                    // to 45 takes 15 off the total.
                    isys->units_used += newused - b->used;
                    if (newused < b->used)
                    {
                        lost = true;
                    }
                    b->used = newused;
                }
                // Waits until the block loop is done, because refreshing frees and relinks blocks
                // and would break the walk along next.
                if (lost)
                {
                    refresh_system(*isys);
                }
            }
            if (cursor != nullptr)
            {
                cursor->flush();
            }
        }
    }
}

// Recounts the free list to check the running count, then lists the systems that hold records. The
// Blocks column is records divided by block capacity, not blocks held: 150 records at 100 to a
// block print as 1.50 even if they are spread over three blocks.
void xParticleBatchDebugCB()
{
    int numFreeBlocks = 0;
    for (const block_info* b = head_free_block; b != nullptr; b = b->next)
    {
        numFreeBlocks++;
    }
    xASSERT(numFreeBlocks == free_block_count);
    xprintf("\nParticle Blocks free: %d\n", free_block_count);
    const float free_percent = float(free_block_count) / float(BLOCKS);
    if (free_block_count == 0)
    {
        xprintf("NO FREE BLOCKS\n");
    }
    else if (free_percent < SCALE_FREE_PERCENT)
    {
        xprintf("Reducing new particle requests to %f\n", double(free_percent / SCALE_FREE_PERCENT));
    }
    xprintf("Blocks Units Name\n");
    xprintf("------ ----- ----------\n");
    for (int i = 0; i < systems_size; i++)
    {
        const internal_system& s = systems[i];
        if (s.units_used > 0)
        {
            xprintf("%6.2f %5d %s:%d\n", double(float(s.units_used) / float(s.units_per_block)), s.units_used,
                    s.dbgFile != nullptr ? s.dbgFile : "", s.dbgLine);
        }
    }
}

int xParticleBatchUnitsUsed(int system_id)
{
    const internal_system* s = system_of(system_id);
    return s != nullptr ? s->units_used : 0;
}

int xParticleBatchBlocksUsed(int system_id)
{
    const internal_system* s = system_of(system_id);
    return s != nullptr ? s->blocks_used : 0;
}

int xParticleBatchFreeBlocks()
{
    return free_block_count;
}

int xParticleBatchSystemCount()
{
    return systems_size;
}

// Allocates one byte per system id from the active heap. create_system refuses to work until this
// has run.
void xParticleBatchGroup::create()
{
    elements = static_cast<unsigned char*>(xMemAlloc(gActiveHeap, MAX_SYSTEMS_PER_GROUP, 0, kMemTagParticles, 0,
                                                     "xParticleBatch.cpp", "xParticleBatchGroup::create", __LINE__));
    elements_size = 0;
}

// Returns the id of an equal system already in the group, or registers a new one. Callers with
// equal descriptions therefore share records and limits, and the debug file and line remain those
// of the first.
int xParticleBatchGroup::create_system(const xParticleBatchSystem& system, const char* dbgFile, int dbgLine)
{
    if (elements == nullptr)
    {
        return -1;
    }
    unsigned char* first = elements;
    unsigned char* last = elements + elements_size;
    unsigned char* it = std::lower_bound(first, last, system, [](unsigned char id, const xParticleBatchSystem& key) {
        return compare_systems(systems[id].desc, key) < 0;
    });
    if (it != last && compare_systems(systems[*it].desc, system) == 0)
    {
        return *it;
    }
    xASSERT(elements_size < MAX_SYSTEMS_PER_GROUP);
    if (elements_size >= MAX_SYSTEMS_PER_GROUP)
    {
        return -1;
    }
    const int id = xParticleBatchAddSystem(system, dbgFile, dbgLine);
    if (id < 0)
    {
        return -1;
    }
    elements[elements_size++] = static_cast<unsigned char>(id);
    // The ids are sorted by the descriptions they refer to, not by number, because the binary
    // search above needs that order. Changing the description of a system in the group could break
    // it.
    std::sort(elements, elements + elements_size,
              [](unsigned char a, unsigned char b) { return compare_systems(systems[a].desc, systems[b].desc) < 0; });
    return id;
}

// ---- development tweaks ---------------------------------------------------------

#ifdef X_DEBUG
namespace
{
// What the tweaks of one system edit, kept apart from the live description until on_reload applies
// it.
struct reload_context
{
    xParticleBatchGroup* group;
    int* system_id;
    bool privatized;
    u32 texture; // asset id, 0 for none
    unsigned int blend_src;
    unsigned int blend_dst;
    unsigned int flags;
};

// Label and value lists run in parallel, so entry i of one belongs to entry i of the other, and
// both must keep the 11 entries passed to the select tweaks.
const char* const kBlendLabels[] = {"ZERO",      "ONE",          "SRCCOLOR",   "INVSRCCOLOR",
                                    "SRCALPHA",  "INVSRCALPHA",  "DESTALPHA",  "INVDESTALPHA",
                                    "DESTCOLOR", "INVDESTCOLOR", "SRCALPHASAT"};
const unsigned int kBlendValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

u32 texture_asset_id(const RwTexture* t)
{
    if (t == nullptr)
    {
        return 0;
    }
    // The scene's texture asset whose data is this texture.
    const u32 rwtx = xFourCC("RWTX");
    const s32 n = xSTAssetCountByType(rwtx);
    for (s32 i = 0; i < n; i++)
    {
        if (xSTFindAssetByType(rwtx, i) == t)
        {
            PKRAssetTOCInfo info{};
            return xSTGetAssetInfoByType(rwtx, i, &info) ? info.aid : 0;
        }
    }
    return 0;
}

// Builds a description from the live one plus the edited fields. The first real change registers a
// separate system and points the owner's id at it, as the group's system may be shared by others;
// later changes replace that private system in place. If registering fails, the id stays as it was
// and the next change tries again.
void on_reload(const tweak_info& ti)
{
    reload_context* c = static_cast<reload_context*>(ti.context);
    internal_system* isys = c != nullptr && c->system_id != nullptr ? system_of(*c->system_id) : nullptr;
    if (isys == nullptr)
    {
        return;
    }
    xParticleBatchSystem desc = isys->desc;
    desc.rs.texture =
        c->texture != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(c->texture, xFourCC("RWTX"))) : nullptr;
    desc.rs.src_blend = c->blend_src;
    desc.rs.dst_blend = c->blend_dst;
    const int bits = ptank_pool::FLAG_NOZTEST | ptank_pool::FLAG_BRIGHT;
    // Takes just the two editable bits from the tweak and keeps the others, such as the ordered
    // flag, from the live system.
    desc.rs.flags = (desc.rs.flags & ~bits) | (int(c->flags) & bits);
    if (std::memcmp(&desc, &isys->desc, sizeof(desc)) == 0)
    {
        return;
    }
    if (!c->privatized)
    {
        const int id = xParticleBatchAddSystem(desc, "xParticleBatch", 846);
        if (id >= 0)
        {
            *c->system_id = id;
            c->privatized = true;
        }
        return;
    }
    xParticleBatchReplaceSystem(*c->system_id, desc);
}
} // namespace
#endif

// Does nothing unless X_DEBUG is defined. The id is kept by address, since a reload may rewrite
// it, so the variable must outlive the tweaks.
void xParticleBatchGroup::add_tweaks(int* system_id, const char* prefix)
{
#ifdef X_DEBUG
    xASSERT(system_id != 0);
    if (system_id == nullptr)
    {
        return;
    }
    xASSERT((*system_id >= 0) && (*system_id < systems_size));
    const internal_system* isys = system_of(*system_id);
    if (isys == nullptr)
    {
        return;
    }
    reload_context* c = static_cast<reload_context*>(xDebugTweak_StaticAlloc(u32(sizeof(reload_context))));
    if (c == nullptr)
    {
        return;
    }
    *c = reload_context{this,
                        system_id,
                        false,
                        texture_asset_id(isys->desc.rs.texture),
                        isys->desc.rs.src_blend,
                        isys->desc.rs.dst_blend,
                        unsigned(isys->desc.rs.flags)};
    // Static because its address is handed to each tweak and has to stay valid after this function
    // returns.
    static const tweak_callback kReload = tweak_callback::create(on_reload);
    char name[192];
    std::snprintf(name, sizeof(name), "%scontext-> texture", prefix);
    xDebugAddTweak(name, &c->texture, 0u, 0xFFFFFFFFu, &kReload, c, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%scontext-> blend_src", prefix);
    xDebugAddSelectTweak(name, &c->blend_src, const_cast<const char**>(kBlendLabels), kBlendValues, 11, &kReload, c,
                         DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%scontext-> blend_dst", prefix);
    xDebugAddSelectTweak(name, &c->blend_dst, const_cast<const char**>(kBlendLabels), kBlendValues, 11, &kReload, c,
                         DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sDisable Z-Test", prefix);
    xDebugAddFlagTweak(name, &c->flags, ptank_pool::FLAG_NOZTEST, &kReload, c, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sBright", prefix);
    xDebugAddFlagTweak(name, &c->flags, ptank_pool::FLAG_BRIGHT, &kReload, c, DTF_BUFFER);
#else
    (void)system_id;
    (void)prefix;
#endif
}
