#include "xEnv.h"

#include "iEnv.h"

void xEnvSetup(xEnv* env)
{
    // No world geometry exists yet.
    (void)env;
}

void xEnvRender(xEnv*, bool)
{
}

bool xEnvIsJSPActive(const xEnv* env, int i)
{
    const iEnv* g = env ? env->geom : nullptr;
    return g != nullptr && i >= 0 && i < g->jsp_count && g->jsp_visibilityCount != nullptr &&
           g->jsp_visibilityCount[i] > 0;
}
