/*
 * Gives follow cameras two helpers. The support path is a ring of points: polar_subdivide()
 * appends to it, prune() and smooth() tidy it, and traverse() walks along it and drops the nodes
 * it passes. The line-of-sight bar runs from a pivot on a vertical rail above the target to the
 * camera, its stern. begin_update() saves the last pose and precollide() gathers nearby entities;
 * collide_pivot() and collide_compress() then move the bar out of the world. The entity cache and
 * the smoothing history are shared by all bars and paths, so one object's steps must not be
 * interleaved with another's.
 */
#include "xCamSupport.h"

#include "RwCamera.h"
#include "iCamera.h"
#include "xBound.h"
#include "xCollide.h"
#include "xCollideCapsule.h"
#include "xCollideEnv.h"
#include "xCollideFast.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "iEnv.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// Support path

#ifdef X_DEBUG
bool xCamSupportPath::use_debug_ring = true;
#else
bool xCamSupportPath::use_debug_ring = false;
#endif

namespace
{
// Backward taps of the smoothing filter read the values nodes had before
// this call; shared by every path (game thread only).
constexpr s32 HISTORY_MASK = 31;
// Slots are chosen with `& HISTORY_MASK`, so the filter can reach back at most 31 nodes. Negative
// offsets wrap as well: -1 uses slot 31.
xVec3 sSmoothHistory[33];

xCamSupportPath::path_node* AllocRing(s32 count)
{
    // The extra nodes past the ring's end let polar_subdivide() write a run in one piece before
    // wrapping it.
    const u32 bytes = u32(count + xCamSupportPath::OVERFLOW_NODES) * u32(sizeof(xCamSupportPath::path_node));
    void* p = xMemAlloc(gActiveHeap, bytes, 0, eMemMgrTag_Camera, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    xASSERTMSG(p != nullptr, "Failed allocating %d bytes.", s32(bytes));
    return static_cast<xCamSupportPath::path_node*>(p);
}

// Rounds down to a power of two; returns its log2.
s32 PowerOf(s32 size)
{
    // A size of 100 gives 6, so the ring holds 64 nodes. Sizes of 1 or less give 0.
    s32 power = 0;
    while (size > 1)
    {
        size >>= 1;
        power++;
    }
    return power;
}

// Advances acc by one step and returns its world position.
xVec3 PolarStep(const xVec3& dorigin, f32 dtheta, f32 dphi, f32 ddist, xCamCoordPolar& acc)
{
    // acc is changed in place, so each call continues from the one before.
    acc.origin += dorigin;
    acc.theta += dtheta;
    acc.phi += dphi;
    acc.dist += ddist;
    xVec3 out;
    xCam::coord_to_world(out, acc);
    return out;
}
} // namespace

void xCamSupportPath::create(s32 size, s32 debug_max_size)
{
    xASSERT(size > 0);
    power = PowerOf(size);
    max_size = 1 << power;
    path = AllocRing(max_size);
    debug = nullptr;
#ifdef X_DEBUG
    // No separate development pool here: the development data and the longer
    // ring come from the active heap too, and go with its level.
    void* d = xMemAlloc(gActiveHeap, u32(sizeof(debug_context)), 0, eMemMgrTag_Camera, 0, __FILE_NAME__, __FUNCTION__,
                        __LINE__);
    xASSERTMSG(d != nullptr, "Failed allocating %d debug bytes.", s32(sizeof(debug_context)));
    xASSERT(d != 0);
    debug = static_cast<debug_context*>(d);
    if (debug != nullptr)
    {
        debug->weight_text[0] = '\0';
        debug->max_nodes_used = 0;
    }
#endif
    if (use_debug_ring && debug_max_size > max_size)
    {
        const s32 p = PowerOf(debug_max_size);
        path_node* ring = AllocRing(1 << p);
        xASSERT(ring != 0);
        if (ring != nullptr)
        {
            power = p;
            max_size = 1 << p;
            path = ring;
        }
    }
    front = 0;
    used = 0;
    dist = 0.0f;
    subdist = 0.0f;
    if (path == nullptr)
    {
        // Nothing to record into: every operation sees an empty path.
        max_size = 0;
    }
}

// Fills w[0..n] with the weights of one symmetric filter that equals n small passes, where w[k]
// serves both nodes k steps away. For n = 2 and f = 0.5 the result is 0.375, 0.25 and 0.0625. w
// needs room for MAX_PASSES values.
void xCamSupportPath::compute_weights(f32* w, s32 n, f32 f)
{
    xASSERT(n >= 0);
    if (n < 0)
    {
        return;
    }
    if (n > MAX_PASSES - 1)
    {
        n = MAX_PASSES - 1;
    }
    // n passes of (f/2, 1 - f, f/2): choose the j passes that spread, and
    // among them how many go each way.
    for (s32 k = 0; k <= n; k++)
    {
        double v = 0.0;
        // j spreading passes can end k steps away only if j and k are both even or both odd, hence
        // the step of 2. (j + k) / 2 of them then go one way and the rest the other.
        for (s32 j = k; j <= n; j += 2)
        {
            // std::pow(0, 0) is 1, so the extremes work too: f = 0 gives a centre weight of 1 and
            // no smoothing.
            v += double(xBinom(n, j)) * std::pow(double(f), j) * std::pow(1.0 - double(f), n - j) *
                 double(xBinom(j, (j + k) / 2)) / std::ldexp(1.0, j);
        }
        w[k] = f32(v);
    }
    // Whatever rounding left over goes to the centre tap.
    f32 total = w[0];
    for (s32 k = 1; k <= n; k++)
    {
        total += 2.0f * w[k];
    }
    // The weights are applied to world positions, so a sum other than 1 would pull every node
    // towards or away from the world origin.
    w[0] += 1.0f - total;
}

// Has to run after each change to the smoothing settings, because smooth() reads the stored
// weights but takes the number of passes from cfg.
void xCamSupportPath::refresh_config()
{
    compute_weights(weights, cfg.smooth_passes, cfg.smooth_factor);
#ifdef X_DEBUG
    if (debug != nullptr)
    {
        char* t = debug->weight_text;
        const size_t cap = sizeof(debug->weight_text);
        size_t len = size_t(std::snprintf(t, cap, "{wrap=word}"));
        const s32 n =
            cfg.smooth_passes < 0 ? -1 : (cfg.smooth_passes > MAX_PASSES - 1 ? MAX_PASSES - 1 : cfg.smooth_passes);
        // snprintf returns the length it wanted to write, so len can pass cap once the text is
        // cut; the loop then ends.
        for (s32 k = 0; k <= n && len < cap; k++)
        {
            len += size_t(std::snprintf(t + len, cap - len, "%d ", s32(weights[k] * 100.0f + 0.5f)));
        }
    }
#endif
}

void xCamSupportPath::reset(const xVec3& loc)
{
    used = 0;
    front = 0;
    dist = 0.0f;
    subdist = 0.0f;
    if (path == nullptr)
    {
        return;
    }
    // Covers the overflow nodes too, so no part of the ring holds stale positions, though the path
    // itself counts as empty.
    for (s32 i = 0; i < max_size + OVERFLOW_NODES; i++)
    {
        path[i].loc = loc;
    }
}

// Appends the movement between two polar coordinates as straight pieces and returns how many nodes
// were added. It splits more finely until the length gained is within subdiv_thresh or the limit
// is reached. The starting point isn't stored; the end point is.
s32 xCamSupportPath::polar_subdivide(const xCamCoordPolar& from, const xCamCoordPolar& to)
{
    if (path == nullptr)
    {
        return 0;
    }
    const s32 e = mod_index(front + used);
    // Nodes are written as consecutive xVec3 values, so a path_node must hold nothing but its
    // position. The run may go past the ring's end, so MAX_SUBDIVISION has to fit the overflow
    // nodes.
    xVec3* vert = &path[e].loc;
    const s32 limit = MAX_SUBDIVISION;
    xASSERT(vert != 0);
    xASSERT(limit >= 1);

    xVec3 A, B;
    xCam::coord_to_world(A, from);
    xCam::coord_to_world(B, to);
    f32 lprev = A.Distance(B);
    s32 count = 1;
    if (limit <= 1)
    {
        vert[0] = B;
    }
    else
    {
        s32 n = 2;
        for (;;)
        {
            const f32 inv = 1.0f / f32(n);
            xVec3 dorigin;
            dorigin.Sub(to.origin, from.origin);
            dorigin *= inv;
            // Shifting by half a turn around the clamp picks the short way round: from 350 to 10
            // degrees the step total is +20, not -340.
            const f32 dtheta = (xAngleClamp(xPI + to.theta - from.theta) - xPI) * inv;
            const f32 dphi = (to.phi - from.phi) * inv;
            const f32 ddist = (to.dist - from.dist) * inv;
            // Each finer attempt starts again from the beginning and overwrites the nodes of the
            // one before.
            xCamCoordPolar acc = from;
            f32 len = 0.0f;
            xVec3 prev = A;
            for (s32 i = 0; i < n - 1; i++)
            {
                vert[i] = PolarStep(dorigin, dtheta, dphi, ddist, acc);
                len += prev.Distance(vert[i]);
                prev = vert[i];
            }
            // The end point is stored exactly, without the rounding of the accumulated steps.
            vert[n - 1] = B;
            len += prev.Distance(B);
            // More pieces follow the curve more closely and measure longer. A small gain means
            // that the previous split was already nearly as good.
            const f32 gain = len - lprev;
            if (n == limit || gain <= cfg.subdiv_thresh)
            {
                count = n;
                break;
            }
            // The further the gain is above the threshold, the bigger the jump. A gain of 0.5 with
            // a threshold of 0.01 gives ln 50 = 3.9, cut to 3, so 2 pieces become 6.
            f32 factor = std::trunc(std::log(gain / cfg.subdiv_thresh));
            if (!(factor >= 2.0f))
            {
                factor = 2.0f;
            }
            else if (factor > 10.0f)
            {
                factor = 10.0f;
            }
            n = n * s32(factor);
            // Reaching the limit also ends the loop, because the next round accepts n == limit
            // whatever the gain.
            if (n > limit)
            {
                n = limit;
            }
            lprev = len;
        }
    }

    // Nodes written past the end are copied to the front. With 64 slots, a run of 5 from slot 62
    // reaches slot 66, so slots 64 to 66 move to 0 to 2.
    if (e + count > max_size)
    {
        std::memmove(&path[0], &path[max_size], size_t(e + count - max_size) * sizeof(path_node));
    }
    used += count;
    // The newest nodes have overwritten the oldest. In the same example, with front 0 and 62 nodes
    // used, 67 exceeds 64, so front becomes 3. The walked part of the old first segment is gone
    // with it.
    if (used > max_size)
    {
        front = mod_index(e + count);
        used = max_size;
        subdist = 0.0f;
    }
#ifdef X_DEBUG
    if (debug != nullptr && used > debug->max_nodes_used)
    {
        debug->max_nodes_used = used;
    }
#endif
    refresh_dist();
    return count;
}

// Works from start to the end of the path and drops a middle node when the two segments around it
// together are no longer than min_segment_dist. For nodes at 0, 0.01, 0.02 and 1 and a limit of
// 0.05, the nodes 0, 0.02 and 1 remain.
void xCamSupportPath::prune(s32 start, s32 size)
{
    xASSERTMSG((start + size) <= used, "(start + size) <= used");
    if (path == nullptr || start < 0)
    {
        return;
    }
    // Taken before `used` shrinks, since the loop has to visit every original node.
    const s32 last = used - 1;
    s32 a = start;
    s32 b = start + 1;
    for (s32 c = start + 2; c <= last; c++)
    {
        const f32 ab = node(a).Distance(node(b));
        const f32 bc = node(b).Distance(node(c));
        if (ab + bc <= cfg.min_segment_dist)
        {
            // b never passes c, so closing the gaps in place doesn't overwrite a node that is
            // still to be read.
            node(b) = node(c);
            used--;
            dist = -1.0f;
        }
        else
        {
            a++;
            b++;
            node(b) = node(c);
        }
    }
    refresh_dist();
}

// Filters nodes in place. Taps ahead read nodes not yet changed; taps behind must come from the
// history, as those nodes already hold smoothed values, and reading them would make the result
// depend on the direction.
void xCamSupportPath::smooth(s32 start, s32 size)
{
    xASSERTMSG((start + size) <= used, "(start + size) <= used");
    xASSERTMSG(size > 0, "size > 0");
    if (path == nullptr || size <= 0 || start < 0 || start + size > used)
    {
        return;
    }
    s32 K = cfg.smooth_passes;
    if (K < 0)
    {
        K = 0;
    }
    if (K > MAX_PASSES - 1)
    {
        K = MAX_PASSES - 1;
    }
    // Beyond either end the end node is repeated, so the filter always has all its taps.
    auto clamped = [&](s32 i) -> const xVec3& {
        if (i < 0)
        {
            i = 0;
        }
        if (i > used - 1)
        {
            i = used - 1;
        }
        return node(i);
    };
    // Loads the K nodes before start, which the first steps read as their backward taps.
    for (s32 i = start - K; i <= start; i++)
    {
        sSmoothHistory[(i - start) & HISTORY_MASK] = clamped(i);
    }
    for (s32 i = start; i < start + size; i++)
    {
        // Old value of node i is in the history (primed for i = start,
        // stored below otherwise).
        sSmoothHistory[(i - start) & HISTORY_MASK] = node(i);
        xVec3 v;
        v.Scale(node(i), weights[0]);
        for (s32 j = 1; j <= K; j++)
        {
            const xVec3& back = sSmoothHistory[(i - j - start) & HISTORY_MASK];
            const xVec3& fwd = clamped(i + j);
            v.x += weights[j] * (back.x + fwd.x);
            v.y += weights[j] * (back.y + fwd.y);
            v.z += weights[j] * (back.z + fwd.z);
        }
        node(i) = v;
    }
    dist = -1.0f;
    refresh_dist();
}

// smooth() loads the entries it needs by itself, so this only clears old values.
void xCamSupportPath::reset_smooth_history()
{
    for (xVec3& v : sSmoothHistory)
    {
        v.assign(0.0f);
    }
}

// Walks along the path for dt seconds and returns the speed left after corners. Passed nodes are
// dropped from the front, and subdist keeps the progress within the first segment between calls.
// `out` is written only when the walk ends inside a segment.
f32 xCamSupportPath::traverse(xVec3& out, f32 speed, f32 dt)
{
    if (dist < 0.0f)
    {
        refresh_dist();
    }
    if (path == nullptr || used <= 1)
    {
        subdist = 0.0f;
        return 0.0f;
    }
    while (used >= 2)
    {
        // Copies, because dropping a node below changes which node each index means, while b is
        // still needed for the corner.
        const xVec3 a = node(0);
        const xVec3 b = node(1);
        xVec3 ab;
        ab.Sub(b, a);
        const f32 seg = ab.length();
        // Smoothing or pruning may have shortened the segment since the last call.
        if (subdist > seg)
        {
            subdist = seg;
        }
        // At almost no speed the segment counts as never finished, which avoids dividing by zero.
        const f32 t = speed < 0.0001f ? 1e38f : (seg - subdist) / speed;
        // The node is reached within the time left. With 1.5 units to go at speed 3 and dt 1, this
        // takes 0.5 seconds and the rest is spent on the next segment.
        if (t <= dt)
        {
            dt -= t;
            front = mod_index(front + 1);
            used--;
            xASSERTMSG(used > 0, "used > 0");
            subdist = 0.0f;
            if (used >= 2)
            {
                xVec3 bc;
                bc.Sub(node(1), b);
                const f32 seg2 = bc.length();
                // Segments this short have no dependable direction, so the corner is ignored.
                if (seg * seg2 > 0.00001f)
                {
                    // Cosine of the turn: a bend of 60 degrees halves the speed, and one of 90 or
                    // more stops the walk at the corner.
                    const f32 c = ab.dot(bc) / (seg * seg2);
                    if (c <= 0.0f)
                    {
                        speed = 0.0f;
                    }
                    else if (c < 1.0f)
                    {
                        speed *= c;
                    }
                }
            }
            continue;
        }
        // Avoids dividing by a length near zero in the interpolation below.
        if (seg < 0.0001f)
        {
            subdist = 0.0f;
            out = a;
        }
        else
        {
            subdist += dt * speed;
            if (subdist > seg)
            {
                subdist = seg;
            }
            out.AddScale(a, ab, subdist / seg);
        }
        break;
    }
    refresh_dist();
    return speed;
}

// Length still to travel: the whole path less the part of the first segment already walked. A
// negative dist means that the stored length is out of date.
f32 xCamSupportPath::total_distance()
{
    if (dist < 0.0f)
    {
        refresh_dist();
    }
    const f32 d = dist - subdist;
    return d < 0.0f ? 0.0f : d;
}

void xCamSupportPath::refresh_dist()
{
    dist = 0.0f;
    for (s32 k = 0; k + 1 < used; k++)
    {
        dist += node(k).Distance(node(k + 1));
    }
}

namespace
{
#ifdef X_DEBUG
// A null prefix counts as empty. Returning buf lets the call stand directly in an argument list.
const char* JoinName(char* buf, size_t size, const char* prefix, const char* name)
{
    std::snprintf(buf, size, "%s%s", prefix != nullptr ? prefix : "", name);
    return buf;
}

void PathConfigChanged(const tweak_info& ti)
{
    // The context is the path that add_tweaks() registered; its weights must follow the edited
    // settings.
    static_cast<xCamSupportPath*>(ti.context)->refresh_config();
}
const tweak_callback sPathConfigCB = tweak_callback::create_change(PathConfigChanged);
#endif
} // namespace

void xCamSupportPath::add_tweaks(const char* prefix, const char* debug_prefix)
{
#ifdef X_DEBUG
    char n[160];
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "subdiv_thresh"), &cfg.subdiv_thresh, 0.000001f, 1.0f, nullptr,
                   nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "min_segment_dist"), &cfg.min_segment_dist, 0.000001f, 1.0f, nullptr,
                   nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "smooth_factor"), &cfg.smooth_factor, 0.0f, 1.0f, &sPathConfigCB,
                   this, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "smooth_passes"), &cfg.smooth_passes, 0, MAX_PASSES, &sPathConfigCB,
                   this, DTF_BUFFER);
    if (debug != nullptr)
    {
        xDebugAddTweak(JoinName(n, sizeof(n), prefix, "Weights"), debug->weight_text, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(JoinName(n, sizeof(n), prefix, "max_nodes_used"), &debug->max_nodes_used, 0, 1 << 30, nullptr,
                       nullptr, DTF_BUFFER | DTF_READ_ONLY);
    }
    xDebugAddFlagTweak(JoinName(n, sizeof(n), debug_prefix, "render_path"),
                       reinterpret_cast<unsigned int*>(&debug_flags), DEBUG_FLAG_RENDER, nullptr, nullptr, DTF_BUFFER);
#else
    (void)prefix;
    (void)debug_prefix;
#endif
}

