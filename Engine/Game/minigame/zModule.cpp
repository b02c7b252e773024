/*
 * Keeps three lists of module pointers, one in registration order and two sorted by priority, and
 * runs each scene or frame stage as one pass over a sorted list. Registration fills the lists, so
 * Mgr_Startup has to create them before the registry starts its modules. Scene stages call each
 * module unconditionally, while frame stages first take a Gate snapshot and ask it about each
 * module. The render stages also share lastAlphaLayer in each module: RenderPrep clears it,
 * RenderLayer advances it and RenderDone clears it again.
 */
#include "zModule.h"

#include "xCutscene.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xordarray.h"
#include "zCutsceneMgr.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zModuleExample.h"

namespace
{
st_XORDEREDARRAY g_modlist = {};
st_XORDEREDARRAY g_modlistUpdateSort = {};
st_XORDEREDARRAY g_modlistRenderSort = {};

// Compares instead of subtracting and returns -1, 0 or 1; InsertSorted only moves entries on a
// result above 0, so equal priorities stay in registration order.
s32 ComparePriority(enModulePriority a, enModulePriority b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Walks from the end towards the front, moving each entry up while its
// priority is above the new module's; a full list takes nothing.
void InsertSorted(st_XORDEREDARRAY& list, zModule* module, enModulePriority zModule::*priority)
{
    if (list.list == nullptr || list.cnt >= list.max)
    {
        return;
    }
    // With priorities 0, 1, 2 in the list and a new module of 1, the 2 moves from slot 2 to slot
    // 3, the walk stops at the old 1, and the new module lands in slot 2: 0, 1, 1, 2.
    s32 i = list.cnt;
    while (i > 0 && ComparePriority(static_cast<zModule*>(list.list[i - 1])->*priority, module->*priority) > 0)
    {
        list.list[i] = list.list[i - 1];
        i--;
    }
    list.list[i] = module;
    list.cnt++;
}

// A list without storage, as before Mgr_Startup or after Mgr_Shutdown, makes the loop do nothing,
// so the stages may be called then.
template <class F>
void ForEach(const st_XORDEREDARRAY& list, F fn)
{
    for (s32 i = 0; list.list != nullptr && i < list.cnt; i++)
    {
        fn(*static_cast<zModule*>(list.list[i]));
    }
}

// What this frame's per-frame hooks are gated by, taken once per call.
struct Gate
{
    bool paused;
    bool cinematic;

    static Gate Now()
    {
        Gate g;
        g.paused = zGameIsPaused();
        // Counts as a cinematic only when the cutscene manager exists, holds a cutscene and that
        // cutscene is marked Ready; a null at either step means no cinematic.
        g.cinematic = globals.cmgr != nullptr && globals.cmgr->csn != nullptr && globals.cmgr->csn->Ready != 0;
        return g;
    }
    // The caller folds its own exclusions into skip. Pause and cinematic are tested separately, so
    // when both hold a module needs both flags set to run; with paused true and
    // flg_updateWhenPaused false it is held back whatever the other flag says.
    bool Lets(const zModule& m, bool skip) const
    {
        return !skip && !(paused && !m.flg_updateWhenPaused) && !(cinematic && !m.flg_updateInCinematic);
    }
};
} // namespace

// The lists come first because the registry registers modules at once, and InsertSorted drops a
// module whose list has no storage yet.
void zModule::Mgr_Startup()
{
    XOrdInit(&g_modlist, k_MODULE_LIST_MAX, eMemMgrTag_OrdArrayMgr, 0);
    XOrdInit(&g_modlistUpdateSort, k_MODULE_LIST_MAX, eMemMgrTag_OrdArrayMgr, 0);
    XOrdInit(&g_modlistRenderSort, k_MODULE_LIST_MAX, eMemMgrTag_OrdArrayMgr, 0);
    zModuleMgr_Registry_Startup();
}

// Modules shut down while the lists still exist. Resetting the lists to empty afterwards leaves
// null storage, which ForEach and InsertSorted check for.
void zModule::Mgr_Shutdown()
{
    zModuleMgr_Registry_Shutdown();
    XOrdDone(&g_modlistRenderSort, 0);
    XOrdDone(&g_modlistUpdateSort, 0);
    XOrdDone(&g_modlist, 0);
    g_modlistRenderSort = {};
    g_modlistUpdateSort = {};
    g_modlist = {};
}

void zModuleMgr_RegisterModule(zModule* module, s32 tag, const char* name, enModulePriority updatePriority,
                               enModulePriority renderPriority)
{
    xASSERT(module);
    if (module == nullptr)
    {
        return;
    }
    // The priorities must be stored before the sorted inserts, which read them through the module.
    // ModulePrepUse comes last, when the module is already in place.
    module->tag_module = tag;
    module->nam_module = name;
    module->updatePriority = updatePriority;
    module->renderPriority = renderPriority;
    XOrdAppend(&g_modlist, module);
    InsertSorted(g_modlistUpdateSort, module, &zModule::updatePriority);
    InsertSorted(g_modlistRenderSort, module, &zModule::renderPriority);
    module->ModulePrepUse();
}

void zModuleMgr_Registry_Startup()
{
    ModuleExample::zModuleExample_Startup();
}

void zModuleMgr_Registry_Shutdown()
{
    ModuleExample::zModuleExample_Shutdown();
}

void zModule::Mgr_ScenePrepare()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.ScenePrepare(); });
}

