/*
 * Defines the one shared globals pointer; code running before set-up finds null.
 */
#include "xGlobals.h"

xGlobals* xglobals = nullptr;
