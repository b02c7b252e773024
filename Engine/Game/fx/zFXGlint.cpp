/*
 * Turns elapsed time into whole glints through a carry the caller owns, and counts them in one
 * total that setup() zeroes.
 */
#include "zFXGlint.h"

namespace
{
u32 sEmitted = 0;
}

const zFX::glint::config zFX::glint::default_config{};

void zFX::glint::setup()
{
    sEmitted = 0;
}

void zFX::glint::emit(const xVec3&, f32& accum, f32 dt, config* cfg)
{
    if (cfg != nullptr && dt > 0.0f)
    {
        accum += cfg->emit_rate * dt;
    }
    while (accum >= 1.0f)
    {
        accum -= 1.0f;
        sEmitted++;
    }
}

u32 zFX::glint::emit_count()
{
    return sEmitted;
}