// Tweaks are added right before the same module's SceneInit, not in a pass of their own, so a
// later module's tweaks come after an earlier module's SceneInit.
void zModule::Mgr_SceneInit()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) {
        m.AddModuleTweaks();
        m.SceneInit();
    });
}

void zModule::Mgr_ScenePostInit()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.ScenePostInit(); });
}

void zModule::Mgr_SceneSetup()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.SceneSetup(); });
}

void zModule::Mgr_ScenePostSetup()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.ScenePostSetup(); });
}

void zModule::Mgr_SceneReset()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.SceneReset(); });
}

void zModule::Mgr_SceneExit()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.SceneExit(); });
}

void zModule::Mgr_SceneFinish()
{
    ForEach(g_modlistUpdateSort, [](zModule& m) { m.SceneFinish(); });
}

void zModule::Mgr_Timestep(f32 dt)
{
    // One snapshot serves the whole pass: a module that pauses the game in its Timestep does not
    // stop the modules after it until the next stage takes a new Gate.
    const Gate g = Gate::Now();
    ForEach(g_modlistUpdateSort, [&](zModule& m) {
        if (g.Lets(m, m.flg_skipUpdates))
        {
            m.Timestep(dt);
        }
    });
}

void zModule::Mgr_PostTimestep(f32 dt)
{
    const Gate g = Gate::Now();
    ForEach(g_modlistUpdateSort, [&](zModule& m) {
        if (g.Lets(m, m.flg_skipUpdates))
        {
            m.PostTimestep(dt);
        }
    });
}

void zModule::Mgr_RenderPrep()
{
    const Gate g = Gate::Now();
    ForEach(g_modlistRenderSort, [&](zModule& m) {
        // Reset ahead of the gate, so a module that is held back here still starts the frame with
        // no layer drawn.
        m.lastAlphaLayer = eLAYER_COUNT;
        if (g.Lets(m, m.flg_skipRenders))
        {
            m.RenderPrep();
        }
    });
}

void zModule::Mgr_RenderToBuckets()
{
    const Gate g = Gate::Now();
    ForEach(g_modlistRenderSort, [&](zModule& m) {
        if (g.Lets(m, m.flg_skipRenders || !m.flg_useBucketRender))
        {
            m.RenderToBuckets();
        }
    });
}

// Each module remembers how far it has drawn, so successive calls continue where the last one
// ended. After layer 2, an endLayer of 5 draws 3, 4 and 5; an endLayer below the next layer due
// asserts and draws nothing.
void zModule::Mgr_RenderLayer(zLayerType endLayer)
{
    const Gate g = Gate::Now();
    ForEach(g_modlistRenderSort, [&](zModule& m) {
        if (!g.Lets(m, m.flg_skipRenders || !m.flg_useLayerRender))
        {
            return;
        }
        const s32 start = m.lastAlphaLayer == eLAYER_COUNT ? 0 : (s32)m.lastAlphaLayer + 1;
        xASSERTMSG(start < eLAYER_COUNT, "start<eLAYER_COUNT");
        if ((s32)endLayer < start)
        {
            xASSERTMSG((s32)endLayer >= start, "(endLayer >= start) 0x%08X - End: %d start: %d", (u32)m.tag_module,
                       (s32)endLayer, start);
            return;
        }
        // Never past the last layer, whatever end the caller asks for.
        const s32 end = (s32)endLayer < eLAYER_COUNT ? (s32)endLayer : eLAYER_COUNT - 1;
        for (s32 layer = start; layer <= end; layer++)
        {
            m.RenderAlphaLayer(zLayerType(layer));
            // Stored after each layer and not once at the end, so the mark follows what was really
            // drawn.
            m.lastAlphaLayer = zLayerType(layer);
        }
    });
}

void zModule::Mgr_RenderDone()
{
    const Gate g = Gate::Now();
    ForEach(g_modlistRenderSort, [&](zModule& m) {
        if (g.Lets(m, m.flg_skipRenders))
        {
            m.RenderDone();
            m.lastAlphaLayer = eLAYER_COUNT;
        }
    });
    // Covers the modules the gate left out of the pass above, so every listed module leaves the
    // frame with no layer marked.
    ForEach(g_modlistRenderSort, [](zModule& m) { m.lastAlphaLayer = eLAYER_COUNT; });
}

namespace zModuleMgr_internal
{
const st_XORDEREDARRAY& Plain()
{
    return g_modlist;
}
const st_XORDEREDARRAY& UpdateSorted()
{
    return g_modlistUpdateSort;
}
const st_XORDEREDARRAY& RenderSorted()
{
    return g_modlistRenderSort;
}
} // namespace zModuleMgr_internal