void xCamSupportPath::debug_render()
{
#ifdef X_DEBUG
    if ((debug_flags & DEBUG_FLAG_RENDER) == 0 || path == nullptr)
    {
        return;
    }
    xDrawSetColor(255, 255, 0, 255);
    for (s32 k = 0; k + 1 < used; k++)
    {
        xDrawLine(&node(k), &node(k + 1));
    }
#endif
}

// ---------------------------------------------------------------------------
// Line-of-sight bar

xCamSupportLOSBarTweak losbar_tweak = {1, 0, 0, 0};

namespace
{
// Refilled by each precollide() and read by the three hit tests below. The entries are plain
// pointers, so the entities must outlive their stay here; reset_cache() drops them.
xEnt* ent_cache[xCamSupportLOSBar::ENT_CACHE_MAX];
s32 ent_cache_size = 0;

xEnv* SceneEnv()
{
    xScene* sc = zSceneGetBase(zGlobalsGet().sceneCur);
    return sc != nullptr ? sc->env : nullptr;
}

bool EnvUsable(const xEnv* env)
{
    return env != nullptr && env->geom != nullptr;
}

// The ray against the bound grown by `grow`; an oriented box whose axes are
// not scaled alike is reported once per axis.
bool RayHitsBoundInflated(const xRay3& r, const xBound& b, f32 grow)
{
#ifdef X_DEBUG
    if (b.type == k_XBOUNDTYPE_OBB && b.mat != nullptr)
    {
        static bool reportedUp = false;
        static bool reportedAt = false;
        const xMat4x3& m = *b.mat;
        const f32 scale = m.right.length();
        if (!reportedUp && xabs(scale * scale - m.up.length2()) > 1e-3f)
        {
            reportedUp = true;
            DBprintf(DBML_VALID, "%s(%d) : (xeq(scale*scale, xVec3Length2(&bound.mat->up), 1e-3f)) in '%s'\n",
                     __FILE_NAME__, __LINE__, __FUNCTION__);
        }
        if (!reportedAt && xabs(scale * scale - m.at.length2()) > 1e-3f)
        {
            reportedAt = true;
            DBprintf(DBML_VALID, "%s(%d) : (xeq(scale*scale, xVec3Length2(&bound.mat->at), 1e-3f)) in '%s'\n",
                     __FILE_NAME__, __LINE__, __FUNCTION__);
        }
    }
#endif
    return xRayHitsBoundGrown(r, b, grow);
}

xModelInstance* CamModel(xEnt* ent)
{
    return ent != nullptr ? ent->camcolModel : nullptr;
}

// Capsule nearest-to-axis test against the world and the cached entities.
bool CapsuleHits(const xCapsule& c, xCollis& rec)
{
    // In the result, dist is measured from the contact to the capsule's axis, tuv.t is the place
    // along the axis from 0 at the start to 1 at the end, and tohit leads from the axis to the
    // contact.
    rec = xCollis{};
    rec.flags = 0;
    rec.dist = XCOLLIS_DIST_FAR;
    rec.tuv.t = XCOLLIS_DIST_FAR;
    xEnv* env = SceneEnv();
    if (EnvUsable(env))
    {
        xCapsuleIsectsEnvClosestToLine(&c, env, &rec);
        // The axis itself touches the world, so no entity could be meaningfully closer.
        if (rec.dist < 0.001f)
        {
            return true;
        }
    }
    if (ent_cache_size > 0)
    {
        xBox box;
        box.lower.assign(std::min(c.start.x, c.end.x) - c.r, std::min(c.start.y, c.end.y) - c.r,
                         std::min(c.start.z, c.end.z) - c.r);
        box.upper.assign(std::max(c.start.x, c.end.x) + c.r, std::max(c.start.y, c.end.y) + c.r,
                         std::max(c.start.z, c.end.z) + c.r);
        xQCData qcd;
        xQuickCullForBox(&qcd, &box);
        xRay3 ray{};
        ray.origin = c.start;
        xVec3 d;
        d.Sub(c.end, c.start);
        const f32 len = d.length();
        // A capsule without length has no direction; any unit vector keeps the ray valid.
        if (len > 0.0f)
        {
            d *= 1.0f / len;
        }
        else
        {
            d.assign(0.0f, 1.0f, 0.0f);
        }
        ray.dir = d;
        ray.min_t = 0.0f;
        ray.max_t = len;
        ray.flags = 0xC00;
        for (s32 i = 0; i < ent_cache_size; i++)
        {
            xEnt* ent = ent_cache[i];
            // The cheap tests come first: the quick cull, then the bound grown by the capsule's
            // radius, and only then the model's triangles.
            if (!xQuickCullIsects(&ent->bound.qcd, &qcd) || !RayHitsBoundInflated(ray, ent->bound, c.r))
            {
                continue;
            }
            xCollis er{};
            er.flags = 0;
            er.dist = XCOLLIS_DIST_FAR;
            if (xCapsuleIsectsModelClosestToLine(&c, CamModel(ent), &er) && er.dist < rec.dist)
            {
                rec = er;
                rec.optr = ent;
                if (rec.dist < 0.001f)
                {
                    return true;
                }
            }
        }
    }
    // The search can find surfaces outside the capsule. Only those nearer than its radius count as
    // hits, though rec keeps the nearest either way.
    return rec.dist < c.r;
}

// Finds the nearest surface to the sphere's centre. rec stays filled when the answer is false, and
// collide_compress() reads its flags and push-out vector without using the return value.
bool SphereHits(const xSphere& s, u32 flags, xCollis& rec)
{
    rec = xCollis{};
    rec.flags = flags | k_HIT_CALC_DIST;
    rec.dist = XCOLLIS_DIST_FAR;
    xEnv* env = SceneEnv();
    if (EnvUsable(env))
    {
        xSphereHitsEnv(&s, env, &rec);
        if (rec.dist <= 0.0f)
        {
            return true;
        }
    }
    if (ent_cache_size > 0)
    {
        xQCData qcd;
        xQuickCullForSphere(&qcd, &s);
        for (s32 i = 0; i < ent_cache_size; i++)
        {
            xEnt* ent = ent_cache[i];
            if (!xQuickCullIsects(&ent->bound.qcd, &qcd) || !xSphereHitsBound(s, ent->bound))
            {
                continue;
            }
            xCollis er{};
            er.flags = flags;
            er.dist = XCOLLIS_DIST_FAR;
            if (xSphereHitsModel(&s, CamModel(ent), &er) && er.dist < rec.dist)
            {
                rec = er;
                rec.optr = ent;
                if (rec.dist <= 0.0f)
                {
                    return true;
                }
            }
        }
    }
    return rec.dist < s.r;
}

// Sweeps a ball from `from` to `to`. World and models narrow the same sws.curdist, so it ends as
// the nearest stop of all, and callers read dist, curdist and dir from sws afterwards.
bool SweepHits(xSweptSphere& sws, const xVec3& from, const xVec3& to, f32 radius)
{
    xSweptSpherePrepare(&sws, &from, &to, radius, 0);
    xEnv* env = SceneEnv();
    // A sweep of zero length tests nothing and reports no hit.
    if (EnvUsable(env) && sws.dist > 0.0f)
    {
        xSweptSphereToEnv(&sws, env);
        if (sws.curdist <= 0.0f)
        {
            return true;
        }
    }
    if (ent_cache_size > 0 && sws.dist > 0.0f)
    {
        xQCData qcd;
        xQuickCullForBox(&qcd, &sws.box);
        xRay3 ray{};
        ray.origin = from;
        ray.dir = sws.dir;
        ray.min_t = 0.0f;
        ray.max_t = sws.dist;
        ray.flags = 0xC00;
        for (s32 i = 0; i < ent_cache_size; i++)
        {
            xEnt* ent = ent_cache[i];
            xModelInstance* m = CamModel(ent);
            if (m == nullptr || m->Data == nullptr || m->Mat == nullptr || !xQuickCullIsects(&ent->bound.qcd, &qcd) ||
                !RayHitsBoundInflated(ray, ent->bound, radius))
            {
                continue;
            }
            xSweptSphereToModel(&sws, m->Data, reinterpret_cast<const RwMatrix*>(m->Mat), false);
            if (sws.curdist <= 0.0f)
            {
                return true;
            }
        }
    }
    return sws.curdist < sws.dist;
}

xVec3 LerpPoint(const xVec3& a, const xVec3& b, f32 t)
{
    xVec3 out;
    out.Lerp(a, b, t);
    return out;
}

// A zero vector is returned unchanged, so callers have to allow for a result that isn't of unit
// length.
xVec3 Normalised(const xVec3& v)
{
    xVec3 out = v;
    const f32 len = out.length();
    if (len > 0.0f)
    {
        out *= 1.0f / len;
    }
    return out;
}

// How far the corners of the main camera's near plane reach from the
// camera: the least room the camera needs between itself and a wall so
// that the near plane does not cut into it. Nothing without a camera.
f32 NearPlaneReach()
{
    const RwCamera* cam = iCameraGetMainGameCamera();
    if (cam == nullptr)
    {
        return 0.0f;
    }
    f32 nearClip = 0.0f, farClip = 0.0f;
    iCameraGetNearFarClip(nearClip, farClip);
    const RwV2d* vw = RwCameraGetViewWindow(cam);
    // The view window gives the half extents at distance 1. With a near clip of 0.1 and a window
    // of 1 by 0.75, the corners are about 0.16 away.
    return nearClip * std::sqrt(1.0f + vw->x * vw->x + vw->y * vw->y);
}

// Pushes a camera point out of the world until a ball of radius r about
// it is clear (a few rounds, one contact at a time, for corners). True
// when it moved.
bool PushClear(xVec3& at, f32 r)
{
    bool moved = false;
    // Pushing out of one wall can press the ball into the next, so the test is repeated. A radius
    // of zero or less moves nothing.
    for (s32 round = 0; round < 3 && r > 0.0f; round++)
    {
        xCollis rec{};
        if (!SphereHits(xSphere{at, r}, k_HIT_CALC_DEPEN, rec) || !(rec.dist < r))
        {
            break;
        }
        at += rec.depen;
        moved = true;
    }
    return moved;
}
} // namespace

