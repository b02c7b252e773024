#ifndef ZHUD_H
#define ZHUD_H

// Not built yet: the HUD system: start-up, shutdown, and showing or
// destroying the scene's HUD.

#include "xTypes.h"

namespace zHud
{
void Startup();
void Shutdown();
void show();
// Hides the scene's HUD until it is shown again.
void hide();
void destroy();
}

namespace zHud
{
namespace hud_system
{
void init();
void destroy();
void update(f32 dt);
void render();
} // namespace hud_system
} // namespace zHud

#endif
