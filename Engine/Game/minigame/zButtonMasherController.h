#ifndef ZBUTTONMASHERCONTROLLER_H
#define ZBUTTONMASHERCONTROLLER_H

// Button-masher widgets: level objects that measure how fast one player
// presses one button and tell level logic, by events along their links,
// when the rate crosses a low, medium or high threshold either way. The
// controller keeps the scene's widgets and updates them once a frame.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class zPlayerInput;

struct zButtonMasherWidgetAsset
{
    xDynAsset head;
    u32 playerId;         // the player whose pad is watched
    u32 buttonId;         // bit number of the button in the pad's button mask
    f32 lowRateThreshold; // presses a second
    f32 medRateThreshold;
    f32 highRateThreshold;
    f32 decayTime; // seconds without a press before the rate decays
    f32 decayRate; // presses a second, per second; 0 drops to 0 at once

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Button_Masher_Widget"; }
};
static_assert(std::is_standard_layout_v<zButtonMasherWidgetAsset> && sizeof(zButtonMasherWidgetAsset) == 44);
static_assert(offsetof(zButtonMasherWidgetAsset, playerId) == 16 && offsetof(zButtonMasherWidgetAsset, buttonId) == 20);
static_assert(offsetof(zButtonMasherWidgetAsset, lowRateThreshold) == 24);
static_assert(offsetof(zButtonMasherWidgetAsset, highRateThreshold) == 32);
static_assert(offsetof(zButtonMasherWidgetAsset, decayRate) == 40);

class zButtonMasherMashChecker : public xBase
{
public:
    // Dynamic-type loader; an asset too short for its record and links
    // leaves an inert widget that only answers to its id.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);

    explicit zButtonMasherMashChecker(zButtonMasherWidgetAsset* a);
    zButtonMasherMashChecker(const xDynAsset* a, bool inert);

    virtual bool CycleDone() { return cycleDone != 0; }
    virtual void Update(f32 dt);
    virtual void ResetButton() { cycleDone = pressed = 0; }

    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    s32 HandleEvent(u32 event);

    bool on = false;         // measuring
    bool doCalcRate = false; // a previous press is known: the next gives a rate
    zButtonMasherWidgetAsset* asset = nullptr;
    zPlayerInput* playerInput = nullptr; // null: no player, the widget stays off
    u8 cycleDone = 0;                    // a press and release completed
    u8 pressed = 0;                      // the button went down and is not up yet
    u32 button = 0;                      // bit number of the button
    u32 buttonMask = 0;                  // 0 for a bit number past the mask
    f32 timer = 0.0f;                    // seconds since the last completed press
    f32 curRate = 0.0f;                  // presses a second
    f32 curVelocity = 0.0f;
    s32 objectArrayIdx = -1;
};

namespace zButtonMasherController
{
// Scene initialisation, before the scene's objects are made.
void Init();
// Every registered widget's update, in order.
void UpdateAll(f32 dt);
// The count before this widget: its place in the array.
s32 AddToObjectCount();
// Puts `widget` at `idx`; the array is made at the first call.
void InsertInObjectArray(zButtonMasherMashChecker* widget, s32 idx);

extern zButtonMasherMashChecker** objectArray;
extern s32 objectCount;
} // namespace zButtonMasherController

// The byte-order layout of the widget's asset.
void zButtonMasherRegisterSchemas();

#endif