// Finds the angle, turning from m.right towards m.up about m.pos, at which a ball of radius r on a
// circle of radius R just touches the plane n·x = d. For a floor at height 0.5, R = 2 and r = 0.5,
// with the centre at the origin, the ball must be at height 1, so the angle is 30 degrees. R must
// not be zero.
f32 arc_sphere_to_plane(const xMat4x3& m, f32 R, f32 r, const xVec3& n, f32 d)
{
    xVec3 nl;
    xMat3x3LMulVec(&nl, &m, &n);
    xVec3 onplane;
    onplane.Scale(n, d);
    xVec3 pl;
    xMat4x3ToLocal(&pl, &m, &onplane);
    const f32 dl = nl.dot(pl);
    // The ball touches where nl.x * cos + nl.y * sin equals k; the lines below solve this for the
    // cosine.
    const f32 k = (r + dl) / R;
    const f32 q = nl.x * nl.x + nl.y * nl.y;
    const f32 disc = q - k * k;
    // The circle never comes to that distance from the plane, or the plane is parallel to the
    // circle. The answer is then no turn at all.
    if (disc < 0.0f || !(q > 0.0f))
    {
        return 0.0f;
    }
    const f32 cost = (nl.x * k + nl.y * xsqrt(disc)) / q;
    xASSERTMSG((cost >= -1.00001f) && (cost <= 1.00001f), "(cost >= -1.00001f) && (cost <= 1.00001f)");
    return xacos(cost);
}

