#include "zModule.h"

namespace zModule
{
void Mgr_Startup()
{
}
void Mgr_Shutdown()
{
}
} // namespace zModule

void zModule::Mgr_ScenePrepare()
{
}

void zModule::Mgr_SceneInit()
{
}

void zModule::Mgr_ScenePostInit()
{
}

void zModule::Mgr_SceneSetup()
{
}

void zModule::Mgr_ScenePostSetup()
{
}

void zModule::Mgr_Timestep(f32)
{
}

void zModule::Mgr_PostTimestep(f32)
{
}

void zModule::Mgr_RenderPrep()
{
}

void zModule::Mgr_RenderToBuckets()
{
}

void zModule::Mgr_RenderLayer(s32)
{
}

void zModule::Mgr_RenderDone()
{
}

void zModule::Mgr_SceneExit()
{
}

void zModule::Mgr_SceneFinish()
{
}

namespace zModule
{
void Mgr_SceneReset()
{
}
} // namespace zModule
