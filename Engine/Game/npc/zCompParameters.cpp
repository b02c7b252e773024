/*
 * Registers debug tweaks for component parameters under a path of prefix, group and name. The work
 * is done only when X_DEBUG is defined; otherwise the same calls compile to nothing, so callers
 * need no conditionals.
 */
#include "zNPCComponent.h"

#include "xDebugTweak.h"

#include <cstdio>

namespace
{
// A null part becomes empty but keeps its separator: "NPC", null and "Speed" give "NPC||Speed".
// Text that doesn't fit is cut and still terminated.
void TweakPath(char* out, size_t size, const char* prefix, const char* group, const char* name)
{
    std::snprintf(out, size, "%s|%s|%s", prefix ? prefix : "", group ? group : "", name ? name : "");
}
} // namespace

void zCompParameters::AddTweak(const char* prefix, const char* group, const char* name, f32* value, f32 min, f32 max)
{
#ifdef X_DEBUG
    char path[256];
    TweakPath(path, sizeof(path), prefix, group, name);
    xDebugAddTweak(path, value, min, max, nullptr, nullptr, 2);
#else
    (void)prefix, (void)group, (void)name, (void)value, (void)min, (void)max, (void)TweakPath;
#endif
}

void zCompParameters::AddTweak(const char* prefix, const char* group, const char* name, bool* value)
{
#ifdef X_DEBUG
    char path[256];
    TweakPath(path, sizeof(path), prefix, group, name);
    xDebugAddTweak(path, value, nullptr, nullptr, 2);
#else
    (void)prefix, (void)group, (void)name, (void)value;
#endif
}

void zCompParameters::AddTweaks(const char* prefix, const char* group, std::initializer_list<SwitchTweak> switches)
{
    // Each entry goes through the bool overload, so all switches land in the same group.
    for (const SwitchTweak& t : switches)
    {
        AddTweak(prefix, group, t.name, t.value);
    }
}
