#ifndef ZMUSIC_H
#define ZMUSIC_H

// Not built yet: music: scene start, the frame's update and the stop at
// scene exit.

#include "xTypes.h"

void zMusicInit();
void zMusicUpdate(f32 dt);
void zMusicKill();
// Around a cutscene: pause the music, and resume what was paused.
void zMusicPause();
void zMusicUnpause();
// Level data's music requests (parameters and widget id of the sending
// link): a new track, a temporary track over the current one, and the end
// of the temporary track. No track plays until music exists.
void zMusicNewSongEvent(const f32* params, u32 widgetID);
void zMusicTempSongEvent(const f32* params, u32 widgetID);
void zMusicTempSongStopEvent();

#endif
