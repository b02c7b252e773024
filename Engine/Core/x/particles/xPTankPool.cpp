// The particle tank pool: tanks per scene in six vertex layouts, lent per
// frame through the write cursors and drawn sorted.

#include "xPTankPool.h"

#include "RpPTank.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iAsync.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xGraph.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xRenderState.h"
#include "xScene.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr u32 kMemTagParticles = eMemMgrTag_Particle;
// Flags above the low 16 bits belong to the pool. grab_block masks a borrower's flags with 0xFFFF
// before storing them, so a borrower cannot set these.
constexpr int kGrabbed = 0x10000;         // grabbed this frame
constexpr int kTextureReleased = 0x20000; // texture already taken away
constexpr f32 kPi = 3.14159265358979323846f;

// One slot of a group. It keeps its place in the group's array for the whole scene, while next
// links it into at most one bucket. A grabbed slot is in no bucket until xPTankPoolRender sorts it
// back.
struct ptank_context
{
    ptank_context* next;
    RpAtomic* ptank;
    int flags; // low 16 bits: the last borrower's render flags
    u32 src_blend, dst_blend;
    u32 order_group;
    s32 order_index;
    u32 sequence_index;
};

// The first size of the max_size slots hold a tank. Buckets 0 and 1 are for tanks without a
// texture; each later one holds a single combination of texture, blends and depth-test bit. used
// counts the grabs since the last render.
struct group_data
{
    int max_size;
    u32 create_flags;
    ptank_context* ptanks;
    ptank_context** buckets;
    int size;
    int used;
    int buckets_used;
};

// Indexed by ptank_group_type, so the rows must stay in the enum's order, as must counts in
// init_groups. The sizes are filled in per scene.
group_data groups[MAX_PGT] = {
    {0, 0x8000A, nullptr, nullptr, 0, 0, 0}, {0, 0x8A, nullptr, nullptr, 0, 0, 0},
    {0, 0x80007, nullptr, nullptr, 0, 0, 0}, {0, 0x87, nullptr, nullptr, 0, 0, 0},
    {0, 0x80027, nullptr, nullptr, 0, 0, 0}, {0, 0xA7, nullptr, nullptr, 0, 0, 0},
};

int MAX_PTANKS_COLOR_MAT = 4;
int MAX_PTANKS_COLOR_MAT_UV2 = 8;
int MAX_PTANKS_POS_COLOR_SIZE = 12;
int MAX_PTANKS_POS_COLOR_SIZE_UV2 = 16;
int MAX_PTANKS_POS_COLOR_SIZE_ROT = 12;
int MAX_PTANKS_POS_COLOR_SIZE_ROT_UV2 = 8;
int MAX_PTANKS = 60;
bool inited = false;
u32 current_sequence_index = 0;
int blocks_used[MAX_PGT];

// Packs four characters with the first in the top byte, so "B301" gives 0x42333031. The u8 casts
// keep a negative char from spreading its sign into the higher bytes.
constexpr u32 SceneId(const char (&s)[5])
{
    return (u32(u8(s[0])) << 24) | (u32(u8(s[1])) << 16) | (u32(u8(s[2])) << 8) | u32(u8(s[3]));
}

u32 CurrentSceneId()
{
    // With no current scene the id is 0, which equals none of the packed names, so
    // adjust_block_sizes picks the ordinary limits.
    const xScene* s = zSceneGetBase(zGlobalsGet().sceneCur);
    return s ? s->sceneID : 0;
}

void adjust_block_sizes()
{
    const u32 id = CurrentSceneId();
    const bool big = id == SceneId("B301") || id == SceneId("B311") || id == SceneId("B312");
    MAX_PTANKS_COLOR_MAT = big ? 24 : 4;
    MAX_PTANKS_COLOR_MAT_UV2 = big ? 4 : 8;
    MAX_PTANKS_POS_COLOR_SIZE = 12;
    MAX_PTANKS_POS_COLOR_SIZE_UV2 = 16;
    MAX_PTANKS_POS_COLOR_SIZE_ROT = 12;
    MAX_PTANKS_POS_COLOR_SIZE_ROT_UV2 = 8;
    // Ordinary scenes get 4 + 8 + 12 + 16 + 12 + 8 = 60 tanks, the three named ones 24 + 4 + 12 +
    // 16 + 12 + 8 = 76. The sum has to follow the limits, because init_groups sizes its allocation
    // by it and xPTankPoolRender its sort array.
    MAX_PTANKS = MAX_PTANKS_COLOR_MAT + MAX_PTANKS_COLOR_MAT_UV2 + MAX_PTANKS_POS_COLOR_SIZE +
                 MAX_PTANKS_POS_COLOR_SIZE_UV2 + MAX_PTANKS_POS_COLOR_SIZE_ROT + MAX_PTANKS_POS_COLOR_SIZE_ROT_UV2;
}