// Turns the bar about P until it passes the contact H at distance r, keeping its length L. The
// line from P is tangent to a ball of radius r about H, on the side away from the contact.
bool xCamSupportTangentStern(xVec3& stern, const xVec3& P, const xVec3& H, const xVec3& tohit, f32 L, f32 r)
{
    xVec3 hp;
    hp.Sub(H, P);
    xVec3 axis;
    axis.cross(tohit, hp);
    axis = Normalised(axis);
    xVec3 w;
    w.cross(hp, axis);
    // With H 5 away and r = 3, det is 9/16. w is as long as hp, so T lies 5 * 0.75 = 3.75 to the
    // side of H, and the line from P through T passes H at exactly 3.
    const f32 denom = hp.length2() - r * r;
    const f32 det = denom > 0.0f ? r * r / denom : -1.0f;
    xASSERTMSG((det >= 0.0f), "This shouldn't happen.  Determinant is negative: %f", double(det));
    if (!(det >= 0.0f))
    {
        // The pivot lies within the bar's radius of the contact: there is no
        // tangent, so the camera stays where it was.
        return false;
    }
    xVec3 T = H;
    T.AddScale(w, -xsqrt(det));
    xVec3 tp;
    tp.Sub(T, P);
    const f32 tl = tp.length();
    if (!(tl > 0.0f))
    {
        return false;
    }
    stern.AddScale(P, tp, L / tl);
    return true;
}

