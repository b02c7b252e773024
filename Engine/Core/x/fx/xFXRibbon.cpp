/*
 * Keeps trails of joints for up to 32 ribbons at a time and draws them as triangle strips. A
 * ribbon is a handle with a configuration; its first insert borrows an activity record, and clear
 * gives the record back. The joints of all ribbons share one packed array, so growing or shrinking
 * one range shifts the ranges of later records. scene_enter must have run before an insert can
 * succeed; after that update_all ages and expires joints, and render_all sorts the ribbons by
 * texture and blend and draws them. Development builds can add a tweak menu and a test spiral to a
 * ribbon.
 */
#include "xFXRibbon.h"

#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
constexpr s32 kActivities = 32;
constexpr u32 kBlockJoints = 32;
// Joint memory is rationed in blocks of 32 joints, so 32 blocks make 1024 joints for all ribbons
// together.
constexpr u32 kBlocks = 32;
constexpr u32 kJoints = kBlockJoints * kBlocks;
// The most joints in one draw call. Render cuts longer runs, and sVerts is sized for two vertices
// per joint.
constexpr u32 kStripMax = 240;
// In the tweak menu's label table below, 5 is src_alpha and 6 is inv_src_alpha, which is ordinary
// alpha blending.
constexpr u32 kBlendSrcDefault = 5;
constexpr u32 kBlendDstDefault = 6;
} // namespace

// One active ribbon's record: its joints lie contiguously, oldest first,
// in the shared joint store at [first, first + count). Records keep their
// ranges in record order, back to back.
struct xFXRibbon::activity
{
    ribbon* owner;
    s32 position;   // slot in the table of activities
    u32 first;      // start of the range in the shared store
    u32 count;      // joints held
    u32 queue_base; // queue index of the oldest joint (block accounting)
    // Curve segment of the joint evaluated last. eval_joint searches from here down to segment 0,
    // so it must be set back to the last segment before a new pass over the joints.
    s32 curve_index;
    // 1 / life_time, which turns an age in seconds into a place between 0 and 1 on the curve.
    f32 ilife;
    // Starts at 0 on activation and runs separately for each activity, so birth times of two
    // ribbons can't be compared with each other.
    u32 clock;   // milliseconds
    u32 life_ms; // lifetime in milliseconds
};

// What the caller's handle points to. It outlives its activity: act is null until the first insert
// and again after clear, while the configuration stays.
struct xFXRibbon::ribbon
{
    // These two matter only with texture_stretch: the coordinate along a strip starts at 1 -
    // texture_offset on the oldest joint and falls by texture_increment_scale spread over the
    // strip's joints.
    f32 texture_offset;
    f32 texture_increment_scale;
    activity* act;
    // A copy of the caller's settings, except that the curve inside is a pointer, so the node
    // array must live as long as the ribbon uses it.
    config cfg;
    bool has_cfg;
    s32 index;   // creation number within the scene, for tweak names
    void* debug; // the tweak menu's record (development builds), or null
};