// The draw order's texture key: the texture's creation number, which does
// not depend on where the texture happens to sit in memory.
u32 TextureKey(const RwTexture* t)
{
    return t ? t->sequence : 0;
}

void push(ptank_context*& head, ptank_context* c)
{
    c->next = head;
    head = c;
}

// Rebuilds the buckets from the current texture, blends and flags of the group's tanks. This also
// puts back the tanks that grab_block unlinked, so it must not run while one is still on loan.
void sort_buckets(group_data& g)
{
    for (int i = 0; i < g.buckets_used; i++)
    {
        g.buckets[i] = nullptr;
    }
    g.buckets_used = 2;
    for (int i = 0; i < g.size; i++)
    {
        ptank_context* c = &g.ptanks[i];
        RwTexture* tex = RpPTankAtomicGetTexture(c->ptank);
        if (!tex)
        {
            push(g.buckets[c->flags & 1], c);
            continue;
        }
        // The tanks of a bucket share one key, so comparing with the front one is enough. At worst
        // each tank opens its own bucket, which still fits the max_size + 2 heads allocated.
        int b = 2;
        for (; b < g.buckets_used; b++)
        {
            const ptank_context* front = g.buckets[b];
            xASSERT(front != 0);
            if (front && RpPTankAtomicGetTexture(front->ptank) == tex && front->dst_blend == c->dst_blend &&
                front->src_blend == c->src_blend && (front->flags & 1) == (c->flags & 1))
            {
                break;
            }
        }
        if (b == g.buckets_used)
        {
            g.buckets[b] = nullptr;
            g.buckets_used++;
        }
        // Pushing to the front reverses slot order: if slots 0 and 3 share a key, the bucket reads
        // 3, 0 and slot 3 is lent first.
        push(g.buckets[b], c);
    }
}

void init_groups()
{
    adjust_block_sizes();
    const int counts[MAX_PGT] = {MAX_PTANKS_COLOR_MAT,          MAX_PTANKS_COLOR_MAT_UV2,
                                 MAX_PTANKS_POS_COLOR_SIZE,     MAX_PTANKS_POS_COLOR_SIZE_UV2,
                                 MAX_PTANKS_POS_COLOR_SIZE_ROT, MAX_PTANKS_POS_COLOR_SIZE_ROT_UV2};
    for (int i = 0; i < MAX_PGT; i++)
    {
        groups[i].max_size = counts[i];
        xASSERT(groups[i].max_size > 0);
    }
    // One allocation serves all groups. Each takes max_size contexts and then max_size + 2 bucket
    // heads, so 60 tanks need 60 contexts and 60 + 12 = 72 pointers.
    const u32 bytes =
        u32(MAX_PTANKS) * u32(sizeof(ptank_context)) + u32(MAX_PTANKS + 2 * MAX_PGT) * u32(sizeof(ptank_context*));
    u8* mem = static_cast<u8*>(
        xMemAlloc(gActiveHeap, bytes, 0, kMemTagParticles, 0, "xPTankPool.cpp", "init_groups", __LINE__));
    xASSERT(mem != 0);
    for (group_data& g : groups)
    {
        g.size = 0;
        g.used = 0;
        g.ptanks = nullptr;
        g.buckets = nullptr;
        g.buckets_used = 0;
        // Without memory the limit becomes 0, so create_ptanks makes nothing and a later
        // grab_block leaves the cursor invalid instead of touching null arrays.
        if (!mem)
        {
            g.max_size = 0;
            continue;
        }
        g.ptanks = reinterpret_cast<ptank_context*>(mem);
        mem += g.max_size * sizeof(ptank_context);
        g.buckets = reinterpret_cast<ptank_context**>(mem);
        mem += (g.max_size + 2) * sizeof(ptank_context*);
        // Set to the full count so that sort_buckets clears all the raw heads before it lowers the
        // count to 2.
        g.buckets_used = g.max_size + 2;
        sort_buckets(g);
    }
}

