#ifndef ZSOAK_H
#define ZSOAK_H

// The development stress testers run at the end of each game frame. Not
// built yet: the menu masher, the audio annihilator and the face-button
// spammer inject nothing.

#include "xTypes.h"

void DoTheMenuMasher();
void DoTheAudioAnnihilator(f32 dt);
void SpamTheFaceButtons();

#endif