namespace
{
using xFXRibbon::activity;
using xFXRibbon::joint_data;
using xFXRibbon::ribbon;

activity* sRecords = nullptr;       // kActivities records, in range order
// Sorting and deactivation reorder these pointers, while the records themselves stay put in
// sRecords, because the order of records is the order of the joint ranges.
activity* sTable[kActivities] = {}; // the used ones first
s32 sUsed = 0;
// Set when a ribbon comes, goes or gets new settings, so that an unchanged set isn't sorted again
// every frame.
bool sNeedSort = false;
// The joint memory of every ribbon: kJoints joints with their birth times
// beside them, the first `used` of them taken.
struct joint_store
{
    joint_data* joints = nullptr;
    u32* born = nullptr;
    u32 used = 0;
};
joint_store joint_alloc;
// The sum of BlocksOf over all records. It must not exceed kBlocks; that limit is what keeps the
// shared store from overflowing.
u32 sBlocksUsed = 0;
s32 sCreated = 0;
xFXRibbon_internal::render_log sLog{};

// White at scale 1 from birth to death, so joints keep their own size and alpha for their whole
// life.
const xFXRibbon::curve_node sDefaultCurve[2] = {{0.0f, {255, 255, 255, 255}, 1.0f}, {1.0f, {255, 255, 255, 255}, 1.0f}};

// The test that lets a ribbon take joints, age and draw. The positive life_time also guards the
// division in Apply.
bool Valid(const ribbon* r)
{
    return r != nullptr && r->has_cfg && r->cfg.curve != nullptr && r->cfg.curve_size > 0 && r->cfg.life_time > 0.0f;
}

// Counts the 32-joint blocks that a run of queue indices touches. With base 30 and count 4 the
// indices are 30 to 33, so 33 / 32 - 30 / 32 + 1 = 2 blocks.
u32 BlocksOf(u32 base, u32 count)
{
    return count == 0 ? 0 : (base + count - 1) / kBlockJoints - base / kBlockJoints + 1;
}

// Where record `a`'s range ends in the shared store.
u32 EndOf(const activity* a)
{
    return a->first + a->count;
}

// Opens one slot at the end of `a`'s range, moving later ranges up.
void OpenSlot(activity* a)
{
    // Needs a free joint at the end of the store. insert guarantees it by first counting a block
    // for the new joint, since 32 blocks hold at most 1024 joints.
    const u32 at = EndOf(a);
    const u32 tail = joint_alloc.used - at;
    std::memmove(joint_alloc.joints + at + 1, joint_alloc.joints + at, tail * sizeof(joint_data));
    std::memmove(joint_alloc.born + at + 1, joint_alloc.born + at, tail * sizeof(u32));
    // Unused records shift as well. Their empty ranges must stay in record order, because Activate
    // hands a record out without setting its first.
    for (activity* b = a + 1; b < sRecords + kActivities; b++)
    {
        b->first++;
    }
    a->count++;
    joint_alloc.used++;
}

// Removes `n` joints at the oldest end of `a`'s range.
void DropOldest(activity* a, u32 n)
{
    n = std::min(n, a->count);
    if (n == 0)
    {
        return;
    }
    // Blocks are compared before and after because a drop frees a block only when the oldest index
    // crosses a multiple of 32. Dropping one joint from base 31, count 5 goes from 2 blocks to 1;
    // from base 10 it frees nothing.
    const u32 blocksBefore = BlocksOf(a->queue_base, a->count);
    const u32 at = a->first;
    const u32 tail = joint_alloc.used - at - n;
    std::memmove(joint_alloc.joints + at, joint_alloc.joints + at + n, tail * sizeof(joint_data));
    std::memmove(joint_alloc.born + at, joint_alloc.born + at + n, tail * sizeof(u32));
    for (activity* b = a + 1; b < sRecords + kActivities; b++)
    {
        b->first -= n;
    }
    a->count -= n;
    // The base advances by as much as the count shrinks, so the remaining joints keep their queue
    // indices and the next free index doesn't change.
    a->queue_base += n;
    joint_alloc.used -= n;
    sBlocksUsed -= blocksBefore - BlocksOf(a->queue_base, a->count);
}

// Derives the activity's timing from the configuration, so a life_time of 1.5 gives life_ms 1500.
// A ribbon without an activity is skipped here and gets its values when Activate calls this again.
void Apply(ribbon* r)
{
    activity* a = r->act;
    if (a != nullptr && Valid(r))
    {
        a->ilife = 1.0f / r->cfg.life_time;
        a->life_ms = u32(r->cfg.life_time * 1000.0f);
        sNeedSort = true;
    }
}

// Takes the first unused record in the table. It does nothing if the ribbon already has one, and
// leaves act null if all 32 are taken or the scene has no records, so the caller must check act
// afterwards.
void Activate(ribbon* r)
{
    if (r->act != nullptr || sRecords == nullptr || sUsed >= kActivities)
    {
        return;
    }
    // The count isn't reset here: a free record is expected to be empty, which clear sees to by
    // dropping the joints before Deactivate.
    activity* a = sTable[sUsed];
    a->owner = r;
    a->position = sUsed;
    a->clock = 0;
    a->curve_index = 0;
    sUsed++;
    r->act = a;
    Apply(r);
}

// Swaps the record with the last used one, so the used records stay at the front of the table
// without gaps. This works for the last record too, which then swaps with itself. The joints must
// already be dropped.
void Deactivate(ribbon* r)
{
    activity* a = r->act;
    if (a == nullptr)
    {
        return;
    }
    sUsed--;
    activity* last = sTable[sUsed];
    sTable[a->position] = last;
    sTable[sUsed] = a;
    last->position = a->position;
    a->position = sUsed;
    a->owner = nullptr;
    r->act = nullptr;
    sNeedSort = true;
}

// Newest-first index to a slot of the shared store.
u32 Slot(const activity* a, u32 newest)
{
    // The store runs oldest to newest while callers count from the newest. With first 100 and
    // count 5, index 0 is slot 104 and index 4 is slot 100.
    return a->first + a->count - 1 - newest;
}

// Seconds since the joint (0 the newest) was inserted.
f32 get_age(const ribbon* r, u32 newest)
{
    const activity* a = r->act;
    xASSERTMSG(a != nullptr && a->count != 0, "!empty()");
    // The unsigned difference stays right even if the clock wraps past zero between birth and now.
    return f32(a->clock - joint_alloc.born[Slot(a, newest)]) / 1000.0f;
}

// Gives a joint's color and width by its age: the curve supplies base values, which the joint's
// own alpha and size then multiply. The segment search runs only downwards, so within a pass
// joints must be evaluated from older to newer.
void eval_joint(ribbon* r, u32 newest, xColor_tag& color, f32& width)
{
    activity* a = r->act;
    const xFXRibbon::config& c = r->cfg;
    const u32 slot = Slot(a, newest);
    const f32 age = get_age(r, newest);
    const f32 t = std::min(1.0f, a->ilife * age);
    s32 i = std::min(a->curve_index, s32(c.curve_size) - 2);
    // A single node has no segment to interpolate, so its values hold for the whole life. This has
    // to return before i is used, which is below zero here.
    if (c.curve_size < 2)
    {
        const xFXRibbon::curve_node& n = c.curve[0];
        color = n.color;
        color.a = u8(f32(n.color.a) * joint_alloc.joints[slot].alpha + 0.5f);
        width = n.scale * joint_alloc.joints[slot].size;
        return;
    }
    // As joints get newer t falls, so the search goes on from the previous joint's segment. With
    // node times 0, 0.5 and 1, t = 0.3 moves from segment 1 to segment 0, where f becomes 0.6.
    while (i > 0 && !(t >= c.curve[i].time && t <= c.curve[i + 1].time))
    {
        i--;
    }
    a->curve_index = i;
    const xFXRibbon::curve_node& n0 = c.curve[i];
    const xFXRibbon::curve_node& n1 = c.curve[i + 1];
    const f32 span = n1.time - n0.time;
    // Two nodes at the same time would divide by zero; the earlier node's values are used instead.
    const f32 f = span > 0.0f ? (t - n0.time) / span : 0.0f;
    auto lerp = [f](u8 x, u8 y) { return f32(x) + f * (f32(y) - f32(x)); };
    color.r = u8(lerp(n0.color.r, n1.color.r) + 0.5f);
    color.g = u8(lerp(n0.color.g, n1.color.g) + 0.5f);
    color.b = u8(lerp(n0.color.b, n1.color.b) + 0.5f);
    const f32 alpha = lerp(n0.color.a, n1.color.a) * joint_alloc.joints[slot].alpha + 0.5f;
    color.a = u8(std::max(0.0f, std::min(255.0f, alpha)));
    width = (n0.scale + f * (n1.scale - n0.scale)) * joint_alloc.joints[slot].size;
}

// Scratch space shared by all strips. Each strip is submitted before the next one overwrites it.
RwIm3DVertex sVerts[kStripMax * 2];

// Joints newest-first indices [lo, hi] drawn from the oldest (hi) down.
void render_strip(ribbon* r, u32 lo, u32 hi)
{
    const activity* a = r->act;
    const xFXRibbon::config& c = r->cfg;
    const u32 count = hi - lo + 1;
    const bool stretch = (c.flags & xFXRibbon::texture_stretch) != 0;
    const bool vmajor = (c.flags & xFXRibbon::vmajor) != 0;
    // With offset 0, scale 1 and 4 joints, the coordinates from the oldest joint on are 1, 0.75,
    // 0.5 and 0.25.
    f32 along = 1.0f - r->texture_offset;
    const f32 step = -r->texture_increment_scale / f32(count);
    u32 v = 0;
    // The test comes before the decrement, so the unsigned index can count down to lo = 0 and
    // still end the loop.
    for (u32 k = hi + 1; k-- > lo; v += 2)
    {
        xColor_tag col{};
        f32 w = 0.0f;
        eval_joint(r, k, col, w);
        const u32 slot = Slot(a, k);
        const joint_data& j = joint_alloc.joints[slot];
        // The two edges lie w apart along norm, and pivot sets where the joint sits between them.
        // With w = 2, pivot 0.5 gives +1 and -1, and pivot 0.25 gives +0.5 and -1.5.
        const f32 sa = c.pivot * w;
        const f32 sb = (c.pivot - 1.0f) * w;
        RwIm3DVertex& va = sVerts[v];
        RwIm3DVertex& vb = sVerts[v + 1];
        va = RwIm3DVertex{};
        vb = RwIm3DVertex{};
        va.objVertex = RwV3d{j.loc.x + j.norm.x * sa, j.loc.y + j.norm.y * sa, j.loc.z + j.norm.z * sa};
        vb.objVertex = RwV3d{j.loc.x + j.norm.x * sb, j.loc.y + j.norm.y * sb, j.loc.z + j.norm.z * sb};
        va.color = RwRGBA{col.r, col.g, col.b, col.a};
        vb.color = va.color;
        f32 l = 0.0f;
        if (stretch)
        {
            l = along;
            along += step;
        }
        else
        {
            // By the joint's place in the queue, so the pattern stays put
            // as joints age out.
            l = f32((a->queue_base + (slot - a->first)) & 1);
        }
        if (vmajor)
        {
            va.u = 0.0f;
            vb.u = 1.0f;
            va.v = vb.v = l;
        }
        else
        {
            va.u = vb.u = l;
            va.v = 0.0f;
            vb.v = 1.0f;
        }
    }
    // The log has room for the lengths of the first 8 strips, while the counter below goes on past
    // that.
    if (sLog.strips < 8)
    {
        sLog.strip_joints[sLog.strips] = count;
    }
    sLog.strips++;
    if (RwIm3DTransform(sVerts, count * 2, nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA) != nullptr)
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
}

// Cuts the joints into strips, from the oldest to the newest. Indices count from the newest, so
// `end` is one past the oldest joint still to draw and falls towards 0.
void Render(ribbon* r)
{
    if (!Valid(r) || r->act == nullptr)
    {
        return;
    }
    activity* a = r->act;
    if ((r->cfg.flags & xFXRibbon::bright) != 0)
    {
        xFXHighDynamicRangeBrighten(true, false);
    }
    // Starts the curve search at the last segment, where the oldest joints belong.
    a->curve_index = s32(r->cfg.curve_size) - 2;
    u32 end = a->count;
    // A strip needs two joints, so a single one left over draws nothing.
    while (end > 1)
    {
        u32 count = std::min(end, kStripMax);
        bool broke = false;
        u32 k = 0;
        // Looks from the second oldest joint towards newer ones for a joint flagged to begin a
        // strip of its own. The oldest is left out, since its flag has already taken effect.
        for (u32 i = end - 1; i-- > end - count;)
        {
            if ((joint_alloc.joints[Slot(a, i)].flags & 1) != 0)
            {
                broke = true;
                k = i;
                break;
            }
        }
        if (broke)
        {
            // The strip ends just before the flagged joint k. With 10 joints and a flag at index
            // 6, count is 3, so 7 to 9 are drawn and then 0 to 6.
            count = end - k - 1;
        }
        if (count > 1)
        {
            render_strip(r, end - count, end - 1);
        }
        // After a break the flagged joint opens the next strip and the gap stays open. After a cut
        // for length the boundary joint is drawn in both strips so that no gap shows: 300 joints
        // draw as 60 to 299, then 0 to 60.
        end = broke ? k + 1 : end - count + 1;
    }
}

u32 SortKey(const ribbon* r)
{
    // Rasters by their creation number, untextured last.
    return r->cfg.raster != nullptr ? r->cfg.raster->sequence : 0xffffffffu;
}

// Puts ribbons with the same texture and blend next to each other, which keeps down the state
// changes in render_all. The sort is stable, so ribbons with equal keys keep their order.
void sort_active_ribbons()
{
    if (!sNeedSort || sUsed == 0)
    {
        return;
    }
    std::stable_sort(sTable, sTable + sUsed, [](const activity* x, const activity* y) {
        xASSERTMSG(x->owner != nullptr, "r1 != 0");
        xASSERTMSG(y->owner != nullptr, "r2 != 0");
        const xFXRibbon::config& a = x->owner->cfg;
        const xFXRibbon::config& b = y->owner->cfg;
        const u32 ka = SortKey(x->owner);
        const u32 kb = SortKey(y->owner);
        if (ka != kb)
        {
            return ka < kb;
        }
        if (a.blend_src != b.blend_src)
        {
            return a.blend_src < b.blend_src;
        }
        return a.blend_dst < b.blend_dst;
    });
    // Deactivate finds a record's place in the table through position, so it must be written again
    // after every sort.
    for (s32 i = 0; i < sUsed; i++)
    {
        sTable[i]->position = i;
    }
    sNeedSort = false;
}

// Returns raw memory from the active heap without running constructors, so the contents must be
// assigned before use. The result can be null.
template <typename T>
T* SceneAlloc(u32 count, const char* func, u32 line)
{
    return static_cast<T*>(
        xMemAlloc(gActiveHeap, count * u32(sizeof(T)), 16, eMemMgrTag_FXRibbon, 0, "xFXRibbon.cpp", func, line));
}

// The tweak side of a scene's start and of a frame (development builds).
void DebugSceneEnter();
void DebugUpdate(f32 dt);
} // namespace

