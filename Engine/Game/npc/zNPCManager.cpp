#include "zNPCManager.h"

void zNPCManagerStartup()
{
}

void zNPCManagerShutdown()
{
}

void zNPCManagerSceneInit()
{
}

s32 zNPCManagerAllocateNPCs()
{
    return 0;
}

void zNPCManagerScenePrepare(s32)
{
}

void zNPCManagerLoadNPCs()
{
}

void zNPCManagerRegisterNPCs(zScene*, s32*)
{
}

void zNPCManagerScenePostInit()
{
}

void zNPCManagerSceneSetup()
{
}

void zNPCManagerSceneTimestep(xScene*, f32)
{
}

void zNPCManagerSceneRender()
{
}

void zNPCManagerSceneExit()
{
}

void zNPCManagerSceneFinish()
{
}

void zNPCManagerSceneReset()
{
}

xAnimTable* zNPCManagerCreateAnimTable(s32)
{
    return nullptr;
}
