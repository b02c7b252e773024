#ifndef ZMINIMEWIDGETS_H
#define ZMINIMEWIDGETS_H

// Analog input widgets of the cooking games: the deflection widget reports
// how far one stick axis is pushed, the direction widget which way a stick
// points, the twiddler turns such a value into a rotation or translation of
// an entity, and the pour widget fills a vessel from an input and scores
// the pour. They read the first controller directly; the cooking engine
// updates them every frame.

#include "xBase.h"
#include "xDynAsset.h"
#include "zBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct zScene;

struct zAnalogInputDeflectionAsset
{
    xDynAsset head;
    u32 stick; // 0 left, 1 right
    u32 axis;  // 0 x, 1 y
    u32 outputID[2];

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Analog Deflection"; }
};
static_assert(std::is_standard_layout_v<zAnalogInputDeflectionAsset> && sizeof(zAnalogInputDeflectionAsset) == 32);
static_assert(offsetof(zAnalogInputDeflectionAsset, stick) == 16 &&
              offsetof(zAnalogInputDeflectionAsset, outputID) == 24);

struct zAnalogInputDirectionAsset
{
    xDynAsset head;
    u32 stick;
    u32 outputID[2];

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Analog Direction"; }
};
static_assert(std::is_standard_layout_v<zAnalogInputDirectionAsset> && sizeof(zAnalogInputDirectionAsset) == 28);
static_assert(offsetof(zAnalogInputDirectionAsset, outputID) == 20);

struct zAnalogInputTwiddlerAsset
{
    xDynAsset head;
    u32 twiddleeID;
    u32 type; // 0 rotate, 1 translate
    u32 axis; // 0 x, 1 y, 2 z
    f32 inputMin;
    f32 inputMax;
    f32 outputMin;
    f32 outputMax;
    f32 defaultValue;

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "Twiddler"; }
};
static_assert(std::is_standard_layout_v<zAnalogInputTwiddlerAsset> && sizeof(zAnalogInputTwiddlerAsset) == 48);
static_assert(offsetof(zAnalogInputTwiddlerAsset, inputMin) == 28 &&
              offsetof(zAnalogInputTwiddlerAsset, defaultValue) == 44);

struct zCMGPourWidgetAsset
{
    xDynAsset head;
    f32 volume;
    u32 fillInputID;
    u32 fillInputType; // 1 analog, other on/off
    f32 fillInputMin;
    f32 fillInputMax;
    f32 fillFlowRate;
    u32 tiltInputID;
    u32 tiltInputType;
    f32 tiltInputMin;
    f32 tiltInputMax;
    f32 fillWeight;
    f32 spillWeight;
    f32 foamWeight;
    u32 scoreCounterID;
    u32 flowOutputID;
    u32 fillOutputID;

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "Pour Widget"; }
};
static_assert(std::is_standard_layout_v<zCMGPourWidgetAsset> && sizeof(zCMGPourWidgetAsset) == 80);
static_assert(offsetof(zCMGPourWidgetAsset, fillInputMax) == 32 && offsetof(zCMGPourWidgetAsset, tiltInputID) == 40);
static_assert(offsetof(zCMGPourWidgetAsset, fillWeight) == 56 && offsetof(zCMGPourWidgetAsset, fillOutputID) == 76);

class zAnalogInputDeflection : public xBase
{
public:
    static constexpr u8 k_BASE_TYPE = eBaseTypeAnalogInputDeflection;
    static void Init(xBase& memory, xDynAsset& asset, unsigned long size);
    // Dynamic-type loader; an asset too short for its record and links
    // leaves an inert widget that only answers to its id.
    static void Init(void* record, xDynAsset* asset, u32 size);
    zAnalogInputDeflection() = default;
    explicit zAnalogInputDeflection(zAnalogInputDeflectionAsset* a);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    s32 EventCB(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);
    void Update(f32 dt);

    zAnalogInputDeflectionAsset* asset = nullptr;
    xBase* output[2] = {};
};

class zAnalogInputDirection : public xBase
{
public:
    static constexpr u8 k_BASE_TYPE = eBaseTypeAnalogInputDirection;
    static void Init(xBase& memory, xDynAsset& asset, unsigned long size);
    // Dynamic-type loader; an asset too short for its record and links
    // leaves an inert widget that only answers to its id.
    static void Init(void* record, xDynAsset* asset, u32 size);
    zAnalogInputDirection() = default;
    explicit zAnalogInputDirection(zAnalogInputDirectionAsset* a);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    s32 EventCB(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);
    void Update(f32 dt);

    zAnalogInputDirectionAsset* asset = nullptr;
    xBase* output[2] = {};
};

class zAnalogInputTwiddler : public xBase
{
public:
    static constexpr u8 k_BASE_TYPE = eBaseTypeAnalogInputTwiddler;
    static void Init(xBase& memory, xDynAsset& asset, unsigned long size);
    // Dynamic-type loader; an asset too short for its record and links
    // leaves an inert widget that only answers to its id.
    static void Init(void* record, xDynAsset* asset, u32 size);
    zAnalogInputTwiddler() = default;
    explicit zAnalogInputTwiddler(zAnalogInputTwiddlerAsset* a);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    s32 EventCB(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);
    void Update(f32 dt);

    zAnalogInputTwiddlerAsset* asset = nullptr;
    f32 value = 0.0f;
    xBase* twiddlee = nullptr;
    // The input range; a range narrower than 1e-5 is widened here to 0.01
    // (the asset is left as it was packed).
    f32 inputMax = 0.0f;
    f32 inputNorm = 0.0f;
};

class zCMGPourWidget : public xBase
{
public:
    static constexpr u8 k_BASE_TYPE = eBaseTypeCMGPourWidget;
    static void Init(xBase& memory, xDynAsset& asset, unsigned long size);
    // Dynamic-type loader; an asset too short for its record and links
    // leaves an inert widget that only answers to its id.
    static void Init(void* record, xDynAsset* asset, u32 size);
    zCMGPourWidget() = default;
    explicit zCMGPourWidget(zCMGPourWidgetAsset* a);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    s32 EventCB(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);
    void Update(f32 dt);
    void Render();
    static void RenderAll();

    zCMGPourWidgetAsset* asset = nullptr;
    u8 started = 0;
    u8 pouring = 0;
    f32 currentVolume = 0.0f;
    f32 fillInput = 0.0f;
    f32 tiltInput = 0.0f;
    f32 fill = 0.0f;
    f32 spill = 0.0f;
    f32 foam = 0.0f;
    f32 score = 0.0f;
    xBase* flowOutput = nullptr;
    xBase* fillOutput = nullptr;
};

namespace zAnalogInput
{
constexpr s32 maxWidgets = 16;
extern zAnalogInputDeflection* deflectors[maxWidgets];
extern zAnalogInputDirection* directors[maxWidgets];
extern zAnalogInputTwiddler* twiddlers[maxWidgets];
extern zCMGPourWidget* pours[maxWidgets];
extern s32 numDeflectors, numDirectors, numTwiddlers, numPours;

// Reports deflection and direction widgets of a version this program
// does not read.
void SceneEnter(zScene* s);
void Update(f32 dt);
void SceneExit();
} // namespace zAnalogInput

// The layouts of the cooking widgets' assets, for the package reader.
void zMiniMERegisterSchemas();

#endif
