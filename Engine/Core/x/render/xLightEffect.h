#ifndef XLIGHTEFFECT_H
#define XLIGHTEFFECT_H

// Light effects: level objects that animate the colour of a level light. A
// flicker dims the light's colour by random amounts at random intervals; a
// strobe alternates between the light's colour and a minimum colour with
// fades and random hold times. The effect objects hold no per-light state
// (that lives in the light), so one effect can drive several lights.

#include "xBase.h"
#include "xDynAsset.h"
#include "xLight.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xLightEffectFlickerAsset
{
    xDynAsset head;
    _xFColor maxColorVariation; // red, green and blue used, each 0-1
    f32 flickerRate;            // seconds
    f32 randomFlickerRate;      // seconds
    f32 blendTime;              // seconds
    u32 flags;                  // bit 0: one random value for all three channels

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "effect:Light Effect Flicker"; }
};
static_assert(std::is_standard_layout_v<xLightEffectFlickerAsset> && sizeof(xLightEffectFlickerAsset) == 48);
static_assert(offsetof(xLightEffectFlickerAsset, maxColorVariation) == 16);
static_assert(offsetof(xLightEffectFlickerAsset, flickerRate) == 32);
static_assert(offsetof(xLightEffectFlickerAsset, randomFlickerRate) == 36);
static_assert(offsetof(xLightEffectFlickerAsset, blendTime) == 40 && offsetof(xLightEffectFlickerAsset, flags) == 44);

constexpr u32 k_XLIGHTEFFECT_FLICKER_CHANNELS_TOGETHER = 0x1;

struct xLightEffectStrobeAsset
{
    xDynAsset head;
    _xFColor minColor;
    f32 fadeUpTime;
    f32 fadeDownTime;
    f32 timeMax;
    f32 timeMin;
    f32 randomTimeMax;
    f32 randomTimeMin;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "effect:Light Effect Strobe"; }
};
static_assert(std::is_standard_layout_v<xLightEffectStrobeAsset> && sizeof(xLightEffectStrobeAsset) == 56);
static_assert(offsetof(xLightEffectStrobeAsset, minColor) == 16);
static_assert(offsetof(xLightEffectStrobeAsset, fadeUpTime) == 32);
static_assert(offsetof(xLightEffectStrobeAsset, fadeDownTime) == 36);
static_assert(offsetof(xLightEffectStrobeAsset, timeMax) == 40 && offsetof(xLightEffectStrobeAsset, timeMin) == 44);
static_assert(offsetof(xLightEffectStrobeAsset, randomTimeMax) == 48);
static_assert(offsetof(xLightEffectStrobeAsset, randomTimeMin) == 52);

class xLightEffectBase : public xBase
{
public:
    // Called by the light: on effect reset (restart) and on the
    // start-light-effect event.
    virtual void StartEffect(xLight& light, bool restart) = 0;
    virtual void StopEffect(xLight& light, bool restore) = 0;
    // Every frame while the light is on and the effect running; `dt` is the
    // frame time divided by the light's effect speed.
    virtual void UpdateEffect(xLight& light, f32 dt) = 0;
    virtual const char* GetEffectName();

protected:
    ~xLightEffectBase() = default;
};

class xLightEffectFlicker : public xLightEffectBase
{
public:
#ifdef X_DEBUG
    char effectName[64];
#endif
    xLightEffectFlickerAsset* tasset; // null when the asset was too short to use

    // Dynamic-asset loader: checks the asset and builds the object in
    // `record`.
    static void Init(void* record, xDynAsset* asset, u32 size);

    void StartEffect(xLight& light, bool restart) override;
    void StopEffect(xLight& light, bool restore) override;
    void UpdateEffect(xLight& light, f32 dt) override;
    const char* GetEffectName() override;
};

class xLightEffectStrobe : public xLightEffectBase
{
public:
#ifdef X_DEBUG
    char effectName[64];
#endif
    xLightEffectStrobeAsset* tasset; // null when the asset was too short to use

    static void Init(void* record, xDynAsset* asset, u32 size);

    void StartEffect(xLight& light, bool restart) override;
    void StopEffect(xLight& light, bool restore) override;
    void UpdateEffect(xLight& light, f32 dt) override;
    const char* GetEffectName() override;
};

// True exactly for a flicker or a strobe object.
bool xLightEffectIsValid(const xBase* b);

// Registers the two asset layouts.
void xLightEffectRegisterSchemas();

// Scene exit: the effects' debug tweaks go with the scene's assets.
void xLightEffectSceneExit();

#endif
