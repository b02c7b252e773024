/*
 * Registers one statically stored module whose hooks print fixed text and touch no scene data.
 * Startup hands the module to the manager, which calls ModulePrepUse during registration and the
 * other hooks later, at their stages. The output therefore shows the order in which the stages
 * run.
 */
#include "zModuleExample.h"

namespace ModuleExample
{
zMODExample* g_mod_example = nullptr;

namespace
{
// The text goes in as an argument to "%s", so a percent sign in it would be printed and not read
// as a format.
void Say(const char* text)
{
    DBprintf(egMgsLvl, "%s", text);
}
} // namespace

void zModuleExample_Startup()
{
    // Static storage keeps the object alive until the program ends, which matters because the
    // manager's lists hold only its address.
    static zMODExample module;
    // Set before registration, so the pointer is already valid when ModulePrepUse runs inside the
    // call below.
    g_mod_example = &module;
    zModuleMgr_RegisterModule(&module, (s32)xFourCC("XMPL"), "Example Module", MODULE_PRIORITY_NORMAL,
                              MODULE_PRIORITY_NORMAL);
    DBprintf(egMgsLvl, "Startup of the Example Module\n");
}

// Leaves g_mod_example set and the module in the manager's lists; Mgr_Shutdown releases those
// lists after this returns.
void zModuleExample_Shutdown()
{
    DBprintf(egMgsLvl, "Shutdown of the Example Module\n");
}

void zMODExample::ModulePrepUse()
{
    Say("ModulePrepUse\n");
    Say("- called when Module registered with Manager\n");
    Say("\n");
}

void zMODExample::ScenePrepare()
{
    Say("ScenePrepare\n");
    Say("- called after VEP loading scene assest\n");
    Say("- called prior to 'Init' processing\n");
    Say("\n");
}

void zMODExample::SceneFinish()
{
    Say("SceneFinish\n");
    Say("- called after all modules 'SceneExit' called\n");
    Say("- called prior to unloading of scene assets\n");
    Say("\n");
}

void zMODExample::SceneInit()
{
    Say("SceneInit\n");
    Say("- called during zSceneInit\n");
    Say("\n");
}

void zMODExample::ScenePostInit()
{
    Say("ScenePostInit\n");
    Say("- called after all modules' SceneInit\n");
    Say("\n");
}

void zMODExample::SceneSetup()
{
    Say("SceneSetup\n");
    Say("- called during zSceneSetup\n");
    Say("\n");
}

void zMODExample::ScenePostSetup()
{
    Say("ScenePostSetup\n");
    Say("- called after all modules' SceneSetup\n");
    Say("\n");
}

void zMODExample::SceneReset()
{
    Say("SceneReset\n");
    Say("- called during zSceneReset\n");
    Say("\n");
}

void zMODExample::SceneExit()
{
    Say("SceneExit\n");
    Say("- called during zSceneExit\n");
    Say("- called after all game objects receive eEventRoomEnd and eEventSceneEnd events\n");
    Say("\n");
}

// This class changes none of its gating flags, and their defaults let the hook run while the game
// is paused or a cutscene plays.
void zMODExample::Timestep(f32)
{
    Say("Timestep\n");
    Say("- normal update timestep processing for module\n");
    Say("\n");
}

void zMODExample::PostTimestep(f32)
{
    Say("Timestep\n");
    Say("- called after all modules do normal Timestep\n");
    Say("\n");
}

void zMODExample::RenderPrep()
{
    Say("Called before rendering\n");
    Say("- Potential use to allocate special buffers, etc\n");
    Say("\n");
}

void zMODExample::RenderDone()
{
    Say("Called after rendering\n");
    Say("- Potential use to clean up temporary data the module used to render things in batch\n");
    Say("\n");
}

void zMODExample::RenderToBuckets()
{
    Say("RenderToBuckets\n");
    Say("- Called for rendering\n");
    Say("- Should handle bulk of rendering needs for Modules (and its children)\n");
    Say("- xModelRender adds models to bucket rendering\n");
    Say("- Other opaque rendering can occur here\n");
    Say("- Rendering with alpha translucency or other\n");
    Say("  special rendering needs can be rendered using\n");
    Say("  the RenderAlphaLayer for more sorting control\n");
    Say("\n");
}

// Runs once for each layer, so a single Mgr_RenderLayer call can print this several times. The
// layer number needs a format argument, which Say does not take.
void zMODExample::RenderAlphaLayer(zLayerType layer)
{
    Say("RenderAlphaLayer\n");
    Say("- Called for each alpha render layer\n");
    DBprintf(egMgsLvl, "- (Currently layer %d)\n", (s32)layer);
    Say("\n");
}
} // namespace ModuleExample