xVec3 xCamSupportLOSBar::pivot() const
{
    xVec3 p = origin;
    p.y += rail_yoffset;
    return p;
}

void xCamSupportLOSBar::reset(const xVec3& o, const xVec3& stern)
{
    // The pivot starts at the low end of its rail.
    rail_yoffset = cfg.rail_ymin;
    origin = o;
    stern_loc = stern;
}

// Has to run first in a frame: the old pose saved here is what collide_pivot() falls back on when
// the new bar is already inside a wall.
void xCamSupportLOSBar::begin_update(const xVec3& o)
{
    last_origin = origin;
    last_rail_yoffset = rail_yoffset;
    last_stern_loc = stern_loc;
    const f32 dy = o.y - origin.y;
    origin = o;
    // The offset absorbs the target's vertical movement, so the pivot keeps its world height until
    // the rail ends. If the target rises by 0.3, an offset of 1.0 becomes 0.7.
    rail_yoffset = range_limit(rail_yoffset - dy, cfg.rail_ymin, cfg.rail_ymax);
}

void xCamSupportLOSBar::precollide()
{
    ent_cache_size = 0;
    if (!losbar_tweak.enable_coll_entity)
    {
        // The cache is already emptied, so with entities switched off the hit tests see only the
        // world.
        return;
    }
    xVec3 lo = origin;
    lo.y += cfg.rail_ymin;
    xVec3 hi = origin;
    hi.y += cfg.rail_ymax;
    // The sphere has to cover the bar wherever the pivot sits on its rail. With a rail from 1 to 2
    // above a target at height 0 and the stern 4 from both ends, the heights run from -3 to 6,
    // giving a centre at 1.5 and a radius of 4.5 plus the bar's.
    const f32 ylo = origin.y + cfg.rail_ymin - stern_loc.Distance(lo);
    const f32 yhi = origin.y + cfg.rail_ymax + stern_loc.Distance(hi);
    xBound bound{};
    xVec3 centre;
    centre.assign(origin.x, 0.5f * (ylo + yhi), origin.z);
    xBoundFromSphere(bound, centre, 0.5f * (yhi - ylo) + cfg.pivot_bar_radius);
    bool full = false;
    auto visit = [&](xEnt& ent) -> bool {
        if (ent.camcolModel == nullptr)
        {
            return true;
        }
        // An entity with bit 0x01 is taken in any case, one with only bit 0x10 just while it is
        // visible.
        if (!((ent.chkby & 0x01) != 0 || ((ent.chkby & 0x10) != 0 && xEntIsVisible(&ent))))
        {
            return true;
        }
        if (!xSphereHitsBound(bound.sph, ent.bound))
        {
            return true;
        }
        if (ent_cache_size >= ENT_CACHE_MAX)
        {
            xASSERTMSG(false, "Camera collision cache full - Please notify programming.");
            full = true;
            return false;
        }
        ent_cache[ent_cache_size++] = &ent;
        return true;
    };
    xGridCheckBound(colls_grid, bound, bound.qcd, visit);
    // With the cache full there is no room for entries from the second grid, so it isn't searched.
    if (!full)
    {
        xGridCheckBound(colls_oso_grid, bound, bound.qcd, visit);
    }
}

