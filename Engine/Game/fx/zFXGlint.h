#ifndef ZFXGLINT_H
#define ZFXGLINT_H

// Glints: the small sparkles over objects the player can use. The
// particles come with the particle systems; for now each emitted glint is
// counted (emit_count) and nothing is drawn.

#include "xTypes.h"
#include "xVec3.h"

namespace zFX
{
namespace glint
{
struct config
{
    f32 min_life = 0.5f, max_life = 1.0f;
    f32 min_size = 0.25f, max_size = 0.5f;
    f32 emit_rate = 10.0f;
    f32 fade_in = 0.25f;  // first further field
    f32 fade_out = 0.75f; // second further field
    f32 size_delta = 0.0f;
};
extern const config default_config;
void setup();
// Adds emit_rate x dt to `accum`, emits the whole-number part at `pos` and
// keeps the fraction.
void emit(const xVec3& pos, f32& accum, f32 dt, config* cfg);
u32 emit_count();
} // namespace glint
} // namespace zFX

#endif