void xFXRibbon::scene_enter()
{
    // The last scene's ribbons and their menus are gone.
    xDebugRemoveTweak("FX|Ribbon");
    sRecords = SceneAlloc<activity>(kActivities, __FUNCTION__, __LINE__);
    joint_alloc.joints = SceneAlloc<joint_data>(kJoints, __FUNCTION__, __LINE__);
    joint_alloc.born = SceneAlloc<u32>(kJoints, __FUNCTION__, __LINE__);
    sUsed = 0;
    sNeedSort = false;
    joint_alloc.used = 0;
    sBlocksUsed = 0;
    sCreated = 0;
    sLog = {};
    if (sRecords == nullptr || joint_alloc.joints == nullptr || joint_alloc.born == nullptr)
    {
        xFAIL("No memory for the ribbons of this scene\n");
        // With sRecords null Activate refuses every ribbon, so inserts do nothing for the rest of
        // the scene.
        sRecords = nullptr;
        return;
    }
    for (s32 i = 0; i < kActivities; i++)
    {
        sRecords[i] = activity{};
        sRecords[i].position = i;
        sTable[i] = &sRecords[i];
    }
    xDebugRemoveTweak("FX|Ribbon");
    DebugSceneEnter();
}

void xFXRibbon::scene_exit()
{
    // The menus' records go with the tweak arena at the scene's end.
    xDebugRemoveTweak("FX|Ribbon");
    // Nothing is freed here; the pointers are only dropped, and Activate refuses ribbons until the
    // next scene_enter.
    sRecords = nullptr;
    joint_alloc.joints = nullptr;
    joint_alloc.born = nullptr;
    sUsed = 0;
    sNeedSort = false;
    joint_alloc.used = 0;
    sBlocksUsed = 0;
}

