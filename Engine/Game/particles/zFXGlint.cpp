/*
 * Emits glints into a shared particle batch and advances them there. The first emit() after
 * setup() registers the batch system; each call then turns the caller's carried fraction plus the
 * amount the batch grants into whole records, stamped with a handle to their configuration.
 * update(), handed to the batch at registration, ages the records, drops finished ones and writes
 * a sprite for those in view. Both sides meet in the handle table, so clearing it at registration
 * makes earlier records resolve to nothing.
 */
#include "zFXGlint.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xParticleBatch.h"
#include "zFXKitCommon.h"

using namespace zFX::glint;

namespace
{
zFXKit::HandleTable<config, 32> sConfigs;
} // namespace

zFX::glint::config zFX::glint::default_config{};
bool zFX::glint::need_setup = true;
int zFX::glint::system_id = -1;

void zFX::glint::setup()
{
    default_config = config{};
    need_setup = true;
}

void zFX::glint::scene_setup()
{
    static bool reported = false;
    const xParticleBatchSystem d =
        zFXKit::SpriteSystem(k_TEXTURE_ID, "glint", reported, rwBLENDONE, int(sizeof(particle)), update);
    sConfigs.clear();
    system_id = xParticleBatchAddSystem(d, "Glints", 0);
}

void zFX::glint::emit(const xVec3& position, f32& emit_remaining, f32 dt, config* cfg)
{
    if (need_setup)
    {
        need_setup = false;
        scene_setup();
    }
    const u32 handle = sConfigs.handle(cfg);
    if (system_id < 0 || handle == 0 || !(cfg->emit_rate > 0.0f))
    {
        return; // not registered, no room to name the configuration, or no rate
    }
    const config& c = *cfg;
    // Staggers the glints of one call: with a carry of 0.5 and a rate of 20, the first life is cut
    // by 0.025 s and the next by 0.075 s.
    f32 time_passed = (1.0f - emit_remaining) / c.emit_rate;
    emit_remaining += xParticleBatchRequest(system_id, c.emit_rate * dt, 0);
    int n = int(emit_remaining);
    emit_remaining -= f32(n);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(system_id, n, &mem);
        if (k == 0)
        {
            emit_remaining = 0.0f;
            return;
        }
        particle* p = reinterpret_cast<particle*>(mem);
        for (int i = 0; i < k; i++)
        {
            particle& r = p[i];
            r.life = c.min_life + (c.max_life - c.min_life) * zFXKit::Rand01() - time_passed;
            // Taken after the cut, so the age starts at zero and the fade-in plays from its
            // beginning.
            r.lifetime = r.life;
            r.size = c.min_size + (c.max_size - c.min_size) * zFXKit::Rand01();
            r.pos = position;
            r.cfg = handle;
            r.pad = 0;
            time_passed += 1.0f / c.emit_rate;
        }
        n -= k;
    }
}

f32 zFX::glint::alpha_factor(f32 age, f32 lifetime, const config& c)
{
    // With a lifetime of 0.4 and the default fractions, the glint rises until 0.16 s and falls
    // from 0.24 s; ages 0.08 and 0.32 both give 0.5. A zero fade_in never reaches the division, as
    // no age is below 0.
    const f32 in = lifetime * c.fade_in;
    const f32 out = lifetime * c.fade_out;
    if (age < in)
    {
        return age / in;
    }
    if (age > out)
    {
        return (lifetime - age) / (lifetime - out);
    }
    return 1.0f;
}

int zFX::glint::update(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    const RwCamera* cam = zFXKit::ScreenCamera();
    const bool cinematic = zFXKit::CutsceneRunning();
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        r.life -= dt;
        const config* c = sConfigs.resolve(r.cfg);
        if (r.life < 0.0f || c == nullptr || (c->cinematic_only && !cinematic))
        {
            // The last record fills the hole and i stays put, so the moved record is still aged in
            // this call.
            count--;
            r = p[count];
            continue;
        }
        if (zFXKit::InView(cam, r.pos, r.size))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i;
            }
            *cursor.pos = r.pos;
            const f32 f = alpha_factor(r.lifetime - r.life, r.lifetime, *c);
            *cursor.color = xColor_tag{c->r, c->g, c->b, zFXKit::Byte(255.0f * f)};
            cursor.uv[0] = xVec2{0.0f, 0.0f};
            cursor.uv[1] = xVec2{1.0f, 1.0f};
            *cursor.rot = 0.0f;
            *cursor.size = xVec2{r.size, r.size};
        }
        i++;
    }
    return count;
}
