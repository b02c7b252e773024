#include "zFireTrail.h"

#include "xDebugTweak.h"

#include <cmath>
#include <string>

namespace
{
u32 sEmitCalls = 0;
}

void fire_trail::setup()
{
}

void fire_trail::add_tweaks(const char* prefix, config* cfg)
{
#ifdef X_DEBUG
    if (prefix == nullptr || cfg == nullptr)
    {
        return;
    }
    const std::string p = std::string(prefix) + "fire->";
    const struct
    {
        const char* name;
        f32* v;
        f32 lo, hi;
    } rows[] = {{"min_life", &cfg->min_life, 0.0f, 100.0f},      {"max_life", &cfg->max_life, 0.0f, 100.0f},
                {"min_size", &cfg->min_size, 0.0f, 100.0f},      {"max_size", &cfg->max_size, 0.0f, 100.0f},
                {"velocity", &cfg->velocity, -1000.0f, 1000.0f}, {"emit_rate", &cfg->emit_rate, 0.0f, 10000.0f},
                {"slow", &cfg->slow, 0.0f, 1000.0f},             {"fade_start", &cfg->fade_start, 0.0f, 1.0f},
                {"glow", &cfg->glow, 0.0f, 1.0f},                {"size_delta", &cfg->size_delta, -100.0f, 100.0f},
                {"size_delta2", &cfg->size_delta2, -100.0f, 100.0f},
                {"start_speed", &cfg->start_speed, 0.0f, 1000.0f}};
    for (const auto& r : rows)
    {
        xDebugAddTweak((p + r.name).c_str(), r.v, r.lo, r.hi, nullptr, nullptr, 0);
    }
#else
    (void)prefix;
    (void)cfg;
#endif
}

void fire_trail::emit(const xVec3&, const xVec3&, f32& emit_remaining, const xVec3&, f32 dt, config* cfg)
{
    sEmitCalls++;
    if (cfg == nullptr || !(dt > 0.0f) || !(cfg->emit_rate > 0.0f))
    {
        return;
    }
    // The particles this call owes, less the whole ones it would emit.
    emit_remaining += cfg->emit_rate * dt;
    emit_remaining -= std::floor(emit_remaining);
}

u32 fire_trail::emit_calls()
{
    return sEmitCalls;
}
