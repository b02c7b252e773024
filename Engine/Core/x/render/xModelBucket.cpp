#include "xModelBucket.h"

void xModelBucket_InitBadSetModelsCheck()
{
}

void xModelBucket_PreCountReset()
{
}

void xModelBucket_PreCountBucket(RpAtomic*, xModelPipe&, u32)
{
}

void xModelBucket_PreCountAlloc(s32)
{
}

void xModelBucket_InsertBucket(RpAtomic*, xModelPipe&, u32)
{
}

void xModelBucket_Init()
{
}

void xModelBucket_Deinit()
{
}

u32 xModelBucket_HackPipeFlags(RpAtomic* atomic, u32 flags, u32 assetID)
{
    // No flag needs adjusting until the model renderer exists.
    (void)atomic;
    (void)assetID;
    return flags;
}

void xModelBucket_Begin()
{
}

bool xModelBucket_RenderAny(s32)
{
    return false;
}

void xModelBucket_RenderAlphaLayer(s32)
{
}

void xModelBucket_RenderOpaqueBegin()
{
}

void xModelBucket_RenderOpaque(s32)
{
}

void xModelBucket_RenderAlphaBegin()
{
}

void xModelBucket_RenderAlphaEnd()
{
}

void xModelBucket_DoGCAsserts()
{
}
