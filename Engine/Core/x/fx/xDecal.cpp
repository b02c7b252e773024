/*
 * Keeps a table of surface decals, ages and animates them, and draws them sorted by render state.
 * An emitter takes a slot from create_decal and attaches an atomic or a block of immediate
 * vertices; update then moves, ages and frees decals, and render_all draws the atomics, then the
 * immediate ones in batches. Live decals fill the front of the table without gaps, so freeing one
 * moves the last into its slot. Owner groups link one owner's decals, oldest first, to cap their
 * number. scene_enter must come first, and scene_exit before the scene's heap goes.
 */
#include "xDecal.h"

#include "RpGeometry.h"
#include "RpMatFX.h"
#include "RpSkin.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "containers.h"
#include "iMemMgr.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xRenderState.h"
#include "xResponseCurve.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#ifdef X_DEBUG
#include "xDebugTweak.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xDecal
{
namespace
{
constexpr u32 kSceneTag = 9;
constexpr f32 kTiny = 0.00001f;

// State of the module for one scene. decals[0] to decals[decals_used - 1] are live, and
// render_list holds pointers into that table, so decals_sorted must go false whenever a decal is
// added or moved. An immediate block is either on the immediate_free list or held by one decal.
struct module_state
{
    decal_instance* decals;
    decal_instance** render_list;
    s32 render_list_size;
    s32 decals_used;
    bool decals_sorted;
    immediate_mode_data* immediate_buffer;
    immediate_mode_data* immediate_free;
    pool_list<owner_group_type> owner_groups;
    u32 order_current_place;
    s32 immediate_verts_used;
    s32 immediate_indices_used;
    s32 batches;
    bool entered;
};

module_state sm{};

globals_type sGlobals = {false, 1.9f, 0.5f, true, 0.3f, false, -1, false, false, false, false, false, false, false};
debug_tests_type sTests = {false,
                           true,
                           1.0f,
                           1.0f,
                           10.0f,
                           0.5236f,
                           1.0f,
                           0,
                           0,
                           0.0f,
                           {},
                           false,
                           1.0f,
                           1.0f,
                           1.0f,
                           10.0f,
                           0,
                           0,
                           {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
                           0.0f};

// Blend pairs by blend mode, in the kit's numbering.
const u16 kBlend[3][2] = {
    {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA}, {rwBLENDSRCALPHA, rwBLENDONE}, {rwBLENDONE, rwBLENDONE}};

u32 TexKey(const RwTexture* t)
{
    return t ? t->sequence : 0;
}

u32 DriverKey(const decal_instance& d)
{
    // Creation numbers keep the draw order the same from run to run.
    if (d.driver == nullptr)
    {
        return 0;
    }
    return d.driver_atomic ? d.driver_atomic->sequence : 0xFFFFFFFFu;
}

// Takes a decal out of its owner's list and mends head, tail and neighbours. The last decal out
// erases the group, so a group pointer held across this call may no longer be valid. A second call
// does nothing, because owner_group is then null.
void UnlinkFromGroup(decal_instance& d)
{
    owner_group_type* g = d.owner_group;
    if (g == nullptr)
    {
        return;
    }
    if (d.group_prev)
    {
        d.group_prev->group_next = d.group_next;
    }
    else
    {
        g->head = d.group_next;
    }
    if (d.group_next)
    {
        d.group_next->group_prev = d.group_prev;
    }
    else
    {
        g->tail = d.group_prev;
    }
    d.owner_group = nullptr;
    d.group_prev = d.group_next = nullptr;
    g->size--;
    if (g->size < 1)
    {
        sm.owner_groups.erase(sm.owner_groups.get_iterator(g));
    }
}

// Evicts a decal from its group without destroying it: it stays in the table and no longer counts
// towards the owner's limit. Hold and pause are cleared because update would otherwise skip its
// ageing. An accel_aging of 1 or less leaves the current rate alone.
void queue_removal(decal_instance& d)
{
    UnlinkFromGroup(d);
    d.ec.flags &= ~u32(FLAG_HOLD | FLAG_PAUSE);
    if (d.ec.accel_aging > 1.0f)
    {
        d.age_rate = d.ec.accel_aging;
    }
}

// Appends at the tail, so head is the oldest decal. A null group makes a new one without a search;
// callers must therefore pass the group that find_owner_group gives, or one owner ends up with
// two.
void add_to_owner_group(decal_instance& d, owner_group_type* g)
{
    if (g == nullptr)
    {
        if (sm.owner_groups.full())
        {
            // With no group to spare the decal lives on unlinked and uncounted; remove still finds
            // it, since it compares ec.owner.
            return;
        }
        g = &*sm.owner_groups.push_back();
        *g = owner_group_type{d.ec.owner, 0, 0, nullptr, nullptr};
    }
    if (d.ec.max_owned > g->max_size)
    {
        g->max_size = d.ec.max_owned;
    }
    d.owner_group = g;
    d.group_prev = g->tail;
    d.group_next = nullptr;
    if (g->tail)
    {
        g->tail->group_next = &d;
    }
    else
    {
        g->head = &d;
    }
    g->tail = &d;
    g->size++;
    // A limit below 1 means none. With a limit of 3, the fourth decal makes the size 4 and the
    // oldest is evicted, which brings it back to 3.
    if (g->max_size >= 1 && g->size > g->max_size && g->head != nullptr)
    {
        queue_removal(*g->head);
    }
}

// refresh_decal reads values 0 to 5, four colour channels and two scales, so a shorter curve is
// refused.
bool CurveUsable(const xResponseCurve* c)
{
    return c != nullptr && c->valid() && c->values() >= 6;
}

#ifdef X_DEBUG
// A test's texture: a pick list of the scene's textures (an asset id entry
// without one, as in tests without scene tweaks).
void AddTexturePick(const char* name, u32* id)
{
    const char** labels = nullptr;
    u32* ids = nullptr;
    const int n = zSceneGetTextureTweakMap(labels, ids);
    if (n > 0 && labels != nullptr && ids != nullptr)
    {
        xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(id), labels, ids, unsigned(n), nullptr, nullptr, 0);
    }
    else
    {
        xDebugAddTweak(name, reinterpret_cast<unsigned int*>(id), 0u, 0xffffffffu, nullptr, nullptr, 0);
    }
}

bool sTweaksAdded = false;
// Once a run; each later scene gives the two texture entries its own list
// (the lists live in the scene's memory).
void AddTweaks()
{
    if (sTweaksAdded)
    {
        AddTexturePick("FX|Decals|debug::cast_test::texture", &sTests.cast_texture);
        AddTexturePick("FX|Decals|debug::emit_test::texture", &sTests.emit_texture);
        return;
    }
    sTweaksAdded = true;
    xDebugAddTweak("FX|Decals|Globals|skip_backface", &sGlobals.skip_backface, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|Globals|zbias", &sGlobals.zbias, -100000.0f, 100000.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|Globals|conv_fade_time", &sGlobals.conv_fade_time, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|Globals|skip_facing_away", &sGlobals.skip_facing_away, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|Globals|skip_facing_cos", &sGlobals.skip_facing_cos, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::filter_tri", &sGlobals.filter_tri, -1, 10000, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::invert_normals", &sGlobals.invert_normals, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_hit_tests", &sGlobals.render_hit_tests, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_volume", &sGlobals.render_volume, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_normals", &sGlobals.render_normals, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_tri_face", &sGlobals.render_tri_face, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_tri_intersect", &sGlobals.render_tri_intersect, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_tri_clipped", &sGlobals.render_tri_clipped, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::render_tri_unclipped", &sGlobals.render_tri_unclipped, nullptr, nullptr, 0);
    static const char* kBlendLabels[] = {"average", "add", "bright"};
    static const unsigned int kBlendValues[] = {0, 1, 2};
    debug_tests_type& t = sTests;
    xDebugAddTweak("FX|Decals|debug::cast_test::enable", &t.cast_enable, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::cast_test::track_camera", &t.cast_track_camera, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::cast_test::size", &t.cast_size, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::cast_test::dist_min", &t.cast_dist_min, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::cast_test::dist_max", &t.cast_dist_max, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::cast_test::sweep_arc", &t.cast_sweep_arc, 0.0f, 180.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::cast_test::sweep_speed", &t.cast_sweep_speed, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddSelectTweak("FX|Decals|debug::cast_test::blend_mode", &t.cast_blend_mode, kBlendLabels, kBlendValues, 3,
                         nullptr, nullptr, 0);
    AddTexturePick("FX|Decals|debug::cast_test::texture", &t.cast_texture);
    xDebugAddTweak("FX|Decals|debug::emit_test::cycle", &t.emit_cycle, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::emit_test::life", &t.emit_life, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::emit_test::size", &t.emit_size, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::emit_test::dist_min", &t.emit_dist_min, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::emit_test::dist_max", &t.emit_dist_max, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddSelectTweak("FX|Decals|debug::emit_test::blend_mode", &t.emit_blend_mode, kBlendLabels, kBlendValues, 3,
                         nullptr, nullptr, 0);
    AddTexturePick("FX|Decals|debug::emit_test::texture", &t.emit_texture);
    static const tweak_callback kGo = tweak_callback::create(nullptr, [](const tweak_info&) { emit_test_go(); });
    static const tweak_callback kClear = tweak_callback::create(nullptr, [](const tweak_info&) { emit_test_clear(); });
    xDebugAddTweak("FX|Decals|debug::emit_test::Emit from Camera", "Go!", &kGo, nullptr, 0);
    xDebugAddTweak("FX|Decals|debug::emit_test::Clear", "Go!", &kClear, nullptr, 0);
    for (u32 n = 0; n < 2; n++)
    {
        static const char* kValueNames[7] = {"time", "red", "green", "blue", "alpha", "scale_x", "scale_y"};
        for (u32 v = 0; v < 7; v++)
        {
            char name[96];
            // Each of the two curve points takes seven floats: n = 1 and v = 4 give entry 11, the
            // alpha of the second point, 0 by default. The name sits in a local buffer, unlike the
            // literals above, and is passed with DTF_BUFFER.
            std::snprintf(name, sizeof(name), "FX|Decals|debug::emit_test::curve|%u|%s", n, kValueNames[v]);
            xDebugAddTweak(name, &t.emit_curve[n * 7 + v], 0.0f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
        }
    }
}

xResponseCurve sTestCurve{};

// The camera's matrix: the render view's camera, else the one being drawn.
bool CameraMatrix(xMat4x3& out)
{
    const xCamScreen* screen = zGlobalsGet().screen;
    const RwCamera* cam = screen != nullptr && screen->icam != nullptr ? screen->icam : RwCameraGetCurrentCamera();
    RwFrame* f = cam != nullptr ? RwCameraGetFrame(cam) : nullptr;
    const RwMatrix* m = f != nullptr ? RwFrameGetLTM(f) : nullptr;
    if (m == nullptr)
    {
        return false;
    }
    out = xMat4x3{};
    out.right = xVec3{m->right.x, m->right.y, m->right.z};
    out.up = xVec3{m->up.x, m->up.y, m->up.z};
    out.at = xVec3{m->at.x, m->at.y, m->at.z};
    out.pos = xVec3{m->pos.x, m->pos.y, m->pos.z};
    return true;
}

emit_context TestContext(u32 owner, f32 life, f32 size, f32 dist_min, f32 dist_max, u32 blend, u32 texture)
{
    emit_context ec{};
    ec.owner = owner;
    ec.life = life;
    ec.size = xVec2{size, size};
    // TestEmit starts the projection dist_min in front of the camera, so only the rest is left to
    // cover: 1 to 10 gives 9. Callers emit nothing when this is not positive.
    ec.max_dist = dist_max - dist_min;
    ec.blend_mode = blend;
    ec.texture = texture != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(texture, xFourCC("RWTX"))) : nullptr;
    ec.uv[0] = xVec2{0.0f, 0.0f};
    ec.uv[1] = xVec2{1.0f, 1.0f};
    return ec;
}

constexpr s32 kTestTargets = TARGET_WORLD | TARGET_STATIC | TARGET_DYNAMIC | TARGET_NPCS | TARGET_PLAYERS;

// Projects from `cam` moved `dist_min` along its view, turned `angle`
// about its up axis.
void TestEmit(const emit_context& ec, const xMat4x3& cam, f32 dist_min, f32 angle)
{
    xMat4x3 M = cam;
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    M.at = xVec3{cam.at.x * c + cam.right.x * s, cam.at.y * c + cam.right.y * s, cam.at.z * c + cam.right.z * s};
    M.right = xVec3{cam.right.x * c - cam.at.x * s, cam.right.y * c - cam.at.y * s, cam.right.z * c - cam.at.z * s};
    M.pos = xVec3{cam.pos.x + M.at.x * dist_min, cam.pos.y + M.at.y * dist_min, cam.pos.z + M.at.z * dist_min};
    emit(ec, M, kTestTargets);
}

void RunTests(f32 dt)
{
    debug_tests_type& t = sTests;
    static bool sCasting = false;
    if (sCasting && !t.cast_enable)
    {
        remove(CAST_TEST_OWNER); // switched off: its last decal goes too
    }
    sCasting = t.cast_enable;
    if (t.cast_enable)
    {
        // While the test is on, its decal is replaced on each update, so that it follows the sweep
        // instead of leaving a trail.
        remove(CAST_TEST_OWNER);
        xMat4x3 cam{};
        if (t.cast_track_camera && CameraMatrix(cam))
        {
            t.cast_camera = cam;
        }
        t.cast_phase += t.cast_sweep_speed * dt;
        const emit_context ec = TestContext(CAST_TEST_OWNER, 1000.0f, t.cast_size, t.cast_dist_min, t.cast_dist_max,
                                            t.cast_blend_mode, t.cast_texture);
        if (ec.max_dist > 0.0f)
        {
            TestEmit(ec, t.cast_camera, t.cast_dist_min, t.cast_sweep_arc * std::sin(t.cast_phase));
        }
    }
    if (t.emit_cycle)
    {
        t.emit_wait -= dt;
        if (t.emit_wait <= 0.0f)
        {
            emit_test_go();
            t.emit_wait = t.emit_life;
        }
    }
}
#endif

f32 AgeMultiplier()
{
#ifdef X_DEBUG
    return 1.0f;
#else
    // Decals age faster as memory runs low.
    const f32 f = f32(iMemMgrGetMinFreeSpace());
    if (f >= 307200.0f)
    {
        return 1.0f;
    }
    // Grows in a straight line as free space falls: 307200 gives 1, 204800 gives 3, 102400 gives 5
    // and 0 gives 7, so the two branches meet without a jump.
    return 1.0f + 4.0f * (1.0f - (f - 102400.0f) / 204800.0f);
#endif
}

// Carries a decal along its driver's belt and times its end. conv_translation is a distance along
// the driver's x axis that Conveyed adds at draw time, so the decal's own vertices stay as they
// are.
void update_conveyed_decal(decal_instance& d, f32 dt)
{
    f32 speed = 0.0f, lower = 0.0f, upper = 0.0f;
    if (!zPlatformConveyorBelt(d.driver_ent, &speed, &lower, &upper))
    {
        return;
    }
    d.conv_translation += speed * dt;
    // A leaving decal keeps moving, but its fade is already set. The speed test also keeps the
    // divisions below away from zero.
    if ((d.ec.flags & FLAG_LEAVING_BELT) || std::fabs(speed) <= kTiny)
    {
        return;
    }
    // t is the time until the decal's leading edge meets the belt's end. With speed 2, upper 10,
    // centre 7 and radius 1 it is (10 - 7 - 1) / 2 = 1; at speed -2 with lower 0 and centre 3 it
    // is (0 + 1 - 3) / -2 = 1 as well. Without usable data it stays huge and the decal is left
    // alone.
    f32 t = 1e38f;
    if (d.type == DECAL_TYPE_ATOMIC && d.data != nullptr)
    {
        const RpAtomic* a = static_cast<const RpAtomic*>(d.data);
        const f32 cx = a->boundingSphere.center.x + d.conv_translation;
        const f32 r = a->boundingSphere.radius;
        t = speed > 0.0f ? (upper - cx - r) / speed : (lower + r - cx) / speed;
    }
    else if (d.type == DECAL_TYPE_IMMEDIATE && d.data != nullptr)
    {
        const immediate_mode_data* im = static_cast<const immediate_mode_data*>(d.data);
        t = speed > 0.0f ? (upper - (im->x_max + d.conv_translation)) / speed
                         : (lower - (im->x_min + d.conv_translation)) / speed;
    }
    if (t <= 0.0f)
    {
        // Off the belt: dies now, even if it was held, paused or looping.
        d.ec.flags &= ~u32(FLAG_HOLD | FLAG_LOOP | FLAG_PAUSE);
        d.age = d.ec.life + 1.0f;
    }
    else if (t <= sGlobals.conv_fade_time)
    {
        d.ec.flags &= ~u32(FLAG_HOLD | FLAG_LOOP | FLAG_PAUSE);
        d.ec.flags |= FLAG_LEAVING_BELT;
        // Spends the remaining life in the remaining time: life 10, age 4 and t 0.5 give a rate of
        // 12. The memory multiplier in update is at least 1, so it can only shorten this.
        d.age_rate = (d.ec.life - d.age) / t;
    }
}

bool check_driver_hidden(const decal_instance& d)
{
    if (d.driver_ent == nullptr)
    {
        return false;
    }
    if (!xEntIsVisible(d.driver_ent))
    {
        return true;
    }
    // The decal belongs to driver_atomic. If the entity's model now holds a different atomic, the
    // decal stays hidden until the first one is back.
    const RpAtomic* now = d.driver_ent->model ? d.driver_ent->model->Data : nullptr;
    return now != d.driver_atomic;
}

// Brings decals with the same state together: type, texture, blend pair, then driver. render_all
// needs this order, as it takes atomics from the front of the list and batches only neighbours.
// Creation order breaks ties, because qsort need not keep equal elements in place.
int CompareDecals(const void* pa, const void* pb)
{
    const decal_instance& a = **static_cast<decal_instance* const*>(pa);
    const decal_instance& b = **static_cast<decal_instance* const*>(pb);
    if (a.type != b.type)
    {
        return a.type < b.type ? -1 : 1;
    }
    const u32 ta = TexKey(a.texture), tb = TexKey(b.texture);
    if (ta != tb)
    {
        return ta < tb ? -1 : 1;
    }
    const u32 ba = u32(a.blend_src) << 16 | a.blend_dst, bb = u32(b.blend_src) << 16 | b.blend_dst;
    if (ba != bb)
    {
        return ba < bb ? -1 : 1;
    }
    const u32 da = DriverKey(a), db = DriverKey(b);
    if (da != db)
    {
        return da < db ? -1 : 1;
    }
    return a.order < b.order ? -1 : (a.order > b.order ? 1 : 0);
}

// Depth is tested but not written, so nearer surfaces cover decals while decals do not block one
// another. Brightening is switched on for the one-plus-one pair and off for the others, so
// changing back needs no extra call.
void SetBlend(u16 src, u16 dst)
{
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(std::uintptr_t(0)));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(std::uintptr_t(1)));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(std::uintptr_t(1)));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, reinterpret_cast<void*>(std::uintptr_t(src)));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(std::uintptr_t(dst)));
    xFXHighDynamicRangeBrighten(src == rwBLENDONE && dst == rwBLENDONE, false);
}

