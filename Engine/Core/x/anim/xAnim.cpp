#include "xAnim.h"

void xAnimInit()
{
    // No animation state exists yet.
}

void xAnimPoolInit(xMemPool* pool, u32 count, u32 singles, u32 blendFlags, u32 effectMax)
{
    // No animation players exist yet, so the pool stays empty.
    (void)pool;
    (void)count;
    (void)singles;
    (void)blendFlags;
    (void)effectMax;
}

void xAnimTempTransitionInit(u32)
{
}

void xAnimTempStateInit(u32)
{
}
