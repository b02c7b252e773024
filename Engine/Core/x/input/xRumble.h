#ifndef XRUMBLE_H
#define XRUMBLE_H

// Controller rumble: effects (strength, duration, time shape, priority and
// an optional camera shake), box and sphere emitters that give an effect's
// strength only while the player is inside them, and the manager that
// keeps up to 16 running effects per port, combines them each frame and
// drives the motor.

#include "xBase.h"
#include "xDynAsset.h"
#include "xPad.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct cameraFX;

namespace xRumble
{
// Rumble assets, in the package's layout. Their byte order is converted by
// the package reader's layout schemas (registered in RegisterAssetSchemas).
struct effectAsset
{
    static constexpr u16 VERSION = 3;

    xDynAsset head;
    f32 time;      // seconds; 0 runs until stopped
    f32 intensity; // 0..1
    u32 id;        // effect identity (a name hash), 0 for none
    u8 priority;   // 0 shares; higher plays alone
    u8 type;       // time shape
    u8 rumbleInPause;
    u8 pad;
    f32 param1;
    f32 param2;
    f32 shakeMagnitude;
    f32 shakeCycleMax;
    f32 shakeRotationalMagnitude;
    u8 shakeY;
    u8 pad2[3];

    // Time-shape factor 0..1 after `elapsed` of `total` seconds.
    f32 GetIntensity(f32 elapsed, f32 total) const;
};
static_assert(std::is_standard_layout_v<effectAsset> && sizeof(effectAsset) == 56);
static_assert(offsetof(effectAsset, time) == 16 && offsetof(effectAsset, intensity) == 20);
static_assert(offsetof(effectAsset, id) == 24 && offsetof(effectAsset, priority) == 28);
static_assert(offsetof(effectAsset, type) == 29 && offsetof(effectAsset, rumbleInPause) == 30);
static_assert(offsetof(effectAsset, pad) == 31 && offsetof(effectAsset, param1) == 32);
static_assert(offsetof(effectAsset, param2) == 36 && offsetof(effectAsset, shakeMagnitude) == 40);
static_assert(offsetof(effectAsset, shakeCycleMax) == 44 && offsetof(effectAsset, shakeRotationalMagnitude) == 48);
static_assert(offsetof(effectAsset, shakeY) == 52);

// Time shapes.
enum
{
    k_RUMBLE_CONSTANT = 0,
    k_RUMBLE_PULSE = 1,
    k_RUMBLE_SINE = 2,
    k_RUMBLE_FADE_OUT = 3,
    k_RUMBLE_FADE_IN = 4
};

struct boxEmitterAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 effectID;
    xVec3 minCorner;
    xVec3 maxCorner;
    u8 onlyOnFloor;
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<boxEmitterAsset> && sizeof(boxEmitterAsset) == 48);
static_assert(offsetof(boxEmitterAsset, effectID) == 16 && offsetof(boxEmitterAsset, minCorner) == 20);
static_assert(offsetof(boxEmitterAsset, maxCorner) == 32 && offsetof(boxEmitterAsset, onlyOnFloor) == 44);

struct sphericalEmitterAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 effectID;
    f32 radius;
    xVec3 position;
    u8 onlyRumbleOnY;
    u8 fallOff;
    u8 onlyOnFloor;
    u8 pad;
};
static_assert(std::is_standard_layout_v<sphericalEmitterAsset> && sizeof(sphericalEmitterAsset) == 40);
static_assert(offsetof(sphericalEmitterAsset, effectID) == 16 && offsetof(sphericalEmitterAsset, radius) == 20);
static_assert(offsetof(sphericalEmitterAsset, position) == 24 && offsetof(sphericalEmitterAsset, onlyRumbleOnY) == 36);
static_assert(offsetof(sphericalEmitterAsset, fallOff) == 37 && offsetof(sphericalEmitterAsset, onlyOnFloor) == 38);

// Registers the layout schemas of the three asset types (byte order of each
// field) with the package reader.
void RegisterAssetSchemas();

class emitterBase : public xBase
{
public:
    effectAsset* pEffectAsset;

    virtual ~emitterBase() = default;
    // The strength this emitter gives at `position` (0 first); false when
    // it gives none.
    virtual bool GetIntensity(const xVec3& position, f32& intensity);
    virtual void SetIntensity(f32 value);

    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};

class effect : public emitterBase
{
public:
    static void Init(void* storage, xDynAsset* asset, u32 assetSize);
};

class boxEmitter : public emitterBase
{
public:
    boxEmitterAsset* pAsset;

    bool GetIntensity(const xVec3& position, f32& intensity) override;
    static void Init(void* storage, xDynAsset* asset, u32 assetSize);
};

class sphericalEmitter : public emitterBase
{
public:
    sphericalEmitterAsset* pAsset;
    f32 radiusSqrd;

    bool GetIntensity(const xVec3& position, f32& intensity) override;
    virtual void UpdatePosition(const xVec3& position);
    static void Init(void* storage, xDynAsset* asset, u32 assetSize);
};

// One running effect on one port.
struct effectInternal
{
    emitterBase* pEmitter;
    f32 timeToLive;
    f32 prevMagFraction;
    cameraFX* cameraEffect;
    u32 cameraEffectHandle; // the shake's slot and generation: the slot may be freed under it
    u8 rumbleForever;

    bool Live() const { return rumbleForever || timeToLive > 0.0f; }
    f32 GetIntensity(const xVec3& position);
    void updateCameraShake(f32 magFraction);
    void EndCameraShake();
};

constexpr s32 kMaxRumblingPads = 4;
constexpr s32 kMaxEffectsPerPad = 16;
// Longest finite lifetime expected of an effect, in seconds.
constexpr f32 RUMBLELIVE_MAXTHRESHOLD = 4.0f;

struct padInfo
{
    effectInternal m_effects[kMaxEffectsPerPad];
    effectInternal* m_currentExclusive;
};

class Manager
{
public:
    padInfo m_padInfo[kMaxRumblingPads];

    static Manager* Get();
    bool Add(_tagxPad* pad, emitterBase* emitter);
    bool Stop(_tagxPad* pad, emitterBase* emitter);
    void Update(_tagxPad* pad, const xVec3& playerPosition, f32 dt, bool paused);
    void Reset();
    void StopRumbling();
    void StopCameraShake(s32 port);
    void StopCameraShake();

private:
    static void FindNewExclusive(padInfo& info);
    static void store(padInfo& info, effectInternal& slot, emitterBase* emitter, f32 timeToLive, bool forever);
};
} // namespace xRumble

#endif
