/*
 * Keeps the emission bookkeeping of fire trails and exposes their configuration for tuning. emit()
 * counts the call and advances the caller's fractional carry without creating particles, while
 * add_tweaks() builds names in static storage and registers them in debug builds.
 */
#include "zFireTrail.h"

#include "xDebugTweak.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
u32 sEmitCalls = 0;

#ifdef X_DEBUG
// The tweak store keeps the names it is given: each prefix's names live
// here, a few prefixes at most (a prefix registered again reuses its own).
constexpr s32 k_NAME_SETS = 4;
// Must be at least the number of rows in add_tweaks(), which fills one name per row without a
// bounds check.
constexpr s32 k_NAMES = 12;
constexpr s32 k_NAME_LEN = 96;
char sPrefix[k_NAME_SETS][k_NAME_LEN];
char sNames[k_NAME_SETS][k_NAMES][k_NAME_LEN];
#endif
} // namespace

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
    s32 set = 0;
    // Stops at the prefix's own set or at the first unused one; static storage starts zeroed, so
    // unused sets read as empty.
    while (set < k_NAME_SETS && sPrefix[set][0] != '\0' && std::strcmp(sPrefix[set], prefix) != 0)
    {
        set++;
    }
    // The 24 spare characters cover "fire->", the longest field name (11) and the terminator, 18
    // in all, so no name is cut short. The longest prefix accepted is 71 characters.
    if (set == k_NAME_SETS || std::strlen(prefix) + 24 >= size_t(k_NAME_LEN))
    {
        return;
    }
    std::snprintf(sPrefix[set], sizeof(sPrefix[set]), "%s", prefix);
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
    s32 i = 0;
    for (const auto& r : rows)
    {
        char* name = sNames[set][i++];
        std::snprintf(name, k_NAME_LEN, "%sfire->%s", prefix, r.name);
        xDebugAddTweak(name, r.v, r.lo, r.hi, nullptr, nullptr, 0);
    }
#else
    (void)prefix;
    (void)cfg;
#endif
}

void fire_trail::emit(const xVec3&, const xVec3&, f32& emit_remaining, const xVec3&, f32 dt, config* cfg)
{
    // Counted before the checks, so calls that are turned away count too.
    sEmitCalls++;
    if (cfg == nullptr || !(dt > 0.0f) || !(cfg->emit_rate > 0.0f))
    {
        return;
    }
    // The particles this call owes, less the whole ones it would emit.
    emit_remaining += cfg->emit_rate * dt;
    // A carry of 0.25 at a rate of 100 over 0.025 s makes 2.75, which leaves 0.75.
    emit_remaining -= std::floor(emit_remaining);
}

u32 fire_trail::emit_calls()
{
    return sEmitCalls;
}
