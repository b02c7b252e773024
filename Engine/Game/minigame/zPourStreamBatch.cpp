/*
 * Keeps up to eight particle systems in fixed static storage and draws them as camera-facing
 * quads. A caller registers a system for an id, asks with Request how much fits, then gets raw
 * room from Emit and fills it in. Update hands the particles to the system's callback, which moves
 * them, writes the visible ones into the render pool and returns the new count. Render turns those
 * slots into triangles, so it shows what the last Update left. Reset frees the systems, after
 * which old ids no longer resolve until their places are taken again.
 */
#include "zPourStreamBatch.h"

#include "RwRenderState.h"
#include "RwTexture.h"
#include "xIM.h"
#include "xMath.h"
#include "xVec2.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwMatrix.h"

#include <cmath>
#include <cstring>

namespace zPourStreamBatch
{
namespace
{
constexpr u32 k_MAX_STRIDE = 48;

// The pool's slot pointer refers to the array in the same record, so a System must stay where it
// is and not be copied.
struct System
{
    bool used;
    RwTexture* texture;
    u32 stride;
    update_func update;
    s32 count;
    alignas(8) u8 particles[k_MAX_PARTICLES * k_MAX_STRIDE];
    slot slots[k_MAX_PARTICLES];
    render_pool pool;
};

System sSystems[k_MAX_SYSTEMS];

// Ids are the array index plus one, which leaves 0 free to mean no system. An id out of range, or
// one whose place is unused, gives null.
System* Get(u32 id)
{
    return id >= 1 && id <= (u32)k_MAX_SYSTEMS && sSystems[id - 1].used ? &sSystems[id - 1] : nullptr;
}
} // namespace

u32 AddSystem(const char*, RwTexture* texture, u32 stride, update_func update)
{
    // The particle array reserves 48 bytes for each of the 1024 particles, so a larger stride
    // would run past its end when full.
    if (stride == 0 || stride > k_MAX_STRIDE)
    {
        return 0;
    }
    for (s32 i = 0; i < k_MAX_SYSTEMS; i++)
    {
        System& s = sSystems[i];
        if (!s.used)
        {
            s.used = true;
            s.texture = texture;
            s.stride = stride;
            s.update = update;
            s.count = 0;
            s.pool = {s.slots, 0, k_MAX_PARTICLES};
            return (u32)i + 1;
        }
    }
    return 0;
}

f32 Request(u32 id, f32 count)
{
    const System* s = Get(id);
    // Written as a negated comparison so that NaN is refused along with zero and negative counts.
    if (s == nullptr || !(count > 0.0f))
    {
        return 0.0f;
    }
    // Nothing is reserved here, and a fraction passes through unrounded: with 1000 particles held,
    // 0.4 returns 0.4 and 50 returns 24.
    const f32 room = (f32)(k_MAX_PARTICLES - s->count);
    return count < room ? count : room;
}

void* Emit(u32 id, s32 count, s32& granted)
{
    granted = 0;
    System* s = Get(id);
    if (s == nullptr || count <= 0 || s->count >= k_MAX_PARTICLES)
    {
        return nullptr;
    }
    granted = count < k_MAX_PARTICLES - s->count ? count : k_MAX_PARTICLES - s->count;
    // The live particles are packed from the front, so new ones start at count times stride: 1000
    // particles of 48 bytes put the first at byte 48000. The memory isn't cleared, so the caller
    // must fill every granted record before the next Update.
    void* first = s->particles + (size_t)s->count * s->stride;
    s->count += granted;
    return first;
}

void Update(f32 dt)
{
    for (System& s : sSystems)
    {
        if (s.used && s.update != nullptr)
        {
            // Emptied first because the callback appends to the pool; the count it returns
            // replaces the old one, so it must have packed the survivors to the front.
            s.pool.used = 0;
            s.count = s.update(s.particles, s.count, &s.pool, dt, nullptr);
        }
    }
}

void Render()
{
    // Facing the camera that draws the frame.
    RwCamera* camera = RwCameraGetCurrentCamera();
    RwFrame* frame = camera != nullptr ? RwCameraGetFrame(camera) : nullptr;
    const RwMatrix* cam = frame != nullptr ? RwFrameGetLTM(frame) : nullptr;
    if (cam == nullptr)
    {
        return;
    }
    bool drawn = false;
    for (System& s : sSystems)
    {
        if (!s.used || s.pool.used <= 0)
        {
            continue;
        }
        xIMLockContext ctx{};
        // Two triangles for each quad, without shared vertices, hence six per slot. A failed lock
        // skips just this system.
        if (!xIMLock(ctx, XIM_TRILIST, 6 * s.pool.used))
        {
            continue;
        }
        for (s32 i = 0; i < s.pool.used; i++)
        {
            const slot& q = s.slots[i];
            // The quad's corners turned by its rotation in the camera's
            // plane.
            const f32 c = std::cos(q.rot), n = std::sin(q.rot);
            // Half-extents of the quad along its turned axes. With no rotation ax follows the
            // camera's right and ay its up; at a quarter turn ax follows up and ay points against
            // right.
            xVec3 ax, ay;
            for (int k = 0; k < 3; k++)
            {
                const f32 r = (&cam->right.x)[k], u = (&cam->up.x)[k];
                (&ax.x)[k] = 0.5f * q.w * (c * r + n * u);
                (&ay.x)[k] = 0.5f * q.h * (c * u - n * r);
            }
            const f32 cx[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
            const f32 cy[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
            const f32 uu[4] = {q.u0, q.u1, q.u1, q.u0};
            const f32 vv[4] = {q.v1, q.v1, q.v0, q.v0};
            // Corners run around the quad from the lower left, and both triangles share the
            // diagonal from corner 0 to corner 2.
            const s32 order[6] = {0, 1, 2, 0, 2, 3};
            for (s32 k = 0; k < 6; k++)
            {
                const s32 j = order[k];
                xVec3& p = ctx.pos[6 * i + k];
                p.x = q.pos.x + cx[j] * ax.x + cy[j] * ay.x;
                p.y = q.pos.y + cx[j] * ax.y + cy[j] * ay.y;
                p.z = q.pos.z + cx[j] * ax.z + cy[j] * ay.z;
                ctx.uv[6 * i + k] = {uu[j], vv[j]};
                ctx.color[6 * i + k] = {q.r, q.g, q.b, q.a};
            }
        }
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, s.texture != nullptr ? RwTextureGetRaster(s.texture) : nullptr);
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)1);
        // Depth writes are off so that overlapping quads don't hide one another, and the blend
        // adds each quad's alpha-weighted colour to the frame.
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)0);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)rwBLENDSRCALPHA);
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)rwBLENDONE);
        xIMRender(ctx, nullptr, 0);
        xIMUnlock(ctx);
        drawn = true;
    }
    if (drawn)
    {
        // What the later passes expect.
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)1);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)rwBLENDSRCALPHA);
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)rwBLENDINVSRCALPHA);
    }
}

void Reset()
{
    // The slots and particles keep their old bytes; clearing the counts is enough to stop them
    // being updated or drawn.
    for (System& s : sSystems)
    {
        s.used = false;
        s.count = 0;
        s.pool.used = 0;
    }
}

s32 ParticleCount(u32 id)
{
    const System* s = Get(id);
    return s != nullptr ? s->count : 0;
}

const render_pool* Pool(u32 id)
{
    const System* s = Get(id);
    return s != nullptr ? &s->pool : nullptr;
}

RwTexture* Texture(u32 id)
{
    const System* s = Get(id);
    return s != nullptr ? s->texture : nullptr;
}
} // namespace zPourStreamBatch