// Tries to free the bar by sliding the pivot along its rail, and then by turning the bar. True
// means that stern_loc was set anew. False can mean a clear bar, a fix by the rail alone, or a
// contact that can't be resolved, so rail_yoffset may have changed in that case too.
bool xCamSupportLOSBar::collide_pivot()
{
    const f32 r = cfg.pivot_bar_radius;
    xCapsule c0{pivot(), stern_loc, r};
    xCollis h0{};
    if (!CapsuleHits(c0, h0))
    {
        return false;
    }
    f32 t0 = h0.tuv.t;
    f32 d0 = h0.dist;
    xVec3 hv0 = h0.tohit;
    xVec3 H0 = LerpPoint(c0.start, c0.end, t0);
    H0 += hv0;

    // Rail move: slide the pivot up or down the rail.
    if (t0 < 1.0f)
    {
        f32 y;
        // A level contact doesn't say whether up or down helps, so the pivot goes to the farther
        // end of the rail. With a rail from 0.5 to 2.0 and an offset of 0.8, that is 2.0.
        if (xabs(hv0.y) < 0.001f)
        {
            const f32 far =
                xabs(rail_yoffset - cfg.rail_ymin) > xabs(rail_yoffset - cfg.rail_ymax) ? cfg.rail_ymin : cfg.rail_ymax;
            y = origin.y + far;
        }
        else
        {
            // The surface is treated as a plane through the contact, with its normal pointing back
            // towards the bar.
            xVec3 n = Normalised(hv0);
            n.Negate();
            const f32 d = n.dot(H0);
            xVec3 u;
            u.Sub(c0.start, stern_loc);
            const f32 L0 = u.length();
            u = Normalised(u);
            xVec3 v;
            v.assign(0.0f, n.y < 0.0f ? -1.0f : 1.0f, 0.0f);
            xVec3 side;
            side.cross(u, v);
            side = Normalised(side);
            xVec3 up;
            up.cross(side, u);
            xMat4x3 M{};
            M.right = u;
            M.up = up;
            M.at = side;
            M.pos = stern_loc;
            // The frame sits at the stern with its right axis along the bar, and the radius is the
            // distance from the stern to the point of the bar nearest the contact. The angle
            // therefore lifts that point just clear of the plane.
            f32 a = arc_sphere_to_plane(M, (1.0f - t0) * L0, r, n, d);
            // The frame's up axis follows the plane's normal and may point down, in which case the
            // same turn lowers the pitch.
            if (up.y < 0.0f)
            {
                a = -a;
            }
            // Kept short of vertical so that the tangent below stays finite.
            const f32 pitch = range_limit(xasin(u.y) + a, -1.5533431f, 1.5533431f);
            const f32 hx = c0.start.x - stern_loc.x;
            const f32 hz = c0.start.z - stern_loc.z;
            const f32 h = xsqrt(hx * hx + hz * hz);
            // Height at which the tilted bar crosses the rail: 3 units away at 45 degrees, the
            // pivot lies 3 above the stern. The rail's ends still limit it.
            y = range_limit(stern_loc.y + h * std::tan(pitch), origin.y + cfg.rail_ymin, origin.y + cfg.rail_ymax);
        }
        xCapsule c1 = c0;
        c1.start.y = y;
        xCollis h1{};
        if (!CapsuleHits(c1, h1))
        {
            rail_yoffset = y - origin.y;
            return false;
        }
        // The moved bar still touches, but less deeply, so the rest of the work goes on from
        // there. Otherwise the original pose is kept.
        if (h1.dist > d0 + 0.00001f)
        {
            c0 = c1;
            h0 = h1;
            t0 = h1.tuv.t;
            d0 = h1.dist;
            hv0 = h1.tohit;
            rail_yoffset = y - origin.y;
        }
    }

    // The capsule to resolve.
    xCapsule cs = c0;
    xCollis hs = h0;
    // The surface crosses the bar's axis, so tohit is too short to give a direction. A nearby pose
    // that only grazes the surface has to be found.
    if (d0 < 0.001f)
    {
        xVec3 lastPivot = last_origin;
        lastPivot.y += last_rail_yoffset;
        const xCapsule clast{lastPivot, last_stern_loc, r};
        xCollis hl{};
        if (CapsuleHits(clast, hl))
        {
            // The previous bar was pierced as well, so there is no good pose to work from and the
            // stern stays.
            if (hl.dist < 0.001f)
            {
                return false;
            }
            cs = clast;
            hs = hl;
        }
        else
        {
            f32 lo = 0.0f;
            f32 hi = 1.0f;
            bool found = false;
            // Halves the range between the clear old pose at 0 and the pierced new one at 1. A
            // clear middle raises the low end, a pierced one lowers the high end, and the first
            // that merely touches is used. Eight rounds narrow the range to 1/256.
            for (s32 round = 0; round < 8; round++)
            {
                xASSERTMSG(lo < hi, "start_s < end_s");
                const f32 s = 0.5f * (lo + hi);
                xCapsule cm{LerpPoint(clast.start, c0.start, s), LerpPoint(clast.end, c0.end, s), r};
                xCollis hm{};
                if (!CapsuleHits(cm, hm))
                {
                    lo = s;
                }
                else if (hm.dist < 0.001f)
                {
                    hi = s;
                }
                else
                {
                    cs = cm;
                    hs = hm;
                    found = true;
                    break;
                }
            }
            if (!found)
            {
                return false;
            }
        }
    }

    const xVec3& S = cs.start;
    const xVec3& E = cs.end;
    const f32 ts = hs.tuv.t;
    xVec3 H = LerpPoint(S, E, ts);
    H += hs.tohit;
#ifdef X_DEBUG
    if (losbar_tweak.render_coll_pivot)
    {
        // The bar being resolved and its contact.
        xDrawSetColor(255, 0, 0, 255);
        xDrawCapsule(&S, &E, r, 8);
        xDrawSphere2(&H, 0.05f, 6);
    }
#endif
    xVec3 n = Normalised(hs.tohit);
    n.Negate();
    const f32 d = n.dot(H);
    const f32 L = S.Distance(E);

    if (ts >= 1.0f)
    {
        // Contact at the stern: swing the camera about the target.
        xVec3 eo;
        eo.Sub(E, origin);
        const f32 R = eo.length();
        // The camera sits on the target, so there is no direction to swing from.
        if (!(R > 0.0f))
        {
            return false;
        }
        xVec3 w = eo;
        w *= 1.0f / R;
        xVec3 axis;
        axis.cross(hs.tohit, eo);
        // The contact lies straight along the line from the target, so no axis of rotation can be
        // formed.
        if (!(axis.length2() > 0.0f))
        {
            return false;
        }
        axis = Normalised(axis);
        xVec3 second;
        second.cross(axis, w);
        xMat4x3 M{};
        M.right = w;
        M.up = second;
        M.at = axis;
        M.pos = origin;
        const f32 a = arc_sphere_to_plane(M, R, r, n, d);
        xVec3 rotated;
        xVec3RotateOnAxis(&rotated, &eo, &axis, a);
        // A pure rotation, so the camera keeps its distance from the target.
        stern_loc.Add(origin, rotated);
        return true;
    }
    // Contacts too close to the pivot are left alone, since turning about the pivot hardly moves
    // that part of the bar. For r = 0.2 and a bar of 4, ts must be at least 0.0525.
    if (L > 0.0f && ts >= (0.01f + r) / L)
    {
        // Contact along the bar: turn it about the pivot.
        return xCamSupportTangentStern(stern_loc, S, H, hs.tohit, L, r);
    }
    return false;
}

