#ifndef XFMV_H
#define XFMV_H

// Movies, engine side: game sound around full-screen movies, the movie
// volume, and the frames of movie textures.

#include "xTypes.h"

struct MOVIE;
struct RwTexture;

typedef void (*xFMVPauseSoundCB)(bool pause);

// The pause-sound hook, initially DefaultFMVPauseSoundCB.
extern xFMVPauseSoundCB sxFMVPauseSoundCB;
extern f32 sFMVVolumeScale;

// Calls the pause-sound hook; when pausing, runs the sound manager once.
void xFMVPauseSound(bool pause);
void DefaultFMVPauseSoundCB(bool pause);
// The movie volume (0..32768) from the sound mixer's movie category.
s32 xFMVGetBinkCompliantVolume();

// Decodes the next due frame of a movie texture into its texture and
// returns the texture; null on failure. `end` 0 is the last frame.
RwTexture* xFMVGetTexture(MOVIE* movie, u16 loop, u16 pause, u32 start, u32 end, u32 unused);

#endif
