#ifndef ZUICUSTOMOPTIONS_H
#define ZUICUSTOMOPTIONS_H

// The options screen.
// Each entry does nothing until the UI screens exists.

#include "xTypes.h"

void zUICustomOptionsScreenAdjust(bool value);

#endif