// Returns a tank with an identity frame of its own, or null with nothing left allocated. Separate
// arrays are forced for every layout, as the cursors lock each array by itself and step it by its
// own stride.
RpAtomic* create_ptank(u32 flags)
{
    iAsyncLockRWSentry lock;
    RpAtomic* a = RpPTankAtomicCreate(int(ptank_pool::BLOCK_SIZE), flags | rpPTANK_SEPARATE_ARRAYS);
    if (!a)
    {
        return nullptr;
    }
    RwFrame* f = RwFrameCreate();
    if (!f)
    {
        RpPTankAtomicDestroy(a);
        return nullptr;
    }
    RwMatrixSetIdentity(RwFrameGetMatrix(f));
    RpAtomicSetFrame(a, f);
    RpPTankAtomicSetVertexAlpha(a, 1);
    if (flags & rpPTANK_CONSTVTX2TEXCOORDS)
    {
        // With constant coordinates each sprite shows the whole texture, from corner (0, 0) to
        // corner (1, 1).
        RwTexCoords uv[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
        RpPTankAtomicSetConstantVtx2TexCoords(a, uv);
    }
    return a;
}

void destroy_ptank(RpAtomic* a)
{
    if (!a)
    {
        return;
    }
    // Pending frame updates are worked off while the frame still exists. The frame is then
    // detached before it is destroyed, so the atomic does not point at a dead one.
    _rwFrameSyncDirty();
    if (RwFrame* f = RpAtomicGetFrame(a))
    {
        RpAtomicSetFrame(a, nullptr);
        RwFrameDestroy(f);
    }
    RpPTankAtomicDestroy(a);
}

// Makes up to want tanks, clamped to the room left, and returns how many it made; 0 means the
// group is full or memory ran out. size grows only once a tank exists, so a walk over the first
// size slots meets no empty one.
int create_ptanks(group_data& g, int want)
{
    want = std::min(want, g.max_size - g.size);
    int made = 0;
    for (; made < want; made++)
    {
        ptank_context& c = g.ptanks[g.size];
        c = ptank_context{};
        c.ptank = create_ptank(g.create_flags);
        if (!c.ptank)
        {
            xprintf("Ran out of memory allocating PTank\n");
            break;
        }
        // A fresh tank counts as one drawn without the depth test, so grab_block can lend it to a
        // FLAG_NOZTEST borrower without replacing it first.
        c.flags = 1;
        push(g.buckets[0], &c);
        g.size++;
    }
    return made;
}

// Takes `c` out of whichever bucket holds it.
void unlink(group_data& g, ptank_context* c)
{
    for (int b = 0; b < g.buckets_used; b++)
    {
        // p is the link that leads to the current tank, so the head of a bucket and its later
        // members are removed the same way.
        for (ptank_context** p = &g.buckets[b]; *p; p = &(*p)->next)
        {
            if (*p == c)
            {
                *p = c->next;
                c->next = nullptr;
                return;
            }
        }
    }
}

// The borrower's group and index come first, then blends and texture, so within one draw order the
// tanks with equal state end up side by side.
bool compare_ptanks(const ptank_context* a, const ptank_context* b)
{
    if (a->order_group != b->order_group)
    {
        return a->order_group < b->order_group;
    }
    if (a->order_index != b->order_index)
    {
        return a->order_index < b->order_index;
    }
    if (a->dst_blend != b->dst_blend)
    {
        return a->dst_blend < b->dst_blend;
    }
    if (a->src_blend != b->src_blend)
    {
        return a->src_blend < b->src_blend;
    }
    const u32 ta = TextureKey(RpPTankAtomicGetTexture(a->ptank)), tb = TextureKey(RpPTankAtomicGetTexture(b->ptank));
    if (ta != tb)
    {
        return ta < tb;
    }
    // std::sort is not stable, so the grab number settles ties: tanks equal in all else are drawn
    // in the order they were borrowed.
    return a->sequence_index < b->sequence_index;
}

// The test bit is inverted, the write bit is not: 0 gives test without write, 1 neither, 2 both, 3
// write without test.
void SetDepth(int bits)
{
    xRenderStateZModesSet((bits & ptank_pool::FLAG_ZWRITE) ? 1 : 0, (bits & ptank_pool::FLAG_NOZTEST) ? 0 : 1);
}

void render_ptank(const ptank_context& c)
{
    if (c.flags & ptank_pool::FLAG_BRIGHT)
    {
        // The earlier value is handed back right after the draw, because FLAG_BRIGHT is not part
        // of the bucket key and the next borrower of this tank may not want the glow.
        const u32 previous = xFXHighDynamicRangeBrightenPtank(c.ptank, true, -1);
        RpAtomicRender(c.ptank);
        xFXHighDynamicRangeRestorePtank(c.ptank, previous);
    }
    else
    {
        RpAtomicRender(c.ptank);
    }
}

// Strides are in bytes, so the pointer is moved as a u8* and not in units of T.
template <typename T>
inline T* Advance(T* p, s32 stride)
{
    return reinterpret_cast<T*>(reinterpret_cast<u8*>(p) + stride);
}

template <typename T>
inline void Lock(RpAtomic* tank, u32 flag, T*& p, s32& stride)
{
    RpPTankLockStruct ls{};
    RpPTankAtomicLock(tank, &ls, flag, rpPTANK_LOCKWRITE);
    p = reinterpret_cast<T*>(ls.data);
    stride = ls.stride;
}

// The shared step of every cursor's next(): true when the cursor moved
// within its block; otherwise a new block was tried (`valid()` tells).
template <typename Cursor>
inline bool Step(Cursor& c, ptank_group_type type)
{
    // reset() sets used to 0xFFFF, which fails this test, so the first next() goes straight to
    // grabbing. Later the 81st next() finds used at 80, flushes the full block and grabs another.
    if (c.used < ptank_pool::BLOCK_SIZE)
    {
        return true;
    }
    c.flush();
    c.grab_block(type);
    // lock_block() leaves the pointers on slot 0, which is already the caller's current particle,
    // hence the 1. After a failed grab used stays at 80 or more, so another next() tries again.
    if (c.valid())
    {
        c.lock_block();
        c.used = 1;
    }
    return false;
}

// The range is asserted, not enforced: SetRot stores the value as passed. The caller has to wrap
// its angles, for example 3.5 to 3.5 - 2 pi, about -2.78.
void CheckRot(f32 r)
{
    xASSERTMSG(r >= -kPi && r <= kPi, "PTank particle rotation out of bounds [-pi<=r<=pi]");
}
} // namespace