namespace
{
#ifdef X_DEBUG
constexpr u32 kDebugCurveMax = 32;
constexpr u32 kBlendModes = 11;
const char* kBlendLabels[kBlendModes] = {
    "zero",           "one",        "src_color",      "inv_src_color", "src_alpha", "inv_src_alpha", "dest_alpha",
    "inv_dest_alpha", "dest_color", "inv_dest_color", "src_alpha_sat"};
const unsigned int kBlendValues[kBlendModes] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// A ribbon's tweak menu: editable copies of its configuration and of up to
// 32 nodes of its curve, and its joint count.
struct DebugInfo
{
    ribbon* owner;
    char name[32];
    char prefix[128];
    const tweak_callback* cb; // the owner's hooks, told of each change
    void* cb_context;
    xFXRibbon::config cfg;
    xFXRibbon::curve_node curve[kDebugCurveMax];
    unsigned int curve_size;
    unsigned int active_joints;
    unsigned int texture; // asset id of the picked texture, 0 none
    xFXRibbon_internal::test_spiral spiral;
};

// The tweak records of the scene, for the spirals.
constexpr u32 kDebugMax = 64;
// A ribbon beyond these 64 still gets its menu, but DebugUpdate doesn't run its spiral.
DebugInfo* sDebug[kDebugMax] = {};
u32 sDebugCount = 0;

// The scene's textures by name, for the "texture" pick list.
struct TextureTable
{
    const char** names = nullptr;
    unsigned int* ids = nullptr;
    RwRaster** rasters = nullptr;
    u32 count = 0;
};
TextureTable sTextures;

void BuildTextureTable()
{
    sTextures = TextureTable{};
    const u32 type = xFourCC("RWTX");
    const s32 n = xSTAssetCountByType(type);
    if (n <= 0)
    {
        return;
    }
    sTextures.names = SceneAlloc<const char*>(u32(n), __FUNCTION__, __LINE__);
    sTextures.ids = SceneAlloc<unsigned int>(u32(n), __FUNCTION__, __LINE__);
    sTextures.rasters = SceneAlloc<RwRaster*>(u32(n), __FUNCTION__, __LINE__);
    if (sTextures.names == nullptr || sTextures.ids == nullptr || sTextures.rasters == nullptr)
    {
        sTextures = TextureTable{};
        return;
    }
    struct Entry
    {
        const char* name;
        u32 id;
        RwRaster* raster;
    };
    Entry* e = SceneAlloc<Entry>(u32(n), __FUNCTION__, __LINE__);
    if (e == nullptr)
    {
        sTextures = TextureTable{};
        return;
    }
    u32 count = 0;
    for (s32 i = 0; i < n; i++)
    {
        PKRAssetTOCInfo info{};
        // Assets that have no data in memory or no name are passed over, so the final count can be
        // lower than n.
        if (xSTGetAssetInfoByType(type, i, &info) == 0 || info.mempos == nullptr)
        {
            continue;
        }
        const char* name = info.assetname != nullptr ? info.assetname : xSTAssetName(info.aid);
        if (name == nullptr)
        {
            continue;
        }
        e[count++] = Entry{name, info.aid, static_cast<RwTexture*>(info.mempos)->raster};
    }
    // Sorting whole entries keeps name, id and raster together before they are split into the
    // parallel arrays that the pick list takes.
    std::sort(e, e + count, [](const Entry& a, const Entry& b) { return std::strcmp(a.name, b.name) < 0; });
    for (u32 i = 0; i < count; i++)
    {
        sTextures.names[i] = e[i].name;
        sTextures.ids[i] = e[i].id;
        sTextures.rasters[i] = e[i].raster;
    }
    sTextures.count = count;
}

RwRaster* TextureRaster(u32 id)
{
    for (u32 i = 0; i < sTextures.count; i++)
    {
        if (sTextures.ids[i] == id)
        {
            return sTextures.rasters[i];
        }
    }
    return nullptr;
}

u32 TextureId(const RwRaster* raster)
{
    for (u32 i = 0; raster != nullptr && i < sTextures.count; i++)
    {
        if (sTextures.rasters[i] == raster)
        {
            return sTextures.ids[i];
        }
    }
    return 0;
}

// A changed value: the node times ascend with at least 0.001 between
// neighbours, and the edited configuration goes back to the ribbon.
void DebugChanged(const tweak_info& ti)
{
    auto* d = static_cast<DebugInfo*>(ti.context);
    if (d == nullptr || d->owner == nullptr)
    {
        return;
    }
    d->curve_size = std::clamp(d->curve_size, 2u, kDebugCurveMax);
    for (u32 i = 1; i < d->curve_size; i++)
    {
        // Goes forward so that a push carries on through later nodes: times 0.5, 0.2, 0.3 become
        // 0.5, 0.501, 0.502.
        d->curve[i].time = std::max(d->curve[i].time, d->curve[i - 1].time + 0.001f);
    }
    if (d->cfg.life_time < 0.001f)
    {
        d->cfg.life_time = 0.001f;
    }
    // An id that isn't in the table, as when no texture is picked, leaves the raster as it was.
    if (RwRaster* raster = TextureRaster(d->texture))
    {
        d->cfg.raster = raster;
    }
    xFXRibbon::config c = d->cfg;
    // From here on the ribbon reads the menu's own node array, which DebugTakeConfig recognises by
    // its address.
    c.curve = d->curve;
    c.curve_size = d->curve_size;
    ribbon* r = d->owner;
    r->cfg = c;
    r->has_cfg = true;
    Apply(r);
    if (d->cb != nullptr && d->cb->on_change != nullptr)
    {
        // The owner's hook gets a copy of the event with its own context, since the original
        // carries the DebugInfo.
        tweak_info owner = ti;
        owner.context = d->cb_context;
        d->cb->on_change(owner);
    }
}
const tweak_callback kDebugChanged = tweak_callback::create_change(DebugChanged);

// The menu's copies follow a configuration given to the ribbon.
void DebugTakeConfig(ribbon* r)
{
    auto* d = static_cast<DebugInfo*>(r->debug);
    // A configuration whose curve is already the menu's array is left alone; copying would write
    // the nodes onto themselves.
    if (d == nullptr || !r->has_cfg || r->cfg.curve == d->curve)
    {
        return;
    }
    d->cfg = r->cfg;
    d->texture = TextureId(r->cfg.raster);
    d->curve_size = std::min(r->cfg.curve_size, kDebugCurveMax);
    for (u32 i = 0; i < d->curve_size; i++)
    {
        d->curve[i] = r->cfg.curve[i];
    }
    // Nodes past the end repeat the last one, so raising the node count in the menu starts from
    // sensible values. A single-node curve becomes two equal nodes, as the menu works with at
    // least two.
    for (u32 i = d->curve_size; i < kDebugCurveMax; i++)
    {
        d->curve[i] = d->curve_size > 0 ? d->curve[d->curve_size - 1] : xFXRibbon::curve_node{1.0f, {}, 0.0f};
    }
    d->curve_size = std::max(d->curve_size, 2u);
}

void DebugCountJoints(const activity* a)
{
    if (auto* d = static_cast<DebugInfo*>(a->owner->debug))
    {
        d->active_joints = a->count;
    }
}

DebugInfo* NewDebugInfo(ribbon* r)
{
    void* mem = xDebugTweak_StaticAlloc(u32(sizeof(DebugInfo)));
    if (mem == nullptr)
    {
        return nullptr; // no tweak memory left: the ribbon runs untweaked
    }
    auto* d = new (mem) DebugInfo{};
    d->owner = r;
    xFXRibbon_internal::test_spiral& sp = d->spiral;
    sp.bound = true;
    sp.radius_inner = 0.0f;
    sp.radius_outer = 1.0f;
    sp.freq = 5.0f;
    sp.duration = 2.0f;
    sp.orient = 0.0001f;
    sp.random_orient_increase = 0.0f;
    r->debug = d;
    DebugTakeConfig(r);
    if (sDebugCount < kDebugMax)
    {
        sDebug[sDebugCount++] = d;
    }
    return d;
}

// Where the running spiral puts its next joint, and the joint's width
// direction (about the circle's radius by `orient`).
void SpiralJoint(const xFXRibbon_internal::test_spiral& sp, joint_data& j)
{
    xVec3 c = sp.center;
    if (sp.bound)
    {
        xGlobals& g = zGlobalsGet();
        zPlayer* p = g.players.size() > 0 ? g.players[0] : nullptr;
        xEnt* e = p != nullptr ? zPlayerGetEnt(p) : nullptr;
        if (e != nullptr)
        {
            c = *xEntGetPos(e);
        }
    }
    constexpr f32 kTwoPi = 6.2831853f;
    // Swings between 0 and 1, starting at 0. At freq 5 the radius is radius_inner at time 0,
    // radius_outer at 0.1 s and back again at 0.2 s, while the angle makes one turn per duration.
    const f32 swing = 0.5f - 0.5f * std::cos(kTwoPi * sp.freq * sp.time);
    const f32 radius = sp.radius_inner + (sp.radius_outer - sp.radius_inner) * swing;
    const f32 angle = sp.duration > 0.0f ? kTwoPi * sp.time / sp.duration : 0.0f;
    const f32 ca = std::cos(angle);
    const f32 sa = std::sin(angle);
    j.loc.x = c.x + sp.offset.x + radius * ca;
    j.loc.y = c.y + sp.offset.y;
    j.loc.z = c.z + sp.offset.z + radius * sa;
    // A unit vector tilted by orient radians from straight up towards the outside of the circle; 0
    // points along y.
    j.norm.x = std::sin(sp.orient) * ca;
    j.norm.y = std::cos(sp.orient);
    j.norm.z = std::sin(sp.orient) * sa;
    j.size = 1.0f;
    j.alpha = 1.0f;
}

void DebugUpdate(f32 dt)
{
    for (u32 i = 0; i < sDebugCount; i++)
    {
        DebugInfo* d = sDebug[i];
        xFXRibbon_internal::test_spiral& sp = d->spiral;
        if (!sp.active)
        {
            // Held at 0 while idle, so the first joint of the next run is recognised by its time
            // and opens a new strip.
            sp.time = 0.0f;
            continue;
        }
        if (sp.time > sp.duration)
        {
            if (!sp.repeat)
            {
                sp.active = false;
                sp.time = 0.0f;
                continue;
            }
            sp.time = 0.0f;
        }
        joint_data j{};
        SpiralJoint(sp, j);
        j.flags = sp.time == 0.0f ? 1u : 0u; // each run starts a strip of its own
        xFXRibbon::insert(d->owner, j);
        sp.orient += sp.random_orient_increase * xurand();
        sp.time += dt;
    }
}

void DebugSceneEnter()
{
    sDebugCount = 0;
    // Must come before the trial ribbon is set up, because its configuration looks up a texture id
    // and its menu lists the textures.
    BuildTextureTable();
    // A ribbon to try configurations on; it takes no creation number.
    const s32 created = sCreated;
    ribbon* r = xFXRibbon::create(0);
    sCreated = created;
    if (r != nullptr)
    {
        r->index = -1;
        xFXRibbon::set_default_config(r);
        xFXRibbon::add_tweaks(r, nullptr, "Dummy", nullptr, nullptr);
    }
}
#else
void DebugTakeConfig(ribbon*)
{
}
void DebugCountJoints(const activity*)
{
}
void DebugSceneEnter()
{
}
void DebugUpdate(f32)
{
}
#endif
} // namespace

