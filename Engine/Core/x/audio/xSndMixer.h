#ifndef XSNDMIXER_H
#define XSNDMIXER_H

// The sound mixer's category faders. Not built yet beyond what the movie
// player relies on: every category plays at full volume.

#include "xTypes.h"

// The output volume (0.0 to 1.0) of a sound category (0 to 6).
f32 xSndMixerGetOutputVolume(s16 category);

#endif