// Only a cast: xMat4x3 must match RwMatrix in layout. It drops const, so RenderWare must not write
// through the result unless it is a local copy.
RwMatrix* RwMat(const xMat4x3* m)
{
    return reinterpret_cast<RwMatrix*>(const_cast<xMat4x3*>(m));
}

xMat4x3 Conveyed(const xMat4x3& m, f32 shift)
{
    xMat4x3 out = m;
    if (std::fabs(shift) > kTiny)
    {
        xVec3 dir = m.right;
        // Dividing by the length of the right axis makes the shift independent of scale: length 2
        // and shift 3 give a factor of 1.5 and a move of 3. A zero axis gives no move.
        const f32 len = xVec3Length(&dir);
        if (len > 0.0f)
        {
            dir *= shift / len;
        }
        out.pos += dir;
    }
    return out;
}

// The immediate batch: world or driver-space vertices of consecutive
// decals that share texture, blend and driver.
RwIm3DVertex sBatchVerts[MAX_BATCH_VERTS];
RwImVertexIndex sBatchIndices[MAX_BATCH_INDICES];
// The decal whose driver and belt shift place the whole batch. It points into the table, so it is
// cleared when render_all ends.
const decal_instance* sBatchDecal = nullptr;

void FlushBatch()
{
    if (sm.immediate_verts_used > 0 && sm.immediate_indices_used > 0 && sBatchDecal != nullptr)
    {
        xMat4x3 m;
        // With a driver the vertices are in its space and need its shifted matrix; without one
        // they are world positions and go in with a null matrix. The copy's flags are cleared so
        // that they make no claim, such as identity, about the shifted matrix.
        RwMatrix* ltm = nullptr;
        if (sBatchDecal->driver)
        {
            m = Conveyed(*sBatchDecal->driver, sBatchDecal->conv_translation);
            m.flags = 0;
            ltm = RwMat(&m);
        }
        if (RwIm3DTransform(sBatchVerts, u32(sm.immediate_verts_used), ltm, rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA))
        {
            RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, sBatchIndices, sm.immediate_indices_used);
            RwIm3DEnd();
            sm.batches++;
        }
    }
    sm.immediate_verts_used = 0;
    sm.immediate_indices_used = 0;
}

