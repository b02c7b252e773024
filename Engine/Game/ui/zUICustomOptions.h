#ifndef ZUICUSTOMOPTIONS_H
#define ZUICUSTOMOPTIONS_H

// The options screen.
// Each entry does nothing until the UI screens exists.

#include "xTypes.h"

void zUICustomOptionsScreenAdjust(bool value);
// True while the options screen shows a system message; the screen does not
// exist yet, so it never does.
bool zUICustomOptionsScreenIsInSystemMessage();

#endif