void xFXRibbon::update_all(f32 dt)
{
    // Spirals insert before the clocks advance, so their new joints are already dt old when this
    // update ends.
    DebugUpdate(dt);
    for (s32 i = 0; i < sUsed; i++)
    {
        activity* a = sTable[i];
        ribbon* r = a->owner;
        if (!Valid(r))
        {
            continue;
        }
        DebugCountJoints(a);
        a->clock += u32(dt * 1000.0f);
        // Expires joints from the oldest end. An emptied ribbon keeps its activity, which only
        // clear gives back.
        while (a->count > 0)
        {
            const u32 oldest = a->first;
            if (a->clock - joint_alloc.born[oldest] < a->life_ms)
            {
                break;
            }
            // Holds an expired joint's age at exactly its lifetime. With clock 1500 and life 1000,
            // a joint born at 400 is moved to 500.
            joint_alloc.born[oldest] = a->clock - a->life_ms;
            if (a->count == 1)
            {
                DropOldest(a, 1);
                break;
            }
            // The strip still runs from the expired joint to its younger neighbour. Dropping it
            // now would make the tail jump forward by a whole segment, so it waits until the
            // neighbour has expired too.
            if (a->clock - joint_alloc.born[oldest + 1] < a->life_ms)
            {
                break; // the expired joint stays as the tail, fully aged
            }
            DropOldest(a, 1);
        }
    }
}