void RenderAtomicDecal(decal_instance& d)
{
    RpAtomic* a = static_cast<RpAtomic*>(d.data);
    if (a == nullptr || a->geometry == nullptr)
    {
        return;
    }
    RpMaterial* mat = a->geometry->matList.numMaterials > 0 ? a->geometry->matList.materials[0] : nullptr;
    if (mat != nullptr && (d.ec.flags & FLAG_HAS_CURVE))
    {
        const RwRGBA c{d.color[0], d.color[1], d.color[2], d.color[3]};
        RpMaterialSetColor(mat, &c);
    }
    static RwMatrix uvm;
    if (mat != nullptr && (d.ec.flags & FLAG_CURVE_SCALE))
    {
        std::memset(&uvm, 0, sizeof(uvm));
        uvm.right = RwV3d{d.uvmat.right.x, d.uvmat.right.y, 0.0f};
        uvm.up = RwV3d{d.uvmat.up.x, d.uvmat.up.y, 0.0f};
        uvm.at = RwV3d{0.0f, 0.0f, 1.0f};
        uvm.pos = RwV3d{d.uvmat.pos.x, d.uvmat.pos.y, 0.0f};
        RpMatFXMaterialSetUVTransformMatrices(mat, &uvm, nullptr);
    }
    RwCamera* cam = RwCameraGetCurrentCamera();
    RwFrame* frame = RpAtomicGetFrame(a);
    if (d.driver)
    {
        const xMat4x3 m = Conveyed(*d.driver, d.conv_translation);
        xVec3 c{a->boundingSphere.center.x, a->boundingSphere.center.y, a->boundingSphere.center.z};
        xVec3 wc;
        xMat4x3ToWorld(&wc, &m, &c);
        // The largest axis scale keeps the sphere big enough under uneven scaling: axes of 1, 1
        // and 3 turn a radius of 2 into 6.
        f32 scale = std::max({xVec3Length(&m.right), xVec3Length(&m.up), xVec3Length(&m.at)});
        const RwSphere s{{wc.x, wc.y, wc.z}, a->boundingSphere.radius * scale};
        if (cam && RwCameraFrustumTestSphere(cam, &s) == rwSPHEREOUTSIDE)
        {
            return;
        }
        RpHAnimHierarchy* h = a->skinHierarchy;
        RwMatrix* saved = nullptr;
        if (h)
        {
            // A skinned decal borrows the driver's bone matrices, which follow its root matrix in
            // memory. That array is the driver's, so the hierarchy's own pointer is put back after
            // drawing.
            saved = h->pMatrixArray;
            h->pMatrixArray = RwMat(d.driver + 1);
        }
        if (frame)
        {
            // Asking for the matrix first settles a dirty frame; a later update could otherwise
            // overwrite the one written here. The frame's own transform is bypassed, so the cached
            // world sphere has to be marked stale too.
            RwFrameGetLTM(frame);
            std::memcpy(&frame->ltm, &m, sizeof(RwMatrix));
            RwMatrixUpdate(&frame->ltm);
        }
        a->worldSphereDirty = 1;
        RpAtomicRender(a);
        if (h)
        {
            h->pMatrixArray = saved;
        }
    }
    else
    {
        const RwSphere s = a->boundingSphere;
        if (cam && RwCameraFrustumTestSphere(cam, &s) == rwSPHEREOUTSIDE)
        {
            return;
        }
        RpAtomicRender(a);
    }
}

