#ifndef ZMODULE_H
#define ZMODULE_H

// Game modules: self-contained pieces of game code that take part in every
// stage of a scene's life without the scene code naming them. A module
// registers once at program start with a tag, a name and two priorities;
// the manager (the class-wide Mgr_ functions) calls every module at fixed
// points of the scene's life, update hooks in update-priority order and
// render hooks in render-priority order, leaving out modules whose flags
// exclude them from updates or renders, from bucket or layer rendering, or
// while the game is paused or a cutscene plays.

#include "xTypes.h"
#include "zLayerType.h"

enum enModulePriority : s32
{
    MODULE_PRIORITY_EARLY = 0,
    MODULE_PRIORITY_NORMAL = 1,
    MODULE_PRIORITY_LATE = 2
};

// The capacity of each of the manager's lists.
constexpr s32 k_MODULE_LIST_MAX = 32;

class zModule
{
public:
    bool flg_skipUpdates = false;
    bool flg_skipRenders = false;
    bool flg_useBucketRender = true;
    bool flg_useLayerRender = true;
    bool flg_updateWhenPaused = true;
    bool flg_updateInCinematic = true;
    s32 tag_module = 0;
    const char* nam_module = nullptr;
    enModulePriority updatePriority = MODULE_PRIORITY_NORMAL;
    enModulePriority renderPriority = MODULE_PRIORITY_NORMAL;
    zLayerType lastAlphaLayer = eLAYER_COUNT; // the last alpha layer drawn this frame; eLAYER_COUNT for none

    virtual void ScenePrepare() {}
    virtual void SceneFinish() {}
    virtual void SceneInit() {}
    virtual void ScenePostInit() {}
    virtual void SceneSetup() {}
    virtual void ScenePostSetup() {}
    virtual void SceneReset() {}
    virtual void SceneExit() {}
    virtual void Timestep(f32) {}
    virtual void PostTimestep(f32) {}
    virtual void RenderPrep() {}
    virtual void RenderDone() {}
    virtual void RenderToBuckets() {}
    virtual void RenderAlphaLayer(zLayerType) {}
    virtual void ModulePrepUse() {}
    virtual void AddModuleTweaks() {}

    // Program start and end: the three lists and the registry's modules.
    static void Mgr_Startup();
    static void Mgr_Shutdown();

    // Scene hooks, in update-priority order, never gated.
    static void Mgr_ScenePrepare();
    static void Mgr_SceneInit();
    static void Mgr_ScenePostInit();
    static void Mgr_SceneSetup();
    static void Mgr_ScenePostSetup();
    static void Mgr_SceneReset();
    static void Mgr_SceneExit();
    static void Mgr_SceneFinish();

    // Per-frame hooks, gated by each module's flags.
    static void Mgr_Timestep(f32 dt);
    static void Mgr_PostTimestep(f32 dt);
    static void Mgr_RenderPrep();
    static void Mgr_RenderToBuckets();
    // Every layer from the one after the module's last up to `endLayer`.
    static void Mgr_RenderLayer(zLayerType endLayer);
    static void Mgr_RenderDone();

protected:
    ~zModule() = default;
};

// Stores the tag, name and priorities in `module`, appends it to the
// registration list, inserts it into the two sorted lists and calls its
// ModulePrepUse.
void zModuleMgr_RegisterModule(zModule* module, s32 tag, const char* name, enModulePriority updatePriority,
                               enModulePriority renderPriority);
// The registry: starts and stops the program's modules.
void zModuleMgr_Registry_Startup();
void zModuleMgr_Registry_Shutdown();

// The manager's lists, in registration, update and render order; for the
// module tests.
struct st_XORDEREDARRAY;
namespace zModuleMgr_internal
{
const st_XORDEREDARRAY& Plain();
const st_XORDEREDARRAY& UpdateSorted();
const st_XORDEREDARRAY& RenderSorted();
} // namespace zModuleMgr_internal

#endif
