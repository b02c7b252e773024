#include "xDebugMode.h"

#include <strings.h>

#ifdef X_DEBUG
namespace
{
constexpr int kMaxModes = 68;
const char* s_names[kMaxModes];
int s_count = 0;
} // namespace
#endif

void xDebugInit()
{
#ifdef X_DEBUG
    // Mode 0 is the empty mode: no debug page.
    s_names[0] = "";
    s_count = 1;
#endif
}

void xDebugExit()
{
}

int xDebugModeAdd(const char* name, void (*)())
{
#ifdef X_DEBUG
    if (!name || s_count >= kMaxModes)
    {
        return -1;
    }
    for (int i = 0; i < s_count; i++)
    {
        if (strcasecmp(s_names[i], name) == 0)
        {
            return -1;
        }
    }
    s_names[s_count] = name;
    return s_count++;
#else
    (void)name;
    return -1;
#endif
}

void xDebugModeSetByName(const char* name)
{
#ifdef X_DEBUG
    static int s_selected = 0;
    for (int i = 0; name && i < s_count; i++)
    {
        if (strcasecmp(s_names[i], name) == 0)
        {
            s_selected = i;
            return;
        }
    }
    (void)s_selected;
#else
    (void)name;
#endif
}
