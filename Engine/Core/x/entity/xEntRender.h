#ifndef XENTRENDER_H
#define XENTRENDER_H

// Entity models and rendering: the default render hook that xEntInit
// installs.
// It draws nothing until model instances exist.

struct xEnt;

void xEntRender(xEnt* ent);

#endif
