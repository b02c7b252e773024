#ifndef RWDEBUG_H
#define RWDEBUG_H

// Debug messages of the 3-D kit. The kit reports refused calls and bad
// streams through the installed handler; without one, messages go to the
// development console (OSReport).

#include "RwTypes.h"

// Message kinds (project values).
enum RwDebugType : RwInt32
{
    rwNADEBUGTYPE = 0,
    rwDEBUGASSERT = 1,
    rwDEBUGERROR = 2,
    rwDEBUGMESSAGE = 3,
    rwDEBUGTRACE = 4
};

typedef void (*RwDebugHandler)(RwDebugType type, const RwChar* string);

// Installs a handler and returns the previous one (null for the console).
RwDebugHandler RwDebugSetHandler(RwDebugHandler handler);

// Sends one message: "<file>(<function>): <text>" to the handler (project
// name; the game sends "Debugging Initialized" through it).
void RwDebugSendMessage(RwDebugType type, const RwChar* file, const RwChar* function, const RwChar* text);

// Formatted form used inside the kit (project name).
void rwDebugSendf(RwDebugType type, const RwChar* file, const RwChar* function, const RwChar* fmt, ...)
    __attribute__((format(printf, 4, 5)));

#endif
