#ifndef ZTIMER_H
#define ZTIMER_H

// Timers.
// Each entry does nothing until timers exists.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xScene;

// The timer asset ("TIMR", 16 bytes before its links) and the timer
// record. Timers are not created from scenes yet; the records are what the
// variables that read a timer rely on.
struct xTimerAsset
{
    xBaseAsset base;
    f32 seconds;     // base time
    f32 randomRange; // half-width of the random variation; 0 for none
};
static_assert(std::is_standard_layout_v<xTimerAsset> && sizeof(xTimerAsset) == 16);
static_assert(offsetof(xTimerAsset, seconds) == 8 && offsetof(xTimerAsset, randomRange) == 12);

struct xTimer : xBase
{
    xTimerAsset* tasset;
    u8 state; // 0 idle, 1 running
    f32 secondsLeft;
};

void xTimerUpdate(xBase* timer, xScene* sc, f32 dt);

#endif
