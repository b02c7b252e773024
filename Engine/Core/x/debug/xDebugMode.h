#ifndef XDEBUGMODE_H
#define XDEBUGMODE_H

// Debug modes, start-up side: the debug core's start and end, and the
// registration of a mode page. For now the table only hands out ids in
// registration order; the mode pages, their service and the built-in
// modes come with the debug-mode service.

void xDebugInit();
void xDebugExit();
// Registers a mode; returns its virtual id, or -1 for a name registered
// already.
int xDebugModeAdd(const char* name, void (*cb)());
// Selects the registered mode whose name matches without regard to case;
// no match changes nothing.
void xDebugModeSetByName(const char* name);

#endif
