#ifndef ZENV_H
#define ZENV_H

// The scene's environment object (base type Env, asset "ENV "): level
// logic switches world sections on and off through it and chooses the
// light kit. `gCurEnv` is the current scene's object (null until set up).

#include "xBase.h"
#include "xEnv.h"
#include "xTypes.h"

class xSerial;
struct xLightKit;

struct _zEnv : xBase
{
    xEnvAsset* easset;
};

extern _zEnv* gCurEnv;

void zEnvInit(void* env, void* asset);
void zEnvInit(_zEnv* env, xEnvAsset* asset);
void zEnvSetup(_zEnv* env);
void zEnvStartingCamera(_zEnv* env);
void zEnvRender(xEnv* env);
struct iEnv;
// Gives each world material whose surface cycles textures the texture its
// group shows now (the surface's first texture slot).
void zEnvAnimateWorldTextures(iEnv* geom);
void zEnvSave(_zEnv* env, xSerial* s);
void zEnvLoad(_zEnv* env, xSerial* s);
void zEnvReset(_zEnv* env);
s32 zEnvEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
xLightKit* zEnvGetGlobalObjectLightKit();
void zEnvRegisterSchemas();

#endif