// Lends the cursor one tank, preferring one that already carries the state in rs. On failure ptank
// stays null, which valid() reports. On success the tank leaves its bucket, so no other cursor can
// get it before the next render.
void ptank_pool::grab_block(ptank_group_type type)
{
    xASSERT(inited);
    ptank = nullptr;
    if (!inited || type < 0 || type >= MAX_PGT)
    {
        return;
    }
    group_data& g = groups[type];
    // Here the existing tanks are all on loan, so one more is tried, which can succeed only while
    // size is below max_size.
    if (g.used >= g.size && create_ptanks(g, 1) == 0)
    {
        return;
    }
    RwTexture* const tex = rs.texture;
    ptank_context* found = nullptr;
    // Buckets 0 and 1 hold tanks without a texture, so the search for a match starts at 2. A null
    // rs.texture matches nothing here and takes the path below.
    for (int b = 2; b < g.buckets_used && !found; b++)
    {
        ptank_context* front = g.buckets[b];
        if (front && RpPTankAtomicGetTexture(front->ptank) == tex && front->dst_blend == rs.dst_blend &&
            front->src_blend == rs.src_blend && (front->flags & 1) == (rs.flags & 1))
        {
            found = front;
            // Replaces the low 16 bits and keeps the pool's own: old flags 0 with FLAG_ZWRITE |
            // FLAG_BRIGHT become 0x1000A.
            found->flags = (found->flags & ~0xFFFF) | (rs.flags & 0xFFFF) | kGrabbed;
        }
    }
    if (!found)
    {
        // Going up from bucket 0 uses tanks without a texture first and spares those whose state a
        // later borrower might still match.
        for (int b = 0; b < g.buckets_used && !found; b++)
        {
            found = g.buckets[b];
        }
        if (!found)
        {
            return;
        }
        if ((rs.flags & FLAG_NOZTEST) && !(found->flags & 1))
        {
            // A tank last drawn with the depth test gets a fresh one; when
            // none can be made the old one serves.
            if (RpAtomic* fresh = create_ptank(g.create_flags))
            {
                destroy_ptank(found->ptank);
                found->ptank = fresh;
            }
            else
            {
                xprintf("Ran out of memory allocating PTank\n");
            }
        }
        RpPTankAtomicSetTexture(found->ptank, tex);
        RpPTankAtomicSetBlendModes(found->ptank, RwBlendFunction(rs.src_blend), RwBlendFunction(rs.dst_blend));
        found->src_blend = rs.src_blend;
        found->dst_blend = rs.dst_blend;
        // This also drops kTextureReleased, so that a later xPTankPoolRender can take the new
        // texture away again.
        found->flags = (rs.flags & 0xFFFF) | kGrabbed;
    }
    if (rs.flags & FLAG_ORDERED)
    {
        found->order_group = order_group;
        found->order_index = order_index;
    }
    else
    {
        // Unordered tanks share group 0, index 0. An ordered tank in group 0 with index -1 is
        // drawn before them, one in group 1 after them.
        found->order_group = 0;
        found->order_index = 0;
    }
    found->sequence_index = current_sequence_index++;
    unlink(g, found);
    ptank = found->ptank;
    g.used++;
}

