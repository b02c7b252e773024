#ifndef XSTRANSVC_H
#define XSTRANSVC_H

// Streaming asset service: the game's localisation.

#include "xRegion.h"

// The current localisation; eRegionUnknown until one is set.
xRegion xSTGetLocalizationEnum();

#endif