void AddToBatch(const decal_instance& d)
{
    const immediate_mode_data* im = static_cast<const immediate_mode_data*>(d.data);
    if (im == nullptr || im->vert_size <= 0 || im->index_size <= 0)
    {
        return;
    }
    // The flush comes before sBatchDecal changes, since the pending vertices belong to the old
    // one. A block must fit an empty batch by itself: room is not tested again after the flush.
    if (sm.immediate_verts_used + im->vert_size > MAX_BATCH_VERTS ||
        sm.immediate_indices_used + im->index_size > MAX_BATCH_INDICES)
    {
        FlushBatch();
    }
    sBatchDecal = &d;
    const s32 base = sm.immediate_verts_used;
    for (s32 i = 0; i < im->index_size; i++)
    {
        // Block indices count from the block's first vertex: with 8 vertices already in the batch,
        // index 2 becomes 10.
        sBatchIndices[sm.immediate_indices_used + i] = RwImVertexIndex(base + im->index[i]);
    }
    sm.immediate_indices_used += im->index_size;
    const _xMat3x2& t = d.uvmat;
    for (s32 i = 0; i < im->vert_size; i++)
    {
        RwIm3DVertex& v = sBatchVerts[base + i];
        v = RwIm3DVertex{};
        v.objVertex = RwV3d{im->vert[i].x, im->vert[i].y, im->vert[i].z};
        v.color = RwRGBA{d.color[0], d.color[1], d.color[2], d.color[3]};
        const f32 u = im->uv[i].x, w = im->uv[i].y;
        v.u = u * t.right.x + w * t.up.x + t.pos.x;
        v.v = u * t.right.y + w * t.up.y + t.pos.y;
    }
    sm.immediate_verts_used += im->vert_size;
}
} // namespace