// Ends the write and sets how many particles are drawn: a block left at used = 30 draws 30 of its
// 80. ptank is not cleared, so the cursor needs reset() before its next round of borrowing.
void ptank_pool::unlock_block()
{
    xASSERT(ptank != 0);
    xASSERT(used <= BLOCK_SIZE);
    if (!ptank)
    {
        return;
    }
    RpPTankAtomicUnlock(ptank);
    RpPTankAtomicSetActiveParticlesCount(ptank, int(std::min(used, BLOCK_SIZE)));
}

// Needs a grabbed tank, since ptank is passed on unchecked. Each array is locked by its own call;
// the single unlock in unlock_block ends them together.
void ptank_pool__color_mat::lock_block()
{
    used = 0;
    Lock(ptank, rpPTANK_COLOR, color, stride_color);
    Lock(ptank, rpPTANK_MATRIX, mat, stride_mat);
}

void ptank_pool__color_mat::next()
{
    if (Step(*this, PGT_COLOR_MAT))
    {
        // used is 0 when lock_block() was called directly and not through Step. Slot 0 is then
        // still free, so the pointers must not move yet.
        if (used > 0)
        {
            color = Advance(color, stride_color);
            mat = Advance(mat, stride_mat);
        }
        used++;
    }
}

void ptank_pool__color_mat_uv2::lock_block()
{
    used = 0;
    Lock(ptank, rpPTANK_COLOR, color, stride_color);
    Lock(ptank, rpPTANK_MATRIX, mat, stride_mat);
    Lock(ptank, rpPTANK_VTX2TEXCOORDS, uv, stride_uv);
}

void ptank_pool__color_mat_uv2::next()
{
    if (Step(*this, PGT_COLOR_MAT_UV2))
    {
        if (used > 0)
        {
            color = Advance(color, stride_color);
            mat = Advance(mat, stride_mat);
            // One stride covers both corners of a particle.
            uv = Advance(uv, stride_uv);
        }
        used++;
    }
}

void ptank_pool__pos_color_size::lock_block()
{
    used = 0;
    Lock(ptank, rpPTANK_POSITION, pos, stride_pos);
    Lock(ptank, rpPTANK_COLOR, color, stride_color);
    Lock(ptank, rpPTANK_SIZE, size, stride_size);
}

void ptank_pool__pos_color_size::next()
{
    if (Step(*this, PGT_POS_COLOR_SIZE))
    {
        if (used > 0)
        {
            // The arrays have to move together, or the fields of one particle would land in
            // different slots.
            pos = Advance(pos, stride_pos);
            color = Advance(color, stride_color);
            size = Advance(size, stride_size);
        }
        used++;
    }
}

