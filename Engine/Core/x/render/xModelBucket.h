#ifndef XMODELBUCKET_H
#define XMODELBUCKET_H

// Model buckets: each frame the models to draw are sorted into an opaque
// list and alpha layers, counted per scene from the models' pipes.
// Each entry does nothing until the model renderer exists.

#include "xModel.h"
#include "xTypes.h"

struct RpAtomic;

void xModelBucket_InitBadSetModelsCheck();

void xModelBucket_PreCountReset();

void xModelBucket_PreCountBucket(RpAtomic* atomic, xModelPipe& pipe, u32 subObjects);

void xModelBucket_PreCountAlloc(s32 extra);

void xModelBucket_InsertBucket(RpAtomic* atomic, xModelPipe& pipe, u32 subObjects);

void xModelBucket_Init();

void xModelBucket_Deinit();

u32 xModelBucket_HackPipeFlags(RpAtomic* atomic, u32 flags, u32 assetID);

void xModelBucket_Begin();

bool xModelBucket_RenderAny(s32 layer);

void xModelBucket_RenderAlphaLayer(s32 layer);

void xModelBucket_RenderOpaqueBegin();

void xModelBucket_RenderOpaque(s32 layer);

void xModelBucket_RenderAlphaBegin();

void xModelBucket_RenderAlphaEnd();

void xModelBucket_DoGCAsserts();

#endif
