#include "zNPCMgr.h"

void zNPCMgr_Startup()
{
}

void zNPCMgr_Shutdown()
{
}

void zNPCMgr_sceneInit()
{
}

s32 zNPCMgr_preCreateNPCs()
{
    return 0;
}

void zNPCMgr_scenePrepare(s32)
{
}

void zNPCMgr_findRumbles()
{
}

void zNPCMgr_scenePostInit()
{
}

void zNPCMgr_sceneSetup()
{
}

void zNPCMgr_sceneTimestep(xScene*, f32)
{
}

void zNPCMgr_sceneRender()
{
}

void zNPCMgr_sceneRenderFreezing()
{
}

void zNPCMgr_scenePostRender()
{
}

void zNPCMgr_scenePostRenderCleanup()
{
}

void zNPCMgr_sceneExit()
{
}

void zNPCMgr_sceneFinish()
{
}

void zNPCMgr_sceneReset()
{
}

void zNPCMgr_switchedNavmeshes()
{
}
