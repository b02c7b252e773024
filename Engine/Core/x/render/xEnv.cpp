#include "xEnv.h"

void xEnvSetup(xEnv* env)
{
    // No world geometry exists yet.
    (void)env;
}

void xEnvRender(xEnv*, bool)
{
}