// Shortens the bar where something still lies between pivot and stern, then keeps the near plane
// out of the walls. Returns true when the stern moved.
bool xCamSupportLOSBar::collide_compress()
{
    const xSphere ball{stern_loc, cfg.compress_ball_radius};
    xCollis brec{};
    // The flag is read instead of the return value, and the push-out vector is used for the limit
    // below.
    SphereHits(ball, k_HIT_CALC_DEPEN, brec);
    const bool touched = (brec.flags & k_HIT_IT) != 0;

    const xVec3 P = pivot();
    xVec3 w;
    w.Sub(stern_loc, P);
    w = Normalised(w);
    xVec3 S = P;
    S.AddScale(w, cfg.compress_dist_min);
    xSweptSphere sws;
    // The sweep starts past the pivot's end of the bar; where that stretch
    // is itself blocked (the pivot in a corner or under a low ceiling), the
    // start lies in or behind the world, the sweep from it meets nothing
    // and would leave the camera there. The sweep then starts at the pivot.
    if (SweepHits(sws, P, S, cfg.compress_bar_radius))
    {
        S = P;
    }
    // Prepares sws again, so the distances and direction below belong to this sweep, not to the
    // test of the pivot's end.
    SweepHits(sws, S, stern_loc, cfg.compress_bar_radius);
    const f32 D = sws.dist;
    const f32 c = sws.curdist;
    // Where the ball at the stern would sit after being pushed out, measured along the bar. With D
    // = 4 and a push of 0.5 back towards the pivot this is 3.5; an untouched ball sets no limit.
    const f32 b = touched ? D + w.dot(brec.depen) : 1e38f;
    // The bar's radius keeps the camera nearer the world than the corners
    // of the near plane reach, which would then cut into a wall beside
    // it and show what lies behind: wherever the stern ends, it is also
    // pushed out to that reach.
    const f32 reach = NearPlaneReach();
    if (c >= D && b >= D)
    {
        return PushClear(stern_loc, reach);
    }
    // Takes the nearer limit and backs off by the difference of the two radii: a stop at 3.0 with
    // radii 0.3 and 0.2 gives 2.9. The clamp below keeps the stern from passing behind the start
    // of the sweep.
    f32 x = std::min(c, b) - (cfg.pivot_bar_radius - cfg.compress_ball_radius);
    if (x < 0.0f)
    {
        x = 0.0f;
    }
    stern_loc = S;
    stern_loc.AddScale(sws.dir, x);
    PushClear(stern_loc, reach);
#ifdef X_DEBUG
    if (losbar_tweak.render_coll_compress)
    {
        // The swept part of the bar and where the stern was pulled to.
        xDrawSetColor(255, 128, 0, 255);
        xDrawCapsule(&S, &stern_loc, cfg.compress_bar_radius, 8);
        xDrawSphere2(&stern_loc, cfg.compress_ball_radius, 8);
    }
#endif
    return true;
}

