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

void zNPCGate::Setup(xBase*)
{
}
