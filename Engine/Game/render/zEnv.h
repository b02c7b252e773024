#ifndef ZENV_H
#define ZENV_H

// The scene's environment object. Not built yet: the current environment
// `gCurEnv` is set when a scene's environment object is set up (null until
// then), and its start camera is applied when the game sets the scene up.

struct _zEnv;

extern _zEnv* gCurEnv;

void zEnvStartingCamera(_zEnv* env);

struct xEnv;

void zEnvSetup(_zEnv* env);

void zEnvRender(xEnv* env);

#endif