void xCamSupportLOSBar::reset_cache()
{
    // Only the count is reset; entries beyond it are never read.
    ent_cache_size = 0;
}

s32 xCamSupportLOSBar::cache_size()
{
    return ent_cache_size;
}

xEnt* xCamSupportLOSBar::cache_entry(s32 i)
{
    // An index outside the filled part gives null.
    return (i >= 0 && i < ent_cache_size) ? ent_cache[i] : nullptr;
}

void xCamSupportLOSBar::add_tweaks(const char* prefix, const char* debug_prefix)
{
#ifdef X_DEBUG
    char n[160];
    // Without a separate debug prefix, the debug switches are listed under the ordinary one.
    const char* dp = debug_prefix != nullptr ? debug_prefix : prefix;
    xDebugAddTweak(JoinName(n, sizeof(n), dp, "enable_coll_entity"),
                   reinterpret_cast<bool*>(&losbar_tweak.enable_coll_entity), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), dp, "render_coll_cache_ent"),
                   reinterpret_cast<bool*>(&losbar_tweak.render_coll_cache_ent), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), dp, "render_coll_pivot"),
                   reinterpret_cast<bool*>(&losbar_tweak.render_coll_pivot), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), dp, "render_coll_compress"),
                   reinterpret_cast<bool*>(&losbar_tweak.render_coll_compress), nullptr, nullptr, DTF_BUFFER);
    // Each rail end is kept on its side of the other.
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "rail_ymin"), &cfg.rail_ymin, -10.0f, 10.0f, &cb_tweak_force_lteq,
                   &cfg.rail_ymax, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "rail_ymax"), &cfg.rail_ymax, -10.0f, 10.0f, &cb_tweak_force_gteq,
                   &cfg.rail_ymin, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "pivot_bar_radius"), &cfg.pivot_bar_radius, 0.0f, 10.0f, nullptr,
                   nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "compress_bar_radius"), &cfg.compress_bar_radius, 0.0f, 10.0f,
                   nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "compress_ball_radius"), &cfg.compress_ball_radius, 0.0f, 10.0f,
                   nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(JoinName(n, sizeof(n), prefix, "compress_dist_min"), &cfg.compress_dist_min, 0.0f, 10.0f, nullptr,
                   nullptr, DTF_BUFFER);
#else
    (void)prefix;
    (void)debug_prefix;
#endif
}

void xCamSupportLOSBar::debug_render()
{
#ifdef X_DEBUG
    if (!losbar_tweak.render_coll_cache_ent)
    {
        return;
    }
    xDrawSetColor(0, 255, 255, 255);
    // The cache is shared, so these are the entities gathered by whichever bar ran precollide()
    // last.
    for (s32 i = 0; i < ent_cache_size; i++)
    {
        xBox box;
        xBoundGetBox(box, ent_cache[i]->bound);
        xDrawBox(&box);
    }
#endif
}
