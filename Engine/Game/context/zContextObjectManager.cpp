/*
 * Gives the context object manager's setup, render and per-frame hooks empty bodies, so calling
 * them changes nothing.
 */
#include "zContextObjectManager.h"

void zContextObjectManager::Setup()
{
}

void zContextObjectManager::Render()
{
}

void zContextObjectManager::BeginUpdate(zCommonPlayer*, f32)
{
}

void zContextObjectManager::Update(zCommonPlayer*, f32)
{
}

void zContextObjectManager::UpdateProximityFX(zCommonPlayer*, f32)
{
}
