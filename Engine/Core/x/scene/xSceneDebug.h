#ifndef XSCENEDEBUG_H
#define XSCENEDEBUG_H

// Development figures of the scene queries, refreshed by every scene
// update for inspection in a debugger. Nothing depends on them.

#include "xTypes.h"

void xSceneDebugUpdate(f32 dt);

#ifdef X_DEBUG
// Entity checks, scene queries and rejections per update, and rejections
// per scene query and per entity check.
extern f32 xscRePerUpd;
extern f32 xscRsPerUpd;
extern f32 xscQcrPerUpd;
extern f32 xscRePerRs;
extern f32 xscQcrPerRs;
extern f32 xscQcrPerRe;
#endif

#endif
