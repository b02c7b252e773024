#include "zTriggerTree.h"

void zSpecialTriggersTree::SceneEnter()
{
}

xBase* zSpecialTriggersTree::IntersectingSphere(const xVec3&, f32, u32, u32)
{
    return nullptr;
}

void zSpecialTriggersTree::GetTolerance(const xBase*, f32& minY, f32& maxY)
{
    minY = 0.0f;
    maxY = 0.0f;
}
