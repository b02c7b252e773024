#ifndef ZEVENT_H
#define ZEVENT_H

// Event delivery to level objects. zEntEvent is the single road: it applies
// the built-in enable and disable events, hands the event to the receiver's
// callback and then fires the receiver's links, each a further delivery
// with the receiver as sender.

#include "xBase.h"
#include "xEvent.h"
#include "xTypes.h"

enum ForceEvent
{
    FE_YES = 0, // deliver to the callback even when the receiver is disabled
    FE_NO = 1
};

// Nesting depth from which each delivery is reported as circular links.
constexpr s32 MAX_REENTRANT_COUNT = 32;
// Deliveries nested deeper than this are refused, so that a truly circular
// chain of links ends.
constexpr s32 k_ZEVENT_MAX_DEPTH = 64;

// Event log of the development build: the last deliveries, oldest first.
constexpr s32 k_ZEVENT_LOG_LINES = 20;
constexpr s32 k_ZEVENT_LOG_LINE_SIZE = 256;

// Current-player and camera-target slots: the ids that links addressed to
// the reserved ids stand for. A sender acting for one player stores its id
// in gThisPlayer just before it sends and 0 right after.
extern u32 gThisPlayer;
extern u32 gThisCameraTarget;

// Development switch: print every event log line as it is written.
extern s32 g_dbdisp_stdlog;

void zEntEvent(xBase* from, u32 fromEvent, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
               u32 toParamWidgetID, ForceEvent forceEvent);
void zEntEvent(xBase* to, u32 toEvent);
void zEntEvent(xBase* from, xBase* to, u32 toEvent);
void zEntEvent(xBase* from, xBase* to, u32 toEvent, const f32* toParam);
void zEntEvent(xBase* to, u32 toEvent, const f32* toParam);
void zEntEvent(xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
void zEntEvent(xBase* to, u32 toEvent, f32 param0, f32 param1, f32 param2, f32 param3);
// The receiver found by the name hash of `to`, or by id; a receiver that
// is not found gets nothing (a warning on the channel "EVENT").
void zEntEvent(const char* to, u32 toEvent);
void zEntEvent(u32 toID, u32 toEvent);
void zEntEvent(u32 toID, u32 toEvent, f32 param0, f32 param1, f32 param2, f32 param3);

// Display name of an event number; a fixed text for a number past the
// table.
const char* zEventName(u32 eventEnum);

// Prints the event log to the console (development build).
void xEventDebugLogDump();

#ifdef X_DEBUG
extern char zEventLogBuf[k_ZEVENT_LOG_LINES][k_ZEVENT_LOG_LINE_SIZE];
#endif

#endif