void xFXRibbon::render_all()
{
    sLog = {};
    if (sUsed == 0)
    {
        return;
    }
    sort_active_ribbons();
    // Takes 5 and 6 to be the blend state on entry: a ribbon that uses them first sets nothing.
    // The same pair is restored at the end.
    u32 src = kBlendSrcDefault;
    u32 dst = kBlendDstDefault;
    bool first = true;
    RwRaster* raster = nullptr;
    for (s32 i = 0; i < sUsed; i++)
    {
        ribbon* r = sTable[i]->owner;
        if (!Valid(r))
        {
            continue;
        }
        if (r->cfg.blend_src != src || r->cfg.blend_dst != dst)
        {
            src = r->cfg.blend_src;
            dst = r->cfg.blend_dst;
            RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(uintptr_t(src)));
            RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(uintptr_t(dst)));
            sLog.blend_sets++;
        }
        // `first` forces the texture to be set for the first ribbon drawn, even if that is null
        // and equals the starting value of raster.
        if (first || r->cfg.raster != raster)
        {
            raster = r->cfg.raster;
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
            sLog.raster_sets++;
        }
        first = false;
        if (i < 8)
        {
            sLog.drawn[i] = u32(r->index);
        }
        Render(r);
    }
    if (src != kBlendSrcDefault || dst != kBlendDstDefault)
    {
        RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(uintptr_t(kBlendSrcDefault)));
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(uintptr_t(kBlendDstDefault)));
    }
    xFXHighDynamicRangeBrighten(false, false);
}

// The new ribbon has no configuration and takes no joints until it is given one. A nonzero noDebug
// leaves out the tweak record, which add_tweaks can still make later.
xFXRibbon::ribbon* xFXRibbon::create(int noDebug)
{
    void* p = xMemAlloc(gActiveHeap, u32(sizeof(ribbon)), 16, eMemMgrTag_FXRibbon, 0, "xFXRibbon.cpp", __FUNCTION__,
                        __LINE__);
    if (p == nullptr)
    {
        return nullptr;
    }
    ribbon* r = new (p) ribbon{};
    r->texture_offset = 0.0f;
    r->texture_increment_scale = 1.0f;
    r->act = nullptr;
    r->has_cfg = false;
    r->index = sCreated++;
    r->debug = nullptr;
#ifdef X_DEBUG
    if (noDebug == 0)
    {
        NewDebugInfo(r);
    }
#else
    (void)noDebug;
#endif
    return r;
}

void xFXRibbon::set_default_config(ribbon* r)
{
    config c{};
    load_default_config(c);
    set_config(r, c);
}

// May be called while the ribbon is active: Apply refreshes the lifetime and asks for a new sort,
// and joints already held age by the new settings.
void xFXRibbon::set_config(ribbon* r, const config& cfg)
{
    xASSERTMSG(cfg.life_time > 0.0f, "cfg->life_time > 0.0f");
    xASSERTMSG((cfg.pivot >= 0.0f) && (cfg.pivot <= 1.0f), "(cfg->pivot >= 0.0f) && (cfg->pivot <= 1.0f)");
    if (r == nullptr)
    {
        return;
    }
    r->cfg = cfg;
    r->has_cfg = true;
    Apply(r);
    DebugTakeConfig(r);
}