globals_type& globals()
{
    return sGlobals;
}

debug_tests_type& debug_tests()
{
    return sTests;
}

void emit_test_go()
{
#ifdef X_DEBUG
    xMat4x3 cam{};
    if (!CameraMatrix(cam))
    {
        return;
    }
    debug_tests_type& t = sTests;
    emit_context ec = TestContext(EMIT_TEST_OWNER, t.emit_life, t.emit_size, t.emit_dist_min, t.emit_dist_max,
                                  t.emit_blend_mode, t.emit_texture);
    sTestCurve.reset(6, t.emit_curve, 2);
    ec.curve = &sTestCurve;
    if (ec.max_dist > 0.0f)
    {
        TestEmit(ec, cam, t.emit_dist_min, 0.0f);
    }
#endif
}

void emit_test_clear()
{
#ifdef X_DEBUG
    remove(EMIT_TEST_OWNER);
#endif
}

void scene_enter()
{
    sm.decals = static_cast<decal_instance*>(xMemAlloc(gActiveHeap, u32(sizeof(decal_instance) * MAX_DECALS), 0,
                                                       kSceneTag, 0, "xDecal.cpp", "scene_enter", __LINE__));
    sm.render_list = static_cast<decal_instance**>(xMemAlloc(gActiveHeap, u32(sizeof(decal_instance*) * MAX_DECALS), 0,
                                                             kSceneTag, 0, "xDecal.cpp", "scene_enter", __LINE__));
    sm.immediate_buffer =
        static_cast<immediate_mode_data*>(xMemAlloc(gActiveHeap, u32(sizeof(immediate_mode_data) * MAX_IMMEDIATE), 0,
                                                    kSceneTag, 0, "xDecal.cpp", "scene_enter", __LINE__));
    sm.owner_groups.create(MAX_OWNER_GROUPS, kSceneTag);
    // If one of these allocations failed, entered stays false, table_full reports true and
    // create_decal returns null, so the scene runs without decals.
    sm.entered = sm.decals != nullptr && sm.render_list != nullptr && sm.immediate_buffer != nullptr;
    // Cleared before reset, whose first loop would otherwise destroy decals in the newly
    // allocated, unset table.
    sm.decals_used = 0;
    sm.order_current_place = 0;
#ifdef X_DEBUG
    AddTweaks();
#endif
    reset();
}

