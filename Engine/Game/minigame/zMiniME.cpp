#include "zMiniME.h"

void zMiniME::Init(xIniFile*)
{
    // The pour-stream manager it starts arrives with the mini-games.
}

void zMiniME::SceneEnter(zScene*)
{
}

void zMiniME::SceneExit()
{
}

void zMiniME::Update(f32)
{
}

void zMiniME::Render()
{
}

void zMiniME::StartMinigame(u32, u32, const f32*)
{
}
