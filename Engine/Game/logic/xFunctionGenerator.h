#ifndef XFUNCTIONGENERATOR_H
#define XFUNCTIONGENERATOR_H

// Function generators: invisible level-logic objects that produce a square
// wave in time. Once started a generator alternates between a low and a
// high phase and sends itself eEventTrue on every rising edge and
// eEventFalse on every falling edge, so that its links turn the wave into
// actions. The period (cycle width) and the high time (pulse width) can
// ramp from start values to middle values and on to end values; with the
// end stage the generator expires at the end time. Events can fix the
// widths until they are released again.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

// The asset (dynamic type "logic:Function Generator"): 52 bytes, then the
// links.
struct xFunctionGeneratorAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    f32 startCycleWidth;  // period in seconds at time 0
    f32 middleCycleWidth; // period at middleTime
    f32 endCycleWidth;    // period at endTime and after
    f32 startPulseWidth;  // high time in seconds at time 0
    f32 middlePulseWidth;
    f32 endPulseWidth;
    f32 middleTime; // seconds after the start at which the middle values are reached
    f32 endTime;    // ... and the end values; the generator then expires
    u8 middleEnabled;
    u8 endEnabled;
    u8 pad[2];

    static const char* type_name() { return "logic:Function Generator"; }
};
static_assert(std::is_standard_layout_v<xFunctionGeneratorAsset> && sizeof(xFunctionGeneratorAsset) == 52);
static_assert(offsetof(xFunctionGeneratorAsset, startCycleWidth) == 16);
static_assert(offsetof(xFunctionGeneratorAsset, middleCycleWidth) == 20);
static_assert(offsetof(xFunctionGeneratorAsset, endCycleWidth) == 24);
static_assert(offsetof(xFunctionGeneratorAsset, startPulseWidth) == 28);
static_assert(offsetof(xFunctionGeneratorAsset, middlePulseWidth) == 32);
static_assert(offsetof(xFunctionGeneratorAsset, endPulseWidth) == 36);
static_assert(offsetof(xFunctionGeneratorAsset, middleTime) == 40);
static_assert(offsetof(xFunctionGeneratorAsset, endTime) == 44);
static_assert(offsetof(xFunctionGeneratorAsset, middleEnabled) == 48);
static_assert(offsetof(xFunctionGeneratorAsset, endEnabled) == 49);

class xFunctionGenerator : public xBase
{
public:
    // Built in place in the record the scene provides; the asset must hold
    // the whole record and its links.
    explicit xFunctionGenerator(const xFunctionGeneratorAsset* a);

    // One frame of the wave; the scene calls it while the game is not
    // paused.
    void Update(f32 dt);
    // The scene's update pass: the generator whose head is `gen`.
    static void Update(xBase* gen, f32 dt);

    void HandleEvent(xBase* from, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

    // Restarts the wave from time 0 with the start widths, low.
    void Start();
    // Stop and Reset freeze the wave where it is.
    void Stop();
    void Reset();
    bool IsStarted() const;
    // Enabled base object and started.
    bool IsEnabled() const;
    const xFunctionGeneratorAsset* GetAsset() const;

#ifdef X_DEBUG
    // The tweak entries of the generator below `branch`.
    void AddTweaks(const char* branch);
#endif

    const xFunctionGeneratorAsset* asset;
    u8 started;
    u8 currentState; // 0 low, 1 high
    u8 override;     // 1 while an event has fixed the widths
    const char* graphName;
    f32 currentCycleWidth;
    f32 currentPulseWidth;
    f32 currentTime;  // seconds since the start
    f32 lastUpTime;   // wave time of the last rising edge
    f32 lastDownTime; // wave time of the last falling edge

private:
    void Ramp();
    // The edges up to the current time; false when the generator stopped
    // being enabled on the way.
    bool Edges();
};

// The dynamic type's loader: (record, asset, asset size).
void xFunctionGenerator_Init(void* record, xDynAsset* asset, u32 assetSize);
void xFunctionGenerator_Init(xBase& b, xDynAsset& asset, unsigned long assetSize);

// Registers the byte-order layout of the asset with the package reader.
void xFunctionGeneratorRegisterSchemas();

#endif