void reset()
{
    if (!sm.entered)
    {
        return;
    }
    // Working from the end needs no free_decal, since nothing has to move into the gap.
    while (sm.decals_used > 0)
    {
        decal_instance& d = sm.decals[sm.decals_used - 1];
        destroy_decal(d);
        sm.decals_used--;
    }
    sm.immediate_free = nullptr;
    for (s32 i = MAX_IMMEDIATE - 1; i >= 0; i--)
    {
        sm.immediate_buffer[i].next = sm.immediate_free;
        sm.immediate_free = &sm.immediate_buffer[i];
    }
    sm.owner_groups.reset();
    sm.decals_used = 0;
    sm.decals_sorted = true;
    sm.render_list_size = 0;
}

void scene_exit()
{
    if (!sm.entered)
    {
        return;
    }
    // Atomics, their frames and the emitters' callbacks need their teardown while the table still
    // exists; dropping the heap level would not do it.
    while (sm.decals_used > 0)
    {
        destroy_decal(sm.decals[sm.decals_used - 1]);
        sm.decals_used--;
    }
    // The tables go with the scene's heap level.
    sm = module_state{};
}

bool table_full()
{
    return !sm.entered || sm.decals_used >= MAX_DECALS;
}

s32 decals_used()
{
    return sm.decals_used;
}

// The pointer is good until a decal is freed, because another may then move into the slot.
decal_instance* get_decal(s32 index)
{
    return index >= 0 && index < sm.decals_used ? &sm.decals[index] : nullptr;
}

owner_group_type* find_owner_group(u32 owner)
{
    if (!sm.entered)
    {
        return nullptr;
    }
    for (auto it = sm.owner_groups.begin(); it != sm.owner_groups.end(); ++it)
    {
        if (it->owner == owner)
        {
            return &*it;
        }
    }
    return nullptr;
}

s32 owner_groups_used()
{
    return sm.entered ? sm.owner_groups.size() : 0;
}

s32 immediate_free_count()
{
    s32 n = 0;
    for (const immediate_mode_data* b = sm.immediate_free; b; b = b->next)
    {
        n++;
    }
    return n;
}

s32 render_list_size()
{
    return sm.render_list_size;
}

const decal_instance* render_list_at(s32 index)
{
    return index >= 0 && index < sm.render_list_size ? sm.render_list[index] : nullptr;
}

s32 last_batch_count()
{
    return sm.batches;
}

// Unlike max_owned, which evicts the oldest, hard_max_owned refuses the new decal: a limit of 4
// skips the emit once 4 are linked. Evicted decals still in the table do not count. 0 or less
// means no hard limit.
bool check_skip_emit(const emit_context& ec, owner_group_type* group)
{
    return ec.hard_max_owned > 0 && group != nullptr && group->size >= ec.hard_max_owned;
}

// Null when all blocks are in use. Only the counts and bounds are cleared; vertices and indices
// keep their old contents until the caller writes them.
immediate_mode_data* alloc_immediate_data()
{
    immediate_mode_data* b = sm.immediate_free;
    if (b)
    {
        sm.immediate_free = b->next;
        b->next = nullptr;
        b->vert_size = b->index_size = 0;
        b->x_min = b->x_max = 0.0f;
    }
    return b;
}

void free_immediate_data(immediate_mode_data* block)
{
    if (block)
    {
        block->next = sm.immediate_free;
        sm.immediate_free = block;
    }
}

