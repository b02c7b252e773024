#include "zIcon.h"

#include "zCamera.h"

#include <algorithm>

namespace
{
constexpr f32 kIconMaxAlpha = 0.75f;
constexpr f32 kIconNearDist2 = 1.0f;
constexpr f32 kIconUpRate = 1.0f;
constexpr f32 kIconDownRate = 2.0f;
} // namespace

void zIcon_Update(f32)
{
}

void zIcon_Reset()
{
}

f32 zIcon_GetNewAlpha(f32 alpha, f32 dt, const xVec3& position, bool show, f32 maxDist)
{
    f32 target = 0.0f;
    if (show)
    {
        const xMat4x3* cam = zCamGetGroupMatrix();
        const f32 d2 = cam != nullptr ? cam->pos.Distance2(position) : 0.0f;
        if (d2 < kIconNearDist2)
        {
            target = kIconMaxAlpha;
        }
        else
        {
            const f32 max2 = maxDist * maxDist;
            // A fade distance of one unit or less leaves nothing to fade
            // across: beyond the near range the icon is gone.
            target = (max2 != kIconNearDist2) ? kIconMaxAlpha * (d2 - max2) / (kIconNearDist2 - max2) : 0.0f;
        }
    }
    const f32 step = std::clamp(target - alpha, -kIconDownRate * dt, kIconUpRate * dt);
    return std::clamp(alpha + step, 0.0f, 1.0f);
}

void zIcon_Render(const xMat4x3&, f32, zInteractionType)
{
}
