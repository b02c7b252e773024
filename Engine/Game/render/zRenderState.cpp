#include "zRenderState.h"

void zRenderStateInit()
{
}

void zRenderStateBegin()
{
}

void zRenderState(_SDRenderState)
{
}

void zRenderStateSetDirty(u32)
{
}
