#include "zScreenWarp.h"

void zScreenWarp::SceneEnter()
{
}

void zScreenWarp::UpdateAll(f32)
{
}

void zScreenWarp::RenderAll()
{
}

namespace zScreenWarp
{
void ResetAll()
{
}
} // namespace zScreenWarp
