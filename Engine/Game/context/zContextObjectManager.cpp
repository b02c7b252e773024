#include "zContextObjectManager.h"

void zContextObjectManager::Setup()
{
}

void zContextObjectManager::Render()
{
}
