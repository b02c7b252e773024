#ifndef XENV_H
#define XENV_H

// The scene's environment: world geometry and lights. So far only the
// record and its set-up entry, which has nothing to do until the world
// geometry arrives.

struct xEnv
{
    void* geom; // world geometry, none yet
};

void xEnvSetup(xEnv* env);

void xEnvRender(xEnv* env, bool alpha);

#endif
