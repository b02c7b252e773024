#include "xNavigationMeshAsset.h"

void xNavigationMeshAsset::RegisterAllEntities(void*)
{
}

void xNavigationMeshAsset::SceneInit()
{
}

void xNavigationMeshAsset::SceneExit()
{
}
