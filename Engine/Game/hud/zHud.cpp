#include "zHud.h"

namespace zHud
{
void Startup()
{
}
void Shutdown()
{
}
void show()
{
}
void hide()
{
}
void destroy()
{
}
} // namespace zHud

void zHud::hud_system::init()
{
}

void zHud::hud_system::destroy()
{
}

void zHud::hud_system::update(f32)
{
}

void zHud::hud_system::render()
{
}
