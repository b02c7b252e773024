// Fuzz target for the explosion ini file: whatever bytes EXPLODE.INI
// holds, reading the types and building their run-time records stays
// inside its buffers, keeps at most 255 types with terminated names and
// bounded curves, and every curve evaluates.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"
#include "zExplosion.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        return true;
    }();
    (void)ready;
    if (size > (1u << 16))
    {
        return 0;
    }

    xMemInit();
    std::vector<char> text(data, data + size);
    PlatformTest_OSReportCaptureBegin();
    zExplosion::load_ini_configs(text.empty() ? nullptr : text.data(), s32(text.size()));
    zExplosion::scene_enter();
    (void)PlatformTest_OSReportCaptureEnd();

    using namespace zExplosion;
    const u32 n = configs_size();
    if (n < 3 || n > MAX_TYPES)
    {
        abort();
    }
    for (u32 i = 0; i < n; i++)
    {
        const ini_config& c = get_ini_config(i);
        if (std::memchr(c.name, 0, MAX_NAME) == nullptr)
        {
            abort();
        }
        if (c.anim_size > MAX_ANIM_NODES || (c.anim_size > 0) != (c.anim != nullptr) || c.anim_size == 1)
        {
            abort();
        }
        if (c.decal.type < 0 || c.decal.type >= MAX_DECAL_TYPE)
        {
            abort();
        }
        if (!(c.streak.rate >= 0.0f) || !std::isfinite(c.streak.rate) || !(c.spark.rate >= 0.0f) ||
            !std::isfinite(c.spark.rate))
        {
            abort();
        }
        runtime_config* r = get_runtime_config(i);
        if (!r || r->material_index < 0 || u32(r->material_index) >= n)
        {
            abort();
        }
        if (r->anim.valid())
        {
            f32 v[5];
            const f32 t0 = r->anim.start_t(), t1 = r->anim.end_t();
            for (f32 t : {0.0f, 0.25f, 0.5f, 1.0f})
            {
                const f32 u = t0 + (t1 - t0) * t;
                r->anim.eval_linear(u < t0 ? t0 : (u > t1 ? t1 : u), v);
            }
        }
        // The type is found by its name (or an earlier type of the same hash).
        if (find_type(r->id) > s32(i))
        {
            abort();
        }
    }
    if (get_runtime_config(n) != nullptr)
    {
        abort();
    }
    zExplosion::scene_exit();
    zExplosion::load_ini_configs(nullptr, 0);
    xMemExit();
    return 0;
}
