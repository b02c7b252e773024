#ifndef ZEVENT_H
#define ZEVENT_H

// Event delivery to level objects. zEntEvent is the single road: it applies
// the built-in enable and disable events, hands the event to the receiver's
// callback and then fires the receiver's links, each a further delivery
// with the receiver as sender.

#include "zGameCalls.h"
#include "xBase.h"
#include "xEvent.h"
#include "xTypes.h"

// Nesting depth from which each delivery is reported as circular links.
constexpr s32 MAX_REENTRANT_COUNT = 32;
// Deliveries nested deeper than this are refused, so that a truly circular
// chain of links ends.
constexpr s32 k_ZEVENT_MAX_DEPTH = 64;

// Current-player and camera-target slots: the ids that links addressed to
// the reserved ids stand for. A sender acting for one player stores its id
// in gThisPlayer just before it sends and 0 right after.
extern u32 gThisPlayer;
extern u32 gThisCameraTarget;

// Display name of an event number; a fixed text for a number past the
// table.
const char* zEventName(u32 eventEnum);

// Prints the event log to the console (development build).
void xEventDebugLogDump();

#ifdef X_DEBUG
// The event log file (development build): while on, every delivery
// writes one line to k_ZEVENT_LOG_FILE in the host folder:
//   FRAME <tab> SENDER <tab> EVENT <tab> RECEIVER
// with objects by asset name (the id in hex when the name is not known,
// "-" for no sender). Turning it on starts the file afresh.
constexpr const char* k_ZEVENT_LOG_FILE = "Events.log";
void zEventLogFile(bool on);
bool zEventLogFileOn();
#endif

#endif
