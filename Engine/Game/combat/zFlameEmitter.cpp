#include "zFlameEmitter.h"

void zFlameEmitter::scene_enter()
{
}

void zFlameEmitter::scene_exit()
{
}

void zFlameEmitter::setup_all()
{
}

void zFlameEmitter::update_all(f32)
{
}

void zFlameEmitter::render_all()
{
}