void ptank_pool__pos_color_size_uv2::lock_block()
{
    used = 0;
    Lock(ptank, rpPTANK_POSITION, pos, stride_pos);
    Lock(ptank, rpPTANK_COLOR, color, stride_color);
    Lock(ptank, rpPTANK_SIZE, size, stride_size);
    Lock(ptank, rpPTANK_VTX2TEXCOORDS, uv, stride_uv);
}

void ptank_pool__pos_color_size_uv2::next()
{
    if (Step(*this, PGT_POS_COLOR_SIZE_UV2))
    {
        if (used > 0)
        {
            pos = Advance(pos, stride_pos);
            color = Advance(color, stride_color);
            size = Advance(size, stride_size);
            uv = Advance(uv, stride_uv);
        }
        used++;
    }
}

void ptank_pool__pos_color_size_rot::lock_block()
{
    used = 0;
    Lock(ptank, rpPTANK_POSITION, pos, stride_pos);
    Lock(ptank, rpPTANK_COLOR, color, stride_color);
    Lock(ptank, rpPTANK_SIZE, size, stride_size);
    Lock(ptank, rpPTANK_2DROTATE, rot, stride_rot);
}

void ptank_pool__pos_color_size_rot::next()
{
    if (Step(*this, PGT_POS_COLOR_SIZE_ROT))
    {
        if (used > 0)
        {
            pos = Advance(pos, stride_pos);
            color = Advance(color, stride_color);
            size = Advance(size, stride_size);
            rot = Advance(rot, stride_rot);
        }
        used++;
    }
}

void ptank_pool__pos_color_size_rot::SetRot(f32 newRot)
{
    CheckRot(newRot);
    *rot = newRot;
}

void ptank_pool__pos_color_size_rot_uv2::lock_block()
{
    used = 0;
    Lock(ptank, rpPTANK_POSITION, pos, stride_pos);
    Lock(ptank, rpPTANK_COLOR, color, stride_color);
    Lock(ptank, rpPTANK_SIZE, size, stride_size);
    Lock(ptank, rpPTANK_2DROTATE, rot, stride_rot);
    Lock(ptank, rpPTANK_VTX2TEXCOORDS, uv, stride_uv);
}

void ptank_pool__pos_color_size_rot_uv2::next()
{
    if (Step(*this, PGT_POS_COLOR_SIZE_ROT_UV2))
    {
        if (used > 0)
        {
            pos = Advance(pos, stride_pos);
            color = Advance(color, stride_color);
            size = Advance(size, stride_size);
            rot = Advance(rot, stride_rot);
            uv = Advance(uv, stride_uv);
        }
        used++;
    }
}

void ptank_pool__pos_color_size_rot_uv2::SetRot(f32 newRot)
{
    CheckRot(newRot);
    *rot = newRot;
}

// Reads the limits from the current scene, so that scene must be set before the call. All tanks
// are made up front; grab_block creates one later only if some are missing here.
void xPTankPoolSceneEnter()
{
    xASSERT(!inited);
    if (inited)
    {
        xPTankPoolSceneExit();
    }
    inited = true;
    current_sequence_index = 0;
    init_groups();
    for (group_data& g : groups)
    {
        const int want = int(f32(g.max_size) + 0.5f);
        create_ptanks(g, want);
        if (g.size != want)
        {
            xprintf("Ran out of memory pre-allocating ptank pools.  This is not fatal, but it's bad.\n");
            xASSERT(want == g.size);
        }
    }
    for (int& b : blocks_used)
    {
        b = 0;
    }
#ifdef X_DEBUG
    for (int i = 0; i < MAX_PGT; i++)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "FX|PTank|blocks_used %d", i);
        xDebugAddTweak(name, &blocks_used[i], 0, 1000, nullptr, nullptr, DTF_READ_ONLY | DTF_BUFFER);
    }
#endif
}

// Destroys the tanks themselves, so no cursor may hold one past this call. With inited false,
// grab_block and xPTankPoolRender turn back early.
void xPTankPoolSceneExit()
{
    xASSERT(inited);
    if (!inited)
    {
        return;
    }
    inited = false;
    for (group_data& g : groups)
    {
        for (int i = 0; i < g.size; i++)
        {
            destroy_ptank(g.ptanks[i].ptank);
            g.ptanks[i].ptank = nullptr;
        }
        g.size = 0;
        g.used = 0;
        g.ptanks = nullptr;
        g.buckets = nullptr;
        g.buckets_used = 0;
    }
}

