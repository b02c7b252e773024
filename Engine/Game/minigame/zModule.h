#ifndef ZMODULE_H
#define ZMODULE_H

// Not built yet: game modules. The module manager starts and stops with
// the program; with no module registered there is nothing to do.

#include "xTypes.h"

namespace zModule
{
void Mgr_Startup();
void Mgr_Shutdown();
}

namespace zModule
{
void Mgr_ScenePrepare();
void Mgr_SceneInit();
void Mgr_ScenePostInit();
void Mgr_SceneSetup();
void Mgr_ScenePostSetup();
void Mgr_Timestep(f32 dt);
void Mgr_PostTimestep(f32 dt);
void Mgr_RenderPrep();
void Mgr_RenderToBuckets();
void Mgr_RenderLayer(s32 layer);
void Mgr_RenderDone();
void Mgr_SceneExit();
void Mgr_SceneFinish();
} // namespace zModule

namespace zModule
{
// Scene reset: back to the start state; nothing is kept here yet.
void Mgr_SceneReset();
} // namespace zModule

#endif
