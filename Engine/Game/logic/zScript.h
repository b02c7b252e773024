#ifndef ZSCRIPT_H
#define ZSCRIPT_H

// Scripts.
// Each entry does nothing until scripts exists.

#include "xTypes.h"

struct xScene;
struct xBase;

void zScriptUpdate(xBase* script, xScene* sc, f32 dt);

#endif
