// The main module: its globals and the start-up steps that the program
// entry (main.cpp) runs.

#include "zMain.h"

#include "xOutput.h"

#ifdef X_DEBUG
#include "iTime.h"
#endif

s32 gVidMode = 0;

void zMainSetNTSC()
{
    gVidMode = 0;
}

void zMainSetPAL()
{
    gVidMode = 1;
}

void zMainOutputMgrSetup()
{
#ifdef X_DEBUG
    // Every channel prints errors; "GAME" prints everything and "PACKER"
    // warnings too. Info and babble elsewhere print nowhere.
    xOutSetSev(xOutSevErr);
    static const char* const quiet[] = {
        "zMain.cpp", "zGame.cpp", "zMenu.cpp", "zScene.cpp", "PAD",   "PACKER", "FONT",  "FILE",   "PAR",
        "ANIM",      "COLLIS",    "SOUND",     "CAMERA",     "ENV",   "BSP",    "HUD",   "PLAYER", "ENT",
        "PLAT",      "MOVP",      "PICKUP",    "EVENT",      "MATH",  "UTIL",   "GRID",  "GROUP",  "SAVE",
    };
    for (const char* name : quiet)
    {
        xOutEnable(name, xOutSevIgnore);
    }
    xOutEnable("GAME", xOutSevForce);
    static const char* const npc[] = {
        "QyvMemData", "NPCSpawner", "NPCTypesModule", "NPCGoals", "NPCModes", "NPCManager",
    };
    for (const char* name : npc)
    {
        xOutEnable(name, xOutSevIgnore);
    }
    xOutEnable("PACKER", xOutSevWarn);

    const iTime now = iTimeGet();
    xOutInfo("zMain.cpp", "xOutputMgr set up in %s at %f (%ld).\n", __FUNCTION__, static_cast<double>(iTimeDiffSec(now)),
             static_cast<long>(now));
#endif
}
