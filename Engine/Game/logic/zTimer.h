#ifndef ZTIMER_H
#define ZTIMER_H

// Timers: level objects that count a number of seconds down while they
// run, then send themselves `eEventExpired` so that their links start what
// comes next. The start time may vary at random around a base value.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct xScene;

// The timer asset ("TIMR", 16 bytes before its links).
struct xTimerAsset
{
    xBaseAsset base;
    f32 seconds;     // base time
    f32 randomRange; // half-width of the random variation; 0 for none
};
static_assert(std::is_standard_layout_v<xTimerAsset> && sizeof(xTimerAsset) == 16);
static_assert(offsetof(xTimerAsset, seconds) == 8 && offsetof(xTimerAsset, randomRange) == 12);

// Timer states.
constexpr u8 k_XTIMER_IDLE = 0;
constexpr u8 k_XTIMER_RUNNING = 1;

struct xTimer : xBase
{
    xTimerAsset* tasset;
    u8 state; // k_XTIMER_IDLE or k_XTIMER_RUNNING
    f32 secondsLeft;
};

// The scene table's initialiser: (record, asset).
void xTimerInit(void* b, void* asset);
void xTimerInit(xBase* b, xTimerAsset* asset);
// Idle again with a fresh random time.
void xTimerReset(xTimer* t);
void xTimerSave(xTimer* ent, xSerial* s);
void xTimerLoad(xTimer* ent, xSerial* s);
s32 xTimerEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
// Per-frame count-down of a running timer; the scene calls it for enabled
// timers only.
void xTimerUpdate(xBase* to, xScene* sc, f32 dt);
// The asset's time plus a whole number of milliseconds drawn from
// -range up to range - 1.
f32 GetRandomizedTime(xTimerAsset* tasset);

// Development debug mode "DM_TIMER": one line per timer of the scene.
void zTimerDebugModeCB();

// Registers the byte-order layout of the timer asset with the package
// reader.
void xTimerRegisterSchemas();

#endif
