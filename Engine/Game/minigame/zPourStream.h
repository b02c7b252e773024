#ifndef ZPOURSTREAM_H
#define ZPOURSTREAM_H

// Pour streams: a column of liquid particles falling from a pointer,
// emitted in proportion to the analog value a pour widget sends. The
// particle system (configuration, emission, per-particle update), the level
// object, and the manager that the cooking engine updates every frame.

#include "xBase.h"
#include "xDynAsset.h"
#include "zBase.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zPourStreamWidgetAsset
{
    xDynAsset head;
    u32 textureId;
    u32 pointerId;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Pour_Stream"; }
};
static_assert(std::is_standard_layout_v<zPourStreamWidgetAsset> && sizeof(zPourStreamWidgetAsset) == 24);
static_assert(offsetof(zPourStreamWidgetAsset, textureId) == 16 && offsetof(zPourStreamWidgetAsset, pointerId) == 20);

namespace zFX
{
namespace zPourStreamParticleSystem
{
struct config
{
    f32 min_life, max_life;
    f32 min_size, max_size;
    f32 velocity_min, velocity_max;
    f32 emit_rate;
    f32 slow;
    f32 fade_start;
    f32 gravity;
    u8 r, g, b;
    f32 system_emit_time;
    f32 glow;
    f32 min_rot, max_rot;
    f32 size_delta;
    xVec3 start_velocity;
    xVec3 velocity_dir_scale;
};

// One particle. It names its configuration by a 32-bit handle so that the
// record keeps its 48-byte stride.
struct particle
{
    xVec3 loc;
    f32 size;
    xVec3 vel;
    f32 life;
    f32 rot;
    f32 spin;
    s32 texQuarter;
    u32 configHandle;
};
static_assert(sizeof(particle) == 48);

constexpr s32 MAX_POUR_TEXTURES = 8;
extern config default_config;
extern bool need_setup;
extern s32 numTextureSystems;

void setup();
s32 register_texture(u32 textureId);
void scene_setup();
// A handle of the configuration for particles (0 for none); the handles
// of a scene lapse at its exit.
u32 config_handle(const config* cfg);
const config* config_of(u32 handle);
void emit(const xVec3& position, const xVec3& direction, f32& emitRemaining, const xVec3& emitterVelocity, f32 dt,
          const config* cfg, f32 speedScale, f32 rateScale, s32 systemIdx);
// Called once a frame for each system: ages and moves the particles and
// fills the render pool; returns how many are kept.
s32 update(particle* particles, s32 count, void* pool, f32 dt, void* context);
const char* system_name(s32 idx);
u32 system_id(s32 idx);
} // namespace zPourStreamParticleSystem
} // namespace zFX

struct xPointerAssetView;

class zPourStreamWidget : public xBase
{
public:
    static constexpr u8 k_BASE_TYPE = eBaseTypePourStream;
    static void Init(xBase& memory, xDynAsset& asset, unsigned long size);
    // Dynamic-type loader; a short asset leaves an inert widget.
    static void Init(void* record, xDynAsset* asset, u32 size);
    zPourStreamWidget() = default;
    explicit zPourStreamWidget(zPourStreamWidgetAsset* a);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    s32 EventCB(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);
    void Update(f32 dt);

    zPourStreamWidgetAsset* asset = nullptr;
    bool hasPointer = false;
    xVec3 pointerLoc = {};
    xMat3x3 pointerMat = {};
    f32 numToEmit = 0.0f;
    f32 emitRemaining = 0.0f;
    s32 systemIdx = 0;
    zFX::zPourStreamParticleSystem::config streamConfig = {};
};

namespace zPourStreamManager
{
void Init();
void AddPourStreamWidget(zPourStreamWidget* widget);
void UpdateAll(f32 dt);
// Scene exit: the list empties and the texture systems are set up anew
// for the next scene.
void ShutDown();
} // namespace zPourStreamManager

void zPourStreamRegisterSchemas();

#endif
