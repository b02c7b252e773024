#include "iEnv.h"

void iEnvStartup()
{
}

void iEnvEndRenderFX(iEnv*)
{
}
