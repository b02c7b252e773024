#ifndef ZSCRIPT_H
#define ZSCRIPT_H

// Scripts: level objects that play a timeline of events. While a script
// runs its clock advances each frame and every event whose time has come
// goes to its target; after the last event the script sends itself
// `eEventExpired`, and a looping script starts over.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct xScene;

// One timeline event (36 bytes).
struct xScriptEventAsset
{
    f32 time;       // seconds from the script's start
    u32 widget;     // target id; the current-player id means the active player
    u32 paramEvent; // event sent to the target
    f32 param[4];
    u32 paramWidget; // parameter widget id, 0 for none
    u8 enabled;      // 0: the event is skipped
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<xScriptEventAsset> && sizeof(xScriptEventAsset) == 36);
static_assert(offsetof(xScriptEventAsset, widget) == 4 && offsetof(xScriptEventAsset, paramEvent) == 8);
static_assert(offsetof(xScriptEventAsset, param) == 12 && offsetof(xScriptEventAsset, paramWidget) == 28);
static_assert(offsetof(xScriptEventAsset, enabled) == 32);

// The script asset (type "SCRP"): 20 bytes, then `eventCount` timeline
// events in ascending time, then the links.
struct xScriptAsset
{
    xBaseAsset base;
    f32 scaleFactor; // divisor of the clock's advance; must not be 0
    u32 eventCount;
    u8 loop; // non-zero: start over after the last event
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<xScriptAsset> && sizeof(xScriptAsset) == 20);
static_assert(offsetof(xScriptAsset, scaleFactor) == 8 && offsetof(xScriptAsset, eventCount) == 12);
static_assert(offsetof(xScriptAsset, loop) == 16);

// Script states.
constexpr u8 k_ZSCRIPT_STOPPED = 0;
constexpr u8 k_ZSCRIPT_RUNNING = 1;
constexpr u8 k_ZSCRIPT_PAUSED = 2;

// Clock of a script just started with `eEventRun`: past the events at 0.
constexpr f32 k_ZSCRIPT_START_TIME = 0.000000001f;

struct _zScript : xBase
{
    xScriptAsset* tasset;
    xScriptEventAsset* current; // next timeline event; the list's end once all have passed
    u8 state;                   // k_ZSCRIPT_STOPPED, _RUNNING or _PAUSED
    f32 time;                   // script clock in seconds
    f32 scaleFactor;
};

// Development tweak: how many times faster scripts run while the button
// is held (with the AccelScripts setting on).
extern f32 zScriptAccelFactor;

// The timeline events of a script asset.
inline xScriptEventAsset* zScriptEvents(xScriptAsset* a)
{
    return reinterpret_cast<xScriptEventAsset*>(reinterpret_cast<u8*>(a) + sizeof(xScriptAsset));
}

// The scene table's initialiser: (record, asset).
void zScriptInit(void* b, void* asset);
void zScriptInit(xBase* b, xScriptAsset* asset);
void zScriptReset(_zScript* ent);
void zScriptSave(_zScript* ent, xSerial* s);
void zScriptLoad(_zScript* ent, xSerial* s);
s32 zScriptEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
// Sends the due events of the window [from, to); true when the walk ended
// early (the script sent itself an event, stopped or expired).
bool zScriptExecuteEvents(_zScript* script, f32 from, f32 to);
// Per-frame update of a running script.
void zScriptUpdate(xBase* script, xScene* sc, f32 dt);

// Registers the byte-order layout of the script asset with the package
// reader.
void zScriptRegisterSchemas();

#endif