// Points into the ribbon itself, so what it shows changes with the next set_config or menu edit.
const xFXRibbon::config* xFXRibbon::get_config(const ribbon* r)
{
    return r != nullptr && r->has_cfg ? &r->cfg : nullptr;
}

#ifdef X_DEBUG
void xFXRibbon::add_tweaks(ribbon* r, const char* prefix, const char* name, const tweak_callback* cb, void* context)
{
    if (r == nullptr)
    {
        return;
    }
    auto* d = static_cast<DebugInfo*>(r->debug);
    if (d == nullptr && (d = NewDebugInfo(r)) == nullptr)
    {
        return;
    }
    if (name != nullptr && name[0] != '\0')
    {
        std::snprintf(d->name, sizeof(d->name), "%s", name);
    }
    else
    {
        std::snprintf(d->name, sizeof(d->name), "0x%08x", u32(reinterpret_cast<std::uintptr_t>(r)));
    }
    if (prefix != nullptr && prefix[0] != '\0')
    {
        std::snprintf(d->prefix, sizeof(d->prefix), "%s", prefix);
    }
    else
    {
        std::snprintf(d->prefix, sizeof(d->prefix), "FX|Ribbon|%s|", d->name);
    }
    d->cb = cb;
    d->cb_context = context;
    char path[192]; // the prefix and the longest leaf
    // Every call writes into the same buffer, so a returned path holds only until the next call.
    auto at = [&](const char* leaf) {
        std::snprintf(path, sizeof(path), "%s%s", d->prefix, leaf);
        return path;
    };
    xDebugAddTweak(at("active joints"), &d->active_joints, 0u, kJoints, nullptr, d, DTF_BUFFER | DTF_READ_ONLY);
    xDebugAddTweak(at("life_time"), &d->cfg.life_time, 0.001f, 1e9f, &kDebugChanged, d, DTF_BUFFER);
    xDebugAddSelectTweak(at("blend_src"), &d->cfg.blend_src, kBlendLabels, kBlendValues, kBlendModes, &kDebugChanged, d,
                         DTF_BUFFER);
    xDebugAddSelectTweak(at("blend_dst"), &d->cfg.blend_dst, kBlendLabels, kBlendValues, kBlendModes, &kDebugChanged, d,
                         DTF_BUFFER);
    xDebugAddTweak(at("pivot"), &d->cfg.pivot, 0.0f, 1.0f, &kDebugChanged, d, DTF_BUFFER);
    // The masks 1, 2 and 4 are written as numbers here, but drawing tests the named flags, so the
    // two must agree.
    xDebugAddFlagTweak(at("texture_stretch"), &d->cfg.flags, 1u, &kDebugChanged, d, DTF_BUFFER);
    xDebugAddFlagTweak(at("vmajor"), &d->cfg.flags, 2u, &kDebugChanged, d, DTF_BUFFER);
    xDebugAddFlagTweak(at("bright"), &d->cfg.flags, 4u, &kDebugChanged, d, DTF_BUFFER);
    if (sTextures.count > 0)
    {
        xDebugAddSelectTweak(at("texture"), &d->texture, sTextures.names, sTextures.ids, sTextures.count,
                             &kDebugChanged, d, DTF_BUFFER);
    }
    xDebugAddTweak(at("curve nodes"), &d->curve_size, 2u, kDebugCurveMax, &kDebugChanged, d, DTF_BUFFER);
    for (u32 i = 0; i < kDebugCurveMax; i++)
    {
        char leaf[48];
        std::snprintf(leaf, sizeof(leaf), "Curve|%02u|time", i);
        xDebugAddTweak(at(leaf), &d->curve[i].time, 0.0f, 1.0f, &kDebugChanged, d, DTF_BUFFER);
        std::snprintf(leaf, sizeof(leaf), "Curve|%02u|color", i);
        xDebugAddTweak(at(leaf), &d->curve[i].color, &kDebugChanged, d, DTF_BUFFER);
        std::snprintf(leaf, sizeof(leaf), "Curve|%02u|scale", i);
        xDebugAddTweak(at(leaf), &d->curve[i].scale, 0.0f, 100000.0f, &kDebugChanged, d, DTF_BUFFER);
    }
    xFXRibbon_internal::test_spiral& sp = d->spiral;
    // The spiral's values need no change hook, as DebugUpdate reads them afresh on each update.
    xDebugAddTweak(at("Test Spiral|active"), &sp.active, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|repeat"), &sp.repeat, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|center"), &sp.center, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|offset"), &sp.offset, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|radius_inner"), &sp.radius_inner, 0.0f, 1e9f, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|radius_outer"), &sp.radius_outer, 0.0f, 1e9f, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|freq"), &sp.freq, 0.0f, 1e9f, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|duration"), &sp.duration, 0.0f, 1e9f, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|orient"), &sp.orient, -1e9f, 1e9f, nullptr, d, DTF_BUFFER);
    xDebugAddTweak(at("Test Spiral|random_orient_increase"), &sp.random_orient_increase, -1e9f, 1e9f, nullptr, d,
                   DTF_BUFFER);
}
#else
void xFXRibbon::add_tweaks(ribbon*, const char*, const char*, const tweak_callback*, void*)
{
}
#endif

