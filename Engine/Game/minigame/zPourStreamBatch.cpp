#include "zPourStreamBatch.h"

#include <cstring>

namespace zPourStreamBatch
{
namespace
{
constexpr u32 k_MAX_STRIDE = 48;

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

System* Get(u32 id)
{
    return id >= 1 && id <= (u32)k_MAX_SYSTEMS && sSystems[id - 1].used ? &sSystems[id - 1] : nullptr;
}
} // namespace

u32 AddSystem(const char*, RwTexture* texture, u32 stride, update_func update)
{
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
    if (s == nullptr || !(count > 0.0f))
    {
        return 0.0f;
    }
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
            s.pool.used = 0;
            s.count = s.update(s.particles, s.count, &s.pool, dt, nullptr);
        }
    }
}

void Reset()
{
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
