#ifndef ZCOUNTER_H
#define ZCOUNTER_H

// Counters: level objects holding a signed 16-bit count. Events step or set
// the count; each step tells the counter's own links what happened by
// sending the counter `eEventExpired` once the count has run out, or the
// count event `eEventCount1`..`eEventCount20` for small counts.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct xScene;

// The counter asset (type "CNTR", 12 bytes before its links).
struct xCounterAsset
{
    xBaseAsset base;
    s16 count; // initial count
    u16 pad;
};
static_assert(std::is_standard_layout_v<xCounterAsset> && sizeof(xCounterAsset) == 12);
static_assert(offsetof(xCounterAsset, count) == 8);

// Counter states.
constexpr u8 k_XCOUNTER_IDLE = 0;
constexpr u8 k_XCOUNTER_EXPIRED = 1;

// Size of the development display text of a counter.
constexpr s32 k_XCOUNTER_STATS_SIZE = 96;

struct _xCounter : xBase
{
    xCounterAsset* asset;
    s16 count;
    u8 state;                          // k_XCOUNTER_IDLE or k_XCOUNTER_EXPIRED
    char stats[k_XCOUNTER_STATS_SIZE]; // development tweak display
};

// Scene init: removes the counters' tweak menu left by the previous scene.
void xCounterInit();
// The scene table's initialiser: (record, asset).
void xCounterInit(void* b, void* asset);
void xCounterInit(xBase* b, xCounterAsset* asset);
// Scene reset: flags and links back to the asset's, count from the asset,
// idle.
void xCounterReset(xBase* b);
void xCounterSave(_xCounter* ent, xSerial* s);
void xCounterLoad(_xCounter* ent, xSerial* s);
s32 xCounterEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);

// Registers the byte-order layout of the counter asset with the package
// reader.
void xCounterRegisterSchemas();

#endif
