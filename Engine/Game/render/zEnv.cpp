#include "zEnv.h"

_zEnv* gCurEnv = nullptr;

void zEnvStartingCamera(_zEnv*)
{
}

void zEnvSetup(_zEnv*)
{
}

void zEnvRender(xEnv*)
{
}