// Fills the next slot with defaults and the emit context. The result is a card without data; an
// emitter that wants it drawn must set type and data before the next render_all, which sorts by
// type.
decal_instance* create_decal(const emit_context& ec, const xMat4x3* driver, owner_group_type* group)
{
    if (table_full())
    {
        return nullptr;
    }
    decal_instance& d = sm.decals[sm.decals_used++];
    sm.decals_sorted = false;
    d = decal_instance{};
    d.ec = ec;
    sm.order_current_place = (sm.order_current_place + 1) % MAX_DECALS;
    d.order = sm.order_current_place;
    d.driver = driver;
    d.texture = ec.texture;
    d.color[0] = d.color[1] = d.color[2] = d.color[3] = 255;
    d.age = 0.0f;
    d.age_rate = 1.0f;
    d.uvmat = _xMat3x2{{1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
    d.type = DECAL_TYPE_CARD;
    if (ec.owner != 0)
    {
        add_to_owner_group(d, group);
    }
    if (d.texture)
    {
        // Clamped because a curve scale below 1 sends texture coordinates outside 0 to 1, where a
        // wrapping texture would repeat.
        RwTextureSetAddressing(d.texture, rwTEXTUREADDRESSCLAMP);
    }
    // A curve must hold the six values; a shorter one is left unread.
    if (ec.curve != nullptr && !CurveUsable(ec.curve))
    {
        xASSERTMSG(false, "decal curve needs 6 values");
        d.ec.curve = nullptr;
    }
    if (d.ec.curve)
    {
        d.ec.flags |= FLAG_HAS_CURVE;
        d.time_start = d.ec.curve->start_t();
        d.time_scale = d.ec.life > 0.0f ? (d.ec.curve->end_t() - d.time_start) / d.ec.life : 0.0f;
    }
    const u32 mode = ec.blend_mode < 3 ? ec.blend_mode : u32(BLEND_MODE_AVERAGE);
    d.blend_src = kBlend[mode][0];
    d.blend_dst = kBlend[mode][1];
    if (mode == BLEND_MODE_BRIGHT && d.texture && d.texture->raster)
    {
        xFXHighDynamicRangeTunePalette(d.texture->raster, 1.0f, false);
    }
    // Sets the curve's colour and scale for age 0, so the decal is right even if drawn before its
    // first update.
    refresh_decal(d);
    return &d;
}

void refresh_decal(decal_instance& d)
{
    if (!(d.ec.flags & FLAG_HAS_CURVE) || d.ec.curve == nullptr)
    {
        return;
    }
    const xResponseCurve& c = *d.ec.curve;
    const f32 frac = d.ec.life > 0.0f ? d.age / d.ec.life : 1.0f;
    // Maps age onto the curve's time: life 4, age 1 and a curve from 0 to 2 give 0.5. A life of 0
    // reads the curve's end.
    const f32 t = d.time_start + frac * (c.end_t() - c.start_t());
    f32 values[16] = {};
    if (c.values() > 16)
    {
        return;
    }
    c.eval_linear(t, values);
    std::memcpy(d.ani, values, sizeof(d.ani));
    // Hidden is worked out anew each time, so a decal that faded or shrank to nothing can come
    // back.
    d.ec.flags &= ~u32(FLAG_HIDDEN);
    if (d.ec.flags & FLAG_CURVE_COLOR)
    {
        for (s32 i = 0; i < 4; i++)
        {
            // Rounds to the nearest step: 0.5 gives 128, and 1 gives 255.5, which is capped at
            // 255.
            const f32 v = std::clamp(d.ani[i], 0.0f, 1.0f) * 255.0f + 0.5f;
            d.color[i] = u8(v > 255.0f ? 255.0f : v);
        }
        if (d.color[3] == 0)
        {
            d.ec.flags |= FLAG_HIDDEN;
        }
        else if (d.ec.blend_mode == BLEND_MODE_BRIGHT)
        {
            // A bright decal's alpha is lifted to the background glow at least. Alpha 0 was tested
            // first, so a fully faded decal stays hidden rather than being lifted.
            const s32 glow = xFXHighDynamicRangeGetBackgroundGlow();
            if (d.color[3] < glow)
            {
                d.color[3] = u8(std::clamp(glow, 0, 255));
            }
        }
    }
    if (d.ec.flags & FLAG_CURVE_SCALE)
    {
        const f32 sx = d.ani[4], sy = d.ani[5];
        if (std::fabs(sx) <= kTiny || std::fabs(sy) <= kTiny)
        {
            d.ec.flags |= FLAG_HIDDEN;
        }
        else
        {
            // Scales the picture about its centre while the mesh stays the same. sx = 2 gives a
            // factor of 0.5 and an offset of 0.25, so u from 0 to 1 reads 0.25 to 0.75 and the
            // texture looks twice as wide. The near-zero test above keeps 1 / sx within bounds.
            d.uvmat.right = xVec2{1.0f / sx, 0.0f};
            d.uvmat.up = xVec2{0.0f, 1.0f / sy};
            d.uvmat.pos = xVec2{0.5f * (1.0f - 1.0f / sx), 0.5f * (1.0f - 1.0f / sy)};
        }
    }
}

// Closes the gap by moving the last decal into this slot. destroy_decal must run first, since this
// neither unlinks the group nor releases the data. Afterwards the caller's reference names the
// moved decal, so loops look at the same index again.
void free_decal(decal_instance& decal)
{
    decal_instance* slot = &decal;
    const s32 idx = s32(slot - sm.decals);
    if (idx < 0 || idx >= sm.decals_used)
    {
        return;
    }
    sm.decals_used--;
    decal_instance* last = &sm.decals[sm.decals_used];
    if (last != slot)
    {
        *slot = *last;
        // Re-point the moved decal's group neighbours at its new slot.
        if (slot->owner_group)
        {
            if (slot->group_prev)
            {
                slot->group_prev->group_next = slot;
            }
            else
            {
                slot->owner_group->head = slot;
            }
            if (slot->group_next)
            {
                slot->group_next->group_prev = slot;
            }
            else
            {
                slot->owner_group->tail = slot;
            }
        }
    }
    sm.decals_sorted = false;
}

// Unlinks the decal and releases its block or atomic; the slot stays in use until free_decal runs
// or decals_used is lowered. A card has nothing to release.
void destroy_decal(decal_instance& d)
{
    UnlinkFromGroup(d);
    if (d.type == DECAL_TYPE_IMMEDIATE)
    {
        free_immediate_data(static_cast<immediate_mode_data*>(d.data));
    }
    else if (d.type == DECAL_TYPE_ATOMIC && d.data != nullptr)
    {
        RpAtomic* a = static_cast<RpAtomic*>(d.data);
        if (d.ec.destAtomicCB)
        {
            // The callback comes first, while the atomic still has its frame and geometry.
            d.ec.destAtomicCB(a, d.ec.context);
        }
        xMemMgrGenericMallocPushTag(eMemMgrTag_DecalRWMalloc);
        // The frame is fetched before it is detached, as destroying the atomic does not destroy it
        // and the pointer would be lost.
        RwFrame* f = RpAtomicGetFrame(a);
        RpAtomicSetFrame(a, nullptr);
        RpAtomicDestroy(a); // the skin goes with the geometry
        if (f)
        {
            RwFrameDestroy(f); // and the hierarchy with the frame
        }
        xMemMgrGenericMallocPopTag();
    }
    d.data = nullptr;
}

// Takes out the owner's decals at once, without a fade, including those already evicted from the
// group. Owner 0 matches the decals emitted without an owner.
void remove(u32 owner)
{
    s32 i = 0;
    while (i < sm.decals_used)
    {
        decal_instance& d = sm.decals[i];
        if (d.ec.owner == owner)
        {
            destroy_decal(d);
            free_decal(d);
        }
        else
        {
            i++;
        }
    }
}

void update(f32 dt)
{
    if (!sm.entered)
    {
        return;
    }
#ifdef X_DEBUG
    RunTests(dt);
#endif
    const f32 m = AgeMultiplier();
    s32 i = 0;
    while (i < sm.decals_used)
    {
        decal_instance& d = sm.decals[i];
        // Belt motion runs before the hold and pause tests, so a held decal still rides the belt
        // and can run off its end.
        if (d.driver_ent && d.driver_ent->baseType == eBaseTypePlatform)
        {
            update_conveyed_decal(d, dt);
        }
        if (d.ec.flags & FLAG_HOLD)
        {
            i++;
            continue;
        }
        if ((d.ec.flags & FLAG_PAUSE) && d.age >= d.ec.pause_time)
        {
            i++;
            continue;
        }
        d.age += dt * d.age_rate * m;
        // Stops exactly at the pause: pause_time 2, age 1.95 and a step of 0.1 reach 2.05 and are
        // set back to 2. This pass still refreshes the decal; later ones skip it.
        if ((d.ec.flags & FLAG_PAUSE) && d.age > d.ec.pause_time)
        {
            d.age = d.ec.pause_time;
        }
        if (d.age > d.ec.life)
        {
            if ((d.ec.flags & FLAG_LOOP) && d.ec.life > 0.0f)
            {
                // Keeps the overshoot: life 2 and age 2.3 restart at 0.3. fmod also copes with a
                // step longer than a whole life.
                d.age = std::fmod(d.age - d.ec.life, d.ec.life);
            }
            else
            {
                destroy_decal(d);
                free_decal(d);
                continue; // the decal moved into this slot is next
            }
        }
        refresh_decal(d);
        i++;
    }
}

void render_all()
{
    sm.batches = 0;
    if (!sm.entered || sm.decals_used == 0)
    {
        sm.render_list_size = 0;
        return;
    }
    // The old list is used again while the set of decals is unchanged. Its pointers stay good
    // because a decal moves only when another is freed, and that clears the flag.
    if (!sm.decals_sorted)
    {
        for (s32 i = 0; i < sm.decals_used; i++)
        {
            sm.render_list[i] = &sm.decals[i];
        }
        sm.render_list_size = sm.decals_used;
        std::qsort(sm.render_list, size_t(sm.render_list_size), sizeof(decal_instance*), CompareDecals);
        sm.decals_sorted = true;
    }
    xRenderStateSetZBias(sGlobals.zbias);
    s32 i = 0;
    // No real pair packs to this value, so the first decal drawn sets the blend state. The last
    // pair set carries over into the second loop.
    u32 blend = 0xFFFFFFFFu;
    for (; i < sm.render_list_size && sm.render_list[i]->type == DECAL_TYPE_ATOMIC; i++)
    {
        decal_instance& d = *sm.render_list[i];
        if ((d.ec.flags & FLAG_HIDDEN) || check_driver_hidden(d))
        {
            continue;
        }
        const u32 b = u32(d.blend_src) << 16 | d.blend_dst;
        if (b != blend)
        {
            blend = b;
            SetBlend(d.blend_src, d.blend_dst);
        }
        RenderAtomicDecal(d);
    }
    const decal_instance* prev = nullptr;
    sm.immediate_verts_used = sm.immediate_indices_used = 0;
    sBatchDecal = nullptr;
    for (; i < sm.render_list_size; i++)
    {
        const decal_instance& d = *sm.render_list[i];
        if ((d.ec.flags & FLAG_HIDDEN) || check_driver_hidden(d))
        {
            continue;
        }
        // One batch gets one raster, one blend state and one matrix, so the belt shift must match
        // as well as the driver.
        const bool same = prev != nullptr && prev->texture == d.texture && prev->blend_src == d.blend_src &&
                          prev->blend_dst == d.blend_dst && prev->driver == d.driver &&
                          std::fabs(prev->conv_translation - d.conv_translation) <= kTiny;
        if (!same)
        {
            // The pending triangles must be drawn before the texture or blend changes, or they
            // would take the new decal's state.
            FlushBatch();
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, d.texture ? d.texture->raster : nullptr);
            const u32 b = u32(d.blend_src) << 16 | d.blend_dst;
            if (b != blend)
            {
                blend = b;
                SetBlend(d.blend_src, d.blend_dst);
            }
        }
        if (d.type == DECAL_TYPE_IMMEDIATE)
        {
            AddToBatch(d);
        }
        prev = &d;
    }
    FlushBatch();
    sBatchDecal = nullptr;
    xRenderStateResetZBias();
    xFXHighDynamicRangeBrighten(false, false);
}
} // namespace xDecal

