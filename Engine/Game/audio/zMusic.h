#ifndef ZMUSIC_H
#define ZMUSIC_H

// Not built yet: music: scene start, the frame's update and the stop at
// scene exit.

#include "xTypes.h"

void zMusicInit();
void zMusicUpdate(f32 dt);
void zMusicKill();

#endif
