/*
 * Records the settings and run state of an energy system and counts its emit calls; no particles
 * are made.
 */
#include "zEnergySystem.h"

void energy_system::scene_setup()
{
}

void energy_system::add_tweaks(const char*, config&)
{
}

void energy_system::setup(const config& c, bool visible)
{
    // Only the address is kept, so the configuration must outlive its use here, and later edits to
    // it show through cfg.
    cfg = &c;
    running = false;
    hidden = !visible;
    master_alpha = 1.0f;
    master_size = 1.0f;
    emits = 0;
}

void energy_system::set_config(const config& c)
{
    cfg = &c;
}

void energy_system::start()
{
    running = true;
    hidden = false;
    emits = 0;
}

void energy_system::end()
{
    running = false;
}

void energy_system::hide()
{
    running = false;
    hidden = true;
}

void energy_system::emit(const xVec3&, const xMat3x3&, f32, const xVec3*)
{
    emits++;
}

void energy_system::set_master_alpha(f32 a)
{
    master_alpha = a;
}

void energy_system::set_master_size(f32 s)
{
    master_size = s;
}
