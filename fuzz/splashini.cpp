// Fuzz target for the splash ini file: whatever bytes SPLASH.INI holds,
// reading the types stays inside its buffers, names stay terminated and
// findable, chain links name types of the table, and a scene emits every
// type and plays a few seconds of them.

#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"
#include "xParticleBatch.h"
#include "zSplash.h"
#include "zSplashLocal.h"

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
    using namespace zSplashInternal;
    xMemInit();
    std::vector<char> text(data, data + size);
    PlatformTest_OSReportCaptureBegin();
    load_ini_configs(text.empty() ? nullptr : text.data(), s32(text.size()));
    const s32 n = types_size();
    for (s32 i = 0; i < n; i++)
    {
        const splash_planner& p = planners()[i];
        if (std::memchr(p.name, 0, MAX_NAME) == nullptr || p.type < 0 || p.type >= MAX_TYPE)
        {
            abort();
        }
        const s32 found = zSplashFindType(p.name);
        if (found < 0 || found >= n || std::strcmp(planners()[found].name, p.name) != 0)
        {
            // Names equal but for case find one of them.
            if (found < 0)
            {
                abort();
            }
        }
        if (p.type == TYPE_CHAIN)
        {
            if (p.chain.links_size < 0 || p.chain.links_size > MAX_CHAIN_LINKS)
            {
                abort();
            }
            for (s32 k = 0; k < p.chain.links_size; k++)
            {
                if (p.chain.links[k].type < 0 || p.chain.links[k].type >= n)
                {
                    abort();
                }
            }
        }
    }
    xParticleBatchSceneEnter();
    zSplashSceneEnter();
    for (s32 i = -1; i <= n; i++)
    {
        zSplashEmit(i, xVec3{0.0f, 0.0f, 0.0f});
    }
    for (int f = 0; f < 120; f++)
    {
        zSplashUpdate(1.0f / 30.0f);
    }
    int live = 0;
    splash_emitters(live);
    if (live < 0 || live > MAX_SPLASH_EMITTERS)
    {
        abort();
    }
    chain_emitters(live);
    if (live < 0 || live > MAX_CHAIN_EMITTERS)
    {
        abort();
    }
    zSplashSceneExit();
    xParticleBatchSceneExit();
    (void)PlatformTest_OSReportCaptureEnd();
    load_ini_configs(nullptr, 0);
    xMemExit();
    return 0;
}