namespace
{
xDecalSimpleTweaks sSimpleTweaks{0.1f, 1.0f, 0.7f, false};
#ifdef X_DEBUG
bool sSimpleTweaksAdded = false;
#endif
} // namespace

xDecalSimpleTweaks& xDecalSimpleGetTweaks()
{
    return sSimpleTweaks;
}

// Looks up the texture's raster and starts with a count of 0. An id of 0, or one that is not
// found, leaves raster null and trips the assertion. The tweaks are shared by all xDecalSimple
// objects, so debug builds add them only once.
void xDecalSimple::Setup(u32 textureId)
{
#ifdef X_DEBUG
    if (!sSimpleTweaksAdded)
    {
        sSimpleTweaksAdded = true;
        xDebugAddTweak("FX|Decals|Simple|sDirDecalMoveUp", &sSimpleTweaks.sDirDecalMoveUp, 0.0f, 1000.0f, nullptr,
                       nullptr, 0);
        xDebugAddTweak("FX|Decals|Simple|sDirDecalDepth", &sSimpleTweaks.sDirDecalDepth, 0.0f, 1000.0f, nullptr,
                       nullptr, 0);
        xDebugAddTweak("FX|Decals|Simple|sDirDecalMinNormY", &sSimpleTweaks.sDirDecalMinNormY, 0.0f, 1000.0f, nullptr,
                       nullptr, 0);
        xDebugAddTweak("FX|Decals|Simple|DRAW_BOX", &sSimpleTweaks.DRAW_BOX, nullptr, nullptr, 0);
    }
#endif
    RwTexture* tex = textureId != 0 ? static_cast<RwTexture*>(xSTFindAsset(textureId, nullptr)) : nullptr;
    raster = tex != nullptr ? RwTextureGetRaster(tex) : nullptr;
    xASSERTMSG(raster != nullptr, "Cannot find decal texture 0x%08x", textureId);
    count = 0;
    numFrameSkipCount = 10;
}