// Cursors must flush before this call, because unlock_block sets the particle count, and reset()
// after it, because their tanks return to the buckets and may be lent to others.
void xPTankPoolRender()
{
    for (int i = 0; i < MAX_PGT; i++)
    {
#ifdef X_DEBUG
        // The graphs are kept in development builds only: release builds
        // skip naming them.
        char name[64];
        std::snprintf(name, sizeof(name), "FX|PTank|graph|blocks_used %d|", i);
        xDebugGraphAdd(name, groups[i].used);
#endif
        // Taken before used goes back to 0 below, so the count of this frame can still be read
        // during the next.
        blocks_used[i] = groups[i].used;
    }
    xASSERT(inited);
    if (!inited)
    {
        return;
    }
    zRenderStateForPTankPool();
    xFXHighDynamicRangeBrighten(true, false);

    ptank_context** ptanks =
        static_cast<ptank_context**>(xMemPushTemp(u32(MAX_PTANKS) * u32(sizeof(ptank_context*)), kMemTagParticles,
                                                  "xPTankPool.cpp", "xPTankPoolRender", __LINE__));
    xASSERT(ptanks);
    int n = 0;
    for (group_data& g : groups)
    {
        // A group without a grab this frame is skipped whole, so its tanks keep their textures and
        // buckets.
        if (g.used <= 0)
        {
            continue;
        }
        for (int i = 0; i < g.size; i++)
        {
            ptank_context& c = g.ptanks[i];
            if (ptanks && n < MAX_PTANKS)
            {
                ptanks[n++] = &c;
            }
            if (c.flags & kGrabbed)
            {
                // Drawn below; the texture stays for the next frame.
            }
            else if (!(c.flags & kTextureReleased))
            {
                // A tank left idle while its group was in use gives up its texture once. The sort
                // at the end then files it under bucket 0 or 1, where it is taken first.
                RpPTankAtomicSetTexture(c.ptank, nullptr);
                c.flags |= kTextureReleased;
            }
        }
        g.used = 0;
    }
    // Without the temporary array nothing is drawn, but the tanks are still taken back below.
    if (ptanks)
    {
        std::sort(ptanks, ptanks + n, compare_ptanks);
        // Starting at 0 relies on the depth state set up before the loop being test on, write off.
        // SetDepth is then called only where the two depth bits change.
        int running = 0;
        for (int i = 0; i < n; i++)
        {
            ptank_context& c = *ptanks[i];
            if (!(c.flags & kGrabbed))
            {
                continue;
            }
            if ((c.flags & 3) != (running & 3))
            {
                running = c.flags & 3;
                SetDepth(running);
            }
            render_ptank(c);
        }
        if (running & 3)
        {
            SetDepth(0);
        }
        iMemPopTemp(ptanks);
    }
    // Everything drawn goes back to the buckets for the next frame.
    for (group_data& g : groups)
    {
        bool touched = false;
        for (int i = 0; i < g.size; i++)
        {
            if (g.ptanks[i].flags & kGrabbed)
            {
                g.ptanks[i].flags &= ~kGrabbed;
                touched = true;
            }
        }
        // A group without a grabbed tank has complete buckets already and needs no new sort.
        if (touched)
        {
            sort_buckets(g);
        }
    }
    current_sequence_index = 0;
    xFXHighDynamicRangeBrighten(false, false);
}

// An out-of-range type gives 0 here and in the three queries below.
s32 xPTankPoolGroupSize(ptank_group_type type)
{
    return (type >= 0 && type < MAX_PGT) ? groups[type].size : 0;
}

s32 xPTankPoolGroupUsed(ptank_group_type type)
{
    return (type >= 0 && type < MAX_PGT) ? groups[type].used : 0;
}

s32 xPTankPoolGroupMaxSize(ptank_group_type type)
{
    return (type >= 0 && type < MAX_PGT) ? groups[type].max_size : 0;
}

s32 xPTankPoolBlocksUsed(ptank_group_type type)
{
    return (type >= 0 && type < MAX_PGT) ? blocks_used[type] : 0;
}

bool xPTankPoolInited()
{
    return inited;
}