// Adds a joint at the newest end and activates the ribbon if needed. A null ribbon is ignored, and
// the joint is dropped without notice when no activity or no memory can be had.
void xFXRibbon::insert(ribbon* r, const joint_data& j)
{
    if (!Valid(r))
    {
        xASSERTMSG(r == nullptr, "valid()");
        return;
    }
    Activate(r);
    activity* a = r->act;
    if (a == nullptr)
    {
        return; // every activity is taken
    }
    // A new block begins when the ribbon is empty or the next queue index is a multiple of 32.
    auto needsBlock = [a]() { return a->count == 0 || (a->queue_base + a->count) % kBlockJoints == 0; };
    // With every block in use the ribbon gives up its own oldest joints until one of its blocks
    // comes free, which takes at most 32 drops. Other ribbons lose nothing.
    while (needsBlock() && sBlocksUsed >= kBlocks && a->count > 0)
    {
        DropOldest(a, 1);
    }
    if (needsBlock() && sBlocksUsed >= kBlocks)
    {
        return; // all joint memory belongs to other ribbons
    }
    if (needsBlock())
    {
        sBlocksUsed++;
    }
    if (a->count == 0)
    {
        // An empty ribbon holds no blocks, so numbering can restart at 0 without upsetting the
        // block count.
        a->queue_base = 0;
    }
    OpenSlot(a);
    // OpenSlot has already raised the count, so the new slot is the last one in the range.
    const u32 at = EndOf(a) - 1;
    joint_alloc.joints[at] = j;
    joint_alloc.joints[at].flags = j.flags & 1;
    joint_alloc.born[at] = a->clock;
}

// Gives the joints in place, oldest first. The pointer is good only until joints are next added or
// removed, for any ribbon, since that shifts the shared store.
u32 xFXRibbon::joints(ribbon* r, joint_data** first)
{
    const activity* a = r != nullptr ? r->act : nullptr;
    if (a == nullptr || a->count == 0)
    {
        if (first != nullptr)
        {
            *first = nullptr;
        }
        return 0;
    }
    if (first != nullptr)
    {
        *first = joint_alloc.joints + a->first;
    }
    return a->count;
}

void xFXRibbon::clear(ribbon* r)
{
    if (r == nullptr || r->act == nullptr)
    {
        return;
    }
    activity* a = r->act;
    // Has to come before Deactivate: the next ribbon to get this record would otherwise inherit
    // the joints.
    DropOldest(a, a->count);
    Deactivate(r);
}

// Tells whether an activity is held, which stays true after all joints have expired, until clear.
bool xFXRibbon::visible(const ribbon* r)
{
    return r != nullptr && r->act != nullptr;
}

f32 xFXRibbon::time_remaining(const ribbon* r)
{
    const activity* a = r != nullptr ? r->act : nullptr;
    if (a == nullptr || a->count == 0 || !r->has_cfg)
    {
        return 0.0f;
    }
    // Measured on the newest joint, the last to expire. With life_time 2 and a newest joint 500 ms
    // old, 1.5 is left.
    return r->cfg.life_time - f32(a->clock - joint_alloc.born[EndOf(a) - 1]) / 1000.0f;
}

// Both ribbons end up pointing to the same curve nodes, and the target loses its joints and its
// activity.
void xFXRibbon::copy_parameters(const ribbon* r, ribbon* other)
{
    if (r == nullptr || other == nullptr || !r->has_cfg)
    {
        return;
    }
    set_config(other, r->cfg);
    clear(other);
}

void xFXRibbon::load_default_config(config& cfg)
{
    cfg = config{};
    cfg.life_time = 1.0f;
    cfg.blend_src = kBlendSrcDefault;
    cfg.blend_dst = kBlendDstDefault;
    cfg.pivot = 0.5f;
    cfg.flags = 0;
    cfg.curve = sDefaultCurve;
    cfg.curve_size = 2;
    // Null if the texture isn't found; the ribbon is then drawn untextured.
    cfg.raster = get_raster("fx_streak1");
}

RwRaster* xFXRibbon::get_raster(const char* name)
{
    return name != nullptr ? get_raster(xStrHash(name)) : nullptr;
}

RwRaster* xFXRibbon::get_raster(u32 textureID)
{
    const RwTexture* t = static_cast<const RwTexture*>(xSTFindAssetOfType(textureID, xFourCC("RWTX")));
    return t != nullptr ? t->raster : nullptr;
}

void xFXRibbon::move_newest(ribbon* r, const xVec3& loc)
{
    const activity* a = r != nullptr ? r->act : nullptr;
    if (a != nullptr && a->count > 0)
    {
        // Only the position changes. The joint keeps its birth time, so moving it doesn't lengthen
        // its life.
        joint_alloc.joints[EndOf(a) - 1].loc = loc;
    }
}

const xFXRibbon_internal::render_log& xFXRibbon_internal::last_render()
{
    return sLog;
}

void xFXRibbon_internal::eval(xFXRibbon::ribbon* r, u32 newest_index, xColor_tag& color, f32& width)
{
    color = xColor_tag{0, 0, 0, 0};
    width = 0.0f;
    if (Valid(r) && r->act != nullptr && newest_index < r->act->count)
    {
        // A single joint can be asked for in any order, so the downward curve search starts from
        // the last segment each time.
        r->act->curve_index = s32(r->cfg.curve_size) - 2;
        eval_joint(r, newest_index, color, width);
    }
}

bool xFXRibbon::need_update(const ribbon* r)
{
#ifdef X_DEBUG
    const auto* d = r != nullptr ? static_cast<const DebugInfo*>(r->debug) : nullptr;
    // True while a test spiral is running, since it gets its joints from update_all.
    return d != nullptr && d->spiral.active;
#else
    (void)r;
    return false;
#endif
}

xFXRibbon_internal::test_spiral* xFXRibbon_internal::spiral(xFXRibbon::ribbon* r)
{
#ifdef X_DEBUG
    auto* d = r != nullptr ? static_cast<DebugInfo*>(r->debug) : nullptr;
    return d != nullptr ? &d->spiral : nullptr;
#else
    (void)r;
    return nullptr;
#endif
}

u32 xFXRibbon_internal::texture_count()
{
#ifdef X_DEBUG
    return sTextures.count;
#else
    return 0;
#endif
}

const char* xFXRibbon_internal::texture_name(u32 i)
{
#ifdef X_DEBUG
    return i < sTextures.count ? sTextures.names[i] : nullptr;
#else
    (void)i;
    return nullptr;
#endif
}

// Counts ribbons that hold an activity, including those whose joints have all expired.
s32 xFXRibbon_internal::activities_used()
{
    return sUsed;
}

u32 xFXRibbon_internal::blocks_used()
{
    return sBlocksUsed;
}
