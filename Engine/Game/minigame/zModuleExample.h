#ifndef ZMODULEEXAMPLE_H
#define ZMODULEEXAMPLE_H

// The example game module: it only says, at the verbose debug level, what
// each of its hooks is for.

#include "xDebug.h"
#include "zModule.h"

namespace ModuleExample
{
constexpr en_VERBOSE_MSGLEVEL egMgsLvl = DBML_VDBG;

class zMODExample final : public zModule
{
public:
    void ScenePrepare() override;
    void SceneFinish() override;
    void SceneInit() override;
    void ScenePostInit() override;
    void SceneSetup() override;
    void ScenePostSetup() override;
    void SceneReset() override;
    void SceneExit() override;
    void Timestep(f32 dt) override;
    void PostTimestep(f32 dt) override;
    void RenderPrep() override;
    void RenderDone() override;
    void RenderToBuckets() override;
    void RenderAlphaLayer(zLayerType layer) override;
    void ModulePrepUse() override;
};

extern zMODExample* g_mod_example;

// Makes and registers the one example module (tag 'XMPL') on the first
// call.
void zModuleExample_Startup();
void zModuleExample_Shutdown();
} // namespace ModuleExample

#endif
