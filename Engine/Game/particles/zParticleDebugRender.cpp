// What the particle generators draw in the development build when their
// menu entry is selected (or the "Draw All" switch is on): their locators,
// the waterfall's launch direction and the snow's active sub-boxes. The
// release build draws nothing.

#include "xDraw.h"
#include "xMath3.h"
#include "zParticleSystemPop.h"
#include "zParticleSystemRain.h"
#include "zParticleSystemSnow.h"
#include "zParticleSystemWaterfall.h"
#include "zParticleSystemWaterfallSpray.h"

#include <algorithm>
#include <cmath>

// Each debug_render here runs the base generator's first, then adds its own shapes when `all` is
// set. Locators are drawn while they are active; the waterfall adds an arrow or cone for its
// launch direction, and the snow adds its active sub-boxes. The waterfall puts the drawing colour
// back afterwards, since that colour is shared state.
void zParticleGeneratorWaterfall::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
#ifdef X_DEBUG
    if (!all || !locator.active())
    {
        return;
    }
    locator.debug_render();
    xVec3 c;
    locator.get_center(c);
    xVec3 d = vel_dir;
    // Rotates by the locator's axes alone; the frame's position is left out because d is an offset
    // from c. A vel_dir of (0, 0, 1) comes out as f.at.
    if ((block().flags & zParticleWaterfallAsset::FLAG_TRANSFORM_VELOCITY) != 0)
    {
        const xMat4x3& f = locator.get_frame();
        d = xVec3{f.right.x * vel_dir.x + f.up.x * vel_dir.y + f.at.x * vel_dir.z,
                  f.right.y * vel_dir.x + f.up.y * vel_dir.y + f.at.y * vel_dir.z,
                  f.right.z * vel_dir.x + f.up.z * vel_dir.y + f.at.z * vel_dir.z};
    }
    const xColor_tag saved = xDrawGetColor();
    xDrawSetColor(255, 215, 0, 255);
    const f32 vary = block().vel_dir_vary;
    if (vary == 0.0f)
    {
        xDrawArrow(&c, &d, 1.0f);
    }
    else
    {
        const xVec3 tip{c.x + d.x, c.y + d.y, c.z + d.z};
        // The cone opens from a point at c to a radius of tan(vary) at the tip, so for a unit d
        // its half angle is vary. The cap at 60 degrees holds the radius to about 1.73, as the
        // tangent grows without bound towards 90.
        xDrawCone(&c, 0.0f, &tip, std::tan(std::min(vary, 1.0471976f)), 12, 4);
    }
    xDrawSetColor(saved);
#endif
}

void zParticleGeneratorWaterfallMist::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
    if (all && locator.active())
    {
        locator.debug_render();
    }
}

void zParticleGeneratorWaterfallSplash::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
    if (all && locator.active())
    {
        locator.debug_render();
    }
}

void zParticleGeneratorRain::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
    if (all && locator.active())
    {
        locator.debug_render();
    }
}

void zParticleGeneratorSnow::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
#ifdef X_DEBUG
    if (!all)
    {
        return;
    }
    if (locator.active())
    {
        locator.debug_render();
    }
    if (subBoxList == nullptr)
    {
        return;
    }
    // Centred on the origin, so the matrix below turns it about its middle.
    const xBox local{xVec3{subBoxRowSize * 0.5f, subBoxHeight * 0.5f, subBoxColSize * 0.5f},
                     xVec3{-subBoxRowSize * 0.5f, -subBoxHeight * 0.5f, -subBoxColSize * 0.5f}};
    for (int i = 0; i < numSubBoxes; i++)
    {
        const zParticleSnowSubBox& b = subBoxList[i];
        if (!b.active)
        {
            continue;
        }
        // A copy, because the boxes share one rotation and differ in position.
        xMat4x3 m = subBoxRotMat;
        m.pos = b.translatedCenter;
        xDrawBox(&local, &m);
    }
#endif
}

void zParticleGeneratorPop::debug_render(bool all)
{
    zParticleGenerator::debug_render(all);
    if (!all)
    {
        return;
    }
    for (zParticleLocator* l : locators)
    {
        if (l != nullptr && l->active())
        {
            l->debug_render();
        }
    }
}
