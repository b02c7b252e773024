#ifndef XSNDMIXER_H
#define XSNDMIXER_H

// The sound mixer's category faders. Not built yet beyond what the movie
// player relies on: every category plays at full volume.

#include "xTypes.h"

// The group faders that the options and level data set. Until the mixer
// mixes, a fader only keeps its value (1.0 at start).
enum xSndMixerFaderName
{
    xSndMixerFader_MUSIC_GROUP = 0,
    xSndMixerFader_SFX_GROUP = 1,
    xSndMixerFader_COUNT = 2
};

// Sets a fader's volume (clamped to 0.0 to 1.0) and reads it back.
void xSndMixerSetVolume(xSndMixerFaderName fader, f32 volume);
f32 xSndMixerGetVolume(xSndMixerFaderName fader);

// The output volume (0.0 to 1.0) of a sound category (0 to 6).
f32 xSndMixerGetOutputVolume(s16 category);

#endif
