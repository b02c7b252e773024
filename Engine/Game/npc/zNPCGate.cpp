#include "zNPCGate.h"

void zNPCGateMgr::SceneSetup()
{
}

void zNPCGateMgr::SceneExit()
{
}

void zNPCGateMgr::SceneUpdate()
{
}

void zNPCGateMgr::HandlePlayerCollisions(zPlayer*)
{
}

void zNPCGate::Setup(xBase*)
{
}
