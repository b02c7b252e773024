/*
 * Holds a fixed array of pool pointers and forwards each scene pass to the pools in the order they
 * registered. Setup empties the list, a pool's constructor adds the pool through
 * RegisterLightweight, and the passes then run until Exit tells each pool to finish and empties
 * the list again. The manager never frees a pool.
 */
#include "zLightweight.h"

zLightweightSystemBase* zLightweightManager::system[MAX_LIGHTWEIGHT_SYSTEMS] = {};
s32 zLightweightManager::systemCount = 0;

void zLightweightManager::Setup()
{
    systemCount = 0;
}

void zLightweightManager::RegisterLightweight(zLightweightSystemBase* sys)
{
    xASSERTMSG(systemCount < MAX_LIGHTWEIGHT_SYSTEMS, "Too many lightweight systems.  Increase lightweight limit.");
    if (!sys || systemCount >= MAX_LIGHTWEIGHT_SYSTEMS)
    {
        return;
    }
    system[systemCount++] = sys;
}

void zLightweightManager::SceneSetup()
{
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->SceneSetup();
    }
}

void zLightweightManager::Reset()
{
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->Reset();
    }
}

void zLightweightManager::Update(f32 dt)
{
    // The count is read again on every turn, so a pool registered by another pool's update is
    // updated in this same pass.
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->Update(dt);
    }
}

void zLightweightManager::Render()
{
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->Render();
    }
}

void zLightweightManager::PostRender2d()
{
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->PostRender2d();
    }
}

void zLightweightManager::PostRender3d()
{
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->PostRender3d();
    }
}

void zLightweightManager::Exit()
{
    for (s32 i = 0; i < systemCount; i++)
    {
        system[i]->Exit();
    }
    // Their memory goes with the scene: a reset or update before the next
    // scene's set-up must not reach them.
    systemCount = 0;
}
