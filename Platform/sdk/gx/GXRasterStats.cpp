// The rasteriser's per-state-class statistics (gx.stats, development
// builds): pixels, time and triangles per class of drawing state.

#include "GXRasterInternal.h"
#include "HostMain.h"
#include "HostSettings.h"

#include <algorithm>
#include <cstdio>

namespace gxraster
{
namespace
{
#if defined(GAME_CONFIG_RELEASE)
constexpr bool kStatsBuild = false;
#else
constexpr bool kStatsBuild = true;
#endif

const char* const kTevNames[] = {"general", "replace", "modulate", "decal", "blend", "passclr"};
const char* const kCompareNames[] = {"never", "less", "equal", "lequal", "greater", "nequal", "gequal", "always"};

void PrintStats(const char* when)
{
    Stats& st = TheStats();
    std::lock_guard<std::mutex> lock(st.mutex);
    const u32 frames = st.frames ? st.frames : 1;
    u64 total = 0;
    for (const auto& c : st.classes)
    {
        total += c->covered.load();
    }
    std::vector<const StatsClass*> order;
    for (const auto& c : st.classes)
    {
        if (c->tris.load() != 0)
        {
            order.push_back(c.get());
        }
    }
    std::sort(order.begin(), order.end(),
              [](const StatsClass* a, const StatsClass* b) { return a->covered.load() > b->covered.load(); });
    std::fprintf(stderr, "gx.stats: %u frames (%s), %.0f covered pixels a frame\n", unsigned(st.frames), when,
                 f64(total) / frames);
    std::fprintf(stderr, "gx.stats: %10s %6s %10s %8s %7s  %s\n", "pixels/fr", "share", "written/fr", "ns/pixel",
                 "tris/fr", "class (path)");
    for (const StatsClass* c : order)
    {
        const u64 cov = c->covered.load();
        std::fprintf(stderr, "gx.stats: %10.0f %5.1f%% %10.0f %8.1f %7.1f  %s\n", f64(cov) / frames,
                     total ? 100.0 * f64(cov) / f64(total) : 0.0, f64(c->written.load()) / frames,
                     cov ? f64(c->ns.load()) / f64(cov) : 0.0, f64(c->tris.load()) / frames, c->name.c_str());
    }
    for (auto& c : st.classes)
    {
        c->covered = 0;
        c->written = 0;
        c->ns = 0;
        c->tris = 0;
    }
    st.frames = 0;
}
} // namespace

Stats& TheStats()
{
    static Stats* stats = new Stats; // never destroyed: printed at exit
    return *stats;
}

bool StatsOn()
{
    return kStatsBuild && HostGetSettings().gxStats;
}

// A name for the state of a draw: texture stages and their combine, the
// texture formats and filters, blend, depth, alpha compare, fog, indirect
// stages, and the path that draws it.
std::string StatsName(const Pipe& p, const GXState& s)
{
    std::string n;
    char buf[96];
    std::snprintf(buf, sizeof(buf), "tev %u %s", unsigned(p.tev.numStages),
                  p.tev.fast < 6 ? kTevNames[p.tev.fast] : "?");
    n += buf;
    for (u32 i = 0; i < p.tev.numStages; i++)
    {
        const GXTevCompiledStage& st = p.tev.stage[i];
        if (st.sampler >= 0)
        {
            const GXMipChain& ch = p.chain[st.sampler];
            std::snprintf(buf, sizeof(buf), " t%u:fmt%u%s%s", unsigned(i), unsigned(ch.level[0].format),
                          s.texMap[s.tev[i].texMap < GX_MAX_TEXMAP ? s.tev[i].texMap : 0].magFilter ? "lin" : "near",
                          ch.mipFilter ? "mip" : "");
            n += buf;
        }
    }
    switch (p.blendType)
    {
    case GX_BM_NONE:
        n += " | opaque";
        break;
    case GX_BM_LOGIC:
        std::snprintf(buf, sizeof(buf), " | logic %u", unsigned(p.logicOp));
        n += buf;
        break;
    case GX_BM_SUBTRACT:
        n += " | subtract";
        break;
    default:
        std::snprintf(buf, sizeof(buf), " | blend %u,%u", unsigned(p.blendSrc), unsigned(p.blendDst));
        n += buf;
        break;
    }
    if (p.writeMask != 0xFFFFFFFFu)
    {
        n += p.writeMask == 0xFF000000u ? " alpha-only" : (p.writeMask == 0x00FFFFFFu ? " colour-only" : " no-write");
    }
    if (p.dstAlphaEnable)
    {
        n += " dstalpha";
    }
    if (p.zEnable)
    {
        std::snprintf(buf, sizeof(buf), " | z %s%s%s", kCompareNames[p.zFunc & 7], p.zUpdate ? "" : " ro",
                      p.zEarly ? " early" : "");
        n += buf;
    }
    else
    {
        n += " | no z";
    }
    if (p.alphaTest)
    {
        n += " | alpha compare";
    }
    if (p.fogMode != 0)
    {
        n += p.fogOrtho ? " | fog ortho" : " | fog persp";
    }
    if (p.anyIndirect)
    {
        std::snprintf(buf, sizeof(buf), " | indirect %u", unsigned(p.numInd));
        n += buf;
    }
    return n;
}

u32 StatsClassOf(const std::string& name)
{
    Stats& st = TheStats();
    std::lock_guard<std::mutex> lock(st.mutex);
    for (u32 i = 0; i < st.classes.size(); i++)
    {
        if (st.classes[i]->name == name)
        {
            return i;
        }
    }
    st.classes.push_back(std::make_unique<StatsClass>());
    st.classes.back()->name = name;
    return u32(st.classes.size() - 1);
}
} // namespace gxraster

using namespace gxraster;

void GXRasterEndFrame()
{
    if (!StatsOn())
    {
        return;
    }
    Stats& st = TheStats();
    if (!st.hooked)
    {
        st.hooked = true;
        // The run ends through the host's flush hooks, not through exit.
        HostAddFlushHook([] {
            if (TheStats().frames != 0)
            {
                PrintStats("at the end");
            }
        });
    }
    if (++st.frames >= 600)
    {
        PrintStats("every 600");
    }
}
