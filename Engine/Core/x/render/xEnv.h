#ifndef XENV_H
#define XENV_H

// The scene's environment: world geometry and lights. So far only the
// record and its set-up entry, which has nothing to do until the world
// geometry arrives.

struct iEnv;

struct xEnv
{
    iEnv* geom; // world geometry, or null
};

// True when world section i is visible (its visibility count is above zero).
bool xEnvIsJSPActive(const xEnv* env, int i);

void xEnvSetup(xEnv* env);

void xEnvRender(xEnv* env, bool alpha);

#endif
