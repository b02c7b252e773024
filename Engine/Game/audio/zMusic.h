#ifndef ZMUSIC_H
#define ZMUSIC_H

// Music: two track slots, so that one song can fade out while the next
// fades in and a short temporary song can play over the current one and
// hand back to it. Songs play through a one-entry sound group rewritten
// before every start; all timing is against the game clock.

#include "xSnd.h"
#include "xTypes.h"

// Why a slot plays.
enum eTrackReason
{
    eMusic = 0,    // the scene's current music
    eNewMusic = 1, // a new song fading in
    eTempMusic = 2 // a temporary song
};

struct zMusicTrackInfo
{
    xSndHandle sndHandle;
    u32 sndAssetID;
    f32 volume;
    f32 startVolume;
    f32 targetVolume;
    f32 targetVolumeTime;
    f32 crossFadeStartTime;
    eTrackReason trackDesc;
    f32 playTime; // temporary song: 0 no limit, negative hand back now

    zMusicTrackInfo& operator=(const zMusicTrackInfo& other) = default;
};

struct zMusicState
{
    u32 uMusicDefault;
    bool bPaused;
};

constexpr u32 sSimulTracks = 2;
extern zMusicTrackInfo sMusicTrack[sSimulTracks];
extern zMusicState sMusic;
// The music level while dialogue plays (talk boxes start from it).
extern f32 gDialogueMusicLevel;

void zMusicInit();
void zMusicUpdate(f32 dt);
void zMusicKill();
// Around a cutscene: pause the music, and resume what was paused.
void zMusicPause();
void zMusicUnpause();
// Slot 0 ramps to `volume` over `time` seconds (talk boxes).
void zMusicSetVolume(f32 volume, f32 time);
// Level data's music requests (the link's four parameters and its
// parameter-widget id as the song): a new song, a temporary song over the
// current one, and the end of the temporary song.
void zMusicNewSongEvent(const f32* params, u32 widgetID);
void zMusicTempSongEvent(const f32* params, u32 widgetID);
void zMusicTempSongStopEvent();

#endif
