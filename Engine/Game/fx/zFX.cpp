#include "zFX.h"

#include "xDebugTweak.h"
#include "xFXanimUV.h"

namespace
{
u32 sPunchStarCalls = 0;
u32 sLightDustCalls = 0;
} // namespace

void zFX_SceneEnter(RpWorld*)
{
    // The second-pass UV texture of the last scene is gone with its package.
    xFXanimUV2PSetTexture(nullptr);
}

void zFXUpdate(f32)
{
}

void zFX_SceneExit(RpWorld*)
{
}

void zFXModelRender()
{
}

void zFXPostModelRender()
{
}

void zFXScreenRender()
{
}

void zFX::light_dust::setup()
{
}

void zFX::light_dust::emit(const xVec3&, const xVec3&, f32& remaining, const xVec3&, f32 dt, const config& cfg,
                           f32, f32)
{
    sLightDustCalls++;
    const f32 due = remaining + cfg.emit_rate * dt;
    remaining = due - f32(s32(due));
}

u32 zFX::light_dust::emit_calls()
{
    return sLightDustCalls;
}

void zFX_SceneReset()
{
}

const zFX::punch_stars::config zFX::punch_stars::default_config{};

void zFX::punch_stars::setup()
{
}

void zFX::punch_stars::emit(const xVec3&, const xVec3&, f32& remaining, const xVec3&, f32 dt, const config& cfg)
{
    sPunchStarCalls++;
    // Whole stars due are used up; the fraction carries to the next call.
    const f32 due = remaining + cfg.emit_rate * dt;
    remaining = due - f32(s32(due));
}

u32 zFX::punch_stars::emit_calls()
{
    return sPunchStarCalls;
}

void zFX::punch_stars::add_tweaks(const char* prefix, config& c)
{
#ifdef X_DEBUG
    _auto_tweak(prefix, "Emit rate", &c.emit_rate, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Min life", &c.min_life, 0.0f, 10.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Max life", &c.max_life, 0.0f, 10.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Min size", &c.min_size, 0.0f, 10.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Max size", &c.max_size, 0.0f, 10.0f, nullptr, nullptr, 0, false);
#else
    (void)prefix;
    (void)c;
#endif
}
